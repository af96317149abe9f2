// Shortest distances between segments and arcs: cases worked out by hand, and random
// pieces against the distance of densely sampled points of both.

#include "Geometry/EkPlaneDistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
TVektor Pt(Extended X, Extended Y)
{
    return { X, Y, 0 };
}

TVektor PointOf(const TPlanePiece &P, Extended T)
{
    if (!P.IsArc)
        return Pt(P.A.x + T * (P.B.x - P.A.x), P.A.y + T * (P.B.y - P.A.y));
    const Extended w = P.Phi0 + T * P.Phi;
    return Pt(P.M.x + P.R * std::cos(w), P.M.y + P.R * std::sin(w));
}

// The smallest distance of N + 1 points along each piece.
Extended SampledDistance(const TPlanePiece &P, const TPlanePiece &Q, int N)
{
    Extended best = 1e300L;
    for (int i = 0; i <= N; ++i) {
        const TVektor p = PointOf(P, Extended(i) / N);
        for (int j = 0; j <= N; ++j) {
            const TVektor q = PointOf(Q, Extended(j) / N);
            best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
        }
    }
    return best;
}
} // namespace

TEST(EkPlaneDistance, CasesWorkedOutByHand)
{
    const struct {
        const char *Name;
        TPlanePiece P, Q;
        double Distance;
    } cases[] = {
        { "parallel lines 5 apart", TPlanePiece::Line(Pt(0, 0), Pt(10, 0)), TPlanePiece::Line(Pt(2, 5), Pt(8, 5)), 5 },
        { "crossing lines", TPlanePiece::Line(Pt(0, 0), Pt(10, 10)), TPlanePiece::Line(Pt(0, 10), Pt(10, 0)), 0 },
        { "line ending 3 before another", TPlanePiece::Line(Pt(0, 0), Pt(7, 0)), TPlanePiece::Line(Pt(10, -5), Pt(10, 5)), 3 },
        // A line 2 above the top of a half circle of radius 10 about the origin.
        { "line over an arc's middle", TPlanePiece::Line(Pt(-3, 12), Pt(3, 12)), TPlanePiece::Arc(Pt(0, 0), Pt(10, 0), Pi), 2 },
        // The same line beyond the arc's sweep (the lower half): its nearest points are the
        // arc's ends (10, 0) and (-10, 0), from the line's ends sqrt(7^2 + 12^2).
        { "line over an arc's missing half", TPlanePiece::Line(Pt(-3, 12), Pt(3, 12)), TPlanePiece::Arc(Pt(0, 0), Pt(10, 0), -Pi),
            std::sqrt(49.0 + 144.0) },
        { "line through a circle", TPlanePiece::Line(Pt(-20, 1), Pt(20, 1)), TPlanePiece::Arc(Pt(0, 0), Pt(10, 0), 2 * Pi), 0 },
        // Inside the circle the line keeps 10 - 1 from the circle's nearest point.
        { "short line inside a circle", TPlanePiece::Line(Pt(-1, 1), Pt(1, 1)), TPlanePiece::Arc(Pt(0, 0), Pt(10, 0), 2 * Pi),
            10 - std::sqrt(2.0) },
        // Two quarter circles facing each other across the centre line, radius 5 about
        // (0, 0) and (20, 0): 20 - 5 - 5.
        { "arcs facing each other", TPlanePiece::Arc(Pt(0, 0), Pt(5, 0), Pi / 2),
            TPlanePiece::Arc(Pt(20, 0), Pt(15, 0), -Pi / 2), 10 },
        { "concentric arcs", TPlanePiece::Arc(Pt(0, 0), Pt(5, 0), Pi), TPlanePiece::Arc(Pt(0, 0), Pt(0, 8), Pi / 4), 3 },
        { "cutting circles", TPlanePiece::Arc(Pt(0, 0), Pt(5, 0), 2 * Pi), TPlanePiece::Arc(Pt(6, 0), Pt(11, 0), 2 * Pi), 0 },
        // A tool path passing a corner at (0, 0) at 9.99: points sampled along the path
        // every 1.25 mm miss the closest approach by up to 0.02.
        { "path past a corner", TPlanePiece::Line(Pt(-50.625, 9.99), Pt(50, 9.99)), TPlanePiece::Line(Pt(0, 0), Pt(0, -20)), 9.99 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(double(PieceDistance(c.P, c.Q)), c.Distance, 1e-9);
        EXPECT_NEAR(double(PieceDistance(c.Q, c.P)), c.Distance, 1e-9);
    }
}

// Random lines and arcs (arcs of either sense, up to a full turn), near each other: the
// exact distance is never more than the sampled one and at most the sampling's error
// below it.
TEST(EkPlaneDistance, RandomPiecesAgreeWithDenseSampling)
{
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> coordinate(-20, 20);
    std::uniform_real_distribution<double> sweep(-2 * Pi, 2 * Pi);
    const auto piece = [&]() {
        const TVektor a = Pt(coordinate(random), coordinate(random));
        if (random() % 2)
            return TPlanePiece::Line(a, Pt(coordinate(random), coordinate(random)));
        return TPlanePiece::Arc(Pt(coordinate(random) / 2, coordinate(random) / 2), a, sweep(random));
    };
    const int n = 250;
    for (int i = 0; i < 300; ++i) {
        const TPlanePiece p = piece();
        const TPlanePiece q = piece();
        SCOPED_TRACE(i);
        const Extended exact = PieceDistance(p, q);
        const Extended sampled = SampledDistance(p, q, n);
        // Neighbouring samples lie at most this far apart (a full turn of radius 40 or a
        // line of length 57).
        const Extended step = 2 * Pi * 40 / n;
        EXPECT_LE(double(exact), double(sampled) + 1e-9);
        EXPECT_GE(double(exact), double(sampled) - double(step));
    }
}

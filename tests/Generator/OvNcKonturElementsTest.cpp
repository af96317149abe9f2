/*
 * Checks the geometry of line and arc contour elements against worked values and independent
 * formulas: feed codes, parallel offsets, point classification, area and winding, splitting,
 * intersections, merge tests and reversal. Two helpers build initialised elements, and each test
 * calls the methods on elements of its own, so no state passes between tests. Angles are in
 * radians, a positive sweep runs counter-clockwise, and a positive offset goes to the left of the
 * direction of travel. Extended values are cast to double for the tolerance checks.
 */
#include "Generator/OvNcErrors.h"
#include "Generator/OvNcKonturElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace
{
constexpr Extended kPi = std::numbers::pi_v<long double>;

std::unique_ptr<TK_Gerade> KeTestLine(TVektor A, TVektor B)
{
    auto g = std::make_unique<TK_Gerade>();
    g->Init(0, A, B, 5, 5, 0, 0);
    return g;
}

// The arc is given by centre, start point and signed sweep, so radius and end point follow from
// these. Centre (0, 0), start (10, 0) and sweep π/2 give radius 10 and the end (0, 10).
std::unique_ptr<TK_Bogen> KeTestArc(TVektor M, TVektor A, Extended Sweep)
{
    auto b = std::make_unique<TK_Bogen>();
    b->Init(0, M, A, 5, 5, Sweep, 0, 0);
    return b;
}

// Z is not compared, so a wrong depth would pass here unnoticed.
void KeTestExpectPoint(const TVektor &P, Extended X, Extended Y, const char *What)
{
    EXPECT_NEAR(static_cast<double>(P.x), static_cast<double>(X), 1e-9) << What;
    EXPECT_NEAR(static_cast<double>(P.y), static_cast<double>(Y), 1e-9) << What;
}
} // namespace

TEST(NcKonturElements, FeedCodeAndPercentFollowEachOther)
{
    TK_Gerade g;
    // Code 0 stands for the full 100 percent, 5 counts in tens and gives 50, while 10 and 75 are
    // taken as percentages directly.
    const std::pair<int, Extended> codes[] = { { 0, 100 }, { 5, 50 }, { 10, 10 }, { 75, 75 } };
    for (const auto &[code, percent] : codes) {
        g.SetVorschub(code);
        EXPECT_EQ(g.FeedPercent(), percent) << code;
    }
    // Halves round to the even neighbour: 62.5 becomes 62, but 63.5 becomes 64.
    const std::pair<Extended, int> percents[] = { { 62.5L, 62 }, { 63.5L, 64 }, { 80.4L, 80 } };
    for (const auto &[percent, code] : percents) {
        g.SetFeedPercent(percent);
        EXPECT_EQ(g.Vorschub(), code) << static_cast<double>(percent);
    }
}

TEST(NcKonturElements, ArcOffsetsChangeRadiusAndFeedOrTurnOver)
{
    // Left of a counter-clockwise arc is its inside, so the radius becomes 10 - D and the feed
    // scales with it: D = 2 gives radius 8 and 100 * 8 / 10 = 80 percent. D = 12 passes the
    // centre, 10 - 12 = -2, which leaves radius 2, feed 20 and the result false. D = 0.0005 is
    // below the smallest offset that is carried out, so the arc stays as it was and the call still
    // succeeds.
    struct TCase {
        Extended D;
        bool Ok;
        Extended Radius, Feed;
    } cases[] = { { 2, true, 8, 80 }, { -2, true, 12, 120 }, { 12, false, 2, 20 }, { 0.0005L, true, 10, 100 } };
    for (const TCase &c : cases) {
        auto b = KeTestArc({ 0, 0, 0 }, { 10, 0, 0 }, kPi / 2); // counter-clockwise to (0, 10)
        EXPECT_EQ(b->Parallele(c.D), c.Ok) << static_cast<double>(c.D);
        EXPECT_NEAR(static_cast<double>(b->R()), static_cast<double>(c.Radius), 1e-12) << static_cast<double>(c.D);
        EXPECT_NEAR(static_cast<double>(b->FeedPercent()), static_cast<double>(c.Feed), 1e-9);
        if (!c.Ok) // turned over: the start angle moved by π
            KeTestExpectPoint(b->P0(), -2, 0, "turned over start");
    }
    // A line of zero length has no direction to offset across, so the call must report failure.
    auto zero = KeTestLine({ 1, 1, 0 }, { 1, 1, 0 });
    EXPECT_FALSE(zero->Parallele(3));
}

TEST(NcKonturElements, OffsetKeepsTheDistanceEverywhere)
{
    // Independent of the offset code: points sampled along the offset element lie
    // |D| from the original line or circle, on the side asked for.
    std::mt19937 rng(17);
    // Radii start at 5 and offsets end at 4, so the expected radius is at least 1 and no arc turns
    // over in this test; the table above covers that case.
    std::uniform_real_distribution<double> c(-100, 100), r(5, 50), w(-5, 5), d(-4, 4);
    for (int i = 0; i < 200; ++i) {
        const Extended D = d(rng);
        const TVektor m { c(rng), c(rng), 0 };
        const Extended radius = r(rng);
        const Extended sweep = w(rng);
        auto b = KeTestArc(m, { m.x + radius, m.y, 0 }, sweep);
        const bool ok = b->Parallele(D);
        // The left side is the inside of a counter-clockwise arc but the outside of a clockwise
        // one, hence the change of sign.
        const Extended expected = radius + (sweep > 0 ? -D : D);
        ASSERT_EQ(ok, expected > 0 || std::fabs(D) < 0.001L);
        if (ok)
            for (int k = 0; k <= 10; ++k) {
                const Extended a = b->Phi0() + b->Phi() * k / 10;
                const TVektor p { b->PM().x + b->R() * std::cos(a), b->PM().y + b->R() * std::sin(a), 0 };
                EXPECT_NEAR(static_cast<double>(std::hypot(p.x - m.x, p.y - m.y)), static_cast<double>(expected), 1e-9);
            }
        const TVektor a0 { c(rng), c(rng), 0 }, a1 { c(rng), c(rng), 0 };
        auto g = KeTestLine(a0, a1);
        ASSERT_TRUE(g->Parallele(D));
        for (const TVektor &p : { g->P0(), g->P1() }) {
            // Signed distance, positive to the left of the original direction.
            const Extended dx = a1.x - a0.x, dy = a1.y - a0.y;
            // Cross product of direction and offset vector, divided by the length: for a line from
            // (0, 0) to (10, 0) and the point (5, 3) it is 10 * 3 / 10 = 3.
            const Extended s = (dx * (p.y - a0.y) - dy * (p.x - a0.x)) / std::hypot(dx, dy);
            EXPECT_NEAR(static_cast<double>(s), static_cast<double>(std::fabs(D) < 0.001L ? 0 : D), 1e-9);
        }
    }
}

TEST(NcKonturElements, PointsAreClassifiedAlongTheElement)
{
    auto g = KeTestLine({ 0, 0, 0 }, { 10, 0, 0 });
    // Both end points count as outside the element: x = 0 already gives -1 and x = 10 already
    // gives 1.
    const std::pair<Extended, int> xs[] = { { 5, 0 }, { 0, -1 }, { -3, -1 }, { 10, 1 }, { 12, 1 } };
    for (const auto &[x, expected] : xs)
        EXPECT_EQ(g->Analyse({ x, 0, 0 }, false), expected) << static_cast<double>(x);
    auto v = KeTestLine({ 0, 0, 0 }, { 0, 10, 0 });
    EXPECT_EQ(v->Analyse({ 7, 5, 0 }, false), 0); // judged by Y
    EXPECT_EQ(v->Analyse({ 0, 11, 0 }, false), 1);
    Extended t = 0;
    EXPECT_EQ(g->AnalysePoint({ 4, 3, 0 }, t), 1); // left
    EXPECT_NEAR(static_cast<double>(t), 0.4, 1e-12);
    EXPECT_EQ(g->AnalysePoint({ -2, -1, 0 }, t), -1); // right, before the start
    EXPECT_NEAR(static_cast<double>(t), -0.2, 1e-12);
    // For an arc the sign tells outside (1) from inside (-1), not left from right: outside this
    // counter-clockwise arc is its right. The parameter is the angle from the start divided by the
    // sweep, so (0, 20) gives (π/2) / (π/2) = 1.
    auto b = KeTestArc({ 0, 0, 0 }, { 10, 0, 0 }, kPi / 2);
    EXPECT_EQ(b->AnalysePoint({ 0, 20, 0 }, t), 1); // outside, at the end
    EXPECT_NEAR(static_cast<double>(t), 1, 1e-12);
    // The point lies at -π/4. Its parameter must come out negative, not as the equivalent 7π/4 far
    // beyond the end.
    EXPECT_EQ(b->AnalysePoint({ 1, -1, 0 }, t), -1); // inside, just before the start
    EXPECT_LT(t, 0);
    EXPECT_EQ(b->Analyse({ 7.07, 7.07, 0 }, false), 0);
    EXPECT_EQ(b->Analyse({ -10, 0.5, 0 }, false), 1);
}

TEST(NcKonturElements, ClosedChainsGiveAreaAndWinding)
{
    std::vector<std::unique_ptr<TK_Element>> square;
    const TVektor c[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } };
    for (int i = 0; i < 4; ++i)
        square.push_back(KeTestLine(c[i], c[(i + 1) % 4]));
    // A circle of radius 2 about (5, 5) drawn clockwise as one arc of 3π/2 and one of π/2.
    std::vector<std::unique_ptr<TK_Element>> circle;
    // From (7, 5) clockwise through 3π/2 the arc ends at (5, 7), where the next one starts and
    // closes the circle.
    circle.push_back(KeTestArc({ 5, 5, 0 }, { 7, 5, 0 }, -1.5L * kPi));
    circle.push_back(KeTestArc({ 5, 5, 0 }, { 5, 7, 0 }, -0.5L * kPi));
    struct TCase {
        const char *Name;
        const std::vector<std::unique_ptr<TK_Element>> &Chain;
        TVektor Ref;
        Extended Area, Winding;
    } cases[] = {
        { "square, inside", square, { 0.5, 0.5, 0 }, 1, 2 * kPi },
        { "square, outside", square, { 3, 0.5, 0 }, 1, 0 },
        { "clockwise circle, inside", circle, { 5.5, 5, 0 }, -4 * kPi, -2 * kPi },
        { "clockwise circle, outside", circle, { 9, 9, 0 }, -4 * kPi, 0 },
    };
    for (const TCase &tc : cases) {
        Extended f = 0, w = 0;
        // Each element gives only its share of area and angle; the sums mean something only over
        // the closed chain. Counter-clockwise chains count positive, clockwise ones negative, and
        // seen from a point outside the angles cancel to 0.
        for (const auto &e : tc.Chain) {
            TVektor mn, mx;
            Extended fe = 0, we = 0;
            e->GetTopology(tc.Ref, mn, mx, fe, we);
            f += fe;
            w += we;
        }
        EXPECT_NEAR(static_cast<double>(f), static_cast<double>(tc.Area), 1e-9) << tc.Name;
        EXPECT_NEAR(static_cast<double>(w), static_cast<double>(tc.Winding), 1e-9) << tc.Name;
    }
    // The long arc reaches the circle's extremes in its box.
    TVektor mn, mx;
    Extended f = 0, w = 0;
    // The end points (7, 5) and (5, 7) alone would give the minimum (5, 5). The arc also passes
    // (5, 3) and (3, 5), which pull it down to (3, 3).
    circle[0]->GetTopology({ 0, 0, 0 }, mn, mx, f, w);
    KeTestExpectPoint(mn, 3, 3, "box min");
}

TEST(NcKonturElements, SplittingAndCutting)
{
    TRefList list;
    list.Append(KeTestLine({ 0, 0, 0 }, { 10, 0, 0 }));
    auto *g = static_cast<TK_Element *>(list.Head());
    // Splitting at an end point would leave a piece of zero length, so the element itself comes
    // back and the list does not grow.
    EXPECT_EQ(g->SplitAt({ 0, 0, 0 }), g);
    EXPECT_EQ(g->SplitAt({ 10, 0, 0 }), g);
    EXPECT_EQ(list.Size(), 1);
    // The element is shortened in place to the first part; the second part joins the same list and
    // is returned.
    TK_Element *second = g->SplitAt({ 4, 0, 0 });
    ASSERT_EQ(list.Size(), 2);
    KeTestExpectPoint(g->P1(), 4, 0, "first end");
    KeTestExpectPoint(second->P0(), 4, 0, "second start");
    KeTestExpectPoint(second->P1(), 10, 0, "second end");

    TRefList arcs;
    arcs.Append(KeTestArc({ 0, 0, 0 }, { 10, 0, 0 }, kPi));
    auto *b = static_cast<TK_Bogen *>(arcs.Head());
    auto *rest = static_cast<TK_Bogen *>(b->SplitAt({ 0, 10, 0 }));
    ASSERT_EQ(arcs.Size(), 2);
    EXPECT_NEAR(static_cast<double>(b->Phi()), static_cast<double>(kPi / 2), 1e-12);
    EXPECT_NEAR(static_cast<double>(rest->Phi0()), static_cast<double>(kPi / 2), 1e-12);
    KeTestExpectPoint(rest->P1(), -10, 0, "arc end kept");
    EXPECT_NEAR(static_cast<double>(b->Laenge() + rest->Laenge()), static_cast<double>(10 * kPi), 1e-9);
}

TEST(NcKonturElements, IntersectionsOfLinesAndArcs)
{
    TVektor s1, s2;
    int valid = 0;
    auto a = KeTestLine({ 0, 0, 0 }, { 10, 10, 0 });
    auto b = KeTestLine({ 0, 10, 0 }, { 10, 0, 0 });
    EXPECT_EQ(a->Schnitt(*b, s1, s2, valid), 1);
    KeTestExpectPoint(s1, 5, 5, "crossing");
    auto parallel = KeTestLine({ 0, 1, 0 }, { 10, 11, 0 });
    EXPECT_EQ(a->Schnitt(*parallel, s1, s2, valid), -2);
    // Extended, the two lines would meet at (10, 10), the end of the first but outside the second,
    // so nothing is counted.
    auto outside = KeTestLine({ 20, 0, 0 }, { 30, -10, 0 });
    EXPECT_EQ(a->Schnitt(*outside, s1, s2, valid), 0);
    auto circle = KeTestArc({ 5, 5, 0 }, { 10, 5, 0 }, 1.99L * kPi);
    auto chord = KeTestLine({ 0, 5, 0 }, { 10, 5, 0 });
    // The line meets the circle at both of its ends' x (0 and 10).
    EXPECT_EQ(chord->Schnitt(*circle, s1, s2, valid), 1); // (10, 5) is a shared end point
    TK_Element plain;
    EXPECT_THROW(a->Schnitt(plain, s1, s2, valid), ENcException);
}

TEST(NcKonturElements, MergeTestsAndReversal)
{
    auto a = KeTestLine({ 0, 0, 0 }, { 5, 0, 0 });
    auto b = KeTestLine({ 5, 0, 0 }, { 9, 0, 0 });
    // It starts where the first line ends, so only the bend in direction rules out merging.
    auto kink = KeTestLine({ 5, 0, 0 }, { 9, 1, 0 });
    EXPECT_TRUE(a->IsCompatibleWith(*b, false));
    EXPECT_FALSE(a->IsCompatibleWith(*kink, false));
    EXPECT_TRUE(b->IsCompatibleWith(*a, true));
    // The sweeps add up: π/4 + π/4 = π/2 can be merged, π/4 + 3π/4 = π cannot.
    auto arc1 = KeTestArc({ 0, 0, 0 }, { 10, 0, 0 }, kPi / 4);
    auto arc2 = KeTestArc({ 0, 0, 0 }, arc1->P1(), kPi / 4);
    auto arc3 = KeTestArc({ 0, 0, 0 }, arc1->P1(), 3 * kPi / 4);
    EXPECT_TRUE(arc1->IsCompatibleWith(*arc2, false));
    EXPECT_FALSE(arc1->IsCompatibleWith(*arc3, false)); // together at least π
    EXPECT_EQ(a->CompareWith(*a), 0);
    EXPECT_NE(a->CompareWith(*b), 0);
    // Reversal swaps the ends and negates the sweep, so the arc runs over the same points back to
    // (10, 0).
    arc1->Reverse();
    KeTestExpectPoint(arc1->P0(), 10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), "reversed start");
    EXPECT_NEAR(static_cast<double>(arc1->Phi()), static_cast<double>(-kPi / 4), 1e-12);
}

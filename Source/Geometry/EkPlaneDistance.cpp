#include "Geometry/EkPlaneDistance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
bool FullCircle(const TPlanePiece &Q)
{
    return std::fabs(Q.Phi) >= 2 * Pi - 1e-12L;
}

// Whether the direction Angle (about the arc's centre) lies within the arc.
bool InSweep(const TPlanePiece &Q, Extended Angle)
{
    if (FullCircle(Q))
        return true;
    Extended a = Angle - Q.Phi0;
    if (Q.Phi < 0)
        a = -a;
    a = std::fmod(a, 2 * Pi);
    if (a < 0)
        a += 2 * Pi;
    // Rounding at the start: an angle just below 0 is the start itself.
    return a <= std::fabs(Q.Phi) + 1e-12L || a >= 2 * Pi - 1e-12L;
}

TVektor OnCircle(const TPlanePiece &Q, Extended Angle)
{
    return { Q.M.x + Q.R * std::cos(Angle), Q.M.y + Q.R * std::sin(Angle), 0 };
}

Extended Dist(const TVektor &P, const TVektor &Q)
{
    return std::hypot(P.x - Q.x, P.y - Q.y);
}

// The parameter of P's foot on the line A + t (B - A); 0 for a point.
Extended FootParameter(const TVektor &P, const TVektor &A, const TVektor &B)
{
    const Extended dx = B.x - A.x;
    const Extended dy = B.y - A.y;
    const Extended l2 = dx * dx + dy * dy;
    return l2 > 0 ? ((P.x - A.x) * dx + (P.y - A.y) * dy) / l2 : 0;
}

TVektor At(const TVektor &A, const TVektor &B, Extended T)
{
    return { A.x + T * (B.x - A.x), A.y + T * (B.y - A.y), 0 };
}

Extended Cross(Extended Ax, Extended Ay, Extended Bx, Extended By)
{
    return Ax * By - Ay * Bx;
}

bool LinesCross(const TPlanePiece &P, const TPlanePiece &Q)
{
    const Extended rx = P.B.x - P.A.x, ry = P.B.y - P.A.y;
    const Extended sx = Q.B.x - Q.A.x, sy = Q.B.y - Q.A.y;
    const Extended d = Cross(rx, ry, sx, sy);
    if (d == 0)
        return false; // parallel: the end points measure them
    const Extended qx = Q.A.x - P.A.x, qy = Q.A.y - P.A.y;
    const Extended t = Cross(qx, qy, sx, sy) / d;
    const Extended u = Cross(qx, qy, rx, ry) / d;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

// Line against arc, away from their end points: where the line cuts the circle within
// both, and the circle's points nearest and farthest across the line (the only places
// inside both where the distance to the line can be smallest).
Extended LineArcInner(const TPlanePiece &L, const TPlanePiece &C)
{
    const Extended dx = L.B.x - L.A.x;
    const Extended dy = L.B.y - L.A.y;
    const Extended len = std::hypot(dx, dy);
    if (len == 0)
        return std::numeric_limits<Extended>::max();
    const Extended nx = -dy / len, ny = dx / len;
    // The centre's signed distance from the line.
    const Extended d = (C.M.x - L.A.x) * nx + (C.M.y - L.A.y) * ny;
    Extended best = std::numeric_limits<Extended>::max();
    const auto consider = [&](const TVektor &P, Extended Distance) {
        const Extended t = FootParameter(P, L.A, L.B);
        if (t >= 0 && t <= 1)
            best = std::min(best, Distance);
    };
    for (const Extended s : { Extended(1), Extended(-1) }) {
        // The circle point across the line at s times the normal from the centre.
        const Extended angle = std::atan2(s * ny, s * nx);
        if (InSweep(C, angle))
            consider(OnCircle(C, angle), std::fabs(d + s * C.R));
    }
    if (std::fabs(d) <= C.R) {
        const Extended h = std::sqrt(std::max(Extended(0), C.R * C.R - d * d));
        const TVektor foot { C.M.x - d * nx, C.M.y - d * ny, 0 };
        for (const Extended s : { Extended(1), Extended(-1) }) {
            const TVektor x { foot.x + s * h * dx / len, foot.y + s * h * dy / len, 0 };
            if (InSweep(C, std::atan2(x.y - C.M.y, x.x - C.M.x)))
                consider(x, 0);
        }
    }
    return best;
}

// Arc against arc, away from their end points: the points of both on the line through
// the centres, and where the circles cut each other within both.
Extended ArcArcInner(const TPlanePiece &P, const TPlanePiece &Q)
{
    Extended best = std::numeric_limits<Extended>::max();
    const Extended dx = Q.M.x - P.M.x;
    const Extended dy = Q.M.y - P.M.y;
    const Extended d = std::hypot(dx, dy);
    if (d == 0)
        return best; // concentric: an end point of one lies in the other's sweep or none is nearer
    const Extended toQ = std::atan2(dy, dx);
    for (const Extended a : { toQ, toQ + Pi })
        if (InSweep(P, a))
            for (const Extended b : { toQ, toQ + Pi })
                if (InSweep(Q, b))
                    best = std::min(best, Dist(OnCircle(P, a), OnCircle(Q, b)));
    if (d <= P.R + Q.R && d >= std::fabs(P.R - Q.R)) {
        const Extended a = (P.R * P.R - Q.R * Q.R + d * d) / (2 * d);
        const Extended h = std::sqrt(std::max(Extended(0), P.R * P.R - a * a));
        const TVektor base { P.M.x + a * dx / d, P.M.y + a * dy / d, 0 };
        for (const Extended s : { Extended(1), Extended(-1) }) {
            const TVektor x { base.x - s * h * dy / d, base.y + s * h * dx / d, 0 };
            if (InSweep(P, std::atan2(x.y - P.M.y, x.x - P.M.x)) && InSweep(Q, std::atan2(x.y - Q.M.y, x.x - Q.M.x)))
                best = 0;
        }
    }
    return best;
}
} // namespace

TPlanePiece TPlanePiece::Line(const TVektor &A, const TVektor &B)
{
    TPlanePiece p;
    p.A = { A.x, A.y, 0 };
    p.B = { B.x, B.y, 0 };
    return p;
}

TPlanePiece TPlanePiece::Arc(const TVektor &M, const TVektor &A, Extended Sweep)
{
    TPlanePiece p;
    p.IsArc = true;
    p.M = { M.x, M.y, 0 };
    p.A = { A.x, A.y, 0 };
    p.R = Dist(p.A, p.M);
    p.Phi0 = std::atan2(A.y - M.y, A.x - M.x);
    p.Phi = std::clamp(Sweep, -2 * Pi, 2 * Pi);
    p.B = OnCircle(p, p.Phi0 + p.Phi);
    return p;
}

TPlanePiece TPlanePiece::ArcTo(const TVektor &M, const TVektor &A, const TVektor &B, Extended Sweep)
{
    TPlanePiece p = Arc(M, A, std::fabs(Sweep));
    if (!FullCircle(p) && Dist(p.B, B) > std::max(p.R * 1e-6L, Extended(1e-6)))
        p = Arc(M, A, -std::fabs(Sweep));
    p.B = { B.x, B.y, 0 };
    return p;
}

Extended PointPieceDistance(const TVektor &P, const TPlanePiece &Q)
{
    if (!Q.IsArc)
        return Dist(P, At(Q.A, Q.B, std::clamp(FootParameter(P, Q.A, Q.B), Extended(0), Extended(1))));
    const Extended d = Dist(P, Q.M);
    if (d > 0 && InSweep(Q, std::atan2(P.y - Q.M.y, P.x - Q.M.x)))
        return std::fabs(d - Q.R);
    if (d == 0 && FullCircle(Q))
        return Q.R;
    return std::min(Dist(P, Q.A), Dist(P, Q.B));
}

Extended PieceDistance(const TPlanePiece &P, const TPlanePiece &Q)
{
    // An end point of either against the other.
    Extended best = std::min({ PointPieceDistance(P.A, Q), PointPieceDistance(P.B, Q),
        PointPieceDistance(Q.A, P), PointPieceDistance(Q.B, P) });
    if (best == 0)
        return 0;
    if (!P.IsArc && !Q.IsArc)
        return LinesCross(P, Q) ? 0 : best;
    if (P.IsArc && Q.IsArc)
        return std::min(best, ArcArcInner(P, Q));
    return std::min(best, P.IsArc ? LineArcInner(Q, P) : LineArcInner(P, Q));
}

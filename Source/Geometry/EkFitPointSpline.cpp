#include "Geometry/EkFitPointSpline.h"

#include <cmath>

namespace
{

// A given tangent as a unit vector; nothing for one of no length or not a number.
std::optional<TVektor> FitUnitTangent(const std::optional<TVektor> &T)
{
    if (!T)
        return std::nullopt;
    const Extended l = Laenge3D(*T);
    if (!(l > 1e-12L) || !std::isfinite(double(l)))
        return std::nullopt;
    return *T / l;
}

} // namespace

TFitPointCurve FitPointCurve(const std::vector<TVektor> &FitPoints,
    const std::optional<TVektor> &StartTangent, const std::optional<TVektor> &EndTangent)
{
    TFitPointCurve curve;
    std::vector<TVektor> p;
    for (const TVektor &q : FitPoints)
        if (p.empty() || Laenge3D(q - p.back()) > 1e-9L)
            p.push_back(q);
    if (p.size() < 2)
        return curve;
    const size_t n = p.size() - 1; // spans
    std::vector<Extended> h(n);
    for (size_t i = 0; i < n; ++i)
        h[i] = Laenge3D(p[i + 1] - p[i]);

    // The derivatives D at the fit points of the C2 cubic through them: one tridiagonal
    // system, row i = a D[i-1] + b D[i] + c D[i+1] = r.
    std::vector<Extended> a(n + 1, 0), b(n + 1, 0), c(n + 1, 0);
    std::vector<TVektor> r(n + 1);
    const std::optional<TVektor> t0 = FitUnitTangent(StartTangent);
    const std::optional<TVektor> t1 = FitUnitTangent(EndTangent);
    if (t0) {
        b[0] = 1;
        r[0] = *t0;
    } else {
        // No bending at the start: 2 D0 + D1 = 3 (P1 - P0) / h0.
        b[0] = 2;
        c[0] = 1;
        r[0] = (p[1] - p[0]) * (3 / h[0]);
    }
    for (size_t i = 1; i < n; ++i) {
        a[i] = h[i];
        b[i] = 2 * (h[i - 1] + h[i]);
        c[i] = h[i - 1];
        r[i] = ((p[i] - p[i - 1]) * (h[i] / h[i - 1]) + (p[i + 1] - p[i]) * (h[i - 1] / h[i])) * 3;
    }
    if (t1) {
        b[n] = 1;
        r[n] = *t1;
    } else {
        a[n] = 1;
        b[n] = 2;
        r[n] = (p[n] - p[n - 1]) * (3 / h[n - 1]);
    }
    // Thomas algorithm: the matrix is diagonally dominant, no pivoting is needed.
    for (size_t i = 1; i <= n; ++i) {
        const Extended m = a[i] / b[i - 1];
        b[i] -= m * c[i - 1];
        r[i] = r[i] - r[i - 1] * m;
    }
    std::vector<TVektor> d(n + 1);
    d[n] = r[n] / b[n];
    for (size_t i = n; i-- > 0;)
        d[i] = (r[i] - d[i + 1] * c[i]) / b[i];

    // One Bezier piece per span: its inner control points a third of the span along the
    // derivatives; every inner knot three times.
    Extended t = 0;
    curve.Knots = { 0, 0, 0, 0 };
    curve.Control.reserve(3 * n + 1);
    curve.Knots.reserve(3 * n + 5);
    curve.Control.push_back(p[0]);
    for (size_t i = 0; i < n; ++i) {
        curve.Control.push_back(p[i] + d[i] * (h[i] / 3));
        curve.Control.push_back(p[i + 1] - d[i + 1] * (h[i] / 3));
        curve.Control.push_back(p[i + 1]);
        t += h[i];
        for (int k = 0; k < (i + 1 < n ? 3 : 4); ++k)
            curve.Knots.push_back(t);
    }
    return curve;
}

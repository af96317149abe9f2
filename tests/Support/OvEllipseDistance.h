#pragma once
// The distance of a point (X, Y) from the ellipse of semi-axes A along x and B along y
// round the origin, worked out apart from the geometry kernel: Newton's method on the
// parameter t of the foot point, where (E(t) - P) . E'(t) = 0.

#include <cmath>

inline double OvEllipseDistance(double A, double B, double X, double Y)
{
    double t = std::atan2(Y / B, X / A);
    for (int k = 0; k < 50; ++k) {
        const double ex = A * std::cos(t), ey = B * std::sin(t);
        const double dx = -A * std::sin(t), dy = B * std::cos(t);
        const double f = (ex - X) * dx + (ey - Y) * dy;
        const double df = dx * dx + dy * dy - (ex - X) * ex - (ey - Y) * ey;
        t -= f / df;
    }
    return std::hypot(A * std::cos(t) - X, B * std::sin(t) - Y);
}

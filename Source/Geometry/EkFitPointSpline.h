#pragma once

// The curve a drawing's SPLINE means when it gives fit points and no control points: the
// cubic spline through the fit points, parametrised by the chord lengths between them
// (a curve of about unit speed), whose end directions are the file's end tangents or,
// where a tangent is not given, the natural ones (no bending at that end). It is handed
// back as a cubic B-spline of one Bezier piece per span, which the spline's own
// evaluation approximates.

#include "Geometry/EkBasicGeometry.h"

#include <optional>
#include <vector>

struct TFitPointCurve {
    int Degree = 3;
    std::vector<Extended> Knots;
    std::vector<TVektor> Control;
};

// The curve through FitPoints (neighbours closer than 1e-9 taken as one point); nothing
// (no control points) for fewer than two distinct points. A tangent of no length counts
// as not given.
TFitPointCurve FitPointCurve(const std::vector<TVektor> &FitPoints,
    const std::optional<TVektor> &StartTangent, const std::optional<TVektor> &EndTangent);

#pragma once
// Plane geometry of the kernel: angles, rotations, lines, distances, perpendicular
// feet, intersections of lines, segments, circles and arcs, and arcs constructed
// from points, tangents and sweeps. Angles are radians except NormWinkel360/180.

#include "Geometry/EkBasicGeometry.h"

// --- Angles ------------------------------------------------------------------------

// Degrees: NaN unchanged; rounded to 3 decimals (halves away from zero), then
// brought into [-0.0005, 359.9995).
Extended NormWinkel360(Extended W);
// Degrees: NaN unchanged; rounded to 3 decimals (halves away from zero), then
// brought into [-180, 180).
Extended NormWinkel180(Extended W);

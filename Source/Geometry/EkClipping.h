#pragma once
// Clipping of segments and point lists against an axis-parallel frame, shared by
// the 2D surface (world coordinates) and the screen stage of the 3D pipeline
// (pixel coordinates). The frame must be normalised (P1 the minima, P2 the maxima);
// only X and Y are clipped.

#include "Geometry/EkVectorTypes.h"

#include <span>

// Cohen-Sutherland: clips P1 and P2 in place and answers whether anything of the
// segment is left. Each end point gets a code per axis (-1 below the frame, +1
// above, 0 inside); equal non-zero codes on one axis reject the segment. A point
// outside is moved onto the side it violates (its X side before its Y side), the
// start point first; a slope whose denominator is null counts as 0. Z is kept.
bool ClipSegment(const TFRect &Frame, TVektor &P1, TVektor &P2);

// Sutherland-Hodgman against the sides X >= min, Y >= min, X <= max, Y <= max in
// this order. A closed list also clips its closing edge (last to first vertex); an
// open one does not, and its first vertex stays when it lies inside the side.
// Crossings are interpolated linearly and get Z = 0. Answers the number of points
// left in Result.
int ClipPoints(
    std::span<const TVektor> Points, const TFRect &Frame, bool Closed, TVektorDynArray &Result);

#pragma once
// Exact shortest distances between line segments and circular arcs in the XY plane (z is
// ignored). A tool path is clear of a wall when its pieces keep the tool radius from the
// wall's pieces; measuring piece against piece finds the closest approach anywhere along
// both, where points sampled along a path could step over a corner.
// The point distances here are computed directly, not with AbstandPunktStrecke and
// AbstandPunktBogen, which keep the tolerances and construction stored geometry was
// computed with.

#include "Geometry/EkBasicGeometry.h"

// A line segment A to B, or an arc about M from A through Sweep radians (positive:
// counter-clockwise; a sweep of a whole turn or more is the full circle) ending in B.
struct TPlanePiece {
    static TPlanePiece Line(const TVektor &A, const TVektor &B);
    static TPlanePiece Arc(const TVektor &M, const TVektor &A, Extended Sweep);
    // An arc from A to B about M, its sweep's sign taken from where B lies (so that a
    // mirrored plane keeps the arc's points); Sweep gives its size.
    static TPlanePiece ArcTo(const TVektor &M, const TVektor &A, const TVektor &B, Extended Sweep);

    bool IsArc = false;
    TVektor A;
    TVektor B;
    TVektor M;
    Extended R = 0;
    Extended Phi0 = 0; // the angle of A about M
    Extended Phi = 0; // the sweep
};

Extended PointPieceDistance(const TVektor &P, const TPlanePiece &Q);
Extended PieceDistance(const TPlanePiece &P, const TPlanePiece &Q);

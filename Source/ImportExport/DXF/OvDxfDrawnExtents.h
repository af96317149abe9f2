#pragma once
// The extents of what a drawing draws (lines, arcs, circles, ellipses, splines as their
// chords, polylines as their lines and arcs, blocks as placed): the panel of a drawing
// without a recognised outline when its header extents are unset. An arc or ellipse
// counts as far as it reaches, not as its whole circle.

#include "Geometry/EkDxfVisitors.h"

class TDxfDrawnExtents : public TDxfLoader,
                         public virtual IDxfLineVisitor,
                         public virtual IDxfArcVisitor,
                         public virtual IDxfCircleVisitor
{
public:
    void VisitDxfLine(TDxfLine *Line) override;
    void VisitDxfArc(TDxfArc *Arc) override;
    void VisitDxfCircle(TDxfCircle *Circle) override;
    void VisitDxfEllipse(TDxfEllipse *Ellipse) override;

    bool Found() const { return FFound; }
    const TVektor &Min() const { return FMin; }
    const TVektor &Max() const { return FMax; }

    // Header extents that are set: minimum not above maximum, and no coordinate at the
    // unset markers other programs write (1e20 and -1e20) or beyond 1e19.
    static bool HeaderExtentsSet(const TVektor &Min, const TVektor &Max);

private:
    void Add(const TVektor &P);
    // The points Centre + cos t A + sin t B for t from T0 to T1 (radians, T0 <= T1).
    void AddEllipticArc(const TVektor &Centre, const TVektor &A, const TVektor &B, Extended T0, Extended T1);
    // An arc of a circle in the plane of Normal, its centre in object coordinates.
    void AddCircleArc(const TVektor &Centre, const TVektor &Normal, Extended Radius, Extended T0, Extended T1);

    bool FFound = false;
    TVektor FMin;
    TVektor FMax;
};

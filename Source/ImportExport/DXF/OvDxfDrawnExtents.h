#pragma once
// The extents of what a drawing draws (lines, arcs and circles, polylines as their lines
// and arcs, blocks as placed), in the plane: the panel of a drawing without a recognised
// outline when its header extents are unset.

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

    bool Found() const { return FFound; }
    const TVektor &Min() const { return FMin; }
    const TVektor &Max() const { return FMax; }

    // Header extents that are set: minimum not above maximum, and no coordinate at the
    // unset markers other programs write (1e20 and -1e20) or beyond 1e19.
    static bool HeaderExtentsSet(const TVektor &Min, const TVektor &Max);

private:
    void Add(const TVektor &P);
    void AddCircle(const TVektor &Centre, const TVektor &Normal, Extended Radius);

    bool FFound = false;
    TVektor FMin;
    TVektor FMax;
};

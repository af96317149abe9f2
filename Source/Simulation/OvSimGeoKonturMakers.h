#pragma once
// Contours of the simulation's display elements: the programmed path (black, rapid
// moves left out) and the travelled path (yellow, only where the tools are below the
// panel zero, with the tool's width and the footprints of drills).

#include "Geometry/EkKonturen.h"
#include "Simulation/OvSimulatorGeoTypes.h"

// Clips the segment A-B to the part below Z = 0 (Z within 5e-4 of 0 counts as 0);
// false when nothing of it lies below.
bool SimClipBelowZ0(TVektor &A, TVektor &B);
// Whether a tool of that class and direction leaves a footprint of its width.
bool SimToolLeavesFootprint(int ToolClass, const TVektor &Dir);
// The points of an arc element (start to end; for a negative sweep end to start).
TVektorDynArray SimArcPoints(const TSimArc &Arc);

class TSimGeoKonturMaker : public TEkInterfacedObject,
                           public virtual ISimLineVisitor,
                           public virtual ISimArcVisitor
{
public:
    explicit TSimGeoKonturMaker(TKontur &AKontur)
        : FKontur(AKontur)
    {
    }
    void VisitLine(TSimLine *Line) override;
    void VisitArc(TSimArc *Arc) override;

private:
    TKontur &FKontur;
};

class TSimGeoInterpolationKonturMaker : public TEkInterfacedObject,
                                        public virtual ISimLineVisitor,
                                        public virtual ISimArcVisitor
{
public:
    explicit TSimGeoInterpolationKonturMaker(TKontur &AKontur)
        : FKontur(AKontur)
    {
    }
    void VisitLine(TSimLine *Line) override;
    void VisitArc(TSimArc *Arc) override;

private:
    TKontur &FKontur;
};

#pragma once
// Splits a contour with its islands into clean loops: the boundary of the region the
// contour encloses with a positive winding number, as counter-clockwise outer loops
// that carry the clockwise holes as islands. The polygon tessellator computes the
// boundary from the chords of the elements; lines and arcs are then rebuilt, because
// every vertex remembers the elements it came from.

#include "Generator/OvNcKonturData.h"
#include "Geometry/EkTesselator.h"

#include <memory>

// A tessellator vertex with the element that ends at it (Origin1) and the element that
// starts at or runs through it (Origin2). Vertices the tessellator makes where edges
// cross have neither; they list the input vertices they were combined from.
class TNcKonturVertex : public TTessVertex
{
public:
    using TTessVertex::TTessVertex;

    TK_Element *Origin1 = nullptr;
    TK_Element *Origin2 = nullptr;

    TVektor AsVektor() const { return { Coords(0), Coords(1), Coords(2) }; }
    // x and y rounded to 1/10000 (half to even), z 0.
    void SetAsVektor(const TVektor &V);
    TNcKonturVertex *GetMerged(int Index) const { return static_cast<TNcKonturVertex *>(Merged(Index)); }
    // One of the merged vertices has Value as an origin.
    bool IsMergedOrigin(const TK_Element *Value) const;
};

class TNcKonturTesselator
{
public:
    // The outer loops (new contours with the given contour's properties, side 0), each
    // with copies of all holes as islands; empty when nothing has a positive winding
    // number; null without a contour.
    std::unique_ptr<TRefList> Tesselate(TNC_KN *Kontur);

private:
    void VisitKontur(TNC_KN &K);
    void IssueElement(TK_Element &E);
    void Issue(const TVektor &P, TK_Element *Element);
    std::unique_ptr<TNC_KN> Rebuild(const TTessContour &Boundary) const;

    TNC_KN *FOrgKontur = nullptr;
    TEkTesselator *FTess = nullptr;
    TK_Element *FLastElement = nullptr;
    TVektor FLastPoint;
};

// Runs one splitter over Kontur.
std::unique_ptr<TRefList> NcKonturTesselate(TNC_KN *Kontur);

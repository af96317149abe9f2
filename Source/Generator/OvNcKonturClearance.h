#pragma once
// The walls a contour's tool must keep clear of, seen in the contour's working plane:
// the contour's own elements and those of its islands, and the finished walls of the
// other separate paths of the same item (the contours they became stand in the same
// object list). Approaches and departures are measured against them, so that a lead-in
// never runs into the far side of the contour, into a neighbouring wall or into the
// other path of a frame.

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneDistance.h"

#include <vector>

class TNC_KN;

class TKonturClearance
{
public:
    // Plane points are the contour's points turned into its working plane (the same
    // transform the approach strategies use).
    explicit TKonturClearance(const TNC_KN &Kontur);

    bool Empty() const { return FWalls.empty(); }
    // Shortest distance of the plane point P to a wall.
    Extended Distance(const TVektor &P) const;
    // True when every point of the tool centre's straight path A to B keeps at least R
    // (less a small tolerance) from every wall.
    bool LineClear(const TVektor &A, const TVektor &B, Extended R) const;
    // The same for an arc of the tool centre about M from A, turning by Sweep radians
    // (positive: counter-clockwise).
    bool ArcClear(const TVektor &M, const TVektor &A, Extended Sweep, Extended R) const;

    // The tolerance of the clearance: the control's and the generation's rounding.
    static constexpr Extended Tolerance = 0.005L;

private:
    void Add(const TNC_KN &Kontur);
    // The walls of the item's other paths: the corrected elements of every contour in
    // Kontur's list that comes from the same item and side but another path.
    void AddOtherPaths(const TNC_KN &Kontur);
    void AddElement(const TRefNode *Node);
    bool PieceClear(const TPlanePiece &Path, Extended R) const;

    int FAxis = 0;
    std::vector<TPlanePiece> FWalls;
};

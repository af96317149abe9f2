/*
 * Collects the walls around a contour as flat lines and arcs and measures tool paths against them.
 * The constructor gathers everything: first the contour with its islands, then the corrected
 * elements of the item's other paths. The queries turn their points into the same plane and
 * compare them with that list. The walls are a snapshot, so a contour that is offset or moved
 * later needs a new object.
 */
#include "Generator/OvNcKonturClearance.h"

#include "Generator/OvNcKonturData.h"
#include "Generator/OvNcKonturElements.h"
#include "Geometry/EkWorkpieceSides.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Dropping Z makes each comparison two-dimensional: walls at different depths count alike.
TVektor PlanePoint(int Axis, const TVektor &P)
{
    const TVektor p = Axis == 0 ? P : TransformVektor(Axis, P);
    return { p.x, p.y, 0 };
}
} // namespace

TKonturClearance::TKonturClearance(const TNC_KN &Kontur)
    : FAxis(Kontur.Axis())
{
    Add(Kontur);
    AddOtherPaths(Kontur);
}

void TKonturClearance::Add(const TNC_KN &Kontur)
{
    // The contour's own elements and its islands count whatever their correction, unlike the
    // elements of other paths.
    for (const TRefNode *n : Kontur.Elements())
        AddElement(n);
    for (const TRefNode *n : Kontur.SubKonturs())
        if (const auto *island = dynamic_cast<const TNC_KN *>(n))
            Add(*island);
}

void TKonturClearance::AddOtherPaths(const TNC_KN &Kontur)
{
    // A contour that stands in no list has no neighbours to search.
    const TRefList *list = Kontur.Parent();
    if (!list)
        return;
    for (const TRefNode *n : *list) {
        const auto *other = dynamic_cast<const TNC_KN *>(n);
        if (!other || other == &Kontur || other->PathNr == Kontur.PathNr
            || other->ElementId != Kontur.ElementId || other->SubItemId != Kontur.SubItemId
            || other->WPDataId() != Kontur.WPDataId() || other->Side() != Kontur.Side()
            || other->Axis() != Kontur.Axis())
            continue;
        // Only a corrected element is a finished wall; an uncorrected one is the path of
        // the tool's centre, whose groove is cut away anyway.
        for (const TRefNode *e : other->Elements()) {
            // An element's own correction outranks that of its contour, which counts only where
            // the element has none.
            const TCorrection k = static_cast<const TK_Element *>(e)->Korrektur != ck_keine
                ? static_cast<const TK_Element *>(e)->Korrektur
                : other->Korrektur;
            if (k == ck_links || k == ck_rechts)
                AddElement(e);
        }
        for (const TRefNode *i : other->SubKonturs())
            if (const auto *island = dynamic_cast<const TNC_KN *>(i))
                Add(*island);
    }
}

void TKonturClearance::AddElement(const TRefNode *Node)
{
    const TVektor a = PlanePoint(FAxis, static_cast<const TK_Element *>(Node)->P0());
    const TVektor b = PlanePoint(FAxis, static_cast<const TK_Element *>(Node)->P1());
    if (const auto *arc = dynamic_cast<const TK_Bogen *>(Node)) {
        const TVektor m = PlanePoint(FAxis, arc->PM());
        // The plane transform may mirror: the sweep's sign follows the end point.
        FWalls.push_back(arc->Turns() != 0 || std::fabs(arc->Phi()) >= 2 * Pi
                ? TPlanePiece::Arc(m, a, 2 * Pi)
                : TPlanePiece::ArcTo(m, a, b, arc->Phi()));
    } else {
        FWalls.push_back(TPlanePiece::Line(a, b));
    }
}

Extended TKonturClearance::Distance(const TVektor &P) const
{
    const TVektor p = PlanePoint(FAxis, P);
    // Without walls the result stays at the largest Extended value.
    Extended best = std::numeric_limits<Extended>::max();
    for (const TPlanePiece &w : FWalls)
        best = std::min(best, PointPieceDistance(p, w));
    return best;
}

bool TKonturClearance::PieceClear(const TPlanePiece &Path, Extended R) const
{
    // Without walls every path is clear. For R = 4 a distance of 3.995 still passes.
    return std::all_of(FWalls.begin(), FWalls.end(),
        [&](const TPlanePiece &W) { return PieceDistance(Path, W) >= R - Tolerance; });
}

bool TKonturClearance::LineClear(const TVektor &A, const TVektor &B, Extended R) const
{
    return PieceClear(TPlanePiece::Line(PlanePoint(FAxis, A), PlanePoint(FAxis, B)), R);
}

bool TKonturClearance::ArcClear(
    const TVektor &M, const TVektor &A, Extended Sweep, Extended R) const
{
    // Only M and A are turned into the plane; Sweep must already be counted there.
    return PieceClear(TPlanePiece::Arc(PlanePoint(FAxis, M), PlanePoint(FAxis, A), Sweep), R);
}

#include "Generator/OvNcKonturClearance.h"

#include "Generator/OvNcKonturData.h"
#include "Generator/OvNcKonturElements.h"
#include "Geometry/EkWorkpieceSides.h"

#include <algorithm>
#include <cmath>

namespace
{
TVektor PlanePoint(int Axis, const TVektor &P)
{
    const TVektor p = Axis == 0 ? P : TransformVektor(Axis, P);
    return { p.x, p.y, 0 };
}

Extended SegmentDistance(const TVektor &A, const TVektor &B, const TVektor &P)
{
    const Extended dx = B.x - A.x;
    const Extended dy = B.y - A.y;
    const Extended l2 = dx * dx + dy * dy;
    Extended t = l2 > 0 ? ((P.x - A.x) * dx + (P.y - A.y) * dy) / l2 : 0;
    t = std::clamp(t, Extended(0), Extended(1));
    return std::hypot(P.x - (A.x + t * dx), P.y - (A.y + t * dy));
}

// Samples no farther apart than this share of the tool radius: a path that crosses a
// wall always has a sample closer to it than the radius.
constexpr Extended cSampleShare = 0.125L;
} // namespace

TKonturClearance::TKonturClearance(const TNC_KN &Kontur)
    : FAxis(Kontur.Axis())
{
    Add(Kontur);
    AddOtherPaths(Kontur);
}

void TKonturClearance::Add(const TNC_KN &Kontur)
{
    for (const TRefNode *n : Kontur.Elements())
        AddElement(n);
    for (const TRefNode *n : Kontur.SubKonturs())
        if (const auto *island = dynamic_cast<const TNC_KN *>(n))
            Add(*island);
}

void TKonturClearance::AddOtherPaths(const TNC_KN &Kontur)
{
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
    TWall w;
    w.A = PlanePoint(FAxis, static_cast<const TK_Element *>(Node)->P0());
    w.B = PlanePoint(FAxis, static_cast<const TK_Element *>(Node)->P1());
    if (const auto *arc = dynamic_cast<const TK_Bogen *>(Node)) {
        w.Arc = true;
        w.M = PlanePoint(FAxis, arc->PM());
        w.R = std::hypot(w.A.x - w.M.x, w.A.y - w.M.y);
        w.Phi0 = std::atan2(w.A.y - w.M.y, w.A.x - w.M.x);
        w.Phi = arc->Phi();
        if (arc->Turns() != 0 || std::fabs(w.Phi) >= 2 * Pi) {
            w.Phi = 2 * Pi;
        } else {
            // The plane transform may mirror: the sweep's sign follows the end point.
            const TVektor e { w.M.x + w.R * std::cos(w.Phi0 + w.Phi),
                w.M.y + w.R * std::sin(w.Phi0 + w.Phi), 0 };
            if (std::hypot(e.x - w.B.x, e.y - w.B.y) > std::max(w.R * 1e-6L, Extended(1e-6)))
                w.Phi = -w.Phi;
        }
    }
    FWalls.push_back(w);
}

Extended TKonturClearance::WallDistance(const TWall &W, const TVektor &P) const
{
    if (!W.Arc)
        return SegmentDistance(W.A, W.B, P);
    const Extended dx = P.x - W.M.x;
    const Extended dy = P.y - W.M.y;
    const Extended d = std::hypot(dx, dy);
    if (std::fabs(W.Phi) >= 2 * Pi - 1e-9L)
        return std::fabs(d - W.R);
    // The angle of P counted from the arc's start in the arc's sense.
    Extended a = std::atan2(dy, dx) - W.Phi0;
    if (W.Phi < 0)
        a = -a;
    a = std::fmod(a, 2 * Pi);
    if (a < 0)
        a += 2 * Pi;
    if (a <= std::fabs(W.Phi))
        return std::fabs(d - W.R);
    return std::min(std::hypot(P.x - W.A.x, P.y - W.A.y), std::hypot(P.x - W.B.x, P.y - W.B.y));
}

Extended TKonturClearance::Distance(const TVektor &P) const
{
    const TVektor p = PlanePoint(FAxis, P);
    Extended best = std::numeric_limits<Extended>::max();
    for (const TWall &w : FWalls)
        best = std::min(best, WallDistance(w, p));
    return best;
}

bool TKonturClearance::PointClear(const TVektor &P, Extended R) const
{
    for (const TWall &w : FWalls)
        if (WallDistance(w, P) < R - Tolerance)
            return false;
    return true;
}

bool TKonturClearance::LineClear(const TVektor &A, const TVektor &B, Extended R) const
{
    const TVektor a = PlanePoint(FAxis, A);
    const TVektor b = PlanePoint(FAxis, B);
    const Extended step = std::max(R * cSampleShare, Extended(0.01));
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / step)));
    for (int i = 0; i <= n; ++i) {
        const Extended t = Extended(i) / n;
        if (!PointClear({ a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0 }, R))
            return false;
    }
    return true;
}

bool TKonturClearance::ArcClear(
    const TVektor &M, const TVektor &A, Extended Sweep, Extended R) const
{
    const TVektor m = PlanePoint(FAxis, M);
    const TVektor a = PlanePoint(FAxis, A);
    const Extended radius = std::hypot(a.x - m.x, a.y - m.y);
    const Extended phi0 = std::atan2(a.y - m.y, a.x - m.x);
    const Extended step = std::max(R * cSampleShare, Extended(0.01));
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(Sweep) * radius / step)));
    for (int i = 0; i <= n; ++i) {
        const Extended w = phi0 + Sweep * i / n;
        if (!PointClear({ m.x + radius * std::cos(w), m.y + radius * std::sin(w), 0 }, R))
            return false;
    }
    return true;
}

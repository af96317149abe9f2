/*
 * Decides whether a tool can cut a pocket, sets the cutting direction, moves the contour in to the
 * tool centre's path and derives the bounding box. In tool correction the shared base settles the
 * direction first, then circle and rectangle reduce their own sizes. The shrink flag guards those
 * sizes against a second reduction. Boxes follow the current sizes, so after a reduction they
 * enclose the tool centre's path.
 */
#include "Generator/OvNcPockets.h"

#include "Generator/OvBaseMachine.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <algorithm>
#include <cmath>

namespace
{
// The corners come in the side's own axes. Transforming them back can swap which one is smaller
// along an axis, so they are put in order before they become Min and Max.
void PocketsBox(TNC_Obj &Obj, int Side, TVektor Lo, TVektor Hi)
{
    const int code = SeiteZuTransformCode(Side);
    Lo = TransformVektor(-code, Lo);
    Hi = TransformVektor(-code, Hi);
    OrdneVektoren(Lo, Hi);
    Obj.Min = Lo;
    Obj.Max = Hi;
}
} // namespace

// ----- common ------------------------------------------------------------------------------

TNC_Pocket::TNC_Pocket()
{
    Redundant = false;
    TypPrior = tpContour;
}

// A source of another kind hands over only its base part. The shrink flag must go along with the
// sizes, or a copy of a corrected pocket would be shrunk again.
void TNC_Pocket::Assign(const TRefNode &Source)
{
    TNC_Obj::Assign(Source);
    if (const auto *s = dynamic_cast<const TNC_Pocket *>(&Source)) {
        FClockwise = s->FClockwise;
        FTasche = s->FTasche;
        FGleichlauf = s->FGleichlauf;
        FShrunk = s->FShrunk;
    }
}

void TNC_Pocket::ToolCorrection(TMachine &MP)
{
    TNC_Obj::ToolCorrection(MP);
    switch (FGleichlauf) {
    case 0: FClockwise = true; break;
    case 1: FClockwise = MP.AktToolRec().TurnLeft; break;
    case 2: FClockwise = !MP.AktToolRec().TurnLeft; break;
    default: break;
    }
}

// A sloping tool covers a range of tilts, any other just its own, with a tolerance of 0.1. The
// turn is compared last, and not at all for a rotating tool or a tilt of 90.
bool TNC_Pocket::CheckToolOrientation(TMachine &MP, int &) const
{
    const TToolRec &t = MP.AktToolRec();
    if (t.Is5Axis)
        return true;
    const Extended n = MP.ToolOriNeigung();
    const bool inclined = t.Sloping ? InBereich(n, t.NeigungMin, t.NeigungMax, 0.1L)
                                    : GleicherWinkel(n, t.Neigung, 0.1L);
    if (!inclined)
        return false;
    return t.Rotating || IsSameValue(n, 90, 0.1L) || GleicherWinkel(MP.ToolOriDrehung(), t.Drehung, 0.1L);
}

// A Diameter of zero asks for nothing. A router of another size raises Q by one, even when it is
// refused, and passes only with a Tooltype above zero.
bool TNC_Pocket::CheckRouterDiameter(TMachine &MP, int &Q) const
{
    if (IstNull(Diameter) || IsSameValue(MP.AktToolRec().Durchmesser, Diameter, MP.Context().NcEps()))
        return true;
    Q += 1;
    return Tooltype > 0;
}

// ----- circle ------------------------------------------------------------------------------

std::unique_ptr<TRefNode> TNC_KT::NewInstance() const
{
    return std::make_unique<TNC_KT>();
}

void TNC_KT::Assign(const TRefNode &Source)
{
    TNC_Pocket::Assign(Source);
    if (const auto *s = dynamic_cast<const TNC_KT *>(&Source))
        FRadius = s->FRadius;
}

void TNC_KT::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitNC_KT>(Visitor))
        v->VisitNC_KT(this);
    else
        TNC_Pocket::Accept(Visitor);
}

void TNC_KT::SetData(const TVektor &P, Extended Z, Extended R, int V, int T)
{
    SetPoint(P, V, T, Z);
    FRadius = R;
}

void TNC_KT::ToolCorrection(TMachine &MP)
{
    TNC_Pocket::ToolCorrection(MP);
    if (!MP.Caps().HasCorrect && !MP.Options().UsePocketCorrect && !FShrunk) {
        // A radius of 30 and a tool diameter of 20 leave 20; fabs keeps a negative diameter from
        // widening the circle.
        FRadius -= std::fabs(MP.AktToolRec().Durchmesser / 2);
        FShrunk = true;
    }
}

void TNC_KT::GetTopology(TRefList *)
{
    const TVektor c = TransformVektor(SeiteZuTransformCode(FSide), FP0);
    PocketsBox(*this, FSide, c - TVektor { FRadius, FRadius, 0 }, c + TVektor { FRadius, FRadius, FTiefe1 });
}

bool TNC_KT::CheckToolClass(int ToolClass, int &Q) const
{
    if (ToolClass == 1)
        return true;
    if (ToolClass == 0) {
        Q += 1;
        return true;
    }
    return false;
}

// Class 0 must match the circle's diameter to 0.001, so a radius of 10 takes 20.0005 but not
// 20.01, and the router's diameter rule is skipped. Class 1 may be as large as the circle, but no
// larger.
bool TNC_KT::CheckToolExtra(TMachine &MP, int &Q) const
{
    const TToolRec &t = MP.AktToolRec();
    const Extended d = t.EffDiameter();
    if (t.ToolClass == 0)
        return IsSameValue(d, 2 * FRadius, 0.001L);
    if (t.ToolClass != 1 || d > 2 * FRadius)
        return false;
    return CheckRouterDiameter(MP, Q);
}

// ----- rectangle ---------------------------------------------------------------------------

std::unique_ptr<TRefNode> TNC_RT::NewInstance() const
{
    return std::make_unique<TNC_RT>();
}

void TNC_RT::Assign(const TRefNode &Source)
{
    TNC_Pocket::Assign(Source);
    if (const auto *s = dynamic_cast<const TNC_RT *>(&Source)) {
        FAngle = s->FAngle;
        FHeight = s->FHeight;
        FCenter = s->FCenter;
        FPA = s->FPA;
        FPB = s->FPB;
        FPC = s->FPC;
        FPD = s->FPD;
        FRadius = s->FRadius;
        FWidth = s->FWidth;
    }
}

void TNC_RT::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitNC_RT>(Visitor))
        v->VisitNC_RT(this);
    else
        TNC_Pocket::Accept(Visitor);
}

void TNC_RT::MoveDelta(const TVektor &Delta)
{
    TNC_Pocket::MoveDelta(Delta);
    FPA = FPA + Delta;
    FPB = FPB + Delta;
    FPC = FPC + Delta;
    FPD = FPD + Delta;
    FCenter = FCenter + Delta;
}

void TNC_RT::SetData(const TVektor &P, const TVektor &A, const TVektor &B, const TVektor &C,
    const TVektor &D, Extended Z, int V, int T)
{
    SetPoint(P, V, T, Z);
    FPA = A;
    FPB = B;
    FPC = C;
    FPD = D;
}

void TNC_RT::ToolCorrection(TMachine &MP)
{
    TNC_Pocket::ToolCorrection(MP);
    if (MP.Caps().HasCorrect || (MP.Options().UsePocketCorrect && FTasche) || FShrunk)
        return;
    FShrunk = true;
    const Extended d = MP.AktToolRec().Durchmesser;
    const Extended x = d / 2;
    // Each corner is worked out from its neighbours' old positions, so the four results are held
    // back until the last is known.
    const TVektor a = WinkelhalbierendePunkt(FPA, FPB, FPD, x, FPA);
    const TVektor b = WinkelhalbierendePunkt(FPB, FPA, FPC, x, FPB);
    const TVektor c = WinkelhalbierendePunkt(FPC, FPB, FPD, x, FPC);
    const TVektor e = WinkelhalbierendePunkt(FPD, FPC, FPA, x, FPD);
    FPA = a;
    FPB = b;
    FPC = c;
    FPD = e;
    // Opposite sides each move in by half the diameter: 100 by 60 with a tool of 20 becomes 80 by
    // 40.
    FWidth -= d;
    FHeight -= d;
}

void TNC_RT::GetTopology(TRefList *)
{
    const int code = SeiteZuTransformCode(FSide);
    TVektor lo = TransformVektor(code, FPA);
    TVektor hi = lo;
    for (const TVektor *p : { &FPB, &FPC, &FPD }) {
        const TVektor q = TransformVektor(code, *p);
        lo = { std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z) };
        hi = { std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z) };
    }
    // The depth range starts at the centre's height; the heights found at the corners are dropped.
    const Extended z = TransformVektor(code, FCenter).z;
    lo.z = z;
    hi.z = z + FTiefe1;
    PocketsBox(*this, FSide, lo, hi);
}

bool TNC_RT::CheckToolClass(int ToolClass, int &) const
{
    return ToolClass == 1;
}

bool TNC_RT::CheckToolExtra(TMachine &MP, int &Q) const
{
    const TToolRec &t = MP.AktToolRec();
    if (t.ToolClass != 1)
        return false;
    // The shorter side sets both limits: 60 by 40 takes a tool up to 40 and a corner radius up to
    // 20.
    const Extended m = std::min(FWidth, FHeight);
    if (m < t.EffDiameter() || FRadius > m / 2)
        return false;
    return CheckRouterDiameter(MP, Q);
}

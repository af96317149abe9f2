#include "Generator/OvNcKonturHandler.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcPassCount.h"
#include "Generator/OvNcErrors.h"
#include "Generator/OvNcKonturClearance.h"
#include "Generator/OvNcKonturElements.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

TVektor KonturPlanePoint(int Axis, const TVektor &P)
{
    return Axis == 0 ? P : TransformVektor(Axis, P);
}

TVektor KonturSidePoint(int Axis, const TVektor &P)
{
    return Axis == 0 ? P : TransformVektor(-Axis, P);
}

// The correction side of a contour's start (its first element's, else the contour's).
TCorrection KonturStartSide(const TNC_KN &K)
{
    const TK_Element *first = K.FirstElement();
    return first && first->Korrektur != ck_keine ? first->Korrektur : K.Korrektur;
}

// A closed contour that starts in a corner turning towards the tool's side has its
// offset point at the start inside the wall it comes from: the corrected tool would
// plunge into that wall and leave through the other. Such a contour is started in the
// middle of its longest line instead (it ends there too).
void MoveStartOffInnerCorner(TNC_KN &K, Extended Radius)
{
    const TCorrection side = KonturStartSide(K);
    if (!K.Closed() || K.ElementCount() < 2 || (side != ck_links && side != ck_rechts))
        return;
    const TK_Element *first = K.FirstElement();
    const TK_Element *last = K.LastElement();
    const Extended turn = first->GetTangente(first->P0()) - last->GetTangente(last->P1());
    const Extended cross = std::sin(turn);
    const bool reversed = std::cos(turn) < -0.999L;
    const bool inner = reversed || (side == ck_links ? cross > 1e-6L : cross < -1e-6L);
    if (!inner)
        return;
    TK_Gerade *longest = nullptr;
    for (TRefNode *n : K.Elements())
        if (auto *line = dynamic_cast<TK_Gerade *>(n);
            line && (!longest || line->Laenge() > longest->Laenge()))
            longest = line;
    if (!longest || longest->Laenge() < 2 * Radius)
        return;
    TK_Element *second = longest->SplitAt(Mittelpunkt(longest->P0(), longest->P1()));
    if (second == longest)
        return;
    TRefList &list = K.Elements();
    while (list.Head() != second)
        list.MoveAfter(list.Head(), list.Tail());
    K.SetP0(K.FirstElement()->P0());
    K.SetP1(K.LastElement()->P1());
}

// Raised when no approach or departure of any kind keeps the tool out of the walls.
[[noreturn]] void NoSafeMove(bool Approach)
{
    throw ENcException(Approach
            ? QCoreApplication::translate(
                "TNcKonturHandler", "Kein Anfahren an die Kontur ohne Verletzung der Wand möglich")
            : QCoreApplication::translate("TNcKonturHandler",
                "Kein Abfahren von der Kontur ohne Verletzung der Wand möglich"));
}
} // namespace

// ----- TKonturStrategy ------------------------------------------------------------------------

TKonturStrategy::TKonturStrategy(TMachine *AMP, TNC_KN *AInstance)
    : MP(AMP)
    , Instance(AInstance)
    , Side(AInstance->Side())
{
}

TVektor TKonturStrategy::AtDepth(const TVektor &P, Extended Z) const
{
    return VersetzeSeite(Side, P, Z);
}

TVektor TKonturStrategy::Polar(const TVektor &P, Extended L, Extended W) const
{
    const int axis = Instance->Axis();
    return KonturSidePoint(axis, AddPolar(KonturPlanePoint(axis, P), L, W));
}

Extended TKonturStrategy::EffRadius() const
{
    const TToolRec &t = MP->AktToolRec();
    return (t.Durchmesser - t.AbnutzungD) / 2;
}

Extended TKonturStrategy::Radius() const
{
    return MP->AktToolRec().Durchmesser / 2;
}

bool TKonturStrategy::ControlCorrects() const
{
    return MP->Caps().HasCorrect && !Instance->DynRotation && IstNull(MP->AktToolRec().EdgeAngle);
}

Extended TKonturStrategy::ArcRadiusMin() const
{
    // With the control's correction an arc of exactly the tool radius shrinks to a
    // point, which the control refuses.
    return std::max(Radius(), EffRadius()) + std::max(MP->AktToolRec().AnfahrDistX, Extended(1));
}

Extended TKonturStrategy::MinDistance(int Kind) const
{
    switch (Kind) {
    case 1:
        return EffRadius();
    case 2:
        return std::min(D, Extended(1));
    case 3:
        return ArcRadiusMin();
    case 4:
        return 2 * ArcRadiusMin();
    default:
        return 0;
    }
}

bool TKonturStrategy::ShortenUntilClear(int &Kind, const std::function<bool()> &Clear)
{
    while (Kind != 0 && D > MinDistance(Kind) + 1e-9L) {
        D = std::max(D / 2, MinDistance(Kind));
        if (Clear())
            return true;
    }
    Kind = 0;
    return Clear();
}

bool TKonturStrategy::FindSafe(int &Kind, TCorrection CorrSide)
{
    if ((CorrSide != ck_links && CorrSide != ck_rechts) || !ControlCorrects())
        return true;
    const TKonturClearance walls(*Instance);
    if (walls.Empty() || PathClear(walls))
        return true;
    return ShortenUntilClear(Kind, [&] { return PathClear(walls); });
}

void TKonturStrategy::MakeSafe(int &Kind, TCorrection CorrSide, bool Approach)
{
    if (!FindSafe(Kind, CorrSide))
        NoSafeMove(Approach);
}

void TKonturStrategy::RunKind(int Kind)
{
    switch (Kind) {
    case 1:
        Kind1();
        break;
    case 2:
        Kind2();
        break;
    case 3:
        Kind3();
        break;
    case 4:
        Kind4();
        break;
    default:
        Kind0();
        break;
    }
}

void TKonturStrategy::ArcDistance(int Kind)
{
    if (MP->AktToolRec().ToolClass == 2)
        return;
    if (Kind == 3)
        D = std::max(D, ArcRadiusMin());
    else if (Kind == 4)
        D = std::max(D, 2 * ArcRadiusMin());
}

Extended TKonturStrategy::Distance(int Kind, Extended Z, Extended Dist) const
{
    const TToolRec &t = MP->AktToolRec();
    Extended d = 0;
    if (t.ToolClass == 2) {
        const Extended l = t.Laenge;
        if (Z >= l)
            d = l;
        else if (Z > 0)
            d = std::sqrt(2 * l * Z - Z * Z);
    } else {
        d = t.Durchmesser - t.AbnutzungD;
        if (Kind <= 3)
            d /= 2;
    }
    return std::max(d + t.AnfahrDistX, Dist);
}

// ----- TAnfahren --------------------------------------------------------------------------------

TAnfahren::TAnfahren(TMachine *AMP, TNC_KN *AInstance, bool AIsFirst)
    : TKonturStrategy(AMP, AInstance)
    , IsFirst(AIsFirst)
{
    if (Instance->Tool() <= 0 || Instance->ElementCount() == 0)
        return;
    Valid = true;
    Instance->FindNextTool(*MP);
    MP->GetKorrection(Instance->Tool());
    Instance->AdjustToolOrientation(*MP);
    if (IsFirst && ControlCorrects())
        MoveStartOffInnerCorner(*Instance, EffRadius());
    const TK_Element *first = Instance->FirstElement();
    StartSide = first->Korrektur != ck_keine ? first->Korrektur : Instance->Korrektur;
    Clk = StartSide == ck_rechts;
    PK = Side == 0 ? MP->ProjToSide(0, Instance->P0()) : Instance->P0();
    const Extended a = first->GetTangente(first->P0());
    const Extended d = MP->GetCheckMaxTiefe(Instance->Tiefe1());
    Anf = std::abs(Instance->Anfahren);
    Z0 = Instance->Anfahren < 0 ? 0 : d;
    Z1 = d;
    if (StartSide == ck_links) {
        Phi1 = a + Pi / 2;
    } else if (StartSide == ck_rechts) {
        Phi1 = a - Pi / 2;
    } else {
        Phi1 = a;
        // Without a side the tool centre runs on the drawn line itself (an engraving):
        // the arcs have no side to turn to, and the straight lead-ins ahead of the start
        // (kinds 1 and 2) would cut a groove the drawing does not have.
        Anf = 0;
    }
    MP->SetCOffsetDeg(MP->AktRotation() + MP->AktToolRotation());
    switch (Side) {
    case 1:
        C0 = 0;
        break;
    case 2:
        C0 = Pi / 2;
        break;
    case 3:
        C0 = Pi;
        break;
    case 4:
        C0 = 3 * Pi / 2;
        break;
    case 0:
    case 5:
        C0 = a;
        if (MP->AktToolSlope() == 0) {
            if (StartSide == ck_links)
                MP->SetCOffsetDeg(MP->COffsetDeg() - 90);
            else if (StartSide == ck_rechts)
                MP->SetCOffsetDeg(MP->COffsetDeg() + 90);
        }
        break;
    default:
        C0 = 0;
        break;
    }
    Phi0 = a + Pi;
    D = Distance(Anf, Z0, Instance->AnfDist);
    ArcDistance(Anf);
    K = (StartSide == ck_links || StartSide == ck_rechts) && !Instance->DynRotation ? StartSide
                                                                                    : ck_aus;
}

bool TAnfahren::PathClear(const TKonturClearance &Walls) const
{
    const Extended r = EffRadius();
    const TVektor off = Polar(PK, r, Phi1);
    const Extended sense = Clk ? -1 : 1;
    const bool direct = MP->Caps().DirectCorrect;
    switch (Anf) {
    case 1:
        return Walls.LineClear(Polar(PK, D, Phi1), off, r);
    case 2:
        return Walls.LineClear(Polar(Polar(PK, D, Phi0), r, Phi1), off, r);
    case 3: {
        const TVektor a = Polar(PK, D, Phi1);
        const TVektor s = Polar(a, D - r, Phi0);
        return Walls.ArcClear(a, s, sense * Pi / 2, r)
            && (direct || Walls.LineClear(Polar(Polar(a, D, Phi0), r, Phi1), s, r));
    }
    case 4: {
        const TVektor m = Polar(PK, D / 2, Phi1);
        const TVektor s = Polar(m, D / 2 - r, Phi1);
        return Walls.ArcClear(m, s, sense * Pi, r)
            && (direct || Walls.LineClear(Polar(Polar(PK, D, Phi1), r, Phi0 - Pi), s, r));
    }
    default:
        return Walls.LineClear(off, off, r);
    }
}

QString TAnfahren::Refusal()
{
    if (!Valid || (StartSide != ck_links && StartSide != ck_rechts) || !ControlCorrects())
        return QString();
    const Extended r = std::max(Radius(), EffRadius());
    const TKonturClearance walls(*Instance);
    // The tool fits where one of the offset points of the elements' ends and middles
    // keeps the radius from every wall.
    bool fits = false;
    bool arcTooSmall = false;
    for (const TRefNode *n : Instance->Elements()) {
        const auto *e = static_cast<const TK_Element *>(n);
        const TCorrection side = e->Korrektur != ck_keine ? e->Korrektur : Instance->Korrektur;
        if (side != ck_links && side != ck_rechts)
            continue;
        const Extended turn = side == ck_links ? Pi / 2 : -Pi / 2;
        const TVektor q0 = Polar(e->P0(), r, e->GetTangente(e->P0()) + turn);
        const TVektor q1 = Polar(e->P1(), r, e->GetTangente(e->P1()) + turn);
        std::vector<TVektor> probes { q0, q1 };
        if (const auto *arc = dynamic_cast<const TK_Bogen *>(e)) {
            // An arc whose centre lies on the tool's side shrinks by the radius; the
            // control cannot follow one that is narrower than the tool.
            const Extended radius = Abstand3D(e->P0(), arc->PM());
            const TVektor towards = Polar(e->P0(), radius / 2, e->GetTangente(e->P0()) + turn);
            if (Abstand3D(towards, arc->PM()) < radius && radius < r - TKonturClearance::Tolerance)
                arcTooSmall = true;
        } else {
            const TVektor m = Mittelpunkt(e->P0(), e->P1());
            probes.push_back(Polar(m, r, e->GetTangente(m) + turn));
        }
        for (const TVektor &q : probes)
            fits = fits || walls.Distance(q) >= r - TKonturClearance::Tolerance;
    }
    if (!fits)
        return QCoreApplication::translate("TNcKonturHandler", "Werkzeug größer als die Kontur");
    if (arcTooSmall)
        return QCoreApplication::translate(
            "TNcKonturHandler", "Eckenradius kleiner als der Werkzeugradius");
    if (!FindSafe(Anf, StartSide))
        return QCoreApplication::translate(
            "TNcKonturHandler", "Kein Anfahren an die Kontur ohne Verletzung der Wand möglich");
    return QString();
}

void TAnfahren::Execute()
{
    if (!Valid)
        return;
    MakeSafe(Anf, StartSide, true);
    RunKind(Anf);
}

void TAnfahren::StartAt(const TVektor &P, TCorrection Korr, Extended Z)
{
    if (IsFirst && Instance->Stop0)
        MP->SetProgrammedStop(true);
    TToolSet tools = Instance->Tools();
    MP->Start(P.x, P.y, P.z, C0, Z, Instance->Vorschub, Korr, IsFirst ? 0 : 1, Instance->Tool(),
        Instance->TCarr(), Instance->TCarr0(), tools);
    MP->Caps().LeaveCorrection = true;
}

void TAnfahren::LineTo(const TVektor &P, Extended Z, TCorrection Korr)
{
    const TVektor e = AtDepth(P, Z);
    MP->Gerade(e.x, e.y, e.z, KeinPunktWert, Korr, Instance->Vorschub);
}

void TAnfahren::ArcTo(const TVektor &P, const TVektor &M, Extended Z, TCorrection Korr)
{
    const TVektor e = AtDepth(P, Z);
    const TVektor m = AtDepth(M, Z);
    MP->Bogen(e.x, e.y, e.z, KeinPunktWert, m.x, m.y, m.z, Clk, 0, Korr, Instance->Vorschub, Side);
}

void TAnfahren::Kind1()
{
    // The correction is always switched on by the perpendicular lead-in itself: the
    // control puts the tool at the contour's offset point at its end. A lead-in that
    // ran corrected would meet the contour in an inner corner and stop short of it.
    StartAt(Polar(PK, D, Phi1), ck_aus, Z0);
    LineTo(PK, Z1, K);
}

void TAnfahren::Kind2()
{
    const TVektor b = Polar(PK, D, Phi0);
    if (MP->Caps().DirectCorrect) {
        StartAt(b, K, Z0);
        LineTo(PK, Z1, ck_keine);
    } else {
        // Started uncorrected on the offset line: the tool centre never stands on the
        // contour's own line, where it would cut into the wall.
        StartAt(Polar(b, EffRadius(), Phi1), ck_aus, Z0);
        LineTo(PK, Z1, K);
    }
}

void TAnfahren::QuarterCircle(Extended R)
{
    const TVektor a = Polar(PK, D, Phi1);
    const TVektor q = Polar(a, D, Phi0);
    if (MP->Caps().DirectCorrect) {
        StartAt(q, K, Z0);
    } else {
        StartAt(Polar(q, R, Phi1), ck_aus, Z0);
        LineTo(q, Z0, K);
    }
    ArcTo(PK, a, Z1, ck_keine);
}

void TAnfahren::HalfCircle(Extended R)
{
    const TVektor a = Polar(PK, D, Phi1);
    const TVektor m = Mittelpunkt(PK, a);
    if (MP->Caps().DirectCorrect) {
        StartAt(a, K, Z0);
    } else {
        StartAt(Polar(a, R, Phi0 - Pi), ck_aus, Z0);
        LineTo(a, Z0, K);
    }
    ArcTo(PK, m, Z1, ck_keine);
}

void TAnfahren::Kind3()
{
    QuarterCircle(Radius());
}

void TAnfahren::Kind4()
{
    HalfCircle(Radius());
}

void TStandardAnfahren::Kind0()
{
    StartAt(PK, K, Z1);
}

void TSmoothAnfahren::Kind0()
{
    if ((K == ck_links || K == ck_rechts) && MP->AktToolRec().ToolClass == 1) {
        StartAt(Polar(PK, EffRadius(), Phi1), ck_aus, 0);
        LineTo(PK, 0, K);
        LineTo(PK, Z1, ck_keine);
    } else {
        StartAt(PK, ck_aus, Z1);
    }
}

void TSmoothAnfahren::Kind2()
{
    const TVektor b = Polar(PK, D, Phi0);
    const TVektor s = Polar(b, EffRadius(), Phi1);
    if (MP->Caps().DirectCorrect) {
        // Switched on at B, the control puts the tool at S itself; switched on at S, the
        // perpendicular step to B would run corrected into an inner corner.
        StartAt(b, K, Z0);
    } else {
        StartAt(s, ck_aus, Z0);
        LineTo(b, Z0, K);
    }
    LineTo(PK, Z1, ck_keine);
}

void TSmoothAnfahren::Kind3()
{
    QuarterCircle(EffRadius());
}

void TSmoothAnfahren::Kind4()
{
    HalfCircle(EffRadius());
}

// ----- TAbfahren --------------------------------------------------------------------------------

TAbfahren::TAbfahren(TMachine *AMP, TNC_KN *AInstance, bool AIsLast)
    : TKonturStrategy(AMP, AInstance)
    , IsLast(AIsLast)
{
    if (Instance->Tool() <= 0 || Instance->ElementCount() == 0)
        return;
    Valid = true;
    const TK_Element *last = Instance->LastElement();
    AKorr = last->Korrektur != ck_keine ? last->Korrektur : Instance->Korrektur;
    Clk = AKorr == ck_rechts;
    Phi0 = last->GetTangente(last->P1());
    V = last->Vorschub();
    Abf = std::abs(Instance->Abfahren);
    Z0 = Instance->Abfahren < 0 ? 0 : MP->GetCheckMaxTiefe(last->Tiefe1());
    if (AKorr == ck_links) {
        Phi1 = Phi0 + Pi / 2;
    } else if (AKorr == ck_rechts) {
        Phi1 = Phi0 - Pi / 2;
    } else {
        Phi1 = Phi0;
        // As the approach: no move on past the drawn end.
        Abf = 0;
    }
    D = Distance(Abf, Z0, Instance->AbfDist);
    ArcDistance(Abf);
    PK = Side == 0 ? MP->ProjToSide(0, Instance->P1()) : Instance->P1();
}

bool TAbfahren::PathClear(const TKonturClearance &Walls) const
{
    const Extended r = EffRadius();
    const TVektor off = Polar(PK, r, Phi1);
    const Extended sense = Clk ? -1 : 1;
    const bool leaveLine = !Smooth() && !MP->Caps().DirectCorrect;
    switch (Abf) {
    case 1:
        return Smooth() ? Walls.LineClear(off, off, r)
                        : Walls.LineClear(off, Polar(PK, D, Phi1), r);
    case 2:
        return Walls.LineClear(off, Polar(Polar(PK, D, Phi0), r, Phi1), r);
    case 3: {
        const TVektor a = Polar(PK, D, Phi1);
        return Walls.ArcClear(a, off, sense * Pi / 2, r)
            && (!leaveLine
                || Walls.LineClear(Polar(a, D - r, Phi0), Polar(Polar(a, D, Phi0), r, Phi1), r));
    }
    case 4: {
        const TVektor m = Polar(PK, D / 2, Phi1);
        return Walls.ArcClear(m, off, sense * Pi, r)
            && (!leaveLine
                || Walls.LineClear(
                    Polar(m, D / 2 - r, Phi1), Polar(Polar(PK, D, Phi1), r, Phi0 - Pi), r));
    }
    default:
        return Walls.LineClear(off, off, r);
    }
}

QString TAbfahren::Refusal()
{
    if (!Valid || FindSafe(Abf, AKorr))
        return QString();
    return QCoreApplication::translate(
        "TNcKonturHandler", "Kein Abfahren von der Kontur ohne Verletzung der Wand möglich");
}

void TAbfahren::Execute()
{
    if (!Valid)
        return;
    MakeSafe(Abf, AKorr, false);
    RunKind(Abf);
}

void TAbfahren::FinishAt(const TVektor &P, Extended Z)
{
    FPE = std::isnan(Z) ? P : AtDepth(P, Z);
    MP->Caps().LeaveCorrection = false;
    if (IsLast && Instance->Stop1)
        MP->SetProgrammedStop(true);
    MP->Ende(FPE.x, FPE.y, FPE.z, IsLast ? Instance->EndKind(true) : 0, IsLast ? 0 : 1);
}

void TAbfahren::LineTo(const TVektor &P, Extended Z, TCorrection Korr)
{
    const TVektor e = AtDepth(P, Z);
    MP->Gerade(e.x, e.y, e.z, KeinPunktWert, Korr, V);
}

void TAbfahren::ArcTo(const TVektor &P, const TVektor &M, Extended Z)
{
    const TVektor e = AtDepth(P, Z);
    const TVektor m = AtDepth(M, Z);
    MP->Bogen(e.x, e.y, e.z, KeinPunktWert, m.x, m.y, m.z, Clk, 0, ck_keine, V, Side);
}

void TAbfahren::LeaveTangentially(const TVektor &G)
{
    if (!Instance->Closed() || Instance->Abfahren < 0) {
        LineTo(G, Z0, ck_keine);
        return;
    }
    // The depth the contour is drawn at a length L from its start (elements' depths run
    // evenly along them), and the shallowest depth over the first D of it: a ramp the
    // contour starts with lies above the depth it ends at.
    const auto depthAt = [this](const TK_Element &E, Extended L) {
        const Extended t0 = MP->GetCheckMaxTiefe(E.Tiefe0()), t1 = MP->GetCheckMaxTiefe(E.Tiefe1());
        return E.Laenge() > 0 ? t0 + (t1 - t0) * std::clamp(L / E.Laenge(), Extended(0), Extended(1)) : t1;
    };
    const TK_Element *first = Instance->FirstElement();
    const Extended start = depthAt(*first, 0);
    Extended shallowest = start;
    Extended left = D;
    for (const TRefNode *n : Instance->Elements()) {
        const auto *e = static_cast<const TK_Element *>(n);
        shallowest = std::min(shallowest, depthAt(*e, 0));
        shallowest = std::min(shallowest, depthAt(*e, left));
        left -= e->Laenge();
        if (left <= 0)
            break;
    }
    if (shallowest >= Z0 - 1e-9L) {
        LineTo(G, Z0, ck_keine);
        return;
    }
    // Along a first line at least D long the departure is that line: it follows the
    // line's depth. Otherwise it rises where it stands and runs on above the contour.
    const Extended along = std::remainder(Phi0 - first->GetTangente(first->P0()), 2 * Pi);
    const bool follows = dynamic_cast<const TK_Gerade *>(first) && first->Laenge() >= D - 1e-9L
        && std::abs(along) < 1e-6L;
    LineTo(PK, follows ? start : shallowest, ck_keine);
    LineTo(G, follows ? depthAt(*first, D) : shallowest, ck_keine);
}

void TStandardAbfahren::Kind0()
{
    FinishAt(PK, KeinPunktWert);
}

void TStandardAbfahren::Kind1()
{
    // The perpendicular move switches the correction off: the control leaves the offset
    // point straight along the normal instead of stopping short in an inner corner.
    const TVektor a = Polar(PK, D, Phi1);
    LineTo(a, Z0, ck_aus);
    FinishAt(a, KeinPunktWert);
}

void TStandardAbfahren::Kind2()
{
    const TVektor g = Polar(PK, D, Phi0);
    LeaveTangentially(g);
    FinishAt(g, KeinPunktWert);
}

void TStandardAbfahren::Kind3()
{
    const TVektor a = Polar(PK, D, Phi1);
    const TVektor q = Polar(a, D, Phi0);
    ArcTo(q, a, Z0);
    const TVektor off = Polar(q, Radius(), Phi1);
    if (!MP->Caps().DirectCorrect)
        LineTo(off, Z0, ck_aus);
    FinishAt(off, KeinPunktWert);
}

void TStandardAbfahren::Kind4()
{
    const TVektor a = Polar(PK, D, Phi1);
    ArcTo(a, Polar(PK, D / 2, Phi1), Z0);
    const TVektor off = Polar(a, Radius(), Phi0 - Pi);
    if (!MP->Caps().DirectCorrect)
        LineTo(off, Z0, ck_aus);
    FinishAt(off, KeinPunktWert);
}

// The smooth departures end their moves at depth; the finish is handed the point at
// the surface, so that the tool leaves the cut along its axis before the correction is
// switched off (a switch at depth moves the tool sideways into the wall).
void TSmoothAbfahren::Kind0()
{
    if (AKorr == ck_links || AKorr == ck_rechts)
        FinishAt(Polar(PK, EffRadius(), Phi1), KeinPunktWert);
    else
        FinishAt(PK, KeinPunktWert);
}

void TSmoothAbfahren::Kind1()
{
    FinishAt(Polar(PK, D, Phi1), KeinPunktWert);
}

void TSmoothAbfahren::Kind2()
{
    const TVektor g = Polar(PK, D, Phi0);
    LeaveTangentially(g);
    FinishAt(Polar(g, EffRadius(), Phi1), KeinPunktWert);
}

void TSmoothAbfahren::Kind3()
{
    const TVektor a = Polar(PK, D, Phi1);
    const TVektor q = Polar(a, D, Phi0);
    ArcTo(q, a, Z0);
    FinishAt(Polar(q, EffRadius(), Phi1), KeinPunktWert);
}

void TSmoothAbfahren::Kind4()
{
    const TVektor a = Polar(PK, D, Phi1);
    ArcTo(a, Polar(PK, D / 2, Phi1), Z0);
    FinishAt(Polar(a, EffRadius(), Phi0 - Pi), KeinPunktWert);
}

// ----- TNcKonturHandler -----------------------------------------------------------------------

TNcKonturHandler::TNcKonturHandler(TMachine *AMachine, bool Smooth)
    : TNcBaseHandler(AMachine)
    , FSmooth(Smooth)
{
}

void TNcKonturHandler::Visit(IInterface *Target)
{
    if (auto *visited = Supports<IVisited>(Target))
        visited->Accept(this);
}

void TNcKonturHandler::DoAnfahren(TNC_KN *Instance, bool IsFirst)
{
    if (!Instance || Instance->Tool() <= 0 || Instance->ElementCount() == 0)
        return;
    if (FSmooth)
        TSmoothAnfahren(FMP, Instance, IsFirst).Execute();
    else
        TStandardAnfahren(FMP, Instance, IsFirst).Execute();
}

void TNcKonturHandler::DoAbfahren(TNC_KN *Instance, bool IsLast)
{
    if (!Instance || Instance->Tool() <= 0 || Instance->ElementCount() == 0)
        return;
    if (FSmooth)
        TSmoothAbfahren(FMP, Instance, IsLast).Execute();
    else
        TStandardAbfahren(FMP, Instance, IsLast).Execute();
}

void TNcKonturHandler::Elements(TNC_KN *Instance)
{
    for (TRefNode *n : Instance->Elements())
        FMP->Visit(n);
}

QString TNcKonturHandler::Refusal(TNC_KN *Instance)
{
    if (Instance->Tool() <= 0 || Instance->ElementCount() == 0)
        return QString();
    // The approach of the first pass loads the tool and settles the start; nothing is
    // written before both ends are known to be safe.
    QString why;
    if (FSmooth)
        why = TSmoothAnfahren(FMP, Instance, true).Refusal();
    else
        why = TStandardAnfahren(FMP, Instance, true).Refusal();
    if (!why.isEmpty())
        return why;
    if (FSmooth)
        return TSmoothAbfahren(FMP, Instance, true).Refusal();
    return TStandardAbfahren(FMP, Instance, true).Refusal();
}

void TNcKonturHandler::VisitNC_KN(TNC_KN *Instance)
{
    if (!Instance)
        return;
    // The working plane is given back also when a move fails.
    const TNcKonturPlaneScope plane(*FMP, *Instance);
    // A contour the control cannot cut without damage is left out and listed with its
    // item; the rest of the program is written.
    if (const QString why = Refusal(Instance); !why.isEmpty()) {
        FMP->ReportSkipped(Instance->ElementId, Instance->SubItemId, why);
        return;
    }
    const Extended target = Instance->GetMaxTiefe();
    if (target == 0) {
        DoAnfahren(Instance, true);
        Elements(Instance);
        DoAbfahren(Instance, true);
        return;
    }
    const TNcContourDepthPasses passes = NcContourDepthPasses(Instance->DeltaCount(), Instance->DeltaTiefe(),
        Instance->StartTiefe(), target, Instance->Tool(), FMP->Config());
    if (!passes.Refusal.isEmpty()) {
        FMP->ReportSkipped(Instance->ElementId, Instance->SubItemId, passes.Refusal);
        return;
    }
    const Extended step = passes.Step;
    Extended current = Instance->StartTiefe();
    FMP->Caps().CheckMaxTiefe = true;
    bool first = true;
    while (first || std::fabs(current) < std::fabs(target) - 0.001L) {
        Extended remaining = target - current;
        Extended z = FMP->AktToolRec().Zustellung;
        if (z == 0)
            z = step;
        if (step != 0 && z > step)
            z = step;
        if (z != 0 && std::fabs(remaining) > z + 0.001L)
            remaining = std::copysign(std::fabs(z), target);
        current += remaining;
        FMP->SetAktMaxTiefe(current);
        FMP->Caps().UseCAxis = plane.CAxisUsable();
        DoAnfahren(Instance, first);
        FMP->Caps().UseCAxis
            = plane.CAxisUsable() && Instance->DynRotation && Instance->Side() == 0;
        Elements(Instance);
        FMP->Caps().UseCAxis = plane.CAxisUsable();
        DoAbfahren(Instance, std::fabs(target) <= std::fabs(current));
        first = false;
    }
}

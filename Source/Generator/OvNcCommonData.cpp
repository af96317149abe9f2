/*
 * Decides for drillings, grooves, code blocks and suction cups which tools may machine them, and
 * sets tool orientation and depth to suit the tool. SetData stores the geometry; the CheckTool
 * tests then judge the machine's current tool, either rejecting it or adding to the value Q.
 * AdjustToolOrientation and ToolCorrection work with the current tool as well, so it has to be
 * selected before they run. Accept hands an object to the visitor interface of its own class and
 * otherwise falls back to the base class. Phi is kept in radians and Neigung in degrees, hence the
 * conversions throughout.
 */
#include "Generator/OvNcCommonData.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcErrors.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "Generator/OvNcCompare.h"
#include "ItemTypes/OvItemVisitorTypes.h"

#include <cmath>

namespace
{
constexpr Extended cCommonDegToRad = Pi / 180;

void CommonDataBox(TNC_Obj &Obj, const TVektor &A, const TVektor &B)
{
    TVektor lo = A;
    TVektor hi = B;
    OrdneVektoren(lo, hi);
    Obj.Min = lo;
    Obj.Max = hi;
}

// An angle in degrees for the saw test: values within 0.001 of zero are zero, and 360
// is added while negative.
Extended CommonDataSawAngle(Extended W)
{
    // Must come before the loop: -0.0005 would otherwise become 359.9995 and no longer match 0
    // within the tolerance of the saw test.
    if (std::fabs(W) < 0.001L)
        W = 0;
    while (W < 0)
        W += 360;
    return W;
}
} // namespace

// ----- vertical drilling -------------------------------------------------------------------

TNC_VB::TNC_VB()
{
    Redundant = false;
    TypPrior = tpVertical;
}

std::unique_ptr<TRefNode> TNC_VB::NewInstance() const
{
    return std::make_unique<TNC_VB>();
}

void TNC_VB::Assign(const TRefNode &Source)
{
    TNC_Obj::Assign(Source);
    // A source of another class hands over only what the base class copies; the fields below then
    // keep their values.
    if (const auto *s = dynamic_cast<const TNC_VB *>(&Source)) {
        Cycle = s->Cycle;
        LR_Dir = s->LR_Dir;
        Vorschub2 = s->Vorschub2;
        Vorschub3 = s->Vorschub3;
    }
}

void TNC_VB::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitNC_VB>(Visitor))
        v->VisitNC_VB(this);
    else
        TNC_Obj::Accept(Visitor);
}

void TNC_VB::SetData(const TVektor &PR, Extended Z, Extended D, int V, int T)
{
    SetPoint(PR, V, T, Z);
    FStartTiefe = PR.z;
    Diameter = D;
}

bool TNC_VB::CheckToolExtra(TMachine &MP, int &) const
{
    return IsSameValue(MP.AktToolRec().Durchmesser, Diameter, MP.Context().NcEps());
}

// Class 0 fits as it is. Class 1 is accepted too but adds 1 to Q, which keeps the two apart when
// candidates are weighed.
bool TNC_VB::CheckToolClass(int ToolClass, int &Q) const
{
    if (ToolClass == 0)
        return true;
    if (ToolClass == 1) {
        Q += 1;
        return true;
    }
    return false;
}

void TNC_VB::AdjustToolOrientation(TMachine &MP) const
{
    TNC_Obj::AdjustToolOrientation(MP);
    // Reads the tilt that the base call has just set, so the order matters. The row's rotation is
    // applied only with the tool tilted to 90 degrees, within 0.1.
    if (!std::isnan(LR_Dir) && GleicherWinkel(MP.ToolOriNeigung(), 90, 0.1L))
        MP.SetToolOriDrehung(LR_Dir);
}

// Subtracting the transformed null vector cancels any shift in the placement and leaves the turned
// depth vector alone.
void TNC_VB::GetTopology(TRefList *)
{
    // The reference point is already where the item's groups and planes put it; the
    // placement only turns the drilling's axis.
    const TVektor axis = Transform(TVektor { 0, 0, FTiefe1 }) - Transform(NullVektor);
    CommonDataBox(*this, Ref, Ref + axis);
}

// Only drillings are compared, by cycle: cycle 1 against cycle 2 gives -1. An object of another
// class counts as equal.
int TNC_VB::MinimizeCheckWith(const TNC_Obj *Obj) const
{
    const auto *other = dynamic_cast<const TNC_VB *>(Obj);
    if (!other)
        return 0;
    return Cycle < other->Cycle ? -1 : Cycle > other->Cycle ? 1 : 0;
}

// Negative values for tool type, diameter and feed mean that the drilling keeps its own, whereas
// priority and depth offset are added to what is there.
void TNC_VB::UseMultiTool(const TMultiTool &Mul)
{
    if (Mul.FTooltype >= 0)
        Tooltype = Mul.FTooltype;
    Prior += Mul.FPriority;
    if (Mul.FDiameter >= 0)
        Diameter = Mul.FDiameter;
    AddDepth(Mul.FOffsetZ);
    if (Mul.FZOverride == 0 || Mul.FZOverride == 1) {
        Durch = false;
    } else if (Mul.FZOverride == 2) {
        Durch = false;
        // The fixed depth replaces both depths, including the offset added above, and the depth
        // points have to be recalculated from it.
        FTiefe0 = Mul.FFixedZ;
        FTiefe1 = Mul.FFixedZ;
        CalcDepthPoints();
    }
    if (Mul.FFeed >= 0)
        Vorschub = Mul.FFeed;
}

// ----- through drilling --------------------------------------------------------------------

TNC_DB::TNC_DB()
{
    Durch = true;
}

std::unique_ptr<TRefNode> TNC_DB::NewInstance() const
{
    return std::make_unique<TNC_DB>();
}

void TNC_DB::Assign(const TRefNode &Source)
{
    TNC_VB::Assign(Source);
    if (const auto *s = dynamic_cast<const TNC_DB *>(&Source))
        Vorschub1 = s->Vorschub1;
}

// A visitor that knows only vertical drillings still receives a through drilling, by way of the
// base class.
void TNC_DB::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitNC_DB>(Visitor))
        v->VisitNC_DB(this);
    else
        TNC_VB::Accept(Visitor);
}

void TNC_DB::SetData(const TVektor &PR, Extended Z, Extended D, int V, int V1, int T)
{
    TNC_VB::SetData(PR, Z, D, V, T);
    Vorschub1 = V1;
}

void TNC_DB::ToolCorrection(TMachine &MP)
{
    if (Tool() <= 0)
        return;
    TNC_VB::ToolCorrection(MP);
    // The depth is handed over relative to FP0, read after the base correction. With a
    // through-drilling depth of -2 and FP0.z at 19, SetTiefe1 gets -21.
    if (FSide == 0)
        SetTiefe1(MP.GetDurchbohrtiefe(0) - FP0.z);
}

// ----- horizontal drilling -----------------------------------------------------------------

TNC_HB::TNC_HB()
{
    TypPrior = tpHorizontal;
}

std::unique_ptr<TRefNode> TNC_HB::NewInstance() const
{
    return std::make_unique<TNC_HB>();
}

void TNC_HB::Assign(const TRefNode &Source)
{
    TNC_VB::Assign(Source);
    if (const auto *s = dynamic_cast<const TNC_HB *>(&Source)) {
        BTiefe = s->BTiefe;
        Eintauch = s->Eintauch;
        Neigung = s->Neigung;
        Phi = s->Phi;
    }
}

void TNC_HB::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitNC_HB>(Visitor))
        v->VisitNC_HB(this);
    else
        TNC_VB::Accept(Visitor);
}

void TNC_HB::SetData(const TVektor &P, Extended Z, Extended D, Extended W, Extended N, Extended B,
    int V, int V1, int T)
{
    TNC_VB::SetData(P, Z, D, V, T);
    Phi = W * cCommonDegToRad;
    Neigung = N;
    BTiefe = B;
    Eintauch = V1;
}

// A five-axis tool passes at once. Otherwise the tilt must fit first: inside the limits, without
// tolerance, for a sloping tool, or equal within 0.001 for a fixed one. The direction counts only
// for a tool that cannot rotate, whose side must then match Phi in degrees.
bool TNC_HB::CheckToolOrientation(TMachine &MP, int &) const
{
    const TToolRec &t = MP.AktToolRec();
    if (t.Is5Axis)
        return true;
    const bool tilt = t.Sloping ? (Neigung >= t.NeigungMin && Neigung <= t.NeigungMax)
                                : GleicherWinkel(t.Neigung, Neigung, 0.001L);
    if (!tilt)
        return false;
    if (t.Rotating)
        return true;
    return GleicherWinkel(SeitenWinkelAbs(t.Direc), Phi / cCommonDegToRad, 0.001L);
}

// The drilling depth BTiefe alone is compared; a depth equal to the usable length still fits.
bool TNC_HB::CheckToolLength(TMachine &MP) const
{
    return BTiefe <= MP.AktToolRec().Nutzlaenge;
}

std::unique_ptr<TToolPos> TNC_HB::CreateToolPos(int Head, int ToolIndex, const TVektor &Pos0,
    const TVektor &Pos1, int Carr0, int Carr)
{
    std::unique_ptr<TToolPos> pos = TNC_VB::CreateToolPos(Head, ToolIndex, Pos0, Pos1, Carr0, Carr);
    pos->RefZ = BTiefe;
    return pos;
}

// Replaces the vertical version without calling it, so LR_Dir has no effect here. Placement angles
// are in radians: a placement turned by 90 degrees and a Phi of 90 degrees give a tool rotation of
// 180.
void TNC_HB::AdjustToolOrientation(TMachine &MP) const
{
    MP.SetToolOriDrehung(FTransRotation / cCommonDegToRad + Phi / cCommonDegToRad);
    MP.SetToolOriNeigung(Neigung - FTransSlope / cCommonDegToRad);
}

void TNC_HB::GetTopology(TRefList *)
{
    // Reference point and direction are already where the item's groups put them.
    CommonDataBox(*this, Ref, AddPolar(Ref, BTiefe, Phi));
}

// ----- groove or saw cut -------------------------------------------------------------------

TNC_NT::TNC_NT()
{
    Redundant = false;
    TypPrior = tpGroove;
}

std::unique_ptr<TRefNode> TNC_NT::NewInstance() const
{
    return std::make_unique<TNC_NT>();
}

void TNC_NT::Assign(const TRefNode &Source)
{
    TNC_Obj::Assign(Source);
    if (const auto *s = dynamic_cast<const TNC_NT *>(&Source)) {
        Breite = s->Breite;
        HVorschub = s->HVorschub;
        Korrektur = s->Korrektur;
        Laenge = s->Laenge;
        Neigung = s->Neigung;
        Phi = s->Phi;
        SmoothToolClass = s->SmoothToolClass;
    }
}

void TNC_NT::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitNC_NT>(Visitor))
        v->VisitNC_NT(this);
    else
        TNC_Obj::Accept(Visitor);
}

// FP1 has to be in place before the depth points are calculated. The length is measured in the
// plane, so a cut from (0, 0) to (30, 40) has a Laenge of 50 whatever its depths.
void TNC_NT::SetData(const TVektor &PA, const TVektor &PB, Extended B, int V, int V1, int T)
{
    SetPoint(PA, V, T, PA.z);
    FP1 = PB;
    CalcDepthPoints();
    Phi = Winkel(PA, PB);
    Laenge = Abstand2D(PA, PB);
    Breite = B;
    HVorschub = V1;
}

// CheckToolClass reads SmoothToolClass, so setting it before each pass selects the class: 0 admits
// saws, 1 admits routers. The value stays as the last pass left it.
void TNC_NT::LoadTools(TMachine &MP)
{
    SmoothToolClass = 0;
    TNC_Obj::LoadTools(MP);
    if (ToolListCount() > 0)
        return;
    // Kept because the router pass works on MaxToolError again. If the saws failed on the diameter
    // (4) and the routers on the direction (2), 4 is reported.
    const int sawError = MaxToolError;
    SmoothToolClass = 1;
    TNC_Obj::LoadTools(MP);
    MaxToolError = MoreTellingToolError(MaxToolError, sawError);
}

bool TNC_NT::CheckToolClass(int ToolClass, int &) const
{
    return SmoothToolClass == 0 ? ToolClass == 2 : ToolClass == 1;
}

// A given tool type has to match exactly. Without one every type passes, and Q rises by 3 if no
// diameter is given either.
bool TNC_NT::CheckToolType(TMachine &MP, int &Q) const
{
    if (Tooltype != 0)
        return MP.AktToolRec().ToolType == Tooltype;
    if (IstNull(Diameter))
        Q += 3;
    return true;
}

// The turning sense rejects no tool here, because CalcToolOrientation answers it by turning the
// head or swapping the cutting direction.
bool TNC_NT::CheckToolTurn(TMachine &) const
{
    return true;
}

// A groove without width takes any tool. For a width of 4, a diameter of 4 fits exactly, 3.2 fits
// but adds 1 to Q, and 5 is rejected because it would cut too wide.
bool TNC_NT::CheckToolExtra(TMachine &MP, int &Q) const
{
    if (IstNull(Breite))
        return true;
    const Extended d = std::fabs(MP.AktToolRec().Durchmesser);
    const Extended b = std::fabs(Breite);
    if (IsSameValue(d, b, 0.001L))
        return true;
    if (d <= b + 0.001L) {
        Q += 1;
        return true;
    }
    return false;
}

bool TNC_NT::CheckToolOrientation(TMachine &MP, int &Q) const
{
    const TToolRec &t = MP.AktToolRec();
    if (t.Is5Axis)
        return true;
    if (t.ToolClass == 1) {
        if (FSide != 0)
            return false;
        if (std::fabs(Neigung) < 1e-12L)
            return t.Direc == 0;
        // The tool's tilt is measured from the other axis than the groove's: a groove tilted by 30
        // degrees needs a tool at 60 or 120.
        return t.Direc < 0 && IsSameValue(std::fabs(90 - t.Neigung), std::fabs(Neigung), 0.001L);
    }
    if (t.ToolClass == 2) {
        if (FSide != 0)
            return false;
        if (!t.Rotating) {
            // A saw that cannot rotate cuts only at right angles to its own rotation: with Drehung
            // 0 it serves cuts at 90 and 270 degrees.
            const Extended phi = CommonDataSawAngle(Phi / cCommonDegToRad);
            const bool across = IsSameValue(CommonDataSawAngle(t.Drehung + 90), phi, 0.001L)
                || IsSameValue(CommonDataSawAngle(t.Drehung - 90), phi, 0.001L);
            if (!across)
                return false;
        }
        // Only the amount of the tilt is tested; its sign is dealt with in CalcToolOrientation.
        return InBereich(std::fabs(Neigung), t.NeigungMin, t.NeigungMax, 0.001L);
    }
    return TNC_Obj::CheckToolOrientation(MP, Q);
}

bool TNC_NT::CheckToolLength(TMachine &MP) const
{
    if (!TNC_Obj::CheckToolLength(MP))
        return false;
    Extended e0 = 0;
    Extended e1 = 0;
    // The extensions themselves are not needed here, only whether any groove length remains with
    // this tool.
    return EdgeExtension(MP, e0, e1);
}

// The overlap is measured vertically, so the way along the tilt is longer: an overlap of 2 at 60
// degrees gives 4. The tilt has to stay below 90 degrees, where the cosine reaches 0.
Extended TNC_NT::ThroughOverlap(const TToolRec &T) const
{
    return Durch ? T.Overlap / std::cos(std::fabs(Neigung) * cCommonDegToRad) : 0;
}

bool TNC_NT::EdgeExtension(TMachine &MP, Extended &E0, Extended &E1) const
{
    E0 = 0;
    E1 = 0;
    // Such a machine gets both extensions as 0 and no length test.
    if (MP.Caps().HasGrooveCorrect)
        return true;
    const TVektor a = Transform(FP0);
    const TVektor b = Transform(FP1);
    // Selects the groove's work piece before its panel size is read below.
    MP.SetAktWorkPieceIndex(FWPDataId);
    const Extended eps = MP.Context().NcEps();
    const TVektor panel = MP.AktPanel();
    const bool sameX = IsSameValue(a.x, b.x, eps);
    const bool sameY = IsSameValue(a.y, b.y, eps);
    auto onEdgeY = [&](const TVektor &P) { return IsSameValue(P.y, 0, eps) || IsSameValue(P.y, panel.y, eps); };
    auto onEdgeX = [&](const TVektor &P) { return IsSameValue(P.x, 0, eps) || IsSameValue(P.x, panel.x, eps); };
    // A groove parallel to an axis is tested only against the two edges it runs towards. Otherwise
    // one lying along x = 0 would seem to leave the panel at both ends, wherever they are.
    auto pointOnEdge = [&](const TVektor &P) {
        if (sameX)
            return onEdgeY(P);
        if (sameY)
            return onEdgeX(P);
        return onEdgeX(P) || onEdgeY(P);
    };
    // The end of the other flank, one width to the left of the path, counts as well.
    auto onEdge = [&](const TVektor &P) {
        return pointOnEdge(P) || pointOnEdge(AddPolar(P, Breite, Phi + Pi / 2));
    };
    const TToolRec &t = MP.AktToolRec();
    // How far the tool cuts ahead of its centre: the radius for a router, half the chord for a
    // saw, where t.Laenge serves as blade radius. At depth 20 with radius 100 and no overlap this
    // is 60.
    auto reach = [&](Extended Z) -> Extended {
        if (t.ToolClass != 2)
            return t.Durchmesser / 2;
        return SawChordHalf(Z + ThroughOverlap(t), t.Laenge);
    };
    auto extension = [&](const TVektor &P) -> Extended {
        if (onEdge(P))
            return reach(P.z) + t.AnfahrDistX;
        if (!PunktInRechteck(P, NullVektor, panel, eps))
            return -reach(P.z);
        return 0;
    };
    E0 = extension(a);
    E1 = extension(b);
    // A length of 0 is still accepted. A groove of 100 with -60 at both ends would be left with
    // -20, so the answer is false.
    return Laenge + E0 + E1 >= 0;
}

void TNC_NT::ToolCorrection(TMachine &MP)
{
    TNC_Obj::ToolCorrection(MP);
    Extended e0 = 0;
    Extended e1 = 0;
    if (Tool() <= 0 || !EdgeExtension(MP, e0, e1))
        return;
    // The start moves against the cutting direction and the end along it, so positive values
    // lengthen the cut and negative ones shorten it. Laenge keeps the programmed length.
    FP0 = AddPolar(FP0, e0, Phi + Pi);
    FP1 = AddPolar(FP1, e1, Phi);
    if (Durch) {
        const Extended more = ThroughOverlap(MP.AktToolRec());
        FTiefe0 += more;
        FTiefe1 += more;
    }
    CalcDepthPoints();
}

void TNC_NT::AdjustToolOrientation(TMachine &MP) const
{
    TNC_Obj::AdjustToolOrientation(MP);
    bool doSwap = false;
    // Runs after the base class so that the groove's own orientation is the one that remains; the
    // swap answer is not used here.
    CalcToolOrientation(MP, doSwap);
}

// Finds the C offset, rotation and tilt for the current tool, and tells in DoSwap whether the
// groove has to be cut from the other end. A wrong turning sense and an unsuitable tilt can each
// call for this.
void TNC_NT::CalcToolOrientation(TMachine &MP, bool &DoSwap) const
{
    const TToolRec &t = MP.AktToolRec();
    DoSwap = false;
    Extended n = Neigung;
    Extended d = Phi / cCommonDegToRad;
    bool flip = false;
    if (TurnNeeded() > 0) {
        bool left = !t.TurnLeft;
        if (t.ToolClass == 2 && !t.Rotating
            && std::fabs(NormWinkel2Pi((t.Drehung + 90) * cCommonDegToRad) - NormWinkel2Pi(Phi)) <= 1e-12L)
            left = t.TurnLeft;
        // For a TurnNeeded of 2 and a tool that does not turn left, left is normally true and the
        // flip is set; for 1 it is not. A TurnNeeded of 0 leaves the flip off.
        flip = (TurnNeeded() == 2) == left;
    }
    Extended a = 0;
    if (!t.Rotating || Signum(n) != 0) {
        const bool fits = t.Sloping ? InBereich(n, t.NeigungMin, t.NeigungMax, 0.001L)
                                    : Signum(n) == Signum(t.Neigung);
        Extended c = 90;
        if (!fits) {
            DoSwap = !DoSwap;
            c = -90;
        }
        // Toggles instead of setting: if the tilt already asked for a swap, the two cancel out and
        // the direction stays.
        if (flip)
            DoSwap = !DoSwap;
        a = c;
        if (t.ToolClass == 1) {
            // Converts to the router's way of measuring tilt, as in CheckToolOrientation: 30
            // becomes 60 and -30 becomes -60.
            n = Signum(n) * (90 - std::fabs(n));
            a = -c;
        }
    } else {
        // An upright tool that rotates can simply stand on the opposite side, so the cutting
        // direction need not change.
        a = flip ? -90 : 90;
    }
    // Seen from the other end, the tilt changes sign. A saw with limits 0 to 45 and a cut at Phi 0
    // tilted by -30 arrives with a = -90; the swap gives d = 180, n = 30 and a = 90, hence
    // rotation 270 and tilt 30.
    if (DoSwap) {
        d = NormWinkel360(d + 180);
        n = -n;
        a = -a;
    }
    MP.SetCOffsetDeg(a);
    MP.SetToolOriDrehung(a + d);
    MP.SetToolOriNeigung(std::fabs(n));
}

void TNC_NT::GetTopology(TRefList *)
{
    CommonDataBox(*this, Transform(FP0), Transform(FP1));
}

// ----- code block --------------------------------------------------------------------------

TNC_Txt::TNC_Txt()
{
    Redundant = false;
    TypPrior = tpText;
}

TNC_Txt::TNC_Txt(const TVektor &APosition, const QStringList &AStrings)
    : TNC_Txt()
{
    Ref = APosition;
    FTxt = AStrings;
}

std::unique_ptr<TRefNode> TNC_Txt::NewInstance() const
{
    return std::make_unique<TNC_Txt>();
}

void TNC_Txt::Assign(const TRefNode &Source)
{
    TNC_Obj::Assign(Source);
    if (const auto *s = dynamic_cast<const TNC_Txt *>(&Source))
        FTxt = s->FTxt;
}

void TNC_Txt::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitNC_Txt>(Visitor))
        v->VisitNC_Txt(this);
    else
        TNC_Obj::Accept(Visitor);
}

// Enters the candidate directly, without running the tool tests. The work piece is selected before
// the priority is calculated.
void TNC_Txt::LoadTools(TMachine &MP)
{
    MaxToolError = 0;
    MP.SetAktWorkPieceIndex(FWPDataId);
    TmpPriority = CalcPriority(MP);
    InsertToolPos(CreateToolPos(1, 1, Ref, Ref, 0, 0));
}

// A code block needs no tool of its own, so the question passes to its successor; at the end of
// the chain tool 0 with an empty set is reported.
void TNC_Txt::CheckYourNextTool(TMachine &MP) const
{
    if (const TNC_Obj *next = NextObj())
        next->CheckYourNextTool(MP);
    else
        MP.CheckNextTool(0, 0, TToolSet());
}

void TNC_Txt::CheckYourNextDiffTool(TMachine &MP, int Tl, const TToolSet &Tls) const
{
    if (const TNC_Obj *next = NextObj())
        next->CheckYourNextDiffTool(MP, Tl, Tls);
}

// ----- suction cup -------------------------------------------------------------------------

TNC_Sauger::TNC_Sauger()
{
    Redundant = false;
    TypPrior = tpSauger;
}

std::unique_ptr<TRefNode> TNC_Sauger::NewInstance() const
{
    return std::make_unique<TNC_Sauger>();
}

void TNC_Sauger::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitNC_Sauger>(Visitor))
        v->VisitNC_Sauger(this);
    else
        TNC_Obj::Accept(Visitor);
}

void TNC_Sauger::SetData(const TVektor &PR)
{
    SetPoint(PR, 0, 0, 0);
}

// Several cups in a row pass the question along; the last object of the chain answers with its own
// work piece.
int TNC_Sauger::NextWorkPieceIndex() const
{
    if (const TNC_Obj *next = NextObj())
        return next->NextWorkPieceIndex();
    return FWPDataId;
}

void TNC_Sauger::CheckYourNextTool(TMachine &MP) const
{
    if (const TNC_Obj *next = NextObj())
        next->CheckYourNextTool(MP);
    else
        MP.CheckNextTool(0, 0, TToolSet());
}

void TNC_Sauger::CheckYourNextDiffTool(TMachine &MP, int Tl, const TToolSet &Tls) const
{
    if (const TNC_Obj *next = NextObj())
        next->CheckYourNextDiffTool(MP, Tl, Tls);
}

// No tool is ever offered for a cup; IsValid answers true regardless.
std::unique_ptr<TToolPos> TNC_Sauger::TryTool(int, TMachine &)
{
    return nullptr;
}

/*
 * Models a milling arc as an item that owns one definition object, which describes the curve by
 * start, end and radius, by centre, start and angle, by centre, radius and two directions, or by
 * three points. Each definition works out its geometry in the frame of side 0, and the base class
 * turns the resulting points back to the item's side. Start and end of the item are derived from
 * the definition, so edits, mirroring and reversing are passed on to it. Changing the kind builds
 * a new definition that adapts itself from the old one before replacing it. When loading, the kind
 * has to be settled first, because the data that follow fit only that definition.
 */
#include "ItemTypes/OvItemContourArc.h"

#include "Common/EkExceptions.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkStreamBinary.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemRecords.h"

#include <cmath>

namespace
{

constexpr int cArcDefVersion = 63;
// Definitions always write the item base's minimum store version.
constexpr int cArcDefStoreVersion = 47;
// From this version on the start depth, the turns, Large as a versioned parameter and
// the direction vectors of definition 2 are stored.
constexpr int cVersionTiefe0 = 46;
// Slightly under 360 so that an angle that lost a little to rounding still counts as a whole turn:
// 359.9996 passes, 359.99 does not.
constexpr Extended cVollKreisGrad = 359.9995L;
constexpr Extended ZweiPi = 2 * Pi;

Extended InGrad(Extended W)
{
    return W * 180 / Pi;
}

Extended InRad(Extended G)
{
    return G * Pi / 180;
}

void CheckDefType(int Type)
{
    if (Type < 0 || Type > 3)
        throw EBaseObjectsException(
            QStringLiteral("Fräsbogen: ungültiger Definitionstyp %1 (erlaubt 0 bis 3)").arg(Type));
}

} // namespace

// ----- TArcBase -----------------------------------------------------------------------------

TArcBase::TArcBase(TBaseObject *AParent)
    : TChangingObject(AParent)
    , FTiefe0(std::make_unique<TPosRef>(this))
    , FTiefe1(std::make_unique<TPosRef>(this))
    , FTurns(std::make_unique<TExpInteger>(this))
{
    // Both depths are created on axis 3 whatever the side is; TItemArc::GetDepth chooses the axis
    // that fits the side when the depth is evaluated.
    SetVersion(cArcDefVersion);
    FTiefe0->SetAxis(3);
    FTiefe1->SetAxis(3);
}

TArcBase::~TArcBase() = default;

// The type is checked before the switch, so the default branch can only mean type 3.
std::unique_ptr<TArcBase> TArcBase::Create(int Type, TBaseObject *Parent)
{
    CheckDefType(Type);
    switch (Type) {
    case 0:
        return std::make_unique<TArcDef0>(Parent);
    case 1:
        return std::make_unique<TArcDef1>(Parent);
    case 2:
        return std::make_unique<TArcDef2>(Parent);
    default:
        return std::make_unique<TArcDef3>(Parent);
    }
}

void TArcBase::SetClock(bool Value)
{
    // Setting the same sense again must not report a change, since the adapting and loading code
    // sets it repeatedly.
    if (Value == FClock)
        return;
    FClock = Value;
    Changed();
}

// Throws when the definition has no arc as its parent. The methods that must also work while a
// definition stands alone cast Parent() themselves and fall back to side 0 or to the untransformed
// value.
TItemArc *TArcBase::ParentArc() const
{
    auto *arc = dynamic_cast<TItemArc *>(Parent());
    if (!arc)
        throw EInvalidCast();
    return arc;
}

int TArcBase::Side() const
{
    return ParentArc()->Side();
}

int TArcBase::SideCode() const
{
    // A definition outside an arc (only while it is being built) counts as on the top.
    const auto *arc = dynamic_cast<const TItemArc *>(Parent());
    return arc ? SeiteZuTransformCode(arc->Side()) : 0;
}

TVektor TArcBase::ToSide0(const TVektor &P) const
{
    return TransformVektor(SideCode(), P);
}

// The negated side code undoes ToSide0, so whatever is computed in the frame of side 0 has to pass
// through here before it is stored in a point or vector of the definition.
TVektor TArcBase::FromSide0(const TVektor &P) const
{
    return TransformVektor(-SideCode(), P);
}

TVektor TArcBase::DoTransformation(const TVektor &P) const
{
    auto *arc = dynamic_cast<TItemArc *>(Parent());
    return arc ? arc->DoTransformation(P) : P;
}

TVektor TArcBase::GetRefPoint(TPointRef &PR) const
{
    auto *arc = dynamic_cast<TItemArc *>(Parent());
    return arc ? arc->GetRefPoint(PR) : PR.Ref();
}

TVektor TArcBase::Side0Point(TPointRef &PR) const
{
    return ToSide0(GetRefPoint(PR));
}

// Centre, start and end come back on the item's side, while R and Phi stay as CalcSide0 gave them,
// so the sign of Phi is the sense as seen in the frame of side 0. Without a parent arc the depths
// are the bare offsets, because no reference position can be resolved.
void TArcBase::GetTransferData(
    TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi, Extended &T0, Extended &T1)
{
    PM = P0 = P1 = NullVektor;
    R = Phi = 0;
    if (auto *arc = dynamic_cast<TItemArc *>(Parent())) {
        T0 = arc->GetDepth(*FTiefe0);
        T1 = arc->GetDepth(*FTiefe1);
    } else {
        T0 = FTiefe0->Offset();
        T1 = FTiefe1->Offset();
    }
    CalcSide0(PM, P0, P1, R, Phi);
    PM = FromSide0(PM);
    P0 = FromSide0(P0);
    P1 = FromSide0(P1);
}

void TArcBase::Side0Data(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi)
{
    CalcSide0(PM, P0, P1, R, Phi);
}

// Gives the geometry of another definition for adapting from it. A full circle that falls just
// short, such as 359.9996 degrees, is widened to exactly one turn with its sign kept, so that the
// new definition does not inherit the gap.
void TArcBase::Side0DataOf(
    TArcBase &Old, TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi) const
{
    Old.Side0Data(PM, P0, P1, R, Phi);
    if (Old.IsVollKreis() && std::fabs(Phi) < ZweiPi)
        Phi = MitVorzeichen(ZweiPi, Phi);
}

// Copies only what every kind of definition shares. The derived versions call this first and then
// set their own points and, from the sign of the computed angle, the sense. ReplaceDef calls it
// alone to leave the geometry out.
void TArcBase::AdaptFrom(TArcBase &Old)
{
    InUpdate(*this, [&] {
        FTurns->Assign(*Old.FTurns);
        FTiefe0->Assign(*Old.FTiefe0);
        FTiefe1->Assign(*Old.FTiefe1);
        SetClock(Old.FClock);
        FBase1 = Old.FBase1;
        FBase2 = Old.FBase2;
    });
}

TPosRef &TArcBase::DepthPos(TPointRef &P) const
{
    // The end depth is a position on the side's depth axis (see TItemArc::GetDepth).
    const auto *arc = dynamic_cast<const TItemArc *>(Parent());
    switch (arc ? arc->Side() : 0) {
    case 1:
    case 3:
        return P.PosX();
    case 2:
    case 4:
        return P.PosY();
    default:
        return P.PosZ();
    }
}

void TArcBase::CopyDepthTo(TPointRef &P)
{
    DepthPos(P).Assign(*FTiefe1);
}

// Only the end depth is carried into the definition's points; a new start depth is just reported.
// The points are updated before the base class passes the change on, so listeners find them
// already matching.
void TArcBase::ChildChanged(TBaseObject *Child)
{
    if (Child == FTiefe1.get())
        DepthChanged();
    TChangingObject::ChildChanged(Child);
}

// For definitions that do not hold the start as a point of their own. The computed position is set
// first, then GetBestStart chooses the reference types for X and Y. Definitions with their own
// start point override this and hand that point over unchanged.
void TArcBase::SetPStart(TPointRef &P)
{
    TVektor pm, p0, p1;
    Extended r, phi, t0, t1;
    GetTransferData(pm, p0, p1, r, phi, t0, t1);
    P.SetRef(p0);
    GetBestStart(P);
}

void TArcBase::SetPEnd(TPointRef &P)
{
    TVektor pm, p0, p1;
    Extended r, phi, t0, t1;
    GetTransferData(pm, p0, p1, r, phi, t0, t1);
    P.SetRef(p1);
    GetBestEnd(P);
}

// Z is left out on purpose of the reference types, and both axes change within one update of the
// point.
void TArcBase::AdjustReftypeTo(TPointRef &P, int RefX, int RefY)
{
    InUpdate(P, [&] {
        P.PosX().ChangeRefType(RefX);
        P.PosY().ChangeRefType(RefY);
    });
}

void TArcBase::AdjustReftypeToPoint(TPointRef &P, const TPointRef &Source)
{
    AdjustReftypeTo(P, Source.PosX().RefType(), Source.PosY().RefType());
}

void TArcBase::Swap()
{
    SetClock(!FClock);
}

void TArcBase::TurnAround(int Axis)
{
    InUpdate(*this, [&] {
        const int code = std::abs(Axis);
        if (code >= 11 && code <= 13) {
            // A mirror reverses the turning sense; the plane's axes exchange when the
            // mirror axis lies in the side's plane.
            SetClock(!FClock);
            // Side() throws without a parent arc, so the cast is tested first and a free
            // definition is treated as lying on side 0. For example, code 12 exchanges the two
            // base vectors on side 1 but leaves them alone on side 2.
            const int side = dynamic_cast<TItemArc *>(Parent()) ? Side() : 0;
            const bool inPlane = (code == 11 && (side == 2 || side == 4))
                || (code == 12 && (side == 1 || side == 3))
                || (code == 13 && (side == 0 || side == 5));
            if (inPlane)
                std::swap(FBase1, FBase2);
        } else {
            // Every code outside 11 to 13 is applied to the vectors as it is, and the sense stays.
            FBase1 = TransformVektor(Axis, FBase1);
            FBase2 = TransformVektor(Axis, FBase2);
        }
        // The base vectors are plain members that report nothing themselves, so the change has to
        // be announced here.
        Changed();
    });
}

void TArcBase::GetStoreVersion(int &V) const
{
    V = cArcDefStoreVersion;
}

void TArcBase::LoadData(QIODevice &Stream, int V)
{
    TChangingObject::LoadData(Stream, V);
    // Data of version 0 contain no base vectors; reading them anyway would shift everything that
    // follows.
    if (V > 0) {
        FBase1 = ReadVektor(Stream);
        FBase2 = ReadVektor(Stream);
    }
    FTiefe1->Load(Stream);
    if (V >= cVersionTiefe0) {
        FTiefe0->Load(Stream);
        FTurns->Load(Stream);
    } else {
        // Older data know a single depth, so the arc starts at the same depth it ends at.
        FTiefe0->Assign(*FTiefe1);
    }
    FClock = ReadStreamBoolean(Stream);
    Changed();
}

void TArcBase::StoreData(QIODevice &Stream, int V) const
{
    TChangingObject::StoreData(Stream, V);
    WriteVektor(Stream, FBase1);
    WriteVektor(Stream, FBase2);
    FTiefe1->Store(Stream);
    if (V >= cVersionTiefe0) {
        FTiefe0->Store(Stream);
        FTurns->Store(Stream);
    }
    WriteStreamBoolean(Stream, FClock);
}

void TArcBase::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    InUpdate(*this, [&] {
        SetClock(Ini.ReadBool(Section, QStringLiteral("Clockwise"), false));
        FTiefe1->ReadIni(Ini, Section, QStringLiteral("Depth"));
        // The INI form holds one depth only. It is read into the end depth and copied to the start
        // depth, so a start depth that differs does not survive a save and load through INI.
        FTiefe0->Assign(*FTiefe1);
        FTurns->ReadIni(Ini, Section, QStringLiteral("Turns"));
    });
}

void TArcBase::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    Ini.WriteBool(Section, QStringLiteral("Clockwise"), FClock);
    FTiefe1->WriteIni(Ini, Section, QStringLiteral("Depth"));
    FTurns->WriteIni(Ini, Section, QStringLiteral("Turns"));
}

// ----- TArcDef0 -----------------------------------------------------------------------------

TArcDef0::TArcDef0(TBaseObject *AParent)
    : TArcBase(AParent)
    , FLarge(std::make_unique<TExpBoolean>(this))
    , FPEnd(std::make_unique<TPointRef>(this))
    , FPStart(std::make_unique<TPointRef>(this))
    , FRadius(std::make_unique<TExpDouble>(this))
{
}

TArcDef0::~TArcDef0() = default;

// Finds the centre from two points and a radius. With start (0,0), end (10,0) and radius 10 there
// are two centres, giving arcs of 60 and 300 degrees in the same sense, and Large decides between
// them. With radius 3 the chord needs at least 5, so R becomes 5 and the arc a half circle around
// (5,0). FRadius itself keeps the entered 3.
void TArcDef0::CalcSide0(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi)
{
    P0 = Side0Point(*FPStart);
    P1 = Side0Point(*FPEnd);
    const Extended chord = Abstand2D(P0, P1);
    // A radius shorter than half the chord gives the half circle over the chord.
    R = MaxWert(chord / 2, FRadius->Value());
    TVektor m1, m2;
    int n = KreisMittelpunkte(P0, P1, R, m1, m2);
    if (n == 0 && chord >= 0.001L) {
        // The radius is the half chord up to rounding: the centre is the chord's middle.
        m1 = Mittelpunkt(P0, P1);
        // The centre takes the height of the start instead of a value between both points.
        m1.z = P0.z;
        n = 1;
    }
    // These values remain when no centre was found and the points are closer than 0.001: the
    // centre is the zero vector and the angle 0, so callers must be prepared for an arc without
    // extent.
    PM = NullVektor;
    Phi = 0;
    if (n >= 1) {
        PM = m1;
        Phi = BogenWinkel(P0, P1, PM, Clock());
        // The first centre is kept if its arc already has the wanted size. Otherwise the second
        // one is taken and the angle computed anew, as it belongs to the centre.
        if (n == 2 && (std::fabs(Phi) > Pi) != FLarge->Value()) {
            PM = m2;
            Phi = BogenWinkel(P0, P1, PM, Clock());
        }
    }
    // Keeps the rule that a negative angle means clockwise, whichever sign the angle computation
    // returned.
    if ((Phi < 0) != Clock())
        Phi = -Phi;
}

void TArcDef0::AdaptFrom(TArcBase &Old)
{
    // The start and end of a full circle coincide, and two equal points with a radius do not fix a
    // centre. The test comes before the update so that nothing has been altered when it throws.
    if (Old.IsVollKreis())
        throw Exception(QStringLiteral("Kreis nicht möglich"));
    InUpdate(*this, [&] {
        TArcBase::AdaptFrom(Old);
        TVektor pm, p0, p1;
        Extended r, phi, t0, t1;
        Old.GetTransferData(pm, p0, p1, r, phi, t0, t1);
        TVektor sm, s0, s1;
        // This second call replaces r and phi with values in which a full turn is exact. The
        // points to store still come from GetTransferData, because they are needed on the item's
        // side.
        Side0DataOf(Old, sm, s0, s1, r, phi);
        FPStart->SetRef(p0);
        Old.GetBestStart(*FPStart);
        FPEnd->SetRef(p1);
        Old.GetBestEnd(*FPEnd);
        // The depth is copied after SetRef, so that the points carry the end depth with its own
        // reference and not the computed coordinate.
        CopyDepthTo(*FPStart);
        CopyDepthTo(*FPEnd);
        FRadius->SetValue(double(r));
        FLarge->SetValue(std::fabs(phi) > Pi);
        SetClock(phi < 0);
    });
}

void TArcDef0::ChangeStart(const TVektor &P)
{
    TVektor pm, p0, p1;
    Extended r, before, after;
    Side0Data(pm, p0, p1, r, before);
    // Only the point moves; radius and Large are kept. If the new chord is longer than twice the
    // radius, CalcSide0 falls back to the half circle over it.
    FPStart->SetRelPos(P);
    Side0Data(pm, p0, p1, r, after);
    if (Signum(after) != Signum(before))
        SetClock(!Clock());
}

void TArcDef0::ChangeEnd(const TVektor &P)
{
    TVektor pm, p0, p1;
    Extended r, before, after;
    Side0Data(pm, p0, p1, r, before);
    FPEnd->SetRelPos(P);
    Side0Data(pm, p0, p1, r, after);
    if (Signum(after) != Signum(before))
        SetClock(!Clock());
}

void TArcDef0::GetBestStart(TPointRef &P)
{
    AdjustReftypeToPoint(P, *FPStart);
}

void TArcDef0::GetBestEnd(TPointRef &P)
{
    AdjustReftypeToPoint(P, *FPEnd);
}

// There is no centre point to take reference types from, so the integer mean of those of start and
// end is used: 0 and 2 give 1, 0 and 1 give 0.
void TArcDef0::GetBestCenter(TPointRef &P)
{
    AdjustReftypeTo(P, (FPStart->PosX().RefType() + FPEnd->PosX().RefType()) / 2,
        (FPStart->PosY().RefType() + FPEnd->PosY().RefType()) / 2);
}

void TArcDef0::SetPStart(TPointRef &P)
{
    P.Assign(*FPStart);
}

void TArcDef0::SetPEnd(TPointRef &P)
{
    P.Assign(*FPEnd);
}

// Exchanging the ends and reversing the sense together keep the same centre and curve, run
// backwards. Doing only one of them would select the other side of the chord. Radius and Large
// need no change.
void TArcDef0::Swap()
{
    InUpdate(*this, [&] {
        TArcBase::Swap();
        FPStart->SwapWith(*FPEnd);
    });
}

void TArcDef0::TurnAround(int Axis)
{
    InUpdate(*this, [&] {
        TArcBase::TurnAround(Axis);
        TransformPointRef(Axis, *FPStart);
        TransformPointRef(Axis, *FPEnd);
    });
}

void TArcDef0::DepthChanged()
{
    CopyDepthTo(*FPStart);
    CopyDepthTo(*FPEnd);
}

void TArcDef0::LoadData(QIODevice &Stream, int V)
{
    TArcBase::LoadData(Stream, V);
    FPStart->Load(Stream);
    FPEnd->Load(Stream);
    FRadius->Load(Stream);
    // Older data hold Large as a bare value, so it must be read with LoadValue; the two forms are
    // not interchangeable in the stream.
    if (V >= cVersionTiefe0)
        FLarge->Load(Stream);
    else
        FLarge->LoadValue(Stream);
}

void TArcDef0::StoreData(QIODevice &Stream, int V) const
{
    TArcBase::StoreData(Stream, V);
    FPStart->Store(Stream);
    FPEnd->Store(Stream);
    FRadius->Store(Stream);
    if (V >= cVersionTiefe0)
        FLarge->Store(Stream);
    else
        FLarge->StoreValue(Stream);
}

void TArcDef0::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    InUpdate(*this, [&] {
        TArcBase::LoadFromIniPrim(Ini, Section);
        FPStart->ReadIni(Ini, Section, QStringLiteral("P0"));
        FPEnd->ReadIni(Ini, Section, QStringLiteral("P1"));
        FRadius->ReadIni(Ini, Section, QStringLiteral("Radius"));
        // Large passes through the INI form as a plain boolean, whereas the radius uses the
        // parameter's own reading and writing.
        FLarge->SetValue(Ini.ReadBool(Section, QStringLiteral("Large"), false));
    });
}

void TArcDef0::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TArcBase::SaveToIniPrim(Ini, Section);
    FPStart->WriteIni(Ini, Section, QStringLiteral("P0"));
    FPEnd->WriteIni(Ini, Section, QStringLiteral("P1"));
    FRadius->WriteIni(Ini, Section, QStringLiteral("Radius"));
    Ini.WriteBool(Section, QStringLiteral("Large"), FLarge->Value());
}

// ----- TArcDef1 -----------------------------------------------------------------------------

TArcDef1::TArcDef1(TBaseObject *AParent)
    : TArcBase(AParent)
    , FGrad(std::make_unique<TExpDouble>(this))
    , FPCenter(std::make_unique<TPointRef>(this))
    , FPStart(std::make_unique<TPointRef>(this))
{
}

TArcDef1::~TArcDef1() = default;

// Counts the size of the angle only, so -360 is a full circle as well as 360.
bool TArcDef1::IsVollKreis() const
{
    return std::fabs(Extended(FGrad->Value())) >= cVollKreisGrad;
}

// The radius is not stored but follows from the distance between centre and start, and the end is
// the start turned around the centre. Moving either point therefore changes the radius and the
// end.
void TArcDef1::CalcSide0(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi)
{
    PM = Side0Point(*FPCenter);
    P0 = Side0Point(*FPStart);
    R = Abstand2D(PM, P0);
    Phi = InRad(FGrad->Value());
    // Only the size of the stored angle matters, the sense comes from Clock. Both 90 and -90 give
    // +90 degrees with Clock off and -90 degrees with Clock on.
    if ((Phi < 0) != Clock())
        Phi = -Phi;
    P1 = DrehePunkt(P0, PM, Phi);
}

void TArcDef1::AdaptFrom(TArcBase &Old)
{
    InUpdate(*this, [&] {
        TArcBase::AdaptFrom(Old);
        TVektor pm, p0, p1;
        Extended r, phi, t0, t1;
        Old.GetTransferData(pm, p0, p1, r, phi, t0, t1);
        TVektor sm, s0, s1;
        Side0DataOf(Old, sm, s0, s1, r, phi);
        FPCenter->SetRef(pm);
        Old.GetBestCenter(*FPCenter);
        FPStart->SetRef(p0);
        Old.GetBestStart(*FPStart);
        CopyDepthTo(*FPCenter);
        CopyDepthTo(*FPStart);
        // The angle is stored without its sign, which goes into the sense below.
        FGrad->SetValue(double(InGrad(std::fabs(phi))));
        SetClock(phi < 0);
    });
}

void TArcDef1::ChangeEnd(const TVektor &P)
{
    TVektor pm, p0, p1;
    Extended r, before, after;
    Side0Data(pm, p0, p1, r, before);
    // P need not lie on the circle. Only its direction from the centre enters the angle, and the
    // resulting end lies at the start's distance from the centre.
    FGrad->SetValue(
        double(InGrad(std::fabs(BogenWinkel(Side0Point(*FPStart), ToSide0(P), pm, Clock())))));
    Side0Data(pm, p0, p1, r, after);
    if (Signum(after) != Signum(before)) {
        FGrad->SetValue(double(InGrad(std::fabs(GegenWinkel(after)))));
        SetClock(!Clock());
    }
}

void TArcDef1::ChangeStart(const TVektor &P)
{
    TVektor pm, p0, p1;
    Extended r, before, after;
    Side0Data(pm, p0, p1, r, before);
    // The end stays where it was.
    const TVektor end = p1;
    FPStart->SetRelPos(P);
    // The old end serves as a direction from the centre. With centre (0,0), start (10,0) and end
    // (0,10), moving the start to (20,0) keeps 90 degrees and a radius of 20, so the end lies at
    // (0,20).
    FGrad->SetValue(double(InGrad(std::fabs(BogenWinkel(ToSide0(P), end, pm, Clock())))));
    Side0Data(pm, p0, p1, r, after);
    if (Signum(after) != Signum(before)) {
        FGrad->SetValue(double(InGrad(std::fabs(GegenWinkel(after)))));
        SetClock(!Clock());
    }
}

void TArcDef1::GetBestStart(TPointRef &P)
{
    AdjustReftypeToPoint(P, *FPStart);
}

// This definition has no end point of its own, so the computed end borrows the reference types of
// the centre.
void TArcDef1::GetBestEnd(TPointRef &P)
{
    AdjustReftypeToPoint(P, *FPCenter);
}

void TArcDef1::GetBestCenter(TPointRef &P)
{
    AdjustReftypeToPoint(P, *FPCenter);
}

void TArcDef1::SetPStart(TPointRef &P)
{
    P.Assign(*FPStart);
}

void TArcDef1::Swap()
{
    InUpdate(*this, [&] {
        // The current end becomes the start; with the sense reversed the arc runs back.
        FPStart->Assign(ParentArc()->PEnd());
        // The sense may be reversed only after the end has been fetched, because PEnd computes it
        // from the current sense. For a 90 degree arc starting at 0 degrees, reversing first would
        // deliver the point at -90 degrees instead of the one at 90.
        TArcBase::Swap();
    });
}

void TArcDef1::TurnAround(int Axis)
{
    InUpdate(*this, [&] {
        TArcBase::TurnAround(Axis);
        TransformPointRef(Axis, *FPCenter);
        TransformPointRef(Axis, *FPStart);
    });
}

void TArcDef1::DepthChanged()
{
    CopyDepthTo(*FPStart);
    CopyDepthTo(*FPCenter);
}

void TArcDef1::LoadData(QIODevice &Stream, int V)
{
    TArcBase::LoadData(Stream, V);
    FPCenter->Load(Stream);
    FPStart->Load(Stream);
    FGrad->Load(Stream);
}

void TArcDef1::StoreData(QIODevice &Stream, int V) const
{
    TArcBase::StoreData(Stream, V);
    FPCenter->Store(Stream);
    FPStart->Store(Stream);
    FGrad->Store(Stream);
}

void TArcDef1::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    InUpdate(*this, [&] {
        TArcBase::LoadFromIniPrim(Ini, Section);
        FPCenter->ReadIni(Ini, Section, QStringLiteral("PM"));
        FPStart->ReadIni(Ini, Section, QStringLiteral("P0"));
        FGrad->ReadIni(Ini, Section, QStringLiteral("Grad"));
        // Two key names are accepted for the angle. Deg is read last and so takes precedence when
        // both are present; saving writes only Deg.
        FGrad->ReadIni(Ini, Section, QStringLiteral("Deg"));
    });
}

void TArcDef1::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TArcBase::SaveToIniPrim(Ini, Section);
    FPCenter->WriteIni(Ini, Section, QStringLiteral("PM"));
    FPStart->WriteIni(Ini, Section, QStringLiteral("P0"));
    FGrad->WriteIni(Ini, Section, QStringLiteral("Deg"));
}

// ----- TArcDef2 -----------------------------------------------------------------------------

TArcDef2::TArcDef2(TBaseObject *AParent)
    : TArcBase(AParent)
    , FGrad0(std::make_unique<TExpDouble>(this))
    , FGrad0V(RichtungsVektor(0))
    , FGrad1(std::make_unique<TExpDouble>(this))
    , FGrad1V(RichtungsVektor(0))
    , FPCenter(std::make_unique<TPointRef>(this))
    , FRadius(std::make_unique<TExpDouble>(this))
{
}

TArcDef2::~TArcDef2() = default;

// Sets the direction without touching the angle value FGrad0. Code that changes both must set the
// angle first, since on side 0 a change of the angle rewrites the vector through ChildChanged.
void TArcDef2::SetGrad0V(const TVektor &V)
{
    FGrad0V = V;
    Changed();
}

void TArcDef2::SetGrad1V(const TVektor &V)
{
    FGrad1V = V;
    Changed();
}

Extended TArcDef2::Side0Angle(const TVektor &V) const
{
    return InRad(WinkelInEbene(ToSide0(V)));
}

// Brings the vectors in line with the angles, which are degrees in the frame of side 0. Needed
// after setting angles on sides other than 0, where ChildChanged does not do it.
void TArcDef2::VectorsFromAngles()
{
    FGrad0V = FromSide0(RichtungsVektor(FGrad0->Value()));
    FGrad1V = FromSide0(RichtungsVektor(FGrad1->Value()));
    Changed();
}

// The geometry comes from the direction vectors, not from the angle values; those are consulted
// only for the full circle test. Changing an angle without its vector would leave the drawn arc
// where it was.
void TArcDef2::CalcSide0(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi)
{
    PM = Side0Point(*FPCenter);
    const Extended q = Side0Angle(FGrad0V);
    const Extended r = Side0Angle(FGrad1V);
    R = FRadius->Value();
    Phi = r - q;
    P0 = AddPolar(PM, R, q);
    P1 = AddPolar(PM, R, r);
    // Goes the other way round when the plain difference has the wrong sign. From 30 to 90 degrees
    // the difference is +60, which stays with Clock off and becomes -300 with Clock on; from 90 to
    // 30 with Clock off, -60 becomes +300.
    if ((Phi < 0) != Clock())
        Phi = Phi >= 0 ? Phi - ZweiPi : Phi + ZweiPi;
    // Both directions are one when the angles are a whole turn apart: the arc goes once
    // round, it does not vanish.
    if (IsVollKreis())
        Phi = Clock() ? -ZweiPi : ZweiPi;
}

// Has to compare the stored angles, because the vectors for 0 and 360 degrees are equal and cannot
// tell a full circle from an empty arc. Code that rewrites the angles must therefore keep a
// difference of 360.
bool TArcDef2::IsVollKreis() const
{
    return std::fabs(Extended(FGrad1->Value()) - Extended(FGrad0->Value())) >= cVollKreisGrad;
}

void TArcDef2::ChildChanged(TBaseObject *Child)
{
    // On the top the angles drive the vectors.
    auto *arc = dynamic_cast<TItemArc *>(Parent());
    if (arc && arc->Side() == 0) {
        if (Child == FGrad0.get())
            FGrad0V = RichtungsVektor(FGrad0->Value());
        else if (Child == FGrad1.get())
            FGrad1V = RichtungsVektor(FGrad1->Value());
    }
    // On the other sides the vectors are left as they are, so whoever sets an angle there must set
    // the vector too. The base class comes last so that the change is reported with the vector
    // already updated.
    TArcBase::ChildChanged(Child);
}

void TArcDef2::AdaptFrom(TArcBase &Old)
{
    InUpdate(*this, [&] {
        TArcBase::AdaptFrom(Old);
        TVektor pm, p0, p1;
        Extended r, phi, t0, t1;
        Old.GetTransferData(pm, p0, p1, r, phi, t0, t1);
        TVektor sm, s0, s1;
        Side0DataOf(Old, sm, s0, s1, r, phi);
        FPCenter->SetRef(pm);
        Old.GetBestCenter(*FPCenter);
        CopyDepthTo(*FPCenter);
        FRadius->SetValue(double(r));
        const Extended g0 = InGrad(Winkel(sm, s0));
        // The end angle is the start angle plus the signed sweep and is not brought back into one
        // turn. A start of 300 with a sweep of 90 gives 390, and a full circle keeps its
        // difference of 360, by which IsVollKreis recognises it.
        const Extended g1 = g0 + InGrad(phi);
        FGrad0->SetValue(double(g0));
        FGrad1->SetValue(double(g1));
        // Set after the angles, as assigning those can rewrite the vectors on side 0 and does not
        // update them on other sides.
        FGrad0V = FromSide0(RichtungsVektor(g0));
        FGrad1V = FromSide0(RichtungsVektor(g1));
        SetClock(phi < 0);
        Changed();
    });
}

void TArcDef2::ChangeEnd(const TVektor &P)
{
    TVektor pm, p0, p1;
    Extended r, before, after;
    Side0Data(pm, p0, p1, r, before);
    // Only the direction of P from the centre is used; the radius is kept, so the new end lies on
    // the old circle even if P does not.
    const Extended g = InGrad(Winkel(pm, ToSide0(P)));
    FGrad1->SetValue(double(g));
    SetGrad1V(FromSide0(RichtungsVektor(g)));
    Side0Data(pm, p0, p1, r, after);
    if (Signum(after) != Signum(before))
        SetClock(!Clock());
}

void TArcDef2::ChangeStart(const TVektor &P)
{
    TVektor pm, p0, p1;
    Extended r, before, after;
    Side0Data(pm, p0, p1, r, before);
    const Extended g = InGrad(Winkel(pm, ToSide0(P)));
    FGrad0->SetValue(double(g));
    SetGrad0V(FromSide0(RichtungsVektor(g)));
    Side0Data(pm, p0, p1, r, after);
    if (Signum(after) != Signum(before))
        SetClock(!Clock());
}

void TArcDef2::GetBestStart(TPointRef &P)
{
    AdjustReftypeToPoint(P, *FPCenter);
}

void TArcDef2::GetBestEnd(TPointRef &P)
{
    AdjustReftypeToPoint(P, *FPCenter);
}

void TArcDef2::GetBestCenter(TPointRef &P)
{
    AdjustReftypeToPoint(P, *FPCenter);
}

void TArcDef2::Swap()
{
    InUpdate(*this, [&] {
        TArcBase::Swap();
        // Both vectors are saved before the angles are exchanged, since that exchange can already
        // rewrite them through ChildChanged. A full circle stays one, because the difference only
        // changes its sign.
        const TVektor v0 = FGrad0V;
        const TVektor v1 = FGrad1V;
        FGrad0->SwapWith(*FGrad1);
        FGrad0V = v1;
        FGrad1V = v0;
        Changed();
    });
}

void TArcDef2::TurnAround(int Axis)
{
    InUpdate(*this, [&] {
        TArcBase::TurnAround(Axis);
        TransformPointRef(Axis, *FPCenter);
        // Must be asked before the angles are normalised: 0 and 360 both become 0, and the full
        // circle would be lost without the 360 added back below.
        const bool full = IsVollKreis();
        const TVektor v0 = TransformVektor(Axis, FGrad0V);
        const TVektor v1 = TransformVektor(Axis, FGrad1V);
        FGrad0->SetValue(double(NormWinkel360(WinkelInEbene(v0))));
        FGrad1->SetValue(double(NormWinkel360(WinkelInEbene(v1))));
        // A whole turn stays one (both directions are one after turning too).
        if (full)
            FGrad1->SetValue(FGrad0->Value() + 360);
        // The turned vectors hold, whatever the angles' change derived from them.
        FGrad0V = v0;
        FGrad1V = v1;
        Changed();
    });
}

void TArcDef2::DepthChanged()
{
    CopyDepthTo(*FPCenter);
}

void TArcDef2::LoadData(QIODevice &Stream, int V)
{
    TArcBase::LoadData(Stream, V);
    FPCenter->Load(Stream);
    FRadius->Load(Stream);
    FGrad0->Load(Stream);
    FGrad1->Load(Stream);
    if (V >= cVersionTiefe0) {
        // The vectors are read after the angles, so that the stored directions override whatever
        // loading the angles derived on side 0.
        FGrad0V = ReadVektor(Stream);
        FGrad1V = ReadVektor(Stream);
    } else {
        VectorsFromAngles();
    }
}

void TArcDef2::StoreData(QIODevice &Stream, int V) const
{
    TArcBase::StoreData(Stream, V);
    FPCenter->Store(Stream);
    FRadius->Store(Stream);
    FGrad0->Store(Stream);
    FGrad1->Store(Stream);
    if (V >= cVersionTiefe0) {
        WriteVektor(Stream, FGrad0V);
        WriteVektor(Stream, FGrad1V);
    }
}

void TArcDef2::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    InUpdate(*this, [&] {
        TArcBase::LoadFromIniPrim(Ini, Section);
        FPCenter->ReadIni(Ini, Section, QStringLiteral("PM"));
        FRadius->ReadIni(Ini, Section, QStringLiteral("Radius"));
        FGrad0->ReadIni(Ini, Section, QStringLiteral("Grad0"));
        // As with the angle of definition 1, the Deg names are read after the Grad names and win;
        // only the Deg names are written.
        FGrad0->ReadIni(Ini, Section, QStringLiteral("Deg0"));
        FGrad1->ReadIni(Ini, Section, QStringLiteral("Grad1"));
        FGrad1->ReadIni(Ini, Section, QStringLiteral("Deg1"));
        // The INI form keeps the angles only.
        VectorsFromAngles();
    });
}

void TArcDef2::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TArcBase::SaveToIniPrim(Ini, Section);
    FPCenter->WriteIni(Ini, Section, QStringLiteral("PM"));
    FRadius->WriteIni(Ini, Section, QStringLiteral("Radius"));
    FGrad0->WriteIni(Ini, Section, QStringLiteral("Deg0"));
    FGrad1->WriteIni(Ini, Section, QStringLiteral("Deg1"));
}

// ----- TArcDef3 -----------------------------------------------------------------------------

TArcDef3::TArcDef3(TBaseObject *AParent)
    : TArcBase(AParent)
    , FPEnd(std::make_unique<TPointRef>(this))
    , FPMid(std::make_unique<TPointRef>(this))
    , FPStart(std::make_unique<TPointRef>(this))
{
}

TArcDef3::~TArcDef3() = default;

// The order of start, middle and end alone determines the sense; Clock is not consulted here,
// unlike in the other definitions.
void TArcDef3::CalcSide0(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi)
{
    P0 = Side0Point(*FPStart);
    const TVektor m = Side0Point(*FPMid);
    P1 = Side0Point(*FPEnd);
    // Three points that fix no circle, for instance points on one line, give an arc of radius 0
    // and angle 0 at the start, while start and end keep their positions.
    if (BogenAus3Punkten(P0, m, P1, PM, R, Phi) == 0) {
        PM = P0;
        R = 0;
        Phi = 0;
    }
}

void TArcDef3::AdaptFrom(TArcBase &Old)
{
    InUpdate(*this, [&] {
        TArcBase::AdaptFrom(Old);
        TVektor pm, p0, p1;
        Extended r, phi, t0, t1;
        Old.GetTransferData(pm, p0, p1, r, phi, t0, t1);
        TVektor sm, s0, s1;
        Side0DataOf(Old, sm, s0, s1, r, phi);
        FPStart->SetRef(p0);
        Old.GetBestStart(*FPStart);
        FPEnd->SetRef(p1);
        Old.GetBestEnd(*FPEnd);
        // The middle point is the start turned by half the sweep. For centre (0,0), start (10,0)
        // and 90 degrees it is about (7.07, 7.07). It is computed in the frame of side 0 and
        // turned back before being stored.
        FPMid->SetRef(FromSide0(DrehePunkt(s0, sm, phi / 2)));
        Old.GetBestCenter(*FPMid);
        CopyDepthTo(*FPStart);
        CopyDepthTo(*FPEnd);
        CopyDepthTo(*FPMid);
        SetClock(phi < 0);
    });
}

// Moving an end point can put the middle point on the other side of the chord, which would reverse
// the arc. In that case the middle moves to the opposite arc of the same circle: if the new sweep
// is +90 where it was negative, the arc of -270 is wanted and the middle goes to -135 degrees from
// the start.
void TArcDef3::KeepSense(Extended PhiBefore)
{
    TVektor pm, p0, p1;
    Extended r, after;
    Side0Data(pm, p0, p1, r, after);
    if (Signum(after) != Signum(PhiBefore))
        FPMid->SetRelPos(FromSide0(DrehePunkt(p0, pm, GegenWinkel(after) / 2)));
}

void TArcDef3::ChangeEnd(const TVektor &P)
{
    TVektor pm, p0, p1;
    Extended r, before;
    // The sense has to be recorded before the point moves, because it can be derived only from the
    // three points together.
    Side0Data(pm, p0, p1, r, before);
    InUpdate(*this, [&] {
        FPEnd->SetRelPos(P);
        KeepSense(before);
    });
}

void TArcDef3::ChangeStart(const TVektor &P)
{
    TVektor pm, p0, p1;
    Extended r, before;
    Side0Data(pm, p0, p1, r, before);
    InUpdate(*this, [&] {
        FPStart->SetRelPos(P);
        KeepSense(before);
    });
}

void TArcDef3::GetBestStart(TPointRef &P)
{
    AdjustReftypeToPoint(P, *FPStart);
}

void TArcDef3::GetBestEnd(TPointRef &P)
{
    AdjustReftypeToPoint(P, *FPEnd);
}

void TArcDef3::GetBestCenter(TPointRef &P)
{
    AdjustReftypeToPoint(P, *FPMid);
}

void TArcDef3::SetPStart(TPointRef &P)
{
    P.Assign(*FPStart);
}

void TArcDef3::SetPEnd(TPointRef &P)
{
    P.Assign(*FPEnd);
}

void TArcDef3::Swap()
{
    InUpdate(*this, [&] {
        TArcBase::Swap();
        // The middle point stays, as the same three points in reverse order describe the same
        // curve run backwards.
        FPStart->SwapWith(*FPEnd);
    });
}

void TArcDef3::TurnAround(int Axis)
{
    InUpdate(*this, [&] {
        TArcBase::TurnAround(Axis);
        TransformPointRef(Axis, *FPStart);
        TransformPointRef(Axis, *FPMid);
        TransformPointRef(Axis, *FPEnd);
    });
}

void TArcDef3::DepthChanged()
{
    CopyDepthTo(*FPStart);
    CopyDepthTo(*FPMid);
    CopyDepthTo(*FPEnd);
}

void TArcDef3::LoadData(QIODevice &Stream, int V)
{
    TArcBase::LoadData(Stream, V);
    FPStart->Load(Stream);
    FPMid->Load(Stream);
    FPEnd->Load(Stream);
}

void TArcDef3::StoreData(QIODevice &Stream, int V) const
{
    TArcBase::StoreData(Stream, V);
    FPStart->Store(Stream);
    FPMid->Store(Stream);
    FPEnd->Store(Stream);
}

void TArcDef3::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    InUpdate(*this, [&] {
        TArcBase::LoadFromIniPrim(Ini, Section);
        FPStart->ReadIni(Ini, Section, QStringLiteral("P0"));
        // The key P1 means the middle point here and P2 the end, while definition 0 uses P1 for
        // its end. The keys can be interpreted only together with DefType.
        FPMid->ReadIni(Ini, Section, QStringLiteral("P1"));
        FPEnd->ReadIni(Ini, Section, QStringLiteral("P2"));
    });
}

void TArcDef3::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TArcBase::SaveToIniPrim(Ini, Section);
    FPStart->WriteIni(Ini, Section, QStringLiteral("P0"));
    FPMid->WriteIni(Ini, Section, QStringLiteral("P1"));
    FPEnd->WriteIni(Ini, Section, QStringLiteral("P2"));
}

// ----- TItemArc -----------------------------------------------------------------------------

TItemArc::TItemArc(TBaseObject *AParent)
    : TItemKonturArc(AParent)
{
    // Start and end are computed from the definition; edits go to the definition.
    P0().SetOnChange(nullptr);
    P1().SetOnChange(nullptr);
    FArcDef = std::make_unique<TArcDef0>(this);
}

TItemArc::~TItemArc() = default;

TItemClass TItemArc::Class()
{
    // Static, so the returned pointer stays valid and is the same for each call.
    static const TItemClassInfo info { QStringLiteral("TItemArc"), 12, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> { return std::make_unique<TItemArc>(P); },
        [](int) { return QStringLiteral("1.1.3"); }, {}, QStringLiteral("Fräsbogen"), nullptr };
    return &info;
}

void TItemArc::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemArcVisitor>(Visitor))
        v->VisitItemArc(this);
    else
        TItemKonturArc::Accept(Visitor);
}

QString TItemArc::GetDefaultCaption() const
{
    return QStringLiteral("Fräsbogen");
}

// Throws instead of returning a definition of the wrong kind. This happens when a conversion was
// refused and the item still holds its former definition.
template <class T> static T &DefAs(TArcBase &Def)
{
    auto *d = dynamic_cast<T *>(&Def);
    if (!d)
        throw EInvalidCast();
    return *d;
}

// Not a mere getter: asking for a definition converts the item to it. For a full circle held in
// another form the conversion does not take place, and DefAs then throws. The three accessors
// below behave the same way.
TArcDef0 &TItemArc::ArcDef0()
{
    SetDefType(0);
    return DefAs<TArcDef0>(*FArcDef);
}

TArcDef1 &TItemArc::ArcDef1()
{
    SetDefType(1);
    return DefAs<TArcDef1>(*FArcDef);
}

TArcDef2 &TItemArc::ArcDef2()
{
    SetDefType(2);
    return DefAs<TArcDef2>(*FArcDef);
}

TArcDef3 &TItemArc::ArcDef3()
{
    SetDefType(3);
    return DefAs<TArcDef3>(*FArcDef);
}

// The type may be unchanged after this call, as ConvertDeftype returns quietly for a full circle.
// Code that depends on the new type uses LoadDefType.
void TItemArc::SetDefType(int Value)
{
    CheckDefType(Value);
    if (Value == FDefType)
        return;
    ConvertDeftype(Value);
    Changed();
}

void TItemArc::ConvertDeftype(int NewType)
{
    CheckDefType(NewType);
    if (NewType == FDefType || IsVollKreis())
        return;
    InUpdate(*this, [&] {
        // The new definition is built and adapted completely before it takes over, since it reads
        // its geometry from the old one. If adapting throws, the item keeps its old definition and
        // type.
        std::unique_ptr<TArcBase> def = TArcBase::Create(NewType, this);
        def->AdaptFrom(*FArcDef);
        FArcDef = std::move(def);
        FDefType = NewType;
        Changed();
    });
}

void TItemArc::ReplaceDef(int Type)
{
    std::unique_ptr<TArcBase> def = TArcBase::Create(Type, this);
    // The qualified call bypasses the derived versions, so only depths, turns, sense and base
    // vectors are carried over, and definition 0 cannot refuse a full circle. The points, angles
    // and radius must be filled in by the caller.
    def->TArcBase::AdaptFrom(*FArcDef);
    FArcDef = std::move(def);
    FDefType = Type;
    Changed();
}

// On return the item holds a definition of the given type, so the DefAs calls that follow it
// succeed. An invalid type throws before anything changes.
void TItemArc::LoadDefType(int Type)
{
    CheckDefType(Type);
    SetDefType(Type);
    // A full circle refuses the conversion; the data that follow belong to Type.
    if (FDefType != Type)
        ReplaceDef(Type);
}

void TItemArc::SetData0(
    const TVektor &A, const TVektor &C, bool AClock, bool ALarge, Extended ARadius)
{
    // One update encloses the type change and the values. LoadDefType is used instead of ArcDef0()
    // so that an item which is currently a full circle can be overwritten too.
    InUpdate(*this, [&] {
        LoadDefType(0);
        auto &d = DefAs<TArcDef0>(*FArcDef);
        d.PStart().SetRef(A);
        d.PEnd().SetRef(C);
        d.Radius().SetValue(double(ARadius));
        d.Large().SetValue(ALarge);
        d.SetClock(AClock);
    });
}

void TItemArc::SetData1(const TVektor &A, const TVektor &C, bool AClock, Extended AGrad)
{
    InUpdate(*this, [&] {
        LoadDefType(1);
        auto &d = DefAs<TArcDef1>(*FArcDef);
        d.PStart().SetRef(A);
        d.PCenter().SetRef(C);
        d.Grad().SetValue(double(AGrad));
        d.SetClock(AClock);
    });
}

// Mind the parameter order: the end angle AGrad1 comes before the start angle AGrad0. Both are
// degrees.
void TItemArc::SetData2(
    const TVektor &A, bool AClock, Extended AGrad1, Extended AGrad0, Extended ARadius)
{
    InUpdate(*this, [&] {
        LoadDefType(2);
        auto &d = DefAs<TArcDef2>(*FArcDef);
        d.PCenter().SetRef(A);
        d.Radius().SetValue(double(ARadius));
        d.Grad0().SetValue(double(AGrad0));
        d.Grad1().SetValue(double(AGrad1));
        // Required on sides other than 0, where setting the angles leaves the direction vectors,
        // and with them the geometry, at their old values.
        d.VectorsFromAngles();
        d.SetClock(AClock);
    });
}

// Takes no sense, because it follows from the order of the three points.
void TItemArc::SetData3(const TVektor &A, const TVektor &C, const TVektor &D)
{
    InUpdate(*this, [&] {
        LoadDefType(3);
        auto &d = DefAs<TArcDef3>(*FArcDef);
        d.PStart().SetRef(A);
        d.PMid().SetRef(C);
        d.PEnd().SetRef(D);
    });
}

// Resolves the depth along the side's own axis, Z for 0 and 5, X for 1 and 3, Y for 2 and 4, and
// subtracts the item's origin value on that axis. Any other side gives 0.
Extended TItemArc::GetDepth(TPosRef &DepthPos)
{
    switch (Side()) {
    case 0:
    case 5:
        return GetRefPos(3, DepthPos) - GetZ0();
    case 1:
    case 3:
        return GetRefPos(1, DepthPos) - GetX0();
    case 2:
    case 4:
        return GetRefPos(2, DepthPos) - GetY0();
    default:
        return 0;
    }
}

void TItemArc::GetTransferData(
    TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi, Extended &T0, Extended &T1)
{
    FArcDef->GetTransferData(PM, P0, P1, R, Phi, T0, T1);
}

// P0 and P1 only mirror the definition and can be out of date until this is called. Although the
// method is const, it writes to both points.
void TItemArc::RefreshPoints() const
{
    FArcDef->SetPStart(P0());
    FArcDef->SetPEnd(P1());
}

// Computes the start anew at each call, so a change made to the returned point is overwritten the
// next time. Use ChangeStart to move the start for good.
TPointRef &TItemArc::PStart()
{
    FArcDef->SetPStart(P0());
    return P0();
}

TPointRef &TItemArc::PEnd()
{
    FArcDef->SetPEnd(P1());
    return P1();
}

std::unique_ptr<TElement> TItemArc::KonturElement()
{
    TVektor pm, p0, p1;
    Extended r, phi, t0, t1;
    GetTransferData(pm, p0, p1, r, phi, t0, t1);
    // Centre, start and signed angle suffice for the element; radius and end follow from them. The
    // depths are not passed on, and the element keeps a reference to this item through SetData.
    auto b = std::make_unique<TBogen>(pm, p0, phi, clNone, psSolid);
    b->SetData(this);
    b->SetSide(Side());
    return b;
}

void TItemArc::ChangeStart(const TVektor &P)
{
    InUpdate(*this, [&] {
        TItemKonturArc::ChangeStart(P);
        // The definition holds positions before the item's transformation, so P is taken back
        // through it first.
        FArcDef->ChangeStart(DoInversTransformation(P));
    });
}

void TItemArc::ChangeEnd(const TVektor &P)
{
    InUpdate(*this, [&] {
        TItemKonturArc::ChangeEnd(P);
        FArcDef->ChangeEnd(DoInversTransformation(P));
    });
}

// The shifted arc is stored as definition 1, whatever kind it was before, as centre, start and
// angle can express a full circle too. If the shift fails, the item is left unchanged.
bool TItemArc::MakeParallel(Extended D)
{
    std::unique_ptr<TElement> e = KonturElement();
    auto *b = dynamic_cast<TCustomBogen *>(e.get());
    if (!b || !b->Parallele(D))
        return false;
    SetData1(b->P0(), b->PM(), b->Phi() < 0, InGrad(std::fabs(b->Phi())));
    return true;
}

void TItemArc::GetNeededVersion(int &V) const
{
    TItemKonturArc::GetNeededVersion(V);
    int d = 0;
    // The needed version is the higher of the item's own and the one its definition is stored
    // with.
    FArcDef->GetStoreVersion(d);
    V = std::max(V, d);
}

void TItemArc::Swap()
{
    InUpdate(*this, [&] {
        TItemKonturArc::Swap();
        FArcDef->Swap();
    });
}

void TItemArc::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        TItemKonturArc::TurnAround(Code);
        FArcDef->TurnAround(Code);
    });
}

void TItemArc::LoadData(QIODevice &Stream, int V)
{
    TItemKonturArc::LoadData(Stream, V);
    const qint32 type = ReadStreamInteger(Stream);
    if (type < 0 || type > 3)
        throw EReadError(
            QStringLiteral("Fräsbogen: ungültiger Definitionstyp %1 (erlaubt 0 bis 3)").arg(type));
    // The matching definition object must exist before it loads, because each kind reads a
    // different sequence of values from the stream.
    LoadDefType(type);
    FArcDef->Load(Stream);
}

void TItemArc::StoreData(QIODevice &Stream, int V) const
{
    // Readers of the file see the current start and end.
    RefreshPoints();
    TItemKonturArc::StoreData(Stream, V);
    WriteStreamInteger(Stream, FDefType);
    FArcDef->Store(Stream);
}

void TItemArc::ReadData(TStreamer &Streamer, int Ver)
{
    if (Ver >= 1)
        TItemKonturElement::ReadData(Streamer, Ver);
    InUpdate(*this, [&] {
        // The return in this branch leaves only the lambda, so the update is still closed
        // properly.
        if (Ver >= 16) {
            P0().Load(Streamer.Stream());
            P1().Load(Streamer.Stream());
            // These records keep only the chord: the start and end are what is left
            // of the arc, kept as a definition by start and end.
            auto &d = ArcDef0();
            // P0() is used and not PStart(), which would overwrite the point just loaded with the
            // one from the definition.
            d.PStart().Assign(P0());
            d.PEnd().Assign(P1());
            return;
        }
        // The record has a fixed place for the data of each kind, and only the place of the stored
        // type is evaluated. A point takes 36 bytes: definition 0 has its points at 35 and 71 and
        // its radius at 107, and the last point of definition 3 at 388 ends the record at 424.
        TFixedRecord r(Streamer, 424);
        // The side comes first, as the depth axis and the direction vectors set further down
        // depend on it.
        SetSide(r.Int32In(0, 0, 5));
        Feed().SetOldValue(r.Feed(12));
        const int type = r.Int16(33);
        if (type < 0 || type > 3)
            throw EReadError(
                QStringLiteral("Fräsbogen: ungültiger Definitionstyp %1 (erlaubt 0 bis 3)")
                    .arg(type));
        LoadDefType(type);
        TArcBase &base = *FArcDef;
        base.Tiefe1().SetOld(r.PosRef(20));
        base.Tiefe0().Assign(base.Tiefe1());
        base.SetClock(r.Boolean(32));
        switch (type) {
        case 0: {
            auto &d = DefAs<TArcDef0>(base);
            d.PStart().SetOld(r.PointRef(35));
            d.PEnd().SetOld(r.PointRef(71));
            d.Radius().SetValue(r.Float64(107));
            d.Large().SetValue(r.Boolean(115));
            break;
        }
        case 1: {
            auto &d = DefAs<TArcDef1>(base);
            d.PStart().SetOld(r.PointRef(116));
            d.PCenter().SetOld(r.PointRef(152));
            d.Grad().SetValue(r.Float64(188));
            break;
        }
        case 2: {
            auto &d = DefAs<TArcDef2>(base);
            d.PCenter().SetOld(r.PointRef(196));
            d.Grad0().SetValue(r.Float64(232));
            d.Grad1().SetValue(r.Float64(240));
            d.Radius().SetValue(r.Float64(248));
            d.VectorsFromAngles();
            break;
        }
        default: {
            auto &d = DefAs<TArcDef3>(base);
            d.PStart().SetOld(r.PointRef(316));
            d.PMid().SetOld(r.PointRef(352));
            d.PEnd().SetOld(r.PointRef(388));
            break;
        }
        }
    });
}

void TItemArc::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemKonturArc::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        // Without a DefType key the section is read as definition 2. The type must be set before
        // the definition reads its keys, since these differ between the kinds.
        LoadDefType(Ini.ReadInteger(Section, QStringLiteral("DefType"), 2));
        FArcDef->LoadFromIniPrim(Ini, Section);
    });
}

void TItemArc::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    // The base class writes P0 and P1, so they have to be brought up to date first.
    RefreshPoints();
    TItemKonturArc::SaveToIniPrim(Ini, Section);
    Ini.WriteInteger(Section, QStringLiteral("DefType"), FDefType);
    FArcDef->SaveToIniPrim(Ini, Section);
}

void RegisterOvItemContourArc()
{
    ItemRegistry().RegisterItem(0, TItemArc::Class());
}

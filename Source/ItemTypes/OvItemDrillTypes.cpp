/*
 * Models single drillings and rows of drillings, reads their old and new stored forms, and works
 * out where the bores of a row lie. A row is a drilling with a direction, an alignment and up to
 * three parallel positions; ResolvePass turns one such position into bore points and hands those
 * on the panel to a callback, which is also how ungrouping gets its single drillings. The bore
 * direction is a vector that follows the side, so the side has to be set before the direction. The
 * legacy classes read their own records into the fields of the two current classes.
 */
#include "ItemTypes/OvItemDrillTypes.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkStreamUtils.h"
#include "Common/OvCountLimits.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// True when the section holds any of the keys.
bool IniGivesAny(const TCustomIniFile &Ini, const QString &Section, std::initializer_list<const char *> Keys)
{
    // Needed because a read with a default cannot tell a missing key from one that holds the
    // default value. The loaders use it to apply a different default when none of the spellings of
    // a parameter is present.
    for (const char *key : Keys)
        if (Ini.ValueExists(Section, QString::fromLatin1(key)))
            return true;
    return false;
}
} // namespace

namespace
{

// The through flag is in the stream from this version on; a stream of version 33 goes straight
// from the mirror flags to the diameter.
constexpr int cVersionThrough = 34;
// Below this version the parameters are stored as bare values, and the record ends with the tool
// type, without a direction.
constexpr int cDrillVersionVersioned = 33;
// Below this version the stored direction is read, to keep the stream in step, and then replaced
// by one square to the side.
constexpr int cVersionTiltedDirection = 43;
// The tool id and the second and third feed are in the stream from this version on;
// GetStoreVersion asks for it when they are used.
constexpr int cDrillVersionToolId = 56;
// A row along Z (direction 2) is written with at least this version.
constexpr int cVersionRowAlongZ = 60;

// Old records stored the horizontal sides in another order.
int OldSideToSide(qint32 S)
{
    // Sides 2 and 4 change places, the others keep their number, and an unknown value falls to the
    // top (0). The mapping is its own inverse.
    switch (S) {
    case 1:
        return 1;
    case 2:
        return 4;
    case 3:
        return 3;
    case 4:
        return 2;
    case 5:
        return 5;
    default:
        return 0;
    }
}

bool ValidSide(int S)
{
    // The guard for functions that look up a side's normal or angles; an item can hold a side
    // outside 0 to 5, and those calls are then skipped.
    return S >= 0 && S <= 5;
}

// A point measured against Owner's extent that tells nobody about its changes.
std::unique_ptr<TPointRef> ScratchPoint(TItemBase *Owner, const TPointRef &Source)
{
    auto p = std::make_unique<TPointRef>(Owner);
    // The handler is removed before Assign, otherwise copying the source in would already report a
    // change to the owner, although the caller merely computes something.
    p->SetOnChange({});
    p->Assign(Source);
    return p;
}

void MirrorTypeOf(TPosRef &R)
{
    // Types 0 and 2, the two opposite edges, change places and 1, the middle, stays. Offset and
    // expression are kept as they are, including the sign.
    R.SetPosRef(2 - R.RefType(), R.Expression(), R.Offset());
}

} // namespace

// ----- TItemBohrung -------------------------------------------------------------------------

TItemBohrung::TItemBohrung(TBaseObject *AParent)
    : TItemBase(AParent)
    , FDiameter(std::make_unique<TExpDouble>(this))
    , FDepth(std::make_unique<TExpDouble>(this))
    , FFeed(std::make_unique<TExpFeed>(this))
    , FCycle(std::make_unique<TExpInteger>(this))
    , FTooltype(std::make_unique<TExpInteger>(this))
    , FToolId(std::make_unique<TExpString>(this))
    , FFeed2(std::make_unique<TExpFeed>(this))
    , FFeed3(std::make_unique<TExpFeed>(this))
{
    FDiameter->SetValue(10);
    FCycle->SetValue(1);
    FLocalVarId[0] = AddLocalVarName(QStringLiteral("_RefX"));
    FLocalVarId[1] = AddLocalVarName(QStringLiteral("_RefY"));
    FLocalVarId[2] = AddLocalVarName(QStringLiteral("_RefZ"));
    FLocalVarId[3] = AddLocalVarName(QStringLiteral("_Diameter"));
    FLocalVarId[4] = AddLocalVarName(QStringLiteral("_Depth"));
}

TItemBohrung::~TItemBohrung() = default;

TItemClass TItemBohrung::Class()
{
    // The caption and the sort order depend on the id that GetCaptionId returns: 2 for the top, 6
    // for a side face, anything else gets the general caption and no order.
    static const TItemClassInfo info { QStringLiteral("TItemBohrung"), 19, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> {
            return std::make_unique<TItemBohrung>(P);
        },
        [](int Id) {
            if (Id == 2)
                return QStringLiteral("0.1.1");
            if (Id == 6)
                return QStringLiteral("0.2.1");
            return QString();
        },
        [](int Id) {
            if (Id == 2)
                return QStringLiteral("Vertikalbohrung");
            if (Id == 6)
                return QStringLiteral("Horizontalbohrung");
            return QStringLiteral("Bohrung");
        },
        QStringLiteral("Bohrung"), nullptr };
    return &info;
}

void TItemBohrung::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemBohrungVisitor>(Visitor))
        v->VisitItemBohrung(this);
    else
        TItemBase::Accept(Visitor);
}

void TItemBohrung::SetDirection(const TVektor &V)
{
    // Calls Changed without comparing, so setting an equal vector counts as a change too.
    FDirection = V;
    Changed();
}

void TItemBohrung::SetMirX(bool V)
{
    SetChanged(FMirX, V);
}

void TItemBohrung::SetMirY(bool V)
{
    SetChanged(FMirY, V);
}

void TItemBohrung::SetMirZ(bool V)
{
    SetChanged(FMirZ, V);
}

void TItemBohrung::SetThrough(bool V)
{
    SetChanged(FThrough, V);
}

void TItemBohrung::AngleOfDirection(int ASide, Extended &D, Extended &N) const
{
    // Both angles are zeroed first, so a caller gets 0 and 0 for an invalid side instead of
    // uninitialised values.
    D = 0;
    N = 0;
    if (ValidSide(ASide))
        RichtungZuWinkel(ASide, FDirection, D, N);
}

double TItemBohrung::Drehung() const
{
    Extended d, n;
    AngleOfDirection(Side(), d, n);
    return double(d);
}

double TItemBohrung::Neigung() const
{
    Extended d, n;
    AngleOfDirection(Side(), d, n);
    return double(Side() == 5 ? -n : n);
}

void TItemBohrung::SetDrehung(double V)
{
    if (!ValidSide(Side()))
        return;
    // Takes the vector apart into its two angles, replaces the rotation and builds the vector
    // again. A bore square to its side has no rotation to keep, so the tilt has to be set first:
    // rotation 90 on an untilted bore leaves it untilted, and a later tilt starts from rotation 0.
    Extended d, n;
    AngleOfDirection(Side(), d, n);
    SetDirection(SeitenRichtung(Side(), V, n));
}

void TItemBohrung::SetNeigung(double V)
{
    if (!ValidSide(Side()))
        return;
    // The counterpart of SetDrehung: the rotation is read from the present direction and kept, the
    // tilt is replaced.
    Extended d, n;
    AngleOfDirection(Side(), d, n);
    SetDirection(SeitenRichtung(Side(), d, V));
}

void TItemBohrung::DoSetSide(int V)
{
    // The old side must be noted before the base class changes it, because the angles have a
    // meaning only against the side they were measured on. If either side is invalid, the side
    // changes and the direction vector stays as it was.
    const int old = Side();
    if (!ValidSide(old) || !ValidSide(V)) {
        TItemBase::DoSetSide(V);
        return;
    }
    // Tilt and rotation stay relative to the side.
    Extended d, n;
    AngleOfDirection(old, d, n);
    TItemBase::DoSetSide(V);
    SetDirection(SeitenRichtung(V, d, n));
}

int TItemBohrung::GetCaptionId() const
{
    // The underside has no caption id of its own and gives -1. The ids 2 and 6 are also the
    // numbers under which the legacy drillings are registered.
    if (Side() == 0)
        return 2;
    return Side() == 5 ? -1 : 6;
}

int TItemBohrung::GetFormId() const
{
    // The top and the four side faces share one form; for the underside and for invalid sides the
    // answer is -1.
    return Side() >= 0 && Side() <= 4 ? 19 : -1;
}

QString TItemBohrung::GetDefaultCaption() const
{
    return QStringLiteral("Bohrung");
}

void TItemBohrung::GetLocalVarValue(int Id, QVariant &Value)
{
    // The position variables give the offsets from the chosen reference, not resolved coordinates:
    // a bore 30 from its reference edge yields 30 whichever edge that is.
    if (Id == FLocalVarId[0])
        Value = double(Pos().PosX().Offset());
    else if (Id == FLocalVarId[1])
        Value = double(Pos().PosY().Offset());
    else if (Id == FLocalVarId[2])
        Value = double(Pos().PosZ().Offset());
    else if (Id == FLocalVarId[3])
        Value = FDiameter->Value();
    else if (Id == FLocalVarId[4])
        Value = FDepth->Value();
    else
        TItemBase::GetLocalVarValue(Id, Value);
}

void TItemBohrung::GetStoreVersion(int &V) const
{
    // The base class sets the version first and this level can raise it but not lower it.
    // StoreData leaves the tool id and both extra feeds out below version 56, so without the raise
    // they would be lost. A tool id of blanks and feeds of plain 100 count as unused; a feed given
    // by an expression counts as used even if it evaluates to 100.
    TItemBase::GetStoreVersion(V);
    if (V < cDrillVersionToolId
        && (!FToolId->Value().trimmed().isEmpty() || FFeed2->HasExpression()
            || FFeed2->Value() != 100 || FFeed3->HasExpression() || FFeed3->Value() != 100))
        V = cDrillVersionToolId;
}

void TItemBohrung::StorePos(QIODevice &Stream) const
{
    // Kept apart from StoreData because a row has its own form of this step, which writes a
    // changed copy of the point.
    Pos().Store(Stream);
}

void TItemBohrung::StoreData(QIODevice &Stream, int V) const
{
    // LoadData reads exactly this sequence with the same version limits; a field added here needs
    // its own version constant and the same place there.
    TItemBase::StoreData(Stream, V);
    StorePos(Stream);
    WriteStreamBoolean(Stream, FMirX);
    WriteStreamBoolean(Stream, FMirY);
    WriteStreamBoolean(Stream, FMirZ);
    if (V < cDrillVersionVersioned) {
        FDiameter->StoreValue(Stream);
        FDepth->StoreValue(Stream);
        FFeed->StoreValue(Stream);
        FCycle->StoreValue(Stream);
        FTooltype->StoreValue(Stream);
        return;
    }
    if (V >= cVersionThrough)
        WriteStreamBoolean(Stream, FThrough);
    FDiameter->Store(Stream);
    FDepth->Store(Stream);
    FFeed->Store(Stream);
    FCycle->Store(Stream);
    FTooltype->Store(Stream);
    if (V >= cDrillVersionToolId) {
        FToolId->Store(Stream);
        FFeed2->Store(Stream);
        FFeed3->Store(Stream);
    }
    WriteVektor(Stream, FDirection);
}

void TItemBohrung::LoadData(QIODevice &Stream, int V)
{
    TItemBase::LoadData(Stream, V);
    Pos().Load(Stream);
    // The fields are set directly and not through their setters, so loading the flags does not
    // report a change for each of them.
    FMirX = ReadStreamBoolean(Stream);
    FMirY = ReadStreamBoolean(Stream);
    FMirZ = ReadStreamBoolean(Stream);
    if (V < cDrillVersionVersioned) {
        FDiameter->LoadValue(Stream);
        FDepth->LoadValue(Stream);
        FFeed->LoadValue(Stream);
        FCycle->LoadValue(Stream);
        FTooltype->LoadValue(Stream);
        return;
    }
    if (V >= cVersionThrough)
        FThrough = ReadStreamBoolean(Stream);
    FDiameter->Load(Stream);
    FDepth->Load(Stream);
    FFeed->Load(Stream);
    FCycle->Load(Stream);
    FTooltype->Load(Stream);
    if (V >= cDrillVersionToolId) {
        FToolId->Load(Stream);
        FFeed2->Load(Stream);
        FFeed3->Load(Stream);
    }
    FDirection = ReadVektor(Stream);
    if (V < cVersionTiltedDirection && ValidSide(Side())) {
        // These versions knew no tilted drillings: the stored direction is not reliable.
        const TVektor n = SeitenNormale(Side());
        // For the top and the underside the drilling direction is the negated vector of
        // SeitenNormale, for the four side faces it is that vector itself.
        FDirection = (Side() == 0 || Side() == 5) ? VektorMul(n, -1) : n;
    }
}

void TItemBohrung::ApplyDrillBlock(
    double ADiameter, double ADepth, qint32 AFeed, qint32 ACycle, bool AThrough, qint32 ATooltype)
{
    // The shared tail of the old records: diameter, depth, feed, cycle, through flag and tool
    // type. The feed goes through SetOldValue because the old records hold it as an integer in
    // their own coding.
    FDiameter->SetValue(ADiameter);
    FDepth->SetValue(ADepth);
    FFeed->SetOldValue(AFeed);
    FCycle->SetValue(ACycle);
    SetThrough(AThrough);
    FTooltype->SetValue(ATooltype);
}

void TItemBohrung::ReadDrillRecord(TStreamer &Streamer, int Ver)
{
    // Records up to version 9 have no common drill part; the legacy classes read everything from
    // their own record. The call then consumes nothing from the stream.
    if (Ver <= 9)
        return;
    InUpdate(*this, [&] {
        if (Ver >= 16) {
            Pos().Load(Streamer.Stream());
            // Three mirror flags and the 29 bytes of the drill block: 8 for the diameter, 8 for
            // the depth, 4 for the feed, 4 for the cycle, 1 for the through flag and 4 for the
            // tool type.
            TFixedRecord r(Streamer, 3 + 29);
            SetMirX(r.NextBoolean());
            SetMirY(r.NextBoolean());
            SetMirZ(r.NextBoolean());
            // The values are fetched into variables one after the other because C++ does not fix
            // the order in which function arguments are evaluated. With a single read left inside
            // the call below, the bytes are taken in the order of the record.
            const double dia = r.NextFloat64();
            const double depth = r.NextFloat64();
            const qint32 feed = r.NextFeed();
            const qint32 cycle = r.NextInt32();
            const bool through = r.NextBoolean();
            ApplyDrillBlock(dia, depth, feed, cycle, through, r.NextInt32());
            return;
        }
        // Version 10 has 4 bytes of side, 36 of position, 2 mirror flags and the 29 of the drill
        // block, together 71. Version 11 adds the third mirror flag. From version 12 the record is
        // 102 bytes long, and what follows the first 72 is not evaluated.
        const int size = Ver == 10 ? 71 : Ver == 11 ? 72 : 102;
        TFixedRecord r(Streamer, size);
        TItemBase::DoSetSide(OldSideToSide(r.NextInt32()));
        Pos().SetOld(r.NextPointRef());
        SetMirX(r.NextBoolean());
        SetMirY(r.NextBoolean());
        if (Ver >= 11)
            SetMirZ(r.NextBoolean());
        const double dia = r.NextFloat64();
        const double depth = r.NextFloat64();
        const qint32 feed = r.NextFeed();
        const qint32 cycle = r.NextInt32();
        const bool through = r.NextBoolean();
        ApplyDrillBlock(dia, depth, feed, cycle, through, r.NextInt32());
        if (Ver < 12)
            PointToSide(Side(), Pos());
    });
}

void TItemBohrung::ReadData(TStreamer &Streamer, int Ver)
{
    TItemBase::ReadData(Streamer, Ver);
    ReadDrillRecord(Streamer, Ver);
}

void TItemBohrung::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemBase::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        const auto key = [](const char *K) { return QString::fromLatin1(K); };
        // Two notations are read one after the other: first the older keys with their defaults,
        // then below the parameters' own forms, which win where they are present. In the other
        // order the defaults, such as 50 for a missing PosX, would overwrite values already read.
        Pos().PosX().SetPosRef(Ini.ReadInteger(Section, key("RefX"), 0), QString(),
            Ini.ReadFloat(Section, key("PosX"), 50));
        Pos().PosY().SetPosRef(Ini.ReadInteger(Section, key("RefY"), 0), QString(),
            Ini.ReadFloat(Section, key("PosY"), 50));
        Pos().PosZ().SetPosRef(Ini.ReadInteger(Section, key("RefZ"), 0), QString(),
            Ini.ReadFloat(Section, key("PosZ"), 0));
        FDiameter->SetValue(Ini.ReadFloat(Section, key("Diameter"), 10));
        FDepth->SetValue(Ini.ReadFloat(Section, key("Depth"), 10));
        FTooltype->SetValue(Ini.ReadInteger(Section, key("BType"), 1));
        FCycle->SetValue(Ini.ReadInteger(Section, key("Cycle"), 1));
        Pos().ReadIni(Ini, Section, key("P0"));
        FDiameter->ReadIni(Ini, Section, key("Diameter"));
        FDepth->ReadIni(Ini, Section, key("Depth"));
        // A missing key leaves the through flag as it is, while missing mirror keys below switch
        // the mirroring off.
        SetThrough(Ini.ReadBool(Section, key("Through"), FThrough));
        FTooltype->ReadIni(Ini, Section, key("Type"));
        FCycle->ReadIni(Ini, Section, key("Cycle"));
        FFeed->ReadIni(Ini, Section, key("Feed"));
        FFeed2->ReadIni(Ini, Section, key("Feed2"));
        FFeed3->ReadIni(Ini, Section, key("Feed3"));
        SetMirX(Ini.ReadBool(Section, key("MirX"), false));
        SetMirY(Ini.ReadBool(Section, key("MirY"), false));
        SetMirZ(Ini.ReadBool(Section, key("MirZ"), false));
        // Both angles at once: a rotation set while the drilling is still untilted would
        // be lost (an untilted direction has no rotation).
        const double rotation = Ini.ReadFloat(Section, key("Rotation"), Drehung());
        Extended d, n;
        AngleOfDirection(Side(), d, n);
        const double slope = Ini.ReadFloat(Section, key("Slope"), Side() == 5 ? -n : n);
        if (ValidSide(Side()))
            SetDirection(SeitenRichtung(Side(), rotation, slope));
        FToolId->ReadIni(Ini, Section, key("ToolID"));
    });
}

void TItemBohrung::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemBase::SaveToIniPrim(Ini, Section);
    const auto key = [](const char *K) { return QString::fromLatin1(K); };
    // Written in the parameters' own form; the older keys RefX, PosX and so on are still read but
    // no longer written.
    Pos().WriteIni(Ini, Section, key("P0"));
    FDiameter->WriteIni(Ini, Section, key("Diameter"));
    FDepth->WriteIni(Ini, Section, key("Depth"));
    Ini.WriteBool(Section, key("Through"), FThrough);
    FTooltype->WriteIni(Ini, Section, key("Type"));
    FCycle->WriteIni(Ini, Section, key("Cycle"));
    FFeed->WriteIni(Ini, Section, key("Feed"));
    FFeed2->WriteIni(Ini, Section, key("Feed2"));
    FFeed3->WriteIni(Ini, Section, key("Feed3"));
    Ini.WriteBool(Section, key("MirX"), FMirX);
    Ini.WriteBool(Section, key("MirY"), FMirY);
    Ini.WriteBool(Section, key("MirZ"), FMirZ);
    Ini.WriteFloat(Section, key("Rotation"), Drehung());
    Ini.WriteFloat(Section, key("Slope"), Neigung());
    FToolId->WriteIni(Ini, Section, key("ToolID"));
}

void TItemBohrung::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        // The side change rebuilds the direction relative to the new side; the turned
        // direction is the one held before the turn, turned once.
        const TVektor before = FDirection;
        TItemBase::TurnAround(Code);
        int c = Code;
        NormiereTransformCode(c);
        // A quarter turn exchanges two axes, so their mirror flags change places as well: code 1
        // or -1 leaves X alone and swaps Y with Z. The mirror codes 11 to 13 keep the axes and
        // reach the default branch.
        switch (std::abs(c)) {
        case 1:
            std::swap(FMirY, FMirZ);
            break;
        case 2:
            std::swap(FMirX, FMirZ);
            break;
        case 3:
            std::swap(FMirX, FMirY);
            break;
        default:
            break;
        }
        SetDirection(TransformVektor(Code, before));
    });
}

// ----- Legacy drillings ---------------------------------------------------------------------

TItemClass TItemVert::Class()
{
    // The order and caption functions are taken from TItemBohrung, whose record is built by the
    // call to Class() if it does not exist yet, so the order of registration does not matter. The
    // last entry names TItemBohrung as the class this one stands for.
    static const TItemClassInfo info { QStringLiteral("TItemVert"), 19, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> { return std::make_unique<TItemVert>(P); },
        TItemBohrung::Class()->ItemOrder, TItemBohrung::Class()->ItemCaption,
        QStringLiteral("Bohrung"), TItemBohrung::Class() };
    return &info;
}

void TItemVert::ReadData(TStreamer &Streamer, int Ver)
{
    // Goes past TItemBohrung::ReadData, which would read the drill record for every version, while
    // here it is present from version 2 on. The fields of the own record come afterwards and
    // overwrite what the common part has set.
    TItemBase::ReadData(Streamer, Ver);
    if (Ver >= 2)
        ReadDrillRecord(Streamer, Ver);
    // Two coordinates of 12 bytes, two mirror flags and the drill block of 29 make 55 bytes; from
    // version 1 on a flag for the underside is added.
    TFixedRecord r(Streamer, Ver == 0 ? 55 : 56);
    InUpdate(*this, [&] {
        Pos().PosX().SetOld(r.NextPosRef());
        Pos().PosY().SetOld(r.NextPosRef());
        SetMirX(r.NextBoolean());
        SetMirY(r.NextBoolean());
        const double dia = r.NextFloat64();
        const double depth = r.NextFloat64();
        const qint32 feed = r.NextFeed();
        const qint32 cycle = r.NextInt32();
        const bool through = r.NextBoolean();
        ApplyDrillBlock(dia, depth, feed, cycle, through, r.NextInt32());
        // The short circuit keeps version 0 from reading a 56th byte that its record does not
        // have.
        const bool bottom = Ver != 0 && r.NextBoolean();
        SetBottom(bottom);
    });
}

TItemClass TItemHori::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemHori"), 19, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> { return std::make_unique<TItemHori>(P); },
        TItemBohrung::Class()->ItemOrder, TItemBohrung::Class()->ItemCaption,
        QStringLiteral("Bohrung"), TItemBohrung::Class() };
    return &info;
}

void TItemHori::ReadData(TStreamer &Streamer, int Ver)
{
    TItemBase::ReadData(Streamer, Ver);
    if (Ver >= 1)
        ReadDrillRecord(Streamer, Ver);
    TFixedRecord r(Streamer, 71);
    InUpdate(*this, [&] {
        // The record counts the sides from -1, so 0 becomes side 1 and 3 becomes side 4.
        SetSide(r.NextInt32In(-1, 4) + 1);
        Pos().SetOld(r.NextPointRef());
        SetMirX(r.NextBoolean());
        SetMirY(r.NextBoolean());
        const double dia = r.NextFloat64();
        const double depth = r.NextFloat64();
        const qint32 feed = r.NextFeed();
        const qint32 cycle = r.NextInt32();
        const bool through = r.NextBoolean();
        ApplyDrillBlock(dia, depth, feed, cycle, through, r.NextInt32());
        // Comes last because it adapts the position to the side, so both must have been read.
        PointToSide(Side(), Pos());
    });
}

void TItemHori::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemBohrung::LoadFromIniPrim(Ini, Section);
    int d = Ini.ReadInteger(Section, QStringLiteral("Richtung"), 0);
    // The older key supplies the default for the newer one, so Direction wins if both are present.
    // With Richtung = 2 and no Direction, a drilling still on the top goes to side 3.
    d = Ini.ReadInteger(Section, QStringLiteral("Direction"), d);
    InUpdate(*this, [&] {
        // A side that the base class has already loaded takes precedence; the direction key is
        // used as long as the side is still the top.
        if (Side() == 0)
            SetSide(d + 1);
        PointToSide(Side(), Pos());
    });
}

// ----- TItemLochreihe -----------------------------------------------------------------------

TItemLochreihe::TItemLochreihe(TBaseObject *AParent)
    : TItemBohrung(AParent)
    , FMargin(std::make_unique<TExpDouble>(this))
    , FCount(std::make_unique<TExpInteger>(this))
    , FGrid(std::make_unique<TExpDouble>(this))
{
    for (auto &p : FPosA)
        p = std::make_unique<TPosRef>(this);
    FLocalVarGrid = AddLocalVarName(QStringLiteral("_Grid"));
}

TItemLochreihe::~TItemLochreihe() = default;

TItemClass TItemLochreihe::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemLochreihe"), 20, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> {
            return std::make_unique<TItemLochreihe>(P);
        },
        [](int Id) {
            // Ids 3 and 7 belong to the row; for others the answer of the single drilling is used,
            // so a row asked with id 2 or 6 reports the drilling's place.
            if (Id == 3)
                return QStringLiteral("0.1.2");
            if (Id == 7)
                return QStringLiteral("0.2.2");
            return TItemBohrung::Class()->GetItemOrder(Id);
        },
        [](int Id) {
            if (Id == 3)
                return QStringLiteral("Vertikale Lochreihe");
            if (Id == 7)
                return QStringLiteral("Horizontale Lochreihe");
            if (Id == 2 || Id == 6)
                return TItemBohrung::Class()->GetItemCaption(Id);
            return QStringLiteral("Lochreihe");
        },
        QStringLiteral("Lochreihe"), TItemBohrung::Class() };
    return &info;
}

void TItemLochreihe::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemLochreiheVisitor>(Visitor))
        v->VisitItemLochreihe(this);
    else
        TItemBohrung::Accept(Visitor);
}

void TItemLochreihe::SetAdjType(int V)
{
    // 0 lets the row run from its start towards the far edge, 1 centres it on the start, 2 lets it
    // run back towards the origin. The value is not checked here; with any other one ResolvePass
    // yields no bore.
    SetChanged(FAdjType, V);
}

void TItemLochreihe::SetC_Count(bool V)
{
    // True takes the number of bores from Count, false computes it from the grid, the margin and
    // the space available.
    SetChanged(FC_Count, V);
}

void TItemLochreihe::SetRichtung(int V)
{
    // 0, 1 and 2 stand for X, Y and Z, one less than the axis numbers used by the points. Files
    // can bring in other values, so the users of the field check the range themselves.
    SetChanged(FRichtung, V);
}

bool TItemLochreihe::ChkA(int I) const
{
    if (I < 1 || I > 3)
        throw ERangeError();
    return FChkA[I - 1];
}

void TItemLochreihe::SetChkA(int I, bool V)
{
    // The index counts from 1 to 3 as in PosA, while the array starts at 0; anything else throws
    // before the array is touched.
    if (I < 1 || I > 3)
        throw ERangeError();
    if (FChkA[I - 1] != V) {
        FChkA[I - 1] = V;
        Changed();
    }
}

TPosRef &TItemLochreihe::PosA(int I) const
{
    if (I < 1 || I > 3)
        throw ERangeError();
    return *FPosA[I - 1];
}

TPosRef &TItemLochreihe::Start() const
{
    if (FRichtung < 0 || FRichtung > 2)
        throw EBaseObjectsException(QStringLiteral("ungültige Richtung der Lochreihe"));
    // The start of the row is the coordinate of its own position along the row, so it changes to
    // another coordinate when the direction does.
    return Pos().Pos(FRichtung + 1);
}

int TItemLochreihe::CrossAxis() const
{
    // The cross axis is the one that is neither the row's own nor square to the face. On the top a
    // row along X is shifted in Y (2); on sides 1 and 3, which are square to X, a row along Y is
    // shifted in Z (3). A row pointing into the face has no cross axis and gives 0.
    static constexpr int Table[3][3] = { { 2, 1, 0 }, { 0, 3, 2 }, { 3, 0, 1 } };
    if (FRichtung < 0 || FRichtung > 2)
        return 0;
    switch (Side()) {
    case 0:
    case 5:
        return Table[0][FRichtung];
    case 1:
    case 3:
        return Table[1][FRichtung];
    case 2:
    case 4:
        return Table[2][FRichtung];
    default:
        return 0;
    }
}

int TItemLochreihe::FirstRow() const
{
    // Counts from 1, so that 0 can mean that no parallel position is ticked.
    for (int i = 0; i < 3; ++i)
        if (FChkA[i])
            return i + 1;
    return 0;
}

void TItemLochreihe::ResolvePass(TPosRef *Ref, const THandleBohrNr &Callback)
{
    // A row along an undefined axis or with an undefined alignment yields no bore.
    if (FRichtung < 0 || FRichtung > 2 || FAdjType < 0 || FAdjType > 2)
        return;
    auto scratch = ScratchPoint(this, Pos());
    const int cross = CrossAxis();
    // The parallel position replaces the cross coordinate in the scratch copy, so the item itself
    // is not changed. Without Ref or without a cross axis the row runs through its own position.
    if (Ref && cross > 0)
        scratch->Pos(cross).Assign(*Ref);
    TVektor p = GetRefPoint(*scratch);
    Extended g = FGrid->Value();
    const int axis = FRichtung + 1;
    Extended pos = axis == 1 ? p.x : axis == 2 ? p.y : p.z;
    // The far end of the item's extent along the row, measured in the same frame as pos.
    const Extended l = axis == 1 ? GetX0() + GetDX()
        : axis == 2              ? GetY0() + GetDY()
                                 : GetZ0() + GetDZ();
    const Extended margin = FMargin->Value();
    qint64 n = 0;
    if (FC_Count)
        // Bores at one place or along Z are walked one by one: a count of a hundred
        // million would take all the memory (generation refuses it, see CheckCount).
        n = std::min<qint64>(FCount->Value(), cMaxRepeatCount);
    else if (g == 0)
        n = 1;
    else {
        Extended a = 0;
        // The space available is divided by the grid. With an extent of 800, a margin of 50 and a
        // grid of 96, a row starting at 50 gives 700 / 96 = 7.29. A centred row takes the distance
        // to the nearer edge twice, so a start at 400 gives the same 2 * 350 / 96. A backward row
        // measures from its start down to the margin.
        switch (FAdjType) {
        case 0:
            a = (l - pos - margin) / g;
            break;
        case 1:
            a = 2 * ((pos > l / 2) ? l - pos - margin : pos - margin) / g;
            break;
        default:
            a = (pos - margin) / g;
            break;
        }
        // Far beyond any panel: a count that cannot be meant is taken as none.
        if (!std::isfinite(double(a)) || std::fabs(double(a)) > 1e7)
            return;
        // The bore at the start counts as well, hence the added one: 7.29 gives 8 bores, at 50 to
        // 722 for the forward row above. An a of -1 or less gives no bore, and the loop below does
        // not run.
        n = qint64(std::trunc(a)) + 1;
    }
    // The centred row moves its first bore back by half its length: 8 bores at grid 96 around 400
    // begin at 400 - 336 = 64 and end at 736. The backward row keeps its start and turns the grid
    // round. Both have to wait until the number is known, which was computed with the positive
    // grid.
    if (FAdjType == 1)
        pos -= (n - 1) * g / 2;
    else if (FAdjType == 2)
        g = -g;
    if (axis == 1)
        p.x = pos;
    else if (axis == 2)
        p.y = pos;
    else
        p.z = pos;
    const Extended r = Diameter().Value() / 2;
    // Bore i of the row, in the item's frame.
    const auto boreAt = [&](qint64 I) {
        TVektor q = p;
        const Extended at = pos + Extended(I) * g;
        if (axis == 1)
            q.x = at;
        else if (axis == 2)
            q.y = at;
        else
            q.z = at;
        return q;
    };
    // Which bores lie on the panel is told where they are drilled: a row in a turned
    // group runs across the board along its turned axis (told in the row's own frame,
    // the bores a turn brought onto the board were left out, and some beside it kept).
    // Along X or Y only the bores between the panel's edges can lie in it; a count far
    // beyond them (a stored or computed Count) is not walked bore by bore. One bore of
    // slack on each side leaves the decision to the panel test itself.
    qint64 first = 0;
    qint64 last = n - 1;
    if (axis != 3 && g != 0 && n > 0) {
        const TVektor b0 = DoTransformation(boreAt(0));
        // The step is taken as the difference of two transformed bores, so it contains the turn of
        // the group, and a row may run along the other board axis or backwards. For n = 1 the
        // second point is merely computed, not drilled.
        const TVektor step = DoTransformation(boreAt(1)) - b0;
        for (int k = 1; k <= 2; ++k) {
            const Extended c = k == 1 ? b0.x : b0.y;
            const Extended d = k == 1 ? step.x : step.y;
            // A position that is not a number lies on no panel.
            if (std::isnan(c) || std::isnan(d))
                return;
            // Square to this edge: the panel test decides for every bore alike.
            if (std::fabs(d) < 1e-9)
                continue;
            // Solves for the bore numbers at which the centre lies one radius outside either edge.
            // With the first bore at 64, a step of 96, radius 5 and a panel of 800, this gives
            // -0.72 and 7.72. After rounding and slack the upper bound is 9, so of a stored count
            // of 1000 no more than the bores 0 to 9 are walked.
            Extended a = (-r - c) / d;
            Extended b = (GetPanelD(k) + r - c) / d;
            if (std::isnan(a) || std::isnan(b))
                return;
            // A row running backwards over the board has a negative step, which delivers the two
            // bounds in reverse order.
            if (a > b)
                std::swap(a, b);
            const Extended limit = Extended(n);
            // The clamp has to come before the conversion to qint64, since converting a value
            // outside its range is undefined. The bounds -1 and n still allow an empty range when
            // the row lies wholly beside the panel.
            a = std::clamp(std::floor(a) - 1, Extended(-1), limit);
            b = std::clamp(std::ceil(b) + 1, Extended(-1), limit);
            first = std::max(first, qint64(a));
            last = std::min(last, qint64(b));
        }
    }
    for (qint64 i = first; i <= last; ++i) {
        // Each bore from the start, not by adding the grid again and again, so a grid
        // such as 0.1 does not drift.
        const TVektor bore = boreAt(i);
        const TVektor onBoard = DoTransformation(bore);
        // The test uses the point on the board, but the callback receives the one in the item's
        // frame together with its number from the start of the row. Numbers of bores that are left
        // out are not reused, so the first number reported may be greater than 0.
        if (InPanel(onBoard.x, onBoard.y, r))
            Callback(this, bore, i);
    }
}

void TItemLochreihe::CheckCount() const
{
    if (!FC_Count)
        return;
    // ResolvePass silently limits a count that is too large, which suits drawing; a caller that
    // must not lose bores has to call this first and gets an exception instead.
    const qint64 n = FCount->Value();
    if (n > cMaxRepeatCount)
        throw EBaseObjectsException(QStringLiteral("Lochreihe \"%1\": %2").arg(Info(), RepeatCountTooLargeText(n)));
}

void TItemLochreihe::ResolveLochreihe(const THandleBohrPos &Callback)
{
    if (!Callback)
        return;
    // Passes everything on to the numbered form and drops the number. The reference to Callback is
    // sound because the rows are resolved before this function returns.
    ResolveLochreiheNr(
        [&Callback](TItemLochreihe *Row, const TVektor &P, qint64) { Callback(Row, P); });
}

void TItemLochreihe::ResolveLochreiheNr(const THandleBohrNr &Callback)
{
    if (!Callback)
        return;
    // Each ticked position gives one complete pass, and the bore numbers start at 0 again in each
    // of them. With none ticked there is still one pass, through the row's own position.
    bool any = false;
    for (int i = 0; i < 3; ++i)
        if (FChkA[i]) {
            any = true;
            ResolvePass(FPosA[i].get(), Callback);
        }
    if (!any)
        ResolvePass(nullptr, Callback);
}

TVektor TItemLochreihe::HintPosition()
{
    // Without a ticked position the row runs through its own point; otherwise the hint belongs at
    // the first ticked row, whose cross coordinate differs from that point.
    if (FirstRow() == 0)
        return GetAktPosition();
    return DoTransformation(StartPoint());
}

std::optional<Extended> TItemLochreihe::RowPosition(int I)
{
    const int cross = CrossAxis();
    if (cross <= 0)
        return std::nullopt;
    auto scratch = ScratchPoint(this, Pos());
    // PosA throws for an index outside 1 to 3, whether that position is ticked or not does not
    // matter. The result is the resolved coordinate in the item's frame, not the offset.
    scratch->Pos(cross).Assign(PosA(I));
    const TVektor p = GetRefPoint(*scratch);
    return cross == 1 ? p.x : cross == 2 ? p.y : p.z;
}

TVektor TItemLochreihe::StartPoint()
{
    const int first = FirstRow();
    const int cross = CrossAxis();
    auto scratch = ScratchPoint(this, Pos());
    // The same replacement as in ResolvePass, but without the shift of the alignment: for a
    // centred row this is the middle of the row and not its first bore.
    if (first > 0 && cross > 0)
        scratch->Pos(cross).Assign(*FPosA[first - 1]);
    return GetRefPoint(*scratch);
}

int TItemLochreihe::GetCaptionId() const
{
    if (Side() == 0)
        return 3;
    return Side() == 5 ? -1 : 7;
}

int TItemLochreihe::GetFormId() const
{
    // There is no form for a row along Z, whatever its side. Otherwise the top uses 3 and the four
    // side faces 7.
    if (FRichtung >= 2)
        return -1;
    if (Side() == 0)
        return 3;
    return Side() >= 1 && Side() <= 4 ? 7 : -1;
}

QString TItemLochreihe::GetDefaultCaption() const
{
    return QStringLiteral("Lochreihe");
}

void TItemLochreihe::GetLocalVarValue(int Id, QVariant &Value)
{
    if (Id == FLocalVarGrid)
        Value = FGrid->Value();
    else
        TItemBohrung::GetLocalVarValue(Id, Value);
}

void TItemLochreihe::GetStoreVersion(int &V) const
{
    TItemBohrung::GetStoreVersion(V);
    // Raises the version for a direction that earlier versions do not know, after the drilling has
    // made its own demands.
    if (V < cVersionRowAlongZ && FRichtung >= 2)
        V = cVersionRowAlongZ;
}

void TItemLochreihe::StorePos(QIODevice &Stream) const
{
    // A row on a side face keeps the cross position of its first row in the point's Z.
    const int first = FirstRow();
    if (Side() >= 1 && Side() <= 4 && (FRichtung == 0 || FRichtung == 1) && first > 0) {
        // Works on a copy so that storing does not alter the item. The axis is set to 3 after
        // Assign, which may have brought in the axis of the parallel position, so that the
        // coordinate counts as a Z.
        TPointRef copy;
        copy.Assign(Pos());
        copy.PosZ().Assign(*FPosA[first - 1]);
        copy.PosZ().SetAxis(3);
        copy.Store(Stream);
        return;
    }
    TItemBohrung::StorePos(Stream);
}

void TItemLochreihe::StoreData(QIODevice &Stream, int V) const
{
    TItemBohrung::StoreData(Stream, V);
    WriteStreamInteger(Stream, FRichtung);
    WriteStreamInteger(Stream, FAdjType);
    WriteStreamBoolean(Stream, FC_Count);
    for (TExpBase *p : { static_cast<TExpBase *>(FMargin.get()),
             static_cast<TExpBase *>(FCount.get()), static_cast<TExpBase *>(FGrid.get()) }) {
        if (V < cDrillVersionVersioned)
            p->StoreValue(Stream);
        else
            p->Store(Stream);
    }
    for (bool b : FChkA)
        WriteStreamBoolean(Stream, b);
    // The number of positions is written ahead of them; LoadData checks it and reads just as many.
    WriteStreamInteger(Stream, 3);
    for (const auto &p : FPosA)
        p->Store(Stream);
}

void TItemLochreihe::LoadData(QIODevice &Stream, int V)
{
    TItemBohrung::LoadData(Stream, V);
    FRichtung = ReadStreamInteger(Stream);
    FAdjType = ReadStreamInteger(Stream);
    FC_Count = ReadStreamBoolean(Stream);
    for (TExpBase *p : { static_cast<TExpBase *>(FMargin.get()),
             static_cast<TExpBase *>(FCount.get()), static_cast<TExpBase *>(FGrid.get()) }) {
        if (V < cDrillVersionVersioned)
            p->LoadValue(Stream);
        else
            p->Load(Stream);
    }
    for (bool &b : FChkA)
        b = ReadStreamBoolean(Stream);
    const qint32 count = ReadStreamInteger(Stream);
    // A row has three parallel positions; a file claiming more is damaged.
    if (count < 0 || count > 3)
        throw EReadError(
            QStringLiteral("Lochreihe: %1 Reihenpositionen gespeichert, höchstens 3 möglich")
                .arg(count));
    for (int i = 0; i < count; ++i)
        FPosA[i]->Load(Stream);
    const int first = FirstRow();
    // The reverse of StorePos: the height found in the point's Z goes back into the first ticked
    // position, whose own axis is kept. If none was ticked, the first one is ticked and takes the
    // height, so the row comes back as one pass at the same height.
    if (Side() >= 1 && Side() <= 4 && (FRichtung == 0 || FRichtung == 1)) {
        if (first == 0)
            FChkA[0] = true;
        TPosRef &target = *FPosA[(first == 0 ? 1 : first) - 1];
        const int axis = target.Axis();
        target.Assign(Pos().PosZ());
        target.SetAxis(axis);
    }
}

void TItemLochreihe::ReadRowRecord(TStreamer &Streamer, int Ver)
{
    // The drill part stands before the row part in the stream, so it must be consumed first. Up to
    // version 9 neither of them exists.
    ReadDrillRecord(Streamer, Ver);
    if (Ver <= 9)
        return;
    InUpdate(*this, [&] {
        if (Ver >= 16) {
            QIODevice &s = Streamer.Stream();
            SetRichtung(ReadStreamInteger(s));
            SetAdjType(ReadStreamInteger(s));
            SetC_Count(ReadStreamBoolean(s));
            FMargin->LoadValue(s);
            FCount->LoadValue(s);
            FGrid->LoadValue(s);
            for (int i = 1; i <= 3; ++i)
                SetChkA(i, ReadStreamBoolean(s));
            const qint32 count = ReadStreamInteger(s);
            // Checked before the loop, since the number from the file decides how far FPosA is
            // indexed.
            if (count < 0 || count > 3)
                throw EReadError(QStringLiteral(
                    "Lochreihe: %1 Reihenpositionen gespeichert, höchstens 3 möglich")
                                     .arg(count));
            for (int i = 0; i < count; ++i)
                FPosA[i]->Load(s);
            return;
        }
        // Direction and alignment take 8 bytes, the count flag 1, margin, count and grid 20, the
        // three ticks 3 and the three positions 36, together 68.
        TFixedRecord r(Streamer, 68);
        SetRichtung(r.NextInt32());
        SetAdjType(r.NextInt32());
        SetC_Count(r.NextBoolean());
        FMargin->SetValue(r.NextFloat64());
        FCount->SetValue(r.NextInt32());
        FGrid->SetValue(r.NextFloat64());
        for (int i = 1; i <= 3; ++i)
            SetChkA(i, r.NextBoolean());
        for (auto &p : FPosA)
            p->SetOld(r.NextPosRef());
        if (Ver < 12) {
            // Version 10 gets the direction from the side: a row on sides 1 and 3 runs along Y,
            // one on sides 2 and 4 along X, whatever the record said.
            if (Ver == 10) {
                if (Side() == 1 || Side() == 3)
                    SetRichtung(1);
                else if (Side() == 2 || Side() == 4)
                    SetRichtung(0);
            }
            if (Side() >= 1 && Side() <= 4) {
                const TPosRef &z = Pos().PosZ();
                // Type and offset of the height are copied first. All three positions get the same
                // offset with the reference types 0, 1 and 2, and the one whose type matches the
                // old point is ticked: type 2 ticks the third.
                const int zType = z.RefType();
                const double zOffset = z.Offset();
                for (int i = 0; i < 3; ++i) {
                    FPosA[i]->SetPosRef(i, QString(), zOffset);
                    SetChkA(i + 1, zType == i);
                }
            }
            if (FRichtung == 0)
                for (auto &p : FPosA)
                    MirrorTypeOf(*p);
            PointToSide(Side(), Pos());
        }
    });
}

void TItemLochreihe::ReadData(TStreamer &Streamer, int Ver)
{
    // Calls the base of the drilling and not the drilling itself, because ReadRowRecord already
    // reads the drill part; otherwise it would be consumed twice.
    TItemBase::ReadData(Streamer, Ver);
    ReadRowRecord(Streamer, Ver);
}

void TItemLochreihe::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemBohrung::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        const auto key = [](const char *K) { return QString::fromLatin1(K); };
        // The defaults describe two rows, 50 from either edge, with the unticked middle position
        // between them. As in the drilling, plain values come first and the parameters' own forms
        // below replace them.
        FPosA[0]->SetPosRef(0, QString(), Ini.ReadFloat(Section, key("ParA"), 50));
        FPosA[1]->SetPosRef(1, QString(), Ini.ReadFloat(Section, key("ParB"), 0));
        FPosA[2]->SetPosRef(2, QString(), Ini.ReadFloat(Section, key("ParC"), 50));
        FMargin->SetValue(Ini.ReadFloat(Section, key("Margin"), 50));
        FCount->SetValue(Ini.ReadInteger(Section, key("Count"), 1));
        FGrid->SetValue(Ini.ReadFloat(Section, key("Grid"), 96));
        int r = Ini.ReadInteger(Section, key("Richtung"), 0);
        r = Ini.ReadInteger(Section, key("Direction"), r);
        SetRichtung(r);
        SetAdjType(Ini.ReadInteger(Section, key("Adjustment"), 0));
        // Despite its key this flag is the choice between a given and a computed number of bores,
        // not the call of CheckCount.
        SetC_Count(Ini.ReadBool(Section, key("CheckCount"), false));
        FMargin->ReadIni(Ini, Section, key("Margin"));
        FCount->ReadIni(Ini, Section, key("Count"));
        FGrid->ReadIni(Ini, Section, key("Grid"));
        SetChkA(1, Ini.ReadBool(Section, key("CheckA"), true));
        SetChkA(2, Ini.ReadBool(Section, key("CheckB"), false));
        SetChkA(3, Ini.ReadBool(Section, key("CheckC"), true));
        FPosA[0]->ReadIni(Ini, Section, key("ParA"));
        FPosA[1]->ReadIni(Ini, Section, key("ParB"));
        FPosA[2]->ReadIni(Ini, Section, key("ParC"));
        // On a side face (1 to 4) the first row's position is a height: a template that
        // gives none drills into the middle of the edge, not 50 below the top of a thinner
        // board. On the underside, as on the top, it lies across the board: 50 from the
        // minimum holds there.
        if (Side() >= 1 && Side() <= 4
            && !IniGivesAny(Ini, Section, { "ParA", "ParAVal", "ParARef", "ParAExp" }))
            FPosA[0]->SetPosRef(1, QString(), 0);
    });
}

void TItemLochreihe::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemBohrung::SaveToIniPrim(Ini, Section);
    const auto key = [](const char *K) { return QString::fromLatin1(K); };
    Ini.WriteInteger(Section, key("Direction"), FRichtung);
    Ini.WriteInteger(Section, key("Adjustment"), FAdjType);
    Ini.WriteBool(Section, key("CheckCount"), FC_Count);
    Ini.WriteFloat(Section, key("Margin"), FMargin->Value());
    Ini.WriteInteger(Section, key("Count"), FCount->Value());
    Ini.WriteFloat(Section, key("Grid"), FGrid->Value());
    // The values alone would lose the expressions on a copy or a template; the reader
    // takes the parameters' own forms after the values, so both are written.
    FMargin->WriteIni(Ini, Section, key("Margin"));
    FCount->WriteIni(Ini, Section, key("Count"));
    FGrid->WriteIni(Ini, Section, key("Grid"));
    Ini.WriteBool(Section, key("CheckA"), FChkA[0]);
    Ini.WriteBool(Section, key("CheckB"), FChkA[1]);
    Ini.WriteBool(Section, key("CheckC"), FChkA[2]);
    FPosA[0]->WriteIni(Ini, Section, key("ParA"));
    FPosA[1]->WriteIni(Ini, Section, key("ParB"));
    FPosA[2]->WriteIni(Ini, Section, key("ParC"));
}

void TItemLochreihe::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        // Noted before the base class turns the item, because the rules for the positive quarter
        // turns refer to the face the row was on.
        const int sideBefore = Side();
        TItemBohrung::TurnAround(Code);
        int c = Code;
        NormiereTransformCode(c);
        // The quarter turns look at the side before the turn; their inverses and the
        // mirrors at the side after it (an inverse turn brings the face whose cross
        // coordinate it negates onto the side the rule names).
        const int s = (c >= 1 && c <= 3) ? sideBefore : Side();
        const auto on = [s](std::initializer_list<int> Sides) {
            return std::find(Sides.begin(), Sides.end(), s) != Sides.end();
        };
        // Two corrections are enough for a reversed axis: m mirrors the three parallel positions
        // when the cross axis is reversed, a exchanges the alignments 0 and 2 when the row's own
        // axis is. A centred row (1) is left alone by a.
        const auto m = [this] {
            for (auto &p : FPosA)
                MirrorPosRef(*p);
        };
        const auto a = [this] { SetAdjType(2 - FAdjType); };
        const bool s24 = on({ 2, 4 }), s13 = on({ 1, 3 }), s05 = on({ 0, 5 });
        const bool s1234 = on({ 1, 2, 3, 4 }), s0135 = on({ 0, 1, 3, 5 });
        // The direction is copied because the branches below are separate tests: after case 1 has
        // changed a row from Y to Z, a test on FRichtung itself would find the 2 and turn it
        // straight back to Y.
        const int r = FRichtung;
        switch (c) {
        // Code 1 exchanges Y and Z. A row along Y on side 1 has its cross positions mirrored and
        // then runs along Z; a row along X keeps its direction and at most has its positions
        // mirrored.
        case 1:
            if (r == 0 && s24)
                m();
            if (r == 1) {
                if (s13)
                    m();
                SetRichtung(2);
            }
            if (r == 2) {
                if (s1234)
                    a();
                SetRichtung(1);
            }
            break;
        // Code 2 exchanges X and Z, so rows along Y keep their direction.
        case 2:
            if (r == 0) {
                if (s24)
                    m();
                SetRichtung(2);
            }
            if (r == 1 && s13)
                m();
            if (r == 2) {
                if (s1234)
                    a();
                SetRichtung(0);
            }
            break;
        // Code 3 exchanges X and Y. This is the turn in the plane of the board, so for a row on
        // the top it reverses either the cross positions (row along X) or the alignment (row along
        // Y).
        case 3:
            if (r == 0) {
                if (s05)
                    m();
                SetRichtung(1);
            }
            if (r == 1) {
                if (s0135)
                    a();
                SetRichtung(0);
            }
            if (r == 2 && s13)
                m();
            break;
        // For an inverse turn the two corrections change places compared with case 1: the row
        // along Y now has its alignment reversed and the row along Z its positions.
        case -1:
            if (r == 0 && s24)
                m();
            if (r == 1) {
                if (s1234)
                    a();
                SetRichtung(2);
            }
            if (r == 2) {
                if (s13)
                    m();
                SetRichtung(1);
            }
            break;
        case -2:
            if (r == 0) {
                if (s1234)
                    a();
                SetRichtung(2);
            }
            if (r == 1 && s13)
                m();
            if (r == 2) {
                if (s24)
                    m();
                SetRichtung(0);
            }
            break;
        case -3:
            if (r == 0) {
                if (s0135)
                    a();
                SetRichtung(1);
            }
            if (r == 1) {
                if (s05)
                    m();
                SetRichtung(0);
            }
            if (r == 2 && s13)
                m();
            break;
        // The mirrors keep the direction. Code 11 reverses Y: a row along Y changes its alignment,
        // and the others are mirrored on those faces where Y is their cross axis.
        case 11:
            if (r == 0 && s05)
                m();
            if (r == 1)
                a();
            if (r == 2 && s13)
                m();
            break;
        // Code 12 does the same for X, code 13 below for Z.
        case 12:
            if (r == 0)
                a();
            if (r == 1 && s05)
                m();
            if (r == 2 && s24)
                m();
            break;
        case 13:
            if (r == 0 && s24)
                m();
            if (r == 1 && s13)
                m();
            if (r == 2)
                a();
            break;
        default:
            break;
        }
    });
}

void TItemLochreihe::Ungroup(TItemBaseList *Target)
{
    // Resolves the row through the same path as any other user, so single drillings are made for
    // exactly the bores that pass the panel test.
    TLochreihenAufloeser resolver(this, Target);
    ResolveLochreihe(
        [&resolver](TItemLochreihe *Row, const TVektor &P) { resolver.MakeBohrung(Row, P); });
}

// ----- Legacy rows --------------------------------------------------------------------------

TItemClass TItemLRVert::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemLRVert"), 20, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> {
            return std::make_unique<TItemLRVert>(P);
        },
        TItemLochreihe::Class()->ItemOrder, TItemLochreihe::Class()->ItemCaption,
        QStringLiteral("Lochreihe"), TItemLochreihe::Class() };
    return &info;
}

void TItemLRVert::ReadData(TStreamer &Streamer, int Ver)
{
    TItemBase::ReadData(Streamer, Ver);
    if (Ver >= 2)
        ReadRowRecord(Streamer, Ver);
    // The sum of the fields is 114 bytes if the count takes 8, which is why it is read rounded and
    // not as a 4-byte integer. Version 1 and later add the flag for the underside.
    TFixedRecord r(Streamer, Ver == 0 ? 114 : 115);
    InUpdate(*this, [&] {
        SetRichtung(r.NextInt32());
        const double dia = r.NextFloat64();
        const double depth = r.NextFloat64();
        const qint32 feed = r.NextFeed();
        const qint32 cycle = r.NextInt32();
        const bool through = r.NextBoolean();
        ApplyDrillBlock(dia, depth, feed, cycle, through, r.NextInt32());
        SetAdjType(r.NextInt32());
        SetC_Count(r.NextBoolean());
        r.Skip(1);
        // Held back until the direction is evaluated below, since that decides whether it belongs
        // to X or to Y.
        const TPosRefOld start = r.NextPosRef();
        Margin().SetValue(r.NextFloat64());
        Count().SetValue(r.NextRoundedInt32());
        Grid().SetValue(r.NextFloat64());
        for (int i = 1; i <= 3; ++i)
            SetChkA(i, r.NextBoolean());
        for (int i = 1; i <= 3; ++i)
            PosA(i).SetOld(r.NextPosRef());
        const bool bottom = Ver != 0 && r.NextBoolean();
        // The old record measured Y from the opposite edge, so whatever lies in Y has its
        // reference type mirrored: the parallel positions for a row along X, the start for a row
        // along Y. A start of type 0 becomes type 2 with the same offset.
        if (Richtung() == 0) {
            Pos().PosX().SetOld(start);
            for (int i = 1; i <= 3; ++i)
                MirrorTypeOf(PosA(i));
        } else if (Richtung() == 1) {
            Pos().PosY().SetOld({ 2 - start.RefType, start.Offset });
        }
        SetMirX(false);
        SetMirY(false);
        SetSide(bottom ? 5 : 0);
    });
}

TItemClass TItemLrHori::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemLrHori"), 20, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> {
            return std::make_unique<TItemLrHori>(P);
        },
        TItemLochreihe::Class()->ItemOrder, TItemLochreihe::Class()->ItemCaption,
        QStringLiteral("Lochreihe"), TItemLochreihe::Class() };
    return &info;
}

void TItemLrHori::ReadData(TStreamer &Streamer, int Ver)
{
    TItemBase::ReadData(Streamer, Ver);
    if (Ver >= 1)
        ReadRowRecord(Streamer, Ver);
    TFixedRecord r(Streamer, 105);
    InUpdate(*this, [&] {
        // The record holds two alignments, one for sides 1 and 3 and one for sides 2 and 4. Which
        // of them applies is known once the side has been read.
        const qint32 adj13 = r.NextInt32();
        const qint32 adj24 = r.NextInt32();
        SetC_Count(r.NextBoolean());
        r.Skip(1);
        SetSide(r.NextInt32In(-1, 4) + 1);
        Margin().SetValue(r.NextFloat64());
        Count().SetValue(r.NextRoundedInt32());
        Grid().SetValue(r.NextFloat64());
        Pos().SetOld(r.NextPointRef());
        SetMirX(r.NextBoolean());
        SetMirY(r.NextBoolean());
        const double dia = r.NextFloat64();
        const double depth = r.NextFloat64();
        const qint32 feed = r.NextFeed();
        const qint32 cycle = r.NextInt32();
        const bool through = r.NextBoolean();
        ApplyDrillBlock(dia, depth, feed, cycle, through, r.NextInt32());
        PointToSide(Side(), Pos());
        // A row in the edge runs along the face, so the side fixes the direction: Y on sides 1 and
        // 3, X on sides 2 and 4.
        if (Side() == 1 || Side() == 3) {
            SetRichtung(1);
            SetAdjType(adj13);
        } else if (Side() == 2 || Side() == 4) {
            SetRichtung(0);
            SetAdjType(adj24);
        }
        // With no position ticked, the row is resolved in a single pass through its own point,
        // which carries the height in the edge.
        for (int i = 1; i <= 3; ++i)
            SetChkA(i, false);
    });
}

void TItemLrHori::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemLochreihe::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        if (Side() == 0) {
            // In these sections Richtung names the side and not the axis, although the base class
            // has just read it as the axis. The direction is therefore set again from the side:
            // Richtung 0 gives side 1 and a row along Y, Richtung 1 gives side 2 and a row along
            // X.
            SetSide(Ini.ReadInteger(Section, QStringLiteral("Richtung"), 0) + 1);
            SetRichtung(Side() % 2 == 1 ? 1 : 0);
            PointToSide(Side(), Pos());
            // The height of the holes in the edge: without one given (a new palette
            // button's template), the middle of the board's thickness, not its top edge.
            if (!IniGivesAny(Ini, Section, { "PosZ", "RefZ", "P0ZVal", "P0ZRef", "P0ZExp" }))
                Pos().PosZ().SetPosRef(1, QString(), 0);
        }
        // The base class ticks the first and third position by default, which would add rows
        // across the edge, so the ticks are removed again.
        for (int i = 1; i <= 3; ++i)
            SetChkA(i, false);
    });
}

// ----- TLochreihenAufloeser -----------------------------------------------------------------

void TLochreihenAufloeser::MakeBohrung(TItemLochreihe *, const TVektor &Position)
{
    auto b = std::make_unique<TItemBohrung>();
    const TItemLochreihe &o = *FOwner;
    b->Existance().Assign(o.Existance());
    b->SetPriority(o.Priority());
    // The side comes before SetDirection because changing the side rebuilds the direction; in the
    // other order a tilted direction taken from the row would be computed anew.
    b->SetSide(o.Side());
    b->SetEnabled(o.Enabled());
    b->UseZLaser().Assign(o.UseZLaser());
    b->ExpLayer().Assign(o.ExpLayer());
    b->Cycle().Assign(o.Cycle());
    b->Depth().Assign(o.Depth());
    b->Diameter().Assign(o.Diameter());
    b->SetDirection(o.Direction());
    b->Feed().Assign(o.Feed());
    b->SetMirX(o.MirX());
    b->SetMirY(o.MirY());
    b->SetMirZ(o.MirZ());
    b->Pos().Assign(o.Pos());
    b->SetThrough(o.Through());
    b->Tooltype().Assign(o.Tooltype());
    // Assign first takes over the references of the row's point, then SetRelPos moves it to the
    // bore. Position is in the item's frame, as ResolvePass delivers it.
    b->Pos().SetRelPos(Position);
    // The target becomes the owner of the new drilling. Without a target the drilling is discarded
    // at the end of the function.
    if (FTarget)
        FTarget->AddElement(std::move(b));
}

// ----- Registration -------------------------------------------------------------------------

void RegisterOvItemDrillTypes()
{
    TItemRegistry &r = ItemRegistry();
    // The two current classes are registered under id 0. The legacy classes use the ids 2, 6, 3
    // and 7, the same numbers that GetCaptionId returns for the matching kind of drilling or row.
    r.RegisterItem(0, TItemBohrung::Class());
    r.RegisterItem(0, TItemLochreihe::Class());
    r.RegisterItem(2, TItemVert::Class());
    r.RegisterItem(6, TItemHori::Class());
    r.RegisterItem(3, TItemLRVert::Class());
    r.RegisterItem(7, TItemLrHori::Class());
}

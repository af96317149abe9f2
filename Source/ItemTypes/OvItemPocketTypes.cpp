/*
 * Implements circular pockets (TItemKT), rectangular pockets (TItemRT) and grooves or cuts between
 * two points (TItemNut). The two pockets share position, tool, feed and depth parameters through
 * TItemTasche, whose load and store run before their own; TItemNut stands apart and derives from
 * TItemBase directly. Data comes from versioned streams (LoadData, StoreData), from fixed-size
 * binary records (ReadData) and from INI sections. For streams, load and store must keep the same
 * field order and version tests, since nothing in these methods marks where a field begins.
 * Parameters also answer by name as local variables, through ids obtained in the constructors.
 */
#include "ItemTypes/OvItemPocketTypes.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemRecords.h"

#include <cmath>

namespace
{

// Stream versions at which the layout changed. Load and store compare with the same constants, so
// altering one shifts the reading of the fields that follow in existing streams.
constexpr int cPocketVersionVersioned = 33;
constexpr int cVersionDelta = 34;
constexpr int cVersionDepth = 36;
constexpr int cVersionRadius = 39;
constexpr int cVersionSlope = 51;
constexpr int cVersionSlopeRefBottom = 52;
constexpr int cPocketVersionToolId = 56;

// Below version 33 a parameter goes out through StoreValue, from 33 on through Store. LoadParam
// has to make the same choice for the same field, or reading continues at the wrong position.
void StoreParam(QIODevice &S, TExpBase &P, bool Versioned)
{
    if (Versioned)
        P.Store(S);
    else
        P.StoreValue(S);
}

void LoadParam(QIODevice &S, TExpBase &P, bool Versioned)
{
    if (Versioned)
        P.Load(S);
    else
        P.LoadValue(S);
}

QString Key(const char *K)
{
    return QString::fromLatin1(K);
}

} // namespace

// ----- TItemTasche --------------------------------------------------------------------------

TItemTasche::TItemTasche(TBaseObject *AParent)
    : TItemBase(AParent)
    , FPocket(std::make_unique<TExpBoolean>(this))
    , FTooltype(std::make_unique<TExpInteger>(this))
    , FToolDiam(std::make_unique<TExpDouble>(this))
    , FFeed(std::make_unique<TExpFeed>(this))
    , FCorrect(std::make_unique<TExpInteger>(this))
    , FOption(std::make_unique<TExpInteger>(this))
    , FDepth(std::make_unique<TExpDouble>(this))
    , FDeltaDepth(std::make_unique<TExpDouble>(this))
    , FDeltaCount(std::make_unique<TExpInteger>(this))
    , FToolId(std::make_unique<TExpString>(this))
{
    // The returned ids are kept because GetLocalVarValue recognises a variable by id, not by name.
    // Index 0 to 2 stands for X, Y and Z.
    FLocalVarId[0] = AddLocalVarName(QStringLiteral("_P1X"));
    FLocalVarId[1] = AddLocalVarName(QStringLiteral("_P1Y"));
    FLocalVarId[2] = AddLocalVarName(QStringLiteral("_P1Z"));
}

TItemTasche::~TItemTasche() = default;

void TItemTasche::Accept(IInterface *Visitor)
{
    // A visitor that handles TItemTasche also receives circular and rectangular pockets, because
    // their Accept falls back to this one when the visitor lacks the more specific interface.
    if (auto *v = Supports<IItemTascheVisitor>(Visitor))
        v->VisitItemTasche(this);
    else
        TItemBase::Accept(Visitor);
}

void TItemTasche::GetLocalVarValue(int Id, QVariant &Value)
{
    for (int i = 0; i < 3; ++i)
        if (Id == FLocalVarId[i]) {
            // Array indexes start at 0 and position axes at 1: _P1Y has index 1 and reads Pos(2).
            Value = double(P0().Pos(i + 1).Offset());
            return;
        }
    TItemBase::GetLocalVarValue(Id, Value);
}

void TItemTasche::GetStoreVersion(int &V) const
{
    TItemBase::GetStoreVersion(V);
    // The version is raised just when there is a tool id to keep, so a pocket without one can
    // still be written in an older layout. A tool id of blanks counts as none.
    if (V < cPocketVersionToolId && !FToolId->Value().trimmed().isEmpty())
        V = cPocketVersionToolId;
}

void TItemTasche::StoreData(QIODevice &Stream, int V) const
{
    TItemBase::StoreData(Stream, V);
    const bool versioned = V >= cPocketVersionVersioned;
    StoreParam(Stream, *FPocket, versioned);
    // Tool type and diameter use the full form in old versions as well, unlike the parameters
    // around them. LoadData follows the same pattern, so keep these two out of StoreParam.
    FTooltype->Store(Stream);
    FToolDiam->Store(Stream);
    StoreParam(Stream, *FFeed, versioned);
    StoreParam(Stream, *FCorrect, versioned);
    StoreParam(Stream, *FOption, versioned);
    // The layout below version 33 ends here. From there on fields are appended by version: a
    // stream of version 35 has both delta fields but neither depth nor tool id.
    if (!versioned)
        return;
    if (V >= cVersionDelta) {
        FDeltaDepth->Store(Stream);
        FDeltaCount->Store(Stream);
    }
    if (V >= cVersionDepth)
        FDepth->Store(Stream);
    if (V >= cPocketVersionToolId)
        FToolId->Store(Stream);
}

void TItemTasche::LoadData(QIODevice &Stream, int V)
{
    TItemBase::LoadData(Stream, V);
    const bool versioned = V >= cPocketVersionVersioned;
    LoadParam(Stream, *FPocket, versioned);
    FTooltype->Load(Stream);
    FToolDiam->Load(Stream);
    LoadParam(Stream, *FFeed, versioned);
    LoadParam(Stream, *FCorrect, versioned);
    LoadParam(Stream, *FOption, versioned);
    if (versioned) {
        if (V >= cVersionDelta) {
            FDeltaDepth->Load(Stream);
            FDeltaCount->Load(Stream);
        }
        if (V >= cVersionDepth)
            FDepth->Load(Stream);
        if (V >= cPocketVersionToolId)
            FToolId->Load(Stream);
    }
    // Relies on the base class having loaded side and position first. The range test protects the
    // table index. On side 2, for example, the table gives axis 2: an offset of 15 there becomes a
    // depth of 15, and the position is set back to 0 with its reference type kept. Without that
    // reset the depth would count twice, once as depth and once as position.
    if (V < cVersionDepth && Side() >= 0 && Side() <= 5) {
        // These versions kept the depth in the position's depth axis.
        static constexpr int DepthAxis[6] = { 3, 1, 2, 1, 2, 3 };
        TPosRef &r = P0().Pos(DepthAxis[Side()]);
        FDepth->SetValue(r.Offset());
        r.SetPosRef(r.RefType(), QString(), 0);
    }
}

void TItemTasche::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemBase::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        // The base point is stored under "Ref" by the pockets, while TItemNut uses "P0" and "P1".
        // Key names must stay equal to those in SaveToIniPrim, or saved values are no longer
        // found.
        P0().ReadIni(Ini, Section, Key("Ref"));
        FPocket->ReadIni(Ini, Section, Key("Pocket"));
        FTooltype->ReadIni(Ini, Section, Key("Tooltype"));
        FToolDiam->ReadIni(Ini, Section, Key("Diameter"));
        FFeed->ReadIni(Ini, Section, Key("Feed"));
        FCorrect->ReadIni(Ini, Section, Key("Correct"));
        FOption->ReadIni(Ini, Section, Key("Option"));
        FDepth->ReadIni(Ini, Section, Key("Depth"));
        FDeltaDepth->ReadIni(Ini, Section, Key("DeltaDepth"));
        FDeltaCount->ReadIni(Ini, Section, Key("DeltaCount"));
        FToolId->ReadIni(Ini, Section, Key("ToolID"));
    });
}

void TItemTasche::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemBase::SaveToIniPrim(Ini, Section);
    P0().WriteIni(Ini, Section, Key("Ref"));
    FPocket->WriteIni(Ini, Section, Key("Pocket"));
    FTooltype->WriteIni(Ini, Section, Key("Tooltype"));
    FToolDiam->WriteIni(Ini, Section, Key("Diameter"));
    FFeed->WriteIni(Ini, Section, Key("Feed"));
    FCorrect->WriteIni(Ini, Section, Key("Correct"));
    FOption->WriteIni(Ini, Section, Key("Option"));
    FDepth->WriteIni(Ini, Section, Key("Depth"));
    FDeltaDepth->WriteIni(Ini, Section, Key("DeltaDepth"));
    FDeltaCount->WriteIni(Ini, Section, Key("DeltaCount"));
    FToolId->WriteIni(Ini, Section, Key("ToolID"));
}

// ----- TItemKT ------------------------------------------------------------------------------

TItemKT::TItemKT(TBaseObject *AParent)
    : TItemTasche(AParent)
    , FDiameter(std::make_unique<TExpDouble>(this))
{
    FLocalVarDiameter = AddLocalVarName(QStringLiteral("_Diameter"));
}

TItemKT::~TItemKT() = default;

TItemClass TItemKT::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemKT"), 10, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> { return std::make_unique<TItemKT>(P); },
        [](int) { return QStringLiteral("1.2.3"); }, {}, QStringLiteral("Kreistasche"), nullptr };
    return &info;
}

void TItemKT::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemKTVisitor>(Visitor))
        v->VisitItemKT(this);
    else
        TItemTasche::Accept(Visitor);
}

QString TItemKT::GetDefaultCaption() const
{
    return QStringLiteral("Kreistasche");
}

void TItemKT::GetLocalVarValue(int Id, QVariant &Value)
{
    if (Id == FLocalVarDiameter)
        Value = FDiameter->Value();
    else
        TItemTasche::GetLocalVarValue(Id, Value);
}

void TItemKT::LoadData(QIODevice &Stream, int V)
{
    TItemTasche::LoadData(Stream, V);
    // The diameter follows the whole TItemTasche block. A new field in the base block therefore
    // needs a version test there, as otherwise older streams would lose their place before this
    // line.
    FDiameter->Load(Stream);
}

void TItemKT::StoreData(QIODevice &Stream, int V) const
{
    TItemTasche::StoreData(Stream, V);
    FDiameter->Store(Stream);
}

void TItemKT::ReadData(TStreamer &Streamer, int Ver)
{
    // Records of version 0 have no base part ahead of the fixed record.
    if (Ver >= 1)
        TItemBase::ReadData(Streamer, Ver);
    // The Next calls consume the record in sequence, so their order is the layout. Up to version 1
    // the sizes add up to 4 + 36 + 8 + 1 + 4 + 8 + 4 + 4 + 4 = 73 bytes; version 2 adds 8 + 8 + 4
    // for depth, delta depth and delta count, which makes 93.
    TFixedRecord r(Streamer, Ver <= 1 ? 73 : 93);
    InUpdate(*this, [&] {
        SetSide(r.NextInt32In(0, 5));
        P0().SetOld(r.NextPointRef());
        // The sign is dropped, so a recorded -40 becomes a diameter of 40.
        FDiameter->SetValue(std::fabs(r.NextFloat64()));
        Pocket().SetValue(r.NextBoolean());
        Tooltype().SetValue(r.NextInt32());
        ToolDiam().SetValue(r.NextFloat64());
        Feed().SetOldValue(r.NextFeed());
        Correct().SetValue(r.NextInt32());
        Option().SetValue(r.NextInt32());
        if (Ver >= 2) {
            Depth().SetValue(r.NextFloat64());
            DeltaDepth().SetValue(r.NextFloat64());
            DeltaCount().SetValue(r.NextInt32());
        }
    });
}

void TItemKT::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemTasche::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        // The plain number comes first, with 50 when the key is missing, and ReadIni then adds a
        // stored expression. In the reverse order the plain number would be set over the
        // expression.
        FDiameter->SetValue(Ini.ReadFloat(Section, Key("KTDiameter"), 50));
        FDiameter->ReadIni(Ini, Section, Key("KTDiameter"));
    });
}

void TItemKT::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemTasche::SaveToIniPrim(Ini, Section);
    Ini.WriteFloat(Section, Key("KTDiameter"), FDiameter->Value());
    // The value alone would lose an expression on a copy or a template; the expression
    // goes beside it, and a section without it still reads as the value.
    FDiameter->WriteIni(Ini, Section, Key("KTDiameter"));
}

// ----- TItemRT ------------------------------------------------------------------------------

TItemRT::TItemRT(TBaseObject *AParent)
    : TItemTasche(AParent)
    , FWidth(std::make_unique<TExpDouble>(this))
    , FHeight(std::make_unique<TExpDouble>(this))
    , FRadius(std::make_unique<TExpDouble>(this))
    , FAngle(std::make_unique<TExpDouble>(this))
    , FAngleV(RichtungsVektor(0))
{
    FLocalVarId[0] = AddLocalVarName(QStringLiteral("_DimX"));
    FLocalVarId[1] = AddLocalVarName(QStringLiteral("_DimY"));
    FLocalVarId[2] = AddLocalVarName(QStringLiteral("_Radius"));
    FLocalVarId[3] = AddLocalVarName(QStringLiteral("_Angle"));
}

TItemRT::~TItemRT() = default;

TItemClass TItemRT::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemRT"), 11, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> { return std::make_unique<TItemRT>(P); },
        [](int) { return QStringLiteral("1.2.2"); }, {}, QStringLiteral("Rechtecktasche"),
        nullptr };
    return &info;
}

void TItemRT::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemRTVisitor>(Visitor))
        v->VisitItemRT(this);
    else
        TItemTasche::Accept(Visitor);
}

QString TItemRT::GetDefaultCaption() const
{
    return QStringLiteral("Rechtecktasche");
}

// Sets the direction alone and leaves FAngle as it is. A caller that needs both in step has to
// update the angle itself, as TurnAround does.
void TItemRT::SetAngleV(const TVektor &V)
{
    FAngleV = V;
    Changed();
}

void TItemRT::ChildChanged(TBaseObject *Child)
{
    // On side 0 the angle determines the direction vector; on other sides the vector keeps what
    // was set or loaded. It is updated before the base class hears of the change, so code reacting
    // from there already finds the new direction.
    if (Child == FAngle.get() && Side() == 0)
        FAngleV = RichtungsVektor(FAngle->Value());
    TItemTasche::ChildChanged(Child);
}

void TItemRT::GetLocalVarValue(int Id, QVariant &Value)
{
    // The order must match the ids from the constructor: _DimX, _DimY, _Radius, _Angle. It differs
    // from the stream order, where the angle comes before the radius.
    const TExpDouble *params[4] = { FWidth.get(), FHeight.get(), FRadius.get(), FAngle.get() };
    for (int i = 0; i < 4; ++i)
        if (Id == FLocalVarId[i]) {
            Value = params[i]->Value();
            return;
        }
    TItemTasche::GetLocalVarValue(Id, Value);
}

void TItemRT::LoadData(QIODevice &Stream, int V)
{
    TItemTasche::LoadData(Stream, V);
    FWidth->Load(Stream);
    FHeight->Load(Stream);
    FAngle->Load(Stream);
    // The radius sits between angle and vector, and streams before version 39 go straight from one
    // to the other. FRadius then keeps its present value.
    if (V >= cVersionRadius)
        FRadius->Load(Stream);
    // Read last, so the stored vector stands even if loading the angle has led ChildChanged to
    // derive another one.
    FAngleV = ReadVektor(Stream);
}

void TItemRT::StoreData(QIODevice &Stream, int V) const
{
    TItemTasche::StoreData(Stream, V);
    FWidth->Store(Stream);
    FHeight->Store(Stream);
    FAngle->Store(Stream);
    if (V >= cVersionRadius)
        FRadius->Store(Stream);
    WriteVektor(Stream, FAngleV);
}

void TItemRT::ReadData(TStreamer &Streamer, int Ver)
{
    TItemBase::ReadData(Streamer, Ver);
    // Each size is the end of the last field in that version: 85 + 4 = 89 for version 0, then
    // three 10-byte floats for the direction give 119, three more for width, height and depth give
    // 149, and 4 + 8 bytes for the delta fields give 161.
    const int size = Ver == 0 ? 89 : Ver == 1 ? 119 : Ver <= 3 ? 149 : 161;
    TFixedRecord r(Streamer, size);
    InUpdate(*this, [&] {
        // Fields are addressed by absolute offset here, so the order of the reads does not matter
        // for the layout. The order of the setters still does.
        SetSide(r.Int32In(0, 0, 5));
        P0().SetOld(r.PointRef(4));
        const double w1 = r.Float64(40);
        const double h1 = r.Float64(48);
        FAngle->SetValue(r.Float64(56));
        Pocket().SetValue(r.Boolean(64));
        Tooltype().SetValue(r.Int32(65));
        ToolDiam().SetValue(r.Float64(69));
        Feed().SetOldValue(r.Feed(77));
        Correct().SetValue(r.Int32(81));
        Option().SetValue(r.Int32(85));
        // Must come after FAngle is set, because ChildChanged may derive a direction from the
        // angle and the recorded vector has to replace it. Version 0 has no vector, so it is
        // computed from the angle.
        SetAngleV(Ver == 0 ? RichtungsVektor(FAngle->Value())
                           : Vektor(r.Float80(89), r.Float80(99), r.Float80(109)));
        // Version 1 takes width and height from the 8-byte values at 40 and 48 and has no depth,
        // hence 0. From version 2 on, the 10-byte values at 119 and 129 are used instead, with the
        // depth at 139. Signs are dropped in both cases.
        if (Ver == 1) {
            FWidth->SetValue(std::fabs(w1));
            FHeight->SetValue(std::fabs(h1));
            Depth().SetValue(0);
        } else if (Ver >= 2) {
            FWidth->SetValue(std::fabs(double(r.Float80(119))));
            FHeight->SetValue(std::fabs(double(r.Float80(129))));
            Depth().SetValue(std::fabs(double(r.Float80(139))));
        }
        if (Ver >= 4) {
            DeltaCount().SetValue(r.Int32(149));
            DeltaDepth().SetValue(r.Float64(153));
        }
    });
}

void TItemRT::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemTasche::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        // A missing section entry gives a pocket of 50 by 30 with radius 0 and angle 0. As with
        // the circular pocket, plain numbers must be set before ReadIni brings in the expressions.
        FWidth->SetValue(Ini.ReadFloat(Section, Key("Width"), 50));
        FHeight->SetValue(Ini.ReadFloat(Section, Key("Height"), 30));
        FRadius->SetValue(Ini.ReadFloat(Section, Key("Radius"), 0));
        FAngle->SetValue(Ini.ReadFloat(Section, Key("Angle"), 0));
        FWidth->ReadIni(Ini, Section, Key("Width"));
        FHeight->ReadIni(Ini, Section, Key("Height"));
        FRadius->ReadIni(Ini, Section, Key("Radius"));
        FAngle->ReadIni(Ini, Section, Key("Angle"));
    });
}

void TItemRT::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemTasche::SaveToIniPrim(Ini, Section);
    Ini.WriteFloat(Section, Key("Width"), FWidth->Value());
    Ini.WriteFloat(Section, Key("Height"), FHeight->Value());
    Ini.WriteFloat(Section, Key("Radius"), FRadius->Value());
    Ini.WriteFloat(Section, Key("Angle"), FAngle->Value());
    // As with the circular pocket: the expressions beside the values.
    FWidth->WriteIni(Ini, Section, Key("Width"));
    FHeight->WriteIni(Ini, Section, Key("Height"));
    FRadius->WriteIni(Ini, Section, Key("Radius"));
    FAngle->WriteIni(Ini, Section, Key("Angle"));
}

void TItemRT::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        TItemTasche::TurnAround(Code);
        // The vector is transformed first because the new angle is computed from it. On sides
        // other than 0 just the vector turns and the angle number stays.
        SetAngleV(TransformVektor(Code, FAngleV));
        if (Side() == 0)
            FAngle->SetValue(WinkelInEbene(FAngleV));
    });
}

// ----- TItemNut -----------------------------------------------------------------------------

TItemNut::TItemNut(TBaseObject *AParent)
    : TItemBase(AParent)
    , FP0(std::make_unique<TPointRef>(this))
    , FP1(std::make_unique<TPointRef>(this))
    , FWidth(std::make_unique<TExpDouble>(this))
    , FFeed(std::make_unique<TExpFeed>(this))
    , FTooltype(std::make_unique<TExpInteger>(this))
    , FCorrect(std::make_unique<TExpInteger>(this))
    , FOption(std::make_unique<TExpInteger>(this))
    , FCorrP0(std::make_unique<TExpInteger>(this))
    , FCorrP1(std::make_unique<TExpInteger>(this))
    , FSlope(std::make_unique<TExpDouble>(this))
    , FToolId(std::make_unique<TExpString>(this))
{
    // The list order fixes the meaning of the ids: 0 to 2 for the first point, 3 to 5 for the
    // second, 6 for the width and 7 for the slope. GetLocalVarValue depends on these positions, so
    // inserting a name in the middle would return wrong values.
    int i = 0;
    for (const char *name : { "_P1X", "_P1Y", "_P1Z", "_P2X", "_P2Y", "_P2Z", "_Width", "_Slope" })
        FLocalVarId[i++] = AddLocalVarName(QString::fromLatin1(name));
}

TItemNut::~TItemNut() = default;

TItemClass TItemNut::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemNut"), 13, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> { return std::make_unique<TItemNut>(P); },
        [](int) { return QStringLiteral("1.2.1"); }, {}, QStringLiteral("Nut/Schnitt"), nullptr };
    return &info;
}

void TItemNut::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemNutVisitor>(Visitor))
        v->VisitItemNut(this);
    else
        TItemBase::Accept(Visitor);
}

QString TItemNut::GetDefaultCaption() const
{
    return QStringLiteral("Nut/Schnitt");
}

void TItemNut::SetSlopeInvert(bool V)
{
    SetChanged(FSlopeInvert, V);
}

void TItemNut::SetSlopeRefBottom(bool V)
{
    SetChanged(FSlopeRefBottom, V);
}

// Takes the midpoint of the two end points and then transforms it. Ends at (0, 0, 0) and (100, 40,
// 0) give (50, 20, 0) before the transformation.
TVektor TItemNut::HintPosition()
{
    return DoTransformation(VektorMul(VektorAdd(FP0->Ref(), FP1->Ref()), 0.5));
}

void TItemNut::GetLocalVarValue(int Id, QVariant &Value)
{
    // One pass checks the same axis of both points. _P2Y has index 4, so it is found at i = 1 and
    // reads axis 2 of FP1.
    for (int i = 0; i < 3; ++i) {
        if (Id == FLocalVarId[i]) {
            Value = double(FP0->Pos(i + 1).Offset());
            return;
        }
        if (Id == FLocalVarId[i + 3]) {
            Value = double(FP1->Pos(i + 1).Offset());
            return;
        }
    }
    if (Id == FLocalVarId[6])
        Value = FWidth->Value();
    else if (Id == FLocalVarId[7])
        Value = FSlope->Value();
    else
        TItemBase::GetLocalVarValue(Id, Value);
}

void TItemNut::GetStoreVersion(int &V) const
{
    TItemBase::GetStoreVersion(V);
    if (V < cVersionSlope) {
        // An expression needs the newer layout even if it currently yields 0, because its value
        // can change later. With V = 47 and a slope of 5, V becomes 51; a tool id then raises it
        // further to 56.
        if (FSlope->HasExpression() || !IstNull(FSlope->Value()))
            V = cVersionSlope;
        if (FSlopeRefBottom)
            V = cVersionSlopeRefBottom;
    }
    if (V < cPocketVersionToolId && !FToolId->Value().trimmed().isEmpty())
        V = cPocketVersionToolId;
}

void TItemNut::StoreData(QIODevice &Stream, int V) const
{
    TItemBase::StoreData(Stream, V);
    FP0->Store(Stream);
    FP1->Store(Stream);
    FWidth->Store(Stream);
    const bool versioned = V >= cPocketVersionVersioned;
    // The order in this list is the stream layout and has to equal the list in LoadData. The casts
    // give the differently typed parameters one common type, which the braced list needs.
    for (TExpBase *p :
        { static_cast<TExpBase *>(FFeed.get()), static_cast<TExpBase *>(FTooltype.get()),
            static_cast<TExpBase *>(FCorrect.get()), static_cast<TExpBase *>(FOption.get()),
            static_cast<TExpBase *>(FCorrP0.get()), static_cast<TExpBase *>(FCorrP1.get()) })
        StoreParam(Stream, *p, versioned);
    if (!versioned)
        return;
    // Slope and its invert flag belong together from version 51; the bottom reference follows as a
    // separate flag from 52. A version 51 stream thus ends after the invert flag.
    if (V >= cVersionSlope) {
        FSlope->Store(Stream);
        WriteStreamBoolean(Stream, FSlopeInvert);
    }
    if (V >= cVersionSlopeRefBottom)
        WriteStreamBoolean(Stream, FSlopeRefBottom);
    if (V >= cPocketVersionToolId)
        FToolId->Store(Stream);
}

void TItemNut::LoadData(QIODevice &Stream, int V)
{
    TItemBase::LoadData(Stream, V);
    FP0->Load(Stream);
    FP1->Load(Stream);
    FWidth->Load(Stream);
    const bool versioned = V >= cPocketVersionVersioned;
    for (TExpBase *p :
        { static_cast<TExpBase *>(FFeed.get()), static_cast<TExpBase *>(FTooltype.get()),
            static_cast<TExpBase *>(FCorrect.get()), static_cast<TExpBase *>(FOption.get()),
            static_cast<TExpBase *>(FCorrP0.get()), static_cast<TExpBase *>(FCorrP1.get()) })
        LoadParam(Stream, *p, versioned);
    // Older streams end after the six parameters. Returning here leaves slope, flags and tool id
    // at their present values.
    if (!versioned)
        return;
    if (V >= cVersionSlope) {
        FSlope->Load(Stream);
        // Written straight to the field, so this assignment does not pass through SetChanged as
        // the setter would.
        FSlopeInvert = ReadStreamBoolean(Stream);
    }
    if (V >= cVersionSlopeRefBottom)
        FSlopeRefBottom = ReadStreamBoolean(Stream);
    if (V >= cPocketVersionToolId)
        FToolId->Load(Stream);
}

void TItemNut::ReadData(TStreamer &Streamer, int Ver)
{
    if (Ver >= 1)
        TItemBase::ReadData(Streamer, Ver);
    // The record has the same size in each version: 4 for the side, 2 * 36 for the points, 8 for
    // the width and 6 * 4 for feed, tool type and the four correction and option numbers, 108 in
    // total.
    TFixedRecord r(Streamer, 108);
    InUpdate(*this, [&] {
        SetSide(r.NextInt32In(0, 5));
        FP0->SetOld(r.NextPointRef());
        FP1->SetOld(r.NextPointRef());
        FWidth->SetValue(r.NextFloat64());
        FFeed->SetOldValue(r.NextFeed());
        FTooltype->SetValue(r.NextInt32());
        FCorrect->SetValue(r.NextInt32());
        FOption->SetValue(r.NextInt32());
        FCorrP0->SetValue(r.NextInt32());
        FCorrP1->SetValue(r.NextInt32());
    });
}

void TItemNut::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemBase::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        FP0->ReadIni(Ini, Section, Key("P0"));
        FP1->ReadIni(Ini, Section, Key("P1"));
        FWidth->ReadIni(Ini, Section, Key("Width"));
        // The key is "Type" here but "Tooltype" in the pockets, so code that handles these
        // sections cannot use one name for both.
        FTooltype->ReadIni(Ini, Section, Key("Type"));
        FFeed->ReadIni(Ini, Section, Key("Feed"));
        FCorrect->ReadIni(Ini, Section, Key("Correct"));
        FOption->ReadIni(Ini, Section, Key("Option"));
        FCorrP0->ReadIni(Ini, Section, Key("CorrP0"));
        FCorrP1->ReadIni(Ini, Section, Key("CorrP1"));
        FSlope->ReadIni(Ini, Section, Key("Slope"));
        // The present flag serves as the default, so a section without this key leaves it
        // unchanged.
        SetSlopeInvert(Ini.ReadBool(Section, Key("SlopeInvert"), FSlopeInvert));
        FToolId->ReadIni(Ini, Section, Key("ToolID"));
    });
}

void TItemNut::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemBase::SaveToIniPrim(Ini, Section);
    FP0->WriteIni(Ini, Section, Key("P0"));
    FP1->WriteIni(Ini, Section, Key("P1"));
    FWidth->WriteIni(Ini, Section, Key("Width"));
    FTooltype->WriteIni(Ini, Section, Key("Type"));
    FFeed->WriteIni(Ini, Section, Key("Feed"));
    FCorrect->WriteIni(Ini, Section, Key("Correct"));
    FOption->WriteIni(Ini, Section, Key("Option"));
    FCorrP0->WriteIni(Ini, Section, Key("CorrP0"));
    FCorrP1->WriteIni(Ini, Section, Key("CorrP1"));
    FSlope->WriteIni(Ini, Section, Key("Slope"));
    Ini.WriteBool(Section, Key("SlopeInvert"), FSlopeInvert);
    FToolId->WriteIni(Ini, Section, Key("ToolID"));
}

void TItemNut::Swap()
{
    InUpdate(*this, [&] {
        TItemBase::Swap();
        FP0->SwapWith(*FP1);
        // Running the groove from the other end exchanges its left and right, so the correction
        // changes over: 3 - 1 = 2 and 3 - 2 = 1. Values of 0 or below stay. The slope flag flips
        // for the same reason, and a second Swap restores both.
        if (FCorrect->Value() > 0)
            FCorrect->SetValue(3 - FCorrect->Value());
        SetSlopeInvert(!FSlopeInvert);
        Changed();
    });
}

void TItemNut::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        TItemBase::TurnAround(Code);
        TransformPointRef(Code, *FP0);
        TransformPointRef(Code, *FP1);
        MirrorCorrection(Code, *FCorrect);
        // The sign of the code does not matter for the slope: -12 flips the flag just as 12 does,
        // and codes other than these three leave it alone. The points and the correction receive
        // the code with its sign.
        const int a = std::abs(Code);
        if (a == 11 || a == 12 || a == 13)
            SetSlopeInvert(!FSlopeInvert);
    });
}

void RegisterOvItemPocketTypes()
{
    // TItemTasche is not registered, as it is just the common base of the two pockets.
    ItemRegistry().RegisterItem(0, TItemKT::Class());
    ItemRegistry().RegisterItem(0, TItemRT::Class());
    ItemRegistry().RegisterItem(0, TItemNut::Class());
}

#include "Geometry/EkDxfUtils.h"

#include "Common/EkCodePage.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvFileRead.h"
#include "Common/OvFileSave.h"
#include "Common/OvNumberRead.h"
#include "Geometry/EkDxfRecordPool.h"
#include "Geometry/EkEllipses.h"
#include "Geometry/EkFitPointSpline.h"
#include "Geometry/EkFillets.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>

namespace
{

Extended GDefaultUnitFactor = 1.0L;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

std::string_view TrimBytes(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsAscii(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString DecodeBytes(std::string_view s, bool Utf8)
{
    if (IsAscii(s))
        return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    if (Utf8)
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    return DecodeWindows1252(QByteArray::fromRawData(s.data(), static_cast<qsizetype>(s.size())));
}

} // namespace

// --- Errors --------------------------------------------------------------------------------

EDxfReadError::EDxfReadError(const QString &Text, qint64 Line)
    : EDxfException(Line > 0 ? QStringLiteral("%1 (Zeile %2)").arg(Text).arg(Line) : Text)
    , FText(Text)
    , FLine(Line)
{
}

void EDxfReadError::SetFileName(const QString &Value)
{
    if (!FFileName.isEmpty())
        return;
    FFileName = Value;
    SetMessage(Message() + QStringLiteral(": ") + Value);
}

// --- Number format -------------------------------------------------------------------------

QString DxfFloatToStr(Extended X)
{
    if (!std::isfinite(X))
        return QStringLiteral("0");
    char buf[512];
    int n = 0;
    if (std::fabs(X) < 1e300L)
        n = std::snprintf(buf, sizeof buf, "%.15Lf", X);
    if (n <= 0 || n >= static_cast<int>(sizeof buf))
        n = std::snprintf(buf, sizeof buf, "%.15Lg", X);
    std::string_view s(buf, static_cast<size_t>(n));
    if (s.find('.') != std::string_view::npos && s.find('e') == std::string_view::npos) {
        while (!s.empty() && s.back() == '0')
            s.remove_suffix(1);
        if (!s.empty() && s.back() == '.')
            s.remove_suffix(1);
    }
    if (s == "-0" || s.empty())
        return QStringLiteral("0");
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

bool DxfTryStrToFloat(std::string_view Text, Extended &Value)
{
    const TNumberRead read = ReadNumber(Text, cAnyFiniteNumber);
    if (read.Ok())
        Value = read.Value;
    return read.Ok();
}

bool DxfTryStrToInt(std::string_view Text, int &Value)
{
    std::string_view s = TrimBytes(Text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    int v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    Value = v;
    return true;
}

Extended Rastern(Extended Value, Extended Step)
{
    if (Step == 0)
        return Value;
    return Step * std::nearbyint(Value / Step);
}

TVektor RasterVektor(const TVektor &V, Extended Step)
{
    return { Rastern(V.x, Step), Rastern(V.y, Step), Rastern(V.z, Step) };
}

// --- Object coordinates --------------------------------------------------------------------

namespace
{

bool IsWorldZ(const TVektor &N)
{
    return PunktGleich(-1, N, ZAchse, 1e-8L);
}

} // namespace

TVektor OcsToWcs(const TVektor &P, const TVektor &N)
{
    if (IsWorldZ(N))
        return P;
    const TVektor ax = FreieAchse(N);
    const TVektor ay = Normiere(N * ax);
    return BasisPunkt(ax, ay, N, P);
}

TVektor WcsToOcs(const TVektor &P, const TVektor &N)
{
    if (IsWorldZ(N))
        return P;
    const TVektor ax = FreieAchse(N);
    const TVektor ay = Normiere(N * ax);
    return { P.SkalarProdukt(ay * N), P.SkalarProdukt(N * ax), P.SkalarProdukt(ax * ay) };
}

// --- Group value ---------------------------------------------------------------------------

namespace
{
constexpr Extended NoUnitFactor = 1;
}

TDxfGroupValue::TDxfGroupValue(std::string_view Bytes, qint64 Line, const TDxfReader &Reader)
    : FBytes(Bytes)
    , FLine(Line)
    , FUtf8(Reader.Utf8())
    , FUnitFactor(&Reader.UnitFactor())
    , FReader(&Reader)
{
}

TDxfGroupValue::TDxfGroupValue(const QByteArray &Utf8Bytes)
    : FBytes(Utf8Bytes.constData(), static_cast<size_t>(Utf8Bytes.size()))
    , FLine(0)
    , FUtf8(true)
    , FUnitFactor(&NoUnitFactor)
    , FReader(nullptr)
{
}

void TDxfGroupValue::Fail(const char *What) const
{
    const QString shown = DecodeBytes(FBytes.substr(0, 40), FUtf8);
    throw EDxfReadError(
        QStringLiteral("%1 erwartet, gelesen \"%2\"").arg(QString::fromUtf8(What), shown), FLine);
}

Extended TDxfGroupValue::ToFloat() const
{
    const TNumberRead read = ReadNumber(FBytes, TNumberBounds {});
    if (read.Fault == TNumberFault::OutOfRange) {
        const QString shown = DecodeBytes(TrimBytes(FBytes).substr(0, 40), FUtf8);
        throw EDxfReadError(QStringLiteral("%1, gelesen \"%2\"").arg(NumberFaultText(read), shown),
            FLine);
    }
    if (!read.Ok())
        Fail("Zahl");
    return read.Value;
}

Extended TDxfGroupValue::ToAnyFloat() const
{
    TNumberFault fault = TNumberFault::None;
    const Extended v = ParseDecimalNumber(FBytes, fault);
    if (fault != TNumberFault::None)
        Fail("Zahl");
    return v;
}

Extended TDxfGroupValue::ToLength() const
{
    const Extended v = ToAnyFloat() * *FUnitFactor;
    // A length such as 1e300 is a fault of the file: its square is no number, and a
    // panel of that size would still be taken and machined.
    if (!(std::fabs(v) <= cDxfMaxLength))
        Fail("Länge bis 1e150");
    return v;
}

int TDxfGroupValue::ToInt() const
{
    int v = 0;
    if (!DxfTryStrToInt(FBytes, v))
        Fail("Ganzzahl");
    return v;
}

QString TDxfGroupValue::ToString() const
{
    return DecodeBytes(FBytes, FUtf8);
}

QString TDxfGroupValue::ToSharedString() const
{
    return FReader != nullptr ? FReader->SharedString(FBytes) : ToString();
}

const QString *TDxfGroupValue::ToKeptString() const
{
    return FReader != nullptr ? FReader->KeptString(FBytes) : nullptr;
}

QString TDxfGroupValue::ToTrimmedString() const
{
    return DecodeBytes(TrimBytes(FBytes), FUtf8);
}

TDxfRecordPool *TDxfGroupValue::Pool() const
{
    return FReader != nullptr ? FReader->Pool() : nullptr;
}

quint32 TDxfGroupValue::ToHandle() const
{
    const std::string_view s = TrimBytes(FBytes);
    quint64 v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return 0;
    return static_cast<quint32>(v);
}

// --- Item list -----------------------------------------------------------------------------

void TDxfItemDelete::operator()(TDxfItem *Item) const
{
    if (Item == nullptr)
        return;
    if (Item->FPooled)
        Item->~TDxfItem();
    else
        delete Item;
}

TDxfItemPtr AdoptPooledDxfItem(TDxfItem *Item)
{
    if (Item != nullptr)
        Item->FPooled = true;
    return TDxfItemPtr(Item);
}

namespace
{

// A record of class T placed in Pool (on the heap when there is none). Every field of
// a record has its initial value in the class, so the pooled one is constructed
// without first clearing its memory (a second write of every byte read).
template <class T> TDxfItemPtr NewDxfRecord(TDxfRecordPool *Pool)
{
    if (Pool == nullptr)
        return TDxfItemPtr(new T());
    return AdoptPooledDxfItem(new (Pool->Allocate(sizeof(T), alignof(T))) T);
}

} // namespace

TDxfItemList::TDxfItemList(const TDxfItemList &Source)
{
    FItems.reserve(Source.FItems.size());
    for (const auto &item : Source.FItems)
        FItems.emplace_back(item->Clone().release());
}

TDxfItemList &TDxfItemList::operator=(const TDxfItemList &Source)
{
    if (this != &Source) {
        TDxfItemList copy(Source);
        FItems = std::move(copy.FItems);
    }
    return *this;
}

TDxfItemList::~TDxfItemList() = default;

TDxfItem *TDxfItemList::Item(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FItems[static_cast<size_t>(Index)].get();
}

TDxfItem *TDxfItemList::Add(std::unique_ptr<TDxfItem> Item)
{
    EK_ASSERT(Item != nullptr);
    FItems.emplace_back(Item.release());
    return FItems.back().get();
}

TDxfItem *TDxfItemList::AddRecord(TDxfItemPtr Item)
{
    EK_ASSERT(Item != nullptr);
    FItems.push_back(std::move(Item));
    return FItems.back().get();
}

void TDxfItemList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    FItems.erase(FItems.begin() + Index);
}

void TDxfItemList::VisitAllItems(IInterface *Visitor) const
{
    // The items present at the start: a visitor may not change this list, but copies
    // it hands on are separate lists.
    const size_t n = FItems.size();
    for (size_t i = 0; i < n && i < FItems.size(); ++i) {
        TDxfItem *item = FItems[i].get();
        try {
            auto *v = Supports<IDxfItemVisitor>(Visitor);
            if (v == nullptr)
                throw EDxfException(QStringLiteral("no DxfItemVisitor"));
            v->VisitDxfItem(item);
        } catch (const EDxfExpansionLimit &) {
            throw; // the drawing as a whole is refused
        } catch (const Exception &e) {
            if (auto *err = Supports<IDxfItemVisitorError>(Visitor))
                err->ErrorItemClass(ClassName(*item), e);
        }
    }
}

// --- TDxfItem ------------------------------------------------------------------------------

TDxfItem::TDxfItem(const TDxfItem &Source)
    : IInterface()
    , FColor(Source.FColor)
    , FFlag70(Source.FFlag70)
{
    // A copy may outlive the pool that keeps the source's layer name.
    if (Source.FLayer != &NoLayer())
        SetLayer(Source.Layer());
    if (Source.FMore) {
        FMore = new TMore(*Source.FMore);
        FMore->Owner = nullptr;
    }
}

TDxfItem::~TDxfItem()
{
    FreeMore();
    FreeLayer();
}

const QString &TDxfItem::NoLayer()
{
    static const QString name;
    return name;
}

void TDxfItem::FreeLayer() noexcept
{
    if (FLayerOwned)
        delete FLayer;
    FLayer = &NoLayer();
    FLayerOwned = false;
}

void TDxfItem::SetLayer(const QString &Value)
{
    const QString *layer = Value.isNull() ? &NoLayer() : new QString(Value);
    FreeLayer();
    FLayer = layer;
    FLayerOwned = layer != &NoLayer();
}

void TDxfItem::FreeMore() noexcept
{
    if (FMorePooled)
        FMore->~TMore();
    else
        delete FMore;
    FMore = nullptr;
    FMorePooled = false;
}

TDxfItem::TMore &TDxfItem::More(TDxfRecordPool *Pool)
{
    // Only a record in the pool may hold memory of the pool: both then go together.
    if (FMore || !FPooled || Pool == nullptr)
        return More();
    FMore = new (Pool->Allocate(sizeof(TMore), alignof(TMore))) TMore();
    FMorePooled = true;
    TakeFlag70();
    return *FMore;
}

const QString &TDxfItem::DefaultLType()
{
    static const QString name = QStringLiteral("CONTINUOUS");
    return name;
}

void TDxfItem::Assign(const TDxfItem &Source)
{
    if (this == &Source)
        return;
    FColor = Source.FColor;
    if (FLayer != Source.FLayer)
        SetLayer(Source.Layer());
    // Everything but the owner, which stays this item's own.
    TDxfItem *owner = Owner();
    if (Source.FMore) {
        More() = *Source.FMore;
    } else if (FMore) {
        *FMore = TMore();
        FMore->Flags[0] = Source.FFlag70;
    } else {
        FFlag70 = Source.FFlag70;
    }
    if (FMore)
        FMore->Owner = owner;
}

QString TDxfItem::GetValue(int Code) const
{
    switch (Code) {
    case 5:
        return Id() != 0 ? QString::number(Id(), 16).toUpper() : QString();
    case 6:
        return LType();
    case 8: {
        const QString layer = Layer().trimmed();
        return layer.isEmpty() ? QStringLiteral("0") : layer;
    }
    case 39:
        return DxfFloatToStr(Height());
    case 62:
        return FColor == 256 ? QString() : QString::number(FColor);
    case 67:
        return PaperSpace() ? QStringLiteral("1") : QString();
    case 210:
        return DxfFloatToStr(ECS().x);
    case 220:
        return DxfFloatToStr(ECS().y);
    case 230:
        return DxfFloatToStr(ECS().z);
    case 330:
        return Owner() != nullptr ? QString::number(Owner()->Id(), 16).toUpper() : QString();
    default:
        if (Code >= 70 && Code <= 78)
            return QString::number(GetFlag(Code - 70));
        if (Code == 0)
            return RecordName();
        return QString();
    }
}

void TDxfItem::SetValue(int Code, const TDxfGroupValue &Value)
{
    switch (Code) {
    // As the setters, but the fields of a pooled record go to its pool.
    case 5:
        if (const quint32 id = Value.ToHandle(); FMore || id != 0)
            More(Value.Pool()).Id = id;
        break;
    case 6:
        if (QString name = Value.ToSharedString(); FMore || name != DefaultLType())
            More(Value.Pool()).LType = std::move(name);
        break;
    case 8:
        if (const QString *kept = PoolFor(Value.Pool()) ? Value.ToKeptString() : nullptr) {
            FreeLayer();
            FLayer = kept;
        } else {
            SetLayer(Value.ToSharedString());
        }
        break;
    case 39:
        More(Value.Pool()).Height = Value.ToLength();
        break;
    case 62:
        FColor = Value.ToInt();
        break;
    case 67:
        if (const bool paper = Value.ToInt() == 1; FMore || paper)
            More(Value.Pool()).PaperSpace = paper;
        break;
    case 210:
        More(Value.Pool()).ECS.x = Value.ToFloat();
        break;
    case 220:
        More(Value.Pool()).ECS.y = Value.ToFloat();
        break;
    case 230:
        More(Value.Pool()).ECS.z = Value.ToFloat();
        break;
    default:
        if (Code >= 70 && Code <= 78) {
            const int flag = Value.ToInt();
            if (Code == 70 && !FMore && FitsFlag70(flag))
                FFlag70 = static_cast<qint16>(flag);
            else if (FMore || flag != 0)
                More(Value.Pool()).Flags[Code - 70] = flag;
        }
        break;
    }
}

void TDxfItem::SetValueText(int Code, const QString &Text)
{
    const QByteArray bytes = Text.toUtf8();
    SetValue(Code, TDxfGroupValue(bytes));
}

void TDxfItem::Load(TDxfReader &Reader)
{
    while (Reader.Next()) {
        if (Reader.Code() <= 0) {
            EndOfRecord();
            return;
        }
        SetValue(Reader.Code(), Reader.Value());
    }
    Reader.Fail(QStringLiteral("Unerwartetes Dateiende in %1").arg(RecordName()));
}

void TDxfItem::Write(TDxfWriter &) const { }

void TDxfItem::AcceptItemVisitor(IInterface *) { }

void TDxfItem::WriteCodes(TDxfWriter &Writer, std::initializer_list<int> Codes) const
{
    for (const int code : Codes)
        Writer.WriteItemGroup(*this, code);
}

void TDxfItem::WriteEntityGroups(TDxfWriter &Writer) const
{
    WriteCodes(Writer, { 0, 8, 6, 62 });
}

// --- Named records and tables ------------------------------------------------------------------

void TDxfNamed::Assign(const TDxfItem &Source)
{
    TDxfItem::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxfNamed *>(&Source))
        FName = s->FName;
}

QString TDxfNamed::GetValue(int Code) const
{
    if (Code == 2)
        return FName;
    return TDxfItem::GetValue(Code);
}

void TDxfNamed::SetValue(int Code, const TDxfGroupValue &Value)
{
    if (Code == 2)
        FName = Value.ToTrimmedString();
    else
        TDxfItem::SetValue(Code, Value);
}

TDxfLayer::TDxfLayer()
{
    SetName(QStringLiteral("0"));
}

QString TDxfLayer::GetValue(int Code) const
{
    return TDxfNamed::GetValue(Code);
}

void TDxfLayer::Write(TDxfWriter &Writer) const
{
    Writer.WriteItemGroup(*this, 0);
    Writer.WriteGroup(100, std::string_view("AcDbSymbolTableRecord"));
    Writer.WriteGroup(100, std::string_view("AcDbLayerTableRecord"));
    WriteCodes(Writer, { 2, 70, 62, 6, 290, 370, 390 });
}

TDxfSymbolTable::TDxfSymbolTable(const TDxfSymbolTable &Source)
    : TDxfNamed(Source)
{
    for (const auto &e : Source.FItems)
        FItems.push_back({ e.Name, e.Object ? e.Object->Clone() : nullptr });
    Reindex();
}

void TDxfSymbolTable::Write(TDxfWriter &Writer) const
{
    Writer.WriteItemGroup(*this, 0);
    Writer.WriteGroup(100, std::string_view("AcDbSymbolTable"));
}

const QString &TDxfSymbolTable::NameAt(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FItems[static_cast<size_t>(Index)].Name;
}

TDxfItem *TDxfSymbolTable::ObjectAt(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FItems[static_cast<size_t>(Index)].Object.get();
}

void TDxfSymbolTable::Add(const QString &AName, std::unique_ptr<TDxfItem> Item)
{
    FIndex.Add(AName, Count());
    FItems.push_back({ AName, std::move(Item) });
}

void TDxfSymbolTable::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    FItems.erase(FItems.begin() + Index);
    Reindex();
}

void TDxfSymbolTable::DeleteIf(const std::function<bool(const QString &)> &Remove)
{
    std::erase_if(FItems, [&](const TEntry &E) { return Remove(E.Name); });
    Reindex();
}

void TDxfSymbolTable::Reindex()
{
    FIndex.Clear();
    for (size_t i = 0; i < FItems.size(); ++i)
        FIndex.Add(FItems[i].Name, static_cast<int>(i));
}

int TDxfSymbolTable::IndexOf(const QString &AName) const
{
    return FIndex.Find(AName);
}

// --- Point records -----------------------------------------------------------------------------

void TDxf1Point::Assign(const TDxfItem &Source)
{
    TDxfEntity::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxf1Point *>(&Source))
        FP0 = s->FP0;
}

QString TDxf1Point::GetValue(int Code) const
{
    switch (Code) {
    case 10:
        return DxfFloatToStr(FP0.x);
    case 20:
        return DxfFloatToStr(FP0.y);
    case 30:
        return DxfFloatToStr(FP0.z);
    default:
        return TDxfEntity::GetValue(Code);
    }
}

void TDxf1Point::SetValue(int Code, const TDxfGroupValue &Value)
{
    switch (Code) {
    case 10:
        FP0.x = Value.ToLength();
        break;
    case 20:
        FP0.y = Value.ToLength();
        break;
    case 30:
        FP0.z = Value.ToLength();
        break;
    default:
        TDxfEntity::SetValue(Code, Value);
    }
}

void TDxf2Point::Assign(const TDxfItem &Source)
{
    TDxf1Point::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxf2Point *>(&Source))
        FP1 = s->FP1;
}

QString TDxf2Point::GetValue(int Code) const
{
    switch (Code) {
    case 11:
        return DxfFloatToStr(FP1.x);
    case 21:
        return DxfFloatToStr(FP1.y);
    case 31:
        return DxfFloatToStr(FP1.z);
    default:
        return TDxf1Point::GetValue(Code);
    }
}

void TDxf2Point::SetValue(int Code, const TDxfGroupValue &Value)
{
    switch (Code) {
    case 11:
        FP1.x = Value.ToLength();
        break;
    case 21:
        FP1.y = Value.ToLength();
        break;
    case 31:
        FP1.z = Value.ToLength();
        break;
    default:
        TDxf1Point::SetValue(Code, Value);
    }
}

// --- LINE, POINT
// ----------------------------------------------------------------------------------

QString TDxfLine::GetValue(int Code) const
{
    return TDxf2Point::GetValue(Code);
}

void TDxfLine::Write(TDxfWriter &Writer) const
{
    WriteEntityGroups(Writer);
    WriteCodes(Writer, { 39, 10, 20, 30, 11, 21, 31, 210, 220, 230 });
}

void TDxfLine::AcceptItemVisitor(IInterface *Visitor)
{
    if (auto *v = Supports<IDxfLineVisitor>(Visitor))
        v->VisitDxfLine(this);
}

void TDxfPoint::Assign(const TDxfItem &Source)
{
    TDxf1Point::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxfPoint *>(&Source))
        FUCS_AngleX = s->FUCS_AngleX;
}

QString TDxfPoint::GetValue(int Code) const
{
    if (Code == 50)
        return DxfFloatToStr(FUCS_AngleX);
    return TDxf1Point::GetValue(Code);
}

void TDxfPoint::SetValue(int Code, const TDxfGroupValue &Value)
{
    if (Code == 50)
        FUCS_AngleX = Value.ToFloat();
    else
        TDxf1Point::SetValue(Code, Value);
}

void TDxfPoint::Write(TDxfWriter &Writer) const
{
    WriteEntityGroups(Writer);
    WriteCodes(Writer, { 39, 10, 20, 30, 210, 220, 230, 50 });
}

// --- CIRCLE, ARC ---------------------------------------------------------------------------------

void TDxfCircularCurve::Assign(const TDxfItem &Source)
{
    TDxf1Point::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxfCircularCurve *>(&Source))
        FRadius = s->FRadius;
}

QString TDxfCircularCurve::GetValue(int Code) const
{
    if (Code == 40)
        return DxfFloatToStr(FRadius);
    return TDxf1Point::GetValue(Code);
}

void TDxfCircularCurve::SetValue(int Code, const TDxfGroupValue &Value)
{
    if (Code == 40)
        FRadius = Value.ToLength();
    else
        TDxf1Point::SetValue(Code, Value);
}

QString TDxfCircle::GetValue(int Code) const
{
    return TDxfCircularCurve::GetValue(Code);
}

void TDxfCircle::Write(TDxfWriter &Writer) const
{
    WriteEntityGroups(Writer);
    WriteCodes(Writer, { 39, 10, 20, 30, 40, 210, 220, 230 });
}

void TDxfCircle::AcceptItemVisitor(IInterface *Visitor)
{
    if (auto *v = Supports<IDxfCircleVisitor>(Visitor))
        v->VisitDxfCircle(this);
}

void TDxfArc::Assign(const TDxfItem &Source)
{
    TDxfCircularCurve::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxfArc *>(&Source)) {
        FPhi0 = s->FPhi0;
        FPhi = s->FPhi;
    }
}

void TDxfArc::SetPhi0(Extended Value)
{
    FPhi0 = NormWinkel2Pi(Value);
}

void TDxfArc::SetPhi(Extended Value)
{
    FPhi = Value < 0 ? Value + 2 * Pi : Value;
}

Extended TDxfArc::Phi1() const
{
    Extended w = FPhi0 + FPhi;
    while (w < FPhi0)
        w += 2 * Pi;
    return w;
}

void TDxfArc::SetPhi1(Extended Value)
{
    SetPhi(Value - FPhi0);
}

Extended TDxfArc::DegPhi() const
{
    return FPhi * 180 / Pi;
}

void TDxfArc::SetDegPhi(Extended Value)
{
    SetPhi(Value * Pi / 180);
}

Extended TDxfArc::DegPhi0() const
{
    return FPhi0 * 180 / Pi;
}

void TDxfArc::SetDegPhi0(Extended Value)
{
    SetPhi0(Value * Pi / 180);
}

Extended TDxfArc::DegPhi1() const
{
    return Phi1() * 180 / Pi;
}

void TDxfArc::SetDegPhi1(Extended Value)
{
    SetPhi1(Value * Pi / 180);
}

TVektor TDxfArc::PStart() const
{
    return AddPolar(FP0, FRadius, FPhi0);
}

void TDxfArc::SetPStart(const TVektor &P)
{
    FRadius = Abstand2D(FP0, P);
    SetPhi0(Winkel(FP0, P));
}

TVektor TDxfArc::PEnd() const
{
    return AddPolar(FP0, FRadius, Phi1());
}

QString TDxfArc::GetValue(int Code) const
{
    if (Code == 50)
        return DxfFloatToStr(DegPhi0());
    if (Code == 51) {
        // Angles are written within a turn: an end past 360 degrees is its angle less a
        // turn. Only an arc of a whole turn keeps its end a turn past its start (equal
        // angles would read back as no arc).
        Extended end = DegPhi1();
        if (end >= 360 && DegPhi() < 360 - 1e-9L)
            end -= 360;
        return DxfFloatToStr(end);
    }
    return TDxfCircularCurve::GetValue(Code);
}

void TDxfArc::SetValue(int Code, const TDxfGroupValue &Value)
{
    if (Code == 50) {
        FPhi0 = Value.ToFloat();
        FHasReadStart = true;
    } else if (Code == 51) {
        FPhi = Value.ToFloat();
        FHasReadEnd = true;
    } else {
        TDxfCircularCurve::SetValue(Code, Value);
        return;
    }
    // Given from code one at a time: apply at once, in the order start before end.
    if (Value.Line() == 0)
        EndOfRecord();
}

void TDxfArc::EndOfRecord()
{
    // Start first, then end: the sweep is the same whichever came first in the file.
    const Extended start = FPhi0;
    const Extended end = FPhi;
    if (FHasReadStart)
        SetDegPhi0(start);
    if (FHasReadEnd)
        SetDegPhi1(end);
    FHasReadStart = FHasReadEnd = false;
}

void TDxfArc::Write(TDxfWriter &Writer) const
{
    WriteEntityGroups(Writer);
    WriteCodes(Writer, { 39, 10, 20, 30, 40, 50, 51, 210, 220, 230 });
}

void TDxfArc::AcceptItemVisitor(IInterface *Visitor)
{
    if (auto *v = Supports<IDxfArcVisitor>(Visitor))
        v->VisitDxfArc(this);
}

// --- ELLIPSE, TEXT ------------------------------------------------------------------------------

void TDxfEllipse::Assign(const TDxfItem &Source)
{
    TDxf2Point::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxfEllipse *>(&Source)) {
        FRadiusRatio = s->FRadiusRatio;
        FStartParameter = s->FStartParameter;
        FEndParameter = s->FEndParameter;
    }
}

QString TDxfEllipse::GetValue(int Code) const
{
    switch (Code) {
    case 40:
        return DxfFloatToStr(FRadiusRatio);
    case 41:
        return DxfFloatToStr(FStartParameter);
    case 42:
        return DxfFloatToStr(FEndParameter);
    default:
        return TDxf2Point::GetValue(Code);
    }
}

void TDxfEllipse::SetValue(int Code, const TDxfGroupValue &Value)
{
    switch (Code) {
    case 40:
        FRadiusRatio = Value.ToFloat();
        break;
    case 41: // radians, as the DXF reference defines them
        FStartParameter = Value.ToFloat();
        break;
    case 42:
        FEndParameter = Value.ToFloat();
        break;
    default:
        TDxf2Point::SetValue(Code, Value);
    }
}

void TDxfEllipse::Write(TDxfWriter &Writer) const
{
    WriteEntityGroups(Writer);
    WriteCodes(Writer, { 10, 20, 30, 11, 21, 31, 210, 220, 230, 40, 41, 42 });
}

void TDxfEllipse::AcceptItemVisitor(IInterface *Visitor)
{
    if (auto *v = Supports<IDxfEllipseVisitor>(Visitor))
        v->VisitDxfEllipse(this);
}

// --- TDxfSpline ------------------------------------------------------------------------------

void TDxfSpline::Assign(const TDxfItem &Source)
{
    TDxfEntity::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxfSpline *>(&Source)) {
        FKnots = s->FKnots;
        FWeights = s->FWeights;
        FControl = s->FControl;
        FFit = s->FFit;
        FStartTangent = s->FStartTangent;
        FEndTangent = s->FEndTangent;
        FDegreeLine = s->FDegreeLine;
    }
}

void TDxfSpline::SetValue(int Code, const TDxfGroupValue &Value)
{
    switch (Code) {
    case 71:
        FDegreeLine = Value.Line();
        TDxfEntity::SetValue(Code, Value);
        break;
    case 10:
        FControl.push_back({ Value.ToLength(), 0, 0 });
        break;
    case 20:
        if (!FControl.empty())
            FControl.back().y = Value.ToLength();
        break;
    case 30:
        if (!FControl.empty())
            FControl.back().z = Value.ToLength();
        break;
    case 11:
        FFit.push_back({ Value.ToLength(), 0, 0 });
        break;
    case 21:
        if (!FFit.empty())
            FFit.back().y = Value.ToLength();
        break;
    case 31:
        if (!FFit.empty())
            FFit.back().z = Value.ToLength();
        break;
    // The end tangents are directions: no unit factor.
    case 12:
        FStartTangent = TVektor { Value.ToFloat(), 0, 0 };
        break;
    case 22:
        if (FStartTangent)
            FStartTangent->y = Value.ToFloat();
        break;
    case 32:
        if (FStartTangent)
            FStartTangent->z = Value.ToFloat();
        break;
    case 13:
        FEndTangent = TVektor { Value.ToFloat(), 0, 0 };
        break;
    case 23:
        if (FEndTangent)
            FEndTangent->y = Value.ToFloat();
        break;
    case 33:
        if (FEndTangent)
            FEndTangent->z = Value.ToFloat();
        break;
    case 40:
        FKnots.push_back(Value.ToFloat());
        break;
    case 41:
        FWeights.push_back(Value.ToFloat());
        break;
    default:
        TDxfEntity::SetValue(Code, Value);
        break;
    }
}

void TDxfSpline::SetCurve(int Degree, std::vector<Extended> Knots, std::vector<TVektor> Control,
    std::vector<Extended> Weights)
{
    SetFlag(1, Degree);
    FKnots = std::move(Knots);
    FControl = std::move(Control);
    FWeights = std::move(Weights);
    FFit.clear();
    FStartTangent.reset();
    FEndTangent.reset();
}

void TDxfSpline::SetFitPoints(
    std::vector<TVektor> Points, std::optional<TVektor> StartTangent, std::optional<TVektor> EndTangent)
{
    SetFlag(1, 3);
    FKnots.clear();
    FControl.clear();
    FWeights.clear();
    FFit = std::move(Points);
    FStartTangent = StartTangent;
    FEndTangent = EndTangent;
}

void TDxfSpline::Write(TDxfWriter &Writer) const
{
    WriteEntityGroups(Writer);
    Writer.WriteGroup(100, std::string_view("AcDbSpline"));
    WriteCodes(Writer, { 210, 220, 230 });
    Writer.WriteGroup(70, QString::number(GetFlag(0)));
    Writer.WriteGroup(71, QString::number(Degree()));
    Writer.WriteGroup(72, QString::number(FKnots.size()));
    Writer.WriteGroup(73, QString::number(FControl.size()));
    Writer.WriteGroup(74, QString::number(FFit.size()));
    const auto point = [&](const TVektor &P, int Code) {
        Writer.WriteGroup(Code, DxfFloatToStr(P.x));
        Writer.WriteGroup(Code + 10, DxfFloatToStr(P.y));
        Writer.WriteGroup(Code + 20, DxfFloatToStr(P.z));
    };
    if (FStartTangent)
        point(*FStartTangent, 12);
    if (FEndTangent)
        point(*FEndTangent, 13);
    for (const Extended k : FKnots)
        Writer.WriteGroup(40, DxfFloatToStr(k));
    if (FWeights.size() == FControl.size())
        for (const Extended w : FWeights)
            Writer.WriteGroup(41, DxfFloatToStr(w));
    for (const TVektor &p : FControl)
        point(p, 10);
    for (const TVektor &p : FFit)
        point(p, 11);
}

void TDxfSpline::AcceptItemVisitor(IInterface *Visitor)
{
    if (auto *v = Supports<IDxfSplineVisitor>(Visitor))
        v->VisitDxfSpline(this);
    else if (Supports<IDxfLineVisitor>(Visitor))
        VisitExploded(Visitor);
}

TVektor TDxfSpline::CurvePointAt(Extended U) const
{
    // De Boor's algorithm on homogeneous points; the knot span found by bisection.
    const int p = Degree();
    const int n = int(FControl.size());
    int k = p;
    int lo = p, hi = n;
    if (U >= FKnots[size_t(n)]) {
        k = n - 1;
    } else {
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (U < FKnots[size_t(mid)])
                hi = mid;
            else
                lo = mid;
        }
        k = lo;
    }
    const bool rational = FWeights.size() == FControl.size();
    struct TH {
        Extended x, y, z, w;
    };
    std::vector<TH> d(size_t(p) + 1);
    for (int j = 0; j <= p; ++j) {
        const TVektor &c = FControl[size_t(j + k - p)];
        const Extended w = rational ? FWeights[size_t(j + k - p)] : 1;
        d[size_t(j)] = { c.x * w, c.y * w, c.z * w, w };
    }
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const Extended a0 = FKnots[size_t(j + k - p)];
            const Extended a1 = FKnots[size_t(j + 1 + k - r)];
            const Extended alpha = a1 > a0 ? (U - a0) / (a1 - a0) : 0;
            TH &q = d[size_t(j)];
            const TH &e = d[size_t(j - 1)];
            q = { (1 - alpha) * e.x + alpha * q.x, (1 - alpha) * e.y + alpha * q.y,
                (1 - alpha) * e.z + alpha * q.z, (1 - alpha) * e.w + alpha * q.w };
        }
    const TH &r = d[size_t(p)];
    const Extended w = std::fabs(r.w) > 1e-300L ? r.w : 1;
    return { r.x / w, r.y / w, r.z / w };
}

QString DxfEntityLabel(const TDxfItem &Item)
{
    QString label = Item.RecordName();
    if (Item.Id() != 0)
        label += QStringLiteral(" (Handle %1)").arg(QString::number(Item.Id(), 16).toUpper());
    return Item.Layer().isEmpty() ? label : label + QStringLiteral(" auf Ebene \"%1\"").arg(Item.Layer());
}

std::vector<TVektor> TDxfSpline::Approximation(Extended Precision) const
{
    if (Precision <= 0)
        Precision = 0.01L;
    const auto tooMany = [this] {
        return EDxfExpansionLimit(QStringLiteral("%1 ergibt mehr als %2 Strecken")
                                      .arg(DxfEntityLabel(*this))
                                      .arg(cMaxDxfSplineChords));
    };
    const int p = Degree();
    if (p > cMaxDxfSplineDegree)
        throw EDxfExpansionLimit(QStringLiteral("%1 hat den Grad %2, höher als %3%4")
                                     .arg(DxfEntityLabel(*this))
                                     .arg(p)
                                     .arg(cMaxDxfSplineDegree)
                                     .arg(FDegreeLine > 0 ? QStringLiteral(" (Zeile %1)").arg(FDegreeLine) : QString()));
    const size_t n = FControl.size();
    // Fit points alone give the cubic through them, approximated as a curve of control
    // points is.
    const auto fitPoints = [&] {
        if (FFit.size() > cMaxDxfSplineChords / 4)
            throw tooMany();
        const TFitPointCurve curve = FitPointCurve(FFit, FStartTangent, FEndTangent);
        if (curve.Control.empty())
            return std::vector<TVektor> {};
        TDxfSpline fitted(*this);
        fitted.SetCurve(curve.Degree, curve.Knots, curve.Control);
        return fitted.Approximation(Precision);
    };
    if (p < 1 || n < size_t(p) + 1 || FKnots.size() != n + size_t(p) + 1)
        return fitPoints();
    for (size_t i = 1; i < FKnots.size(); ++i)
        if (!(FKnots[i] >= FKnots[i - 1]))
            return fitPoints();
    // Every span gets at least four chords.
    if ((n - size_t(p)) > cMaxDxfSplineChords / 4)
        throw tooMany();
    // The curve lies within its control points: the tolerance follows their extent.
    TVektor lo = FControl.front(), hi = FControl.front();
    for (const TVektor &c : FControl) {
        lo = { std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z) };
        hi = { std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z) };
    }
    const Extended extent = Laenge3D(hi - lo);
    if (std::isfinite(double(extent)))
        Precision = std::max(Precision, extent * cDxfSplineRelativeTolerance);
    std::vector<TVektor> out { CurvePointAt(FKnots[size_t(p)]) };
    // Each knot span is halved until the curve's middle lies within Precision of the
    // chord (and at least four chords a span, so that an S within a span is seen).
    const std::function<void(Extended, Extended, const TVektor &, const TVektor &, int)> split
        = [&](Extended U0, Extended U1, const TVektor &A, const TVektor &B, int Depth) {
              const Extended um = (U0 + U1) / 2;
              const TVektor m = CurvePointAt(um);
              const TVektor ab = B - A;
              const Extended l = Laenge3D(ab);
              const Extended dev = l > 0 ? Laenge3D((m - A) * ab) / l : Laenge3D(m - A);
              if (Depth >= 2 && (dev <= Precision || Depth >= 18)) {
                  if (out.size() > cMaxDxfSplineChords)
                      throw tooMany();
                  out.push_back(B);
                  return;
              }
              split(U0, um, A, m, Depth + 1);
              split(um, U1, m, B, Depth + 1);
          };
    for (size_t i = size_t(p); i < n; ++i) {
        const Extended u0 = FKnots[i], u1 = FKnots[i + 1];
        if (!(u1 > u0))
            continue;
        split(u0, u1, CurvePointAt(u0), CurvePointAt(u1), 0);
    }
    return out;
}

void TDxfSpline::VisitExploded(IInterface *Visitor, Extended Precision)
{
    auto *v = Supports<IDxfLineVisitor>(Visitor);
    if (!v)
        return;
    const std::vector<TVektor> points = Approximation(Precision);
    for (size_t i = 1; i < points.size(); ++i) {
        TDxfLine line;
        line.TDxfItem::Assign(*this);
        line.SetP0(points[i - 1]);
        line.SetP1(points[i]);
        v->VisitDxfLine(&line);
    }
}

void TDxfText::Assign(const TDxfItem &Source)
{
    TDxf1Point::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxfText *>(&Source)) {
        FText = s->FText;
        FTextHeight = s->FTextHeight;
    }
}

QString TDxfText::GetValue(int Code) const
{
    if (Code == 1)
        return FText;
    if (Code == 40)
        return DxfFloatToStr(FTextHeight);
    return TDxf1Point::GetValue(Code);
}

void TDxfText::SetValue(int Code, const TDxfGroupValue &Value)
{
    if (Code == 1)
        FText = Value.ToTrimmedString();
    else if (Code == 40)
        FTextHeight = Value.ToLength();
    else
        TDxf1Point::SetValue(Code, Value);
}

void TDxfText::Write(TDxfWriter &Writer) const
{
    // The text itself, where and how high: without them an exported text is lost.
    WriteEntityGroups(Writer);
    WriteCodes(Writer, { 10, 20, 30, 40, 1 });
}

void TDxfText::AcceptItemVisitor(IInterface *Visitor)
{
    if (auto *v = Supports<IDxfTextVisitor>(Visitor))
        v->VisitDxfText(this);
}

// --- INSERT, BLOCK -----------------------------------------------------------------------------

void TDxfInsert::Assign(const TDxfItem &Source)
{
    TDxf1Point::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxfInsert *>(&Source)) {
        FName = s->FName;
        FSkalierung = s->FSkalierung;
        FRotation = s->FRotation;
        FColCount = s->FColCount;
        FRowCount = s->FRowCount;
        FColSpace = s->FColSpace;
        FRowSpace = s->FRowSpace;
    }
}

QString TDxfInsert::GetValue(int Code) const
{
    switch (Code) {
    case 2:
        return FName;
    case 41:
        return DxfFloatToStr(FSkalierung.x);
    case 42:
        return DxfFloatToStr(FSkalierung.y);
    case 43:
        return DxfFloatToStr(FSkalierung.z);
    case 44:
        return DxfFloatToStr(FColSpace);
    case 45:
        return DxfFloatToStr(FRowSpace);
    case 50:
        return DxfFloatToStr(FRotation);
    case 70:
        return QString::number(FColCount);
    case 71:
        return QString::number(FRowCount);
    default:
        return TDxf1Point::GetValue(Code);
    }
}

void TDxfInsert::SetValue(int Code, const TDxfGroupValue &Value)
{
    switch (Code) {
    case 2:
        FName = Value.ToTrimmedString();
        break;
    case 41:
        FSkalierung.x = Value.ToFloat();
        break;
    case 42:
        FSkalierung.y = Value.ToFloat();
        break;
    case 43:
        FSkalierung.z = Value.ToFloat();
        break;
    case 44:
        FColSpace = Value.ToLength();
        break;
    case 45:
        FRowSpace = Value.ToLength();
        break;
    case 50:
        FRotation = Value.ToFloat();
        break;
    case 70:
        FColCount = Value.ToInt();
        TDxf1Point::SetValue(Code, Value);
        break;
    case 71:
        FRowCount = Value.ToInt();
        TDxf1Point::SetValue(Code, Value);
        break;
    default:
        TDxf1Point::SetValue(Code, Value);
    }
}

void TDxfInsert::Write(TDxfWriter &Writer) const
{
    WriteEntityGroups(Writer);
    Writer.WriteGroup(100, std::string_view("AcDbBlockReference"));
    WriteCodes(Writer, { 2, 10, 20, 30, 41, 42, 43, 50 });
    // An array reference keeps its rows and columns (they would be lost otherwise).
    if (FColCount != 1 || FRowCount != 1)
        WriteCodes(Writer, { 70, 71, 44, 45 });
    WriteCodes(Writer, { 210, 220, 230 });
}

void TDxfInsert::AcceptItemVisitor(IInterface *Visitor)
{
    if (auto *v = Supports<IDxfInsertVisitor>(Visitor))
        v->VisitDxfInsert(this);
}

void TDxfBlock::Assign(const TDxfItem &Source)
{
    TDxf1Point::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxfBlock *>(&Source)) {
        FName = s->FName;
        if (s != this)
            FEntities = s->FEntities;
    }
}

QString TDxfBlock::GetValue(int Code) const
{
    if (Code == 2 || Code == 3)
        return FName;
    return TDxf1Point::GetValue(Code);
}

void TDxfBlock::SetValue(int Code, const TDxfGroupValue &Value)
{
    if (Code == 2)
        FName = Value.ToTrimmedString();
    else
        TDxf1Point::SetValue(Code, Value);
}

void TDxfBlock::Write(TDxfWriter &Writer) const
{
    WriteEntityGroups(Writer);
    Writer.WriteGroup(100, std::string_view("AcDbBlockBegin"));
    WriteCodes(Writer, { 2, 70, 71, 10, 20, 30, 3, 1, 4 });
    for (const auto &item : FEntities)
        item->Write(Writer);
    Writer.WriteGroup(0, std::string_view("ENDBLK"));
    Writer.WriteItemGroup(*this, 67);
}

// --- Curves ------------------------------------------------------------------------------------

void TDxfVertex::Assign(const TDxfItem &Source)
{
    TDxf1Point::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxfVertex *>(&Source))
        FTPhi4 = s->FTPhi4;
}

QString TDxfVertex::GetValue(int Code) const
{
    if (Code == 42)
        return DxfFloatToStr(FTPhi4);
    return TDxf1Point::GetValue(Code);
}

void TDxfVertex::SetValue(int Code, const TDxfGroupValue &Value)
{
    if (Code == 42)
        FTPhi4 = Value.ToFloat();
    else
        TDxf1Point::SetValue(Code, Value);
}

void TDxfVertex::Write(TDxfWriter &Writer) const
{
    WriteEntityGroups(Writer);
    WriteCodes(Writer, { 10, 20, 30, 40, 41, 42, 70, 50 });
}

void TDxfCurve::Assign(const TDxfItem &Source)
{
    TDxf1Point::Assign(Source);
    if (const auto *s = dynamic_cast<const TDxfCurve *>(&Source)) {
        FElevation = s->FElevation;
        FStartWidth = s->FStartWidth;
        FEndWidth = s->FEndWidth;
        if (s != this) {
            CopyPlain(*s);
            FVertices.Clear();
            for (const auto &v : s->FVertices) {
                auto copy = std::make_unique<TDxfVertex>();
                copy->Assign(*v);
                FVertices.Add(std::move(copy));
            }
        }
    }
}

QString TDxfCurve::GetValue(int Code) const
{
    if (Code == 90)
        return QString::number(VertexCount());
    return TDxf1Point::GetValue(Code);
}

void TDxfCurve::SetValue(int Code, const TDxfGroupValue &Value)
{
    switch (Code) {
    case 40:
        FStartWidth = static_cast<double>(Value.ToLength());
        break;
    case 41:
        FEndWidth = static_cast<double>(Value.ToLength());
        break;
    case 43:
        FStartWidth = FEndWidth = static_cast<double>(Value.ToLength());
        break;
    default:
        TDxf1Point::SetValue(Code, Value);
    }
}

void TDxfCurve::AcceptItemVisitor(IInterface *Visitor)
{
    if (auto *v = Supports<IDxfCurveVisitor>(Visitor))
        v->VisitDxfCurve(this);
}

void TDxfCurve::AddVertex(std::unique_ptr<TDxfVertex> V)
{
    MakeVertexRecords();
    if (V)
        FVertices.Add(std::move(V));
}

void TDxfCurve::AddVertex(TDxfItemPtr V)
{
    MakeVertexRecords();
    if (V)
        FVertices.AddRecord(std::move(V));
}

TDxfVertex *TDxfCurve::AddPoint(const TVektor &P, TDxfRecordPool *Pool)
{
    MakeVertexRecords();
    TDxfItemPtr v = NewDxfRecord<TDxfVertex>(Pool);
    static_cast<TDxfVertex *>(v.get())->SetP0(P);
    return static_cast<TDxfVertex *>(FVertices.AddRecord(std::move(v)));
}

TDxfVertex *TDxfCurve::AddPoint(const TVektor &P)
{
    MakeVertexRecords();
    auto v = std::make_unique<TDxfVertex>();
    v->SetP0(P);
    return static_cast<TDxfVertex *>(FVertices.Add(std::move(v)));
}

TDxfVertex *TDxfCurve::GetVertex(int I) const
{
    MakeVertexRecords();
    return static_cast<TDxfVertex *>(FVertices.Item(I));
}

TVektor TDxfCurve::GetVertexPoint(int I) const
{
    if (FPlainCount == 0)
        return GetVertex(I)->P0();
    if (I < 0 || I >= FPlainCount)
        throw EListError(I);
    const TDxfPlainVertex &v = FPlain[I];
    return { v.X(), v.Y(), 0 };
}

Extended TDxfCurve::VertexBulge(int I) const
{
    if (FPlainCount == 0)
        return GetVertex(I)->TPhi4();
    if (I < 0 || I >= FPlainCount)
        throw EListError(I);
    return FPlainBulge != nullptr ? FPlainBulge[I] : 0;
}

const TDxfVertex &TDxfCurve::VertexRecord(int I, TDxfVertex &Scratch) const
{
    if (FPlainCount == 0)
        return *GetVertex(I);
    Scratch.SetP0(GetVertexPoint(I));
    Scratch.SetTPhi4(VertexBulge(I));
    return Scratch;
}

TDxfCurve::TDxfCurve(const TDxfCurve &Source)
    : TDxf1Point(Source)
    , FVertices(Source.FVertices)
    , FElevation(Source.FElevation)
    , FStartWidth(Source.FStartWidth)
    , FEndWidth(Source.FEndWidth)
{
    CopyPlain(Source);
}

TDxfCurve::~TDxfCurve()
{
    FreePlain();
}

namespace
{

// An array of N values T{} in Pool when there is one, else on the heap; Pooled says
// which. T is trivial: a pooled array needs no destruction.
template <class T> T *NewPlainArray(int N, TDxfRecordPool *Pool, bool &Pooled)
{
    static_assert(std::is_trivially_destructible_v<T>);
    const auto n = static_cast<size_t>(N);
    Pooled = Pool != nullptr;
    if (Pool == nullptr)
        return new T[n] {};
    T *data = static_cast<T *>(Pool->Allocate(n * sizeof(T), alignof(T)));
    std::uninitialized_value_construct_n(data, n);
    return data;
}

template <class T> void FreePlainArray(T *&Data, bool &Pooled) noexcept
{
    if (!Pooled)
        delete[] Data;
    Data = nullptr;
    Pooled = false;
}

} // namespace

void TDxfCurve::FreePlain() const noexcept
{
    FreePlainArray(FPlain, FPlainPooled);
    FreePlainArray(FPlainBulge, FPlainBulgePooled);
    FPlainCount = 0;
    FPlainCapacity = 0;
}

void TDxfCurve::CopyPlain(const TDxfCurve &Source)
{
    FreePlain();
    if (Source.FPlainCount == 0)
        return;
    GrowPlain(Source.FPlainCount, nullptr);
    std::copy_n(Source.FPlain, Source.FPlainCount, FPlain);
    if (Source.FPlainBulge != nullptr) {
        MakePlainBulges(nullptr);
        std::copy_n(Source.FPlainBulge, Source.FPlainCount, FPlainBulge);
    }
    FPlainCount = Source.FPlainCount;
}

void TDxfCurve::GrowPlain(int Capacity, TDxfRecordPool *Pool)
{
    if (Capacity <= FPlainCapacity)
        return;
    Pool = PoolFor(Pool);
    bool pooled = false;
    TDxfPlainVertex *plain = NewPlainArray<TDxfPlainVertex>(Capacity, Pool, pooled);
    std::copy_n(FPlain, FPlainCount, plain);
    FreePlainArray(FPlain, FPlainPooled);
    FPlain = plain;
    FPlainPooled = pooled;
    if (FPlainBulge != nullptr) {
        Extended *bulge = NewPlainArray<Extended>(Capacity, Pool, pooled);
        std::copy_n(FPlainBulge, FPlainCount, bulge);
        FreePlainArray(FPlainBulge, FPlainBulgePooled);
        FPlainBulge = bulge;
        FPlainBulgePooled = pooled;
    }
    FPlainCapacity = Capacity;
}

void TDxfCurve::MakePlainBulges(TDxfRecordPool *Pool)
{
    if (FPlainBulge == nullptr)
        FPlainBulge = NewPlainArray<Extended>(FPlainCapacity, PoolFor(Pool), FPlainBulgePooled);
}

void TDxfCurve::ReserveVertices(int N, TDxfRecordPool *Pool)
{
    if (FVertices.Count() == 0)
        GrowPlain(N, Pool);
    else
        FVertices.Reserve(N);
}

void TDxfCurve::AddPlainVertex(TDxfRecordPool *Pool)
{
    if (FVertices.Count() != 0) {
        AddPoint(NullVektor, Pool);
        return;
    }
    if (FPlainCount == FPlainCapacity)
        GrowPlain(std::max(4, FPlainCapacity * 2), Pool);
    FPlain[FPlainCount] = TDxfPlainVertex {};
    if (FPlainBulge != nullptr)
        FPlainBulge[FPlainCount] = 0;
    ++FPlainCount;
}

void TDxfCurve::SetVertexValue(int I, int Code, const TDxfGroupValue &Value)
{
    if (FPlainCount == 0) {
        GetVertex(I)->SetValue(Code, Value);
        return;
    }
    if (I < 0 || I >= FPlainCount)
        throw EListError(I);
    // As a vertex record takes them.
    switch (Code) {
    case 10:
        FPlain[I].SetX(Value.ToLength());
        break;
    case 20:
        FPlain[I].SetY(Value.ToLength());
        break;
    case 42:
        // Most polylines have straight segments only: no bulges kept for them.
        if (const Extended bulge = Value.ToFloat();
            FPlainBulge != nullptr || bulge != 0 || std::signbit(bulge)) {
            MakePlainBulges(Value.Pool());
            FPlainBulge[I] = bulge;
        }
        break;
    default:
        // A vertex record passes over its widths (40, 41); other groups it keeps
        // (elevation, handle, layer, colour, flags, ...) need the record.
        if (Code != 40 && Code != 41)
            GetVertex(I)->SetValue(Code, Value);
        break;
    }
}

void TDxfCurve::MakeVertexRecords() const
{
    if (FPlainCount == 0)
        return;
    FVertices.Reserve(FPlainCount);
    for (int i = 0; i < FPlainCount; ++i) {
        auto v = std::make_unique<TDxfVertex>();
        v->SetP0({ FPlain[i].X(), FPlain[i].Y(), 0 });
        if (FPlainBulge != nullptr)
            v->SetTPhi4(FPlainBulge[i]);
        FVertices.Add(std::move(v));
    }
    FreePlain();
}

QString TDxfPolyline::GetValue(int Code) const
{
    if (Code == 30)
        return DxfFloatToStr(Elevation());
    return TDxfCurve::GetValue(Code);
}

void TDxfPolyline::SetValue(int Code, const TDxfGroupValue &Value)
{
    if (Code == 30) {
        const Extended z = Value.ToLength();
        SetElevation(static_cast<double>(z));
        FP0.z = z;
    } else {
        TDxfCurve::SetValue(Code, Value);
    }
}

void TDxfPolyline::Load(TDxfReader &Reader)
{
    TDxfCurve::Load(Reader);
    // The vertices follow as records of their own, up to SEQEND. Another record name
    // ends the polyline too (a writer that forgot SEQEND), so no record is swallowed.
    while (Reader.Code() == 0 && Reader.ValueIs("VERTEX")) {
        TDxfItemPtr v = NewDxfRecord<TDxfVertex>(Reader.Pool());
        v->Load(Reader);
        if (VertexCount() == 0)
            FP0 = static_cast<TDxfVertex *>(v.get())->P0();
        AddVertex(std::move(v));
        if (Reader.Code() != 0)
            Reader.SkipTo(0);
    }
    if (Reader.Code() == 0 && Reader.ValueIs("SEQEND"))
        Reader.SkipTo(0);
}

void TDxfPolyline::Write(TDxfWriter &Writer) const
{
    WriteEntityGroups(Writer);
    Writer.WriteGroup(66, std::string_view("1"));
    WriteCodes(Writer, { 10, 20, 30, 39, 70, 40, 41, 75, 210, 220, 230 });
    for (const auto &v : Vertices())
        v->Write(Writer);
    Writer.WriteGroup(0, std::string_view("SEQEND"));
}

TVektor TDxfPolyline::CurvePoint(const TVektor &P) const
{
    if ((GetFlag(0) & (8 | 16 | 64)) != 0)
        return P;
    return { P.x, P.y, P.z + static_cast<Extended>(Elevation()) };
}

TDxfLwPolyline::TDxfLwPolyline(const TDxfLwPolyline &Source)
    : TDxfCurve(Source)
{
}

QString TDxfLwPolyline::GetValue(int Code) const
{
    if (Code == 38)
        return DxfFloatToStr(Elevation());
    return TDxfCurve::GetValue(Code);
}

void TDxfLwPolyline::SetValue(int Code, const TDxfGroupValue &Value)
{
    if (Code == 90) {
        // The announced count only sizes the list; the vertices are the 10 groups.
        ReserveVertices(std::clamp(Value.ToInt(), 0, 65536), Value.Pool());
        return;
    }
    if (Code == 10) {
        FCurrent = VertexCount();
        AddPlainVertex(Value.Pool());
    } else if (Code == 38) {
        SetElevation(static_cast<double>(Value.ToLength()));
        return;
    }
    const bool vertexCode = Code == 10 || Code == 20 || Code == 40 || Code == 41 || Code == 42;
    if (FCurrent >= 0 && FCurrent < VertexCount() && vertexCode) {
        SetVertexValue(FCurrent, Code, Value);
        if (VertexCount() == 1)
            TDxfCurve::SetValue(Code, Value);
        return;
    }
    TDxfCurve::SetValue(Code, Value);
}

void TDxfLwPolyline::Write(TDxfWriter &Writer) const
{
    WriteEntityGroups(Writer);
    Writer.WriteGroup(100, std::string_view("AcDbPolyline"));
    WriteCodes(Writer, { 90, 70, 43, 38, 39 });
    // Plain vertices are written through a vertex record of the same point and bulge,
    // so that both forms write the same text.
    TDxfVertex scratch;
    for (int i = 0; i < VertexCount(); ++i) {
        const TDxfVertex &v = VertexRecord(i, scratch);
        for (const int code : { 10, 20, 40, 41, 42 })
            Writer.WriteItemGroup(v, code);
    }
    WriteCodes(Writer, { 210, 220, 230 });
}

TVektor TDxfLwPolyline::CurvePoint(const TVektor &P) const
{
    return { P.x, P.y, P.z + static_cast<Extended>(Elevation()) };
}

// --- TDxfFile ------------------------------------------------------------------------------------

Extended DefaultDxfUnitFactor()
{
    return GDefaultUnitFactor;
}

void SetDefaultDxfUnitFactor(Extended Value)
{
    GDefaultUnitFactor = Value;
}

TDxfFile::TDxfFile()
    : FUnitFactor(GDefaultUnitFactor)
{
    FLayers.SetName(QStringLiteral("LAYER"));
    FBlocks.SetName(QStringLiteral("BLOCK_RECORD"));
    Clear();
}

TDxfFile::~TDxfFile() = default;

void TDxfFile::Clear()
{
    FLayers.Clear();
    FBlocks.Clear();
    FEntities.Clear();
    FSkipped.clear();
    // The records are gone: their memory goes with the pool.
    FPool.reset();
    FLayers.Add(QStringLiteral("0"), std::make_unique<TDxfLayer>());
}

TDxfItem *TDxfFile::AddEntity(std::unique_ptr<TDxfItem> Item)
{
    EK_ASSERT(dynamic_cast<TDxfBlock *>(Item.get()) == nullptr);
    return FEntities.Add(std::move(Item));
}

TDxfBlock *TDxfFile::AddBlock(std::unique_ptr<TDxfBlock> Block)
{
    EK_ASSERT(Block != nullptr);
    TDxfBlock *b = Block.get();
    FBlocks.Add(b->Name(), std::move(Block));
    return b;
}

TDxfBlock *TDxfFile::FindBlock(const QString &Name) const
{
    const int i = FBlocks.IndexOf(Name);
    return i < 0 ? nullptr : static_cast<TDxfBlock *>(FBlocks.ObjectAt(i));
}

TDxfLayer *TDxfFile::FindLayer(const QString &Name) const
{
    const int i = FLayers.IndexOf(Name);
    return i < 0 ? nullptr : static_cast<TDxfLayer *>(FLayers.ObjectAt(i));
}

void TDxfFile::RemoveUnusedBlocks()
{
    TDxfNameIndex used;
    for (const auto &item : FEntities)
        if (const auto *ins = dynamic_cast<const TDxfInsert *>(item.get()))
            used.Add(ins->Name(), 0);
    FBlocks.DeleteIf([&](const QString &Name) { return used.Find(Name) < 0; });
}

TVektor TDxfFile::GetTxCoords(int Side, const TVektor &P)
{
    switch (Side) {
    case 0:
        return { P.x, P.y, -P.z };
    case 1:
        return { -P.y, -P.z, -P.x };
    case 2:
        return { -P.x, -P.z, P.y };
    case 3:
        return { P.y, -P.z, P.x };
    case 4:
        return { P.x, -P.z, -P.y };
    case 5:
        return { -P.x, P.y, P.z };
    default:
        return P;
    }
}

bool TDxfFile::LoadFromFile(const QString &FileName)
{
    // Files from Windows installations differ in case from the names that refer to them.
    const QString name = ResolvePathNoCase(FileName);
    if (!QFileInfo::exists(name))
        return false;
    // A FIFO would block the open, a device or a huge file fill the memory with entities.
    if (const QString error = CheckInputFile(name, cMaxDataFileSize); !error.isEmpty())
        throw EInOutError(error);
    QFile file(name);
    while (!file.open(QIODevice::ReadOnly)) {
        const QString text
            = QStringLiteral("Cannot open file \"%1\". %2")
                  .arg(QDir::toNativeSeparators(name), QStringLiteral("Nochmal versuchen?"));
        if (!FRetryPrompt || !FRetryPrompt(text))
            return false;
    }
    LoadFromDevice(file, name);
    return true;
}

void TDxfFile::LoadFromDevice(QIODevice &Device, const QString &Name)
{
    FSourceName = Name;
    try {
        TDxfReader reader(Device, FUnitFactor);
        ReadFrom(reader);
    } catch (EDxfReadError &e) {
        e.SetFileName(Name);
        throw;
    } catch (Exception &e) {
        e.SetMessage(e.Message() + QStringLiteral(": ") + Name);
        throw;
    }
}

namespace
{

TDxfItemPtr NewEntity(const TDxfReader &R)
{
    const std::string_view v = TrimBytes(R.RawValue());
    TDxfRecordPool *pool = R.Pool();
    if (v == "LINE" || v == "3DLINE")
        return NewDxfRecord<TDxfLine>(pool);
    if (v == "POINT")
        return NewDxfRecord<TDxfPoint>(pool);
    if (v == "CIRCLE")
        return NewDxfRecord<TDxfCircle>(pool);
    if (v == "ARC")
        return NewDxfRecord<TDxfArc>(pool);
    if (v == "ELLIPSE")
        return NewDxfRecord<TDxfEllipse>(pool);
    if (v == "POLYLINE")
        return NewDxfRecord<TDxfPolyline>(pool);
    if (v == "LWPOLYLINE")
        return NewDxfRecord<TDxfLwPolyline>(pool);
    if (v == "TEXT")
        return NewDxfRecord<TDxfText>(pool);
    if (v == "SPLINE")
        return NewDxfRecord<TDxfSpline>(pool);
    if (v == "INSERT")
        return NewDxfRecord<TDxfInsert>(pool);
    return nullptr;
}

// Reads groups to the next one with code 0; the end of input is a truncated file.
void SkipRecord(TDxfReader &R, const char *Where)
{
    if (!R.SkipTo(0))
        R.Fail(QStringLiteral("Unerwartetes Dateiende in %1").arg(QString::fromLatin1(Where)));
}

// The entity list of a section or block, up to the group 0 Terminator (left current);
// records of kinds not read are counted in Skipped by name.
void ReadEntities(TDxfReader &R, TDxfItemList &List, std::string_view Terminator,
    std::map<QString, int> &Skipped)
{
    const char *where = Terminator == "ENDBLK" ? "BLOCK" : "ENTITIES";
    for (;;) {
        if (R.Code() != 0) {
            SkipRecord(R, where);
            continue;
        }
        if (R.ValueIs(Terminator))
            return;
        // Entities first: they are nearly every record (none is named as an end).
        if (auto item = NewEntity(R)) {
            item->Load(R);
            List.AddRecord(std::move(item));
        } else if (R.ValueIs("ENDSEC") || R.ValueIs("EOF") || R.ValueIs("SECTION")) {
            R.Fail(QStringLiteral("%1 erwartet, gelesen \"%2\"")
                       .arg(QString::fromLatin1(
                                Terminator.data(), static_cast<qsizetype>(Terminator.size())),
                           R.ValueString().left(40)));
        } else if (R.ValueIs("ATTRIB")) {
            // Attributes of the INSERT before: up to their SEQEND.
            do
                SkipRecord(R, where);
            while (!R.ValueIs("SEQEND") && !R.ValueIs("ENDSEC") && !R.ValueIs("ENDBLK")
                && !R.ValueIs("EOF"));
            if (R.ValueIs("SEQEND"))
                SkipRecord(R, where);
        } else {
            // Parts of records read (a stray SEQEND or VERTEX) and a block's attribute
            // definitions are no entities of their own.
            if (!R.ValueIs("SEQEND") && !R.ValueIs("VERTEX") && !R.ValueIs("ATTDEF") && Skipped.size() < 1000)
                ++Skipped[R.ValueString().trimmed().left(40)];
            SkipRecord(R, where);
        }
    }
}

} // namespace

Extended DxfInsUnitsFactor(int InsUnits)
{
    switch (InsUnits) {
    case 1:
        return 25.4L; // inches
    case 2:
        return 304.8L; // feet
    case 4:
        return 1; // millimetres
    case 5:
        return 10; // centimetres
    case 6:
        return 1000; // metres
    case 8:
        return 25.4e-6L; // microinches
    case 9:
        return 0.0254L; // mils
    case 10:
        return 914.4L; // yards
    case 13:
        return 0.001L; // microns
    case 14:
        return 100; // decimetres
    default:
        return 0;
    }
}

void TDxfFile::ReadFrom(TDxfReader &R)
{
    Clear();
    FPool = std::make_unique<TDxfRecordPool>();
    R.SetPool(FPool.get());
    FHeader = TDxfHeader();
    struct LastGroup {
        TDxfFile &F;
        TDxfReader &R;
        ~LastGroup()
        {
            F.FLastTyp = R.Code();
            F.FLastStr = R.Code() < 0 ? QString() : R.ValueString();
        }
    } last { *this, R };

    for (;;) {
        if (!R.Next())
            R.Fail(QStringLiteral("Unerwartetes Dateiende: EOF fehlt"));
        if (R.Code() != 0 || !(R.ValueIs("SECTION") || R.ValueIs("EOF")))
            R.Fail(QStringLiteral("SECTION oder EOF erwartet, gelesen %1 \"%2\"")
                       .arg(R.Code())
                       .arg(R.ValueString().left(40)));
        if (R.ValueIs("EOF"))
            return;
        if (!R.Next() || R.Code() != 2)
            R.Fail(QStringLiteral("Abschnittsname (Gruppe 2) erwartet"));
        const QString section = R.ValueString().trimmed();
        const QByteArray sectionBytes = section.toLatin1();
        const char *where = sectionBytes.constData();

        if (section == QLatin1String("HEADER")) {
            QString var;
            TVektor extMin;
            TVektor extMax;
            for (;;) {
                if (!R.Next())
                    R.Fail(QStringLiteral("Unerwartetes Dateiende in HEADER"));
                if (R.Code() == 0) {
                    if (!R.ValueIs("ENDSEC"))
                        R.Fail(QStringLiteral("ENDSEC erwartet, gelesen \"%1\"")
                                   .arg(R.ValueString().left(40)));
                    break;
                }
                if (R.Code() == 9) {
                    var = R.ValueString().trimmed();
                    continue;
                }
                TVektor *ext = var == QLatin1String("$EXTMIN") ? &extMin
                    : var == QLatin1String("$EXTMAX")          ? &extMax
                                                               : nullptr;
                if (ext != nullptr && (R.Code() == 10 || R.Code() == 20 || R.Code() == 30)) {
                    const Extended v = R.Value().ToAnyFloat();
                    (R.Code() == 10 ? ext->x : R.Code() == 20 ? ext->y : ext->z) = v;
                } else if (R.Code() == 70 && var == QLatin1String("$INSUNITS")) {
                    FHeader.InsUnits = R.Value().ToInt();
                } else if (R.Code() == 1 && var == QLatin1String("$ACADVER")) {
                    // Drawings of AutoCAD 2007 and later store text as UTF-8.
                    R.SetUtf8(R.Utf8() || TrimBytes(R.RawValue()) >= std::string_view("AC1021"));
                }
            }
            FHeader.ExtMin = extMin;
            FHeader.ExtMax = extMax;
        } else if (section == QLatin1String("TABLES")) {
            SkipRecord(R, where);
            while (!R.ValueIs("ENDSEC")) {
                if (R.ValueIs("EOF") || R.ValueIs("SECTION"))
                    R.Fail(QStringLiteral("ENDSEC erwartet, gelesen \"%1\"")
                               .arg(R.ValueString().left(40)));
                if (R.ValueIs("TABLE")) {
                    TDxfSymbolTable table;
                    table.Load(R);
                    if (table.Name() == QLatin1String("LAYER")) {
                        while (!(R.Code() == 0 && R.ValueIs("ENDTAB"))) {
                            if (R.Code() == 0 && (R.ValueIs("ENDSEC") || R.ValueIs("EOF")))
                                R.Fail(QStringLiteral("ENDTAB erwartet, gelesen \"%1\"")
                                           .arg(R.ValueString().left(40)));
                            if (R.Code() == 0 && R.ValueIs("LAYER")) {
                                auto layer = std::make_unique<TDxfLayer>();
                                layer->Load(R);
                                const QString name = layer->Name();
                                FLayers.Add(name, std::move(layer));
                            } else {
                                SkipRecord(R, where);
                            }
                        }
                    } else {
                        while (!(R.Code() == 0 && R.ValueIs("ENDTAB"))) {
                            if (R.Code() == 0 && (R.ValueIs("ENDSEC") || R.ValueIs("EOF")))
                                R.Fail(QStringLiteral("ENDTAB erwartet, gelesen \"%1\"")
                                           .arg(R.ValueString().left(40)));
                            SkipRecord(R, where);
                        }
                    }
                    SkipRecord(R, where);
                } else {
                    SkipRecord(R, where);
                }
                if (R.Code() != 0)
                    SkipRecord(R, where);
            }
        } else if (section == QLatin1String("BLOCKS")) {
            SkipRecord(R, where);
            while (!R.ValueIs("ENDSEC")) {
                if (R.ValueIs("EOF") || R.ValueIs("SECTION"))
                    R.Fail(QStringLiteral("ENDSEC erwartet, gelesen \"%1\"")
                               .arg(R.ValueString().left(40)));
                if (R.ValueIs("BLOCK")) {
                    auto block = std::make_unique<TDxfBlock>();
                    block->Load(R);
                    ReadEntities(R, block->Entities(), "ENDBLK", FSkipped);
                    AddBlock(std::move(block));
                }
                SkipRecord(R, where);
            }
        } else if (section == QLatin1String("ENTITIES")) {
            // Room for the records a drawing of this size may hold (one per 48 bytes at
            // most), so that the list is not copied while it grows; room never used
            // costs no memory.
            FEntities.Reserve(static_cast<int>(std::min<qint64>(R.SizeHint() / 48, 1 << 24)));
            SkipRecord(R, where);
            ReadEntities(R, FEntities, "ENDSEC", FSkipped);
        } else {
            do
                SkipRecord(R, where);
            while (!R.ValueIs("ENDSEC"));
        }
    }
}

void TDxfFile::SaveToFile(const QString &FileName) const
{
    if (FileName.trimmed().isEmpty())
        throw EDxfException(QStringLiteral("Ungültiger Dateiname: \"%1\"").arg(FileName));
    const QFileInfo info(FileName);
    if (!info.dir().exists() && !QDir().mkpath(info.absolutePath()))
        throw EDxfException(
            QStringLiteral("Ordner kann nicht angelegt werden: %1").arg(info.absolutePath()));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        SaveToDevice(buffer);
    } catch (Exception &e) {
        e.SetMessage(e.Message() + QStringLiteral(": ") + FileName);
        throw;
    }
    if (const QString error = SaveFileContent(FileName, buffer.data()); !error.isEmpty())
        throw EDxfException(error);
}

void TDxfFile::SaveToDevice(QIODevice &Device) const
{
    TDxfWriter w(Device);
    w.WriteGroup(0, std::string_view("SECTION"));
    w.WriteGroup(2, std::string_view("HEADER"));
    // The extents when there are any; without them the header stays empty.
    if (!IstNullVektor(FHeader.ExtMin) || !IstNullVektor(FHeader.ExtMax)) {
        for (const auto &[name, v] :
            { std::pair { "$EXTMIN", FHeader.ExtMin }, std::pair { "$EXTMAX", FHeader.ExtMax } }) {
            w.WriteGroup(9, std::string_view(name));
            w.WriteGroup(10, DxfFloatToStr(v.x));
            w.WriteGroup(20, DxfFloatToStr(v.y));
            w.WriteGroup(30, DxfFloatToStr(v.z));
        }
    }
    // The unit of its lengths, when the drawing states one.
    if (FHeader.InsUnits >= 0) {
        w.WriteGroup(9, std::string_view("$INSUNITS"));
        w.WriteGroup(70, QString::number(FHeader.InsUnits));
    }
    w.WriteGroup(0, std::string_view("ENDSEC"));

    // The layer table, so that colours and line types by layer survive the export;
    // a name is written once (the model's own layer "0" comes first).
    w.WriteGroup(0, std::string_view("SECTION"));
    w.WriteGroup(2, std::string_view("TABLES"));
    w.WriteGroup(0, std::string_view("TABLE"));
    w.WriteGroup(2, std::string_view("LAYER"));
    QStringList written;
    for (int i = 0; i < FLayers.Count(); ++i)
        if (!written.contains(FLayers.NameAt(i), Qt::CaseInsensitive))
            written.append(FLayers.NameAt(i));
    w.WriteGroup(70, QString::number(written.size()));
    written.clear();
    for (int i = 0; i < FLayers.Count(); ++i) {
        if (written.contains(FLayers.NameAt(i), Qt::CaseInsensitive))
            continue;
        written.append(FLayers.NameAt(i));
        FLayers.ObjectAt(i)->Write(w);
    }
    w.WriteGroup(0, std::string_view("ENDTAB"));
    w.WriteGroup(0, std::string_view("ENDSEC"));

    w.WriteGroup(0, std::string_view("SECTION"));
    w.WriteGroup(2, std::string_view("BLOCKS"));
    for (int i = 0; i < FBlocks.Count(); ++i)
        FBlocks.ObjectAt(i)->Write(w);
    w.WriteGroup(0, std::string_view("ENDSEC"));
    w.WriteGroup(0, std::string_view("SECTION"));
    w.WriteGroup(2, std::string_view("ENTITIES"));
    for (const auto &item : FEntities)
        item->Write(w);
    w.WriteGroup(0, std::string_view("ENDSEC"));
    w.WriteGroup(0, std::string_view("EOF"));
    w.Flush();
}

// --- Reader --------------------------------------------------------------------------------------

namespace
{
constexpr qsizetype ReadChunk = 1 << 20;
}

TDxfReader::TDxfReader(QIODevice &Device, Extended UnitFactor)
    : FDevice(Device)
    , FUnitFactor(UnitFactor)
{
    FBuffer.resize(ReadChunk);
    Fill();
    static constexpr std::string_view binary = "AutoCAD Binary DXF";
    if (FLen >= static_cast<qsizetype>(binary.size())
        && std::memcmp(FBuffer.constData(), binary.data(), binary.size()) == 0)
        throw EDxfReadError(QStringLiteral("Binäres DXF wird nicht unterstützt"), 1);
    if (FLen >= 3 && std::memcmp(FBuffer.constData(), "\xEF\xBB\xBF", 3) == 0) {
        FPos = 3;
        FUtf8 = true;
    }
}

bool TDxfReader::Fill()
{
    if (FDeviceEnd)
        return false;
    // Keep the unread tail at the front, so that a line is always contiguous.
    const qsizetype tail = FLen - FPos;
    if (FPos > 0 && tail > 0)
        std::memmove(FBuffer.data(), FBuffer.constData() + FPos, static_cast<size_t>(tail));
    FPos = 0;
    FLen = tail;
    if (FBuffer.size() - FLen < ReadChunk / 2)
        FBuffer.resize(FBuffer.size() * 2);
    const qint64 n = FDevice.read(FBuffer.data() + FLen, FBuffer.size() - FLen);
    if (n <= 0) {
        FDeviceEnd = true;
        return false;
    }
    FLen += n;
    return true;
}

namespace
{

// The first CR or LF in [Begin, Stop), else Stop. DXF lines are short (a code, a
// number): eight bytes at a time find the end of most of them at once, without the
// branch per byte that a plain scan mispredicts at every line end.
const char *FindLineEnd(const char *Begin, const char *Stop)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const char *p = Begin;
    while (Stop - p >= 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, 8);
        const std::uint64_t lf = w ^ (ones * '\n');
        const std::uint64_t cr = w ^ (ones * '\r');
        // A byte equal to the character becomes zero; the lowest flagged byte is the
        // first zero byte (later ones may be flagged falsely by the borrow).
        const std::uint64_t hit = ((lf - ones) & ~lf & highs) | ((cr - ones) & ~cr & highs);
        if constexpr (std::endian::native == std::endian::little) {
            if (hit != 0)
                return p + std::countr_zero(hit) / 8;
        } else {
            if (hit != 0)
                break;
        }
        p += 8;
    }
    while (p < Stop && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

} // namespace

// The common case inline: the line ends with LF or CR LF inside the buffer.
inline std::string_view TDxfReader::ReadLine()
{
    const char *begin = FBuffer.constData() + FPos;
    const char *const stop = FBuffer.constData() + FLen;
    const char *end = FindLineEnd(begin, stop);
    if (end + 1 < stop) {
        const qsizetype eol = end[0] == '\n' ? 1 : end[1] == '\n' ? 2 : 0;
        if (eol != 0) {
            FPos += (end - begin) + eol;
            ++FLineNo;
            return { begin, static_cast<size_t>(end - begin) };
        }
    }
    return ReadLineRest();
}

std::string_view TDxfReader::ReadLineRest()
{
    for (;;) {
        const char *begin = FBuffer.constData() + FPos;
        const char *const stop = FBuffer.constData() + FLen;
        const char *end = FindLineEnd(begin, stop);
        // CR LF, or a lone CR (old Macintosh files), ends the line before a LF.
        if (end < stop && *end == '\r' && (end + 1 < stop || FDeviceEnd)) {
            FPos += (end - begin) + ((end + 1 < stop && end[1] == '\n') ? 2 : 1);
            ++FLineNo;
            return { begin, static_cast<size_t>(end - begin) };
        }
        if (end < stop && *end == '\n') {
            FPos += (end - begin) + 1;
            ++FLineNo;
            return { begin, static_cast<size_t>(end - begin) };
        }
        if (!Fill()) {
            if (FPos < FLen) {
                // The last line has no line end.
                std::string_view line(FBuffer.constData() + FPos, static_cast<size_t>(FLen - FPos));
                if (line.back() == '\r')
                    line.remove_suffix(1);
                FPos = FLen;
                ++FLineNo;
                return line;
            }
            return {};
        }
    }
}

bool TDxfReader::Next()
{
    for (;;) {
        FValue = {};
        if (FEnd) {
            FCode = -1;
            return false;
        }
        std::string_view line;
        // A blank line where a code is expected is passed over.
        do {
            line = ReadLine();
            if (line.data() == nullptr) {
                // The end of input: errors from here on name the last line.
                FEnd = true;
                FCode = -1;
                FCodeLine = FLineNo;
                return false;
            }
        } while (line.empty() || (IsBlank(line.front()) && TrimBytes(line).empty()));
        FCodeLine = FLineNo;
        // Nearly every code line is one to three digits; anything else takes the
        // general conversion.
        int code = 0;
        bool plain = false;
        if (const size_t n = line.size(); n <= 3) {
            // Without a loop: its trip count, varying from line to line, is mispredicted.
            const auto digit = [&](size_t I) {
                return I < n ? static_cast<unsigned>(static_cast<unsigned char>(line[I])) - '0'
                             : 0u;
            };
            const unsigned a = digit(0);
            const unsigned b = digit(1);
            const unsigned c = digit(2);
            plain = a <= 9 && b <= 9 && c <= 9;
            code = static_cast<int>(n == 1 ? a : n == 2 ? a * 10 + b : a * 100 + b * 10 + c);
        } else if (n == 4) {
            plain = true;
            for (size_t i = 0; plain && i < n; ++i) {
                const char c = line[i];
                plain = c >= '0' && c <= '9';
                code = code * 10 + (c - '0');
            }
        }
        if (!plain && !DxfTryStrToInt(line, code))
            Fail(QStringLiteral("Ungültiger Gruppencode \"%1\"")
                     .arg(DecodeBytes(line.substr(0, 40), FUtf8)));
        if (code < 0) {
            FCode = code;
            return true;
        }
        const std::string_view value = ReadLine();
        if (value.data() == nullptr) {
            FEnd = true;
            Fail(QStringLiteral("Unerwartetes Dateiende nach Gruppencode %1").arg(code));
        }
        if (code == 999)
            continue;
        FCode = code;
        FValue = value;
        return true;
    }
}

TDxfGroupValue TDxfReader::Value() const
{
    return TDxfGroupValue(FValue, FCodeLine + 1, *this);
}

QString TDxfReader::SharedString(std::string_view Bytes) const
{
    const std::string key(Bytes);
    const auto it = FStrings.find(key);
    if (it != FStrings.end())
        return it->second;
    QString s = DecodeBytes(Bytes, FUtf8);
    if (FStrings.size() < 4096)
        FStrings.emplace(key, s);
    return s;
}

const QString *TDxfReader::KeptString(std::string_view Bytes) const
{
    if (FPool == nullptr)
        return nullptr;
    // A drawing uses a handful of layers: the names met first are compared directly,
    // which is cheaper than hashing every record's name.
    for (const TRecentKept &r : FRecentKept)
        if (r.Kept != nullptr && r.Key == Bytes)
            return r.Kept;
    const QString *kept = nullptr;
    if (const auto it = FKept.find(Bytes); it != FKept.end()) {
        kept = it->second;
    } else if (FKept.size() < 4096) {
        kept = &FPool->KeepString(DecodeBytes(Bytes, FUtf8));
        const auto added = FKept.emplace(std::string(Bytes), kept).first;
        // The map's keys stay in place: the recent entries may refer to them.
        for (TRecentKept &r : FRecentKept)
            if (r.Kept == nullptr) {
                r = { added->first, kept };
                break;
            }
    }
    return kept;
}

bool TDxfReader::ValueIs(std::string_view Keyword) const
{
    return TrimBytes(FValue) == Keyword;
}

QString TDxfReader::ValueString() const
{
    return DecodeBytes(FValue, FUtf8);
}

bool TDxfReader::SkipTo(int Code, std::string_view Value)
{
    while (Next())
        if (FCode == Code && (Value.empty() || ValueIs(Value)))
            return true;
    return false;
}

void TDxfReader::Fail(const QString &Text) const
{
    throw EDxfReadError(Text, FCodeLine > 0 ? FCodeLine : FLineNo);
}

// --- Writer --------------------------------------------------------------------------------------

TDxfWriter::TDxfWriter(QIODevice &Device)
    : FDevice(Device)
{
    FBuffer.reserve(1 << 16);
}

TDxfWriter::~TDxfWriter() = default;

void TDxfWriter::WriteCode(int Code)
{
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%3d\r\n", Code);
    FBuffer.append(buf, n);
}

void TDxfWriter::WriteGroup(int Code, const QString &Value)
{
    WriteCode(Code);
    FBuffer.append(EncodeWindows1252(Value));
    FBuffer.append("\r\n", 2);
    if (FBuffer.size() >= (1 << 16))
        Flush();
}

void TDxfWriter::WriteGroup(int Code, std::string_view Ascii)
{
    WriteCode(Code);
    FBuffer.append(Ascii.data(), static_cast<qsizetype>(Ascii.size()));
    FBuffer.append("\r\n", 2);
    if (FBuffer.size() >= (1 << 16))
        Flush();
}

void TDxfWriter::WriteItemGroup(const TDxfItem &Item, int Code, const QString &Value)
{
    QString v = Value;
    if (v.trimmed().isEmpty())
        v = Item.GetValue(Code);
    if (v.trimmed().isEmpty())
        return;
    WriteGroup(Code, v);
}

void TDxfWriter::Flush()
{
    if (FBuffer.isEmpty())
        return;
    if (FDevice.write(FBuffer) != FBuffer.size())
        throw EDxfException(QStringLiteral("Schreibfehler: %1").arg(FDevice.errorString()));
    FBuffer.clear();
}

// --- Exploding curves and ellipses ------------------------------------------------------------

void TDxfCurve::VisitExploded(IInterface *Visitor) const
{
    const int n = VertexCount();
    if (n == 0)
        return;
    TDxfItemList list;
    const int segments = Closed() ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const TVektor pa = GetVertexPoint(i);
        const TVektor pb = GetVertexPoint((i + 1) % n);
        if (PunktGleich(0, pa, pb, 1e-8L))
            continue;
        const Extended bulge = VertexBulge(i);
        if (bulge != 0) {
            const Extended w = 4 * std::atan(bulge);
            TVektor m;
            Extended r = 0;
            if (BogenZentrum(pa, pb, w, m, r) == 1) {
                auto arc = std::make_unique<TDxfArc>();
                arc->TDxfItem::Assign(*this);
                arc->SetP0(CurvePoint(m));
                arc->SetPStart(CurvePoint(w >= 0 ? pa : pb));
                arc->SetPhi(std::fabs(w));
                list.Add(std::move(arc));
                continue;
            }
        }
        auto line = std::make_unique<TDxfLine>();
        line->TDxfItem::Assign(*this);
        line->SetP0(OcsToWcs(CurvePoint(pa), ECS()));
        line->SetP1(OcsToWcs(CurvePoint(pb), ECS()));
        list.Add(std::move(line));
    }
    list.VisitAllItems(Visitor);
}

namespace
{

// Fits the ellipse (A, B) about the origin, major axis along X, by biarcs; the
// results are handed to Emit as arcs (centre, start, end, sweep) or lines.
class TEllipseFitter
{
public:
    using TArcSink
        = std::function<void(const TVektor &M, const TVektor &S, const TVektor &E, Extended W)>;
    using TLineSink = std::function<void(const TVektor &P, const TVektor &Q)>;

    TEllipseFitter(Extended A, Extended B, Extended Precision, TArcSink Arc, TLineSink Line)
        : FA(A)
        , FB(B)
        , FPrecision(Precision)
        , FArc(std::move(Arc))
        , FLine(std::move(Line))
    {
    }

    // From T0 to T1 (T1 > T0) in pieces that end at multiples of pi/2.
    void Run(Extended T0, Extended T1)
    {
        const Extended quarter = Pi / 2;
        Extended ta = T0;
        Extended q = (std::floor(T0 / quarter) + 1) * quarter;
        for (;;) {
            const bool last = !(q < T1);
            const Extended tb = last ? T1 : q;
            if (tb > ta)
                Fit(ta, tb, Quadrant(ta, tb), 0);
            if (last)
                break;
            ta = q;
            q += quarter;
        }
    }

private:
    TVektor Point(Extended t) const
    {
        Extended s = 0;
        Extended c = 0;
        SinCosRad(t, s, c);
        return { FA * c, FB * s, 0 };
    }

    Extended TangentAngle(Extended t) const
    {
        Extended s = 0;
        Extended c = 0;
        SinCosRad(t, s, c);
        return std::atan2(FB * c, -FA * s);
    }

    static int Quadrant(Extended ta, Extended tb)
    {
        const Extended mid = (ta + tb) / 2;
        const Extended quarter = Pi / 2;
        int k = static_cast<int>(std::floor(mid / quarter)) % 4;
        if (k < 0)
            k += 4;
        return k;
    }

    // The reflection that carries quadrant K onto the first one.
    static TVektor Mirror(const TVektor &P, int K)
    {
        TVektor r = P;
        if (K == 1 || K == 2)
            r.x = -r.x;
        if (K == 2 || K == 3)
            r.y = -r.y;
        return r;
    }

    // The deviation of the arc about M with radius R ending at the joint J from the
    // ellipse between the x of End and of J, measured in the first quadrant.
    Extended Deviation(
        const TVektor &M, const TVektor &J, const TVektor &End, Extended R, int K) const
    {
        const TVektor m = Mirror(M, K);
        const TVektor j = Mirror(J, K);
        const TVektor e = Mirror(End, K);
        const Extended jx = std::clamp<Extended>(j.x, 0, FA);
        const Extended jy = std::clamp<Extended>(j.y, 0, FB);
        const Extended ex = std::clamp<Extended>(e.x, 0, FA);
        if (ex == jx)
            return std::numeric_limits<Extended>::infinity();
        return EllipsenAbweichung(FA, FB, m.x, m.y, jx, jy, ex, jx, std::fabs(R));
    }

    void Fit(Extended ta, Extended tb, int K, int Depth)
    {
        const TVektor pa = Point(ta);
        const TVektor pb = Point(tb);
        TVektor j, m1, m2;
        Extended r1 = 0, r2 = 0, b1 = 0, b2 = 0;
        const bool ok
            = Doppelbogen(pa, pb, TangentAngle(ta), TangentAngle(tb), j, m1, m2, r1, r2, b1, b2)
            == 1;
        const Extended chord = Abstand2D(pa, pb);
        // The depth limit only guards against a tolerance that cannot be met by
        // rounding; halving 40 times leaves pieces far below any chord threshold.
        if (ok && chord >= 0.05L && Depth < 40) {
            const Extended d1 = Deviation(m1, j, pa, r1, K);
            const Extended d2 = Deviation(m2, j, pb, r2, K);
            if (d1 > FPrecision || d2 > FPrecision) {
                const Extended tm = (ta + tb) / 2;
                Fit(ta, tm, K, Depth + 1);
                Fit(tm, tb, K, Depth + 1);
                return;
            }
        }
        if (ok && chord >= 0.01L) {
            FArc(m1, pa, j, b1);
            FArc(m2, j, pb, b2);
        } else {
            FLine(pa, pb);
        }
    }

    Extended FA;
    Extended FB;
    Extended FPrecision;
    TArcSink FArc;
    TLineSink FLine;
};

} // namespace

void TDxfEllipse::VisitExploded(IInterface *Visitor, Extended Precision)
{
    FRadiusA = Laenge3D(MajorAxis());
    FDrehung = std::atan2(MajorAxis().y, MajorAxis().x);
    FRadiusB = FRadiusA * FRadiusRatio;
    if (Precision <= 0)
        Precision = 0.1L;
    if (!(FRadiusRatio > 0) || !(FRadiusA > 0) || !std::isfinite(FRadiusB))
        throw EDxfException(QStringLiteral("ELLIPSE: Achsen ungültig (Radius %1, Verhältnis %2)")
                                .arg(DxfFloatToStr(FRadiusA), DxfFloatToStr(FRadiusRatio)));

    // The ellipse's own frame in the world: X along the major axis, Y = N x X, so that
    // its parameter runs counter-clockwise about the extrusion direction N. Centre and
    // axis are world coordinates; arcs are handed on in the object coordinates of N.
    const TVektor n = Normiere(ECS());
    TVektor ux = MajorAxis() / FRadiusA;
    TVektor uy = Normiere(n * ux);
    Extended a = FRadiusA;
    Extended b = FRadiusB;
    Extended t0 = FStartParameter;
    Extended t1 = FEndParameter;
    if (b > a) {
        // The minor axis is the longer one: swap the axes, the parameter moves by pi/2.
        const TVektor oldX = ux;
        ux = uy;
        uy = -oldX;
        std::swap(a, b);
        t0 -= Pi / 2;
        t1 -= Pi / 2;
    }
    while (t1 <= t0)
        t1 += 2 * Pi;
    if (t1 - t0 > 2 * Pi)
        t1 = t0 + 2 * Pi;

    const TVektor centre = Center();
    const auto toWorld = [&](const TVektor &p) { return centre + p.x * ux + p.y * uy; };
    TDxfItemList list;
    const auto addArc = [&](const TVektor &m, const TVektor &s, const TVektor &e, Extended w) {
        auto arc = std::make_unique<TDxfArc>();
        arc->TDxfItem::Assign(*this);
        arc->SetECS(n);
        arc->SetP0(WcsToOcs(toWorld(m), n));
        arc->SetPStart(WcsToOcs(toWorld(w >= 0 ? s : e), n));
        arc->SetPhi(std::fabs(w));
        list.Add(std::move(arc));
    };
    const auto addLine = [&](const TVektor &p, const TVektor &q) {
        auto line = std::make_unique<TDxfLine>();
        line->TDxfItem::Assign(*this);
        line->SetP0(toWorld(p));
        line->SetP1(toWorld(q));
        list.Add(std::move(line));
    };

    if (IstNull(a - b) || IstNull((a - b) / a)) {
        // A circle or circular arc: exact arcs, a full turn as two halves.
        Extended s = 0, c = 0;
        const Extended sweep = t1 - t0;
        const int pieces = sweep > Pi ? 2 : 1;
        for (int i = 0; i < pieces; ++i) {
            const Extended ta = t0 + sweep * i / pieces;
            SinCosRad(ta, s, c);
            addArc(NullVektor, { a * c, a * s, 0 }, NullVektor, sweep / pieces);
        }
    } else {
        TEllipseFitter fitter(a, b, Precision, addArc, addLine);
        fitter.Run(t0, t1);
    }
    list.VisitAllItems(Visitor);
}

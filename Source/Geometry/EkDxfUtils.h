#pragma once
// The DXF file model: a drawing as far as the system uses it (header extents, layer
// and block tables, entities of the kinds below), read from and written to ASCII DXF.
//
// Reading is a pipeline with positions: TDxfReader cuts the bytes into groups (code
// line, value line) and keeps the line number; TDxfGroupValue converts one value on
// request (numbers in the fixed "." format, strings in the file's encoding); each item
// class takes the groups it knows in SetValue. A malformed file (a code line that is no
// number, a number that is not one, a missing section or end marker, binary DXF) raises
// EDxfReadError naming the line and the file. Lengths are multiplied by the reader's
// own unit factor (TDxfFile::UnitFactor), never by a process-wide one, so an inch import
// does not scale a later read.
//
// Writing goes through TDxfWriter to a byte sink; SaveToFile writes beside the target
// and renames over it.

#include "Common/EkClasses.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkDxfNameIndex.h"
#include "Geometry/EkDxfRecordPool.h"
#include "Geometry/EkPackedExtended.h"

#include <QIODevice>
#include <QStringList>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TDxfFile;
class TDxfReader;
class TDxfRecordPool;
class TDxfWriter;
class TDxfItem;
class TDxfLine;
class TDxfArc;
class TDxfCircle;
class TDxfEllipse;
class TDxfCurve;
class TDxfText;
class TDxfInsert;

// --- Errors --------------------------------------------------------------------------

// Base of the DXF errors.
class EDxfException : public Exception
{
public:
    using Exception::Exception;
};

// A drawing whose block references would produce more entities than a loader expands
// (cMaxDxfExpandedEntities). Unlike other errors of a record, it ends the whole walk.
class EDxfExpansionLimit : public EDxfException
{
public:
    using EDxfException::EDxfException;
};

// A DXF file that cannot be read: the message ends with the line (when known) and
// ": " plus the file name.
class EDxfReadError : public EDxfException
{
public:
    EDxfReadError(const QString &Text, qint64 Line);

    const QString &Text() const { return FText; }
    qint64 Line() const { return FLine; }
    const QString &FileName() const { return FFileName; }
    // Appends ": " and the file name to the message (once).
    void SetFileName(const QString &Value);

private:
    QString FText;
    qint64 FLine;
    QString FFileName;
};

// --- Number format ---------------------------------------------------------------------

// The fixed number format of DXF: "." as decimal separator, no grouping. Reals are
// written "0.###############": at most 15 decimals, no trailing zeros, 0 as "0".
QString DxfFloatToStr(Extended X);
// The real number of Text (trimmed); false when Text is no finite number in that form
// ("12,5", "", "abc", "nan").
bool DxfTryStrToFloat(std::string_view Text, Extended &Value);
bool DxfTryStrToInt(std::string_view Text, int &Value);
// Value when Step is 0, else Step times the integer nearest to Value/Step (ties to even).
Extended Rastern(Extended Value, Extended Step);
TVektor RasterVektor(const TVektor &V, Extended Step);

// --- Object coordinates ---------------------------------------------------------------

// The arbitrary-axis rule of DXF: a point given in the object coordinates of the
// extrusion direction N into world coordinates, and back. N = (0,0,1) within 1e-8
// leaves the point unchanged; N is used as it is (not normalised).
TVektor OcsToWcs(const TVektor &P, const TVektor &N);
TVektor WcsToOcs(const TVektor &P, const TVektor &N);

// --- One group value ------------------------------------------------------------------

// The value line of one group, converted on request. Conversions that fail raise
// EDxfReadError naming the value's line.
class TDxfGroupValue
{
public:
    // The value Bytes of line Line read by Reader (its encoding, unit factor and pool).
    TDxfGroupValue(std::string_view Bytes, qint64 Line, const TDxfReader &Reader);
    // A value given as text (SetValue from code): unit factor 1.
    explicit TDxfGroupValue(const QByteArray &Utf8Bytes);

    std::string_view Bytes() const { return FBytes; }
    qint64 Line() const { return FLine; }
    // A number within ±cMaxReadNumber (an angle, a bulge, a scale, a ratio, a
    // direction): a value such as 1e308 is a fault of the file, whose products are no
    // numbers any more.
    Extended ToFloat() const;
    // Any finite number (the drawing's extents in its header, which other programs set
    // to 1e20 when they have none).
    Extended ToAnyFloat() const;
    // The number times the unit factor, within ±cDxfMaxLength.
    Extended ToLength() const;
    int ToInt() const;
    // The value line as read, decoded.
    QString ToString() const;
    QString ToTrimmedString() const;
    // ToString, shared with the same text read before (layer and line-type names repeat
    // on every record).
    QString ToSharedString() const;
    // The decoded text kept by the reader's record pool for as long as the pool, the
    // same object for the same text; null without a pool or once the pool keeps
    // enough names (a drawing with many distinct ones).
    const QString *ToKeptString() const;
    // A handle: hexadecimal; 0 when it is none (handles are only kept, never relied on).
    quint32 ToHandle() const;
    // Where the reader places the records it makes; null for values given as text.
    TDxfRecordPool *Pool() const;

private:
    [[noreturn]] void Fail(const char *What) const;

    std::string_view FBytes;
    qint64 FLine;
    bool FUtf8;
    // The reader's factor, not a copy: an extended value copied into every value read
    // and read back at once costs a stalled load each time.
    const Extended *FUnitFactor;
    const TDxfReader *FReader;
};

// --- Visitor interfaces of the records ------------------------------------------------

class IDxfItemVisitor : public virtual IInterface
{
public:
    virtual void VisitDxfItem(TDxfItem *Item) = 0;
};

class IDxfItemVisitorError : public virtual IInterface
{
public:
    // The record of class AClass raised Exc while it was visited.
    virtual void ErrorItemClass(const QString &AClass, const Exception &Exc) = 0;
};

class IDxfLineVisitor : public virtual IInterface
{
public:
    virtual void VisitDxfLine(TDxfLine *Item) = 0;
};

class IDxfArcVisitor : public virtual IInterface
{
public:
    virtual void VisitDxfArc(TDxfArc *Item) = 0;
};

class IDxfCircleVisitor : public virtual IInterface
{
public:
    virtual void VisitDxfCircle(TDxfCircle *Item) = 0;
};

class IDxfEllipseVisitor : public virtual IInterface
{
public:
    virtual void VisitDxfEllipse(TDxfEllipse *Item) = 0;
};

class IDxfCurveVisitor : public virtual IInterface
{
public:
    virtual void VisitDxfCurve(TDxfCurve *Item) = 0;
};

class TDxfSpline;

// A visitor without it is handed a spline as the LINE records that approximate it.
class IDxfSplineVisitor : public virtual IInterface
{
public:
    virtual void VisitDxfSpline(TDxfSpline *Item) = 0;
};

class IDxfTextVisitor : public virtual IInterface
{
public:
    virtual void VisitDxfText(TDxfText *Item) = 0;
};

class IDxfInsertVisitor : public virtual IInterface
{
public:
    virtual void VisitDxfInsert(TDxfInsert *Item) = 0;
};

// --- Item list ----------------------------------------------------------------------------

// Frees an item: one placed in a record pool is only destructed (its memory goes with
// the pool), any other one is deleted.
struct TDxfItemDelete {
    void operator()(TDxfItem *Item) const;
};
using TDxfItemPtr = std::unique_ptr<TDxfItem, TDxfItemDelete>;

// An owning list of items in file order.
class TDxfItemList
{
public:
    TDxfItemList() = default;
    TDxfItemList(const TDxfItemList &Source); // deep copy
    TDxfItemList &operator=(const TDxfItemList &Source);
    TDxfItemList(TDxfItemList &&) noexcept = default;
    TDxfItemList &operator=(TDxfItemList &&) noexcept = default;
    ~TDxfItemList();

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside the list.
    TDxfItem *Item(int Index) const;
    TDxfItem *Add(std::unique_ptr<TDxfItem> Item);
    // Adds an item that may live in a record pool.
    TDxfItem *AddRecord(TDxfItemPtr Item);
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    void Reserve(int N) { FItems.reserve(N); }

    // Visits the items present when it starts, in order (see EkDxfVisitors.h): an
    // Exception raised while one item is visited is reported to the visitor's
    // IDxfItemVisitorError and the walk goes on.
    void VisitAllItems(IInterface *Visitor) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TDxfItemPtr, TDxfArrayAllocator<TDxfItemPtr>> FItems;
};

// --- Items ----------------------------------------------------------------------------------

class TDxfItem : public virtual IInterface
{
public:
    TDxfItem() = default;
    TDxfItem(const TDxfItem &Source);
    TDxfItem &operator=(const TDxfItem &) = delete;
    ~TDxfItem() override;

    // A copy of the same class with every field (not the owner); lists deep-copied.
    virtual std::unique_ptr<TDxfItem> Clone() const = 0;
    // Copies the common fields and, when Source is of this class or a descendant, the
    // class's own fields (the owner is not copied).
    virtual void Assign(const TDxfItem &Source);

    // The text of one group, empty when the item has no value for the code.
    virtual QString GetValue(int Code) const;
    // Stores one group read from a file.
    virtual void SetValue(int Code, const TDxfGroupValue &Value);
    // The same for a value given as text (unit factor 1).
    void SetValueText(int Code, const QString &Text);
    // Reads groups up to (not including) the next group with code 0 or less.
    virtual void Load(TDxfReader &Reader);
    virtual void Write(TDxfWriter &Writer) const;
    virtual void AcceptItemVisitor(IInterface *Visitor);
    // The DXF record name, empty for the abstract bases.
    virtual QString RecordName() const { return QString(); }

    int GetFlag(int I) const
    {
        if (I < 0 || I >= 9)
            return 0;
        if (FMore)
            return FMore->Flags[I];
        return I == 0 ? FFlag70 : 0;
    }
    void SetFlag(int I, int Value)
    {
        if (I < 0 || I >= 9)
            return;
        if (FMore)
            FMore->Flags[I] = Value;
        else if (I == 0 && FitsFlag70(Value))
            FFlag70 = static_cast<qint16>(Value);
        else if (Value != 0)
            More().Flags[I] = Value;
    }

    int Color() const { return FColor; }
    void SetColor(int Value) { FColor = Value; }
    const TVektor &ECS() const { return FMore ? FMore->ECS : ZAchse; }
    void SetECS(const TVektor &Value) { More().ECS = Value; }
    Extended Height() const { return FMore ? FMore->Height : 0; }
    void SetHeight(Extended Value) { More().Height = Value; }
    quint32 Id() const { return FMore ? FMore->Id : 0; }
    void SetId(quint32 Value)
    {
        if (FMore || Value != 0)
            More().Id = Value;
    }
    const QString &Layer() const { return *FLayer; }
    void SetLayer(const QString &Value);
    const QString &LType() const { return FMore ? FMore->LType : DefaultLType(); }
    void SetLType(const QString &Value)
    {
        if (FMore || Value != DefaultLType())
            More().LType = Value;
    }
    TDxfItem *Owner() const { return FMore ? FMore->Owner : nullptr; }
    void SetOwner(TDxfItem *Value)
    {
        if (FMore || Value != nullptr)
            More().Owner = Value;
    }
    bool PaperSpace() const { return FMore && FMore->PaperSpace; }
    void SetPaperSpace(bool Value)
    {
        if (FMore || Value)
            More().PaperSpace = Value;
    }

protected:
    // Hook after the last group of a record was read.
    virtual void EndOfRecord() { }
    // Memory of Pool a record may hold (it goes with the record): only a record placed
    // in that pool may; null for any other.
    TDxfRecordPool *PoolFor(TDxfRecordPool *Pool) const { return FPooled ? Pool : nullptr; }
    void WriteCodes(TDxfWriter &Writer, std::initializer_list<int> Codes) const;
    void WriteEntityGroups(TDxfWriter &Writer) const; // 0, 8, 6, 62

private:
    // The fields most records leave at their defaults, kept apart and made on the first
    // value that differs: a drawing of a million records then holds a million small
    // ones (reading is bound by the memory it fills).
    struct TMore {
        TVektor ECS = ZAchse;
        Extended Height = 0;
        std::array<int, 9> Flags {};
        quint32 Id = 0;
        QString LType = DefaultLType();
        TDxfItem *Owner = nullptr;
        bool PaperSpace = false;
    };
    static const QString &DefaultLType();
    TMore &More()
    {
        if (!FMore) {
            FMore = new TMore();
            TakeFlag70();
        }
        return *FMore;
    }
    // The flag of group 70 (a 16-bit value in DXF) is kept in the record itself while
    // the record has no other rare field: nearly every polyline carries one, and that
    // alone would cost it the whole block of rare fields. Once the block exists, it
    // holds the flag.
    static bool FitsFlag70(int Value) { return Value >= -32768 && Value <= 32767; }
    void TakeFlag70()
    {
        FMore->Flags[0] = FFlag70;
        FFlag70 = 0;
    }
    // The same for a value read into a pooled record: its fields go to the pool with
    // it (a drawing's polylines each carry a flag), saving a heap block per record.
    TMore &More(TDxfRecordPool *Pool);
    void FreeMore() noexcept;

    friend struct TDxfItemDelete;
    friend TDxfItemPtr AdoptPooledDxfItem(TDxfItem *Item);

    // The layer: the shared null name, a name the record pool keeps for its records
    // (a drawing's records repeat a handful of names, and a string object per record
    // would be most of a small record), or the record's own (FLayerOwned).
    static const QString &NoLayer();
    void FreeLayer() noexcept;

    int FColor = 256;
    qint16 FFlag70 = 0; // flag 0 (group 70) while there is no FMore
    bool FPooled : 1 = false; // placed in a record pool (never copied)
    bool FMorePooled : 1 = false; // FMore lies in the record's pool: only destructed
    bool FLayerOwned : 1 = false; // FLayer is this record's: deleted with it
    const QString *FLayer = &NoLayer();
    TMore *FMore = nullptr; // owned
};

// Takes ownership of an item constructed in a record pool.
TDxfItemPtr AdoptPooledDxfItem(TDxfItem *Item);

// Base of drawable entities.
class TDxfEntity : public TDxfItem
{
public:
    using TDxfItem::TDxfItem;
};

// Named table records.
class TDxfNamed : public TDxfItem
{
public:
    using TDxfItem::TDxfItem;
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;

    const QString &Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }

private:
    QString FName;
};

class TDxfLayer : public TDxfNamed
{
public:
    TDxfLayer();
    std::unique_ptr<TDxfItem> Clone() const override { return std::make_unique<TDxfLayer>(*this); }
    QString GetValue(int Code) const override;
    void Write(TDxfWriter &Writer) const override;
    QString RecordName() const override { return QStringLiteral("LAYER"); }
};

// A symbol table: records by name, duplicates allowed, names compared without case and
// found through an index kept with the records.
class TDxfSymbolTable : public TDxfNamed
{
public:
    TDxfSymbolTable() = default;
    TDxfSymbolTable(const TDxfSymbolTable &Source);
    std::unique_ptr<TDxfItem> Clone() const override
    {
        return std::make_unique<TDxfSymbolTable>(*this);
    }
    void Write(TDxfWriter &Writer) const override;

    int Count() const { return static_cast<int>(FItems.size()); }
    const QString &NameAt(int Index) const;
    TDxfItem *ObjectAt(int Index) const;
    void Add(const QString &AName, std::unique_ptr<TDxfItem> Item);
    void Delete(int Index);
    // Deletes every record whose name Remove answers true for, in one pass.
    void DeleteIf(const std::function<bool(const QString &)> &Remove);
    void Clear()
    {
        FItems.clear();
        FIndex.Clear();
    }
    // Index of the first record of that name (any letter case), -1 when none.
    int IndexOf(const QString &AName) const;

private:
    void Reindex();

    struct TEntry {
        QString Name;
        std::unique_ptr<TDxfItem> Object;
    };
    std::vector<TEntry> FItems;
    TDxfNameIndex FIndex;
};

class TDxf1Point : public TDxfEntity
{
public:
    using TDxfEntity::TDxfEntity;
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;

    TVektor P0() const { return FP0; }
    void SetP0(const TVektor &Value) { FP0 = Value; }

protected:
    // Packed: a drawing holds a point or two in each of its million records.
    TPackedPoint FP0;
};

class TDxf2Point : public TDxf1Point
{
public:
    using TDxf1Point::TDxf1Point;
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;

    TVektor P1() const { return FP1; }
    void SetP1(const TVektor &Value) { FP1 = Value; }

protected:
    TPackedPoint FP1;
};

// LINE and 3DLINE.
class TDxfLine : public TDxf2Point
{
public:
    using TDxf2Point::TDxf2Point;
    std::unique_ptr<TDxfItem> Clone() const override { return std::make_unique<TDxfLine>(*this); }
    QString GetValue(int Code) const override;
    void Write(TDxfWriter &Writer) const override;
    void AcceptItemVisitor(IInterface *Visitor) override;
    QString RecordName() const override { return QStringLiteral("LINE"); }
};

class TDxfPoint : public TDxf1Point
{
public:
    using TDxf1Point::TDxf1Point;
    std::unique_ptr<TDxfItem> Clone() const override { return std::make_unique<TDxfPoint>(*this); }
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;
    void Write(TDxfWriter &Writer) const override;
    QString RecordName() const override { return QStringLiteral("POINT"); }

    Extended UCS_AngleX() const { return FUCS_AngleX; }
    void SetUCS_AngleX(Extended Value) { FUCS_AngleX = Value; }

private:
    Extended FUCS_AngleX = 0;
};

class TDxfCircularCurve : public TDxf1Point
{
public:
    using TDxf1Point::TDxf1Point;
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;

    Extended Radius() const { return FRadius; }
    void SetRadius(Extended Value) { FRadius = Value; }

protected:
    TPackedFloat FRadius;
};

class TDxfCircle : public TDxfCircularCurve
{
public:
    using TDxfCircularCurve::TDxfCircularCurve;
    std::unique_ptr<TDxfItem> Clone() const override { return std::make_unique<TDxfCircle>(*this); }
    QString GetValue(int Code) const override;
    void Write(TDxfWriter &Writer) const override;
    void AcceptItemVisitor(IInterface *Visitor) override;
    QString RecordName() const override { return QStringLiteral("CIRCLE"); }
};

// ARC: start angle Phi0 in [0, 2 pi], counter-clockwise sweep Phi (radians).
class TDxfArc : public TDxfCircularCurve
{
public:
    using TDxfCircularCurve::TDxfCircularCurve;
    std::unique_ptr<TDxfItem> Clone() const override { return std::make_unique<TDxfArc>(*this); }
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;
    void Write(TDxfWriter &Writer) const override;
    void AcceptItemVisitor(IInterface *Visitor) override;
    QString RecordName() const override { return QStringLiteral("ARC"); }

    Extended Phi0() const { return FPhi0; }
    // Stored normalised into [0, 2 pi].
    void SetPhi0(Extended Value);
    Extended Phi() const { return FPhi; }
    // Stored unchanged, plus 2 pi when negative.
    void SetPhi(Extended Value);
    // Phi0 + Phi, raised by 2 pi while below Phi0.
    Extended Phi1() const;
    // Phi := Value - Phi0 (set Phi0 first).
    void SetPhi1(Extended Value);
    Extended DegPhi() const;
    void SetDegPhi(Extended Value);
    Extended DegPhi0() const;
    void SetDegPhi0(Extended Value);
    Extended DegPhi1() const;
    void SetDegPhi1(Extended Value);
    TVektor PStart() const;
    // Radius := distance in XY from the centre, Phi0 := direction of P.
    void SetPStart(const TVektor &P);
    TVektor PEnd() const;

protected:
    void EndOfRecord() override;

private:
    TPackedFloat FPhi0;
    TPackedFloat FPhi;
    // The angles of groups 50 and 51 as read (degrees) wait in FPhi0 and FPhi while
    // these flags are set, and are applied when the record ends, so that their order
    // in the file does not matter (two fields of their own would make every arc a
    // fifth larger).
    bool FHasReadStart = false;
    bool FHasReadEnd = false;
};

// ELLIPSE: centre P0, major-axis end P1 relative to the centre, parameters in radians.
class TDxfEllipse : public TDxf2Point
{
public:
    using TDxf2Point::TDxf2Point;
    std::unique_ptr<TDxfItem> Clone() const override
    {
        return std::make_unique<TDxfEllipse>(*this);
    }
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;
    void Write(TDxfWriter &Writer) const override;
    void AcceptItemVisitor(IInterface *Visitor) override;
    QString RecordName() const override { return QStringLiteral("ELLIPSE"); }

    TVektor Center() const { return FP0; }
    void SetCenter(const TVektor &Value) { FP0 = Value; }
    TVektor MajorAxis() const { return FP1; }
    void SetMajorAxis(const TVektor &Value) { FP1 = Value; }
    Extended RadiusRatio() const { return FRadiusRatio; }
    void SetRadiusRatio(Extended Value) { FRadiusRatio = Value; }
    Extended StartParameter() const { return FStartParameter; }
    void SetStartParameter(Extended Value) { FStartParameter = Value; }
    Extended EndParameter() const { return FEndParameter; }
    void SetEndParameter(Extended Value) { FEndParameter = Value; }
    // Computed by VisitExploded.
    Extended Drehung() const { return FDrehung; }
    Extended RadiusA() const { return FRadiusA; }
    Extended RadiusB() const { return FRadiusB; }

    // Hands the visitor the ellipse as ARC and LINE records (biarcs within Precision
    // millimetres, 0 meaning 0.1). A ratio of 1 gives exact arcs (or a circle's two
    // halves), a ratio above 1 is taken with the axes swapped; a ratio that is not
    // positive raises EDxfException.
    void VisitExploded(IInterface *Visitor, Extended Precision = 0);

private:
    Extended FRadiusRatio = 1;
    Extended FStartParameter = 0;
    Extended FEndParameter = 2 * Pi;
    Extended FDrehung = 0;
    Extended FRadiusA = 0;
    Extended FRadiusB = 0;
};

// The most chords one spline is approximated by. Its tolerance grows with its extent
// (cDxfSplineRelativeTolerance), so a real spline needs a few thousand at most; a
// spline of a few hundred bytes placed a billion millimetres out would else ask for
// half a million.
inline constexpr size_t cMaxDxfSplineChords = 65536;
// The highest degree of a spline taken: CAD programs write degrees up to about 11 (the
// widest kernels allow 25), and a point of a curve of degree p costs p squared steps, so
// a spline of degree 20,000 would take hours.
inline constexpr int cMaxDxfSplineDegree = 25;
// The chord tolerance relative to the diagonal of a spline's control points: finer than
// a hundredth of a millimetre for a spline of ten metres.
inline constexpr Extended cDxfSplineRelativeTolerance = 5e-7L;

// How an entity is named in an error: its record name, handle and layer (those it has),
// as SPLINE (Handle 2A) auf Ebene "0".
QString DxfEntityLabel(const TDxfItem &Item);

// SPLINE: a NURBS curve in world coordinates: degree (71), knots (40), weights (41),
// control points (10, 20, 30), fit points (11, 21, 31), the end tangents of the fit
// points (12, 22, 32 and 13, 23, 33), closed flag (70 bit 1).
class TDxfSpline : public TDxfEntity
{
public:
    using TDxfEntity::TDxfEntity;
    std::unique_ptr<TDxfItem> Clone() const override { return std::make_unique<TDxfSpline>(*this); }
    void Assign(const TDxfItem &Source) override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;
    void Write(TDxfWriter &Writer) const override;
    void AcceptItemVisitor(IInterface *Visitor) override;
    QString RecordName() const override { return QStringLiteral("SPLINE"); }

    int Degree() const { return GetFlag(1); }
    const std::vector<Extended> &Knots() const { return FKnots; }
    const std::vector<Extended> &Weights() const { return FWeights; }
    const std::vector<TVektor> &ControlPoints() const { return FControl; }
    const std::vector<TVektor> &FitPoints() const { return FFit; }
    const std::optional<TVektor> &StartTangent() const { return FStartTangent; }
    const std::optional<TVektor> &EndTangent() const { return FEndTangent; }
    void SetFitPoints(std::vector<TVektor> Points, std::optional<TVektor> StartTangent = {},
        std::optional<TVektor> EndTangent = {});
    void SetCurve(int Degree, std::vector<Extended> Knots, std::vector<TVektor> Control,
        std::vector<Extended> Weights = {});

    // Points along the curve whose chords stay within Precision millimetres of it (0
    // meaning 0.01; never finer than cDxfSplineRelativeTolerance of its extent): the curve
    // of the control points, else the cubic through the fit points with the end tangents
    // given (FitPointCurve). No points for a spline without either. Raises EDxfExpansionLimit, naming the spline, for more than
    // cMaxDxfSplineChords chords or a degree above cMaxDxfSplineDegree.
    std::vector<TVektor> Approximation(Extended Precision = 0) const;
    // Hands the visitor (a line visitor) the chords of the approximation as LINE records
    // with this spline's layer, colour, line type and extrusion.
    void VisitExploded(IInterface *Visitor, Extended Precision = 0);

private:
    TVektor CurvePointAt(Extended U) const;

    std::vector<Extended> FKnots;
    std::vector<Extended> FWeights;
    std::vector<TVektor> FControl;
    std::vector<TVektor> FFit;
    std::optional<TVektor> FStartTangent;
    std::optional<TVektor> FEndTangent;
    qint64 FDegreeLine = 0; // the line its degree was read from, for the refusal
};

// TEXT: the text, its insertion point P0 and its height (group 40).
class TDxfText : public TDxf1Point
{
public:
    using TDxf1Point::TDxf1Point;
    std::unique_ptr<TDxfItem> Clone() const override { return std::make_unique<TDxfText>(*this); }
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;
    void Write(TDxfWriter &Writer) const override;
    void AcceptItemVisitor(IInterface *Visitor) override;
    QString RecordName() const override { return QStringLiteral("TEXT"); }

    const QString &Text() const { return FText; }
    void SetText(const QString &Value) { FText = Value; }
    Extended TextHeight() const { return FTextHeight; }
    void SetTextHeight(Extended Value) { FTextHeight = Value; }

private:
    QString FText;
    // DXF requires a height; 2.5 mm when a file or caller gives none.
    TPackedFloat FTextHeight = 2.5L;
};

class TDxfScale;

class TDxfInsert : public TDxf1Point
{
public:
    using TDxf1Point::TDxf1Point;
    std::unique_ptr<TDxfItem> Clone() const override { return std::make_unique<TDxfInsert>(*this); }
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;
    void Write(TDxfWriter &Writer) const override;
    void AcceptItemVisitor(IInterface *Visitor) override;
    QString RecordName() const override { return QStringLiteral("INSERT"); }

    const QString &Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    const TVektor &Skalierung() const { return FSkalierung; }
    void SetSkalierung(const TVektor &Value) { FSkalierung = Value; }
    // Degrees.
    Extended Rotation() const { return FRotation; }
    void SetRotation(Extended Value) { FRotation = Value; }
    int ColCount() const { return FColCount; }
    void SetColCount(int Value) { FColCount = Value; }
    int RowCount() const { return FRowCount; }
    void SetRowCount(int Value) { FRowCount = Value; }
    Extended ColSpace() const { return FColSpace; }
    void SetColSpace(Extended Value) { FColSpace = Value; }
    Extended RowSpace() const { return FRowSpace; }
    void SetRowSpace(Extended Value) { FRowSpace = Value; }

    // Mov := insertion point, Scl := scale, Rot := rotation; nothing for null.
    void SetupDxfScale(TDxfScale *S) const;

private:
    QString FName;
    TVektor FSkalierung { 1, 1, 1 };
    Extended FRotation = 0;
    int FColCount = 1;
    int FRowCount = 1;
    Extended FColSpace = 0;
    Extended FRowSpace = 0;
};

class TDxfBlock : public TDxf1Point
{
public:
    TDxfBlock() = default;
    TDxfBlock(const TDxfBlock &Source) = default; // entities deep-copied
    std::unique_ptr<TDxfItem> Clone() const override { return std::make_unique<TDxfBlock>(*this); }
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;
    void Write(TDxfWriter &Writer) const override;
    QString RecordName() const override { return QStringLiteral("BLOCK"); }

    const QString &Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    TDxfItemList &Entities() { return FEntities; }
    const TDxfItemList &Entities() const { return FEntities; }
    void AddEntity(std::unique_ptr<TDxfItem> Item) { FEntities.Add(std::move(Item)); }

private:
    QString FName;
    TDxfItemList FEntities;
};

class TDxfVertex : public TDxf1Point
{
public:
    using TDxf1Point::TDxf1Point;
    std::unique_ptr<TDxfItem> Clone() const override { return std::make_unique<TDxfVertex>(*this); }
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;
    void Write(TDxfWriter &Writer) const override;
    QString RecordName() const override { return QStringLiteral("VERTEX"); }

    // The bulge of the segment that starts at this vertex: tan(sweep / 4).
    Extended TPhi4() const { return FTPhi4; }
    void SetTPhi4(Extended Value) { FTPhi4 = Value; }

private:
    Extended FTPhi4 = 0;
};

// A vertex of a light polyline as read: its point in the curve's plane (z 0), each
// coordinate in the ten bytes that hold an extended's value (not the sixteen it takes
// in memory), so that a drawing's many points take less than two thirds.
class TDxfPlainVertex
{
public:
    Extended X() const { return FX; }
    Extended Y() const { return FY; }
    void SetX(Extended Value) { FX = Value; }
    void SetY(Extended Value) { FY = Value; }

private:
    TPackedFloat FX;
    TPackedFloat FY;
};

// Base of the polylines; also the plain curve the block expansion hands on.
//
// The vertices of a light polyline read from a file are kept as plain points with their
// bulges, not as a record each: a drawing's polylines hold most of its points, and a
// record per point costs several times the memory. The vertex records are made from
// them the first time a caller asks for records (Vertices, GetVertex, AddVertex,
// AddPoint); VertexCount, GetVertexPoint and VertexBulge read either form. Because of
// that, the const accessors may change the form (not the content): a curve is not
// shared between threads.
class TDxfCurve : public TDxf1Point
{
public:
    TDxfCurve() = default;
    TDxfCurve(const TDxfCurve &Source); // vertices deep-copied
    ~TDxfCurve() override;
    std::unique_ptr<TDxfItem> Clone() const override { return std::make_unique<TDxfCurve>(*this); }
    void Assign(const TDxfItem &Source) override;
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;
    void AcceptItemVisitor(IInterface *Visitor) override;

    // Appends V unless it is null.
    void AddVertex(std::unique_ptr<TDxfVertex> V);
    void AddVertex(TDxfItemPtr V);
    TDxfVertex *AddPoint(const TVektor &P);
    // AddPoint with the vertex placed in Pool (on the heap when Pool is null).
    TDxfVertex *AddPoint(const TVektor &P, TDxfRecordPool *Pool);
    // Range-checked (EListError).
    TDxfVertex *GetVertex(int I) const;
    TVektor GetVertexPoint(int I) const;
    // The bulge of the segment that starts at vertex I (its TPhi4); range-checked.
    Extended VertexBulge(int I) const;
    int VertexCount() const { return FPlainCount + FVertices.Count(); }
    TDxfItemList &Vertices()
    {
        MakeVertexRecords();
        return FVertices;
    }
    const TDxfItemList &Vertices() const
    {
        MakeVertexRecords();
        return FVertices;
    }
    bool Closed() const { return (GetFlag(0) & 1) != 0; }
    void SetClosed(bool Value) { SetFlag(0, Value ? (GetFlag(0) | 1) : (GetFlag(0) & ~1)); }
    // A stored vertex point in the curve's object coordinates.
    virtual TVektor CurvePoint(const TVektor &P) const { return P; }

    double Elevation() const { return FElevation; }
    void SetElevation(double Value) { FElevation = Value; }
    double StartWidth() const { return FStartWidth; }
    void SetStartWidth(double Value) { FStartWidth = Value; }
    double EndWidth() const { return FEndWidth; }
    void SetEndWidth(double Value) { FEndWidth = Value; }

    // Hands the visitor the curve as LINE and ARC records, segment by segment.
    void VisitExploded(IInterface *Visitor) const;

protected:
    // The plain form, for a reader: room for N vertices; a plain vertex at the end
    // (onto the records when the curve has any); one group of vertex I (10 and 20 its
    // point as lengths, 42 its bulge, others as the vertex record takes them). Pool is
    // the reader's: a curve placed in it keeps its plain vertices there too.
    void ReserveVertices(int N, TDxfRecordPool *Pool);
    void AddPlainVertex(TDxfRecordPool *Pool);
    void SetVertexValue(int I, int Code, const TDxfGroupValue &Value);
    // Vertex I as a record without making records: its own, or for a plain vertex
    // Scratch set to its point and bulge.
    const TDxfVertex &VertexRecord(int I, TDxfVertex &Scratch) const;

private:
    // Turns plain vertices into vertex records (same points and bulges).
    void MakeVertexRecords() const;
    // Room for Capacity plain vertices (and their bulges, when there are any); the
    // plain vertices are kept. Pool as for ReserveVertices.
    void GrowPlain(int Capacity, TDxfRecordPool *Pool);
    // The bulges of the plain vertices, all +0 at first.
    void MakePlainBulges(TDxfRecordPool *Pool);
    void FreePlain() const noexcept;
    void CopyPlain(const TDxfCurve &Source);

    mutable TDxfItemList FVertices; // empty while there are plain vertices
    double FElevation = 0;
    double FStartWidth = 0;
    double FEndWidth = 0;
    // The plain vertices: FPlainCount points in FPlain, their bulges in FPlainBulge
    // (null while every bulge is +0), both with room for FPlainCapacity. Each array
    // lies in the record pool (it goes with the pool) or on the heap (owned).
    mutable TDxfPlainVertex *FPlain = nullptr;
    mutable Extended *FPlainBulge = nullptr;
    mutable int FPlainCount = 0;
    mutable int FPlainCapacity = 0;
    // Last, so that a light polyline's reading state fits in the space after them.
    mutable bool FPlainPooled = false;
    mutable bool FPlainBulgePooled = false;
};

class TDxfPolyline : public TDxfCurve
{
public:
    using TDxfCurve::TDxfCurve;
    std::unique_ptr<TDxfItem> Clone() const override
    {
        return std::make_unique<TDxfPolyline>(*this);
    }
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;
    void Load(TDxfReader &Reader) override;
    void Write(TDxfWriter &Writer) const override;
    QString RecordName() const override { return QStringLiteral("POLYLINE"); }
    // A 2D polyline holds the height of its plane as its elevation (group 30 of the
    // POLYLINE record), not in its vertices; a 3D polyline's or a mesh's vertices are
    // whole points.
    TVektor CurvePoint(const TVektor &P) const override;
};

class TDxfLwPolyline : public TDxfCurve
{
public:
    TDxfLwPolyline() = default;
    TDxfLwPolyline(const TDxfLwPolyline &Source);
    std::unique_ptr<TDxfItem> Clone() const override
    {
        return std::make_unique<TDxfLwPolyline>(*this);
    }
    QString GetValue(int Code) const override;
    void SetValue(int Code, const TDxfGroupValue &Value) override;
    void Write(TDxfWriter &Writer) const override;
    QString RecordName() const override { return QStringLiteral("LWPOLYLINE"); }
    TVektor CurvePoint(const TVektor &P) const override;

private:
    int FCurrent = -1; // reading state: the vertex the groups 10 to 42 belong to
};

// --- Header and file --------------------------------------------------------------------------

struct TDxfHeader {
    TVektor ExtMin;
    TVektor ExtMax;
    // $INSUNITS: the unit the drawing states for its lengths; -1 when it states none.
    int InsUnits = -1;
};

// The largest length a drawing may give: its square still a number of a double. A
// larger one is refused with the file and the line.
constexpr Extended cDxfMaxLength = 1e150L;

// Millimetres per drawing unit for an $INSUNITS code of a length unit (inches, feet,
// millimetres, centimetres, metres, ...); 0 for none, unitless and codes of no length
// this system works in.
Extended DxfInsUnitsFactor(int InsUnits);

// Asked when a file exists but cannot be opened: true to try again.
using TDxfRetryPrompt = std::function<bool(const QString &Text)>;

class TDxfFile
{
public:
    TDxfFile();
    ~TDxfFile();
    TDxfFile(const TDxfFile &) = delete;
    TDxfFile &operator=(const TDxfFile &) = delete;

    // Empties layers, blocks and entities and adds the layer "0".
    void Clear();
    // Appends a top-level entity; a block is a broken contract (assertion).
    TDxfItem *AddEntity(std::unique_ptr<TDxfItem> Item);
    TDxfBlock *AddBlock(std::unique_ptr<TDxfBlock> Block);
    TDxfBlock *FindBlock(const QString &Name) const;
    TDxfLayer *FindLayer(const QString &Name) const;
    quint32 GenerateId() { return ++FLastId; }
    void RemoveUnusedBlocks();
    static TVektor GetTxCoords(int Side, const TVektor &P);
    void VisitAllItems(IInterface *Visitor) const { FEntities.VisitAllItems(Visitor); }

    // False when the file does not exist (under its name or, on a case-sensitive file
    // system, a name that differs only in letter case) or cannot be opened and the
    // retry prompt says no. A malformed file raises EDxfReadError; the model then holds
    // what was read before the fault.
    bool LoadFromFile(const QString &FileName);
    // Reads DXF text from a device; Name is used in messages.
    void LoadFromDevice(QIODevice &Device, const QString &Name);
    // The name the file was read under (empty for a drawing built in memory).
    const QString &SourceName() const { return FSourceName; }
    // Writes beside the file and renames over it; errors name the file.
    void SaveToFile(const QString &FileName) const;
    void SaveToDevice(QIODevice &Device) const;

    // The factor every length read by this file's reader is multiplied with; starts as
    // DefaultDxfUnitFactor().
    Extended UnitFactor() const { return FUnitFactor; }
    void SetUnitFactor(Extended Value) { FUnitFactor = Value; }
    void SetRetryPrompt(TDxfRetryPrompt Value) { FRetryPrompt = std::move(Value); }

    TDxfHeader &Header() { return FHeader; }
    const TDxfHeader &Header() const { return FHeader; }
    TDxfItemList &Entities() { return FEntities; }
    const TDxfItemList &Entities() const { return FEntities; }
    TDxfSymbolTable &Layers() { return FLayers; }
    const TDxfSymbolTable &Layers() const { return FLayers; }
    TDxfSymbolTable &Blocks() { return FBlocks; }
    const TDxfSymbolTable &Blocks() const { return FBlocks; }
    // The entity records of kinds this model does not read (HATCH, MTEXT, DIMENSION,
    // ...), by record name, each with how often the file holds one (in its entities and
    // its blocks).
    const std::map<QString, int> &SkippedEntities() const { return FSkipped; }
    // The last group read.
    int LastTyp() const { return FLastTyp; }
    const QString &LastStr() const { return FLastStr; }

private:
    friend class TDxfReader;
    void ReadFrom(TDxfReader &Reader);

    quint32 FLastId = 0;
    TDxfHeader FHeader;
    // The records read live here; declared before the lists, so it outlives them.
    std::unique_ptr<TDxfRecordPool> FPool;
    TDxfItemList FEntities;
    TDxfSymbolTable FLayers;
    TDxfSymbolTable FBlocks;
    Extended FUnitFactor;
    TDxfRetryPrompt FRetryPrompt;
    int FLastTyp = -1;
    QString FLastStr;
    QString FSourceName;
    std::map<QString, int> FSkipped;
};

// The unit factor new DXF files start with (the DXF settings page's factor; 1.0 when no
// page sets it). Import dialects change the factor of their own file, never this one.
Extended DefaultDxfUnitFactor();
void SetDefaultDxfUnitFactor(Extended Value);

// --- Reader and writer ------------------------------------------------------------------------

// Cuts DXF text into groups. Lines end with CR LF, LF or CR; a blank line where a code
// is expected is passed over; groups 999 are comments.
class TDxfReader
{
public:
    TDxfReader(QIODevice &Device, Extended UnitFactor);

    // Reads the next group; false at the end of input (code -1).
    bool Next();
    int Code() const { return FCode; }
    // The current value (valid until the next Next()).
    TDxfGroupValue Value() const;
    std::string_view RawValue() const { return FValue; }
    const Extended &UnitFactor() const { return FUnitFactor; }
    // The value trimmed, compared with an ASCII keyword.
    bool ValueIs(std::string_view Keyword) const;
    QString ValueString() const;
    qint64 Line() const { return FCodeLine; }
    bool AtEnd() const { return FCode < 0 && FEnd; }
    // Reads until a group of that code (and, when Value is not empty, that value).
    bool SkipTo(int Code, std::string_view Value = {});
    void SetUtf8(bool Value)
    {
        if (Value != FUtf8) {
            FStrings.clear();
            FKept.clear();
            FRecentKept = {};
        }
        FUtf8 = Value;
    }
    bool Utf8() const { return FUtf8; }
    [[noreturn]] void Fail(const QString &Text) const;
    // The decoded text, shared with earlier reads of the same bytes.
    QString SharedString(std::string_view Bytes) const;
    // The same kept by the record pool (TDxfGroupValue::ToKeptString).
    const QString *KeptString(std::string_view Bytes) const;
    // The size of the input when it is known, else 0.
    qint64 SizeHint() const { return FDevice.isSequential() ? 0 : FDevice.size(); }
    // Where records read are placed; null: on the heap.
    TDxfRecordPool *Pool() const { return FPool; }
    void SetPool(TDxfRecordPool *Value) { FPool = Value; }

private:
    // The next line without its end; a null view (no data) at the end of input. The
    // view is returned, not stored through a reference: read back at once in one
    // piece, a view stored in two halves stalls the load.
    std::string_view ReadLine();
    // ReadLine for any line end and where the buffer needs filling.
    std::string_view ReadLineRest();
    bool Fill();

    QIODevice &FDevice;
    Extended FUnitFactor;
    QByteArray FBuffer;
    qsizetype FPos = 0;
    qsizetype FLen = 0;
    bool FDeviceEnd = false;
    bool FEnd = false;
    qint64 FLineNo = 0;
    qint64 FCodeLine = 0;
    int FCode = -1;
    std::string_view FValue;
    bool FUtf8 = false;
    // Byte keys looked up without a copy.
    struct TKeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view Key) const { return std::hash<std::string_view>()(Key); }
    };
    mutable std::unordered_map<std::string, QString> FStrings;
    mutable std::unordered_map<std::string, const QString *, TKeyHash, std::equal_to<>> FKept;
    struct TRecentKept {
        std::string_view Key;
        const QString *Kept = nullptr;
    };
    mutable std::array<TRecentKept, 8> FRecentKept {}; // the first names kept
    TDxfRecordPool *FPool = nullptr;
};

// Writes groups: the code right-aligned in three characters, the value on the next
// line, CR LF, text in Windows-1252.
class TDxfWriter
{
public:
    explicit TDxfWriter(QIODevice &Device);
    ~TDxfWriter();

    void WriteGroup(int Code, const QString &Value);
    void WriteGroup(int Code, std::string_view Ascii);
    // Value empty after trimming: the item's GetValue(Code); still empty: nothing.
    void WriteItemGroup(const TDxfItem &Item, int Code, const QString &Value = QString());
    void Flush();

private:
    void WriteCode(int Code);

    QIODevice &FDevice;
    QByteArray FBuffer;
};

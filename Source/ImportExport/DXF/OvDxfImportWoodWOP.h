#pragma once
// The DXF import dialects "woodWOP" and "woodWOP Extended": the layer name, not the
// colour, says what an entity is (outline, drilling, milling contour, saw cut, groove,
// pocket) and carries its machining values. The two dialects differ in the spelling of
// the prefixes and in where the values sit. Drawings are always read in millimetres.

#include "ImportExport/DXF/OvDxfImportBase.h"

#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>

class TItemBohrung;

enum TLayerType { ltWerkstk, ltVBohr, ltHBohr, ltVFraes, ltVSaeg, ltRTasche, ltFTasche, ltKTasche, ltNut };
inline constexpr int LayerTypeCount = 9;
enum TBlockType { btHBohr, btVTasche };

// The values of one layer; each class names its layer type by a static tag.
struct TLayerData {
    explicit TLayerData(TLayerType AType)
        : LayerType(AType)
    {
    }
    TLayerType LayerType;
    bool Valid = true;
};

struct TLayerWerkstk : TLayerData {
    static constexpr TLayerType Tag = ltWerkstk;
    TLayerWerkstk() : TLayerData(Tag) { }
    Extended DimZ = 0;
    Extended Offset = 0;
};

struct TLayerItem : TLayerData {
    using TLayerData::TLayerData;
    int Feed = 0;
    int ToolType = 0;
};

struct TLayerVBohr : TLayerItem {
    static constexpr TLayerType Tag = ltVBohr;
    TLayerVBohr() : TLayerItem(Tag) { }
    Extended Depth = 0;
    bool Through = false;
};

struct TLayerHBohr : TLayerItem {
    static constexpr TLayerType Tag = ltHBohr;
    TLayerHBohr() : TLayerItem(Tag) { }
    Extended PosZ = 0;
};

struct TLayerVFraes : TLayerItem {
    static constexpr TLayerType Tag = ltVFraes;
    TLayerVFraes() : TLayerItem(Tag) { }
    int Correct = 0;
    Extended Depth = 0;

protected:
    explicit TLayerVFraes(TLayerType AType) : TLayerItem(AType) { }
};

struct TLayerVSaeg : TLayerVFraes {
    static constexpr TLayerType Tag = ltVSaeg;
    TLayerVSaeg() : TLayerVFraes(Tag) { }

protected:
    explicit TLayerVSaeg(TLayerType AType) : TLayerVFraes(AType) { }
};

struct TLayerNut : TLayerVSaeg {
    static constexpr TLayerType Tag = ltNut;
    TLayerNut() : TLayerVSaeg(Tag) { }
    Extended Width = 0;
};

struct TLayerTasche : TLayerItem {
    using TLayerItem::TLayerItem;
    Extended Depth = 0;
    bool Pocket = false;
};

struct TLayerFTasche : TLayerTasche {
    static constexpr TLayerType Tag = ltFTasche;
    TLayerFTasche() : TLayerTasche(Tag) { }
};

struct TLayerKTasche : TLayerTasche {
    static constexpr TLayerType Tag = ltKTasche;
    TLayerKTasche() : TLayerTasche(Tag) { }
};

struct TLayerRTasche : TLayerTasche {
    static constexpr TLayerType Tag = ltRTasche;
    TLayerRTasche() : TLayerTasche(Tag) { }
    Extended Rundung = 0;
};

// Reads the layer names of one dialect.
class TLayerInterpreter
{
public:
    virtual ~TLayerInterpreter() = default;

    const QString &LayerName(TLayerType T) const { return FLayerName[size_t(T)]; }
    const QString &BlockName(TBlockType T) const { return FBlockName[size_t(T)]; }

    virtual void ExtractData(const QString &aLayer, TLayerWerkstk &Target) const = 0;
    virtual void ExtractData(const QString &aLayer, TLayerVBohr &Target) const = 0;
    virtual void ExtractData(const QString &aLayer, TLayerHBohr &Target) const = 0;
    virtual void ExtractData(const QString &aLayer, TLayerVFraes &Target) const = 0;
    virtual void ExtractData(const QString &aLayer, TLayerVSaeg &Target) const = 0;
    virtual void ExtractData(const QString &aLayer, TLayerNut &Target) const = 0;
    virtual void ExtractData(const QString &aLayer, TLayerFTasche &Target) const = 0;
    virtual void ExtractData(const QString &aLayer, TLayerRTasche &Target) const = 0;
    virtual void ExtractData(const QString &aLayer, TLayerKTasche &Target) const = 0;
    // The number at the start of a value text; aDefault when there is none.
    virtual Extended ExtractValue(const QString &aValue, Extended aDefault) const = 0;
    // The first type whose prefix the layer name begins with.
    virtual bool GetLayerType(const QString &aLayer, TLayerType &aType) const;

    bool IsLayer(const QString &aLayer, TLayerType T) const;
    // A milling layer: its lines and arcs make contours.
    bool IsFraesLayer(const QString &aLayer) const;
    bool IsBlock(const QString &AName, TBlockType T) const;
    // The value after the first "_" of the name; aDefault without "_" after the first
    // character.
    Extended ExtractLayerValue(const QString &aLayer, Extended aDefault) const;
    // The text right after the type's prefix up to the next "_".
    QString ExtractLayerExtension(const QString &aLayer, TLayerType T) const;
    // The value right after the first occurrence of the label (with case).
    Extended ExtractValue(const QString &aLayer, const QString &aField, Extended aDefault) const;
    Extended ExtractValue(const QString &aLayer, TLayerType T, Extended aDefault) const;

    template <class D> D Data(const QString &aLayer) const
    {
        D d;
        ResetValueRefused();
        ExtractData(aLayer, d);
        return d;
    }
    // Whether a value read by the last Data was beyond cMaxDxfLayerValue (and taken as
    // not given).
    bool ValueRefused() const { return FValueRefused; }
    void ResetValueRefused() const { FValueRefused = false; }

protected:
    // A value text's number, or aDefault (and the value marked refused) beyond the bound.
    Extended BoundedValue(Extended Value, Extended aDefault) const;

    mutable bool FValueRefused = false;
    std::array<QString, LayerTypeCount> FLayerName;
    std::array<QString, 2> FBlockName;
};

// Dialect 2 ("woodWOP"): prefixes "V_BOHR", ...; "_" is the decimal point of values.
class TLayerInterpreterWoodWOP : public TLayerInterpreter
{
public:
    TLayerInterpreterWoodWOP();
    void ExtractData(const QString &aLayer, TLayerWerkstk &Target) const override;
    void ExtractData(const QString &aLayer, TLayerVBohr &Target) const override;
    void ExtractData(const QString &aLayer, TLayerHBohr &Target) const override;
    void ExtractData(const QString &aLayer, TLayerVFraes &Target) const override;
    void ExtractData(const QString &aLayer, TLayerVSaeg &Target) const override;
    void ExtractData(const QString &aLayer, TLayerNut &Target) const override;
    void ExtractData(const QString &aLayer, TLayerFTasche &Target) const override;
    void ExtractData(const QString &aLayer, TLayerRTasche &Target) const override;
    void ExtractData(const QString &aLayer, TLayerKTasche &Target) const override;
    Extended ExtractValue(const QString &aValue, Extended aDefault) const override;
    using TLayerInterpreter::ExtractValue;
    // A saw-cut layer whose extension ends with "D" is a groove layer.
    bool GetLayerType(const QString &aLayer, TLayerType &aType) const override;
    // The value after the first "_" that follows the type's prefix; aDefault without one.
    Extended ExtractPrefixedValue(const QString &aLayer, TLayerType T, Extended aDefault) const;
};

// Dialect 3 ("woodWOP Extended"): prefixes "VBOHR", ...; labelled values "TF12", "VO5".
class TLayerInterpreterWoodWOPExtended : public TLayerInterpreter
{
public:
    TLayerInterpreterWoodWOPExtended();
    void ExtractData(const QString &aLayer, TLayerWerkstk &Target) const override;
    void ExtractData(const QString &aLayer, TLayerVBohr &Target) const override;
    void ExtractData(const QString &aLayer, TLayerHBohr &Target) const override;
    void ExtractData(const QString &aLayer, TLayerVFraes &Target) const override;
    void ExtractData(const QString &aLayer, TLayerVSaeg &Target) const override;
    void ExtractData(const QString &aLayer, TLayerNut &Target) const override;
    void ExtractData(const QString &aLayer, TLayerFTasche &Target) const override;
    void ExtractData(const QString &aLayer, TLayerRTasche &Target) const override;
    void ExtractData(const QString &aLayer, TLayerKTasche &Target) const override;
    Extended ExtractValue(const QString &aValue, Extended aDefault) const override;
    using TLayerInterpreter::ExtractValue;

private:
    int Correction(const QString &aLayer) const;
    bool PocketFlag(const QString &aLayer) const;
    void ExtractTasche(const QString &aLayer, TLayerTasche &Target) const;
};

// Outline lines and polylines on a workpiece layer, of any colour; the thickness comes
// from the layer name.
class TDxfPanelDimFinder : public TDxfPanelDimFinderBase
{
public:
    TDxfPanelDimFinder(const TDxfImportSettings &Settings, const TLayerInterpreter *ALayers);
    void VisitDxfCurve(TDxfCurve *Curve) override;
    void VisitDxfLine(TDxfLine *Line) override;
    // Millimetres always.
    Extended CheckUnits(Extended ReadFactor) override;

private:
    const TLayerInterpreter *FLayers;
};

class TDxfPanelLoader : public TDxfPanelLoaderBase,
                        public virtual IDxfArcVisitor,
                        public virtual IDxfCircleVisitor,
                        public virtual IDxfLineVisitor,
                        public virtual IDxfSplineVisitor
{
public:
    TDxfPanelLoader(const TDxfImportSettings &Settings, std::unique_ptr<TLayerInterpreter> ALayers);
    ~TDxfPanelLoader() override;

    const TLayerInterpreter &Layers() const { return *FLayers; }

    void VisitAllItems(TDxfFile *aDxfFile) override;
    void VisitDxfArc(TDxfArc *Arc) override;
    void VisitDxfCircle(TDxfCircle *Circle) override;
    void VisitDxfLine(TDxfLine *Line) override;
    void VisitDxfCurve(TDxfCurve *Curve) override;
    void VisitDxfEllipse(TDxfEllipse *Ellipse) override;
    void VisitDxfSpline(TDxfSpline *Spline) override;
    void VisitDxfInsert(TDxfInsert *Insert) override;
    void PopBlockLevel() override;

    std::unique_ptr<TItemKonturElement> ConvertArc(TDxfArc *Arc) override;
    std::unique_ptr<TItemBase> ConvertCircle(TDxfCircle *Circle) override;
    std::unique_ptr<TItemKontur> ConvertCurve(TDxfItem *Entity) override;
    std::unique_ptr<TItemKonturElement> ConvertLine(TDxfLine *Line) override;
    // A horizontal drilling from an INSERT of block "H_BOHR"; null when the insert is
    // turned by no multiple of 90 degrees.
    virtual std::unique_ptr<TItemBohrung> ConvertInsertDrilling(TDxfInsert *Insert);

protected:
    Extended InitialUnitFactor() const override { return 1; }
    virtual void ApplyDrillData(TItemBohrung &Drilling, const TLayerVBohr &Data);
    // Closes the open run when Entity does not continue it, opens one for a milling
    // layer. Null: no contour element (closes any open run).
    void SwitchLayer(TDxfItem *Entity);
    // The run of pieces on one layer read last ends: its start and its pieces go flat
    // into the group around it. Which contour they make is decided when that group is
    // complete (ChainRuns), not by their order in the file.
    void CloseRun();
    // The pieces of milling layers among Group's children become contours, each layer
    // apart: joined by shared ends, in either direction, whatever their order and
    // drawing direction (a drawing's arcs always turn counter-clockwise), each contour
    // from the first piece left in the file and grown at both of its ends; a contour
    // stands where its first piece was written.
    void ChainRuns(TItemGruppe &Group);
    // Whether P is where the last milled piece ended (a piece starting there continues it).
    bool AtLastPoint(const TVektor &P) const;
    // A line or arc of a milling layer; Reversed: taken from its end to its start (a
    // piece of a curve that continues the contour backwards).
    void VisitMilledPiece(TDxfItem *Piece, bool Reversed);
    // The pieces of a curve on a milling layer, as one: forwards, or backwards when the
    // curve ends where the open contour ends.
    void VisitCurvePieces(const TDxfCurvePieces &Pieces);
    // An ellipse or spline of a milling layer through VisitCurvePieces; others nothing.
    template <class TCurve> void VisitMilledCurve(TCurve &Curve);
    // A contour from a whole free-form pocket polyline, without layer values.
    std::unique_ptr<TItemBase> FreeFormPocket(TDxfCurve *Curve);
    bool IsGrooveLine(const TDxfLine &Line) const;
    // The layer's values; one beyond the bound is noted with the layer.
    template <class D> D LayerData(const QString &Layer)
    {
        D d = FLayers->Data<D>(Layer);
        if (FLayers->ValueRefused())
            NoteLayerValueRefused(Layer);
        return d;
    }
    // A labelled value of the layer (ExtractValue), noted like LayerData.
    Extended LayerValue(const QString &Layer, const QString &Label, Extended aDefault);

    QString FCurrentLayer;
    QString FLastNutLayer;
    TVektor FLastPoint;

private:
    std::unique_ptr<TLayerInterpreter> FLayers;
    int FContourDepth = -1; // block depth of the open run's group; -1 none
    // The pieces of closed runs waiting for their group to be complete: the start made
    // for their run and the key of their layer and side.
    struct TRunPiece {
        TItemKontur *Head = nullptr;
        int Key = 0;
    };
    std::unordered_map<const TItemBase *, TRunPiece> FRunPieces;
    std::unordered_map<QString, int> FLayerKeys;
    // The starts made for runs, until their group is chained.
    std::unordered_set<const TItemBase *> FRunHeads;
    // Where the piece being converted starts when it is taken backwards.
    std::optional<TVektor> FReversedStart;

    // What a milling layer gives its contour: a milling's depth, tool and correction,
    // or a free-form pocket's depth, tool and pocket flag.
    struct TMilling {
        bool Valid = false;
        Extended Depth = 0;
        int ToolType = 0;
        int Correct = 0;
        bool Pocket = false;
    };
    TMilling MillingData(const QString &Layer);
    void ApplyMillingDepth(TItemKonturElement *Element, const TDxfItem &Entity);
};

class TDxfPanelLoaderWoodWOP : public TDxfPanelLoader
{
public:
    explicit TDxfPanelLoaderWoodWOP(const TDxfImportSettings &Settings);
    void VisitDxfInsert(TDxfInsert *Insert) override;
    std::unique_ptr<TItemNut> ConvertGroove(TDxfLine *Line) override;
    std::unique_ptr<TItemBohrung> ConvertInsertDrilling(TDxfInsert *Insert) override;
};

class TDxfPanelLoaderWoodWOPExtended : public TDxfPanelLoader
{
public:
    explicit TDxfPanelLoaderWoodWOPExtended(const TDxfImportSettings &Settings);
    void VisitDxfCurve(TDxfCurve *Curve) override;
    void VisitDxfCircle(TDxfCircle *Circle) override;
    std::unique_ptr<TItemKonturElement> ConvertArc(TDxfArc *Arc) override;
    std::unique_ptr<TItemKonturElement> ConvertLine(TDxfLine *Line) override;
    std::unique_ptr<TItemNut> ConvertGroove(TDxfLine *Line) override;
    std::unique_ptr<TItemBohrung> ConvertInsertDrilling(TDxfInsert *Insert) override;

protected:
    void ApplyDrillData(TItemBohrung &Drilling, const TLayerVBohr &Data) override;
};

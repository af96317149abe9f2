#pragma once
// What the DXF import dialects share: the settings they copy, the finder of the panel
// outline and thickness, and the panel loader that turns entities into items (lines,
// arcs, drillings, contour heads, grooves), maps drawing points into the workpiece,
// nests block references as groups and chains a block's contour elements into one
// contour. The dialects decide which entity becomes what.
//
// Lengths are read with a unit factor kept per drawing: when the panel found is thinner
// than MinHeight (but has a thickness) the drawing is taken as inches and read again at
// 25.4 times, panel and entities alike; the next drawing starts from the Factor setting.

#include "Common/OvCountLimits.h"
#include "Geometry/EkDxfVisitors.h"
#include "ImportExport/DXF/OvDxfContourChains.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class TDxfCurvePieces;
class TItemKonturElement;
class TItemNut;

// The DXF settings an import or export works with, copied when it starts.
struct TDxfImportSettings {
    int Type = 0;
    Extended Factor = 1;
    Extended MinHeight = 5;
    bool SwitchCorrection = false;
    bool UseBlocks = false;
    int ColorPanel = 7;
    int ColorGroove = 2;
    int ColorVertical = 5;
    int ColorHorizontal = 5;
    int ColorStart = 2;
    int ColorMilling = 1;
    int ColorPocket = 6;

    // The DXF settings page's values; the defaults above when there is none.
    static TDxfImportSettings Current();
};

// Finds the workpiece rectangle (a rectangular polyline or four axis-parallel lines that
// pass the dialect's filter) and its thickness; without one the header extents.
class TDxfPanelDimFinderBase : public TDxfLoader, public virtual IDxfLineVisitor
{
public:
    explicit TDxfPanelDimFinderBase(const TDxfImportSettings &Settings);

    void VisitAllItems(TDxfFile *aDxfFile) override;
    void VisitDxfCurve(TDxfCurve *Curve) override;
    void VisitDxfLine(TDxfLine *Line) override;

    Extended DimX() const;
    Extended DimY() const;
    Extended DimZ() const { return FDimZ; }
    virtual Extended OfsX() const;
    virtual Extended OfsY() const;
    TVektor Dim() const { return { DimX(), DimY(), DimZ() }; }
    bool PanelFound() const { return FPanelFound; }
    // A rectangular outline that passed the filter but lies turned (no side along X or Y),
    // which the panel cannot be: its side lengths, the angle of its first side in degrees
    // and its thickness (the panel's when no outline is found); nothing when there was
    // none.
    struct TTurnedOutline {
        Extended Length = 0;
        Extended Width = 0;
        Extended Angle = 0;
        Extended Thickness = 0;
    };
    const std::optional<TTurnedOutline> &TurnedOutline() const { return FTurnedOutline; }

    // The factor by which the drawing's lengths must be scaled for its units (1: none),
    // given the factor it was read with; panel and thickness are scaled already.
    virtual Extended CheckUnits(Extended ReadFactor);

protected:
    void AddLineData(const TVektor &P0, const TVektor &P1, Extended Height);
    void SetDimZ(Extended Value) { FDimZ = Value; }

    int FColorPanel;
    Extended FMinHeight;

private:
    int FLinesFound = 0;
    bool FPanelFound = false;
    Extended FDimZ = 0;
    TVektor FMin;
    TVektor FMax;
    std::optional<TTurnedOutline> FTurnedOutline;
};

class IDxfKonturConverter : public virtual IInterface
{
public:
    virtual std::unique_ptr<TItemKontur> ConvertCurve(TDxfItem *Entity) = 0;
    virtual std::unique_ptr<TItemKonturElement> ConvertArc(TDxfArc *Arc) = 0;
    virtual std::unique_ptr<TItemKonturElement> ConvertLine(TDxfLine *Line) = 0;
};

class IDxfNutConverter : public virtual IInterface
{
public:
    virtual std::unique_ptr<TItemNut> ConvertGroove(TDxfLine *Line) = 0;
};

// The base of every dialect's loader. One loader serves one LoadPanel.
class TDxfPanelLoaderBase : public TDxfLoader,
                            public virtual IDxfKonturConverter,
                            public virtual IDxfNutConverter
{
public:
    explicit TDxfPanelLoaderBase(const TDxfImportSettings &Settings);
    ~TDxfPanelLoaderBase() override;

    // Reads the drawing into a new workpiece. A file that cannot be opened or read
    // raises EDxfReadError naming the file (and the line where there is one).
    std::unique_ptr<TItemPlatte> LoadPanel(const QString &aFileName);

    void PushBlockLevel() override;
    // A level that gave no item (a block of texts, or of references to blocks the
    // drawing does not hold) makes no group.
    void PopBlockLevel() override;
    // Counted and noted once per block name: the drawing refers to a block it lacks.
    void BlockMissing(const TDxfInsert &Insert) override;
    // An entity the walk could not hand on (a circle or arc in a block placed with unequal
    // scales, which would be an ellipse) is dropped: noted with what the error names.
    void ErrorItemClass(const QString &AClass, const Exception &Exc) override;

    // The group new items go to; raises "<class>: No Instance!" when there is none.
    TItemGruppe *CheckAddGroup();
    TItemGruppe *AddGroup() const;
    TDxfPanelDimFinderBase *PanelDimFinder() const { return FPanelDimFinder.get(); }

    // Workpiece side of an extrusion direction; -1 when Exact and it is no side.
    static int SideFromExtrusion(const TVektor &Direction, bool Exact);
    int DrillingSide(const TVektor &Position, const TVektor &Direction) const;
    // The exact side of an entity's extrusion; -1, noted once with the entity and its
    // extrusion, for a plane that is neither the top, the underside nor a side face.
    int EntitySide(const TDxfItem &Entity);
    // Drawing to workpiece coordinates, moved by A along the axis of Kind.
    TVektor MapPoint(const TVektor &P, int Kind, Extended A) const;

    // Converters: a new item or null when the entity does not fit; never added anywhere.
    std::unique_ptr<TItemKonturElement> ConvertArc(TDxfArc *Arc) override;
    virtual std::unique_ptr<TItemBase> ConvertCircle(TDxfCircle *Circle);
    std::unique_ptr<TItemKontur> ConvertCurve(TDxfItem *Entity) override;
    std::unique_ptr<TItemKonturElement> ConvertLine(TDxfLine *Line) override;
    std::unique_ptr<TItemNut> ConvertGroove(TDxfLine *Line) override;

    // The frame of another loader's workpiece (size and drawing offset), for converters
    // that work for it.
    void TakeFrame(const TDxfPanelLoaderBase &Other);
    const TVektor &WorkpieceDim() const { return FDim; }
    const TVektor &Offset() const { return FOffset; }

    // What the user must be told about the drawing just loaded: entities that gave no
    // item although they carry geometry, one line each.
    const QStringList &Notes() const { return FNotes; }

protected:
    // Adds to the current group; nothing for null.
    void AddItem(std::unique_ptr<TItemBase> Item);
    // Adds the elements a curve (an ellipse or a spline, which have no thickness) gives,
    // in the curve's order, as one: the contour whose chain reaches one of its ends takes
    // it whole (see TDxfContourChainer), at the depth of the contour's start, wherever it
    // stands in the file. Outside any contour it stays loose, as lines do.
    void AddCurve(std::vector<std::unique_ptr<TItemKonturElement>> Pieces);
    // The curve's pieces through this loader's ConvertLine and ConvertArc.
    std::vector<std::unique_ptr<TItemKonturElement>> ConvertPieces(const TDxfCurvePieces &Pieces);
    // Notes an entity the dialect leaves out: its kind and layer.
    void NoteLeftOut(const TDxfItem &Entity);
    // Notes, once per layer, that its name gives a value beyond cMaxDxfLayerValue, which
    // is taken as not given.
    void NoteLayerValueRefused(const QString &Layer);
    // Names each kind of entity the drawing holds that this dialect makes nothing of
    // (kinds the model does not read, such as HATCH or DIMENSION; points; texts where the
    // dialect reads none), with how often.
    void NoteUnread(const TDxfFile &File);
    // Notes that a drawing of entities gave neither an item nor a panel outline: none of
    // its layers or colours names a machining of the dialect; its layers are named.
    void NoteNothingTaken(const TDxfFile &File);
    // Notes the width of a polyline whose items do not take it (its line is machined with
    // the tool's own width); nothing for a polyline without width.
    void NoteUnusedWidth(const TDxfCurve &Curve);
    void SetPanelDimFinder(std::unique_ptr<TDxfPanelDimFinderBase> Finder)
    {
        FPanelDimFinder = std::move(Finder);
    }
    // The unit factor the drawing is read with first.
    virtual Extended InitialUnitFactor() const { return FSettings.Factor; }
    const TDxfImportSettings &Settings() const { return FSettings; }
    TItemPlatte *ItemPlatte() const { return FItemPlatte.get(); }
    // The number of open block levels.
    int BlockDepth() const { return int(FGroupStack.size()); }
    // The innermost block level, closed and handed over as it is (not chained, not
    // added anywhere); null when none is open.
    std::unique_ptr<TItemGruppe> TakeBlockLevel();

    TDxfImportSettings FSettings;

private:
    // An arc drawn with the extrusion (0, 0, -1): an arc on the underside.
    std::unique_ptr<TItemKonturElement> ConvertUndersideArc(TDxfArc *Arc);

    std::unique_ptr<TDxfPanelDimFinderBase> FPanelDimFinder;
    std::unique_ptr<TItemPlatte> FItemPlatte;
    std::vector<std::unique_ptr<TItemGruppe>> FGroupStack;
    // Joins lines, arcs and curves to their contours once a block, or the drawing, is read.
    TDxfContourChainer FChainer;
    QStringList FNotes;
    std::set<QString> FRefusedLayers;
    // Notes of entities in tilted planes, each given once.
    std::set<QString> FTiltedNotes;
    // Lines of no length left out, by layer.
    std::map<QString, int> FZeroLengthLines;
    // Per block name the drawing refers to but does not hold: how often it was placed.
    std::map<QString, qint64> FMissingBlocks;
    TVektor FOffset;
    TVektor FDim;
};

// A polyline as contour: the head from the converter's ConvertCurve, then one element
// per segment through its ConvertLine and ConvertArc.
class TDxfCurveToKontur : public TDxfBaseVisitor,
                          public virtual IDxfLineVisitor,
                          public virtual IDxfArcVisitor
{
public:
    explicit TDxfCurveToKontur(IDxfKonturConverter *aKonturConverter);
    std::unique_ptr<TItemKontur> CurveToKontur(TDxfCurve *aCurve);
    void VisitDxfLine(TDxfLine *Line) override;
    void VisitDxfArc(TDxfArc *Arc) override;

protected:
    // The head: ConvertCurve, tool diameter := start width, Z override 0.
    virtual std::unique_ptr<TItemKontur> CreateKontur(TDxfCurve *aCurve);
    IDxfKonturConverter *Converter() const { return FConverter; }

private:
    IDxfKonturConverter *FConverter;
    TItemKontur *FKontur = nullptr;
};

// An open two-vertex polyline as groove of the polyline's width.
class TDxfCurveToNut : public TDxfBaseVisitor, public virtual IDxfLineVisitor
{
public:
    explicit TDxfCurveToNut(IDxfNutConverter *aNutConverter);
    virtual std::unique_ptr<TItemNut> CurveToNut(TDxfCurve *aCurve);
    void VisitDxfLine(TDxfLine *Line) override;

private:
    IDxfNutConverter *FConverter;
    std::unique_ptr<TItemNut> FNut;
};

// A milled element of the top at Depth along its whole length (start, end, centre), as
// a contour cuts it; elements of other sides keep theirs.
void SetDxfElementDepth(TItemKonturElement &Element, Extended Depth);
// A milled element at the depth of the contour start Start, along its side's depth axis,
// on every side (a curve of the underside or of a side face carries no depth of its own
// and lies where its contour is cut).
void SetDxfElementDepthAt(TItemKonturElement &Element, const TVektor &Start);

// Where a contour built so far ends: its last element's end, or its start without one.
TVektor DxfContourEnd(const TItemKontur &Contour);

// Whether A and B meet in the plane of Side, within the joint tolerance of the import.
bool DxfSameInSidePlane(int Side, const TVektor &A, const TVektor &B);

// The largest value a layer name may give (a depth, a height, a width, a radius, a
// feed, a tool type): what is larger than the largest board reaches no machine, and a
// name of 300 digits would else give depths of 1e300.
constexpr Extended cMaxDxfLayerValue = cMaxBoardSize;

// Coordinates of the items are kept on a 0.001 mm grid.
Extended DxfRound(Extended V);
TVektor DxfRound(const TVektor &V);

// How far arcs and lines made of an ellipse or a spline may lie from the curve: the
// 0.001 the import keeps of every coordinate.
constexpr Extended cDxfApproximation = 0.001L;

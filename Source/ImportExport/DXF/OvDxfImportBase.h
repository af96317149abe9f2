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

#include "Geometry/EkDxfVisitors.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <memory>
#include <vector>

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
    void PopBlockLevel() override;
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

    // Chains the contour elements of a finished block group into its first contour;
    // returns the contour, or the group when it has none (or at most one child).
    static std::unique_ptr<TItemBase> ChainGroup(std::unique_ptr<TItemGruppe> Group);

    // What the user must be told about the drawing just loaded: entities that gave no
    // item although they carry geometry, one line each.
    const QStringList &Notes() const { return FNotes; }

protected:
    // Adds to the current group; nothing for null.
    void AddItem(std::unique_ptr<TItemBase> Item);
    // Notes an entity the dialect leaves out: its kind and layer.
    void NoteLeftOut(const TDxfItem &Entity);
    // Names each kind of entity the drawing holds that this dialect makes nothing of
    // (kinds the model does not read, such as HATCH or DIMENSION; points; texts where the
    // dialect reads none), with how often.
    void NoteUnread(const TDxfFile &File);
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

    TDxfImportSettings FSettings;

private:
    // An arc drawn with the extrusion (0, 0, -1): an arc on the underside.
    std::unique_ptr<TItemKonturElement> ConvertUndersideArc(TDxfArc *Arc);
    // Moves a line or arc into the open contour it continues; false when it does not.
    bool TakeIntoOpenContour(TItemGruppe &Group, std::unique_ptr<TItemBase> &Item);

    std::unique_ptr<TDxfPanelDimFinderBase> FPanelDimFinder;
    std::unique_ptr<TItemPlatte> FItemPlatte;
    std::vector<std::unique_ptr<TItemGruppe>> FGroupStack;
    // The contour head last added at the top level while lines and arcs continue it.
    TItemKontur *FOpenKontur = nullptr;
    QStringList FNotes;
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

// Coordinates of the items are kept on a 0.001 mm grid.
Extended DxfRound(Extended V);
TVektor DxfRound(const TVektor &V);

// How far arcs and lines made of an ellipse or a spline may lie from the curve: the
// 0.001 the import keeps of every coordinate.
constexpr Extended cDxfApproximation = 0.001L;

#pragma once
// Turns the board of a workpiece document into an MPR model: the workpiece item, the
// comment, one drilling item per bore (mirror copies and every hole of a row included),
// pockets, grooves, contour suction cups and, per sorted contour of a contour item, one
// MPR contour of start point, lines and arcs with its milling item. Values are written
// as evaluated numbers ("0.###"); an item whose condition is false is left out, one whose
// condition holds is written without it.
// Items the format cannot hold are left out, items it holds only in another form (values
// for variables, single holes for rows) are written so; Omitted() lists both.

#include "Geometry/EkKonturen.h"
#include "ImportExport/MPR/MprBaseItems.h"
#include "ItemTypes/OvItemContourChains.h"
#include "ItemTypes/OvItemVisitorTypes.h"
#include "ZelvDoc/OvFileFilters.h"

#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

class TItemVisitorMpr : public TItemVisitor,
                        public virtual IKonturVisitor,
                        public virtual IGeradeVisitor,
                        public virtual IBogenVisitor,
                        public virtual IPolylineVisitor
{
public:
    TItemVisitorMpr();
    ~TItemVisitorMpr() override;

    // The MPR workpiece of the board visited last.
    TBaseItemPtr Root() const { return FRoot; }
    // The items left out, each with why, and those written in another form, each with how.
    const TExportOmissions &Omitted() const { return FOmitted; }

    // Skips a missing or disabled item (itself, a parent or its existence off); one whose
    // own condition is false is listed.
    void VisitItem(TItemBase *Item) override;
    void VisitItemPlatte(TItemPlatte *Item) override;
    void VisitItemPanel(TItemPanel *Item) override;
    void VisitItemGruppe(TItemGruppe *Item) override;
    void VisitItemKontur(TItemKontur *Item) override;
    void VisitItemKT(TItemKT *Item) override;
    void VisitItemRT(TItemRT *Item) override;
    void VisitItemNut(TItemNut *Item) override;
    void VisitItemSaugerKontur(TItemSaugerKontur *Item) override;
    void VisitItemSaugerKreis(TItemSaugerKreis *Item) override;
    void VisitItemSaugerRechteck(TItemSaugerRechteck *Item) override;
    void VisitItemText(TItemText *Item) override;
    void VisitItemTraverse(TItemTraverse *Item) override;
    void VisitItemSaugerTraeger(TItemSaugerTraeger *Item) override;
    void VisitItemDIN(TItemDIN *Item) override;
    void VisitItem3dPlane(TItem3dPlane *Item) override;
    void VisitItemFreePlane(TItemFreePlane *Item) override;
    void VisitItemProbe(TItemProbe *Item) override;
    void VisitItemLoop(TItemLoop *Item) override;

    void OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point, const TVektor &Direction,
        int Index, Extended Diameter, Extended Depth, bool Through) override;
    void AddArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
        const TVektor &End, Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep,
        int Number, int Tag) override;
    void AddLine(
        TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number, int Tag) override;

    void VisitKontur(TKontur *Kontur) override;
    void VisitGerade(TGerade *Element) override;
    void VisitBogen(TBogen *Element) override;
    void VisitPolyline(TPolyline *Element) override;

    // "0.###" with a point: 12.5 -> "12.5", 3 -> "3", below half a thousandth "0"; with
    // Decimals other than 3 as many decimals at most.
    static QString FormatValue(Extended V, int Decimals = 3);
    // The direction code of a sweep: "1" up to pi counter-clockwise, "3" beyond, "0" up to
    // pi clockwise, "2" beyond.
    static QString ArcDirectionCode(Extended Sweep);

private:
    TBaseItemPtr NewItem(const char *Interface, TItemBase *Source);
    void Pocket(TItemBase *Item, int Side, const TVektor &P0, Extended DimX, Extended DimY,
        Extended Radius, Extended Angle, Extended Depth, int Tooltype, int Steps,
        Extended StepDepth);
    // Why: a text marked for the language files ("TExportOmission").
    void Omit(TItemBase *Item, const char *Why);
    // Names Item as written in another form, How (marked as Why above), once.
    void ChangeOnce(TItemBase *Item, const char *How);
    // Writes the item's feed as the format's F_ (named where it cannot be).
    void WriteFeed(TBaseItem &Target, TItemBase *Item, const TExpFeed &Feed);
    // Names the contour being written when a line or arc of it has a feed of its own.
    void ElementFeed(TItemBase *Item);
    void OmitLooseElement(TItemBase *Item);
    // Leaves a groove out with Why, once, and drops what was listed as written of it.
    void OmitGroove(TItemNut *Item, const char *Why);
    void TakeLooseElements(TItemKontur *Item);
    void StartContour(const TVektor &P);
    void EnsureContour(const TVektor &P);
    void AddArcElement(const TVektor &P, const TVektor &Centre, Extended Sweep, Extended Radius);
    // The Z the file gets for a point at depth Depth of the milled contour.
    QString PointZ(Extended Depth) const;

    TMprInterfaceFactory FFactory;
    TBaseItemPtr FRoot;
    TBaseItemPtr FContour;
    std::unique_ptr<TKontur> FCurrentKontur;
    // The contour item whose elements CurrentKontur collects.
    TItemKontur *FKonturItem = nullptr;
    // The contours met within the contour being visited, written after it.
    std::vector<TItemKontur *> FInnerContours;
    TVektor FCurrentPoint { 0, 0, 0 };
    // The depth of the milled contour's start: written as its ZA, the points' Z as heights
    // above it (the format counts heights up; the import takes Z 0 at ZA).
    Extended FZBase = 0;
    // A contour machined at its own depth whatever its points' Z (its Z override set):
    // that depth, written for every point.
    std::optional<Extended> FFlatDepth;
    // The panel's thickness: the format gives the heights of side items above the
    // underside.
    Extended FThickness = 0;
    TExportOmissions FOmitted;
    // The items already listed as changed (a loop visits its children once a pass).
    std::unordered_set<const TItemBase *> FListed;
    // The drillings whose tool type was named as not written (mirror copies once).
    std::unordered_set<const TItemBase *> FTypeNamed;
    // The grooves left out or whose unequal depths were named (a loop visits them once a
    // pass).
    std::unordered_set<const TItemBase *> FGroovesNamed;
    // The changes named so far, by item and text.
    std::set<std::pair<const TItemBase *, std::string_view>> FNamed;
    // Lines and arcs beside a contour that became its elements.
    std::unordered_set<const TItemBase *> FTaken;
    // Which loose elements the contours of each list take (asked once a list).
    std::unordered_map<const TItemBaseList *, TItemChains> FChains;
    // Lines and arcs met outside every contour, in their order.
    std::vector<TItemBase *> FLoose;
    // Where in FOmitted each item's "written in another form" entries begin and end: an
    // item left out after all (a loose ellipse) is not also listed as written.
    std::unordered_map<const TItemBase *, std::pair<size_t, size_t>> FChanges;
};

#pragma once
// A workpiece as a DXF drawing in the layer and colour conventions the "Standard" import
// reads: drillings, pockets and contour starts as circles, rectangles as closed
// polylines, contour elements as lines and arcs, and (with UseBlocks) each group,
// contour and drilling row as a block with an INSERT. Items the drawing cannot hold are
// listed as omissions, items it holds in another form (values for variables, single
// holes for rows) as changes.

#include "Geometry/EkDxfUtils.h"
#include "ImportExport/DXF/OvDxfImportBase.h"
#include "ItemTypes/OvItemVisitorTypes.h"
#include "ZelvDoc/OvFileFilters.h"

#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

class TExpInteger;
class TExpFeed;
class TItemTasche;

class TDxfExporter : public TItemVisitor
{
public:
    explicit TDxfExporter(const TDxfImportSettings &Settings);
    ~TDxfExporter() override;

    // Visits the item when it exists and is visible.
    void VisitItem(TItemBase *Instance) override;
    void SaveToFile(const QString &AFileName) const;
    const TDxfFile &Dxf() const { return *FDxf; }
    const TExportOmissions &Omissions() const { return FOmissions; }

    void VisitItemDIN(TItemDIN *Item) override;
    void VisitItemGruppe(TItemGruppe *Item) override;
    void VisitItemKontur(TItemKontur *Item) override;
    void VisitItemKT(TItemKT *Item) override;
    void VisitItemLochreihe(TItemLochreihe *Item) override;
    void VisitItemNut(TItemNut *Item) override;
    void VisitItemPanel(TItemPanel *Item) override;
    void VisitItemRT(TItemRT *Item) override;
    void VisitItemSaugerKontur(TItemSaugerKontur *Item) override;
    void VisitItemSaugerKreis(TItemSaugerKreis *Item) override;
    void VisitItemSaugerRechteck(TItemSaugerRechteck *Item) override;
    void VisitItemSaugerTraeger(TItemSaugerTraeger *Item) override;
    void VisitItemText(TItemText *Item) override;
    void VisitItemTraverse(TItemTraverse *Item) override;
    void VisitItemProbe(TItemProbe *Item) override;

    void AddArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
        const TVektor &End, Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep,
        int Number, int Tag) override;
    void AddLine(TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number,
        int Tag) override;
    void OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point, const TVektor &Direction,
        int Index, Extended Diameter, Extended Depth, bool Through) override;

    // The tool part of a layer name: "_TT$" + expression or value + "$".
    static QString ToolPart(const TExpInteger &ToolType);

private:
    // Runs Body inside a block level when UseBlocks is on.
    template <class Fn> void InBlock(Fn &&Body);
    void AddEntity(std::unique_ptr<TDxfItem> Entity);
    // Reason: a text marked for the language files ("TExportOmission").
    void Omit(TItemBase *Item, const char *Reason);
    // Names Item as written in another form, How (marked as Reason above), once.
    void Change(TItemBase *Item, const char *How);
    // A value the tens digit of a layer number holds (a correction, a pocket's milling
    // direction): 0, 1 or 2. Another value, which only a damaged or foreign document
    // holds, is written as 0 and named with How: the digit cannot hold it, and ten times
    // it may not fit the number.
    int LayerDigit(TItemBase *Item, int Value, const char *How);
    // Item's tool correction C as the layer's digit, exchanged when SwitchCorrection is on.
    int Correction(TItemBase *Item, int C);
    // The pocket's milling direction as the layer's digit.
    int PocketDirection(TItemTasche *Item);
    // The start of a pocket's layer name: number, tool type and "_C" for its outline
    // only. The layer has no field for the tool's diameter: a pocket that names one is
    // listed.
    QString PocketLayer(TItemTasche *Item);
    // Feed's code of tenths as the layer's units digit: the layer holds 10 to 100 percent
    // in tens (0 the full feed); another feed is read back otherwise and is named.
    int FeedCode(TItemBase *Item, const TExpFeed &Feed);
    // The cycle a drilling read from a drawing takes: that of a new drilling.
    int ReadBackCycle();
    // Workpiece to drawing: the parents' placement, then Z up.
    static TVektor ToDrawing(TItemBase *Item, const TVektor &P);
    static TVektor DirToDrawing(TItemBase *Item, const TVektor &D);
    static TVektor SideExtrusion(TItemBase *Item, int Side);
    void AddClosedPolyline(const std::vector<TVektor> &Corners, const TVektor &N, int Color,
        const QString &Layer, Extended Thickness);
    // The start circle of Contour at Ref, a point of Frame on Side.
    void AddStartCircle(TItemKontur *Contour, TItemBase *Frame, int Side, const TVektor &Ref);
    // Without blocks a drawing holds a contour as its start circle and the lines and arcs
    // behind it: a line or arc that does not start where the one before it ended (in the
    // contour's side plane, as the import chains them) begins a further run of the
    // contour, which gets a start circle of its own.
    void ContinueContour(TItemBase *Item, int Side, const TVektor &Start, const TVektor &End);

    std::unique_ptr<TDxfFile> FDxf;
    TDxfBlock *FBlock = nullptr;
    std::vector<TDxfBlock *> FBlockStack;
    TDxfImportSettings FSettings;
    TExportOmissions FOmissions;
    // The items already listed as changed (a loop visits its children once a pass).
    std::unordered_set<const TItemBase *> FListed;
    // The variables read from outside the workpiece listed so far (by key).
    QSet<QString> FVariablesListed;
    // The changes named so far, by item and text (a loop writes its children once a pass,
    // a contour with gaps its start once a run).
    std::set<std::pair<const TItemBase *, std::string_view>> FChanged;
    // The contour whose lines and arcs are being written without blocks, and where the
    // last of them ended (in the contour's frame).
    TItemKontur *FRunKontur = nullptr;
    std::optional<TVektor> FRunEnd;
    // The depth of a contour on the top machined at its own depth whatever its elements'
    // (its Z override set): its elements are written there.
    std::optional<Extended> FFlatDepth;
    std::optional<int> FReadBackCycle;
};

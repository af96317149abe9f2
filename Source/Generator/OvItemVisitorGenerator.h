#pragma once
// The item visitor of NC generation: it walks the items of a workpiece document and
// hands the generation driver one work piece per board and the NC objects of the
// machining items (drillings, grooves, code blocks, suction cups). It keeps the
// transformation of the enclosing groups and planes, so that every NC object knows
// how its item was rotated, sloped and moved.

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcErrors.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemVisitorTypes.h"
#include "ZelvDoc/OvFailedEvaluations.h"

#include <unordered_set>
#include <vector>

class TxNcGen;
class TNC_Obj;

class TItemGenerator : public TItemVisitor
{
public:
    // Told: which values that could not be evaluated leave their item out (all when
    // empty); a tool that evaluates without the macro functions keeps the values those
    // give as they were stored.
    explicit TItemGenerator(TxNcGen *ATx, TFailureFilter Told = {});

    // Only items that take part and accept their selected layer are visited; the others
    // are skipped with their children.
    void VisitItem(TItemBase *Instance) override;
    // An item takes part in the generation when it is enabled and exists.
    static bool TakesPart(TItemBase &Item);

    void VisitItemGruppe(TItemGruppe *Item) override;
    void VisitItem3dPlane(TItem3dPlane *Item) override;
    void VisitItemLoop(TItemLoop *Item) override;
    void VisitItemSaugerTraeger(TItemSaugerTraeger *Item) override;
    void VisitItemTraverse(TItemTraverse *Item) override;
    void VisitItemPlatte(TItemPlatte *Item) override;
    void VisitItemPanel(TItemPanel *Item) override;
    void VisitItemLochreihe(TItemLochreihe *Item) override;
    void VisitItemDIN(TItemDIN *Item) override;
    void VisitItemNut(TItemNut *Item) override;
    void VisitItemSaugerKontur(TItemSaugerKontur *Item) override;
    void VisitItemSaugerKreis(TItemSaugerKreis *Item) override;
    void VisitItemSaugerRechteck(TItemSaugerRechteck *Item) override;
    void VisitItemKonturGruppe(TItemKonturGruppe *) override { }
    // One contour object; the lines and arcs of its children become its elements.
    void VisitItemKontur(TItemKontur *Item) override;
    void VisitItemLine(TItemLine *Item) override;
    // The text's contour (one closed outline per letter part), machined as a contour
    // of the text item: its ids, priority and tool id.
    void VisitItemText(TItemText *Item) override;
    void AddLine(TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number, int Tag) override;
    void AddArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start, const TVektor &End,
        Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep, int Number, int Tag) override;
    void VisitItemKT(TItemKT *Item) override;
    void VisitItemRT(TItemRT *Item) override;

    void OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point, const TVektor &Direction,
        int Index, Extended Diameter, Extended Depth, bool Through) override;
    void OutArc(TItemBase *, int, const TVektor &, const TVektor &, const TVektor &, Extended,
        Extended, Extended, Extended, int, int) override
    {
    }
    void OutLine(TItemBase *, int, const TVektor &, const TVektor &, int, int) override { }

    const TTransformation &Transformation() const { return FTransformation; }
    // What the user must read besides the program: external groups whose file was not
    // found (their machining is missing), each with the file looked for, and the items
    // left unmachined because of where they lie.
    const QStringList &Messages() const { return FMessages; }
    // The items left out because a size of theirs cannot be cut (a width below 0 reached
    // through a variable), each with the size and its value; the item is to be marked.
    const std::vector<TNcSkippedObject> &Refused() const { return FRefused; }
    // Why the board was left out (teSize: a size of its panel, teEvaluation: a value of
    // it or its panel that could not be evaluated); teNone when it was not. Nothing can
    // be generated without it.
    int BoardRefused() const { return FBoardRefused; }

private:
    // Side, layer, priority, ids and the working-plane transformation, then the driver.
    // Side is the item's, except for the mirrored copies of a drilling, which lie on the
    // side their mirror gives them.
    // Placed: the object's points are where the item's groups and planes put them on the
    // board already; it is given no placement of its own.
    void Stamp(std::unique_ptr<TNC_Obj> Obj, TItemBase *Item, int SubItemId = 0, int Side = -1,
        bool Placed = false);
    void AddSauger(TItemBase *Item);
    // Leaves Item out for a size Why names, and tells it.
    void Refuse(TItemBase *Item, const QString &Why, int Error = teSize);
    // Leaves the board out for Why: no program is generated.
    void RefuseBoard(TItemBase *Board, const QString &Why, int Error);
    // "Ausdruck "X" nicht auswertbar" when a value of Item (its own) could not be
    // evaluated and is told; empty otherwise.
    QString EvaluationRefusal(TItemBase &Item) const;
    // A point of Item is no finite number: its contour is left out, or a loose element
    // alone; told once.
    void RefuseNonFinite(TItemBase *Item);
    // Runs Body with the extents of List invalidated before and after.
    template <class F> void WithFreshExtents(TItemBaseList *List, F Body);

    TxNcGen *FTx;
    TFailureFilter FTold;
    TTransformation FTransformation;
    Extended FLR_Dir;
    // The next line of a contour is split at its midpoint.
    bool FSplitFirstLine = false;
    // A point of the contour being translated is no finite number: the contour is left
    // out (a chain through such a point goes nowhere).
    bool FNonFinite = false;
    std::unordered_set<quint32> FNonFiniteTold;
    // The text whose contour is being visited.
    TItemText *FText = nullptr;
    QStringList FMessages;
    std::vector<TNcSkippedObject> FRefused;
    int FBoardRefused = teNone;
    // Inside a working plane: its items lie in the plane's frame.
    bool FInWorkingPlane = false;
};

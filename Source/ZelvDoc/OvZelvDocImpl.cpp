/*
 * Carries the placement, selection, item editing, grouping, undo and export of a workpiece
 * document. An edit runs from CreateItem or EditAktItem to PostEdItem, CancelEdItem, CloneEdItem
 * or UnSelectItem, with one undo step held open for its whole length and the edited item kept out
 * of the display list. FAktItem, FEdItem and FSelectList are plain references into the item tree,
 * so code that removes items or swaps the tree has to drop them or look them up again by id.
 * Changes that affect the NC output pass through SetNcInvalid, which tells the notifier's clients
 * and the editor once no update is running.
 */
#include "ZelvDoc/OvZelvDocImpl.h"

#include "Common/EkClasses.h"
#include "Common/EkGlobalUtilities.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkPlaneGeometry.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDoc/OvItemDispDrawers.h"
#include "ZelvDoc/OvItemVisitorConsoles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace
{

const TGlbCfgSystem *DocSystem()
{
    return GlbCfgSystem();
}

// Reads one yes/no setting through a pointer to its getter. Without a system configuration the
// answer is false, so the callers fall back to their plain behaviour, for example CloneEdItem
// copying without looking for a group.
bool DocSetting(bool (TGlbCfgSystem::*Get)() const)
{
    const TGlbCfgSystem *s = DocSystem();
    return s && (s->*Get)();
}

// The point an item ends at, for the next one to start from: the end of a contour
// element or a groove, else the item's position.
TPointRef &DocItemEndPoint(TItemBase &Item)
{
    if (auto *element = dynamic_cast<TItemKonturElement *>(&Item))
        return element->PEnd();
    if (auto *groove = dynamic_cast<TItemNut *>(&Item))
        return groove->P1();
    return Item.Position();
}

} // namespace

// ----- Item changers ------------------------------------------------------------------------

void TItemEnableChanger::VisitItemBase(TItemBase *Item)
{
    Item->SetEnabled(FEnabled);
}

// Items that do not offer IItemPriority are passed over. The step is relative, so a mixed
// selection keeps its order: with a delta of -1, priorities 3 and 5 become 2 and 4. No limit is
// applied here.
void TItemPriorityChanger::VisitItemBase(TItemBase *Item)
{
    if (auto *p = Supports<IItemPriority>(Item))
        p->SetPriority(p->GetPriority() + FDelta);
}

void TItemLayerChanger::VisitItemBase(TItemBase *Item)
{
    Item->SetLayer(FLayer);
}

void TItemTurner::VisitItemBase(TItemBase *Item)
{
    Item->TurnAround(FAxis);
}

// This override does not go on to the single children; they would otherwise be turned a second
// time, after the list has already turned them.
void TItemTurner::VisitItemBaseList(TItemBaseList *List)
{
    // Groups and planes turn as a whole, with their children.
    List->TurnAround(FAxis);
}

// ----- TZelvDoc -----------------------------------------------------------------------------

TZelvDoc::TZelvDoc(QObject *AOwner)
    : TSimpleZelvDoc(AOwner)
{
    // Undo stays off until SetEditor attaches an editor, so a document that is merely loaded or
    // previewed records no steps.
    SetUndoEnabled(false);
    Variables().AddObject(this, QStringLiteral("ZelvDoc"), false);
}

std::shared_ptr<TZelvDoc> TZelvDoc::CreateInterfaced()
{
    return std::make_shared<TZelvDoc>();
}

TZelvDoc::~TZelvDoc()
{
    UndoReset();
    // Undoes the AddObject of the constructor: the name must not go on leading to a document that
    // is being destroyed.
    Variables().RemoveObject(QStringLiteral("ZelvDoc"));
    FTraversenPositionen.clear();
    FSaugerPositionen.clear();
    FSelectList.Clear();
    FAktItem = nullptr;
    FEdItem = nullptr;
}

// Runs Body as one undo step. If Body throws, the step is cancelled and the exception passed on,
// so the step is not left open. Calls can be nested: DeleteSelected opens a step and each
// DeleteItem within it opens its own.
template <class F> void TZelvDoc::InUndoStep(F &&Body)
{
    UndoStart();
    try {
        Body();
    } catch (...) {
        UndoCancel();
        throw;
    }
    UndoEnd();
}

// ---- editor

void TZelvDoc::SetEditor(IZelvDocEditor *Value)
{
    // The editor is held as a plain pointer and not owned. Attaching one switches undo, the origin
    // and the console display on; passing null switches them off again.
    if (Value == FEditor)
        return;
    FEditor = Value;
    const bool on = FEditor != nullptr;
    // The switches below each ask for a redraw of the panel. The update bracket holds them
    // together, and the catch branch closes it as well, since an unbalanced BeginUpdate would
    // leave the document in its updating state.
    BeginUpdate();
    try {
        SetUndoEnabled(on);
        SetDoDrawOrigin(on);
        SetShowTraverse(on);
        SetShowSauger(on);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // A new editor knows nothing of the document yet, so it is given the structure, the edited
    // item and the layers once, after all switches are set.
    if (FEditor) {
        FEditor->DocStructureChanged(AsInterface());
        FEditor->DocEdItemChanged(AsInterface());
        FEditor->DocLayersChanged(AsInterface());
    } else if (FPosUseIt) {
        PanelChanged();
    }
}

void TZelvDoc::DoDisplayChanged()
{
    TSimpleZelvDoc::DoDisplayChanged();
    if (FEditor)
        FEditor->DocDisplayChanged(AsInterface());
}

void TZelvDoc::DoLayersChanged()
{
    if (FEditor)
        FEditor->DocLayersChanged(AsInterface());
}

void TZelvDoc::DoPanelChanged()
{
    // The panel may be a different object by now, so the document's id is written into it again.
    if (ItemPanel())
        ItemPanel()->SetWorkPanelID(FID);
    // The edited item does not belong in the display list. EditAktItem took it out, but a redraw
    // of the whole board can bring it back, so it is removed again here and in RedrawPlatte.
    if (FEdItem)
        DispDeleteItem(FEdItem);
    ReloadSauger();
    if (FEditor)
        FEditor->DocPanelChanged(AsInterface());
}

void TZelvDoc::DoStructureChanged()
{
    ReloadSauger();
    if (FEditor)
        FEditor->DocStructureChanged(AsInterface());
}

void TZelvDoc::RedrawPlatte()
{
    TSimpleZelvDoc::RedrawPlatte();
    if (FEdItem)
        DispDeleteItem(FEdItem);
}

// ---- NC validity

void TZelvDoc::SetNcInvalid(bool Value)
{
    // There is no test for an unchanged value: setting true again announces again, so clients hear
    // of each further change. Setting false is silent.
    FNcInvalid = Value;
    if (Value)
        AnnounceNcInvalid();
}

void TZelvDoc::EndNcUpdate()
{
    // Only the call that brings the count to zero announces. With two brackets open, the first end
    // goes from 2 to 1 and stays silent, the second goes from 1 to 0 and reports if the flag was
    // set meanwhile.
    EK_ASSERT(FNcUpdateCnt > 0);
    if (--FNcUpdateCnt == 0 && FNcInvalid)
        AnnounceNcInvalid();
}

void TZelvDoc::AnnounceNcInvalid()
{
    EK_ASSERT(FNcInvalid);
    // While held back, nothing is lost for the NC bracket: FNcInvalid stays set, and EndNcUpdate
    // looks at it when the last bracket closes.
    if (IsUpdating() || FNcUpdateCnt > 0)
        return;
    Notifier().IterateClients([this](IInterface *Client) {
        if (auto *c = Supports<INotifyNcInvalid>(Client))
            c->NotifyNcInvalid(AsInterface());
    });
    if (FEditor)
        FEditor->DocNcInvalid(AsInterface());
}

void TZelvDoc::Modified()
{
    TSimpleZelvDoc::Modified();
    SetNcInvalid(true);
}

void TZelvDoc::FileNameChanged()
{
    TSimpleZelvDoc::FileNameChanged();
    SetNcInvalid(true);
}

void TZelvDoc::FlushChanges()
{
    // The base class may report several modifications while it flushes; the bracket turns them
    // into one announcement at the end.
    BeginNcUpdate();
    try {
        TSimpleZelvDoc::FlushChanges();
    } catch (...) {
        // On failure the count is lowered directly instead of through EndNcUpdate, so no client is
        // called while the exception is under way.
        --FNcUpdateCnt;
        throw;
    }
    EndNcUpdate();
}

// ---- placement

void TZelvDoc::SetEdge(std::shared_ptr<IEdge> Value)
{
    // Takes over all placement values of the edge. A null edge just drops the reference; the
    // offset, edges and mirroring taken from the former edge stay in force.
    if (Value == FEdge)
        return;
    FEdge = std::move(Value);
    if (!FEdge)
        return;
    SetAnschlag(FEdge->Id());
    SetPosOffset(FEdge->Position());
    SetPosEdgeX(FEdge->EdgeX());
    SetPosEdgeY(FEdge->EdgeY());
    SetPosMirrorX(FEdge->MirrorX());
    SetPosMirrorY(FEdge->MirrorY());
    // Comes last because it triggers PanelChanged when the placement was not in use before: by
    // then the offset, edges and mirroring are all set, so the panel is not redrawn with half of
    // them.
    SetPosUseIt(true);
}

void TZelvDoc::SetPosOffset(const TVektor &Value)
{
    // Differences of up to 0.001 in x and y count as no change, so going from 10 to 10.0005
    // neither redraws nor invalidates the NC output. Only x and y are compared.
    if (std::fabs(Value.x - FPosOffset.x) <= 0.001L && std::fabs(Value.y - FPosOffset.y) <= 0.001L)
        return;
    FPosOffset = Value;
    DisplayChanged();
    SetNcInvalid(true);
}

int TZelvDoc::PosEdgeX() const
{
    // The edge numbers live in the panel, not in the document, so they follow the panel when it is
    // replaced. Without a panel the answer is 0, and SetPosEdge drops the value.
    return ItemPanel() ? ItemPanel()->GetPosEdge(1) : 0;
}

int TZelvDoc::PosEdgeY() const
{
    return ItemPanel() ? ItemPanel()->GetPosEdge(2) : 0;
}

// Axis is 1 for x and 2 for y, as in the panel's own GetPosEdge and SetPosEdge.
void TZelvDoc::SetPosEdge(int Axis, int Value)
{
    TItemPanel *panel = ItemPanel();
    if (!panel || panel->GetPosEdge(Axis) == Value)
        return;
    panel->SetPosEdge(Axis, Value);
    DisplayChanged();
    SetNcInvalid(true);
}

void TZelvDoc::SetPosEdgeX(int Value)
{
    SetPosEdge(1, Value);
}

void TZelvDoc::SetPosEdgeY(int Value)
{
    SetPosEdge(2, Value);
}

void TZelvDoc::SetPosMirrorX(bool Value)
{
    if (Value == FPosMirrorX)
        return;
    FPosMirrorX = Value;
    // The edge number is read before the turn and written back after it, so that mirroring leaves
    // the reference edge as it was, whatever the turn does to the panel. It goes straight to the
    // panel, as TurnAround has already caused the redraw. SetPosMirrorY does the same for the
    // other axis.
    const int edge = PosEdgeX();
    TurnAround(12, false);
    if (ItemPanel())
        ItemPanel()->SetPosEdge(1, edge);
    SetNcInvalid(true);
}

void TZelvDoc::SetPosMirrorY(bool Value)
{
    if (Value == FPosMirrorY)
        return;
    FPosMirrorY = Value;
    const int edge = PosEdgeY();
    TurnAround(11, false);
    if (ItemPanel())
        ItemPanel()->SetPosEdge(2, edge);
    SetNcInvalid(true);
}

void TZelvDoc::SetPosRotate(int Value)
{
    if (Value == FPosRotate)
        return;
    FPosRotate = Value;
    DisplayChanged();
    SetNcInvalid(true);
}

void TZelvDoc::SetPosUseIt(bool Value)
{
    if (Value == FPosUseIt)
        return;
    FPosUseIt = Value;
    if (Value)
        PanelChanged();
}

// The shift that brings the workpiece to its place on the machine, worked out from the position,
// the chosen edges and the panel's origin and size. It is the null vector while the placement is
// not in use or there is no panel, so callers can add it without asking first.
TVektor TZelvDoc::GetCalcOffset() const
{
    const TItemPanel *panel = ItemPanel();
    if (!PosUseIt() || !panel)
        return NullVektor;
    return AlignPlacement(
        FPosOffset, PosEdgeX(), PosEdgeY(), panel->OX(), panel->OY(), panel->DX(), panel->DY());
}

void TZelvDoc::SetID(int Value)
{
    FID = Value;
    if (ItemPanel())
        ItemPanel()->SetWorkPanelID(Value);
}

void TZelvDoc::ShowFlagChanged()
{
    // Without a board there is nothing to redraw yet; the flag is already stored by the setter and
    // remains for later drawing.
    if (!ItemPlatte())
        return;
    BeginUpdate();
    try {
        SavePanelChanged();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TZelvDoc::SetShowSauger(bool Value)
{
    FShowSauger = Value;
    ShowFlagChanged();
}

void TZelvDoc::SetShowSaugerPos(bool Value)
{
    FShowSaugerPos = Value;
    ShowFlagChanged();
}

void TZelvDoc::SetShowTraverse(bool Value)
{
    FShowTraverse = Value;
    ShowFlagChanged();
}

void TZelvDoc::SetDoDrawAnschlag(bool Value)
{
    if (Value == FDoDrawAnschlag)
        return;
    FDoDrawAnschlag = Value;
    DisplayChanged();
}

void TZelvDoc::ReloadSauger()
{
    // Rebuilds the position texts of traverses and cups from the board. The lists are emptied
    // before the test, so a document without panel or board ends with empty lists and not with
    // those of an earlier workpiece.
    FTraversenPositionen.clear();
    FSaugerPositionen.clear();
    if (!ItemPanel() || !ItemPlatte())
        return;
    TConsoleLines trav, cups;
    // The visitor receives the placement offset because the texts are wanted for the placed
    // workpiece; a change of placement therefore makes the lists out of date until the next
    // reload.
    TConsoleVisitor visitor(GetCalcOffset(), &trav, &cups);
    visitor.VisitItem(ItemPlatte());
    for (const TConsoleLine &l : trav)
        FTraversenPositionen.append(l.Text);
    for (const TConsoleLine &l : cups)
        FSaugerPositionen.append(l.Text);
}

// Hands the caller a contour of its own, drawn from the board and moved to its place. Without a
// board the contour is empty, not null.
std::unique_ptr<TKontur> TZelvDoc::GetAsKontur()
{
    auto k = std::make_unique<TKontur>();
    if (TItemPlatte *platte = ItemPlatte()) {
        TItemKonturDrawer drawer(k.get());
        drawer.VisitItem(platte);
        TVektor offset = GetCalcOffset();
        // The z of the placement is replaced, not added to: the contour is lifted by the board's
        // DZ plus the panel's OZ. With DZ 19 and OZ 2 it moves up by 21, even when the placement
        // is not in use and x and y stay 0.
        offset.z = platte->GetDZ() + (ItemPanel() ? ItemPanel()->OZ() : 0);
        k->MoveDelta(offset);
    }
    return k;
}

// ---- active item, selection, picking

void TZelvDoc::SetAktItem(TItemBase *Value)
{
    // During an undo or redo the tree is being exchanged, and an item named then may not outlive
    // the exchange, so the request is ignored.
    if (Value == FAktItem || FReplacingTree)
        return;
    // The wanted item is remembered by id for the same reason as the previous one: posting or
    // cancelling the edit below can change the tree. If the id is no longer found, no item is
    // active afterwards.
    const quint32 id = Value ? Value->Id() : 0;
    const bool wasEditing = FEdItem != nullptr;
    TItemBase *previous = FAktItem;
    // The previous item may be gone with the edit (a new item that was cancelled): its id
    // is taken now, and afterwards only the id is looked up, the item never touched.
    const quint32 previousId = previous ? previous->Id() : 0;
    // Cleared before the edit is ended, so that nothing called from there still sees the old item
    // as active.
    FAktItem = nullptr;
    if (wasEditing) {
        if (DocSetting(&TGlbCfgSystem::PostOnEdItemChange))
            PostEdItem();
        else
            CancelEdItem();
    }
    previous = previousId ? FindItemById(previousId) : nullptr;
    // With no previous item this passes null, which clears the whole selection. A multiple
    // selection, which has no active item, is thus dropped when one item becomes active.
    UnSelectItem(previous);
    FAktItem = id ? FindItemById(id) : nullptr;
    if (FAktItem) {
        SelectItem(FAktItem);
        // An edit carries over: whoever picks another item while editing goes on editing the new
        // one, in a new undo step.
        if (wasEditing)
            EditAktItem();
    }
    Notifier().IterateClients([this](IInterface *Client) {
        if (auto *c = Supports<INotifyAktItemChanged>(Client))
            c->NotifyAktItemChanged(AsInterface());
    });
    DisplayChanged();
}

void TZelvDoc::SelectItem(TItemBase *Item)
{
    if (FReplacingTree)
        return;
    // An item is added to the selection, null clears it. The active item follows only while
    // exactly one item is selected; with two or more it is left as the caller set it.
    if (Item) {
        FSelectList.SelectItem(Item);
        if (FSelectList.Count() == 1)
            FAktItem = FSelectList.Items(0);
    } else {
        FSelectList.ClearSelection();
        FAktItem = nullptr;
    }
    if (DispList())
        DispList()->SelectItem(Item);
    DisplayChanged();
}

void TZelvDoc::UnSelectItem(TItemBase *Item)
{
    if (FReplacingTree)
        return;
    if (Item) {
        FSelectList.UnSelectItem(Item);
        // Taking the edited item out of the selection abandons its edit: the undo step is
        // cancelled, a new item is destroyed, and an existing one gets back the parameters saved
        // by EditAktItem and returns to the display list.
        if (Item == FEdItem) {
            TItemBase *item = FEdItem;
            // The edit must end before FNewItem is released, because SetEdItem still calls the old
            // item to detach it.
            EndEdit();
            if (FAktItem == item)
                FAktItem = nullptr;
            CancelEditUndo();
            if (item == FNewItem.get()) {
                FNewItem.reset();
            } else {
                item->RestoreParams();
                DrawItemToDispList(item);
            }
        }
    } else {
        FSelectList.ClearSelection();
    }
    if (DispList())
        DispList()->SelectItem(Item);
    DisplayChanged();
}

void TZelvDoc::PickItem(TItemBase *Item, bool AltPick, bool MultPick)
{
    // A pick on the panel counts as a pick beside all items: it clears the selection, unless
    // several items are being collected.
    if (!Item || Item == ItemPanel()) {
        if (!MultPick)
            SelectItem(nullptr);
        return;
    }
    if (AltPick) {
        TItemBase *platte = ItemPlatte();
        // Climbs to the outermost ancestor below the board. For a line in a contour that lies in a
        // group on the board, the result is the group.
        while (Item->ParentItem() && Item->ParentItem() != platte)
            Item = Item->ParentItem();
    }
    // Only one item can be edited at a time, so during an edit a multiple pick is treated as a
    // single one and SetAktItem settles the running edit.
    if (!MultPick || FEdItem) {
        SetAktItem(Item);
        return;
    }
    // While collecting, no item is active at first; SelectItem makes the picked one active again
    // if it is the only one.
    FAktItem = nullptr;
    if (Item->Selected())
        UnSelectItem(Item);
    else
        SelectItem(Item);
}

bool TZelvDoc::CanPreview(const QString &FileName)
{
    // Only the last extension counts and its case does not matter: "part.DXF" is accepted,
    // "part.dxf.bak" is not. The file itself is not opened.
    const QString ext = QFileInfo(FileName).suffix();
    for (const char *e : { "ldf", "dxf", "ovldx" })
        if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- editing one item

void TZelvDoc::OpenEditUndo()
{
    // The step opened here stays open while the user edits and is ended by exactly one of
    // CloseEditUndo and CancelEditUndo. FOpenUndo guards this pairing; a second edit must not
    // begin before the first has ended.
    EK_ASSERT(!FOpenUndo);
    FOpenUndo = true;
    UndoStart();
}

void TZelvDoc::CloseEditUndo()
{
    EK_ASSERT(FOpenUndo);
    FOpenUndo = false;
    UndoEnd();
}

void TZelvDoc::CancelEditUndo()
{
    EK_ASSERT(FOpenUndo);
    FOpenUndo = false;
    UndoCancel();
}

// The single place where the edited item changes. The old item loses its change callback before
// the new one gets it, so a finished item no longer triggers redraws through this document. The
// old item must still exist at this point.
void TZelvDoc::SetEdItem(TItemBase *Value)
{
    if (Value == FEdItem)
        return;
    if (FEdItem) {
        FEdItem->RemoveIt();
        FEdItem->SetOnItemChanged(nullptr);
    }
    FEdItem = Value;
    if (FEdItem)
        FEdItem->SetOnItemChanged([this](TItemBase *) { DisplayChanged(); });
    if (FEditor)
        FEditor->DocEdItemChanged(AsInterface());
    ReloadSauger();
}

void TZelvDoc::EndEdit()
{
    SetEdItem(nullptr);
}

TItemBase *TZelvDoc::CreateItem(int Id)
{
    std::unique_ptr<TItemBase> item;
    try {
        item = ItemRegistry().Id2Item(Id, nullptr, QString());
    } catch (const Exception &) {
        // An id the registry refuses is no error for the caller: the result is null and a running
        // edit goes on, as CancelEdItem comes later.
        return nullptr;
    }
    if (!item)
        return nullptr;
    if (ItemPlatte())
        item->SetOnEvaluate(ItemPlatte()->OnEvaluate());
    item->SetLayer(SelectedLayer());
    // An edit still running is dropped first: it may own FNewItem, and its undo step must be
    // closed before OpenEditUndo.
    CancelEdItem();
    // The new item belongs to FNewItem and is not in the tree until PostEdItem moves it there. The
    // returned pointer is a mere reference that ends with a cancel.
    FNewItem = std::move(item);
    TItemBase *raw = FNewItem.get();
    OpenEditUndo();
    FAktItem = raw;
    SetEdItem(raw);
    DisplayChanged();
    return raw;
}

void TZelvDoc::EditAktItem()
{
    if (!FAktItem || FAktItem == FEdItem)
        return;
    OpenEditUndo();
    DispDeleteItem(FAktItem);
    SetEdItem(FAktItem);
    // The parameters are kept in the item so that a cancel can restore them; this has to happen
    // before the user changes the first value.
    FEdItem->SaveParams();
    FEdItem->Invalidate();
    DisplayChanged();
}

void TZelvDoc::PostEdItem()
{
    if (!FEdItem)
        return;
    TItemBase *item = FEdItem;
    // A new item enters the tree here, while the undo step is still open, so the insertion belongs
    // to the same step as the edit. The raw pointer stays usable because the ownership only moves
    // from FNewItem to the document.
    if (item == FNewItem.get())
        TSimpleZelvDoc::AddItem(std::move(FNewItem), nullptr);
    CloseEditUndo();
    item->EvaluateAll(false);
    // Taken after the evaluation, so the next item starts from the end point that results from the
    // posted values.
    MagicPoint().Assign(DocItemEndPoint(*item));
    EndEdit();
    FAktItem = nullptr;
    Modified();
    StructureChanged();
    RedrawPlatte();
}

void TZelvDoc::CancelEdItem()
{
    if (!FEdItem)
        return;
    TItemBase *item = FEdItem;
    // Has to come before FNewItem is reset, since detaching the edited item still calls it.
    EndEdit();
    FAktItem = nullptr;
    CancelEditUndo();
    if (item == FNewItem.get()) {
        FNewItem.reset();
    } else {
        DispDeleteItem(item);
        item->RestoreParams();
        item->Invalidate();
    }
    StructureChanged();
    RedrawPlatte();
}

void TZelvDoc::CloneEdItem()
{
    if (!FEdItem)
        return;
    TItemBase *item = FEdItem;
    TItemBaseList *target = nullptr;
    // With this setting the copy must go into the group of the edited item. The parent is checked
    // before anything is changed, so when the exception is thrown the edit is still open as
    // before.
    if (DocSetting(&TGlbCfgSystem::CloneToGroup)) {
        target = dynamic_cast<TItemGruppe *>(item->ParentItem());
        if (!target)
            throw EInvalidCast();
    }
    // Copied before the original is restored: the copy keeps the edited values, while an existing
    // original falls back to its saved ones and a new original is discarded.
    std::unique_ptr<TItemBase> copy = Clone(*item);
    EndEdit();
    FAktItem = nullptr;
    if (item == FNewItem.get()) {
        FNewItem.reset();
    } else {
        item->RestoreParams();
        DrawItemToDispList(item);
    }
    TItemBase *added = copy.get();
    TSimpleZelvDoc::AddItem(std::move(copy), target);
    CloseEditUndo();
    MagicPoint().Assign(DocItemEndPoint(*added));
}

void TZelvDoc::ReverseItem()
{
    if (!FAktItem || FAktItem == FEdItem)
        return;
    FAktItem->Swap();
    FAktItem->Changed();
}

bool TZelvDoc::UndoAvailable() const
{
    // While an item is edited its undo step is still open, so neither undo nor redo is offered
    // until the edit has ended.
    return !FEdItem && TSimpleZelvDoc::UndoAvailable();
}

bool TZelvDoc::RedoAvailable() const
{
    return !FEdItem && TSimpleZelvDoc::RedoAvailable();
}

// Runs an undo or redo that exchanges the item tree. Meanwhile FReplacingTree makes SetAktItem,
// SelectItem and UnSelectItem do nothing, so that no reference to an item of the vanishing tree is
// stored. The flag is reset on an exception too, else selecting would stay blocked.
void TZelvDoc::ReplaceTree(const std::function<void()> &Replace)
{
    FReplacingTree = true;
    try {
        Replace();
    } catch (...) {
        FReplacingTree = false;
        throw;
    }
    FReplacingTree = false;
    // Whatever was named meanwhile is gone with the old tree.
    FSelectList.Clear();
    FAktItem = nullptr;
}

void TZelvDoc::Undo()
{
    if (!UndoEnabled())
        return;
    // The selection is cleared while the old items still exist; inside ReplaceTree the call would
    // be ignored.
    SelectItem(nullptr);
    ReplaceTree([this] { TSimpleZelvDoc::Undo(); });
    StructureChanged();
    RecalcDisplay();
    SetNcInvalid(true);
}

void TZelvDoc::Redo()
{
    if (!UndoEnabled())
        return;
    SelectItem(nullptr);
    ReplaceTree([this] { TSimpleZelvDoc::Redo(); });
    StructureChanged();
    RecalcDisplay();
    SetNcInvalid(true);
}

int TZelvDoc::MaxVersion() const
{
    const int v = TSimpleZelvDoc::MaxVersion();
    // A new item being edited is not in the tree yet, so the base class does not count it and it
    // is asked separately.
    return FEdItem ? std::max(v, FEdItem->MaxVersion()) : v;
}

// ---- the selection

void TZelvDoc::DeleteItem(TItemBase *Item)
{
    if (!Item)
        return;
    // References and display entry go first, while the item still exists. An item whose parent is
    // not a list is merely taken off the display.
    if (Item == FAktItem)
        FAktItem = nullptr;
    DispDeleteItem(Item);
    auto *parent = dynamic_cast<TItemBaseList *>(Item->ParentItem());
    if (!parent)
        return;
    InUndoStep([&] {
        FSelectList.Remove(Item);
        TItemBase *doomed = Item;
        parent->DeleteElement(doomed);
        // A list left empty goes too, and so on upwards: deleting the last line of a contour
        // removes the contour, and then its group if that held nothing else. Lists that are
        // IStandalone may stay empty, which ends the climb.
        if (parent->Count() == 0 && !dynamic_cast<IStandalone *>(parent))
            DeleteItem(parent);
    });
}

void TZelvDoc::DeleteSelected()
{
    std::vector<quint32> ids;
    for (int i = 0; i < FSelectList.Count(); ++i)
        ids.push_back(FSelectList.Items(i)->Id());
    FSelectList.Clear();
    FAktItem = nullptr;
    InUndoStep([&] {
        // By id: deleting one item can take an emptied parent, which may be selected too.
        for (quint32 id : ids)
            if (TItemBase *item = FindItemById(id))
                DeleteItem(item);
    });
    Modified();
    StructureChanged();
    DisplayChanged();
}

void TZelvDoc::EnableSelected(bool Value)
{
    InUndoStep([&] {
        TItemEnableChanger changer(Value);
        for (int i = 0; i < FSelectList.Count(); ++i)
            changer.VisitItem(FSelectList.Items(i));
    });
    Modified();
    StructureChanged();
    DisplayChanged();
}

void TZelvDoc::ChangePriority(int Delta)
{
    if (Delta == 0 || FSelectList.Count() == 0)
        return;
    InUndoStep([&] {
        TItemPriorityChanger changer(Delta);
        for (int i = 0; i < FSelectList.Count(); ++i)
            changer.VisitItem(FSelectList.Items(i));
    });
    Modified();
}

void TZelvDoc::MoveSelectedToLayer(int Value)
{
    InUndoStep([&] {
        TItemLayerChanger changer(Value);
        for (int i = 0; i < FSelectList.Count(); ++i)
            changer.VisitItem(FSelectList.Items(i));
    });
}

void TZelvDoc::TurnAround(int Axis, bool DoCopy)
{
    // Turns the selection, or copies of it with DoCopy, or the whole board when nothing is
    // selected. With DoCopy and an empty selection no item is turned. Nothing happens during an
    // edit.
    if (FEdItem)
        return;
    BeginUpdate();
    try {
        InUndoStep([&] {
            if (FSelectList.Count() > 0) {
                if (DoCopy) {
                    // The originals are listed first because the loop fills the same selection
                    // with the copies. Afterwards only the copies are selected, so the turner
                    // below moves them and the originals stay where they are.
                    std::vector<TItemBase *> originals;
                    for (int i = 0; i < FSelectList.Count(); ++i)
                        originals.push_back(FSelectList.Items(i));
                    FSelectList.ClearSelection();
                    for (TItemBase *o : originals) {
                        auto *parent = dynamic_cast<TItemBaseList *>(o->ParentItem());
                        if (!parent)
                            continue;
                        TItemBase *copy = parent->AddElement(Clone(*o));
                        FSelectList.SelectItem(copy);
                    }
                    StructureChanged();
                }
                TItemTurner turner(Axis);
                for (int i = 0; i < FSelectList.Count(); ++i)
                    turner.VisitItem(FSelectList.Items(i));
            } else if (!DoCopy && ItemPlatte()) {
                ItemPlatte()->TurnAround(Axis);
            }
        });
        Modified();
        PanelChanged();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Replaces two selected contours by one groove if they lie on the same side and their first
// elements form opposite sides of a rectangle. All tests come before the first change, so after
// false the document is untouched and Gruppieren goes on with normal grouping.
bool TZelvDoc::TryGroove()
{
    if (!DocSetting(&TGlbCfgSystem::GroupHKNGroove) || FSelectList.Count() != 2)
        return false;
    auto *a = dynamic_cast<TItemKontur *>(FSelectList.Items(0));
    auto *b = dynamic_cast<TItemKontur *>(FSelectList.Items(1));
    if (!a || !b || a->Side() != b->Side() || !a->IsGroovable() || !b->IsGroovable())
        return false;
    auto *la = dynamic_cast<TItemKonturElement *>(a->First());
    auto *lb = dynamic_cast<TItemKonturElement *>(b->First());
    if (!la || !lb)
        return false;
    const TVektor p1 = la->GetRefPoint(la->P0());
    const TVektor p2 = la->GetRefPoint(la->P1());
    const TVektor q1 = lb->GetRefPoint(lb->P0());
    const TVektor q2 = lb->GetRefPoint(lb->P1());
    int art = 0;
    Extended width = 0;
    if (!IstRechteckSeite(p1, p2, q1, q2, art, width))
        return false;
    // The groove runs along the first contour's element from p1 to p2; the other contour only
    // serves to find the width and the correction. It is filled completely before DeleteSelected,
    // which destroys both contours.
    auto groove = std::make_unique<TItemNut>();
    groove->SetSide(a->Side());
    groove->P0().SetRef(p1);
    groove->P1().SetRef(p2);
    const Extended z = a->GetRefPoint(a->Position()).z;
    groove->P0().PosZ().SetValue(z);
    groove->P1().PosZ().SetValue(z);
    groove->Width().SetValue(width);
    groove->Correct().SetValue(art);
    groove->Option().SetValue(0);
    groove->CorrP0().SetValue(0);
    groove->CorrP1().SetValue(0);
    DeleteSelected();
    TItemBase *added = TSimpleZelvDoc::AddItem(std::move(groove), nullptr);
    FSelectList.Clear();
    RecalcDisplay();
    SetAktItem(added);
    StructureChanged();
    return true;
}

void TZelvDoc::Gruppieren()
{
    if (FSelectList.Count() == 0)
        return;
    InUndoStep([&] {
        // The return leaves only the lambda, so the undo step is still closed in the regular way.
        if (TryGroove())
            return;
        std::vector<TItemBase *> selected;
        for (int i = 0; i < FSelectList.Count(); ++i)
            selected.push_back(FSelectList.Items(i));
        bool hasElement = false;
        TItemKontur *contour = nullptr;
        for (TItemBase *s : selected) {
            hasElement = hasElement || dynamic_cast<TItemKonturElement *>(s) != nullptr;
            // The exact type is asked for, so classes derived from TItemKontur do not count. The
            // first plain contour found takes in the other items, and no new group is made.
            if (!contour && typeid(*s) == typeid(TItemKontur))
                contour = static_cast<TItemKontur *>(s);
        }
        std::unique_ptr<TItemGruppe> fresh;
        TItemGruppe *group = contour;
        if (!group) {
            // Contour elements need a contour around them, so one selected element is enough to
            // make the new group a contour; otherwise it is a plain group.
            if (hasElement) {
                auto k = std::make_unique<TItemKontur>();
                k->SetFloating(true);
                fresh = std::move(k);
            } else {
                fresh = std::make_unique<TItemGruppe>();
            }
            fresh->LoadFromIni(QString());
            fresh->SetLayer(SelectedLayer());
            group = fresh.get();
        }
        // The parent: the first unselected ancestor of the first selected item.
        TItemBase *first = selected.front();
        TItemBase *up = first->ParentItem();
        while (up && up->Selected())
            up = up->ParentItem();
        auto *parent = dynamic_cast<TItemBaseList *>(up);
        if (!parent)
            parent = ItemPlatte();
        if (fresh && parent) {
            // If the first item is a direct child of the parent, the new group is inserted with
            // that item as reference; otherwise it is appended. The pointer in group remains
            // valid, as the parent takes over the same object.
            if (first->ParentItem() == parent)
                parent->InsertElement(std::move(fresh), first);
            else
                parent->AddElement(std::move(fresh));
        }
        FSelectList.Clear();
        for (TItemBase *s : selected) {
            if (s == group)
                continue;
            // Contours are not put into one another. With contours A and B and a line L selected,
            // A is the target, L moves into it and B stays where it is.
            if (contour && dynamic_cast<TItemKontur *>(s) && s != contour)
                continue;
            auto *from = dynamic_cast<TItemBaseList *>(s->ParentItem());
            if (!from)
                continue;
            s->SetSelected(false);
            // ExtractElement gives up the ownership and AddElement takes it, so the item itself
            // moves and keeps its identity instead of being copied.
            group->AddElement(from->ExtractElement(s));
        }
        RecalcDisplay();
        SetAktItem(group);
        StructureChanged();
    });
}

bool TZelvDoc::CanUngroup()
{
    auto *g = FAktItem ? Supports<IItemGrouped>(FAktItem) : nullptr;
    return g && g->CanUngroup();
}

void TZelvDoc::GruppeAufloesen()
{
    auto *grouped = FAktItem ? Supports<IItemGrouped>(FAktItem) : nullptr;
    if (!grouped || !grouped->CanUngroup())
        return;
    // SelectItem(nullptr) below clears FAktItem, so the group is held in a local variable.
    TItemBase *item = FAktItem;
    auto *target = dynamic_cast<TItemBaseList *>(item->ParentItem());
    if (!target)
        target = ItemPlatte();
    SelectItem(nullptr);
    DispDeleteItem(item);
    InUndoStep([&] {
        grouped->Ungroup(target);
        // The emptied group is deleted only if it wants that and still lies in the list that
        // received its children.
        if (grouped->RemoveAfterUngroup() && item->ParentItem() == target) {
            TItemBase *doomed = item;
            target->DeleteElement(doomed);
        }
    });
    RedrawPlatte();
    StructureChanged();
}

namespace
{

// The board's own variables that its panel, its values and its items read, directly or
// through other variables (and every one a macro function of the document may read by
// name); the others go: an exported selection carries what it uses, not the whole
// document's list.
void KeepReadVariables(TItemPlatte &Board, const QStringList &Functions)
{
    QSet<QString> read;
    AddReadNames(Board, true, read);
    TVariableList &variables = Board.ParamVariables();
    const QString functions = Functions.join(QLatin1Char('\n'));
    for (int i = 0; i < variables.Count(); ++i) {
        const QString name = variables.Variable(i)->Name().trimmed();
        // A plain text search for the whole word, ignoring case: B is not found in BREITE, but a
        // mention in a macro's comment counts as well. That can keep a variable too many, which
        // does no harm to the export.
        if (!name.isEmpty()
            && functions.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)),
                QRegularExpression::CaseInsensitiveOption)))
            read.insert(TVariableList::NormalizeName(name));
    }
    // Through the variables that are read, to the ones they read, until nothing is added.
    for (bool added = true; added;) {
        // If the items read A, A is B+1 and B is C*2, the passes add B and then C, whatever their
        // order in the list. The set only grows and the expressions name finitely many variables,
        // so a pass that adds nothing comes and ends the loop, even if variables refer to each
        // other in a circle.
        added = false;
        for (int i = 0; i < variables.Count(); ++i) {
            TVariable *v = variables.Variable(i);
            if (!read.contains(TVariableList::NormalizeName(v->Name())))
                continue;
            for (const QString &name : ExpressionVariableNames(v->Expression()))
                if (const QString key = TVariableList::NormalizeName(name); !read.contains(key)) {
                    read.insert(key);
                    added = true;
                }
        }
    }
    // Runs backwards because a deletion moves the later entries down by one; forwards, the entry
    // after a deleted one would be skipped.
    for (int i = variables.Count() - 1; i >= 0; --i)
        if (!read.contains(TVariableList::NormalizeName(variables.Variable(i)->Name())))
            variables.Delete(i);
}

} // namespace

void TZelvDoc::ExportSelection(const QString &AFileName)
{
    // Reset before the early return, so the caller does not read the omissions of an earlier
    // export.
    SetLastExportOmissions({});
    if (FSelectList.Count() == 0)
        return;
    // The selection is written with the values it has here: on this document's board
    // (its panel, its own variables with their expressions) and with the global
    // variables and functions as this document holds them, which need not be those of
    // the files yet. The copy never writes those shared files.
    auto temp = TSimpleZelvDoc::CreateInterfaced();
    temp->SetGlobalReadOnly(true);
    temp->VarGlobal().LoadFromStrings(VarGlobal().SaveToStrings());
    temp->Variables().SetFunctions(Variables().Functions());
    std::unique_ptr<TItemBase> copy = Clone(*ItemPlatte());
    if (!dynamic_cast<TItemPlatte *>(copy.get()))
        throw Exception(QStringLiteral("%1: nicht gespeichert").arg(AFileName));
    // The type has been checked above, so the ownership can pass to a pointer of the board's type
    // without being lost in between.
    std::unique_ptr<TItemPlatte> board(static_cast<TItemPlatte *>(copy.release()));
    board->Clear();
    FSelectList.CloneSelectedTo(*board);
    // Must follow CloneSelectedTo: before that the board holds no items, and the variables they
    // read would be deleted as unused.
    KeepReadVariables(*board, Variables().Functions());
    temp->SetItemPlatte(std::move(board));
    temp->EvaluateAll(false);
    if (!temp->SaveToFile(AFileName))
        throw Exception(QStringLiteral("%1: nicht gespeichert").arg(AFileName));
    SetLastExportOmissions(temp->LastExportOmissions());
}

void TZelvDoc::ExtractSelection(const QString &AFileName)
{
    if (FSelectList.Count() == 0)
        return;
    // The file is written before anything is deleted. If saving fails, the exception leaves here
    // and the selection is still in the document.
    ExportSelection(AFileName);
    // A file that lacks some of the selection, or holds it in another form (values for
    // its variables, single holes for its rows), cannot stand in for it: the selection
    // stays, and the caller names what the file left out or changed.
    if (!LastExportOmissions().empty())
        return;
    BeginUpdate();
    try {
        DeleteSelected();
        QString name = AFileName;
        TItemGruppe *group = InsertFromFileGrouped(name);
        // Auto reload is set only where the insertion produced an external group; an ordinary
        // group is left as it is.
        if (auto *ext = dynamic_cast<TItemExternalGroup *>(group))
            ext->SetAutoReload(true);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---- errors, layers, macros

void TZelvDoc::SetHasErrors(bool Value)
{
    if (Value == FHasErrors)
        return;
    FHasErrors = Value;
    if (TItemPanel *panel = ItemPanel()) {
        // The panel carries the error state for the display, so the flag is passed to it and its
        // entry in the display list is refreshed. Without a panel only the flag is kept.
        panel->NotifyItem(1, Value ? 1 : 0);
        if (DispList())
            DispList()->NotifyItem(panel);
    }
}

void TZelvDoc::ClearErrors()
{
    // Returns at once if the flag was not set; the errors of the single items are therefore
    // cleared separately below.
    SetHasErrors(false);
    if (ItemPlatte())
        ItemPlatte()->ClearErrors();
    if (DispList())
        DispList()->NotifyItem(nullptr);
    DisplayChanged();
}

QString TZelvDoc::Layer(int Index) const
{
    // An index out of range or a missing layer list gives an empty string, in line with
    // LayerCount, which is 0 without a list.
    const QStringList *layers = Layers();
    return layers && Index >= 0 && Index < layers->size() ? layers->at(Index) : QString();
}

int TZelvDoc::LayerCount() const
{
    const QStringList *layers = Layers();
    return layers ? int(layers->size()) : 0;
}

void TZelvDoc::CallMacro(const QString &AFileName, const QString &AProcName)
{
    // Without a file name the macro is called among the document's own functions; with one, the
    // file is located first.
    if (AFileName.isEmpty()) {
        Variables().CallMakro(AProcName);
        return;
    }
    const QString folder = QDir::cleanPath(GlbCfgPathes() ? GlbCfgPathes()->FullMacroDir() : QString());
    // A relative name is taken from the macro folder, an absolute one as it is. Cleaning resolves
    // the dots before the comparison: with the folder D:/Macros, "../x/a.txt" becomes D:/x/a.txt
    // and counts as outside.
    const QString full = QDir::cleanPath(QDir(folder).absoluteFilePath(AFileName));
    // The slash after the folder name matters: without it D:/Macros2 would pass as part of
    // D:/Macros. If no macro folder is configured, each file counts as outside and has to be
    // confirmed.
    const bool inside = !folder.isEmpty() && IsRelativePath(AFileName)
        && full.startsWith(folder + QLatin1Char('/'), Qt::CaseInsensitive);
    if (!QFileInfo::exists(full))
        throw EFileNotFound(QStringLiteral("Datei %1 nicht gefunden").arg(full));
    // Asked after the existence test, so nobody has to confirm a file that is not there. A refusal
    // ends the call quietly, without an exception.
    if (!inside && !ConfirmExternalPath(full))
        return;
    if (!Variables().CallMakro(full, AProcName, this, QStringLiteral("ZelvDoc")))
        throw EMacroFileNotRun(QStringLiteral("Makro \"%1\" der Datei %2 wurde nicht ausgeführt: "
                                              "Makrodateien werden nicht ausgeführt, nur die Makros "
                                              "der globalen Funktionen.")
                                   .arg(AProcName, full));
}

void TZelvDoc::ClearData()
{
    // The edit must end before the base class clears the tree: the edited item may lie in it, and
    // the open undo step would otherwise have no end.
    CancelEdItem();
    FSelectList.Clear();
    FAktItem = nullptr;
    TSimpleZelvDoc::ClearData();
}

void TZelvDoc::ClearDocument()
{
    // The position texts belong to the workpiece being cleared, so they are emptied along with it.
    FTraversenPositionen.clear();
    FSaugerPositionen.clear();
    TSimpleZelvDoc::ClearDocument();
}

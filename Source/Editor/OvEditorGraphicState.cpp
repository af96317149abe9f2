/*
 * Turns mouse events into picks, range selections, item drags and construction steps; one state
 * value decides what an event means. Press enters a request state, Move promotes it to a drag or a
 * range selection once the mouse has gone far enough, and Click or Release resolves it. The
 * construction preview is drawn in exclusive-or mode, so it is erased by repeating the same
 * drawing, and SetDragVisible keeps track of that. A repaint calls BeforePaint, DrawDocument and
 * AfterPaint in this order.
 */
#include "Editor/OvEditorGraphicState.h"

#include "CAD/OvCadViewHelper.h"
#include "Geometry/Ek3dSystem.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Editor/OvEditorSnapTargets.h"
#include "ZelvDoc/OvZelvDocDrawers.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>

namespace
{

// The pixel distance beyond which a press becomes a drag or a rubber band.
constexpr int GraphicStateMoveThreshold = 5;

} // namespace

TEditorGraphicState::TEditorGraphicState(T3dRealWorldBase &AWorld, TZelvDoc3DDrawer &ADrawer)
    : FWorld(AWorld)
    , FDrawer(ADrawer)
    , FCadHelper(std::make_unique<TCadViewHelper>(ADrawer, AWorld))
    , FSnapTargets(std::make_unique<TEditorSnapTargets>())
{
}

// Defined here, where the helper and snap target classes are complete, as their unique_ptr members
// need for deletion.
TEditorGraphicState::~TEditorGraphicState() = default;

IEditableZelvDoc *TEditorGraphicState::Doc() const
{
    // Null when there is no document or it cannot be edited, so callers have to test the result.
    return dynamic_cast<IEditableZelvDoc *>(FDrawer.ZelvDoc().get());
}

TVektor TEditorGraphicState::WorldPoint(const QPointF &P) const
{
    TVektor v = FWorld.InvTransform(TVektor { Extended(P.x()), Extended(P.y()), 0 });
    // Mouse positions are reduced to the drawing plane; DragMove restores an item's own z for that
    // reason.
    v.z = 0;
    return v;
}

QPointF TEditorGraphicState::PixelPoint(const TVektor &P) const
{
    const TVektor s = FWorld.Transform(P);
    return QPointF(double(s.x), double(s.y));
}

TVektor TEditorGraphicState::FangPunkt() const
{
    const TVektor p = WorldPoint(FMouse);
    return FConstruct && FState == TEditorGraphicStateKind::Construct ? FConstruct->MakeFangPunkt(p)
                                                                       : p;
}

bool TEditorGraphicState::Moved(const QPointF &P) const
{
    // Tests the axes separately and strictly: a move by (5, 5) does not count yet, a move by (6,
    // 0) does.
    return std::fabs(P.x() - FMouseMin.x()) > GraphicStateMoveThreshold
        || std::fabs(P.y() - FMouseMin.y()) > GraphicStateMoveThreshold;
}

// The old preview is erased before FState changes, because DrawPreview draws nothing outside the
// Construct state and the figure would stay on the screen.
void TEditorGraphicState::SetState(TEditorGraphicStateKind Value)
{
    if (Value == FState)
        return;
    const bool wasDragging = IsDragging();
    if (wasDragging)
        SetDragVisible(false);
    if ((Value == TEditorGraphicStateKind::Construct || Value == TEditorGraphicStateKind::Drag
            || Value == TEditorGraphicStateKind::RangeSelect)
        && OnPauseSimulator)
        OnPauseSimulator();
    FState = Value;
    if (IsDragging())
        SetDragVisible(true);
}

// ----- preview ----------------------------------------------------------------------------------

bool TEditorGraphicState::IsDragging() const
{
    // Tells whether the construction preview should be visible at the moment; FDragVisible tells
    // whether it is. Dragging an item is a separate matter, held in the Drag state.
    return FState == TEditorGraphicStateKind::Construct && FEnableConstructDrawing
        && FDragDisabledCnt == 0 && !FZooming && !FRubberBand && FConstruct;
}

void TEditorGraphicState::DrawPreview()
{
    ++FPreviewDraws;
    // Uses the position stored when the preview was shown, not the current mouse, so that the
    // erasing pass hits the same pixels.
    if (FConstruct && FState == TEditorGraphicStateKind::Construct)
        FConstruct->Draw(WorldPoint(FShowMousePos));
}

void TEditorGraphicState::SetDragVisible(bool V)
{
    // Without this test a repeated request to show would draw a second time and so erase the
    // preview.
    if (V == FDragVisible)
        return;
    if (V) {
        FShowMousePos = FMouse;
        FWorld.SetDragging(true);
        DrawPreview();
        FDragVisible = true;
    } else {
        // Drawn a second time at the same place in exclusive-or mode, it is gone.
        DrawPreview();
        FWorld.SetDragging(false);
        FDragVisible = false;
    }
}

void TEditorGraphicState::DisableDrag()
{
    // Calls nest. After two calls of DisableDrag the preview returns with the second EnableDrag,
    // and surplus calls of EnableDrag are ignored.
    if (FDragDisabledCnt++ == 0)
        SetDragVisible(false);
}

void TEditorGraphicState::EnableDrag()
{
    if (FDragDisabledCnt > 0 && --FDragDisabledCnt == 0 && IsDragging())
        SetDragVisible(true);
}

void TEditorGraphicState::BeforePaint()
{
    // Has to happen while the old picture is still there: an exclusive-or pass over a freshly
    // painted view would draw the figure instead of removing it.
    SetDragVisible(false);
    FCadHelper->Invalidate();
}

void TEditorGraphicState::DrawDocument()
{
    IEditableZelvDoc *doc = Doc();
    // After a drag step only the moved item's entry in the display list is replaced, so the rest
    // of the list can be drawn as it stands.
    if (FRedrawDragItem && FDragItem && doc) {
        doc->DispDeleteItem(FDragItem);
        doc->DrawItemToDispList(FDragItem);
    }
    FRedrawDragItem = false;
    FDrawer.Draw();
    // Drawn after the display list, so the item being edited lies on top.
    FDrawer.DrawItemDirect(doc ? doc->EdItem() : nullptr);
}

void TEditorGraphicState::AfterPaint()
{
    if (IsDragging())
        SetDragVisible(true);
}

void TEditorGraphicState::Enter()
{
    FDisplayHints = true;
    if (IsDragging())
        SetDragVisible(true);
}

void TEditorGraphicState::Leave()
{
    SetDisplayHints(false);
    SetDragVisible(false);
}

void TEditorGraphicState::SetZooming(bool V)
{
    if (V == FZooming)
        return;
    if (V)
        SetDragVisible(false);
    // Set between erasing and showing, because IsDragging reads it.
    FZooming = V;
    if (!V && IsDragging())
        SetDragVisible(true);
}

void TEditorGraphicState::SetEnableConstructDrawing(bool V)
{
    // Erased under the old setting and shown again only if the new one allows it.
    SetDragVisible(false);
    FEnableConstructDrawing = V;
    if (IsDragging())
        SetDragVisible(true);
}

void TEditorGraphicState::SetDisplayHints(bool V)
{
    FDisplayHints = V;
    if (!V)
        ShowHint({});
}

QString EditorHintErrorText(int Code)
{
    // Codes without a text give an empty string, which UpdateHint then puts in place of the item's
    // description.
    switch (Code) {
    case 1: return QCoreApplication::translate("EditorHintErrorText", "Typ");
    case 2: return QCoreApplication::translate("EditorHintErrorText", "Richtung");
    case 3: return QCoreApplication::translate("EditorHintErrorText", "Drehsinn");
    case 4: return QCoreApplication::translate("EditorHintErrorText", "Durchmesser");
    case 5: return QCoreApplication::translate("EditorHintErrorText", "X-Achse Minus");
    case 6: return QCoreApplication::translate("EditorHintErrorText", "Y-Achse Minus");
    case 7: return QCoreApplication::translate("EditorHintErrorText", "Z-Achse Minus");
    case 8: return QCoreApplication::translate("EditorHintErrorText", "X-Achse Plus");
    case 9: return QCoreApplication::translate("EditorHintErrorText", "Y-Achse Plus");
    case 10: return QCoreApplication::translate("EditorHintErrorText", "Z-Achse Plus");
    case 11: return QCoreApplication::translate("EditorHintErrorText", "Nutzlänge");
    case 99: return QCoreApplication::translate("EditorHintErrorText", "keine Werkzeuge");
    default: return QString();
    }
}

void TEditorGraphicState::ShowHint(TEditorHint Hint)
{
    // A hint without a title counts as no hint. Resetting it fully makes all such hints equal, so
    // OnHint is not called again while nothing is shown.
    if (Hint.Title.isEmpty())
        Hint = {};
    if (Hint == FHint)
        return;
    FHint = std::move(Hint);
    if (OnHint)
        OnHint(FHint);
}

void TEditorGraphicState::UpdateHint(const QPointF &P)
{
    // Hints belong to plain selection; in another state, while zooming or with a rubber band, a
    // shown hint is taken away.
    if (!FDisplayHints || FRubberBand || FState != TEditorGraphicStateKind::Select || FZooming) {
        ShowHint({});
        return;
    }
    int kennung = 0;
    TItemBase *item = FDrawer.FindItem(WorldPoint(P), kennung);
    if (!item || dynamic_cast<TItemPanel *>(item)) {
        ShowHint({});
        return;
    }
    TEditorHint hint { item->GetCaption(), item->ExtInfo(), PixelPoint(item->GetAktPosition()) };
    // A point outside the view: the balloon points at the mouse instead.
    T3dScreenSystem &screen = FWorld.Screen();
    if (hint.Pos.x() < 0 || hint.Pos.y() < 0 || hint.Pos.x() > screen.Width() || hint.Pos.y() > screen.Height())
        hint.Pos = P;
    // An error at the part under the mouse replaces the item's general information.
    if (const int error = item->GetSubItemError(kennung); error != 0)
        hint.Description = EditorHintErrorText(error);
    ShowHint(std::move(hint));
}

// ----- IEditorConstructGraphic ------------------------------------------------------------------

void TEditorGraphicState::SetEditorConstruct(IEditorConstruct *Value)
{
    FConstruct = Value;
    // A new construction takes over the Ctrl key as the last mouse event left it, without waiting
    // for the next move.
    if (FConstruct)
        FConstruct->SetOrthogonal(FLastShift.Ctrl);
}

void TEditorGraphicState::SetConstructState(bool AConstruct)
{
    SetState(AConstruct ? TEditorGraphicStateKind::Construct : TEditorGraphicStateKind::Select);
}

void TEditorGraphicState::SetConstructCursor(int Cursor)
{
    if (Cursor == FConstructCursor)
        return;
    FConstructCursor = Cursor;
    if (OnCursor)
        OnCursor(Cursor);
}

IRealWorld *TEditorGraphicState::ConstructWorld()
{
    return &FWorld;
}

ICadHelper *TEditorGraphicState::CadHelper()
{
    return FCadHelper.get();
}

// ----- selection ------------------------------------------------------------------------------

void TEditorGraphicState::PickSelect(const TEditorMouse &M)
{
    // Guards against a second pick while one is still running; Press, Click, Move and Release test
    // the same flag. It is also cleared on an exception, as otherwise the mouse would stay
    // blocked.
    if (FPicking)
        return;
    FPicking = true;
    try {
        FDrawer.PickSelect(WorldPoint(M.Pos), FLastShift.Alt, FLastShift.Ctrl);
    } catch (...) {
        FPicking = false;
        throw;
    }
    FPicking = false;
}

void TEditorGraphicState::RangeRequest(bool Ctrl)
{
    FRangeSelectClear = !Ctrl;
    FRubberBand = true;
    FRubberStart = FMouseMin;
    // Set directly, without pausing the simulator, because the press may still turn out to be a
    // simple click. The pause comes when Move changes to RangeSelect through SetState.
    FState = TEditorGraphicStateKind::RangeSelectRequest;
}

void TEditorGraphicState::RangeCancel()
{
    FRubberBand = false;
    FState = TEditorGraphicStateKind::Select;
}

void TEditorGraphicState::RangeFinish(const QPointF &End)
{
    // Reset before anything can return early, so that an empty range or a missing document also
    // ends in the Select state.
    FRubberBand = false;
    FState = TEditorGraphicStateKind::Select;
    IEditableZelvDoc *doc = Doc();
    if (!doc)
        return;
    TSelectList list;
    FDrawer.SelectRange(list, WorldPoint(FRubberStart), WorldPoint(End));
    if (list.Count() == 0)
        return;
    // Groups the selection changes into one update. BeginUpdate and EndUpdate must stay paired,
    // also when SelectItem throws.
    doc->BeginUpdate();
    try {
        for (int i = 0; i < list.Count(); ++i)
            doc->SelectItem(list.Items(i));
    } catch (...) {
        doc->EndUpdate();
        throw;
    }
    doc->EndUpdate();
}

// ----- dragging -------------------------------------------------------------------------------

void TEditorGraphicState::DragStart(const QPointF &P)
{
    SetDisplayHints(false);
    FLastDragPoint = P;
    // Keeps the grabbed spot under the mouse. An item at (100, 50) grabbed at (110, 55) has the
    // offset (10, 5), so with the mouse at (200, 80) it goes to (190, 75).
    FDragItemOfs = WorldPoint(P) - FDragItem->GetAktPosition();
    FDragItemOfs.z = 0;
    // Opens the undo step before the item changes. UndoStart, BeginUpdate and BeginDrag have their
    // counterparts in DragEnd.
    if (IEditableZelvDoc *doc = Doc())
        doc->UndoStart();
    FDragItem->BeginUpdate();
    FDragItem->BeginDrag();
    // A contour is searched for its own elements, anything else over the panel.
    TItemBase *within = dynamic_cast<TItemKontur *>(FDragItem) ? FDragItem : nullptr;
    if (!within)
        if (IEditableZelvDoc *doc = Doc())
            within = doc->ItemPlatte();
    // Collected once for the whole drag; DragMove just searches the list and DragEnd clears it.
    FSnapTargets->Collect(FDragItem, within);
}

void TEditorGraphicState::DragMove(const QPointF &P, bool Finish)
{
    // A repeated position is skipped while moving, but the finishing call has to go on, since
    // snapping in or out happens there.
    if (!FDragItem || (!Finish && P == FLastDragPoint))
        return;
    const Extended scale = FWorld.Scale();
    const TGlbCfgSystem *settings = GlbCfgSystem();
    // The capture distance is divided by the scale, so it covers the same distance on the screen
    // at every zoom: 5 at a scale of 0.5 gives 10 in world units. A scale of 0 or less counts as
    // 1.
    const Extended capture = (settings ? settings->Capture() : 5) / (scale > 0 ? scale : 1);
    FLastDragPoint = P;
    TVektor pos = WorldPoint(P) - FDragItemOfs;
    TVektor snapped;
    IItemSnapIn *target = FSnapTargets->Find(pos, snapped, capture);
    // Taken over with or without a target, so Find has to fill it in both cases.
    pos = snapped;
    pos.z = FDragItem->GetAktPosition().z;
    FDragItem->SetAktPosition(pos);
    if (Finish) {
        // Links between items change on release, not on the way. A target in reach takes the item
        // in; without one, an item that supports it is detached. Either way DragEnd reports a
        // changed structure.
        if (target) {
            target->DoSnapIn(FDragItem, pos);
            FStructureChanged = true;
        } else if (auto *out = dynamic_cast<IItemSnapOut *>(FDragItem)) {
            out->SnapOut();
            FStructureChanged = true;
        }
    }
    FRedrawDragItem = true;
    if (OnRedraw)
        OnRedraw();
}

// Needs FDragItem to be set and leaves it set, so the callers test it before and clear it
// afterwards.
void TEditorGraphicState::DragEnd()
{
    FSnapTargets->Clear();
    FDragItem->EndDrag();
    FDragItem->EndUpdate();
    IEditableZelvDoc *doc = Doc();
    if (doc) {
        // Modified is called inside the undo step, the editor is told about the structure after
        // the step is closed.
        doc->Modified();
        doc->UndoEnd();
        if (FStructureChanged && doc->Editor())
            doc->Editor()->DocStructureChanged(doc);
    }
    FStructureChanged = false;
}

// ----- mouse events ---------------------------------------------------------------------------

void TEditorGraphicState::Press(const TEditorMouse &M)
{
    FMouse = M.Pos;
    FCadHelper->Invalidate();
    if (FRubberBand && FState != TEditorGraphicStateKind::RangeSelectRequest) {
        FLastShift = M;
        UpdateHint(M.Pos);
        return;
    }
    if (FPicking || FState == TEditorGraphicStateKind::RangeSelect) {
        FLastShift = M;
        UpdateHint(M.Pos);
        return;
    }
    // A range request left over from an earlier press is dropped before this press is judged.
    if (FState == TEditorGraphicStateKind::RangeSelectRequest)
        RangeCancel();
    if (FZooming) {
        if (M.Right)
            SetZooming(false);
    } else if (FState == TEditorGraphicStateKind::Construct) {
        if (M.Right && FConstruct)
            FConstruct->StepBack();
    } else if (!M.Right) {
        // The press point is the reference for Moved, the start of the rubber band and the point
        // from which a drag is reckoned.
        FMouseMin = M.Pos;
        // Shift starts a range even on top of an item and clears the old selection at once unless
        // Ctrl is held. A press on empty space leaves the selection alone until the mouse really
        // moves.
        if (M.Shift) {
            if (!M.Ctrl)
                if (IEditableZelvDoc *doc = Doc())
                    doc->SelectList().ClearSelection();
            RangeRequest(M.Ctrl);
        } else {
            TItemBase *item = FDrawer.PickItem(WorldPoint(M.Pos));
            auto *dragging = dynamic_cast<IItemDragging *>(item);
            if (!item)
                RangeRequest(M.Ctrl);
            else if (dragging && dragging->CanDrag()) {
                FDragItem = item;
                FState = TEditorGraphicStateKind::DragRequest;
            }
        }
    } else if (OnPopup) {
        OnPopup(M.Pos + QPointF(10, 0));
    }
    if (FConstruct)
        FConstruct->SetOrthogonal(M.Ctrl);
    FLastShift = M;
    UpdateHint(M.Pos);
}

void TEditorGraphicState::Click(const TEditorMouse &M)
{
    FMouse = M.Pos;
    FCadHelper->Invalidate();
    if (FPicking || FZooming)
        return;
    switch (FState) {
    case TEditorGraphicStateKind::Select:
        PickSelect(M);
        break;
    case TEditorGraphicStateKind::Construct:
        if (FConstruct)
            FConstruct->Click(WorldPoint(M.Pos));
        break;
    // The press hit a draggable item but the mouse stayed within the threshold, so the click is a
    // normal pick. Release does not end this state itself.
    case TEditorGraphicStateKind::DragRequest:
        FDragItem = nullptr;
        FState = TEditorGraphicStateKind::Select;
        PickSelect(M);
        break;
    case TEditorGraphicStateKind::RangeSelectRequest:
        RangeCancel();
        PickSelect(M);
        break;
    default:
        break;
    }
}

void TEditorGraphicState::DoubleClick(const TEditorMouse &M)
{
    // The press on empty space or with Shift leaves a range request behind, which would otherwise
    // keep the double click from being accepted.
    if (FState == TEditorGraphicStateKind::RangeSelectRequest)
        RangeCancel();
    if (!FPicking && !FZooming && FState == TEditorGraphicStateKind::Select && !M.Ctrl
        && OnEditAktItem)
        OnEditAktItem();
}

void TEditorGraphicState::ConstructMove(const TEditorMouse &M)
{
    // Nothing to do when the mouse, the Ctrl key and the visible preview are unchanged; this saves
    // an erase and a redraw.
    if (FConstruct && M.Ctrl == FConstruct->Orthogonal() && M.Pos == FShowMousePos && FDragVisible)
        return;
    SetDragVisible(false);
    // Has to stand between erasing and showing: the erasing pass must repeat the figure as it was
    // drawn, with the old setting.
    if (FConstruct)
        FConstruct->SetOrthogonal(M.Ctrl);
    if (IsDragging())
        SetDragVisible(true);
}

void TEditorGraphicState::Move(const TEditorMouse &M)
{
    FMouse = M.Pos;
    FLastShift = M;
    if (!FZooming && !FPicking && FState != TEditorGraphicStateKind::RangeSelect) {
        IEditableZelvDoc *doc = Doc();
        const bool edited = doc && doc->EdItem();
        switch (FState) {
        case TEditorGraphicStateKind::Construct:
            ConstructMove(M);
            break;
        case TEditorGraphicStateKind::DragRequest:
            // While an item is being edited, a pending drag is given up.
            if (edited) {
                FDragItem = nullptr;
                FState = TEditorGraphicStateKind::Select;
            } else if (Moved(M.Pos)) {
                // Starts from the press point, not from the current mouse, so the pixels used up
                // by the threshold are not lost: the next DragMove carries the item over the whole
                // way.
                DragStart(FMouseMin);
                SetState(TEditorGraphicStateKind::Drag);
            }
            break;
        case TEditorGraphicStateKind::Drag:
            DragMove(M.Pos, false);
            break;
        case TEditorGraphicStateKind::RangeSelectRequest:
            if (edited)
                RangeCancel();
            else if (Moved(M.Pos)) {
                // The selection is cleared here rather than on the press, so a press without
                // movement does not empty it.
                if (FRangeSelectClear && doc)
                    doc->SelectList().ClearSelection();
                SetState(TEditorGraphicStateKind::RangeSelect);
            }
            break;
        default:
            break;
        }
    }
    UpdateHint(M.Pos);
}

void TEditorGraphicState::Release(const TEditorMouse &M)
{
    FMouse = M.Pos;
    if (!FZooming && !FPicking) {
        switch (FState) {
        case TEditorGraphicStateKind::RangeSelect:
            RangeFinish(M.Pos);
            break;
        case TEditorGraphicStateKind::Drag:
            if (FDragItem) {
                // The last step sets the final position and does the snapping; after it DragEnd
                // closes the update and the undo step. ItemChanged follows once the item is out of
                // its update.
                DragMove(M.Pos, true);
                DragEnd();
                FDragItem->ItemChanged(FDragItem);
                FDragItem = nullptr;
                if (OnRedraw)
                    OnRedraw();
            }
            FState = TEditorGraphicStateKind::Select;
            if (FConstruct)
                FConstruct->SetOrthogonal(M.Ctrl);
            break;
        case TEditorGraphicStateKind::RangeSelectRequest:
            RangeCancel();
            break;
        default:
            break;
        }
    }
    FLastShift = M;
    UpdateHint(M.Pos);
}

void TEditorGraphicState::Reset()
{
    // Breaks off a running drag without the finishing DragMove, so nothing snaps in or out and the
    // item stays where the last move put it. The undo step and the update are still closed.
    if (FState == TEditorGraphicStateKind::Drag && FDragItem) {
        DragEnd();
        FDragItem = nullptr;
    }
    FDragItem = nullptr;
    FRubberBand = false;
    SetZooming(false);
    SetState(TEditorGraphicStateKind::Select);
}

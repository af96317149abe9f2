/*
 * Shows a configuration object as contours in real-world coordinates and, for a machine, lets the
 * user pick, edit, remove and drag tools. Setting the data registers for its notifications, builds
 * a list of display items and fits the visible range to their contours. Contours are made on
 * demand, one per item, and thrown away when the display changes. The machine drawing adds one
 * selected tool host, on which its actions, the drag start and the selection callback depend. Its
 * mouse and drag events come in through an event filter on the paint box, and hovering and
 * dropping share one acceptance test.
 */
#include "MachineConfig/Editor/Gui/RCfgDrawing.h"

#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/Gui/OvCfgDragData.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkRealWorld.h"
#include "Geometry/EkRealworldKontur.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>

namespace
{
// How near to a tool tip a point must lie to pick its place (mm).
constexpr double cCfgDrawingPickDistance = 50;
// How far the mouse moves with the button down before a tool drag starts (pixels).
constexpr int cCfgDrawingDragThreshold = 10;
} // namespace

TFrCfgDrawing::TFrCfgDrawing(QWidget *AOwner)
    : TFrRealWorld(AOwner)
{
}

TFrCfgDrawing::~TFrCfgDrawing()
{
    // Ends the notification registration and unlinks the items while this class is still whole.
    // Virtual calls from here stop at this class, since the derived part is already destroyed.
    SetData(nullptr);
}

void TFrCfgDrawing::SetData(IInterface *Value)
{
    if (Value == FData)
        return;
    // The old object must be unregistered before FData is overwritten, as no other pointer to it
    // is kept here.
    if (FData)
        SetNotifyRegistration(FData, this, false);
    FData = Value;
    if (FData)
        SetNotifyRegistration(FData, this, true);
    // Runs while the list still holds the old items, so a derived class drops its references to
    // the old object before anything is rebuilt.
    DataReplaced();
    RebuildDisplayItems();
    RecomputeRange();
}

void TFrCfgDrawing::CreateDisplayItems(IInterface *Obj)
{
    AddDisplayItem(Obj);
}

void TFrCfgDrawing::AddDisplayItem(IInterface *Obj)
{
    // Null adds no item, so a drawing without data ends up with an empty list.
    if (Obj)
        FDisplayList.push_back(std::make_unique<TDisplayItem>(this, Obj));
}

void TFrCfgDrawing::RebuildDisplayItems()
{
    // While the flag is set, DisplayChanged only discards contours and leaves rescaling and
    // redrawing alone. The previous value is restored instead of false, so a nested rebuild does
    // not end the outer one's protection; the catch does the same on an exception.
    const bool rebuilding = std::exchange(FRebuilding, true);
    try {
        // All links are cut before the first item is destroyed.
        for (auto &item : FDisplayList)
            item->SetLink(nullptr);
        FDisplayList.clear();
        FContours.clear();
        CreateDisplayItems(FData);
    } catch (...) {
        FRebuilding = rebuilding;
        throw;
    }
    FRebuilding = rebuilding;
    Redraw();
}

// Index is a position in FDisplayList, and FContours runs parallel to it. An empty slot is filled
// on first use, with the extent computed at once because RecomputeRange reads Min and Max. The
// cache owns the contour: the pointer is good only until FContours is next cleared.
TKontur *TFrCfgDrawing::ItemContour(size_t Index)
{
    if (FContours.size() != FDisplayList.size())
        FContours.resize(FDisplayList.size());
    std::unique_ptr<TKontur> &contour = FContours[Index];
    if (!contour) {
        contour = FDisplayList[Index]->MakeKontur(false);
        contour->GetMinMax();
    }
    return contour.get();
}

void TFrCfgDrawing::RecomputeRange()
{
    TFRect range { TVektor {}, TVektor {} };
    for (size_t i = 0; i < FDisplayList.size(); ++i) {
        TKontur *contour = ItemContour(i);
        const TFRect r { contour->Min(), contour->Max() };
        // The first contour replaces the start value. Merging it instead would always pull the
        // origin into the range: contours from x = 500 to 800 would give 0 to 800. Items that are
        // not visible count here too, although DrawContents skips them.
        if (i == 0)
            range = r;
        else {
            range.P1 = MinVektor(range.P1, r.P1);
            range.P2 = MaxVektor(range.P2, r.P2);
        }
    }
    NormalizeFRect(range);
    ScaleFRect(range, 1.1);
    RealWorld().SetRealRange(range);
}

ICfgToolHost *TFrCfgDrawing::FindNearestHost(const QPoint &Pos)
{
    // The search runs in real coordinates, so the pick distance of 50 mm stays the same at every
    // zoom level. The same distance and candidate are passed through all items; the result is null
    // when none of them sets a host.
    const TVektor world = RealWorld().WindowToReal(Pos);
    Extended distance = cCfgDrawingPickDistance;
    ICfgToolHost *nearest = nullptr;
    for (auto &item : FDisplayList)
        item->FindNearestToolHost(world, distance, nearest);
    return nearest;
}

void TFrCfgDrawing::DrawContents()
{
    TFrRealWorld::DrawContents();
    TRealWorldKonturDrawer drawer(&RealWorld());
    for (size_t i = 0; i < FDisplayList.size(); ++i)
        if (FDisplayList[i]->Visible())
            drawer.DrawKontur(ItemContour(i));
}

void TFrCfgDrawing::RealWorldChanged()
{
    TFrRealWorld::RealWorldChanged();
    Redraw();
}

void TFrCfgDrawing::Rescale()
{
    TFrRealWorld::Rescale();
    RecomputeRange();
}

void TFrCfgDrawing::DisplayChanged()
{
    FContours.clear(); // made again at the next paint
    // RebuildDisplayItems redraws once itself when it is done.
    if (FRebuilding)
        return;
    // Contents that had no extent yet get their range with the first change.
    if (RealWorld().IsNullRange())
        Rescale();
    Redraw();
}

void TFrCfgDrawing::Deleted(IInterface *Sender)
{
    // Other senders are ignored. FData is cleared only after unregistering, which still needs it,
    // and before DataReplaced and the redraw, which must find no object.
    if (SameObject(Sender, FData)) {
        // The object goes: the items must not reach it any more.
        SetNotifyRegistration(FData, this, false);
        for (auto &item : FDisplayList)
            item->SetLink(nullptr);
        FDisplayList.clear();
        FContours.clear();
        FData = nullptr;
        DataReplaced();
        RecomputeRange();
        Redraw();
    }
}

// --- TFrCfgMachineDrawing ---------------------------------------------------------------------

TFrCfgMachineDrawing::TFrCfgMachineDrawing(QWidget *AOwner)
    : TFrCfgDrawing(AOwner)
{
    PaintBox()->setAcceptDrops(true);
    FActToolEdit = new QAction(tr("Werkzeug bearbeiten"), this);
    FActToolEdit->setObjectName(QStringLiteral("ActToolEdit"));
    FActToolRemove = new QAction(tr("Werkzeug entfernen"), this);
    FActToolRemove->setObjectName(QStringLiteral("ActToolRemove"));
    FActShowToolNumbers = new QAction(tr("T-Nr anzeigen"), this);
    FActShowToolNumbers->setObjectName(QStringLiteral("ActShowToolNumbers"));
    FActShowToolNumbers->setCheckable(true);
    PaintBox()->addActions({ FActToolEdit, FActToolRemove, FActShowToolNumbers });
    PaintBox()->setContextMenuPolicy(Qt::ActionsContextMenu);
    EditTool = [](IInterface *Tool) { return EditConfigData(Tool); };
    // The tool is looked up when the action fires, not when it is connected, so it is the one in
    // the currently selected place.
    connect(FActToolEdit, &QAction::triggered, this, [this] {
        if (IAbstractTool *tool = SelectedTool())
            EditTool(dynamic_cast<IInterface *>(tool));
    });
    connect(FActToolRemove, &QAction::triggered, this, [this] {
        if (!FReadOnly && FSelectedHost && SelectedTool())
            FSelectedHost->SetAbstractTool(nullptr);
        // The place stays selected after losing its tool, so SelectHost does not run and the
        // actions must be refreshed here.
        UpdateToolActions();
    });
    // Qt has already flipped the check mark when this runs. The new value comes from
    // FShowToolNumbers, and setting the mark again does not emit triggered, so there is no loop.
    connect(FActShowToolNumbers, &QAction::triggered, this, [this] { SetShowToolNumbers(!FShowToolNumbers); });
    UpdateToolActions();
}

void TFrCfgMachineDrawing::CreateDisplayItems(IInterface *Obj)
{
    // DrawContents paints in list order, so later items lie over earlier ones. An object that is
    // not a machine gets just its own item.
    if (auto *machine = dynamic_cast<TAbstractMachine *>(Obj)) {
        // The background first, the machine's own parts last.
        AddDisplayItem(static_cast<IImageKontur *>(machine->BackImage()));
        AddDisplayItem(static_cast<ISubStructure *>(machine->Tables()));
    }
    TFrCfgDrawing::CreateDisplayItems(Obj);
}

void TFrCfgMachineDrawing::DataReplaced()
{
    // A machine reloaded in place (a cancelled edit) frees its places: a selected one
    // would be read when the tool actions are next updated.
    FSelected = nullptr;
    FSelectedHost = nullptr;
    FDragRequest = false;
    UpdateToolActions();
}

void TFrCfgMachineDrawing::SetSelected(IInterface *Value)
{
    if (Value == FSelected)
        return;
    FSelected = Value;
    SelectHost(Supports<ICfgToolHost>(Value));
}

void TFrCfgMachineDrawing::SelectHost(ICfgToolHost *Host)
{
    // Selecting the same host again does nothing, so callers that changed its tool call
    // UpdateToolActions themselves. Both fields and the actions are up to date before the callback
    // runs.
    if (Host == FSelectedHost)
        return;
    FSelectedHost = Host;
    FSelected = dynamic_cast<IInterface *>(Host);
    UpdateToolActions();
    Redraw();
    if (OnSelectedChanged)
        OnSelectedChanged(FSelected);
}

IAbstractTool *TFrCfgMachineDrawing::SelectedTool() const
{
    return FSelectedHost ? FSelectedHost->GetAbstractTool() : nullptr;
}

namespace
{
// The tool tip of a place as the drop search measures it, with its T-number.
void CollectCfgToolNumbers(TDisplayKontur *Item, std::vector<std::pair<TVektor, QString>> &Labels)
{
    // An invisible item hides the numbers of everything below it as well.
    if (!Item || !Item->Visible())
        return;
    IInterface *link = Item->Link();
    if (Supports<ICfgToolHost>(link)) {
        auto *object = dynamic_cast<QObject *>(link);
        // Read through Qt's property system, so no concrete place class is needed. A place without
        // the property, or with a blank one, gets no label; "5" becomes "T5".
        const QString number = object ? object->property("ToolPlaceNr").toString().trimmed() : QString();
        if (!number.isEmpty()) {
            TVektor tip = Item->AbsolutePosition()->AsVektor();
            if (auto *data = Supports<IToolPlaceData>(link)) {
                Extended ss = 0, cs = 0, sr = 0, cr = 0;
                SinCosGrad(Item->AbsoluteSlope(), ss, cs);
                SinCosGrad(Item->AbsoluteRotation(), sr, cr);
                // Projects the tip offset onto the drawing plane. With an offset of 100, a slope
                // cosine of 0.5 and a rotation cosine of 1 (sine 0), the tip moves 50 in x and 0
                // in y.
                tip.x += data->GetToolTipBaseOffset() * cs * cr;
                tip.y += data->GetToolTipBaseOffset() * cs * sr;
            }
            Labels.emplace_back(tip, QStringLiteral("T") + number);
        }
    }
    for (int i = 0; i < Item->ChildCount(); ++i)
        CollectCfgToolNumbers(Item->DisplayChild(i), Labels);
}
} // namespace

std::vector<std::pair<TVektor, QString>> TFrCfgMachineDrawing::ToolNumberLabels() const
{
    std::vector<std::pair<TVektor, QString>> labels;
    for (int i = 0; i < DisplayItemCount(); ++i)
        CollectCfgToolNumbers(GetDisplayItem(i), labels);
    return labels;
}

void TFrCfgMachineDrawing::DrawContents()
{
    TFrCfgDrawing::DrawContents();
    TEkCanvas *canvas = RealWorld().Canvas();
    if (!FShowToolNumbers || !canvas)
        return;
    // Written after the contours so that the numbers lie on top, three pixels right of and below
    // the tip. Tips that RealToWindow rejects get no label.
    for (const auto &[tip, text] : ToolNumberLabels()) {
        QPoint at;
        if (RealWorld().RealToWindow(tip, at))
            canvas->TextOut(at.x() + 3, at.y() + 3, text);
    }
}

void TFrCfgMachineDrawing::SetShowToolNumbers(bool Value)
{
    if (Value == FShowToolNumbers)
        return;
    FShowToolNumbers = Value;
    // Keeps the menu's check mark in step when the value is set from code.
    FActShowToolNumbers->setChecked(Value);
    Redraw();
}

void TFrCfgMachineDrawing::UpdateToolActions()
{
    const bool tool = SelectedTool() != nullptr;
    // Editing stays possible in read-only mode; only removal is blocked.
    FActToolEdit->setEnabled(tool);
    FActToolRemove->setEnabled(tool && !FReadOnly);
}

void TFrCfgMachineDrawing::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    FDragRequest = false;
    UpdateToolActions();
}

QMimeData *TFrCfgMachineDrawing::CreateDragData()
{
    if (FReadOnly || !FSelectedHost || !SelectedTool())
        return nullptr;
    return TCfgDragData::ForPlace(FSelectedHost, PaintBox());
}

bool TFrCfgMachineDrawing::CanAcceptDrag(const QMimeData *Data, const QPoint &Pos)
{
    // The const is cast away because this test also records in the drag data whether the tool is
    // over the trash. DropDrag relies on that mark.
    auto *drag = const_cast<TCfgDragData *>(TCfgDragData::Of(Data));
    if (FReadOnly || !drag || !drag->IsToolDrag() || !drag->ToolDrag().Tool())
        return false;
    // An earlier move may have set the mark, so each test starts without it.
    drag->ToolDrag().SetIsOnTrash(false);
    ICfgToolHost *nearest = FindNearestHost(Pos);
    // Off every place, a tool of this drawing is over the trash.
    if (!nearest && drag->Source() == PaintBox() && drag->ToolDrag().SourceHost())
        drag->ToolDrag().SetIsOnTrash(true);
    if (drag->ToolDrag().IsOnTrash())
        return true;
    // The place that already holds this tool refuses it, so dropping a tool back where it came
    // from does nothing.
    return nearest && !nearest->HoldsTool(dynamic_cast<IInterface *>(drag->ToolDrag().Tool()))
           && drag->CanDropToolOn(nearest);
}

bool TFrCfgMachineDrawing::DropDrag(QMimeData *Data, const QPoint &Pos)
{
    // Tests again at the drop position, which also brings the trash mark up to date for the branch
    // below.
    if (!CanAcceptDrag(Data, Pos))
        return false;
    TCfgDragData *drag = TCfgDragData::Of(Data);
    if (drag->ToolDrag().IsOnTrash()) {
        const bool done = drag->DropToolOnTrash();
        UpdateToolActions();
        return done;
    }
    ICfgToolHost *nearest = FindNearestHost(Pos);
    if (!drag->DropToolOn(nearest))
        return false;
    SelectHost(nearest);
    // Needed besides SelectHost, which returns early when the target was already selected although
    // its tool has just changed.
    UpdateToolActions();
    return true;
}

void TFrCfgMachineDrawing::MousePosChanged()
{
    TFrCfgDrawing::MousePosChanged();
    if (OnMousePosition)
        OnMousePosition(MouseVektor());
}

bool TFrCfgMachineDrawing::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == PaintBox()) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            // The base class handles the press first, so Zooming() is asked after it has reacted.
            // Its result is returned directly, because falling through to the end would hand it
            // the same press twice.
            const bool handled = TFrCfgDrawing::eventFilter(Watched, Event);
            auto *mouse = static_cast<QMouseEvent *>(Event);
            FDragRequest = false;
            if (!Zooming() && mouse->button() == Qt::LeftButton) {
                FPressPos = mouse->position().toPoint();
                SelectHost(FindNearestHost(FPressPos));
                // A locked place can be selected, but its tool cannot be dragged away.
                FDragRequest = FSelectedHost && SelectedTool() && !FSelectedHost->GetToolLocked();
            }
            return handled;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            // The distance is the sum of both axes: 6 pixels right and 4 down make 10 and start
            // the drag.
            if ((mouse->buttons() & Qt::LeftButton) && FDragRequest
                && (mouse->position().toPoint() - FPressPos).manhattanLength() >= cCfgDrawingDragThreshold) {
                // Cleared before exec, which does not return until the drag has ended, so one
                // press starts at most one drag.
                FDragRequest = false;
                if (QMimeData *data = CreateDragData()) {
                    auto *drag = new QDrag(PaintBox());
                    drag->setMimeData(data);
                    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
                }
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            FDragRequest = false;
            break;
        case QEvent::MouseButtonDblClick:
            FDragRequest = false;
            // Qt sends a normal press before the double click, so with the left button the place
            // under the mouse is already selected.
            if (IAbstractTool *tool = SelectedTool())
                EditTool(dynamic_cast<IInterface *>(tool));
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt derives the enter event from the move event, so this cast fits both cases.
            auto *drag = static_cast<QDragMoveEvent *>(Event);
            if (OnMousePosition)
                OnMousePosition(RealWorld().WindowToReal(drag->position().toPoint()));
            if (CanAcceptDrag(drag->mimeData(), drag->position().toPoint()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(Event);
            if (DropDrag(const_cast<QMimeData *>(drop->mimeData()), drop->position().toPoint()))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            break;
        }
    }
    return TFrCfgDrawing::eventFilter(Watched, Event);
}

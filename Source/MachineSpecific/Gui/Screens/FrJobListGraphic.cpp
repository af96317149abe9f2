#include "MachineSpecific/Gui/Screens/FrJobListGraphic.h"

#include "Joblist/Gui/OvJoblistDrawer.h"
#include "Joblist/Gui/OvJoblistView.h"
#include "Joblist/OvJoblistControlImpl.h"
#include "Joblist/OvJoblistImpl.h"
#include "MachineSpecific/Gui/Screens/JoblistDragData.h"

#include <QDragMoveEvent>
#include <QVBoxLayout>

TFrJobListGraphic::TFrJobListGraphic(QWidget *Parent)
    : TFrData(Parent)
{
    setObjectName(QStringLiteral("FrJobListGraphic"));
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TFrJobListGraphic::~TFrJobListGraphic()
{
    if (FJoblist && GetConnected())
        FJoblist->RemoveClient(this);
}

void TFrJobListGraphic::SetJoblist(TJoblist *Joblist, TJoblistController *Controller, TJoblistDrawer *Drawer)
{
    const bool connected = GetConnected();
    if (connected)
        SetConnected(false);
    FJoblist = Joblist;
    FController = Controller;
    FDrawer = Drawer;
    delete FView; // the old drawer loses the surface
    if (connected)
        SetConnected(true);
}

void TFrJobListGraphic::MakeView()
{
    if (FView || !FDrawer || !FController)
        return;
    FView = new TJoblistView(*FDrawer, *FController, this);
    FView->setObjectName(QStringLiteral("JobListView"));
    FView->PaintBox()->setFocusPolicy(Qt::StrongFocus);
    layout()->addWidget(FView);
}

bool TFrJobListGraphic::Connect()
{
    MakeView();
    if (FJoblist)
        FJoblist->AddClient(this);
    return TFrData::Connect();
}

bool TFrJobListGraphic::Disconnect()
{
    if (FJoblist)
        FJoblist->RemoveClient(this);
    return TFrData::Disconnect();
}

void TFrJobListGraphic::UpdateView()
{
    if (FView)
        FView->Redraw();
}

int TFrJobListGraphic::EdgeAt(const QPoint &Pos) const
{
    if (!FView || !FDrawer)
        return 0;
    return FView->EdgeAt(FView->PaintBox()->mapFrom(this, Pos));
}

void TFrJobListGraphic::dragEnterEvent(QDragEnterEvent *Event)
{
    // The drag of a document is taken on entering wherever it enters (beside the tables
    // too): a widget that refuses the enter gets neither the moves nor the drop. Each
    // move then says whether a drop is possible there.
    if (Event->mimeData()->hasFormat(JoblistDocumentMimeType()) && FController && FController->AktDrag()) {
        DragOverAt(Event->position().toPoint());
        Event->acceptProposedAction();
    } else {
        Event->ignore();
    }
}

bool TFrJobListGraphic::DragOverAt(const QPoint &Pos)
{
    bool onTrash = false;
    const bool accepted = FController && FController->DragOver(EdgeAt(Pos), onTrash);
    UpdateView();
    return accepted;
}

bool TFrJobListGraphic::DropAt(const QPoint &Pos)
{
    bool onTrash = false;
    const int edge = EdgeAt(Pos);
    const bool accepted = FController && FController->DragOver(edge, onTrash);
    if (accepted)
        FController->DropOnEdge(onTrash ? 0 : edge);
    if (FController)
        FController->EndDrag();
    UpdateView();
    return accepted;
}

void TFrJobListGraphic::dragMoveEvent(QDragMoveEvent *Event)
{
    if (Event->mimeData()->hasFormat(JoblistDocumentMimeType()) && DragOverAt(Event->position().toPoint()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TFrJobListGraphic::dragLeaveEvent(QDragLeaveEvent *Event)
{
    if (FController)
        FController->EndDrag();
    UpdateView();
    TFrData::dragLeaveEvent(Event);
}

void TFrJobListGraphic::dropEvent(QDropEvent *Event)
{
    if (Event->mimeData()->hasFormat(JoblistDocumentMimeType()) && DropAt(Event->position().toPoint()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

#include "Joblist/Gui/OvJoblistView.h"

#include "Joblist/Gui/OvJoblistDrawer.h"
#include "Joblist/OvJoblistControlImpl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

TJoblistView::TJoblistView(TJoblistDrawer &Drawer, TJoblistController &Controller, QWidget *Parent)
    : QWidget(Parent)
    , FDrawer(Drawer)
    , FController(Controller)
{
    setMinimumSize(320, 200);
    FController.OnSelectedEdgeChanged = [this](int Edge) {
        FDrawer.SelectedEdge = Edge;
        update();
    };
}

void TJoblistView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FDrawer.Draw(painter, QRectF(rect()));
}

void TJoblistView::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    FPressed = true;
    FMoved = false;
    FPressPos = Event->position();
    // A document under the point is dragged; else a console, where consoles are placed
    // by hand.
    FDragging = FController.StartDrag(FDrawer.PartAt(Event->position()));
    FConsoleDragging = !FDragging && FDrawer.CheckDragStart(Event->position());
}

void TJoblistView::mouseMoveEvent(QMouseEvent *Event)
{
    if (FPressed && !FMoved)
        FMoved = (Event->position() - FPressPos).manhattanLength() >= QApplication::startDragDistance();
    if (!FMoved)
        return;
    if (FConsoleDragging) {
        if (FDrawer.CheckDragging(Event->position()))
            update();
        return;
    }
    if (!FDragging)
        return;
    bool onTrash = false;
    const bool accepted = FController.DragOver(FDrawer.EdgeAt(Event->position()), onTrash);
    setCursor(!accepted ? Qt::ForbiddenCursor : onTrash ? Qt::PointingHandCursor : Qt::DragMoveCursor);
}

void TJoblistView::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton || !FPressed)
        return;
    FPressed = false;
    if (!FMoved) {
        // A click: no drop and no console moved; the pressed document becomes the selected one.
        if (FDragging)
            FController.CancelDrag();
        if (FConsoleDragging)
            FDrawer.CheckDragEnd(FPressPos);
        FDragging = false;
        FConsoleDragging = false;
        unsetCursor();
        FController.SelectAktDoc();
        update();
        return;
    }
    if (FConsoleDragging) {
        FConsoleDragging = false;
        FDrawer.CheckDragEnd(Event->position());
        update();
        return;
    }
    if (!FDragging)
        return;
    FDragging = false;
    bool onTrash = false;
    const int edge = FDrawer.EdgeAt(Event->position());
    if (FController.DragOver(edge, onTrash))
        FController.DropOnEdge(onTrash ? 0 : edge);
    FController.EndDrag();
    unsetCursor();
    update();
}

void TJoblistView::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // The first click of the pair already made the document under the mouse current.
    if (Event->button() == Qt::LeftButton)
        FController.EditAktDoc();
}

#include "Joblist/Gui/OvJoblistView.h"

#include "Geometry/EkCanvas.h"
#include "Joblist/Gui/OvJoblistDrawer.h"
#include "Joblist/OvJoblistControlImpl.h"

#include <QApplication>
#include <QMouseEvent>

TJoblistView::TJoblistView(TJoblistDrawer &Drawer, TJoblistController &Controller, QWidget *Parent)
    : TFrRealWorld(Parent)
    , FDrawer(Drawer)
    , FController(Controller)
{
    setMinimumSize(320, 200);
    // The form's focus on the graphic lands on its drawing panel.
    setFocusProxy(PaintBox());
    FController.OnSelectedEdgeChanged = [this](int Edge) {
        FDrawer.SelectedEdge = Edge;
        Redraw();
    };
}

QTransform TJoblistView::ToWindow()
{
    // The surface's own mapping, window = (world + offset - port corner) * scale + margin,
    // mirrored in X or Y where the surface mirrors, moved to its pixel rectangle.
    const TRealWorld &w = RealWorld();
    const double s = double(w.Scale());
    const double x0 = (double(w.Offset().x) - double(w.ViewPort().P1.x)) * s + w.OfsX();
    const double y0 = (double(w.Offset().y) - double(w.ViewPort().P1.y)) * s + w.OfsY();
    const double sx = w.NegX() ? -s : s;
    const double sy = w.NegY() ? -s : s;
    const double dx = (w.NegX() ? w.Width() - x0 : x0) + w.Left();
    const double dy = (w.NegY() ? w.Height() - y0 : y0) + w.Top();
    return QTransform(sx, 0, 0, sy, dx, dy);
}

void TJoblistView::SyncDrawer()
{
    const QRectF world = FDrawer.WorldRect();
    if (world != FRange && !world.isEmpty())
        Rescale();
    FDrawer.SetToWindow(ToWindow());
}

void TJoblistView::Rescale()
{
    TFrRealWorld::Rescale();
    FRange = FDrawer.WorldRect();
    if (FRange.isEmpty())
        return;
    RealWorld().SetRealRange(TFRect { TVektor { FRange.left(), FRange.top(), 0 },
        TVektor { FRange.right(), FRange.bottom(), 0 } });
}

void TJoblistView::DrawContents()
{
    TFrRealWorld::DrawContents();
    SyncDrawer();
    if (auto *canvas = dynamic_cast<TEkPainterCanvas *>(RealWorld().Canvas()))
        FDrawer.Draw(canvas->Painter(), QRectF(PaintBox()->rect()), ToWindow(), &RealWorld());
}

int TJoblistView::EdgeAt(const QPoint &Pos)
{
    SyncDrawer();
    return FDrawer.EdgeAt(QPointF(Pos));
}

void TJoblistView::UpdateConsoleCursor(QPointF Pos)
{
    PaintBox()->setCursor(
        FConsoleDragging || FDrawer.FindConsole(Pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TJoblistView::MousePress(const QMouseEvent &Event)
{
    if (Event.button() != Qt::LeftButton)
        return;
    SyncDrawer();
    FPressed = true;
    FMoved = false;
    FPressPos = Event.position();
    // A document under the point is dragged; else a console, where consoles are placed
    // by hand.
    FDragging = FController.StartDrag(FDrawer.PartAt(Event.position()));
    FConsoleDragging = !FDragging && FDrawer.CheckDragStart(Event.position());
    if (FConsoleDragging)
        PaintBox()->setCursor(Qt::SplitHCursor);
}

void TJoblistView::MouseMove(const QMouseEvent &Event)
{
    SyncDrawer();
    if (FPressed && !FMoved)
        FMoved
            = (Event.position() - FPressPos).manhattanLength() >= QApplication::startDragDistance();
    if (!FPressed || (!FMoved && !FConsoleDragging)) {
        if (!FDragging)
            UpdateConsoleCursor(Event.position());
        return;
    }
    if (FConsoleDragging) {
        if (FMoved && FDrawer.CheckDragging(Event.position()))
            Redraw();
        return;
    }
    if (!FDragging)
        return;
    bool onTrash = false;
    const bool accepted = FController.DragOver(FDrawer.EdgeAt(Event.position()), onTrash);
    PaintBox()->setCursor(!accepted ? Qt::ForbiddenCursor
            : onTrash               ? Qt::PointingHandCursor
                                    : Qt::DragMoveCursor);
    Redraw();
}

void TJoblistView::MouseRelease(const QMouseEvent &Event)
{
    if (Event.button() != Qt::LeftButton || !FPressed)
        return;
    SyncDrawer();
    FPressed = false;
    const bool dragging = FDragging, consoleDragging = FConsoleDragging;
    FDragging = false;
    FConsoleDragging = false;
    if (!FMoved) {
        // A click: no drop and no console moved; the pressed document becomes the selected one.
        if (dragging)
            FController.CancelDrag();
        if (consoleDragging)
            FDrawer.CheckDragEnd(FPressPos);
        UpdateConsoleCursor(Event.position());
        FController.SelectAktDoc();
        Redraw();
        return;
    }
    if (consoleDragging) {
        FDrawer.CheckDragEnd(Event.position());
        UpdateConsoleCursor(Event.position());
        Redraw();
        return;
    }
    if (!dragging)
        return;
    bool onTrash = false;
    const int edge = FDrawer.EdgeAt(Event.position());
    if (FController.DragOver(edge, onTrash))
        FController.DropOnEdge(onTrash ? 0 : edge);
    FController.EndDrag();
    // The drag is over: nothing is dragged any more (the file selection starts a drag
    // only then).
    FController.CancelDrag();
    UpdateConsoleCursor(Event.position());
    Redraw();
}

bool TJoblistView::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != PaintBox())
        return TFrRealWorld::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Resize: {
        const bool handled = TFrRealWorld::eventFilter(Watched, Event);
        // A new size shows the tables whole again.
        Rescale();
        return handled;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        // The frame tracks the mouse and draws the zoom box; the job list's handling only
        // outside zoom mode.
        const bool handled = TFrRealWorld::eventFilter(Watched, Event);
        if (Zooming())
            return handled;
        const auto &mouse = *static_cast<QMouseEvent *>(Event);
        if (Event->type() == QEvent::MouseButtonPress)
            MousePress(mouse);
        else if (Event->type() == QEvent::MouseMove)
            MouseMove(mouse);
        else
            MouseRelease(mouse);
        return handled;
    }
    case QEvent::MouseButtonDblClick:
        // The first click of the pair already made the document under the mouse current.
        if (!Zooming() && static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton)
            FController.EditAktDoc();
        return true;
    default:
        return TFrRealWorld::eventFilter(Watched, Event);
    }
}

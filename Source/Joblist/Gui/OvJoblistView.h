#pragma once
// The job-list graphic: the drawer's picture in the 2D drawing frame (zoom toolbar and
// pop-up menu, zoom rulers, zoom box, zoom back, zoom all, wheel zoom), dragging documents
// between edges and onto the trash (anywhere outside the tables) with the controller's
// rules, and dragging consoles where the operator places them by hand (the split cursor
// over a console and while dragging one). A click (a press and release that moved less
// than the drag distance) selects the current document; a double-click opens it for
// editing. While zoom mode is on the mouse draws the zoom box and nothing else.

#include "ZelvDoc/Gui/FrRealWorld.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

class TJoblistController;
class TJoblistDrawer;

class TJoblistView : public TFrRealWorld
{
    Q_OBJECT
public:
    TJoblistView(TJoblistDrawer &Drawer, TJoblistController &Controller, QWidget *Parent = nullptr);

    // The edge under a point of the paint box (0: outside the tables).
    int EdgeAt(const QPoint &Pos);
    // The surface's mapping from machine to paint-box coordinates.
    QTransform ToWindow();

    void DrawContents() override;
    // Shows the tables' whole range.
    void Rescale() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The drawer's hit tests follow the surface; a changed machine area shows all again.
    void SyncDrawer();
    void MousePress(const class QMouseEvent &Event);
    void MouseMove(const QMouseEvent &Event);
    void MouseRelease(const QMouseEvent &Event);
    void UpdateConsoleCursor(QPointF Pos);

    TJoblistDrawer &FDrawer;
    TJoblistController &FController;
    QRectF FRange;
    bool FDragging = false;
    bool FConsoleDragging = false;
    // A left press is pending; it stays a click until the mouse moves the drag distance.
    bool FPressed = false;
    bool FMoved = false;
    QPointF FPressPos;
};

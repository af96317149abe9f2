#pragma once
// The job-list graphic: the drawer's picture, dragging documents between edges and onto
// the trash (anywhere outside the tables) with the controller's rules, and dragging
// consoles where the operator places them by hand. A click (a press and release that
// moved less than the drag distance) selects the current document; a double-click opens
// it for editing.

#include <QPointF>
#include <QWidget>
#include <memory>

class IZelvDoc;
class TJoblistController;
class TJoblistDrawer;

class TJoblistView : public QWidget
{
    Q_OBJECT
public:
    TJoblistView(TJoblistDrawer &Drawer, TJoblistController &Controller, QWidget *Parent = nullptr);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;

private:
    TJoblistDrawer &FDrawer;
    TJoblistController &FController;
    bool FDragging = false;
    bool FConsoleDragging = false;
    // A left press is pending; it stays a click until the mouse moves the drag distance.
    bool FPressed = false;
    bool FMoved = false;
    QPointF FPressPos;
};

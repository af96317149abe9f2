#pragma once
// The frame around a 2D world surface: a paint box with a zoom toolbar and pop-up menu,
// a horizontal and a vertical zoom ruler, zoom box, zoom back, zoom all and zoom by
// mouse wheel about the middle of the view. It draws nothing itself: derived graphic
// frames draw their display lists in DrawContents and compute their range in Rescale.

#include "Common/Gui/RBaseFrame.h"
#include "ZelvDoc/Gui/FrRulerPair.h"
#include "Geometry/EkRealWorld.h"

#include <QAction>
#include <QPoint>

#include <memory>

class QToolBar;
class TEkZoomler;

class TFrRealWorld : public TEkFrame
{
    Q_OBJECT
public:
    explicit TFrRealWorld(QWidget *parent = nullptr);
    ~TFrRealWorld() override;

    void VisualStyleChanged() override;

    // Created on first use with the paint box's size.
    TRealWorld &RealWorld();
    QWidget *PaintBox() const { return FPaintBox; }
    TEkZoomler *ZoomlerX() const { return FZoomlerX; }
    TEkZoomler *ZoomlerY() const { return FZoomlerY; }
    QAction *ActZooming() const { return FActZooming; }
    QAction *ActZoomOut() const { return FActZoomOut; }
    QAction *ActZoomAll() const { return FActZoomAll; }

    // The last mouse position in world coordinates.
    TVektor MouseVektor();
    bool Zooming() const { return FZooming; }
    virtual void SetZooming(bool Value);
    bool ZoomOutEnabled() const { return FRealWorld && FRealWorld->ZoomOutEnabled(); }
    bool Selecting() const { return FSelecting; }

    virtual void UpdateColors() { }
    virtual void DrawContents() { }
    virtual void Redraw();
    virtual void MousePosChanged() { }
    virtual void RealWorldChanged() { Redraw(); }
    virtual void Rescale() { }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Paint();
    void AdaptRulers();
    void RulerChanged(TEkZoomler *Ruler);
    bool Wheel(class QWheelEvent *Event);
    void TrackMouse(const QPoint &P);
    void UpdateActions();

    QWidget *FPaintBox = nullptr;
    QToolBar *FToolBar = nullptr;
    TEkZoomler *FZoomlerX = nullptr;
    TEkZoomler *FZoomlerY = nullptr;
    QAction *FActZooming = nullptr;
    QAction *FActZoomOut = nullptr;
    QAction *FActZoomAll = nullptr;
    std::unique_ptr<TRealWorld> FRealWorld;
    TFrRulerPair FRulers;
    bool FZooming = false;
    QPoint FMousePos;
    QPoint FMouseMin;
    bool FPainting = false;
    bool FSelecting = false;
};

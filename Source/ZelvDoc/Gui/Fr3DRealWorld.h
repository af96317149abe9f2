#pragma once
// The frame around a 3D surface: paint box, toolbar, pop-up menu, two zoom rulers, zoom
// box, zoom back, zoom all, rescale, zoom by mouse wheel about the point under the mouse
// and panning with the middle button. Derived frames fill the surface's display list and
// hook into the view changes (ViewChanging before, ViewChanged after).

#include "Common/Gui/RBaseFrame.h"
#include "ZelvDoc/Gui/FrRulerPair.h"
#include "Geometry/Ek3dSystem.h"

#include <QAction>
#include <QPoint>

#include <memory>

class QToolBar;
class TEkZoomler;

class TFr3DRealWorld : public TEkFrame
{
    Q_OBJECT
public:
    explicit TFr3DRealWorld(QWidget *parent = nullptr);
    ~TFr3DRealWorld() override;

    void VisualStyleChanged() override;

    // Created on first use with the paint box's size.
    T3dRealWorld &RealWorld();
    QWidget *PaintBox() const { return FPaintBox; }
    TEkZoomler *ZoomlerX() const { return FZoomlerX; }
    TEkZoomler *ZoomlerY() const { return FZoomlerY; }
    QAction *ActZooming() const { return FActZooming; }
    QAction *ActZoomOut() const { return FActZoomOut; }
    QAction *ActRescale() const { return FActRescale; }

    TVektor MouseVektor();
    bool Panning() const { return FPanning; }
    void SetPanning(bool Value);
    bool Zooming() const { return FZooming; }
    virtual void SetZooming(bool Value);
    bool ZoomOutEnabled() const { return FRealWorld && FRealWorld->Screen().ZoomOutEnabled(); }

    virtual void ViewChanged() { }
    virtual void ViewChanging() { }
    virtual void ZoomAll();
    virtual void ZoomIn(const QRect &R);
    virtual void ZoomOut();
    virtual void AutoScale();
    virtual void DrawContents();
    virtual void Redraw();
    virtual void MousePosChanged() { }
    virtual void RealWorldChanged() { Redraw(); }
    virtual void Rescale();
    virtual void UpdateCursor();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // The view toolbar, for the buttons of derived frames.
    QToolBar *ToolBar() const { return FToolBar; }

private:
    void Paint();
    void FitToolBar();
    void AdaptRulers();
    void RulerChanged(TEkZoomler *Ruler);
    bool Wheel(class QWheelEvent *Event);
    void TrackMouse(const QPoint &P);
    void PanToMouse();
    void UpdateActions();

    QWidget *FPaintBox = nullptr;
    QToolBar *FToolBar = nullptr;
    TEkZoomler *FZoomlerX = nullptr;
    TEkZoomler *FZoomlerY = nullptr;
    QAction *FActZooming = nullptr;
    QAction *FActZoomOut = nullptr;
    QAction *FActRescale = nullptr;
    QAction *FActZoomAll = nullptr;
    std::unique_ptr<T3dRealWorld> FRealWorld;
    TFrRulerPair FRulers;
    bool FZooming = false;
    QPoint FMousePos;
    QPoint FMouseMin;
    bool FPanning = false;
    TVektor FPanPoint {};
    bool FSelecting = false;
};

/*
 * Shows a T3dRealWorld in a paint box with a ruler on two sides and a floating toolbar, and lets
 * the user zoom and pan it. The paint box is a plain widget whose paint, wheel and mouse events
 * are handled in eventFilter. Wheel, mouse, actions and rulers all change the visible range held
 * by the world's Screen() and then ask for a repaint through Redraw. Paint draws the world and
 * passes the resulting range back to the rulers.
 */
#include "ZelvDoc/Gui/Fr3DRealWorld.h"

#include "Common/Gui/EkScreenCursors.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/Gui/EkZoomler.h"
#include "ZelvDoc/Gui/FrRulerPair.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

TFr3DRealWorld::TFr3DRealWorld(QWidget *parent)
    : TEkFrame(parent)
{
    FPaintBox = new QWidget(this);
    FPaintBox->setObjectName(QStringLiteral("PaintBox"));
    // Without tracking, Qt sends move events only while a button is down, and FMousePos would not
    // follow a hovering mouse.
    FPaintBox->setMouseTracking(true);
    FPaintBox->setFocusPolicy(Qt::ClickFocus);
    // Qt builds the context menu from the actions added to the paint box below.
    FPaintBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    FPaintBox->installEventFilter(this);
    FZoomlerX = new TEkZoomler(this);
    FZoomlerX->setObjectName(QStringLiteral("ZoomlerX"));
    FZoomlerY = new TEkZoomler(this);
    FZoomlerY->setObjectName(QStringLiteral("ZoomlerY"));
    FZoomlerY->SetOrientation(TEkZoomler::orVertical);
    FRulers.SetRulers(FZoomlerX, FZoomlerY);
    // A child of the paint box and not part of the grid, so it lies over the drawing; FitToolBar
    // gives it its geometry.
    FToolBar = new QToolBar(FPaintBox);
    FToolBar->setObjectName(QStringLiteral("tlbGraphic"));
    FToolBar->installEventFilter(this);

    FActZooming = new QAction(tr("Zoom ein/aus"), this);
    FActZooming->setToolTip(tr("Ausschnitt vergrößern"));
    FActZooming->setCheckable(true);
    // Switches by FZooming, not by the action's own check mark, which UpdateActions then sets to
    // match. setChecked does not emit triggered, so this does not call itself again.
    connect(FActZooming, &QAction::triggered, this, [this] { SetZooming(!FZooming); });
    FActZoomOut = new QAction(tr("Zoom zurück"), this);
    FActZoomOut->setToolTip(tr("letzten Ausschnitt anzeigen"));
    connect(FActZoomOut, &QAction::triggered, this, [this] { ZoomOut(); });
    FActRescale = new QAction(tr("neu skalieren"), this);
    FActRescale->setToolTip(tr("Gesamtansicht anzeigen"));
    connect(FActRescale, &QAction::triggered, this, [this] { Rescale(); });
    FActZoomAll = new QAction(tr("Zoom alles"), this);
    connect(FActZoomAll, &QAction::triggered, this, [this] { ZoomAll(); });
    for (QAction *a : { FActZooming, FActZoomOut, FActRescale })
        FToolBar->addAction(a);
    for (QAction *a : { FActZooming, FActZoomOut, FActZoomAll, FActRescale })
        FPaintBox->addAction(a);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(FPaintBox, 0, 0);
    grid->addWidget(FZoomlerY, 0, 1);
    grid->addWidget(FZoomlerX, 1, 0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    // All three signals lead to the same handler, so the drawing also follows while a ruler is
    // still being moved.
    for (TEkZoomler *z : { FZoomlerX, FZoomlerY }) {
        connect(z, &TEkZoomler::Changed, this, [this, z] { RulerChanged(z); });
        connect(z, &TEkZoomler::Scrolling, this, [this, z] { RulerChanged(z); });
        connect(z, &TEkZoomler::Zooming, this, [this, z] { RulerChanged(z); });
    }
    UpdateActions();
    // Needs both rulers and the toolbar to exist. The class name is given because an override in a
    // derived class cannot run from this constructor.
    TFr3DRealWorld::VisualStyleChanged();
}

TFr3DRealWorld::~TFr3DRealWorld() = default;

void TFr3DRealWorld::VisualStyleChanged()
{
    // The rulers and the view buttons take the style's light colours; the drawing keeps
    // the colours of what it draws.
    for (QWidget *part : { static_cast<QWidget *>(FZoomlerX), static_cast<QWidget *>(FZoomlerY),
             static_cast<QWidget *>(FToolBar) })
        AdjustVisualStyle(part);
}

T3dRealWorld &TFr3DRealWorld::RealWorld()
{
    // Created on first use. The size is kept at 1 or more because the paint box may still be
    // empty, and the callback is set last, so setting the size cannot call back into this view.
    if (!FRealWorld) {
        FRealWorld = std::make_unique<T3dRealWorld>();
        FRealWorld->Screen().SetWidthHeight(
            std::max(1, FPaintBox->width()), std::max(1, FPaintBox->height()));
        FRealWorld->SetOnChanged([this] { RealWorldChanged(); });
    }
    return *FRealWorld;
}

TVektor TFr3DRealWorld::MouseVektor()
{
    // Uses the current view, so the result changes when the view moves under a resting mouse.
    return RealWorld().Screen().WindowToReal(FMousePos);
}

void TFr3DRealWorld::SetPanning(bool Value)
{
    if (Value == FPanning)
        return;
    // The world point under the mouse is the one PanToMouse keeps there. A repeated call returns
    // above, so it cannot replace this point in mid-pan.
    if (Value)
        FPanPoint = MouseVektor();
    FPanning = Value;
    UpdateCursor();
}

void TFr3DRealWorld::SetZooming(bool Value)
{
    if (Value == FZooming)
        return;
    FZooming = Value;
    UpdateCursor();
    UpdateActions();
}

void TFr3DRealWorld::UpdateCursor()
{
    // Zoom mode takes precedence over panning in the choice of cursor.
    FPaintBox->setCursor(FZooming ? ScreenCursor(crZoom)
                                  : QCursor(FPanning ? Qt::SizeAllCursor : Qt::ArrowCursor));
}

void TFr3DRealWorld::ZoomAll()
{
    // ViewChanging comes before the view is touched and ViewChanged after it but before the
    // repaint; ZoomIn, ZoomOut and Rescale keep the same order.
    ViewChanging();
    RealWorld().Screen().ZoomAll();
    ViewChanged();
    Redraw();
}

void TFr3DRealWorld::ZoomIn(const QRect &R)
{
    ViewChanging();
    RealWorld().Screen().ZoomInPixels(R.left(), R.top(), R.right(), R.bottom());
    ViewChanged();
    Redraw();
}

void TFr3DRealWorld::ZoomOut()
{
    ViewChanging();
    RealWorld().Screen().ZoomOut();
    ViewChanged();
    Redraw();
}

void TFr3DRealWorld::Rescale()
{
    ViewChanging();
    AutoScale();
    ViewChanged();
    Redraw();
}

void TFr3DRealWorld::AutoScale()
{
    RealWorld().AutoScale();
}

void TFr3DRealWorld::DrawContents()
{
    RealWorld().Draw();
}

void TFr3DRealWorld::Redraw()
{
    // While a zoom frame is being drawn, the mouse handler updates the paint box itself.
    if (FSelecting)
        return;
    FPaintBox->update();
    FToolBar->update();
    UpdateActions();
}

void TFr3DRealWorld::UpdateActions()
{
    FActZooming->setChecked(FZooming);
    FActZoomOut->setEnabled(ZoomOutEnabled());
}

void TFr3DRealWorld::Paint()
{
    T3dRealWorld &w = RealWorld();
    const bool dragging = w.Dragging();
    // The world is drawn with its dragging flag off; the former value is put back on the normal
    // and on the exception path.
    w.SetDragging(false);
    try {
        w.Screen().SetWidthHeight(std::max(1, FPaintBox->width()), std::max(1, FPaintBox->height()));
        {
            // The inner block ends the canvas before the QPainter below opens on the same widget,
            // since Qt allows one active painter per widget.
            TEkPainterCanvas canvas(FPaintBox);
            w.SetCanvas(&canvas);
            w.SetBrush(clWhite, bsClear);
            DrawContents();
            w.SetCanvas(nullptr);
        }
        if (FSelecting) {
            QPainter p(FPaintBox);
            p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(FMouseMin, FMousePos).normalized());
        }
        // Runs after the drawing, so the rulers get the range as DrawContents left it.
        AdaptRulers();
    } catch (...) {
        // The canvas was a local object and is already gone here, so the world must not keep its
        // address.
        w.SetCanvas(nullptr);
        w.SetDragging(dragging);
        throw;
    }
    w.SetDragging(dragging);
}

void TFr3DRealWorld::AdaptRulers()
{
    T3dScreenSystem &s = RealWorld().Screen();
    FRulers.Adapt(s.FullRange(), s.VisiblePort());
}

void TFr3DRealWorld::RulerChanged(TEkZoomler *Ruler)
{
    // Tests the pointer instead of calling RealWorld(), so a ruler signal does not create the
    // world.
    if (!FRealWorld)
        return;
    T3dScreenSystem &s = FRealWorld->Screen();
    if (FRulers.Changed(
            Ruler, [&s](double A, double B) { s.SetVisibleX(A, B); },
            [&s](double A, double B) { s.SetVisibleY(A, B); }))
        Redraw();
}

bool TFr3DRealWorld::Wheel(QWheelEvent *Event)
{
    const QPoint at = Event->position().toPoint();
    if (!FPaintBox->rect().contains(at))
        return false;
    const TGlbCfgSystem *cfg = GlbCfgSystem();
    const bool ctrl = (Event->modifiers() & Qt::ControlModifier) != 0;
    // Ctrl and InvertFastScroll cancel each other out: either one alone gives 5, both or neither
    // give 1.
    int f = ctrl != (cfg && cfg->InvertFastScroll()) ? 5 : 1;
    if (cfg && cfg->InvertScroll())
        f = -f;
    T3dScreenSystem &s = RealWorld().Screen();
    const TVektor w0 = s.WindowToReal(at);
    TFRect port = s.VisiblePort();
    // One usual wheel step is 120, so the factor is 1.1^(120·1/600), about 1.019, and 1.1 with f =
    // 5. A negative product gives the inverse factor.
    ScaleFRect(port, std::pow(Extended(1.1), Extended(Event->angleDelta().y()) * f / 600));
    s.SetViewPort(port);
    const TVektor w1 = s.WindowToReal(at);
    // Scaling moves the world point under the mouse from w0 to w1; panning by the difference
    // brings it back. With w0.x = 50 and w1.x = 48 the pan is 2.
    s.Pan(TVektor { w0.x - w1.x, w0.y - w1.y, 0 });
    Redraw();
    return true;
}

void TFr3DRealWorld::TrackMouse(const QPoint &P)
{
    // MousePosChanged is called only for a real change of position.
    if (P == FMousePos)
        return;
    FMousePos = P;
    MousePosChanged();
}

void TFr3DRealWorld::PanToMouse()
{
    const TVektor here = MouseVektor();
    // With FPanPoint.x = 100 and 103 now under the mouse, the view pans by -3. The grabbed point
    // is then under the mouse again, so FPanPoint stays valid for the next move.
    RealWorld().Screen().Pan(TVektor { FPanPoint.x - here.x, FPanPoint.y - here.y, 0 });
    Redraw();
}

void TFr3DRealWorld::FitToolBar()
{
    // The toolbar floats over the drawing: in a narrow view it keeps to the view's width
    // and offers the buttons that do not fit behind its extension button.
    const QSize wanted = FToolBar->sizeHint();
    const QRect fitted(0, 0, std::min(wanted.width(), std::max(1, FPaintBox->width())), wanted.height());
    // In a view 120 wide, a toolbar asking for 180 gets 120. An unchanged geometry is not set
    // again, as this also runs on the toolbar's own layout requests.
    if (FToolBar->geometry() != fitted)
        FToolBar->setGeometry(fitted);
}

bool TFr3DRealWorld::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FToolBar) {
        // New buttons or captions in another language change the width it asks for.
        if (Event->type() == QEvent::LayoutRequest)
            FitToolBar();
        return TEkFrame::eventFilter(Watched, Event);
    }
    if (Watched != FPaintBox)
        return TEkFrame::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Resize:
        FitToolBar();
        // False lets the paint box handle its resize as well.
        return false;
    case QEvent::Paint:
        Paint();
        // True keeps the event from the paint box, as the drawing is complete.
        return true;
    case QEvent::Wheel:
        if (Wheel(static_cast<QWheelEvent *>(Event))) {
            Event->accept();
            return true;
        }
        // An ignored wheel event can travel on to the parent widgets.
        Event->ignore();
        return false;
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(Event);
        // The press position is the fixed corner of the zoom frame.
        FMouseMin = m->position().toPoint();
        TrackMouse(FMouseMin);
        if (FZooming && !FSelecting && m->button() == Qt::LeftButton) {
            FSelecting = true;
            // With the mouse grabbed, the release arrives even outside the paint box, so the
            // selection can end.
            FPaintBox->grabMouse();
            FPaintBox->update();
        } else if (m->button() == Qt::MiddleButton) {
            SetPanning(true);
        }
        return true;
    }
    case QEvent::MouseMove:
        TrackMouse(static_cast<QMouseEvent *>(Event)->position().toPoint());
        if (FPanning)
            PanToMouse();
        else if (FSelecting)
            FPaintBox->update();
        return true;
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(Event);
        TrackMouse(m->position().toPoint());
        if (FPanning) {
            // Pans to the final position first; only the middle button ends the panning.
            PanToMouse();
            if (m->button() == Qt::MiddleButton)
                SetPanning(false);
        } else if (FZooming && FSelecting && m->button() == Qt::LeftButton) {
            // Must be cleared before ZoomIn or Redraw, because Redraw returns at once while it is
            // set and the frame would stay on screen.
            FSelecting = false;
            FPaintBox->releaseMouse();
            const QRect r = QRect(FMouseMin, FMousePos).normalized();
            // Both sides must exceed 5 pixels, so a click or slight slip does not zoom: from
            // (10,10) to (16,15) the height is only 5, and the view is just redrawn without the
            // frame.
            if (std::abs(FMousePos.x() - FMouseMin.x()) > 5 && std::abs(FMousePos.y() - FMouseMin.y()) > 5)
                ZoomIn(r);
            else
                Redraw();
        }
        return true;
    }
    default:
        return TEkFrame::eventFilter(Watched, Event);
    }
}

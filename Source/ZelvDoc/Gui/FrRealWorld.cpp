#include "ZelvDoc/Gui/FrRealWorld.h"

#include "Common/Gui/EkScreenCursors.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/Gui/EkZoomler.h"
#include "ZelvDoc/Gui/FrRulerPair.h"
#include "ZelvDoc/Gui/ZoomIcons.h"

#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QWheelEvent>
#include <cmath>

TFrRealWorld::TFrRealWorld(QWidget *parent)
    : TEkFrame(parent)
{
    FPaintBox = new QWidget(this);
    FPaintBox->setObjectName(QStringLiteral("PaintBox"));
    FPaintBox->setMouseTracking(true);
    FPaintBox->setFocusPolicy(Qt::ClickFocus);
    FPaintBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    FPaintBox->installEventFilter(this);
    FZoomlerX = new TEkZoomler(this);
    FZoomlerX->setObjectName(QStringLiteral("ZoomlerX"));
    FZoomlerY = new TEkZoomler(this);
    FZoomlerY->setObjectName(QStringLiteral("ZoomlerY"));
    FZoomlerY->SetOrientation(TEkZoomler::orVertical);
    FRulers.SetRulers(FZoomlerX, FZoomlerY);
    FToolBar = new QToolBar(FPaintBox);
    FToolBar->setObjectName(QStringLiteral("tlbZooming"));

    FActZooming = new QAction(tr("Zoom ein/aus"), this);
    FActZooming->setToolTip(tr("Zoom ein/aus"));
    FActZooming->setCheckable(true);
    connect(FActZooming, &QAction::triggered, this, [this] { SetZooming(!FZooming); });
    FActZoomOut = new QAction(tr("Zoom zurück"), this);
    FActZoomOut->setToolTip(tr("letzten Ausschnitt anzeigen"));
    connect(FActZoomOut, &QAction::triggered, this, [this] {
        RealWorld().ZoomOut();
        UpdateActions();
    });
    FActZoomAll = new QAction(tr("Zoom alles"), this);
    FActZoomAll->setToolTip(tr("gesamte Grafik anzeigen"));
    // Pictures keep the toolbar narrow in small views; the captions stay the tool tips'
    // and the pop-up menu's texts.
    FActZooming->setIcon(ZoomIcon(TZoomIcon::Zooming));
    FActZoomOut->setIcon(ZoomIcon(TZoomIcon::ZoomOut));
    FActZoomAll->setIcon(ZoomIcon(TZoomIcon::ZoomAll));
    FToolBar->setIconSize(QSize(16, 16));
    FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(FActZoomAll, &QAction::triggered, this, [this] { Rescale(); });
    for (QAction *a : { FActZooming, FActZoomOut, FActZoomAll }) {
        FToolBar->addAction(a);
        FPaintBox->addAction(a);
    }

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(FPaintBox, 0, 0);
    grid->addWidget(FZoomlerY, 0, 1);
    grid->addWidget(FZoomlerX, 1, 0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    for (TEkZoomler *z : { FZoomlerX, FZoomlerY }) {
        connect(z, &TEkZoomler::Changed, this, [this, z] { RulerChanged(z); });
        connect(z, &TEkZoomler::Scrolling, this, [this, z] { RulerChanged(z); });
        connect(z, &TEkZoomler::Zooming, this, [this, z] { RulerChanged(z); });
    }
    UpdateActions();
    TFrRealWorld::VisualStyleChanged();
}

TFrRealWorld::~TFrRealWorld() = default;

void TFrRealWorld::VisualStyleChanged()
{
    // The rulers and the view buttons take the style's light colours; the drawing keeps
    // the colours of what it draws.
    for (QWidget *part : { static_cast<QWidget *>(FZoomlerX), static_cast<QWidget *>(FZoomlerY),
             static_cast<QWidget *>(FToolBar) })
        AdjustVisualStyle(part);
}

TRealWorld &TFrRealWorld::RealWorld()
{
    if (!FRealWorld) {
        FRealWorld = std::make_unique<TRealWorld>();
        FRealWorld->SetWidthHeight(std::max(1, FPaintBox->width()), std::max(1, FPaintBox->height()));
        FRealWorld->SetOnChanged([this] { RealWorldChanged(); });
    }
    return *FRealWorld;
}

TVektor TFrRealWorld::MouseVektor()
{
    return RealWorld().WindowToReal(FMousePos);
}

void TFrRealWorld::SetZooming(bool Value)
{
    if (Value == FZooming)
        return;
    FZooming = Value;
    FPaintBox->setCursor(Value ? ScreenCursor(crZoom) : QCursor(Qt::ArrowCursor));
    UpdateActions();
}

void TFrRealWorld::Redraw()
{
    FPaintBox->update();
    UpdateActions();
}

void TFrRealWorld::UpdateActions()
{
    FActZooming->setChecked(FZooming);
    FActZoomOut->setEnabled(ZoomOutEnabled());
}

void TFrRealWorld::Paint()
{
    if (FPainting)
        return;
    FPainting = true;
    TRealWorld &w = RealWorld();
    const bool dragging = w.Dragging();
    w.SetDragging(false);
    try {
        {
            TEkPainterCanvas canvas(FPaintBox);
            w.SetCanvas(&canvas);
            DrawContents();
            w.SetCanvas(nullptr);
        }
        if (FSelecting) {
            QPainter p(FPaintBox);
            p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(FMouseMin, FMousePos).normalized());
        }
        AdaptRulers();
    } catch (...) {
        w.SetCanvas(nullptr);
        w.SetDragging(dragging);
        FPainting = false;
        throw;
    }
    w.SetDragging(dragging);
    FPainting = false;
}

void TFrRealWorld::AdaptRulers()
{
    TRealWorld &w = RealWorld();
    FRulers.Adapt(w.FullRange(), w.VisiblePort());
}

void TFrRealWorld::RulerChanged(TEkZoomler *Ruler)
{
    if (!FRealWorld)
        return;
    TRealWorld &w = *FRealWorld;
    // The view hears of the change while the ruler is still being dragged, so that it
    // does not set the ruler back.
    FRulers.Changed(
        Ruler,
        [&w](double A, double B) {
            w.SetVisibleX(A, B);
            w.Changed();
        },
        [&w](double A, double B) {
            w.SetVisibleY(A, B);
            w.Changed();
        });
}

bool TFrRealWorld::Wheel(QWheelEvent *Event)
{
    if (!FPaintBox->rect().contains(Event->position().toPoint()))
        return false;
    int delta = Event->angleDelta().y();
    if (Event->modifiers() & Qt::ControlModifier)
        delta *= 5;
    TRealWorld &w = RealWorld();
    TFRect port = w.VisiblePort();
    ScaleFRect(port, std::pow(Extended(1.1), Extended(delta) / 600));
    w.SetViewPort(port);
    w.Changed();
    return true;
}

void TFrRealWorld::TrackMouse(const QPoint &P)
{
    if (P == FMousePos)
        return;
    FMousePos = P;
    MousePosChanged();
}

bool TFrRealWorld::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != FPaintBox)
        return TEkFrame::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Paint:
        Paint();
        return true;
    case QEvent::Resize:
        RealWorld().SetWidthHeight(std::max(1, FPaintBox->width()), std::max(1, FPaintBox->height()));
        return false;
    case QEvent::Wheel:
        if (Wheel(static_cast<QWheelEvent *>(Event))) {
            Event->accept();
            return true;
        }
        Event->ignore();
        return false;
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(Event);
        FMouseMin = m->position().toPoint();
        TrackMouse(FMouseMin);
        if (FZooming && m->button() == Qt::LeftButton && !FSelecting) {
            FSelecting = true;
            FPaintBox->grabMouse();
            FPaintBox->update();
        }
        return true;
    }
    case QEvent::MouseMove:
        TrackMouse(static_cast<QMouseEvent *>(Event)->position().toPoint());
        if (FSelecting)
            FPaintBox->update();
        return true;
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(Event);
        TrackMouse(m->position().toPoint());
        if (FZooming && FSelecting && m->button() == Qt::LeftButton) {
            FSelecting = false;
            FPaintBox->releaseMouse();
            const QRect r = QRect(FMouseMin, FMousePos).normalized();
            // A box of a few pixels is a slip of the hand, not a view.
            if (std::abs(FMousePos.x() - FMouseMin.x()) > 5 && std::abs(FMousePos.y() - FMouseMin.y()) > 5)
                RealWorld().ZoomInPixels(r.left(), r.top(), r.right(), r.bottom());
            Redraw();
        }
        return true;
    }
    default:
        return TEkFrame::eventFilter(Watched, Event);
    }
}

#include "ZelvDoc/Gui/R3DGraphic.h"

#include "Common/EkColors.h"
#include "Geometry/EkGeometry.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "ZelvDoc/OvZelvDocDrawers.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

namespace
{

INotifierList *Graphic3DNotifier(const std::shared_ptr<ISimpleZelvDoc> &Doc)
{
    return Doc ? dynamic_cast<INotifierList *>(Doc.get()) : nullptr;
}

TColor Graphic3DColor(TGlbCfgItemColors::TItemColor Index)
{
    const TGlbCfgItemColors *colors = GlbCfgItemColors();
    return colors ? colors->Color(Index) : TGlbCfgItemColors::DefaultColor(Index);
}

// Sets a flag for the scope and clears it at the end, also on an exception.
class TGraphic3DFlag
{
public:
    explicit TGraphic3DFlag(bool &Flag)
        : FFlag(Flag)
    {
        FFlag = true;
    }
    ~TGraphic3DFlag() { FFlag = false; }
    TGraphic3DFlag(const TGraphic3DFlag &) = delete;
    TGraphic3DFlag &operator=(const TGraphic3DFlag &) = delete;

private:
    bool &FFlag;
};

// Dynamic display for the time of an animation, switched off also on an exception.
class TGraphic3DDynamic
{
public:
    explicit TGraphic3DDynamic(T3dRealWorld &World)
        : FWorld(World)
    {
        FWorld.SetShowDynamic(true);
    }
    ~TGraphic3DDynamic() { FWorld.SetShowDynamic(false); }
    TGraphic3DDynamic(const TGraphic3DDynamic &) = delete;
    TGraphic3DDynamic &operator=(const TGraphic3DDynamic &) = delete;

private:
    T3dRealWorld &FWorld;
};

TVektor Graphic3DLerp(const TVektor &A, const TVektor &B, Extended T)
{
    return A + (B - A) * T;
}

} // namespace

TFr3DGraphic::TFr3DGraphic(QWidget *parent)
    : TFr3DRealWorld(parent)
    , FZelvDocDrawer(std::make_unique<TZelvDoc3DDrawer>())
{
    setObjectName(QStringLiteral("Fr3DGraphic"));
    FZelvDocDrawer->SetRealWorld(&RealWorld());
    T3dCanvasDrawer &drawer = RealWorld().Drawer();
    drawer.SetSelectedColor(Graphic3DColor(TGlbCfgItemColors::icSelected));
    drawer.SetDisabledColor(Graphic3DColor(TGlbCfgItemColors::icDisabled));
    drawer.SetErrorColor(Graphic3DColor(TGlbCfgItemColors::icErrors));
    QPalette p = PaintBox()->palette();
    p.setColor(QPalette::Window, ColorToQColor(Graphic3DColor(TGlbCfgItemColors::icBackGround)));
    PaintBox()->setPalette(p);
    PaintBox()->setAutoFillBackground(true);

    FActTransparent = new QAction(tr("Transparent"), this);
    FActTransparent->setObjectName(QStringLiteral("ActTransparent"));
    FActTransparent->setToolTip(tr("transparente Werkstückansicht"));
    FActTransparent->setCheckable(true);
    connect(FActTransparent, &QAction::triggered, this, [this] { SetTransparent(!Transparent()); });
    FActAnimated = new QAction(tr("Animiert"), this);
    FActAnimated->setObjectName(QStringLiteral("ActAnimated"));
    FActAnimated->setToolTip(tr("Ansichtänderung animieren"));
    FActAnimated->setCheckable(true);
    connect(FActAnimated, &QAction::triggered, this, [this] { SetAnimated(!FAnimated); });
    FActResetRotation = new QAction(this);
    FActResetRotation->setObjectName(QStringLiteral("ActResetRotation"));
    connect(FActResetRotation, &QAction::triggered, this, [this] { TurnOrigin(); });
    // Each button in a group of its own that allows all buttons up: plain toggles.
    for (QAction *a : { FActTransparent, FActAnimated })
        ToolBar()->addAction(a);

    FPanelZoomEdge = new QToolButton(this);
    FPanelZoomEdge->setObjectName(QStringLiteral("PanelZoomEdge"));
    FPanelZoomEdge->setAutoRaise(true);
    FPanelZoomEdge->setToolTip(tr("Nullpunkt drehen"));
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(FPanelZoomEdge, 1, 1);
    connect(FPanelZoomEdge, &QToolButton::clicked, this, [this] { TurnOrigin(); });
    UpdateToggles();
}

TFr3DGraphic::~TFr3DGraphic()
{
    SetZelvDoc(nullptr);
    FZelvDocDrawer->SetRealWorld(nullptr);
}

void TFr3DGraphic::SetZelvDoc(std::shared_ptr<ISimpleZelvDoc> Value)
{
    if (Value == FZelvDoc)
        return;
    if (INotifierList *n = Graphic3DNotifier(FZelvDoc))
        n->DeregisterNotify(static_cast<INotifyDisplayChanged *>(this));
    FZelvDoc = std::move(Value);
    if (INotifierList *n = Graphic3DNotifier(FZelvDoc))
        n->RegisterNotify(static_cast<INotifyDisplayChanged *>(this));
    FZelvDocDrawer->SetZelvDoc(FZelvDoc);
    FInvalid = true;
    // A new document is fitted into the view once its display lists exist.
    FFitPending = FZelvDoc != nullptr;
    Redraw();
}

void TFr3DGraphic::SetTransparent(bool Value)
{
    FZelvDocDrawer->SetTransparent(Value);
    RealWorld().SetTransparent(Value);
    UpdateToggles();
    Redraw();
}

void TFr3DGraphic::SetAnimated(bool Value)
{
    FAnimated = Value;
    UpdateToggles();
}

void TFr3DGraphic::UpdateToggles()
{
    FActTransparent->setChecked(Transparent());
    FActAnimated->setChecked(FAnimated);
}

void TFr3DGraphic::TurnOrigin()
{
    if (FZelvDoc)
        FZelvDoc->TurnOrigin();
}

void TFr3DGraphic::NotifyDisplayChanged(IInterface *)
{
    if (FSuppressScreenUpdate)
        return;
    FInvalid = true;
    Redraw();
}

void TFr3DGraphic::DrawDocument()
{
    FZelvDocDrawer->Draw();
}

void TFr3DGraphic::DrawContents()
{
    if (FInvalid) {
        {
            const TGraphic3DFlag suppress(FSuppressScreenUpdate);
            DrawDocument();
        }
        FInvalid = false;
        if (FFitPending) {
            FFitPending = false;
            ViewChanging();
            AutoScale();
            ViewChanged();
        }
    }
    TFr3DRealWorld::DrawContents();
}

void TFr3DGraphic::Rescale()
{
    if (FInvalid) {
        FFitPending = true;
        Redraw();
        return;
    }
    TFr3DRealWorld::Rescale();
}

void TFr3DGraphic::ShowAnimationStep()
{
    PaintBox()->repaint();
    QThread::msleep(AnimationStepMs);
}

void TFr3DGraphic::SetViewPlane(int Value)
{
    T3dRealWorld &w = RealWorld();
    if (Value == w.ViewPlane())
        return;
    ViewChanging();
    if (!FAnimated) {
        w.SetViewPlane(Value);
    } else {
        T3dScreenSystem &s = w.Screen();
        const TMatrix4e fromMatrix = w.ViewMatrix();
        const TMatrix4e toMatrix = T3dRealWorldBase::ViewPlaneMatrix(Value);
        const TQuaternion4e q1 = MatrixToQuat(fromMatrix);
        const TQuaternion4e q2 = MatrixToQuat(toMatrix);
        const Extended scale1 = s.Scale();
        const TFRect range1 = s.RealRange();
        // The target's scale and range, learnt by showing it once.
        w.SetViewMatrix(toMatrix);
        w.AutoScale();
        const Extended scale2 = s.Scale();
        const TFRect range2 = s.RealRange();
        {
            const TGraphic3DDynamic dynamic(w);
            for (int i = 1; i <= AnimationSteps; ++i) {
                const Extended t = Extended(i) / AnimationSteps;
                w.SetViewMatrix(QuatToMatrix(QuatSlerp(q1, q2, t)));
                s.SetRealRange({ Graphic3DLerp(range1.P1, range2.P1, t),
                    Graphic3DLerp(range1.P2, range2.P2, t) });
                s.SetScale(scale1 + i * (scale2 - scale1) / AnimationSteps);
                ShowAnimationStep();
            }
        }
        w.SetViewPlane(Value);
    }
    ViewChanged();
    Redraw();
}

#include "ZelvDoc/Gui/RSimpleGraphic.h"

#include "Common/EkColors.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "ZelvDoc/OvZelvDocDrawers.h"

#include <QGridLayout>
#include <QToolButton>

namespace
{

INotifierList *SimpleGraphicNotifier(const std::shared_ptr<ISimpleZelvDoc> &Doc)
{
    return Doc ? dynamic_cast<INotifierList *>(Doc.get()) : nullptr;
}

// Clears a flag when the scope ends, also on an exception.
class TSimpleGraphicFlag
{
public:
    explicit TSimpleGraphicFlag(bool &Flag)
        : FFlag(Flag)
    {
        FFlag = true;
    }
    ~TSimpleGraphicFlag() { FFlag = false; }
    TSimpleGraphicFlag(const TSimpleGraphicFlag &) = delete;
    TSimpleGraphicFlag &operator=(const TSimpleGraphicFlag &) = delete;

private:
    bool &FFlag;
};

} // namespace

TFrSimpleGraphic::TFrSimpleGraphic(QWidget *parent)
    : TFrRealWorld(parent)
    , FZelvDocDrawer(std::make_unique<TZelvDocDrawer>())
{
    setObjectName(QStringLiteral("FrSimpleGraphic"));
    FZelvDocDrawer->SetRealWorld(&RealWorld());
    FPanelZoomEdge = new QToolButton(this);
    FPanelZoomEdge->setObjectName(QStringLiteral("PanelZoomEdge"));
    FPanelZoomEdge->setAutoRaise(true);
    FPanelZoomEdge->setToolTip(tr("Nullpunkt drehen"));
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(FPanelZoomEdge, 1, 1);
    connect(FPanelZoomEdge, &QToolButton::clicked, this, [this] {
        if (FZelvDoc)
            FZelvDoc->TurnOrigin();
    });
    UpdateColors();
}

TFrSimpleGraphic::~TFrSimpleGraphic()
{
    SetZelvDoc(nullptr);
    FZelvDocDrawer->SetRealWorld(nullptr);
}

void TFrSimpleGraphic::SetZelvDoc(std::shared_ptr<ISimpleZelvDoc> Value)
{
    if (Value == FZelvDoc)
        return;
    if (INotifierList *n = SimpleGraphicNotifier(FZelvDoc))
        n->DeregisterNotify(static_cast<INotifyDisplayChanged *>(this));
    FZelvDoc = std::move(Value);
    if (INotifierList *n = SimpleGraphicNotifier(FZelvDoc))
        n->RegisterNotify(static_cast<INotifyDisplayChanged *>(this));
    FZelvDocDrawer->SetZelvDoc(FZelvDoc);
    Redraw();
}

void TFrSimpleGraphic::NotifyDisplayChanged(IInterface *)
{
    PaintBox()->update();
}

void TFrSimpleGraphic::DrawContents()
{
    const TSimpleGraphicFlag suppress(FSuppressScreenUpdate);
    FZelvDocDrawer->Draw();
}

void TFrSimpleGraphic::UpdateColors()
{
    TFrRealWorld::UpdateColors();
    const TGlbCfgItemColors *colors = GlbCfgItemColors();
    QPalette p = PaintBox()->palette();
    p.setColor(QPalette::Window,
        ColorToQColor(colors ? colors->BackGround()
                             : TGlbCfgItemColors::DefaultColor(TGlbCfgItemColors::icBackGround)));
    PaintBox()->setPalette(p);
    PaintBox()->setAutoFillBackground(true);
}

void TFrSimpleGraphic::Rescale()
{
    TFrRealWorld::Rescale();
    FZelvDocDrawer->RecalcScale();
    Redraw();
}

#include "Common/Gui/EkToolButton.h"

#include <QActionEvent>
#include <QPainter>
#include <QStyleOptionToolBar>
#include <QStylePainter>

namespace
{

// The action's picture index; actions without one have none.
int ActionImageIndex(const QAction *Action)
{
    const QVariant value = Action ? Action->property("ImageIndex") : QVariant();
    return value.isValid() ? value.toInt() : -1;
}

} // namespace

TEkToolButtonActionLink::TEkToolButtonActionLink(TEkToolButton &Button)
    : FButton(Button)
    , FOrgImageIndex(Button.ImageIndex())
    , FOrgHotIndex(Button.HotImageIndex())
    , FOrgDisabledIndex(Button.DisabledImageIndex())
    , FOrgDownIndex(Button.DownImageIndex())
{
}

void TEkToolButtonActionLink::SetImageIndex(int Value)
{
    const int shift = Value - FOrgImageIndex;
    FButton.SetImageIndex(Value);
    if (FButton.HotImageIndex() >= 0)
        FButton.SetHotImageIndex(FOrgHotIndex + shift);
    if (FButton.DisabledImageIndex() >= 0)
        FButton.SetDisabledImageIndex(FOrgDisabledIndex + shift);
    if (FButton.DownImageIndex() >= 0)
        FButton.SetDownImageIndex(FOrgDownIndex + shift);
}

TEkToolButton::TEkToolButton(QWidget *parent)
    : QToolButton(parent)
{
    // Borderless unless pressed or hot; the paint option decides the rest.
    setAutoRaise(true);
    connect(this, &QToolButton::toggled, this, [this](bool Checked) {
        if (Checked)
            GroupButtonPressed();
        UpdateIcon();
    });
    connect(this, &QToolButton::pressed, this, &TEkToolButton::UpdateIcon);
    connect(this, &QToolButton::released, this, &TEkToolButton::UpdateIcon);
}

TEkToolButton::~TEkToolButton() = default;

void TEkToolButton::SetShowDownBorder(bool Value)
{
    FShowDownBorder = Value;
    update();
}

void TEkToolButton::SetShowHotBorder(bool Value)
{
    FShowHotBorder = Value;
    update();
}

void TEkToolButton::SetImageIndex(int Value)
{
    FImageIndex = Value;
    UpdateIcon();
}

void TEkToolButton::SetHotImageIndex(int Value)
{
    FHotImageIndex = Value;
    UpdateIcon();
}

void TEkToolButton::SetDisabledImageIndex(int Value)
{
    FDisabledImageIndex = Value;
    UpdateIcon();
}

void TEkToolButton::SetDownImageIndex(int Value)
{
    FDownImageIndex = Value;
    UpdateIcon();
}

void TEkToolButton::SetImages(const QList<QIcon> &Images)
{
    FImages = Images;
    UpdateIcon();
}

int TEkToolButton::CurrentImageIndex() const
{
    if (!isEnabled() && FDisabledImageIndex >= 0)
        return FDisabledImageIndex;
    if ((isDown() || isChecked()) && FDownImageIndex >= 0)
        return FDownImageIndex;
    if (FMouseInControl && FHotImageIndex >= 0)
        return FHotImageIndex;
    return FImageIndex;
}

void TEkToolButton::UpdateIcon()
{
    const int index = CurrentImageIndex();
    setIcon(index >= 0 && index < FImages.size() ? FImages.at(index) : QIcon());
}

void TEkToolButton::GroupButtonPressed()
{
    if (FGroupIndex == 0 || !parentWidget())
        return;
    const auto siblings
        = parentWidget()->findChildren<TEkToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (TEkToolButton *other : siblings) {
        // Buttons of group -1 ignore that another of their group was pressed.
        if (other == this || other->FGroupIndex != FGroupIndex || other->FGroupIndex == -1)
            continue;
        other->setChecked(false);
    }
}

void TEkToolButton::SetAction(QAction *Action)
{
    if (Action == FAction)
        return;
    if (FAction)
        removeAction(FAction);
    FActionLink.reset();
    FAction = Action;
    if (!Action) {
        setDefaultAction(nullptr);
        return;
    }
    FActionLink = std::make_unique<TEkToolButtonActionLink>(*this);
    FActionImageIndex = ActionImageIndex(Action);
    setDefaultAction(Action); // takes the caption and state, and the action's icon
    ActionChange(true);
    UpdateIcon(); // the picture comes from the image list
}

void TEkToolButton::ActionChange(bool CheckDefaults)
{
    const int actionIndex = ActionImageIndex(FAction);
    if (CheckDefaults) {
        // The first take-over fills only what the button left at its default.
        if (FImageIndex == -1)
            SetImageIndex(actionIndex);
        return;
    }
    // A button with a picture and a hot picture of its own keeps its picture.
    if (!(FImageIndex != -1 && FHotImageIndex != -1))
        SetImageIndex(actionIndex);
    UpdateIcon();
}

void TEkToolButton::actionEvent(QActionEvent *event)
{
    QToolButton::actionEvent(event);
    if (event->type() != QEvent::ActionChanged || event->action() != FAction)
        return;
    const int index = ActionImageIndex(FAction);
    if (FActionLink && index != FActionImageIndex) {
        FActionImageIndex = index;
        FActionLink->SetImageIndex(index);
    }
    ActionChange(false);
}

bool TEkToolButton::BorderVisible() const
{
    return (FShowDownBorder && (isDown() || isChecked())) || (FShowHotBorder && FMouseInControl);
}

QStyleOptionToolButton TEkToolButton::PaintOption() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.state.setFlag(QStyle::State_MouseOver, FMouseInControl);
    if (!BorderVisible()) {
        option.state &= ~(QStyle::State_Raised | QStyle::State_Sunken | QStyle::State_On
            | QStyle::State_MouseOver);
    } else if (FMouseInControl) {
        option.state |= QStyle::State_Raised;
    }
    return option;
}

void TEkToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.drawComplexControl(QStyle::CC_ToolButton, PaintOption());
}

void TEkToolButton::enterEvent(QEnterEvent *event)
{
    FMouseInControl = true;
    UpdateIcon();
    QToolButton::enterEvent(event);
}

void TEkToolButton::leaveEvent(QEvent *event)
{
    FMouseInControl = false;
    UpdateIcon();
    QToolButton::leaveEvent(event);
}

void TEkToolButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateIcon();
}

TEkToolBar::TEkToolBar(QWidget *parent)
    : QToolBar(parent)
{
    // An explicit size is one the style and the screen's scale no longer change.
    setIconSize(iconSize());
}

void TEkToolBar::paintEvent(QPaintEvent *event)
{
    const QBrush background = palette().brush(QPalette::Window);
    if (!background.gradient()) {
        QToolBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), background);
    if (isMovable()) {
        QStyleOptionToolBar option;
        initStyleOption(&option);
        option.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
        if (option.rect.isValid())
            style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
    }
}

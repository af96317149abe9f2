#include "Common/Gui/EkPanelScroller.h"

#include <QEvent>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

namespace
{

constexpr int PairWidth = 24;
constexpr int PairHeight = 15;

} // namespace

TPanelScroller::TPanelScroller(QWidget *parent)
    : QWidget(parent)
    , FLeft(new QToolButton(this))
    , FRight(new QToolButton(this))
    , FView(new QWidget(this))
{
    FView->lower();
    for (QToolButton *arrow : { FLeft, FRight }) {
        arrow->setAutoRaise(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
    }
    FLeft->setArrowType(Qt::LeftArrow);
    FRight->setArrowType(Qt::RightArrow);
    connect(FLeft, &QToolButton::clicked, this, [this] { SetPosition(FPosition - FIncrement); });
    connect(FRight, &QToolButton::clicked, this, [this] { SetPosition(FPosition + FIncrement); });
    PlaceArrows();
    UpdateArrows();
}

void TPanelScroller::SetControl(QWidget *Value)
{
    if (Value == FControl)
        return;
    if (FControl) {
        FControl->removeEventFilter(this);
        FControl->setParent(FCtlParent);
    }
    FControl = Value;
    if (FControl) {
        FCtlParent = FControl->parentWidget();
        FControl->setParent(FView);
        FControl->move(-FPosition, 0);
        FControl->show();
        FControl->installEventFilter(this);
    }
    FLeft->raise();
    FRight->raise();
    UpdateRange();
}

bool TPanelScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FControl && event->type() == QEvent::Resize) {
        UpdateRange();
        updateGeometry(); // its height is the control's
    }
    return QWidget::eventFilter(watched, event);
}

QSize TPanelScroller::sizeHint() const
{
    if (!FControl)
        return QWidget::sizeHint();
    return { FControl->width(), FControl->height() };
}

QSize TPanelScroller::minimumSizeHint() const
{
    if (!FControl)
        return QWidget::minimumSizeHint();
    return { 2 * PairWidth, FControl->height() };
}

void TPanelScroller::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceArrows();
    UpdateRange();
    if (event->oldSize().width() != event->size().width())
        Q_EMIT ViewResized();
}

int TPanelScroller::ArrowsWidth()
{
    return PairWidth;
}

int TPanelScroller::ViewWidth() const
{
    // The arrows show when the control is wider than the panel: then it is seen beside
    // them.
    const bool arrows = FControl && FControl->width() > width();
    return std::max(0, width() - (arrows ? PairWidth : 0));
}

void TPanelScroller::UpdateRange()
{
    const int before = FView->width();
    PlaceView();
    if (FControl)
        SetMax(FControl->width() - ViewWidth());
    if (FView->width() != before)
        Q_EMIT ViewResized();
}

void TPanelScroller::PlaceView()
{
    const bool left = FCorner == cnTopLeft || FCorner == cnBottomLeft;
    const int width = ViewWidth();
    FView->setGeometry(left ? this->width() - width : 0, 0, width, height());
}

void TPanelScroller::SetMax(int Value)
{
    Value = qMax(Value, FMin);
    FMax = Value;
    if (FPosition > FMax)
        SetPosition(FMax);
    UpdateArrows();
}

void TPanelScroller::SetMin(int Value)
{
    Value = qMin(Value, FMax);
    FMin = Value;
    if (FPosition < FMin)
        SetPosition(FMin);
    UpdateArrows();
}

void TPanelScroller::SetPosition(int Value)
{
    Value = qBound(FMin, Value, FMax);
    if (Value == FPosition)
        return;
    FPosition = Value;
    if (FControl)
        FControl->move(-FPosition, FControl->y());
}

bool TPanelScroller::ArrowsVisible() const
{
    return FMin < FMax;
}

void TPanelScroller::UpdateArrows()
{
    FLeft->setVisible(ArrowsVisible());
    FRight->setVisible(ArrowsVisible());
}

void TPanelScroller::SetCorner(TCorner Value)
{
    if (Value == FCorner)
        return;
    FCorner = Value;
    PlaceArrows();
    PlaceView();
}

void TPanelScroller::PlaceArrows()
{
    const bool right = FCorner == cnTopRight || FCorner == cnBottomRight;
    const bool bottom = FCorner == cnBottomLeft || FCorner == cnBottomRight;
    const int x = right ? width() - PairWidth : 0;
    const int y = bottom ? height() - PairHeight : 0;
    FLeft->setGeometry(x, y, PairWidth / 2, PairHeight);
    FRight->setGeometry(x + PairWidth / 2, y, PairWidth / 2, PairHeight);
}

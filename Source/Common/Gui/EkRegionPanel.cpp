#include "Common/Gui/EkRegionPanel.h"

#include "Common/EkCommon.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

namespace
{

// A button that also reports a right click released inside it.
class TRegButton : public QToolButton
{
public:
    using QToolButton::QToolButton;
    std::function<void()> OnRightClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton) {
            update();
            if (rect().contains(event->position().toPoint()) && OnRightClick)
                OnRightClick();
            return;
        }
        QToolButton::mouseReleaseEvent(event);
    }
};

} // namespace

QPixmap TCustomRegionPanel::PictureSheet()
{
    // Each 16 x 16 cell shows a square with a dot at the reference point the button at
    // that column and row stands for.
    QPixmap sheet(48, 48);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            const QRect square(16 * c + 2, 16 * r + 2, 11, 11);
            painter.setPen(Qt::darkGray);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(square);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawRect(square.left() + 5 * c - 1, square.top() + 5 * r - 1, 3, 3);
        }
    return sheet;
}

std::vector<QRect> TCustomRegionPanel::LayoutButtons(
    int Columns, int &Width, int &Height, bool Aligned)
{
    const int bw = Columns == 3 ? (Width - 1) / 3 + 1 : Width;
    const int bh = (Height - 1) / 3 + 1;
    if (!Aligned) {
        if (Columns == 3)
            Width = 3 * (bw - 1) + 1;
        Height = 3 * (bh - 1) + 1;
    }
    int e = Columns == 3 ? Width - (3 * (bw - 1) + 1) : 0;
    std::vector<QRect> rects;
    int x = 0;
    for (int c = 0; c < Columns; ++c) {
        const bool wide = e > 0;
        if (wide)
            --e;
        const int w = bw + (wide ? 1 : 0);
        int f = Height - (3 * (bh - 1) + 1);
        int y = 0;
        for (int r = 0; r < 3; ++r) {
            if (f > 0) {
                rects.emplace_back(x, y, w, bh - 1);
                y += bh;
                --f;
            } else {
                rects.emplace_back(x, y, w, bh);
                y += bh - 1;
            }
        }
        x += bw - 1 + (wide ? 1 : 0);
    }
    return rects;
}

TCustomRegionPanel::TCustomRegionPanel(int Columns, QWidget *parent)
    : QWidget(parent)
    , FColumns(Columns)
    , FGroup(new QButtonGroup(this))
{
    FGroup->setExclusive(true);
    FButtons.resize(9, nullptr);
    const int first = Columns == 3 ? 0 : 1;
    const QPixmap sheet = PictureSheet();
    for (int c = first; c < first + Columns; ++c)
        for (int r = 0; r < 3; ++r) {
            auto *button = new TRegButton(this);
            button->setCheckable(true);
            button->setAutoRaise(true);
            button->setIcon(QIcon(sheet.copy(16 * c, 16 * r, 16, 16)));
            button->setIconSize(QSize(16, 16));
            FGroup->addButton(button);
            FButtons[size_t(c * 3 + r)] = button;
            connect(button, &QToolButton::pressed, this, [this, c, r] {
                FFocusedButtonX = c;
                FFocusedButtonY = r;
            });
            connect(button, &QToolButton::clicked, this, [this, c, r] {
                Choose(c, r);
                Q_EMIT RegionClicked(c, r);
            });
            button->OnRightClick = [this, c, r] {
                Choose(c, r);
                Q_EMIT RegionRightClicked(c, r);
            };
        }
}

QToolButton *TCustomRegionPanel::Button(int X, int Y) const
{
    return FButtons[size_t(X * 3 + Y)];
}

void TCustomRegionPanel::Choose(int X, int Y)
{
    FFocusedButtonX = X;
    FFocusedButtonY = Y;
    if (QToolButton *button = Button(X, Y))
        button->setChecked(true);
}

void TCustomRegionPanel::SetHints(const QStringList &Hints)
{
    for (int k = 0; k < qMin(9, int(Hints.size())); ++k) {
        if (Hints[k].isEmpty())
            continue;
        QToolButton *button
            = FColumns == 3 ? Button(k % 3, k / 3) : (k < 3 ? Button(1, k) : nullptr);
        if (button)
            button->setToolTip(Hints[k]);
    }
}

void TCustomRegionPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (FLayingOut)
        return;
    int w = width();
    int h = height();
    const std::vector<QRect> rects = LayoutButtons(FColumns, w, h, FAligned);
    const int first = FColumns == 3 ? 0 : 1;
    for (int c = 0; c < FColumns; ++c)
        for (int r = 0; r < 3; ++r)
            Button(first + c, r)->setGeometry(rects[size_t(c * 3 + r)]);
    if (w != width() || h != height()) {
        FLayingOut = true;
        resize(w, h);
        FLayingOut = false;
    }
}

TRegionPanel::TRegionPanel(QWidget *parent)
    : TCustomRegionPanel(3, parent)
{
    resize(73, 73);
    Choose(0, 0);
}

void TRegionPanel::SetRegionX(int Value)
{
    EK_ASSERT(Value >= 0 && Value <= 2);
    Choose(Value, FFocusedButtonY);
}

void TRegionPanel::SetRegionY(int Value)
{
    EK_ASSERT(Value >= 0 && Value <= 2);
    Choose(FFocusedButtonX, Value);
}

TRefZPanel::TRefZPanel(QWidget *parent)
    : TCustomRegionPanel(1, parent)
{
    resize(24, 73);
    Choose(1, 0);
}

void TRefZPanel::SetRefZ(int Value)
{
    EK_ASSERT(Value >= 0 && Value <= 2);
    Choose(1, Value);
}

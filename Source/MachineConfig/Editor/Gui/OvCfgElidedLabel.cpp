#include "MachineConfig/Editor/Gui/OvCfgElidedLabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

TCfgElidedLabel::TCfgElidedLabel(QWidget *Parent)
    : QLabel(Parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TCfgElidedLabel::SetWholeText(const QString &Text)
{
    setText(Text);
    setToolTip(Text);
}

QSize TCfgElidedLabel::sizeHint() const
{
    const QSize whole = QLabel::sizeHint();
    return { std::max(whole.width(), FPreferredWidth), whole.height() };
}

QSize TCfgElidedLabel::minimumSizeHint() const
{
    // Room for a few letters and the ellipsis: the rest is in the tool tip.
    const QMargins margins = contentsMargins();
    return { fontMetrics().horizontalAdvance(QStringLiteral("Bearb…")) + margins.left() + margins.right(),
             QLabel::minimumSizeHint().height() };
}

void TCfgElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

#include "Editor/OvYieldingPaneItem.h"

#include <QWidget>

TYieldingPaneItem::TYieldingPaneItem(QWidget *Pane)
    : QWidgetItem(Pane)
{
}

QSize TYieldingPaneItem::sizeHint() const
{
    return { minimumSize().width(), QWidgetItem::sizeHint().height() };
}

QSize TYieldingPaneItem::maximumSize() const
{
    // No wider than the pane would like; its own maximum still holds.
    const QSize most = QWidgetItem::maximumSize();
    return { std::max(minimumSize().width(), std::min(QWidgetItem::sizeHint().width(), most.width())),
        most.height() };
}

Qt::Orientations TYieldingPaneItem::expandingDirections() const
{
    return QWidgetItem::expandingDirections() | Qt::Horizontal;
}

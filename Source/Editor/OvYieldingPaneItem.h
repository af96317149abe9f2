#pragma once
// The layout place of a pane that gives way to the drawing beside it: it asks the layout
// only for what it needs to work (its minimum) and takes the room that is left, shared by
// stretch with the drawing, up to the width it would like. A box layout takes missing room
// from its widest item first, which is the drawing; a pane placed this way shrinks first.
// For panes that scroll their content (the palette's pages scroll their buttons sideways).

#include <QWidgetItem>

class TYieldingPaneItem : public QWidgetItem
{
public:
    explicit TYieldingPaneItem(QWidget *Pane);

    QSize sizeHint() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
};

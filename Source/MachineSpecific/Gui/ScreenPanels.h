#pragma once
// The small framed text panels the operator screens are made of.

#include <QColor>
#include <QLabel>

// A sunken panel with centred text; Name becomes its object name.
QLabel *CreateScreenPanel(QWidget *Parent, const char *Name, Qt::Alignment Align = Qt::AlignCenter);
// Sets a panel's background and text colour.
void SetPanelColors(QLabel *Panel, const QColor &Background, const QColor &Text);
// The panel's background and text colours as set (invalid when none are).
QColor PanelBackground(const QLabel *Panel);
QColor PanelTextColor(const QLabel *Panel);

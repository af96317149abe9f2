#pragma once
// The visual-style handler of the standard controls, and the small colour helpers the
// handlers share. A control's look is carried by its palette: Window is the background
// (a gradient brush where the style draws gradients), Button the control colour.

#include "Common/EkVisualStyle.h"

#include <QBrush>
#include <QPalette>

class QWidget;

// Lightness moved by Steps on a scale of Scale steps (240: the platform's luminance
// scale, 255: the 8-bit one); negative steps darken.
QColor ColorAdjustLuma(const QColor &Color, int Steps, int Scale = 240);
// A gradient over the whole control, from Start to Stop (top to bottom, or left to
// right with Qt::Horizontal).
QBrush GradientBrush(
    const QColor &Start, const QColor &Stop, Qt::Orientation Direction = Qt::Vertical);
// Sets one role of the widget's palette in every colour group.
void SetPaletteBrush(QWidget *Widget, QPalette::ColorRole Role, const QBrush &Brush);
// Gives the widget back the palette it inherits (the controls' own look).
void ResetPalette(QWidget *Widget);

// Control bar (a QToolBar the pack's handler leaves alone), tab set (QTabBar), frame
// (TEkFrame) and form (a window).
//   tab set roles: Window background, Button unselected tabs, Light the selected tab.
//   control bar roles: Window the (gradient) drawing, Button the control colour.
class TVisualStyleCommon : public TVisualStyleHandler
{
public:
    void AdjustVisualStyle(QObject *Target, bool Invers, bool &Handled, bool Dark) override;
};

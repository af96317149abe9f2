#include "Common/Gui/OvVisualStyleCommon.h"

#include "Common/Gui/RBaseFrame.h"

#include <QLinearGradient>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

QColor ColorAdjustLuma(const QColor &Color, int Steps, int Scale)
{
    const QColor hsl = Color.toHsl();
    // Qt's lightness runs 0..255; move it by Steps of the given scale.
    const int lightness = std::clamp(hsl.lightness() + Steps * 255 / Scale, 0, 255);
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, hsl.alpha()).toRgb();
}

QBrush GradientBrush(const QColor &Start, const QColor &Stop, Qt::Orientation Direction)
{
    QLinearGradient gradient(
        0, 0, Direction == Qt::Horizontal ? 1 : 0, Direction == Qt::Horizontal ? 0 : 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, Start);
    gradient.setColorAt(1, Stop);
    QBrush brush(gradient);
    // Styles that draw a control in a colour of their own read the brush's colour, which
    // is black for a gradient unless set: the bars of a main window were drawn solid black
    // on a real X server. The colour half way between the stops stands for the gradient.
    brush.setColor(QColor::fromRgbF((Start.redF() + Stop.redF()) / 2,
        (Start.greenF() + Stop.greenF()) / 2, (Start.blueF() + Stop.blueF()) / 2,
        (Start.alphaF() + Stop.alphaF()) / 2));
    return brush;
}

void SetPaletteBrush(QWidget *Widget, QPalette::ColorRole Role, const QBrush &Brush)
{
    QPalette palette = Widget->palette();
    palette.setBrush(Role, Brush);
    Widget->setPalette(palette);
}

void ResetPalette(QWidget *Widget)
{
    Widget->setPalette(QPalette());
}

void TVisualStyleCommon::AdjustVisualStyle(QObject *Target, bool Invers, bool &Handled, bool)
{
    auto *widget = qobject_cast<QWidget *>(Target);
    if (!widget)
        return;
    const TVisualStyleSet &set = VisualStyleSet();
    const TEkVisualStyle style = set.VisualStyle();

    if (auto *bar = qobject_cast<QToolBar *>(widget)) {
        if (style == ekClassic) {
            ResetPalette(bar);
            bar->setAutoFillBackground(false);
        } else if (style == ekGradientCustom) {
            TColor start, stop;
            GetLightGradientColors(Invers, start, stop);
            bar->setAutoFillBackground(true);
            SetPaletteBrush(
                bar, QPalette::Window, GradientBrush(ColorToQColor(start), ColorToQColor(stop)));
            SetPaletteBrush(bar, QPalette::Button, ColorToQColor(set.DarkColorTo()));
        } else {
            QColor start = ColorToQColor(clWindow);
            QColor stop = ColorAdjustLuma(ColorToQColor(clBtnFace), -25);
            if (Invers)
                std::swap(start, stop);
            bar->setAutoFillBackground(true);
            SetPaletteBrush(bar, QPalette::Window, GradientBrush(start, stop));
            SetPaletteBrush(bar, QPalette::Button, ColorToQColor(clWindow));
        }
        Handled = true;
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        if (style == ekClassic) {
            ResetPalette(tabs);
            tabs->setDocumentMode(false);
        } else {
            // The modern pop-out look: flat tabs on a background of their own.
            tabs->setDocumentMode(true);
            const bool custom = style == ekGradientCustom;
            SetPaletteBrush(
                tabs, QPalette::Window, ColorToQColor(custom ? set.LightColor() : clBtnFace));
            SetPaletteBrush(
                tabs, QPalette::Button, ColorToQColor(custom ? set.LightColorTo() : clWindow));
            SetPaletteBrush(
                tabs, QPalette::Light, ColorToQColor(custom ? set.DarkColorTo() : clBtnFace));
        }
        Handled = true;
    } else if (auto *frame = qobject_cast<TEkFrame *>(widget); frame || widget->isWindow()) {
        // Frames and forms take the colour, and the next handler may still style them. A
        // window paints its background anyway; a frame inside one must fill its own.
        if (frame)
            frame->setAutoFillBackground(true);
        SetPaletteBrush(widget, QPalette::Window,
            ColorToQColor(style == ekGradientCustom ? set.LightColorTo() : clBtnFace));
    }
}

/*
 * Gives an object that has both gutter colour properties its two colours for the current style,
 * and returns with Handled unchanged for any other target.
 */
#include "Common/Gui/OvVisualStyleTMS.h"

#include <QMetaObject>

void TVisualStyleTMS::AdjustVisualStyle(QObject *Target, bool Invers, bool &Handled, bool)
{
    if (!Target || Target->metaObject()->indexOfProperty("GutterColor") < 0
        || Target->metaObject()->indexOfProperty("GutterColorTo") < 0)
        return;
    if (VisualStyleSet().VisualStyle() == ekGradientCustom) {
        TColor start, stop;
        GetLightGradientColors(Invers, start, stop);
        // The pair is crossed over: the stop colour goes to GutterColor, the start colour to
        // GutterColorTo.
        Target->setProperty("GutterColor", ColorToQColor(stop));
        Target->setProperty("GutterColorTo", ColorToQColor(start));
    } else {
        Target->setProperty("GutterColor", ColorToQColor(clBtnFace));
        Target->setProperty("GutterColorTo", QColor(Qt::white));
    }
    Handled = true;
}

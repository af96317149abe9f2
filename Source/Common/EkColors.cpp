/*
 * Translates between stored 32-bit colour numbers and QColor; the way back gives a plain RGB
 * number or clNone, not a system colour code.
 */
#include "Common/EkColors.h"

#include <QGuiApplication>
#include <QPalette>

QColor ColorToQColor(TColor Color)
{
    // The top byte of clNone is 0x1F, not 0xFF, so without this test it would reach the RGB split
    // below and come out as white.
    if (Color == clNone)
        return QColor();
    if ((quint32(Color) & 0xFF000000u) == 0xFF000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (Color & 0xFF) {
        case 5:
            return palette.color(QPalette::Base);
        case 13:
            return palette.color(QPalette::Highlight);
        case 15:
            return palette.color(QPalette::Button);
        case 16:
            return palette.color(QPalette::Dark);
        case 20:
        case 22:
            return palette.color(QPalette::Light);
        case 21:
            return palette.color(QPalette::Shadow);
        case 26:
            return palette.color(QPalette::Link);
        default:
            return palette.color(QPalette::Window);
        }
    }
    const auto c = quint32(Color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TColor QColorToColor(const QColor &Color)
{
    if (!Color.isValid())
        return clNone;
    return static_cast<TColor>(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
}

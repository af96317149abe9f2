#include "Common/EkVisualStyle.h"

#include <QGuiApplication>
#include <QPalette>

QColor ColorToQColor(TColor Color)
{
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
        default:
            return palette.color(QPalette::Window);
        }
    }
    const auto c = quint32(Color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void TVisualStyleSet::Set(TColor &Field, TColor Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TVisualStyleSet::SetVisualStyle(TEkVisualStyle Value)
{
    if (FVisualStyle == Value)
        return;
    FVisualStyle = Value;
    Changed();
}

void TVisualStyleSet::GetDarkGradientColors(bool Invers, TColor &Start, TColor &Stop) const
{
    Start = Invers ? FDarkColorTo : FDarkColor;
    Stop = Invers ? FDarkColor : FDarkColorTo;
}

void TVisualStyleSet::GetLightGradientColors(bool Invers, TColor &Start, TColor &Stop) const
{
    Start = Invers ? FLightColorTo : FLightColor;
    Stop = Invers ? FLightColor : FLightColorTo;
}

TVisualStyleSet &VisualStyleSet()
{
    static TVisualStyleSet set;
    return set;
}

namespace
{

INotifierList *&Notifier()
{
    static INotifierList *notifier = nullptr;
    return notifier;
}

} // namespace

INotifierList *VisualStyleNotifier()
{
    return Notifier();
}

void SetVisualStyleNotifier(INotifierList *Value)
{
    Notifier() = Value;
}

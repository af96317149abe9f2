/*
 * Turns the current visual style into palette roles and fill settings for one target at a time.
 * AdjustVisualStyle tests the target against a chain of casts; the matching branch either writes
 * palette roles itself or builds a TPanelLook with PanelLook or SystemGradientLook and hands it to
 * ApplyPanelLook. DrawTab and PaintTabBackground paint directly, and outside the custom gradient
 * style they return with Handled unchanged. Nothing is remembered between calls: style and colours
 * are read from VisualStyleSet() anew, so after a style change each target has to be passed in
 * again.
 */
#include "Common/Gui/OvVisualStyleRaize.h"

#include "Common/Gui/EkGroupController.h"
#include "Common/Gui/EkToolButton.h"
#include "Common/Gui/OvVisualStyleCommon.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QGroupBox>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBox>
#include <QToolButton>

namespace
{

TEkVisualStyle CurrentStyle()
{
    return VisualStyleSet().VisualStyle();
}

// The meta object is compared exactly because many Qt widgets, QLabel among them, derive from
// QFrame. A cast alone would take a label with a line shape for a separator.
bool IsSeparator(const QWidget *Widget)
{
    const auto *frame = qobject_cast<const QFrame *>(Widget);
    return frame && frame->metaObject() == &QFrame::staticMetaObject
        && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

// Again the exact class, so labels, splitters and scroll areas are not panels although they are
// frames. Line shapes are left to the separator branch.
bool IsPanel(const QWidget *Widget)
{
    return Widget->metaObject() == &QFrame::staticMetaObject && !IsSeparator(Widget);
}

// Such widgets are meant to show what lies behind them. ApplyPanelLook switches on the background
// fill and would cover it, so its callers for panels, splitters and tool bars ask here first.
bool Transparent(const QWidget *Widget)
{
    return Widget->testAttribute(Qt::WA_TranslucentBackground);
}

} // namespace

// Fields a case does not set keep their defaults, so two classic looks compare equal whatever
// Invers and Dark were. Dark has an effect in the custom style alone.
TPanelLook PanelLook(TEkVisualStyle Style, bool Invers, bool Dark)
{
    TPanelLook look;
    switch (Style) {
    case ekClassic:
        look.VisualStyle = vsClassic;
        break;
    case ekWinXP:
        look.VisualStyle = vsWinXP;
        break;
    case ekGradientSystem:
        look.VisualStyle = vsGradient;
        look.GradientColorStyle = gcsCustom;
        // Start is the top of the gradient: white running down to button face normally, button
        // face running down to white when inverted.
        look.GradientColorStart = Invers ? clBtnFace : clWhite;
        look.GradientColorStop = Invers ? clWhite : clBtnFace;
        break;
    case ekGradientCustom:
        look.VisualStyle = vsGradient;
        look.GradientColorStyle = gcsCustom;
        if (Dark)
            VisualStyleSet().GetDarkGradientColors(
                Invers, look.GradientColorStart, look.GradientColorStop);
        else
            VisualStyleSet().GetLightGradientColors(
                Invers, look.GradientColorStart, look.GradientColorStop);
        break;
    }
    return look;
}

TPanelLook SystemGradientLook(TEkVisualStyle Style, bool Invers)
{
    // The panel rule with the light pair, except that the system style keeps the
    // system's own gradient colours.
    if (Style != ekGradientSystem)
        return PanelLook(Style, Invers, false);
    TPanelLook look;
    look.VisualStyle = vsGradient;
    // Start and stop stay at their defaults and Invers has no effect here, since ApplyPanelLook
    // takes its own system colours for gcsSystem.
    look.GradientColorStyle = gcsSystem;
    return look;
}

void ApplyPanelLook(QWidget *Widget, const TPanelLook &Look)
{
    // The fill is switched on for every look, classic included, because a child widget does not
    // paint its Window brush without it.
    Widget->setAutoFillBackground(true);
    switch (Look.VisualStyle) {
    case vsClassic:
        // Replaces the whole palette, so roles left by an earlier style, such as Link or
        // Highlight, go as well. The other looks write the Window role and leave the rest of the
        // palette alone.
        ResetPalette(Widget);
        break;
    case vsWinXP:
        SetPaletteBrush(Widget, QPalette::Window, ColorToQColor(clBtnFace));
        break;
    case vsGradient:
        // Any other colour source, gcsMSOffice included, gets the system gradient from window
        // colour to button face.
        if (Look.GradientColorStyle == gcsCustom)
            SetPaletteBrush(Widget, QPalette::Window,
                GradientBrush(
                    ColorToQColor(Look.GradientColorStart), ColorToQColor(Look.GradientColorStop)));
        else
            SetPaletteBrush(Widget, QPalette::Window,
                GradientBrush(ColorToQColor(clWindow), ColorToQColor(clBtnFace)));
        break;
    }
}

void TVisualStyleRaize::Button(QWidget *Button)
{
    const TEkVisualStyle style = CurrentStyle();
    // With this attribute Qt repaints the button when the mouse enters or leaves it, which a
    // hot-tracking colour needs to appear and vanish. Classic has no such colour.
    Button->setAttribute(Qt::WA_Hover, style != ekClassic);
    if (style == ekClassic)
        return;
    const bool custom = style == ekGradientCustom;
    SetPaletteBrush(Button, QPalette::Link,
        ColorToQColor(custom ? VisualStyleSet().HotColor() : RzHotTrackColor));
    SetPaletteBrush(Button, QPalette::Button,
        ColorToQColor(custom ? VisualStyleSet().LightColorTo() : clBtnFace));
}

void TVisualStyleRaize::ToolButton(QWidget *Button, bool Invers)
{
    const TPanelLook look = SystemGradientLook(CurrentStyle(), Invers);
    if (look.VisualStyle == vsClassic) {
        ResetPalette(Button);
        return;
    }
    // The tool button shows its look when selected (down or hot).
    QBrush selection = ColorToQColor(clHighlight);
    // The XP look keeps the flat highlight colour set above; a gradient look replaces it with a
    // brush.
    if (look.VisualStyle == vsGradient)
        selection = look.GradientColorStyle == gcsCustom
            ? GradientBrush(
                ColorToQColor(look.GradientColorStart), ColorToQColor(look.GradientColorStop))
            : GradientBrush(ColorToQColor(clWindow), ColorToQColor(clBtnFace));
    // Highlight alone is written, so a button that is neither down nor hot keeps the background it
    // had.
    SetPaletteBrush(Button, QPalette::Highlight, selection);
}

void TVisualStyleRaize::AdjustVisualStyle(QObject *Target, bool Invers, bool &Handled, bool Dark)
{
    // The group controller is not a widget, so it must be recognised before the widget cast below
    // turns it away as unhandled.
    if (auto *groups = qobject_cast<TEkGroupController *>(Target)) {
        GroupController(groups, Invers);
        Handled = true;
        return;
    }
    auto *widget = qobject_cast<QWidget *>(Target);
    if (!widget) {
        Handled = false;
        return;
    }
    const TVisualStyleSet &set = VisualStyleSet();
    const TEkVisualStyle style = set.VisualStyle();
    const bool custom = style == ekGradientCustom;
    // Set in advance for the whole chain; the last branch takes it back for a widget of no known
    // kind. The order of the tests matters where classes overlap: a tool button is also a
    // QAbstractButton, so it has to be caught first.
    Handled = true;

    if (widget->inherits("TEkZoomler")) {
        // The slider paints from Button (border, gradient start), Light (gradient stop)
        // and Dark (frame).
        if (!custom) {
            SetPaletteBrush(widget, QPalette::Window, ColorToQColor(clBtnFace));
            SetPaletteBrush(widget, QPalette::Button, ColorToQColor(clBtnFace));
            SetPaletteBrush(widget, QPalette::Light, ColorToQColor(clBtnHighlight));
            SetPaletteBrush(widget, QPalette::Dark, ColorToQColor(clBtnShadow));
        } else {
            TColor start, stop;
            // The slider asks for the inverted pair whatever the caller's Invers says.
            set.GetLightGradientColors(true, start, stop);
            const QColor s = ColorToQColor(start);
            // On the 255 scale a step is one unit of lightness: a start colour of lightness 200
            // gives a background of 220 and, below, a frame of 180. Results are clamped to 0..255.
            SetPaletteBrush(widget, QPalette::Window, ColorAdjustLuma(s, 20, 255));
            SetPaletteBrush(widget, QPalette::Button, s);
            SetPaletteBrush(widget, QPalette::Light, ColorToQColor(stop));
            SetPaletteBrush(widget, QPalette::Dark, ColorAdjustLuma(s, -20, 255));
        }
    } else if (auto *box = qobject_cast<QDialogButtonBox *>(widget)) {
        ApplyPanelLook(box, PanelLook(style, Invers, Dark));
        // The bar's own buttons are styled along with it, so a caller need not pass them in one by
        // one.
        for (QAbstractButton *button : box->buttons())
            Button(button);
    } else if (qobject_cast<QToolButton *>(widget)) {
        ToolButton(widget, Invers);
    } else if (qobject_cast<QAbstractButton *>(widget)) {
        Button(widget);
    } else if (qobject_cast<QToolBox *>(widget)) {
        ApplyPanelLook(widget, SystemGradientLook(style, Invers));
    } else if (qobject_cast<QGroupBox *>(widget) || qobject_cast<QStatusBar *>(widget)) {
        ApplyPanelLook(widget, PanelLook(style, Invers, Dark));
    } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        if (!custom) {
            SetPaletteBrush(tabs, QPalette::Window, ColorToQColor(clBtnFace));
            SetPaletteBrush(tabs, QPalette::Button, ColorToQColor(clBtnFace));
            SetPaletteBrush(tabs, QPalette::Dark, ColorToQColor(clBtnShadow));
            SetPaletteBrush(tabs, QPalette::Link, ColorToQColor(RzHotTrackColor));
            SetPaletteBrush(tabs, QPalette::Highlight, ColorToQColor(clHighlight));
            SetPaletteBrush(tabs, QPalette::Midlight, ColorToQColor(clWindow));
            SetPaletteBrush(tabs, QPalette::Shadow, ColorToQColor(clBtnFace));
        } else {
            // Tabs at the bottom or right see their gradient from the other side.
            const bool farSide = tabs->tabPosition() == QTabWidget::South
                || tabs->tabPosition() == QTabWidget::East;
            TColor start, stop;
            // For tabs at the bottom with Invers false this asks for the inverted pair, and with
            // Invers true for the normal one.
            set.GetLightGradientColors(farSide ? !Invers : Invers, start, stop);
            SetPaletteBrush(tabs, QPalette::Window, ColorToQColor(set.LightColorTo()));
            SetPaletteBrush(tabs, QPalette::Button, ColorToQColor(set.LightColorTo()));
            SetPaletteBrush(tabs, QPalette::Dark, ColorToQColor(set.DarkColorTo()));
            SetPaletteBrush(tabs, QPalette::Link, ColorToQColor(set.HotColor()));
            SetPaletteBrush(tabs, QPalette::Highlight, ColorToQColor(set.DarkColorTo()));
            SetPaletteBrush(tabs, QPalette::Midlight, ColorToQColor(start));
            SetPaletteBrush(tabs, QPalette::Shadow, ColorToQColor(stop));
        }
    } else if (IsSeparator(widget)) {
        // IsSeparator has already established that this is a QFrame, so the static cast holds.
        auto *line = static_cast<QFrame *>(widget);
        // The XP look drew its gradient only on Windows XP and Server 2003.
        const bool gradient = style == ekGradientSystem || custom;
        if (!gradient) {
            ResetPalette(line);
        } else {
            QColor color = ColorToQColor(clBtnFace);
            QColor highlight = ColorToQColor(clHighlight);
            if (custom) {
                TColor start, stop;
                set.GetDarkGradientColors(Invers, start, stop);
                color = ColorToQColor(start);
                highlight = ColorToQColor(stop);
            } else if (Invers) {
                // Only the system colours are swapped by hand; the custom pair was already fetched
                // with Invers.
                std::swap(color, highlight);
            }
            // Qt draws a sunken line from the Dark and Light roles set below. A plain one would
            // take the text colour and show neither.
            line->setFrameShadow(QFrame::Sunken);
            SetPaletteBrush(line, QPalette::Dark, color);
            SetPaletteBrush(line, QPalette::Light, highlight);
        }
    } else if (qobject_cast<QSplitter *>(widget) || IsPanel(widget)) {
        if (!Transparent(widget))
            ApplyPanelLook(widget, PanelLook(style, Invers, Dark));
    } else if (qobject_cast<QAbstractSpinBox *>(widget)) {
        if (custom)
            SetPaletteBrush(widget, QPalette::Button, ColorToQColor(set.LightColorTo()));
    } else if (auto *bar = qobject_cast<TEkToolBar *>(widget)) {
        if (!Transparent(bar))
            ApplyPanelLook(bar, PanelLook(style, Invers, Dark));
        // The buttons are styled even when a transparent bar keeps its own background. The search
        // covers direct children, so a tool button nested in another widget on the bar is left
        // out.
        for (QToolButton *button :
            bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
            ToolButton(button, Invers);
    } else {
        Handled = false;
    }
}

void TVisualStyleRaize::GroupController(TEkGroupController *Groups, bool Invers)
{
    const TVisualStyleSet &set = VisualStyleSet();
    TEkGroupController::TColors colors; // the system colours of styles 0 to 2
    if (set.VisualStyle() == ekGradientCustom) {
        TColor start, stop;
        set.GetLightGradientColors(!Invers, start, stop);
        colors.Color = set.LightColorTo();
        colors.CaptionGradientStart = start;
        colors.CaptionGradientStop = stop;
        colors.CaptionHotColor = set.HotColor();
        colors.ItemHotColor = set.HotColor();
        colors.SelectionColor = set.DarkColorTo();
        colors.SelectionFrameColor = set.HotColor();
        colors.SelectionShadowColor = set.LightColorTo();
    }
    // Called in every style: on leaving the custom style the default colours overwrite the custom
    // ones in the controller.
    Groups->SetColors(colors);
}

void TVisualStyleRaize::DrawTab(
    QObject *Sender, QPainter *TabCanvas, const QRect &R, int Index, bool Selected, bool &Handled)
{
    auto *tabs = qobject_cast<QTabBar *>(Sender);
    if (!tabs || !TabCanvas || CurrentStyle() != ekGradientCustom)
        return;
    TColor start, stop;
    VisualStyleSet().GetLightGradientColors(Selected, start, stop);
    // The end points are painter coordinates at the tab's left and right edge, so the gradient
    // spans this one tab and not the whole row.
    QLinearGradient gradient(R.topLeft(), R.topRight());
    gradient.setColorAt(0, ColorToQColor(start));
    gradient.setColorAt(1, ColorToQColor(stop));
    TabCanvas->fillRect(R, gradient);
    // The reversed gradient alone looks like the others' (the same two colours): the
    // current tab also gets a bar in the hot colour along its foot and bold text.
    QFont font = tabs->font();
    if (Selected) {
        // QRect::bottom() is the last row inside the rectangle. For a tab at y 0 with height 24 it
        // is 23, so the bar covers rows 21 to 23.
        TabCanvas->fillRect(QRect(R.left(), R.bottom() - 2, R.width(), 3), ColorToQColor(VisualStyleSet().HotColor()));
        font.setBold(true);
    }
    // The font, brush and pen set here stay on the painter after the call.
    TabCanvas->setFont(font);
    TabCanvas->setBrush(Qt::NoBrush);
    TabCanvas->setPen(tabs->palette().color(QPalette::WindowText));
    TabCanvas->drawText(R, Qt::AlignCenter | Qt::TextSingleLine, tabs->tabText(Index));
    Handled = true;
}

void TVisualStyleRaize::PaintTabBackground(QObject *Sender, QPainter *ACanvas, int ATabIndex,
    const QRect &ARect, bool &Handled, bool Invers)
{
    // Either the tab control or its tab bar may be the sender; both give the index of the current
    // tab.
    int current = -1;
    if (auto *widget = qobject_cast<QTabWidget *>(Sender))
        current = widget->currentIndex();
    else if (auto *bar = qobject_cast<QTabBar *>(Sender))
        current = bar->currentIndex();
    if (!ACanvas || ATabIndex != current || CurrentStyle() != ekGradientCustom)
        return;
    TColor start, stop;
    VisualStyleSet().GetLightGradientColors(Invers, start, stop);
    ACanvas->fillRect(ARect, GradientBrush(ColorToQColor(start), ColorToQColor(stop)));
    Handled = true;
}

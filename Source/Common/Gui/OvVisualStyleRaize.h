#pragma once
// The visual-style handler of the pack's controls and of the zoom slider. The pack knew
// three looks (classic, XP, gradient) and three sources of gradient colours (system,
// office, custom); TPanelLook is that choice for one control, carried onto the widget's
// palette by ApplyPanelLook.
//
// Kinds and their widgets: zoom slider (TEkZoomler), button (QAbstractButton other than
// a tool button), dialog button bar (QDialogButtonBox), group bar (QToolBox), group box
// (QGroupBox), status bar (QStatusBar), page and tab control (QTabWidget), splitter
// (QSplitter), separator (a QFrame drawn as a line), panel (a plain QFrame), spin edit
// (QAbstractSpinBox), tool bar (TEkToolBar), tool button (QToolButton) and the group
// bars' shared colours (TEkGroupController, not a widget).
//
// Palette roles: Window the background (a gradient brush for gradient looks), Button the
// control colour, Link the hot-tracking colour, Highlight the selection or highlight
// bar, Dark the frame or flat colour, Light the second colour, Midlight unselected tabs,
// Shadow the tab shadow.

#include "Common/EkVisualStyle.h"

class QWidget;
class TEkGroupController;

enum TRzVisualStyle { vsClassic = 0, vsWinXP = 1, vsGradient = 2 };
enum TRzGradientColorStyle { gcsSystem = 0, gcsMSOffice = 1, gcsCustom = 2 };

// The orange hot-tracking colour of the pack.
constexpr TColor RzHotTrackColor = 1350640;

struct TPanelLook {
    TRzVisualStyle VisualStyle = vsClassic;
    TRzGradientColorStyle GradientColorStyle = gcsSystem;
    TColor GradientColorStart = clWindow; // with gcsCustom
    TColor GradientColorStop = clBtnFace;

    bool operator==(const TPanelLook &) const = default;
};

// The panel rule: classic, XP, or gradient in white and button face (system style) or
// in the dark or light pair (custom style).
TPanelLook PanelLook(TEkVisualStyle Style, bool Invers, bool Dark);
// The look of grid panels, group bars and tool buttons: gradient in the system colours
// for the system style, the light pair for the custom one.
TPanelLook SystemGradientLook(TEkVisualStyle Style, bool Invers);
void ApplyPanelLook(QWidget *Widget, const TPanelLook &Look);

class TVisualStyleRaize : public TVisualStyleHandler
{
public:
    void AdjustVisualStyle(QObject *Target, bool Invers, bool &Handled, bool Dark) override;
    // A tab set in the custom style: the tab is filled with the light pair (inverted for
    // the selected tab) from left to right and its caption drawn over it.
    void DrawTab(QObject *Sender, QPainter *TabCanvas, const QRect &R, int Index, bool Selected,
        bool &Handled) override;
    // The current tab of a tab control in the custom style: the light-pair gradient.
    void PaintTabBackground(QObject *Sender, QPainter *ACanvas, int ATabIndex, const QRect &ARect,
        bool &Handled, bool Invers) override;

private:
    void Button(QWidget *Button);
    // The group bars' shared colours: system colours, or the light pair in the custom
    // style (Invers reversed).
    void GroupController(TEkGroupController *Groups, bool Invers);
    void ToolButton(QWidget *Button, bool Invers);
};

#pragma once
// Configuration page "Farbeinstellungen": the drawing colours of the document items, the
// program's visual style and the colours of the colour styles. The controls are filled
// only when the page is first shown, so a page never shown changes nothing on OK.

#include "Common/EkVisualStyle.h"
#include "GlobalConfig/Gui/RGlbCfgBase.h"

#include <functional>

class QComboBox;
class QLabel;
class TGlbCfgColorBox;
class TGlbCfgItemColors;
class TGlbCfgVisualStyle;

class TFrGlbCfgItemColors : public TFrGlbCfgBase
{
    Q_OBJECT
public:
    // The item colours on the page, in the order shown.
    enum TPageColor {
        pcPanelFrame,
        pcPanelTop,
        pcPanelSide,
        pcFraesLinie,
        pcStartpunkt,
        pcNuten,
        pcBohrung,
        pcSelected,
        pcPocket,
        pcErrors
    };
    static constexpr int PageColorCount = pcErrors + 1;
    // The colours of a colour style, in the order shown.
    enum TGradientColor { gcDarkColorTo, gcDarkColor, gcLightColorTo, gcLightColor, gcHotColor };
    static constexpr int GradientColorCount = gcHotColor + 1;

    TFrGlbCfgItemColors(
        TGlbCfgItemColors &ItemColors, TGlbCfgVisualStyle &VisualStyle, QWidget *parent = nullptr);

    QString FrameCaption() const override { return tr("Farbeinstellungen"); }
    int FrameGroup() const override { return 0; }
    // Only marks the page for loading when it is shown.
    void LoadData() override;
    void RefreshData() override;
    void SaveData() override;

    // Asks for a colour with the colour dialog (in-out colour, in-out custom colours of
    // the dialog as "ColorA=<hex>" lines); false when cancelled.
    std::function<bool(TColor &, QStringList &)> AskColor;

    bool DelayLoad() const { return FDelayLoad; }
    int LoadedColorStyle() const { return FLoadedColorStyle; }
    TGlbCfgColorBox *ItemColorBox(TPageColor Index) const { return FItemColors[Index]; }
    TGlbCfgColorBox *GradientBox(TGradientColor Index) const { return FGradient[Index]; }
    // "Classic", "Windows XP", "Gradient", "Custom".
    QComboBox *VisualStyleBox() const { return FVisualStyleBox; }
    QComboBox *ColorStyleBox() const { return FColorStyleBox; }
    const QStringList &CustomColors() const { return FCustomColors; }
    // Runs the colour dialog for a drop-down, as its right click does.
    void PickColor(TGlbCfgColorBox *Box);

private:
    void ShowColorStyle(int Index);
    void StoreColorStyle();
    void ColorStyleChosen(int Index);
    void UpdateEnabling();

    TGlbCfgItemColors &FItemColorsPage;
    TGlbCfgVisualStyle &FVisualStyle;
    bool FDelayLoad = false;
    int FLoadedColorStyle = -1;
    QStringList FCustomColors;
    TGlbCfgColorBox *FItemColors[PageColorCount];
    TGlbCfgColorBox *FGradient[GradientColorCount];
    QLabel *FGradientLabel[GradientColorCount];
    QComboBox *FVisualStyleBox;
    QComboBox *FColorStyleBox;
    QLabel *FColorStyleLabel;
};

#include "GlobalConfig/Gui/RGlbCfgItemColors.h"

#include "GlobalConfig/Gui/RGlbCfgColorBox.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgVisualStyle.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace
{

constexpr TGlbCfgItemColors::TItemColor PageColorKey[TFrGlbCfgItemColors::PageColorCount] = {
    TGlbCfgItemColors::icPanelFrame,
    TGlbCfgItemColors::icPanelTop,
    TGlbCfgItemColors::icPanelSide,
    TGlbCfgItemColors::icFraesLinie,
    TGlbCfgItemColors::icStartpunkt,
    TGlbCfgItemColors::icNuten,
    TGlbCfgItemColors::icBohrung,
    TGlbCfgItemColors::icSelected,
    TGlbCfgItemColors::icPocket,
    TGlbCfgItemColors::icErrors,
};

constexpr const char *PageColorCaption[TFrGlbCfgItemColors::PageColorCount] = {
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Rahmen Grundplatte: "),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Oberseite Grundplatte:"),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Nebenseiten Grundplatte:"),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Fräslinie:"),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Startpunkt:"),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Nuten:"),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Bohrung:"),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Selektierte Elemente:"),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Tasche:"),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Fehler:"),
};

constexpr const char *GradientCaption[TFrGlbCfgItemColors::GradientColorCount] = {
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Gradient A Start: "),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Gradient A Ende:"),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Gradient B Start:"),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Gradient B Ende:"),
    QT_TRANSLATE_NOOP("TFrGlbCfgItemColors", "Hervorgehoben:"),
};

constexpr int CustomStyleEntry = 3;
constexpr int DialogCustomColorCount = 16;

// The colour dialog's custom colours travel as lines "ColorA=<hex>" ... "ColorP=<hex>",
// the hexadecimal colour value with red in the lowest byte.
void CustomColorsToDialog(const QStringList &Lines)
{
    for (const QString &line : Lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq != 6 || !line.startsWith(QLatin1String("Color")))
            continue;
        const int index = line.at(5).unicode() - 'A';
        bool ok = false;
        const uint value = line.mid(eq + 1).trimmed().toUInt(&ok, 16);
        if (ok && index >= 0 && index < DialogCustomColorCount && value <= 0xFFFFFFu)
            QColorDialog::setCustomColor(index, ColorBoxQColor(TColor(value)));
    }
}

QStringList CustomColorsFromDialog()
{
    QStringList lines;
    for (int i = 0; i < DialogCustomColorCount; ++i) {
        const TColor value = QColorToColor(QColorDialog::customColor(i));
        lines << QStringLiteral("Color%1=%2")
                     .arg(QChar(u'A' + i),
                         QString::number(uint(value), 16)
                             .toUpper()
                             .rightJustified(6, QLatin1Char('0')));
    }
    return lines;
}

// The colour style at an index, or none.
TColorStyle *StyleAt(const TGlbCfgVisualStyle &Page, int Index)
{
    return Index >= 0 && Index < Page.ColorStyleCount() ? Page.ColorStyle(Index) : nullptr;
}

} // namespace

TFrGlbCfgItemColors::TFrGlbCfgItemColors(
    TGlbCfgItemColors &ItemColors, TGlbCfgVisualStyle &VisualStyle, QWidget *parent)
    : TFrGlbCfgBase(parent)
    , FItemColorsPage(ItemColors)
    , FVisualStyle(VisualStyle)
{
    AskColor = [this](TColor &color, QStringList &custom) {
        CustomColorsToDialog(custom);
        const QColor chosen = QColorDialog::getColor(ColorBoxQColor(color), this);
        if (!chosen.isValid())
            return false;
        color = QColorToColor(chosen);
        custom = CustomColorsFromDialog();
        return true;
    };

    auto *items = new QGroupBox(this);
    auto *itemForm = new QFormLayout(items);
    itemForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (int i = 0; i < PageColorCount; ++i) {
        FItemColors[i] = new TGlbCfgColorBox(items);
        itemForm->addRow(TextLabel(items, [i] { return tr(PageColorCaption[i]); }), FItemColors[i]);
    }

    auto *program = new QGroupBox(this);
    auto *programForm = new QFormLayout(program);
    programForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    FVisualStyleBox = new QComboBox(program);
    FVisualStyleBox->addItems({ QStringLiteral("Classic"), QStringLiteral("Windows XP"),
        QStringLiteral("Gradient"), QStringLiteral("Custom") });
    programForm->addRow(
        TextLabel(program, [] { return tr("Visuelles Design: "); }), FVisualStyleBox);
    FColorStyleBox = new QComboBox(program);
    FColorStyleLabel = TextLabel(program, [] { return tr("Farbpalette:"); });
    programForm->addRow(FColorStyleLabel, FColorStyleBox);
    for (int i = 0; i < GradientColorCount; ++i) {
        FGradient[i] = new TGlbCfgColorBox(program);
        FGradientLabel[i] = TextLabel(program, [i] { return tr(GradientCaption[i]); });
        programForm->addRow(FGradientLabel[i], FGradient[i]);
    }

    Texts().Add([items, program] {
        items->setTitle(tr("Elementfarben"));
        program->setTitle(tr("Programmfarben"));
    });

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(items, 1);
    layout->addWidget(program, 0);

    for (TGlbCfgColorBox *box : FItemColors)
        connect(box, &TGlbCfgColorBox::ColorDialogRequested, this, [this, box] { PickColor(box); });
    for (TGlbCfgColorBox *box : FGradient)
        connect(box, &TGlbCfgColorBox::ColorDialogRequested, this, [this, box] { PickColor(box); });
    connect(FVisualStyleBox, &QComboBox::activated, this, [this] { UpdateEnabling(); });
    connect(FColorStyleBox, &QComboBox::activated, this, &TFrGlbCfgItemColors::ColorStyleChosen);
}

void TFrGlbCfgItemColors::PickColor(TGlbCfgColorBox *Box)
{
    if (!Box->isEnabled())
        return;
    TColor color = Box->Color();
    if (AskColor(color, FCustomColors))
        Box->SelectCustomColor(color);
}

void TFrGlbCfgItemColors::LoadData()
{
    FDelayLoad = true;
}

void TFrGlbCfgItemColors::RefreshData()
{
    if (!FDelayLoad)
        return;
    FDelayLoad = false;
    FCustomColors = FItemColorsPage.CustomColors();
    FVisualStyleBox->setCurrentIndex(int(FVisualStyle.VisualStyle()));
    for (int i = 0; i < PageColorCount; ++i)
        FItemColors[i]->SetColor(FItemColorsPage.Color(PageColorKey[i]));
    // The model keeps its selection valid (an index read from a file is checked there).
    ShowColorStyle(FVisualStyle.SelectedColorStyle());
    FColorStyleBox->clear();
    FColorStyleBox->addItems(FVisualStyle.GetColorSetNames());
    FColorStyleBox->setCurrentIndex(FLoadedColorStyle);
    UpdateEnabling();
}

void TFrGlbCfgItemColors::ShowColorStyle(int Index)
{
    const TColorStyle *style = StyleAt(FVisualStyle, Index);
    FLoadedColorStyle = style ? Index : -1;
    if (!style)
        return;
    FGradient[gcDarkColorTo]->SetColor(style->DarkColorTo());
    FGradient[gcDarkColor]->SetColor(style->DarkColor());
    FGradient[gcLightColorTo]->SetColor(style->LightColorTo());
    FGradient[gcLightColor]->SetColor(style->LightColor());
    FGradient[gcHotColor]->SetColor(style->HotColor());
}

void TFrGlbCfgItemColors::StoreColorStyle()
{
    TColorStyle *style = StyleAt(FVisualStyle, FLoadedColorStyle);
    if (!style)
        return;
    style->BeginUpdate();
    style->SetDarkColorTo(FGradient[gcDarkColorTo]->Color());
    style->SetDarkColor(FGradient[gcDarkColor]->Color());
    style->SetLightColorTo(FGradient[gcLightColorTo]->Color());
    style->SetLightColor(FGradient[gcLightColor]->Color());
    style->SetHotColor(FGradient[gcHotColor]->Color());
    style->EndUpdate();
}

void TFrGlbCfgItemColors::ColorStyleChosen(int Index)
{
    StoreColorStyle();
    ShowColorStyle(Index);
    UpdateEnabling();
}

void TFrGlbCfgItemColors::UpdateEnabling()
{
    const bool list = FVisualStyleBox->currentIndex() == CustomStyleEntry;
    FColorStyleBox->setEnabled(list);
    FColorStyleLabel->setEnabled(list);
    const TColorStyle *style = StyleAt(FVisualStyle, FLoadedColorStyle);
    const bool colors = list && style && !style->Locked();
    for (int i = 0; i < GradientColorCount; ++i) {
        FGradient[i]->setEnabled(colors);
        FGradientLabel[i]->setEnabled(colors);
    }
}

void TFrGlbCfgItemColors::SaveData()
{
    if (FDelayLoad)
        return;
    InUpdate(FItemColorsPage, [&] {
        FItemColorsPage.SetCustomColors(&FCustomColors);
        for (int i = 0; i < PageColorCount; ++i)
            FItemColorsPage.SetColor(PageColorKey[i], FItemColors[i]->Color());
    });

    InUpdate(FVisualStyle, [&] {
        if (FVisualStyleBox->currentIndex() >= 0)
            FVisualStyle.SetVisualStyle(TEkVisualStyle(FVisualStyleBox->currentIndex()));
        StoreColorStyle();
        if (StyleAt(FVisualStyle, FColorStyleBox->currentIndex()))
            FVisualStyle.SetSelectedColorStyle(FColorStyleBox->currentIndex());
    });
}

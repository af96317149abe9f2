#include "GlobalConfig/Gui/RGlbCfgPanel.h"

#include "GlobalConfig/OvGlbCfgPanel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace
{

QDoubleSpinBox *MakeField(QWidget *parent, double max)
{
    auto *field = new QDoubleSpinBox(parent);
    field->setDecimals(3);
    field->setRange(0, max);
    field->setSuffix(QStringLiteral(" mm"));
    return field;
}

QHBoxLayout *Row(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : widgets)
        row->addWidget(w);
    return row;
}

} // namespace

TFrGlbCfgPanel::TFrGlbCfgPanel(TGlbCfgPanel &Panel, QWidget *parent)
    : TFrGlbCfgBase(parent)
    , FPanel(Panel)
{
    auto *size = new QGroupBox(this);
    auto *sizeForm = new QFormLayout(size);
    for (int i = 0; i < 3; ++i) {
        FDimension[i] = MakeField(size, 10000);
        FOffset[i] = MakeField(size, 10000);
    }
    sizeForm->addRow(TextLabel(size, [] { return tr("Größe:"); }),
        Row({ FDimension[0], FDimension[1], FDimension[2] }));
    sizeForm->addRow(
        TextLabel(size, [] { return tr("Offset:"); }), Row({ FOffset[0], FOffset[1], FOffset[2] }));
    FUseStdZ = new QCheckBox(size);
    FStdZ = MakeField(size, 10000);
    sizeForm->addRow(FUseStdZ, FStdZ);

    auto *safety = new QGroupBox(this);
    auto *safetyForm = new QFormLayout(safety);
    static const char *const captions[5] = { QT_TR_NOOP("oben:"), QT_TR_NOOP("links:"),
        QT_TR_NOOP("vorn:"), QT_TR_NOOP("rechts:"), QT_TR_NOOP("hinten:") };
    for (int i = 0; i < 5; ++i) {
        FSafety[i] = MakeField(safety, 1000);
        safetyForm->addRow(TextLabel(safety, [i] { return tr(captions[i]); }), FSafety[i]);
    }
    Texts().Add([this, size, safety] {
        size->setTitle(tr("Maße"));
        FUseStdZ->setText(tr("Standard Z Offset:"));
        safety->setTitle(tr("Überfahrhöhe"));
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(size);
    layout->addWidget(safety);
    layout->addStretch(1);
}

void TFrGlbCfgPanel::LoadData()
{
    const Extended dims[3] = { FPanel.DimensionX(), FPanel.DimensionY(), FPanel.DimensionZ() };
    const Extended offs[3] = { FPanel.OffsetX(), FPanel.OffsetY(), FPanel.OffsetZ() };
    for (int i = 0; i < 3; ++i) {
        FDimension[i]->setValue(double(dims[i]));
        FOffset[i]->setValue(double(offs[i]));
    }
    FUseStdZ->setChecked(FPanel.UseStdZOffset());
    FStdZ->setValue(double(FPanel.StdZOffset()));
    for (int i = 0; i < 5; ++i)
        FSafety[i]->setValue(double(FPanel.GetSafetyDist(i)));
}

void TFrGlbCfgPanel::SaveData()
{
    for (int i = 0; i < 3; ++i) {
        FPanel.SetDimension(i, FDimension[i]->value());
        FPanel.SetOffset(i, FOffset[i]->value());
    }
    FPanel.SetUseStdZOffset(FUseStdZ->isChecked());
    FPanel.SetStdZOffset(FStdZ->value());
    for (int i = 0; i < 5; ++i)
        FPanel.SetSafetyDist(i, FSafety[i]->value());
}

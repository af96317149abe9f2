#include "GlobalConfig/Gui/RGlbCfgPanel.h"

#include "GlobalConfig/Gui/RGlbCfgFloatEdit.h"
#include "GlobalConfig/OvGlbCfgPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace
{

TGlbCfgFloatEdit *MakeField(QWidget *parent, double max)
{
    auto *field = new TGlbCfgFloatEdit(parent, 3, 3);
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
        // A new workpiece's panel of size 0 is one its own fields refuse.
        FDimension[i]->setMinimum(0.001);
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
        FDimension[i]->SetStoredValue(double(dims[i]));
        FOffset[i]->SetStoredValue(double(offs[i]));
    }
    FUseStdZ->setChecked(FPanel.UseStdZOffset());
    FStdZ->SetStoredValue(double(FPanel.StdZOffset()));
    for (int i = 0; i < 5; ++i)
        FSafety[i]->SetStoredValue(double(FPanel.GetSafetyDist(i)));
}

void TFrGlbCfgPanel::SaveData()
{
    // Only the fields the user changed: the others keep the stored values exactly.
    for (int i = 0; i < 3; ++i) {
        if (FDimension[i]->IsChanged())
            FPanel.SetDimension(i, FDimension[i]->value());
        if (FOffset[i]->IsChanged())
            FPanel.SetOffset(i, FOffset[i]->value());
    }
    FPanel.SetUseStdZOffset(FUseStdZ->isChecked());
    if (FStdZ->IsChanged())
        FPanel.SetStdZOffset(FStdZ->value());
    for (int i = 0; i < 5; ++i)
        if (FSafety[i]->IsChanged())
            FPanel.SetSafetyDist(i, FSafety[i]->value());
}

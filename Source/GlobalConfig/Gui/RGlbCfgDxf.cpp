#include "GlobalConfig/Gui/RGlbCfgDxf.h"
#include "GlobalConfig/Gui/OvBoundedSpinBox.h"

#include "GlobalConfig/Gui/RGlbCfgFloatEdit.h"
#include "GlobalConfig/OvGlbCfgDxf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TFrGlbCfgDxf::TFrGlbCfgDxf(TGlbCfgDxf &Dxf, QWidget *parent)
    : TFrGlbCfgBase(parent)
    , FDxf(Dxf)
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    FImporter = new QComboBox(this);
    form->addRow(TextLabel(this, [] { return tr("Dxf-Importer"); }), FImporter);
    // The stored values keep every decimal they have: a factor of 0.001 or 0.0254 is
    // neither shown nor written back rounded.
    FFactor = new TGlbCfgFloatEdit(this, 2);
    // Lengths of a drawing are multiplied by it: 0 would make every panel 0 mm, a
    // negative factor mirror it. The settings reader takes the same range.
    FFactor->setRange(cMinDxfUnitFactor, cMaxDxfUnitFactor);
    form->addRow(TextLabel(this, [] { return tr("Faktor"); }), FFactor);
    FMinHeight = new TGlbCfgFloatEdit(this, 1);
    FMinHeight->setRange(-1e6, 1e6);
    form->addRow(TextLabel(this, [] { return tr("min. Plattenstärke"); }), FMinHeight);
    FUseBlocks = new QCheckBox(this);
    form->addRow(FUseBlocks);
    FSwitchCorrection = new QCheckBox(this);
    form->addRow(FSwitchCorrection);
    layout->addLayout(form);

    static const char *const rows[ColorRowCount] = { QT_TR_NOOP("Grundplatte"),
        QT_TR_NOOP("vert. Bohrungen"), QT_TR_NOOP("horiz. Bohrungen"), QT_TR_NOOP("Nuten"),
        QT_TR_NOOP("Taschen"), QT_TR_NOOP("Fräslinien/Bögen"), QT_TR_NOOP("Startpunkt") };
    auto *box = new QGroupBox(this);
    Texts().Add([this, box] {
        FUseBlocks->setText(tr("Blöcke erzeugen"));
        FSwitchCorrection->setText(tr("Korrektur umkehren"));
        box->setTitle(tr("Farbinterpretation"));
    });
    auto *grid = new QGridLayout(box);
    for (int r = 0; r < ColorRowCount; ++r) {
        grid->addWidget(TextLabel(box, [r] { return tr(rows[r]); }), r, 0);
        FColorList[r] = new QComboBox(box);
        Texts().Add([list = FColorList[r]] {
            const QStringList entries = tr("<andere>, Rot, Gelb, Grün, Cyan, Blau, Magenta, Weiß")
                                            .split(QLatin1Char(','));
            // Retranslated in place: the selection stays.
            for (int e = 0; e < entries.size(); ++e)
                if (e < list->count())
                    list->setItemText(e, entries[e].trimmed());
                else
                    list->addItem(entries[e].trimmed());
        });
        grid->addWidget(FColorList[r], r, 1);
        FColorNumber[r] = new TBoundedSpinBox(box);
        // 0 is kept as loaded so that OK does not change a stored 0 unasked.
        FColorNumber[r]->setRange(0, 255);
        grid->addWidget(FColorNumber[r], r, 2);
        connect(FColorList[r], &QComboBox::activated, this,
            [this, r](int entry) { ColorChosen(r, entry); });
    }
    layout->addWidget(box);
    layout->addStretch(1);
}

void TFrGlbCfgDxf::ShowColor(int Row, int Number)
{
    FColorNumber[Row]->setValue(Number);
    const bool named = Number < 8;
    FColorList[Row]->setCurrentIndex(named ? qMax(Number, 0) : 0);
    FColorNumber[Row]->setEnabled(!named);
}

void TFrGlbCfgDxf::ColorChosen(int Row, int Entry)
{
    if (Entry > 0)
        FColorNumber[Row]->setValue(Entry);
    FColorNumber[Row]->setEnabled(Entry <= 0);
}

void TFrGlbCfgDxf::LoadData()
{
    FImporter->clear();
    for (int i = 0; i < FDxf.DxfTypeCount(); ++i)
        FImporter->addItem(FDxf.DxfTypeDescription(i));
    FImporter->setCurrentIndex(FDxf.DxfType());
    FFactor->SetStoredValue(double(FDxf.UnitFactor()));
    FMinHeight->SetStoredValue(double(FDxf.MinHeight()));
    FUseBlocks->setChecked(FDxf.UseBlocks());
    FSwitchCorrection->setChecked(FDxf.SwitchCorrection());
    ShowColor(crPanel, FDxf.ColorPanel());
    ShowColor(crVertical, FDxf.ColorVertical());
    ShowColor(crHorizontal, FDxf.ColorHorizontal());
    ShowColor(crGroove, FDxf.ColorGroove());
    ShowColor(crPocket, FDxf.ColorPocket());
    ShowColor(crMilling, FDxf.ColorMilling());
    ShowColor(crStart, FDxf.ColorStart());
}

void TFrGlbCfgDxf::SaveData()
{
    // Without importer entries the list shows none; the stored dialect then stays.
    if (FImporter->currentIndex() >= 0)
        FDxf.SetDxfType(FImporter->currentIndex());
    // Only what the user changed: the fields hold the stored values as doubles, the
    // settings as 80-bit values.
    if (FFactor->IsChanged())
        FDxf.SetUnitFactor(FFactor->value());
    if (FMinHeight->IsChanged())
        FDxf.SetMinHeight(FMinHeight->value());
    FDxf.SetUseBlocks(FUseBlocks->isChecked());
    FDxf.SetSwitchCorrection(FSwitchCorrection->isChecked());
    FDxf.SetColorPanel(FColorNumber[crPanel]->value());
    FDxf.SetColorVertical(FColorNumber[crVertical]->value());
    FDxf.SetColorHorizontal(FColorNumber[crHorizontal]->value());
    FDxf.SetColorGroove(FColorNumber[crGroove]->value());
    FDxf.SetColorPocket(FColorNumber[crPocket]->value());
    FDxf.SetColorMilling(FColorNumber[crMilling]->value());
    FDxf.SetColorStart(FColorNumber[crStart]->value());
}

void RegisterDxfGlbCfgFrame()
{
    RegisterGlbCfgFrameClass(
        { foDxf, QStringLiteral("TFrGlbCfgDxf"), [] { return GlbCfgDxf() != nullptr; },
            [](QWidget *parent) { return new TFrGlbCfgDxf(*GlbCfgDxf(), parent); } });
}

#include "GlobalConfig/Gui/RGlbCfgPrinting.h"
#include "GlobalConfig/Gui/OvBoundedSpinBox.h"

#include "GlobalConfig/OvGlbCfgPrinting.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TFrGlbCfgPrinting::TFrGlbCfgPrinting(TGlbCfgPrinting &Printing, QWidget *parent)
    : TFrGlbCfgBase(parent)
    , FPrinting(Printing)
{
    static const char *const blocks[2]
        = { QT_TR_NOOP("Druckränder: Programm"), QT_TR_NOOP("Druckränder: Bestückungsliste") };
    static const char *const sides[4]
        = { QT_TR_NOOP("Links"), QT_TR_NOOP("Rechts"), QT_TR_NOOP("Oben"), QT_TR_NOOP("Unten") };
    auto *layout = new QVBoxLayout(this);
    for (int b = 0; b < 2; ++b) {
        auto *box = new QGroupBox(this);
        Texts().Add([box, b] { box->setTitle(tr(blocks[b])); });
        auto *form = new QFormLayout(box);
        for (int s = 0; s < 4; ++s) {
            FMargins[b][s] = new TBoundedSpinBox(box);
            FMargins[b][s]->setRange(0, 1000);
            FMargins[b][s]->setSuffix(QStringLiteral(" cm"));
            form->addRow(TextLabel(box, [s] { return tr(sides[s]); }), FMargins[b][s]);
        }
        layout->addWidget(box);
    }
    layout->addStretch(1);
}

void TFrGlbCfgPrinting::LoadData()
{
    const int values[2][4] = {
        { FPrinting.M1Links(), FPrinting.M1Rechts(), FPrinting.M1Oben(), FPrinting.M1Unten() },
        { FPrinting.M2Links(), FPrinting.M2Rechts(), FPrinting.M2Oben(), FPrinting.M2Unten() },
    };
    for (int b = 0; b < 2; ++b)
        for (int s = 0; s < 4; ++s)
            FMargins[b][s]->setValue(values[b][s]);
}

void TFrGlbCfgPrinting::SaveData()
{
    FPrinting.SetM1Links(FMargins[0][0]->value());
    FPrinting.SetM1Rechts(FMargins[0][1]->value());
    FPrinting.SetM1Oben(FMargins[0][2]->value());
    FPrinting.SetM1Unten(FMargins[0][3]->value());
    FPrinting.SetM2Links(FMargins[1][0]->value());
    FPrinting.SetM2Rechts(FMargins[1][1]->value());
    FPrinting.SetM2Oben(FMargins[1][2]->value());
    FPrinting.SetM2Unten(FMargins[1][3]->value());
}

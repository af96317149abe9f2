#pragma once
// Configuration page "Druckereinstellungen": the print margins of the program print
// and of the fitting list.

#include "GlobalConfig/Gui/RGlbCfgBase.h"

class QSpinBox;
class TGlbCfgPrinting;

class TFrGlbCfgPrinting : public TFrGlbCfgBase
{
    Q_OBJECT
public:
    explicit TFrGlbCfgPrinting(TGlbCfgPrinting &Printing, QWidget *parent = nullptr);

    QString FrameCaption() const override { return tr("Druckereinstellungen"); }
    int FrameGroup() const override { return 0; }
    void LoadData() override;
    void SaveData() override;

    // Block 0 "Programm", 1 "Bestückungsliste"; sides left, right, top, bottom.
    QSpinBox *Margin(int Block, int Side) const { return FMargins[Block][Side]; }

private:
    TGlbCfgPrinting &FPrinting;
    QSpinBox *FMargins[2][4];
};

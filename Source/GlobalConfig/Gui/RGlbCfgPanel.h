#pragma once
// Configuration page "Grundplatte": the default raw panel and the safety distances.

#include "GlobalConfig/Gui/RGlbCfgBase.h"

class QCheckBox;
class QDoubleSpinBox;
class TGlbCfgPanel;

class TFrGlbCfgPanel : public TFrGlbCfgBase
{
    Q_OBJECT
public:
    explicit TFrGlbCfgPanel(TGlbCfgPanel &Panel, QWidget *parent = nullptr);

    QString FrameCaption() const override { return tr("Grundplatte"); }
    int FrameGroup() const override { return 0; }
    void LoadData() override;
    void SaveData() override;

    QDoubleSpinBox *Dimension(int Axis) const { return FDimension[Axis]; }
    QDoubleSpinBox *SafetyDist(int Index) const { return FSafety[Index]; }

private:
    TGlbCfgPanel &FPanel;
    QDoubleSpinBox *FDimension[3];
    QDoubleSpinBox *FOffset[3];
    QCheckBox *FUseStdZ;
    QDoubleSpinBox *FStdZ;
    QDoubleSpinBox *FSafety[5];
};

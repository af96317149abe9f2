#pragma once
// Configuration page "Grundplatte": the default raw panel and the safety distances.

#include "GlobalConfig/Gui/RGlbCfgBase.h"
#include "GlobalConfig/Gui/RGlbCfgFloatEdit.h"

class QCheckBox;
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

    TGlbCfgFloatEdit *Dimension(int Axis) const { return FDimension[Axis]; }
    TGlbCfgFloatEdit *SafetyDist(int Index) const { return FSafety[Index]; }

private:
    TGlbCfgPanel &FPanel;
    TGlbCfgFloatEdit *FDimension[3];
    TGlbCfgFloatEdit *FOffset[3];
    QCheckBox *FUseStdZ;
    TGlbCfgFloatEdit *FStdZ;
    TGlbCfgFloatEdit *FSafety[5];
};

#pragma once
// Configuration page "Dxf-Import / Export": the import dialect, unit factor, minimum
// panel thickness, block export, reversed correction and the DXF colour numbers that
// mean panel, drillings, grooves, pockets, milling lines and start points.

#include "GlobalConfig/Gui/RGlbCfgBase.h"
#include "GlobalConfig/Gui/RGlbCfgFloatEdit.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class TGlbCfgDxf;

class TFrGlbCfgDxf : public TFrGlbCfgBase
{
    Q_OBJECT
public:
    // The colour rows, in the order shown.
    enum TDxfColorRow { crPanel, crVertical, crHorizontal, crGroove, crPocket, crMilling, crStart };
    static constexpr int ColorRowCount = crStart + 1;

    explicit TFrGlbCfgDxf(TGlbCfgDxf &Dxf, QWidget *parent = nullptr);

    QString FrameCaption() const override { return tr("Dxf-Import / Export"); }
    int FrameGroup() const override { return 2; }
    void LoadData() override;
    void SaveData() override;

    QComboBox *Importer() const { return FImporter; }
    TGlbCfgFloatEdit *Factor() const { return FFactor; }
    TGlbCfgFloatEdit *MinHeight() const { return FMinHeight; }
    QCheckBox *UseBlocks() const { return FUseBlocks; }
    QCheckBox *SwitchCorrection() const { return FSwitchCorrection; }
    // Entry 0 "<andere>", entries 1 to 7 the DXF colours 1 to 7.
    QComboBox *ColorList(TDxfColorRow Row) const { return FColorList[Row]; }
    QSpinBox *ColorNumber(TDxfColorRow Row) const { return FColorNumber[Row]; }

private:
    void ShowColor(int Row, int Number);
    void ColorChosen(int Row, int Entry);

    TGlbCfgDxf &FDxf;
    QComboBox *FImporter;
    TGlbCfgFloatEdit *FFactor;
    TGlbCfgFloatEdit *FMinHeight;
    QCheckBox *FUseBlocks;
    QCheckBox *FSwitchCorrection;
    QComboBox *FColorList[ColorRowCount];
    QSpinBox *FColorNumber[ColorRowCount];
};

// Registers the page in its place of the configuration dialog; it edits GlbCfgDxf and
// is shown only when that page exists.
void RegisterDxfGlbCfgFrame();

#pragma once
// The page "Visualisierung" of a unit: its base picture, its rotation picture (shown
// only when the unit has one), the rotation track bar (only for a rotated unit) and the
// drawing of the unit.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

class QLabel;
class TFrCfgDrawing;
class TFrCfgFacet;
class TFrCfgRotImageData;

class TFrCfgVisualization : public TFrEditMultiFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgVisualization(QWidget *AOwner = nullptr);

    // The rotation picture is bound to the unit's rotation picture, not to the unit.
    void AddSubFrame(TFrEditBaseFrame *Frame) override;
    void DataChanged() override;
    void UpdateControls() override;
    void ClearData() override;
    void LoadData() override;
    void SaveData() override;

    TFrCfgFacet *BaseImage() const { return FBaseImage; }
    TFrCfgFacet *RotImage() const { return FRotImage; }
    TFrCfgRotImageData *Rotation() const { return FRotation; }
    TFrCfgDrawing *Drawing() const { return FDrawing; }

private:
    TFrCfgFacet *FBaseImage = nullptr;
    TFrCfgFacet *FRotImage = nullptr;
    QLabel *FBaseCaption = nullptr;
    QLabel *FRotCaption = nullptr;
    TFrCfgRotImageData *FRotation = nullptr;
    TFrCfgDrawing *FDrawing = nullptr;
};

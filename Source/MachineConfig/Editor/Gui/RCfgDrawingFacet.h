#pragma once
// The drawing of the bound object as a part of an edit frame (a carrier's drawing).

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

class TFrCfgDrawing;

class TFrCfgDrawingFacet : public TFrEditBaseFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgDrawingFacet(QWidget *AOwner = nullptr);
    ~TFrCfgDrawingFacet() override;

    void DataChanged() override;
    TFrCfgDrawing *Drawing() const { return FDrawing; }

private:
    TFrCfgDrawing *FDrawing = nullptr;
};

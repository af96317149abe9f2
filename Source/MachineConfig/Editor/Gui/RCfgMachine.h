#pragma once
// The machine's general data: its caption, the background picture (DXF file relative to
// the configuration DXF folder, offset and rotation) and the picture's drawing. Every
// field writes its value when it is left.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

class IImageData;
class QLineEdit;
class TFrCfgDrawing;

class TFrCfgMachine : public TFrEditBaseFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgMachine(QWidget *AOwner = nullptr);

    void DataChanged() override;
    void UpdateControls() override;
    void ClearData() override;
    void LoadData() override;
    void SaveData() override;

    QLineEdit *CaptionEdit() const { return FEdtCaption; }
    // The picture's file, offset X, offset Y and rotation.
    QLineEdit *ImageEdit(int Index) const { return FEdtImage[Index]; }
    TFrCfgDrawing *Drawing() const { return FDrawing; }

private:
    void WriteCaption();
    void WriteImage(int Index);

    IImageData *FImageData = nullptr;
    QLineEdit *FEdtCaption = nullptr;
    QLineEdit *FEdtImage[4] = {};
    TFrCfgDrawing *FDrawing = nullptr;
};

#pragma once
// The places of an aggregate or the spindles of a drilling unit as a tree beside the
// edit frame of the chosen one. The tree is in set-up mode, without dragging, dropping
// or renaming in place; changing the chosen object saves the frame first.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

#include <functional>

class TFrCfgBaseTree;

class TFrCfgAggTreeEdit : public TFrEditMultiFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgAggTreeEdit(QWidget *AOwner = nullptr);
    ~TFrCfgAggTreeEdit() override;

    void InitFrame() override;
    void DataChanged() override;
    void ClearData() override;
    void LoadData() override;
    void SaveData() override;

    TFrCfgBaseTree *Tree() const { return FTree; }
    TFrEditBaseFrame *EditFrame() const { return FEditFrame; }

    // Edits the tool of a place on a double click; by default the edit dialog.
    std::function<bool(IInterface *Tool)> EditTool;

private:
    void FocusChanged(IInterface *Obj);
    void FreeEditFrame();

    TFrCfgBaseTree *FTree = nullptr;
    QWidget *FPnlEditFrame = nullptr;
    TFrEditBaseFrame *FEditFrame = nullptr;
};

#pragma once
// The magazines a changer spindle takes its tools from: one entry a registered magazine
// (listed once, when the frame is made). Saving stores the ticked ones in register
// order. The frame shows only for a changer spindle.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

#include <vector>

class IChgSpindle;
class IMagazine;
class QListWidget;

class TFrCfgMagazineList : public TFrEditBaseFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgMagazineList(QWidget *AOwner = nullptr);

    void InitFrame() override;
    void DataChanged() override;
    void UpdateControls() override;
    void ClearData() override;
    void LoadData() override;
    void SaveData() override;

    QListWidget *ListBox() const { return FList; }

private:
    // The entry's magazine while it is still registered; null otherwise.
    IMagazine *EntryMagazine(int Index) const;

    IChgSpindle *FChgSpindle = nullptr;
    QListWidget *FList = nullptr;
    std::vector<IMagazine *> FEntries;
};

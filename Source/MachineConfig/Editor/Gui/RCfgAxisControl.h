#pragma once
// Which axes move a unit: one tick a axis category ("1. X-Achse" .. "4. Magazin").
// Nothing is written before SaveData.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

class IAxisControl;
class QLabel;
class QListWidget;

class TFrCfgAxisControl : public TFrEditBaseFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgAxisControl(QWidget *AOwner = nullptr);

    void DataChanged() override;
    void UpdateControls() override;
    void ClearData() override;
    void LoadData() override;
    void SaveData() override;

    QListWidget *AxisList() const { return FList; }

protected:
    // The categories are named anew in the language switched to.
    void changeEvent(QEvent *Event) override;

private:
    void ShowCategoryNames();

    IAxisControl *FAxisControl = nullptr;
    QLabel *FCaption = nullptr;
    QListWidget *FList = nullptr;
};

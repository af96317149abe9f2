#pragma once
// The edit frame of a cutting tool, on pages: "Allgemein" (description and tool
// identifier), "Schnittdaten" (speeds and feeds) and "Zusatzdaten" (the operating
// values, when a frame is registered for them). The "Zusatzdaten" tab starts disabled
// and is enabled when the tool reports a new, non-blank tool identifier; a kind of
// tool without operating values keeps it disabled as a whole.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

class QLineEdit;
class QTabWidget;
class TFrCfgToolSpeed;

class TFrCfgEditCustomTool : public TFrEditMultiFrame, public virtual INotifyToolIdChange
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgEditCustomTool(QWidget *AOwner = nullptr);

    void InitFrame() override;
    void DataChanged() override;
    void UpdateControls() override;
    void ClearData() override;
    void LoadData() override;
    void SaveData() override;
    void ToolIdChanged(IInterface *Sender) override;

    QTabWidget *PageControl() const { return FPages; }
    int UserDataPageIndex() const { return FUserDataPage; }
    bool UserDataPageLocked() const { return FUserDataLocked; }

protected:
    // For a kind of tool whose operating values are not edited: the page stays disabled.
    void LockUserDataPage() { FUserDataLocked = true; }

public:
    QLineEdit *DescriptionEdit() const { return FEdtDescription; }
    QLineEdit *ToolIdEdit() const { return FEdtToolId; }
    TFrCfgToolSpeed *SpeedFrame() const { return FSpeed; }

private:
    ICustomTool *FTool = nullptr;
    QTabWidget *FPages = nullptr;
    QLineEdit *FEdtDescription = nullptr;
    QLineEdit *FEdtToolId = nullptr;
    TFrCfgToolSpeed *FSpeed = nullptr;
    int FUserDataPage = -1;
    bool FUserDataLocked = false;
};

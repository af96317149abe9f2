#pragma once
// The modal dialog that edits one configuration object in the frame registered for it.
// It takes a snapshot of the object when it is shown, so that leaving it any other way
// than by OK brings back the object and the tools in its places exactly. Only users
// whose access level allows editing get an OK button.

#include "MachineConfig/Editor/OvCfgEditSnapshot.h"
#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

#include <QDialog>
#include <functional>
#include <memory>

class QDialogButtonBox;
class QPushButton;
class QScrollArea;
class QWidget;

class TFormCfgCustomEdit : public QDialog, public virtual IConfigModeManager
{
    Q_OBJECT

public:
    explicit TFormCfgCustomEdit(QWidget *AOwner = nullptr);
    ~TFormCfgCustomEdit() override;

    IInterface *Data() const { return FData; }
    TFrEditBaseFrame *EditFrame() const { return FEditFrame; }
    QPushButton *OkButton() const;
    QPushButton *CancelButton() const;

    // False for null, else ExecuteEdit.
    bool EditData(IInterface *DataIntf);
    virtual bool ExecuteEdit(IInterface *DataIntf);

    void RequestConfigModeChange(bool NewMode) override;
    void ChangeConfigMode(bool NewMode) override;

    // Binding, the snapshot and both ways out, for callers that show the dialog
    // themselves.
    void SetData(IInterface *Value);
    void LoadAndSnapshot();
    void ConfirmChanges();
    void RevertChanges();

    // Tells why OK cannot take a typed value; replaceable for tests.
    std::function<void(const QString &Text)> ShowInputRefusal;

public Q_SLOTS:
    // Keeps the dialog open while a typed value cannot be taken, and says so.
    void accept() override;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void GetToolEditFrame();
    void FrameAdjust(TFrEditBaseFrame *Sender, int NewWidth, int NewHeight);

    IInterface *FData = nullptr;
    TFrEditBaseFrame *FEditFrame = nullptr;
    std::unique_ptr<TConfigEditSnapshot> FSnapshot;
    std::unique_ptr<TConfigModeManager> FConfigModeManager;
    bool FDataLoaded = false;
    QWidget *FPnlMain = nullptr;
    QWidget *FPnlContainer = nullptr;
    QScrollArea *FScroll = nullptr;
    QDialogButtonBox *FDialogButtons = nullptr;
    QPushButton *FBtnEnterKey = nullptr;
};

// Edits Data in the dialog; true when the user confirmed with OK.
bool EditConfigData(IInterface *Data);
// True when a frame is registered for the object's edit class name.
bool HasEditFrame(IInterface *Data);

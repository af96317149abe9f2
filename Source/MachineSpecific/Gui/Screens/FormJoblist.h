#pragma once
// The main form of the program at the machine, "Jobliste": the job list in a drawing
// and a grid, the file selection, and around them the machine's state (alarm line, tool
// bar, status line, axes, feed and speed, tool, program, operating mode). Its menus hold
// the other modules' commands. Operators (access level above 2) cannot close it and are
// told why; the end of the desktop session always can. A changed job list is offered for
// saving first. On the small operator panel the form is fitted to
// the panel (borderless at 0,0, the panel's size).

#include "Common/EkLanguageManager.h"
#include "Common/EkVisualStyle.h"
#include "MachineSpecific/Gui/OperatorPanelFit.h"
#include "Platform/Mmc/OvMmcTools.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class QMessageBox;
class QSplitter;
class TAlarmListForm;
class TPLCStateForm;
class TBarcodeHandler;
class TdmAxisData;
class TdmGlobalStore;
class TdmJoblistModule;
class TJoblist;
class TJoblistController;
class TJoblistDrawer;
class TdmSinumerik;
class TdmTableControlModule;
class TFrActOptions;
class TFrActProgram;
class TFrActTool;
class TFrAxPosition;
class TFrFeedSpeed;
class TFrFileSelect;
class TFrJobListGraphic;
class TFrJobListGrid;
class TFrMessage;
class TFrStatus;
class TFrToolBar;
class TLaserControl;
class TScreenDataSets;
class QWidget;

// What the form shows and whose commands its menus hold; every part may be missing (its
// frames stay empty, its menu items are left out).
struct TJoblistFormSources {
    TdmGlobalStore *GlobalStore = nullptr;
    // The job-list module's commands; its job list, controller and drawer unless given
    // apart.
    TdmJoblistModule *Joblist = nullptr;
    TJoblist *JoblistData = nullptr;
    TJoblistController *Controller = nullptr;
    TJoblistDrawer *Drawer = nullptr;
    TdmTableControlModule *TableControl = nullptr;
    TdmSinumerik *MachineState = nullptr;
    TdmAxisData *AxisData = nullptr;
    TLaserControl *LaserControl = nullptr;
    TBarcodeHandler *Barcode = nullptr;
    QAction *ActLaserMode = nullptr;
    QAction *ActLaserModeNoCaption = nullptr;
    QAction *ActBarcode = nullptr;
    QAction *ActEnterBarcode = nullptr;
    QAction *ActAccessLevel = nullptr;
    TMmcFolders Panel;
    QString DocumentsFolder;
    QString JoblistFileMask;
    QString BitmapFolder;
    // The user's access level; the program's access level when empty.
    std::function<int()> AccessLevel;
    // Asked before the program ends by the user: the documents changed in other windows
    // (the CAD editor) are offered for saving; false keeps the program running.
    std::function<bool()> MayEndEditing;
    // Called when the desktop session (or the program's own system shutdown) ends the
    // program without asking: changed work is kept as files.
    std::function<void()> KeepChangedWork;
};

class TFormJoblistBase : public QMainWindow,
                         public virtual INotifyVisualStyle,
                         public virtual INotifyLanguageChanged
{
    Q_OBJECT
public:
    explicit TFormJoblistBase(const TJoblistFormSources &Sources, QWidget *Parent = nullptr);
    ~TFormJoblistBase() override;

    const TJoblistFormSources &Sources() const { return FSources; }
    QMenu *Menu(const QString &Title) const;
    // The program's main form: once it closes the program ends, even with other windows
    // (alarm list, editor) still open.
    bool EndsProgram = false;
    // Set when the desktop session asks to end: the form may then always close.
    bool SessionEnding() const { return FSessionEnding; }
    void SetSessionEnding(bool Value) { FSessionEnding = Value; }
    // Connects every connectable frame of the form (done at creation) or disconnects them.
    void SetFramesConnected(bool Value);
    // The key handling of the form: the global store's key handlers and shortcuts first,
    // then the form's own (soft keys); true when the key was used.
    bool HandleFormKey(const QKeyEvent &Event);
    // Told by the language manager and the visual-style page while the form exists;
    // nothing to do in the base.
    // Texts made from parts (the exit command's "… verlassen") are made anew.
    void LanguageChanged() override;
    void VisualStyleChanged() override { }

protected:
    // After the frames are built: connects them and registers the form.
    void FinishCreation();
    virtual bool FormKeyDown(const QKeyEvent &Event);
    // The global action update: the soft-key bars follow their actions.
    virtual void UpdateGlobal() { }
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    QMenu *FViewMenu = nullptr;

private:
    void BuildMenus();
    // Tells the operator why the program stays (the note the closing rule shows).
    void ShowCloseRefused(int Level);
    TJoblistFormSources FSources;
    QPointer<QMessageBox> FCloseRefused;
    QAction *FActExit;
    bool FSessionEnding = false;
    QTimer FGlobalUpdate;
};

class TFormJoblistCommon : public TFormJoblistBase
{
    Q_OBJECT
public:
    explicit TFormJoblistCommon(const TJoblistFormSources &Sources, QWidget *Parent = nullptr);
    ~TFormJoblistCommon() override;

    TScreenDataSets *DataSets() const { return FDataSets.get(); }
    TFrMessage *FrMessage() const { return FMessage; }
    TFrToolBar *FrToolBar() const { return FToolBar; }
    TFrStatus *FrStatus() const { return FStatus; }
    TFrAxPosition *FrAxPosition() const { return FAxPosition; }
    TFrFeedSpeed *FrFeedSpeed() const { return FFeedSpeed; }
    TFrActTool *FrActTool() const { return FActTool; }
    TFrActProgram *FrActProgram() const { return FActProgram; }
    TFrActOptions *FrActOptions() const { return FActOptions; }
    TFrFileSelect *FrFileSelect() const { return FFileSelect; }
    TFrJobListGraphic *FrJobListGraphic() const { return FGraphic; }
    TFrJobListGrid *FrJobListGrid() const { return FGrid; }
    QAction *ActShowAlarmList() const { return FActShowAlarmList; }
    QAction *ActShowAlarmProtocol() const { return FActShowAlarmProtocol; }
    QAction *ActShowPLCState() const { return FActShowPLCState; }

protected:
    // Soft-key bars of the concrete forms: along the bottom, and a column on the right.
    void AddBottomBar(QWidget *Bar);
    void AddRightBar(QWidget *Bar);
    void showEvent(QShowEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void UpdateGlobal() override;

public:
    // The colour style on the form's panels "PnlTop", "PnlData", "PnlCenter", "PnlMain".
    void VisualStyleChanged() override;

private:
    std::shared_ptr<TScreenDataSets> FDataSets;
    QWidget *FClient = nullptr;
    QWidget *FUpper = nullptr;
    QWidget *FMiddle = nullptr;
    TFrMessage *FMessage;
    TFrToolBar *FToolBar;
    TFrStatus *FStatus;
    TFrAxPosition *FAxPosition;
    TFrFeedSpeed *FFeedSpeed;
    TFrActTool *FActTool;
    TFrActProgram *FActProgram;
    TFrActOptions *FActOptions;
    TFrFileSelect *FFileSelect;
    TFrJobListGraphic *FGraphic;
    TFrJobListGrid *FGrid;
    QAction *FActShowAlarmList, *FActShowAlarmProtocol, *FActShowPLCState;
    std::unique_ptr<TAlarmListForm> FAlarmList;
    std::unique_ptr<QWidget> FAlarmProtocol;
    std::unique_ptr<TPLCStateForm> FPlcState;
};

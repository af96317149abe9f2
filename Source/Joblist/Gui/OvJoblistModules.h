#pragma once
// The job list and table control in the running program: the table-control module holds
// the one table control, the run-time clocks and the actions that switch tables 1 to 4
// active; the job-list module holds the job list, its controller and drawer and the
// production objects around them, follows the document module's edge factory and the
// current machine, and carries the job-list actions.

#include "Common/EkBaseTypes.h"
#include "Common/OvAccess.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "Joblist/OvJoblistOwner.h"
#include "Joblist/OvLaserControl.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "Platform/OvSystemShutdown.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;

class TJoblist;
class TJoblistController;
class TJoblistDrawer;
class TJoblistOwner;
class TRunData;
class TTableControl;
class ITransferHandler;

class TdmTableControlModule : public QObject
{
    Q_OBJECT
public:
    explicit TdmTableControlModule(QObject *Parent = nullptr);
    ~TdmTableControlModule() override;

    TTableControl &TableControl() { return *FTableControl; }
    TRunData &RunData() { return *FRunData; }
    // "Aktiv" of table 1..4: checked when active, disabled beyond the count; an inactive
    // table can be switched on only while table control is not suspended and the main
    // form allows it (ActiveEnabled).
    QAction *ActActive(int Table) const;
    void UpdateActions();
    bool ActiveEnabled = true;

private:
    std::unique_ptr<TTableControl> FTableControl;
    std::unique_ptr<TRunData> FRunData;
    std::vector<QAction *> FActActive;
};

class TdmJoblistModule : public QObject,
                         public TEkNamedPersistent,
                         public virtual IEdgeFactoryListener,
                         public virtual INotifyMachineChanged,
                         public virtual ILaserHandlerListClient,
                         public virtual IAllowConfigEdit,
                         public virtual INotifyAccessLevel
{
    Q_OBJECT
public:
    explicit TdmJoblistModule(TTableControl &TableControl, QObject *Parent = nullptr);
    // Sends the tables' programs through Transfer (not owned; outlives the module)
    // instead of keeping them in the local NC folder.
    TdmJoblistModule(TTableControl &TableControl, ITransferHandler *Transfer, QObject *Parent = nullptr);
    ~TdmJoblistModule() override;

    TJoblist &Joblist() { return *FJoblist; }
    TJoblistController &Controller() { return *FController; }
    TJoblistDrawer &Drawer() { return *FDrawer; }
    TJoblistOwner &Owner() { return *FOwner; }

    QAction *ActFileNew;
    QAction *ActFileOpen;
    QAction *ActFileSave;
    QAction *ActFileSaveAs;
    QAction *ActOptimizationLevel;
    QAction *ActShowGrid;
    QAction *ActShowSaugerPos;
    QAction *ActShowSaugerPosNoCaption;
    QAction *ActShowToolHead;
    // Hidden; toggles the controller's AutoGenerate.
    QAction *ActAutoGenerate;
    // "System Shutdown" for operators (access level above 2): asks the session manager to
    // power the machine off, then closes the main window; "<title> verlassen" for the
    // others, who only close it.
    QAction *ActExit;
    // "Laseranwahl": the laser choices are the items of the laser menu.
    QAction *ActSelectLaser;

    // The laser control whose handlers the laser menu lists (null: none); its NC-code
    // mode reaches job control.
    void SetLaserControl(TLaserControl *Value);
    TLaserControl *LaserControl() const { return FLaserControl; }
    // The main form's menu under which the laser choices are listed (null: none). It is
    // visible only while it has items.
    void SetLaserMenu(QMenu *Menu);
    QMenu *LaserMenu() const { return FLaserMenu; }
    void RebuildLaserMenu();
    // Captions, checks and enabled states that follow the state of the system.
    void UpdateActions();

    // While generating, or while the control link reports itself down, the laser control
    // and table control are suspended (without a link nothing reports: connected).
    bool Generating() const { return FGenerating; }
    void SetGenerating(bool Value);
    bool Connected() const { return FConnected; }
    void SetConnected(bool Value);
    bool AnyTableActive() const;
    bool AnyTableRunning() const;
    // The machine configuration may be edited: nothing generating, no table active,
    // running or halted.
    bool AllowConfigEdit() override;

    // How the exit action reaches the session manager and the main window (tests put
    // their own here).
    TDBusCall ShutdownCall;
    std::function<QWidget *()> MainForm;

    void EdgeFactoryChanged(IEdgeFactory *AFactory) override;
    void MachineChanged(IMachine *Machine) override;
    void LaserListChanged(ILaserHandler *Handler) override;
    // The exit action's caption follows the access level.
    void AccessLevelChanged(IInterface *, int) override { UpdateActions(); }

Q_SIGNALS:
    void ViewChanged();
    void Message(const QString &Text);
    void ConnectedChanged(bool Connected);

private:
    void SaveAs(const QString &Initial);
    void Exit();
    void UpdateSuspended();

    TTableControl &FTableControl;
    TLaserControl *FLaserControl = nullptr;
    QPointer<QMenu> FLaserMenu;
    bool FGenerating = false;
    bool FConnected = true;
    std::unique_ptr<ITransferHandler> FTransfer;
    std::unique_ptr<TJoblist> FJoblist;
    std::unique_ptr<TJoblistController> FController;
    std::unique_ptr<TJoblistDrawer> FDrawer;
    TJoblistOwnerPtr FOwner;
};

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
#include "Joblist/OvTableControlImpl.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "Platform/OvSystemShutdown.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;

class QFileSystemWatcher;
class QTimer;
class TJoblist;
class TJoblistController;
class TJoblistDocumentFollower;
class TJoblistDrawer;
class TJoblistOwner;
class TRunData;
class TTableControl;
class ITransferHandler;

class TdmTableControlModule : public QObject,
                              public TEkNamedPersistent,
                              public virtual ITableActiveClient,
                              public virtual ITableCountClient,
                              public virtual ITableRunClient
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

    // A table switched on or off by anyone (job control after the last run, a change of
    // the machine's data, a switching on the machine did not take), and a new table
    // count, show on the keys at once; so do the global commands that wait for idle
    // tables (the settings, the machine configuration), also when a run ends.
    void ActiveChanged(ITableControl *, int) override { TablesChanged(); }
    void TableCountChanged(ITableControl *) override { TablesChanged(); }
    void RunningModeChanged(ITableControl *, int) override { TablesChanged(); }

private:
    void TablesChanged();

    std::unique_ptr<TTableControl> FTableControl;
    std::unique_ptr<TRunData> FRunData;
    std::vector<QAction *> FActActive;
};

class TdmJoblistModule : public QObject,
                         public TEkNamedPersistent,
                         public virtual IEdgeFactoryListener,
                         public virtual INotifyMachineChanged,
                         public virtual INotifyMachine,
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
    // Keeps the placed documents equal to their files.
    TJoblistDocumentFollower &Follower() { return *FFollower; }
    // The editor wrote FileName: its placed copies follow (or wait for their table).
    void DocumentFileSaved(const QString &FileName);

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
    // others, who only close it, and for everyone while no control answers (a log-in
    // needs the control).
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
    // The program may be left by the operator: at access levels 0 to 2, and at any level
    // while the control link is down (nobody could log in to a higher level, and nothing
    // acts on the machine).
    bool LeaveAllowed() const;
    bool AnyTableActive() const;
    bool AnyTableRunning() const;
    // The machine configuration may be edited: nothing generating, no table active,
    // running or halted.
    bool AllowConfigEdit() override;

    // How the exit action reaches the session manager and the main window (tests put
    // their own here).
    TDBusCall ShutdownCall;
    std::function<QWidget *()> MainForm;

    // Before the program ends: a changed job list is offered for saving. "Ja" saves it as
    // "Speichern..." does (a failed or cancelled save keeps the program running), "Nein"
    // drops the changes, "Abbrechen" keeps the program running. True when it may end.
    // Within one attempt to end (from the exit command to the main window's closing) it
    // is asked once; EndCloseQuery ends the attempt.
    bool QueryClose();
    void EndCloseQuery() { FCloseAnswered = false; }
    // Before another job list replaces this one ("Neu", "Öffnen..."): a changed one is
    // offered for saving as before the program ends. True when it may be replaced.
    bool MayReplace();
    // When the program must end without asking (a termination signal): a changed job
    // list is written as a new file "Jobliste-<date>-<time>.ovj" in Folder, where the
    // operator finds it, and its name answered; empty when there was nothing to keep.
    // Raises when it cannot be written.
    QString KeepModified(const QString &Folder);
    // At the next start: the job list kept by KeepModified in Folder is opened and the
    // operator told (once; a list kept earlier and already opened is not opened again).
    // A list that had its own file is saved there again: the message names it, and the
    // kept copy is removed once the list is saved there. Answers the kept file's name,
    // empty when there was none.
    QString ReopenKept(const QString &Folder);
    // The note in the folder that names the kept job list.
    static QString KeptJoblistNote();
    // When the program must end without asking: a table that runs (or stands halted in
    // its run) now loses that run, whose end never reaches the count. Noted in Folder
    // with the parts on the table; nothing when no table runs. Raises when the note
    // cannot be written.
    void NoteCutRuns(const QString &Folder);
    // At the next start: the operator is told which runs the last end cut short and that
    // they were not counted (once: the note goes).
    void TellCutRuns(const QString &Folder);
    static QString CutRunsNote();
    // The question and the save dialog (tests answer them): the answer Yes, No or
    // Cancel; the chosen file name, empty when cancelled.
    std::function<QMessageBox::StandardButton(const QString &Text)> AskSave;
    std::function<QString(const QString &Initial)> AskFileName;
    // The job-list file to open, empty when cancelled.
    std::function<QString(const QString &Start)> AskOpenFileName;

    void EdgeFactoryChanged(IEdgeFactory *AFactory) override;
    void MachineChanged(IMachine *Machine) override;
    // The machine's data changed: programs made for the old data must not run, so every
    // table goes inactive and all tables are generated anew.
    void MachineDataChanged(IInterface *Sender) override;
    void LaserListChanged(ILaserHandler *Handler) override;
    // The exit action's caption follows the access level.
    void AccessLevelChanged(IInterface *, int) override { UpdateActions(); }

Q_SIGNALS:
    void ViewChanged();
    void Message(const QString &Text);
    void ConnectedChanged(bool Connected);

private:
    // True when the job list was written.
    bool Save();
    bool SaveAs(const QString &Initial);
    bool WriteTo(const QString &FileName);
    void Exit();
    void UpdateSuspended();

    TTableControl &FTableControl;
    IMachine *FMachine = nullptr;
    TLaserControl *FLaserControl = nullptr;
    QPointer<QMenu> FLaserMenu;
    bool FGenerating = false;
    bool FConnected = true;
    bool FCloseAnswered = false;
    // The copy ReopenKept opened, removed once the list is saved under another name.
    QString FKeptCopy;
    QStringList FOffTables; // the zero points and parts last told off their tables
    std::unique_ptr<ITransferHandler> FTransfer;
    std::unique_ptr<TJoblist> FJoblist;
    std::unique_ptr<TJoblistController> FController;
    std::unique_ptr<TJoblistDrawer> FDrawer;
    TJoblistOwnerPtr FOwner;
    // The placed documents' files and folders are watched: a change on disk is followed
    // once the writing has settled.
    std::unique_ptr<TJoblistDocumentFollower> FFollower;
    QFileSystemWatcher *FWatcher = nullptr;
    QTimer *FCheckFiles = nullptr;
    void WatchPlacedFiles();
};

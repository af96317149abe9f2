#pragma once
// The job list and table control in the running program: the table-control module holds
// the one table control, the run-time clocks and the actions that switch tables 1 to 4
// active; the job-list module holds the job list, its controller and drawer and the
// production objects around them, follows the document module's edge factory and the
// current machine, and carries the job-list actions.

#include "Common/EkBaseTypes.h"
#include "Joblist/OvJoblistOwner.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QAction>
#include <QObject>
#include <memory>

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
    // "Aktiv" of table 1..4: checked when active, disabled beyond the count.
    QAction *ActActive(int Table) const;
    void UpdateActions();
    // Tables may be switched active (the control link is ready); the actions follow,
    // and an active table can still be switched off.
    bool ActiveEnabled() const { return FActiveEnabled; }
    void SetActiveEnabled(bool Value);

private:
    std::unique_ptr<TTableControl> FTableControl;
    std::unique_ptr<TRunData> FRunData;
    std::vector<QAction *> FActActive;
    bool FActiveEnabled = true;
};

class TdmJoblistModule : public QObject,
                         public TEkNamedPersistent,
                         public virtual IEdgeFactoryListener,
                         public virtual INotifyMachineChanged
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

    void EdgeFactoryChanged(IEdgeFactory *AFactory) override;
    void MachineChanged(IMachine *Machine) override;

    // Whether the control link holds the control's objects (told by the link).
    bool Connected() const { return FConnected; }
    void SetConnected(bool Value);

Q_SIGNALS:
    void ViewChanged();
    void Message(const QString &Text);
    void ConnectedChanged(bool Connected);

private:
    void SaveAs(const QString &Initial);

    std::unique_ptr<ITransferHandler> FTransfer;
    std::unique_ptr<TJoblist> FJoblist;
    std::unique_ptr<TJoblistController> FController;
    std::unique_ptr<TJoblistDrawer> FDrawer;
    TJoblistOwnerPtr FOwner;
    bool FConnected = false;
};

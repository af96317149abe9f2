#pragma once
// The machine builder's machine module: the table control's server. Coupling, edge
// stops and job releases become the 25 table-control words; the PLC's table-state
// words become the tables' running modes; the configuration from the control's user
// data (table and edge counts) goes to the table control. It owns the production
// objects (console placement, job control, job-stop handler, code handler) and lends
// them to the job list, drives the machine's laser pointer, and pulses PLC bits for
// console positioning, laser mode and reset.

#include "Joblist/OvJoblistOwner.h"
#include "Joblist/OvTableControlImpl.h"
#include "MachineSpecific/Valmor/OvValmorDataTypes.h"
#include "MachineSpecific/Valmor/OvValmorLaserPointer.h"

#include <functional>
#include <memory>
#include <vector>

class TJoblist;
class TLaserControl;
class TTimerPool;

class TdmValmor : public TEkNamedPersistent,
                  public virtual ITableControlServer,
                  public virtual ITableActiveClient,
                  public IJoblistOwnerSource
{
public:
    // As the program makes it, before the table control and the job list: it becomes the
    // source of the production objects, which it makes when the job list attaches.
    TdmValmor(TTimerPool &Pool, TJoblistOwner::TOptions Options);
    // Attached at once to a table control and a job list; the programs go through the
    // global transfer module.
    TdmValmor(TTableControl &Tables, TJoblist &Joblist, TTimerPool &Pool, TJoblistOwner::TOptions Options);
    ~TdmValmor() override;

    TSpecialConfigData &ConfigData() { return FConfigData; }
    TObjectData &StateData() { return FStateData; }
    TSpecialPlcData &PlcData() { return FPlcData; }
    // Only while a job list is attached.
    bool HasProduction() const { return FProduction != nullptr; }
    TJoblistOwner &Production() { return *FProduction; }
    TTableControl *TableControl() const { return FTables; }
    TValmorLaserPointerHandler &LaserPointer() { return FLaserPointer; }

    // Becomes the server and a client of the table control (none detaches).
    void SetTableControl(TTableControl *Value);
    // The laser pointer leaves the old laser control and joins the new one.
    void SetLaserControl(TLaserControl *Value);

    // IJoblistOwnerSource: the production objects for the job list, made on attaching
    // (the module then serves the job list's table control) and freed on detaching
    // (the module then leaves the table control).
    TJoblistOwner &AttachJoblist(TJoblist &Joblist, TTableControl &TableControl, ITransferHandler *Transfer) override;
    void DetachJoblist(TJoblist &Joblist) override;

    // The PLC's words are stale while the link to the control is lost: the tables keep
    // their last running modes. A table that ran when the link went and no longer runs
    // when the words are fresh again was interrupted, never finished: job control takes
    // it off without counting (the control may have started afresh).
    void SetPlcDataValid(bool Value);
    bool PlcDataValid() const { return FPlcDataValid; }
    // The control's table states arrived fresh: first after the start, or after the link
    // was lost. The tables show what the control reports, and programs that a table not
    // switched on here still holds there are cleared (job control). Until the next
    // ControlLost, a table count that grows clears the new tables likewise.
    void ControlAnswers();
    void ControlLost() { FControlAnswered = false; }
    bool Answered() const { return FControlAnswered; }

    // PLC pulses; a pulse that cannot be written is reported, and answers false: the
    // operator is told which command (Command, in the operator's words) did not reach
    // the machine and what to do, the log gets the signal's address.
    bool SignalBit(int DbNr, int ByteNr, int BitNr, const QString &Command);
    bool SignalLaserbetrieb();
    bool ActReset();
    bool Laserbetrieb() const { return FPlcData.Laserbetrieb(); }

    std::function<void(const QString &)> OnMessage;

    // ITableControlServer
    void SetCoupled(int Table, int Value) override { FPlcData.SetAutoKopplungInt(Table, Value); }
    void SetEdgeUp(int Table, int Index, bool Value, int) override { FPlcData.SetAutoAnschlag(Table, Index, Value); }
    void SetJobReady(int Table, bool Value) override { FPlcData.SetAutoFreigabe(Table, Value); }
    void SetServerLink(ITableControlServerLink *Link) override;
    // ITableActiveClient: an activated table pulses console positioning.
    void ActiveChanged(ITableControl *TableControl, int Table) override;

private:
    void PushConfiguration();
    void ConfigDataChanged();
    void PlcDataChanged();
    void PushRunningModes();
    void Message(const QString &Text);

    TTimerPool &FPool;
    TJoblistOwner::TOptions FOptions;
    TTableControl *FTables = nullptr;
    TSpecialConfigData FConfigData;
    TObjectData FStateData;
    TSpecialPlcData FPlcData;
    TValmorLaserPointerHandler FLaserPointer;
    TLaserControl *FLaserControl = nullptr;
    ITableControlServerLink *FLink = nullptr;
    TJoblist *FJoblist = nullptr;
    std::unique_ptr<TJoblistOwner> FProduction;
    bool FSource = false;
    bool FPlcDataValid = true;
    bool FControlAnswered = false;
    std::vector<int> FRunLost; // tables running when the words went stale
};

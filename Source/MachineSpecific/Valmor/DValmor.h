#pragma once
// The machine builder's machine module: the table control's server. Coupling, edge
// stops and job releases become the 25 table-control words; the PLC's table-state
// words become the tables' running modes; the configuration from the control's user
// data (table and edge counts) goes to the table control. It owns the production
// objects (console placement, job control, job-stop handler) and pulses PLC bits for
// console positioning, laser mode and reset.

#include "Joblist/OvJoblistOwner.h"
#include "Joblist/OvTableControlImpl.h"
#include "MachineSpecific/Valmor/OvValmorDataTypes.h"

#include <functional>
#include <memory>

class TJoblist;
class TTimerPool;

class TdmValmor : public TEkNamedPersistent,
                  public virtual ITableControlServer,
                  public virtual ITableActiveClient
{
public:
    // Becomes the table control's server and creates the production objects, which
    // send programs through the global transfer module.
    TdmValmor(TTableControl &Tables, TJoblist &Joblist, TTimerPool &Pool, TJoblistOwner::TOptions Options);
    ~TdmValmor() override;

    TSpecialConfigData &ConfigData() { return FConfigData; }
    TObjectData &StateData() { return FStateData; }
    TSpecialPlcData &PlcData() { return FPlcData; }
    TJoblistOwner &Production() { return *FProduction; }

    // PLC pulses; a pulse that cannot be written is reported, and answers false.
    bool SignalBit(int DbNr, int ByteNr, int BitNr);
    bool SignalLaserbetrieb() { return SignalBit(60, 0, 3); }
    bool ActReset() { return SignalBit(60, 0, 7); }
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
    void PushRunningModes();
    void Message(const QString &Text);

    TTableControl &FTables;
    TSpecialConfigData FConfigData;
    TObjectData FStateData;
    TSpecialPlcData FPlcData;
    ITableControlServerLink *FLink = nullptr;
    std::unique_ptr<TJoblistOwner> FProduction;
};

#pragma once
// The production cycle of every machine table: activation raises the stops of occupied
// edges and sends the table's programs 100 ms later (retrying every 100 ms while they
// cannot be sent); once sent and the table reports ready, the job is released; a finished
// run counts the edges down, and when a counter reaches 0 the table is switched inactive
// 100 ms later. A table switched off while it runs runs to its end on the control: that
// run is counted too, and the operator is told so when switching off. A run whose end
// was not seen (the link to the control was lost meanwhile) counts nothing: the table is
// switched inactive and its job stays for the operator. Every table is scheduled on its
// own one-time timers: a table's send, start, activation or deactivation never cancels
// another table's.

#include "Common/EkBaseTypes.h"
#include "Joblist/OvTableControlImpl.h"

#include <array>
#include <functional>
#include <vector>

class IJobHandler;
class IStopsHandler;
class IJobListCodeHandler;
class TTimerPool;

class TJobControl : public TEkNamedPersistent,
                    public virtual ITableCountClient,
                    public virtual ITableActiveClient,
                    public virtual ITableRunClient
{
public:
    // The delay of every step.
    static constexpr int StepDelay = 100;

    explicit TJobControl(TTimerPool &Pool);
    ~TJobControl() override;
    TJobControl(const TJobControl &) = delete;
    TJobControl &operator=(const TJobControl &) = delete;

    void SetJobHandler(IJobHandler *Value) { FJobHandler = Value; }
    void SetStopsHandler(IStopsHandler *Value) { FStopsHandler = Value; }
    // Couplings for activating coupled tables.
    void SetCodeHandler(IJobListCodeHandler *Value) { FCodeHandler = Value; }
    // Registers with the table control (which replays its state).
    void SetTableControl(ITableControl *Value);

    bool Sent(int Table) const;
    bool Cleared(int Table) const;
    int TableCount() const { return int(FTables.size()); }
    // Pending timers of the table (send, start, activate, deactivate).
    int PendingTimers(int Table) const;

    // A table's programs cannot be sent (its generation failed): told once per message.
    // Also tells the operator of a run whose link to the control was lost.
    std::function<void(int Table, const QString &Message)> OnError;

    // The link to the control went while the table ran: its end cannot be seen now.
    void RunLinkLost(int Table);
    // The link came back and the table no longer runs: the run was interrupted, not
    // finished. Nothing is counted, the programs count as gone (the control may have
    // started afresh) and the table is switched inactive, so the operator either
    // switches it active again (its programs are sent anew and the job runs again) or
    // takes the job off. The mark stays until the table is switched active.
    void InterruptRun(int Table);
    bool Interrupted(int Table) const;
    // The control answers (at start, or again after the link was lost): a table that is
    // neither switched on nor running here has nothing of this job list on the control,
    // yet what an earlier run of the program left there would have the machine report it
    // ready. Its programs are cleared once more, now that the clear reaches the control
    // and the table is known not to run. Tables from FirstTable on (the ones the control
    // has just added to the count).
    void ControlAnswers(int FirstTable = 1);

    void TableCountChanged(ITableControl *TableControl) override;
    void ActiveChanged(ITableControl *TableControl, int Table) override;
    void RunningModeChanged(ITableControl *TableControl, int Table) override;

private:
    enum TStep { jsSend, jsStart, jsActivate, jsDeactivate, jsCount };
    struct TTableJob {
        std::array<int, jsCount> Handles { -1, -1, -1, -1 };
        bool Sent = false;
        bool Cleared = false;
        bool Interrupted = false;
        // The table was seen running (or halted) while switched on, since its last run
        // ended: only such a run's end counts the job down (also when the table was
        // switched off meanwhile), so a finished state the PLC reports again, or without
        // a run of the job before it, counts nothing.
        bool RunSeen = false;
        QString ReportedError;
    };

    bool Valid(int Table) const { return Table >= 1 && Table <= TableCount(); }
    TTableJob &Job(int Table) { return FTables[size_t(Table - 1)]; }
    void SetSent(int Table, bool Value);
    void SetCleared(int Table, bool Value);
    bool Active(int T) const { return FTableControl && FTableControl->GetActive(T); }
    bool CanSend(int T) const;
    bool CanStart(int T) const;
    void Schedule(int Table, TStep Step);
    void ClearJobOnce(int Table);
    void ScheduleSend(int Table);
    void ScheduleStart(int Table);
    void ScheduleActivate(int Table);
    void ScheduleDeactivate(int Table);
    void ActivateCoupled(int Table);
    void AfterRun(int Table);
    void OnSendTimer(int Table);
    void OnStartTimer(int Table);
    void ReportJobError(int Table);
    void Tell(int Table, const QString &Message);

    TTimerPool &FPool;
    IJobHandler *FJobHandler = nullptr;
    IStopsHandler *FStopsHandler = nullptr;
    IJobListCodeHandler *FCodeHandler = nullptr;
    ITableControl *FTableControl = nullptr;
    std::vector<TTableJob> FTables;
};

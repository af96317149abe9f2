/*
 * Moves each table through sending, starting and switching off, driven by the table control's
 * callbacks and by one-time timers. ActiveChanged and RunningModeChanged choose the next step and
 * hand it to Schedule; when the timer fires, OnSendTimer or OnStartTimer tests the conditions
 * again, since the table may have changed during the delay. Two flags link the steps: Sent says
 * the programs are on the control, Cleared that they were taken off, and SetSent and SetCleared
 * keep both from being true at once. RunSeen carries a run from its start to its end, where it is
 * counted once.
 */
#include "Joblist/OvJobControlling.h"

#include "Joblist/EkTimerPool.h"
#include "Joblist/OvJoblistTypes.h"
#include "Joblist/OvJobsImpl.h"

#include <QCoreApplication>
#include <QtDebug>

#include <utility>

TJobControl::TJobControl(TTimerPool &Pool)
    : FPool(Pool)
{
}

TJobControl::~TJobControl()
{
    // Unregisters first, so no callback reaches a half-destroyed object. This also empties FTables
    // and cancels their timers, but it returns early when no control is set, and then the loop
    // below cancels what is left: the timers capture this and must not outlive it.
    SetTableControl(nullptr);
    for (TTableJob &job : FTables)
        for (int &h : job.Handles)
            FPool.Remove(h);
}

void TJobControl::SetTableControl(ITableControl *Value)
{
    if (Value == FTableControl)
        return;
    if (FTableControl)
        FTableControl->RemoveClient(this);
    FTableControl = Value;
    // The null case goes through TableCountChanged as well, so losing the control drops the table
    // states and their timers.
    if (FTableControl)
        FTableControl->AddClient(this);
    else
        TableCountChanged(nullptr);
}

bool TJobControl::Sent(int Table) const
{
    return Valid(Table) && FTables[size_t(Table - 1)].Sent;
}

bool TJobControl::Cleared(int Table) const
{
    return Valid(Table) && FTables[size_t(Table - 1)].Cleared;
}

int TJobControl::PendingTimers(int Table) const
{
    if (!Valid(Table))
        return 0;
    int n = 0;
    for (const int h : FTables[size_t(Table - 1)].Handles)
        if (FPool.Contains(h))
            ++n;
    return n;
}

bool TJobControl::Interrupted(int Table) const
{
    return Valid(Table) && FTables[size_t(Table - 1)].Interrupted;
}

void TJobControl::Tell(int Table, const QString &Message)
{
    if (OnError)
        OnError(Table, Message);
    else
        qWarning().noquote() << Message;
}

// Only tells the operator. RunSeen stays as it is, so an end the control reports later still
// counts the job down.
void TJobControl::RunLinkLost(int Table)
{
    if (!Valid(Table))
        return;
    Tell(Table, QCoreApplication::translate("TJobControl", "Tisch %1: Verbindung zur Steuerung verloren, "
                                                           "das Ende des Laufs ist nicht zu sehen")
                    .arg(Table));
}

void TJobControl::InterruptRun(int Table)
{
    if (!Valid(Table))
        return;
    TTableJob &job = Job(Table);
    job.Interrupted = true;
    // Reset before the table is switched off below, so a finished state reported afterwards finds
    // no run to count.
    job.RunSeen = false;
    // A deactivation already scheduled belongs to an earlier, counted run.
    for (int &h : job.Handles) {
        FPool.Remove(h);
        h = -1;
    }
    // The control may have lost the programs with its restart: they are sent again.
    SetSent(Table, false);
    // SetSent(false) leaves Cleared alone. Were it still true, ClearJobOnce would skip the clear
    // when the table goes off.
    job.Cleared = false;
    if (FTableControl && FTableControl->GetActive(Table))
        FTableControl->SetActive(Table, false);
    Tell(Table, QCoreApplication::translate("TJobControl", "Tisch %1: Auftrag unterbrochen (Verbindung zur Steuerung "
                                                           "verloren) und nicht gezählt. Tisch wieder aktivieren, "
                                                           "um ihn neu zu starten, oder das Teil entfernen.")
                    .arg(Table));
}

void TJobControl::ControlAnswers(int FirstTable)
{
    if (!FTableControl)
        return;
    for (int t = std::max(1, FirstTable); t <= TableCount(); ++t) {
        if (Active(t) || FTableControl->GetRunning(t) || FTableControl->GetHalted(t))
            continue;
        // Cleared may be left from a clear made before the control answered; without this reset
        // ClearJobOnce would do nothing.
        Job(t).Cleared = false;
        ClearJobOnce(t);
    }
}

// Passing false leaves Cleared unchanged: programs that are not sent have not necessarily been
// cleared from the control.
void TJobControl::SetSent(int Table, bool Value)
{
    Job(Table).Sent = Value;
    if (Value)
        Job(Table).Cleared = false;
}

void TJobControl::SetCleared(int Table, bool Value)
{
    Job(Table).Cleared = Value;
    if (Value)
        Job(Table).Sent = false;
}

bool TJobControl::CanSend(int T) const
{
    return FTableControl && FTableControl->GetActive(T) && !FTableControl->GetRunning(T)
        && !FTableControl->GetHalted(T) && !FTableControl->GetJobReady(T);
}

// Unlike CanSend this needs the table to report ready. Both refuse while the job is already
// released, so a release is not given twice.
bool TJobControl::CanStart(int T) const
{
    return FTableControl && FTableControl->GetActive(T) && FTableControl->GetReady(T)
        && !FTableControl->GetJobReady(T);
}

// There is one slot per table and step. Scheduling a step that is still waiting replaces its
// timer, so the delay starts anew and the step runs once.
void TJobControl::Schedule(int Table, TStep Step)
{
    int &handle = Job(Table).Handles[size_t(Step)];
    FPool.Remove(handle);
    handle = FPool.AddOneTime(
        [this, Table, Step](int Handle, qint64, qint64) {
            // The table may be gone, or the slot may hold a newer timer.
            if (!Valid(Table) || Job(Table).Handles[size_t(Step)] != Handle)
                return;
            // The slot is emptied before the step runs, because a step may schedule itself again:
            // a failed OnSendTimer stores a new jsSend handle here, which a later reset would
            // lose.
            Job(Table).Handles[size_t(Step)] = -1;
            switch (Step) {
            case jsSend:
                OnSendTimer(Table);
                break;
            case jsStart:
                OnStartTimer(Table);
                break;
            case jsActivate:
                if (FTableControl)
                    FTableControl->SetActive(Table, true);
                break;
            case jsDeactivate:
                if (FTableControl) {
                    FTableControl->SetActive(Table, false);
                    FTableControl->NotifyDone(Table);
                }
                break;
            default:
                break;
            }
        },
        StepDelay);
}

// Drops Sent in any case, but calls ClearJob only if that has not been done yet and the table is
// not running. For a table switched off during a run, AfterRun comes back here once the run has
// ended. Without a job handler Cleared stays false, so a later call tries again.
void TJobControl::ClearJobOnce(int Table)
{
    SetSent(Table, false);
    if (Job(Table).Cleared || (FTableControl && FTableControl->GetRunning(Table)))
        return;
    if (FJobHandler) {
        FJobHandler->ClearJob(Table);
        SetCleared(Table, true);
    }
}

// If the table cannot take programs now, no timer is left waiting. The cycle goes on only with a
// later callback of the table control.
void TJobControl::ScheduleSend(int Table)
{
    if (CanSend(Table))
        Schedule(Table, jsSend);
    else
        ClearJobOnce(Table);
}

void TJobControl::ScheduleStart(int Table)
{
    if (CanStart(Table))
        Schedule(Table, jsStart);
}

// Skipping active tables also ends mutual coupling: if 1 switches on 2, the ActivateCoupled of 2
// finds 1 already active and stops there.
void TJobControl::ScheduleActivate(int Table)
{
    if (Valid(Table) && !Active(Table))
        Schedule(Table, jsActivate);
}

void TJobControl::ScheduleDeactivate(int Table)
{
    if (Active(Table))
        Schedule(Table, jsDeactivate);
}

void TJobControl::ActivateCoupled(int Table)
{
    if (!FCodeHandler)
        return;
    for (int k = 1; k <= TableCount(); ++k)
        if (k != Table && FCodeHandler->CouplesTableWith(Table, k))
            ScheduleActivate(k);
}

// OnSendTimer calls this on each failed attempt, so an unchanged message is told only the first
// time. An empty error forgets the last message; the same text is told again if it comes back
// later.
void TJobControl::ReportJobError(int Table)
{
    const QString error = FJobHandler ? FJobHandler->JobError(Table) : QString();
    TTableJob &job = Job(Table);
    if (error.isEmpty() || error == job.ReportedError) {
        if (error.isEmpty())
            job.ReportedError.clear();
        return;
    }
    job.ReportedError = error;
    Tell(Table, error);
}

// Programs already sent are not sent again; the step then only tries to release the job. If the
// table is not ready yet, ScheduleStart sets no timer, and the trmReady case of RunningModeChanged
// picks the job up.
void TJobControl::OnSendTimer(int Table)
{
    if (!CanSend(Table))
        return;
    if (!Job(Table).Sent)
        SetSent(Table, FJobHandler && FJobHandler->SendJob(Table));
    if (!Job(Table).Sent) {
        ReportJobError(Table);
        ScheduleSend(Table);
    } else if (FTableControl->GetReady(Table)) {
        FTableControl->SetJobReady(Table, true);
    } else {
        ScheduleStart(Table);
    }
}

// Sent may have been dropped while the timer waited; the table then goes back to the send step
// instead of starting without programs.
void TJobControl::OnStartTimer(int Table)
{
    if (!Job(Table).Sent)
        ScheduleSend(Table);
    else if (CanStart(Table))
        FTableControl->SetJobReady(Table, true);
}

// Sent survives a run, so the next run of the same job starts without a new transfer. A table
// switched off meanwhile gets the clear that ClearJobOnce held back during the run.
void TJobControl::AfterRun(int Table)
{
    if (!Active(Table))
        ClearJobOnce(Table);
    else if (!FTableControl->GetJobReady(Table)) {
        if (Job(Table).Sent)
            ScheduleStart(Table);
        else
            ScheduleSend(Table);
    }
}

void TJobControl::ActiveChanged(ITableControl *TableControl, int Table)
{
    if (!Valid(Table) || !TableControl)
        return;
    // Withdrawn on switching on as well as off: CanSend and CanStart both refuse while a job is
    // released, so a leftover release would block the new cycle.
    TableControl->SetJobReady(Table, false);
    TTableJob &job = Job(Table);
    const bool running = TableControl->GetRunning(Table) || TableControl->GetHalted(Table);
    if (TableControl->GetActive(Table)) {
        SetSent(Table, false);
        job.Interrupted = false;
        // A run that started before the table was switched on is not its job's; one that
        // runs on from before the table was switched off (and on again) is.
        job.RunSeen = job.RunSeen && running;
        job.ReportedError.clear();
        // The end of an earlier job, counted after its table was switched off, no longer
        // clears the job switched on now.
        FPool.Remove(job.Handles[jsDeactivate]);
        job.Handles[jsDeactivate] = -1;
        if (FStopsHandler)
            FStopsHandler->StopsUp(Table);
        if (FJobHandler && FJobHandler->HasJob(Table))
            ScheduleSend(Table);
        ActivateCoupled(Table);
    } else {
        // Only send and start are cancelled. A waiting deactivation stays, so NotifyDone still
        // tells the end of a finished job.
        for (const TStep step : { jsSend, jsStart }) {
            FPool.Remove(job.Handles[size_t(step)]);
            job.Handles[size_t(step)] = -1;
        }
        ClearJobOnce(Table);
        if (FStopsHandler)
            FStopsHandler->StopsDown(Table);
        // The control runs its program to the end whatever the table's switch says: the
        // operator is told that the machine goes on, and that its end still counts.
        if (running)
            Tell(Table,
                job.RunSeen ? QCoreApplication::translate("TJobControl",
                    "Tisch %1 ausgeschaltet, während er läuft: die "
                    "Maschine fährt den Lauf zu Ende, und sein "
                    "Ende wird gezählt; danach startet der Tisch "
                    "nicht wieder.")
                                  .arg(Table)
                            : QCoreApplication::translate("TJobControl",
                                "Tisch %1 ausgeschaltet, während er läuft: die "
                                "Maschine fährt den Lauf zu Ende; er gehört zu "
                                "keinem Auftrag dieses Programms und wird nicht "
                                "gezählt.")
                                  .arg(Table));
    }
}

void TJobControl::RunningModeChanged(ITableControl *TableControl, int Table)
{
    if (!Valid(Table) || !TableControl)
        return;
    TTableJob &job = Job(Table);
    switch (TableControl->GetRunningMode(Table)) {
    case trmReady:
        if (Active(Table) && !TableControl->GetJobReady(Table)) {
            if (job.Sent)
                ScheduleStart(Table);
            else
                ScheduleSend(Table);
        }
        break;
    case trmFinished:
        // Every run of the job the control reports finished made its parts: counted, also
        // when the table was switched off while it ran.
        if (std::exchange(job.RunSeen, false) && FJobHandler) {
            const bool active = Active(Table);
            const bool done = FJobHandler->CountDown(Table);
            if (!active)
                Tell(Table,
                    QCoreApplication::translate("TJobControl",
                        "Tisch %1: der Lauf nach dem Ausschalten ist zu "
                        "Ende und wurde gezählt.")
                        .arg(Table));
            // The job is done: its table goes off (it is already when the operator switched
            // it off) and the job's end is told as always.
            if (done)
                Schedule(Table, jsDeactivate);
        }
        AfterRun(Table);
        break;
    case trmAborted:
        // An aborted run made no complete parts, so its end must not be counted by a later
        // finished state.
        job.RunSeen = false;
        AfterRun(Table);
        break;
    case trmRunning:
    case trmHalted:
        // Only a run of the job switched on here is its job's.
        if (Active(Table))
            job.RunSeen = true;
        break;
    default:
        break;
    }
}

// Tables that remain keep their state, and new ones start with defaults. Going from 4 tables to 2
// cancels the timers of 4 and 3 before their entries, which hold the handles, are removed.
void TJobControl::TableCountChanged(ITableControl *TableControl)
{
    const int count = TableControl ? TableControl->GetTableCount() : 0;
    if (count == TableCount())
        return;
    for (int t = TableCount(); t > count; --t)
        for (int &h : Job(t).Handles) {
            FPool.Remove(h);
            h = -1;
        }
    FTables.resize(size_t(std::max(0, count)));
}

/*
 * Keeps a clock for each machine table and shows it as hours and minutes. Attaching a table
 * control registers this object as its client; the control then reports the table count, which
 * sizes the rows, before the running modes that start and stop the clocks. A pool timer refreshes
 * running tables, and changed texts go to the listeners.
 */
#include "Joblist/OvRunData.h"

#include "Joblist/EkTimerPool.h"

#include <QElapsedTimer>
#include <cmath>

QString RunTimeText(qint64 ElapsedMs)
{
    const double minutes = double(std::max<qint64>(0, ElapsedMs)) / 60000.0;
    // Rounding the total before splitting it makes 3599000 ms (59.98 min) "1:00" and not "0:60";
    // 90000 ms and 150000 ms both give "0:02".
    const auto total = qint64(std::nearbyint(minutes)); // the default rounding: halves to even
    return QString::asprintf("%lld:%.2lld", total / 60, total % 60);
}

TRunData::TRunData(TTimerPool &Pool, TClock Clock)
    : FPool(Pool)
    , FClock(std::move(Clock))
{
    FUpdateHandle = FPool.Add([this](int, qint64, qint64) { UpdateRunTimes(); }, 500);
}

TRunData::~TRunData()
{
    // The pool's callback uses this object, so it is removed before the rows are emptied.
    FPool.Remove(FUpdateHandle);
    SetTableControl(nullptr);
}

qint64 TRunData::Now() const
{
    if (FClock)
        return FClock();
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void TRunData::SetTableControl(ITableControl *Value)
{
    if (Value == FTableControl)
        return;
    if (FTableControl)
        FTableControl->RemoveClient(this);
    FTableControl = Value;
    if (FTableControl)
        FTableControl->AddClient(this);
    else
        TableCountChanged(nullptr);
}

QString TRunData::RunTime(int Table) const
{
    return Table >= 1 && Table <= int(FTables.size()) ? FTables[size_t(Table - 1)].Text : QString();
}

void TRunData::SetText(int Table, const QString &Text)
{
    TTableClock &c = FTables[size_t(Table - 1)];
    // Unchanged text is not announced, so the 500 ms tick reaches listeners about once a minute
    // per running table.
    if (c.Text == Text)
        return;
    c.Text = Text;
    // (A listener may leave while it is told.)
    const auto listeners = FListeners;
    for (const auto &[id, listener] : listeners)
        listener(Table);
}

int TRunData::AddListener(std::function<void(int Table)> Listener)
{
    const int id = FNextListener++;
    FListeners.emplace(id, std::move(Listener));
    return id;
}

void TRunData::RemoveListener(int Id)
{
    FListeners.erase(Id);
}

void TRunData::TableCountChanged(ITableControl *TableControl)
{
    const size_t old = FTables.size();
    FTables.resize(size_t(TableControl ? std::max(0, TableControl->GetTableCount()) : 0));
    // Shown texts of tables that went or came change with the count.
    for (size_t t = 1; t <= std::max(old, FTables.size()); ++t)
        for (const auto &[id, listener] : FListeners)
            listener(int(t));
}

void TRunData::RunningModeChanged(ITableControl *TableControl, int Table)
{
    if (!TableControl || Table < 1 || Table > int(FTables.size()))
        return;
    TTableClock &c = FTables[size_t(Table - 1)];
    const int mode = TableControl->GetRunningMode(Table);
    if (mode == c.State)
        return;
    if (mode == trmReady)
        SetText(Table, QString());
    if (mode == trmRunning) {
        // A halted table that resumes also comes through here, so its clock restarts from zero.
        c.Start = Now();
        SetText(Table, QStringLiteral("0:00"));
    } else if (c.State == trmRunning) {
        SetText(Table, RunTimeText(Now() - c.Start));
    }
    // Stored last, because the branch above needs the previous mode to see that a run has ended.
    c.State = mode;
}

void TRunData::UpdateRunTimes()
{
    const qint64 now = Now();
    for (int t = 1; t <= int(FTables.size()); ++t)
        if (FTables[size_t(t - 1)].State == trmRunning)
            SetText(t, RunTimeText(now - FTables[size_t(t - 1)].Start));
}

#pragma once
// The run-time clocks of the machine tables: a table that starts running shows "0:00" and
// its elapsed time every 500 ms; when it stops the text keeps the time of the run; a table
// that becomes ready shows nothing until it runs.

#include "Common/EkBaseTypes.h"
#include "Joblist/OvTableControlImpl.h"

#include <functional>
#include <map>
#include <vector>

class TTimerPool;

// "%d:%.2d" of hours and minutes, the total minutes rounded to the nearest (halves to even).
QString RunTimeText(qint64 ElapsedMs);

class TRunData : public TEkNamedPersistent, public virtual ITableCountClient, public virtual ITableRunClient
{
public:
    using TClock = std::function<qint64()>;
    explicit TRunData(TTimerPool &Pool, TClock Clock = {});
    ~TRunData() override;
    TRunData(const TRunData &) = delete;
    TRunData &operator=(const TRunData &) = delete;

    void SetTableControl(ITableControl *Value);
    // The text of table 1.., empty beyond the count.
    QString RunTime(int Table) const;
    // Whoever shows the texts is told when a table's text changes, until removed by the
    // number AddListener answered.
    int AddListener(std::function<void(int Table)> Listener);
    void RemoveListener(int Id);
    // The periodic update (the pool calls it every 500 ms).
    void UpdateRunTimes();

    void TableCountChanged(ITableControl *TableControl) override;
    void RunningModeChanged(ITableControl *TableControl, int Table) override;

private:
    struct TTableClock {
        QString Text;
        qint64 Start = 0;
        int State = 0;
    };
    qint64 Now() const;
    void SetText(int Table, const QString &Text);

    TTimerPool &FPool;
    TClock FClock;
    ITableControl *FTableControl = nullptr;
    std::vector<TTableClock> FTables;
    int FUpdateHandle = -1;
    std::map<int, std::function<void(int)>> FListeners;
    int FNextListener = 1;
};

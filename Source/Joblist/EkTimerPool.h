#pragma once
// Many timers on one Qt timer: periodic entries and one-time entries, identified by
// handles (-1 means none). The shared period is the largest common step (at least 10 ms)
// of every interval and the nearest due time; an entry is due 5 ms early. Handles are
// never reused while the pool lives, and the clock is a 64-bit monotonic millisecond
// count, so no handle of a removed or fired timer names another one and no wrap stops
// the timers.

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class TTimerPool : public QObject
{
    Q_OBJECT
public:
    // Handler(Handle, Interval, ElapsedTime).
    using TTriggerEvent = std::function<void(int Handle, qint64 Interval, qint64 ElapsedTime)>;
    using TClock = std::function<qint64()>;

    explicit TTimerPool(QObject *Parent = nullptr);
    ~TTimerPool() override;

    // A periodic entry; intervals below 10 ms become 10 ms.
    int Add(TTriggerEvent OnTrigger, qint64 Interval);
    // An entry that fires once and is then removed (its handle is removed before the
    // handler runs).
    int AddOneTime(TTriggerEvent OnTrigger, qint64 Interval);
    // Removes a pending one-time entry added with the same key first, so that at most
    // one such entry exists per key.
    int AddOneShot(const void *Key, TTriggerEvent OnTrigger, qint64 Interval);
    // A handle not in the pool (also -1 or one that fired) is ignored.
    void Remove(int Handle);
    bool Contains(int Handle) const;
    int Count() const { return int(FList.size()); }
    // The current period of the shared timer; 0 when none runs.
    qint64 Interval() const { return FInterval; }

    // Tests: another clock, and running the pool's tick directly.
    void SetClock(TClock Clock);
    void Tick();
    // Reports a handler's exception; the pool goes on (default: a warning).
    std::function<void(const QString &Message)> OnException;

private:
    struct TTimerEntry {
        int Handle;
        qint64 StartTick;
        qint64 ElapsedTime;
        qint64 Interval;
        qint64 LastTick;
        TTriggerEvent OnTrigger;
        bool Repeating;
        const void *Key;
    };

    qint64 Now() const;
    int Insert(TTriggerEvent OnTrigger, qint64 Interval, bool Repeating, const void *Key);
    void UpdatePeriod();
    void Restart();

    std::vector<TTimerEntry> FList;
    QTimer FTimer;
    TClock FClock;
    qint64 FInterval = 0;
    int FNextHandle = 0;
};

// The program's one pool (created on first use, in the thread that first asks).
TTimerPool &TimerPool();
// AddOneTime when not Repeating, else Add; the handle.
int AddTimer(qint64 Interval, bool Repeating, TTimerPool::TTriggerEvent OnTrigger);
// Nothing for a negative handle.
void RemoveTimer(int Handle);

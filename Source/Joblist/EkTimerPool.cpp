#include "Joblist/EkTimerPool.h"

#include "Common/EkCommon.h"

#include <QElapsedTimer>
#include <QtDebug>
#include <algorithm>
#include <limits>

namespace
{
qint64 TimerPoolSteadyNow()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
} // namespace

TTimerPool::TTimerPool(QObject *Parent)
    : QObject(Parent)
{
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TTimerPool::Tick);
}

TTimerPool::~TTimerPool()
{
    FTimer.stop();
}

qint64 TTimerPool::Now() const
{
    return FClock ? FClock() : TimerPoolSteadyNow();
}

void TTimerPool::SetClock(TClock Clock)
{
    FClock = std::move(Clock);
}

int TTimerPool::Insert(TTriggerEvent OnTrigger, qint64 Interval, bool Repeating, const void *Key)
{
    const qint64 now = Now();
    // Handles count up; after 2^31 timers they start again above the ones in use.
    if (FNextHandle == std::numeric_limits<int>::max())
        FNextHandle = 0;
    int handle = FNextHandle++;
    while (Contains(handle))
        handle = FNextHandle++;
    FList.push_back(TTimerEntry { handle, now, 0, std::max<qint64>(10, Interval), now,
        std::move(OnTrigger), Repeating, Key });
    // Shorter intervals first, equal ones in the order added.
    std::stable_sort(FList.begin(), FList.end(),
        [](const TTimerEntry &A, const TTimerEntry &B) { return A.Interval < B.Interval; });
    UpdatePeriod();
    Restart();
    return handle;
}

int TTimerPool::Add(TTriggerEvent OnTrigger, qint64 Interval)
{
    return Insert(std::move(OnTrigger), Interval, true, nullptr);
}

int TTimerPool::AddOneTime(TTriggerEvent OnTrigger, qint64 Interval)
{
    return Insert(std::move(OnTrigger), Interval, false, nullptr);
}

int TTimerPool::AddOneShot(const void *Key, TTriggerEvent OnTrigger, qint64 Interval)
{
    if (Key) {
        const auto it = std::find_if(FList.begin(), FList.end(),
            [Key](const TTimerEntry &E) { return !E.Repeating && E.Key == Key; });
        if (it != FList.end())
            Remove(it->Handle);
    }
    return Insert(std::move(OnTrigger), Interval, false, Key);
}

bool TTimerPool::Contains(int Handle) const
{
    return std::any_of(FList.begin(), FList.end(), [Handle](const TTimerEntry &E) { return E.Handle == Handle; });
}

void TTimerPool::Remove(int Handle)
{
    const auto it = std::find_if(FList.begin(), FList.end(),
        [Handle](const TTimerEntry &E) { return E.Handle == Handle; });
    if (it == FList.end())
        return;
    FList.erase(it);
    UpdatePeriod();
    Restart();
}

void TTimerPool::UpdatePeriod()
{
    if (FList.empty()) {
        FInterval = 0;
        return;
    }
    const qint64 now = Now();
    qint64 period = std::numeric_limits<qint64>::max();
    for (const TTimerEntry &e : FList) {
        period = std::min(period, e.Interval);
        const qint64 since = now - e.LastTick;
        if (since > 0 && since < e.Interval)
            period = std::min(period, e.Interval - since);
    }
    period = std::max<qint64>(10, period);
    // The largest step (down to 10 ms) that divides every interval.
    bool again = true;
    while (again && period > 10) {
        again = false;
        for (const TTimerEntry &e : FList) {
            const qint64 rest = e.Interval % period;
            if (rest != 0) {
                period -= rest;
                again = true;
                break;
            }
        }
    }
    FInterval = std::max<qint64>(10, period);
}

void TTimerPool::Restart()
{
    if (FInterval > 0 && !FList.empty())
        FTimer.start(int(std::min<qint64>(FInterval, std::numeric_limits<int>::max())));
    else
        FTimer.stop();
}

void TTimerPool::Tick()
{
    const qint64 now = Now();
    // Entries are found by handle at every step: handlers may add and remove timers.
    std::vector<int> handles;
    handles.reserve(FList.size());
    for (const TTimerEntry &e : FList)
        handles.push_back(e.Handle);
    for (const int handle : handles) {
        const auto it = std::find_if(FList.begin(), FList.end(),
            [handle](const TTimerEntry &E) { return E.Handle == handle; });
        if (it == FList.end() || it->LastTick > now)
            continue;
        const qint64 diff = now - it->LastTick;
        if (diff < it->Interval - 5)
            continue;
        it->LastTick = now;
        it->ElapsedTime += diff;
        const qint64 interval = it->Interval;
        const qint64 elapsed = it->ElapsedTime;
        TTriggerEvent handler = it->OnTrigger;
        if (!it->Repeating)
            Remove(handle);
        if (!handler)
            continue;
        try {
            handler(handle, interval, elapsed);
        } catch (const Exception &E) {
            if (OnException)
                OnException(E.Message());
            else
                qWarning().noquote() << E.Message();
        } catch (const std::exception &E) {
            const QString message = QString::fromLocal8Bit(E.what());
            if (OnException)
                OnException(message);
            else
                qWarning().noquote() << message;
        }
    }
}

TTimerPool &TimerPool()
{
    static TTimerPool pool;
    return pool;
}

int AddTimer(qint64 Interval, bool Repeating, TTimerPool::TTriggerEvent OnTrigger)
{
    return Repeating ? TimerPool().Add(std::move(OnTrigger), Interval)
                     : TimerPool().AddOneTime(std::move(OnTrigger), Interval);
}

void RemoveTimer(int Handle)
{
    if (Handle >= 0)
        TimerPool().Remove(Handle);
}

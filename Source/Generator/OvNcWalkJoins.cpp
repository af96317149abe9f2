#include "Generator/OvNcWalkJoins.h"

#include <algorithm>
#include <cmath>
#include <limits>

TNcWalkJoins::TNcWalkJoins(int Walks, int Steps)
    // About 32 checkpoints a walk: a walk that meets another is dropped at most a 32nd
    // of its steps later, and the table holds no more than 32 states a walk.
    : FStride(std::max(16, Steps / 32))
    , FTable(std::size_t(1) << 12)
    , FEnd(std::make_unique<std::atomic<double>[]>(static_cast<std::size_t>(Walks) + 1))
{
    for (int w = 0; w <= Walks; ++w)
        FEnd[static_cast<std::size_t>(w)].store(
            std::numeric_limits<double>::quiet_NaN(), std::memory_order_relaxed);
}

std::uint32_t TNcWalkJoins::SecondKey(const TNcWalkState &State)
{
    const std::uint64_t k
        = State.Taken2 ^ (static_cast<std::uint64_t>(State.Slot) * 0x9E3779B97F4A7C15ULL);
    return static_cast<std::uint32_t>(k ^ (k >> 32));
}

TNcWalkJoins::TEntry *TNcWalkJoins::Find(std::uint64_t Key1, std::uint32_t Key2)
{
    const std::size_t mask = FTable.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(Key1) & mask;; i = (i + 1) & mask) {
        TEntry &e = FTable[i];
        if (e.Walk == 0 || (e.Key1 == Key1 && e.Key2 == Key2))
            return &e;
    }
}

void TNcWalkJoins::Grow()
{
    std::vector<TEntry> old(FTable.size() * 2);
    old.swap(FTable);
    for (const TEntry &e : old)
        if (e.Walk != 0)
            *Find(e.Key1, e.Key2) = e;
}

bool TNcWalkJoins::Meet(int Walk, const TNcWalkState &State, double Low, double Limit)
{
    const std::lock_guard<std::mutex> lock(FLock);
    const std::uint32_t key2 = SecondKey(State);
    TEntry *e = Find(State.Taken1, key2);
    if (e->Walk == 0) {
        *e = { State.Taken1, key2, Walk, Low };
        // At most three quarters full: probes stay short.
        if (++FUsed * 4 > FTable.size() * 3)
            Grow();
        return false;
    }
    const double end = FEnd[static_cast<std::size_t>(e->Walk)].load(std::memory_order_acquire);
    if (std::isnan(end))
        return false; // the earlier walk is still on its way
    // The earlier walk's steps from here, added to this walk's so far. Both lengths are
    // sums of the same rounded-down step costs in double; their rounding (some 1e-12 of
    // the length for tens of thousands of steps) is allowed for well below the margin by
    // which a walk must pass the limit.
    const double bound = Low + (end - e->Low) - 1e-10 * std::fabs(end);
    if (!(bound > Limit))
        return false;
    FEnd[static_cast<std::size_t>(Walk)].store(bound, std::memory_order_release);
    return true;
}

void TNcWalkJoins::End(int Walk, double Low)
{
    FEnd[static_cast<std::size_t>(Walk)].store(Low, std::memory_order_release);
}

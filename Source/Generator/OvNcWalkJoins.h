#pragma once

// Where nearest-neighbour walks from different first points meet. A walk's next step
// depends only on the point it stands on and the points it has taken, so two walks that
// once stand on the same point having taken the same points go on alike to the end. Walks
// report that state at checkpoints; a walk that meets a state an earlier walk reported,
// when that walk has ended, knows a lower bound of its own length without walking on: its
// own length so far plus what the earlier walk added from there. Where that bound passes
// the shortest complete length, the walk can be dropped there and then. Nothing else is
// decided from it: a walk that could win walks to its end, so the result stays exactly
// that of walking every walk.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The state of a walk: two independent 64-bit hashes of the set of points taken, and the
// point it stands on.
struct TNcWalkState {
    std::uint64_t Taken1 = 0;
    std::uint64_t Taken2 = 0;
    int Slot = 0;

    // The point's share of the set hashes, taken or given back alike (exclusive or).
    void Toggle(int S)
    {
        Taken1 ^= Mix(static_cast<std::uint64_t>(S) * 2 + 1);
        Taken2 ^= Mix(static_cast<std::uint64_t>(S) * 2 + 2);
    }

private:
    static std::uint64_t Mix(std::uint64_t X)
    {
        X += 0x9E3779B97F4A7C15ULL;
        X = (X ^ (X >> 30)) * 0xBF58476D1CE4E5B9ULL;
        X = (X ^ (X >> 27)) * 0x94D049BB133111EBULL;
        return X ^ (X >> 31);
    }
};

class TNcWalkJoins
{
public:
    // Walks 1 to Walks, each of Steps steps.
    TNcWalkJoins(int Walks, int Steps);

    // Walks report their state after every this many steps.
    int Stride() const { return FStride; }

    // At a checkpoint of walk Walk: its state and a lower bound Low of its length so far.
    // True when the walk cannot come in under Limit (a lower bound of its whole length
    // passes it): its end is then recorded as that bound.
    bool Meet(int Walk, const TNcWalkState &State, double Low, double Limit);
    // A walk that finished or was dropped: a lower bound of its whole length (for a
    // finished walk, of its exact length), the same sum as the bounds it met with.
    void End(int Walk, double Low);

private:
    // A state as its two hashes, the second with the point it stands on mixed in (96
    // bits: a false meeting is not to be expected in any run), the first walk that
    // reported it and that walk's lower bound there.
    struct TEntry {
        std::uint64_t Key1 = 0;
        std::uint32_t Key2 = 0;
        int Walk = 0; // 0: empty
        double Low = 0;
    };
    static std::uint32_t SecondKey(const TNcWalkState &State);
    TEntry *Find(std::uint64_t Key1, std::uint32_t Key2);
    void Grow();

    int FStride;
    std::mutex FLock;
    std::vector<TEntry> FTable;
    std::size_t FUsed = 0;
    // By walk: the lower bound of its whole length once it has ended, NaN before.
    std::unique_ptr<std::atomic<double>[]> FEnd;
};

#pragma once
// Ordering of machining operations so that the travel between them is short: a
// travelling-salesman toolkit of points with entry and exit, costs between them, a
// nearest-neighbour heuristic run from every first point and exhaustive searches for
// short runs. Every search can be stopped from another thread.
//
// The nearest-neighbour run takes at every step the remaining point of the lowest cost;
// of equally cheap points the earliest of the order the walks start from (the sorted
// order of the objects). It needs no cost table: each point's few nearest neighbours
// with their costs, and a k-d tree over the entry points where those are all taken,
// find the candidates (about n log n per walk). Two walks that stand at the same point
// with the same points taken go on alike, so a later one is judged by the length the
// earlier one added from there instead of walking it again. The first points are spread
// over threads and reduced by length, then by first point, so the result does not depend
// on the number of cores.

#include "Geometry/EkVectorTypes.h"

#include <atomic>
#include <mutex>
#include <vector>

// A visiting order of point indices; index 0 is the start point.
using TOptPath = std::vector<int>;

// Turns a travel distance between two points into a cost (time).
class TDistanceAdjuster
{
public:
    virtual ~TDistanceAdjuster() = default;
    virtual void AdjustDistance(int I, int J, Extended &Distance) const;
    // A non-decreasing function of the distance that is never above the adjusted cost
    // of any pair at that distance (the spatial search prunes with it).
    virtual Extended LowerBound(Extended Distance) const { return Distance; }
    // Points fall into groups (I from 1 to the count): those the adjuster tells apart
    // by a bound of their own (below), 0 for all by default.
    virtual int Group(int) const { return 0; }
    // Like LowerBound, for the cost from a point of group From to one of group To
    // (different groups): a search passes over a group whose bound rules it out.
    virtual Extended GroupLowerBound(Extended Distance, int, int) const
    {
        return LowerBound(Distance);
    }
};

class TPointArr
{
public:
    // Point (entry P0, exit P1); its index is the new count.
    void AddPunkt(const TVektor &P0, const TVektor &P1);
    void SetStartPoint(const TVektor &P);
    bool HasStart() const { return FHasStart; }
    int Count() const { return static_cast<int>(FPunkt.size()) - 1; }
    const TVektor &Entry(int I) const { return FPunkt[static_cast<size_t>(I)].first; }
    const TVektor &Exit(int I) const { return FPunkt[static_cast<size_t>(I)].second; }
    TVektor GetStartPoint() const { return FPunkt[0].first; }

    // The adjuster is kept (not owned) for costs computed on demand; with Table the
    // full (count + 1)² table is filled as well (only for short runs).
    void ReCalcAbstaende(const TDistanceAdjuster *Adjuster, bool Table = true);
    // Cost from the exit of I to the entry of J; 0 for indices outside 0..count.
    Extended GetAbstand(int I, int J) const;
    // The same cost, never from the table.
    Extended CalcAbstand(int I, int J) const;
    Extended LowerBoundOf(Extended Distance) const;
    // The adjuster's group of point I (1..count), 0 without an adjuster.
    int GroupOf(int I) const;
    Extended GroupLowerBoundOf(Extended Distance, int From, int To) const;
    static void InitPath(TOptPath &P, int Count);

private:
    std::vector<std::pair<TVektor, TVektor>> FPunkt { 1 };
    bool FHasStart = false;
    const TDistanceAdjuster *FAdjuster = nullptr;
    std::vector<Extended> FDist;
};

class TOptimizer
{
public:
    TOptimizer(const TPointArr &P, Extended &Lng, TOptPath &Pth);
    virtual ~TOptimizer() = default;
    TOptimizer(const TOptimizer &) = delete;
    TOptimizer &operator=(const TOptimizer &) = delete;

    // The identity order becomes the best one so far.
    void InitOpt();
    void Optimize() { Run(); }
    // From any thread.
    void Terminate() { FTerminated.store(true, std::memory_order_relaxed); }
    bool Terminated() const { return FTerminated.load(std::memory_order_relaxed); }
    void SetQuality(Extended Q) { FQuality = Q; }

protected:
    virtual bool GoodEnough() const;
    virtual void Run() = 0;
    virtual Extended LowerBound(int Start) const;
    Extended PathLength(int A, int B) const;
    void SaveIfBetter();
    int First() const { return FPoints.HasStart() ? 0 : 1; }

    const TPointArr &FPoints;
    Extended &FOptLeng;
    TOptPath &FOptPath;
    Extended FTmpLeng = 0;
    TOptPath FTmpPath;
    Extended FMinLeng = 0;
    Extended FQuality = 1.0;

private:
    std::atomic<bool> FTerminated { false };
};

// Nearest neighbour from every first point.
class TNextPoint : public TOptimizer
{
public:
    using TOptimizer::TOptimizer;
    // Threads for the first points (0: the hardware's count, fewer for short runs).
    void SetThreadCount(int Value) { FThreadCount = Value; }

protected:
    void Run() override;

private:
    int FThreadCount = 0;
};

class TBruteForce : public TOptimizer
{
public:
    using TOptimizer::TOptimizer;

protected:
    void Run() override;
    virtual bool AcceptPartial(int Depth, Extended X) const;

private:
    void Permute(int Depth, int Index, Extended X);
};

class TBruteForceCheck : public TBruteForce
{
public:
    using TBruteForce::TBruteForce;

protected:
    bool AcceptPartial(int Depth, Extended X) const override;
};

class TBranchBound : public TBruteForceCheck
{
public:
    using TBruteForceCheck::TBruteForceCheck;

protected:
    bool AcceptPartial(int Depth, Extended X) const override;
};

// The optimiser running now, so that a stop request from another thread reaches it.
class TOptimizerSlot
{
public:
    void Register(TOptimizer *Opt);
    void Unregister();
    // Stops the registered optimiser and every later one.
    void Terminate();

private:
    std::mutex FLock;
    TOptimizer *FOptimizer = nullptr;
    bool FTerminated = false;
};

#include "Generator/OvNcPathOptimization.h"

#include <QThread>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>

// ----- TDistanceAdjuster / TPointArr ----------------------------------------------

void TDistanceAdjuster::AdjustDistance(int, int, Extended &) const { }

void TPointArr::AddPunkt(const TVektor &P0, const TVektor &P1)
{
    FPunkt.emplace_back(P0, P1);
    FDist.clear();
}

void TPointArr::SetStartPoint(const TVektor &P)
{
    FPunkt[0] = { P, P };
    FHasStart = true;
    FDist.clear();
}

Extended TPointArr::CalcAbstand(int I, int J) const
{
    const int n = Count();
    if (I < 0 || J < 0 || I > n || J > n || I == J)
        return 0;
    if (!FHasStart && (I == 0 || J == 0))
        return 0;
    const TVektor &a = Exit(I);
    const TVektor &b = Entry(J);
    const Extended dx = b.x - a.x;
    const Extended dy = b.y - a.y;
    Extended d = std::sqrt(dx * dx + dy * dy);
    if (FAdjuster)
        FAdjuster->AdjustDistance(I, J, d);
    return d;
}

Extended TPointArr::LowerBoundOf(Extended Distance) const
{
    return FAdjuster ? FAdjuster->LowerBound(Distance) : Distance;
}

void TPointArr::ReCalcAbstaende(const TDistanceAdjuster *Adjuster, bool Table)
{
    FAdjuster = Adjuster;
    FDist.clear();
    if (!Table)
        return;
    const auto n = static_cast<size_t>(Count() + 1);
    FDist.assign(n * n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            FDist[i * n + j] = CalcAbstand(static_cast<int>(i), static_cast<int>(j));
}

Extended TPointArr::GetAbstand(int I, int J) const
{
    const int n = Count();
    if (I < 0 || J < 0 || I > n || J > n)
        return 0;
    if (FDist.empty())
        return CalcAbstand(I, J);
    return FDist[static_cast<size_t>(I) * static_cast<size_t>(n + 1) + static_cast<size_t>(J)];
}

void TPointArr::InitPath(TOptPath &P, int Count)
{
    P.resize(static_cast<size_t>(Count + 1));
    for (int i = 0; i <= Count; ++i)
        P[static_cast<size_t>(i)] = i;
}

// ----- TOptimizer -----------------------------------------------------------------

TOptimizer::TOptimizer(const TPointArr &P, Extended &Lng, TOptPath &Pth)
    : FPoints(P)
    , FOptLeng(Lng)
    , FOptPath(Pth)
{
}

Extended TOptimizer::PathLength(int A, int B) const
{
    Extended l = 0;
    for (int k = A; k < B; ++k)
        l += FPoints.GetAbstand(
            FTmpPath[static_cast<size_t>(k)], FTmpPath[static_cast<size_t>(k + 1)]);
    return l;
}

void TOptimizer::SaveIfBetter()
{
    if (FTmpLeng < FOptLeng) {
        FOptLeng = FTmpLeng;
        FOptPath = FTmpPath;
    }
}

void TOptimizer::InitOpt()
{
    TPointArr::InitPath(FTmpPath, FPoints.Count());
    FTmpLeng = PathLength(First(), FPoints.Count());
    FOptLeng = FTmpLeng;
    FOptPath = FTmpPath;
    // The lower bound is left to the searches that test it (they set it as they start):
    // at n² costs it would take longer than the nearest-neighbour walks on long runs.
}

bool TOptimizer::GoodEnough() const
{
    if (FTmpLeng <= 0)
        return false;
    return FMinLeng / FTmpLeng >= FQuality;
}

Extended TOptimizer::LowerBound(int Start) const
{
    // Every position after Start is entered once, from one of the positions Start..count
    // other than itself: the cheapest such entry of each is a bound the rest of the order
    // cannot undercut. (Summing the cheapest exit of every position, the last one
    // included, counts one step too many and cut off shorter orders.)
    const int n = FPoints.Count();
    if (n < Start)
        return 0;
    Extended sum = 0;
    for (int i = Start + 1; i <= n; ++i) {
        Extended m = std::numeric_limits<Extended>::max();
        for (int j = Start; j <= n; ++j)
            if (j != i)
                m = std::min(m,
                    FPoints.GetAbstand(
                        FTmpPath[static_cast<size_t>(j)], FTmpPath[static_cast<size_t>(i)]));
        sum += m;
    }
    return sum;
}

// ----- TNextPoint -------------------------------------------------------------------

namespace
{

// The search structure all walks of a run share: a k-d tree over the entry points,
// whose points are kept in tree order ("slots") so that a leaf is one contiguous
// stretch and neighbouring points lie near each other in memory, and for every point
// the few entry points nearest its exit.
class TNcTourIndex
{
public:
    static constexpr int cLeafSize = 8;
    static constexpr int cNeighbours = 32;

    struct TNode {
        int Lo, Hi; // slots [Lo, Hi)
        int Left = -1, Right = -1, Parent = -1;
    };
    struct TBox {
        double MinX = std::numeric_limits<double>::infinity();
        double MinY = std::numeric_limits<double>::infinity();
        double MaxX = -std::numeric_limits<double>::infinity();
        double MaxY = -std::numeric_limits<double>::infinity();
        bool operator==(const TBox &) const = default;
    };

    explicit TNcTourIndex(const TPointArr &P)
        : Points(P)
        , N(P.Count())
    {
        const auto size = static_cast<size_t>(std::max(N, 0));
        std::vector<int> order(size);
        for (int i = 0; i < N; ++i)
            order[static_cast<size_t>(i)] = i + 1;
        std::vector<double> px(static_cast<size_t>(N + 1)), py(static_cast<size_t>(N + 1));
        Extended largest = 0;
        for (int i = 0; i <= N; ++i) {
            px[static_cast<size_t>(i)] = static_cast<double>(P.Entry(i).x);
            py[static_cast<size_t>(i)] = static_cast<double>(P.Entry(i).y);
            largest = std::max({ largest, std::fabs(P.Entry(i).x), std::fabs(P.Entry(i).y),
                std::fabs(P.Exit(i).x), std::fabs(P.Exit(i).y) });
        }
        // Coordinates rounded to double move a distance by at most a few units in the
        // last place of the largest coordinate.
        Delta = largest * 1e-15L + 1e-300L;
        X.resize(size);
        Y.resize(size);
        Id.resize(size);
        LeafOf.resize(size);
        SlotOf.resize(static_cast<size_t>(N + 1), -1);
        if (N >= 1)
            Build(order, px, py, 0, N, -1);
        QueryX.resize(size);
        QueryY.resize(size);
        for (int s = 0; s < N; ++s) {
            const TVektor &q = P.Exit(Id[static_cast<size_t>(s)]);
            QueryX[static_cast<size_t>(s)] = static_cast<double>(q.x);
            QueryY[static_cast<size_t>(s)] = static_cast<double>(q.y);
        }
    }

    static TBox Join(const TBox &A, const TBox &B)
    {
        return { std::min(A.MinX, B.MinX), std::min(A.MinY, B.MinY), std::max(A.MaxX, B.MaxX),
            std::max(A.MaxY, B.MaxY) };
    }

    const TPointArr &Points;
    const int N;
    Extended Delta = 0;
    // By slot: entry point, point index, leaf node, exit point (the query of a step from it).
    std::vector<double> X, Y;
    std::vector<int> Id;
    std::vector<int> LeafOf;
    std::vector<double> QueryX, QueryY;
    // By point index.
    std::vector<int> SlotOf;
    std::vector<TNode> Nodes;
    std::vector<TBox> Boxes;
    // The neighbours of a point, by slot, cNeighbours each, nearest first. Most steps of
    // a walk read nothing but one point's words (Near) and one float (NearLow), so they
    // are kept small and apart from the rest. A word holds the neighbour's slot (N, a
    // slot that is never taken, where there are fewer points) shifted by cFlagBits, and
    // whether the list decides a step to it: when it is the nearest point left, no point
    // outside the list is as near and nothing beyond a hair of its distance can cost as
    // little; how many of the next neighbours lie within that hair (their costs are to
    // be compared: its tie group), and whether all of these cost exactly as much as it
    // (then the earliest point of them that is left wins, and no cost is read). NearLow
    // is the cost rounded down to a float, for the length that drops a walk; NearCost the
    // exact cost. These hold whatever is left, so they are worked out once for all walks.
    static constexpr std::uint32_t cDecides = 1;
    static constexpr std::uint32_t cEqual = 2;
    static constexpr int cGroupShift = 2;
    static constexpr std::uint32_t cGroupMask = 63;
    // Slots up to 2^24 fit (a work piece orders at most 65535 objects in one run).
    static constexpr int cFlagBits = 8;
    std::vector<std::uint32_t> Near;
    std::vector<float> NearLow;
    std::vector<Extended> NearCost;

private:
    int Build(std::vector<int> &Order, const std::vector<double> &Px, const std::vector<double> &Py,
        int Lo, int Hi, int Parent)
    {
        const int index = static_cast<int>(Nodes.size());
        TBox box;
        for (int k = Lo; k < Hi; ++k) {
            const auto p = static_cast<size_t>(Order[static_cast<size_t>(k)]);
            box = Join(box, { Px[p], Py[p], Px[p], Py[p] });
        }
        Nodes.push_back({ Lo, Hi, -1, -1, Parent });
        Boxes.push_back(box);
        if (Hi - Lo <= cLeafSize) {
            for (int k = Lo; k < Hi; ++k) {
                const int p = Order[static_cast<size_t>(k)];
                X[static_cast<size_t>(k)] = Px[static_cast<size_t>(p)];
                Y[static_cast<size_t>(k)] = Py[static_cast<size_t>(p)];
                Id[static_cast<size_t>(k)] = p;
                SlotOf[static_cast<size_t>(p)] = k;
                LeafOf[static_cast<size_t>(k)] = index;
            }
            return index;
        }
        const bool byX = box.MaxX - box.MinX >= box.MaxY - box.MinY;
        const int mid = (Lo + Hi) / 2;
        const auto &coord = byX ? Px : Py;
        std::nth_element(
            Order.begin() + Lo, Order.begin() + mid, Order.begin() + Hi, [&](int A, int B) {
                const double ca = coord[static_cast<size_t>(A)];
                const double cb = coord[static_cast<size_t>(B)];
                return ca < cb || (ca == cb && A < B);
            });
        const int left = Build(Order, Px, Py, Lo, mid, index);
        const int right = Build(Order, Px, Py, mid, Hi, index);
        Nodes[static_cast<size_t>(index)].Left = left;
        Nodes[static_cast<size_t>(index)].Right = right;
        return index;
    }
};

// A float not above V (V >= 0).
float LowFloat(Extended V)
{
    const auto f = static_cast<float>(V);
    return static_cast<Extended>(f) > V ? std::nextafter(f, 0.0F) : f;
}

// One nearest-neighbour walk at a time. Each step takes the remaining point of the
// lowest (cost, point index): ties at the cheapest go to the earliest point of the order
// the walks start from. A step finds the geometrically nearest remaining points in
// plain double arithmetic (all within a hair of the nearest distance), from the point's
// neighbour list while that is sure to hold them, else from the tree, and compares their
// exact costs; only when the adjuster's lower bound of the cost cannot rule out farther
// points (surcharges between objects, costs that stay flat over a distance) are those
// visited too, every box and point that is provably dearer skipped. The boxes shrink to
// the points left, so that the sparse end of a walk prunes as well as its start.
class TNcTourWalk
{
    using TBox = TNcTourIndex::TBox;
    using TNode = TNcTourIndex::TNode;

public:
    explicit TNcTourWalk(const TNcTourIndex &Index)
        : FIx(Index)
        , FP(Index.Points)
        , FN(Index.N)
        , FAlive(static_cast<size_t>(std::max(FN, 0)) + 1, 1)
        , FBoxes(Index.Boxes)
        , FStale(Index.Nodes.size(), 0)
        , FPath(static_cast<size_t>(FN + 1))
        , FSlots(static_cast<size_t>(FN + 1))
        , FVia(static_cast<size_t>(FN + 1))
        , FTreeCost(static_cast<size_t>(FN + 1))
    {
    }

    // The neighbour lists of the index, made with this walk's search.
    void MakeNeighbourLists(TNcTourIndex &Index)
    {
        const auto size = static_cast<size_t>(std::max(FN, 0));
        const auto k = static_cast<size_t>(TNcTourIndex::cNeighbours);
        Index.Near.assign(size * k, static_cast<std::uint32_t>(FN) << TNcTourIndex::cFlagBits);
        Index.NearLow.assign(size * k, 0);
        Index.NearCost.assign(size * k, 0);
        for (int s = 0; s < FN; ++s) {
            SetQuery(s);
            FNearD2 = std::numeric_limits<double>::infinity();
            FNear.clear();
            FAlive[static_cast<size_t>(s)] = 0;
            Nearest(0, true);
            FAlive[static_cast<size_t>(s)] = 1;
            const double limit
                = FNear.size() == k ? FNear.back().D2 : std::numeric_limits<double>::infinity();
            const size_t base = static_cast<size_t>(s) * k;
            for (size_t j = 0; j < FNear.size(); ++j)
                Index.NearCost[base + j]
                    = FP.CalcAbstand(FFrom, FIx.Id[static_cast<size_t>(FNear[j].Slot)]);
            for (size_t j = 0; j < FNear.size(); ++j) {
                const Extended cost = Index.NearCost[base + j];
                const double nearBound = FNear[j].D2 * cNearSlack;
                std::uint32_t word = static_cast<std::uint32_t>(FNear[j].Slot)
                    << TNcTourIndex::cFlagBits;
                if (nearBound < limit && FP.LowerBoundOf(LowerDistance(nearBound)) > cost)
                    word |= TNcTourIndex::cDecides;
                std::uint32_t group = 0;
                bool equal = true;
                for (size_t t = j + 1; t < FNear.size() && FNear[t].D2 < nearBound; ++t) {
                    ++group;
                    equal = equal && Index.NearCost[base + t] == cost;
                }
                word |= group << TNcTourIndex::cGroupShift;
                if (equal)
                    word |= TNcTourIndex::cEqual;
                Index.Near[base + j] = word;
                Index.NearLow[base + j] = LowFloat(cost);
            }
        }
    }

    // A walk from first point First goes step by step, so that a thread can take
    // turns between walks: while one waits for its neighbour list from memory, the
    // others go on.
    void Begin(int First)
    {
        std::fill(FAlive.begin(), FAlive.end(), 1);
        FBoxes = FIx.Boxes;
        std::fill(FStale.begin(), FStale.end(), 0);
        FStaleLeaves.clear();
        FSlot = FIx.SlotOf[static_cast<size_t>(First)];
        Remove(FSlot);
        FSlots[1] = FSlot;
        FA = 1;
        FStart = FP.HasStart() ? FP.CalcAbstand(0, First) : 0;
        FLowLength = static_cast<double>(LowFloat(FStart));
        Prefetch();
    }

    enum class TState { Going, Finished, Dropped };

    // One step; Dropped once the length so far passes Bound (the length of a complete
    // tour: this one cannot be shorter).
    TState Advance(double Bound)
    {
        if (FA >= FN)
            return TState::Finished;
        // The length so far is a lower bound summed in double: its rounding stays far
        // below the margin by which it must pass the bound.
        if (FLowLength > Bound * (1 + 1e-9))
            return TState::Dropped;
        FSlot = Step(FSlot);
        FLowLength += FLow;
        const auto a = static_cast<size_t>(++FA);
        FSlots[a] = FSlot;
        FVia[a] = static_cast<signed char>(FBestJ);
        if (FBestJ < 0)
            FTreeCost[a] = FBestCost;
        Remove(FSlot);
        Prefetch();
        return TState::Going;
    }

    // The order and exact length of a finished walk, its exact costs summed in the order
    // of its steps.
    Extended Finish()
    {
        FPath[0] = 0;
        for (int a = 1; a <= FN; ++a)
            FPath[static_cast<size_t>(a)]
                = FIx.Id[static_cast<size_t>(FSlots[static_cast<size_t>(a)])];
        Extended length = FStart;
        for (size_t a = 2; a <= static_cast<size_t>(FN); ++a)
            length += FVia[a] >= 0 ? FIx.NearCost[static_cast<size_t>(FSlots[a - 1])
                              * static_cast<size_t>(TNcTourIndex::cNeighbours)
                          + static_cast<size_t>(FVia[a])]
                                   : FTreeCost[a];
        return length;
    }

    const TOptPath &Path() const { return FPath; }

private:
    // The neighbour list the next step reads.
    void Prefetch() const
    {
        if (FN <= 0)
            return;
        const size_t at
            = static_cast<size_t>(FSlot) * static_cast<size_t>(TNcTourIndex::cNeighbours);
        for (size_t b = 0; b < sizeof(std::uint32_t) * TNcTourIndex::cNeighbours; b += 64)
            __builtin_prefetch(reinterpret_cast<const char *>(FIx.Near.data() + at) + b);
        __builtin_prefetch(FIx.NearLow.data() + at);
    }

    // Points this little farther than the nearest are compared by exact cost.
    static constexpr double cNearSlack = 1 + 1e-8;

    struct TCandidate {
        int Slot;
        double D2;
    };

    void SetQuery(int Slot)
    {
        FFrom = FIx.Id[static_cast<size_t>(Slot)];
        FQx = FIx.QueryX[static_cast<size_t>(Slot)];
        FQy = FIx.QueryY[static_cast<size_t>(Slot)];
    }

    // The step from the neighbour list of the point in Slot alone, where the nearest
    // point left decides it: the cheapest of the points within a hair of its distance, by
    // the costs worked out before. Most steps end here, with the one word of the nearest
    // point left and its cost read.
    bool StepFromList(int Slot)
    {
        constexpr auto k = static_cast<size_t>(TNcTourIndex::cNeighbours);
        constexpr int shift = TNcTourIndex::cFlagBits;
        const size_t base = static_cast<size_t>(Slot) * k;
        const std::uint32_t *e = FIx.Near.data() + base;
        // The slot past the last one is never taken.
        size_t j = 0;
        while (j < k && !FAlive[e[j] >> shift])
            ++j;
        if (j == k || !(e[j] & TNcTourIndex::cDecides))
            return false;
        FBestSlot = static_cast<int>(e[j] >> shift);
        size_t bestJ = j;
        const size_t end = j + 1 + ((e[j] >> TNcTourIndex::cGroupShift) & TNcTourIndex::cGroupMask);
        if (end > j + 1) {
            const bool equal = e[j] & TNcTourIndex::cEqual;
            if (!equal)
                FBestCost = FIx.NearCost[base + j];
            int best = FIx.Id[static_cast<size_t>(FBestSlot)];
            for (size_t t = j + 1; t < end; ++t) {
                const auto slot = static_cast<int>(e[t] >> shift);
                if (!FAlive[static_cast<size_t>(slot)])
                    continue;
                const int point = FIx.Id[static_cast<size_t>(slot)];
                if (equal) {
                    if (point >= best)
                        continue;
                } else {
                    const Extended cost = FIx.NearCost[base + t];
                    if (cost > FBestCost || (cost == FBestCost && point >= best))
                        continue;
                    FBestCost = cost;
                }
                best = point;
                bestJ = t;
                FBestSlot = slot;
            }
        }
        FBestJ = static_cast<int>(bestJ);
        FLow = FIx.NearLow[base + bestJ];
        return true;
    }

    // A distance not above any whose squared double value is D2.
    Extended LowerDistance(double D2) const
    {
        return std::max<Extended>(
            0, static_cast<Extended>(std::sqrt(D2)) * (1 - 1e-9L) - FIx.Delta);
    }

    // The slot of the cheapest remaining point from the point in Slot; a lower bound of
    // its cost in FLow.
    int Step(int Slot)
    {
        if (StepFromList(Slot))
            return FBestSlot;
        const int slot = StepFromTree(Slot);
        FBestJ = -1;
        FLow = LowFloat(FBestCost);
        return slot;
    }

    int StepFromTree(int Slot)
    {
        SetQuery(Slot);
        FNearD2 = std::numeric_limits<double>::infinity();
        FNear.clear();
        ShrinkBoxes();
        Nearest(0, false);
        FPruneD2 = std::numeric_limits<double>::infinity();
        FKeepD2 = -1;
        const double nearBound = FNearD2 * cNearSlack;
        const auto nearest = std::find_if(
            FNear.begin(), FNear.end(), [this](const TCandidate &C) { return C.D2 == FNearD2; });
        // Coordinates that compare with nothing (NaN) leave no nearest point.
        FBestSlot = nearest != FNear.end() ? nearest->Slot : FirstAlive();
        FBest = FIx.Id[static_cast<size_t>(FBestSlot)];
        FBestCost = FP.CalcAbstand(FFrom, FBest);
        if (nearest == FNear.end() || !Beyond(nearBound)) {
            Cheapest(0);
            return FBestSlot;
        }
        // Nothing at nearBound or beyond can cost as little: the candidates within it are
        // all there is to compare.
        for (const TCandidate &c : FNear)
            if (c.D2 < nearBound)
                Consider(c.Slot);
        return FBestSlot;
    }

    void Consider(int Slot)
    {
        const int point = FIx.Id[static_cast<size_t>(Slot)];
        if (point == FBest)
            return;
        const Extended cost = FP.CalcAbstand(FFrom, point);
        if (cost < FBestCost || (cost == FBestCost && point < FBest)) {
            if (cost < FBestCost)
                FKeepD2 = -1;
            FBestCost = cost;
            FBest = point;
            FBestSlot = Slot;
        }
    }

    int FirstAlive() const
    {
        return static_cast<int>(std::find(FAlive.begin(), FAlive.begin() + FN, 1) - FAlive.begin());
    }

    // The boxes shrink only when the tree is searched next: most steps never need it,
    // and many removals then share the nodes to mend.
    void Remove(int Slot)
    {
        FAlive[static_cast<size_t>(Slot)] = 0;
        const int leaf = FIx.LeafOf[static_cast<size_t>(Slot)];
        if (!FStale[static_cast<size_t>(leaf)]) {
            FStale[static_cast<size_t>(leaf)] = 1;
            FStaleLeaves.push_back(leaf);
        }
    }

    // Every stale box shrinks to the points left. The nodes above stale leaves are marked
    // stale first, so that the stale nodes hang together from the root down (an inner
    // node found stale has all its ancestors stale already).
    void ShrinkBoxes()
    {
        const TNode *nodes = FIx.Nodes.data();
        char *stale = FStale.data();
        for (const int leaf : FStaleLeaves)
            for (int k = nodes[leaf].Parent; k >= 0 && !stale[k]; k = nodes[k].Parent)
                stale[k] = 1;
        FStaleLeaves.clear();
        if (!FStale.empty() && stale[0])
            Shrink(0);
    }

    void Shrink(int Node)
    {
        const auto k = static_cast<size_t>(Node);
        FStale[k] = 0;
        const TNode &node = FIx.Nodes[k];
        if (node.Left >= 0) {
            if (FStale[static_cast<size_t>(node.Left)])
                Shrink(node.Left);
            if (FStale[static_cast<size_t>(node.Right)])
                Shrink(node.Right);
            FBoxes[k] = TNcTourIndex::Join(
                FBoxes[static_cast<size_t>(node.Left)], FBoxes[static_cast<size_t>(node.Right)]);
            return;
        }
        TBox box;
        for (int s = node.Lo; s < node.Hi; ++s)
            if (FAlive[static_cast<size_t>(s)])
                box = TNcTourIndex::Join(box, SlotBox(s));
        FBoxes[k] = box;
    }

    TBox SlotBox(int Slot) const
    {
        const double x = FIx.X[static_cast<size_t>(Slot)];
        const double y = FIx.Y[static_cast<size_t>(Slot)];
        return { x, y, x, y };
    }

    // Infinite for a box without points.
    double BoxD2(int Node) const
    {
        const TBox &b = FBoxes[static_cast<size_t>(Node)];
        const double dx = std::max({ b.MinX - FQx, 0.0, FQx - b.MaxX });
        const double dy = std::max({ b.MinY - FQy, 0.0, FQy - b.MaxY });
        return dx * dx + dy * dy;
    }

    double SlotD2(int Slot) const
    {
        const double dx = FIx.X[static_cast<size_t>(Slot)] - FQx;
        const double dy = FIx.Y[static_cast<size_t>(Slot)] - FQy;
        return dx * dx + dy * dy;
    }

    bool Near(double D2) const
    {
        return D2 <= FNearD2 * cNearSlack && D2 < std::numeric_limits<double>::infinity();
    }

    // The nearest remaining points: every one within the slack of the nearest distance
    // ends up in FNear (with some farther ones met before). With Few, the cNeighbours
    // nearest instead, nearest first (FNearD2 the farthest of them once there are so many).
    void Nearest(int Node, bool Few)
    {
        const TNode &node = FIx.Nodes[static_cast<size_t>(Node)];
        if (node.Left < 0) {
            for (int s = node.Lo; s < node.Hi; ++s) {
                if (!FAlive[static_cast<size_t>(s)])
                    continue;
                const double d2 = SlotD2(s);
                if (Few) {
                    if (d2 < FNearD2
                        || FNear.size() < static_cast<size_t>(TNcTourIndex::cNeighbours))
                        Keep({ s, d2 });
                } else if (Near(d2)) {
                    FNearD2 = std::min(FNearD2, d2);
                    FNear.push_back({ s, d2 });
                }
            }
            return;
        }
        const double dl = BoxD2(node.Left);
        const double dr = BoxD2(node.Right);
        const int first = dl <= dr ? node.Left : node.Right;
        const int second = dl <= dr ? node.Right : node.Left;
        const auto visit = [&](double D2) {
            return Few ? D2 < std::numeric_limits<double>::infinity()
                    && (D2 < FNearD2
                        || FNear.size() < static_cast<size_t>(TNcTourIndex::cNeighbours))
                       : Near(D2);
        };
        if (visit(std::min(dl, dr)))
            Nearest(first, Few);
        if (visit(std::max(dl, dr)))
            Nearest(second, Few);
    }

    // Into the sorted list of the nearest few (by distance, then slot).
    void Keep(const TCandidate &C)
    {
        auto at = std::upper_bound(
            FNear.begin(), FNear.end(), C, [](const TCandidate &A, const TCandidate &B) {
                return A.D2 < B.D2 || (A.D2 == B.D2 && A.Slot < B.Slot);
            });
        FNear.insert(at, C);
        const auto k = static_cast<size_t>(TNcTourIndex::cNeighbours);
        if (FNear.size() > k)
            FNear.pop_back();
        if (FNear.size() == k)
            FNearD2 = FNear.back().D2;
    }

    // Nothing at squared double distance D2 or beyond can cost as little as the cheapest
    // so far. The cost bound is asked only between the largest distance known to pass
    // and the smallest known to fail.
    bool Beyond(double D2)
    {
        if (D2 >= FPruneD2)
            return true;
        if (D2 <= FKeepD2)
            return false;
        if (FP.LowerBoundOf(LowerDistance(D2)) > FBestCost) {
            FPruneD2 = D2;
            return true;
        }
        FKeepD2 = D2;
        return false;
    }

    // Every remaining point that may cost no more than the cheapest so far.
    void Cheapest(int Node)
    {
        const double d2 = BoxD2(Node);
        if (d2 == std::numeric_limits<double>::infinity() || Beyond(d2))
            return;
        const TNode &node = FIx.Nodes[static_cast<size_t>(Node)];
        if (node.Left >= 0) {
            Cheapest(node.Left);
            Cheapest(node.Right);
            return;
        }
        for (int s = node.Lo; s < node.Hi; ++s)
            if (FAlive[static_cast<size_t>(s)] && !Beyond(SlotD2(s)))
                Consider(s);
    }

    const TNcTourIndex &FIx;
    const TPointArr &FP;
    const int FN;
    // By slot, and one past the last that stays.
    std::vector<char> FAlive;
    // Per node: the box of the points left in this walk.
    std::vector<TBox> FBoxes;
    // By node: whether its box may hold removed points; the leaves so marked since the
    // boxes last shrank.
    std::vector<char> FStale;
    std::vector<int> FStaleLeaves;
    TOptPath FPath;
    // The slots of the points of FPath, and for each step its place in the list of the
    // point before (-1 where the tree found it, and then its exact cost), so that the
    // exact length of a finished walk is summed without working out a cost again.
    std::vector<int> FSlots;
    std::vector<signed char> FVia;
    std::vector<Extended> FTreeCost;
    // The walk's position: its step, point and cost from the start.
    int FA = 0;
    int FSlot = 0;
    Extended FStart = 0;
    double FLowLength = 0;
    double FQx = 0, FQy = 0;
    int FFrom = 0;
    double FNearD2 = 0;
    std::vector<TCandidate> FNear;
    Extended FBestCost = 0;
    float FLow = 0;
    int FBest = 0;
    int FBestSlot = 0;
    // Where the step's point stands in the list of the point it leaves (-1: found in the
    // tree).
    int FBestJ = 0;
    double FPruneD2 = 0;
    double FKeepD2 = 0;
};

struct TNearResult {
    Extended Length = std::numeric_limits<Extended>::infinity();
    int First = INT_MAX;
    TOptPath Path;
};

} // namespace

void TNextPoint::Run()
{
    const int n = FPoints.Count();
    if (n < 1)
        return;
    // Short runs are not worth a thread each unless asked for. The cores counted are those
    // this process may run on (a program pinned to two cores gets two threads).
    const int threads = FThreadCount > 0
        ? std::min(FThreadCount, n)
        : std::clamp(QThread::idealThreadCount(), 1, std::max(1, n / 64));
    std::atomic<bool> stop { false };
    std::atomic<int> nextFirst { 1 };
    // The shortest complete length so far, rounded up to a double: a walk already longer
    // cannot win, so dropping it early leaves the result as it is.
    const auto roundUp = [](Extended L) {
        double d = static_cast<double>(L);
        return static_cast<Extended>(d) < L
            ? std::nextafter(d, std::numeric_limits<double>::infinity())
            : d;
    };
    std::atomic<double> bound { roundUp(FOptLeng) };
    std::vector<TNearResult> results(static_cast<size_t>(threads));
    TNcTourIndex index(FPoints);
    TNcTourWalk(index).MakeNeighbourLists(index);
    const auto work = [&](int T) {
        // Each thread takes turns between a few walks (see TNcTourWalk::Begin).
        constexpr int cTurns = 4;
        std::vector<std::unique_ptr<TNcTourWalk>> walks;
        std::vector<int> firsts(cTurns, 0);
        for (int w = 0; w < cTurns; ++w)
            walks.push_back(std::make_unique<TNcTourWalk>(index));
        TNearResult &r = results[static_cast<size_t>(T)];
        int from = 1, to = 1;
        for (;;) {
            bool going = false;
            for (int w = 0; w < cTurns; ++w) {
                int &first = firsts[static_cast<size_t>(w)];
                TNcTourWalk &walk = *walks[static_cast<size_t>(w)];
                if (first == 0) {
                    if (from == to) {
                        // Small batches keep the threads busy to the end whatever walks
                        // are cut short.
                        from = std::min(nextFirst.fetch_add(4, std::memory_order_relaxed), n + 1);
                        to = std::min(from + 4, n + 1);
                    }
                    if (from == to)
                        continue;
                    if (Terminated())
                        stop.store(true, std::memory_order_relaxed);
                    first = from++;
                    walk.Begin(first);
                }
                if (stop.load(std::memory_order_relaxed))
                    return;
                going = true;
                const TNcTourWalk::TState state
                    = walk.Advance(bound.load(std::memory_order_relaxed));
                if (state == TNcTourWalk::TState::Going)
                    continue;
                if (state == TNcTourWalk::TState::Finished) {
                    const Extended l = walk.Finish();
                    const double b = roundUp(l);
                    double seen = bound.load(std::memory_order_relaxed);
                    while (b < seen
                        && !bound.compare_exchange_weak(seen, b, std::memory_order_relaxed)) { }
                    if (l < r.Length || (l == r.Length && first < r.First)) {
                        r.Length = l;
                        r.First = first;
                        r.Path = walk.Path();
                    }
                }
                first = 0;
            }
            if (!going)
                return;
        }
    };
    if (threads == 1) {
        work(0);
    } else {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(work, t);
        for (std::thread &t : pool)
            t.join();
    }
    if (Terminated() || stop.load())
        return;
    // The shortest walk; of equal ones the one from the lowest first point, whichever
    // thread made it.
    const TNearResult *best = nullptr;
    for (const TNearResult &r : results)
        if (!r.Path.empty()
            && (!best || r.Length < best->Length
                || (r.Length == best->Length && r.First < best->First)))
            best = &r;
    if (best) {
        FTmpLeng = best->Length;
        FTmpPath = best->Path;
        SaveIfBetter();
    }
}

// ----- exhaustive searches -----------------------------------------------------------

void TBruteForce::Run()
{
    FTmpPath = FOptPath;
    FTmpLeng = PathLength(0, FPoints.Count());
    FMinLeng = LowerBound(0);
    if (GoodEnough())
        return;
    for (int i = 1; i <= FPoints.Count() && !Terminated(); ++i)
        Permute(1, i, 0);
}

void TBruteForce::Permute(int Depth, int Index, Extended X)
{
    std::swap(FTmpPath[static_cast<size_t>(Depth)], FTmpPath[static_cast<size_t>(Index)]);
    X += FPoints.GetAbstand(
        FTmpPath[static_cast<size_t>(Depth - 1)], FTmpPath[static_cast<size_t>(Depth)]);
    if (AcceptPartial(Depth, X)) {
        FTmpLeng = X + PathLength(Depth, FPoints.Count());
        SaveIfBetter();
        if (!GoodEnough())
            for (int k = Depth + 1; k <= FPoints.Count() && !Terminated(); ++k)
                Permute(Depth + 1, k, X);
    }
    std::swap(FTmpPath[static_cast<size_t>(Depth)], FTmpPath[static_cast<size_t>(Index)]);
}

bool TBruteForce::AcceptPartial(int, Extended) const
{
    return true;
}

bool TBruteForceCheck::AcceptPartial(int, Extended X) const
{
    return X < FOptLeng;
}

bool TBranchBound::AcceptPartial(int Depth, Extended X) const
{
    return X + LowerBound(Depth) < FOptLeng;
}

// ----- TOptimizerSlot ------------------------------------------------------------------

void TOptimizerSlot::Register(TOptimizer *Opt)
{
    const std::lock_guard<std::mutex> lock(FLock);
    FOptimizer = Opt;
    if (FTerminated && Opt)
        Opt->Terminate();
}

void TOptimizerSlot::Unregister()
{
    const std::lock_guard<std::mutex> lock(FLock);
    FOptimizer = nullptr;
}

void TOptimizerSlot::Terminate()
{
    const std::lock_guard<std::mutex> lock(FLock);
    FTerminated = true;
    if (FOptimizer)
        FOptimizer->Terminate();
}

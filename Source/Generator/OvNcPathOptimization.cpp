#include "Generator/OvNcPathOptimization.h"

#include <algorithm>
#include <climits>
#include <cmath>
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
        l += FPoints.GetAbstand(FTmpPath[static_cast<size_t>(k)], FTmpPath[static_cast<size_t>(k + 1)]);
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
    FMinLeng = LowerBound(1);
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
                m = std::min(m, FPoints.GetAbstand(FTmpPath[static_cast<size_t>(j)], FTmpPath[static_cast<size_t>(i)]));
        sum += m;
    }
    return sum;
}

// ----- TNextPoint -------------------------------------------------------------------

namespace {

// The plain walk, for tours with ties: the order under test, the position of every
// point in it, and a segment tree over the positions whose nodes hold the box of the
// entry points not yet visited. The scan of the plain formulation takes the first candidate and then every
// later one that is strictly cheaper than all before it (each is swapped forward at
// once); those records are found left to right, skipping every stretch of positions
// whose box cannot hold a point cheaper than the last record.
class TNearWalk
{
public:
    explicit TNearWalk(const TPointArr &P)
        : FP(P)
    {
        const int n = P.Count();
        FPath.resize(static_cast<size_t>(n + 1));
        FPos.resize(static_cast<size_t>(n + 1));
        FX.resize(static_cast<size_t>(n + 1));
        FY.resize(static_cast<size_t>(n + 1));
        for (int i = 0; i <= n; ++i) {
            FX[static_cast<size_t>(i)] = static_cast<double>(P.Entry(i).x);
            FY[static_cast<size_t>(i)] = static_cast<double>(P.Entry(i).y);
        }
        while (FLeaves < n + 1)
            FLeaves *= 2;
        FBox.resize(static_cast<size_t>(2 * FLeaves));
    }

    // The tour from first point First; false when stopped or when its length grew
    // beyond Bound (the length of a complete tour: this one cannot be shorter).
    bool Walk(int First, const std::atomic<bool> &Stop, const std::atomic<double> &Bound, Extended &Length)
    {
        const int n = FP.Count();
        for (int i = 0; i <= n; ++i)
            FPath[static_cast<size_t>(i)] = FPos[static_cast<size_t>(i)] = i;
        std::swap(FPath[1], FPath[static_cast<size_t>(First)]);
        FPos[static_cast<size_t>(First)] = 1;
        FPos[1] = First;
        for (int k = 0; k < FLeaves; ++k)
            FBox[static_cast<size_t>(FLeaves + k)] = k >= 2 && k <= n ? PointBox(FPath[static_cast<size_t>(k)]) : TBox();
        for (int k = FLeaves - 1; k >= 1; --k)
            FBox[static_cast<size_t>(k)] = Join(FBox[static_cast<size_t>(2 * k)], FBox[static_cast<size_t>(2 * k + 1)]);
        Length = FP.HasStart() ? FP.GetAbstand(FPath[0], FPath[1]) : 0;
        for (int a = 1; a < n; ++a) {
            if (Stop.load(std::memory_order_relaxed) || Length > Bound.load(std::memory_order_relaxed))
                return false;
            const int c = FPath[static_cast<size_t>(a)];
            const TVektor &q = FP.Exit(c);
            FQx = static_cast<double>(q.x);
            FQy = static_cast<double>(q.y);
            FFrom = c;
            FRecords.clear();
            FMin = std::numeric_limits<Extended>::infinity();
            Scan(1, 0, FLeaves);
            // Each record after the first is swapped into a + 1 in turn.
            for (size_t k = 1; k < FRecords.size(); ++k)
                SwapPositions(a + 1, FRecords[k]);
            Length += FMin;
            SetLeaf(a + 1, TBox());
        }
        return true;
    }

    const TOptPath &Path() const { return FPath; }

private:
    struct TBox {
        double MinX = std::numeric_limits<double>::infinity();
        double MinY = std::numeric_limits<double>::infinity();
        double MaxX = -std::numeric_limits<double>::infinity();
        double MaxY = -std::numeric_limits<double>::infinity();
        bool Empty() const { return MinX > MaxX; }
    };

    TBox PointBox(int Point) const
    {
        const double x = FX[static_cast<size_t>(Point)];
        const double y = FY[static_cast<size_t>(Point)];
        return { x, y, x, y };
    }

    static TBox Join(const TBox &A, const TBox &B)
    {
        return { std::min(A.MinX, B.MinX), std::min(A.MinY, B.MinY), std::max(A.MaxX, B.MaxX),
            std::max(A.MaxY, B.MaxY) };
    }

    void SetLeaf(int Position, const TBox &Box)
    {
        size_t k = static_cast<size_t>(FLeaves + Position);
        FBox[k] = Box;
        for (k /= 2; k >= 1; k /= 2)
            FBox[k] = Join(FBox[2 * k], FBox[2 * k + 1]);
    }

    void SwapPositions(int PA, int PB)
    {
        const int ea = FPath[static_cast<size_t>(PA)];
        const int eb = FPath[static_cast<size_t>(PB)];
        FPath[static_cast<size_t>(PA)] = eb;
        FPath[static_cast<size_t>(PB)] = ea;
        FPos[static_cast<size_t>(ea)] = PB;
        FPos[static_cast<size_t>(eb)] = PA;
        SetLeaf(PA, PointBox(eb));
        SetLeaf(PB, PointBox(ea));
    }

    Extended Bound(const TBox &B) const
    {
        const double dx = std::max({ B.MinX - FQx, 0.0, FQx - B.MaxX });
        const double dy = std::max({ B.MinY - FQy, 0.0, FQy - B.MaxY });
        // Slightly below the box distance: the costs are computed in another precision.
        return FP.LowerBoundOf(static_cast<Extended>(std::sqrt(dx * dx + dy * dy) * (1 - 1e-9)));
    }

    void Scan(int Node, int Lo, int Hi)
    {
        const TBox &box = FBox[static_cast<size_t>(Node)];
        if (box.Empty() || Bound(box) >= FMin)
            return;
        if (Hi - Lo == 1) {
            const Extended cost = FP.CalcAbstand(FFrom, FPath[static_cast<size_t>(Lo)]);
            if (cost < FMin) {
                FMin = cost;
                FRecords.push_back(Lo);
            }
            return;
        }
        const int mid = (Lo + Hi) / 2;
        Scan(2 * Node, Lo, mid);
        Scan(2 * Node + 1, mid, Hi);
    }

    const TPointArr &FP;
    TOptPath FPath;
    std::vector<int> FPos;
    std::vector<double> FX, FY;
    int FLeaves = 1;
    std::vector<TBox> FBox;
    double FQx = 0, FQy = 0;
    int FFrom = 0;
    Extended FMin = 0;
    std::vector<int> FRecords;
};

// The walk where no two candidates ever cost exactly the same at the cheapest: then the
// scan's reordering of the candidates decides nothing, and each step is the cheapest
// remaining point, found in a k-d tree over the entry points. A tie at the cheapest
// ends the walk undecided; the scan's order is then needed (TNearWalk).
class TGreedyWalk
{
public:
    enum TOutcome { Done, Tie, Dropped };

    explicit TGreedyWalk(const TPointArr &P)
        : FP(P)
        , FN(P.Count())
    {
        const auto size = static_cast<size_t>(FN + 1);
        FPath.resize(size);
        FAlive.resize(size);
        FLeafOf.resize(size);
        FX.resize(size);
        FY.resize(size);
        for (int i = 0; i <= FN; ++i) {
            FX[static_cast<size_t>(i)] = static_cast<double>(P.Entry(i).x);
            FY[static_cast<size_t>(i)] = static_cast<double>(P.Entry(i).y);
        }
        for (int i = 1; i <= FN; ++i)
            FOrder.push_back(i);
        if (FN >= 1)
            Build(0, FN, -1);
        FLeft.resize(FNodes.size());
    }

    // Dropped when stopped or when the length grew beyond Bound.
    TOutcome Walk(int First, const std::atomic<bool> &Stop, const std::atomic<double> &Bound, Extended &Length)
    {
        const int n = FN;
        for (int i = 0; i <= n; ++i)
            FAlive[static_cast<size_t>(i)] = i >= 1 && i != First;
        for (size_t k = FNodes.size(); k-- > 0;) {
            const TNode &node = FNodes[k];
            int left = 0;
            if (node.Left >= 0) {
                left = FLeft[static_cast<size_t>(node.Left)] + FLeft[static_cast<size_t>(node.Right)];
            } else {
                for (int j = node.Lo; j < node.Hi; ++j)
                    left += FAlive[static_cast<size_t>(FOrder[static_cast<size_t>(j)])];
            }
            FLeft[k] = left;
        }
        FPath[0] = 0;
        FPath[1] = First;
        Length = FP.HasStart() ? FP.GetAbstand(0, First) : 0;
        for (int a = 1; a < n; ++a) {
            if (Stop.load(std::memory_order_relaxed) || Length > Bound.load(std::memory_order_relaxed))
                return Dropped;
            FFrom = FPath[static_cast<size_t>(a)];
            const TVektor &q = FP.Exit(FFrom);
            FQx = static_cast<double>(q.x);
            FQy = static_cast<double>(q.y);
            FBestCost = std::numeric_limits<Extended>::infinity();
            FBest = 0;
            FTie = false;
            FPruneDist = std::numeric_limits<double>::infinity();
            FKeepDist = -1;
            Search(0);
            if (FTie)
                return Tie;
            Length += FBestCost;
            FPath[static_cast<size_t>(a + 1)] = FBest;
            FAlive[static_cast<size_t>(FBest)] = 0;
            for (int k = FLeafOf[static_cast<size_t>(FBest)]; k >= 0; k = FNodes[static_cast<size_t>(k)].Parent)
                --FLeft[static_cast<size_t>(k)];
        }
        return Done;
    }

    const TOptPath &Path() const { return FPath; }

private:
    static constexpr int cLeafSize = 12;

    struct TNode {
        double MinX, MinY, MaxX, MaxY;
        int Lo, Hi; // points FOrder[Lo..Hi)
        int Left = -1, Right = -1, Parent = -1;
    };

    int Build(int Lo, int Hi, int Parent)
    {
        const int index = static_cast<int>(FNodes.size());
        TNode node { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), Lo, Hi };
        node.Parent = Parent;
        for (int k = Lo; k < Hi; ++k) {
            const auto p = static_cast<size_t>(FOrder[static_cast<size_t>(k)]);
            node.MinX = std::min(node.MinX, FX[p]);
            node.MinY = std::min(node.MinY, FY[p]);
            node.MaxX = std::max(node.MaxX, FX[p]);
            node.MaxY = std::max(node.MaxY, FY[p]);
        }
        FNodes.push_back(node);
        if (Hi - Lo <= cLeafSize) {
            for (int k = Lo; k < Hi; ++k)
                FLeafOf[static_cast<size_t>(FOrder[static_cast<size_t>(k)])] = index;
            return index;
        }
        const bool byX = node.MaxX - node.MinX >= node.MaxY - node.MinY;
        const int mid = (Lo + Hi) / 2;
        const auto &coord = byX ? FX : FY;
        std::nth_element(FOrder.begin() + Lo, FOrder.begin() + mid, FOrder.begin() + Hi, [&](int A, int B) {
            const double ca = coord[static_cast<size_t>(A)];
            const double cb = coord[static_cast<size_t>(B)];
            return ca < cb || (ca == cb && A < B);
        });
        const int left = Build(Lo, mid, index);
        const int right = Build(mid, Hi, index);
        FNodes[static_cast<size_t>(index)].Left = left;
        FNodes[static_cast<size_t>(index)].Right = right;
        return index;
    }

    // The squared distance from the query point to a box, slightly below: the costs are
    // computed in another precision.
    double BoxDistance(const TNode &B) const
    {
        const double dx = std::max({ B.MinX - FQx, 0.0, FQx - B.MaxX });
        const double dy = std::max({ B.MinY - FQy, 0.0, FQy - B.MaxY });
        return (dx * dx + dy * dy) * (1 - 2e-9);
    }

    // Nothing at squared distance SquaredD or beyond can cost as little as the cheapest so far. The
    // cost bound is asked only between the largest distance known to pass and the
    // smallest known to fail.
    bool Beyond(double SquaredD)
    {
        if (SquaredD >= FPruneDist)
            return true;
        if (SquaredD <= FKeepDist)
            return false;
        if (FP.LowerBoundOf(static_cast<Extended>(std::sqrt(SquaredD))) > FBestCost) {
            FPruneDist = SquaredD;
            return true;
        }
        FKeepDist = SquaredD;
        return false;
    }

    // The cheapest point left; FTie when another costs exactly as much.
    void Search(int Node)
    {
        if (FLeft[static_cast<size_t>(Node)] == 0)
            return;
        const TNode &node = FNodes[static_cast<size_t>(Node)];
        if (Beyond(BoxDistance(node)))
            return;
        if (node.Left < 0) {
            for (int k = node.Lo; k < node.Hi; ++k) {
                const int p = FOrder[static_cast<size_t>(k)];
                if (!FAlive[static_cast<size_t>(p)])
                    continue;
                const double dx = FX[static_cast<size_t>(p)] - FQx;
                const double dy = FY[static_cast<size_t>(p)] - FQy;
                if ((dx * dx + dy * dy) * (1 - 2e-9) >= FPruneDist)
                    continue;
                const Extended cost = FP.CalcAbstand(FFrom, p);
                if (cost < FBestCost) {
                    FBestCost = cost;
                    FBest = p;
                    FTie = false;
                    FKeepDist = -1;
                } else if (cost == FBestCost) {
                    FTie = true;
                }
            }
            return;
        }
        const double left = BoxDistance(FNodes[static_cast<size_t>(node.Left)]);
        const double right = BoxDistance(FNodes[static_cast<size_t>(node.Right)]);
        if (left <= right) {
            Search(node.Left);
            Search(node.Right);
        } else {
            Search(node.Right);
            Search(node.Left);
        }
    }

    const TPointArr &FP;
    const int FN;
    TOptPath FPath;
    std::vector<char> FAlive;
    std::vector<int> FLeafOf;
    std::vector<double> FX, FY;
    std::vector<int> FOrder;
    std::vector<TNode> FNodes;
    std::vector<int> FLeft;
    double FQx = 0, FQy = 0;
    int FFrom = 0;
    Extended FBestCost = 0;
    int FBest = 0;
    bool FTie = false;
    double FPruneDist = 0;
    double FKeepDist = 0;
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
    int threads = FThreadCount > 0 ? FThreadCount : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, std::max(1, n / 64));
    std::atomic<bool> stop { false };
    // The shortest complete length so far, rounded up to a double: a walk already longer
    // cannot win, so dropping it early leaves the result as it is.
    const auto roundUp = [](Extended L) {
        double d = static_cast<double>(L);
        return static_cast<Extended>(d) < L ? std::nextafter(d, std::numeric_limits<double>::infinity()) : d;
    };
    std::atomic<double> bound { roundUp(FOptLeng) };
    std::vector<TNearResult> results(static_cast<size_t>(threads));
    const auto work = [&](int T) {
        TGreedyWalk greedy(FPoints);
        std::unique_ptr<TNearWalk> exact;
        TNearResult &r = results[static_cast<size_t>(T)];
        for (int i = 1 + T; i <= n; i += threads) {
            if (Terminated())
                stop.store(true, std::memory_order_relaxed);
            Extended l = 0;
            const TGreedyWalk::TOutcome outcome = greedy.Walk(i, stop, bound, l);
            const TOptPath *path = &greedy.Path();
            if (outcome == TGreedyWalk::Tie) {
                if (!exact)
                    exact = std::make_unique<TNearWalk>(FPoints);
                if (!exact->Walk(i, stop, bound, l)) {
                    if (stop.load(std::memory_order_relaxed))
                        return;
                    continue;
                }
                path = &exact->Path();
            } else if (outcome == TGreedyWalk::Dropped) {
                if (stop.load(std::memory_order_relaxed))
                    return;
                continue;
            }
            const double b = roundUp(l);
            double seen = bound.load(std::memory_order_relaxed);
            while (b < seen && !bound.compare_exchange_weak(seen, b, std::memory_order_relaxed)) { }
            // Starts are taken in ascending order: the earlier of equal lengths stays.
            if (l < r.Length) {
                r.Length = l;
                r.First = i;
                r.Path = *path;
            }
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
    const TNearResult *best = nullptr;
    for (const TNearResult &r : results)
        if (!r.Path.empty() && (!best || r.Length < best->Length || (r.Length == best->Length && r.First < best->First)))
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
    X += FPoints.GetAbstand(FTmpPath[static_cast<size_t>(Depth - 1)], FTmpPath[static_cast<size_t>(Depth)]);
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

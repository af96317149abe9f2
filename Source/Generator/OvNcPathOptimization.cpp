#include "Generator/OvNcPathOptimization.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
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
    static constexpr int cNeighbours = 8;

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
    // A neighbour of a point: its slot (-1 where there are fewer points), squared
    // distance and exact cost, and whether the list decides a step to it: when it is the
    // nearest point left, no point outside the list is as near and nothing beyond a
    // hair of its distance can cost as little. These hold whatever is left, so they are
    // worked out once for all walks.
    struct TNeighbour {
        Extended Cost = 0;
        double D2 = 0;
        int Slot = -1;
        bool Decides = false;
    };
    // By slot, cNeighbours each, nearest first.
    std::vector<TNeighbour> Neighbours;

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
        , FAlive(static_cast<size_t>(std::max(FN, 0)), 1)
        , FBoxes(Index.Boxes)
        , FStale(Index.Nodes.size(), 0)
        , FPath(static_cast<size_t>(FN + 1))
    {
    }

    // The neighbour lists of the index, made with this walk's search.
    void MakeNeighbourLists(TNcTourIndex &Index)
    {
        const auto size = static_cast<size_t>(std::max(FN, 0));
        const auto k = static_cast<size_t>(TNcTourIndex::cNeighbours);
        Index.Neighbours.assign(size * k, {});
        for (int s = 0; s < FN; ++s) {
            SetQuery(s);
            FNearD2 = std::numeric_limits<double>::infinity();
            FNear.clear();
            FAlive[static_cast<size_t>(s)] = 0;
            Nearest(0, true);
            FAlive[static_cast<size_t>(s)] = 1;
            const double limit
                = FNear.size() == k ? FNear.back().D2 : std::numeric_limits<double>::infinity();
            for (size_t j = 0; j < FNear.size(); ++j) {
                TNcTourIndex::TNeighbour &e = Index.Neighbours[static_cast<size_t>(s) * k + j];
                e.Slot = FNear[j].Slot;
                e.D2 = FNear[j].D2;
                e.Cost = FP.CalcAbstand(FFrom, FIx.Id[static_cast<size_t>(e.Slot)]);
                const double nearBound = e.D2 * cNearSlack;
                e.Decides = nearBound < limit && FP.LowerBoundOf(LowerDistance(nearBound)) > e.Cost;
            }
        }
    }

    // The tour from first point First; false when stopped or when its length grew
    // beyond Bound (the length of a complete tour: this one cannot be shorter).
    bool Walk(int First, const std::atomic<bool> &Stop, const std::atomic<double> &Bound,
        Extended &Length)
    {
        std::fill(FAlive.begin(), FAlive.end(), 1);
        FBoxes = FIx.Boxes;
        for (int k : FStaleNodes)
            FStale[static_cast<size_t>(k)] = 0;
        FStaleNodes.clear();
        int slot = FIx.SlotOf[static_cast<size_t>(First)];
        Remove(slot);
        FPath[0] = 0;
        FPath[1] = First;
        Length = FP.HasStart() ? FP.CalcAbstand(0, First) : 0;
        for (int a = 1; a < FN; ++a) {
            if (Stop.load(std::memory_order_relaxed)
                || Length > Bound.load(std::memory_order_relaxed))
                return false;
            slot = Step(slot);
            Length += FBestCost;
            FPath[static_cast<size_t>(a + 1)] = FBest;
            Remove(slot);
        }
        return true;
    }

    const TOptPath &Path() const { return FPath; }

private:
    // Points this little farther than the nearest are compared by exact cost.
    static constexpr double cNearSlack = 1 + 1e-8;

    struct TCandidate {
        int Slot;
        double D2;
    };

    void SetQuery(int Slot)
    {
        FFrom = FIx.Id[static_cast<size_t>(Slot)];
        FFromSlot = Slot;
        FQx = FIx.QueryX[static_cast<size_t>(Slot)];
        FQy = FIx.QueryY[static_cast<size_t>(Slot)];
    }

    // The step from the neighbour list alone, where the nearest point left decides it:
    // the cheapest of the points within a hair of its distance, by the costs worked out
    // before.
    bool StepFromList()
    {
        const auto k = static_cast<size_t>(TNcTourIndex::cNeighbours);
        const TNcTourIndex::TNeighbour *e
            = FIx.Neighbours.data() + static_cast<size_t>(FFromSlot) * k;
        size_t j = 0;
        while (j < k && e[j].Slot >= 0 && !FAlive[static_cast<size_t>(e[j].Slot)])
            ++j;
        if (j == k || e[j].Slot < 0 || !e[j].Decides)
            return false;
        const double nearBound = e[j].D2 * cNearSlack;
        FBestSlot = e[j].Slot;
        FBest = FIx.Id[static_cast<size_t>(FBestSlot)];
        FBestCost = e[j].Cost;
        for (++j; j < k && e[j].Slot >= 0 && e[j].D2 < nearBound; ++j) {
            if (!FAlive[static_cast<size_t>(e[j].Slot)])
                continue;
            const int point = FIx.Id[static_cast<size_t>(e[j].Slot)];
            if (e[j].Cost < FBestCost || (e[j].Cost == FBestCost && point < FBest)) {
                FBestCost = e[j].Cost;
                FBest = point;
                FBestSlot = e[j].Slot;
            }
        }
        return true;
    }

    // A distance not above any whose squared double value is D2.
    Extended LowerDistance(double D2) const
    {
        return std::max<Extended>(
            0, static_cast<Extended>(std::sqrt(D2)) * (1 - 1e-9L) - FIx.Delta);
    }

    // The slot of the cheapest remaining point from the point in Slot; the point and
    // its cost in FBest and FBestCost.
    int Step(int Slot)
    {
        SetQuery(Slot);
        if (StepFromList())
            return FBestSlot;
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
        return static_cast<int>(std::find(FAlive.begin(), FAlive.end(), 1) - FAlive.begin());
    }

    // The boxes shrink only when the tree is searched next: most steps never need it,
    // and many removals then share the nodes to mend.
    void Remove(int Slot)
    {
        FAlive[static_cast<size_t>(Slot)] = 0;
        MarkStale(FIx.LeafOf[static_cast<size_t>(Slot)]);
    }

    void MarkStale(int Node)
    {
        if (!FStale[static_cast<size_t>(Node)]) {
            FStale[static_cast<size_t>(Node)] = 1;
            FStaleNodes.push_back(Node);
        }
    }

    // Every stale box shrinks to the points left; a node's children come first, as
    // they have higher numbers than the node.
    void ShrinkBoxes()
    {
        std::make_heap(FStaleNodes.begin(), FStaleNodes.end());
        while (!FStaleNodes.empty()) {
            std::pop_heap(FStaleNodes.begin(), FStaleNodes.end());
            const int k = FStaleNodes.back();
            FStaleNodes.pop_back();
            FStale[static_cast<size_t>(k)] = 0;
            const TNode &node = FIx.Nodes[static_cast<size_t>(k)];
            TBox box;
            if (node.Left >= 0) {
                box = TNcTourIndex::Join(FBoxes[static_cast<size_t>(node.Left)],
                    FBoxes[static_cast<size_t>(node.Right)]);
            } else {
                for (int s = node.Lo; s < node.Hi; ++s)
                    if (FAlive[static_cast<size_t>(s)])
                        box = TNcTourIndex::Join(box, SlotBox(s));
            }
            if (box == FBoxes[static_cast<size_t>(k)])
                continue;
            FBoxes[static_cast<size_t>(k)] = box;
            if (node.Parent >= 0 && !FStale[static_cast<size_t>(node.Parent)]) {
                FStale[static_cast<size_t>(node.Parent)] = 1;
                FStaleNodes.push_back(node.Parent);
                std::push_heap(FStaleNodes.begin(), FStaleNodes.end());
            }
        }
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
    // By slot.
    std::vector<char> FAlive;
    // Per node: the box of the points left in this walk.
    std::vector<TBox> FBoxes;
    // Nodes whose box may hold removed points (by node, and as a list).
    std::vector<char> FStale;
    std::vector<int> FStaleNodes;
    TOptPath FPath;
    double FQx = 0, FQy = 0;
    int FFrom = 0;
    int FFromSlot = 0;
    double FNearD2 = 0;
    std::vector<TCandidate> FNear;
    Extended FBestCost = 0;
    int FBest = 0;
    int FBestSlot = 0;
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
    // Short runs are not worth a thread each unless asked for.
    const int threads = FThreadCount > 0
        ? std::min(FThreadCount, n)
        : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::max(1, n / 64));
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
        TNcTourWalk walk(index);
        TNearResult &r = results[static_cast<size_t>(T)];
        for (;;) {
            // Small batches keep the threads busy to the end whatever walks are cut short.
            const int from = nextFirst.fetch_add(4, std::memory_order_relaxed);
            if (from > n)
                return;
            for (int i = from; i < from + 4 && i <= n; ++i) {
                if (Terminated())
                    stop.store(true, std::memory_order_relaxed);
                Extended l = 0;
                if (!walk.Walk(i, stop, bound, l)) {
                    if (stop.load(std::memory_order_relaxed))
                        return;
                    continue;
                }
                const double b = roundUp(l);
                double seen = bound.load(std::memory_order_relaxed);
                while (b < seen
                    && !bound.compare_exchange_weak(seen, b, std::memory_order_relaxed)) { }
                if (l < r.Length || (l == r.Length && i < r.First)) {
                    r.Length = l;
                    r.First = i;
                    r.Path = walk.Path();
                }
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

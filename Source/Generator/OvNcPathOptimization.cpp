#include "Generator/OvNcPathOptimization.h"

#include <QThread>
#include <algorithm>
#include <bit>
#include <climits>
#include <functional>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <thread>
#include <unordered_map>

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

int TPointArr::GroupOf(int I) const
{
    return FAdjuster ? FAdjuster->Group(I) : 0;
}

Extended TPointArr::GroupLowerBoundOf(Extended Distance, int From, int To) const
{
    return FAdjuster ? FAdjuster->GroupLowerBound(Distance, From, To) : Distance;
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

// Storage that starts on a cache line.
template <class T> struct TCacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t cAlign { 64 };
    TCacheLineAllocator() = default;
    template <class U> TCacheLineAllocator(const TCacheLineAllocator<U> &) { }
    T *allocate(size_t Count) { return static_cast<T *>(::operator new(Count * sizeof(T), cAlign)); }
    void deallocate(T *P, size_t) { ::operator delete(P, cAlign); }
    template <class U> bool operator==(const TCacheLineAllocator<U> &) const { return true; }
};

// A float not above V (V >= 0).
float LowFloat(Extended V)
{
    const auto f = static_cast<float>(V);
    return static_cast<Extended>(f) > V ? std::nextafter(f, 0.0F) : f;
}

// The search structure all walks of a run share. The points fall into the adjuster's
// groups (one group unless it names a few): between points of one group a cost is
// bounded by the plain lower bound of the distance, between groups by the group pair's
// bound, which for changes of tool, drill set or head starts well above zero. Each group
// has a k-d tree over its entry points, whose points are kept in tree order ("slots"),
// so that a leaf is one contiguous stretch and neighbouring points lie near each other in
// memory, and every point has a list of the few points of its group nearest its exit.
// Every leaf but a group's last holds exactly the eight slots of one byte of a walk's set
// of slots left (a group starts on a whole byte; the slots between groups hold no
// point), so that a walk sees an emptied leaf from that byte alone; the boxes are those
// of all points and are read by every walk.
class TNcTourIndex
{
public:
    static constexpr int cLeafSize = 8;
    static constexpr int cNeighbours = 32;
    // More groups than these are searched as one (the group bounds would cost more than
    // they save).
    static constexpr int cMaxGroups = 16;

    // Half a cache line: the box of all its points, rounded outwards to floats (a search
    // reads nothing nearer than the points are), and its slots [Lo, Hi).
    struct TNode {
        float MinX, MinY, MaxX, MaxY;
        int Lo, Hi;
        int Left = -1, Right = -1;
    };
    struct TBox {
        double MinX = std::numeric_limits<double>::infinity();
        double MinY = std::numeric_limits<double>::infinity();
        double MaxX = -std::numeric_limits<double>::infinity();
        double MaxY = -std::numeric_limits<double>::infinity();
    };

    explicit TNcTourIndex(const TPointArr &P)
        : Points(P)
        , N(std::max(P.Count(), 0))
    {
        MakeGroups();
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
        // The slots of each group, in point order before the trees sort them.
        std::vector<int> order;
        for (int g = 0; g < Groups; ++g) {
            while (order.size() % cLeafSize != 0)
                order.push_back(0);
            GroupLo.push_back(static_cast<int>(order.size()));
            for (int i = 1; i <= N; ++i)
                if (GroupOf[static_cast<size_t>(i)] == g)
                    order.push_back(i);
            GroupHi.push_back(static_cast<int>(order.size()));
        }
        Slots = static_cast<int>(order.size());
        const auto size = static_cast<size_t>(Slots);
        Place.assign(size, {});
        Id.assign(size, 0);
        SlotGroup.assign(size, 0);
        LeafOf.assign(size / cLeafSize + 1, -1);
        SlotOf.assign(static_cast<size_t>(N + 1), -1);
        for (int g = 0; g < Groups; ++g) {
            Root.push_back(GroupLo[static_cast<size_t>(g)] < GroupHi[static_cast<size_t>(g)]
                    ? Build(order, px, py, GroupLo[static_cast<size_t>(g)],
                          GroupHi[static_cast<size_t>(g)], -1)
                    : -1);
            for (int s = GroupLo[static_cast<size_t>(g)]; s < GroupHi[static_cast<size_t>(g)]; ++s)
                SlotGroup[static_cast<size_t>(s)] = static_cast<std::uint8_t>(g);
        }
        Live.resize(Nodes.size());
        for (size_t k = 0; k < Nodes.size(); ++k)
            Live[k] = Nodes[k].Left >= 0 ? 2 : 0;
        if (Groups > 1) {
            MinId.assign(Nodes.size(), INT_MAX);
            for (size_t k = Nodes.size(); k-- > 0;) {
                const TNode &node = Nodes[k];
                if (node.Left < 0)
                    for (int s = node.Lo; s < node.Hi; ++s)
                        MinId[k] = std::min(MinId[k], Id[static_cast<size_t>(s)]);
                else
                    MinId[k] = std::min(MinId[static_cast<size_t>(node.Left)],
                        MinId[static_cast<size_t>(node.Right)]);
            }
        }
        Query.assign(size, {});
        for (int s = 0; s < Slots; ++s) {
            if (Id[static_cast<size_t>(s)] == 0)
                continue;
            const TVektor &q = P.Exit(Id[static_cast<size_t>(s)]);
            Query[static_cast<size_t>(s)] = { static_cast<double>(q.x), static_cast<double>(q.y) };
        }
        MakeLeafLists();
    }

    static TBox Join(const TBox &A, const TBox &B)
    {
        return { std::min(A.MinX, B.MinX), std::min(A.MinY, B.MinY), std::max(A.MaxX, B.MaxX),
            std::max(A.MaxY, B.MaxY) };
    }

    // The lower bound of a cost from a point of group From to one of group To at the
    // distance.
    Extended LowerBoundOf(Extended Distance, int From, int To) const
    {
        if (From == To)
            return Points.LowerBoundOf(Distance);
        Extended least = std::numeric_limits<Extended>::infinity();
        for (const int a : GroupKeys[static_cast<size_t>(From)])
            for (const int b : GroupKeys[static_cast<size_t>(To)])
                least = std::min(least, Points.GroupLowerBoundOf(Distance, a, b));
        return least;
    }

    const TPointArr &Points;
    const int N;
    // Slots in all, those between groups included; the slot Slots is never taken.
    int Slots = 0;
    Extended Delta = 0;
    int Groups = 1;
    // By point index: its group (0..Groups - 1); by group: the adjuster's groups in it,
    // its slots [GroupLo, GroupHi) and its tree's root (-1 without points).
    std::vector<int> GroupOf;
    std::vector<std::vector<int>> GroupKeys;
    std::vector<int> GroupLo, GroupHi, Root;
    // By group pair (From × Groups + To): the bound of a cost between them at distance 0;
    // by group: the least of these to other groups (infinite with one group).
    std::vector<Extended> Floor;
    std::vector<Extended> CrossFloor;
    // By slot: entry point, point index (0 between groups), group, exit point (the query
    // of a step from it); by leaf block (slot / 8), the leaf node. A point's two
    // coordinates lie side by side: a search reads them together.
    struct TPlace {
        double X = 0;
        double Y = 0;
    };
    std::vector<TPlace> Place;
    std::vector<int> Id;
    std::vector<std::uint8_t> SlotGroup;
    std::vector<int> LeafOf;
    std::vector<TPlace> Query;
    // By point index.
    std::vector<int> SlotOf;
    std::vector<TNode> Nodes;
    std::vector<int> Parent;
    // By node: a walk's count of children with points left at its start (2 for inner
    // nodes), and with several groups the lowest index of its points.
    std::vector<std::uint8_t> Live;
    std::vector<int> MinId;
    // The neighbours of a point, by slot, cNeighbours each, nearest first. Most steps of
    // a walk read nothing but the first few entries of one point's list, so an entry is
    // a word and a float, and a list starts on a cache line: the first eight entries are
    // one line. A word holds the neighbour's slot (Slots, a slot that is never taken,
    // where there are fewer points) shifted by cFlagBits, and whether the list decides a
    // step to it: when it is the nearest point left, no point outside the list is as
    // near, nothing beyond a hair of its distance can cost as little, and no point of
    // another group can cost as little either; how many of the next neighbours lie within
    // that hair (their costs are to be compared: its tie group), and whether all of these
    // cost exactly as much as it (then the earliest point of them that is left wins, and
    // no cost is read). Low is the cost rounded down to a float, for the length that
    // drops a walk. These hold whatever is left, so they are worked out once for all
    // walks. The exact costs are worked out again where a step compares them (a few steps
    // in a thousand) and for the length of a walk that may be the shortest (a few walks):
    // a table of them would take 16 bytes an entry and save no time.
    static constexpr std::uint32_t cDecides = 1;
    static constexpr std::uint32_t cEqual = 2;
    static constexpr int cGroupShift = 2;
    static constexpr std::uint32_t cGroupMask = 63;
    // Slots up to 2^24 fit (a work piece orders at most 65535 objects in one run).
    static constexpr int cFlagBits = 8;
    struct alignas(8) TNearEntry {
        std::uint32_t Word;
        float Low;
    };
    std::vector<TNearEntry, TCacheLineAllocator<TNearEntry>> Near;
    // By leaf block (slot / 8): the cLeafNeighbours leaves of its group nearest its box,
    // nearest first, each with the squared distance between the two boxes (rounded
    // down), and LeafCut, a squared distance no other leaf of the group comes nearer
    // than (infinite where all are listed). A step whose neighbour list has run dry
    // searches these leaves in turn instead of the tree, as long as they are sure to
    // hold all that is near enough: its neighbourhood is taken, but the point left
    // nearest mostly lies a few leaves away.
    static constexpr int cLeafNeighbours = 48;
    struct TLeafNear {
        // The leaf's first slot (a whole byte of a walk's set) shifted by 8, and the mask
        // of its slots in that byte.
        std::uint32_t LoMask;
        float D2;
    };
    std::vector<TLeafNear> LeafNear;
    std::vector<float> LeafCut;
    // The first cHot entries of each list once more, packed by slot into a word each,
    // two lists to a cache line: they settle most steps (the nearest point left is among
    // them in more than nine steps of ten), and at half the lists' first lines they stay
    // in the core's own cache for runs of tens of thousands of points, where the whole
    // lists do not. A word holds the slot shifted by cHotCodeBits and the entry's float
    // cost rounded down to a code of an exponent (above HotExponent) and eleven bits of
    // mantissa, which undercuts it by less than 0.05 percent: enough for the length that
    // drops a walk. The code cHotCompare marks an entry that the list alone does not
    // settle (it does not decide, or has a tie group): a step to it reads the whole list.
    // Without packed lists (HotOff: too many slots for a word) every step reads the list.
    static constexpr int cHot = 8;
    static constexpr int cHotCodeBits = 15;
    static constexpr std::uint32_t cHotCompare = (1U << cHotCodeBits) - 1;
    struct alignas(32) THotEntries {
        std::uint32_t Word[cHot];
    };
    std::vector<THotEntries, TCacheLineAllocator<THotEntries>> Hot;
    bool HotOff = false;
    int HotExponent = 0;
    // The float a code stands for.
    float HotLow(std::uint32_t Code) const
    {
        const auto f = std::bit_cast<float>(
            (Code << 12) + (static_cast<std::uint32_t>(HotExponent + 127) << 23));
        return Code != 0 ? f : 0.0F;
    }
    // The code of V (a float not below zero): its exponent above HotExponent (1 to 15, 0
    // for a value below 2^(HotExponent + 1), which stands for zero) and the leading
    // eleven bits of its mantissa.
    std::uint32_t HotCode(float V) const
    {
        if (!(V > 0))
            return 0;
        if (!std::isfinite(V))
            return (15U << 11) | 2046U;
        int e = 0;
        const float m = std::frexp(V, &e);
        const int exponent = e - 1 - HotExponent;
        if (exponent < 1)
            return 0;
        if (exponent > 15)
            return (15U << 11) | 2046U;
        auto mantissa = static_cast<std::uint32_t>(std::floor((2 * m - 1) * 2048));
        if (exponent == 15 && mantissa == 2047)
            mantissa = 2046;
        return static_cast<std::uint32_t>(exponent) << 11 | mantissa;
    }

private:
    void MakeGroups()
    {
        GroupOf.assign(static_cast<size_t>(N + 1), 0);
        std::vector<int> keys;
        for (int i = 1; i <= N; ++i) {
            const int key = Points.GroupOf(i);
            auto at = std::find(keys.begin(), keys.end(), key);
            if (at == keys.end()) {
                if (static_cast<int>(keys.size()) == cMaxGroups) {
                    keys.clear();
                    break;
                }
                at = keys.insert(keys.end(), key);
            }
            GroupOf[static_cast<size_t>(i)] = static_cast<int>(at - keys.begin());
        }
        // Groups between which a change may cost nothing are searched as one.
        std::vector<int> joined(keys.size());
        for (size_t a = 0; a < keys.size(); ++a)
            joined[a] = static_cast<int>(a);
        const auto root = [&joined](int A) {
            while (joined[static_cast<size_t>(A)] != A)
                A = joined[static_cast<size_t>(A)];
            return A;
        };
        const Extended base = Points.LowerBoundOf(0);
        for (size_t a = 0; a < keys.size(); ++a)
            for (size_t b = 0; b < keys.size(); ++b)
                if (a != b && !(Points.GroupLowerBoundOf(0, keys[a], keys[b]) > base))
                    joined[static_cast<size_t>(root(static_cast<int>(a)))] = root(static_cast<int>(b));
        std::vector<int> number(keys.size(), -1);
        for (size_t a = 0; a < keys.size(); ++a) {
            const auto r = static_cast<size_t>(root(static_cast<int>(a)));
            if (number[r] < 0) {
                number[r] = static_cast<int>(GroupKeys.size());
                GroupKeys.emplace_back();
            }
            GroupKeys[static_cast<size_t>(number[r])].push_back(keys[a]);
        }
        if (GroupKeys.size() < 2) {
            std::fill(GroupOf.begin(), GroupOf.end(), 0);
            GroupKeys.assign(1, {});
        } else {
            for (int i = 1; i <= N; ++i) {
                int &g = GroupOf[static_cast<size_t>(i)];
                g = number[static_cast<size_t>(root(g))];
            }
        }
        Groups = static_cast<int>(GroupKeys.size());
        const auto g = static_cast<size_t>(Groups);
        Floor.assign(g * g, 0);
        CrossFloor.assign(g, std::numeric_limits<Extended>::infinity());
        for (int a = 0; a < Groups; ++a)
            for (int b = 0; b < Groups; ++b) {
                if (a == b)
                    continue;
                const Extended floor = LowerBoundOf(0, a, b);
                Floor[static_cast<size_t>(a) * g + static_cast<size_t>(b)] = floor;
                CrossFloor[static_cast<size_t>(a)] = std::min(CrossFloor[static_cast<size_t>(a)], floor);
            }
    }

    // The squared distance between two boxes, in double from their float corners.
    static double BoxBoxD2(const TNode &A, const TNode &B)
    {
        const double dx = std::max({ static_cast<double>(B.MinX) - A.MaxX, 0.0,
            static_cast<double>(A.MinX) - B.MaxX });
        const double dy = std::max({ static_cast<double>(B.MinY) - A.MaxY, 0.0,
            static_cast<double>(A.MinY) - B.MaxY });
        return dx * dx + dy * dy;
    }

    // A float not above the squared distance D2 less a margin for its rounding, so that
    // no point of a box computes a smaller distance than the one stored.
    static float LowD2(double D2)
    {
        const double v = D2 * (1 - 1e-12);
        const auto f = static_cast<float>(v);
        return static_cast<double>(f) > v ? std::nextafter(f, 0.0F) : f;
    }

    void MakeLeafLists()
    {
        const auto k = static_cast<size_t>(cLeafNeighbours);
        const size_t blocks = LeafOf.size();
        LeafNear.assign(blocks * k, { 0, std::numeric_limits<float>::infinity() });
        LeafCut.assign(blocks, std::numeric_limits<float>::infinity());
        struct TFound {
            double D2;
            int Node;
        };
        std::vector<TFound> found;
        for (size_t b = 0; b < blocks; ++b) {
            const int leaf = LeafOf[b];
            if (leaf < 0)
                continue;
            const TNode &a = Nodes[static_cast<size_t>(leaf)];
            found.clear();
            // The k leaves nearest box a, by a search of its group's tree.
            const auto search = [&](const auto &Self, int Node) -> void {
                const TNode &n = Nodes[static_cast<size_t>(Node)];
                const double d2 = BoxBoxD2(a, n);
                if (found.size() == k && d2 >= found.back().D2)
                    return;
                if (n.Left < 0) {
                    const TFound f { d2, Node };
                    found.insert(std::upper_bound(found.begin(), found.end(), f,
                                     [](const TFound &X, const TFound &Y) {
                                         return X.D2 < Y.D2 || (X.D2 == Y.D2 && X.Node < Y.Node);
                                     }),
                        f);
                    if (found.size() > k)
                        found.pop_back();
                    return;
                }
                const TNode &l = Nodes[static_cast<size_t>(n.Left)];
                const TNode &r = Nodes[static_cast<size_t>(n.Right)];
                const bool leftFirst = BoxBoxD2(a, l) <= BoxBoxD2(a, r);
                Self(Self, leftFirst ? n.Left : n.Right);
                Self(Self, leftFirst ? n.Right : n.Left);
            };
            search(search, Root[static_cast<size_t>(SlotGroup[static_cast<size_t>(a.Lo)])]);
            for (size_t j = 0; j < found.size(); ++j) {
                const TNode &n = Nodes[static_cast<size_t>(found[j].Node)];
                const int count = n.Hi - n.Lo;
                const unsigned mask = count >= cLeafSize ? 0xFFU : (1U << count) - 1;
                LeafNear[b * k + j]
                    = { static_cast<std::uint32_t>(n.Lo) << 8 | mask, LowD2(found[j].D2) };
            }
            // Every leaf not listed is at least as far as the last one listed.
            if (found.size() == k)
                LeafCut[b] = LowD2(found.back().D2);
        }
    }

    int Build(std::vector<int> &Order, const std::vector<double> &Px, const std::vector<double> &Py,
        int Lo, int Hi, int Up)
    {
        const int index = static_cast<int>(Nodes.size());
        TBox box;
        for (int k = Lo; k < Hi; ++k) {
            const auto p = static_cast<size_t>(Order[static_cast<size_t>(k)]);
            box = Join(box, { Px[p], Py[p], Px[p], Py[p] });
        }
        const auto down = [](double V) {
            const auto f = static_cast<float>(V);
            return static_cast<double>(f) > V
                ? std::nextafter(f, -std::numeric_limits<float>::infinity())
                : f;
        };
        const auto up = [](double V) {
            const auto f = static_cast<float>(V);
            return static_cast<double>(f) < V
                ? std::nextafter(f, std::numeric_limits<float>::infinity())
                : f;
        };
        Nodes.push_back({ down(box.MinX), down(box.MinY), up(box.MaxX), up(box.MaxY), Lo, Hi });
        Parent.push_back(Up);
        if (Hi - Lo <= cLeafSize) {
            for (int k = Lo; k < Hi; ++k) {
                const int p = Order[static_cast<size_t>(k)];
                Place[static_cast<size_t>(k)]
                    = { Px[static_cast<size_t>(p)], Py[static_cast<size_t>(p)] };
                Id[static_cast<size_t>(k)] = p;
                SlotOf[static_cast<size_t>(p)] = k;
            }
            LeafOf[static_cast<size_t>(Lo / cLeafSize)] = index;
            return index;
        }
        const bool byX = box.MaxX - box.MinX >= box.MaxY - box.MinY;
        // Lo is a whole number of leaves: so is the left half, the nearest such to half.
        const int half = (Hi - Lo) / 2;
        const int mid = Lo + std::max(cLeafSize, (half + cLeafSize / 2) / cLeafSize * cLeafSize);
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

// The slots a walk has not taken yet, one bit each, so that the sets of the few walks a
// thread takes turns between stay in the first-level cache.
class TNcAliveSet
{
public:
    // The slots of points, and the one past the last, which is never taken.
    explicit TNcAliveSet(const TNcTourIndex &Index)
        : FCount(Index.Slots)
    {
        FInitial.assign(static_cast<size_t>(FCount) / 64 + 1, 0);
        for (int s = 0; s <= FCount; ++s)
            if (s == FCount || Index.Id[static_cast<size_t>(s)] != 0)
                FInitial[static_cast<size_t>(s) >> 6] |= std::uint64_t(1) << (s & 63);
        FWords = FInitial;
    }
    void Fill() { FWords = FInitial; }
    bool operator[](size_t Slot) const { return (FWords[Slot >> 6] >> (Slot & 63)) & 1; }
    // The eight slots from 8 × Block on.
    unsigned Byte(size_t Block) const
    {
        return static_cast<unsigned>(FWords[Block >> 3] >> ((Block & 7) * 8)) & 0xFFU;
    }
    void Take(size_t Slot) { FWords[Slot >> 6] &= ~(std::uint64_t(1) << (Slot & 63)); }
    void Put(size_t Slot) { FWords[Slot >> 6] |= std::uint64_t(1) << (Slot & 63); }
    // The first slot not taken from Lo on, below Hi; Hi when there is none.
    int First(int Lo, int Hi) const
    {
        for (int s = Lo; s < Hi; ++s)
            if ((*this)[static_cast<size_t>(s)])
                return s;
        return Hi;
    }

private:
    std::vector<std::uint64_t> FInitial;
    std::vector<std::uint64_t> FWords;
    int FCount;
};

// Two walks that stand at the same point with the same points taken go on alike to the
// end. Every Interval steps a walk looks its state up (the step, its slot and two hashes
// of the set of slots taken, independent 64-bit sums by exclusive or, which two sets share
// by chance about once in 2^128) among those the walks met before: the first walk to meet
// a state goes on and, once it ends, notes the length it added after the state (summed
// from the lower bounds of its costs, as the length that drops a walk); a later walk
// meeting the state adds that to its own length so far, and where the sum passes the bound
// of the shortest complete tour it is dropped there, as it would have been at its end.
// Otherwise it goes on as before. A few dozen states a walk keep the memory linear.
class TNcTourMerges
{
public:
    struct TKey {
        int Step;
        int Slot;
        std::uint64_t Set1;
        std::uint64_t Set2;
        bool operator==(const TKey &) const = default;
    };

    explicit TNcTourMerges(int Count)
        : Interval(std::max(cLeastInterval, Count / cPerWalk))
    {
        FStates.reserve(static_cast<size_t>(std::max(Count, 0)) * 4);
    }

    // The hashes a slot adds to (and takes from) the two set hashes.
    static std::uint64_t Hash1(int Slot) { return Mix(static_cast<std::uint64_t>(Slot)); }
    static std::uint64_t Hash2(int Slot)
    {
        return Mix(static_cast<std::uint64_t>(Slot) | (std::uint64_t(1) << 40));
    }

    // True where this walk meets the state first: Own is where its rest goes. Otherwise
    // Rest is the rest the first one noted (NaN while it has not ended).
    bool Meet(const TKey &Key, double *&Own, double &Rest)
    {
        const std::lock_guard<std::mutex> lock(FLock);
        const auto [at, fresh] = FStates.try_emplace(Key, std::numeric_limits<double>::quiet_NaN());
        if (fresh)
            Own = &at->second;
        else
            Rest = at->second;
        return fresh;
    }

    // The rests of the states a walk met first, from its length at each (Low) and at its
    // end.
    void Settle(const std::vector<std::pair<double *, double>> &Owned, double End)
    {
        const std::lock_guard<std::mutex> lock(FLock);
        for (const auto &[rest, low] : Owned)
            *rest = End - low;
    }

    const int Interval;

private:
    static constexpr int cPerWalk = 32;
    static constexpr int cLeastInterval = 16;

    static std::uint64_t Mix(std::uint64_t X)
    {
        X += 0x9E3779B97F4A7C15ULL;
        X = (X ^ (X >> 30)) * 0xBF58476D1CE4E5B9ULL;
        X = (X ^ (X >> 27)) * 0x94D049BB133111EBULL;
        return X ^ (X >> 31);
    }

    struct TKeyHash {
        size_t operator()(const TKey &K) const
        {
            return static_cast<size_t>(K.Set1 ^ Mix(static_cast<std::uint64_t>(K.Step)));
        }
    };

    std::mutex FLock;
    std::unordered_map<TKey, double, TKeyHash> FStates;
};

// One nearest-neighbour walk at a time. Each step takes the remaining point of the
// lowest (cost, point index): ties at the cheapest go to the earliest point of the order
// the walks start from. A step finds the geometrically nearest remaining points of its
// own group in plain double arithmetic (all within a hair of the nearest distance), from
// the point's neighbour list while that is sure to hold them, else from the group's tree,
// and compares their exact costs; only when a lower bound of the cost cannot rule out
// farther points or points of other groups (surcharges between objects, costs that stay
// flat over a distance) are those visited too, every box and point that is provably
// dearer, or as dear and later in the order, skipped.
class TNcTourWalk
{
    using TNode = TNcTourIndex::TNode;

public:
    explicit TNcTourWalk(const TNcTourIndex &Index, TNcTourMerges *Merges = nullptr)
        : FIx(Index)
        , FMerges(Merges)
        , FP(Index.Points)
        , FN(Index.N)
        , FAlive(Index)
        , FLive(Index.Live)
        , FGroupLeft(static_cast<size_t>(Index.Groups))
        , FPath(static_cast<size_t>(FN + 1))
        , FSlots(static_cast<size_t>(FN + 1))
    {
    }

    // Room for the neighbour lists of the index, none listed yet.
    static void SizeNeighbourLists(TNcTourIndex &Index)
    {
        const auto size = static_cast<size_t>(Index.Slots);
        const auto k = static_cast<size_t>(TNcTourIndex::cNeighbours);
        Index.Near.assign(
            size * k, { static_cast<std::uint32_t>(Index.Slots) << TNcTourIndex::cFlagBits, 0.0F });
    }

    // The neighbour lists of the slots [Lo, Hi) of the index, made with this walk's
    // search (walks of other threads may make other slots' lists at the same time).
    void MakeNeighbourLists(TNcTourIndex &Index, int Lo, int Hi)
    {
        const auto k = static_cast<size_t>(TNcTourIndex::cNeighbours);
        for (int s = Lo; s < Hi; ++s) {
            if (FIx.Id[static_cast<size_t>(s)] == 0)
                continue;
            SetQuery(s);
            FNearD2 = std::numeric_limits<double>::infinity();
            FNear.clear();
            FAlive.Take(static_cast<size_t>(s));
            Nearest(FIx.Root[static_cast<size_t>(FGroup)], true);
            FAlive.Put(static_cast<size_t>(s));
            const double limit
                = FNear.size() == k ? FNear.back().D2 : std::numeric_limits<double>::infinity();
            const size_t base = static_cast<size_t>(s) * k;
            FListCost.resize(FNear.size());
            for (size_t j = 0; j < FNear.size(); ++j)
                FListCost[j] = FP.CalcAbstand(FFrom, FIx.Id[static_cast<size_t>(FNear[j].Slot)]);
            const Extended cross = FIx.CrossFloor[static_cast<size_t>(FGroup)];
            for (size_t j = 0; j < FNear.size(); ++j) {
                const Extended cost = FListCost[j];
                const double nearBound = FNear[j].D2 * cNearSlack;
                std::uint32_t word = static_cast<std::uint32_t>(FNear[j].Slot)
                    << TNcTourIndex::cFlagBits;
                std::uint32_t group = 0;
                bool equal = true;
                for (size_t t = j + 1; t < FNear.size() && FNear[t].D2 < nearBound; ++t) {
                    ++group;
                    equal = equal && FListCost[t] == cost;
                }
                // The step costs no more than this entry.
                if (nearBound < limit && FP.LowerBoundOf(LowerDistance(nearBound)) > cost
                    && cost < cross)
                    word |= TNcTourIndex::cDecides;
                word |= group << TNcTourIndex::cGroupShift;
                if (equal)
                    word |= TNcTourIndex::cEqual;
                Index.Near[base + j] = { word, LowFloat(cost) };
            }
        }
    }

    // The packed first entries of the lists, once all lists are made.
    static void MakeHotEntries(TNcTourIndex &Index)
    {
        // The slot past the last must fit a packed word as well.
        Index.HotOff = Index.Slots >= (1 << (32 - TNcTourIndex::cHotCodeBits));
        if (Index.HotOff)
            return;
        const auto size = static_cast<size_t>(Index.Slots);
        const auto k = static_cast<size_t>(TNcTourIndex::cNeighbours);
        const auto hot = static_cast<size_t>(TNcTourIndex::cHot);
        float largest = 0;
        for (size_t s = 0; s < size; ++s)
            for (size_t j = 0; j < hot; ++j)
                if (std::isfinite(Index.Near[s * k + j].Low))
                    largest = std::max(largest, Index.Near[s * k + j].Low);
        // The largest cost gets the highest exponent.
        Index.HotExponent = largest > 0 ? std::max(std::ilogb(largest) - 15, -126) : -126;
        Index.Hot.assign(size, {});
        for (size_t s = 0; s < size; ++s)
            for (size_t j = 0; j < hot; ++j) {
                const TNcTourIndex::TNearEntry &e = Index.Near[s * k + j];
                constexpr std::uint32_t lone = TNcTourIndex::cDecides
                    | (TNcTourIndex::cGroupMask << TNcTourIndex::cGroupShift);
                // A cost below zero (or none at all) has no code that is not above it.
                const std::uint32_t code
                    = (e.Word & lone) == TNcTourIndex::cDecides && e.Low >= 0
                    ? Index.HotCode(e.Low)
                    : TNcTourIndex::cHotCompare;
                Index.Hot[s].Word[j] = (e.Word >> TNcTourIndex::cFlagBits)
                        << TNcTourIndex::cHotCodeBits
                    | code;
            }
    }

    // A walk from first point First goes step by step, so that a thread can take
    // turns between walks: while one waits for its neighbour list from memory, the
    // others go on.
    void Begin(int First)
    {
        FAlive.Fill();
        FLive = FIx.Live;
        for (int g = 0; g < FIx.Groups; ++g)
            FGroupLeft[static_cast<size_t>(g)]
                = FIx.GroupHi[static_cast<size_t>(g)] - FIx.GroupLo[static_cast<size_t>(g)];
        FSlot = FIx.SlotOf[static_cast<size_t>(First)];
        Remove(FSlot);
        FSlots[1] = FSlot;
        FNextMeet = FMerges ? FMerges->Interval : 0;
        FSet1 = TNcTourMerges::Hash1(FSlot);
        FSet2 = TNcTourMerges::Hash2(FSlot);
        FOwned.clear();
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
        // below the margin by which it must pass the bound. A walk that met states first
        // goes on to its end, where the walks that meet them later find its rest.
        const double limit = Bound * (1 + 1e-9);
        if (FOwned.empty() && FLowLength > limit)
            return TState::Dropped;
        StepFrom(FSlot);
        FLowLength += FLow;
        const auto a = static_cast<size_t>(++FA);
        FSlots[a] = FSlot;
        Remove(FSlot);
        if (FMerges) {
            FSet1 ^= TNcTourMerges::Hash1(FSlot);
            FSet2 ^= TNcTourMerges::Hash2(FSlot);
            if (FA == FNextMeet && FA < FN) {
                FNextMeet += FMerges->Interval;
                if (Joined(limit))
                    return TState::Dropped;
            }
        }
        Prefetch();
        return TState::Going;
    }

    // The length so far as the bound that drops a walk sums it.
    double LowLength() const { return FLowLength; }

    // The walk has ended (at its last point or dropped, with End its length or a lower
    // bound of it): the states it met first get their rests.
    void Settle(double End)
    {
        if (FMerges && !FOwned.empty())
            FMerges->Settle(FOwned, End);
        FOwned.clear();
    }

    // The order and exact length of a finished walk, its exact costs summed in the order
    // of its steps (only walks that may be the shortest get here: a few in a run).
    Extended Finish()
    {
        FPath[0] = 0;
        for (int a = 1; a <= FN; ++a)
            FPath[static_cast<size_t>(a)]
                = FIx.Id[static_cast<size_t>(FSlots[static_cast<size_t>(a)])];
        Extended length = FStart;
        for (size_t a = 2; a <= static_cast<size_t>(FN); ++a)
            length += FP.CalcAbstand(FPath[a - 1], FPath[a]);
        return length;
    }

    const TOptPath &Path() const { return FPath; }

private:
    // The state after this step looked up: true where an earlier walk went on from it
    // and this one, with the rest that walk added, passes Limit (it is settled then).
    bool Joined(double Limit)
    {
        double *own = nullptr;
        double rest = 0;
        if (FMerges->Meet({ FA, FSlot, FSet1, FSet2 }, own, rest)) {
            FOwned.emplace_back(own, FLowLength);
            return false;
        }
        // Not passed (or not known yet, NaN): it goes on.
        const double end = FLowLength + rest;
        if (!(end > Limit))
            return false;
        Settle(end);
        return true;
    }

    // The first entries of the neighbour list the next step reads.
    void Prefetch() const
    {
        if (FN <= 0)
            return;
        if (FIx.HotOff)
            __builtin_prefetch(FIx.Near.data()
                + static_cast<size_t>(FSlot) * static_cast<size_t>(TNcTourIndex::cNeighbours));
        else
            __builtin_prefetch(FIx.Hot.data() + FSlot);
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
        FGroup = FIx.SlotGroup[static_cast<size_t>(Slot)];
        FQx = FIx.Query[static_cast<size_t>(Slot)].X;
        FQy = FIx.Query[static_cast<size_t>(Slot)].Y;
    }

    // The step from the point in Slot (FSlot and FLow become the step's). Most
    // often the first entry left of the packed few decides it alone (no tie group to
    // compare): the whole list is not read. Otherwise they tell where in the list the
    // first point left is, or that it lies beyond them.
    void StepFrom(int Slot)
    {
        if (FIx.HotOff) {
            FSlot = Step(Slot, static_cast<size_t>(TNcTourIndex::cNeighbours));
            return;
        }
        constexpr int hotShift = TNcTourIndex::cHotCodeBits;
        const TNcTourIndex::THotEntries &hot = FIx.Hot[static_cast<size_t>(Slot)];
        unsigned hotLeft = 0;
        for (int t = 0; t < TNcTourIndex::cHot; ++t)
            hotLeft |= static_cast<unsigned>(FAlive[hot.Word[t] >> hotShift]) << t;
        int j = TNcTourIndex::cHot;
        if (hotLeft != 0) {
            const int t = std::countr_zero(hotLeft);
            const std::uint32_t code = hot.Word[t] & TNcTourIndex::cHotCompare;
            if (code != TNcTourIndex::cHotCompare) {
                FSlot = static_cast<int>(hot.Word[t] >> hotShift);
                FLow = FIx.HotLow(code);
                return;
            }
            j = t;
        }
        FSlot = Step(Slot, static_cast<size_t>(j));
    }

    // The step from the neighbour list of the point in Slot alone, from entry j on (k:
    // from the first line, without the packed entries), where the nearest point left
    // decides it: the cheapest of the points within a hair of its distance, by the costs
    // worked out before.
    bool StepFromList(int Slot, size_t j)
    {
        constexpr auto k = static_cast<size_t>(TNcTourIndex::cNeighbours);
        constexpr int shift = TNcTourIndex::cFlagBits;
        const size_t base = static_cast<size_t>(Slot) * k;
        const TNcTourIndex::TNearEntry *e = FIx.Near.data() + base;
        // The slot past the last one is never taken. Without the packed entries, the
        // first line of the list is tested at once: the nearest point left is mostly
        // among its first few entries, and a loop that stops there would guess its end
        // wrong at nearly every step.
        if (j == k) {
            unsigned left = 0;
            for (size_t t = 0; t < 8; ++t)
                left |= static_cast<unsigned>(FAlive[e[t].Word >> shift]) << t;
            j = left != 0 ? static_cast<size_t>(std::countr_zero(left)) : 8;
        }
        while (j < k && !FAlive[e[j].Word >> shift])
            ++j;
        if (j == k || !(e[j].Word & TNcTourIndex::cDecides))
            return false;
        FBestSlot = static_cast<int>(e[j].Word >> shift);
        size_t bestJ = j;
        const size_t end
            = j + 1 + ((e[j].Word >> TNcTourIndex::cGroupShift) & TNcTourIndex::cGroupMask);
        if (end > j + 1) {
            const bool equal = e[j].Word & TNcTourIndex::cEqual;
            const int from = FIx.Id[static_cast<size_t>(Slot)];
            int best = FIx.Id[static_cast<size_t>(FBestSlot)];
            if (!equal)
                FBestCost = FP.CalcAbstand(from, best);
            for (size_t t = j + 1; t < end; ++t) {
                const auto slot = static_cast<int>(e[t].Word >> shift);
                if (!FAlive[static_cast<size_t>(slot)])
                    continue;
                const int point = FIx.Id[static_cast<size_t>(slot)];
                if (equal) {
                    if (point >= best)
                        continue;
                } else {
                    const Extended cost = FP.CalcAbstand(from, point);
                    if (cost > FBestCost || (cost == FBestCost && point >= best))
                        continue;
                    FBestCost = cost;
                }
                best = point;
                bestJ = t;
                FBestSlot = slot;
            }
        }
        FLow = e[bestJ].Low;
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
    int Step(int Slot, size_t From)
    {
        if (StepFromList(Slot, From))
            return FBestSlot;
        const int slot = StepFromTree(Slot);
        FLow = LowFloat(FBestCost);
        return slot;
    }

    int StepFromTree(int Slot)
    {
        SetQuery(Slot);
        const int own = FGroup;
        FBest = INT_MAX;
        FBestSlot = -1;
        FBestCost = std::numeric_limits<Extended>::infinity();
        if (FGroupLeft[static_cast<size_t>(own)] > 0) {
            FNearD2 = std::numeric_limits<double>::infinity();
            FNear.clear();
            if (!NearestListed(Slot)) {
                FNearD2 = std::numeric_limits<double>::infinity();
                FNear.clear();
                Nearest(FIx.Root[static_cast<size_t>(own)], false);
            }
            StartBounds(own);
            const double nearBound = FNearD2 * cNearSlack;
            const auto nearest = std::find_if(FNear.begin(), FNear.end(),
                [this](const TCandidate &C) { return C.D2 == FNearD2; });
            // Coordinates that compare with nothing (NaN) leave no nearest point.
            FBestSlot = nearest != FNear.end() ? nearest->Slot
                                               : FAlive.First(FIx.GroupLo[static_cast<size_t>(own)],
                                                   FIx.GroupHi[static_cast<size_t>(own)]);
            FBest = FIx.Id[static_cast<size_t>(FBestSlot)];
            FBestCost = FP.CalcAbstand(FFrom, FBest);
            if (nearest == FNear.end() || !Beyond(nearBound)) {
                Cheapest(FIx.Root[static_cast<size_t>(own)]);
            } else {
                // Nothing at nearBound or beyond can cost as little: the candidates within
                // it are all there is to compare.
                for (const TCandidate &c : FNear)
                    if (c.D2 < nearBound)
                        Consider(c.Slot);
            }
        }
        // The other groups, where their least cost does not rule them out.
        const auto groups = static_cast<size_t>(FIx.Groups);
        for (size_t g = 0; g < groups; ++g) {
            if (static_cast<int>(g) == own || FGroupLeft[g] == 0
                || FIx.Floor[static_cast<size_t>(own) * groups + g] > FBestCost)
                continue;
            StartBounds(static_cast<int>(g));
            Cheapest(FIx.Root[g]);
        }
        if (FBestSlot < 0) {
            // Costs that compare with nothing: the first point left.
            FBestSlot = FAlive.First(0, FIx.Slots);
            FBest = FIx.Id[static_cast<size_t>(FBestSlot)];
            FBestCost = FP.CalcAbstand(FFrom, FBest);
        }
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

    // A leaf's points left: the byte of its block, without the slots past its last point.
    unsigned LeafBits(const TNode &Leaf) const
    {
        const int count = Leaf.Hi - Leaf.Lo;
        const unsigned mask = count >= 8 ? 0xFFU : (1U << count) - 1;
        return FAlive.Byte(static_cast<size_t>(Leaf.Lo / TNcTourIndex::cLeafSize)) & mask;
    }

    bool Empty(int Node) const
    {
        const TNode &node = FIx.Nodes[static_cast<size_t>(Node)];
        return node.Left < 0 ? LeafBits(node) == 0 : FLive[static_cast<size_t>(Node)] == 0;
    }

    // A leaf that loses its last point is no longer counted by its parent, nor a parent
    // left with no such child by its own, and so on.
    void Remove(int Slot)
    {
        FAlive.Take(static_cast<size_t>(Slot));
        --FGroupLeft[FIx.SlotGroup[static_cast<size_t>(Slot)]];
        // Slots between groups are never in the set; the one past the last always is.
        const auto block = static_cast<size_t>(Slot / TNcTourIndex::cLeafSize);
        unsigned bits = FAlive.Byte(block);
        if (block == static_cast<size_t>(FIx.Slots / TNcTourIndex::cLeafSize))
            bits &= (1U << (FIx.Slots % TNcTourIndex::cLeafSize)) - 1;
        if (bits != 0)
            return;
        const int *parent = FIx.Parent.data();
        for (int k = parent[FIx.LeafOf[block]]; k >= 0 && --FLive[static_cast<size_t>(k)] == 0;
             k = parent[k]) { }
    }

    // The squared distance to a node's box; infinite when no point of it is left.
    double BoxD2(int Node) const
    {
        if (Empty(Node))
            return std::numeric_limits<double>::infinity();
        const TNode &b = FIx.Nodes[static_cast<size_t>(Node)];
        const double dx = std::max({ b.MinX - FQx, 0.0, FQx - b.MaxX });
        const double dy = std::max({ b.MinY - FQy, 0.0, FQy - b.MaxY });
        return dx * dx + dy * dy;
    }

    double SlotD2(int Slot) const
    {
        const TNcTourIndex::TPlace &place = FIx.Place[static_cast<size_t>(Slot)];
        const double dx = place.X - FQx;
        const double dy = place.Y - FQy;
        return dx * dx + dy * dy;
    }

    bool Near(double D2) const
    {
        return D2 <= FNearD2 * cNearSlack && D2 < std::numeric_limits<double>::infinity();
    }

    // The nearest remaining points below Node: every one within the slack of the nearest
    // distance ends up in FNear (with some farther ones met before). With Few, the
    // cNeighbours nearest instead, nearest first (FNearD2 the farthest of them once there
    // are so many).
    void Nearest(int Node, bool Few)
    {
        if (Node < 0)
            return;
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

    // Nearest (not Few) over the leaves listed near the leaf of the point in Slot, whose
    // box holds the query; false where they are not sure to hold every point near
    // enough (the search then takes the whole tree).
    bool NearestListed(int Slot)
    {
        const auto block = static_cast<size_t>(Slot / TNcTourIndex::cLeafSize);
        const TNode &own = FIx.Nodes[static_cast<size_t>(FIx.LeafOf[block])];
        if (!(FQx >= own.MinX && FQx <= own.MaxX && FQy >= own.MinY && FQy <= own.MaxY))
            return false;
        const TNcTourIndex::TLeafNear *e
            = FIx.LeafNear.data() + block * static_cast<size_t>(TNcTourIndex::cLeafNeighbours);
        for (int j = 0; j < TNcTourIndex::cLeafNeighbours && e[j].LoMask != 0; ++j) {
            // The leaves after this one are no nearer.
            if (static_cast<double>(e[j].D2) > FNearD2 * cNearSlack)
                return true;
            const auto lo = static_cast<int>(e[j].LoMask >> 8);
            for (unsigned bits = FAlive.Byte(static_cast<size_t>(lo / TNcTourIndex::cLeafSize))
                     & e[j].LoMask;
                 bits != 0; bits &= bits - 1) {
                const int s = lo + std::countr_zero(bits);
                const double d2 = SlotD2(s);
                if (Near(d2)) {
                    FNearD2 = std::min(FNearD2, d2);
                    FNear.push_back({ s, d2 });
                }
            }
        }
        return static_cast<double>(FIx.LeafCut[block]) > FNearD2 * cNearSlack;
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

    // The bound of the costs to the points of group To, from the point of the step.
    void StartBounds(int To)
    {
        FTo = To;
        FPruneD2 = std::numeric_limits<double>::infinity();
        FKeepD2 = -1;
    }

    Extended BoundAt(double D2) const { return FIx.LowerBoundOf(LowerDistance(D2), FGroup, FTo); }

    // Nothing at squared double distance D2 or beyond can cost as little as the cheapest
    // so far. The cost bound is asked only between the largest distance known to pass
    // and the smallest known to fail.
    bool Beyond(double D2)
    {
        if (D2 >= FPruneD2)
            return true;
        if (D2 <= FKeepD2)
            return false;
        if (BoundAt(D2) > FBestCost) {
            FPruneD2 = D2;
            return true;
        }
        FKeepD2 = D2;
        return false;
    }

    // Every remaining point below Node that may cost no more than the cheapest so far;
    // with several groups, where the costs cannot be less than that, only below nodes
    // holding points earlier in the order than the cheapest so far (where equal costs
    // stay flat over a distance, the earliest point decides).
    void Cheapest(int Node)
    {
        if (Node < 0)
            return;
        const double d2 = BoxD2(Node);
        if (d2 == std::numeric_limits<double>::infinity() || Beyond(d2))
            return;
        const std::vector<int> &minId = FIx.MinId;
        if (!minId.empty() && minId[static_cast<size_t>(Node)] > FBest && !(BoundAt(d2) < FBestCost))
            return;
        const TNode &node = FIx.Nodes[static_cast<size_t>(Node)];
        if (node.Left >= 0) {
            // The earlier points first: where costs are equal they decide.
            const bool leftFirst = minId.empty()
                || minId[static_cast<size_t>(node.Left)] <= minId[static_cast<size_t>(node.Right)];
            Cheapest(leftFirst ? node.Left : node.Right);
            Cheapest(leftFirst ? node.Right : node.Left);
            return;
        }
        for (int s = node.Lo; s < node.Hi; ++s)
            if (FAlive[static_cast<size_t>(s)] && !Beyond(SlotD2(s)))
                Consider(s);
    }

    const TNcTourIndex &FIx;
    TNcTourMerges *const FMerges;
    const TPointArr &FP;
    const int FN;
    TNcAliveSet FAlive;
    // By inner node: how many of its two children have points left.
    std::vector<std::uint8_t> FLive;
    // By group: its points left.
    std::vector<int> FGroupLeft;
    TOptPath FPath;
    // The slots of the points of FPath.
    std::vector<int> FSlots;
    // The two hashes of the set of slots taken, and the states this walk met first with
    // its length at each.
    std::uint64_t FSet1 = 0;
    std::uint64_t FSet2 = 0;
    std::vector<std::pair<double *, double>> FOwned;
    // The next step whose state is looked up.
    int FNextMeet = 0;
    // The walk's position: its step, point and cost from the start.
    int FA = 0;
    int FSlot = 0;
    Extended FStart = 0;
    double FLowLength = 0;
    // The step's query: the exit point, the point and its group, and the group searched.
    double FQx = 0, FQy = 0;
    int FFrom = 0;
    int FGroup = 0;
    int FTo = 0;
    double FNearD2 = 0;
    std::vector<TCandidate> FNear;
    // The exact costs to the entries of a list being made.
    std::vector<Extended> FListCost;
    Extended FBestCost = 0;
    float FLow = 0;
    int FBest = 0;
    int FBestSlot = 0;
    double FPruneD2 = 0;
    double FKeepD2 = 0;
};

// Work(0) to Work(Threads - 1), each on a thread of its own (one on this thread).
template <class TWork> void RunOnThreads(int Threads, const TWork &Work)
{
    if (Threads == 1) {
        Work(0);
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < Threads; ++t)
        pool.emplace_back(std::cref(Work), t);
    for (std::thread &t : pool)
        t.join();
}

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
    TNcTourWalk::SizeNeighbourLists(index);
    // The lists of equal shares of the slots, one a thread.
    const auto lists = [&index, threads](int T) {
        const int share = index.Slots / threads;
        TNcTourWalk(index).MakeNeighbourLists(
            index, share * T, T + 1 == threads ? index.Slots : share * (T + 1));
    };
    RunOnThreads(threads, lists);
    TNcTourWalk::MakeHotEntries(index);
    TNcTourMerges merges(n);
    const auto work = [&](int T) {
        // Each thread takes turns between a few walks (see TNcTourWalk::Begin).
        constexpr int cTurns = 4;
        std::vector<std::unique_ptr<TNcTourWalk>> walks;
        std::vector<int> firsts(cTurns, 0);
        for (int w = 0; w < cTurns; ++w)
            walks.push_back(std::make_unique<TNcTourWalk>(index, &merges));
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
                TNcTourWalk::TState state = walk.Advance(bound.load(std::memory_order_relaxed));
                if (state == TNcTourWalk::TState::Going)
                    continue;
                // A walk past the bound at its end cannot be the shortest: its exact
                // length is not needed.
                if (state == TNcTourWalk::TState::Finished) {
                    walk.Settle(walk.LowLength());
                    if (walk.LowLength() > bound.load(std::memory_order_relaxed) * (1 + 1e-9))
                        state = TNcTourWalk::TState::Dropped;
                }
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
    RunOnThreads(threads, work);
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

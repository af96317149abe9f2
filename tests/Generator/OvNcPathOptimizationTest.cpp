#include "Generator/OvNcPathOptimization.h"

#include "Generator/OvNcErrors.h"
#include "Generator/OvNcObjDistanceAdjuster.h"
#include "Generator/OvNcWorkPiece.h"
#include "Generator/OvToolPos.h"
#include "GeneratorTestMachine.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace
{
struct TRefPoint {
    Extended X0, Y0, X1, Y1;
};

Extended RefCost(const std::vector<TRefPoint> &P, size_t I, size_t J)
{
    if (I == J)
        return 0;
    const Extended dx = P[J].X0 - P[I].X1;
    const Extended dy = P[J].Y0 - P[I].Y1;
    return std::sqrt(dx * dx + dy * dy);
}

// The plain formulation, written down independently: a full table and a
// nearest-neighbour walk from every first point; each step goes to the unvisited point
// of the lowest cost, of equal ones to the lowest index (the earliest of the sorted
// order). A first point wins only with a strictly shorter tour, so the earliest of
// equal tours stands, and the identity order unless one is strictly shorter. P[0] is
// the start point.
std::pair<Extended, std::vector<int>> ReferenceTour(
    const std::vector<TRefPoint> &P, bool HasStart, const TDistanceAdjuster *Adjuster = nullptr)
{
    const size_t n = P.size() - 1;
    std::vector<std::vector<Extended>> d(n + 1, std::vector<Extended>(n + 1, 0));
    for (size_t i = HasStart ? 0 : 1; i <= n; ++i)
        for (size_t j = HasStart ? 0 : 1; j <= n; ++j) {
            d[i][j] = RefCost(P, i, j);
            if (Adjuster && i != j)
                Adjuster->AdjustDistance(static_cast<int>(i), static_cast<int>(j), d[i][j]);
        }
    std::vector<int> best(n + 1);
    for (size_t i = 0; i <= n; ++i)
        best[i] = static_cast<int>(i);
    Extended bestLen = 0;
    for (size_t k = HasStart ? 0 : 1; k < n; ++k)
        bestLen += d[k][k + 1];
    for (size_t i = 1; i <= n; ++i) {
        std::vector<int> path { 0, static_cast<int>(i) };
        std::vector<bool> visited(n + 1, false);
        visited[0] = visited[i] = true;
        Extended len = HasStart ? d[0][i] : 0;
        while (path.size() < n + 1) {
            const auto from = static_cast<size_t>(path.back());
            size_t next = 0;
            for (size_t c = 1; c <= n; ++c)
                if (!visited[c] && (next == 0 || d[from][c] < d[from][next]))
                    next = c;
            visited[next] = true;
            path.push_back(static_cast<int>(next));
            len += d[from][next];
        }
        if (len < bestLen) {
            bestLen = len;
            best = path;
        }
    }
    return { bestLen, best };
}

TPointArr MakePoints(const std::vector<TRefPoint> &P, bool HasStart)
{
    TPointArr arr;
    if (HasStart)
        arr.SetStartPoint({ P[0].X0, P[0].Y0, 0 });
    for (size_t i = 1; i < P.size(); ++i)
        arr.AddPunkt({ P[i].X0, P[i].Y0, 5 }, { P[i].X1, P[i].Y1, -5 });
    return arr;
}

struct TTourCase {
    const char *Name;
    int Count;
    bool Grid; // points on a 10 mm grid (many equal distances), else random
    bool Entry; // entry and exit differ (operations with a length)
    bool HasStart;
    // 1: through TStepAdjuster, 2: TSurchargeAdjuster, 3: TGroupAdjuster, 4: the same
    // with free changes.
    int Costs = 0;
};

// Costs in steps of 25 mm, so that points at different distances cost the same, plus a
// surcharge on some pairs, so that the nearest point is not always the cheapest.
class TStepAdjuster : public TDistanceAdjuster
{
public:
    void AdjustDistance(int I, int J, Extended &Distance) const override
    {
        Distance = LowerBound(Distance) + ((I * 7 + J) % 5 == 0 ? 60 : 0);
    }
    Extended LowerBound(Extended Distance) const override { return std::floor(Distance / 25) * 25; }
};

// The distance plus a surcharge on some pairs: equally near points on a grid cost
// exactly the same unless surcharged, and the search must not lose one of them to the
// rounding of its bounds.
class TSurchargeAdjuster : public TDistanceAdjuster
{
public:
    void AdjustDistance(int I, int J, Extended &Distance) const override
    {
        Distance += (I * 3 + J) % 4 == 0 ? 35 : 0;
    }
};

// Points in groups: a change of group costs at least 30 (a drill change that the travel
// may exceed, so that equally dear points lie all around), or, with Free, nothing at all
// (the groups cannot be passed over).
class TGroupAdjuster : public TDistanceAdjuster
{
public:
    explicit TGroupAdjuster(bool Free)
        : FFree(Free)
    {
    }
    void AdjustDistance(int I, int J, Extended &Distance) const override
    {
        if (!FFree && I >= 1 && J >= 1 && Group(I) != Group(J))
            Distance = std::max<Extended>(Distance, 30);
    }
    int Group(int I) const override { return I % 3 == 0 ? 1 : I % 7 == 0 ? 2 : 0; }
    Extended GroupLowerBound(Extended Distance, int, int) const override
    {
        return FFree ? Distance : std::max<Extended>(Distance, 30);
    }

private:
    bool FFree;
};

std::vector<TRefPoint> CasePoints(const TTourCase &C, unsigned Seed)
{
    std::mt19937 rng(Seed);
    std::uniform_real_distribution<double> coord(0, 1000);
    std::uniform_int_distribution<int> cell(0, 14);
    std::vector<TRefPoint> p(static_cast<size_t>(C.Count + 1));
    for (TRefPoint &q : p) {
        if (C.Grid) {
            q.X0 = cell(rng) * 10;
            q.Y0 = cell(rng) * 10;
        } else {
            q.X0 = coord(rng);
            q.Y0 = coord(rng);
        }
        q.X1 = q.X0 + (C.Entry ? (C.Grid ? 10 : coord(rng) / 20) : 0);
        q.Y1 = q.Y0;
    }
    p[0].X1 = p[0].X0; // the start point has one place
    return p;
}
} // namespace

TEST(NcPathOptimization, NearestNeighbourTourEqualsThePlainFormulation)
{
    const TTourCase cases[] = {
        { "three random", 3, false, false, true },
        { "random 60", 60, false, false, true },
        { "random 150 with lengths", 150, false, true, true },
        { "random 80 no start", 80, false, false, false },
        { "grid 80 (ties)", 80, true, false, true },
        { "grid 120 with lengths (ties)", 120, true, true, true },
        { "grid 100 no start (ties)", 100, true, false, false },
        // Long enough for a tree of several levels.
        { "random 200 with lengths", 200, false, true, true },
        { "grid 200 (ties)", 200, true, false, true },
        { "grid 160 with lengths no start (ties)", 160, true, true, false },
        // Costs that are not the distance: equal costs at different distances, and
        // surcharges that make a farther point the cheapest.
        { "random 150 in cost steps", 150, false, false, true, 1 },
        { "grid 120 with lengths in cost steps", 120, true, true, true, 1 },
        { "random 100 in cost steps no start", 100, false, true, false, 1 },
        { "grid 150 with surcharges (ties)", 150, true, false, true, 2 },
        { "grid 100 with lengths and surcharges (ties)", 100, true, true, true, 2 },
        // Long enough that walks run out of their points' neighbour lists in the middle,
        // and that many are dropped before their end.
        { "random 300 with lengths", 300, false, true, true },
        // Groups with a change cost that stays flat over a distance, and groups whose
        // change costs nothing.
        { "random 200 in groups", 200, false, false, true, 3 },
        { "grid 150 with lengths in groups (ties)", 150, true, true, true, 3 },
        { "random 120 in groups no start", 120, false, true, false, 3 },
        { "grid 120 in free groups (ties)", 120, true, false, true, 4 },
    };
    const TStepAdjuster steps;
    const TSurchargeAdjuster surcharges;
    const TGroupAdjuster groups(false);
    const TGroupAdjuster freeGroups(true);
    for (const TTourCase &c : cases) {
        for (unsigned seed : { 1u, 2u }) {
            const std::vector<TRefPoint> p = CasePoints(c, seed);
            const TDistanceAdjuster *adjusters[] = { nullptr, &steps, &surcharges, &groups,
                &freeGroups };
            const TDistanceAdjuster *adjuster = adjusters[c.Costs];
            const auto expected = ReferenceTour(p, c.HasStart, adjuster);
            const TPointArr points = MakePoints(p, c.HasStart);
            // The same tour on any number of threads.
            for (int threads : { 1, 3, 8 }) {
                TPointArr arr = points;
                arr.ReCalcAbstaende(adjuster, false);
                Extended len = 0;
                TOptPath path;
                TNextPoint opt(arr, len, path);
                opt.SetThreadCount(threads);
                opt.InitOpt();
                opt.Optimize();
                EXPECT_EQ(path, expected.second)
                    << c.Name << " seed " << seed << " threads " << threads;
                EXPECT_EQ(len, expected.first)
                    << c.Name << " seed " << seed << " threads " << threads;
            }
        }
    }
}

// A small case worked out by hand: start (0, 0); points 1 (20, 10), 2 (0, 10), 3 (10, 0),
// 4 (10, 10). The walk from point 2 goes to 4 (10 away; 3 is 14.1, 1 is 20), where 1 and
// 3 tie at 10: the earlier, 1, is taken (also by the table scan from first point 2, which
// reaches 4 by swaps and finds 1 in the next position and 3 after it), then 3: 10 + 10 +
// 10 + 14.14 = 44.14. The walks from 1, 3 and 4 come to 56.50, 50 and 52.43 (4 meets a
// three-way tie at 10 first, which the readings of "earliest" settle differently, but
// either way longer than 44.14), the sorted order 66.50.
TEST(NcPathOptimization, SmallCaseWithTiesTakesTheOrderWorkedOutByHand)
{
    const std::vector<TRefPoint> p { { 0, 0, 0, 0 }, { 20, 10, 20, 10 }, { 0, 10, 0, 10 },
        { 10, 0, 10, 0 }, { 10, 10, 10, 10 } };
    for (int threads : { 1, 2 }) {
        TPointArr arr = MakePoints(p, true);
        arr.ReCalcAbstaende(nullptr, false);
        Extended len = 0;
        TOptPath path;
        TNextPoint opt(arr, len, path);
        opt.SetThreadCount(threads);
        opt.InitOpt();
        opt.Optimize();
        EXPECT_EQ(path, (TOptPath { 0, 2, 4, 1, 3 })) << threads;
        EXPECT_NEAR(static_cast<double>(len), 30 + std::sqrt(200.0), 1e-12) << threads;
    }
}

namespace
{
// Drillings at whole tenths of a millimetre between 20 and 1480 in X and 20 and 1180 in
// Y (equal distances occur), from a generator whose output the standard fixes.
std::vector<TVektor> TenthsDrillings(int Count, unsigned Seed)
{
    std::mt19937 rng(Seed);
    std::vector<TVektor> v;
    for (int i = 0; i < Count; ++i) {
        const Extended x = 20 + static_cast<Extended>(rng() % 14601) / 10;
        const Extended y = 20 + static_cast<Extended>(rng() % 11601) / 10;
        v.push_back({ x, y, 0 });
    }
    return v;
}

// The rapid time of a machine at 60 m/min and 2 m/s² (seconds), as the sample machine's.
Extended RapidSeconds(Extended Dist)
{
    if (std::fabs(Dist) < 1e-12L)
        return 0;
    const Extended v = 1000, a = 2000;
    const Extended e = std::sqrt(Dist * a);
    if (v >= e)
        return e / a;
    return Dist / v + v / a;
}

class TRapidAdjuster : public TDistanceAdjuster
{
public:
    void AdjustDistance(int, int, Extended &D) const override { D = RapidSeconds(D); }
    Extended LowerBound(Extended D) const override { return RapidSeconds(D); }
};

// Strokes of a multi-spindle head with different drill sets (group 1 every seventh point,
// group 2 those left of X 100) cost at least the drill change time of 0.5 s from one set
// to another; group 3 (every 23rd) lies on another head: 3 s more.
class TStrokeAdjuster : public TRapidAdjuster
{
public:
    explicit TStrokeAdjuster(const std::vector<TVektor> &P)
        : FGroups(P.size() + 1, 0)
    {
        for (size_t i = 1; i <= P.size(); ++i)
            FGroups[i] = i % 23 == 0 ? 3 : i % 7 == 0 ? 1 : P[i - 1].x < 100 ? 2 : 0;
    }
    void AdjustDistance(int I, int J, Extended &D) const override
    {
        D = RapidSeconds(D);
        if (I < 1 || J < 1)
            return;
        const int a = FGroups[static_cast<size_t>(I)], b = FGroups[static_cast<size_t>(J)];
        if (a == b)
            return;
        if (a == 3 || b == 3)
            D += 3;
        else
            D = std::max<Extended>(D, 0.5L);
    }
    int Group(int I) const override { return FGroups[static_cast<size_t>(I)]; }
    Extended GroupLowerBound(Extended D, int A, int B) const override
    {
        return A == 3 || B == 3 ? RapidSeconds(D) + 3 : std::max<Extended>(RapidSeconds(D), 0.5L);
    }

private:
    std::vector<int> FGroups;
};
} // namespace

// The orders of 3,000 drillings as the walks chose them before their search changed
// (testdata/Generator/PathOrder: the point indices after the start, one a line): plain
// distances, rapid times, and rapid times with drill and head changes between strokes.
TEST(NcPathOptimization, OrdersOfThousandsOfDrillingsStayAsRecorded)
{
    struct TCase {
        const char *Name;
        unsigned Seed;
    } cases[] = { { "plain-3000", 1 }, { "rapid-3000", 2 }, { "strokes-3000", 3 } };
    for (const TCase &c : cases) {
        QFile file(QStringLiteral(OV_TESTDATA_DIR "/Generator/PathOrder/") + QLatin1String(c.Name)
            + QStringLiteral(".txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Name;
        TOptPath expected { 0 };
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                expected.push_back(line.trimmed().toInt());
        const std::vector<TVektor> holes = TenthsDrillings(3000, c.Seed);
        TPointArr arr;
        arr.SetStartPoint({ 0, 0, 0 });
        for (const TVektor &h : holes)
            arr.AddPunkt(h, h);
        const TRapidAdjuster rapid;
        const TStrokeAdjuster strokes(holes);
        const TDistanceAdjuster *adjuster = c.Seed == 1 ? nullptr
            : c.Seed == 2                                ? static_cast<const TDistanceAdjuster *>(&rapid)
                                                         : &strokes;
        arr.ReCalcAbstaende(adjuster, false);
        Extended len = 0;
        TOptPath path;
        TNextPoint opt(arr, len, path);
        opt.SetThreadCount(2);
        opt.InitOpt();
        opt.Optimize();
        EXPECT_EQ(path, expected) << c.Name;
    }
}

TEST(NcPathOptimization, BranchAndBoundFindsTheShortestOrderAtFullQuality)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> coord(0, 500);
    for (int count : { 4, 6, 8, 9 }) {
        std::vector<TRefPoint> p(static_cast<size_t>(count + 1));
        for (TRefPoint &q : p) {
            q.X0 = coord(rng);
            q.Y0 = coord(rng);
            q.X1 = coord(rng);
            q.Y1 = coord(rng);
        }
        p[0].X1 = p[0].X0;
        p[0].Y1 = p[0].Y0;
        // Every order, by brute force.
        std::vector<int> perm(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            perm[static_cast<size_t>(i)] = i + 1;
        Extended shortest = 1e30L;
        do {
            Extended l = RefCost(p, 0, static_cast<size_t>(perm[0]));
            for (size_t k = 0; k + 1 < perm.size(); ++k)
                l += RefCost(p, static_cast<size_t>(perm[k]), static_cast<size_t>(perm[k + 1]));
            shortest = std::min(shortest, l);
        } while (std::next_permutation(perm.begin(), perm.end()));

        TPointArr arr = MakePoints(p, true);
        arr.ReCalcAbstaende(nullptr);
        Extended len = 0;
        TOptPath path;
        TNextPoint next(arr, len, path);
        next.InitOpt();
        next.Optimize();
        const Extended nearest = len;
        TBranchBound bb(arr, len, path);
        bb.SetQuality(1.0);
        bb.Optimize();
        EXPECT_NEAR(static_cast<double>(len), static_cast<double>(shortest), 1e-9) << count;
        EXPECT_LE(len, nearest);
        // The order is a permutation and its length is what was reported.
        Extended l = 0;
        for (size_t k = 0; k + 1 < path.size(); ++k)
            l += RefCost(p, static_cast<size_t>(path[k]), static_cast<size_t>(path[k + 1]));
        EXPECT_NEAR(static_cast<double>(l), static_cast<double>(len), 1e-9);
        std::vector<int> sorted = path;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i <= count; ++i)
            EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    }
}

TEST(NcPathOptimization, AStopFromAnotherThreadEndsAnExhaustiveSearch)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(0, 500);
    TPointArr arr;
    arr.SetStartPoint({ 0, 0, 0 });
    for (int i = 0; i < 14; ++i) {
        const TVektor v { coord(rng), coord(rng), 0 };
        arr.AddPunkt(v, v);
    }
    arr.ReCalcAbstaende(nullptr);
    Extended len = 0;
    TOptPath path;
    // Without pruning 14 points take far longer than any test may run.
    TBruteForce search(arr, len, path);
    search.InitOpt();
    TOptimizerSlot slot;
    slot.Register(&search);
    std::thread stopper([&slot] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        slot.Terminate();
    });
    search.Optimize();
    stopper.join();
    slot.Unregister();
    EXPECT_TRUE(search.Terminated());
    EXPECT_EQ(path.size(), 15u);
}

TEST(NcPathOptimization, AStopFromAnotherThreadEndsTheNearestNeighbourWalks)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> coord(0, 3000);
    TPointArr arr;
    arr.SetStartPoint({ 0, 0, 0 });
    // Walks from 20,000 first points take far longer than any test may run.
    for (int i = 0; i < 20000; ++i) {
        const TVektor v { coord(rng), coord(rng), 0 };
        arr.AddPunkt(v, v);
    }
    arr.ReCalcAbstaende(nullptr, false);
    Extended len = 0;
    TOptPath path;
    TNextPoint walks(arr, len, path);
    walks.SetThreadCount(4);
    walks.InitOpt();
    const TOptPath initial = path;
    TOptimizerSlot slot;
    slot.Register(&walks);
    std::thread stopper([&slot] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        slot.Terminate();
    });
    walks.Optimize();
    stopper.join();
    slot.Unregister();
    EXPECT_TRUE(walks.Terminated());
    // A stopped run leaves the best order as it found it.
    EXPECT_EQ(path, initial);
}

namespace
{
class NcOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FMachine.Setup(QStringLiteral("M"), QStringLiteral("SPF"), QString(), QStringLiteral("."),
            TNcFolders());
        GenTestSetAxes(FMachine.Config(), { 0, 0, -100 }, { 3000, 1500, 300 });
    }
    TNC_Obj *Add(int Id, Extended X, Extended Y, int Priority = 0, Extended Depth = 10)
    {
        auto obj = std::make_unique<TNC_Obj>();
        obj->Init(0, { X, Y, 0 }, { X, Y, 0 }, Depth, Depth);
        obj->ElementId = Id;
        obj->TmpPriority = Priority;
        TNC_Obj *raw = obj.get();
        FWP.AddGruppe(std::move(obj));
        return raw;
    }
    std::vector<int> Order()
    {
        std::vector<int> ids;
        for (TRefNode *n : FWP.List())
            ids.push_back(static_cast<TNC_Obj *>(n)->ElementId);
        return ids;
    }
    TRecordingMachine FMachine;
    TNC_WP FWP;
};
} // namespace

TEST_F(NcOrderTest, RunsAreSortedThenOrderedForShortTravel)
{
    // Machine start at (0, 0). Priority first, then depth, then travel.
    Add(1, 500, 0, 1);
    Add(2, 100, 0, 0, 20);
    Add(3, 300, 0, 0, 10);
    Add(4, 20, 0, 0, 10);
    Add(5, 200, 0, 0, 10);
    Add(6, 900, 0, 0, 10);
    FWP.SetOptLimits(0, 12);
    FWP.Optimize(FMachine);
    // Priority 0 is one run (same tool): ordered for travel from the start.
    EXPECT_EQ(Order(), (std::vector<int> { 4, 2, 5, 3, 6, 1 }));
    // A run of at least MaxOpt keeps the sorted order: shallower first, then by X.
    FWP.SetOptLimits(3, 12);
    FWP.Optimize(FMachine);
    EXPECT_EQ(Order(), (std::vector<int> { 4, 5, 3, 6, 2, 1 }));
}

TEST_F(NcOrderTest, MaxOptLimitsWhichRunsAreOptimised)
{
    struct TCase {
        int Count, MaxOpt;
        bool Sorted; // expect the sorted order, else the travel order
    } cases[] = { { 25, 20, true }, { 15, 20, false }, { 20, 20, false }, { 2, 0, false } };
    for (const TCase &c : cases) {
        FWP.List().Clear();
        // Alternating far and near along X: sorted order zigzags back and forth in Y.
        for (int i = 0; i < c.Count; ++i)
            Add(i, i * 10, (i % 2) * 800);
        FWP.SetOptLimits(c.MaxOpt, 12);
        FWP.Optimize(FMachine);
        const std::vector<int> order = Order();
        ASSERT_EQ(static_cast<int>(order.size()), c.Count);
        std::vector<int> sorted(static_cast<size_t>(c.Count));
        for (int i = 0; i < c.Count; ++i)
            sorted[static_cast<size_t>(i)] = i;
        if (c.Sorted) {
            EXPECT_EQ(order, sorted) << c.Count;
        } else if (c.Count > 2) {
            EXPECT_NE(order, sorted) << c.Count;
        }
        // Equal distances from the start: the first in sorted order wins.
        if (c.Count == 2) {
            EXPECT_EQ(order.front(), 0);
        }
    }
}

TEST_F(NcOrderTest, TooManyObjectsAreAnErrorNotAnOverflow)
{
    for (int i = 0; i <= TNC_WP::cMaxOptimizedObjects; ++i)
        Add(i, i % 100, i / 100);
    EXPECT_THROW(FWP.Optimize(FMachine), ENcException);
}

TEST_F(NcOrderTest, CostsBetweenObjectsAddToolDrillAndHeadChanges)
{
    // Travel counts as it stands (no rapid speed); changes cost 7 (tool), 50 (drill
    // set of a multi-spindle head) and 30 (head).
    FMachine.Options().RapidSpeed = 0;
    FMachine.Options().ToolChangeTime = 7;
    FMachine.Options().DrillChangeTime = 50;
    FMachine.Options().HeadChangeTime = 30;
    FMachine.Config().SetToolCount(4);
    TToolRec multi = GenTestDrill(1, 5);
    multi.IsMultiSpindle = true;
    FMachine.Config().SetTool(1, multi);
    FMachine.Config().SetTool(2, multi);
    FMachine.Config().SetTool(3, GenTestDrill(3, 8));
    FMachine.Config().SetTool(4, GenTestDrill(4, 8, 2));
    struct TObjCase {
        int Tool, Head;
        TToolSet Drills;
    };
    // Point k + 1 stands for object k; point 0 for the start.
    const TObjCase objects[] = {
        { 1, 1, { 1, 2 } }, // 1: a stroke of the multi-spindle head
        { 2, 1, { 2, 3 } }, // 2: another drill set of the same head
        { 2, 1, { 1, 2 } }, // 3: the same drill set led by another tool
        { 3, 1, { 3 } }, // 4: a single drill on the same head
        { 4, 2, { 4 } }, // 5: a drill on another head
        { 1, 1, { 1, 2 } }, // 6: the same tool as 1
    };
    std::vector<TNC_Obj *> run;
    for (const TObjCase &o : objects) {
        TNC_Obj *obj = Add(static_cast<int>(run.size()), 0, 0);
        auto pos = std::make_unique<TToolPos>(o.Head, o.Tool, 0, 0, obj, TVektor {}, TVektor {});
        pos->Tools = o.Drills;
        TToolPos *raw = pos.get();
        obj->ToolList().Append(std::move(pos));
        obj->SetAktToolPos(raw);
        run.push_back(obj);
    }
    const TNC_ObjDistanceAdjuster adjuster(FMachine, run);
    struct TCase {
        int From, To;
        Extended Distance, Cost;
    } cases[] = {
        { 1, 6, 12, 12 }, // same tool: travel only
        { 0, 2, 12, 12 }, // from the start: travel only
        { 1, 2, 12, 50 }, // other drill set: at least the drill change
        { 1, 2, 80, 80 }, // ... which the travel may exceed
        { 1, 3, 12, 12 }, // the same drill set under another tool
        { 4, 1, 12, 19 }, // a single drill to another tool: tool change
        { 1, 5, 12, 42 }, // another head: head change
        { 5, 4, 12, 42 },
    };
    for (const TCase &c : cases) {
        Extended d = c.Distance;
        adjuster.AdjustDistance(c.From, c.To, d);
        EXPECT_EQ(d, c.Cost) << c.From << " -> " << c.To << " at "
                             << static_cast<double>(c.Distance);
        // The search's lower bound never exceeds a cost at that distance; between
        // objects of one group the cost is the travel, between groups the group bound
        // is the cost.
        EXPECT_LE(adjuster.LowerBound(c.Distance), d) << c.From << " -> " << c.To;
        if (c.From == 0)
            continue;
        const int a = adjuster.Group(c.From), b = adjuster.Group(c.To);
        if (a == b)
            EXPECT_EQ(adjuster.LowerBound(c.Distance), d) << c.From << " -> " << c.To;
        else
            EXPECT_EQ(adjuster.GroupLowerBound(c.Distance, a, b), d) << c.From << " -> " << c.To;
    }
    // Objects 1 and 6 share tool and drill set; all others differ.
    EXPECT_EQ(adjuster.Group(1), adjuster.Group(6));
    for (int i = 1; i <= 5; ++i)
        for (int j = i + 1; j <= 5; ++j)
            EXPECT_NE(adjuster.Group(i), adjuster.Group(j)) << i << " " << j;
}

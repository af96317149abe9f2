#include "GeneratorTestMachine.h"

#include "Generator/OvNcCommonData.h"
#include "Generator/OvNcWorkPiece.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace
{
// A machine that combines drillings, with a multi-spindle head 1 (spindles 1..6) and
// a router on head 2 (tool 7).
class TStrokeMachine : public TRecordingMachine
{
public:
    bool CanOptimize(const TNC_Obj &Obj) const override { return dynamic_cast<const TNC_VB *>(&Obj) != nullptr; }
};

struct TCand {
    int Tool;
    Extended HeadX; // head position the spindle needs
    int Quality = 0;
    int FixedDrills = 0;
};

class NcStrokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FMachine.Setup(QStringLiteral("M"), QStringLiteral("SPF"), QString(), QStringLiteral("."), TNcFolders());
    }
    TNC_VB *Drilling(int Id, const std::vector<TCand> &Cands, int Cycle = 0, Extended Depth = 10)
    {
        auto obj = std::make_unique<TNC_VB>();
        obj->Init(0, { 100.0 + Id, 50, 0 }, { 100.0 + Id, 50, 0 }, Depth, Depth);
        obj->ElementId = Id;
        obj->Cycle = Cycle;
        for (const TCand &c : Cands) {
            auto t = std::make_unique<TToolPos>(c.Tool == 7 ? 2 : 1, c.Tool, 1, 1, obj.get(),
                TVektor { c.HeadX, 50, 0 }, TVektor { c.HeadX, 50, 0 });
            t->Quality = c.Quality;
            t->Tiefe = Depth;
            t->FixedDrills = c.FixedDrills;
            t->Tools = TToolSet { c.Tool };
            t->Valid = true;
            obj->InsertToolPos(std::move(t));
        }
        TNC_VB *raw = obj.get();
        FWP.AddGruppe(std::move(obj));
        return raw;
    }
    // (id, leading tool, spindles) of every object left.
    std::vector<std::tuple<int, int, std::vector<int>>> Strokes()
    {
        std::vector<std::tuple<int, int, std::vector<int>>> s;
        for (TRefNode *n : FWP.List()) {
            auto *o = static_cast<TNC_Obj *>(n);
            s.emplace_back(o->ElementId, o->Tool(), o->Tools().Items());
        }
        return s;
    }
    TStrokeMachine FMachine;
    TNC_WP FWP;
};
} // namespace

TEST_F(NcStrokeTest, DrillingsOneHeadPositionApartBecomeOneStroke)
{
    // Holes at 101, 133, 165 (32 mm pitch): spindles 1, 2, 3 reach them all from head
    // position 101; each hole also has other spindles at other head positions.
    Drilling(1, { { 1, 101 }, { 2, 69 }, { 3, 37 } });
    Drilling(2, { { 1, 133 }, { 2, 101 }, { 3, 69 } });
    Drilling(3, { { 1, 165 }, { 2, 133 }, { 3, 101 } });
    FWP.MinimizeSteps(FMachine);
    ASSERT_EQ(FWP.CountObj(), 1);
    EXPECT_EQ(Strokes().front(), std::make_tuple(1, 1, std::vector<int> { 1, 2, 3 }));
}

TEST_F(NcStrokeTest, OnlyCompatibleBestCandidatesShareAStroke)
{
    struct TCase {
        const char *Name;
        int Cycle2; // cycle of the second drilling
        int Quality2; // quality of its head-1 candidate (0 best)
        int FixedDrills;
        size_t Objects; // objects left
    } cases[] = {
        { "same cycle: one stroke", 0, 0, 0, 1 },
        { "different cycles never share", 1, 0, 0, 2 },
        { "a worse candidate is not filed", 0, 5, 0, 2 },
        // Not used: each is drilled alone rather than dropped.
        { "a stroke below the fixed drills is not used", 0, 0, 3, 2 },
    };
    for (const TCase &c : cases) {
        FWP.List().Clear();
        Drilling(1, { { 1, 101, 0, c.FixedDrills } });
        // The second drilling: spindle 2 from the same head position, and the router.
        Drilling(2, { { 2, 101, c.Quality2, c.FixedDrills }, { 7, 133, 1 } }, c.Cycle2);
        FWP.MinimizeSteps(FMachine);
        EXPECT_EQ(static_cast<size_t>(FWP.CountObj()), c.Objects) << c.Name;
        for (TRefNode *n : FWP.List())
            EXPECT_GT(static_cast<TNC_Obj *>(n)->Tool(), 0) << c.Name;
    }
}

TEST_F(NcStrokeTest, TheLargestStrokeIsChosenFirst)
{
    // Hole 2 could join hole 1 (head at 101) or holes 3 and 4 (head at 200): the stroke
    // of three wins, hole 1 is drilled alone.
    Drilling(1, { { 1, 101 } });
    Drilling(2, { { 2, 101 }, { 1, 200 } });
    Drilling(3, { { 2, 200 } });
    Drilling(4, { { 3, 200 } });
    FWP.MinimizeSteps(FMachine);
    EXPECT_EQ(Strokes(),
        (std::vector<std::tuple<int, int, std::vector<int>>> {
            { 1, 1, { 1 } }, { 2, 1, { 1, 2, 3 } } }));
}

// Random drillings on a 32 mm grid, each reachable by a few spindles: the strokes are
// those of the rule worked out here directly (the largest step first, the first of equal
// ones by head position; its drillings leave every other step; the lowest spindle leads).
TEST_F(NcStrokeTest, StrokesFollowTheGreedyRule)
{
    std::mt19937 random(17);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        FWP.List().Clear();
        std::vector<int> grid(40);
        for (int i = 0; i < 40; ++i)
            grid[size_t(i)] = 32 * i;
        std::shuffle(grid.begin(), grid.end(), random);
        // head position -> (tool, drilling id)
        std::map<int, std::vector<std::pair<int, int>>> steps;
        for (int id = 1; id <= 25; ++id) {
            const int pos = 1000 + grid[size_t(id)];
            std::vector<int> tools { 1, 2, 3, 4, 5, 6 };
            std::shuffle(tools.begin(), tools.end(), random);
            tools.resize(size_t(1 + random() % 3));
            std::vector<TCand> cands;
            for (int t : tools) {
                cands.push_back({ t, Extended(pos - 32 * (t - 1)) });
                steps[pos - 32 * (t - 1)].emplace_back(t, id);
            }
            Drilling(id, cands);
        }
        std::map<int, std::vector<int>> want; // leading drilling -> spindles
        std::set<int> done;
        for (;;) {
            auto best = steps.end();
            size_t most = 0;
            for (auto s = steps.begin(); s != steps.end(); ++s) {
                size_t n = 0;
                for (const auto &[t, id] : s->second)
                    n += done.count(id) == 0;
                if (n > most) {
                    most = n;
                    best = s;
                }
            }
            if (most == 0)
                break;
            std::vector<std::pair<int, int>> taken;
            for (const auto &c : best->second)
                if (done.count(c.second) == 0)
                    taken.push_back(c);
            std::sort(taken.begin(), taken.end());
            std::vector<int> spindles;
            for (const auto &[t, id] : taken) {
                spindles.push_back(t);
                done.insert(id);
            }
            want[taken.front().second] = spindles;
        }
        FWP.MinimizeSteps(FMachine);
        std::vector<std::tuple<int, int, std::vector<int>>> expected;
        for (const auto &[id, spindles] : want)
            expected.emplace_back(id, spindles.front(), spindles);
        EXPECT_EQ(Strokes(), expected);
    }
}

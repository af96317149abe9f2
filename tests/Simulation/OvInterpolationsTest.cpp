#include "Simulation/OvInterpolations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A state at X, with C turned, a feed and the rapid flag; no tools, identity frames.
std::unique_ptr<TNckState> InterpState(double X, double C = 0, int Feed = 0, bool Rapid = false)
{
    auto state = std::make_unique<TNckState>();
    state->AxValues.SetAxisValue(cAxisX1, X);
    state->AxValues.SetAxisValue(cAxisC1, C);
    state->Feed = Feed;
    state->FastForward = Rapid;
    return state;
}

// Runs a fresh line from Start to End with the budget; answers what is left.
Extended SimulateLine(TLinearInterpolation &Line, const TNckState &Start, Extended Budget, TNckState &Current,
                      TEkInterfaceList &List)
{
    Current.Assign(Start);
    Line.Simulate(Current, Budget, List);
    return Budget;
}

struct TDurationCase {
    const char *Name;
    double X;
    double C;
    int Feed;
    bool Rapid;
    Extended Ms;
};

TEST(Interpolations, DurationsOfRapidAndFeedMoves)
{
    const TDurationCase cases[] = {
        { "rapid 600 mm", 600, 0, 0, true, 600 },
        { "rapid with C 180 degrees", 600, 180, 0, true, 600 },
        { "rapid with C 400 degrees", 600, 400, 0, true, 1200 },
        { "100 mm at F6000", 100, 0, 6000, false, 1000 },
        { "length 0 at F6000", 0, 0, 6000, false, 0 },
        { "length 0 without feed", 0, 0, 0, false, 0 },
        { "100 mm without feed", 100, 0, 0, false, -1 },
    };
    for (const TDurationCase &c : cases) {
        const auto start = InterpState(0);
        TLinearInterpolation line(1, InterpState(c.X, c.C, c.Feed, c.Rapid), {}, {});
        TNckState current;
        TEkInterfaceList list;
        SimulateLine(line, *start, 0, current, list);
        EXPECT_NEAR(double(line.TimeNeeded()), double(c.Ms), 1e-9) << c.Name;
    }
}

TEST(Interpolations, PartialBudgetStopsOnTheWay)
{
    const auto start = InterpState(0);
    TLinearInterpolation line(3, InterpState(100, 0, 6000), {}, {});
    TNckState current;
    TEkInterfaceList list;
    EXPECT_EQ(SimulateLine(line, *start, 250, current, list), 0);
    EXPECT_NEAR(current.AxValues.Value(cAxisX1), 25, 1e-9);
    EXPECT_EQ(current.PartValue, 0.25L);
    EXPECT_FALSE(line.Complete());
    ASSERT_EQ(list.Count(), 1);
    auto *element = dynamic_cast<TSimLine *>(list.Get(0));
    ASSERT_NE(element, nullptr);
    EXPECT_NEAR(double(element->PosEnd.x), 25, 1e-9);

    list.Clear();
    EXPECT_EQ(SimulateLine(line, *start, 1500, current, list), 500);
    EXPECT_TRUE(line.Complete());
    EXPECT_EQ(current.AxValues.Value(cAxisX1), 100);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_NEAR(double(dynamic_cast<TSimLine *>(list.Get(0))->PosEnd.x), 100, 1e-9);
}

// A finished move lets its start state go (a long program would hold one per move) and,
// walked again, shows the very path it showed when it finished: a line from where it
// started, an arc with its sweep.
TEST(Interpolations, AFinishedMoveShowsTheSamePathWhenWalkedAgain)
{
    auto start = InterpState(-20);
    start->AxValues.SetAxisValue(cAxisY1, 5);
    start->SetActiveToolsCount(1);
    start->ActiveToolsData()[0].ToolDiameter = 8;
    const auto withTool = [&start](std::unique_ptr<TNckState> End) {
        End->SetActiveToolsData(start->ActiveToolsData());
        return End;
    };
    std::unique_ptr<TGeoInterpolation> moves[] = {
        std::make_unique<TLinearInterpolation>(1, withTool(InterpState(100, 0, 6000)), TVektor(), TVektor()),
        std::make_unique<TCircularInterpolation>(2, withTool(InterpState(0, 0, 6000)), TVektor(),
                                                 TVektor::Create(10, 0, 0), TVektor::Create(0, 10, 0),
                                                 TVektor::Create(10, 0, 0), TVektor::Create(0, 10, 0), false, 0),
    };
    for (const auto &move : moves) {
        SCOPED_TRACE(move->SrcLineNr());
        TNckState current;
        current.Assign(*start);
        TEkInterfaceList first;
        Extended budget = 1; // under way first, then to the end
        move->Simulate(current, budget, first);
        ASSERT_NE(move->StartState(), nullptr);
        first.Clear();
        budget = 1e6;
        move->Simulate(current, budget, first);
        ASSERT_TRUE(move->Complete());
        EXPECT_EQ(move->StartState(), nullptr);

        TNckState again;
        TEkInterfaceList second;
        budget = 1e6;
        move->Simulate(again, budget, second);
        EXPECT_EQ(again.AxValues.Value(cAxisX1), current.AxValues.Value(cAxisX1));
        ASSERT_EQ(first.Count(), 1);
        ASSERT_EQ(second.Count(), 1);
        const auto *a = dynamic_cast<const TSimElement *>(first.Get(0));
        const auto *b = dynamic_cast<const TSimElement *>(second.Get(0));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->PosStart, a->PosStart);
        EXPECT_EQ(b->PosEnd, a->PosEnd);
        EXPECT_EQ(b->TangStart, a->TangStart);
        EXPECT_EQ(b->TangEnd, a->TangEnd);
        EXPECT_EQ(b->ToolList.Count(), 1);
        if (const auto *arc = dynamic_cast<const TSimArc *>(a))
            EXPECT_EQ(dynamic_cast<const TSimArc *>(b)->Angle, arc->Angle);
        else
            EXPECT_EQ(a->PosStart.x, -20) << "the line starts where the tool was";
    }
}

TEST(Interpolations, WaitOfZeroCompletesAndPassesTheBudgetOn)
{
    TWaitInterpolation wait(2, InterpState(7), {}, {}, 0);
    TNckState current;
    TEkInterfaceList list;
    Extended budget = 40;
    wait.Simulate(current, budget, list);
    EXPECT_EQ(budget, 40);
    EXPECT_TRUE(wait.Complete());
    EXPECT_EQ(current.AxValues.Value(cAxisX1), 7);
    EXPECT_EQ(list.Count(), 0);
}

struct TSweepCase {
    const char *Name;
    TVektor End;
    bool Clockwise;
    int Turns;
    Extended Sweep;
};

TEST(Interpolations, ArcSweepFollowsDirectionAndTurns)
{
    const TVektor start = TVektor::Create(10, 0, 0);
    const TSweepCase cases[] = {
        { "ccw quarter", TVektor::Create(0, 10, 0), false, 0, M_PIl / 2 },
        { "cw three quarters", TVektor::Create(0, 10, 0), true, 0, -3 * M_PIl / 2 },
        { "ccw quarter plus a turn", TVektor::Create(0, 10, 0), false, 1, 5 * M_PIl / 2 },
        { "cw three quarters plus a turn", TVektor::Create(0, 10, 0), true, 1, -7 * M_PIl / 2 },
        { "ccw full circle", start, false, 0, 2 * M_PIl },
        { "cw full circle", start, true, 0, -2 * M_PIl },
        // TURN counts the circles beyond the programmed arc, a full circle's too.
        { "ccw full circle plus a turn", start, false, 1, 4 * M_PIl },
    };
    for (const TSweepCase &c : cases) {
        TCircularInterpolation arc(1, InterpState(0), {}, start, c.End, TVektor::Create(10, 0, 0),
                                   TVektor::Create(0, 10, 0), c.Clockwise, c.Turns);
        EXPECT_NEAR(double(arc.DiffAngle()), double(c.Sweep), 1e-12) << c.Name;
        EXPECT_NEAR(double(arc.GetPathLength()), double(10 * std::fabs(c.Sweep)), 1e-9) << c.Name;
    }
}

struct THelixCase {
    const char *Name;
    TVektor End;
    TVektor BaseX;
    TVektor BaseY;
    Extended Length;
};

TEST(Interpolations, HelixLengthRunsAlongTheScrewLine)
{
    // From (10, 0, 0) about the origin, radius 10; the infeed is the distance along the
    // plane's normal. Half a turn is 10 pi = 31.4159 mm in the plane; with 10 mm infeed
    // sqrt(31.4159² + 10²) = 32.9690 mm, 329.690 ms at F6000 (100 mm/s).
    const TVektor start = TVektor::Create(10, 0, 0);
    const Extended half = std::hypot(10 * M_PIl, 10.0L);
    const THelixCase cases[] = {
        { "G17 half turn rising in Z", TVektor::Create(-10, 0, 10), TVektor::Create(10, 0, 0), TVektor::Create(0, 10, 0),
          half },
        { "G17 half turn falling in Z", TVektor::Create(-10, 0, -10), TVektor::Create(10, 0, 0),
          TVektor::Create(0, 10, 0), half },
        // G18: the plane Z/X seen from +Y, its normal Y; counter-clockwise from X10 a
        // quarter reaches Z-10, 5 pi.
        { "G18 quarter with 5 mm in Y", TVektor::Create(0, 5, -10), TVektor::Create(0, 0, 10), TVektor::Create(10, 0, 0),
          std::hypot(5 * M_PIl, 5.0L) },
        { "flat arc", TVektor::Create(-10, 0, 0), TVektor::Create(10, 0, 0), TVektor::Create(0, 10, 0), 10 * M_PIl },
    };
    for (const THelixCase &c : cases) {
        TCircularInterpolation arc(1, InterpState(0, 0, 6000), {}, start, c.End, c.BaseX, c.BaseY, false, 0);
        EXPECT_NEAR(double(arc.GetPathLength()), double(c.Length), 1e-9) << c.Name;
    }
    TCircularInterpolation helix(1, InterpState(0, 0, 6000), {}, start, cases[0].End, cases[0].BaseX, cases[0].BaseY,
                                 false, 0);
    EXPECT_NEAR(double(helix.CalcTimeNeeded()), 329.690, 1e-3);
}

TEST(Interpolations, ResetRewindsFromALineOn)
{
    TInterpolationList list;
    for (int line = 1; line <= 8; ++line)
        list.Append(std::make_unique<TWaitInterpolation>(line, InterpState(0), TVektor(), TVektor(), 10));
    TNckState current;
    TEkInterfaceList elements;
    Extended budget = 1000;
    for (size_t i = 0; i < list.Count(); ++i)
        list.Item(i).Simulate(current, budget, elements);
    list.ResetInterpolations(5);
    for (size_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Item(i).Complete(), i < 4) << i;
    EXPECT_EQ(list.Item(7).Id(), 8);
    TInterpolationList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.Count(), 8u);
    EXPECT_TRUE(copy.Item(0).Complete());
}

TEST(ToolShapes, ProfileVertices)
{
    TSimCylToolShape flat(10, 30, 0);
    ASSERT_EQ(flat.GetCount(), 4);
    EXPECT_EQ(flat.GetVertex(1).x, 5);
    EXPECT_NEAR(double(flat.GetVertex(1).y), 0, 1e-12);
    EXPECT_EQ(flat.GetVertex(2).y, 30);
    TSimCylToolShape cone(10, 30, 90);
    ASSERT_EQ(cone.GetCount(), 4);
    EXPECT_NEAR(double(cone.GetVertex(1).y), 5, 1e-12);
    TSimCylToolShape pointed(10, 30, 10);
    ASSERT_EQ(pointed.GetCount(), 3);
    EXPECT_NEAR(double(pointed.GetVertex(1).x), 30 * std::tan(5 * M_PI / 180), 1e-12);
    pointed.SetToolTipAngle(0);
    EXPECT_EQ(pointed.GetCount(), 4) << "a change is recomputed on the next read";
}

TEST(ToolShapes, AddToolShapesOffsetsFromTheFirstTool)
{
    TNckState state;
    state.SetActiveToolsCount(2);
    state.ActiveToolsData()[0].ToolOffset = TVektor::Create(1, 2, 3);
    state.ActiveToolsData()[1].ToolOffset = TVektor::Create(33, 2, 3);
    state.ActiveToolsData()[1].ToolDiameter = 8;
    TSimLine line(1);
    AddToolShapes(line, state);
    ASSERT_EQ(line.ToolList.Count(), 2);
    auto *second = dynamic_cast<ISimToolShape *>(line.ToolList.Get(1));
    EXPECT_EQ(second->GetToolOffset().x, 32);
    EXPECT_EQ(second->GetToolWidth(), 8);
    EXPECT_EQ(dynamic_cast<ISimToolShape *>(line.ToolList.Get(0))->GetToolOffset().x, 0);
}

} // namespace

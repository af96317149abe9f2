#include "SimTestMachine.h"
#include "Simulation/OvHolzHerCompiler.h"
#include "Simulation/OvSimHandlers.h"
#include "Simulation/OvSimulatorWalk.h"

#include <gtest/gtest.h>

namespace
{

// Both passes of a program on the Holz-Her compiler, as the simulator's worker runs them.
struct TPlaybackRun {
    explicit TPlaybackRun(int MaxMoves = cSimMaxMoves)
        : Geo(MaxMoves)
        , Interpolation(MaxMoves)
    {
    }

    TSimTestMachine Machine;
    THolzHerCompiler Compiler;
    TSimGeoHandler Geo;
    TSimInterpolationHandler Interpolation;
    std::unique_ptr<TNckState> Initial;

    bool Run(const QStringList &Program)
    {
        Machine.AddVerticalTool(3, 1, 1, 20, 100);
        Compiler.SetMachineInfoServer(&Machine);
        if (!Compiler.ParseCode(Program))
            return false;
        for (TSimHandler *handler : { static_cast<TSimHandler *>(&Geo), static_cast<TSimHandler *>(&Interpolation) }) {
            Compiler.SetSimHandler(handler);
            Compiler.Reset();
            if (handler == &Interpolation)
                Initial = Compiler.GenerateEndState();
            if (!Compiler.ExecuteCode())
                return false;
        }
        Compiler.SetSimHandler(nullptr);
        return true;
    }
};

TEST(SimHandlers, SkippedLinesGetZeroWaitsWithThePreviousState)
{
    TPlaybackRun run;
    ASSERT_TRUE(run.Run({ QStringLiteral("G0 X10 Y0"), QString(), QStringLiteral("; comment"), QStringLiteral("G1 X20 F6000") }))
        << run.Compiler.Errors().join('\n').toStdString();
    const TInterpolationList &list = run.Interpolation.Interpolations();
    ASSERT_EQ(list.Count(), 5u) << "the reset wait, lines 1 to 4";
    EXPECT_EQ(list.Item(0).SrcLineNr(), 1);
    EXPECT_EQ(list.Item(1).SrcLineNr(), 1);
    EXPECT_EQ(list.Item(2).SrcLineNr(), 2);
    EXPECT_EQ(list.Item(3).SrcLineNr(), 3);
    EXPECT_EQ(list.Item(4).SrcLineNr(), 4);
    EXPECT_NE(dynamic_cast<const TWaitInterpolation *>(&list.Item(2)), nullptr);
    EXPECT_EQ(list.Item(2).EndState().AxValues.Value(cAxisX1), list.Item(1).EndState().AxValues.Value(cAxisX1));
    ASSERT_EQ(run.Geo.List()->Count(), 2);
    auto *rapid = dynamic_cast<TSimLine *>(run.Geo.List()->Get(0));
    ASSERT_NE(rapid, nullptr);
    EXPECT_TRUE(rapid->Fast);
    ASSERT_EQ(rapid->ToolList.Count(), 1) << "before a tool is chosen: the empty tool";
    EXPECT_EQ(dynamic_cast<ISimToolShape *>(rapid->ToolList.Get(0))->GetToolWidth(), 0);
}

TEST(SimHandlers, FeedMoveWithoutFeedIsARunError)
{
    TPlaybackRun run;
    EXPECT_FALSE(run.Run({ QStringLiteral("G0 X0"), QStringLiteral("G1 X100") }));
    ASSERT_EQ(run.Compiler.Errors().size(), 1);
    EXPECT_TRUE(run.Compiler.Errors()[0].contains(QLatin1String("Line 2 - feed move without a positive feed (F0)")))
        << run.Compiler.Errors()[0].toStdString();
}

// A program of more moves than a run may make is refused at the block that makes one too
// many, in either run: the display elements of the first, the interpolations (with the
// waits of the lines without a move) of the second.
TEST(SimHandlers, MovesBeyondTheBoundAreARunError)
{
    struct TBoundCase {
        const char *Name;
        QStringList Program;
        const char *Error;
    };
    const TBoundCase cases[] = {
        { "display elements",
          { QStringLiteral("G0 X0"), QStringLiteral("G1 X1 F6000"), QStringLiteral("X2"), QStringLiteral("X3"),
            QStringLiteral("X4"), QStringLiteral("X5") },
          "Line 6 - Programm zu lang: mehr als 5 Bewegungen!" },
        { "interpolations", { QStringLiteral("G0 X0"), QString(), QString(), QString(), QStringLiteral("G1 X1 F6000") },
          "Line 5 - Programm zu lang: mehr als 5 Bewegungen!" },
    };
    for (const TBoundCase &c : cases) {
        TPlaybackRun run(5);
        EXPECT_FALSE(run.Run(c.Program)) << c.Name;
        ASSERT_EQ(run.Compiler.Errors().size(), 1) << c.Name;
        EXPECT_TRUE(run.Compiler.Errors()[0].contains(QLatin1String(c.Error)))
            << c.Name << ": " << run.Compiler.Errors()[0].toStdString();
    }
    TPlaybackRun fits(6);
    EXPECT_TRUE(fits.Run(cases[1].Program)) << fits.Compiler.Errors().join('\n').toStdString();
    EXPECT_EQ(fits.Interpolation.Interpolations().Count(), 6u) << "the reset wait, lines 1 to 5";
}

// The states of consecutive blocks hold one setup (frames, panel, tools) between them
// until a block changes it; a tool change gives the blocks after it one of their own.
TEST(SimHandlers, ConsecutiveBlocksShareTheirSetup)
{
    TPlaybackRun run;
    ASSERT_TRUE(run.Run({ QStringLiteral("G0 X10 Y0"), QStringLiteral("G1 X20 F6000"), QStringLiteral("G1 Y30"),
                          QStringLiteral("T3 D1"), QStringLiteral("G1 X40"), QStringLiteral("G1 X50") }))
        << run.Compiler.Errors().join('\n').toStdString();
    const TInterpolationList &list = run.Interpolation.Interpolations();
    const auto line = [&list](int Line) -> const TNckState & {
        for (size_t i = list.Count(); i-- > 0;)
            if (list.Item(i).SrcLineNr() == Line)
                return list.Item(i).EndState();
        throw std::runtime_error("no such line");
    };
    EXPECT_TRUE(line(2).SharesSetupWith(line(1)));
    EXPECT_TRUE(line(3).SharesSetupWith(line(2)));
    EXPECT_FALSE(line(5).SharesSetupWith(line(3))) << "another tool";
    EXPECT_TRUE(line(6).SharesSetupWith(line(5)));
    EXPECT_NE(line(5).ActiveToolsData().front().ToolDiameter, line(3).ActiveToolsData().front().ToolDiameter);
}

TEST(SimHandlers, GeometrySweepInDegrees)
{
    const TVektor c = TVektor();
    const TVektor s = TVektor::Create(10, 0, 0);
    const TVektor e = TVektor::Create(0, 10, 0);
    EXPECT_NEAR(double(SimArcSweepDegrees(c, s, e, true, 0)), -270, 1e-9);
    EXPECT_NEAR(double(SimArcSweepDegrees(c, s, e, false, 0)), 90, 1e-9);
    EXPECT_NEAR(double(SimArcSweepDegrees(c, s, s, false, 0)), 360, 1e-9) << "back to the start: a full circle";
    EXPECT_NEAR(double(SimArcSweepDegrees(c, s, e, false, 1)), 450, 1e-9);
}

TEST(SimulatorWalk, EmptyListIsFinishedAtOnce)
{
    TSimulator simulator;
    TInterpolationList list;
    TEkInterfaceList elements;
    int shown = -1;
    simulator.OnSrcLine = [&shown](TSimulator &, int Line) { shown = Line; };
    Extended budget = 100;
    EXPECT_TRUE(simulator.Simulate(list, budget, elements, -1, false));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(budget, 100);
}

TEST(SimulatorWalk, BreakpointsStopOncePerPlaybackAndTargetsStopBefore)
{
    TPlaybackRun run;
    QStringList program;
    for (int i = 0; i < 10; ++i)
        program << QStringLiteral("G1 X%1 F6000").arg(i * 10);
    ASSERT_TRUE(run.Run(program)) << run.Compiler.Errors().join('\n').toStdString();
    TInterpolationList &list = run.Interpolation.Interpolations();
    TSimulator simulator;
    simulator.SetLineCount(10);
    simulator.SetInitialState(run.Initial->Clone());
    simulator.SetBreakPoint(7, 1);
    int shown = 0;
    simulator.OnSrcLine = [&shown](TSimulator &, int Line) { shown = Line; };

    const auto walk = [&](Extended Budget, int ToLine, bool IgnoreBreaks) {
        list.ResetInterpolations(0);
        simulator.CurrentState().Assign(*run.Initial);
        TEkInterfaceList elements;
        return simulator.Simulate(list, Budget, elements, ToLine, IgnoreBreaks);
    };
    EXPECT_FALSE(walk(1e9, -1, false));
    EXPECT_EQ(shown, 7);
    EXPECT_NEAR(simulator.CurrentState().AxValues.Value(cAxisX1), 50, 1e-9) << "line 6 done, line 7 not begun";
    EXPECT_EQ(simulator.GetBreakPoint(7), 2);
    EXPECT_TRUE(walk(1e9, -1, false)) << "a passed breakpoint lets the next walk through";
    EXPECT_EQ(shown, 10);
    simulator.Reset();
    EXPECT_EQ(simulator.GetBreakPoint(7), 1);
    EXPECT_TRUE(walk(1e9, -1, true));
    EXPECT_EQ(simulator.GetBreakPoint(7), 2) << "ignored, but passed";
    simulator.Reset();
    EXPECT_FALSE(walk(1e9, 1, false));
    EXPECT_EQ(shown, 1) << "a target on the first line stops before anything runs";
    EXPECT_EQ(simulator.GetBreakPoint(7), 1);
    simulator.SetLineCount(5);
    EXPECT_EQ(simulator.GetBreakPoint(7), 0);
}

} // namespace

#include "Simulation/OvRadiusCorrection.h"

namespace
{

// The programmed end points of the moves of a corrected run.
std::vector<TVektor> CorrectedEnds(const QStringList &Program, size_t &Count)
{
    TPlaybackRun run;
    EXPECT_TRUE(run.Run(Program)) << run.Compiler.Errors().join('\n').toStdString();
    TInterpolationList &list = run.Interpolation.Interpolations();
    CalcRadiusCorrection(list, *run.Initial);
    Count = list.Count();
    std::vector<TVektor> ends;
    for (size_t i = 0; i < list.Count(); ++i)
        ends.push_back(TransformToLocal(list.Item(i).EndState()));
    return ends;
}

TEST(RadiusCorrection, LeftRunIsOffsetByHalfTheToolDiameter)
{
    const QStringList program { QStringLiteral("T3 D1"),           QStringLiteral("G0 X0 Y0 Z0"),
                                QStringLiteral("G41 G1 X10 Y10 F1000"), QStringLiteral("G1 X100"),
                                QStringLiteral("G1 Y100"),         QStringLiteral("G40 G1 X150 Y150") };
    size_t count = 0;
    const std::vector<TVektor> ends = CorrectedEnds(program, count);
    // Along +X the left side is +Y: the line at Y 10 runs at Y 20 (diameter 20); the
    // line up at X 100 runs at X 90.
    bool alongX = false;
    bool upY = false;
    for (const TVektor &end : ends) {
        alongX = alongX || (std::fabs(double(end.y) - 20) < 1e-6 && std::fabs(double(end.x) - 90) < 1e-6);
        upY = upY || (std::fabs(double(end.x) - 90) < 1e-6 && std::fabs(double(end.y) - 100) < 1e-6);
    }
    EXPECT_TRUE(alongX && upY);
    EXPECT_NEAR(double(ends.back().x), 150, 1e-9) << "the departure block ends where programmed";
    EXPECT_NEAR(double(ends.back().y), 150, 1e-9);
}

TEST(RadiusCorrection, WithoutCorrectionNothingChanges)
{
    size_t count = 0;
    const std::vector<TVektor> ends
        = CorrectedEnds({ QStringLiteral("T3 D1"), QStringLiteral("G0 X0 Y0"), QStringLiteral("G1 X10 F100") }, count);
    // The start, the rapid and the line: the tool selection before any G word moves nothing.
    EXPECT_EQ(count, 3u);
    EXPECT_NEAR(double(ends.back().x), 10, 1e-9);
    EXPECT_NEAR(double(ends.back().y), 0, 1e-9);
}

TEST(RadiusCorrection, RunToTheEndOfTheProgramEnds)
{
    size_t count = 0;
    const std::vector<TVektor> ends = CorrectedEnds(
        { QStringLiteral("T3 D1"), QStringLiteral("G0 X0 Y0"), QStringLiteral("G42 G1 X10 F100"), QStringLiteral("G1 X50") },
        count);
    // The start, the rapid and both corrected lines.
    EXPECT_GE(count, 4u);
}

} // namespace

namespace
{

TEST(SimulatorWalk, ForwardWalkMatchesTheWalkFromTheHead)
{
    TPlaybackRun run;
    QStringList program { QStringLiteral("T3 D1") };
    for (int i = 0; i < 30; ++i)
        program << (i % 3 == 2 ? QStringLiteral("G2 X%1 Y0 CR=40 F3000").arg(i * 10)
                               : QStringLiteral("G%1 X%2 Y%3 F6000").arg(i % 2).arg(i * 10).arg(i % 4 * 5));
    ASSERT_TRUE(run.Run(program)) << run.Compiler.Errors().join('\n').toStdString();
    TInterpolationList copy;
    copy.Assign(run.Interpolation.Interpolations());
    TSimulator forward;
    TSimulator head;
    forward.SetInitialState(run.Initial->Clone());
    head.SetInitialState(run.Initial->Clone());
    forward.Reset();
    int forwardLine = 0;
    int headLine = 0;
    forward.OnSrcLine = [&forwardLine](TSimulator &, int Line) { forwardLine = Line; };
    head.OnSrcLine = [&headLine](TSimulator &, int Line) { headLine = Line; };
    for (Extended instant = 7; instant < 20000; instant += 137) {
        Extended a = instant;
        Extended b = instant;
        TEkInterfaceList la;
        TEkInterfaceList lb;
        const bool fa = forward.SimulateForward(run.Interpolation.Interpolations(), a, la);
        head.Reset();
        const bool fb = head.Simulate(copy, b, lb, -1, false);
        ASSERT_EQ(fa, fb) << double(instant);
        EXPECT_EQ(forwardLine, headLine) << double(instant);
        EXPECT_NEAR(double(a), double(b), 1e-6) << double(instant);
        EXPECT_EQ(la.Count(), lb.Count()) << double(instant);
        EXPECT_NEAR(forward.CurrentState().AxValues.Value(cAxisX1), head.CurrentState().AxValues.Value(cAxisX1), 1e-6)
            << double(instant);
        EXPECT_NEAR(forward.CurrentState().AxValues.Value(cAxisY1), head.CurrentState().AxValues.Value(cAxisY1), 1e-6)
            << double(instant);
    }
}

} // namespace

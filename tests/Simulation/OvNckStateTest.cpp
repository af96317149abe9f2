#include "Simulation/OvMachineInfo.h"
#include "Simulation/OvNckState.h"
#include "Simulation/OvSimNck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

TEST(AxValues, LinearCategories)
{
    for (int i = 0; i < cAxisCategoryCount; ++i) {
        const auto category = TAxisCategory(i);
        const bool linear = category == cAxisX1 || category == cAxisY1 || category == cAxisZ1
            || category == cAxisX2 || category == cAxisY2 || category == cAxisZ2;
        EXPECT_EQ(TAxValues::AxisLinear(category), linear) << i;
    }
}

TEST(AxValues, NamesIgnoreCaseAndUnknownNamesRaise)
{
    TAxValues values;
    values.SetAxisName(cAxisX1, QStringLiteral("X"));
    values.SetAxisName(cAxisB1, QStringLiteral("B"));
    EXPECT_EQ(values.IndexOfName(QStringLiteral("x")), cAxisX1);
    values.SetAxisValueByName(QStringLiteral("b"), 45);
    EXPECT_EQ(values.Value(cAxisB1), 45);
    EXPECT_FALSE(values.AxisLinearByName(QStringLiteral("B")));
    EXPECT_TRUE(values.IsValidAxName(QStringLiteral("x")));
    EXPECT_TRUE(values.IsValidAxName(QString())) << "unnamed categories match the empty name";
    EXPECT_FALSE(values.IsValidAxName(QStringLiteral("Q")));
    try {
        values.AxisValueByName(QStringLiteral("Q1"));
        FAIL() << "no exception";
    } catch (const EInvalidAxName &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TAxValues.IndexOfName: Invalid axis name ['Q1']!"));
    }
}

TEST(NckState, CloneCopiesAllButPartValueIntoSeparateValues)
{
    TNckState state;
    state.PartValue = 0.25L;
    state.Feed = 3000;
    state.AxValues.SetAxisName(cAxisX1, QStringLiteral("X"));
    state.AxValues.SetAxisValue(cAxisX1, 12.5);
    state.AxValues.SetAxisModulo(cAxisC1, true);
    state.SetSpindleCount(7);
    state.SetSpindleTools(6, 11);
    state.SetActiveToolsCount(1);
    state.SetToolOffset(TVektor::Create(1, 2, 3));
    state.ToolCorrectionType = tcLeft;
    state.TraOri = 1;

    const std::unique_ptr<TNckState> clone = state.Clone();
    EXPECT_EQ(clone->PartValue, 1.0L);
    EXPECT_TRUE(clone->AxValues == state.AxValues);
    EXPECT_NE(&clone->AxValues, &state.AxValues);
    EXPECT_EQ(clone->Feed, 3000);
    EXPECT_EQ(clone->SpindleCount(), 7);
    EXPECT_EQ(clone->SpindleTools(6), 11);
    EXPECT_EQ(clone->ToolOffset().z, 3);
    EXPECT_EQ(clone->ToolCorrectionType, tcLeft);
    EXPECT_EQ(clone->TraOri, 1);

    clone->AxValues.SetAxisValue(cAxisX1, 99);
    EXPECT_EQ(state.AxValues.Value(cAxisX1), 12.5);
}

TEST(NckState, ToolOffsetWithoutToolsIsZeroAndIgnoresWrites)
{
    TNckState state;
    state.SetToolOffset(TVektor::Create(5, 5, 5));
    EXPECT_EQ(state.ToolOffset().x, 0);
    EXPECT_EQ(state.ActiveToolsCount(), 0);
    state.SetActiveToolsCount(2);
    EXPECT_EQ(state.ActiveToolsData()[1].ToolNr, 0) << "added records are cleared";
}

TEST(NckState, FrameShiftsByPanelZeroMinusToolOffsetUnlessSuppressed)
{
    TNckState state;
    state.SetUserFrame(RotMatrixZ(M_PIl / 2));
    state.SetPanelOffset(TVektor::Create(100, 200, 0));
    state.SetActiveToolsCount(1);
    state.SetToolOffset(TVektor::Create(0, 0, -50));
    state.RecalcFrame();
    // Programmed (10, 0, 0): rotated to (0, 10, 0), then shifted by (100, 200, 50).
    const TVektor axes = TransformVektorMatrix(TVektor::Create(10, 0, 0), state.Frame());
    EXPECT_NEAR(double(axes.x), 100, 1e-12);
    EXPECT_NEAR(double(axes.y), 210, 1e-12);
    EXPECT_NEAR(double(axes.z), 50, 1e-12);

    state.OverrideZeroTransformation = true;
    state.RecalcFrame();
    EXPECT_EQ(state.Frame(), IdentityMatrix4e);
}

TEST(NckState, GeoVektorFollowsTheGeometryAxes)
{
    TNckState state;
    state.SetGeoAxis(0, cAxisX2);
    state.SetAsGeoVektor(TVektor::Create(1, 2, 3));
    EXPECT_EQ(state.AxValues.Value(cAxisX2), 1);
    EXPECT_EQ(state.AxValues.Value(cAxisX1), 0);
    EXPECT_TRUE(state.IsGeoAxis(cAxisX2));
    EXPECT_FALSE(state.IsGeoAxis(cAxisX1));
    EXPECT_EQ(state.AsGeoVektor().z, 3);
}

// A state made for every block shares its frames, panel and tools with its copies; a
// write to one of them must never reach the others.
TEST(NckState, ACopyWrittenToLeavesTheStateItWasCopiedFromAsItWas)
{
    const std::function<void(TNckState &)> writes[] = {
        [](TNckState &S) { S.ActiveToolsData()[0].ToolDiameter = 8; },
        [](TNckState &S) { S.SetToolOffset(TVektor::Create(0, 0, -1)); },
        [](TNckState &S) { S.SetActiveToolsCount(3); },
        [](TNckState &S) { S.SetSpindleTools(1, 7); },
        [](TNckState &S) { S.SetSpindleCount(2); },
        [](TNckState &S) { S.SetUserFrame(RotMatrixZ(1)); },
        [](TNckState &S) { S.SetFrame(RotMatrixZ(1)); },
        [](TNckState &S) { S.SetPanelOffset(TVektor::Create(1, 0, 0)); },
        [](TNckState &S) { S.SetPanelDim(TFRect::Create(NullVektor, TVektor::Create(5, 5, 0))); },
        [](TNckState &S) { S.SetGeoAxis(2, cAxisZ2); },
        [](TNckState &S) { S.OverrideZeroTransformation = true, S.RecalcFrame(); },
    };
    for (size_t i = 0; i < std::size(writes); ++i) {
        TNckState state;
        state.SetActiveToolsCount(1);
        state.ActiveToolsData()[0].ToolDiameter = 20;
        state.SetUserFrame(RotMatrixZ(0.5));
        state.RecalcFrame();
        const std::unique_ptr<TNckState> copy = state.Clone();
        EXPECT_TRUE(copy->SharesSetupWith(state)) << i;
        writes[i](*copy);
        EXPECT_FALSE(copy->SharesSetupWith(state)) << i;
        EXPECT_EQ(state.ActiveToolsCount(), 1) << i;
        EXPECT_EQ(state.ActiveToolsData()[0].ToolDiameter, 20) << i;
        EXPECT_EQ(state.ToolOffset().z, 0) << i;
        EXPECT_EQ(state.SpindleCount(), 5) << i;
        EXPECT_EQ(state.SpindleTools(1), 0) << i;
        EXPECT_EQ(state.UserFrame(), RotMatrixZ(0.5)) << i;
        EXPECT_EQ(state.Frame(), RotMatrixZ(0.5)) << i;
        EXPECT_EQ(state.PanelOffset().x, 0) << i;
        EXPECT_EQ(state.PanelDim().P2.x, 0) << i;
        EXPECT_EQ(state.GeoAxis(2), cAxisZ1) << i;
    }
}

// Two states take one setup only when every value is the same to the bit: a shared setup
// must not change a single result.
TEST(NckState, StatesShareASetupOnlyWhenEveryValueIsTheSame)
{
    struct TShareCase {
        const char *Name;
        std::function<void(TNckState &)> Change;
        bool Shared;
    };
    const TShareCase cases[] = {
        { "the same values", [](TNckState &) { }, true },
        { "axes, feed and rapid flag are the block's own", [](TNckState &S) {
             S.AxValues.SetAxisValue(cAxisX1, 5);
             S.Feed = 100;
             S.FastForward = true;
         }, true },
        { "a zero of the other sign", [](TNckState &S) { S.SetPanelOffset(TVektor::Create(-0.0L, 0, 0)); }, false },
        { "another tool length", [](TNckState &S) { S.ActiveToolsData()[0].ToolLength = 71; }, false },
        { "another spindle's tool", [](TNckState &S) { S.SetSpindleTools(4, 1); }, false },
        { "a second tool", [](TNckState &S) { S.SetActiveToolsCount(2); }, false },
        { "other geometry axes", [](TNckState &S) { S.SetGeoAxis(0, cAxisX2); }, false },
        { "another frame", [](TNckState &S) { S.SetUserFrame(RotMatrixZ(1e-300L)); }, false },
    };
    const auto made = [] {
        auto state = std::make_unique<TNckState>();
        state->SetActiveToolsCount(1);
        state->ActiveToolsData()[0].ToolLength = 70;
        state->SetPanelDim(TFRect::Create(NullVektor, TVektor::Create(800, 600, 0)));
        return state;
    };
    for (const TShareCase &c : cases) {
        const std::unique_ptr<TNckState> previous = made();
        const std::unique_ptr<TNckState> next = made();
        c.Change(*next);
        ASSERT_FALSE(next->SharesSetupWith(*previous)) << c.Name;
        next->ShareSetup(*previous);
        EXPECT_EQ(next->SharesSetupWith(*previous), c.Shared) << c.Name;
        EXPECT_EQ(std::signbit(next->PanelOffset().x), std::string(c.Name) == "a zero of the other sign") << c.Name;
    }
}

TEST(MachineInfo, ToolZeroIsClearedAndUnnumberedToolsAreLeftOut)
{
    TMachineInfo info(false);
    const TToolInfoRec none = info.Tool(0);
    EXPECT_EQ(none.ToolClass, -1);
    EXPECT_EQ(none.Direction.z, -1);
    EXPECT_EQ(info.ToolCount(), 0);

    TToolInfoObj tool;
    tool.ToolClass = 0;
    TToolInfoRec rec;
    EXPECT_FALSE(TMachineInfo::MakeToolRec(tool, rec)) << "tool number 0";
    tool.WerkzeugNr = 3;
    tool.ToolClass = -1;
    EXPECT_FALSE(TMachineInfo::MakeToolRec(tool, rec)) << "no tool class";
}

TEST(MachineInfo, ToolRecordFromConfiguredTool)
{
    TToolInfoObj tool;
    tool.ToolClass = 1;
    tool.WerkzeugNr = 3;
    tool.SchneidenNr = 1;
    tool.SpindleNr = 2;
    tool.Durchmesser = 20;
    tool.AbnutzungD = 0.5;
    tool.Laenge = 80;
    tool.Drehung = 90;
    tool.Neigung = 0;
    TToolInfoRec rec;
    ASSERT_TRUE(TMachineInfo::MakeToolRec(tool, rec));
    EXPECT_EQ(rec.Durchmesser, 19.5L);
    EXPECT_EQ(rec.SpindelNr, 2);
    EXPECT_NEAR(double(rec.Direction.x), 0, 1e-15);
    EXPECT_NEAR(double(rec.Direction.y), 1, 1e-15);
    EXPECT_NEAR(double(rec.Direction.z), 0, 1e-15);
    EXPECT_TRUE(rec.IsHorizontal());

    tool.Neigung = 90;
    ASSERT_TRUE(TMachineInfo::MakeToolRec(tool, rec));
    EXPECT_NEAR(double(rec.Direction.z), -1, 1e-15) << "inclination 90 points down";
}

// Counts the motion events the kernel hands on.
class TCountingSimHandler : public virtual ISimHandler
{
public:
    void DoG0() override { ++Moves; }
    void DoG1() override { ++Moves; }
    void DoG2() override { ++Moves; }
    void DoG3() override { ++Moves; }
    void DoRet() override { ++Moves; }
    void DoWait(int Ms) override { Waited += Ms; }
    void Reset() override { }
    int Moves = 0;
    int Waited = 0;
};

class TTestNck : public TSimNckBase
{
public:
    std::unique_ptr<TNckState> CreateState() override { return std::make_unique<TNckState>(); }
    void GetArc(bool, TVektor &, TVektor &, TVektor &, TVektor &, TVektor &, int &) override { }
    void GetLine(TVektor &, TVektor &) override { }
};

TEST(SimNckBase, MotionGoesToTheAttachedHandlerOnly)
{
    TTestNck nck;
    nck.DoG1(); // no handler: nothing happens
    TCountingSimHandler handler;
    nck.SetSimHandler(&handler);
    nck.DoG0();
    nck.DoG2();
    nck.DoWait(500);
    EXPECT_EQ(handler.Moves, 2);
    EXPECT_EQ(handler.Waited, 500);
    nck.SetSrcLineNr(17);
    nck.Reset();
    EXPECT_EQ(nck.GetSrcLineNr(), 1);
}

} // namespace

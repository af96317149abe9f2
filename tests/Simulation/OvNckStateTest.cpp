#include "Simulation/OvMachineInfo.h"
#include "Simulation/OvNckState.h"
#include "Simulation/OvSimNck.h"

#include <gtest/gtest.h>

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
    state.UserFrame = RotMatrixZ(M_PIl / 2);
    state.PanelOffset = TVektor::Create(100, 200, 0);
    state.SetActiveToolsCount(1);
    state.SetToolOffset(TVektor::Create(0, 0, -50));
    state.RecalcFrame();
    // Programmed (10, 0, 0): rotated to (0, 10, 0), then shifted by (100, 200, 50).
    const TVektor axes = TransformVektorMatrix(TVektor::Create(10, 0, 0), state.Frame);
    EXPECT_NEAR(double(axes.x), 100, 1e-12);
    EXPECT_NEAR(double(axes.y), 210, 1e-12);
    EXPECT_NEAR(double(axes.z), 50, 1e-12);

    state.OverrideZeroTransformation = true;
    state.RecalcFrame();
    EXPECT_EQ(state.Frame, IdentityMatrix4e);
}

TEST(NckState, GeoVektorFollowsTheGeometryAxes)
{
    TNckState state;
    state.GeoAxis[0] = cAxisX2;
    state.SetAsGeoVektor(TVektor::Create(1, 2, 3));
    EXPECT_EQ(state.AxValues.Value(cAxisX2), 1);
    EXPECT_EQ(state.AxValues.Value(cAxisX1), 0);
    EXPECT_TRUE(state.IsGeoAxis(cAxisX2));
    EXPECT_FALSE(state.IsGeoAxis(cAxisX1));
    EXPECT_EQ(state.AsGeoVektor().z, 3);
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

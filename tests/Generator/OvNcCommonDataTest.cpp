/*
 * Checks how NC objects choose tools from a machine's table and how they adapt their geometry to
 * the tool chosen. The fixture puts one 800 x 600 x 19 board on a recording machine. A typical
 * test writes its own tool table, builds an object, ties it to board 0, computes its topology and
 * then loads tools. It reads back the ranked candidates and MaxToolError. Tests of run-out and
 * depth go on to select a candidate, because those corrections depend on the current tool's
 * measures.
 */
#include "GeneratorTestMachine.h"

#include "Generator/OvNcCommonData.h"
#include "Generator/OvNcErrors.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemVisitorTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The machine is given the address of FBoard, so both live in the fixture. GoogleTest builds a new
// fixture for each test, so a tool table or capability set in one test does not reach the next.
class NcCommonDataTest : public ::testing::Test
{
protected:
    // The board refers to its stop by number: Anschlag 1 has to match the EdgeId of the single
    // enabled edge, which is stored at index 1.
    void SetUp() override
    {
        FMachine.Setup(QStringLiteral("M"), QStringLiteral("SPF"), QString(), QStringLiteral("."), TNcFolders());
        GenTestSetAxes(FMachine.Config(), { -500, -500, -100 }, { 3000, 1500, 300 });
        FMachine.Config().SetEdgeCount(1);
        TEdgeRec edge;
        edge.EdgeId = 1;
        edge.Enabled = true;
        FMachine.Config().SetEdge(1, edge);
        FBoard.Anschlag = 1;
        FBoard.Dim = { 800, 600, 19 };
        FMachine.SetWorkPieceCount(1);
        FMachine.SetWorkPiece(0, &FBoard);
    }
    // Width goes in as the tool's diameter, which is what a groove's width is compared with. The
    // blade radius goes into Laenge and sets the run-out, to which AnfahrDistX adds its 10 mm.
    static TToolRec Saw(Extended Width, Extended Radius)
    {
        TToolRec t = GenTestDrill(20, Width);
        t.ToolClass = 2;
        t.Rotating = true;
        t.Laenge = Radius;
        t.AnfahrDistX = 10;
        return t;
    }
    static TToolRec Router(int Nr, Extended Diameter)
    {
        TToolRec t = GenTestDrill(Nr, Diameter);
        t.ToolClass = 1;
        return t;
    }
    // The result is ready for LoadTools: side and geometry are set, the object is tied to board 0,
    // and the topology is computed last from these.
    std::unique_ptr<TNC_NT> Groove(const TVektor &A, const TVektor &B, Extended Width, int Side = 0)
    {
        auto g = std::make_unique<TNC_NT>();
        g->SetSide(Side);
        g->SetData(A, B, Width, 0, 0, 0);
        g->SetWPDataId(0);
        g->GetTopology(nullptr);
        return g;
    }
    // Keeps the list's order, so one comparison checks which tools were accepted, their ranking
    // and their quality values. The casts rely on the tool list holding TToolPos nodes.
    static std::vector<std::pair<int, int>> Candidates(TNC_Obj &Obj)
    {
        std::vector<std::pair<int, int>> result;
        for (TRefNode *node : Obj.ToolList())
            result.emplace_back(static_cast<TToolPos *>(node)->ToolNr, static_cast<TToolPos *>(node)->Quality);
        return result;
    }

    TRecordingMachine FMachine;
    TWorkPieceData FBoard;
};
} // namespace

TEST_F(NcCommonDataTest, DrillingsTakeDrillsOfTheirDiameterRoutersOneStepBehind)
{
    // For a drilling of 8 mm, the drill of 8.0005 is near enough and the one of 8.002 is not, so
    // the tolerance lies between 0.0005 and 0.002 mm. The router fits exactly but ranks behind the
    // drill, with quality 3 against 2.
    FMachine.Config().SetTools({ Router(1, 8), GenTestDrill(2, 8.0005L), GenTestDrill(3, 8.002L) });
    TNC_VB vb;
    vb.SetData({ 100, 100, 0 }, 10, 8, 0, 0);
    vb.SetWPDataId(0);
    vb.GetTopology(nullptr);
    vb.LoadTools(FMachine);
    EXPECT_EQ(Candidates(vb), (std::vector<std::pair<int, int>> { { 2, 2 }, { 1, 3 } }));
    // The error is that of a refused tool and stays set although two candidates were found, so
    // only an empty list means that no tool fits.
    EXPECT_EQ(vb.MaxToolError, teDiameter);
    EXPECT_EQ(vb.Max.z, 10);
}

TEST_F(NcCommonDataTest, GrooveWidthAndToolKinds)
{
    // The 12 mm router is wider than the groove of 10 mm and drops out, while the narrower 6 mm
    // one remains a candidate.
    FMachine.Config().SetTools({ Router(1, 6), Router(2, 12), Router(3, 10) });
    auto g = Groove({ 100, 100, 5 }, { 300, 100, 5 }, 10);
    g->LoadTools(FMachine);
    // No saw: the routers; the 10 mm one fits exactly, the 6 mm one a step behind.
    EXPECT_EQ(Candidates(*g), (std::vector<std::pair<int, int>> { { 3, 3 }, { 1, 4 } }));
    EXPECT_EQ(g->MaxToolError, teDiameter);

    // The router matches the width exactly and the saw only within tolerance, yet the saw is the
    // sole candidate: a fitting saw removes the routers from the list instead of just ranking
    // ahead of them.
    FMachine.Config().SetTools({ Router(1, 10), Saw(10.0005L, 100) });
    auto s = Groove({ 100, 100, 5 }, { 300, 100, 5 }, 10);
    s->LoadTools(FMachine);
    EXPECT_EQ(Candidates(*s), (std::vector<std::pair<int, int>> { { 2, 3 } })); // saws first
}

TEST_F(NcCommonDataTest, GrooveOnAnEdgeSideNeedsAFiveAxisTool)
{
    FMachine.Config().SetTools({ Router(1, 10), Saw(10, 100) });
    auto g = Groove({ 0, 100, 5 }, { 0, 300, 5 }, 10, 1);
    g->LoadTools(FMachine);
    // Width is no obstacle here, as both tools have 10 mm. They are refused for the side alone,
    // and the same saw is accepted below once Is5Axis is set.
    EXPECT_EQ(g->ToolListCount(), 0);
    EXPECT_EQ(g->MaxToolError, teDirection);
    TToolRec five = Saw(10, 100);
    five.Is5Axis = true;
    FMachine.Config().SetTools({ five });
    auto h = Groove({ 0, 100, 5 }, { 0, 300, 5 }, 10, 1);
    h->LoadTools(FMachine);
    EXPECT_EQ(h->ToolListCount(), 1);
}

TEST_F(NcCommonDataTest, GrooveEndsRunOutAtEdgesAndStopShortOutside)
{
    FMachine.Config().SetTools({ Saw(4, 100) });
    // The start lies on the board's edge at X = 0, so the blade may run out there. The end at X =
    // 900 lies beyond the board's 800, so the cut has to stop at the given point.
    auto g = Groove({ 0, 100, 5 }, { 900, 100, 5 }, 4);
    g->LoadTools(FMachine);
    ASSERT_EQ(g->ToolListCount(), 1);
    // EdgeExtension and ToolCorrection work with the current tool, so one must be selected first.
    g->SetAktToolPos(g->FirstTool());
    Extended e0 = 0;
    Extended e1 = 0;
    ASSERT_TRUE(g->EdgeExtension(FMachine, e0, e1));
    // Half the chord a blade of radius 100 cuts at depth 5: sqrt(1000 - 25) = 31.22. The start
    // moves out by this plus the approach of 10, to X = -41.22. The end is pulled back to X =
    // 868.78, where the blade's rim meets the surface at 900.
    const Extended chord = std::sqrt(2 * 100 * 5.0L - 25);
    EXPECT_NEAR(static_cast<double>(e0), static_cast<double>(chord + 10), 1e-9);
    EXPECT_NEAR(static_cast<double>(e1), static_cast<double>(-chord), 1e-9);
    g->ToolCorrection(FMachine);
    EXPECT_NEAR(static_cast<double>(g->P0().x), static_cast<double>(-chord - 10), 1e-9);
    EXPECT_NEAR(static_cast<double>(g->P1().x), static_cast<double>(900 - chord), 1e-9);

    FMachine.Caps().HasGrooveCorrect = true; // the control extends grooves itself
    // True with two zeros: needing no extension is an answer, not a failure.
    ASSERT_TRUE(g->EdgeExtension(FMachine, e0, e1));
    EXPECT_EQ(e0, 0);
    EXPECT_EQ(e1, 0);
}

TEST_F(NcCommonDataTest, ThroughGrooveWithSlopeDeepensByOverlapAlongTheTilt)
{
    TToolRec saw = Saw(4, 100);
    saw.NeigungMax = 90;
    saw.Overlap = 2;
    FMachine.Config().SetTools({ saw });
    auto g = Groove({ 100, 100, 5 }, { 300, 100, 5 }, 4);
    g->Neigung = 60;
    g->Durch = true;
    g->LoadTools(FMachine);
    ASSERT_EQ(g->ToolListCount(), 1);
    g->SetAktToolPos(g->FirstTool());
    g->ToolCorrection(FMachine);
    // The overlap of 2 is measured square to the board, so along a tilt of 60 degrees it becomes 2
    // / cos 60 = 4, and the depth grows from 5 to 9 at both ends.
    EXPECT_NEAR(static_cast<double>(g->Tiefe0()), 9.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(g->Tiefe1()), 9.0, 1e-9);
}

TEST_F(NcCommonDataTest, CodeBlockAndCupNeedNoTools)
{
    TNC_Txt txt({ 1, 2, 0 }, { QStringLiteral("G0 X%X") });
    txt.SetWPDataId(0);
    txt.LoadTools(FMachine);
    // The block gets one placeholder position, head 1 and tool 1, although the test has set no
    // tool table.
    ASSERT_EQ(txt.ToolListCount(), 1);
    EXPECT_EQ(txt.FirstTool()->HeadNr, 1);
    EXPECT_EQ(txt.FirstTool()->ToolNr, 1);
    EXPECT_EQ(txt.MaxToolError, 0);
    EXPECT_EQ(txt.Lines(1), QStringLiteral("G0 X%X"));
    EXPECT_EQ(txt.Count(), 1);

    FMachine.Config().SetTools({ GenTestDrill(1, 8) });
    TNC_Sauger cup;
    cup.SetData({ 50, 60, 0 });
    cup.SetWPDataId(0);
    cup.LoadTools(FMachine);
    // The cup ignores the drill in the table. Its empty list is no error and leaves it valid.
    EXPECT_EQ(cup.ToolListCount(), 0);
    EXPECT_TRUE(cup.IsValid());
    EXPECT_EQ(cup.MaxToolError, 0);
}

TEST_F(NcCommonDataTest, MultiToolMakesAThroughDrillingBlind)
{
    TNC_DB db;
    db.SetData({ 100, 100, 0 }, 19, 8, 0, 5, 0);
    EXPECT_TRUE(db.Durch);
    TMultiTool mul;
    mul.FTooltype = -1;
    mul.FDiameter = -1;
    // An override of 2 with a fixed Z of 12 replaces the depth of 19, so the drilling no longer
    // goes through.
    mul.FZOverride = 2;
    mul.FFixedZ = 12;
    mul.FFeed = 40;
    mul.FOffsetXY = 99; // drillings take no XY offset
    db.UseMultiTool(mul);
    EXPECT_FALSE(db.Durch);
    EXPECT_EQ(db.Tiefe1(), 12);
    EXPECT_EQ(db.DP1().z, 12);
    EXPECT_EQ(db.Vorschub, 40);
    EXPECT_EQ(db.P0().x, 100);

    // A copy made by the multi-tool stage keeps the class and its fields.
    std::unique_ptr<TRefNode> copy = db.NewInstance();
    // NewInstance supplies an object of the same class through the base pointer, and Assign fills
    // it. The multi-tool's feed of 40 went to Vorschub, so Vorschub1 still has the 5 from SetData.
    copy->Assign(db);
    auto *copyDb = dynamic_cast<TNC_DB *>(copy.get());
    ASSERT_NE(copyDb, nullptr);
    EXPECT_EQ(copyDb->Vorschub1, 5);
}

TEST_F(NcCommonDataTest, HorizontalDrillingFollowsItsDirection)
{
    TToolRec h = GenTestDrill(5, 8);
    h.Direc = 3; // a fixed tool for the side at the largest X
    h.Neigung = 0;
    FMachine.Config().SetTools({ h });
    TNC_HB hb;
    hb.SetSide(3);
    hb.SetData({ 800, 100, 9.5 }, 0, 8, SeitenWinkelAbs(3), 0, 30, 0, 0, 0);
    hb.SetWPDataId(0);
    hb.GetTopology(nullptr);
    hb.LoadTools(FMachine);
    ASSERT_EQ(hb.ToolListCount(), 1);
    EXPECT_EQ(hb.FirstTool()->RefZ, 30);
    TNC_HB other;
    other.SetSide(3);
    // Same side and position, but turned by 90 degrees from the side's own angle: the fixed tool
    // cannot follow.
    other.SetData({ 800, 100, 9.5 }, 0, 8, SeitenWinkelAbs(3) + 90, 0, 30, 0, 0, 0);
    other.SetWPDataId(0);
    other.GetTopology(nullptr);
    other.LoadTools(FMachine);
    EXPECT_EQ(other.ToolListCount(), 0);
    EXPECT_EQ(other.MaxToolError, teDirection);
    TNC_HB deep;
    deep.SetSide(3);
    // Direction and diameter fit again; only the depth of 50 instead of 30 exceeds the tool.
    deep.SetData({ 800, 100, 9.5 }, 0, 8, SeitenWinkelAbs(3), 0, 50, 0, 0, 0);
    deep.SetWPDataId(0);
    deep.GetTopology(nullptr);
    deep.LoadTools(FMachine);
    EXPECT_EQ(deep.MaxToolError, teUsableLength);
}

#include "Postprocessors/OvNcMachine.h"

#include "Generator/OvNcFormat.h"

#include <gtest/gtest.h>

namespace
{
// The output operations write one line each; drillings note their depth.
class TRecordingMachX : public TMachX
{
public:
    void VisitNC_VB(TNC_VB *Instance) override
    {
        TMachX::VisitNC_VB(Instance);
        AddNcLine(QStringLiteral("VB T") + NC_Real(Instance->Tiefe1()));
    }
    void VisitNC_Txt(TNC_Txt *Instance) override
    {
        TMachX::VisitNC_Txt(Instance);
        WriteText(*Instance);
    }
    void Bogen(Extended, Extended, Extended, Extended, Extended, Extended, Extended, bool, int,
        TCorrection, int, int) override
    {
    }
    void ChangeTool(TToolSet &, int, int, const TVektor &, Extended) override { }
    void Ende(Extended, Extended, Extended, int, int) override { AddNcLine(QStringLiteral("Ende")); }
    void Gerade(Extended, Extended, Extended, Extended, TCorrection, int) override
    {
        AddNcLine(QStringLiteral("Gerade"));
    }
    void Rotate(Extended) override { }
    void Start(Extended, Extended, Extended, Extended, Extended, int, TCorrection, int, int, int, int,
        TToolSet &) override
    {
        AddNcLine(QStringLiteral("Start"));
    }

protected:
    void RapidMove(TCorrection, Extended, Extended, Extended, Extended, Extended) override { }
    void RapidMoveRel(TCorrection, Extended, Extended, Extended) override { }
    void FeedMove(TCorrection, Extended, Extended, Extended, Extended, Extended) override { }
    void FeedMoveRel(TCorrection, Extended, Extended, Extended, Extended) override { }
};

class MachXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FMachine.Setup(QStringLiteral("M"), QStringLiteral("SPF"), QString(), QStringLiteral("."), TNcFolders());
        FMachine.Config().SetEdgeCount(1);
        TEdgeRec edge;
        edge.EdgeId = 1;
        edge.Enabled = true;
        FMachine.Config().SetEdge(1, edge);
        TToolRec drill;
        drill.WerkzeugNr = 1;
        drill.Durchmesser = 8;
        drill.Overlap = 2;
        FMachine.Config().SetTools({ drill, drill });
        FBoard.Anschlag = 1;
        FBoard.Dim = { 800, 600, 19 };
        FMachine.SetWorkPieceCount(1);
        FMachine.SetWorkPiece(0, &FBoard);
        FMachine.OpenNC();
    }
    // An object made active on tool Tool (no tool test).
    template <class T> T *Add(std::unique_ptr<T> Obj, int Tool)
    {
        T *raw = Obj.get();
        raw->SetWPDataId(0);
        if (Tool > 0) {
            raw->InsertToolPos(std::make_unique<TToolPos>(1, Tool, 0, 0, raw, raw->P0(), raw->P1()));
            raw->SetAktToolPos(raw->FirstTool());
        }
        FList.Append(std::move(Obj));
        return raw;
    }

    TRecordingMachX FMachine;
    TWorkPieceData FBoard;
    TRefList FList;
};
} // namespace

TEST_F(MachXTest, CodeBlockPlaceholdersInMachineDirections)
{
    auto txt = std::make_unique<TNC_Txt>(TVektor { 12.5, 40, 3 },
        QStringList { QStringLiteral("  G0 X%x Y%Y Z%z  "), QString(), QStringLiteral("M3") });
    TNC_Txt *raw = Add(std::move(txt), 1);
    FMachine.Caps().AxisY = -1;
    FMachine.Visit(raw);
    EXPECT_EQ(FMachine.Text(), (QStringList { QStringLiteral("G0 X12.5 Y-40 Z-3"), QString(), QStringLiteral("M3") }));
}

TEST_F(MachXTest, OnlyDrillingsAreOptimised)
{
    EXPECT_TRUE(FMachine.CanOptimize(TNC_VB()));
    EXPECT_TRUE(FMachine.CanOptimize(TNC_DB()));
    EXPECT_TRUE(FMachine.CanOptimize(TNC_HB()));
    EXPECT_FALSE(FMachine.CanOptimize(TNC_NT()));
    EXPECT_FALSE(FMachine.CanOptimize(TNC_Txt()));
    EXPECT_FALSE(FMachine.CanOptimize(TNC_Sauger()));
}

TEST_F(MachXTest, ThroughDrillingDepthOnlyOnTheTop)
{
    auto top = std::make_unique<TNC_DB>();
    top->SetData({ 100, 100, 0 }, 5, 8, 0, 0, 0);
    TNC_DB *pTop = Add(std::move(top), 1);
    auto side = std::make_unique<TNC_DB>();
    side->SetSide(1);
    side->SetData({ 0, 100, 9.5 }, 30, 8, 0, 0, 0);
    TNC_DB *pSide = Add(std::move(side), 1);
    auto none = std::make_unique<TNC_NT>();
    none->SetData({ 0, 0, 5 }, { 100, 0, 5 }, 4, 0, 0, 0);
    TNC_NT *pNone = Add(std::move(none), 0);
    FMachine.Visit(pTop);
    FMachine.Visit(pSide);
    FMachine.Visit(pNone); // no tool: prepared, nothing written
    EXPECT_EQ(FMachine.Text(), (QStringList { QStringLiteral("VB T21"), QStringLiteral("VB T30") }));
    EXPECT_EQ(FMachine.AktWorkPieceIndex(), 0);
}

TEST_F(MachXTest, HorizontalDrillingsChainInOneEdgePlane)
{
    FMachine.SetAktWorkPieceIndex(0);
    auto make = [&](Extended X, Extended Y, int Tool) {
        auto hb = std::make_unique<TNC_HB>();
        hb->SetSide(3);
        hb->SetData({ X, Y, 9.5 }, 9.5, 8, 180, 0, 30, 0, 0, 0);
        return Add(std::move(hb), Tool);
    };
    TNC_HB *a = make(800, 100, 1);
    TNC_HB *b = make(800.0005L, 132, 1);
    TNC_HB *c = make(800, 164, 1);
    EXPECT_EQ(FMachine.ChainsWithNextHB(a), 1);
    c->SetTools({ 1, 2 });
    EXPECT_EQ(FMachine.ChainsWithNextHB(b), 2);
    EXPECT_EQ(FMachine.ChainsWithNextHB(c), 0); // no next
    TNC_HB *d = make(790, 196, 1);
    EXPECT_EQ(FMachine.ChainsWithNextHB(c), 0); // not in the edge plane
    EXPECT_FALSE(FMachine.ChainsWithNextVB(d));
}

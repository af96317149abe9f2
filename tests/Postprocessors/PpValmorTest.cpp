/*
 * Runs the Valmor postprocessor on small hand-built setups and compares the NC lines it writes
 * with exact strings. Each fixture test calls Make with ini text whose [CYCLES] entries name the
 * cycles it needs, adds tools or console positions, and starts a program with OpenNC and Header
 * before asking for output. The lines collect in Text, so their order and block numbers are
 * checked along with their content. The last test goes through the machine register instead.
 */
#include "Postprocessors/PpValmor.h"

#include "Generator/OvBaseMachineReg.h"
#include "GlobalConfig/OvGlbCfgMachine.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
class PpValmorTest : public ::testing::Test
{
protected:
    // May run more than once in a test: opening with WriteOnly truncates PP.ini, so cycles of the
    // previous call are gone from the file before Setup runs again on the same machine.
    void Make(const QByteArray &Ini)
    {
        ASSERT_TRUE(FDir.isValid());
        QFile f(FDir.filePath(QStringLiteral("PP.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Ini);
        f.close();
        FMachine.Setup(QStringLiteral("M"), QStringLiteral("SPF"), QStringLiteral("PP"), QStringLiteral("."),
            TNcFolders { FDir.path(), QString(), FDir.path() });
        FMachine.Config().SetEdgeCount(1);
        TEdgeRec edge;
        edge.EdgeId = 1;
        edge.Enabled = true;
        FMachine.Config().SetEdge(1, edge);
        FBoard.Anschlag = 1;
        FBoard.Dim = { 800, 600, 19 };
        FMachine.SetWorkPieceCount(1);
        // The machine is handed a pointer, so the board is a fixture member and not a local of
        // Make.
        FMachine.SetWorkPiece(0, &FBoard);
    }
    static TToolRec Gear(int Nr, int Spindle)
    {
        TToolRec t;
        t.WerkzeugNr = Nr;
        t.SchneidenNr = 1;
        t.HeadNr = 1;
        t.YAxis = 1;
        t.ZAxis = 1;
        t.IsMultiSpindle = true;
        t.SpindelNr = Spindle;
        t.Durchmesser = 8;
        t.Drehzahl = 4000;
        t.Vorschub = 2;
        t.Transmission = 1;
        t.Description = QStringLiteral("Bohrer");
        return t;
    }
    // Visits a vertical drilling of the drilling gear at (100, 100), depth 10.
    void Drill()
    {
        TNC_VB drilling;
        drilling.SetData({ 100, 100, 0 }, 10, 8, 0, 0);
        drilling.SetWPDataId(0);
        drilling.ElementId = 5;
        drilling.InsertToolPos(std::make_unique<TToolPos>(1, 1, 0, 0, &drilling, drilling.P0(), drilling.P1()));
        drilling.SetAktToolPos(drilling.FirstTool());
        // Spindles 1 and 2 give the mask 1 + 2 = 3 that ends the SETDRILLS2 arguments.
        drilling.SetTools({ 1, 2 });
        FMachine.Visit(&drilling);
    }

    // Declared first and so destroyed last: the directory with the ini file outlives the machine.
    QTemporaryDir FDir;
    TPpValmor FMachine;
    TWorkPieceData FBoard;
};
} // namespace

TEST_F(PpValmorTest, ConsolesAtTheStartOrWithEveryCup)
{
    Make("[CYCLES]\nConsole=Console\nCupPos=CupPos\n");
    FMachine.SetConPos({ 200, 600.5, 1000 });
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    FMachine.SaugerPos({ 150, 75, 0 });
    // mid(2) drops the two lines that stand before the first numbered block.
    EXPECT_EQ(FMachine.Text().mid(2), (QStringList { QStringLiteral("N10 Console(200)"), QStringLiteral("N20 Console(600.5)"),
                                          QStringLiteral("N30 Console(1000)"), QStringLiteral("N40 CupPos(150,75)") }));
    FMachine.SetConPos({});
    // Reopening starts a new text numbered from N10 again. Without fixed consoles, the cup's own x
    // of 150 becomes the console position.
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    FMachine.SaugerPos({ 150, 75, 0 });
    EXPECT_EQ(FMachine.Text().mid(2), (QStringList { QStringLiteral("N10 Console(150)"), QStringLiteral("N20 CupPos(150,75)") }));
}

TEST_F(PpValmorTest, DrillSetWithNextToolAndWithoutCycleNoDrilling)
{
    Make("[CYCLES]\nSETDRILLS2=SETDRILLS2\n");
    FMachine.Config().SetTools({ Gear(101, 1), Gear(102, 2) });
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    Drill();
    ASSERT_GE(FMachine.Text().size(), 4);
    EXPECT_EQ(FMachine.Text()[2], QStringLiteral("N10 G500")); // the work piece's zero offset
    EXPECT_EQ(FMachine.Text()[3], QStringLiteral("N20 SETDRILLS2(1,101,1, 4000,0,100,100,0,3); T 101 102"));
    EXPECT_TRUE(FMachine.SkippedObjects().empty());

    // The empty ini removes the cycle while tools and drilling stay the same, so the missing cycle
    // alone accounts for the different result.
    Make("");
    FMachine.Config().SetTools({ Gear(101, 1), Gear(102, 2) });
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    Drill();
    EXPECT_EQ(FMachine.Text().last(), QStringLiteral("; Cycle SETDRILLS not defined")); // and no drilling moves
    ASSERT_EQ(FMachine.SkippedObjects().size(), 1u);
    EXPECT_EQ(FMachine.SkippedObjects()[0].ItemId, 5);
}

TEST_F(PpValmorTest, ToolChangeWithPositionAndRetractOrder)
{
    Make("[CYCLES]\nCHANGETOOL=OV_CT\nCHANGETOOLPOS=OV_CTPOS\nAFTERKONTUR=OV_AFTER\n");
    TToolRec router = Gear(7, 0);
    router.IsMultiSpindle = false;
    router.ToolClass = 1;
    router.PosAbsaugung = 2;
    FMachine.Config().SetTools({ router });
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    FMachine.GetKorrection(1);
    TToolSet tools { 1 };
    FMachine.ChangeTool(tools, 1, 0, { 10, 20, 30 }, 0);
    EXPECT_EQ(FMachine.Text().last(), QStringLiteral("N10 OV_CTPOS(1,0,7,1,3,4000,0,2,10,20,30); Bohrer"));
    FMachine.SetAktPos({ 10, 20, -5 });
    // The line count before Ende is also the index of the first line Ende adds; the ASSERT_GT
    // below guards that access.
    const int before = static_cast<int>(FMachine.Text().size());
    FMachine.Ende(10, 20, 5, 2, 0);
    ASSERT_GT(FMachine.Text().size(), before);
    EXPECT_EQ(FMachine.Text()[before], QStringLiteral("N20 OV_AFTER(1)")); // before any retract move
}

TEST(PpValmorRegister, Code16GeneratesThroughTheMachineBuildersPostProcessor)
{
    RegisterPostprocessors();
    RegisterPostprocessors(); // once only
    EXPECT_TRUE(TMachineRegister::IsRegistered(16));
    TMachineDesc desc(QStringLiteral("Valmor"), 16, QStringLiteral("."), QStringLiteral("spf"));
    std::unique_ptr<TMachine> m = TMachineRegister::CreateMachine(&desc);
    // The cast yields null for a machine of another class, so this proves which class code 16
    // creates.
    EXPECT_NE(dynamic_cast<TPpValmor *>(m.get()), nullptr);
}

/*
 * Runs TNcGrooveHandler on a recording machine and checks the text lines it leaves behind against
 * hand-worked passes. The fixture gives the machine one board and one saw. Groove() builds a
 * groove whose active tool is that saw and must come before Cut(), which opens the program, loads
 * the tool's correction, visits the groove and returns the recorded text. Pass() spells out the
 * three lines expected for one cut.
 */
#include "GeneratorTestMachine.h"

#include "Generator/OvNcGrooveHandler.h"
#include "Geometry/EkBasicGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class GrooveHandlerTest : public ::testing::Test
{
protected:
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
        FMachine.SetAktWorkPieceIndex(0);
        FMachine.Caps().HasGrooveCorrect = true; // no run-out: the passes stay on the drawn ends
        TToolRec saw = GenTestDrill(20, 4);
        saw.ToolClass = 2;
        saw.Rotating = true;
        saw.Laenge = 100;
        saw.NeigungMax = 90;
        // Neighbouring passes share 1 mm, so the 4 mm cut advances 3 mm per pass.
        saw.Overlap = 1;
        FMachine.Config().SetTools({ saw });
    }
    // A groove along X at Y 100, depth 5, loaded with the saw as its active tool.
    std::unique_ptr<TNC_NT> Groove(Extended Width, TCorrection K, int Turn = 0)
    {
        auto g = std::make_unique<TNC_NT>();
        // The 50 and 80 come back as F50 in the Start line and F80 in the Gerade line.
        g->SetData({ 100, 100, 5 }, { 300, 100, 5 }, Width, 50, 80, 0);
        g->SetWPDataId(0);
        g->Korrektur = K;
        g->SetTurnNeeded(Turn);
        g->GetTopology(nullptr);
        g->LoadTools(FMachine);
        // A fatal ASSERT needs a void function, so a groove without its saw is only recorded as a
        // failure here and the helper runs on.
        EXPECT_EQ(g->ToolListCount(), 1);
        g->SetAktToolPos(g->FirstTool());
        FMachine.GetKorrection(g->Tool());
        return g;
    }
    QStringList Cut(TNC_NT &G)
    {
        // A test may call Cut() twice; its exact comparison then relies on the text starting empty
        // here.
        FMachine.OpenNC();
        FMachine.GetKorrection(G.Tool()); // as the machine visitor loads it
        TNcGrooveHandler handler(&FMachine);
        handler.Visit(&G);
        return FMachine.Text();
    }
    // EndePar is the B word of the closing line: 0 while another pass follows, 2 after the last
    // one.
    static QStringList Pass(const QString &X0, const QString &Y, const QString &X1, const QString &Z, int K,
        int EndePar)
    {
        return { QStringLiteral("Start %1 %2 0 T%3 K%4 F50 W1").arg(X0, Y, Z).arg(K),
            QStringLiteral("Gerade %1 %2 %3 K0 F80").arg(X1, Y, Z),
            QStringLiteral("Ende %1 %2 0 B%3").arg(X1, Y).arg(EndePar) };
    }

    TRecordingMachine FMachine;
    TWorkPieceData FBoard;
};
} // namespace

TEST_F(GrooveHandlerTest, WideGrooveIsCutInPassesBackAndForth)
{
    // The centres span 10 - 4 = 6 mm: 97 to 103 centred, 100 to 106 with ck_links, 94 to 100 with
    // ck_rechts.
    struct Case {
        TCorrection K;
        const char *Y0;
        const char *Y1;
        const char *Y2;
    };
    // Width 10 with a 4 mm cut: three passes 3 apart, centred on the line with ck_aus.
    const Case cases[] = {
        { ck_aus, "97", "100", "103" },
        { ck_links, "100", "103", "106" },
        { ck_rechts, "94", "97", "100" },
    };
    for (const Case &c : cases) {
        auto g = Groove(10, c.K);
        // The middle pass runs from X 300 back to X 100, where left and right swap, so its
        // correction is the reversed one.
        const TCorrection back = ReversedCorrection(c.K);
        QStringList expected = Pass(QStringLiteral("100"), QLatin1String(c.Y0), QStringLiteral("300"), QStringLiteral("5"), c.K, 0);
        expected += Pass(QStringLiteral("300"), QLatin1String(c.Y1), QStringLiteral("100"), QStringLiteral("5"), back, 0);
        expected += Pass(QStringLiteral("100"), QLatin1String(c.Y2), QStringLiteral("300"), QStringLiteral("5"), c.K, 2);
        EXPECT_EQ(Cut(*g), expected) << int(c.K);
    }
}

TEST_F(GrooveHandlerTest, TurnRequirementKeepsTheDirectionAndNarrowGroovesTakeOnePass)
{
    auto g = Groove(10, ck_aus, 1);
    QStringList expected = Pass(QStringLiteral("100"), QStringLiteral("97"), QStringLiteral("300"), QStringLiteral("5"), ck_aus, 0);
    expected += Pass(QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("300"), QStringLiteral("5"), ck_aus, 0);
    expected += Pass(QStringLiteral("100"), QStringLiteral("103"), QStringLiteral("300"), QStringLiteral("5"), ck_aus, 2);
    EXPECT_EQ(Cut(*g), expected);

    // Width equals the cut, so the sideways offset is 4 - 4 = 0 and even ck_rechts stays on Y 100;
    // the only pass is also the last and ends with B2.
    auto one = Groove(4, ck_rechts);
    EXPECT_EQ(Cut(*one), Pass(QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("300"), QStringLiteral("5"), ck_rechts, 2));
}

TEST_F(GrooveHandlerTest, ThroughGrooveCutsAlongTheTilt)
{
    auto g = Groove(4, ck_aus);
    g->Durch = true;
    g->Neigung = 30;
    const QStringList text = Cut(*g);
    ASSERT_EQ(text.size(), 3);
    // The depth is measured along the tilted blade: 20 / cos 30° = 23.094, replacing the drawn
    // depth of 5.
    const QString z = NcFormatReal(20 / std::cos(30 * Pi / 180));
    // The blank after the number keeps a value with further digits from matching.
    EXPECT_TRUE(text[0].contains(QStringLiteral(" T") + z + QLatin1Char(' '))) << text[0].toStdString();
    EXPECT_EQ(z, QStringLiteral("23.094"));
}

TEST_F(GrooveHandlerTest, GrooveOnAnEdgeWithoutFiveAxisSawIsReported)
{
    auto g = Groove(4, ck_aus);
    g->SetSide(1);
    g->ElementId = 42;
    // The refusal must come before any line is written, leaving no half-finished cut in the
    // program.
    EXPECT_TRUE(Cut(*g).isEmpty());
    ASSERT_EQ(FMachine.SkippedObjects().size(), 1u);
    EXPECT_EQ(FMachine.SkippedObjects()[0].ItemId, 42);
}

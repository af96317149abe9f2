#include "Postprocessors/PpSinumerik840D.h"

#include "Generator/OvNcErrors.h"
#include "Generator/OvNcFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString &S, std::ostream *Os)
{
    *Os << '"' << S.toStdString() << '"';
}

namespace
{
// The 840D frame with the simplest motion blocks: one block per move, no modal words.
class TTest840D : public TBase840D
{
public:
    using TBase840D::ChangeTool;
    using TBase840D::DrillMask;
    using TBase840D::SelectDrills;
    int DrillSets = 0;
    std::vector<quint32> LastMask;

protected:
    void WriteProgramInit() override { WriteBlock(QStringLiteral("INIT")); }
    void WriteDrillSet(int, int, int, const std::vector<quint32> &Mask, const TVektor &, Extended,
        const QString &) override
    {
        ++DrillSets;
        LastMask = Mask;
    }
};

class Pp840DTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    void Make(const QByteArray &Ini)
    {
        QFile f(FDir.filePath(QStringLiteral("PP.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Ini);
        f.close();
        FMachine = std::make_unique<TTest840D>();
        FMachine->Setup(QStringLiteral("M"), QStringLiteral("SPF"), QStringLiteral("PP"), QStringLiteral("."),
            TNcFolders { FDir.path(), QString(), FDir.path() });
    }
    void WriteFile(const QString &Name, const QByteArray &Text)
    {
        QFile f(FDir.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    }
    static TToolRec Tool(int Nr, bool TurnLeft = false, Extended Transmission = 1)
    {
        TToolRec t;
        t.WerkzeugNr = Nr;
        t.SchneidenNr = 1;
        t.HeadNr = 1;
        t.Drehzahl = 6000;
        t.Transmission = Transmission;
        t.TurnLeft = TurnLeft;
        return t;
    }

    QTemporaryDir FDir;
    std::unique_ptr<TTest840D> FMachine;
};
} // namespace

TEST_F(Pp840DTest, BlockNumbersHeaderAndReturn)
{
    Make("[PROG]\nSTEPINIT=100\nSTEPSIZE=5\n[CYCLES]\nRETURN=M30\n");
    FMachine->SetSubProgram(false);
    FMachine->OpenNC();
    FMachine->Header(QStringLiteral("Prog1"));
    FMachine->WriteBlock(QStringLiteral("TRANS"));
    FMachine->WriteBlock(QStringLiteral(" D1"), QStringLiteral("Bohrer"));
    FMachine->CloseNC();
    const QStringList text = FMachine->Text();
    ASSERT_EQ(text.size(), 6);
    EXPECT_EQ(text[0], QStringLiteral("; Prog1"));
    EXPECT_TRUE(text[1].startsWith(QStringLiteral("; ")));
    EXPECT_EQ(text[2], QStringLiteral("N105 INIT"));
    EXPECT_EQ(text[3], QStringLiteral("N110 TRANS"));
    EXPECT_EQ(text[4], QStringLiteral("N115 D1; Bohrer"));
    EXPECT_EQ(text[5], QStringLiteral("N120 M30")); // a main program ends with RETURN
    EXPECT_EQ(FMachine->SaugerPosList().last(), QStringLiteral("M30"));

    EXPECT_TRUE(FMachine->MakeNCName(QStringLiteral("Sub.ldf")).endsWith(QStringLiteral("Sub.SPF")));
    EXPECT_TRUE(FMachine->SubProgram());
    FMachine->OpenNC();
    FMachine->Header(QStringLiteral("Prog2"));
    FMachine->CloseNC();
    EXPECT_EQ(FMachine->Text().last(), QStringLiteral("N110 RET")); // a sub program always with RET
}

TEST_F(Pp840DTest, MainProgramSections)
{
    WriteFile(QStringLiteral("main.def"), "A\r\n-\r\nB\r\nC\r\n-x\r\nD\r\n");
    Make("[Global]\nMainProgDef=main.def\n");
    for (const auto &[tag, lines] : { std::pair { 0, QStringList { QStringLiteral("A") } },
             std::pair { 1, QStringList { QStringLiteral("B"), QStringLiteral("C") } },
             std::pair { 2, QStringList { QStringLiteral("D") } }, std::pair { 3, QStringList {} } }) {
        QStringList list;
        FMachine->AddMainProg(list, tag);
        EXPECT_EQ(list, lines) << tag;
    }
}

TEST_F(Pp840DTest, ToolChangesEdgesCarriersAndTurn)
{
    Make("[CYCLES]\nSTOPTOOLS=STOPT\n");
    TToolRec t1 = Tool(5);
    TToolRec t2 = Tool(5);
    t2.SchneidenNr = 2;
    TToolRec t3 = Tool(7, true);
    TToolRec t4 = Tool(8, true, -2);
    t1.SetToolCarrierCount(1);
    FMachine->Config().SetTools({ t1, t2, t3, t4 });
    FMachine->OpenNC();
    FMachine->Header(QStringLiteral("P"));
    const int before = static_cast<int>(FMachine->Text().size());
    TToolSet tools;
    auto change = [&](int Tool, int Carrier) {
        FMachine->GetKorrection(Tool);
        FMachine->ChangeTool(tools, Tool, Carrier, { 0, 0, 50 }, 0);
    };
    change(1, 0);
    change(1, 0); // same tool and carrier: nothing
    change(1, 1); // only the carrier
    EXPECT_EQ(FMachine->AktTCarr(), 1);
    change(2, 1); // same T and turn, other edge
    change(3, 1); // left turning: M4
    change(4, 1); // left turning with reversing gear: M3, speed 6000/2
    const QStringList text = FMachine->Text().mid(before);
    EXPECT_EQ(text,
        (QStringList { QStringLiteral("N20 G0 Z50"), QStringLiteral("N30 T5 M6"), QStringLiteral("N40 S6000 M3"),
            QStringLiteral("N50 D2 S6000"), QStringLiteral("N60 STOPT"), QStringLiteral("N70 G0 Z50"),
            QStringLiteral("N80 T7 M6"), QStringLiteral("N90 S6000 M4"), QStringLiteral("N100 STOPT"),
            QStringLiteral("N110 G0 Z50"), QStringLiteral("N120 T8 M6"), QStringLiteral("N130 S3000 M3") }));
}

TEST_F(Pp840DTest, DrillMasksAndSpindleRanges)
{
    Make("[SYSTEM]\nMinDrillsArraySize=3\n");
    TToolRec a = Tool(1);
    a.IsMultiSpindle = true;
    TToolRec b = Tool(18);
    FMachine->Config().SetTools({ a, b });
    QString spindles;
    Extended longest = 0;
    std::vector<quint32> mask = FMachine->DrillMask({ 1, 2 }, 1, spindles, longest);
    EXPECT_EQ(mask, (std::vector<quint32> { 1, 2, 0 }));
    EXPECT_EQ(spindles, QStringLiteral(" 1 18"));

    FMachine->OpenNC();
    FMachine->Header(QStringLiteral("P"));
    FMachine->GetKorrection(1);
    FMachine->SelectDrills(1, 1, { 1, 2 }, 0, 0, 0, false);
    FMachine->SelectDrills(1, 1, { 1, 2 }, 0, 0, 0, false); // the same block: nothing
    EXPECT_EQ(FMachine->DrillSets, 1);
    // A negative spindle index stops the generation (not an error of the one drilling).
    EXPECT_THROW(FMachine->DrillMask({ 1 }, 5, spindles, longest), ENcException);

    Make("[SYSTEM]\nMaxBitSpindle=40\n");
    FMachine->Config().SetTools({ a });
    EXPECT_THROW(FMachine->DrillMask({ 1 }, 1, spindles, longest), ENcObjectError);
}

TEST_F(Pp840DTest, OffsetBeforeHeaderIsWrittenAfterItAndBadToolsAreReported)
{
    Make("[CYCLES]\nSETOFFSET=SETOFFSET\n[Global]\nSafeZ=150\n");
    TAxisRec z;
    z.RangeMax = 200;
    FMachine->Config().SetAxis(cAxisZ1, z);
    FMachine->Config().SetEdgeCount(1);
    TEdgeRec edge;
    edge.EdgeId = 1;
    edge.Enabled = true;
    edge.OffsetId = 54;
    FMachine->Config().SetEdge(1, edge);
    TToolRec broken = Tool(3, false, 0);
    FMachine->Config().SetTools({ broken });
    TWorkPieceData board;
    board.Anschlag = 1;
    board.Dim = { 800, 600, 19 };
    board.Offset = { 10, 20, 1 };
    FMachine->SetWorkPieceCount(1);
    FMachine->SetWorkPiece(0, &board);
    FMachine->OpenNC();
    FMachine->SetAktWorkPieceIndex(0); // before the header: held back
    FMachine->Header(QStringLiteral("P"));
    ASSERT_GE(FMachine->Text().size(), 4);
    EXPECT_EQ(FMachine->Text()[2], QStringLiteral("N10 INIT"));
    EXPECT_EQ(FMachine->Text()[3], QStringLiteral("N20 SETOFFSET(54,10,20,20,150)"));

    TNC_VB drilling;
    drilling.SetData({ 100, 100, 0 }, 10, 8, 0, 0);
    drilling.SetWPDataId(0);
    drilling.ElementId = 77;
    drilling.InsertToolPos(std::make_unique<TToolPos>(1, 1, 0, 0, &drilling, drilling.P0(), drilling.P1()));
    drilling.SetAktToolPos(drilling.FirstTool());
    FMachine->Visit(&drilling); // transmission 0: reported, no division by zero
    ASSERT_EQ(FMachine->SkippedObjects().size(), 1u);
    EXPECT_EQ(FMachine->SkippedObjects()[0].ItemId, 77);
}

namespace
{
class Pp840DMotionTest : public Pp840DTest
{
protected:
    void SetUp() override
    {
        Pp840DTest::SetUp();
        Make("[SYSTEM]\nUseCorrection=1\n");
        FMachine->Config().SetEdgeCount(1);
        TEdgeRec edge;
        edge.EdgeId = 1;
        edge.Enabled = true;
        FMachine->Config().SetEdge(1, edge);
        TToolRec t = Tool(5);
        t.Vorschub = 3;
        t.Durchmesser = 8;
        t.Nutzlaenge = 40;
        FMachine->Config().SetTools({ t });
        FBoard.Anschlag = 1;
        FBoard.Dim = { 800, 600, 19 };
        FMachine->SetWorkPieceCount(1);
        FMachine->SetWorkPiece(0, &FBoard);
        FMachine->SetAktWorkPieceIndex(0);
        FMachine->OpenNC();
        FMachine->Header(QStringLiteral("P"));
        FMachine->GetKorrection(1);
        FFirst = static_cast<int>(FMachine->Text().size());
    }
    QStringList Written() const { return FMachine->Text().mid(FFirst); }

    TWorkPieceData FBoard;
    int FFirst = 0;
};
} // namespace

TEST_F(Pp840DMotionTest, ModalWordsAndFeed)
{
    const Extended none = KeinPunktWert;
    FMachine->G0(10, 20, 5, none, none);
    FMachine->G1(10, 30, 5, none, 0); // only Y; the feed after a rapid is written
    FMachine->G1(10, 40, 5, none, 0); // the same feed once
    FMachine->G1(10, 40, 5, none, 0); // nothing left: no block
    FMachine->G0(none, none, 6, none, none);
    FMachine->G1(none, none, 5, none, 5); // 50 %: a new feed
    FMachine->G1(none, none, 4, none, 5);
    EXPECT_EQ(Written(),
        (QStringList { QStringLiteral("N20 G0 X10 Y20 Z5"), QStringLiteral("N30 G1 Y30 F3000"), QStringLiteral("N40 G1 Y40"),
            QStringLiteral("N50 G0 Z6"), QStringLiteral("N60 G1 Z5 F1500"), QStringLiteral("N70 G1 Z4") }));
}

TEST_F(Pp840DMotionTest, VerticalDrilling)
{
    TNC_VB drilling;
    drilling.SetData({ 100, 100, 0 }, 10, 8, 0, 0);
    drilling.SetWPDataId(0);
    drilling.InsertToolPos(std::make_unique<TToolPos>(1, 1, 0, 0, &drilling, drilling.P0(), drilling.P1()));
    drilling.SetAktToolPos(drilling.FirstTool());
    FMachine->Visit(&drilling);
    // Tool change at the safe height, then over the hole, plunge with the tool's feed
    // (code 0: 100 % of 3 m/min), back to the safe height.
    EXPECT_EQ(Written(),
        (QStringList { QStringLiteral("N20 G0 Z0"), QStringLiteral("N30 T5 M6"), QStringLiteral("N40 S6000 M3"),
            QStringLiteral("N50 G0 X100 Y100 Z0"), QStringLiteral("N60 G1 Z-10 F3000"), QStringLiteral("N70 G0 Z0") }));
}

TEST_F(Pp840DMotionTest, StartWithCorrectionApproachesBesideThePoint)
{
    TToolSet tools { 1 };
    FMachine->ChangeTool(tools, 1, 0, { 0, 0, 0 }, 0);
    const int from = static_cast<int>(FMachine->Text().size());
    FMachine->Start(100, 50, 0, KeinPunktWert, 5, 0, ck_links, 0, 1, 0, 0, tools);
    const QStringList text = FMachine->Text().mid(from);
    ASSERT_GE(text.size(), 4);
    EXPECT_EQ(text[0], QStringLiteral("N50 G0 X100.01 Y50.01"));
    EXPECT_EQ(text[1], QStringLiteral("N60 G0 Z0.05"));
    EXPECT_EQ(text[2], QStringLiteral("N70 G0 G41 X100 Y50"));
    EXPECT_TRUE(text.last().startsWith(QStringLiteral("N"))) ;
    EXPECT_TRUE(text.last().contains(QStringLiteral("G1 Z-5 F3000"))) << text.last().toStdString();
}

TEST_F(Pp840DMotionTest, HelixAndSteepSawCut)
{
    const Extended none = KeinPunktWert;
    FMachine->G0(10, 0, 0, none, none);
    // Two full turns down to depth 5, back above the start: the control runs such an arc
    // as one turn and TURN more.
    FMachine->Bogen(10, 0, 5, none, 0, 0, 5, false, 2, ck_keine, 0, 0);
    EXPECT_EQ(Written().last(), QStringLiteral("N30 G3 X10 Y0 Z-5 I-10 J0 TURN=1 F3000"));

    FMachine->SetCurrentItem(9, 1);
    TToolSet tools { 1 };
    const int before = static_cast<int>(FMachine->Text().size());
    FMachine->Schnitt({ 0, 0, 5 }, { 100, 0, 5 }, 0, 75, 0, 0, 1, 0, 0, ck_aus, 2, tools);
    EXPECT_EQ(FMachine->Text().size(), before); // nothing written ...
    ASSERT_EQ(FMachine->SkippedObjects().size(), 1u); // ... but reported
    EXPECT_EQ(FMachine->SkippedObjects()[0].ItemId, 9);
}

// Full turns as the control counts them: TURN is the number of full circles beyond the
// programmed arc, and an arc that ends where it starts already is one full circle. An
// arc handed with its full turns (a full circle: one) gets one TURN less when it ends at
// its start, and as many when it ends elsewhere; with TURN the normal axis' coordinate
// is written as for a helix.
TEST_F(Pp840DMotionTest, TurnCountsTheCirclesBeyondTheFirst)
{
    const Extended none = KeinPunktWert;
    const struct {
        TVektor End;
        int Turns;
        const char *Block;
    } cases[] = {
        { { 10, 0, 0 }, 1, " G3 X10 Y0 I-10 J0 F3000" }, // one full circle
        { { 10, 0, 0 }, 3, " G3 X10 Y0 Z0 I-10 J0 TURN=2 F3000" }, // three full circles
        { { 10, 0, 5 }, 1, " G3 X10 Y0 Z-5 I-10 J0 TURN=0 F3000" }, // one helix turn down to 5
        { { 0, 10, 0 }, 1, " G3 X0 Y10 Z0 I-10 J0 TURN=1 F3000" }, // a quarter and one circle more
        { { 0, 10, 0 }, 0, " G3 X0 Y10 I-10 J0 F3000" }, // a quarter
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Block);
        FMachine->G0(10, 0, 0, none, none);
        FMachine->Bogen(c.End.x, c.End.y, c.End.z, none, 0, 0, c.End.z, false, c.Turns, ck_keine, 0, 0);
        const QString last = Written().last();
        EXPECT_EQ(last.mid(last.indexOf(QLatin1Char(' '))), QLatin1String(c.Block));
    }
}

// Arcs from (10, 0, 0): the G code by plane (clockwise is G3 in planes 1, 2 and 5), the
// words of each plane in their order with every end coordinate, the centre relative to
// the start (K from the NC Z, which points out of the panel), TURN with the normal axis'
// coordinate for a helix; the feed comes again after the rapid back.
TEST_F(Pp840DMotionTest, ArcWordsFollowThePlane)
{
    const Extended none = KeinPunktWert;
    const struct {
        int Plane;
        bool ClockWise;
        TVektor End;
        TVektor Centre;
        const char *Block;
    } cases[] = {
        { 0, true, { 0, 10, 0 }, { 0, 0, 0 }, " G2 X0 Y10 I-10 J0 F3000" },
        { 0, false, { 0, 10, 0 }, { 0, 0, 0 }, " G3 X0 Y10 I-10 J0 F3000" },
        { 5, true, { 0, 10, 0 }, { 0, 0, 0 }, " G3 X0 Y10 I-10 J0 F3000" },
        { 1, true, { 10, 5, -5 }, { 10, 0, -5 }, " G3 Y5 Z5 J0 K5 F3000" },
        { 1, false, { 10, 5, -5 }, { 10, 0, -5 }, " G2 Y5 Z5 J0 K5 F3000" },
        { 3, true, { 10, 5, -5 }, { 10, 0, -5 }, " G2 Y5 Z5 J0 K5 F3000" },
        { 2, true, { 5, 0, -5 }, { 10, 0, -5 }, " G3 X5 Z5 I0 K5 F3000" },
        { 4, true, { 5, 0, -5 }, { 10, 0, -5 }, " G2 X5 Z5 I0 K5 F3000" },
        { 1, true, { 12, 5, -5 }, { 10, 0, -5 }, " G3 Y5 Z5 X12 J0 K5 TURN=0 F3000" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Block);
        FMachine->G0(10, 0, 0, none, none);
        FMachine->Bogen(c.End.x, c.End.y, c.End.z, none, c.Centre.x, c.Centre.y, c.Centre.z, c.ClockWise, 0,
            ck_keine, 0, c.Plane);
        const QString last = Written().last();
        EXPECT_EQ(last.mid(last.indexOf(QLatin1Char(' '))), QLatin1String(c.Block));
    }
}

// The C axis of a tool that uses it (a modulo axis: DC): absolute words for rapids and
// for feed moves without correction, incremental ones under correction, folded into
// -180..180 with an exact half turn going the way the correction side asks; an angle
// equal to the last one (also as -270 against 90) writes no word.
TEST_F(Pp840DMotionTest, CAxisWordsAbsoluteOrIncremental)
{
    TToolRec t = FMachine->Config().Tool(1);
    t.CAxis = 1;
    t.UseCAxis = true;
    FMachine->Config().SetTools({ t });
    TAxisRec c;
    c.IsRot = true;
    c.IsModulo = true;
    c.Enabled = true;
    c.RangeMax = 360;
    FMachine->Config().SetAxis(cAxisC1, c);
    FMachine->GetKorrection(1);
    FMachine->Caps().UseCAxis = true;
    const Extended none = KeinPunktWert;
    FMachine->G0(0, 0, 0, 90, none);
    FMachine->G0(5, none, none, -270, none);
    FMachine->G1(ck_links, 10, none, none, 270, 0);
    FMachine->G1(ck_rechts, 15, none, none, 90, 0);
    FMachine->G1(ck_aus, 20, none, none, 45, 0);
    FMachine->G1(ck_links, 25, none, none, 350, 0);
    EXPECT_EQ(Written(),
        (QStringList { QStringLiteral("N20 G0 X0 Y0 Z0 C=DC(90)"), QStringLiteral("N30 G0 X5"),
            QStringLiteral("N40 G1 G41 X10 C=IC(-180) F3000"), QStringLiteral("N50 G1 G42 X15 C=IC(180)"),
            QStringLiteral("N60 G1 G40 X20 C=DC(45)"), QStringLiteral("N70 G1 G41 X25 C=IC(-55)") }));
}

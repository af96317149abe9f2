/*
 * Checks TPpSinumerik through the NC text it writes: tool preparation per interface, work offsets,
 * frames, and drillings run as plain moves or as cycles. Each test calls Make first, which writes
 * the ini and runs Setup, then fills in the tools, edges and boards it needs. OpenNC and Header
 * begin a program, and direct calls or Visit add blocks to it. Blocks are numbered N10, N20 and so
 * on, so one block more or less shifts the numbers in all later expectations. Header itself leaves
 * two lines ahead of the first block, which mid(2) skips.
 */
#include "Postprocessors/PpSinumerik.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numbers>

namespace
{
class TTestPpSinumerik : public TPpSinumerik
{
public:
    using TPpSinumerik::CheckIntfTool;
    using TPpSinumerik::SetWorkOffset;
};

class PpSinumerikTest : public ::testing::Test
{
protected:
    // Has to stay void, because ASSERT_TRUE leaves the function with a plain return. The file is
    // closed before Setup so that its text is on disk by then.
    void Make(const QByteArray &Ini)
    {
        ASSERT_TRUE(FDir.isValid());
        QFile f(FDir.filePath(QStringLiteral("PP.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Ini);
        f.close();
        FMachine.Setup(QStringLiteral("M"), QStringLiteral("SPF"), QStringLiteral("PP"), QStringLiteral("."),
            TNcFolders { FDir.path(), QString(), FDir.path() });
    }
    // Intf goes into both HeadNr and YAxis, so tools of different interfaces differ in both
    // fields.
    static TToolRec Tool(int Nr, int Intf)
    {
        TToolRec t;
        t.WerkzeugNr = Nr;
        t.HeadNr = Intf;
        t.MagazinNr = 1;
        t.YAxis = Intf;
        t.Drehzahl = 6000;
        t.Transmission = 1;
        return t;
    }
    // Declared before FMachine and therefore destroyed after it: the folder exists as long as the
    // machine does.
    QTemporaryDir FDir;
    TTestPpSinumerik FMachine;
};
} // namespace

TEST_F(PpSinumerikTest, InterfaceQueuesPrepareTheIdleInterfacesNextTool)
{
    Make("");
    FMachine.Config().SetTools({ Tool(5, 1), Tool(7, 1), Tool(9, 2) });
    FMachine.ToolOptimizeStart();
    // The numbers are positions in the tool list, counted from 1: tools 1 and 2 belong to
    // interface 1, tool 3 to interface 2. The immediate repeat of 1 is dropped, but its return
    // after 2 is kept, which gives the queues 1, 2, 1 and 3.
    for (int tool : { 1, 1, 2, 1, 3 })
        FMachine.ToolOptimizeDo(tool, { tool });
    FMachine.ToolOptimizeEnd();
    EXPECT_EQ(FMachine.IntfToolList(1), (std::deque<int> { 1, 2, 1 }));
    EXPECT_EQ(FMachine.IntfToolList(2), (std::deque<int> { 3 }));
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    // Tool 1 is taken off the front of its queue and becomes the active one. Interface 2 is idle,
    // so its next tool is prepared at the same time; the block names it by its WerkzeugNr 9, not
    // by its list position 3.
    FMachine.CheckIntfTool(1);
    EXPECT_EQ(FMachine.AktIntf(), 1);
    EXPECT_EQ(FMachine.AktIntfTool(1), 1);
    EXPECT_EQ(FMachine.SelectedIntfTool(2), 3);
    EXPECT_EQ(FMachine.Text().last(), QStringLiteral("N10 OV_PREPARETOOL(2,1,9)"));
    EXPECT_EQ(FMachine.IntfToolList(1), (std::deque<int> { 2, 1 }));
}

TEST_F(PpSinumerikTest, OffsetOncePerProgramZeroOffsetEveryTime)
{
    Make("[CYCLES]\nSETOFFSET=OV_SETOFFSET\n");
    FMachine.Config().SetEdgeCount(2);
    TEdgeRec edge;
    edge.EdgeId = 1;
    edge.Enabled = true;
    edge.OffsetId = 3;
    edge.CodeId = 2;
    FMachine.Config().SetEdge(1, edge);
    // Edge 2 keeps OffsetId 3 and later gets the same values, so its call writes no second
    // OV_SETOFFSET, only its own G code. CodeId 2 gives G55 and 7 gives G507, as the control's
    // settable offsets run from G54 to G57 and go on at G505.
    edge.CodeId = 7;
    FMachine.Config().SetEdge(2, edge);
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    FMachine.SetAktEdge(FMachine.Config().Edge(1));
    FMachine.SetWorkOffset(1, 2, 3);
    FMachine.SetWorkOffset(1, 2, 3);
    FMachine.SetAktEdge(FMachine.Config().Edge(2));
    FMachine.SetWorkOffset(1, 2, 3);
    EXPECT_EQ(FMachine.Text().mid(2), (QStringList { QStringLiteral("N10 OV_SETOFFSET(3,1,2,3)"), QStringLiteral("N20 G55"),
                                          QStringLiteral("N30 G55"), QStringLiteral("N40 G507") }));
}

TEST_F(PpSinumerikTest, MissingDrillCycleStillDrillsAndFiveAxisSawIsReported)
{
    Make("");
    TToolRec drill = Tool(5, 1);
    drill.Durchmesser = 8;
    drill.Vorschub = 3;
    TToolRec saw = Tool(6, 1);
    saw.ToolClass = 2;
    saw.Is5Axis = true;
    FMachine.Config().SetTools({ drill, saw });
    FMachine.Config().SetEdgeCount(1);
    TEdgeRec edge;
    edge.EdgeId = 1;
    edge.Enabled = true;
    FMachine.Config().SetEdge(1, edge);
    TWorkPieceData board;
    board.Anschlag = 1;
    board.Dim = { 800, 600, 19 };
    FMachine.SetWorkPieceCount(1);
    FMachine.SetWorkPiece(0, &board);
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    TNC_VB drilling;
    drilling.SetData({ 100, 100, 0 }, 10, 8, 0, 0);
    drilling.SetWPDataId(0);
    drilling.InsertToolPos(std::make_unique<TToolPos>(1, 1, 0, 0, &drilling, drilling.P0(), drilling.P1()));
    drilling.SetAktToolPos(drilling.FirstTool());
    FMachine.Visit(&drilling);
    // Depth 10 becomes Z-10, and the feed of 3 m/min becomes F3000 in mm/min.
    EXPECT_TRUE(FMachine.Text().contains(QStringLiteral("N60 G1 Z-10 F3000"))) << FMachine.Text().join(QLatin1Char('|')).toStdString();

    FMachine.GetKorrection(2);
    // Schnitt is called directly, without visiting an object, so the item id 12 expected in the
    // skipped list has to be set here.
    FMachine.SetCurrentItem(12, 0);
    TToolSet tools { 2 };
    FMachine.Schnitt({ 0, 0, 5 }, { 100, 0, 5 }, 0, 0, 0, 0, 2, 0, 0, ck_aus, 2, tools);
    EXPECT_EQ(FMachine.Text().last(), QStringLiteral("; Saw in 5-axis head not supported"));
    ASSERT_EQ(FMachine.SkippedObjects().size(), 1u);
    EXPECT_EQ(FMachine.SkippedObjects()[0].ItemId, 12);
}

TEST_F(PpSinumerikTest, FramesKeepThePositionAndFacesTurnTheFrame)
{
    Make("");
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    FMachine.SetAktPos({ 10, 0, 0 });
    // The frame origin moves by 5, so the unmoved tool at X10 now reads X5.
    FMachine.DoTransA(5, 0, 0);
    EXPECT_EQ(FMachine.AktPos(), (TVektor { 5, 0, 0 }));
    EXPECT_EQ(FMachine.FrameTransform({ 0, 0, 0 }), (TVektor { 5, 0, 0 }));
    // The turn acts inside the shifted frame: (1,0,0) is first turned to (0,1,0) and then moved by
    // 5 to (5,1,0).
    FMachine.DoRotA(0, 0, 90);
    EXPECT_EQ(FMachine.FrameTransform({ 1, 0, 0 }), (TVektor { 5, 1, 0 }));
    FMachine.DoTrans(0, 0, 0); // no words: nothing written, frame unchanged
    EXPECT_EQ(FMachine.Text().mid(2), (QStringList { QStringLiteral("N10 ATRANS X5"), QStringLiteral("N20 AROT Z90") }));

    TWorkPieceData board;
    board.Anschlag = 1;
    board.Dim = { 800, 600, 19 };
    FMachine.Config().SetEdgeCount(1);
    TEdgeRec edge;
    edge.EdgeId = 1;
    edge.Enabled = true;
    FMachine.Config().SetEdge(1, edge);
    FMachine.SetWorkPieceCount(1);
    FMachine.SetWorkPiece(0, &board);
    FMachine.SetAktWorkPieceIndex(0);
    // Numbering starts again at N10, but the frame from the first program is still standing, hence
    // the bare TRANS as first block.
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    // The frame composed above is cancelled before the face frame is built.
    FMachine.SetValidFace(3);
    // Face 3 lies at the far end of the 800 long board, so the origin moves there before the frame
    // is turned.
    EXPECT_EQ(FMachine.Text().mid(2), (QStringList { QStringLiteral("N10 TRANS"), QStringLiteral("N20 ATRANS X800"),
                                           QStringLiteral("N30 AROT Y90") }));
    // Horizontal drilling cycles change faces without a reset in between: the frame of
    // the face before is cancelled, face 0 writes only that.
    FMachine.SetValidFace(1);
    FMachine.SetValidFace(0);
    // No frame is left after the first call for face 0, so this one writes nothing.
    FMachine.SetValidFace(0);
    // Skips the two header lines and the three blocks of face 3. Face 1 needs no ATRANS, only its
    // turn.
    EXPECT_EQ(FMachine.Text().mid(5), (QStringList { QStringLiteral("N40 TRANS"), QStringLiteral("N50 AROT Y-90"),
                                           QStringLiteral("N60 TRANS") }));
    EXPECT_EQ(FMachine.FrameTransform({ 1, 2, 3 }), (TVektor { 1, 2, 3 }));
}

TEST_F(PpSinumerikTest, HorizontalRowInOneCycle)
{
    Make("");
    TToolRec gear = Tool(160, 1);
    gear.IsMultiSpindle = true;
    gear.SpindelNr = 1;
    gear.Durchmesser = 8;
    gear.Vorschub = 2;
    gear.Direc = 1;
    gear.Nutzlaenge = 40;
    FMachine.Config().SetTools({ gear });
    FMachine.Config().SetEdgeCount(1);
    TEdgeRec edge;
    edge.EdgeId = 1;
    edge.Enabled = true;
    FMachine.Config().SetEdge(1, edge);
    TWorkPieceData board;
    board.Anschlag = 1;
    board.Dim = { 800, 600, 19 };
    FMachine.SetWorkPieceCount(1);
    FMachine.SetWorkPiece(0, &board);
    TRefList list;
    // Five equal drillings 32 apart in Y, from 100 to 228, all with the same tool.
    for (int i = 0; i < 5; ++i) {
        auto hb = std::make_unique<TNC_HB>();
        hb->SetSide(1);
        hb->SetData({ 0, 100.0L + 32 * i, 9.5 }, 9.5, 8, 0, 0, 30, 0, 0, 0);
        hb->SetWPDataId(0);
        hb->GetTopology(nullptr);
        // The TToolPos needs a pointer to its drilling while hb still owns it; Append then hands
        // the drilling over to the list.
        TNC_HB *raw = hb.get();
        raw->InsertToolPos(std::make_unique<TToolPos>(1, 1, 0, 0, raw, raw->P0(), raw->P1()));
        raw->SetAktToolPos(raw->FirstTool());
        list.Append(std::move(hb));
    }
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    // No CloseNC follows, so the visit of the last drilling has to write the end of the cycle
    // itself.
    for (TRefNode *node : list)
        FMachine.Visit(node);
    int starts = 0;
    int drills = 0;
    int ends = 0;
    for (const QString &line : FMachine.Text()) {
        // The opening bracket belongs to the search text: without it, OV_HBBg would also count the
        // start and end calls.
        starts += line.contains(QStringLiteral("OV_HBBgStart(")) ? 1 : 0;
        drills += line.contains(QStringLiteral("OV_HBBg(")) ? 1 : 0;
        ends += line.contains(QStringLiteral("OV_HBBgEnd(")) ? 1 : 0;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(drills, 5);
    EXPECT_EQ(ends, 1);
    // The cycles take the drilling's panel position and direction: no face frame is set
    // between the start and the first drilling, which would move and turn them again.
    EXPECT_TRUE(FMachine.Text().contains(QStringLiteral("N30 OV_HBBg(0,100,-9.5,0,30,2000,0)")))
        << FMachine.Text().join(QLatin1Char('|')).toStdString();
    for (const QString &line : FMachine.Text())
        EXPECT_FALSE(line.contains(QLatin1String("TRANS")) || line.contains(QLatin1String("ROT"))) << line.toStdString();
}

// A cardan head drills vertically through its cycle: one start for a run of drillings
// with the same tool, a drilling call each at the drilling's placed reference point,
// an end before another tool.
TEST_F(PpSinumerikTest, CardanHeadVerticalDrillingsRunInOneCycle)
{
    Make("");
    TToolRec head = Tool(101, 1);
    head.Is5Axis = true;
    head.Durchmesser = 8;
    head.Vorschub = 2;
    head.AnfahrDistZ = 5;
    head.Nutzlaenge = 40;
    // Differs from head only in its number, so the tool change alone has to break the run.
    TToolRec other = head;
    other.WerkzeugNr = 102;
    FMachine.Config().SetTools({ head, other });
    FMachine.Config().SetEdgeCount(1);
    TEdgeRec edge;
    edge.EdgeId = 1;
    edge.Enabled = true;
    FMachine.Config().SetEdge(1, edge);
    TWorkPieceData board;
    board.Anschlag = 1;
    board.Dim = { 800, 600, 19 };
    // The 25 in the start and end calls is this 20 plus the tool's AnfahrDistZ of 5, which also
    // appears alone as an argument.
    board.SafetyDist[0] = 20;
    FMachine.SetWorkPieceCount(1);
    FMachine.SetWorkPiece(0, &board);
    TRefList list;
    // The third comes from a group turned by 90 degrees about (300, 300) (placement: origin
    // (600, 0), 90 degrees): its reference point is already turned, and it is drilled there.
    const struct {
        // Reference points as they stand on the board. Applying the placement to the third once
        // more would move it from (400, 300) to (300, 400), which the expected calls would show.
        TVektor Ref;
        int Tool;
        bool Turned;
    } drillings[] = { { { 100, 50, 0 }, 1, false }, { { 132, 50, 0 }, 1, false }, { { 400, 300, 0 }, 2, true } };
    for (const auto &d : drillings) {
        auto vb = std::make_unique<TNC_VB>();
        // Depth 12 appears as -12 in the drilling call, and the tool's feed of 2 m/min as 2000.
        vb->SetData(d.Ref, 12, 8, 0, 0);
        if (d.Turned)
            vb->SetRot({ 600, 0, 0 }, std::numbers::pi_v<Extended> / 2, 0);
        vb->SetWPDataId(0);
        vb->GetTopology(nullptr);
        TNC_VB *raw = vb.get();
        raw->InsertToolPos(std::make_unique<TToolPos>(1, d.Tool, 0, 0, raw, raw->P0(), raw->P1()));
        raw->SetAktToolPos(raw->FirstTool());
        list.Append(std::move(vb));
    }
    FMachine.OpenNC();
    FMachine.Header(QStringLiteral("P"));
    for (TRefNode *node : list)
        FMachine.Visit(node);
    QStringList cycles;
    // The search text has no bracket here, so start, drilling and end calls are all collected in
    // order. Cutting at the first space removes the block number, which keeps the comparison
    // independent of the other blocks.
    for (const QString &line : FMachine.Text())
        if (line.contains(QStringLiteral("OV_HBKak")))
            cycles << line.section(QLatin1Char(' '), 1);
    EXPECT_EQ(cycles, (QStringList { QStringLiteral("OV_HBKakStart(100,50,0,0,90,5,25)"),
                          QStringLiteral("OV_HBKak(100,50,0,5,-12,2000,0)"),
                          QStringLiteral("OV_HBKak(132,50,0,5,-12,2000,0)"), QStringLiteral("OV_HBKakEnd(25)"),
                          QStringLiteral("OV_HBKakStart(400,300,0,0,90,5,25)"),
                          QStringLiteral("OV_HBKak(400,300,0,5,-12,2000,0)"), QStringLiteral("OV_HBKakEnd(25)") }))
        << FMachine.Text().join(QLatin1Char('|')).toStdString();
}

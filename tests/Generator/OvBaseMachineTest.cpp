/*
 * Checks the machine base class through TRecordingMachine, from reading its options file to the
 * lines of a simple cut. The fixture gives each test a temporary folder tree, WriteIni puts an
 * options file into it, and Setup points a machine at that tree. The tests then fill the
 * configuration in code, select a tool or work piece and compare what the machine derives from it.
 * The register test stands outside the fixture, because it works on state shared by the whole
 * program and has to clear it itself.
 */
#include "GeneratorTestMachine.h"

#include "Generator/OvBaseMachineReg.h"
#include "Generator/OvNcErrors.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/PpCodes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
// GoogleTest builds a new fixture object for each test, so no options file is seen by another
// test, and QTemporaryDir removes the folder when the object goes.
class MachineBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FFolders.ConfDir = FDir.filePath(QStringLiteral("conf"));
        FFolders.CommonBaseDir = FDir.filePath(QStringLiteral("base"));
        FFolders.TempDir = FDir.filePath(QStringLiteral("tmp"));
        // Only the configuration folder is created, because WriteIni opens files in it and QFile
        // does not make missing folders. The other two are just paths that the name tests compare.
        QDir().mkpath(FFolders.ConfDir);
    }
    // The file is closed when f goes out of scope, so its text is on disk before Setup reads it. A
    // failed ASSERT leaves this helper only; the test itself goes on.
    void WriteIni(const QString &Name, const QByteArray &Text)
    {
        QFile f(QDir(FFolders.ConfDir).filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    }
    void Setup(TMachine &M, const QString &Ini, const QString &Path = QString())
    {
        M.Setup(QStringLiteral("M1"), QStringLiteral("spf"), Ini, Path, FFolders);
    }

    QTemporaryDir FDir;
    TNcFolders FFolders;
};

// The table gets the same number as the edge, so a check of the current table also shows which
// edge was chosen.
TEdgeRec MachineTestEdge(int Id, bool Enabled, const TVektor &Pos, int ModeX = 0, int ModeY = 0)
{
    TEdgeRec e;
    e.EdgeId = Id;
    e.Enabled = Enabled;
    e.Position = Pos;
    e.EdgeX = ModeX;
    e.EdgeY = ModeY;
    e.TableId = Id;
    return e;
}
} // namespace

TEST_F(MachineBaseTest, OptionsFileGivesOptionsAndOptimParamStaysBelow100)
{
    // The options are spread over three sections, and the values differ from the defaults checked
    // in the next test, so a key that was not read shows up.
    WriteIni(QStringLiteral("PP.ini"),
        "[Global]\r\nSafeZ=120.5\r\nMinDistZ=50\r\nOptimParam=150\r\nRapidSpeed=60\r\n"
        "ToolChangeTime=7\r\nUsePocketHelix=1\r\nMultiHead=1\r\nWorkList=*_wl.ini\r\n"
        "[NC-MODUL]\r\nMaxToolsPerStep=12\r\n[Priority]\r\nVB=7\r\nKN=0\r\n");
    TRecordingMachine m;
    Setup(m, QStringLiteral("PP"));
    EXPECT_EQ(m.Options().SafeZ, 120.5L);
    EXPECT_EQ(m.Options().MinFinalZ, 50);
    // 150 is cut to 99, the highest value allowed.
    EXPECT_EQ(m.Options().OptimParam, 99);
    EXPECT_EQ(m.Options().RapidSpeed, 60);
    EXPECT_EQ(m.Options().ToolChangeTime, 7);
    EXPECT_EQ(m.Options().MaxToolsPerStep, 12);
    EXPECT_TRUE(m.Options().UsePocketHelix);
    EXPECT_TRUE(m.Options().IsMultiHead);
    EXPECT_FALSE(m.Options().UsePocketCorrect);
    // The star in WorkList stands for the base name of the options file: "*_wl.ini" in PP.ini
    // becomes PP_wl.ini in the same folder.
    EXPECT_EQ(m.Options().FileNameWKL, QDir(FFolders.ConfDir).filePath(QStringLiteral("PP_wl.ini")));
    // VB sets priority 2 and KN priority 5, where the 0 is kept as a given value. Numbers 3 and 8
    // have no key in the file and return themselves.
    EXPECT_EQ(m.GetPriority(2), 7);
    EXPECT_EQ(m.GetPriority(5), 0);
    EXPECT_EQ(m.GetPriority(3), 3);
    EXPECT_EQ(m.GetPriority(8), 8);
    EXPECT_EQ(m.Extension(), QStringLiteral("SPF"));

    // Tests the limit from both sides: 100 is lowered to 99 and 95 passes unchanged. Each value
    // gets its own file name, Q99 and Q95, and these files use plain line feeds.
    for (const auto &[text, expected] : { std::pair { "100", 99 }, std::pair { "95", 95 } }) {
        WriteIni(QStringLiteral("Q%1.ini").arg(expected), QByteArray("[Global]\nOptimParam=") + text);
        TRecordingMachine q;
        Setup(q, QStringLiteral("Q%1").arg(expected));
        EXPECT_EQ(q.Options().OptimParam, expected) << text;
    }
}

TEST_F(MachineBaseTest, MissingOptionsFileGivesDefaultsAndNamesFollowTheRules)
{
    TRecordingMachine m;
    // A name of blanks counts as no name and leads to Default.INI, and "." as the path leaves the
    // NC path empty.
    Setup(m, QStringLiteral("  "), QStringLiteral("."));
    EXPECT_TRUE(m.IniFileName().endsWith(QStringLiteral("Default.INI"))) << m.IniFileName().toStdString();
    EXPECT_TRUE(m.NcPath().isEmpty());
    EXPECT_EQ(m.Options().OptimParam, 95);
    EXPECT_EQ(m.Options().RapidSpeed, 1);
    EXPECT_EQ(m.Options().ToolChangeTime, 10);
    EXPECT_EQ(m.Options().MaxToolsPerStep, 24);

    // No NC folder: the private temporary folder; no name: "NoName".
    EXPECT_EQ(m.MakeNCName(QString()), QDir(FFolders.TempDir).filePath(QStringLiteral("NoName.SPF")));
    // With an empty NC path the program goes beside the document; only a missing document name
    // leads to the temporary folder.
    EXPECT_EQ(m.MakeNCName(QStringLiteral("/data/docs/Side.ldf")), QStringLiteral("/data/docs/Side.SPF"));

    TRecordingMachine n;
    Setup(n, QStringLiteral("X.ini"), QStringLiteral("nc"));
    // A relative NC path is placed under the common base folder, and from then on the program goes
    // there whatever the document's folder is.
    EXPECT_EQ(n.NcPath(), QDir(FFolders.CommonBaseDir).filePath(QStringLiteral("nc")));
    EXPECT_EQ(n.MakeNCName(QStringLiteral("/data/docs/Side.ldf")),
        QDir(n.NcPath()).filePath(QStringLiteral("Side.SPF")));
}

TEST_F(MachineBaseTest, RapidTime)
{
    TRecordingMachine m;
    Setup(m, QString());
    // A speed of 0 does not cause a division: the distance itself comes back, 250 for 250 mm.
    m.Options().RapidSpeed = 0;
    EXPECT_EQ(m.GetRapidTime(0), 0);
    EXPECT_EQ(m.GetRapidTime(250), 250);
    m.Options().RapidSpeed = 60; // 1000 mm/s
    EXPECT_NEAR(static_cast<double>(m.GetRapidTime(1000)), 1.0, 1e-12);
    m.Options().Acceleration = 1; // 1000 mm/s²
    EXPECT_NEAR(static_cast<double>(m.GetRapidTime(1000)), 1.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(m.GetRapidTime(100)), std::sqrt(100000.0) / 1000, 1e-12);
    // At 1000 mm/s the 4000 mm take 4 s, and reaching that speed at 1000 mm/s² adds 1 s. The 100
    // mm above give the root of 100 * 1000 divided by 1000, about 0.316 s.
    EXPECT_NEAR(static_cast<double>(m.GetRapidTime(4000)), 4.0 + 1.0, 1e-12);
}

TEST_F(MachineBaseTest, WorkPieceSwitchingParksSafelyAndFindsItsEdge)
{
    TRecordingMachine m;
    Setup(m, QString());
    m.Options().MinFinalZ = 100;
    m.Config().SetEdgeCount(3);
    // Index and id differ on purpose: the edges at 1, 2 and 3 have the ids 5, 7 and 9, so a lookup
    // by index would find the wrong edge or none.
    m.Config().SetEdge(1, MachineTestEdge(5, true, { 10, 20, 0 }));
    m.Config().SetEdge(2, MachineTestEdge(7, false, { 30, 40, 0 }));
    m.Config().SetEdge(3, MachineTestEdge(9, true, { 1000, 20, 5 }, 2, 1));

    TWorkPieceData a;
    a.Anschlag = 9;
    a.Dim = { 800, 600, 19 };
    a.Offset = { 10, 40, 0 };
    a.ParkPosition = { 0, 0, 50 };
    a.SafetyDist = { 20, 1, 2, 3, 4, 5 };
    TWorkPieceData b;
    b.Anschlag = 7; // disabled: the first enabled edge is used
    b.Dim = { 400, 300, 25 };
    b.ParkPosition = { 0, 0, 150 };
    b.SafetyDist = { 10, 0, 0, 0, 0, 0 };
    m.SetWorkPieceCount(2);
    // The machine keeps the pointer, as the comparison with &a below shows, so a and b have to
    // live as long as it uses them.
    m.SetWorkPiece(0, &a);
    m.SetWorkPiece(1, &b);

    m.SetAktWorkPieceIndex(0);
    EXPECT_EQ(m.AktWorkPiece(), &a);
    EXPECT_EQ(m.ParkPosition().z, 100); // raised to MinFinalZ
    EXPECT_EQ(m.AktEdge().EdgeId, 9);
    EXPECT_EQ(m.AktTable(), 9);
    EXPECT_EQ(m.GetSafetyDist(0), 20);
    // Mode 2 in X negates and takes the panel size off; mode 1 in Y halves.
    EXPECT_EQ(m.AktEdgeOffset().x, -10);
    EXPECT_EQ(m.AktEdgeOffset().y, 20);
    // In X the offset 10 becomes -10 and the panel length 800 comes off, which gives -810; with
    // the edge at 1000 the absolute value is 190. In Z the panel is 19 thick, and the edge at
    // height 5 makes it 24.
    EXPECT_EQ(m.AktPanelOffsetRel().x, -810);
    EXPECT_EQ(m.AktPanelOffsetRel().y, 20);
    EXPECT_EQ(m.AktPanelOffsetRel().z, 19);
    EXPECT_EQ(m.AktPanelOffsetAbs().x, 190);
    EXPECT_EQ(m.AktPanelOffsetAbs().z, 24);

    m.SetAktWorkPieceIndex(1);
    // The machine falls back to the edge with id 5, but Anschlag still reports the 7 that the work
    // piece asked for.
    EXPECT_EQ(m.AktEdge().EdgeId, 5);
    EXPECT_EQ(m.ParkPosition().z, 150);
    // The second piece asks for 10, less than the 20 already in force, so 20 stays.
    EXPECT_EQ(m.GetSafetyDist(0), 20); // only grows
    EXPECT_EQ(m.GetSafetyDist(1), 0); // the others are taken over
    EXPECT_EQ(m.Anschlag(), 7);

    // Index -1 deselects the work piece. The safety distance that had only grown goes back to 0 as
    // well.
    m.SetAktWorkPieceIndex(-1);
    EXPECT_EQ(m.AktWorkPiece(), nullptr);
    EXPECT_EQ(m.AktPanel().x, 0);
    EXPECT_EQ(m.GetSafetyDist(0), 0);
    EXPECT_EQ(m.Anschlag(), 0);
}

TEST_F(MachineBaseTest, UnknownStopModeIsARangeError)
{
    TRecordingMachine m;
    Setup(m, QString());
    m.SetOffset({ 1, 2, 3 });
    // Mode 3 has no rule for the offset in X, so the call throws and does not go on with a guessed
    // position.
    EXPECT_THROW(m.SetAktEdge(MachineTestEdge(1, true, {}, 3, 0)), ENcRangeError);
}

TEST_F(MachineBaseTest, ToolRangeTestReportsTheFirstLimitAndSkipsZForClass3)
{
    TRecordingMachine m;
    Setup(m, QString());
    GenTestSetAxes(m.Config(), { 0, 0, -10 }, { 3000, 1500, 200 });
    m.Config().SetToolCount(2);
    m.Config().SetTool(1, GenTestDrill(1, 8));
    TToolRec t3 = GenTestDrill(2, 8);
    t3.ToolClass = 3;
    m.Config().SetTool(2, t3);

    struct Case {
        TVektor Min, Max;
        int Tool;
        int Err;
    };
    // Several rows break more than one limit to fix the order of the checks: first the lower
    // limits in X, Y, Z, then the upper ones. The fourth row is below Z and above X and reports Z.
    // The last one uses the class 3 tool, whose Z from -500 to 500 is not checked.
    const Case cases[] = {
        { { 10, 10, 0 }, { 20, 20, 10 }, 1, teNone },
        { { -1, -1, -20 }, { 20, 20, 10 }, 1, teXMinus },
        { { 10, -1, -20 }, { 20, 20, 10 }, 1, teYMinus },
        { { 10, 10, -20 }, { 3001, 20, 10 }, 1, teZMinus },
        { { 10, 10, 0 }, { 3001, 1501, 10 }, 1, teXPlus },
        { { 10, 10, 0 }, { 20, 1501, 300 }, 1, teYPlus },
        { { 10, 10, 0 }, { 20, 20, 300 }, 1, teZPlus },
        { { 10, 10, -500 }, { 20, 20, 500 }, 2, teNone },
    };
    for (const Case &c : cases) {
        // CheckToolRange has no tool argument and works on the tool selected here, so this call
        // has to come first.
        m.GetKorrection(c.Tool);
        TVektor p0 = c.Min;
        TVektor p1 = c.Max;
        int err = -1;
        EXPECT_EQ(m.CheckToolRange(c.Min, c.Max, p0, p1, err), c.Err == teNone);
        EXPECT_EQ(err, c.Err);
    }
}

TEST_F(MachineBaseTest, ToolNumbersSpeedsAndFeeds)
{
    TRecordingMachine m;
    Setup(m, QString());
    m.Config().SetToolCount(300);
    m.Config().SetTool(1, GenTestDrill(3, 8));
    m.Config().SetTool(2, GenTestDrill(5, 8));
    m.Config().SetTool(3, GenTestDrill(7, 8));
    m.Config().SetTool(4, GenTestDrill(9, 8, 2));
    m.Config().SetTool(300, GenTestDrill(11, 8));
    EXPECT_EQ(m.ToolNrList(1, {}), QString());
    // Tool 4 sits on head 2 and is left out of the list for head 1. The arguments are indices and
    // the result holds tool numbers: indices 1, 2 and 3 carry the numbers 3, 5 and 7.
    EXPECT_EQ(m.ToolNrList(1, { 1, 2, 3, 4 }), QStringLiteral("3,5,7"));
    // A set keeps tool indices above 255.
    EXPECT_EQ(m.ToolNrList(1, { 1, 300 }), QStringLiteral("3,11"));
    EXPECT_EQ(m.IndexOfToolNr(7), 3);
    EXPECT_EQ(m.IndexOfToolNr(0), 0);
    EXPECT_EQ(m.GetHeadNr(4), 2);
    EXPECT_EQ(m.OptToolNr(4), 20090);

    TToolRec router = GenTestDrill(12, 10);
    router.ToolClass = 1;
    // With no fixed spindle speed the value is worked out from the cutting speed and the diameter,
    // and a MaxSpeed of 0 sets no upper limit.
    router.Drehzahl = 0;
    router.Schnittspeed = 30;
    router.MaxSpeed = 0;
    router.Vorschub = 5;
    router.VorschubZ = 2;
    router.MinFeed = 1;
    m.Config().SetTool(5, router);
    m.GetKorrection(5);
    EXPECT_EQ(m.CalcSpeed(), 57296); // 30 * 60000 / (10 pi) rounded
    // The first argument is a percentage: 50 of the feed 5 gives 2.5. A negative one applies to
    // VorschubZ, so 50 percent of 2 gives 1, and 10 percent of 5 would be 0.5, below the minimum
    // of 1.
    EXPECT_EQ(m.CalcFeed(50, 0), 2.5L);
    EXPECT_EQ(m.CalcFeed(-50, 0), 1); // a Z feed
    EXPECT_EQ(m.CalcFeed(10, 0), 1); // raised to MinFeed
    // Here the percentage applies to the feed passed in: 50 of 4000 is 2000. 10 percent would be
    // 400, so the minimum of 1 m/min takes over as 1000.
    EXPECT_EQ(m.FeedPercent(50, 4000), 2000);
    EXPECT_EQ(m.FeedPercent(10, 4000), 1000); // MinFeed 1 m/min

    TToolRec saw = router;
    saw.ToolClass = 2;
    saw.Laenge = 0;
    // A diameter of 0 cannot be divided by, so the speed falls back to MaxSpeed.
    saw.Durchmesser = 0;
    saw.MaxSpeed = 6000;
    m.Config().SetTool(6, saw);
    m.GetKorrection(6);
    EXPECT_EQ(m.CalcSpeed(), 6000); // no cutting diameter
}

TEST_F(MachineBaseTest, ToolCorrectionTurnsWithTheOrientation)
{
    TRecordingMachine m;
    Setup(m, QString());
    TToolRec t = GenTestDrill(1, 8);
    t.Rotating = true;
    t.Korrekt = { 10, 0, -100 };
    t.Position = { 5, 0, 0 };
    t.BasePosition = { 0, 0, 1 };
    t.SetToolCarrierCount(1);
    t.ToolCarrierOffset[1] = { 0, 0, 50 };
    m.Config().SetToolCount(1);
    m.Config().SetTool(1, t);
    m.GetKorrection(1);
    // Correction, position and base position add up: 10 + 5 = 15 in X and -100 + 1 = -99 in Z. The
    // turn by 90 degrees moves the 15 from X to Y, and carrier 1 adds its 50 to Z, giving -49.
    EXPECT_NEAR(static_cast<double>(m.ToolKorr().x), 15, 1e-12);
    EXPECT_NEAR(static_cast<double>(m.ToolKorr().z), -99, 1e-12);
    m.SetToolOriDrehung(90);
    EXPECT_NEAR(static_cast<double>(m.ToolKorr().x), 0, 1e-12);
    EXPECT_NEAR(static_cast<double>(m.ToolKorr().y), 15, 1e-12);
    m.SetSelectedToolCarrier(1);
    EXPECT_NEAR(static_cast<double>(m.ToolKorr().z), -49, 1e-12);
    m.SetSelectedToolCarrier(5); // no such carrier: no offset instead of a read outside
    EXPECT_NEAR(static_cast<double>(m.ToolKorr().z), -99, 1e-12);
}

TEST_F(MachineBaseTest, FrameChangeMovesThePositionIntoTheNewFrame)
{
    TRecordingMachine m;
    Setup(m, QString());
    m.SetAktPos({ 10, 0, KeinPunktWert });
    m.ChangeTransformation(0, 0, 0, 90, 0);
    EXPECT_TRUE(m.HasTransformation());
    // Compared exactly, without a tolerance, so a turn by 90 degrees has to give a true 0 and not
    // the tiny remainder of a cosine. The unset Z is NaN, which equals nothing, not even itself,
    // and needs isnan.
    EXPECT_EQ(m.AktPos().x, 0);
    EXPECT_EQ(m.AktPos().y, 10);
    EXPECT_TRUE(std::isnan(m.AktPos().z));
    m.ClearTransformation();
    EXPECT_FALSE(m.HasTransformation());
    EXPECT_EQ(m.AktPos().x, 10);
    EXPECT_EQ(m.AktPos().y, 0);
}

TEST_F(MachineBaseTest, NumberTextsAndStraightCut)
{
    TRecordingMachine m;
    Setup(m, QString());
    EXPECT_EQ(m.NC_Byte(-1), QString());
    EXPECT_EQ(m.NC_Byte(12), QStringLiteral("12"));
    // The value rounds to zero and has to lose its minus sign too, so that no "-0" gets into a
    // program.
    EXPECT_EQ(m.NC_Real(-0.0001L), QStringLiteral("0"));
    m.SaugerPos({ 100.25, 50, 0 });
    EXPECT_EQ(m.SaugerPosList(), QStringList { QStringLiteral("100.25 50") });
    m.OpenNC();
    TToolSet tools { 1 };
    // The 5 of the start point becomes the depth T5 of a start at height 0, and the 6 of the end
    // point the height of the straight move. 100 and 80 are the feeds of these two lines. Ende
    // returns to height 0.
    m.Schnitt({ 0, 0, 5 }, { 100, 0, 6 }, 0, 0, 100, 80, 1, 0, 0, ck_aus, 2, tools);
    EXPECT_EQ(m.Text(),
        (QStringList { QStringLiteral("Start 0 0 0 T5 K1 F100 W1"), QStringLiteral("Gerade 100 0 6 K0 F80"),
            QStringLiteral("Ende 100 0 0 B2") }));
    EXPECT_TRUE(m.SaugerPosList().isEmpty());
}

TEST(MachineRegister, CodesMapToMachinesOfTheirClass)
{
    // The register is static and outlives a test, so it is cleared before use and again at the
    // end; entries left by others would make the first registration throw.
    TMachineRegister::ClearForTests();
    TMachineRegister::RegisterMachineClass<TRecordingMachine>(16);
    // A code that is already taken throws, whereas 40 is accepted without an exception and still
    // does not count as registered.
    EXPECT_THROW(TMachineRegister::RegisterMachineClass<TRecordingMachine>(16), ENcException);
    TMachineRegister::RegisterMachineClass<TRecordingMachine>(40);
    EXPECT_FALSE(TMachineRegister::IsRegistered(40));
    EXPECT_TRUE(IsRegisteredPpCode(16));

    TMachineDesc desc(QStringLiteral("Valmor"), 16, QStringLiteral("."), QStringLiteral("spf"));
    desc.SetConfigFileName(QStringLiteral("/conf/Valmor.OvTCF"));
    std::unique_ptr<TMachine> m = TMachineRegister::CreateMachine(&desc);
    ASSERT_TRUE(m);
    EXPECT_NE(dynamic_cast<TRecordingMachine *>(m.get()), nullptr);
    EXPECT_EQ(m->Name(), QStringLiteral("Valmor"));
    EXPECT_EQ(m->Extension(), QStringLiteral("SPF"));
    // The configuration is reported as the bare file name, without the folder set in the
    // description.
    EXPECT_EQ(m->AktConfig(), QStringLiteral("Valmor.OvTCF"));

    // No machine comes back for a code without a class, for text that is not a number or for a
    // missing description. Callers get a null pointer and no exception, so they have to test the
    // result.
    desc.SetPostprocessor(QStringLiteral("15"));
    EXPECT_FALSE(TMachineRegister::CreateMachine(&desc));
    desc.SetPostprocessor(QStringLiteral("abc"));
    EXPECT_FALSE(TMachineRegister::CreateMachine(&desc));
    EXPECT_FALSE(TMachineRegister::CreateMachine(nullptr));
    TMachineRegister::ClearForTests();
}

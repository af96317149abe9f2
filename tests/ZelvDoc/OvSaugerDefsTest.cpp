// The suction-cup definition file: cup sections and their types, the defaults the keys
// fall back to, outlines from DXF pictures, and errors that name file and line.

#include "ZelvDoc/OvEditorConsoleServer.h"
#include "ZelvDoc/OvSaugerDefs.h"

#include "GlobalConfig/OvBackup.h"
#include "GlobalConfig/OvGlbCfgBackup.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "ItemTypes/OvItemClampingTypes.h"

#include "Geometry/EkKonturen.h"
#include "ZelvDocTestEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Checks how cup definition texts become cup objects, and how a server keeps those objects in step
// with the configured file. The plain tests write a small file into a temporary folder, pass it to
// ReadSaugerDefs and compare the getters with the keys written. The fixture tests take the file's
// path from the configuration, so they call StartConfiguration before they touch GlbCfgPathes.
// There the cups are reached through a server, which has to notice a changed name, a damaged file
// or a restored one.
QString WriteSaugerFile(const QString &FileName, const QByteArray &Text)
{
    QFile f(FileName);
    // An EXPECT, because the ASSERT macros return without a value and do not compile in a function
    // that returns a QString.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
    return FileName;
}

TEST(SaugerDefs, SectionNamesGiveCupTypes)
{
    // The prefix is matched without regard to case and the digits after it are the type. An X or
    // nothing after the prefix gives -1, which still is a cup section; nullopt means the section
    // is no cup at all.
    const struct {
        const char *Section;
        std::optional<qint32> Typ;
    } cases[] = {
        { "sauger12", 12 },
        { "SAUGER7", 7 },
        { "SaugerX", -1 },
        { "Sauger", -1 },
        { "Global", std::nullopt },
        { "Saugnapf1", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(SaugerSectionTyp(QString::fromLatin1(c.Section)), c.Typ) << c.Section;
}

TEST(SaugerDefs, KeysAndTheirDefaultsInFileOrder)
{
    QTemporaryDir dir;
    // Three things are mixed on purpose: position limits in [Global] that a cup may inherit, an
    // unrelated [Options] section whose Code must reach neither cup, and a second cup that sets
    // other keys than the first.
    const QString file = WriteSaugerFile(dir.filePath("cups.OvCUP"),
        "[Global]\r\nCupPosMinY=100\r\nCupPosMaxY=1200.5\r\n"
        "[Sauger1]\r\nCode=3\r\nDispOffsetX=5\r\nDispOffsetY=-2.25\r\nAsymX=1\r\n"
        "NcOffsetX=1.5\r\nNcOffsetZ=-80\r\nDimMaxX=60\r\nDimMinX=-60\r\n"
        "[Options]\r\nCode=9\r\n"
        "[SaugerX]\r\nPosMinY=50\r\nPosMaxY=900\r\nDispOffsetX=5\r\nDispOffsetX2=4\r\n"
        "LaserXMin=10\r\nLaserYMax=0\r\n");
    const TSaugerDefList defs = ReadSaugerDefs(file, dir.path());
    // Four sections give two cups. This has to be an ASSERT, since the elements are indexed right
    // below.
    ASSERT_EQ(defs.size(), 2u);

    TSaugerDef &first = *defs[0];
    EXPECT_EQ(first.GetTyp(), 1);
    EXPECT_EQ(first.GetCode(), 3);
    EXPECT_EQ(first.GetKontur(), nullptr);
    EXPECT_DOUBLE_EQ(first.GetMaxX(), 60);
    EXPECT_DOUBLE_EQ(first.GetMinX(), -60);
    EXPECT_DOUBLE_EQ(first.GetMaxY(), 0);
    // Sauger1 has no PosMinY or PosMaxY, so it takes CupPosMinY and CupPosMaxY from [Global];
    // SaugerX below sets its own 50 and 900, which win.
    EXPECT_DOUBLE_EQ(first.GetPosMinY(), 100);
    EXPECT_DOUBLE_EQ(first.GetPosMaxY(), 1200.5);
    EXPECT_DOUBLE_EQ(first.GetDispOffsetX(), 5);
    // A missing second display offset is the first with its sign turned: X 5 gives -5, Y -2.25
    // gives 2.25. SaugerX has the same DispOffsetX but writes DispOffsetX2=4, and there 4 is kept.
    EXPECT_DOUBLE_EQ(first.GetDispOffsetX2(), -5);
    EXPECT_DOUBLE_EQ(first.GetDispOffsetY2(), 2.25);
    EXPECT_TRUE(first.GetAsymX());
    EXPECT_FALSE(first.GetAsymY());
    EXPECT_DOUBLE_EQ(first.GetNcOffset().x, 1.5);
    EXPECT_DOUBLE_EQ(first.GetNcOffset().z, -80);
    // None of the four laser keys is in Sauger1, so each side falls back to 22.
    for (double laser :
        { first.GetLaserXMin(), first.GetLaserXMax(), first.GetLaserYMin(), first.GetLaserYMax() })
        EXPECT_DOUBLE_EQ(laser, 22);

    TSaugerDef &second = *defs[1];
    EXPECT_EQ(second.GetTyp(), -1);
    EXPECT_EQ(second.GetCode(), 0);
    EXPECT_DOUBLE_EQ(second.GetPosMinY(), 50);
    EXPECT_DOUBLE_EQ(second.GetPosMaxY(), 900);
    EXPECT_DOUBLE_EQ(second.GetDispOffsetX2(), 4);
    EXPECT_DOUBLE_EQ(second.GetLaserXMin(), 10);
    EXPECT_DOUBLE_EQ(second.GetLaserXMax(), 22);
    // A written 0 is a value, not a missing key: it must not turn into the default 22.
    EXPECT_DOUBLE_EQ(second.GetLaserYMax(), 0);
}

TEST(SaugerDefs, OutlineFromPictureGivesTheDimensionsAboutItsReference)
{
    QTemporaryDir dir;
    // In DXF, group codes 10 and 20 are the centre and 40 the radius: a circle of radius 60 about
    // (5, 0). X therefore runs from 5-60=-55 to 5+60=65, and Y from -60 to 60.
    WriteSaugerFile(dir.filePath("cup.dxf"),
        "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n10\n5\n20\n0\n40\n60\n0\nENDSEC\n0\nEOF\n");
    const QString file = WriteSaugerFile(
        dir.filePath("cups.OvCUP"), "[Sauger4]\r\nImage=cup.dxf\r\nDimMaxY=70\r\n[Sauger5]\r\nImage=none.dxf\r\n");
    const TSaugerDefList defs = ReadSaugerDefs(file, dir.path());
    ASSERT_EQ(defs.size(), 2u);
    ASSERT_NE(defs[0]->GetKontur(), nullptr);
    EXPECT_NEAR(defs[0]->GetMinX(), -55, 1e-9);
    EXPECT_NEAR(defs[0]->GetMaxX(), 65, 1e-9);
    EXPECT_NEAR(defs[0]->GetMinY(), -60, 1e-9);
    // The outline alone would give 60; the DimMaxY key takes precedence over the picture.
    EXPECT_DOUBLE_EQ(defs[0]->GetMaxY(), 70);
    // A picture that cannot be found is no error: the cup stays in the list without an outline,
    // and its dimensions stay 0.
    EXPECT_EQ(defs[1]->GetKontur(), nullptr);
    EXPECT_DOUBLE_EQ(defs[1]->GetMaxX(), 0);
}

TEST(SaugerDefs, MissingFileHoldsNoCups)
{
    QTemporaryDir dir;
    EXPECT_TRUE(ReadSaugerDefs(dir.filePath("missing.OvCUP"), dir.path()).empty());
    EXPECT_TRUE(ReadSaugerDefs(QString(), dir.path()).empty());
}

TEST(SaugerDefs, ValuesThatAreNoNumbersNameFileLineAndKey)
{
    const struct {
        const char *Text;
        const char *Where;
    } cases[] = {
        { "[Sauger1]\r\nCode=1\r\nDispOffsetX=1,5\r\n", "(3): [Sauger1] DispOffsetX=1,5" },
        { "[Sauger1]\r\n\r\n; comment\r\nCode=abc\r\n", "(4): [Sauger1] Code=abc" },
        { "[Sauger1]\r\n[Sauger2]\r\nAsymY=yes\r\n", "(3): [Sauger2] AsymY=yes" },
        { "[Sauger1]\r\nCode=1\r\n[Global]\r\nCupPosMinY=x\r\n", "(4): [Global] CupPosMinY=x" },
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        // Each case reuses the same name; opening with WriteOnly truncates, so nothing of a longer
        // earlier text remains.
        const QString file = WriteSaugerFile(dir.filePath("bad.OvCUP"), c.Text);
        try {
            ReadSaugerDefs(file, dir.path());
            ADD_FAILURE() << "no error for " << c.Text;
        } catch (const ESaugerDefError &E) {
            EXPECT_TRUE(E.Message().startsWith(file + QString::fromLatin1(c.Where))) << E.Message().toStdString();
        }
    }
}

// Adds nothing to the environment fixture; its own class gives the server tests a suite name of
// their own.
class SaugerDefsServerTest : public ZelvDocEnvTest
{
};

TEST_F(SaugerDefsServerTest, ServerReadsTheDefaultCupFileAgainWhenItsNameChanges)
{
    StartConfiguration();
    const QString file = GlbCfgPathes()->FullDefaultCupFileName();
    // Two sections of the same type, differing only in case, both count as cups, but the lookup by
    // type returns the first, hence Code 1.
    WriteFile(file, "[Sauger3]\r\nCode=1\r\n[sauger3]\r\nCode=2\r\n");
    TMachineHandler handler;
    TEditorConsoleServer server(handler, GlbCfgPathes());
    ASSERT_EQ(server.SaugerCount(), 2);
    ASSERT_NE(server.GetSauger(3), nullptr);
    EXPECT_EQ(server.GetSauger(3)->GetCode(), 1);
    EXPECT_EQ(server.GetSauger(4), nullptr);
    EXPECT_TRUE(server.SaugerError().isEmpty());

    // A damaged file leaves no cups and tells why; the program goes on.
    const QString other = QFileInfo(file).absolutePath() + QStringLiteral("/Other.OvCUP");
    WriteFile(other, "[Sauger4]\r\nDimMaxX=1,5\r\n");
    // Setting the name is all the test does here: the server has to follow the change without
    // being called.
    GlbCfgPathes()->SetValue(pfDefaultCupFileName, QStringLiteral("Other.OvCUP"));
    EXPECT_EQ(server.SaugerCount(), 0);
    EXPECT_TRUE(server.SaugerError().contains(QStringLiteral("Other.OvCUP(2)"))) << server.SaugerError().toStdString();

    WriteFile(other, "[Sauger4]\r\nDimMaxX=1.5\r\n");
    // The file is now correct on disk under an unchanged name, which the server does not notice by
    // itself. A notification with 11 leaves its cups alone; only the one with 12 makes it read
    // again.
    server.FileNameChanged(11);
    EXPECT_EQ(server.SaugerCount(), 0);
    server.FileNameChanged(12);
    ASSERT_NE(server.GetSauger(4), nullptr);
    EXPECT_DOUBLE_EQ(server.GetSauger(4)->GetMaxX(), 1.5);
}

// A restore that brings back the cup definitions under the same file name: once the
// configuration is read anew (as the restore form does), the server serves the restored
// cups, and the next placement of a cup uses them, also of a cup of a document that was
// open before. The server read the file again only when its name changed.
TEST_F(SaugerDefsServerTest, ARestoredCupFileIsReadAgainUnderItsName)
{
    RegisterBackupPage();
    // The page creator is registered globally. A destructor removes it even when an ASSERT leaves
    // the test early, so later tests do not inherit the page.
    struct TUnregister {
        ~TUnregister() { RegisterGlbCfgPageCreator(TGlbCfgPageId::Backup, nullptr); }
    } unregister;
    StartConfiguration();
    ASSERT_NE(GlbCfgBackup(), nullptr);
    const QString file = GlbCfgPathes()->FullDefaultCupFileName();
    // The backup holds the cups of type 12 as they were then: 160 wide, 10 off in X.
    WriteFile(file, "[Sauger12]\r\nCode=12\r\nDimMinX=-80\r\nDimMaxX=80\r\nNcOffsetX=10\r\n");
    const QString archive = Path("CONFIG.ZIP");
    TBackupReporter quiet;
    ASSERT_TRUE(WriteBackup(archive, bkConfig, TBackupFolders::FromPathes(*GlbCfgPathes()), quiet).Skipped.isEmpty());
    // The file now differs from the archive in both checked values: half width 62.5 instead of 80,
    // and no NcOffsetX, which reads as 0 instead of 10.
    WriteFile(file, "[Sauger12]\r\nCode=12\r\nDimMinX=-62.5\r\nDimMaxX=62.5\r\n");
    TMachineHandler handler;
    TEditorConsoleServer server(handler, GlbCfgPathes(), GlbCfgBackup());
    TItemPlatte board;
    // The board owns the cup; the returned pointer is valid only as long as the board holds it.
    const auto addCup = [&board] {
        auto *cup = static_cast<TItemSaugerKontur *>(board.AddElement(std::make_unique<TItemSaugerKontur>()));
        cup->Typ().SetValue(12);
        return cup;
    };
    TItemSaugerKontur *open = addCup();
    EXPECT_DOUBLE_EQ(double(open->GetNcPosition().x), 0);
    EXPECT_DOUBLE_EQ(double(open->MaxX()), 62.5);

    // An archive whose cup file does not read (a decimal comma) is refused before
    // anything is replaced, naming the file, the line and the key.
    TRestoreReaders readers = StandardRestoreReaders();
    AddSaugerRestoreReader(readers, [] { return GlbCfgPathes()->FullConfDxfDir(); });
    {
        const QByteArray good = ReadFile(file);
        WriteFile(file, "[Sauger12]\r\nCode=12\r\nDimMinX=-80,5\r\n");
        const QString damaged = Path("DAMAGED.ZIP");
        ASSERT_TRUE(WriteBackup(damaged, bkConfig, TBackupFolders::FromPathes(*GlbCfgPathes()), quiet).Skipped.isEmpty());
        // The damaged text was needed only while its archive was packed. With the good bytes back
        // in place, the comparison after the refusal shows that the restore wrote nothing.
        WriteFile(file, good);
        try {
            RestoreBackup(damaged, TBackupFolders::FromPathes(*GlbCfgPathes()), quiet, readers);
            ADD_FAILURE() << "not refused";
        } catch (const EBackupError &e) {
            EXPECT_TRUE(e.Message().contains(QFileInfo(file).fileName())) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("DimMinX")) << e.Message().toStdString();
        }
        EXPECT_EQ(ReadFile(file), good);
    }

    const TRestoreResult restored
        = RestoreBackup(archive, TBackupFolders::FromPathes(*GlbCfgPathes()), quiet, readers);
    ASSERT_FALSE(restored.HasErrors);
    EXPECT_EQ(GlbCfgList()->Reload(), QStringList());
    ASSERT_NE(server.GetSauger(12), nullptr);
    EXPECT_DOUBLE_EQ(double(server.GetSauger(12)->GetMaxX()), 80);
    // One cup is made after the restore, the other existed before and had already answered with
    // the old values; both must now give the restored ones.
    for (TItemSaugerKontur *cup : { addCup(), open }) {
        EXPECT_DOUBLE_EQ(double(cup->GetNcPosition().x), 10);
        EXPECT_DOUBLE_EQ(double(cup->MaxX()), 80);
    }
}

TEST_F(SaugerDefsServerTest, TheProgramsServerIsPublishedUntilDone)
{
    StartConfiguration();
    // A section without a single key is enough to define a cup.
    WriteFile(GlbCfgPathes()->FullDefaultCupFileName(), "[Sauger12]\r\n");
    InitEditorConsoleServer();
    ASSERT_NE(CurrentConsoleServer(), nullptr);
    ASSERT_NE(CurrentSaugerList(), nullptr);
    EXPECT_NE(CurrentSaugerList()->GetSauger(12), nullptr);
    EXPECT_EQ(CurrentConsoleServer()->GetConsoleCount(), 0);
    DoneEditorConsoleServer();
    EXPECT_EQ(CurrentConsoleServer(), nullptr);
    EXPECT_EQ(CurrentSaugerList(), nullptr);
    // The machine handler outlives the server, so the server must have signed off from it when it
    // was taken down.
    EXPECT_EQ(MachineHandler().ClientCount(), 0);
}

} // namespace

namespace
{

TEST(SaugerDefs, SampleMachineDefinesTheCupOfTheClampingSample)
{
    const QString dir = QStringLiteral(OV_TESTDATA_DIR "/sample/config");
    const TSaugerDefList defs = ReadSaugerDefs(dir + QStringLiteral("/Orvano.OvCUP"), dir);
    ASSERT_EQ(defs.size(), 3u);
    TSaugerDef &cup = *defs[0];
    EXPECT_EQ(cup.GetTyp(), 12);
    // Width and height are taken as differences, so the check does not depend on where the cup's
    // reference point lies.
    EXPECT_DOUBLE_EQ(cup.GetMaxX() - cup.GetMinX(), 125);
    EXPECT_DOUBLE_EQ(cup.GetMaxY() - cup.GetMinY(), 75);
    EXPECT_DOUBLE_EQ(cup.GetPosMaxY(), 1250);
    EXPECT_DOUBLE_EQ(cup.GetDispOffsetX2(), -20);
    EXPECT_DOUBLE_EQ(defs[1]->GetPosMinY(), 60);
    EXPECT_DOUBLE_EQ(defs[2]->GetDispOffsetY2(), -10);
}

} // namespace

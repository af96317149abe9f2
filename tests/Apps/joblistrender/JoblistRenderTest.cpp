// joblistrender run as a process: its interface, a document that does not load, and the
// picture of the sample machine with two placed documents (tables, boards, background).

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
struct TJoblistRenderRun {
    int Code;
    QString Out, Err;
};

TJoblistRenderRun RunJoblistRender(const QStringList &Args)
{
    QProcess p;
    p.start(QString::fromUtf8(JOBLISTRENDER_EXE), Args);
    p.waitForFinished(60000);
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

const QString cSample = QStringLiteral(OV_TESTDATA_DIR "/sample/");
} // namespace

TEST(JoblistRender, DrawsTheTablesAndThePlacedBoardsAndNamesWhatFails)
{
    QTemporaryDir dir;
    const TJoblistRenderRun help = RunJoblistRender({ "--help" });
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.startsWith("Usage: joblistrender MACHINE.OvMDF OUT.png"));
    EXPECT_EQ(RunJoblistRender({}).Code, 2);

    const QString png = dir.filePath("joblist.png");
    const TJoblistRenderRun run = RunJoblistRender({ cSample + "config/Sample.OvMDF", png,
        cSample + "documents/Seitenwand.ldf", cSample + "documents/Tischplatte.ldf", "--size", "1000x500" });
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(1000, 500));
    // The two tables (1600 x 1250 each, side by side) fill the middle; the margin is free.
    EXPECT_EQ(image.pixel(5, 5), qRgb(250, 250, 250));
    // The right table between its consoles (drawn with their extent of 60 mm either side).
    EXPECT_EQ(image.pixel(760, 200), qRgb(215, 215, 215));
    // Edge 1 is the lower left corner of the left table: the first board lies above it.
    const QRgb board = image.pixel(120, 400);
    EXPECT_GT(qRed(board), qBlue(board) + 40) << std::hex << board;

    const TJoblistRenderRun missing = RunJoblistRender({ cSample + "config/Sample.OvMDF", png, dir.filePath("none.ldf") });
    EXPECT_EQ(missing.Code, 1);
    EXPECT_TRUE(missing.Err.contains("none.ldf")) << missing.Err.toStdString();
}

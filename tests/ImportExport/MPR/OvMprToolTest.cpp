// ovmpr as a user runs it on the three kinds of MPR file that circulate: exports of the
// vendor's programming system, files of expressions over the system variables, and
// minimal files of other programs (BOM, LF or CR line ends, blank lines, no end line).

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct TMprRun {
    int Code = -1;
    QString Out;
    QString Err;
};

TMprRun RunOvMpr(const QStringList &Args)
{
    QProcess p;
    p.start(QStringLiteral(OVMPR_EXE), Args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
             QString::fromUtf8(p.readAllStandardError()) };
}

QString MprFixture(const char *Name)
{
    return QStringLiteral(OV_TESTDATA_DIR "/ImportExport/MPR/%1").arg(QString::fromLatin1(Name));
}

QString WriteMprFile(const QTemporaryDir &Dir, const QString &Name, const QByteArray &Bytes)
{
    const QString path = Dir.filePath(Name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
    return path;
}

} // namespace

TEST(OvMprTool, DumpListsTheThreeKindsOfFile)
{
    struct Case {
        const char *File;
        const char *Summary;
        std::vector<const char *> Lines;
    };
    const Case cases[] = {
        { "vendor.mpr", "contours=2 items=8 variables=3 skipped=1",
          { "header", "variables 1 3", "contour 1", "  $E 0 KP", "  $E 2 KA", "  $E 2 KR",
            "item 100 TMprItemWerkstck 12", "item 105 TMprItemKonturFraesen 15",
            "item 141 TMprItemVTasche 5" } },
        { "expressions.mpr", "contours=1 items=5 variables=4 skipped=0",
          { "variables 1 4", "item 103 TMprItemBohrHoriz 10" } },
        { "minimal.mpr", "contours=0 items=4 variables=0 skipped=0",
          { "header", "item 102 TMprItemBohrVert 4", "item 109 TMprItemNuten 6" } },
    };
    for (const Case &c : cases) {
        const TMprRun run = RunOvMpr({ QStringLiteral("dump"), MprFixture(c.File) });
        EXPECT_EQ(run.Code, 0) << c.File << run.Err.toStdString();
        const QStringList out = run.Out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(out.isEmpty()) << c.File;
        EXPECT_EQ(out.last(), QString::fromLatin1(c.Summary)) << c.File;
        for (const char *line : c.Lines)
            EXPECT_TRUE(out.contains(QString::fromLatin1(line))) << c.File << ": " << line;
    }
}

TEST(OvMprTool, LineEndsAndByteOrderMarkDoNotMatter)
{
    QFile f(MprFixture("minimal.mpr"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray lf = f.readAll();
    const TMprRun ref = RunOvMpr({ QStringLiteral("dump"), MprFixture("minimal.mpr") });
    QTemporaryDir dir;
    QByteArray cr = lf;
    cr.replace('\n', '\r');
    QByteArray crlfNoBom = lf.mid(3);
    crlfNoBom.replace("\n", "\r\n");
    for (const QByteArray &bytes : { cr, crlfNoBom }) {
        const TMprRun run = RunOvMpr({ QStringLiteral("dump"), WriteMprFile(dir, QStringLiteral("m.mpr"), bytes) });
        EXPECT_EQ(run.Code, 0);
        EXPECT_EQ(run.Out, ref.Out);
    }
}

TEST(OvMprTool, RefusedFilesNameFileAndLine)
{
    QTemporaryDir dir;
    const QString bad = WriteMprFile(dir, QStringLiteral("bad.mpr"),
                                     "[H\r\nVERSION=\"4.0\"\r\n\r\n]1\r\n$E0\r\n\r\n]2\r\n");
    const TMprRun run = RunOvMpr({ QStringLiteral("dump"), bad });
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Err.trimmed(), bad + QStringLiteral(":5: invalid contour element format"));
    const TMprRun missing = RunOvMpr({ QStringLiteral("dump"), dir.filePath(QStringLiteral("no.mpr")) });
    EXPECT_EQ(missing.Code, 1);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("no.mpr")));
}

TEST(OvMprTool, HelpAndUsage)
{
    const TMprRun help = RunOvMpr({ QStringLiteral("--help") });
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.contains(QStringLiteral("ovmpr dump IN.mpr")));
    EXPECT_EQ(RunOvMpr({ QStringLiteral("dump") }).Code, 1);
}

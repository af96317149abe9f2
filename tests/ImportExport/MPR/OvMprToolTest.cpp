// ovmpr as a user runs it on the three kinds of MPR file that circulate: exports of the
// vendor's programming system, files of expressions over the system variables, and
// minimal files of other programs (BOM, LF or CR line ends, blank lines, no end line).

#include "OvToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace
{

TToolRun RunOvMpr(const QStringList &Args)
{
    return RunTool(OVMPR_EXE, Args);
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
        const TToolRun run = RunOvMpr({ QStringLiteral("dump"), MprFixture(c.File) });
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
    const TToolRun ref = RunOvMpr({ QStringLiteral("dump"), MprFixture("minimal.mpr") });
    QTemporaryDir dir;
    QByteArray cr = lf;
    cr.replace('\n', '\r');
    QByteArray crlfNoBom = lf.mid(3);
    crlfNoBom.replace("\n", "\r\n");
    for (const QByteArray &bytes : { cr, crlfNoBom }) {
        const TToolRun run = RunOvMpr({ QStringLiteral("dump"), WriteMprFile(dir, QStringLiteral("m.mpr"), bytes) });
        EXPECT_EQ(run.Code, 0);
        EXPECT_EQ(run.Out, ref.Out);
    }
}

TEST(OvMprTool, RefusedFilesNameFileAndLine)
{
    QTemporaryDir dir;
    const QString bad = WriteMprFile(dir, QStringLiteral("bad.mpr"),
                                     "[H\r\nVERSION=\"4.0\"\r\n\r\n]1\r\n$E0\r\n\r\n]2\r\n");
    const TToolRun run = RunOvMpr({ QStringLiteral("dump"), bad });
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Err.trimmed(), QStringLiteral("ovmpr: ") + bad + QStringLiteral(":5: invalid contour element format"));
    const TToolRun missing = RunOvMpr({ QStringLiteral("dump"), dir.filePath(QStringLiteral("no.mpr")) });
    EXPECT_EQ(missing.Code, 1);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("no.mpr")));
}

TEST(OvMprTool, HelpAndUsage)
{
    const TToolRun help = RunOvMpr({ QStringLiteral("--help") });
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.contains(QStringLiteral("ovmpr dump IN.mpr")));
    EXPECT_EQ(RunOvMpr({ QStringLiteral("dump") }).Code, 1);
}

TEST(OvMprTool, ImportWritesTheWorkpieceAndListsItems)
{
    QTemporaryDir dir;
    struct Case {
        const char *File;
        const char *Summary;
        std::vector<const char *> Lines;
    };
    const Case cases[] = {
        { "vendor.mpr", "items=11 not-implemented=1",
          { "  TItemPanel #1 Seite 0: DX=800 DY=600 DZ=19", "TMprItemVTasche not implemented",
            "  TItemHori #19 Seite 1: Pos=0,100,9.5" } },
        { "expressions.mpr", "items=10 not-implemented=0",
          { "  TItemPanel #1 Seite 0: DX=600 DY=400 DZ=18",
            "  TItemVert #19 Seite 0: Pos=300,200,0",
            "  TItemLochreihe #20 Seite 2: Pos=600,200,9" } },
        { "minimal.mpr", "items=5 not-implemented=0",
          { "  TItemPanel #1 Seite 0: DX=500 DY=300 DZ=16" } },
    };
    for (const Case &c : cases) {
        const QString out = dir.filePath(QStringLiteral("sub/%1.ldf").arg(QString::fromLatin1(c.File)));
        QDir().mkpath(dir.filePath(QStringLiteral("sub")));
        const TToolRun run = RunOvMpr({ QStringLiteral("import"), MprFixture(c.File), out });
        EXPECT_EQ(run.Code, 0) << c.File << run.Err.toStdString();
        const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << c.File;
        EXPECT_EQ(lines.last(), QString::fromLatin1(c.Summary)) << c.File;
        for (const char *line : c.Lines)
            EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << c.File << ": " << line;
        EXPECT_TRUE(QFile::exists(out)) << c.File;
    }
}

TEST(OvMprTool, ExportOfAnMprFileWritesTheModelBack)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("new/folder/out.mpr"));
    const TToolRun run = RunOvMpr({ QStringLiteral("export"), MprFixture("expressions.mpr"), out });
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("[H\r\nVERSION=\"4.0\"\r\n"));
    EXPECT_FALSE(bytes.contains("_BSX=\"600\"")); // the system variable is not written
    EXPECT_TRUE(bytes.contains("MITTE=\"_BSX/2\"\r\n"));
    const TToolRun again = RunOvMpr({ QStringLiteral("dump"), out });
    EXPECT_EQ(again.Code, 0);
    EXPECT_TRUE(again.Out.endsWith(QStringLiteral("contours=1 items=5 variables=3 skipped=0\n")));
}

TEST(OvMprTool, ExportOfAWorkpieceGoesThroughTheFilter)
{
    QTemporaryDir dir;
    const QString ldf = dir.filePath(QStringLiteral("vendor.ldf"));
    ASSERT_EQ(RunOvMpr({ QStringLiteral("import"), MprFixture("vendor.mpr"), ldf }).Code, 0);
    const QString out = dir.filePath(QStringLiteral("a/b/vendor.mpr"));
    const TToolRun run = RunOvMpr({ QStringLiteral("export"), ldf, out });
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    const TToolRun dump = RunOvMpr({ QStringLiteral("dump"), out });
    EXPECT_EQ(dump.Code, 0);
    EXPECT_TRUE(dump.Out.contains(QStringLiteral("item 105 TMprItemKonturFraesen")));
    EXPECT_TRUE(dump.Out.contains(QStringLiteral("item 123 TMprItemHTasc")) ||
                dump.Out.contains(QStringLiteral("item 112 TMprItemTasche")));
}

// Values no workpiece has, and values of megabytes, are refused naming the file, the
// item and the key, the value cut; a message of the export is printed once.
TEST(OvMprTool, RefusedValuesAndMessagesAreShownOnce)
{
    QTemporaryDir dir;
    const QByteArray head = "[H\r\nVERSION=\"4.0\"\r\n\r\n<100 \\Werkstck\\\r\nLA=\"600\"\r\nBR=\"400\"\r\nDI=\"19\"\r\n";
    struct Case {
        const char *Name;
        QByteArray Item;
        const char *Shown; // in the message
    };
    const Case cases[] = {
        { "huge.mpr", "<102 \\BohrVert\\\r\nXA=\"1e300\"\r\nYA=\"5\"\r\nDU=\"5\"\r\n",
          "TMprItemBohrVert, XA=\"1e300\": Wert au\xc3\x9f" "erhalb von \xc2\xb1" "1e9" },
        { "long.mpr", "<102 \\BohrVert\\\r\nXA=\"" + QByteArray(10 << 20, '7') + "x\"\r\n",
          "XA=\"777777777777777777777777777777777777777777777777777777777777...\"" },
    };
    for (const Case &c : cases) {
        const QString in = WriteMprFile(dir, QString::fromLatin1(c.Name), head + c.Item + "!\r\n");
        const TToolRun run = RunOvMpr({ QStringLiteral("import"), in, dir.filePath(QStringLiteral("o.ldf")) });
        EXPECT_EQ(run.Code, 1) << c.Name;
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("ovmpr: ") + in)) << run.Err.left(300).toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Shown))) << run.Err.left(300).toStdString();
        EXPECT_LT(run.Err.size(), 400) << c.Name;
    }
    // A comment of the document holding doubled quotes is written escaped and reported
    // once.
    const QString quoted = WriteMprFile(dir, QStringLiteral("q.mpr"),
                                        head + "<101 \\Kommentar\\\r\nKM=\"say \"\"\"\"hi\"\"\"\"\"\r\n!\r\n");
    const QString ldf = dir.filePath(QStringLiteral("q.ldf"));
    ASSERT_EQ(RunOvMpr({ QStringLiteral("import"), quoted, ldf }).Code, 0);
    const TToolRun out = RunOvMpr({ QStringLiteral("export"), ldf, dir.filePath(QStringLiteral("q2.mpr")) });
    EXPECT_EQ(out.Code, 0) << out.Err.toStdString();
    const QStringList messages = out.Err.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("say"));
    EXPECT_EQ(messages.size(), 1) << out.Err.toStdString();
}

// A file whose name is no UTF-8 text (Latin-1 "Türe.mpr" on a UTF-8 system) is read.
TEST(OvMprTool, AFileNamedInLatin1IsRead)
{
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/T\xfcre.mpr";
    std::FILE *f = std::fopen(name.constData(), "wb");
    ASSERT_NE(f, nullptr);
    const QByteArray text = "[H\r\nVERSION=\"4.0\"\r\n\r\n<100 \\Werkstck\\\r\nLA=\"600\"\r\n!\r\n";
    std::fwrite(text.constData(), 1, size_t(text.size()), f);
    std::fclose(f);
    // The name goes to the program as its bytes, through the shell.
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"),
                                         QStringLiteral("exec \"$0\" dump \"$(printf 'T\\374re.mpr')\""),
                                         QStringLiteral(OVMPR_EXE) });
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains("contours=0 items=1 variables=0 skipped=0"));
}

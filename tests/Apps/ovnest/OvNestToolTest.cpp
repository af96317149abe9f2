// ovnest as a user runs it: the output of a solved problem, usage errors and bad files.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct TNestRun {
    int Code = -1;
    QStringList Lines;
    QString Err;
};

TNestRun RunNest(const QStringList &Args)
{
    QProcess p;
    p.start(QStringLiteral(OVNEST_EXE), Args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return { p.exitCode(),
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        QString::fromUtf8(p.readAllStandardError()) };
}

TEST(OvNestTool, GcutPrintsValueProofTimeAndOnePieceALine)
{
    const TNestRun r = RunNest({ "gcut", QStringLiteral(OV_SHARED_TESTDATA_DIR "/gcut/gcut1.txt") });
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    ASSERT_GE(r.Lines.size(), 4);
    EXPECT_EQ(r.Lines[0], "value 56460");
    EXPECT_EQ(r.Lines[1], "optimal");
    EXPECT_TRUE(r.Lines[2].startsWith("ms "));
    // The pieces of gcut1 are areas as values: the placed areas add up to the value.
    qint64 area = 0;
    for (int i = 3; i < r.Lines.size(); ++i) {
        const QStringList f = r.Lines[i].split(QLatin1Char(' '));
        ASSERT_EQ(f.size(), 4) << r.Lines[i].toStdString();
        EXPECT_LE(f[0].toLongLong() + f[2].toLongLong(), 250);
        EXPECT_LE(f[1].toLongLong() + f[3].toLongLong(), 250);
        area += f[2].toLongLong() * f[3].toLongLong();
    }
    EXPECT_EQ(area, 56460);
}

TEST(OvNestTool, OptionsChangeTheProblem)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("st.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("5\n7 13\n2 4 8\n3 9 27\n6 10 60\n7 4 28\n4 5 20\n");
    f.close();
    EXPECT_EQ(RunNest({ "gcut", file, "--stages", "2" }).Lines.value(0), "value 84");
    EXPECT_EQ(RunNest({ "gcut", file, "--stages", "3" }).Lines.value(0), "value 87");
    EXPECT_EQ(RunNest({ "gcut", file }).Lines.value(0), "value 91");
    // A 1 x 13 strip fits only turned.
    QFile g(dir.filePath("turn.txt"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("1\n13 7\n1 13 13\n");
    g.close();
    EXPECT_EQ(RunNest({ "gcut", g.fileName() }).Lines.value(0), "value 0");
    const TNestRun turned = RunNest({ "gcut", g.fileName(), "--rotate" });
    EXPECT_EQ(turned.Lines.value(0), "value 91");
    ASSERT_EQ(turned.Lines.size(), 3 + 7);
    for (int i = 3; i < turned.Lines.size(); ++i)
        EXPECT_TRUE(turned.Lines[i].startsWith("0 ") && turned.Lines[i].endsWith(" 13 1"))
            << turned.Lines[i].toStdString();
    // A time limit of 0 still gives a layout, not marked optimal.
    const TNestRun quick = RunNest({ "gcut", QStringLiteral(OV_SHARED_TESTDATA_DIR "/gcut/gcut12.txt"),
        "--time-limit", "0" });
    EXPECT_EQ(quick.Code, 0);
    EXPECT_EQ(quick.Lines.value(1), "best-found");
}

TEST(OvNestTool, UsageAndBadFiles)
{
    const TNestRun help = RunNest({ "--help" });
    EXPECT_EQ(help.Code, 0);
    struct TCase {
        QStringList Args;
        int Code;
    };
    const TCase usage[] = {
        { {}, 2 },
        { { "frobnicate" }, 2 },
        { { "gcut" }, 2 },
        { { "gcut", "a.txt", "--stages", "4" }, 2 },
        { { "gcut", "a.txt", "--time-limit" }, 2 },
        { { "gcut", "a.txt", "b.txt" }, 2 },
        { { "gcut", "/nonexistent/a.txt" }, 1 },
    };
    for (const TCase &c : usage)
        EXPECT_EQ(RunNest(c.Args).Code, c.Code) << c.Args.join(' ').toStdString();
    QTemporaryDir dir;
    QFile f(dir.filePath("bad.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2\n10 10\n3 3 9\n");
    f.close();
    const TNestRun bad = RunNest({ "gcut", f.fileName() });
    EXPECT_EQ(bad.Code, 1);
    EXPECT_TRUE(bad.Err.contains(f.fileName() + ":3: the file ends before the piece length"))
        << bad.Err.toStdString();
}

} // namespace

// ovnest as a user runs it: the output of a solved problem, usage errors and bad files.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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

struct TCase {
    QStringList Args;
    int Code;
};

TEST(OvNestTool, UsageAndBadFiles)
{
    const TNestRun help = RunNest({ "--help" });
    EXPECT_EQ(help.Code, 0);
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

QByteArray NestFileBytes(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void NestWriteFile(const QString &Name, const QByteArray &Bytes)
{
    QFile f(Name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

const char *const NestKitchenCsv
    = "Teil;Menge;L\xe4nge;Breite;St\xe4rke;Material;Struktur;Struktur;Struktur;Kante L1;Kante L2;Kante Q1;Kante Q2\r\n"
      ";;mm;mm;mm;;l\xe4ngs;quer;ohne;in mm;in mm;in mm;in mm\r\n"
      ";;;;;;;;;;;;\r\n"
      "Seite;4;720.0;560.0;19.0;Spanplatte;;;X;;;;\r\n"
      "Boden;2;1164.0;560.0;19.0;Spanplatte;;;X;;;;\r\n"
      "Front;4;596.0;716.0;19.0;Dekor;X;;;;;;\r\n"
      "Riese;1;5000.0;716.0;19.0;Dekor;X;;;;;;\r\n";

// Nesting a part list: one line of figures per material, the same seed writing the same
// plan, the sheet documents beside it, and a failing run leaving the old plan alone.
TEST(OvNestTool, RunNestsAPartList)
{
    QTemporaryDir dir;
    const QString parts = dir.filePath("Kitchen.csv");
    NestWriteFile(parts, NestKitchenCsv);
    const QString stock = dir.filePath("stock.csv");
    NestWriteFile(stock, "Material,DimX,DimY,DimZ\r\nSpanplatte,2800,2070,19,10,10,0,0,0,,4\r\n");
    const QString ini = dir.filePath("App.ini");
    NestWriteFile(ini, "[CutConfig]\r\nOptimizationLevel=10\r\nCutWidth=4\r\nDefDimX=2800\r\nDefDimY=2070\r\n");
    const QString out = dir.filePath("Kitchen.xpln");
    const TNestRun first = RunNest(
        { "run", parts, "--stock", stock, "--ini", ini, "--seed", "3", "--time-limit", "20000", "--sheets", out });
    ASSERT_EQ(first.Code, 0) << first.Err.toStdString();
    ASSERT_EQ(first.Lines.size(), 2);
    const QRegularExpression line(
        "^(.+) sheets=(\\d+) used=[\\d.]+ efficiency=[\\d.]+ cuts=\\d+ length=[\\d.]+ ignored=(\\d+)$");
    QStringList materials;
    int sheets = 0;
    for (const QString &l : first.Lines) {
        const QRegularExpressionMatch m = line.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        materials << m.captured(1);
        sheets += m.captured(2).toInt();
        EXPECT_EQ(m.captured(3).toInt(), m.captured(1).startsWith("Dekor") ? 1 : 0) << l.toStdString();
    }
    EXPECT_TRUE(materials[0].startsWith("Spanplatte 19")) << materials[0].toStdString();
    EXPECT_GE(sheets, 2);
    for (int s = 1; s <= sheets; ++s)
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Kitchen%1.ldf").arg(s)))) << s;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Kitchen%1.ldf").arg(sheets + 1))));
    const QByteArray plan = NestFileBytes(out);
    EXPECT_TRUE(plan.contains("<solution>"));

    // The same seed writes the same plan.
    const QString again = dir.filePath("again.xpln");
    ASSERT_EQ(
        RunNest({ "run", parts, "--stock", stock, "--ini", ini, "--seed", "3", "--time-limit", "20000", again }).Code,
        0);
    EXPECT_EQ(NestFileBytes(again), plan);

    // A part list that cannot be read writes nothing.
    NestWriteFile(dir.filePath("broken.xprt"), "<root><partlist>");
    const TNestRun broken = RunNest({ "run", dir.filePath("broken.xprt"), out });
    EXPECT_EQ(broken.Code, 1);
    EXPECT_TRUE(broken.Err.contains(dir.filePath("broken.xprt"))) << broken.Err.toStdString();
    EXPECT_EQ(NestFileBytes(out), plan);

    // A sheet document that cannot be written (a folder in its place) leaves the old
    // plan as it was and names the document with the reason.
    const QByteArray oldPlan = "<root><solution>the old plan</solution></root>";
    NestWriteFile(out, oldPlan);
    ASSERT_TRUE(QFile::remove(dir.filePath("Kitchen1.ldf")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Kitchen1.ldf"));
    const TNestRun blocked = RunNest(
        { "run", parts, "--stock", stock, "--ini", ini, "--seed", "3", "--time-limit", "20000", "--sheets", out });
    EXPECT_EQ(blocked.Code, 1);
    EXPECT_TRUE(blocked.Err.contains(dir.filePath("Kitchen1.ldf"))) << blocked.Err.toStdString();
    EXPECT_TRUE(blocked.Err.contains("keine reguläre Datei")) << blocked.Err.toStdString();
    EXPECT_EQ(NestFileBytes(out), oldPlan);

    // All or nothing: when the second sheet cannot be written, the first keeps its old
    // content as well, and no half-written file is left beside.
    ASSERT_TRUE(QDir(dir.path()).rmdir("Kitchen1.ldf"));
    const QByteArray oldSheet = "the old first sheet";
    NestWriteFile(dir.filePath("Kitchen1.ldf"), oldSheet);
    ASSERT_TRUE(QFile::remove(dir.filePath("Kitchen2.ldf")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Kitchen2.ldf"));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const TNestRun second = RunNest(
        { "run", parts, "--stock", stock, "--ini", ini, "--seed", "3", "--time-limit", "20000", "--sheets", out });
    EXPECT_EQ(second.Code, 1);
    EXPECT_TRUE(second.Err.contains(dir.filePath("Kitchen2.ldf"))) << second.Err.toStdString();
    EXPECT_EQ(NestFileBytes(dir.filePath("Kitchen1.ldf")), oldSheet);
    EXPECT_EQ(NestFileBytes(out), oldPlan);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

    const TCase usage[] = {
        { { "run" }, 2 },
        { { "run", parts }, 2 },
        { { "run", parts, dir.filePath("out.txt") }, 2 },
        { { "run", parts, "--seed", "x", out }, 2 },
        { { "run", parts, "--frob", out }, 2 },
        { { "run", dir.filePath("missing.csv"), out }, 1 },
        { { "run", parts, "--ini", dir.filePath("missing.ini"), out }, 1 },
    };
    for (const TCase &c : usage)
        EXPECT_EQ(RunNest(c.Args).Code, c.Code) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(RunNest({ "--help" }).Lines.join('\n').contains("ovnest run PARTS.xprt|PARTS.csv"));
}

// Sizes no machine table holds and files that are no settings file are refused with the
// file (and the line or key) named, and nothing is written: a stock sheet of 10^9 mm, a
// default sheet of that size in the settings, a settings file of one 50 MB line and one
// of a single overlong line under the size bound.
TEST(OvNestTool, SheetsNoTableHoldsAndFilesThatAreNoSettingsAreRefused)
{
    QTemporaryDir dir;
    const QString parts = dir.filePath("Kitchen.csv");
    NestWriteFile(parts, NestKitchenCsv);
    const QString fittingStock = dir.filePath("stock.csv");
    NestWriteFile(fittingStock, "Material,DimX,DimY,DimZ\r\nSpanplatte,20000,2070,19\r\n");
    const QString hugeStock = dir.filePath("huge-stock.csv");
    NestWriteFile(hugeStock, "Material,DimX,DimY,DimZ\r\nSpanplatte,2800,2070,19\r\n"
                             "Spanplatte,1000000000,1000000000,19\r\n");
    const QString hugeSheetIni = dir.filePath("huge-sheet.ini");
    NestWriteFile(hugeSheetIni, "[CutConfig]\r\nDefDimX=2800\r\nDefDimY=1000000000\r\n");
    const QString bigIni = dir.filePath("big.ini");
    NestWriteFile(bigIni, QByteArray(50 << 20, 'x'));
    const QString longLineIni = dir.filePath("long-line.ini");
    NestWriteFile(longLineIni, "[CutConfig]\r\n" + QByteArray(100000, 'x') + "\r\n");
    const QString out = dir.filePath("out.xpln");

    const struct {
        const char *Name;
        QStringList Args;
        QStringList Told; // each in the message
    } cases[] = {
        { "stock sheet of 10^9 mm", { "run", parts, "--stock", hugeStock, out },
            { hugeStock + ", Zeile 3", "1e+09", "20000 mm" } },
        { "default sheet of 10^9 mm", { "run", parts, "--ini", hugeSheetIni, out },
            { hugeSheetIni, "DefDimY", "20000 mm" } },
        { "settings of one 50 MB line", { "run", parts, "--ini", bigIni, out }, { bigIni, "zu groß" } },
        { "settings line of 100000 characters", { "run", parts, "--ini", longLineIni, out },
            { longLineIni, "Zeile 2", "65536" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TNestRun r = RunNest(c.Args);
        EXPECT_EQ(r.Code, 1);
        for (const QString &told : c.Told)
            EXPECT_TRUE(r.Err.contains(told)) << told.toStdString() << " in " << r.Err.left(300).toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // The largest sheet a table holds is taken.
    const TNestRun fitting = RunNest({ "run", parts, "--stock", fittingStock, "--time-limit", "2000", out });
    EXPECT_EQ(fitting.Code, 0) << fitting.Err.toStdString();
    EXPECT_TRUE(QFile::exists(out));
}

} // namespace

namespace
{

// The time limit bounds the whole nesting, not each optimiser run (the runs share it):
// two thousand pieces of twenty sizes end with a plan of every piece; what the tool says
// on standard error while it works is its progress.
TEST(OvNestTool, TheTimeLimitBoundsTheWholeNesting)
{
    QTemporaryDir dir;
    QByteArray csv = "Teil;Menge;L\xe4nge;Breite;St\xe4rke;Material;Struktur;Struktur;Struktur;Kante L1;Kante L2;Kante Q1;Kante Q2\r\n"
                     ";;mm;mm;mm;;l\xe4ngs;quer;ohne;in mm;in mm;in mm;in mm\r\n"
                     ";;;;;;;;;;;;\r\n";
    for (int i = 0; i < 20; ++i)
        csv += QStringLiteral("Teil%1;100;%2;%3;19.0;Spanplatte;;;X;;;;\r\n").arg(i).arg(150 + 35 * i).arg(100 + 15 * i).toLatin1();
    const QString parts = dir.filePath("many.csv");
    NestWriteFile(parts, csv);
    const QString stock = dir.filePath("stock.csv");
    NestWriteFile(stock, "Material,DimX,DimY,DimZ\r\nSpanplatte,2800,2070,19,10,10,0,0,0,,1000\r\n");
    const QString out = dir.filePath("many.xpln");
    const TNestRun r = RunNest({ "run", parts, "--stock", stock, "--seed", "1", "--time-limit", "2000", out });
    EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(QFile::exists(out));
    ASSERT_EQ(r.Lines.size(), 1) << r.Lines.join('\n').toStdString();
    EXPECT_TRUE(r.Lines[0].startsWith("Spanplatte ") && r.Lines[0].contains(" sheets=")) << r.Lines[0].toStdString();
    EXPECT_TRUE(r.Lines[0].endsWith(" ignored=0")) << r.Lines[0].toStdString();
    static const QRegularExpression progress(QStringLiteral("^ovnest: \\d+ s$"));
    for (const QString &line : r.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(progress.match(line).hasMatch()) << line.toStdString();
}

} // namespace

// Every import fixture as a shop trades it: imported (ovconv), written as DXF and as MPR
// and read back. The document read back must trace the same lines, arcs and drillings
// (ldfgeom, item numbers aside) and its program generated on the sample machine (ovgen)
// must make the same moves in the simulation (ovsim moves), with the same generation
// messages; where they differ, the export must have named what it left out or wrote in
// another form.

#include "OvToolRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// The whole chain takes its time in a sanitized build.
constexpr int cRoundTripRun = 180000;

const QString cRoundTripCases = QStringLiteral(OV_TESTDATA_DIR "/ImportExport");

// One line of a tool's output: its text with the numbers taken out, and the numbers.
struct TRoundTripLine {
    QString Text;
    std::vector<double> Numbers;
    QString Line;
};

TRoundTripLine RoundTripLine(const QString &Line)
{
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?(e[-+]?[0-9]+)?"));
    TRoundTripLine t;
    t.Line = Line;
    QString s = Line;
    for (auto it = number.globalMatch(s); it.hasNext();)
        t.Numbers.push_back(it.next().captured().toDouble());
    s.replace(number, QStringLiteral("#"));
    t.Text = s;
    return t;
}

bool SameLine(const TRoundTripLine &A, const TRoundTripLine &B)
{
    if (A.Text != B.Text || A.Numbers.size() != B.Numbers.size())
        return false;
    // The formats keep 0.001; an arc's end is worked out again from its angles.
    for (size_t i = 0; i < A.Numbers.size(); ++i)
        if (std::abs(A.Numbers[i] - B.Numbers[i]) > 0.002)
            return false;
    return true;
}

// The lines and arcs ldfgeom traces and its drillings, without item class, number,
// element number and mirror index (a format may split, merge or renumber items); the
// arcs' own depth values T left out when asked (an MPR arc element comes back with its
// depth in its points, where it is milled, and T 0).
std::vector<TRoundTripLine> RoundTripTrace(const QString &Ldf, bool WithoutArcDepths = false)
{
    static const QRegularExpression item(
        QStringLiteral("TItem[A-Za-z0-9]+ #[0-9]+ | Nr [0-9]+| Index [0-9]+"));
    static const QRegularExpression arcDepths(QStringLiteral(" T [-0-9.e]+,[-0-9.e]+$"));
    const TToolRun geom = RunTool(LDFGEOM_EXE, { Ldf }, cRoundTripRun);
    EXPECT_EQ(geom.Code, 0) << Ldf.toStdString() << geom.Err.toStdString();
    std::vector<TRoundTripLine> lines;
    for (QString l : geom.Out.split(u'\n', Qt::SkipEmptyParts)) {
        if (!l.startsWith(QStringLiteral("Bohrung")) && !l.startsWith(QStringLiteral("Linie"))
            && !l.startsWith(QStringLiteral("Bogen")))
            continue;
        l.remove(item);
        if (WithoutArcDepths && l.startsWith(QStringLiteral("Bogen")))
            l.remove(arcDepths);
        lines.push_back(RoundTripLine(l));
    }
    return lines;
}

// What the sample machine makes of a document: the generation's messages and the moves
// of the simulation (kind and end point), without their program line numbers and times
// (an arc's radius kept to 0.001 changes its time by thousandths of a millisecond).
struct TRoundTripProgram {
    QStringList Messages;
    std::vector<TRoundTripLine> Moves;
};

TRoundTripProgram RoundTripProgram(const QString &Ldf)
{
    TRoundTripProgram program;
    const QString spf = Ldf + QStringLiteral(".spf");
    const TToolRun gen = RunTool(OVGEN_EXE, { Ldf, spf }, cRoundTripRun);
    EXPECT_EQ(gen.Code, 0) << Ldf.toStdString() << gen.Err.toStdString();
    program.Messages = gen.Out.split(u'\n', Qt::SkipEmptyParts);
    program.Messages.sort();
    const TToolRun sim = RunTool(OVSIM_EXE, { QStringLiteral("moves"), spf }, cRoundTripRun);
    EXPECT_EQ(sim.Code, 0) << spf.toStdString() << sim.Err.toStdString();
    for (const QString &l : sim.Out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = l.split(u' ');
        if (f.size() == 6)
            program.Moves.push_back(RoundTripLine(QStringList { f[1], f[3], f[4], f[5] }.join(u' ')));
    }
    return program;
}

// The lines of A that B does not hold (each line of B used once), then those of B that A
// does not hold, marked.
QStringList Differences(const std::vector<TRoundTripLine> &A, const std::vector<TRoundTripLine> &B)
{
    std::vector<bool> used(B.size(), false);
    QStringList out;
    for (const TRoundTripLine &a : A) {
        bool found = false;
        for (size_t i = 0; i < B.size() && !found; ++i)
            if (!used[i] && SameLine(a, B[i]))
                used[i] = found = true;
        if (!found)
            out << QStringLiteral("lost: ") + a.Line;
    }
    for (size_t i = 0; i < B.size(); ++i)
        if (!used[i])
            out << QStringLiteral("new: ") + B[i].Line;
    return out;
}

// The moves in order: the first place where they part.
QString FirstDifference(const std::vector<TRoundTripLine> &A, const std::vector<TRoundTripLine> &B)
{
    for (size_t i = 0; i < std::max(A.size(), B.size()); ++i) {
        if (i >= A.size())
            return QStringLiteral("move %1 is new: %2").arg(i).arg(B[i].Line);
        if (i >= B.size())
            return QStringLiteral("move %1 is lost: %2").arg(i).arg(A[i].Line);
        if (!SameLine(A[i], B[i]))
            return QStringLiteral("move %1: %2 became %3").arg(i).arg(A[i].Line, B[i].Line);
    }
    return QString();
}

QStringList RoundTripFixtures()
{
    QStringList files;
    QDirIterator it(cRoundTripCases, { QStringLiteral("*.mpr"), QStringLiteral("*.dxf"), QStringLiteral("*.OvLdx") },
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(cRoundTripCases).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The DXF import dialect a fixture is drawn in, by its folder.
QStringList RoundTripDialect(const QString &Fixture)
{
    if (Fixture.startsWith(QStringLiteral("DXF/woodwop-extended/")))
        return { QStringLiteral("--dialect"), QStringLiteral("3") };
    if (Fixture.startsWith(QStringLiteral("DXF/woodwop/")))
        return { QStringLiteral("--dialect"), QStringLiteral("2") };
    return {};
}

// Round trips that still come back otherwise, each with what differs; they are checked
// to differ still, so that one mended leaves this list.
struct TKnownDifference {
    const char *Fixture;
    const char *Format;
    const char *What;
};
const TKnownDifference cKnownDifferences[] = {
    { "DXF/cases/above-panel.dxf", "mpr",
      "MPR puts the contour's start at ZA 0 on the top and its elements 10 above: the tool "
      "goes down to the top at the start, where the contour above the panel was refused" },
    { "MPR/cases/approach.mpr", "dxf",
      "a drawing holds no approach or departure: the tangential approach is lost silently and "
      "the tool comes straight to the contour" },
    { "DXF/cases/underside-drilling.dxf", "mpr",
      "the MPR export writes drillings of the underside at elevation 0: they come back on the "
      "top" },
    { "MPR/cases/closed-contour-start.mpr", "dxf",
      "the closed contour starting inside its first line ends elsewhere: the rapid after it "
      "leaves from (500.01, 100.01) instead of (495, 100)" },
    { "MPR/cases/closed-contour-start.mpr", "mpr",
      "the closed contour starting inside its first line ends elsewhere: the rapid after it "
      "leaves from (500.01, 100.01) instead of (495, 100)" },
};

const TKnownDifference *KnownDifference(const QString &Fixture, const char *Format)
{
    for (const TKnownDifference &k : cKnownDifferences)
        if (Fixture == QLatin1String(k.Fixture) && qstrcmp(Format, k.Format) == 0)
            return &k;
    return nullptr;
}

std::string RoundTripText(const QStringList &Lines)
{
    return Lines.join(u'\n').toStdString();
}

class TOvConvRoundTrip : public ::testing::TestWithParam<QString>
{
};

} // namespace

TEST_P(TOvConvRoundTrip, ComesBackTheSameThroughDxfAndMpr)
{
    const QString fixture = GetParam();
    QTemporaryDir dir;
    const QString base = dir.filePath(QFileInfo(fixture).fileName());
    const QString ldf = base + QStringLiteral(".ldf");
    const TToolRun in = RunTool(
        OVCONV_EXE, RoundTripDialect(fixture) + QStringList { cRoundTripCases + u'/' + fixture, ldf }, cRoundTripRun);
    ASSERT_EQ(in.Code, 0) << in.Err.toStdString();
    const TRoundTripProgram program = RoundTripProgram(ldf);
    for (const char *ext : { "dxf", "mpr" }) {
        SCOPED_TRACE(ext);
        const QString foreign = base + QStringLiteral(".back.") + QLatin1String(ext);
        const TToolRun out = RunTool(OVCONV_EXE, { ldf, foreign }, cRoundTripRun);
        ASSERT_EQ(out.Code, 0) << out.Err.toStdString();
        const QString back = foreign + QStringLiteral(".ldf");
        const TToolRun read = RunTool(OVCONV_EXE, { foreign, back }, cRoundTripRun);
        ASSERT_EQ(read.Code, 0) << read.Err.toStdString();
        const bool mpr = QLatin1String(ext) == QLatin1String("mpr");
        const QStringList geometry = Differences(RoundTripTrace(ldf, mpr), RoundTripTrace(back, mpr));
        const TRoundTripProgram again = RoundTripProgram(back);
        const QString moves = FirstDifference(program.Moves, again.Moves);
        const bool same = geometry.isEmpty() && again.Messages == program.Messages && moves.isEmpty();
        // What the export names ("omitted: ...", "changed: ...") may come back otherwise.
        if (out.Err.contains(QStringLiteral("omitted: ")) || out.Err.contains(QStringLiteral("changed: ")))
            continue;
        if (const TKnownDifference *known = KnownDifference(fixture, ext)) {
            EXPECT_FALSE(same) << "mended, leave the list: " << known->What;
            continue;
        }
        EXPECT_TRUE(geometry.isEmpty()) << "ldfgeom:\n" << RoundTripText(geometry);
        EXPECT_EQ(RoundTripText(again.Messages), RoundTripText(program.Messages)) << "ovgen";
        EXPECT_TRUE(moves.isEmpty()) << "ovsim moves: " << moves.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TOvConvRoundTrip, ::testing::ValuesIn(RoundTripFixtures()),
    [](const ::testing::TestParamInfo<QString> &Info) {
        QString name = Info.param;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

// ovconv as a user runs it: the samples through the formats, the summary line, omissions,
// exit codes and messages naming the file.

#include "OvToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TToolRun Conv(const QStringList &Args)
{
    return RunTool(QStringLiteral(OVCONV_EXE), Args);
}

QString LastLine(const QString &Text)
{
    const QStringList lines = Text.split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

const QString Samples = QStringLiteral(OV_TESTDATA_DIR "/sample/documents");

} // namespace

TEST(OvConvTool, HelpAndUsageErrors)
{
    const TToolRun help = Conv({ "--help" });
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.contains("--dialect"));
    EXPECT_EQ(Conv({}).Code, 2);
    EXPECT_EQ(Conv({ "a.ldf" }).Code, 2);
    EXPECT_EQ(Conv({ "--dialect", "4", "a.dxf", "b.ldf" }).Code, 2);
    EXPECT_EQ(Conv({ "--use-blocks", "--no-blocks", "a.dxf", "b.ldf" }).Code, 2);
    EXPECT_EQ(Conv({ "--frobnicate", "a.dxf", "b.ldf" }).Code, 2);
}

TEST(OvConvTool, SamplesThroughDxfAndBack)
{
    QTemporaryDir dir;
    for (const QString &name : QDir(Samples).entryList({ "*.ldf" }, QDir::Files)) {
        const QString dxf = dir.filePath(name + ".dxf");
        const TToolRun out = Conv({ Samples + "/" + name, dxf });
        ASSERT_EQ(out.Code, 0) << name.toStdString() << out.Err.toStdString();
        EXPECT_TRUE(LastLine(out.Out).startsWith("items=")) << out.Out.toStdString();
        const TToolRun back = Conv({ "--use-blocks", dxf, dir.filePath(name) });
        ASSERT_EQ(back.Code, 0) << name.toStdString() << back.Err.toStdString();
        EXPECT_TRUE(LastLine(back.Out).endsWith("omitted=0"));
        const TToolRun info = RunTool(QStringLiteral(LDFINFO_EXE), { dir.filePath(name) });
        EXPECT_EQ(info.Code, 0) << name.toStdString();
    }
}

TEST(OvConvTool, SamplesThroughXmlAndBack)
{
    QTemporaryDir dir;
    for (const QString &name : QDir(Samples).entryList({ "*.ldf" }, QDir::Files)) {
        const QString xml = dir.filePath(name + ".OvLdx");
        const TToolRun out = Conv({ Samples + "/" + name, xml });
        ASSERT_EQ(out.Code, 0) << name.toStdString() << out.Err.toStdString();
        const TToolRun back = Conv({ xml, dir.filePath(name) });
        ASSERT_EQ(back.Code, 0) << name.toStdString() << back.Err.toStdString();
        const TToolRun a = RunTool(QStringLiteral(LDFINFO_EXE), { Samples + "/" + name });
        const TToolRun b = RunTool(QStringLiteral(LDFINFO_EXE), { dir.filePath(name) });
        // Only the polyline is lost on the way.
        if (!out.Err.contains(QStringLiteral("TItemPolyline"))) {
            EXPECT_EQ(a.Out.count(u'\n'), b.Out.count(u'\n')) << name.toStdString();
        }
    }
}

TEST(OvConvTool, OmittedItemsAreListed)
{
    QTemporaryDir dir;
    // The clamping document with a drilling in a tilted plane (testdata/Generator/Documents).
    const TToolRun out = Conv({ QStringLiteral(OV_TESTDATA_DIR "/Generator/Documents/Ebene-Bohrung.ldf"),
        dir.filePath("a.dxf") });
    ASSERT_EQ(out.Code, 0);
    EXPECT_TRUE(out.Err.contains(QStringLiteral("omitted: TItemTraverse \"")));
    // The drilling in the tilted plane would be read back on a face elsewhere.
    EXPECT_TRUE(out.Err.contains(QStringLiteral("(Bohrung in geneigter Ebene)")));
    EXPECT_TRUE(LastLine(out.Out).endsWith("omitted=3")) << out.Out.toStdString();
    // MPR holds neither the sample's console nor its tilted plane: each named
    // once on standard error, and counted.
    const TToolRun mpr = Conv({ Samples + "/Aufspannung.ldf", dir.filePath("a.mpr") });
    ASSERT_EQ(mpr.Code, 0) << mpr.Err.toStdString();
    EXPECT_EQ(mpr.Err.count(QStringLiteral("omitted: TItemTraverse \"Konsole\" (Konsole nicht exportiert)")), 1)
        << mpr.Err.toStdString();
    EXPECT_EQ(mpr.Err.count(QStringLiteral("omitted: TItem3dPlane \"")), 1) << mpr.Err.toStdString();
    EXPECT_TRUE(LastLine(mpr.Out).endsWith(QStringLiteral("omitted=%1").arg(mpr.Err.count(QStringLiteral("omitted: ")))))
        << mpr.Out.toStdString();
    // The sample's clamping document: only its two consoles.
    const TToolRun sample = Conv({ Samples + "/Aufspannung.ldf", dir.filePath("s.dxf") });
    ASSERT_EQ(sample.Code, 0);
    EXPECT_TRUE(LastLine(sample.Out).endsWith("omitted=2")) << sample.Out.toStdString();
}

TEST(OvConvTool, FilesThatCannotBeReadOrWritten)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.dxf");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx\n0\nENDSEC\n0\nEOF\n");
    f.close();
    const TToolRun r = Conv({ bad, dir.filePath("o.ldf") });
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(r.Err.contains(bad));
    EXPECT_TRUE(r.Err.contains("8"));
    const TToolRun missing = Conv({ dir.filePath("none.dxf"), dir.filePath("o.ldf") });
    EXPECT_EQ(missing.Code, 1);
    EXPECT_TRUE(missing.Err.contains("none.dxf"));
    const TToolRun unknown = Conv({ Samples + "/Regal.ldf", dir.filePath("o.xyz") });
    EXPECT_EQ(unknown.Code, 1);
    EXPECT_TRUE(unknown.Err.contains("o.xyz"));
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TToolRun blocked = Conv({ Samples + "/Regal.ldf", dir.filePath("file/o.dxf") });
    EXPECT_EQ(blocked.Code, 1);
    EXPECT_TRUE(blocked.Err.contains("o.dxf") || blocked.Err.contains("file"));
}

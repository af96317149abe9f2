// ovdxf as a user runs it: dump, write and explode on small drawings, the exit codes
// and the messages naming the file and the line.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// One ovdxf run as the tests judge it; the two output streams stay apart so that a message can be
// demanded on standard error alone.
struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// Blocks until the tool ends, at most 30 seconds. The check is an EXPECT because gtest's ASSERT
// macros need a function returning void; after a timeout the test is marked failed but still goes
// on with whatever was read.
TRun RunTool(const QStringList &Args)
{
    QProcess p;
    p.start(QStringLiteral(OVDXF_EXE), Args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError()) };
}

// The QFile is closed, and so flushed, when it goes out of scope on return; the tool started
// afterwards therefore reads the complete text.
QString Write(const QTemporaryDir &Dir, const QString &Name, const QByteArray &Text)
{
    const QString path = Dir.filePath(Name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
    return path;
}

// Two lines and an arc at the top level, a block of a closed bulged polyline inserted
// twice (2 columns).
const QByteArray Drawing
    = "0\nSECTION\n2\nHEADER\n9\n$EXTMIN\n10\n0\n20\n0\n30\n0\n"
      "9\n$EXTMAX\n10\n100\n20\n50\n30\n0\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nKontur\n62\n1\n"
      "0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLoch\n10\n0\n20\n0\n"
      "0\nLWPOLYLINE\n8\nKontur\n70\n1\n10\n0\n20\n0\n42\n1\n10\n4\n20\n0\n42\n1\n"
      "0\nENDBLK\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\nKontur\n10\n0\n20\n0\n11\n100\n21\n0\n"
      "0\nLINE\n10\n100\n20\n0\n11\n100\n21\n50\n"
      "0\nARC\n10\n50\n20\n50\n40\n50\n50\n0\n51\n180\n"
      "0\nINSERT\n2\nLoch\n10\n20\n20\n20\n70\n2\n44\n30\n"
      "0\nENDSEC\n0\nEOF\n";

TEST(OvDxfTool, HelpAndUsage)
{
    const TRun help = RunTool({ "--help" });
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.contains("ovdxf dump FILE"));
    // Wrong usage gives 1, apart from the 2 of a file that cannot be read and the 3 of the
    // incomplete explode below.
    EXPECT_EQ(RunTool({}).Code, 1);
    EXPECT_EQ(RunTool({ "frobnicate", "x" }).Code, 1);
}

TEST(OvDxfTool, DumpWriteExplode)
{
    QTemporaryDir dir;
    const QString in = Write(dir, "drawing.dxf", Drawing);

    const TRun dump = RunTool({ "dump", in });
    EXPECT_EQ(dump.Code, 0) << dump.Err.toStdString();
    for (const char *line : { "EXTMAX 100 50 0\n", "BLOCKS 1\n", "ENTITIES 4\n", "ARC 1\n",
             "INSERT 1\n", "LINE 2\n", "  LAYER \"Kontur\" color 1" })
        EXPECT_TRUE(dump.Out.contains(QString::fromLatin1(line))) << line << "\n"
                                                                  << dump.Out.toStdString();

    const QString out = dir.filePath("copy.dxf");
    const TRun write = RunTool({ "write", in, out });
    EXPECT_EQ(write.Code, 0) << write.Err.toStdString();
    const TRun again = RunTool({ "dump", out });
    // Extents, blocks and entities as before; the layer table gains the model's own layer 0.
    EXPECT_EQ(again.Out.section("BLOCKS", 1), dump.Out.section("BLOCKS", 1));
    // The part before the layer table contains the path of the dumped file, so the copy's path is
    // put in before comparing.
    EXPECT_EQ(again.Out.section("LAYERS", 0, 0), dump.Out.section("LAYERS", 0, 0).replace(in, out));
    EXPECT_TRUE(again.Out.contains("  LAYER \"Kontur\" color 1")) << again.Out.toStdString();

    const TRun explode = RunTool({ "explode", in });
    EXPECT_EQ(explode.Code, 0) << explode.Err.toStdString();
    // The line break before LINE ties the match to a line start; a LINE opening the output has
    // none before it and is added separately.
    EXPECT_EQ(explode.Out.count("\nLINE ") + explode.Out.startsWith("LINE "), 2);
    EXPECT_EQ(explode.Out.count("ARC "), 5) << "one arc, two half circles per insert";
    // Bulge 1 is a half circle, so the block's points (0, 0) and (4, 0) give centre (2, 0) and
    // radius 2. Inserted at (20, 20) the centre is (22, 20), and the first half starts at 180
    // degrees. The polyline has no colour of its own: 1 is that of layer Kontur.
    EXPECT_TRUE(
        explode.Out.contains("ARC 22 20 0 R 2 START 180 SWEEP 180 LAYER \"Kontur\" COLOR 1"))
        << explode.Out.toStdString();
    // The second column lies 30 further along X: 20 + 30 + 2 = 52. This is the half running back
    // from (4, 0), hence start 0.
    EXPECT_TRUE(explode.Out.contains("ARC 52 20 0 R 2 START 0 SWEEP 180"))
        << explode.Out.toStdString();
    // Two lines and five arcs make the seven.
    EXPECT_TRUE(explode.Out.contains("CONTOUR 7\n")) << explode.Out.toStdString();
    EXPECT_TRUE(explode.Out.contains("  TGerade 0 0 0 TO 100 0 0\n")) << explode.Out.toStdString();
}

TEST(OvDxfTool, FailuresNameTheFileAndLine)
{
    QTemporaryDir dir;
    // The decimal comma in "12,5" is no DXF number, and it stands on the eighth line of the text.
    const QString bad = Write(dir, "bad.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n12,5\n");
    const TRun r = RunTool({ "dump", bad });
    EXPECT_EQ(r.Code, 2);
    EXPECT_TRUE(r.Err.contains("Zeile 8")) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(bad)) << r.Err.toStdString();

    const TRun missing = RunTool({ "explode", dir.filePath("none.dxf") });
    EXPECT_EQ(missing.Code, 2);
    EXPECT_TRUE(missing.Err.contains("none.dxf"));

    // A circle of radius 1 scaled by 2 in X and 1 in Y would be an ellipse, no longer an arc;
    // explode answers with code 3 and names the block.
    const QString scaled = Write(dir, "scaled.dxf",
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nRund\n0\nCIRCLE\n40\n1\n0\nENDBLK\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nRund\n41\n2\n42\n1\n0\nENDSEC\n0\nEOF\n");
    const TRun partial = RunTool({ "explode", scaled });
    EXPECT_EQ(partial.Code, 3);
    EXPECT_TRUE(partial.Err.contains("\"Rund\"")) << partial.Err.toStdString();
}

} // namespace

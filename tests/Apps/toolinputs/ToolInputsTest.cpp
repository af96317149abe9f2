// Every command-line tool that reads a file, given what no real file of its kind is: a
// link to /dev/zero (endless bytes), a FIFO that no one writes (an open would wait
// forever) and a sparse file of 1 GB (read whole, it fills the memory). Each tool refuses
// the file with an error naming it and an exit code of its own, without blocking,
// crashing or an uncaught exception.

#include "OvToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

struct TToolCase {
    const char *Name;
    const char *Exe;
    // The arguments; "FILE" stands for the input, "OUT" for an output beside it.
    QStringList Args;
    const char *Ext; // the input's extension: the tools pick their reader by it
};

const TToolCase cToolCases[] = {
    { "ovexpr --vars", OVEXPR_EXE, { "--vars", "FILE", "1" }, "glb" },
    { "ovexpr --funcs", OVEXPR_EXE, { "--funcs", "FILE", "1" }, "Func.pas" },
    { "ovscript", OVSCRIPT_EXE, { "FILE" }, "pas" },
    { "ovsim script", OVSIM_EXE, { "script", "FILE" }, "spf" },
    { "ovdxf dump", OVDXF_EXE, { "dump", "FILE" }, "dxf" },
    { "ovdxf explode", OVDXF_EXE, { "explode", "FILE" }, "dxf" },
    { "ovmpr dump", OVMPR_EXE, { "dump", "FILE" }, "mpr" },
    { "ovmpr import", OVMPR_EXE, { "import", "FILE", "OUT.ldf" }, "mpr" },
    { "ldfinfo", LDFINFO_EXE, { "FILE" }, "ldf" },
    { "ldfgeom", LDFGEOM_EXE, { "FILE" }, "ldf" },
    { "ldfconv", LDFCONV_EXE, { "FILE", "OUT.ldf" }, "ldf" },
    { "ovconv from .ldf", OVCONV_EXE, { "FILE", "OUT.OvLdx" }, "ldf" },
    { "ovconv from .dxf", OVCONV_EXE, { "FILE", "OUT.ldf" }, "dxf" },
    { "ovconv from .OvLdx", OVCONV_EXE, { "FILE", "OUT.ldf" }, "OvLdx" },
    { "ovconv from .mpr", OVCONV_EXE, { "FILE", "OUT.ldf" }, "mpr" },
    { "ovmachine dump", OVMACHINE_EXE, { "dump", "FILE" }, "OvMDF" },
    { "ovmachine convert", OVMACHINE_EXE, { "convert", "--text", "FILE", "OUT.OvMDF" }, "OvMDF" },
    { "ovnest gcut", OVNEST_EXE, { "gcut", "FILE" }, "txt" },
    { "ovpal dump (XML)", OVPAL_EXE, { "dump", "FILE" }, "plt" },
    { "ovpal dump (INI)", OVPAL_EXE, { "dump", "FILE" }, "pal" },
    { "ovgen", OVGEN_EXE, { "FILE" }, "ldf" },
};

struct TInputKind {
    const char *Name;
    // Makes the input at Path; false when it cannot be made here.
    bool (*Make)(const QString &Path);
};

const TInputKind cInputKinds[] = {
    { "link to /dev/zero", [](const QString &Path) { return QFile::link(QStringLiteral("/dev/zero"), Path); } },
    { "FIFO without a writer",
        [](const QString &Path) { return ::mkfifo(QFile::encodeName(Path).constData(), 0666) == 0; } },
    { "sparse file of 1 GB",
        [](const QString &Path) {
            QFile file(Path);
            return file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 30);
        } },
};

TEST(ToolInputs, EveryToolRefusesWhatIsNoRealFileNamingIt)
{
    for (const TInputKind &kind : cInputKinds) {
        for (const TToolCase &tool : cToolCases) {
            SCOPED_TRACE(std::string(tool.Name) + ", " + kind.Name);
            QTemporaryDir dir;
            const QString input = dir.filePath(QStringLiteral("input.") + QLatin1String(tool.Ext));
            ASSERT_TRUE(kind.Make(input));
            QStringList args = tool.Args;
            for (QString &a : args) {
                if (a == QLatin1String("FILE"))
                    a = input;
                else if (a.startsWith(QLatin1String("OUT")))
                    a = dir.filePath(a);
            }
            const TToolRun run = RunTool(tool.Exe, args, 60000);
            EXPECT_FALSE(run.Crashed) << run.Err.toStdString();
            EXPECT_GE(run.Code, 1) << run.Err.toStdString();
            EXPECT_TRUE(run.Err.contains(QDir::toNativeSeparators(input)) || run.Err.contains(input))
                << run.Err.toStdString();
            EXPECT_FALSE(run.Err.contains(QLatin1String("terminate called"))) << run.Err.toStdString();
            // Nothing was written for an input that was refused.
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("OUT.ldf"))));
        }
    }
}

// Inputs of a few bytes to a few kilobytes (a few megabytes made here) that a tool once
// crashed on, worked on for minutes or gigabytes, or took for success: each now ends at
// once with the exit code given, a message naming the file (and the line where there is
// one) and the bound, within a bound of memory, and no crash. The
// inputs are the fuzz corpora's seeds of the same faults or made here; every message
// stays short, however long the line it quotes.
struct THostileCase {
    const char *Name;
    const char *Exe;
    QStringList Args; // "FILE" and "OUT" as above
    const char *Ext;
    QByteArray (*Make)();
    int Code;
    QStringList Said; // texts standard error holds besides the file's name
};

QByteArray Seed(const char *Path)
{
    QFile file(QStringLiteral(OV_SOURCE_DIR "/fuzz/corpus/") + QLatin1String(Path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Path;
    return file.readAll();
}

QByteArray RandomBytes()
{
    QByteArray bytes;
    quint32 x = 2463534242u; // xorshift: the same bytes on every run
    for (int i = 0; i < 4096; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes += char(x & 0xFF);
    }
    return bytes;
}

// Drawings made here, too large for a seed: a block of a polyline of 20,000 vertices
// placed 250 x 250 times (316 KB; once 769 MB written by ovdxf explode), 140,000 plain
// lines and a cubic spline of 20,000 spans a billion millimetres wide.
QByteArray DxfEntities(const QByteArray &Entities, const QByteArray &Blocks = {})
{
    QByteArray text;
    if (!Blocks.isEmpty())
        text += "0\nSECTION\n2\nBLOCKS\n" + Blocks + "0\nENDSEC\n";
    return text + "0\nSECTION\n2\nENTITIES\n" + Entities + "0\nENDSEC\n0\nEOF\n";
}

QByteArray PolylineBlockArray()
{
    QByteArray block = "0\nBLOCK\n2\nP\n10\n0\n20\n0\n0\nLWPOLYLINE\n90\n20000\n";
    for (int i = 0; i < 20000; ++i)
        block += "10\n" + QByteArray::number(i) + "\n20\n" + QByteArray::number(i % 2) + "\n";
    block += "0\nENDBLK\n";
    return DxfEntities("0\nINSERT\n2\nP\n70\n250\n71\n250\n44\n1\n45\n1\n", block);
}

QByteArray ManyLines()
{
    QByteArray lines;
    for (int i = 0; i < 140000; ++i)
        lines += "0\nLINE\n11\n" + QByteArray::number(i) + "\n";
    return DxfEntities(lines);
}

QByteArray LongSpline()
{
    constexpr int cSpans = 20000;
    QByteArray spline = "0\nSPLINE\n5\n2A\n8\nKontur\n71\n3\n";
    for (int i = 0; i < cSpans + 7; ++i)
        spline += "40\n" + QByteArray::number(std::clamp(i - 3, 0, cSpans)) + "\n";
    for (int i = 0; i < cSpans + 3; ++i)
        spline += "10\n" + QByteArray::number(qint64(i) * 50000) + "\n20\n" + (i % 2 ? "1e9" : "-1e9") + "\n";
    return DxfEntities(spline);
}

// A workpiece with a drilling row of a hundred million holes at one place: the XML
// fixture of a row with its count changed, converted into a document by ovconv.
QByteArray HugeDrillRow()
{
    QFile file(QStringLiteral(OV_SOURCE_DIR "/fuzz/corpus/XmlWorkpiece/drillrow-of-100000000-holes.OvLdx"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("row.OvLdx"));
    const QString ldf = dir.filePath(QStringLiteral("row.ldf"));
    QFile out(xml);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.readAll());
    out.close();
    const TToolRun conv = RunTool(OVCONV_EXE, { xml, ldf });
    EXPECT_EQ(conv.Code, 0) << conv.Err.toStdString();
    QFile document(ldf);
    EXPECT_TRUE(document.open(QIODevice::ReadOnly));
    return document.readAll();
}

const THostileCase cHostileCases[] = {
    // Block references: every placement counts, also of an empty block, and the budget
    // is what an office PC's memory holds (the nested and arrayed variants are the
    // geometry tests' cases).
    { "ovconv, an empty block arrayed 30000 x 30000", OVCONV_EXE, { "FILE", "OUT.ldf" }, "dxf",
        [] { return Seed("DxfImport/empty-block-array-30000x30000.dxf"); }, 1, { "mehr als 131072 Objekte" } },
    { "ovdxf explode, an empty block arrayed 30000 x 30000", OVDXF_EXE, { "explode", "FILE" }, "dxf",
        [] { return Seed("Dxf/empty-block-array-30000x30000.dxf"); }, 2,
        { "mehr als 131072 Objekte", "Block \"E\" 30000 x 30000 Mal eingefügt" } },
    // What the records explode into counts: segments, chords and plain records alike.
    { "ovdxf explode, a polyline of 20000 vertices placed 250 x 250 times", OVDXF_EXE, { "explode", "FILE" }, "dxf",
        PolylineBlockArray, 2, { "mehr als 131072 Objekte", "Block \"P\" 250 x 250 Mal eingefügt" } },
    { "ovconv, a polyline of 20000 vertices placed 250 x 250 times", OVCONV_EXE, { "FILE", "OUT.ldf" }, "dxf",
        PolylineBlockArray, 1, { "mehr als 131072 Objekte", "Block \"P\" 250 x 250 Mal eingefügt" } },
    { "ovconv, 140000 lines", OVCONV_EXE, { "FILE", "OUT.ldf" }, "dxf", ManyLines, 1,
        { "140000 Objekte, mehr als 131072 Objekte" } },
    { "ovconv, a spline of 20000 spans", OVCONV_EXE, { "FILE", "OUT.ldf" }, "dxf", LongSpline, 1,
        { "SPLINE (Handle 2A) auf Ebene \"Kontur\" ergibt mehr als 65536 Strecken" } },
    // A compressed document inflates to a bounded multiple of its size.
    { "ldfinfo, 40 KB deflated to 40 MB", LDFINFO_EXE, { "FILE" }, "ldf",
        [] { return Seed("Document/deflated-40-MB-of-zeros.ldf"); }, 1,
        { "ergibt entpackt mehr als 16777216 Bytes" } },
    { "ovconv, 40 KB deflated to 40 MB", OVCONV_EXE, { "FILE", "OUT.OvLdx" }, "ldf",
        [] { return Seed("Document/deflated-40-MB-of-zeros.ldf"); }, 1,
        { "ergibt entpackt mehr als 16777216 Bytes" } },
    // Repetition counts have one bound wherever they come from.
    { "ovgen, a drilling row of 100000000 holes", OVGEN_EXE, { "FILE" }, "ldf", HugeDrillRow, 1,
        { "Anzahl 100000000 ist größer als 100000" } },
    { "ovnest run, a part needed 100000000 times", OVNEST_EXE, { "run", "FILE", "OUT.xpln" }, "csv",
        [] { return Seed("CutListCsv/part-needed-100000000-times.csv"); }, 1,
        { "Zeile 3", "Teil \"Seite\"", "Anzahl 100000000 ist größer als 100000" } },
    // Operator chains are compiled and run by recursion.
    { "ovscript, a sum of 20000 terms", OVSCRIPT_EXE, { "FILE" }, "pas",
        [] { return Seed("Script/sum-of-20000-terms.pas"); }, 1, { "Row 3", "nested too deeply" } },
    { "ovsim moves, a sum of 20000 terms", OVSIM_EXE, { "moves", "FILE" }, "spf",
        [] { return Seed("NcSimulation/sum-of-20000-terms.spf"); }, 1, { "Line 2", "nested too deeply" } },
    // An argument outside a function's domain, as on the control.
    { "ovsim moves, SQRT(-1)", OVSIM_EXE, { "moves", "FILE" }, "spf",
        [] { return Seed("NcSimulation/sqrt-of-minus-one.spf"); }, 1, { "Line 2", "domain of Sqrt" } },
    // Groups nested as deep as the XML form refuses (ldfgeom and ldfconv read through
    // the same reader as ldfinfo).
    { "ldfinfo, 150 nested groups", LDFINFO_EXE, { "FILE" }, "ldf",
        [] { return Seed("Document/nested-groups-150.ldf"); }, 1, { "Gruppen tiefer als 100 Ebenen" } },
    { "ovconv, 150 nested groups", OVCONV_EXE, { "FILE", "OUT.OvLdx" }, "ldf",
        [] { return Seed("Document/nested-groups-150.ldf"); }, 1, { "Gruppen tiefer als 100 Ebenen" } },
    // Lines of a megabyte are quoted cut.
    { "ovscript, an unterminated string of a megabyte", OVSCRIPT_EXE, { "FILE" }, "pas",
        [] { return "begin\n  WriteLn('" + QByteArray(1 << 20, 'x') + ");\nend.\n"; }, 1,
        { "Row 2", "Unterminated string" } },
    { "ovsim moves, an identifier of a megabyte", OVSIM_EXE, { "moves", "FILE" }, "spf",
        [] { return "G0 X0\nR1=" + QByteArray(1 << 20, 'A') + "\nM30\n"; }, 1,
        { "Line 2", "Undeclared identifier" } },
    // What is no MPR program, no palette or no stream is refused, not taken as empty.
    { "ovmpr dump, text", OVMPR_EXE, { "dump", "FILE" }, "mpr", [] { return QByteArray("Hello, world\n"); }, 1,
        { "keine MPR-Datei" } },
    { "ovmpr dump, NUL bytes", OVMPR_EXE, { "dump", "FILE" }, "mpr", [] { return QByteArray(4096, '\0'); }, 1,
        { "keine MPR-Datei" } },
    { "ovmpr dump, random bytes", OVMPR_EXE, { "dump", "FILE" }, "mpr", RandomBytes, 1, { "keine MPR-Datei" } },
    { "ovmpr export, text", OVMPR_EXE, { "export", "FILE", "OUT.mpr" }, "mpr",
        [] { return QByteArray("Hello, world\n"); }, 1, { "keine MPR-Datei" } },
    { "ovpal dump, a palette of -1 pages", OVPAL_EXE, { "dump", "FILE" }, "pal",
        [] { return Seed("PaletteFile/pages-count-minus-one.pal"); }, 1, { "Anzahl -1 ist ungültig" } },
    // A palette claiming far more buttons than it holds is read with what it holds, and told.
    { "ovpal dump, a page claiming 1000000 buttons", OVPAL_EXE, { "dump", "FILE" }, "plt",
        [] {
            return QByteArray("<root><palette><pages count=\"1\"><page0 caption=\"A\" count=\"1000000\"><item0/>"
                              "</page0></pages></palette></root>");
        },
        0, { "Seite 1 nennt 1000000 Einträge, mehr als 65535", "gelesen werden die 1 vorhandenen" } },
    { "ovmachine convert --binary, a broken binary stream", OVMACHINE_EXE, { "convert", "--binary", "FILE", "OUT.OvMDF" },
        "OvMDF", [] { return QByteArray("TPF0") + QByteArray::fromHex("0b544d616368696e65074d616368696e6502055769647468"); }, 1, {} },
    // Calls reach the first of two functions of one name: the second is named.
    { "ovexpr --funcs, a function defined twice", OVEXPR_EXE, { "--funcs", "FILE", "1" }, "Func.pas",
        [] {
            return QByteArray("FUNCTION F(A: Float): Float;\nBEGIN\n  result := A\nEND;\n"
                              "FUNCTION F(A: Float): Float;\nBEGIN\n  result := 2 * A\nEND;\n");
        },
        0, { "Funktion \"F\" ist mehrfach definiert" } },
    // Nested XML is measured before the document tree is built (in time growing with the
    // square of the depth).
    { "ovpal dump, 3000 nested elements", OVPAL_EXE, { "dump", "FILE" }, "plt",
        [] { return Seed("PaletteFile/nested-3000-levels.plt"); }, 1, { "tiefer als 1000 Ebenen" } },
    { "ovnest run, a part list of 3000 nested elements", OVNEST_EXE, { "run", "FILE", "OUT.xpln" }, "xprt",
        [] { return Seed("CutListXml/nested-3000-levels.xprt"); }, 1, { "tiefer als 1000 Ebenen" } },
};

// The memory a tool may take for a hostile input: far below what the inputs once took
// (gigabytes), with room for the sanitizers of a test build.
constexpr qint64 cMaxToolMemory = qint64(1) << 30;

TEST(ToolInputs, HostileInputsEndAtOnceWithAShortErrorNamingTheFile)
{
    for (const THostileCase &c : cHostileCases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("input.") + QLatin1String(c.Ext));
        {
            QFile file(input);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const QByteArray bytes = c.Make();
            ASSERT_FALSE(bytes.isEmpty());
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        QStringList args = c.Args;
        for (QString &a : args) {
            if (a == QLatin1String("FILE"))
                a = input;
            else if (a.startsWith(QLatin1String("OUT")))
                a = dir.filePath(a);
        }
        const TToolRun run = RunTool(c.Exe, args, 120000);
        const std::string err = run.Err.left(2000).toStdString();
        // The largest memory any tool run so far took: a case that grows past the bound
        // is the first to see it pass.
        rusage usage {};
        ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
        EXPECT_LT(qint64(usage.ru_maxrss) * 1024, cMaxToolMemory) << err;
        EXPECT_FALSE(run.Crashed) << err;
        EXPECT_EQ(run.Code, c.Code) << err;
        EXPECT_TRUE(run.Err.contains(input)) << err;
        for (const QString &said : c.Said)
            EXPECT_TRUE(run.Err.contains(said)) << said.toStdString() << '\n' << err;
        EXPECT_LT(run.Err.size(), 2000) << err;
        // Nothing was written for an input that was refused.
        for (const char *out : { "OUT.ldf", "OUT.OvLdx", "OUT.mpr", "OUT.OvMDF", "OUT.xpln" })
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QLatin1String(out)))) << out;
    }
}

// Inputs that once took minutes or seconds: a variables file of 20,000 lines (each
// looked up in all before it) and a DIN program of two lines (the reader asked for a
// buffer as large as the largest file allowed).
TEST(ToolInputs, LongVariablesFilesAndSmallProgramsAreReadAtOnce)
{
    QTemporaryDir dir;
    const QString vars = dir.filePath(QStringLiteral("many.glb"));
    {
        QFile file(vars);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 20000; ++i)
            file.write(QStringLiteral("V%1=%1\n").arg(i).toLatin1());
    }
    const TToolRun expr = RunTool(OVEXPR_EXE, { QStringLiteral("--vars"), vars, QStringLiteral("V19999 + V0") });
    EXPECT_EQ(expr.Code, 0) << expr.Err.toStdString();
    EXPECT_EQ(expr.Out, QStringLiteral("19999 (float)\n"));
    const QString din = dir.filePath(QStringLiteral("small.zlv"));
    {
        QFile file(din);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("G0 X10 Y10\nM30\n");
    }
    const TToolRun conv = RunTool(OVCONV_EXE, { din, dir.filePath(QStringLiteral("small.ldf")) });
    EXPECT_EQ(conv.Code, 0) << conv.Err.toStdString();
    EXPECT_TRUE(conv.Out.endsWith(QStringLiteral("omitted=0\n"))) << conv.Out.toStdString();
}

} // namespace

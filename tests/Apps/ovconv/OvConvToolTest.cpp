// ovconv as a user runs it: the samples through the formats, the summary line, omissions,
// exit codes and messages naming the file.

#include "OvToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// What a format of values holds in another form is listed with what it leaves out, the
// left-out first; the summary counts each. Seitenwand.ldf (720 x 560 x 19): variables
// H, T, S, Raster; two dowels mirrored in X, two side-1 dowels mirrored into side 3, two
// shelf-pin rows of 17 and a through drilling. Neither MPR nor DXF holds variables, rows
// or mirror flags: 4 + 4 + 2 = 10 changes; MPR writes the through drilling with mode LSL
// as well, and cannot write the tool type 0 (any tool that fits) of the two side dowels,
// which come back with type 1 (13). Read back, the MPR file has 2 x 2 + 2 x 17 + 1 = 39
// vertical and 2 x 2 = 4 horizontal drillings. Regal.ldf: the ISO code block is the one
// item left out, named before its 12 changes (one the tool type of its side dowel).
TEST(OvConvTool, ChangedItemsAreListedWithTheLeftOut)
{
    QTemporaryDir dir;
    struct Case {
        const char *Doc;
        const char *Ext;
        const char *Summary;
        std::vector<const char *> Lines; // in this order on standard error
    };
    const Case cases[] = {
        { "Seitenwand", "mpr", "items=7 changed=13 omitted=0",
            { "changed: TVariable \"H\" (Variable nicht geschrieben, ihr Wert steht an ihrer Stelle)",
                "changed: TVariable \"Raster\" (Variable nicht geschrieben, ihr Wert steht an ihrer Stelle)",
                "changed: TItemBohrung \"Dübel Boden/Deckel\" (Spiegelbilder als einzelne Bohrungen geschrieben)",
                "changed: TItemLochreihe \"Bodenträger vorn\" (Bohrreihe als einzelne Bohrungen geschrieben)",
                "changed: TItemBohrung \"Bohrung\" (Werkzeugtyp nicht geschrieben: die Bohrung wird mit Werkzeugtyp 1 "
                "gelesen)",
                "changed: TItemBohrung \"Kabeldurchlass\" (Durchgangsbohrung mit Bohrmodus LSL geschrieben)" } },
        { "Seitenwand", "dxf", "items=7 changed=10 omitted=0",
            { "changed: TVariable \"T\" (Variable nicht geschrieben, ihr Wert steht an ihrer Stelle)",
                "changed: TItemLochreihe \"Bodenträger vorn\" (Bohrreihe als einzelne Bohrungen geschrieben)" } },
        { "Regal", "mpr", "items=11 changed=12 omitted=1",
            { "omitted: TItemDIN \"Griffloch\" (DIN-Code nicht exportiert)",
                "changed: TVariable \"Teilung\" (Variable nicht geschrieben, ihr Wert steht an ihrer Stelle)",
                "changed: TItemLoop \"Mittelwände\" (Schleife: jeder Durchlauf einzeln geschrieben)",
                "changed: TItemExternalGroup \"Beschlag\" (externe Gruppe: ihr Inhalt geschrieben, nicht ihre Datei)",
                "changed: TItemBohrung \"Dübel Blende\" (Werkzeugtyp nicht geschrieben: die Bohrung wird mit Werkzeugtyp 1 "
                "gelesen)" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Doc) + "." + c.Ext);
        const QString out = dir.filePath(QStringLiteral("%1.%2").arg(QLatin1String(c.Doc), QLatin1String(c.Ext)));
        const TToolRun run = Conv({ Samples + "/" + c.Doc + ".ldf", out });
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        EXPECT_EQ(LastLine(run.Out), QLatin1String(c.Summary));
        qsizetype at = -1;
        for (const char *line : c.Lines) {
            const qsizetype next = run.Err.indexOf(QString::fromUtf8(line));
            EXPECT_GT(next, at) << line << "\n" << run.Err.toStdString();
            at = next;
        }
    }
    QFile mpr(dir.filePath("Seitenwand.mpr"));
    ASSERT_TRUE(mpr.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(mpr.readAll());
    EXPECT_EQ(text.count(QStringLiteral("<102 \\BohrVert\\")), 39);
    EXPECT_EQ(text.count(QStringLiteral("<103 \\BohrHoriz\\")), 4);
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

// Regal.ldf holds the external group "Beschlag" (file Beschlag.ldf beside it, read anew
// whenever the document is loaded). Converted into its own folder the written document
// names the group's file as the editor does, relative to the document's folder; into the
// folder above, relative with the subfolder; into a folder beside it, whole. Each written
// document then finds the file: once Beschlag.ldf is replaced by the side panel
// (Seitenwand.ldf: its dowel at X 9.5 mirrored in X), reading it again gives the side
// panel's items, and the one beside gives the mirrored dowel at 938 - 9.5 = 928.5 on the
// 938-wide shelf.
TEST(OvConvTool, ExternalGroupsAreNamedFromTheFolderWrittenTo)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("src") && root.mkpath("other"));
    const QString src = root.filePath("src");
    ASSERT_TRUE(QFile::copy(Samples + "/Regal.ldf", src + "/Regal.ldf"));
    ASSERT_TRUE(QFile::copy(Samples + "/Beschlag.ldf", src + "/Beschlag.ldf"));
    ASSERT_EQ(Conv({ src + "/Regal.ldf", src + "/Regal.OvLdx" }).Code, 0);
    const QString whole = src + "/Beschlag.ldf";
    struct Case {
        QString In;
        QString Out;
        QString Stored;
    };
    const Case cases[] = {
        { src + "/Regal.OvLdx", src + "/same.ldf", "Beschlag.ldf" },
        { src + "/Regal.OvLdx", root.filePath("above.ldf"), "src/Beschlag.ldf" },
        { src + "/Regal.OvLdx", root.filePath("other/beside.ldf"), whole },
        { src + "/Regal.ldf", root.filePath("other/fromldf.ldf"), whole },
        { src + "/Regal.ldf", root.filePath("other/Regal.OvLdx"), whole },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Out.toStdString());
        const TToolRun run = Conv({ c.In, c.Out });
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        QFile f(c.Out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (c.Out.endsWith(".OvLdx")) {
            EXPECT_TRUE(bytes.contains("<filename>" + c.Stored.toUtf8() + "</filename>"));
            continue;
        }
        const TToolRun info = RunTool(QStringLiteral(LDFINFO_EXE), { c.Out });
        EXPECT_TRUE(info.Out.contains("TItemExternalGroup #41 Seite 0: Pos=150,0,0 Datei=" + c.Stored + "\n"))
            << info.Out.toStdString();
    }
    QFile::remove(whole);
    ASSERT_TRUE(QFile::copy(Samples + "/Seitenwand.ldf", whole));
    ASSERT_EQ(Conv({ root.filePath("other/Regal.OvLdx"), root.filePath("other/back.ldf") }).Code, 0);
    for (const QString &written : { src + "/same.ldf", root.filePath("above.ldf"),
             root.filePath("other/beside.ldf"), root.filePath("other/fromldf.ldf"),
             root.filePath("other/back.ldf") }) {
        SCOPED_TRACE(written.toStdString());
        const TToolRun info = RunTool(QStringLiteral(LDFINFO_EXE), { written });
        EXPECT_TRUE(info.Out.contains("Info=Dübel Boden/Deckel")) << info.Out.toStdString();
        if (!written.endsWith("beside.ldf"))
            continue;
        const TToolRun geom = RunTool(QStringLiteral(LDFGEOM_EXE), { written });
        EXPECT_TRUE(geom.Out.contains("Bohrung TItemBohrung #19 Seite 0 Index 4: P 928.5,37,0 R 0,0,-1 D 8 T 12"))
            << geom.Out.toStdString();
    }
}

// A settings file that is none (one line of 50 MB, or a line of 100000 characters) is
// refused with the file named; taken, the conversion would run with the defaults.
TEST(OvConvTool, FilesThatAreNoSettingsAreRefused)
{
    QTemporaryDir dir;
    const struct {
        const char *Name;
        QByteArray Content;
        const char *Told;
    } cases[] = {
        { "one line of 50 MB", QByteArray(50 << 20, 'x'), "zu groß" },
        { "a line of 100000 characters", "[Pathes]\r\n" + QByteArray(100000, 'x') + "\r\n", "Zeile 2" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString ini = dir.filePath(QStringLiteral("App.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.Content);
        f.close();
        const QString out = dir.filePath(QStringLiteral("o.dxf"));
        const TToolRun r = Conv({ "--ini", ini, Samples + "/Regal.ldf", out });
        EXPECT_EQ(r.Code, 1);
        EXPECT_TRUE(r.Err.contains(ini)) << r.Err.left(300).toStdString();
        EXPECT_TRUE(r.Err.contains(QString::fromUtf8(c.Told))) << r.Err.left(300).toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// A settings file named with its extension in capitals, as Windows installations write
// it, is that file: it is read (a factor that is no number told naming it) and the
// conversion runs; it was refused as not found, a lower-case name beside it being looked
// for.
TEST(OvConvTool, SettingsNamedWithTheExtensionInCapitalsAreRead)
{
    QTemporaryDir dir;
    const struct {
        const char *Content;
        const char *Told;
    } contents[] = { { "[System]\r\n", nullptr }, { "[Dxf]\r\nFactor=abc\r\n", "Factor=abc: keine Zahl" } };
    for (const char *name : { "APP.INI", "App.Ini" })
        for (const auto &c : contents) {
            SCOPED_TRACE(std::string(name) + " " + c.Content);
            const QString ini = dir.filePath(QString::fromLatin1(name));
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.Content);
            f.close();
            const QString out = dir.filePath(QStringLiteral("o.dxf"));
            QFile::remove(out);
            const TToolRun r = Conv({ "--ini", ini, Samples + "/Regal.ldf", out });
            EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
            EXPECT_TRUE(QFile::exists(out));
            if (c.Told) {
                EXPECT_TRUE(r.Err.contains(ini + QStringLiteral(": [Dxf] ") + QString::fromLatin1(c.Told)))
                    << r.Err.toStdString();
            }
        }
}

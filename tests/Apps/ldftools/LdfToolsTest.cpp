// ldfinfo, ldfconv and ldfgeom run as processes on small documents and on the sample
// documents, which ldfsamples remakes.

#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The tests start the command line tools as separate processes and judge them by exit code and
// captured text. Their input is written by the two functions below, which build a board item by
// item and save it through TStreamer, or is taken from the committed samples. Every run goes
// through RunTool, and its TRun lets a failing check print what the tool wrote to its error
// channel. The expected lines are worked out from the numbers put into the documents, so a changed
// size or position there needs its expectations changed too. The later tests run the sample
// generator in a temporary folder and hold its result against the committed samples.
struct TRun {
    int Code;
    QString Out, Err;
};

// Blocks until the tool ends, for at most 60 seconds. The two channels stay apart, so that a test
// can demand a message in Err or a text in Out. Both are decoded as UTF-8, which the umlauts in
// expected texts such as "verschlüsselt" depend on.
TRun RunTool(const QString &Exe, const QStringList &Args)
{
    QProcess p;
    p.start(Exe, Args);
    p.waitForFinished(60000);
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError()) };
}

// Saves an 800 x 600 x 19 board with a group holding one loop. Of the loop only the final value 4
// is set; the start and the step that ldfinfo prints are the item's defaults.
void WriteDoc(const QString &Name, bool Compressed)
{
    RegisterGroupItemTypes();
    TItemPlatte board;
    board.SetSize(800, 600, 19);
    // The unique_ptr is handed to the parent, so g is a borrowed pointer for filling in the item
    // and must not be deleted here.
    auto *g = static_cast<TItemGruppe *>(board.AddElement(std::make_unique<TItemGruppe>()));
    g->SetInfo(QStringLiteral("Fach"));
    auto *loop = static_cast<TItemLoop *>(g->AddElement(std::make_unique<TItemLoop>()));
    loop->FinalValue().SetValue(4);
    TStreamer s;
    s.SetSaveCompressed(Compressed);
    s.CreateFile(Name);
    s.WriteItem(&board);
    // Closed before returning, since the caller next starts a process that reads the file.
    s.CloseFile();
}

// A drilling mirrored in X and Z, a row of three and a loop of three passes over one
// drilling whose X follows the loop variable, and a contour holding a cornice.
void WriteGeomDoc(const QString &Name)
{
    RegisterOvItemTypes();
    TItemPlatte board;
    board.SetSize(600, 400, 19);
    auto *d = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
    d->Pos().SetRef(TVektor { 100, 40, 0 });
    d->Diameter().SetValue(8);
    d->Depth().SetValue(12.5);
    // Mirroring in two directions makes four drillings of one: on the 600 wide, 19 thick board
    // (100, 40, 0) also gives X = 600 - 100 = 500, and each of the two comes again at Z = 19.
    d->SetMirX(true);
    d->SetMirZ(true);
    auto *row = static_cast<TItemLochreihe *>(board.AddElement(std::make_unique<TItemLochreihe>()));
    row->Pos().SetRef(TVektor { 100, 200, 0 });
    row->SetC_Count(true);
    // Three holes at a grid of 32 from X = 100 lie at 100, 132 and 164.
    row->Count().SetValue(3);
    row->Grid().SetValue(32);
    auto *loop = static_cast<TItemLoop *>(board.AddElement(std::make_unique<TItemLoop>()));
    loop->InitialValue().SetValue(1);
    loop->FinalValue().SetValue(3);
    auto *inner = static_cast<TItemBohrung *>(loop->AddElement(std::make_unique<TItemBohrung>()));
    inner->Pos().SetRef(TVektor { 0, 300, 0 });
    // Replaces the X of 0 set just above, while Y stays 300. With idx running from 1 to 3 the
    // drilling lands at X = 50, 100 and 150.
    inner->Pos().PosX().SetExpression(QStringLiteral("idx*50"));
    auto *k = static_cast<TItemKontur *>(board.AddElement(std::make_unique<TItemKontur>()));
    auto *c = static_cast<TItemCornice *>(k->AddElement(std::make_unique<TItemCornice>()));
    c->P0().SetRef(TVektor { 100, 350, 0 });
    c->P1().SetRef(TVektor { 200, 350, 0 });
    c->Height().SetValue(10);
    c->Ratio1().SetValue(1);
    c->Ratio2().SetValue(2);
    TStreamer s;
    s.SetSaveCompressed(false);
    s.CreateFile(Name);
    s.WriteItem(&board);
    s.CloseFile();
}

} // namespace

// Asking for help counts as success: the usage text has to come on standard output, with exit code
// 0.
TEST(LdfTools, HelpIsPrinted)
{
    for (const char *exe : { LDFINFO_EXE, LDFCONV_EXE, LDFGEOM_EXE }) {
        const TRun r = RunTool(QString::fromUtf8(exe), { QStringLiteral("--help") });
        EXPECT_EQ(r.Code, 0);
        EXPECT_TRUE(r.Out.startsWith(QStringLiteral("Usage:"))) << r.Out.toStdString();
    }
}

TEST(LdfTools, InfoShowsHeaderFormAndTree)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("p.ldf"));
    WriteDoc(plain, false);
    const TRun r = RunTool(QString::fromUtf8(LDFINFO_EXE), { plain });
    // Fatal, because the text checks below mean nothing after a failed run; the tool's own message
    // is printed instead.
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("Kopf: einfach, Version 4098")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("TItemPlatte #16 Seite 0")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("TItemPanel #1 Seite 0: DX=800 DY=600 DZ=19")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("TItemLoop #33")));
    // Start, end and step of the loop: 4 comes from WriteDoc, 0 and 1 are defaults, so a changed
    // default shows here as well.
    EXPECT_TRUE(r.Out.contains(QStringLiteral("idx=0..4/1")));
}

TEST(LdfTools, ConvRoundTripsPlainAndCompressed)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("p.ldf"));
    const QString packed = dir.filePath(QStringLiteral("c.ldf"));
    const QString back = dir.filePath(QStringLiteral("b.ldf"));
    WriteDoc(plain, false);
    ASSERT_EQ(
        RunTool(QString::fromUtf8(LDFCONV_EXE), { QStringLiteral("--compressed"), plain, packed })
            .Code,
        0);
    const TRun info = RunTool(QString::fromUtf8(LDFINFO_EXE), { packed });
    // Makes sure the middle file really is compressed. A converter that ignored the switch and
    // wrote the plain form would otherwise pass the byte comparison below.
    EXPECT_TRUE(info.Out.contains(QStringLiteral("komprimiert, verschlüsselt")));
    // Without the switch ldfconv writes the plain form, whatever form it reads.
    ASSERT_EQ(RunTool(QString::fromUtf8(LDFCONV_EXE), { packed, back }).Code, 0);
    QFile a(plain), b(back);
    // Both files must open: readAll on an unopened file returns nothing, and two empty results
    // would compare equal.
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(LdfTools, ErrorsNameTheFile)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.ldf"));
    // A damaged item, and files shorter than the header (what a lost save leaves).
    for (const QByteArray &content : { QByteArray("\x02\x10\x00\x00\x63\x00\x00\x00", 8), QByteArray(),
             QByteArray("\x02\x10\x00", 3) }) {
        // The sizes 8, 0 and 3 tell the contents apart in a failure message. They are given
        // explicitly above because the bytes include zeros, at which a plain C string would end.
        SCOPED_TRACE(content.size());
        {
            // The inner block closes the file, and so flushes it, before a tool reads it. Opening
            // with WriteOnly truncates, so nothing of the previous content remains.
            QFile f(bad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        for (const char *exe : { LDFINFO_EXE, LDFCONV_EXE, LDFGEOM_EXE }) {
            // ldfconv also gets an output name, so that its failure comes from the document and
            // not from a missing argument.
            QStringList args { bad };
            if (QString::fromUtf8(exe) == QString::fromUtf8(LDFCONV_EXE))
                args.append(dir.filePath(QStringLiteral("o.ldf")));
            const TRun r = RunTool(QString::fromUtf8(exe), args);
            EXPECT_NE(r.Code, 0);
            EXPECT_TRUE(r.Err.contains(bad)) << r.Err.toStdString();
        }
    }
    // The existing file serves as the output here, so finding "none.ldf" in the message shows that
    // the input is the one named.
    const TRun missing = RunTool(
        QString::fromUtf8(LDFCONV_EXE), { dir.filePath(QStringLiteral("none.ldf")), bad });
    EXPECT_NE(missing.Code, 0);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("none.ldf")));
}

TEST(LdfTools, GeomPrintsWhatTheVisitorEmits)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("g.ldf"));
    WriteGeomDoc(name);
    const TRun r = RunTool(QString::fromUtf8(LDFGEOM_EXE), { name });
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    const QStringList lines = r.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Keeps the order of the output, which the indexes used below rely on.
    const auto starting = [&lines](const QString &Prefix) {
        QStringList found;
        for (const QString &l : lines)
            if (l.startsWith(Prefix))
                found.append(l);
        return found;
    };
    // The panel outline comes first.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Linie TItemPanel #1 Seite 0 Nr 0: 0,0,0 -> 600,0,0"));
    EXPECT_EQ(starting(QStringLiteral("Linie")).size(), 4);
    const QStringList drills = starting(QStringLiteral("Bohrung"));
    // Fatal, as fixed indexes follow: 0 to 3 are the mirrored drilling, 4 to 6 the row, 7 to 9 the
    // loop's passes.
    ASSERT_EQ(drills.size(), 4 + 3 + 3) << r.Out.toStdString();
    // Mirrors in the order 0, 4, 5, 1; numbers with ".".
    EXPECT_EQ(drills[0],
        QStringLiteral("Bohrung TItemBohrung #19 Seite 0 Index 0: P 100,40,0 R 0,0,-1 D 8 T 12.5"));
    EXPECT_TRUE(drills[1].contains(QStringLiteral("Index 4: P 500,40,0")))
        << drills[1].toStdString();
    // The mirror in Z moves the point from 0 to the thickness 19, changes the side from 0 to 5 and
    // turns the direction from 0,0,-1 to 0,0,1.
    EXPECT_TRUE(drills[2].contains(QStringLiteral("Seite 5 Index 5: P 500,40,19 R 0,0,1")))
        << drills[2].toStdString();
    EXPECT_TRUE(drills[3].contains(QStringLiteral("Seite 5 Index 1: P 100,40,19")))
        << drills[3].toStdString();
    EXPECT_TRUE(
        drills[4].contains(QStringLiteral("TItemLochreihe #20 Seite 0 Index 0: P 100,200,0")))
        << drills[4].toStdString();
    // The third hole of the row: 100 + 2 * 32 = 164.
    EXPECT_TRUE(drills[6].contains(QStringLiteral("P 164,200,0"))) << drills[6].toStdString();
    // The loop: one pass line before each pass, the child evaluated for its pass.
    const QStringList passes = starting(QStringLiteral("Durchlauf"));
    ASSERT_EQ(passes.size(), 3);
    EXPECT_EQ(passes[2], QStringLiteral("Durchlauf TItemLoop #33 idx=3"));
    EXPECT_TRUE(drills[7].contains(QStringLiteral("P 50,300,0"))) << drills[7].toStdString();
    EXPECT_TRUE(drills[9].contains(QStringLiteral("P 150,300,0"))) << drills[9].toStdString();
    // The cornice's three arcs, numbered in order, from its start to its end.
    const QStringList arcs = starting(QStringLiteral("Bogen"));
    ASSERT_EQ(arcs.size(), 3);
    EXPECT_TRUE(arcs[0].startsWith(QStringLiteral("Bogen TItemCornice #18 Seite 0 Nr 0:")))
        << arcs[0].toStdString();
    // The blanks around the point close off its numbers, so that a longer one such as 350,0.5 does
    // not match.
    EXPECT_TRUE(arcs[0].contains(QStringLiteral(" S 100,350,0 "))) << arcs[0].toStdString();
    EXPECT_TRUE(arcs[2].contains(QStringLiteral(" E 200,350,0 "))) << arcs[2].toStdString();
    // A label for the drilling, the row, each loop pass and the cornice.
    EXPECT_EQ(starting(QStringLiteral("Prioritaet")).size(), 1 + 1 + 3 + 1);
}

// ----- The sample documents of testdata/sample -----------------------------------------------

namespace
{

const QString cSampleDir = QStringLiteral(OV_TESTDATA_DIR "/sample");
// Built from cSampleDir, so it has to stay below it: constants of one file are initialised in the
// order they are written.
const QString cSampleDocs = cSampleDir + QStringLiteral("/documents");

// Sorted by name, so that two folders can be compared list against list. Subfolders are not
// searched, which keeps the compressed forms out of the list for documents; a folder that does not
// exist gives an empty list.
QStringList SampleNames(const QString &Dir)
{
    return QDir(Dir).entryList({ QStringLiteral("*.ldf") }, QDir::Files, QDir::Name);
}

// A file that cannot be opened gives an empty array, so a sample missing on one side differs from
// any non-empty one on the other.
QByteArray FileBytes(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The prefix must match from the first character of a line, leading blanks included, so callers
// can ask for an indentation in the tree of ldfinfo.
int LinesStarting(const QString &Text, const QString &Prefix)
{
    int n = 0;
    for (const QString &l : Text.split(QLatin1Char('\n')))
        n += l.startsWith(Prefix);
    return n;
}

} // namespace

// The committed samples are what the generator writes today: a change of an item's stream
// form shows here, and the samples are remade with the target sample_documents. The
// compressed form carries a key drawn per file, so its bytes differ on every run; its
// items are compared instead (test_zelvdoc) and here what the tools print of it.
TEST(LdfSamples, CommittedSamplesAreWhatTheGeneratorWrites)
{
    const TRun help = RunTool(QString::fromUtf8(LDFSAMPLES_EXE), { QStringLiteral("--help") });
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage:")));

    // A copy of the sample configuration without its documents.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("config")));
    ASSERT_TRUE(QFile::copy(cSampleDir + QStringLiteral("/config/Orvano.Func.pas"),
        dir.filePath(QStringLiteral("config/Orvano.Func.pas"))));
    // The generator works in the temporary copy, so the committed samples are not touched by the
    // test.
    const TRun r = RunTool(QString::fromUtf8(LDFSAMPLES_EXE), { dir.path() });
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    const QString docs = dir.filePath(QStringLiteral("documents"));
    const QStringList made = SampleNames(docs);
    EXPECT_EQ(made.size(), 6);
    // Comparing the names finds a committed sample that the generator no longer writes, which the
    // loop over the made files would pass over.
    EXPECT_EQ(SampleNames(cSampleDocs), made);
    EXPECT_EQ(SampleNames(cSampleDocs + QStringLiteral("/compressed")),
        SampleNames(docs + QStringLiteral("/compressed")));
    for (const QString &name : made) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(FileBytes(cSampleDocs + QLatin1Char('/') + name),
            FileBytes(docs + QLatin1Char('/') + name));
    }

    // Without the configuration's functions nothing is written.
    QTemporaryDir empty;
    const TRun bare = RunTool(QString::fromUtf8(LDFSAMPLES_EXE), { empty.path() });
    EXPECT_NE(bare.Code, 0);
    EXPECT_TRUE(bare.Err.contains(QStringLiteral("Orvano.Func.pas"))) << bare.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(empty.filePath(QStringLiteral("documents"))));
}

TEST(LdfSamples, InfoAndGeomShowEverySampleAlikeInBothForms)
{
    const QStringList names = SampleNames(cSampleDocs);
    // Without this an empty or misplaced sample folder would let the loop pass with nothing
    // checked.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString plain = cSampleDocs + QLatin1Char('/') + name;
        const QString packed = cSampleDocs + QStringLiteral("/compressed/") + name;
        const TRun infoPlain = RunTool(QString::fromUtf8(LDFINFO_EXE), { plain });
        const TRun infoPacked = RunTool(QString::fromUtf8(LDFINFO_EXE), { packed });
        ASSERT_EQ(infoPlain.Code, 0) << infoPlain.Err.toStdString();
        ASSERT_EQ(infoPacked.Code, 0) << infoPacked.Err.toStdString();
        EXPECT_TRUE(infoPlain.Out.startsWith(QStringLiteral("Kopf: einfach, Version 4098\n")));
        EXPECT_TRUE(infoPacked.Out.startsWith(
            QStringLiteral("Kopf: Flagwort 0x40c0 (komprimiert, verschlüsselt)\n")))
            << infoPacked.Out.toStdString();
        // Past the header line both forms print the same tree.
        EXPECT_EQ(infoPlain.Out.section(QLatin1Char('\n'), 1),
            infoPacked.Out.section(QLatin1Char('\n'), 1));
        EXPECT_TRUE(infoPlain.Out.contains(QStringLiteral("TItemPlatte #16")));

        const TRun geomPlain = RunTool(QString::fromUtf8(LDFGEOM_EXE), { plain });
        const TRun geomPacked = RunTool(QString::fromUtf8(LDFGEOM_EXE), { packed });
        ASSERT_EQ(geomPlain.Code, 0) << geomPlain.Err.toStdString();
        ASSERT_EQ(geomPacked.Code, 0) << geomPacked.Err.toStdString();
        // The geometry output has no line about the file's form, so it is compared whole.
        EXPECT_EQ(geomPlain.Out, geomPacked.Out);
        // The panel's outline comes first.
        EXPECT_TRUE(geomPlain.Out.startsWith(QStringLiteral("Linie TItemPanel #1 Seite 0 Nr 0:")));
    }
}

TEST(LdfSamples, WhatTheToolsShowOfTheSamples)
{
    const TRun side = RunTool(
        QString::fromUtf8(LDFINFO_EXE), { cSampleDocs + QStringLiteral("/Seitenwand.ldf") });
    ASSERT_EQ(side.Code, 0) << side.Err.toStdString();
    EXPECT_TRUE(side.Out.contains(QStringLiteral("TItemPanel #1 Seite 0: DX=720 DY=560 DZ=19")))
        << side.Out.toStdString();
    // The two leading blanks are part of the prefix: only rows at that indentation of the tree are
    // counted.
    EXPECT_EQ(LinesStarting(side.Out, QStringLiteral("  TItemLochreihe #20")), 2);

    // Dowel pairs, two rows of 17, edge pairs, the through hole.
    const TRun bores = RunTool(
        QString::fromUtf8(LDFGEOM_EXE), { cSampleDocs + QStringLiteral("/Seitenwand.ldf") });
    ASSERT_EQ(bores.Code, 0) << bores.Err.toStdString();
    // 4 + 2 * 17 + 4 + 1 = 43 drillings; the four of the edge pairs are the two on side 1 and the
    // two on side 3 counted next.
    EXPECT_EQ(LinesStarting(bores.Out, QStringLiteral("Bohrung")), 4 + 34 + 4 + 1);
    EXPECT_EQ(LinesStarting(bores.Out, QStringLiteral("Bohrung TItemBohrung #19 Seite 1")), 2);
    EXPECT_EQ(LinesStarting(bores.Out, QStringLiteral("Bohrung TItemBohrung #19 Seite 3")), 2);
    EXPECT_EQ(bores.Out.count(QStringLiteral(" durch\n")), 1);

    // The loop's passes, each child evaluated for its pass.
    const TRun shelf
        = RunTool(QString::fromUtf8(LDFGEOM_EXE), { cSampleDocs + QStringLiteral("/Regal.ldf") });
    ASSERT_EQ(shelf.Code, 0) << shelf.Err.toStdString();
    EXPECT_EQ(LinesStarting(shelf.Out, QStringLiteral("Durchlauf TItemLoop #33 idx=")), 2);
    // The comma ends the X value, so 628.51 would not count. One such drilling is expected from
    // each of the two passes.
    EXPECT_EQ(LinesStarting(
                  shelf.Out, QStringLiteral("Bohrung TItemBohrung #19 Seite 0 Index 0: P 628.5,")),
        2);

    const TRun top = RunTool(
        QString::fromUtf8(LDFGEOM_EXE), { cSampleDocs + QStringLiteral("/Tischplatte.ldf") });
    ASSERT_EQ(top.Code, 0) << top.Err.toStdString();
    EXPECT_EQ(LinesStarting(top.Out, QStringLiteral("Bogen TItemArc #12")), 4);
    EXPECT_EQ(LinesStarting(top.Out, QStringLiteral("Bogen TItemCornice #18")), 3);
    EXPECT_EQ(LinesStarting(top.Out, QStringLiteral("Linie TItemPolyline #22")), 4);
}

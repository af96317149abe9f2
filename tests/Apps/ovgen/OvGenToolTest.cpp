// The ovgen command as a process. The golden programs (testdata/Generator/Golden) were
// read line by line against the rules of the 840D writers and the machine builder's
// post-processor before they were committed; they are generated on the golden machine
// (testdata/Generator/Machine: the sample machine with its vertical spindles numbered
// from 1, widths and depths for its saws and a hood position for the saw aggregate)
// with the sample machine's post-processor options. A generation that differs is
// written into the folder named by OVGEN_GOLDEN_OUT, to be read again before a golden
// file is replaced.

#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "OvEllipseDistance.h"
#include "OvToolRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <set>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

namespace
{

const QString cOvGenTestData = QStringLiteral(OV_TESTDATA_DIR);
const QString cOvGenDocuments = cOvGenTestData + QStringLiteral("/sample/documents/");

// A tool run to its end: sanitized, the tools take their time; one that crashed or did
// not end in time gives the code -1.
TToolRun RunToolToEnd(const char *Exe, const QStringList &Arguments)
{
    TToolRun run = RunTool(Exe, Arguments, 120000);
    if (run.Crashed)
        run.Code = -1;
    return run;
}

// What a tool prints, its success checked.
[[maybe_unused]] QString RunToolChecked(const char *Exe, const QStringList &Arguments)
{
    const TToolRun run = RunToolToEnd(Exe, Arguments);
    EXPECT_EQ(run.Code, 0) << Exe << ": " << run.Err.toStdString();
    return run.Out;
}

TToolRun RunOvGen(const QStringList &Arguments)
{
    return RunToolToEnd(OVGEN_EXE, Arguments);
}

// The board written as a plain (uncompressed) document, as the sample documents are.
void WritePlainDocument(const QString &File, TItemBase &Board)
{
    TStreamer s;
    s.SetSaveCompressed(false);
    s.CreateFile(File);
    s.WriteItem(&Board);
    s.CloseFile();
}

QByteArray OvGenFileBytes(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool OvGenCopy(const QString &From, const QString &To)
{
    QFile::remove(To);
    return QFile::copy(From, To);
}

class TOvGenTool : public ::testing::Test
{
protected:
    // The layout of the build tree: the settings in App/, the machine files and the
    // post-processor options in Conf/ beside it. Returns the settings file.
    QString Install(const QByteArray &Settings = QByteArray())
    {
        const QDir dir(FDir.path());
        EXPECT_TRUE(dir.mkpath(QStringLiteral("App")) && dir.mkpath(QStringLiteral("Conf")));
        for (const char *name : { "Golden.OvMDF", "Golden.OvTCF", "Golden.OvTLS" })
            EXPECT_TRUE(OvGenCopy(cOvGenTestData + QStringLiteral("/Generator/Machine/") + QLatin1String(name),
                dir.filePath(QStringLiteral("Conf/")) + QLatin1String(name)));
        EXPECT_TRUE(OvGenCopy(cOvGenTestData + QStringLiteral("/sample/config/Sample.INI"),
            dir.filePath(QStringLiteral("Conf/Sample.INI"))));
        EXPECT_TRUE(OvGenCopy(cOvGenTestData + QStringLiteral("/Generator/GoldenSmooth.INI"),
            dir.filePath(QStringLiteral("Conf/GoldenSmooth.INI"))));
        const QString ini = dir.filePath(QStringLiteral("App/Golden.ini"));
        if (Settings.isEmpty()) {
            EXPECT_TRUE(OvGenCopy(cOvGenTestData + QStringLiteral("/Generator/Golden.ini"), ini));
        } else {
            QFile f(ini);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(Settings);
        }
        return ini;
    }

    QString Path(const QString &Name) const { return QDir(FDir.path()).filePath(Name); }

    QTemporaryDir FDir;
};

} // namespace

// Each sample document through the registered post-processor: the program byte for byte
// (CR LF, Windows-1252) and the error list.
TEST_F(TOvGenTool, SampleDocumentsGiveTheGoldenPrograms)
{
    const QString ini = Install();
    const QByteArray settings = OvGenFileBytes(ini);
    const struct {
        const char *Document;
        const char *Consoles;
        const char *Golden;
        QStringList Errors;
        // A document of testdata/Generator/Documents; another machine description.
        bool Own = false;
        const char *Machine = nullptr;
    } cases[] = {
        // Vertical dowels, shelf-pin rows, the cable hole through with the hinge boring bit,
        // horizontal dowels on sides 1 and 3 with the cycles in panel coordinates (no face
        // frame).
        { "Seitenwand", nullptr, "Seitenwand", {} },
        // Grooves with the grooving saw (one over the whole width, one of width 10 in
        // three passes), a saw cut through, a through and a dowel drilling, ISO code with
        // its placeholders.
        { "Nutplatte", nullptr, "Nutplatte", {} },
        // Cups without console positions: a console block before each cup; the tilted
        // working plane holds no machining.
        { "Aufspannung", nullptr, "Aufspannung", {} },
        // The job's console positions: their blocks after the header, cups alone.
        { "Aufspannung", "150,650", "Aufspannung-Konsolen", {} },
        // Contours with every approach and departure kind: closed rectangles with right
        // correction (kinds 0 to 4), open paths with left correction and a distance of 20
        // (kinds 1 to 4), a flying perpendicular approach with a flying quarter-circle
        // departure, and a path without side whose kinds 3 and 4 fall back to kind 0.
        { "Kontur-Anfahren", nullptr, "Kontur-Anfahren", {}, true },
        // The same in the smooth family.
        { "Kontur-Anfahren", nullptr, "Kontur-Anfahren-Smooth", {}, true, "GoldenSmooth" },
        // Depth 12 in passes of 5 (5, 10, 12) and in four passes (3, 6, 9, 12); an open
        // contour; a closed contour whose inner closed chain becomes a contour of its own.
        { "Kontur-Tiefen", nullptr, "Kontur-Tiefen", {}, true },
        // A contour turned by 30 degrees about (100, 100): lines and arcs in the one
        // frame the post-processor sets up for the plane.
        { "Kontur-Gedreht", nullptr, "Kontur-Gedreht", {}, true },
        // The text "HIL" in DejaVu Sans, 40 high at (100, 100), 2 deep: every closed
        // outline of the letters engraved along the line (no correction side), the
        // third and every further outline too.
        { "Kontur-Text", nullptr, "Kontur-Text", {}, true },
        // Generation's own documents (testdata/Generator/Documents). Pockets with the
        // control correcting the radius: a slot, a rectangle wall, rectangle rings
        // (200 x 100 with a 20 mm tool: 68.5/18.5, 84.3/34.3, 100/50, overlap 29; 100 x 50
        // with a 10 mm tool: 34.25/9.25, 42.15/17.15, 50/25), circle rings 19/34.5/50 with
        // the overrun, a circle wall, a circle pecked at its centre.
        { "../../Generator/Documents/Taschen", nullptr, "Taschen", {} },
        // Three 5 mm drillings 32 apart: one stroke of spindles 2, 3 and 4 (mask 14).
        { "../../Generator/Documents/Dreifach", nullptr, "Dreifach", {} },
    };
    const QString review = QProcessEnvironment::systemEnvironment().value(QStringLiteral("OVGEN_GOLDEN_OUT"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Golden);
        const QString out = Path(QStringLiteral("out/%1.spf").arg(QLatin1String(c.Golden)));
        QStringList args { QStringLiteral("--ini"), ini };
        if (c.Machine)
            args << QStringLiteral("--machine") << QLatin1String(c.Machine);
        if (c.Consoles)
            args << QStringLiteral("--consoles") << QLatin1String(c.Consoles);
        args << (c.Own ? cOvGenTestData + QStringLiteral("/Generator/Documents/") : cOvGenDocuments) + QLatin1String(c.Document)
                + QStringLiteral(".ldf")
             << out;
        const TToolRun run = RunOvGen(args);
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), c.Errors) << run.Out.toStdString();

        QByteArray golden = OvGenFileBytes(cOvGenTestData + QStringLiteral("/Generator/Golden/%1.spf").arg(QLatin1String(c.Golden)));
        golden.replace("@FILEVERSION@", OVGEN_FILE_VERSION);
        const QByteArray actual = OvGenFileBytes(out);
        if (actual != golden && !review.isEmpty())
            OvGenCopy(out, QDir(review).filePath(QLatin1String(c.Golden) + QStringLiteral(".spf")));
        ASSERT_FALSE(golden.isEmpty());
        // Line by line, so that a difference names its block.
        const QList<QByteArray> want = golden.split('\n');
        const QList<QByteArray> got = actual.split('\n');
        // The first differing line only, and every case is still run (and copied for review).
        for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
            if (got[i] != want[i]) {
                EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
                break;
            }
        EXPECT_EQ(got.size(), want.size());
    }
    // The settings are only read.
    EXPECT_EQ(OvGenFileBytes(ini), settings);
}

// Five rows of five vertical 5 mm drillings, 25 apart along X from the row's start, each
// row in a group turned about Z by 0, 90, 180, 270 and 30 degrees about that start. Every
// drilling is drilled where the turned group puts it, vertically, and ldfgeom lists the
// same places with the direction straight down. By hand, drilling k of a row from S
// turned by a lies at S + 25 k (cos a, sin a):
//   0 degrees from (100, 100): (100, 100), (125, 100) ... (200, 100);
//   90 degrees from (300, 100): (300, 100), (300, 125) ... (300, 200);
//   180 degrees from (600, 150): (600, 150), (575, 150) ... (500, 150);
//   270 degrees from (700, 400): (700, 400), (700, 375) ... (700, 300);
//   30 degrees from (100, 300): (100 + 21.6506 k, 300 + 12.5 k), up to (186.603, 350).
// No two of them lie a multiple of the drilling head's 32 mm apart on one line of X, so
// each is a stroke of its own, named by its position.
TEST_F(TOvGenTool, TurnedDrillingGroupsAreDrilledWhereTheGroupsPutThem)
{
    const QString ini = Install();
    const QString doc = Path(QStringLiteral("Gedreht.ldf"));
    const struct {
        double X, Y, Degrees;
    } rows[] = { { 100, 100, 0 }, { 300, 100, 90 }, { 600, 150, 180 }, { 700, 400, 270 }, { 100, 300, 30 } };
    std::vector<std::pair<double, double>> expected;
    {
        RegisterOvItemTypes();
        TItemPlatte board;
        board.SetSize(800, 600, 19);
        for (const auto &r : rows) {
            auto *g = static_cast<TItemGruppe *>(board.AddElement(std::make_unique<TItemGruppe>()));
            g->RotPunkt().SetRef(TVektor { r.X, r.Y, 0 });
            g->RotGrad().SetValue(r.Degrees);
            auto *row = static_cast<TItemLochreihe *>(g->AddElement(std::make_unique<TItemLochreihe>()));
            row->Pos().SetRef(TVektor { r.X, r.Y, 0 });
            row->SetC_Count(true);
            row->Count().SetValue(5);
            row->Grid().SetValue(25);
            row->Diameter().SetValue(5);
            row->Depth().SetValue(12);
            const double a = r.Degrees * std::numbers::pi / 180;
            for (int k = 0; k < 5; ++k)
                expected.emplace_back(r.X + 25 * k * std::cos(a), r.Y + 25 * k * std::sin(a));
        }
        WritePlainDocument(doc, board);
    }
    // Each expected place found exactly once among the places, within the rounding.
    const auto sameSet = [&expected](const std::vector<std::pair<double, double>> &Found, const QString &Text) {
        EXPECT_EQ(Found.size(), expected.size()) << Text.toStdString();
        for (const auto &e : expected) {
            const auto n = std::count_if(Found.begin(), Found.end(), [&e](const std::pair<double, double> &f) {
                return std::fabs(f.first - e.first) < 0.0006 && std::fabs(f.second - e.second) < 0.0006;
            });
            EXPECT_EQ(n, 1) << e.first << "," << e.second << "\n" << Text.toStdString();
        }
    };

    const QString out = Path(QStringLiteral("Gedreht.spf"));
    const TToolRun run = RunOvGen({ QStringLiteral("--ini"), ini, doc, out });
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    const QString program = QString::fromLatin1(OvGenFileBytes(out));
    // The vertical drilling cycle: OV_BORINGVER(X,Y,Zs,Z1,Z2,F,cycle), depth 12 down.
    static const QRegularExpression boring(QStringLiteral("OV_BORINGVER\\(([-0-9.]+),([-0-9.]+),[^,]*,[^,]*,-12,"));
    std::vector<std::pair<double, double>> drilled;
    for (auto m = boring.globalMatch(program); m.hasNext();) {
        const QRegularExpressionMatch hit = m.next();
        drilled.emplace_back(hit.captured(1).toDouble(), hit.captured(2).toDouble());
    }
    sameSet(drilled, program);

#ifdef LDFGEOM_EXE
    const TToolRun geom = RunToolToEnd(LDFGEOM_EXE, { doc });
    ASSERT_EQ(geom.Code, 0) << geom.Err.toStdString();
    const QString listed = geom.Out;
    // "Bohrung TItemLochreihe #n Seite 0 Index 0: P x,y,0 R 0,0,-1 D 5 T 12"
    static const QRegularExpression drilling(
        QStringLiteral("Bohrung TItemLochreihe #\\d+ Seite 0 Index 0: P ([-0-9.e]+),([-0-9.e]+),0 R 0,0,-1 D 5 T 12\\n"));
    std::vector<std::pair<double, double>> places;
    for (auto m = drilling.globalMatch(listed); m.hasNext();) {
        const QRegularExpressionMatch hit = m.next();
        places.emplace_back(hit.captured(1).toDouble(), hit.captured(2).toDouble());
    }
    sameSet(places, listed);
#endif
}

// The machining order of long runs stays as it is, whatever makes its search faster:
// every sample document and a board of 1,500 drillings at seeded random places (two
// diameters, so two runs of the nearest-neighbour walks, long enough that walks meet
// where others have been and are dropped by length) give the same programs byte for byte.
// The programs are compared by their SHA-256 digests (with the version as
// "@FILEVERSION@"); a change of a digest is read in the program before it is recorded.
TEST_F(TOvGenTool, LongRunsKeepTheirMachiningOrder)
{
    const QString ini = Install();
    const QString drilled = Path(QStringLiteral("Bohrbild.ldf"));
    {
        RegisterOvItemTypes();
        TItemPlatte board;
        board.SetSize(1500, 1200, 19);
        std::mt19937 random(88);
        std::uniform_int_distribution<int> x(200, 14800), y(200, 11800);
        for (int i = 0; i < 1500; ++i) {
            auto *d = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
            d->SetSide(0);
            // Whole tenths of a millimetre, as drawn.
            const double px = x(random) / 10.0;
            const double py = y(random) / 10.0;
            d->Pos().SetRef(TVektor { px, py, 0 });
            d->Diameter().SetValue(i % 3 == 0 ? 5 : 8);
            d->Depth().SetValue(12);
        }
        WritePlainDocument(drilled, board);
    }
    const struct {
        QString Document;
        const char *Digest;
    } cases[] = {
        { cOvGenDocuments + QStringLiteral("Aufspannung.ldf"),
          "c2db92e9e5305b429324fcde8d7f10f573622c1160d226c5363d26f531eb4a31" },
        { cOvGenDocuments + QStringLiteral("Beschlag.ldf"),
          "5f95deeac4cad321d62a5fae92d6f58ffe545f7fb67e079a237016525e7677ae" },
        { cOvGenDocuments + QStringLiteral("Nutplatte.ldf"),
          "816d4927d132ca374582de34d71f37a60b5368f947b433dc2aac2113e6c85df5" },
        { cOvGenDocuments + QStringLiteral("Regal.ldf"),
          "05c93de91aa245ec397c79a89881d64b78b6cbf0a435f4fe5d0c43f2a348c9d1" },
        { cOvGenDocuments + QStringLiteral("Seitenwand.ldf"),
          "f50831e236f218af2526cccd5a8135c7d5bf1b23b7732f7f1017a846c175f70b" },
        { cOvGenDocuments + QStringLiteral("Tischplatte.ldf"),
          "e4649954faba9dc828eb3f34d318ecff4b13838017d15c8dccdec2aed49a292c" },
        // Made without the settings, the panel parks at the end as the settings' defaults
        // ask (the stored documents above keep their own flags).
        { drilled, "50392a769c8cd606fc41d4dab5760353de97824cac3ea9d69cda6e69abc1cc28" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Document.toStdString());
        const QString out = Path(QFileInfo(c.Document).completeBaseName() + QStringLiteral(".spf"));
        const TToolRun run = RunOvGen({ QStringLiteral("--ini"), ini, c.Document, out });
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        QByteArray program = OvGenFileBytes(out);
        ASSERT_FALSE(program.isEmpty());
        program.replace(OVGEN_FILE_VERSION, "@FILEVERSION@");
        if (c.Document == drilled) {
            // Every drilling is machined: a stroke of the drilling cycle each, or with
            // others one position of the drilling head reaches together.
            EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
            EXPECT_GT(program.count("OV_BORINGVER("), 1000);
        }
        EXPECT_EQ(QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex().toStdString(), c.Digest);
    }
}

// Without options the program's default settings select the sample machine; a second
// generation replaces the program.
// Depths against the 600 x 400 x 19 board on the sample machine (its tools have no Z
// overhang): a blind drilling 25 deep goes 6 mm into what holds the board, a through
// drilling goes exactly through, a contour at depth 0 removes nothing. Each one told is
// named with its item and depth; the program is what the items say (told, not changed).
// A drilling of depth -5 would only stroke the air 5 mm above the face, and one of
// diameter -8 cannot be drilled: both are left out of the program, each told with its
// item and value. A groove of depth 0 would stroke the face along its length: it is left
// out and told.
TEST_F(TOvGenTool, DepthsBeyondTheBoardAndMachiningsThatRemoveNothingAreTold)
{
    const QString doc = Path(QStringLiteral("Tiefen.ldf"));
    {
        RegisterOvItemTypes();
        TItemPlatte board;
        board.SetSize(600, 400, 19);
        const auto drilling = [&board](const QString &Info, double X, double Depth, bool Through, double Diameter) {
            auto *d = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
            d->SetInfo(Info);
            d->Pos().SetRef(TVektor { X, 100, 0 });
            d->Diameter().SetValue(Diameter);
            d->Depth().SetValue(Depth);
            d->SetThrough(Through);
        };
        drilling(QStringLiteral("Zu tief"), 100, 25, false, 8);
        drilling(QStringLiteral("Durchgang"), 200, 0, true, 8);
        drilling(QStringLiteral("Dübel"), 300, 12, false, 8);
        drilling(QStringLiteral("Verkehrt"), 400, -5, false, 8);
        drilling(QStringLiteral("Minus"), 500, 12, false, -8);
        auto *flat = static_cast<TItemKontur *>(board.AddElement(std::make_unique<TItemKontur>()));
        flat->SetInfo(QStringLiteral("Flach"));
        flat->Diameter().SetValue(20);
        auto *line = static_cast<TItemLine *>(flat->AddElement(std::make_unique<TItemLine>()));
        line->P0().SetRef(TVektor { 100, 250, 0 });
        line->P1().SetRef(TVektor { 500, 250, 0 });
        auto *groove = static_cast<TItemNut *>(board.AddElement(std::make_unique<TItemNut>()));
        groove->SetInfo(QStringLiteral("Nut ohne Tiefe"));
        groove->P0().SetRef(TVektor { 120, 350, 0 });
        groove->P1().SetRef(TVektor { 480, 350, 0 });
        groove->Width().SetValue(6);
        WritePlainDocument(doc, board);
    }
    const QString out = Path(QStringLiteral("Tiefen.spf"));
    const TToolRun run = RunOvGen({ doc, out });
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    QStringList told = run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    told.sort();
    EXPECT_EQ(told,
        (QStringList { QStringLiteral("Flach: Tiefe 0 mm: die Bearbeitung trägt nichts ab"),
            QStringLiteral(
                "Minus: Durchmesser -8 mm kann nicht gefertigt werden: nicht bearbeitet"),
            QStringLiteral("Nut ohne Tiefe: Tiefe 0 mm: die Nut trägt nichts ab: nicht bearbeitet"),
            QStringLiteral("Verkehrt: Tiefe -5 mm liegt über der Fläche: nicht bearbeitet"),
            QStringLiteral("Zu tief: Tiefe 25 mm reicht 6 mm über die Platte hinaus (Platte 19 mm, Z-Überstand des "
                           "Werkzeugs 0 mm): das Werkzeug führe in Konsolen, Sauger oder Tisch: nicht bearbeitet") }))
        << run.Out.toStdString();
    const QString program = QString::fromLatin1(OvGenFileBytes(out)).remove(QLatin1Char('\r'));
    for (const char *drilled : { "OV_BORINGVER(200,100,5,5,-19,", "OV_BORINGVER(300,100,5,5,-12," })
        EXPECT_TRUE(program.contains(QLatin1String(drilled))) << drilled << "\n" << program.toStdString();
    // Deeper than the board the drill would run into what holds it: left out as well.
    for (const char *leftOut : { "OV_BORINGVER(100,", "OV_BORINGVER(400,", "OV_BORINGVER(500," })
        EXPECT_FALSE(program.contains(QLatin1String(leftOut))) << leftOut << "\n" << program.toStdString();
    // The groove at the face is not stroked along the board.
    EXPECT_FALSE(program.contains(QLatin1String("X480"))) << program.toStdString();
}

#ifdef LDFINFO_EXE
// A document whose variable L was deleted while a drilling ("L-30") used it, and one whose
// panel's length ("L") used it as well: ovgen and ldfinfo evaluate them by one rule (the
// name is not made a variable of value 0) and name the same users. Generation does not
// cut them at the values they had before: the drilling is left out, and a panel without
// its length gives no program.
TEST_F(TOvGenTool, ADeletedVariableGivesTheSameValuesAndUsersInEveryTool)
{
    const auto write = [this](const QString &Name, bool PanelToo) {
        const QString doc = Path(Name);
        RegisterOvItemTypes();
        TItemPlatte board;
        board.SetSize(600, 400, 19);
        board.SetParams({ QStringLiteral("L=600") });
        if (PanelToo)
            board.Panel()->Dim().X().SetExpression(QStringLiteral("L"));
        const auto drilling = [&board](const QString &Info, double X) {
            auto *d = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
            d->SetInfo(Info);
            d->Pos().SetRef(TVektor { X, 30, 0 });
            d->Diameter().SetValue(8);
            d->Depth().SetValue(12);
            return d;
        };
        drilling(QStringLiteral("Ecke"), 570)->Pos().PosX().SetExpression(QStringLiteral("L-30"));
        drilling(QStringLiteral("Mitte"), 300);
        board.SetParams({});
        WritePlainDocument(doc, board);
        return doc;
    };
    {
        const QString doc = write(QStringLiteral("OhneL.ldf"), false);
        const TToolRun gen = RunOvGen({ doc, Path(QStringLiteral("OhneL.spf")) });
        ASSERT_EQ(gen.Code, 0) << gen.Err.toStdString();
        EXPECT_EQ(gen.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QStringList { QStringLiteral("Ecke: Ausdruck \"L-30\" nicht auswertbar: nicht bearbeitet") })
            << gen.Out.toStdString();
        const QByteArray program = OvGenFileBytes(Path(QStringLiteral("OhneL.spf")));
        EXPECT_FALSE(program.contains("OV_BORINGVER(570,30,")) << program.toStdString();
        EXPECT_TRUE(program.contains("OV_BORINGVER(300,30,")) << program.toStdString();
        const TToolRun info = RunToolToEnd(LDFINFO_EXE, { doc });
        ASSERT_EQ(info.Code, 0) << info.Err.toStdString();
        EXPECT_TRUE(info.Out.contains(QStringLiteral("Pos=570,30,0"))) << info.Out.toStdString();
        EXPECT_TRUE(info.Out.contains(QStringLiteral("Fehler: Ecke: Ausdruck \"L-30\" nicht auswertbar\n")))
            << info.Out.toStdString();
    }
    {
        const QString doc = write(QStringLiteral("OhneLaenge.ldf"), true);
        const TToolRun gen = RunOvGen({ doc, Path(QStringLiteral("OhneLaenge.spf")) });
        EXPECT_NE(gen.Code, 0) << gen.Out.toStdString();
        EXPECT_TRUE(gen.Out.contains(QStringLiteral(": Ausdruck \"L\" nicht auswertbar: kein NC-Programm erzeugt")))
            << gen.Out.toStdString() << gen.Err.toStdString();
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("OhneLaenge.spf"))));
        const TToolRun info = RunToolToEnd(LDFINFO_EXE, { doc });
        ASSERT_EQ(info.Code, 0) << info.Err.toStdString();
        EXPECT_TRUE(info.Out.contains(QStringLiteral("DX=600 DY=400 DZ=19"))) << info.Out.toStdString();
        EXPECT_TRUE(info.Out.contains(QStringLiteral(": Ausdruck \"L\" nicht auswertbar\n"))) << info.Out.toStdString();
    }
}

#ifdef LDFGEOM_EXE
// A variable that refers to itself (ZZ = ZZ+1) used as a drilling's X: the hole is not
// drilled at the X it had before (50), the item is told in German with the expression
// and the variable with why; the geometry trace leaves it out alike, and ldfinfo names
// the same failures. A drilling row whose count comes to -3 through a variable is told
// with its count, drilled nowhere, and the trace names it instead of tracing no hole.
TEST_F(TOvGenTool, ValuesThatMakeNothingAreToldAlikeByEveryTool)
{
    const QString doc = Path(QStringLiteral("Zirkel.ldf"));
    {
        RegisterOvItemTypes();
        TItemPlatte board;
        board.SetSize(600, 400, 19);
        board.SetParams({ QStringLiteral("ZZ=ZZ+1"), QStringLiteral("n=-3") });
        auto *d = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
        d->SetInfo(QStringLiteral("Zapfen"));
        d->Pos().SetRef(TVektor { 50, 80, 0 });
        d->Pos().PosX().SetExpression(QStringLiteral("ZZ"));
        d->Diameter().SetValue(8);
        d->Depth().SetValue(12);
        auto *r = static_cast<TItemLochreihe *>(board.AddElement(std::make_unique<TItemLRVert>()));
        r->SetInfo(QStringLiteral("Reihe"));
        r->Pos().SetRef(TVektor { 100, 200, 0 });
        r->Diameter().SetValue(5);
        r->Depth().SetValue(12);
        r->Grid().SetValue(32);
        r->SetC_Count(true);
        r->Count().SetValue(3);
        r->Count().SetEditExpression(QStringLiteral("n"));
        WritePlainDocument(doc, board);
    }
    const QString out = Path(QStringLiteral("Zirkel.spf"));
    const TToolRun gen = RunOvGen({ doc, out });
    ASSERT_EQ(gen.Code, 0) << gen.Err.toStdString();
    QStringList told = gen.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    told.sort();
    EXPECT_EQ(told,
        (QStringList { QStringLiteral("Reihe: Anzahl n = -3 kann nicht gefertigt werden: nicht bearbeitet"),
            QStringLiteral("Variable ZZ: bezieht sich auf sich selbst (ZZ = ZZ+1)"),
            QStringLiteral("Zapfen: Ausdruck \"ZZ\" nicht auswertbar: nicht bearbeitet") }))
        << gen.Out.toStdString();
    const QByteArray program = OvGenFileBytes(out);
    EXPECT_FALSE(program.contains("OV_BORING")) << program.toStdString();

    const TToolRun geom = RunToolToEnd(LDFGEOM_EXE, { doc });
    ASSERT_EQ(geom.Code, 0) << geom.Err.toStdString();
    EXPECT_FALSE(geom.Out.contains(QRegularExpression(QStringLiteral("^Bohrung "), QRegularExpression::MultilineOption)))
        << geom.Out.toStdString();
    EXPECT_TRUE(geom.Out.contains(QStringLiteral("Nicht gefertigt TItemBohrung #19 Seite 0: Ausdruck \"ZZ\" nicht auswertbar\n")))
        << geom.Out.toStdString();
    EXPECT_TRUE(geom.Out.contains(
        QStringLiteral("Nicht gefertigt TItemLochreihe #20 Seite 0: Anzahl n = -3 kann nicht gefertigt werden\n")))
        << geom.Out.toStdString();

    const TToolRun info = RunToolToEnd(LDFINFO_EXE, { doc });
    ASSERT_EQ(info.Code, 0) << info.Err.toStdString();
    EXPECT_TRUE(info.Out.contains(QStringLiteral("Fehler: Variable ZZ: bezieht sich auf sich selbst (ZZ = ZZ+1)\n")))
        << info.Out.toStdString();
    EXPECT_TRUE(info.Out.contains(QStringLiteral("Fehler: Zapfen: Ausdruck \"ZZ\" nicht auswertbar\n")))
        << info.Out.toStdString();
    EXPECT_TRUE(info.Out.contains(QStringLiteral("Anzahl=-3"))) << info.Out.toStdString();
    EXPECT_TRUE(info.Out.contains(QStringLiteral("Nicht gefertigt: Reihe: Anzahl n = -3 kann nicht gefertigt werden\n")))
        << info.Out.toStdString();
}
#endif
#endif

TEST_F(TOvGenTool, SampleMachineWithoutOptions)
{
    const QString out = Path(QStringLiteral("deep/er/Nutplatte.spf"));
    QDir().mkpath(Path(QStringLiteral("deep/er")));
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old program\r\n");
    }
    const TToolRun run = RunOvGen({ cOvGenDocuments + QStringLiteral("Nutplatte.ldf"), out });
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QList<QByteArray> lines = OvGenFileBytes(out).split('\n');
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines[0], "; Nutplatte\r");
    EXPECT_EQ(lines[1], "; " OVGEN_FILE_VERSION "\r");
    EXPECT_EQ(lines[2], "N102 OV_INIT\r");
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(" RET\r")) << lines[lines.size() - 2].toStdString();
    EXPECT_TRUE(lines.last().isEmpty());
}

#ifdef OVSIM_EXE
// The sample configuration defines every cycle the post-processor calls for the
// simulation: a generated program runs there without options, the ISO code block (machined
// first: code blocks come before every tool) moves where its placeholders put it, and the
// program ends with the retract after the saw cut.
TEST_F(TOvGenTool, GeneratedProgramSimulatesOnTheSampleMachine)
{
    const TToolRun sim = RunToolToEnd(OVSIM_EXE, { QStringLiteral("moves"), cOvGenTestData + QStringLiteral("/Generator/Golden/Nutplatte.spf") });
    const QString &err = sim.Err;
    ASSERT_EQ(sim.Code, 0) << err.toStdString();
    const QStringList lines = sim.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2);
    EXPECT_TRUE(lines.last().startsWith(QLatin1String("total "))) << lines.last().toStdString();
    // Line 9 of the program: "G0 Z20" of the ISO code at X600 Y120.
    EXPECT_TRUE(lines.contains(QStringLiteral("9 G0 22.000 600.000 120.000 20.000"))) << lines.join(QLatin1Char('\n')).toStdString();
    // Line 74: the retract at the far end of the saw cut through the panel.
    EXPECT_TRUE(lines.contains(QStringLiteral("74 G0 19.000 873.068 450.000 0.000"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(err.contains(QLatin1String("Error"))) << err.toStdString();
}

// A generated full circle runs once round in the simulation, which counts TURN as the
// control does: the rings of the free pocket's golden program (written without TURN, back
// at their start) at radius 2 (line 13) and 7 (line 15) take one circumference each at
// F6000 (100 mm/s: 4 pi mm in 125.664 ms, 14 pi mm in 439.823 ms) and end where they
// began.
TEST_F(TOvGenTool, GeneratedFullCirclesSimulateAsOneTurn)
{
    const QStringList lines
        = RunToolChecked(OVSIM_EXE, { QStringLiteral("moves"), cOvGenTestData + QStringLiteral("/Generator/Golden/FreieTasche-Inselinsel.spf") })
              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const char *ring : { "13 G3 125.664 152.000 100.000 -8.000", "15 G3 439.823 157.000 100.000 -8.000" })
        EXPECT_TRUE(lines.contains(QLatin1String(ring))) << ring << "\n" << lines.join(QLatin1Char('\n')).toStdString();
}
#endif

#if defined(OVSIM_EXE) && defined(OVCONV_EXE) && defined(OVNEST_EXE)
namespace
{

// One move of "ovsim moves": the tool tip in panel coordinates (top at Z 0).
struct TSimMove {
    int Line = 0;
    QString Kind;
    double X = 0, Y = 0, Z = 0;
};

std::vector<TSimMove> OvGenSimMoves(const QString &Output)
{
    std::vector<TSimMove> moves;
    for (const QString &line : Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.size() == 6)
            moves.push_back({ f[0].toInt(), f[1], f[3].toDouble(), f[4].toDouble(), f[5].toDouble() });
    }
    return moves;
}

// Whether Moves hold a move of the given kind from one point to another (within 0.002).
bool OvGenMoved(const std::vector<TSimMove> &Moves, const char *Kind, std::array<double, 3> From, std::array<double, 3> To)
{
    for (size_t i = 1; i < Moves.size(); ++i) {
        const TSimMove &a = Moves[i - 1], &b = Moves[i];
        if (b.Kind == QLatin1String(Kind) && std::abs(a.X - From[0]) <= 0.002 && std::abs(a.Y - From[1]) <= 0.002
            && std::abs(a.Z - From[2]) <= 0.002 && std::abs(b.X - To[0]) <= 0.002 && std::abs(b.Y - To[1]) <= 0.002
            && std::abs(b.Z - To[2]) <= 0.002)
            return true;
    }
    return false;
}

// The document generated on the sample machine with nothing to tell (ovgen prints
// nothing), and the moves of its program in the simulation; none when either fails.
std::vector<TSimMove> QuietProgramMoves(const QString &Document, const QString &Out)
{
    const TToolRun gen = RunOvGen({ Document, Out });
    EXPECT_EQ(gen.Code, 0) << gen.Err.toStdString();
    EXPECT_TRUE(gen.Out.trimmed().isEmpty()) << gen.Out.toStdString();
    if (gen.Code != 0)
        return {};
    const TToolRun sim = RunToolToEnd(OVSIM_EXE, { QStringLiteral("moves"), Out });
    EXPECT_EQ(sim.Code, 0) << sim.Err.toStdString();
    return sim.Code == 0 ? OvGenSimMoves(sim.Out) : std::vector<TSimMove> {};
}

struct TPanelBox {
    double DX, DY, DZ;
    bool Inside(double X, double Y) const { return X > 0.01 && X < DX - 0.01 && Y > 0.01 && Y < DY - 0.01; }
};

// What makes a simulated program unsafe for the panel, one message per fault; Drillings
// counts the feed moves that enter a side face horizontally.
QStringList OvGenUnsafeMoves(const std::vector<TSimMove> &Moves, const TPanelBox &Panel, int &Drillings)
{
    QStringList faults;
    const auto where = [](const TSimMove &M) {
        return QStringLiteral("line %1 (%2 %3 %4)").arg(M.Line).arg(M.X).arg(M.Y).arg(M.Z);
    };
    Drillings = 0;
    // The rapids after the last feed move go to the park position the settings give (a
    // document converted without them parks as the settings' defaults ask), which lies
    // where the machine has it, not near the panel.
    size_t parking = Moves.size();
    while (parking > 1 && Moves[parking - 1].Kind != QLatin1String("G1") && Moves[parking - 1].Kind != QLatin1String("G2")
        && Moves[parking - 1].Kind != QLatin1String("G3"))
        --parking;
    const TSimMove *feedFrom = nullptr; // the start of the feed move just made
    for (size_t i = 1; i < Moves.size(); ++i) {
        const TSimMove &a = Moves[i - 1];
        const TSimMove &b = Moves[i];
        const double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
        const bool across = std::hypot(dx, dy) > 0.01;
        if (b.Kind == QLatin1String("G0")) {
            // Out of a hole along the feed move just made is no move across the panel.
            bool back = false;
            if (feedFrom) {
                const double ux = feedFrom->X - a.X, uy = feedFrom->Y - a.Y, uz = feedFrom->Z - a.Z;
                const double cx = uy * dz - uz * dy, cy = uz * dx - ux * dz, cz = ux * dy - uy * dx;
                back = cx * cx + cy * cy + cz * cz < 1e-6 && ux * dx + uy * dy + uz * dz > 0;
            }
            if (across && !back) {
                for (int k = 0; k <= 20; ++k) {
                    const double t = k / 20.0;
                    if (Panel.Inside(a.X + dx * t, a.Y + dy * t) && a.Z + dz * t <= 0.001) {
                        faults << QStringLiteral("rapid across the panel at or below its top: ") + where(b);
                        break;
                    }
                }
            } else if (!across && dz < 0 && b.Z < -0.001 && Panel.Inside(b.X, b.Y)) {
                faults << QStringLiteral("rapid down into the panel: ") + where(b);
            }
        }
        feedFrom = b.Kind == QLatin1String("G0") || b.Kind == QLatin1String("wait") ? nullptr : &a;
        // A horizontal drilling starts before a side face, at a height inside the panel,
        // and runs along the face's normal into it.
        if (b.Kind == QLatin1String("G1") && std::fabs(dz) < 1e-6 && b.Z < 0 && b.Z > -Panel.DZ
            && !Panel.Inside(a.X, a.Y) && Panel.Inside(b.X, b.Y)) {
            ++Drillings;
            const bool alongX = std::fabs(dy) < 1e-6 && (a.X <= 0 || a.X >= Panel.DX) && a.Y > 0 && a.Y < Panel.DY;
            const bool alongY = std::fabs(dx) < 1e-6 && (a.Y <= 0 || a.Y >= Panel.DY) && a.X > 0 && a.X < Panel.DX;
            if (!alongX && !alongY)
                faults << QStringLiteral("horizontal drilling not through its face: ") + where(b);
        }
        if (b.Z < -Panel.DZ - 1)
            faults << QStringLiteral("below the panel's underside: ") + where(b);
        if (i < parking && (b.X < -300 || b.X > Panel.DX + 300 || b.Y < -300 || b.Y > Panel.DY + 300))
            faults << QStringLiteral("far outside the panel: ") + where(b);
    }
    return faults;
}

// The message of a cut of the nesting that starts at (X, Y) and runs beyond the Y axis
// of the sample machine.
QString CutBeyondReach(int X, int Y)
{
    return QStringLiteral("Schnitt (Werkzeugtyp 1, Schnittbreite 20 mm): Y-Achse Plus (außerhalb der Reichweite "
                          "der Maschine; Kontur ab X %1, Y %2)")
        .arg(X)
        .arg(Y);
}

// The messages of the dowel drillings in the ends of the two cabinet sides on sheet K1, in
// the order they are generated: the right ends (side 3) first, then the left ends.
// The table top's outline, cornice, decor line and text, which lie at depth 0 in the
// sample, named with the part on a nested sheet.
// A contour starting at (X, Y) drawn at depth 0.
QString RemovesNothing(int X, int Y)
{
    return QStringLiteral("Konturstartpunkt bei X %1, Y %2: Tiefe 0 mm: die Bearbeitung trägt nichts ab").arg(X).arg(Y);
}

// A pocket in a side face at (X, Y) that names neither a tool type nor a tool diameter.
QString SidePocketWithoutTool(int X, int Y)
{
    return QStringLiteral("Rechtecktasche bei X %1, Y %2: Typ (weder Werkzeugtyp noch Werkzeugdurchmesser angegeben)")
        .arg(X)
        .arg(Y);
}

// A foreign file as a shop receives it, in Folder: converted into a document by ovconv,
// traced by ldfgeom (where built), generated on the sample machine and simulated.
struct TForeignProgram {
    QString Converted; // ovconv's standard error, then its standard output
    QStringList Traced; // ldfgeom's lines
    QString Messages; // generation's
    QString Nc;
    std::vector<TSimMove> Moves;
};

TForeignProgram OvGenForeign(const QDir &Folder, const QString &Foreign)
{
    TForeignProgram p;
    const QString document = Folder.filePath(QFileInfo(Foreign).completeBaseName() + QStringLiteral(".ldf"));
    const QString out = Folder.filePath(QFileInfo(Foreign).completeBaseName() + QStringLiteral(".spf"));
    const TToolRun conv = RunToolToEnd(OVCONV_EXE, { Foreign, document });
    p.Converted = conv.Err + conv.Out;
    EXPECT_EQ(conv.Code, 0) << p.Converted.toStdString();
#ifdef LDFGEOM_EXE
    p.Traced = RunToolChecked(LDFGEOM_EXE, { document }).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
#endif
    p.Messages = RunToolChecked(OVGEN_EXE, { document, out });
    p.Nc = QString::fromLatin1(OvGenFileBytes(out));
    p.Moves = OvGenSimMoves(RunToolChecked(OVSIM_EXE, { QStringLiteral("moves"), out }));
    return p;
}

QStringList NestedSideDrillings()
{
    QStringList lines;
    const auto line = [&lines](int Side, int X, int Y) {
        lines << QStringLiteral("Teil Seitenwand, Bohrung: Seite %1 bei X %2, Y %3 ist von außen nicht erreichbar "
                                "(vor ihr liegt Material der Platte, wie bei einem verschachtelten Teil vor dem "
                                "Zuschnitt): nicht gebohrt")
                     .arg(Side)
                     .arg(X)
                     .arg(Y);
    };
    for (int y : { 102, 462, 682, 1042 })
        line(3, 2326, y);
    for (int y : { 1042, 682, 462, 102 })
        line(1, 1606, y);
    return lines;
}

} // namespace

// The sample installation as a user meets it: every sample document, the project's MPR
// test files (imported by ovconv) and a sheet ovnest nests from the sample cut list
// generate with the program's default settings, on the sample machine (the sheet on
// SampleXL, the machine for whole sheets), with only the item errors the table names. The
// program is simulated with the machine's tools (every tool it selects is on the machine)
// and must be safe for the panel: no rapid across it at or below its top or down into
// it (a rapid out of a hole is fine), nothing deeper than its underside (1 mm for a
// drilling's or a saw's overrun) or far beside it, every horizontal drilling runs into
// its side face along the face's normal, and the program ends at the safe height (SafeZ
// of the post-processor options, 200).
TEST_F(TOvGenTool, EverySampleDocumentMachinesOnTheSampleMachine)
{
    enum TSource { Document, Mpr, Sheet, SheetOnSample };
    const QString mpr = cOvGenTestData + QStringLiteral("/ImportExport/MPR/");
    // A document whose variable N was deleted while the variable W (N*2) and the final
    // value of the loop "Schleife N" used it; a drilling at (100, 100) besides.
    const QString deleted = Path(QStringLiteral("Geloescht.ldf"));
    {
        RegisterOvItemTypes();
        TItemPlatte board;
        board.SetSize(600, 400, 19);
        board.SetParams({ QStringLiteral("W=N*2") });
        auto *loop = static_cast<TItemLoop *>(board.AddElement(std::make_unique<TItemLoop>()));
        loop->SetInfo(QStringLiteral("Schleife N"));
        loop->FinalValue().SetExpression(QStringLiteral("N"));
        auto *drilling = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
        drilling->Pos().SetRef(TVektor { 100, 100, 0 });
        drilling->Diameter().SetValue(5);
        drilling->Depth().SetValue(12);
        WritePlainDocument(deleted, board);
    }
    // A group spanning a 938 x 300 x 19 board turned right as the editor turns it; the
    // group keeps the board's box, so its items turn about that box's corner and not all
    // of them land on the board. Worked out by hand ((x, y) goes to (y, 300 - x)): the
    // dowel of the front face (side 2) at X 469 goes to the left face (side 1) at Y -169,
    // beside the board; the drilling of the left face at Y 50 to the back face (side 4)
    // at X 50, on the board; the top drilling at (600, 50) to (50, -300).
    const QString turned = Path(QStringLiteral("Gedreht.ldf"));
    {
        TItemPlatte board;
        board.SetSize(938, 300, 19);
        auto *group = static_cast<TItemGruppe *>(board.AddElement(std::make_unique<TItemGruppe>()));
        const auto add = [group](const QString &Info, int Side, const TVektor &At, Extended Depth) {
            auto *d = static_cast<TItemBohrung *>(group->AddElement(std::make_unique<TItemBohrung>()));
            d->SetInfo(Info);
            d->SetSide(Side);
            d->Pos().SetRef(At);
            d->Diameter().SetValue(8);
            d->Depth().SetValue(Depth);
        };
        add(QStringLiteral("Dübel vorn"), 2, { 469, 0, 9.5 }, 20);
        add(QStringLiteral("Dübel links"), 1, { 0, 50, 9.5 }, 20);
        add(QStringLiteral("Dübel oben"), 0, { 600, 50, 0 }, 12);
        group->TurnAround(-3);
        WritePlainDocument(turned, board);
    }
#ifdef LDFGEOM_EXE
    // The document read back lists the turned drillings where the hand says, each with
    // the normal of its new face.
    {
        const TToolRun geom = RunToolToEnd(LDFGEOM_EXE, { turned });
        ASSERT_EQ(geom.Code, 0) << geom.Err.toStdString();
        const QString listed = geom.Out;
        for (const char *line : { "Seite 1 Index 0: P 0,-169,9.5 R -1,0,0 D 8 T 20\n",
                 "Seite 4 Index 0: P 50,300,9.5 R 0,1,0 D 8 T 20\n", "Seite 0 Index 0: P 50,-300,0 R 0,0,-1 D 8 T 12\n" })
            EXPECT_TRUE(listed.contains(QLatin1String(line))) << line << "\n" << listed.toStdString();
    }
#endif
    const struct {
        TSource Source;
        QString File;
        TPanelBox Panel;
        int HorizontalDrillings = 0;
        QStringList Errors = {};
        // Cuts (start X, Y, end X, Y) the simulated program must mill at CutDepth below
        // the top (0: through the board).
        std::vector<std::array<double, 4>> Cuts = {};
        double CutDepth = 0;
    } cases[] = {
        // Vertical dowels and shelf-pin rows, horizontal dowels in both ends (sides 1 and 3),
        // a through drilling.
        { Document, cOvGenDocuments + QStringLiteral("Seitenwand.ldf"), { 720, 560, 19 }, 4 },
        // A 6 mm router for the decor line, a 3 mm engraver for the text. The outline, the
        // cornice, the decor line and the text lie at depth 0 in the sample: milled along
        // the face, removing nothing, and each is named.
        // The table top's outline is cut through, the rest at its depths: nothing to tell.
        { Document, cOvGenDocuments + QStringLiteral("Tischplatte.ldf"), { 1200, 800, 25 } },
        // Dowels in the front and the back edge (sides 2 and 4).
        { Document, cOvGenDocuments + QStringLiteral("Regal.ldf"), { 938, 300, 19 }, 2 },
        { Document, cOvGenDocuments + QStringLiteral("Nutplatte.ldf"), { 800, 500, 19 } },
        // Consoles and cups; the tilted working plane holds no machining.
        { Document, cOvGenDocuments + QStringLiteral("Aufspannung.ldf"), { 800, 600, 19 } },
        { Document, cOvGenDocuments + QStringLiteral("Beschlag.ldf"), { 80, 60, 19 } },
        // The users of the deleted variable, named as the editor names them; the loop
        // is left out, not repeated up to the end it had before.
        { Document, deleted, { 600, 400, 19 }, 0,
          { QStringLiteral("Variable W: Variable \"N\" ist nirgends festgelegt"),
            QStringLiteral("Schleife N: Ausdruck \"N\" nicht auswertbar: nicht bearbeitet") } },
        // The turned group: the drillings that left the board are named and not drilled.
        { Document, turned, { 938, 300, 19 }, 1,
          { QStringLiteral("Dübel vorn: Bohrung auf Seite 1 bei X 0, Y -169 liegt außerhalb der Platte (938 x 300): "
                           "nicht gebohrt"),
            QStringLiteral("Dübel oben: Bohrung auf Seite 0 bei X 50, Y -300 liegt außerhalb der Platte (938 x 300): "
                           "nicht gebohrt") } },
        // A drilling in a tilted plane (generation's own document, the sample's clamping
        // document as it was): no tool of the machine drills in its direction, the user
        // reads so.
        { Document, cOvGenTestData + QStringLiteral("/Generator/Documents/Ebene-Bohrung.ldf"), { 800, 600, 19 }, 0,
          // Its place in the tilted plane through (120, 0, 0), (0, 100, 0) and (0, 0, 19), and
          // the plane's normal (1/120, 1/100, 1/19) normalised, drilled into: no tool has it.
          { QStringLiteral("Bohrung bei X -6.02, Y 30.29: Richtung (kein Werkzeug in Richtung (-0.154, -0.184, -0.971))") } },
        // Drillings of tool type 1 (and 2 for the through drilling), contours without one.
        // Its groove (TI 6, NB 4, no RK: centred on Y 150 from X 0 to 500) is cut 6 deep
        // by the sample machine's saw of 300 x 3.2 (the file names no tool): two passes,
        // along Y 150 - 2 + 1.6 = 149.6 and back along 150 + 2 - 1.6 = 150.4, the blade's
        // centre from X -42 to 542 so that its rim 6 deep (half chord sqrt(150^2 - 144^2)
        // = 42) reaches both ends of the groove and not beyond.
        { Mpr, mpr + QStringLiteral("minimal.mpr"), { 500, 300, 16 }, 0, {},
          { { -42, 149.6, 542, 149.6 }, { 542, 150.4, -42, 150.4 } }, 6 },
        // Written for another machine: its tool numbers as tool types, which the sample
        // machine does not have; the row and the horizontal drilling are drilled.
        { Mpr, mpr + QStringLiteral("vendor.mpr"), { 800, 600, 19 }, 1,
          { QStringLiteral("Rechtecktasche bei X 400, Y 300: Typ (kein passendes Werkzeug mit Werkzeugtyp 112; zuordnen: in der Maschinenkonfiguration "
                           "einem Werkzeug den Werkzeugtyp 112 geben)"),
            QStringLiteral("Nut/Schnitt bei X 0, Y 580: Typ (kein passendes Werkzeug mit Werkzeugtyp 150; zuordnen: in der Maschinenkonfiguration "
                           "einem Werkzeug den Werkzeugtyp 150 geben)"),
            QStringLiteral("Konturstartpunkt bei X 50, Y 50: Typ (kein passendes Werkzeug mit Werkzeugtyp 103; zuordnen: in der Maschinenkonfiguration "
                           "einem Werkzeug den Werkzeugtyp 103 geben)") } },
        // A 35 mm through drilling (a through drill, tool type 2, of 35 mm: the machine's
        // through drill has 8 mm, its 35 mm bit is a hinge boring bit of type 1), a pocket
        // that names neither a tool type nor a tool diameter, and the one drilling of the
        // horizontal row at the panel: it starts on the right end (x 600) and runs along
        // it in +Y, so it cannot be entered from outside; the contour of tool type 7 is
        // switched on by its condition (_BSX > 500 on the 600 wide board: the document's
        // DX), and the machine has no tool of that type.
        { Mpr, mpr + QStringLiteral("expressions.mpr"), { 600, 400, 18 }, 0,
          { QStringLiteral("Bohrung bei X 300, Y 200: Durchmesser (kein Bohrer mit Durchmesser 35 mm und Werkzeugtyp 2)"),
            QStringLiteral("Kreistasche bei X 300, Y 200: Typ (weder Werkzeugtyp noch Werkzeugdurchmesser angegeben)"),
            QStringLiteral("Konturstartpunkt bei X 32, Y 32: Typ (kein passendes Werkzeug mit Werkzeugtyp 7; zuordnen: in der "
                           "Maschinenkonfiguration einem Werkzeug den Werkzeugtyp 7 geben)"),
            QStringLiteral("Lochreihe: Seite 2 bei X 600, Y 200 ist von außen nicht erreichbar (vor ihr liegt "
                           "Material der Platte, wie bei einem verschachtelten Teil vor dem Zuschnitt): nicht "
                           "gebohrt") } },
        // Four pockets in the side faces, none with a tool type or a tool diameter.
        { Mpr, mpr + QStringLiteral("cases/side-pockets.mpr"), { 600, 400, 19 }, 0,
          { SidePocketWithoutTool(0, 100), SidePocketWithoutTool(600, 100), SidePocketWithoutTool(100, 0),
              SidePocketWithoutTool(100, 400) } },
        // Contours drawn at depth 0 (no depth in the file) remove nothing: named.
        { Mpr, mpr + QStringLiteral("cases/closed-contour-start.mpr"), { 600, 400, 19 }, 0, { RemovesNothing(360, 0) } },
        { Mpr, mpr + QStringLiteral("cases/contour-depth.mpr"), { 600, 400, 19 } },
        // Its contour starts at X 20 in a system mirrored in X: 576 - 20.
        { Mpr, mpr + QStringLiteral("cases/coordinate-systems.mpr"), { 576, 461, 19 }, 0, { RemovesNothing(556, 30) } },
        { Mpr, mpr + QStringLiteral("cases/drilling-rows.mpr"), { 600, 400, 19 } },
        { Mpr, mpr + QStringLiteral("cases/incremental-contour.mpr"), { 600, 400, 19 } },
        { Mpr, mpr + QStringLiteral("cases/no-end-marker.mpr"), { 600, 400, 19 } },
        { Mpr, mpr + QStringLiteral("cases/reversed-contour.mpr"), { 600, 400, 19 }, 0, { RemovesNothing(100, 100) } },
        { Mpr, mpr + QStringLiteral("cases/two-millings.mpr"), { 600, 400, 19 }, 0, { RemovesNothing(360, 0), RemovesNothing(500, 200) } },
        // Pockets of tool type 1 turning either way, one with corner radii, one circular.
        { Mpr, mpr + QStringLiteral("cases/pocket-sense.mpr"), { 600, 400, 19 } },
        // Drawings (ovconv reads them the same way): arcs round centres off the 0.001 grid,
        // and quarter ellipses.
        { Mpr, cOvGenTestData + QStringLiteral("/ImportExport/DXF/cases/drawn-arcs.dxf"), { 800, 600, 19 } },
        { Mpr, cOvGenTestData + QStringLiteral("/ImportExport/DXF/cases/quarter-ellipses.dxf"), { 800, 600, 19 } },
        // A contour drawn 10 above the face: nothing to mill, and the user reads why.
        { Mpr, cOvGenTestData + QStringLiteral("/ImportExport/DXF/cases/above-panel.dxf"), { 600, 400, 19 }, 0,
          { QStringLiteral("Konturstartpunkt bei X 100, Y 100: Tiefe -10 mm liegt über der Fläche: nicht bearbeitet") } },
        // The second sheet (material "Dekor weiss"): the cuts of tool type 1 and width 20.
        { Sheet, QStringLiteral("K2.ldf"), { 3600, 2000, 19 } },
        // The first sheet: two cabinet sides at (1606, 2) and (1606, 582) with their dowels
        // in both ends (x 1606 and 2326 on the sheet), which lie inside the uncut sheet:
        // left out, each named with its part and place; everything else is machined.
        { Sheet, QStringLiteral("K1.ldf"), { 3600, 2000, 19 }, 0,
          NestedSideDrillings() },
        // The same sheets on the sample machine, whose Y axis ends at 1560 (the sheets lie
        // at Y 0): a cut whose path runs further (K1: from (792, 1217) up to Y 1948, from
        // (812, -20) up to 1672, from (1596, -20) up to 1936; K2: from (808, 117) up to
        // 1584) is left out for the Y axis, not for a usable length (it goes 19 deep; the
        // 20 mm router may go 45, other tools less). Every other cut is milled through the board:
        // K1 along Y 1212 from X -20 to 807, along Y 1112 and Y 552 from 817 to 1591 and
        // along Y 572 from 1601 to 2331; K2 along Y 848 from -20 to 803.
        { SheetOnSample, QStringLiteral("K1.ldf"), { 3600, 2000, 19 }, 0,
          QStringList { CutBeyondReach(792, 1217), CutBeyondReach(812, -20), CutBeyondReach(1596, -20) }
              + NestedSideDrillings(),
          { { -20, 1212, 807, 1212 }, { 817, 1112, 1591, 1112 }, { 817, 552, 1591, 552 },
              { 1601, 572, 2331, 572 } } },
        { SheetOnSample, QStringLiteral("K2.ldf"), { 3600, 2000, 19 }, 0, { CutBeyondReach(808, 117) },
          { { -20, 848, 803, 848 } } },
    };

    // The sheets of the sample cut list, with its part programs beside it.
    const QString nest = Path(QStringLiteral("nest"));
    ASSERT_TRUE(QDir().mkpath(nest));
    for (const QString &name : QDir(cOvGenDocuments).entryList(QDir::Files))
        ASSERT_TRUE(OvGenCopy(cOvGenDocuments + name, nest + QLatin1Char('/') + name));
    {
        const TToolRun nested = RunToolToEnd(OVNEST_EXE, { QStringLiteral("run"), nest + QStringLiteral("/Kitchen.xprt"),
            QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--time-limit"), QStringLiteral("1000"),
            QStringLiteral("--sheets"), nest + QStringLiteral("/K.xpln") });
        ASSERT_EQ(nested.Code, 0) << nested.Err.toStdString();
    }

    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        QString document = c.File;
        QStringList machine;
        if (c.Source == Mpr) {
            document = Path(QFileInfo(c.File).completeBaseName() + QStringLiteral(".ldf"));
            const TToolRun conv = RunToolToEnd(OVCONV_EXE, { c.File, document });
            ASSERT_EQ(conv.Code, 0) << conv.Err.toStdString();
        } else if (c.Source == Sheet || c.Source == SheetOnSample) {
            document = nest + QLatin1Char('/') + c.File;
            if (c.Source == Sheet)
                machine = { QStringLiteral("--machine"), QStringLiteral("SampleXL") };
        }
        const QString out = Path(QFileInfo(document).completeBaseName()
            + (c.Source == SheetOnSample ? QStringLiteral("-sample.spf") : QStringLiteral(".spf")));
        const TToolRun run = RunOvGen(QStringList(machine) << document << out);
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), c.Errors) << run.Out.toStdString();

        const TToolRun sim = RunToolToEnd(OVSIM_EXE, QStringList(machine) << QStringLiteral("moves") << out);
        EXPECT_EQ(sim.Code, 0) << sim.Err.toStdString();
        EXPECT_FALSE(sim.Err.contains(QLatin1String("is not on the machine"))) << sim.Err.toStdString();
        const std::vector<TSimMove> moves = OvGenSimMoves(sim.Out);
        // A program with nothing to machine only goes to the safe height.
        ASSERT_GT(moves.size(), c.Errors.isEmpty() ? 2u : 0u);
        int drillings = 0;
        const QStringList faults = OvGenUnsafeMoves(moves, c.Panel, drillings);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(drillings, c.HorizontalDrillings);
        EXPECT_GE(moves.back().Z, 200 - 0.001) << "ends at line " << moves.back().Line;
        const double cutZ = c.CutDepth > 0 ? -c.CutDepth : -c.Panel.DZ;
        for (const auto &cut : c.Cuts) {
            bool milled = false;
            for (size_t i = 1; i < moves.size() && !milled; ++i) {
                const TSimMove &a = moves[i - 1];
                const TSimMove &b = moves[i];
                milled = b.Kind == QLatin1String("G1") && std::fabs(a.X - cut[0]) < 0.01 && std::fabs(a.Y - cut[1]) < 0.01
                    && std::fabs(b.X - cut[2]) < 0.01 && std::fabs(b.Y - cut[3]) < 0.01
                    && std::fabs(a.Z - cutZ) < 0.01 && std::fabs(b.Z - cutZ) < 0.01;
            }
            EXPECT_TRUE(milled) << "cut from " << cut[0] << ", " << cut[1] << " to " << cut[2] << ", " << cut[3]
                                << " at Z " << cutZ;
        }
    }
}

// A contour with the tool right of its path and no approach (an outline drawn in the
// editor): on the sample machine the correction is switched on by a rapid in the plane
// above the board, which the control takes, and the router goes down on the path at its
// plunge feed of 2 m/min (10 mm from 5 above the board to 5 deep: 300 ms), not at its
// cutting feed; the path is cut at 6 m/min (the 400 mm along X: 4000 ms) with the tool
// centre 10 right of it.
TEST_F(TOvGenTool, AContourWithoutApproachPlungesAtThePlungeFeed)
{
    const QString doc = Path(QStringLiteral("Eintauchen.ldf"));
    {
        RegisterOvItemTypes();
        TItemPlatte board;
        board.SetSize(600, 400, 19);
        auto *k = static_cast<TItemKontur *>(board.AddElement(std::make_unique<TItemKontur>()));
        k->SetInfo(QStringLiteral("Umriss"));
        k->Diameter().SetValue(20);
        k->Korrekt().SetValue(2);
        k->Position().SetRef(TVektor { 100, 100, 5 });
        auto *line = static_cast<TItemLine *>(k->AddElement(std::make_unique<TItemLine>()));
        line->P0().SetRef(TVektor { 100, 100, 5 });
        line->P1().SetRef(TVektor { 500, 100, 5 });
        WritePlainDocument(doc, board);
    }
    const QString out = Path(QStringLiteral("Eintauchen.spf"));
    const std::vector<TSimMove> moves = QuietProgramMoves(doc, out);
    ASSERT_FALSE(moves.empty());
    const QStringList program = QString::fromLatin1(OvGenFileBytes(out))
                                    .remove(QLatin1Char('\r'))
                                    .split(QLatin1Char('\n'));
    // The block that switches the correction on moves in the plane.
    static const QRegularExpression on(QStringLiteral("^N[0-9]+ G0 G42 X[-0-9.]+ Y[-0-9.]+$"));
    static const QRegularExpression plunge(QStringLiteral("^N[0-9]+ G1 Z-5 F([0-9]+)$"));
    int switched = 0;
    QStringList feeds;
    for (const QString &l : program) {
        switched += on.match(l).hasMatch() ? 1 : 0;
        if (const QRegularExpressionMatch m = plunge.match(l); m.hasMatch())
            feeds << m.captured(1);
    }
    EXPECT_EQ(switched, 1) << program.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(feeds, QStringList { QStringLiteral("2000") })
        << program.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        program.filter(QRegularExpression(QStringLiteral("^N[0-9]+ G1 X500 F6000$"))).size() == 1)
        << program.join(QLatin1Char('\n')).toStdString();
    // The times the simulation gives the plunge and the cut.
    const TToolRun sim = RunToolToEnd(OVSIM_EXE, { QStringLiteral("moves"), out });
    ASSERT_EQ(sim.Code, 0) << sim.Err.toStdString();
    std::vector<double> plungeMs, cutMs;
    double lastZ = 0;
    for (const QString &line : sim.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.size() != 6 || f[1] != QLatin1String("G1"))
            continue;
        const double z = f[5].toDouble();
        if (std::fabs(z + 5) < 0.001 && lastZ > -4.999)
            plungeMs.push_back(f[2].toDouble());
        else if (std::fabs(z + 5) < 0.001) {
            cutMs.push_back(f[2].toDouble());
            EXPECT_NEAR(f[3].toDouble(), 500, 0.002) << line.toStdString();
            EXPECT_NEAR(f[4].toDouble(), 90, 0.002) << line.toStdString();
        }
        lastZ = z;
    }
    ASSERT_EQ(plungeMs.size(), 1u) << sim.Out.toStdString();
    EXPECT_NEAR(plungeMs[0], 300, 1) << sim.Out.toStdString();
    ASSERT_EQ(cutMs.size(), 1u) << sim.Out.toStdString();
    EXPECT_NEAR(cutMs[0], 4000, 1) << sim.Out.toStdString();
}

// The sample table top, a user's first document on the sample machine, machines what it
// shows: its rounded outline cut through the 25 mm board with the 20 mm router outside
// the part (its centre at least 10 from the rounded rectangle 1200 x 800 of radius 50,
// worked out here), the decor 3, the cornice 5, the text 2, the groove and the
// rectangular pocket 8 and the circular pocket 15 deep; nothing deeper than the board,
// and generation has nothing to tell.
TEST_F(TOvGenTool, TheSampleTableTopMachinesItsDepthsAndKeepsItsOutline)
{
    const std::vector<TSimMove> moves
        = QuietProgramMoves(cOvGenDocuments + QStringLiteral("Tischplatte.ldf"), Path(QStringLiteral("Tischplatte.spf")));
    ASSERT_FALSE(moves.empty());

    // Signed distance from the part: the rounded rectangle, positive outside.
    const auto fromPart = [](double X, double Y) {
        const double l = 1200, b = 800, r = 50;
        if (X > r && X < l - r && Y > r && Y < b - r)
            return -std::min({ X, l - X, Y, b - Y });
        return std::hypot(X - std::clamp(X, r, l - r), Y - std::clamp(Y, r, b - r)) - r;
    };
    std::set<double> depths;
    int outline = 0;
    for (const TSimMove &m : moves) {
        if (m.Kind == QLatin1String("wait") || m.Z >= -0.001)
            continue;
        EXPECT_NE(m.Kind, QStringLiteral("G0")) << "rapid move in the board, line " << m.Line;
        EXPECT_GE(m.Z, -25.001) << "line " << m.Line;
        depths.insert(std::round(m.Z * 1000) / 1000);
        if (m.Z < -24.999) {
            ++outline;
            EXPECT_GE(fromPart(m.X, m.Y), 10 - 0.002) << "line " << m.Line << " at " << m.X << ", " << m.Y;
        }
    }
    EXPECT_EQ(depths, (std::set<double> { -25, -15, -8, -5, -3, -2 }));
    // Four lines and four arcs round the part, and the plunge.
    EXPECT_GE(outline, 9);
}

// A shelf's back groove as the palette's "Nut 4" gives it, turned along the shelf: 4 wide,
// 8 deep, naming the grooving saw SA_NUT, which sits on the drilling unit and cuts along
// Y only. The saw aggregate's blade (the same tool type, turned by the C axis, cutting 3.2
// wide) cuts it along X instead, in two passes 0.4 either side of its middle (Y 278 to
// 282 cut); generation has nothing to tell (a message about the named saw read as a
// groove not machined), and the simulation cuts the whole length at Z -8.
TEST_F(TOvGenTool, AShelfGrooveTheNamedSawCannotCutIsCutByAnotherWithoutAWord)
{
    const QString doc = Path(QStringLiteral("Regalboden.ldf"));
    {
        RegisterOvItemTypes();
        TItemPlatte board;
        board.SetSize(800, 300, 19);
        auto *groove = static_cast<TItemNut *>(board.AddElement(std::make_unique<TItemNut>()));
        groove->SetInfo(QStringLiteral("Rückwandnut"));
        groove->P0().SetRef(TVektor { 0, 280, 8 });
        groove->P1().SetRef(TVektor { 800, 280, 8 });
        groove->Width().SetValue(4);
        groove->Tooltype().SetValue(1);
        groove->ToolId().SetExpression(QStringLiteral("SA_NUT"));
        WritePlainDocument(doc, board);
    }
    const std::vector<TSimMove> moves = QuietProgramMoves(doc, Path(QStringLiteral("Regalboden.spf")));
    // The feed moves at the groove's depth, by the Y they run along: from X to X.
    std::map<long, std::pair<double, double>> passes;
    for (size_t i = 1; i < moves.size(); ++i) {
        const TSimMove &a = moves[i - 1];
        const TSimMove &b = moves[i];
        if (b.Kind != QLatin1String("G1") || std::fabs(a.Z + 8) > 0.001 || std::fabs(b.Z + 8) > 0.001)
            continue;
        EXPECT_NEAR(a.Y, b.Y, 0.001) << "line " << b.Line;
        auto [it, made] = passes.try_emplace(std::lround(b.Y * 1000), std::min(a.X, b.X), std::max(a.X, b.X));
        it->second = { std::min({ it->second.first, a.X, b.X }), std::max({ it->second.second, a.X, b.X }) };
    }
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes.begin()->first, 279600);
    EXPECT_EQ(passes.rbegin()->first, 280400);
    for (const auto &[y, span] : passes) {
        EXPECT_LE(span.first, 0.001) << "Y " << y / 1000.0;
        EXPECT_GE(span.second, 799.999) << "Y " << y / 1000.0;
    }
}

// Foreign files in the program and in its simulation on the sample machine, worked out by
// hand from the files (the contours have no tool radius correction, so the program's path
// is the drawn one; the NC text keeps 0.001).
// - The half circle of radius 15 of drawn-arcs.dxf is milled round its drawn centre
//   (392.426, 513.640): the G3 from (403.033, 524.246) has I, J = centre - start =
//   (-10.607, -10.607) and ends at (381.82, 503.033), 5 deep. The quarter of radius 20
//   round (150.0004, 300.0007) from (170, 300.001) has I, J = (-20, 0) and ends at
//   (150, 320.001).
// - The format cut of format-cut.mpr (ZA -3, 3 below the underside of the 19 board) is
//   milled at Z -22, all of it outside the 600 x 400 panel (the tool on the right of the
//   counter-clockwise outline).
// - Horizontal drillings at a height above the underside, on every face.
TEST_F(TOvGenTool, ForeignArcsAndDepthsInTheProgram)
{
    QString messages;
    const auto generate = [this, &messages](const QString &Foreign, QString &Nc, std::vector<TSimMove> &Moves) {
        TForeignProgram p = OvGenForeign(QDir(FDir.path()), Foreign);
        messages = p.Messages;
        Nc = p.Nc;
        Moves = std::move(p.Moves);
    };

    // The arcs of the program: the point they start from, their I and J, their end.
    struct TNcArc {
        double X0, Y0, I, J, X1, Y1;
    };
    const auto arcs = [](const QString &Nc) {
        static const QRegularExpression word(QStringLiteral("\\b([XYIJ])=?(-?[0-9.]+)"));
        std::vector<TNcArc> found;
        double x = 0, y = 0;
        for (const QString &line : Nc.split(QStringLiteral("\r\n"))) {
            double nx = x, ny = y, i = 0, j = 0;
            bool hasI = false;
            for (auto it = word.globalMatch(line); it.hasNext();) {
                const auto m = it.next();
                const double v = m.captured(2).toDouble();
                switch (m.captured(1).at(0).toLatin1()) {
                case 'X': nx = v; break;
                case 'Y': ny = v; break;
                case 'I': i = v; hasI = true; break;
                default: j = v; hasI = true; break;
                }
            }
            if (hasI && (line.contains(QStringLiteral("G2")) || line.contains(QStringLiteral("G3"))))
                found.push_back({ x, y, i, j, nx, ny });
            x = nx;
            y = ny;
        }
        return found;
    };

    QString nc;
    std::vector<TSimMove> moves;
    generate(cOvGenTestData + QStringLiteral("/ImportExport/DXF/cases/drawn-arcs.dxf"), nc, moves);
    EXPECT_EQ(messages, QString());
    const struct {
        double X0, Y0, I, J, X1, Y1;
    } wanted[] = { { 403.033, 524.246, -10.607, -10.607, 381.82, 503.033 },
        { 170, 300.001, -20, 0, 150, 320.001 } };
    const std::vector<TNcArc> found = arcs(nc);
    for (const auto &w : wanted) {
        bool hit = false;
        for (const TNcArc &a : found)
            hit = hit
                || (std::abs(a.X0 - w.X0) <= 0.002 && std::abs(a.Y0 - w.Y0) <= 0.002 && std::abs(a.I - w.I) <= 0.002
                    && std::abs(a.J - w.J) <= 0.002 && std::abs(a.X1 - w.X1) <= 0.002 && std::abs(a.Y1 - w.Y1) <= 0.002);
        EXPECT_TRUE(hit) << "arc from " << w.X0 << ", " << w.Y0 << "\n" << nc.toStdString();
    }
    bool halfEnd = false;
    for (const TSimMove &m : moves)
        halfEnd = halfEnd
            || ((m.Kind == QLatin1String("G2") || m.Kind == QLatin1String("G3")) && std::abs(m.X - 381.82) <= 0.002
                && std::abs(m.Y - 503.033) <= 0.002 && std::abs(m.Z + 5) <= 0.002);
    EXPECT_TRUE(halfEnd);

    generate(cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/format-cut.mpr"), nc, moves);
    // Machined as the file says, and the user told that it goes below the board.
    EXPECT_EQ(messages,
        QStringLiteral("Konturstartpunkt bei X 0, Y 0: Tiefe 22 mm reicht 3 mm über die Platte hinaus (Platte 19 mm, Z-Überstand des "
                       "Werkzeugs 0 mm): das Werkzeug fährt in Konsolen, Sauger oder Tisch\n"));
    double deepest = 0;
    int cuts = 0;
    for (const TSimMove &m : moves) {
        deepest = std::min(deepest, m.Z);
        if (m.Kind == QLatin1String("G1") && std::abs(m.Z + 22) <= 0.002) {
            ++cuts;
            EXPECT_FALSE(m.X > 0.01 && m.X < 599.99 && m.Y > 0.01 && m.Y < 399.99)
                << "line " << m.Line << " inside the panel at " << m.X << ", " << m.Y;
        }
    }
    EXPECT_NEAR(deepest, -22, 0.002);
    EXPECT_GE(cuts, 4);

    // The drillings of side-heights.mpr at ZA 6 enter each of the four faces of the 19
    // board 13 under its top: along X at y 100 (x = 0) and y 300 (x = 600), along Y at x
    // 200 (y = 0) and x 400 (y = 400). Its side pockets name no tool and are left out, each
    // named with its place in the file (XA, YA).
    generate(cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/side-heights.mpr"), nc, moves);
    EXPECT_EQ(messages.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        QStringList({ SidePocketWithoutTool(0, 250), SidePocketWithoutTool(600, 150), SidePocketWithoutTool(450, 0),
            SidePocketWithoutTool(150, 400) }));
    const struct {
        bool AlongX;
        double At;
    } faces[] = { { true, 100 }, { true, 300 }, { false, 200 }, { false, 400 } };
    for (const auto &f : faces) {
        bool entered = false;
        for (size_t i = 1; i < moves.size(); ++i) {
            const TSimMove &a = moves[i - 1], &b = moves[i];
            if (b.Kind != QLatin1String("G1") || std::abs(a.Z - b.Z) > 1e-6 || std::abs(b.Z + 13) > 0.002)
                continue;
            entered = entered || (f.AlongX ? std::abs(a.Y - f.At) <= 0.002 && std::abs(b.Y - f.At) <= 0.002
                                           : std::abs(a.X - f.At) <= 0.002 && std::abs(b.X - f.At) <= 0.002);
        }
        EXPECT_TRUE(entered) << (f.AlongX ? "along X at y " : "along Y at x ") << f.At;
    }

    const auto moved = [&moves](const char *Kind, std::array<double, 3> From, std::array<double, 3> To) {
        return OvGenMoved(moves, Kind, From, To);
    };

    // The ramp of ramp.mpr (ZA 5; its points at Z 0, -5, -5 and -2 count up from the
    // plane ZA puts it in) is milled along its points: from (100, 100) 5 deep down to
    // (300, 100) 10 deep, along to (300, 200) and up the helical quarter round (200, 200)
    // to (200, 300) 7 deep.
    generate(cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/ramp.mpr"), nc, moves);
    EXPECT_EQ(messages, QString());
    EXPECT_TRUE(moved("G1", { 100, 100, -5 }, { 300, 100, -10 })) << nc.toStdString();
    EXPECT_TRUE(moved("G1", { 300, 100, -10 }, { 300, 200, -10 })) << nc.toStdString();
    EXPECT_TRUE(moved("G3", { 300, 200, -10 }, { 200, 300, -7 })) << nc.toStdString();

    // ramp-closed.mpr: a closed rectangle that starts at (190, 100) with a ramp from 6 deep
    // down to 10 at (210, 100), milled with the 10 mm tool on its right (the simulated
    // centre runs at y 95) and left tangentially at AB 10, over its own start. Nowhere
    // along the ramp does a move go below it (8 deep at x 200): the departure rises at the
    // start to 6 and follows the ramp to x 200.
    // Every feed move sampled along its length: nowhere on the centre line y 95 between
    // x 190 and 210 does it go below the ramp drawn there from Top deep to 10.
    const auto aboveTheRamp = [&moves](double Top) {
        for (size_t i = 1; i < moves.size(); ++i) {
            const TSimMove &a = moves[i - 1], &b = moves[i];
            if (b.Kind != QLatin1String("G1"))
                continue;
            for (int k = 0; k <= 40; ++k) {
                const double t = k / 40.0;
                const double x = a.X + t * (b.X - a.X), y = a.Y + t * (b.Y - a.Y), z = a.Z + t * (b.Z - a.Z);
                if (std::abs(y - 95) <= 0.002 && x > 190.002 && x < 209.998) {
                    EXPECT_GE(z, -Top - (x - 190) * (10 - Top) / 20 - 0.002)
                        << "below the ramp at x " << x << ", line " << b.Line;
                }
            }
        }
    };
    generate(cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/ramp-closed.mpr"), nc, moves);
    EXPECT_EQ(messages, QString());
    EXPECT_TRUE(moved("G1", { 190, 95, -6 }, { 210, 95, -10 })) << nc.toStdString();
    EXPECT_TRUE(moved("G1", { 100, 95, -10 }, { 190, 95, -10 })) << nc.toStdString();
    EXPECT_TRUE(moved("G1", { 190, 95, -6 }, { 200, 95, -8 })) << nc.toStdString();
    aboveTheRamp(6);

    // ramp-start-above.mpr: the same contour with its start point drawn 2 above ZA 6 (Z 2):
    // the ramp runs from 4 deep at (190, 100) down to 10 at (210, 100). The tangential
    // approach from x 180 comes in at the start's own depth, 4, and the ramp is cut from
    // there (started at ZA it came in 6 deep and cut the ramp up to 2 mm below it); the
    // departure rises over the start to 4 and follows the ramp to x 200, 7 deep.
    generate(cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/ramp-start-above.mpr"), nc, moves);
    EXPECT_EQ(messages, QString());
    EXPECT_TRUE(moved("G1", { 180, 95, -4 }, { 190, 95, -4 })) << nc.toStdString();
    EXPECT_TRUE(moved("G1", { 190, 95, -4 }, { 210, 95, -10 })) << nc.toStdString();
    EXPECT_TRUE(moved("G1", { 190, 95, -4 }, { 200, 95, -7 })) << nc.toStdString();
    aboveTheRamp(4);

    // approach.mpr: a tangential approach and departure at the distance AB 25 along the
    // line from (100, 100) to (500, 100), 5 deep, the tool on its left: in from x 75,
    // out to x 525 (without AB only the tool radius, 5). The program's path is the
    // contour's (the control offsets it by G41).
    generate(cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/approach.mpr"), nc, moves);
    EXPECT_EQ(messages, QString());
    EXPECT_TRUE(nc.contains(QLatin1String("G41 X75 Y100\r\n"))) << nc.toStdString();
    EXPECT_TRUE(nc.contains(QLatin1String("G1 X525\r\n"))) << nc.toStdString();

    // A foreign file read into a document (Name.ldf) and that written as a drawing: the
    // drawing's name.
    const auto throughADrawing = [this](const QString &Foreign, const QString &Name) {
        const QString ldf = Path(Name + QStringLiteral(".ldf"));
        const QString dxf = Path(Name + QStringLiteral(".dxf"));
        for (const auto &[from, to] : { std::pair { Foreign, ldf }, std::pair { ldf, dxf } }) {
            RunToolChecked(OVCONV_EXE, { from, to });
        }
        return dxf;
    };

    // underside-drillings.mpr: drillings from below at (100, 50) and (300, 50). The same
    // program (and the same messages: the sample machine drills from above only) after a
    // round trip through MPR and through a drawing, and nothing below the top there.
    {
        const QString fixture = cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/underside-drillings.mpr");
        const QString ldf = Path(QStringLiteral("underside-once.ldf"));
        const QString mpr = Path(QStringLiteral("underside-again.mpr"));
        for (const auto &[from, to] : { std::pair { fixture, ldf }, std::pair { ldf, mpr } }) {
            const TToolRun conv = RunToolToEnd(OVCONV_EXE, { from, to });
            ASSERT_EQ(conv.Code, 0) << conv.Err.toStdString();
        }
        generate(fixture, nc, moves);
        const QString firstMessages = messages;
        std::vector<std::array<double, 4>> first;
        for (const TSimMove &m : moves) {
            first.push_back({ double(m.Line), m.X, m.Y, m.Z });
            for (const double x : { 100.0, 300.0 })
                EXPECT_FALSE(std::abs(m.X - x) <= 5 && std::abs(m.Y - 50) <= 5 && m.Z < 0) << "line " << m.Line;
        }
        for (const QString &again : { mpr, throughADrawing(fixture, QStringLiteral("underside-drawn")) }) {
            SCOPED_TRACE(again.toStdString());
            generate(again, nc, moves);
            EXPECT_EQ(messages, firstMessages);
            std::vector<std::array<double, 4>> next;
            for (const TSimMove &m : moves)
                next.push_back({ double(m.Line), m.X, m.Y, m.Z });
            EXPECT_EQ(next, first);
        }
    }

    // pocket-infeed.mpr after a round trip through a drawing: the pocket 8 deep with an
    // infeed of 3 is still milled in passes at 3, 6 and 8.
    {
        const QString dxf = throughADrawing(
            cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/pocket-infeed.mpr"), QStringLiteral("pocket-infeed"));
        generate(dxf, nc, moves);
        for (const double depth : { -3.0, -6.0, -8.0 }) {
            bool pass = false;
            for (const TSimMove &m : moves)
                pass = pass || (m.Kind == QLatin1String("G1") && std::abs(m.Z - depth) <= 0.002);
            EXPECT_TRUE(pass) << depth << "\n" << nc.toStdString();
        }
    }

    // closed-rounded.dxf written as a drawing and read again: its four lines and four arcs
    // (off the 0.001 grid) are milled as one closed path 5 deep, from the start point
    // (327.711, 165.57) round to it, without leaving the cut.
    {
        // Written under another name than the drawing read.
        const QString dxf = throughADrawing(
            cOvGenTestData + QStringLiteral("/ImportExport/DXF/cases/closed-rounded.dxf"), QStringLiteral("closed-rounded-written"));
        generate(dxf, nc, moves);
        EXPECT_EQ(messages, QString());
        std::vector<TSimMove> cut;
        const TSimMove *before = nullptr;
        for (const TSimMove &m : moves) {
            if (m.Kind == QLatin1String("wait"))
                continue;
            if (std::abs(m.Z + 5) <= 0.002) {
                if (!cut.empty()) {
                    EXPECT_TRUE(std::abs(before->Z + 5) <= 0.002) << "the cut left at line " << before->Line;
                }
                cut.push_back(m);
            }
            before = &m;
        }
        ASSERT_EQ(cut.size(), 9u) << nc.toStdString(); // the plunge and the eight elements
        EXPECT_NEAR(cut.front().X, 327.711, 0.002);
        EXPECT_NEAR(cut.front().Y, 165.57, 0.002);
        EXPECT_NEAR(cut.back().X, cut.front().X, 0.0005);
        EXPECT_NEAR(cut.back().Y, cut.front().Y, 0.0005);
        for (size_t i = 1; i < cut.size(); ++i)
            EXPECT_EQ(cut[i].Kind, QLatin1String(i % 2 ? "G1" : "G3")) << i;
    }

    // component/Platte.mpr: the component's holes at its positions, (200, 100) + (20, 10)
    // (its hole at (52, 25) switched off by VA "B 0") and (400, 250) + (20, 10), (52, 25);
    // the component whose file is missing is named with the file looked for.
    {
        const QString cases = cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/component/");
        ASSERT_TRUE(OvGenCopy(cases + QStringLiteral("Platte.mpr"), Path(QStringLiteral("Platte.mpr"))));
        TToolRun conv = RunToolToEnd(OVCONV_EXE, { cases + QStringLiteral("Beschlag.mpr"), Path(QStringLiteral("Beschlag.ldf")) });
        ASSERT_EQ(conv.Code, 0) << conv.Err.toStdString();
        generate(Path(QStringLiteral("Platte.mpr")), nc, moves);
        EXPECT_EQ(messages.trimmed(), QStringLiteral("Externe Gruppe: Datei %1 nicht gefunden: ihre Bearbeitungen fehlen")
                                          .arg(Path(QStringLiteral("Fehlt.ldf"))));
        for (const char *at : { "220,110,", "420,260,", "452,275," })
            EXPECT_TRUE(nc.contains(QLatin1String(at))) << at << "\n" << nc.toStdString();
        EXPECT_FALSE(nc.contains(QLatin1String("252,125,"))) << nc.toStdString();

        // component/Winkelplatte.mpr places Winkel, whose own A = 20 puts its hole at
        // x = A, with VA "A 40": the hole is drilled 10 deep at (200 + 40, 100 + 10), not
        // at the component's own (220, 110). Its VA "Q 5" names no variable of Winkel: the
        // import says so.
        conv = RunToolToEnd(OVCONV_EXE, { cases + QStringLiteral("Winkel.mpr"), Path(QStringLiteral("Winkel.ldf")) });
        ASSERT_EQ(conv.Code, 0) << conv.Err.toStdString();
        ASSERT_TRUE(OvGenCopy(cases + QStringLiteral("Winkelplatte.mpr"), Path(QStringLiteral("Winkelplatte.mpr"))));
        conv = RunToolToEnd(OVCONV_EXE, { Path(QStringLiteral("Winkelplatte.mpr")), Path(QStringLiteral("Winkelplatte.ldf")) });
        ASSERT_EQ(conv.Code, 0) << conv.Err.toStdString();
        EXPECT_TRUE(conv.Err.contains(QLatin1String("Variable Q ist in der Komponente nicht deklariert")));
        generate(Path(QStringLiteral("Winkelplatte.mpr")), nc, moves);
        bool drilled = false, beside = false;
        for (const TSimMove &m : moves) {
            drilled = drilled || (std::abs(m.X - 240) <= 0.002 && std::abs(m.Y - 110) <= 0.002 && std::abs(m.Z + 10) <= 0.002);
            beside = beside || (std::abs(m.X - 220) <= 0.002 && std::abs(m.Y - 110) <= 0.002 && m.Z < 0);
        }
        EXPECT_TRUE(drilled) << nc.toStdString();
        EXPECT_FALSE(beside) << nc.toStdString();

        // component/Beschlagplatte.mpr places Beschlagteil at (200, 100) with VA "A 40";
        // the component's own A = 20. Worked out with A = 40: the row of three from (200 +
        // A, 100 + 20) = (240, 120) at 32 along X, 12 deep; the pocket 40 x 30 (corners 5)
        // round (200 + A + 50, 100 + 80) = (290, 180), so from x 270 to 310 and y 165 to
        // 195, 8 deep; the groove 4 wide from (200 + A, 220) to (300 + A, 220), A / 4 = 10
        // deep; the contour 3 deep from (200 + A + 100, 120) = (340, 120) along 50 to (390,
        // 120), then counter-clockwise with radius 30 to (200 + A + 150, 180) = (390, 180)
        // round (390, 150). With A = 20 all of them lay 20 mm further left and the groove
        // 5 deep.
        conv = RunToolToEnd(OVCONV_EXE, { cases + QStringLiteral("Beschlagteil.mpr"), Path(QStringLiteral("Beschlagteil.ldf")) });
        ASSERT_EQ(conv.Code, 0) << conv.Err.toStdString();
        ASSERT_TRUE(OvGenCopy(cases + QStringLiteral("Beschlagplatte.mpr"), Path(QStringLiteral("Beschlagplatte.mpr"))));
        generate(Path(QStringLiteral("Beschlagplatte.mpr")), nc, moves);
        EXPECT_EQ(messages, QString());
#ifdef LDFGEOM_EXE
        const TToolRun geom = RunToolToEnd(LDFGEOM_EXE, { Path(QStringLiteral("Beschlagplatte.ldf")) });
        ASSERT_EQ(geom.Code, 0) << geom.Err.toStdString();
        const QStringList listed = geom.Out.split(QLatin1Char('\n'));
        for (const char *line : { "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 240,120,0 R 0,0,-1 D 5 T 12",
                 "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 272,120,0 R 0,0,-1 D 5 T 12",
                 "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 304,120,0 R 0,0,-1 D 5 T 12",
                 "Linie TItemRT #11 Seite 0 Nr 1: 275,165,8 -> 305,165,8",
                 "Linie TItemRT #11 Seite 0 Nr 3: 310,170,8 -> 310,190,8",
                 "Linie TItemRT #11 Seite 0 Nr 5: 305,195,8 -> 275,195,8",
                 "Linie TItemRT #11 Seite 0 Nr 7: 270,190,8 -> 270,170,8",
                 "Linie TItemLine #8 Seite 0 Nr 0: 340,120,3 -> 390,120,3",
                 "Bogen TItemArc #12 Seite 0 Nr 0: M 390,150,3 S 390,120,3 E 390,180,3 R 30 W 3.141592654 T 3,3",
                 "Linie TItemNut #13 Seite 0 Nr 0: 240,218,10 -> 340,218,10",
                 "Linie TItemNut #13 Seite 0 Nr 0: 340,222,10 -> 240,222,10" })
            EXPECT_TRUE(listed.contains(QLatin1String(line))) << line << "\n" << listed.join(QLatin1Char('\n')).toStdString();
#endif
        // The program: the row's first hole drilled at (240, 120) 12 deep and nothing
        // below the top at the component's own (220, 120); every cut of the pocket's depth
        // inside its outline, every cut of the groove's depth on its path, the contour
        // along its line and half circle.
        bool row = false, pocket = false, groove = false;
        for (size_t i = 1; i < moves.size(); ++i) {
            const TSimMove &a = moves[i - 1], &m = moves[i];
            row = row || (std::abs(m.X - 240) <= 0.002 && std::abs(m.Y - 120) <= 0.002 && std::abs(m.Z + 12) <= 0.002);
            EXPECT_FALSE(std::abs(m.X - 220) <= 0.002 && std::abs(m.Y - 120) <= 0.002 && m.Z < 0) << "line " << m.Line;
            if (m.Kind != QLatin1String("G1") || std::abs(a.Z - m.Z) > 1e-6)
                continue;
            if (std::abs(m.Z + 8) <= 0.002) {
                pocket = true;
                for (const TSimMove *p : { &a, &m })
                    EXPECT_TRUE(p->X >= 270 - 0.002 && p->X <= 310 + 0.002 && p->Y >= 165 - 0.002 && p->Y <= 195 + 0.002)
                        << "pocket cut at line " << m.Line << ": " << p->X << ", " << p->Y;
            } else if (std::abs(m.Z + 10) <= 0.002) {
                groove = groove || std::abs(std::abs(m.X - a.X) - 100) <= 0.002;
                for (const TSimMove *p : { &a, &m })
                    EXPECT_TRUE(p->X >= 240 - 0.002 && p->X <= 340 + 0.002 && p->Y >= 218 - 0.002 && p->Y <= 222 + 0.002)
                        << "groove cut at line " << m.Line << ": " << p->X << ", " << p->Y;
            } else if (std::abs(m.Z + 3) > 0.002) {
                EXPECT_FALSE(m.Z < 0 && m.Y > 160) << "cut at line " << m.Line << " at depth " << -m.Z;
            }
        }
        EXPECT_TRUE(moved("G1", { 340, 120, -3 }, { 390, 120, -3 })) << nc.toStdString();
        EXPECT_TRUE(moved("G3", { 390, 120, -3 }, { 390, 180, -3 })) << nc.toStdString();
        EXPECT_TRUE(nc.contains(QLatin1String("G3 Y180 I0 J30"))) << nc.toStdString();
        EXPECT_TRUE(row) << nc.toStdString();
        EXPECT_TRUE(pocket) << nc.toStdString();
        EXPECT_TRUE(groove) << nc.toStdString();
    }

    // component/Systemplatte.mpr places Systemteil at (200, 0) with VA "A 40" (its own A =
    // 20). Systemteil's system 1 puts x at A + 100 - x and y at 10 + y. Worked out with A =
    // 40, in the panel:
    // - the drilling at (A / 2, A) in system 1: (200 + 140 - 20, 0 + 10 + 40) = (320, 50),
    //   12 deep (with A = 20 it lay at (310, 30));
    // - the pocket in the face y = 0, 30 long round x = 200 + A + 50 = 290 and A / 4 = 10
    //   above the underside of the 19 board: x 275 to 305, 9 - 4 = 5 to 9 + 4 = 13 below
    //   the top, 10 deep (with A = 20 round x 270, 14 below the top);
    // - contour 1 in system 1, 3 deep: from (A, 100), clockwise round (2A, 100) to (2A, 100
    //   + A), then to (2A, 110 + A); mirrored in x it turns counter-clockwise, from (200 +
    //   140 - 40, 110) = (300, 110) round (260, 110), radius 40, to (260, 150), then to
    //   (260, 160) (with A = 20 round (280, 110) with radius 20).
    {
        const QString cases = cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/component/");
        const TToolRun conv = RunToolToEnd(OVCONV_EXE, { cases + QStringLiteral("Systemteil.mpr"), Path(QStringLiteral("Systemteil.ldf")) });
        ASSERT_EQ(conv.Code, 0) << conv.Err.toStdString();
        // Every formula of the component is kept: the import has nothing to tell.
        EXPECT_FALSE(conv.Err.contains(QLatin1String("Formel")));
        ASSERT_TRUE(OvGenCopy(cases + QStringLiteral("Systemplatte.mpr"), Path(QStringLiteral("Systemplatte.mpr"))));
        generate(Path(QStringLiteral("Systemplatte.mpr")), nc, moves);
        // The sample machine has no tool for a pocket in a side face: it is named where
        // it lies.
        EXPECT_EQ(messages.trimmed().toStdString(), SidePocketWithoutTool(290, 0).toStdString());
#ifdef LDFGEOM_EXE
        const TToolRun geom = RunToolToEnd(LDFGEOM_EXE, { Path(QStringLiteral("Systemplatte.ldf")) });
        ASSERT_EQ(geom.Code, 0) << geom.Err.toStdString();
        const QStringList listed = geom.Out.split(QLatin1Char('\n'));
        for (const char *line : { "Bohrung TItemBohrung #19 Seite 0 Index 0: P 320,50,0 R 0,0,-1 D 5 T 12",
                 "Linie TItemRT #11 Seite 2 Nr 1: 275,10,13 -> 305,10,13",
                 "Linie TItemRT #11 Seite 2 Nr 2: 305,10,13 -> 305,10,5",
                 "Linie TItemRT #11 Seite 2 Nr 3: 305,10,5 -> 275,10,5",
                 "Linie TItemRT #11 Seite 2 Nr 4: 275,10,5 -> 275,10,13",
                 "Bogen TItemArc #12 Seite 0 Nr 0: M 260,110,3 S 300,110,3 E 260,150,3 R 40 W 1.570796327 T 3,3",
                 "Linie TItemLine #8 Seite 0 Nr 0: 260,150,3 -> 260,160,3" })
            EXPECT_TRUE(listed.contains(QLatin1String(line))) << line << "\n" << listed.join(QLatin1Char('\n')).toStdString();
#endif
        // The program: the hole drilled 12 deep at (320, 50) and nothing below the top at
        // the component's own (310, 30); the contour along its quarter circle and line,
        // and no cut below the top where A = 20 put them.
        bool drilled = false;
        for (const TSimMove &m : moves) {
            drilled = drilled || (std::abs(m.X - 320) <= 0.002 && std::abs(m.Y - 50) <= 0.002 && std::abs(m.Z + 12) <= 0.002);
            EXPECT_FALSE(std::abs(m.X - 310) <= 0.002 && std::abs(m.Y - 30) <= 0.002 && m.Z < 0) << "line " << m.Line;
            EXPECT_FALSE(m.Z < 0 && m.X > 261 && m.Y > 111) << "cut at line " << m.Line << ": " << m.X << ", " << m.Y;
        }
        EXPECT_TRUE(drilled) << nc.toStdString();
        EXPECT_TRUE(moved("G3", { 300, 110, -3 }, { 260, 150, -3 })) << nc.toStdString();
        EXPECT_TRUE(nc.contains(QLatin1String("G3 X260 Y150 I-40 J0"))) << nc.toStdString();
        EXPECT_TRUE(moved("G1", { 260, 150, -3 }, { 260, 160, -3 })) << nc.toStdString();
    }

    // component/Spiegelplatte.mpr places Spiegelteil (a drilling 10 deep at (20, 10); a
    // contour 5 deep from (10, 10) to (60, 10) and on to (60, 30), the tool on its left,
    // above the path) at (200, 100) in a system that puts y at 400 - y. Worked out by
    // hand, the component mirrored about its place: the drilling at (220, 400 - 110) =
    // (220, 290); the contour from (210, 290) to (260, 290) and on to (260, 270) with the
    // tool on its right, below the path as the component has it: the router of diameter
    // 10 runs from (210, 285) to (255, 285) and down to (255, 270). Moved only, the hole
    // was drilled at (220, 310) and the router ran above the path.
    {
        const QString cases = cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/component/");
        RunToolChecked(OVCONV_EXE, { cases + QStringLiteral("Spiegelteil.mpr"), Path(QStringLiteral("Spiegelteil.ldf")) });
        ASSERT_TRUE(OvGenCopy(cases + QStringLiteral("Spiegelplatte.mpr"), Path(QStringLiteral("Spiegelplatte.mpr"))));
        generate(Path(QStringLiteral("Spiegelplatte.mpr")), nc, moves);
        EXPECT_EQ(messages, QString());
#ifdef LDFGEOM_EXE
        const QStringList listed = RunToolChecked(LDFGEOM_EXE, { Path(QStringLiteral("Spiegelplatte.ldf")) }).split(QLatin1Char('\n'));
        for (const char *line : { "Bohrung TItemBohrung #19 Seite 0 Index 0: P 220,290,0 R 0,0,-1 D 8 T 10",
                 "Linie TItemLine #8 Seite 0 Nr 0: 210,290,5 -> 260,290,5",
                 "Linie TItemLine #8 Seite 0 Nr 0: 260,290,5 -> 260,270,5" })
            EXPECT_TRUE(listed.contains(QLatin1String(line))) << line << "\n" << listed.join(QLatin1Char('\n')).toStdString();
#endif
        bool drilled = false;
        for (const TSimMove &m : moves) {
            drilled = drilled || (std::abs(m.X - 220) <= 0.002 && std::abs(m.Y - 290) <= 0.002 && std::abs(m.Z + 10) <= 0.002);
            EXPECT_FALSE(m.Z < 0 && m.Y > 290.002) << "cut at line " << m.Line << ": " << m.X << ", " << m.Y;
        }
        EXPECT_TRUE(drilled) << nc.toStdString();
        EXPECT_TRUE(moved("G1", { 210, 285, -5 }, { 255, 285, -5 })) << nc.toStdString();
        EXPECT_TRUE(moved("G1", { 255, 285, -5 }, { 255, 270, -5 })) << nc.toStdString();
    }

    // component/Drehplatte.mpr places its items in systems turned by 90 and 30 degrees
    // (worked out by hand in the MPR cases test). The program, simulated: the router of
    // diameter 10 runs on the left of contour 1 (from (400, 100) up to (400, 200)): at x
    // 395, 5 deep, and counter-clockwise round (350, 200) with radius 45 to (350, 245); on
    // the right of contour 2 (along 30 degrees from (100, 300)): 5 to the right of it,
    // from (102.5, 295.67) to (189.103, 345.67), 3 deep; on the left of the component's
    // contour, turned with it: from (285, 110) up to y 155, 5 deep. The holes are drilled
    // at (186.603, 350), (580, 310) and (290, 120); the horizontal drilling along +Y
    // into the face y = 0 at x 350. Nothing is cut on the other side of any contour.
    {
        const QString cases = cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/component/");
        RunToolChecked(OVCONV_EXE, { cases + QStringLiteral("Spiegelteil.mpr"), Path(QStringLiteral("Spiegelteil.ldf")) });
        ASSERT_TRUE(OvGenCopy(cases + QStringLiteral("Drehplatte.mpr"), Path(QStringLiteral("Drehplatte.mpr"))));
        TForeignProgram p = OvGenForeign(QDir(FDir.path()), Path(QStringLiteral("Drehplatte.mpr")));
        nc = p.Nc;
        moves = p.Moves;
        // The component placed at (300, 100) and turned about it: its drilling (20, 10) at
        // (290, 120), its contour (10, 10), (60, 10), (60, 30) at (290, 110), (290, 160),
        // (270, 160), the tool on its left as in the component. The horizontal drilling
        // along 30 degrees is named.
        EXPECT_TRUE(p.Converted.contains(QString::fromUtf8("im gedrehten Koordinatensystem 02 auf keine Plattenkante "
                                                           "gerichtet (30°): nicht übernommen")))
            << p.Converted.toStdString();
        EXPECT_EQ(p.Messages, QString());
        // Converted without the settings (ovconv without --ini), the panel takes the
        // settings' defaults: the program ends with the park move (it ended without).
        EXPECT_TRUE(nc.contains(QLatin1String("G53 G0 X0 Y0")) && nc.contains(QLatin1String("OV_END(0,0,")))
            << nc.toStdString();
        EXPECT_FALSE(nc.contains(QLatin1String("OV_END(,,)"))) << nc.toStdString();
#ifdef LDFGEOM_EXE
        for (const char *line : { "Bohrung TItemBohrung #19 Seite 0 Index 0: P 290,120,0 R 0,0,-1 D 8 T 10",
                 "Linie TItemLine #8 Seite 0 Nr 0: 290,110,5 -> 290,160,5",
                 "Linie TItemLine #8 Seite 0 Nr 0: 290,160,5 -> 270,160,5" })
            EXPECT_TRUE(p.Traced.contains(QLatin1String(line))) << line << "\n" << p.Traced.join(u'\n').toStdString();
#endif
        const auto drilledAt = [&moves](double X, double Y, double Depth) {
            for (const TSimMove &m : moves)
                if (std::abs(m.X - X) <= 0.002 && std::abs(m.Y - Y) <= 0.002 && std::abs(m.Z + Depth) <= 0.002)
                    return true;
            return false;
        };
        EXPECT_TRUE(drilledAt(186.603, 350, 10)) << nc.toStdString();
        EXPECT_TRUE(drilledAt(580, 310, 10)) << nc.toStdString();
        EXPECT_TRUE(drilledAt(290, 120, 10)) << nc.toStdString();
        EXPECT_TRUE(moved("G1", { 395, 100, -5 }, { 395, 200, -5 })) << nc.toStdString();
        EXPECT_TRUE(moved("G3", { 395, 200, -5 }, { 350, 245, -5 })) << nc.toStdString();
        EXPECT_TRUE(moved("G1", { 102.5, 295.67, -3 }, { 189.103, 345.67, -3 })) << nc.toStdString();
        EXPECT_TRUE(moved("G1", { 285, 110, -5 }, { 285, 155, -5 })) << nc.toStdString();
        for (const TSimMove &m : moves) {
            // Right of contour 1's line, left of contour 2's, right of the component's.
            EXPECT_FALSE(m.Z < 0 && m.X > 400.002 && m.Y > 100 && m.Y < 200) << "line " << m.Line;
            EXPECT_FALSE(m.Z < 0 && m.X > 290.002 && m.X < 296 && m.Y > 110 && m.Y < 160) << "line " << m.Line;
        }
    }

    // SIN(30) in degrees: the hole of angles.mpr at x 360 + 50, y 100 + 50 + 45.
    generate(cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/angles.mpr"), nc, moves);
    EXPECT_EQ(messages, QString());
    bool drilled = false;
    for (const TSimMove &m : moves)
        drilled = drilled || (std::abs(m.X - 410) <= 0.002 && std::abs(m.Y - 195) <= 0.002 && std::abs(m.Z + 10) <= 0.002);
    EXPECT_TRUE(drilled) << nc.toStdString();

    // An arc of the underside drawn behind a contour of the top does not continue that
    // contour (it lies on another face, 10 mm from the line's end in depth): the contour's
    // line is milled, the arc is named and not milled from the top, also after a round
    // trip through a drawing; nor is a contour of the underside milled on a machine that
    // mills from above only.
    {
        const QString drawn = cOvGenTestData + QStringLiteral("/ImportExport/DXF/cases/underside-arc.dxf");
        const QString ldf = Path(QStringLiteral("underside-arc-once.ldf"));
        const QString back = Path(QStringLiteral("underside-arc-back.dxf"));
        for (const auto &[from, to] : { std::pair { drawn, ldf }, std::pair { ldf, back } }) {
            const TToolRun conv = RunToolToEnd(OVCONV_EXE, { from, to });
            ASSERT_EQ(conv.Code, 0) << conv.Err.toStdString();
        }
        const struct {
            QString File;
            const char *Message;
            double X0, Y0, X1, Y1; // the region nothing is cut in
        } undersides[] = {
            { drawn, "Fräsbogen bei X 400, Y 200: gehört zu keinem Konturanfang: nicht bearbeitet", 400.01, 149.99,
                500.01, 250.01 },
            { back, "Fräsbogen bei X 400, Y 200: gehört zu keinem Konturanfang: nicht bearbeitet", 400.01, 149.99,
                500.01, 250.01 },
            { cOvGenTestData + QStringLiteral("/ImportExport/DXF/cases/underside-contour.dxf"), "Konturstartpunkt bei X 100, Y 100: Richtung (kein Werkzeug für Seite 5)",
                94.99, 94.99, 255.01, 205.01 },
        };
        for (const auto &u : undersides) {
            SCOPED_TRACE(u.File.toStdString());
            generate(u.File, nc, moves);
            EXPECT_TRUE(messages.contains(QString::fromUtf8(u.Message))) << messages.toStdString();
            for (const TSimMove &m : moves)
                EXPECT_FALSE(m.Z < -0.001 && m.X > u.X0 && m.X < u.X1 && m.Y > u.Y0 && m.Y < u.Y1)
                    << "line " << m.Line << " at " << m.X << ", " << m.Y << ", " << m.Z;
        }
    }

    // unequal-scale.dxf: the hole of the block placed with scale 2 in X and Y is drilled at
    // (120, 140), 12 deep, and nothing else is cut: the hole placed with scales (2, 1) and
    // the start circle placed with (1, 3) are left out (the import names them), so their
    // lines are named as loose, not milled.
    generate(cOvGenTestData + QStringLiteral("/ImportExport/DXF/cases/unequal-scale.dxf"), nc, moves);
    EXPECT_TRUE(messages.contains(QStringLiteral("Fräslinie bei X 100, Y 300: gehört zu keinem Konturanfang: nicht bearbeitet")))
        << messages.toStdString();
    {
        bool hole = false;
        for (const TSimMove &m : moves) {
            const bool there = std::abs(m.X - 120) <= 0.002 && std::abs(m.Y - 140) <= 0.002;
            hole = hole || (there && std::abs(m.Z + 12) <= 0.002);
            EXPECT_FALSE(m.Z < -0.001 && !there) << "line " << m.Line << " at " << m.X << ", " << m.Y << ", " << m.Z;
        }
        EXPECT_TRUE(hole) << nc.toStdString();
    }

    // The quarter ellipse item 100 x 40 round (600, 500) of quarter-ellipse.OvLdx (no
    // precision variable) is milled 5 deep from (700, 500) to (600, 540) along arcs that
    // stay within 0.1 of it (the NC keeps 0.001); their length is within 0.05 of the
    // quarter's 115.0656.
    generate(cOvGenTestData + QStringLiteral("/ImportExport/XML/cases/quarter-ellipse.OvLdx"), nc, moves);
    EXPECT_EQ(messages, QString());
    {
        const std::vector<TNcArc> pieces = arcs(nc);
        ASSERT_GE(pieces.size(), 3u) << nc.toStdString();
        EXPECT_NEAR(pieces.front().X0, 700, 0.001);
        EXPECT_NEAR(pieces.front().Y0, 500, 0.001);
        EXPECT_NEAR(pieces.back().X1, 600, 0.001);
        EXPECT_NEAR(pieces.back().Y1, 540, 0.001);
        double length = 0;
        for (const TNcArc &a : pieces) {
            const double cx = a.X0 + a.I, cy = a.Y0 + a.J, r = std::hypot(a.I, a.J);
            const double a0 = std::atan2(-a.J, -a.I);
            double sweep = std::atan2(a.Y1 - cy, a.X1 - cx) - a0;
            if (sweep < 0)
                sweep += 2 * std::numbers::pi; // G3: counter-clockwise
            length += r * sweep;
            for (int k = 0; k <= 20; ++k) {
                const double w = a0 + sweep * k / 20;
                EXPECT_LE(OvEllipseDistance(100, 40, cx + r * std::cos(w) - 600, cy + r * std::sin(w) - 500), 0.102)
                    << "arc from " << a.X0 << ", " << a.Y0 << " at " << k << "/20";
            }
        }
        EXPECT_NEAR(length, 115.0656, 0.05);
        bool deep = false;
        for (const TSimMove &m : moves)
            deep = deep || (m.Kind == QLatin1String("G3") && std::abs(m.Z + 5) <= 0.002);
        EXPECT_TRUE(deep) << nc.toStdString();
    }
}

// Makers' files whose items have a side, lie in a system seen from below or name their
// own tool numbers, worked out by hand from the files (600 x 400 x 19 panels), traced
// (ldfgeom), generated on the sample machine and simulated; then written as MPR and read
// back, which must give the same program.
// - mirrored-sides.mpr: system 01 puts x at x and y at 400 - y (mirrored in Y). The groove
//   6 wide from (100, 30) to (300, 30), cut on the left of its path (RK WRKL: y 30 to 36
//   in the system), lies from (100, 370) to (300, 370) with its band on the right, y 364
//   to 370: every cut 5 deep between x 100 and 300 has its saw between them (the saw of 3.2
//   runs at y 365.6 and 368.4). The contour from (100, 100) to (500, 100), 5 deep, the
//   10 mm router on its left (RK WRKL), runs from (100, 300) to (500, 300) with the
//   router's centre at y 295, on its right (not at y 305, 2r off into the part). The
//   pocket 120 x 60 round (300, 200), 8 deep, turning counter-clockwise (DS 1) in the
//   system, turns clockwise in the panel: its wall pass runs along its top edge from x 250
//   to 350 (the 20 mm router's centre 10 inside the wall y 230).
// - flipped-z.mpr: system 01 (ZF -1, ZP -19) looks at the underside from below: its
//   contour, 5 deep in the underside, is left out and counted by ovconv; the contour of
//   the top from (100, 300) to (500, 300) is milled 5 deep, and nothing goes deeper.
// - vertical-tool-numbers.mpr: two vertical drillings D 8, 10 deep, mode LS (type 1), at
//   (100, 100) with the maker's tool number TNO 101 and at (300, 100) without: both are
//   drilled.
// - groove-tool.mpr: the groove along y 100 asks for tool type 150 (T_), which no tool of
//   the sample machine has: left out and named, also after the round trip (it came back
//   without its tool and was cut by the saw); the groove along y 300 is cut 8 deep.
TEST_F(TOvGenTool, SidesUndersidesAndToolNumbersOfForeignFilesInTheProgram)
{
    const QString cases = cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/");
    const auto deepest = [](const std::vector<TSimMove> &Moves) {
        double z = 0;
        for (const TSimMove &m : Moves)
            z = std::min(z, m.Z);
        return z;
    };
    const QString type150 = QStringLiteral("Nut/Schnitt bei X 0, Y 100: Typ (kein passendes Werkzeug mit Werkzeugtyp 150; "
                                           "zuordnen: in der Maschinenkonfiguration einem Werkzeug den Werkzeugtyp 150 geben)\n");
    const struct {
        const char *File;
        std::vector<const char *> Traced; // ldfgeom's lines, all of them but the panel's
        const char *Converted; // in ovconv's output
        QString Messages; // generation's, on import and after the round trip
        std::function<void(const std::vector<TSimMove> &)> Check;
    } foreign[] = {
        { "mirrored-sides.mpr",
            { "Linie TItemNut #13 Seite 0 Nr 0: 100,364,5 -> 300,364,5", "Linie TItemNut #13 Seite 0 Nr 0: 300,364,5 -> 300,370,5",
                "Linie TItemNut #13 Seite 0 Nr 0: 300,370,5 -> 100,370,5", "Linie TItemNut #13 Seite 0 Nr 0: 100,370,5 -> 100,364,5",
                "Linie TItemRT #11 Seite 0 Nr 1: 250,170,8 -> 350,170,8",
                "Bogen TItemRT #11 Seite 0 Nr 2: M 350,180,8 S 350,170,8 E 360,180,8 R 10 W 1.570796327 T 8,8",
                "Linie TItemRT #11 Seite 0 Nr 3: 360,180,8 -> 360,220,8",
                "Bogen TItemRT #11 Seite 0 Nr 4: M 350,220,8 S 360,220,8 E 350,230,8 R 10 W 1.570796327 T 8,8",
                "Linie TItemRT #11 Seite 0 Nr 5: 350,230,8 -> 250,230,8",
                "Bogen TItemRT #11 Seite 0 Nr 6: M 250,220,8 S 250,230,8 E 240,220,8 R 10 W 1.570796327 T 8,8",
                "Linie TItemRT #11 Seite 0 Nr 7: 240,220,8 -> 240,180,8",
                "Bogen TItemRT #11 Seite 0 Nr 8: M 250,180,8 S 240,180,8 E 250,170,8 R 10 W 1.570796327 T 8,8",
                "Linie TItemLine #8 Seite 0 Nr 0: 100,300,5 -> 500,300,5" },
            "items=4 changed=0 omitted=0", QString(),
            [](const std::vector<TSimMove> &Moves) {
                int sawn = 0;
                for (size_t i = 1; i < Moves.size(); ++i) {
                    const TSimMove &a = Moves[i - 1], &b = Moves[i];
                    if (b.Kind != QLatin1String("G1") || std::abs(a.Z + 5) > 0.002 || std::abs(b.Z + 5) > 0.002 || b.Y < 340)
                        continue;
                    ++sawn;
                    for (const TSimMove *m : { &a, &b })
                        EXPECT_TRUE(m->Y >= 364 - 0.002 && m->Y <= 370 + 0.002) << "groove cut at line " << b.Line << ": " << m->Y;
                }
                EXPECT_GE(sawn, 2);
                EXPECT_TRUE(OvGenMoved(Moves, "G1", { 100, 295, -5 }, { 500, 295, -5 }));
                EXPECT_TRUE(OvGenMoved(Moves, "G1", { 250, 220, -8 }, { 350, 220, -8 }));
                EXPECT_FALSE(OvGenMoved(Moves, "G1", { 350, 220, -8 }, { 250, 220, -8 }));
            } },
        { "flipped-z.mpr", { "Linie TItemLine #8 Seite 0 Nr 0: 100,300,5 -> 500,300,5" },
            "omitted: TMprItemKonturFraesen \"Konturfraesen\" (im Koordinatensystem 01 mit umgekehrter Z-Achse (von "
            "unten): nicht übernommen)\nitems=2 changed=0 omitted=1",
            QString(),
            [&deepest](const std::vector<TSimMove> &Moves) {
                EXPECT_TRUE(OvGenMoved(Moves, "G1", { 100, 300, -5 }, { 500, 300, -5 }));
                EXPECT_NEAR(deepest(Moves), -5, 0.002);
            } },
        { "vertical-tool-numbers.mpr",
            { "Bohrung TItemBohrung #19 Seite 0 Index 0: P 100,100,0 R 0,0,-1 D 8 T 10", "Prioritaet TItemBohrung #19 Seite 0: 100,100 0",
                "Bohrung TItemBohrung #19 Seite 0 Index 0: P 300,100,0 R 0,0,-1 D 8 T 10", "Prioritaet TItemBohrung #19 Seite 0: 300,100 0" },
            "items=2 changed=0 omitted=0", QString(),
            [&deepest](const std::vector<TSimMove> &Moves) {
                for (const double x : { 100.0, 300.0 }) {
                    bool drilled = false;
                    for (const TSimMove &m : Moves)
                        drilled = drilled || (std::abs(m.X - x) <= 0.002 && std::abs(m.Y - 100) <= 0.002 && std::abs(m.Z + 10) <= 0.002);
                    EXPECT_TRUE(drilled) << x;
                }
                EXPECT_NEAR(deepest(Moves), -10, 0.002);
            } },
        { "groove-tool.mpr",
            { "Linie TItemNut #13 Seite 0 Nr 0: 0,98,8 -> 600,98,8", "Linie TItemNut #13 Seite 0 Nr 0: 600,98,8 -> 600,102,8",
                "Linie TItemNut #13 Seite 0 Nr 0: 600,102,8 -> 0,102,8", "Linie TItemNut #13 Seite 0 Nr 0: 0,102,8 -> 0,98,8",
                "Linie TItemNut #13 Seite 0 Nr 0: 0,298,8 -> 600,298,8", "Linie TItemNut #13 Seite 0 Nr 0: 600,298,8 -> 600,302,8",
                "Linie TItemNut #13 Seite 0 Nr 0: 600,302,8 -> 0,302,8", "Linie TItemNut #13 Seite 0 Nr 0: 0,302,8 -> 0,298,8" },
            "items=2 changed=0 omitted=0", type150,
            [](const std::vector<TSimMove> &Moves) {
                bool sawn = false;
                for (const TSimMove &m : Moves) {
                    EXPECT_FALSE(m.Z < -0.001 && m.Y > 90 && m.Y < 110) << "line " << m.Line << " at " << m.X << ", " << m.Y;
                    sawn = sawn || (std::abs(m.Z + 8) <= 0.002 && m.Y > 290 && m.Y < 310);
                }
                EXPECT_TRUE(sawn);
            } },
    };
    const QDir folder(FDir.path());
    for (const auto &f : foreign) {
        SCOPED_TRACE(f.File);
        const TForeignProgram first = OvGenForeign(folder, cases + QLatin1String(f.File));
        EXPECT_TRUE(first.Converted.contains(QString::fromUtf8(f.Converted))) << first.Converted.toStdString();
#ifdef LDFGEOM_EXE
        QStringList traced = first.Traced;
        traced.removeIf([](const QString &L) { return L.contains(QLatin1String("TItemPanel")); });
        QStringList wanted;
        for (const char *line : f.Traced)
            wanted << QString::fromUtf8(line);
        EXPECT_EQ(traced, wanted);
#endif
        EXPECT_EQ(first.Messages, f.Messages);
        f.Check(first.Moves);
        // Written as MPR and read back: the same program.
        const QString ldf = folder.filePath(QFileInfo(QLatin1String(f.File)).completeBaseName() + QStringLiteral(".ldf"));
        const QString again = folder.filePath(QStringLiteral("again-") + QLatin1String(f.File));
        const TToolRun conv = RunToolToEnd(OVCONV_EXE, { ldf, again });
        ASSERT_EQ(conv.Code, 0) << conv.Err.toStdString();
        const QString notes = conv.Err;
        EXPECT_FALSE(notes.contains(QLatin1String("omitted:")) || notes.contains(QLatin1String("changed:"))) << notes.toStdString();
        // A vertical drilling carries no tool number of ours: TNO is the maker's.
        for (const QString &item : QString::fromLatin1(OvGenFileBytes(again)).split(QStringLiteral("\r\n\r\n")))
            EXPECT_FALSE(item.startsWith(QLatin1String("<102 ")) && item.contains(QLatin1String("TNO="))) << item.toStdString();
        const TForeignProgram second = OvGenForeign(folder, again);
        EXPECT_EQ(second.Messages, f.Messages);
        std::vector<std::array<double, 3>> a, b;
        for (const TSimMove &m : first.Moves)
            a.push_back({ m.X, m.Y, m.Z });
        for (const TSimMove &m : second.Moves)
            b.push_back({ m.X, m.Y, m.Z });
        EXPECT_EQ(b, a);
    }
}

#ifdef LDFGEOM_EXE
// Drawings whose layer names carry the depths (woodWOP and woodWOP Extended): each
// contour is traced and cut at the depth of its layer, on import and after the drawing
// is written out and read back (with the standard dialect, which reads the depths from
// the drawing). woodwop/layer-depths.dxf: V_FRAES12_T1, the lines (100, 100) to (200,
// 100) to (200, 200) to (100, 200), 12 deep; V_FRAES8_5_T1 ("8_5" is 8.5, the "_"
// before T separates the next field), a line (300, 100) to (400, 100), the right half
// circle round (400, 150) to (400, 200), counter-clockwise, and a line to (300, 200),
// 8.5 deep. woodwop-extended/layer-depths.dxf: VFRAES_TF6_WT1 (100, 250) to (200, 250)
// to (200, 350), 6 deep; VFRAES_TF5_WT1 (300, 250) to (400, 250) and the half circle
// round (400, 300) to (400, 350), 5 deep.
TEST_F(TOvGenTool, LayerDepthsOfWoodWopDrawingsAreTracedAndCut)
{
    struct TFeed {
        const char *Kind;
        double X, Y, Z;
    };
    const struct {
        const char *File;
        const char *Dialect;
        std::vector<const char *> Traced;
        std::vector<TFeed> Feeds;
    } cases[] = {
        { "woodwop/layer-depths.dxf", "2",
            { "Linie TItemLine #8 Seite 0 Nr 0: 100,100,12 -> 200,100,12",
                "Linie TItemLine #8 Seite 0 Nr 0: 200,100,12 -> 200,200,12",
                "Linie TItemLine #8 Seite 0 Nr 0: 200,200,12 -> 100,200,12",
                "Linie TItemLine #8 Seite 0 Nr 0: 300,100,8.5 -> 400,100,8.5",
                "Bogen TItemArc #12 Seite 0 Nr 0: M 400,150,8.5 S 400,100,8.5 E 400,200,8.5 R 50 W 3.141592654 "
                "T 8.5,8.5",
                "Linie TItemLine #8 Seite 0 Nr 0: 400,200,8.5 -> 300,200,8.5" },
            { { "G1", 200, 100, -12 }, { "G1", 200, 200, -12 }, { "G1", 100, 200, -12 }, { "G1", 400, 100, -8.5 },
                { "G3", 400, 200, -8.5 }, { "G1", 300, 200, -8.5 } } },
        { "woodwop-extended/layer-depths.dxf", "3",
            { "Linie TItemLine #8 Seite 0 Nr 0: 100,250,6 -> 200,250,6",
                "Linie TItemLine #8 Seite 0 Nr 0: 200,250,6 -> 200,350,6",
                "Linie TItemLine #8 Seite 0 Nr 0: 300,250,5 -> 400,250,5",
                "Bogen TItemArc #12 Seite 0 Nr 0: M 400,300,5 S 400,250,5 E 400,350,5 R 50 W 3.141592654 T 5,5" },
            { { "G1", 200, 250, -6 }, { "G1", 200, 350, -6 }, { "G1", 400, 250, -5 }, { "G3", 400, 350, -5 } } },
    };
    const auto run = RunToolChecked;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        const QString drawing = cOvGenTestData + QStringLiteral("/ImportExport/DXF/") + QLatin1String(c.File);
        const QString first = Path(QStringLiteral("first-%1.ldf").arg(QLatin1String(c.Dialect)));
        const QString written = Path(QStringLiteral("written-%1.dxf").arg(QLatin1String(c.Dialect)));
        const QString back = written + QStringLiteral(".ldf");
        run(OVCONV_EXE, { QStringLiteral("--dialect"), QLatin1String(c.Dialect), drawing, first });
        run(OVCONV_EXE, { first, written });
        run(OVCONV_EXE, { written, back });
        for (const QString &document : { first, back }) {
            SCOPED_TRACE(document.toStdString());
            QStringList traced = run(LDFGEOM_EXE, { document }).split(u'\n', Qt::SkipEmptyParts);
            traced.erase(std::remove_if(traced.begin(), traced.end(),
                             [](const QString &L) { return !L.startsWith(QStringLiteral("Linie TItemLine"))
                                                       && !L.startsWith(QStringLiteral("Bogen")); }),
                traced.end());
            QStringList wanted;
            for (const char *l : c.Traced)
                wanted << QString::fromLatin1(l);
            EXPECT_EQ(traced, wanted);
            const QString out = document + QStringLiteral(".spf");
            const TToolRun gen = RunOvGen({ document, out });
            ASSERT_EQ(gen.Code, 0) << gen.Err.toStdString();
            EXPECT_EQ(gen.Out, QString());
            const std::vector<TSimMove> moves = OvGenSimMoves(run(OVSIM_EXE, { QStringLiteral("moves"), out }));
            double deepest = 0;
            for (const TSimMove &m : moves)
                deepest = std::min(deepest, m.Z);
            EXPECT_NEAR(deepest, c.Feeds.front().Z, 0.002);
            for (const TFeed &f : c.Feeds) {
                bool cut = false;
                for (const TSimMove &m : moves)
                    cut = cut
                        || (m.Kind == QLatin1String(f.Kind) && std::abs(m.X - f.X) <= 0.002 && std::abs(m.Y - f.Y) <= 0.002
                            && std::abs(m.Z - f.Z) <= 0.002);
                EXPECT_TRUE(cut) << f.Kind << " to " << f.X << ", " << f.Y << ", " << f.Z;
            }
        }
    }
}

// Curves (ellipses, splines) drawn as part of a contour and free-form pockets, as
// drawings of each dialect hold them: every element is traced at the depth its contour's
// start (or its layer) gives, and the simulated program cuts there and nowhere deeper,
// the tool centre passing the points worked out from the file.
// cases/curves-in-contours.dxf (Standard; start circles 4 deep, tool type 1, no
// correction, so the tool centre runs on the drawing): a line (100, 200) to (200, 200),
// the upper half of the ellipse round (250, 200) with half axes 50 and 30, drawn from
// (300, 200) to (200, 200) and so taken backwards over its top (250, 230), and a line
// on to (400, 200); the elliptic arc round (450, 100), half axes 80 and 40, from 0.3 to
// 2.2 rad: from (450 + 80 cos 0.3, 100 + 40 sin 0.3) = (526.427, 111.821) to
// (450 + 80 cos 2.2, 100 + 40 sin 2.2) = (402.920, 132.340); the quarter ellipse round
// (350, 300), half axes 50 and 30, from (400, 300) to (350, 330); in a block, the
// quadratic spline of control points (200, 300), (150, 380), (100, 300), drawn from the
// contour's end, over its apex (150, 340).
// woodwop/pockets-and-curves.dxf (dialect 2): F_TASCHE_5_T1, the outline (100, 100) to
// (250, 200) as a closed polyline, and F_TASCHE_4_T1, (300, 100) to (450, 200) as four
// lines: pockets 5 and 4 deep, cleared out to rings 10 and 5 inside (the sample's 20 and
// 10 mm routers of type 1); V_FRAES6_T1: a line (300, 300) to (400, 300), the upper half
// ellipse round (450, 300) with half axes 50 and 30 drawn from (500, 300) back to
// (400, 300), taken over its top (450, 330), and a line to (550, 300), 6 deep.
// woodwop-extended/pockets-and-curves.dxf (dialect 3): FTASCHE_TF5_WT1_TS, the first
// outline as a polyline; VFRAES_TF6_WT1: the line, then the spline of control points
// (500, 300), (450, 380), (400, 300) drawn from its far end, taken over its apex
// (450, 340), and the line on to (550, 300).
// cases/curves-before-start.dxf (Standard; tool type 1, no correction): each contour's
// start circle written after its curve, as other programs write them, except the last
// curve's: the upper half ellipse round (150, 150), half axes 50 and 30, from (200, 150)
// over (150, 180) to (100, 150), its circle at (200, 150) 8 deep; the closed quadratic
// spline of control points (400, 100), (500, 100), (500, 200), (400, 200), (400, 100)
// and knots 0 0 0 1 2 3 3 3, through (500, 150) and (450, 200) (the middles of the
// control legs at the inner knots), its circle at (400, 100) 3 deep; a polyline 5 deep
// from (100, 300) to (200, 300) and on by bulge 1 round (250, 300) over (250, 250) to
// (300, 300), its circle at its far end (300, 300), so cut from there backwards; the
// circle at (510, 300) 4 deep, then the quarter ellipse round (450, 300), half axes 60
// and 30, to (450, 330); the lines (100, 50) to (200, 50) 6 deep and on to (300, 50) 2
// deep, then their circles at (100, 50) 6 deep and at (200, 50) 2 deep (the first contour
// ends where the second starts); in a block, the upper half ellipse round (300, 370),
// half axes 40 and 20, from (340, 370) to (260, 370), its circle after it at its end,
// 7 deep.
TEST_F(TOvGenTool, CurvesOfContoursAndFreeFormPocketsAreCutAtTheirContoursDepth)
{
    struct TFeed {
        double X, Y, Z;
    };
    const struct {
        const char *File;
        const char *Dialect;
        std::vector<const char *> Traced; // among the lines ldfgeom traces
        std::vector<double> Depths; // every traced element lies at one of them
        std::vector<TFeed> Feeds;
    } cases[] = {
        { "cases/curves-in-contours.dxf", "0",
            { "Linie TItemLine #8 Seite 0 Nr 0: 100,200,4 -> 200,200,4",
                "Linie TItemLine #8 Seite 0 Nr 0: 300,200,4 -> 400,200,4" },
            { 4 },
            { { 200, 200, -4 }, { 250, 230, -4 }, { 300, 200, -4 }, { 400, 200, -4 }, { 526.427, 111.821, -4 },
                { 402.920, 132.340, -4 }, { 400, 300, -4 }, { 350, 330, -4 }, { 150, 340, -4 }, { 100, 300, -4 } } },
        { "cases/curves-before-start.dxf", "0",
            { "Bogen TItemArc #12 Seite 0 Nr 0: M 250,300,5 S 300,300,5 E 200,300,5 R 50 W -3.141592654 T 5,5",
                "Linie TItemLine #8 Seite 0 Nr 0: 200,300,5 -> 100,300,5",
                "Linie TItemLine #8 Seite 0 Nr 0: 100,50,6 -> 200,50,6",
                "Linie TItemLine #8 Seite 0 Nr 0: 200,50,2 -> 300,50,2" },
            { 2, 3, 4, 5, 6, 7, 8 },
            { { 200, 150, -8 }, { 150, 180, -8 }, { 100, 150, -8 }, { 400, 100, -3 }, { 500, 150, -3 },
                { 450, 200, -3 }, { 300, 300, -5 }, { 200, 300, -5 }, { 100, 300, -5 },
                { 510, 300, -4 }, { 450, 330, -4 }, { 200, 50, -6 }, { 300, 50, -2 }, { 340, 370, -7 },
                { 300, 390, -7 } } },
        { "woodwop/pockets-and-curves.dxf", "2",
            { "Linie TItemLine #8 Seite 0 Nr 0: 100,100,5 -> 250,100,5",
                "Linie TItemLine #8 Seite 0 Nr 0: 450,100,4 -> 450,200,4",
                "Linie TItemLine #8 Seite 0 Nr 0: 300,300,6 -> 400,300,6",
                "Linie TItemLine #8 Seite 0 Nr 0: 500,300,6 -> 550,300,6" },
            { 4, 5, 6 },
            { { 110, 110, -5 }, { 240, 190, -5 }, { 305, 105, -4 }, { 445, 195, -4 }, { 400, 300, -6 },
                { 450, 330, -6 }, { 550, 300, -6 } } },
        { "woodwop-extended/pockets-and-curves.dxf", "3",
            { "Linie TItemLine #8 Seite 0 Nr 0: 100,100,5 -> 250,100,5",
                "Linie TItemLine #8 Seite 0 Nr 0: 300,300,6 -> 400,300,6",
                "Linie TItemLine #8 Seite 0 Nr 0: 500,300,6 -> 550,300,6" },
            { 5, 6 },
            { { 110, 110, -5 }, { 240, 190, -5 }, { 400, 300, -6 }, { 450, 340, -6 }, { 550, 300, -6 } } },
    };
    const auto run = RunToolChecked;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        const QString document = Path(QStringLiteral("curves-%1.ldf").arg(QLatin1String(c.Dialect)));
        run(OVCONV_EXE, { QStringLiteral("--dialect"), QLatin1String(c.Dialect),
                            cOvGenTestData + QStringLiteral("/ImportExport/DXF/") + QLatin1String(c.File), document });
        const QStringList traced = run(LDFGEOM_EXE, { document }).split(u'\n', Qt::SkipEmptyParts);
        for (const char *l : c.Traced)
            EXPECT_TRUE(traced.contains(QString::fromLatin1(l))) << l;
        int elements = 0;
        for (const QString &l : traced) {
            if (!l.startsWith(QStringLiteral("Linie TItemLine")) && !l.startsWith(QStringLiteral("Bogen")))
                continue;
            ++elements;
            // The Z of the start and of the end (of a line) or of centre, start and end
            // (of an arc).
            const QString geometry = l.section(QStringLiteral(": "), 1);
            for (const QString &point : geometry.split(u' ')) {
                const QStringList xyz = point.split(u',');
                if (xyz.size() != 3)
                    continue;
                const double z = xyz[2].toDouble();
                EXPECT_TRUE(std::any_of(c.Depths.begin(), c.Depths.end(), [z](double D) { return std::abs(z - D) < 1e-6; }))
                    << l.toStdString();
            }
        }
        EXPECT_GT(elements, 20);
        const QString out = document + QStringLiteral(".spf");
        const TToolRun gen = RunOvGen({ document, out });
        ASSERT_EQ(gen.Code, 0) << gen.Err.toStdString();
        EXPECT_EQ(gen.Out, QString());
        const std::vector<TSimMove> moves = OvGenSimMoves(run(OVSIM_EXE, { QStringLiteral("moves"), out }));
        for (const TSimMove &m : moves) {
            if (m.Z < 0) {
                EXPECT_TRUE(std::any_of(c.Depths.begin(), c.Depths.end(), [&m](double D) { return std::abs(m.Z + D) <= 0.002; }))
                    << m.Kind.toStdString() << " to " << m.X << ", " << m.Y << ", " << m.Z;
            }
        }
        for (const TFeed &f : c.Feeds) {
            bool cut = false;
            for (const TSimMove &m : moves)
                cut = cut
                    || (m.Kind != QLatin1String("G0") && std::abs(m.X - f.X) <= 0.002 && std::abs(m.Y - f.Y) <= 0.002
                        && std::abs(m.Z - f.Z) <= 0.002);
            EXPECT_TRUE(cut) << "to " << f.X << ", " << f.Y << ", " << f.Z;
        }
    }
}
#endif

namespace
{

// A rectangle of the board turned by Angle degrees about its centre: a groove's band or a
// pocket's outline, worked out by hand.
struct TTurnedBox {
    double Cx, Cy, Angle, Length, Width; // centre, turn of its length, its sizes
    // Within the box (to 0.002).
    bool Holds(double X, double Y) const
    {
        const double a = Angle * std::numbers::pi / 180;
        const double dx = X - Cx, dy = Y - Cy;
        const double u = dx * std::cos(a) + dy * std::sin(a),
                     v = -dx * std::sin(a) + dy * std::cos(a);
        return std::abs(u) <= Length / 2 + 0.002 && std::abs(v) <= Width / 2 + 0.002;
    }
    std::array<std::array<double, 2>, 4> Corners() const
    {
        const double a = Angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
        std::array<std::array<double, 2>, 4> r;
        const double su[4] = { -1, 1, 1, -1 }, sv[4] = { -1, -1, 1, 1 };
        for (size_t i = 0; i < 4; ++i) {
            const double u = su[i] * Length / 2, v = sv[i] * Width / 2;
            r[i] = { Cx + u * c - v * s, Cy + u * s + v * c };
        }
        return r;
    }
};

// The feed moves of a program (their start and end) that cut Depth deep: each one lies in
// one of Boxes, and each box is cut along its whole length somewhere (LengthCut) unless
// only its inside is asked for.
void OvGenCutsLieIn(const std::vector<TSimMove> &Moves, double Depth,
    const std::vector<TTurnedBox> &Boxes, bool LengthCut, const QString &Nc)
{
    std::vector<bool> along(Boxes.size(), false);
    int cuts = 0;
    for (size_t i = 1; i < Moves.size(); ++i) {
        const TSimMove &a = Moves[i - 1], &m = Moves[i];
        if (m.Kind == QLatin1String("G0") || m.Kind == QLatin1String("wait")
            || std::abs(m.Z + Depth) > 0.002)
            continue;
        ++cuts;
        bool inside = false;
        for (size_t b = 0; b < Boxes.size(); ++b) {
            if (!Boxes[b].Holds(a.X, a.Y) || !Boxes[b].Holds(m.X, m.Y))
                continue;
            inside = true;
            along[b]
                = along[b] || std::abs(std::hypot(m.X - a.X, m.Y - a.Y) - Boxes[b].Length) <= 0.002;
        }
        EXPECT_TRUE(inside) << Depth << " deep at line " << m.Line << ": " << a.X << ", " << a.Y
                            << " -> " << m.X << ", " << m.Y;
    }
    EXPECT_GT(cuts, 0) << Depth << "\n" << Nc.toStdString();
    if (LengthCut) {
        for (size_t b = 0; b < Boxes.size(); ++b)
            EXPECT_TRUE(along[b]) << "not cut along " << Boxes[b].Cx << ", " << Boxes[b].Cy << "\n"
                                  << Nc.toStdString();
    }
}

bool OvGenDrilledAt(const std::vector<TSimMove> &Moves, double X, double Y, double Depth)
{
    return std::any_of(Moves.begin(), Moves.end(), [&](const TSimMove &M) {
        return std::abs(M.X - X) <= 0.002 && std::abs(M.Y - Y) <= 0.002
            && std::abs(M.Z + Depth) <= 0.002;
    });
}

#ifdef LDFGEOM_EXE
// The points of the lines an item class makes in an ldfgeom trace.
std::vector<std::array<double, 2>> OvGenTracedPoints(const QStringList &Traced, const QString &Item)
{
    static const QRegularExpression point(QStringLiteral("([-0-9.e]+),([-0-9.e]+),[-0-9.e]+"));
    std::vector<std::array<double, 2>> points;
    for (const QString &l : Traced)
        if (l.startsWith(QStringLiteral("Linie ") + Item + u' ')
            || l.startsWith(QStringLiteral("Bohrung ") + Item + u' '))
            for (auto m = point.globalMatch(l.mid(l.indexOf(u':'))); m.hasNext();) {
                const QRegularExpressionMatch hit = m.next();
                points.push_back({ hit.captured(1).toDouble(), hit.captured(2).toDouble() });
            }
    return points;
}

bool OvGenTraced(const std::vector<std::array<double, 2>> &Points, double X, double Y)
{
    return std::any_of(Points.begin(), Points.end(), [&](const std::array<double, 2> &P) {
        return std::abs(P[0] - X) <= 1e-6 && std::abs(P[1] - Y) <= 1e-6;
    });
}
#endif

} // namespace

// component/Nutdrehplatte.mpr places the component Nutteil (a groove 6 wide and 5 deep
// from (10, 20) to (80, 20); a pocket 30 by 20 round (60, 55), 8 deep; holes 10 deep at
// (15, 60) and (30, 60)) in three systems. Worked out by hand, item (u, v) of the
// component lands at:
// - system 01 (turned 90 about (400, 100)), placed at (100, 100): (300 - v, 200 + u); the
//   groove from (280, 210) to (280, 280), the pocket round (245, 260) turned 90, the
//   holes at (240, 215) and (240, 230);
// - system 02 (turned 30, at (500, 100)), placed at (0, 0): (500, 100) + (u cos 30 - v sin
//   30, u sin 30 + v cos 30); the groove from (498.660, 122.321) to (559.282, 157.321),
//   the pocket round (524.462, 177.631) turned 30, the holes at (482.990, 159.462) and
//   (495.981, 166.962);
// - system 03 (y mirrored, then turned 90, at (600, 300)), placed at (20, 10): (610 + v,
//   320 + u); the groove from (630, 330) to (630, 400), the pocket round (665, 380)
//   turned 90, the holes at (670, 335) and (670, 350).
// The trace has them there, and the program simulated on the sample machine cuts every
// groove stroke inside its groove's band and along it, every pocket pass inside its
// outline, and drills each hole. (The grooves were cut unturned at the component's own
// coordinates, and system 03's items 320 off their place.)
TEST_F(TOvGenTool, TurnedComponentsAreCutWhereTheTraceHasThem)
{
    const QString cases = cOvGenTestData + QStringLiteral("/ImportExport/MPR/cases/component/");
    RunToolChecked(
        OVCONV_EXE, { cases + QStringLiteral("Nutteil.mpr"), Path(QStringLiteral("Nutteil.ldf")) });
    ASSERT_TRUE(OvGenCopy(
        cases + QStringLiteral("Nutdrehplatte.mpr"), Path(QStringLiteral("Nutdrehplatte.mpr"))));
    const TForeignProgram p
        = OvGenForeign(QDir(FDir.path()), Path(QStringLiteral("Nutdrehplatte.mpr")));
    EXPECT_EQ(p.Messages, QString());
    const double c = std::cos(std::numbers::pi / 6), s = 0.5;
    const auto turned30 = [&](double U, double V) {
        return std::array<double, 2> { 500 + U * c - V * s, 100 + U * s + V * c };
    };
    const std::array<double, 2> g0 = turned30(10, 20), g1 = turned30(80, 20),
                                pocket = turned30(60, 55);
    const std::vector<TTurnedBox> grooves = { { 280, 245, 90, 70, 6 },
        { (g0[0] + g1[0]) / 2, (g0[1] + g1[1]) / 2, 30, 70, 6 }, { 630, 365, 90, 70, 6 } };
    const std::vector<TTurnedBox> pockets = { { 245, 260, 90, 30, 20 },
        { pocket[0], pocket[1], 30, 30, 20 }, { 665, 380, 90, 30, 20 } };
    const std::vector<std::array<double, 2>> holes = { { 240, 215 }, { 240, 230 }, turned30(15, 60),
        turned30(30, 60), { 670, 335 }, { 670, 350 } };
#ifdef LDFGEOM_EXE
    const auto groovePoints = OvGenTracedPoints(p.Traced, QStringLiteral("TItemNut"));
    const auto pocketPoints = OvGenTracedPoints(p.Traced, QStringLiteral("TItemRT"));
    const auto holePoints = OvGenTracedPoints(p.Traced, QStringLiteral("TItemBohrung"));
    for (const auto &[boxes, points] :
        { std::pair { &grooves, &groovePoints }, std::pair { &pockets, &pocketPoints } })
        for (const TTurnedBox &b : *boxes)
            for (const auto &corner : b.Corners())
                EXPECT_TRUE(OvGenTraced(*points, corner[0], corner[1]))
                    << corner[0] << ", " << corner[1] << "\n"
                    << p.Traced.join(u'\n').toStdString();
    for (const auto &h : holes)
        EXPECT_TRUE(OvGenTraced(holePoints, h[0], h[1])) << h[0] << ", " << h[1];
#endif
    OvGenCutsLieIn(p.Moves, 5, grooves, true, p.Nc);
    OvGenCutsLieIn(p.Moves, 8, pockets, false, p.Nc);
    for (const auto &h : holes)
        EXPECT_TRUE(OvGenDrilledAt(p.Moves, h[0], h[1], 10)) << h[0] << ", " << h[1] << "\n"
                                                             << p.Nc.toStdString();
    for (const TSimMove &m : p.Moves)
        EXPECT_FALSE(m.Z < -0.002 && std::abs(m.Z + 5) > 0.002 && std::abs(m.Z + 8) > 0.002
            && std::abs(m.Z + 10) > 0.002)
            << "cut " << -m.Z << " deep at line " << m.Line;
}

// Groups made in the editor, turned about their corner (X, Y) by 0, 90, 180, 270 and 30
// degrees, each holding every kind of item: a row of four holes from (10, 10) at 25
// along X, 12 deep; a hole at (110, 10), 11 deep; a groove 6 wide and 4 deep from (10,
// 30) to (110, 30); a pocket 50 by 30 round (40, 65), 7 deep; a round pocket of diameter
// 30 round (95, 65), 9 deep (both with a router of 12); a contour along (10, 90) to (110, 90), 3
// deep, the tool on it. Item (u, v) of a group lies at (X + u cos a - v sin a, Y + u sin a + v cos
// a): the trace has each item there, and the program simulated on the sample machine drills and
// cuts each one there (the groove's strokes were cut unturned at (X + u, Y + v)).
TEST_F(TOvGenTool, TurnedGroupsCutEveryItemWhereTheTraceHasIt)
{
    const QString doc = Path(QStringLiteral("Gruppen.ldf"));
    const struct {
        double X, Y, Degrees;
    } groups[]
        = { { 50, 50, 0 }, { 350, 50, 90 }, { 750, 200, 180 }, { 50, 550, 270 }, { 450, 300, 30 } };
    {
        RegisterOvItemTypes();
        TItemPlatte board;
        board.SetSize(800, 600, 19);
        for (const auto &g : groups) {
            auto *group
                = static_cast<TItemGruppe *>(board.AddElement(std::make_unique<TItemGruppe>()));
            group->RotPunkt().SetRef(TVektor { g.X, g.Y, 0 });
            group->RotGrad().SetValue(g.Degrees);
            const auto at = [&g](double U, double V, double Z = 0) {
                return TVektor { g.X + U, g.Y + V, Z };
            };
            const auto add = [group](auto Item) {
                Item->LoadFromIni(QString());
                return static_cast<decltype(Item.get())>(group->AddElement(std::move(Item)));
            };
            auto *row = add(std::make_unique<TItemLochreihe>());
            row->Pos().SetRef(at(10, 10));
            row->SetC_Count(true);
            row->Count().SetValue(4);
            row->Grid().SetValue(25);
            row->Diameter().SetValue(5);
            row->Depth().SetValue(12);
            auto *hole = add(std::make_unique<TItemBohrung>());
            hole->Pos().SetRef(at(110, 10));
            hole->Diameter().SetValue(8);
            hole->Depth().SetValue(11);
            auto *groove = add(std::make_unique<TItemNut>());
            groove->P0().SetRef(at(10, 30, 4));
            groove->P1().SetRef(at(110, 30, 4));
            groove->Width().SetValue(6);
            groove->Correct().SetValue(0);
            auto *rect = add(std::make_unique<TItemRT>());
            rect->P0().SetRef(at(40, 65));
            rect->Width().SetValue(50);
            rect->Height().SetValue(30);
            rect->Radius().SetValue(0);
            rect->Depth().SetValue(7);
            rect->ToolDiam().SetValue(12);
            auto *round = add(std::make_unique<TItemKT>());
            round->P0().SetRef(at(95, 65));
            round->Diameter().SetValue(30);
            round->Depth().SetValue(9);
            round->ToolDiam().SetValue(12);
            auto *contour = add(std::make_unique<TItemKontur>());
            contour->Position().SetRef(at(10, 90, 3));
            contour->Korrekt().SetValue(0);
            auto *line
                = static_cast<TItemLine *>(contour->AddElement(std::make_unique<TItemLine>()));
            line->P0().SetRef(at(10, 90, 3));
            line->P1().SetRef(at(110, 90, 3));
        }
        WritePlainDocument(doc, board);
    }
    std::vector<TTurnedBox> grooves, rects, rounds;
    std::vector<std::array<double, 2>> rowHoles, holes;
    for (const auto &g : groups) {
        const double a = g.Degrees * std::numbers::pi / 180;
        const auto world = [&](double U, double V) {
            return std::array<double, 2> { g.X + U * std::cos(a) - V * std::sin(a),
                g.Y + U * std::sin(a) + V * std::cos(a) };
        };
        const auto box = [&](double U, double V, double Length, double Width) {
            const auto c = world(U, V);
            return TTurnedBox { c[0], c[1], g.Degrees, Length, Width };
        };
        grooves.push_back(box(60, 30, 100, 6));
        rects.push_back(box(40, 65, 50, 30));
        rounds.push_back(box(95, 65, 30, 30));
        for (int k = 0; k < 4; ++k)
            rowHoles.push_back(world(10 + 25 * k, 10));
        holes.push_back(world(110, 10));
    }
    const std::vector<TSimMove> moves = QuietProgramMoves(doc, Path(QStringLiteral("Gruppen.spf")));
    const QString nc = QString::fromLatin1(OvGenFileBytes(Path(QStringLiteral("Gruppen.spf"))));
#ifdef LDFGEOM_EXE
    const QStringList traced
        = RunToolChecked(LDFGEOM_EXE, { doc }).split(u'\n', Qt::SkipEmptyParts);
    for (const auto &[boxes, item] : { std::pair { &grooves, QStringLiteral("TItemNut") },
             std::pair { &rects, QStringLiteral("TItemRT") } }) {
        const auto points = OvGenTracedPoints(traced, item);
        for (const TTurnedBox &b : *boxes)
            for (const auto &corner : b.Corners())
                EXPECT_TRUE(OvGenTraced(points, corner[0], corner[1]))
                    << item.toStdString() << " " << corner[0] << ", " << corner[1];
    }
    const auto rowPoints = OvGenTracedPoints(traced, QStringLiteral("TItemLochreihe"));
    for (const auto &h : rowHoles)
        EXPECT_TRUE(OvGenTraced(rowPoints, h[0], h[1])) << h[0] << ", " << h[1];
    const auto holePoints = OvGenTracedPoints(traced, QStringLiteral("TItemBohrung"));
    for (const auto &h : holes)
        EXPECT_TRUE(OvGenTraced(holePoints, h[0], h[1])) << h[0] << ", " << h[1];
#endif
    OvGenCutsLieIn(moves, 4, grooves, true, nc);
    OvGenCutsLieIn(moves, 7, rects, false, nc);
    OvGenCutsLieIn(moves, 9, rounds, false, nc);
    for (const auto &h : rowHoles)
        EXPECT_TRUE(OvGenDrilledAt(moves, h[0], h[1], 12)) << h[0] << ", " << h[1] << "\n"
                                                           << nc.toStdString();
    for (const auto &h : holes)
        EXPECT_TRUE(OvGenDrilledAt(moves, h[0], h[1], 11)) << h[0] << ", " << h[1] << "\n"
                                                           << nc.toStdString();
    for (const auto &g : groups) {
        const double a = g.Degrees * std::numbers::pi / 180;
        const std::array<double, 3> from { g.X + 10 * std::cos(a) - 90 * std::sin(a),
            g.Y + 10 * std::sin(a) + 90 * std::cos(a), -3 };
        const std::array<double, 3> to { g.X + 110 * std::cos(a) - 90 * std::sin(a),
            g.Y + 110 * std::sin(a) + 90 * std::cos(a), -3 };
        EXPECT_TRUE(OvGenMoved(moves, "G1", from, to)) << g.Degrees << "\n" << nc.toStdString();
    }
    const std::array<double, 6> depths { 3, 4, 7, 9, 11, 12 };
    for (const TSimMove &m : moves)
        EXPECT_FALSE(m.Z < -0.002
            && std::none_of(depths.begin(), depths.end(),
                [&m](double D) { return std::abs(m.Z + D) <= 0.002; }))
            << "cut " << -m.Z << " deep at line " << m.Line;
}
#endif

// Errors that stop the generation: exit code 1, the reason naming what is wrong, and an
// existing program left as it was; wrong usage: exit code 2.
TEST_F(TOvGenTool, StoppingErrorsAndUsage)
{
    const QString ini = Install();
    const QString out = Path(QStringLiteral("P.spf"));
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old program\r\n");
    }
    const QString doc = cOvGenDocuments + QStringLiteral("Seitenwand.ldf");
    const QString missing = Path(QStringLiteral("Fehlt.ldf"));
    const struct {
        QStringList Args;
        int Code;
        QString ErrPart;
    } cases[] = {
        { { QStringLiteral("--ini"), ini, QStringLiteral("--machine"), QStringLiteral("Nirgends"), doc, out }, 1,
          QStringLiteral("no machine description Nirgends") },
        { { QStringLiteral("--ini"), ini, missing, out }, 1, missing },
        { { QStringLiteral("--consoles"), QStringLiteral("200,x"), doc }, 2, QStringLiteral("\"x\" is no number") },
        { {}, 2, QStringLiteral("Usage: ovgen") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
        const TToolRun run = RunOvGen(c.Args);
        EXPECT_EQ(run.Code, c.Code) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.ErrPart)) << run.Err.toStdString();
        EXPECT_EQ(OvGenFileBytes(out), QByteArray("old program\r\n"));
    }

    // A machine description whose post-processor code is not registered.
    const QString unregistered = Install("[Machines]\r\nList=M\r\nSelected=1\r\n[M]\r\nKennung=Golden.OvMDF\r\n"
                                         "Postprocessor=15\r\nExt=SPF\r\n");
    const TToolRun run = RunOvGen({ QStringLiteral("--ini"), unregistered, doc, out });
    EXPECT_EQ(run.Code, 1);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("post-processor \"15\" is not registered"))) << run.Err.toStdString();
    EXPECT_EQ(OvGenFileBytes(out), QByteArray("old program\r\n"));

    // A drill whose spindle index comes out negative (no spindle numbers, the first drill
    // number above the drills' numbers): the program is not completed.
    {
        const QString golden = Install();
        const QString conf = Path(QStringLiteral("Conf/"));
        QFile mdf(conf + QStringLiteral("Golden.OvMDF"));
        ASSERT_TRUE(mdf.open(QIODevice::ReadOnly));
        QString text = QString::fromLatin1(mdf.readAll());
        mdf.close();
        text.replace(QRegularExpression(QStringLiteral("ToolSpindleNr = \\d+")), QStringLiteral("ToolSpindleNr = 0"));
        ASSERT_TRUE(mdf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mdf.write(text.toLatin1());
        mdf.close();
        QFile options(conf + QStringLiteral("Sample.INI"));
        ASSERT_TRUE(options.open(QIODevice::Append));
        options.write("\r\n[TOOLS]\r\nFIRSTVER=20\r\n");
        options.close();
        const TToolRun run = RunOvGen({ QStringLiteral("--ini"), golden, cOvGenDocuments + QStringLiteral("Regal.ldf"), out });
        EXPECT_EQ(run.Code, 1);
        EXPECT_TRUE(run.Err.contains(QStringLiteral("Spindel-Offset außerhalb des zulässigen Bereichs"))) << run.Err.toStdString();
        EXPECT_EQ(OvGenFileBytes(out), QByteArray("old program\r\n"));
    }

#ifdef OVCONV_EXE
    // A workpiece written by hand without the items' "enabled" children reads as switched
    // off, panel included: the generation says so instead of finding no board.
    {
        const QString document = Path(QStringLiteral("Ohne-Aktiv.ldf"));
        const TToolRun conv = RunToolToEnd(OVCONV_EXE, { cOvGenTestData + QStringLiteral("/ImportExport/XML/cases/row-and-pocket.OvLdx"), document });
        ASSERT_EQ(conv.Code, 0) << conv.Err.toStdString();
        const TToolRun run = RunOvGen({ QStringLiteral("--ini"), ini, document, out });
        EXPECT_EQ(run.Code, 1);
        EXPECT_TRUE(run.Err.contains(QStringLiteral("Die Platte ist nicht aktiv"))) << run.Err.toStdString();
        EXPECT_EQ(OvGenFileBytes(out), QByteArray("old program\r\n"));
    }
#endif

    const TToolRun help = RunOvGen({ QStringLiteral("--help") });
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage: ovgen [--ini APP.ini] [--machine NAME] [--consoles X,...] DOC.ldf [OUT.spf]\n")));
}

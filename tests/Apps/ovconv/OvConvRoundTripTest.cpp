// Every import fixture and sample document as a shop trades it: imported (as ovconv converts), written as DXF
// and as MPR and read back. The document read back must trace the same lines, arcs and
// drillings (the ldfgeom trace, item numbers aside) and its program generated on the
// sample machine (as ovgen generates it) must make the same moves in the simulation (as
// ovsim lists them), with the same generation messages; where they differ, the export
// must have named what it left out or wrote in another form. The tools' own code runs in
// this one process: a sanitized tool process costs seconds to start, and the simulation's
// machine is loaded once here instead of once a program.

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkKonturen.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvItemVisitorTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "LdfGeomTrace.h"
#include "OvConvConvert.h"
#include "OvConvTraceLines.h"
#include "OvGenProgram.h"
#include "OvSampleSimEnvironment.h"
#include "OvSimMoves.h"
#include "OvSimSession.h"
#include "ZelvDoc/OvDocumentReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// The sample machine's generation and simulation for the whole program, with the formats
// ovconv reads and writes.
const auto *const RoundTripEnvironment = ::testing::AddGlobalTestEnvironment(
    new TSampleSimEnvironment("test_ovconv_roundtrip", QStringLiteral(ROUNDTRIP_INI), RegisterOvConvFilters));

// A file converted as ovconv converts it: its notes, or the failure.
struct TRoundTripConversion {
    bool Ok = false;
    QString Err;
};

TRoundTripConversion RoundTripConvert(const QString &In, const QString &Out, std::optional<int> Dialect = std::nullopt)
{
    TRoundTripConversion c;
    QString current;
    try {
        SetOvConvDxfOverrides(Dialect, std::nullopt);
        c.Err = ConvertOvConvFile(In, Out, current).Notes.join(u'\n');
        c.Ok = true;
    } catch (const Exception &e) {
        c.Err = current + QStringLiteral(": ") + e.Message();
    }
    SetOvConvDxfOverrides(std::nullopt, std::nullopt);
    return c;
}

const QString cRoundTripCases = QStringLiteral(OV_TESTDATA_DIR "/ImportExport");

// The lines and arcs ldfgeom traces (with the arcs' own depths) and its drillings.
std::vector<TTraceLine> RoundTripTrace(const QString &Ldf)
{
    QString trace;
    {
        QTextStream out(&trace);
        try {
            TraceLdfGeometryFile(Ldf, out);
        } catch (const Exception &e) {
            ADD_FAILURE() << Ldf.toStdString() << ": " << e.Message().toStdString();
        }
    }
    return TraceLines(trace, TArcDepths::Kept);
}

// What the sample machine makes of a document: the generation's messages and the moves
// of the simulation (kind and end point), without their program line numbers and times
// (an arc's radius kept to 0.001 changes its time by thousandths of a millisecond).
struct TRoundTripProgram {
    QStringList Messages;
    std::vector<TTraceLine> Moves;
};

TRoundTripProgram RoundTripProgram(const QString &Ldf)
{
    TRoundTripProgram program;
    const QString spf = Ldf + QStringLiteral(".spf");
    QStringList lines;
    try {
        TEvaluatedDocumentReader reader(Ldf);
        bool first = true;
        reader.ForEachItem([&](TItemBase &Item) {
            if (!first)
                return;
            first = false;
            const TOvGenResult result = GenerateOvGenProgram(Item, spf, {});
            program.Messages = result.Messages;
            // A document that gives no program (its board switched off) must give none
            // after the round trip either.
            if (!result.Succeeded)
                program.Messages << QStringLiteral("no program: ") + result.Failure;
            lines = result.Program;
        },
            false);
    } catch (const Exception &e) {
        ADD_FAILURE() << Ldf.toStdString() << ": " << e.Message().toStdString();
    }
    program.Messages.sort();
    if (lines.isEmpty())
        return program;
    TOvSimSession &session = TSampleSimEnvironment::Session();
    const bool loaded = session.Load(lines, spf);
    EXPECT_TRUE(loaded && session.Errors().isEmpty()) << spf.toStdString() << ": " << session.Errors().join(u'\n').toStdString();
    QString moves;
    {
        QTextStream out(&moves);
        WriteOvSimMoves(session.Module(), out);
    }
    for (const QString &l : moves.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = l.split(u' ');
        if (f.size() == 6)
            program.Moves.push_back(SplitTraceLine(QStringList { f[1], f[3], f[4], f[5] }.join(u' ')));
    }
    return program;
}

// The lines of A that B does not hold (each line of B used once), then those of B that A
// does not hold, marked.
QStringList Differences(const std::vector<TTraceLine> &A, const std::vector<TTraceLine> &B)
{
    const TTraceMatch match = MatchTraceLines(A, B);
    QStringList out;
    for (size_t i = 0; i < A.size(); ++i)
        if (!match.Found[i])
            out << QStringLiteral("lost: ") + A[i].Line;
    for (size_t i = 0; i < B.size(); ++i)
        if (!match.Used[i])
            out << QStringLiteral("new: ") + B[i].Line;
    return out;
}

// The moves in order: the first place where they part.
QString FirstDifference(const std::vector<TTraceLine> &A, const std::vector<TTraceLine> &B)
{
    for (size_t i = 0; i < std::max(A.size(), B.size()); ++i) {
        if (i >= A.size())
            return QStringLiteral("move %1 is new: %2").arg(i).arg(B[i].Line);
        if (i >= B.size())
            return QStringLiteral("move %1 is lost: %2").arg(i).arg(A[i].Line);
        if (!SameTraceLine(A[i], B[i]))
            return QStringLiteral("move %1: %2 became %3").arg(i).arg(A[i].Line, B[i].Line);
    }
    return QString();
}

// What each machining of a document is cut with, where the trace puts it: the cycle of
// each hole; the feeds, tool type, tool id and (of pockets and contours) tool diameter of
// each drilling, pocket, groove and contour; the feed of each contour element. The
// export's notes must name the item of every one of these that comes back otherwise.
struct TRoundTripMachining {
    TTraceLine Where; // kind and place, compared as trace lines are
    QStringList
        Named; // how the export's notes name it: "CLASS \"CAPTION\"" of the item (and its contour)
    std::map<QString, QString> Values;
};

class TRoundTripMachiningList : public TItemVisitor
{
public:
    std::vector<TRoundTripMachining> List;

    void VisitItem(TItemBase *Item) override
    {
        // Switched off or not there: not machined (the export names it as left out).
        if (Item && Item->Enabled() && Item->Existance().Value())
            TItemVisitor::VisitItem(Item);
    }
    void OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point, const TVektor &, int,
        Extended, Extended, bool) override
    {
        Add(QStringLiteral("Bohrung S%1 %2").arg(Side).arg(Pt(Item->DoTransformation(Point))), Item,
            { { QStringLiteral("Zyklus"), Item->Cycle().Value() },
                { QStringLiteral("Vorschub"), Item->Feed().Value() },
                { QStringLiteral("Vorschub 2"), Item->Feed2().Value() },
                { QStringLiteral("Vorschub 3"), Item->Feed3().Value() },
                { QStringLiteral("Werkzeugtyp"), Item->Tooltype().Value() } },
            Item->ToolId().Value());
    }
    void VisitItemKT(TItemKT *Item) override { Pocket(Item); }
    void VisitItemRT(TItemRT *Item) override { Pocket(Item); }
    void VisitItemNut(TItemNut *Item) override
    {
        Add(QStringLiteral("Nut S%1 %2 -> %3")
                .arg(Item->Side())
                .arg(Pt(Item->DoTransformation(Item->GetRefPoint(Item->P0()))),
                    Pt(Item->DoTransformation(Item->GetRefPoint(Item->P1())))),
            Item,
            { { QStringLiteral("Vorschub"), Item->Feed().Value() },
                { QStringLiteral("Werkzeugtyp"), Item->Tooltype().Value() } },
            Item->ToolId().Value());
    }
    void VisitItemText(TItemText *Item) override
    {
        FText = Item;
        VisitItemKontur(&Item->Kontur());
        FText = nullptr;
    }
    void VisitItemKontur(TItemKontur *Item) override
    {
        TItemBase *owner = FText ? static_cast<TItemBase *>(FText) : Item;
        Add(QStringLiteral("Kontur S%1 %2")
                .arg(Item->Side())
                .arg(Pt(Item->DoTransformation(Item->GetRefPoint(Item->Position())))),
            owner,
            { { QStringLiteral("Vorschub"), Item->Feed().Value() },
                { QStringLiteral("Werkzeugtyp"), Item->Tooltype().Value() },
                { QStringLiteral("Werkzeugdurchmesser"), Item->Diameter().Value() } },
            FText ? FText->ToolId().Value() : Item->ToolId().Value());
        TItemBase *outer = FContour;
        FContour = owner;
        TItemVisitor::VisitItemKontur(Item);
        FContour = outer;
    }
    void AddLine(
        TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int, int) override
    {
        Element(Item,
            QStringLiteral("Linie S%1 %2 -> %3")
                .arg(Side)
                .arg(Pt(Item->DoTransformation(Start)), Pt(Item->DoTransformation(End))));
    }
    void AddArc(TItemBase *Item, int Side, const TVektor &, const TVektor &Start,
        const TVektor &End, Extended, Extended, Extended, Extended, int, int) override
    {
        Element(Item,
            QStringLiteral("Bogen S%1 %2 -> %3")
                .arg(Side)
                .arg(Pt(Item->DoTransformation(Start)), Pt(Item->DoTransformation(End))));
    }

private:
    static QString Pt(const TVektor &P)
    {
        const auto n = [](Extended V) {
            return QString::number(std::abs(double(V)) < 5e-10 ? 0.0 : double(V), 'g', 10);
        };
        return QStringLiteral("%1,%2,%3").arg(n(P.x), n(P.y), n(P.z));
    }
    static QString Named(TItemBase *Item)
    {
        return QStringLiteral("%1 \"%2\"").arg(Item->ItemClass()->ClassName, Item->GetCaption());
    }
    void Add(const QString &Where, TItemBase *Item,
        std::initializer_list<std::pair<QString, Extended>> Values, const QString &ToolId)
    {
        TRoundTripMachining m { SplitTraceLine(Where), { Named(Item) }, {} };
        for (const auto &[key, value] : Values)
            m.Values[key] = QString::number(double(value), 'g', 10);
        m.Values[QStringLiteral("Werkzeug-ID")] = ToolId.trimmed();
        List.push_back(m);
    }
    void Pocket(TItemTasche *Item)
    {
        Add(QStringLiteral("Tasche S%1 %2")
                .arg(Item->Side())
                .arg(Pt(Item->DoTransformation(Item->GetRefPoint(Item->P0())))),
            Item,
            { { QStringLiteral("Vorschub"), Item->Feed().Value() },
                { QStringLiteral("Werkzeugtyp"), Item->Tooltype().Value() },
                { QStringLiteral("Werkzeugdurchmesser"), Item->ToolDiam().Value() } },
            Item->ToolId().Value());
    }
    void Element(TItemBase *Item, const QString &Where)
    {
        // The feed an element is milled with; an element outside every contour is
        // milled with none.
        auto *element = dynamic_cast<TItemKonturElement *>(Item);
        if (!element || !FContour)
            return;
        List.push_back({ SplitTraceLine(Where), { Named(Item), Named(FContour) },
            { { QStringLiteral("Vorschub"), QString::number(element->Feed().Value()) } } });
    }

    TItemText *FText = nullptr;
    TItemBase *FContour = nullptr;
};

std::vector<TRoundTripMachining> RoundTripMachinings(const QString &Ldf)
{
    TRoundTripMachiningList list;
    try {
        TEvaluatedDocumentReader reader(Ldf);
        reader.ForEachItem([&](TItemBase &Item) { list.VisitItem(&Item); }, false);
    } catch (const Exception &e) {
        ADD_FAILURE() << Ldf.toStdString() << ": " << e.Message().toStdString();
    }
    return list.List;
}

// The machinings of A that come back in B (the same kind at the same place) with another
// cycle, feed or tool, and whose item the export's Notes do not name with that value's
// word ("Zyklus", "Vorschub", "Werkzeug..."), one line each.
QStringList UnnamedMachiningChanges(const std::vector<TRoundTripMachining> &A,
    const std::vector<TRoundTripMachining> &B, const QString &Notes)
{
    QStringList out;
    std::vector<bool> used(B.size(), false);
    for (const TRoundTripMachining &a : A) {
        // The first unused one at the same place that keeps all values, else the first
        // at that place.
        size_t found = B.size();
        for (size_t i = 0; i < B.size(); ++i) {
            if (used[i] || !SameTraceLine(a.Where, B[i].Where))
                continue;
            if (found == B.size())
                found = i;
            if (B[i].Values == a.Values) {
                found = i;
                break;
            }
        }
        if (found == B.size())
            continue;
        used[found] = true;
        for (const auto &[key, value] : a.Values) {
            const auto other = B[found].Values.find(key);
            const QString back = other == B[found].Values.end() ? QString() : other->second;
            if (back == value)
                continue;
            // The words of the value: "Vorschub 2" is named as "Vorschub", a tool's
            // values as "Werkzeug", a cycle as "Zyklus" or as the drilling mode that
            // stands for it in MPR.
            QStringList words { key.startsWith(QStringLiteral("Werkzeug"))
                    ? QStringLiteral("Werkzeug")
                    : key.section(u' ', 0, 0) };
            if (key == QStringLiteral("Zyklus"))
                words << QStringLiteral("Bohrmodus");
            bool named = false;
            for (const QString &line : Notes.split(u'\n'))
                for (const QString &item : a.Named)
                    for (const QString &word : words)
                        named = named
                            || (line.contains(item + QStringLiteral(" ("))
                                && line.section(item + QStringLiteral(" ("), 1).contains(word));
            if (!named)
                out << QStringLiteral("%1: %2 %3 came back as %4")
                           .arg(a.Where.Line, key, value, back);
        }
    }
    return out;
}

// The sample installation's documents, named "sample/NAME.ldf" among the fixtures.
const QString cRoundTripSamples = QStringLiteral(OV_TESTDATA_DIR "/sample/documents");
const QString cSamplePrefix = QStringLiteral("sample/");

// Every import fixture and every sample document.
QStringList RoundTripFixtures()
{
    QStringList files;
    QDirIterator it(cRoundTripCases, { QStringLiteral("*.mpr"), QStringLiteral("*.dxf"), QStringLiteral("*.OvLdx") },
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(cRoundTripCases).relativeFilePath(it.next());
    for (const QString &name : QDir(cRoundTripSamples).entryList({ QStringLiteral("*.ldf") }, QDir::Files))
        files << cSamplePrefix + name;
    files.sort();
    return files;
}

QString RoundTripFixturePath(const QString &Fixture)
{
    if (Fixture.startsWith(cSamplePrefix))
        return cRoundTripSamples + u'/' + Fixture.mid(cSamplePrefix.size());
    return cRoundTripCases + u'/' + Fixture;
}

// The DXF import dialect a fixture is drawn in, by its folder.
std::optional<int> RoundTripDialect(const QString &Fixture)
{
    if (Fixture.startsWith(QStringLiteral("DXF/woodwop-extended/")))
        return 3;
    if (Fixture.startsWith(QStringLiteral("DXF/woodwop/")))
        return 2;
    return std::nullopt;
}

// Round trips that still come back otherwise, each with what differs and, where the
// export names it, the text of its note; they are checked to differ still, so that one
// mended leaves this list.
struct TKnownDifference {
    const char *Fixture;
    const char *Format;
    const char *What;
    const char *Note = nullptr;
};
const TKnownDifference cKnownDifferences[] = {
    { "DXF/woodwop/pockets-and-curves.dxf", "mpr",
      "a free-form pocket (a contour milled out) is written as a plain contour milling and "
      "comes back milled along its outline only: the format's free-form pocket is not read "
      "back by the import",
      "Tasche als Kontur geschrieben" },
    { "DXF/woodwop-extended/pockets-and-curves.dxf", "mpr",
      "a free-form pocket (a contour milled out) is written as a plain contour milling and "
      "comes back milled along its outline only: the format's free-form pocket is not read "
      "back by the import",
      "Tasche als Kontur geschrieben" },
    { "MPR/cases/approach.mpr", "dxf",
      "a drawing holds no approach or departure: the tangential approach is lost and the tool "
      "comes straight down to the contour",
      "An- und Abfahren nicht geschrieben" },
    { "MPR/cases/ramp-closed.mpr", "dxf",
      "a drawing holds no approach or departure: the tangential approach at the distance 10 "
      "and the closing overlap along the ramp are lost, the tool comes straight down at the "
      "ramp's start",
      "An- und Abfahren nicht geschrieben" },
    { "MPR/cases/groove-tool.mpr", "dxf",
      "a drawing holds a groove centred on its line as the line of one of its edges with the "
      "tool on its side: the same band, but generation names the groove at that edge (y 102 "
      "for the groove along y 100) and the saw comes in from there",
      "Nut als Umriss geschrieben" },
    { "DXF/cases/full-circle.dxf", "mpr",
      "a whole circle is written as two half arcs (an arc element of the format turns less than "
      "once): the same path, cut the same, traced as two arcs" },
    { "XML/cases/row-and-pocket.OvLdx", "dxf",
      "the items read without their \"enabled\" children are switched off (the panel too, so "
      "no program): a drawing cannot hold that, the row and the pocket are left out and the "
      "panel comes back switched on",
      "ausgeschaltet: nicht geschrieben" },
    { "XML/cases/row-and-pocket.OvLdx", "mpr",
      "the items read without their \"enabled\" children are switched off (the panel too, so "
      "no program): MPR cannot hold that, the row and the pocket are left out and the "
      "workpiece comes back switched on",
      "ausgeschaltet: nicht geschrieben" },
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

// A fixture named by its path in the test's output, not by its UTF-16 code units.
void PrintTo(const QString &Text, std::ostream *Out);
void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << Text.toStdString();
}

TEST_P(TOvConvRoundTrip, ComesBackTheSameThroughDxfAndMpr)
{
    const QString fixture = GetParam();
    QTemporaryDir dir;
    const QString base = dir.filePath(QFileInfo(fixture).fileName());
    const QString ldf = base + QStringLiteral(".ldf");
    const TRoundTripConversion in = RoundTripConvert(RoundTripFixturePath(fixture), ldf, RoundTripDialect(fixture));
    ASSERT_TRUE(in.Ok) << in.Err.toStdString();
    const TRoundTripProgram program = RoundTripProgram(ldf);
    const std::vector<TRoundTripMachining> machinings = RoundTripMachinings(ldf);
    for (const char *ext : { "dxf", "mpr" }) {
        SCOPED_TRACE(ext);
        const QString foreign = base + QStringLiteral(".back.") + QLatin1String(ext);
        const TRoundTripConversion out = RoundTripConvert(ldf, foreign);
        ASSERT_TRUE(out.Ok) << out.Err.toStdString();
        const QString back = foreign + QStringLiteral(".ldf");
        const TRoundTripConversion read = RoundTripConvert(foreign, back);
        ASSERT_TRUE(read.Ok) << read.Err.toStdString();
        const QStringList geometry = Differences(RoundTripTrace(ldf), RoundTripTrace(back));
        const TRoundTripProgram again = RoundTripProgram(back);
        const QString moves = FirstDifference(program.Moves, again.Moves);
        const bool same = geometry.isEmpty() && again.Messages == program.Messages && moves.isEmpty();
        // Whatever else the export names, an item that comes back choosing no tool (which
        // generation leaves out) had its tool named as not written: a pocket that chose
        // its router by diameter lost it without a word. The note says plainly that the
        // pocket is not milled (not that its tool is chosen by a type it does not have).
        const QString noTool = QStringLiteral("weder Werkzeugtyp noch Werkzeugdurchmesser angegeben");
        if (again.Messages.join(u'\n').count(noTool) > program.Messages.join(u'\n').count(noTool)) {
            EXPECT_TRUE(
                out.Err.contains(QStringLiteral("Werkzeugdurchmesser nicht geschrieben: ohne "
                                                "Werkzeugtyp wird die Tasche nicht gefräst"))
                || out.Err.contains(QStringLiteral("Werkzeug-ID nicht geschrieben")))
                << "a tool lost, not named:\n"
                << RoundTripText(again.Messages) << "\n"
                << out.Err.toStdString();
        }
        // Cycles, feeds and tools come back as they were, or the export names the item.
        EXPECT_TRUE(
            UnnamedMachiningChanges(machinings, RoundTripMachinings(back), out.Err).isEmpty())
            << RoundTripText(
                   UnnamedMachiningChanges(machinings, RoundTripMachinings(back), out.Err))
            << "\n"
            << out.Err.toStdString();
        const TKnownDifference *known = KnownDifference(fixture, ext);
        if (known && known->Note) {
            EXPECT_TRUE(out.Err.contains(QString::fromUtf8(known->Note)))
                << "the export names it (" << known->Note << "): " << known->What << "\n" << out.Err.toStdString();
            EXPECT_FALSE(same) << "mended, leave the list: " << known->What;
            continue;
        }
        // What the export names ("omitted: ...", "changed: ...") may come back otherwise.
        if (out.Err.contains(QStringLiteral("omitted: ")) || out.Err.contains(QStringLiteral("changed: ")))
            continue;
        if (known) {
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

namespace
{

// The cutting passes of a program as the simulation runs it: each pass the end points
// ("x,y,z", tool centre after radius correction) of the moves that cut below the top,
// from one rapid move to the next.
QStringList CuttingPasses(const std::vector<TTraceLine> &Moves)
{
    QStringList passes;
    QString current;
    const auto close = [&] {
        if (!current.isEmpty())
            passes << current;
        current.clear();
    };
    for (const TTraceLine &m : Moves) {
        const QString kind = m.Line.section(u' ', 0, 0);
        const bool cutting = kind == QLatin1String("G1") || kind == QLatin1String("G2") || kind == QLatin1String("G3");
        const size_t n = m.Numbers.size();
        if (kind == QLatin1String("wait") || n < 3)
            continue;
        const double z = m.Numbers[n - 1];
        if (!cutting || z >= 0) {
            close();
            continue;
        }
        const auto num = [](double V) { return QString::number(std::round(V * 1000) / 1000 + 0.0, 'g', 10); };
        if (!current.isEmpty())
            current += u' ';
        current += num(m.Numbers[n - 3]) + u',' + num(m.Numbers[n - 2]) + u',' + num(z);
    }
    close();
    return passes;
}

// The lines and arcs a document traces (the panel's outline left out), as ldfgeom prints
// them without item class and numbers.
QStringList TracedElements(const QString &Ldf)
{
    static const QRegularExpression item(QStringLiteral("TItem[A-Za-z0-9]+ #[0-9]+ | Nr [0-9]+"));
    QStringList out;
    for (const TTraceLine &t : RoundTripTrace(Ldf))
        if (!t.Line.contains(QStringLiteral("TItemPanel")) && !t.Line.startsWith(QStringLiteral("Bohrung")))
            out << QString(t.Line).remove(item);
    return out;
}

// Whether A and B hold the same lines, numbers within the trace's tolerance, in any order
// (or in this order with InOrder); the lines that differ.
QStringList SameLines(const QStringList &A, const QStringList &B, bool InOrder = false)
{
    std::vector<TTraceLine> a, b;
    for (const QString &l : A)
        a.push_back(SplitTraceLine(l));
    for (const QString &l : B)
        b.push_back(SplitTraceLine(l));
    if (InOrder) {
        for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
            if (i >= a.size() || i >= b.size() || !SameTraceLine(a[i], b[i]))
                return { QStringLiteral("line %1: %2 / %3")
                             .arg(i)
                             .arg(i < a.size() ? a[i].Line : QString(), i < b.size() ? b[i].Line : QString()) };
        return {};
    }
    return Differences(a, b);
}

} // namespace

// Contour drawings of every kind, as drawn (DXF dialect 0 with start circles, both woodWOP
// dialects by layer, a document of the editor), each read in and then written through
// both exports and read back: every element is traced at its depth, and the simulated
// program cuts each contour as worked out by hand from the drawing: its tool centre on
// its side of the path (radius 5 for the start circles of diameter 10), at its depth, in
// the contour it was drawn for. Which drawing a pass belongs to is its start.
TEST(TOvConvContourDrawings, AreCutAsDrawnOnEveryRoad)
{
    const QStringList meetingTrace { "Linie Seite 0: 100,100,3 -> 200,100,3", "Linie Seite 0: 300,100,8 -> 200,100,8" };
    // Left of each line (layer 10, "R" of woodWOP): +Y for the first, -Y for the second.
    const QStringList meetingPasses { "100,105,-3 200,105,-3", "300,95,-8 200,95,-8" };
    const QStringList twiceTrace { "Linie Seite 0: 50,300,2 -> 150,300,2", "Linie Seite 0: 150,300,2 -> 150,200,2",
        "Linie Seite 0: 50,300,10 -> 150,300,10", "Linie Seite 0: 150,300,10 -> 150,200,10" };
    // woodWOP has no start circle: the deeper path starts where its first line is drawn.
    const QStringList twiceTraceWoodWop { "Linie Seite 0: 50,300,2 -> 150,300,2", "Linie Seite 0: 150,300,2 -> 150,200,2",
        "Linie Seite 0: 150,200,10 -> 150,300,10", "Linie Seite 0: 150,300,10 -> 50,300,10" };
    const QStringList roundedTrace { "Linie Seite 0: 100,120,5 -> 100,200,5",
        "Bogen Seite 0: M 120,200,5 S 100,200,5 E 120,220,5 R 20 W -1.570796327 T 5,5",
        "Linie Seite 0: 120,220,5 -> 280,220,5",
        "Bogen Seite 0: M 280,200,5 S 280,220,5 E 300,200,5 R 20 W -1.570796327 T 5,5",
        "Linie Seite 0: 300,200,5 -> 300,120,5",
        "Bogen Seite 0: M 280,120,5 S 300,120,5 E 280,100,5 R 20 W -1.570796327 T 5,5",
        "Linie Seite 0: 280,100,5 -> 120,100,5",
        "Bogen Seite 0: M 120,120,5 S 120,100,5 E 100,120,5 R 20 W -1.570796327 T 5,5" };
    // Clockwise with the tool on its left: outside, the corners on radius 25.
    const QStringList roundedPasses {
        "95,120,-5 95,200,-5 120,225,-5 280,225,-5 305,200,-5 305,120,-5 280,95,-5 120,95,-5 95,120,-5" };
    const struct {
        const char *Fixture;
        std::optional<int> Dialect;
        QStringList Trace;
        QStringList Passes;
        // The passes in this order (else in any).
        bool InOrder = false;
        // Where MPR brings the same path back in other elements (else the same).
        QStringList MprTrace = {};
        QStringList MprPasses = {};
    } cases[] = {
        { "DXF/cases/contours-meeting.dxf", std::nullopt, meetingTrace, meetingPasses },
        { "DXF/woodwop/contours-meeting.dxf", 2, meetingTrace, meetingPasses },
        { "DXF/woodwop-extended/contours-meeting.dxf", 3, meetingTrace, meetingPasses },
        // Two starts at one point: left of the first line (+Y), right of the second (+X).
        { "DXF/cases/contours-one-start.dxf", std::nullopt,
            { "Linie Seite 0: 100,100,5 -> 200,100,5", "Linie Seite 0: 100,100,5 -> 100,200,5" },
            { "100,105,-5 200,105,-5", "105,100,-5 105,200,-5" } },
        { "DXF/cases/path-twice.dxf", std::nullopt, twiceTrace,
            { "50,300,-2 150,300,-2 150,200,-2", "50,300,-10 150,300,-10 150,200,-10" } },
        { "DXF/woodwop/path-twice.dxf", 2, twiceTraceWoodWop,
            { "50,300,-2 150,300,-2 150,200,-2", "150,200,-10 150,300,-10 50,300,-10" } },
        { "DXF/woodwop-extended/path-twice.dxf", 3, twiceTraceWoodWop,
            { "50,300,-2 150,300,-2 150,200,-2", "150,200,-10 150,300,-10 50,300,-10" } },
        { "DXF/cases/clockwise-arcs.dxf", std::nullopt, roundedTrace, roundedPasses },
        { "DXF/woodwop/clockwise-arcs.dxf", 2, roundedTrace, roundedPasses },
        { "DXF/woodwop-extended/clockwise-arcs.dxf", 3, roundedTrace, roundedPasses },
        // A whole circle from its start, once round (MPR holds it as two halves).
        { "DXF/cases/full-circle.dxf", std::nullopt,
            { "Bogen Seite 0: M 400,200,4 S 450,200,4 E 450,200,4 R 50 W 6.283185307 T 4,4" }, { "450,200,-4 450,200,-4" },
            false,
            { "Bogen Seite 0: M 400,200,4 S 450,200,4 E 350,200,4 R 50 W 3.141592654 T 4,4",
                "Bogen Seite 0: M 400,200,4 S 350,200,4 E 450,200,4 R 50 W 3.141592654 T 4,4" },
            { "450,200,-4 350,200,-4 450,200,-4" } },
        // The door: the chamfer pass (diameter 25) once round the outside of the outline,
        // 5 deep; the handle line engraved 2 deep; the through pass (diameter 20) round
        // the outline last, after what lies inside it; nothing else.
        { "XML/cases/door-two-pass.OvLdx", std::nullopt,
            { "Linie Seite 0: 0,0,5 -> 716,0,5", "Linie Seite 0: 716,0,5 -> 716,396,5",
                "Linie Seite 0: 716,396,5 -> 0,396,5", "Linie Seite 0: 0,396,5 -> 0,0,5",
                "Linie Seite 0: 0,0,19 -> 716,0,19", "Linie Seite 0: 716,0,19 -> 716,396,19",
                "Linie Seite 0: 716,396,19 -> 0,396,19", "Linie Seite 0: 0,396,19 -> 0,0,19",
                "Linie Seite 0: 294,300,2 -> 422,300,2" },
            { "0,-12.5,-5 716,-12.5,-5 728.5,0,-5 728.5,396,-5 716,408.5,-5 0,408.5,-5 -12.5,396,-5 -12.5,0,-5",
                "294,300,-2 422,300,-2",
                "0,-10,-19 716,-10,-19 726,0,-19 726,396,-19 716,406,-19 0,406,-19 -10,396,-19 "
                "-10,0,-19" },
            true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Fixture);
        QTemporaryDir dir;
        const QString base = dir.filePath(QFileInfo(QString::fromLatin1(c.Fixture)).fileName());
        const QString ldf = base + QStringLiteral(".ldf");
        const TRoundTripConversion in = RoundTripConvert(RoundTripFixturePath(QString::fromLatin1(c.Fixture)), ldf, c.Dialect);
        ASSERT_TRUE(in.Ok) << in.Err.toStdString();
        QStringList roads { ldf };
        for (const char *ext : { "dxf", "mpr" }) {
            const QString foreign = base + QStringLiteral(".back.") + QLatin1String(ext);
            ASSERT_TRUE(RoundTripConvert(ldf, foreign).Ok) << ext;
            ASSERT_TRUE(RoundTripConvert(foreign, foreign + QStringLiteral(".ldf")).Ok) << ext;
            roads << foreign + QStringLiteral(".ldf");
        }
        for (const QString &road : roads) {
            SCOPED_TRACE(road.toStdString());
            const bool mpr = road.contains(QStringLiteral(".mpr"));
            QStringList trace = TracedElements(road);
            QStringList expected = mpr && !c.MprTrace.isEmpty() ? c.MprTrace : c.Trace;
            const QStringList &want = mpr && !c.MprPasses.isEmpty() ? c.MprPasses : c.Passes;
            EXPECT_TRUE(SameLines(expected, trace).isEmpty()) << "ldfgeom:\n" << RoundTripText(SameLines(expected, trace));
            const QStringList passes = CuttingPasses(RoundTripProgram(road).Moves);
            EXPECT_TRUE(SameLines(want, passes, c.InOrder).isEmpty())
                << "ovsim moves:\n" << RoundTripText(passes) << "\n" << RoundTripText(SameLines(want, passes, c.InOrder));
        }
    }
}

// The two-pass door drawn in the editor with each outline as its contour's own lines, in
// the order and direction a user adds them (two of them drawn the other way): the editor
// chains them from the contour's start (as after a drag) into the outline running from
// (0, 0) as drawn, and the program of the document so sorted cuts what the drawing holds:
// the chamfer once round the outside of the outline, 5 deep, the engraving 2 deep, the
// through pass round the outline last; nothing else.
TEST(TOvConvContourDrawings, TheDoorSortedInTheEditorIsCutAsDrawn)
{
    RegisterOvItemTypes();
    struct TSeg {
        double X0, Y0, X1, Y1;
    };
    // The outline's sides in the order drawn: bottom, top (from its left end), right, left
    // (from its bottom end).
    const std::vector<TSeg> drawn { { 0, 0, 716, 0 }, { 0, 396, 716, 396 }, { 716, 0, 716, 396 }, { 0, 0, 0, 396 } };
    const std::vector<TSeg> chained { { 0, 0, 716, 0 }, { 716, 0, 716, 396 }, { 716, 396, 0, 396 }, { 0, 396, 0, 0 } };
    TItemPlatte board;
    board.SetSize(716, 396, 19);
    const auto contour = [&](double Depth, double Diameter, int Korrekt, const std::vector<TSeg> &Segs) {
        auto *k = static_cast<TItemKontur *>(board.AddElement(std::make_unique<TItemKontur>()));
        k->Position().SetRef(TVektor { Segs.front().X0, Segs.front().Y0, Depth });
        k->Diameter().SetValue(Diameter);
        k->Korrekt().SetValue(Korrekt);
        for (const TSeg &g : Segs) {
            auto *l = static_cast<TItemLine *>(k->AddElement(std::make_unique<TItemLine>()));
            l->P0().SetRef(TVektor { g.X0, g.Y0, Depth });
            l->P1().SetRef(TVektor { g.X1, g.Y1, Depth });
        }
        return k;
    };
    TItemKontur *chamfer = contour(5, 25, 2, drawn);
    contour(2, 3, 0, { { 294, 300, 422, 300 } });
    TItemKontur *through = contour(19, 20, 2, drawn);
    for (TItemKontur *k : { chamfer, through }) {
        k->SortElements();
        ASSERT_EQ(k->Count(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            auto *l = static_cast<TItemLine *>(k->Items(i));
            const TSeg &want = chained[size_t(i)];
            EXPECT_TRUE(PunktGleich(0, l->GetRefPoint(l->P0()), TVektor { want.X0, want.Y0, 0 }, 1e-9));
            EXPECT_TRUE(PunktGleich(0, l->GetRefPoint(l->P1()), TVektor { want.X1, want.Y1, 0 }, 1e-9));
        }
        const std::unique_ptr<TKontur> outline = k->GetKontur();
        EXPECT_TRUE(outline->Closed());
        EXPECT_TRUE(PunktGleich(0, outline->PStart(), TVektor { 0, 0, 0 }, 1e-9));
    }
    QTemporaryDir dir;
    const QString ldf = dir.filePath(QStringLiteral("door-drawn.ldf"));
    {
        TStreamer s;
        s.SetSaveCompressed(false);
        s.CreateFile(ldf);
        s.WriteItem(&board);
        s.CloseFile();
    }
    const QStringList passes = CuttingPasses(RoundTripProgram(ldf).Moves);
    const QStringList want { "0,-12.5,-5 716,-12.5,-5 728.5,0,-5 728.5,396,-5 716,408.5,-5 0,408.5,-5 -12.5,396,-5 -12.5,0,-5",
        "294,300,-2 422,300,-2",
        "0,-10,-19 716,-10,-19 726,0,-19 726,396,-19 716,406,-19 0,406,-19 -10,396,-19 -10,0,-19" };
    EXPECT_TRUE(SameLines(want, passes, true).isEmpty())
        << "ovsim moves:\n" << RoundTripText(passes) << "\n" << RoundTripText(SameLines(want, passes, true));
}

// A curve of the underside (an ellipse, which carries no depth of its own) right behind
// its start circle lies at the contour's depth: 4 below the underside, Z 15 of the 19 mm
// board, in the import and through the drawing written back (MPR leaves a contour of the
// underside out and names it).
TEST(TOvConvContourDrawings, AnUndersideCurveLiesAtItsContoursDepth)
{
    QTemporaryDir dir;
    const QString ldf = dir.filePath(QStringLiteral("underside-ellipse.ldf"));
    ASSERT_TRUE(RoundTripConvert(RoundTripFixturePath(QStringLiteral("DXF/cases/underside-ellipse.dxf")), ldf).Ok);
    const QString back = dir.filePath(QStringLiteral("back.dxf"));
    ASSERT_TRUE(RoundTripConvert(ldf, back).Ok);
    ASSERT_TRUE(RoundTripConvert(back, back + QStringLiteral(".ldf")).Ok);
    for (const QString &road : { ldf, back + QStringLiteral(".ldf") }) {
        SCOPED_TRACE(road.toStdString());
        int arcs = 0;
        for (const TTraceLine &t : RoundTripTrace(road)) {
            if (!t.Line.startsWith(QStringLiteral("Bogen")))
                continue;
            ++arcs;
            EXPECT_TRUE(t.Line.contains(QStringLiteral(" Seite 5 "))) << t.Line.toStdString();
            // M, S and E at Z 15, the depths 15.
            const std::vector<double> &n = t.Numbers;
            ASSERT_GE(n.size(), 12u) << t.Line.toStdString();
            for (const size_t i : { size_t(n.size() - 11), size_t(n.size() - 8), size_t(n.size() - 5) })
                EXPECT_NEAR(n[i], 15, 1e-6) << t.Line.toStdString();
            EXPECT_NEAR(n[n.size() - 2], 15, 1e-6) << t.Line.toStdString();
            EXPECT_NEAR(n[n.size() - 1], 15, 1e-6) << t.Line.toStdString();
        }
        EXPECT_GT(arcs, 10);
    }
}

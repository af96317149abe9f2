// Every import fixture and sample document as a shop trades it: imported (as ovconv converts), written as DXF
// and as MPR and read back. The document read back must trace the same lines, arcs and
// drillings (the ldfgeom trace, item numbers aside) and its program generated on the
// sample machine (as ovgen generates it) must make the same moves in the simulation (as
// ovsim lists them), with the same generation messages; where they differ, the export
// must have named what it left out or wrote in another form. The tools' own code runs in
// this one process: a sanitized tool process costs seconds to start, and the simulation's
// machine is loaded once here instead of once a program.

#include "ItemTypes/OvItemContourTextTypes.h"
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

// The lines and arcs ldfgeom traces and its drillings; the arcs' own depth values T left
// out when asked (an MPR arc element comes back with its depth in its points, where it is
// milled, and T 0).
std::vector<TTraceLine> RoundTripTrace(const QString &Ldf, bool WithoutArcDepths = false)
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
    return TraceLines(trace, WithoutArcDepths ? TArcDepths::Dropped : TArcDepths::Kept);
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
        const bool mpr = QLatin1String(ext) == QLatin1String("mpr");
        const QStringList geometry = Differences(RoundTripTrace(ldf, mpr), RoundTripTrace(back, mpr));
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

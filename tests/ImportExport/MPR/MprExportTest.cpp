// The translation of workpieces into MPR models and the export filter: arcs split into
// pieces the format holds, drilling kinds and modes, one milling item per opened
// contour, the items left out listed, and export -> import -> export reaching a fixed
// point for the three kinds of file.

#include "MprTestSupport.h"

#include "ImportExport/MPR/MprSupport.h"
#include "ImportExport/MPR/OvItemVisitorMpr.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvSimpleVariables.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numbers>

namespace
{

std::unique_ptr<TItemPlatte> MprExportBoard()
{
    InstallSimpleVariablesFactory();
    RegisterMprSupport();
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(800, 600, 19);
    return board;
}

QStringList MprExportLines(TItemPlatte &Board, QStringList *Omitted = nullptr)
{
    Board.EvaluateAll(false);
    TItemVisitorMpr visitor;
    visitor.VisitItem(&Board);
    if (Omitted)
        for (const TExportOmission &o : visitor.Omitted())
            Omitted->append(o.Caption + QStringLiteral(": ") + o.Reason);
    return MprWriteLines(*visitor.Root());
}

// A line from A to B added to List.
void MprAddLine(TItemBaseList &List, const TVektor &A, const TVektor &B)
{
    auto *line = static_cast<TItemLine *>(List.AddElement(std::make_unique<TItemLine>()));
    line->P0().SetRef(A);
    line->P1().SetRef(B);
}

// The key lines of the item whose header is Header, up to the next empty line.
QStringList MprItemLines(const QStringList &Lines, const QString &Header, int Which = 0)
{
    qsizetype at = -1;
    for (int n = 0; n <= Which; ++n)
        at = Lines.indexOf(Header, at + 1);
    if (at < 0)
        return {};
    QStringList result;
    for (qsizetype i = at + 1; i < Lines.size() && !Lines[i].isEmpty() && Lines[i] != u'!'; ++i)
        result.append(Lines[i]);
    return result;
}

// The workpiece the MPR import makes of Lines written as the file Name in Dir.
std::unique_ptr<TItemBase> MprImportLines(
    const QStringList &Lines, const QTemporaryDir &Dir, const QString &Name)
{
    const QString mpr = Dir.filePath(Name);
    QFile f(mpr);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return nullptr;
    f.write(Lines.join(QStringLiteral("\r\n")).toLatin1());
    f.close();
    QString name = mpr;
    return FileFilterList().FindSingleImporter(mpr)->Import(name);
}

} // namespace

TEST(MprExport, FormatValueAndArcDirection)
{
    EXPECT_EQ(TItemVisitorMpr::FormatValue(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(TItemVisitorMpr::FormatValue(3), QStringLiteral("3"));
    EXPECT_EQ(TItemVisitorMpr::FormatValue(0.0004), QStringLiteral("0"));
    EXPECT_EQ(TItemVisitorMpr::FormatValue(-0.0004), QStringLiteral("0"));
    EXPECT_EQ(TItemVisitorMpr::FormatValue(1.23456), QStringLiteral("1.235"));
    const double pi = std::numbers::pi;
    EXPECT_EQ(TItemVisitorMpr::ArcDirectionCode(pi), QStringLiteral("1"));
    EXPECT_EQ(TItemVisitorMpr::ArcDirectionCode(pi + 0.1), QStringLiteral("3"));
    EXPECT_EQ(TItemVisitorMpr::ArcDirectionCode(-pi), QStringLiteral("0"));
    EXPECT_EQ(TItemVisitorMpr::ArcDirectionCode(-pi - 0.1), QStringLiteral("2"));
}

TEST(MprExport, EmptyBoardGivesTheWorkpieceItemOnly)
{
    auto board = MprExportBoard();
    TItemVisitorMpr visitor;
    visitor.VisitItem(board.get());
    ASSERT_TRUE(visitor.Root());
    EXPECT_EQ(visitor.Root()->Part("Header").Text("VERSION"), QStringLiteral("4.0"));
    ASSERT_EQ(visitor.Root()->List("Items").size(), 1u);
    EXPECT_EQ(visitor.Root()->List("Items")[0]->Text("DimX"), QStringLiteral("800"));
}

TEST(MprExport, CirclesAndHelicesBecomeArcsTheFormatHolds)
{
    struct Case {
        double Sweep;
        std::vector<const char *> Ends; // "X,Y DS"
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        { 2 * pi, { "20,0 3", "0,0 3" } },
        { -2 * pi, { "20,0 2", "0,0 2" } },
        // 2.5 turns end opposite the start: three pieces of 5 pi / 3.
        { 5 * pi, { "5,8.66 3", "15,8.66 3", "20,0 3" } },
        { pi / 2, { "10,-10 1" } },
    };
    for (const Case &c : cases) {
        auto board = MprExportBoard();
        TItemVisitorMpr visitor;
        visitor.VisitItem(board.get());
        TKontur kontur;
        kontur.AddBogen(TVektor { 0, 0, 0 }, TVektor { 10, 0, 0 }, c.Sweep);
        kontur.Accept(&visitor);
        ASSERT_EQ(visitor.Root()->List("Contours").size(), 1u) << c.Sweep;
        const TMprList &e = visitor.Root()->List("Contours")[0]->List("Items");
        ASSERT_EQ(e.size(), c.Ends.size() + 1) << c.Sweep;
        EXPECT_EQ(e[0]->ClassName(), "TMprContourStart");
        for (size_t i = 0; i < c.Ends.size(); ++i) {
            const TBaseItem &arc = *e[i + 1];
            EXPECT_EQ(arc.ClassName(), "TMprContourArc");
            EXPECT_EQ(QStringLiteral("%1,%2 %3").arg(arc.Text("X"), arc.Text("Y"), arc.Text("DS")),
                      QString::fromLatin1(c.Ends[i]))
                << c.Sweep;
            EXPECT_EQ(arc.Int("Nr"), int(i + 1));
        }
    }
}

TEST(MprExport, DrillingKindsAndModes)
{
    auto board = MprExportBoard();
    auto *top = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
    top->Pos().SetRef(TVektor { 100, 50, 0 });
    top->Diameter().SetValue(8);
    top->Depth().SetValue(12);
    top->Cycle().SetValue(7);
    top->Existance().SetExpression(QStringLiteral("DX>500"));
    auto *lsl = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
    lsl->Cycle().SetValue(2);
    auto *side3 = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
    side3->SetSide(3);
    side3->Pos().SetRef(TVektor { 0, 100, 9.5 });
    auto *turned = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
    turned->SetSide(3);
    turned->SetDrehung(10);
    auto *bottom = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
    bottom->SetSide(5);
    auto *off = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
    off->Existance().SetExpression(QStringLiteral("0"));
    const QStringList lines = MprExportLines(*board);
    const QStringList first = MprItemLines(lines, QStringLiteral("<102 \\BohrVert\\"));
    EXPECT_TRUE(first.contains(QStringLiteral("BM=\"007\"")));
    EXPECT_TRUE(first.contains(QStringLiteral("XA=\"100\"")));
    // The format gets plain values: the condition that holds is not written (the
    // variables it reads are not either), the one that does not leaves its item out.
    EXPECT_FALSE(first.join(u' ').contains(QStringLiteral("?\?=")));
    EXPECT_TRUE(MprItemLines(lines, QStringLiteral("<102 \\BohrVert\\"), 1)
                    .contains(QStringLiteral("BM=\"LSL\"")));
    const QStringList h = MprItemLines(lines, QStringLiteral("<103 \\BohrHoriz\\"));
    EXPECT_TRUE(h.contains(QStringLiteral("BM=\"XM\"")));
    EXPECT_FALSE(h.join(u' ').contains(QStringLiteral("WI=")));
    const QStringList c = MprItemLines(lines, QStringLiteral("<103 \\BohrHoriz\\"), 1);
    EXPECT_TRUE(c.contains(QStringLiteral("BM=\"C\"")));
    EXPECT_TRUE(c.contains(QStringLiteral("WI=\"190\"")));
    EXPECT_TRUE(MprItemLines(lines, QStringLiteral("<131 \\UfluBohr\\"))
                    .contains(QStringLiteral("WI=\"360\"")));
    EXPECT_EQ(lines.count(QStringLiteral("<102 \\BohrVert\\")), 2); // the disabled one is left out
}

TEST(MprExport, EveryOpenedContourGetsItsMillingItem)
{
    auto board = MprExportBoard();
    auto *k = static_cast<TItemKontur *>(board->AddElement(std::make_unique<TItemKontur>()));
    for (const auto &[a, b] : { std::pair<TVektor, TVektor> { { 0, 0, 0 }, { 100, 0, 0 } },
                                { { 100, 0, 0 }, { 100, 100, 0 } },
                                { { 300, 0, 0 }, { 400, 0, 0 } } }) {
        auto *line = static_cast<TItemLine *>(k->AddElement(std::make_unique<TItemLine>()));
        line->P0().SetRef(a);
        line->P1().SetRef(b);
    }
    const QStringList lines = MprExportLines(*board);
    EXPECT_EQ(lines.count(QStringLiteral("<105 \\Konturfraesen\\")), 2);
    EXPECT_TRUE(lines.contains(QStringLiteral("EA=\"1:0\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("EE=\"1:2\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("EA=\"2:0\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("EE=\"2:1\"")));
}

// A contour drawn in the editor holds its first element; the further ones lie beside it
// (one of them before it, one drawn backwards), as the generator chains them. A line
// that continues nothing is left out and listed.
TEST(MprExport, ElementsBesideAContourAreItsOwn)
{
    auto board = MprExportBoard();
    MprAddLine(*board, { 0, 100, 0 }, { 0, 0, 0 });
    MprAddLine(*board, { 300, 300, 0 }, { 400, 300, 0 });
    auto *k = static_cast<TItemKontur *>(board->AddElement(std::make_unique<TItemKontur>()));
    k->Diameter().SetValue(20);
    k->SetInfo(QStringLiteral("Aussen"));
    MprAddLine(*k, { 0, 0, 0 }, { 100, 0, 0 });
    MprAddLine(*board, { 100, 0, 0 }, { 100, 100, 0 });
    MprAddLine(*board, { 0, 100, 0 }, { 100, 100, 0 });
    QStringList omitted;
    const QStringList lines = MprExportLines(*board, &omitted);
    EXPECT_EQ(lines.count(QStringLiteral("<105 \\Konturfraesen\\")), 1);
    const QStringList milling = MprItemLines(lines, QStringLiteral("<105 \\Konturfraesen\\"));
    EXPECT_TRUE(milling.contains(QStringLiteral("EE=\"1:4\""))) << milling.join(u'|').toStdString();
    EXPECT_TRUE(milling.contains(QStringLiteral("DU=\"20\"")));
    EXPECT_TRUE(milling.contains(QStringLiteral("KM=\"Aussen\"")));
    // Start, then (100, 0), (100, 100), (0, 100) and back to (0, 0).
    const qsizetype c = lines.indexOf(QStringLiteral("]1"));
    ASSERT_GE(c, 0);
    QStringList ends;
    for (qsizetype i = c; i < lines.size() && !lines[i].startsWith(u'<'); ++i)
        if (lines[i].startsWith(QStringLiteral("X=")))
            ends.append(lines[i] + u',' + lines[i + 1]);
    EXPECT_EQ(ends, QStringList({ "X=0,Y=0", "X=100,Y=0", "X=100,Y=100", "X=0,Y=100", "X=0,Y=0" }));
    ASSERT_EQ(omitted.size(), 1) << omitted.join(u'\n').toStdString();
    EXPECT_TRUE(omitted[0].contains(QStringLiteral("ohne Kontur")));
}

TEST(MprExport, LeftOutItemsAreListed)
{
    auto board = MprExportBoard();
    board->AddElement(std::make_unique<TItemDIN>());
    board->AddElement(std::make_unique<TItemSaugerKreis>());
    QStringList omitted;
    const QStringList lines = MprExportLines(*board, &omitted);
    EXPECT_EQ(omitted.size(), 2);
    EXPECT_TRUE(omitted.join(u'\n').contains(QStringLiteral("DIN-Code")));
}

// An ellipse outside every contour is left out and listed once as such, not also as
// written as arcs; one inside a contour is written as arcs and listed so.
TEST(MprExport, ALooseEllipseIsListedOnlyAsLeftOut)
{
    auto board = MprExportBoard();
    const auto ellipse = [](TItemBaseList &List, const TVektor &Centre) {
        auto *e = static_cast<TItemEllipse *>(List.AddElement(std::make_unique<TItemEllipse>()));
        e->PCenter().SetRef(Centre);
        e->Radius1().SetValue(100);
        e->Radius2().SetValue(50);
    };
    ellipse(*board, { 300, 200, 0 });
    auto *k = static_cast<TItemKontur *>(board->AddElement(std::make_unique<TItemKontur>()));
    k->Position().SetRef({ 500, 100, 0 });
    ellipse(*k, { 400, 100, 0 });
    const QString caption = TItemEllipse().GetDefaultCaption();
    QStringList omitted;
    MprExportLines(*board, &omitted);
    EXPECT_EQ(omitted,
        QStringList({ caption + QStringLiteral(": Ellipse als Bögen geschrieben"),
            caption + QStringLiteral(": Konturelement ohne Kontur nicht exportiert") }))
        << omitted.join(u'\n').toStdString();
}

// Import -> export -> import: the panel and every item but the drilling rows (written
// as single drillings) come back of the same kind at the same place; contours keep
// their elements.
TEST(MprExport, FixturesSurviveExportAndImport)
{
    auto unused = MprExportBoard();
    QTemporaryDir dir;
    for (const char *name : { "vendor.mpr", "expressions.mpr", "minimal.mpr" }) {
        QString in = QStringLiteral(OV_TESTDATA_DIR "/ImportExport/MPR/%1").arg(QString::fromLatin1(name));
        ISingleImporter *importer = FileFilterList().FindSingleImporter(in);
        ASSERT_TRUE(importer);
        std::unique_ptr<TItemBase> first = importer->Import(in);
        ASSERT_TRUE(first) << name;
        first->EvaluateAll(false);
        QString out = dir.filePath(QStringLiteral("sub/%1").arg(QString::fromLatin1(name)));
        ASSERT_TRUE(FileFilterList().FindExporter(out)->Export(out, first.get()));
        std::unique_ptr<TItemBase> second = importer->Import(out);
        ASSERT_TRUE(second) << name;
        second->EvaluateAll(false);
        auto *a = dynamic_cast<TItemPlatte *>(first.get());
        auto *b = dynamic_cast<TItemPlatte *>(second.get());
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->Panel()->DX(), b->Panel()->DX()) << name;
        EXPECT_EQ(a->Panel()->DY(), b->Panel()->DY()) << name;
        EXPECT_EQ(a->Panel()->DZ(), b->Panel()->DZ()) << name;
        int j = 0;
        for (int i = 0; i < a->Count(); ++i) {
            TItemBase *item = a->Items(i);
            if (auto *row = dynamic_cast<TItemLochreihe *>(item)) {
                // Its holes inside the panel, each a drilling on the row's side.
                while (j < b->Count() && dynamic_cast<TItemBohrung *>(b->Items(j)) &&
                       b->Items(j)->Side() == row->Side())
                    ++j;
                continue;
            }
            ASSERT_LT(j, b->Count()) << name;
            TItemBase *other = b->Items(j++);
            EXPECT_EQ(QString(item->ItemClass()->ClassName), QString(other->ItemClass()->ClassName))
                << name << " " << i;
            const TVektor p = item->GetRefPoint(item->Position());
            const TVektor q = other->GetRefPoint(other->Position());
            EXPECT_NEAR(double(p.x), double(q.x), 1e-3) << name << " " << i;
            EXPECT_NEAR(double(p.y), double(q.y), 1e-3) << name << " " << i;
            if (auto *k = dynamic_cast<TItemKontur *>(item)) {
                EXPECT_EQ(k->Count(), dynamic_cast<TItemKontur *>(other)->Count()) << name;
            }
        }
        EXPECT_EQ(j, b->Count()) << name;
    }
}

// A contour's approach and departure as the format writes them and whether the export
// names what it cannot hold: three kinds each way, a flying approach (EM); the arcs of
// kinds 3 and 4 and a flying departure come back otherwise and are cut so.
TEST(MprExport, LeadKindsTheFormatCannotHoldAreNamed)
{
    struct Case {
        int Approach;
        bool FlyingApproach;
        int Departure;
        bool FlyingDeparture;
        const char *Mda;
        const char *Mde;
        const char *Em;
        std::vector<const char *> Named;
    };
    const Case cases[] = {
        { 0, false, 0, false, "SEN", "SEN_AB", "0", {} },
        { 1, true, 1, false, "SEI", "SEI_AB", "1", {} },
        { 2, false, 2, false, "TAN", "TAN_AB", "0", {} },
        { 3, false, 0, false, "SEN", "SEN_AB", "0", { "Anfahrart nicht im Format: senkrecht geschrieben" } },
        { 2, false, 4, false, "TAN", "SEN_AB", "0", { "Abfahrart nicht im Format: senkrecht geschrieben" } },
        { 0, false, 2, true, "SEN", "TAN_AB", "0",
            { "fliegendes Abfahren nicht im Format: nicht fliegend geschrieben" } },
        // A flying vertical departure is a vertical one.
        { 0, false, 0, true, "SEN", "SEN_AB", "0", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Approach << " " << c.Departure << " " << c.FlyingDeparture);
        auto board = MprExportBoard();
        auto *k = static_cast<TItemKontur *>(board->AddElement(std::make_unique<TItemKontur>()));
        auto *line = static_cast<TItemLine *>(k->AddElement(std::make_unique<TItemLine>()));
        line->P0().SetRef({ 100, 100, 0 });
        line->P1().SetRef({ 300, 100, 0 });
        k->Anfahr().Typ().SetValue(c.Approach);
        k->Anfahr().Flying().SetValue(c.FlyingApproach);
        k->Abfahr().Typ().SetValue(c.Departure);
        k->Abfahr().Flying().SetValue(c.FlyingDeparture);
        QStringList omitted;
        const QStringList item = MprItemLines(MprExportLines(*board, &omitted), QStringLiteral("<105 \\Konturfraesen\\"));
        EXPECT_TRUE(item.contains(QStringLiteral("MDA=\"%1\"").arg(QLatin1String(c.Mda)))) << item.join(u' ').toStdString();
        EXPECT_TRUE(item.contains(QStringLiteral("MDE=\"%1\"").arg(QLatin1String(c.Mde)))) << item.join(u' ').toStdString();
        EXPECT_TRUE(item.contains(QStringLiteral("EM=\"%1\"").arg(QLatin1String(c.Em)))) << item.join(u' ').toStdString();
        const QStringList leads = omitted.filter(QStringLiteral("Abfahr")) + omitted.filter(QStringLiteral("Anfahrart"));
        QStringList wanted;
        for (const char *n : c.Named)
            wanted << QString::fromUtf8(n);
        QStringList named;
        for (const QString &o : leads)
            named << o.section(QStringLiteral(": "), 1, -1);
        EXPECT_EQ(named, wanted) << omitted.join(u'\n').toStdString();
    }
}

// A contour milled out as a pocket (a drawing's free-form pocket): the format's contour
// milling mills its outline only, and the import reads back nothing else, so the pocket
// is written as that milling and named. A plain contour is not.
TEST(MprExport, APocketContourIsNamedAsItsOutline)
{
    for (const bool pocket : { false, true }) {
        SCOPED_TRACE(pocket);
        auto board = MprExportBoard();
        auto *k = static_cast<TItemKontur *>(board->AddElement(std::make_unique<TItemKontur>()));
        k->Position().SetRef({ 100, 100, 5 });
        k->IsTasche().SetValue(pocket);
        MprAddLine(*k, { 100, 100, 5 }, { 300, 100, 5 });
        MprAddLine(*k, { 300, 100, 5 }, { 300, 200, 5 });
        MprAddLine(*k, { 300, 200, 5 }, { 100, 100, 5 });
        QStringList omitted;
        const QStringList lines = MprExportLines(*board, &omitted);
        EXPECT_EQ(lines.count(QStringLiteral("<105 \\Konturfraesen\\")), 1) << lines.join(u'\n').toStdString();
        EXPECT_EQ(omitted.filter(QStringLiteral("Tasche als Kontur geschrieben: nur ihr Umriss wird gefräst")).size(),
            pocket ? 1 : 0)
            << omitted.join(u'\n').toStdString();
    }
}

// A contour holding other items, as a drawing's block in a block comes in: a drilling
// and a contour of its own among its lines. Each is written: the drilling as a drilling,
// the inner contour as a contour with its milling item after the outer one (its state
// was lost and the export crashed in sorting the outer contour's elements).
TEST(MprExport, AContourHoldingItemsWritesEachOfThem)
{
    auto board = MprExportBoard();
    auto *outer = static_cast<TItemKontur *>(board->AddElement(std::make_unique<TItemKontur>()));
    outer->Position().SetRef({ 200, 100, 5 });
    MprAddLine(*outer, { 200, 100, 5 }, { 200, 200, 5 });
    auto *drilling = static_cast<TItemBohrung *>(outer->AddElement(std::make_unique<TItemBohrung>()));
    drilling->Pos().SetRef({ 170, 150, 0 });
    auto *inner = static_cast<TItemKontur *>(outer->AddElement(std::make_unique<TItemKontur>()));
    inner->Position().SetRef({ 160, 120, 3 });
    MprAddLine(*inner, { 160, 120, 3 }, { 160, 80, 3 });
    MprAddLine(*inner, { 160, 80, 3 }, { 140, 80, 3 });
    MprAddLine(*outer, { 200, 200, 5 }, { 140, 200, 5 });
    QStringList omitted;
    const QStringList lines = MprExportLines(*board, &omitted);
    EXPECT_EQ(omitted, QStringList());
    EXPECT_TRUE(MprItemLines(lines, QStringLiteral("<102 \\BohrVert\\")).contains(QStringLiteral("XA=\"170\"")));
    const QStringList first = MprItemLines(lines, QStringLiteral("<105 \\Konturfraesen\\"));
    const QStringList second = MprItemLines(lines, QStringLiteral("<105 \\Konturfraesen\\"), 1);
    EXPECT_TRUE(first.contains(QStringLiteral("EE=\"1:2\""))) << first.join(u'|').toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("ZA=\"5\"")));
    EXPECT_TRUE(second.contains(QStringLiteral("EE=\"2:2\""))) << second.join(u'|').toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("ZA=\"3\"")));
    EXPECT_EQ(lines.count(QStringLiteral("<105 \\Konturfraesen\\")), 2);
    // Each contour's points, its own only.
    QStringList points;
    for (qsizetype i = 0; i + 1 < lines.size() && !lines[i].startsWith(u'<'); ++i)
        if (lines[i].startsWith(QStringLiteral("]")) || lines[i].startsWith(QStringLiteral("X=")))
            points.append(lines[i].startsWith(u']') ? lines[i] : lines[i] + u',' + lines[i + 1]);
    EXPECT_EQ(points, QStringList({ "]1", "X=200,Y=100", "X=200,Y=200", "X=140,Y=200", "]2", "X=160,Y=120",
                          "X=160,Y=80", "X=140,Y=80" }));
}

// What a groove or an arc element holds goes into the file as the format can hold it: a
// groove's tool type as its tool (T_; a groove of a type no tool has was left out, and
// came back to be cut by the saw), an arc's radius to the format's six decimals (a
// quarter ellipse's arc of radius 5.9297 was written 5.93). A tool chosen by its id has
// no place in the file: named.
TEST(MprExport, GrooveToolArcRadiusAndToolIds)
{
    auto board = MprExportBoard();
    auto *groove = static_cast<TItemNut *>(board->AddElement(std::make_unique<TItemNut>()));
    groove->P0().SetRef({ 0, 100, 8 });
    groove->P1().SetRef({ 600, 100, 8 });
    groove->Tooltype().SetValue(150);
    auto *k = static_cast<TItemKontur *>(board->AddElement(std::make_unique<TItemKontur>()));
    k->Position().SetRef({ 105.9297, 100, 0 });
    auto *arc = static_cast<TItemArc *>(k->AddElement(std::make_unique<TItemArc>()));
    arc->SetData2(TVektor { 100, 100, 0 }, false, 90, 0, 5.9297);
    auto *drilling = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
    drilling->ToolId().SetValue(QStringLiteral("T7"));
    QStringList omitted;
    const QStringList lines = MprExportLines(*board, &omitted);
    EXPECT_TRUE(MprItemLines(lines, QStringLiteral("<109 \\Nuten\\")).contains(QStringLiteral("T_=\"150\"")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("R=5.9297"))) << lines.join(u'\n').toStdString();
    EXPECT_EQ(omitted, QStringList({ TItemBohrung().GetDefaultCaption()
                           + QStringLiteral(": Werkzeug-ID nicht geschrieben: das Werkzeug wird nach Werkzeugtyp und "
                                            "Durchmesser gewählt") }));
}

// Only a board makes a workpiece: a drilling or a contour handed to the export on its own
// (the first item of a damaged document) gives no workpiece, which the filter refuses, and
// nothing is written for it (the drilling was added to a workpiece that did not exist).
TEST(MprExport, AnItemOutsideABoardGivesNoWorkpiece)
{
    auto unused = MprExportBoard();
    TItemBohrung drilling;
    auto contour = std::make_unique<TItemKontur>();
    MprAddLine(*contour, { 0, 0, 0 }, { 100, 0, 0 });
    for (TItemBase *item : std::initializer_list<TItemBase *> { &drilling, contour.get() }) {
        TItemVisitorMpr visitor;
        visitor.VisitItem(item);
        EXPECT_FALSE(visitor.Root());
    }
    QTemporaryDir dir;
    QString out = dir.filePath(QStringLiteral("drilling.mpr"));
    IExporter *exporter = FileFilterList().FindExporter(out);
    ASSERT_TRUE(exporter);
    EXPECT_THROW(exporter->Export(out, &drilling), Exception);
    EXPECT_FALSE(QFile::exists(out));
}

// A pocket that chooses its router by diameter (tool type 0) keeps the diameter as DU, as a
// contour milling does, and reads it back: without it generation finds no tool and leaves
// the pocket out. One of tool type 5 and no diameter writes none. The format's pocket is
// cleared: one whose wall only is cut is named.
TEST(MprExport, APocketsToolDiameterIsWrittenAndReadBack)
{
    auto board = MprExportBoard();
    auto *rt = static_cast<TItemRT *>(board->AddElement(std::make_unique<TItemRT>()));
    rt->P0().SetRef({ 300, 200, 0 });
    rt->Width().SetValue(120);
    rt->Height().SetValue(60);
    rt->Depth().SetValue(8);
    rt->Tooltype().SetValue(0);
    rt->ToolDiam().SetValue(12);
    rt->Pocket().SetValue(true);
    auto *kt = static_cast<TItemKT *>(board->AddElement(std::make_unique<TItemKT>()));
    kt->P0().SetRef({ 600, 400, 0 });
    kt->Diameter().SetValue(80);
    kt->Depth().SetValue(15);
    kt->Tooltype().SetValue(5);
    auto *side = static_cast<TItemRT *>(board->AddElement(std::make_unique<TItemRT>()));
    side->SetSide(2);
    side->P0().SetRef({ 300, 9.5, 0 });
    side->Width().SetValue(30);
    side->Height().SetValue(8);
    side->Depth().SetValue(10);
    side->ToolDiam().SetValue(6);
    side->Pocket().SetValue(true);
    QStringList omitted;
    const QStringList lines = MprExportLines(*board, &omitted);
    EXPECT_TRUE(MprItemLines(lines, QStringLiteral("<112 \\Tasche\\")).contains(QStringLiteral("DU=\"12\"")))
        << lines.join(u'\n').toStdString();
    for (const QString &l : MprItemLines(lines, QStringLiteral("<112 \\Tasche\\"), 1))
        EXPECT_FALSE(l.startsWith(QStringLiteral("DU="))) << l.toStdString();
    EXPECT_TRUE(MprItemLines(lines, QStringLiteral("<123 \\HTasc\\")).contains(QStringLiteral("DU=\"6\"")))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(omitted, QStringList({ kt->GetDefaultCaption()
                           + QStringLiteral(": nur der Rand gefräst: als ausgeräumte Tasche geschrieben") }));

    QTemporaryDir dir;
    const std::unique_ptr<TItemBase> back
        = MprImportLines(lines, dir, QStringLiteral("pockets.mpr"));
    auto *read = dynamic_cast<TItemPlatte *>(back.get());
    ASSERT_TRUE(read);
    // The pockets of the top (the side pocket, placed off the face's edge here, is read by
    // the same code).
    std::vector<double> diameters;
    for (int i = 0; i < read->Count(); ++i)
        if (auto *p = dynamic_cast<TItemTasche *>(read->Items(i)); p && p->Side() == 0)
            diameters.push_back(p->ToolDiam().Value());
    EXPECT_EQ(diameters, (std::vector<double> { 12, 0 }));
}

// A line and an arc of the underside beside a contour of the top are no elements of it,
// also where their points, counted in the underside's frame, meet the contour's: taken in,
// the arc was milled on the top, mirrored, ending 134 mm from its drawn end. They are left
// out and named.
TEST(MprExport, UndersideElementsBesideATopContourAreNamedNotTakenIn)
{
    auto board = MprExportBoard();
    auto *k = static_cast<TItemKontur *>(board->AddElement(std::make_unique<TItemKontur>()));
    k->Position().SetRef({ 100, 100, 0 });
    MprAddLine(*k, { 100, 100, 0 }, { 300, 100, 0 });
    auto *line = static_cast<TItemLine *>(board->AddElement(std::make_unique<TItemLine>()));
    line->SetSide(5);
    line->P0().SetRef({ 300, 100, 0 });
    line->P1().SetRef({ 300, 200, 0 });
    auto *arc = static_cast<TItemArc *>(board->AddElement(std::make_unique<TItemArc>()));
    arc->SetSide(5);
    arc->SetData2(TVektor { 300, 250, 0 }, false, 90, 0, 50);
    QStringList omitted;
    const QStringList lines = MprExportLines(*board, &omitted);
    const qsizetype c = lines.indexOf(QStringLiteral("]1"));
    ASSERT_GE(c, 0);
    QStringList ends;
    for (qsizetype i = c; i < lines.size() && !lines[i].startsWith(u'<'); ++i)
        if (lines[i].startsWith(QStringLiteral("X=")))
            ends.append(lines[i] + u',' + lines[i + 1]);
    EXPECT_EQ(ends, QStringList({ "X=100,Y=100", "X=300,Y=100" })) << lines.join(u'\n').toStdString();
    EXPECT_EQ(omitted.size(), 2) << omitted.join(u'\n').toStdString();
    for (const QString &o : omitted)
        EXPECT_TRUE(o.contains(QStringLiteral("ohne Kontur"))) << o.toStdString();
}

// Items of a group turned by 90 degrees about (300, 100) are written where the group puts
// them, as generation makes them and the drawing export writes them: a drilling at (320,
// 110) at (290, 120), a contour from (310, 110) to (360, 110) from (290, 110) to (290,
// 160), a rectangular pocket at (400, 150) turned by 10 at (250, 200) turned by 100, a
// groove from (320, 200) to (420, 200) from (200, 120) to (200, 220). They were written
// unturned.
TEST(MprExport, ItemsOfATurnedGroupAreWrittenWhereTheGroupPutsThem)
{
    auto board = MprExportBoard();
    auto *g = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
    g->RotPunkt().SetRef(TVektor { 300, 100, 0 });
    g->RotGrad().SetValue(90);
    auto *d = static_cast<TItemBohrung *>(g->AddElement(std::make_unique<TItemBohrung>()));
    d->Pos().SetRef(TVektor { 320, 110, 0 });
    d->Diameter().SetValue(8);
    d->Depth().SetValue(10);
    auto *k = static_cast<TItemKontur *>(g->AddElement(std::make_unique<TItemKontur>()));
    k->Position().SetRef({ 310, 110, 5 });
    MprAddLine(*k, { 310, 110, 5 }, { 360, 110, 5 });
    auto *rt = static_cast<TItemRT *>(g->AddElement(std::make_unique<TItemRT>()));
    rt->P0().SetRef({ 400, 150, 0 });
    rt->Width().SetValue(60);
    rt->Height().SetValue(40);
    rt->Angle().SetValue(10);
    rt->Depth().SetValue(8);
    rt->Pocket().SetValue(true);
    auto *groove = static_cast<TItemNut *>(g->AddElement(std::make_unique<TItemNut>()));
    groove->P0().SetRef({ 320, 200, 5 });
    groove->P1().SetRef({ 420, 200, 5 });
    groove->Width().SetValue(4);
    const QStringList lines = MprExportLines(*board);
    const QStringList drilling = MprItemLines(lines, QStringLiteral("<102 \\BohrVert\\"));
    EXPECT_TRUE(drilling.contains(QStringLiteral("XA=\"290\"")) && drilling.contains(QStringLiteral("YA=\"120\"")))
        << drilling.join(u'|').toStdString();
    const qsizetype c = lines.indexOf(QStringLiteral("]1"));
    ASSERT_GE(c, 0);
    QStringList ends;
    for (qsizetype i = c; i < lines.size() && !lines[i].startsWith(u'<'); ++i)
        if (lines[i].startsWith(QStringLiteral("X=")))
            ends.append(lines[i] + u',' + lines[i + 1]);
    EXPECT_EQ(ends, QStringList({ "X=290,Y=110", "X=290,Y=160" })) << lines.join(u'\n').toStdString();
    const QStringList pocket = MprItemLines(lines, QStringLiteral("<112 \\Tasche\\"));
    for (const char *l : { "XA=\"250\"", "YA=\"200\"", "WI=\"100\"" })
        EXPECT_TRUE(pocket.contains(QString::fromLatin1(l))) << l << ": " << pocket.join(u'|').toStdString();
    const QStringList nut = MprItemLines(lines, QStringLiteral("<109 \\Nuten\\"));
    for (const char *l : { "XA=\"200\"", "YA=\"120\"", "XE=\"200\"", "YE=\"220\"" })
        EXPECT_TRUE(nut.contains(QString::fromLatin1(l))) << l << ": " << nut.join(u'|').toStdString();
}

// A groove written and read back is the same groove: its ends, width, depth, correction,
// option and tool. The format's groove has one depth (TI): one deeper at an end comes
// back at the lesser depth all along and is named (it came back with its start depth as
// its width and at depth 0). A groove tilted by a slope is cut upright by the format's
// groove, and the format's groove is cut into the top: one tilted or of a side face is
// left out and named (the tilted one was written with its depth as its width, the one of
// a side face was cut into the top).
TEST(MprExport, GroovesSurviveExportAndImport)
{
    const QString depths = QStringLiteral(
        "Tiefe an Anfang und Ende verschieden: durchgehend mit der geringeren Tiefe geschrieben");
    const QString tilted
        = QStringLiteral("geneigte Nut nicht exportiert: das Format kennt keine Nutneigung");
    const QString face = QStringLiteral("Nut nicht auf Seite 0");
    const struct {
        const char *Name;
        int Side;
        double StartZ, EndZ, Width, Slope;
        int Correct, Option, Tooltype;
        double BackZ; // the depth read back at both ends
        const QString *Named;
    } rows[] = {
        { "level", 0, 8, 8, 4, 0, 0, 0, 150, 8, nullptr },
        { "level, left, counter", 0, 6, 6, 10, 0, 1, 2, 151, 6, nullptr },
        { "level, right, climb", 0, 5.5, 5.5, 3.2, 0, 2, 1, 152, 5.5, nullptr },
        { "deeper at the end", 0, 4, 9, 6, 0, 0, 0, 150, 4, &depths },
        { "deeper at the start", 0, 9, 4, 6, 0, 2, 1, 150, 4, &depths },
        { "tilted", 0, 8, 8, 4, 30, 0, 0, 150, 0, &tilted },
        { "on the front face", 2, 8, 8, 4, 0, 0, 0, 150, 0, &face },
    };
    auto unused = MprExportBoard();
    QTemporaryDir dir;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        auto board = MprExportBoard();
        auto *groove = static_cast<TItemNut *>(board->AddElement(std::make_unique<TItemNut>()));
        groove->SetSide(row.Side);
        groove->P0().SetRef({ 100, 200, row.StartZ });
        groove->P1().SetRef({ 500, 260, row.EndZ });
        groove->Width().SetValue(row.Width);
        groove->Slope().SetValue(row.Slope);
        groove->Correct().SetValue(row.Correct);
        groove->Option().SetValue(row.Option);
        groove->Tooltype().SetValue(row.Tooltype);
        QStringList omitted;
        const QStringList lines = MprExportLines(*board, &omitted);
        EXPECT_EQ(omitted,
            row.Named
                ? QStringList({ groove->GetDefaultCaption() + QStringLiteral(": ") + *row.Named })
                : QStringList());
        const std::unique_ptr<TItemBase> back
            = MprImportLines(lines, dir, QStringLiteral("groove.mpr"));
        auto *read = dynamic_cast<TItemPlatte *>(back.get());
        ASSERT_TRUE(read);
        read->EvaluateAll(false);
        std::vector<TItemNut *> grooves;
        for (int i = 0; i < read->Count(); ++i)
            if (auto *g = dynamic_cast<TItemNut *>(read->Items(i)))
                grooves.push_back(g);
        if (row.Named == &tilted || row.Named == &face) {
            EXPECT_TRUE(grooves.empty());
            continue;
        }
        ASSERT_EQ(grooves.size(), 1u);
        TItemNut &g = *grooves[0];
        const TVektor a = g.GetRefPoint(g.P0()), b = g.GetRefPoint(g.P1());
        EXPECT_NEAR(double(a.x), 100, 1e-9);
        EXPECT_NEAR(double(a.y), 200, 1e-9);
        EXPECT_NEAR(double(a.z), row.BackZ, 1e-9);
        EXPECT_NEAR(double(b.x), 500, 1e-9);
        EXPECT_NEAR(double(b.y), 260, 1e-9);
        EXPECT_NEAR(double(b.z), row.BackZ, 1e-9);
        EXPECT_NEAR(g.Width().Value(), row.Width, 1e-9);
        EXPECT_EQ(g.Correct().Value(), row.Correct);
        EXPECT_EQ(g.Option().Value(), row.Option);
        EXPECT_EQ(g.Tooltype().Value(), row.Tooltype);
        EXPECT_NEAR(g.Slope().Value(), 0, 1e-12);
    }
}

// A tilted groove left out is not also named as written with its tool chosen by type, nor
// as written without its condition.
TEST(MprExport, ATiltedGrooveLeftOutIsNamedOnce)
{
    auto board = MprExportBoard();
    auto *groove = static_cast<TItemNut *>(board->AddElement(std::make_unique<TItemNut>()));
    groove->P0().SetRef({ 100, 200, 8 });
    groove->P1().SetRef({ 500, 200, 8 });
    groove->Slope().SetValue(45);
    groove->ToolId().SetValue(QStringLiteral("S1"));
    groove->Existance().SetExpression(QStringLiteral("2>1"));
    QStringList omitted;
    const QStringList lines = MprExportLines(*board, &omitted);
    EXPECT_EQ(omitted,
        QStringList({ groove->GetDefaultCaption()
            + QStringLiteral(
                ": geneigte Nut nicht exportiert: das Format kennt keine Nutneigung") }));
    EXPECT_FALSE(lines.contains(QStringLiteral("<109 \\Nuten\\")));
}

// Each item's feed goes out as F_ and comes back (a contour's 50 came back as 100): a
// drilling's, a pocket's, a groove's and a contour's; the full feed is the format's
// standard and is left out. What the format cannot hold is named with its item: a feed
// below 10 percent (read back as the full feed), a drilling's second and third feeds, a
// feed of a contour's line of its own (the format's elements have none).
TEST(MprExport, FeedsAreWrittenAndReadBackOrNamed)
{
    const struct {
        const char *What;
        int Feed;
        int Back; // read back
        const char *Named; // the note, or none
    } cases[] = {
        { "drilling at 50", 50, 50, nullptr },
        { "drilling at the full feed", 100, 100, nullptr },
        { "drilling at 5", 5, 100,
            "Vorschub unter 10 % nicht im Format: er wird als voller Vorschub gelesen" },
        { "drilling at 80, its second feed 60", 80, 80,
            "Vorschub 2 und 3 nicht im Format: sie werden als voller Vorschub gelesen" },
        { "pocket at 70", 70, 70, nullptr },
        { "groove at 30", 30, 30, nullptr },
        { "contour at 50", 50, 50, nullptr },
        { "contour at 40, a line at 60", 40, 40,
            "Vorschub der Konturelemente nicht im Format: sie werden mit vollem Vorschub gelesen" },
        { "contour at 125", 125, 125, nullptr },
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        auto board = MprExportBoard();
        const std::string what = c.What;
        TItemBase *item = nullptr;
        if (what.starts_with("drilling")) {
            auto *d
                = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
            d->Pos().SetRef({ 100, 100, 0 });
            d->Diameter().SetValue(8);
            d->Depth().SetValue(12);
            d->Feed().SetValue(c.Feed);
            if (what.ends_with("second feed 60"))
                d->Feed2().SetValue(60);
            item = d;
        } else if (what.starts_with("pocket")) {
            auto *p = static_cast<TItemRT *>(board->AddElement(std::make_unique<TItemRT>()));
            p->P0().SetRef({ 300, 200, 0 });
            p->Width().SetValue(120);
            p->Height().SetValue(60);
            p->Depth().SetValue(8);
            p->Tooltype().SetValue(5);
            p->Pocket().SetValue(true);
            p->Feed().SetValue(c.Feed);
            item = p;
        } else if (what.starts_with("groove")) {
            auto *g = static_cast<TItemNut *>(board->AddElement(std::make_unique<TItemNut>()));
            g->P0().SetRef({ 0, 100, 8 });
            g->P1().SetRef({ 600, 100, 8 });
            g->Tooltype().SetValue(150);
            g->Feed().SetValue(c.Feed);
            item = g;
        } else {
            auto *k
                = static_cast<TItemKontur *>(board->AddElement(std::make_unique<TItemKontur>()));
            k->Position().SetRef({ 100, 300, 5 });
            k->Tooltype().SetValue(5);
            k->Feed().SetValue(c.Feed);
            MprAddLine(*k, { 100, 300, 5 }, { 400, 300, 5 });
            MprAddLine(*k, { 400, 300, 5 }, { 400, 500, 5 });
            if (what.ends_with("line at 60"))
                static_cast<TItemLine *>(k->Items(1))->Feed().SetValue(60);
            item = k;
        }
        QStringList omitted;
        const QStringList lines = MprExportLines(*board, &omitted);
        if (c.Named)
            EXPECT_EQ(omitted,
                QStringList {
                    item->GetCaption() + QStringLiteral(": ") + QString::fromUtf8(c.Named) });
        else
            EXPECT_EQ(omitted, QStringList());
        const bool written = std::any_of(lines.begin(), lines.end(),
            [&](const QString &L) { return L == QStringLiteral("F_=\"%1\"").arg(c.Feed); });
        EXPECT_EQ(written, c.Feed >= 10 && c.Feed != 100) << lines.join(u'\n').toStdString();
        const std::unique_ptr<TItemBase> back
            = MprImportLines(lines, dir, QStringLiteral("feeds.mpr"));
        auto *read = dynamic_cast<TItemPlatte *>(back.get());
        ASSERT_TRUE(read);
        std::vector<int> feeds;
        // The items of the kind written (the board's other items are none).
        for (int i = 0; i < read->Count(); ++i) {
            TItemBase *r = read->Items(i);
            if (auto *d = dynamic_cast<TItemBohrung *>(r))
                feeds.push_back(d->Feed().Value());
            else if (auto *p = dynamic_cast<TItemTasche *>(r))
                feeds.push_back(p->Feed().Value());
            else if (auto *g = dynamic_cast<TItemNut *>(r))
                feeds.push_back(g->Feed().Value());
            else if (auto *k = dynamic_cast<TItemKontur *>(r))
                feeds.push_back(k->Feed().Value());
        }
        EXPECT_EQ(feeds, std::vector<int> { c.Back });
    }
}

// The DXF export: layer encodings, blocks, omissions, and export followed by import.

#include "ImportExport/DXF/OvDxfExport.h"

#include "DxfImportFixtures.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvItemTypes.h"

#include <functional>
#include <limits>
#include <string_view>

namespace
{

class DxfExportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterOvItemTypes(); }
};

std::unique_ptr<TItemPlatte> Board()
{
    auto b = std::make_unique<TItemPlatte>();
    b->SetSize(600, 400, 19);
    return b;
}

// A square contour at (100,100) of side 50 with four lines of feed 100.
TItemKontur *AddSquare(TItemPlatte &B)
{
    auto k = std::make_unique<TItemKontur>();
    k->Position().SetRef({ 100, 100, 0 });
    k->Diameter().SetValue(10);
    k->Korrekt().SetValue(1);
    k->Feed().SetValue(50);
    k->Tooltype().SetValue(5);
    const TVektor p[5] = { { 100, 100, 0 }, { 150, 100, 0 }, { 150, 150, 0 }, { 100, 150, 0 },
        { 100, 100, 0 } };
    for (int i = 0; i < 4; ++i) {
        auto l = std::make_unique<TItemLine>();
        l->P0().SetRef(p[i]);
        l->P1().SetRef(p[i + 1]);
        l->Feed().SetValue(100);
        k->AddElement(std::move(l));
    }
    return static_cast<TItemKontur *>(B.AddElement(std::move(k)));
}

std::unique_ptr<TDxfExporter> Export(TItemPlatte &B, const TDxfImportSettings &S = {})
{
    auto e = std::make_unique<TDxfExporter>(S);
    e->VisitItem(&B);
    return e;
}

QStringList Records(const TDxfItemList &L)
{
    QStringList r;
    for (const auto &i : L)
        r.append(i->RecordName());
    return r;
}

} // namespace

TEST_F(DxfExportTest, ContourAsBlockOrAsEntities)
{
    auto b = Board();
    AddSquare(*b);
    TDxfImportSettings s;
    s.UseBlocks = true;
    auto blocks = Export(*b, s);
    EXPECT_EQ(Records(blocks->Dxf().Entities()),
        QStringList({ QStringLiteral("POLYLINE"), QStringLiteral("INSERT") }));
    auto *insert = dynamic_cast<TDxfInsert *>(blocks->Dxf().Entities().Item(1));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->Name(), QStringLiteral("Block0"));
    TDxfBlock *block = blocks->Dxf().FindBlock(QStringLiteral("Block0"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Records(block->Entities()),
        QStringList({ "CIRCLE", "LINE", "LINE", "LINE", "LINE" }));

    auto flat = Export(*b);
    EXPECT_EQ(Records(flat->Dxf().Entities()),
        QStringList({ "POLYLINE", "CIRCLE", "LINE", "LINE", "LINE", "LINE" }));
    auto *panel = dynamic_cast<TDxfPolyline *>(flat->Dxf().Entities().Item(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Closed());
    EXPECT_EQ(panel->VertexCount(), 4);
    EXPECT_DOUBLE_EQ(double(panel->Height()), -19);
    EXPECT_EQ(panel->Color(), 7);
}

TEST_F(DxfExportTest, LayerNamesCarryTheMachiningValues)
{
    auto b = Board();
    TItemKontur *k = AddSquare(*b);
    auto circleLayer = [&](const TDxfImportSettings &S) {
        auto e = Export(*b, S);
        return e->Dxf().Entities().Item(1)->Layer();
    };
    EXPECT_EQ(circleLayer({}), QStringLiteral("15_TT$5$"));
    TDxfImportSettings sw;
    sw.SwitchCorrection = true;
    EXPECT_EQ(circleLayer(sw), QStringLiteral("25_TT$5$"));
    k->Tooltype().SetExpression(QStringLiteral("T1"));
    EXPECT_EQ(circleLayer({}), QStringLiteral("15_TT$T1$"));
    auto e = Export(*b);
    EXPECT_EQ(e->Dxf().Entities().Item(2)->Layer(), QStringLiteral("0"));
    EXPECT_EQ(e->Dxf().Entities().Item(2)->Color(), 1);

    for (const auto &[radius, layer] :
        { std::pair { 2.5, "12_TT$T$_C_R2.5" }, std::pair { 0.0005, "12_TT$T$_C" } }) {
        auto board = Board();
        auto rt = std::make_unique<TItemRT>();
        rt->Option().SetValue(1);
        rt->Feed().SetValue(20);
        rt->Pocket().SetValue(false);
        rt->Radius().SetValue(radius);
        rt->Tooltype().SetExpression(QStringLiteral("T"));
        rt->Width().SetValue(100);
        rt->Height().SetValue(50);
        board->AddElement(std::move(rt));
        auto x = Export(*board);
        EXPECT_EQ(x->Dxf().Entities().Item(1)->Layer(), QString::fromLatin1(layer));
        EXPECT_EQ(x->Dxf().Entities().Item(1)->Color(), 6);
    }
}

TEST_F(DxfExportTest, DrillingsGroovesAndOmissions)
{
    auto b = Board();
    auto d = std::make_unique<TItemBohrung>();
    d->SetSide(3);
    d->Pos().SetRef({ 600, 100, 9.5 });
    d->Diameter().SetValue(8);
    d->Depth().SetValue(30);
    const TVektor dir = d->Direction();
    b->AddElement(std::move(d));
    auto side1 = std::make_unique<TItemNut>();
    side1->SetSide(1);
    side1->P1().SetRef({ 0, 100, 0 });
    b->AddElement(std::move(side1));
    b->AddElement(std::make_unique<TItemNut>()); // zero length
    b->AddElement(std::make_unique<TItemDIN>());
    auto g = std::make_unique<TItemNut>();
    g->P1().SetRef({ 100, 0, 0 });
    b->AddElement(std::move(g));
    TDxfImportSettings s;
    s.ColorGroove = -1;
    auto e = Export(*b, s);
    EXPECT_EQ(Records(e->Dxf().Entities()), QStringList({ "POLYLINE", "CIRCLE", "LINE" }));
    auto *c = dynamic_cast<TDxfCircle *>(e->Dxf().Entities().Item(1));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Color(), 5);
    EXPECT_NEAR(double(c->ECS().x), double(dir.x), 1e-9);
    EXPECT_EQ(e->Dxf().Entities().Item(2)->Color(), 2);
    ASSERT_EQ(e->Omissions().size(), 2u);
    EXPECT_EQ(e->Omissions()[0].ClassName, QStringLiteral("TItemNut"));
    EXPECT_EQ(e->Omissions()[1].ClassName, QStringLiteral("TItemDIN"));
}

// A drawing holds values, not variables: the export names every variable a value reads,
// once. The board's own (L) is named with the board; one that no workpiece or group
// holds (Abstand, Tiefe: the document's defaults or the global variables) is named where
// a value reads it; the item's own values (_Diameter), a function (SQRT), the number
// unit (10 cm) and pi are no variables.
TEST_F(DxfExportTest, EveryVariableAValueReadsIsNamed)
{
    auto b = Board();
    b->SetParams({ QStringLiteral("L=600") });
    const struct {
        const char *X;
        const char *Y;
        const char *Depth;
    } drillings[] = {
        { "L-30", "Abstand", "Tiefe*2" },
        { "L-60", "Abstand+SQRT(4)", "_Diameter + 10 cm / pi" },
    };
    for (const auto &d : drillings) {
        auto drill = std::make_unique<TItemBohrung>();
        drill->Diameter().SetValue(8);
        drill->Pos().PosX().SetExpression(QString::fromLatin1(d.X));
        drill->Pos().PosY().SetExpression(QString::fromLatin1(d.Y));
        drill->Depth().SetExpression(QString::fromLatin1(d.Depth));
        b->AddElement(std::move(drill));
    }
    auto e = Export(*b);
    QStringList named;
    for (const TExportOmission &o : e->Omissions())
        if (o.ClassName == QLatin1String("TVariable")) {
            named << o.Caption;
            EXPECT_EQ(o.Reason, QStringLiteral("Variable nicht geschrieben, ihr Wert steht an ihrer Stelle"));
            EXPECT_TRUE(o.Changed);
        }
    EXPECT_EQ(named, QStringList({ QStringLiteral("L"), QStringLiteral("Abstand"), QStringLiteral("Tiefe") }));
}

TEST_F(DxfExportTest, ExportedWorkpieceImportsAgainWithStandard)
{
    auto b = Board();
    AddSquare(*b);
    auto drill = std::make_unique<TItemBohrung>();
    drill->Pos().SetRef({ 30, 40, 0 });
    drill->Diameter().SetValue(8);
    drill->Depth().SetValue(12);
    drill->Feed().SetValue(50);
    drill->Tooltype().SetValue(3);
    b->AddElement(std::move(drill));
    auto pocket = std::make_unique<TItemKT>();
    pocket->Position().SetRef({ 300, 200, 0 });
    pocket->Diameter().SetValue(40);
    pocket->Depth().SetValue(6);
    b->AddElement(std::move(pocket));
    auto rect = std::make_unique<TItemRT>();
    rect->Position().SetRef({ 400, 300, 0 });
    rect->Width().SetValue(100);
    rect->Height().SetValue(60);
    rect->Depth().SetValue(5);
    rect->Radius().SetValue(3);
    b->AddElement(std::move(rect));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round.dxf"));
    TDxfImportSettings s;
    s.UseBlocks = true; // the contour comes back as one block, chained
    TExportOmissions omitted;
    ASSERT_TRUE(TDxfFileFilter1::ExportWith(path, b.get(), s, omitted));
    EXPECT_TRUE(omitted.empty());
    auto back = std::unique_ptr<TItemBase>(TDxfFileFilter1::ImportWith(path, s));
    auto *r = dynamic_cast<TItemPlatte *>(back.get());
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->Panel()->DX(), 600, 1e-9);
    EXPECT_NEAR(r->Panel()->DY(), 400, 1e-9);
    EXPECT_NEAR(r->Panel()->DZ(), 19, 1e-9);
    ASSERT_EQ(r->Count(), 4);

    auto *k = DxfChild<TItemKontur>(r, 0);
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(PunktGleich(-1, k->Position().Ref(), { 100, 100, 0 }, 1e-9));
    EXPECT_EQ(k->Korrekt().Value(), 1);
    EXPECT_EQ(k->Feed().Value(), 50);
    EXPECT_EQ(k->Tooltype().Value(), 5);
    EXPECT_NEAR(k->Diameter().Value(), 10, 1e-9);
    ASSERT_EQ(k->Count(), 4);
    EXPECT_TRUE(PunktGleich(-1, DxfChild<TItemLine>(k, 1)->P0().Ref(), { 150, 100, 0 }, 1e-9));
    EXPECT_EQ(DxfChild<TItemLine>(k, 1)->Feed().Value(), 100);

    auto *d = DxfChild<TItemBohrung>(r, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Side(), 0);
    EXPECT_TRUE(PunktGleich(-1, d->Pos().Ref(), { 30, 40, 0 }, 1e-9));
    EXPECT_NEAR(d->Diameter().Value(), 8, 1e-9);
    EXPECT_NEAR(d->Depth().Value(), 12, 1e-9);
    EXPECT_EQ(d->Feed().Value(), 50);
    EXPECT_EQ(d->Tooltype().Value(), 3);

    auto *kt = DxfChild<TItemKT>(r, 2);
    ASSERT_NE(kt, nullptr);
    EXPECT_TRUE(PunktGleich(-1, kt->Position().Ref(), { 300, 200, 0 }, 1e-9));
    EXPECT_NEAR(kt->Diameter().Value(), 40, 1e-9);
    EXPECT_NEAR(kt->Depth().Value(), 6, 1e-9);

    auto *rt = DxfChild<TItemRT>(r, 3);
    ASSERT_NE(rt, nullptr);
    EXPECT_NEAR(rt->Position().Ref().x, 400, 1e-9);
    EXPECT_NEAR(rt->Position().Ref().y, 300, 1e-9);
    EXPECT_NEAR(rt->Width().Value(), 100, 1e-9);
    EXPECT_NEAR(rt->Height().Value(), 60, 1e-9);
    EXPECT_NEAR(rt->Depth().Value(), 5, 1e-9);
    EXPECT_NEAR(rt->Radius().Value(), 3, 1e-9);
}

// A contour 6 deep whose own frame begins at its depth (its reference points at Z 6) with
// a line and a quarter arc round (200, 150) from (200, 100) to (250, 150): the ARC lies in
// the top's plane (elevation 0) and its thickness -6 carries the depth once; its end
// angle is written within a turn (0, not 360). Read back, the arc is 6 deep, as the line.
TEST_F(DxfExportTest, ArcsCarryTheirDepthOnceWhateverTheirFrame)
{
    auto b = Board();
    auto k = std::make_unique<TItemKontur>();
    k->Position().SetRef({ 100, 100, 6 });
    k->P0().SetRef({ 0, 0, 6 });
    k->P1().SetRef({ 0, 0, 6 });
    k->ZOverride().SetValue(0);
    auto l = std::make_unique<TItemLine>();
    l->P0().SetRef({ 100, 100, 6 });
    l->P1().SetRef({ 200, 100, 6 });
    k->AddElement(std::move(l));
    auto a = std::make_unique<TItemArc>();
    a->SetData1({ 200, 100, 6 }, { 200, 150, 6 }, false, 90);
    a->ArcDef().Tiefe0().SetRef(6);
    a->ArcDef().Tiefe1().SetRef(6);
    k->AddElement(std::move(a));
    b->AddElement(std::move(k));

    TDxfImportSettings s;
    s.UseBlocks = false;
    auto e = Export(*b, s);
    const TDxfArc *arc = nullptr;
    for (const auto &i : e->Dxf().Entities())
        if (auto *x = dynamic_cast<const TDxfArc *>(i.get()))
            arc = x;
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->P0().z, 0, 1e-9);
    EXPECT_NEAR(arc->Height(), -6, 1e-9);
    EXPECT_EQ(arc->GetValue(50), QStringLiteral("270"));
    EXPECT_EQ(arc->GetValue(51), QStringLiteral("0"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.dxf"));
    TExportOmissions omitted;
    ASSERT_TRUE(TDxfFileFilter1::ExportWith(path, b.get(), s, omitted));
    auto back = std::unique_ptr<TItemBase>(TDxfFileFilter1::ImportWith(path, s));
    auto *r = dynamic_cast<TItemPlatte *>(back.get());
    ASSERT_NE(r, nullptr);
    auto *rk = DxfChild<TItemKontur>(r, 0);
    ASSERT_NE(rk, nullptr);
    ASSERT_EQ(rk->Count(), 2);
    auto *ra = DxfChild<TItemArc>(rk, 1);
    ASSERT_NE(ra, nullptr);
    EXPECT_NEAR(ra->ArcDef().Tiefe0().Ref(), 6, 1e-9);
    EXPECT_NEAR(ra->ArcDef().Tiefe1().Ref(), 6, 1e-9);
}

// A layer number holds a correction or a pocket's milling direction in its tens digit,
// which the import reads as 0, 1 or 2. Another value (only a damaged or foreign document
// holds one) is written as 0 and named; ten times it did not even fit the number (a
// correction of 2^31 - 1 overflowed). A groove of a width is written as its outline,
// which the import reads as the groove along the outline's edge with the tool on its
// right: one centred on its line or with the tool on its left is named.
TEST_F(DxfExportTest, ValuesADrawingCannotHoldAreNamed)
{
    const QString digit = QStringLiteral("nicht im Format");
    const QString edge = QStringLiteral("Nut als Umriss geschrieben");
    const auto contour = [](int Correction) {
        return [Correction](TItemPlatte &B) { AddSquare(B)->Korrekt().SetValue(Correction); };
    };
    const auto groove = [](int Correction, double Width) {
        return [Correction, Width](TItemPlatte &B) {
            auto g = std::make_unique<TItemNut>();
            g->P0().SetRef({ 100, 100, 5 });
            g->P1().SetRef({ 300, 100, 5 });
            g->Correct().SetValue(Correction);
            g->Width().SetValue(Width);
            g->Feed().SetValue(50);
            B.AddElement(std::move(g));
        };
    };
    const auto pocket = [](int Direction, bool Rectangle) {
        return [Direction, Rectangle](TItemPlatte &B) {
            std::unique_ptr<TItemTasche> p;
            if (Rectangle)
                p = std::make_unique<TItemRT>();
            else
                p = std::make_unique<TItemKT>();
            p->Position().SetRef({ 300, 200, 0 });
            p->Option().SetValue(Direction);
            p->Feed().SetValue(50);
            B.AddElement(std::move(p));
        };
    };
    // The item Add adds, with Set applied to it.
    const auto with = [](std::function<void(TItemPlatte &)> Add, std::function<void(TItemBase &)> Set) {
        return [Add, Set](TItemPlatte &B) {
            Add(B);
            Set(*B.Items(B.Count() - 1));
        };
    };
    const auto toolDiameter = [](TItemBase &I) { static_cast<TItemTasche &>(I).ToolDiam().SetValue(12); };
    const auto toolId = [](TItemBase &I) {
        if (auto *k = dynamic_cast<TItemKontur *>(&I))
            k->ToolId().SetValue(QStringLiteral("T7"));
        else if (auto *p = dynamic_cast<TItemTasche *>(&I))
            p->ToolId().SetValue(QStringLiteral("T7"));
        else
            static_cast<TItemNut &>(I).ToolId().SetValue(QStringLiteral("T7"));
    };
    constexpr int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    const struct {
        const char *What;
        std::function<void(TItemPlatte &)> Add;
        const char *Layer; // of the item's first entity, up to its tool part
        const char *Named; // the note's text, or none
    } cases[] = {
        { "contour, right", contour(2), "25", nullptr },
        { "contour, none", contour(0), "5", nullptr },
        { "contour, largest", contour(most), "5", "Korrektur nicht im Format" },
        { "contour, smallest", contour(least), "5", "Korrektur nicht im Format" },
        { "contour, 3", contour(3), "5", "Korrektur nicht im Format" },
        { "groove line, left", groove(1, 0), "15", nullptr },
        { "groove line, largest", groove(most, 0), "5", "Korrektur nicht im Format" },
        { "groove line, -1", groove(-1, 0), "5", "Korrektur nicht im Format" },
        { "round pocket, against", pocket(2, false), "25", nullptr },
        { "round pocket, largest", pocket(most, false), "5", "Fräsrichtung nicht im Format" },
        { "rectangular pocket, smallest", pocket(least, true), "5", "Fräsrichtung nicht im Format" },
        { "wide groove, right", groove(2, 6), "5", nullptr },
        { "wide groove, centred", groove(0, 6), "5", "Nut als Umriss geschrieben" },
        { "wide groove, left", groove(1, 6), "5", "Nut als Umriss geschrieben" },
        // A layer has no field for a pocket's tool diameter, nor a drawing for a tool id:
        // the tool is chosen otherwise when the drawing is read, which is named. A
        // contour's diameter is its start circle's.
        { "rectangular pocket by diameter", with(pocket(0, true), toolDiameter), "5",
          "Werkzeugdurchmesser nicht geschrieben" },
        { "round pocket by diameter", with(pocket(0, false), toolDiameter), "5",
          "Werkzeugdurchmesser nicht geschrieben" },
        { "round pocket by id", with(pocket(0, false), toolId), "5", "Werkzeug-ID nicht geschrieben" },
        { "contour by id", with(contour(0), toolId), "5", "Werkzeug-ID nicht geschrieben" },
        { "groove by id", with(groove(2, 6), toolId), "5", "Werkzeug-ID nicht geschrieben" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        auto b = Board();
        c.Add(*b);
        auto e = Export(*b);
        ASSERT_GE(e->Dxf().Entities().Count(), 2);
        EXPECT_EQ(e->Dxf().Entities().Item(1)->Layer().section(u'_', 0, 0), QString::fromLatin1(c.Layer));
        QStringList named;
        for (const TExportOmission &o : e->Omissions())
            if (o.Reason.contains(digit) || o.Reason.contains(edge) || o.Reason.startsWith(QStringLiteral("Werkzeug"))) {
                EXPECT_TRUE(o.Changed) << o.Reason.toStdString();
                named << o.Reason;
            }
        if (c.Named) {
            ASSERT_EQ(named.size(), 1) << named.join(u'\n').toStdString();
            EXPECT_TRUE(named[0].startsWith(QString::fromUtf8(c.Named))) << named[0].toStdString();
        } else {
            EXPECT_EQ(named, QStringList());
        }
    }
}

// A drawing holds no drilling cycle, no second or third feed of a drilling and, in a
// layer's units digit, only feeds of 10 to 100 percent in tens. Read back, a drilling
// takes the cycle of a new one (1) and the full second and third feeds, and another feed
// is read otherwise: each is named with its item (a cycle of 0 or 2 came back as 1 without
// a word). A pocket that chooses its router by diameter loses it: with a tool type it is
// chosen by that type, without one (type 0) the pocket is not milled, and the note says so
// (it said the tool was chosen by its type).
TEST_F(DxfExportTest, CyclesFeedsAndPocketToolsTheLayersCannotHoldAreNamed)
{
    const auto drilling = [](int Cycle, int Feed, int Feed2, int Feed3) {
        return [=](TItemPlatte &B) {
            auto d = std::make_unique<TItemBohrung>();
            d->LoadFromIni(QString());
            d->Pos().SetRef({ 100, 100, 0 });
            d->Diameter().SetValue(8);
            d->Depth().SetValue(12);
            d->Cycle().SetValue(Cycle);
            d->Feed().SetValue(Feed);
            d->Feed2().SetValue(Feed2);
            d->Feed3().SetValue(Feed3);
            B.AddElement(std::move(d));
        };
    };
    const auto contour
        = [](int Feed) { return [Feed](TItemPlatte &B) { AddSquare(B)->Feed().SetValue(Feed); }; };
    const auto pocket = [](int Tooltype, double Diameter) {
        return [=](TItemPlatte &B) {
            auto p = std::make_unique<TItemRT>();
            p->Position().SetRef({ 300, 200, 0 });
            p->Tooltype().SetValue(Tooltype);
            p->ToolDiam().SetValue(Diameter);
            B.AddElement(std::move(p));
        };
    };
    const struct {
        const char *What;
        std::function<void(TItemPlatte &)> Add;
        QStringList Named; // the notes' texts, up to their colon
    } cases[] = {
        { "drilling as a new one", drilling(1, 100, 100, 100), {} },
        { "drilling, cycle 0", drilling(0, 100, 100, 100), { "Bohrzyklus nicht im Format" } },
        { "drilling, cycle 2", drilling(2, 100, 100, 100), { "Bohrzyklus nicht im Format" } },
        { "drilling, feed 50", drilling(1, 50, 100, 100), {} },
        { "drilling, feed 55", drilling(1, 55, 100, 100),
            { "Vorschub nicht im Format (nur 10 bis 100 % in Zehnern)" } },
        { "drilling, feed 3 at 50", drilling(1, 100, 100, 50),
            { "Vorschub 2 und 3 nicht im Format" } },
        { "drilling, cycle 2 and feed 2 at 30", drilling(2, 100, 30, 100),
            { "Bohrzyklus nicht im Format", "Vorschub 2 und 3 nicht im Format" } },
        { "contour, feed 70", contour(70), {} },
        { "contour, feed 75", contour(75),
            { "Vorschub nicht im Format (nur 10 bis 100 % in Zehnern)" } },
        { "pocket by type", pocket(3, 0), {} },
        { "pocket by type, a diameter too", pocket(3, 12),
            { "Werkzeugdurchmesser nicht geschrieben" } },
        { "pocket by diameter only", pocket(0, 12), { "Werkzeugdurchmesser nicht geschrieben" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        auto b = Board();
        c.Add(*b);
        auto e = Export(*b);
        QStringList named;
        for (const TExportOmission &o : e->Omissions()) {
            EXPECT_TRUE(o.Changed) << o.Reason.toStdString();
            EXPECT_NE(o.ClassName, QStringLiteral("TItemPlatte")) << o.Reason.toStdString();
            named << o.Reason.section(QStringLiteral(": "), 0, 0);
        }
        EXPECT_EQ(named, c.Named) << named.join(u'\n').toStdString();
        for (const TExportOmission &o : e->Omissions()) {
            if (o.Reason.startsWith(QStringLiteral("Werkzeugdurchmesser"))) {
                EXPECT_EQ(o.Reason.section(QStringLiteral(": "), 1),
                    QString::fromUtf8(c.What == std::string_view("pocket by diameter only")
                            ? "ohne Werkzeugtyp wird die Tasche nicht gefräst"
                            : "das Werkzeug wird nach Werkzeugtyp gewählt"));
            }
        }
    }
}

// A groove through the drawing and back is the same groove: its ends, depths, width,
// correction, slope, feed and tool type. A groove of no width is a LINE whose end points
// carry both depths (a tilted one came back 100 deep, off the board: its points were
// written in the extrusion's frame); the import reads the size of a LINE's tilt, not its
// side, so one tilted to the other side comes back turned round, the same cut, and is
// named. A wide one is its outline, of one thickness read as the depth of both ends: one
// deeper at an end is written at the lesser depth all along and named (it came back at
// its start depth all along, unnamed). A tilted wide one comes back where it was (it came
// back shifted across the groove, by a fifth of its width at 30 degrees).
TEST_F(DxfExportTest, GroovesSurviveExportAndImport)
{
    const QString depths = QStringLiteral(
        "Tiefe an Anfang und Ende verschieden: durchgehend mit der geringeren Tiefe geschrieben");
    const QString turned = QStringLiteral(
        "Nut mit Neigung zur anderen Seite umgekehrt geschrieben: Anfang und Ende getauscht");
    const struct {
        const char *Name;
        double StartZ, EndZ, Width, Slope;
        bool Invert;
        int Correct;
        double BackStartZ, BackEndZ;
        bool Reversed; // comes back from its end to its start, correction on the other side
        const QString *Named;
    } rows[] = {
        { "line, level", 8, 8, 0, 0, false, 1, 8, 8, false, nullptr },
        { "line, deeper at the end", 4, 9, 0, 0, false, 2, 4, 9, false, nullptr },
        { "line, deeper at the start", 9, 4, 0, 0, false, 0, 9, 4, false, nullptr },
        { "line, tilted", 4, 9, 0, 30, false, 1, 4, 9, false, nullptr },
        { "line, tilted the other way", 4, 9, 0, 30, true, 1, 9, 4, true, &turned },
        { "wide, level", 8, 8, 6, 0, false, 2, 8, 8, false, nullptr },
        { "wide, deeper at the end", 4, 9, 6, 0, false, 2, 4, 4, false, &depths },
        { "wide, deeper at the start", 9, 4, 6, 0, false, 2, 4, 4, false, &depths },
        { "wide, tilted", 8, 8, 6, 30, false, 2, 8, 8, false, nullptr },
        { "wide, tilted the other way", 8, 8, 6, 30, true, 2, 8, 8, false, nullptr },
        { "wide, tilted 45, deeper at the end", 5, 8, 10, 45, false, 2, 5, 5, false, &depths },
    };
    QTemporaryDir dir;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        auto b = Board();
        auto g = std::make_unique<TItemNut>();
        g->P0().SetRef({ 100, 200, row.StartZ });
        g->P1().SetRef({ 400, 200, row.EndZ });
        g->Width().SetValue(row.Width);
        g->Correct().SetValue(row.Correct);
        g->Slope().SetValue(row.Slope);
        g->SetSlopeInvert(row.Invert);
        g->Feed().SetValue(50);
        g->Tooltype().SetValue(7);
        const QString caption = g->GetDefaultCaption();
        b->AddElement(std::move(g));
        const QString path = dir.filePath(QStringLiteral("groove.dxf"));
        TDxfImportSettings s;
        TExportOmissions omitted;
        ASSERT_TRUE(TDxfFileFilter1::ExportWith(path, b.get(), s, omitted));
        QStringList named;
        for (const TExportOmission &o : omitted)
            named.append(o.Caption + QStringLiteral(": ") + o.Reason);
        EXPECT_EQ(named,
            row.Named ? QStringList({ caption + QStringLiteral(": ") + *row.Named })
                      : QStringList());
        auto back = std::unique_ptr<TItemBase>(TDxfFileFilter1::ImportWith(path, s));
        auto *r = dynamic_cast<TItemPlatte *>(back.get());
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->Count(), 1);
        auto *n = DxfChild<TItemNut>(r, 0);
        ASSERT_NE(n, nullptr);
        const TVektor p0 = n->GetRefPoint(n->P0()), p1 = n->GetRefPoint(n->P1());
        EXPECT_NEAR(n->Slope().Value(), row.Slope, 1e-9);
        EXPECT_EQ(n->SlopeInvert(), row.Invert && !row.Reversed);
        const double x0 = row.Reversed ? 400 : 100, x1 = row.Reversed ? 100 : 400;
        EXPECT_TRUE(PunktGleich(-1, p0, { x0, 200, row.BackStartZ }, 1e-9))
            << p0.x << "," << p0.y << "," << p0.z;
        EXPECT_TRUE(PunktGleich(-1, p1, { x1, 200, row.BackEndZ }, 1e-9))
            << p1.x << "," << p1.y << "," << p1.z;
        EXPECT_NEAR(n->Width().Value(), row.Width, 1e-9);
        EXPECT_EQ(n->Correct().Value(), row.Reversed ? 3 - row.Correct : row.Correct);
        EXPECT_EQ(n->Feed().Value(), 50);
        EXPECT_EQ(n->Tooltype().Value(), 7);
    }
}

// A tilted groove in a group turned by 90 degrees about (300, 100) is written where the
// group puts it, tilted across its turned path: from (320, 200) to (420, 200) it comes
// back from (200, 120) to (200, 220) with its slope, as a line and as an outline.
TEST_F(DxfExportTest, ATiltedGrooveOfATurnedGroupIsTiltedAcrossItsPath)
{
    for (const double width : { 0.0, 6.0 }) {
        SCOPED_TRACE(width);
        auto b = Board();
        auto group = std::make_unique<TItemGruppe>();
        group->RotPunkt().SetRef(TVektor { 300, 100, 0 });
        group->RotGrad().SetValue(90);
        auto g = std::make_unique<TItemNut>();
        g->P0().SetRef({ 320, 200, 5 });
        g->P1().SetRef({ 420, 200, 5 });
        g->Width().SetValue(width);
        g->Correct().SetValue(2);
        g->Slope().SetValue(30);
        group->AddElement(std::move(g));
        b->AddElement(std::move(group));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("turned.dxf"));
        TDxfImportSettings s;
        TExportOmissions omitted;
        ASSERT_TRUE(TDxfFileFilter1::ExportWith(path, b.get(), s, omitted));
        auto back = std::unique_ptr<TItemBase>(TDxfFileFilter1::ImportWith(path, s));
        auto *r = dynamic_cast<TItemPlatte *>(back.get());
        ASSERT_NE(r, nullptr);
        TItemNut *n = nullptr;
        for (int i = 0; i < r->Count() && !n; ++i)
            n = dynamic_cast<TItemNut *>(r->Items(i));
        ASSERT_NE(n, nullptr);
        const TVektor p0 = n->GetRefPoint(n->P0()), p1 = n->GetRefPoint(n->P1());
        EXPECT_TRUE(PunktGleich(-1, p0, { 200, 120, 5 }, 1e-9))
            << p0.x << "," << p0.y << "," << p0.z;
        EXPECT_TRUE(PunktGleich(-1, p1, { 200, 220, 5 }, 1e-9))
            << p1.x << "," << p1.y << "," << p1.z;
        EXPECT_NEAR(n->Slope().Value(), 30, 1e-9);
        EXPECT_FALSE(n->SlopeInvert());
        EXPECT_NEAR(n->Width().Value(), width, 1e-9);
    }
}

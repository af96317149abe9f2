// The common panel loader: panel outline and thickness, units, sides of drillings, block
// chaining, polyline converters, and errors of unreadable drawings.

#include "DxfImportFixtures.h"

#include "Geometry/EkDxfUtils.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvItemTypes.h"

#include <cmath>

namespace
{

class DxfImportBaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterOvItemTypes(); }
};

const TDxfEntityOpts PanelOpts { QStringLiteral("0"), 7, -19 };

TDxfFixture Rectangle(double X0, double Y0, double X1, double Y1, const TDxfEntityOpts &O)
{
    TDxfFixture f;
    f.Polyline({ { X0, Y0, 0 }, { X1, Y0, 0 }, { X1, Y1, 0 }, { X0, Y1, 0 } }, true, O);
    return f;
}

void ExpectPanel(TItemPlatte *B, double DX, double DY, double DZ)
{
    ASSERT_NE(B, nullptr);
    ASSERT_NE(B->Panel(), nullptr);
    EXPECT_NEAR(B->Panel()->DX(), DX, 1e-9);
    EXPECT_NEAR(B->Panel()->DY(), DY, 1e-9);
    EXPECT_NEAR(B->Panel()->DZ(), DZ, 1e-9);
}

} // namespace

TEST_F(DxfImportBaseTest, PanelFromRectangularPolylineAndOriginAtItsLowerLeftCorner)
{
    TDxfFixture f = Rectangle(100, 50, 700, 450, PanelOpts);
    f.Circle({ 110, 60, 0 }, 4, { QStringLiteral("0"), 5, -12 });
    auto b = ImportDxfFixture(f);
    ExpectPanel(b.get(), 600, 400, 19);
    auto *d = DxfChild<TItemBohrung>(b.get(), 0);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->Pos().Ref().x, 10, 1e-9);
    EXPECT_NEAR(d->Pos().Ref().y, 10, 1e-9);
    EXPECT_EQ(d->Side(), 0);
    EXPECT_NEAR(d->Depth().Value(), 12, 1e-9);
    EXPECT_NEAR(d->Diameter().Value(), 8, 1e-9);
}

TEST_F(DxfImportBaseTest, RotatedOutlineIsNotThePanel)
{
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    TDxfFixture f;
    f.Polyline({ { 0, 0, 0 }, { 600 * c, 600 * s, 0 }, { 600 * c - 400 * s, 600 * s + 400 * c, 0 },
                   { -400 * s, 400 * c, 0 } },
        true, PanelOpts);
    auto b = ImportDxfFixture(f);
    ASSERT_NE(b, nullptr);
    // Without a header the extents are 0: no size taken from the turned outline.
    EXPECT_NEAR(b->Panel()->DX(), 0, 1e-9);
}

TEST_F(DxfImportBaseTest, FourLinesInAnyOrderAndDirectionGiveThePanel)
{
    const TVektor a { 0, 0, 0 }, b { 600, 0, 0 }, c { 600, 400, 0 }, d { 0, 400, 0 };
    const std::vector<std::vector<std::pair<TVektor, TVektor>>> orders {
        { { a, b }, { b, c }, { c, d }, { d, a } },
        { { c, b }, { a, d }, { b, a }, { d, c } },
        { { d, c }, { b, c }, { a, d }, { a, b } },
    };
    for (const auto &order : orders) {
        TDxfFixture f;
        for (const auto &[p, q] : order)
            f.Line(p, q, PanelOpts);
        // A fifth line and a diagonal are never used.
        f.Line({ 0, 0, 0 }, { 900, 0, 0 }, PanelOpts);
        f.Line({ 0, 0, 0 }, { 300, 300, 0 }, PanelOpts);
        auto board = ImportDxfFixture(f);
        ExpectPanel(board.get(), 600, 400, 19);
    }
}

TEST_F(DxfImportBaseTest, ThreeLinesLeaveTheExtentsButKeepTheirThickness)
{
    TDxfFixture f;
    f.Line({ 0, 0, 0 }, { 600, 0, 0 }, PanelOpts);
    f.Line({ 600, 0, 0 }, { 600, 400, 0 }, PanelOpts);
    f.Line({ 600, 400, 0 }, { 0, 400, 0 }, PanelOpts);
    auto b = ImportDxfFixture(f);
    ExpectPanel(b.get(), 0, 0, 19);
}

TEST_F(DxfImportBaseTest, InchDrawingScalesPanelAndEntitiesAlikeAndOnlyThatDrawing)
{
    TDxfFixture inch = Rectangle(0, 0, 20, 10, { QStringLiteral("0"), 7, -0.75 });
    inch.Circle({ 1, 2, 0 }, 0.25, { QStringLiteral("0"), 5, -0.5 });
    auto b = ImportDxfFixture(inch);
    ExpectPanel(b.get(), 508, 254, 19.05);
    auto *d = DxfChild<TItemBohrung>(b.get(), 0);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->Pos().Ref().x, 25.4, 1e-9);
    EXPECT_NEAR(d->Pos().Ref().y, 50.8, 1e-9);
    EXPECT_NEAR(d->Diameter().Value(), 12.7, 1e-9);
    EXPECT_NEAR(d->Depth().Value(), 12.7, 1e-9);

    // The next drawing starts from the setting again.
    auto mm = ImportDxfFixture(Rectangle(0, 0, 600, 400, PanelOpts));
    ExpectPanel(mm.get(), 600, 400, 19);

    // A drawing without any thickness is not taken as inches.
    TDxfFixture flat;
    flat.Circle({ 1, 2, 0 }, 4, { QStringLiteral("0"), 5 });
    auto f = ImportDxfFixture(flat);
    auto *c = DxfChild<TItemBohrung>(f.get(), 0);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->Diameter().Value(), 8, 1e-9);

    // Read at 25.4 a millimetre drawing is scaled back.
    TDxfImportSettings s;
    s.Factor = 25.4;
    auto back = ImportDxfFixture(Rectangle(0, 0, 10, 10, { QStringLiteral("0"), 7, -19 }), s);
    ExpectPanel(back.get(), 10, 10, 19);
}

TEST_F(DxfImportBaseTest, DrillingSideFromExtrusionAndNearestEdgeAcrossItsAxis)
{
    struct Case {
        TVektor Centre;
        TVektor Extrusion;
        int Side;
    };
    // Circle centres are in object coordinates of the extrusion.
    const std::vector<Case> cases {
        { { 100, 100, 0 }, { 0, 0, 1 }, 0 },
        { { 100, 100, 0 }, { 0, 0, -1 }, 5 },
        // Extrusion (-1,0,0): object X is world -Y, object Y world Z, object Z world -X.
        { { -100, -9.5, -3 }, { -1, 0, 0 }, 1 },
        { { -100, -9.5, -597 }, { -1, 0, 0 }, 3 },
        // Extrusion (0,-1,0): object X is world X, object Y world Z, object Z world -Y. A
        // drilling along Y at the right end (X 600) lies on the front or the back face,
        // whichever edge is nearer, never on the end it runs along.
        { { 600, 9.5, -200 }, { 0, -1, 0 }, 2 },
        { { 600, 9.5, -390 }, { 0, -1, 0 }, 4 },
    };
    for (const Case &c : cases) {
        TDxfFixture f = Rectangle(0, 0, 600, 400, PanelOpts);
        f.Circle(c.Centre, 4, { QStringLiteral("0"), 5, -10, c.Extrusion });
        auto b = ImportDxfFixture(f);
        auto *d = DxfChild<TItemBohrung>(b.get(), 0);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Side(), c.Side) << c.Extrusion.x << " " << c.Centre.z;
    }
}

TEST_F(DxfImportBaseTest, SidesOfLinesAndSlopesOfGrooves)
{
    EXPECT_EQ(TDxfPanelLoaderBase::SideFromExtrusion({ 0.5, 0.5, 0.7071 }, true), -1);
    EXPECT_EQ(TDxfPanelLoaderBase::SideFromExtrusion({ -1, 0, 0 }, true), 1);
    EXPECT_EQ(TDxfPanelLoaderBase::SideFromExtrusion({ 0, -1, 0 }, true), 2);
    EXPECT_EQ(TDxfPanelLoaderBase::SideFromExtrusion({ 1, 0, 0 }, true), 3);
    EXPECT_EQ(TDxfPanelLoaderBase::SideFromExtrusion({ 0, 1, 0 }, true), 4);

    TDxfPanelLoaderBase loader({});
    TDxfLine diagonal;
    diagonal.SetECS({ 0.5, 0.5, 0.7071 });
    EXPECT_EQ(loader.ConvertLine(&diagonal), nullptr);

    const double s30 = std::sin(M_PI / 6), c30 = std::cos(M_PI / 6);
    TDxfLine up;
    up.SetP1({ 100, 0, 0 });
    up.SetECS({ s30, 0, c30 });
    auto g = loader.ConvertGroove(&up);
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->Slope().Value(), 30, 1e-9);
    EXPECT_FALSE(g->SlopeInvert());
    TDxfLine down = up;
    down.SetECS({ s30, 0, -c30 });
    g = loader.ConvertGroove(&down);
    EXPECT_NEAR(g->Slope().Value(), 150, 1e-9);
    EXPECT_TRUE(g->SlopeInvert());
}

TEST_F(DxfImportBaseTest, BlockWithContourHeadBecomesOneChainedContour)
{
    const TDxfEntityOpts mill { QStringLiteral("0"), 1 };
    TDxfFixture block;
    // The chain runs (50,50) (100,50) (100,100) (50,100); the second side is drawn
    // backwards and the head is not the first child.
    block.Line({ 100, 100, 0 }, { 100, 50, 0 }, mill);
    block.Circle({ 50, 50, 0 }, 5, { QStringLiteral("0"), 2 });
    block.Line({ 50, 100, 0 }, { 50, 50, 0 }, mill);
    block.Line({ 50, 50, 0 }, { 100, 50, 0 }, mill);
    block.Line({ 100, 100, 0 }, { 50, 100, 0 }, mill);
    TDxfFixture f = Rectangle(0, 0, 600, 400, PanelOpts);
    f.Block(QStringLiteral("B1"), block);
    f.Insert(QStringLiteral("B1"), { 0, 0, 0 });
    TDxfFixture noHead;
    noHead.Line({ 0, 0, 0 }, { 10, 0, 0 }, mill);
    noHead.Line({ 10, 0, 0 }, { 10, 10, 0 }, mill);
    f.Block(QStringLiteral("B2"), noHead);
    f.Insert(QStringLiteral("B2"), { 0, 0, 0 });
    auto b = ImportDxfFixture(f);
    ASSERT_EQ(b->Count(), 2);
    auto *k = DxfChild<TItemKontur>(b.get(), 0);
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->Count(), 4);
    TVektor p = k->Position().Ref();
    for (int i = 0; i < 4; ++i) {
        auto *e = DxfChild<TItemKonturElement>(k, i);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(PunktGleich(-1, e->PStart().Ref(), p, 1e-9)) << i;
        p = e->PEnd().Ref();
    }
    EXPECT_TRUE(PunktGleich(-1, p, k->Position().Ref(), 1e-9));
    EXPECT_NE(dynamic_cast<TItemGruppe *>(b->Items(1)), nullptr);
    EXPECT_EQ(dynamic_cast<TItemKontur *>(b->Items(1)), nullptr);
}

TEST_F(DxfImportBaseTest, ContoursFarFromTheOriginChainWithoutOverflow)
{
    // The chain index's cells of 0.002 overflowed a 64-bit integer from about 2.5e8 on;
    // a square drawn far out still chains, one beyond every integer cell is read too.
    const TDxfEntityOpts mill { QStringLiteral("0"), 1 };
    for (const double at : { 3e8, 1e12, 1e30 }) {
        SCOPED_TRACE(at);
        const double d = at * 1e-6;
        TDxfFixture block;
        block.Circle({ at, at, 0 }, 5, { QStringLiteral("0"), 2 });
        block.Line({ at + d, at + d, 0 }, { at + d, at, 0 }, mill);
        block.Line({ at, at, 0 }, { at + d, at, 0 }, mill);
        TDxfFixture f = Rectangle(0, 0, 600, 400, PanelOpts);
        f.Block(QStringLiteral("B1"), block);
        f.Insert(QStringLiteral("B1"), { 0, 0, 0 });
        auto b = ImportDxfFixture(f);
        auto *k = DxfChild<TItemKontur>(b.get(), 0);
        ASSERT_NE(k, nullptr);
        ASSERT_EQ(k->Count(), 2);
        auto *first = DxfChild<TItemKonturElement>(k, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(double(first->PEnd().Ref().x), at + d, at * 1e-12);
    }
}

TEST_F(DxfImportBaseTest, TwoVertexPolylineOfWidthBecomesGroove)
{
    TDxfPanelLoaderBase loader({});
    TDxfCurveToNut conv(&loader);
    TDxfLwPolyline two;
    two.AddPoint({ 0, 0, 0 });
    two.AddPoint({ 100, 0, 0 });
    two.SetStartWidth(8);
    auto g = conv.CurveToNut(&two);
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->Width().Value(), 8, 1e-9);
    TDxfLwPolyline three = two;
    three.AddPoint({ 100, 100, 0 });
    EXPECT_EQ(conv.CurveToNut(&three), nullptr);
}

TEST_F(DxfImportBaseTest, UnreadableDrawingIsReportedWithFileAndLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.dxf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nabc\n0\nENDSEC\n0\nEOF\n");
    f.close();
    try {
        TDxfFileFilter1::ImportWith(path, {});
        FAIL() << "no error";
    } catch (const EDxfReadError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("broken.dxf"))) << e.Message().toStdString();
        EXPECT_EQ(e.Line(), 8);
    }
    EXPECT_THROW(TDxfFileFilter1::ImportWith(dir.filePath(QStringLiteral("missing.dxf")), {}),
        EDxfReadError);
}

TEST_F(DxfImportBaseTest, AbsurdLengthsAreRefusedWithFileAndLine)
{
    // A coordinate of 1e300 (its square no number) on line 8; one of 1e30 is still read.
    struct Case {
        const char *Value;
        bool Refused;
    };
    for (const Case &c : { Case { "1e300", true }, Case { "-1e151", true }, Case { "1e30", false } }) {
        SCOPED_TRACE(c.Value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("far.dxf"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n") + c.Value
            + "\n20\n0\n11\n1\n21\n0\n0\nENDSEC\n0\nEOF\n");
        f.close();
        try {
            TDxfFileFilter1::ImportWith(path, {});
            EXPECT_FALSE(c.Refused);
        } catch (const EDxfReadError &e) {
            EXPECT_TRUE(c.Refused) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("far.dxf"))) << e.Message().toStdString();
            EXPECT_EQ(e.Line(), 8);
        }
    }
}

// An angle, a bulge or a scale is a number within the readers' bound: 1e308 (whose
// products with any length are no numbers) and the spellings of NaN and infinity are
// refused with the file, the line and the value; 1e9 is still read.
TEST_F(DxfImportBaseTest, AnglesBulgesAndScalesBeyondTheBoundAreRefusedWithFileAndLine)
{
    struct Case {
        const char *Name;
        QByteArray Entity; // its value in place of "V", on line 36 of the file
        bool Refused;
    };
    const QByteArray arc = "ARC\n8\n0\n62\n1\n10\n5\n20\n5\n40\n3\n50\nV\n51\n90\n";
    const QByteArray bulge = "LWPOLYLINE\n8\n0\n62\n1\n90\n2\n10\n0\n20\n0\n42\nV\n10\n9\n20\n0\n";
    const QByteArray insert = "INSERT\n8\n0\n2\nB\n10\n5\n20\n5\n41\n1\n42\nV\n";
    std::vector<Case> cases;
    for (const char *value : { "1e308", "-1e308", "1e400", "nan", "inf", "1e10" })
        for (const auto &[name, entity] : { std::pair { "arc angle", arc }, { "bulge", bulge }, { "insert scale", insert } })
            cases.push_back({ name, QByteArray(entity).replace("\nV\n", QByteArray("\n") + value + "\n"), true });
    cases.push_back({ "arc angle 1e9", QByteArray(arc).replace("\nV\n", "\n1e9\n"), false });
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + ": " + c.Entity.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("angle.dxf"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n70\n0\n10\n0\n20\n0\n0\nENDBLK\n0\nENDSEC\n"
                "0\nSECTION\n2\nENTITIES\n0\n"
            + c.Entity + "0\nENDSEC\n0\nEOF\n");
        f.close();
        try {
            TDxfFileFilter1::ImportWith(path, {});
            EXPECT_FALSE(c.Refused);
        } catch (const EDxfReadError &e) {
            EXPECT_TRUE(c.Refused) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("angle.dxf"))) << e.Message().toStdString();
            EXPECT_EQ(e.Line(), 36) << e.Message().toStdString();
        }
    }
}

// A reference to a block the drawing does not hold gives nothing: it is named once with
// how often it was placed, and a placement that gave nothing makes no group (a fan of
// such references made one group per placement, 16,383 empty groups from 1.5 KB).
TEST_F(DxfImportBaseTest, AMissingBlockIsNamedAndMakesNoGroups)
{
    TDxfFixture f = Rectangle(0, 0, 600, 400, PanelOpts);
    f.Insert(QStringLiteral("F0"), { 10, 10, 0 });
    f.Insert(QStringLiteral("GONE"), { 20, 10, 0 });
    // Fourteen levels of two references each: 16,384 placements of the missing block.
    for (int level = 0; level < 14; ++level) {
        TDxfFixture content;
        const QString inner = level == 13 ? QStringLiteral("GONE") : QStringLiteral("F%1").arg(level + 1);
        content.Insert(inner, { 0, 0, 0 });
        content.Insert(inner, { 1, 0, 0 });
        f.Block(QStringLiteral("F%1").arg(level), content);
    }
    TDxfFixture line;
    line.Line({ 0, 0, 0 }, { 50, 0, 0 }, { QStringLiteral("0"), 1 });
    f.Block(QStringLiteral("L"), line);
    f.Insert(QStringLiteral("L"), { 100, 100, 0 });
    const auto b = ImportDxfFixture(f);
    ASSERT_NE(b, nullptr);
    // Only the placement of the block that holds a line is a group.
    ASSERT_EQ(b->Count(), 1);
    EXPECT_NE(DxfChild<TItemGruppe>(b.get(), 0), nullptr);
    const QStringList notes = b->Comment().filter(QStringLiteral("INSERT des Blocks \"GONE\""));
    ASSERT_EQ(notes.size(), 1) << b->Comment().join(u'\n').toStdString();
    EXPECT_TRUE(notes[0].contains(QStringLiteral("die Zeichnung enthält keinen Block dieses Namens (16385 Mal eingefügt)")))
        << notes[0].toStdString();
}

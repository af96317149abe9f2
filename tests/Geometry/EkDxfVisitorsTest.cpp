// Walking DXF models: object coordinates, block expansion (arrays, nesting, scale and
// mirror, what cannot be represented, blocks that contain themselves), exploded
// polylines and ellipses.

#include "Geometry/EkDxfVisitors.h"

#include "DxfTestUtils.h"
#include "Geometry/EkEllipses.h"
#include "Geometry/EkPlaneGeometry.h"
#include "GeometryTestUtils.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Keeps copies of every record it is handed, as world-coordinate summaries.
class TRecorder : public TDxfLoader,
                  public virtual IDxfLineVisitor,
                  public virtual IDxfArcVisitor,
                  public virtual IDxfCircleVisitor,
                  public virtual IDxfTextVisitor
{
public:
    std::vector<std::unique_ptr<TDxfItem>> Items;
    QStringList Errors;
    int Levels = 0;
    int MaxLevel = 0;
    bool ExplodeEllipses = true;

    void VisitDxfLine(TDxfLine *L) override { Items.push_back(L->Clone()); }
    void VisitDxfArc(TDxfArc *A) override { Items.push_back(A->Clone()); }
    void VisitDxfCircle(TDxfCircle *C) override { Items.push_back(C->Clone()); }
    void VisitDxfText(TDxfText *T) override { Items.push_back(T->Clone()); }
    void VisitDxfEllipse(TDxfEllipse *E) override
    {
        if (ExplodeEllipses)
            E->VisitExploded(this);
        else
            Items.push_back(E->Clone());
    }
    void ErrorItemClass(const QString &AClass, const Exception &Exc) override
    {
        Errors.append(AClass + ": " + Exc.Message());
    }
    void PushBlockLevel() override { MaxLevel = std::max(MaxLevel, ++Levels); }
    void PopBlockLevel() override { --Levels; }

    template <class T> std::vector<T *> Of() const
    {
        std::vector<T *> r;
        for (const auto &i : Items)
            if (auto *t = dynamic_cast<T *>(i.get()))
                r.push_back(t);
        return r;
    }
};

void DxfVisitorsExpectNear(const TVektor &A, const TVektor &B, double T = 1e-12)
{
    EXPECT_NEAR(static_cast<double>(A.x), static_cast<double>(B.x), T);
    EXPECT_NEAR(static_cast<double>(A.y), static_cast<double>(B.y), T);
    EXPECT_NEAR(static_cast<double>(A.z), static_cast<double>(B.z), T);
}

// The world start and end points of an arc.
TVektor ArcStart(const TDxfArc &A)
{
    return OcsToWcs(A.PStart(), A.ECS());
}

TVektor ArcEnd(const TDxfArc &A)
{
    return OcsToWcs(A.PEnd(), A.ECS());
}

void Load(TDxfFile &F, const TDxfGroups &Entities, const TDxfGroups &Blocks = {})
{
    ReadDxf(F, DxfText(DxfDrawing(Entities, Blocks)));
}

TEST(DxfOcs, ExtrusionDownwardsMirrorsXAndZ)
{
    EXPECT_TRUE(SameBits(OcsToWcs({ 1, 2, 3 }, { 0, 0, -1 }), { -1, 2, -3 }));
    EXPECT_TRUE(SameBits(OcsToWcs({ 1, 2, 3 }, { 0, 0, 1 }), { 1, 2, 3 }));
    const std::vector<TVektor> normals = { { 0, 0, -1 }, Normiere({ 1, 2, 3 }),
        Normiere({ 0.001L, 0, 1 }), { 1, 0, 0 }, Normiere({ -3, 0.5L, -0.2L }) };
    for (const TVektor &n : normals) {
        const TVektor p { 3, -4, 5 };
        DxfVisitorsExpectNear(WcsToOcs(OcsToWcs(p, n), n), p, 1e-15);
    }
}

TEST(DxfOcs, ArcWithDownwardExtrusionRunsClockwiseInTheWorld)
{
    // The arc from 0 to 90 degrees about (1,0) in the object coordinates of (0,0,-1):
    // in the world it is centred at (-1,0) and runs from (-2,0) to (-1,1), clockwise.
    TDxfFile f;
    Load(f,
        { { 0, "ARC" }, { 10, "1" }, { 20, "0" }, { 40, "1" }, { 50, "0" }, { 51, "90" },
            { 210, "0" }, { 220, "0" }, { 230, "-1" } });
    const auto *a = EntityAs<TDxfArc>(f, 0);
    DxfVisitorsExpectNear(OcsToWcs(a->P0(), a->ECS()), { -1, 0, 0 });
    DxfVisitorsExpectNear(ArcStart(*a), { -2, 0, 0 });
    DxfVisitorsExpectNear(ArcEnd(*a), { -1, 1, 0 });
}

TEST(DxfBlocks, ArraysGiveOneCopyPerRowAndColumn)
{
    TDxfFile f;
    Load(f, { { 0, "INSERT" }, { 2, "B" }, { 70, "2" }, { 71, "3" }, { 44, "100" }, { 45, "50" } },
        { { 0, "BLOCK" }, { 2, "B" }, { 10, "0" }, { 20, "0" }, { 0, "LINE" }, { 10, "0" },
            { 20, "0" }, { 11, "1" }, { 21, "0" }, { 0, "ENDBLK" } });
    TRecorder r;
    r.VisitAllItems(&f);
    const auto lines = r.Of<TDxfLine>();
    ASSERT_EQ(lines.size(), 6u);
    const TVektor offsets[] = { { 0, 0, 0 }, { 100, 0, 0 }, { 0, 50, 0 }, { 100, 50, 0 },
        { 0, 100, 0 }, { 100, 100, 0 } };
    for (size_t i = 0; i < 6; ++i)
        DxfVisitorsExpectNear(lines[i]->P0(), offsets[i]);
    EXPECT_EQ(r.MaxLevel, 1);
    EXPECT_EQ(r.Levels, 0);
}

TEST(DxfBlocks, BasePointRotationAndNesting)
{
    TDxfFile f;
    Load(f,
        { { 0, "INSERT" }, { 2, "B" }, { 50, "90" }, { 0, "INSERT" }, { 2, "Outer" }, { 10, "100" },
            { 20, "0" } },
        { { 0, "BLOCK" }, { 2, "B" }, { 10, "10" }, { 20, "10" }, { 0, "LINE" }, { 10, "10" },
            { 20, "10" }, { 11, "20" }, { 21, "10" }, { 0, "ENDBLK" }, { 0, "BLOCK" },
            { 2, "Outer" }, { 10, "0" }, { 20, "0" }, { 0, "INSERT" }, { 2, "b" }, { 10, "5" },
            { 20, "0" }, { 0, "ENDBLK" } });
    TRecorder r;
    r.VisitAllItems(&f);
    const auto lines = r.Of<TDxfLine>();
    ASSERT_EQ(lines.size(), 2u);
    DxfVisitorsExpectNear(lines[0]->P0(), { 0, 0, 0 });
    DxfVisitorsExpectNear(lines[0]->P1(), { 0, 10, 0 });
    // Inner placement first (base 10,10 to 5,0), then the outer one (to 100,0).
    DxfVisitorsExpectNear(lines[1]->P0(), { 105, 0, 0 });
    DxfVisitorsExpectNear(lines[1]->P1(), { 115, 0, 0 });
    EXPECT_EQ(r.MaxLevel, 2);
}

// A block of an arc, a circle, a bulged polyline and an ellipse, inserted scaled and
// mirrored: every record arrives with the same world geometry as the block's record
// mapped point by point.
TEST(DxfBlocks, UniformScaleAndMirrorKeepTheGeometry)
{
    const TDxfGroups block = { { 0, "BLOCK" }, { 2, "B" }, { 10, "1" }, { 20, "0" }, { 0, "ARC" },
        { 10, "2" }, { 20, "1" }, { 40, "1" }, { 50, "0" }, { 51, "90" }, { 0, "CIRCLE" },
        { 10, "0" }, { 20, "0" }, { 40, "3" }, { 0, "LWPOLYLINE" }, { 10, "0" }, { 20, "0" },
        { 42, "1" }, { 10, "2" }, { 20, "0" }, { 0, "TEXT" }, { 10, "1" }, { 20, "1" }, { 40, "2" },
        { 1, "t" }, { 0, "ENDBLK" } };
    struct TCase {
        const char *Name;
        Extended Sx, Sy, Rot;
    };
    for (const TCase &c : { TCase { "scale 2", 2, 2, 0 }, TCase { "mirror X", -1, 1, 0 },
             TCase { "mirror Y, scale 0.5, turned", 0.5L, -0.5L, 30 } }) {
        SCOPED_TRACE(c.Name);
        TDxfFile f;
        Load(f,
            { { 0, "INSERT" }, { 2, "B" }, { 10, "10" }, { 20, "20" }, { 41, DxfFloatToStr(c.Sx) },
                { 42, DxfFloatToStr(c.Sy) }, { 43, "1" }, { 50, DxfFloatToStr(c.Rot) } },
            block);
        TRecorder r;
        r.VisitAllItems(&f);
        EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join("\n").toStdString();
        TDxfScale s;
        s.ECS = ZAchse;
        s.Mov = { 10, 20, 0 };
        s.Ref = { 1, 0, 0 };
        s.Scl = { c.Sx, c.Sy, 1 };
        s.Rot = c.Rot;
        const bool mirrored = c.Sx * c.Sy < 0;
        const Extended k = std::fabs(c.Sx);

        const auto arcs = r.Of<TDxfArc>();
        ASSERT_EQ(arcs.size(), 2u) << "the block arc and the polyline's half circle";
        const TVektor s0 = s.GetPoint({ 3, 1, 0 });
        const TVektor e0 = s.GetPoint({ 2, 2, 0 });
        DxfVisitorsExpectNear(ArcStart(*arcs[0]), mirrored ? e0 : s0, 1e-12);
        DxfVisitorsExpectNear(ArcEnd(*arcs[0]), mirrored ? s0 : e0, 1e-12);
        EXPECT_NEAR(static_cast<double>(arcs[0]->Radius()), static_cast<double>(k), 1e-12);
        // The bulge 1 half circle from (0,0) to (2,0) passes (1,-1) in the block.
        const TVektor mid = s.GetPoint({ 1, -1, 0 });
        const TDxfArc &half = *arcs[1];
        const TVektor m = OcsToWcs(
            AddPolar(half.P0(), half.Radius(), half.Phi0() + half.Phi() / 2), half.ECS());
        DxfVisitorsExpectNear(m, mid, 1e-12);
        const auto circles = r.Of<TDxfCircle>();
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_NEAR(static_cast<double>(circles[0]->Radius()), static_cast<double>(3 * k), 1e-12);
        DxfVisitorsExpectNear(OcsToWcs(circles[0]->P0(), circles[0]->ECS()), s.GetPoint(NullVektor), 1e-12);
        const auto texts = r.Of<TDxfText>();
        ASSERT_EQ(texts.size(), 1u) << "texts inside blocks are handed on";
        EXPECT_NEAR(static_cast<double>(texts[0]->TextHeight()), static_cast<double>(2 * k), 1e-12);
    }
}

TEST(DxfBlocks, NonUniformScaleIsReportedByName)
{
    TDxfFile f;
    Load(f, { { 0, "INSERT" }, { 2, "Tisch" }, { 41, "2" }, { 42, "1" } },
        { { 0, "BLOCK" }, { 2, "Tisch" }, { 10, "0" }, { 20, "0" }, { 0, "CIRCLE" }, { 10, "0" },
            { 20, "0" }, { 40, "1" }, { 0, "LINE" }, { 10, "1" }, { 20, "1" }, { 11, "2" },
            { 21, "1" }, { 0, "ENDBLK" } });
    TRecorder r;
    r.VisitAllItems(&f);
    ASSERT_EQ(r.Errors.size(), 1);
    EXPECT_TRUE(r.Errors[0].startsWith("TDxfCircle: ")) << r.Errors[0].toStdString();
    EXPECT_TRUE(r.Errors[0].contains("\"Tisch\"")) << r.Errors[0].toStdString();
    const auto lines = r.Of<TDxfLine>();
    ASSERT_EQ(lines.size(), 1u) << "what can be represented still arrives";
    DxfVisitorsExpectNear(lines[0]->P0(), { 2, 1, 0 });
    DxfVisitorsExpectNear(lines[0]->P1(), { 4, 1, 0 });
}

TEST(DxfBlocks, BlockThatContainsItselfStopsWithAnError)
{
    TDxfFile f;
    Load(f, { { 0, "INSERT" }, { 2, "A" } },
        { { 0, "BLOCK" }, { 2, "A" }, { 0, "LINE" }, { 11, "1" }, { 0, "INSERT" }, { 2, "B" },
            { 0, "ENDBLK" }, { 0, "BLOCK" }, { 2, "B" }, { 0, "INSERT" }, { 2, "a" },
            { 0, "CIRCLE" }, { 40, "1" }, { 0, "ENDBLK" } });
    TRecorder r;
    r.VisitAllItems(&f);
    ASSERT_EQ(r.Errors.size(), 1);
    EXPECT_TRUE(r.Errors[0].contains("\"A\"")) << r.Errors[0].toStdString();
    EXPECT_EQ(r.Of<TDxfLine>().size(), 1u);
    EXPECT_EQ(r.Of<TDxfCircle>().size(), 1u) << "the rest of the block is still visited";
    EXPECT_EQ(r.Levels, 0);
}

// Drawings of a few hundred bytes whose references ask for more copies (or a deeper
// chain of blocks) than any real drawing: refused as a whole, before the first record is
// handed on, with the file's name.
struct THugeExpansion {
    const char *Name;
    TDxfGroups Entities;
    TDxfGroups Blocks;
    const char *Reason;
    const char *Named = nullptr; // what the file asks for, told beside the bound
};

TDxfGroups DoublingBlocks(int Levels)
{
    TDxfGroups g { { 0, "BLOCK" }, { 2, "B0" }, { 0, "LINE" }, { 11, "1" }, { 0, "ENDBLK" } };
    for (int i = 1; i < Levels; ++i) {
        const QString inner = QStringLiteral("B%1").arg(i - 1);
        g.insert(g.end(), { { 0, "BLOCK" }, { 2, QStringLiteral("B%1").arg(i) }, { 0, "INSERT" }, { 2, inner },
                              { 0, "INSERT" }, { 2, inner }, { 0, "ENDBLK" } });
    }
    return g;
}

TDxfGroups BlockChain(int Length)
{
    TDxfGroups g { { 0, "BLOCK" }, { 2, "C0" }, { 0, "LINE" }, { 11, "1" }, { 0, "ENDBLK" } };
    for (int i = 1; i < Length; ++i)
        g.insert(g.end(), { { 0, "BLOCK" }, { 2, QStringLiteral("C%1").arg(i) }, { 0, "INSERT" },
                              { 2, QStringLiteral("C%1").arg(i - 1) }, { 0, "ENDBLK" } });
    return g;
}

const TDxfGroups cOneLineBlock { { 0, "BLOCK" }, { 2, "B" }, { 0, "LINE" }, { 11, "1" }, { 0, "ENDBLK" } };

// A light polyline of Vertices vertices along a zigzag.
TDxfGroups Polyline(int Vertices)
{
    TDxfGroups g { { 0, "LWPOLYLINE" }, { 90, QString::number(Vertices) } };
    for (int i = 0; i < Vertices; ++i)
        g.insert(g.end(), { { 10, QString::number(i) }, { 20, QString::number(i % 2) } });
    return g;
}

// A cubic spline of Spans spans whose control points zigzag between -1e9 and 1e9.
TDxfGroups Spline(int Spans)
{
    const int points = Spans + 3;
    TDxfGroups g { { 0, "SPLINE" }, { 5, "2A" }, { 8, "0" }, { 71, "3" } };
    for (int i = 0; i < points + 4; ++i)
        g.push_back({ 40, QString::number(std::clamp(i - 3, 0, Spans)) });
    for (int i = 0; i < points; ++i)
        g.insert(g.end(), { { 10, QString::number(i * 1e9 / Spans, 'f', 0) }, { 20, i % 2 ? "1e9" : "-1e9" } });
    return g;
}

// A spline of the given degree, one span (Bezier knots), its control points along X.
TDxfGroups SplineOfDegree(int Degree)
{
    TDxfGroups g { { 0, "SPLINE" }, { 5, "2A" }, { 8, "0" }, { 71, QString::number(Degree) } };
    for (int i = 0; i < 2 * (Degree + 1); ++i)
        g.push_back({ 40, i <= Degree ? "0" : "1" });
    for (int i = 0; i <= Degree; ++i)
        g.insert(g.end(), { { 10, QString::number(i) }, { 20, QString::number(i % 2) } });
    return g;
}

TDxfGroups Lines(int Count)
{
    TDxfGroups g;
    for (int i = 0; i < Count; ++i)
        g.insert(g.end(), { { 0, "LINE" }, { 11, QString::number(i) } });
    return g;
}

TDxfGroups Block(const QString &Name, TDxfGroups Entities)
{
    Entities.insert(Entities.begin(), { { 0, "BLOCK" }, { 2, Name } });
    Entities.push_back({ 0, "ENDBLK" });
    return Entities;
}

const THugeExpansion cHugeExpansions[] = {
    { "array of 30000 x 30000",
        { { 0, "LINE" }, { 11, "1" }, { 0, "INSERT" }, { 2, "B" }, { 70, "30000" }, { 71, "30000" }, { 44, "1" }, { 45, "1" } },
        cOneLineBlock, "mehr als 131072 Objekte", "Block \"B\" 30000 x 30000 Mal eingefügt: 1800000000" },
    // 2^30 lines from 30 blocks of two references each.
    { "nested doubling blocks", { { 0, "LINE" }, { 11, "1" }, { 0, "INSERT" }, { 2, "B29" } }, DoublingBlocks(30),
        "mehr als 131072 Objekte" },
    // Each array alone is within the budget, together they are not.
    { "budget of the whole drawing",
        { { 0, "INSERT" }, { 2, "B" }, { 70, "200" }, { 71, "200" }, { 0, "INSERT" }, { 2, "B" }, { 70, "200" },
            { 71, "200" } },
        cOneLineBlock, "mehr als 131072 Objekte" },
    // An empty block produces no records, but every placement is a group of its own.
    { "empty block as an array of 30000 x 30000",
        { { 0, "INSERT" }, { 2, "E" }, { 70, "30000" }, { 71, "30000" }, { 44, "1" }, { 45, "1" } },
        { { 0, "BLOCK" }, { 2, "E" }, { 0, "ENDBLK" } }, "mehr als 131072 Objekte",
        "Block \"E\" 30000 x 30000 Mal eingefügt: 900000000" },
    { "empty block arrayed inside a block placed once", { { 0, "INSERT" }, { 2, "F" } },
        { { 0, "BLOCK" }, { 2, "E" }, { 0, "ENDBLK" }, { 0, "BLOCK" }, { 2, "F" }, { 0, "INSERT" }, { 2, "E" },
            { 70, "30000" }, { 71, "30000" }, { 0, "ENDBLK" } },
        "mehr als 131072 Objekte" },
    // Within the budget in records (75,000 lines), beyond it with the placements.
    { "one-line block as an array of 300 x 250",
        { { 0, "INSERT" }, { 2, "B" }, { 70, "300" }, { 71, "250" } }, cOneLineBlock, "mehr als 131072 Objekte" },
    { "chain of 150 blocks", { { 0, "INSERT" }, { 2, "C149" } }, BlockChain(150), "tiefer als 100 Ebenen" },
    // What a placement explodes into counts, not the one polyline: 62,500 placements of
    // 3,000 segments.
    { "polyline of 3000 vertices placed 250 x 250 times", { { 0, "INSERT" }, { 2, "P" }, { 70, "250" }, { 71, "250" } },
        Block("P", Polyline(3000)), "mehr als 131072 Objekte", "Block \"P\" 250 x 250 Mal eingefügt" },
    { "polyline of 200000 vertices", Polyline(200000), {}, "mehr als 131072 Objekte",
        "das meiste davon LWPOLYLINE: 200000" },
    // Plain records have the same bound.
    { "140000 lines", Lines(140000), {}, "Die Zeichnung ergibt 140000 Objekte, mehr als 131072 Objekte" },
    // A spline of more spans than its chords may be is refused by name.
    { "spline of 20000 spans", Spline(20000), {}, "SPLINE (Handle 2A) auf Ebene \"0\" ergibt mehr als 65536 Strecken" },
    { "spline of 20000 spans in a block", { { 0, "INSERT" }, { 2, "S" } }, Block("S", Spline(20000)),
        "SPLINE (Handle 2A) auf Ebene \"0\" ergibt mehr als 65536 Strecken" },
    // A point of a spline of degree p costs p^2: a degree past what CAD programs write is
    // refused by name, value and the line of the degree, before any point is worked out.
    { "spline of degree 26", SplineOfDegree(26), {}, "SPLINE (Handle 2A) auf Ebene \"0\" hat den Grad 26, höher als 25 (Zeile 12)" },
    { "spline of degree 20000 in a block", { { 0, "INSERT" }, { 2, "S" } }, Block("S", SplineOfDegree(20000)),
        "SPLINE (Handle 2A) auf Ebene \"0\" hat den Grad 20000, höher als 25 (Zeile 16)" },
};

TEST(DxfBlocks, ExpansionBeyondTheBudgetRefusesTheDrawingNamingTheFile)
{
    for (const THugeExpansion &c : cHugeExpansions) {
        SCOPED_TRACE(c.Name);
        TDxfFile f;
        Load(f, c.Entities, c.Blocks);
        TRecorder r;
        try {
            r.VisitAllItems(&f);
            ADD_FAILURE() << "no error raised";
        } catch (const EDxfExpansionLimit &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Reason))) << e.Message().toStdString();
            if (c.Named != nullptr) {
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Named))) << e.Message().toStdString();
            }
            EXPECT_TRUE(e.Message().endsWith(QLatin1String(": fixture.dxf"))) << e.Message().toStdString();
        }
        EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join('\n').toStdString();
        EXPECT_EQ(r.Levels, 0);
        EXPECT_TRUE(r.Items.empty()) << "nothing is handed on, not even the records before";
    }
}

// The refusal names what asks for the most only when it holds most of the drawing: a
// block of two lines among 140,000 lines (three objects with its placement) is not named.
TEST(DxfBlocks, ExpansionRefusalNamesOnlyWhatHoldsMost)
{
    TDxfGroups entities = Lines(140000);
    entities.insert(entities.end(), { { 0, "INSERT" }, { 2, "B" } });
    TDxfFile f;
    Load(f, entities, Block("B", Lines(2)));
    TRecorder r;
    try {
        r.VisitAllItems(&f);
        ADD_FAILURE() << "no error raised";
    } catch (const EDxfExpansionLimit &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Die Zeichnung ergibt 140003 Objekte"))) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(QStringLiteral("das meiste"))) << e.Message().toStdString();
    }
}

// A spline of the highest degree taken is worked out: a Bezier curve of degree 25 runs
// from its first control point to its last.
TEST(DxfExplode, SplineOfTheHighestDegreeIsTaken)
{
    TDxfFile f;
    Load(f, SplineOfDegree(cMaxDxfSplineDegree));
    ASSERT_EQ(f.Entities().Count(), 1);
    const auto *spline = dynamic_cast<const TDxfSpline *>(f.Entities().begin()->get());
    ASSERT_NE(spline, nullptr);
    const std::vector<TVektor> points = spline->Approximation();
    ASSERT_GE(points.size(), 5u);
    DxfVisitorsExpectNear(points.front(), { 0, 0, 0 }, 1e-9);
    DxfVisitorsExpectNear(points.back(), { 25, 1, 0 }, 1e-9);
}

TEST(DxfBlocks, ExpansionWithinTheBudgetGivesEveryCopy)
{
    // 2^12 lines from nested blocks and a chain of 100 blocks: far below the bounds.
    TDxfFile f;
    TDxfGroups blocks = DoublingBlocks(13);
    const TDxfGroups chain = BlockChain(100);
    blocks.insert(blocks.end(), chain.begin(), chain.end());
    Load(f, { { 0, "INSERT" }, { 2, "B12" }, { 0, "INSERT" }, { 2, "C99" } }, blocks);
    TRecorder r;
    r.VisitAllItems(&f);
    EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join('\n').toStdString();
    EXPECT_EQ(r.Of<TDxfLine>().size(), 4096u + 1u);
    EXPECT_EQ(r.MaxLevel, 100);
}

TEST(DxfExplode, SplineChordsFollowItsExtent)
{
    // A spline a billion millimetres out in hundredths of a millimetre once asked for
    // 2^18 chords a span, half a million for two spans; its tolerance now follows its
    // extent, so it takes as few chords as the same curve a few metres wide.
    const auto chords = [](Extended Scale) {
        TDxfSpline spline;
        spline.SetCurve(3, { 0, 0, 0, 0, 1, 2, 2, 2, 2 },
            { { -Scale, -Scale, 0 }, { Scale, -Scale, 0 }, { Scale, Scale, 0 }, { -Scale, Scale, 0 }, { -Scale, 0, 0 } });
        return spline.Approximation().size() - 1;
    };
    const size_t metres = chords(2000);
    EXPECT_GE(metres, 8u); // at least four a span
    EXPECT_LE(chords(1e9L), 4 * metres);
    EXPECT_GE(chords(1e9L), 8u);
}

// A spline in a block reaches a loader that takes splines as one spline, placed: its
// control points carried through the placement (which places a B-spline exactly, even
// with unequal scales), a spline of fit points carried as the cubic through them. Every
// point of the placed curve is a point of the block's curve placed.
TEST(DxfBlocks, SplinesArePlacedAsSplines)
{
    class TSplines : public TRecorder, public virtual IDxfSplineVisitor
    {
    public:
        void VisitDxfSpline(TDxfSpline *S) override { Items.push_back(S->Clone()); }
    };
    TDxfFile f;
    Load(f, { { 0, "INSERT" }, { 2, "B" }, { 10, "100" }, { 20, "50" }, { 41, "2" }, { 42, "1" } },
        { { 0, "BLOCK" }, { 2, "B" }, { 10, "0" }, { 20, "0" }, { 0, "SPLINE" }, { 71, "2" }, { 40, "0" },
            { 40, "0" }, { 40, "0" }, { 40, "1" }, { 40, "1" }, { 40, "1" }, { 10, "0" }, { 20, "0" },
            { 10, "10" }, { 20, "20" }, { 10, "20" }, { 20, "0" }, { 0, "SPLINE" }, { 71, "3" }, { 11, "0" },
            { 21, "0" }, { 11, "10" }, { 21, "10" }, { 11, "20" }, { 21, "0" }, { 11, "30" }, { 21, "10" },
            { 0, "ENDBLK" } });
    TSplines r;
    r.VisitAllItems(&f);
    const auto splines = r.Of<TDxfSpline>();
    ASSERT_EQ(splines.size(), 2u);
    ASSERT_EQ(splines[0]->ControlPoints().size(), 3u);
    DxfVisitorsExpectNear(splines[0]->ControlPoints()[1], { 120, 70, 0 });
    // The block's curves, placed by (x, y) -> (100 + 2 x, 50 + y), against the placed ones.
    const auto placed = [](const TVektor &P) { return TVektor { 100 + 2 * P.x, 50 + P.y, P.z }; };
    TDxfSpline quadratic, fitted;
    quadratic.SetCurve(2, { 0, 0, 0, 1, 1, 1 }, { { 0, 0, 0 }, { 10, 20, 0 }, { 20, 0, 0 } });
    fitted.SetFitPoints({ { 0, 0, 0 }, { 10, 10, 0 }, { 20, 0, 0 }, { 30, 10, 0 } });
    const TDxfSpline *originals[] = { &quadratic, &fitted };
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<TVektor> after = splines[i]->Approximation(0.001L);
        for (const TVektor &p : originals[i]->Approximation(0.001L)) {
            const TVektor q = placed(p);
            Extended best = 1e300L;
            for (size_t k = 1; k < after.size(); ++k) {
                const TVektor ab = after[k] - after[k - 1];
                const Extended l2 = ab.SkalarProdukt(ab);
                const Extended t = l2 > 0 ? std::clamp<Extended>((q - after[k - 1]).SkalarProdukt(ab) / l2, 0, 1) : 0;
                best = std::min(best, Laenge3D(q - after[k - 1] - ab * t));
            }
            EXPECT_LE(double(best), 0.003) << i << ": " << double(q.x) << ", " << double(q.y);
        }
    }
}

TEST(DxfBlocks, MissingBlockIsIgnored)
{
    TDxfFile f;
    Load(f, { { 0, "INSERT" }, { 2, "Nowhere" }, { 0, "LINE" } });
    TRecorder r;
    r.VisitAllItems(&f);
    EXPECT_TRUE(r.Errors.isEmpty());
    EXPECT_EQ(r.Items.size(), 1u);
}

// --- Exploded polylines ----------------------------------------------------------------------

TEST(DxfExplode, PolylineSegments)
{
    struct TCase {
        const char *Name;
        TDxfGroups Groups;
        size_t Lines, Arcs;
    };
    const std::vector<TCase> cases = {
        { "closed square, bulge 1 on the first vertex",
            { { 0, "LWPOLYLINE" }, { 70, "1" }, { 10, "0" }, { 20, "0" }, { 42, "1" }, { 10, "10" },
                { 20, "0" }, { 10, "10" }, { 20, "10" }, { 10, "0" }, { 20, "10" } },
            3, 1 },
        { "repeated vertex",
            { { 0, "LWPOLYLINE" }, { 10, "0" }, { 20, "0" }, { 10, "5" }, { 20, "0" }, { 10, "5" },
                { 20, "0" }, { 10, "5" }, { 20, "5" } },
            2, 0 },
        { "one vertex", { { 0, "LWPOLYLINE" }, { 70, "1" }, { 10, "1" }, { 20, "1" } }, 0, 0 },
        { "closed with two vertices",
            { { 0, "POLYLINE" }, { 70, "1" }, { 0, "VERTEX" }, { 10, "0" }, { 20, "0" },
                { 0, "VERTEX" }, { 10, "4" }, { 20, "0" }, { 0, "SEQEND" } },
            2, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TDxfFile f;
        Load(f, c.Groups);
        TRecorder r;
        r.VisitAllItems(&f);
        EXPECT_EQ(r.Of<TDxfLine>().size(), c.Lines);
        EXPECT_EQ(r.Of<TDxfArc>().size(), c.Arcs);
    }
    TDxfFile f;
    Load(f, cases[0].Groups);
    TRecorder r;
    r.VisitAllItems(&f);
    const TDxfArc *half = r.Of<TDxfArc>()[0];
    EXPECT_NEAR(static_cast<double>(half->Phi()), Pi, 1e-15);
    DxfVisitorsExpectNear(half->PStart(), { 0, 0, 0 });
    DxfVisitorsExpectNear(half->PEnd(), { 10, 0, 0 }, 1e-12);
    DxfVisitorsExpectNear(half->P0(), { 5, 0, 0 }, 1e-12);
}

TEST(DxfExplode, ClockwiseBulgeAndElevation)
{
    TDxfFile f;
    Load(f,
        { { 0, "LWPOLYLINE" }, { 38, "3" }, { 10, "0" }, { 20, "0" }, { 42, "-1" }, { 10, "10" },
            { 20, "0" } });
    TRecorder r;
    r.VisitAllItems(&f);
    const auto arcs = r.Of<TDxfArc>();
    ASSERT_EQ(arcs.size(), 1u);
    // Clockwise from (0,0) to (10,0): the counter-clockwise arc from (10,0) to (0,0).
    DxfVisitorsExpectNear(arcs[0]->PStart(), { 10, 0, 3 }, 1e-12);
    DxfVisitorsExpectNear(arcs[0]->PEnd(), { 0, 0, 3 }, 1e-12);
    DxfVisitorsExpectNear(AddPolar(arcs[0]->P0(), 5, arcs[0]->Phi0() + Pi / 2), { 5, 5, 3 }, 1e-12);
}

// --- Exploded ellipses -----------------------------------------------------------------------

// The largest distance of the produced arcs and lines from the ellipse (A, B), sampled.
Extended MaxDeviation(const TRecorder &R, Extended A, Extended B, Extended Drehung, TVektor C)
{
    Extended worst = 0;
    const auto dist = [&](TVektor p) {
        p = DreheVektor(p - C, -Drehung);
        Extended x = 0, y = 0;
        return PunktEllipsenAbstand(std::fabs(p.x), std::fabs(p.y), A, B, x, y);
    };
    for (const auto &item : R.Items) {
        if (const auto *a = dynamic_cast<const TDxfArc *>(item.get())) {
            for (int i = 0; i <= 16; ++i)
                worst = std::max(worst,
                    dist(OcsToWcs(
                        AddPolar(a->P0(), a->Radius(), a->Phi0() + a->Phi() * i / 16), a->ECS())));
        } else if (const auto *l = dynamic_cast<const TDxfLine *>(item.get())) {
            worst = std::max(worst, dist(Mittelpunkt(l->P0(), l->P1())));
        }
    }
    return worst;
}

// The world start and end of each produced piece, in the order produced.
std::vector<std::pair<TVektor, TVektor>> Pieces(const TRecorder &R)
{
    std::vector<std::pair<TVektor, TVektor>> r;
    for (const auto &item : R.Items) {
        if (const auto *a = dynamic_cast<const TDxfArc *>(item.get()))
            r.push_back({ ArcStart(*a), ArcEnd(*a) });
        else if (const auto *l = dynamic_cast<const TDxfLine *>(item.get()))
            r.push_back({ l->P0(), l->P1() });
    }
    return r;
}

TEST(DxfExplode, EllipsesWithinTheirPrecision)
{
    struct TCase {
        const char *Name;
        TVektor Major;
        Extended Ratio, T0, T1;
        TVektor Ecs;
    };
    const std::vector<TCase> cases = {
        { "full ellipse", { 100, 0, 0 }, 0.4L, 0, 2 * Pi, ZAchse },
        { "turned, part", { 30, 40, 0 }, 0.3L, 0.3L, 4, ZAchse },
        { "negative start", { 80, 0, 0 }, 0.5L, -1, 1, ZAchse },
        { "end below start wraps", { 80, 0, 0 }, 0.5L, 5, 1, ZAchse },
        { "ratio above 1", { 0, 40, 0 }, 2.0L, 0, 2 * Pi, ZAchse },
        { "ratio 1 is a circle", { 25, 0, 0 }, 1, 0, 2 * Pi, ZAchse },
        { "extrusion downwards", { 60, 0, 0 }, 0.5L, 0, Pi, ZAchseNeg },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TDxfEllipse e;
        e.SetCenter({ 7, -3, 0 });
        e.SetMajorAxis(c.Major);
        e.SetRadiusRatio(c.Ratio);
        e.SetStartParameter(c.T0);
        e.SetEndParameter(c.T1);
        e.SetECS(c.Ecs);
        e.SetColor(4);
        TRecorder r;
        e.VisitExploded(&r);
        ASSERT_FALSE(r.Items.empty());
        EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join("\n").toStdString();
        Extended a = e.RadiusA(), b = e.RadiusB(), rot = e.Drehung();
        if (b > a) {
            std::swap(a, b);
            rot += Pi / 2;
        }
        EXPECT_LE(static_cast<double>(MaxDeviation(r, a, b, rot, e.Center())), 0.1 + 1e-9);
        // The pieces run from the start parameter to the end one without a gap.
        const TVektor ux = c.Major / Laenge3D(c.Major);
        const TVektor uy = Normiere(c.Ecs * ux);
        const auto at = [&](Extended t) {
            return e.Center() + ux * (Laenge3D(c.Major) * std::cos(t))
                + uy * (Laenge3D(c.Major) * c.Ratio * std::sin(t));
        };
        const auto pieces = Pieces(r);
        DxfVisitorsExpectNear(pieces.front().first, at(c.T0), 1e-9);
        DxfVisitorsExpectNear(pieces.back().second, at(c.T1), 1e-9);
        for (size_t i = 1; i < pieces.size(); ++i)
            DxfVisitorsExpectNear(pieces[i].first, pieces[i - 1].second, 1e-9);
        for (const auto &item : r.Items)
            EXPECT_EQ(item->Color(), 4);
    }
    TDxfEllipse bad;
    bad.SetMajorAxis({ 10, 0, 0 });
    bad.SetRadiusRatio(0);
    TRecorder r;
    EXPECT_THROW(bad.VisitExploded(&r), EDxfException);
}

TEST(DxfExplode, FullEllipseIsSplitAtTheQuarters)
{
    TDxfEllipse e;
    e.SetMajorAxis({ 10, 0, 0 });
    e.SetRadiusRatio(0.5L);
    TRecorder r;
    e.VisitExploded(&r, 1000); // coarse: one biarc per quarter
    const auto arcs = r.Of<TDxfArc>();
    ASSERT_EQ(arcs.size(), 8u);
    const TVektor ends[] = { { 10, 0, 0 }, { 0, 5, 0 }, { -10, 0, 0 }, { 0, -5, 0 } };
    for (size_t q = 0; q < 4; ++q)
        DxfVisitorsExpectNear(arcs[2 * q]->PStart(), ends[q], 1e-9);
}

TEST(DxfVisit, ErrorsAreReportedAndTheWalkGoesOn)
{
    TDxfFile f;
    Load(f,
        { { 0, "ELLIPSE" }, { 11, "10" }, { 40, "-1" }, { 0, "LINE" }, { 11, "1" }, { 0, "LINE" },
            { 11, "2" } });
    TRecorder r;
    r.VisitAllItems(&f);
    ASSERT_EQ(r.Errors.size(), 1);
    EXPECT_TRUE(r.Errors[0].startsWith("TDxfEllipse: "));
    EXPECT_EQ(r.Of<TDxfLine>().size(), 2u);

    // A visitor without the item interface: each item reports "no DxfItemVisitor".
    struct TOnlyErrors : public virtual IDxfItemVisitorError {
        int Count = 0;
        void ErrorItemClass(const QString &, const Exception &E) override
        {
            Count += E.Message() == "no DxfItemVisitor";
        }
    } onlyErrors;
    f.VisitAllItems(&onlyErrors);
    EXPECT_EQ(onlyErrors.Count, 3);
}

TEST(DxfVisit, ColorMatchesByEffectiveColour)
{
    TDxfFile f;
    ReadDxf(f,
        DxfText({ { 0, "SECTION" }, { 2, "TABLES" }, { 0, "TABLE" }, { 2, "LAYER" }, { 0, "LAYER" },
            { 2, "Fraesen" }, { 62, "1" }, { 0, "ENDTAB" }, { 0, "ENDSEC" }, { 0, "SECTION" },
            { 2, "ENTITIES" }, { 0, "LINE" }, { 8, "fraesen" }, { 0, "LINE" }, { 62, "0" },
            { 0, "ENDSEC" }, { 0, "EOF" } }));
    TRecorder r;
    r.VisitAllItems(&f);
    EXPECT_TRUE(r.ColorMatches(*f.Entities().Item(0), 1));
    EXPECT_FALSE(r.ColorMatches(*f.Entities().Item(0), 7));
    EXPECT_TRUE(r.ColorMatches(*f.Entities().Item(1), 7));
    EXPECT_TRUE(r.ColorMatches(*f.Entities().Item(1), -1));
}

} // namespace

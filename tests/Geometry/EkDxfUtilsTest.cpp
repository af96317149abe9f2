// The DXF model, its reader and its writer: fixtures for every record kind, hostile
// input that must end in an error naming the line, writer output group by group,
// write -> read round trips and the outside corpus of real files.

#include "Geometry/EkDxfUtils.h"

#include "DxfTestUtils.h"
#include "Geometry/EkDxfRecordPool.h"
#include "Geometry/EkDxfVisitors.h"
#include "GeometryTestUtils.h"
#include "OvSharedTestData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace
{

constexpr Extended Tol = 1e-12L;

void ExpectNear(const TVektor &A, const TVektor &B, Extended T = Tol)
{
    EXPECT_NEAR(static_cast<double>(A.x), static_cast<double>(B.x), static_cast<double>(T));
    EXPECT_NEAR(static_cast<double>(A.y), static_cast<double>(B.y), static_cast<double>(T));
    EXPECT_NEAR(static_cast<double>(A.z), static_cast<double>(B.z), static_cast<double>(T));
}

// --- Model ----------------------------------------------------------------------------------

TEST(DxfModel, NewModelHasLayerZeroAndCountsHandlesFromOne)
{
    TDxfFile f;
    ASSERT_EQ(f.Layers().Count(), 1);
    EXPECT_EQ(f.Layers().NameAt(0), "0");
    EXPECT_EQ(f.Layers().ObjectAt(0)->Color(), 256);
    EXPECT_EQ(f.Blocks().Count(), 0);
    EXPECT_EQ(f.Entities().Count(), 0);
    EXPECT_EQ(f.GenerateId(), 1u);
    EXPECT_EQ(f.GenerateId(), 2u);
    EXPECT_EQ(f.GenerateId(), 3u);
    f.Clear();
    EXPECT_EQ(f.GenerateId(), 4u) << "Clear does not reset the handle counter";
}

TEST(DxfModel, BlocksFoundWithoutCaseAndUnusedOnesRemoved)
{
    TDxfFile f;
    for (const char *name : { "Used", "Inner", "Unused" }) {
        auto b = std::make_unique<TDxfBlock>();
        b->SetName(name);
        f.AddBlock(std::move(b));
    }
    auto inner = std::make_unique<TDxfInsert>();
    inner->SetName("Inner");
    f.FindBlock("USED")->AddEntity(std::move(inner));
    auto top = std::make_unique<TDxfInsert>();
    top->SetName("used");
    f.AddEntity(std::move(top));

    ASSERT_NE(f.FindBlock("uSeD"), nullptr);
    EXPECT_EQ(f.FindBlock("missing"), nullptr);
    f.RemoveUnusedBlocks();
    ASSERT_EQ(f.Blocks().Count(), 1) << "references inside blocks do not count";
    EXPECT_EQ(f.Blocks().NameAt(0), "Used");
    EXPECT_THROW(f.AddEntity(std::make_unique<TDxfBlock>()), EAssertionFailed);
}

TEST(DxfModel, TxCoordsPerSide)
{
    const TVektor p { 1, 2, 3 };
    const std::vector<std::pair<int, TVektor>> cases
        = { { 0, { 1, 2, -3 } }, { 1, { -2, -3, -1 } }, { 2, { -1, -3, 2 } }, { 3, { 2, -3, 1 } },
              { 4, { 1, -3, -2 } }, { 5, { -1, 2, 3 } }, { 6, { 1, 2, 3 } } };
    for (const auto &[side, expected] : cases) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(SameBits(TDxfFile::GetTxCoords(side, p), expected));
    }
}

TEST(DxfModel, ArcAnglesAndClosedFlag)
{
    TDxfArc a;
    a.SetDegPhi0(350);
    a.SetDegPhi1(10);
    EXPECT_NEAR(static_cast<double>(a.DegPhi()), 20, 1e-12);
    EXPECT_NEAR(static_cast<double>(a.DegPhi1()), 370, 1e-12);
    TDxfArc b;
    b.SetDegPhi1(10);
    b.SetDegPhi0(350);
    EXPECT_NEAR(static_cast<double>(b.DegPhi()), 10, 1e-12) << "the setters keep their order";

    TDxfLwPolyline c;
    c.SetFlag(0, 1 | 128);
    EXPECT_TRUE(c.Closed());
    c.SetClosed(false);
    EXPECT_EQ(c.GetFlag(0), 128);
    EXPECT_EQ(c.GetFlag(9), 0);
    EXPECT_THROW(c.GetVertex(0), EListError);
}

TEST(DxfModel, CopiesAreDeepAndKeepNoOwner)
{
    TDxfPolyline p;
    p.AddPoint({ 1, 2, 0 })->SetTPhi4(0.5);
    p.AddPoint({ 3, 4, 0 });
    TDxfLine owner;
    p.SetOwner(&owner);
    p.SetLayer("L");
    const auto copy = p.Clone();
    auto *c = dynamic_cast<TDxfPolyline *>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Owner(), nullptr);
    EXPECT_EQ(c->Layer(), "L");
    ASSERT_EQ(c->VertexCount(), 2);
    EXPECT_NE(c->GetVertex(0), p.GetVertex(0));
    EXPECT_EQ(c->GetVertex(0)->TPhi4(), 0.5L);
}

// Pools one after another, each larger than the full-size blocks a finished pool
// leaves for the next one: every piece is aligned, apart from the others and holds
// what was written into it (a kept block may have been taken back by the system).
TEST(DxfRecordPool, PoolsAfterOneAnotherHandOutSoundPieces)
{
    constexpr std::size_t piece = 30000;
    constexpr int pieces = (40 << 20) / piece; // about 40 MiB: several full-size blocks
    for (int round = 0; round < 2; ++round) {
        TDxfRecordPool pool;
        std::vector<unsigned char *> given;
        for (int i = 0; i < pieces; ++i) {
            auto *p = static_cast<unsigned char *>(pool.Allocate(piece, 64));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
            std::memset(p, static_cast<int>((i + round) & 0xFF), piece);
            given.push_back(p);
        }
        for (int i = 0; i < pieces; i += 7) {
            EXPECT_EQ(given[i][0], static_cast<unsigned char>((i + round) & 0xFF)) << i;
            EXPECT_EQ(given[i][piece - 1], static_cast<unsigned char>((i + round) & 0xFF)) << i;
        }
        // A piece larger than any block gets one of its own.
        auto *large = static_cast<unsigned char *>(pool.Allocate(std::size_t(9) << 20, 16));
        std::memset(large, 1, std::size_t(9) << 20);
        EXPECT_EQ(given[0][0], static_cast<unsigned char>(round & 0xFF));
    }
}

// The rarer fields of a record read from a file (handle, line type, flags, thickness,
// extrusion) are kept with the record in the drawing's memory: a copy carries them on
// after the drawing is gone, and the record itself can still change them.
TEST(DxfRead, RareFieldsOfARecordOutliveTheDrawingInACopy)
{
    TDxfItemPtr copy;
    {
        TDxfFile f;
        ReadDxf(f,
            DxfText(DxfDrawing({ { 0, "LWPOLYLINE" }, { 5, "2A" }, { 8, "Kontur" },
                { 6, "DASHED" }, { 39, "2.5" }, { 67, "1" }, { 90, "2" }, { 70, "1" },
                { 10, "1" }, { 20, "2" }, { 10, "3" }, { 20, "4" }, { 210, "0" }, { 220, "0" },
                { 230, "-1" } })));
        ASSERT_EQ(f.Entities().Count(), 1);
        TDxfItem *read = f.Entities().Item(0);
        EXPECT_EQ(read->Id(), 0x2Au);
        EXPECT_EQ(read->LType(), "DASHED");
        EXPECT_EQ(read->GetFlag(0), 1);
        EXPECT_EQ(read->Height(), 2.5L);
        EXPECT_TRUE(read->PaperSpace());
        EXPECT_EQ(read->ECS().z, -1.0L);
        copy = TDxfItemPtr(read->Clone().release());
        // The record read changes its fields as any other one.
        read->SetLType("CONTINUOUS");
        read->SetFlag(0, 0);
        EXPECT_EQ(read->LType(), "CONTINUOUS");
        EXPECT_EQ(read->GetFlag(0), 0);
        EXPECT_EQ(read->Id(), 0x2Au);
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Id(), 0x2Au);
    EXPECT_EQ(copy->Layer(), "Kontur");
    EXPECT_EQ(copy->LType(), "DASHED");
    EXPECT_EQ(copy->GetFlag(0), 1);
    EXPECT_EQ(copy->Height(), 2.5L);
    EXPECT_TRUE(copy->PaperSpace());
    EXPECT_EQ(copy->ECS().z, -1.0L);
    // A record without such fields reads them as their defaults.
    TDxfFile plain;
    ReadDxf(plain,
        DxfText(DxfDrawing({ { 0, "LINE" }, { 8, "0" }, { 6, "CONTINUOUS" }, { 70, "0" },
            { 10, "0" }, { 20, "0" }, { 11, "1" }, { 21, "1" } })));
    ASSERT_EQ(plain.Entities().Count(), 1);
    const TDxfItem *line = plain.Entities().Item(0);
    EXPECT_EQ(line->Id(), 0u);
    EXPECT_EQ(line->LType(), "CONTINUOUS");
    EXPECT_EQ(line->GetFlag(0), 0);
    EXPECT_EQ(line->ECS().z, 1.0L);
}

// A light polyline keeps the vertices it reads as plain points until a caller asks for
// vertex records: both forms give the same points, bulges (a negative zero too) and
// written text, grown past the announced count or without one, and a copy taken
// from the plain form outlives the drawing.
TEST(DxfRead, LightPolylinePointsEqualTheirVertexRecords)
{
    const std::vector<TDxfGroups> cases = {
        { { 90, "3" }, { 70, "1" }, { 10, "1.5" }, { 20, "2" }, { 42, "0.5" }, { 10, "3" },
            { 20, "4" }, { 42, "-0" }, { 10, "5" }, { 20, "-6.25" } },
        { { 90, "1" }, { 10, "0" }, { 20, "0" }, { 10, "1" }, { 20, "0" }, { 42, "-1" },
            { 10, "2" }, { 20, "0" }, { 10, "3" }, { 20, "1" }, { 10, "4" }, { 20, "1" },
            { 10, "5" }, { 20, "2" } },
        { { 42, "0.25" }, { 10, "7" }, { 20, "8" }, { 40, "0.5" }, { 41, "0.75" }, { 10, "9" },
            { 20, "10" }, { 40, "1" }, { 42, "0.125" } },
        { { 90, "0" }, { 70, "0" } },
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        TDxfGroups groups = { { 0, "LWPOLYLINE" }, { 8, "Kontur" } };
        groups.insert(groups.end(), cases[k].begin(), cases[k].end());
        std::vector<TVektor> points;
        std::vector<Extended> bulges;
        QByteArray written;
        TDxfItemPtr copy;
        {
            TDxfFile f;
            ReadDxf(f, DxfText(DxfDrawing(groups)));
            auto *lw = EntityAs<TDxfLwPolyline>(f, 0);
            ASSERT_NE(lw, nullptr);
            for (int i = 0; i < lw->VertexCount(); ++i) {
                points.push_back(lw->GetVertexPoint(i));
                bulges.push_back(lw->VertexBulge(i));
            }
            if (k == 0) {
                // As the file gives them: the point in the plane, the bulge's sign kept.
                ASSERT_EQ(points.size(), 3u);
                EXPECT_TRUE(SameBits(points[0], { 1.5L, 2, 0 }));
                EXPECT_TRUE(SameBits(points[2], { 5, -6.25L, 0 }));
                EXPECT_EQ(bulges[0], 0.5L);
                EXPECT_TRUE(bulges[1] == 0 && std::signbit(bulges[1]));
                EXPECT_FALSE(std::signbit(bulges[2]));
            }
            if (k == 1) {
                EXPECT_EQ(points.size(), 6u) << "more vertices than announced";
            }
            EXPECT_THROW(lw->GetVertexPoint(lw->VertexCount()), EListError);
            EXPECT_THROW(lw->VertexBulge(-1), EListError);
            written = WriteDxf(f);
            copy = TDxfItemPtr(lw->Clone().release());
            // The records, made now, hold the same.
            ASSERT_EQ(lw->Vertices().Count(), static_cast<int>(points.size()));
            for (int i = 0; i < lw->VertexCount(); ++i) {
                EXPECT_TRUE(SameBits(lw->GetVertex(i)->P0(), points[size_t(i)])) << i;
                EXPECT_TRUE(SameBits(lw->GetVertex(i)->TPhi4(), bulges[size_t(i)])) << i;
                EXPECT_TRUE(SameBits(lw->VertexBulge(i), bulges[size_t(i)])) << i;
            }
            EXPECT_EQ(WriteDxf(f), written);
        }
        const auto *c = dynamic_cast<const TDxfLwPolyline *>(copy.get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Layer(), "Kontur");
        ASSERT_EQ(c->VertexCount(), static_cast<int>(points.size()));
        for (int i = 0; i < c->VertexCount(); ++i) {
            EXPECT_TRUE(SameBits(c->GetVertexPoint(i), points[size_t(i)])) << i;
            EXPECT_TRUE(SameBits(c->VertexBulge(i), bulges[size_t(i)])) << i;
        }
    }
}

// Records refer to the layer names their drawing keeps, up to a bound; names beyond it
// (a drawing of very many layers) are the records' own and read the same.
TEST(DxfRead, EveryRecordReadsItsOwnLayerName)
{
    TDxfGroups groups;
    constexpr int layers = 4200;
    for (int i = 0; i < 2 * layers; ++i)
        groups.insert(groups.end(),
            { { 0, "LINE" }, { 8, QStringLiteral("L%1").arg(i % layers) }, { 10, "0" }, { 20, "0" },
                { 11, "1" }, { 21, "1" } });
    TDxfFile f;
    ReadDxf(f, DxfText(DxfDrawing(groups)));
    ASSERT_EQ(f.Entities().Count(), 2 * layers);
    for (int i = 0; i < 2 * layers; ++i)
        ASSERT_EQ(f.Entities().Item(i)->Layer(), QStringLiteral("L%1").arg(i % layers)) << i;
    TDxfItem *line = f.Entities().Item(0);
    line->SetLayer("Neu");
    EXPECT_EQ(line->Layer(), "Neu");
    EXPECT_EQ(f.Entities().Item(layers)->Layer(), "L0") << "the kept name is unchanged";
    line->SetLayer(QString());
    EXPECT_TRUE(line->Layer().isNull());
}

// --- Reading each record kind -------------------------------------------------------------------

// The flag of group 70 lives in the record while the record has no other rare field
// and moves into the rare fields' block when one comes, before or after it; a value
// beyond 16 bits goes there at once. Every way reads, copies, assigns and writes the
// same flag.
TEST(DxfRead, Flag70KeepsItsValueWhereverItIsKept)
{
    struct TCase {
        const char *Name;
        TDxfGroups Groups;
        int Flag;
        int Flag71;
    };
    const std::vector<TCase> cases = {
        { "alone", { { 70, "1" } }, 1, 0 },
        { "zero", { { 70, "0" } }, 0, 0 },
        { "negative", { { 70, "-5" } }, -5, 0 },
        { "16-bit bounds", { { 70, "-32768" } }, -32768, 0 },
        { "beyond 16 bits", { { 70, "100000" } }, 100000, 0 },
        { "handle after it", { { 70, "3" }, { 5, "1F" } }, 3, 0 },
        { "handle before it", { { 5, "1F" }, { 70, "3" } }, 3, 0 },
        { "thickness after it", { { 70, "129" }, { 39, "2" } }, 129, 0 },
        { "other flag after it", { { 70, "1" }, { 71, "7" } }, 1, 7 },
        { "other flag before it", { { 71, "7" }, { 70, "1" } }, 1, 7 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TDxfGroups groups = { { 0, "LWPOLYLINE" }, { 8, "0" } };
        groups.insert(groups.end(), c.Groups.begin(), c.Groups.end());
        groups.insert(groups.end(), { { 10, "1" }, { 20, "2" }, { 10, "3" }, { 20, "4" } });
        TDxfFile f;
        ReadDxf(f, DxfText(DxfDrawing(groups)));
        ASSERT_EQ(f.Entities().Count(), 1);
        TDxfItem *read = f.Entities().Item(0);
        EXPECT_EQ(read->GetFlag(0), c.Flag);
        EXPECT_EQ(read->GetFlag(1), c.Flag71);
        EXPECT_EQ(read->GetValue(70), QString::number(c.Flag));
        const auto copy = read->Clone();
        EXPECT_EQ(copy->GetFlag(0), c.Flag);
        EXPECT_EQ(copy->GetFlag(1), c.Flag71);
        // Assigned onto records with and without rare fields of their own.
        TDxfLwPolyline plain;
        plain.Assign(*read);
        EXPECT_EQ(plain.GetFlag(0), c.Flag);
        TDxfLwPolyline rich;
        rich.SetId(9);
        rich.SetFlag(0, 4);
        rich.Assign(*read);
        EXPECT_EQ(rich.GetFlag(0), c.Flag);
        EXPECT_EQ(rich.GetFlag(1), c.Flag71);
        TDxfLwPolyline emptied;
        emptied.SetFlag(0, 6);
        emptied.Assign(TDxfLwPolyline());
        EXPECT_EQ(emptied.GetFlag(0), 0);
        TDxfFile back;
        ReadDxf(back, WriteDxf(f));
        ASSERT_EQ(back.Entities().Count(), 1);
        EXPECT_EQ(back.Entities().Item(0)->GetFlag(0), c.Flag);
        // Set afterwards: a rare field that comes later keeps the flag.
        read->SetFlag(0, c.Flag + 2);
        read->SetHeight(1);
        EXPECT_EQ(read->GetFlag(0), c.Flag + 2);
    }
    TDxfLine line;
    line.SetFlag(0, 70000);
    line.SetFlag(2, 5);
    EXPECT_EQ(line.GetFlag(0), 70000);
    EXPECT_EQ(line.GetFlag(2), 5);
    line.SetFlag(0, -1);
    EXPECT_EQ(line.GetFlag(0), -1);
}

TEST(DxfRead, EveryRecordKind)
{
    TDxfFile f;
    ReadDxf(f,
        DxfText(DxfDrawing({
            { 0, "LINE" },
            { 8, "L1" },
            { 62, "3" },
            { 10, "1" },
            { 20, "2" },
            { 30, "3" },
            { 11, "4" },
            { 21, "5" },
            { 31, "6" },
            { 0, "3DLINE" },
            { 10, "0" },
            { 20, "0" },
            { 11, "1" },
            { 21, "1" },
            { 0, "POINT" },
            { 10, "7" },
            { 20, "8" },
            { 50, "45" },
            { 0, "CIRCLE" },
            { 10, "1" },
            { 20, "1" },
            { 40, "2.5" },
            { 39, "4" },
            { 0, "ARC" },
            { 10, "0" },
            { 20, "0" },
            { 40, "5" },
            { 50, "90" },
            { 51, "180" },
            { 0, "ELLIPSE" },
            { 10, "0" },
            { 20, "0" },
            { 11, "10" },
            { 21, "0" },
            { 40, "0.5" },
            { 41, "0" },
            { 42, "1.5707963267948966" },
            { 0, "TEXT" },
            { 10, "3" },
            { 20, "4" },
            { 40, "3.5" },
            { 1, "  Hallo  " },
            { 0, "POLYLINE" },
            { 66, "1" },
            { 10, "0" },
            { 20, "0" },
            { 30, "2" },
            { 70, "1" },
            { 0, "VERTEX" },
            { 10, "5" },
            { 20, "6" },
            { 42, "1" },
            { 0, "VERTEX" },
            { 10, "15" },
            { 20, "6" },
            { 0, "SEQEND" },
            { 8, "L1" },
            { 0, "LWPOLYLINE" },
            { 90, "2" },
            { 70, "0" },
            { 38, "1.5" },
            { 43, "0.2" },
            { 10, "1" },
            { 20, "2" },
            { 42, "1" },
            { 10, "3" },
            { 20, "4" },
            { 0, "INSERT" },
            { 66, "1" },
            { 2, " B " },
            { 10, "1" },
            { 20, "2" },
            { 41, "1" },
            { 42, "1" },
            { 43, "1" },
            { 50, "30" },
            { 70, "2" },
            { 71, "3" },
            { 44, "100" },
            { 45, "50" },
            { 0, "ATTRIB" },
            { 10, "0" },
            { 1, "swallowed" },
            { 0, "LINE" },
            { 10, "9" }, // inside the attribute run: swallowed too
            { 0, "SEQEND" },
            { 0, "MTEXT" },
            { 1, "unknown records are skipped" },
        })));
    ASSERT_EQ(f.Entities().Count(), 10);

    const auto *line = EntityAs<TDxfLine>(f, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Layer(), "L1");
    EXPECT_EQ(line->Color(), 3);
    EXPECT_TRUE(SameBits(line->P0(), { 1, 2, 3 }));
    EXPECT_TRUE(SameBits(line->P1(), { 4, 5, 6 }));
    EXPECT_EQ(line->LType(), "CONTINUOUS");
    ASSERT_NE(EntityAs<TDxfLine>(f, 1), nullptr) << "3DLINE is a line";
    EXPECT_EQ(EntityAs<TDxfPoint>(f, 2)->UCS_AngleX(), 45);
    EXPECT_EQ(EntityAs<TDxfCircle>(f, 3)->Radius(), 2.5L);
    EXPECT_EQ(EntityAs<TDxfCircle>(f, 3)->Height(), 4);

    const auto *arc = EntityAs<TDxfArc>(f, 4);
    EXPECT_NEAR(static_cast<double>(arc->Phi0()), Pi / 2, 1e-15);
    EXPECT_NEAR(static_cast<double>(arc->Phi()), Pi / 2, 1e-15);

    const auto *ell = EntityAs<TDxfEllipse>(f, 5);
    EXPECT_EQ(ell->RadiusRatio(), 0.5L);
    EXPECT_NEAR(static_cast<double>(ell->EndParameter()), Pi / 2, 1e-15) << "radians as read";

    const auto *text = EntityAs<TDxfText>(f, 6);
    EXPECT_EQ(text->Text(), "Hallo");
    EXPECT_EQ(text->TextHeight(), 3.5L);

    const auto *poly = EntityAs<TDxfPolyline>(f, 7);
    ASSERT_EQ(poly->VertexCount(), 2);
    EXPECT_TRUE(poly->Closed());
    EXPECT_TRUE(SameBits(poly->P0(), { 5, 6, 0 })) << "P0 is the first vertex";
    EXPECT_EQ(poly->Elevation(), 2.0);
    EXPECT_EQ(poly->GetVertex(0)->TPhi4(), 1);

    const auto *lw = EntityAs<TDxfLwPolyline>(f, 8);
    ASSERT_EQ(lw->VertexCount(), 2);
    EXPECT_EQ(lw->GetVertex(0)->TPhi4(), 1);
    EXPECT_EQ(lw->GetVertex(1)->TPhi4(), 0);
    EXPECT_TRUE(SameBits(lw->P0(), { 1, 2, 0 }));
    EXPECT_TRUE(SameBits(lw->CurvePoint(lw->GetVertexPoint(1)), { 3, 4, 1.5 }));
    EXPECT_EQ(lw->StartWidth(), 0.2);

    const auto *ins = EntityAs<TDxfInsert>(f, 9);
    EXPECT_EQ(ins->Name(), "B");
    EXPECT_EQ(ins->Rotation(), 30);
    EXPECT_EQ(ins->ColCount(), 2);
    EXPECT_EQ(ins->RowCount(), 3);
    EXPECT_EQ(ins->ColSpace(), 100);
    EXPECT_EQ(ins->RowSpace(), 50);
    EXPECT_EQ(ins->GetFlag(0), 2);
}

TEST(DxfRead, ArcAnglesInEitherOrderGiveTheSameArc)
{
    for (const bool endFirst : { false, true }) {
        SCOPED_TRACE(endFirst);
        TDxfGroups arc = { { 0, "ARC" }, { 10, "0" }, { 20, "0" }, { 40, "1" } };
        if (endFirst)
            arc.insert(arc.end(), { { 51, "10" }, { 50, "350" } });
        else
            arc.insert(arc.end(), { { 50, "350" }, { 51, "10" } });
        TDxfFile f;
        ReadDxf(f, DxfText(DxfDrawing(arc)));
        const auto *a = EntityAs<TDxfArc>(f, 0);
        EXPECT_NEAR(static_cast<double>(a->DegPhi0()), 350, 1e-12);
        EXPECT_NEAR(static_cast<double>(a->DegPhi()), 20, 1e-12);
    }
}

TEST(DxfRead, BlocksLayersAndHeader)
{
    TDxfFile f;
    ReadDxf(f,
        DxfText({ { 999, "written by hand" }, { 0, "SECTION" }, { 2, "HEADER" }, { 9, "$ACADVER" },
            { 1, "AC1009" }, { 9, "$EXTMIN" }, { 10, "-1" }, { 20, "-2" }, { 30, "0" },
            { 9, "$EXTMAX" }, { 10, "1" }, { 20, "2" }, { 30, "3" }, { 0, "ENDSEC" },
            { 0, "SECTION" }, { 2, "CLASSES" }, { 0, "CLASS" }, { 1, "X" }, { 0, "ENDSEC" },
            { 0, "SECTION" }, { 2, "TABLES" }, { 0, "TABLE" }, { 2, "LTYPE" }, { 70, "1" },
            { 0, "LTYPE" }, { 2, "DASHED" }, { 0, "ENDTAB" }, { 0, "TABLE" }, { 2, "LAYER" },
            { 70, "2" }, { 0, "LAYER" }, { 2, "0" }, { 62, "5" }, { 0, "LAYER" }, { 2, "Kontur" },
            { 62, "-3" }, { 6, "DASHED" }, { 0, "ENDTAB" }, { 0, "ENDSEC" }, { 0, "SECTION" },
            { 2, "BLOCKS" }, { 0, "BLOCK" }, { 8, "0" }, { 2, "Outer" }, { 70, "0" }, { 10, "1" },
            { 20, "1" }, { 0, "INSERT" }, { 2, "Inner" }, { 0, "ENDBLK" }, { 8, "0" },
            { 0, "BLOCK" }, { 2, "Inner" }, { 10, "0" }, { 20, "0" }, { 0, "CIRCLE" }, { 10, "0" },
            { 20, "0" }, { 40, "1" }, { 0, "ENDBLK" }, { 0, "ENDSEC" }, { 0, "SECTION" },
            { 2, "ENTITIES" }, { 0, "INSERT" }, { 2, "Outer" }, { 0, "ENDSEC" }, { 0, "SECTION" },
            { 2, "OBJECTS" }, { 0, "DICTIONARY" }, { 0, "ENDSEC" }, { 0, "EOF" } }));
    EXPECT_TRUE(SameBits(f.Header().ExtMin, { -1, -2, 0 }));
    EXPECT_TRUE(SameBits(f.Header().ExtMax, { 1, 2, 3 }));
    ASSERT_EQ(f.Layers().Count(), 3) << "the model's layer 0, then the file's two";
    EXPECT_EQ(f.Layers().ObjectAt(0)->Color(), 256);
    EXPECT_EQ(f.Layers().ObjectAt(1)->Color(), 5);
    EXPECT_EQ(f.FindLayer("KONTUR")->Color(), -3);
    EXPECT_EQ(f.FindLayer("kontur")->LType(), "DASHED");
    ASSERT_EQ(f.Blocks().Count(), 2);
    const TDxfBlock *outer = f.FindBlock("outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_TRUE(SameBits(outer->P0(), { 1, 1, 0 }));
    ASSERT_EQ(outer->Entities().Count(), 1);
    EXPECT_NE(dynamic_cast<TDxfInsert *>(outer->Entities().Item(0)), nullptr);
    EXPECT_EQ(f.FindBlock("Inner")->Entities().Count(), 1);
    EXPECT_EQ(f.Entities().Count(), 1);
    EXPECT_EQ(f.LastTyp(), 0);
    EXPECT_EQ(f.LastStr(), "EOF");
}

TEST(DxfRead, UnitFactorBelongsToTheReader)
{
    const QByteArray text = DxfText({ { 0, "SECTION" }, { 2, "HEADER" }, { 9, "$EXTMAX" },
        { 10, "1" }, { 20, "2" }, { 30, "0" }, { 0, "ENDSEC" }, { 0, "SECTION" }, { 2, "ENTITIES" },
        { 0, "LINE" }, { 10, "1" }, { 20, "2" }, { 11, "3" }, { 21, "4" }, { 0, "INSERT" },
        { 2, "B" }, { 41, "2" }, { 50, "90" }, { 0, "ENDSEC" }, { 0, "EOF" } });
    TDxfFile inch;
    inch.SetUnitFactor(25.4L);
    ReadDxf(inch, text);
    ExpectNear(EntityAs<TDxfLine>(inch, 0)->P0(), { 25.4L, 50.8L, 0 });
    ExpectNear(EntityAs<TDxfLine>(inch, 0)->P1(), { 76.2L, 101.6L, 0 });
    EXPECT_TRUE(SameBits(inch.Header().ExtMax, { 1, 2, 0 })) << "extents are not scaled";
    EXPECT_EQ(EntityAs<TDxfInsert>(inch, 1)->Skalierung().x, 2) << "scales are not scaled";
    EXPECT_EQ(EntityAs<TDxfInsert>(inch, 1)->Rotation(), 90);

    TDxfFile later; // a later read is not scaled by the earlier inch import
    ReadDxf(later, text);
    EXPECT_TRUE(SameBits(EntityAs<TDxfLine>(later, 0)->P0(), { 1, 2, 0 }));
}

TEST(DxfRead, TextEncodingFollowsTheDrawingVersion)
{
    const auto drawing = [](const char *version, const QByteArray &text) {
        QByteArray s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n";
        s += version;
        s += "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n" + text + "\n0\nENDSEC\n0\nEOF\n";
        return s;
    };
    TDxfFile ansi;
    ReadDxf(ansi, drawing("AC1015", "Ma\xDF \x80"));
    EXPECT_EQ(EntityAs<TDxfText>(ansi, 0)->Text(), QString::fromUtf8("Maß €"));
    TDxfFile utf8;
    ReadDxf(utf8, drawing("AC1021", QString::fromUtf8("Maß €").toUtf8()));
    EXPECT_EQ(EntityAs<TDxfText>(utf8, 0)->Text(), QString::fromUtf8("Maß €"));
}

// --- Messy but valid files
// --------------------------------------------------------------------------

TEST(DxfRead, MessyButValidFilesGiveTheSameModel)
{
    const TDxfGroups groups
        = DxfDrawing({ { 0, "LINE" }, { 8, "A" }, { 10, "1.5E2" }, { 20, " -2 " }, { 11, "+3" },
            { 21, ".5" }, { 0, "CIRCLE" }, { 10, "0" }, { 20, "0" }, { 40, "1" } });
    const QByteArray plain = DxfText(groups);
    QByteArray withComments = DxfText({ { 999, "comment" } }) + plain;
    withComments.replace("0\nCIRCLE\n", "999\nbetween records\n0\nCIRCLE\n");
    QByteArray blankLines = plain;
    blankLines.replace("0\nCIRCLE\n", "\n\n0\nCIRCLE\n");
    QByteArray paddedCodes = plain;
    paddedCodes.replace("10\n1.5E2", "  10  \n1.5E2");
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        { "LF", plain },
        { "CR LF", DxfText(groups, "\r\n") },
        { "CR", DxfText(groups, "\r") },
        { "no line end at the very end", plain.chopped(1) },
        { "junk after EOF", plain + "ignore\ninvalid\x01\xFF data\n" },
        { "999 comments", withComments },
        { "blank lines between groups", blankLines },
        { "blanks around codes", paddedCodes },
    };
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        TDxfFile f;
        ASSERT_NO_THROW(ReadDxf(f, text));
        ASSERT_EQ(f.Entities().Count(), 2);
        const auto *line = EntityAs<TDxfLine>(f, 0);
        EXPECT_TRUE(SameBits(line->P0(), { 150, -2, 0 }));
        EXPECT_TRUE(SameBits(line->P1(), { 3, 0.5L, 0 }));
        EXPECT_EQ(line->Layer(), "A");
        EXPECT_EQ(EntityAs<TDxfCircle>(f, 1)->Radius(), 1);
    }
}

// --- Malformed files: an error naming the line and the file
// -----------------------------------------

TEST(DxfRead, MalformedFilesFailNamingTheLine)
{
    struct TCase {
        const char *Name;
        QByteArray Text;
        qint64 Line;
        const char *Fragment;
    };
    const QByteArray good = DxfText(DxfDrawing({ { 0, "LINE" }, { 10, "1" }, { 20, "2" } }));
    const std::vector<TCase> cases = {
        { "no EOF",
            DxfText({ { 0, "SECTION" }, { 2, "ENTITIES" }, { 0, "LINE" }, { 10, "1" },
                { 0, "ENDSEC" } }),
            10, "EOF" },
        { "truncated inside a record", good.left(good.indexOf("20\n")), 8, "Dateiende" },
        { "value line missing", good.left(good.indexOf("20\n2\n") + 3), 9, "Dateiende" },
        { "comma as decimal separator", DxfText(DxfDrawing({ { 0, "LINE" }, { 10, "12,5" } })), 8,
            "\"12,5\"" },
        { "no number at all", DxfText(DxfDrawing({ { 0, "CIRCLE" }, { 40, "abc" } })), 8, "Zahl" },
        { "not an integer colour", DxfText(DxfDrawing({ { 0, "LINE" }, { 62, "7.5" } })), 8,
            "Ganzzahl" },
        { "nan is no coordinate", DxfText(DxfDrawing({ { 0, "LINE" }, { 10, "nan" } })), 8,
            "Zahl" },
        { "bad group code", QByteArray(good).replace("10\n1\n", "1O\n1\n"), 7, "Gruppencode" },
        { "bad group code where a section is expected", "x\nSECTION\n", 1, "Gruppencode" },
        { "another record where a section is expected", DxfText({ { 0, "LINE" }, { 0, "EOF" } }), 1,
            "SECTION" },
        { "section without name", DxfText({ { 0, "SECTION" }, { 8, "ENTITIES" } }), 3,
            "Abschnittsname" },
        { "block without ENDBLK",
            DxfText({ { 0, "SECTION" }, { 2, "BLOCKS" }, { 0, "BLOCK" }, { 2, "B" }, { 0, "LINE" },
                { 0, "ENDSEC" }, { 0, "EOF" } }),
            11, "ENDBLK" },
        { "entities without ENDSEC",
            DxfText({ { 0, "SECTION" }, { 2, "ENTITIES" }, { 0, "LINE" }, { 0, "EOF" } }), 7,
            "ENDSEC" },
        { "binary DXF", QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22), 1, "Binär" },
        { "empty file", QByteArray(), 0, "EOF" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TDxfFile f;
        try {
            ReadDxf(f, c.Text, "bad.dxf");
            ADD_FAILURE() << "no error";
        } catch (const EDxfReadError &e) {
            EXPECT_EQ(e.Line(), c.Line) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Fragment)))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().endsWith(": bad.dxf")) << e.Message().toStdString();
            if (c.Line > 0) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("Zeile %1").arg(c.Line)));
            }
        }
    }
}

// Damaged drawings: cut at every byte, bytes overwritten, odd codes and numbers, line
// ends mixed. Each one loads or fails with EDxfReadError naming the file; none may
// crash, hang or leak (the sanitizers watch the records left in the model).
TEST(DxfRead, DamagedFilesLoadOrFailCleanly)
{
    const QByteArray rich = DxfText(DxfDrawing(
        { { 0, "LINE" }, { 8, "L1" }, { 10, "1" }, { 20, "2" }, { 11, "3" }, { 21, "4" },
            { 0, "LWPOLYLINE" }, { 90, "3" }, { 70, "1" }, { 10, "0" }, { 20, "0" }, { 42, "1" },
            { 10, "5" }, { 20, "0" }, { 10, "5" }, { 20, "5" }, { 0, "POLYLINE" }, { 66, "1" },
            { 0, "VERTEX" }, { 10, "1" }, { 20, "1" }, { 0, "VERTEX" }, { 10, "2" }, { 20, "2" },
            { 0, "SEQEND" }, { 0, "INSERT" }, { 2, "B" }, { 0, "ATTRIB" }, { 1, "x" },
            { 0, "SEQEND" }, { 0, "TEXT" }, { 1, "Teil" }, { 0, "ARC" }, { 40, "2" }, { 50, "0" },
            { 51, "90" } },
        { { 0, "BLOCK" }, { 2, "B" }, { 0, "CIRCLE" }, { 40, "1" }, { 0, "ENDBLK" } }));
    std::vector<std::pair<std::string, QByteArray>> cases;
    for (qsizetype cut = 0; cut < rich.size(); ++cut)
        cases.emplace_back("cut at " + std::to_string(cut), rich.left(cut));
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        QByteArray t = rich;
        for (int k = 0; k < 3; ++k)
            t[static_cast<qsizetype>(rng() % static_cast<unsigned>(t.size()))]
                = static_cast<char>(rng() % 256);
        cases.emplace_back("bytes overwritten " + std::to_string(i), t);
    }
    const std::vector<std::pair<const char *, const char *>> swaps = {
        { "10\n1\n", "10\n1e4000\n" },
        { "10\n1\n", "10\n-1e-4000\n" },
        { "10\n1\n", "10\n123456789012345678901234567890.5\n" },
        { "10\n1\n", "99999999999\n1\n" },
        { "10\n1\n", "000000000010\n1\n" },
        { "20\n2\n", "-5\n2\n" },
        { "20\n2\n", "1071\n2\n" },
        { "90\n3\n", "90\n2147483648\n" },
        { "90\n3\n", "90\n-3\n" },
        { "0\nEOF\n", "" },
        { "\n", "\r\n" },
        { "\n", "\r" },
        { "\n", "\n\r" },
    };
    for (const auto &[from, to] : swaps)
        cases.emplace_back(std::string("replaced ") + from, QByteArray(rich).replace(from, to));
    QByteArray mixed = rich;
    for (qsizetype i = 0, n = 0; i < mixed.size(); ++i)
        if (mixed[i] == '\n' && ++n % 3 == 0)
            mixed.insert(i++, '\r');
    cases.emplace_back("CR LF and LF mixed", mixed);
    cases.emplace_back("binary signature", "AutoCAD Binary DXF\r\n\x1a" + rich);
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        TDxfFile f;
        try {
            ReadDxf(f, text, "damaged.dxf");
            // What was read is usable: written and read again.
            TDxfFile back;
            ReadDxf(back, WriteDxf(f));
            EXPECT_EQ(back.Entities().Count(), f.Entities().Count());
        } catch (const EDxfReadError &e) {
            EXPECT_TRUE(e.Message().endsWith(": damaged.dxf")) << e.Message().toStdString();
            EXPECT_GE(e.Line(), 0);
        }
    }
}

TEST(DxfRead, NumbersInTheFixedFormat)
{
    struct TCase {
        const char *Text;
        bool Ok;
        Extended Value;
    };
    const std::vector<TCase> cases = { { "1.5E2", true, 150 }, { "-0.1", true, -0.1L },
        { " 7 ", true, 7 }, { "+2.", true, 2 }, { ".25", true, 0.25L },
        { "123456789012345678901234", true, 123456789012345678901234.0L },
        { "1e-30", true, 1e-30L }, { "12,5", false, 0 }, { "", false, 0 }, { "e5", false, 0 },
        { "1e", false, 0 }, { "inf", false, 0 }, { "1e99999", false, 0 }, { "0x10", false, 0 },
        { "1 2", false, 0 }, { "-0", true, -0.0L }, { ".", false, 0 }, { "-", false, 0 },
        { "+.", false, 0 }, { "1234567890.12345678", true, 1234567890.12345678L },
        { "9999999999999999999", true, 9999999999999999999.0L },
        { "0.0000000000000000015", true, 1.5e-18L }, { "-000000000000012.50", true, -12.5L } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        Extended v = -99;
        EXPECT_EQ(DxfTryStrToFloat(c.Text, v), c.Ok);
        if (c.Ok) {
            EXPECT_TRUE(SameBits(v, c.Value)) << static_cast<double>(v);
        }
    }
    const std::vector<std::pair<Extended, const char *>> written
        = { { 0, "0" }, { 2.5L, "2.5" }, { -0.0L, "0" }, { 1e-16L, "0" }, { -1e-16L, "0" },
              { 100, "100" }, { 1.0L / 3, "0.333333333333333" }, { -12.125L, "-12.125" } };
    for (const auto &[x, text] : written)
        EXPECT_EQ(DxfFloatToStr(x), QString::fromLatin1(text));
    EXPECT_EQ(Rastern(2.5L, 1), 2) << "ties to even";
    EXPECT_EQ(Rastern(7.3L, 0), 7.3L);
    EXPECT_TRUE(SameBits(RasterVektor({ 0.26L, 0.74L, -0.26L }, 0.5L), { 0.5L, 0.5L, -0.5L }));
}

// --- Files on disk ------------------------------------------------------------------------------

TEST(DxfFileNames, OpenedAsGivenThenWithoutLetterCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray text = DxfText(DxfDrawing({ { 0, "POINT" } }));
    for (const char *name : { "Part.DXF", "plain.txt" }) {
        QFile out(dir.filePath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    TDxfFile f;
    EXPECT_TRUE(f.LoadFromFile(dir.filePath("Part.DXF")));
    EXPECT_TRUE(f.LoadFromFile(dir.filePath("part.dxf"))) << "case-insensitive match";
    EXPECT_TRUE(f.LoadFromFile(dir.filePath("plain.txt"))) << "the extension is not forced";
    EXPECT_EQ(f.Entities().Count(), 1);
    EXPECT_FALSE(f.LoadFromFile(dir.filePath("plain.dxf")));
    EXPECT_FALSE(f.LoadFromFile(dir.filePath("nowhere/Part.DXF")));
    EXPECT_EQ(f.Entities().Count(), 1) << "a missing file leaves the model alone";

    // Saving writes beside and renames; a missing folder is created.
    const QString target = dir.filePath("sub/out.dxf");
    f.SaveToFile(target);
    TDxfFile back;
    ASSERT_TRUE(back.LoadFromFile(target));
    EXPECT_EQ(back.Entities().Count(), 1);
    EXPECT_THROW(f.SaveToFile(""), EDxfException);
}

// --- Writer
// ---------------------------------------------------------------------------------------

TEST(DxfWrite, LineGroupsExactly)
{
    TDxfFile f;
    auto line = std::make_unique<TDxfLine>();
    line->SetP0({ 1, 2.5L, 0 });
    line->SetP1({ -3, 4, 0 });
    f.AddEntity(std::move(line));
    const QByteArray out = WriteDxf(f);
    const QByteArray expected = "  0\r\nLINE\r\n  8\r\n0\r\n  6\r\nCONTINUOUS\r\n 39\r\n0\r\n"
                                " 10\r\n1\r\n 20\r\n2.5\r\n 30\r\n0\r\n 11\r\n-3\r\n 21\r\n4\r\n"
                                " 31\r\n0\r\n210\r\n0\r\n220\r\n0\r\n230\r\n1\r\n  0\r\nENDSEC\r\n";
    EXPECT_TRUE(out.contains("  2\r\nENTITIES\r\n" + expected)) << out.toStdString();
    EXPECT_TRUE(out.startsWith("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nENDSEC\r\n"));
    EXPECT_TRUE(out.endsWith("  0\r\nEOF\r\n"));
}

TEST(DxfWrite, EllipseTextAndArrayGroups)
{
    TDxfFile f;
    auto e = std::make_unique<TDxfEllipse>();
    e->SetMajorAxis({ 10, 0, 0 });
    e->SetRadiusRatio(0.5L);
    e->SetEndParameter(Pi / 2);
    f.AddEntity(std::move(e));
    auto t = std::make_unique<TDxfText>();
    t->SetP0({ 3, 4, 0 });
    t->SetText(QString::fromUtf8("Maß"));
    t->SetTextHeight(5);
    t->SetColor(1);
    f.AddEntity(std::move(t));
    auto ins = std::make_unique<TDxfInsert>();
    ins->SetName("B");
    ins->SetColCount(2);
    ins->SetRowSpace(7);
    f.AddEntity(std::move(ins));
    const QByteArray out = WriteDxf(f);
    EXPECT_TRUE(out.contains(" 40\r\n0.5\r\n 41\r\n0\r\n 42\r\n1.570796326794897\r\n"))
        << "ellipse parameters in radians";
    EXPECT_TRUE(out.contains("  0\r\nTEXT\r\n  8\r\n0\r\n  6\r\nCONTINUOUS\r\n 62\r\n1\r\n"
                             " 10\r\n3\r\n 20\r\n4\r\n 30\r\n0\r\n 40\r\n5\r\n  1\r\nMa\xDF\r\n"));
    EXPECT_TRUE(out.contains(" 50\r\n0\r\n 70\r\n2\r\n 71\r\n1\r\n 44\r\n0\r\n 45\r\n7\r\n"));
}

// A model of every kind, written and read back, written again: the same bytes, and the
// fields as they were.
TEST(DxfWrite, RoundTripKeepsTheModel)
{
    TDxfFile f;
    f.Header().ExtMin = { -1, -2, 0 };
    f.Header().ExtMax = { 5, 6, 0 };
    auto layer = std::make_unique<TDxfLayer>();
    layer->SetName("Rot");
    layer->SetColor(1);
    f.Layers().Add("Rot", std::move(layer));
    auto block = std::make_unique<TDxfBlock>();
    block->SetName("B");
    block->SetP0({ 1, 1, 0 });
    auto circle = std::make_unique<TDxfCircle>();
    circle->SetRadius(2);
    circle->SetLayer("Rot");
    block->AddEntity(std::move(circle));
    f.AddBlock(std::move(block));

    auto arc = std::make_unique<TDxfArc>();
    arc->SetRadius(3);
    arc->SetDegPhi0(350);
    arc->SetDegPhi1(10);
    arc->SetECS({ 0, 0, -1 });
    f.AddEntity(std::move(arc));
    auto ell = std::make_unique<TDxfEllipse>();
    ell->SetMajorAxis({ 0, 4, 0 });
    ell->SetRadiusRatio(0.25L);
    ell->SetStartParameter(0.5L);
    ell->SetEndParameter(4);
    f.AddEntity(std::move(ell));
    auto poly = std::make_unique<TDxfPolyline>();
    poly->AddPoint({ 0, 0, 0 })->SetTPhi4(-0.5L);
    poly->AddPoint({ 10, 0, 0 });
    poly->SetClosed(true);
    f.AddEntity(std::move(poly));
    auto lw = std::make_unique<TDxfLwPolyline>();
    lw->AddPoint({ 1, 2, 0 })->SetTPhi4(1);
    lw->AddPoint({ 3, 4, 0 });
    lw->SetElevation(2);
    f.AddEntity(std::move(lw));
    auto text = std::make_unique<TDxfText>();
    text->SetText("T");
    text->SetP0({ 1, 1, 0 });
    f.AddEntity(std::move(text));
    auto ins = std::make_unique<TDxfInsert>();
    ins->SetName("B");
    ins->SetP0({ 5, 5, 0 });
    ins->SetRotation(45);
    ins->SetColCount(3);
    ins->SetColSpace(20);
    f.AddEntity(std::move(ins));
    auto pt = std::make_unique<TDxfPoint>();
    pt->SetP0({ 0.1L, 0.2L, 0.3L });
    f.AddEntity(std::move(pt));

    const QByteArray first = WriteDxf(f);
    TDxfFile back;
    ReadDxf(back, first);
    EXPECT_EQ(WriteDxf(back), first);

    ASSERT_EQ(back.Entities().Count(), 7);
    const auto *a = EntityAs<TDxfArc>(back, 0);
    EXPECT_NEAR(static_cast<double>(a->DegPhi()), 20, 1e-12);
    EXPECT_TRUE(SameBits(a->ECS(), { 0, 0, -1 }));
    const auto *e = EntityAs<TDxfEllipse>(back, 1);
    EXPECT_NEAR(static_cast<double>(e->StartParameter()), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(e->EndParameter()), 4, 1e-15);
    EXPECT_TRUE(EntityAs<TDxfPolyline>(back, 2)->Closed());
    EXPECT_EQ(EntityAs<TDxfPolyline>(back, 2)->GetVertex(0)->TPhi4(), -0.5L);
    const auto *l = EntityAs<TDxfLwPolyline>(back, 3);
    EXPECT_EQ(l->VertexCount(), 2);
    EXPECT_EQ(l->Elevation(), 2.0);
    EXPECT_EQ(l->GetVertex(0)->TPhi4(), 1);
    EXPECT_EQ(EntityAs<TDxfText>(back, 4)->Text(), "T");
    EXPECT_EQ(EntityAs<TDxfInsert>(back, 5)->ColCount(), 3);
    EXPECT_EQ(EntityAs<TDxfInsert>(back, 5)->ColSpace(), 20);
    EXPECT_NEAR(static_cast<double>(EntityAs<TDxfPoint>(back, 6)->P0().z), 0.3, 1e-15);
    EXPECT_TRUE(SameBits(back.Header().ExtMax, { 5, 6, 0 }));
    ASSERT_NE(back.FindLayer("ROT"), nullptr);
    EXPECT_EQ(back.FindLayer("Rot")->Color(), 1) << "layer colours survive the export";
    EXPECT_EQ(back.Layers().Count(), 3) << "layer 0 once from the model, once from the file";
    ASSERT_NE(back.FindBlock("B"), nullptr);
    EXPECT_EQ(back.FindBlock("B")->Entities().Count(), 1);
}

// --- The outside corpus: real files load or fail with a clear message
// ------------------------------

class TCountingLoader : public TDxfLoader,
                        public virtual IDxfLineVisitor,
                        public virtual IDxfArcVisitor,
                        public virtual IDxfCircleVisitor
{
public:
    int Items = 0;
    void VisitDxfLine(TDxfLine *) override { ++Items; }
    void VisitDxfArc(TDxfArc *) override { ++Items; }
    void VisitDxfCircle(TDxfCircle *) override { ++Items; }
    void VisitDxfEllipse(TDxfEllipse *E) override { E->VisitExploded(this); }
};

TEST(DxfOutsideFiles, LoadOrFailClearly)
{
    const QDir dir(SharedTestDataDir() + QStringLiteral("/dxf-outside"));
    if (!dir.exists())
        GTEST_SKIP() << "outside DXF files not present: " << dir.path().toStdString();
    const QStringList files = dir.entryList({ "*.dxf", "*.DXF" }, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    int loaded = 0;
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        TDxfFile f;
        try {
            ASSERT_TRUE(f.LoadFromFile(path));
            ++loaded;
            TCountingLoader loader;
            loader.VisitAllItems(&f);
            // What was read is written and read again without loss of records.
            TDxfFile back;
            ReadDxf(back, WriteDxf(f));
            EXPECT_EQ(back.Entities().Count(), f.Entities().Count());
            EXPECT_EQ(back.Blocks().Count(), f.Blocks().Count());
        } catch (const EDxfReadError &e) {
            EXPECT_TRUE(e.Message().endsWith(": " + path)) << e.Message().toStdString();
            EXPECT_GT(e.Line(), 0) << e.Message().toStdString();
            if (name.startsWith("bin_")) {
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8("Binär")));
            }
        }
    }
    EXPECT_GE(loaded, files.size() - 5) << "only binary and damaged files may fail";
}

} // namespace

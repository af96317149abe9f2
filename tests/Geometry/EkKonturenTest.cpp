#include "Geometry/EkKonturen.h"

#include "Common/EkStreamBinary.h"
#include "Geometry/EkBasicGeometry.h"
#include "GeometryTestUtils.h"

#include <QBuffer>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace
{

constexpr Extended KonturenTol = 1e-9L;

TVektor KonturenV(Extended x, Extended y, Extended z = 0)
{
    return { x, y, z };
}

bool KonturenNear(const TVektor &a, const TVektor &b, Extended tol = KonturenTol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol
        && std::fabs(a.z - b.z) <= tol;
}

#define EXPECT_NEAR_V_KONTUREN(a, b)                                                                        \
    EXPECT_TRUE(KonturenNear((a), (b))) << ::testing::PrintToString(a) << " vs "                           \
                                << ::testing::PrintToString(b)

// A closed polygon of lines through the given corners.
std::unique_ptr<TKontur> Polygon(std::initializer_list<TVektor> pts)
{
    auto k = std::make_unique<TKontur>();
    std::vector<TVektor> p(pts);
    for (size_t i = 0; i < p.size(); ++i)
        k->AddGerade(p[i], p[(i + 1) % p.size()]);
    k->GetTopology();
    return k;
}

std::unique_ptr<TKontur> KonturenSquareCCW(Extended a = 10)
{
    return Polygon({ KonturenV(0, 0), KonturenV(a, 0), KonturenV(a, a), KonturenV(0, a) });
}

std::vector<TVektor> Starts(const TKontur &k)
{
    std::vector<TVektor> r;
    for (TElement *e = k.Head(); e; e = e->NextElement())
        r.push_back(e->P0());
    return r;
}

QByteArray StoreBytes(const TRefList &l)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    l.Store(b);
    return bytes;
}

std::unique_ptr<TKontur> LoadKontur(const QByteArray &bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    auto k = std::make_unique<TKontur>();
    k->Load(b);
    EXPECT_TRUE(b.atEnd());
    return k;
}

// The element with its own tag bytes, as the stream writes it.
int RecordSize(std::unique_ptr<TElement> e)
{
    TKontur k;
    k.SetNoSort(true);
    const QString name = e->ClassName();
    k.AddElement(std::move(e));
    return static_cast<int>(StoreBytes(k).size()) - 4 - 301 - 1 - static_cast<int>(name.size());
}

} // namespace

// --- Elements ------------------------------------------------------------------------------

TEST(KonturElement, CircleAndArcInitialisers)
{
    TKreis c(KonturenV(1, 2, 3), 5);
    EXPECT_NEAR_V_KONTUREN(c.P0(), KonturenV(6, 2, 3));
    EXPECT_NEAR_V_KONTUREN(c.P1(), KonturenV(6, 2, 3));
    EXPECT_NEAR(c.Phi(), 2 * Pi, KonturenTol);
    EXPECT_NEAR(c.Phi1(), c.Phi0() + 2 * Pi, KonturenTol);
    EXPECT_NEAR(c.Laenge(), 10 * Pi, KonturenTol);

    auto full = TBogen::InitMPP(KonturenV(0, 0, 1), KonturenV(2, 0, 5), KonturenV(2, 0, 7), true);
    EXPECT_NEAR(full->Phi(), -2 * Pi, KonturenTol);
    EXPECT_NEAR_V_KONTUREN(full->PM(), KonturenV(0, 0, 7));
    EXPECT_NEAR_V_KONTUREN(full->P0(), KonturenV(2, 0, 7));
    auto none = TBogen::InitMPP(KonturenV(0, 0), KonturenV(0, 0), KonturenV(0, 0), false);
    EXPECT_EQ(none->Phi(), 0);

    auto quarter = TBogen::InitMPP(KonturenV(0, 0), KonturenV(1, 0), KonturenV(0, 1), false);
    EXPECT_NEAR(quarter->Phi(), Pi / 2, KonturenTol);
    EXPECT_NEAR_V_KONTUREN(quarter->OrgP1(), KonturenV(0, 1));
}

TEST(KonturElement, ParalleleRefusesSmallDistancesAndCollapsingArcs)
{
    TGerade g(KonturenV(0, 0), KonturenV(10, 0));
    EXPECT_FALSE(g.Parallele(1e-9L));
    EXPECT_NEAR_V_KONTUREN(g.P0(), KonturenV(0, 0));
    EXPECT_TRUE(g.Parallele(2));
    EXPECT_NEAR_V_KONTUREN(g.P0(), KonturenV(0, 2));
    EXPECT_NEAR_V_KONTUREN(g.P1(), KonturenV(10, 2));
    EXPECT_NEAR_V_KONTUREN(g.OrgP0(), KonturenV(0, 0));

    TBogen b(KonturenV(0, 0), KonturenV(3, 0), Pi / 2);
    b.MoveDelta(KonturenV(1, 1)); // OrgP0/OrgP1 move too; Parallele copies the ends again
    EXPECT_FALSE(b.Parallele(3));
    EXPECT_NEAR_V_KONTUREN(b.OrgP0(), KonturenV(4, 1));
    EXPECT_NEAR(b.Radius(), 3, KonturenTol);
    EXPECT_TRUE(b.Parallele(1)); // left of a counter-clockwise arc: inwards
    EXPECT_NEAR(b.Radius(), 2, KonturenTol);
}

TEST(KonturElement, LineSideAndAnalyse)
{
    TGerade g(KonturenV(0, 0), KonturenV(10, 0));
    EXPECT_EQ(g.GetSide(KonturenV(5, 1)), 1);
    EXPECT_EQ(g.GetSide(KonturenV(5, -1)), -1);
    EXPECT_EQ(g.GetSide(KonturenV(5, 0)), 0);
    const std::vector<std::pair<Extended, int>> cases
        = { { 5, 0 }, { 12, 1 }, { -1, -1 }, { 0, -1 }, { 10, 1 } };
    for (const auto &[x, expected] : cases) {
        SCOPED_TRACE(static_cast<double>(x));
        EXPECT_EQ(g.Analyse(KonturenV(x, 0), false), expected);
    }
    // Reversed operands: the end becomes the start.
    EXPECT_EQ(g.Analyse(KonturenV(12, 0), true), -1);
    EXPECT_EQ(g.Analyse(KonturenV(-1, 0), true), 1);
}

TEST(KonturElement, ArcReverseAndClock)
{
    TBogen b(KonturenV(1, 1), KonturenV(3, 1), Pi / 2);
    const TVektor p0 = b.P0(), p1 = b.P1();
    const Extended phi0 = b.Phi0();
    b.Reverse();
    EXPECT_TRUE(b.Clock());
    EXPECT_NEAR_V_KONTUREN(b.P0(), p1);
    b.Reverse();
    EXPECT_TRUE(SameBits(b.P0(), p0));
    EXPECT_TRUE(SameBits(b.P1(), p1));
    EXPECT_TRUE(SameBits(b.Phi0(), phi0));

    b.SetClock(true);
    EXPECT_NEAR(b.Phi(), -1.5L * Pi, KonturenTol);
    EXPECT_NEAR_V_KONTUREN(b.P0(), p0);
    EXPECT_NEAR_V_KONTUREN(b.P1(), p1);
    EXPECT_NEAR(b.Laenge(), 0.75L * 2 * Pi * 2, KonturenTol);
}

TEST(KonturElement, ArcAreaAndWindingAreExactForEverySweep)
{
    // A full turn split anywhere sums to the circle; the winding from inside is 2 pi.
    for (Extended start : { 0.0L, 0.3L, 2.0L, -2.5L }) {
        SCOPED_TRACE(static_cast<double>(start));
        TKontur k;
        k.AddBogen(KonturenV(1, 2), 3, start, 2.2L);
        k.AddBogen(KonturenV(1, 2), 2 * Pi - 2.2L);
        k.GetTopology();
        ASSERT_TRUE(k.Closed());
        EXPECT_NEAR(k.Flaeche(), 9 * Pi, 1e-9);
        EXPECT_FALSE(k.Clockwise());
        EXPECT_EQ(k.GetPointRef(KonturenV(1, 2)), 1);
        EXPECT_EQ(k.GetPointRef(KonturenV(1, 4.9L)), 1);
        EXPECT_EQ(k.GetPointRef(KonturenV(1, 5.1L)), -1);
        EXPECT_EQ(k.GetPointRef(KonturenV(4, 2)), 0);
    }
}

TEST(KonturElement, PolylineAndRectangle)
{
    const TVektor one[] = { KonturenV(1, 2, 3) };
    TPolyline p(one);
    EXPECT_NEAR_V_KONTUREN(p.P0(), KonturenV(1, 2, 3));
    EXPECT_NEAR_V_KONTUREN(p.P1(), KonturenV(1, 2, 3));
    EXPECT_EQ(p.Laenge(), 0);
    EXPECT_THROW(p.Punkt(1), EListError);

    TRectangle r(KonturenV(0, 0), 4, 2);
    EXPECT_NEAR_V_KONTUREN(r.P0(), KonturenV(-2, -1));
    EXPECT_NEAR_V_KONTUREN(r.P1(), KonturenV(2, -1));
    EXPECT_NEAR_V_KONTUREN(r.P2(), KonturenV(2, 1));
    EXPECT_NEAR_V_KONTUREN(r.P3(), KonturenV(-2, 1));
    EXPECT_NEAR_V_KONTUREN(r.OrgP0(), KonturenV(0, 0));
}

TEST(KonturElement, IntersectionsByDoubleDispatch)
{
    TGerade g(KonturenV(-5, 0), KonturenV(5, 0));
    TBogen b(KonturenV(0, 0), KonturenV(3, 0), Pi);
    TKreis c1(KonturenV(0, 0), 3), c2(KonturenV(1, 0), 3);
    TBogen b2(KonturenV(1, 0), KonturenV(1, 3), Pi);
    TGerade g1(KonturenV(-5, 1), KonturenV(5, 1));
    TVektor s1, s2;
    EXPECT_EQ(g.SchnittReal(b, s1, s2, false), 2);
    EXPECT_EQ(b.SchnittReal(g, s1, s2, false), 2);
    EXPECT_EQ(c1.SchnittReal(g1, s1, s2, false), 2);
    EXPECT_EQ(g1.SchnittReal(c1, s1, s2, false), 2);
    EXPECT_EQ(c1.SchnittReal(b2, s1, s2, false), 2);
    EXPECT_EQ(b2.SchnittReal(c1, s1, s2, false), 2);
    EXPECT_NEAR(s1.x, 0.5L, KonturenTol);
    // Two full circles never intersect; points and polylines intersect nothing.
    EXPECT_EQ(c1.SchnittValid(c2, s1, s2, false), -1);
    TPunkt pt(KonturenV(0, 0));
    EXPECT_EQ(pt.SchnittReal(g, s1, s2, false), -1);
    // Lines: shared end point, crossing, outside, parallel.
    EXPECT_EQ(g.SchnittReal(TGerade(KonturenV(5, 0), KonturenV(5, 5)), s1, s2, false), 1);
    EXPECT_NEAR_V_KONTUREN(s1, KonturenV(5, 0));
    EXPECT_EQ(g.SchnittReal(TGerade(KonturenV(0, -1), KonturenV(0, 1)), s1, s2, false), 1);
    EXPECT_EQ(g.SchnittValid(TGerade(KonturenV(9, -1), KonturenV(9, 1)), s1, s2, false), 1);
    EXPECT_EQ(g.SchnittReal(TGerade(KonturenV(9, -1), KonturenV(9, 1)), s1, s2, false), 0);
    EXPECT_EQ(g.SchnittReal(TGerade(KonturenV(0, 1), KonturenV(1, 1)), s1, s2, false), -2);
}

TEST(KonturElement, AssignAcrossClassesCopiesTheCommonFields)
{
    TGerade g(KonturenV(0, 0), KonturenV(1, 0), 42, psDash);
    g.SetKorrektur(2);
    TBogen b;
    b.Assign(g);
    EXPECT_EQ(b.Color(), 42);
    EXPECT_EQ(b.Korrektur(), 2);
    TKontur k;
    EXPECT_THROW(g.Assign(TRefNode()), EConvertError);
}

TEST(KonturElement, VisitorsGetTheMostSpecificInterface)
{
    struct TVis : IKreisVisitor, IElementVisitor {
        QStringList Log;
        void VisitKreis(TKreis *) override { Log << "Kreis"; }
        void VisitElement(TElement *) override { Log << "Element"; }
    } vis;
    TFilledCircle fc(KonturenV(0, 0), 1, 1, 1, psSolid, bsSolid);
    TGerade g(KonturenV(0, 0), KonturenV(1, 0));
    fc.Accept(&vis);
    g.Accept(&vis);
    EXPECT_EQ(vis.Log, (QStringList { "Kreis", "Element" }));
}

TEST(KonturElement, EpsComesFromTheContour)
{
    auto k = std::make_unique<TKontur>();
    k->SetEps(0.5);
    auto g = std::make_unique<TGerade>(KonturenV(0, 0), KonturenV(1, 0));
    EXPECT_EQ(g->Eps(), ElementEpsFrei);
    TGerade *pg = g.get();
    k->AddElement(std::move(g));
    EXPECT_EQ(pg->Eps(), 0.5L);
    TRefList plain;
    auto h = std::make_unique<TGerade>(KonturenV(0, 0), KonturenV(1, 0));
    TGerade *ph = h.get();
    plain.Append(std::move(h));
    EXPECT_THROW(ph->Eps(), EInvalidCast);
}

// --- Contour stream ---------------------------------------------------------------------------

TEST(KonturStream, RecordSizes)
{
    TKontur empty;
    EXPECT_EQ(StoreBytes(empty).size(), 4 + 301);
    EXPECT_EQ(RecordSize(std::make_unique<TGerade>(KonturenV(0, 0), KonturenV(1, 0))), 408);
    EXPECT_EQ(RecordSize(std::make_unique<TPunkt>(KonturenV(0, 0))), 408);
    EXPECT_EQ(RecordSize(std::make_unique<TBogen>(KonturenV(0, 0), KonturenV(1, 0), 1)), 408 + 88);
    EXPECT_EQ(RecordSize(std::make_unique<TKreis>(KonturenV(0, 0), 1)), 408 + 88);
    EXPECT_EQ(
        RecordSize(std::make_unique<TFilledCircle>(KonturenV(0, 0), 1, 1, 1, psSolid, bsSolid)), 408 + 88);
}

TEST(KonturStream, LayoutOfTheRecordAndTheTrailer)
{
    TKontur k;
    k.SetNoSort(true);
    auto g = std::make_unique<TGerade>(KonturenV(1, 2, 3), KonturenV(4, 5, 6), 0x123456, psDot);
    g->SetSide(3);
    g->SetTag(-7);
    g->SetFeed(1500);
    g->SetKorrektur(-1);
    k.AddElement(std::move(g));
    k.SetSide(2);
    const QByteArray b = StoreBytes(k);
    ASSERT_EQ(b.size(), 4 + 1 + 7 + 408 + 301);
    EXPECT_EQ(b.mid(0, 12), QByteArray("\x01\0\0\0\x07TGerade", 12));
    const char *rec = b.constData() + 12;
    auto i32 = [](const char *p) {
        qint32 v;
        memcpy(&v, p, 4);
        return v;
    };
    EXPECT_EQ(i32(rec + 0), 3); // side
    EXPECT_EQ(i32(rec + 4), -7); // tag
    EXPECT_EQ(i32(rec + 8 + 192 + 10), 1500); // feed after the vectors and the length
    EXPECT_EQ(i32(rec + 8 + 192 + 10 + 4 + 20), -1); // correction
    EXPECT_EQ(i32(rec + 8 + 192 + 10 + 4 + 20 + 4), 0x123456); // colour
    EXPECT_EQ(rec[242], char(bsClear)); // brush style
    EXPECT_EQ(i32(rec + 243), 0x123456); // fill colour
    EXPECT_EQ(rec[247], char(psDot));
    // The matrix closes the record: the identity, row by row.
    EXPECT_EQ(QByteArray(rec + 248, 10), QByteArray("\0\0\0\0\0\0\0\x80\xff\x3f", 10));
    // The filler bytes of the vector slots are zero.
    EXPECT_EQ(QByteArray(rec + 8 + 10, 6), QByteArray(6, '\0'));
    // Trailer: side, changed, UseBogen, Eps, Sortiert, NoSort, NoClosed...
    const char *t = rec + 408;
    EXPECT_EQ(i32(t), 2);
    EXPECT_EQ(t[4 + 1 + 1 + 10 + 1], 1); // NoSort precedes NoClosed
    EXPECT_EQ(t[4 + 1 + 1 + 10 + 2], 0);
}

TEST(KonturStream, RoundTripKeepsClassesRecordsAndFields)
{
    auto k = KonturenSquareCCW();
    k->AddBogen(KonturenV(20, 0), KonturenV(25, 0), -Pi / 3);
    k->AddElement(std::make_unique<TKreis>(KonturenV(50, 50), 4));
    const TVektor pts[] = { KonturenV(0, 0), KonturenV(1, 1), KonturenV(2, 0) };
    k->AddElement(std::make_unique<TFilledPolyline>(pts, 3, 4, psDash, bsCross));
    k->AddElement(std::make_unique<TRectangle>(KonturenV(0, 0), 4, 2));
    k->AddElement(std::make_unique<TEllipsenBogen>());
    k->AddElement(std::make_unique<TPunkt>(KonturenV(7, 7)));
    k->SetUseBogen(true);
    k->SetOffset(2.5L);
    k->SetRef(KonturenV(1, 2, 3));
    const QByteArray bytes = StoreBytes(*k);
    auto r = LoadKontur(bytes);
    EXPECT_EQ(StoreBytes(*r), bytes);
    QStringList names;
    for (TElement *e = r->Head(); e; e = e->NextElement())
        names << e->ClassName();
    EXPECT_EQ(names,
        (QStringList { "TPunkt", "TGerade", "TGerade", "TGerade", "TGerade", "TBogen", "TKreis",
            "TFilledPolyline", "TRectangle", "TEllipsenBogen" }));
    EXPECT_TRUE(r->UseBogen());
    EXPECT_EQ(r->Offset(), 2.5L);
    EXPECT_EQ(r->Sortiert(), k->Sortiert());
    EXPECT_EQ(r->Closed(), k->Closed());
    // A clockwise arc reads back clockwise; a polyline reads back without points and
    // stays usable.
    auto *arc = dynamic_cast<TBogen *>(
        r->Head()->NextElement()->NextElement()->NextElement()->NextElement()->NextElement());
    ASSERT_NE(arc, nullptr);
    EXPECT_TRUE(arc->Clock());
    auto *poly = dynamic_cast<TPolyline *>(arc->NextElement()->NextElement());
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->MaxIndex(), -1);
    EXPECT_EQ(poly->GetDistance(KonturenV(0, 0)), -1);
    EXPECT_EQ(poly->GetFlaeche(), 0);
    EXPECT_NEAR_V_KONTUREN(poly->GetPartPoint(0.5), KonturenV(2, 0));
    EXPECT_FALSE(poly->IsPointOn(KonturenV(0, 0)));
}

TEST(KonturStream, TruncatedStreamRaises)
{
    const QByteArray bytes = StoreBytes(*KonturenSquareCCW());
    for (int cut : { 3, 20, 400, static_cast<int>(bytes.size()) - 1 }) {
        SCOPED_TRACE(cut);
        QBuffer b;
        b.setData(bytes.left(cut));
        b.open(QIODevice::ReadOnly);
        TKontur k;
        EXPECT_THROW(k.Load(b), EReadError);
    }
}

// --- Contours ---------------------------------------------------------------------------------

TEST(Kontur, FourLinesChainToAreaHundredCounterClockwise)
{
    TKontur k;
    k.AddGerade(KonturenV(10, 0), KonturenV(10, 10));
    k.AddGerade(KonturenV(0, 0), KonturenV(10, 0));
    k.AddGerade(KonturenV(0, 10), KonturenV(10, 10));
    k.AddGerade(KonturenV(0, 0), KonturenV(0, 10));
    const std::vector<TVektor> expected = { KonturenV(0, 0), KonturenV(10, 0), KonturenV(10, 10), KonturenV(0, 10) };
    const auto starts = Starts(k);
    ASSERT_EQ(starts.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR_V_KONTUREN(starts[i], expected[i]);
    EXPECT_NEAR_V_KONTUREN(k.Tail()->P1(), KonturenV(0, 0));
    EXPECT_TRUE(k.Sortiert());
    EXPECT_TRUE(k.Closed());
    k.GetFlaeche();
    EXPECT_NEAR(k.Flaeche(), 100, KonturenTol);
    EXPECT_FALSE(k.Clockwise());
}

TEST(Kontur, ReversalNegatesTheArea)
{
    auto k = Polygon({ KonturenV(0, 0), KonturenV(0, 10), KonturenV(10, 10), KonturenV(10, 0) });
    EXPECT_TRUE(k->Clockwise());
    k->Reverse();
    EXPECT_FALSE(k->Clockwise());
    k->GetFlaeche();
    EXPECT_FALSE(k->Clockwise());
    EXPECT_NEAR(k->Flaeche(), 100, KonturenTol);
    EXPECT_NEAR_V_KONTUREN(k->PStart(), KonturenV(0, 0));
}

TEST(Kontur, SortiereSplitsDisjointLoops)
{
    auto build = [] {
        auto k = std::make_unique<TKontur>();
        for (Extended ox : { 0.0L, 100.0L }) {
            k->AddGerade(KonturenV(ox + 10, 0), KonturenV(ox + 10, 10));
            k->AddGerade(KonturenV(ox, 10), KonturenV(ox, 0));
            k->AddGerade(KonturenV(ox, 0), KonturenV(ox + 10, 0));
            k->AddGerade(KonturenV(ox + 10, 10), KonturenV(ox, 10));
        }
        return k;
    };
    auto k = build();
    TKonturList target;
    k->Sortiere(&target);
    EXPECT_TRUE(k->Sortiert());
    EXPECT_TRUE(k->Closed());
    EXPECT_EQ(k->Size(), 4);
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.Items(0)->Size(), 4);
    EXPECT_TRUE(target.Items(0)->Closed());
    EXPECT_TRUE(target.Items(0)->Sortiert());
    EXPECT_EQ(target.Items(0)->Eps(), k->Eps());
    // The chain keeps its own end, not the end of the part split off.
    EXPECT_TRUE(k->Match(k->PEnd(), k->Tail()->P1()));
    EXPECT_TRUE(k->Match(k->PEnd(), k->PStart()));

    auto k2 = build();
    k2->Sortiere(nullptr);
    EXPECT_TRUE(k2->Sortiert());
    EXPECT_EQ(k2->Size(), 8);
    EXPECT_NEAR_V_KONTUREN(k2->Tail()->P0().x >= 100 ? KonturenV(1, 0) : KonturenV(0, 0), KonturenV(1, 0));
}

TEST(Kontur, PointQueriesAndStartPoint)
{
    auto k = KonturenSquareCCW();
    EXPECT_EQ(k->GetPointRef(KonturenV(5, 5)), 1);
    EXPECT_EQ(k->GetPointRef(KonturenV(15, 5)), -1);
    EXPECT_EQ(k->GetPointRef(KonturenV(10, 5)), 0);
    EXPECT_EQ(k->PickElement(KonturenV(10, 5)), k->Head()->NextElement());
    EXPECT_NEAR(k->GetDistance(KonturenV(5, 6)), 4, KonturenTol);
    EXPECT_EQ(k->SetStartPoint(KonturenV(3, 3)), -5);
    EXPECT_NEAR_V_KONTUREN(k->PStart(), KonturenV(0, 0));
    EXPECT_EQ(k->SetStartPoint(KonturenV(10, 10)), 0);
    EXPECT_NEAR_V_KONTUREN(k->Head()->P0(), KonturenV(10, 10));
    EXPECT_NEAR_V_KONTUREN(k->PEnd(), KonturenV(10, 10));
    std::vector<TVektor> buf(2);
    EXPECT_EQ(k->GetPolygon(buf), -2);
    buf.resize(4);
    EXPECT_EQ(k->GetPolygon(buf), 4);

    TKontur open;
    open.AddGerade(KonturenV(0, 0), KonturenV(10, 0));
    open.AddGerade(KonturenV(10, 10));
    EXPECT_EQ(open.GetPointRef(KonturenV(5, 5)), 0);
    EXPECT_EQ(open.SetStartPoint(KonturenV(0, 0)), -4);
}

TEST(Kontur, AddingArcsFromTheEnd)
{
    TKontur k;
    k.AddGerade(KonturenV(0, 0), KonturenV(10, 0));
    k.AddBogen(Pi, KonturenV(10, 10)); // half turn to (10, 10): centre (10, 5)
    auto *b = dynamic_cast<TBogen *>(k.Tail());
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR_V_KONTUREN(b->PM(), KonturenV(10, 5));
    EXPECT_NEAR(b->Radius(), 5, KonturenTol);
    k.AddBogen(Pi, KonturenV(10, 10)); // no centre for an arc of no length: nothing added
    EXPECT_EQ(k.Size(), 2);
    k.AddGerade(KonturenV(0, 10));
    k.AddBogen(KonturenV(0, 5), Pi);
    k.GetTopology();
    EXPECT_TRUE(k.Closed());
    EXPECT_NEAR(k.Flaeche(), 100 + 25 * Pi, 1e-9);
    EXPECT_NEAR(k.Laenge(), 20 + 10 * Pi, 1e-9);
    EXPECT_NEAR_V_KONTUREN(k.Max(), KonturenV(15, 10));
    EXPECT_NEAR_V_KONTUREN(k.Min(), KonturenV(-5, 0));
}

TEST(Kontur, SimpleContourKeepsOrderAndNeverCloses)
{
    auto k = TKontur::CreateSimple();
    k->AddGerade(KonturenV(0, 0), KonturenV(10, 0));
    k->AddGerade(KonturenV(0, 10), KonturenV(10, 10)); // would be reversed in a sorting contour
    k->AddGerade(KonturenV(0, 10), KonturenV(0, 0));
    k->GetTopology();
    EXPECT_FALSE(k->Closed());
    EXPECT_NEAR_V_KONTUREN(k->Head()->NextElement()->P0(), KonturenV(0, 10));
}

TEST(Kontur, ClearResetsTheCachesAndRotTurns)
{
    auto k = KonturenSquareCCW();
    k->Clear();
    EXPECT_FALSE(k->Sortiert());
    EXPECT_EQ(k->Laenge(), 0);
    EXPECT_EQ(k->Flaeche(), 0);
    EXPECT_NEAR_V_KONTUREN(k->Max(), KonturenV(0, 0));

    auto r = KonturenSquareCCW();
    r->SetRef(KonturenV(5, 5));
    r->SetRot(0.005L);
    EXPECT_EQ(r->Rot(), 0);
    EXPECT_NEAR_V_KONTUREN(r->Head()->P0(), KonturenV(0, 0));
    r->SetRot(Pi / 2);
    EXPECT_EQ(r->Rot(), Pi / 2);
    EXPECT_NEAR_V_KONTUREN(r->Head()->P0(), KonturenV(10, 0));
    EXPECT_NEAR_V_KONTUREN(r->Min(), KonturenV(0, 0));
}

TEST(Kontur, AppendAndListAssign)
{
    auto a = KonturenSquareCCW();
    TKontur b;
    b.AppendKontur(a.get(), true);
    EXPECT_EQ(a->Size(), 4);
    EXPECT_EQ(b.Size(), 4);
    b.AppendKontur(a.get(), false);
    EXPECT_EQ(a->Size(), 0);
    EXPECT_EQ(b.Size(), 8);

    TKonturList l1, l2;
    auto c = KonturenSquareCCW();
    c->SetEps(0.5);
    l1.Add(std::move(c));
    l2.Assign(l1);
    ASSERT_EQ(l2.Count(), 1);
    EXPECT_EQ(l2.Items(0)->Size(), 4);
    EXPECT_EQ(l2.Items(0)->Eps(), 0.01L);
    EXPECT_THROW(l2.Items(1), EListError);
}

// The chaining with the index must give exactly what a plain search of the rest of
// the list gives: same order, same directions, same split-off loops.
namespace
{

void NaiveSortiere(TKontur &k, std::vector<std::unique_ptr<TKontur>> &target)
{
    TKontur *cur = &k;
    while (true) {
        TElement *first = cur->Head();
        TElement *last = first;
        while (true) {
            TElement *found = nullptr;
            for (TElement *r = last->NextElement(); r; r = r->NextElement())
                if (cur->Match(r->P0(), last->P1()) || cur->Match(r->P1(), last->P1())
                    || cur->Match(r->P0(), first->P0()) || cur->Match(r->P1(), first->P0())) {
                    found = r;
                    break;
                }
            if (!found)
                break;
            if (cur->Match(found->P0(), last->P1()) || cur->Match(found->P1(), last->P1())) {
                if (!cur->Match(found->P0(), last->P1()))
                    found->Reverse();
                cur->MoveAfter(found, last);
                last = found;
            } else {
                if (!cur->Match(found->P1(), first->P0()))
                    found->Reverse();
                cur->MoveBefore(found, first);
                first = found;
            }
            if (cur->Match(last->P1(), first->P0()))
                break;
        }
        TElement *rest = last->NextElement();
        if (!rest)
            break;
        auto l = cur->Split(rest);
        target.emplace_back(static_cast<TKontur *>(l.release()));
        cur = target.back().get();
    }
}

std::vector<TVektor> Signature(const TKontur &k)
{
    std::vector<TVektor> r;
    for (TElement *e = k.Head(); e; e = e->NextElement()) {
        r.push_back(e->P0());
        r.push_back(e->P1());
    }
    return r;
}

} // namespace

TEST(Kontur, IndexedSortiereEqualsThePlainSearch)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Several loops and open chains of lines and arcs on a coarse grid (many
        // shared points), shuffled and partly reversed, and some noise within Eps.
        std::vector<std::unique_ptr<TElement>> elems;
        std::uniform_int_distribution<int> coord(0, 6);
        std::uniform_real_distribution<double> noise(-0.004, 0.004);
        for (int i = 0; i < 60; ++i) {
            const TVektor a = KonturenV(coord(rng) + noise(rng), coord(rng) + noise(rng));
            const TVektor b = KonturenV(coord(rng) + noise(rng), coord(rng) + noise(rng));
            if (i % 3 == 0 && Abstand2D(a, b) > 0.5)
                elems.push_back(TBogen::InitMPP(Mittelpunkt(a, b), a, b, i % 2 == 0));
            else
                elems.push_back(std::make_unique<TGerade>(a, b));
        }
        TKontur k1, k2;
        for (auto &e : elems)
            k1.AddElement(std::move(e));
        if (k1.Sortiert())
            continue; // chained while adding: nothing to compare
        k2.Assign(&k1);
        TKonturList target;
        k1.Sortiere(&target);
        std::vector<std::unique_ptr<TKontur>> naive;
        NaiveSortiere(k2, naive);
        ASSERT_EQ(target.Count(), static_cast<int>(naive.size()));
        auto same = [](const TKontur &a, const TKontur &b) {
            const auto sa = Signature(a), sb = Signature(b);
            if (sa.size() != sb.size())
                return false;
            for (size_t i = 0; i < sa.size(); ++i)
                if (!SameBits(sa[i], sb[i]))
                    return false;
            return true;
        };
        EXPECT_TRUE(same(k1, k2));
        for (int i = 0; i < target.Count(); ++i)
            EXPECT_TRUE(same(*target.Items(i), *naive[static_cast<size_t>(i)])) << i;
    }
}

// Offsets, tool-radius correction, trimming, loop removal and clipping of contours.

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkKonturen.h"
#include "GeometryTestUtils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace
{

constexpr Extended KonturenOffsetTol = 1e-9L;

TVektor KonturenOffsetV(Extended x, Extended y, Extended z = 0)
{
    return { x, y, z };
}

// Unlike a plan-view comparison this includes z, so a lost or wrong depth fails too. A NaN
// coordinate makes the result false.
bool KonturenOffsetNear(const TVektor &a, const TVektor &b, Extended tol = KonturenOffsetTol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol
        && std::fabs(a.z - b.z) <= tol;
}

// A macro, so that a failure is reported at the line of the calling test, with both points
// printed.
#define EXPECT_NEAR_V(a, b)                                                                        \
    EXPECT_TRUE(KonturenOffsetNear((a), (b))) << ::testing::PrintToString(a) << " vs "                           \
                                << ::testing::PrintToString(b)

// Joins the points by lines. A closed polygon gets one side per point, the modulo leading the last
// one back to p[0]; an open path gets one side fewer and needs at least one point, because size()
// - 1 is unsigned. The topology is taken after all sides are in.
std::unique_ptr<TKontur> Polygon(const std::vector<TVektor> &p, bool closed = true)
{
    auto k = std::make_unique<TKontur>();
    const size_t n = closed ? p.size() : p.size() - 1;
    for (size_t i = 0; i < n; ++i)
        k->AddGerade(p[i], p[(i + 1) % p.size()]);
    k->GetTopology();
    return k;
}

// On this closed contour a positive offset distance goes outwards, whereas the open paths further
// down move to their left.
std::unique_ptr<TKontur> SquareCCW(Extended a = 10)
{
    return Polygon({ KonturenOffsetV(0, 0), KonturenOffsetV(a, 0), KonturenOffsetV(a, a), KonturenOffsetV(0, a) });
}

// Goes by the reported class name, so an element of a derived class with a name of its own is not
// counted. Each match adds 1 through the bool result.
int CountOf(const TKontur &k, const char *cls)
{
    int n = 0;
    for (TElement *e = k.Head(); e; e = e->NextElement())
        n += e->ClassName() == QLatin1String(cls);
    return n;
}

// Every element ends where the next starts (and the tail where the head starts when
// the contour is closed).
void ExpectConnected(const TKontur &k)
{
    for (TElement *e = k.Head(); e && e->NextElement(); e = e->NextElement()) {
        EXPECT_TRUE(k.Match(e->P1(), e->NextElement()->P0())) << ::testing::PrintToString(
            e->P1()) << " / " << ::testing::PrintToString(e->NextElement()->P0());
    }
    if (k.Closed() && k.Head()) {
        EXPECT_TRUE(k.Match(k.Tail()->P1(), k.Head()->P0()));
    }
}

} // namespace

// Each side moves out by 1 and is lengthened to meet its neighbours, so the corners run from -1 to
// 11 and the area is 12 * 12 = 144. The corner loop also pins the order: the bottom side stays the
// head.
TEST(KonturOffset, SquareWithoutArcsExtendsTheSides)
{
    auto k = SquareCCW();
    k->Parallele(1, false);
    ASSERT_EQ(k->Size(), 4);
    const std::vector<TVektor> corners = { KonturenOffsetV(-1, -1), KonturenOffsetV(11, -1), KonturenOffsetV(11, 11), KonturenOffsetV(-1, 11) };
    int i = 0;
    for (TElement *e = k->Head(); e; e = e->NextElement())
        EXPECT_NEAR_V(e->P0(), corners[static_cast<size_t>(i++)]);
    EXPECT_TRUE(k->Closed());
    EXPECT_FALSE(k->Clockwise());
    EXPECT_NEAR(k->Flaeche(), 144, 1e-9);
}

// Four sides keep their length of 10 and four quarter circles of radius 1 fill the corners. The
// area grows by perimeter times distance, 40, plus one full disc, Pi.
TEST(KonturOffset, SquareWithArcsRoundsTheCorners)
{
    auto k = SquareCCW();
    k->SetUseBogen(true);
    k->Parallele(1, false);
    ASSERT_EQ(k->Size(), 8);
    EXPECT_EQ(CountOf(*k, "TBogen"), 4);
    for (TElement *e = k->Head(); e; e = e->NextElement())
        if (auto *b = dynamic_cast<TBogen *>(e)) {
            EXPECT_NEAR(b->Radius(), 1, KonturenOffsetTol);
            EXPECT_NEAR(b->Phi(), Pi / 2, 1e-9);
            // Corner arcs carry tag 0, which tells them apart from the edges that clipping inserts
            // with tag -3.
            EXPECT_EQ(b->Tag(), 0);
        }
    ExpectConnected(*k);
    EXPECT_TRUE(k->Closed());
    EXPECT_FALSE(k->Clockwise());
    EXPECT_NEAR(k->Flaeche(), 100 + 40 + Pi, 1e-9);
}

// One row of the offset table. Build is a function because Parallele changes the contour in place,
// so every case needs a fresh one. Flaeche is read only when Closed is set and elements remain.
struct TOffsetCase {
    const char *Name;
    std::function<std::unique_ptr<TKontur>()> Build;
    Extended Delta;
    bool UseBogen;
    int Size; // -1: do not check
    Extended Flaeche; // of the result, when closed
    bool Closed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TOffsetCase &c, std::ostream *os)
{
    *os << c.Name;
}

class KonturOffsetTable : public ::testing::TestWithParam<TOffsetCase>
{
};

TEST_P(KonturOffsetTable, Result)
{
    const TOffsetCase &c = GetParam();
    auto k = c.Build();
    k->SetUseBogen(c.UseBogen);
    // Has to be read before the offset, which overwrites the contour. An offset that leaves a
    // closed contour must not flip its direction.
    const bool wasClockwise = k->Clockwise();
    k->Parallele(c.Delta, true);
    if (c.Size >= 0) {
        EXPECT_EQ(k->Size(), c.Size);
    }
    EXPECT_EQ(k->Closed(), c.Closed);
    // An emptied contour has no connections, area or direction to check; for it only the size and
    // the closed flag count.
    if (k->Size() > 0) {
        ExpectConnected(*k);
        if (c.Closed) {
            EXPECT_NEAR(k->Flaeche(), c.Flaeche, 1e-6);
            EXPECT_EQ(k->Clockwise(), wasClockwise);
        }
    }
}

namespace
{

// Area 100 - 25 = 75 and perimeter 40, the figures used in the expected area with arcs.
std::unique_ptr<TKontur> LShape()
{
    // Concave corner at (5,5).
    return Polygon({ KonturenOffsetV(0, 0), KonturenOffsetV(10, 0), KonturenOffsetV(10, 5), KonturenOffsetV(5, 5), KonturenOffsetV(5, 10), KonturenOffsetV(0, 10) });
}

// A counterclockwise circle in two halves: the upper one from (r,0) to (-r,0), the lower one back
// to the start.
std::unique_ptr<TKontur> Disc(Extended r)
{
    auto k = std::make_unique<TKontur>();
    k->AddBogen(KonturenOffsetV(0, 0), r, 0, Pi);
    // This overload takes only centre and sweep: the arc continues from the end of the previous
    // element, which also fixes its radius.
    k->AddBogen(KonturenOffsetV(0, 0), Pi);
    k->GetTopology();
    return k;
}

std::unique_ptr<TKontur> Stadium()
{
    // Two half circles of radius 2 joined by lines of length 10.
    auto k = std::make_unique<TKontur>();
    k->AddGerade(KonturenOffsetV(0, -2), KonturenOffsetV(10, -2));
    k->AddBogen(KonturenOffsetV(10, 0), Pi);
    // With a single point the line starts where the last arc ended, here (10,2), so the order of
    // the calls shapes the contour.
    k->AddGerade(KonturenOffsetV(0, 2));
    k->AddBogen(KonturenOffsetV(0, 0), Pi);
    k->GetTopology();
    return k;
}

std::unique_ptr<TKontur> SquareWithSplitSide()
{
    // The bottom side in two collinear pieces.
    return Polygon({ KonturenOffsetV(0, 0), KonturenOffsetV(4, 0), KonturenOffsetV(10, 0), KonturenOffsetV(10, 10), KonturenOffsetV(0, 10) });
}

} // namespace

// Expected areas come from simple figures. The square moved in by 1 is 8 * 8 = 64; at 5 its sides
// shrink to nothing, and at 7 they would run backwards, so nothing may remain. Moving the L out by
// 1 gives a 12 * 12 box less a 5 * 5 notch, since the inner corner moves to (6,6). The stadium
// grows to radius 3: 6 * 10 + 9 * Pi. A collinear joint gets no arc, hence 5 sides plus 4 arcs = 9
// elements.
INSTANTIATE_TEST_SUITE_P(Kontur, KonturOffsetTable,
    ::testing::Values(
        TOffsetCase { "inward_square", [] { return SquareCCW(); }, -1, false, 4, 64, true },
        TOffsetCase {
            "inward_square_vanishes", [] { return SquareCCW(); }, -5, false, 0, 0, false },
        TOffsetCase {
            "inward_square_reverses", [] { return SquareCCW(); }, -7, false, 0, 0, false },
        TOffsetCase {
            "offset_below_eps_empties", [] { return SquareCCW(); }, 0.001L, false, 0, 0, false },
        TOffsetCase { "concave_corner_outwards", LShape, 1, false, 6, 12 * 12 - 5 * 5, true },
        // Area + perimeter + five convex quarter discs - the overlap at the concave corner.
        TOffsetCase {
            "concave_corner_with_arcs", LShape, 1, true, 11, 75 + 40 + 5 * Pi / 4 - 1, true },
        TOffsetCase { "concave_corner_inwards", LShape, -1, false, 6, 8 * 8 - 5 * 5, true },
        TOffsetCase { "circle_inwards", [] { return Disc(3); }, -1, false, 2, Pi * 4, true },
        TOffsetCase {
            "circle_smaller_than_offset", [] { return Disc(3); }, -3.5L, false, 0, 0, false },
        TOffsetCase { "stadium_arcs_shorter_than_offset", Stadium, -2.5L, false, 0, 0, false },
        TOffsetCase { "stadium_outwards", Stadium, 1, false, 4, 6 * 10 + 9 * Pi, true },
        TOffsetCase { "collinear_join", SquareWithSplitSide, 1, false, 5, 144, true },
        TOffsetCase {
            "collinear_join_with_arcs", SquareWithSplitSide, 1, true, 9, 100 + 40 + Pi, true }),
    [](const ::testing::TestParamInfo<TOffsetCase> &i) { return std::string(i.param.Name); });

TEST(KonturOffset, OpenPathOffsetsLeftAndRight)
{
    // An open path turning right: the left offset is the outer side of the corner; a
    // turn of exactly pi/2 is closed by extending the sides unless UseBogen is set.
    auto k = Polygon({ KonturenOffsetV(0, 0), KonturenOffsetV(10, 0), KonturenOffsetV(10, -10) }, false);
    // The first side moves to y = 1 and the second, running down, to x = 11; they meet at (11,1).
    // The free ends move only at right angles to their sides.
    k->Parallele(1, false);
    ASSERT_EQ(k->Size(), 2);
    EXPECT_NEAR_V(k->Head()->P0(), KonturenOffsetV(0, 1));
    EXPECT_NEAR_V(k->Head()->P1(), KonturenOffsetV(11, 1));
    EXPECT_NEAR_V(k->Tail()->P1(), KonturenOffsetV(11, -10));

    auto a = Polygon({ KonturenOffsetV(0, 0), KonturenOffsetV(10, 0), KonturenOffsetV(10, -10) }, false);
    a->SetUseBogen(true);
    a->Parallele(1, false);
    ASSERT_EQ(a->Size(), 3);
    auto *arc = dynamic_cast<TBogen *>(a->Head()->NextElement());
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->Phi(), -Pi / 2, 1e-9); // clockwise round the outer corner
    // The arc is centred on the original corner, which lies exactly the offset distance from both
    // moved sides.
    EXPECT_NEAR_V(arc->PM(), KonturenOffsetV(10, 0));
    ExpectConnected(*a);

    // The right offset is the inner side: the sides are cut back.
    auto r = Polygon({ KonturenOffsetV(0, 0), KonturenOffsetV(10, 0), KonturenOffsetV(10, -10) }, false);
    r->Parallele(-1, false);
    ASSERT_EQ(r->Size(), 2);
    EXPECT_NEAR_V(r->Head()->P1(), KonturenOffsetV(9, -1));
}

TEST(KonturOffset, ReversalNegatesTheOffsetSide)
{
    // Offsetting the reversed path by -d gives the offset by d, reversed.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        std::vector<TVektor> pts = { KonturenOffsetV(0, 0) };
        // Each step advances x by 5 to 15 and changes y by at most 8, so the path cannot cross
        // itself.
        for (int i = 1; i < 6; ++i)
            pts.push_back(pts.back() + KonturenOffsetV(10 + 5 * u(rng), 8 * u(rng)));
        for (bool arcs : { false, true }) {
            auto a = Polygon(pts, false);
            auto b = Polygon(pts, false);
            a->SetUseBogen(arcs);
            b->SetUseBogen(arcs);
            b->Reverse();
            a->Parallele(0.7L, false);
            b->Parallele(-0.7L, false);
            // The second reversal restores the original direction, so that the two contours can be
            // compared element by element from the head.
            b->Reverse();
            // Must stop the test on a mismatch: the loop below tests only x for null and would run
            // off the end of a shorter b.
            ASSERT_EQ(a->Size(), b->Size());
            for (TElement *x = a->Head(), *y = b->Head(); x;
                 x = x->NextElement(), y = y->NextElement()) {
                EXPECT_TRUE(KonturenOffsetNear(x->P0(), y->P0(), 1e-9));
                EXPECT_TRUE(KonturenOffsetNear(x->P1(), y->P1(), 1e-9));
                EXPECT_EQ(x->ClassName(), y->ClassName());
            }
        }
    }
}

// The first two lines lie on y = 0 with a gap from x = 4 to x = 6, so trimming finds no crossing
// point to cut at. One element goes, and the outcome must be the same for both values of
// senseClock.
TEST(KonturTrimm, CollinearLinesWithAGapLoseTheSecond)
{
    for (bool senseClock : { false, true }) {
        SCOPED_TRACE(senseClock);
        TKontur k;
        k.SetNoSort(true);
        k.AddGerade(KonturenOffsetV(0, 0), KonturenOffsetV(4, 0));
        k.AddGerade(KonturenOffsetV(6, 0), KonturenOffsetV(10, 0));
        k.AddGerade(KonturenOffsetV(10, 0), KonturenOffsetV(10, 5));
        TElement *p = k.Head();
        TElement *q = p->NextElement();
        k.Trimm(p, q, senseClock);
        EXPECT_EQ(k.Size(), 2);
        // Both pointers must name elements of the shortened contour afterwards, so that a caller
        // can carry on from them.
        EXPECT_EQ(p, k.Head());
        EXPECT_EQ(q, k.Tail());
    }
}

// The second line and the sixth cross at (5,5). The three lines between them form the loop and
// disappear, leaving 7 - 3 = 4, with the crossing lines cut to end and start at (5,5). The short
// lines before and after matter: without them the crossing pair would be head and tail, which the
// second half of the test treats differently.
TEST(KonturPairCheck, BowTieLosesTheElementsBetweenTheCrossing)
{
    TKontur k;
    k.SetNoSort(true);
    k.AddGerade(KonturenOffsetV(-5, 0), KonturenOffsetV(0, 0));
    k.AddGerade(KonturenOffsetV(0, 0), KonturenOffsetV(10, 10));
    k.AddGerade(KonturenOffsetV(10, 10), KonturenOffsetV(12, 10));
    k.AddGerade(KonturenOffsetV(12, 10), KonturenOffsetV(12, 0));
    k.AddGerade(KonturenOffsetV(12, 0), KonturenOffsetV(10, 0));
    k.AddGerade(KonturenOffsetV(10, 0), KonturenOffsetV(0, 10));
    k.AddGerade(KonturenOffsetV(0, 10), KonturenOffsetV(-5, 10));
    k.PairCheck();
    ASSERT_EQ(k.Size(), 4);
    EXPECT_NEAR_V(k.Head()->NextElement()->P1(), KonturenOffsetV(5, 5));
    EXPECT_NEAR_V(k.Tail()->PrevElement()->P0(), KonturenOffsetV(5, 5));

    // Head and tail count as neighbours: their crossing is kept.
    TKontur open;
    open.SetNoSort(true);
    open.AddGerade(KonturenOffsetV(0, 0), KonturenOffsetV(10, 10));
    open.AddGerade(KonturenOffsetV(10, 10), KonturenOffsetV(12, 10));
    open.AddGerade(KonturenOffsetV(12, 10), KonturenOffsetV(10, 0));
    open.AddGerade(KonturenOffsetV(10, 0), KonturenOffsetV(0, 10));
    open.PairCheck();
    EXPECT_EQ(open.Size(), 4);
}

// The loop removal with the box index must equal the plain double loop.
TEST(KonturPairCheck, IndexedEqualsThePlainDoubleLoop)
{
    // Reference version: compares each element with all later ones and cuts out the loop between
    // two that cross. The order of the pairs is part of the result, because each cut changes the
    // elements that later comparisons see.
    auto naive = [](TKontur &k) {
        for (TElement *p = k.Head(); p; p = p->NextElement()) {
            // Starts two elements on, since direct neighbours share an end point anyway.
            TElement *q = p->NextElement() ? p->NextElement()->NextElement() : nullptr;
            while (q) {
                TVektor s1, s2;
                const int n = p->SchnittReal(*q, s1, s2, false);
                // Head and tail of a closed contour touch at one point without forming a loop, so
                // a single hit between neighbours is ignored. Two hits always count.
                const bool nb = q == p->NextElement() || q == p->PrevElement()
                    || (p == k.Head() && q == k.Tail());
                if (n > 1 || (n == 1 && !nb)) {
                    p->DeleteUntil(q);
                    // With two crossings the one nearer to the start of p is used. Then p loses
                    // its end and q its beginning, so both meet at s.
                    const TVektor s = n > 1 ? NaehererPunkt(s1, s2, p->P0()) : s1;
                    p->CutTo(s, false);
                    q->CutTo(s, true);
                }
                q = q->NextElement();
            }
        }
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 20);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        // Two identical contours are built because both methods change theirs in place.
        TKontur a, b;
        a.SetNoSort(true);
        b.SetNoSort(true);
        TVektor p = KonturenOffsetV(u(rng), u(rng));
        for (int i = 0; i < 40; ++i) {
            const TVektor q = KonturenOffsetV(u(rng), u(rng));
            // Every fourth piece is a half circle: its centre is the midpoint of the chord from p
            // to q. The last argument alternates, true for i = 3, false for i = 7 and so on, so
            // both variants occur.
            if (i % 4 == 3) {
                a.AddElement(TBogen::InitMPP(Mittelpunkt(p, q), p, q, i % 8 == 3));
                b.AddElement(TBogen::InitMPP(Mittelpunkt(p, q), p, q, i % 8 == 3));
            } else {
                a.AddGerade(p, q);
                b.AddGerade(p, q);
            }
            p = q;
        }
        a.PairCheck();
        naive(b);
        ASSERT_EQ(a.Size(), b.Size());
        for (TElement *x = a.Head(), *y = b.Head(); x; x = x->NextElement(), y = y->NextElement()) {
            // Compared bit for bit, without tolerance: the index may only skip pairs that do not
            // cross, not change the order of the cuts or the arithmetic.
            EXPECT_TRUE(SameBits(x->P0(), y->P0()));
            EXPECT_TRUE(SameBits(x->P1(), y->P1()));
        }
    }
}

// These lines were never given a correction code, so the radius of 2 must have no effect. The
// in-place variant then runs on the same, still unchanged contour.
TEST(KonturKorrektur, NoCorrectionChangesNothing)
{
    auto k = Polygon({ KonturenOffsetV(0, 0), KonturenOffsetV(10, 0), KonturenOffsetV(10, 10) }, false);
    k->Korrektur(2);
    ASSERT_EQ(k->Size(), 2);
    EXPECT_NEAR_V(k->Head()->P0(), KonturenOffsetV(0, 0));
    EXPECT_NEAR_V(k->Tail()->P1(), KonturenOffsetV(10, 10));
    k->KorrekturPrim(2);
    EXPECT_NEAR_V(k->Head()->P1(), KonturenOffsetV(10, 0));
}

TEST(KonturKorrektur, RunMovesLeftAndPlungeFollows)
{
    // Approach (correction 1), a cut along X, a plunge, a cut further, departure (0).
    auto build = [] {
        // The codes work along the path: 1 on the approach switches the offset to the left on for
        // what follows, -1 keeps the state of the element before, and 0 on the departure ends it.
        auto k = TKontur::CreateSimple();
        auto add = [&](TVektor a, TVektor b, int corr) {
            auto g = std::make_unique<TGerade>(a, b);
            g->SetKorrektur(corr);
            k->AddElement(std::move(g));
        };
        add(KonturenOffsetV(-5, -5, 0), KonturenOffsetV(0, 0, 0), 1);
        add(KonturenOffsetV(0, 0, 0), KonturenOffsetV(10, 0, 0), -1);
        // The plunge has no length in the XY plane and therefore no side of its own to move to. It
        // has to take over the shift of the cut before it, or the path would tear at (10,0).
        add(KonturenOffsetV(10, 0, 0), KonturenOffsetV(10, 0, -3), -1);
        add(KonturenOffsetV(10, 0, -3), KonturenOffsetV(20, 0, -3), -1);
        add(KonturenOffsetV(20, 0, -3), KonturenOffsetV(25, -5, -3), 0);
        return k;
    };
    for (bool prim : { false, true }) {
        SCOPED_TRACE(prim);
        auto k = build();
        if (prim)
            k->KorrekturPrim(2);
        else
            k->Korrektur(2);
        ASSERT_EQ(k->Size(), 5);
        TElement *cut1 = k->Head()->NextElement();
        TElement *plunge = cut1->NextElement();
        TElement *cut2 = plunge->NextElement();
        EXPECT_NEAR_V(cut1->P0(), KonturenOffsetV(0, 2, 0));
        EXPECT_NEAR_V(cut1->P1(), KonturenOffsetV(10, 2, 0));
        EXPECT_NEAR_V(plunge->P0(), KonturenOffsetV(10, 2, 0));
        EXPECT_NEAR_V(plunge->P1(), KonturenOffsetV(10, 2, -3));
        EXPECT_NEAR_V(k->Head()->P1(), KonturenOffsetV(0, 2, 0)); // the approach is stretched
        if (!prim) {
            // The departure starts at the end of the offset run.
            EXPECT_NEAR_V(cut2->P1(), KonturenOffsetV(20, 2, -3));
            EXPECT_NEAR_V(k->Tail()->P0(), KonturenOffsetV(20, 2, -3));
        } else {
            // In place, the departure is still under the correction of the element
            // before it: it is offset too and returns to its programmed end.
            const Extended h = std::sqrt(2.0L);
            EXPECT_NEAR_V(cut2->P1(), KonturenOffsetV(20 + h, h, -3));
            EXPECT_NEAR_V(k->Tail()->P0(), KonturenOffsetV(20 + h, h, -3));
            EXPECT_NEAR_V(k->Tail()->P1(), KonturenOffsetV(25, -5, -3));
        }
    }
}

TEST(KonturKorrektur, OuterCornerIsCutOrRoundedAsTheContourSays)
{
    // Approach, two sides of a square turning left with the tool on the right (outside),
    // departure. The outer corner at (10, 0): the offset sides meet at (12, -2), or a
    // quarter circle of radius 2 about the corner joins (10, -2) and (12, 0).
    for (const bool arcs : { false, true }) {
        SCOPED_TRACE(arcs);
        auto k = TKontur::CreateSimple();
        k->SetUseBogen(arcs);
        const auto add = [&](TVektor a, TVektor b, int corr) {
            auto g = std::make_unique<TGerade>(a, b);
            g->SetKorrektur(corr);
            k->AddElement(std::move(g));
        };
        // Code 2 puts the tool on the right, so the side along X moves down to y = -2 and the side
        // along Y moves out to x = 12.
        add(KonturenOffsetV(-5, 5), KonturenOffsetV(0, 0), 2);
        add(KonturenOffsetV(0, 0), KonturenOffsetV(10, 0), -1);
        add(KonturenOffsetV(10, 0), KonturenOffsetV(10, 10), -1);
        add(KonturenOffsetV(10, 10), KonturenOffsetV(15, 15), 0);
        k->Korrektur(2);
        ASSERT_EQ(k->Size(), arcs ? 5 : 4);
        TElement *first = k->Head()->NextElement();
        TElement *second = first->NextElement();
        if (arcs) {
            auto *corner = dynamic_cast<TCustomBogen *>(second);
            ASSERT_NE(corner, nullptr);
            EXPECT_NEAR_V(corner->PM(), KonturenOffsetV(10, 0));
            EXPECT_NEAR(double(corner->Radius()), 2, 1e-9);
            EXPECT_NEAR_V(corner->P0(), KonturenOffsetV(10, -2));
            EXPECT_NEAR_V(corner->P1(), KonturenOffsetV(12, 0));
            // The path turns left here, and the arc from (10,-2) to (12,0) turns the same way,
            // counterclockwise.
            EXPECT_FALSE(corner->Clock());
            // Steps over the arc, so that the checks below see the second side in both variants.
            second = second->NextElement();
        }
        EXPECT_NEAR_V(first->P1(), arcs ? KonturenOffsetV(10, -2) : KonturenOffsetV(12, -2));
        EXPECT_NEAR_V(second->P0(), arcs ? KonturenOffsetV(12, 0) : KonturenOffsetV(12, -2));
        EXPECT_NEAR_V(second->P1(), KonturenOffsetV(12, 10));
    }
}

TEST(KonturClip, OutsideInsideAndAcross)
{
    const TFRect win { KonturenOffsetV(0, 0), KonturenOffsetV(10, 10) };
    auto outside = SquareCCW(5);
    outside->MoveDelta(KonturenOffsetV(20, 20));
    // False means that nothing is left inside the window; the contour itself is emptied as well.
    EXPECT_FALSE(outside->ClipToWindow(win));
    EXPECT_EQ(outside->Size(), 0);

    auto inside = SquareCCW(5);
    inside->MoveDelta(KonturenOffsetV(2, 2));
    EXPECT_TRUE(inside->ClipToWindow(win));
    EXPECT_EQ(inside->Size(), 4);

    // A square overlapping the right edge: the part beyond is replaced by the edge.
    auto across = Polygon({ KonturenOffsetV(5, 2, -4), KonturenOffsetV(15, 2, -4), KonturenOffsetV(15, 8, -4), KonturenOffsetV(5, 8, -4) });
    EXPECT_TRUE(across->ClipToWindow(win));
    EXPECT_TRUE(across->Closed());
    // Of the part from x = 5 to 15 and y = 2 to 8 only x up to 10 remains: 5 * 6 = 30.
    EXPECT_NEAR(across->Flaeche(), 30, 1e-9);
    int closing = 0;
    for (TElement *e = across->Head(); e; e = e->NextElement()) {
        EXPECT_LE(e->P0().x, 10 + KonturenOffsetTol);
        EXPECT_NEAR(e->P0().z, -4, KonturenOffsetTol); // crossings keep the contour's depth
        // The edge inserted along the window border carries tag -3. Just one is expected, because
        // the contour leaves and re-enters through the same border.
        closing += e->Tag() == -3;
    }
    EXPECT_EQ(closing, 1);
}

TEST(KonturClip, ArcsCrossingAnEdge)
{
    // A circle of two half arcs about (10, 5), starting on the right, cut by the right
    // edge x = 10: each half crosses once; the half that enters waits at the tail for
    // its predecessor and is joined to it along the edge.
    auto k = std::make_unique<TKontur>();
    k->AddBogen(KonturenOffsetV(10, 5), 3, 0, Pi);
    k->AddBogen(KonturenOffsetV(10, 5), Pi);
    k->GetTopology();
    EXPECT_TRUE(k->ClipToWindow(TFRect { KonturenOffsetV(0, 0), KonturenOffsetV(10, 10) }));
    EXPECT_TRUE(k->Closed());
    // The centre lies on the edge x = 10, so exactly the left half of the disc of radius 3
    // remains. The three elements are two quarter arcs and the edge from (10,8) to (10,2).
    EXPECT_NEAR(k->Flaeche(), 9 * Pi / 2, 1e-6);
    EXPECT_EQ(k->Size(), 3);

    // A full arc through the window: the part outside between two crossings of the
    // bottom edge is replaced by the edge.
    auto d = std::make_unique<TKontur>();
    // Starts at the top, (5,3), inside the window, so the crossings of y = 0 fall in different
    // arcs: the first half leaves on the left, the second returns on the right.
    d->AddBogen(KonturenOffsetV(5, 1), 2, Pi / 2, Pi);
    d->AddBogen(KonturenOffsetV(5, 1), Pi);
    d->GetTopology();
    EXPECT_TRUE(d->ClipToWindow(TFRect { KonturenOffsetV(0, 0), KonturenOffsetV(10, 10) }));
    EXPECT_TRUE(d->Closed());
    // Area of a circular segment, r * r / 2 * (angle - sin(angle)). The chord is 1 from the
    // centre, so the angle is 2 * acos(1/2) = 2 * Pi / 3, and about 2.46 is taken from the full
    // 12.57.
    const Extended segment = 2 * (2 * Pi / 3 - std::sin(2 * Pi / 3)); // r = 2, 1 off centre
    EXPECT_NEAR(d->Flaeche(), 4 * Pi - segment, 1e-6);
}

TEST(KonturPairCheck, HostileCoordinatesStayDefined)
{
    // Far-off, huge and NaN coordinates go through the indexes without harm.
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    TKontur k;
    k.SetNoSort(true);
    k.AddGerade(KonturenOffsetV(0, 0), KonturenOffsetV(1e300L, 1));
    k.AddGerade(KonturenOffsetV(1e300L, 1), KonturenOffsetV(nan, 0));
    k.AddGerade(KonturenOffsetV(nan, 0), KonturenOffsetV(-1e300L, -1e300L));
    k.AddGerade(KonturenOffsetV(-1e300L, -1e300L), KonturenOffsetV(0, 5));
    k.AddGerade(KonturenOffsetV(0, 5), KonturenOffsetV(0, 0));
    k.PairCheck();
    // No exact result is defined for such input, so only a lower bound is asked for; the point is
    // that PairCheck returns with a usable contour.
    EXPECT_GE(k.Size(), 2);
    // SetNoSort is not called here, because sorting is what this part tests.
    TKontur s;
    s.AddGerade(KonturenOffsetV(nan, 0), KonturenOffsetV(1, 1));
    // 5e4000 exceeds the range of a double, so converting it to one on the way would not keep its
    // value.
    s.AddGerade(KonturenOffsetV(5e4000L, 1), KonturenOffsetV(2, 2));
    s.AddGerade(KonturenOffsetV(1, 1), KonturenOffsetV(2, 2));
    TKonturList target;
    s.Sortiere(&target);
    EXPECT_TRUE(s.Sortiert());
    // Sorting may move elements to other contours in target, but the sum over s and the first two
    // of them must still be the three lines added: none lost, none doubled. The Count() checks
    // keep Items() within range.
    EXPECT_EQ(s.Size() + (target.Count() > 0 ? target.Items(0)->Size() : 0)
            + (target.Count() > 1 ? target.Items(1)->Size() : 0),
        3);
}

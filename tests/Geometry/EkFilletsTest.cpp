#include "Geometry/EkFillets.h"

#include "Geometry/EkPlaneGeometry.h"
#include "GeometryTestUtils.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

::testing::AssertionResult Nahe(const TVektor &a, const TVektor &b, Extended eps = 1e-15L)
{
    if (Abstand3D(a, b) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << static_cast<double>(a.x) << ", " << static_cast<double>(a.y) << ", "
        << static_cast<double>(a.z) << ") vs (" << static_cast<double>(b.x) << ", "
        << static_cast<double>(b.y) << ", " << static_cast<double>(b.z) << ")";
}

void FilletsExpectNear(Extended a, Extended b, Extended eps = 1e-15L)
{
    EXPECT_LE(std::fabs(a - b), eps) << static_cast<double>(a) << " vs " << static_cast<double>(b);
}

TEST(EkFillets, LineLineTurnsLeftAndRight)
{
    struct Case {
        const char *name;
        TVektor q1, q2;
        bool rechts;
        TVektor m, t1, t2;
    };
    const Case cases[] = {
        { "left turn", { 10, 0, 0 }, { 10, 10, 0 }, false, { 8, 2, 0 }, { 8, 0, 0 }, { 10, 2, 0 } },
        { "second line reversed: right turn", { 10, 10, 0 }, { 10, 0, 0 }, true, { 8, -2, 0 },
            { 8, 0, 0 }, { 10, -2, 0 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TVektor m, t1, t2;
        bool rechts = !c.rechts;
        ASSERT_EQ(
            VerrundungGeradeGerade({ 0, 0, 0 }, { 10, 0, 0 }, c.q1, c.q2, 2, m, t1, t2, rechts), 1);
        EXPECT_EQ(rechts, c.rechts);
        EXPECT_TRUE(Nahe(m, c.m));
        EXPECT_TRUE(Nahe(t1, c.t1));
        EXPECT_TRUE(Nahe(t2, c.t2));
    }
}

TEST(EkFillets, LineLineParallelGivesNothing)
{
    TVektor m { 1, 1, 1 }, t1 { 1, 1, 1 }, t2 { 1, 1, 1 };
    bool rechts = true;
    EXPECT_EQ(VerrundungGeradeGerade(
                  { 0, 0, 0 }, { 10, 0, 0 }, { 10, 5, 0 }, { 20, 5, 0 }, 2, m, t1, t2, rechts),
        0);
    EXPECT_TRUE(SameBits(m, NullVektor));
    EXPECT_TRUE(SameBits(t1, NullVektor));
    EXPECT_FALSE(rechts);
    EXPECT_EQ(VerrundungGeradeGerade(
                  { 0, 0, 0 }, { 10, 0, 0 }, { 10, 0, 0 }, { 20, 0, 0 }, 2, m, t1, t2, rechts),
        0);
}

// Line (0,0)->(6,0) into the clockwise arc from (6,0) about (10,3), radius 5: a left
// turn whose fillet touches the arc's circle from outside.
TEST(EkFillets, LineArcAcrossTheCircle)
{
    const TVektor m { 10, 3, 0 };
    TVektor mf, tl, tk;
    bool rechts = true;
    ASSERT_EQ(VerrundungGeradeKreis({ 0, 0, 0 }, { 6, 0, 0 }, { 6, 0, 0 }, { 10, 8, 0 }, m, true, 1,
                  mf, tl, tk, rechts),
        1);
    EXPECT_FALSE(rechts);
    const Extended x = 10 - std::sqrt(32.0L);
    EXPECT_TRUE(Nahe(mf, { x, 1, 0 }, 1e-14L));
    EXPECT_TRUE(Nahe(tl, { x, 0, 0 }, 1e-14L));
    FilletsExpectNear(Abstand2D(tk, m), 5);
    FilletsExpectNear(Abstand2D(tk, mf), 1);
}

// The line passes the circle: the fillet lies between them, outside the circle.
TEST(EkFillets, LineArcBesideTheCircle)
{
    const TVektor m { 10, 5, 0 };
    TVektor mf, tl, tk;
    bool rechts;
    // Line y = 0 towards (10,0); counter-clockwise arc of radius 4 about (10,5), from
    // its lowest point (10,1).
    ASSERT_EQ(VerrundungGeradeKreis({ 0, 0, 0 }, { 10, 0, 0 }, { 10, 1, 0 }, { 14, 5, 0 }, m, false,
                  2, mf, tl, tk, rechts),
        1);
    EXPECT_TRUE(rechts);
    FilletsExpectNear(mf.y, 2);
    FilletsExpectNear(Abstand2D(mf, m), 6);
    FilletsExpectNear(tl.y, 0);
    FilletsExpectNear(Abstand2D(tk, m), 4);
    EXPECT_LT(mf.x, 10); // the candidate nearer to the corner
    // Too far apart for the radius.
    EXPECT_EQ(VerrundungGeradeKreis({ 0, 0, 0 }, { 10, 0, 0 }, { 10, 1, 0 }, { 14, 5, 0 }, m, false,
                  0.4L, mf, tl, tk, rechts),
        0);
}

// A line of coincident points used to end in an assertion and a "geometric error"
// exception; it is no fillet.
TEST(EkFillets, LineArcWithoutLineGivesNothing)
{
    TVektor mf, tl, tk;
    bool rechts;
    EXPECT_EQ(VerrundungGeradeKreis({ 6, 0, 0 }, { 6, 0, 0 }, { 6, 0, 0 }, { 10, 8, 0 },
                  { 10, 3, 0 }, true, 1, mf, tl, tk, rechts),
        0);
    EXPECT_TRUE(SameBits(mf, NullVektor));
}

TEST(EkFillets, ArcArc)
{
    // Counter-clockwise arc about (0,0) from (5,0) to the corner (4,3), then the
    // counter-clockwise arc about (8,0) from (4,3): a left turn.
    const TVektor m1 { 0, 0, 0 }, m2 { 8, 0, 0 };
    TVektor m, t1, t2;
    bool rechts = true;
    ASSERT_EQ(VerrundungKreisKreis({ 5, 0, 0 }, { 4, 3, 0 }, { 4, 3, 0 }, { 3, 0, 0 }, m1, m2,
                  false, false, 0.5L, m, t1, t2, rechts),
        1);
    EXPECT_FALSE(rechts);
    EXPECT_TRUE(Nahe(m, { 4, std::sqrt(4.25L), 0 }, 1e-15L));
    FilletsExpectNear(Abstand2D(t1, m1), 5);
    FilletsExpectNear(Abstand2D(t2, m2), 5);
    FilletsExpectNear(Abstand2D(t1, m), 0.5L);
    FilletsExpectNear(Abstand2D(t2, m), 0.5L);
    // Far apart: d > R1 + R2 + R.
    EXPECT_EQ(VerrundungKreisKreis({ 1, 0, 0 }, { 0, 1, 0 }, { 21, 0, 0 }, { 20, 1, 0 }, m1,
                  { 20, 0, 0 }, false, false, 1, m, t1, t2, rechts),
        0);
    EXPECT_TRUE(SameBits(m, NullVektor));
}

TEST(EkFillets, ArcArcApart)
{
    // Circles of radius 1 about (0,0) and (4,0), 2 apart; fillet radius 2 touches both
    // from outside.
    TVektor m, t1, t2;
    bool rechts;
    ASSERT_EQ(VerrundungKreisKreis({ 0, -1, 0 }, { 1, 0, 0 }, { 3, 0, 0 }, { 4, 1, 0 }, { 0, 0, 0 },
                  { 4, 0, 0 }, false, true, 2, m, t1, t2, rechts),
        1);
    FilletsExpectNear(Abstand2D(m, { 0, 0, 0 }), 3);
    FilletsExpectNear(Abstand2D(m, { 4, 0, 0 }), 3);
    EXPECT_TRUE(Nahe(t1, PunktImAbstand(m, { 0, 0, 0 }, 1)));
    EXPECT_TRUE(rechts); // arcs of different directions: the second arc's flag
}

// The biarc's defining properties: both arcs start and end where they should, share
// the joint, and are tangent there (centres and joint on one line).
void ExpectBiarc(const TVektor &p1, const TVektor &p2, Extended w1, Extended w2)
{
    TVektor j, m1, m2;
    Extended r1, r2, b1, b2;
    ASSERT_EQ(Doppelbogen(p1, p2, w1, w2, j, m1, m2, r1, r2, b1, b2), 1);
    FilletsExpectNear(Abstand2D(p1, m1), std::fabs(r1), 1e-14L);
    FilletsExpectNear(Abstand2D(j, m1), std::fabs(r1), 1e-14L);
    FilletsExpectNear(Abstand2D(j, m2), std::fabs(r2), 1e-14L);
    FilletsExpectNear(Abstand2D(p2, m2), std::fabs(r2), 1e-14L);
    EXPECT_TRUE(Nahe(DrehePunkt(j, m2, b2), p2, 1e-13L));
    const TVektor a = j - m1;
    const TVektor b = m2 - j;
    FilletsExpectNear(a.x * b.y - a.y * b.x, 0, 1e-13L);
    // Leaving P1 in direction W1.
    const Extended tangente = Winkel(m1, p1) + (b1 < 0 ? -Pi / 2 : Pi / 2);
    FilletsExpectNear(NormWinkelPi(tangente - w1), 0, 1e-15L);
}

TEST(EkFillets, Doppelbogen)
{
    // Pieces of the ellipse (10 cos t, 4 sin t), as the ellipse approximation uses them.
    const auto punkt = [](Extended t) { return TVektor { 10 * std::cos(t), 4 * std::sin(t), 0 }; };
    const auto richtung = [](Extended t) { return std::atan2(4 * std::cos(t), -10 * std::sin(t)); };
    const struct {
        const char *name;
        Extended t0, t1;
    } stuecke[] = {
        { "quarter", 0, Pi / 2 },
        { "first eighth", 0, Pi / 4 },
        { "second eighth", Pi / 4, Pi / 2 },
        { "third quarter", Pi, 3 * Pi / 2 },
    };
    for (const auto &st : stuecke) {
        SCOPED_TRACE(st.name);
        ExpectBiarc(punkt(st.t0), punkt(st.t1), richtung(st.t0), richtung(st.t1));
    }
    // Symmetric case: the joint falls on the start, one arc does it all.
    TVektor j, m1, m2;
    Extended r1, r2, b1, b2;
    ASSERT_EQ(
        Doppelbogen({ 0, 0, 0 }, { 10, 0, 0 }, Pi / 4, -Pi / 4, j, m1, m2, r1, r2, b1, b2), 1);
    FilletsExpectNear(r1, std::sqrt(50.0L), 1e-14L);
    FilletsExpectNear(r2, std::sqrt(50.0L), 1e-14L);
    EXPECT_TRUE(Nahe(m1, { 5, -5, 0 }, 1e-14L));
    FilletsExpectNear(b2, -Pi / 2, 1e-14L);
    // Parallel tangents with the points not on one line: no biarc.
    EXPECT_EQ(Doppelbogen({ 0, 0, 0 }, { 10, 2, 0 }, 0, 0, j, m1, m2, r1, r2, b1, b2), 0);
    EXPECT_TRUE(SameBits(j, NullVektor));
}

TEST(EkFillets, TangenteKreisKreis)
{
    struct Case {
        const char *name;
        TVektor m2;
        Extended r1, r2;
        TVektor pick1, pick2;
        TVektor p1, p2;
    };
    const Extended s = std::sqrt(0.96L);
    const Case cases[] = {
        { "upper outer tangent", { 10, 0, 0 }, 1, 1, { 1, 2, 0 }, { 9, 2, 0 }, { 0, 1, 0 },
            { 10, 1, 0 } },
        { "picks given the other way round", { 10, 0, 0 }, 1, 1, { 9, 2, 0 }, { 1, 2, 0 },
            { 0, 1, 0 }, { 10, 1, 0 } },
        { "lower outer tangent", { 10, 0, 0 }, 1, 1, { 1, -2, 0 }, { 9, -2, 0 }, { 0, -1, 0 },
            { 10, -1, 0 } },
        { "inner tangent", { 10, 0, 0 }, 1, 1, { 1, 2, 0 }, { 9, -2, 0 }, { 0.2L, s, 0 },
            { 9.8L, -s, 0 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TVektor p1 = c.pick1, p2 = c.pick2;
        ASSERT_EQ(TangenteKreisKreis({ 0, 0, 0 }, c.m2, c.r1, c.r2, p1, p2), 1);
        EXPECT_TRUE(Nahe(p1, c.p1));
        EXPECT_TRUE(Nahe(p2, c.p2));
    }
}

TEST(EkFillets, TangenteKreisKreisDifferentRadii)
{
    const TVektor m1 { 0, 0, 0 }, m2 { 10, 0, 0 };
    for (const bool gross1 : { true, false }) {
        SCOPED_TRACE(gross1 ? "circle 1 larger" : "circle 2 larger");
        const Extended r1 = gross1 ? 2 : 1;
        const Extended r2 = gross1 ? 1 : 2;
        TVektor p1 { 0, 3, 0 }, p2 { 10, 3, 0 };
        ASSERT_EQ(TangenteKreisKreis(m1, m2, r1, r2, p1, p2), 1);
        FilletsExpectNear(Abstand2D(p1, m1), r1);
        FilletsExpectNear(Abstand2D(p2, m2), r2);
        EXPECT_GT(p1.y, 0);
        EXPECT_GT(p2.y, 0);
        // Touching: the tangent is perpendicular to both radii.
        FilletsExpectNear(SkalarProdukt2D(p2 - p1, p1 - m1), 0, 1e-14L);
        FilletsExpectNear(SkalarProdukt2D(p2 - p1, p2 - m2), 0, 1e-14L);
    }
}

TEST(EkFillets, TangenteKreisKreisWithoutTangent)
{
    TVektor p1 { 1, 2, 0 }, p2 { 9, 2, 0 };
    EXPECT_EQ(
        TangenteKreisKreis({ 0, 0, 0 }, { 1, 0, 0 }, 5, 1, p1, p2), 0); // one inside the other
    EXPECT_EQ(TangenteKreisKreis({ 0, 0, 0 }, { 0, 0, 0 }, 5, 1, p1, p2), 0); // same centre
}

} // namespace

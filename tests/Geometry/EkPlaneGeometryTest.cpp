#include "Geometry/EkPlaneGeometry.h"

#include "GeometryTestUtils.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

constexpr Extended PlaneGeometryNaN = std::numeric_limits<Extended>::quiet_NaN();
constexpr Extended PlaneGeometryInf = std::numeric_limits<Extended>::infinity();

::testing::AssertionResult PlaneGeometryNahe(const TVektor &a, const TVektor &b, Extended eps = 1e-15L)
{
    if (Abstand3D(a, b) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << static_cast<double>(a.x) << ", " << static_cast<double>(a.y) << ", "
        << static_cast<double>(a.z) << ") vs (" << static_cast<double>(b.x) << ", "
        << static_cast<double>(b.y) << ", " << static_cast<double>(b.z) << ")";
}

// --- Angles -------------------------------------------------------------------------

TEST(EkPlaneGeometry, RadianNormalisation)
{
    EXPECT_EQ(Winkel({ 0, 0, 0 }, { -1, 0, 0 }), Pi);
    EXPECT_NEAR(static_cast<double>(NormWinkelPi(3 * Pi / 2)), static_cast<double>(-Pi / 2), 1e-18);
    EXPECT_EQ(NormWinkel2Pi(2 * Pi), 2 * Pi); // 2 pi itself stays
    EXPECT_EQ(NormWinkel2Pi(-Pi / 2), 3 * Pi / 2);
    EXPECT_EQ(GegenWinkel(-Pi / 2), 3 * Pi / 2);
    EXPECT_EQ(GegenWinkel(Pi / 2), -3 * Pi / 2);
    // Huge and infinite angles end (no endless stepping by 2 pi).
    const Extended w = NormWinkel2Pi(1e30L);
    EXPECT_TRUE(w >= 0 && w <= 2 * Pi);
    EXPECT_TRUE(std::isnan(NormWinkelPi(PlaneGeometryInf)));
}

// Degrees are rounded to 3 decimals with halves away from zero; counts and pixels
// round halves to even. 0.0625 lies exactly on a half of the third decimal.
TEST(EkPlaneGeometry, DegreeNormalisationRoundsHalvesAwayFromZero)
{
    struct Case {
        const char *name;
        Extended w;
        Extended n360;
        Extended n180;
    };
    const Case cases[] = {
        { "359.9996 rounds to 360, then reduced", 359.9996L, 0, 0 },
        { "-0.0004 rounds to 0", -0.0004L, 0, 0 },
        { "180 belongs to the lower half turn", 180, 180, -180 },
        { "exact half up: 0.0625 to 0.063", 0.0625L, 0.063L, 0.063L },
        { "exact half down: -0.0625 to -0.063", -0.0625L, 359.937L, -0.063L },
        { "several turns", 725.5L, 5.5L, 5.5L },
        { "-190", -190, 170, 170 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(static_cast<double>(NormWinkel360(c.w)), static_cast<double>(c.n360), 1e-12);
        EXPECT_NEAR(static_cast<double>(NormWinkel180(c.w)), static_cast<double>(c.n180), 1e-12);
    }
    EXPECT_TRUE(std::isnan(NormWinkel360(PlaneGeometryNaN)));
    EXPECT_TRUE(std::isnan(NormWinkel180(PlaneGeometryInf)));
    EXPECT_TRUE(GleicherWinkel(359.9999L, 0.0001L, 0));
    EXPECT_FALSE(GleicherWinkel(10, 10.5L, 0.4L));
}

TEST(EkPlaneGeometry, BogenWinkel)
{
    const TVektor m { 0, 0, 0 };
    EXPECT_EQ(BogenWinkel({ 1, 0, 0 }, { 1, 0, 5 }, m, false), 0); // S = E: 0, not 2 pi
    EXPECT_EQ(BogenWinkel({ 1, 0, 0 }, { 0, 1, 0 }, m, false), Pi / 2);
    EXPECT_EQ(BogenWinkel({ 1, 0, 0 }, { 0, 1, 0 }, m, true), -3 * Pi / 2);
    EXPECT_NEAR(static_cast<double>(BogenWinkelPi({ 1, 0, 0 }, { 0, -1, 0 }, m)),
        static_cast<double>(-Pi / 2), 1e-18);
}

// --- Rotations ---------------------------------------------------------------------

TEST(EkPlaneGeometry, RotationsAreExactAtQuarterTurns)
{
    EXPECT_TRUE(SameBits(DreheVektor({ 1, 0, 7 }, Pi / 2), { 0, 1, 7 }));
    EXPECT_TRUE(SameBits(DrehePunkt({ 2, 1, 3 }, { 1, 1, 3 }, Pi), { 0, 1, 3 }));
    struct Case {
        const char *name;
        int achse;
        TVektor v, expected;
    };
    const Case cases[] = {
        { "about X: Y to Z", 1, { 0, 1, 0 }, { 0, 0, 1 } },
        { "about Y: Z to X", 2, { 0, 0, 1 }, { 1, 0, 0 } },
        { "about Z: X to Y", 3, { 1, 0, 0 }, { 0, 1, 0 } },
        { "negative code turns back", -3, { 1, 0, 0 }, { 0, -1, 0 } },
        { "unknown code leaves V", 4, { 1, 2, 3 }, { 1, 2, 3 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SameBits(DreheUmAchse(c.achse, c.v, Pi / 2), c.expected));
    }
    EXPECT_TRUE(PlaneGeometryNahe(NeigeUndDrehe({ 0, 0, 1 }, Pi / 2, Pi / 2), { 0, 1, 0 }));
    EXPECT_TRUE(PlaneGeometryNahe(NeigeUndDrehe({ 1, 0, 0 }, 0, Pi / 2), { 0, 0, 1 }));
    EXPECT_TRUE(PlaneGeometryNahe(NeigeUndDrehe({ 0, 0, 2 }, 0, Pi / 6), { 1, 0, std::sqrt(3.0L) }, 1e-17L));
}

// --- Lines and distances -------------------------------------------------------------

TEST(EkPlaneGeometry, LineEquationIsSignedDistancePositiveLeft)
{
    Extended a, b, c;
    EXPECT_FALSE(GeradenGleichung({ 0, 0, 0 }, { 2, 0, 0 }, a, b, c));
    EXPECT_EQ(a * 3 + b * 1 + c, 1);
    EXPECT_TRUE(GeradenGleichung({ 1, 1, 0 }, { 1, 1, 9 }, a, b, c)); // coincident in XY
    EXPECT_THROW(AbstandPunktGleichung({ 0, 0, 0 }, a, b, c), EAssertionFailed);
    EXPECT_EQ(AbstandPunktGerade({ 1, -2, 0 }, { 0, 0, 0 }, { 5, 0, 0 }), -2);
    EXPECT_EQ(AbstandPunktGerade({ 3, 4, 0 }, { 0, 0, 0 }, { 0, 0, 0 }), 5);
    EXPECT_FALSE(MittelsenkrechteGleichung({ 0, 0, 0 }, { 2, 0, 0 }, a, b, c));
    EXPECT_NEAR(static_cast<double>(a * 1 + b * 7 + c), 0, 1e-18);
}

TEST(EkPlaneGeometry, PerpendicularFeet)
{
    Extended a, b, c;
    GeradenGleichung({ 0, 0, 0 }, { 10, 0, 0 }, a, b, c);
    EXPECT_TRUE(PlaneGeometryNahe(LotPunktGleichung({ 5, 5, 3 }, a, b, c), { 5, 0, 3 }));
    EXPECT_TRUE(SameBits(LotPunktGleichung({ 5, 0, 3 }, a, b, c), { 5, 0, 3 }));
    EXPECT_TRUE(PlaneGeometryNahe(LotPunktGerade({ 1, 1, 0 }, { 0, 0, 0 }, { 2, 2, 0 }), { 1, 1, 0 }));
    EXPECT_TRUE(PlaneGeometryNahe(LotPunktGerade({ 2, 0, 0 }, { 0, 0, 0 }, { 2, 2, 0 }), { 1, 1, 0 }, 1e-17L));
    EXPECT_TRUE(
        SameBits(LotPunktGerade({ 2, 0, 0 }, { 1, 1, 4 }, { 1, 1 + 1e-9L, 0 }), { 1, 1, 4 }));
}

TEST(EkPlaneGeometry, SegmentAndArcDistances)
{
    EXPECT_EQ(AbstandPunktStrecke({ 5, 3, 0 }, { 0, 0, 0 }, { 10, 0, 0 }), 3);
    EXPECT_EQ(AbstandPunktStrecke({ 13, 4, 0 }, { 0, 0, 0 }, { 10, 0, 0 }), 5);
    EXPECT_EQ(AbstandPunktStrecke({ 3, 4, 0 }, { 0, 0, 0 }, { 0, 0, 0 }), 5);
    // Quarter arc from (10,0) counter-clockwise to (0,10) about the origin.
    EXPECT_NEAR(
        static_cast<double>(AbstandPunktBogen({ 7, 7, 0 }, { 0, 0, 0 }, { 10, 0, 0 }, Pi / 2)),
        10 - std::sqrt(98.0), 1e-15);
    EXPECT_NEAR(
        static_cast<double>(AbstandPunktBogen({ 10, -3, 0 }, { 0, 0, 0 }, { 10, 0, 0 }, Pi / 2)), 3,
        1e-15);
    EXPECT_NEAR(
        static_cast<double>(AbstandPunktBogen({ 10, -3, 0 }, { 0, 0, 0 }, { 10, 0, 0 }, -Pi / 2)),
        std::sqrt(109.0) - 10, 1e-15);
}

TEST(EkPlaneGeometry, PointsAtDistance)
{
    TVektor a { 0, 0, 0 }, b { 10, 0, 0 };
    ParalleleStrecke(a, b, 2);
    EXPECT_TRUE(SameBits(a, { 0, 2, 0 }));
    EXPECT_TRUE(SameBits(b, { 10, 2, 0 }));
    EXPECT_TRUE(SameBits(PunktImAbstand({ 10, 0, 5 }, { 0, 0, 1 }, 3), { 3, 0, 5 }));
    EXPECT_TRUE(SameBits(PunktImAbstand({ 10, 0, 5 }, { 0, 0, 1 }, 0), { 0, 0, 1 }));
    EXPECT_TRUE(SameBits(PunktAufStrahl({ 10, 0, 10 }, { 0, 0, 0 }, 5), { 5, 0, 5 }));
    EXPECT_TRUE(
        PlaneGeometryNahe(WinkelhalbierendePunkt({ 0, 0, 0 }, { 5, 0, 0 }, { 0, 0.0005L, 0 }, 1, { 1, 1, 1 }),
            { 2, 1, 1 }));
}

// --- Intersections ---------------------------------------------------------------------

TEST(EkPlaneGeometry, LineLineAndTheOppositeDirectionQuirk)
{
    TVektor p;
    EXPECT_EQ(SchnittGeradeGerade({ 0, 0, 0 }, { 10, 0, 0 }, { 5, -5, 0 }, { 5, 5, 0 }, p), 1);
    EXPECT_EQ(p, TVektor::Create(5, 0, 0));
    EXPECT_EQ(SchnittGeradeGerade({ 0, 0, 0 }, { 10, 0, 0 }, { 0, 1, 0 }, { 10, 1, 0 }, p), 0);
    EXPECT_EQ(SchnittGeradeGerade({ 0, 1, 0 }, { 10, 1, 0 }, { 2, 1, 0 }, { 3, 1, 0 }, p), -1);
    // The same line run backwards counts as parallel, unless through the origin.
    EXPECT_EQ(SchnittGeradeGerade({ 0, 1, 0 }, { 10, 1, 0 }, { 10, 1, 0 }, { 0, 1, 0 }, p), 0);
    EXPECT_EQ(SchnittGeradeGerade({ 0, 0, 0 }, { 10, 0, 0 }, { 10, 0, 0 }, { 0, 0, 0 }, p), -1);
}

TEST(EkPlaneGeometry, SegmentSegment)
{
    TVektor p;
    int n;
    // A shared end point wins even on one line.
    EXPECT_EQ(
        SchnittStreckeStrecke({ 0, 0, 0 }, { 5, 0, 0 }, { 5, 0, 0 }, { 9, 0, 0 }, 0.001L, p, n), 1);
    EXPECT_TRUE(SameBits(p, { 5, 0, 0 }));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(
        SchnittStreckeStrecke({ 0, 0, 0 }, { 4, 0, 0 }, { 6, -1, 0 }, { 6, 1, 0 }, 0.001L, p, n),
        0);
    EXPECT_EQ(p, TVektor::Create(6, 0, 0)); // the crossing outside the first segment
    EXPECT_EQ(
        SchnittStreckeStrecke({ 0, 0, 0 }, { 4, 0, 0 }, { 0, 1, 0 }, { 4, 1, 0 }, 0.001L, p, n),
        -2);
    EXPECT_EQ(
        SchnittStreckeStrecke({ 0, 1, 0 }, { 4, 1, 0 }, { 5, 1, 0 }, { 9, 1, 0 }, 0.001L, p, n),
        -1);
    EXPECT_EQ(
        SchnittStreckeStrecke({ 0, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 }, { 4, 0, 0 }, 0.001L, p, n), 1);
    EXPECT_TRUE(PlaneGeometryNahe(p, { 2, 2, 0 }));
}

TEST(EkPlaneGeometry, LineCircle)
{
    TVektor s1, s2;
    EXPECT_EQ(SchnittGeradeKreis({ -20, 0, 0 }, { 20, 0, 0 }, { 0, 0, 0 }, 10, s1, s2), 2);
    EXPECT_TRUE(PlaneGeometryNahe(s1, { -10, 0, 0 }));
    EXPECT_TRUE(PlaneGeometryNahe(s2, { 10, 0, 0 }));
    // A line at distance 10 + 1e-20 from the centre touches the circle of radius 10.
    const Extended d = 10 + 1e-20L;
    EXPECT_EQ(SchnittGeradeKreis({ -20, d, 0 }, { 20, d, 0 }, { 0, 0, 0 }, 10, s1, s2), 1);
    EXPECT_TRUE(PlaneGeometryNahe(s1, { 0, 10, 0 }));
    EXPECT_EQ(SchnittGeradeKreis({ -20, 11, 0 }, { 20, 11, 0 }, { 0, 0, 0 }, 10, s1, s2), 0);
    EXPECT_TRUE(SameBits(s1, NullVektor));
    EXPECT_EQ(SchnittGeradeKreis({ 1, 1, 0 }, { 1, 1, 0 }, { 0, 0, 0 }, 10, s1, s2), -1);
    EXPECT_EQ(SchnittGeradeKreis({ -20, 0, 0 }, { 20, 0, 0 }, { 0, 0, 0 }, 0, s1, s2), -1);
}

TEST(EkPlaneGeometry, CircleCircle)
{
    TVektor s1, s2;
    EXPECT_EQ(SchnittKreisKreis({ 0, 0, 0 }, { 8, 0, 0 }, 5, -5, s1, s2), 2);
    EXPECT_TRUE(PlaneGeometryNahe(s1, { 4, 3, 0 }, 1e-17L) || PlaneGeometryNahe(s1, { 4, -3, 0 }, 1e-17L));
    EXPECT_TRUE(s1.x <= s2.x);
    EXPECT_EQ(SchnittKreisKreis({ 0, 0, 0 }, { 10, 0, 0 }, 5, 5, s1, s2), 1);
    EXPECT_TRUE(PlaneGeometryNahe(s1, { 5, 0, 0 }));
    EXPECT_EQ(SchnittKreisKreis({ 1, 1, 0 }, { 1, 1, 0 }, 5, 5, s1, s2), -1);
    EXPECT_EQ(SchnittKreisKreis({ 1, 1, 0 }, { 1, 1, 0 }, 5, 4, s1, s2), 0);
    EXPECT_EQ(SchnittKreisKreis({ 0, 0, 0 }, { 20, 0, 0 }, 5, 5, s1, s2), 0);
}

TEST(EkPlaneGeometry, SegmentArcKeepsValidPointsFirst)
{
    // Upper half circle of radius 10 from (10,0) to (-10,0).
    const TVektor m { 0, 0, 0 }, s { 10, 0, 0 }, e { -10, 0, 0 };
    TVektor p1, p2;
    int n;
    // The horizontal line y = 6 cuts the circle at x = -8 and 8, both on the arc; the
    // segment from x = 0 to 20 holds only x = 8, which must come first.
    EXPECT_EQ(
        SchnittStreckeBogen({ 0, 6, 0 }, { 20, 6, 0 }, s, e, m, 10, Pi, 0.001L, p1, p2, n), 1);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(PlaneGeometryNahe(p1, { 8, 6, 0 }, 1e-17L));
    // The lower line y = -6 meets only the other half of the circle.
    EXPECT_EQ(
        SchnittStreckeBogen({ -20, -6, 0 }, { 20, -6, 0 }, s, e, m, 10, Pi, 0.001L, p1, p2, n), 0);
    // Given arc first: the same point set.
    EXPECT_EQ(
        SchnittBogenStrecke(s, e, m, { 20, 6, 0 }, { 0, 6, 0 }, 10, Pi, 0.001L, p1, p2, n), 1);
    EXPECT_TRUE(PlaneGeometryNahe(p1, { 8, 6, 0 }, 1e-17L));
    // The clockwise (lower) arc from (10,0) to (-10,0) holds the lower points.
    EXPECT_EQ(
        SchnittStreckeBogen({ -20, -6, 0 }, { 20, -6, 0 }, s, e, m, 10, -Pi, 0.001L, p1, p2, n), 2);
}

TEST(EkPlaneGeometry, ArcArc)
{
    TVektor p1, p2;
    int n;
    // Circles about (0,0) and (8,0), radius 5, meet at (4, +-3). Arc 1: upper half of
    // circle 1; arc 2: the full circle 2 (S = E).
    EXPECT_EQ(SchnittBogenBogen({ 5, 0, 0 }, { -5, 0, 0 }, { 3, 0, 0 }, { 3, 0, 0 }, { 0, 0, 0 },
                  { 8, 0, 0 }, 5, 5, Pi, 2 * Pi, 0.001L, p1, p2, n),
        1);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(PlaneGeometryNahe(p1, { 4, 3, 0 }, 1e-17L));
}

TEST(EkPlaneGeometry, PointOnArc)
{
    const TVektor m { 0, 0, 0 };
    // S = E: the full circle.
    EXPECT_TRUE(PunktAufBogen({ 0, -10, 0 }, { 10, 0, 0 }, { 10, 0, 0 }, m, 0.001L, false));
    EXPECT_TRUE(PunktAufBogen({ -10, 0, 0 }, { 10, 0, 0 }, { 10, 0, 0 }, m, 0.001L, true));
    EXPECT_FALSE(PunktAufBogen({ 0, -10.1L, 0 }, { 10, 0, 0 }, { 10, 0, 0 }, m, 0.001L, false));
    EXPECT_TRUE(PunktAufBogen({ 0, 10, 0 }, { 10, 0, 0 }, { -10, 0, 0 }, m, 0.001L, false));
    EXPECT_FALSE(PunktAufBogen({ 0, -10, 0 }, { 10, 0, 0 }, { -10, 0, 0 }, m, 0.001L, false));
    EXPECT_TRUE(PunktAufBogen({ 0, -10, 0 }, { 10, 0, 0 }, { -10, 0, 0 }, m, 0.001L, true));
    // Tol is a length along the arc: 0.01 beyond the end point.
    const TVektor knapp = DrehePunkt({ 0, 10, 0 }, m, 0.001L); // 0.01 along the arc
    EXPECT_TRUE(PunktAufBogen(knapp, { 10, 0, 0 }, { 0, 10, 0 }, m, 0.011L, false));
    EXPECT_FALSE(PunktAufBogen(knapp, { 10, 0, 0 }, { 0, 10, 0 }, m, 0.009L, false));
    // The same tolerance reaches back before the start: a point 0.01 along the arc
    // before S, for an arc starting at 0 and one starting at 90 degrees (no wrap).
    const TVektor vorStart = DrehePunkt({ 10, 0, 0 }, m, -0.001L);
    EXPECT_TRUE(PunktAufBogen(vorStart, { 10, 0, 0 }, { 0, 10, 0 }, m, 0.011L, false));
    EXPECT_FALSE(PunktAufBogen(vorStart, { 10, 0, 0 }, { 0, 10, 0 }, m, 0.009L, false));
    const TVektor vorStart90 = DrehePunkt({ 0, 10, 0 }, m, -0.001L);
    EXPECT_TRUE(PunktAufBogen(vorStart90, { 0, 10, 0 }, { -10, 0, 0 }, m, 0.011L, false));
    // Clockwise: the start is E of the counter-clockwise form, so "before S" is past it.
    const TVektor vorStartCw = DrehePunkt({ 0, 10, 0 }, m, 0.001L);
    EXPECT_TRUE(PunktAufBogen(vorStartCw, { 0, 10, 0 }, { 10, 0, 0 }, m, 0.011L, true));
    EXPECT_TRUE(LiegtAufStrecke({ 5, 0.0005L, 0 }, { 0, 0, 0 }, { 10, 0, 0 }, 0.001L));
    EXPECT_FALSE(LiegtAufStrecke({ 10.01L, 0, 0 }, { 0, 0, 0 }, { 10, 0, 0 }, 0.001L));
}

// --- Rectangles ----------------------------------------------------------------------------

TEST(EkPlaneGeometry, RechteckEcken)
{
    const TPoint4 e = RechteckEcken({ 0, 0, 5 }, 2, 1, Pi / 2);
    EXPECT_TRUE(SameBits(e[0], { 1, -2, 5 }));
    EXPECT_TRUE(SameBits(e[1], { 1, 2, 5 }));
    EXPECT_TRUE(SameBits(e[2], { -1, 2, 5 }));
    EXPECT_TRUE(SameBits(e[3], { -1, -2, 5 }));
}

TEST(EkPlaneGeometry, IstRechteckSeite)
{
    struct Case {
        const char *name;
        TVektor q1, q2;
        bool expected;
        int art;
    };
    const Case cases[] = {
        { "left", { 0, 3, 0 }, { 10, 3, 0 }, true, 1 },
        { "left, partners given crosswise", { 10, 3, 0 }, { 0, 3, 0 }, true, 1 },
        { "right", { 0, -3, 0 }, { 10, -3, 0 }, true, 2 },
        { "unequal sides", { 0, 3, 0 }, { 10, 3.01L, 0 }, false, 0 },
        { "too short", { 0, 0.05L, 0 }, { 10, 0.05L, 0 }, false, 0 },
        { "not perpendicular", { 1, 3, 0 }, { 11, 3, 0 }, false, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int art = -1;
        Extended laenge = -1;
        EXPECT_EQ(IstRechteckSeite({ 0, 0, 0 }, { 10, 0, 0 }, c.q1, c.q2, art, laenge), c.expected);
        EXPECT_EQ(art, c.art);
        if (c.expected) {
            EXPECT_EQ(laenge, 3);
        }
    }
}

// --- Arcs and circles ----------------------------------------------------------------------

TEST(EkPlaneGeometry, BogenAus3Punkten)
{
    TVektor m;
    Extended r, w;
    ASSERT_EQ(BogenAus3Punkten({ 1, 0, 4 }, { 0, 1, 0 }, { -1, 0, 0 }, m, r, w), 1);
    EXPECT_TRUE(PlaneGeometryNahe(m, { 0, 0, 4 }));
    EXPECT_NEAR(static_cast<double>(r), 1, 1e-18);
    EXPECT_NEAR(static_cast<double>(w), static_cast<double>(Pi), 1e-18);
    ASSERT_EQ(BogenAus3Punkten({ 1, 0, 0 }, { 0, -1, 0 }, { -1, 0, 0 }, m, r, w), 1);
    EXPECT_NEAR(static_cast<double>(w), static_cast<double>(-Pi), 1e-18);
    EXPECT_EQ(BogenAus3Punkten({ 0, 0, 3 }, { 1, 1, 0 }, { 2, 2, 0 }, m, r, w), 0); // collinear
    EXPECT_TRUE(SameBits(m, { 0, 0, 3 }));
    EXPECT_EQ(BogenAus3Punkten({ 0, 0, 0 }, { 0.0005L, 0, 0 }, { 2, 2, 0 }, m, r, w), 0);
}

TEST(EkPlaneGeometry, BogenTangentialAndBogenZentrum)
{
    TVektor m;
    Extended r, w;
    // Leaving (0,0) upwards towards (2,0): the clockwise half circle about (1,0).
    ASSERT_EQ(BogenTangential({ 0, 0, 0 }, { 2, 0, 0 }, Pi / 2, m, r, w), 1);
    EXPECT_TRUE(PlaneGeometryNahe(m, { 1, 0, 0 }));
    EXPECT_NEAR(static_cast<double>(w), static_cast<double>(-Pi), 1e-18);
    ASSERT_EQ(BogenTangential({ 0, 0, 0 }, { 2, 0, 0 }, -Pi / 2, m, r, w), 1);
    EXPECT_NEAR(static_cast<double>(w), static_cast<double>(Pi), 1e-18);
    EXPECT_EQ(BogenTangential({ 0, 0, 0 }, { 2, 0, 0 }, 0, m, r, w), 0); // end on the tangent
    EXPECT_EQ(BogenTangential({ 0, 0, 0 }, { 0, 0, 0 }, 0, m, r, w), 0);

    struct Case {
        const char *name;
        Extended w;
        TVektor m;
    };
    const Case cases[] = {
        { "quarter counter-clockwise", Pi / 2, { 0, 0, 0 } },
        { "three quarters clockwise", -3 * Pi / 2, { 0, 0, 0 } },
        { "quarter clockwise", -Pi / 2, { 1, 1, 0 } },
        { "three quarters counter-clockwise", 3 * Pi / 2, { 1, 1, 0 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(BogenZentrum({ 1, 0, 0 }, { 0, 1, 0 }, c.w, m, r), 1);
        EXPECT_TRUE(PlaneGeometryNahe(m, c.m, 1e-17L));
        EXPECT_NEAR(static_cast<double>(r), 1, 1e-17);
    }
    ASSERT_EQ(BogenZentrum({ 0, 0, 0 }, { 2, 0, 0 }, Pi, m, r), 1); // half circle, no PlaneGeometryNaN
    EXPECT_TRUE(PlaneGeometryNahe(m, { 1, 0, 0 }));
    EXPECT_EQ(BogenZentrum({ 0, 0, 0 }, { 2, 0, 0 }, 2 * Pi, m, r), 0);
}

TEST(EkPlaneGeometry, KreisMittelpunkte)
{
    TVektor m1, m2;
    // Chord equal to the diameter, axis-parallel: one centre.
    EXPECT_EQ(KreisMittelpunkte({ 0, 0, 7 }, { 0, 2, 0 }, 1, m1, m2), 1);
    EXPECT_TRUE(PlaneGeometryNahe(m1, { 0, 1, 7 }));
    EXPECT_EQ(KreisMittelpunkte({ 2, 0, 7 }, { 0, 0, 0 }, 1, m1, m2), 1);
    EXPECT_TRUE(PlaneGeometryNahe(m1, { 1, 0, 7 }));
    // Two centres, smaller root first.
    EXPECT_EQ(KreisMittelpunkte({ 0, 0, 0 }, { 0, 2, 0 }, std::sqrt(2.0L), m1, m2), 2);
    EXPECT_TRUE(PlaneGeometryNahe(m1, { -1, 1, 0 }, 1e-17L));
    EXPECT_TRUE(PlaneGeometryNahe(m2, { 1, 1, 0 }, 1e-17L));
    // General position: both centres at distance R from both points.
    EXPECT_EQ(KreisMittelpunkte({ 1, 2, 0 }, { 4, 3, 0 }, 5, m1, m2), 2);
    for (const TVektor &m : { m1, m2 }) {
        EXPECT_NEAR(static_cast<double>(Abstand2D(m, { 1, 2, 0 })), 5, 1e-15);
        EXPECT_NEAR(static_cast<double>(Abstand2D(m, { 4, 3, 0 })), 5, 1e-15);
    }
    EXPECT_EQ(KreisMittelpunkte({ 1, 3, 0 }, { 4, 2, 0 }, 5, m1, m2), 2);
    EXPECT_EQ(KreisMittelpunkte({ 0, 0, 0 }, { 10, 1, 0 }, 1, m1, m2), 0); // too far apart
    EXPECT_TRUE(SameBits(m1, NullVektor));
    EXPECT_EQ(KreisMittelpunkte({ 0, 0, 0 }, { 0.0005L, 0, 0 }, 1, m1, m2), 0);
}

TEST(EkPlaneGeometry, TangentenPunkte)
{
    TVektor t1, t2;
    ASSERT_TRUE(TangentenPunkte({ 2, 0, 0 }, { 0, 0, 0 }, 1, t1, t2));
    EXPECT_TRUE(PlaneGeometryNahe(t1, { 0.5L, std::sqrt(0.75L), 0 }, 1e-17L));
    EXPECT_TRUE(PlaneGeometryNahe(t2, { 0.5L, -std::sqrt(0.75L), 0 }, 1e-17L));
    EXPECT_FALSE(TangentenPunkte({ 1, 0, 0 }, { 0, 0, 0 }, 1, t1, t2)); // on the circle
    EXPECT_TRUE(SameBits(t1, NullVektor));
}

TEST(EkPlaneGeometry, BogenSegmente)
{
    struct Case {
        const char *name;
        Extended r, w, tol;
        int expected;
    };
    const Case cases[] = {
        { "chord rule: sagitta 0.01 on radius 100", 100, 1, 0.01L, 36 },
        { "tolerance above the radius: 5 mm chords", 100, 1, 150, 21 },
        { "no tolerance: one chord per 5 degrees", 100, 1, 0, 12 },
        { "negative sweep counts like positive", 100, -1, 0.01L, 36 },
        { "full circle, coarse", 1, 2 * Pi, 1, 73 },
        { "radius 0", 0, 1, 0.01L, 0 },
        { "negative radius", -5, 1, 0.01L, 0 },
        { "PlaneGeometryNaN radius", PlaneGeometryNaN, 1, 0.01L, 0 },
        { "PlaneGeometryNaN tolerance: 5-degree rule", 100, 1, PlaneGeometryNaN, 12 },
        { "infinite sweep stays an Integer", 100, PlaneGeometryInf, 0.01L, INT_MAX },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BogenSegmente(c.r, c.w, c.tol), c.expected);
    }
}

TEST(EkPlaneGeometry, BogenPunkte3D)
{
    const TVektor u { 10, 0, 0 }, v { 0, 10, 0 }, m { 0, 0, 0 };
    TVektorDynArray p;
    // One full turn when start and end coincide in the plane.
    BogenPunkte3D(u, v, m, { 10, 0, 0 }, { 10, 0, 0 }, 1, 8, p);
    ASSERT_EQ(p.size(), 9u);
    EXPECT_TRUE(PlaneGeometryNahe(p.front(), { 10, 0, 0 }));
    EXPECT_TRUE(PlaneGeometryNahe(p[2], { 0, 10, 0 }, 1e-17L));
    EXPECT_TRUE(PlaneGeometryNahe(p.back(), { 10, 0, 0 }, 1e-17L));
    // With a height difference: one turn plus the angle between them, height linear.
    BogenPunkte3D(u, v, m, { 10, 0, 0 }, { 0, 10, 5 }, 1, 5, p);
    ASSERT_EQ(p.size(), 6u);
    EXPECT_TRUE(PlaneGeometryNahe(p.back(), { 0, 10, 5 }, 1e-16L));
    EXPECT_TRUE(PlaneGeometryNahe(p[4], { 10, 0, 4 }, 1e-16L)); // after one full turn
    // Automatic count for a half circle without extra turns.
    BogenPunkte3D(u, v, m, { 10, 0, 0 }, { -10, 0, 0 }, 0, 0, p);
    EXPECT_EQ(p.size(), static_cast<std::size_t>(BogenSegmente(10, Pi, 0.001L) + 1));
    // Degenerate axes: no points.
    BogenPunkte3D(u, { 20, 0, 0 }, m, { 10, 0, 0 }, { -10, 0, 0 }, 0, 0, p);
    EXPECT_TRUE(p.empty());
}

// A count per turn rounds halves to even: a half circle with 5 chords per turn is
// 2.5 chords, which gives 2 (std::round would give 3); 3 per turn gives 1.5, i.e. 2.
TEST(EkPlaneGeometry, BogenPunkte3DCountRoundsHalvesToEven)
{
    const TVektor u { 1, 0, 0 }, v { 0, 1, 0 }, m { 0, 0, 0 };
    struct Case {
        const char *name;
        int n;
        std::size_t punkte;
    };
    const Case cases[] = {
        { "2.5 chords become 2", -5, 3 },
        { "1.5 chords become 2", -3, 3 },
        { "3.5 chords become 4", -7, 5 },
        { "0.5 chords become 0, then at least 1", -1, 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TVektorDynArray p;
        BogenPunkte3D(u, v, m, { 1, 0, 0 }, { -1, 0, 0 }, 0, c.n, p);
        EXPECT_EQ(p.size(), c.punkte);
    }
}

} // namespace

namespace
{

// Constructions treat points within 0.001 per coordinate (X and Y) as one point; the
// rule is per coordinate, not the Euclidean distance.
TEST(EkTolerances, ConstructionsTreatPointsWithin0001AsOne)
{
    struct Case {
        const char *name;
        TVektor versatz;
        bool gleich;
    };
    const Case cases[] = {
        { "0.0009 in X", { 0.0009L, 0, 0 }, true },
        { "0.0009 in X and Y (0.00127 apart)", { 0.0009L, 0.0009L, 0 }, true },
        { "Z is ignored", { 0, 0, 5 }, true },
        { "0.0011 in Y", { 0, 0.0011L, 0 }, false },
        { "1e-6, far above IstNull yet one point", { 0, 1e-6L, 0 }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TVektor p1 { 3, 4, 0 };
        const TVektor p2 = p1 + c.versatz;
        TVektor m1, m2, m;
        Extended r, w;
        EXPECT_EQ(KreisMittelpunkte(p1, p2, 10, m1, m2) == 0, c.gleich);
        EXPECT_EQ(BogenAus3Punkten(p1, p2, { 20, 30, 0 }, m, r, w) == 0, c.gleich);
        const TVektor ecke = WinkelhalbierendePunkt(p1, p2, { 3, 14, 0 }, 1, NullVektor);
        EXPECT_EQ(Abstand2D(ecke, { 0, 1, 0 }) < 1e-15L, c.gleich);
    }
}

} // namespace

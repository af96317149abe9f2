/*
 * Exercises the ellipse routines against known values: semi-axes, nearest points, containment,
 * tangents, intersections with lines, circles and other ellipses, and the deviation of an
 * approximating arc. An ellipse is passed either as a centre with two semi-axis vectors or, in its
 * own frame, as two lengths along x and y. Expected values are partly worked out by hand and
 * partly come from two helpers, the implicit equation and a dense sampling of the curve, which use
 * none of the tested ellipse routines. Three parameterised suites feed tables of named cases into
 * one test body each.
 */
#include "Geometry/EkEllipses.h"

#include "GeometryTestUtils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>
#include <string>

namespace
{

constexpr Extended EllipsesPi = std::numbers::pi_v<Extended>;

// Compares component by component, so the tolerance describes a box and not a sphere. A NaN in a
// component makes its comparison false and so ends in failure.
testing::AssertionResult Near(const TVektor &A, const TVektor &B, Extended Tol = 1e-9L)
{
    if (std::fabs(A.x - B.x) <= Tol && std::fabs(A.y - B.y) <= Tol && std::fabs(A.z - B.z) <= Tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
        << testing::PrintToString(A) << " is not near " << testing::PrintToString(B);
}

// Value of the implicit equation of the ellipse (M, U, V) with perpendicular semi-axes:
// 0 on the ellipse.
Extended AufEllipse(const TVektor &P, const TVektor &M, const TVektor &U, const TVektor &V)
{
    // Projecting D onto U and V and dividing by the squared lengths gives its coordinates in units
    // of the semi-axes. With U = (4, 0), V = (0, 2) and D = (4, 0), a = 1 and b = 0, so the result
    // is 0; inside it is negative, outside positive. Neither vector may be null, and z is ignored.
    const TVektor D = P - M;
    const Extended a = (D.x * U.x + D.y * U.y) / (U.x * U.x + U.y * U.y);
    const Extended b = (D.x * V.x + D.y * V.y) / (V.x * V.x + V.y * V.y);
    return a * a + b * b - 1;
}

// The distance from P to the ellipse by dense sampling: a reference independent of the
// quartic.
Extended AbstandAbgetastet(const TVektor &P, const TVektor &M, const TVektor &U, const TVektor &V)
{
    Extended Best = 1e300L;
    // Neighbouring samples are about 3.1e-5 apart in the parameter, at most 1.6e-4 along an
    // ellipse with semi-axis 5. Near the foot the distance error grows with the square of that
    // gap, which is why callers compare to 1e-8 and not to 1e-12. A smaller N would need a wider
    // tolerance there.
    const int N = 200000;
    for (int i = 0; i < N; ++i) {
        const Extended T = 2 * EllipsesPi * i / N;
        // Stopping before i = N leaves out T = 2 pi, which would repeat the first sample.
        const TVektor Q = M + U * std::cos(T) + V * std::sin(T);
        Best = std::min(Best, std::hypot(P.x - Q.x, P.y - Q.y));
    }
    return Best;
}

TEST(EllipsenAchsen, LongerVectorIsTheMajorAxis)
{
    Extended A = 0, W = 0, B = 0;
    EllipsenAchsen(TVektor { 0, 3, 0 }, TVektor { 5, 0, 0 }, A, W, B);
    // The second vector is the longer one, so A and the angle W come from it, and B takes the
    // length 3 of the first.
    EXPECT_EQ(A, 5);
    EXPECT_EQ(W, 0);
    EXPECT_EQ(B, 3);
    // On a tie U wins.
    EllipsenAchsen(TVektor { 0, 2, 0 }, TVektor { 2, 0, 0 }, A, W, B);
    // Both lengths are 2 here, so only the angle tells which vector was taken: U along +Y gives pi
    // / 2, V would give 0.
    EXPECT_NEAR(W, EllipsesPi / 2, 1e-15L);
}

// --- distance ----------------------------------------------------------------------------

struct AbstandCase {
    // Becomes part of the test name, so it must be unique within the suite and consist of
    // characters GoogleTest accepts there, such as letters and digits.
    const char *Name;
    // The point and the semi-axes, in a frame whose origin is the centre and whose x axis runs
    // along A.
    Extended Px, Py, A, B;
    // Expected distance, then the expected foot on the ellipse.
    Extended Abstand, X, Y;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type; otherwise a failure would show the raw bytes of the struct.
void PrintTo(const AbstandCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class PunktEllipsenAbstandTest : public testing::TestWithParam<AbstandCase>
{
};

TEST_P(PunktEllipsenAbstandTest, DistanceAndNearestPoint)
{
    const AbstandCase &C = GetParam();
    // Neither start value is an expected foot coordinate, so a call that leaves X or Y unwritten
    // fails the checks below.
    Extended X = 99, Y = 99;
    EXPECT_NEAR(PunktEllipsenAbstand(C.Px, C.Py, C.A, C.B, X, Y), C.Abstand, 1e-12L);
    EXPECT_NEAR(X, C.X, 1e-12L);
    EXPECT_NEAR(Y, C.Y, 1e-12L);
}

// Sine of the parameter at the foot for the point (1, 0) and semi-axes 4 and 2. The foot has x = 1
// * 16 / (16 - 4) = 4/3, so the cosine is 1/3 and the sine sqrt(1 - 1/9).
const Extended S89 = std::sqrt(8.0L / 9);

// On the major axis the centre of curvature of the vertex lies at 4 - 2 * 2 / 4 = 3. The point at
// x = 1 is short of it and has its foot off the axis, at distance 1.91 instead of 3 to the vertex;
// the point at 3.5 is past it, so the vertex is nearest. With A = 0 the expected foot is the
// centre, giving hypot(3, 4) = 5.
INSTANTIATE_TEST_SUITE_P(Cases, PunktEllipsenAbstandTest,
    testing::Values(AbstandCase { "AboveTheCentre", 0, 5, 4, 2, 3, 0, 2 },
        // Between the centres of curvature of the vertices the foot is off the axis.
        AbstandCase { "OnTheAxisInside", 1, 0, 4, 2,
            std::sqrt((1 - 4.0L / 3) * (1 - 4.0L / 3) + 4 * S89 * S89), 4.0L / 3, 2 * S89 },
        AbstandCase { "OnTheAxisBeyondCurvatureCentre", 3.5L, 0, 4, 2, 0.5L, 4, 0 },
        AbstandCase { "OnTheAxisOutside", 10, 0, 4, 2, 6, 4, 0 },
        AbstandCase { "OnTheAxisOfACircle", 1, 0, 3, 3, 2, 3, 0 },
        AbstandCase { "OnTheEllipse", 4, 0, 4, 2, 0, 4, 0 },
        AbstandCase { "DegenerateEllipse", 3, 4, 0, 2, 5, 0, 0 }),
    [](const testing::TestParamInfo<AbstandCase> &Info) { return std::string(Info.param.Name); });

TEST(PunktEllipsenAbstand, FootIsPerpendicularAndNearestOfAllFeet)
{
    // One point clearly outside, one near the centre, and two close to an axis without lying on
    // it, one outside and one inside.
    for (const auto &[Px, Py] :
        { std::pair<Extended, Extended> { 3, 3 }, { 0.5L, 0.2L }, { 7, 0.1L }, { 0.01L, 1.5L } }) {
        SCOPED_TRACE(testing::Message()
            << "point " << static_cast<double>(Px) << ", " << static_cast<double>(Py));
        Extended X = 0, Y = 0;
        const Extended D = PunktEllipsenAbstand(Px, Py, 4, 2, X, Y);
        EXPECT_NEAR(X * X / 16 + Y * Y / 4, 1, 1e-12L) << "the foot lies on the ellipse";
        // P - F is parallel to the normal (X/A^2, Y/B^2).
        EXPECT_NEAR((Px - X) * (Y / 4) - (Py - Y) * (X / 16), 0, 1e-12L);
        // A foot that is on the curve and perpendicular could still be the farthest point, as both
        // conditions hold there too. Only the comparison with the sampled minimum settles that it
        // is the nearest.
        EXPECT_NEAR(D,
            AbstandAbgetastet(
                TVektor { Px, Py, 0 }, NullVektor, TVektor { 4, 0, 0 }, TVektor { 0, 2, 0 }),
            1e-8L);
    }
}

TEST(AbstandPunktEllipse, TurnedAndMovedEllipseInEveryQuadrant)
{
    const TVektor M { 10, 5, 1 };
    // The first vector is deliberately the shorter one, so the result must not depend on U being
    // the major axis.
    const TVektor U = TVektor { std::cos(0.6L), std::sin(0.6L), 0 } * 2; // minor
    const TVektor V = TVektor { -std::sin(0.6L), std::cos(0.6L), 0 } * 5; // major
    // Measured along the turned axes U and V, the first four points fall into four different
    // quadrants around M; the last one lies inside the ellipse.
    for (const TVektor &P : { TVektor { 14, 9, 0 }, TVektor { 3, 4, 0 }, TVektor { 9, -2, 0 },
             TVektor { 16, 1, 0 }, TVektor { 10.5L, 5.2L, 0 } }) {
        SCOPED_TRACE(testing::PrintToString(P));
        TVektor Q;
        const Extended D = AbstandPunktEllipse(P, M, U, V, Q);
        EXPECT_NEAR(D, AbstandAbgetastet(P, M, U, V), 1e-8L);
        EXPECT_NEAR(AufEllipse(Q, M, U, V), 0, 1e-12L);
        EXPECT_NEAR(std::hypot(P.x - Q.x, P.y - Q.y), D, 1e-12L);
        // The points have z = 0 and M has z = 1, so this shows that the foot takes its height from
        // the centre. The distance is accordingly checked in x and y alone.
        EXPECT_EQ(Q.z, M.z);
    }
}

// --- point in ellipse, decomposition, tangents -------------------------------------------

TEST(PunktInEllipse, CentreInsideOutsideAndTolerance)
{
    const TVektor M { 1, 1, 0 }, U { 4, 0, 0 }, V { 0, 2, 0 };
    EXPECT_TRUE(PunktInEllipse(M, M, U, V, 1e-9L));
    EXPECT_TRUE(PunktInEllipse(M, M, U, V, 0));
    // Relative to the centre at x = 1 this is 3.9 along a semi-axis of 4, the next point 4.1, so
    // the two lie on either side of the boundary.
    EXPECT_TRUE(PunktInEllipse(TVektor { 4.9L, 1, 0 }, M, U, V, 0));
    EXPECT_FALSE(PunktInEllipse(TVektor { 5.1L, 1, 0 }, M, U, V, 0));
    // Widened by Tol scaled with the mean semi-axis 3: 4.1 / 4 * 3 < 0.1 + 3.
    EXPECT_TRUE(PunktInEllipse(TVektor { 5.1L, 1, 0 }, M, U, V, 0.1L));
    // Conjugate semi-diameters of the same ellipse.
    const TVektor U2 = U * std::cos(0.5L) + V * std::sin(0.5L);
    // U2 and V2 are not perpendicular, but U2 cos t + V2 sin t runs through the same curve shifted
    // by 0.5 in t. The answers must therefore match those for U and V, which rules out treating
    // the two vectors as principal axes.
    const TVektor V2 = V * std::cos(0.5L) - U * std::sin(0.5L);
    EXPECT_TRUE(PunktInEllipse(TVektor { 4.9L, 1, 0 }, M, U2, V2, 0));
    EXPECT_FALSE(PunktInEllipse(TVektor { 1, 3.1L, 0 }, M, U2, V2, 0));
    // The point lies on the common line of both vectors, yet they span no area, so the answer is
    // false.
    EXPECT_FALSE(PunktInEllipse(TVektor { 2, 1, 0 }, M, U, U * 2, 0)) << "parallel axes";
}

TEST(ZerlegeVektor, LeastSquaresInSpaceAndParallelVectors)
{
    Extended Alpha = 9, Beta = 9;
    ASSERT_TRUE(
        ZerlegeVektor(TVektor { 3, 4, 7 }, TVektor { 1, 0, 0 }, TVektor { 0, 2, 0 }, Alpha, Beta));
    // The part along z is perpendicular to both vectors and drops out of the least-squares fit:
    // (3, 4, 7) = 3 * (1, 0, 0) + 2 * (0, 2, 0) + (0, 0, 7).
    EXPECT_NEAR(Alpha, 3, 1e-15L);
    EXPECT_NEAR(Beta, 2, 1e-15L);
    EXPECT_FALSE(ZerlegeVektor(
        TVektor { 1, 1, 0 }, TVektor { 1, 1, 0 }, TVektor { -2, -2, 0 }, Alpha, Beta));
    // The variables held 3 and 2 from the call before, so the zeros prove that the failing call
    // resets them.
    EXPECT_EQ(Alpha, 0);
    EXPECT_EQ(Beta, 0);
}

TEST(EllipsenTangente, LineThroughThePointAndNullAxes)
{
    Extended La = 7, Lb = 7, Lc = 7;
    ASSERT_EQ(EllipsenTangente(TVektor { 0, 2, 0 }, 4, 2, La, Lb, Lc), 0);
    // The coefficients belong to La * x + Lb * y + Lc = 0 with La = x / 16 and Lb = y / 4 taken at
    // the point. For (0, 2) that is 0.5 * y - 1 = 0, the horizontal line y = 2.
    EXPECT_EQ(La, 0);
    EXPECT_EQ(Lb, 0.5L);
    EXPECT_EQ(Lc, -1);
    La = Lb = Lc = 7;
    // A semi-axis of 1e-13 already counts as null. Unlike the decomposition above, this failure
    // leaves the outputs as they were, hence the refill with 7 beforehand.
    EXPECT_EQ(EllipsenTangente(TVektor { 0, 2, 0 }, 4, 1e-13L, La, Lb, Lc), -1);
    EXPECT_EQ(La, 7) << "nothing written";
}

TEST(TangentenPunkteEllipse, TouchingPointsFromOutsideOnly)
{
    const TVektor M { 2, 3, 0 }, U { 4, 0, 0 }, V { 0, 2, 0 };
    TVektor T1, T2;
    ASSERT_TRUE(TangentenPunkteEllipse(M + TVektor { 0, 4, 0 }, M, U, V, T1, T2));
    // Seen from the centre, the chord of contact for (0, 4) is 4 * y / 4 = 1, so y = 1. Then x^2 /
    // 16 = 3/4 and x = +-2 sqrt 3.
    const Extended R3 = std::sqrt(3.0L);
    EXPECT_TRUE(Near(T1, M + TVektor { -2 * R3, 1, 0 })) << "positive turn first";
    EXPECT_TRUE(Near(T2, M + TVektor { 2 * R3, 1, 0 }));
    EXPECT_FALSE(TangentenPunkteEllipse(M + TVektor { 3, 0, 0 }, M, U, V, T1, T2));
    // The point found by the earlier call must not survive a failed one.
    EXPECT_EQ(T1, NullVektor);
    EXPECT_FALSE(TangentenPunkteEllipse(M + TVektor { 0, 4, 0 }, M, U, NullVektor, T1, T2))
        << "a degenerate ellipse has no tangent points";
}

// --- intersections -----------------------------------------------------------------------

TEST(SchnittEllipseGerade, PointsOrderedAlongTheMajorAxis)
{
    const TVektor M { 1, 1, 0 };
    TVektor S1, S2;
    // Major axis along +Y: S1 is the lower point.
    ASSERT_EQ(SchnittEllipseGerade(M, TVektor { 2, 0, 0 }, TVektor { 0, 4, 0 }, TVektor { 1, 9, 0 },
                  TVektor { 1, 8, 0 }, S1, S2),
        2);
    // Both given points lie above the top of the ellipse at y = 5, so the line counts as
    // unbounded. It runs downwards, which shows that the order follows the major axis and not the
    // line.
    EXPECT_TRUE(Near(S1, TVektor { 1, -3, 0 }));
    EXPECT_TRUE(Near(S2, TVektor { 1, 5, 0 }));
    // Tangent at a co-vertex.
    EXPECT_EQ(SchnittEllipseGerade(M, TVektor { 4, 0, 0 }, TVektor { 0, 2, 0 }, TVektor { 0, 3, 0 },
                  TVektor { 5, 3, 0 }, S1, S2),
        1);
    EXPECT_TRUE(Near(S1, TVektor { 1, 3, 0 }));
    // Missing the ellipse: the places hold M.
    EXPECT_EQ(SchnittEllipseGerade(M, TVektor { 4, 0, 0 }, TVektor { 0, 2, 0 }, TVektor { 0, 4, 0 },
                  TVektor { 5, 4, 0 }, S1, S2),
        0);
    EXPECT_TRUE(Near(S1, M));
    EXPECT_TRUE(Near(S2, M));
}

TEST(SchnittEllipseGeradeKoeff, NullMajorAxis)
{
    Extended X1, Y1, X2, Y2;
    // The four outputs are uninitialised here, so only the return value may be checked.
    EXPECT_EQ(SchnittEllipseGeradeKoeff(0, 0, 1, 0, 0, X1, Y1, X2, Y2), -1);
}

TEST(SchnittEllipseKreis, ConcentricCircleOfTheMinorRadiusGivesTheCoVertices)
{
    const TVektor M { 3, -2, 0.5L };
    const TVektor U = TVektor { std::cos(0.3L), std::sin(0.3L), 0 } * 5;
    const TVektor V = TVektor { -std::sin(0.3L), std::cos(0.3L), 0 } * 3;
    TPoint4 P;
    // The radius equals the minor semi-axis, so the circle touches from inside at M + V and M - V.
    // Two places of P stay unused and are expected to hold M.
    ASSERT_EQ(SchnittEllipseKreis(M, U, V, 3, M, P), 2);
    EXPECT_TRUE(Near(P[0], M + V));
    EXPECT_TRUE(Near(P[1], M - V));
    EXPECT_TRUE(Near(P[2], M));
    EXPECT_TRUE(Near(P[3], M));
}

struct KreisCase {
    const char *Name;
    // Centre and radius of the circle in the frame of the ellipse, whose semi-axes 4 and 2 are
    // fixed in the test body.
    Extended Cx, Cy, R;
    int Count;
};

void PrintTo(const KreisCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class SchnittEllipseKreisKoeffTest : public testing::TestWithParam<KreisCase>
{
};

// Every point found lies on both curves.
TEST_P(SchnittEllipseKreisKoeffTest, PointsLieOnBothCurves)
{
    const KreisCase &C = GetParam();
    TPoint4 P;
    // This has to stop the test on a mismatch, because the loop below takes the first Count places
    // as real points.
    ASSERT_EQ(SchnittEllipseKreisKoeff(4, 2, C.Cx, C.Cy, C.R, P), C.Count);
    for (int i = 0; i < C.Count; ++i) {
        const TVektor &Q = P[static_cast<size_t>(i)];
        SCOPED_TRACE(testing::PrintToString(Q));
        EXPECT_NEAR(Q.x * Q.x / 16 + Q.y * Q.y / 4, 1, 1e-9L);
        EXPECT_NEAR(std::hypot(Q.x - C.Cx, Q.y - C.Cy), C.R, 1e-9L);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SchnittEllipseKreisKoeffTest,
    testing::Values(KreisCase { "FourPointsOffAxis", 0.5L, 0.3L, 2.5L, 4 },
        KreisCase { "TwoPointsAtAVertex", 4, 1, 1.5L, 2 },
        KreisCase { "CentreOnMajorAxisFourPoints", 1, 0, 2.5L, 4 },
        KreisCase { "CentreOnMajorAxisTwoPoints", 4, 0, 1, 2 },
        KreisCase { "Outside", 10, 10, 1, 0 }, KreisCase { "Inside", 0, 0.1L, 0.5L, 0 }),
    [](const testing::TestParamInfo<KreisCase> &Info) { return std::string(Info.param.Name); });

TEST(SchnittEllipseKreisKoeff, CircularEllipseIsACircleIntersection)
{
    TPoint4 P;
    ASSERT_EQ(SchnittEllipseKreisKoeff(2, 2, 2, 0, 2, P), 2);
    // Subtracting the two circle equations gives x = 1 and y = +-sqrt 3. Either point may come
    // first.
    EXPECT_TRUE(Near(P[0], TVektor { 1, std::sqrt(3.0L), 0 })
        || Near(P[0], TVektor { 1, -std::sqrt(3.0L), 0 }));
    EXPECT_EQ(SchnittEllipseKreisKoeff(2, 2, 0, 0, 2, P), -1) << "identical circles";
}

TEST(SchnittEllipseEllipse, PerpendicularAxesAreExact)
{
    const TVektor M { 5, 5, 0 };
    TPoint4 P;
    // x^2/16 + y^2/4 = 1 and x^2/4 + y^2/16 = 1 meet where x^2 = y^2 = 16/5.
    ASSERT_EQ(SchnittEllipseEllipse(M, TVektor { 4, 0, 0 }, TVektor { 0, 2, 0 }, M,
                  TVektor { 0, 4, 0 }, TVektor { 2, 0, 0 }, P),
        4);
    const Extended S = std::sqrt(16.0L / 5);
    // Taking absolute values leaves the order of the four points open.
    for (const TVektor &Q : P) {
        SCOPED_TRACE(testing::PrintToString(Q));
        EXPECT_NEAR(std::fabs(Q.x - M.x), S, 1e-9L);
        EXPECT_NEAR(std::fabs(Q.y - M.y), S, 1e-9L);
    }
}

TEST(SchnittEllipseEllipse, ParallelAxesTurnedAndMoved)
{
    const TVektor M1 { 1, 2, 0 }, M2 { 3, 2.5L, 0 };
    const TVektor Dir { std::cos(0.7L), std::sin(0.7L), 0 },
        Nor { -std::sin(0.7L), std::cos(0.7L), 0 };
    // The long axis of the second ellipse lies along the short direction of the first, so the axes
    // are parallel only after swapping their roles.
    const TVektor U1 = Dir * 5, V1 = Nor * 2, U2 = Nor * 3, V2 = Dir * 1.5L;
    TPoint4 P;
    const int Count = SchnittEllipseEllipse(M1, U1, V1, M2, U2, V2, P);
    // Without this a count of 0 would let the loop check nothing and the test pass.
    ASSERT_GT(Count, 0);
    for (int i = 0; i < Count; ++i) {
        const TVektor &Q = P[static_cast<size_t>(i)];
        SCOPED_TRACE(testing::PrintToString(Q));
        EXPECT_NEAR(AufEllipse(Q, M1, U1, V1), 0, 1e-9L);
        EXPECT_NEAR(AufEllipse(Q, M2, U2, V2), 0, 1e-9L);
    }
    // A null semi-axis vector yields no points instead of an error value.
    EXPECT_EQ(SchnittEllipseEllipse(M1, U1, NullVektor, M2, U2, V2, P), 0);
}

// --- deviation of an approximating arc ---------------------------------------------------

TEST(EllipsenAbweichung, LargestDeviationAtTheFootOfTheCentre)
{
    // Distance from (0, -3) to (4 cos t, 2 sin t): sqrt(25 + 12 s - 12 s^2), s = sin t,
    // extremal at s = 1/2 (x = 2 sqrt 3, inside the range): sqrt 28.
    EXPECT_NEAR(EllipsenAbweichung(4, 2, 0, -3, 0, 2, 0, 4, 5.5L), 5.5L - std::sqrt(28.0L), 1e-12L);
    // X1 and X2 in either order; the foot outside the range does not count.
    EXPECT_NEAR(
        EllipsenAbweichung(4, 2, 0, -3, 0.5L, std::sqrt(4 - 0.25L / 4), 1, 0, 5.5L), 0, 1e-12L);
}

struct VorbedingungCase {
    const char *Name;
    // Semi-axes, a point of the arc and the two x limits of the range. The arc centre (0, -3) and
    // the radius 5 are the same for every case and stand in the test body.
    Extended A, B, Px, Py, X1, X2;
};

void PrintTo(const VorbedingungCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class EllipsenAbweichungVorbedingung : public testing::TestWithParam<VorbedingungCase>
{
};

TEST_P(EllipsenAbweichungVorbedingung, BrokenPreconditionFailsTheAssertion)
{
    const VorbedingungCase &C = GetParam();
    // A broken precondition has to surface as an exception, so this relies on the assertion
    // throwing rather than ending the program.
    EXPECT_THROW(EllipsenAbweichung(C.A, C.B, 0, -3, C.Px, C.Py, C.X1, C.X2, 5), EAssertionFailed);
}

// The limits can be read off the cases: 5 exceeds the semi-axis 4, x = 3 falls outside 0 to 2, and
// equal limits are refused even though the point's x coincides with them.
INSTANTIATE_TEST_SUITE_P(Cases, EllipsenAbweichungVorbedingung,
    testing::Values(VorbedingungCase { "CircleIsNoEllipse", 2, 2, 0, 2, 0, 1 },
        VorbedingungCase { "MinorLongerThanMajor", 2, 3, 0, 2, 0, 1 },
        VorbedingungCase { "NullMinor", 4, 0, 0, 0, 0, 1 },
        VorbedingungCase { "EmptyRange", 4, 2, 1, 1, 1, 1 },
        VorbedingungCase { "RangeBeyondTheVertex", 4, 2, 1, 1, 0, 5 },
        VorbedingungCase { "PointOutsideTheRange", 4, 2, 3, 1, 0, 2 },
        VorbedingungCase { "PointBelowTheAxis", 4, 2, 1, -0.5L, 0, 2 }),
    [](const testing::TestParamInfo<VorbedingungCase> &Info) {
        return std::string(Info.param.Name);
    });

} // namespace

/*
 * Checks 4x4 matrix, quaternion, angle and vector routines against results worked out by hand or
 * reached by a second route, such as a quaternion turned into a matrix and compared with a product
 * of axis turns. Vectors are rows that stand left of the matrix, so in a product A * B the vector
 * meets A first, and the expected values rest on that order. Small helpers compare within a
 * tolerance, and a shared lopsided matrix feeds several tests. The Euler tests run once per entry
 * of a table of axis orders. The tests share no changing state, so they can run in any order.
 */
#include "Geometry/EkGeometry.h"

#include "Geometry/EkBasicGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace
{

// Default for the two comparers below. Tests pass 0 instead where the result must be exactly
// equal.
constexpr Extended GeometryTol = 1e-15L;
// Factor from degrees to radians: the matrix builders take radians, while the quaternion builders
// take degrees.
constexpr Extended Rad = Pi / 180;

::testing::AssertionResult GeometryMatrixNear(const TMatrix4e &A, const TMatrix4e &B, Extended tol = GeometryTol)
{
    // The test is written as "not within tol" so that a NaN element fails. Written as "difference
    // > tol" it would let NaN through, since comparisons with NaN are false.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(std::fabs(A[i][j] - B[i][j]) <= tol))
                return ::testing::AssertionFailure()
                    << "element [" << i << "][" << j << "]: " << double(A[i][j])
                    << " != " << double(B[i][j]);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult VektorNear(const TVektor &A, const TVektor &B, Extended tol = GeometryTol)
{
    // A NaN component makes its comparison false and so ends in the failure below.
    if (std::fabs(A.x - B.x) <= tol && std::fabs(A.y - B.y) <= tol && std::fabs(A.z - B.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << double(A.x) << ", " << double(A.y) << ", " << double(A.z) << ") != ("
        << double(B.x) << ", " << double(B.y) << ", " << double(B.z) << ")";
}

// Same rotation: q and -q describe the same orientation.
bool SameRotation(const TQuaternion4e &A, const TQuaternion4e &B, Extended tol)
{
    // plus collects the largest component difference between A and B, minus the one between A and
    // -B.
    Extended plus = 0, minus = 0;
    for (int i = 0; i < 3; ++i) {
        plus = std::fmax(plus, std::fabs(A.ImagPart[i] - B.ImagPart[i]));
        minus = std::fmax(minus, std::fabs(A.ImagPart[i] + B.ImagPart[i]));
    }
    plus = std::fmax(plus, std::fabs(A.RealPart - B.RealPart));
    minus = std::fmax(minus, std::fabs(A.RealPart + B.RealPart));
    // One sign has to fit all four components together. For real parts 1 and -1 with zero
    // imaginary parts, plus is 2 and minus is 0, so the two count as the same rotation.
    return plus <= tol || minus <= tol;
}

// A general affine matrix without symmetry, so that transposition mistakes show.
TMatrix4e SomeAffine()
{
    TMatrix4e M;
    MatrixMul(RotMatrixX(0.3L), RotMatrixY(-1.1L), M);
    MatrixMul(M, RotMatrixZ(2.0L), M);
    // The scale stands on the left and therefore acts before the turns. Its factors differ, so the
    // matrix is not rigid, and their product 2 * 0.5 * 3 = 3 keeps it invertible. M is operand and
    // target at once, which MatrixMul has to allow.
    MatrixMul(ScaleMatrix3e({ 2, 0.5L, 3 }), M, M);
    MatrixMul(M, TranslationMatrix(TVector3e { 4, -5, 6 }), M);
    return M;
}

} // namespace

// --- Rotation builders -----------------------------------------------------------

TEST(EkGeometry, QuarterTurnsAreExactAndAxisRotationTurnsTheOtherWay)
{
    // The turns run X to Y, Y to Z and Z to X. Equality is exact although Pi / 2 is rounded, so
    // the builders must deliver true zeros and ones at quarter turns; a leftover cosine near 1e-20
    // would fail here.
    EXPECT_EQ(VectorMulMatrix({ 1, 0, 0, 1 }, RotMatrixZ(Pi / 2)), (TVector4e { 0, 1, 0, 1 }));
    EXPECT_EQ(VectorMulMatrix({ 0, 1, 0, 1 }, RotMatrixX(Pi / 2)), (TVector4e { 0, 0, 1, 1 }));
    EXPECT_EQ(VectorMulMatrix({ 0, 0, 1, 1 }, RotMatrixY(Pi / 2)), (TVector4e { 1, 0, 0, 1 }));
    // The same angle about the Z direction takes X to -Y, the opposite sense to RotMatrixZ.
    EXPECT_EQ(VectorMulMatrix({ 1, 0, 0, 0 }, RotMatrixAxis({ 0, 0, 1 }, Pi / 2)),
        (TVector4e { 0, -1, 0, 0 }));
}

TEST(EkGeometry, AxisRotationEqualsCoordinateRotationByTheNegativeAngle)
{
    // The axes have lengths 3, 0.5 and 7 on purpose: RotMatrixAxis must not depend on the length
    // of its axis.
    struct Case {
        const char *name;
        TVector3e axis;
        TMatrix4e (*rot)(Extended);
    };
    const Case cases[] = { { "X", { 3, 0, 0 }, RotMatrixX }, { "Y", { 0, 0.5L, 0 }, RotMatrixY },
        { "Z", { 0, 0, 7 }, RotMatrixZ } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (Extended a : { 0.4L, -2.5L, 3.0L })
            EXPECT_TRUE(GeometryMatrixNear(RotMatrixAxis(c.axis, a), c.rot(-a)));
    }
}

TEST(EkGeometry, TranslationAndProductOrder)
{
    EXPECT_TRUE(
        VektorNear(TransformVektorMatrix({ 1, 2, 3 }, TranslationMatrix(TVector3e { 10, 20, 30 })),
            { 11, 22, 33 }, 0));
    // The fourth component, 99, must have no influence on the translation.
    EXPECT_TRUE(VektorNear(
        TransformVektorMatrix({ 1, 2, 3 }, TranslationMatrix(TVector4e { 10, 20, 30, 99 })),
        { 11, 22, 33 }, 0));

    // Rotation and translation do not commute: A * B must apply A first.
    const TMatrix4e A = RotMatrixZ(0.7L);
    const TMatrix4e B = TranslationMatrix(TVector3e { 5, 0, 0 });
    TMatrix4e AB;
    MatrixMul(A, B, AB);
    const TVektor p { 1, 2, 3 };
    EXPECT_TRUE(VektorNear(
        TransformVektorMatrix(p, AB), TransformVektorMatrix(TransformVektorMatrix(p, A), B)));
    // Moving first would turn the 5 along X as well, into about (3.82, 3.22). The two orders then
    // differ by more than 1 in both X and Y, far above the 1e-3 allowed.
    EXPECT_FALSE(VektorNear(TransformVektorMatrix(p, AB),
        TransformVektorMatrix(TransformVektorMatrix(p, B), A), 1e-3L));
}

TEST(EkGeometry, MatrixProductMayWriteIntoAnOperand)
{
    const TMatrix4e A = SomeAffine();
    const TMatrix4e B = RotMatrixAxis({ 1, 2, 3 }, 0.9L);
    TMatrix4e expected;
    MatrixMul(A, B, expected);

    // The target is the left operand. A product that stored elements as it went would read already
    // overwritten values for the later ones.
    TMatrix4e intoA = A;
    MatrixMul(intoA, B, intoA);
    EXPECT_TRUE(GeometryMatrixNear(intoA, expected, 0));

    TMatrix4e intoB = B;
    MatrixMul(A, intoB, intoB);
    EXPECT_TRUE(GeometryMatrixNear(intoB, expected, 0));

    // Here both operands and the target are one object, and MatrixMulTo must also agree exactly
    // with MatrixMul.
    TMatrix4e square = A, squareExpected;
    MatrixMul(A, A, squareExpected);
    MatrixMulTo(square, square, square);
    EXPECT_TRUE(GeometryMatrixNear(square, squareExpected, 0));
}

// --- Determinant and inverses ----------------------------------------------------

TEST(EkGeometry, InverseOfAGeneralMatrix)
{
    TMatrix4e M = SomeAffine();
    M[0][3] = 0.25L; // a perspective part too: the full 4x4 inverse must hold
    M[2][3] = -0.5L;
    EXPECT_NEAR(double(MatrixDeterminant(ScaleMatrix3e({ 2, 3, 4 }))), 24.0, 0);

    // MatrixInvertieren works in place, so M is copied first and stays available for the two
    // products.
    TMatrix4e inv = M, product;
    MatrixInvertieren(inv);
    MatrixMul(M, inv, product);
    EXPECT_TRUE(GeometryMatrixNear(product, IdentityMatrix4e, 1e-15L));
    MatrixMul(inv, M, product);
    EXPECT_TRUE(GeometryMatrixNear(product, IdentityMatrix4e, 1e-15L));
}

TEST(EkGeometry, SingularMatrixInvertsToTheIdentity)
{
    // A determinant this small already counts as zero, although an inverse exists mathematically.
    TMatrix4e M = ScaleMatrix3e({ 1e-17L, 1, 1 }); // determinant 1e-17
    MatrixInvertieren(M);
    EXPECT_EQ(M, IdentityMatrix4e);

    // R starts as zero, so the identity found below must have been written by the call.
    TMatrix4e R = ZeroMatrix4e;
    InvertRigidMatrix(ZeroMatrix4e, R);
    EXPECT_EQ(R, IdentityMatrix4e);

    // The point then comes back as it went in, and the argument is not touched.
    const TMatrix4e zero = ZeroMatrix4e;
    EXPECT_TRUE(VektorNear(InvTransformVektorMatrix({ 1, 2, 3 }, zero), { 1, 2, 3 }, 0));
    EXPECT_EQ(zero, ZeroMatrix4e);
}

TEST(EkGeometry, RigidInverseMatchesTheGeneralInverse)
{
    TMatrix4e M;
    // The uniform scale is the hard part for the rigid inverse: the transpose of 2.5 * R is 2.5 *
    // 2.5 = 6.25 times too large and has to be divided down.
    MatrixMul(RotMatrixAxis({ 1, -2, 0.5L }, 1.3L), ScaleMatrix3e({ 2.5L, 2.5L, 2.5L }), M);
    MatrixMul(M, TranslationMatrix(TVector3e { 3, 4, -7 }), M);
    TMatrix4e general = M, rigid;
    MatrixInvertieren(general);
    InvertRigidMatrix(M, rigid);
    EXPECT_TRUE(GeometryMatrixNear(rigid, general, 1e-15L));

    InvertRigidMatrix(M, M); // in place
    EXPECT_TRUE(GeometryMatrixNear(M, general, 1e-15L));

    const TVektor p { 1, 2, 3 };
    // SomeAffine scales unevenly, so the inverse transform has to cope with matrices that are not
    // rigid.
    EXPECT_TRUE(VektorNear(
        InvTransformVektorMatrix(TransformVektorMatrix(p, SomeAffine()), SomeAffine()), p, 1e-14L));
}

// --- Scalars ---------------------------------------------------------------------

TEST(EkGeometry, AngleRanges)
{
    // The range excludes -Pi and includes Pi, so both ends map to Pi and a half turn has a single
    // value. The degree version does the same with 180.
    EXPECT_EQ(WinkelRadPi(Pi), Pi);
    EXPECT_EQ(WinkelRadPi(-Pi), Pi);
    EXPECT_NEAR(double(WinkelRadPi(3 * Pi / 2)), double(-Pi / 2), 1e-15);
    EXPECT_EQ(WinkelGrad180(-180), 180);
    EXPECT_EQ(WinkelGrad180(180), 180);
    EXPECT_EQ(WinkelGrad180(540), 180);
    EXPECT_EQ(WinkelGrad180(-190), 170);
    // Whole turns are added or removed only until the value lies in the range: 400 becomes 40, not
    // -320, and 360 stays since the upper limit belongs to the range.
    EXPECT_EQ(WinkelGradBereich(400, -360, 360), 40);
    EXPECT_EQ(WinkelGradBereich(-400, -360, 360), -40);
    EXPECT_EQ(WinkelGradBereich(360, -360, 360), 360);
    EXPECT_EQ(WinkelGradBereich(-10, 0, 360), 350);

    // Huge or infinite angles from a stored file must not hang the loop.
    EXPECT_NEAR(double(WinkelGrad180(1e30L)), 0, 180);
    // Infinity has no position within a turn, so the answer is NaN rather than some arbitrary
    // angle.
    EXPECT_TRUE(std::isnan(WinkelGradBereich(INFINITY, -360, 360)));
    EXPECT_TRUE(std::isnan(WinkelRadPi(-INFINITY)));
    EXPECT_TRUE(std::isnan(WinkelGrad180(NAN)));
}

TEST(EkGeometry, Snapping)
{
    struct Case {
        Extended in, out;
    };
    // Values closer than 1e-15 to 0, 1 or -1 snap, from either side; at a distance of 2e-15 they
    // stay as they are.
    const Case unit[] = { { 5e-16L, 0 }, { -5e-16L, 0 }, { 2e-15L, 2e-15L }, { 1 - 5e-16L, 1 },
        { -1 - 5e-16L, -1 }, { 1 - 2e-15L, 1 - 2e-15L } };
    for (const Case &c : unit) {
        SCOPED_TRACE(double(c.in));
        // SnapUnit changes its argument, so it gets a copy of the constant table entry.
        Extended x = c.in;
        SnapUnit(x);
        EXPECT_EQ(x, c.out);
    }
    EXPECT_EQ(SnapValue(0.5e-15L, 1e-15L), 0);
    // The distance to -1 is 1e-7, inside the 1e-6 passed in.
    EXPECT_EQ(SnapValue(-0.9999999L, 1e-6L), -1);
    EXPECT_EQ(SnapValue(0.5L, 1e-6L), 0.5L);
    EXPECT_EQ(SnapValue(1e-15L, 1e-15L), 1e-15L); // Eps itself is not within Eps
}

// --- Quaternions -----------------------------------------------------------------

// The six Euler orders with the axes in the order their turns reach a vector.
// With row vectors the matrix of "first, then second, then last" is their product
// in that order, which the quaternion must reproduce.
struct EulerCase {
    // Names list the axes in the reverse of the turning sequence: "XYZ" turns about Z first and X
    // last.
    const char *name;
    // Number handed to QuatFromEuler; valid values are 0 to 5.
    int order;
    int first, second, last; // 0 = X, 1 = Y, 2 = Z
};

// Carries no state; it only ties the parameterised tests to the table of orders passed to
// INSTANTIATE_TEST_SUITE_P.
class EulerOrders : public ::testing::TestWithParam<EulerCase>
{
};

TMatrix4e AxisMatrix(int axis, Extended degrees)
{
    const Extended a = degrees * Rad;
    return axis == 0 ? RotMatrixX(a) : axis == 1 ? RotMatrixY(a) : RotMatrixZ(a);
}

// The angles are indexed by axis, not by place in the sequence. With { 30, -50, 120 } the order
// "XYZ" turns 120 about Z, then -50 about Y, then 30 about X.
TMatrix4e EulerMatrix(const EulerCase &c, const Extended (&angles)[3])
{
    TMatrix4e M;
    MatrixMul(AxisMatrix(c.first, angles[c.first]), AxisMatrix(c.second, angles[c.second]), M);
    MatrixMul(M, AxisMatrix(c.last, angles[c.last]), M);
    return M;
}

TEST_P(EulerOrders, QuaternionTurnsInTheOrdersSequence)
{
    const EulerCase &c = GetParam();
    const Extended angles[3] = { 30, -50, 120 };
    // The angles go in as X, Y, Z whatever the order is.
    const TQuaternion4e q = QuatFromEuler(c.order, angles[0], angles[1], angles[2]);
    EXPECT_TRUE(GeometryMatrixNear(QuatToMatrix(q), EulerMatrix(c, angles), 1e-15L));
    // Converting back may yield q or -q, so the sign is left open.
    EXPECT_TRUE(SameRotation(MatrixToQuat(QuatToMatrix(q)), q, 1e-15L));
}

// With the middle turn at 90 or -90 degrees the first and last turns act about the same line, and
// the three angles cannot be recovered uniquely. The check therefore compares matrices, not
// angles.
TEST_P(EulerOrders, MiddleQuarterTurnIsTheMidwayOfItsNeighbours)
{
    const EulerCase &c = GetParam();
    for (Extended middle : { 90.0L, -90.0L }) {
        SCOPED_TRACE(double(middle));
        // Declared inside the loop so that it starts fresh for both signs; only the middle angle
        // is replaced.
        Extended angles[3] = { 30, -50, 120 };
        angles[c.second] = middle;
        const TQuaternion4e q = QuatFromEuler(c.order, angles[0], angles[1], angles[2]);
        EXPECT_NEAR(double(QuatLength(q)), 1.0, 1e-15);
        EXPECT_TRUE(GeometryMatrixNear(QuatToMatrix(q), EulerMatrix(c, angles), 1e-12L));
    }
}

INSTANTIATE_TEST_SUITE_P(EkGeometry, EulerOrders,
    ::testing::Values(EulerCase { "XYZ", 0, 2, 1, 0 }, EulerCase { "XZY", 1, 1, 2, 0 },
        EulerCase { "YXZ", 2, 2, 0, 1 }, EulerCase { "YZX", 3, 0, 2, 1 },
        EulerCase { "ZXY", 4, 1, 0, 2 }, EulerCase { "ZYX", 5, 0, 1, 2 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EkGeometry, EulerOrderOutsideTheSixFailsItsAssertion)
{
    EXPECT_THROW(QuatFromEuler(6, 0, 0, 0), EAssertionFailed);
    EXPECT_THROW(QuatFromEuler(-1, 0, 0, 0), EAssertionFailed);
}

TEST(EkGeometry, GimbalLockIsAQuarterTurnAboutY)
{
    // Order 5 with only a Y angle. The match shows that QuatFromAxisAngle turns in the sense of
    // the Euler turns, which is that of RotMatrixY and opposite to RotMatrixAxis.
    const TQuaternion4e q = QuatFromEuler(5, 0, 90, 0);
    EXPECT_TRUE(SameRotation(q, QuatFromAxisAngle(YVector3e, 90), 1e-15L));
}

TEST(EkGeometry, Slerp)
{
    TQuaternion4e a = QuatFromAxisAngle({ 1, 2, 3 }, 40);
    // Scaling all four parts alike keeps the rotation but not the unit length. At parameter 0 the
    // result must be the normalised quaternion, not the input itself.
    a.RealPart *= 1.1L; // not normalised on purpose
    for (auto &e : a.ImagPart)
        e *= 1.1L;
    TQuaternion4e aNorm = a;
    QuatNormalize(aNorm);
    const TQuaternion4e b = QuatFromAxisAngle({ 0, 0, 1 }, 100);
    EXPECT_TRUE(SameRotation(QuatSlerp(a, b, 0), aNorm, 1e-18L));

    // B = -A lies in the other hemisphere: it is flipped, so the result is A.
    const TQuaternion4e u = QuatFromAxisAngle({ 1, 0, 0 }, 30);
    const TQuaternion4e minusU
        = { { -u.ImagPart[0], -u.ImagPart[1], -u.ImagPart[2] }, -u.RealPart };
    const TQuaternion4e r = QuatSlerp(u, minusU, 0.7L);
    // Compared directly and not through SameRotation: the result has to keep the sign of the first
    // argument.
    EXPECT_NEAR(double(r.RealPart), double(u.RealPart), 1e-18);
    EXPECT_NEAR(double(r.ImagPart[0]), double(u.ImagPart[0]), 1e-18);

    // Halfway between 0 and 90 degrees about Z is 45 degrees.
    EXPECT_TRUE(SameRotation(QuatSlerp(IdentityQuaternion, QuatFromAxisAngle(ZVector3e, 90), 0.5L),
        QuatFromAxisAngle(ZVector3e, 45), 1e-18L));

    // A zero quaternion has no direction to scale, so normalising yields the identity instead of
    // dividing by zero.
    TQuaternion4e zero = { { 0, 0, 0 }, 0 };
    QuatNormalize(zero);
    EXPECT_EQ(zero.RealPart, 1);
    EXPECT_EQ(zero.ImagPart, (TVector3e { 0, 0, 0 }));
}

TEST(EkGeometry, MatrixToQuaternionRoundTripIncludingHalfTurns)
{
    struct Case {
        const char *name;
        TVector3e axis;
        Extended degrees;
    };
    // The half turns have trace -1: the trace branch is not taken and each of the
    // three diagonal branches is reached once.
    const Case cases[] = { { "half turn X", { 1, 0, 0 }, 180 }, { "half turn Y", { 0, 1, 0 }, 180 },
        { "half turn Z", { 0, 0, 1 }, 180 }, { "half turn XY", { 1, 1, 0 }, 180 },
        { "general", { 1, -2, 3 }, 77 }, { "near half turn", { 0, 3, 1 }, 179.99L },
        { "identity", { 1, 0, 0 }, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TQuaternion4e q = QuatFromAxisAngle(c.axis, c.degrees);
        // At 179.99 degrees the real part is only cos(89.995), about 0.00009, so a conversion that
        // divides by it would lose digits.
        EXPECT_TRUE(SameRotation(MatrixToQuat(QuatToMatrix(q)), q, 1e-15L));
    }
}

// --- Decomposition ---------------------------------------------------------------

TEST(EkGeometry, DecomposeScaleThenTranslate)
{
    TMatrix4e M;
    // The scale acts first and leaves the translation alone, so 1, 2, 3 must come back unscaled.
    MatrixMul(ScaleMatrix3e({ 2, 3, 4 }), TranslationMatrix(TVector3e { 1, 2, 3 }), M);
    TTransformParams p;
    ASSERT_TRUE(MatrixDecompose(M, p));
    const TTransformParams expected = { 2, 3, 4, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0 };
    // Absolute values leave the signs untested here; the mirrored case below pins them.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(std::fabs(p[i]), expected[i]) << "parameter " << i;
}

TEST(EkGeometry, DecomposeMirroredMatrixGivesNegativeScalesAndAHalfTurnAboutX)
{
    TMatrix4e M;
    // A mirror cannot be a pure turn, so its sign goes into the scales: diag(-2, 3, 4) equals
    // diag(-2, -3, -4) times diag(1, -1, -1), and the second factor is a half turn about X.
    MatrixMul(ScaleMatrix3e({ -2, 3, 4 }), TranslationMatrix(TVector3e { 1, 2, 3 }), M);
    TTransformParams p;
    ASSERT_TRUE(MatrixDecompose(M, p));
    EXPECT_EQ(p[ttScaleX], -2);
    EXPECT_EQ(p[ttScaleY], -3);
    EXPECT_EQ(p[ttScaleZ], -4);
    // Pi and -Pi are the same half turn, so either is accepted.
    EXPECT_EQ(std::fabs(p[ttRotateX]), Pi);
    EXPECT_EQ(p[ttRotateY], 0);
    EXPECT_EQ(p[ttRotateZ], 0);
    EXPECT_EQ(p[ttTranslateX], 1);
    EXPECT_EQ(p[ttTranslateY], 2);
    EXPECT_EQ(p[ttTranslateZ], 3);
}

TEST(EkGeometry, DecomposeRecoversRotationsAndShear)
{
    // Scale, then a shear of Y along X, then the turns X, Y, Z, then the move.
    TMatrix4e shear = IdentityMatrix4e;
    // With row vectors this entry adds half of y to x. Row 0 is unaffected, which is why the X
    // scale stays exactly the row length 2.
    shear[1][0] = 0.5L;
    TMatrix4e M;
    MatrixMul(ScaleMatrix3e({ 2, 3, 4 }), shear, M);
    MatrixMul(M, RotMatrixX(0.3L), M);
    MatrixMul(M, RotMatrixY(-0.6L), M);
    MatrixMul(M, RotMatrixZ(2.2L), M);
    MatrixMul(M, TranslationMatrix(TVector3e { -1, 5, 8 }), M);
    // Left in place, the factor would double the results, for example the X scale to 4 and the Y
    // translation to 10.
    MatrixScaleBy(M, 2); // M[3][3] = 2: divided out first
    TTransformParams p;
    ASSERT_TRUE(MatrixDecompose(M, p));
    EXPECT_NEAR(double(p[ttScaleX]), 2, 1e-15);
    EXPECT_NEAR(double(p[ttRotateX]), 0.3, 1e-15);
    EXPECT_NEAR(double(p[ttRotateY]), -0.6, 1e-15);
    EXPECT_NEAR(double(p[ttRotateZ]), 2.2, 1e-15);
    EXPECT_NEAR(double(p[ttTranslateY]), 5, 1e-15);
    EXPECT_NE(p[ttShearXY], 0);
}

TEST(EkGeometry, DecomposeOfAQuarterTurnAboutYIsNotNaN)
{
    TTransformParams p;
    ASSERT_TRUE(MatrixDecompose(QuatToMatrix(QuatFromAxisAngle({ 0, 1, 0 }, 90)), p));
    // The sine is flat at 90 degrees: an error of 1e-19 in it already shifts the angle by about
    // 4.5e-10, hence the wide tolerance. A sine rounded to just above 1 would have no arc sine at
    // all.
    EXPECT_NEAR(double(p[ttRotateY]), double(Pi / 2), 1e-9);
}

TEST(EkGeometry, DecomposeRefusesDegenerateMatrices)
{
    TTransformParams p;
    TMatrix4e noW = IdentityMatrix4e;
    // The matrix is divided by this element, so zero leaves nothing to decompose.
    noW[3][3] = 0;
    EXPECT_FALSE(MatrixDecompose(noW, p));

    TMatrix4e zeroRow = SomeAffine();
    // A row of length zero has no direction, so no rotation can be derived from it.
    zeroRow[1] = { 0, 0, 0, 0 };
    EXPECT_FALSE(MatrixDecompose(zeroRow, p));
}

TEST(EkGeometry, DecomposeFindsThePerspectiveRow)
{
    TMatrix4e M = TranslationMatrix(TVector3e { 1, 2, 3 });
    M[0][3] = 0.5L;
    TTransformParams p;
    ASSERT_TRUE(MatrixDecompose(M, p));
    // The perspective row solves P * transposed(M without perspective) = column 3.
    EXPECT_NEAR(double(p[ttPerspectiveX]), 0.5, 1e-18);
    EXPECT_NEAR(double(p[ttPerspectiveY]), 0, 1e-18);
    EXPECT_NEAR(double(p[ttPerspectiveZ]), 0, 1e-18);
    // Column 3 is (0.5, 0, 0, 1). Its last entry gives 0.5 * 1 + 0 * 2 + 0 * 3 + W = 1, with the
    // translation as factors, so W is 0.5.
    EXPECT_NEAR(double(p[ttPerspectiveW]), 1 - 0.5, 1e-18);
    EXPECT_EQ(p[ttTranslateZ], 3);
}

TEST(EkGeometry, InterpolatedOrientation)
{
    // Equal triples come back untouched, even outside the range a conversion gives.
    const TVector3e a = { 4, 0.1L, -0.2L };
    // The 4 lies above Pi; going through a quaternion would return it as 4 - 2 * Pi, about -2.28.
    EXPECT_EQ(InterpoliereDrehung(a, a, 0.3L), a);

    const TVector3e b = { 0.2L, -0.4L, 1.5L };
    // Different angle triples can describe one orientation, so the end points are compared as
    // matrices in the turning order X, Y, Z.
    auto matrix = [](const TVector3e &r) {
        TMatrix4e M;
        MatrixMul(RotMatrixX(r[0]), RotMatrixY(r[1]), M);
        MatrixMul(M, RotMatrixZ(r[2]), M);
        return M;
    };
    EXPECT_TRUE(GeometryMatrixNear(matrix(InterpoliereDrehung(a, b, 0)), matrix(a), 1e-14L));
    EXPECT_TRUE(GeometryMatrixNear(matrix(InterpoliereDrehung(a, b, 1)), matrix(b), 1e-14L));

    // Halfway between 0 and 90 degrees about Z.
    const TVector3e mid = InterpoliereDrehung({ 0, 0, 0 }, { 0, 0, Pi / 2 }, 0.5L);
    EXPECT_NEAR(double(mid[0]), 0, 1e-15);
    EXPECT_NEAR(double(mid[1]), 0, 1e-15);
    EXPECT_NEAR(double(mid[2]), double(Pi / 4), 1e-15);
}

// --- Vector helpers --------------------------------------------------------------

TEST(EkGeometry, FourVectorHelpers)
{
    TVector4e v = { 3, 0, 4, 7 };
    NormalizeVector4e(v);
    // Only x, y and z count: the length is 5, and the 7 is dropped and replaced by 0.
    EXPECT_EQ(v, (TVector4e { 0.6L, 0, 0.8L, 0 }));
    TVector4e axis = { 0, -2, 0, 1 };
    NormalizeVector4e(axis);
    EXPECT_EQ(axis, (TVector4e { 0, -1, 0, 0 }));

    TVector4e c = { 1, 1, 1, 1 };
    CombineVector4e(c, { 1, 2, 3, 4 }, 2);
    // Adds twice the second vector to the first in place, the fourth component included: 1 + 2 * 4
    // = 9.
    EXPECT_EQ(c, (TVector4e { 3, 5, 7, 9 }));
    EXPECT_EQ(CrossVector4e({ 1, 0, 0, 1 }, { 0, 1, 0, 1 }), (TVector4e { 0, 0, 1, 0 }));
    EXPECT_TRUE(VektorEqual4e({ 1, 2, 3, 4 }, { 1, 2, 3 + 1e-17L, 4 }));
    EXPECT_FALSE(VektorEqual4e({ 1, 2, 3, 4 }, { 1, 2, 3, 4 + 1e-12L }));
    // 1 + 2 + 3 - 4 = 2: the point's fourth component, 100, is not multiplied in.
    EXPECT_EQ(PlaneValue({ 1, 2, 3, -4 }, { 1, 1, 1, 100 }), 2);
    EXPECT_EQ(LerpVector3e({ 0, 10, 20 }, { 10, 20, 40 }, 0.5L), (TVector3e { 5, 15, 30 }));
}

// --- Space operations ------------------------------------------------------------

TEST(EkGeometry, TurnAboutALine)
{
    const TVektor p { 2, 0, 5 };
    const TVektor axisPoint { 1, 0, 0 };
    // Clockwise seen from the tip of the direction, like RotMatrixAxis.
    EXPECT_TRUE(VektorNear(DreheUmGerade(p, { 0, 0, 1 }, axisPoint, Pi / 2), { 1, -1, 5 }, 1e-18L));
    // Reversing the direction reverses the turn, and its length 3 has no effect. Relative to the
    // axis point, (1, 0, 5) becomes (0, 1, 5).
    EXPECT_TRUE(VektorNear(DreheUmGerade(p, { 0, 0, -3 }, axisPoint, Pi / 2), { 1, 1, 5 }, 1e-18L));

    // Without a direction, with the point on the axis, or with an angle below about 1e-12 the
    // point comes back exactly unchanged.
    EXPECT_TRUE(VektorNear(DreheUmGerade(p, { 0, 0, 0 }, axisPoint, 1), p, 0));
    EXPECT_TRUE(VektorNear(DreheUmGerade(p, { 0, 0, 1 }, p, 1), p, 0));
    EXPECT_TRUE(VektorNear(DreheUmGerade(p, { 0, 0, 1 }, axisPoint, 0.9e-12L), p, 0));
}

TEST(EkGeometry, LineMeetsPlane)
{
    const TVector4e planeZ1 = { 0, 0, 1, -1 }; // z = 1
    EXPECT_TRUE(VektorNear(SchnittGeradeEbene({ 3, 4, 5 }, { 0, 0, -2 }, planeZ1), { 3, 4, 1 }, 0));
    // The line extends both ways: z = 5 + t reaches 1 at t = -4, which gives x = 3 - 4 = -1.
    EXPECT_TRUE(VektorNear(SchnittGeradeEbene({ 3, 4, 5 }, { 1, 0, 1 }, planeZ1), { -1, 4, 1 }, 0));

    // In the plane: the line's own point. Parallel: no point.
    EXPECT_TRUE(VektorNear(SchnittGeradeEbene({ 3, 4, 1 }, { 1, 1, 0 }, planeZ1), { 3, 4, 1 }, 0));
    const TVektor none = SchnittGeradeEbene({ 3, 4, 5 }, { 1, 1, 0 }, planeZ1);
    // NaN never equals itself, so callers have to test for it with isnan and not by comparison.
    EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y) && std::isnan(none.z));

    TVector4e r = { 9, 9, 9, 9 };
    // The return value tells the cases apart: 1 for a single crossing, 0 for parallel off the
    // plane, -1 for a line within it.
    EXPECT_EQ(IntersectLinePlane4e({ 0, 0, 5, 1 }, { 1, 0, 0, 0 }, planeZ1, &r), 0);
    EXPECT_EQ(r, (TVector4e { 9, 9, 9, 9 })); // not written
    EXPECT_EQ(IntersectLinePlane4e({ 0, 0, 1, 1 }, { 1, 0, 0, 0 }, planeZ1, &r), -1);
    // The result pointer may be left out when only the kind of intersection matters.
    EXPECT_EQ(IntersectLinePlane4e({ 0, 0, 5, 1 }, { 0, 0, 1, 0 }, planeZ1), 1);
}

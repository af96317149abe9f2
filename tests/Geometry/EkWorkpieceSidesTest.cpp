/*
 * Pins down the geometry of the six workpiece sides, numbered 0 to 5, and of placements made of an
 * origin and three angles. The tests tie the routines to each other: normals to transform codes,
 * moves to depths, directions to angles, and placements to their inverse and their composition.
 * Exact comparison is used where a result must carry no rounding, and WorkpieceSidesNear where
 * trigonometry leaves some. Side and tool angles are in degrees, while WinkelZuSeite, the
 * rotations and the placements take radians.
 */
#include "Geometry/EkWorkpieceSides.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "GeometryTestUtils.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

::testing::AssertionResult WorkpieceSidesNear(const TVektor &A, const TVektor &B, Extended tol)
{
    // Each component is checked on its own. A tolerance of 0 demands equal values, and a NaN fails
    // because its comparison is false.
    if (std::fabs(A.x - B.x) <= tol && std::fabs(A.y - B.y) <= tol && std::fabs(A.z - B.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << double(A.x) << ", " << double(A.y) << ", " << double(A.z) << ") != ("
        << double(B.x) << ", " << double(B.y) << ", " << double(B.z) << ")";
}

} // namespace

// --- Side tables -------------------------------------------------------------------

TEST(EkWorkpieceSides, SideTables)
{
    struct Case {
        int seite;
        TVektor normale;
        Extended winkel;
    };
    // For sides 1 to 5 the angle is side * 90 - 90, so side 5 gives 360 and not 0. Side 0 is the
    // exception: the formula would give -90, but 0 is expected.
    const Case cases[] = { { 0, { 0, 0, 1 }, 0 }, { 1, { -1, 0, 0 }, 0 }, { 2, { 0, -1, 0 }, 90 },
        { 3, { 1, 0, 0 }, 180 }, { 4, { 0, 1, 0 }, 270 }, { 5, { 0, 0, -1 }, 360 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seite);
        EXPECT_EQ(SeitenNormale(c.seite), c.normale);
        EXPECT_EQ(SeitenWerkzeugRichtung(c.seite), -c.normale);
        EXPECT_EQ(SeitenWinkel(c.seite), c.winkel);
        EXPECT_EQ(SeitenWinkelAbs(-c.seite), c.winkel);
        // The spherical form points the same way as the normal.
        EXPECT_TRUE(WorkpieceSidesNear(KugelZuVektor(SeitenKugel(c.seite)), c.normale, 1e-18L));
    }
}

// Side codes outside 0..5 (a damaged item, a display code -1 or -2) must not read
// past the side tables: every routine that reads them fails its assertion.
TEST(EkWorkpieceSides, SideCodesOutsideTheTablesFailTheirAssertion)
{
    for (int seite : { -2, -1, 6, 7, INT_MIN, INT_MAX }) {
        SCOPED_TRACE(seite);
        TVektor x, y;
        Extended d, n;
        EXPECT_THROW(SeitenNormale(seite), EAssertionFailed);
        EXPECT_THROW(SeitenWerkzeugRichtung(seite), EAssertionFailed);
        EXPECT_THROW(SeitenKugel(seite), EAssertionFailed);
        EXPECT_THROW(SeitenRichtung(seite, 0, 0), EAssertionFailed);
        // Non-zero angles are tried as well as zero ones, so no shortcut for either may skip the
        // check of the side.
        EXPECT_THROW(SeitenRichtung(seite, 10, 20), EAssertionFailed);
        EXPECT_THROW(RichtungZuWinkel(seite, { 1, 0, 0 }, d, n), EAssertionFailed);
        EXPECT_THROW(EbenenAchsen(seite, 1, x, y), EAssertionFailed);

        // The others treat any code as documented.
        const TVektor p { 1, 2, 3 };
        // For an unknown side the point stays where it is, the depth is 0, the base point comes
        // back, and the transform code is 0, which changes nothing.
        EXPECT_EQ(VersetzeSeite(seite, p, 5), p);
        EXPECT_EQ(SeitenTiefe(seite, p, { 7, 8, 9 }), 0);
        EXPECT_EQ(EbenenKoordinaten(seite, p, { 7, 8, 9 }), p);
        EXPECT_EQ(SeiteZuTransformCode(seite), 0);
    }
    // The product must be formed in Extended: INT_MIN * 90 does not fit an int, while the expected
    // -193273528410 is exact here.
    EXPECT_EQ(SeitenWinkel(INT_MIN), Extended(INT_MIN) * 90 - 90); // no overflow
}

TEST(EkWorkpieceSides, AngleToSide)
{
    struct Case {
        Extended w;
        int seite;
    };
    // Angles are first brought into one full turn, so -Pi / 2 counts as 3 * Pi / 2 and gives side
    // 4. A deviation of 1e-13 from a quarter turn is accepted and 1e-11 is not. Anything else, NaN
    // included, gives -1.
    const Case cases[] = { { 0, 1 }, { Pi / 2, 2 }, { Pi, 3 }, { 3 * Pi / 2, 4 }, { 2 * Pi, 1 },
        { -Pi / 2, 4 }, { 5 * Pi / 2, 2 }, { 0.3L, -1 }, { Pi / 4, -1 }, { Pi + 1e-13L, 3 },
        { Pi + 1e-11L, -1 }, { NAN, -1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(double(c.w));
        EXPECT_EQ(WinkelZuSeite(c.w), c.seite);
    }
}

// --- Transform codes -----------------------------------------------------------------

TEST(EkWorkpieceSides, TransformCodes)
{
    struct Case {
        int code;
        TVektor result; // of (1, 2, 3)
    };
    // Codes 1 to 3 are quarter turns about X, Y and Z, and their negatives turn back. Codes 11, 12
    // and 13 negate Y, X and Z in that order, and 21 to 23 are half turns about X, Y and Z. From
    // 11 up the sign of the code makes no difference.
    const Case cases[] = {
        { 0, { 1, 2, 3 } },
        { 1, { 1, -3, 2 } },
        { -1, { 1, 3, -2 } },
        { 2, { -3, 2, 1 } },
        { -2, { 3, 2, -1 } },
        { 3, { -2, 1, 3 } },
        { -3, { 2, -1, 3 } },
        { 11, { 1, -2, 3 } },
        { 12, { -1, 2, 3 } },
        { 13, { 1, 2, -3 } },
        { 21, { 1, -2, -3 } },
        { 22, { -1, 2, -3 } },
        { 23, { -1, -2, 3 } },
        { -11, { 1, -2, 3 } },
        { -12, { -1, 2, 3 } },
        { -13, { 1, 2, -3 } },
        { -21, { 1, -2, -3 } },
        { -22, { -1, 2, -3 } },
        { -23, { -1, -2, 3 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(SameBits(TransformVektor(c.code, { 1, 2, 3 }), c.result));
    }
    EXPECT_EQ(TransformVektor(2, { 0, 0, 1 }), (TVektor { -1, 0, 0 }));
    EXPECT_EQ(TransformVektor(-2, { 0, 0, 1 }), (TVektor { 1, 0, 0 }));

    // Mirrors and half turns undo themselves, so their sign is dropped and -22 becomes 22. A
    // quarter turn keeps its sign, because -3 is the inverse of 3 and not the same turn.
    int code = -22;
    NormiereTransformCode(code);
    EXPECT_EQ(code, 22);
    code = -3;
    NormiereTransformCode(code);
    EXPECT_EQ(code, -3);
}

TEST(EkWorkpieceSides, QuarterTurnCodesAreTheRightHandedTurns)
{
    // 1 and 3 turn by +90 degrees about X and Z, 2 by -90 degrees about Y.
    const TVektor v { 1, 2, 3 };
    EXPECT_TRUE(WorkpieceSidesNear(TransformVektor(1, v), DreheUmAchse(1, v, Pi / 2), 0));
    EXPECT_TRUE(WorkpieceSidesNear(TransformVektor(2, v), DreheUmAchse(2, v, -Pi / 2), 0));
    EXPECT_TRUE(WorkpieceSidesNear(TransformVektor(3, v), DreheUmAchse(3, v, Pi / 2), 0));
    for (int code : { 1, 2, 3 })
        EXPECT_TRUE(SameBits(TransformVektor(-code, TransformVektor(code, v)), v)) << code;
}

TEST(EkWorkpieceSides, InvalidTransformCodesFailTheirAssertion)
{
    // The values lie in the gaps between the code groups and beyond them. INT_MIN is the hard one,
    // since its negation does not fit an int.
    for (int code : { 4, -4, 10, 14, -14, 20, 24, 100, INT_MIN, INT_MAX }) {
        SCOPED_TRACE(code);
        EXPECT_THROW(TransformVektor(code, { 1, 2, 3 }), EAssertionFailed);
        int c = code;
        EXPECT_THROW(NormiereTransformCode(c), EAssertionFailed);
    }
}

TEST(EkWorkpieceSides, SideTransformCodeTurnsLocalUpIntoTheOutwardNormal)
{
    for (int seite = 0; seite <= 5; ++seite) {
        SCOPED_TRACE(seite);
        // In the table of codes above only 2, 1, -2 and -1 send +Z to -X, -Y, +X and +Y, so sides
        // 1 to 4 have exactly one possible code each. A change to either table must keep this
        // match.
        EXPECT_EQ(TransformVektor(SeiteZuTransformCode(seite), ZAchse), SeitenNormale(seite));
    }
}

// --- Moves, depths, planes --------------------------------------------------------------

TEST(EkWorkpieceSides, MovesAndDepthsAlongTheSideAxis)
{
    const TVektor p { 1, 2, 3 };
    // Side 1 moves towards +X although its outward normal points to -X.
    EXPECT_EQ(VersetzeSeite(1, p, 5), (TVektor { 6, 2, 3 }));
    EXPECT_EQ(VersetzeSeite(0, p, 5), (TVektor { 1, 2, 8 }));
    EXPECT_EQ(VersetzeSeite(4, p, 5), (TVektor { 1, -3, 3 }));
    for (int seite = 0; seite <= 5; ++seite) {
        SCOPED_TRACE(seite);
        // SeitenTiefe has to measure in the same direction in which VersetzeSeite moves, or the
        // sign would flip. 2.5 is exact in binary, so no tolerance is needed.
        EXPECT_EQ(SeitenTiefe(seite, p, VersetzeSeite(seite, p, 2.5L)), 2.5L);
    }
}

TEST(EkWorkpieceSides, PlaneCoordinatesAndAxes)
{
    const TVektor basis { 1, 2, 3 };
    const TVektor p { 7, 8, 9 };
    // The two coordinates within the side come from p, and the one along its normal from basis:
    // for side 5 that is X 7 and Y 8, with Z 3.
    EXPECT_EQ(EbenenKoordinaten(5, basis, p), (TVektor { 7, 8, 3 }));
    EXPECT_EQ(EbenenKoordinaten(3, basis, p), (TVektor { 1, 8, 9 }));
    EXPECT_EQ(EbenenKoordinaten(2, basis, p), (TVektor { 7, 2, 9 }));

    struct Case {
        int ebene;
        TVektor x, y;
    };
    // The second argument is the length of the axes. On sides 1 to 4 the cross product of x and y
    // points along the outward normal; side 5 shares the axes of side 0, so there it points
    // inwards.
    const Case cases[] = { { 0, { 2, 0, 0 }, { 0, 2, 0 } }, { 1, { 0, -2, 0 }, { 0, 0, 2 } },
        { 2, { 2, 0, 0 }, { 0, 0, 2 } }, { 3, { 0, 2, 0 }, { 0, 0, 2 } },
        { 4, { -2, 0, 0 }, { 0, 0, 2 } }, { 5, { 2, 0, 0 }, { 0, 2, 0 } } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ebene);
        TVektor x, y;
        EbenenAchsen(c.ebene, 2, x, y);
        EXPECT_TRUE(WorkpieceSidesNear(x, c.x, 1e-18L));
        EXPECT_TRUE(WorkpieceSidesNear(y, c.y, 1e-18L));
    }
}

TEST(EkWorkpieceSides, ArbitraryAxis)
{
    // The result is the normalised cross product of a helper axis and the given normal: Y x Z
    // gives X. The limit is 1/64 = 0.015625, which is why 0.015 and 0.016 are tried below.
    EXPECT_EQ(FreieAchse({ 0, 0, 1 }), (TVektor { 1, 0, 0 }));
    EXPECT_EQ(FreieAchse({ 0, 0, -1 }), (TVektor { -1, 0, 0 }));
    EXPECT_EQ(FreieAchse({ 1, 0, 0 }), (TVektor { 0, 1, 0 }));
    // Just below the 1/64 limit the world Y axis is the helper, just above it Z.
    EXPECT_TRUE(WorkpieceSidesNear(FreieAchse({ 0.015L, 0, 1 }), Normiere({ 1, 0, -0.015L }), 1e-18L));
    EXPECT_TRUE(WorkpieceSidesNear(FreieAchse({ 0.016L, 0, 1 }), { 0, 1, 0 }, 1e-18L));

    // The three vectors are weighted with the point's coordinates and added: 1 * Y + 2 * Z + 3 * X
    // = (3, 1, 2).
    EXPECT_EQ(
        BasisPunkt({ 0, 1, 0 }, { 0, 0, 1 }, { 1, 0, 0 }, { 1, 2, 3 }), (TVektor { 3, 1, 2 }));
}

TEST(EkWorkpieceSides, IntersectionWithZeroPlaneAddsTheSlope)
{
    // The shift in Y is 4 * 0.6 / 0.8 = 3, so 20 becomes 23.
    EXPECT_TRUE(WorkpieceSidesNear(SchnittZNull({ 0, 0.6L, 0.8L }, { 10, 20, 4 }), { 10, 23, 0 }, 1e-17L));
    // A height this close to zero counts as lying in the plane: the point comes back bit for bit,
    // with its small Z kept.
    const TVektor flach { 10, 20, 5e-9L };
    EXPECT_TRUE(SameBits(SchnittZNull({ 0, 0.6L, 0.8L }, flach), flach));
}

// --- Tool directions ---------------------------------------------------------------------

TEST(EkWorkpieceSides, ToolDirections)
{
    // With both angles 0, sides 0 and 5 give the direction against their outward normal, while
    // side 1 gives -X, which is its outward normal.
    EXPECT_EQ(SeitenRichtung(0, 0, 0), (TVektor { 0, 0, -1 }));
    EXPECT_EQ(SeitenRichtung(5, 0, 0), (TVektor { 0, 0, 1 }));
    EXPECT_EQ(SeitenRichtung(1, 0, 0), (TVektor { -1, 0, 0 }));
    EXPECT_EQ(SeitenRichtung(0, 0, 90), (TVektor { -1, 0, 0 }));
    EXPECT_EQ(SeitenRichtung(5, 90, 90), (TVektor { 0, -1, 0 }));

    Extended d = 1, n = 1;
    RichtungZuWinkel(0, { -1, 0, 0 }, d, n);
    EXPECT_EQ(d, 0); // ArcTan2 gives 180, plus 180, normalised
    EXPECT_EQ(n, 90);
    RichtungZuWinkel(0, { 0, 0, -1 }, d, n); // vertical: no half turn added
    EXPECT_EQ(d, 0);
    EXPECT_EQ(n, 0);
}

TEST(EkWorkpieceSides, DirectionAndAnglesRoundTripOnEverySide)
{
    struct Angles {
        Extended drehung, neigung;
    };
    const Angles angles[] = { { 30, 20 }, { -45, -30 }, { 120, 10 }, { 0, 45 } };
    for (int seite = 0; seite <= 5; ++seite) {
        for (const Angles &a : angles) {
            if ((seite == 0 || seite == 5) && a.neigung < 0)
                continue; // the inclination of the top and bottom is taken as positive
            SCOPED_TRACE(testing::Message() << "side " << seite << " drehung " << double(a.drehung)
                                            << " neigung " << double(a.neigung));
            Extended d, n;
            RichtungZuWinkel(seite, SeitenRichtung(seite, a.drehung, a.neigung), d, n);
            EXPECT_EQ(d, a.drehung);
            EXPECT_EQ(n, a.neigung);
        }
    }
}

TEST(EkWorkpieceSides, PlaneTaggedDirections)
{
    // The 2 in Z is a tag and not a length: a component of a unit vector cannot exceed 1, so it
    // marks the axis across the plane in which the angle is measured.
    EXPECT_EQ(RichtungsVektor(90), (TVektor { 0, 1, 2 }));
    EXPECT_EQ(RichtungsVektor(-180), (TVektor { -1, 0, 2 }));

    struct Case {
        const char *tag;
        TVektor v;
        Extended winkel;
    };
    // The sine and cosine of 30 degrees fill the two components beside the tag. A negative tag
    // turns the sign of the angle, and without a tag the vector is read as lying in the XY plane.
    const Extended s = std::sin(Pi / 6), c = std::cos(Pi / 6);
    const Case cases[] = { { "+Z", { c, s, 2 }, 30 }, { "-Z", { c, s, -2 }, -30 },
        { "+Y", { s, 2, c }, 30 }, { "-Y", { s, -2, c }, -30 }, { "+X", { 2, c, s }, 30 },
        { "-X", { -2, c, s }, -30 }, { "none", { c, s, 0 }, 30 } };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tag);
        EXPECT_NEAR(double(WinkelInEbene(k.v)), double(k.winkel), 1e-13);
    }
}

// --- Placement ---------------------------------------------------------------------------

TEST(EkWorkpieceSides, PlacementAndItsInverse)
{
    const TTransformation t = TTransformation::Create({ 10, 0, 0 }, Pi / 2, 0, 0);
    EXPECT_EQ(t.Transform({ 1, 0, 0 }), (TVektor { 10, 1, 0 }));
    EXPECT_EQ(t.InvTransform({ 10, 1, 0 }), (TVektor { 1, 0, 0 }));

    const TTransformation g = TTransformation::Create({ 1, -2, 3 }, 0.4L, 1.1L, -0.7L);
    const TVektor p { 3, 5, -2 };
    EXPECT_TRUE(WorkpieceSidesNear(g.InvTransform(g.Transform(p)), p, 1e-17L));
    // Turn first, then slope, then rotation, then the move.
    EXPECT_TRUE(WorkpieceSidesNear(g.Transform(p),
        g.FOrigin + DreheUmAchse(3, DreheUmAchse(1, DreheUmAchse(3, p, -0.7L), 1.1L), 0.4L), 0));

    EXPECT_TRUE(TTransformation().IsEmpty());
    EXPECT_FALSE(TTransformation::Create({ 0, 0, 0 }, 0, 1e-15L, 0).IsEmpty());
    // Tiny values count as empty, and the limits differ: an origin of 1e-13 is ignored here, while
    // the slope of 1e-15 above is not.
    EXPECT_TRUE(TTransformation::Create({ 1e-13L, 0, 0 }, 1e-17L, 0, 0).IsEmpty());
}

TEST(EkWorkpieceSides, AddRotationToAnEmptyPlacement)
{
    TTransformation t;
    t.AddRotation({ 5, 0, 0 }, Pi);
    // Half a turn about (5, 0, 0) carries the zero point to (10, 0, 0). The angle lands in
    // FRotation and not in FTurn, although with slope 0 both turn about Z.
    EXPECT_EQ(t.FOrigin, (TVektor { 10, 0, 0 }));
    EXPECT_EQ(t.FRotation, Pi);
    EXPECT_EQ(t.FSlope, 0);
    EXPECT_EQ(t.FTurn, 0);

    TTransformation u;
    u.AddRotation({ 5, 0, 0 }, 0);
    EXPECT_TRUE(u.IsEmpty());
}

TEST(EkWorkpieceSides, ComposedPlacementsApplyTheAddedOneFirst)
{
    const TTransformation original = TTransformation::Create({ 1, 2, 3 }, 0.3L, 0.8L, -1.2L);
    const TVektor punkte[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 4, -2, 7 }, { -3, 1, 0.5L } };

    TTransformation gedreht = original;
    const TVektor zentrum { 5, -1, 2 };
    gedreht.AddRotation(zentrum, 0.6L);
    // The order matters because turns do not commute: the point is rotated about zentrum first,
    // and the original placement is applied to the result.
    for (const TVektor &p : punkte)
        EXPECT_TRUE(
            WorkpieceSidesNear(gedreht.Transform(p), original.Transform(DrehePunkt(p, zentrum, 0.6L)), 1e-15L));

    TTransformation verkettet = original;
    const TTransformation zuerst = TTransformation::Create({ -4, 0.5L, 2 }, -0.9L, 0.5L, 2.0L);
    verkettet.AddTransformation(zuerst.FOrigin, zuerst.FRotation, zuerst.FSlope, zuerst.FTurn);
    for (const TVektor &p : punkte)
        EXPECT_TRUE(WorkpieceSidesNear(verkettet.Transform(p), original.Transform(zuerst.Transform(p)), 1e-15L));

    TTransformation leer;
    leer.AddTransformation({ 1, 2, 3 }, 0.1L, 0.2L, 0.3L);
    EXPECT_EQ(leer.FOrigin, (TVektor { 1, 2, 3 }));
    EXPECT_EQ(leer.FTurn, 0.3L);
}

TEST(EkWorkpieceSides, SplitTransformation)
{
    const TTransformation t = TTransformation::Create({ 0, 0, 0 }, 0.3L, 0.8L, -1.2L);
    TTransformation s = TTransformation::Create({ 7, 7, 7 }, 0, 0, 0);
    // Works on images of directions. Passing t.Transform of the axes is right only because t has
    // origin 0; otherwise its origin would be added to both. The origin of s is left alone.
    s.SplitTransformation(t.Transform(XAchse), t.Transform(ZAchse));
    EXPECT_NEAR(double(s.FRotation), 0.3, 1e-15);
    EXPECT_NEAR(double(s.FSlope), 0.8, 1e-15);
    EXPECT_NEAR(double(s.FTurn), -1.2, 1e-15);
    EXPECT_EQ(s.FOrigin, (TVektor { 7, 7, 7 }));

    // A vertical Z image is the vertical case even when it points down: slope 0.
    s.SplitTransformation({ 0, 1, 0 }, { 0, 0, -1 });
    EXPECT_EQ(s.FSlope, 0);
    // With slope 0, rotation and turn share one axis, so the whole angle of the X image, here 90
    // degrees for (0, 1, 0), goes into FRotation.
    EXPECT_EQ(s.FRotation, Pi / 2);
    EXPECT_EQ(s.FTurn, 0);
}

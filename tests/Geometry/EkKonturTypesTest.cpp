/*
 * Runs free functions that take any contour element through an interface pointer and return a snap
 * point or tangent angle, and compares the results with hand-computed values. The small structs
 * below implement the element interfaces with plain stored data, so no contour class is involved.
 * Where several answers exist, the point passed as last argument selects one. An element that
 * cannot supply an answer must cause the matching exception.
 */
#include "Geometry/EkKonturTypes.h"

#include "Geometry/EkBasicGeometry.h"
#include "GeometryTestUtils.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

TVektor V(Extended x, Extended y)
{
    return { x, y, 0 };
}

struct TLine : IKonturLine {
    TVektor A, B;
    TLine(TVektor a, TVektor b)
        : A(a)
        , B(b)
    {
    }
    void GetP0(TVektor &P) const override { P = A; }
    void GetP1(TVektor &P) const override { P = B; }
};

struct TCircle : IKonturCircle {
    TVektor M;
    Extended R;
    TCircle(TVektor m, Extended r)
        : M(m)
        , R(r)
    {
    }
    // Start and end are the same point, at angle 0, because a full circle closes on itself.
    void GetP0(TVektor &P) const override { P = M + V(R, 0); }
    void GetP1(TVektor &P) const override { P = M + V(R, 0); }
    void GetCenter(TVektor &P) const override { P = M; }
    Extended GetRadius() const override { return R; }
};

// The end points are computed once from start angle a and signed sweep w; a negative w makes the
// arc run clockwise.
struct TArc : IKonturArc {
    TVektor M, S, E;
    Extended R, W;
    TArc(TVektor m, Extended r, Extended a, Extended w)
        : M(m)
        , S(AddPolar(m, r, a))
        , E(AddPolar(m, r, a + w))
        , R(r)
        , W(w)
    {
    }
    void GetP0(TVektor &P) const override { P = S; }
    void GetP1(TVektor &P) const override { P = E; }
    void GetCenter(TVektor &P) const override { P = M; }
    Extended GetRadius() const override { return R; }
    Extended GetPhi() const override { return W; }
};

// U and W are the half-axis vectors from the centre. The end points M + U and M - U lie opposite
// each other on the first axis.
struct TEllipse : IKonturEllipticArc {
    TVektor M, U, W;
    TEllipse(TVektor m, TVektor u, TVektor w)
        : M(m)
        , U(u)
        , W(w)
    {
    }
    void GetP0(TVektor &P) const override { P = M + U; }
    void GetP1(TVektor &P) const override { P = M - U; }
    void GetCenter(TVektor &P) const override { P = M; }
    void GetBaseX(TVektor &P) const override { P = U; }
    void GetBaseY(TVektor &P) const override { P = W; }
};

struct TNothing : IInterface {
};

// Compares x and y only; a difference in z goes unnoticed.
bool KonturTypesNear(const TVektor &a, const TVektor &b)
{
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
}

} // namespace

TEST(KonturTypes, FailuresRaiseTheirCadException)
{
    TLine a(V(0, 0), V(10, 0)), b(V(0, 1), V(10, 1));
    TNothing none;
    TCircle c(V(0, 0), 5);
    // EXPECT_THROW would check only the type. The message matters here too, so the exception is
    // caught by hand, and FAIL() covers the case that nothing is thrown.
    try {
        ElementIntersectPoint(&a, &b, V(0, 0));
        FAIL();
    } catch (const ECadException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("kein Schnittpunkt"));
    }
    EXPECT_THROW(ElementCenterPoint(&none), ENoCenter);
    EXPECT_THROW(ElementNearestEndPoint(&none, V(0, 0)), ENoKonturElement);
    // (1,1) lies inside the circle of radius 5, and no tangent passes through an inner point.
    EXPECT_THROW(ElementTangentPoint(&c, V(1, 1), V(0, 0)), ENoTangentPossible);
    EXPECT_THROW(ElementLotPoint(&none, V(0, 0)), ENoLot);
    EXPECT_THROW(ElementTangentAngle(&none, V(0, 0)), ENoTangAngle);
    EXPECT_EQ(ENoLot().Message(), QString::fromUtf8("kein Lotpunkt möglich"));
    EXPECT_EQ(ENoObjectFound().Message(), QStringLiteral("kein Objekt gefunden"));
}

TEST(KonturTypes, SnapPoints)
{
    TLine line(V(0, 0), V(10, 4));
    EXPECT_TRUE(KonturTypesNear(ElementCenterPoint(&line), V(5, 2)));
    EXPECT_TRUE(KonturTypesNear(ElementNearestEndPoint(&line, V(6, 2)), V(10, 4)));
    EXPECT_TRUE(KonturTypesNear(ElementNearestEndPoint(&line, V(5, 2)), V(0, 0))); // tie: the start

    TLine x(V(-10, 0), V(10, 0));
    TCircle c(V(0, 0), 5);
    // The line meets the circle at (5,0) and (-5,0); the hint (4,1) is nearer to the first. The
    // next check swaps the arguments, which must not matter.
    EXPECT_TRUE(KonturTypesNear(ElementIntersectPoint(&x, &c, V(4, 1)), V(5, 0)));
    EXPECT_TRUE(KonturTypesNear(ElementIntersectPoint(&c, &x, V(-4, 1)), V(-5, 0)));
    TCircle c2(V(6, 0), 5);
    // Circles of radius 5 with centres 6 apart meet at (3,4) and (3,-4).
    EXPECT_TRUE(KonturTypesNear(ElementIntersectPoint(&c, &c2, V(3, 9)), V(3, 4)));

    // The touching radius makes an angle of acos(5/10) = 60 degrees with the x axis, giving (2.5,
    // 4.33) or its mirror image below; the hint picks the upper one.
    EXPECT_TRUE(
        KonturTypesNear(ElementTangentPoint(&c, V(10, 0), V(5, 10)), V(2.5L, 5 * std::sqrt(3.0L) / 2)));
    EXPECT_TRUE(KonturTypesNear(ElementLotPoint(&c, V(0, 9)), V(0, 5)));
    EXPECT_TRUE(KonturTypesNear(ElementLotPoint(&x, V(3, 9)), V(3, 0)));

    TEllipse e(V(0, 0), V(4, 0), V(0, 2));
    EXPECT_TRUE(KonturTypesNear(ElementIntersectPoint(&e, &x, V(3, 1)), V(4, 0)));
    EXPECT_TRUE(KonturTypesNear(ElementIntersectPoint(&x, &e, V(-3, 1)), V(-4, 0)));
    EXPECT_TRUE(KonturTypesNear(ElementCenterPoint(&e), V(0, 0)));
}

TEST(KonturTypes, TangentAngles)
{
    TLine line(V(0, 0), V(10, 0));
    // The angle points out of the line at the end nearer to the given point: 0 at (10,0), Pi at
    // (0,0).
    EXPECT_NEAR(ElementTangentAngle(&line, V(9, 1)), 0, 1e-12);
    EXPECT_NEAR(ElementTangentAngle(&line, V(1, 1)), Pi, 1e-12);
    TCircle c(V(0, 0), 5);
    EXPECT_NEAR(ElementTangentAngle(&c, V(5, 0)), Pi / 2, 1e-12);
    TArc cw(V(0, 0), 5, Pi / 2, -Pi / 2); // from (0,5) clockwise to (5,0)
    EXPECT_NEAR(ElementTangentAngle(&cw, V(5, 0)), 0 - Pi / 2, 1e-12);
    // The ellipse at the end of its major axis runs vertically.
    TEllipse e(V(0, 0), V(4, 0), V(0, 2));
    // Pi and -Pi are the same direction, so only the magnitude is compared.
    EXPECT_NEAR(std::fabs(ElementTangentAngle(&e, V(0, 2))), Pi, 1e-9);
    EXPECT_NEAR(std::fabs(ElementTangentAngle(&e, V(4, 0.0001L))), Pi / 2, 1e-3);
}

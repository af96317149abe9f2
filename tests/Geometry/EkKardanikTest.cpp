#include "Geometry/EkKardanik.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// A tool mounted along the head's own Z axis.
TKardanKopf AxialTool(Extended B = 0, Extended C = 0)
{
    TKardanKopf k;
    k.SetToolSlope(90);
    k.SetToolRot(0);
    k.SetBAchse(B);
    k.SetCAchse(C);
    return k;
}

// Difference of two angles in degrees, modulo 360, in [0, 180].
double WinkelAbstand(Extended a, Extended b)
{
    return std::fabs(double(NormWinkel180(a - b)));
}

} // namespace

TEST(EkKardanik, HeadAxisIsInclinedBy45Degrees)
{
    EXPECT_NEAR(double(KopfAchse.x), -std::sqrt(0.5), 1e-16);
    EXPECT_EQ(KopfAchse.y, 0);
    EXPECT_NEAR(double(KopfAchse.z), std::sqrt(0.5), 1e-16);
}

TEST(EkKardanik, ForwardOrientationOfAnAxialTool)
{
    TKardanKopf k = AxialTool(180, 0);
    k.CalcDrehungNeigung();
    EXPECT_EQ(k.Neigung(), 90); // horizontal, pointing to -X
    EXPECT_EQ(k.Drehung(), 0);

    k = AxialTool(90, 0);
    k.CalcDrehungNeigung();
    EXPECT_EQ(k.Neigung(), 60);
    EXPECT_EQ(k.Drehung(), 305.264L); // about -54.74 before normalisation

    k = AxialTool(90, 30);
    k.CalcDrehungNeigung();
    EXPECT_EQ(k.Neigung(), 60);
    EXPECT_EQ(k.Drehung(), 335.264L); // C turns the whole head
}

// A vertical tool has no rotation: it becomes C - 90 or C + 90, whichever is nearer
// to the rotation it had; C + 90 on a tie.
TEST(EkKardanik, VerticalToolKeepsTheNearerRotation)
{
    struct Case {
        Extended c, bisher, drehung;
    };
    const Case cases[] = { { 0, 80, 90 }, { 0, 260, 270 }, { 0, 0, 90 }, { 0, 180, 90 },
        { 30, 100, 120 }, { 30, 300, 300 }, { 30, -50, 300 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "C " << double(c.c) << " bisher " << double(c.bisher));
        TKardanKopf k = AxialTool(0, c.c);
        k.SetDrehung(c.bisher);
        k.CalcDrehungNeigung();
        EXPECT_EQ(k.Neigung(), 0);
        EXPECT_EQ(k.Drehung(), c.drehung);
    }
}

TEST(EkKardanik, BothSolutionsForAWantedOrientation)
{
    TKardanKopf k = AxialTool();
    k.SetNeigung(60);
    k.SetDrehung(305.264L);
    ASSERT_TRUE(k.CalcBCAchse());
    EXPECT_NEAR(double(k.BAchse()), 270, 0.001);
    EXPECT_NEAR(double(k.CAchse()), 250.53, 0.005);
    EXPECT_NEAR(double(k.BAchse2()), 90, 0.001);
    EXPECT_LT(WinkelAbstand(k.CAchse2(), 0), 0.001); // the pose of B = 90, C = 0

    // A negative inclination exchanges the two solutions.
    k.SetNeigung(-60);
    ASSERT_TRUE(k.CalcBCAchse());
    EXPECT_NEAR(double(k.BAchse()), 90, 0.001);
    EXPECT_LT(WinkelAbstand(k.CAchse(), 0), 0.001);
    EXPECT_NEAR(double(k.BAchse2()), 270, 0.001);
    EXPECT_NEAR(double(k.CAchse2()), 250.53, 0.005);

    k.SetNeigung(90);
    k.SetDrehung(0);
    ASSERT_TRUE(k.CalcBCAchse());
    EXPECT_EQ(k.BAchse(), 180);
    EXPECT_EQ(k.BAchse2(), 180);
}

TEST(EkKardanik, UnreachableOrientationKeepsTheHeadAngles)
{
    TKardanKopf k = AxialTool(90, 0);
    k.SetNeigung(100); // a tool on the head axis reaches at most 90 degrees
    k.SetDrehung(10);
    EXPECT_FALSE(k.CalcBCAchse());
    EXPECT_EQ(k.BAchse(), 90);
    EXPECT_EQ(k.CAchse(), 0);
    // Drehung and Neigung now describe what B = 90, C = 0 gives.
    EXPECT_EQ(k.Neigung(), 60);
    EXPECT_EQ(k.Drehung(), 305.264L);
}

// For a tilted, turned tool: the orientation of any B and C leads back to two
// solutions, one of them B and C themselves, and both give that orientation.
TEST(EkKardanik, InverseFindsThePoseAndBothSolutionsAreValid)
{
    struct Pose {
        Extended b, c;
    };
    const Pose poses[] = { { 30, 0 }, { 120, 45 }, { 200, 300 }, { 315, 170 }, { 60, 250 } };
    for (Extended slope : { 90.0L, 60.0L, 20.0L }) {
        for (const Pose &p : poses) {
            SCOPED_TRACE(testing::Message()
                << "slope " << double(slope) << " B " << double(p.b) << " C " << double(p.c));
            TKardanKopf k;
            k.SetToolSlope(slope);
            k.SetToolRot(25);
            k.SetBAchse(p.b);
            k.SetCAchse(p.c);
            k.CalcDrehungNeigung();
            const Extended drehung = k.Drehung(), neigung = k.Neigung();

            ASSERT_TRUE(k.CalcBCAchse());
            const bool erste
                = WinkelAbstand(k.BAchse(), p.b) < 0.01 && WinkelAbstand(k.CAchse(), p.c) < 0.01;
            const bool zweite
                = WinkelAbstand(k.BAchse2(), p.b) < 0.01 && WinkelAbstand(k.CAchse2(), p.c) < 0.01;
            EXPECT_TRUE(erste || zweite);

            TKardanKopf andere = k;
            andere.SetBAchse(k.BAchse2());
            andere.SetCAchse(k.CAchse2());
            andere.CalcDrehungNeigung();
            EXPECT_LT(WinkelAbstand(andere.Drehung(), drehung), 0.01);
            EXPECT_NEAR(double(andere.Neigung()), double(neigung), 0.01);
        }
    }
}

TEST(EkKardanik, ReachableInclinations)
{
    TKardanKopf k = AxialTool();
    k.CalcKorrekturVektor();
    EXPECT_EQ(k.ToolMinN(), 0);
    EXPECT_NEAR(double(k.ToolMaxN()), 90, 1e-15);

    TKardanKopf horizontal;
    horizontal.SetToolSlope(0);
    horizontal.CalcKorrekturVektor();
    EXPECT_NEAR(double(horizontal.ToolMinN()), 90, 1e-15);
    EXPECT_NEAR(double(horizontal.ToolMaxN()), 180, 1e-6); // ArcCos near -1
}

TEST(EkKardanik, CorrectionVectorFollowsTheHead)
{
    TKardanKopf k = AxialTool(180, 0);
    k.SetToolLeng2(100);
    k.SetToolZOffset(-50);
    k.CalcKorrekturVektor();
    EXPECT_NEAR(double(k.ToolKorr().x), -50, 1e-14);
    EXPECT_NEAR(double(k.ToolKorr().y), 0, 1e-14);
    EXPECT_NEAR(double(k.ToolKorr().z), 0, 1e-14);

    // The mount offset in X turns with the tool rotation, then with C.
    k = AxialTool(0, 90);
    k.SetToolLeng2(100);
    k.SetToolZOffset(-50);
    k.SetToolLeng1(10);
    k.SetToolRot(90);
    k.CalcKorrekturVektor();
    EXPECT_NEAR(double(k.ToolKorr().x), -10, 1e-14);
    EXPECT_NEAR(double(k.ToolKorr().y), 0, 1e-14);
    EXPECT_NEAR(double(k.ToolKorr().z), 50, 1e-14);
}

TEST(EkKardanik, RadiusOffsetOfToolTypeOneNeverPointsUp)
{
    struct Case {
        Extended drehung, neigung;
    };
    const Case cases[] = { { 0, 0 }, { 45, 30 }, { 200, 90 }, { 300, 120 }, { 10, -40 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << double(c.drehung) << " / " << double(c.neigung));
        TKardanKopf k;
        k.SetToolSlope(60);
        k.SetToolLeng2(80);
        k.SetBAchse(40);
        k.SetCAchse(10);
        k.SetDrehung(c.drehung);
        k.SetNeigung(c.neigung);
        k.SetToolRadius(100);
        k.CalcKorrekturVektor();
        const TVektor ohne = k.ToolKorr();
        k.SetToolType(1);
        k.CalcKorrekturVektor();
        const TVektor w = k.ToolKorr() - ohne;
        EXPECT_NEAR(double(Laenge3D(w)), 100, 1e-12);
        EXPECT_LE(w.z, 0);
    }
}

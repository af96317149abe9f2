// The 3D working plane: corners from the reference types of its position, angles,
// the frame its children see, turning and the stream form.

#include "ItemTypes/OvItem3dPlaneTypes.h"

#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemVisitorTypes.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <numbers>

namespace
{

void ExpectNear(const TVektor &A, const TVektor &B)
{
    EXPECT_NEAR(double(A.x), double(B.x), 1e-9);
    EXPECT_NEAR(double(A.y), double(B.y), 1e-9);
    EXPECT_NEAR(double(A.z), double(B.z), 1e-9);
}

class PlaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the classes used here: the registry's menu order is shared with the
        // registry tests of this program.
        RegisterGroupItemTypes();
        RegisterOvItemClampingTypes();
        RegisterOvItem3dPlaneTypes();
        FBoard = std::make_unique<TItemPlatte>();
        FBoard->SetSize(600, 400, 19);
    }

    TItem3dPlane *AddPlane(int Rx, double X, int Ry, double Y, int Rz, double Z)
    {
        auto p = std::make_unique<TItem3dPlane>();
        auto *plane = static_cast<TItem3dPlane *>(FBoard->AddElement(std::move(p)));
        plane->Position().PosX().SetPosRef(Rx, QString(), X);
        plane->Position().PosY().SetPosRef(Ry, QString(), Y);
        plane->Position().PosZ().SetPosRef(Rz, QString(), Z);
        return plane;
    }

    std::unique_ptr<TItemPlatte> FBoard;
};

TEST_F(PlaneTest, APlaneParallelToTheTopAtADepthSpansThePanel)
{
    TItem3dPlane *plane = AddPlane(1, 0, 1, 0, 0, 10);
    ASSERT_TRUE(plane->ComputeGeometry());
    ExpectNear(plane->RectArr(0), TVektor { 0, 0, 10 });
    ExpectNear(plane->RectArr(1), TVektor { 600, 0, 10 });
    ExpectNear(plane->RectArr(2), TVektor { 600, 400, 10 });
    ExpectNear(plane->RectArr(3), TVektor { 0, 400, 10 });
    EXPECT_NEAR(double(plane->GetGeoRotation()), 0, 1e-12);
    EXPECT_NEAR(double(plane->GetGeoSlope()), 0, 1e-12);

    auto *child = static_cast<TItemSaugerKreis *>(plane->AddElement(std::make_unique<TItemSaugerKreis>()));
    EXPECT_NEAR(double(plane->GetMax(child, 1)), 600, 1e-9);
    EXPECT_NEAR(double(plane->GetMax(child, 2)), 400, 1e-9);
    EXPECT_EQ(plane->GetMax(child, 3), 0);
    EXPECT_EQ(plane->GetMin(child, 1), 0);
    child->Position().SetRef(TVektor { 100, 50, 0 });
    ExpectNear(child->GetAktPosition(), TVektor { 100, 50, 10 });
}

TEST_F(PlaneTest, APlaneMeasuredFromTheTopFacesDownwards)
{
    TItem3dPlane *plane = AddPlane(1, 0, 1, 0, 2, 10);
    ASSERT_TRUE(plane->ComputeGeometry());
    ExpectNear(plane->RectArr(0), TVektor { 0, 400, 9 });
    ExpectNear(plane->RectArr(1), TVektor { 600, 400, 9 });
    ExpectNear(plane->RectArr(2), TVektor { 600, 0, 9 });
    ExpectNear(plane->RectArr(3), TVektor { 0, 0, 9 });
    EXPECT_NEAR(double(plane->GetGeoRotation()), 0, 1e-12);
    EXPECT_NEAR(double(plane->GetGeoSlope()), double(std::numbers::pi), 1e-12);
    ExpectNear(plane->Transform(TVektor { 100, 50, 0 }), TVektor { 100, 350, 9 });
    ExpectNear(plane->InversTransform(TVektor { 100, 350, 9 }), TVektor { 100, 50, 0 });
}

TEST_F(PlaneTest, ACornerCutPassesThroughTheThreeAxisPoints)
{
    TItem3dPlane *plane = AddPlane(0, 100, 0, 50, 0, 10);
    const std::vector<TVektor> points = plane->CalcArrayAbsolute();
    ASSERT_EQ(points.size(), 3u);
    ExpectNear(points[0], TVektor { 100, 0, 0 });
    ExpectNear(points[1], TVektor { 0, 50, 0 });
    ExpectNear(points[2], TVektor { 0, 0, 10 });
    // The plane's rectangle lies in the plane of the three points.
    const TVektor n = plane->AxisZ();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(double((plane->RectArr(i) - points[0]).SkalarProdukt(n)), 0, 1e-9) << i;
}

TEST_F(PlaneTest, AllAxesCentredGiveNoPlane)
{
    TItem3dPlane *plane = AddPlane(1, 0, 1, 0, 2, 10);
    ASSERT_TRUE(plane->ComputeGeometry());
    const TVektor origin = plane->GetGeoOrigin();
    plane->Position().PosZ().SetPosRef(1, QString(), 0);
    EXPECT_FALSE(plane->ComputeGeometry());
    ExpectNear(plane->GetGeoOrigin(), origin);
}

TEST_F(PlaneTest, TheMatrixMapsPlaneCoordinatesLikeTransform)
{
    TItem3dPlane *plane = AddPlane(0, 100, 0, 50, 0, 10);
    plane->Recalc();
    for (const TVektor p : { TVektor { 0, 0, 0 }, TVektor { 10, 20, 0 }, TVektor { 5, -3, 2 } })
        ExpectNear(TransformVektorMatrix(p, plane->Matrix()), plane->Transform(p));
}

TEST_F(PlaneTest, MirroringInZMirrorsTheChildrenOfATiltedPlaneInY)
{
    TItem3dPlane *plane = AddPlane(0, 0, 1, 0, 1, 0);
    auto *child = plane->AddElement(std::make_unique<TItemSaugerKreis>());
    child->Position().PosY().SetPosRef(0, QString(), 20);
    plane->TurnAround(13);
    EXPECT_EQ(child->Position().PosY().RefType(), 2);
}

class TLineCounter : public TItemVisitor
{
public:
    int Cups = 0;
    void VisitItemSaugerKreis(TItemSaugerKreis *) override { ++Cups; }
};

TEST_F(PlaneTest, ThePlaneKeepsItsChildrenAndGeometryThroughTheStreamAndShowsThemToVisitors)
{
    TItem3dPlane *plane = AddPlane(1, 0, 1, 0, 0, 10);
    plane->AddElement(std::make_unique<TItemSaugerKreis>());
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteItemToStream(buffer, FBoard.get());
    buffer.seek(0);
    auto copy = ReadItemFromStream(buffer, nullptr);
    auto *board = dynamic_cast<TItemPlatte *>(copy.get());
    ASSERT_NE(board, nullptr);
    auto *read = dynamic_cast<TItem3dPlane *>(board->Items(0));
    ASSERT_NE(read, nullptr);
    EXPECT_GE(read->MaxVersion(), 55);
    EXPECT_EQ(read->Count(), 1);
    EXPECT_TRUE(read->Items(0)->IsOnTiltedPlane());
    ExpectNear(read->GetGeoOrigin(), TVektor { 0, 0, 10 });
    TLineCounter counter;
    counter.VisitItem(board);
    EXPECT_EQ(counter.Cups, 1);
}

} // namespace

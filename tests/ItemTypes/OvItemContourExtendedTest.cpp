// The polyline: points in the stream form, a point count the file cannot hold,
// closedness, dissolving into lines and turning.

#include "ItemTypes/OvItemContourExtended.h"

#include "Common/EkStreamBinary.h"
#include "Geometry/EkBasicGeometry.h"
#include "ItemTypesTestItems.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

class PolylineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterOvItemContourTypes();
        RegisterOvItemContourExtended();
        SetGlobalPanelSize(600, 400, 19);
    }
};

} // namespace

TEST_F(PolylineTest, StreamRoundTripAndDamagedCount)
{
    TItemPolyline p;
    p.SetCount(3);
    p.SetPunkt(0, Vektor(0, 0, 0));
    p.SetPunkt(1, Vektor(10.1, 0, 0));
    p.SetPunkt(2, Vektor(10.1, 5.5, -1));
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteItemToStream(b, &p);
    b.seek(0);
    auto back = ReadItemFromStream(b, nullptr);
    auto *q = dynamic_cast<TItemPolyline *>(back.get());
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->Count(), 3);
    EXPECT_EQ(q->GetPunkt(2).y, p.GetPunkt(2).y);
    EXPECT_EQ(q->GetPunkt(2).z, -1);

    // A count larger than the file can hold is refused before anything is allocated.
    QByteArray data = b.data();
    const qsizetype countAt = data.size() - 3 * 30 - 4;
    data[countAt + 3] = char(0x40);
    QBuffer bad(&data);
    bad.open(QIODevice::ReadOnly);
    EXPECT_THROW(ReadItemFromStream(bad, nullptr), EReadError);
}

TEST_F(PolylineTest, ClosedAndDissolving)
{
    TItemPolyline p;
    EXPECT_FALSE(p.Closed());
    EXPECT_FALSE(p.CanUngroup());
    p.SetCount(1);
    EXPECT_TRUE(p.Closed());
    EXPECT_FALSE(p.CanUngroup());
    p.SetCount(2);
    p.SetPunkt(1, Vektor(30, 40, 0));
    ASSERT_TRUE(p.CanUngroup());
    p.Position().SetRef(Vektor(100, 100, 0));
    TTestGroup target;
    p.Ungroup(&target);
    ASSERT_EQ(target.Count(), 1);
    auto *line = dynamic_cast<TItemLine *>(target.Items(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->P0().Ref().x, 100);
    EXPECT_EQ(line->P1().Ref().x, 130);
    EXPECT_EQ(line->P1().Ref().y, 140);
    EXPECT_TRUE(p.RemoveAfterUngroup());
}

TEST_F(PolylineTest, TurningTurnsEveryPoint)
{
    TItemPolyline p;
    p.SetCount(2);
    p.SetPunkt(1, Vektor(10, 0, 0));
    p.TurnAround(3);
    EXPECT_NEAR(std::abs(double(p.GetPunkt(1).y)), 10, 1e-12);
    EXPECT_NEAR(double(p.GetPunkt(1).x), 0, 1e-12);
}

// Contour elements and the milling line: stream forms of old and new versions, INI
// form, the old fixed record, geometry, snapping, offsetting and swapping.

#include "ItemTypes/OvItemContourTypes.h"

#include "Geometry/EkBasicGeometry.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

QByteArray Int32(qint32 V)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(V) >> (8 * i)) & 0xFF);
    return b;
}
QByteArray Float64(double V)
{
    return QByteArray(reinterpret_cast<const char *>(&V), 8);
}
QByteArray PointRefOld(double X, double Y, double Z)
{
    return Int32(0) + Float64(X) + Int32(0) + Float64(Y) + Int32(0) + Float64(Z);
}

class ContourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterOvItemContourTypes();
        SetGlobalPanelSize(600, 400, 19);
    }
};

std::unique_ptr<TItemLine> Line(TVektor A, TVektor B)
{
    auto l = std::make_unique<TItemLine>();
    l->P0().SetRef(A);
    l->P1().SetRef(B);
    return l;
}

} // namespace

TEST_F(ContourTest, LineStreamFormsOfBothVersionRanges)
{
    auto l = Line(Vektor(10, 20, 0), Vektor(110, 20, 0));
    l->SetSide(0);
    l->Feed().SetValue(60);
    for (int v : { 32, 33, 47 }) {
        SCOPED_TRACE(v);
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        l->StoreData(b, v);
        b.seek(0);
        TItemLine back;
        back.LoadData(b, v);
        EXPECT_EQ(b.pos(), b.size());
        EXPECT_EQ(back.P0().PosX().Offset(), 10);
        EXPECT_EQ(back.P1().PosX().Offset(), 110);
        EXPECT_EQ(back.Feed().Value(), 60);
    }
    auto ini = ItemRegistry().CreateFromStrings(l->SaveToLines());
    auto *back = dynamic_cast<TItemLine *>(ini.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->P1().PosX().Offset(), 110);
    EXPECT_EQ(back->Feed().Value(), 60);
}

TEST_F(ContourTest, OldLineRecord)
{
    // Version 1: side, start, end, 8 unused bytes, feed code, 4 unused bytes (92 bytes).
    const QByteArray rec = Int32(0) + PointRefOld(5, 6, 0) + PointRefOld(50, 60, 0)
        + QByteArray(8, 'x') + Int32(7) + QByteArray(4, 'x');
    ASSERT_EQ(rec.size(), 92);
    TStreamer s;
    s.OpenData(Int32(4097) + Int32(8) + Int32(1) + Int32(3) + rec, QStringLiteral("alt.ldf"));
    auto item = s.ReadItem(nullptr);
    auto *l = dynamic_cast<TItemLine *>(item.get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Priority(), 3);
    EXPECT_EQ(l->P0().PosX().Offset(), 5);
    EXPECT_EQ(l->P1().PosX().Offset(), 50);
    EXPECT_EQ(l->Feed().Value(), 70);
    EXPECT_TRUE(s.EndOfFile());
}

TEST_F(ContourTest, GeometrySnapAndOffset)
{
    auto l = Line(Vektor(0, 0, 0), Vektor(100, 0, 0));
    std::unique_ptr<TElement> e = l->KonturElement();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Data(), l.get());
    EXPECT_EQ(e->P1().x, 100);
    // Nearest of start, middle and end, in XY only.
    EXPECT_EQ(l->SnapPoint(Vektor(45, 3, 99)).x, 50);
    EXPECT_EQ(l->SnapPoint(Vektor(90, -3, 0)).x, 100);
    EXPECT_NEAR(double(l->DistanceFrom(Vektor(50, 7, 0))), 7, 1e-9);
    ASSERT_TRUE(l->MakeParallel(10));
    EXPECT_NEAR(std::abs(double(l->P0().Ref().y)), 10, 1e-9);
    EXPECT_NEAR(double(l->P0().Ref().y), double(l->P1().Ref().y), 1e-9);
    // Swap exchanges the points and keeps the feed.
    l->Feed().SetValue(40);
    l->Swap();
    EXPECT_NEAR(double(l->P0().Ref().x), 100, 1e-9);
    EXPECT_EQ(l->Feed().Value(), 40);
}

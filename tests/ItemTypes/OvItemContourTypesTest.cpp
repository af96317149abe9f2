// Contour elements and the milling line: stream forms of old and new versions, INI
// form, the old fixed record, geometry, snapping, offsetting and swapping.

#include "ItemTypes/OvItemContourTypes.h"

#include "ByteFixtures.h"
#include "Geometry/EkBasicGeometry.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

QByteArray ContourTypesPointRefOld(double X, double Y, double Z)
{
    return Int32(0) + Float64(X) + Int32(0) + Float64(Y) + Int32(0) + Float64(Z);
}

class ContourElementTest : public ::testing::Test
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

TEST_F(ContourElementTest, LineStreamFormsOfBothVersionRanges)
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

TEST_F(ContourElementTest, OldLineRecord)
{
    // Version 1: side, start, end, 8 unused bytes, feed code, 4 unused bytes (92 bytes).
    const QByteArray rec = Int32(0) + ContourTypesPointRefOld(5, 6, 0) + ContourTypesPointRefOld(50, 60, 0)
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

TEST_F(ContourElementTest, GeometrySnapAndOffset)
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

TEST_F(ContourElementTest, ToolOffsetPointOnTheTop)
{
    auto l = Line(Vektor(0, 0, 0), Vektor(100, 0, 0));
    struct TCase {
        const char *Name;
        TVektor V;
        double R;
        TVektor Expected;
    } cases[] = {
        // Left of the direction for a positive offset; V's depth is kept.
        { "middle", Vektor(50, 2, -3), 5, Vektor(50, 5, -3) },
        { "right", Vektor(30, 0, -1), -4, Vektor(30, -4, -1) },
        { "at the start", Vektor(0, 0, -7), 5, Vektor(0, 5, -7) },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TVektor p = l->GetKorrPunkt(c.V, c.R);
        EXPECT_NEAR(double(p.x), double(c.Expected.x), 1e-9);
        EXPECT_NEAR(double(p.y), double(c.Expected.y), 1e-9);
        EXPECT_NEAR(double(p.z), double(c.Expected.z), 1e-9);
    }
}

TEST_F(ContourElementTest, ToolOffsetPointWithoutAFraction)
{
    // A line without length has no fraction: the point stays as given.
    auto l = Line(Vektor(10, 10, 0), Vektor(10, 10, 0));
    const TVektor p = l->GetKorrPunkt(Vektor(10, 10, -2), 5);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 10);
    EXPECT_EQ(p.z, -2);
}

TEST_F(ContourElementTest, ToolOffsetPointOnASideFace)
{
    // A line on the front face (side 2, y = 0) along X at height 10: the offset runs in
    // the face's plane, the result stays on the face.
    auto l = Line(Vektor(20, 0, 10), Vektor(120, 0, 10));
    l->SetSide(2);
    const TVektor p = l->GetKorrPunkt(Vektor(70, 0, 10), 3);
    EXPECT_NEAR(double(p.x), 70, 1e-9);
    EXPECT_NEAR(double(p.y), 0, 1e-9);
    EXPECT_NEAR(std::abs(double(p.z) - 10), 3, 1e-9);
    // The item itself is untouched.
    EXPECT_EQ(l->Side(), 2);
    EXPECT_EQ(l->P0().PosZ().Offset(), 10);
}

TEST_F(ContourElementTest, DrawKonturOnlyOnTheTopWithZLaser)
{
    TItemLine parent;
    struct TCase {
        const char *Name;
        bool HasParent;
        bool ZLaser;
        int Side;
        int Count;
    } cases[] = {
        { "top with laser", true, true, 0, 1 },
        { "laser off", true, false, 0, 0 },
        { "side face", true, true, 1, 0 },
        { "no parent", false, true, 0, 0 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        parent.UseZLaser().SetValue(c.ZLaser);
        auto l = Line(Vektor(0, 0, 0), Vektor(100, 0, 0));
        l->SetSide(c.Side);
        if (c.HasParent)
            l->SetParentItem(&parent);
        TKontur k;
        l->DrawKontur(k);
        int count = 0;
        for (TElement *e = k.Head(); e; e = e->NextElement())
            ++count;
        EXPECT_EQ(count, c.Count);
        if (count) {
            EXPECT_EQ(k.Head()->Data(), l.get());
        }
        l->SetParentItem(nullptr);
    }
}

namespace
{

// A dragged item that accepts (and moves) or refuses the snap point it is offered.
class TDragLine : public TItemLine, public virtual IItemDragging
{
public:
    bool CanDrag() override { return true; }
    bool CanSnapTo(TItemBase *Item, const TVektor &, TVektor &SnapPos) override
    {
        Target = Item;
        SnapPos.z = 42;
        return Accept;
    }
    void SnapInTo(TItemBase *Item, const TVektor &, const TVektor &SnapPos) override
    {
        Target = Item;
        Snapped = SnapPos;
    }
    bool Accept = true;
    TItemBase *Target = nullptr;
    TVektor Snapped;
};

} // namespace

TEST_F(ContourElementTest, SnapInOfADraggedItem)
{
    auto l = Line(Vektor(0, 0, 0), Vektor(100, 0, 0));
    TDragLine drag;
    TVektor snap = Vektor(-1, -1, -1);
    Extended dist = 10;
    // Near the end: the end point, as the dragged item left it, and the distance.
    ASSERT_TRUE(l->SnapIn(&drag, Vektor(95, 4, 0), snap, dist));
    EXPECT_EQ(drag.Target, l.get());
    EXPECT_EQ(snap.x, 100);
    EXPECT_EQ(snap.z, 42);
    EXPECT_NEAR(double(dist), 4, 1e-9);
    // Farther than the distance found so far: nothing changes.
    EXPECT_FALSE(l->SnapIn(&drag, Vektor(50, 6, 0), snap, dist));
    EXPECT_EQ(snap.x, 100);
    EXPECT_NEAR(double(dist), 4, 1e-9);
    // Refused by the dragged item.
    drag.Accept = false;
    EXPECT_FALSE(l->SnapIn(&drag, Vektor(50, 1, 0), snap, dist));
    // An item that cannot be dragged does not snap.
    TItemLine plain;
    EXPECT_FALSE(l->SnapIn(&plain, Vektor(50, 1, 0), snap, dist));
    // The second form hands the snap point to the dragged item.
    l->DoSnapIn(&drag, Vektor(48, 1, 0));
    EXPECT_EQ(drag.Snapped.x, 50);
}

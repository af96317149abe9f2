// Pockets and grooves: stream and INI forms, store versions, the depth of old versions,
// swapping and the old fixed records.

#include "ItemTypes/OvItemPocketTypes.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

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

template <class T> std::unique_ptr<T> Cast(std::unique_ptr<TItemBase> P)
{
    return std::unique_ptr<T>(dynamic_cast<T *>(P.release()));
}

std::unique_ptr<TItemBase> RoundTrip(const TItemBase &Item)
{
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteItemToStream(b, &Item);
    b.seek(0);
    auto back = ReadItemFromStream(b, nullptr);
    EXPECT_EQ(b.pos(), b.size());
    return back;
}

int StoreVersion(const TItemBase &Item)
{
    int v = 0;
    Item.GetStoreVersion(v);
    return v;
}

class PocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterOvItemPocketTypes();
        SetGlobalPanelSize(600, 400, 19);
    }
};

} // namespace

TEST_F(PocketTest, StreamAndIniRoundTrips)
{
    TItemRT rt;
    rt.P0().SetRef(Vektor(100, 80, 0));
    rt.Width().SetExpression(QStringLiteral("DX/2"));
    rt.Height().SetValue(40);
    rt.Radius().SetValue(5);
    rt.Angle().SetValue(30);
    rt.Depth().SetValue(8);
    rt.Pocket().SetValue(true);
    rt.ToolId().SetValue(QStringLiteral("F10"));
    auto back = Cast<TItemRT>(RoundTrip(rt));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width().Expression(), QStringLiteral("DX/2"));
    EXPECT_EQ(back->Radius().Value(), 5);
    EXPECT_EQ(back->Depth().Value(), 8);
    EXPECT_TRUE(back->Pocket().Value());
    EXPECT_EQ(back->ToolId().Value(), QStringLiteral("F10"));
    EXPECT_NEAR(double(WinkelInEbene(back->AngleV())), 30, 1e-9);
    // The INI form writes the dimensions as values: expressions are lost.
    auto ini = Cast<TItemRT>(ItemRegistry().CreateFromStrings(rt.SaveToLines()));
    ASSERT_NE(ini, nullptr);
    EXPECT_FALSE(ini->Width().HasExpression());
    EXPECT_EQ(ini->Height().Value(), 40);
    EXPECT_EQ(ini->Angle().Value(), 30);
    EXPECT_EQ(ini->P0().PosX().Offset(), 100);

    TItemKT kt;
    kt.Diameter().SetValue(60);
    kt.DeltaCount().SetValue(3);
    auto ktBack = Cast<TItemKT>(RoundTrip(kt));
    ASSERT_NE(ktBack, nullptr);
    EXPECT_EQ(ktBack->Diameter().Value(), 60);
    EXPECT_EQ(ktBack->DeltaCount().Value(), 3);
    auto ktIni = Cast<TItemKT>(ItemRegistry().CreateFromStrings(kt.SaveToLines()));
    ASSERT_NE(ktIni, nullptr);
    EXPECT_EQ(ktIni->Diameter().Value(), 60);

    TItemNut nut;
    nut.P0().SetRef(Vektor(0, 10, 0));
    nut.P1().SetRef(Vektor(600, 10, 0));
    nut.Width().SetValue(4);
    nut.Slope().SetValue(5);
    nut.SetSlopeInvert(true);
    nut.SetSlopeRefBottom(true);
    nut.CorrP1().SetValue(2);
    std::vector<std::unique_ptr<TItemBase>> backs;
    backs.push_back(RoundTrip(nut));
    backs.push_back(ItemRegistry().CreateFromStrings(nut.SaveToLines()));
    for (const auto &item : backs) {
        auto *b = dynamic_cast<TItemNut *>(item.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->P1().PosX().Offset(), 600);
        EXPECT_EQ(b->Width().Value(), 4);
        EXPECT_EQ(b->Slope().Value(), 5);
        EXPECT_TRUE(b->SlopeInvert());
        EXPECT_EQ(b->CorrP1().Value(), 2);
    }
}

TEST_F(PocketTest, GrooveStoreVersions)
{
    struct TCase {
        const char *Name;
        std::function<void(TItemNut &)> Set;
        int Version;
    };
    const std::vector<TCase> cases = {
        { "plain", [](TItemNut &) {}, 47 },
        { "slope 5", [](TItemNut &N) { N.Slope().SetValue(5); }, 51 },
        { "slope expression", [](TItemNut &N) { N.Slope().SetExpression(QStringLiteral("S")); },
            51 },
        { "ref bottom", [](TItemNut &N) { N.SetSlopeRefBottom(true); }, 52 },
        { "tool id", [](TItemNut &N) { N.ToolId().SetValue(QStringLiteral("S1")); }, 56 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TItemNut n;
        c.Set(n);
        EXPECT_EQ(StoreVersion(n), c.Version);
    }
}

TEST_F(PocketTest, OldVersionsKeptTheDepthInThePosition)
{
    TItemKT kt;
    kt.SetSide(0);
    kt.P0().SetRef(Vektor(50, 60, 7));
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    kt.StoreData(b, 35);
    b.seek(0);
    TItemKT back;
    back.LoadData(b, 35);
    EXPECT_EQ(back.Depth().Value(), 7);
    EXPECT_EQ(back.P0().PosZ().Offset(), 0);
    EXPECT_EQ(back.P0().PosX().Offset(), 50);
}

TEST_F(PocketTest, SwappingAGroove)
{
    for (int correct : { 0, 1, 2 }) {
        SCOPED_TRACE(correct);
        TItemNut n;
        n.P0().SetRef(Vektor(1, 2, 0));
        n.P1().SetRef(Vektor(3, 4, 0));
        n.Correct().SetValue(correct);
        n.Swap();
        EXPECT_EQ(n.Correct().Value(), correct == 0 ? 0 : 3 - correct);
        EXPECT_TRUE(n.SlopeInvert());
        EXPECT_EQ(n.P0().PosX().Offset(), 3);
        EXPECT_EQ(n.P1().PosX().Offset(), 1);
    }
}

TEST_F(PocketTest, OldRecords)
{
    // Circular pocket version 1 (73 bytes): no depth, infeed or infeed count.
    const QByteArray kt = Int32(0) + PointRefOld(100, 50, 0) + Float64(-40) + QByteArray(1, '\1')
        + Int32(2) + Float64(8) + Int32(5) + Int32(1) + Int32(3);
    ASSERT_EQ(kt.size(), 73);
    TStreamer s;
    s.OpenData(Int32(4097) + Int32(10) + Int32(1) + Int32(2) + kt, QStringLiteral("alt.ldf"));
    auto item = Cast<TItemKT>(s.ReadItem(nullptr));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Priority(), 2);
    EXPECT_EQ(item->Diameter().Value(), 40);
    EXPECT_TRUE(item->Pocket().Value());
    EXPECT_EQ(item->ToolDiam().Value(), 8);
    EXPECT_EQ(item->Feed().Value(), 50);
    EXPECT_EQ(item->Depth().Value(), 0);
    EXPECT_EQ(item->DeltaCount().Value(), 0);
    EXPECT_TRUE(s.EndOfFile());

    // Groove (108 bytes).
    const QByteArray nut = Int32(0) + PointRefOld(0, 20, 0) + PointRefOld(300, 20, 0) + Float64(4)
        + Int32(0) + Int32(1) + Int32(2) + Int32(0) + Int32(1) + Int32(0);
    ASSERT_EQ(nut.size(), 108);
    TStreamer g;
    g.OpenData(Int32(4097) + Int32(13) + Int32(1) + Int32(2) + nut, QStringLiteral("alt.ldf"));
    auto groove = Cast<TItemNut>(g.ReadItem(nullptr));
    ASSERT_NE(groove, nullptr);
    EXPECT_EQ(groove->P1().PosX().Offset(), 300);
    EXPECT_EQ(groove->Width().Value(), 4);
    EXPECT_EQ(groove->Feed().Value(), 100);
    EXPECT_EQ(groove->Correct().Value(), 2);
    EXPECT_EQ(groove->CorrP0().Value(), 1);
    EXPECT_TRUE(g.EndOfFile());
}

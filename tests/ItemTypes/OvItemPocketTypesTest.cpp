// Pockets and grooves: stream and INI forms, store versions, the depth of old versions,
// swapping and the old fixed records.

#include "ItemTypes/OvItemPocketTypes.h"

#include "ByteFixtures.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

// Checks pockets and grooves in their current stream and INI forms and in the older binary
// records, which are assembled here byte by byte. Current items go out and back through the
// round-trip helper or the registry, while old records are handed to a TStreamer behind a header
// of four integers. The results are cast to the expected class before their fields are compared.
// The remaining tests cover store versions and how grooves react to swapping and turning. The
// fixture registers the types and sets the global panel size before each test.
QByteArray PocketTypesPointRefOld(double X, double Y, double Z)
{
    return Int32(0) + Float64(X) + Int32(0) + Float64(Y) + Int32(0) + Float64(Z);
}

// Takes ownership and hands it on under the derived type. A null pointer or an item of another
// class gives null, so callers assert the result before using it.
template <class T> std::unique_ptr<T> Cast(std::unique_ptr<TItemBase> P)
{
    return std::unique_ptr<T>(dynamic_cast<T *>(P.release()));
}

std::unique_ptr<TItemBase> PocketTypesRoundTrip(const TItemBase &Item)
{
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteItemToStream(b, &Item);
    b.seek(0);
    auto back = ReadItemFromStream(b, nullptr);
    // Reading must end exactly where writing ended; a field written but not read would leave the
    // position short of the size.
    EXPECT_EQ(b.pos(), b.size());
    return back;
}

int PocketTypesStoreVersion(const TItemBase &Item)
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
    // The width is given as a formula, and the checks below compare its text, so a form that kept
    // only the computed number would fail.
    rt.Width().SetExpression(QStringLiteral("DX/2"));
    rt.Height().SetValue(40);
    rt.Radius().SetValue(5);
    rt.Angle().SetValue(30);
    rt.Depth().SetValue(8);
    rt.Pocket().SetValue(true);
    rt.ToolId().SetValue(QStringLiteral("F10"));
    auto back = Cast<TItemRT>(PocketTypesRoundTrip(rt));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width().Expression(), QStringLiteral("DX/2"));
    EXPECT_EQ(back->Radius().Value(), 5);
    EXPECT_EQ(back->Depth().Value(), 8);
    EXPECT_TRUE(back->Pocket().Value());
    EXPECT_EQ(back->ToolId().Value(), QStringLiteral("F10"));
    // This goes through the direction vector instead of the angle field, showing that the vector
    // matches the angle after loading. The detour through trigonometry needs a tolerance.
    EXPECT_NEAR(double(WinkelInEbene(back->AngleV())), 30, 1e-9);
    // The INI form writes the dimensions as values and their expressions beside them, so
    // a copy keeps the expression.
    auto ini = Cast<TItemRT>(ItemRegistry().CreateFromStrings(rt.SaveToLines()));
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->Width().Expression(), QStringLiteral("DX/2"));
    // The counterpart to the width: a dimension set as a plain value must not come back with an
    // expression.
    EXPECT_FALSE(ini->Height().HasExpression());
    EXPECT_EQ(ini->Height().Value(), 40);
    EXPECT_EQ(ini->Angle().Value(), 30);
    EXPECT_EQ(ini->P0().PosX().Offset(), 100);

    TItemKT kt;
    kt.Diameter().SetValue(60);
    kt.DeltaCount().SetValue(3);
    auto ktBack = Cast<TItemKT>(PocketTypesRoundTrip(kt));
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
    backs.push_back(PocketTypesRoundTrip(nut));
    backs.push_back(ItemRegistry().CreateFromStrings(nut.SaveToLines()));
    // Both copies get the same checks, the first from the stream and the second from the INI
    // lines.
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
        // Changes a fresh groove in one respect, so the version expected can be traced to that one
        // setting.
        std::function<void(TItemNut &)> Set;
        int Version;
    };
    // A plain groove stays at 47, and a feature raises the version only when used: a slope to 51,
    // the bottom reference to 52, a tool id to 56. An expression for the slope counts like a
    // value.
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
        EXPECT_EQ(PocketTypesStoreVersion(n), c.Version);
    }
}

TEST_F(PocketTest, OldVersionsKeptTheDepthInThePosition)
{
    TItemKT kt;
    kt.SetSide(0);
    kt.P0().SetRef(Vektor(50, 60, 7));
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    // StoreData and LoadData are called directly so that version 35 can be forced; both need the
    // same number, because it decides how the bytes are laid out. The z of 7 then comes back as
    // the depth, and the position's z becomes 0.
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
        // Swapping the ends exchanges corrections 1 and 2 and leaves 0 alone: 3 - 1 = 2 and 3 - 2
        // = 1. Without the special case, 0 would be expected to turn into 3.
        EXPECT_EQ(n.Correct().Value(), correct == 0 ? 0 : 3 - correct);
        EXPECT_TRUE(n.SlopeInvert());
        EXPECT_EQ(n.P0().PosX().Offset(), 3);
        EXPECT_EQ(n.P1().PosX().Offset(), 1);
    }
}

TEST_F(PocketTest, OldRecords)
{
    // Circular pocket version 1 (73 bytes): no depth, infeed or infeed count.
    const QByteArray kt = Int32(0) + PocketTypesPointRefOld(100, 50, 0) + Float64(-40) + QByteArray(1, '\1')
        + Int32(2) + Float64(8) + Int32(5) + Int32(1) + Int32(3);
    // The sum is 4 for the first integer, 36 for the point (three times 4 + 8), 8 for the
    // diameter, 1 for the pocket flag, and 4 + 8 + 4 + 4 + 4 for the rest. The assertion catches a
    // wrongly built record before the reader is blamed for it.
    ASSERT_EQ(kt.size(), 73);
    TStreamer s;
    // After the leading 4097 come the number of the item class (10 circular pocket, 11 rectangular
    // pocket, 13 groove), the record version and the priority, followed by the record itself.
    s.OpenData(Int32(4097) + Int32(10) + Int32(1) + Int32(2) + kt, QStringLiteral("alt.ldf"));
    auto item = Cast<TItemKT>(s.ReadItem(nullptr));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Priority(), 2);
    // The record holds -40; the sign is dropped and the size kept.
    EXPECT_EQ(item->Diameter().Value(), 40);
    EXPECT_TRUE(item->Pocket().Value());
    EXPECT_EQ(item->ToolDiam().Value(), 8);
    // The stored 5 comes back as 50, so the old feed number is scaled by ten.
    EXPECT_EQ(item->Feed().Value(), 50);
    EXPECT_EQ(item->Depth().Value(), 0);
    EXPECT_EQ(item->DeltaCount().Value(), 0);
    // Reaching the end shows that the reader took exactly the bytes of this version's layout,
    // neither fewer nor more.
    EXPECT_TRUE(s.EndOfFile());

    // Groove (108 bytes).
    const QByteArray nut = Int32(0) + PocketTypesPointRefOld(0, 20, 0) + PocketTypesPointRefOld(300, 20, 0) + Float64(4)
        + Int32(0) + Int32(1) + Int32(2) + Int32(0) + Int32(1) + Int32(0);
    // Two points of 36 bytes, the leading integer, the width of 8 bytes and six integers: 4 + 72 +
    // 8 + 24 = 108.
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

namespace
{

// Copies the first ten bytes of a long double. This needs a platform where long double is the
// little-endian 80-bit extended format, whose value sits in those ten bytes with only padding
// behind them.
QByteArray Float80(long double V)
{
    return QByteArray(reinterpret_cast<const char *>(&V), 10);
}

// One old rectangular-pocket record per layout size; fields beyond a record's end stay 0.
struct TOldRTCase {
    const char *Name;
    int Ver;
    // The length to which the full 161-byte record is cut, so it has to match the layout of Ver.
    int Size;
    double Width, Height, Depth;
    int DeltaCount;
    double DeltaDepth;
    bool AngleFromDegrees; // version 0 has no stored vector: it comes from the angle
};

// Deriving from PocketTest brings in its SetUp, so types and panel size are ready for each layout
// as well.
class OldRTRecordTest : public PocketTest, public ::testing::WithParamInterface<TOldRTCase>
{
};

} // namespace

TEST_P(OldRTRecordTest, AppliesTheFieldsOfItsLayout)
{
    const TOldRTCase &c = GetParam();
    // Width and height before version 2 sit in two plain floats at +40 and +48; from
    // version 2 the three extents follow the angle vector as extended floats. Negative
    // extents are taken as their size.
    QByteArray rec = Int32(0) + PocketTypesPointRefOld(120, 80, 0) + Float64(-200) + Float64(100) + Float64(30)
        + QByteArray(1, '\1') + Int32(4) + Float64(16) + Int32(5) + Int32(2) + Int32(7);
    ASSERT_EQ(rec.size(), 89);
    // The vector points to 90 degrees while the angle field says 30. The disagreement is
    // deliberate: it reveals which of the two the reader used for AngleV.
    rec += Float80(0) + Float80(1) + Float80(0);
    // These extents differ from the plain 200 and 100 above, so the expected width tells which
    // pair was read.
    rec += Float80(-300) + Float80(150) + Float80(-12);
    // The infeed count and infeed depth add 12 bytes, bringing the record from 149 to 161.
    rec += Int32(3) + Float64(4.5);
    ASSERT_EQ(rec.size(), 161);
    // Cutting the end off gives the older layouts: 89 bytes stop before the vector, 119 after it,
    // 149 after the extents. Version 2, for example, loses only the infeed fields, which are then
    // expected as 0.
    rec.truncate(c.Size);

    TStreamer s;
    s.OpenData(Int32(4097) + Int32(11) + Int32(c.Ver) + Int32(6) + rec, QStringLiteral("alt.ldf"));
    auto item = Cast<TItemRT>(s.ReadItem(nullptr));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(item->Priority(), 6);
    EXPECT_EQ(item->P0().PosX().Offset(), 120);
    EXPECT_EQ(item->P0().PosY().Offset(), 80);
    // The angle stays at 30 in each version, even where the stored vector points elsewhere.
    EXPECT_EQ(item->Angle().Value(), 30);
    EXPECT_TRUE(item->Pocket().Value());
    EXPECT_EQ(item->Tooltype().Value(), 4);
    EXPECT_EQ(item->ToolDiam().Value(), 16);
    EXPECT_EQ(item->Feed().Value(), 50);
    EXPECT_EQ(item->Correct().Value(), 2);
    EXPECT_EQ(item->Option().Value(), 7);
    EXPECT_EQ(item->Width().Value(), c.Width);
    EXPECT_EQ(item->Height().Value(), c.Height);
    EXPECT_EQ(item->Depth().Value(), c.Depth);
    EXPECT_EQ(item->DeltaCount().Value(), c.DeltaCount);
    EXPECT_EQ(item->DeltaDepth().Value(), c.DeltaDepth);
    // Version 0 has only the 30 degrees to work from, giving about (0.866, 0.5); later versions
    // must return the stored (0, 1).
    const TVektor expected = c.AngleFromDegrees ? RichtungsVektor(30) : Vektor(0, 1, 0);
    EXPECT_NEAR(double(item->AngleV().x), double(expected.x), 1e-12);
    EXPECT_NEAR(double(item->AngleV().y), double(expected.y), 1e-12);
}

// Version 0 expects a width and height of 0 although its bytes hold -200 and 100; the plain
// extents count only in version 1. Versions 2 and 3 share one layout and one result.
INSTANTIATE_TEST_SUITE_P(Layouts, OldRTRecordTest,
    ::testing::Values(TOldRTCase { "Version0", 0, 89, 0, 0, 0, 0, 0, true },
        TOldRTCase { "Version1PlainExtents", 1, 119, 200, 100, 0, 0, 0, false },
        TOldRTCase { "Version2ExtendedExtents", 2, 149, 300, 150, 12, 0, 0, false },
        TOldRTCase { "Version3", 3, 149, 300, 150, 12, 0, 0, false },
        TOldRTCase { "Version4Infeed", 4, 161, 300, 150, 12, 3, 4.5, false }),
    [](const ::testing::TestParamInfo<TOldRTCase> &I) { return std::string(I.param.Name); });

TEST_F(PocketTest, OldCircularPocketFromVersion2CarriesDepthAndInfeed)
{
    const QByteArray kt = Int32(0) + PocketTypesPointRefOld(100, 50, 0) + Float64(40) + QByteArray(1, '\0')
        + Int32(2) + Float64(8) + Int32(5) + Int32(1) + Int32(3) + Float64(18) + Float64(6)
        + Int32(3);
    // The 73 bytes of version 1 plus 8 for the depth, 8 for the infeed depth and 4 for the infeed
    // count.
    ASSERT_EQ(kt.size(), 93);
    TStreamer s;
    s.OpenData(Int32(4097) + Int32(10) + Int32(2) + Int32(1) + kt, QStringLiteral("alt.ldf"));
    auto item = Cast<TItemKT>(s.ReadItem(nullptr));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(item->Diameter().Value(), 40);
    // The flag byte is 0 here and 1 in the version 1 record, so both of its states are covered.
    EXPECT_FALSE(item->Pocket().Value());
    EXPECT_EQ(item->Depth().Value(), 18);
    EXPECT_EQ(item->DeltaDepth().Value(), 6);
    EXPECT_EQ(item->DeltaCount().Value(), 3);
    EXPECT_EQ(item->Option().Value(), 3);
}

TEST_F(PocketTest, IniFormKeepsDimensionExpressionsAndReadsPlainValues)
{
    TItemKT kt;
    kt.Diameter().SetExpression(QStringLiteral("D1*2"));
    auto ktIni = Cast<TItemKT>(ItemRegistry().CreateFromStrings(kt.SaveToLines()));
    ASSERT_NE(ktIni, nullptr);
    EXPECT_EQ(ktIni->Diameter().Expression(), QStringLiteral("D1*2"));

    TItemRT rt;
    rt.Radius().SetExpression(QStringLiteral("R0"));
    rt.Angle().SetExpression(QStringLiteral("W+90"));
    auto rtIni = Cast<TItemRT>(ItemRegistry().CreateFromStrings(rt.SaveToLines()));
    ASSERT_NE(rtIni, nullptr);
    EXPECT_EQ(rtIni->Radius().Expression(), QStringLiteral("R0"));
    EXPECT_EQ(rtIni->Angle().Expression(), QStringLiteral("W+90"));

    // A section of the plain form (values only) still reads as the values.
    for (auto *item : std::initializer_list<TItemBase *> { &kt, &rt }) {
        // Saved anew from the items above, which still carry their expressions; removing the
        // expression keys leaves a section with values only.
        QStringList lines = item->SaveToLines();
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                        [](const QString &L) {
                            static const QStringList keys { QStringLiteral("KTDiameterExp"),
                                QStringLiteral("WidthExp"), QStringLiteral("HeightExp"),
                                QStringLiteral("RadiusExp"), QStringLiteral("AngleExp") };
                            // Takes the text before the first equals sign as the key, so an equals
                            // sign inside a value does no harm. One list serves both items, since
                            // a key that is absent simply matches nothing.
                            return keys.contains(L.section(QLatin1Char('='), 0, 0));
                        }),
            lines.end());
        std::unique_ptr<TItemBase> plain = ItemRegistry().CreateFromStrings(lines);
        ASSERT_NE(plain, nullptr);
        if (auto *p = dynamic_cast<TItemKT *>(plain.get())) {
            EXPECT_FALSE(p->Diameter().HasExpression());
        } else if (auto *p = dynamic_cast<TItemRT *>(plain.get())) {
            EXPECT_FALSE(p->Angle().HasExpression());
            // The width was never set on this pocket, so its plain value is 0.
            EXPECT_EQ(p->Width().Value(), 0);
        } else
            ADD_FAILURE() << "wrong class";
    }
}

TEST_F(PocketTest, TurningAGrooveSwapsCorrectionAndSlopeOnlyForMirrors)
{
    // Each turn is tried with both signs, because the sign must not affect whether correction and
    // slope change.
    for (int code : { 1, -1, 2, -2, 3, -3, 11, -11, 12, -12, 13, -13 }) {
        SCOPED_TRACE(code);
        // Codes of size 11 to 13 are the mirrors. Code -12 must turn correction 1 into 2 and set
        // the slope inversion, whereas code 3 leaves both as they were.
        const bool mirror = std::abs(code) >= 11;
        TItemNut nut;
        nut.P0().SetRef(Vektor(0, 10, 0));
        nut.P1().SetRef(Vektor(300, 10, 0));
        nut.Correct().SetValue(1);
        nut.SetSlopeInvert(false);
        nut.TurnAround(code);
        EXPECT_EQ(nut.Correct().Value(), mirror ? 2 : 1);
        EXPECT_EQ(nut.SlopeInvert(), mirror);
    }
}

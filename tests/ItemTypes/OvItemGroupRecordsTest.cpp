// Old fixed records of the panel and the group, built byte by byte from their layouts:
// every record length of the panel, the field-name text whose length byte claims more
// than the field holds, and a group of the old form with a child line.

#include "Common/EkGlobalUtilities.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"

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
QByteArray Int16(qint16 V)
{
    return QByteArray(reinterpret_cast<const char *>(&V), 2);
}
QByteArray Float64(double V)
{
    return QByteArray(reinterpret_cast<const char *>(&V), 8);
}
QByteArray PointRefOld(double X, double Y, double Z)
{
    return Int32(0) + Float64(X) + Int32(0) + Float64(Y) + Int32(0) + Float64(Z);
}

// The full old panel record (93 bytes) with a field-name text of the given length byte.
QByteArray PanelRecord(quint8 FelderLength)
{
    QByteArray r = Float64(800) + Float64(600) + Float64(19) + Int16(2) + Float64(1) + Float64(2)
        + Float64(3) + Float64(4) + Float64(5) + Float64(6) + Float64(90);
    r += char(FelderLength);
    r += QByteArray("ABCDEFGHIJ");
    return r;
}

class GroupRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterOvItemContourTypes();
        RegisterGroupItemTypes();
    }
};

struct TOldPanelCase {
    const char *Name;
    int Ver;
    int Size;
    int GutSeite;
    double OfsX, FinZ, Maserung;
    quint8 FelderLength; // version 3 has room for eight characters, version 4 for ten
    const char *Felder;
};

class OldPanelRecordTest : public GroupRecordTest,
                           public ::testing::WithParamInterface<TOldPanelCase>
{
};

} // namespace

TEST_P(OldPanelRecordTest, ReadsTheFieldsOfItsLength)
{
    const TOldPanelCase &c = GetParam();
    const QByteArray rec = PanelRecord(c.FelderLength).left(c.Size);
    ASSERT_EQ(rec.size(), c.Size);
    TStreamer s;
    s.OpenData(Int32(4097) + Int32(1) + Int32(c.Ver) + Int32(3) + rec, QStringLiteral("alt.ldf"));
    std::unique_ptr<TItemBase> item = s.ReadItem(nullptr);
    auto *panel = dynamic_cast<TItemPanel *>(item.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(panel->DX(), 800);
    EXPECT_EQ(panel->DY(), 600);
    EXPECT_EQ(panel->DZ(), 19);
    EXPECT_EQ(panel->GutSeite().Value(), c.GutSeite);
    EXPECT_EQ(panel->OX(), c.OfsX);
    EXPECT_EQ(panel->Fin().Z().Value(), c.FinZ);
    EXPECT_EQ(panel->Maserung().Value(), c.Maserung);
    EXPECT_EQ(panel->Felder().Value(), QString::fromLatin1(c.Felder));
    // Every safety distance is the finish allowance in Z.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(panel->SafetyDist(i).Value(), c.FinZ);
}

INSTANTIATE_TEST_SUITE_P(Lengths, OldPanelRecordTest,
    ::testing::Values(TOldPanelCase { "Version0Dimensions", 0, 24, 0, 0, 0, 0, 10, "" },
        TOldPanelCase { "Version1GoodSide", 1, 26, 2, 0, 0, 0, 10, "" },
        TOldPanelCase { "Version2OffsetsAndGrain", 2, 82, 2, 1, 6, 90, 10, "" },
        TOldPanelCase { "Version3EightCharacters", 3, 91, 2, 1, 6, 90, 8, "ABCDEFGH" },
        TOldPanelCase { "Version4", 4, 93, 2, 1, 6, 90, 10, "ABCDEFGHIJ" }),
    [](const ::testing::TestParamInfo<TOldPanelCase> &I) { return std::string(I.param.Name); });

TEST_F(GroupRecordTest, OldPanelTextLengthIsHeldToItsField)
{
    // A length byte of 200 must not read beyond the ten characters of the field.
    TStreamer s;
    s.OpenData(
        Int32(4097) + Int32(1) + Int32(4) + Int32(3) + PanelRecord(200), QStringLiteral("alt.ldf"));
    std::unique_ptr<TItemBase> item = s.ReadItem(nullptr);
    auto *panel = dynamic_cast<TItemPanel *>(item.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Felder().Value(), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_TRUE(s.EndOfFile());
}

TEST_F(GroupRecordTest, OldPanelVersionBeyondTheKnownIsRefused)
{
    TStreamer s;
    s.OpenData(
        Int32(4097) + Int32(1) + Int32(5) + Int32(3) + PanelRecord(0), QStringLiteral("alt.ldf"));
    try {
        s.ReadItem(nullptr);
        FAIL() << "no error";
    } catch (const Exception &E) {
        // The reader puts the file's name in front.
        EXPECT_TRUE(E.Message().contains(QStringLiteral("Version 5 wird nicht unterstützt")))
            << E.Message().toStdString();
    }
}

TEST_F(GroupRecordTest, PanelOfTheFixedStreamFormKeepsItsTextToEightCharacters)
{
    TItemPanel panel;
    panel.SetDX(700);
    panel.Felder().SetValue(QStringLiteral("XY"));
    panel.Maserung().SetValue(45);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    panel.StoreData(b, 32);
    QByteArray data = b.data();
    ASSERT_GE(data.size(), 159);
    const int record = int(data.size()) - 159;

    TItemPanel back;
    QBuffer rb(&data);
    rb.open(QIODevice::ReadOnly);
    back.LoadData(rb, 32);
    EXPECT_EQ(back.DX(), 700);
    EXPECT_EQ(back.Maserung().Value(), 45);
    EXPECT_EQ(back.Felder().Value(), QStringLiteral("XY"));
    EXPECT_EQ(rb.pos(), rb.size());

    // A damaged length byte reads no more than the field's eight characters.
    data[record + 144] = char(255);
    data.replace(record + 145, 8, QByteArray("12345678"));
    TItemPanel damaged;
    QBuffer db(&data);
    db.open(QIODevice::ReadOnly);
    damaged.LoadData(db, 32);
    EXPECT_EQ(damaged.Felder().Value(), QStringLiteral("12345678"));
    EXPECT_EQ(db.pos(), db.size());
}

TEST_F(GroupRecordTest, OldGroupRecordWithAChildLine)
{
    // Line of version 0: the 92-byte record alone (side, start, end, 8 unused, feed code,
    // 4 unused).
    const QByteArray line = Int32(0) + PointRefOld(10, 20, 0) + PointRefOld(110, 20, 0)
        + QByteArray(8, '\0') + Int32(5) + QByteArray(4, '\0');
    ASSERT_EQ(line.size(), 92);
    const QByteArray group = Int32(0) + PointRefOld(0, 0, 0) + PointRefOld(300, 200, 0);
    ASSERT_EQ(group.size(), 76);
    TStreamer s;
    s.OpenData(Int32(4097) + Int32(15) + Int32(4) + Int32(7) + group + Int32(1) + Int32(8)
            + Int32(0) + line,
        QStringLiteral("alt.ldf"));
    std::unique_ptr<TItemBase> item = s.ReadItem(nullptr);
    auto *g = dynamic_cast<TItemGruppe *>(item.get());
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(g->Priority(), 7);
    EXPECT_EQ(g->P1().PosX().Offset(), 300);
    EXPECT_EQ(g->P1().PosY().Offset(), 200);
    ASSERT_EQ(g->Count(), 1);
    auto *l = dynamic_cast<TItemLine *>(g->Items(0));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->P1().PosX().Offset(), 110);
    EXPECT_EQ(l->Feed().Value(), 50);

    // A group of version 3 has no record of its own: its children follow at once.
    TStreamer t;
    t.OpenData(
        Int32(4097) + Int32(15) + Int32(3) + Int32(7) + Int32(1) + Int32(8) + Int32(0) + line,
        QStringLiteral("alt.ldf"));
    std::unique_ptr<TItemBase> older = t.ReadItem(nullptr);
    auto *og = dynamic_cast<TItemGruppe *>(older.get());
    ASSERT_NE(og, nullptr);
    EXPECT_EQ(og->Count(), 1);
    EXPECT_TRUE(t.EndOfFile());
}

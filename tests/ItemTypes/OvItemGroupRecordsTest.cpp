// Old fixed records of the panel, the group and the contour group, built byte by byte from
// their layouts: every record length of the panel, the field-name text whose length byte
// claims more than the field holds, a group of the old form with a child line, and the
// contour group's records of every length, its later bare-value form and a cut record, and
// the board with its texts, panel and children.

#include "ByteFixtures.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkStreamBinary.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QBuffer>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace
{

QByteArray Int16(qint16 V)
{
    return QByteArray(reinterpret_cast<const char *>(&V), 2);
}
QByteArray GroupRecordsPointRefOld(double X, double Y, double Z)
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
        // The length byte may claim more than the eight characters the record holds.
        TOldPanelCase { "Version3LengthNineStopsAtEight", 3, 91, 2, 1, 6, 90, 9, "ABCDEFGH" },
        TOldPanelCase { "Version3LengthTenStopsAtEight", 3, 91, 2, 1, 6, 90, 10, "ABCDEFGH" },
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
    const QByteArray line = Int32(0) + GroupRecordsPointRefOld(10, 20, 0) + GroupRecordsPointRefOld(110, 20, 0)
        + QByteArray(8, '\0') + Int32(5) + QByteArray(4, '\0');
    ASSERT_EQ(line.size(), 92);
    const QByteArray group = Int32(0) + GroupRecordsPointRefOld(0, 0, 0) + GroupRecordsPointRefOld(300, 200, 0);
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

    // A reference type whose mirror 2 - type is no int32 (a damaged file) is refused with
    // its position instead of overflowing.
    TStreamer d;
    d.OpenData(Int32(4097) + Int32(15) + Int32(4) + Int32(7) + Int32(0)
            + Int32(std::numeric_limits<qint32>::min()) + Float64(0) + GroupRecordsPointRefOld(0, 0, 0).mid(12)
            + GroupRecordsPointRefOld(1, 1, 0),
        QStringLiteral("alt.ldf"));
    try {
        d.ReadItem(nullptr);
        FAIL();
    } catch (const EItemStreamError &e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("alt.ldf: ungültiger Wert -2147483648 an Position 20 (Datei beschädigt)"));
    }
}

namespace
{

// The old line record (version 0): side, start, end, 8 unused, feed code, 4 unused.
QByteArray OldLine(double X0, double Y0, double X1, double Y1)
{
    return Int32(8) + Int32(0) + Int32(0) + GroupRecordsPointRefOld(X0, Y0, 0) + GroupRecordsPointRefOld(X1, Y1, 0)
        + QByteArray(8, '\0') + Int32(5) + QByteArray(4, '\0');
}

// The full contour record (112 bytes) by its offset table.
QByteArray ContourRecord()
{
    QByteArray r = Int32(7) // number, 0
        + Int32(0) // side, 4
        + Int32(2) // correction, 8
        + GroupRecordsPointRefOld(15, 25, -3) // Ref, 12
        + Float64(12) // diameter, 48
        + Int32(5) // old feed code, 56
        + Int32(3) // tool type, 60
        + Int32(4) // option, 64
        + Int32(1) + Float64(6.5) + char(1) // approach type, distance, flying, 68
        + Int32(2) + Float64(7.5) + char(0) // departure type, distance, flying, 81
        + Int32(2) // Z override, 94
        + char(1) + char(0) // Stop0, Stop1, 98
        + Float64(2.5) // depth per pass, 100
        + Int32(3); // number of passes, 108
    return r;
}

struct TOldContourCase {
    const char *Name;
    int Ver;
    int Size;
    bool WithChild;
    char FloatingByte; // versions 2 and up store it before the record
    bool Floating;
    int ZOverride;
    bool Stop0;
    double DeltaDepth;
    int DeltaCount;
};

class OldContourRecordTest : public GroupRecordTest,
                             public ::testing::WithParamInterface<TOldContourCase>
{
};

// Stream of the old format holding one contour group of version Ver: the group's part
// (a 76-byte record from version 4), its children, Middle, then the profile list.
QByteArray OldContour(int Ver, bool WithChild, const QByteArray &Middle, const QByteArray &Profile)
{
    QByteArray d = Int32(4097) + Int32(14) + Int32(Ver) + Int32(9);
    if (Ver > 3)
        d += Int32(0) + GroupRecordsPointRefOld(0, 0, 0) + GroupRecordsPointRefOld(500, 400, 0);
    d += WithChild ? Int32(1) + OldLine(100, 50, 200, 50) : Int32(0);
    return d + Middle + Profile;
}

} // namespace

TEST_P(OldContourRecordTest, ReadsTheFieldsOfItsLength)
{
    const TOldContourCase &c = GetParam();
    const QByteArray rec = ContourRecord().left(c.Size);
    ASSERT_EQ(rec.size(), c.Size);
    const QByteArray middle = c.Ver >= 2 ? QByteArray(1, c.FloatingByte) + rec : rec;
    TStreamer s;
    s.OpenData(OldContour(c.Ver, c.WithChild, middle, Int32(0)), QStringLiteral("alt.ldf"));
    std::unique_ptr<TItemBase> item = s.ReadItem(nullptr);
    auto *k = dynamic_cast<TItemKontur *>(item.get());
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(k->Priority(), 9);
    EXPECT_EQ(k->Count(), c.WithChild ? 1 : 0);
    EXPECT_EQ(k->Floating(), c.Floating);
    EXPECT_EQ(k->Nr(), 7);
    EXPECT_EQ(k->Side(), 0);
    EXPECT_EQ(k->Korrekt().Value(), 2);
    EXPECT_EQ(k->Diameter().Value(), 12);
    EXPECT_EQ(k->Feed().Value(), 50);
    EXPECT_EQ(k->Tooltype().Value(), 3);
    EXPECT_EQ(k->Option().Value(), 4);
    EXPECT_EQ(k->Anfahr().Typ().Value(), 1);
    EXPECT_EQ(k->Anfahr().Distance().Value(), 6.5);
    EXPECT_TRUE(k->Anfahr().Flying().Value());
    EXPECT_EQ(k->Abfahr().Typ().Value(), 2);
    EXPECT_EQ(k->Abfahr().Distance().Value(), 7.5);
    EXPECT_FALSE(k->Abfahr().Flying().Value());
    EXPECT_EQ(k->ZOverride().Value(), c.ZOverride);
    EXPECT_EQ(k->Stop0().Value(), c.Stop0);
    EXPECT_FALSE(k->Stop1().Value());
    EXPECT_EQ(k->DeltaDepth().Value(), c.DeltaDepth);
    EXPECT_EQ(k->DeltaCount().Value(), c.DeltaCount);
    EXPECT_EQ(k->Position().PosZ().Offset(), -3);
    if (c.Floating && c.WithChild) {
        // A floating start point follows its first element.
        EXPECT_EQ(k->RefItem(), k->Items(0));
        EXPECT_EQ(k->Position().PosX().Offset(), 100);
        EXPECT_EQ(k->Position().PosY().Offset(), 50);
    } else {
        EXPECT_EQ(k->RefItem(), nullptr);
        EXPECT_EQ(k->Position().PosX().Offset(), 15);
        EXPECT_EQ(k->Position().PosY().Offset(), 25);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, OldContourRecordTest,
    ::testing::Values(
        // Versions 0 and 1 store no floating flag: a contour with elements floats.
        TOldContourCase { "Version0WithoutZOverride", 0, 94, true, 0, true, 0, false, 0, 0 },
        TOldContourCase { "Version0Empty", 0, 94, false, 0, false, 0, false, 0, 0 },
        TOldContourCase { "Version1ZOverride", 1, 98, false, 0, false, 2, false, 0, 0 },
        TOldContourCase { "Version2Stops", 2, 100, true, 1, true, 2, true, 0, 0 },
        TOldContourCase { "Version3Fixed", 3, 100, true, 0, false, 2, true, 0, 0 },
        TOldContourCase { "Version4Passes", 4, 112, false, 1, true, 2, true, 2.5, 3 },
        TOldContourCase { "Version15", 15, 112, true, 1, true, 2, true, 2.5, 3 }),
    [](const ::testing::TestParamInfo<TOldContourCase> &I) { return std::string(I.param.Name); });

TEST_F(GroupRecordTest, OldContourOfBareValuesWithItsProfile)
{
    // From version 16 the values follow one by one; Ref and Diameter carry their versions.
    TPointRef ref;
    ref.SetOld({ { 0, 15 }, { 0, 25 }, { 0, -3 } });
    TExpDouble dia;
    dia.SetValue(12);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    ref.Store(b);
    dia.Store(b);
    const QByteArray middle = QByteArray(1, '\0') + Int32(7) + Int32(1) + b.data() + Int32(4)
        + Int32(3) + Int32(6) + Int32(1) + Float64(6.5) + char(1) + Int32(2) + Float64(7.5)
        + char(0) + Int32(0);
    // The old profile list: one line.
    const QByteArray profile = Int32(1) + OldLine(0, -5, 20, -5);
    TStreamer s;
    s.OpenData(OldContour(16, true, middle, profile), QStringLiteral("alt.ldf"));
    std::unique_ptr<TItemBase> item = s.ReadItem(nullptr);
    auto *k = dynamic_cast<TItemKontur *>(item.get());
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_FALSE(k->Floating());
    EXPECT_EQ(k->Nr(), 7);
    EXPECT_EQ(k->Korrekt().Value(), 1);
    EXPECT_EQ(k->Position().PosX().Offset(), 15);
    EXPECT_EQ(k->Position().PosY().Offset(), 25);
    EXPECT_EQ(k->Diameter().Value(), 12);
    EXPECT_EQ(k->Feed().Value(), 40);
    EXPECT_EQ(k->Tooltype().Value(), 3);
    EXPECT_EQ(k->Option().Value(), 6);
    EXPECT_EQ(k->Anfahr().Distance().Value(), 6.5);
    EXPECT_TRUE(k->Anfahr().Flying().Value());
    EXPECT_EQ(k->Abfahr().Typ().Value(), 2);
    EXPECT_EQ(k->ZOverride().Value(), 0);
    EXPECT_EQ(k->Count(), 1);
    ASSERT_EQ(k->Profil().Count(), 1);
    auto *l = dynamic_cast<TItemLine *>(k->Profil().Items(0));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->P1().PosX().Offset(), 20);
}

TEST_F(GroupRecordTest, OldContourCutShortNamesTheFileAndTheReadError)
{
    // A record of version 4 that ends after 50 of its 112 bytes, and one without its
    // floating flag.
    for (const QByteArray &middle :
        { QByteArray(1, '\1') + ContourRecord().left(50), QByteArray() }) {
        SCOPED_TRACE(middle.size());
        TStreamer s;
        s.OpenData(OldContour(4, true, middle, QByteArray()), QStringLiteral("alt.ldf"));
        try {
            s.ReadItem(nullptr);
            FAIL() << "no error";
        } catch (const EReadError &E) {
            // The stream's read error, with the file's name in front.
            EXPECT_TRUE(E.Message().startsWith(QStringLiteral("alt.ldf: ")))
                << E.Message().toStdString();
        }
    }
}

namespace
{

QByteArray OldText(const QByteArray &Bytes)
{
    return Int32(qint32(Bytes.size())) + Bytes;
}

// An old board: number, six texts, the item in the panel's place, then the group's part
// (priority, 76-byte record, children).
QByteArray OldBoard(const QByteArray &PanelItem)
{
    return Int32(4097) + Int32(16) + Int32(4) + Int32(12) + OldText("Seite links")
        + OldText("Korpus")
        + OldText("K\xFC"
                  "che")
        + OldText("P-7") + OldText("") + OldText("unten") + PanelItem + Int32(5) + Int32(0)
        + GroupRecordsPointRefOld(0, 0, 0) + GroupRecordsPointRefOld(0, 0, 0) + Int32(1) + OldLine(10, 20, 110, 20);
}

} // namespace

TEST_F(GroupRecordTest, OldBoardWithItsTextsPanelAndChildren)
{
    TStreamer s;
    s.OpenData(OldBoard(Int32(1) + Int32(3) + Int32(0) + PanelRecord(2).left(91)),
        QStringLiteral("alt.ldf"));
    std::unique_ptr<TItemBase> item = s.ReadItem(nullptr);
    auto *board = dynamic_cast<TItemPlatte *>(item.get());
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(board->Priority(), 5);
    EXPECT_EQ(board->Par().FNr, 12);
    EXPECT_EQ(board->Par().FName, QStringLiteral("Seite links"));
    EXPECT_EQ(board->Par().FTyp, QStringLiteral("Korpus"));
    EXPECT_EQ(board->Material(), QStringLiteral("Küche"));
    EXPECT_EQ(board->Par().FPosNr, QStringLiteral("P-7"));
    EXPECT_EQ(board->Par().FCoutedTop, QString());
    EXPECT_EQ(board->Par().FCoutedDown, QStringLiteral("unten"));
    ASSERT_NE(board->Panel(), nullptr);
    EXPECT_EQ(board->Panel()->DX(), 800);
    EXPECT_EQ(board->Panel()->Felder().Value(), QStringLiteral("AB"));
    // The children resolve against the panel read before them.
    EXPECT_EQ(board->GetMax(nullptr, 1), 800);
    ASSERT_EQ(board->Count(), 1);
    EXPECT_NE(dynamic_cast<TItemLine *>(board->Items(0)), nullptr);
}

TEST_F(GroupRecordTest, OldBoardWithAnotherItemInThePanelsPlaceIsRefused)
{
    TStreamer s;
    s.OpenData(OldBoard(OldLine(0, 0, 1, 1)), QStringLiteral("alt.ldf"));
    try {
        s.ReadItem(nullptr);
        FAIL() << "no error";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("alt.ldf: Ungültige Typumwandlung"))
            << E.Message().toStdString();
    }
}

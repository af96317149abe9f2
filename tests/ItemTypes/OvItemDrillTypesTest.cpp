// Drillings and drilling rows: stream and INI forms, store versions, the old fixed
// records, directions on the sides, bores of a row on the panel, dissolving and turning.

#include "ItemTypes/OvItemDrillTypes.h"

#include "ByteFixtures.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkStreamBinary.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypesTestItems.h"

#include <QBuffer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

// One byte per flag, as the old fixed records store it; the size assertions further down count on
// this width.
QByteArray Byte(bool V)
{
    return QByteArray(1, V ? '\1' : '\0');
}
// An old position reference takes 12 bytes: a 32-bit reference type followed by a 64-bit offset.
QByteArray PosRefOld(qint32 Type, double Offset)
{
    return Int32(Type) + Float64(Offset);
}
// Three references in the order X, Y, Z make 36 bytes. One type serves all three; a record that
// needs different types per axis has to join PosRefOld calls instead.
QByteArray DrillTypesPointRefOld(double X, double Y, double Z, qint32 T = 0)
{
    return PosRefOld(T, X) + PosRefOld(T, Y) + PosRefOld(T, Z);
}
// Diameter, depth, feed code, cycle, through, tool type: 29 bytes.
QByteArray DrillBlock(
    double Dia, double Depth, qint32 Feed, qint32 Cycle, bool Through, qint32 Type)
{
    return Float64(Dia) + Float64(Depth) + Int32(Feed) + Int32(Cycle) + Byte(Through) + Int32(Type);
}

// An old file of stream version 4097 holding one item: id, record version, priority, record.
std::unique_ptr<TItemBase> ReadOld(qint32 Id, qint32 Ver, const QByteArray &Record, TStreamer &S)
{
    // The four leading integers take 16 bytes, so a field at offset n of the record stands at file
    // position 16 + n. The priority is fixed at 4, and the name alt.ldf is what the error tests
    // look for at the start of a message. The streamer belongs to the caller, who can still ask it
    // for EndOfFile after the read.
    S.OpenData(Int32(4097) + Int32(Id) + Int32(Ver) + Int32(4) + Record, QStringLiteral("alt.ldf"));
    return S.ReadItem(nullptr);
}

// Writes the item with its own store version and reads it back through the common item functions.
// The result is null when the item read is not a T, so callers assert on it before they use it.
template <class T> std::unique_ptr<T> DrillTypesRoundTrip(const TItemBase &Item)
{
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteItemToStream(b, &Item);
    b.seek(0);
    std::unique_ptr<TItemBase> back = ReadItemFromStream(b, nullptr);
    // Reader and writer must agree on the length: a field written but not read would leave bytes
    // over, although the fields compared later might still match.
    EXPECT_EQ(b.pos(), b.size());
    return std::unique_ptr<T>(dynamic_cast<T *>(back.release()));
}

// The same round trip through the text form. The registry picks the class from the lines
// themselves, so a null result means that they led to another type or to no item.
template <class T> std::unique_ptr<T> IniRoundTrip(TItemBase &Item)
{
    std::unique_ptr<TItemBase> back = ItemRegistry().CreateFromStrings(Item.SaveToLines());
    return std::unique_ptr<T>(dynamic_cast<T *>(back.release()));
}

// GetStoreVersion hands its result back through the reference; starting at 0 keeps any earlier
// version out of it.
int StoreVersion(const TItemBase &Item)
{
    int v = 0;
    Item.GetStoreVersion(v);
    return v;
}

// Collects the bore positions in the order the row reports them. Tests compare by index, so they
// check this order as well as the coordinates.
std::vector<TVektor> Bores(TItemLochreihe &Row)
{
    std::vector<TVektor> r;
    Row.ResolveLochreihe([&r](TItemLochreihe *, const TVektor &P) { r.push_back(P); });
    return r;
}

// Gives the tests the registered item types and a panel of 600 x 400 x 19. Expected values are
// worked out from these sizes, for example 370 as 400 - 30, so another panel size would break
// them.
class DrillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before each test of the fixture, so the registration has to bear being repeated
        // within one process.
        RegisterOvItemDrillTypes();
        SetGlobalPanelSize(600, 400, 19);
    }
};

} // namespace

// The numeric fields get values that differ from one another, so two fields swapped in the stream
// would show up. MirY stays off between MirX and MirZ for the same reason.
TEST_F(DrillTest, DrillingStreamRoundTripKeepsEveryField)
{
    TItemBohrung d;
    d.Pos().SetRef(Vektor(12.5, 30, 0));
    d.Diameter().SetExpression(QStringLiteral("DX/100"));
    d.Depth().SetValue(13);
    d.Feed().SetValue(70);
    d.Feed3().SetValue(90);
    d.Cycle().SetValue(3);
    d.Tooltype().SetValue(2);
    d.ToolId().SetValue(QStringLiteral("ID_BOHRER"));
    d.SetMirX(true);
    d.SetMirZ(true);
    d.SetThrough(true);
    d.SetNeigung(20);
    auto back = DrillTypesRoundTrip<TItemBohrung>(d);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Pos().PosX().Offset(), 12.5);
    // Comparing the text shows that the formula itself is stored and not only the 6 it would give
    // on a panel 600 long.
    EXPECT_EQ(back->Diameter().Expression(), QStringLiteral("DX/100"));
    EXPECT_EQ(back->Depth().Value(), 13);
    EXPECT_EQ(back->Feed().Value(), 70);
    EXPECT_EQ(back->Feed3().Value(), 90);
    EXPECT_EQ(back->Cycle().Value(), 3);
    EXPECT_EQ(back->Tooltype().Value(), 2);
    EXPECT_EQ(back->ToolId().Value(), QStringLiteral("ID_BOHRER"));
    EXPECT_TRUE(back->MirX());
    EXPECT_FALSE(back->MirY());
    EXPECT_TRUE(back->MirZ());
    EXPECT_TRUE(back->Through());
    EXPECT_NEAR(back->Neigung(), 20, 1e-9);
    // The direction has to come back bit for bit, while the tilt as an angle is allowed a rounding
    // error of 1e-9.
    EXPECT_EQ(back->Direction().x, d.Direction().x);
    EXPECT_EQ(back->Direction().z, d.Direction().z);
}

// A row is stored in version 47 as long as that is enough. Feed2, Feed3 or a tool id with content
// raise it to 56, an axis along Z to 60. Blanks alone do not count as a tool id and a feed of 100
// does not count as content, but an expression does, whatever its value.
TEST_F(DrillTest, StoreVersionRisesOnlyForContentThatNeedsIt)
{
    struct TCase {
        const char *Name;
        std::function<void(TItemLochreihe &)> Set;
        int Version;
    };
    const std::vector<TCase> cases = {
        { "new", [](TItemLochreihe &) {}, 47 },
        { "blank tool id", [](TItemLochreihe &R) { R.ToolId().SetValue(QStringLiteral("   ")); },
            47 },
        { "feed2 of 100", [](TItemLochreihe &R) { R.Feed2().SetValue(100); }, 47 },
        { "feed3 of 90", [](TItemLochreihe &R) { R.Feed3().SetValue(90); }, 56 },
        { "feed2 expression",
            [](TItemLochreihe &R) { R.Feed2().SetExpression(QStringLiteral("F")); }, 56 },
        { "tool id", [](TItemLochreihe &R) { R.ToolId().SetValue(QStringLiteral("T1")); }, 56 },
        { "row along Z", [](TItemLochreihe &R) { R.SetRichtung(2); }, 60 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new row for each case, because content left from the case before could raise the
        // version by itself.
        TItemLochreihe row;
        c.Set(row);
        EXPECT_EQ(StoreVersion(row), c.Version);
    }
}

// Version 40 does not carry a free direction. A drilling tilted to (0.6, 0, 0.8) therefore comes
// back straight: along the side's normal on sides 1 and 4, against it on 0 and 5.
TEST_F(DrillTest, VersionsBeforeTiltedDrillingsTakeTheSidesDirection)
{
    for (int side : { 0, 1, 4, 5 }) {
        SCOPED_TRACE(side);
        TItemBohrung d;
        d.SetSide(side);
        d.SetDirection(Vektor(0.6, 0, 0.8));
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        // StoreData and LoadData are called directly so that the test can force version 40;
        // WriteItemToStream takes no version.
        d.StoreData(b, 40);
        b.seek(0);
        // The new item is not told its side. The expected direction differs from side to side, so
        // it also shows that the side was read from the data.
        TItemBohrung back;
        back.LoadData(b, 40);
        const TVektor n = SeitenNormale(side);
        const TVektor expected = (side == 0 || side == 5) ? VektorMul(n, -1) : n;
        EXPECT_EQ(back.Direction().x, expected.x);
        EXPECT_EQ(back.Direction().y, expected.y);
        EXPECT_EQ(back.Direction().z, expected.z);
    }
}

// The sign of the tilt depends on the side: 30 set on side 5 reads as -30, the same call on side 0
// reads as 30. Code that copies a tilt from one item to another has to take this into account.
TEST_F(DrillTest, TiltOnTheBottomReadsNegated)
{
    TItemBohrung d;
    d.SetSide(5);
    d.SetNeigung(30);
    EXPECT_NEAR(d.Neigung(), -30, 1e-9);
    d.SetSide(0);
    // Set again after the side change, so that the -30 from the bottom does not enter into this
    // check.
    d.SetNeigung(30);
    EXPECT_NEAR(d.Neigung(), 30, 1e-9);
    // A side change keeps tilt and rotation relative to the side.
    d.SetDrehung(45);
    d.SetSide(1);
    EXPECT_NEAR(d.Neigung(), 30, 1e-9);
    EXPECT_NEAR(d.Drehung(), 45, 1e-9);
}

// The text form of a drilling and a row, first with plain values, then with expressions in the
// row's margin, count and grid.
TEST_F(DrillTest, IniRoundTripOfDrillingAndRow)
{
    TItemBohrung d;
    d.SetSide(0);
    d.Pos().SetRef(Vektor(100, 50, 0));
    d.Depth().SetExpression(QStringLiteral("DZ+2"));
    d.SetMirY(true);
    d.SetThrough(true);
    d.Feed2().SetValue(80);
    d.ToolId().SetValue(QStringLiteral("ID_X"));
    // The tilt goes first: a direction along the normal has no rotation about it, so a rotation
    // set on an upright drilling would have nothing to turn.
    d.SetNeigung(15);
    d.SetDrehung(90);
    // Makes sure the rotation is there before the round trip; otherwise a failure below could not
    // be pinned on the INI form.
    ASSERT_NEAR(d.Drehung(), 90, 1e-9);
    auto back = IniRoundTrip<TItemBohrung>(d);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Pos().PosX().Offset(), 100);
    EXPECT_EQ(back->Depth().Expression(), QStringLiteral("DZ+2"));
    EXPECT_TRUE(back->MirY());
    EXPECT_TRUE(back->Through());
    EXPECT_EQ(back->Feed2().Value(), 80);
    EXPECT_EQ(back->ToolId().Value(), QStringLiteral("ID_X"));
    // A tilted drilling keeps its rotation (it was lost when read before the tilt).
    EXPECT_NEAR(back->Drehung(), 90, 1e-3);
    // The angles pass through text here, hence the tolerance of 1e-3 instead of the 1e-9 used for
    // the binary stream.
    EXPECT_NEAR(back->Neigung(), 15, 1e-3);

    TItemLochreihe row;
    row.SetRichtung(1);
    row.SetAdjType(2);
    row.SetC_Count(true);
    row.Count().SetValue(5);
    row.Grid().SetValue(32);
    row.Margin().SetValue(20);
    // Rows are numbered from 1 to 3. One is switched off, two is switched on and three is left
    // alone, so a shift by one in the INI keys would be noticed.
    row.SetChkA(1, false);
    row.SetChkA(2, true);
    row.PosA(2).SetPosRef(1, QString(), 7);
    auto rowBack = IniRoundTrip<TItemLochreihe>(row);
    ASSERT_NE(rowBack, nullptr);
    EXPECT_EQ(rowBack->Richtung(), 1);
    EXPECT_EQ(rowBack->AdjType(), 2);
    EXPECT_TRUE(rowBack->C_Count());
    EXPECT_EQ(rowBack->Count().Value(), 5);
    EXPECT_EQ(rowBack->Margin().Value(), 20);
    EXPECT_EQ(rowBack->Grid().Value(), 32);
    EXPECT_FALSE(rowBack->ChkA(1));
    EXPECT_TRUE(rowBack->ChkA(2));
    EXPECT_FALSE(rowBack->ChkA(3));
    EXPECT_EQ(rowBack->PosA(2).RefType(), 1);
    EXPECT_EQ(rowBack->PosA(2).Offset(), 7);

    // Margin, count and grid keep their expressions on a copy (the values alone lost them).
    row.Margin().SetExpression(QStringLiteral("M0+1"));
    row.Count().SetExpression(QStringLiteral("N"));
    row.Grid().SetExpression(QStringLiteral("G*2"));
    // The same row is saved again, now with expressions in place of the values 20, 5 and 32.
    auto exprBack = IniRoundTrip<TItemLochreihe>(row);
    ASSERT_NE(exprBack, nullptr);
    EXPECT_EQ(exprBack->Margin().Expression(), QStringLiteral("M0+1"));
    EXPECT_EQ(exprBack->Count().Expression(), QStringLiteral("N"));
    EXPECT_EQ(exprBack->Grid().Expression(), QStringLiteral("G*2"));
}

// A row template that gives no position of its first row (ParA): on the top and on the
// underside the row lies 50 from the minimum across the board; on a side face, where the
// position is a height, it lies in the middle of the edge (50 would lie beside a board
// thinner than that). A given ParA is taken on every side.
TEST_F(DrillTest, RowTemplateWithoutAFirstPositionStartsWhereItsSideAsks)
{
    // Reference type 0 counts from the minimum and type 1 from the middle. Side 5 without ParA
    // thus expects type 0 with 50, side 2 without it type 1 with 0, and side 2 with ParA 8 type 0
    // with 8. The fixture's board is only 19 thick, so a height of 50 would miss it.
    const struct {
        int Side;
        const char *ParA; // or none
        int RefType;
        double Offset;
    } cases[] = {
        { 0, nullptr, 0, 50 },
        { 5, nullptr, 0, 50 },
        { 1, nullptr, 1, 0 },
        { 2, nullptr, 1, 0 },
        { 3, nullptr, 1, 0 },
        { 4, nullptr, 1, 0 },
        { 5, "30", 0, 30 },
        { 2, "8", 0, 8 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Side);
        SCOPED_TRACE(c.ParA ? c.ParA : "no ParA");
        // An INI file held in memory. The braces matter: with round brackets the line would
        // declare a function instead of an object.
        TMemIniFile ini { QString() };
        ini.WriteString(QStringLiteral("Row"), QStringLiteral("Side"), QString::number(c.Side));
        // The key is left out entirely when there is no value, since it is the absent key that has
        // to lead to the side's own default.
        if (c.ParA)
            ini.WriteString(
                QStringLiteral("Row"), QStringLiteral("ParA"), QString::fromLatin1(c.ParA));
        TItemLochreihe row;
        row.LoadFromIni(ini, QStringLiteral("Row"));
        EXPECT_EQ(row.Side(), c.Side);
        EXPECT_EQ(row.PosA(1).RefType(), c.RefType);
        EXPECT_EQ(row.PosA(1).Offset(), c.Offset);
    }
}

// Only row 2 is switched on, so it is the first active row and its reference is the one that Z of
// the item's point has to take over. The test itself never sets that point.
TEST_F(DrillTest, RowStreamRoundTripAndSideFaceCrossPosition)
{
    TItemLochreihe row;
    row.SetSide(2);
    row.SetRichtung(0);
    row.SetChkA(2, true);
    row.PosA(2).SetPosRef(1, QString(), 3.5);
    row.Grid().SetValue(32);
    row.Margin().SetExpression(QStringLiteral("DX/20"));
    auto back = DrillTypesRoundTrip<TItemLochreihe>(row);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Richtung(), 0);
    EXPECT_TRUE(back->ChkA(2));
    EXPECT_EQ(back->Grid().Value(), 32);
    EXPECT_EQ(back->Margin().Expression(), QStringLiteral("DX/20"));
    EXPECT_EQ(back->PosA(2).RefType(), 1);
    EXPECT_EQ(back->PosA(2).Offset(), 3.5);
    // On a side face the point's Z carries the first row's cross position.
    EXPECT_EQ(back->Pos().PosZ().RefType(), 1);
    EXPECT_EQ(back->Pos().PosZ().Offset(), 3.5);
}

// Patches the count in an otherwise valid stream from 3 to 4 and expects the reader to refuse it,
// since a row has just three positions.
TEST_F(DrillTest, RowWithMoreThanThreePositionsIsRefused)
{
    TItemLochreihe row;
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteItemToStream(b, &row);
    QBuffer one;
    one.open(QIODevice::ReadWrite);
    row.PosA(1).Store(one);
    QByteArray data = b.data();
    // The three positions end the stream and a 32-bit count stands right before them, so the count
    // starts at size - 3 * position size - 4. This holds because the positions of a new row are
    // all stored with the same length as the first.
    const qsizetype countAt = data.size() - 3 * one.size() - 4;
    // Guards the calculation above: if a field is ever added behind the positions, the test stops
    // here instead of patching some other bytes.
    ASSERT_EQ(data.mid(countAt, 4), Int32(3));
    data.replace(countAt, 4, Int32(4));
    // The buffer works on data itself and not on a copy, so data has to outlive it.
    QBuffer bad(&data);
    bad.open(QIODevice::ReadOnly);
    try {
        ReadItemFromStream(bad, nullptr);
        FAIL() << "a fourth row position was read";
    } catch (const EReadError &e) {
        // The wording shows that the count was refused. Without this check, a reader that merely
        // ran out of bytes on the fourth position would pass too.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Reihenpositionen")))
            << e.Message().toStdString();
    }
}

// The row starts at x = 100 with a margin of 50 on a panel 600 long. Without C_Count the number of
// bores follows from the grid; with it, Count decides and bores off the panel are dropped.
TEST_F(DrillTest, RowBoresOnThePanel)
{
    struct TCase {
        const char *Name;
        int AdjType;
        bool CCount;
        int Count;
        double Grid;
        std::vector<double> X;
    };
    // The centred case has 3 gaps of 32, together 96, so it starts at 100 - 48 = 52 and ends at
    // 148. A grid of 0 leaves the one bore at the start. With a given count the margin no longer
    // limits the row: 580 lies beyond 600 - 50 but is still drilled, while the next bore at 612 is
    // off the panel.
    const std::vector<TCase> cases = {
        { "towards the end", 0, false, 0, 100,
            { 100, 200, 300, 400, 500 } }, // (600 - 100 - 50) / 100 -> 4 + 1
        { "backwards", 2, false, 0, 32, { 100, 68 } }, // (100 - 50) / 32 -> 1 + 1
        { "centred", 1, false, 0, 32, { 52, 84, 116, 148 } }, // 2 * 50 / 32 -> 3 + 1
        { "grid 0", 0, false, 0, 0, { 100 } },
        { "count 0", 0, true, 0, 32, {} },
        { "count, outside skipped", 0, true, 30, 32,
            { 100, 132, 164, 196, 228, 260, 292, 324, 356, 388, 420, 452, 484, 516, 548, 580 } },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TItemLochreihe row;
        row.Pos().SetRef(Vektor(100, 40, 0));
        row.Margin().SetValue(50);
        row.SetAdjType(c.AdjType);
        row.SetC_Count(c.CCount);
        row.Count().SetValue(c.Count);
        row.Grid().SetValue(c.Grid);
        const std::vector<TVektor> bores = Bores(row);
        // Has to stop the test on a mismatch, because the loop indexes c.X with the number of
        // bores.
        ASSERT_EQ(bores.size(), c.X.size());
        for (size_t i = 0; i < bores.size(); ++i) {
            EXPECT_NEAR(double(bores[i].x), c.X[i], 1e-9) << i;
            EXPECT_EQ(bores[i].y, 40);
        }
    }
}

// Rows 1 and 3 are active and replace the item's own y of 40. Type 0 with 30 gives y = 30, type 2
// counts from the far edge and gives 400 - 30 = 370. The bores of row 1 come before those of row
// 3.
TEST_F(DrillTest, ParallelRowsTakeTheirCrossPosition)
{
    TItemLochreihe row;
    row.Pos().SetRef(Vektor(500, 40, 0));
    row.Margin().SetValue(50);
    row.Grid().SetValue(32);
    row.PosA(1).SetPosRef(0, QString(), 30);
    row.PosA(3).SetPosRef(2, QString(), 30);
    row.SetChkA(1, true);
    row.SetChkA(3, true);
    const std::vector<TVektor> bores = Bores(row);
    ASSERT_EQ(bores.size(), 4u); // (600 - 500 - 50) / 32 -> 1 + 1, twice
    EXPECT_EQ(bores[0].y, 30);
    EXPECT_EQ(bores[1].y, 30);
    EXPECT_EQ(bores[2].y, 370);
    EXPECT_EQ(bores[3].y, 370);

    // Dissolving copies the drilling data but not Feed2, Feed3 or the tool id.
    row.Depth().SetValue(12);
    row.Feed3().SetValue(50);
    row.ToolId().SetValue(QStringLiteral("T"));
    row.SetMirX(true);
    // The group receives one drilling per bore, in the same order as above, so index 2 is the
    // first bore of row 3.
    TTestGroup target;
    row.Ungroup(&target);
    ASSERT_EQ(target.Count(), 4);
    auto *d = dynamic_cast<TItemBohrung *>(target.Items(2));
    ASSERT_NE(d, nullptr);
    // The cast would also accept a class derived from the drilling; comparing the class pins the
    // exact type.
    EXPECT_EQ(d->ItemClass(), TItemBohrung::Class());
    EXPECT_EQ(d->Depth().Value(), 12);
    EXPECT_TRUE(d->MirX());
    // 100 although the row had 50: Feed3 is left behind when the row is dissolved, as is the tool
    // id.
    EXPECT_EQ(d->Feed3().Value(), 100);
    EXPECT_TRUE(d->ToolId().Value().isEmpty());
    EXPECT_EQ(d->Pos().Ref().y, 370);
}

// Row numbers run from 1 to 3, and both 0 and 4 raise a range error.
TEST_F(DrillTest, RangeErrorsAndBadDirection)
{
    TItemLochreihe row;
    EXPECT_THROW(row.ChkA(0), ERangeError);
    EXPECT_THROW(row.SetChkA(4, true), ERangeError);
    EXPECT_THROW(row.PosA(4), ERangeError);
    // The setter accepts an axis beyond 0, 1 and 2. Start then throws, whereas resolving the row
    // gives no bores and no exception.
    row.SetRichtung(3);
    EXPECT_THROW(row.Start(), EBaseObjectsException);
    EXPECT_TRUE(Bores(row).empty());
}

TEST_F(DrillTest, OldDrillingRecordTranslatesItsSide)
{
    // Version 10: side, point, MirX, MirY, drill block (71 bytes).
    const QByteArray rec = Int32(2) + DrillTypesPointRefOld(10, 20, 5) + Byte(true) + Byte(false)
        + DrillBlock(8, 12, 5, 2, true, 3);
    // 4 for the side, 36 for the point, 2 mirror flags and the block of 29. The check catches a
    // wrongly built record before the reader is blamed for it.
    ASSERT_EQ(rec.size(), 71);
    TStreamer s;
    auto item = ReadOld(19, 10, rec, s);
    auto *d = dynamic_cast<TItemBohrung *>(item.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Priority(), 4);
    EXPECT_EQ(d->Side(), 4); // stored 2 means side 4
    EXPECT_TRUE(d->MirX());
    EXPECT_EQ(d->Diameter().Value(), 8);
    EXPECT_EQ(d->Depth().Value(), 12);
    // The stored feed is a code: 5 stands for 50, ten times the code, while code 0 further down
    // reads as 100.
    EXPECT_EQ(d->Feed().Value(), 50);
    EXPECT_EQ(d->Cycle().Value(), 2);
    EXPECT_TRUE(d->Through());
    EXPECT_EQ(d->Tooltype().Value(), 3);
    EXPECT_EQ(d->Pos().PosX().Offset(), 10);
    EXPECT_TRUE(s.EndOfFile());

    // Version 12 carries 30 unused bytes more.
    TStreamer s12;
    // rec.mid(4, 38) reuses the point and the first two mirror flags. Version 12 adds a flag for
    // MirZ behind them.
    item = ReadOld(19, 12,
        Int32(1) + rec.mid(4, 38) + Byte(true) + DrillBlock(6, 1, 0, 1, false, 0)
            + QByteArray(30, 'x'),
        s12);
    // The assignment to item destroyed the first drilling, so d has to be fetched again before it
    // is used.
    d = dynamic_cast<TItemBohrung *>(item.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Side(), 1);
    EXPECT_TRUE(d->MirZ());
    EXPECT_EQ(d->Feed().Value(), 100);
    EXPECT_TRUE(s12.EndOfFile());

    // A short record is a read error naming the file.
    TStreamer shortFile;
    try {
        // 40 bytes end exactly after the point, so the mirror flags are the first thing the reader
        // cannot get.
        ReadOld(19, 10, rec.left(40), shortFile);
        FAIL();
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("alt.ldf"))) << e.Message().toStdString();
    }
}

// Ids 2 and 6 are read into ordinary drillings. The vertical record knows no side, only a flag for
// the bottom, which gives side 5; the horizontal one stores a direction that is one less than the
// side, so 2 becomes side 3.
TEST_F(DrillTest, OldVerticalAndHorizontalRecords)
{
    // Vertical drilling version 1: X and Y references, mirrors, block, bottom (56 bytes).
    const QByteArray vert = PosRefOld(2, 30) + PosRefOld(0, 40) + Byte(false) + Byte(true)
        + DrillBlock(5, 9, 0, 1, false, 1) + Byte(true);
    ASSERT_EQ(vert.size(), 56);
    TStreamer s;
    auto item = ReadOld(2, 1, vert, s);
    auto *v = dynamic_cast<TItemBohrung *>(item.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetItemId(), 19); // written back as a drilling
    EXPECT_EQ(v->Side(), 5);
    EXPECT_EQ(v->Pos().PosX().RefType(), 2);
    EXPECT_EQ(v->Pos().PosX().Offset(), 30);
    EXPECT_TRUE(v->MirY());
    EXPECT_TRUE(s.EndOfFile());

    // Horizontal drilling version 0: direction, point, mirrors, block (71 bytes).
    const QByteArray hori = Int32(2) + DrillTypesPointRefOld(0, 50, 9) + Byte(false) + Byte(false)
        + DrillBlock(8, 20, 0, 1, false, 1);
    ASSERT_EQ(hori.size(), 71);
    TStreamer h;
    item = ReadOld(6, 0, hori, h);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Side(), 3);
    EXPECT_EQ(static_cast<TItemBohrung *>(item.get())->Pos().PosX().Offset(), 0); // onto the face
    EXPECT_TRUE(h.EndOfFile());
}

// Two generations of rows: version 10 puts the row's fields behind a complete drilling record,
// while the horizontal row of id 7 has its own layout and reads as an ordinary row with id 20.
TEST_F(DrillTest, OldRowRecords)
{
    const QByteArray drill = Int32(0) + DrillTypesPointRefOld(100, 20, 0) + Byte(false) + Byte(false)
        + DrillBlock(5, 10, 0, 1, false, 1);
    // Row version 10 (drilling 71 + row 68): Richtung, AdjType, C_Count, Margin, Count,
    // Grid, ChkA, three references.
    const QByteArray row = Int32(0) + Int32(1) + Byte(false) + Float64(20) + Int32(4) + Float64(32)
        + Byte(true) + Byte(false) + Byte(true) + PosRefOld(0, 30) + PosRefOld(1, 0)
        + PosRefOld(0, 30);
    ASSERT_EQ(row.size(), 68);
    TStreamer s;
    auto item = ReadOld(20, 10, drill + row, s);
    auto *r = dynamic_cast<TItemLochreihe *>(item.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->AdjType(), 1);
    EXPECT_EQ(r->Margin().Value(), 20);
    EXPECT_EQ(r->Count().Value(), 4);
    EXPECT_EQ(r->Grid().Value(), 32);
    EXPECT_TRUE(r->ChkA(1));
    EXPECT_TRUE(r->ChkA(3));
    // Richtung 0: every reference type t becomes 2 - t.
    EXPECT_EQ(r->PosA(1).RefType(), 2);
    // The middle is its own mirror image: 2 - 1 is 1 again, whereas type 0 of the first row became
    // 2.
    EXPECT_EQ(r->PosA(2).RefType(), 1);
    EXPECT_TRUE(s.EndOfFile());

    // Horizontal row version 0 (105 bytes): the side from the direction, Richtung from it.
    const QByteArray lr = Int32(2) + Int32(0) + Byte(true) + Byte(false) + Int32(0) + Float64(10)
        + Float64(3.6) + Float64(25) + DrillTypesPointRefOld(0, 50, 9) + Byte(false) + Byte(false)
        + DrillBlock(8, 20, 0, 1, false, 1);
    ASSERT_EQ(lr.size(), 105);
    TStreamer h;
    item = ReadOld(7, 0, lr, h);
    r = dynamic_cast<TItemLochreihe *>(item.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetItemId(), 20);
    // The direction stored in this record is 0, and the side is one more.
    EXPECT_EQ(r->Side(), 1);
    EXPECT_EQ(r->Richtung(), 1);
    EXPECT_EQ(r->AdjType(), 2);
    EXPECT_EQ(r->Count().Value(), 4); // 3.6 rounded
    EXPECT_FALSE(r->ChkA(1));
    EXPECT_TRUE(h.EndOfFile());
}

// Values no document of the system holds (found by fuzzing): the old records would
// overflow or cast them out of range. The file is refused with the field's position
// (the record starts at byte 16 of these files).
struct TDamagedRecord {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores only.
    const char *Name;
    qint32 Id;
    qint32 Ver;
    QByteArray Record;
    // Counted from the start of the file, that is 16 plus the field's offset in the record.
    qint64 Position;
};

// Joins the fixture's setup with the parameter, so the item types are registered before a damaged
// record is read.
class DamagedOldRecordTest : public DrillTest, public ::testing::WithParamInterface<TDamagedRecord>
{
};

// Only EItemStreamError is caught. Any other exception, such as a plain read error, fails the
// test, and so does a record that reads without complaint.
TEST_P(DamagedOldRecordTest, IsRefusedWithFileAndPosition)
{
    const TDamagedRecord &c = GetParam();
    TStreamer s;
    try {
        ReadOld(c.Id, c.Ver, c.Record, s);
        FAIL() << "read without error";
    } catch (const EItemStreamError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("alt.ldf: "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("an Position %1").arg(c.Position)))
            << e.Message().toStdString();
    }
}

namespace
{

// The ends of the 32-bit range, -2147483648 and 2147483647. One step beyond them overflows in the
// old records' arithmetic.
constexpr qint32 cIntMin = std::numeric_limits<qint32>::min();
constexpr qint32 cIntMax = std::numeric_limits<qint32>::max();
// Every ordered comparison with NaN is false, so a check of the form "below the minimum or above
// the maximum" would let it through.
const double cNaN = std::numeric_limits<double>::quiet_NaN();

// Vertical drilling, version 1 (56 bytes).
QByteArray VertRecord(qint32 XType, qint32 Feed)
{
    // The X type is the first field and lands at position 16. The feed follows two references, two
    // flags, diameter and depth: 12 + 12 + 2 + 16 = 42, position 58.
    return PosRefOld(XType, 30) + PosRefOld(0, 40) + Byte(false) + Byte(false)
        + DrillBlock(5, 9, Feed, 1, false, 1) + Byte(false);
}

// Vertical drilling row, version 0 (114 bytes).
QByteArray LrVertRecord(qint32 Richtung, qint32 StartType, double Count)
{
    // The start type stands at offset 39, position 55. The count comes 20 bytes later, after the
    // start reference and one further value, at position 75.
    return Int32(Richtung) + Float64(8) + Float64(10) + Int32(0) + Int32(1) + Byte(false)
        + Int32(1) + Int32(0) + Byte(false) + Byte(false) + PosRefOld(StartType, 20)
        + Float64(10) + Float64(Count) + Float64(32) + Byte(true) + Byte(false) + Byte(false)
        + PosRefOld(0, 30) + PosRefOld(1, 0) + PosRefOld(2, 30);
}

// Horizontal drilling row, version 0 (105 bytes).
QByteArray LrHoriRecord(qint32 Side, double Count)
{
    // The side follows two integers and two flags at offset 10, position 26; the count is at
    // offset 22, position 38.
    return Int32(2) + Int32(0) + Byte(true) + Byte(false) + Int32(Side) + Float64(10)
        + Float64(Count) + Float64(25) + DrillTypesPointRefOld(0, 50, 9) + Byte(false) + Byte(false)
        + DrillBlock(8, 20, 0, 1, false, 1);
}

// Horizontal drilling, version 0 (71 bytes).
QByteArray HoriRecord(qint32 Side)
{
    // The side opens the record and so stands at position 16.
    return Int32(Side) + DrillTypesPointRefOld(0, 50, 9) + Byte(false) + Byte(false)
        + DrillBlock(8, 20, 0, 1, false, 1);
}

} // namespace

// Each case breaks one conversion: the feed code times 10, the mirrored type 2 - t, the side plus
// 1, or the cast of a count from double to 32 bits. For t = cIntMin + 2 the mirror would be
// 2147483648, one more than fits.
INSTANTIATE_TEST_SUITE_P(Fields, DamagedOldRecordTest,
    ::testing::Values(TDamagedRecord { "FeedCodeTimesTenOverflows", 2, 1, VertRecord(0, cIntMin), 58 },
        TDamagedRecord { "ReferenceTypeWithoutMirror", 2, 1, VertRecord(cIntMin, 0), 16 },
        TDamagedRecord { "RowStartTypeWithoutMirror", 3, 0, LrVertRecord(1, cIntMin + 2, 4), 55 },
        TDamagedRecord { "RowCountBeyondInt32", 3, 0, LrVertRecord(0, 0, 1e303), 75 },
        TDamagedRecord { "HorizontalRowCountNaN", 7, 0, LrHoriRecord(0, cNaN), 38 },
        TDamagedRecord { "HorizontalRowCountBelowInt32", 7, 0, LrHoriRecord(0, -3e9), 38 },
        TDamagedRecord { "HorizontalRowSideOverflows", 7, 0, LrHoriRecord(cIntMax, 4), 26 },
        TDamagedRecord { "HorizontalDrillingSideOverflows", 6, 0, HoriRecord(cIntMax), 16 }),
    [](const ::testing::TestParamInfo<TDamagedRecord> &I) { return std::string(I.param.Name); });

// The counterpart to the damaged records: the last values that still fit must be read, so that the
// range checks do not refuse too much.
TEST_F(DrillTest, OldRecordsAtTheEdgesOfTheRangesStillRead)
{
    TStreamer s;
    // cIntMin + 3 is the smallest t for which 2 - t still fits, giving exactly 2147483647. The
    // division drops the last digit: code -214748364 times 10 is -2147483640, just inside the
    // range.
    auto item = ReadOld(2, 1, VertRecord(cIntMin + 3, cIntMin / 10), s);
    auto *v = dynamic_cast<TItemBohrung *>(item.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Feed().Value(), cIntMin / 10 * 10);
    TStreamer r;
    item = ReadOld(3, 0, LrVertRecord(0, 0, 2147483647.0), r);
    // The largest 32-bit value has an exact double form, so no rounding pushes the count over the
    // limit.
    ASSERT_NE(dynamic_cast<TItemLochreihe *>(item.get()), nullptr);
    EXPECT_EQ(static_cast<TItemLochreihe *>(item.get())->Count().Value(), cIntMax);
}

// Code 3 swaps the X and Y mirrors, code 1 those of Y and Z. A single flag thus wanders from MirX
// to MirY to MirZ over the two turns.
TEST_F(DrillTest, TurningSwapsMirrorsAndTurnsTheDirection)
{
    TItemBohrung d;
    d.SetMirX(true);
    d.TurnAround(3);
    EXPECT_FALSE(d.MirX());
    EXPECT_TRUE(d.MirY());
    // Taken after the first turn, so the comparison covers the second turn alone.
    const TVektor before = d.Direction();
    d.TurnAround(1);
    const TVektor expected = TransformVektor(1, before);
    EXPECT_NEAR(double(d.Direction().y), double(expected.y), 1e-12);
    EXPECT_NEAR(double(d.Direction().z), double(expected.z), 1e-12);
    EXPECT_TRUE(d.MirZ());

    // A row along X on the top turned by a quarter about Z runs along Y, its rows mirrored.
    TItemLochreihe row;
    row.SetChkA(1, true);
    row.PosA(1).SetPosRef(0, QString(), 30);
    row.TurnAround(3);
    EXPECT_EQ(row.Richtung(), 1);
    EXPECT_EQ(row.PosA(1).RefType(), 2);
}

// The old ids 2 and 3 keep classes of their own in the registry, although an item read from a
// record of id 2 reports id 19 afterwards. The captions depend on the state of the item: the same
// drilling changes its name with its side.
TEST_F(DrillTest, RegistryAndCaptions)
{
    EXPECT_EQ(ItemRegistry().Id2Class(19), TItemBohrung::Class());
    EXPECT_EQ(ItemRegistry().Id2Class(2), TItemVert::Class());
    EXPECT_EQ(ItemRegistry().Id2Class(3), TItemLRVert::Class());
    EXPECT_EQ(
        ItemRegistry().FindItemClass(QStringLiteral("titemlochreihe")), TItemLochreihe::Class());
    TItemBohrung d;
    EXPECT_EQ(d.ItemClassName(), QStringLiteral("Vertikalbohrung"));
    d.SetSide(2);
    EXPECT_EQ(d.ItemClassName(), QStringLiteral("Horizontalbohrung"));
    TItemLochreihe r;
    EXPECT_EQ(r.ItemClassName(), QStringLiteral("Vertikale Lochreihe"));
    r.SetRichtung(2);
    // A row along Z reports -1 as its form id.
    EXPECT_EQ(r.GetFormId(), -1);
    EXPECT_EQ(TItemBohrung::Class()->GetItemOrder(6), QStringLiteral("0.2.1"));
}

namespace
{

// What turning a row does beyond the drilling's turn, for one transform code and the
// row's axis: mirror the parallel positions (M) or reverse the alignment (A) on the
// listed sides, then take the new axis (-1: keeps it).
struct TRowTurnRule {
    // 1 to 3 are the rotations about the axes, -1 to -3 their inverses, and 11 to 13 the mirrors.
    int Code;
    int Richtung;
    bool Mirror; // else the alignment is reversed
    std::vector<int> Sides;
    int NewRichtung;
};

// The table is built on the first call and then handed out by reference. It has 27 rules, one for
// each of the 9 codes with each of the 3 axes. A rotation leaves one axis alone and swaps the
// other two; a mirror keeps all three.
const std::vector<TRowTurnRule> &RowTurnRules()
{
    // The digits in a name list the sides it holds. These lists must come before the rules, which
    // copy them while they are being built.
    static const std::vector<int> s24 { 2, 4 }, s13 { 1, 3 }, s05 { 0, 5 }, s1234 { 1, 2, 3, 4 },
        s0135 { 0, 1, 3, 5 }, all { 0, 1, 2, 3, 4, 5 };
    static const std::vector<TRowTurnRule> rules {
        { 1, 0, true, s24, -1 },
        { 1, 1, true, s13, 2 },
        { 1, 2, false, s1234, 1 },
        { 2, 0, true, s24, 2 },
        { 2, 1, true, s13, -1 },
        { 2, 2, false, s1234, 0 },
        { 3, 0, true, s05, 1 },
        { 3, 1, false, s0135, 0 },
        { 3, 2, true, s13, -1 },
        { -1, 0, true, s24, -1 },
        { -1, 1, false, s1234, 2 },
        { -1, 2, true, s13, 1 },
        { -2, 0, false, s1234, 2 },
        { -2, 1, true, s13, -1 },
        { -2, 2, true, s24, 0 },
        { -3, 0, false, s0135, 1 },
        { -3, 1, true, s05, 0 },
        { -3, 2, true, s13, -1 },
        { 11, 0, true, s05, -1 },
        { 11, 1, false, all, -1 },
        { 11, 2, true, s13, -1 },
        { 12, 0, false, all, -1 },
        { 12, 1, true, s05, -1 },
        { 12, 2, true, s24, -1 },
        { 13, 0, true, s24, -1 },
        { 13, 1, true, s13, -1 },
        { 13, 2, false, all, -1 },
    };
    return rules;
}

} // namespace

// Checks 27 rules on 6 sides. A rule whose sides do not include the tested one must leave
// positions and alignment alone, yet still change the axis.
TEST_F(DrillTest, TurningARowFollowsItsTableOnEverySide)
{
    for (const TRowTurnRule &rule : RowTurnRules()) {
        for (int side = 0; side <= 5; ++side) {
            SCOPED_TRACE(QStringLiteral("code %1, Richtung %2, side %3")
                             .arg(rule.Code)
                             .arg(rule.Richtung)
                             .arg(side)
                             .toStdString());
            TItemLochreihe row;
            row.SetSide(side);
            row.SetRichtung(rule.Richtung);
            // The starting values make both effects visible: a reversed alignment goes from 0 to
            // 2, a mirrored type 0 becomes 2, and a mirrored position from the middle keeps type 1
            // but changes the sign of its 7.
            row.SetAdjType(0);
            row.PosA(1).SetPosRef(0, QString(), 5);
            row.PosA(2).SetPosRef(1, QString(), 7);
            row.TurnAround(rule.Code);
            // The rotations about the axes look at the side before the turn; their
            // inverses and the mirrors at the side after it.
            const int tested = (rule.Code >= 1 && rule.Code <= 3) ? side : row.Side();
            const bool applies
                = std::find(rule.Sides.begin(), rule.Sides.end(), tested) != rule.Sides.end();
            const bool mirrored = rule.Mirror && applies;
            const bool reversed = !rule.Mirror && applies;
            EXPECT_EQ(row.PosA(1).RefType(), mirrored ? 2 : 0);
            EXPECT_EQ(row.PosA(2).Offset(), mirrored ? -7 : 7);
            EXPECT_EQ(row.AdjType(), reversed ? 2 : 0);
            // A negative entry in the table is a marker for "unchanged" and not an axis.
            EXPECT_EQ(row.Richtung(), rule.NewRichtung < 0 ? rule.Richtung : rule.NewRichtung);
        }
    }
}

namespace
{

// Input lines of an old item and what it has to become. The old ids 6 and 7 stand in the lines;
// ItemId holds the present 19 or 20.
struct TLegacyIniCase {
    const char *Name;
    QStringList Lines;
    int ItemId;
    int Side;
    int Richtung; // -1: not a row
};

class LegacyIniTest : public DrillTest, public ::testing::WithParamInterface<TLegacyIniCase>
{
};

} // namespace

TEST_P(LegacyIniTest, SideAndAxisFromTheOldKeys)
{
    const TLegacyIniCase &c = GetParam();
    std::unique_ptr<TItemBase> item = ItemRegistry().CreateFromStrings(c.Lines);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemId(), c.ItemId);
    EXPECT_EQ(item->Side(), c.Side);
    // A case that expects a row but gets a drilling fails in the else branch, because its axis is
    // not -1.
    if (auto *row = dynamic_cast<TItemLochreihe *>(item.get())) {
        EXPECT_EQ(row->Richtung(), c.Richtung);
        // The old horizontal row had no parallel rows: all three are off.
        for (int i = 1; i <= 3; ++i)
            EXPECT_FALSE(row->ChkA(i));
    } else
        EXPECT_EQ(c.Richtung, -1);
}

// Direction and Richtung both hold the side less one: Direction=2 gives side 3, Richtung=1 gives
// side 2. Direction wins over Richtung, and a Side key wins over both. A row without Side takes
// its axis from the side found, Y on 3 and X on 2; with Side=1 it stays on X. CheckA=1 in the last
// case has no effect on the rows.
INSTANTIATE_TEST_SUITE_P(Keys, LegacyIniTest,
    ::testing::Values(
        TLegacyIniCase { "HoriDirection", { "ItemType=6", "Direction=2" }, 19, 3, -1 },
        TLegacyIniCase { "HoriRichtung", { "ItemType=6", "Richtung=1" }, 19, 2, -1 },
        TLegacyIniCase { "HoriDirectionWinsOverRichtung",
            { "ItemType=6", "Richtung=1", "Direction=3" }, 19, 4, -1 },
        TLegacyIniCase {
            "HoriKeepsAGivenSide", { "ItemType=6", "Side=4", "Direction=0" }, 19, 4, -1 },
        TLegacyIniCase { "RowOnSideThreeRunsAlongY", { "ItemType=7", "Richtung=2" }, 20, 3, 1 },
        TLegacyIniCase { "RowOnSideTwoRunsAlongX", { "ItemType=7", "Richtung=1" }, 20, 2, 0 },
        TLegacyIniCase { "RowWithASideKeepsItsAxis",
            { "ItemType=7", "Side=1", "Direction=0", "CheckA=1" }, 20, 1, 0 }),
    [](const ::testing::TestParamInfo<TLegacyIniCase> &I) { return std::string(I.param.Name); });

TEST_F(DrillTest, RowHintIsTheFirstSwitchedOnRowsPoint)
{
    TItemLochreihe row;
    row.Pos().SetRef(Vektor(30, 40, 0));
    row.SetRichtung(0); // along X: the parallel rows replace Y on the top
    row.PosA(2).SetPosRef(0, QString(), 77);
    row.PosA(3).SetPosRef(0, QString(), 88);
    // No row switched on: the item's own position.
    TVektor h = row.HintPosition();
    EXPECT_NEAR(double(h.x), 30, 1e-9);
    EXPECT_NEAR(double(h.y), 40, 1e-9);
    // Row 3 is switched on before row 2 on purpose: the lowest number decides and not the order of
    // switching, so the hint takes y = 77 and not 88.
    row.SetChkA(3, true);
    row.SetChkA(2, true);
    h = row.HintPosition();
    EXPECT_NEAR(double(h.x), 30, 1e-9);
    EXPECT_NEAR(double(h.y), 77, 1e-9);
}

TEST_F(DrillTest, RowWithAHugeCountYieldsOnlyThePanelsBores)
{
    // A count of two thousand million along X (say from a damaged file or a mistyped
    // expression) gives the bores on the panel and stops there, forwards and backwards.
    for (int adj : { 0, 2 }) {
        SCOPED_TRACE(adj);
        TItemLochreihe row;
        row.Pos().SetRef(Vektor(100, 40, 0));
        row.SetAdjType(adj);
        row.SetC_Count(true);
        row.Count().SetValue(2000000000);
        row.Grid().SetValue(32);
        std::vector<qint64> numbers;
        // This form also reports the number of each bore, counted from 0 at the start of the row.
        row.ResolveLochreiheNr(
            [&](TItemLochreihe *, const TVektor &, qint64 Nr) { numbers.push_back(Nr); });
        // Forwards 100, 132, ... 580 (+ radius 5 keeps 580 and drops 612); backwards 100,
        // 68, 36, 4.
        const size_t expected = adj == 0 ? 16 : 4;
        ASSERT_EQ(numbers.size(), expected);
        EXPECT_EQ(numbers.front(), 0);
        // A last number one below the size shows that the bores on the panel are numbered without
        // a gap.
        EXPECT_EQ(numbers.back(), qint64(expected) - 1);
    }

    // Along Y from below the panel: the first bores are off the panel and keep their
    // numbers.
    TItemLochreihe up;
    up.Pos().SetRef(Vektor(100, -60, 0));
    up.SetRichtung(1);
    up.SetC_Count(true);
    up.Count().SetValue(1000000000);
    up.Grid().SetValue(50);
    // Without a diameter there is no radius to reach over the edge, so whether a bore counts as on
    // the panel depends on its centre alone.
    up.Diameter().SetValue(0);
    std::vector<qint64> numbers;
    up.ResolveLochreiheNr(
        [&](TItemLochreihe *, const TVektor &, qint64 Nr) { numbers.push_back(Nr); });
    // y = -60 and -10 are off the panel, 40 to 390 on it, 440 beyond its 400.
    ASSERT_EQ(numbers.size(), 8u);
    // The bore at y = 40 is the third of the row and keeps number 2. Bores off the panel at the
    // beginning must not end the search, or this row would yield nothing.
    EXPECT_EQ(numbers.front(), 2);
    EXPECT_EQ(numbers.back(), 9);
}

// No comparison with NaN is ever true, so a loop that waits for a bore to pass the panel's edge
// would run through the whole count of two thousand million.
TEST_F(DrillTest, RowAtAPositionThatIsNotANumberYieldsNoBore)
{
    TItemLochreihe row;
    row.Pos().SetRef(Vektor(std::numeric_limits<double>::quiet_NaN(), 40, 0));
    row.SetC_Count(true);
    row.Count().SetValue(2000000000);
    row.Grid().SetValue(32);
    EXPECT_TRUE(Bores(row).empty());
}

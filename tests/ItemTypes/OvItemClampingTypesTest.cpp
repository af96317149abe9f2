// Consoles and suction cups: snapping, ranges, turning, machine consoles and cup
// definitions, and their stream form.

#include "ItemTypes/OvItemClampingTypes.h"

#include "ItemTypes/OvItem3dPlaneTypes.h"

#include "Common/EkClasses.h"
#include "Geometry/EkKonturen.h"
#include "ItemTypes/OvConsoleTypes.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

// Each test gets its own board of 2000 x 1300 x 19, and the helpers hand their new items over to
// it. The pointers they return are borrowed: they end with FBoard, so a test must not delete them.
class ClampingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the classes used here: the registry's menu order is shared with the
        // registry tests of this program.
        RegisterGroupItemTypes();
        // googletest calls SetUp before each test, so these registrations are repeated within one
        // run and have to tolerate that.
        RegisterOvItemClampingTypes();
        RegisterOvItem3dPlaneTypes();
        FBoard = std::make_unique<TItemPlatte>();
        FBoard->SetSize(2000, 1300, 19);
    }

    // X is set before the console joins the board, as a reference of type 0 with X as its offset.
    TItemSaugerTraeger *AddConsole(double X)
    {
        auto c = std::make_unique<TItemSaugerTraeger>();
        c->Position().PosX().SetPosRef(0, QString(), X);
        return static_cast<TItemSaugerTraeger *>(FBoard->AddElement(std::move(c)));
    }

    // The parent decides where the cup starts: passing the board gives a loose cup, passing a
    // console gives one that already sits on it.
    template <class T> T *AddCup(TItemBaseList &Parent)
    {
        return static_cast<T *>(Parent.AddElement(std::make_unique<T>()));
    }

    std::unique_ptr<TItemPlatte> FBoard;
};

TEST_F(ClampingTest, ANewSimpleConsoleSpansItsWidthAndLengthAboutItsPosition)
{
    TItemSaugerTraeger console;
    // The defaults behind these numbers are a width of 150 and a length of 1200, halved to either
    // side of the position.
    EXPECT_DOUBLE_EQ(double(console.GetMinX()), -75);
    EXPECT_DOUBLE_EQ(double(console.GetMaxX()), 75);
    EXPECT_DOUBLE_EQ(double(console.GetMinY()), -600);
    EXPECT_DOUBLE_EQ(double(console.GetMaxY()), 600);
    EXPECT_TRUE(console.CanDrag());
    console.SetFixedX(true);
    EXPECT_FALSE(console.CanDrag());
}

TEST_F(ClampingTest, ACupDroppedWithinTheConsoleSnapsToItsXAndBecomesItsChild)
{
    TItemSaugerTraeger *console = AddConsole(500);
    auto *cup = AddCup<TItemSaugerKreis>(*FBoard);
    TVektor snap;
    Extended distance = 99;
    // 512.3 lies 12.3 from the console's centre, inside the half width of 75, so x becomes 500
    // while y stays free. The distance starts at 99 to prove that the call writes it.
    ASSERT_TRUE(console->SnapIn(cup, TVektor { 512.3L, 300, 0 }, snap, distance));
    EXPECT_DOUBLE_EQ(double(snap.x), 500);
    EXPECT_DOUBLE_EQ(double(snap.y), 300);
    EXPECT_EQ(distance, 0);
    // Snapping takes two steps: SnapIn works out the point, then DoSnapIn takes that point and
    // makes the console the cup's Traeger.
    console->DoSnapIn(cup, snap);
    EXPECT_EQ(cup->Traeger(), console);
    EXPECT_DOUBLE_EQ(double(cup->GetAktPosition().x), 500);

    auto *far = AddCup<TItemSaugerKreis>(*FBoard);
    // 600 is 100 away from the centre and so beyond the half width of 75. The result is false, yet
    // snap is still filled, with the point as given.
    EXPECT_FALSE(console->SnapIn(far, TVektor { 600, 300, 0 }, snap, distance));
    EXPECT_DOUBLE_EQ(double(snap.x), 600);
}

TEST_F(ClampingTest, ADraggedConsoleIsKeptClearOfItsNeighbour)
{
    TItemSaugerTraeger *left = AddConsole(500);
    TItemSaugerTraeger *dragged = AddConsole(900);
    TVektor snap;
    Extended distance = 0;
    // Two half widths of 75 need 150 between the centres, so 560 is pushed to 500 + 150 = 650. The
    // result is false although the point was changed: a console does not become a child of its
    // neighbour, but the caller still has to use snap.
    EXPECT_FALSE(left->SnapIn(dragged, TVektor { 560, 0, 0 }, snap, distance));
    EXPECT_DOUBLE_EQ(double(snap.x), 650);
}

TEST_F(ClampingTest, ACupOnAConsoleStaysWithinItsAllowedYRangeAndOnTheConsoleX)
{
    TItemSaugerTraeger *console = AddConsole(500);
    auto *cup = AddCup<TItemSaugerKreis>(*console);
    cup->SetPosRangeY(50, 1100);
    // Both coordinates are corrected in one call: y is cut from 1200 to the upper limit 1100, and
    // x = 530 falls back to the console's 500.
    cup->SetAktPosition(TVektor { 530, 1200, 0 });
    EXPECT_DOUBLE_EQ(double(cup->GetAktPosition().y), 1100);
    EXPECT_DOUBLE_EQ(double(cup->GetAktPosition().x), 500);
    cup->SetAktPosition(TVektor { 530, 20, 0 });
    EXPECT_DOUBLE_EQ(double(cup->GetAktPosition().y), 50);
    cup->SetAktPosition(TVektor { 530, 700, 0 });
    EXPECT_DOUBLE_EQ(double(cup->GetAktPosition().y), 700);
}

TEST_F(ClampingTest, ACupLeavingItsConsoleKeepsItsPlace)
{
    TItemSaugerTraeger *console = AddConsole(500);
    auto *cup = AddCup<TItemSaugerKreis>(*console);
    cup->SetAktPosition(TVektor { 500, 400, 0 });
    // Taken as a copy before the parent changes, so the comparison below is between two positions
    // and not between the cup and itself.
    const TVektor before = cup->GetAktPosition();
    cup->SnapOut();
    EXPECT_EQ(cup->Traeger(), nullptr);
    EXPECT_EQ(cup->ParentItem(), FBoard.get());
    EXPECT_DOUBLE_EQ(double(cup->GetAktPosition().x), double(before.x));
    EXPECT_DOUBLE_EQ(double(cup->GetAktPosition().y), double(before.y));
}

TEST_F(ClampingTest, MirroringMovesAConsoleOnlyAlongTheAxesItMayMirror)
{
    TItemSaugerTraeger *console = AddConsole(500);
    console->Position().PosY().SetPosRef(0, QString(), 0);
    // Code 12 mirrors in X. The console then measures from the opposite edge, which shows as
    // reference type 2 in place of 0.
    console->TurnAround(12);
    EXPECT_EQ(console->Position().PosX().RefType(), 2);
    // Code 11 mirrors in Y, which a new console does not allow, so the Y reference keeps type 0.
    console->TurnAround(11);
    EXPECT_EQ(console->Position().PosY().RefType(), 0);
}

// The extents differ on the two sides in X (-40 and 60), so a mix-up of left and right shows.
// Asymmetry is reported for X and denied for Y, which is what the turning test relies on.
class TFakeSauger : public TEkInterfacedObject, public virtual ISauger
{
public:
    TKontur *GetKontur() override { return &Kontur; }
    Extended GetMaxX() override { return 60; }
    Extended GetMinX() override { return -40; }
    Extended GetMaxY() override { return 30; }
    Extended GetMinY() override { return -30; }
    Extended GetPosMinY() override { return 50; }
    Extended GetPosMaxY() override { return 1100; }
    TVektor GetNcOffset() override { return TVektor { 5, 2, 100 }; }
    Extended GetDispOffsetX() override { return 1; }
    Extended GetDispOffsetY() override { return 2; }
    Extended GetDispOffsetX2() override { return -1; }
    Extended GetDispOffsetY2() override { return -2; }
    bool GetAsymX() override { return true; }
    bool GetAsymY() override { return false; }
    Extended GetLaserXMin() override { return -22; }
    Extended GetLaserXMax() override { return 22; }
    Extended GetLaserYMin() override { return -22; }
    Extended GetLaserYMax() override { return 22; }
    qint32 GetTyp() override { return 12; }
    qint32 GetCode() override { return 0; }
    TKontur Kontur;
};

// Knows the single type 12 and answers null for other numbers. The cup it returns is a member, so
// the caller gets no ownership and the pointer lasts as long as the list.
class TFakeSaugerList : public TEkInterfacedObject, public virtual ISaugerList
{
public:
    ISauger *GetSauger(qint32 Typ) override
    {
        if (Typ != 12)
            return nullptr;
        return &Cup;
    }
    TFakeSauger Cup;
};

// Installs the fake list as the current one for the whole program, after the base class has built
// the board.
class ContourCupTest : public ClampingTest
{
protected:
    void SetUp() override
    {
        ClampingTest::SetUp();
        FList.Cup.Kontur.AddGerade(TVektor { -40, -30, 0 }, TVektor { 60, -30, 0 });
        SetCurrentSaugerList(&FList);
    }
    // The current list is a global pointer to a member of this fixture. Without the reset it would
    // dangle once the fixture is destroyed, and later tests would look up cups through it.
    void TearDown() override { SetCurrentSaugerList(nullptr); }
    TFakeSaugerList FList;
};

TEST_F(ContourCupTest, TakesItsDefinitionAndTurnsOverWhenMirroredAcrossItsAsymmetricAxis)
{
    auto *cup = AddCup<TItemSaugerKontur>(*FBoard);
    cup->Typ().SetValue(12);
    cup->Position().SetRef(TVektor { 300, 200, 0 });
    const auto k = cup->GetKontur();
    ASSERT_NE(k->Head(), nullptr);
    // The outline comes back in board coordinates: 300 - 40 = 260. MaxX below stays relative to
    // the cup.
    EXPECT_DOUBLE_EQ(double(k->Head()->P0().x), 260);
    EXPECT_DOUBLE_EQ(double(cup->MaxX()), 60);
    EXPECT_DOUBLE_EQ(double(cup->GetNcPosition().z), 100);
    EXPECT_DOUBLE_EQ(double(cup->GetNcPosition().x), 305);

    cup->SetSwapped(true);
    // Swapping reverses the X offset of 5, so 300 + 5 = 305 turns into 300 - 5 = 295.
    EXPECT_DOUBLE_EQ(double(cup->GetNcPosition().x), 295);
    EXPECT_DOUBLE_EQ(double(cup->GetDispOffset().x), -1);
    // Mirroring in X toggles the flag, here from true back to false, because the cup is asymmetric
    // in X. The turn by 11 that follows leaves it alone, as Y is symmetric.
    cup->TurnAround(12);
    EXPECT_FALSE(cup->Swapped());
    cup->TurnAround(11);
    EXPECT_FALSE(cup->Swapped());
}

TEST_F(ContourCupTest, AnUnknownTypeKeepsAnEmptyOutlineAndZeroExtents)
{
    auto *cup = AddCup<TItemSaugerKontur>(*FBoard);
    cup->Typ().SetValue(99);
    // The list answers null for 99, but GetKontur still returns a contour object; it merely has no
    // first element.
    EXPECT_EQ(cup->GetKontur()->Head(), nullptr);
    EXPECT_EQ(cup->MaxX(), 0);
}

class TFakeConsole : public TEkInterfacedObject, public virtual IConsole
{
public:
    Extended GetRangeXMin() override { return 0; }
    Extended GetRangeXMax() override { return 1000; }
    Extended GetMaxX() override { return 80; }
    Extended GetMinX() override { return 70; }
    TKontur *GetKontur() override { return &Kontur; }
    Extended GetMinXPos() override { return 100; }
    Extended GetMaxXPos() override { return 900; }
    Extended GetDispOffsetX() override { return 3; }
    // Ignores the value, so the offset stays 3 whatever is set.
    void SetDispOffsetX(Extended) override { }
    TKontur Kontur;
};

TEST_F(ClampingTest, AMachineConsoleMarksItsOutlineWhenMoreThanOneMillimetreOutItsRange)
{
    auto *console = static_cast<TItemTraverse *>(FBoard->AddElement(std::make_unique<TItemTraverse>()));
    TFakeConsole machine;
    machine.Kontur.AddGerade(TVektor { -70, 0, 0 }, TVektor { 80, 0, 0 });
    console->Position().PosX().SetPosRef(0, QString(), 500);
    EXPECT_TRUE(console->SetConsole(&machine, TVektor { 0, 0, 0 }, TVektor { 0, 0, 0 }));
    // The lower limit equals the machine's GetMinXPos, while the upper one equals GetRangeXMax and
    // not the 900 of GetMaxXPos.
    EXPECT_DOUBLE_EQ(double(console->PosMinX()), 100);
    EXPECT_DOUBLE_EQ(double(console->PosMaxX()), 1000);
    EXPECT_DOUBLE_EQ(double(console->GetMinX()), -70);
    EXPECT_DOUBLE_EQ(double(console->GetDispOffset().x), 3);

    struct TCase {
        double X;
        int Feed;
    };
    // With limits 100 and 1000, the positions 1002 and 98 are 2 outside and get the feed -1 as a
    // mark. 1000.5 and 99.5 are half a millimetre outside, within the tolerance, and keep 0.
    for (const TCase c : { TCase { 500, 0 }, TCase { 1002, -1 }, TCase { 1000.5, 0 }, TCase { 99.5, 0 },
             TCase { 98, -1 } }) {
        console->Position().PosX().SetPosRef(0, QString(), c.X);
        const auto k = console->DoGetKontur();
        ASSERT_NE(k->Head(), nullptr);
        EXPECT_EQ(k->Head()->Feed(), c.Feed) << c.X;
        // The outline follows the position even when it is marked: at 98 it starts at 28.
        EXPECT_DOUBLE_EQ(double(k->Head()->P0().x), c.X - 70) << c.X;
    }
}

TEST_F(ClampingTest, ClampingItemsSurviveTheStreamForm)
{
    TItemSaugerTraeger *console = AddConsole(500);
    console->SetFixedX(true);
    console->SetCanMirrorX(false);
    console->Width().SetValue(120);
    // The count comes first, because layer 1 is the second layer and is addressed right after.
    console->SetLayerCount(2);
    console->LayerPosition(1).PosX().SetPosRef(0, QString(), 700);
    // This cup goes into the console, the other items onto the board, so the stream has to carry a
    // nested level.
    auto *round = AddCup<TItemSaugerKreis>(*console);
    round->Diameter().SetValue(125);
    auto *rect = AddCup<TItemSaugerRechteck>(*FBoard);
    rect->Drehung().SetValue(30);
    auto *contour = AddCup<TItemSaugerKontur>(*FBoard);
    // No cup list is installed in this fixture, so the type number has to survive without a
    // definition behind it.
    contour->Typ().SetValue(7);
    contour->SetSwapped(true);
    auto *machine = static_cast<TItemTraverse *>(FBoard->AddElement(std::make_unique<TItemTraverse>()));
    machine->Typ().SetValue(3);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteItemToStream(buffer, FBoard.get());
    // Writing leaves the buffer at its end; reading has to begin at the start.
    buffer.seek(0);
    auto copy = ReadItemFromStream(buffer, nullptr);
    auto *board = dynamic_cast<TItemPlatte *>(copy.get());
    ASSERT_NE(board, nullptr);
    // Four and not five, since the round cup is counted by its console. The indices below rely on
    // the order in which the items were added.
    ASSERT_EQ(board->Count(), 4);
    auto *c = dynamic_cast<TItemSaugerTraeger *>(board->Items(0));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->FixedX());
    EXPECT_FALSE(c->CanMirrorX());
    EXPECT_EQ(c->Width().Value(), 120);
    EXPECT_EQ(c->LayerCount(), 2);
    EXPECT_EQ(c->LayerPosition(1).PosX().Offset(), 700);
    ASSERT_EQ(c->Count(), 1);
    auto *r = dynamic_cast<TItemSaugerKreis *>(c->Items(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Diameter().Value(), 125);
    // The link must lead to the console that was read, not to the one that was written.
    EXPECT_EQ(r->Traeger(), c);
    auto *q = dynamic_cast<TItemSaugerRechteck *>(board->Items(1));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Drehung().Value(), 30);
    auto *k = dynamic_cast<TItemSaugerKontur *>(board->Items(2));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Typ().Value(), 7);
    EXPECT_TRUE(k->Swapped());
    auto *t = dynamic_cast<TItemTraverse *>(board->Items(3));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Typ().Value(), 3);
    EXPECT_EQ(t->GetItemId(), 29);
}

TEST_F(ClampingTest, TheRegistryKnowsTheClampingClassesByTheirIds)
{
    for (int id : { 24, 25, 28, 29, 30, 32 })
        EXPECT_NE(ItemRegistry().Id2Class(id), nullptr) << id;
    EXPECT_EQ(ItemRegistry().Id2Class(28)->GetItemCaption(28), QStringLiteral("Konsole (einfach)"));
    EXPECT_EQ(ItemRegistry().Id2Class(30)->GetItemOrder(30), QStringLiteral("2.1.2"));
}

} // namespace

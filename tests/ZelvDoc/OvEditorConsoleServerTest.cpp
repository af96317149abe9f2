// The console server against a machine built in code: consoles in table coordinates,
// their order, outlines and the following of the current machine.

#include "ZelvDoc/OvEditorConsoleServer.h"

#include "ZelvDocFakeMachine.h"

#include <gtest/gtest.h>

namespace
{

// Builds a fake machine with tables and consoles, hands it to the handler and reads the server's
// own view of it back through IConsole pointers. The server registers as a client with both the
// handler and the current machine, so a new machine or changed data reaches it without a call from
// the test. Handler and machine belong to the fixture, while each server is a local of its test
// and is therefore gone before either of them. Consoles are told apart after sorting by the odd
// values put into their offsets or ranges.
class EditorConsoleServerTest : public ::testing::Test
{
protected:
    TMachineHandler Handler;
    TFakeMachine Machine;
};

// Both consoles hold the same numbers of their own and differ in their reference. The far one is
// counted back from 3000, which also swaps its limits: the range 0 to 1500 becomes 1500 to 3000,
// and the positions 100 to 1400 become 1600 to 2900. Its start of 1500 then sorts it behind the
// near one, although it was added first.
TEST_F(EditorConsoleServerTest, ConsolesOfFarSideAreCountedBackAndSortedByRangeStart)
{
    TFakeMachineTable &table = Machine.AddTable(0);
    TFakeMachineConsole &far = table.AddConsole();
    far.RangeXMin = 0;
    far.RangeXMax = 1500;
    far.MinXPos = 100;
    far.MaxXPos = 1400;
    far.RefPosX = 3000;
    far.RefX = 2;
    // Marks this console, so that finding 7 at index 1 proves which of the two came second; the
    // offset itself is not counted back.
    far.DispOffsetX = 7;
    TFakeMachineConsole &nearSide = table.AddConsole();
    nearSide.RangeXMin = 0;
    nearSide.RangeXMax = 1500;
    nearSide.MinXPos = 100;
    nearSide.MaxXPos = 1400;
    nearSide.RefPosX = 0;
    nearSide.RefX = 0;

    Handler.SetMachine(&Machine);
    TEditorConsoleServer server(Handler, nullptr);
    ASSERT_EQ(server.GetConsoleCount(), 2);
    IConsole *first = server.GetConsole(0);
    IConsole *second = server.GetConsole(1);
    EXPECT_DOUBLE_EQ(first->GetRangeXMin(), 0);
    EXPECT_DOUBLE_EQ(first->GetRangeXMax(), 1500);
    EXPECT_DOUBLE_EQ(first->GetMinXPos(), 100);
    EXPECT_DOUBLE_EQ(first->GetMaxXPos(), 1400);
    EXPECT_DOUBLE_EQ(second->GetRangeXMin(), 1500);
    EXPECT_DOUBLE_EQ(second->GetRangeXMax(), 3000);
    EXPECT_DOUBLE_EQ(second->GetMinXPos(), 1600);
    EXPECT_DOUBLE_EQ(second->GetMaxXPos(), 2900);
    EXPECT_DOUBLE_EQ(second->GetDispOffsetX(), 7);
    // An index just past the end and a negative one both give null, so callers can probe without
    // checking the count first.
    EXPECT_EQ(server.GetConsole(2), nullptr);
    EXPECT_EQ(server.GetConsole(-1), nullptr);
    EXPECT_DOUBLE_EQ(server.GetBaseRefPos().x, 0);
}

// The offsets 1, 2 and 3 serve as names. The start of 200 comes first, then the two at 500 in
// reverse order of adding, giving 3, 2, 1. A plain stable sort by start would give 3, 1, 2 and
// fail here.
TEST_F(EditorConsoleServerTest, EqualRangeStartsPutTheLaterConsoleFirstAcrossTables)
{
    TFakeMachineConsole &a = Machine.AddTable(0).AddConsole();
    a.RangeXMin = 500;
    a.DispOffsetX = 1;
    TFakeMachineConsole &b = Machine.AddTable(0).AddConsole();
    b.RangeXMin = 500;
    b.DispOffsetX = 2;
    // The second AddTable(0) made a further table instead of returning the first, so b and c share
    // this one.
    TFakeMachineConsole &c = Machine.Tables[1]->AddConsole();
    c.RangeXMin = 200;
    c.DispOffsetX = 3;
    Handler.SetMachine(&Machine);
    TEditorConsoleServer server(Handler, nullptr);
    ASSERT_EQ(server.GetConsoleCount(), 3);
    EXPECT_DOUBLE_EQ(server.GetConsole(0)->GetDispOffsetX(), 3);
    EXPECT_DOUBLE_EQ(server.GetConsole(1)->GetDispOffsetX(), 2);
    EXPECT_DOUBLE_EQ(server.GetConsole(2)->GetDispOffsetX(), 1);
}

// Extents are positive distances to either side of zero, and the larger of outline and own value
// counts: the outline's -40 beats 30 and gives 40, while the own 80 beats the outline's 60.
TEST_F(EditorConsoleServerTest, OutlineGivesExtentsAndMovesByTheGeometricOffset)
{
    TFakeMachineTable &table = Machine.AddTable(0);
    TFakeMachinePictureConsole &pic = table.AddPictureConsole();
    pic.Kontur.AddElement(std::make_unique<TGerade>(TVektor { -40, 0, 0 }, TVektor { 60, 0, 0 }));
    pic.Kontur.AddElement(std::make_unique<TGerade>(TVektor { 60, 0, 0 }, TVektor { 60, 1000, 0 }));
    pic.MinX = 30; // smaller than the outline's 40: the outline wins
    pic.MaxX = 80; // larger than the outline's 60: the console's own value wins
    pic.OffsetY = 25;
    TFakeMachineConsole &plain = table.AddConsole();
    // Sorts this console behind the picture console, which keeps its default start.
    plain.RangeXMin = 10;
    plain.MinX = 12;
    plain.MaxX = 14;

    Handler.SetMachine(&Machine);
    TEditorConsoleServer server(Handler, nullptr);
    ASSERT_EQ(server.GetConsoleCount(), 2);
    IConsole *withPicture = server.GetConsole(0);
    EXPECT_DOUBLE_EQ(withPicture->GetMinX(), 40);
    EXPECT_DOUBLE_EQ(withPicture->GetMaxX(), 80);
    ASSERT_NE(withPicture->GetKontur(), nullptr);
    EXPECT_DOUBLE_EQ(withPicture->GetKontur()->Min().y, 25);
    EXPECT_DOUBLE_EQ(withPicture->GetKontur()->Max().y, 1025);
    // The machine's own outline is copied, not moved.
    EXPECT_DOUBLE_EQ(pic.Kontur.Min().y, 0);

    IConsole *withoutPicture = server.GetConsole(1);
    // A console without a picture still has an outline object, only an empty one, so it is the
    // head that tells the two kinds apart and not a null pointer.
    ASSERT_NE(withoutPicture->GetKontur(), nullptr);
    EXPECT_EQ(withoutPicture->GetKontur()->Head(), nullptr);
    EXPECT_DOUBLE_EQ(withoutPicture->GetMinX(), 12);
    EXPECT_DOUBLE_EQ(withoutPicture->GetMaxX(), 14);
}

// The server is created before there is a machine, so what it shows later can only have come
// through the handler's and the machine's notifications.
TEST_F(EditorConsoleServerTest, FollowsTheCurrentMachineAndItsData)
{
    TEditorConsoleServer server(Handler, nullptr);
    EXPECT_EQ(server.GetConsoleCount(), 0);
    Machine.AddTable(0).AddConsole();
    Handler.SetMachine(&Machine);
    EXPECT_EQ(server.GetConsoleCount(), 1);
    EXPECT_EQ(Machine.ClientCount(), 1);

    // Adding a console notifies nobody. The server keeps the count of 1 until DataChanged makes it
    // read the machine again.
    Machine.Tables[0]->AddConsole().RangeXMin = 900;
    EXPECT_EQ(server.GetConsoleCount(), 1);
    Machine.DataChanged();
    ASSERT_EQ(server.GetConsoleCount(), 2);
    EXPECT_DOUBLE_EQ(server.GetConsole(1)->GetRangeXMin(), 900);

    TFakeMachine other;
    Handler.SetMachine(&other);
    EXPECT_EQ(server.GetConsoleCount(), 0);
    EXPECT_EQ(Machine.ClientCount(), 0);
    EXPECT_EQ(other.ClientCount(), 1);
    // The second machine is declared after the server and so is destroyed before it; detaching
    // here ends the link while both still exist.
    Handler.SetMachine(nullptr);
    EXPECT_EQ(other.ClientCount(), 0);
}

// The inner block ends the server's life while handler and machine live on, so their client counts
// can be read after its destructor has run.
TEST_F(EditorConsoleServerTest, LeavesHandlerAndMachineAndTheCurrentCupList)
{
    Handler.SetMachine(&Machine);
    {
        TEditorConsoleServer server(Handler, nullptr);
        EXPECT_EQ(CurrentSaugerList(), &server);
        EXPECT_EQ(Handler.ClientCount(), 1);
        EXPECT_EQ(Machine.ClientCount(), 1);
    }
    EXPECT_EQ(CurrentSaugerList(), nullptr);
    EXPECT_EQ(Handler.ClientCount(), 0);
    EXPECT_EQ(Machine.ClientCount(), 0);
}

} // namespace

// Snap modes of the point pickers, driven through the line construction: end point,
// intersection (and its failure), midpoint, new/current/relative point, polar and
// absolute dialogs, and the snap point the mouse shows.

#include "CadTestSession.h"

#include <gtest/gtest.h>

namespace
{

class CadPickersTest : public CadSessionTest
{
protected:
    void SetUp() override
    {
        CadSessionTest::SetUp();
        if (HasFatalFailure())
            return;
        Open();
        FA = Line({ 100, 100, 0 }, { 500, 100, 0 });
        FB = Line({ 300, 50, 0 }, { 300, 400, 0 });
        Action(QStringLiteral("Linie 2P"));
    }
    TConstructor &Construct() { return *FHandler->Construct(); }
    TItemLine *FA = nullptr;
    TItemLine *FB = nullptr;
};

} // namespace

TEST_F(CadPickersTest, TheSnapKeysSetTheModeAndItsCursorCaseInsensitively)
{
    struct Case {
        char Key;
        int Cursor;
    };
    // Modes with an element to pick show their cursor; the others the default or cross.
    for (const Case &c : { Case { 'e', 2 }, Case { 'C', 3 }, Case { 'x', 4 }, Case { 'm', 5 },
             Case { 't', 9 }, Case { 'l', 10 }, Case { 'd', 1 } }) {
        EXPECT_TRUE(FHandler->HandleKey(c.Key)) << c.Key;
        EXPECT_EQ(FHandler->Cursor(), c.Cursor) << c.Key;
        EXPECT_EQ(FState->ConstructCursor(), c.Cursor) << c.Key;
    }
    // A letter that is no snap key is not consumed.
    EXPECT_FALSE(FHandler->HandleKey('q'));
}

TEST_F(CadPickersTest, IntersectionOfTwoPickedElementsAndNoneForParallels)
{
    Key('x');
    Click(150, 101); // the first element
    EXPECT_EQ(FHandler->Cursor(), 4); // mode 104 keeps the intersection cursor
    Click(300, 380); // the second: their crossing is the start point
    EXPECT_EQ(Construct().CMode(), 1);
    EXPECT_XY(Construct().Pnkt(1), 300, 100);

    TItemLine *c = Line({ 100, 300, 0 }, { 500, 300, 0 });
    ASSERT_NE(c, nullptr);
    Key('x');
    Click(150, 101);
    Click(150, 300); // parallel to the first: a message, nothing delivered
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_EQ(FMessages[0], QStringLiteral("kein Schnittpunkt"));
    EXPECT_EQ(Construct().CMode(), 1);
    EXPECT_EQ(FHandler->Cursor(), 4); // the mode stays
}

TEST_F(CadPickersTest, MidpointOfASnappedEndAndADirectClick)
{
    Key('m');
    Key('e'); // the first point of the midpoint is an end point
    Click(490, 102);
    EXPECT_EQ(Construct().CMode(), 0);
    Click(300, 300);
    EXPECT_EQ(Construct().CMode(), 1);
    EXPECT_XY(Construct().Pnkt(1), 400, 200);
}

TEST_F(CadPickersTest, NewPointThenCurrentPointThenRelativeDialog)
{
    Key('n');
    Click(200, 250); // a new current point, nothing delivered
    EXPECT_EQ(Construct().CMode(), 0);
    Key('y'); // delivered at once
    EXPECT_EQ(Construct().CMode(), 1);
    EXPECT_XY(Construct().Pnkt(1), 200, 250);
    FAnswers = { QStringLiteral("10"), QStringLiteral("0") };
    const int before = ItemCount();
    Key('r');
    ASSERT_EQ(ItemCount(), before + 1);
    auto *line = dynamic_cast<TItemLine *>(LastItem());
    ASSERT_NE(line, nullptr);
    EXPECT_XY(line->P0().Ref(), 200, 250);
    EXPECT_XY(line->P1().Ref(), 210, 250);
    EXPECT_EQ(FDialogKinds, QList<int> { 1 });
    // The dialog shows the values entered last time.
    EXPECT_EQ(FHandler->CadManager().DialogValue(1, 0), QStringLiteral("10"));
}

TEST_F(CadPickersTest, PolarMovesAlongTheAngleAndCancelReturnsToDirectMode)
{
    Click(250, 250);
    FAnswers = { QStringLiteral("10"), QStringLiteral("90") };
    Key('p');
    auto *line = dynamic_cast<TItemLine *>(LastItem());
    ASSERT_NE(line, nullptr);
    EXPECT_XY(line->P1().Ref(), 250, 260);
    // Cancel in the absolute dialog: direct mode, nothing delivered.
    const int before = ItemCount();
    Key('a');
    EXPECT_EQ(ItemCount(), before);
    EXPECT_EQ(FHandler->Cursor(), 1);
    EXPECT_EQ(Construct().CMode(), 0);
}

TEST_F(CadPickersTest, TheSnapPointFollowsTheElementUnderTheMouseInEndPointMode)
{
    Key('e');
    FState->Move(Mouse(600, 500)); // over empty space: the mouse point itself
    EXPECT_XY(FState->FangPunkt(), 600, 500);
    FState->Move(Mouse(480, 101)); // over the line: its nearer end
    EXPECT_XY(FState->FangPunkt(), 500, 100);
    // A click on empty space in end-point mode is dropped and returns to direct mode.
    Click(600, 500);
    EXPECT_EQ(Construct().CMode(), 0);
    EXPECT_EQ(FHandler->Cursor(), 1);
    EXPECT_TRUE(FMessages.isEmpty());
}

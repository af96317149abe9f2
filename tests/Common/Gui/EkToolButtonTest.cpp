/*
 * Checks a tool button that has separate pictures for its normal, hot, down and disabled states.
 * The first tests attach it to an action and see which picture indexes follow when the action
 * changes, and that a detached button stays as it was. The others set the button's state directly,
 * by enter events, checks and disabling, and read back the picture, the border and the latching
 * within a group. No test shows a button on the screen.
 */
#include "Common/Gui/EkToolButton.h"

#include "Common/OvActionTypes.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPixmap>
#include <gtest/gtest.h>

namespace
{

// An index of -1 means that the button has no picture for that state, and it must stay -1 whatever
// the action does.
struct TLinkCase {
    const char *Name;
    int Image, Hot, Disabled, Down; // the button's indexes when the link is attached
    int NewIndex; // the action's new picture
    int ExpImage, ExpHot, ExpDisabled, ExpDown;
};

class ToolButtonLinkTest : public ::testing::TestWithParam<TLinkCase>
{
};

TEST_P(ToolButtonLinkTest, ExtraPicturesKeepTheirDistance)
{
    const TLinkCase &c = GetParam();
    TEkToolButton button;
    button.SetImageIndex(c.Image);
    button.SetHotImageIndex(c.Hot);
    button.SetDisabledImageIndex(c.Disabled);
    button.SetDownImageIndex(c.Down);
    TImageFileAction action;
    action.SetImageIndex(c.Image);
    // The button's indexes are set before this call, so the distances to the action's picture are
    // known when the link is made.
    button.SetAction(&action);
    ASSERT_NE(button.ActionLink(), nullptr);

    // The action's picture changes; the action tells its buttons by its change signal.
    action.SetImageIndex(c.NewIndex);
    action.setText(QStringLiteral("changed"));
    EXPECT_EQ(button.ImageIndex(), c.ExpImage);
    EXPECT_EQ(button.HotImageIndex(), c.ExpHot);
    EXPECT_EQ(button.DisabledImageIndex(), c.ExpDisabled);
    EXPECT_EQ(button.DownImageIndex(), c.ExpDown);
    EXPECT_EQ(button.text(), QStringLiteral("changed"));
}

// With pictures 4 and 5 the hot one lies 1 ahead, so a change to 10 gives 11. In the second row
// the distances 1, 2 and 3 carry over to 6 as 7, 8 and 9. The names become part of the test names,
// where gtest accepts no spaces and no duplicates.
INSTANTIATE_TEST_SUITE_P(Pictures, ToolButtonLinkTest,
    ::testing::Values(TLinkCase { "HotFollowsDownUnset", 4, 5, -1, -1, 10, 10, 11, -1, -1 },
        TLinkCase { "AllFollowBackwards", 10, 11, 12, 13, 6, 6, 7, 8, 9 },
        TLinkCase { "NoExtraPictures", 3, -1, -1, -1, 7, 7, -1, -1, -1 }),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ToolButtonTest, OwnPictureWithHotPictureSurvivesOtherActionChanges)
{
    TImageFileAction action;
    action.SetImageIndex(2);
    TEkToolButton own;
    own.SetImageIndex(20);
    // The hot picture marks the button's pictures as its own: 20 differs from the action's 2 and
    // still stays when only the text changes.
    own.SetHotImageIndex(21);
    own.SetAction(&action);
    TEkToolButton plain;
    plain.SetImageIndex(30); // no hot picture: the action's picture wins on a change
    plain.SetAction(&action);
    TEkToolButton empty; // takes the action's picture when attached
    empty.SetAction(&action);
    EXPECT_EQ(empty.ImageIndex(), 2);

    action.setText(QStringLiteral("Neu"));
    EXPECT_EQ(own.ImageIndex(), 20);
    EXPECT_EQ(plain.ImageIndex(), 2);
    EXPECT_EQ(own.text(), QStringLiteral("Neu"));
}

TEST(ToolButtonTest, DetachedButtonNoLongerFollowsItsAction)
{
    TImageFileAction action;
    action.SetImageIndex(4);
    TEkToolButton button;
    button.SetAction(&action);
    button.SetAction(nullptr);
    EXPECT_EQ(button.ActionLink(), nullptr);
    EXPECT_TRUE(button.actions().isEmpty());
    action.SetImageIndex(9);
    action.setText(QStringLiteral("changed"));
    // The button keeps the 4 it took while attached; detaching does not clear the picture.
    EXPECT_EQ(button.ImageIndex(), 4);
    EXPECT_NE(button.text(), QStringLiteral("changed"));
}

TEST(ToolButtonTest, PictureFollowsTheButtonsState)
{
    QList<QIcon> images;
    for (int i = 0; i < 4; ++i) {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor(i * 60, 0, 0));
        images.append(QIcon(pixmap));
    }
    // The states are piled up and none is taken back, so the test also fixes their rank: down wins
    // over hot, and disabled over both.
    TEkToolButton button;
    button.SetImages(images);
    button.SetImageIndex(0);
    button.SetHotImageIndex(1);
    button.SetDownImageIndex(2);
    button.SetDisabledImageIndex(3);
    EXPECT_EQ(button.CurrentImageIndex(), 0);
    // The event is sent by hand, so the hot state does not depend on where the real mouse pointer
    // is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.CurrentImageIndex(), 1);
    button.setCheckable(true);
    button.setChecked(true);
    EXPECT_EQ(button.CurrentImageIndex(), 2);
    button.setEnabled(false);
    EXPECT_EQ(button.CurrentImageIndex(), 3);
    // Equal cache keys mean that the button holds the very icon from the list, not one that merely
    // looks like it.
    EXPECT_EQ(button.icon().cacheKey(), images.at(3).cacheKey());
}

struct TBorderCase {
    const char *Name;
    bool ShowDown, ShowHot, Down, Hot;
    bool Border;
};

class ToolButtonBorderTest : public ::testing::TestWithParam<TBorderCase>
{
};

TEST_P(ToolButtonBorderTest, BorderOnlyWhenItMeansSomething)
{
    const TBorderCase &c = GetParam();
    TEkToolButton button;
    button.SetShowDownBorder(c.ShowDown);
    button.SetShowHotBorder(c.ShowHot);
    button.setCheckable(true);
    button.setChecked(c.Down);
    if (c.Hot) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&button, &enter);
    }
    EXPECT_EQ(button.BorderVisible(), c.Border);
    // These are the flags by which a style draws a button raised, sunken or on. The paint option
    // must carry one of them just when a border is due, even for a button that is checked.
    const auto framed = QStyle::State_Raised | QStyle::State_Sunken | QStyle::State_On;
    EXPECT_EQ(bool(button.PaintOption().state & framed), c.Border);
}

// Each switch rules its own state: a pressed button with the down border off gets no border,
// although the hot border is on.
INSTANTIATE_TEST_SUITE_P(Borders, ToolButtonBorderTest,
    ::testing::Values(TBorderCase { "IdleNone", true, true, false, false, false },
        TBorderCase { "PressedShown", true, true, true, false, true },
        TBorderCase { "HotShown", true, true, false, true, true },
        TBorderCase { "PressedWithoutDownBorder", false, true, true, false, false },
        TBorderCase { "HotWithoutHotBorder", true, false, false, true, false },
        TBorderCase { "BothOffPressedAndHot", false, false, true, true, false }),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ToolButtonTest, GroupedButtonsLatchEachOtherExceptGroupMinusOne)
{
    // The bar is declared first and so destroyed last; a parent that went first would delete its
    // children, which live on the stack here.
    QWidget bar;
    TEkToolButton a(&bar), b(&bar), other(&bar), loose1(&bar), loose2(&bar);
    for (TEkToolButton *button : { &a, &b, &other, &loose1, &loose2 })
        button->setCheckable(true);
    a.SetGroupIndex(1);
    b.SetGroupIndex(1);
    other.SetGroupIndex(2);
    loose1.SetGroupIndex(-1);
    loose2.SetGroupIndex(-1);

    a.setChecked(true);
    other.setChecked(true);
    // Checking b releases a, as both are in group 1 under the same parent.
    b.setChecked(true);
    EXPECT_FALSE(a.isChecked());
    EXPECT_TRUE(b.isChecked());
    EXPECT_TRUE(other.isChecked()); // another group

    loose1.setChecked(true);
    loose2.setChecked(true);
    EXPECT_TRUE(loose1.isChecked());
    EXPECT_TRUE(loose2.isChecked());
}

} // namespace

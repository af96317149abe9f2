/*
 * Checks which colours a group controller takes from the shared VisualStyleSet. The fixture puts
 * four distinct colours into that set, so that a mix-up between them shows, and sets the style
 * back to classic afterwards, because the set outlives the test. The test picks a style, passes
 * the controller to AdjustVisualStyle and then reads its colours, while a spy counts the Changed
 * signals.
 */
#include "Common/Gui/EkGroupController.h"

#include "Common/EkVisualStyle.h"
#include "Common/Gui/OvVisualStyleHandlers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

constexpr TColor DarkTo = 0x008000;
constexpr TColor Hot = 0x00A5FF;
constexpr TColor Light = 0xF0F0F0;
constexpr TColor LightTo = 0xC08040;

class GroupControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallVisualStyleHandlers();
        TVisualStyleSet &set = VisualStyleSet();
        set.SetDarkColorTo(DarkTo);
        set.SetHotColor(Hot);
        set.SetLightColor(Light);
        set.SetLightColorTo(LightTo);
    }
    void TearDown() override { VisualStyleSet().SetVisualStyle(ekClassic); }
};

} // namespace

TEST_F(GroupControllerTest, SystemColoursUntilTheCustomStyle)
{
    TEkGroupController groups;
    QSignalSpy changed(&groups, &TEkGroupController::Changed);
    // A default-built TColors stands for the system's colours: the controller must still equal it
    // after the three styles below.
    const TEkGroupController::TColors system;
    for (TEkVisualStyle style : { ekClassic, ekWinXP, ekGradientSystem }) {
        SCOPED_TRACE(int(style));
        VisualStyleSet().SetVisualStyle(style);
        AdjustVisualStyle(&groups);
        EXPECT_EQ(groups.Colors(), system);
    }
    EXPECT_EQ(changed.count(), 0); // nothing differed

    VisualStyleSet().SetVisualStyle(ekGradientCustom);
    AdjustVisualStyle(&groups);
    EXPECT_EQ(changed.count(), 1);
    const TEkGroupController::TColors &c = groups.Colors();
    EXPECT_EQ(c.Color, LightTo);
    EXPECT_EQ(c.CaptionHotColor, Hot);
    EXPECT_EQ(c.ItemHotColor, Hot);
    EXPECT_EQ(c.SelectionColor, DarkTo);
    EXPECT_EQ(c.SelectionFrameColor, Hot);
    EXPECT_EQ(c.SelectionShadowColor, LightTo);
    // The light pair is taken the other way round: Invers gives it in its own order.
    EXPECT_EQ(c.CaptionGradientStart, LightTo);
    EXPECT_EQ(c.CaptionGradientStop, Light);
    AdjustVisualStyle(&groups, true);
    // The flag swaps the two ends of the caption gradient, from LightTo, Light to Light, LightTo.
    // That difference alone raises the count from 1 to 2.
    EXPECT_EQ(groups.Colors().CaptionGradientStart, Light);
    EXPECT_EQ(groups.Colors().CaptionGradientStop, LightTo);
    EXPECT_EQ(changed.count(), 2);
}

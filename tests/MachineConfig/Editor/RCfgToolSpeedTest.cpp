// The speed and feed facet: values in the feed unit of the settings, hints beside the
// edits, the axial row only for tools that have an axial feed, and the access gate.

#include "MachineConfig/Editor/Gui/RCfgToolSpeed.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include "Common/OvAccess.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
void CfgSpeedSetRouter(TRouterTool &Tool)
{
    Tool.SetDiameter(10);
    Tool.SetSpeed(18000);
    Tool.SetCutEdges(2);
    Tool.SetEdgeFeed(0.1);
    Tool.SetFeed(4.8);
}

// Types Text into the edit and leaves it.
void CfgSpeedType(QLineEdit *Edit, const QString &Text)
{
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClicks(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Return);
}
} // namespace

TEST(ToolSpeedFrame, FeedsInMillimetresPerMinute)
{
    QLocale::setDefault(QLocale::c());
    TRouterTool tool;
    CfgSpeedSetRouter(tool);
    TFrCfgToolSpeed frame;
    frame.SetFeedRateUnit(1);
    frame.InitFrame();
    frame.SetData(&tool);
    frame.LoadData();
    EXPECT_EQ(frame.Edit(TFrCfgToolSpeed::eFeed)->text(), "4800");
    EXPECT_EQ(frame.Edit(TFrCfgToolSpeed::eSpeed)->text(), "18000");
    EXPECT_EQ(frame.Edit(TFrCfgToolSpeed::eSpeed)->toolTip(), "Schnittgeschwindigkeit: 9.42 m/s");
    EXPECT_EQ(frame.Edit(TFrCfgToolSpeed::eFeed)->toolTip(), "Spanstärke: 0.1333 mm");
    EXPECT_EQ(frame.Edit(TFrCfgToolSpeed::eFeedMin)->toolTip(), "Vorschub: 3600 mm/min");

    CfgSpeedType(frame.Edit(TFrCfgToolSpeed::eFeed), "2400");
    EXPECT_DOUBLE_EQ(tool.GetFeed(), 2.4);
    EXPECT_EQ(frame.Edit(TFrCfgToolSpeed::eFeed)->toolTip(), "Spanstärke: 0.0667 mm");
    // Leaving the speed edit changes only its own hint.
    const QString feedHint = frame.Edit(TFrCfgToolSpeed::eFeed)->toolTip();
    CfgSpeedType(frame.Edit(TFrCfgToolSpeed::eSpeed), "9000");
    EXPECT_DOUBLE_EQ(tool.GetSpeed(), 9000);
    EXPECT_EQ(frame.Edit(TFrCfgToolSpeed::eSpeed)->toolTip(), "Schnittgeschwindigkeit: 4.71 m/s");
    EXPECT_EQ(frame.Edit(TFrCfgToolSpeed::eFeed)->toolTip(), feedHint);
    QLocale::setDefault(QLocale::system());
}

TEST(ToolSpeedFrame, RowsAndAccess)
{
    TDrillTool drill;
    TRouterTool router;
    TFrCfgToolSpeed frame;
    frame.SetFeedRateUnit(0);
    frame.InitFrame();
    frame.SetData(&drill);
    EXPECT_TRUE(frame.AxialFeedRow()->isHidden());
    frame.SetData(&router);
    EXPECT_FALSE(frame.AxialFeedRow()->isHidden());
    EXPECT_TRUE(frame.Edit(TFrCfgToolSpeed::eSpeed)->isEnabled());

    Access().SetAccessLevel(4);
    frame.UpdateControls();
    for (int i = 0; i < TFrCfgToolSpeed::eEditCount; ++i)
        EXPECT_FALSE(frame.Edit(TFrCfgToolSpeed::TEditIndex(i))->isEnabled()) << i;
    EXPECT_TRUE(frame.SpeedLabel()->isEnabled()); // labels follow the facet only
    Access().SetAccessLevel(2);

    // Without an object nothing is enabled and clearing empties every edit.
    frame.SetData(nullptr);
    frame.ClearData();
    EXPECT_FALSE(frame.Edit(TFrCfgToolSpeed::eFeed)->isEnabled());
    EXPECT_FALSE(frame.SpeedLabel()->isEnabled());
    EXPECT_TRUE(frame.Edit(TFrCfgToolSpeed::eFeed)->text().isEmpty());
}

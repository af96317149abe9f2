#include "Common/Gui/EkPanelScroller.h"

#include <QToolButton>
#include <gtest/gtest.h>

TEST(PanelScrollerTest, RangeFollowsTheControl)
{
    TPanelScroller scroller;
    scroller.resize(200, 60);
    QWidget bar;
    bar.resize(150, 60);
    scroller.SetControl(&bar);
    scroller.show(); // resizes of shown widgets arrive at once
    EXPECT_EQ(bar.parentWidget(), &scroller);
    EXPECT_EQ(scroller.Max(), 0);
    EXPECT_FALSE(scroller.ArrowsVisible());

    bar.resize(500, 60); // wider than the scroller: the arrows come
    EXPECT_EQ(scroller.Max(), 300);
    EXPECT_TRUE(scroller.ArrowsVisible());
    scroller.SetPosition(1000);
    EXPECT_EQ(scroller.Position(), 300);
    EXPECT_EQ(bar.x(), -300);
    scroller.SetIncrement(60);
    scroller.LeftArrow()->click();
    EXPECT_EQ(scroller.Position(), 240);

    bar.resize(100, 60);
    EXPECT_EQ(scroller.Max(), 0);
    EXPECT_EQ(scroller.Position(), 0);
    EXPECT_EQ(bar.x(), 0);
    scroller.SetControl(nullptr);
    EXPECT_EQ(bar.parentWidget(), nullptr);
}

TEST(PanelScrollerTest, ArrowsSitInTheirCorner)
{
    TPanelScroller scroller;
    scroller.resize(200, 60);
    scroller.SetCorner(cnTopRight);
    EXPECT_EQ(scroller.LeftArrow()->geometry().topLeft(), QPoint(176, 0));
    scroller.SetCorner(cnBottomLeft);
    EXPECT_EQ(scroller.LeftArrow()->geometry().topLeft(), QPoint(0, 45));
    EXPECT_EQ(scroller.RightArrow()->geometry().right(), 23);
}

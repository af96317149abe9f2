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
    EXPECT_TRUE(scroller.isAncestorOf(&bar));
    EXPECT_EQ(scroller.Max(), 0);
    EXPECT_FALSE(scroller.ArrowsVisible());

    bar.resize(500, 60); // wider than the scroller: the arrows come, with a column of their own
    const int seen = 200 - TPanelScroller::ArrowsWidth();
    EXPECT_EQ(scroller.ViewWidth(), seen);
    EXPECT_EQ(scroller.Max(), 500 - seen);
    EXPECT_TRUE(scroller.ArrowsVisible());
    scroller.SetPosition(1000);
    EXPECT_EQ(scroller.Position(), 500 - seen);
    EXPECT_EQ(bar.x(), seen - 500);
    // The arrows (top left) have their own column: scrolled to its end the bar's last
    // pixel is at the panel's edge, and at its start its first pixel beside the arrows,
    // never under them.
    const QRect arrows = scroller.LeftArrow()->geometry().united(scroller.RightArrow()->geometry());
    EXPECT_EQ(arrows.width(), TPanelScroller::ArrowsWidth());
    EXPECT_EQ(bar.mapTo(&scroller, QPoint(bar.width() - 1, 0)).x(), scroller.width() - 1);
    scroller.SetPosition(0);
    EXPECT_EQ(bar.mapTo(&scroller, QPoint(0, 0)).x(), arrows.right() + 1);
    scroller.SetPosition(1000);
    scroller.SetIncrement(60);
    scroller.LeftArrow()->click();
    EXPECT_EQ(scroller.Position(), 500 - seen - 60);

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

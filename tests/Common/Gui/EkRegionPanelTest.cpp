#include "Common/Gui/EkRegionPanel.h"

#include <QToolButton>
#include <gtest/gtest.h>

TEST(RegionPanelTest, ButtonsShareTheirBorders)
{
    const struct {
        int W, H;
        int ExpectW, ExpectH;
        int Size;
        int Starts[3];
    } cases[] = {
        { 73, 73, 73, 73, 25, { 0, 24, 48 } },
        { 80, 80, 79, 79, 27, { 0, 26, 52 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.W);
        int w = c.W, h = c.H;
        const std::vector<QRect> rects = TCustomRegionPanel::LayoutButtons(3, w, h, false);
        EXPECT_EQ(w, c.ExpectW);
        EXPECT_EQ(h, c.ExpectH);
        ASSERT_EQ(rects.size(), 9u);
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) {
                const QRect r = rects[size_t(col * 3 + row)];
                EXPECT_EQ(r.x(), c.Starts[col]);
                EXPECT_EQ(r.y(), c.Starts[row]);
                EXPECT_EQ(r.width(), c.Size);
                EXPECT_EQ(r.height(), c.Size);
            }
    }
    // Aligned panels keep their size and share the extra pixels out.
    int w = 80, h = 80;
    const std::vector<QRect> rects = TCustomRegionPanel::LayoutButtons(3, w, h, true);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(rects[0].width(), 28);
    EXPECT_EQ(rects[6].right(), 79);
}

TEST(RegionPanelTest, OneButtonDown)
{
    TRegionPanel panel;
    EXPECT_EQ(panel.RegionX(), 0);
    panel.SetRegionX(1);
    panel.SetRegionY(2);
    EXPECT_EQ(panel.RegionX(), 1);
    EXPECT_EQ(panel.RegionY(), 2);
    int down = 0;
    for (const QToolButton *b : panel.findChildren<QToolButton *>())
        down += b->isChecked() ? 1 : 0;
    EXPECT_EQ(down, 1);
    TRefZPanel z;
    z.SetRefZ(2);
    EXPECT_EQ(z.RefZ(), 2);
    EXPECT_EQ(z.findChildren<QToolButton *>().size(), 3);
}

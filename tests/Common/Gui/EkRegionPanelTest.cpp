/*
 * Checks the panels that let a user choose one of nine regions, or one of three heights, by
 * buttons of which one is down. The layout is tested first as a plain calculation without a
 * widget, then the choice by setters, and last the mouse, the hints and the pictures on a shown
 * panel. Buttons are addressed by column and then row, both in the layout's list and in Button().
 */
#include "Common/Gui/EkRegionPanel.h"

#include <QIcon>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(RegionPanelTest, ButtonsShareTheirBorders)
{
    // Neighbours overlap by one pixel, so three buttons of size s take 3 * s - 2. Size 25 fills 73
    // exactly and starts at steps of 24. For 80 the size is (80 + 2) / 3 = 27, which needs only
    // 79, and the panel shrinks to that.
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
        // LayoutButtons writes the fitted size back into w and h, so they are fresh copies for
        // each case.
        int w = c.W, h = c.H;
        const std::vector<QRect> rects = TCustomRegionPanel::LayoutButtons(3, w, h, false);
        EXPECT_EQ(w, c.ExpectW);
        EXPECT_EQ(h, c.ExpectH);
        ASSERT_EQ(rects.size(), 9u);
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) {
                // The list runs down a column before it goes to the next: index 5 is column 1, row
                // 2.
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
    // Index 6 is the top button of the last column. Its right edge at 79 is the last pixel of 80,
    // so no gap is left.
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
    // Moving from region 0, 0 to 1, 2 must release the old button: a count above 1 would mean that
    // it stayed down.
    int down = 0;
    for (const QToolButton *b : panel.findChildren<QToolButton *>())
        down += b->isChecked() ? 1 : 0;
    EXPECT_EQ(down, 1);
    TRefZPanel z;
    z.SetRefZ(2);
    EXPECT_EQ(z.RefZ(), 2);
    EXPECT_EQ(z.findChildren<QToolButton *>().size(), 3);
}

TEST(RegionPanelTest, ClicksHintsAndPictures)
{
    TRegionPanel panel;
    panel.show();
    std::vector<std::pair<int, int>> clicks, rightClicks;
    QObject::connect(&panel, &TCustomRegionPanel::RegionClicked,
        [&](int x, int y) { clicks.emplace_back(x, y); });
    QObject::connect(&panel, &TCustomRegionPanel::RegionRightClicked,
        [&](int x, int y) { rightClicks.emplace_back(x, y); });

    QTest::mouseClick(panel.Button(2, 1), Qt::LeftButton);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>> { { 2, 1 } }));
    EXPECT_EQ(panel.RegionX(), 2);
    EXPECT_EQ(panel.RegionY(), 1);

    // A right button released inside chooses the button; one pixel outside does nothing.
    QToolButton *button = panel.Button(1, 2);
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(rightClicks, (std::vector<std::pair<int, int>> { { 1, 2 } }));
    EXPECT_TRUE(button->isChecked());
    QToolButton *other = panel.Button(0, 0);
    QTest::mousePress(other, Qt::RightButton, {}, QPoint(2, 2));
    // The width itself is the first x outside the button, as its pixels run from 0 to width - 1.
    QTest::mouseRelease(other, Qt::RightButton, {}, QPoint(other->width(), 2));
    EXPECT_EQ(rightClicks.size(), 1u);
    EXPECT_FALSE(other->isChecked());

    // Line k of the hints belongs to column k mod 3 and row k div 3; empty lines and
    // lines beyond the ninth change nothing.
    panel.SetHints(
        { "links oben", "", "rechts oben", "", "Mitte", "", "", "", "rechts unten", "zu viel" });
    EXPECT_EQ(panel.Button(0, 0)->toolTip(), "links oben");
    EXPECT_EQ(panel.Button(2, 0)->toolTip(), "rechts oben");
    EXPECT_EQ(panel.Button(1, 1)->toolTip(), "Mitte");
    EXPECT_EQ(panel.Button(2, 2)->toolTip(), "rechts unten");
    EXPECT_TRUE(panel.Button(1, 0)->toolTip().isEmpty());
    TRefZPanel z;
    z.SetHints({ "oben", "Mitte", "unten", "zu viel" });
    EXPECT_EQ(z.Button(1, 0)->toolTip(), "oben");
    EXPECT_EQ(z.Button(1, 2)->toolTip(), "unten");
    // The height panel has its buttons in column 1 only; elsewhere Button() gives null, which a
    // caller must expect.
    EXPECT_EQ(z.Button(0, 0), nullptr);
    EXPECT_EQ(z.width(), 24);

    // Each button shows its own cell of the picture sheet.
    const QImage sheet = TCustomRegionPanel::PictureSheet().toImage();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(c * 3 + r);
            const QImage shown = panel.Button(c, r)->icon().pixmap(16, 16).toImage();
            // Images in different formats may compare unequal although they look the same, so the
            // icon's image is first brought to the sheet's format.
            EXPECT_EQ(shown.convertToFormat(sheet.format()), sheet.copy(16 * c, 16 * r, 16, 16));
        }
}

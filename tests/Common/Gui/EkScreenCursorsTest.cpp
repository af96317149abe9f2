/*
 * Checks the cursor lookup on both sides: registered numbers give a special shape, while numbers
 * in the gaps, beyond the range or negative give the plain arrow.
 */
#include "Common/Gui/EkScreenCursors.h"

#include <gtest/gtest.h>

TEST(ScreenCursors, TheRegisteredNumbersAndNoOthers)
{
    for (int number : { 1, 2, 3, 4, 5, 9, 10, 98, 99 }) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(IsScreenCursor(number));
        EXPECT_NE(ScreenCursor(number).shape(), Qt::ArrowCursor);
    }
    for (int number : { 0, 6, 7, 8, 11, 97, 100, -1 }) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(IsScreenCursor(number));
        EXPECT_EQ(ScreenCursor(number).shape(), Qt::ArrowCursor);
    }
}

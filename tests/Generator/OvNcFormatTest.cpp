/*
 * Pins how numbers are written into NC code, with the default pattern and with fixed decimals, and
 * how values are rounded to integers.
 */
#include "Generator/OvNcFormat.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NcFormatReal, PatternZeroHashes)
{
    struct Case {
        Extended Value;
        const char *Text;
    };
    const Case cases[] = {
        { 0, "0" },
        { 1.5L, "1.5" },
        { 100, "100" },
        { -1.25L, "-1.25" },
        { 1234.56789L, "1234.568" },
        { 1.2345L, "1.235" }, // halves go away from zero on the decimal digits
        { -1.2345L, "-1.235" },
        { 0.0005L, "0.001" },
        { 0.0004L, "0" },
        { -0.0004L, "0" }, // never "-0"
        { -0.0L, "0" },
        { 9.9996L, "10" },
        { 0.1L + 0.2L, "0.3" },
        { 1e-20L, "0" },
        { 123456789.0L, "123456789" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(NcFormatReal(c.Value).toStdString(), c.Text) << static_cast<double>(c.Value);
}

TEST(NcFormatReal, NaNIsEmptyAndFixedDecimalsStay)
{
    EXPECT_TRUE(NcFormatReal(std::nanl("")).isEmpty());
    // A 0 in the pattern keeps its decimal place, where the default pattern drops trailing zeros.
    EXPECT_EQ(NcFormatReal(1.5L, QStringLiteral("0.000")), QStringLiteral("1.500"));
    // Rounding to zero drops the sign here as well.
    EXPECT_EQ(NcFormatReal(-0.0001L, QStringLiteral("0.000")), QStringLiteral("0.000"));
    EXPECT_EQ(NcFormatReal(2.6L, QStringLiteral("0")), QStringLiteral("3"));
}

TEST(NcFormatReal, RoundHalfEven)
{
    // Halves go to the even neighbour, so 62.5 falls and 63.5 rises, unlike in NcFormatReal.
    EXPECT_EQ(RoundHalfEven(62.5L), 62);
    EXPECT_EQ(RoundHalfEven(63.5L), 64);
    EXPECT_EQ(RoundHalfEven(-2.5L), -2);
    EXPECT_EQ(RoundHalfEvenInt(57295.78L), 57296);
    // The integer form has an answer for unusable input: NaN gives 0, and too large a value stops
    // at the largest 32-bit integer.
    EXPECT_EQ(RoundHalfEvenInt(std::nanl("")), 0);
    EXPECT_EQ(RoundHalfEvenInt(1e30L), 2147483647);
}

#include "Common/OvNumberRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

struct TNumberCase {
    const char *Text;
    TNumberFault Fault;
    long double Value; // when read
};

// The forms files hold, those the C library takes but no file means, and the edges of
// the bound.
const TNumberCase cNumberCases[] = {
    { "12.5", TNumberFault::None, 12.5L },
    { " -3 ", TNumberFault::None, -3 },
    { "+4", TNumberFault::None, 4 },
    { ".5", TNumberFault::None, 0.5L },
    { "5.", TNumberFault::None, 5 },
    { "1.5E2", TNumberFault::None, 150 },
    { "3400.000000000000000000", TNumberFault::None, 3400 },
    { "1e9", TNumberFault::None, 1e9L },
    { "-1e9", TNumberFault::None, -1e9L },
    { "1e-400", TNumberFault::None, 1e-400L },
    { "1e-5000", TNumberFault::None, 0 }, // below the smallest value: 0
    { "1e-99999", TNumberFault::None, 0 },
    { "1000000000.0001", TNumberFault::OutOfRange, 0 },
    { "1e308", TNumberFault::OutOfRange, 0 },
    { "1e400", TNumberFault::OutOfRange, 0 },
    { "-1e99999", TNumberFault::OutOfRange, 0 },
    { "nan", TNumberFault::NotFinite, 0 },
    { "-NaN", TNumberFault::NotFinite, 0 },
    { "inf", TNumberFault::NotFinite, 0 },
    { "+Infinity", TNumberFault::NotFinite, 0 },
    { "1.#INF", TNumberFault::NotFinite, 0 },
    { "", TNumberFault::NoNumber, 0 },
    { "abc", TNumberFault::NoNumber, 0 },
    { "720,5", TNumberFault::NoNumber, 0 },
    { "0x10", TNumberFault::NoNumber, 0 },
    { "1e", TNumberFault::NoNumber, 0 },
    { ".", TNumberFault::NoNumber, 0 },
    { "1 2", TNumberFault::NoNumber, 0 },
    { "infinite", TNumberFault::NoNumber, 0 },
};

} // namespace

TEST(NumberRead, TakesFiniteDecimalsWithinTheBoundOnly)
{
    for (const TNumberCase &c : cNumberCases) {
        SCOPED_TRACE(c.Text);
        for (const TNumberRead &read :
            { ReadNumber(std::string_view(c.Text)), ReadNumber(QString::fromLatin1(c.Text)) }) {
            EXPECT_EQ(read.Fault, c.Fault);
            if (c.Fault == TNumberFault::None) {
                EXPECT_EQ(read.Value, c.Value);
            }
        }
    }
}

// A number of a file is the nearest 80-bit value: what the stored files and the
// drawings' millions of numbers rely on.
TEST(NumberRead, ReadsTheNearestExtended)
{
    for (const char *text : { "0.1", "0.100000000000000006", "123.456789012345678901234", "2.5e-7", "6.02e23" }) {
        const TNumberRead read = ReadNumber(std::string_view(text), cAnyFiniteNumber);
        ASSERT_TRUE(read.Ok()) << text;
        EXPECT_EQ(read.Value, std::strtold(text, nullptr)) << text;
    }
}

TEST(NumberRead, BoundsAreTheReadersOwn)
{
    EXPECT_EQ(ReadNumber(std::string_view("-5"), cNotNegativeNumber).Fault, TNumberFault::OutOfRange);
    EXPECT_TRUE(ReadNumber(std::string_view("0"), cNotNegativeNumber).Ok());
    EXPECT_TRUE(ReadNumber(std::string_view("1e300"), cAnyFiniteNumber).Ok());
    EXPECT_EQ(ReadNumber(std::string_view("inf"), cAnyFiniteNumber).Fault, TNumberFault::NotFinite);
    EXPECT_EQ(CheckNumber(std::numeric_limits<long double>::quiet_NaN()).Fault, TNumberFault::NotFinite);
    EXPECT_EQ(CheckNumber(-std::numeric_limits<long double>::infinity()).Fault, TNumberFault::NotFinite);
    EXPECT_EQ(CheckNumber(2e9L).Fault, TNumberFault::OutOfRange);
    EXPECT_TRUE(CheckNumber(-1e9L).Ok());
}

TEST(NumberRead, FaultsAreToldInOneWording)
{
    EXPECT_EQ(NumberFaultText(TNumberFault::None), QString());
    EXPECT_EQ(NumberFaultText(TNumberFault::NoNumber), QStringLiteral("keine Zahl"));
    EXPECT_EQ(NumberFaultText(TNumberFault::NotFinite), QStringLiteral("keine endliche Zahl"));
    EXPECT_EQ(NumberFaultText(TNumberFault::OutOfRange), QStringLiteral("Wert außerhalb von ±1e9"));
    EXPECT_EQ(NumberFaultText(TNumberFault::OutOfRange, cNotNegativeNumber),
        QStringLiteral("Wert außerhalb von 0 bis 1e9"));
    EXPECT_EQ(NumberFaultText(TNumberFault::OutOfRange, { 0.001, 1e6 }),
        QStringLiteral("Wert außerhalb von 0.001 bis 1e6"));
    EXPECT_EQ(ShownNumberText(QString(100, u'9')), QString(40, u'9') + QStringLiteral("..."));
}

/*
 * Checks the basics other units rely on: the precision of Extended, the unit and line reported by
 * a failed assertion, and the message text of Exception.
 */
#include "Common/EkCommon.h"

#include <gtest/gtest.h>

TEST(EkCommon, ExtendedIsTheX87Format)
{
    // 64-bit significand with explicit integer bit: 1 + 2^-63 is representable.
    const Extended one = 1.0L;
    // The divisor is 2^63. A double has 53 significant bits and would round the sum back to 1.
    const Extended tiny = 1.0L / 9223372036854775808.0L;
    EXPECT_NE(one + tiny, one);
}

TEST(EkCommon, AssertionNamesUnitAndLine)
{
    try {
        EK_ASSERT(1 + 1 == 3);
        FAIL() << "assertion did not raise";
    } catch (const EAssertionFailed &e) {
        EXPECT_EQ(e.Unit(), QStringLiteral("EkCommonTest.cpp"));
        // The line comes from the exception itself, so moving the test does not break it.
        EXPECT_EQ(e.Message(), QStringLiteral("Assertion fehlgeschlagen (EkCommonTest.cpp, Zeile %1)")
                                   .arg(e.Line()));
        EXPECT_GT(e.Line(), 0);
    }
}

TEST(EkCommon, ExceptionCarriesMessageAsUtf8)
{
    const Exception e(QStringLiteral("Index ausserhalb Bereich: \u00e4"));
    EXPECT_EQ(e.Message(), QStringLiteral("Index ausserhalb Bereich: \u00e4"));
    EXPECT_STREQ(e.what(), "Index ausserhalb Bereich: \xc3\xa4");
}

#include "GlobalConfig/PpCodes.h"

#include <gtest/gtest.h>

// The set of registered codes lives for the whole process, as the post-processors
// register at start-up; this is the only test of this executable that fills it.
TEST(PpCodesTest, OnlyCodesWithinRangeRegisterAndTheListIsSortedByName)
{
    EXPECT_EQ(PpCodeName(16), "Sinumerik 810/840D (Valmor)");
    EXPECT_TRUE(PpCodeName(0).isEmpty());
    EXPECT_TRUE(PpCodeName(38).isEmpty());
    EXPECT_TRUE(RegisteredPpCodes().empty());

    for (const int code : { 16, 3, 0, 40, -1, 39 })
        IncludeRegisteredPpCode(code);
    IncludeRegisteredPpCode(16); // a second registration changes nothing here
    EXPECT_TRUE(IsRegisteredPpCode(0));
    EXPECT_FALSE(IsRegisteredPpCode(40));
    EXPECT_FALSE(IsRegisteredPpCode(-1));
    EXPECT_FALSE(IsRegisteredPpCode(15));

    // Code 0 is never listed; 39 has no name and sorts first.
    const std::vector<std::pair<int, QString>> expected
        = { { 39, QString() }, { 3, "Postprozessor 3" }, { 16, "Sinumerik 810/840D (Valmor)" } };
    EXPECT_EQ(RegisteredPpCodes(), expected);
}

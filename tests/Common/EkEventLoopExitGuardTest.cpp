// exit() while a guard lives (as Qt's X11 platform calls it on a lost display) ends the
// process at once with the guard's status: objects made before the guard, which static
// destruction would tear down under the live program, are not destroyed. Without a
// guard, or after it, exit() runs static destruction as usual.

#include "Common/EkEventLoopExitGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// Stands for a registry that live objects still use: destroying it is the fault.
struct TFailsWhenDestroyed {
    ~TFailsWhenDestroyed()
    {
        std::fputs("destroyed under the live program\n", stderr);
        std::_Exit(9);
    }
};

void ExitInsideTheGuard()
{
    static TFailsWhenDestroyed registry;
    const TEventLoopExitGuard guard(7);
    std::exit(3);
}

void ExitAfterTheGuard()
{
    static TFailsWhenDestroyed registry;
    {
        const TEventLoopExitGuard guard(7);
    }
    std::exit(3);
}
} // namespace

TEST(EventLoopExitGuardDeathTest, ExitInsideEndsAtOnceAndAfterwardsAsUsual)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitInsideTheGuard(), ::testing::ExitedWithCode(7), "");
    // After the guard the registry is destroyed by static destruction again.
    EXPECT_EXIT(ExitAfterTheGuard(), ::testing::ExitedWithCode(9), "destroyed under the live program");
}

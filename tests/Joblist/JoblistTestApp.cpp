// Timers, serial ports and the generator's completions need an application object, the
// job-list modules' actions and menus a widget application: the test program has one for
// all tests.

#include <QApplication>
#include <gtest/gtest.h>

namespace
{
class TJoblistTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_joblist";
            static char *argv[] = { name, nullptr };
            FApp = std::make_unique<QApplication>(argc, argv);
        }
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QApplication> FApp;
};

const auto *const cJoblistTestEnvironment = ::testing::AddGlobalTestEnvironment(new TJoblistTestEnvironment);
} // namespace

// Timers, the bus and the generator's completions need an application object: the test
// program has one for all tests.

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

namespace
{
class TMachineSpecificTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_machinespecific";
            static char *argv[] = { name, nullptr };
            FApp = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QCoreApplication> FApp;
};

const auto *const cMachineSpecificTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new TMachineSpecificTestEnvironment);
} // namespace

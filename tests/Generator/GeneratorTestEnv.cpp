// The generator completes requests through the owner thread's event loop: the test
// program has one application object for all tests.

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace
{
class TGeneratorTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_generator";
            static char *argv[] = { name, nullptr };
            FApp = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QCoreApplication> FApp;
};

const auto *const cGeneratorTestEnvironment
    = ::testing::AddGlobalTestEnvironment(new TGeneratorTestEnvironment);
} // namespace

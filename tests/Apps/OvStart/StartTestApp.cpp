// The bus tests need an application object for their event loops; it is torn down
// before the process ends, so that nothing of it is left for the leak check.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {
class TStartTestApp : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_start";
        static char *argv[] = {name, nullptr};
        FApp = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QCoreApplication> FApp;
};
[[maybe_unused]] ::testing::Environment *const gStartTestApp =
    ::testing::AddGlobalTestEnvironment(new TStartTestApp); // gtest owns it
} // namespace

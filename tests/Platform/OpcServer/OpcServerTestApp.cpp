// The bus tests need an application object for their event loops, and the window's test
// a widget application on the offscreen platform; it is torn down before the process
// ends, so that nothing of it is left for the leak check.
#include "Common/Gui/EkProgramGuard.h"
#include "Platform/Opc/OvDBusTypes.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {
class TOpcServerTestApp : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_opcserver";
        static char *argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        FApp = std::make_unique<TOvApplication>(argc, argv); // the program's own
        OvDBus::RegisterDBusTypes();
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<TOvApplication> FApp;
};
[[maybe_unused]] ::testing::Environment *const gOpcServerTestApp =
    ::testing::AddGlobalTestEnvironment(new TOpcServerTestApp); // gtest owns it
} // namespace

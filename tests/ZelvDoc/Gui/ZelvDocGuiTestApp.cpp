// Widgets need an application object; the tests run on the offscreen platform. It ends
// before the program's own statics do.

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace
{

class TZelvDocGuiApp : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_zelvdoc_gui";
        static char *argv[] = { name, nullptr };
        qputenv("QT_QPA_PLATFORM", "offscreen");
        FApp = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QApplication> FApp;
};

const auto *const ZelvDocGuiAppEnvironment = ::testing::AddGlobalTestEnvironment(new TZelvDocGuiApp);

} // namespace

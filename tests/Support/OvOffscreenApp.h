#pragma once

// Test programs that need an application object (widgets, pictures, printing) run one on
// the offscreen platform for the whole program; it ends before the program's statics do.
// In one source of the program: OV_OFFSCREEN_APP(QApplication, "test_name");
// OV_TEST_QPA_PLATFORM names another platform for a run that needs a real window system
// (focus and activation as an X server hands them out: xcb under Xvfb).

#include <QByteArray>
#include <gtest/gtest.h>

#include <memory>

template <class TApp> class TOffscreenAppEnvironment : public ::testing::Environment
{
public:
    explicit TOffscreenAppEnvironment(const char *Name)
        : FName(Name)
    {
    }
    void SetUp() override
    {
        FArgv[0] = FName.data();
        const QByteArray platform = qgetenv("OV_TEST_QPA_PLATFORM");
        qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
        FApp = std::make_unique<TApp>(FArgc, FArgv);
    }
    void TearDown() override { FApp.reset(); }

private:
    QByteArray FName;
    int FArgc = 1; // the application keeps a reference to it
    char *FArgv[2] = { nullptr, nullptr };
    std::unique_ptr<TApp> FApp;
};

#define OV_OFFSCREEN_APP(App, Name)                                                                \
    static const auto *const OvOffscreenAppEnvironment                                            \
        = ::testing::AddGlobalTestEnvironment(new TOffscreenAppEnvironment<App>(Name))

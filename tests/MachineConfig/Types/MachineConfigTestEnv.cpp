/*
 * Prepares the process once before the first test runs: it creates an application if there is none
 * and then registers the classes that the tests stream.
 */
#include "MachineConfigTestDoubles.h"

#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolActions.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace
{
class TMachineConfigEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Palette entries are actions, which need a GUI application (off screen).
        if (!QCoreApplication::instance()) {
            // A platform chosen from outside wins over the off-screen one.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            FApp = std::make_unique<QApplication>(FArgc, FArgv);
        }
        RegisterTestDoubleClasses();
        RegisterCfgMachineClasses();
        RegisterCfgToolActionClasses();
    }
    void TearDown() override { FApp.reset(); }

private:
    // QApplication keeps references to the argument count and array, so both must outlive it. As
    // members declared before FApp they do.
    int FArgc = 1;
    char FName[32] = "test_machineconfig_types";
    char *FArgv[2] = { FName, nullptr };
    std::unique_ptr<QApplication> FApp;
};

const auto *const cMachineConfigEnvironment
    = ::testing::AddGlobalTestEnvironment(new TMachineConfigEnvironment);
} // namespace

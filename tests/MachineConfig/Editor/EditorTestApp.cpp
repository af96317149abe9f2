/*
 * Runs the editor tests on an offscreen QApplication and registers the machine file and tool
 * action classes before the first test starts.
 */
#include "OvOffscreenApp.h"

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"

#include <QApplication>

OV_OFFSCREEN_APP(QApplication, "test_machineconfig_editor");

namespace
{
class TEditorClassesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterCfgMachineFileClasses();
        RegisterCfgToolActionClasses();
    }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto *const cEditorClassesEnvironment = ::testing::AddGlobalTestEnvironment(new TEditorClassesEnvironment);
} // namespace

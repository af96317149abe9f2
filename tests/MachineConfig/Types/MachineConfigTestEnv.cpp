#include "MachineConfigTestDoubles.h"

#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace
{
class TMachineConfigEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterTestDoubleClasses();
        RegisterCfgMachineClasses();
    }
};

const auto *const cMachineConfigEnvironment
    = ::testing::AddGlobalTestEnvironment(new TMachineConfigEnvironment);
} // namespace

#include "MachineConfigTestDoubles.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace
{
class TMachineConfigEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { RegisterTestDoubleClasses(); }
};

const auto *const cMachineConfigEnvironment
    = ::testing::AddGlobalTestEnvironment(new TMachineConfigEnvironment);
} // namespace

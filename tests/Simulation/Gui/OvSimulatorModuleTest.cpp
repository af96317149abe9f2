#include "Simulation/Gui/OvSimulatorModule.h"

#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"
#include "Simulation/DSimulator.h"
#include "Simulation/OvSinumerikCompiler.h"

#include <gtest/gtest.h>

namespace
{

// The main program's start-up: the stubs first, then the simulator takes its step; the
// system's own post-processor code chooses the Sinumerik compiler.
TEST(OvSimulatorModule, TakesTheLoaderStepFromTheStub)
{
    QStringList trace;
    SetLoaderTrace([&trace](const QString &Text) { trace << Text; });
    RegisterModuleStubs();
    EXPECT_EQ(LoaderSlot(TLoaderStep::Simulator).ClassName, QStringLiteral("TdmSimulator"));
    EXPECT_EQ(LoaderSlot(TLoaderStep::Simulator).Ref, nullptr) << "the stub leaves dmSimulator null";
    RegisterSimulatorModule();
    const TLoaderSlot &slot = LoaderSlot(TLoaderStep::Simulator);
    EXPECT_EQ(slot.Ref, reinterpret_cast<QObject **>(&dmSimulator));
    {
        std::unique_ptr<QObject> module = slot.Creator();
        auto *simulator = dynamic_cast<TdmSimulator *>(module.get());
        ASSERT_NE(simulator, nullptr);
        EXPECT_EQ(SimulatorHandler().Simulator(), simulator);
        SimulatorRegister().SetPostprocessorText(QStringLiteral("16"));
        ASSERT_NE(SimulatorRegister().SimCompilerFactory(), nullptr);
        EXPECT_NE(dynamic_cast<TSinumerikCompiler *>(SimulatorRegister().SimCompilerFactory()->CreateSimCompiler().get()),
                  nullptr);
        EXPECT_TRUE(simulator->Enabled());
    }
    EXPECT_EQ(trace, (QStringList { QStringLiteral("create TdmSimulator"), QStringLiteral("destroy TdmSimulator") }));
    SetLoaderTrace(nullptr);
    SimulatorRegister().Clear();
}

} // namespace

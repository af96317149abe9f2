#include "Simulation/Gui/OvSimulatorModule.h"

#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"
#include "Postprocessors/PpValmor.h"
#include "Simulation/DSimulator.h"
#include "Simulation/OvGlbConfigProxy.h"
#include "Simulation/OvSimCompilerFactories.h"
#include "Simulation/OvSimSubprogramFiles.h"
#include "Simulation/Postprocessors/OvSimPostprocessorClasses.h"

#include <QApplication>
#include <QMessageBox>

namespace
{

// Keeps the registry following the machine list as long as the module (its parent) lives.
class TSimulatorConfigLink : public QObject
{
public:
    TSimulatorConfigLink(TGlbCfgMachineList &Machines, QObject *Parent)
        : QObject(Parent)
        , FProxy(Machines, SimulatorRegister())
    {
    }

private:
    TGlbConfigProxy FProxy;
};

void SimulatorMessageBox(const QString &Text)
{
    QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationDisplayName(), Text);
}

std::unique_ptr<QObject> CreateSimulatorModule()
{
    auto module = std::make_unique<TdmSimulator>();
    module->setObjectName(QStringLiteral("dmSimulator"));
    module->SetMessageSink(SimulatorMessageBox);
    if (TGlbCfgMachineList *machines = GlbCfgMachine())
        new TSimulatorConfigLink(*machines, module.get()); // owned by the module
    QObject::connect(module.get(), &QObject::destroyed,
                     [] { LoaderTrace(QStringLiteral("destroy TdmSimulator")); });
    LoaderTrace(QStringLiteral("create TdmSimulator"));
    return module;
}

} // namespace

void RegisterSimulatorModule()
{
    RegisterPostprocessors();
    RegisterSinumerikCompilerFactories(
        SimulatorRegister(), std::make_shared<TSimPostprocessorClasses>(),
        [] {
            const TGlbCfgMachineList *machines = GlbCfgMachine();
            return machines != nullptr ? machines->PPIniFileName() : QString();
        },
        SimConfiguredSubprogramFolders);
    SetLoaderSlot(TLoaderStep::Simulator, TLoaderSlot { QStringLiteral("TdmSimulator"), CreateSimulatorModule,
                                                        reinterpret_cast<QObject **>(&dmSimulator) });
}

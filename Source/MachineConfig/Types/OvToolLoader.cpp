#include "MachineConfig/Types/OvToolLoader.h"

#include "MachineConfig/Types/OvCfgTypes.h"
#include "MachineConfig/Types/OvToolPaletteStorage.h"

#include "GlobalConfig/OvGlbCfgPages.h"

void TToolLoader::LoadMachineConfig(TMachineConfig &Target)
{
    FillMachineConfig(Target);
}

TToolFileLoader::TToolFileLoader()
    : FItemOwner(std::make_unique<QObject>())
{
}

TToolFileLoader::~TToolFileLoader()
{
    Clear();
}

void TToolFileLoader::Clear()
{
    if (FMachine) {
        if (MachineHandler().Machine() == FMachine.get())
            MachineHandler().SetMachine(nullptr);
        FMachine.reset();
    }
    // Freeing the entries frees their tools, which leave the tool register.
    for (QObject *child : FItemOwner->children())
        delete child;
}

void TToolFileLoader::LoadConfiguration(const QString &AFileName, const QString &AToolFile, const QString &AConfig)
{
    Clear();
    FWarnings.clear();
    try {
        if (!AToolFile.isEmpty()) {
            TToolPaletteStorage storage(FItemOwner.get());
            storage.StaticLoadStorage(AToolFile);
            FWarnings = storage.Warnings();
        }
        std::unique_ptr<TAbstractMachine> machine = LoadMachineFile(AFileName, &FWarnings);
        if (!AConfig.isEmpty())
            ReadToolFittingFile(AConfig, machine.get());
        machine->Changed();
        MachineHandler().SetMachine(machine.get());
        FMachine = std::move(machine);
    } catch (...) {
        Clear();
        throw;
    }
}

std::unique_ptr<IToolLoader> CreateConfiguredToolLoader()
{
    if (MachineHandler().Machine())
        return std::make_unique<TToolLoader>();
    auto loader = std::make_unique<TToolFileLoader>();
    const TGlbCfgMachineList *machines = GlbCfgMachine();
    if (machines)
        loader->LoadConfiguration(machines->MachineFileName(), machines->ToolFileName(), machines->ConfigFileName());
    return loader;
}

void InstallToolLoaderFactory()
{
    ToolLoaderFactory() = &CreateConfiguredToolLoader;
}

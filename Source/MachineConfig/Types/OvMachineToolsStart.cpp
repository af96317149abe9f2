/*
 * Brings up the tool palette storage, with the registrations first because creating the storage
 * already loads tools, and tears it down again.
 */
#include "MachineConfig/Types/OvMachineToolsStart.h"

#include "MachineConfig/Types/OvToolLoader.h"

#include "GlobalConfig/OvGlbCfgPages.h"

TGlobalToolPaletteStorage *StartMachineTools(TGlbCfgMachineList *Machines)
{
    RegisterCfgToolActionClasses();
    InstallToolLoaderFactory();
    // An existing storage is handed back as it is: Machines is ignored and no warnings are logged
    // again.
    if (TGlobalToolPaletteStorage *existing = TGlobalToolPaletteStorageSingleton::Instance())
        return existing;
    if (!Machines)
        Machines = GlbCfgMachine();
    if (!Machines)
        return nullptr;
    TGlobalToolPaletteStorage &storage = TGlobalToolPaletteStorageSingleton::InstanceRequired(Machines);
    // The first load ran while the storage was made.
    for (const QString &warning : storage.Warnings())
        qWarning("%s", qPrintable(warning));
    // Set after the loop, which has already reported the warnings of the first load.
    storage.OnWarning = [](const QString &Message) { qWarning("%s", qPrintable(Message)); };
    return &storage;
}

void StopMachineTools()
{
    TGlobalToolPaletteStorageSingleton::ReleaseInstance();
}

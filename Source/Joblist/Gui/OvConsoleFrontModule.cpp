/*
 * Keeps a pointer to the console placement of the current job list, refreshed at each job-list
 * change and null without a job list.
 */
#include "Joblist/Gui/OvConsoleFrontModule.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "Joblist/OvConsoleModule.h"
#include "Joblist/OvJoblistOwner.h"

TdmConsoleFrontModule::TdmConsoleFrontModule(QObject *Parent)
    : QObject(Parent)
{
    setObjectName(QStringLiteral("dmConsoleModule"));
    AddJoblistModuleClient(this);
}

TdmConsoleFrontModule::~TdmConsoleFrontModule()
{
    RemoveJoblistModuleClient(this);
}

void TdmConsoleFrontModule::JoblistModuleChanged(TdmJoblistModule *Module)
{
    FConsoles = Module ? &Module->Owner().Consoles() : nullptr;
    if (!FConsoles)
        return;
    const TGlbCfgSystem *system = GlbCfgSystem();
    // Set before RecalcTraversen so that the placement runs in the chosen mode; without system
    // settings it is false.
    FConsoles->ManualMode = system && system->JoblistConsoleDragging();
    FConsoles->RecalcTraversen();
}

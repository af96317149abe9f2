#pragma once
// The console front end in its loader step (before the job list): once the job-list
// module exists it chooses the mode of its console placement from the system setting
// "JoblistConsoleDragging" (on: the operator drags consoles by hand; off: every job-list
// change places consoles and cups and publishes them to the control link) and places
// the consoles of the current job list.

#include "Joblist/Gui/OvJoblistModuleClients.h"

#include <QObject>

class TConsoleModule;

class TdmConsoleFrontModule : public QObject, public IJoblistModuleClient
{
    Q_OBJECT
public:
    explicit TdmConsoleFrontModule(QObject *Parent = nullptr);
    ~TdmConsoleFrontModule() override;
    // The job list's console placement; null while there is no job list.
    TConsoleModule *Consoles() const { return FConsoles; }
    void JoblistModuleChanged(TdmJoblistModule *Module) override;

private:
    TConsoleModule *FConsoles = nullptr;
};

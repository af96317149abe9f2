#pragma once
// Where the modules around the job list meet the job-list module: the console front end,
// laser control and barcode input are created before it and the laser devices after it,
// so each registers here and is handed the job-list module when it appears (at once when
// it already exists) and null when it goes.

class TdmJoblistModule;

class IJoblistModuleClient
{
public:
    virtual ~IJoblistModuleClient() = default;
    virtual void JoblistModuleChanged(TdmJoblistModule *Module) = 0;
};

// Registers the client and hands it the current module (null when there is none).
void AddJoblistModuleClient(IJoblistModuleClient *Client);
// Unregisters the client and hands it null when a module exists.
void RemoveJoblistModuleClient(IJoblistModuleClient *Client);
TdmJoblistModule *CurrentJoblistModule();
// The job-list module announces itself after its creation and null before it goes.
void PublishJoblistModule(TdmJoblistModule *Module);

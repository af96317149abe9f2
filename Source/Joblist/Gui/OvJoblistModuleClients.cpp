/*
 * Keeps one process-wide list of clients and the current job-list module, and tells the clients
 * whenever that module changes. The client pointers are not owned, so a client must unregister
 * before it is destroyed.
 */
#include "Joblist/Gui/OvJoblistModuleClients.h"

#include <algorithm>
#include <vector>

namespace
{
struct TJoblistModuleClientList {
    std::vector<IJoblistModuleClient *> Clients;
    TdmJoblistModule *Current = nullptr;
};

TJoblistModuleClientList &JoblistModuleClientList()
{
    static TJoblistModuleClientList list;
    return list;
}
} // namespace

void AddJoblistModuleClient(IJoblistModuleClient *Client)
{
    if (!Client)
        return;
    auto &list = JoblistModuleClientList();
    // Adding a client twice keeps one entry, but it is told the current module again.
    if (std::find(list.Clients.begin(), list.Clients.end(), Client) == list.Clients.end())
        list.Clients.push_back(Client);
    Client->JoblistModuleChanged(list.Current);
}

void RemoveJoblistModuleClient(IJoblistModuleClient *Client)
{
    auto &list = JoblistModuleClientList();
    const auto it = std::find(list.Clients.begin(), list.Clients.end(), Client);
    if (it == list.Clients.end())
        return;
    list.Clients.erase(it);
    if (list.Current)
        Client->JoblistModuleChanged(nullptr);
}

TdmJoblistModule *CurrentJoblistModule()
{
    return JoblistModuleClientList().Current;
}

void PublishJoblistModule(TdmJoblistModule *Module)
{
    auto &list = JoblistModuleClientList();
    if (list.Current == Module)
        return;
    // Set before the loop, so a client registering during a callback gets the new module at once,
    // though the copy below lacks it.
    list.Current = Module;
    // A client may unregister while it is told.
    const std::vector<IJoblistModuleClient *> clients = list.Clients;
    for (IJoblistModuleClient *c : clients)
        if (std::find(list.Clients.begin(), list.Clients.end(), c) != list.Clients.end())
            c->JoblistModuleChanged(Module);
}

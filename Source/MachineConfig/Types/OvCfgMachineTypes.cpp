/*
 * Passes the current machine from one shared handler to its registered clients. A new machine goes
 * through the handler's SetMachine to the clients' MachineChanged, where TBaseMachineClient moves
 * its notify registration from the old machine to the new one. A later MachineDataChanged ends in
 * ReloadData.
 */
#include "MachineConfig/Types/OvCfgMachineTypes.h"

TMachineHandler::TMachineHandler()
    : TInterfaceNotifier(nullptr, QStringLiteral("TMachineHandler"))
{
}

TMachineHandler::~TMachineHandler()
{
    // Clients still registered get null here, while the base part that iterates them still exists.
    SetMachine(nullptr);
}

void TMachineHandler::SetMachine(IMachine *Value)
{
    if (Value == FMachine)
        return;
    // Stored before the loop, so a client that calls Machine() during its callback already gets
    // the new value.
    FMachine = Value;
    IterateClients([Value](IInterface *Client) {
        if (auto *client = Supports<INotifyMachineChanged>(Client))
            client->MachineChanged(Value);
    });
}

int TMachineHandler::AddClient(IInterface *Client)
{
    const int index = TInterfaceNotifier::AddClient(Client);
    if (auto *client = Supports<INotifyMachineChanged>(Client))
        client->MachineChanged(FMachine);
    return index;
}

int TMachineHandler::RemoveClient(IInterface *Client)
{
    const int index = TInterfaceNotifier::RemoveClient(Client);
    if (auto *client = Supports<INotifyMachineChanged>(Client))
        client->MachineChanged(nullptr);
    return index;
}

TMachineHandler &MachineHandler()
{
    static TMachineHandler handler;
    return handler;
}

// --- TBaseMachineClient ------------------------------------------------------------------

TBaseMachineClient::~TBaseMachineClient()
{
    // A descendant leaves in its own destructor; this is the last guard.
    if (FRegistered)
        MachineHandler().RemoveClient(this);
}

void TBaseMachineClient::RegisterClient()
{
    if (FRegistered)
        return;
    FRegistered = true;
    MachineHandler().AddClient(this);
}

void TBaseMachineClient::UnregisterClient()
{
    if (!FRegistered)
        return;
    FRegistered = false;
    // Calls back MachineChanged(nullptr), which also ends the notify registration at the old
    // machine and leaves FMachine null.
    MachineHandler().RemoveClient(this);
}

void TBaseMachineClient::SetMachine(IMachine *Value)
{
    if (Value == FMachine)
        return;
    IMachine *old = FMachine;
    SetNotifyRegistration(old, this, false);
    FMachine = Value;
    SetNotifyRegistration(Value, this, true);
}

void TBaseMachineClient::MachineDataChanged(IInterface *)
{
    ReloadData();
}

void TBaseMachineClient::ReloadData()
{
    LoadData();
    // Runs after LoadData, so the callback sees the reloaded data.
    if (OnReloadData)
        OnReloadData(this);
}

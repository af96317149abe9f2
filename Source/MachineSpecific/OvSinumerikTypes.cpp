/*
 * Updates the live machine data and passes PLC access and readiness on to registered clients. The
 * alarm and handler setters return early on an equal value, so a repeated one causes no
 * notification. The handler keeps plain client pointers and calls those that implement the
 * matching interface.
 */
#include "MachineSpecific/OvSinumerikTypes.h"

#include <algorithm>

void TChgObjectData::WriteData(int ItemId, const QVariant &Value)
{
    if (OnWriteData)
        OnWriteData(this, ItemId, Value);
}

void TAlarmData::SetAlarmList(const QString &V)
{
    if (V == FAlarmList)
        return;
    FAlarmList = V;
    FAlarmListChanged = !FAlarmListChanged;
    Change();
}

void TAlarmData::SetAlarmProtocol(const QString &V)
{
    if (V == FAlarmProtocol)
        return;
    FAlarmProtocol = V;
    FAlarmProtocolChanged = !FAlarmProtocolChanged;
    Change();
}

void TProgramData::SetLine(int Index, const QString &V)
{
    if (Index >= 1 && Index <= 3)
        Store(FLines[Index - 1], V);
}

void TProgramData::SetLines(const QStringList &Lines, bool RemoveBlanks)
{
    TObjectDataUpdate bracket(*this);
    // With RemoveBlanks, "G1 ", "" and "M30" become "G1", "M30" and an empty third line.
    int next = 1;
    for (const QString &raw : Lines) {
        if (next > 3)
            break;
        QString line = raw;
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (RemoveBlanks && line.isEmpty())
            continue;
        SetLine(next++, line);
    }
    for (; next <= 3; ++next)
        SetLine(next, QString());
}

void TPlcModuleHandler::SetPlc(IPLCData *Value)
{
    if (Value == FPlc)
        return;
    FPlc = Value;
    // Looping over a copy lets a callback add or remove clients without invalidating the
    // iteration.
    for (IInterface *c : std::vector<IInterface *>(FClients))
        if (auto *client = dynamic_cast<IPlcDataClient *>(c))
            client->PlcDataChanged(FPlc);
}

void TPlcModuleHandler::TellReady()
{
    for (IInterface *c : std::vector<IInterface *>(FClients))
        if (auto *client = dynamic_cast<IPlcReadyClient *>(c))
            client->PlcReadyChanged(FServerReady);
}

void TPlcModuleHandler::SetServerReady(bool Value)
{
    if (Value == FServerReady)
        return;
    FServerReady = Value;
    TellReady();
}

void TPlcModuleHandler::SetToolsInSync(bool Value)
{
    if (Value == FToolsInSync)
        return;
    FToolsInSync = Value;
    // Clients are called with the unchanged server readiness, so one that needs the tool state
    // must read ToolsInSync itself.
    TellReady();
}

void TPlcModuleHandler::AddClient(IInterface *Client)
{
    if (!Client || std::find(FClients.begin(), FClients.end(), Client) != FClients.end())
        return;
    FClients.push_back(Client);
    // A late client gets the current access at once, possibly null, but no readiness call.
    if (auto *client = dynamic_cast<IPlcDataClient *>(Client))
        client->PlcDataChanged(FPlc);
}

void TPlcModuleHandler::RemoveClient(IInterface *Client)
{
    const auto it = std::find(FClients.begin(), FClients.end(), Client);
    if (it == FClients.end())
        return;
    FClients.erase(it);
    // The null makes the client drop its pointer; an unregistered one has already returned above.
    if (auto *client = dynamic_cast<IPlcDataClient *>(Client))
        client->PlcDataChanged(nullptr);
}

TPlcModuleHandler &PlcModuleHandler()
{
    static TPlcModuleHandler handler;
    return handler;
}

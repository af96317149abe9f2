/*
 * Passes frame reads and writes from the bus to the connected control, after checking the caller.
 */
#include "Platform/OpcServer/SinumerikBaseFrames.h"

#include "Platform/OpcServer/SinumerikServerCore.h"

TBaseFrames::TBaseFrames(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core)
    : TDBusObjectBase(guard, owner), FCore(core)
{
}

TBaseFrames::~TBaseFrames() = default;

// Looked up anew for each call, since the connection can come and go. Call it inside SafeCall, as
// it throws when there is no server.
IDataServer &TBaseFrames::Server() const
{
    IDataServer *server = FCore.DataList().Server();
    if (!server)
        throw EAutomationError(OvDBus::ErrorNotConnected(), QStringLiteral("Not connected to the control"));
    return *server;
}

// Begin and end only check the caller; nothing is batched, and each SetPosition writes at once.
void TBaseFrames::BeginUpdate() { CheckCaller(); }

void TBaseFrames::EndUpdate() { CheckCaller(); }

TCoordinate TBaseFrames::GetPosition(int Index)
{
    if (!CheckCaller())
        return {};
    return SafeCall<TCoordinate>([&] {
        TCoordinate position;
        Server().GetBaseFrame(Index, position.X, position.Y, position.Z);
        return position;
    });
}

void TBaseFrames::SetPosition(int Index, double X, double Y, double Z)
{
    if (!CheckCaller())
        return;
    SafeCall<int>([&] {
        Server().SetBaseFrame(Index, X, Y, Z);
        return 0;
    });
}

/*
 * Offers the control's file operations to bus clients. Delete, copy and list return a handle,
 * under which Progress and ListResult later look up the state in the server's shared table; the
 * other operations answer directly. Each method checks the caller first and returns a neutral
 * value when refused. Clients end with ReleaseHandle.
 */
#include "Platform/OpcServer/SinumerikDhServer.h"

#include "Platform/OpcServer/SinumerikHandleTable.h"
#include "Platform/OpcServer/SinumerikServerCore.h"

TDhServer::TDhServer(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core)
    : TDBusObjectBase(guard, owner), FCore(core)
{
}

TDhServer::~TDhServer() = default;

// Throws when no control is connected, so the methods call it within SafeCall.
IDataServer &TDhServer::Server() const
{
    IDataServer *server = FCore.DataList().Server();
    if (!server)
        throw EAutomationError(OvDBus::ErrorNotConnected(), QStringLiteral("Not connected to the control"));
    return *server;
}

bool TDhServer::ExistFile(const QString &FileName, bool InNck)
{
    if (!CheckCaller())
        return false;
    return SafeCall<bool>([&] { return Server().DhExistFile(FileName, InNck); });
}

int TDhServer::DeleteFile(const QString &FileName, bool InNck)
{
    if (!CheckCaller())
        return 0;
    return SafeCall<int>([&] {
        IDataServer &server = Server();
        // The handle is reserved before the work is posted, so the work has an entry to report to
        // and the client can poll as soon as it has the number.
        const int handle = server.NewHandle();
        server.PostDeleteFile(handle, FileName, InNck);
        return handle;
    });
}

int TDhServer::CopyFile(const QString &FileName, bool InNck)
{
    if (!CheckCaller())
        return 0;
    return SafeCall<int>([&] {
        IDataServer &server = Server();
        const int handle = server.NewHandle();
        server.PostCopyFile(handle, FileName, InNck);
        return handle;
    });
}

void TDhServer::ReleaseHandle(int Handle)
{
    if (!CheckCaller())
        return;
    SafeCall<int>([&] {
        Server().PostReleaseHandle(Handle);
        return 0;
    });
}

int TDhServer::Progress(int Handle)
{
    // A refused caller gets -1, the same answer as for an unknown handle.
    if (!CheckCaller())
        return -1;
    return SafeCall<int>([&] {
        // Called only for its exception: without a connection the client gets an error instead of
        // an old state from the table.
        Server();
        return FCore.Handles().Progress(Handle);
    });
}

QString TDhServer::MakeProperDhFileName(const QString &FileName)
{
    if (!CheckCaller())
        return {};
    // Works on the text alone, so it needs no connection and no SafeCall.
    return OvDhNames::MakeProperDhFileName(FileName);
}

QString TDhServer::MakeProperNcFileName(const QString &FileName)
{
    if (!CheckCaller())
        return {};
    return OvDhNames::MakeProperNcFileName(FileName);
}

bool TDhServer::Cancel(int Handle)
{
    if (!CheckCaller())
        return false;
    return SafeCall<bool>([&] { return Server().DhCancel(Handle); });
}

bool TDhServer::Select(const QString &FileName, int Channel)
{
    if (!CheckCaller())
        return false;
    return SafeCall<bool>([&] { return Server().DhSelect(FileName, Channel); });
}

int TDhServer::ListStart(const QString &Folder)
{
    if (!CheckCaller())
        return 0;
    return SafeCall<int>([&] {
        IDataServer &server = Server();
        const int handle = server.NewHandle();
        // Only the handle is returned here; the client fetches the lines with ListResult.
        server.DhList(handle, Folder);
        return handle;
    });
}

QStringList TDhServer::ListResult(int Handle)
{
    if (!CheckCaller())
        return {};
    return SafeCall<QStringList>([&] {
        Server();
        // An unknown handle has an empty result and so gives an empty list, which looks the same
        // as an empty folder. Progress tells them apart, with -1 for the unknown handle.
        return THandleTable::ParseList(FCore.Handles().Result(Handle));
    });
}

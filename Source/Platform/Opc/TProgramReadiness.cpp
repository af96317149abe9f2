/*
 * Announces a running program on the bus by exporting its Ready object and then taking its bus
 * name. Each failed step undoes the earlier registration, so Announce can be called again; after a
 * success it just answers true. The destructor withdraws only what was announced.
 */
#include "Platform/Opc/TProgramReadiness.h"

#include "Platform/Opc/TCallerGuard.h"
#include "Platform/Opc/TDBusReady.h"

TProgramReadiness::TProgramReadiness(const QDBusConnection &connection, const QString &program)
    : FConnection(connection), FProgram(program)
{
}

TProgramReadiness::~TProgramReadiness()
{
    if (!FAnnounced)
        return;
    // The name goes first, so that nobody finds the name without its object.
    FConnection.unregisterService(FBusName);
    FConnection.unregisterObject(FPath);
}

bool TProgramReadiness::Announce(const QString &busName, const QString &path, QString &error)
{
    if (FAnnounced)
        return true;
    if (!FConnection.isConnected()) {
        error = QStringLiteral("no session bus");
        return false;
    }
    FGuard = std::make_unique<TCallerGuard>(FConnection);
    FReady = std::make_unique<TDBusReady>(*FGuard, FProgram);
    FReady->ExportReady();
    if (!FConnection.registerObject(path, FReady.get(), QDBusConnection::ExportAdaptors)) {
        error = QStringLiteral("the path %1 is taken").arg(path);
        FReady.reset();
        return false;
    }
    // Taken last: whoever sees the name appear can call the object at once.
    if (!FConnection.registerService(busName)) {
        error = QStringLiteral("the bus name %1 is taken").arg(busName);
        FConnection.unregisterObject(path);
        FReady.reset();
        return false;
    }
    FBusName = busName;
    FPath = path;
    FAnnounced = true;
    return true;
}

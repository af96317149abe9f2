/*
 * Assembles the server on one D-Bus connection: the core, the item server, and a root object with
 * which four classes are registered, each by a function that builds an object and its adaptors.
 * The constructor only builds; clients can reach the server after Export has put both fixed
 * objects on the bus and then claimed the service name. The end runs the other way round: the name
 * is given up first, then the core is shut down, and the objects go before the registry, guard and
 * core they refer to.
 */
#include "Platform/OpcServer/SinumerikServerProgram.h"

#include "Platform/OpcServer/SinumerikBaseFrames.h"
#include "Platform/OpcServer/SinumerikDhServer.h"
#include "Platform/OpcServer/SinumerikOpcServer.h"
#include "Platform/OpcServer/SinumerikPlcServer.h"
#include "Platform/OpcServer/SinumerikToolServer.h"

#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/TCallerGuard.h"
#include "Platform/Opc/TDBusObjects.h"
#include "Platform/Opc/TOpcItemServer.h"
#include "Platform/Opc/TServerQuitRule.h"

#include "OvBaseFramesAdaptor.h"
#include "OvDhServer2Adaptor.h"
#include "OvDhServerAdaptor.h"
#include "OvFactoryAdaptor.h"
#include "OvItemServerAdaptor.h"
#include "OvObjectAdaptor.h"
#include "OvSinReadyAdaptor.h"
#include "OvSinumerikPLCAdaptor.h"
#include "OvToolServer2Adaptor.h"
#include "OvToolServerAdaptor.h"

#include <QCoreApplication>

QString TSinumerikRoot::Ping()
{
    // A caller the guard turns down gets an empty string instead of the name and version.
    if (!CheckCaller())
        return {};
    return QStringLiteral("OvOPCSin ") + QCoreApplication::applicationVersion();
}

TSinumerikServerProgram::TSinumerikServerProgram(const QDBusConnection &connection,
                                                 const TSinumerikServerCore::TOptions &options, bool activated,
                                                 QObject *parent)
    : QObject(parent), FConnection(connection)
{
    FCore = std::make_unique<TSinumerikServerCore>(connection, options);
    FGuard = std::make_unique<TCallerGuard>(connection);
    FRegistry = std::make_unique<TDBusObjects>(connection);
    FItemServer = std::make_unique<TOpcItemServer>(*FGuard, *FRegistry, OvDBus::OpcItemServerPath());
    // The items are defined against the core, so the core has to exist before this call and
    // outlast the item server.
    DefineSinumerikItems(*FItemServer, *FCore);
    new TItemServerAdaptor(FItemServer.get()); // owned by the server (Qt parent)

    FRoot = std::make_unique<TSinumerikRoot>(*FGuard, *FRegistry);
    new TFactoryAdaptor(FRoot.get()); // owned by the root (Qt parent)
    new TSinReadyAdaptor(FRoot.get());
    // The class functions below capture these references, not the owning pointers. They hold
    // because the destructor removes the objects and the root, while FCore and FGuard live on
    // until the members themselves are destroyed.
    TSinumerikServerCore &core = *FCore;
    TCallerGuard &guard = *FGuard;
    const QString root = OvDBus::OpcServerRootPath();
    FRoot->RegisterClass(QStringLiteral("OvOPCSin.DhServer"), root + QStringLiteral("/DhServer"),
                         [&core, &guard](const QString &owner) -> std::unique_ptr<TDBusObjectBase> {
                             auto object = std::make_unique<TDhServer>(guard, owner, core);
                             // Each adaptor adds one D-Bus interface to the same object and, as
                             // its Qt child, is deleted with it. This class therefore answers
                             // under both the first and the second interface.
                             new TDhServerAdaptor(object.get());
                             new TDhServer2Adaptor(object.get());
                             new TObjectAdaptor(object.get());
                             return object;
                         });
    FRoot->RegisterClass(QStringLiteral("OvOPCSin.BaseFrames"), root + QStringLiteral("/BaseFrames"),
                         [&core, &guard](const QString &owner) -> std::unique_ptr<TDBusObjectBase> {
                             auto object = std::make_unique<TBaseFrames>(guard, owner, core);
                             new TBaseFramesAdaptor(object.get());
                             new TObjectAdaptor(object.get());
                             return object;
                         });
    FRoot->RegisterClass(QStringLiteral("OvOPCSin.ToolServer"), root + QStringLiteral("/ToolServer"),
                         [&core, &guard](const QString &owner) -> std::unique_ptr<TDBusObjectBase> {
                             auto object = std::make_unique<TToolServer>(guard, owner, core);
                             new TToolServerAdaptor(object.get());
                             new TToolServer2Adaptor(object.get());
                             new TObjectAdaptor(object.get());
                             return object;
                         });
    FRoot->RegisterClass(QStringLiteral("OvOPCSin.SinumerikPLC"), root + QStringLiteral("/SinumerikPLC"),
                         [&core, &guard](const QString &owner) -> std::unique_ptr<TDBusObjectBase> {
                             auto object = std::make_unique<TSinumerikPLC>(guard, owner, core);
                             new TSinumerikPLCAdaptor(object.get());
                             new TObjectAdaptor(object.get());
                             return object;
                         });
    FQuitRule = std::make_unique<TServerQuitRule>(*FRegistry, activated);
    // The name is given up before the signal goes out, so however long the program takes to end,
    // new clients are no longer directed to it.
    connect(FQuitRule.get(), &TServerQuitRule::QuitRequested, this, [this] {
        ReleaseName();
        Q_EMIT QuitRequested();
    });
}

// The order matters: the name goes first, and the core shuts down while the objects that refer to
// it still exist.
TSinumerikServerProgram::~TSinumerikServerProgram()
{
    ReleaseName();
    FCore->Shutdown();
    if (FExported) {
        FConnection.unregisterObject(OvDBus::OpcItemServerPath());
        FConnection.unregisterObject(OvDBus::OpcServerRootPath());
    }
    // The rule goes before the registry is emptied, so removing the objects cannot raise
    // QuitRequested from a program already being destroyed.
    FQuitRule.reset();
    FRegistry->RemoveAll();
    // The root and the item server were built with a reference to the registry, so they go before
    // it.
    FRoot.reset();
    FItemServer.reset();
    FRegistry.reset();
}

void TSinumerikServerProgram::ReleaseName()
{
    // First of all: from now on the bus starts a new server for a new client, instead of
    // handing it this one, whose objects are about to go.
    if (FNameOwned)
        FConnection.unregisterService(OvDBus::OpcServerName());
    // Clearing the flag makes a second call do nothing, as when the destructor follows a quit
    // request.
    FNameOwned = false;
}

int TSinumerikServerProgram::LiveObjects() const { return FRegistry->Count(); }

bool TSinumerikServerProgram::Export(QString &error)
{
    // Both paths are registered before the name, so a client that finds the name also finds the
    // objects behind it. ExportAdaptors exposes just the adaptors' interfaces, not the objects'
    // own slots and signals.
    if (!FConnection.registerObject(OvDBus::OpcItemServerPath(), FItemServer.get(), QDBusConnection::ExportAdaptors) ||
        !FConnection.registerObject(OvDBus::OpcServerRootPath(), FRoot.get(), QDBusConnection::ExportAdaptors)) {
        error = QStringLiteral("the server's objects could not be exported: ") + FConnection.lastError().message();
        return false;
    }
    // Set before the name is claimed: if that fails, the destructor still takes both paths off the
    // bus.
    FExported = true;
    if (!FConnection.registerService(OvDBus::OpcServerName())) {
        error = QStringLiteral("already running in this session");
        return false;
    }
    FNameOwned = true;
    return true;
}

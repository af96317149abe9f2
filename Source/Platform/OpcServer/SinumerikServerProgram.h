#pragma once
// The server program without its window: the core, the item server, the factory of the
// four automation classes (with Ready on the same path) and the bus name, which is the
// program's single-instance guard. The quit rule ends an activated server when its last
// object is released; the name is given up before the program is asked to quit.

#include "Platform/OpcServer/SinumerikServerCore.h"

#include "Platform/Opc/TDBusFactory.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>

class TCallerGuard;
class TDBusObjects;
class TOpcItemServer;
class TServerQuitRule;

// The factory at the program's root path also answers org.orvano.Ready.
class TSinumerikRoot : public TDBusFactory
{
    Q_OBJECT
public:
    using TDBusFactory::TDBusFactory;
public Q_SLOTS:
    QString Ping();
};

class TSinumerikServerProgram : public QObject
{
    Q_OBJECT
public:
    TSinumerikServerProgram(const QDBusConnection &connection, const TSinumerikServerCore::TOptions &options,
                            bool activated, QObject *parent = nullptr);
    ~TSinumerikServerProgram() override;

    // Exports the objects and takes the bus name; false with error when the name is
    // taken ("already running in this session") or the bus refused.
    bool Export(QString &error);
    // Gives the bus name up, as the program does before it asks to quit and before
    // anything is torn down, so that no new client is handed a server on its way out.
    void ReleaseName();

    TSinumerikServerCore &Core() { return *FCore; }
    TDBusObjects &Registry() { return *FRegistry; }
    TOpcItemServer &ItemServer() { return *FItemServer; }
    TSinumerikRoot &Root() { return *FRoot; }
    int LiveObjects() const;

Q_SIGNALS:
    void QuitRequested();

private:
    QDBusConnection FConnection;
    std::unique_ptr<TSinumerikServerCore> FCore;
    std::unique_ptr<TCallerGuard> FGuard;
    std::unique_ptr<TDBusObjects> FRegistry;
    std::unique_ptr<TOpcItemServer> FItemServer;
    std::unique_ptr<TSinumerikRoot> FRoot;
    std::unique_ptr<TServerQuitRule> FQuitRule;
    bool FExported = false;
    bool FNameOwned = false;
};

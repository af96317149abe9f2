#pragma once
// org.orvano.OvOPCSin.Factory: a new object per CreateObject call, made by the creator
// registered for its ProgID and owned by the caller.

#include "Platform/Opc/TDBusObjectBase.h"

#include <QDBusObjectPath>

#include <functional>
#include <memory>
#include <vector>

class TDBusObjects;

class TDBusFactory : public TDBusObjectBase
{
    Q_OBJECT
public:
    // Makes the object for owner (adaptors attached); classPath is where the registry
    // numbers it.
    using TCreator = std::function<std::unique_ptr<TDBusObjectBase>(const QString &owner)>;

    TDBusFactory(TCallerGuard &guard, TDBusObjects &registry, QObject *parent = nullptr);
    ~TDBusFactory() override;

    // ProgIDs compare without case.
    void RegisterClass(const QString &progId, const QString &classPath, TCreator creator);

public Q_SLOTS:
    QDBusObjectPath CreateObject(const QString &progId);

private:
    struct TClass {
        QString ProgId;
        QString ClassPath;
        TCreator Creator;
    };
    TDBusObjects &FRegistry;
    std::vector<TClass> FClasses;
};

/*
 * Creates an exported object for a ProgID. CreateObject picks the first match among the classes
 * added by RegisterClass, has its creator make the object and hands that to the registry, which
 * owns it from then on. Failures are thrown inside SafeCall, which turns them into error replies.
 */
#include "Platform/Opc/TDBusFactory.h"

#include "Platform/Opc/TDBusObjects.h"

TDBusFactory::TDBusFactory(TCallerGuard &guard, TDBusObjects &registry, QObject *parent)
    : TDBusObjectBase(guard, QString(), parent), FRegistry(registry)
{
}

TDBusFactory::~TDBusFactory() = default;

void TDBusFactory::RegisterClass(const QString &progId, const QString &classPath,
                                 TCreator creator)
{
    FClasses.push_back({progId, classPath, std::move(creator)});
}

QDBusObjectPath TDBusFactory::CreateObject(const QString &progId)
{
    if (!CheckCaller())
        return {};
    return SafeCall<QDBusObjectPath>([&]() -> QDBusObjectPath {
        for (const TClass &cls : FClasses) {
            if (cls.ProgId.compare(progId, Qt::CaseInsensitive) != 0)
                continue;
            // An in-process call has no sender, so the owner is empty and the object is not tied
            // to one connection.
            const QString owner = calledFromDBus() ? message().service() : QString();
            const QDBusObjectPath path = FRegistry.Add(cls.Creator(owner), cls.ClassPath);
            if (path.path().isEmpty())
                throw EAutomationError(OvDBus::ErrorFailed(),
                                       QStringLiteral("Object could not be exported"));
            return path;
        }
        throw EAutomationError(OvDBus::ErrorClassNotRegistered(),
                               QStringLiteral("Class not registered"));
    });
}

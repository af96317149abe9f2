/*
 * Decides whether a bus caller runs under the expected uid. IsAllowed looks up the uid of a new
 * name, caches it and sets a watch on the name; later calls are answered from the cache. When the
 * name leaves the bus, the watcher calls Forget, which drops both entry and watch.
 */
#include "Platform/Opc/TCallerGuard.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

#include <unistd.h>

TCallerGuard::TCallerGuard(const QDBusConnection &connection, TUidLookup lookup,
                           std::optional<uint> ownUid, QObject *parent)
    : QObject(parent), FLookup(std::move(lookup)), FOwnUid(ownUid.value_or(::getuid())),
      FWatcher(new QDBusServiceWatcher(QString(), connection,
                                       QDBusServiceWatcher::WatchForUnregistration, this))
{
    if (!FLookup) {
        FLookup = [connection](const QString &name) -> std::optional<uint> {
            QDBusConnectionInterface *bus = connection.interface();
            if (!bus)
                return std::nullopt;
            const QDBusReply<uint> reply = bus->serviceUid(name);
            if (!reply.isValid())
                return std::nullopt;
            return reply.value();
        };
    }
    connect(FWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &TCallerGuard::Forget);
}

TCallerGuard::~TCallerGuard() = default;

bool TCallerGuard::IsAllowed(const QString &sender)
{
    if (sender.isEmpty())
        return false;
    const auto cached = FCache.constFind(sender);
    if (cached != FCache.constEnd())
        return *cached == FOwnUid;
    const std::optional<uint> uid = FLookup(sender);
    if (!uid)
        return false;
    // The uid is kept even when it is the wrong one, so a refused caller costs no second lookup. A
    // failed lookup is not kept and is tried again on the next call.
    FCache.insert(sender, *uid);
    FWatcher->addWatchedService(sender);
    return *uid == FOwnUid;
}

void TCallerGuard::Forget(const QString &name)
{
    FCache.remove(name);
    FWatcher->removeWatchedService(name);
}

/*
 * Owns the exported objects, gives each a bus path and ends them when they are released or their
 * owner leaves the bus. Add takes an object in; RemoveOwnedBy and RemoveAll, like an object's own
 * Release, go through Remove. FOwnerCount holds the number of live objects per owner and decides
 * when the watch on that name begins and ends.
 */
#include "Platform/Opc/TDBusObjects.h"

#include "Platform/Opc/TDBusObjectBase.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

TDBusObjects::TDBusObjects(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), FConnection(connection),
      FWatcher(new QDBusServiceWatcher(QString(), connection,
                                       QDBusServiceWatcher::WatchForUnregistration, this))
{
    connect(FWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &TDBusObjects::RemoveOwnedBy);
}

TDBusObjects::~TDBusObjects()
{
    for (const auto &[path, object] : FObjects)
        FConnection.unregisterObject(path);
}

QDBusObjectPath TDBusObjects::Add(std::unique_ptr<TDBusObjectBase> object,
                                  const QString &classPath)
{
    // Numbers start at 1 per class path and are not reused after a removal, so an old path cannot
    // reach a newer object.
    const quint64 number = ++FNextNumber[classPath];
    const QString path = classPath + QLatin1Char('/') + QString::number(number);
    // On failure the object is destroyed with its unique_ptr; the empty path is what TDBusFactory
    // tests for.
    if (!FConnection.registerObject(path, object.get(), QDBusConnection::ExportAdaptors))
        return {};
    object->SetRegistry(this, path);
    const QString owner = object->Owner();
    FObjects.emplace(path, std::move(object));
    // Only the step from 0 to 1 sets the watch; Remove takes it off at the step back to 0.
    if (!owner.isEmpty() && FOwnerCount[owner]++ == 0) {
        FWatcher->addWatchedService(owner);
        // The owner may have left before its watch was set: then nobody can release it.
        if (FConnection.interface() && !FConnection.interface()->isServiceRegistered(owner))
            QMetaObject::invokeMethod(this, [this, owner] { RemoveOwnedBy(owner); },
                                      Qt::QueuedConnection);
    }
    Q_EMIT ObjectAdded(path);
    Q_EMIT CountChanged(Count());
    return QDBusObjectPath(path);
}

void TDBusObjects::Remove(TDBusObjectBase *object)
{
    if (!object)
        return;
    const auto found = FObjects.find(object->Path());
    if (found == FObjects.end() || found->second.get() != object)
        return;
    FConnection.unregisterObject(found->first);
    const QString owner = object->Owner();
    // The object may be in the middle of its own Release call: free it afterwards.
    object->MarkReleased();
    // release() takes the object out of the unique_ptr first; otherwise the erase below would
    // delete it at once.
    found->second.release()->deleteLater();
    FObjects.erase(found);
    if (!owner.isEmpty() && --FOwnerCount[owner] <= 0) {
        FOwnerCount.remove(owner);
        FWatcher->removeWatchedService(owner);
    }
    Q_EMIT CountChanged(Count());
    if (FObjects.empty())
        Q_EMIT LastReleased();
}

void TDBusObjects::RemoveOwnedBy(const QString &owner)
{
    // Remove erases from FObjects, which would break a loop running over it, so the matches are
    // gathered first.
    std::vector<TDBusObjectBase *> owned;
    for (const auto &[path, object] : FObjects)
        if (object->Owner() == owner)
            owned.push_back(object.get());
    for (TDBusObjectBase *object : owned)
        Remove(object);
}

void TDBusObjects::RemoveAll()
{
    std::vector<TDBusObjectBase *> all;
    for (const auto &[path, object] : FObjects)
        all.push_back(object.get());
    for (TDBusObjectBase *object : all)
        Remove(object);
}

TDBusObjectBase *TDBusObjects::Find(const QString &path) const
{
    const auto found = FObjects.find(path);
    return found == FObjects.end() ? nullptr : found->second.get();
}

void TDBusObjects::ForEach(const std::function<void(TDBusObjectBase &)> &visit) const
{
    // Works on a copy of the pointers so that visit may call Remove; an object removed that way is
    // still visited, since its deletion is deferred.
    std::vector<TDBusObjectBase *> all;
    for (const auto &[path, object] : FObjects)
        all.push_back(object.get());
    for (TDBusObjectBase *object : all)
        visit(*object);
}

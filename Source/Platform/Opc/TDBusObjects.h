#pragma once
// The lifetime registry: every object made for a caller (groups, automation objects,
// per-call proxies, conversations) lives here, exported at "<class path>/<n>" with n
// counting from 1 per class path and never reused in one run, so a stale path fails
// with UnknownObject instead of reaching another client's object. An object ends on
// Release from its owner, when its owner leaves the bus, or with the registry.

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QHash>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

class QDBusServiceWatcher;
class TDBusObjectBase;

class TDBusObjects : public QObject
{
    Q_OBJECT
public:
    explicit TDBusObjects(const QDBusConnection &connection, QObject *parent = nullptr);
    ~TDBusObjects() override;

    // Takes the object (its adaptors already attached), exports it below classPath and
    // watches its owner. Answers the path; an empty path when the export failed.
    QDBusObjectPath Add(std::unique_ptr<TDBusObjectBase> object, const QString &classPath);

    // Unexports the object at once and frees it after the current call has returned.
    void Remove(TDBusObjectBase *object);
    void RemoveOwnedBy(const QString &owner);
    void RemoveAll();

    int Count() const { return static_cast<int>(FObjects.size()); }
    TDBusObjectBase *Find(const QString &path) const;
    // Visits every live object in path order.
    void ForEach(const std::function<void(TDBusObjectBase &)> &visit) const;
    const QDBusConnection &Connection() const { return FConnection; }

Q_SIGNALS:
    void ObjectAdded(const QString &path);
    void CountChanged(int count);
    // The live count fell from 1 to 0.
    void LastReleased();

private:
    QDBusConnection FConnection;
    std::map<QString, std::unique_ptr<TDBusObjectBase>> FObjects; // by path
    QHash<QString, quint64> FNextNumber;                          // by class path
    QHash<QString, int> FOwnerCount;                              // objects per owner
    QDBusServiceWatcher *FWatcher;                                // child of this object
};

#pragma once
// The uid check of every incoming call: a caller must run as our own user. The bus
// tells the uid of a unique name; answers are cached per name and dropped when the
// name leaves the bus (unique names are never reused on one bus).

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

class QDBusServiceWatcher;

class TCallerGuard : public QObject
{
    Q_OBJECT
public:
    // Answers the uid of a bus name, or nothing when the bus does not know it.
    using TUidLookup = std::function<std::optional<uint>(const QString &name)>;

    // lookup defaults to asking the bus; ownUid defaults to getuid().
    explicit TCallerGuard(const QDBusConnection &connection, TUidLookup lookup = {},
                          std::optional<uint> ownUid = std::nullopt, QObject *parent = nullptr);
    ~TCallerGuard() override;

    bool IsAllowed(const QString &sender);
    int CachedCount() const { return static_cast<int>(FCache.size()); }

private:
    void Forget(const QString &name);

    TUidLookup FLookup;
    uint FOwnUid;
    QHash<QString, uint> FCache;
    QDBusServiceWatcher *FWatcher; // child of this object
};

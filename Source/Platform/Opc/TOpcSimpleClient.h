#pragma once
// The OPC DA client kit over the bus: named groups of items with an update rate,
// activation (the bus starts the server when its name has no owner), a synchronous
// first read, a data-change event per item, synchronous writes, and reconnection every
// few seconds after the server was lost.

#include "Platform/Opc/OvDBusTypes.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QDBusServiceWatcher;
class TGroupProxy;

// One group of the client: its settings, and while connected its server-side object.
class TOpcGroup
{
public:
    TOpcGroup(const QString &name, quint32 updateRate, bool active, const QStringList &items);
    ~TOpcGroup();
    TOpcGroup(const TOpcGroup &) = delete;
    TOpcGroup &operator=(const TOpcGroup &) = delete;

    const QString &Name() const { return FName; }
    quint32 UpdateRate() const { return FUpdateRate; }
    bool Active() const { return FActive; }
    const QStringList &Items() const { return FItems; }
    // The revised rate and the canonical signatures the server answered.
    quint32 RevisedUpdateRate() const { return FRevisedRate; }
    QString ItemSignature(int index) const { return FSignatures.value(index); }
    quint32 ItemError(int index) const { return FErrors.value(index); }
    const QString &Path() const { return FPath; }

private:
    friend class TOpcSimpleClient;
    QString FName;
    quint32 FUpdateRate;
    bool FActive;
    QStringList FItems;
    QString FPath;            // empty while not connected
    QString FOwner;           // unique name of the server when connected
    quint32 FRevisedRate = 0;
    QList<quint32> FServerHandles;
    QStringList FSignatures;
    QList<quint32> FErrors;
    std::unique_ptr<TGroupProxy> FProxy;
};

class TOpcSimpleClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 15000;
    static constexpr int DefaultRetryMs = 5000;

    // (group index, item index, value, quality, time stamp)
    using TDataChangeHandler =
        std::function<void(int group, int item, const QVariant &value, quint16 quality,
                           qint64 timeStamp)>;

    explicit TOpcSimpleClient(const QDBusConnection &connection = QDBusConnection::sessionBus(),
                              QObject *parent = nullptr);
    ~TOpcSimpleClient() override;

    void SetProgId(const QString &progId) { FProgId = progId; }
    const QString &ProgId() const { return FProgId; }
    void SetTimeout(int ms) { FTimeoutMs = ms; }
    void SetRetryInterval(int ms) { FRetry.setInterval(ms); }
    void SetOnDataChange(TDataChangeHandler handler) { FOnDataChange = std::move(handler); }
    void SetOnServerLost(std::function<void()> handler) { FOnServerLost = std::move(handler); }
    void SetOnReconnected(std::function<void()> handler) { FOnReconnected = std::move(handler); }

    // Groups in collection order; the group's index is its client handle.
    TOpcGroup &AddGroup(const QString &name, quint32 updateRate, bool active,
                        const QStringList &items);
    int GroupCount() const { return static_cast<int>(FGroups.size()); }
    TOpcGroup &Group(int index) { return *FGroups.at(static_cast<size_t>(index)); }

    // Switching on connects (raising EOpcError when the server cannot be reached or the
    // ProgID is unknown), activates the groups and makes the synchronous first read.
    void SetActive(bool active);
    bool Active() const { return FActive; }

    // The group exists on the server and the server name still has the owner it had.
    bool IsConnected(int group) const;

    // Writes one item synchronously; raises EOpcError on any error.
    void WriteSync(int group, int item, const QVariant &value);

private Q_SLOTS:
    void HandleDataChange(uint groupClientHandle, const QList<TOpcItemValue> &items);

private:
    void Connect();
    void CreateGroups(const QString &owner);
    void Disconnect(bool releaseGroups);
    void FirstRead();
    void ServerGone();
    void TryReconnect();

    QDBusConnection FConnection;
    QString FProgId;
    QString FBusName;
    QString FServerPath;
    int FTimeoutMs = DefaultTimeoutMs;
    bool FActive = false;
    bool FConnected = false;
    std::vector<std::unique_ptr<TOpcGroup>> FGroups;
    TDataChangeHandler FOnDataChange;
    std::function<void()> FOnServerLost;
    std::function<void()> FOnReconnected;
    QDBusServiceWatcher *FWatcher; // child of this object
    QTimer FRetry;
};

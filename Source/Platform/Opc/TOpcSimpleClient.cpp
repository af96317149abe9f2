/*
 * Keeps a client's groups of items alive on an item server and hands their values to callbacks.
 * Switching on resolves the ProgID to a bus name and path, creates the server-side groups, then
 * reads each active group once. Later values arrive as DataChange signals, with the positions of
 * group and item as their client handles. When the server's name loses its owner, the groups are
 * dropped locally, and the retry timer or a new owner of the name starts the same connect path
 * again. FActive is what the user asked for, FConnected whether the groups exist now.
 */
#include "Platform/Opc/TOpcSimpleClient.h"

#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/OvDBusOwner.h"
#include "ov_tgroupproxy.h"
#include "ov_titemserverproxy.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>

namespace {
// Blocks until the reply or its timeout, then turns a bus error into EOpcError. The error's name
// stands in when its message is empty, so the exception still says something.
template <typename Reply> void ThrowOnError(Reply &reply)
{
    reply.waitForFinished();
    if (reply.isError())
        throw EOpcError(reply.error().message().isEmpty() ? reply.error().name()
                                                          : reply.error().message());
}
} // namespace

TOpcGroup::TOpcGroup(const QString &name, quint32 updateRate, bool active,
                     const QStringList &items)
    : FName(name), FUpdateRate(updateRate), FActive(active), FItems(items)
{
}

TOpcGroup::~TOpcGroup() = default;

TOpcSimpleClient::TOpcSimpleClient(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), FConnection(connection),
      FWatcher(new QDBusServiceWatcher(QString(), connection,
                                       QDBusServiceWatcher::WatchForOwnerChange, this))
{
    OvDBus::RegisterDBusTypes();
    FRetry.setInterval(DefaultRetryMs);
    connect(&FRetry, &QTimer::timeout, this, &TOpcSimpleClient::TryReconnect);
    connect(FWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &oldOwner, const QString &newOwner) {
                if (!FActive)
                    return;
                // A direct handover from one owner to another passes through both branches: the
                // old groups are dropped first, which clears FConnected, and the new owner is then
                // tried at once instead of after the retry interval.
                if (FConnected && !oldOwner.isEmpty())
                    ServerGone();
                if (!newOwner.isEmpty() && !FConnected)
                    TryReconnect();
            });
}

TOpcSimpleClient::~TOpcSimpleClient()
{
    if (FActive)
        Disconnect(true);
}

TOpcGroup &TOpcSimpleClient::AddGroup(const QString &name, quint32 updateRate, bool active,
                                      const QStringList &items)
{
    // The groups are held by pointer, so the returned reference stays valid while the list grows.
    // A group added while connected has no path or proxy until the next Connect; until then
    // IsConnected answers false for it.
    FGroups.push_back(std::make_unique<TOpcGroup>(name, updateRate, active, items));
    return *FGroups.back();
}

void TOpcSimpleClient::SetActive(bool active)
{
    if (active == FActive)
        return;
    if (!active) {
        // Cleared first, because the owner-change handler and TryReconnect both give up when it is
        // false.
        FActive = false;
        FRetry.stop();
        Disconnect(true);
        FWatcher->setWatchedServices({});
        return;
    }
    const auto address = OvDBus::OpcServerForProgId(FProgId);
    if (!address)
        throw EOpcError(QStringLiteral("Class not registered"));
    FBusName = address->BusName;
    FServerPath = address->Path;
    // FActive is set only after this succeeds. A failed first connect therefore goes to the caller
    // as an exception and leaves no retry running; retries are for a server lost later.
    Connect();
    FActive = true;
    FWatcher->setWatchedServices({FBusName});
    FirstRead();
}

void TOpcSimpleClient::Connect()
{
    // Without a bus, or when the bus cannot start the server, the owner's lookup throws.
    // A server on its way out (its last client just let go) fails the groups; the bus
    // then starts a new one, and the groups are made there.
    OvDBus::AtNameOwner(
        FConnection, FBusName,
        [this](const QString &owner) {
            try {
                CreateGroups(owner);
            } catch (const EOpcError &) {
                // Groups made before the failure are released on this owner, since another attempt
                // creates them all again. The rethrow lets AtNameOwner see that the attempt
                // failed.
                Disconnect(true);
                throw;
            }
        },
        [](const QDBusError &error) { return EOpcError(error.message()); });
    FConnected = true;
}

// Makes the groups at the owner's unique name, so all calls of one attempt go to the same server
// process. A group's path is stored as soon as it is created, so that Disconnect can release it if
// a later step fails.
void TOpcSimpleClient::CreateGroups(const QString &owner)
{
    TItemServerProxy server(owner, FServerPath, FConnection);
    server.setTimeout(FTimeoutMs);
    for (size_t index = 0; index < FGroups.size(); ++index) {
        TOpcGroup &group = *FGroups[index];
        // Created inactive: items are added and the signal is connected before activation, so the
        // first update finds its handler. The index sent here comes back as groupClientHandle.
        auto created = server.CreateGroup(group.FName, static_cast<uint>(index), group.FUpdateRate, false);
        ThrowOnError(created);
        group.FPath = created.argumentAt<0>().path();
        group.FRevisedRate = created.argumentAt<1>();
        group.FOwner = owner;
        group.FProxy = std::make_unique<TGroupProxy>(owner, group.FPath, FConnection);
        group.FProxy->setTimeout(FTimeoutMs);
        TOpcItemDefList defs;
        for (int item = 0; item < group.FItems.size(); ++item)
            defs << TOpcItemDef{group.FItems[item], static_cast<quint32>(item)};
        auto added = group.FProxy->AddItems(defs);
        ThrowOnError(added);
        group.FServerHandles.clear();
        group.FSignatures.clear();
        group.FErrors.clear();
        // Results are taken in the order of the definitions, so position i in these three lists
        // belongs to FItems[i]. WriteSync and FirstRead rely on that.
        for (const TOpcItemResult &result : added.value()) {
            group.FServerHandles << result.ServerHandle;
            group.FSignatures << result.Signature;
            group.FErrors << result.Error;
        }
        // Only the server's own messages reach the handler: sender is its name.
        FConnection.connect(owner, group.FPath, OvDBus::GroupInterface(), QStringLiteral("DataChange"), this,
                            SLOT(HandleDataChange(uint,QList<TOpcItemValue>)));
        if (group.FActive) {
            auto activated = group.FProxy->SetActive(true);
            ThrowOnError(activated);
        }
    }
}

// Can be called repeatedly, as groups without a path are skipped. Pass false when the server is
// gone and there is nothing left to release; the local state is cleared either way.
void TOpcSimpleClient::Disconnect(bool releaseGroups)
{
    for (const auto &group : FGroups) {
        if (group->FPath.isEmpty())
            continue;
        FConnection.disconnect(group->FOwner, group->FPath, OvDBus::GroupInterface(),
                               QStringLiteral("DataChange"), this,
                               SLOT(HandleDataChange(uint,QList<TOpcItemValue>)));
        if (releaseGroups) {
            // No reply awaited; the bus keeps the order of one connection's messages.
            QDBusMessage release = QDBusMessage::createMethodCall(
                group->FOwner, group->FPath, OvDBus::ObjectInterface(), QStringLiteral("Release"));
            // A release must not start a server that has already ended.
            release.setAutoStartService(false);
            FConnection.send(release);
        }
        group->FPath.clear();
        group->FOwner.clear();
        group->FProxy.reset();
    }
    FConnected = false;
}

// Reports the current values right after connecting, without waiting for a signal. A group whose
// read fails is skipped and leaves the connection up. A failed item is reported as an invalid
// QVariant; quality and time stamp are passed as 0 here.
void TOpcSimpleClient::FirstRead()
{
    for (size_t index = 0; index < FGroups.size(); ++index) {
        TOpcGroup &group = *FGroups[index];
        if (!group.FActive || !group.FProxy || group.FItems.isEmpty())
            continue;
        auto reply = group.FProxy->Read(group.FServerHandles);
        reply.waitForFinished();
        if (reply.isError())
            continue;
        const TOpcReadResultList results = reply.value();
        for (int item = 0; item < results.size() && item < group.FItems.size(); ++item) {
            const TOpcReadResult &result = results[item];
            if (FOnDataChange)
                FOnDataChange(static_cast<int>(index), item,
                              result.Error == OpcResult::Ok ? result.Value : QVariant(), 0, 0);
        }
    }
}

bool TOpcSimpleClient::IsConnected(int group) const
{
    if (group < 0 || static_cast<size_t>(group) >= FGroups.size())
        return false;
    const TOpcGroup &g = *FGroups[static_cast<size_t>(group)];
    // Comparing the owner also notices a server that was replaced before its owner-change signal
    // has been handled here.
    return FConnected && !g.FPath.isEmpty() && OvDBus::NameOwner(FConnection, FBusName) == g.FOwner;
}

void TOpcSimpleClient::WriteSync(int group, int item, const QVariant &value)
{
    if (!IsConnected(group))
        throw EOpcError(QStringLiteral("Group is not connected"));
    TOpcGroup &g = *FGroups[static_cast<size_t>(group)];
    // Server handles are index + 1, so 0 never names an item.
    if (item < 0 || item >= g.FServerHandles.size() || g.FServerHandles[item] == 0)
        throw EOpcError(QStringLiteral("Invalid item handle"));
    auto reply = g.FProxy->Write({TOpcHandleValue{g.FServerHandles[item], value}});
    ThrowOnError(reply);
    const QList<uint> errors = reply.value();
    // The call can succeed while the item fails, so the item's own code is checked too. An empty
    // answer counts as Failed. The code is printed with eight hex digits: 5 gives 0x00000005.
    if (errors.isEmpty() || errors.front() != OpcResult::Ok)
        throw EOpcError(QStringLiteral("Write of %1 failed: 0x%2")
                            .arg(g.FItems[item])
                            .arg(errors.value(0, OpcResult::Failed), 8, 16, QLatin1Char('0')));
}

void TOpcSimpleClient::HandleDataChange(uint groupClientHandle, const QList<TOpcItemValue> &items)
{
    if (!FOnDataChange || groupClientHandle >= FGroups.size())
        return;
    for (const TOpcItemValue &item : items) {
        // Client handles are item positions: with three items, 0 to 2 pass and 3 is skipped.
        if (item.ClientHandle >= static_cast<quint32>(FGroups[groupClientHandle]->FItems.size()))
            continue;
        FOnDataChange(static_cast<int>(groupClientHandle), static_cast<int>(item.ClientHandle),
                      item.Value, item.Quality, item.TimeStamp);
    }
}

void TOpcSimpleClient::ServerGone()
{
    Disconnect(false);
    if (FOnServerLost)
        FOnServerLost();
    FRetry.start();
}

void TOpcSimpleClient::TryReconnect()
{
    // Both the timer and the owner watcher lead here, so a second call after a successful one must
    // not create the groups twice.
    if (!FActive || FConnected)
        return;
    try {
        Connect();
    } catch (const EOpcError &) {
        // Starting a running timer begins its interval anew, so the next try comes a full interval
        // after this failure.
        FRetry.start();
        return;
    }
    FRetry.stop();
    FirstRead();
    if (FOnReconnected)
        FOnReconnected();
}

/*
 * Keeps the client's conversations in FConversations by index and carries their calls and signals
 * over one direct bus connection. Connect asks a topic for a conversation path and records it with
 * the answering program's unique name; Request, Poke, Execute, Advise and Unadvise then look the
 * entry up with Open and go through Call, which waits or queues. Incoming signals enter at
 * HandleSignal and become hot-link or service events. Links are kept by lower-cased item, while
 * the peer is sent the item as first advised.
 */
#include "Platform/Opc/TDdeManager.h"

#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/OvDBusSecrets.h"
#include "Platform/Opc/TDirectBusConnection.h"

#include <QDBusError>

namespace {

const QString BusDaemonName = QStringLiteral("org.freedesktop.DBus");

QString ServiceWatchRule(const QString &busName)
{
    return QStringLiteral("type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                          "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='%1'")
        .arg(busName);
}

} // namespace

TDdeManager::TDdeManager(const QString &busAddress, int syncTimeoutMs, QObject *parent)
    : QObject(parent), FTimeoutMs(syncTimeoutMs),
      FBus(std::make_unique<TDirectBusConnection>(busAddress))
{
    FBus->OnSignal = [this](const TDirectSignal &signal) { HandleSignal(signal); };
}

TDdeManager::~TDdeManager()
{
    // Forget erases from FConversations, so the indexes are gathered before the loop that closes
    // them. FBus still exists here, so each peer can be sent its Close.
    std::vector<int> open;
    for (const auto &[index, conversation] : FConversations)
        open.push_back(index);
    for (const int index : open)
        Forget(index, true);
}

void TDdeManager::LogError(int code, const QString &text)
{
    if (OnLog)
        OnLog(QStringLiteral("DDE-Error (%1): %2").arg(code).arg(OvDBus::MaskSecrets(text)));
}

void TDdeManager::Trace(const QString &text)
{
    if (OnTrace)
        OnTrace(OvDBus::MaskSecrets(text));
}

bool TDdeManager::Connect(int index, const QString &service, const QString &topic, TMode mode)
{
    // An index holds one conversation: the former one is closed even if the new one then fails to
    // open.
    Disconnect(index);
    const QString busName = OvDBus::DdeServiceBusName(service);
    const QString path = OvDBus::DdeTopicPath(service, topic);
    Trace(QStringLiteral("Connect %1 %2|%3").arg(index).arg(service, topic));
    if (!OvDBus::IsValidObjectPath(path)) {
        LogError(ErrNoConversation, QStringLiteral("Invalid topic %1").arg(topic));
        return false;
    }
    // Auto-start: an installed activation file starts the service's program.
    const TDirectReply reply = FBus->Call(
        {busName, path, OvDBus::DdeTopicInterface(), QStringLiteral("Open"), {}, true}, FTimeoutMs);
    // Path and sender are both needed: later calls go to that unique name at that path, so a
    // program that takes over the bus name is not sent calls for a conversation it did not open.
    if (!reply.Ok || reply.Args.isEmpty() || reply.Sender.isEmpty()) {
        LogError(ErrNoConversation, QStringLiteral("%1|%2: %3").arg(service, topic, reply.ErrorMessage));
        return false;
    }
    TConversation conversation;
    conversation.Service = service;
    conversation.BusName = busName;
    conversation.Owner = reply.Sender;
    conversation.Path = reply.Args.front();
    conversation.Mode = mode;
    // One watch per bus name serves every conversation with it. A name whose watch failed is not
    // recorded, so the next Connect tries again.
    if (!FServiceNames.contains(busName)) {
        QString error;
        if (FBus->AddMatch(ServiceWatchRule(busName), &error))
            FServiceNames.insert(busName, service);
        else // the conversation still works; only its loss would go unnoticed
            LogError(ErrNoConversation, QStringLiteral("Cannot watch %1: %2").arg(service, error));
    }
    FConversations[index] = std::move(conversation);
    return true;
}

void TDdeManager::Forget(int index, bool sendClose)
{
    const auto found = FConversations.find(index);
    if (found == FConversations.end())
        return;
    const TConversation &conversation = found->second;
    // The reference points into the map entry, so Close must be sent before the erase.
    if (sendClose) // no reply awaited
        FBus->Send({conversation.Owner, conversation.Path, OvDBus::DdeConversationInterface(),
                    QStringLiteral("Close"), {}, false});
    FConversations.erase(found);
}

void TDdeManager::Disconnect(int index)
{
    if (FConversations.count(index))
        Trace(QStringLiteral("Disconnect %1").arg(index));
    Forget(index, true);
}

bool TDdeManager::IsConnected(int index) const { return FConversations.count(index) > 0; }

QString TDdeManager::ConversationPath(int index) const
{
    const auto found = FConversations.find(index);
    return found == FConversations.end() ? QString() : found->second.Path;
}

QString TDdeManager::BusName() const { return FBus->UniqueName(); }

// The pointer refers into FConversations and holds until that index is erased; map entries do not
// move when others come or go.
TDdeManager::TConversation *TDdeManager::Open(int index)
{
    const auto found = FConversations.find(index);
    if (found == FConversations.end()) {
        LogError(ErrNoConversation, QStringLiteral("Conversation %1 is not open").arg(index));
        return nullptr;
    }
    return &found->second;
}

bool TDdeManager::Call(int index, TConversation &conversation, const QString &member,
                       const QStringList &args, int timeoutCode, const QString &what,
                       QString *answer)
{
    // A call begun while a synchronous one is still waiting is refused, queued ones included, and
    // logged as 16397.
    if (FInCall) {
        LogError(ErrReentry, member + QStringLiteral(" reentry: ") + what);
        return false;
    }
    const TDirectCall call{conversation.Owner, conversation.Path,
                           OvDBus::DdeConversationInterface(), member, args, false};
    if (OnTrace) // formatted only when traced: this runs for every call
        Trace(QStringLiteral("%1 %2 %3").arg(member).arg(index).arg(what));

    // A caller that passes answer needs the reply, so it waits even in Async mode: Request works
    // this way, whereas Poke and Execute pass null and are queued.
    if (conversation.Mode == TMode::Async && !answer) {
        // Accepted means queued; a later error raises the asynchronous-result event.
        const bool queued = FBus->CallAsync(
            call, FTimeoutMs, [this, index, what, timeoutCode](const TDirectReply &reply) {
                // This may run long after Call has returned, so index and what are copies and the
                // conversation is not touched: it may have been closed meanwhile.
                if (reply.Ok)
                    return;
                LogError(reply.ErrorName == QDBusError::errorString(QDBusError::NoReply)
                             ? timeoutCode
                             : ErrNotProcessed,
                         what + QStringLiteral(": ") + reply.ErrorMessage);
                if (OnAsyncError)
                    OnAsyncError(index, what, reply.ErrorName, OvDBus::MaskSecrets(reply.ErrorMessage));
            });
        if (!queued)
            LogError(ErrNoConversation, what + QStringLiteral(": not sent"));
        return queued;
    }

    FInCall = true;
    const TDirectReply reply = FBus->Call(call, FTimeoutMs);
    FInCall = false;
    if (reply.Ok) {
        if (answer)
            *answer = reply.Args.value(0);
        return true;
    }
    const QString &name = reply.ErrorName;
    // Starts from the general refusal and narrows it by error name: a Poke that ends in NoReply
    // gives 16395, an Execute 16389, a peer's busy error 16385, and a conversation object that no
    // longer exists (UnknownObject) 16394.
    int code = ErrNotProcessed;
    if (name == OvDBus::ErrorDdeBusy())
        code = ErrBusy;
    else if (name == QDBusError::errorString(QDBusError::NoReply) ||
             name == QDBusError::errorString(QDBusError::Timeout))
        code = timeoutCode;
    else if (OvDBus::IsTransportError(name) ||
             name == QDBusError::errorString(QDBusError::UnknownObject))
        code = ErrNoConversation;
    LogError(code, what + QStringLiteral(": ") + reply.ErrorMessage);
    return false;
}

bool TDdeManager::Request(int index, const QString &item, QString &data)
{
    // Set before anything can fail, so each early return leaves the mark in place; a good reply
    // replaces it at the end.
    data = QStringLiteral("#");
    TConversation *conversation = Open(index);
    if (!conversation)
        return false;
    QString answer;
    if (!Call(index, *conversation, QStringLiteral("Request"), {item}, ErrRequestTimeout, item,
              &answer))
        return false;
    data = answer;
    return true;
}

bool TDdeManager::Poke(int index, const QString &item, const QString &data)
{
    TConversation *conversation = Open(index);
    return conversation && Call(index, *conversation, QStringLiteral("Poke"), {item, data},
                                ErrPokeTimeout, item + QLatin1Char('=') + data, nullptr);
}

bool TDdeManager::Execute(int index, const QString &command)
{
    TConversation *conversation = Open(index);
    return conversation && Call(index, *conversation, QStringLiteral("Execute"), {command},
                                ErrExecuteTimeout, command, nullptr);
}

bool TDdeManager::Advise(int index, const QString &item, int id)
{
    TConversation *conversation = Open(index);
    if (!conversation)
        return false;
    const QString key = item.toLower();
    // Advise Tank1 with id 3, then TANK1 with id 7: the key tank1 is found, the id becomes 7 and
    // the peer is not called again.
    if (const auto linked = conversation->Links.find(key); linked != conversation->Links.end()) {
        linked->Id = id; // the peer keeps the item as first advised
        return true;
    }
    {
        const TMode mode = conversation->Mode;
        conversation->Mode = TMode::Sync; // the link is set up synchronously in both modes
        QString ignored;
        const bool ok = Call(index, *conversation, QStringLiteral("Advise"), {item},
                             ErrRequestTimeout, item, &ignored);
        conversation->Mode = mode;
        if (!ok)
            return false;
    }
    conversation->Links[key] = TLink{item, id};
    return true;
}

bool TDdeManager::Unadvise(int index, const QString &item)
{
    TConversation *conversation = Open(index);
    if (!conversation)
        return false;
    const auto found = conversation->Links.find(item.toLower());
    if (found == conversation->Links.end())
        return false;
    // Copied because the erase destroys the stored text, and item itself may refer to it when
    // UnadviseId is the caller. The peer compares exactly, so it must get this spelling and not
    // the caller's.
    const QString linked = found->Item;
    // The local link goes first: even if the call to the peer fails, HandleHotLink drops later
    // signals for the item.
    conversation->Links.erase(found);
    const TMode mode = conversation->Mode;
    conversation->Mode = TMode::Sync;
    QString ignored;
    const bool ok = Call(index, *conversation, QStringLiteral("Unadvise"), {linked},
                         ErrRequestTimeout, linked, &ignored);
    conversation->Mode = mode;
    return ok;
}

bool TDdeManager::UnadviseId(int index, int id)
{
    const auto found = FConversations.find(index);
    if (found == FConversations.end())
        return false;
    // The loop must end with the call, since Unadvise changes the hash being walked. If several
    // items share the id, one of them is stopped, in no set order.
    for (const TLink &link : found->second.Links)
        if (link.Id == id)
            return Unadvise(index, link.Item);
    return false;
}

int TDdeManager::LinkId(int index, const QString &item) const
{
    const auto found = FConversations.find(index);
    if (found == FConversations.end())
        return -1;
    const auto link = found->second.Links.constFind(item.toLower());
    return link == found->second.Links.constEnd() ? -1 : link->Id;
}

void TDdeManager::HandleSignal(const TDirectSignal &signal)
{
    if (signal.Member == QLatin1String("HotLink") &&
        signal.Interface == OvDBus::DdeConversationInterface()) {
        HandleHotLink(signal);
    } else if (signal.Member == QLatin1String("NameOwnerChanged") && signal.Sender == BusDaemonName &&
               signal.Args.size() == 3 && FServiceNames.contains(signal.Args[0])) {
        ServiceOwnerChanged(signal.Args[0], signal.Args[1], signal.Args[2]);
    }
}

void TDdeManager::HandleHotLink(const TDirectSignal &signal)
{
    if (signal.Args.size() < 2)
        return;
    const QString &item = signal.Args[0];
    const QString &data = signal.Args[1];
    // A restarted service numbers its conversations from 1 again, so a path can repeat; the
    // sender's unique name tells the two apart.
    for (const auto &[index, conversation] : FConversations) {
        // Only the conversation's own peer may speak on it.
        if (conversation.Path != signal.Path || conversation.Owner != signal.Sender)
            continue;
        const auto link = conversation.Links.constFind(item.toLower());
        if (link == conversation.Links.constEnd())
            return; // a late signal of a link already stopped
        if (OnTrace)
            Trace(QStringLiteral("HotLink %1 %2=%3").arg(index).arg(item, data));
        // The event gets the spelling given to Advise, not the signal's. The return comes straight
        // after it because the callback may have changed the map being walked.
        if (OnHotLink)
            OnHotLink(index, link->Item, data, link->Id);
        return;
    }
}

void TDdeManager::ServiceOwnerChanged(const QString &busName, const QString &oldOwner,
                                      const QString &newOwner)
{
    const QString service = FServiceNames.value(busName, busName);
    // Matching the old owner too keeps a conversation already opened with the successor. The
    // indexes are gathered first because Forget erases from the map, and no Close is sent to a
    // peer that gave up its name.
    if (!oldOwner.isEmpty()) {
        std::vector<int> lost;
        for (const auto &[index, conversation] : FConversations)
            if (conversation.BusName == busName && conversation.Owner == oldOwner)
                lost.push_back(index);
        for (const int index : lost)
            Forget(index, false);
        if (!lost.empty()) {
            LogError(ErrServerDied, QStringLiteral("Service %1 left").arg(service));
            if (OnServiceLost)
                OnServiceLost(service);
        }
    }
    // A hand-over has both owners set and may raise the loss first and then this event; a plain
    // start has an empty oldOwner and raises this one alone.
    if (!newOwner.isEmpty() && OnServiceAvailable)
        OnServiceAvailable(service);
}

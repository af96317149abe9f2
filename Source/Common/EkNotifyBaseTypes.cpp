/*
 * Keeps registered clients and hands notifications to them one at a time. Clients sit in one of
 * two lists, weak or counted, and delivery reads whichever is in force. The IterateClients
 * overloads reduce their callback to a one-argument function and queue it; the outermost call
 * drains the queue, telling the owner and then the clients. A client must be removed before it or
 * the notifier goes, as the weak list holds bare pointers. The free routines look up the
 * interfaces an object supports and supply the names used in messages.
 */
#include "Common/EkNotifyBaseTypes.h"

#include <QtGlobal>
#include <algorithm>

// --- Free routines ---------------------------------------------------------------------------

QString InterfaceDisplayName(IInterface *Value)
{
    if (!Value)
        return QString();
    if (auto *named = Supports<INamed>(Value))
        return named->GetInterfaceName();
    return ClassName(*Value);
}

void SetNotifyRegistration(IInterface *ASource, IInterface *AClient, bool Register)
{
    auto *source = Supports<INotifierList>(ASource);
    if (!source)
        return;
    if (Register)
        source->RegisterNotify(AClient);
    else
        source->DeregisterNotify(AClient);
}

bool SameNotifierList(IInterface *A, IInterface *B)
{
    return SameInterface<INotifierList>(A, B);
}

// --- Weak interface list -----------------------------------------------------------------------

using TWeakLock = std::lock_guard<std::recursive_mutex>;

// Callers already hold the lock, so the size tested here still holds when they use the index.
void TWeakInterfaceList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FList.size()))
        throw EListError(Index);
}

int TWeakInterfaceList::Count() const
{
    TWeakLock lock(FLock);
    return static_cast<int>(FList.size());
}

IInterface *TWeakInterfaceList::Get(int Index) const
{
    TWeakLock lock(FLock);
    CheckIndex(Index);
    return FList[size_t(Index)];
}

int TWeakInterfaceList::IndexOf(const IInterface *Item) const
{
    TWeakLock lock(FLock);
    const auto it = std::find(FList.begin(), FList.end(), Item);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TWeakInterfaceList::Put(int Index, IInterface *Value)
{
    TWeakLock lock(FLock);
    CheckIndex(Index);
    FList[size_t(Index)] = Value;
}

int TWeakInterfaceList::Add(IInterface *Value)
{
    TWeakLock lock(FLock);
    FList.push_back(Value);
    return static_cast<int>(FList.size()) - 1;
}

void TWeakInterfaceList::Insert(int Index, IInterface *Value)
{
    TWeakLock lock(FLock);
    // Index may equal the size, which appends: with 3 entries, 0 to 3 are accepted and 4 raises.
    if (Index < 0 || Index > static_cast<int>(FList.size()))
        throw EListError(Index);
    FList.insert(FList.begin() + Index, Value);
}

void TWeakInterfaceList::Delete(int Index)
{
    TWeakLock lock(FLock);
    CheckIndex(Index);
    FList.erase(FList.begin() + Index);
}

int TWeakInterfaceList::Remove(const IInterface *Value)
{
    TWeakLock lock(FLock);
    // IndexOf takes the lock again, which works because the mutex is recursive; holding it
    // throughout keeps the index valid until the erase. Just the first match goes.
    const int index = IndexOf(Value);
    if (index >= 0)
        FList.erase(FList.begin() + index);
    return index;
}

void TWeakInterfaceList::Exchange(int Index1, int Index2)
{
    TWeakLock lock(FLock);
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

IInterface *TWeakInterfaceList::Last() const
{
    TWeakLock lock(FLock);
    // On an empty list this asks for index -1, so Get raises EListError.
    return Get(static_cast<int>(FList.size()) - 1);
}

void TWeakInterfaceList::Clear()
{
    TWeakLock lock(FLock);
    FList.clear();
    FList.shrink_to_fit();
}

void TWeakInterfaceList::Expand()
{
    TWeakLock lock(FLock);
    // Grows only when full, by doubling with a minimum of 4: capacity 0 asks for 4, capacity 4 for
    // 8.
    if (FList.size() == FList.capacity())
        FList.reserve(std::max<size_t>(4, FList.capacity() * 2));
}

void TWeakInterfaceList::SetCount(int Value)
{
    TWeakLock lock(FLock);
    if (Value < 0)
        throw EListError(Value);
    FList.resize(size_t(Value), nullptr);
}

int TWeakInterfaceList::Capacity() const
{
    TWeakLock lock(FLock);
    return static_cast<int>(FList.capacity());
}

void TWeakInterfaceList::SetCapacity(int Value)
{
    TWeakLock lock(FLock);
    // A value below the number of entries is refused. reserve never shrinks, so with 3 entries and
    // capacity 8 a request for 5 changes nothing.
    if (Value < static_cast<int>(FList.size()))
        throw EListError(Value);
    FList.reserve(size_t(Value));
}

// --- Notifier -----------------------------------------------------------------------------------

TInterfaceNotifier::TInterfaceNotifier(IInterface *AOwner, const QString &AName)
    : FOwner(AOwner)
    , FName(AName)
{
    if (FName.isEmpty() && AOwner)
        FName = ClassName(*AOwner);
    EK_ASSERT_MSG(!FName.isEmpty(),
        QStringLiteral("TInterfaceNotifier.Create: All objects of this type require a name!"));
}

TInterfaceNotifier::~TInterfaceNotifier()
{
    const IInterfaceList &clients = Clients();
    if (clients.Count() == 0)
        return;
    QString names;
    for (int i = 0; i < clients.Count(); ++i)
        names += InterfaceDisplayName(clients.Get(i)) + QLatin1Char(',');
    // While this destructor runs, the object's dynamic type is already TInterfaceNotifier, so the
    // name AddClient stored is preferred to asking again.
    const QString className = FClassName.isEmpty() ? ClassName(*this) : FClassName;
    qCritical("%s",
        qPrintable(QStringLiteral("%1.Destroy: ClientCount > 0 - \"%2\"").arg(className, names)));
}

const IInterfaceList &TInterfaceNotifier::Clients() const
{
    if (FWeakReferences)
        return FWeakClients;
    return FCountedClients;
}

int TInterfaceNotifier::AddClient(IInterface *Value)
{
    // Known only once the object is complete; the destructor reports with it.
    FClassName = ClassName(*this);
    EK_ASSERT(Value != nullptr);
    // A duplicate would be told twice per notification, and one RemoveClient would leave its
    // second entry behind.
    EK_ASSERT_MSG(Clients().IndexOf(Value) < 0,
        QStringLiteral("%1: Client %2 bereits registriert!")
            .arg(FClassName, InterfaceDisplayName(Value)));
    if (FWeakReferences)
        return FWeakClients.Add(Value);
    return FCountedClients.Add(InterfaceRef(Value));
}

int TInterfaceNotifier::RemoveClient(IInterface *Value)
{
    EK_ASSERT(Value != nullptr);
    if (FWeakReferences)
        return FWeakClients.Remove(Value);
    return FCountedClients.Remove(Value);
}

void TInterfaceNotifier::SetWeakReferences(bool Value)
{
    if (Value == FWeakReferences)
        return;
    // Entries move in list order, so the order of telling survives the switch, and the old list is
    // emptied so that just one holds clients.
    if (Value) {
        for (int i = 0; i < FCountedClients.Count(); ++i)
            FWeakClients.Add(FCountedClients.Get(i));
        FCountedClients.Clear();
    } else {
        for (int i = 0; i < FWeakClients.Count(); ++i)
            FCountedClients.Add(InterfaceRef(FWeakClients.Get(i)));
        FWeakClients.Clear();
    }
    FWeakReferences = Value;
}

void TInterfaceNotifier::IterateClients(TInterfaceIterator Iterator)
{
    Deliver(std::move(Iterator));
}

void TInterfaceNotifier::IterateClients(TInterfaceIntIterator Iterator, int Data)
{
    Deliver([Iterator = std::move(Iterator), Data](IInterface *Client) { Iterator(Client, Data); });
}

void TInterfaceNotifier::IterateClients(
    TInterfaceDataIterator Iterator, std::shared_ptr<IInterface> Data)
{
    Deliver([Iterator = std::move(Iterator), Data = std::move(Data)](
                IInterface *Client) { Iterator(Client, Data.get()); });
}

// A call made from inside a callback returns before its notification has reached anyone. If
// delivering A raises B and C, A first reaches its remaining clients, then B goes out, then C.
void TInterfaceNotifier::Deliver(TNotification Notification)
{
    FIterateList.push_back(std::move(Notification));
    if (FIterating)
        return; // the running delivery reaches it after the current notification
    FIterating = true;
    try {
        while (!FIterateList.empty()) {
            const TNotification current = std::move(FIterateList.front());
            // Taken off before delivery, so the queue holds just what is still to come.
            FIterateList.pop_front();
            DeliverOne(current);
        }
    } catch (...) {
        // Notifications raised during the failed one belong to it: delivering them
        // later, with some unrelated notification, would tell clients of a state
        // that no longer holds.
        FIterateList.clear();
        // Without this reset, later calls would queue their notification and return, and nobody
        // would be told again.
        FIterating = false;
        throw;
    }
    FIterating = false;
}

// Clients registering meanwhile are appended above i and wait for the next notification. With
// clients 0, 1 and 2, the one at i = 1 leaving moves 2, already told, into slot 1, and the loop
// goes on to 0.
void TInterfaceNotifier::DeliverOne(const TNotification &Notification)
{
    if (FOwner)
        Notification(FOwner);
    // Downward, so a client may deregister itself while it is told.
    for (int i = Clients().Count() - 1; i >= 0; --i) {
        // Fails when callbacks removed so many clients that i now lies past the end.
        EK_ASSERT_MSG(i < Clients().Count(),
            QStringLiteral("Unexpected change in FClients.Count during iteration"));
        IInterface *client = Clients().Get(i);
        EK_ASSERT_MSG(client != nullptr, QStringLiteral("Client should not be nil"));
        // A counted client stays alive until its callback returns, even when it
        // deregisters itself there.
        const std::shared_ptr<IInterface> keep
            = FWeakReferences ? nullptr : FCountedClients.Item(i);
        Notification(client);
    }
}

#pragma once
// The notification backbone: the small interfaces that cross the whole program, a
// list of interfaces that holds no references, and the named notifier through which
// an owner tells all its registered clients about something.
//
// Clients are held weakly (raw IInterface*, see EkClasses.h): a client registers
// when it is created or attached and deregisters before it is freed; a notifier
// outlives its clients' registrations.

#include "Common/EkClasses.h"

#include <QVariant>
#include <deque>
#include <functional>
#include <mutex>

// --- Interfaces that cross the program ----------------------------------------------------

// A source that clients register at.
class INotifierList : public virtual IInterface
{
public:
    virtual void DeregisterNotify(IInterface *Value) = 0;
    virtual void RegisterNotify(IInterface *Value) = 0;
};

// A source of deletion notices.
class IDeletionNotifierList : public virtual INotifierList
{
};

class INamed : public virtual IInterface
{
public:
    virtual QString GetInterfaceName() const = 0;
};

class IEvaluator : public virtual IInterface
{
public:
    // Evaluates Expression for Sender (the object whose expression it is).
    virtual void Evaluate(IInterface *Sender, const QString &Expression, QVariant &Value) = 0;
};

// Offers named values of its own to an evaluation.
class IVariableProvider : public virtual IInterface
{
public:
    virtual bool HasVariable(const QString &Name) = 0;
    virtual void GetVariable(const QString &Name, QVariant &Value) = 0;
    virtual void SetVariable(const QString &Name, const QVariant &Value) = 0;
};

// Told before an object is deleted.
class IDeleteListener : public virtual IInterface
{
public:
    virtual void ObjectDeleted(IInterface *Obj) = 0;
};

// Told when a referenced object is being deleted.
class INotifyDeletion : public virtual IInterface
{
public:
    virtual void Deleted(IInterface *Sender) = 0;
};

class IUpdateLock : public virtual IInterface
{
public:
    virtual void BeginUpdate() = 0;
    virtual void Change() = 0;
    virtual void EndUpdate() = 0;
    virtual bool IsUpdating() const = 0;
};

// The name of a client in messages: its INamed name, else its class name.
QString InterfaceDisplayName(IInterface *Value);

// When ASource supports INotifierList, registers AClient there (Register true) or
// deregisters it; nothing otherwise, also for a null source.
void SetNotifyRegistration(IInterface *ASource, IInterface *AClient, bool Register);

// True when both support INotifierList and are the same object.
bool SameNotifierList(IInterface *A, IInterface *B);

// --- Weak interface list -------------------------------------------------------------------

// A list of raw interface pointers: it neither keeps its elements alive nor releases
// them. Every operation holds the list's lock; Lock/Unlock hold it across several.
class TWeakInterfaceList : public TEkInterfacedObject, public virtual IInterfaceList
{
public:
    int Count() const override;
    // Raises EListError for an index outside 0..Count()-1.
    IInterface *Get(int Index) const override;
    int IndexOf(const IInterface *Item) const override;

    void Put(int Index, IInterface *Value);
    int Add(IInterface *Value);
    void Insert(int Index, IInterface *Value);
    void Delete(int Index);
    // Answers the former index, or -1.
    int Remove(const IInterface *Value);
    void Exchange(int Index1, int Index2);
    IInterface *First() const { return Get(0); }
    IInterface *Last() const;
    void Clear();
    void Expand();
    // Growing fills with null entries.
    void SetCount(int Value);
    int Capacity() const;
    void SetCapacity(int Value);

    void Lock() const { FLock.lock(); }
    void Unlock() const { FLock.unlock(); }

private:
    void CheckIndex(int Index) const;

    mutable std::recursive_mutex FLock;
    std::vector<IInterface *> FList;
};

// --- Notifier -----------------------------------------------------------------------------

// Callbacks that a notifier hands each client to (Target) with the data given.
using TInterfaceIterator = std::function<void(IInterface *Target)>;
using TInterfaceIntIterator = std::function<void(IInterface *Target, int Data)>;
using TInterfaceDataIterator = std::function<void(IInterface *Target, IInterface *Data)>;

// A named registry of client interfaces. IterateClients hands the owner first, then
// every client from the last registered to the first, to a callback; a notification
// raised while one is being delivered is queued and delivered after it, in order.
// Callers with other data capture it in the callback.
class TInterfaceNotifier : public virtual INotifierList
{
public:
    // AName empty: the owner's class name; without both, an assertion failure.
    TInterfaceNotifier(IInterface *AOwner, const QString &AName);
    TInterfaceNotifier(const TInterfaceNotifier &) = delete;
    TInterfaceNotifier &operator=(const TInterfaceNotifier &) = delete;
    // Clients still registered are a broken contract; a destructor cannot raise, so
    // it reports "<class>.Destroy: ClientCount > 0 - "<names>"" as a critical message.
    ~TInterfaceNotifier() override;

    // Appends a client (not null, not yet registered); answers its index.
    virtual int AddClient(IInterface *Value);
    // Removes a client (not null); answers its former index or -1.
    virtual int RemoveClient(IInterface *Value);

    void RegisterNotify(IInterface *Value) override { AddClient(Value); }
    void DeregisterNotify(IInterface *Value) override { RemoveClient(Value); }

    void IterateClients(TInterfaceIterator Iterator);
    void IterateClients(TInterfaceIntIterator Iterator, int Data);
    // Data is held until its notification has been delivered.
    void IterateClients(TInterfaceDataIterator Iterator, std::shared_ptr<IInterface> Data);

    const IInterfaceList &Clients() const;
    int ClientCount() const { return Clients().Count(); }
    // True (the default): clients are held weakly; false: counted where they can be.
    bool WeakReferences() const { return FWeakReferences; }
    void SetWeakReferences(bool Value);

    const QString &Name() const { return FName; }
    IInterface *Owner() const { return FOwner; }

private:
    using TNotification = std::function<void(IInterface *Client)>;

    void Deliver(TNotification Notification);
    void DeliverOne(const TNotification &Notification);

    bool FWeakReferences = true;
    IInterface *FOwner;
    QString FName;
    QString FClassName; // of the complete object, for the destructor's report
    bool FIterating = false;
    std::deque<TNotification> FIterateList;
    TWeakInterfaceList FWeakClients;
    TEkInterfaceList FCountedClients;
};

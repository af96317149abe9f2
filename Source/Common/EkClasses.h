#pragma once
// Base patterns of the whole program: interfaces and how they are queried, the
// reference-counted service base, interface lists with visitors, subjects and
// observers with update brackets, iterators, the interface factory and stack, and a
// small observable value.
//
// ---------------------------------------------------------------------------------
// Interfaces and ownership: the rules every unit of the system follows
// ---------------------------------------------------------------------------------
//
// 1. An interface is an abstract class `IFoo` that derives VIRTUALLY from the root
//        class IFoo : public virtual IInterface { public: virtual void Bar() = 0; };
//    Interfaces carry no GUIDs; the C++ type is the identity (TIID = typeid of the
//    interface where a run-time key is needed, e.g. by the interface factory).
//    Because every path to IInterface is virtual, each object has exactly one
//    IInterface sub-object: comparing IInterface* pointers compares objects, and an
//    object that implements several interfaces converts to IInterface* without
//    ambiguity (the compiler rejects a class that forgot a `virtual`).
//
// 2. Nothing is assumed, everything is asked: Supports<IFoo>(p) is a dynamic_cast
//    (null for a null p or when the object does not implement IFoo), with an
//    overload for std::shared_ptr (dynamic_pointer_cast, shares ownership).
//        if (auto *observer = Supports<IObserver>(client)) observer->Update(this);
//    SameInterface<IFoo>(a, b) tells whether both support IFoo and are one object.
//
// 3. Ownership, by the kind of object:
//    - Reference-counted service objects derive from TEkInterfacedObject, are made with
//    std::make_shared and held as
//      std::shared_ptr<IFoo>. Such a reference keeps the object alive.
//    - Persistent objects, data modules (QObject), forms and frames implement
//      interfaces but are not reference counted: their owner holds them
//      (std::unique_ptr, a member, or Qt's parent), and they are passed as raw
//      pointers. Where a counted list must hold one, InterfaceRef(p) wraps it in a
//      shared_ptr that does not own it.
//    - A parameter used only during the call is a raw pointer (borrowed):
//      Update(IInterface *Subject), Visit(IInterface *Target), Accept(IInterface
//      *Visitor). Visitors are therefore never owned by what they visit: a
//      visitor is owned by its creator (usually a local variable), so there is no
//      separate "persistent" kind of visitor.
//    - Weakly held clients (observers of a TSubject, clients of a
//      TInterfaceNotifier) are stored as raw IInterface* pointers. A client removes
//      itself (Detach / DeregisterNotify) before it dies; TCustomObserver does so in
//      its destructor. A subject tells its observers before it goes away
//      (NotifyRelease); TSubject's destructor repeats that for observers still
//      attached, so no observer keeps a dangling subject.
//    - Something with exactly one owner at a time (an iterator handed out by
//      IIterated, the instance of a singleton) is a std::unique_ptr.
//
// 4. Notifications go to clients as IInterface*; each receiver is asked with
//    Supports for the notify interface it implements, and skipped when it has none.
//    An observable object derives from TSubject: the object is its own subject, so
//    Supports<ISubject>(object) answers it and observers are handed the object.
//    A notifying owner holds a TInterfaceNotifier (EkNotifyBaseTypes.h) or derives
//    from it, and offers INotifierList for clients to register at.
//
//    Lists: IInterfaceList is the read view (Count, Get, IndexOf) shared by
//    TEkInterfaceList (counted elements, std::shared_ptr) and TWeakInterfaceList
//    (raw pointers, EkNotifyBaseTypes.h). An index outside a list raises EListError.
//
// 5. A base constructor cannot reach a descendant's virtual hooks (a visitor's
//    initialisation, a persistent's defaults, the first Update of an observer).
//    Descendants do that work in their own constructor instead: a visitor initialises its members
//    there; an observer descendant attaches to its subject at the end of its constructor (TObserver
//    does, so its OnUpdate already fires inside the constructor).
//
// 6. A destructor never raises. While an object destroys itself it hands itself out
//    only as a raw pointer; SharedAs<I>() answers null then, so a reference taken
//    during destruction can never start a second destruction.
//
// 7. Contract checks with a fixed text use EK_ASSERT_MSG(condition, text): the
//    message is the text followed by " (<unit>, Zeile <line>)".
// ---------------------------------------------------------------------------------

#include "Common/EkCommon.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

// --- Root interface and queries -------------------------------------------------------

class IInterface
{
public:
    virtual ~IInterface() = default;
};

// The run-time identity of an interface, where one is needed as a value.
using TIID = std::type_index;

template <class I> TIID IIDOf()
{
    return TIID(typeid(I));
}

// The interface I of the object behind Obj, or null.
template <class I, class T> auto Supports(T *Obj) noexcept
{
    if constexpr (std::is_const_v<T>)
        return dynamic_cast<const I *>(Obj);
    else
        return dynamic_cast<I *>(Obj);
}

// The interface I of a counted reference, sharing its ownership, or null.
template <class I, class T> std::shared_ptr<I> Supports(const std::shared_ptr<T> &Obj) noexcept
{
    return std::dynamic_pointer_cast<I>(Obj);
}

// True when A and B both support I and are the same object.
template <class I, class A, class B> bool SameInterface(A *a, B *b) noexcept
{
    const auto *ia = Supports<I>(a);
    return ia != nullptr && ia == Supports<I>(b);
}

template <class I, class A, class B>
bool SameInterface(const std::shared_ptr<A> &a, const std::shared_ptr<B> &b) noexcept
{
    return SameInterface<I>(a.get(), b.get());
}

// The unqualified class name of the object's dynamic type ("TSubject"), as used in
// the system's messages.
QString ClassNameOf(const std::type_info &Type);

template <class T> QString ClassName(const T &Obj)
{
    return ClassNameOf(typeid(Obj));
}

// --- Fixed-text assertion and list error ------------------------------------------------

// Contract checks with a fixed text: EK_ASSERT_MSG in Common/EkCommon.h.

// An index outside a list: "List index out of bounds (<index>)".
class EListError : public Exception
{
public:
    explicit EListError(qsizetype Index);
};

// --- Reference-counted base -------------------------------------------------------------

// Base of reference-counted service objects: make them with std::make_shared.
class TEkInterfacedObject : public virtual IInterface,
                            public std::enable_shared_from_this<TEkInterfacedObject>
{
public:
    TEkInterfacedObject() = default;
    TEkInterfacedObject(const TEkInterfacedObject &) = delete;
    TEkInterfacedObject &operator=(const TEkInterfacedObject &) = delete;

    // A counted reference to this object as I; null when the object is not held by
    // a shared_ptr, is being destroyed, or does not support I.
    template <class I> std::shared_ptr<I> SharedAs()
    {
        return std::dynamic_pointer_cast<I>(weak_from_this().lock());
    }
};

// A shared_ptr for Obj: a counted reference when Obj is a TEkInterfacedObject held
// by shared_ptr, otherwise one that does not own it (the owner frees the object).
std::shared_ptr<IInterface> InterfaceRef(IInterface *Obj);

// --- Interfaces of the base patterns ------------------------------------------------------

class ISubject : public virtual IInterface
{
public:
    virtual void Attach(IInterface *Observer) = 0;
    virtual void BeginUpdate() = 0;
    virtual void Changed() = 0;
    virtual void Detach(IInterface *Observer) = 0;
    virtual void EndUpdate() = 0;
    virtual bool HasChanged() const = 0;
    virtual bool IsUpdating() const = 0;
    virtual void Notify() = 0;
};

class IObserver : public virtual IInterface
{
public:
    // The subject changed; Subject is the object that owns the subject.
    virtual void Update(IInterface *Subject) = 0;
};

class INotifyRelease : public virtual IInterface
{
public:
    // The subject is going away.
    virtual void ReleaseNotify(IInterface *Subject) = 0;
};

class IVisitor : public virtual IInterface
{
public:
    virtual void Visit(IInterface *Target) = 0;
};

class IVisited : public virtual IInterface
{
public:
    virtual void Accept(IInterface *Visitor) = 0;
};

// Read access to a list of interfaces, whatever holds them (counted or weak).
class IInterfaceList : public virtual IInterface
{
public:
    virtual int Count() const = 0;
    // Raises EListError for an index outside 0..Count()-1.
    virtual IInterface *Get(int Index) const = 0;
    virtual int IndexOf(const IInterface *Item) const = 0;
};

class IIterator : public virtual IInterface
{
public:
    virtual IInterface *Current() const = 0;
    virtual bool MoveNext() = 0;
    virtual void Reset() = 0;
};

class IIterated : public virtual IInterface
{
public:
    // A new iterator, owned by the caller; it must not outlive what it iterates.
    virtual std::unique_ptr<IIterator> GetIterator() = 0;
};

class IInterfaceListVisitor : public virtual IInterface
{
public:
    // Visit a whole interface list.
    virtual void Iterate(IInterfaceList *List) = 0;
};

class IIteratorVisitor : public virtual IInterface
{
public:
    // Visit what an iterator yields.
    virtual void Iterate(IIterator *Iterator) = 0;
};

class IOrderedInterfaceList : public virtual IInterface
{
public:
    virtual bool AtLeast(int ACount) const = 0;
    virtual void Clear() = 0;
    virtual int Count() const = 0;
    virtual std::shared_ptr<IInterface> Peek() = 0;
    virtual std::shared_ptr<IInterface> Pop() = 0;
    virtual std::shared_ptr<IInterface> Push(const std::shared_ptr<IInterface> &AItem) = 0;
};

class IInterfaceStack : public virtual IOrderedInterfaceList
{
};

class IInterfaceFactory : public virtual IInterface
{
public:
    // The object the factory makes for the interface IID, or null. Callers use
    // CreateInterface<I>, which also checks that the object supports I.
    virtual std::shared_ptr<IInterface> CreateObject(TIID IID) = 0;
};

// Asks Factory for an object of interface I: true with Intf set when the object it
// makes supports I, false with Intf null otherwise.
template <class I> bool CreateInterface(IInterfaceFactory &Factory, std::shared_ptr<I> &Intf)
{
    Intf = Supports<I>(Factory.CreateObject(IIDOf<I>()));
    return Intf != nullptr;
}

// --- Interface list ------------------------------------------------------------------------

// A list of counted interface references that accepts visitors.
class TEkInterfaceList : public TEkInterfacedObject,
                         public virtual IInterfaceList,
                         public virtual IVisited
{
public:
    int Count() const override { return static_cast<int>(FList.size()); }
    IInterface *Get(int Index) const override { return Item(Index).get(); }
    int IndexOf(const IInterface *Item) const override;

    const std::shared_ptr<IInterface> &Item(int Index) const;
    void Put(int Index, std::shared_ptr<IInterface> Value);
    int Add(std::shared_ptr<IInterface> Value);
    void Insert(int Index, std::shared_ptr<IInterface> Value);
    void Delete(int Index);
    // Removes the first occurrence; answers its former index or -1.
    int Remove(const IInterface *Value);
    void Exchange(int Index1, int Index2);
    const std::shared_ptr<IInterface> &First() const { return Item(0); }
    const std::shared_ptr<IInterface> &Last() const { return Item(Count() - 1); }
    void Clear() { FList.clear(); }

    // A list visitor gets the whole list; otherwise an iterator visitor gets an
    // iterator over it; otherwise the visitor visits every element, index 0 upward.
    void Accept(IInterface *Visitor) override;

private:
    void CheckIndex(int Index) const;

    std::vector<std::shared_ptr<IInterface>> FList;
};

// Appends every element of Source to Target in index order.
void AppendInterfaceList(const TEkInterfaceList &Source, TEkInterfaceList &Target);
// Clears Target, then appends Source.
void CopyInterfaceList(const TEkInterfaceList &Source, TEkInterfaceList &Target);

// --- Subject and observers ---------------------------------------------------------------------

// The observer side of the observer pattern, used as a base of the observed object:
//     class TLengUnit : public TEkInterfacedObject, public TSubject { ... };
// The object that derives from it (its controller) is what observers are handed in
// Update and ReleaseNotify, and it answers Supports<ISubject> with this subject.
// Observers are held weakly and must Detach before they die (TCustomObserver does).
class TSubject : public virtual ISubject
{
public:
    TSubject() = default;
    TSubject(const TSubject &) = delete;
    TSubject &operator=(const TSubject &) = delete;
    // Tells observers still attached that the subject goes away (NotifyRelease).
    ~TSubject() override;

    // Appends the observer and hands it the current state at once (Update).
    void Attach(IInterface *Observer) override;
    // Removes the observer; nothing when it is not attached.
    void Detach(IInterface *Observer) override;
    void BeginUpdate() override { ++FUpdateCnt; }
    // At the outermost end of the brackets, notifies once when anything changed.
    void EndUpdate() override;
    // Inside a bracket only records the change; outside notifies at once.
    void Changed() override;
    bool HasChanged() const override { return FChanged; }
    bool IsUpdating() const override { return FUpdateCnt > 0; }
    // Tells every observer that supports IObserver, from the last attached to the
    // first, so an observer may detach itself while it is told.
    void Notify() override;

    // Forgets the pending change, so the end of the bracket notifies nobody.
    void CancelChanged() { FChanged = false; }
    // Tells every observer that supports INotifyRelease that the subject goes away.
    void NotifyRelease();

    IInterface *Controller() { return this; }

private:
    // Made on the first Attach: most subjects (the values of a document) never have an
    // observer, and an empty list would cost each of them its full size.
    std::unique_ptr<std::vector<IInterface *>> FObservers;
    int FUpdateCnt = 0;
    bool FChanged = false;
};

// An observer bound to one subject. Not reference counted: its owner frees it, and
// it detaches itself then. A descendant attaches (SetSubject) at the end of its own
// constructor, when its DoUpdate can be reached.
class TCustomObserver : public virtual INotifyRelease, public virtual IObserver
{
public:
    TCustomObserver() = default;
    TCustomObserver(const TCustomObserver &) = delete;
    TCustomObserver &operator=(const TCustomObserver &) = delete;
    ~TCustomObserver() override;

    ISubject *Subject() const { return FSubject; }
    // Detaches from the old subject, then attaches to the new one, which calls
    // Update at once. Setting the same subject again does nothing.
    void SetSubject(ISubject *Value);

    void Update(IInterface *Subject) override;
    void ReleaseNotify(IInterface *Subject) override;

protected:
    virtual void DoReleaseNotify() { }
    virtual void DoUpdate() = 0;
    // Whether Subject is the subject this observer is bound to.
    virtual bool IsSubject(IInterface *Subject) const;

private:
    ISubject *FSubject = nullptr;
};

// An observer that calls event handlers.
class TObserver : public TCustomObserver
{
public:
    using TObserverEvent = std::function<void(TObserver *Sender)>;

    // Stores AUpdate before it attaches, so OnUpdate fires for the first update
    // already inside the constructor.
    explicit TObserver(TObserverEvent AUpdate = {}, ISubject *ASubject = nullptr);

    const TObserverEvent &OnUpdate() const { return FOnUpdate; }
    void SetOnUpdate(TObserverEvent Value) { FOnUpdate = std::move(Value); }
    const TObserverEvent &OnNotifyRelease() const { return FOnNotifyRelease; }
    void SetOnNotifyRelease(TObserverEvent Value) { FOnNotifyRelease = std::move(Value); }

protected:
    void DoReleaseNotify() override;
    void DoUpdate() override;

private:
    TObserverEvent FOnNotifyRelease;
    TObserverEvent FOnUpdate;
};

// --- Iterator and visitor -------------------------------------------------------------------

// Iterates an interface list it does not own; the list must outlive the iterator.
class TInterfaceListIterator : public TEkInterfacedObject, public virtual IIterator
{
public:
    explicit TInterfaceListIterator(const IInterfaceList *AList);

    IInterface *Current() const override { return FList->Get(FCurrent); }
    bool MoveNext() override { return ++FCurrent < FList->Count(); }
    void Reset() override { FCurrent = -1; }

private:
    int FCurrent = -1;
    const IInterfaceList *FList;
};

// Base of every visitor. Visit dispatches to the target's Accept (double dispatch);
// a descendant adds the visit interfaces of the kinds it handles and may stop a
// walk early through QueryStop.
class TVisitor : public TEkInterfacedObject,
                 public virtual IInterfaceListVisitor,
                 public virtual IIteratorVisitor,
                 public virtual IVisitor
{
public:
    // Starts from false and asks QueryStop on every read.
    bool Stopped();

    // Index 0 upward, stopping as soon as Stopped() is true.
    void Iterate(IInterfaceList *List) override { IterateList(List, false); }
    // Reset, then Visit(Current) while not Stopped() and MoveNext(); nothing for null.
    void Iterate(IIterator *Iterator) override;
    // Target->Accept(this) when the target supports IVisited; nothing otherwise.
    void Visit(IInterface *Target) override;

protected:
    virtual void QueryStop(bool &AStopped);
    virtual void IterateList(IInterfaceList *List, bool Reverse);
};

// --- Factory, ordered list, stack ----------------------------------------------------------

class TInterfaceFactory : public TEkInterfacedObject, public virtual IInterfaceFactory
{
public:
    std::shared_ptr<IInterface> CreateObject(TIID IID) final { return DoCreateInterface(IID); }

protected:
    // The object for IID; the base makes none.
    virtual std::shared_ptr<IInterface> DoCreateInterface(TIID IID);
};

class TOrderedInterfaceList : public TEkInterfacedObject, public virtual IOrderedInterfaceList
{
public:
    bool AtLeast(int ACount) const override { return Count() >= ACount; }
    void Clear() override { FList.Clear(); }
    int Count() const override { return FList.Count(); }
    // The element at the highest index; EListError when empty.
    std::shared_ptr<IInterface> Peek() override { return DoPeek(); }
    std::shared_ptr<IInterface> Pop() override { return DoPop(); }
    // Answers AItem.
    std::shared_ptr<IInterface> Push(const std::shared_ptr<IInterface> &AItem) override;

protected:
    virtual std::shared_ptr<IInterface> DoPeek();
    virtual std::shared_ptr<IInterface> DoPop();
    virtual void DoPush(const std::shared_ptr<IInterface> &AItem) = 0;

    TEkInterfaceList &List() { return FList; }

private:
    TEkInterfaceList FList;
};

// Last in, first out.
class TInterfaceStack : public TOrderedInterfaceList, public virtual IInterfaceStack
{
protected:
    void DoPush(const std::shared_ptr<IInterface> &AItem) override;
};

// --- Observable value -------------------------------------------------------------------------

// An 80-bit value whose observers are told when it changes (SetObservedValue).
class TObservableFloat : public TEkInterfacedObject, public TSubject
{
public:
    Extended Value() const { return FValue; }

private:
    friend void SetObservedValue(TObservableFloat &Holder, Extended Value);
    Extended FValue = 0;
};

// Stores Value and notifies the holder's observers; nothing when Value equals the
// held value or either is not a number.
void SetObservedValue(TObservableFloat &Holder, Extended Value);

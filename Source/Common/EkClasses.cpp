/*
 * Implements the shared plumbing for interface lists, observers, visitors and the stack. A change
 * on a subject is either remembered inside an update bracket or sent to its observers, each asked
 * by dynamic cast which notify interface it has. Visitors and lists call each other: Visit leads
 * to the target's Accept, and a list's Accept leads back to Iterate. Callbacks may alter the very
 * list being walked, so state is updated before calling out and indexes are checked again
 * afterwards.
 */
#include "Common/EkClasses.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>

// --- Names, assertions, list errors ---------------------------------------------------

QString ClassNameOf(const std::type_info &Type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter. If it fails, the
    // raw type name is used instead.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status), &std::free);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : Type.name());
    // Drop namespaces (also "(anonymous namespace)::"), but not inside template arguments.
    const qsizetype templateStart = name.indexOf(QLatin1Char('<'));
    // Searching backward from the '<' keeps scopes in the arguments: "A::B<C::D>" finds the "::"
    // at 1 and yields "B<C::D>".
    const qsizetype scope = templateStart < 0
        ? name.lastIndexOf(QLatin1String("::"))
        : name.lastIndexOf(QLatin1String("::"), templateStart);
    if (scope >= 0)
        name.remove(0, scope + 2);
    return name;
}

EListError::EListError(qsizetype Index)
    : Exception(QStringLiteral("List index out of bounds (%1)").arg(Index))
{
}

std::shared_ptr<IInterface> InterfaceRef(IInterface *Obj)
{
    if (auto *counted = dynamic_cast<TEkInterfacedObject *>(Obj)) {
        // lock() gives nothing for an object not held by a shared_ptr or already being destroyed;
        // both fall through to the non-owning pointer below.
        if (auto owner = counted->weak_from_this().lock())
            return std::shared_ptr<IInterface>(std::move(owner), Obj);
    }
    // Aliasing an empty owner: a pointer that takes part in no counting.
    return std::shared_ptr<IInterface>(std::shared_ptr<IInterface>(), Obj);
}

// --- Interface list -----------------------------------------------------------------------

void TEkInterfaceList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
}

int TEkInterfaceList::IndexOf(const IInterface *Item) const
{
    const auto it = std::find_if(
        FList.begin(), FList.end(), [Item](const auto &element) { return element.get() == Item; });
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

const std::shared_ptr<IInterface> &TEkInterfaceList::Item(int Index) const
{
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)];
}

void TEkInterfaceList::Put(int Index, std::shared_ptr<IInterface> Value)
{
    CheckIndex(Index);
    FList[static_cast<size_t>(Index)] = std::move(Value);
}

int TEkInterfaceList::Add(std::shared_ptr<IInterface> Value)
{
    FList.push_back(std::move(Value));
    return Count() - 1;
}

void TEkInterfaceList::Insert(int Index, std::shared_ptr<IInterface> Value)
{
    // Unlike CheckIndex, this admits Index == Count(), which appends.
    if (Index < 0 || Index > Count())
        throw EListError(Index);
    FList.insert(FList.begin() + Index, std::move(Value));
}

void TEkInterfaceList::Delete(int Index)
{
    CheckIndex(Index);
    // Take the element out before it is released: its destructor may use the list.
    const std::shared_ptr<IInterface> removed = std::move(FList[static_cast<size_t>(Index)]);
    FList.erase(FList.begin() + Index);
}

int TEkInterfaceList::Remove(const IInterface *Value)
{
    const int index = IndexOf(Value);
    if (index >= 0)
        Delete(index);
    return index;
}

void TEkInterfaceList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
}

void TEkInterfaceList::Accept(IInterface *Visitor)
{
    // The order matters for objects with several of these interfaces. A TVisitor has all three, so
    // it takes the first branch, where IterateList can honour Stopped(); the plain loop at the end
    // has no early stop.
    if (auto *listVisitor = Supports<IInterfaceListVisitor>(Visitor)) {
        listVisitor->Iterate(this);
    } else if (auto *iteratorVisitor = Supports<IIteratorVisitor>(Visitor)) {
        TInterfaceListIterator iterator(this);
        iteratorVisitor->Iterate(&iterator);
    } else if (auto *visitor = Supports<IVisitor>(Visitor)) {
        for (int i = 0; i < Count(); ++i)
            visitor->Visit(Get(i));
    }
}

void AppendInterfaceList(const TEkInterfaceList &Source, TEkInterfaceList &Target)
{
    const int count = Source.Count(); // fixed, so appending a list to itself doubles it
    for (int i = 0; i < count; ++i)
        Target.Add(Source.Item(i));
}

void CopyInterfaceList(const TEkInterfaceList &Source, TEkInterfaceList &Target)
{
    // Without this test, copying a list to itself would clear it and then append nothing.
    if (&Source == &Target)
        return;
    Target.Clear();
    AppendInterfaceList(Source, Target);
}

// --- Subject and observers -----------------------------------------------------------------

TSubject::~TSubject()
{
    // The descendant's part is already destroyed here, so observers can no longer reach its
    // interfaces through the controller. A descendant that needs them reachable calls
    // NotifyRelease in its own destructor.
    if (!FObservers || FObservers->empty())
        return;
    // An exception leaving a destructor would terminate the program.
    try {
        NotifyRelease();
    } catch (const std::exception &e) {
        qCritical("TSubject: an observer raised while its subject went away: %s", e.what());
    }
}

void TSubject::Attach(IInterface *Observer)
{
    EK_ASSERT(Observer != nullptr);
    if (!FObservers)
        FObservers = std::make_unique<std::vector<IInterface *>>();
    // Stored before Update, so the observer can already detach itself in that first call.
    // Duplicates are not filtered: attached twice, an observer is told twice, and each Detach
    // removes one entry.
    FObservers->push_back(Observer);
    if (auto *observer = Supports<IObserver>(Observer))
        observer->Update(Controller());
}

void TSubject::Detach(IInterface *Observer)
{
    if (!FObservers)
        return;
    const auto it = std::find(FObservers->begin(), FObservers->end(), Observer);
    if (it != FObservers->end())
        FObservers->erase(it);
}

void TSubject::EndUpdate()
{
    --FUpdateCnt;
    if (FUpdateCnt == 0 && FChanged) {
        // Reset before notifying, so a change made by an observer during Notify is not wiped out
        // afterwards.
        FChanged = false;
        Notify();
    }
}

void TSubject::Changed()
{
    if (FUpdateCnt > 0)
        FChanged = true;
    else
        Notify();
}

// Both walks run from the last observer down, re-reading the list at every step: an
// observer may detach itself (or others) while it is told. When others vanished
// below, the walk continues at the new end rather than reading past it.
void TSubject::Notify()
{
    if (!FObservers)
        return;
    // The list, once made, lives as long as the subject: an observer told here may
    // attach or detach, never take the list away.
    const std::vector<IInterface *> &observers = *FObservers;
    for (qsizetype i = qsizetype(observers.size()) - 1; i >= 0; --i) {
        // With five observers, if the call at 4 leaves only two, the next i of 3 is lowered to 1.
        i = std::min(i, qsizetype(observers.size()) - 1);
        if (i < 0)
            break;
        if (auto *observer = Supports<IObserver>(observers[size_t(i)]))
            observer->Update(Controller());
    }
}

void TSubject::NotifyRelease()
{
    if (!FObservers)
        return;
    const std::vector<IInterface *> &observers = *FObservers;
    for (qsizetype i = qsizetype(observers.size()) - 1; i >= 0; --i) {
        i = std::min(i, qsizetype(observers.size()) - 1);
        if (i < 0)
            break;
        // A TCustomObserver detaches itself inside this call, so the list normally shrinks during
        // the walk.
        if (auto *observer = Supports<INotifyRelease>(observers[size_t(i)]))
            observer->ReleaseNotify(Controller());
    }
}

TCustomObserver::~TCustomObserver()
{
    if (FSubject)
        FSubject->Detach(this);
}

void TCustomObserver::SetSubject(ISubject *Value)
{
    if (Value == FSubject)
        return;
    if (FSubject)
        FSubject->Detach(this);
    // Must be set before Attach, which calls Update at once; Update ignores a subject other than
    // FSubject.
    FSubject = Value;
    if (FSubject)
        FSubject->Attach(this);
}

bool TCustomObserver::IsSubject(IInterface *Subject) const
{
    return FSubject == Supports<ISubject>(Subject);
}

void TCustomObserver::Update(IInterface *Subject)
{
    if (IsSubject(Subject))
        DoUpdate();
}

void TCustomObserver::ReleaseNotify(IInterface *Subject)
{
    if (IsSubject(Subject)) {
        // Unbound before the hook runs, so DoReleaseNotify sees a null Subject() and may bind a
        // new one.
        SetSubject(nullptr);
        DoReleaseNotify();
    }
}

TObserver::TObserver(TObserverEvent AUpdate, ISubject *ASubject)
    : FOnUpdate(std::move(AUpdate))
{
    // The virtual call made during this attach reaches TObserver::DoUpdate, not a further
    // descendant's override.
    SetSubject(ASubject);
}

void TObserver::DoReleaseNotify()
{
    if (FOnNotifyRelease)
        FOnNotifyRelease(this);
}

void TObserver::DoUpdate()
{
    if (FOnUpdate)
        FOnUpdate(this);
}

// --- Iterator and visitor ------------------------------------------------------------------

TInterfaceListIterator::TInterfaceListIterator(const IInterfaceList *AList)
    : FList(AList)
{
    // Iteration starts at -1, before the first element, so MoveNext must succeed before Current is
    // read.
    EK_ASSERT(AList != nullptr);
}

bool TVisitor::Stopped()
{
    // Nothing is latched: a QueryStop override must keep answering true from its own state for the
    // stop to last.
    bool stopped = false;
    QueryStop(stopped);
    return stopped;
}

void TVisitor::QueryStop(bool &AStopped)
{
    Q_UNUSED(AStopped);
}

void TVisitor::IterateList(IInterfaceList *List, bool Reverse)
{
    if (!List)
        return;
    // The count is re-read at every step: a visit may shorten the list.
    if (Reverse) {
        // Going down suits visits that delete their own element, since lower indexes do not move.
        // If a visit at 2 cuts three elements to one, the next index 1 becomes 0.
        for (int i = List->Count() - 1; i >= 0; --i) {
            if (Stopped())
                return;
            i = std::min(i, List->Count() - 1);
            if (i < 0)
                return;
            Visit(List->Get(i));
        }
    } else {
        for (int i = 0; i < List->Count(); ++i) {
            if (Stopped())
                return;
            Visit(List->Get(i));
        }
    }
}

void TVisitor::Iterate(IIterator *Iterator)
{
    if (!Iterator)
        return;
    Iterator->Reset();
    // Stopped() is asked first, so a stopped walk leaves the iterator on the last visited element.
    while (!Stopped() && Iterator->MoveNext())
        Visit(Iterator->Current());
}

void TVisitor::Visit(IInterface *Target)
{
    if (auto *visited = Supports<IVisited>(Target))
        visited->Accept(this);
}

// --- Factory, ordered list, stack --------------------------------------------------------------

std::shared_ptr<IInterface> TInterfaceFactory::DoCreateInterface(TIID IID)
{
    Q_UNUSED(IID);
    return nullptr;
}

std::shared_ptr<IInterface> TOrderedInterfaceList::Push(const std::shared_ptr<IInterface> &AItem)
{
    DoPush(AItem);
    return AItem;
}

std::shared_ptr<IInterface> TOrderedInterfaceList::DoPeek()
{
    return FList.Item(FList.Count() - 1);
}

std::shared_ptr<IInterface> TOrderedInterfaceList::DoPop()
{
    // The copy keeps the object alive past Delete. Delete takes the highest index, so a descendant
    // that peeks elsewhere must override DoPop too.
    std::shared_ptr<IInterface> result = DoPeek();
    FList.Delete(FList.Count() - 1);
    return result;
}

void TInterfaceStack::DoPush(const std::shared_ptr<IInterface> &AItem)
{
    // Appending puts the new item where DoPeek and DoPop look, which gives last in, first out.
    List().Add(AItem);
}

// --- Observable value
// -----------------------------------------------------------------------------

void SetObservedValue(TObservableFloat &Holder, Extended Value)
{
    // The comparison is exact, with no tolerance, though 0 and -0 count as equal. A held NaN is
    // never replaced here.
    if (std::isnan(Value) || std::isnan(Holder.FValue) || Value == Holder.FValue)
        return;
    // Stored before Changed, because observers told at once read Value() during the call.
    Holder.FValue = Value;
    Holder.Changed();
}

#include "Common/EkClasses.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{

// --- Helpers -----------------------------------------------------------------------------

// An observable object as the system writes them: a counted service that is its own
// subject and implements another interface besides.
class INamedThing : public virtual IInterface
{
public:
    virtual QString Caption() const = 0;
};

class TThing : public TEkInterfacedObject, public TSubject, public virtual INamedThing
{
public:
    QString Caption() const override { return QStringLiteral("thing"); }
};

// Records every update it receives in a shared log, under its tag.
class TLogObserver : public TCustomObserver
{
public:
    TLogObserver(QString tag, QStringList &log)
        : FTag(std::move(tag))
        , FLog(log)
    {
    }
    std::function<void(TLogObserver &)> OnUpdateHook;

protected:
    void DoUpdate() override
    {
        FLog << FTag;
        if (OnUpdateHook)
            OnUpdateHook(*this);
    }
    void DoReleaseNotify() override { FLog << FTag + QStringLiteral(" released"); }

private:
    QString FTag;
    QStringList &FLog;
};

// --- Subject: update brackets --------------------------------------------------------------

struct BracketCase {
    const char *name;
    const char *ops; // B BeginUpdate, E EndUpdate, C Changed, X CancelChanged
    const char *counts; // notifications counted after each op
};

class SubjectBrackets : public testing::TestWithParam<BracketCase>
{
};

TEST_P(SubjectBrackets, NotifyOnceAtTheOutermostEnd)
{
    const BracketCase &c = GetParam();
    TSubject subject;
    int notified = 0;
    TObserver observer([&](TObserver *) { ++notified; }, &subject);
    notified = 0; // the update that attaching causes is not part of the case

    const std::string ops = c.ops;
    const std::string counts = c.counts;
    ASSERT_EQ(ops.size(), counts.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        switch (ops[i]) {
        case 'B':
            subject.BeginUpdate();
            break;
        case 'E':
            subject.EndUpdate();
            break;
        case 'C':
            subject.Changed();
            break;
        case 'X':
            subject.CancelChanged();
            break;
        }
        EXPECT_EQ(notified, counts[i] - '0') << "after op " << i << " '" << ops[i] << "'";
    }
    EXPECT_FALSE(subject.IsUpdating());
    EXPECT_FALSE(subject.HasChanged());
}

INSTANTIATE_TEST_SUITE_P(Cases, SubjectBrackets,
    testing::Values(BracketCase { "NestedThreeChanges", "BBCCCEE", "0000001" },
        BracketCase { "NestedNoChange", "BBEE", "0000" },
        BracketCase { "ChangedOutsideNotifiesAtOnce", "CC", "12" },
        BracketCase { "CancelInsideSuppresses", "BCXE", "0000" },
        BracketCase { "CancelThenChangeAgain", "BCXCE", "00001" },
        BracketCase { "ChangeInInnerOnly", "BBCEE", "00001" },
        BracketCase { "TwoBracketsTwoNotifications", "BCEBCE", "001112" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Subject, PendingChangeIsVisibleInsideTheBracket)
{
    TSubject subject;
    subject.BeginUpdate();
    EXPECT_TRUE(subject.IsUpdating());
    subject.Changed();
    EXPECT_TRUE(subject.HasChanged());
    subject.EndUpdate();
    EXPECT_FALSE(subject.HasChanged());
}

TEST(Subject, ChangeFlagIsClearedBeforeObserversAreTold)
{
    // An observer that changes the subject again from its update must see a fresh
    // bracket state, not the flag of the change it is being told about.
    TSubject subject;
    int calls = 0;
    TObserver observer(
        [&](TObserver *) {
            ++calls;
            EXPECT_FALSE(subject.HasChanged());
        },
        &subject);
    subject.BeginUpdate();
    subject.Changed();
    subject.EndUpdate();
    EXPECT_EQ(calls, 2);
}

// --- Subject: observers --------------------------------------------------------------------

TEST(Subject, NotifiesFromTheLastAttachedToTheFirstAndSkipsNonObservers)
{
    QStringList log;
    TSubject subject;
    TLogObserver a(QStringLiteral("A"), log), b(QStringLiteral("B"), log),
        c(QStringLiteral("C"), log);
    TThing notAnObserver;
    a.SetSubject(&subject);
    subject.Attach(&notAnObserver);
    b.SetSubject(&subject);
    c.SetSubject(&subject);
    log.clear();

    subject.Notify();
    EXPECT_EQ(log, QStringList({ "C", "B", "A" }));
    subject.Detach(&notAnObserver); // it dies first, so it leaves first
}

TEST(Subject, AttachHandsTheCurrentStateBeforeItReturns)
{
    TSubject subject;
    int inConstructor = 0;
    TObserver observer([&](TObserver *) { ++inConstructor; }, &subject);
    EXPECT_EQ(inConstructor, 1);
    EXPECT_EQ(observer.Subject(), &subject);

    QStringList log;
    TLogObserver custom(QStringLiteral("X"), log);
    subject.Attach(&custom); // not bound to this subject yet: the update is ignored
    EXPECT_TRUE(log.isEmpty());
    subject.Detach(&custom);
    custom.SetSubject(&subject);
    EXPECT_EQ(log, QStringList({ "X" }));
}

TEST(Subject, ObserverDetachingItselfDoesNotMakeTheWalkSkipOrRepeat)
{
    QStringList log;
    TSubject subject;
    TLogObserver a(QStringLiteral("A"), log), b(QStringLiteral("B"), log),
        c(QStringLiteral("C"), log), d(QStringLiteral("D"), log);
    for (TLogObserver *o : { &a, &b, &c, &d })
        o->SetSubject(&subject);
    c.OnUpdateHook = [](TLogObserver &self) { self.SetSubject(nullptr); };
    log.clear();

    subject.Notify();
    EXPECT_EQ(log, QStringList({ "D", "C", "B", "A" }));
    log.clear();
    subject.Notify();
    EXPECT_EQ(log, QStringList({ "D", "B", "A" }));
}

TEST(Subject, ObserverDetachingOthersNeverReadsPastTheList)
{
    QStringList log;
    TSubject subject;
    TLogObserver a(QStringLiteral("A"), log), b(QStringLiteral("B"), log),
        c(QStringLiteral("C"), log);
    for (TLogObserver *o : { &a, &b, &c })
        o->SetSubject(&subject);
    c.OnUpdateHook = [&](TLogObserver &) {
        a.SetSubject(nullptr);
        b.SetSubject(nullptr);
    };
    log.clear();
    subject.Notify(); // walks on at the shortened end; ASan catches a read past it
    EXPECT_EQ(log.first(), QStringLiteral("C"));
    EXPECT_FALSE(log.contains(QStringLiteral("A")));
}

TEST(Subject, ObserverThatDiesDetachesItself)
{
    TSubject subject;
    int count = 0;
    {
        TObserver shortLived([&](TObserver *) { ++count; }, &subject);
    }
    subject.Notify(); // ASan reports a use after free if the observer stayed attached
    EXPECT_EQ(count, 1);
}

TEST(Subject, UpdatesFromAnotherSubjectAreIgnored)
{
    TSubject mine, other;
    int count = 0;
    TObserver observer([&](TObserver *) { ++count; }, &mine);
    other.Attach(&observer);
    other.Notify();
    EXPECT_EQ(count, 1);
    other.Detach(&observer);
}

TEST(Subject, ObserversAreHandedTheOwningObject)
{
    auto thing = std::make_shared<TThing>();
    IInterface *handed = nullptr;
    struct TProbe : TCustomObserver {
        IInterface **seen;
        explicit TProbe(IInterface **s)
            : seen(s)
        {
        }
        void Update(IInterface *Subject) override
        {
            *seen = Subject;
            TCustomObserver::Update(Subject);
        }
        void DoUpdate() override { }
    } probe(&handed);
    probe.SetSubject(thing.get());
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed, static_cast<IInterface *>(thing.get()));
    ASSERT_NE(Supports<INamedThing>(handed), nullptr);
    EXPECT_EQ(Supports<INamedThing>(handed)->Caption(), QStringLiteral("thing"));
    EXPECT_EQ(Supports<ISubject>(handed), probe.Subject());
}

TEST(Subject, NotifyReleaseDetachesObserversAndTellsThem)
{
    QStringList log;
    TSubject subject;
    TLogObserver a(QStringLiteral("A"), log), b(QStringLiteral("B"), log);
    a.SetSubject(&subject);
    b.SetSubject(&subject);
    int released = 0;
    TObserver c([](TObserver *) {}, &subject);
    c.SetOnNotifyRelease([&](TObserver *sender) {
        ++released;
        EXPECT_EQ(sender->Subject(), nullptr); // detached before the handler runs
    });
    log.clear();

    subject.NotifyRelease();
    EXPECT_EQ(log, QStringList({ "B released", "A released" }));
    EXPECT_EQ(released, 1);
    EXPECT_EQ(a.Subject(), nullptr);
    log.clear();
    subject.Notify();
    EXPECT_TRUE(log.isEmpty());
}

TEST(Subject, SubjectGoingAwayReleasesObserversStillAttached)
{
    QStringList log;
    TLogObserver observer(QStringLiteral("A"), log);
    {
        auto thing = std::make_shared<TThing>();
        observer.SetSubject(thing.get());
    }
    EXPECT_EQ(observer.Subject(), nullptr);
    EXPECT_EQ(log.last(), QStringLiteral("A released"));
    // The observer's own destructor must not touch the freed subject (ASan).
}

TEST(Subject, AttachingNothingIsABrokenContract)
{
    TSubject subject;
    EXPECT_THROW(subject.Attach(nullptr), EAssertionFailed);
    subject.Detach(nullptr); // detaching what is not attached does nothing
}

// --- Interface queries and counting --------------------------------------------------------

TEST(Interfaces, SupportsAndSameInterface)
{
    auto thing = std::make_shared<TThing>();
    auto other = std::make_shared<TThing>();
    IInterface *root = thing.get();
    EXPECT_EQ(Supports<ISubject>(root), static_cast<ISubject *>(thing.get()));
    EXPECT_EQ(Supports<IVisitor>(root), nullptr);
    EXPECT_EQ(Supports<ISubject>(static_cast<IInterface *>(nullptr)), nullptr);

    std::shared_ptr<IInterface> counted = thing;
    std::shared_ptr<INamedThing> named = Supports<INamedThing>(counted);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named.use_count(), 3);

    EXPECT_TRUE(SameInterface<ISubject>(root, static_cast<INamedThing *>(thing.get())));
    EXPECT_FALSE(SameInterface<ISubject>(thing.get(), other.get()));
    EXPECT_FALSE(SameInterface<IVisitor>(thing.get(), thing.get())); // neither supports it
    EXPECT_FALSE(SameInterface<ISubject>(thing.get(), static_cast<TThing *>(nullptr)));
}

TEST(Interfaces, ClassNameIsTheUnqualifiedName)
{
    TThing thing;
    const IInterface &root = thing;
    EXPECT_EQ(ClassName(root), QStringLiteral("TThing"));
    EXPECT_EQ(ClassName(TSubject()), QStringLiteral("TSubject"));
}

TEST(Interfaces, InterfaceRefCountsOnlyCountedObjects)
{
    auto thing = std::make_shared<TThing>();
    std::shared_ptr<IInterface> ref = InterfaceRef(thing.get());
    EXPECT_EQ(thing.use_count(), 2);
    EXPECT_EQ(ref.get(), static_cast<IInterface *>(thing.get()));

    TThing owned; // not held by a shared_ptr: its owner frees it
    std::shared_ptr<IInterface> loose = InterfaceRef(&owned);
    EXPECT_EQ(loose.get(), static_cast<IInterface *>(&owned));
    EXPECT_EQ(loose.use_count(), 0);
}

// While an object destroys itself, a counted reference to it cannot be taken, so a
// second destruction cannot start.
class TSelfReferencing : public TEkInterfacedObject, public virtual IVisited
{
public:
    explicit TSelfReferencing(bool &sawNull)
        : FSawNull(sawNull)
    {
    }
    ~TSelfReferencing() override { FSawNull = SharedAs<IVisited>() == nullptr; }
    void Accept(IInterface *) override { }

private:
    bool &FSawNull;
};

TEST(Interfaces, NoCountedReferenceDuringDestruction)
{
    bool sawNull = false;
    {
        auto object = std::make_shared<TSelfReferencing>(sawNull);
        EXPECT_EQ(object->SharedAs<IVisited>().get(), static_cast<IVisited *>(object.get()));
    }
    EXPECT_TRUE(sawNull);
}

// --- Interface list and visitors --------------------------------------------------------------

// An element that dispatches to a visitor and records who visited it.
class TElement : public TEkInterfacedObject, public virtual IVisited
{
public:
    explicit TElement(int id)
        : Id(id)
    {
    }
    void Accept(IInterface *Visitor) override;
    const int Id;
};

class IElementVisitor : public virtual IInterface
{
public:
    virtual void VisitElement(TElement &Element) = 0;
};

void TElement::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IElementVisitor>(Visitor))
        v->VisitElement(*this);
}

class TCollectingVisitor : public TVisitor, public virtual IElementVisitor
{
public:
    std::vector<int> Visited;
    int StopAfter = -1;
    void VisitElement(TElement &Element) override { Visited.push_back(Element.Id); }
    void WalkBackwards(IInterfaceList *List) { IterateList(List, true); }

protected:
    void QueryStop(bool &AStopped) override
    {
        if (StopAfter >= 0 && int(Visited.size()) >= StopAfter)
            AStopped = true;
    }
};

std::shared_ptr<TEkInterfaceList> MakeList(int count)
{
    auto list = std::make_shared<TEkInterfaceList>();
    for (int i = 0; i < count; ++i)
        list->Add(std::make_shared<TElement>(i));
    return list;
}

TEST(Visitor, QueryStopEndsTheWalkInBothDirections)
{
    auto list = MakeList(5);
    TCollectingVisitor forward;
    forward.StopAfter = 2;
    forward.Iterate(list.get());
    EXPECT_EQ(forward.Visited, (std::vector<int> { 0, 1 }));

    TCollectingVisitor backward;
    backward.StopAfter = 2;
    backward.WalkBackwards(list.get());
    EXPECT_EQ(backward.Visited, (std::vector<int> { 4, 3 }));

    TCollectingVisitor byIterator;
    byIterator.StopAfter = 2;
    TInterfaceListIterator iterator(list.get());
    byIterator.Iterate(&iterator);
    EXPECT_EQ(byIterator.Visited, (std::vector<int> { 0, 1 }));
}

TEST(Visitor, VisitDispatchesOnlyToVisitedTargets)
{
    TCollectingVisitor visitor;
    TElement element(7);
    TThing notVisited;
    visitor.Visit(&element);
    visitor.Visit(&notVisited);
    visitor.Visit(nullptr);
    visitor.Iterate(static_cast<IIterator *>(nullptr));
    EXPECT_EQ(visitor.Visited, (std::vector<int> { 7 }));
    EXPECT_FALSE(visitor.Stopped());
}

// Visitors that report which way a list handed them its elements.
struct TAcceptProbe {
    int Lists = 0, Iterators = 0;
    std::vector<int> Visits;
};

class TListVisitorProbe : public virtual IInterfaceListVisitor, public virtual IVisitor
{
public:
    explicit TListVisitorProbe(TAcceptProbe &p)
        : P(p)
    {
    }
    void Iterate(IInterfaceList *) override { ++P.Lists; }
    void Visit(IInterface *) override { P.Visits.push_back(-1); }
    TAcceptProbe &P;
};

class TIteratorVisitorProbe : public virtual IIteratorVisitor, public virtual IVisitor
{
public:
    explicit TIteratorVisitorProbe(TAcceptProbe &p)
        : P(p)
    {
    }
    void Iterate(IIterator *it) override
    {
        ++P.Iterators;
        while (it->MoveNext())
            P.Visits.push_back(dynamic_cast<TElement *>(it->Current())->Id);
    }
    void Visit(IInterface *) override { P.Visits.push_back(-1); }
    TAcceptProbe &P;
};

class TPlainVisitorProbe : public virtual IVisitor
{
public:
    explicit TPlainVisitorProbe(TAcceptProbe &p)
        : P(p)
    {
    }
    void Visit(IInterface *t) override { P.Visits.push_back(dynamic_cast<TElement *>(t)->Id); }
    TAcceptProbe &P;
};

TEST(InterfaceList, AcceptPrefersListThenIteratorThenSingleVisits)
{
    for (int count : { 0, 3 }) {
        SCOPED_TRACE(count);
        auto list = MakeList(count);
        TAcceptProbe lp, ip, pp;
        TListVisitorProbe lv(lp);
        TIteratorVisitorProbe iv(ip);
        TPlainVisitorProbe pv(pp);
        list->Accept(&lv);
        list->Accept(&iv);
        list->Accept(&pv);
        EXPECT_EQ(lp.Lists, 1);
        EXPECT_TRUE(lp.Visits.empty());
        EXPECT_EQ(ip.Iterators, 1);
        EXPECT_EQ(pp.Lists + pp.Iterators, 0);
        const std::vector<int> expected
            = count ? std::vector<int> { 0, 1, 2 } : std::vector<int> {};
        EXPECT_EQ(ip.Visits, expected);
        EXPECT_EQ(pp.Visits, expected);
    }
}

TEST(InterfaceList, TVisitorReceivesTheWholeList)
{
    auto list = MakeList(3);
    TCollectingVisitor visitor; // a list visitor: Accept hands it the list
    list->Accept(&visitor);
    EXPECT_EQ(visitor.Visited, (std::vector<int> { 0, 1, 2 }));
}

TEST(InterfaceList, IndexErrorsAndEditing)
{
    auto list = MakeList(3);
    try {
        list->Get(3);
        FAIL();
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (3)"));
    }
    EXPECT_THROW(list->Get(-1), EListError);
    EXPECT_THROW(TEkInterfaceList().First(), EListError);

    IInterface *middle = list->Get(1);
    EXPECT_EQ(list->Remove(middle), 1);
    EXPECT_EQ(list->Remove(middle), -1);
    EXPECT_EQ(list->Count(), 2);
    list->Exchange(0, 1);
    EXPECT_EQ(dynamic_cast<TElement *>(list->First().get())->Id, 2);

    TEkInterfaceList target;
    target.Add(std::make_shared<TElement>(9));
    AppendInterfaceList(*list, target);
    EXPECT_EQ(target.Count(), 3);
    CopyInterfaceList(*list, target);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Get(0), list->Get(0));
}

TEST(Iterator, WalksResetsAndRefusesANullList)
{
    auto list = MakeList(2);
    TInterfaceListIterator it(list.get());
    EXPECT_THROW(it.Current(), EListError); // before the first MoveNext
    EXPECT_TRUE(it.MoveNext());
    EXPECT_EQ(it.Current(), list->Get(0));
    EXPECT_TRUE(it.MoveNext());
    EXPECT_FALSE(it.MoveNext());
    it.Reset();
    EXPECT_TRUE(it.MoveNext());
    EXPECT_EQ(it.Current(), list->Get(0));
    EXPECT_THROW(TInterfaceListIterator(nullptr), EAssertionFailed);
}

// --- Stack and factory --------------------------------------------------------------------------

TEST(InterfaceStack, LastInFirstOut)
{
    TInterfaceStack stack;
    auto a = std::make_shared<TElement>(1);
    auto b = std::make_shared<TElement>(2);
    EXPECT_EQ(stack.Push(a), a);
    stack.Push(b);
    EXPECT_TRUE(stack.AtLeast(2));
    EXPECT_FALSE(stack.AtLeast(3));
    EXPECT_EQ(stack.Peek(), b);
    EXPECT_EQ(stack.Pop(), b);
    EXPECT_EQ(stack.Pop(), a);
    EXPECT_TRUE(stack.AtLeast(0));
    try {
        stack.Pop();
        FAIL();
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (-1)"));
    }
}

class TElementFactory : public TInterfaceFactory
{
protected:
    std::shared_ptr<IInterface> DoCreateInterface(TIID IID) override
    {
        if (IID == IIDOf<IVisited>() || IID == IIDOf<INamedThing>())
            return std::make_shared<TElement>(1); // an element is not an INamedThing
        return nullptr;
    }
};

TEST(InterfaceFactory, AnswersWhetherTheObjectSupportsTheInterface)
{
    TElementFactory factory;
    std::shared_ptr<IVisited> visited;
    EXPECT_TRUE(CreateInterface(factory, visited));
    EXPECT_NE(visited, nullptr);
    std::shared_ptr<INamedThing> named;
    EXPECT_FALSE(CreateInterface(factory, named));
    EXPECT_EQ(named, nullptr);
    std::shared_ptr<ISubject> none;
    EXPECT_FALSE(CreateInterface(factory, none));
    EXPECT_FALSE(CreateInterface(
        static_cast<IInterfaceFactory &>(*std::make_shared<TInterfaceFactory>()), visited));
}

// --- Observable value -------------------------------------------------------------------------

TEST(ObservableFloat, NotifiesOnlyRealChanges)
{
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    struct Step {
        Extended value;
        bool notifies;
    };
    const Step steps[] = { { 0.0L, false }, { 1.5L, true }, { 1.5L, false }, { nan, false },
        { -2.0L, true }, { -0.0L, true }, { 0.0L, false } };
    auto holder = std::make_shared<TObservableFloat>();
    int count = 0;
    TObserver observer([&](TObserver *) { ++count; }, holder.get());
    for (const Step &s : steps) {
        SCOPED_TRACE(static_cast<double>(s.value));
        const int before = count;
        const Extended held = holder->Value();
        SetObservedValue(*holder, s.value);
        EXPECT_EQ(count - before, s.notifies ? 1 : 0);
        if (!s.notifies) {
            EXPECT_TRUE(holder->Value() == held);
        }
    }
    EXPECT_FALSE(std::isnan(holder->Value()));
}

} // namespace

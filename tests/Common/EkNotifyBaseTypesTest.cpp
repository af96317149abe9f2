/*
 * Tests a notifier that calls a function for its owner and then for its clients, from the last
 * registered to the first. The clients write what they are told to one shared log, and their hooks
 * act in the middle of a delivery by raising further notifications, registering, deregistering or
 * throwing. The expected logs therefore pin down the order, the queueing of nested notifications
 * and the lifetime of clients and data. Further tests cover names, registration through interfaces
 * and the weak interface list.
 */
#include "Common/EkNotifyBaseTypes.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

// --- Helpers -----------------------------------------------------------------------------

class INotifyTest : public virtual IInterface
{
public:
    virtual void Told(const QString &What) = 0;
};

// A client that logs "<tag>:<what>" and may run a hook while it is told.
class TNotifyBaseTypesClient : public TEkInterfacedObject, public virtual INotifyTest, public virtual INamed
{
public:
    TNotifyBaseTypesClient(QString tag, QStringList &log)
        : Tag(std::move(tag))
        , Log(log)
    {
    }
    void Told(const QString &What) override
    {
        // Logged before the hook runs, so entries caused by the hook come after this one.
        Log << Tag + QLatin1Char(':') + What;
        if (Hook)
            Hook(What);
    }
    // The notifier uses this name in its messages; a client without INamed appears there under its
    // class name.
    QString GetInterfaceName() const override { return Tag; }

    QString Tag;
    // Refers to the test's own list, which must outlive the client. Sharing one list is what makes
    // the order between clients visible.
    QStringList &Log;
    std::function<void(const QString &)> Hook;
};

// A client without a name of its own.
class TUnnamedClient : public TEkInterfacedObject
{
};

class TDocumentHandler : public TInterfaceNotifier
{
public:
    using TInterfaceNotifier::TInterfaceNotifier;
};

// Tells every client that implements INotifyTest.
void Tell(TInterfaceNotifier &notifier, const QString &what)
{
    // The text is captured by value because a notification raised during a delivery is queued and
    // runs after this function has returned.
    notifier.IterateClients([what](IInterface *target) {
        if (auto *client = Supports<INotifyTest>(target))
            client->Told(what);
    });
}

QString AssertionText(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EAssertionFailed &e) {
        return e.Message();
    }
    // A marker instead of an empty text, so that a missing assertion shows up clearly in the
    // failed comparison.
    return QStringLiteral("<no assertion>");
}

// Collects critical messages while it exists.
class TMessageCapture
{
public:
    TMessageCapture()
    {
        Messages().clear();
        // The handler has to be a plain function, so the lambda can't capture and writes to a
        // static list. It ignores the message type, so any other Qt output in the meantime is
        // recorded too.
        FPrevious = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &msg) { Messages() << msg; });
    }
    ~TMessageCapture() { qInstallMessageHandler(FPrevious); }
    static QStringList &Messages()
    {
        static QStringList messages;
        return messages;
    }

private:
    QtMessageHandler FPrevious;
};

// A notifier with its owner and three clients registered A, B, C.
class NotifierFixture : public testing::Test
{
protected:
    QStringList log;
    std::shared_ptr<TNotifyBaseTypesClient> owner = std::make_shared<TNotifyBaseTypesClient>("Owner", log);
    // The order of declaration matters: log comes before the clients that refer to it, and owner
    // before the notifier built from it.
    TDocumentHandler notifier { owner.get(), QString() };
    std::shared_ptr<TNotifyBaseTypesClient> a = std::make_shared<TNotifyBaseTypesClient>("A", log);
    std::shared_ptr<TNotifyBaseTypesClient> b = std::make_shared<TNotifyBaseTypesClient>("B", log);
    std::shared_ptr<TNotifyBaseTypesClient> c = std::make_shared<TNotifyBaseTypesClient>("C", log);

    void SetUp() override
    {
        for (auto *client : { a.get(), b.get(), c.get() })
            notifier.RegisterNotify(client);
    }
    void TearDown() override
    {
        // The clients are declared after the notifier and destroyed before it, so they must leave
        // the list here. Some tests have already removed one; deregistering it again has to be
        // harmless.
        for (auto *client : { a.get(), b.get(), c.get() })
            notifier.DeregisterNotify(client);
    }
};

// --- Order and queueing ----------------------------------------------------------------------

TEST_F(NotifierFixture, OwnerFirstThenFromTheLastRegisteredToTheFirst)
{
    Tell(notifier, "1");
    EXPECT_EQ(log, QStringList({ "Owner:1", "C:1", "B:1", "A:1" }));
}

TEST_F(NotifierFixture, NotificationRaisedWhileNotifyingIsDeliveredAfterInOrder)
{
    // B raises 2 and 3 while 1 is under way, yet A still gets 1 first. C raises 4 during 2, when 3
    // is already waiting, so 4 goes last.
    b->Hook = [&](const QString &what) {
        if (what == "1") {
            Tell(notifier, "2");
            Tell(notifier, "3");
        }
    };
    c->Hook = [&](const QString &what) {
        if (what == "2")
            Tell(notifier, "4");
    };
    Tell(notifier, "1");
    EXPECT_EQ(log,
        QStringList({ "Owner:1", "C:1", "B:1", "A:1", //
            "Owner:2", "C:2", "B:2", "A:2", //
            "Owner:3", "C:3", "B:3", "A:3", //
            "Owner:4", "C:4", "B:4", "A:4" }));
}

TEST_F(NotifierFixture, ClientDeregisteringItselfLeavesTheOthersReached)
{
    // A, B and C sit at 0, 1 and 2. Removing B during its own call moves only C, which has been
    // told already, and A at 0 is still reached.
    b->Hook = [&](const QString &) { notifier.DeregisterNotify(b.get()); };
    Tell(notifier, "1");
    Tell(notifier, "2");
    EXPECT_EQ(log, QStringList({ "Owner:1", "C:1", "B:1", "A:1", "Owner:2", "C:2", "A:2" }));
}

TEST_F(NotifierFixture, ClientRegisteredDuringADeliveryHearsOnlyLaterOnes)
{
    auto late = std::make_shared<TNotifyBaseTypesClient>("Late", log);
    // The new client is appended at index 3 while the walk is at A, index 0. It misses 1 and is
    // the first client after the owner to hear 2.
    a->Hook = [&](const QString &what) {
        if (what == "1")
            notifier.RegisterNotify(late.get());
    };
    Tell(notifier, "1");
    Tell(notifier, "2");
    EXPECT_EQ(log,
        QStringList({ "Owner:1", "C:1", "B:1", "A:1", //
            "Owner:2", "Late:2", "C:2", "B:2", "A:2" }));
    // This local client is gone before TearDown, which doesn't know it, so it has to be
    // deregistered here.
    notifier.DeregisterNotify(late.get());
}

TEST_F(NotifierFixture, ClientsVanishingBelowTheWalkFailTheAssertion)
{
    // C removes itself and A, which leaves B alone at index 0 while index 1 would be next. The
    // count no longer covers that position, so the walk raises.
    c->Hook = [&](const QString &what) {
        if (what == "1") {
            notifier.DeregisterNotify(c.get());
            notifier.DeregisterNotify(a.get());
        }
    };
    const QString text = AssertionText([&] { Tell(notifier, "1"); });
    EXPECT_TRUE(text.startsWith("Unexpected change in FClients.Count during iteration ("))
        << text.toStdString();
    log.clear();
    Tell(notifier, "2"); // still usable
    EXPECT_EQ(log, QStringList({ "Owner:2", "B:2" }));
}

TEST_F(NotifierFixture, QueueLeftByARaisingClientIsNotDeliveredLater)
{
    // B raises while a second notification it caused is still queued. That queued
    // notification must not reach the clients with the next, unrelated one.
    auto data = std::make_shared<TUnnamedClient>();
    b->Hook = [&](const QString &what) {
        if (what == "1") {
            notifier.IterateClients(
                [&](IInterface *target, IInterface *) {
                    // If the queue survived the exception, this text would turn up in the second
                    // log.
                    if (auto *client = Supports<INotifyTest>(target))
                        client->Told("stale");
                },
                data);
            throw Exception("client failed");
        }
    };
    EXPECT_THROW(Tell(notifier, "1"), Exception);
    EXPECT_EQ(data.use_count(), 1); // the dropped notification released its data
    log.clear();
    Tell(notifier, "2");
    EXPECT_EQ(log, QStringList({ "Owner:2", "C:2", "B:2", "A:2" }));
}

TEST_F(NotifierFixture, DataIsHandedToEveryClientAndHeldUntilDelivered)
{
    QList<int> ints;
    notifier.IterateClients([&](IInterface *, int data) { ints << data; }, 7);
    // Four values for the owner and three clients.
    EXPECT_EQ(ints, QList<int>({ 7, 7, 7, 7 }));

    // Queued from inside a delivery with the only reference to its data: the data
    // must still exist when the queued notification is delivered (ASan).
    QStringList seen;
    // The payload's temporary pointer dies with the statement, so the queue entry alone keeps the
    // object alive. Tell returns after the queue has been delivered, which is why seen can be
    // captured by reference and checked straight afterwards.
    a->Hook = [&](const QString &what) {
        if (what == "1")
            notifier.IterateClients(
                [&](IInterface *, IInterface *d) {
                    seen << Supports<INamed>(d)->GetInterfaceName();
                },
                std::make_shared<TNotifyBaseTypesClient>("payload", log));
    };
    Tell(notifier, "1");
    EXPECT_EQ(seen, QStringList({ "payload", "payload", "payload", "payload" }));
}

// --- Registration ----------------------------------------------------------------------------

TEST_F(NotifierFixture, RegistrationContracts)
{
    // Cutting at " (" removes the source position that the assertion appends, so the comparison
    // doesn't depend on it.
    EXPECT_EQ(AssertionText([&] { notifier.AddClient(b.get()); }).section(" (", 0, 0),
        QStringLiteral("TDocumentHandler: Client B bereits registriert!"));
    TUnnamedClient unnamed;
    notifier.AddClient(&unnamed);
    EXPECT_EQ(AssertionText([&] { notifier.AddClient(&unnamed); }).section(" (", 0, 0),
        QStringLiteral("TDocumentHandler: Client TUnnamedClient bereits registriert!"));
    // The fixture's clients occupy 0 to 2, so this one was at 3. RemoveClient returns the former
    // index, or -1 for a client that isn't registered.
    EXPECT_EQ(notifier.RemoveClient(&unnamed), 3);
    EXPECT_EQ(notifier.RemoveClient(&unnamed), -1);
    EXPECT_THROW(notifier.AddClient(nullptr), EAssertionFailed);
    EXPECT_THROW(notifier.RemoveClient(nullptr), EAssertionFailed);
}

TEST_F(NotifierFixture, SwitchingReferencesKeepsClientsAndOrder)
{
    const long before = b.use_count();
    notifier.SetWeakReferences(false);
    // Switching to counted references adds one owner for each registered client; switching back
    // gives it up again.
    EXPECT_EQ(b.use_count(), before + 1); // counted now
    Tell(notifier, "1");
    notifier.SetWeakReferences(true);
    EXPECT_EQ(b.use_count(), before);
    Tell(notifier, "2");
    EXPECT_EQ(log, QStringList({ "Owner:1", "C:1", "B:1", "A:1", "Owner:2", "C:2", "B:2", "A:2" }));
    ASSERT_EQ(notifier.ClientCount(), 3);
    EXPECT_EQ(notifier.Clients().Get(0), static_cast<IInterface *>(a.get()));
}

TEST(Notifier, CountedClientDeregisteringItselfLivesUntilItsCallbackEnds)
{
    QStringList log;
    TInterfaceNotifier notifier(nullptr, "counted");
    notifier.SetWeakReferences(false);
    auto client = std::make_shared<TNotifyBaseTypesClient>("X", log);
    TNotifyBaseTypesClient *raw = client.get();
    raw->Hook = [&](const QString &) {
        // This drops the list's reference while the client's own hook is running. The walk must
        // hold another until the call ends, since raw is used once more below.
        notifier.DeregisterNotify(raw);
        raw->Log << raw->Tag + ":after"; // ASan: the client must still exist here
    };
    notifier.RegisterNotify(raw);
    client.reset(); // the notifier holds the only reference
    Tell(notifier, "1");
    EXPECT_EQ(log, QStringList({ "X:1", "X:after" }));
    EXPECT_EQ(notifier.ClientCount(), 0);
}

TEST(Notifier, NameFromTheOwnerOrAssertion)
{
    QStringList log;
    TNotifyBaseTypesClient owner("Owner", log);
    // An empty name falls back to the owner's class name, not to its GetInterfaceName, which would
    // give "Owner".
    EXPECT_EQ(TInterfaceNotifier(&owner, QString()).Name(), QStringLiteral("TNotifyBaseTypesClient"));
    EXPECT_EQ(TInterfaceNotifier(&owner, "unit OvSinumerikTypes").Name(),
        QStringLiteral("unit OvSinumerikTypes"));
    EXPECT_TRUE(AssertionText([] { TInterfaceNotifier(nullptr, QString()); })
                    .startsWith("TInterfaceNotifier.Create: All objects of this type require a "
                                "name! (EkNotifyBaseTypes.cpp, Zeile "));
}

TEST(Notifier, WithoutOwnerOnlyClientsAreTold)
{
    QStringList log;
    TInterfaceNotifier notifier(nullptr, "TAccess");
    // Weak references are the default, so a client may live on the stack without a shared_ptr.
    TNotifyBaseTypesClient a("A", log);
    notifier.RegisterNotify(&a);
    Tell(notifier, "1");
    EXPECT_EQ(log, QStringList({ "A:1" }));
    notifier.DeregisterNotify(&a);
}

TEST(Notifier, DestroyedWithClientsReportsThem)
{
    QStringList log;
    TNotifyBaseTypesClient a("A", log);
    TUnnamedClient b;
    // Installed before the block, so it is in place when the notifier's destructor reports at the
    // block's end.
    TMessageCapture capture;
    {
        TDocumentHandler notifier(nullptr, "docs");
        notifier.RegisterNotify(&a);
        notifier.RegisterNotify(&b);
    }
    // Names appear in order of registration, each followed by a comma, hence the one at the end.
    EXPECT_EQ(TMessageCapture::Messages(),
        QStringList({ "TDocumentHandler.Destroy: ClientCount > 0 - \"A,TUnnamedClient,\"" }));
}

TEST(Notifier, RegistrationThroughTheInterface)
{
    QStringList log;
    TNotifyBaseTypesClient a("A", log);
    TInterfaceNotifier notifier(nullptr, "n");
    TInterfaceNotifier other(nullptr, "o");
    SetNotifyRegistration(&notifier, &a, true);
    EXPECT_EQ(notifier.ClientCount(), 1);
    SetNotifyRegistration(&a, &a, true); // not a notifier list: nothing
    SetNotifyRegistration(nullptr, &a, true);
    SetNotifyRegistration(&notifier, &a, false);
    EXPECT_EQ(notifier.ClientCount(), 0);

    // One notifier reached through two interface types counts as the same list. Two equal clients
    // don't, because neither is a notifier list.
    EXPECT_TRUE(SameNotifierList(&notifier, static_cast<INotifierList *>(&notifier)));
    EXPECT_FALSE(SameNotifierList(&notifier, &other));
    EXPECT_FALSE(SameNotifierList(&a, &a));
}

// --- Weak list ---------------------------------------------------------------------------------

TEST(WeakInterfaceList, HoldsNoReferencesAndChecksIndexes)
{
    auto x = std::make_shared<TUnnamedClient>();
    auto y = std::make_shared<TUnnamedClient>();
    TWeakInterfaceList list;
    EXPECT_EQ(list.Add(x.get()), 0);
    EXPECT_EQ(list.Add(y.get()), 1);
    EXPECT_EQ(x.use_count(), 1);
    EXPECT_EQ(list.Last(), static_cast<IInterface *>(y.get()));

    // With two entries the valid indexes are 0 and 1; these are the nearest ones outside on either
    // side.
    for (int bad : { -1, 2 }) {
        SCOPED_TRACE(bad);
        try {
            list.Get(bad);
            FAIL();
        } catch (const EListError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(bad));
        }
        EXPECT_THROW(list.Put(bad, nullptr), EListError);
    }

    // After the exchange x is at 1, the index that Remove then returns.
    list.Exchange(0, 1);
    EXPECT_EQ(list.IndexOf(x.get()), 1);
    EXPECT_EQ(list.Remove(x.get()), 1);
    EXPECT_EQ(list.Remove(x.get()), -1);
    // One entry is left; growing the list fills the new places with null.
    list.SetCount(3);
    EXPECT_EQ(list.Get(2), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.First(), EListError);
    // y was still listed when Clear ran. Its count of 1 shows that the list gave up no reference
    // it had never taken.
    EXPECT_EQ(y.use_count(), 1);
}

} // namespace

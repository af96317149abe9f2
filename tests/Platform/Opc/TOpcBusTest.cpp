// The item server and the client kit on a private bus: the server side runs in its own
// thread (as it would in its own process), so that the client's blocking calls are
// answered. Every wait has a deadline; nothing waits for a fixed time.
#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/TCallerGuard.h"
#include "Platform/Opc/TDBusFactory.h"
#include "Platform/Opc/TDBusObjects.h"
#include "Platform/Opc/TOpcItemServer.h"
#include "Platform/Opc/TOpcSimpleClient.h"
#include "Platform/Opc/TServerQuitRule.h"

#include "OvFactoryAdaptor.h"
#include "OvItemServerAdaptor.h"
#include "OvObjectAdaptor.h"
#include "TTestBus.h"
#include "ov_tfactoryproxy.h"
#include "ov_tgroupproxy.h"
#include "ov_titemserverproxy.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// An object a client can make through the factory: nothing but its lifetime.
class TPlainObject : public TDBusObjectBase
{
public:
    using TDBusObjectBase::TDBusObjectBase;
};

// The server's side in a thread of its own.
class TServerThread
{
public:
    // With callerUid, each caller is reported as having that uid, so a test can play a foreign
    // user without being one. Without it, the guard is given an empty lookup.
    TServerThread(const QString &address, std::optional<uint> callerUid = std::nullopt)
    {
        FThread.start();
        // The context must live in the new thread before Run is used, as its thread is where the
        // bodies execute.
        FContext.moveToThread(&FThread);
        // All server objects are created in the server thread, where their calls will be handled.
        // The constructor returns after the service name was asked for, so a test can connect a
        // client right away.
        Run([&] {
            Connection = std::make_unique<QDBusConnection>(
                QDBusConnection::connectToBus(address, QStringLiteral("ov-test-server")));
            TCallerGuard::TUidLookup lookup;
            if (callerUid)
                lookup = [uid = *callerUid](const QString &) { return std::optional<uint>(uid); };
            // The guard and the registry are built first, because the item server and the factory
            // both take them by reference.
            Guard = std::make_unique<TCallerGuard>(*Connection, lookup);
            Registry = std::make_unique<TDBusObjects>(*Connection);
            Server = std::make_unique<TOpcItemServer>(*Guard, *Registry,
                                                      OvDBus::OpcItemServerPath());
            new TItemServerAdaptor(Server.get()); // owned by the server (Qt parent)
            // An item has a name, a D-Bus signature, access flags, a reader and a writer. This one
            // can only be read, so its writer is left empty.
            Server->DefineItem({QStringLiteral("Nck.AxisCount"), QStringLiteral("i"),
                                OpcAccess::Readable, [this] { return QVariant(AxisCount.load()); },
                                {}});
            // The one writable item. Its writer stores the value where the test can read it
            // directly and reports the outcome as a result code.
            Server->DefineItem({QStringLiteral("Nck.JogVarIncrSize"), QStringLiteral("d"),
                                OpcAccess::Readable | OpcAccess::Writable,
                                [this] { return QVariant(Jog.load()); },
                                [this](const QVariant &v) {
                                    Jog = v.toDouble();
                                    return OpcResult::Ok;
                                }});
            // An array item in which only the first element can change: Position 1.5 gives {1.5,
            // 2, 3}. It shows that a change to a single element is noticed.
            Server->DefineItem({QStringLiteral("Nck.AxisPosMKS"), QStringLiteral("ad"),
                                OpcAccess::Readable,
                                [this] { return QVariant::fromValue(QList<double>{Position, 2, 3}); },
                                {}});
            Factory = std::make_unique<TDBusFactory>(*Guard, *Registry);
            new TFactoryAdaptor(Factory.get()); // owned by the factory (Qt parent)
            // Binds a class name to a base path and a function that makes the object. Numbers are
            // added to that path, so the first object is found at ".../DhServer/1".
            Factory->RegisterClass(
                QStringLiteral("OvOPCSin.DhServer"),
                OvDBus::OpcServerRootPath() + QStringLiteral("/DhServer"),
                [this](const QString &owner) {
                    // The object is told who asked for it, which is what later decides who may
                    // release it and when it ends.
                    auto object = std::make_unique<TPlainObject>(*Guard, owner);
                    new TObjectAdaptor(object.get()); // owned by the object (Qt parent)
                    return object;
                });
            // The objects are exported after the items and classes are defined, and the name is
            // registered after that, so no client meets a half-built server.
            Connection->registerObject(OvDBus::OpcItemServerPath(), Server.get(),
                                       QDBusConnection::ExportAdaptors);
            Connection->registerObject(OvDBus::OpcServerRootPath(), Factory.get(),
                                       QDBusConnection::ExportAdaptors);
            Connection->registerService(OvDBus::OpcServerName());
        });
    }

    ~TServerThread()
    {
        // The reverse of the building order: the factory and the item server go before the
        // registry and the guard they refer to, and the connection goes last. It happens in the
        // server thread, where these objects live.
        Run([&] {
            Factory.reset();
            Server.reset();
            Registry.reset();
            Guard.reset();
            Connection.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("ov-test-server"));
        });
        FThread.quit();
        FThread.wait();
    }

    // Blocks until the body has run, which makes captures by reference and results in locals fine.
    // Called from the server thread itself, it would wait for ever.
    void Run(const std::function<void()> &body)
    {
        QMetaObject::invokeMethod(&FContext, body, Qt::BlockingQueuedConnection);
    }

    // The registry belongs to the server thread, so the count is fetched there.
    int LiveObjects()
    {
        int count = 0;
        Run([&] { count = Registry->Count(); });
        return count;
    }

    // Atomic, because the tests set and read these two directly while the server thread uses them
    // in the item functions.
    std::atomic<int> AxisCount{5};
    std::atomic<double> Jog{1000};
    double Position = 1; // server thread only

    std::unique_ptr<QDBusConnection> Connection;
    std::unique_ptr<TCallerGuard> Guard;
    std::unique_ptr<TDBusObjects> Registry;
    std::unique_ptr<TOpcItemServer> Server;
    std::unique_ptr<TDBusFactory> Factory;

private:
    QThread FThread;
    QObject FContext;
};

// One call of the client's data change handler, with group and item as indexes in the order in
// which they were added.
struct TEvent {
    int Group, Item;
    QVariant Value;
    quint16 Quality;
    qint64 TimeStamp;
};

class OpcBus : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Bus.IsValid()) << Bus.Error().toStdString(); }

    // Makes a client that is not yet active, with a generous time limit for its calls. The handler
    // keeps a reference to the events, so that vector has to outlive the client. The tests declare
    // it first for this reason.
    std::unique_ptr<TOpcSimpleClient> MakeClient(const QDBusConnection &connection,
                                                 std::vector<TEvent> &events)
    {
        auto client = std::make_unique<TOpcSimpleClient>(connection);
        client->SetProgId(QStringLiteral("OvOPCSin.TSinumerikOpcServer.1"));
        client->SetTimeout(15000);
        client->SetOnDataChange([&events](int g, int i, const QVariant &v, quint16 q, qint64 t) {
            events.push_back({g, i, v, q, t});
        });
        return client;
    }

    // Runs the event loop until some collected event matches. Events that came in earlier count
    // too, so a test that wants a new one clears the list or matches a value not seen before.
    static bool WaitForEvent(std::vector<TEvent> &events, const std::function<bool(const TEvent &)> &match)
    {
        return QTest::qWaitFor(
            [&] { return std::any_of(events.begin(), events.end(), match); }, 15000);
    }

    TTestBus Bus;
};

TEST_F(OpcBus, FirstReadThenDataChangesThenWrites)
{
    TServerThread server(Bus.Address());
    std::vector<TEvent> events;
    auto client = MakeClient(Bus.Connect(), events);
    // The second item does not exist on the server. It keeps its place in the group, so its
    // neighbours keep their indexes.
    client->AddGroup(QStringLiteral("State"), 0, true,
                     {QStringLiteral("Nck.AxisCount"), QStringLiteral("Nck.Unknown"),
                      QStringLiteral("Nck.JogVarIncrSize"), QStringLiteral("Nck.AxisPosMKS")});
    client->AddGroup(QStringLiteral("Idle"), 200, false, {QStringLiteral("Nck.AxisCount")});
    // A rate beyond what a timer counts is revised to the slowest (it once became a timer
    // of -1 ms that never fired).
    client->AddGroup(QStringLiteral("Slow"), 4294967295u, false, {QStringLiteral("Nck.AxisCount")});
    // Makes the groups on the server and does the first read before it returns, so the events
    // below can be checked without running the event loop.
    client->SetActive(true);

    // The synchronous first read: every item of the active group, quality 0, time 0.
    ASSERT_EQ(events.size(), 4u);
    // Quality 0 and time 0 mark a value of the first read, in contrast to those the server sends
    // later.
    EXPECT_EQ(events[0].Value, QVariant(5));
    EXPECT_EQ(events[0].Quality, 0);
    EXPECT_EQ(events[0].TimeStamp, 0);
    // The unknown item also gets an event, with an invalid value, so there is one event for each
    // item of the group.
    EXPECT_FALSE(events[1].Value.isValid());
    EXPECT_EQ(events[3].Value.value<QList<double>>(), (QList<double>{1, 2, 3}));
    // A rate of 0 is raised to 50 ms, 200 is taken as it is, and a value above the limit is cut
    // down to the maximum.
    EXPECT_EQ(client->Group(0).RevisedUpdateRate(), 50u);
    EXPECT_EQ(client->Group(1).RevisedUpdateRate(), 200u);
    EXPECT_EQ(client->Group(2).RevisedUpdateRate(), TOpcItemServer::MaxUpdateRateMs);
    EXPECT_EQ(client->Group(0).ItemError(1), OpcResult::UnknownItemId);
    // The client did not state a type. The signature "ad" is the one the server's item was defined
    // with.
    EXPECT_EQ(client->Group(0).ItemSignature(3), QStringLiteral("ad"));
    EXPECT_TRUE(client->IsConnected(0));

    // The initial update arrives with the real quality.
    ASSERT_TRUE(WaitForEvent(events, [](const TEvent &e) {
        // The conditions on quality and time stamp tell this update from the first read, which
        // already delivered the same value.
        return e.Item == 0 && e.Quality == OpcQuality::Good && e.TimeStamp > 0;
    }));
    events.clear();
    server.AxisCount = 6;
    // Position is a plain double that the server thread reads, so it is changed in that thread,
    // while AxisCount is atomic and can be set from here.
    server.Run([&] { server.Position = 1.5; });
    ASSERT_TRUE(WaitForEvent(events, [](const TEvent &e) { return e.Item == 0 && e.Value == 6; }));
    ASSERT_TRUE(WaitForEvent(events, [](const TEvent &e) {
        return e.Item == 3 && e.Value.value<QList<double>>() == QList<double>{1.5, 2, 3};
    }));
    for (const TEvent &e : events)
        EXPECT_EQ(e.Group, 0) << "the inactive group sends nothing";

    // An integer is written to an item of type double and arrives as 250.0. The write is
    // synchronous, so the result can be checked on the next line.
    client->WriteSync(0, 2, 250);
    EXPECT_EQ(server.Jog.load(), 250.0);
    EXPECT_THROW(client->WriteSync(0, 0, 1), EOpcError);           // read-only
    EXPECT_THROW(client->WriteSync(0, 2, QStringLiteral("x")), EOpcError); // bad type
    EXPECT_THROW(client->WriteSync(0, 1, 1), EOpcError);           // item without handle

    EXPECT_EQ(server.LiveObjects(), 3); // the three groups
    // Deactivating the client releases its groups on the server. The count is polled, because it
    // need not be 0 the moment the call returns.
    client->SetActive(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.LiveObjects() == 0; }, 15000));
}

TEST_F(OpcBus, DataChangeReachesOnlyTheGroupsOwnerAndOthersAreRefused)
{
    TServerThread server(Bus.Address());
    std::vector<TEvent> eventsA, eventsB;
    auto connectionA = std::make_optional(Bus.Connect());
    QDBusConnection connectionB = Bus.Connect();
    auto clientA = MakeClient(*connectionA, eventsA);
    auto clientB = MakeClient(connectionB, eventsB);
    clientA->AddGroup(QStringLiteral("A"), 50, true, {QStringLiteral("Nck.AxisCount")});
    // B's group is inactive, so B has no reason to receive any data change of its own in this
    // test.
    clientB->AddGroup(QStringLiteral("B"), 50, false, {QStringLiteral("Nck.AxisCount")});
    clientA->SetActive(true);
    clientB->SetActive(true);

    // B listens on A's group path as well: a targeted signal never reaches it.
    const QString ownerName = connectionA->interface()->serviceOwner(OvDBus::OpcServerName());
    // The timer serves as a detector: the signal is connected to its start() slot, so an active
    // timer means that the signal arrived. With an interval of an hour it does not fire during the
    // test.
    QTimer foreignListener;
    foreignListener.setInterval(3600000);
    ASSERT_TRUE(connectionB.connect(ownerName, clientA->Group(0).Path(), OvDBus::GroupInterface(),
                                    QStringLiteral("DataChange"), &foreignListener,
                                    SLOT(start())));

    server.AxisCount = 9;
    // The check for a non-zero quality leaves out events of the first read, so this is a change
    // that the server sent.
    ASSERT_TRUE(WaitForEvent(eventsA, [](const TEvent &e) { return e.Value == 9 && e.Quality; }));
    // What B may have seen comes from its own first read, recognisable by quality 0.
    EXPECT_TRUE(eventsB.empty() || std::all_of(eventsB.begin(), eventsB.end(),
                                               [](const TEvent &e) { return e.Quality == 0; }));
    // Handles whatever is still queued, so that a signal which did reach B would have started the
    // timer by now.
    QCoreApplication::processEvents();
    EXPECT_FALSE(foreignListener.isActive());

    // B may not call A's group.
    TGroupProxy foreign(ownerName, clientA->Group(0).Path(), connectionB);
    // B runs under the same user and is let in by the uid rule, but the group belongs to A.
    // Reading it is refused, and so is releasing it just below.
    auto reply = foreign.Read({1});
    reply.waitForFinished();
    ASSERT_TRUE(reply.isError());
    EXPECT_EQ(reply.error().type(), QDBusError::AccessDenied);
    QDBusMessage release = QDBusMessage::createMethodCall(
        ownerName, clientA->Group(0).Path(), OvDBus::ObjectInterface(), QStringLiteral("Release"));
    EXPECT_EQ(connectionB.call(release).errorName(), OvDBus::ErrorAccessDenied());
    // The refused release changed nothing: both groups are still there.
    EXPECT_EQ(server.LiveObjects(), 2);

    // A client kit releases its groups when it ends.
    clientA.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.LiveObjects() == 1; }, 15000));

    // A caller that leaves the bus without releasing: its group ends with it, B's stays.
    {
        auto connectionC = std::make_optional(Bus.Connect());
        // The raw proxy is used instead of the client kit, because the kit would release the group
        // when it ends and the loss of the connection would not be tested.
        TItemServerProxy items(OvDBus::OpcServerName(), OvDBus::OpcItemServerPath(), *connectionC);
        auto created = items.CreateGroup(QStringLiteral("C"), 0, 100, true);
        created.waitForFinished();
        ASSERT_FALSE(created.isError());
        EXPECT_EQ(server.LiveObjects(), 2);
        // The connection closes when its last reference goes.
        QDBusConnection::disconnectFromBus(connectionC->name());
        // The proxy holds a copy of the connection as well, so the link closes at the end of this
        // block, when the proxy goes too.
        connectionC.reset();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.LiveObjects() == 1; }, 15000));
    EXPECT_TRUE(clientB->IsConnected(0));
}

TEST_F(OpcBus, CallerOfAnotherUidIsRefused)
{
    // One above our own uid, so the reported uid cannot be the one the test runs under.
    TServerThread server(Bus.Address(), /*callerUid=*/::getuid() + 1);
    std::vector<TEvent> events;
    auto client = MakeClient(Bus.Connect(), events);
    client->AddGroup(QStringLiteral("G"), 0, true, {QStringLiteral("Nck.AxisCount")});
    try {
        client->SetActive(true);
        FAIL() << "no error";
    } catch (const EOpcError &) {
    }
    // The failed activation must leave nothing behind: the client stays inactive and the server
    // has made no group.
    EXPECT_FALSE(client->Active());
    EXPECT_EQ(server.LiveObjects(), 0);
}

TEST_F(OpcBus, LostServerDisconnectsAndItsReturnReconnects)
{
    TServerThread server(Bus.Address());
    std::vector<TEvent> events;
    auto client = MakeClient(Bus.Connect(), events);
    int lost = 0, back = 0;
    client->SetOnServerLost([&] { ++lost; });
    client->SetOnReconnected([&] { ++back; });
    client->AddGroup(QStringLiteral("G"), 0, true, {QStringLiteral("Nck.AxisCount")});
    client->SetActive(true);
    ASSERT_TRUE(client->IsConnected(0));

    // Just the name is given up. The server object and its connection live on, so the return can
    // be played by registering the name again.
    server.Run([&] { server.Connection->unregisterService(OvDBus::OpcServerName()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost == 1; }, 15000));
    EXPECT_FALSE(client->IsConnected(0));
    // A write while the server is away ends in an error at the caller.
    EXPECT_THROW(client->WriteSync(0, 0, 1), EOpcError);

    events.clear();
    // Changed while the client is cut off, so a 7 afterwards can only come from a new read and not
    // from a value kept from before.
    server.AxisCount = 7;
    server.Run([&] { server.Connection->registerService(OvDBus::OpcServerName()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return back == 1; }, 15000));
    EXPECT_TRUE(client->IsConnected(0));
    // The reconnection repeats the first read.
    ASSERT_FALSE(events.empty());
    // The first event after the clear has quality 0, so it stems from the first read and not from
    // a data change.
    EXPECT_EQ(events.front().Value, QVariant(7));
    EXPECT_EQ(events.front().Quality, 0);
}

TEST_F(OpcBus, BlockingCallEndsAfterItsTimeOut)
{
    // A server that cannot answer: its objects live in the caller's own thread, which
    // the blocking call holds.
    QDBusConnection serverConnection = Bus.Connect();
    TCallerGuard guard(serverConnection);
    TDBusObjects registry(serverConnection);
    TOpcItemServer stuck(guard, registry, OvDBus::OpcItemServerPath());
    new TItemServerAdaptor(&stuck); // owned by the server (Qt parent)
    serverConnection.registerObject(OvDBus::OpcItemServerPath(), &stuck,
                                    QDBusConnection::ExportAdaptors);
    serverConnection.registerService(OvDBus::OpcServerName());

    std::vector<TEvent> events;
    auto client = MakeClient(Bus.Connect(), events);
    // Replaces the 15 seconds set by MakeClient, as the full limit has to pass before the call
    // fails.
    client->SetTimeout(300);
    client->AddGroup(QStringLiteral("G"), 0, true, {QStringLiteral("Nck.AxisCount")});
    // The time-out surfaces as the same exception type as other errors, and the client does not
    // count as active afterwards.
    EXPECT_THROW(client->SetActive(true), EOpcError);
    EXPECT_FALSE(client->Active());
}

TEST_F(OpcBus, FactoryMakesObjectsThatEndWithReleaseOrTheirOwner)
{
    TServerThread server(Bus.Address());
    QSignalSpy *lastReleased = nullptr;
    std::unique_ptr<QSignalSpy> spyOwner;
    server.Run([&] {
        // Created in the server thread, where the registry lives and emits. The spy's list is then
        // written and read in one thread, without a lock.
        spyOwner = std::make_unique<QSignalSpy>(server.Registry.get(), &TDBusObjects::LastReleased);
        lastReleased = spyOwner.get();
    });
    // Kept in an optional, and the proxy below in a pointer, so that both can be dropped in the
    // middle of the test to make the owner leave the bus.
    auto ownerConnection = std::make_optional(Bus.Connect());
    QDBusConnection &owner = *ownerConnection;
    QDBusConnection other = Bus.Connect();
    auto factoryProxy = std::make_unique<TFactoryProxy>(OvDBus::OpcServerName(),
                                                        OvDBus::OpcServerRootPath(), owner);
    TFactoryProxy &factory = *factoryProxy;

    // A class that nobody registered gives an error reply with its own name and message, and no
    // path.
    auto unknown = factory.CreateObject(QStringLiteral("OvOPCSin.Nothing"));
    unknown.waitForFinished();
    EXPECT_EQ(unknown.error().name(), OvDBus::ErrorClassNotRegistered());
    EXPECT_EQ(unknown.error().message(), QStringLiteral("Class not registered"));

    // The class name is matched without regard to case. Both calls are sent before either is
    // waited for. They travel on one connection and so arrive in order, which gives the first the
    // number 1 and the second 2.
    auto first = factory.CreateObject(QStringLiteral("ovopcsin.dhserver"));
    auto second = factory.CreateObject(QStringLiteral("OvOPCSin.DhServer"));
    first.waitForFinished();
    second.waitForFinished();
    ASSERT_FALSE(first.isError()) << first.error().message().toStdString();
    EXPECT_EQ(first.value().path(), QStringLiteral("/org/orvano/OvOPCSin/DhServer/1"));
    EXPECT_EQ(second.value().path(), QStringLiteral("/org/orvano/OvOPCSin/DhServer/2"));
    EXPECT_EQ(server.LiveObjects(), 2);

    // Builds the Release call alone and leaves it to the test which connection sends it, as the
    // sender decides whether it is allowed.
    const auto releaseCall = [](const QString &path) {
        return QDBusMessage::createMethodCall(OvDBus::OpcServerName(), path,
                                              OvDBus::ObjectInterface(), QStringLiteral("Release"));
    };
    // The attempt from the other connection comes first, while the object still exists, so the
    // refusal is about ownership and not about a missing path.
    EXPECT_EQ(other.call(releaseCall(first.value().path())).errorName(),
              OvDBus::ErrorAccessDenied());
    EXPECT_EQ(owner.call(releaseCall(first.value().path())).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(server.LiveObjects(), 1);
    // A released path is gone, and its number is not given again.
    EXPECT_EQ(owner.call(releaseCall(first.value().path())).errorName(),
              QDBusError::errorString(QDBusError::UnknownObject));
    auto third = factory.CreateObject(QStringLiteral("OvOPCSin.DhServer"));
    third.waitForFinished();
    // Number 3 although number 1 is free again: a late call to an old path cannot hit a newer
    // object.
    EXPECT_EQ(third.value().path(), QStringLiteral("/org/orvano/OvOPCSin/DhServer/3"));

    // The connection closes when its last reference goes.
    QDBusConnection::disconnectFromBus(owner.name());
    // The proxy has its own copy of the connection and goes first, so that the reset after it
    // drops the last reference held here. The references "owner" and "factory" must not be used
    // from here on.
    factoryProxy.reset();
    ownerConnection.reset();
    // The second and third object were not released by a call. They end because their owner left
    // the bus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.LiveObjects() == 0; }, 15000));
    int released = 0;
    server.Run([&] {
        // Counted in the server thread, and the spy is destroyed there too, before the registry it
        // watches.
        released = static_cast<int>(lastReleased->count());
        spyOwner.reset();
    });
    EXPECT_EQ(released, 1); // once, when the count fell to 0
}

TEST(ServerQuitRule, ActivatedServerQuitsOnLastReleaseOrWhenNothingIsAsked)
{
    // A connection name that was never opened. The rule is driven by the registry's signals, which
    // need no bus.
    QDBusConnection none(QStringLiteral("no-bus"));
    TDBusObjects registry(none);
    {
        TServerQuitRule rule(registry, /*activated=*/true, /*idleMs=*/20);
        QSignalSpy quit(&rule, &TServerQuitRule::QuitRequested);
        EXPECT_TRUE(quit.wait(15000)); // idle: no object asked for
    }
    {
        // The idle limit of 60 seconds is longer than the wait of 15, so a quit seen here has to
        // come from the last release and not from idling.
        TServerQuitRule rule(registry, true, 60000);
        QSignalSpy quit(&rule, &TServerQuitRule::QuitRequested);
        // The signals are emitted by hand to play an object that comes and goes, without making a
        // real one.
        Q_EMIT registry.ObjectAdded(QStringLiteral("/x/1"));
        Q_EMIT registry.LastReleased();
        EXPECT_TRUE(quit.wait(15000));
        EXPECT_EQ(quit.count(), 1);
    }
    {
        // A server that was not started by activation stays when its last object is released.
        TServerQuitRule rule(registry, /*activated=*/false, 20);
        QSignalSpy quit(&rule, &TServerQuitRule::QuitRequested);
        Q_EMIT registry.LastReleased();
        QCoreApplication::processEvents();
        EXPECT_EQ(quit.count(), 0);
    }
}

// A client may make an object after the last one was released and before the server came
// to end: the server then serves it and ends only when that one is released too.
TEST_F(OpcBus, ServerGoesOnWhenAnObjectIsMadeBeforeItsQuit)
{
    QDBusConnection connection = Bus.Connect();
    TCallerGuard guard(connection);
    TDBusObjects registry(connection);
    TServerQuitRule rule(registry, /*activated=*/true, 60000);
    QSignalSpy quit(&rule, &TServerQuitRule::QuitRequested);
    // Hands a new object to the registry, which owns it from then on. The plain pointer returned
    // is good until the object is passed to Remove.
    const auto make = [&] {
        auto object = std::make_unique<TPlainObject>(guard, connection.baseService());
        auto *plain = object.get();
        EXPECT_FALSE(registry.Add(std::move(object), QStringLiteral("/x")).path().isEmpty());
        return plain;
    };
    // Brings the count to 0 while no event loop runs, so a quit that was only queued is still
    // pending when the next object is made.
    registry.Remove(make());
    TPlainObject *late = make(); // before the event loop ran
    // Two rounds give a queued quit the chance to run. It must see the new object and hold back.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(quit.count(), 0);
    EXPECT_EQ(registry.Count(), 1);
    registry.Remove(late);
    // Now the last object is gone and nothing follows it. The idle limit of 60 seconds lies beyond
    // this wait, so the quit comes from the release.
    EXPECT_TRUE(quit.wait(15000));
    EXPECT_EQ(quit.count(), 1);
}

} // namespace

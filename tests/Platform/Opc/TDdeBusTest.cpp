// DDE conversations on a private bus: the peer's service in a thread of its own, the
// manager in the test's thread. Waits have deadlines, never fixed times.
#include "Platform/Opc/IDdeTopicHandler.h"
#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/TCallerGuard.h"
#include "Platform/Opc/TDdeManager.h"
#include "Platform/Opc/TDdeService.h"

#include "TTestBus.h"
#include "ov_treadyproxy.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMap>
#include <QMutex>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A topic of named variables: "Execute" of "fail" is refused, "busy" is busy.
class TVariables : public IDdeTopicHandler
{
public:
    // Drops everything from the first bracket on and ignores case, so an item with a format suffix
    // such as /Nck/State("!l%d;") finds the key "/nck/state".
    QString Request(const QString &item) override
    {
        const QString name = item.section(QLatin1Char('('), 0, 0).toLower();
        if (!Values.contains(name))
            throw EDdeRefused(QStringLiteral("Unknown item ") + item);
        return Values.value(name);
    }
    void Poke(const QString &item, const QString &data) override
    {
        // Tested first, because operator[] on the map below would quietly create an unknown item
        // instead of refusing it. Unlike Request, no bracket suffix is cut off here.
        if (!Values.contains(item.toLower()))
            throw EDdeRefused(QStringLiteral("Unknown item ") + item);
        Values[item.toLower()] = data;
    }
    void Execute(const QString &command) override
    {
        // The second argument marks the refusal as busy, which the manager logs under a different
        // number (16385) than a plain refusal (16393).
        if (command == QLatin1String("busy"))
            throw EDdeRefused(QStringLiteral("Busy"), true);
        if (command.startsWith(QLatin1String("fail")))
            throw EDdeRefused(QStringLiteral("#-1#Refused#"));
        // Reached by accepted commands alone, so the list shows what was really carried out.
        Commands << command;
    }
    // The keys must be in lower case, because the lookups lower the item name before they search.
    QMap<QString, QString> Values{{QStringLiteral("transferstate"), QStringLiteral("0")},
                                  {QStringLiteral("/nck/state"), QStringLiteral("1")}};
    QStringList Commands;
};

// Runs a complete DDE service in its own thread, so that the manager's blocking calls from the
// test's thread can be answered. The service and its data are reached through Run, which carries a
// piece of code over to that thread.
class TPeerThread
{
public:
    explicit TPeerThread(const QString &address)
    {
        FThread.start();
        // Must come before the first Run, since the thread of this object is where the bodies are
        // executed.
        FContext.moveToThread(&FThread);
        // The connection, guard and service are created in the peer thread because their calls are
        // to be handled there. The constructor returns when the service is online.
        Run([&] {
            Connection = std::make_unique<QDBusConnection>(
                QDBusConnection::connectToBus(address, QStringLiteral("ov-test-peer")));
            Guard = std::make_unique<TCallerGuard>(*Connection);
            Service = std::make_unique<TDdeService>(*Connection, *Guard, QStringLiteral("ncdde"),
                                                    QStringLiteral("OvControlSim 1.0"));
            Service->AddTopic(QStringLiteral("machineswitch"), Variables);
            // Each line reads "service kind text", for example "ncdde Poke /Nck/State=2", the form
            // the tests look for.
            Service->OnCall = [this](const QString &service, const QString &kind,
                                     const QString &text) {
                Journal << service + QLatin1Char(' ') + kind + QLatin1Char(' ') + text;
            };
            // Comes last, so that the topic and the journal callback are in place before a client
            // can find the service.
            Service->SetOnline(true);
        });
    }
    ~TPeerThread()
    {
        // The service goes before the guard and the connection it was given by reference, and all
        // of them in their own thread. Removing the name from Qt's list lets the link close and
        // the name be used again by the next test.
        Run([&] {
            Service.reset();
            Guard.reset();
            Connection.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("ov-test-peer"));
        });
        // The thread has to be finished before the QThread member is destroyed.
        FThread.quit();
        FThread.wait();
    }
    // Waits until the body has run, so bodies may capture the caller's locals by reference and
    // results can be read straight afterwards. It must not be called from the peer thread, which
    // would then wait for itself for ever.
    void Run(const std::function<void()> &body)
    {
        QMetaObject::invokeMethod(&FContext, body, Qt::BlockingQueuedConnection);
    }

    TVariables Variables; // peer thread only
    QStringList Journal;  // peer thread only
    std::unique_ptr<QDBusConnection> Connection;
    std::unique_ptr<TCallerGuard> Guard;
    std::unique_ptr<TDdeService> Service;

private:
    QThread FThread;
    QObject FContext;
};

// The order of the members matters: the bus comes first because the others need its address.
// Destruction runs the other way, so the manager ends before the peer, and the peer before the
// bus.
class DdeBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Bus.IsValid()) << Bus.Error().toStdString();
        Manager.OnLog = [this](const QString &line) { Log << line; };
        Manager.OnHotLink = [this](int index, const QString &item, const QString &data, int id) {
            // Puts one hot link into one comparable text: index, item, data and link id, for
            // example "0 TransferState=#50# #10".
            HotLinks << QStringLiteral("%1 %2=%3 #%4").arg(index).arg(item, data).arg(id);
        };
    }

    TTestBus Bus;
    TPeerThread Peer{Bus.Address()};
    QDBusConnection Client{Bus.Connect()};
    TDdeManager Manager{Bus.Address(), 15000};
    QStringList Log;
    QStringList HotLinks;
};

TEST_F(DdeBus, EveryCallKindMakesItsRoundTrip)
{
    // The names are given in mixed case on purpose. The path checked next shows them in lower
    // case, so service and topic are matched without regard to case.
    ASSERT_TRUE(Manager.Connect(0, QStringLiteral("NCDDE"), QStringLiteral("MachineSwitch"),
                                TDdeManager::TMode::Sync));
    EXPECT_TRUE(Manager.ConversationPath(0).startsWith(
        QStringLiteral("/org/orvano/Control/Dde/ncdde/machineswitch/Conv/")));
    QString data;
    EXPECT_TRUE(Manager.Request(0, QStringLiteral("/Nck/State(\"!l%d;\")"), data));
    EXPECT_EQ(data, QStringLiteral("1"));
    EXPECT_TRUE(Manager.Poke(0, QStringLiteral("/Nck/State"), QStringLiteral("2")));
    EXPECT_TRUE(Manager.Execute(0, QStringLiteral("NEW(TransferState, 0)")));
    // A refused request returns false and leaves "#" in the data, so the value of the earlier
    // request does not linger.
    EXPECT_FALSE(Manager.Request(0, QStringLiteral("/Nck/Nothing"), data));
    EXPECT_EQ(data, QStringLiteral("#"));
    EXPECT_FALSE(Manager.Execute(0, QStringLiteral("busy")));
    // Two of the calls above failed, and each left one line. The size is fatal because both lines
    // are then read by index.
    ASSERT_EQ(Log.size(), 2);
    EXPECT_TRUE(Log[0].startsWith(QStringLiteral("DDE-Error (16393): /Nck/Nothing"))) << Log[0].toStdString();
    EXPECT_TRUE(Log[1].startsWith(QStringLiteral("DDE-Error (16385)"))) << Log[1].toStdString();

    // Hot links: data arrive with the item as advised and the id of the last Advise.
    ASSERT_TRUE(Manager.Advise(0, QStringLiteral("TransferState"), 9));
    // Advising the same item again, in other case, replaces id 9 by 10 and keeps the link single.
    // The spelling of the first Advise stays, as the hot link further down shows.
    ASSERT_TRUE(Manager.Advise(0, QStringLiteral("transferstate"), 10));
    EXPECT_FALSE(Manager.Advise(0, QStringLiteral("Unknown"), 11));
    EXPECT_EQ(Manager.LinkId(0, QStringLiteral("TRANSFERSTATE")), 10);
    // The variables belong to the peer thread, so both the change and the refresh are carried over
    // to it.
    Peer.Run([&] {
        Peer.Variables.Values[QStringLiteral("transferstate")] = QStringLiteral("#50#");
        Peer.Service->RefreshLinks();
        Peer.Service->RefreshLinks(); // unchanged: nothing more
    });
    // The hot link is delivered through the event loop, which qWaitFor keeps running until the
    // data are there or the deadline passes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !HotLinks.isEmpty(); }, 15000));
    EXPECT_EQ(HotLinks.front(), QStringLiteral("0 TransferState=#50# #10"));
    EXPECT_TRUE(Manager.UnadviseId(0, 10));
    // -1 is the answer for an item that has no link, here right after the link was ended by its
    // id.
    EXPECT_EQ(Manager.LinkId(0, QStringLiteral("TransferState")), -1);

    // Asynchronous: accepted when queued, a refusal arrives as an event.
    ASSERT_TRUE(Manager.Connect(2, QStringLiteral("ncdde"), QStringLiteral("machineswitch"),
                                TDdeManager::TMode::Async));
    QStringList asyncErrors;
    Manager.OnAsyncError = [&](int index, const QString &command, const QString &error,
                               const QString &message) {
        asyncErrors << QStringLiteral("%1 %2 %3 %4").arg(index).arg(command, error, message);
    };
    // True although the peer is going to refuse the command, since in Async mode the result says
    // just that the call was queued. The refusal comes later through OnAsyncError.
    EXPECT_TRUE(Manager.Execute(2, QStringLiteral("fail now")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asyncErrors.isEmpty(); }, 15000));
    EXPECT_EQ(asyncErrors.front(),
              QStringLiteral("2 fail now org.orvano.Dde.Error.NotProcessed #-1#Refused#"));

    QStringList journal, commands;
    // Copies are taken inside the peer thread and compared here, so the live lists are not read
    // while the peer may still write them.
    Peer.Run([&] {
        journal = Peer.Journal;
        commands = Peer.Variables.Commands;
    });
    // "busy" and "fail now" are not in the list, because the handler throws before it records
    // them.
    EXPECT_EQ(commands, QStringList{QStringLiteral("NEW(TransferState, 0)")});
    EXPECT_TRUE(journal.contains(QStringLiteral("ncdde Poke /Nck/State=2")));
    EXPECT_TRUE(journal.contains(QStringLiteral("ncdde Execute NEW(TransferState, 0)")));

    // The topic answers the readiness ping.
    TReadyProxy ready(OvDBus::DdeServiceBusName(QStringLiteral("ncdde")),
                      OvDBus::DdeTopicPath(QStringLiteral("ncdde"), QStringLiteral("machineswitch")),
                      Client);
    // Ping returns a pending reply. Blocking on it works because the peer answers from its own
    // thread, with the text that was given to the service's constructor.
    auto pong = ready.Ping();
    pong.waitForFinished();
    EXPECT_EQ(pong.value(), QStringLiteral("OvControlSim 1.0"));
}

TEST_F(DdeBus, LoginPasswordNeverReachesJournalOrLog)
{
    ASSERT_TRUE(Manager.Connect(0, QStringLiteral("ncdde"), QStringLiteral("machineswitch"),
                                TDdeManager::TMode::Sync));
    QStringList trace;
    Manager.OnTrace = [&](const QString &line) { trace << line; };
    // The leading "fail" makes the handler refuse the command, so the error path, which writes to
    // the log, is covered as well as the normal one.
    EXPECT_FALSE(Manager.Execute(0, QStringLiteral("fail PI_START(/NC, 001, \"geheim  \", _N_LOGIN_)")));
    QStringList journal;
    Peer.Run([&] { journal = Peer.Journal; });
    // Three places could repeat the command text: the peer's journal, the manager's log and its
    // trace.
    for (const QStringList *lines : {&journal, &Log, &trace})
        for (const QString &line : *lines)
            EXPECT_FALSE(line.contains(QLatin1String("geheim"))) << line.toStdString();
    // Shows that the refusal really was logged. With an empty log the search above would prove
    // nothing about it.
    EXPECT_FALSE(Log.isEmpty());
}

TEST_F(DdeBus, ConversationsBelongToTheirOwner)
{
    ASSERT_TRUE(Manager.Connect(0, QStringLiteral("ncdde"), QStringLiteral("machineswitch"),
                                TDdeManager::TMode::Sync));
    // A second connection has its own unique name, though it belongs to the same process and user.
    // It is refused for not being the opener of the conversation, not because of its uid.
    QDBusConnection other = Bus.Connect();
    QDBusMessage request = QDBusMessage::createMethodCall(
        OvDBus::DdeServiceBusName(QStringLiteral("ncdde")), Manager.ConversationPath(0),
        OvDBus::DdeConversationInterface(), QStringLiteral("Request"));
    request << QStringLiteral("/Nck/State");
    EXPECT_EQ(other.call(request).errorName(), OvDBus::ErrorAccessDenied());

    // Disconnect closes the conversation on the peer.
    int count = -1;
    Peer.Run([&] { count = Peer.Service->ConversationCount(); });
    EXPECT_EQ(count, 1);
    Manager.Disconnect(0);
    // The peer handles the closing in its own thread, so the count is asked again until it falls
    // to 0 or the deadline passes.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            Peer.Run([&] { count = Peer.Service->ConversationCount(); });
            return count == 0;
        },
        15000));
}

TEST_F(DdeBus, HotLinksFromAnyoneButTheConversationsPeerAreIgnored)
{
    ASSERT_TRUE(Manager.Connect(0, QStringLiteral("ncdde"), QStringLiteral("machineswitch"),
                                TDdeManager::TMode::Sync));
    ASSERT_TRUE(Manager.Advise(0, QStringLiteral("TransferState"), 10));
    // Another connection speaks on the conversation's path, addressed to the manager.
    QDBusMessage forged = QDBusMessage::createTargetedSignal(
        Manager.BusName(), Manager.ConversationPath(0), OvDBus::DdeConversationInterface(),
        QStringLiteral("HotLink"));
    // Path, interface, member and item are the same as in a genuine hot link, so the sender is all
    // that tells the two apart.
    forged << QStringLiteral("TransferState") << QStringLiteral("#forged#");
    ASSERT_TRUE(Client.send(forged));
    // Then the peer itself: its data arrive, the forged ones never do.
    Peer.Run([&] {
        Peer.Variables.Values[QStringLiteral("transferstate")] = QStringLiteral("#50#");
        Peer.Service->RefreshLinks();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !HotLinks.isEmpty(); }, 15000));
    // The forged signal was sent before the genuine one. The short extra wait gives a late one
    // time to turn up before the whole list is compared.
    QTest::qWait(50);
    EXPECT_EQ(HotLinks, QStringList{QStringLiteral("0 TransferState=#50# #10")});
}

TEST_F(DdeBus, LostServiceDropsItsConversationsAndItsReturnIsReported)
{
    QStringList events;
    Manager.OnServiceLost = [&](const QString &s) { events << QStringLiteral("lost ") + s; };
    Manager.OnServiceAvailable = [&](const QString &s) { events << QStringLiteral("back ") + s; };
    ASSERT_TRUE(Manager.Connect(0, QStringLiteral("ncdde"), QStringLiteral("machineswitch"),
                                TDdeManager::TMode::Sync));
    ASSERT_TRUE(Manager.Advise(0, QStringLiteral("TransferState"), 10));

    // Going offline takes the service away while its thread and connection live on, so the same
    // service can come back later in the test.
    Peer.Run([&] { Peer.Service->SetOnline(false); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("lost ncdde")); }, 15000));
    // The loss ends the conversation and takes its links along, which is why the link id is gone
    // too.
    EXPECT_FALSE(Manager.IsConnected(0));
    EXPECT_EQ(Manager.LinkId(0, QStringLiteral("TransferState")), -1);
    EXPECT_TRUE(Log.contains(QStringLiteral("DDE-Error (16398): Service ncdde left")));
    QString data;
    // While the service is away, requests on the old index fail, and so does an attempt to connect
    // again.
    EXPECT_FALSE(Manager.Request(0, QStringLiteral("TransferState"), data));
    EXPECT_FALSE(Manager.Connect(0, QStringLiteral("ncdde"), QStringLiteral("machineswitch"),
                                 TDdeManager::TMode::Sync));

    Peer.Run([&] { Peer.Service->SetOnline(true); });
    // Waiting for this event makes sure that the manager has noticed the return before the test
    // connects again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("back ncdde")); }, 15000));
    ASSERT_TRUE(Manager.Connect(0, QStringLiteral("ncdde"), QStringLiteral("machineswitch"),
                                TDdeManager::TMode::Sync));
    EXPECT_TRUE(Manager.Request(0, QStringLiteral("TransferState"), data));
}

TEST(DdeTimeOut, SynchronousCallEndsAfterItsTimeOut)
{
    TTestBus bus;
    ASSERT_TRUE(bus.IsValid());
    // The peer lives in the caller's own thread: the blocking call holds it, so no
    // answer can come before the time-out.
    QDBusConnection peerConnection = bus.Connect();
    TCallerGuard guard(peerConnection);
    TVariables variables;
    TDdeService service(peerConnection, guard, QStringLiteral("ncdde"), QStringLiteral("x"));
    service.AddTopic(QStringLiteral("machineswitch"), variables);
    service.SetOnline(true);
    // A short limit of 300 ms keeps the test quick, as the whole of it has to pass before the call
    // gives up.
    TDdeManager manager(bus.Address(), 300);
    QStringList log;
    manager.OnLog = [&](const QString &line) { log << line; };
    EXPECT_FALSE(manager.Connect(0, QStringLiteral("ncdde"), QStringLiteral("machineswitch"),
                                 TDdeManager::TMode::Sync));
    // Exactly one line is expected, with the number for a time-out, 16394, and not the one for a
    // refusal.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("DDE-Error (16394)")));
}

} // namespace

// The bus library's own connection that the DDE conversations use: bad names and texts
// become error replies (the library would end the process on them), an unreachable bus
// is an error, and signals never reach their handler from inside a blocking call.
#include "Platform/Opc/TDirectBusConnection.h"

#include "TTestBus.h"

#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The daemon uses the same text for its bus name and its interface, so the calls below pass this
// constant in both places.
const QString DaemonName = QStringLiteral("org.freedesktop.DBus");
const QString DaemonPath = QStringLiteral("/org/freedesktop/DBus");

TEST(DirectBusConnection, AnswersValidCallsAndRefusesInvalidOnes)
{
    TTestBus bus;
    ASSERT_TRUE(bus.IsValid());
    TDirectBusConnection connection(bus.Address());
    ASSERT_TRUE(connection.IsConnected()) << connection.Error().toStdString();
    EXPECT_TRUE(connection.UniqueName().startsWith(QLatin1Char(':')));

    // GetId takes nothing and returns one string, which makes it a simple round trip that needs no
    // service of the test's own.
    const TDirectReply id = connection.Call({DaemonName, DaemonPath, DaemonName, QStringLiteral("GetId"), {}}, 5000);
    EXPECT_TRUE(id.Ok) << id.ErrorName.toStdString();
    EXPECT_EQ(id.Args.size(), 1);
    EXPECT_EQ(id.Sender, DaemonName);

    // A well-formed call that the daemon itself answers with an error. The error name comes
    // through unchanged, unlike the InvalidArgs of the malformed calls below.
    const TDirectReply owner = connection.Call(
        {DaemonName, DaemonPath, DaemonName, QStringLiteral("GetNameOwner"), {QStringLiteral("org.nobody.Here")}}, 5000);
    EXPECT_FALSE(owner.Ok);
    EXPECT_EQ(owner.ErrorName, QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"));

    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    // Each row spoils a single part of an otherwise valid call, so a refusal can be put down to
    // that part. The last one has a NUL inside an argument, which a D-Bus string cannot carry.
    const struct {
        const char *What;
        TDirectCall Call;
    } refused[] = {
        {"path", {DaemonName, QStringLiteral("no/slash"), DaemonName, QStringLiteral("GetId"), {}}},
        {"path with a dot", {DaemonName, QStringLiteral("/a.b"), DaemonName, QStringLiteral("GetId"), {}}},
        {"destination", {QStringLiteral("-bad"), DaemonPath, DaemonName, QStringLiteral("GetId"), {}}},
        {"interface", {DaemonName, DaemonPath, QStringLiteral("nodots"), QStringLiteral("GetId"), {}}},
        {"member", {DaemonName, DaemonPath, DaemonName, QStringLiteral("Get.Id"), {}}},
        {"text with NUL", {DaemonName, DaemonPath, DaemonName, QStringLiteral("GetNameOwner"),
                           {QStringLiteral("a") + QChar(0) + QStringLiteral("b")}}},
    };
    // The same bad call goes through all three ways of sending. Call reports an error reply, while
    // CallAsync and Send return false.
    for (const auto &c : refused) {
        const TDirectReply reply = connection.Call(c.Call, 5000);
        EXPECT_FALSE(reply.Ok) << c.What;
        EXPECT_EQ(reply.ErrorName, invalid) << c.What;
        EXPECT_FALSE(connection.CallAsync(c.Call, 5000, {})) << c.What;
        EXPECT_FALSE(connection.Send(c.Call)) << c.What;
    }
    // Refusing bad calls must leave the connection usable, so it is checked after the whole table.
    EXPECT_TRUE(connection.IsConnected());
}

TEST(DirectBusConnection, UnreachableBusIsAnError)
{
    // The constructor does not throw when no bus is there. The failure is kept in IsConnected and
    // Error, and later calls answer with Disconnected.
    TDirectBusConnection connection(QStringLiteral("unix:path=/nonexistent/ov-no-bus"));
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_FALSE(connection.Error().isEmpty());
    const TDirectReply reply = connection.Call({DaemonName, DaemonPath, DaemonName, QStringLiteral("GetId"), {}}, 100);
    EXPECT_FALSE(reply.Ok);
    EXPECT_EQ(reply.ErrorName, QStringLiteral("org.freedesktop.DBus.Error.Disconnected"));
    EXPECT_FALSE(connection.CallAsync({DaemonName, DaemonPath, DaemonName, QStringLiteral("GetId"), {}}, 100, {}));
}

TEST(DirectBusConnection, QueuedRepliesAndSignalsComeFromTheEventLoopOnly)
{
    TTestBus bus;
    ASSERT_TRUE(bus.IsValid());
    TDirectBusConnection connection(bus.Address());
    ASSERT_TRUE(connection.IsConnected());
    // True while the blocking calls run. The handler checks it, so a signal handed out from within
    // such a call fails the test.
    bool inCall = false;
    QStringList seen;
    connection.OnSignal = [&](const TDirectSignal &signal) {
        EXPECT_FALSE(inCall);
        if (signal.Path != QLatin1String("/x"))
            return; // the daemon's own greeting (NameAcquired)
        // Only the first character of the sender is kept, because the rest of a unique name
        // differs from one run to the next. The expected line is therefore ": /x Hello a,b".
        seen << signal.Sender.left(1) + QLatin1Char(' ') + signal.Path + QLatin1Char(' ') +
                    signal.Member + QLatin1Char(' ') + signal.Args.join(QLatin1Char(','));
    };

    // A signal addressed to the connection, sent before a blocking call reads it.
    QDBusConnection other = bus.Connect();
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        connection.UniqueName(), QStringLiteral("/x"), QStringLiteral("org.orvano.Test"), QStringLiteral("Hello"));
    signal << QStringLiteral("a") << QStringLiteral("b");
    ASSERT_TRUE(other.send(signal));
    QTest::qWait(0);
    inCall = true;
    // Several round trips give the connection the chance to read the waiting signal from the
    // socket while a call is blocking. It then has to be kept back until the event loop runs.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(connection.Call({DaemonName, DaemonPath, DaemonName, QStringLiteral("GetId"), {}}, 5000).Ok);
    inCall = false;

    // A queued call: the reply never runs inside CallAsync.
    QStringList replies;
    ASSERT_TRUE(connection.CallAsync(
        {DaemonName, DaemonPath, DaemonName, QStringLiteral("GetNameOwner"), {QStringLiteral("org.nobody.Here")}},
        5000, [&](const TDirectReply &reply) { replies << reply.ErrorName; }));
    EXPECT_TRUE(replies.isEmpty());
    // Waits for both the queued reply and the signal held back above, which may arrive in either
    // order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !replies.isEmpty() && !seen.isEmpty(); }, 15000));
    EXPECT_EQ(replies, QStringList{QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")});
    EXPECT_EQ(seen, QStringList{QStringLiteral(": /x Hello a,b")});

    // A connection ended with a call still queued cancels it: no reply after the end.
    {
        TDirectBusConnection shortLived(bus.Address());
        // The callback would add "late" to the outer list, which outlives the connection, so a
        // reply after the end would be seen.
        ASSERT_TRUE(shortLived.CallAsync({DaemonName, DaemonPath, DaemonName, QStringLiteral("GetId"), {}}, 5000,
                                         [&](const TDirectReply &) { replies << QStringLiteral("late"); }));
    }
    // Gives a stray reply time to arrive. The count must still be the 1 from the earlier queued
    // call.
    QTest::qWait(50);
    EXPECT_EQ(replies.size(), 1);
}

} // namespace

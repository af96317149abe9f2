// A program's readiness: Ping answers once announced; a second announcer of the same
// name is told so and leaves nothing registered.
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/TProgramReadiness.h"

#include "TTestBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the announcement of a program over a private bus, with separate connections for the first
// announcer, a rival and a client. The first must succeed before the ping is sent and must keep
// the name while the rival tries to take it. A last case announces without a working bus.
TEST(ProgramReadiness, PingIsAnsweredOnceAnnouncedAndTheNameIsNotShared)
{
    TTestBus bus;
    ASSERT_TRUE(bus.IsValid()) << bus.Error().toStdString();
    QDBusConnection first = bus.Connect();
    QDBusConnection second = bus.Connect();
    QDBusConnection client = bus.Connect();

    TProgramReadiness ready(first, QStringLiteral("OvValmor 11.2"));
    QString error;
    ASSERT_TRUE(ready.Announce(OvDBus::MainProgramName(), OvDBus::MainProgramPath(), error))
        << error.toStdString();
    QDBusMessage ping = QDBusMessage::createMethodCall(OvDBus::MainProgramName(), OvDBus::MainProgramPath(),
                                                       OvDBus::ReadyInterface(), QStringLiteral("Ping"));
    // The answering object lives in this same thread, so the call must not block. qWaitFor runs
    // the event loop that delivers the ping and its reply.
    QDBusPendingReply<QString> reply = client.asyncCall(ping, 15000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply.isFinished(); }, 15000));
    ASSERT_TRUE(reply.isValid()) << reply.error().message().toStdString();
    EXPECT_EQ(reply.value(), QStringLiteral("OvValmor 11.2"));

    TProgramReadiness other(second, QStringLiteral("OvValmor 11.2"));
    EXPECT_FALSE(other.Announce(OvDBus::MainProgramName(), OvDBus::MainProgramPath(), error));
    EXPECT_TRUE(error.contains(OvDBus::MainProgramName())) << error.toStdString();
    EXPECT_FALSE(other.IsAnnounced());
    // Object paths belong to a connection, so the first announcer's object at the same path does
    // not show up here.
    EXPECT_TRUE(second.objectRegisteredAt(OvDBus::MainProgramPath()) == nullptr);

    // Qt gives a disconnected object for an unknown connection name, and Announce must then return
    // false.
    TProgramReadiness noBus(QDBusConnection(QStringLiteral("no-such-connection")), QStringLiteral("x"));
    EXPECT_FALSE(noBus.Announce(OvDBus::MainProgramName(), OvDBus::MainProgramPath(), error));
}

} // namespace

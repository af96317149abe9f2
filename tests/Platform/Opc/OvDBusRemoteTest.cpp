// The bus a client uses for a host: host names that cannot become SSH options, only
// unix: and unixexec: transports, the SSH bridge as the default.
#include "Platform/Opc/OvDBusRemote.h"

#include "TTestBus.h"

#include <gtest/gtest.h>

namespace {

TEST(DBusRemote, HostNamesAndTransportsAreChecked)
{
    // A leading "-" would be read by ssh as an option, and "," and ";" separate parts of a bus
    // address. The trailing newline is listed because a pattern anchored with "$" can accept it.
    const struct {
        const char *Host;
        bool Valid;
    } hosts[] = {{"machine1", true}, {"op@cnc-7.example.org", true}, {"10.0.0.7", true},
                 {"-oProxyCommand=x", false}, {"a b", false}, {"a;b", false}, {"a,b", false},
                 {"host\n", false}, {"", false}};
    for (const auto &h : hosts)
        EXPECT_EQ(OvDBus::IsValidHostName(QString::fromLatin1(h.Host)), h.Valid) << h.Host;

    // An address may list several entries separated by ";", and each must use an allowed
    // transport: one tcp entry rejects the whole list, even after a valid unix one. Text without a
    // transport and empty text are refused too.
    const struct {
        const char *Address;
        bool Allowed;
    } addresses[] = {{"unix:path=/run/user/1000/bus", true},
                     {"unixexec:path=/usr/bin/ssh,argv1=host", true},
                     {"unix:abstract=x;unix:path=/y", true},
                     {"tcp:host=cnc,port=4000", false},
                     {"nonce-tcp:host=cnc,port=4000", false},
                     {"unix:path=/x;tcp:host=cnc,port=1", false},
                     {"autolaunch:", false},
                     {"path=/x", false},
                     {"", false}};
    for (const auto &a : addresses) {
        // New for each address, so a text left by an earlier refusal cannot count. It must be
        // filled exactly when the address is refused.
        QString error;
        EXPECT_EQ(OvDBus::IsAllowedBusAddress(QString::fromLatin1(a.Address), &error), a.Allowed) << a.Address;
        EXPECT_EQ(error.isEmpty(), a.Allowed) << a.Address;
    }
}

TEST(DBusRemote, HostGivesSessionConfiguredOrSshBridge)
{
    // A blank host means the local session bus. The configured address plays no part then, not
    // even a tcp one.
    EXPECT_TRUE(OvDBus::RemoteBusFor(QStringLiteral("  "), QStringLiteral("tcp:host=x")).Session);
    // Without a configured address the bridge is started through ssh. Values are percent-escaped:
    // "=" becomes %3d and "@" becomes %40. BatchMode keeps ssh from waiting for a password prompt.
    EXPECT_EQ(OvDBus::RemoteBusFor(QStringLiteral("op@cnc-7"), QString()).Address,
              QStringLiteral("unixexec:path=/usr/bin/ssh,argv1=-xT,argv2=-oBatchMode%3dyes,argv3=op%40cnc-7,"
                             "argv4=systemd-stdio-bridge,argv5=--user"));
    EXPECT_EQ(OvDBus::RemoteBusFor(QStringLiteral("cnc"), QStringLiteral("unix:path=/tmp/b")).Address,
              QStringLiteral("unix:path=/tmp/b"));
    const OvDBus::TRemoteBus tcp = OvDBus::RemoteBusFor(QStringLiteral("cnc"), QStringLiteral("tcp:host=cnc,port=1"));
    // A refused address leaves Address empty and names the transport in Error. It does not fall
    // back to the ssh bridge.
    EXPECT_TRUE(tcp.Address.isEmpty());
    EXPECT_TRUE(tcp.Error.contains(QLatin1String("tcp"))) << tcp.Error.toStdString();
    EXPECT_FALSE(OvDBus::RemoteBusFor(QStringLiteral("-oProxyCommand=sh"), QString()).Error.isEmpty());
    EXPECT_EQ(OvDBus::EscapeBusAddressValue(QStringLiteral("a,b;c=d ü\\")), QStringLiteral("a%2cb%3bc%3dd%20%c3%bc%5c"));
}

TEST(DBusRemote, ConfiguredAddressReachesThatBus)
{
    TTestBus bus;
    ASSERT_TRUE(bus.IsValid()) << bus.Error().toStdString();
    QString error;
    // The configured address decides where the connection goes; the host "cnc" need not exist.
    QDBusConnection remote = OvDBus::ConnectBusFor(QStringLiteral("cnc"), bus.Address(),
                                                   QStringLiteral("remote-test"), error);
    EXPECT_TRUE(remote.isConnected()) << error.toStdString();
    // Qt keeps connections by name, so this one is released by its name, and the refused attempt
    // below uses another.
    QDBusConnection::disconnectFromBus(QStringLiteral("remote-test"));

    QDBusConnection refused = OvDBus::ConnectBusFor(QStringLiteral("cnc"), QStringLiteral("tcp:host=localhost,port=1"),
                                                    QStringLiteral("refused-test"), error);
    EXPECT_FALSE(refused.isConnected());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

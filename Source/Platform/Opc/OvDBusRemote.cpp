/*
 * Chooses and opens the bus for a host. RemoteBusFor only decides, giving the session bus, an
 * address or an error, and ConnectBusFor acts on that result. Host names and configured addresses
 * are checked before they are used, and each value of the default SSH address is escaped.
 */
#include "Platform/Opc/OvDBusRemote.h"

#include "Platform/Opc/OvDBusSecrets.h"

#include <QDBusError>
#include <QRegularExpression>

namespace OvDBus {

bool IsValidHostName(const QString &hostName)
{
    // The anchored pattern must match the whole name, so "user@host" passes while a blank or comma
    // anywhere refuses it.
    static const QRegularExpression Host(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._@-]+")));
    return Host.match(hostName).hasMatch() && !hostName.startsWith(QLatin1Char('-'));
}

QString EscapeBusAddressValue(const QString &value)
{
    QString out;
    for (const char byte : value.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        // Characters such as "," and "=" separate the parts of a bus address, so a value must not
        // contain them raw: "a=b" becomes "a%3db".
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           c == '-' || c == '_' || c == '/' || c == '.' || c == '*';
        if (plain)
            out += QLatin1Char(byte);
        else
            out += QStringLiteral("%%1").arg(static_cast<int>(c), 2, 16, QLatin1Char('0'));
    }
    return out;
}

bool IsAllowedBusAddress(const QString &address, QString *error)
{
    const QStringList entries = address.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (entries.isEmpty()) {
        if (error)
            *error = QStringLiteral("The bus address is empty");
        return false;
    }
    // One refused entry refuses the whole list, because a D-Bus client may try the entries in
    // turn: "unix:path=/a;tcp:host=b" fails on "tcp".
    for (const QString &entry : entries) {
        const QString transport = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!entry.contains(QLatin1Char(':')) ||
            (transport != QLatin1String("unix") && transport != QLatin1String("unixexec"))) {
            if (error)
                *error = QStringLiteral("The bus transport \"%1\" is refused: only unix: and unixexec: "
                                        "addresses are accepted")
                             .arg(transport);
            return false;
        }
    }
    return true;
}

TRemoteBus RemoteBusFor(const QString &hostName, const QString &configuredAddress)
{
    TRemoteBus bus;
    const QString host = hostName.trimmed();
    if (host.isEmpty()) {
        bus.Session = true;
        return bus;
    }
    // The host is checked even when a configured address will replace the SSH command.
    if (!IsValidHostName(host)) {
        bus.Error = QStringLiteral("Invalid host name \"%1\"").arg(host);
        return bus;
    }
    const QString configured = configuredAddress.trimmed();
    if (!configured.isEmpty()) {
        if (IsAllowedBusAddress(configured, &bus.Error))
            bus.Address = configured;
        return bus;
    }
    // Without -T a terminal could alter the binary D-Bus stream; BatchMode makes SSH fail instead
    // of waiting for a password.
    const QStringList argv{QStringLiteral("-xT"), QStringLiteral("-oBatchMode=yes"), host,
                           QStringLiteral("systemd-stdio-bridge"), QStringLiteral("--user")};
    bus.Address = QStringLiteral("unixexec:path=%1").arg(EscapeBusAddressValue(QStringLiteral("/usr/bin/ssh")));
    // Values are appended, not put through a later arg() on the whole address, which would take an
    // escape such as "%40" for a place marker.
    for (qsizetype i = 0; i < argv.size(); ++i)
        bus.Address += QStringLiteral(",argv%1=%2").arg(i + 1).arg(EscapeBusAddressValue(argv[i]));
    return bus;
}

QDBusConnection ConnectBusFor(const QString &hostName, const QString &configuredAddress,
                              const QString &connectionName, QString &error)
{
    const TRemoteBus bus = RemoteBusFor(hostName, configuredAddress);
    // The shared session connection has its own name, so connectionName is not used.
    if (bus.Session)
        return QDBusConnection::sessionBus();
    if (!bus.Error.isEmpty()) {
        error = bus.Error;
        return QDBusConnection(connectionName); // not connected
    }
    QDBusConnection connection = QDBusConnection::connectToBus(bus.Address, connectionName);
    // On success error is left untouched, so callers should test the connection, not the text.
    if (!connection.isConnected())
        error = MaskSecrets(connection.lastError().message());
    return connection;
}

} // namespace OvDBus

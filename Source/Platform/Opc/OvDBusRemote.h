#pragma once
// Which bus a client of the control link uses for a host. No host: the session bus.
// Otherwise the address the administrator configured, or by default the remote user's
// session bus through SSH (systemd-stdio-bridge), with the host's SSH keys. Only the
// unix: and unixexec: transports are accepted: tcp: and the other network transports
// carry no authentication of the peer and are refused. A host name is letters, digits,
// ".", "_", "@" and "-", and does not begin with "-", so it can never become an SSH
// option.

#include <QDBusConnection>
#include <QString>

namespace OvDBus {

struct TRemoteBus {
    bool Session = false; // no host: the session bus
    QString Address;      // the bus address otherwise
    QString Error;        // why the host or address is refused (nothing is connected)
};

bool IsValidHostName(const QString &hostName);

// Escapes a value for a bus address: every byte of its UTF-8 form outside
// [-0-9A-Za-z_/.*] becomes "%" and two hex digits ("@" -> "%40").
QString EscapeBusAddressValue(const QString &value);

// True when every entry (";"-separated) of address uses unix: or unixexec:; false with
// error naming the refused transport otherwise.
bool IsAllowedBusAddress(const QString &address, QString *error = nullptr);

// The bus for hostName: configuredAddress (the ".OPC" key Client/BusAddress) when set,
// else "unixexec:path=/usr/bin/ssh,argv1=-xT,argv2=-oBatchMode=yes,argv3=<host>,
// argv4=systemd-stdio-bridge,argv5=--user" with every value escaped.
TRemoteBus RemoteBusFor(const QString &hostName, const QString &configuredAddress);

// Opens the bus of RemoteBusFor under connectionName. A refused host or address, or a
// bus that cannot be reached, gives a connection that is not connected, with error set.
QDBusConnection ConnectBusFor(const QString &hostName, const QString &configuredAddress,
                              const QString &connectionName, QString &error);

} // namespace OvDBus

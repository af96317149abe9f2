#include "Platform/Opc/OvDBusOwner.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace OvDBus {

QString NameOwner(const QDBusConnection &connection, const QString &busName)
{
    QDBusConnectionInterface *bus = connection.interface();
    if (!bus)
        return {};
    const QDBusReply<QString> owner = bus->serviceOwner(busName);
    return owner.isValid() ? owner.value() : QString();
}

QString StartedNameOwner(const QDBusConnection &connection, const QString &busName, QDBusError &error)
{
    QDBusConnectionInterface *bus = connection.interface();
    if (!bus || !connection.isConnected()) {
        error = QDBusError(QDBusError::Disconnected, QStringLiteral("No connection to the bus"));
        return {};
    }
    // A server that is ending may give the name up between the bus's answer to the start
    // and the question for its owner: then the bus is asked once more.
    for (int start = 0; start < 2; ++start) {
        if (const QString owner = NameOwner(connection, busName); !owner.isEmpty())
            return owner;
        const QDBusReply<void> started = bus->startService(busName);
        if (!started.isValid()) {
            error = started.error();
            return {};
        }
    }
    const QString owner = NameOwner(connection, busName);
    if (owner.isEmpty())
        error = QDBusError(QDBusError::ServiceUnknown, QStringLiteral("%1 was started but has no owner").arg(busName));
    return owner;
}

} // namespace OvDBus

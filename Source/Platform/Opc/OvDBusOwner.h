#pragma once
// The owner a client talks to. A client addresses the unique name that owns a server's
// bus name, so that its signals are matched by sender and a restarted server is noticed.
// A server that ends gives up its name before it stops answering, so a call that still
// reached it after it decided to end is recognised by the name having passed on (to the
// server the bus starts next, or to no one): the work is then done once more at the new
// owner. Any other failure, and a failure of that second run, passes on to the caller.

#include "Common/EkCommon.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QString>

namespace OvDBus {

// The unique name owning busName now; empty when it has none or the bus cannot say.
QString NameOwner(const QDBusConnection &connection, const QString &busName);

// The unique name owning busName, after asking the bus to start its service when the name
// has none. Empty, with error set, when the bus cannot start it.
QString StartedNameOwner(const QDBusConnection &connection, const QString &busName, QDBusError &error);

// Runs work(owner) at the started owner of busName; makeError(error) gives the exception
// thrown when the bus cannot start the service. When work throws and the name's owner has
// changed meanwhile, work runs once more at the new owner.
template <typename Work, typename MakeError>
void AtNameOwner(const QDBusConnection &connection, const QString &busName, Work work, MakeError makeError)
{
    for (int run = 1;; ++run) {
        QDBusError error;
        const QString owner = StartedNameOwner(connection, busName, error);
        if (owner.isEmpty())
            throw makeError(error);
        try {
            work(owner);
            return;
        } catch (const Exception &) {
            if (run > 1 || NameOwner(connection, busName) == owner)
                throw;
        }
    }
}

} // namespace OvDBus

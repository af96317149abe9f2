#pragma once
// Error names of the control link and the exceptions a client sees for them.

#include "Common/EkCommon.h"

#include <QDBusError>
#include <QString>

namespace OvDBus {
QString ErrorNotConnected();       // org.orvano.OvOPCSin.Error.NotConnected
QString ErrorRangeError();         // org.orvano.OvOPCSin.Error.RangeError
QString ErrorFailed();             // org.orvano.OvOPCSin.Error.Failed
QString ErrorClassNotRegistered(); // org.orvano.OvOPCSin.Error.ClassNotRegistered
QString ErrorDdeNotProcessed();    // org.orvano.Dde.Error.NotProcessed
QString ErrorDdeBusy();            // org.orvano.Dde.Error.Busy
QString ErrorAccessDenied();       // org.freedesktop.DBus.Error.AccessDenied

// True for the errors of the transport itself (server gone, no reply, time-out), as
// opposed to an answer of the server.
bool IsTransportError(const QString &errorName);
} // namespace OvDBus

// A failed call on an automation object: the D-Bus error name and its message.
class EAutomationError : public Exception
{
public:
    EAutomationError(const QString &name, const QString &message);
    explicit EAutomationError(const QDBusError &error);

    const QString &Name() const noexcept { return FName; }
    bool IsTransport() const { return OvDBus::IsTransportError(FName); }

private:
    QString FName;
};

// The OPC kit's error ("Class not registered", "Variant is not an array", failed writes).
class EOpcError : public Exception
{
public:
    using Exception::Exception;
};

/*
 * Builds the link's error names from the shared root and separates failures of the bus from errors
 * the server itself answered with. EAutomationError keeps the error name apart from its text, so
 * its IsTransport can hand that name to IsTransportError whatever the message says.
 */
#include "Platform/Opc/OvDBusErrors.h"

#include "Platform/Opc/OvDBusNames.h"

namespace OvDBus {

QString ErrorNotConnected() { return QLatin1String(Root) + QStringLiteral(".OvOPCSin.Error.NotConnected"); }
QString ErrorRangeError() { return QLatin1String(Root) + QStringLiteral(".OvOPCSin.Error.RangeError"); }
QString ErrorFailed() { return QLatin1String(Root) + QStringLiteral(".OvOPCSin.Error.Failed"); }
QString ErrorClassNotRegistered()
{
    return QLatin1String(Root) + QStringLiteral(".OvOPCSin.Error.ClassNotRegistered");
}
QString ErrorDdeNotProcessed() { return QLatin1String(Root) + QStringLiteral(".Dde.Error.NotProcessed"); }
QString ErrorDdeBusy() { return QLatin1String(Root) + QStringLiteral(".Dde.Error.Busy"); }
QString ErrorAccessDenied() { return QDBusError::errorString(QDBusError::AccessDenied); }

bool IsTransportError(const QString &errorName)
{
    // AccessDenied is not in this table, so such a refusal does not count as a transport failure.
    static const QDBusError::ErrorType Transport[] = {
        QDBusError::ServiceUnknown, QDBusError::NoReply,      QDBusError::Timeout,
        QDBusError::TimedOut,       QDBusError::Disconnected, QDBusError::NoServer};
    for (const auto type : Transport)
        if (errorName == QDBusError::errorString(type))
            return true;
    // Compared as text because QDBusError::ErrorType has no value for this name.
    return errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

} // namespace OvDBus

// With an empty message the name serves as the exception text.
EAutomationError::EAutomationError(const QString &name, const QString &message)
    : Exception(message.isEmpty() ? name : message), FName(name)
{
}

EAutomationError::EAutomationError(const QDBusError &error)
    : EAutomationError(error.name(), error.message())
{
}

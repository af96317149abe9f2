#include "Platform/OvSystemShutdown.h"

#include "Platform/OvModuleStubs.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QtDebug>

namespace
{

const QString cLogin1Service = QStringLiteral("org.freedesktop.login1");
const QString cLogin1Path = QStringLiteral("/org/freedesktop/login1");
const QString cLogin1Manager = QStringLiteral("org.freedesktop.login1.Manager");
// logind answers at once; an interactive password prompt of polkit may take a while.
constexpr int cCallTimeoutMs = 120000;

} // namespace

TDBusCall SystemBusCall()
{
    return [](const QDBusMessage &Message) {
        return QDBusConnection::systemBus().call(Message, QDBus::Block, cCallTimeoutMs);
    };
}

QDBusMessage CanPowerOffRequest()
{
    return QDBusMessage::createMethodCall(
        cLogin1Service, cLogin1Path, cLogin1Manager, QStringLiteral("CanPowerOff"));
}

QDBusMessage PowerOffRequest()
{
    QDBusMessage Result = QDBusMessage::createMethodCall(
        cLogin1Service, cLogin1Path, cLogin1Manager, QStringLiteral("PowerOff"));
    Result << true; // interactive
    // The reply comes only after a possible password prompt.
    Result.setInteractiveAuthorizationAllowed(true);
    return Result;
}

bool ShutdownWindows(const TDBusCall &Call, QString *Why)
{
    const auto refused = [Why](const QString &Reason) {
        qWarning().noquote() << "Shutdown refused:" << Reason;
        if (Why)
            *Why = Reason;
        return false;
    };
    // In place of enabling a shutdown privilege: whether this user may at all.
    const QDBusMessage Can = Call(CanPowerOffRequest());
    const QString Answer = Can.type() == QDBusMessage::ReplyMessage && !Can.arguments().isEmpty()
        ? Can.arguments().constFirst().toString()
        : QString();
    if (Answer != QLatin1String("yes") && Answer != QLatin1String("challenge")) {
        if (!Answer.isEmpty())
            return refused(QCoreApplication::translate("ShutdownWindows",
                                                       "Ausschalten ist diesem Benutzer nicht erlaubt (%1).")
                               .arg(Answer));
        return refused(Can.errorMessage().isEmpty()
                           ? QCoreApplication::translate("ShutdownWindows", "Der Sitzungsdienst antwortet nicht.")
                           : Can.errorMessage());
    }
    WindowsExitRequested = true;
    const QDBusMessage Reply = Call(PowerOffRequest());
    if (Reply.type() != QDBusMessage::ReplyMessage) {
        WindowsExitRequested = false;
        return refused(Reply.errorMessage().isEmpty()
                           ? QCoreApplication::translate("ShutdownWindows", "Der Sitzungsdienst antwortet nicht.")
                           : Reply.errorMessage());
    }
    // The desktop's wallpaper stays as it is: there is no desktop-neutral way to set
    // it, and the session is ending.
    return true;
}

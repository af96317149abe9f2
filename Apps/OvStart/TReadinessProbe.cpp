#include "TReadinessProbe.h"

#include "Platform/Opc/OvDBusNames.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

TReadinessProbe::TReadinessProbe(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), FConnection(connection)
{
}

void TReadinessProbe::SetTarget(const QString &service, const QString &topic)
{
    FBusName = OvDBus::DdeServiceBusName(service);
    FPath = OvDBus::DdeTopicPath(service, topic);
    FReady = false;
    FPending = false;
    ++FGeneration;
}

void TReadinessProbe::Tick()
{
    if (FReady || FPending || !OvDBus::IsValidObjectPath(FPath))
        return;
    FPending = true;
    QDBusMessage owner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    owner << FBusName;
    auto *watcher = new QDBusPendingCallWatcher(FConnection.asyncCall(owner, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation = FGeneration](QDBusPendingCallWatcher *self) {
                self->deleteLater();
                if (generation != FGeneration)
                    return;
                const QDBusMessage reply = self->reply();
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
                    !reply.arguments().front().toBool()) {
                    FPending = false;
                    return;
                }
                QDBusMessage ping = QDBusMessage::createMethodCall(
                    FBusName, FPath, OvDBus::ReadyInterface(), QStringLiteral("Ping"));
                ping.setAutoStartService(false);
                auto *pinged = new QDBusPendingCallWatcher(FConnection.asyncCall(ping, CallTimeoutMs), this);
                connect(pinged, &QDBusPendingCallWatcher::finished, this,
                        [this, generation](QDBusPendingCallWatcher *pingSelf) {
                            pingSelf->deleteLater();
                            if (generation != FGeneration)
                                return;
                            FPending = false;
                            FReady = !pingSelf->isError();
                        });
            });
}

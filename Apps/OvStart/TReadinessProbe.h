#pragma once
// Whether a program is ready: its bus name has an owner and Ping on its readiness path
// returned. One asynchronous call at a time; a tick while a reply is pending does
// nothing, so ticks never block.

#include <QDBusConnection>
#include <QObject>

class TReadinessProbe : public QObject
{
    Q_OBJECT
public:
    static constexpr int CallTimeoutMs = 1000;

    explicit TReadinessProbe(const QDBusConnection &connection, QObject *parent = nullptr);

    // DDE service and topic (or bus name and path), mapped by the naming rule.
    void SetTarget(const QString &service, const QString &topic);
    bool IsReady() const { return FReady; }
    // One step: ask for the name's owner, or when owned, Ping.
    void Tick();

private:
    QDBusConnection FConnection;
    QString FBusName;
    QString FPath;
    bool FPending = false;
    bool FReady = false;
    quint64 FGeneration = 0; // answers for an older target are ignored
};

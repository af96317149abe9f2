#pragma once
// The start program's sequence, driven by a 100 ms timer: each program is found
// running or started, optionally waited for, given its priority, and the next one is
// started only when the one started last is ready (when it names a readiness topic).
// Every wait is announced, so the start picture shows what it waits for.

#include "OvStartConfig.h"
#include "TReadinessProbe.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QObject>
#include <QProcessEnvironment>
#include <QTimer>

class TStartSequencer : public QObject
{
    Q_OBJECT
public:
    static constexpr int TickMs = 100;

    TStartSequencer(TStartConfig config, const QDBusConnection &connection,
                    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                    QObject *parent = nullptr);

    void Start();
    const TStartConfig &Config() const { return FConfig; }

Q_SIGNALS:
    void StatusChanged(const QString &text);
    void EntryStarted(int index, qint64 pid); // pid of the started or found process
    void EntryReady(int index);
    void Warning(const QString &text);
    void Finished();

private:
    enum class TPhase { Idle, WaitingForEnd };

    void Tick();
    void StartEntry(int index);
    void AfterStart();
    qint64 Launch(const TStarterRec &entry);

    TStartConfig FConfig;
    // The session bus the programs are started on: a running program counts only there.
    QString SessionBusAddress() const;
    QProcessEnvironment FEnvironment;
    TReadinessProbe FProbe;
    QTimer FTimer;
    int FNext = 0;
    int FLast = -1;
    bool FLastReported = true;
    TPhase FPhase = TPhase::Idle;
    qint64 FPid = 0;
    QDeadlineTimer FWaitEnd;
    // The program whose start failed last, told once until a start succeeds.
    QString FFailedLaunch;
};

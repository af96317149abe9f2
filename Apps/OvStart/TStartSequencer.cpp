#include "TStartSequencer.h"

#include "OvStartProcesses.h"

#include <QDir>
#include <QProcess>

QString TStartSequencer::SessionBusAddress() const
{
    return FEnvironment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
}

TStartSequencer::TStartSequencer(TStartConfig config, const QDBusConnection &connection,
                                 QProcessEnvironment environment, QObject *parent)
    : QObject(parent), FConfig(std::move(config)), FEnvironment(std::move(environment)),
      FProbe(connection)
{
    FTimer.setInterval(TickMs);
    connect(&FTimer, &QTimer::timeout, this, &TStartSequencer::Tick);
}

void TStartSequencer::Start() { FTimer.start(); }

qint64 TStartSequencer::Launch(const TStarterRec &entry)
{
    // An argument list, never a shell: Params is split like a command line.
    QProcess process;
    process.setProgram(QDir(entry.Path).filePath(entry.ExeName));
    process.setArguments(QProcess::splitCommand(entry.Params));
    process.setWorkingDirectory(entry.Path);
    process.setProcessEnvironment(FEnvironment);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        // A program that is not ready is started again on every tick: its failure is
        // told once, not ten times a second.
        if (FFailedLaunch != process.program())
            Q_EMIT Warning(QStringLiteral("%1 could not be started").arg(process.program()));
        FFailedLaunch = process.program();
        return 0;
    }
    FFailedLaunch.clear();
    return pid;
}

void TStartSequencer::Tick()
{
    if (FPhase == TPhase::WaitingForEnd) {
        if (ProcessRuns(FPid) && (FWaitEnd.isForever() || !FWaitEnd.hasExpired()))
            return;
        FPhase = TPhase::Idle;
        AfterStart();
        return;
    }
    if (FLast >= 0 && !FConfig.Entries[FLast].Topic.isEmpty() && !FProbe.IsReady()) {
        const TStarterRec &last = FConfig.Entries[FLast];
        // As the operator software's connection did: a program that does not run is
        // started before it is asked.
        if (!last.ServerName.isEmpty() && FindProcesses(last.ExeName, SessionBusAddress()).empty())
            Launch(last);
        FProbe.Tick();
        return;
    }
    if (!FLastReported) {
        FLastReported = true;
        Q_EMIT EntryReady(FLast);
    }
    if (FNext < static_cast<int>(FConfig.Entries.size())) {
        StartEntry(FNext++);
        return;
    }
    FTimer.stop();
    Q_EMIT Finished();
}

void TStartSequencer::StartEntry(int index)
{
    const TStarterRec &entry = FConfig.Entries[index];
    if (entry.ExeName.isEmpty()) {
        // Matching "any process" would give another program this entry's priority.
        Q_EMIT Warning(QStringLiteral("Entry %1 has no ExeName and is skipped").arg(entry.Section));
        return;
    }
    FLast = index;
    FLastReported = false;
    FProbe.SetTarget(entry.ServerName, entry.Topic);
    if (!entry.ServerName.isEmpty())
        Q_EMIT StatusChanged(QStringLiteral("starting ") + entry.ServerName + QStringLiteral("..."));
    const std::vector<qint64> running = FindProcesses(entry.ExeName, SessionBusAddress());
    if (!running.empty()) {
        FPid = running.front();
        Q_EMIT EntryStarted(index, FPid);
        AfterStart();
        return;
    }
    FPid = Launch(entry);
    Q_EMIT EntryStarted(index, FPid);
    if (FPid != 0 && entry.WaitTime != 0) {
        FWaitEnd = entry.WaitTime < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                      : QDeadlineTimer(entry.WaitTime);
        FPhase = TPhase::WaitingForEnd;
        return;
    }
    AfterStart();
}

void TStartSequencer::AfterStart()
{
    const TStarterRec &entry = FConfig.Entries[FLast];
    if (FPid == 0 || !ProcessRuns(FPid))
        return;
    const QString warning = SetProcessPriority(FPid, entry.Priority);
    if (!warning.isEmpty())
        Q_EMIT Warning(entry.ExeName + QStringLiteral(": ") + warning);
}

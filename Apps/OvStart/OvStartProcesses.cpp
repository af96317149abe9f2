#include "OvStartProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
QString ExecutableOf(const QString &pidFolder)
{
    const QString exe = QFileInfo(pidFolder + QStringLiteral("/exe")).symLinkTarget();
    if (!exe.isEmpty())
        return QFileInfo(exe).fileName();
    // Others' processes: the first word of the command line.
    QFile cmdline(pidFolder + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray first = cmdline.read(4096).split('\0').value(0);
    return QFileInfo(QString::fromLocal8Bit(first)).fileName();
}
// A variable of the process's environment as it was started (readable for our own
// processes); nothing when it has none.
std::optional<QByteArray> EnvironmentValue(const QString &pidFolder, const QByteArray &name)
{
    QFile environ(pidFolder + QStringLiteral("/environ"));
    if (!environ.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray prefix = name + '=';
    for (const QByteArray &entry : environ.readAll().split('\0'))
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    return std::nullopt;
}
} // namespace

bool OnSessionBus(qint64 pid, const QString &busAddress)
{
    if (busAddress.isEmpty())
        return true;
    const std::optional<QByteArray> address =
        EnvironmentValue(QStringLiteral("/proc/%1").arg(pid), QByteArrayLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return address && QString::fromLocal8Bit(*address) == busAddress;
}

std::vector<qint64> FindProcesses(const QString &exeName, const QString &busAddress)
{
    std::vector<qint64> found;
    const QString name = QFileInfo(exeName.trimmed()).fileName();
    if (name.isEmpty())
        return found;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        // Only our own user's processes: another user's program is not the one to start.
        if (QFileInfo(proc.filePath(entry)).ownerId() != ::getuid())
            continue;
        if (ExecutableOf(proc.filePath(entry)) == name && ProcessRuns(pid) && OnSessionBus(pid, busAddress))
            found.push_back(pid);
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool ProcessRuns(qint64 pid)
{
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z';
}

QString SetProcessPriority(qint64 pid, int priority)
{
    const auto nice = [pid](int value) {
        return ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), value) == 0;
    };
    switch (priority) {
    case 1:
        return nice(19) ? QString() : QStringLiteral("idle priority refused");
    case 2:
        return nice(0) ? QString() : QStringLiteral("normal priority refused");
    case 3:
        return nice(-10) ? QString() : QStringLiteral("high priority needs the capability to raise priorities");
    case 4: {
        sched_param param{};
        param.sched_priority = 1;
        if (::sched_setscheduler(static_cast<pid_t>(pid), SCHED_RR, &param) == 0)
            return {};
        if (nice(-10))
            return QStringLiteral("realtime priority needs the capability for it; high priority given");
        return QStringLiteral("realtime and high priority need the capability to raise priorities");
    }
    default:
        return {};
    }
}

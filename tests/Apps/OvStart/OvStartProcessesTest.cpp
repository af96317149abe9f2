// A running program counts only on the session bus the start program starts its programs
// on: the same user's program of the same name in another login session (another bus)
// never answers here, and waiting for it would last for ever.

#include "OvStartProcesses.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>

TEST(StartProcesses, ARunningProgramCountsOnlyOnItsOwnSessionBus)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/run/user/x/other-session"));
    other.setProcessEnvironment(environment);
    other.start(sleep, {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    const qint64 pid = other.processId();
    const auto found = [&](const QString &bus) {
        const std::vector<qint64> pids = FindProcesses(QStringLiteral("sleep"), bus);
        return std::find(pids.begin(), pids.end(), pid) != pids.end();
    };
    EXPECT_TRUE(found(QStringLiteral("unix:path=/run/user/x/other-session")));
    EXPECT_FALSE(found(QStringLiteral("unix:path=/run/user/x/this-session")));
    EXPECT_TRUE(found(QString())); // no bus to compare: any session
    other.kill();
    other.waitForFinished();
}

#pragma once

// Permission cases prove nothing when run by root, whom rights do not stop. A test that
// needs a user without rights begins with
//     if (RanAsOtherUser()) return;
// As root, that runs the same test once more in a child of this program as the user
// nobody (setpriv), checks that it passed and returns true; the test is skipped where no
// such user or no setpriv exists. As any other user it returns false and the test runs.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

constexpr uid_t cOtherUserId = 65534;

// The command prefix that runs a program as the user nobody; empty where that cannot be.
inline QStringList OtherUserCommand()
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty() || ::getpwuid(cOtherUserId) == nullptr)
        return {};
    return { setpriv, QStringLiteral("--reuid=%1").arg(cOtherUserId), QStringLiteral("--regid=%1").arg(cOtherUserId),
        QStringLiteral("--clear-groups") };
}

#define RanAsOtherUser() OvRanAsOtherUser(__FILE__, __LINE__)

inline bool OvRanAsOtherUser(const char *File, int Line)
{
    if (::geteuid() != 0)
        return false;
    QStringList command = OtherUserCommand();
    if (command.isEmpty()) {
        GTEST_MESSAGE_AT_(File, Line, "no user without rights here (setpriv, nobody)",
            ::testing::TestPartResult::kSkip);
        return true;
    }
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        ADD_FAILURE_AT(File, Line) << "this program's path is not known";
        return true;
    }
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString program = QString::fromLocal8Bit(self, int(length));
    command << program
            << QStringLiteral("--gtest_filter=%1.%2")
                   .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Root's own folders are closed to the other user.
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(QStringLiteral("/tmp"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(command.takeFirst(), command);
    const bool finished = child.waitForStarted(30000) && child.waitForFinished(600000);
    const QByteArray output = child.readAll();
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
        || !output.contains("[  PASSED  ] 1 test")) {
        ADD_FAILURE_AT(File, Line) << "as the user nobody the test failed:\n" << output.toStdString();
    }
    return true;
}

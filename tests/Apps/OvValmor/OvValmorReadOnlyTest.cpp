// The main program in an installation its user may not write (the configuration folder,
// the documents folder and the program's folder belong to another user), started as a
// user who is not root: root writes anywhere, so only such a user shows it. The program
// starts, runs its main loop, says once that it works read-only, and ends on SIGTERM as
// usual.

#include "OvAsOtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

void Own(const QString &Path, uid_t User)
{
    ASSERT_EQ(::chown(QFile::encodeName(Path).constData(), User, User), 0) << Path.toStdString();
}

} // namespace

TEST(OvValmorReadOnly, StartsInAnInstallationItMayNotWriteAndSaysSoOnce)
{
    const bool root = ::geteuid() == 0;
    QStringList command = root ? OtherUserCommand() : QStringList();
    if (root && command.isEmpty())
        GTEST_SKIP() << "no user without rights here (setpriv, nobody)";
    QTemporaryDir install(QStringLiteral(OV_TEST_WORK_DIR "/readonly-XXXXXX"));
    ASSERT_TRUE(install.isValid());
    ASSERT_TRUE(QFile::setPermissions(install.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                          | QFile::ExeOther));
    const QString programDir = install.filePath(QStringLiteral("OvValmor"));
    ASSERT_TRUE(QDir().mkpath(programDir));
    const QString program = programDir + QStringLiteral("/OvValmor");
    if (::link(OV_VALMOR_EXE, QFile::encodeName(program).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(OV_VALMOR_EXE), program));
    }
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(OV_VALMOR_EXE)).dir().filePath(QStringLiteral("Orvano.ini")),
                            programDir + QStringLiteral("/Orvano.ini")));
    // The sample configuration without its material list: the program would write one.
    const QDir config(QStringLiteral(OV_TESTDATA_DIR "/sample/config"));
    const QString conf = install.filePath(QStringLiteral("Conf"));
    ASSERT_TRUE(QDir().mkpath(conf));
    for (const QString &name : config.entryList(QDir::Files)) {
        if (name != QLatin1String("MaterialDB.csv")) {
            ASSERT_TRUE(QFile::copy(config.filePath(name), conf + u'/' + name));
        }
    }
    const QString documents = install.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(documents));
    // The user's own folders (home, the single-instance socket) are the user's.
    const QString home = install.filePath(QStringLiteral("home"));
    const QString run = install.filePath(QStringLiteral("run"));
    for (const QString &dir : { home, run }) {
        ASSERT_TRUE(QDir().mkpath(dir));
        ::chmod(QFile::encodeName(dir).constData(), 0700);
        if (root)
            Own(dir, cOtherUserId);
    }
    if (!root)
        for (const QString &dir : { conf, documents, programDir })
            ::chmod(QFile::encodeName(dir).constData(), 0555);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); // it runs without a bus
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home);
    command << program;
    process.start(command.takeFirst(), command);
    ASSERT_TRUE(process.waitForStarted(30000));
    QByteArray errors;
    const QByteArray told = "Das Programm arbeitet schreibgeschützt";
    // Told from the main loop, once the main window is up.
    process.setReadChannel(QProcess::StandardError);
    QDeadlineTimer deadline(240000);
    while (!errors.contains(told) && process.state() == QProcess::Running && !deadline.hasExpired()) {
        process.waitForReadyRead(1000);
        errors += process.readAllStandardError();
    }
    ASSERT_TRUE(errors.contains(told)) << errors.toStdString();
    ASSERT_EQ(process.state(), QProcess::Running) << errors.toStdString();
    process.waitForReadyRead(500);
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(120000));
    errors += process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains("SIGTERM received")) << errors.toStdString();
    EXPECT_EQ(errors.count(told), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QFile::encodeName(conf))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QFile::encodeName(documents))) << errors.toStdString();
    EXPECT_FALSE(errors.contains("uncaught")) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(conf + QStringLiteral("/MaterialDB.csv")));
    if (!root)
        for (const QString &dir : { conf, documents, programDir })
            ::chmod(QFile::encodeName(dir).constData(), 0755);
}

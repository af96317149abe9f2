// Each program writes its crash report the same way: "bugreport.txt" in the user's
// documents folder of the product. The start program and the OPC server are run as the
// user starts them, and ended by a fatal signal once they run; the report must be in the
// folder the main program writes its own to.

#include "TTestBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace
{

// The documents folder of the product below a home folder (the product's values of every
// program's version block).
QString ProductDocuments(const QString &Home)
{
    return QDir(Home).filePath(QStringLiteral("Documents/Orvano/Orvano/11.2"));
}

// The processes running the executable Exe (found by their executable, not by whom they
// were started by: the start program launches its programs detached).
QList<pid_t> ProcessesOf(const QString &Exe)
{
    const QString wanted = QFileInfo(Exe).canonicalFilePath();
    QList<pid_t> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget() == wanted)
            found << pid;
    }
    return found;
}

} // namespace

TEST(ProgramCrashReport, EachProgramWritesItsReportIntoTheProductsDocumentsFolder)
{
    TTestBus bus;
    ASSERT_TRUE(bus.IsValid()) << bus.Error().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The start program waits for a program that never answers, so it is still running.
    // The program has a name of its own, also against another run of this test: one of
    // that name already running (anywhere on the machine) would not be started again.
    const QString never
        = dir.filePath(QStringLiteral("never-ready-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), never));
    const QString startIni = dir.filePath(QStringLiteral("start.ini"));
    {
        QFile ini(startIni);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[System]\nLoader=Never\n\n[Never]\nExeName=" + QFile::encodeName(never)
            + "\nParams=20\nWaitTime=0\nServerName=org.orvano.test.Never\nTopic=/org/orvano/test/Never\n");
    }
    // Each is running (its reporter installed) once it shows what it was started for:
    // the start program has started the first program, the server holds its bus name.
    QDBusConnection connection = bus.Connect();
    const struct {
        const char *Name;
        QString Exe;
        QStringList Args;
        std::function<bool(qint64 Pid)> Running;
    } programs[] = {
        { "start program", QStringLiteral(OV_START_EXE), { startIni },
            [&](qint64) { return !ProcessesOf(never).isEmpty(); } },
        { "OPC server", QStringLiteral(OV_OPCSIN_EXE), { QStringLiteral("--headless") },
            [&](qint64) {
                return connection.interface()->isServiceRegistered(QStringLiteral("org.orvano.OvOPCSin")).value();
            } },
    };
    for (const auto &program : programs) {
        SCOPED_TRACE(program.Name);
        const QString home = dir.filePath(QString::fromLatin1(program.Name).replace(u' ', u'-'));
        QProcessEnvironment environment = bus.Environment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program.Exe, program.Args);
        ASSERT_TRUE(process.waitForStarted());

        const QString folder = ProductDocuments(home);
        const bool running = QTest::qWaitFor([&] { return program.Running(process.processId()); }, 60000);
        EXPECT_TRUE(running);
        ::kill(pid_t(process.processId()), SIGABRT);
        EXPECT_TRUE(process.waitForFinished(60000));
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        // The program the start program started outlives it.
        for (const pid_t pid : ProcessesOf(never))
            ::kill(pid, SIGKILL);

        QFile report(QDir(folder).filePath(QStringLiteral("bugreport.txt")));
        ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << report.fileName().toStdString();
        const QString text = QString::fromUtf8(report.readAll());
        EXPECT_TRUE(text.startsWith(QStringLiteral("Crash report\nReason: fatal signal 6 (SIGABRT)")))
            << text.left(200).toStdString();
    }
}

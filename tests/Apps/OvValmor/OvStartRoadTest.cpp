// An installation copied elsewhere and started by its start program, as an operator
// starts it: OvStart starts the simulated control, the OPC server and the main program
// from the copy (the programs linked into a temporary folder of the build tree in the
// build's folder layout), on a private bus that knows none of them. The link is made;
// without the OPC server in the copy the program says why it has no link and stays at
// the lowest access level (7), never at one nobody logged in to.

#include "Platform/Opc/OvDBusNames.h"

#include "TTestBus.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class OvStartCopiedInstallation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Bus.IsValid()) << Bus.Error().toStdString();
        ASSERT_TRUE(Copy.isValid());
        // The build's layout: Apps/<program>/<program>, the start program's settings
        // beside it, the configuration folder Apps/Conf.
        const struct
        {
            const char *Exe;
            const char *Name;
        } programs[] = { { OV_OVSTART_EXE, "OvStart" },
                         { OV_VALMOR_EXE, "OvValmor" },
                         { OV_CONTROLSIM_EXE, "OvControlSim" },
                         { OV_OPCSIN_EXE, "OvOPCSin" } };
        for (const auto &p : programs) {
            const QString dir = Apps(QLatin1String(p.Name));
            ASSERT_TRUE(QDir().mkpath(dir));
            const QString target = dir + QLatin1Char('/') + QLatin1String(p.Name);
            if (::link(p.Exe, QFile::encodeName(target).constData()) != 0) {
                ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(p.Exe), target)) << p.Name;
            }
        }
        const QDir build = QFileInfo(QStringLiteral(OV_OVSTART_EXE)).dir();
        ASSERT_TRUE(QFile::copy(build.filePath(QStringLiteral("OvStart.ini")), Apps(QStringLiteral("OvStart/OvStart.ini"))));
        const QDir valmor = QFileInfo(QStringLiteral(OV_VALMOR_EXE)).dir();
        ASSERT_TRUE(QFile::copy(valmor.filePath(QStringLiteral("Orvano.ini")), Apps(QStringLiteral("OvValmor/Orvano.ini"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(OV_SOURCE_DIR "/Apps/OvValmor/Sample.OPC"),
                                Apps(QStringLiteral("OvValmor/OvValmor.OPC"))));
        const QDir conf(valmor.filePath(QStringLiteral("../Conf")));
        ASSERT_TRUE(QDir().mkpath(Apps(QStringLiteral("Conf"))));
        for (const QString &name : conf.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(conf.filePath(name), Apps(QStringLiteral("Conf/") + name))) << name.toStdString();
        for (const char *dir : { "home", "run" })
            ASSERT_TRUE(QDir().mkpath(Copy.filePath(QLatin1String(dir))));
        ::chmod(QFile::encodeName(Copy.filePath(QStringLiteral("run"))).constData(), 0700);
    }

    void TearDown() override
    {
        // The start program leaves its programs running for the session: they end here.
        for (const QString &name : { OvDBus::MainProgramName(), OvDBus::OpcServerName(), OvDBus::ControlSimName() })
            if (const uint pid = Pid(name))
                ::kill(pid_t(pid), SIGKILL);
        if (Start.state() != QProcess::NotRunning) {
            Start.kill();
            Start.waitForFinished(10000);
        }
    }

    QString Apps(const QString &Path) const { return Copy.filePath(QStringLiteral("Apps/") + Path); }

    uint Pid(const QString &Name)
    {
        const QDBusReply<uint> reply = Client.interface()->servicePid(Name);
        return reply.isValid() ? reply.value() : 0;
    }

    // OvStart from the copy; true once the main program answers on the bus.
    bool StartInstallation()
    {
        QProcessEnvironment env = Bus.Environment();
        env.insert(QStringLiteral("HOME"), Copy.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Copy.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Copy.filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Copy.filePath(QStringLiteral("home/.local/share")));
        // No activation files: only what the copy starts itself is there.
        env.insert(QStringLiteral("XDG_DATA_DIRS"), Copy.filePath(QStringLiteral("home")));
        Start.setProcessEnvironment(env);
        // The programs it starts write into the same file.
        Start.setStandardErrorFile(Log());
        Start.setStandardOutputFile(Copy.filePath(QStringLiteral("stdout.txt")));
        Start.setWorkingDirectory(Apps(QStringLiteral("OvStart")));
        Start.start(Apps(QStringLiteral("OvStart/OvStart")), {});
        return Start.waitForStarted(30000) && TTestBus::WaitForName(Client, OvDBus::MainProgramName(), 180000);
    }

    // Ends the main program as a logout does; its last words name the access level.
    QString EndMainProgram()
    {
        const uint pid = Pid(OvDBus::MainProgramName());
        if (pid == 0)
            return {};
        ::kill(pid_t(pid), SIGTERM);
        TTestBus::WaitForNoName(Client, OvDBus::MainProgramName(), 120000);
        return Errors();
    }

    QString Log() const { return Copy.filePath(QStringLiteral("stderr.txt")); }
    QString Errors() const
    {
        QFile file(Log());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    TTestBus Bus;
    QDBusConnection Client { Bus.Connect() };
    QTemporaryDir Copy { QStringLiteral(OV_TEST_WORK_DIR "/copy-XXXXXX") };
    QProcess Start;
};

} // namespace

// Two starts of one copy: whole, the link is made (the OPC server and the simulated
// control run, nothing is told about a missing link); without the OPC server the
// program tells why it has no link and ends at access level 7.
TEST_F(OvStartCopiedInstallation, TheLinkIsMadeAndWithoutTheServerTheLevelStaysSeven)
{
    ASSERT_TRUE(StartInstallation()) << Errors().toStdString();
    EXPECT_NE(Pid(OvDBus::OpcServerName()), 0u) << Errors().toStdString();
    EXPECT_NE(Pid(OvDBus::ControlSimName()), 0u) << Errors().toStdString();
    // The server hands the program the control's objects: no failure is told.
    QTest::qWait(2000);
    QString said = EndMainProgram();
    EXPECT_FALSE(said.contains(QStringLiteral("was not provided"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("SIGTERM received at access level 7"))) << said.toStdString();
    for (const QString &name : { OvDBus::OpcServerName(), OvDBus::ControlSimName() })
        if (const uint pid = Pid(name))
            ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(TTestBus::WaitForNoName(Client, OvDBus::OpcServerName()));
    ASSERT_TRUE(TTestBus::WaitForNoName(Client, OvDBus::ControlSimName()));
    Start.waitForFinished(30000);

    // An installation without the OPC server: the start program's list leaves it out (a
    // program it lists but cannot start is waited for without end, as its settings say).
    {
        QFile ini(Apps(QStringLiteral("OvStart/OvStart.ini")));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QByteArray text = ini.readAll();
        ini.close();
        ASSERT_TRUE(text.contains("Loader=Sim,Opc,Main"));
        text.replace("Loader=Sim,Opc,Main", "Loader=Sim,Main");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
    }
    QFile::remove(Log());
    ASSERT_TRUE(StartInstallation()) << Errors().toStdString();
    EXPECT_EQ(Pid(OvDBus::OpcServerName()), 0u);
    QTest::qWait(2000);
    said = EndMainProgram();
    // The reason names the server the link needs (the operator's box shows it too).
    EXPECT_TRUE(said.contains(QStringLiteral("OvValmor: OPC ")) && said.contains(OvDBus::OpcServerName()))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("SIGTERM received at access level 7"))) << said.toStdString();
}

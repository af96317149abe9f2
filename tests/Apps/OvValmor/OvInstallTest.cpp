// The installation made by the one documented command, `cmake --install BUILD --prefix
// FOLDER`: it lays out the build's installation (programs, configuration, sample data,
// the bus activation files), installing again keeps what the user changed, and a copy of
// the installed folder moved elsewhere (the folder installed into removed) runs when its
// start program starts it on a private bus: the simulated control and the OPC server come
// up and the main program stays at access level 7 while nobody logged in. Installed for
// all users, where its user may not write, it works read-only and says so.

#include "Common/EkAppUtils.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvOwnSettingsFile.h"
#include "OvAsOtherUser.h"
#include "Platform/Opc/OvDBusNames.h"
#include "TTestBus.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The version block of the programs: the user's folders are named after it.
extern const char OvVersionResource[];

namespace
{

// Set for the run as the user without rights: the installed copy root made.
constexpr const char cInstalledCopyVariable[] = "OV_TEST_INSTALLED_COPY";

QString InstallRun(const QString &Prefix, QString *Output)
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(OV_CMAKE_COMMAND),
                  { QStringLiteral("--install"), QStringLiteral(OV_BINARY_DIR), QStringLiteral("--prefix"), Prefix });
    if (!install.waitForStarted(30000) || !install.waitForFinished(300000))
        return QStringLiteral("cmake --install did not run");
    *Output = QString::fromLocal8Bit(install.readAll());
    if (install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0)
        return QStringLiteral("cmake --install failed:\n") + *Output;
    return {};
}

QByteArray ReadInstalled(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder below Root with its size, time of change and rights: what a run
// made, removed or wrote (the programs are too large to read whole each time).
QMap<QString, QByteArray> FolderDigests(const QString &Root)
{
    QMap<QString, QByteArray> result;
    QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info = {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        result.insert(QDir(Root).relativeFilePath(path),
                      QByteArray::number(qint64(info.st_size)) + ' ' + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.'
                          + QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ' '
                          + QByteArray::number(uint(info.st_mode), 8));
    }
    return result;
}

class OvInstallation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The run as the user without rights may not write the build tree.
        Work = qEnvironmentVariableIsSet(cInstalledCopyVariable)
            ? std::make_unique<QTemporaryDir>()
            : std::make_unique<QTemporaryDir>(QStringLiteral(OV_TEST_WORK_DIR "/install-XXXXXX"));
        ASSERT_TRUE(Work->isValid());
        ASSERT_TRUE(QFile::setPermissions(Work->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                           | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                           | QFile::ExeOther));
    }

    void TearDown() override
    {
        // The start program leaves its programs running for the session: they end here.
        if (Bus)
            for (const QString &name : { OvDBus::MainProgramName(), OvDBus::OpcServerName(), OvDBus::ControlSimName() })
                if (const uint pid = Pid(name))
                    ::kill(pid_t(pid), SIGKILL);
        if (Start.state() != QProcess::NotRunning) {
            Start.kill();
            Start.waitForFinished(10000);
        }
    }

    QString Prefix() const { return Work->filePath(QStringLiteral("prefix")); }

    // Installs into Prefix(), copies it to another folder and removes it: the copy is
    // all there is. Returns the copy.
    QString InstallAndMove()
    {
        QString output;
        const QString error = InstallRun(Prefix(), &output);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const QString copy = Work->filePath(QStringLiteral("elsewhere/Orvano"));
        QDir().mkpath(QFileInfo(copy).path());
        QProcess cp;
        cp.start(QStringLiteral("cp"), { QStringLiteral("-a"), Prefix(), copy });
        EXPECT_TRUE(cp.waitForFinished(120000) && cp.exitCode() == 0);
        EXPECT_TRUE(QDir(Prefix()).removeRecursively());
        return copy;
    }

    uint Pid(const QString &Name)
    {
        const QDBusReply<uint> reply = Client.interface()->servicePid(Name);
        return reply.isValid() ? reply.value() : 0;
    }

    // OvStart of the installation, on a private bus with no activation files and the
    // user's folders in Home; true once the main program answers on the bus.
    bool StartInstallation(const QString &Installation, const QString &Home)
    {
        Bus = std::make_unique<TTestBus>();
        if (!Bus->IsValid()) {
            ADD_FAILURE() << Bus->Error().toStdString();
            return false;
        }
        Client = Bus->Connect();
        for (const char *dir : { "home", "run" }) {
            QDir().mkpath(Home + u'/' + QLatin1String(dir));
            ::chmod(QFile::encodeName(Home + u'/' + QLatin1String(dir)).constData(), 0700);
        }
        QProcessEnvironment env = Bus->Environment();
        for (const auto &[name, value] : UserFolders(Home))
            env.insert(name, value);
        Start.setProcessEnvironment(env);
        LogFile = Home + QStringLiteral("/stderr.txt");
        Start.setStandardErrorFile(LogFile);
        Start.setStandardOutputFile(Home + QStringLiteral("/stdout.txt"));
        Start.setWorkingDirectory(Home + QStringLiteral("/home"));
        Start.start(Installation + QStringLiteral("/OvStart/OvStart"), {});
        return Start.waitForStarted(30000) && TTestBus::WaitForName(Client, OvDBus::MainProgramName(), 180000);
    }

    // The user's own folders of a start with the user's files in Home.
    static std::vector<std::pair<QString, QString>> UserFolders(const QString &Home)
    {
        return { { QStringLiteral("HOME"), Home + QStringLiteral("/home") },
            { QStringLiteral("XDG_RUNTIME_DIR"), Home + QStringLiteral("/run") },
            { QStringLiteral("XDG_CONFIG_HOME"), Home + QStringLiteral("/home/.config") },
            { QStringLiteral("XDG_DATA_HOME"), Home + QStringLiteral("/home/.local/share") },
            { QStringLiteral("XDG_DATA_DIRS"), Home + QStringLiteral("/home") },
            { QStringLiteral("XDG_CONFIG_DIRS"), Home + QStringLiteral("/home/xdg") } };
    }

    // Ends what a start left running on its bus (the start program, the OPC server and
    // the simulated control), so that the installation can be started again.
    void EndSession()
    {
        if (Bus)
            for (const QString &name :
                { OvDBus::MainProgramName(), OvDBus::OpcServerName(), OvDBus::ControlSimName() })
                if (const uint pid = Pid(name))
                    ::kill(pid_t(pid), SIGKILL);
        if (Start.state() != QProcess::NotRunning) {
            Start.kill();
            Start.waitForFinished(10000);
        }
    }

    // Ends the main program as a logout does; its last words name the access level.
    QString EndMainProgram()
    {
        if (const uint pid = Pid(OvDBus::MainProgramName())) {
            ::kill(pid_t(pid), SIGTERM);
            TTestBus::WaitForNoName(Client, OvDBus::MainProgramName(), 120000);
        }
        return QString::fromLocal8Bit(ReadInstalled(LogFile));
    }

    // Started, linked, level 7 until a log-in: what every start of an installation shows.
    QString RunLinkedAtLevelSeven(const QString &Installation, const QString &Home)
    {
        EXPECT_TRUE(StartInstallation(Installation, Home)) << ReadInstalled(LogFile).toStdString();
        EXPECT_NE(Pid(OvDBus::OpcServerName()), 0u) << ReadInstalled(LogFile).toStdString();
        EXPECT_NE(Pid(OvDBus::ControlSimName()), 0u) << ReadInstalled(LogFile).toStdString();
        QTest::qWait(2000);
        const QString said = EndMainProgram();
        EXPECT_FALSE(said.contains(QStringLiteral("was not provided"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("uncaught"))) << said.toStdString();
        // The program ends in order: no object is freed while others still listen to it.
        EXPECT_FALSE(said.contains(QStringLiteral("ClientCount > 0"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("SIGTERM received at access level 7"))) << said.toStdString();
        return said;
    }

    std::unique_ptr<QTemporaryDir> Work;
    std::unique_ptr<TTestBus> Bus;
    QDBusConnection Client { QStringLiteral("none") };
    QProcess Start;
    QString LogFile;
};

} // namespace

// What the build puts beside its programs is what the installation holds, the same
// bytes; the activation files name the programs installed; a second install keeps the
// configuration and the start sequence a user changed and restores a lost program.
TEST_F(OvInstallation, LaysOutTheBuildsInstallationAndKeepsWhatTheUserChanged)
{
    QString output;
    const QString error = InstallRun(Prefix(), &output);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QDir prefix(Prefix());
    const QDir build(QFileInfo(QStringLiteral(OV_OVSTART_EXE)).dir().filePath(QStringLiteral("..")));

    // Programs, executable, in the build's folders.
    for (const char *program : { "OvStart/OvStart", "OvValmor/OvValmor", "OvControlSim/OvControlSim",
                                 "OvOPCSin/OvOPCSin", "ovcfgeditor/ovcfgeditor" }) {
        const QFileInfo info(prefix.filePath(QLatin1String(program)));
        EXPECT_TRUE(info.isFile() && info.isExecutable()) << program;
    }
    // Files the build copies or makes beside its programs: the same bytes installed.
    for (const char *file : { "OvStart/OvStart.ini", "OvValmor/Orvano.ini", "OvValmor/Orvano.png",
             "OvValmor/OvValmor.EN.qm", "OvValmor/Bitmaps/HMI.ico", "OvValmor/Bitmaps/RESET.ico",
             "OvOPCSin/OvOPCSin.DAT", "Language/OvValmor.EN.qm", "bin/Orvano.png",
             "Bitmap/Prg/NoSuitableEdge.BMP" }) {
        const QByteArray built = ReadInstalled(build.filePath(QLatin1String(file)));
        ASSERT_FALSE(built.isEmpty()) << file;
        EXPECT_EQ(ReadInstalled(prefix.filePath(QLatin1String(file))), built) << file;
    }
    // The sample installation from its sources: every configuration file, document and
    // palette picture; the control link switched on.
    const struct
    {
        const char *Source;
        QStringList Patterns;
        const char *Target;
    } samples[] = { { "sample/config", { QStringLiteral("*") }, "Conf" },
                    { "sample/documents", { QStringLiteral("*.ldf"), QStringLiteral("*.xprt") }, "Data" },
                    { "sample/pictures", { QStringLiteral("*.png") }, "Bitmap/Pal" } };
    for (const auto &sample : samples) {
        const QDir source(QStringLiteral(OV_TESTDATA_DIR "/") + QLatin1String(sample.Source));
        const QStringList names = source.entryList(sample.Patterns, QDir::Files);
        EXPECT_FALSE(names.isEmpty()) << sample.Source;
        for (const QString &name : names)
            EXPECT_EQ(ReadInstalled(prefix.filePath(QLatin1String(sample.Target) + u'/' + name)),
                      ReadInstalled(source.filePath(name)))
                << sample.Target << '/' << name.toStdString();
        EXPECT_EQ(QDir(prefix.filePath(QLatin1String(sample.Target))).entryList(QDir::Files).size(), names.size())
            << sample.Target;
    }
    // Every folder the folder settings name by default is there: the settings' first OK
    // asked to create the empty ones.
    for (const char *folder : { "Backup", "Conf", "Conf/DXF", "Bitmap/Wkz", "Bitmap/Pal", "Data", "Data/Group",
                                "Scripts", "Temp", "Help", "Language" })
        EXPECT_TRUE(QFileInfo(prefix.filePath(QLatin1String(folder))).isDir()) << folder;
    const QByteArray link = ReadInstalled(prefix.filePath(QStringLiteral("OvValmor/OvValmor.OPC")));
    EXPECT_EQ(link, ReadInstalled(QStringLiteral(OV_SOURCE_DIR "/Apps/OvValmor/Sample.OPC")));
    EXPECT_TRUE(link.contains("Enabled=1"));

    // Each name the programs serve on the bus starts the installed program.
    const struct
    {
        const char *Name;
        const char *Program;
    } services[] = { { "org.orvano.OvOPCSin", "OvOPCSin/OvOPCSin" },
                     { "org.orvano.OvControlSim", "OvControlSim/OvControlSim" },
                     { "org.orvano.Control.Machineswitch", "OvControlSim/OvControlSim" },
                     { "org.orvano.Control.Dde.ncdde", "OvControlSim/OvControlSim" },
                     { "org.orvano.Control.Dde.mbdde", "OvControlSim/OvControlSim" },
                     { "org.orvano.Control.Dde.dhserver", "OvControlSim/OvControlSim" } };
    for (const auto &service : services) {
        const QString text = QString::fromUtf8(ReadInstalled(
            prefix.filePath(QStringLiteral("share/dbus-1/services/%1.service").arg(QLatin1String(service.Name)))));
        EXPECT_TRUE(text.startsWith(QStringLiteral("[D-BUS Service]\nName=%1\n").arg(QLatin1String(service.Name))))
            << text.toStdString();
        const QString exec = QStringLiteral("Exec=\"%1\"").arg(prefix.filePath(QLatin1String(service.Program)));
        EXPECT_TRUE(text.contains(exec)) << text.toStdString();
    }
    EXPECT_TRUE(ReadInstalled(prefix.filePath(QStringLiteral("share/dbus-1/services/org.orvano.Control.Dde.ncdde.service")))
                    .contains(QFile::encodeName(prefix.filePath(QStringLiteral("Conf/Sample.OvMDF")))));

    // Installing again: the user's tools, documents and start sequence stay, a removed
    // program and a changed default come back.
    const struct
    {
        const char *File;
        bool Kept;
    } again[] = { { "Conf/Sample.OvTLS", true },       { "Data/Seitenwand.ldf", true },
                  { "OvStart/OvStart.ini", true },     { "OvValmor/OvValmor.OPC", true },
                  { "OvValmor/Orvano.ini", false },    { "OvOPCSin/OvOPCSin.DAT", false } };
    QMap<QString, QByteArray> before;
    for (const auto &entry : again) {
        const QString path = prefix.filePath(QLatin1String(entry.File));
        before.insert(QLatin1String(entry.File), ReadInstalled(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << entry.File;
        file.write("changed by the user\n");
    }
    ASSERT_TRUE(QFile::remove(prefix.filePath(QStringLiteral("OvValmor/OvValmor"))));
    ASSERT_TRUE(InstallRun(Prefix(), &output).isEmpty()) << output.toStdString();
    for (const auto &entry : again)
        EXPECT_EQ(ReadInstalled(prefix.filePath(QLatin1String(entry.File))),
                  entry.Kept ? QByteArray("changed by the user\n") : before.value(QLatin1String(entry.File)))
            << entry.File;
    EXPECT_TRUE(QFileInfo(prefix.filePath(QStringLiteral("OvValmor/OvValmor"))).isExecutable());
    EXPECT_TRUE(output.contains(QStringLiteral("Kept: ") + prefix.filePath(QStringLiteral("Conf/Sample.OvTLS"))))
        << output.toStdString();
}

// The installed folder copied elsewhere, the original gone, started by its start program:
// the link is made and nobody is logged in.
TEST_F(OvInstallation, ACopyStartedByOvStartLinksAndStaysAtLevelSeven)
{
    const QString copy = InstallAndMove();
    ASSERT_FALSE(HasFailure());
    const QString said = RunLinkedAtLevelSeven(copy, Work->filePath(QStringLiteral("user")));
    // A writable installation works as usual: its own settings file is made beside the
    // program from the default.
    EXPECT_FALSE(said.contains(QStringLiteral("schreibgeschützt"))) << said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy + QStringLiteral("/OvValmor/OvValmor.ini")));
}

// Installed for all users: the installation belongs to another user, who may not write
// any of it. The programs start and link all the same, the main program says once that
// it works read-only, and nothing in the installation changes.
TEST_F(OvInstallation, InstalledForAllUsersItWorksReadOnlyAndSaysSo)
{
    QString copy = qEnvironmentVariable(cInstalledCopyVariable);
    const bool root = ::geteuid() == 0;
    if (copy.isEmpty()) {
        copy = InstallAndMove();
        ASSERT_FALSE(HasFailure());
        if (root) {
            // The same test as the user nobody, on this installation (root's, folders 0755).
            qputenv(cInstalledCopyVariable, QFile::encodeName(copy));
            const QMap<QString, QByteArray> installed = FolderDigests(copy);
            const bool ran = RanAsOtherUser();
            qunsetenv(cInstalledCopyVariable);
            if (ran) {
                EXPECT_EQ(FolderDigests(copy), installed);
                return;
            }
        }
    }
    // As a user without rights on the installation: taken away from the installation's
    // owner here when that is this user.
    QStringList protectedDirs;
    if (::access(QFile::encodeName(copy).constData(), W_OK) == 0) {
        QDirIterator it(copy, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        protectedDirs << copy;
        while (it.hasNext())
            protectedDirs << it.next();
        for (const QString &dir : protectedDirs)
            ::chmod(QFile::encodeName(dir).constData(), 0555);
    }
    const QMap<QString, QByteArray> installed = FolderDigests(copy);
    QTemporaryDir user; // the user's own folders, in the temporary folder
    ASSERT_TRUE(user.isValid());
    const QString said = RunLinkedAtLevelSeven(copy, user.path());
    const QString told = QStringLiteral("Das Programm arbeitet schreibgeschützt");
    EXPECT_EQ(said.count(told), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(copy + QStringLiteral("/Conf"))) << said.toStdString();
    EXPECT_TRUE(said.contains(copy + QStringLiteral("/Data"))) << said.toStdString();
    EXPECT_EQ(FolderDigests(copy), installed);

    // The settings' advice followed as the settings dialog's "Eigene Einstellungen
    // anlegen" follows it, in the user's folders, and the program started again: it
    // reads the user's own settings file and keeps the installation's configuration with
    // its machine and tables, and its documents (still protected, so named again; a
    // plain copy of the default there took the standard folders, which hold nothing, and
    // the program said nothing).
    QString own;
    {
        std::vector<std::pair<QByteArray, QByteArray>> saved;
        for (const auto &[name, value] : UserFolders(user.path())) {
            saved.emplace_back(name.toLatin1(), qgetenv(name.toLatin1().constData()));
            qputenv(name.toLatin1().constData(), QFile::encodeName(value));
        }
        SetOwnVersionResource(OvVersionResource); // the program's folders are named from it
        GlobalConfigInitialize(copy + QStringLiteral("/OvValmor/OvValmor"));
        EXPECT_TRUE(GlbCfgList()->ReadOnly());
        try {
            own = MakeOwnSettingsFile(*GlbCfgList(), *GlbCfgPathes());
        } catch (const Exception &error) {
            ADD_FAILURE() << error.Message().toStdString();
        }
        GlobalConfigFinalize();
        for (const auto &[name, value] : saved)
            qputenv(name.constData(), value);
    }
    EXPECT_TRUE(own.startsWith(user.path() + QStringLiteral("/home/.config/")))
        << own.toStdString();
    const QByteArray ownBefore = ReadInstalled(own);
    EndSession();
    const QString again = RunLinkedAtLevelSeven(copy, user.path());
    EXPECT_EQ(again.count(told), 1) << again.toStdString();
    EXPECT_TRUE(again.contains(copy + QStringLiteral("/Conf"))) << again.toStdString();
    EXPECT_TRUE(again.contains(copy + QStringLiteral("/Data"))) << again.toStdString();
    EXPECT_FALSE(again.contains(QStringLiteral("Sample.OvMDF")))
        << again.toStdString(); // no machine file error
    EXPECT_EQ(ReadInstalled(own), ownBefore); // read, and nothing in it changed
    EXPECT_EQ(FolderDigests(copy), installed);
    for (const QString &dir : protectedDirs)
        ::chmod(QFile::encodeName(dir).constData(), 0755);
}

#include "OvStartConfig.h"

#include "Common/EkInifilesExt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(StartConfig, LoaderIsCommaText)
{
    const struct {
        const char *Text;
        QStringList Names;
    } cases[] = {
        {"A,B", {QStringLiteral("A"), QStringLiteral("B")}},
        {"A B", {QStringLiteral("A"), QStringLiteral("B")}},
        {"A,,B", {QStringLiteral("A"), QStringLiteral("B")}},
        {"\"Main Program\", Sim", {QStringLiteral("Main Program"), QStringLiteral("Sim")}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitLoaderList(QString::fromLatin1(c.Text)), c.Names) << c.Text;
}

TEST(StartConfig, IniFileNameAndEntryDefaults)
{
    EXPECT_EQ(StartIniFileName(QString(), QStringLiteral("/opt/ov"), QStringLiteral("OvStart")),
              QStringLiteral("/opt/ov/OvStart.ini"));
    EXPECT_EQ(StartIniFileName(QStringLiteral("site.ini"), QStringLiteral("/opt/ov"), QStringLiteral("OvStart")),
              QStringLiteral("/opt/ov/site.ini"));
    EXPECT_EQ(StartIniFileName(QStringLiteral("/etc/ov/site.ini"), QStringLiteral("/opt/ov"), QStringLiteral("OvStart")),
              QStringLiteral("/etc/ov/site.ini"));

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("OvStart.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[System]\r\nLoader=Sim,Main,Tool,Far\r\n[Sim]\r\nExeName=OvControlSim\r\nWaitTime=0\r\n"
               "ServerName=ncdde\r\nTopic=machineswitch\r\n[Main]\r\nExeName=OvValmor\r\n"
               "[Tool]\r\nExeName=ovtool\r\nPath=../tools\r\n[Far]\r\nExeName=far\r\nPath=/usr/local/bin\r\n");
    file.close();
    const TStartConfig config = ReadStartConfig(file.fileName(), QStringLiteral("/opt/ov"));
    EXPECT_EQ(config.Splash, QStringLiteral("/opt/ov/Ov_Splash.bmp"));
    ASSERT_EQ(config.Entries.size(), 4u);
    // A relative Path lies beside the start program, wherever it was started from.
    EXPECT_EQ(config.Entries[2].Path, QStringLiteral("/opt/tools"));
    EXPECT_EQ(config.Entries[3].Path, QStringLiteral("/usr/local/bin"));
    EXPECT_EQ(config.Entries[0].WaitTime, 0);
    EXPECT_EQ(config.Entries[0].Topic, QStringLiteral("machineswitch"));
    EXPECT_EQ(config.Entries[1].Path, QStringLiteral("/opt/ov"));
    EXPECT_EQ(config.Entries[1].WaitTime, -1);
    EXPECT_EQ(config.Entries[1].Priority, 0);
    EXPECT_TRUE(ReadStartConfig(dir.filePath(QStringLiteral("none.ini")), QString()).Entries.empty());
}

// The OPC server is started too: a copied installation has no activation file for it,
// and without it the main program has no link.
TEST(StartConfig, DefaultStartsTheSimulatedControlTheOpcServerThenTheMainProgramEachWhenReady)
{
    const TStartConfig config = ReadStartConfig(QStringLiteral(OV_START_DEFAULT_INI), QStringLiteral("/opt/ov"));
    ASSERT_EQ(config.Entries.size(), 3u);
    EXPECT_EQ(config.Entries[0].ExeName, QStringLiteral("OvControlSim"));
    EXPECT_EQ(config.Entries[0].ServerName, QStringLiteral("ncdde"));
    EXPECT_EQ(config.Entries[0].Topic, QStringLiteral("machineswitch"));
    EXPECT_EQ(config.Entries[1].ExeName, QStringLiteral("OvOPCSin"));
    EXPECT_EQ(config.Entries[1].ServerName, QStringLiteral("org.orvano.OvOPCSin"));
    EXPECT_EQ(config.Entries[1].Topic, QStringLiteral("/org/orvano/OvOPCSin"));
    // Started by the start program, not by the bus: it stays for the session.
    EXPECT_FALSE(
        QProcess::splitCommand(config.Entries[1].Params).contains(QStringLiteral("-Embedding")));
    EXPECT_EQ(config.Entries[2].ExeName, QStringLiteral("OvValmor"));
    EXPECT_EQ(config.Entries[2].ServerName, QStringLiteral("org.orvano.OvValmor"));
    EXPECT_EQ(config.Entries[2].Topic, QStringLiteral("/org/orvano/OvValmor"));
    for (const TStarterRec &entry : config.Entries) {
        EXPECT_EQ(entry.WaitTime, 0);
        EXPECT_EQ(entry.Path, QStringLiteral("/opt/ov")); // installed beside the start program
    }
}

// The simulated control must present the machine the main program uses: without it the
// control reports four tables, and the job list shows tables the machine lacks.
TEST(StartConfig, SimulatedControlGetsTheMachineOfTheMainProgram)
{
    struct {
        const char *Ini;
        const char *ProgramFolder;
    } const cases[] = {
        {OV_START_DEFAULT_INI, "/opt/ov"},
        {OV_START_BUILD_INI, OV_START_BUILD_DIR},
    };
    for (const auto &c : cases) {
        const TStartConfig config = ReadStartConfig(QString::fromUtf8(c.Ini), QString::fromUtf8(c.ProgramFolder));
        ASSERT_FALSE(config.Entries.empty()) << c.Ini;
        const TStarterRec &sim = config.Entries.front();
        const QStringList args = QProcess::splitCommand(sim.Params);
        const qsizetype at = args.indexOf(QStringLiteral("--machine"));
        ASSERT_TRUE(at >= 0 && at + 1 < args.size()) << c.Ini << ": " << sim.Params.toStdString();
        // Relative names are taken in the working folder, which is Path.
        const QString machine = QDir(sim.Path).absoluteFilePath(args[at + 1]);
        EXPECT_EQ(QFileInfo(machine).fileName(), QStringLiteral("Sample.OvMDF")) << c.Ini;
        // Its settings hold the sample installation's log-in passwords.
        const qsizetype ini = args.indexOf(QStringLiteral("--ini"));
        ASSERT_TRUE(ini >= 0 && ini + 1 < args.size()) << c.Ini << ": " << sim.Params.toStdString();
        const QString settings = QDir(sim.Path).absoluteFilePath(args[ini + 1]);
        EXPECT_EQ(QFileInfo(settings).fileName(), QStringLiteral("OvControlSim.ini")) << c.Ini;
        if (QString::fromUtf8(c.Ini) == QStringLiteral(OV_START_BUILD_INI)) {
            EXPECT_TRUE(QFileInfo(machine).isFile()) << machine.toStdString();
            EXPECT_FALSE(TMemIniFile(settings).ReadSectionValues(QStringLiteral("Passwords")).isEmpty())
                << settings.toStdString();
        }
    }
}

// The INI the build puts beside the start program names the other programs relative to
// it: a copy of the program folders starts its own programs, never those of the build
// it was made in (nor nothing once that build is gone).
TEST(StartConfig, TheInstalledIniHoldsNoPathOfTheBuild)
{
    QFile file(QStringLiteral(OV_START_BUILD_INI));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.contains(QStringLiteral(OV_BUILD_ROOT))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(OV_SOURCE_ROOT))) << text.toStdString();
    int paths = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QStringLiteral("Path=")))
            continue;
        ++paths;
        EXPECT_TRUE(QDir::isRelativePath(line.trimmed().mid(5))) << line.toStdString();
    }
    EXPECT_EQ(paths, 3);
    // Resolved beside the start program: the programs of this very folder tree.
    const TStartConfig config = ReadStartConfig(file.fileName(), QStringLiteral(OV_START_BUILD_DIR));
    ASSERT_EQ(config.Entries.size(), 3u);
    EXPECT_EQ(QDir(config.Entries[0].Path).filePath(config.Entries[0].ExeName),
              QDir::cleanPath(QStringLiteral(OV_CONTROLSIM_EXE)));
    EXPECT_EQ(QDir(config.Entries[1].Path).filePath(config.Entries[1].ExeName),
        QDir::cleanPath(QStringLiteral(OV_OPCSIN_EXE)));
    EXPECT_TRUE(QFileInfo(config.Entries[2].Path).isDir()) << config.Entries[2].Path.toStdString();
}

} // namespace

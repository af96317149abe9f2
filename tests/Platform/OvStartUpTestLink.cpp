// The main program's control-link steps: the real modules in the loader, switched by the
// settings file beside the program. Without that file the link stays off and the start
// runs as with the stand-ins.

#include "../../Apps/OvValmor/OvControlLinkModules.h"
#include "Common/OvAccess.h"
#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/OvAxisDataTypes.h"
#include "MachineSpecific/OvTransferTypes.h"
#include "MachineSpecific/Sinumerik/DConsoleOPC.h"
#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"
#include "MachineSpecific/Valmor/DValmorOPC.h"
#include "Joblist/EkTimerPool.h"
#include "Joblist/OvJoblistImpl.h"
#include "Joblist/OvLaserControl.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/OvSplash.h"
#include "TTestBus.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class StartUpLinkSteps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterModuleStubs();
        RegisterValmorEdition(false);
        SetLoaderTrace([this](const QString &text) { FLog.append(text); });
    }
    void TearDown() override
    {
        SetControlLinkConnectedSink({});
        SetControlLinkReadySink({});
        SetControlLinkErrorSink({});
        SetLoaderTrace({});
        UnregisterValmorEdition();
        // The next test starts from the stand-ins again.
        RegisterModuleStubs();
    }
    QStringList FLog;
};

} // namespace

TEST(ControlLinkSettingsFile, IsTheProgramsNameWithTheExtensionOPC)
{
    const struct {
        const char *Program;
        const char *Settings;
    } cases[] = {
        { "/opt/orvano/bin/OvValmor", "/opt/orvano/bin/OvValmor.OPC" },
        { "/opt/orvano/bin/OvValmor.exe", "/opt/orvano/bin/OvValmor.OPC" },
        { "/opt/or.vano/OvValmor", "/opt/or.vano/OvValmor.OPC" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ControlLinkSettingsFile(QString::fromLatin1(c.Program)), QString::fromLatin1(c.Settings))
            << c.Program;
}

// The operator software's settings: "--mmc FILE" (taken out of the arguments, so the file
// is no document to open), else the program's name with ".MMC".
TEST(MmcSettingsFile, TheOptionNamesItElseThePrograms)
{
    const QString program = QStringLiteral("/opt/orvano/bin/OvValmor");
    const struct {
        QStringList Args;
        QString File;
        QStringList Left;
    } cases[] = {
        { { "a.ldf" }, "/opt/orvano/bin/OvValmor.MMC", { "a.ldf" } },
        { { "--mmc", "/srv/ctl.MMC", "a.ldf" }, "/srv/ctl.MMC", { "a.ldf" } },
        { { "a.ldf", "--mmc=/srv/ctl.MMC" }, "/srv/ctl.MMC", { "a.ldf" } },
        { { "--mmc", "rel.MMC" }, QDir::current().absoluteFilePath("rel.MMC"), {} },
        { { "--mmc" }, "/opt/orvano/bin/OvValmor.MMC", { "--mmc" } }, // no value: an option like others
    };
    for (const auto &c : cases) {
        QStringList args = c.Args;
        EXPECT_EQ(TakeMmcSettingsFile(args, program), c.File) << c.Args.join(' ').toStdString();
        EXPECT_EQ(args, c.Left) << c.Args.join(' ').toStdString();
    }
}

// The stand-ins stand in the control link's steps under C++ names of their own, traced
// with the real class names, so that a program linking both has one class of each name.
TEST_F(StartUpLinkSteps, StandInsKeepTheRealClassNamesInTheTraceOnly)
{
    TdmSplash splash(false, QString());
    TdmLoader loader;
    loader.StartUp();
    for (const char *name : { "TdmAxisData", "TdmSinumerik", "TdmValmor", "TdmSinumerikOPC", "TdmConsoleOPC", "TdmValmorOPC" })
        EXPECT_TRUE(FLog.contains(QStringLiteral("create ") + QLatin1String(name))) << name;
    // No real module exists while the stand-ins are in the steps.
    EXPECT_EQ(dmAxisData, nullptr);
    EXPECT_EQ(dmSinumerik, nullptr);
    EXPECT_EQ(dmSinumerikOPC, nullptr);
    EXPECT_EQ(dmConsoleOPC, nullptr);
    loader.ShutDown();
}

// No settings file: the real modules are made in the stand-ins' places, in the same
// order, switched through the loader, but disabled: the link reports ready and in sync
// without a server, and the transfer module gets no handler.
TEST_F(StartUpLinkSteps, WithoutSettingsTheRealModulesRunDisabled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = ControlLinkSettingsFile(dir.filePath(QStringLiteral("OvValmor")));
    EXPECT_FALSE(RegisterControlLinkModules(settings));

    TdmSplash splash(false, QString());
    QStringList created;
    {
        TdmLoader loader;
        loader.StartUp();
        created = FLog.filter(QStringLiteral("create "));
        ASSERT_NE(dmAxisData, nullptr);
        ASSERT_NE(dmSinumerik, nullptr);
        ASSERT_NE(dmSinumerikOPC, nullptr);
        ASSERT_NE(dmConsoleOPC, nullptr);
        EXPECT_FALSE(dmSinumerikOPC->Enabled());
        EXPECT_FALSE(dmSinumerikOPC->Active());
        EXPECT_FALSE(dmSinumerikOPC->Connected());
        EXPECT_TRUE(dmSinumerikOPC->Ready());
        EXPECT_FALSE(dmConsoleOPC->Active());
        EXPECT_EQ(TransferModule().TransferHandler(), nullptr);
        EXPECT_EQ(FLog.filter(QStringLiteral("initialize ")),
                  QStringList({ "initialize TdmSinumerikOPC", "initialize TdmConsoleOPC", "initialize TdmValmorOPC" }));
        FLog.clear();
        loader.ShutDown();
        EXPECT_EQ(dmSinumerikOPC, nullptr);
        EXPECT_EQ(dmAxisData, nullptr);
    }
    // The same creation order as with the stand-ins, freed in reverse.
    const QStringList expected = { "create TdmAxisData", "create TdmSinumerik", "create TdmValmor",
                                   "create TdmTableControl", "create TdmJoblist", "create TdmSinumerikOPC",
                                   "create TdmConsoleOPC" };
    const qsizetype first = created.indexOf(QStringLiteral("create TdmAxisData"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(created.mid(first, expected.size()), expected);
    EXPECT_EQ(FLog.filter(QStringLiteral("finalize ")),
              QStringList({ "finalize TdmValmorOPC", "finalize TdmConsoleOPC", "finalize TdmSinumerikOPC" }));
    EXPECT_LT(FLog.indexOf(QStringLiteral("destroy TdmConsoleOPC")), FLog.indexOf(QStringLiteral("destroy TdmSinumerikOPC")));
    EXPECT_LT(FLog.indexOf(QStringLiteral("destroy TdmSinumerikOPC")), FLog.indexOf(QStringLiteral("destroy TdmAxisData")));
}

// Switched off in the settings file: the same as without one.
TEST_F(StartUpLinkSteps, LinkSwitchedOffInTheSettingsStaysOff)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("OvValmor.OPC"));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Client]\r\nEnabled=0\r\nHostName=\r\n[Global]\r\nNcPath=/tmp\r\n");
    file.close();
    EXPECT_FALSE(RegisterControlLinkModules(settings));
    TdmSplash splash(false, QString());
    TdmLoader loader;
    loader.StartUp();
    ASSERT_NE(dmSinumerikOPC, nullptr);
    EXPECT_FALSE(dmSinumerikOPC->Enabled());
    EXPECT_TRUE(dmSinumerikOPC->Ready());
    loader.ShutDown();
}

// The edition's machine and OPC modules in place of their stand-ins: the machine module
// comes before the table control and the job list and lends the job list its production
// objects; its OPC module is initialised after the other OPC modules. Without a link the
// machine has four tables with 3, 1, 2 and 2 edges, and the job list hears nothing of a
// connection.
TEST_F(StartUpLinkSteps, TheEditionsModulesLendTheJobListItsProductionObjects)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = ControlLinkSettingsFile(dir.filePath(QStringLiteral("OvValmor")));
    RegisterControlLinkModules(settings);
    TLaserControl lasers; // made before the machine module and freed after it
    RegisterValmorEditionModules(settings, std::nullopt, [&lasers] { return &lasers; });
    QList<bool> told, ready;
    SetControlLinkConnectedSink([&told](bool Connected) { told << Connected; });
    SetControlLinkReadySink([&ready](bool Ready) { ready << Ready; });
    TdmSplash splash(false, QString());
    {
        TdmLoader loader;
        loader.StartUp();
        // No link: ready, so tables may be activated, the manual form opened and the
        // configuration edited.
        EXPECT_EQ(ready, QList<bool>({ true }));
        ASSERT_NE(TdmGlobalStore::Instance(), nullptr);
        EXPECT_TRUE(TdmGlobalStore::Instance()->AllowManualForm());
        EXPECT_TRUE(TdmGlobalStore::Instance()->AllowConfigEdit());
        ASSERT_NE(dmValmor, nullptr);
        ASSERT_NE(dmValmorOPC, nullptr);
        EXPECT_EQ(JoblistOwnerSource(), dmValmor);
        EXPECT_FALSE(dmValmorOPC->Active());
        EXPECT_EQ(FLog.filter(QStringLiteral("initialize ")).last(), "initialize TdmValmorOPC");
        EXPECT_LT(FLog.indexOf(QStringLiteral("create TdmValmor")), FLog.indexOf(QStringLiteral("create TdmTableControl")));
        EXPECT_TRUE(told.isEmpty()); // without a link nothing reports
        // The machine's laser pointer joined the laser control.
        ASSERT_EQ(lasers.HandlerCount(), 1);
        EXPECT_EQ(lasers.Handler(0)->GetDescription(), "Laserpointer");
        // The job list's module takes the machine module's objects, and its table control
        // gets the machine's tables.
        TTableControl tables;
        TJoblist joblist;
        TJoblistOwnerPtr owner = AcquireJoblistOwner(joblist, tables, &TransferModule(), TimerPool(), {});
        EXPECT_EQ(owner.get(), &dmValmor->Production());
        EXPECT_EQ(tables.GetTableCount(), 4);
        EXPECT_EQ(tables.GetEdgeCount(1), 3);
        EXPECT_EQ(tables.GetEdgeCount(4), 2);
        owner.reset();
        EXPECT_EQ(tables.Server(), nullptr);
        loader.ShutDown();
        EXPECT_EQ(dmValmor, nullptr);
        EXPECT_EQ(dmValmorOPC, nullptr);
        EXPECT_EQ(lasers.HandlerCount(), 0);
    }
    EXPECT_EQ(JoblistOwnerSource(), nullptr);
}

#ifdef OV_CONTROLSIM_EXE
namespace
{
// The link's steps on a private bus: the simulated control's folders (its variable
// definitions count as made, so the server connects at once), the OPC server's settings
// and the main program's link settings (switched on).
class StartUpLinkOnABus : public StartUpLinkSteps
{
protected:
    void SetUp() override
    {
        StartUpLinkSteps::SetUp();
        ASSERT_TRUE(Bus.IsValid()) << Bus.Error().toStdString();
        ASSERT_TRUE(Write(Root + "/MMC2/USER.NSK", "call(MGUD.NSK)\r\n"));
        ASSERT_TRUE(Write(Bus.Dir() + "/OvOPCSin.MMC", "[Global]\r\nMMCRoot=" + Root.toUtf8() + "\r\n"));
        ASSERT_TRUE(Write(Bus.Dir() + "/OvOPCSin.INI", "[Global]\r\nSpecialData=" + Root.toUtf8() + "/OvOPCSin.DAT\r\n"));
        ASSERT_TRUE(Write(Settings, "[Client]\r\nEnabled=1\r\n[Global]\r\nUseToolServer=0\r\n"));
    }
    static bool Write(const QString &Name, const QByteArray &Bytes)
    {
        QDir().mkpath(QFileInfo(Name).absolutePath());
        QFile f(Name);
        return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
    }
    // The bus starts the OPC server from now on.
    void InstallServer()
    {
        Bus.WriteServiceFile(OvDBus::OpcServerName(), QStringLiteral(OV_OPCSIN_EXE),
            { "-Embedding", "--headless", "--ini", Bus.Dir() + "/OvOPCSin.INI", "--mmc", Bus.Dir() + "/OvOPCSin.MMC" });
    }
    QProcess &StartControl()
    {
        QProcess &control = Bus.Start(QStringLiteral(OV_CONTROLSIM_EXE), { "--test-control", "--root", Root });
        EXPECT_TRUE(TTestBus::WaitForName(Client, OvDBus::MachineswitchName()));
        return control;
    }
    // The operator logs in at the control at Level.
    void LogInAtTheControl(int Level)
    {
        QDBusMessage login = QDBusMessage::createMethodCall(OvDBus::ControlSimName(), OvDBus::ControlSimPath(),
                                                            OvDBus::TestControlInterface(), QStringLiteral("SetVariable"));
        login.setArguments({ QStringLiteral("/Nck/Configuration/accessLevel"), QString::number(Level) });
        ASSERT_EQ(Client.call(login).type(), QDBusMessage::ReplyMessage);
    }

    TTestBus Bus;
    QDBusConnection Client { Bus.Connect() };
    const QString Root = Bus.Dir() + QStringLiteral("/root");
    const QString Settings = Bus.Dir() + QStringLiteral("/OvValmor.OPC");
};
} // namespace

// Switched on against the simulated control on a private bus: the loader makes the
// modules, the bus activates the OPC server, the link reports the server ready and the
// job list's transfer goes to the control. The control lost, the program falls from the
// level the control gave (2) to the lowest at once and tells the operator why; shut down,
// the server is released and quits.
TEST_F(StartUpLinkOnABus, SwitchedOnTheLinkBecomesReadyAgainstTheSimulatedControl)
{
    QProcess &control = StartControl();
    ASSERT_FALSE(HasFailure());
    InstallServer();
    EXPECT_TRUE(RegisterControlLinkModules(Settings, Bus.Connect()));
    RegisterValmorEditionModules(Settings, Bus.Connect());
    QList<bool> told, ready;
    SetControlLinkConnectedSink([&told](bool Connected) { told << Connected; });
    SetControlLinkReadySink([&ready](bool Ready) { ready << Ready; });

    TdmSplash splash(false, QString());
    TdmLoader loader;
    loader.StartUp();
    ASSERT_NE(dmSinumerikOPC, nullptr);
    EXPECT_TRUE(dmSinumerikOPC->Enabled());
    EXPECT_TRUE(dmSinumerikOPC->Active());
    EXPECT_TRUE(QTest::qWaitFor([] { return dmSinumerikOPC->Connected() && dmSinumerikOPC->ServerReady(); }, 20000));
    EXPECT_NE(TransferModule().TransferHandler(), nullptr);
    // The axes come with the control's first change when the first read found the server
    // not yet ready (such a read is not the control's); its group may report after the
    // server's readiness.
    EXPECT_TRUE(QTest::qWaitFor([] { return dmAxisData->AxisCount() > 0; }, 20000));
    // The edition's OPC module is on with the link; the job list was told connected.
    ASSERT_NE(dmValmorOPC, nullptr);
    EXPECT_TRUE(dmValmorOPC->Active());
    EXPECT_TRUE(told.contains(true));
    // Not ready until the server is ready and the tools are in sync; configuration
    // editing asks the link while it is on.
    EXPECT_EQ(ready.first(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ready.isEmpty() && ready.last(); }, 20000));
    ASSERT_NE(TdmGlobalStore::Instance(), nullptr);
    EXPECT_TRUE(TdmGlobalStore::Instance()->AllowManualForm());
    EXPECT_EQ(TdmGlobalStore::Instance()->AllowConfigEdit(), dmSinumerikOPC->Ready());

    // Logged in at the control (level 2), then the control goes.
    QStringList operatorTold;
    SetControlLinkErrorSink([&operatorTold](const QString &Text) {
        operatorTold << Text;
        return true;
    });
    ASSERT_NE(dmSinumerik, nullptr);
    LogInAtTheControl(2);
    ASSERT_TRUE(QTest::qWaitFor([] { return Access().AccessLevel() == 2; }, 20000));
    control.kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.last() == false; }, 30000));
    EXPECT_EQ(dmSinumerik->AccessLevel(), 7);
    EXPECT_EQ(Access().AccessLevel(), 7);
    // Said once, with its own words at the front (no second prefix before them).
    const QStringList fall = operatorTold.filter(QStringLiteral("Zugriffsstufe 7 statt 2"));
    ASSERT_EQ(fall.size(), 1) << operatorTold.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fall.first().startsWith(QStringLiteral("Die Verbindung zur Steuerung ist unterbrochen: "))) << fall.first().toStdString();
    loader.ShutDown();
    EXPECT_EQ(told.last(), false);
    EXPECT_EQ(dmSinumerikOPC, nullptr);
    EXPECT_EQ(TransferModule().TransferHandler(), nullptr);
    EXPECT_TRUE(TTestBus::WaitForNoName(Client, OvDBus::OpcServerName(), 10000));
}

// The control lost and brought back, idle, as the operator meets it. Nobody logged in
// (level 7) the loss is told all the same, and so is the return (the box kept
// "unterbrochen"); logged in at level 2, the second loss tells the fall to level 7 and
// the return again. While the control is gone the machine configuration, as the
// settings, waits, and an open one is locked (its edit refusal names the control).
TEST_F(StartUpLinkOnABus, ALostControlAndItsReturnAreToldAtEveryLevel)
{
    QProcess *control = &StartControl();
    ASSERT_FALSE(HasFailure());
    InstallServer();
    EXPECT_TRUE(RegisterControlLinkModules(Settings, Bus.Connect()));
    QList<bool> told;
    SetControlLinkConnectedSink([&told](bool Connected) { told << Connected; });
    QStringList operatorTold;
    SetControlLinkErrorSink([&operatorTold](const QString &Text) {
        operatorTold << Text;
        return true;
    });
    const TGlobalStoreForms forms = GlobalStoreForms();
    GlobalStoreForms().ConfigEditor = [](QWidget *) -> QDialog * { return nullptr; };
    TdmSplash splash(false, QString());
    TdmLoader loader;
    loader.StartUp();
    TdmGlobalStore *store = TdmGlobalStore::Instance();
    ASSERT_NE(store, nullptr);
    const QString lost = QStringLiteral("Die Verbindung zur Steuerung ist unterbrochen");
    const QString back = QStringLiteral("Die Steuerung antwortet wieder.");
    for (const int level : { 7, 2 }) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(QTest::qWaitFor([] { return dmSinumerikOPC->Connected(); }, 30000));
        if (level < 7)
            LogInAtTheControl(level);
        ASSERT_TRUE(QTest::qWaitFor([level] { return Access().AccessLevel() == level; }, 20000))
            << Access().AccessLevel();
        EXPECT_EQ(store->ConfigEditRefusal().isEmpty(), level <= 3)
            << store->ConfigEditRefusal().toStdString();
        operatorTold.clear();
        control->kill();
        control->waitForFinished();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !told.isEmpty() && told.last() == false; }, 30000));
        EXPECT_EQ(Access().AccessLevel(), 7);
        ASSERT_EQ(operatorTold.filter(lost).size(), 1)
            << operatorTold.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(
            operatorTold.filter(lost).first().contains(QStringLiteral("Zugriffsstufe 7 statt 2")),
            level == 2)
            << operatorTold.filter(lost).first().toStdString();
        EXPECT_TRUE(operatorTold.filter(back).isEmpty());
        store->UpdateActions();
        EXPECT_FALSE(store->ActEditMachine->isEnabled());
        EXPECT_TRUE(
            store->ConfigEditRefusal().contains(QStringLiteral("wenn die Steuerung antwortet")))
            << store->ConfigEditRefusal().toStdString();

        // The control comes back: said once, in the same box.
        control = &StartControl();
        ASSERT_TRUE(QTest::qWaitFor([&] { return told.last() == true; }, 30000));
        ASSERT_EQ(operatorTold.filter(back).size(), 1)
            << operatorTold.join(QLatin1Char('\n')).toStdString();
        EXPECT_GT(operatorTold.indexOf(operatorTold.filter(back).first()),
            operatorTold.indexOf(operatorTold.filter(lost).first()));
    }
    // The level the control reports after its return rules (its simulated log-in starts at
    // 7 again): the configuration opens once someone logs in there.
    LogInAtTheControl(3);
    ASSERT_TRUE(QTest::qWaitFor([] { return Access().AccessLevel() == 3; }, 20000))
        << Access().AccessLevel();
    ASSERT_TRUE(QTest::qWaitFor(
        [store] {
            store->UpdateActions();
            return store->ActEditMachine->isEnabled();
        },
        20000))
        << store->ActEditMachine->toolTip().toStdString();
    loader.ShutDown();
    GlobalStoreForms() = forms;
}

// The road of a start where the control is not there yet, as the operator meets it.
// First no OPC server can be reached: the operator is told what happened and what to
// do, in the program's words (the bus's own message goes to the log only). Then the
// server runs, but no control answers it: the server's own start values (access level
// 0, the highest) are no log-in, so the program stays at level 7, and the settings, the
// machine configuration and a restore wait, saying why. Once the control answers, its
// level rules: logged in there at level 3, the settings open.
TEST_F(StartUpLinkOnABus, AServerWithoutAControlGivesNoLevelAndTheSettingsWait)
{
    EXPECT_TRUE(RegisterControlLinkModules(Settings, Bus.Connect()));
    QStringList operatorTold;
    SetControlLinkErrorSink([&operatorTold](const QString &Text) {
        operatorTold << Text;
        return true;
    });
    const TGlobalStoreForms forms = GlobalStoreForms();
    GlobalStoreForms().OptionsDialog = [](QWidget *) -> QDialog * { return nullptr; };
    GlobalStoreForms().ConfigEditor = [](QWidget *) -> QDialog * { return nullptr; };

    TdmSplash splash(false, QString());
    TdmLoader loader;
    loader.StartUp();
    ASSERT_NE(dmSinumerikOPC, nullptr);
    TdmGlobalStore *store = TdmGlobalStore::Instance();
    ASSERT_NE(store, nullptr);
    const auto settingsWait = [store] {
        store->UpdateActions();
        return !store->ActOptionDialog->isEnabled() && !store->ActEditMachine->isEnabled()
            && !store->ActRestore->isEnabled()
            && store->ActOptionDialog->toolTip().contains(QStringLiteral("wenn die Steuerung antwortet"));
    };

    // No server: told what happened and what to do, nothing of the bus's own words.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !operatorTold.filter(QStringLiteral("OvOPCSin")).isEmpty(); }, 10000));
    for (const QString &told : operatorTold) {
        EXPECT_TRUE(told.startsWith(QStringLiteral("Keine Verbindung zur Steuerung: der OPC-Server"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("OvStart"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("org.orvano"))) << told.toStdString();
    }
    EXPECT_TRUE(dmSinumerikOPC->LastError().contains(OvDBus::OpcServerName())) << dmSinumerikOPC->LastError().toStdString();
    EXPECT_EQ(Access().AccessLevel(), 7);
    EXPECT_TRUE(settingsWait());

    // The server comes (the link tries again by itself), no control behind it.
    InstallServer();
    ASSERT_TRUE(QTest::qWaitFor([] { return dmSinumerikOPC->OpcClient()->Active(); }, 20000));
    QDBusMessage read = QDBusMessage::createMethodCall(OvDBus::OpcServerName(), QStringLiteral("/org/orvano/OvOPCSin/OpcServer"),
                                                       QStringLiteral("org.orvano.Opc.ItemServer"), QStringLiteral("Read"));
    read << QStringList { QStringLiteral("Nck.AccessLevel") };
    ASSERT_EQ(Client.call(read).type(), QDBusMessage::ReplyMessage);
    QTest::qWait(1500); // the first read and many updates of the groups
    EXPECT_FALSE(dmSinumerikOPC->ServerReady());
    EXPECT_EQ(dmSinumerik->AccessLevel(), 7);
    EXPECT_EQ(Access().AccessLevel(), 7);
    EXPECT_TRUE(settingsWait());

    // The control comes: its level rules.
    StartControl();
    LogInAtTheControl(3);
    ASSERT_TRUE(QTest::qWaitFor([] { return dmSinumerikOPC->Ready() && Access().AccessLevel() == 3; }, 30000))
        << Access().AccessLevel();
    store->UpdateActions();
    EXPECT_TRUE(store->ActOptionDialog->isEnabled()) << store->ActOptionDialog->toolTip().toStdString();
    EXPECT_TRUE(store->ActEditMachine->isEnabled());
    loader.ShutDown();
    GlobalStoreForms() = forms;
}

// The edition's tables on the same road. Without a server they show the configuration's
// start values (two tables of four edges). A server no control answers changes nothing
// of them: its own start values (no user data, so no tables) are none of the control's.
// Once the control answers, its tables are shown.
TEST_F(StartUpLinkOnABus, AServerWithoutAControlLeavesTheTablesAsWithoutAServer)
{
    EXPECT_TRUE(RegisterControlLinkModules(Settings, Bus.Connect()));
    RegisterValmorEditionModules(Settings, Bus.Connect());
    TdmSplash splash(false, QString());
    TdmLoader loader;
    loader.StartUp();
    ASSERT_NE(dmValmorOPC, nullptr);
    ASSERT_NE(dmSinumerikOPC, nullptr);
    EXPECT_TRUE(dmValmorOPC->Active());
    TTableControl tables;
    TJoblist joblist;
    TJoblistOwnerPtr owner = AcquireJoblistOwner(joblist, tables, &TransferModule(), TimerPool(), {});
    // The table count, then the edges of each table.
    const auto shown = [&tables] {
        QList<int> view { tables.GetTableCount() };
        for (int t = 1; t <= tables.GetTableCount(); ++t)
            view << tables.GetEdgeCount(t);
        return view;
    };
    const QList<int> withoutServer = shown();
    EXPECT_EQ(withoutServer, QList<int>({ 2, 4, 4 }));

    // The server comes (the links try again by themselves), no control behind it.
    InstallServer();
    ASSERT_TRUE(QTest::qWaitFor([] { return dmValmorOPC->OpcClient()->Active(); }, 20000));
    QTest::qWait(1500); // the first read and many updates of the groups
    EXPECT_FALSE(dmSinumerikOPC->ServerReady());
    EXPECT_EQ(shown(), withoutServer);

    // The control comes: four tables with 3, 1, 2 and 2 edges.
    StartControl();
    const QList<int> fromTheControl = { 4, 3, 1, 2, 2 };
    const bool answered = QTest::qWaitFor([&] { return shown() == fromTheControl; }, 30000);
    EXPECT_TRUE(answered);
    EXPECT_EQ(shown(), fromTheControl);
    owner.reset();
    loader.ShutDown();
}
#endif

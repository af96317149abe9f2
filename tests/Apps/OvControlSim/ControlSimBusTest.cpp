// The simulated control as a process on a private bus, driven through the layer's
// client classes and its test hooks. Waits have deadlines, never fixed times.
#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/TDdeManager.h"
#include "Platform/Opc/TOpcSimpleClient.h"

#include "TTestBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

class ControlSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Bus.IsValid()) << Bus.Error().toStdString();
        Root = Bus.Dir() + QStringLiteral("/root");
        QFile ini(Bus.Dir() + QStringLiteral("/sim.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Passwords]\r\nsecret=2\r\n");
        ini.close();
        Bus.Start(QStringLiteral(OV_CONTROLSIM_EXE),
                  {QStringLiteral("--test-control"), QStringLiteral("--no-machine-model"), QStringLiteral("--root"), Root,
                   QStringLiteral("--ini"), ini.fileName()});
        ASSERT_TRUE(TTestBus::WaitForName(Client, OvDBus::ControlSimName()));
        ASSERT_TRUE(TTestBus::WaitForName(Client, OvDBus::MachineswitchName()));
    }

    QDBusMessage TestControl(const QString &method, const QVariantList &args = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            OvDBus::ControlSimName(), OvDBus::ControlSimPath(), OvDBus::TestControlInterface(), method);
        call.setArguments(args);
        return Client.call(call);
    }

    TTestBus Bus;
    QDBusConnection Client{Bus.Connect()};
    QString Root;
};

TEST_F(ControlSim, NcServiceAnswersJournalsAndLinks)
{
    EXPECT_TRUE(QFile::exists(Root + QStringLiteral("/MMC2/Mmc.ini")));
    EXPECT_TRUE(QDir(Root + QStringLiteral("/DH/n")).exists());

    TDdeManager dde(Bus.Address(), 15000);
    QStringList hotLinks;
    dde.OnHotLink = [&](int, const QString &item, const QString &data, int id) {
        hotLinks << QStringLiteral("%1=%2 #%3").arg(item, data).arg(id);
    };
    ASSERT_TRUE(dde.Connect(0, QStringLiteral("ncdde"), QStringLiteral("machineswitch"),
                            TDdeManager::TMode::Sync));
    QString data;
    ASSERT_TRUE(dde.Request(0, QStringLiteral("/Channel/Configuration/numMachAxes[c1](\"!l%d;\")"), data));
    EXPECT_EQ(data, QStringLiteral("5;"));
    ASSERT_TRUE(dde.Execute(0, QStringLiteral("NEW(TransferState, 0)")));
    ASSERT_TRUE(dde.Advise(0, QStringLiteral("TransferState"), 10));
    ASSERT_TRUE(dde.Poke(0, QStringLiteral("TransferState"), QStringLiteral("3")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hotLinks.isEmpty(); }, 15000));
    EXPECT_EQ(hotLinks.front(), QStringLiteral("TransferState=3 #10"));

    // Log-in with the configured password, log-out back to 7; a wrong one is refused.
    EXPECT_FALSE(dde.Execute(0, QStringLiteral("PI_START(/NC, 001, \"wrong   \", _N_LOGIN_)")));
    EXPECT_TRUE(dde.Execute(0, QStringLiteral("PI_START(/NC, 001, \"secret  \", _N_LOGIN_)")));
    ASSERT_TRUE(dde.Request(0, QStringLiteral("/Nck/Configuration/accessLevel"), data));
    EXPECT_EQ(data, QStringLiteral("2"));
    EXPECT_TRUE(dde.Execute(0, QStringLiteral("PI_START(/NC, 001, _N_LOGOUT)")));
    ASSERT_TRUE(dde.Request(0, QStringLiteral("/Nck/Configuration/accessLevel"), data));
    EXPECT_EQ(data, QStringLiteral("7"));

    // A failure asked for by the test hits the next matching call only.
    EXPECT_EQ(TestControl(QStringLiteral("FailNext"),
                          {QStringLiteral("ncdde"), QStringLiteral("NEW"), QStringLiteral("refuse")})
                  .type(),
              QDBusMessage::ReplyMessage);
    EXPECT_FALSE(dde.Execute(0, QStringLiteral("NEW(A, 1)")));
    EXPECT_TRUE(dde.Execute(0, QStringLiteral("NEW(A, 1)")));

    const QDBusMessage journal = TestControl(QStringLiteral("GetJournal"));
    ASSERT_EQ(journal.type(), QDBusMessage::ReplyMessage);
    const QStringList lines = journal.arguments().front().toStringList();
    EXPECT_TRUE(lines.contains(QStringLiteral("ncdde Poke TransferState=3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ncdde Execute NEW(TransferState, 0)")));
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QLatin1String("secret"))) << line.toStdString();
}

TEST_F(ControlSim, ServiceOfflineDropsConversationsAndComesBack)
{
    TDdeManager dde(Bus.Address(), 15000);
    QStringList events;
    dde.OnServiceLost = [&](const QString &s) { events << QStringLiteral("lost ") + s; };
    dde.OnServiceAvailable = [&](const QString &s) { events << QStringLiteral("back ") + s; };
    ASSERT_TRUE(dde.Connect(3, QStringLiteral("DHServer"), QStringLiteral("result"),
                            TDdeManager::TMode::Async));
    ASSERT_EQ(TestControl(QStringLiteral("SetServiceOnline"), {QStringLiteral("dhserver"), false}).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("lost DHServer")); }, 15000));
    EXPECT_FALSE(dde.IsConnected(3));
    ASSERT_EQ(TestControl(QStringLiteral("SetServiceOnline"), {QStringLiteral("DHServer"), true}).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("back DHServer")); }, 15000));
    EXPECT_TRUE(dde.Connect(3, QStringLiteral("DHServer"), QStringLiteral("result"),
                            TDdeManager::TMode::Async));
}

TEST_F(ControlSim, MachineSwitchServesFloatArraysOfTheStore)
{
    TOpcSimpleClient client(Client);
    client.SetProgId(QStringLiteral("OPC.SINUMERIK.Machineswitch"));
    struct TChange {
        QVariant Value;
        quint16 Quality;
    };
    std::vector<TChange> changes;
    client.SetOnDataChange([&](int, int item, const QVariant &value, quint16 quality, qint64) {
        if (item == 0)
            changes.push_back({value, quality});
    });
    client.AddGroup(QStringLiteral("Console"), 0, true,
                    {QStringLiteral("/Channel/Parameter/R[u1,1,#3]"), QStringLiteral("x["),
                     QStringLiteral("/Channel/Parameter/Nothing[u1,1]")});
    client.SetActive(true);
    EXPECT_EQ(client.Group(0).ItemError(1), OpcResult::InvalidItemId);
    EXPECT_EQ(client.Group(0).ItemError(2), OpcResult::UnknownItemId);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().Quality, 0); // the synchronous first read

    client.WriteSync(0, 0, QVariant::fromValue(QList<double>{1.5, 2.5, 3.5}));
    const QDBusMessage read = TestControl(QStringLiteral("GetVariable"),
                                          {QStringLiteral("/Channel/Parameter/R[u1,1,#3](\"!d%.3lf;\")")});
    ASSERT_EQ(read.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(read.arguments().front().toString(), QStringLiteral("1.500;2.500;3.500;"));

    // A quality set by the test reaches the console client.
    TestControl(QStringLiteral("SetItemQuality"),
                {QStringLiteral("/Channel/Parameter/R[u1,1,#3]"), QVariant::fromValue(quint16(68))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changes.empty() && changes.back().Quality == 68; }, 15000));
}

TEST_F(ControlSim, AlarmsReachTheirLinksAndTheProtocolFileComesAfterItsDelay)
{
    TDdeManager dde(Bus.Address(), 15000);
    QStringList counts;
    dde.OnHotLink = [&](int, const QString &item, const QString &data, int) {
        if (item == QLatin1String("NrOfAlarm"))
            counts << data;
    };
    ASSERT_TRUE(dde.Connect(1, QStringLiteral("mbdde"), QStringLiteral("alarme"), TDdeManager::TMode::Sync));
    ASSERT_TRUE(dde.Advise(1, QStringLiteral("NrOfAlarm"), 1));
    ASSERT_EQ(TestControl(QStringLiteral("RaiseAlarm"),
                          {700001u, QStringLiteral("Door open"), 2u, QStringLiteral("PLC"), QString(), QString()})
                  .type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts.contains(QStringLiteral("1")); }, 15000));
    QString list;
    ASSERT_TRUE(dde.Request(1, QStringLiteral("AlarmList"), list));
    EXPECT_TRUE(list.startsWith(QLatin1String("1#700001#0#Door open#"))) << list.toStdString();

    // With a delay the old file goes at once and the new one comes later.
    const QString file = Root + QStringLiteral("/MMC2/alarmprot.txt");
    ASSERT_TRUE(dde.Execute(1, QStringLiteral("AlarmProt")));
    ASSERT_TRUE(QFile::exists(file));
    TestControl(QStringLiteral("SetProtocolDelay"), {300u});
    ASSERT_TRUE(dde.Execute(1, QStringLiteral("AlarmProt")));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 15000));
    QFile protocol(file);
    ASSERT_TRUE(protocol.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = protocol.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("700001#0#Door open#"));
    EXPECT_EQ(lines[1], QByteArray("+\r"));
    EXPECT_EQ(lines[2], QByteArray("-\r"));

    // NCK reset clears an alarm of the reset criterion.
    ASSERT_TRUE(dde.Connect(2, QStringLiteral("ncdde"), QStringLiteral("machineswitch"), TDdeManager::TMode::Sync));
    ASSERT_TRUE(dde.Execute(2, QStringLiteral("PI_START(/NC, K00, 0, _N_IBN_SS)")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts.back() == QLatin1String("0"); }, 15000));
    EXPECT_EQ(TestControl(QStringLiteral("ClearAlarm"), {700001u}).type(), QDBusMessage::ErrorMessage);
}

TEST_F(ControlSim, ProgramTransferRunsAsAJobWithProgressOnItsStateItem)
{
    TestControl(QStringLiteral("SetTransferTiming"), {25u, 5u});
    QFile pc(Bus.Dir() + QStringLiteral("/Ov Prg A.mpf")); // a PC path with blanks
    ASSERT_TRUE(pc.open(QIODevice::WriteOnly));
    pc.write("N10 G0\r\nM30\r\n");
    pc.close();

    TDdeManager dde(Bus.Address(), 15000);
    QStringList states;
    dde.OnHotLink = [&](int, const QString &, const QString &data, int id) {
        if (id == 100)
            states << data;
    };
    ASSERT_TRUE(dde.Connect(4, QStringLiteral("DHServer"), QStringLiteral("result"), TDdeManager::TMode::Sync));
    ASSERT_TRUE(dde.Connect(3, QStringLiteral("DHServer"), QStringLiteral("result"), TDdeManager::TMode::Async));
    ASSERT_TRUE(dde.Advise(4, QStringLiteral("State100"), 100));
    ASSERT_TRUE(dde.Execute(3, QStringLiteral("create State100 \\MPF.DIR\\ OVPRGA MPF * -nf ") + pc.fileName()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.contains(QStringLiteral("#100#")); }, 15000));
    EXPECT_TRUE(states.contains(QStringLiteral("#25#")) || states.contains(QStringLiteral("#50#")) ||
                states.contains(QStringLiteral("#75#")));
    const QDBusMessage files = TestControl(QStringLiteral("ListFiles"), {QStringLiteral("n")});
    ASSERT_EQ(files.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(files.arguments().front().toStringList(), QStringList{QStringLiteral("\\MPF.DIR\\OVPRGA.MPF")});
    const QDBusMessage content =
        TestControl(QStringLiteral("GetFile"), {QStringLiteral("n"), QStringLiteral("\\MPF.DIR\\OVPRGA.MPF")});
    ASSERT_EQ(content.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(content.arguments().front().toByteArray(), QByteArray("N10 G0\r\nM30\r\n"));
    EXPECT_TRUE(dde.Execute(4, QStringLiteral("exist \\MPF.DIR\\OVPRGA.MPF -n")));
    EXPECT_FALSE(dde.Execute(4, QStringLiteral("exist \\SPF.DIR\\X.SPF -m")));
    ASSERT_EQ(TestControl(QStringLiteral("PutFile"), {QStringLiteral("m"), QStringLiteral("\\SPF.DIR\\X.SPF"),
                                                      QByteArray("M17\r\n")})
                  .type(),
              QDBusMessage::ReplyMessage);
    EXPECT_TRUE(dde.Execute(4, QStringLiteral("exist \\SPF.DIR\\X.SPF -m")));
    const QStringList journal = TestControl(QStringLiteral("GetJournal")).arguments().value(0).toStringList();
    EXPECT_TRUE(journal.contains(QStringLiteral("dhserver Execute exist \\SPF.DIR\\X.SPF -m")));
    EXPECT_EQ(TestControl(QStringLiteral("GetFile"), {QStringLiteral("n"), QStringLiteral("\\..\\..\\x")}).type(),
              QDBusMessage::ErrorMessage);

    // "noreply": the synchronous call ends by its own time-out, the next one is answered.
    TDdeManager impatient(Bus.Address(), 300);
    ASSERT_TRUE(impatient.Connect(4, QStringLiteral("DHServer"), QStringLiteral("result"), TDdeManager::TMode::Sync));
    TestControl(QStringLiteral("FailNext"), {QStringLiteral("dhserver"), QStringLiteral("exist"), QStringLiteral("noreply")});
    EXPECT_FALSE(impatient.Execute(4, QStringLiteral("exist \\MPF.DIR\\OVPRGA.MPF -n")));
    EXPECT_TRUE(impatient.Execute(4, QStringLiteral("exist \\MPF.DIR\\OVPRGA.MPF -n")));
}

TEST_F(ControlSim, AScenarioThatIsNoShortFileIsRefusedUnread)
{
    QFile big(Bus.Dir() + QStringLiteral("/big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    const QByteArray line = "; a comment line of a scenario that never ends\r\n";
    for (int i = 0; i < (2 << 20) / line.size(); ++i)
        big.write(line);
    big.close();
    for (const QString &path : { big.fileName(), QStringLiteral("/dev/zero") }) {
        const QDBusMessage refused = TestControl(QStringLiteral("LoadScenario"), {path});
        ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage) << path.toStdString();
        EXPECT_TRUE(refused.errorMessage().startsWith(path)) << refused.errorMessage().toStdString();
    }
}

TEST_F(ControlSim, ScenarioSetsEveryLineOrNothing)
{
    const auto write = [&](const QString &name, const QByteArray &content) {
        QFile file(Bus.Dir() + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const QString bad = write(QStringLiteral("bad.txt"), "; axis positions\r\n/Channel/Parameter/R[u1,1]=5\r\n\r\n"
                                                         "/PLC/DataBlock/Byte[c62,0]=300\r\n");
    const QDBusMessage refused = TestControl(QStringLiteral("LoadScenario"), {bad});
    ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(refused.errorMessage().contains(QLatin1String("bad.txt, line 4"))) << refused.errorMessage().toStdString();
    EXPECT_EQ(TestControl(QStringLiteral("GetVariable"), {QStringLiteral("/Channel/Parameter/R[u1,1]")})
                  .arguments().value(0).toString(),
              QStringLiteral("0"));

    const QString good = write(QStringLiteral("good.txt"), "/Channel/Parameter/R[u1,1]=5\r\n"
                                                           "/PLC/DataBlock/Word[c62,1]=3\r\n");
    ASSERT_EQ(TestControl(QStringLiteral("LoadScenario"), {good}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(TestControl(QStringLiteral("GetVariable"), {QStringLiteral("/Channel/Parameter/R[u1,1]")})
                  .arguments().value(0).toString(),
              QStringLiteral("5"));
    EXPECT_EQ(TestControl(QStringLiteral("GetVariable"), {QStringLiteral("/PLC/DataBlock/Byte-Fast[c62,2,#2](\"!l%02lx\")")})
                  .arguments().value(0).toString(),
              QStringLiteral("0003"));
}

TEST_F(ControlSim, SecondInstanceEndsAtOnce)
{
    QProcess &second = Bus.Start(QStringLiteral(OV_CONTROLSIM_EXE), {QStringLiteral("--root"), Root});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 1);
}

TEST(ControlSimAlone, OpeningAConversationActivatesItAndItEndsWithItsBus)
{
    QString root;
    qint64 pid = 0;
    {
        TTestBus bus;
        ASSERT_TRUE(bus.IsValid()) << bus.Error().toStdString();
        root = bus.Dir() + QStringLiteral("/activated");
        bus.WriteServiceFile(QStringLiteral("org.orvano.Control.Dde.ncdde"), QStringLiteral(OV_CONTROLSIM_EXE),
                             {QStringLiteral("--root"), root});
        QDBusConnection client = bus.Connect();
        TDdeManager dde(bus.Address(), 15000);
        ASSERT_TRUE(dde.Connect(0, QStringLiteral("ncdde"), QStringLiteral("machineswitch"),
                                TDdeManager::TMode::Sync));
        QString data;
        ASSERT_TRUE(dde.Request(0, QStringLiteral("/Channel/Configuration/numMachAxes[c1]"), data));
        EXPECT_EQ(data, QStringLiteral("5"));
        const QDBusReply<uint> owner = client.interface()->servicePid(OvDBus::ControlSimName());
        ASSERT_TRUE(owner.isValid());
        pid = owner.value();
        ASSERT_GT(pid, 0);
    } // the bus ends here
    // The activated simulator is no child of ours: it must end by itself without its bus.
    const bool ended = QTest::qWaitFor([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }, 20000);
    if (!ended)
        ::kill(static_cast<pid_t>(pid), SIGKILL); // the process this test started
    EXPECT_TRUE(ended);
}

// Given a machine description, the control's configuration (the user data the server
// reads the tables from) is that machine's: the sample machine's two tables with two zero
// points each; a file that is no machine ends the program at once.
TEST(ControlSimAlone, TheMachineDescriptionGivesTheTablesOfTheConfiguration)
{
    TTestBus bus;
    ASSERT_TRUE(bus.IsValid()) << bus.Error().toStdString();
    QDBusConnection client = bus.Connect();
    QProcess &bad = bus.Start(QStringLiteral(OV_CONTROLSIM_EXE),
                              {QStringLiteral("--root"), bus.Dir() + QStringLiteral("/r"), QStringLiteral("--machine"),
                               bus.Dir() + QStringLiteral("/Missing.OvMDF")});
    ASSERT_TRUE(bad.waitForFinished(20000));
    EXPECT_EQ(bad.exitCode(), 1);
    bus.Start(QStringLiteral(OV_CONTROLSIM_EXE),
              {QStringLiteral("--root"), bus.Dir() + QStringLiteral("/r"), QStringLiteral("--machine"),
               QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvMDF")});
    // The conversation services come on line after the program's own name; the machine
    // switch is the last name taken.
    ASSERT_TRUE(TTestBus::WaitForName(client, OvDBus::MachineswitchName()));
    TDdeManager dde(bus.Address(), 15000);
    ASSERT_TRUE(dde.Connect(0, QStringLiteral("ncdde"), QStringLiteral("machineswitch"), TDdeManager::TMode::Sync));
    QString data;
    ASSERT_TRUE(dde.Request(0, QStringLiteral("/ACC/NC_TEA/$MN_MAXNUM_USER_DATA_INT"), data));
    EXPECT_EQ(data, QStringLiteral("3"));
    ASSERT_TRUE(dde.Request(0, QStringLiteral("/ACC/NC_TEA/$MN_USER_DATA_INT[u1,1,#3](\"!l%d;\")"), data));
    EXPECT_EQ(data, QStringLiteral("2;2;2;"));
}

TEST(ControlSimAlone, WithoutTheSwitchThereAreNoTestHooks)
{
    TTestBus bus;
    ASSERT_TRUE(bus.IsValid());
    QDBusConnection client = bus.Connect();
    bus.Start(QStringLiteral(OV_CONTROLSIM_EXE), {QStringLiteral("--root"), bus.Dir() + QStringLiteral("/r")});
    ASSERT_TRUE(TTestBus::WaitForName(client, OvDBus::ControlSimName()));
    QDBusMessage call = QDBusMessage::createMethodCall(OvDBus::ControlSimName(), OvDBus::ControlSimPath(),
                                                       OvDBus::TestControlInterface(),
                                                       QStringLiteral("GetJournal"));
    EXPECT_EQ(client.call(call).type(), QDBusMessage::ErrorMessage);
    QDBusMessage ping = QDBusMessage::createMethodCall(OvDBus::ControlSimName(), OvDBus::ControlSimPath(),
                                                       OvDBus::ReadyInterface(), QStringLiteral("Ping"));
    const QDBusMessage pong = client.call(ping);
    ASSERT_EQ(pong.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(pong.arguments().front().toString(), QStringLiteral("OvControlSim 1.0"));
}

} // namespace

// The server program as a process: activated by the bus on a client's first call,
// serving its objects to their owner only, and ending when the last object is released.
#include "OpcServerFixture.h"

#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/OvDBusTypes.h"
#include "Platform/Opc/TOpcSimpleClient.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QProcess>

namespace {
QDBusMessage CallOn(const QDBusConnection &connection, const QString &path, const QString &interface,
                    const QString &method, const QVariantList &args = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(OvDBus::OpcServerName(), path, interface, method);
    call.setArguments(args);
    return QDBusConnection(connection).call(call, QDBus::Block, 20000);
}
} // namespace

TEST_F(OpcServerFixture, ActivatedOnFirstUseServesItsOwnerAndQuitsOnLastRelease)
{
    StartActivatableServer();
    const QString root = OvDBus::OpcServerRootPath();
    const QString factory = OvDBus::FactoryInterface();
    // The first call starts the server.
    const QDBusMessage created = CallOn(Client, root, factory, QStringLiteral("CreateObject"), {QStringLiteral("OvOPCSin.DhServer")});
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const QString dh = created.arguments().front().value<QDBusObjectPath>().path();
    EXPECT_TRUE(dh.startsWith(root + QStringLiteral("/DhServer/")));
    EXPECT_EQ(CallOn(Client, root, factory, QStringLiteral("CreateObject"), {QStringLiteral("OvOPCSin.Nothing")}).errorName(),
              OvDBus::ErrorClassNotRegistered());

    const auto read = [&](const QString &item) {
        const QDBusMessage reply = CallOn(Client, OvDBus::OpcItemServerPath(), OvDBus::ItemServerInterface(),
                                          QStringLiteral("Read"), {QStringList{item}});
        const TOpcReadResultList results = qdbus_cast<TOpcReadResultList>(reply.arguments().value(0));
        return results.isEmpty() ? QVariant() : results.front().Value;
    };
    EXPECT_EQ(read(QStringLiteral("Nck.Password")).toString(), QString());

    // The main program's client kit: a group with its data changes.
    TOpcSimpleClient kit(Client);
    kit.SetProgId(QStringLiteral("OvOPCSin.TSinumerikOpcServer.1"));
    QVariant ready, mode;
    kit.SetOnDataChange([&](int, int item, const QVariant &value, quint16 quality, qint64) {
        if (item == 0)
            ready = value;
        if (item == 1 && quality == OpcQuality::Good)
            mode = value;
    });
    kit.AddGroup(QStringLiteral("State"), 0, true, {QStringLiteral("ServerReady"), QStringLiteral("Nck.OperatingMode")});
    kit.SetActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.toBool(); }, 20000));
    TestControl(QStringLiteral("SetVariable"), {QStringLiteral("/Bag/State/opMode[u1]"), QStringLiteral("2")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode.toInt() == 2; }, 20000));
    kit.SetActive(false);

    // A program transfer through the bus.
    const QString pc = Bus.Dir() + QStringLiteral("/OvPrgA.mpf");
    WriteFile(pc, "M30\r\n");
    const QString dhInterface = QStringLiteral("org.orvano.OvOPCSin.DhServer");
    const int handle = CallOn(Client, dh, dhInterface, QStringLiteral("CopyFile"), {pc, true}).arguments().value(0).toInt();
    EXPECT_EQ(handle, 100);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return CallOn(Client, dh, dhInterface, QStringLiteral("Progress"), {handle}).arguments().value(0).toInt() == 100;
        },
        20000));
    EXPECT_EQ(CallOn(Client, dh, dhInterface, QStringLiteral("MakeProperNcFileName"), {pc}).arguments().value(0).toString(),
              QStringLiteral("/_N_MPF_DIR/_N_OVPRGA_MPF"));
    // Another client may not use this one's object.
    QDBusConnection other = Bus.Connect();
    EXPECT_EQ(CallOn(other, dh, dhInterface, QStringLiteral("Progress"), {handle}).errorName(),
              OvDBus::ErrorAccessDenied());

    // The last release ends an activated server.
    EXPECT_EQ(CallOn(Client, dh, OvDBus::ObjectInterface(), QStringLiteral("Release")).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_TRUE(TTestBus::WaitForNoName(Client, OvDBus::OpcServerName(), 20000));
}

// The server gives its name up before it asks to quit, so the bus starts a new one for the
// next client instead of handing it this one while its objects go.
TEST_F(OpcServerFixture, AnActivatedServerGivesItsNameUpBeforeItQuits)
{
    StartControl(/*launch=*/false);
    TSinumerikServerCore::TOptions options;
    options.IniFile = Bus.Dir() + QStringLiteral("/OvOPCSin.INI");
    options.MmcFile = Bus.Dir() + QStringLiteral("/OvOPCSin.MMC");
    Program = std::make_unique<TSinumerikServerProgram>(ServerBus, options, /*activated=*/true);
    QString error;
    ASSERT_TRUE(Program->Export(error)) << error.toStdString();
    ASSERT_TRUE(TTestBus::WaitForName(Client, OvDBus::OpcServerName()));
    std::vector<bool> ownedAtQuit;
    QObject::connect(Program.get(), &TSinumerikServerProgram::QuitRequested, [&] {
        ownedAtQuit.push_back(ServerBus.interface()->isServiceRegistered(OvDBus::OpcServerName()).value());
    });
    auto &dh = Create<TDBusObjectBase>("OvOPCSin.DhServer");
    Program->Registry().Remove(&dh);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ownedAtQuit.empty(); }, 15000));
    EXPECT_EQ(ownedAtQuit, std::vector<bool>{false});
}

// A client that starts right after the last one let go meets the old server on its way
// out: the name is still owned while the program ends. Each start must reach a server
// that serves it (the old one, or the one the bus starts next), never an error.
TEST_F(OpcServerFixture, AStartRightAfterTheLastReleaseReachesAServingServer)
{
    StartActivatableServer();
    QStringList owners;
    for (int start = 1; start <= 6; ++start) {
        TOpcSimpleClient kit(Client);
        kit.SetProgId(QStringLiteral("OvOPCSin.TSinumerikOpcServer.1"));
        QVariant ready;
        kit.SetOnDataChange([&](int, int item, const QVariant &value, quint16, qint64) {
            if (item == 0)
                ready = value;
        });
        kit.AddGroup(QStringLiteral("State"), 0, true, {QStringLiteral("ServerReady")});
        try {
            kit.SetActive(true);
        } catch (const EOpcError &e) {
            ADD_FAILURE() << "start " << start << ": " << e.Message().toStdString();
            break;
        }
        EXPECT_TRUE(kit.IsConnected(0)) << "start " << start;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ready.toBool(); }, 20000)) << "start " << start;
        owners << Client.interface()->serviceOwner(OvDBus::OpcServerName()).value();
        // Switched off: the group is released, the server's last object, and it ends.
        kit.SetActive(false);
    }
    EXPECT_EQ(owners.size(), 6);
    EXPECT_TRUE(TTestBus::WaitForNoName(Client, OvDBus::OpcServerName(), 20000));
}

// A termination signal ends the server, also with its window on a display and a client's
// object alive: nobody is asked (the window's question is for a user who closes it, and
// a signal has nobody to answer it). Runs where there is a display: the ctest entry
// ending in ".xcb" runs it under Xvfb.
TEST_F(OpcServerFixture, ATerminationSignalEndsTheServerWithItsWindowWithoutAsking)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display for the server's window";
    StartControl();
    WriteFile(Root + QStringLiteral("/MMC2/USER.NSK"), "call(MGUD.NSK)\r\n");
    QProcess server;
    QProcessEnvironment environment = Bus.Environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    server.setProcessEnvironment(environment);
    server.setProcessChannelMode(QProcess::ForwardedChannels);
    server.start(QStringLiteral(OV_OPCSIN_EXE), { QStringLiteral("--ini"), Bus.Dir() + QStringLiteral("/OvOPCSin.INI"),
                                                 QStringLiteral("--mmc"), Bus.Dir() + QStringLiteral("/OvOPCSin.MMC") });
    ASSERT_TRUE(TTestBus::WaitForName(Client, OvDBus::OpcServerName()));
    const QDBusMessage created = CallOn(Client, OvDBus::OpcServerRootPath(), OvDBus::FactoryInterface(),
                                        QStringLiteral("CreateObject"), { QStringLiteral("OvOPCSin.DhServer") });
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();

    server.terminate();
    const bool ended = server.waitForFinished(15000);
    EXPECT_TRUE(ended);
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(TTestBus::WaitForNoName(Client, OvDBus::OpcServerName(), 5000));
    if (!ended) {
        server.kill();
        server.waitForFinished(5000);
    }
}

TEST(OvOPCSinProgram, RegistersAndUnregistersItsActivationFile)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    const auto run = [&](const QStringList &args) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(OV_OPCSIN_EXE), args);
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::make_pair(process.exitCode(), process.readAllStandardOutput());
    };
    const QString file = home.path() + QStringLiteral("/dbus-1/services/org.orvano.OvOPCSin.service");
    EXPECT_EQ(run({QStringLiteral("/RegServer")}).first, 0);
    QFile service(file);
    ASSERT_TRUE(service.open(QIODevice::ReadOnly));
    const QByteArray text = service.readAll();
    EXPECT_TRUE(text.contains("Name=org.orvano.OvOPCSin\n"));
    EXPECT_TRUE(text.contains("\" -Embedding\n"));
    EXPECT_EQ(run({QStringLiteral("-UNREGSERVER")}).first, 0);
    EXPECT_FALSE(QFile::exists(file));
    const auto help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.first, 0);
    EXPECT_TRUE(help.second.startsWith("Usage: OvOPCSin"));
    EXPECT_EQ(run({QStringLiteral("--bogus")}).first, 2);
}

// The server's core and objects against the simulated control, each on a private bus.
#include "OpcServerFixture.h"

#include "Platform/OpcServer/SinumerikBaseFrames.h"
#include "Platform/OpcServer/SinumerikDhServer.h"
#include "Platform/OpcServer/SinumerikNskWorker.h"
#include "Platform/OpcServer/SinumerikPlcServer.h"
#include "Platform/OpcServer/SinumerikServerLog.h"
#include "Platform/OpcServer/SinumerikToolServer.h"
#include "Platform/OpcServer/SinumerikToolTypes.h"

#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/TOpcItemServer.h"

#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace {

QVariant ReadItem(TSinumerikServerProgram &program, const char *id, quint16 *quality = nullptr)
{
    quint32 error = 0;
    const auto item = program.ItemServer().Lookup(QString::fromLatin1(id), error);
    if (!item)
        return {};
    const TOpcReadResult result = program.ItemServer().ReadItem(*item);
    if (quality)
        *quality = result.Quality;
    return result.Value;
}

quint32 WriteItem(TSinumerikServerProgram &program, const char *id, const QVariant &value)
{
    quint32 error = 0;
    const auto item = program.ItemServer().Lookup(QString::fromLatin1(id), error);
    return item ? program.ItemServer().WriteItem(*item, value) : error;
}

} // namespace

TEST_F(OpcServerFixture, StartMakesTheDefinitionFilesThenConnectsAndGetsReady)
{
    StartControl();
    StartServer(false);
    ASSERT_TRUE(WaitReady());
    const QStringList journal = Journal();
    const QStringList maps = journal.filter(QStringLiteral("Execute MAP_ACC_NC("));
    ASSERT_EQ(maps.size(), 12);
    const QStringList commands = TNskWorker::Commands(Root + QStringLiteral("/MMC2/"));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(maps[i], QStringLiteral("ncdde Execute ") + commands[i]);
    const auto at = [&](const QString &line) { return journal.indexOf(line); };
    EXPECT_LT(at(QStringLiteral("ncdde Execute NEW(TransferState, 0)")), at(maps.front()));
    EXPECT_LT(at(maps.back()), at(QStringLiteral("ncdde Execute CALL(USER.NSK)")));
    EXPECT_EQ(ReadFile(Root + QStringLiteral("/MMC2/USER.NSK")), TNskWorker::UserNskText());

    quint16 quality = 0;
    EXPECT_TRUE(ReadItem(*Program, "ServerReady", &quality).toBool());
    EXPECT_EQ(quality, OpcQuality::Good);
    EXPECT_EQ(ReadItem(*Program, "Nck.AxisCount").toInt(), 5);
    EXPECT_EQ(ReadItem(*Program, "Nck.AxisName").toStringList(),
              (QStringList{"X", "Y", "Z", "C", "B", "", "", ""}));
    EXPECT_EQ(ReadItem(*Program, "Nck.AxisPosMKS").value<QList<double>>().size(), 8);
    EXPECT_EQ(ReadItem(*Program, "LangPrefix").toString(), QStringLiteral("UK"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Core().TrayPicture() == 2; }, 15000));

    Core().FlushLogs();
    EXPECT_TRUE(ReadFile(Core().Settings().LogFile).startsWith(TServerLog::HeaderText("Sinumerik OPC Log")));
}

TEST_F(OpcServerFixture, RefusedDefinitionCommandStopsTheWorkerWithAnError)
{
    StartControl();
    const QString mgud = TNskWorker::Commands(Root + QStringLiteral("/MMC2/"))[1];
    TestControl(QStringLiteral("FailNext"), {QStringLiteral("ncdde"), mgud, QStringLiteral("refuse")});
    StartServer(false);
    QStringList errors;
    QObject::connect(&Core(), &TSinumerikServerCore::ErrorLogged, [&](const QString &e) { errors << e; });
    // The worker ends with its error instead of waiting for ever, and the server still connects.
    ASSERT_TRUE(WaitReady());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.front(), QStringLiteral("error creating NSK file: ") + mgud);
    EXPECT_EQ(JournalWith(QStringLiteral("Execute MAP_ACC_NC(")).size(), 2);
    EXPECT_EQ(JournalWith(QStringLiteral("Execute CALL(USER.NSK)")).size(), 1);
    EXPECT_TRUE(QFile::exists(Root + QStringLiteral("/MMC2/USER.NSK")));
}

TEST_F(OpcServerFixture, ProgramFilesCopyCleansTheOtherStorageAndReusesHandles)
{
    StartControl();
    TestControl(QStringLiteral("PutFile"), {QStringLiteral("m"), QStringLiteral("\\SPF.DIR\\X.SPF"), QByteArray("old")});
    StartServer();
    ASSERT_TRUE(WaitReady());
    TDhServer &dh = Create<TDhServer>("OvOPCSin.DhServer");
    TDhServer &second = Create<TDhServer>("OvOPCSin.DhServer");
    const QString pc = Bus.Dir() + QStringLiteral("/pc dir/x.spf"); // the PC path keeps its blank
    WriteFile(pc, "G0 X0\r\nM17\r\n");
    TestControl(QStringLiteral("ClearJournal"));

    const int handle = dh.CopyFile(pc, true);
    EXPECT_EQ(handle, 100);
    EXPECT_EQ(second.CopyFile(pc, true), 101); // one handle table for every object
    ASSERT_TRUE(QTest::qWaitFor([&] { return dh.Progress(100) == 100 && dh.Progress(101) == 100; }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !JournalWith(QStringLiteral("Execute del")).isEmpty(); }, 15000));
    const QStringList dhLines = JournalWith(QStringLiteral("dhserver Execute"));
    ASSERT_GE(dhLines.size(), 3);
    EXPECT_EQ(dhLines[0], QStringLiteral("dhserver Execute exist \\SPF.DIR\\X.SPF -m"));
    EXPECT_EQ(dhLines[1], QStringLiteral("dhserver Execute create State100 \\SPF.DIR\\ X SPF * -nf ") + pc);
    EXPECT_TRUE(dhLines.contains(QStringLiteral("dhserver Execute del TransferState \\SPF.DIR\\X.SPF -m")));
    EXPECT_LT(dhLines.indexOf(dhLines[1]), dhLines.indexOf(QStringLiteral("dhserver Execute del TransferState \\SPF.DIR\\X.SPF -m")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QDBusMessage m = TestControl(QStringLiteral("ListFiles"), {QStringLiteral("m")});
            return !m.arguments().isEmpty() && m.arguments().front().toStringList().filter("X.SPF").isEmpty();
        },
        15000));
    EXPECT_EQ(TestControl(QStringLiteral("GetFile"), {QStringLiteral("n"), QStringLiteral("\\SPF.DIR\\X.SPF")})
                  .arguments()
                  .value(0)
                  .toByteArray(),
              QByteArray("G0 X0\r\nM17\r\n"));
    EXPECT_EQ(dh.MakeProperNcFileName(pc), QStringLiteral("/_N_SPF_DIR/_N_X_SPF"));

    dh.ReleaseHandle(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dh.Progress(100) == -1; }, 15000));
    TestControl(QStringLiteral("ClearJournal"));
    EXPECT_EQ(dh.CopyFile(pc, true), 100); // the lowest free number, its link reused
    ASSERT_TRUE(QTest::qWaitFor([&] { return dh.Progress(100) == 100; }, 15000));
    EXPECT_TRUE(JournalWith(QStringLiteral("Advise State100")).isEmpty());

    // Refusals end in a negative code; unsafe names never reach a command.
    WriteFile(Bus.Dir() + QStringLiteral("/noext"), "x");
    WriteFile(Bus.Dir() + QStringLiteral("/a b.mpf"), "x");
    WriteFile(Bus.Dir() + QStringLiteral("/-n.mpf"), "x");
    WriteFile(Bus.Dir() + QStringLiteral("/ok.mpf"), "x");
    struct TCase {
        QString File;
        const char *FailMode; // armed for the next "create", or nullptr
        int Code;
    };
    const TCase cases[] = {{Bus.Dir() + QStringLiteral("/noext"), nullptr, -2},
                           {Bus.Dir() + QStringLiteral("/a b.mpf"), nullptr, -2},
                           {Bus.Dir() + QStringLiteral("/-n.mpf"), nullptr, -2},
                           {Bus.Dir() + QStringLiteral("/missing.mpf"), nullptr, -1},
                           {QString(), nullptr, -1},
                           {Bus.Dir() + QStringLiteral("/ok.mpf"), "fail:-7", -7},
                           {Bus.Dir() + QStringLiteral("/ok.mpf"), "refuse", -3}};
    for (const TCase &c : cases) {
        if (c.FailMode)
            TestControl(QStringLiteral("FailNext"),
                        {QStringLiteral("dhserver"), QStringLiteral("create"), QString::fromLatin1(c.FailMode)});
        TestControl(QStringLiteral("ClearJournal"));
        const int h = dh.CopyFile(c.File, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dh.Progress(h) < 0; }, 15000)) << c.File.toStdString();
        EXPECT_EQ(dh.Progress(h), c.Code) << c.File.toStdString();
        if (c.Code == -2 || c.Code == -1) {
            EXPECT_TRUE(JournalWith(QStringLiteral("create")).isEmpty()) << c.File.toStdString();
        }
        dh.ReleaseHandle(h);
    }

    // Listing, selection and existence.
    const int list = dh.ListStart(QStringLiteral("\\SPF.DIR"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dh.Progress(list) == 100; }, 15000));
    const QStringList lines = dh.ListResult(list);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(QLatin1String("X.SPF,12,"))) << lines.front().toStdString();
    EXPECT_EQ(dh.Progress(dh.ListStart(QStringLiteral("\\SPF.DIR -n"))), -2);
    EXPECT_EQ(dh.Progress(dh.ListStart(QString())), -1);
    EXPECT_TRUE(dh.ExistFile(pc, true));
    EXPECT_FALSE(dh.ExistFile(pc, false));
    TestControl(QStringLiteral("ClearJournal"));
    EXPECT_TRUE(dh.Select(QStringLiteral("/_N_SPF_DIR/_N_X_SPF"), 1));
    EXPECT_EQ(JournalWith(QStringLiteral("select")),
              QStringList{QStringLiteral("dhserver Execute select /_N_SPF_DIR/_N_X_SPF 01")});
    EXPECT_FALSE(dh.Select(QStringLiteral("X -n"), 1));
    EXPECT_EQ(JournalWith(QStringLiteral("select")).size(), 1);

    // Disconnected: no service to work with.
    Core().ActDisconnect();
    EXPECT_THROW(dh.CopyFile(pc, true), EAutomationError);
}

TEST_F(OpcServerFixture, BaseFramesKeepTheirRowFormulas)
{
    StartControl();
    StartServer();
    ASSERT_TRUE(WaitReady());
    TBaseFrames &frames = Create<TBaseFrames>("OvOPCSin.BaseFrames");
    TestControl(QStringLiteral("ClearJournal"));
    frames.BeginUpdate();
    frames.SetPosition(2, 10, 20, 30);
    frames.EndUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !JournalWith(QStringLiteral("_N_SETUFR")).isEmpty(); }, 15000));
    EXPECT_EQ(JournalWith(QStringLiteral("Poke")),
              QStringList{QStringLiteral("ncdde Poke /Channel/UserFrame/LinShift[c1,11, #3]=:10:20:30")});
    // The same values again: nothing to write.
    frames.SetPosition(2, 10.00001, 20, 30);
    EXPECT_EQ(JournalWith(QStringLiteral("Poke")).size(), 1);
    // GetPosition(i + 1) reads what SetPosition(i) wrote.
    const TCoordinate read = frames.GetPosition(3);
    EXPECT_EQ(read, (TCoordinate{10, 20, 30}));
    EXPECT_EQ(frames.GetPosition(2), (TCoordinate{0, 0, 0}));

    // A refused activation is still a success for the caller, and the protocol log says so.
    TestControl(QStringLiteral("FailNext"),
                {QStringLiteral("ncdde"), QStringLiteral("PI_START(/NC, 201"), QStringLiteral("refuse")});
    EXPECT_NO_THROW(frames.SetPosition(1, 1, 2, 3));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            Core().FlushLogs();
            return ReadFile(Core().Settings().LogFile).contains("Error activating UserFrame");
        },
        15000));
    Core().ActDisconnect();
    EXPECT_THROW(frames.GetPosition(1), EAutomationError);
}

TEST_F(OpcServerFixture, ToolSyncWritesEdgesAndIsInSyncOnlyWhenTheControlTookThem)
{
    StartControl();
    StartServer();
    ASSERT_TRUE(WaitReady());
    TToolServer &tools = Create<TToolServer>("OvOPCSin.ToolServer");
    TToolDataObject &edge = Proxy<TToolDataObject>(tools.ToolData(7, 3));
    EXPECT_FALSE(edge.Valid());
    TestControl(QStringLiteral("ClearJournal"));
    edge.BeginUpdate();
    edge.SetLeng({1, 2, 3});
    edge.SetRadius(5);
    edge.SetLengWear({0, 0, 0.1});
    edge.EndUpdate();
    EXPECT_TRUE(edge.Valid());
    const QString item = QStringLiteral("/Tool/Compensation/edgeData[u1,c7,51,#24]");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !JournalWith(QStringLiteral("Poke ") + item).isEmpty(); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Core().ToolsInSync(); }, 15000));
    const QStringList executes = JournalWith(QStringLiteral("ncdde Execute PI_START(/NC,401"));
    EXPECT_EQ(executes, (QStringList{QStringLiteral("ncdde Execute PI_START(/NC,401,00007,_N_CREATO)"),
                                     QStringLiteral("ncdde Execute PI_START(/NC,401,00007,00003,_N_CRCEDN)")}));
    EXPECT_EQ(JournalWith(QStringLiteral("Poke ") + item),
              QStringList{QStringLiteral("ncdde Poke ") + item +
                          QStringLiteral("=:120:0:-3:-2:-1:5:0:0:0:0:0:-0.1:0:0:0:0:0:0:0:0:0:0:0:0")});
    EXPECT_TRUE(Variable(item + QStringLiteral("(\"!d%.3lf;\")"))
                    .startsWith(QLatin1String("120.000;0.000;-3.000;-2.000;-1.000;5.000;")));
    // An idle catalogue costs nothing.
    TestControl(QStringLiteral("ClearJournal"));
    QTest::qWait(3 * TSinumerikServerCore::ReadyIntervalMs);
    EXPECT_TRUE(JournalWith(QStringLiteral("edgeData")).isEmpty());

    // A tool the control refuses to create: its edge cannot be written, so the catalogue
    // is not in sync until a later pass gets it through.
    TestControl(QStringLiteral("FailNext"),
                {QStringLiteral("ncdde"), QStringLiteral("PI_START(/NC,401,00009"), QStringLiteral("refuse")});
    TToolDataObject &refused = Proxy<TToolDataObject>(tools.ToolData(9, 1));
    refused.SetRadius(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Core().ToolsInSync(); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Core().ToolsInSync(); }, 15000));
    EXPECT_EQ(JournalWith(QStringLiteral("_N_CREATO")).size(), 2);
    EXPECT_TRUE(Variable(QStringLiteral("/Tool/Compensation/edgeData[u1,c9,1,#24](\"!d%.3lf;\")"))
                    .startsWith(QLatin1String("120.000;0.000;0.000;0.000;0.000;4.000;")));

    // User data on request: a tool's write pokes only the values that differ, an edge's
    // read takes the control's values.
    TUserDataObject &toolData = Proxy<TUserDataObject>(tools.UserData(7, 0));
    EXPECT_EQ(toolData.GetUserDataCount(), 3);
    TestControl(QStringLiteral("ClearJournal"));
    toolData.SetUserData(2, 5.5);
    toolData.SetUserData(4, 9); // beyond the count: nothing
    toolData.WriteUserData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolData.GetUserDataState() == udsOK; }, 15000));
    EXPECT_EQ(JournalWith(QStringLiteral("Poke /Tool/User/")),
              QStringList{QStringLiteral("ncdde Poke /Tool/User/data[u1,c7,2]=5.5")});
    TestControl(QStringLiteral("SetVariable"), {QStringLiteral("/Tool/User/edgeData[u1,c7,8]"), QStringLiteral("1.25")});
    TUserDataObject &edgeData = Proxy<TUserDataObject>(tools.UserData(7, 3));
    edgeData.ReadUserData();
    EXPECT_EQ(edgeData.GetUserDataState(), udsReading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edgeData.GetUserDataState() == udsOK; }, 15000));
    EXPECT_EQ(edgeData.GetUserData(2), 1.25);
    EXPECT_EQ(edgeData.GetUserData(0), 0.0);

    // Operating data for an edge whose geometry never changed from the defaults (so no
    // pass wrote it): the tool and its edge are made on the control first.
    TestControl(QStringLiteral("ClearJournal"));
    TUserDataObject &fresh = Proxy<TUserDataObject>(tools.UserData(11, 2));
    fresh.SetUserData(1, 4.5);
    fresh.WriteUserData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.GetUserDataState() == udsOK; }, 15000));
    EXPECT_EQ(JournalWith(QStringLiteral("ncdde Execute PI_START(/NC,401,00011")),
              (QStringList{QStringLiteral("ncdde Execute PI_START(/NC,401,00011,_N_CREATO)"),
                           QStringLiteral("ncdde Execute PI_START(/NC,401,00011,00002,_N_CRCEDN)")}));
    EXPECT_EQ(Variable(QStringLiteral("/Tool/User/edgeData[u1,c11,4]")).toDouble(), 4.5);
    // The same for a tool's own operating data: the tool is made first.
    TUserDataObject &freshTool = Proxy<TUserDataObject>(tools.UserData(12, 0));
    freshTool.SetUserData(2, 6.5);
    freshTool.WriteUserData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return freshTool.GetUserDataState() == udsOK; }, 15000));
    EXPECT_EQ(JournalWith(QStringLiteral("ncdde Execute PI_START(/NC,401,00012")),
              QStringList{QStringLiteral("ncdde Execute PI_START(/NC,401,00012,_N_CREATO)")});
    EXPECT_EQ(Variable(QStringLiteral("/Tool/User/data[u1,c12,2]")).toDouble(), 6.5);

    // Update brackets, tolerance and the forced write.
    TToolDataObject &again = Proxy<TToolDataObject>(tools.ToolData(7, 3));
    again.SetRadius(5.00001);
    EXPECT_FALSE(Core().Catalogue().FindTool(7)->FindEdge(3)->Modified);
    again.SetToolType(9999);
    EXPECT_EQ(again.GetToolType(), 120);
    EXPECT_TRUE(Core().Catalogue().FindTool(7)->FindEdge(3)->Modified);
}

// With slices of one edge the pass yields to the event loop after every edge: the test
// sees it under way, and it still writes in catalogue order; a link lost mid-pass drops
// the pass, and the next one after the reconnect writes what it did not reach.
TEST_F(OpcServerFixture, ToolSyncPassRunsInSlicesInCatalogueOrder)
{
    ToolSliceMs = 0;
    StartControl();
    StartServer();
    ASSERT_TRUE(WaitReady());
    TToolServer &tools = Create<TToolServer>("OvOPCSin.ToolServer");
    const QList<int> numbers{31, 12, 27, 14, 45, 16, 17, 38, 19, 20};
    const auto setRadii = [&](double radius) {
        for (const int tnr : numbers)
            Proxy<TToolDataObject>(tools.ToolData(tnr, 1)).SetRadius(radius);
    };
    const auto radiusOnControl = [&](int tnr) {
        return Variable(QStringLiteral("/Tool/Compensation/edgeData[u1,c%1,1,#24](\"!d%.3lf;\")").arg(tnr))
            .section(QLatin1Char(';'), 5, 5);
    };
    // Another event-loop timer sees the pass under way between its slices.
    int seenRunning = 0;
    int passesSeen = 0;
    bool wasRunning = false;
    std::function<void()> onRunning;
    QTimer sampler;
    sampler.setInterval(1); // not 0: the waits below need the event loop to go idle
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const bool running = Core().ToolPassRunning();
        passesSeen += running && !wasRunning;
        wasRunning = running;
        if (!running)
            return;
        ++seenRunning;
        // Once: taken out before it runs, so it never frees itself while running.
        if (const std::function<void()> once = std::exchange(onRunning, nullptr))
            once();
    });
    sampler.start();
    TestControl(QStringLiteral("ClearJournal"));
    setRadii(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seenRunning > 0 && !Core().ToolPassRunning() && Core().ToolsInSync(); },
                                15000));
    EXPECT_GE(seenRunning, 2);
    // Every tool is new to the control, and each one created changes its tool count: the
    // pass reads the control's list again and goes on, instead of ending and creating one
    // tool per tick (at most two passes: the radii may arrive on both sides of a start).
    EXPECT_LE(passesSeen, 2);
    QStringList expected;
    for (const int tnr : numbers)
        expected << QStringLiteral("ncdde Poke /Tool/Compensation/edgeData[u1,c%1,1,#24]=:120:0:0:0:0:3:").arg(tnr);
    QStringList pokes = JournalWith(QStringLiteral("Poke /Tool/Compensation/edgeData"));
    for (QString &poke : pokes)
        poke.truncate(poke.indexOf(QLatin1String(":3:")) + 3);
    EXPECT_EQ(pokes, expected);

    bool disconnected = false;
    onRunning = [&] {
        Core().ActDisconnect();
        disconnected = true;
        EXPECT_FALSE(Core().ToolPassRunning());
        EXPECT_FALSE(Core().ToolsInSync());
    };
    setRadii(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return disconnected; }, 15000));
    EXPECT_TRUE(Core().Catalogue().FindTool(numbers.back())->FindEdge(1)->Modified);
    QTest::qWait(3 * TSinumerikServerCore::FirstIntervalMs);
    EXPECT_FALSE(Core().ToolPassRunning());
    Core().ActConnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Core().ServerReady() && Core().ToolsInSync(); }, 15000));
    for (const int tnr : numbers)
        EXPECT_EQ(radiusOnControl(tnr), QStringLiteral("7.000")) << tnr;
}

TEST_F(OpcServerFixture, PlcReadsFromTheCacheWithOneLinkPerAddressAndKind)
{
    StartControl();
    StartServer();
    ASSERT_TRUE(WaitReady());
    TSinumerikPLC &plc = Create<TSinumerikPLC>("OvOPCSin.SinumerikPLC");
    TestControl(QStringLiteral("ClearJournal"));
    EXPECT_EQ(plc.GetDataByte(10, 5), 0); // never waits: 0 until data arrive
    const QString link = QStringLiteral("ncdde Advise /PLC/DataBlock/Byte-Fast[c10,5,#1](\"!l%02lx\")");
    EXPECT_EQ(JournalWith(QStringLiteral("Advise /PLC/")), QStringList{link});
    TestControl(QStringLiteral("SetVariable"), {QStringLiteral("/PLC/DataBlock/Byte[c10,5]"), QStringLiteral("12")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return plc.GetDataByte(10, 5) == 12; }, 15000));
    struct TBit {
        int Bit;
        bool Value;
    };
    for (const TBit b : {TBit{2, true}, TBit{3, true}, TBit{0, false}, TBit{9, false}, TBit{-1, false}})
        EXPECT_EQ(plc.GetDataBit(10, 5, b.Bit), b.Value) << b.Bit;
    EXPECT_EQ(JournalWith(QStringLiteral("Advise /PLC/")).size(), 1); // bits read through the byte's link
    plc.GetDataWord(10, 5);
    plc.GetS7Counter(2);
    const QStringList links = JournalWith(QStringLiteral("Advise /PLC/"));
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[1], QStringLiteral("ncdde Advise /PLC/DataBlock/Word-Fast[c10,5,#1](\"!l%d;\")"));
    EXPECT_EQ(links[2], QStringLiteral("ncdde Advise /PLC/S7Counter-Fast[2,#1](\"!l%d;\")"));

    plc.SetDataBit(60, 0, 3, true);
    plc.SetDataWord(-3, 6, 0xFFFF);
    plc.SetS7Timer(1, 0x12345);
    try {
        plc.SetDataDWord(-1, 0, -1);
        ADD_FAILURE() << "a negative double word must fail";
    } catch (const EAutomationError &e) {
        EXPECT_EQ(e.Name(), OvDBus::ErrorRangeError());
        EXPECT_EQ(e.Message(), QStringLiteral("Range check error"));
    }
    const QStringList pokes = JournalWith(QStringLiteral("Poke /PLC/"));
    EXPECT_EQ(pokes, (QStringList{QStringLiteral("ncdde Poke /PLC/DataBlock/Bit[c60,0.3]=1"),
                                  QStringLiteral("ncdde Poke /PLC/Output/Word[6]=65535"),
                                  QStringLiteral("ncdde Poke /PLC/S7Timer[1]=9029")}));

    // After a reconnect every address read before is linked again.
    Core().ActDisconnect();
    TestControl(QStringLiteral("ClearJournal"));
    plc.SetDataByte(10, 1, 1); // dropped while disconnected
    Core().ActConnect();
    ASSERT_TRUE(WaitReady());
    const QStringList relinked = JournalWith(QStringLiteral("Advise /PLC/"));
    EXPECT_EQ(relinked.filter(QStringLiteral("[c10,5,")).size() + relinked.filter(QStringLiteral("S7Counter")).size(), 3);
    EXPECT_TRUE(JournalWith(QStringLiteral("Poke /PLC/")).isEmpty());
}

TEST_F(OpcServerFixture, ItemsWritesQualityAndThePasswordNeverShown)
{
    StartControl();
    StartServer();
    ASSERT_TRUE(WaitReady());
    // Special entries: the whole array and its elements; an empty writable entry is read-only.
    quint32 error = 0;
    EXPECT_TRUE(Program->ItemServer().Lookup(QStringLiteral("Special.TableControl[2]"), error));
    EXPECT_FALSE(Program->ItemServer().Lookup(QStringLiteral("Special.TableControl[3]"), error));
    EXPECT_FALSE(Program->ItemServer().Lookup(QStringLiteral("Special.Empty[0]"), error));
    EXPECT_EQ(WriteItem(*Program, "Special.Empty", QVariant::fromValue(QList<int>{1})), OpcResult::BadRights);
    EXPECT_EQ(WriteItem(*Program, "Special.MachineControl[0]", 1), OpcResult::BadRights);
    EXPECT_EQ(ReadItem(*Program, "Special.NoFormat").value<QList<int>>(), (QList<int>{0, 0}));
    EXPECT_TRUE(Journal().filter(QRegularExpression(QStringLiteral("^ncdde (Advise|Request) \\("))).isEmpty());
    TestControl(QStringLiteral("ClearJournal"));
    EXPECT_EQ(WriteItem(*Program, "Special.TableControl[1]", 5), OpcResult::Ok);
    EXPECT_EQ(WriteItem(*Program, "Special.TableControl[1]", 5), OpcResult::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !JournalWith(QStringLiteral("Poke /PLC/DataBlock/Word-Fast[c63")).isEmpty(); }, 15000));
    QTest::qWait(2 * TSinumerikServerCore::ReadyIntervalMs);
    EXPECT_EQ(JournalWith(QStringLiteral("Poke /PLC/DataBlock/Word-Fast[c63")),
              QStringList{QStringLiteral("ncdde Poke /PLC/DataBlock/Word-Fast[c63,0,#3](\"!l%d;\")=:0:5:0")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadItem(*Program, "Special.TableControl").value<QList<int>>() == QList<int>{0, 5, 0}; }, 15000));

    // The jog increment goes to the control on the next tick.
    EXPECT_EQ(WriteItem(*Program, "Nck.JogVarIncrSize", 250), OpcResult::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Variable(QStringLiteral("/Nck/Settings/MDD_JOG_VAR_INCR_SIZE")) == QLatin1String("250"); }, 15000));

    // Alarms follow their links; the protocol comes on request.
    TestControl(QStringLiteral("RaiseAlarm"),
                {700001u, QStringLiteral("Door open"), 2u, QStringLiteral("PLC"), QString(), QString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadItem(*Program, "Alarm.NrOfAlarm").toInt() == 1; }, 15000));
    // Each alarm item follows its own link.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ReadItem(*Program, "Alarm.FirstAlarm").toString().startsWith(QLatin1String("700001#")); }, 15000));
    EXPECT_EQ(WriteItem(*Program, "Alarm.ProtocolValid", true), OpcResult::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadItem(*Program, "Alarm.ProtocolValid").toBool(); }, 15000));
    EXPECT_TRUE(ReadItem(*Program, "Alarm.AlarmProtocol").toString().contains(QLatin1String("700001#0#Door open#")));
    EXPECT_EQ(WriteItem(*Program, "Alarm.ProtocolValid", false), OpcResult::Ok);
    EXPECT_FALSE(ReadItem(*Program, "Alarm.ProtocolValid").toBool());

    // The password: logged in with it, never shown anywhere.
    TestControl(QStringLiteral("ClearJournal"));
    EXPECT_EQ(WriteItem(*Program, "Nck.Password", QStringLiteral("s3cr")), OpcResult::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !JournalWith(QStringLiteral("_N_LOGIN_")).isEmpty(); }, 15000));
    EXPECT_EQ(ReadItem(*Program, "Nck.Password").toString(), QString());
    EXPECT_EQ(Core().LastCommand(), QStringLiteral("PI_START(/NC, 001, \"********\", _N_LOGIN_)"));
    Core().FlushLogs();
    for (const QString &file : {Core().Settings().LogFile, Core().Settings().ErrorFile, Core().Settings().TraceFile}) {
        const QByteArray text = ReadFile(file);
        EXPECT_FALSE(text.contains("s3cr")) << file.toStdString();
    }
    EXPECT_TRUE(ReadFile(Core().Settings().LogFile).contains("_N_LOGIN_"));

    // Disconnected: every link still running is stopped with its line, control-fed items
    // keep their last value as uncertain, the flags stay good.
    Core().ActDisconnect();
    const QByteArray log = ReadFile(Core().Settings().LogFile);
    for (const char *item : {"TransferState", "NcState", "LangPrefix", "NrOfAlarm", "/Tool/Catalogue/numTools[u1]"})
        EXPECT_TRUE(log.contains(QByteArray("Advise stop: ") + item + "\r\n")) << item;
    quint16 quality = 0;
    EXPECT_EQ(ReadItem(*Program, "Nck.AxisCount", &quality).toInt(), 5);
    EXPECT_EQ(quality, OpcQuality::Uncertain);
    EXPECT_FALSE(ReadItem(*Program, "ServerReady", &quality).toBool());
    EXPECT_EQ(quality, OpcQuality::Good);
    EXPECT_EQ(WriteItem(*Program, "Nck.Password", QStringLiteral("x")), OpcResult::Failed);
    // Connect after a disconnect reopens the conversations.
    Core().ActConnect();
    EXPECT_TRUE(WaitReady());
}

// The control's integer user data (the table count first, then the edges per table)
// are followed while connected, every change and not only the first, and read again at
// every connect, also when their count stayed the same.
TEST_F(OpcServerFixture, TheUserDataFollowTheControlAtEveryChange)
{
    StartControl();
    StartServer();
    ASSERT_TRUE(WaitReady());
    ASSERT_GE(ReadItem(*Program, "Nck.NumUserDataInt").toInt(), 2);
    const int tables = ReadItem(*Program, "Nck.UserDataInt").value<QList<int>>().value(0);
    const auto element = [&](int index) { return ReadItem(*Program, "Nck.UserDataInt").value<QList<int>>().value(index); };
    for (const int count : {tables + 1, 1, tables}) {
        TestControl(QStringLiteral("SetVariable"),
                    {QStringLiteral("/ACC/NC_TEA/$MN_USER_DATA_INT[u1,1]"), QString::number(count)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return element(0) == count; }, 15000)) << count;
    }
    Core().ActDisconnect();
    TestControl(QStringLiteral("SetVariable"), {QStringLiteral("/ACC/NC_TEA/$MN_USER_DATA_INT[u1,2]"), QStringLiteral("7")});
    Core().ActConnect();
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(element(1), 7);
}

TEST_F(OpcServerFixture, LostServiceDisconnectsAndReconnectsWhenItIsBack)
{
    StartControl();
    // Conversations kept across a disconnect; no protocol log and no trace.
    WriteFile(Bus.Dir() + QStringLiteral("/OvOPCSin.INI"), "[Global]\r\nLeaveDdeOpen=1\r\n[Log]\r\nEnabled=0\r\n");
    StartServer();
    ASSERT_TRUE(WaitReady());
    TestControl(QStringLiteral("ClearJournal"));
    Core().ActDisconnect();
    EXPECT_FALSE(Core().ServerReady());
    EXPECT_TRUE(JournalWith(QStringLiteral(" Close")).isEmpty());
    Core().ActConnect();
    ASSERT_TRUE(WaitReady());
    Core().LogError(QStringLiteral("probe"));
    Core().FlushLogs();
    EXPECT_TRUE(ReadFile(Core().Settings().ErrorFile).contains("probe"));
    EXPECT_FALSE(QFile::exists(Core().Settings().LogFile));
    EXPECT_FALSE(QFile::exists(Core().Settings().TraceFile));

    TestControl(QStringLiteral("SetServiceOnline"), {QStringLiteral("ncdde"), false});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Core().Connected(); }, 15000));
    EXPECT_FALSE(Core().ServerReady());
    TestControl(QStringLiteral("SetServiceOnline"), {QStringLiteral("ncdde"), true});
    EXPECT_TRUE(WaitReady());
}

TEST_F(OpcServerFixture, StartedBeforeTheControlItConnectsWhenTheServicesCome)
{
    StartControl(false);
    StartServer();
    EXPECT_FALSE(Core().Connected());
    LaunchControl();
    EXPECT_TRUE(WaitReady());
}

// A service that comes after the server connects it when it appears: the retry is set
// far beyond the test's deadline, so only the watch on the service's name can do it.
TEST_F(OpcServerFixture, ALateAlarmServiceConnectsWhenItAppears)
{
    StartControl();
    TestControl(QStringLiteral("SetServiceOnline"), {QStringLiteral("mbdde"), false});
    ReopenMs = 600000;
    StartServer();
    EXPECT_FALSE(Core().Connected());
    TestControl(QStringLiteral("SetServiceOnline"), {QStringLiteral("mbdde"), true});
    EXPECT_TRUE(WaitReady());
}

// The protocol file comes late: it is read again every 500 ms until it can be, then no
// more; a refused request starts no reading; a protocol file that MbDde.ini does not name
// is reported once instead of being looked for every 500 ms for ever.
TEST_F(OpcServerFixture, AlarmProtocolIsRetriedUntilReadableOnlyWhenThereIsAFile)
{
    StartControl();
    StartServer();
    ASSERT_TRUE(WaitReady());
    const auto logCount = [&](const char *text) {
        Core().FlushLogs();
        return ReadFile(Core().Settings().LogFile).count(text);
    };
    TestControl(QStringLiteral("RaiseAlarm"),
                {700002u, QStringLiteral("Vacuum low"), 2u, QStringLiteral("PLC"), QString(), QString()});
    TestControl(QStringLiteral("SetProtocolDelay"), {1400u});
    ASSERT_EQ(WriteItem(*Program, "Alarm.ProtocolValid", true), OpcResult::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadItem(*Program, "Alarm.ProtocolValid").toBool(); }, 15000));
    EXPECT_TRUE(ReadItem(*Program, "Alarm.AlarmProtocol").toString().contains(QLatin1String("700002#")));
    EXPECT_GE(logCount("Loading Alarmprotocol failed"), 2);
    const qsizetype loads = logCount("Loading Alarmprotocol: ");
    QTest::qWait(1200);
    EXPECT_EQ(logCount("Loading Alarmprotocol: "), loads);

    TestControl(QStringLiteral("SetProtocolDelay"), {0u});
    TestControl(QStringLiteral("FailNext"), {QStringLiteral("mbdde"), QStringLiteral("AlarmProt"), QStringLiteral("refuse")});
    ASSERT_EQ(WriteItem(*Program, "Alarm.ProtocolValid", true), OpcResult::Ok);
    QTest::qWait(1200);
    EXPECT_FALSE(ReadItem(*Program, "Alarm.ProtocolValid").toBool());
    EXPECT_EQ(logCount("Loading Alarmprotocol: "), loads);

    // The server reads its own operator-software folders, where MbDde.ini names no file.
    Program.reset();
    Root = Bus.Dir() + QStringLiteral("/root2");
    WriteFile(Root + QStringLiteral("/MMC2/MbDde.ini"), "[Protocol]\r\n");
    WriteFile(Bus.Dir() + QStringLiteral("/OvOPCSin.MMC"), "[Global]\r\nMMCRoot=" + Root.toUtf8() + "\r\n");
    StartServer();
    ASSERT_TRUE(WaitReady());
    QStringList errors;
    QObject::connect(&Core(), &TSinumerikServerCore::ErrorLogged, [&](const QString &e) { errors << e; });
    ASSERT_EQ(WriteItem(*Program, "Alarm.ProtocolValid", true), OpcResult::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 15000));
    QTest::qWait(1200);
    EXPECT_EQ(errors.filter(QStringLiteral("Alarmprotocol")).size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(ReadItem(*Program, "Alarm.ProtocolValid").toBool());
}

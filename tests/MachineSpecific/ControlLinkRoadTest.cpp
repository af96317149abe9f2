// The road of one job on a private bus: the simulated control (started with its test
// hooks), the OPC server program (activated by the bus) and the main program's core
// with the sample machine. A barcode line places a document on table 2; the program is
// generated and transferred; when the PLC reports the table ready the release bit is
// written; the PLC's table-state words come back as running modes and a finished run
// counts the job down. The simulated control's journal is what is checked.

#include "Generator/OvBaseMachineReg.h"
#include "Generator/OvNcGenerator.h"
#include "Joblist/EkTimerPool.h"
#include "Joblist/OvBarcode.h"
#include "Joblist/OvJobControlling.h"
#include "LinkRoadEnvTest.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "Common/EkInifilesExt.h"
#include "MachineSpecific/Sinumerik/DConsoleOPC.h"
#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"
#include "MachineSpecific/Valmor/DValmorOPC.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Postprocessors/PpValmor.h"
#include "TTestBus.h"
#include "ToolSyncFitting.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace
{
class ControlLinkRoadTest : public LinkRoadEnvTest
{
protected:
    void SetUp() override
    {
        JoblistEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallToolLoaderFactory();
        RegisterPostprocessors();
        ASSERT_TRUE(Bus.IsValid()) << Bus.Error().toStdString();
        Root = Bus.Dir() + QStringLiteral("/root");
        // The control's alarm texts: one file named by MbDde.ini.
        WriteFile(Root + "/MMC2/MbDde.ini", "[Protocol]\r\nFile=alarmprot.txt\r\n\r\n[TextFiles]\r\nT=t_\r\n");
        WriteFile(Root + "/DH/mb.dir/t_GR.com", "700001 0 0 \"Vakuum fehlt\"\r\n");
        // The variable definitions count as made, so the server connects at once.
        WriteFile(Root + "/MMC2/USER.NSK", "call(MGUD.NSK)\r\n");
        // The control's configuration is the sample machine's: two tables with two edges each.
        Sim = &Bus.Start(QStringLiteral(OV_CONTROLSIM_EXE), SimArguments());
        ASSERT_TRUE(TTestBus::WaitForName(Client, OvDBus::MachineswitchName()));
        TestControl("SetTransferTiming", {50u, 5u});
        WriteFile(Bus.Dir() + "/OvOPCSin.MMC", "[Global]\r\nMMCRoot=" + Root.toUtf8() + "\r\n");
        WriteFile(Bus.Dir() + "/OvOPCSin.INI", "[Global]\r\nSpecialData=" + Root.toUtf8() + "/OvOPCSin.DAT\r\n");
        Bus.WriteServiceFile(OvDBus::OpcServerName(), QStringLiteral(OV_OPCSIN_EXE),
                             {"-Embedding", "--headless", "--ini", Bus.Dir() + "/OvOPCSin.INI", "--mmc", Bus.Dir() + "/OvOPCSin.MMC"});
        QDir().mkpath(Path("nc"));
    }
    void BeforeJoblistGoes() override
    {
        LinkRoadEnvTest::BeforeJoblistGoes();
        FFitting.Clear();
    }

    virtual QStringList SimArguments() const
    {
        return {"--test-control", "--no-machine-model", "--root", Root, "--machine", OV_TESTDATA_DIR "/sample/config/Sample.OvMDF"};
    }
    QDBusConnection ControlBus() override { return Client; }
    QString ControlVariable(const QString &Address)
    {
        const QDBusMessage reply = TestControl("GetVariable", {Address});
        return reply.arguments().isEmpty() ? QString() : reply.arguments().front().toString().trimmed();
    }
    static void WriteFile(const QString &Name, const QByteArray &Bytes)
    {
        QDir().mkpath(QFileInfo(Name).absolutePath());
        QFile f(Name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
    TTestBus Bus;
    QDBusConnection Client {Bus.Connect()};
    QDBusConnection MainBus {Bus.Connect()};
    QString Root;
    QProcess *Sim = nullptr;
    TToolSyncFitting FFitting;
};

// The simulated control running its tables itself, as the machine's PLC does: a released
// table starts, runs 3 s, finishes and is unloaded in 3 s.
class ControlModelRoadTest : public ControlLinkRoadTest
{
protected:
    QStringList SimArguments() const override
    {
        return { "--test-control", "--root", Root, "--machine",
            OV_TESTDATA_DIR "/sample/config/Sample.OvMDF" };
    }
};
} // namespace

TEST_F(ControlLinkRoadTest, ABarcodeEndsInATransferredReleasedFinishedJob)
{
    SampleCopy("Seitenwand.ldf", "PART1.LDF");
    WriteFile(Path("Barcode.ini"), "[Config]\r\nDefTable=2\r\nDefRefY=0\r\n");
    QStringList messages;
    const auto report = [&](const QString &M) { messages << M; };

    FState = std::make_unique<TdmSinumerik>(TMmcFolders(Root));
    TSinumerikOpcSettings settings;
    settings.Client.Enabled = true;
    settings.NcPath = Path("nc");
    settings.ExtCallThreshold = 4096;
    FOpc = std::make_unique<TdmSinumerikOPC>(settings, *FState, FAxes, MainBus);
    FOpc->OnError = report;
    // The base-frame writer follows the machine handler's machine by itself.
    MakeValmor(report);
    FValmorOpc = std::make_unique<TdmValmorOPC>(settings.Client, *FValmor, FState.get(), MainBus);
    FValmorOpc->OnError = report;
    // The tools' operating data: a drill carries three values, which go to the control
    // with the tools and come back after the run.
    TSinumerikToolServer &sync = FOpc->ToolSync();
    sync.SetTableControl(&FTables);
    int saves = 0;
    sync.SaveMachine = [&] { ++saves; };
    // A drill fitted into a place with an edge number (the machine file has no fitting).
    TToolSyncFitting::TFitted where;
    TDrillTool *drill = FFitting.Fit<TDrillTool>(sync, Machine(), where);
    ASSERT_NE(drill, nullptr);
    drill->SetDiameter(8);
    drill->SetLength(57.5);
    const int drillT = where.TNr, drillD = where.DNr;
    auto *drillData = Supports<IToolUserData>(drill);
    drillData->SetUserDataCount(3);
    for (int i = 0; i < 3; ++i)
        drillData->SetUserData(i, 1.5 + i);
    const QString edgeUserData = QStringLiteral("/Tool/User/edgeData[u1,c%1,%2]").arg(drillT);
    const int edgeUserBase = (drillD - 1) * 3;

    // The console positions go to the variables the sample settings name; a variable the
    // control does not know is reported when the module is switched on.
    {
        const TMemIniFile sample(QStringLiteral(OV_TESTDATA_DIR "/../Apps/OvValmor/Sample.OPC"));
        TConsoleOpcSettings unknown = TConsoleOpcSettings::Read(sample);
        unknown.PosVar = QStringLiteral("/Channel/Parameter/NoSuchVariable");
        unknown.CupCount = 0;
        QStringList errors;
        TdmConsoleOPC refused(unknown, MainBus);
        refused.OnError = [&](const QString &M) { errors << M; };
        refused.Initialize();
        EXPECT_EQ(errors.filter("NoSuchVariable[1,#8] refused").size(), 1) << errors.join('\n').toStdString();
        refused.Finalize();
        FConsoles = std::make_unique<TdmConsoleOPC>(TConsoleOpcSettings::Read(sample), MainBus);
        EXPECT_EQ(FConsoles->Items().value(0), "/Channel/Parameter/R[1,#8]");
        EXPECT_EQ(FConsoles->Items().value(2), "/NC/_N_CH_GD2_ACX/CUP_POS[5,#4]");
        FConsoles->OnError = report;
    }
    // Switched on: the bus activates the server; it reports ready and the objects come.
    FOpc->Initialize();
    FValmorOpc->Initialize();
    FConsoles->Initialize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FOpc->Connected(); }, 20000)) << messages.join('\n').toStdString();
    EXPECT_TRUE(PlcModuleHandler().ServerReady());
    // The table zero points went to the base frames, then were activated.
    EXPECT_FALSE(Journal().filter("_N_SETUFR").isEmpty());
    // A zero point moved in the configuration reaches the control's base frame at once.
    {
        auto *edge = dynamic_cast<TMachineEdge *>(Machine()->GetTable(0)->GetEdge(0));
        ASSERT_NE(edge, nullptr);
        const int frame = edge->GetOffsetID();
        edge->Position()->SetX(123.5);
        Machine()->Changed();
        const QString shift = QStringLiteral("/Channel/UserFrame/LinShift[c1,%1,#3]").arg(frame * 5 + 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ControlVariable(shift).split(QLatin1Char('\n')).value(0).trimmed() == "123.5"; }, 10000))
            << ControlVariable(shift).toStdString() << Journal().filter("LinShift").join('\n').toStdString();
    }
    // Every tool of the sample machine went to the control's tool offsets; the server
    // reports them in sync.
    EXPECT_GT(FOpc->ToolSync().ToolsWritten(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FOpc->Ready(); }, 20000)) << messages.join('\n').toStdString();
    // (The server's flag tells of its last pass, which may have run before the program's
    // own writes, still going on in slices, reached it.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Journal().filter("/Tool/Compensation/edgeData").isEmpty(); }, 20000));
    // The drill's operating data reached its edge on the control.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ControlVariable(edgeUserData.arg(edgeUserBase + 2)) == "2.5"; }, 10000))
        << ControlVariable(edgeUserData.arg(edgeUserBase + 2)).toStdString() << messages.join('\n').toStdString();

    // A measurement from the manual mode (DeltaL -0.1, DeltaR 0.05): the drill's wear
    // changes, the machine is saved and the new radius wear reaches the control.
    auto *cylinder = Supports<ICylinderTool>(drill);
    const double diameterWear = cylinder->DiameterWear();
    const double lengthWear = cylinder->LengthWear();
    EXPECT_TRUE(FState->GeneralState().AktToolMeasured(drillT, drillD, -0.1, 0.05));
    EXPECT_NEAR(cylinder->DiameterWear(), diameterWear + 0.1, 1e-9);
    EXPECT_NEAR(cylinder->LengthWear(), lengthWear - 0.1, 1e-9);
    EXPECT_EQ(saves, 1);
    const QString radiusWear = QStringLiteral("/Tool/Compensation/edgeData[u1,c%1,%2]").arg(drillT).arg((drillD - 1) * 25 + 15);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(ControlVariable(radiusWear).toDouble() + diameterWear / 2 + 0.05) < 1e-6; }, 10000))
        << ControlVariable(radiusWear).toStdString();
    // The new load wrote the operating data again; the machine's own change of them
    // below must come after the server passed them on, or that write would undo it.
    const auto written = [&](int dnr) {
        const std::shared_ptr<IUserData> data = sync.ToolServer2()->UserData(drillT, dnr);
        return data && data->UserDataState() == IUserData::udsOK;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sync.WritePassRunning() && sync.ToolServer2() && written(drillD) && written(0); }, 20000));
    // Configuration from the control's user data.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetTableCount() == 2; }, 5000))
        << messages.join('\n').toStdString()
        << messages.join('\n').toStdString();
    EXPECT_EQ(FTables.GetEdgeCount(2), 2);

    // Live state: axis positions and a program message with an alarm text.
    TestControl("SetVariable", {"/Channel/ProgramInfo/msg[u1]", " $700001 Tisch 2 "});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FState->Alarm().ProgMessage().isEmpty(); }, 5000));
    EXPECT_EQ(FState->Alarm().ProgMessage(), "Vakuum fehlt Tisch 2");
    // The control's axes (X Y Z C B) in the configuration's order, with live positions.
    ASSERT_EQ(FAxes.AxisCount(), 5);
    EXPECT_EQ(FAxes.Axis(2).DisplayName(), "Y");
    EXPECT_EQ(FAxes.Axis(1).AxUnit(), "mm");
    int notified = 0;
    FAxes.Axis(2).OnChange = [&](TObjectData *) { ++notified; };
    TestControl("SetVariable", {"/Channel/GeometricAxis/actToolBasePos[u1,1,2]", ":12.5:7.25"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return FAxes.Axis(2).MKSPos() == 7.25; }, 5000));
    EXPECT_EQ(FAxes.Axis(1).MKSPos(), 12.5);
    EXPECT_EQ(notified, 1);
    FAxes.Axis(2).OnChange = nullptr;

    // The barcode line places the document on table 2 and activates the table.
    FBarcode = std::make_unique<TBarcodeHandler>(Joblist(), &FTables);
    FBarcode->SetDocumentsFolder(DocDir());
    FBarcode->SetSettingsFile(Path("Barcode.ini"));
    FBarcode->OnMessage = report;
    FBarcode->SetActive(true);
    FBarcode->HandleBarcode("PART1 /2 /X800 /Y600 /LH");
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetActive(2); }, 10000)) << messages.join('\n').toStdString();
    EXPECT_EQ(Joblist().GetCounter(3), 1);
    // The placement moved table 2's consoles: their positions reached the control.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QStringList r = ControlVariable("/Channel/Parameter/R[u1,1,#8]").split('\n');
        return std::any_of(r.begin(), r.end(), [](const QString &v) { return v.trimmed().toDouble() != 0; });
    }, 5000)) << ControlVariable("/Channel/Parameter/R[u1,1,#8]").toStdString() << messages.join('\n').toStdString();

    // Generated, then transferred: the sub program by its size, the main program last.
    QElapsedTimer sent;
    sent.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FValmor->Production().JobControl().Sent(2); }, 60000))
        << messages.join('\n').toStdString() << Journal().join('\n').toStdString();
    const qint64 size = QFileInfo(QDir(Path("nc")).filePath("OVSubB.spf")).size();
    ASSERT_GT(size, 0);
    const bool ext = size > 4096;
    const QStringList journal = Journal();
    EXPECT_EQ(journal.filter(QRegularExpression("create .*OVSUBB SPF .*-" + QString(ext ? "m" : "n") + "f ")).size(), 1)
        << journal.join('\n').toStdString();
    const QByteArray main = ControlFile("n", "\\MPF.DIR\\OVPRGB.MPF");
    EXPECT_EQ(main, (ext ? "EXTCALL" : "CALL") + QByteArray(" \"/_N_SPF_DIR/_N_OVSUBB_SPF\"\r\nM30\r\n"));
    EXPECT_EQ(FState->ProgramInfo().TransferState(), 0);

    // The PLC reports table 2 ready: the job is released, the words reach the PLC.
    SetTableState(":2:0:0:0:0:0:0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetJobReady(2); }, 5000)) << messages.join('\n').toStdString();
    // Word 24 (the last of 25) holds the release of table 2 (bit 1); written within a tick.
    const QRegularExpression released("Poke .*c63.*=(:\\d+){24}:2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Journal().filter(released).isEmpty(); }, 5000))
        << Journal().filter("c63").join('\n').toStdString() << messages.join('\n').toStdString()
        << "\nword 24 in the program: " << FValmor->PlcData().TableControl().value(24)
        << ", table-word writes to the server: " << FValmorOpc->WriteCount();

    // Running, then finished: the counter counts down and the table goes off.
    SetTableState(":0:2:0:0:0:0:0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetRunning(2); }, 5000));
    // Meanwhile the machine changed the drill's operating data (its edge and the tool).
    for (int i = 1; i <= 3; ++i) {
        TestControl("SetVariable", {edgeUserData.arg(edgeUserBase + i), QString::number(6 + i)});
        TestControl("SetVariable", {QStringLiteral("/Tool/User/data[u1,c%1,%2]").arg(drillT).arg(i), QString::number(6 + i)});
    }
    SetTableState(":0:0:0:0:0:0:0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Joblist().GetCounter(3) == 0; }, 5000));
    // The finished run starts a read cycle: the configuration takes the control's data
    // and is saved once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saves == 2; }, 20000)) << messages.join('\n').toStdString();
    EXPECT_EQ(drillData->UserDataCount(), 3);
    EXPECT_EQ(drillData->UserData(0), 7.0);
    EXPECT_EQ(drillData->UserData(2), 9.0);
    EXPECT_EQ(sync.StillReading(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FTables.GetActive(2); }, 5000));
    // Emptied on the control: M30 first, then the sub program removed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ControlFile("n", "\\MPF.DIR\\OVPRGB.MPF") == "M30\r\n"; }, 10000));
    for (const QString &m : messages)
        EXPECT_TRUE(m.startsWith("Saugnapf ") || m.contains("Der Befehl hat die Maschine nicht erreicht")) << m.toStdString();
    messages.clear();

    // The control's NC service goes: the server is no longer ready, the objects are
    // released and a PLC write reports that it reached nothing; back, all returns.
    TestControl("SetServiceOnline", {"ncdde", false});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FOpc->Connected(); }, 10000));
    // Meanwhile the control lost the drill's radius wear (its software restarted).
    TestControl("SetVariable", {radiusWear, QStringLiteral("0")});
    EXPECT_FALSE(PlcModuleHandler().ServerReady());
    EXPECT_FALSE(PlcModuleHandler().SetDataBlockBit(60, 0, 7, true));
    EXPECT_FALSE(FValmor->ActReset());
    TestControl("SetServiceOnline", {"ncdde", true});
    ASSERT_TRUE(QTest::qWaitFor([&] { return FOpc->Connected(); }, 20000));
    // Back, the tools are compared with the control again and the lost value rewritten.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(ControlVariable(radiusWear).toDouble() + diameterWear / 2 + 0.05) < 1e-6; }, 20000))
        << ControlVariable(radiusWear).toStdString();
    EXPECT_TRUE(FValmor->ActReset());
    EXPECT_FALSE(Journal().filter("Bit[c60,0.7]").isEmpty()) << Journal().join('\n').toStdString();

    // Switched off: the objects are released and the activated server quits.
    FConsoles->Finalize();
    FValmorOpc->Finalize();
    FOpc->Finalize();
    EXPECT_FALSE(FOpc->Connected());
    EXPECT_TRUE(TTestBus::WaitForNoName(Client, OvDBus::OpcServerName(), 10000));
}

TEST_F(ControlLinkRoadTest, AControlRestartedDuringARunLeavesTheJobInterruptedForTheOperator)
{
    SampleCopy("Seitenwand.ldf", "PART1.LDF");
    WriteFile(Path("Barcode.ini"), "[Config]\r\nDefTable=2\r\nDefRefY=0\r\n");
    QStringList messages;
    const auto report = [&](const QString &M) { messages << M; };
    FState = std::make_unique<TdmSinumerik>(TMmcFolders(Root));
    TSinumerikOpcSettings settings;
    settings.Client.Enabled = true;
    settings.NcPath = Path("nc");
    FOpc = std::make_unique<TdmSinumerikOPC>(settings, *FState, FAxes, MainBus);
    FOpc->OnError = report;
    MakeValmor(report);
    FValmorOpc = std::make_unique<TdmValmorOPC>(settings.Client, *FValmor, FState.get(), MainBus);
    FValmorOpc->OnError = report;
    FOpc->Initialize();
    FValmorOpc->Initialize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FOpc->Connected() && FTables.GetTableCount() == 2; }, 30000))
        << messages.join('\n').toStdString();
    TJobControl &jobs = FValmor->Production().JobControl();

    // A part on table 2 (its first edge is job-list edge 3), transferred, released, running.
    FBarcode = std::make_unique<TBarcodeHandler>(Joblist(), &FTables);
    FBarcode->SetDocumentsFolder(DocDir());
    FBarcode->SetSettingsFile(Path("Barcode.ini"));
    FBarcode->OnMessage = report;
    FBarcode->SetActive(true);
    FBarcode->HandleBarcode("PART1 /2 /X800 /Y600 /LH");
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetActive(2); }, 10000)) << messages.join('\n').toStdString();
    const std::shared_ptr<IZelvDoc> part = Joblist().GetDocument(3);
    ASSERT_TRUE(part);
    ASSERT_EQ(Joblist().GetCounter(3), 1);
    const auto runTable2 = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return jobs.Sent(2); }, 60000)) << messages.join('\n').toStdString();
        SetTableState(":2:0:0:0:0:0:0");
        ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetJobReady(2); }, 5000)) << messages.join('\n').toStdString();
        SetTableState(":0:2:0:0:0:0:0");
        ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetRunning(2); }, 5000));
    };
    runTable2();
    if (HasFatalFailure())
        return;
    messages.clear();

    // The control goes in the middle of the run: the server loses it, the operator is told.
    Sim->kill();
    ASSERT_TRUE(Sim->waitForFinished(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FOpc->Connected(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.filter("Tisch 2: Verbindung zur Steuerung verloren").isEmpty(); }, 10000))
        << messages.join('\n').toStdString();
    // Nothing is counted while the control cannot be seen.
    EXPECT_EQ(Joblist().GetCounter(3), 1);
    EXPECT_TRUE(FTables.GetRunning(2));

    // The next call to the control lets the bus start it again, afresh: its PLC reports
    // no table running. The link returns.
    Bus.WriteServiceFile(OvDBus::ControlSimName(), QStringLiteral(OV_CONTROLSIM_EXE), SimArguments());
    ASSERT_EQ(TestControl("GetJournal").type(), QDBusMessage::ReplyMessage) << TestControl("GetJournal").errorMessage().toStdString();
    const QDBusReply<uint> restarted = Client.interface()->servicePid(OvDBus::ControlSimName());
    ASSERT_TRUE(restarted.isValid());
    struct TEndRestarted {
        uint Pid;
        ~TEndRestarted() { ::kill(pid_t(Pid), SIGTERM); }
    } endRestarted {restarted.value()};
    TestControl("SetTransferTiming", {50u, 5u});
    ASSERT_TRUE(QTest::qWaitFor([&] { return FOpc->Connected(); }, 30000)) << messages.join('\n').toStdString();

    // The run was interrupted, not finished: the job, its edge and its count are still
    // there, the table is off and marked, and the operator is told how to go on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobs.Interrupted(2); }, 10000)) << messages.join('\n').toStdString();
    EXPECT_EQ(Joblist().GetDocument(3), part);
    EXPECT_EQ(Joblist().GetCounter(3), 1);
    EXPECT_FALSE(FTables.GetActive(2));
    EXPECT_FALSE(FTables.GetRunning(2));
    EXPECT_FALSE(jobs.Sent(2));
    EXPECT_EQ(messages.filter(QRegularExpression("^Tisch 2: Auftrag unterbrochen .*nicht gezählt")).size(), 1)
        << messages.join('\n').toStdString();

    // The operator switches the table active again: the programs go to the restarted
    // control and the job runs to its end.
    FTables.SetActive(2, true);
    EXPECT_FALSE(jobs.Interrupted(2));
    runTable2();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Joblist().GetCounter(3), 1);
    SetTableState(":0:0:0:0:0:0:0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Joblist().GetCounter(3) == 0; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FTables.GetActive(2); }, 5000));

    FValmorOpc->Finalize();
    FOpc->Finalize();
}

// The operator switches a running table off: the control runs the program to its end, the
// front end counts that run once and tells the operator both when switching off and when
// the run was counted; the table does not start again and its programs are cleared.
TEST_F(ControlModelRoadTest, ARunSwitchedOffGoesOnToItsEndAndIsCountedOnce)
{
    SampleCopy("Seitenwand.ldf", "PART1.LDF");
    WriteFile(Path("Barcode.ini"), "[Config]\r\nDefTable=1\r\nDefRefY=0\r\nDefCount=3\r\n");
    QStringList messages;
    const auto report = [&](const QString &M) { messages << M; };
    FState = std::make_unique<TdmSinumerik>(TMmcFolders(Root));
    TSinumerikOpcSettings settings;
    settings.Client.Enabled = true;
    settings.NcPath = Path("nc");
    FOpc = std::make_unique<TdmSinumerikOPC>(settings, *FState, FAxes, MainBus);
    FOpc->OnError = report;
    MakeValmor(report);
    FValmorOpc = std::make_unique<TdmValmorOPC>(settings.Client, *FValmor, FState.get(), MainBus);
    FValmorOpc->OnError = report;
    FOpc->Initialize();
    FValmorOpc->Initialize();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return FOpc->Connected() && FTables.GetTableCount() == 2; }, 30000))
        << messages.join('\n').toStdString();

    // The scan names table 2: the part goes on its first zero point (job-list edge 3),
    // count 3, and the table is switched on.
    FBarcode = std::make_unique<TBarcodeHandler>(Joblist(), &FTables);
    FBarcode->SetDocumentsFolder(DocDir());
    FBarcode->SetSettingsFile(Path("Barcode.ini"));
    FBarcode->OnMessage = report;
    FBarcode->SetActive(true);
    FBarcode->HandleBarcode("PART1 /2");
    ASSERT_EQ(FBarcode->LastEdge(), 3) << messages.join('\n').toStdString();
    ASSERT_TRUE(FTables.GetActive(2));
    ASSERT_EQ(Joblist().GetCounter(3), 3);

    // Sent, ready in the control's model, released: it runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetRunning(2); }, 60000))
        << messages.join('\n').toStdString() << Journal().join('\n').toStdString();
    messages.clear();
    const qsizetype before = Journal().size();
    FTables.SetActive(2, false);
    EXPECT_EQ(
        messages
            .filter(QRegularExpression("^Tisch 2 ausgeschaltet, während er läuft: .* wird gezählt"))
            .size(),
        1)
        << messages.join('\n').toStdString();
    // The control takes the release back but runs on to the run's end.
    const QRegularExpression taken("Poke .*c63.*=(:\\d+){24}:0");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !Journal().mid(before).filter(taken).isEmpty(); }, 5000))
        << Journal().filter("c63").join('\n').toStdString();
    EXPECT_TRUE(FTables.GetRunning(2));
    EXPECT_EQ(ControlFile("n", "\\MPF.DIR\\OVPRGB.MPF").contains("OVSUBB"), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FTables.GetRunning(2); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Joblist().GetCounter(3) == 2; }, 5000));
    EXPECT_EQ(
        messages.filter("Tisch 2: der Lauf nach dem Ausschalten ist zu Ende und wurde gezählt.")
            .size(),
        1)
        << messages.join('\n').toStdString();
    // Counted once: it does not start again, and its programs are cleared.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ControlFile("n", "\\MPF.DIR\\OVPRGB.MPF") == "M30\r\n"; }, 10000));
    QTest::qWait(4000); // beyond the model's unloading time
    EXPECT_FALSE(FTables.GetRunning(2));
    EXPECT_FALSE(FTables.GetActive(2));
    EXPECT_EQ(Joblist().GetCounter(3), 2);
    EXPECT_EQ(Joblist().GetDocument(3) != nullptr, true);

    FValmorOpc->Finalize();
    FOpc->Finalize();
}

// The whole production road as scripts/run-dev sets it up: run by CTest under run-dev
// (its activation files start the simulated control and the OPC server on the session
// bus; its .MMC file names the control's folders), with the settings the program is
// shipped with (Apps/OvValmor/Sample.OPC, which scripts/run puts beside it) and nothing
// else written for the link. A scan on the barcode reader's serial line places a sample
// document, the table is activated, the programs go into the control's NC memory, the
// base frames and the tool data are written, the table-control words and the release
// reach the PLC, the run counts the job down and the table is emptied. A program message
// shows its alarm text, and a scan of a missing document is shown to the operator.
// Outside run-dev (no activatable server on the bus) the test is skipped.

#include "Common/EkInifilesExt.h"
#include "Generator/OvBaseMachineReg.h"
#include "Generator/OvNcGenerator.h"
#include "Joblist/EkTimerPool.h"
#include "Joblist/Gui/OvOperatorMessages.h"
#include "Joblist/OvBarcode.h"
#include "Joblist/OvJobControlling.h"
#include "JoblistPty.h"
#include "RunDevRoadEnvTest.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "MachineSpecific/Sinumerik/DConsoleOPC.h"
#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"
#include "MachineSpecific/Valmor/DValmorOPC.h"
#include "Platform/Mmc/OvMmcTools.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Postprocessors/PpValmor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMessageBox>
#include <QTest>

namespace
{
const QString cSampleSettings = QStringLiteral(OV_TESTDATA_DIR "/../Apps/OvValmor/Sample.OPC");

class ProductionRoadTest : public RunDevRoadEnvTest
{
protected:
    void SetUp() override
    {
        RunDevRoadEnvTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The control's test hooks (run-dev --test-control) start the simulated control.
        ASSERT_TRUE(TestControl("GetJournal").type() == QDBusMessage::ReplyMessage)
            << "run-dev without --test-control: " << TestControl("GetJournal").errorMessage().toStdString();
        TestControl("SetTransferTiming", {50u, 5u});
    }
    void BeforeJoblistGoes() override
    {
        FSerial.reset();
        LinkRoadEnvTest::BeforeJoblistGoes();
    }

    // run-dev's simulated control is on the session bus.
    QDBusConnection ControlBus() override { return QDBusConnection::sessionBus(); }
    int ControlTimeout() const override { return 20000; }
    QStringList ControlValues(const QString &Address)
    {
        const QDBusMessage reply = TestControl("GetVariable", {Address});
        return reply.arguments().isEmpty() ? QStringList()
                                           : reply.arguments().front().toString().trimmed().split(QLatin1Char('\n'));
    }
    std::unique_ptr<TBarcodeSerial> FSerial;
};
} // namespace

TEST_F(ProductionRoadTest, AScanEndsInAReleasedRunThatIsCountedDownAndCleared)
{
    // The document as it lies in the documents folder; the scan names it in capitals.
    SampleCopy("Seitenwand.ldf", "Seitenwand.ldf");
    QStringList messages;
    const auto report = [&](const QString &M) { messages << M; };

    // The modules as the program makes them: state and link from the shipped settings.
    const TMemIniFile shipped(cSampleSettings);
    FState = std::make_unique<TdmSinumerik>();
    FOpc = std::make_unique<TdmSinumerikOPC>(TSinumerikOpcSettings::Read(shipped), *FState, FAxes);
    FOpc->OnError = report;
    FOpc->ToolSync().SetTableControl(&FTables);
    FOpc->ToolSync().SaveMachine = [] {};
    MakeValmor(report);
    FValmorOpc = std::make_unique<TdmValmorOPC>(TOpcClientSettings::Read(shipped), *FValmor, FState.get());
    FValmorOpc->OnError = report;
    FConsoles = std::make_unique<TdmConsoleOPC>(TConsoleOpcSettings::Read(shipped));
    FConsoles->OnError = report;
    ASSERT_TRUE(FOpc->Enabled()) << "the shipped settings switch the link on";

    FOpc->Initialize();
    FValmorOpc->Initialize();
    FConsoles->Initialize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FOpc->Connected() && FOpc->Ready(); }, 30000))
        << messages.join('\n').toStdString();
    // The base frames of the machine's zero points (table 2's first at X 1650), activated.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Journal().filter("_N_SETUFR").isEmpty(); }, 10000));
    bool table2Frame = false;
    for (int frame = 0; frame <= 20 && !table2Frame; ++frame)
        table2Frame = ControlValues(QStringLiteral("/Channel/UserFrame/LinShift[c1,%1,#3]").arg(frame * 5 + 1)).value(0).trimmed().toDouble() == 1650;
    EXPECT_TRUE(table2Frame);
    // The tool data in the control's offsets.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Journal().filter("/Tool/Compensation/edgeData").isEmpty(); }, 20000));
    // The control's configuration is the sample machine's, as run-dev hands it to the
    // simulated control: two tables with two zero points each.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetTableCount() == 2; }, 10000)) << messages.join('\n').toStdString();
    EXPECT_EQ(FTables.GetEdgeCount(1), 2);
    EXPECT_EQ(FTables.GetEdgeCount(2), 2);

    // A program message refers to an alarm text of the control's operator software.
    TestControl("SetVariable", {"/Channel/ProgramInfo/msg[u1]", " $700001 Tisch 2 "});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FState->Alarm().ProgMessage().isEmpty(); }, 5000));
    EXPECT_EQ(FState->Alarm().ProgMessage(), "Vakuum fehlt Tisch 2");

    // The barcode reader on a serial line; what it cannot place is shown to the operator.
    ASSERT_TRUE(QDir().mkpath(Path("pty")));
    TPtyPair pty(Path("pty"));
    ASSERT_TRUE(pty.Ready) << "socat is needed for the serial line";
    TOperatorMessages operatorMessages;
    FBarcode = std::make_unique<TBarcodeHandler>(Joblist(), &FTables);
    FBarcode->SetDocumentsFolder(DocDir());
    // The barcode settings of the sample configuration (its port is the test's line).
    FBarcode->SetSettingsFile(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Barcode.ini"));
    FBarcode->OnMessage = [&](const QString &M) { operatorMessages.Show(M); };
    FBarcode->SetActive(true);
    FSerial = std::make_unique<TBarcodeSerial>([this](const QString &Line) { FBarcode->HandleBarcode(Line); });
    FSerial->Port().setPortName(pty.B);
    ASSERT_TRUE(FSerial->SetEnabled(true)) << FSerial->Port().errorString().toStdString();
    QFile scanner(pty.A);
    ASSERT_TRUE(scanner.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    scanner.write("NOSUCHPART\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return operatorMessages.Box() != nullptr; }, 5000));
    EXPECT_TRUE(operatorMessages.Box()->isVisible());
    EXPECT_TRUE(operatorMessages.Box()->text().contains("NOSUCHPART")) << operatorMessages.Box()->text().toStdString();
    EXPECT_TRUE(operatorMessages.Box()->text().contains("nicht gefunden"));

    // The part goes on the first free zero point of table 1 (the sample's first table to
    // search), and the scan's "/1" switches that table active.
    EXPECT_FALSE(FTables.GetActive(1));
    scanner.write("SEITENWAND /1 /X800 /Y600 /LH\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return FBarcode->LastEdge() > 0 && FTables.GetActive(1); }, 10000))
        << messages.join('\n').toStdString() << operatorMessages.Lines().join('\n').toStdString();
    const int edge = FBarcode->LastEdge();
    ASSERT_GT(edge, 0);
    EXPECT_EQ(Joblist().GetCounter(edge), 1);
    // The consoles moved for the part: their positions reached the control.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QStringList r = ControlValues("/Channel/Parameter/R[u1,1,#8]");
        return std::any_of(r.begin(), r.end(), [](const QString &v) { return v.trimmed().toDouble() != 0; });
    }, 5000)) << messages.join('\n').toStdString() << " consoles connected: " << FConsoles->OpcClient()->IsConnected(0)
               << " " << FConsoles->LastError().toStdString();

    // The programs in the control's NC memory.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FValmor->Production().JobControl().Sent(1); }, 60000))
        << messages.join('\n').toStdString() << "\nNC folder " << TransferModule().FullNcPath().toStdString() << "\n"
        << Journal().mid(std::max<qsizetype>(0, Journal().size() - 15)).join('\n').toStdString();
    EXPECT_FALSE(Journal().filter(QRegularExpression("create .*OVSUBA SPF")).isEmpty());
    EXPECT_TRUE(ControlFile("n", "\\MPF.DIR\\OVPRGA.MPF").contains("_N_OVSUBA_SPF"));

    // Ready in the PLC: the release of table 1 (bit 0 of the last word) in the
    // table-control words.
    SetTableState(":1:0:0:0:0:0:0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetJobReady(1); }, 5000)) << messages.join('\n').toStdString();
    const QRegularExpression released("Poke .*c63.*=(:\\d+){24}:1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Journal().filter(released).isEmpty(); }, 5000))
        << Journal().filter("c63").join('\n').toStdString();

    // Running, then finished: counted down, the table off, the control's program emptied.
    SetTableState(":0:1:0:0:0:0:0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetRunning(1); }, 5000));
    SetTableState(":0:0:0:0:0:0:0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Joblist().GetCounter(edge) == 0; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FTables.GetActive(1); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ControlFile("n", "\\MPF.DIR\\OVPRGA.MPF") == "M30\r\n"; }, 10000));
    for (const QString &m : messages)
        EXPECT_TRUE(m.startsWith("Saugnapf ") || m.contains("Der Befehl hat die Maschine nicht erreicht")) << m.toStdString();

    FSerial->SetEnabled(false);
    FConsoles->Finalize();
    FValmorOpc->Finalize();
    FOpc->Finalize();
}

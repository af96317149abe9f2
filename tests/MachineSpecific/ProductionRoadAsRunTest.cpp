// The production road as an operator sees it after scripts/run: run by CTest under
// run-dev without test hooks (the simulated control as the bus starts it for the
// program, with its machine model and the sample installation's settings), with the
// settings the program is shipped with. The operator logs in with the sample passwords;
// a document dragged onto the first zero point of table 1 with a count of two, the table
// switched on (F1): the programs go to the control, whose machine reports the table
// ready, takes the release, runs and finishes twice; each finished run counts the job
// down by exactly one, and the second switches the table off and clears its programs.
// Nothing but the control's own machine moves the table.
// Outside run-dev (no activatable server on the bus) the test is skipped.

#include "Common/EkInifilesExt.h"
#include "Joblist/OvJobControlling.h"
#include "Joblist/OvJoblistControlImpl.h"
#include "MachineSpecific/Gui/FrSoftkeys.h"
#include "RunDevRoadEnvTest.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "Platform/Mmc/OvMmcTools.h"
#include "Postprocessors/PpValmor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>

namespace
{
const QString cShippedLinkSettings = QStringLiteral(OV_TESTDATA_DIR "/../Apps/OvValmor/Sample.OPC");
const QString cSampleControlSimSettings = QStringLiteral(OV_TESTDATA_DIR "/sample/config/OvControlSim.ini");

// Every running mode the table control tells, with the job's count at that moment.
class TRunLog : public TEkNamedPersistent, public virtual ITableRunClient
{
public:
    explicit TRunLog(std::function<int()> Count)
        : FCount(std::move(Count))
    {
    }
    void RunningModeChanged(ITableControl *TableControl, int Table) override
    {
        if (Table == 1)
            Modes.push_back({ TableControl->GetRunningMode(1), FCount() });
    }
    int Runs() const
    {
        return int(std::count_if(Modes.begin(), Modes.end(), [](const auto &M) { return M.first == trmRunning; }));
    }
    QString Text() const
    {
        QStringList lines;
        for (const auto &[mode, count] : Modes)
            lines << QStringLiteral("mode %1 count %2").arg(mode).arg(count);
        return lines.join(QLatin1Char('\n'));
    }
    std::vector<std::pair<int, int>> Modes;

private:
    std::function<int()> FCount;
};

class ProductionRoadAsRunTest : public RunDevRoadEnvTest
{
protected:
    void BeforeJoblistGoes() override
    {
        if (FRunLog)
            FTables.RemoveClient(FRunLog.get());
        FController.reset();
        LinkRoadEnvTest::BeforeJoblistGoes();
    }
    QDBusConnection ControlBus() override { return QDBusConnection::sessionBus(); }

    // The password the sample installation gives for a level.
    static QString SamplePassword(int Level)
    {
        for (const QString &line : TMemIniFile(cSampleControlSimSettings).ReadSectionValues(QStringLiteral("Passwords")))
            if (line.section(QLatin1Char('='), 1).trimmed().toInt() == Level)
                return line.section(QLatin1Char('='), 0, 0).trimmed();
        return QString();
    }
    // The table's main program in the control's NC memory, read from the control's folder.
    QByteArray MainProgram() const
    {
        QFile file(QDir(MmcFolders().MMCRoot).filePath(QStringLiteral("DH/n/MPF.DIR/OVPRGA.MPF")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The main program of a table (letter A for table 1) as an earlier run of the program
    // left it in the control's NC memory.
    QString MainProgramFile(QChar Table) const
    {
        return QDir(MmcFolders().MMCRoot).filePath(QStringLiteral("DH/n/MPF.DIR/OVPRG%1.MPF").arg(Table));
    }
    QByteArray MainProgram(QChar Table) const
    {
        QFile file(MainProgramFile(Table));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<TJoblistController> FController;
    std::unique_ptr<TRunLog> FRunLog;
};
} // namespace

// The program ended by a termination signal while both tables held jobs: their main
// programs are still in the control, whose machine reports a table ready while its main
// program calls programs. At the next start no table is switched on here: once the
// control answers, those programs are cleared, the machine stops reporting the tables
// ready, and the tables' LEDs, which flashed "ready", show what the control reports.
TEST_F(ProductionRoadAsRunTest, AfterARestartTheTablesShowWhatTheControlReportsWithoutOldJobs)
{
    for (const QChar table : { u'A', u'B' }) {
        QDir().mkpath(QFileInfo(MainProgramFile(table)).absolutePath());
        QFile file(MainProgramFile(table));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("CALL \"OVSUB%1\"\r\nM30\r\n").arg(table).toLatin1());
    }
    QStringList messages;
    const auto report = [&](const QString &M) { messages << M; };
    const TMemIniFile shipped(cShippedLinkSettings);
    FState = std::make_unique<TdmSinumerik>();
    FOpc = std::make_unique<TdmSinumerikOPC>(TSinumerikOpcSettings::Read(shipped), *FState, FAxes);
    FOpc->OnError = report;
    FOpc->ToolSync().SetTableControl(&FTables);
    FOpc->ToolSync().SaveMachine = [] {};
    MakeValmor(report);
    FValmorOpc = std::make_unique<TdmValmorOPC>(TOpcClientSettings::Read(shipped), *FValmor, FState.get());
    FValmorOpc->OnError = report;
    // The LEDs as the job-list main form's bar shows them.
    TFrSoftkeysLed bar;
    bar.resize(1024, 55);
    bar.SetTableControl(&FTables);
    bar.SetConnected(true);
    FRunLog = std::make_unique<TRunLog>([] { return 0; });
    FTables.AddClient(FRunLog.get());
    FOpc->Initialize();
    FValmorOpc->Initialize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FOpc->Connected() && FOpc->Ready(); }, 30000))
        << messages.join('\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetTableCount() == 2; }, 10000)) << messages.join('\n').toStdString();

    // The control's NC memory holds bare M30 programs for both tables again ...
    for (const QChar table : { u'A', u'B' })
        EXPECT_TRUE(QTest::qWaitFor([&] { return MainProgram(table) == "M30\r\n"; }, 20000))
            << MainProgram(table).toStdString();
    // ... so a scan of the machine later neither table is ready, and the LEDs say so.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return FTables.GetFinished(1) && FTables.GetFinished(2); }, 10000))
        << FRunLog->Text().toStdString();
    QTest::qWait(1000); // more scans: the machine does not report them ready again
    for (int t = 1; t <= 2; ++t) {
        EXPECT_EQ(FTables.GetRunningMode(t), int(trmFinished)) << t;
        EXPECT_FALSE(FTables.GetActive(t)) << t;
        EXPECT_FALSE(bar.GetLed(t)->State().Flashing) << t;
        EXPECT_FALSE(bar.GetLed(t)->State().Lit) << t;
    }
    EXPECT_EQ(FRunLog->Runs(), 0) << FRunLog->Text().toStdString();

    bar.SetConnected(false);
    FValmorOpc->Finalize();
    FOpc->Finalize();
}

TEST_F(ProductionRoadAsRunTest, LogInThenATableRunsTwiceAndEachRunCountsOnce)
{
    SampleCopy("Seitenwand.ldf", "Seitenwand.ldf");
    QStringList messages;
    const auto report = [&](const QString &M) { messages << M; };

    // The control as scripts/run starts it offers no test hooks.
    EXPECT_EQ(TestControl("GetJournal").type(), QDBusMessage::ErrorMessage);

    const TMemIniFile shipped(cShippedLinkSettings);
    FState = std::make_unique<TdmSinumerik>();
    FOpc = std::make_unique<TdmSinumerikOPC>(TSinumerikOpcSettings::Read(shipped), *FState, FAxes);
    FOpc->OnError = report;
    FOpc->ToolSync().SetTableControl(&FTables);
    FOpc->ToolSync().SaveMachine = [] {};
    MakeValmor(report);
    FValmorOpc = std::make_unique<TdmValmorOPC>(TOpcClientSettings::Read(shipped), *FValmor, FState.get());
    FValmorOpc->OnError = report;
    FController = std::make_unique<TJoblistController>(Joblist(), &FTables);
    FRunLog = std::make_unique<TRunLog>([this] { return Joblist().GetCounter(1); });
    FTables.AddClient(FRunLog.get());
    FOpc->Initialize();
    FValmorOpc->Initialize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FOpc->Connected() && FOpc->Ready(); }, 30000))
        << messages.join('\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetTableCount() == 2; }, 10000)) << messages.join('\n').toStdString();

    // Log-in with the sample installation's passwords; a wrong one leaves the level.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FState->AccessLevel() == 7; }, 10000)) << FState->AccessLevel();
    for (const int level : { 2, 4 }) {
        const QString password = SamplePassword(level);
        ASSERT_FALSE(password.isEmpty()) << "no sample password for level " << level;
        ASSERT_TRUE(FState->SendPassword(password));
        EXPECT_TRUE(QTest::qWaitFor([&] { return FState->AccessLevel() == level; }, 10000))
            << "level " << level << ", is " << FState->AccessLevel();
    }
    ASSERT_TRUE(FState->SendPassword(SamplePassword(2) + QStringLiteral("X")));
    ASSERT_TRUE(FState->SendPassword(SamplePassword(2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FState->AccessLevel() == 2; }, 10000)) << FState->AccessLevel();

    // The document dragged onto the first zero point of table 1, to be made twice.
    const std::shared_ptr<IZelvDoc> doc = Joblist().LoadDocument(QDir(DocDir()).filePath("Seitenwand.ldf"));
    ASSERT_TRUE(doc);
    ASSERT_TRUE(FController->StartDrag(doc));
    bool onTrash = false;
    ASSERT_TRUE(FController->DragOver(1, onTrash));
    FController->DropOnEdge(1);
    FController->EndDrag();
    ASSERT_EQ(Joblist().GetDocument(1), doc);
    Joblist().SetCounter(1, 2);

    // F1: table 1 on. Nothing else moves it: the control's machine runs it.
    FTables.SetActive(1, true);
    TJobControl &jobs = FValmor->Production().JobControl();
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobs.Sent(1); }, 60000)) << messages.join('\n').toStdString();
    EXPECT_TRUE(MainProgram().contains("CALL")) << MainProgram().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetRunning(1); }, 20000)) << FRunLog->Text().toStdString();
    EXPECT_EQ(Joblist().GetCounter(1), 2); // counted only when the run is over
    // The table-control words are the main program's: the machine changes none of them,
    // so from the release to the end of the last run none is written again.
    const int writes = FValmorOpc->WriteCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Joblist().GetCounter(1) == 1; }, 20000)) << FRunLog->Text().toStdString();
    EXPECT_TRUE(FTables.GetActive(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FRunLog->Runs() == 2; }, 30000)) << FRunLog->Text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Joblist().GetCounter(1) == 0; }, 20000)) << FRunLog->Text().toStdString();
    EXPECT_EQ(FValmorOpc->WriteCount(), writes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FTables.GetActive(1); }, 5000));
    // Switched off: its programs are cleared, so the machine no longer reports it ready.
    ASSERT_TRUE(QTest::qWaitFor([&] { return MainProgram() == "M30\r\n"; }, 20000)) << MainProgram().toStdString();
    QTest::qWait(1000); // a scan of the machine after the clearing: no run follows
    EXPECT_EQ(FRunLog->Runs(), 2) << FRunLog->Text().toStdString();
    EXPECT_FALSE(FTables.GetRunning(1));

    // Each run seen (the job control hears of a change before this log): running at the
    // old count, finished at one less; ready never together with running.
    std::vector<std::pair<int, int>> runs;
    for (const auto &entry : FRunLog->Modes)
        if (entry.first == trmRunning || entry.first == trmFinished)
            runs.push_back(entry);
    while (!runs.empty() && runs.front().first == trmFinished)
        runs.erase(runs.begin()); // the state before the first run
    const std::vector<std::pair<int, int>> expected { { trmRunning, 2 }, { trmFinished, 1 }, { trmRunning, 1 },
                                                      { trmFinished, 0 } };
    EXPECT_EQ(runs, expected) << FRunLog->Text().toStdString();
    EXPECT_EQ(Joblist().GetCounter(1), 0);
    for (const QString &m : messages)
        EXPECT_TRUE(m.startsWith("Saugnapf ") || m.contains("Der Befehl hat die Maschine nicht erreicht")) << m.toStdString();

    FValmorOpc->Finalize();
    FOpc->Finalize();
}

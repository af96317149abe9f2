// The machine builder's table-control words and running modes, and the machine module
// as the table control's server, without a control.

#include "AnsweringPlc.h"
#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/OvSinumerikTypes.h"
#include "MachineSpecific/Valmor/DValmor.h"
#include "MachineSpecific/Valmor/DValmorOPC.h"

#include "Generator/OvBaseMachine.h"
#include "Joblist/EkTimerPool.h"
#include "Joblist/OvJobControlling.h"
#include "Joblist/OvJoblistImpl.h"
#include "Joblist/OvLaserControl.h"
#include "MachineSpecific/OvTransferTypes.h"
#include "Platform/Opc/OvDBusTypes.h"

#include "OvVouchCases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ValmorWords, CommandsSetTheirBitsOfTheTableControlWords)
{
    struct Case {
        const char *What;
        std::function<void(TSpecialPlcData &)> Do;
        int Word;
        int Value;
    };
    const Case cases[] = {
        {"release table 2", [](TSpecialPlcData &p) { p.SetAutoFreigabe(2, true); }, 24, 0x2},
        {"edge stop 3 of table 1", [](TSpecialPlcData &p) { p.SetAutoAnschlag(1, 3, true); }, 8, 0x4},
        {"couple 3 with 1 and 2", [](TSpecialPlcData &p) { p.SetAutoKopplungInt(3, 3); }, 2, 0x3},
        {"coupling bit", [](TSpecialPlcData &p) { p.SetAutoKopplung(1, 4, true); }, 0, 0x8},
        {"vacuum 2 of station 4", [](TSpecialPlcData &p) { p.SetAutoVakuum(4, 2, true); }, 19, 0x2},
        {"pneumatic 1 of station 1", [](TSpecialPlcData &p) { p.SetAutoPneumatik(1, 1, true); }, 16, 0x10},
        {"station 9 is outside", [](TSpecialPlcData &p) { p.SetAutoFreigabe(9, true); }, 24, 0},
        {"station 0 is outside", [](TSpecialPlcData &p) { p.SetAutoAnschlag(0, 1, true); }, 7, 0},
    };
    for (const Case &c : cases) {
        TSpecialPlcData plc;
        int changes = 0;
        plc.OnAutoChange = [&] { ++changes; };
        c.Do(plc);
        QList<int> want(25, 0);
        want[c.Word] = c.Value;
        EXPECT_EQ(plc.TableControl(), want) << c.What;
        EXPECT_EQ(changes, c.Value ? 1 : 0) << c.What;
    }
}

TEST(ValmorWords, RunningModesFromTheTableStateWords)
{
    struct Case {
        QList<int> State;
        QList<int> Modes; // tables 1..4
    };
    const Case cases[] = {
        {{0x1, 0x1, 0, 0}, {1, 0, 0, 0}},        // ready wins over running
        {{0, 0x3, 0, 0}, {2, 2, 0, 0}},          // running
        {{0, 0, 0x1, 0x1}, {0, 0, 0, 0}},        // word 2 and word 3: finished, not aborted
        {{0, 0, 0xC, 0x4}, {0, 0, 0, 4}},        // aborted only without word 3
        {{0x8, 0x4, 0x3, 0}, {4, 4, 2, 1}},
    };
    for (const Case &c : cases) {
        TSpecialPlcData plc;
        plc.LoadTableControlState(c.State);
        QList<int> modes;
        for (int t = 1; t <= 4; ++t)
            modes << plc.GetRunningMode(t);
        EXPECT_EQ(modes, c.Modes);
    }
    TSpecialPlcData plc;
    int changes = 0;
    plc.OnDataChange = [&] { ++changes; };
    plc.LoadMachineControl({0x08});
    plc.LoadMachineControl({0x08}); // unchanged words recompute nothing
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(plc.Laserbetrieb());
    EXPECT_TRUE(plc.GetReadBit(0, 3));
    EXPECT_FALSE(plc.GetReadBit(0, 11)); // bit 11 = byte 1, bit 3
}

TEST(ValmorWords, ConfigurationFromTheControlsUserData)
{
    TSpecialConfigData cfg;
    EXPECT_EQ(cfg.TableCount(), 2);
    cfg.LoadDataInt(QList<int>({4, 3, 1, 2, 2}));
    cfg.LoadDataHex(QList<int>({1, 0x0F, 0x30}));
    EXPECT_EQ(cfg.TableCount(), 4);
    EXPECT_EQ(cfg.GetEdgeCount(2), 1);
    EXPECT_EQ(cfg.GetUserDataInt(39), 0); // the array never shrinks
    EXPECT_EQ(cfg.GetUserDataInt(40), 0);
    EXPECT_TRUE(cfg.LaserPointer(0));
    EXPECT_TRUE(cfg.GetAnschlag(1, 4));
    EXPECT_FALSE(cfg.GetAnschlag(2, 1));
    EXPECT_TRUE(cfg.GetAnschlag(4, 1));   // entry 2, bit 4
    EXPECT_FALSE(cfg.GetAnschlag(5, 1));
}

class ValmorModuleTest : public ::testing::Test
{
protected:
    void TearDown() override { PlcModuleHandler().SetPlc(nullptr); }
    // The pulses reach the PLC (a table switched on stays on).
    void ConnectPlc() { PlcModuleHandler().SetPlc(&Plc); }

    TTableControl Tables;
    TJoblist Joblist;
    TTimerPool Pool;
    TAnsweringPlc Plc;
};

TEST_F(ValmorModuleTest, WithoutALinkFourTablesAndUnwritablePulsesAreReported)
{
    TJoblistOwner::TOptions options;
    options.Threaded = false;
    options.MachineFactory = [] { return std::unique_ptr<TMachine>(); };
    {
        TdmValmor valmor(Tables, Joblist, Pool, options);
        QStringList messages;
        valmor.OnMessage = [&](const QString &M) { messages << M; };
        TdmValmorOPC opc(TOpcClientSettings{}, valmor, nullptr);
        opc.Initialize();
        EXPECT_FALSE(opc.Active());
        ASSERT_EQ(Tables.GetTableCount(), 4);
        EXPECT_EQ(Tables.GetEdgeCount(1), 3);
        EXPECT_EQ(Tables.GetEdgeCount(4), 2);
        // The table control's commands come back through the words.
        Tables.SetJobReady(2, true);
        EXPECT_TRUE(Tables.GetJobReady(2));
        EXPECT_EQ(valmor.PlcData().TableControl()[24], 0x2);
        Tables.SetEdgeUp(1, 3, true, 0);
        EXPECT_TRUE(Tables.GetEdgeUp(1, 3));
        // Running modes from the PLC reach the table control.
        valmor.PlcData().LoadTableControlState({0, 0x2});
        EXPECT_EQ(Tables.GetRunningMode(2), trmRunning);
        // No PLC access: the console-positioning pulse of an activated table is reported,
        // and the table stays off (the operator repeats the command once the control is
        // reached).
        Tables.SetActive(1, true);
        ASSERT_EQ(messages.size(), 1);
        // Told as the operator's command, with what to do (the signal goes to the log).
        EXPECT_TRUE(messages.front().startsWith("Tisch 1 einschalten: Der Befehl hat die Maschine nicht erreicht")
            && messages.front().contains("OvValmor.OPC") && !messages.front().contains("DB99"))
            << messages.front().toStdString();
        EXPECT_FALSE(Tables.GetActive(1));
        // Reached, the pulse switches it on.
        ConnectPlc();
        Tables.SetActive(1, true);
        EXPECT_TRUE(Tables.GetActive(1));
        EXPECT_EQ(messages.size(), 1);
        PlcModuleHandler().SetPlc(nullptr);
        EXPECT_FALSE(valmor.ActReset());
        // A tick without a connection keeps the words pending and tries again.
        opc.WriteTick();
        opc.WriteTick();
        EXPECT_EQ(opc.WriteCount(), 0);
        Tables.SetActive(1, false);
        opc.Finalize();
    }
    EXPECT_EQ(Tables.Server(), nullptr);
}

// As the program makes it the module comes before the job list: it lends the job list
// its production objects, so that one of each exists, and serves the job list's table
// control while they are lent.
TEST_F(ValmorModuleTest, TheMachineModuleLendsItsProductionObjectsToTheJobList)
{
    TJoblistOwner::TOptions options;
    options.Threaded = false;
    options.MachineFactory = [] { return std::unique_ptr<TMachine>(); };
    ASSERT_EQ(JoblistOwnerSource(), nullptr);
    {
        TdmValmor valmor(Pool, options);
        EXPECT_EQ(JoblistOwnerSource(), &valmor);
        EXPECT_FALSE(valmor.HasProduction());
        {
            TdmValmor second(Pool, options); // a second module leaves the first in place
            EXPECT_EQ(JoblistOwnerSource(), &valmor);
        }
        EXPECT_EQ(JoblistOwnerSource(), &valmor);
        {
            TJoblistOwnerPtr owner = AcquireJoblistOwner(Joblist, Tables, &TransferModule(), Pool, options);
            ASSERT_TRUE(valmor.HasProduction());
            EXPECT_EQ(owner.get(), &valmor.Production());
            EXPECT_EQ(Tables.Server(), &valmor);
            EXPECT_EQ(valmor.TableControl(), &Tables);
            // The control's default user data: two tables with four edges each.
            EXPECT_EQ(Tables.GetTableCount(), 2);
            EXPECT_EQ(Tables.GetEdgeCount(2), 4);
            // The job stops reach the words through the lent objects' table control.
            Tables.SetJobReady(1, true);
            EXPECT_EQ(valmor.PlcData().TableControl()[24], 0x1);
        }
        // Given back: freed, and the table control no longer served.
        EXPECT_FALSE(valmor.HasProduction());
        EXPECT_EQ(Tables.Server(), nullptr);
        EXPECT_EQ(valmor.TableControl(), nullptr);
    }
    EXPECT_EQ(JoblistOwnerSource(), nullptr);
    // Without the module the job list makes its own.
    TJoblistOwnerPtr own = AcquireJoblistOwner(Joblist, Tables, &TransferModule(), Pool, options);
    ASSERT_TRUE(own);
    EXPECT_EQ(own.get_deleter().Source, nullptr);
}

namespace
{
class TLaserModeWatch : public TEkNamedPersistent, public virtual ILaserModeClient
{
public:
    void LaserModeChanged(ILaserHandler *Handler) override { Told << Handler; }
    QList<ILaserHandler *> Told;
};
} // namespace

// The machine's laser pointer in the laser control: offered where the user data say the
// machine has one, laser mode read from the PLC, switched by a pulse either way.
TEST_F(ValmorModuleTest, TheLaserPointerFollowsThePlcAndIsSwitchedByAPulse)
{
    TJoblistOwner::TOptions options;
    options.Threaded = false;
    options.MachineFactory = [] { return std::unique_ptr<TMachine>(); };
    TLaserControl lasers;
    TLaserModeWatch watch;
    lasers.AddClient(&watch);
    {
        QStringList messages;
        TdmValmor valmor(Tables, Joblist, Pool, options);
        valmor.OnMessage = [&](const QString &M) { messages << M; };
        valmor.SetLaserControl(&lasers);
        ASSERT_EQ(lasers.HandlerCount(), 1);
        ILaserHandler *pointer = lasers.Handler(0);
        EXPECT_EQ(pointer->GetDescription(), "Laserpointer");
        EXPECT_TRUE(pointer->GetEnabled());
        // Its own picture for the laser-mode keys.
        EXPECT_EQ(pointer->GetBitmap().size(), QSize(128, 32));
        EXPECT_EQ(pointer->GetBitmap().pixelColor(64, 28), QColor(230, 0, 0));
        EXPECT_EQ(lasers.SelectedHandler(), 0);
        EXPECT_FALSE(pointer->GetActive());

        // Laser mode on in the PLC's machine-control byte 0, bit 3: the clients hear it.
        watch.Told.clear();
        valmor.PlcData().LoadMachineControl({0x08});
        EXPECT_TRUE(pointer->GetActive());
        EXPECT_TRUE(lasers.GetActive());
        EXPECT_EQ(watch.Told, QList<ILaserHandler *>({pointer}));
        // The machine's pointer is one whose laser mode sends the tables' laser programs.
        EXPECT_TRUE(lasers.IsNcCodeLaserActive());

        // Switching pulses DB60.0.3 (here without a PLC: reported), only when the
        // wanted state differs from the PLC's: the pulse toggles.
        pointer->SetActive(true);
        EXPECT_TRUE(messages.isEmpty());
        pointer->SetActive(false);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.front().startsWith("Laserbetrieb umschalten: Der Befehl hat die Maschine nicht erreicht"))
            << messages.front().toStdString();
        valmor.PlcData().LoadMachineControl({0});
        EXPECT_FALSE(lasers.GetActive());
        lasers.SetActive(false);
        EXPECT_EQ(messages.size(), 1);

        // No laser pointer in the control's user data: not offered.
        valmor.ConfigData().LoadDataHex({0});
        EXPECT_FALSE(pointer->GetEnabled());
        valmor.ConfigData().LoadDataHex({1});
        valmor.LaserPointer().SetEnabled(false);
        EXPECT_FALSE(pointer->GetEnabled());
        // Leaving the laser control switches off, which sends nothing while it is off.
        valmor.LaserPointer().SetEnabled(true);
        valmor.SetLaserControl(nullptr);
        EXPECT_EQ(messages.size(), 1);
        valmor.SetLaserControl(&lasers);
    }
    // The module takes its pointer with it.
    EXPECT_EQ(lasers.HandlerCount(), 0);
    lasers.RemoveClient(&watch);
}

namespace
{
// The module's data-change entry, as the OPC client kit calls it.
class TValmorOpcProbe : public TdmValmorOPC
{
public:
    using TdmValmorOPC::TdmValmorOPC;
    void TableState(const QList<int> &Words, quint16 Quality)
    {
        DataChange(gPlcData, 1, QVariant::fromValue(Words), Quality);
    }
    void Deliver(TGroup Group, int Item, const QVariant &Value, quint16 Quality) { DataChange(Group, Item, Value, Quality); }
};
} // namespace

// What the module reads is the control's only when the server vouches for it: good
// quality, or the first read after switching on (quality 0) while the server reports the
// control ready. A server no control answers holds its own start values (no tables, no
// words) and resends the last values it had as uncertain once the control is gone:
// neither is taken, and the operator sees what the module shows without a server (the
// configuration's start values: two tables of four edges) until the control answers.
TEST_F(ValmorModuleTest, ValuesTheServerDoesNotVouchForAreNotTaken)
{
    TJoblistOwner::TOptions options;
    options.Threaded = false;
    options.MachineFactory = [] { return std::unique_ptr<TMachine>(); };
    QTemporaryDir dir;
    TdmSinumerik state{TMmcFolders(dir.path())};
    const bool readyBefore = PlcModuleHandler().ServerReady();
    // What the module shows: table count, edges of tables 1 to 3, float 0, hex entry 1,
    // laser mode, running mode of table 1, control word 24, speeds, tool in spindle.
    using TView = QList<double>;
    const TView withoutServer = {2, 4, 4, 0, 0, 255, 0, trmFinished, 0, 0, 0, 0};
    const TView fromTheControl = {3, 2, 2, 1, 2.5, 0x0F, 1, trmRunning, 0x2, 1200, 1500, 7};
    for (const TVouchCase &c : cVouchCases) {
        SCOPED_TRACE(testing::Message() << "server ready " << c.ServerReady << ", quality " << c.Quality);
        PlcModuleHandler().SetServerReady(c.ServerReady);
        state.ActState().SetSpeedRate(0);
        state.CmdState().SetSpeedRate(0);
        TdmValmor valmor(Tables, Joblist, Pool, options);
        TValmorOpcProbe opc(TOpcClientSettings{}, valmor, &state);
        using G = TdmValmorOPC;
        const QList<int> words = [] {
            QList<int> w(TSpecialPlcData::TableControlWords, 0);
            w[24] = 0x2;
            return w;
        }();
        const std::pair<G::TGroup, QVariant> items[] = {
            {G::gConfigData, 3}, {G::gConfigData, 1}, {G::gConfigData, 2},
            {G::gConfigData, QVariant::fromValue(QList<int>{3, 2, 2, 1})},
            {G::gConfigData, QVariant::fromValue(QList<double>{2.5})},
            {G::gConfigData, QVariant::fromValue(QList<int>{0, 0x0F})},
            {G::gPlcData, QVariant::fromValue(QList<int>{0x08})},
            {G::gPlcData, QVariant::fromValue(QList<int>{0, 0x1})},
            {G::gPlcData, QVariant::fromValue(words)},
            {G::gPlcData, QVariant::fromValue(QList<int>{1200})},
            {G::gPlcData, QVariant::fromValue(QList<int>{1500})},
            {G::gPlcData, QVariant::fromValue(QList<int>{7})},
        };
        for (int i = 0; i < int(std::size(items)); ++i)
            opc.Deliver(items[i].first, i % 6, items[i].second, c.Quality);
        const TSpecialConfigData &cfg = valmor.ConfigData();
        const TView view = {double(Tables.GetTableCount()), double(cfg.GetEdgeCount(1)), double(cfg.GetEdgeCount(2)),
                            double(cfg.GetEdgeCount(3)), cfg.GetUserDataFloat(0), double(cfg.GetUserDataHex(1)),
                            double(valmor.Laserbetrieb()), double(valmor.PlcData().GetRunningMode(1)),
                            double(opc.ControlWords()[24]), double(state.ActState().SpeedRate()),
                            double(state.CmdState().SpeedRate()), double(valmor.PlcData().ToolInSpindle())};
        EXPECT_EQ(view, c.Taken ? fromTheControl : withoutServer);
    }
    PlcModuleHandler().SetServerReady(readyBefore);
}

// While the server is cut off from the control it sends the last table-state words with
// uncertain quality. A table that ran then and does not run when good words come again
// (the control started afresh, or the run ended unseen) was interrupted: nothing is
// counted, the table goes inactive and the operator is told; one that still runs goes on.
TEST_F(ValmorModuleTest, ARunCutOffFromTheControlIsInterruptedUnlessItStillRuns)
{
    TJoblistOwner::TOptions options;
    options.Threaded = false;
    options.MachineFactory = [] { return std::unique_ptr<TMachine>(); };
    struct Case {
        const char *What;
        QList<int> Fresh; // the table-state words when the link returns
        int Mode;         // table 1's running mode then
        bool Interrupted;
    };
    const Case cases[] = {
        {"the control kept running", {0, 0x1}, trmRunning, false},
        {"the control started afresh", {0, 0}, trmFinished, true},
        {"the control reports the table ready", {0x1, 0}, trmReady, true},
        {"the control reports an abort", {0, 0, 0x1}, trmAborted, true},
    };
    for (const Case &c : cases) {
        TdmValmor valmor(Tables, Joblist, Pool, options);
        QStringList messages;
        valmor.OnMessage = [&](const QString &M) { messages << M; };
        TValmorOpcProbe opc(TOpcClientSettings{}, valmor, nullptr);
        opc.Initialize(); // no control: the default tables
        ConnectPlc();
        TJobControl &jobs = valmor.Production().JobControl();
        opc.TableState({0, 0x1}, OpcQuality::Good);
        Tables.SetActive(1, true);
        ASSERT_TRUE(Tables.GetRunning(1)) << c.What;
        messages.clear();

        // Cut off: the server's last words, uncertain; then the fresh ones, still
        // uncertain while the link comes back: the table keeps its mode meanwhile.
        opc.TableState({0, 0x1}, OpcQuality::Uncertain);
        EXPECT_EQ(messages.filter("Tisch 1: Verbindung zur Steuerung verloren").size(), 1) << c.What;
        opc.TableState(c.Fresh, OpcQuality::Uncertain);
        EXPECT_TRUE(Tables.GetRunning(1)) << c.What;
        EXPECT_TRUE(Tables.GetActive(1)) << c.What;

        opc.TableState(c.Fresh, OpcQuality::Good);
        EXPECT_EQ(Tables.GetRunningMode(1), c.Mode) << c.What;
        EXPECT_EQ(jobs.Interrupted(1), c.Interrupted) << c.What;
        EXPECT_EQ(Tables.GetActive(1), !c.Interrupted) << c.What;
        EXPECT_EQ(messages.filter("Tisch 1: Auftrag unterbrochen").size(), c.Interrupted ? 1 : 0)
            << c.What << messages.join('\n').toStdString();
        // Switched active again by the operator, the mark goes.
        if (c.Interrupted) {
            Tables.SetActive(1, true);
            EXPECT_FALSE(jobs.Interrupted(1)) << c.What;
        }
        Tables.SetActive(1, false);
        opc.Finalize();
    }
}

namespace
{
// The control side of program transfers: which tables had their programs cleared.
class TClearLog : public TEkNamedPersistent, public virtual IProgramTransferHandler
{
public:
    void ClearPrograms(int TableId, const QStringList &) override { Cleared << TableId; }
    bool TransferPrograms(int, const QStringList &) override { return false; }
    QString FullNcPath() override { return QString(); }
    QList<int> Cleared;
};
} // namespace

// A start after the program was ended while the control held jobs, and a link that comes
// back: when the control's table states come fresh, the tables show the running modes the
// control reports, and a table neither switched on here nor running on the machine has
// its programs cleared there (what is left there is no job of this list, yet the machine
// would report the table ready with it). A running table keeps its programs; further
// words of the same answer clear nothing more.
TEST_F(ValmorModuleTest, WhenTheControlAnswersIdleTablesAreClearedAndShowItsModes)
{
    TJoblistOwner::TOptions options;
    options.Threaded = false;
    options.MachineFactory = [] { return std::unique_ptr<TMachine>(); };
    struct Case {
        const char *What;
        QList<int> Words;   // the control's table-state words when it answers
        bool Table1On;      // switched on here before the control answered
        QList<int> Cleared; // tables cleared on the control once it answered
        QList<int> Modes;   // the running modes of tables 1 and 2 then
    };
    const Case cases[] = {
        // Without a control the module counts four tables; the words name tables 1 and 2.
        {"both tables ready with old programs", {0x3, 0}, false, {1, 2, 3, 4}, {trmReady, trmReady}},
        {"table 2 still running", {0x1, 0x2}, false, {1, 3, 4}, {trmReady, trmRunning}},
        {"table 1 switched on here", {0x1, 0}, true, {2, 3, 4}, {trmReady, trmFinished}},
        {"nothing left on the control", {0, 0}, false, {1, 2, 3, 4}, {trmFinished, trmFinished}},
    };
    TClearLog log;
    IProgramTransferHandler *before = TransferModule().TransferHandler();
    TransferModule().SetTransferHandler(&log);
    ConnectPlc();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        TdmValmor valmor(Tables, Joblist, Pool, options);
        TValmorOpcProbe opc(TOpcClientSettings{}, valmor, nullptr);
        opc.Initialize();
        if (c.Table1On)
            Tables.SetActive(1, true);
        log.Cleared.clear();

        opc.TableState(c.Words, OpcQuality::Good);
        EXPECT_EQ(log.Cleared, c.Cleared);
        EXPECT_EQ((QList<int>{Tables.GetRunningMode(1), Tables.GetRunningMode(2)}), c.Modes);
        // The same answer goes on: nothing more is cleared.
        opc.TableState(c.Words, OpcQuality::Good);
        EXPECT_EQ(log.Cleared, c.Cleared);

        // The link goes and comes back with the same words: the control answers anew.
        log.Cleared.clear();
        opc.TableState(c.Words, OpcQuality::Uncertain);
        EXPECT_TRUE(log.Cleared.isEmpty());
        opc.TableState(c.Words, OpcQuality::Good);
        EXPECT_EQ(log.Cleared, c.Cleared);
        EXPECT_EQ((QList<int>{Tables.GetRunningMode(1), Tables.GetRunningMode(2)}), c.Modes);

        Tables.SetActive(1, false);
        opc.Finalize();
    }
    // The control counts two tables more after it answered: only they are cleared.
    {
        TdmValmor valmor(Tables, Joblist, Pool, options);
        TValmorOpcProbe opc(TOpcClientSettings{}, valmor, nullptr);
        opc.Initialize();
        opc.TableState({0, 0}, OpcQuality::Good);
        ASSERT_EQ(Tables.GetTableCount(), 4);
        log.Cleared.clear();
        valmor.ConfigData().LoadDataInt({6, 1, 1, 1, 1, 1, 1});
        EXPECT_EQ(Tables.GetTableCount(), 6);
        EXPECT_EQ(log.Cleared, (QList<int>{5, 6}));
        opc.Finalize();
    }
    TransferModule().SetTransferHandler(before);
}

// The tool synchronisation against a stand-in of the server's tool object, on the sample
// machine: the tool walk, the tools' operating data going to the control after a load
// and coming back in read cycles after production, and tool measurements correcting the
// configuration's wear.

#include "JoblistTestEnv.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"
#include "MachineSpecific/Sinumerik/OvSinumerikToolServer.h"
#include "ToolSyncFitting.h"

#include <QTimer>

#include <QMap>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <utility>

namespace
{
// Every write of the tool geometry goes to the server's journal (null: none kept).
class TFakeToolEdge : public TEkInterfacedObject, public virtual IToolData
{
public:
    TFakeToolEdge(QStringList *Journal, int TNr, int DNr)
        : FJournal(Journal)
        , FName(QStringLiteral("T%1 D%2").arg(TNr).arg(DNr))
    {
    }
    void BeginUpdate() override { Log("begin"); }
    void EndUpdate() override { Log("end"); }
    void SetToolType(int Value) override { Log("type", {double(Value)}); }
    void SetRadius(double Value) override { Log("radius", {Value}); }
    void SetRadiusWear(double Value) override { Log("radius wear", {Value}); }
    void SetLeng(double X, double Y, double Z) override { Log("leng", {X, Y, Z}); }
    void SetLengWear(double X, double Y, double Z) override { Log("leng wear", {X, Y, Z}); }
    void SetBase(double X, double Y, double Z) override { Log("base", {X, Y, Z}); }

private:
    void Log(const char *What, std::initializer_list<double> Values = {})
    {
        if (!FJournal)
            return;
        QString line = FName + ' ' + What;
        for (double v : Values)
            line += ' ' + QString::number(v);
        FJournal->append(line);
    }
    QStringList *FJournal;
    QString FName;
};

// The control's operating data of every tool edge: three values each.
struct TFakeControlData {
    QList<double> Values = QList<double>(3, 0.0);
    int State = IUserData::udsNone;
    int Reads = 0;
    int Writes = 0;
};

class TFakeUserData : public TEkInterfacedObject, public virtual IUserData
{
public:
    TFakeUserData(TFakeControlData &Data, QStringList *Journal, int TNr, int DNr)
        : FData(Data)
        , FJournal(Journal)
        , FName(QStringLiteral("T%1 D%2").arg(TNr).arg(DNr))
    {
    }
    int UserDataCount() override { return int(FData.Values.size()); }
    double UserData(int Index) override { return FData.Values.value(Index - 1); }
    void SetUserData(int Index, double Value) override
    {
        FData.Values[Index - 1] = Value;
        if (FJournal)
            FJournal->append(QStringLiteral("%1 user %2 %3").arg(FName).arg(Index).arg(Value));
    }
    void ReadUserData() override
    {
        ++FData.Reads;
        FData.State = udsReading;
    }
    void WriteUserData() override
    {
        if (FJournal)
            FJournal->append(FName + " user write");
        ++FData.Writes;
        FData.State = udsWriting;
    }
    int UserDataState() override { return FData.State; }

private:
    TFakeControlData &FData;
    QStringList *FJournal;
    QString FName;
};

class TFakeToolServer : public TEkInterfacedObject, public virtual IToolServer2
{
public:
    std::shared_ptr<IToolData> ToolData(int TNr, int DNr) override
    {
        if (DelayMs > 0)
            QThread::msleep(DelayMs);
        ++Edges;
        return std::make_shared<TFakeToolEdge>(KeepJournal ? &Journal : nullptr, TNr, DNr);
    }
    std::shared_ptr<IUserData> UserData(int TNr, int DNr) override
    {
        if (DelayMs > 0)
            QThread::msleep(DelayMs);
        return std::make_shared<TFakeUserData>(Data[{TNr, DNr}], KeepJournal ? &Journal : nullptr, TNr, DNr);
    }
    // A slow server: each tool's question takes this long.
    unsigned long DelayMs = 0;
    // The writes in the order they came.
    bool KeepJournal = false;
    QStringList Journal;
    void SetAllStates(int State)
    {
        for (TFakeControlData &d : Data)
            d.State = State;
    }
    QMap<std::pair<int, int>, TFakeControlData> Data;
    int Edges = 0;
};

struct TWalkEntry {
    IInterface *Obj;
    int TNr;
    int DNr;
};

class ToolSyncTest : public JoblistEnvTest
{
protected:
    void SetUp() override
    {
        JoblistEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        Sync = std::make_unique<TSinumerikToolServer>();
        Sync->SaveMachine = [this] { ++Saves; };
        // A drill and a saw blade in places with edge numbers.
        TToolSyncFitting::TFitted where;
        ASSERT_TRUE(Fitting.Fit<TDrillTool>(*Sync, Machine(), where));
        where = {};
        ASSERT_TRUE(Fitting.Fit<TSawTool>(*Sync, Machine(), where));
    }
    void BeforeJoblistGoes() override
    {
        Fitting.Clear();
        Sync.reset();
    }
    std::vector<TWalkEntry> Walk()
    {
        std::vector<TWalkEntry> result;
        Sync->WalkTools(Machine(), 0, [&](IInterface *Obj, int TNr, int DNr) {
            result.push_back({Obj, TNr, DNr});
            return false;
        });
        return result;
    }
    // The first held tool (edge number above 0) supporting I.
    template <class I> TWalkEntry FirstTool()
    {
        for (const TWalkEntry &e : Walk())
            if (e.DNr > 0 && Supports<I>(e.Obj))
                return e;
        return {nullptr, 0, 0};
    }
    // Connects a server and lets the load's writes end: even a fast server's pass can
    // take more than one slice on a loaded machine under the sanitizers.
    [[nodiscard]] bool Load(std::shared_ptr<TFakeToolServer> Server)
    {
        Sync->SetToolServer(std::move(Server));
        return QTest::qWaitFor([&] { return !Sync->WritePassRunning(); }, 30000);
    }

    std::unique_ptr<TSinumerikToolServer> Sync;
    TToolSyncFitting Fitting;
    int Saves = 0;
};
} // namespace

TEST_F(ToolSyncTest, TheWalkHandsPlacesWithEdgeZeroAndSkipsDisabledSubtrees)
{
    const std::vector<TWalkEntry> all = Walk();
    ASSERT_FALSE(all.empty());
    int tools = 0;
    for (const TWalkEntry &e : all) {
        EXPECT_GT(e.TNr, 0);
        // What comes with an edge number is a held tool.
        if (e.DNr > 0) {
            EXPECT_NE(Supports<IAbstractTool>(e.Obj), nullptr);
            ++tools;
        }
    }
    EXPECT_GT(tools, 0);
    // A disabled unit hides everything below it.
    IEnabled *unit = nullptr;
    int hidden = 0;
    auto *children = Supports<ISubStructure>(Machine());
    ASSERT_NE(children, nullptr);
    for (int i = 0; i < children->SubItemCount() && !unit; ++i) {
        auto *enabled = Supports<IEnabled>(children->GetSubItem(i));
        if (!enabled || !enabled->GetEnabled())
            continue;
        enabled->SetEnabled(false);
        hidden = int(all.size() - Walk().size());
        if (hidden > 0)
            unit = enabled;
        else
            enabled->SetEnabled(true);
    }
    ASSERT_NE(unit, nullptr) << "no enabled unit holds tools";
    for (const TWalkEntry &e : Walk())
        EXPECT_NE(Supports<IEnabled>(e.Obj), unit);
    unit->SetEnabled(true);
    EXPECT_EQ(Walk().size(), all.size());
    // The walk stops at the first true answer.
    int calls = 0;
    EXPECT_TRUE(Sync->WalkTools(Machine(), 0, [&](IInterface *, int, int) { return ++calls == 2; }));
    EXPECT_EQ(calls, 2);
}

TEST_F(ToolSyncTest, AMeasurementCorrectsTheWearOfItsToolAndSavesTheMachine)
{
    const TWalkEntry router = FirstTool<ICylinderTool>();
    ASSERT_NE(router.Obj, nullptr);
    auto *cylinder = Supports<ICylinderTool>(router.Obj);
    const double diameterWear = cylinder->DiameterWear();
    const double lengthWear = cylinder->LengthWear();
    int changes = 0;
    Sync->OnReloadData = [&](TBaseMachineClient *) { ++changes; };
    ASSERT_TRUE(MachineHandler().ToolMeasure() == Sync.get());
    EXPECT_TRUE(MachineHandler().ToolMeasure()->ToolMeasured(router.TNr, router.DNr, -0.1, 0.05));
    EXPECT_NEAR(cylinder->DiameterWear(), diameterWear + 0.1, 1e-9);
    EXPECT_NEAR(cylinder->LengthWear(), lengthWear - 0.1, 1e-9);
    EXPECT_EQ(Saves, 1);
    EXPECT_EQ(changes, 1); // the machine told its clients, which reload and send again
    EXPECT_EQ(Sync->LastMeasure().DeltaR, 0.05);

    const TWalkEntry saw = FirstTool<IDiskTool>();
    ASSERT_NE(saw.Obj, nullptr);
    auto *disk = Supports<IDiskTool>(saw.Obj);
    const double edgeWear = disk->GetEdgeWidthWear();
    const double bladeWear = disk->GetBladeDiameterWear();
    EXPECT_TRUE(Sync->ToolMeasured(saw.TNr, saw.DNr, -0.1, 0.05));
    EXPECT_NEAR(disk->GetEdgeWidthWear(), edgeWear + 0.1, 1e-9);
    EXPECT_NEAR(disk->GetBladeDiameterWear(), bladeWear - 0.1, 1e-9);
    EXPECT_EQ(Saves, 2);

    // Numbers of no cylinder or disk tool: nothing changes, nothing is saved.
    EXPECT_FALSE(Sync->ToolMeasured(9999, 1, 1, 1));
    EXPECT_FALSE(Sync->ToolMeasured(router.TNr, router.DNr + 50, 1, 1));
    EXPECT_EQ(Saves, 2);
    EXPECT_NEAR(cylinder->LengthWear(), lengthWear - 0.1, 1e-9);
}

TEST_F(ToolSyncTest, OperatingDataGoToTheControlAfterALoadUnlessItIsBusy)
{
    const TWalkEntry router = FirstTool<IToolUserData>();
    ASSERT_NE(router.Obj, nullptr);
    auto *own = Supports<IToolUserData>(router.Obj);
    own->SetUserDataCount(2);
    own->SetUserData(0, 1.5);
    own->SetUserData(1, 2.5);
    auto server = std::make_shared<TFakeToolServer>();
    const auto edgeKey = std::make_pair(router.TNr, router.DNr);
    const auto toolKey = std::make_pair(router.TNr, 0);
    // The control is still reading the edge: its data are left alone.
    server->Data[edgeKey].State = IUserData::udsReading;
    ASSERT_TRUE(Load(server));
    EXPECT_GT(server->Edges, 0);
    EXPECT_EQ(server->Data[edgeKey].Writes, 0);
    // Idle: the smaller count goes, values from 1 on the control's side.
    Sync->SetToolServer(nullptr);
    server->SetAllStates(IUserData::udsOK);
    ASSERT_TRUE(Load(server));
    const TFakeControlData &edge = server->Data[edgeKey];
    EXPECT_EQ(edge.Writes, 1);
    EXPECT_EQ(edge.Values, (QList<double>{1.5, 2.5, 0.0}));
    // Tools without operating data write nothing; the tool's own data (edge number 0)
    // went with both loads.
    int others = 0;
    for (auto it = server->Data.cbegin(); it != server->Data.cend(); ++it)
        if (it.key() != edgeKey && it.key() != toolKey)
            others += it->Writes;
    EXPECT_EQ(others, 0);
    EXPECT_EQ(server->Data[toolKey].Writes, 2);
}

TEST_F(ToolSyncTest, ReadCyclesAfterProductionWaitForTheControlThenTakeItsData)
{
    TTableControl tables;
    tables.ServerLink().SetTableCount(2);
    Sync->SetTableControl(&tables);
    auto server = std::make_shared<TFakeToolServer>();
    ASSERT_TRUE(Load(server));

    // A table that never ran starts no cycle; one that ran and finished does.
    tables.ServerLink().SetRunningMode(1, trmAborted);
    tables.ServerLink().SetRunningMode(1, trmFinished);
    EXPECT_FALSE(Sync->ReadCyclePending());
    tables.ServerLink().SetRunningMode(2, trmRunning);
    tables.ServerLink().SetRunningMode(2, trmFinished);
    ASSERT_TRUE(Sync->ReadCyclePending());
    EXPECT_EQ(Sync->ReadCycleInterval(), TSinumerikToolServer::ReadCycleMs);

    // The cycle asks the control to read every tool's data.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sync->StillReading() > 0; }, 2000));
    const int tools = Sync->StillReading();
    ASSERT_GE(tools, 4);
    int reads = 0;
    for (const TFakeControlData &d : server->Data) {
        EXPECT_GE(d.Reads, 1); // an edge shared by two carriers of data is read by each
        reads += d.Reads;
    }
    EXPECT_EQ(reads, tools);
    EXPECT_EQ(Sync->ReadCycleInterval(), TSinumerikToolServer::ReadCycleMs + TSinumerikToolServer::StillReadingMs * tools);

    // Three tools still reading: the next look comes 3 x 50 ms later, nothing is saved.
    Sync->SetToolServer(nullptr);
    ASSERT_TRUE(Load(server)); // the load writes nothing: no tool has operating data
    server->SetAllStates(IUserData::udsOK);
    int reading = 0;
    for (TFakeControlData &d : server->Data) {
        d.Values = {double(d.Reads), 7.0, 8.0};
        if (reading < 3 && d.Reads == 1) {
            d.State = IUserData::udsReading;
            ++reading;
        }
    }
    Machine()->ReadUserData();
    EXPECT_EQ(Sync->StillReading(), 3);
    EXPECT_EQ(Sync->ReadCycleInterval(), TSinumerikToolServer::ReadCycleMs + 3 * TSinumerikToolServer::StillReadingMs);
    EXPECT_EQ(Saves, 0);

    // All read: the tools take the control's data (their count grows), saved once.
    server->SetAllStates(IUserData::udsOK);
    Machine()->ReadUserData();
    EXPECT_EQ(Sync->StillReading(), 0);
    EXPECT_EQ(Saves, 1);
    const TWalkEntry router = FirstTool<IToolUserData>();
    auto *own = Supports<IToolUserData>(router.Obj);
    ASSERT_EQ(own->UserDataCount(), 3);
    EXPECT_EQ(own->UserData(1), 7.0);
    EXPECT_EQ(own->UserData(2), 8.0);
    Sync->SetTableControl(nullptr);
}

// A pass over many tools of a slow server gives the event loop back between its slices
// and goes on from there; a change of the configuration cuts it short and starts the
// cycle again.
TEST_F(ToolSyncTest, ReadPassesGoOnInSlicesAndStartAgainAfterAChange)
{
    auto server = std::make_shared<TFakeToolServer>();
    ASSERT_TRUE(Load(server));
    server->DelayMs = TSinumerikToolServer::ReadSliceMs + 5; // one tool per slice
    Machine()->ReadUserData();
    ASSERT_TRUE(Sync->ReadPassRunning());
    int reads = 0;
    for (const TFakeControlData &d : server->Data)
        reads += d.Reads;
    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Sync->ReadPassRunning(); }, 10000));
    reads = 0;
    for (const TFakeControlData &d : server->Data)
        reads += d.Reads;
    EXPECT_GE(reads, 4);
    EXPECT_EQ(Sync->StillReading(), reads);

    // The next pass takes over; the configuration changes under it.
    Machine()->ReadUserData();
    ASSERT_TRUE(Sync->ReadPassRunning());
    Sync->ReloadData();
    EXPECT_FALSE(Sync->ReadPassRunning());
    EXPECT_EQ(Sync->StillReading(), 0);
    EXPECT_TRUE(Sync->ReadCyclePending());
    EXPECT_EQ(Saves, 0);
    server->DelayMs = 0;
}

// Operating data for every carrier of the configuration (distinct values), so a load
// writes both geometry and operating data.
static void GiveEveryCarrierData(TSinumerikToolServer &Sync, IMachine *Machine)
{
    int n = 0;
    Sync.WalkTools(Machine, 0, [&](IInterface *Obj, int, int) {
        if (auto *own = Supports<IToolUserData>(Obj)) {
            own->SetUserDataCount(2);
            own->SetUserData(0, ++n);
            own->SetUserData(1, n + 0.5);
        }
        return false;
    });
}

// The load's writes over a slow server: the program gets its event loop back after the
// first slice, the rest goes on from there, a read asked for meanwhile waits for the
// writes, and the control ends with exactly the writes, in exactly the order, of a
// pass done at once.
TEST_F(ToolSyncTest, ALoadWritesInSlicesWhatAPassAtOnceWrites)
{
    GiveEveryCarrierData(*Sync, Machine());
    auto once = std::make_shared<TFakeToolServer>();
    once->KeepJournal = true;
    ASSERT_TRUE(Load(once));
    ASSERT_GT(once->Edges, 3);
    ASSERT_FALSE(once->Journal.filter(" user write").isEmpty());
    Sync->SetToolServer(nullptr);

    auto slow = std::make_shared<TFakeToolServer>();
    slow->KeepJournal = true;
    slow->DelayMs = TSinumerikToolWritePass::SliceMs + 5; // one tool per slice
    const int before = Sync->ToolsWritten();
    Sync->SetToolServer(slow);
    ASSERT_TRUE(Sync->WritePassRunning());
    EXPECT_EQ(slow->Edges, 1);
    EXPECT_EQ(Sync->ToolsWritten(), before + 1);
    Machine()->ReadUserData();
    int turns = 0;
    QTimer probe;
    probe.callOnTimeout([&] {
        ++turns;
        if (Sync->WritePassRunning()) {
            for (const TFakeControlData &d : std::as_const(slow->Data))
                EXPECT_EQ(d.Reads, 0) << "read while the load still writes";
        }
    });
    probe.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Sync->WritePassRunning(); }, 30000));
    probe.stop();
    EXPECT_GE(turns, once->Edges / 2);
    EXPECT_EQ(slow->Journal, once->Journal);
    EXPECT_EQ(Sync->ToolsWritten(), before + once->Edges);
    for (auto it = once->Data.cbegin(); it != once->Data.cend(); ++it) {
        EXPECT_EQ(slow->Data[it.key()].Values, it->Values);
        EXPECT_EQ(slow->Data[it.key()].Writes, it->Writes);
    }
    // The deferred read came once the writes were done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sync->StillReading() > 0; }, 10000));
    slow->DelayMs = 0;
}

// A change of the configuration under a running load: the rest of the pass is dropped,
// the new configuration is written from the start, and the tools that went are never
// written again (under ASan a pass holding them would read freed memory).
TEST_F(ToolSyncTest, AChangeDuringTheLoadWritesTheNewConfigurationOnly)
{
    TToolSyncFitting::TFitted where;
    TToolSyncFitting extra;
    ASSERT_TRUE(extra.Fit<TDrillTool>(*Sync, Machine(), where));
    GiveEveryCarrierData(*Sync, Machine());
    // The drill's own operating data (its empty place still has an edge to write).
    const QString gone = QStringLiteral("T%1 D%2 user").arg(where.TNr).arg(where.DNr);

    auto slow = std::make_shared<TFakeToolServer>();
    slow->KeepJournal = true;
    slow->DelayMs = TSinumerikToolWritePass::SliceMs + 5;
    Sync->SetToolServer(slow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow->Edges >= 2; }, 10000));
    ASSERT_TRUE(Sync->WritePassRunning());
    // The control has done the writes so far; the drill leaves and is freed, and the
    // machine tells its clients.
    slow->SetAllStates(IUserData::udsOK);
    const qsizetype mark = slow->Journal.size();
    extra.Clear();
    Machine()->Changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Sync->WritePassRunning(); }, 30000));
    const QStringList after = slow->Journal.mid(mark);
    EXPECT_TRUE(after.filter(gone).isEmpty()) << after.filter(gone).join('\n').toStdString();

    // What came after the change is a whole load of the new configuration.
    Sync->SetToolServer(nullptr);
    auto once = std::make_shared<TFakeToolServer>();
    once->KeepJournal = true;
    once->Data = slow->Data; // the same control (none of its edges reading or writing)
    for (TFakeControlData &d : once->Data) {
        d.Writes = 0;
        d.State = IUserData::udsOK;
    }
    ASSERT_TRUE(Load(once));
    EXPECT_EQ(after, once->Journal);
    slow->DelayMs = 0;
}

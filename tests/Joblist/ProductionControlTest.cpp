// Table control, the timer pool on a clock of the test's own, job control over fake job
// and stop handlers, and the run-time clocks.

#include "Joblist/EkTimerPool.h"
#include "Joblist/OvJobControlling.h"
#include "Generator/OvBaseMachine.h"
#include "Joblist/OvJobListCodeHandlerImpl.h"
#include "Joblist/OvJoblistImpl.h"
#include "Joblist/OvJobsImpl.h"
#include "Joblist/OvRunData.h"
#include "Joblist/OvTableControlImpl.h"
#include "Common/EkCommon.h"

#include <gtest/gtest.h>

namespace
{
class TRecordingTableClient : public TEkNamedPersistent,
                              public virtual ITableCountClient,
                              public virtual ITableActiveClient,
                              public virtual ITableEdgeClient,
                              public virtual ITableJobReadyClient,
                              public virtual ITableCoupledClient
{
public:
    void TableCountChanged(ITableControl *T) override { Log << QStringLiteral("count %1").arg(T->GetTableCount()); }
    void ActiveChanged(ITableControl *, int Table) override { Log << QStringLiteral("active %1").arg(Table); }
    void TableEdgeCountChanged(ITableControl *, int Table) override { Log << QStringLiteral("edges %1").arg(Table); }
    void EdgeUpChanged(ITableControl *, int Table, int Edge) override { Log << QStringLiteral("up %1.%2").arg(Table).arg(Edge); }
    void JobReadyChanged(ITableControl *, int Table) override { Log << QStringLiteral("ready %1").arg(Table); }
    void CoupledChanged(ITableControl *, int Table) override { Log << QStringLiteral("coupled %1").arg(Table); }
    QStringList Log;
};

class TFakeServer : public TEkNamedPersistent, public virtual ITableControlServer
{
public:
    void SetCoupled(int Table, int Value) override { Log << QStringLiteral("coupled %1=%2").arg(Table).arg(Value); }
    void SetEdgeUp(int Table, int Index, bool Value, int) override
    {
        Log << QStringLiteral("up %1.%2=%3").arg(Table).arg(Index).arg(Value);
    }
    void SetJobReady(int Table, bool Value) override { Log << QStringLiteral("jobready %1=%2").arg(Table).arg(Value); }
    void SetServerLink(ITableControlServerLink *L) override
    {
        Link = L;
        if (Link) {
            Link->SetTableCount(Tables);
            for (int t = 1; t <= Tables; ++t)
                Link->SetEdgeCount(t, 2);
        }
    }
    ITableControlServerLink *Link = nullptr;
    int Tables = 2;
    QStringList Log;
};
} // namespace

TEST(TableControl, WithoutServerCommandsStoreWithOneOnlyTheServerHears)
{
    TTableControl tc;
    tc.SetTableCount(2);
    TRecordingTableClient client;
    tc.AddClient(&client);
    client.Log.clear();
    tc.SetJobReady(1, true);
    EXPECT_TRUE(tc.GetJobReady(1));
    EXPECT_EQ(client.Log, QStringList { "ready 1" });

    TFakeServer server;
    tc.SetTableControlServer(&server);
    client.Log.clear();
    tc.SetJobReady(2, true);
    tc.SetCoupled(2, 3);
    tc.SetEdgeUp(2, 1, true, 0);
    EXPECT_FALSE(tc.GetJobReady(2));   // until the server pushes it
    EXPECT_EQ(tc.GetCoupled(2), 3);    // stored at once as well
    EXPECT_FALSE(tc.GetEdgeUp(2, 1));
    EXPECT_EQ(server.Log, (QStringList { "jobready 2=1", "coupled 2=3", "up 2.1=1" }));
    EXPECT_EQ(client.Log, QStringList { "coupled 2" });
    tc.SetEdgeUp(2, 1, true);          // the server's report
    tc.SetEdgeUp(2, 1, true);          // already set: nothing
    EXPECT_EQ(client.Log, (QStringList { "coupled 2", "up 2.1" }));

    // Tables beyond the count read aborted and ignore commands.
    EXPECT_EQ(tc.GetRunningMode(5), trmAborted);
    EXPECT_TRUE(tc.GetAborted(5));
    tc.SetActive(5, true);
    EXPECT_FALSE(tc.GetActive(5));

    client.Log.clear();
    tc.SetTableControlServer(nullptr);
    EXPECT_EQ(tc.GetTableCount(), 0);
    EXPECT_EQ(client.Log, (QStringList { "edges 2", "edges 1", "count 0" }));
    tc.RemoveClient(&client);
}

TEST(TableControl, ANewClientHearsTheWholeState)
{
    TTableControl tc;
    TFakeServer server;
    tc.SetTableControlServer(&server);
    tc.SetEdgeUp(1, 2, true);
    TRecordingTableClient client;
    tc.AddClient(&client);
    EXPECT_EQ(client.Log, (QStringList { "count 2", "active 1", "ready 1", "coupled 1", "up 1.1", "up 1.2", "active 2",
                              "ready 2", "coupled 2", "up 2.1", "up 2.2" }));
    tc.RemoveClient(&client);
    tc.SetTableControlServer(nullptr);
}

namespace
{
class TimerPoolTest : public ::testing::Test
{
protected:
    void SetUp() override { FPool.SetClock([this] { return FNow; }); }
    void Advance(qint64 Ms, qint64 Step = 10)
    {
        for (qint64 t = 0; t < Ms; t += Step) {
            FNow += Step;
            FPool.Tick();
        }
    }
    qint64 FNow = 1'000'000'000'000; // far beyond any 32-bit tick
    TTimerPool FPool;
};
} // namespace

TEST_F(TimerPoolTest, ThePeriodIsTheLargestCommonStepOfAtLeast10Ms)
{
    struct TCase {
        std::vector<qint64> Intervals;
        qint64 Period;
    };
    for (const TCase &c : std::vector<TCase> { { { 3 }, 10 }, { { 100, 500 }, 100 }, { { 100, 250 }, 50 }, { {}, 0 } }) {
        TTimerPool pool;
        pool.SetClock([] { return 0; });
        for (const qint64 i : c.Intervals)
            pool.Add({}, i);
        EXPECT_EQ(pool.Interval(), c.Period);
    }
}

TEST_F(TimerPoolTest, OneTimeTimersFireOnceDueFiveMsEarlyAndTheirHandlesAreNotReused)
{
    std::vector<int> fired;
    const int first = FPool.AddOneTime([&](int H, qint64, qint64) { fired.push_back(H); }, 100);
    FNow += 94;
    FPool.Tick();
    EXPECT_TRUE(fired.empty());
    FNow += 1; // 95 ms: due
    FPool.Tick();
    EXPECT_EQ(fired, std::vector<int> { first });
    EXPECT_FALSE(FPool.Contains(first));
    FPool.Remove(first); // fired already: nothing
    RemoveTimer(-1);
    const int second = FPool.AddOneTime({}, 100);
    EXPECT_NE(second, first);
    FPool.Remove(second);
    EXPECT_EQ(FPool.Interval(), 0);
}

TEST_F(TimerPoolTest, PeriodicTimersKeepFiringAndAHandlerThatRaisesStopsNothing)
{
    int ticks = 0;
    QStringList errors;
    FPool.OnException = [&](const QString &M) { errors << M; };
    FPool.Add([&](int, qint64, qint64) { ++ticks; }, 100);
    const int bad = FPool.Add([](int, qint64, qint64) { throw Exception(QStringLiteral("handler failed")); }, 200);
    Advance(1000);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(errors.size(), 5);
    FPool.Remove(bad);
}

TEST_F(TimerPoolTest, OneShotsOfOneKeyReplaceEachOtherOthersStay)
{
    int a = 0, b = 0;
    const int keyA = 0, keyB = 0;
    FPool.AddOneShot(&keyA, [&](int, qint64, qint64) { ++a; }, 100);
    FPool.AddOneShot(&keyA, [&](int, qint64, qint64) { a += 10; }, 100);
    FPool.AddOneShot(&keyB, [&](int, qint64, qint64) { ++b; }, 100);
    Advance(200);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 1);
}

namespace
{
class TFakeJobs : public TEkNamedPersistent, public virtual IJobHandler, public virtual IStopsHandler
{
public:
    void ClearJob(int Table) override { Log << QStringLiteral("clear %1").arg(Table); }
    bool CountDown(int Table) override
    {
        Log << QStringLiteral("countdown %1").arg(Table);
        return --Counter[size_t(Table)] <= 0;
    }
    bool HasJob(int Table) override { return Job[size_t(Table)]; }
    bool SendJob(int Table) override
    {
        Log << QStringLiteral("send %1").arg(Table);
        return Ready[size_t(Table)] && Error.isEmpty();
    }
    QString JobError(int) override { return Error; }
    void StopsUp(int Table) override { Log << QStringLiteral("up %1").arg(Table); }
    void StopsDown(int Table) override { Log << QStringLiteral("down %1").arg(Table); }
    QStringList Log;
    std::array<bool, 4> Job { true, true, true, true };
    std::array<bool, 4> Ready { true, true, true, true };
    std::array<int, 4> Counter { 1, 1, 1, 1 };
    QString Error;
};

class TDoneClient : public TEkNamedPersistent, public virtual ITableNotifyDoneClient
{
public:
    void JobDone(ITableControl *, int Table) override { Done.push_back(Table); }
    std::vector<int> Done;
};

class JobControlTest : public TimerPoolTest
{
protected:
    void SetUp() override
    {
        TimerPoolTest::SetUp();
        FTables.SetTableCount(2);
        FControl.SetJobHandler(&FJobs);
        FControl.SetStopsHandler(&FJobs);
        FControl.OnError = [this](int T, const QString &M) { FErrors << QStringLiteral("%1: %2").arg(T).arg(M); };
        FControl.SetTableControl(&FTables);
        FTables.AddClient(&FDone);
        FJobs.Log.clear();
    }
    void TearDown() override
    {
        FTables.RemoveClient(&FDone);
        FControl.SetTableControl(nullptr);
    }
    TTableControl FTables;
    TFakeJobs FJobs;
    TDoneClient FDone;
    QStringList FErrors;
    TJobControl FControl { FPool };
};
} // namespace

TEST_F(JobControlTest, TwoTablesActivatedTogetherAreBothSentAndReleased)
{
    FTables.SetRunningMode(1, trmReady);
    FTables.SetRunningMode(2, trmReady);
    FTables.SetActive(1, true);
    FTables.SetActive(2, true); // must not cancel table 1's pending send
    EXPECT_EQ(FControl.PendingTimers(1), 1);
    EXPECT_EQ(FControl.PendingTimers(2), 1);
    Advance(100);
    EXPECT_TRUE(FJobs.Log.contains("send 1"));
    EXPECT_TRUE(FJobs.Log.contains("send 2"));
    EXPECT_TRUE(FTables.GetJobReady(1));
    EXPECT_TRUE(FTables.GetJobReady(2));
}

TEST_F(JobControlTest, ASendThatFailsIsRetriedEvery100MsUntilItGoes)
{
    FJobs.Ready[1] = false; // generation pending
    FTables.SetActive(1, true);
    Advance(300);
    EXPECT_EQ(FJobs.Log.count("send 1"), 3);
    EXPECT_FALSE(FControl.Sent(1));
    FJobs.Ready[1] = true;
    Advance(100);
    EXPECT_TRUE(FControl.Sent(1));
    EXPECT_FALSE(FTables.GetJobReady(1)); // the table is not ready yet
    FTables.SetRunningMode(1, trmReady);
    Advance(100);
    EXPECT_TRUE(FTables.GetJobReady(1));
    // Switching the table off ends the cycle, clears its programs and lowers its stops.
    FTables.SetActive(1, false);
    EXPECT_TRUE(FJobs.Log.contains("clear 1"));
    EXPECT_TRUE(FJobs.Log.contains("down 1"));
}

TEST_F(JobControlTest, AFailedGenerationIsReportedOnceAndNeverSent)
{
    FJobs.Error = QStringLiteral("OVSubA.spf: no machine");
    FTables.SetActive(1, true);
    Advance(500);
    EXPECT_FALSE(FControl.Sent(1));
    EXPECT_EQ(FErrors, QStringList { "1: OVSubA.spf: no machine" });
    FJobs.Error.clear(); // a later generation succeeds
    Advance(100);
    EXPECT_TRUE(FControl.Sent(1));
}

TEST_F(JobControlTest, FinishedRunsCountDownAndTheLastDeactivatesTheTable)
{
    FJobs.Counter[1] = 2;
    FTables.SetRunningMode(1, trmReady);
    FTables.SetActive(1, true);
    Advance(100);
    ASSERT_TRUE(FTables.GetJobReady(1));
    for (int run = 1; run <= 2; ++run) {
        FTables.SetJobReady(1, false); // the PLC takes the job
        FTables.SetRunningMode(1, trmRunning);
        FTables.SetRunningMode(1, trmFinished);
        FTables.SetRunningMode(1, trmReady);
        Advance(100);
    }
    EXPECT_EQ(FJobs.Log.count("countdown 1"), 2);
    EXPECT_FALSE(FTables.GetActive(1));
    EXPECT_EQ(FDone.Done, std::vector<int> { 1 });
}

// A count goes down once per run the table was seen running, whatever else the PLC
// reports between: a finished state without a run before it (ready dropped, a state
// word read again) and the end of an aborted run count nothing.
TEST_F(JobControlTest, OnlyTheEndOfASeenRunCountsDown)
{
    FJobs.Counter[1] = 5;
    FTables.SetRunningMode(1, trmRunning); // a run from before the table was switched on
    FTables.SetRunningMode(1, trmReady);
    FTables.SetActive(1, true);
    Advance(100);
    ASSERT_TRUE(FTables.GetJobReady(1));
    const struct {
        std::vector<TTableRunningMode> Modes;
        int Counted;
    } steps[] = {
        { { trmFinished }, 0 },                               // ready dropped: no run
        { { trmReady, trmFinished, trmReady }, 0 },
        { { trmRunning, trmFinished }, 1 },
        { { trmReady, trmFinished }, 0 },                     // the same end told again
        { { trmRunning, trmHalted, trmRunning, trmFinished }, 1 },
        { { trmRunning, trmAborted, trmFinished }, 0 },       // aborted: not counted
        { { trmReady, trmRunning, trmFinished }, 1 },
    };
    int step = 0;
    for (const auto &s : steps) {
        SCOPED_TRACE(step++);
        const qsizetype before = FJobs.Log.count("countdown 1");
        for (const TTableRunningMode mode : s.Modes)
            FTables.SetRunningMode(1, mode);
        Advance(100);
        EXPECT_EQ(FJobs.Log.count("countdown 1") - before, s.Counted);
        EXPECT_TRUE(FTables.GetActive(1));
    }
}

// A table switched off while it runs: the control runs the program to its end, and that
// end counts, once; the operator is told so when switching off, and when the run was
// counted. A run that reaches the count ends the job (the table is told done) and
// switches nothing on. Switched on again while the run goes on, the run is still the
// job's; a run that began while the table was off is no job's; an aborted one counts
// nothing.
TEST_F(JobControlTest, ARunSwitchedOffGoesOnToItsEndAndIsCounted)
{
    const QString off = QStringLiteral(
        "1: Tisch 1 ausgeschaltet, während er läuft: die Maschine fährt den Lauf zu "
        "Ende, und sein Ende wird gezählt; danach startet der Tisch nicht wieder.");
    const QString counted = QStringLiteral(
        "1: Tisch 1: der Lauf nach dem Ausschalten ist zu Ende und wurde gezählt.");
    const QString notJobs
        = QStringLiteral("1: Tisch 1 ausgeschaltet, während er läuft: die Maschine fährt den Lauf "
                         "zu Ende; er gehört zu keinem Auftrag dieses Programms und wird nicht "
                         "gezählt.");
    const struct {
        const char *What;
        int Counter;
        QStringList Steps;
        int Counted;
        std::vector<int> Done;
        QStringList Told;
        bool ActiveAfter;
        bool Cleared; // the programs cleared on the control after the run
    } cases[] = {
        { "switched off", 3, { "on", "ready", "running", "off", "finished" }, 1, {},
            { off, counted }, false, true },
        { "the last piece", 1, { "on", "ready", "running", "off", "finished" }, 1, { 1 },
            { off, counted }, false, true },
        { "halted, switched off, resumed", 3,
            { "on", "ready", "running", "halted", "off", "running", "finished" }, 1, {},
            { off, counted }, false, true },
        { "switched off and on again", 3, { "on", "ready", "running", "off", "on", "finished" }, 1,
            {}, { off }, true, false },
        { "the end told again", 3,
            { "on", "ready", "running", "off", "finished", "ready", "finished" }, 1, {},
            { off, counted }, false, true },
        { "aborted", 3, { "on", "ready", "running", "off", "aborted", "finished" }, 0, {}, { off },
            false, true },
        // (Its programs were cleared before; nothing of a job went to the control since.)
        { "begun while off", 3, { "running", "on", "off", "finished" }, 0, {}, { notJobs }, false,
            false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        FTables.SetActive(1, false);
        FTables.SetRunningMode(1, trmFinished);
        Advance(200);
        FJobs.Counter[1] = c.Counter;
        FJobs.Log.clear();
        FDone.Done.clear();
        FErrors.clear();
        for (const QString &step : c.Steps) {
            if (step == "on" || step == "off")
                FTables.SetActive(1, step == "on");
            else if (step == "ready")
                FTables.SetRunningMode(1, trmReady);
            else if (step == "running")
                FTables.SetRunningMode(1, trmRunning);
            else if (step == "halted")
                FTables.SetRunningMode(1, trmHalted);
            else if (step == "finished")
                FTables.SetRunningMode(1, trmFinished);
            else if (step == "aborted")
                FTables.SetRunningMode(1, trmAborted);
            Advance(100);
        }
        Advance(200);
        EXPECT_EQ(FJobs.Log.count("countdown 1"), c.Counted);
        EXPECT_EQ(FDone.Done, c.Done);
        EXPECT_EQ(FErrors, c.Told);
        EXPECT_EQ(FTables.GetActive(1), c.ActiveAfter);
        // The programs stay on the control while the run goes on, and go after its end
        // unless the table was switched on again.
        EXPECT_EQ(!FJobs.Log.filter("clear 1").isEmpty(), c.Cleared)
            << FJobs.Log.join(", ").toStdString();
    }
}

TEST_F(JobControlTest, ATableCountChangeRemovesTheTimersOfTheTablesThatGo)
{
    FTables.SetActive(2, true);
    EXPECT_EQ(FControl.PendingTimers(2), 1);
    const int before = FPool.Count();
    FTables.SetTableCount(1);
    EXPECT_EQ(FControl.TableCount(), 1);
    EXPECT_EQ(FPool.Count(), before - 1);
}

TEST(RunTimeClocks, MinutesRoundHalvesToEvenAsHoursAndMinutes)
{
    struct TCase {
        qint64 Ms;
        const char *Text;
    };
    for (const TCase &c : std::vector<TCase> { { 0, "0:00" }, { (89 * 60 + 40) * 1000, "1:30" },
             { 90 * 1000, "0:02" }, { 30 * 1000, "0:00" }, { (59 * 60 + 31) * 1000, "1:00" } })
        EXPECT_EQ(RunTimeText(c.Ms), QString::fromLatin1(c.Text)) << c.Ms;
}

TEST(RunTimeClocks, ARunShowsItsTimeWhileRunningAndKeepsItAfterwards)
{
    qint64 now = 0;
    TTimerPool pool;
    pool.SetClock([&] { return now; });
    TTableControl tc;
    tc.SetTableCount(2);
    TRunData data(pool, [&] { return now; });
    data.SetTableControl(&tc);
    tc.SetRunningMode(1, trmRunning);
    EXPECT_EQ(data.RunTime(1), "0:00");
    now = (89 * 60 + 40) * 1000;
    pool.Tick();
    EXPECT_EQ(data.RunTime(1), "1:30");
    tc.SetRunningMode(1, trmFinished);
    EXPECT_EQ(data.RunTime(1), "1:30");
    tc.SetRunningMode(1, trmReady);
    EXPECT_EQ(data.RunTime(1), "");
    EXPECT_EQ(data.RunTime(3), "");
    data.SetTableControl(nullptr);
}

TEST(CodeHandler, AMachineOfMoreThan16TablesIsRefusedOnceWithAMessage)
{
    TTableControl tc;
    tc.SetTableCount(17);
    TJoblist joblist;
    joblist.SetTableControl(&tc);
    TJoblistCodeHandler handler(nullptr, false, [] { return std::unique_ptr<TMachine>(); });
    QStringList messages;
    handler.OnGenerationFailed = [&](int, const QString &M) { messages << M; };
    handler.SetJoblist(&joblist);
    handler.Regenerate();
    handler.GenerateCode(17, 1, 1);
    EXPECT_EQ(messages, QStringList { "The machine has 17 tables; the job list serves at most 16" });
    EXPECT_FALSE(handler.IsCodeReady(17));
    EXPECT_FALSE(handler.TransferCode(17, false));
    handler.SetJoblist(nullptr);
}

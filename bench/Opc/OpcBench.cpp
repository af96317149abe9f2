// The control link's transport: DDE poke/request round trips, the client kit's first
// read of 100 items on activation, and the cost of DataChange for 100 items at 50 ms on
// each side. The peer runs in a thread of its own with its own bus connection, as it
// would in its own process. Run under dbus-run-session:
//   dbus-run-session -- build/release/bench/Opc/bench_opc
// Targets: 10,000 round trips (5,000 pokes and 5,000 requests, each one call and its
// reply) under 2 s; first read under 20 ms; DataChange under 1 % of a core on each side.
// Where the round trips' time goes: a blocking QtDBus call passes the library's
// connection thread on the way out and back, so one call wakes several threads in turn;
// DaemonCalls and PeerPingCalls show that floor. The DDE manager therefore calls through
// a connection of the bus library driven by its own thread; the peer's side is QtDBus.

#include "Platform/Opc/IDdeTopicHandler.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/OvDBusTypes.h"
#include "Platform/Opc/TCallerGuard.h"
#include "Platform/Opc/TDBusObjects.h"
#include "Platform/Opc/TDdeManager.h"
#include "Platform/Opc/TDdeService.h"
#include "Platform/Opc/TOpcItemServer.h"
#include "Platform/Opc/TOpcSimpleClient.h"

#include "OvItemServerAdaptor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QThread>
#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>

namespace {

QCoreApplication &BenchApp()
{
    static int argc = 1;
    static char name[] = "bench_opc";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    OvDBus::RegisterDBusTypes();
    return app;
}

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class TBenchVariables : public IDdeTopicHandler
{
public:
    QString Request(const QString &) override { return Value; }
    void Poke(const QString &, const QString &data) override { Value = data; }
    void Execute(const QString &) override {}
    QString Value = QStringLiteral("0");
};

// The server's side in its own thread.
class TBenchPeer
{
public:
    TBenchPeer()
    {
        FThread.start();
        FContext.moveToThread(&FThread);
        Run([this] {
            Connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
                QDBusConnection::SessionBus, QStringLiteral("bench-peer")));
            Guard = std::make_unique<TCallerGuard>(*Connection);
            Dde = std::make_unique<TDdeService>(*Connection, *Guard, QStringLiteral("ncdde"),
                                                QStringLiteral("bench"));
            Dde->AddTopic(QStringLiteral("machineswitch"), Variables);
            Dde->SetOnline(true);
            Registry = std::make_unique<TDBusObjects>(*Connection);
            Items = std::make_unique<TOpcItemServer>(*Guard, *Registry, OvDBus::OpcItemServerPath());
            new TItemServerAdaptor(Items.get()); // owned by the server (Qt parent)
            for (int i = 0; i < 100; ++i)
                Items->DefineItem({QStringLiteral("Bench.Item%1").arg(i), QStringLiteral("d"),
                                   OpcAccess::Readable,
                                   [this, i] { return QVariant(double(Tick.load() + i)); }, {}});
            Connection->registerObject(OvDBus::OpcItemServerPath(), Items.get(),
                                       QDBusConnection::ExportAdaptors);
            Connection->registerService(OvDBus::OpcServerName());
        });
    }
    ~TBenchPeer()
    {
        Run([this] {
            Items.reset();
            Registry.reset();
            Dde.reset();
            Guard.reset();
            Connection.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("bench-peer"));
        });
        FThread.quit();
        FThread.wait();
    }
    void Run(const std::function<void()> &body)
    {
        QMetaObject::invokeMethod(&FContext, body, Qt::BlockingQueuedConnection);
    }
    double CpuSeconds()
    {
        double seconds = 0;
        Run([&] { seconds = ThreadCpuSeconds(); });
        return seconds;
    }

    std::atomic<int> Tick{0};
    TBenchVariables Variables;
    std::unique_ptr<QDBusConnection> Connection;
    std::unique_ptr<TCallerGuard> Guard;
    std::unique_ptr<TDdeService> Dde;
    std::unique_ptr<TDBusObjects> Registry;
    std::unique_ptr<TOpcItemServer> Items;

private:
    QThread FThread;
    QObject FContext;
};

QDBusConnection ClientConnection()
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("bench-client"));
}

void PokeRequestRoundTrips(benchmark::State &state)
{
    BenchApp();
    TBenchPeer peer;
    TDdeManager dde;
    if (!dde.Connect(0, QStringLiteral("ncdde"), QStringLiteral("machineswitch"), TDdeManager::TMode::Sync)) {
        state.SkipWithError("no conversation (run under dbus-run-session)");
        return;
    }
    QString data;
    const double peerStart = peer.CpuSeconds();
    const double clientStart = ThreadCpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < 5000; ++i) {
            dde.Poke(0, QStringLiteral("/Channel/Parameter/R[u1,1]"), QString::number(i));
            dde.Request(0, QStringLiteral("/Channel/Parameter/R[u1,1]"), data);
        }
    }
    state.counters["round_trips"] = 10000;
    // CPU of the two threads that run our code, per round trip (the rest is the bus
    // library's threads, the daemon and waiting for them).
    const double trips = 10000.0 * static_cast<double>(state.iterations());
    state.counters["peer_us_per_trip"] = 1e6 * (peer.CpuSeconds() - peerStart) / trips;
    state.counters["client_us_per_trip"] = 1e6 * (ThreadCpuSeconds() - clientStart) / trips;
}
BENCHMARK(PokeRequestRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(3);


// The QtDBus floor: 10,000 blocking calls that the bus daemon answers itself, and 10,000
// that the peer's bus library answers (Peer.Ping) without reaching the peer's objects.
// The DDE round trips above make the same number of calls.
void DaemonCalls(benchmark::State &state)
{
    BenchApp();
    QDBusConnection bus = ClientConnection();
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("GetId"));
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            bus.call(call, QDBus::Block);
    state.counters["calls"] = 10000;
}
BENCHMARK(DaemonCalls)->Unit(benchmark::kMillisecond)->Iterations(3);

void PeerPingCalls(benchmark::State &state)
{
    BenchApp();
    TBenchPeer peer;
    QDBusConnection bus = ClientConnection();
    QDBusMessage call = QDBusMessage::createMethodCall(
        OvDBus::OpcServerName(), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
        QStringLiteral("Ping"));
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            bus.call(call, QDBus::Block);
    state.counters["calls"] = 10000;
}
BENCHMARK(PeerPingCalls)->Unit(benchmark::kMillisecond)->Iterations(3);

void FirstReadOf100Items(benchmark::State &state)
{
    BenchApp();
    TBenchPeer peer;
    QStringList items;
    for (int i = 0; i < 100; ++i)
        items << QStringLiteral("Bench.Item%1").arg(i);
    int delivered = 0;
    for (auto _ : state) {
        TOpcSimpleClient client(ClientConnection());
        client.SetProgId(QStringLiteral("OvOPCSin.TSinumerikOpcServer.1"));
        client.SetOnDataChange([&](int, int, const QVariant &, quint16, qint64) { ++delivered; });
        client.AddGroup(QStringLiteral("Bench"), 50, true, items);
        client.SetActive(true); // create, add, activate and the synchronous first read
        state.PauseTiming();
        client.SetActive(false);
        state.ResumeTiming();
    }
    state.counters["items_per_activation"] =
        benchmark::Counter(delivered, benchmark::Counter::kAvgIterations);
}
BENCHMARK(FirstReadOf100Items)->Unit(benchmark::kMillisecond)->Iterations(20);

// One run of a few seconds: every item changes on every 50 ms tick; the CPU time of the
// server's thread and of the client's thread against the wall time.
void DataChangeCost(benchmark::State &state)
{
    BenchApp();
    TBenchPeer peer;
    QStringList items;
    for (int i = 0; i < 100; ++i)
        items << QStringLiteral("Bench.Item%1").arg(i);
    TOpcSimpleClient client(ClientConnection());
    client.SetProgId(QStringLiteral("OvOPCSin.TSinumerikOpcServer.1"));
    long changes = 0;
    client.SetOnDataChange([&](int, int, const QVariant &, quint16, qint64) { ++changes; });
    client.AddGroup(QStringLiteral("Bench"), 50, true, items);
    client.SetActive(true);
    QTimer changer;
    changer.setInterval(50);
    QObject::connect(&changer, &QTimer::timeout, [&] { ++peer.Tick; });
    changer.start();
    for (auto _ : state) {
        const double serverStart = peer.CpuSeconds();
        const double clientStart = ThreadCpuSeconds();
        changes = 0;
        const auto wallStart = std::chrono::steady_clock::now();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.counters["server_cpu_percent"] = 100.0 * (peer.CpuSeconds() - serverStart) / wall;
        state.counters["client_cpu_percent"] = 100.0 * (ThreadCpuSeconds() - clientStart) / wall;
        state.counters["changes_per_s"] = static_cast<double>(changes) / wall;
    }
    client.SetActive(false);
}
BENCHMARK(DataChangeCost)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

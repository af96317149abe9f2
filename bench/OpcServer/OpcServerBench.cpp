// The server program against the simulated control: the tool synchronisation of 200
// tools with 2 edges each (first pass creating every tool and edge on the control, then
// a pass rewriting every edge), and the transfer of a 1 MB program (the control reads
// the PC file itself; the server copies nothing). The simulator runs as its own
// process, the server's core in this one. Run under dbus-run-session:
//   dbus-run-session -- build/release/bench/OpcServer/bench_opcserver
// Aims: tool sync under 2 s; the transfer limited by the simulated control's pace.

#include "Platform/OpcServer/SinumerikDhServer.h"
#include "Platform/OpcServer/SinumerikServerCore.h"
#include "Platform/OpcServer/SinumerikToolSync.h"
#include "Platform/OpcServer/SinumerikToolTypes.h"

#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/OvDBusTypes.h"
#include "Platform/Opc/TCallerGuard.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int BenchTools = 200;
constexpr int BenchEdges = 2;

bool SpinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// One simulated control and one server core for the whole program.
class TServerBench
{
public:
    static TServerBench &Instance()
    {
        static TServerBench bench;
        return bench;
    }

    bool Ok() const { return FCore && FCore->ServerReady(); }
    TSinumerikServerCore &Core() { return *FCore; }
    QString Dir() const { return FDir.path(); }

    void SetTransferTiming(uint percent, uint stepMs)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(OvDBus::ControlSimName(), OvDBus::ControlSimPath(),
                                                           OvDBus::TestControlInterface(),
                                                           QStringLiteral("SetTransferTiming"));
        call.setArguments({percent, stepMs});
        QDBusConnection::sessionBus().call(call);
    }

    ~TServerBench()
    {
        FCore.reset();
        FSim.terminate();
        FSim.waitForFinished(5000);
    }

private:
    TServerBench()
    {
        static int argc = 1;
        static char name[] = "bench_opcserver";
        static char *argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        OvDBus::RegisterDBusTypes();
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            std::fprintf(stderr, "bench_opcserver: run it under dbus-run-session\n");
            return;
        }
        const QString root = FDir.filePath(QStringLiteral("root"));
        FSim.start(QStringLiteral(OV_CONTROLSIM_EXE), {QStringLiteral("--test-control"), QStringLiteral("--no-machine-model"), QStringLiteral("--root"), root});
        if (!SpinUntil([&] { return bus.interface()->isServiceRegistered(OvDBus::MachineswitchName()).value(); }, 60000)) {
            std::fprintf(stderr, "bench_opcserver: the simulated control did not start: %s\n",
                         FSim.readAllStandardError().constData());
            return;
        }
        QDir().mkpath(root + QStringLiteral("/MMC2"));
        WriteBenchFile(root + QStringLiteral("/MMC2/USER.NSK"), "call(MGUD.NSK)\r\n");
        WriteBenchFile(FDir.filePath(QStringLiteral("OvOPCSin.MMC")), "[Global]\r\nMMCRoot=" + root.toUtf8() + "\r\n");
        TSinumerikServerCore::TOptions options;
        options.IniFile = FDir.filePath(QStringLiteral("OvOPCSin.INI"));
        options.MmcFile = FDir.filePath(QStringLiteral("OvOPCSin.MMC"));
        FCore = std::make_unique<TSinumerikServerCore>(bus, options);
        FCore->Start();
        if (!SpinUntil([&] { return FCore->ServerReady(); }, 60000))
            std::fprintf(stderr, "bench_opcserver: the server did not get ready (connected: %d)\n",
                         FCore->Connected() ? 1 : 0);
    }

    static void WriteBenchFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QTemporaryDir FDir;
    QProcess FSim;
    std::unique_ptr<TSinumerikServerCore> FCore;
};

void MarkAllEdges(TToolCatalogue &catalogue, double radius)
{
    for (int t = 1; t <= BenchTools; ++t)
        for (int d = 1; d <= BenchEdges; ++d) {
            TCuttEdge &edge = catalogue.FindOrAddEdge(t, d);
            edge.Leng = {0, 0, 100.0 + t};
            edge.Radius = radius;
            edge.Modified = true;
        }
}

// The first pass: every tool and edge is missing on the control, so each edge costs the
// creation commands, the comparison request and the poke.
void BM_ToolSyncFirstPass200x2(benchmark::State &state)
{
    TServerBench &bench = TServerBench::Instance();
    if (!bench.Ok()) {
        state.SkipWithError("no simulated control (run under dbus-run-session)");
        return;
    }
    for (auto _ : state) {
        MarkAllEdges(bench.Core().Catalogue(), 5);
        const bool inSync = TToolSynchronizer(bench.Core(), bench.Core().Catalogue()).Run();
        if (!inSync)
            state.SkipWithError("the pass left edges pending");
    }
    // Let the tool lists follow the control before the next benchmark.
    SpinUntil([&] { return bench.Core().Config().NumTools == BenchTools && bench.Core().ToolsInSync(); }, 20000);
    SpinUntil([&] { return !bench.Core().Config().ToolNumbers.contains(0); }, 20000);
}
BENCHMARK(BM_ToolSyncFirstPass200x2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every edge changed: the comparison request and one poke each, the tools exist.
void BM_ToolSyncRewrite200x2(benchmark::State &state)
{
    TServerBench &bench = TServerBench::Instance();
    if (!bench.Ok()) {
        state.SkipWithError("no simulated control (run under dbus-run-session)");
        return;
    }
    double radius = 6;
    for (auto _ : state) {
        MarkAllEdges(bench.Core().Catalogue(), radius);
        radius = radius == 6 ? 7 : 6;
        if (!TToolSynchronizer(bench.Core(), bench.Core().Catalogue()).Run())
            state.SkipWithError("the pass left edges pending");
    }
}
BENCHMARK(BM_ToolSyncRewrite200x2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pass over 400 unchanged edges: no traffic at all.
void BM_ToolSyncIdle200x2(benchmark::State &state)
{
    TServerBench &bench = TServerBench::Instance();
    if (!bench.Ok()) {
        state.SkipWithError("no simulated control (run under dbus-run-session)");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TToolSynchronizer(bench.Core(), bench.Core().Catalogue()).Run());
}
BENCHMARK(BM_ToolSyncIdle200x2)->Unit(benchmark::kMicrosecond);

// CopyFile of a 1 MB program until its progress is 100, at the given pace of the
// simulated control (percent per step, ms per step).
void BM_Transfer1MB(benchmark::State &state)
{
    TServerBench &bench = TServerBench::Instance();
    if (!bench.Ok()) {
        state.SkipWithError("no simulated control (run under dbus-run-session)");
        return;
    }
    bench.SetTransferTiming(static_cast<uint>(state.range(0)), static_cast<uint>(state.range(1)));
    const QString pc = QDir(bench.Dir()).filePath(QStringLiteral("BIG.MPF"));
    {
        QFile file(pc);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the program");
            return;
        }
        const QByteArray line("N10 G1 X100.000 Y200.000 Z-5.000 F3000\r\n");
        for (qint64 written = 0; written < 1024 * 1024; written += line.size())
            file.write(line);
    }
    TCallerGuard guard(QDBusConnection::sessionBus());
    TDhServer dh(guard, QString(), bench.Core());
    for (auto _ : state) {
        const int handle = dh.CopyFile(pc, true);
        if (!SpinUntil([&] { const int p = dh.Progress(handle); return p < 0 || p == 100; }, 60000) ||
            dh.Progress(handle) != 100)
            state.SkipWithError("transfer failed");
        dh.ReleaseHandle(handle);
        SpinUntil([&] { return dh.Progress(handle) == -1; }, 5000);
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_Transfer1MB)->Args({50, 20})->Args({100, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

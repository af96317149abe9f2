// The main program's side of the control link:
// - live state of 8 axes: one update of the three position arrays (as the client kit
//   hands them over) into the axis objects, with their notifications; at a 50 ms rate
//   the share of a core is the time per update / 50 ms;
// - the transfer of 16 programs of 100 KB against the simulated control and the server
//   program, with the longest pause of the event loop meanwhile (the user interface's
//   longest stall);
// - the writes after a machine load with 200 tools (geometry, then operating data)
//   against the same server, in slices on the event loop, with the longest stall.
// Run under dbus-run-session:
//   dbus-run-session -- build/release/bench/MachineSpecific/bench_machinespecific

#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"
#include "MachineSpecific/Sinumerik/OvSinumerikToolWritePass.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/OvDBusTypes.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

QCoreApplication &BenchApp()
{
    static int argc = 1;
    static char name[] = "bench_machinespecific";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

bool BenchSpinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class TBenchOpc : public TdmSinumerikOPC
{
public:
    using TdmSinumerikOPC::TdmSinumerikOPC;
    using TdmSinumerikOPC::DataChange;
};

void BM_AxisUpdate8Axes(benchmark::State &state)
{
    BenchApp();
    QTemporaryDir dir;
    TdmSinumerik machine{TMmcFolders(dir.path())};
    TdmAxisData axes;
    TBenchOpc opc(TSinumerikOpcSettings{}, machine, axes);
    opc.DataChange(TdmSinumerikOPC::gAxisCfg, 0, 8, 192);
    int notified = 0;
    for (int a = 1; a <= 8; ++a)
        axes.Axis(a).OnChange = [&](TObjectData *) { ++notified; };
    double t = 0;
    for (auto _ : state) {
        t += 0.001;
        for (int item = 0; item < 3; ++item) {
            QList<double> values;
            for (int a = 0; a < 8; ++a)
                values << t + a;
            opc.DataChange(TdmSinumerikOPC::gAxisData, item, QVariant::fromValue(values), 192);
        }
    }
    state.counters["notifications/update"] = double(notified) / double(state.iterations());

}
BENCHMARK(BM_AxisUpdate8Axes)->Unit(benchmark::kMicrosecond);

// The simulated control and the server program, started once for the program.
class TLinkBench
{
public:
    static TLinkBench &Instance()
    {
        static TLinkBench bench;
        return bench;
    }
    bool Ok() const { return FOk; }
    QString Dir() const { return FDir.path(); }
    QDBusConnection Bus() const { return QDBusConnection::sessionBus(); }

    ~TLinkBench()
    {
        for (QProcess *p : {&FServer, &FSim}) {
            p->terminate();
            p->waitForFinished(5000);
        }
    }

private:
    TLinkBench()
    {
        BenchApp();
        const QString root = FDir.path() + "/root";
        QDir().mkpath(root + "/MMC2");
        Write(root + "/MMC2/USER.NSK", "call(MGUD.NSK)\r\n");
        Write(FDir.path() + "/OvOPCSin.MMC", "[Global]\r\nMMCRoot=" + root.toUtf8() + "\r\n");
        Write(FDir.path() + "/OvOPCSin.INI", "[Global]\r\nSpecialData=" + root.toUtf8() + "/OvOPCSin.DAT\r\n");
        FSim.start(QStringLiteral(OV_CONTROLSIM_EXE), {"--test-control", "--no-machine-model", "--root", root});
        if (!BenchSpinUntil([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(OvDBus::MachineswitchName()); }, 20000))
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(OvDBus::ControlSimName(), OvDBus::ControlSimPath(),
                                                           OvDBus::TestControlInterface(), "SetTransferTiming");
        call.setArguments({100u, 1u});
        Bus().call(call);
        FServer.start(QStringLiteral(OV_OPCSIN_EXE), {"--headless", "--ini", FDir.path() + "/OvOPCSin.INI", "--mmc",
                                                      FDir.path() + "/OvOPCSin.MMC"});
        FOk = BenchSpinUntil([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(OvDBus::OpcServerName()); }, 20000);
    }
    static void Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QTemporaryDir FDir;
    QProcess FSim;
    QProcess FServer;
    bool FOk = false;
};

void BM_Transfer16x100KB(benchmark::State &state)
{
    TLinkBench &bench = TLinkBench::Instance();
    if (!bench.Ok()) {
        state.SkipWithError("no simulated control or server (run under dbus-run-session)");
        return;
    }
    // Ready means the server's objects can be made.
    TSinumerikAutomation objects;
    BenchSpinUntil([&] {
        try {
            if (!objects.DhServer)
                objects = TSinumerikAutomation::Create(bench.Bus());
            objects.DhServer->ExistFile(QStringLiteral("/nothing.spf"), true); // refused until ready
            return true;
        } catch (const Exception &) {
            return false;
        }
    }, 30000);
    if (!objects.DhServer) {
        state.SkipWithError("the server gave no program-file object");
        return;
    }
    const QString nc = bench.Dir() + "/nc";
    QDir().mkpath(nc);
    QStringList list;
    for (int i = 1; i <= 16; ++i) {
        const QString name = QStringLiteral("%1/OVSubA%2.spf").arg(nc).arg(i);
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        QByteArray line("N10 G1 X100.000 Y200.000 Z-5.000 F5000\r\n");
        while (f.size() < 100 * 1024)
            f.write(line);
        list << name;
    }
    TSinumerikTransferHandler handler(nc, 4096);
    handler.MainProgName = [](int) { return QStringLiteral("OVPrgA.mpf"); };
    handler.SetDhServer(objects.DhServer);
    QString error;
    handler.OnError = [&](int, const QString &Text) { error = Text; };
    qint64 longestStall = 0;
    for (auto _ : state) {
        QElapsedTimer gap;
        gap.start();
        QTimer probe;
        probe.setInterval(1);
        probe.callOnTimeout([&] {
            longestStall = std::max(longestStall, gap.restart());
        });
        probe.start();
        handler.TransferPrograms(1, list);
        BenchSpinUntil([&] { return !error.isEmpty() || handler.TransferPrograms(1, list); }, 120000);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["longest_stall_ms"] = double(longestStall);
}
BENCHMARK(BM_Transfer16x100KB)->Unit(benchmark::kMillisecond)->Iterations(3);

// What one pass of a tool user-data read cycle asks the server per tool (the edge's
// operating-data object, its count and its state), for 200 tools: the main thread waits
// this long in each pass.
void BM_UserDataPass200Tools(benchmark::State &state)
{
    TLinkBench &bench = TLinkBench::Instance();
    if (!bench.Ok()) {
        state.SkipWithError("no simulated control or server (run under dbus-run-session)");
        return;
    }
    TSinumerikAutomation objects;
    BenchSpinUntil([&] {
        try {
            if (!objects.ToolServer)
                objects = TSinumerikAutomation::Create(bench.Bus());
            return true;
        } catch (const Exception &) {
            return false;
        }
    }, 30000);
    auto *server = dynamic_cast<IToolServer2 *>(objects.ToolServer.get());
    if (!server) {
        state.SkipWithError("the server gave no tool object");
        return;
    }
    for (auto _ : state) {
        for (int t = 1; t <= 200; ++t) {
            const std::shared_ptr<IUserData> data = server->UserData(t, 1);
            if (data->UserDataCount() > 0)
                benchmark::DoNotOptimize(data->UserDataState());
        }
    }
}
BENCHMARK(BM_UserDataPass200Tools)->Unit(benchmark::kMillisecond)->Iterations(5);

// The writes after a load of 200 tools with three operating data each: wall time of
// the whole pass, and the longest time the event loop did not turn meanwhile (a 1 ms
// probe timer), for the first load (the server makes its catalogue of the tools and
// asks the control for each) and the loads after it.
void BM_LoadSync200Tools(benchmark::State &state)
{
    TLinkBench &bench = TLinkBench::Instance();
    if (!bench.Ok()) {
        state.SkipWithError("no simulated control or server (run under dbus-run-session)");
        return;
    }
    TSinumerikAutomation objects;
    BenchSpinUntil([&] {
        try {
            if (!objects.ToolServer)
                objects = TSinumerikAutomation::Create(bench.Bus());
            return true;
        } catch (const Exception &) {
            return false;
        }
    }, 30000);
    if (!objects.ToolServer) {
        state.SkipWithError("the server gave no tool object");
        return;
    }
    OvDBus::RegisterDBusTypes();
    TSinumerikToolWritePass pass;
    QString error;
    pass.OnError = [&](const QString &Text) { error = Text; };
    qint64 firstStall = -1;
    qint64 laterStall = 0;
    int written = 0;
    pass.OnGeometryWritten = [&] { ++written; };
    for (auto _ : state) {
        qint64 longestStall = 0;
        for (int t = 1; t <= 200; ++t)
            pass.AddGeometry({t, 1, 4.0 + t % 5, 0.01, {0, 0, 50.0 + t}, {0, 0, -0.02}, {0, 0, 0}});
        for (int t = 1; t <= 200; ++t)
            pass.AddUserData({t, 1, {double(t), 1.5, 2.5}});
        QElapsedTimer gap;
        gap.start();
        QTimer probe;
        probe.setInterval(1);
        probe.callOnTimeout([&] { longestStall = std::max(longestStall, gap.restart()); });
        probe.start();
        pass.Start(objects.ToolServer);
        longestStall = std::max(longestStall, gap.restart()); // the first slice, run at once
        BenchSpinUntil([&] { return !pass.Running(); }, 120000);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        if (firstStall < 0)
            firstStall = longestStall;
        else
            laterStall = std::max(laterStall, longestStall);
    }
    state.counters["first_load_stall_ms"] = double(firstStall);
    state.counters["later_load_stall_ms"] = double(laterStall);
    state.counters["longest_slice_ms"] = double(pass.LongestSliceMs());
    state.counters["tools_written"] = double(written);
}
BENCHMARK(BM_LoadSync200Tools)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

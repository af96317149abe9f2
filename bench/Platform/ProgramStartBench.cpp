// The start of the real main program as its user waits for it: from starting the
// OvValmor process (this build, with the sample configuration of the build tree, drawn
// offscreen) until its main window is shown, with every real module (editor, simulator,
// job list, control link) created by the loader. The program tells that moment on the
// session bus: it takes its readiness name from the first turn of its event loop after
// the main window was shown. Beside it the same for a bare Qt window (this benchmark
// started again with --bare-window, taking a name of its own the same way): what any Qt
// program pays before it shows anything. Each start is a fresh process with a fresh
// home and runtime folder; the program is ended with SIGTERM after each (not timed).
// Needs a session bus: run as `QT_QPA_PLATFORM=offscreen dbus-run-session -- bench_platform`.

#include "ProgramStartBench.h"

#include "Platform/Opc/OvDBusNames.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace
{

const char cBareWindowArgument[] = "--bare-window";

QString BareWindowBusName()
{
    return QStringLiteral("org.orvano.BenchBareWindow");
}

// Seconds from starting Program until BusName has an owner; negative with Error when the
// program ended first, or did not get there within a minute.
double SecondsUntilNamed(const QString &Program, const QStringList &Arguments, const QString &BusName,
                         QString &Error)
{
    QTemporaryDir home;
    QDir(home.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));

    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusServiceWatcher watcher(BusName, bus, QDBusServiceWatcher::WatchForRegistration);
    QProcess process;
    process.setProcessEnvironment(environment);
    // Its messages are kept for the report of a start that failed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    double seconds = -1;
    QElapsedTimer clock;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, [&] {
        seconds = double(clock.nsecsElapsed()) / 1e9;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        Error = QStringLiteral("%1 ended before it showed its window (exit code %2)").arg(Program).arg(process.exitCode());
        loop.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError) {
        Error = QStringLiteral("%1: %2").arg(Program, process.errorString());
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, [&] {
        Error = QStringLiteral("%1 did not show its window within a minute").arg(Program);
        loop.quit();
    });
    clock.start();
    process.start(Program, Arguments);
    loop.exec();
    // Its end is ours from here on.
    QObject::disconnect(&process, nullptr, &loop, nullptr);
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    if (!Error.isEmpty())
        Error += QStringLiteral("; its last output: ") + QString::fromLocal8Bit(process.readAll().right(600));
    return Error.isEmpty() ? seconds : -1;
}

void RunStarts(benchmark::State &State, const QString &Program, const QStringList &Arguments, const QString &BusName)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        State.SkipWithError("no session bus: run under dbus-run-session");
        return;
    }
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(BusName)) {
        State.SkipWithError(("the name is taken on this bus already: " + BusName).toStdString().c_str());
        return;
    }
    for (auto _ : State) {
        QString error;
        const double seconds = SecondsUntilNamed(Program, Arguments, BusName, error);
        if (seconds < 0) {
            State.SkipWithError(error.toStdString().c_str());
            break;
        }
        State.SetIterationTime(seconds);
    }
}

void ProgramStartToMainWindow(benchmark::State &State)
{
#ifdef OV_VALMOR_EXE
    RunStarts(State, QStringLiteral(OV_VALMOR_EXE), {}, OvDBus::MainProgramName());
#else
    State.SkipWithError("built without the main program");
#endif
}
BENCHMARK(ProgramStartToMainWindow)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

void BareQtWindowStart(benchmark::State &State)
{
    RunStarts(State, QCoreApplication::applicationFilePath(), { QString::fromLatin1(cBareWindowArgument) },
              BareWindowBusName());
}
BENCHMARK(BareQtWindowStart)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

} // namespace

bool IsBareWindowStart(int argc, char **argv)
{
    return argc == 2 && std::strcmp(argv[1], cBareWindowArgument) == 0;
}

int RunBareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &app, [] { QDBusConnection::sessionBus().registerService(BareWindowBusName()); });
    return QApplication::exec();
}

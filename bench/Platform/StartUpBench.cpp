// The start-up sequence of the main program up to its main window, with an empty
// configuration and the stand-in modules (not the real editor, simulator, job list or
// control link: the figure is the cost of the sequence, not the program's start-up): the
// single-instance guard, the global configuration, the splash, the module loader with
// all its modules and forms, and the main window shown. Run with
// QT_QPA_PLATFORM=offscreen; the target is well under one second.

#include "OvBenchMain.h"
#include "ProgramStartBench.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"
#include "Platform/OvSingleInstance.h"
#include "Platform/OvSplash.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace
{

void StartUpToMainWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("OvValmor"));
    QFile ini(program + QStringLiteral(".ini"));
    ini.open(QIODevice::WriteOnly); // an empty configuration
    ini.close();
    RegisterModuleStubs();
    RegisterValmorEdition(false);
    for (auto _ : state) {
        TSingleInstance instance(program, dir.path());
        GlobalConfigInitialize(program);
        {
            TdmSplash splash(true, QString());
            TdmLoader loader;
            loader.StartUp();
            auto *mainForm = qobject_cast<QWidget *>(loader.MainForm());
            mainForm->show();
            QApplication::processEvents();
            state.PauseTiming();
            loader.ShutDown();
        }
        GlobalConfigFinalize();
        state.ResumeTiming();
    }
    UnregisterValmorEdition();
}
BENCHMARK(StartUpToMainWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (IsBareWindowStart(argc, argv))
        return RunBareWindow(argc, argv);
    return RunBenchmarksWithApplication<QApplication>(argc, argv);
}

// OvStart: covers the screen with the start picture and starts the programs of its INI
// file one after another, each only when the one before is ready.
#include "OvStartConfig.h"
#include "TStartSequencer.h"
#include "TStartWindow.h"

#include "Common/EkAppUtils.h"
#include "Common/EkEventLoopExitGuard.h"
#include "Common/Gui/EkProgramGuard.h"
#include "Platform/Opc/OvDBusTypes.h"
#include "Platform/OvProgramCrashReport.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QScreen>

#include <cstdio>
#include <cstring>

extern const char OvVersionResource[];

namespace {
const char cStartHelp[] =
    "Usage: OvStart [INIFILE]\n"
    "Shows the start picture and starts the programs listed in INIFILE (default: OvStart.ini\n"
    "beside the program), one after another; a program with a readiness topic must answer\n"
    "before the next one starts. Ends when the last program is ready.\n";
}

namespace {
int RunStart(int &argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(cStartHelp, stdout);
            return 0;
        }
    TOvApplication app(argc, argv);
    SetOwnVersionResource(OvVersionResource);
    // A failure nobody caught is reported in the product's documents folder; one in the
    // event loop is told, and the programs go on starting.
    const TProgramCrashReport crashReport;
    OvDBus::RegisterDBusTypes();
    const QString folder = QCoreApplication::applicationDirPath();
    const QString ini = StartIniFileName(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(),
                                         folder, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    const TStartConfig config = ReadStartConfig(ini, folder);

    TStartWindow window(config.Splash);
    TStartSequencer sequencer(config, QDBusConnection::sessionBus());
    QObject::connect(&sequencer, &TStartSequencer::StatusChanged, &window, &TStartWindow::SetStatus);
    QObject::connect(&sequencer, &TStartSequencer::Warning, [](const QString &text) {
        std::fprintf(stderr, "OvStart: %s\n", qPrintable(text));
    });
    QObject::connect(&sequencer, &TStartSequencer::Finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    // Without a window manager a request to maximise does nothing: the window covers the
    // screen's working area itself.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    sequencer.Start();
    const TEventLoopExitGuard lostDisplay;
    return QApplication::exec();
}
} // namespace

int main(int argc, char *argv[])
{
    return RunProgram("OvStart", [&] { return RunStart(argc, argv); });
}

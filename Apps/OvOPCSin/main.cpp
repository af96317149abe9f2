// OvOPCSin: the OPC server program. It sits between the main program and the control's
// operator software: items with the control's live state, and automation objects for
// program files, base frames, tool data and the PLC, all on the session bus.
#include "FSinumerikOpcServer.h"

#include "Platform/OpcServer/SinumerikServerProgram.h"
#include "Platform/OpcServer/SinumerikServerRegistration.h"

#include "Platform/Opc/OvDBusTypes.h"

#include "Common/EkAppUtils.h"
#include "Common/Gui/EkProgramGuard.h"
#include "Platform/OvProgramCrashReport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QStandardPaths>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

extern const char OvVersionResource[];

namespace {
// A termination signal ends the main loop through a socket pair, so the objects and the
// bus name are given up in order and the logs are flushed. The loop is left without
// closing the window first: its close asks whether to end while clients hold objects,
// which nobody answers for a signal (or a bus that is gone).
int gServerSignalPipe[2] = {-1, -1};

void OnServerTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(gServerSignalPipe[0], &byte, 1);
}

void QuitOnServerTerminationSignals(QObject *parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gServerSignalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(gServerSignalPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [notifier] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(gServerSignalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = OnServerTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// No display to show a window on (an activated server gets the bus's environment).
bool NoDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform == "offscreen" || platform == "minimal")
        return true;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString ProgramPath(int argc, char *argv[])
{
    // The program's path before any application object exists (the defaults need it).
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0)
        return QString::fromLocal8Bit(buffer, length);
    return argc > 0 ? QString::fromLocal8Bit(argv[0]) : QStringLiteral("OvOPCSin");
}
} // namespace

namespace {
int RunServer(int &argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString programPath = ProgramPath(argc, argv);
    const TServerCommandLine line = TServerCommandLine::Parse(arguments, programPath);
    if (line.Help) {
        std::fputs(qPrintable(TServerCommandLine::HelpText()), stdout);
        return 0;
    }
    if (!line.Error.isEmpty()) {
        std::fprintf(stderr, "OvOPCSin: %s\n%s", qPrintable(line.Error), qPrintable(TServerCommandLine::HelpText()));
        return 2;
    }
    if (line.RegServer || line.UnregServer) {
        QString error;
        const QString file = ServerServiceFilePath();
        const bool ok = line.RegServer ? WriteServerServiceFile(file, programPath, error)
                                       : RemoveServerServiceFile(file, error);
        if (!ok)
            std::fprintf(stderr, "OvOPCSin: %s\n", qPrintable(error));
        return ok ? 0 : 1;
    }

    const bool headless = line.Headless || NoDisplay();
    std::unique_ptr<QCoreApplication> app = headless ? std::unique_ptr<QCoreApplication>(std::make_unique<TOvCoreApplication>(argc, argv))
                                                     : std::make_unique<TOvApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("OvOPCSin"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1"));
    SetOwnVersionResource(OvVersionResource);
    // A failure nobody caught is reported in the product's documents folder; one in the
    // event loop is told, and the server goes on.
    const TProgramCrashReport crashReport;
    OvDBus::RegisterDBusTypes();

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "OvOPCSin: no session bus\n");
        return 1;
    }
    TSinumerikServerCore::TOptions options;
    options.IniFile = line.IniFile;
    options.MmcFile = line.MmcFile;
    // Without a settings file named, the logs go to the user's data folder, not into the
    // program's folder (which the user may not write, and which several users share).
    if (!line.IniGiven) {
        options.LogFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir().mkpath(options.LogFolder);
    }
    TSinumerikServerProgram program(bus, options, line.Activated);
    QString error;
    if (!program.Export(error)) {
        std::fprintf(stderr, "OvOPCSin: %s\n", qPrintable(error));
        return 1;
    }
    QObject::connect(&program, &TSinumerikServerProgram::QuitRequested, app.get(), &QCoreApplication::quit);
    QuitOnServerTerminationSignals(app.get());
    QTimer busWatch;
    QObject::connect(&busWatch, &QTimer::timeout, app.get(), [&bus] {
        if (!bus.isConnected())
            QCoreApplication::exit(0);
    });
    busWatch.start(1000);

    std::unique_ptr<TFormSinumerikOpcServer> form;
    if (!headless) {
        static_cast<QApplication *>(app.get())->setQuitOnLastWindowClosed(false);
        form = std::make_unique<TFormSinumerikOpcServer>(program);
    }
    program.Core().Start();
    const int result = QCoreApplication::exec();
    form.reset();
    return result;
}
} // namespace

int main(int argc, char *argv[])
{
    return RunProgram("OvOPCSin", [&] { return RunServer(argc, argv); });
}

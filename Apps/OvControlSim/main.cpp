// OvControlSim: the simulated control. It stands in for the control's operator
// software on the session bus, so the control link runs, is tested and can be tried
// without a machine.
#include "TControlSim.h"
#include "TSimMachineTables.h"

#include "Platform/Opc/OvDBusTypes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QStandardPaths>
#include <QTimer>

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A termination signal ends the main loop through a socket pair (the only safe thing a
// signal handler can do), so the bus names are given up in order.
int gSimSignalPipe[2] = {-1, -1};

void OnSimTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(gSimSignalPipe[0], &byte, 1);
}

void QuitOnSimTerminationSignals(QObject *parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSimSignalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(gSimSignalPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [notifier] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(gSimSignalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnSimTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("OvControlSim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated control: the NC, alarm and data-handler services and the "
                       "machine switch of the control's operator software, on the session bus."));
    parser.addHelpOption();
    const QCommandLineOption ini(QStringLiteral("ini"),
                                 QStringLiteral("The simulator's settings (section Passwords: "
                                                "password=access level; section Machine: "
                                                "MainProgPrefix)."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption root(QStringLiteral("root"),
                                  QStringLiteral("The operator software's root folder; missing "
                                                 "parts are created."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption testControl(QStringLiteral("test-control"),
                                         QStringLiteral("Export the test hooks (TestControl)."));
    // The machine model runs by default, as the machine's PLC program would; the switch
    // that once turned it on is still taken.
    const QCommandLineOption machineModel(QStringLiteral("machine-model"),
                                          QStringLiteral("Run the machine model (the default)."));
    const QCommandLineOption noMachineModel(QStringLiteral("no-machine-model"),
                                            QStringLiteral("Leave the machine model off: nothing but the "
                                                           "caller sets the PLC's table states (for tests)."));
    const QCommandLineOption machine(QStringLiteral("machine"),
                                     QStringLiteral("The machine description (.OvMDF) whose tables and "
                                                    "zero points the control's configuration presents "
                                                    "(default: 4 tables with 3, 1, 2 and 2 zero points)."),
                                     QStringLiteral("FILE"));
    parser.addOptions({ini, root, testControl, machineModel, noMachineModel, machine});
    parser.process(app);

    OvDBus::RegisterDBusTypes();
    TSimOptions options;
    options.Root = parser.isSet(root)
                       ? parser.value(root)
                       : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/OvControlSim");
    options.IniFile = parser.value(ini);
    options.TestControl = parser.isSet(testControl);
    options.MachineModel = !parser.isSet(noMachineModel);
    if (parser.isSet(machine)) {
        QString error;
        if (!ReadSimTableEdges(parser.value(machine), options.TableEdges, error)) {
            std::fprintf(stderr, "OvControlSim: %s\n", qPrintable(error));
            return 1;
        }
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "OvControlSim: no session bus\n");
        return 1;
    }
    TControlSim sim(bus, options);
    QString error;
    if (!sim.Start(error)) {
        std::fprintf(stderr, "OvControlSim: %s\n", qPrintable(error));
        return 1;
    }
    QuitOnSimTerminationSignals(&app);
    // Without its bus the simulator serves no one: when the session ends (or a test's
    // private bus goes), it ends too instead of running on unseen.
    QTimer busWatch;
    QObject::connect(&busWatch, &QTimer::timeout, &app, [&bus] {
        if (!bus.isConnected()) {
            std::fprintf(stderr, "OvControlSim: the bus is gone\n");
            QCoreApplication::quit();
        }
    });
    busWatch.start(1000);
    return QCoreApplication::exec();
}

// ov_test_ready_peer BUSNAME PATH [MARKER]: owns BUSNAME and answers Ping at PATH; writes
// MARKER (when given) with the time it started, in ms since 1970, then runs until ended.
#include "Platform/Opc/TCallerGuard.h"
#include "Platform/Opc/TDBusReady.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || args.contains(QStringLiteral("--help"))) {
        std::fputs("Usage: ov_test_ready_peer BUSNAME PATH [MARKER]\n", stdout);
        return args.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    if (args.size() > 3) {
        QFile marker(args[3]);
        if (marker.open(QIODevice::WriteOnly))
            marker.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    TCallerGuard guard(bus);
    TDBusReady ready(guard, QStringLiteral("ov_test_ready_peer"));
    ready.ExportReady();
    bus.registerObject(args[2], &ready, QDBusConnection::ExportAdaptors);
    if (!bus.registerService(args[1]))
        return 1;
    return QCoreApplication::exec();
}

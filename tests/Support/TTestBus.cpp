#include "TTestBus.h"

#include <QAtomicInteger>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {
QAtomicInteger<int> gConnectionCounter;
}

TTestBus::TTestBus()
{
    if (!FDir.isValid()) {
        FError = QStringLiteral("no temporary folder");
        return;
    }
    QDir().mkpath(ServiceDir());
    const QString config = FDir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        FError = QStringLiteral("cannot write ") + config;
        return;
    }
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:dir=%1</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <servicedir>%2</servicedir>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n")
                   .arg(FDir.path(), ServiceDir())
                   .toUtf8());
    file.close();
    FDaemon.setProgram(QStringLiteral("dbus-daemon"));
    FDaemon.setArguments({QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                          QStringLiteral("--config-file=") + config});
    FDaemon.setProcessChannelMode(QProcess::SeparateChannels);
    FDaemon.start();
    if (!FDaemon.waitForStarted(5000)) {
        FError = QStringLiteral("dbus-daemon does not start");
        return;
    }
    const QDeadlineTimer deadline(10000);
    QByteArray line;
    while (!line.contains('\n') && !deadline.hasExpired()) {
        FDaemon.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        line += FDaemon.readAllStandardOutput();
    }
    FAddress = QString::fromUtf8(line).trimmed();
    if (FAddress.isEmpty())
        FError = QStringLiteral("dbus-daemon gives no address: ") +
                 QString::fromUtf8(FDaemon.readAllStandardError());
}

TTestBus::~TTestBus()
{
    for (const auto &child : FChildren) {
        if (child->state() == QProcess::NotRunning)
            continue;
        child->terminate();
        if (!child->waitForFinished(5000)) {
            child->kill();
            child->waitForFinished(5000);
        }
    }
    for (const QString &name : FConnectionNames)
        QDBusConnection::disconnectFromBus(name);
    if (FDaemon.state() != QProcess::NotRunning) {
        FDaemon.terminate();
        if (!FDaemon.waitForFinished(5000)) {
            FDaemon.kill();
            FDaemon.waitForFinished(5000);
        }
    }
}

QString TTestBus::ServiceDir() const { return FDir.filePath(QStringLiteral("services")); }

QDBusConnection TTestBus::Connect()
{
    const QString name = QStringLiteral("ov-test-bus-%1").arg(++gConnectionCounter);
    FConnectionNames << name;
    return QDBusConnection::connectToBus(FAddress, name);
}

void TTestBus::WriteServiceFile(const QString &busName, const QString &exe,
                                const QStringList &args)
{
    QFile file(ServiceDir() + QLatin1Char('/') + busName + QStringLiteral(".service"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    QString exec = exe;
    for (const QString &arg : args)
        exec += QLatin1Char(' ') + arg;
    file.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2\n").arg(busName, exec).toUtf8());
}

QProcessEnvironment TTestBus::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FAddress);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QProcess &TTestBus::Start(const QString &exe, const QStringList &args)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(exe, args);
    FChildren.push_back(std::move(process));
    return *FChildren.back();
}

bool TTestBus::WaitForName(const QDBusConnection &connection, const QString &name, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] { return connection.interface()->isServiceRegistered(name).value(); }, timeoutMs);
}

bool TTestBus::WaitForNoName(const QDBusConnection &connection, const QString &name,
                             int timeoutMs)
{
    return QTest::qWaitFor(
        [&] { return !connection.interface()->isServiceRegistered(name).value(); }, timeoutMs);
}

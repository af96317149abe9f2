#pragma once
// A private session bus for one test: its own dbus-daemon in a temporary folder, with
// a service folder for activation files, so tests run in parallel and never touch the
// developer's bus. Processes started through it get the bus's address; teardown ends
// only those processes, by pid, then the daemon.

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class TTestBus
{
public:
    TTestBus();
    ~TTestBus();
    TTestBus(const TTestBus &) = delete;
    TTestBus &operator=(const TTestBus &) = delete;

    bool IsValid() const { return !FAddress.isEmpty(); }
    const QString &Error() const { return FError; }
    const QString &Address() const { return FAddress; }
    QString Dir() const { return FDir.path(); }
    QString ServiceDir() const;

    // A new connection to the bus (each its own unique name).
    QDBusConnection Connect();

    // Writes ServiceDir()/<busName>.service starting exe with args.
    void WriteServiceFile(const QString &busName, const QString &exe, const QStringList &args);

    // The environment of child processes: the bus address and an offscreen display.
    QProcessEnvironment Environment() const;

    // Starts a program on this bus; the bus keeps it and ends it at teardown.
    QProcess &Start(const QString &exe, const QStringList &args);

    // Waits (running the event loop) until name has an owner, or the time is up.
    static bool WaitForName(const QDBusConnection &connection, const QString &name,
                            int timeoutMs = 20000);
    static bool WaitForNoName(const QDBusConnection &connection, const QString &name,
                              int timeoutMs = 20000);

private:
    QTemporaryDir FDir;
    QProcess FDaemon;
    QString FAddress;
    QString FError;
    QStringList FConnectionNames;
    std::vector<std::unique_ptr<QProcess>> FChildren;
};

#pragma once
// A program's readiness on the bus: its Ready object at a path and its bus name, taken
// once the program is up (the main program does so after its loader has run), so the
// start program starts the next program only then. The name is not queued: when it is
// taken, or there is no bus, the program runs on without readiness.

#include <QDBusConnection>
#include <QString>

#include <memory>

class TCallerGuard;
class TDBusReady;

class TProgramReadiness
{
public:
    // program: the text Ping answers (name and version).
    TProgramReadiness(const QDBusConnection &connection, const QString &program);
    ~TProgramReadiness();
    TProgramReadiness(const TProgramReadiness &) = delete;
    TProgramReadiness &operator=(const TProgramReadiness &) = delete;

    // Registers the Ready object at path and takes busName. False with error (nothing
    // is left registered) when there is no bus or the name or path is taken.
    bool Announce(const QString &busName, const QString &path, QString &error);
    bool IsAnnounced() const { return FAnnounced; }

private:
    QDBusConnection FConnection;
    QString FProgram;
    std::unique_ptr<TCallerGuard> FGuard;
    std::unique_ptr<TDBusReady> FReady;
    QString FBusName;
    QString FPath;
    bool FAnnounced = false;
};

#pragma once
// When a server started by bus activation ends: on the last release of its objects (unless
// a client made a new one before the program came to end), and
// when no object was asked for within the idle time after start (a client that failed
// after activating it would otherwise leave it running). A server started by hand never
// quits by itself.

#include <QObject>
#include <QTimer>

class TDBusObjects;

class TServerQuitRule : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultIdleMs = 60000;

    TServerQuitRule(TDBusObjects &registry, bool activated, int idleMs = DefaultIdleMs,
                    QObject *parent = nullptr);

Q_SIGNALS:
    // Connected to the application's quit by the program.
    void QuitRequested();

private:
    QTimer FIdle;
};

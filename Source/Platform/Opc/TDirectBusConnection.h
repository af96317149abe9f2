#pragma once
// A private connection of the bus library itself, driven by the event loop of the thread
// that made it. The DDE conversations use it: a QtDBus blocking call passes the library's
// connection thread on the way out and on the way back, and those two thread hand-overs
// cost more than the call. Here the calling thread writes the call and reads its reply
// itself. Signals and the replies of queued calls arrive through the event loop (socket
// notifiers and timers stand for the library's watches and time-outs) and are handed
// out only from there, never from inside a blocking call.
//
// Only string and object-path arguments travel: that is all the conversations speak.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QSocketNotifier;
struct DBusConnection;
struct DBusMessage;
struct DBusPendingCall;
struct DBusTimeout;
struct DBusWatch;

struct TDirectCall {
    QString Destination;
    QString Path;
    QString Interface;
    QString Member;
    QStringList Args;
    bool AutoStart = false; // let the bus start the destination from an activation file
};

struct TDirectReply {
    bool Ok = false;
    QString ErrorName; // a bus error name when not Ok
    QString ErrorMessage;
    QString Sender;    // the unique name of the connection that answered
    QStringList Args;  // string and object-path arguments in order
};

struct TDirectSignal {
    QString Sender; // unique name
    QString Path;
    QString Interface;
    QString Member;
    QStringList Args;
};

class TDirectBusConnection : public QObject
{
    Q_OBJECT
public:
    // An empty address means the session bus of the environment.
    explicit TDirectBusConnection(const QString &address, QObject *parent = nullptr);
    ~TDirectBusConnection() override;
    TDirectBusConnection(const TDirectBusConnection &) = delete;
    TDirectBusConnection &operator=(const TDirectBusConnection &) = delete;

    bool IsConnected() const;
    const QString &Error() const { return FError; } // why the connection could not be made
    const QString &UniqueName() const { return FUniqueName; }

    // Waits up to timeoutMs for the reply; the event loop does not run meanwhile.
    TDirectReply Call(const TDirectCall &call, int timeoutMs);
    // Sends and returns; onReply runs later from the event loop (also for a time-out or a
    // lost connection). False when the call could not even be sent.
    bool CallAsync(const TDirectCall &call, int timeoutMs,
                   std::function<void(const TDirectReply &)> onReply);
    // Sends without waiting for any reply.
    bool Send(const TDirectCall &call);

    // Match rules for broadcast signals (signals addressed to this connection need none).
    bool AddMatch(const QString &rule, QString *error = nullptr);
    void RemoveMatch(const QString &rule);

    // Every signal this connection receives, from the event loop.
    std::function<void(const TDirectSignal &)> OnSignal;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    friend struct TDirectBusCallbacks; // the bus library's callbacks, with its own types

    struct TWatchEntry {
        QSocketNotifier *Read = nullptr; // children of this object
        QSocketNotifier *Write = nullptr;
    };

    // Null with failure set when a name, path or text is not valid on the bus.
    static DBusMessage *NewMessage(const TDirectCall &call, TDirectReply &failure);
    void ScheduleDispatch();
    void Dispatch();
    void HandleSignal(DBusMessage *message);

    void UpdateWatch(DBusWatch *watch);
    void UpdateTimeout(DBusTimeout *timeout);

    DBusConnection *FConnection = nullptr;
    QString FError;
    QString FUniqueName;
    bool FDispatchQueued = false;
    std::map<DBusWatch *, TWatchEntry> FWatches;
    // Every blocking call adds and removes a time-out: plain timer ids of this object,
    // no timer objects made and deleted per call.
    std::map<DBusTimeout *, int> FTimeouts;  // timer id, 0 while disabled
    std::map<int, DBusTimeout *> FTimerIds;
    std::map<DBusPendingCall *, std::function<void(const TDirectReply &)>> FPending;
};

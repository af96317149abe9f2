#pragma once
// The client side of the DDE conversations over the bus: a table of conversations by
// index, each with its service, path and mode (synchronous calls wait up to the time-out,
// asynchronous ones return when queued), a link table per conversation (item without
// case -> id), hot-link, error and service events, the trace, and the peer watch that
// drops a conversation whose service left the bus.
//
// The conversations travel over a connection of the bus library of their own rather than
// through QtDBus: a blocking call then needs no hand-over to and from a connection thread,
// which made up most of a poke's or request's time. That connection belongs to this
// object, so the peer sees it as the owner of every conversation opened here.

#include <QHash>
#include <QStringList>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

class TDirectBusConnection;
struct TDirectSignal;

class TDdeManager : public QObject
{
    Q_OBJECT
public:
    enum class TMode { Sync, Async };

    static constexpr int DefaultTimeoutMs = 5000;

    // The DDE error numbers, logged as "DDE-Error (%d): %s" so old log readers still work.
    enum TErrorCode {
        ErrBusy = 16385,
        ErrRequestTimeout = 16386,
        ErrExecuteTimeout = 16389,
        ErrNotProcessed = 16393,
        ErrNoConversation = 16394,
        ErrPokeTimeout = 16395,
        ErrReentry = 16397,
        ErrServerDied = 16398,
    };

    // busAddress empty: the session bus of the environment.
    explicit TDdeManager(const QString &busAddress = QString(),
                         int syncTimeoutMs = DefaultTimeoutMs, QObject *parent = nullptr);
    ~TDdeManager() override;

    // Opens a conversation (the bus starts the service when an activation file exists).
    bool Connect(int index, const QString &service, const QString &topic, TMode mode);
    void Disconnect(int index);
    bool IsConnected(int index) const;
    QString ConversationPath(int index) const;
    // The unique bus name the peers see as the owner of the conversations opened here.
    QString BusName() const;

    // A failed request answers false with data "#".
    bool Request(int index, const QString &item, QString &data);
    bool Poke(int index, const QString &item, const QString &data);
    bool Execute(int index, const QString &command);
    // A second Advise of an item (without case) replaces its id.
    bool Advise(int index, const QString &item, int id);
    bool Unadvise(int index, const QString &item);
    bool UnadviseId(int index, int id);
    int LinkId(int index, const QString &item) const; // -1 when not linked

    std::function<void(int index, const QString &item, const QString &data, int id)> OnHotLink;
    // A queued call that failed later: (index, command, error name, message).
    std::function<void(int index, const QString &command, const QString &error,
                       const QString &message)> OnAsyncError;
    std::function<void(const QString &service)> OnServiceLost;
    std::function<void(const QString &service)> OnServiceAvailable;
    std::function<void(const QString &line)> OnLog;   // error lines
    std::function<void(const QString &line)> OnTrace; // one line per call and signal

private:
    struct TLink {
        QString Item; // as given to Advise
        int Id = 0;
    };
    struct TConversation {
        QString Service;
        QString BusName;
        QString Owner; // unique name of the service when opened
        QString Path;
        TMode Mode = TMode::Sync;
        QHash<QString, TLink> Links; // by lower-cased item
    };

    TConversation *Open(int index);
    // One call; answers the reply or an error reply. Sets the re-entry flag meanwhile.
    bool Call(int index, TConversation &conversation, const QString &member,
              const QStringList &args, int timeoutCode, const QString &what, QString *answer);
    void LogError(int code, const QString &text);
    void Trace(const QString &text);
    void HandleSignal(const TDirectSignal &signal);
    void HandleHotLink(const TDirectSignal &signal);
    void ServiceOwnerChanged(const QString &busName, const QString &oldOwner,
                             const QString &newOwner);
    void Forget(int index, bool sendClose);

    int FTimeoutMs;
    bool FInCall = false;
    std::map<int, TConversation> FConversations;
    QHash<QString, QString> FServiceNames; // bus name -> DDE service, of every watched one
    std::unique_ptr<TDirectBusConnection> FBus;
};

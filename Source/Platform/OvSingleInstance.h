#pragma once
// One running instance per user and program: the first start holds a lock and
// listens on a local socket in the user's private runtime folder; a later start
// hands its quoted command line to the first over that socket and ends.
//
// The message: the tag 0xAFAF (32-bit), the byte count of the text (32-bit), the text
// as UTF-16 with a terminating zero; the receiver answers one byte: 1 when it took it,
// 2 when it could not (too many names wait to be opened), then a later start tries again
// until its time is out. Every wait has a time-out, so a hung first instance never hangs
// a later start.
//
// Any local program of the user may connect: the first instance takes only well-formed
// messages whose names a path can hold, keeps a few connections at a time (a new one
// ends the one held longest), ends a connection whose message is not complete within a
// time-out, and listens again whenever its socket stopped (no descriptor was left to take
// a connection with). A connection hands over a bounded number of names, and the texts
// taken wait in a bounded queue: the sender is answered as soon as its text is queued,
// and the texts are handed on one at a time from the program's own event loop, never
// while a window runs a loop of its own (a dialog the user answers): a flood of messages
// neither holds the socket nor stacks boxes inside boxes. Once the texts that arrived
// together are handed on, the receiver hears so, and tells what failed in one message.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QTimer;

constexpr quint32 cCommandLineTag = 0xAFAF;
// The connections the first instance keeps at a time, and how long one may take to
// bring its message: a later start writes its message at once.
constexpr int cMaxHandOverConnections = 8;
constexpr int cHandOverMessageTimeoutMs = 2000;
// The names one connection may hand over (in one message or several; a message without
// names counts as one), and the names that may wait to be handed on: a later start
// hands over its command line's documents, a few; more are left out by the sender.
constexpr int cMaxHandOverNames = 64;
constexpr int cMaxPendingHandOverNames = 4 * cMaxHandOverNames;

// The parameters each in double quotes with embedded quotes doubled, joined by blanks.
QString BuildCommandLineText(const QStringList &Params);
// Splits such a text at blanks outside double quotes and removes the quoting.
QStringList SplitCommandLineText(const QString &Text);
// The first of Params that no path can be (longer than the system allows); empty when
// there is none.
QString OverlongCommandLineName(const QStringList &Params);

// What became of a later start's hand-over.
enum class THandOverResult {
    Taken, // the running instance took the text
    Refused, // it answered, until the time was out, that too many names wait to be opened
    NoAnswer // no running instance answered in time
};

class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    // AKey names the program (its full path); instances with the same key and user
    // share one guard. ARuntimeDir: where the lock and socket live (empty: the user's
    // runtime folder, else the cache folder).
    explicit TSingleInstance(
        const QString &AKey, const QString &ARuntimeDir = {}, QObject *parent = nullptr);
    ~TSingleInstance() override;

    bool IsFirstInstance() const { return FFirstInstance; }
    // The guard name: "PREVINST: " and the key in upper case with "\" turned to "/".
    const QString &MutexName() const { return FMutexName; }
    QString SocketPath() const { return FSocketPath; }

    // A later instance: sends the text to the first, again while it answers that too many
    // names wait, until TimeoutMs have passed.
    THandOverResult HandOver(const QString &Text, int TimeoutMs = 5000) const;
    // The same: true when the text was taken.
    bool SendCommandLine(const QString &Text, int TimeoutMs = 5000) const
    {
        return HandOver(Text, TimeoutMs) == THandOverResult::Taken;
    }

Q_SIGNALS:
    // The first instance received a later instance's text (tag 0xAFAF only); emitted from
    // the event loop after the connection's handler, one text at a time and never inside
    // a loop a receiver runs (a modal window it opened), so a receiver may open modal
    // windows.
    void CommandLineReceived(const QString &Text);
    // The texts taken so far are all handed on (none waits): what the receiver gathered
    // from them may be told now, together.
    void CommandLinesDelivered();

private:
    void Listen();
    void TakeConnections();
    void ReadMessages(QLocalSocket *Socket);
    void ScheduleDelivery(int DelayMs = 0);
    void DeliverNext();
    // One attempt: the answer byte, 0 when none came in time.
    char SendOnce(const QString &Text, int TimeoutMs) const;

    // The texts taken and not yet handed on, the oldest first, and the names they hold.
    struct TPendingText {
        QString Text;
        int Names = 0;
    };

    QString FMutexName;
    QString FSocketPath;
    bool FFirstInstance = false;
    std::unique_ptr<QLockFile> FLock;
    std::unique_ptr<QLocalServer> FServer;
    QTimer *FListenWatch = nullptr;
    // The open connections, the oldest first, and the names each has handed over.
    QList<QLocalSocket *> FConnections;
    QHash<QLocalSocket *, int> FNamesTaken;
    QList<TPendingText> FPending;
    int FPendingNames = 0;
    bool FDelivering = false;
    bool FDeliveryScheduled = false;
};

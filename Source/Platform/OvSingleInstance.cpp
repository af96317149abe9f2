#include "Platform/OvSingleInstance.h"

#include "Common/EkCommon.h"
#include "Common/OvFileRead.h"
#include "Common/OvQuotedText.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace
{

constexpr quint32 cMaxTextBytes = 1 << 20; // a command line, not a file
// The answers to a hand-over.
constexpr char cHandOverTaken = 1;
constexpr char cHandOverRefused = 2;
// How long a later start waits before it tries again after a refusal.
constexpr int cHandOverRetryMs = 100;

QString PrivateRuntimeDir(const QString &given)
{
    QString dir = given;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(dir);
    QFile::setPermissions(
        dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

} // namespace

QString BuildCommandLineText(const QStringList &Params)
{
    QStringList quoted;
    for (QString param : Params)
        quoted.append(QLatin1Char('"') + param.replace(QLatin1Char('"'), QStringLiteral("\"\""))
            + QLatin1Char('"'));
    return quoted.join(QLatin1Char(' '));
}

QString OverlongCommandLineName(const QStringList &Params)
{
    for (const QString &param : Params)
        if (IsPathTooLong(param))
            return param;
    return {};
}

QStringList SplitCommandLineText(const QString &Text)
{
    QStringList result;
    QString current;
    bool inQuotes = false;
    bool hasEntry = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('"')) {
            if (inQuotes && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else
                inQuotes = !inQuotes;
            hasEntry = true;
        } else if (c == QLatin1Char(' ') && !inQuotes) {
            if (hasEntry)
                result.append(current);
            current.clear();
            hasEntry = false;
        } else {
            current += c;
            hasEntry = true;
        }
    }
    if (hasEntry)
        result.append(current);
    return result;
}

TSingleInstance::TSingleInstance(const QString &AKey, const QString &ARuntimeDir, QObject *parent)
    : QObject(parent)
{
    FMutexName = QStringLiteral("PREVINST: ")
        + QString(AKey).toUpper().replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString dir = PrivateRuntimeDir(ARuntimeDir);
    const QByteArray hash
        = QCryptographicHash::hash(FMutexName.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString base = dir + QStringLiteral("/ov-") + QString::fromLatin1(hash);
    FSocketPath = base + QStringLiteral(".sock");
    FLock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    FLock->setStaleLockTime(0); // only a lock of a process that no longer runs is stale
    FFirstInstance = FLock->tryLock(0);
    if (FFirstInstance)
        Listen();
}

TSingleInstance::~TSingleInstance()
{
    // The connections go with the server, before the list that holds them.
    FServer.reset();
    if (FLock && FFirstInstance)
        FLock->unlock();
}

void TSingleInstance::Listen()
{
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer.get(), &QLocalServer::newConnection, this, &TSingleInstance::TakeConnections);
    const auto listen = [this] {
        if (FServer->isListening() && QFileInfo::exists(FSocketPath))
            return;
        FServer->close();
        QLocalServer::removeServer(FSocketPath); // left over by a crashed instance
        if (!FServer->listen(FSocketPath))
            qWarning("OvValmor: %s", qUtf8Printable(FServer->errorString()));
    };
    listen();
    // A server that could not take a connection (no descriptor left) closes its socket,
    // and a socket file removed from the folder (a clean-up of the runtime folder) can
    // no longer be found: either way nobody is heard again. The server is watched and
    // listens again.
    FListenWatch = new QTimer(this);
    FListenWatch->setInterval(500);
    connect(FListenWatch, &QTimer::timeout, this, listen);
    FListenWatch->start();
}

void TSingleInstance::TakeConnections()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        FConnections.append(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] {
            FConnections.removeOne(socket);
            FNamesTaken.remove(socket);
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadMessages(socket); });
        // A connection that brings no complete message in time, or that is held open
        // after its answer, goes.
        QTimer::singleShot(cHandOverMessageTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Connections held open must not take every descriptor of the program: the one
        // held longest goes.
        while (FConnections.size() > cMaxHandOverConnections) {
            QLocalSocket *oldest = FConnections.takeFirst();
            oldest->abort();
            oldest->deleteLater();
        }
    }
}

void TSingleInstance::ReadMessages(QLocalSocket *Socket)
{
    const auto refuse = [Socket] {
        Socket->abort();
        Socket->deleteLater();
    };
    // Every complete message of the connection is taken, also several in one write.
    while (Socket->state() == QLocalSocket::ConnectedState && Socket->bytesAvailable() >= 8) {
        QDataStream in(Socket->peek(8));
        in.setByteOrder(QDataStream::LittleEndian);
        quint32 tag = 0, size = 0;
        in >> tag >> size;
        if (tag != cCommandLineTag || size > cMaxTextBytes || size % 2 != 0)
            return refuse();
        if (Socket->bytesAvailable() < 8 + qint64(size))
            return;
        Socket->read(8);
        const QByteArray bytes = Socket->read(size);
        QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        const qsizetype zero = text.indexOf(QChar(0));
        if (zero >= 0)
            text.truncate(zero);
        // A name no path can be is refused before any window sees it (a message box
        // laying out a name of megabytes stops the program for minutes).
        if (const QString overlong = OverlongCommandLineName(SplitCommandLineText(text)); !overlong.isEmpty()) {
            qWarning("OvValmor: a handed-over name is longer than a path may be, nothing is opened: %s",
                qUtf8Printable(ShownName(overlong)));
            return refuse();
        }
        // A connection brings a later start's few names; one that floods messages, or
        // names the same file hundreds of times, is ended at the bound, and while the
        // queue is full nothing more is taken (the sender hears no answer).
        const int names = std::max<int>(1, int(SplitCommandLineText(text).size()));
        int &taken = FNamesTaken[Socket];
        if (taken + names > cMaxHandOverNames) {
            qWarning("OvValmor: a connection handed over more than %d names, it is ended", cMaxHandOverNames);
            return refuse();
        }
        if (FPendingNames + names > cMaxPendingHandOverNames) {
            qWarning("OvValmor: more than %d handed-over names wait to be opened, the message is refused",
                cMaxPendingHandOverNames);
            // A later start hears it and tries again while its time lasts.
            Socket->write(&cHandOverRefused, 1);
            Socket->flush();
            return refuse();
        }
        taken += names;
        // The sender is answered as soon as the text is taken, before any document opens.
        Socket->write(&cHandOverTaken, 1);
        Socket->flush();
        // The receiver may run a modal loop (an error box about a file it could not
        // open), in which the sender's hang-up deletes this socket: it hears of the
        // text only after this handler has returned, from the queue.
        FPending.append({ text, names });
        FPendingNames += names;
        ScheduleDelivery();
    }
}

void TSingleInstance::ScheduleDelivery(int DelayMs)
{
    if (FDeliveryScheduled || FPending.isEmpty())
        return;
    FDeliveryScheduled = true;
    QTimer::singleShot(DelayMs, this, [this] {
        FDeliveryScheduled = false;
        DeliverNext();
    });
}

void TSingleInstance::DeliverNext()
{
    // Inside the receiver of the last text (its box runs a loop of its own) the next
    // waits until that receiver has returned; inside any other window's own loop (a
    // dialog over the program's event loop) it waits until that window has closed.
    if (FDelivering)
        return;
    if (QThread::currentThread()->loopLevel() > 1)
        return ScheduleDelivery(100);
    if (FPending.isEmpty())
        return;
    const TPendingText next = FPending.takeFirst();
    FPendingNames -= next.Names;
    FDelivering = true;
    // A receiver's failure ends its own text, not the queue (nor the timer's handler).
    try {
        Q_EMIT CommandLineReceived(next.Text);
    } catch (const std::exception &e) {
        qWarning("OvValmor: a handed-over command line failed: %s", e.what());
    } catch (...) {
        qWarning("OvValmor: a handed-over command line failed");
    }
    FDelivering = false;
    if (FPending.isEmpty())
        Q_EMIT CommandLinesDelivered();
    else
        ScheduleDelivery();
}

THandOverResult TSingleInstance::HandOver(const QString &Text, int TimeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    bool refused = false;
    for (;;) {
        const int left = int(std::max<qint64>(1, TimeoutMs - clock.elapsed()));
        const char answer = SendOnce(Text, left);
        if (answer == cHandOverTaken)
            return THandOverResult::Taken;
        refused = refused || answer == cHandOverRefused;
        if (answer != cHandOverRefused || clock.elapsed() + cHandOverRetryMs >= TimeoutMs)
            return refused ? THandOverResult::Refused : THandOverResult::NoAnswer;
        QThread::msleep(cHandOverRetryMs);
    }
}

char TSingleInstance::SendOnce(const QString &Text, int TimeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return int(std::max<qint64>(1, TimeoutMs - clock.elapsed())); };
    QLocalSocket socket;
    socket.connectToServer(FSocketPath);
    if (!socket.waitForConnected(left()))
        return 0;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 size = Text.isEmpty() ? 0 : quint32((Text.size() + 1) * 2);
    out << cCommandLineTag << size;
    if (size > 0) {
        message.append(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
        message.append(2, '\0');
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(left()))
        return 0;
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left()))
        return 0;
    const QByteArray answer = socket.read(1);
    return answer.isEmpty() ? 0 : answer[0];
}

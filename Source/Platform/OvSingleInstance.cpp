#include "Platform/OvSingleInstance.h"

#include "Common/EkCommon.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>

namespace
{

constexpr quint32 cMaxTextBytes = 1 << 20; // a command line, not a file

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
    if (FServer)
        FServer->close();
    if (FLock && FFirstInstance)
        FLock->unlock();
}

void TSingleInstance::Listen()
{
    QLocalServer::removeServer(FSocketPath); // left over by a crashed instance
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    FServer->listen(FSocketPath);
    connect(FServer.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = FServer->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() < 8)
                    return;
                QDataStream in(socket->peek(8));
                in.setByteOrder(QDataStream::LittleEndian);
                quint32 tag = 0, size = 0;
                in >> tag >> size;
                if (tag != cCommandLineTag || size > cMaxTextBytes || size % 2 != 0) {
                    socket->abort();
                    return;
                }
                if (socket->bytesAvailable() < 8 + qint64(size))
                    return;
                socket->read(8);
                const QByteArray bytes = socket->read(size);
                QString text = QString::fromUtf16(
                    reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
                const qsizetype zero = text.indexOf(QChar(0));
                if (zero >= 0)
                    text.truncate(zero);
                socket->write("\x01", 1);
                socket->flush();
                // The receiver may run a modal loop (an error box about a file it could not
                // open), in which the sender's hang-up deletes this socket: it hears of the
                // text only after this handler has returned.
                QMetaObject::invokeMethod(
                    this, [this, text] { Q_EMIT CommandLineReceived(text); }, Qt::QueuedConnection);
            });
        }
    });
}

bool TSingleInstance::SendCommandLine(const QString &Text, int TimeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(FSocketPath);
    if (!socket.waitForConnected(TimeoutMs))
        return false;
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
    if (!socket.waitForBytesWritten(TimeoutMs))
        return false;
    if (!socket.waitForReadyRead(TimeoutMs))
        return false;
    return socket.read(1) == "\x01";
}

#include "Common/OvToolArguments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

TToolArguments::TToolArguments(int Argc, char **Argv)
{
    for (int i = 1; i < Argc; ++i)
        FList.append(Reachable(QByteArray(Argv[i])));
}

QString TToolArguments::Reachable(const QByteArray &Raw)
{
    const QString decoded = QFile::decodeName(Raw);
    struct stat info {
    };
    if (QFile::encodeName(decoded) == Raw || ::stat(Raw.constData(), &info) != 0)
        return decoded;
    if (!FLinks) {
        FLinks = std::make_unique<QTemporaryDir>();
        if (!FLinks->isValid())
            return decoded;
    }
    // The link points at the file's absolute name, kept as bytes.
    QByteArray target = Raw;
    if (!target.startsWith('/'))
        target = QFile::encodeName(QDir::currentPath()) + '/' + target;
    const qsizetype slash = Raw.lastIndexOf('/');
    const QString name = QString::fromLatin1(slash < 0 ? Raw : Raw.mid(slash + 1));
    const QString dir = FLinks->filePath(QString::number(FList.size()));
    QDir().mkpath(dir);
    const QString link = dir + u'/' + name;
    if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return decoded;
    return link;
}

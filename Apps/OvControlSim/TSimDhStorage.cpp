#include "TSimDhStorage.h"
#include "Common/OvFileSave.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

TSimDhStorage::TSimDhStorage(QString dhFolder) : FFolder(std::move(dhFolder)) {}

std::optional<QChar> TSimDhStorage::StorageOf(const QString &text)
{
    QString t = text.trimmed().toLower();
    if (t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    if (t == QLatin1String("n") || t == QLatin1String("m"))
        return t.front();
    return std::nullopt;
}

std::optional<QString> TSimDhStorage::CheckedName(const QString &dhName)
{
    static const QRegularExpression Part(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.]+")));
    static const QRegularExpression DotsOnly(QRegularExpression::anchoredPattern(QStringLiteral("\\.+")));
    QString name = dhName;
    if (name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    const QStringList parts = name.split(QLatin1Char('\\'));
    for (const QString &part : parts)
        if (!Part.match(part).hasMatch() || DotsOnly.match(part).hasMatch())
            return std::nullopt;
    return QLatin1Char('\\') + parts.join(QLatin1Char('\\')).toUpper();
}

std::optional<QString> TSimDhStorage::DhNameOf(const QString &ncOrDhName)
{
    if (!ncOrDhName.startsWith(QLatin1String("/_N_"), Qt::CaseInsensitive))
        return CheckedName(ncOrDhName);
    QStringList parts;
    for (const QString &part : ncOrDhName.mid(4).split(QStringLiteral("/_N_"), Qt::KeepEmptyParts,
                                                       Qt::CaseInsensitive)) {
        const qsizetype dot = part.lastIndexOf(QLatin1Char('_'));
        if (dot <= 0 || dot == part.size() - 1)
            return std::nullopt;
        parts << part.left(dot) + QLatin1Char('.') + part.mid(dot + 1);
    }
    return CheckedName(parts.join(QLatin1Char('\\')));
}

QString TSimDhStorage::StoragePath(QChar storage) const
{
    return FFolder + QLatin1Char('/') + storage.toLower();
}

std::optional<QString> TSimDhStorage::PathOf(QChar storage, const QString &dhName) const
{
    const std::optional<QString> name = CheckedName(dhName);
    if (!name || (storage != QLatin1Char('n') && storage != QLatin1Char('m')))
        return std::nullopt;
    QString relative = name->mid(1);
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return StoragePath(storage) + QLatin1Char('/') + relative;
}

bool TSimDhStorage::Exists(QChar storage, const QString &dhName) const
{
    const std::optional<QString> path = PathOf(storage, dhName);
    return path && QFileInfo(*path).isFile();
}

QStringList TSimDhStorage::List(QChar storage) const
{
    const QString base = StoragePath(storage);
    QStringList names;
    QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString relative = QDir(base).relativeFilePath(it.next());
        const QString name = QLatin1Char('\\') + relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // A file put there by other means under a name the data handler cannot address
        // (blanks, lower case) is not one of its programs.
        if (CheckedName(name) == name)
            names << name;
    }
    names.sort();
    return names;
}

std::optional<QByteArray> TSimDhStorage::Read(QChar storage, const QString &dhName) const
{
    const std::optional<QString> path = PathOf(storage, dhName);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool TSimDhStorage::Write(QChar storage, const QString &dhName, const QByteArray &content) const
{
    const std::optional<QString> path = PathOf(storage, dhName);
    if (!path || !QDir().mkpath(QFileInfo(*path).absolutePath()))
        return false;
    return SaveFileContent(*path, content).isEmpty();
}

bool TSimDhStorage::Remove(QChar storage, const QString &dhName) const
{
    const std::optional<QString> path = PathOf(storage, dhName);
    return path && QFileInfo(*path).isFile() && QFile::remove(*path);
}

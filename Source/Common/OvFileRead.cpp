#include "Common/OvFileRead.h"

#include "Common/EkGlobalUtilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace
{

QString Native(const QString &FileName)
{
    return QDir::toNativeSeparators(FileName);
}

} // namespace

QString FileTooLargeText(const QString &FileName, qint64 Size, qint64 MaxBytes)
{
    return QCoreApplication::translate("FileRead", "Datei \"%1\" ist zu groß (%2 Bytes, höchstens %3)")
        .arg(Native(FileName))
        .arg(Size)
        .arg(MaxBytes);
}

QString CannotReadFileText(const QString &FileName, const QString &Reason)
{
    return QCoreApplication::translate("FileRead", "Datei \"%1\" kann nicht gelesen werden. %2")
        .arg(Native(FileName), Reason);
}

bool IsPathTooLong(const QString &Name)
{
    // Every character takes a byte at least: a long text is not encoded to be measured.
    return Name.size() >= cMaxPathBytes || QFile::encodeName(Name).size() >= cMaxPathBytes;
}

QString NotARegularFileText(const QString &FileName)
{
    return QCoreApplication::translate("FileRead", "Datei \"%1\" ist keine reguläre Datei")
        .arg(Native(FileName));
}

QString CheckInputFile(const QString &FileName, qint64 MaxBytes)
{
    const QFileInfo info(FileName); // follows symbolic links; opens nothing
    if (!info.exists())
        return CannotReadFileText(FileName,
            QCoreApplication::translate("FileRead", "Die Datei existiert nicht"));
    if (!info.isFile())
        return NotARegularFileText(FileName);
    if (info.size() > MaxBytes)
        return FileTooLargeText(FileName, info.size(), MaxBytes);
    return {};
}

QString ReadFileContent(const QString &FileName, qint64 MaxBytes, QByteArray &Bytes)
{
    Bytes.clear();
    if (QString error = CheckInputFile(FileName, MaxBytes); !error.isEmpty())
        return error;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return CannotReadFileText(FileName, file.errorString());
    // QIODevice::read allocates all it is asked for before it reads: asked for the bound
    // (hundreds of megabytes), every small file would cost that much memory (and time
    // to clear it). So the file's own size is asked for, and one byte more, which tells
    // a file that grew since it was looked at; such a file is read on up to one byte
    // more than allowed, which tells one that grew too large.
    const qint64 size = file.size();
    QByteArray bytes = file.read(std::min(size, MaxBytes) + 1);
    constexpr qint64 chunk = qint64(1) << 20;
    while (file.error() == QFileDevice::NoError && bytes.size() > size && bytes.size() <= MaxBytes) {
        const QByteArray more = file.read(std::min(chunk, MaxBytes + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (file.error() != QFileDevice::NoError)
        return CannotReadFileText(FileName, file.errorString());
    if (bytes.size() > MaxBytes)
        return FileTooLargeText(FileName, bytes.size(), MaxBytes);
    Bytes = std::move(bytes);
    return {};
}

QByteArray ReadFileContentOrThrow(const QString &FileName, qint64 MaxBytes)
{
    QByteArray bytes;
    if (const QString error = ReadFileContent(FileName, MaxBytes, bytes); !error.isEmpty())
        throw EInOutError(error);
    return bytes;
}

namespace
{

bool IsControlCharacter(char16_t Code)
{
    // Only C0 controls: bytes 0x80 to 0x9F are letters of a UTF-8 text read as
    // Windows-1252 ("Á" is C3 81).
    return (Code < 0x20 && Code != u'\t' && Code != u'\f' && Code != 0x1A) || Code == 0x7F;
}

// The first control character of Lines and its line (from 1); 0 when there is none.
int FindControlCharacter(const QStringList &Lines, char16_t &Code)
{
    for (qsizetype l = 0; l < Lines.size(); ++l)
        for (const QChar c : Lines[l])
            if (IsControlCharacter(c.unicode())) {
                Code = c.unicode();
                return int(std::min<qsizetype>(l + 1, std::numeric_limits<int>::max()));
            }
    return 0;
}

} // namespace

QString TextFileRefusal(const QString &FileName, const QStringList &Lines)
{
    char16_t code = 0;
    const int line = FindControlCharacter(Lines, code);
    if (line == 0)
        return {};
    return QCoreApplication::translate(
        "FileRead", "Datei \"%1\", Zeile %2: Steuerzeichen (0x%3), keine Textdatei")
        .arg(Native(FileName))
        .arg(line)
        .arg(uint(code), 2, 16, QLatin1Char('0'));
}

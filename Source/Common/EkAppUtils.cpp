/*
 * Reads version details from a text block enclosed by two markers inside a program file, or from a
 * block the program registers for itself. SetFileName finds the block and ReadBlock splits its
 * key=value lines into the fields of TStVersionInfo. The static TVersionInfo queries work on one
 * process-wide cache, which Cache() fills on first use from the running program. A registered
 * block therefore has to be set before the first query, or be followed by Reset. A missing block
 * raises no error.
 */
#include "Common/EkAppUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <atomic>

namespace
{

// The markers are assembled at run time, so that the reader's own code never holds
// them and a program without a version block is not mistaken for one with it.
QByteArray BeginMarker()
{
    return QByteArray("\x01OvVer") + QByteArray("Res\x02");
}
QByteArray EndMarker()
{
    return QByteArray("\x01OvVer") + QByteArray("End\x02");
}

// Atomic, so registering and reading the pointer may happen on different threads.
std::atomic<const char *> gOwnBlock { nullptr };

// The block between the markers, or empty when there is none.
QByteArray ExtractBlock(const QByteArray &data)
{
    const QByteArray begin = BeginMarker();
    const qsizetype start = data.indexOf(begin);
    if (start < 0)
        return {};
    // The search starts behind the begin marker, so an end marker in front of it is ignored.
    const qsizetype end = data.indexOf(EndMarker(), start + begin.size());
    if (end < 0)
        return {};
    return data.mid(start + begin.size(), end - start - begin.size());
}

quint32 ParseNumber(const QString &text)
{
    bool ok = false;
    // Base 0 lets the prefix decide: 0x3F gives 63, 010 is octal and gives 8. Text that is no
    // number gives 0.
    const quint32 value = text.trimmed().toUInt(&ok, 0);
    return ok ? value : 0;
}

// "a.b.c.d" to the two 32-bit halves of a fixed version.
void ParseVersion(const QString &text, quint32 &major, quint32 &minor)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    quint32 words[4] = { 0, 0, 0, 0 };
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        words[i] = parts[i].toUInt() & 0xFFFF;
    major = (words[0] << 16) | words[1];
    minor = (words[2] << 16) | words[3];
}

QString LanguageNameOf(quint32 language)
{
    // The names pass through Qt's translation; a code not listed gives an empty name.
    switch (language) {
    case 0x0407:
        return QCoreApplication::translate("LanguageNameOf", "Deutsch (Deutschland)");
    case 0x0409:
        return QCoreApplication::translate("LanguageNameOf", "Englisch (Vereinigte Staaten)");
    case 0x0809:
        return QCoreApplication::translate("LanguageNameOf", "Englisch (Vereinigtes Königreich)");
    case 0x040C:
        return QCoreApplication::translate("LanguageNameOf", "Französisch (Frankreich)");
    case 0x0410:
        return QCoreApplication::translate("LanguageNameOf", "Italienisch (Italien)");
    default:
        return {};
    }
}

// Filled tells whether the strings are current. ReadCount counts the fills and is not cleared by
// Reset.
struct TCache {
    QMutex Lock;
    bool Filled = false;
    int ReadCount = 0;
    QString CompanyName, Comments, ProductName, ProductVersion, FileVersion, FileDescription,
        LegalCopyright;
    int Major = 0, Minor = 0;
    bool PreRelease = false;
};

TCache &Cache()
{
    static TCache cache;
    // Held while the file is read, so threads asking at the same time wait and the block is read
    // just once.
    QMutexLocker lock(&cache.Lock);
    if (!cache.Filled) {
        TStVersionInfo info;
        // The empty name selects the running program and avoids the branch that throws.
        info.SetFileName(QString());
        cache.CompanyName = info.CompanyName();
        cache.Comments = info.Comments();
        cache.ProductName = info.ProductName();
        cache.ProductVersion = info.ProductVersion();
        cache.FileVersion = info.FileVersion();
        cache.FileDescription = info.FileDescription();
        cache.LegalCopyright = info.LegalCopyright();
        cache.Major = info.FileVerMajor();
        cache.Minor = info.FileVerMinor();
        cache.PreRelease = info.PreRelease();
        cache.Filled = true;
        ++cache.ReadCount;
    }
    return cache;
}

} // namespace

void SetOwnVersionResource(const char *block)
{
    // Only the pointer is kept, so the text must stay alive while it may be read. It has to be
    // zero-terminated and contain both markers.
    gOwnBlock = block;
}

void TStVersionInfo::SetFileName(const QString &fileName)
{
    FFileName = fileName;
    QByteArray block;
    // A registered block takes precedence over the program file. If it lacks the markers the
    // result is empty; the file is not tried instead.
    if (fileName.isEmpty()) {
        if (const char *own = gOwnBlock.load())
            block = ExtractBlock(QByteArray(own));
        else {
            // applicationFilePath needs an existing application object; before that, the Linux
            // link to the running executable is used.
            QFile self(QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                    : QStringLiteral("/proc/self/exe"));
            if (self.open(QIODevice::ReadOnly))
                block = ExtractBlock(self.readAll());
        }
    } else {
        QFile file(fileName);
        // Only a named file that is missing or cannot be opened throws. One that opens but holds
        // no block leaves the fields as they were.
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            throw EStVersionInfoError(QStringLiteral("Error opening file"));
        block = ExtractBlock(file.readAll());
    }
    if (!block.isEmpty())
        ReadBlock(block);
}

void TStVersionInfo::ReadBlock(const QByteArray &block)
{
    QMap<QString, QString> values;
    for (const QByteArray &line : block.split('\n')) {
        // The first equals sign splits the line, so a value may contain more of them. Lines
        // without a key are skipped, trimming also removes a carriage return, and the last of
        // several equal keys wins.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)).trimmed(),
                QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    ParseVersion(
        values.value(QStringLiteral("FileVersionNumber")), FFileMajorVersion, FFileMinorVersion);
    ParseVersion(values.value(QStringLiteral("ProductVersionNumber")), FProductMajorVersion,
        FProductMinorVersion);
    FFileFlags = ParseNumber(values.value(QStringLiteral("FileFlags")));
    FFileFlagsMask = ParseNumber(values.value(QStringLiteral("FileFlagsMask")));
    FFileOS = ParseNumber(values.value(QStringLiteral("FileOS")));
    FFileType = ParseNumber(values.value(QStringLiteral("FileType")));
    FFileSubtype = ParseNumber(values.value(QStringLiteral("FileSubtype")));
    const QDateTime date
        = QDateTime::fromString(values.value(QStringLiteral("FileDate")), Qt::ISODate);
    // An absent or malformed date leaves the field unchanged.
    if (date.isValid())
        FFileDate = date;

    const QString translation = values.value(QStringLiteral("Translation"));
    if (translation.isEmpty())
        return; // without a translation table no string value is read
    // Only the first entry sets language and code page, the rest just count. "0407:04B0,0409:04B0"
    // gives a count of 2, the value 0x04B00407 and the German name.
    const QStringList entries = translation.split(QLatin1Char(','), Qt::SkipEmptyParts);
    FLanguageCount = static_cast<int>(entries.size());
    const QStringList first = entries.value(0).split(QLatin1Char(':'));
    const quint32 language = first.value(0).trimmed().toUInt(nullptr, 16) & 0xFFFF;
    const quint32 codePage = first.value(1).trimmed().toUInt(nullptr, 16) & 0xFFFF;
    FTranslationValue = language | (codePage << 16);
    FLanguageName = LanguageNameOf(language);

    // A key that is not in the block yields an empty string.
    const auto text = [&values](const char *key) { return values.value(QLatin1String(key)); };
    FComments = text("Comments");
    FCompanyName = text("CompanyName");
    FFileDescription = text("FileDescription");
    FFileVersion = text("FileVersion");
    FInternalName = text("InternalName");
    FLegalCopyright = text("LegalCopyright");
    FLegalTrademark = text("LegalTrademarks");
    FOriginalFilename = text("OriginalFilename");
    FProductName = text("ProductName");
    FProductVersion = text("ProductVersion");
}

QString TVersionInfo::CompanyName()
{
    return Cache().CompanyName;
}
QString TVersionInfo::Comments()
{
    return Cache().Comments;
}
QString TVersionInfo::ProductName()
{
    return Cache().ProductName;
}
QString TVersionInfo::ProductVersion()
{
    return Cache().ProductVersion;
}
QString TVersionInfo::FileVersion()
{
    return Cache().FileVersion;
}
QString TVersionInfo::FileDescription()
{
    return Cache().FileDescription;
}
QString TVersionInfo::LegalCopyright()
{
    return Cache().LegalCopyright;
}
int TVersionInfo::MajorVersion()
{
    return Cache().Major;
}
int TVersionInfo::MinorVersion()
{
    return Cache().Minor;
}
bool TVersionInfo::PreRelease()
{
    return Cache().PreRelease;
}

bool TVersionInfo::CheckAppStrings()
{
    const TCache &cache = Cache();
    return !cache.CompanyName.isEmpty() && !cache.ProductName.isEmpty()
        && !cache.ProductVersion.isEmpty() && !cache.FileDescription.isEmpty();
}

int TVersionInfo::ReadCount()
{
    // Asking fills the cache too, so the first call already returns 1; after a Reset the next
    // query raises it to 2.
    return Cache().ReadCount;
}

void TVersionInfo::Reset()
{
    // Cache() has released the lock by the time it returns; QMutex is not recursive, so locking
    // here would otherwise block forever. Only the flag is cleared, and the old strings stay until
    // the next query overwrites them.
    TCache &cache = Cache();
    QMutexLocker lock(&cache.Lock);
    cache.Filled = false;
}

/*
 * Gathers helpers for folders, stored paths, files, number texts, binary streams and identifiers.
 * Folder lookups start from a standard location and append one product sub path derived from where
 * the program is installed, while temporary work stays below a per-user root. Stored paths may
 * carry backslashes and drive letters, so the path helpers bring separators to "/" before they
 * look at a name. Stream values build on a 4-byte integer: strings are a count plus bytes, and
 * string lists are a count plus strings, so readers and writers must change together.
 */
#include "Common/EkGlobalUtilities.h"
#include "Common/OvFileRead.h"

#include "Common/EkAppUtils.h"
#include "Common/EkBusyText.h"
#include "Common/EkCodePage.h"
#include "Common/EkComponentStream.h"
#include "Common/EkStreamBinary.h"
#include "Common/EkStreamUtils.h"
#include "Common/OvFileSave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Only ASCII letters count as drive letters, so "C:x" has a prefix while a name such as "Ä:x" is
// an ordinary name.
bool HasDrivePrefix(const QString &S)
{
    return S.size() >= 2 && S[1] == u':' && S[0].isLetter() && S[0].unicode() < 128;
}

// The folder part of a name: everything up to and including the last separator, or the
// drive prefix.
QString ExtractFilePath(const QString &S)
{
    const qsizetype slash = S.lastIndexOf(u'/');
    if (slash >= 0)
        return S.left(slash + 1);
    return HasDrivePrefix(S) ? S.left(2) : QString();
}

// A drive prefix without a slash is cut off too: "C:a.txt" gives "a.txt".
QString ExtractFileName(const QString &S)
{
    const qsizetype slash = S.lastIndexOf(u'/');
    if (slash < 0 && HasDrivePrefix(S))
        return S.mid(2);
    // Without any slash the index is -1, so mid(0) returns the whole name.
    return S.mid(slash + 1);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Product folders

namespace
{

// The entry of a standard-location list that follows the user's own (writable) one:
// the first system-wide folder.
QString FirstSystemLocation(QStandardPaths::StandardLocation Type)
{
    const QString own = QStandardPaths::writableLocation(Type);
    // The user's folder is skipped by comparing it, not by position, so the result is right even
    // if the list does not start with it. Where no other folder is listed the result is empty.
    for (const QString &dir : QStandardPaths::standardLocations(Type)) {
        if (dir != own)
            return dir;
    }
    return QString();
}

// An empty system folder yields the bare sub path, which is relative. Callers that need an
// absolute folder have to check for that, as NewPrivateWorkDir does.
QString ProductFolder(TShellFolder Id)
{
    const QString system = GetShellFolder(Id);
    const QString sub = ProductSubPath();
    return system.isEmpty() ? sub : QDir::cleanPath(system + u'/' + sub);
}

// A folder that belongs to this user and is closed to everybody else.
bool IsPrivateDir(const QString &Dir)
{
    struct stat st {
    };
    // lstat looks at the name itself, so a symbolic link to a directory fails S_ISDIR. The mask
    // 077 covers all group and other permissions: mode 0700 passes, 0750 does not.
    return QDir::isAbsolutePath(Dir) && ::lstat(QFile::encodeName(Dir).constData(), &st) == 0
        && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

} // namespace

QString GetShellFolder(TShellFolder Id)
{
    // The per-user kinds take the writable location, the common kinds the first entry of the same
    // list that is not the user's own. The cases have no default, and an unlisted value falls
    // through to the empty string.
    switch (Id) {
    case TShellFolder::sfLocalAppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case TShellFolder::sfAppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case TShellFolder::sfCommonAppData:
        return FirstSystemLocation(QStandardPaths::GenericConfigLocation);
    case TShellFolder::sfPersonal:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case TShellFolder::sfCommonDocuments:
        return FirstSystemLocation(QStandardPaths::GenericDataLocation);
    case TShellFolder::sfTemp:
        return PrivateTempRoot();
    }
    return QString();
}

QString ProgramFilesDir()
{
    return QStringLiteral("/opt");
}

// A program installed below the program files folder keeps its relative place as the sub path:
// "/opt/a/b" with "/opt" gives "a/b". Elsewhere, or when the program lies directly in that folder,
// company, product and version form the path.
QString ProductSubPathOf(const QString &AProgramDir, const QString &AProgramFilesDir,
    const QString &ACompany, const QString &AProduct, const QString &AVersion)
{
    // The appended slash makes the comparison stop at a whole folder name; without it
    // "/optional/a" would count as lying in "/opt".
    const QString root = QDir::cleanPath(AProgramFilesDir) + u'/';
    const QString dir = QDir::cleanPath(AProgramDir);
    if (!AProgramFilesDir.isEmpty() && dir.startsWith(root) && dir.size() > root.size())
        return dir.mid(root.size());
    return QStringLiteral("%1/%2/%3").arg(ACompany, AProduct, AVersion);
}

QString ProductSubPath()
{
    return ProductSubPathOf(ProgramDir(), ProgramFilesDir(), TVersionInfo::CompanyName(),
        TVersionInfo::ProductName(), TVersionInfo::ProductVersion());
}

QString LocalAppDataDir()
{
    return ProductFolder(TShellFolder::sfLocalAppData);
}

QString LocalAppDataFile(const QString &Name)
{
    return LocalAppDataDir() + u'/' + Name;
}

QString UserAppDataDir()
{
    return ProductFolder(TShellFolder::sfAppData);
}

QString CommonAppDataDir()
{
    return ProductFolder(TShellFolder::sfCommonAppData);
}

QString UserDocumentsDir()
{
    return ProductFolder(TShellFolder::sfPersonal);
}

QString UserDocumentsFile(const QString &Name)
{
    return UserDocumentsDir() + u'/' + Name;
}

QString CommonDocumentsDir()
{
    return ProductFolder(TShellFolder::sfCommonDocuments);
}

QString TempDataDir()
{
    return ProductFolder(TShellFolder::sfTemp);
}

// The runtime folder is taken only if it passes IsPrivateDir; otherwise the user's cache folder
// serves. An empty result means that there is no absolute root, and callers must treat it as
// failure.
QString PrivateTempRoot()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (IsPrivateDir(runtime))
        return QDir::cleanPath(runtime);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir::isAbsolutePath(cache) ? QDir::cleanPath(cache) : QString();
}

bool ForcePrivateDirectories(const QString &Dir)
{
    if (Dir.isEmpty())
        return false;
    // Made absolute first, so that the recursion below climbs a full path and ends at the root
    // instead of at an empty string.
    const QString path = QDir::cleanPath(QDir(Dir).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    const qsizetype slash = path.lastIndexOf(u'/');
    // Missing parents are created first, each with mode 0700. For "/a" the slash is at 0 and the
    // recursion stops. Folders that exist already keep the mode they have.
    if (slash > 0 && !ForcePrivateDirectories(path.left(slash)))
        return false;
    // mkdir also fails if another process created the folder since the check above, so the second
    // look turns that case into success.
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || QFileInfo(path).isDir();
}

std::unique_ptr<QTemporaryDir> NewPrivateWorkDir(const QString &Name)
{
    // The root is tested by itself because TempDataDir would turn an empty root into a relative
    // path instead of an empty one.
    const QString parent = PrivateTempRoot().isEmpty() ? QString() : TempDataDir();
    if (parent.isEmpty() || !QDir::isAbsolutePath(parent) || !ForcePrivateDirectories(parent))
        throw EInOutError(QCoreApplication::translate("NewPrivateWorkDir",
            "Kein privates temporäres Verzeichnis für Arbeitsdateien: %1")
                              .arg(parent.isEmpty() ? QStringLiteral("$XDG_RUNTIME_DIR") : parent));
    // QTemporaryDir replaces the six X with random characters, so several work folders of one name
    // can exist side by side. The caller owns the object, and destroying it removes the folder
    // with its contents.
    auto dir = std::make_unique<QTemporaryDir>(QDir(parent).filePath(Name + QStringLiteral("-XXXXXX")));
    if (!dir->isValid())
        throw EInOutError(QStringLiteral("%1: %2").arg(QDir(parent).filePath(Name), dir->errorString()));
    return dir;
}

bool DeletePrivateTempDir(const QString &Dir)
{
    const QString root = PrivateTempRoot();
    if (root.isEmpty() || !QDir::isAbsolutePath(Dir))
        return false;
    // Cleaning resolves ".." parts before the prefix test; otherwise "root/../other" would pass as
    // lying below the root.
    const QString path = QDir::cleanPath(Dir);
    // The slash after the root keeps a sibling out: with root "/run/user/100", the path
    // "/run/user/1000/x" does not match. The root itself is refused as well.
    if (!path.startsWith(root + u'/') || path.size() <= root.size() + 1)
        return false;
    // A symbolic link in place of the folder is removed, never followed.
    if (QFileInfo(path).isSymLink())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

QString ModuleFileName()
{
    // On Linux this link points to the running executable. Resolving it gives the real location
    // even when the program was started through a symbolic link.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ProgramDir()
{
    return QFileInfo(ModuleFileName()).absolutePath();
}

QString ProgramFile(const QString &Name)
{
    return ProgramDir() + u'/' + Name;
}

// Fills gaps only: a file that exists in the target is left as it is. A failed entry does not stop
// the copy, it just makes the final result false.
bool CopyFolderTree(const QString &Source, const QString &Target)
{
    const QDir source(Source);
    if (!source.exists() || !QDir().mkpath(Target))
        return false;
    bool ok = true;
    QDirIterator it(Source, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = Target + u'/' + source.relativeFilePath(info.filePath());
        if (info.isSymLink())
            continue; // links are not data of the installation
        // The call stands left of "&& ok" so that it still runs after an earlier failure; the
        // other order would skip all remaining entries.
        if (info.isDir())
            ok = QDir().mkpath(target) && ok;
        else if (!QFileInfo::exists(target))
            ok = QFile::copy(info.filePath(), target) && ok;
    }
    return ok;
}

bool InitUserData()
{
    const QString user = UserAppDataDir();
    const QString common = CommonAppDataDir();
    const QDir userDir(user);
    // Hidden entries count as content, so a user folder holding just a dot file is not filled
    // again.
    const bool userEmpty = !userDir.exists()
        || userDir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // False covers both "nothing to do" and, further down, a copy with errors; a caller cannot
    // tell the two apart from the result.
    if (!userEmpty || !QFileInfo(common).isDir())
        return false;
    // The object has to be a named local: it then lives until the copy in the return statement has
    // finished.
    const TBusyText busy(QCoreApplication::translate("InitUserData", "Initialisiere Benutzerdaten..."));
    return CopyFolderTree(common, user);
}

// ---------------------------------------------------------------------------------------
// Stored names and paths

QString StoredToNativePath(const QString &S)
{
    // Every backslash counts as a separator, so a Linux file name that really contains one cannot
    // be expressed as a stored path.
    QString path = S;
    path.replace(u'\\', u'/');
    return path;
}

// An empty name is not relative, and neither is "C:x", although it has no slash. Both slash kinds
// are tested because this also receives unconverted stored text.
bool IsRelativePath(const QString &S)
{
    return !S.isEmpty() && !HasDrivePrefix(S) && S[0] != u'\\' && S[0] != u'/';
}

// Joins text without looking at the disk and without resolving "..": base "/data" and name
// "sub\a.txt" give "/data/sub/a.txt". A name that starts with a slash or a drive prefix comes back
// with converted separators only, and so does any name when the base is empty.
QString AbsolutePath(const QString &ABaseDir, const QString &AFileName)
{
    const QString name = StoredToNativePath(AFileName.trimmed());
    if (name.isEmpty() || ABaseDir.isEmpty())
        return name;
    const QString folder = ExtractFilePath(name);
    if (!folder.isEmpty() && !IsRelativePath(folder))
        return name;
    QString base = StoredToNativePath(ABaseDir);
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + name;
}

QString ExpandRelativePath(const QString &AFileName, const QString &ABaseDir)
{
    return AbsolutePath(ABaseDir, AFileName);
}

// Undoes AbsolutePath for names below the base and returns other names whole, never with ".."
// steps. Base "/Data" and name "/data/sub/a.txt" give "sub/a.txt", since letter case is ignored.
QString RelativePath(const QString &ABaseDir, const QString &AFileName)
{
    const QString name = StoredToNativePath(AFileName.trimmed());
    QString base = StoredToNativePath(ABaseDir.trimmed());
    if (base.isEmpty())
        return name;
    // Without the closing slash, base "/data" would also match "/database/a.txt" and leave
    // "base/a.txt".
    if (!base.endsWith(u'/'))
        base += u'/';
    if (name.startsWith(base, Qt::CaseInsensitive))
        return name.mid(base.size());
    return name;
}

QString MakeRelativePath(const QString &AFileName, const QString &ABaseDir)
{
    return RelativePath(ABaseDir, AFileName);
}

// Works on the text alone: "a\..\b" becomes "b", whether or not those folders exist, and symbolic
// links are not resolved.
QString CanonicalizePath(const QString &S)
{
    if (S.trimmed().isEmpty())
        return QString();
    return QDir::cleanPath(StoredToNativePath(S));
}

// Looks at the file name only, so a dot in a folder does not count: "v1.2/part" has no extension.
// A leading or trailing dot in the name does count.
bool HasFileExt(const QString &AFileName)
{
    return ExtractFileName(StoredToNativePath(AFileName)).contains(u'.');
}

QString ForceDefaultExt(const QString &AFileName, const QString &AExt)
{
    if (AExt.isEmpty() || HasFileExt(AFileName))
        return AFileName;
    return AFileName + u'.' + AExt;
}

QString ExtractFileTitle(const QString &S)
{
    if (S.trimmed().isEmpty())
        return QString();
    const QString name = ExtractFileName(StoredToNativePath(S));
    // The last dot decides: "a.tar.gz" has the title "a.tar" and the extension "gz", and
    // ".profile" has an empty title.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString ExtractFileExtNoDot(const QString &S)
{
    const QString name = ExtractFileName(StoredToNativePath(S));
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Walks the path part by part and replaces each part that does not exist as written by an entry
// that differs only in letter case. From the first part without a match on, the given spelling is
// kept, so the result may name a file that does not exist. With only "/data" on disk,
// "/Data/Sub/x" becomes "/data/Sub/x".
QString ResolvePathNoCase(const QString &Path)
{
    if (Path.isEmpty() || QFileInfo::exists(Path))
        return Path;
    const QString path = QDir::cleanPath(Path);
    const QStringList parts = path.split(u'/');
    QString resolved = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    bool found = true; // every part so far exists
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.isEmpty())
            continue;
        QString name = part;
        if (found) {
            const QDir dir(resolved.isEmpty() ? QStringLiteral(".") : resolved);
            if (!dir.exists(part)) {
                // Sorted by name, so that the choice between entries differing only in case does
                // not depend on the order the file system lists them in.
                const QStringList entries = dir.entryList(
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDir::Name);
                const auto match
                    = std::find_if(entries.begin(), entries.end(), [&](const QString &entry) {
                          return entry.compare(part, Qt::CaseInsensitive) == 0;
                      });
                if (match != entries.end())
                    name = *match;
                else
                    found = false;
            }
        }
        if (!resolved.isEmpty() && !resolved.endsWith(u'/'))
            resolved += u'/';
        resolved += name;
    }
    return resolved;
}

// ---------------------------------------------------------------------------------------
// Files

void FlushFile(const QString &Name)
{
    // fsync acts on the file, not on the descriptor, so data written earlier through another
    // handle is forced out as well. A file that cannot be opened for writing is skipped without an
    // error.
    const int fd = ::open(QFile::encodeName(Name).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void DeleteFileIfExists(const QString &Name)
{
    // exists() follows links and is false for a link whose target is gone; the extra test makes
    // sure such a link is removed too.
    const QFileInfo info(Name);
    if (!info.exists() && !info.isSymLink())
        return;
    QFile file(Name);
    if (!file.remove())
        throw EInOutError(file.errorString());
}

// A missing file is not read-only: the first access call asks for existence, the second for write
// permission of the current user.
bool FileIsReadOnly(const QString &Name)
{
    const QByteArray path = QFile::encodeName(Name);
    return ::access(path.constData(), F_OK) == 0 && ::access(path.constData(), W_OK) != 0;
}

bool FileIsHidden(const QString &Name)
{
    const QFileInfo info(Name);
    return info.exists() && info.fileName().startsWith(u'.');
}

// Names that exist but are neither file nor folder, such as devices, pipes and sockets.
bool FileIsSystem(const QString &Name)
{
    const QFileInfo info(Name);
    return info.exists() && !info.isFile() && !info.isDir();
}

// Changes nothing on disk. Being hidden is a matter of the leading dot in the name, so the result
// tells whether an existing file already has the wanted state.
bool SetFileHidden(const QString &Name, bool Hidden)
{
    const QFileInfo info(Name);
    return info.exists() && info.fileName().startsWith(u'.') == Hidden;
}

qint64 GetFileSize64(const QString &Name)
{
    QFile file(Name);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(file.errorString());
    return file.size();
}

// ---------------------------------------------------------------------------------------
// Bits, arrays and texts

bool BitIsSet(qint32 Value, int Bit)
{
    EK_ASSERT(Bit >= 0 && Bit <= 31);
    // Shifting the unsigned copy keeps the sign bit from spreading, so bit 31 of a negative value
    // reads like any other.
    return (quint32(Value) >> Bit) & 1u;
}

void SetBit(qint32 &Value, int Bit, bool Flag)
{
    EK_ASSERT(Bit >= 0 && Bit <= 31);
    // The mask is unsigned because bit 31 does not fit a positive int. Setting it in 0 gives
    // -2147483648.
    const quint32 mask = 1u << Bit;
    Value = qint32(Flag ? quint32(Value) | mask : quint32(Value) & ~mask);
}

int IndexOfInt(int Value, std::initializer_list<int> Values)
{
    int i = 0;
    for (const int v : Values) {
        if (v == Value)
            return i;
        ++i;
    }
    return -1;
}

// Returns the first match, ignoring letter case, or -1.
int IndexOfText(const QString &S, const QStringList &Values)
{
    for (qsizetype i = 0; i < Values.size(); ++i) {
        if (Values[i].compare(S, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Index counts from 1: in "a;b;c" index 2 is "b", while 0 and 4 give an empty string. Empty fields
// between two separators are counted.
QString ExtractToken(int Index, const QString &Text, QChar Separator)
{
    if (Index < 1)
        return QString();
    const QStringList fields = Text.split(Separator);
    return Index <= fields.size() ? fields[Index - 1] : QString();
}

void ReplaceChar(QString &S, QChar From, QChar To)
{
    S.replace(From, To);
}

// Writes the form that SplitCommaText reads. Blanks, control characters, commas and quotes force
// quoting, and inner quotes are doubled: the entries a and b c become a,"b c".
QString JoinCommaText(const QStringList &Strings)
{
    QStringList parts;
    for (const QString &s : Strings) {
        // An empty entry is quoted as well; otherwise a list holding one empty string would look
        // like an empty list.
        const bool quote = s.isEmpty() || std::any_of(s.begin(), s.end(), [](QChar c) {
            return c.unicode() <= u' ' || c == u',' || c == u'"';
        });
        if (quote) {
            QString quoted = s;
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            parts.append(u'"' + quoted + u'"');
        } else {
            parts.append(s);
        }
    }
    return parts.join(u',');
}

// Entries are separated by commas or by blanks, so "a b" gives two entries, and "a,,b" gives an
// empty one in the middle. Inside quotes both are plain text and a doubled quote stands for one.
QStringList SplitCommaText(const QString &Text)
{
    QStringList list;
    // A NUL character ends the text (nothing after it could be reached).
    const qsizetype nul = Text.indexOf(QChar(0));
    const qsizetype n = nul >= 0 ? nul : Text.size();
    qsizetype p = 0;
    // The bound check comes first because p may already equal n; the NUL character is not a blank
    // here.
    const auto blank
        = [&](qsizetype i) { return i < n && Text[i].unicode() >= 1 && Text[i].unicode() <= u' '; };
    while (blank(p))
        ++p;
    while (p < n) {
        QString s;
        if (Text[p] == u'"') {
            ++p;
            while (p < n) {
                if (Text[p] == u'"') {
                    if (p + 1 < n && Text[p + 1] == u'"') {
                        s += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += Text[p++];
            }
        } else {
            const qsizetype start = p;
            // Stops at a blank or comma without consuming it. Directly at a comma nothing is
            // taken, which produces the empty entry.
            while (p < n && Text[p].unicode() > u' ' && Text[p] != u',')
                ++p;
            s = Text.mid(start, p - start);
        }
        list.append(s);
        while (blank(p))
            ++p;
        if (p < n && Text[p] == u',') {
            // A comma as the last character announces one more entry, which the outer loop would
            // not reach: "a," gives "a" and an empty string.
            if (p + 1 == n)
                list.append(QString());
            do
                ++p;
            while (blank(p));
        }
    }
    return list;
}

QString DeleteChars(const QString &S, const QString &Chars)
{
    QString result;
    result.reserve(S.size());
    for (const QChar c : S) {
        if (!Chars.contains(c))
            result += c;
    }
    return result;
}

QString KeepChars(const QString &S, const QString &Chars)
{
    QString result;
    result.reserve(S.size());
    for (const QChar c : S) {
        if (Chars.contains(c))
            result += c;
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Number texts

QChar LocalDecimalSeparator()
{
    const QString sep = QLocale::system().decimalPoint();
    return sep.isEmpty() ? QChar(u'.') : sep[0];
}

QChar LocalListSeparator()
{
    // Locales with a decimal comma separate lists with ";", the others with ",".
    return LocalDecimalSeparator() == u',' ? QChar(u';') : QChar(u',');
}

QString LocalizedToInvariant(const QString &S, QChar Decimal, QChar List)
{
    QString text = S.trimmed();
    if (Decimal != u'.') {
        // The decimal sign has to go first. With "," and ";" the text "1,5;2" becomes "1.5;2" and
        // then "1.5,2"; in the other order both signs would end up as points.
        text.replace(Decimal, u'.');
        text.replace(List, u',');
    }
    return text;
}

QString InvariantToLocalized(const QString &S, QChar Decimal, QChar List)
{
    QString text = S.trimmed();
    if (Decimal != u'.') {
        // Here the list sign goes first, for the same reason: "1.5,2" becomes "1.5;2" and then
        // "1,5;2".
        text.replace(u',', List);
        text.replace(u'.', Decimal);
    }
    return text;
}

QString LocalizedToInvariant(const QString &S)
{
    return LocalizedToInvariant(S, LocalDecimalSeparator(), LocalListSeparator());
}

QString InvariantToLocalized(const QString &S)
{
    return InvariantToLocalized(S, LocalDecimalSeparator(), LocalListSeparator());
}

// In the pattern, each "0" is a digit always written and each "#" after the point one written only
// if needed. The value is scaled to a whole number, whose digits are then split at the point. With
// "0.0##" the value 2.5 becomes 2500, split into "2" and "500", and ends as "2.5".
QString FormatFloatPattern(const QString &Pattern, long double Value, QChar DecimalSeparator)
{
    const qsizetype point = Pattern.indexOf(u'.');
    const QStringView intPart = QStringView(Pattern).left(point < 0 ? Pattern.size() : point);
    const QStringView decPart = point < 0 ? QStringView() : QStringView(Pattern).mid(point + 1);
    const qsizetype minInt = intPart.count(u'0');
    const qsizetype minDec = decPart.count(u'0');
    const qsizetype maxDec = minDec + decPart.count(u'#');

    // Infinity and NaN have no digits to lay out, so the pattern is ignored for them.
    if (!std::isfinite(Value))
        return QString::number(double(Value));
    // Round half away from zero at the last place the pattern can show.
    const long double scale = std::pow(10.0L, (long double)maxDec);
    const long double rounded = std::round(std::fabs(Value) * scale);
    QString digits = QString::fromLatin1(QByteArray::number(double(rounded), 'f', 0));
    // Small values need leading zeros so that one digit is left for the integer part: 0.04 with
    // three places is "40", padded to "0040" and split into "0" and "040".
    if (digits.size() <= maxDec)
        digits.prepend(QString(maxDec - digits.size() + 1, u'0'));
    QString whole = digits.left(digits.size() - maxDec);
    QString decimals = digits.right(maxDec);
    while (decimals.size() > minDec && decimals.endsWith(u'0'))
        decimals.chop(1);
    // Integer digits: "0" places are always written, a lone zero only when required.
    whole.remove(QRegularExpression(QStringLiteral("^0+")));
    if (whole.size() < minInt)
        whole.prepend(QString(minInt - whole.size(), u'0'));
    // A pattern without "0" places would otherwise write zero as an empty text.
    if (whole.isEmpty() && decimals.isEmpty())
        whole = QStringLiteral("0");
    QString text = whole;
    if (!decimals.isEmpty())
        text += DecimalSeparator + decimals;
    // Tests the rounded value, so -0.004 with "0.00" gives "0.00" without a minus sign.
    const bool negative = Value < 0 && rounded != 0;
    return negative ? u'-' + text : text;
}

// The line ParseConsoleLine reads back: two integers and four numbers with three decimals, parted
// by single spaces and using the system's decimal sign.
QString FormatConsoleLine(int Nr, int Count, double A, double B, double C, double D)
{
    const QChar sep = LocalDecimalSeparator();
    const auto num = [sep](double v) {
        QString text = QString::number(v, 'f', 3);
        return text.replace(u'.', sep);
    };
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(Nr)
        .arg(Count)
        .arg(num(A), num(B), num(C), num(D));
}

// With fewer than six fields the outputs stay untouched. Otherwise all are set, an unreadable
// field counting as 0, even when the result is false because Nr is not positive. Further fields
// are ignored.
bool ParseConsoleLine(
    const QString &S, int &Nr, int &Count, double &A, double &B, double &C, double &D)
{
    const QStringList fields = S.split(u' ', Qt::SkipEmptyParts);
    if (fields.size() < 6)
        return false;
    const QChar sep = LocalDecimalSeparator();
    const auto integer = [](const QString &f) {
        bool ok = false;
        const int v = f.toInt(&ok);
        return ok ? v : 0;
    };
    const auto number = [sep](QString f) {
        if (sep != u'.') {
            if (f.contains(u'.'))
                return 0.0; // no number in the local format
            f.replace(sep, u'.');
        }
        bool ok = false;
        const double v = f.toDouble(&ok);
        return ok ? v : 0.0;
    };
    Nr = integer(fields[0]);
    Count = integer(fields[1]);
    A = number(fields[2]);
    B = number(fields[3]);
    C = number(fields[4]);
    D = number(fields[5]);
    return Nr > 0;
}

// ---------------------------------------------------------------------------------------
// Stream values

namespace
{

// A sequential device has no size or position, so there it is only what can be read at this
// moment.
qint64 Remaining(QIODevice &Stream)
{
    return Stream.isSequential() ? Stream.bytesAvailable() : Stream.size() - Stream.pos();
}

QByteArray ReadExactly(QIODevice &Stream, qint64 Count)
{
    if (Count < 0)
        throw EReadError(StreamReadErrorText());
    // Checked before reading, so a damaged count cannot cause a huge allocation, and the stream
    // stays where it was.
    if (Count > Remaining(Stream))
        throw EReadPastEnd(StreamReadErrorText());
    const QByteArray bytes = Stream.read(Count);
    if (bytes.size() != Count)
        throw EReadPastEnd(StreamReadErrorText());
    return bytes;
}

// ReadExactly into a buffer of the caller's: a stream that holds fewer bytes is refused
// before anything is taken from it.
void ReadExactlyInto(QIODevice &Stream, void *Data, qint64 Count)
{
    if (Count > Remaining(Stream))
        throw EReadPastEnd(StreamReadErrorText());
    ReadBuffer(Stream, Data, Count);
}

void WriteExactly(QIODevice &Stream, const QByteArray &Bytes)
{
    if (Stream.write(Bytes) != Bytes.size())
        throw EStreamError(QStringLiteral("Stream write error"));
}

} // namespace

// The fixed-size values of a document (a large one holds millions) are read and written
// without a buffer of their own each.
void WriteStreamInteger(QIODevice &Stream, qint32 Value)
{
    const quint32 v = quint32(Value);
    // Lowest byte first on every platform: 258 is written as 2, 1, 0, 0.
    const char bytes[4] = { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
    if (Stream.write(bytes, 4) != 4)
        throw EStreamError(QStringLiteral("Stream write error"));
}

qint32 ReadStreamInteger(QIODevice &Stream)
{
    unsigned char b[4];
    ReadExactlyInto(Stream, b, 4);
    return qint32(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24);
}

void WriteStreamBoolean(QIODevice &Stream, bool Value)
{
    const char byte = Value ? '\1' : '\0';
    if (Stream.write(&byte, 1) != 1)
        throw EStreamError(QStringLiteral("Stream write error"));
}

bool ReadStreamBoolean(QIODevice &Stream)
{
    unsigned char b = 0;
    ReadExactlyInto(Stream, &b, 1);
    // Any value other than 0 reads as true, though the writer stores just 0 and 1.
    return b != 0;
}

void WriteStreamAnsiString(QIODevice &Stream, const QString &Value)
{
    const QByteArray bytes = EncodeWindows1252(Value);
    // The count is that of the encoded bytes, not of the characters in Value, since the reader
    // uses it to take bytes.
    WriteStreamInteger(Stream, qint32(bytes.size()));
    WriteExactly(Stream, bytes);
}

QString ReadStreamAnsiString(QIODevice &Stream)
{
    const qint32 count = ReadStreamInteger(Stream);
    // A negative count is read as an empty string and takes no bytes beyond the count.
    if (count < 1)
        return QString();
    return DecodeWindows1252(ReadExactly(Stream, count));
}

void WriteStreamStrings(QIODevice &Stream, const QStringList &Strings)
{
    WriteStreamInteger(Stream, qint32(Strings.size()));
    for (const QString &line : Strings)
        WriteStreamAnsiString(Stream, line);
}

QStringList ReadStreamStrings(QIODevice &Stream)
{
    // The empty function leaves the lines unconverted.
    return ReadStreamStringsConverted(Stream, {});
}

QStringList ReadStreamStringsConverted(
    QIODevice &Stream, const std::function<QString(const QString &)> &Convert)
{
    const qint32 count = ReadStreamInteger(Stream);
    // Every line takes at least its 4-byte count.
    if (count < 0)
        throw EReadError(StreamReadErrorText());
    // Multiplied in 64 bits, as a large count times 4 would overflow 32. A count of 10 needs at
    // least 40 more bytes; testing that here keeps reserve() from acting on a damaged count.
    if (qint64(count) * 4 > Remaining(Stream))
        throw EReadPastEnd(StreamReadErrorText());
    QStringList lines;
    lines.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        const QString line = ReadStreamAnsiString(Stream);
        lines.append(Convert ? Convert(line) : line);
    }
    return lines;
}

// ---------------------------------------------------------------------------------------
// Component files

void LoadComponentFromFile(const QString &AFileName, QObject &Instance)
{
    ComponentFromData(ReadFileContentOrThrow(AFileName, cMaxTextFileSize), Instance, AFileName);
}

void SaveComponentToFile(const QString &AFileName, QObject *Instance, bool AsText)
{
    EK_ASSERT(Instance != nullptr);
    // The whole content is built in memory first, so an exception during conversion leaves the
    // file untouched.
    const QByteArray data = ComponentToData(*Instance, AsText);
    SaveFileContentOrThrow(AFileName, data);
}

bool SameStreamContent(const QByteArray &A, const QByteArray &B)
{
    return A.size() == B.size() && A == B;
}

// ---------------------------------------------------------------------------------------
// Recorded errors

QString ExceptLogLine(const QDateTime &When, const QString &Msg)
{
    // The date follows the system's short format, but the time is always 24 hours with seconds.
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(When.date(), QLocale::ShortFormat) + u' '
        + When.time().toString(QStringLiteral("HH:mm:ss"));
    return QStringLiteral("%1/%2").arg(stamp, Msg);
}

void WriteExceptLog(const QString &Msg)
{
    // The folder is not created here; as long as it is missing, messages are dropped.
    const QString dir = LocalAppDataDir();
    if (!QFileInfo(dir).isDir())
        return;
    QFile file(dir + QStringLiteral("/EXCEPT.TXT"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // the recorded-errors file must never raise an error of its own
    file.write(
        (ExceptLogLine(QDateTime::currentDateTime(), Msg) + QStringLiteral("\r\n")).toUtf8());
}

// ---------------------------------------------------------------------------------------
// Names and identifiers

bool IsUniqueComponentName(const QObject *Owner, const QString &Name)
{
    // Compares with the children of Owner and of each of its ancestors, so Owner's own siblings
    // count, but not objects nested deeper in them. Letter case is ignored, and without an owner
    // every name is unique.
    for (const QObject *owner = Owner; owner; owner = owner->parent()) {
        for (const QObject *child : owner->children()) {
            if (child->objectName().compare(Name, Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    return true;
}

// Takes the lowest free number from 1: with "Item1" and "item2" in use the result is "Item3". The
// name is not reserved, so it must be assigned before the next call.
QString UniqueComponentName(const QObject *Owner, const QString &Prefix)
{
    for (int i = 1;; ++i) {
        const QString name = Prefix + QString::number(i);
        if (!Owner || IsUniqueComponentName(Owner, name))
            return name;
    }
}

QString NewIdentifier()
{
    const QUuid id = QUuid::createUuid();
    EK_ASSERT(!id.isNull());
    // Id128 gives 32 hexadecimal digits without braces or hyphens. Upper case is required because
    // IsGeneratedIdentifier accepts no small letters.
    return QStringLiteral("ID_") + id.toString(QUuid::Id128).toUpper();
}

bool IsGeneratedIdentifier(const QString &Identifier)
{
    static const QRegularExpression generated(QStringLiteral("^ID_[0-9A-F]{32}$"));
    return generated.match(Identifier).hasMatch();
}

// ----- Help ---------------------------------------------------------------------------------

QUrl HelpFileUrl(const QString &HelpFile, const QString &Keyword)
{
    // Help names may be stored with backslashes and in another letter case than on disk, hence
    // both conversions before the file is looked up.
    const QString Name = ResolvePathNoCase(StoredToNativePath(HelpFile.trimmed()));
    if (Name.isEmpty() || !QFileInfo(Name).isFile())
        return QUrl();
    QUrl Result = QUrl::fromLocalFile(QFileInfo(Name).absoluteFilePath());
    const QString Ext = ExtractFileExtNoDot(Name).toLower();
    // Only HTML pages can jump to a keyword through the URL fragment; for other file types the
    // keyword is dropped and the file opens at its start.
    if (!Keyword.isEmpty() && (Ext == QLatin1String("htm") || Ext == QLatin1String("html")))
        Result.setFragment(Keyword);
    return Result;
}

bool WinHelpKeyword(const QString &HelpFile, const QString &Keyword)
{
    const QUrl Url = HelpFileUrl(HelpFile, Keyword);
    // A missing help file arrives here as an empty, invalid URL, so the result is false and the
    // desktop is not asked.
    return Url.isValid() && QDesktopServices::openUrl(Url);
}

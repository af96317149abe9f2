#include "GlobalConfig/OvBackup.h"

#include "Common/EkGlobalUtilities.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvRestorePlan.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#include <zip.h>

namespace
{

const QString KindConfig = QStringLiteral("Config");
const QString KindUserData = QStringLiteral("UserData");

// The folder of a stored folder name below its base; the base itself when empty.
QString FolderBelow(const QString &Base, const QString &Stored)
{
    const QString name = Stored.trimmed();
    return name.isEmpty() ? Base : AbsolutePath(Base, name);
}

struct TFileSet {
    QString Folder;
    QStringList Masks; // empty: every file
    bool Recursive;
};

std::vector<TFileSet> FileSets(TBackupKind Kind, const TBackupFolders &F)
{
    const QString base = BackupBaseFolder(Kind, F);
    const QString conf = FolderBelow(base, F.ConfDir);
    if (Kind == bkConfig && F.Standard)
        return { { base, {}, true } };
    if (Kind == bkUserData && F.Standard)
        return { { base, {}, true } };
    if (Kind == bkConfig) {
        // Every file the programs read from the configuration folder: the extras menu
        // ("EXTRAS.MNU") and the files named on the folders page as well.
        std::vector<TFileSet> sets {
            { FolderBelow(base, F.BinDir), { "*.DAT", "*.INI", "*.MMC", "*.OPC" }, false },
            { conf,
                { "*.CSS", "*.DAT", "*.DEF", "*.INI", "BarcodeHandler.pas", "*.MNU", "*.OvAgg",
                    "*.OvCUP", "*.OvCCF", "*.OvCYC", "*.OvGUD", "*.OvMdf", "*.OvTCF", "*.OvTLS",
                    "*.TRV", "*.XML" },
                false },
            { FolderBelow(base, F.ConfDxfDir), { "*.DXF" }, true },
            { FolderBelow(base, F.WkzBmpDir), { "*.BMP", "*.PNG" }, true },
        };
        for (const QString &file : F.ConfFiles) {
            const QFileInfo info(file);
            if (info.fileName().isEmpty())
                continue;
            // A form script comes with its form ("FManual.pas" with "FManual.dfm"), a
            // style sheet with its variants by access level and language
            // ("UserData_2_DE.xsl").
            QStringList masks { info.fileName() };
            if (info.suffix().compare(QStringLiteral("pas"), Qt::CaseInsensitive) == 0)
                masks << info.completeBaseName() + QStringLiteral(".dfm");
            else if (info.suffix().compare(QStringLiteral("xsl"), Qt::CaseInsensitive) == 0)
                masks << info.completeBaseName() + QStringLiteral("_*.") + info.suffix();
            sets.push_back({ info.absolutePath(), masks, false });
        }
        return sets;
    }
    return {
        { conf, { "*.PLT", "*.GLB", "*.Func.PAS" }, false },
        { FolderBelow(base, F.PalBmpDir), { "*.BMP", "*.PNG" }, true },
        { FolderBelow(base, F.LdfDir), {}, true },
        { FolderBelow(base, F.MacroDir), {}, true },
    };
}

// What the ZIP library reports, in the user's language: its error codes in order.
const char *const ZipErrorTexts[] = {
    QT_TRANSLATE_NOOP("TBackupArchive", "Kein Fehler"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Mehrteilige ZIP-Archive werden nicht unterstützt"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Temporäre Datei kann nicht umbenannt werden"),
    QT_TRANSLATE_NOOP("TBackupArchive", "ZIP-Archiv kann nicht geschlossen werden"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Positionierfehler"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Lesefehler"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Schreibfehler"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Prüfsummenfehler (CRC)"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Das ZIP-Archiv wurde geschlossen"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Datei nicht vorhanden"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Datei existiert bereits"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Datei kann nicht geöffnet werden"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Temporäre Datei kann nicht angelegt werden"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Fehler beim Packen oder Entpacken (zlib)"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Nicht genügend Speicher"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Eintrag wurde geändert"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Kompressionsverfahren wird nicht unterstützt"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Unerwartetes Dateiende"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Ungültiges Argument"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Kein ZIP-Archiv"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Interner Fehler"),
    QT_TRANSLATE_NOOP("TBackupArchive", "ZIP-Archiv ist beschädigt"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Datei kann nicht gelöscht werden"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Eintrag wurde gelöscht"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Verschlüsselungsverfahren wird nicht unterstützt"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Archiv ist schreibgeschützt"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Kein Kennwort angegeben"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Falsches Kennwort"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Vorgang wird nicht unterstützt"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Ressource wird noch benutzt"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Position kann nicht bestimmt werden"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Komprimierte Daten sind ungültig"),
    QT_TRANSLATE_NOOP("TBackupArchive", "Vorgang abgebrochen"),
};
static_assert(std::size(ZipErrorTexts) == ZIP_ER_CANCELLED + 1);

QString BackupText(const char *Text)
{
    return QCoreApplication::translate("TBackupArchive", Text);
}

// The library's error as the user reads it, with the system's reason where it has one.
QString ZipErrorText(zip_error_t *Error)
{
    const int code = zip_error_code_zip(Error);
    QString text = code >= 0 && code < int(std::size(ZipErrorTexts))
        ? BackupText(ZipErrorTexts[code])
        : BackupText(QT_TRANSLATE_NOOP("TBackupArchive", "Fehler %1 der ZIP-Bibliothek")).arg(code);
    const int system = zip_error_code_system(Error);
    if (zip_error_system_type(Error) == ZIP_ET_SYS && system != 0)
        text += QStringLiteral(" (%1)").arg(qt_error_string(system));
    else if (zip_error_system_type(Error) == ZIP_ET_ZLIB)
        text += QStringLiteral(" (zlib %1)").arg(system);
    return text;
}

QString ZipError(zip_t *Archive)
{
    return ZipErrorText(zip_get_error(Archive));
}

// The text of an error number of the ZIP library.
QString OpenError(int Code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, Code);
    const QString text = ZipErrorText(&error);
    zip_error_fini(&error);
    return text;
}


// An archive that names one entry twice: the library's consistency check refuses it as
// "Datei existiert bereits" without saying which entry; read without the check, the
// entry is named.
void RefuseDoubleEntries(const QString &Name, int Flags)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(Name).constData(), Flags & ~ZIP_CHECKCONS, &code);
    if (!archive)
        return;
    QSet<QString> names;
    QString twice;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && twice.isEmpty(); ++i) {
        const char *name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString entry = name ? QString::fromUtf8(name) : QString();
        if (names.contains(entry))
            twice = entry;
        names.insert(entry);
    }
    zip_discard(archive);
    if (!twice.isEmpty())
        throw EBackupError(QStringLiteral("%1: %2").arg(Name,
            BackupText(QT_TRANSLATE_NOOP("TBackupArchive",
                           "der Eintrag %1 steht mehrmals im Archiv; ein solches Archiv wird "
                           "nicht zurückgesichert"))
                .arg(twice)));
}

// An open archive, discarded unless closed.
class TZip
{
public:
    TZip(const QString &Name, int Flags)
    {
        int code = 0;
        FZip = zip_open(QFile::encodeName(Name).constData(), Flags, &code);
        if (!FZip) {
            if (code == ZIP_ER_EXISTS && (Flags & ZIP_CHECKCONS))
                RefuseDoubleEntries(Name, Flags);
            throw EBackupError(QStringLiteral("%1: %2").arg(Name, OpenError(code)));
        }
    }
    ~TZip()
    {
        if (FZip)
            zip_discard(FZip);
    }
    TZip(const TZip &) = delete;
    TZip &operator=(const TZip &) = delete;
    zip_t *Get() const { return FZip; }
    // zip_close; on failure the archive stays open (and is discarded later).
    bool Close()
    {
        if (zip_close(FZip) != 0)
            return false;
        FZip = nullptr;
        return true;
    }

private:
    zip_t *FZip = nullptr;
};

struct TProgressState {
    TBackupReporter *Reporter;
    bool Cancelled = false;
};

void ProgressCallback(zip_t *, double Progress, void *Data)
{
    auto *state = static_cast<TProgressState *>(Data);
    if (!state->Reporter->OverallProgress(qRound(Progress * 100.0)))
        state->Cancelled = true;
}

int CancelCallback(zip_t *, void *Data)
{
    return static_cast<TProgressState *>(Data)->Cancelled ? 1 : 0;
}

QString EntryName(zip_t *Archive, zip_uint64_t Index)
{
    const char *name = zip_get_name(Archive, Index, ZIP_FL_ENC_GUESS);
    return name ? QString::fromUtf8(name) : QString();
}

// The Unix mode stored with an entry, 0 when the entry was not made on Unix.
mode_t EntryMode(zip_t *Archive, zip_uint64_t Index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(Archive, Index, 0, &system, &attributes) != 0)
        return 0;
    return system == ZIP_OPSYS_UNIX ? mode_t(attributes >> 16) : 0;
}

bool StartsWithNoCase(const QString &S, const QString &Prefix)
{
    return S.startsWith(Prefix, Qt::CaseInsensitive);
}

// An entry of the archive's directory as a restore plans with it.
TArchiveEntry ReadArchiveEntry(zip_t *Archive, const QString &ArchiveName, quint64 Index)
{
    TArchiveEntry entry;
    entry.Index = Index;
    entry.Name = EntryName(Archive, Index);
    entry.Mode = EntryMode(Archive, Index);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(Archive, Index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || !(st.valid & ZIP_STAT_COMP_SIZE))
        throw EBackupError(QStringLiteral("%1: %2").arg(ArchiveName, OpenError(ZIP_ER_INCONS)));
    entry.Size = st.size;
    entry.Compressed = st.comp_size;
    return entry;
}

// The restore's plan of an open archive made in Layout.
TRestorePlan PlanArchive(zip_t *Archive, const QString &ArchiveName, const TRestoreBounds &Bounds,
    int Layout, const TBackupFolders &Folders)
{
    const zip_int64_t count = zip_get_num_entries(Archive, 0);
    return PlanRestore(
        ArchiveName, quint64(std::max<zip_int64_t>(count, 0)),
        [&](quint64 Index) { return ReadArchiveEntry(Archive, ArchiveName, Index); }, Bounds, Layout,
        Folders);
}

} // namespace

// ----- Folders and names ------------------------------------------------------------------

TBackupFolders TBackupFolders::FromPathes(const TGlbCfgPathes &Pathes)
{
    TBackupFolders f;
    f.Standard = Pathes.ForceStandard();
    f.CommonAppDir = Pathes.CommonAppDir();
    f.CommonBaseDir = Pathes.CommonBaseDir();
    f.BinDir = TGlbCfgPathes::BinDir();
    if (!f.Standard && !Pathes.LastIniFileName().isEmpty()) {
        // The program's settings lie beside its INI file, not in a "bin" folder of ours.
        const QString folder = QFileInfo(StoredToNativePath(Pathes.LastIniFileName())).absolutePath();
        const QString relative = QDir(f.CommonBaseDir).relativeFilePath(folder);
        if (!relative.isEmpty() && relative != QStringLiteral(".") && !relative.startsWith(QStringLiteral(".."))
            && !QDir::isAbsolutePath(relative))
            f.BinDir = relative;
    }
    f.ConfDir = Pathes.ConfDir();
    f.ConfDxfDir = Pathes.ConfDxfDir();
    f.WkzBmpDir = Pathes.WkzBmpDir();
    f.PalBmpDir = Pathes.PalBmpDir();
    f.LdfDir = Pathes.LdfDir();
    f.MacroDir = Pathes.MacroDir();
    for (const QString &file : { Pathes.FullManualFormName(), Pathes.FullManualSoftkeysName(),
             Pathes.FullBarcodeScriptName(), Pathes.FullDefaultStyleName(),
             Pathes.FullCutStockFileName(), Pathes.FullWorklistName(),
             Pathes.FullDefaultCupFileName() })
        if (!file.trimmed().isEmpty())
            f.ConfFiles << StoredToNativePath(file);
    return f;
}

QString BackupArchiveName(
    const QString &Folder, const QString &Name, bool WithDate, bool WithTime, const QDateTime &When)
{
    QString folder = Folder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    QString name = folder + Name;
    if (WithDate) {
        name += When.toString(QStringLiteral("yyyyMMdd"));
        if (WithTime)
            name += When.toString(QStringLiteral("hhmm"));
    }
    // The extension is the part from the last point of the file name on.
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > slash)
        name.truncate(dot);
    return name + QStringLiteral(".ZIP");
}

QString BackupComment(TBackupKind Kind, bool Standard)
{
    EK_ASSERT(Kind == bkConfig || Kind == bkUserData);
    return (Kind == bkConfig ? KindConfig : KindUserData) + u'=' + (Standard ? u'1' : u'0');
}

// ----- Reporter defaults ------------------------------------------------------------------

bool TBackupReporter::FileProgress(const QString &)
{
    return true;
}

bool TBackupReporter::OverallProgress(int)
{
    return true;
}

TBackupReporter::TErrorAnswer TBackupReporter::FileFailure(const QString &, int, const QString &)
{
    return eaIgnore;
}

TBackupReporter::TOverwriteAnswer TBackupReporter::AskOverwrite(const QString &)
{
    return oaYes;
}

// ----- Backup -------------------------------------------------------------------------------

QString BackupBaseFolder(TBackupKind Kind, const TBackupFolders &Folders)
{
    EK_ASSERT(Kind == bkConfig || Kind == bkUserData);
    return Kind == bkConfig && Folders.Standard ? Folders.CommonAppDir : Folders.CommonBaseDir;
}

QString ArchiveEntryName(const QString &File, TBackupKind Kind, const TBackupFolders &Folders)
{
    const QDir base(BackupBaseFolder(Kind, Folders));
    // The program's settings go under the name every restore knows, whichever folder
    // holds them here.
    if (Kind == bkConfig && !Folders.Standard
        && QFileInfo(File).absolutePath() == QDir::cleanPath(FolderBelow(base.path(), Folders.BinDir)))
        return QStringLiteral("bin/") + QFileInfo(File).fileName();
    return base.relativeFilePath(File);
}

QStringList BackupFileList(TBackupKind Kind, const TBackupFolders &Folders)
{
    const QDir base(BackupBaseFolder(Kind, Folders));
    QStringList files;
    QSet<QString> seen;
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks;
    for (const TFileSet &set : FileSets(Kind, Folders)) {
        if (!QFileInfo(set.Folder).isDir())
            continue;
        QDirIterator it(set.Folder, set.Masks, filters,
            set.Recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        QStringList found;
        while (it.hasNext())
            found << it.next();
        found.sort();
        for (const QString &file : found) {
            // A folder configured outside the base folder cannot be stored relative to it.
            const QString relative = base.relativeFilePath(file);
            if (relative.startsWith(QStringLiteral("../")) || QDir::isAbsolutePath(relative))
                continue;
            if (!seen.contains(file)) {
                seen.insert(file);
                files << file;
            }
        }
    }
    return files;
}

namespace
{

// Holds the files of a backup to what a restore of the archive takes, as they are
// added: their count, their sizes and the files they restore to.
class TBackupBounds
{
public:
    TBackupBounds(TBackupKind Kind, const TBackupFolders &Folders)
        : FBounds(RestoreBounds(Kind))
        , FFolders(Folders)
    {
    }
    const TRestoreBounds &Bounds() const { return FBounds; }
    // Why a restore would not take the file of Size bytes as Entry; empty when it would.
    QString Refusal(const QString &Entry, quint64 Size) const
    {
        if (IsProgramFileName(Entry))
            return BackupText(QT_TRANSLATE_NOOP("TBackupArchive", "Programmdateien werden nicht zurückgesichert"));
        const QString mapped = Mapped(Entry);
        if (mapped.isEmpty())
            return BackupText(QT_TRANSLATE_NOOP("TBackupArchive", "so benannte Dateien werden nicht zurückgesichert"));
        if (QFile::encodeName(mapped).size() >= PATH_MAX)
            return BackupText(QT_TRANSLATE_NOOP("TBackupArchive", "der Name ist zu lang"));
        if (const QString violation = RestoreBoundViolation(FBounds, Size, Size); !violation.isEmpty())
            return violation;
        if (const auto first = FTargets.constFind(mapped); first != FTargets.cend())
            return SameTargetText(*first, Entry, mapped);
        return QString();
    }
    // The file is taken; raises EBackupError when all of them grow beyond the bound.
    void Take(const QString &ArchiveName, const QString &Entry, quint64 Size)
    {
        FTotal += Size;
        if (FTotal > FBounds.MaxTotal)
            throw EBackupError(QStringLiteral("%1: %2").arg(ArchiveName, TooManyBytesText(FBounds.MaxTotal)));
        FTargets.insert(Mapped(Entry), Entry);
    }

private:
    // Where a restore into this installation puts the entry.
    QString Mapped(const QString &Entry) const
    {
        return MapRestorePath(Entry, FFolders.Standard ? 1 : 0, FFolders.Standard, FFolders.BinDir);
    }

    TRestoreBounds FBounds;
    const TBackupFolders &FFolders;
    QHash<QString, QString> FTargets; // mapped name, entry
    quint64 FTotal = 0;
};

} // namespace

TBackupResult WriteBackup(const QString &ArchiveName, TBackupKind Kind,
    const TBackupFolders &Folders, TBackupReporter &Reporter)
{
    TBackupResult result;
    const QString archivePath = QFileInfo(ArchiveName).absoluteFilePath();
    QStringList files = BackupFileList(Kind, Folders);
    files.removeAll(archivePath); // never the archive being written
    TBackupBounds bounds(Kind, Folders);
    if (quint64(files.size()) > bounds.Bounds().MaxEntries)
        throw EBackupError(QStringLiteral("%1: %2").arg(
            ArchiveName, TooManyEntriesText(quint64(files.size()), bounds.Bounds().MaxEntries)));
    // libzip writes a temporary file beside the archive and renames it over the old one
    // at the end, so a failed backup leaves any earlier archive of that name untouched.
    TZip zip(ArchiveName, ZIP_CREATE | ZIP_TRUNCATE);
    TProgressState state { &Reporter };
    for (const QString &file : files) {
        if (!Reporter.FileProgress(file)) {
            result.Aborted = true;
            return result;
        }
        // The file is read when the archive is closed: make sure now that it can be read
        // and that a restore takes it, so the user can retry or skip it.
        const QString entry = ArchiveEntryName(file, Kind, Folders);
        quint64 size = 0;
        bool skip = false;
        for (;;) {
            QFile probe(file);
            int code = 0;
            QString reason;
            if (!probe.open(QIODevice::ReadOnly)) {
                code = int(probe.error());
                reason = probe.errorString();
            } else {
                size = quint64(probe.size());
                reason = bounds.Refusal(entry, size);
                code = reason.isEmpty() ? 0 : EFBIG;
            }
            if (reason.isEmpty())
                break;
            const TBackupReporter::TErrorAnswer answer = Reporter.FileFailure(file, code, reason);
            if (answer == TBackupReporter::eaAbort)
                throw EBackupError(QStringLiteral("%1: %2").arg(file, reason));
            if (answer == TBackupReporter::eaIgnore) {
                skip = true;
                break;
            }
        }
        if (skip) {
            result.Skipped << file;
            continue;
        }
        bounds.Take(ArchiveName, entry, size);
        zip_source_t *source
            = zip_source_file(zip.Get(), QFile::encodeName(file).constData(), 0, -1);
        if (!source)
            throw EBackupError(QStringLiteral("%1: %2").arg(file, ZipError(zip.Get())));
        const QByteArray name = entry.toUtf8();
        const zip_int64_t index = zip_file_add(zip.Get(), name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            throw EBackupError(QStringLiteral("%1: %2").arg(file, ZipError(zip.Get())));
        }
        // The fastest Deflate level, as the archives were always written.
        zip_set_file_compression(zip.Get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
        // Regular file, read and write for the owner, read for the others: a restore
        // never makes anything executable.
        zip_file_set_external_attributes(
            zip.Get(), zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFREG | 0644) << 16);
        ++result.FileCount;
    }
    const QByteArray comment = BackupComment(Kind, Folders.Standard).toUtf8();
    zip_set_archive_comment(zip.Get(), comment.constData(), zip_uint16_t(comment.size()));
    zip_register_progress_callback_with_state(zip.Get(), 0.01, ProgressCallback, nullptr, &state);
    zip_register_cancel_callback_with_state(zip.Get(), CancelCallback, nullptr, &state);
    if (!zip.Close()) {
        if (state.Cancelled) {
            result.Aborted = true;
            return result;
        }
        throw EBackupError(QStringLiteral("%1: %2").arg(ArchiveName, ZipError(zip.Get())));
    }
    FlushFile(ArchiveName);
    // Read back as a restore reads it: a file that grew beyond its bound while the
    // archive was written would make an archive no restore takes.
    try {
        TZip written(ArchiveName, ZIP_RDONLY | ZIP_CHECKCONS);
        PlanArchive(written.Get(), ArchiveName, bounds.Bounds(), Folders.Standard ? 1 : 0, Folders);
    } catch (const EBackupError &) {
        QFile::remove(ArchiveName);
        throw;
    }
    return result;
}

// ----- Restore ------------------------------------------------------------------------------

QString MapRestorePath(
    const QString &Entry, int ArchiveLayout, bool CurrentStandard, const QString &BinDir)
{
    QString path = Entry;
    path.replace(u'\\', u'/');
    // Absolute names and drive names never land below the base folder.
    if (path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':'))
        return QString();
    QStringList parts;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral(".."))
            return QString();
        if (part != QStringLiteral("."))
            parts << part;
    }
    path = parts.join(u'/');
    static const QString orvano = QStringLiteral("ORVANO/");
    static const QString bin = QStringLiteral("bin/");
    // The program's settings folder of this installation (clean: it comes from the
    // folders page, not from the archive).
    const QString binDir = QDir::cleanPath(BinDir) + u'/';
    const bool ownBin = binDir.compare(bin, Qt::CaseInsensitive) != 0 && !binDir.startsWith(u'.')
        && !QDir::isAbsolutePath(binDir);
    if (StartsWithNoCase(path, orvano))
        path.remove(0, orvano.size());
    else if (ArchiveLayout == 1 && !CurrentStandard && !path.contains(u'/'))
        path.prepend(ownBin ? binDir : bin);
    else if (CurrentStandard && StartsWithNoCase(path, bin))
        path.remove(0, bin.size());
    else if (!CurrentStandard && ownBin && StartsWithNoCase(path, bin))
        path = binDir + path.mid(bin.size());
    return path;
}

bool IsProgramFileName(const QString &Entry)
{
    static const QStringList extensions = { "EXE", "OCX", "DLL", "BPL", "SO" };
    const QString name = QString(Entry).replace(u'\\', u'/').section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && extensions.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

namespace
{

// Settings files in the archive's "BIN" folder: a configuration of the legacy layout.
bool HasBinSettings(zip_t *Archive)
{
    static const QRegularExpression binIni(QStringLiteral("^bin[/\\\\][^/\\\\]*\\.ini$"),
        QRegularExpression::CaseInsensitiveOption);
    const zip_int64_t count = zip_get_num_entries(Archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (binIni.match(EntryName(Archive, zip_uint64_t(i))).hasMatch())
            return true;
    return false;
}

void ReadKind(zip_t *Archive, const QString &ArchiveName, TBackupKind &Kind, int &Layout)
{
    int length = 0;
    const char *comment = zip_get_archive_comment(Archive, &length, ZIP_FL_ENC_GUESS);
    const QString text = comment ? QString::fromUtf8(comment, length).trimmed() : QString();
    if (!text.isEmpty()) {
        const qsizetype eq = text.indexOf(u'=');
        const QString name = eq < 0 ? text : text.left(eq);
        Kind = name.compare(KindConfig, Qt::CaseInsensitive) == 0  ? bkConfig
            : name.compare(KindUserData, Qt::CaseInsensitive) == 0 ? bkUserData
                                                                   : bkNone;
        bool ok = false;
        const int layout = eq < 0 ? 0 : text.mid(eq + 1).trimmed().toInt(&ok);
        Layout = ok ? layout : -1;
        return;
    }
    // Only the archive's own name counts: a user-data archive kept in a folder such as
    // "config-backups" is still user data. A configuration archive of the legacy layout
    // holds program settings in "BIN", whatever it is called.
    const bool legacySettings = HasBinSettings(Archive);
    if (QFileInfo(ArchiveName).fileName().contains(QStringLiteral("CONFIG"), Qt::CaseInsensitive)
        || legacySettings) {
        Kind = bkConfig;
        Layout = legacySettings ? 0 : 1;
        return;
    }
    Kind = bkUserData;
    Layout = 1;
}


enum class TExtracted { Done, Failed, Refused };

// Copies one entry into Target. Failed: Code and Reason say why (the user may retry or
// skip the file). Refused: the entry inflates beyond what its directory states or beyond
// the bounds (Reason says which); the whole archive is then refused, since a directory
// that lies cannot be trusted for any other entry either.
TExtracted ExtractEntry(zip_t *Archive, zip_uint64_t Index, const TRestoreBounds &Bounds,
    zip_uint64_t Size, zip_uint64_t Compressed, const QString &Target, int &Code, QString &Reason)
{
    Code = 0;
    Reason.clear();
    zip_file_t *in = zip_fopen_index(Archive, Index, 0);
    if (!in) {
        Code = zip_error_code_zip(zip_get_error(Archive));
        Reason = ZipError(Archive);
        return TExtracted::Failed;
    }
    QDir().mkpath(QFileInfo(Target).absolutePath());
    // Written through the system, so that a failed write names its reason ("No space left
    // on device", "File too large") instead of an unknown error.
    const int out = ::open(
        QFile::encodeName(Target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const auto systemError = [&](int Error) {
        Code = Error;
        Reason = qt_error_string(Error);
        return false;
    };
    bool ok = out >= 0 || systemError(errno);
    bool refused = false;
    zip_uint64_t written = 0;
    char buffer[65536];
    while (ok) {
        const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
        if (n < 0) {
            Code = zip_error_code_zip(zip_file_get_error(in));
            Reason = ZipErrorText(zip_file_get_error(in));
            ok = false;
            // The library found the entry's data at odds with its directory.
            refused = Code == ZIP_ER_INCONS;
        } else if (n == 0) {
            break;
        } else {
            // Never more than the directory states, nor more than the bounds allow: an
            // entry that inflates beyond them is refused before it fills the disk.
            written += zip_uint64_t(n);
            Reason = written > Size
                ? BackupText(QT_TRANSLATE_NOOP("TBackupArchive",
                                 "der Eintrag ist größer, als das Inhaltsverzeichnis des "
                                 "Archivs angibt (%1 Bytes)"))
                      .arg(Size)
                : RestoreBoundViolation(Bounds, written, Compressed);
            if (!Reason.isEmpty()) {
                Code = ZIP_ER_INCONS;
                ok = false;
                refused = true;
                break;
            }
            for (zip_int64_t done = 0; ok && done < n;) {
                const ssize_t w = ::write(out, buffer + done, size_t(n - done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    ok = systemError(w < 0 ? errno : ENOSPC);
                else
                    done += w;
            }
        }
    }
    if (zip_fclose(in) != 0 && ok) {
        Code = ZIP_ER_CRC;
        Reason = OpenError(Code);
        ok = false;
    }
    if (out >= 0 && ::close(out) != 0 && ok)
        ok = systemError(errno);
    return refused ? TExtracted::Refused : ok ? TExtracted::Done : TExtracted::Failed;
}

// Space kept free beside the restored files: a block per file for rounding, and a
// reserve so that the system and the program can still write their own files.
constexpr zip_uint64_t RestoreBlock = 4096;
constexpr zip_uint64_t RestoreReserve = 64 * 1024;
// Refuses, before anything is written, an archive whose files would not fit below Base:
// Needed bytes in Files files.
void CheckRestoreSpace(
    const QString &ArchiveName, const QString &Base, zip_uint64_t Needed, zip_uint64_t Files)
{
    const auto refuse = [&](const QString &Why) {
        throw EBackupError(QStringLiteral("%1: %2").arg(ArchiveName, Why));
    };
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(Base).constData(), &fs) != 0)
        refuse(qt_error_string(errno));
    const zip_uint64_t available = zip_uint64_t(fs.f_bavail) * zip_uint64_t(fs.f_frsize);
    const zip_uint64_t required
        = Needed + Files * RestoreBlock + std::max(Needed / 20, RestoreReserve);
    if (required > available)
        refuse(BackupText(QT_TRANSLATE_NOOP("TBackupArchive",
                              "Nicht genügend Speicherplatz in %1: die Dateien des Archivs "
                              "brauchen %2 MB, frei sind %3 MB"))
                   .arg(QDir::toNativeSeparators(Base), BackupMegabytes(required), BackupMegabytes(available)));
}

struct TStaged {
    QString Staged;
    QString Target;
    QString Entry; // as stored in the archive
    bool Existed = false; // the target was there: changed, not added
};

// The folder a file of the restore goes into, or the nearest one above it that exists.
QString ExistingFolderOf(const QString &Target)
{
    QString folder = QFileInfo(Target).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    return folder;
}

// Refuses the restore when the user may not write Folder, naming it and why.
void RefuseUnwritableFolder(const QString &ArchiveName, const QString &Folder)
{
    if (::access(QFile::encodeName(Folder).constData(), W_OK | X_OK) == 0)
        return;
    const int error = errno;
    const QString why = error == EACCES
        ? BackupText(QT_TRANSLATE_NOOP("TBackupArchive", "keine Berechtigung"))
        : error == EROFS
        ? BackupText(QT_TRANSLATE_NOOP("TBackupArchive", "schreibgeschütztes Dateisystem"))
        : qt_error_string(error);
    throw EBackupError(QStringLiteral("%1: %2").arg(ArchiveName,
        BackupText(QT_TRANSLATE_NOOP("TBackupArchive",
                       "In den Ordner %1 darf nicht geschrieben werden (%2); es wurde nichts "
                       "zurückgesichert."))
            .arg(QDir::toNativeSeparators(Folder), why)));
}

// Every folder the restore writes into (the staging folder below Base, and where each
// file goes or would be made) may be written: a folder the user may not write is named
// before anything is extracted, with what that means, instead of the system's "Permission
// denied" at the first file.
void CheckRestoreWritable(const QString &ArchiveName, const QString &Base, const TRestorePlan &Plan)
{
    QStringList folders { Base };
    for (const TPlannedEntry &entry : Plan.Entries)
        folders << ExistingFolderOf(entry.Target);
    folders.removeDuplicates();
    for (const QString &folder : folders)
        RefuseUnwritableFolder(ArchiveName, folder);
}

// Whether Target is a regular file holding what Staged holds, byte for byte.
bool SameFileContent(const QString &Staged, const QString &Target)
{
    const QFileInfo target(Target);
    if (target.isSymLink() || !target.isFile() || target.size() != QFileInfo(Staged).size())
        return false;
    QFile a(Staged);
    QFile b(Target);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 1 << 16;
    while (!a.atEnd()) {
        const QByteArray left = a.read(chunk);
        if (left.isEmpty() || left != b.read(chunk))
            return false;
    }
    return b.atEnd();
}

// Flushes the file system of the staging folder; raises EBackupError naming the folder
// and the reason when that fails.
void SyncStagingFolder(const QString &Folder)
{
    const int fd = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = fd < 0 || ::syncfs(fd) != 0 ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    if (error != 0)
        throw EBackupError(QStringLiteral("%1: %2").arg(Folder, qt_error_string(error)));
}

} // namespace

QString BackupMegabytes(quint64 Bytes)
{
    return QString::number(double(Bytes) / (1024.0 * 1024.0), 'f', 1);
}

TRestoreBounds RestoreBounds(TBackupKind Kind)
{
    constexpr quint64 MiB = 1024 * 1024;
    // A configuration is settings, machine and tool files, DXF and tool pictures; user
    // data adds the documents and scripts. The ratio lies above what Deflate can reach
    // (1032:1), so it never refuses what the backup writes. The entries are those a ZIP
    // archive holds without its 64-bit extension.
    constexpr quint64 ratio = 1100;
    constexpr quint64 entries = 65535;
    if (Kind == bkUserData)
        return { 1024 * MiB, 16 * 1024 * MiB, ratio, MiB, entries };
    return { 64 * MiB, 1024 * MiB, ratio, MiB, entries };
}

QString RestoreBoundViolation(const TRestoreBounds &Bounds, quint64 Size, quint64 Compressed)
{
    if (Size > Bounds.MaxEntry)
        return BackupText(QT_TRANSLATE_NOOP("TBackupArchive",
                              "der Eintrag wäre %1 MB groß; mehr als %2 MB je Datei werden nicht "
                              "zurückgesichert"))
            .arg(BackupMegabytes(Size), BackupMegabytes(Bounds.MaxEntry));
    if (Size > Bounds.RatioFrom && Size / std::max<quint64>(Compressed, 1) > Bounds.MaxRatio)
        return BackupText(QT_TRANSLATE_NOOP("TBackupArchive",
                              "der Eintrag entpackt %1 Bytes zu %2 MB (mehr als %3:1); so "
                              "stark gepackte Dateien werden nicht zurückgesichert"))
            .arg(Compressed)
            .arg(BackupMegabytes(Size))
            .arg(Bounds.MaxRatio);
    return QString();
}

void ReadBackupKind(const QString &ArchiveName, TBackupKind &Kind, int &Layout)
{
    TZip zip(ArchiveName, ZIP_RDONLY);
    ReadKind(zip.Get(), ArchiveName, Kind, Layout);
}

TRestoreResult RestoreBackup(const QString &ArchiveName, const TBackupFolders &Folders,
    TBackupReporter &Reporter, const TRestoreReaders &Readers)
{
    TRestoreResult result;
    TZip zip(ArchiveName, ZIP_RDONLY | ZIP_CHECKCONS);
    ReadKind(zip.Get(), ArchiveName, result.Kind, result.Layout);
    if (result.Kind == bkNone)
        return result;
    const QString base = result.Kind == bkConfig && Folders.Standard ? Folders.CommonAppDir
                                                                     : Folders.CommonBaseDir;
    if (!QDir().mkpath(base)) {
        RefuseUnwritableFolder(ArchiveName, ExistingFolderOf(base + QStringLiteral("/.")));
        throw EBackupError(QStringLiteral("%1: %2").arg(ArchiveName,
            BackupText(QT_TRANSLATE_NOOP("TBackupArchive", "Pfad %1 nicht gefunden")).arg(base)));
    }

    // What comes out, how much and where to: all of it must fit, and no two entries may
    // land on one file, before the first byte is written.
    const TRestoreBounds bounds = RestoreBounds(result.Kind);
    TRestorePlan plan = PlanArchive(zip.Get(), ArchiveName, bounds, result.Layout, Folders);
    result.Refused = plan.Refused;
    CheckRestoreSpace(ArchiveName, base, plan.Total, zip_uint64_t(plan.Entries.size()));
    ResolveRestoreTargets(plan, base);
    CheckRestoreWritable(ArchiveName, base, plan);

    // Everything is extracted below the base folder first (the same file system, so the
    // final moves are renames) and only moved into place when every entry came out.
    QTemporaryDir staging(QDir(base).filePath(QStringLiteral(".restore-XXXXXX")));
    if (!staging.isValid())
        throw EBackupError(QStringLiteral("%1: %2").arg(base, staging.errorString()));

    // Every entry comes out first and is read as the program will read it; only then is
    // the user asked about files that exist, so that an archive refused for one of its
    // entries never asks a question first, and a refusal changes nothing.
    zip_uint64_t done = 0;
    std::vector<TStaged> staged;
    for (const TPlannedEntry &entry : plan.Entries) {
        const QString &target = entry.Target;
        if (!Reporter.FileProgress(target)) {
            result.Aborted = true;
            return result;
        }
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            if (FileIsSystem(target) || QFileInfo(target).isDir())
                continue; // never overwritten
        // Staged files are numbered, so no entry name decides where they are written.
        const QString stagedFile = QDir(staging.path()).filePath(QString::number(staged.size()));
        bool extracted = false;
        for (;;) {
            int code = 0;
            QString reason;
            const TExtracted outcome = ExtractEntry(zip.Get(), entry.Index, bounds, entry.Size,
                entry.Compressed, stagedFile, code, reason);
            if (outcome == TExtracted::Done) {
                extracted = true;
                break;
            }
            if (outcome == TExtracted::Refused) // the staged files go with the staging folder
                throw EBackupError(QStringLiteral("%1: %2: %3").arg(ArchiveName, entry.Entry, reason));
            const TBackupReporter::TErrorAnswer answer = Reporter.FileFailure(entry.Entry, code, reason);
            if (answer == TBackupReporter::eaRetry)
                continue;
            result.HasErrors = true;
            if (answer == TBackupReporter::eaAbort) {
                result.Aborted = true;
                return result;
            }
            break;
        }
        if (extracted)
            staged.push_back({ stagedFile, target, entry.Entry, false });
        done += entry.Size;
        if (!Reporter.OverallProgress(
                plan.Total ? int(qRound(100.0 * double(done) / double(plan.Total))) : 100)) {
            result.Aborted = true;
            return result;
        }
    }
    // A configuration file that does not read would be restored only to fail when the
    // program reads it again: the archive is refused, naming the file and the reason.
    for (const TStaged &file : staged)
        if (const QString reason = Readers.Check(file.Entry, file.Staged); !reason.isEmpty())
            throw EBackupError(QStringLiteral("%1: %2").arg(ArchiveName, reason));

    bool overwriteAll = false;
    std::vector<TStaged> taken;
    QStringList unchanged;
    for (TStaged file : staged) {
        file.Existed = QFileInfo::exists(file.Target) || QFileInfo(file.Target).isSymLink();
        // A file that holds what the archive holds needs no question and no move.
        if (file.Existed && SameFileContent(file.Staged, file.Target)) {
            unchanged << file.Entry;
            continue;
        }
        if (!overwriteAll && file.Existed) {
            const TBackupReporter::TOverwriteAnswer answer = Reporter.AskOverwrite(file.Target);
            if (answer == TBackupReporter::oaNo)
                continue;
            if (answer == TBackupReporter::oaCancel) {
                result.Aborted = true;
                return result;
            }
            if (answer == TBackupReporter::oaAll)
                overwriteAll = true;
        }
        taken.push_back(file);
    }
    // The staged files are moved into place only when every byte reached the disk: one
    // flush of the file system for all of them, not one wait for the disk per file.
    SyncStagingFolder(staging.path());

    // Every entry came out: move the files into place.
    result.Unchanged = unchanged;
    result.Restored = int(unchanged.size());
    for (const TStaged &file : taken) {
        for (;;) {
            std::error_code error;
            QDir().mkpath(QFileInfo(file.Target).absolutePath());
            std::filesystem::rename(QFile::encodeName(file.Staged).toStdString(),
                QFile::encodeName(file.Target).toStdString(), error);
            if (!error) {
                ++result.Restored;
                (file.Existed ? result.Changed : result.Added) << file.Entry;
                break;
            }
            const TBackupReporter::TErrorAnswer answer
                = Reporter.FileFailure(file.Target, error.value(), qt_error_string(error.value()));
            if (answer == TBackupReporter::eaRetry)
                continue;
            result.HasErrors = true;
            if (answer == TBackupReporter::eaAbort)
                return result;
            break;
        }
    }
    return result;
}

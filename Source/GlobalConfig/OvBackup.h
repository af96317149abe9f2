#pragma once
// Backup and restore of the configuration data or the user data of the installation in
// one ZIP archive. The archive comment says what it holds and in which folder layout it
// was made ("Config=1", "Config=0", "UserData=1", "UserData=0"; 1 standard, 0 legacy),
// so that a restore puts every file where the current installation expects it.
//
// This is the engine only: the forms ask the user (overwrite, errors) and show progress
// through TBackupReporter. A restore extracts the whole archive into a staging folder
// first and moves the files into place only when every entry came out, so that a
// cancelled or failed restore leaves the installation as it was. Entries that would
// land outside the base folder (absolute paths, "..") and program files are refused.

#include "Common/EkCommon.h"
#include "GlobalConfig/OvRestoreReaders.h"

#include <QDateTime>
#include <QStringList>

class TGlbCfgPathes;

enum TBackupKind { bkNone = -1, bkConfig = 0, bkUserData = 1 };

// The folders a backup or restore needs, as the folders page gives them. Folder names
// (ConfDir, ...) are stored relative to their base folder as entered.
struct TBackupFolders {
    bool Standard = true; // the standard folder layout is in use
    QString CommonAppDir;
    QString CommonBaseDir;
    // The folder of the program's own settings files (its INI, ".OPC", ".MMC") below the
    // legacy base: the folder of the application INI file. An archive names it "bin".
    QString BinDir = QStringLiteral("bin");
    QString ConfDir;
    QString ConfDxfDir;
    QString WkzBmpDir;
    QString PalBmpDir;
    QString LdfDir;
    QString MacroDir;
    // The configuration files the folders page names one by one (the manual mode's form
    // and soft keys, the barcode script, the tool data style sheet, the cut stock, ...),
    // as full paths: a legacy configuration archive takes them wherever they lie below
    // the base folder.
    QStringList ConfFiles;

    static TBackupFolders FromPathes(const TGlbCfgPathes &Pathes);
};

// The archive name: Folder, the name, the time stamp ("yyyyMMdd", then "hhmm" with
// WithTime) and the extension replaced by ".ZIP" (the stamp is appended before the
// extension is replaced, so "CONFIG.OLD" gives "CONFIG.ZIP" either way).
QString BackupArchiveName(const QString &Folder, const QString &Name, bool WithDate, bool WithTime,
    const QDateTime &When);

// The comment an archive of this kind made in this layout carries.
QString BackupComment(TBackupKind Kind, bool Standard);

// What the user answers or sees during a backup or restore. Every default lets the
// operation run on without asking.
class TBackupReporter
{
public:
    enum TErrorAnswer { eaAbort, eaRetry, eaIgnore };
    enum TOverwriteAnswer { oaYes, oaNo, oaCancel, oaAll };

    virtual ~TBackupReporter() = default;
    // The file being processed; false cancels the operation.
    virtual bool FileProgress(const QString &FileName);
    // Overall progress in percent; false cancels the operation.
    virtual bool OverallProgress(int Percent);
    // A file could not be read or written: Code the error number (of the ZIP library, the
    // file or the system), Reason what it means, in the user's language.
    virtual TErrorAnswer FileFailure(const QString &FileName, int Code, const QString &Reason);
    // Restore: may the existing file be overwritten?
    virtual TOverwriteAnswer AskOverwrite(const QString &FileName);
};

// Writing, reading or extracting an archive failed; the message names the archive.
class EBackupError : public Exception
{
public:
    using Exception::Exception;
};

struct TBackupResult {
    bool Aborted = false; // cancelled by the user
    int FileCount = 0;
    QStringList Skipped; // files left out after an error the user ignored
};

// The files a backup of this kind takes, as absolute paths below the archive's base
// folder (which BaseFolder gives), in the order they are added.
QString BackupBaseFolder(TBackupKind Kind, const TBackupFolders &Folders);
QStringList BackupFileList(TBackupKind Kind, const TBackupFolders &Folders);
// The name a file of BackupFileList has in the archive: its path below the base folder;
// the program's settings of a legacy configuration archive as "bin/<name>".
QString ArchiveEntryName(const QString &File, TBackupKind Kind, const TBackupFolders &Folders);

// Writes the archive (replacing an existing one only when the new one is complete).
// A file that a restore would not take (beyond the bounds of the kind, a program file,
// one that a restore would put on the same file as another) is told to the reporter as
// a failure with the reason, as an unreadable one is; more files or more bytes than a
// restore takes raise EBackupError naming the bound before anything is written. Raises
// EBackupError when the archive cannot be written.
TBackupResult WriteBackup(const QString &ArchiveName, TBackupKind Kind,
    const TBackupFolders &Folders, TBackupReporter &Reporter);

struct TRestoreResult {
    TBackupKind Kind = bkNone;
    int Layout = -1; // 1 standard, 0 legacy, -1 not given
    bool Aborted = false; // cancelled: nothing was changed
    bool HasErrors = false; // some files were skipped after an error
    int Restored = 0; // files now as the archive holds them: moved into place or unchanged
    QStringList Added; // entries made anew
    QStringList Changed; // entries that replaced a file of other content
    QStringList Unchanged; // entries whose file held the same bytes: neither asked nor moved
    QStringList Refused; // entries refused: outside the base folder, program files, links
};

// What a restore takes from an archive of one kind: no more than MaxEntries entries, no
// entry inflating to more than MaxEntry bytes, all of them together to no more than
// MaxTotal (and to no more than the disk holds), and an entry of more than RatioFrom
// bytes to no more than MaxRatio times its compressed size. Checked from the archive's
// directory before anything is written and again while inflating, so that a directory
// that states small sizes is caught. Deflate, which the backup writes, never packs more
// than 1032 to 1 (a uniform file at the backup's level about 229 to 1), so the ratio
// only holds other methods (bzip2 packs a file of zeros a million to one); the sizes
// are what bounds a Deflate archive. A backup refuses, by name, every file a restore
// would refuse, so that every archive the program writes restores.
struct TRestoreBounds {
    quint64 MaxEntry = 0;
    quint64 MaxTotal = 0;
    quint64 MaxRatio = 0;
    quint64 RatioFrom = 0;
    quint64 MaxEntries = 0;
};
TRestoreBounds RestoreBounds(TBackupKind Kind);
// Bytes as megabytes with one decimal ("64.0").
QString BackupMegabytes(quint64 Bytes);
// Why an entry of Size bytes inflated from Compressed bytes exceeds the bounds; empty
// when it does not.
QString RestoreBoundViolation(const TRestoreBounds &Bounds, quint64 Size, quint64 Compressed);

// Kind and layout of an archive: from its comment; without one from the archive's file
// name ("CONFIG" in it: configuration data, in the legacy layout when settings lie in
// "BIN") or, for any other name, from its entries (settings in "BIN": a configuration
// archive of the legacy layout; else user data). The folders the archive lies in do not
// count. Raises EBackupError when it cannot be opened.
void ReadBackupKind(const QString &ArchiveName, TBackupKind &Kind, int &Layout);

// The stored entry name mapped to the current layout, with "/" separators; empty when
// the entry must not be restored (absolute, "..", empty). In the legacy layout the
// archive's "BIN" folder is the program's settings folder BinDir.
QString MapRestorePath(const QString &Entry, int ArchiveLayout, bool CurrentStandard,
    const QString &BinDir = QStringLiteral("bin"));

// An entry that is never restored: a program file or library by its extension.
bool IsProgramFileName(const QString &Entry);

// Restores the archive into the current installation. An archive of neither kind
// restores nothing (Kind bkNone in the result). Every entry is unpacked and each file
// Readers take is read before the user is asked to overwrite anything; a file that
// already holds what the archive holds is not asked about. Raises EBackupError for an
// unreadable or damaged archive, for one beyond the bounds of its kind (the message
// names the entry and the bound), for one whose entries would land on one file (naming
// them), for one holding a file that does not read (naming the entry and the reason)
// and for a folder it would write that the user may not write (naming the folder,
// before anything is extracted); nothing is changed then.
TRestoreResult RestoreBackup(const QString &ArchiveName, const TBackupFolders &Folders,
    TBackupReporter &Reporter, const TRestoreReaders &Readers = RestoreReaders());

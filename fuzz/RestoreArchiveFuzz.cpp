// A backup archive (ZIP) restored as the restore forms do: its kind and layout read from
// its comment, name or entries, every entry checked against the bounds of its kind and
// unpacked, each configuration file in it read as the program reads it, and the files
// moved into an installation of their own (every overwrite answered yes). The
// installation is made anew for each input.

#include "FuzzSupport.h"

#include "GlobalConfig/OvBackup.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace
{

class TYesReporter : public TBackupReporter
{
public:
    TErrorAnswer FileFailure(const QString &, int, const QString &) override { return eaIgnore; }
    TOverwriteAnswer AskOverwrite(const QString &) override { return oaAll; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString archive = FuzzInputFile(FuzzBytes(Data, Size), QStringLiteral("Backup.ZIP"));
    const QDir folder = QFileInfo(archive).absoluteDir();
    QDir base(folder.filePath(QStringLiteral("installation")));
    base.removeRecursively();
    if (!base.mkpath(QStringLiteral("Conf")) || !base.mkpath(QStringLiteral("Data")) || !base.mkpath(QStringLiteral("bin")))
        std::abort();
    TBackupFolders folders;
    folders.Standard = false;
    folders.CommonBaseDir = base.absolutePath();
    folders.CommonAppDir = base.absolutePath();
    folders.ConfDir = QStringLiteral("Conf");
    folders.ConfDxfDir = QStringLiteral("Conf");
    folders.WkzBmpDir = QStringLiteral("Conf");
    folders.PalBmpDir = QStringLiteral("Conf");
    folders.LdfDir = QStringLiteral("Data");
    folders.MacroDir = QStringLiteral("Conf");
    RunRefusingQuietly([&] {
        TBackupKind kind = bkNone;
        int layout = -1;
        ReadBackupKind(archive, kind, layout);
        TYesReporter reporter;
        RestoreBackup(archive, folders, reporter, StandardRestoreReaders());
    });
    return 0;
}

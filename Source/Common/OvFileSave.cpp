#include "Common/OvFileSave.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/OvFileRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A regular file, or nothing yet, after following symbolic links: the only targets a
// save may replace.
bool TargetIsRegularOrMissing(const QString &FileName)
{
    const QFileInfo target(FileName);
    return !target.exists() || target.isFile();
}

// "File ... cannot be saved." with the reason.
QString SaveFailedText(const QString &FileName, const QString &Reason)
{
    return QCoreApplication::translate("SaveFileContent", "Datei \"%1\" kann nicht gespeichert werden. %2")
        .arg(QDir::toNativeSeparators(FileName), Reason);
}

QString ReadOnlyFileText()
{
    return QCoreApplication::translate("SaveFileContent", "Die Datei ist schreibgeschützt.");
}

} // namespace

QString SaveFileContent(const QString &FileName, const QByteArray &Bytes)
{
    const auto failed = [&](const QString &Reason) { return SaveFailedText(FileName, Reason); };
    if (FileName.isEmpty())
        return failed(QCoreApplication::translate("SaveFileContent", "Kein Dateiname"));
    // QSaveFile follows a symbolic link and renames its new file over whatever the link
    // names: a device, a FIFO or a socket would be replaced by a regular file (or, for
    // /dev/full, the write reported as done). Only a regular file is ever replaced.
    const auto notRegular = [&] { return !TargetIsRegularOrMissing(FileName); };
    const auto notRegularText = [&] { return NotARegularFileText(FileName); };
    if (notRegular())
        return notRegularText();
    // The reasons a user meets most are given in the messages' own language (Qt's own
    // texts for them are English).
    const QFileInfo target(FileName);
    if (target.exists() && !target.isWritable())
        return failed(ReadOnlyFileText());
    // The new content is written beside the target: its folder must take a new file.
    if (const QFileInfo folder(target.absolutePath()); folder.isDir() && !folder.isWritable())
        return failed(QCoreApplication::translate("SaveFileContent", "Der Ordner ist schreibgeschützt."));
    // The new file takes the target's access rights: QSaveFile sets them from what the
    // running user may do, so a save by root over a read-only file made it writable.
    struct stat original {};
    const bool keepMode = ::stat(QFile::encodeName(FileName).constData(), &original) == 0;
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (keepMode && ::fchmod(file.handle(), original.st_mode & 0777) != 0) {
        const QString reason = qt_error_string(errno);
        file.cancelWriting();
        return failed(reason);
    }
    // QSaveFile::commit() renames its file over the original even when its own last
    // flush fails (a small file still in the buffer on a full disk): so every byte is
    // flushed and synced here, and only a file known to be complete is committed.
    errno = 0;
    if (file.write(Bytes) != Bytes.size() || !file.flush()) {
        // A write that stops part-way (a disk filled by this file) leaves Qt's reason as
        // "Unknown error": the system's own reason is the one to tell.
        const int error = errno;
        const QString reason = error != 0 ? qt_error_string(error) : file.errorString();
        file.cancelWriting();
        return failed(reason);
    }
    if (::fdatasync(file.handle()) != 0) {
        const QString reason = qt_error_string(errno);
        file.cancelWriting();
        return failed(reason);
    }
    // Checked once more right before the rename: the target may have been replaced
    // while the content was written.
    if (notRegular()) {
        file.cancelWriting();
        return notRegularText();
    }
    if (!file.commit())
        return failed(file.errorString());
    return {};
}

void SaveKeptFileContentOrThrow(const QString &FileName, const QByteArray &Bytes)
{
    struct stat st {};
    if (!FileName.isEmpty() && ::stat(QFile::encodeName(FileName).constData(), &st) == 0 && S_ISREG(st.st_mode)
        && (st.st_mode & S_IWUSR) == 0)
        throw EInOutError(SaveFailedText(FileName, ReadOnlyFileText()));
    SaveFileContentOrThrow(FileName, Bytes);
}

void SaveFileContentOrThrow(const QString &FileName, const QByteArray &Bytes)
{
    const QString error = SaveFileContent(FileName, Bytes);
    if (!error.isEmpty())
        throw EInOutError(error);
}

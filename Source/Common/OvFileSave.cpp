#include "Common/OvFileSave.h"

#include "Common/EkGlobalUtilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <cerrno>
#include <unistd.h>

QString SaveFileContent(const QString &FileName, const QByteArray &Bytes)
{
    const auto failed = [&](const QString &Reason) {
        return QCoreApplication::translate("SaveFileContent", "Datei \"%1\" kann nicht gespeichert werden. %2")
            .arg(QDir::toNativeSeparators(FileName), Reason);
    };
    if (FileName.isEmpty())
        return failed(QCoreApplication::translate("SaveFileContent", "Kein Dateiname"));
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    // QSaveFile::commit() renames its file over the original even when its own last
    // flush fails (a small file still in the buffer on a full disk): so every byte is
    // flushed and synced here, and only a file known to be complete is committed.
    if (file.write(Bytes) != Bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failed(reason);
    }
    if (::fdatasync(file.handle()) != 0) {
        const QString reason = qt_error_string(errno);
        file.cancelWriting();
        return failed(reason);
    }
    if (!file.commit())
        return failed(file.errorString());
    return {};
}

void SaveFileContentOrThrow(const QString &FileName, const QByteArray &Bytes)
{
    const QString error = SaveFileContent(FileName, Bytes);
    if (!error.isEmpty())
        throw EInOutError(error);
}

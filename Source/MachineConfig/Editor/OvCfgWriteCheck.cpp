#include "MachineConfig/Editor/OvCfgWriteCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The system's answer and the owner's own mark: a file without write permission for its
// owner is kept, also by a user whom the system would let write it.
bool MayWrite(const QString &Path, bool File)
{
    const QByteArray name = QFile::encodeName(Path);
    if (::access(name.constData(), W_OK) != 0)
        return false;
    struct stat st {};
    return !File || ::stat(name.constData(), &st) != 0 || (st.st_mode & S_IWUSR) != 0;
}
} // namespace

QString ConfigurationWriteRefusal(const QStringList &Files)
{
    for (const QString &file : Files) {
        if (file.isEmpty())
            continue;
        const QFileInfo info(file);
        if (info.exists() && !MayWrite(info.absoluteFilePath(), true))
            return QCoreApplication::translate("ConfigurationWriteRefusal", "Die Datei \"%1\" ist schreibgeschützt.")
                .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
        if (!MayWrite(info.absolutePath(), false))
            return QCoreApplication::translate("ConfigurationWriteRefusal", "Der Ordner \"%1\" ist schreibgeschützt.")
                .arg(QDir::toNativeSeparators(info.absolutePath()));
    }
    return {};
}

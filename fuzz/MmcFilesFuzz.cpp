// The operator software's ".MMC" file and its layered INI files: the input, split at
// lines "--8<--", gives the ".MMC" file, then the base INI file and its add-on, OEM and
// user layers; the folders the ".MMC" file names are taken inside the fuzz folder.

#include "FuzzSupport.h"

#include "Platform/Mmc/OvMmcTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QList<QByteArray> parts = FuzzParts(FuzzBytes(Data, Size), 5);
    const QString mmc = FuzzInputFile(parts[0], QStringLiteral("Prog.MMC"));
    (void)ReadMmcFolders(mmc);
    const QString root = QFileInfo(mmc).absolutePath();
    const TMmcFolders folders(root);
    const QString paths[] = { folders.MMCPath, folders.AddOnPath, folders.OemPath, folders.UserPath };
    for (int i = 0; i < 4; ++i) {
        QDir().mkpath(QString(paths[i]).replace(QLatin1Char('\\'), QLatin1Char('/')));
        QFile file(QDir(QString(paths[i]).replace(QLatin1Char('\\'), QLatin1Char('/'))).filePath(QStringLiteral("Test.ini")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(parts[i + 1]);
    }
    RunRefusingQuietly([&] {
        TMmcInifile ini(QStringLiteral("Test.ini"), folders);
        for (int access = 0; access <= 4; ++access) {
            ini.SetAccess(access);
            for (const QString &section : ini.ReadSections()) {
                // A few keys by name, as the programs read them (the INI files look a
                // key up by a walk through its section).
                for (const QString &key : ini.ReadSection(section).mid(0, 16))
                    (void)ini.ReadString(section, key, QString());
                (void)ini.ReadSectionValues(section);
            }
        }
    });
    return 0;
}

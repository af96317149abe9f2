#include "GlobalConfig/OvOwnSettingsFile.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString MakeOwnSettingsFile(TGlbCfgList &List, const TGlbCfgPathes &Pathes)
{
    const QString target = TGlbCfgList::WritableOwnIniFileName(List.ProgramFileName());
    if (QFileInfo::exists(target))
        throw EIniFileError(QCoreApplication::translate("OwnSettingsFile",
            "Datei \"%1\" existiert bereits; sie gilt beim nächsten Start des Programms.")
                                .arg(QDir::toNativeSeparators(target)));
    // Every page writes what it holds now; the read-only file itself is not written.
    List.SaveToFile(QString());
    TExtMemInifile ini(QString(), QStringLiteral("0.###"));
    if (const TMemIniFile *current = dynamic_cast<const TMemIniFile *>(List.Ini()))
        ini.SetStrings(current->GetStrings());
    // The default's opening comment calls it the read-only default: it stays behind.
    QStringList lines = ini.GetStrings();
    while (!lines.isEmpty() && lines.front().trimmed().startsWith(u';'))
        lines.removeFirst();
    ini.SetStrings(lines);
    // A file in an application-data folder gives the standard layout at the next start.
    const QString folder = QDir::cleanPath(QFileInfo(target).absolutePath());
    const bool standardThen = folder == QDir::cleanPath(UserAppDataDir())
        || folder == QDir::cleanPath(CommonAppDataDir());
    if (standardThen && !Pathes.ForceStandard()) {
        const QString system = QStringLiteral("System");
        const std::pair<const char *, QString> folders[] = {
            { "ConfDir", Pathes.FullConfDir() },
            { "ConfDxfDir", Pathes.FullConfDxfDir() },
            { "WkzBmpDir", Pathes.FullWkzBmpDir() },
            { "PalBmpDir", Pathes.FullPalBmpDir() },
            { "PrgBmpDir", Pathes.FullPrgBmpDir() },
            { "LdfDir", Pathes.FullLdfDir() },
            { "MacroDir", Pathes.FullMacroDir() },
            { "GrpDir", Pathes.FullGroupDir() },
            { "SplashFile", Pathes.FullSplashFile() },
        };
        for (const auto &[key, path] : folders)
            ini.WriteString(system, QLatin1String(key), QDir::cleanPath(path));
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    ini.Rename(target, false);
    ini.UpdateFile();
    return target;
}

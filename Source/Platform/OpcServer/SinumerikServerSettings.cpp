/*
 * Reads the settings once into a plain record and derives the data and log file names from the
 * settings file's own name and folder.
 */
#include "Platform/OpcServer/SinumerikServerSettings.h"

#include "Common/EkInifilesExt.h"

#include <QDir>
#include <QFileInfo>

QString ResolveServerPath(const QString &name, const QString &folder)
{
    // An empty name stays empty; joined with the folder it would name the folder itself.
    if (name.isEmpty())
        return name;
    const bool absolute = name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')) ||
                          name.contains(QLatin1Char(':'));
    if (absolute)
        return name;
    // Backslashes become slashes only in relative names: data\A.DAT against /opt/srv gives
    // /opt/srv/data/A.DAT.
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(folder).filePath(relative);
}

TServerSettings TServerSettings::Read(const QString &iniFile, const QString &logFolder)
{
    const QFileInfo info(iniFile);
    const QString folder = info.absolutePath();
    const QString base = QDir(folder).filePath(info.completeBaseName());
    const QString logs = logFolder.isEmpty() ? folder : logFolder;
    const QString logBase = QDir(logs).filePath(info.completeBaseName());
    TServerSettings settings;
    TMemIniFile ini(iniFile);
    settings.LeaveDdeOpen = ini.ReadBool(QStringLiteral("Global"), QStringLiteral("LeaveDdeOpen"), false);
    settings.SpecialData = ResolveServerPath(
        ini.ReadString(QStringLiteral("Global"), QStringLiteral("SpecialData"), base + QStringLiteral(".DAT")),
        folder);
    // logFolder moves only the default name. A relative name given under File is still taken
    // against the settings file's folder.
    settings.LogFile = ResolveServerPath(
        ini.ReadString(QStringLiteral("Log"), QStringLiteral("File"), logBase + QStringLiteral(".log")), folder);
    settings.LogEnabled = ini.ReadBool(QStringLiteral("Log"), QStringLiteral("Enabled"), false);
    settings.ErrorFile = logBase + QStringLiteral(".err");
    // The trace has a fixed name, so settings files that share a log folder also share it.
    settings.TraceFile = QDir(logs).filePath(QStringLiteral("DDEMNGR.LOG"));
    return settings;
}

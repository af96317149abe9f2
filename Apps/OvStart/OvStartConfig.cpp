#include "OvStartConfig.h"

#include "Common/EkInifilesExt.h"

#include <QDir>
#include <QFileInfo>

QStringList SplitLoaderList(const QString &text)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    const auto flush = [&] {
        if (!current.isEmpty())
            entries << current;
        current.clear();
    };
    for (const QChar c : text) {
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return entries;
}

namespace {
bool HasFolder(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}
} // namespace

QString StartIniFileName(const QString &argument, const QString &programFolder,
                         const QString &programName)
{
    const QString name = argument.isEmpty() ? programName + QStringLiteral(".ini") : argument;
    if (HasFolder(name))
        return name;
    return QDir(programFolder).filePath(name);
}

TStartConfig ReadStartConfig(const QString &iniFile, const QString &programFolder)
{
    const TMemIniFile ini(iniFile);
    TStartConfig config;
    const QString system = QStringLiteral("System");
    config.Splash = ini.ReadString(system, QStringLiteral("Splash"), QStringLiteral("Ov_Splash.bmp"));
    if (!HasFolder(config.Splash))
        config.Splash = QDir(programFolder).filePath(config.Splash);
    for (const QString &section : SplitLoaderList(ini.ReadString(system, QStringLiteral("Loader"), QString()))) {
        TStarterRec entry;
        entry.Section = section;
        entry.ExeName = ini.ReadString(section, QStringLiteral("ExeName"), QString()).trimmed();
        entry.Params = ini.ReadString(section, QStringLiteral("Params"), QString());
        entry.Path = ini.ReadString(section, QStringLiteral("Path"), programFolder).trimmed();
        if (!entry.Path.isEmpty() && QDir::isRelativePath(entry.Path))
            entry.Path = QDir::cleanPath(QDir(programFolder).filePath(entry.Path));
        entry.ServerName = ini.ReadString(section, QStringLiteral("ServerName"), QString()).trimmed();
        entry.Topic = ini.ReadString(section, QStringLiteral("Topic"), QString()).trimmed();
        entry.WaitTime = ini.ReadInteger(section, QStringLiteral("WaitTime"), -1);
        entry.Priority = ini.ReadInteger(section, QStringLiteral("Priority"), 0);
        entry.WaitForInput = ini.ReadInteger(section, QStringLiteral("WaitForInput"), 0);
        config.Entries.push_back(entry);
    }
    return config;
}

/*
 * Turns the program's arguments into a record of switches and file names, and writes or removes
 * the D-Bus service file through which the session bus starts the program. Parsing only fills the
 * record and carries nothing out. The service file passes -Embedding, which Parse reads back as
 * Activated, so the two must stay in step.
 */
#include "Platform/OpcServer/SinumerikServerRegistration.h"

#include "Platform/Opc/OvDBusNames.h"
#include "Common/OvFileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

TServerCommandLine TServerCommandLine::Parse(const QStringList &arguments, const QString &programPath)
{
    TServerCommandLine line;
    // The defaults are set before the loop, so --ini and --mmc simply replace them. A program at
    // /opt/bin/OvOPCSin gets /opt/bin/OvOPCSin.INI and /opt/bin/OvOPCSin.MMC.
    const QFileInfo program(programPath);
    const QString base = QDir(program.absolutePath()).filePath(program.completeBaseName());
    line.IniFile = base + QStringLiteral(".INI");
    line.MmcFile = base + QStringLiteral(".MMC");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // Moves i past the file name it takes, so the loop does not read that name as an option.
        // When --ini is the last argument, Error is set and the target keeps its default.
        const auto value = [&](QString &target) {
            if (i + 1 >= arguments.size()) {
                line.Error = arg + QStringLiteral(" needs a file name");
                return;
            }
            target = arguments[++i];
        };
        if (arg == QLatin1String("--ini")) {
            value(line.IniFile);
            line.IniGiven = true;
        }
        else if (arg == QLatin1String("--mmc"))
            value(line.MmcFile);
        else if (arg == QLatin1String("--headless"))
            line.Headless = true;
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            line.Help = true;
        else if (arg.startsWith(QLatin1Char('/')) || arg.startsWith(QLatin1Char('-'))) {
            // /RegServer, -regserver and -REGSERVER all become REGSERVER. Only one character is
            // cut, so --regserver becomes -REGSERVER and ends as an unknown option.
            const QString name = arg.mid(1).toUpper();
            if (name == QLatin1String("REGSERVER"))
                line.RegServer = true;
            else if (name == QLatin1String("UNREGSERVER"))
                line.UnregServer = true;
            else if (name == QLatin1String("EMBEDDING") || name == QLatin1String("AUTOMATION"))
                line.Activated = true;
            else
                line.Error = QStringLiteral("unknown option ") + arg;
        } else
            line.Error = QStringLiteral("unknown argument ") + arg;
        // Error names the first bad argument; the ones after it are not looked at.
        if (!line.Error.isEmpty())
            break;
    }
    return line;
}

QString TServerCommandLine::HelpText()
{
    return QStringLiteral(
        "Usage: OvOPCSin [-RegServer | -UnregServer | -Embedding | -Automation] [--ini FILE] [--mmc FILE] "
        "[--headless]\n"
        "The OPC server for the control: items with the control's state and the automation objects for\n"
        "program files, base frames, tool data and the PLC, on the session bus.\n"
        "  -RegServer     write the per-user activation file and end\n"
        "  -UnregServer   remove the per-user activation file and end\n"
        "  -Embedding     started by bus activation: end when the last object is released\n"
        "  --ini FILE     the settings file (default: the program's name with .INI)\n"
        "  --mmc FILE     the operator software's folders (default: the program's name with .MMC)\n"
        "  --headless     no window and no tray icon\n"
        "  --help         this text\n");
}

QString ServerServiceFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/dbus-1/services/") + OvDBus::OpcServerName() + QStringLiteral(".service");
}

QString ServerServiceFileText(const QString &programPath)
{
    // The path is absolute because the bus does not share this process's working folder, and
    // quoted so that a space does not split it. Both markers are filled in one pass, so a %1
    // within the path stays as it is.
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec=\"%2\" -Embedding\n")
        .arg(OvDBus::OpcServerName(), QFileInfo(programPath).absoluteFilePath());
}

bool WriteServerServiceFile(const QString &file, const QString &programPath, QString &error)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    // An empty text means success, so error is overwritten in either case.
    error = SaveFileContent(file, ServerServiceFileText(programPath).toUtf8());
    return error.isEmpty();
}

bool RemoveServerServiceFile(const QString &file, QString &error)
{
    // A file that does not exist counts as removed, so unregistering twice succeeds.
    if (!QFileInfo::exists(file) || QFile::remove(file))
        return true;
    error = QStringLiteral("%1 could not be removed").arg(file);
    return false;
}

/*
 * Builds the extras menu from an ini file and starts its commands as detached processes.
 * LoadExtrasMenu resolves the file name, checks the owners and passes the opened file to
 * ReadExtrasMenu. Entries keep their command as plain text, which RunExtrasCommand has split by
 * ParseExtrasCommand only when it is run.
 */
#include "Common/OvExtrasMenu.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <unistd.h>

TExtrasMenu ReadExtrasMenu(const TCustomIniFile &Ini, const QString &Language)
{
    TExtrasMenu menu;
    QString section = Language;
    // The choice holds for the whole menu: caption, count and entries come from the same section
    // and are not mixed.
    if (section.isEmpty() || Ini.ReadInteger(section, QStringLiteral("Count"), 0) <= 0)
        section = QStringLiteral("Items");
    menu.Caption = Ini.ReadString(section, QStringLiteral("Caption"), QStringLiteral("Extras"));
    const int count = Ini.ReadInteger(section, QStringLiteral("Count"), 0);
    int commands = 0;
    for (int i = 1; i <= count; ++i) {
        const QString command
            = Ini.ReadString(section, QStringLiteral("Command%1").arg(i), QString());
        // Gaps are skipped, and tags number only the entries kept: with Count 3 and Command2
        // empty, the entries are 1 and 3 with tags 1 and 2. An entry without a caption shows its
        // key number.
        if (command.isEmpty())
            continue;
        ++commands;
        menu.Entries.push_back(
            { Ini.ReadString(section, QStringLiteral("Caption%1").arg(i), QString::number(i)),
                command, commands });
    }
    return menu;
}

bool IsTrustedFile(const QString &FileName)
{
    const QFileInfo file(FileName);
    const QFileInfo folder(file.absolutePath());
    const uint me = uint(getuid());
    auto trusted = [me](const QFileInfo &info) {
        return info.exists() && (info.ownerId() == me || info.ownerId() == 0);
    };
    // The folder counts too, because its owner could replace the file in it.
    return trusted(file) && trusted(folder);
}

TExtrasMenu LoadExtrasMenu(const QString &FileName, const QString &Language, QString *Refused)
{
    const QString name = ResolvePathNoCase(FileName);
    if (!QFileInfo(name).isFile())
        return {};
    // The check and the reading use the same resolved name. Refused is written only in this case
    // and stays as it was when the file is missing.
    if (!IsTrustedFile(name)) {
        if (Refused)
            *Refused
                = QCoreApplication::translate("TExtrasMenu", "%1: gehört weder dem Benutzer noch dem Administrator").arg(name);
        return {};
    }
    TMemIniFile ini(name);
    return ReadExtrasMenu(ini, Language);
}

TExtrasCommand ParseExtrasCommand(const QString &Command)
{
    TExtrasCommand result;
    // The first blank ends the program, and quotes matter only after it: `tool -x "b c"` gives the
    // arguments -x and b c. A command starting with a blank has an empty program, which
    // RunExtrasCommand answers with false.
    const qsizetype blank = Command.indexOf(u' ');
    result.Program = blank < 0 ? Command : Command.left(blank);
    if (result.Program.isEmpty())
        return result;
    result.Program = StoredToNativePath(result.Program);
    if (blank >= 0)
        result.Arguments = QProcess::splitCommand(Command.mid(blank + 1));
    result.WorkingDirectory = QFileInfo(result.Program).absolutePath();
    return result;
}

bool RunExtrasCommand(const QString &Command)
{
    const TExtrasCommand command = ParseExtrasCommand(Command);
    if (command.Program.isEmpty())
        return false;
    return QProcess::startDetached(command.Program, command.Arguments, command.WorkingDirectory);
}

// ovscript: runs a script file with a small demo host (WriteLn, Write, the standard
// routines and the Exception class). Script units named in "uses" are read from
// "<Name>.pas" beside the script. Errors go to standard error with row and column.

#include "Common/OvFileRead.h"
#include "Common/OvQuotedText.h"
#include "Common/OvToolMain.h"
#include "Script/ScriptEngine.h"
#include "Script/ScriptStdLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace
{

const char *const HelpText
    = "Usage: ovscript FILE\n"
      "Runs the Pascal-syntax script FILE.\n"
      "\n"
      "The script sees WriteLn and Write (any arguments, written as text), the\n"
      "standard routines (IntToStr, Format, Copy, ...) and the class Exception.\n"
      "Units named in 'uses' are read from <Name>.pas beside FILE.\n"
      "Errors are written to standard error as\n"
      "\"ovscript: FILE: Error in Row R, Col C: message \"LINE\"\";\n"
      "the exit code is then 1 (2 for a file that cannot be read).\n";

// False with the reason, naming the file, when it cannot be read.
bool ReadText(const QString &path, QString &text, QString *error = nullptr)
{
    QByteArray bytes;
    const QString reason = ReadFileContent(path, cMaxTextFileSize, bytes);
    if (error)
        *error = reason;
    if (!reason.isEmpty())
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

QString Joined(const TScriptArgs &args)
{
    QString line;
    for (int i = 0; i < args.Count(); ++i)
        line += args[i].ToText();
    return line;
}

} // namespace

static int ToolMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() != 1 || arguments.first() == QLatin1String("--help")
        || arguments.first() == QLatin1String("-h")) {
        (arguments.size() == 1 ? out : err) << HelpText;
        return arguments.size() == 1 ? 0 : 2;
    }
    const QString path = arguments.first();
    QString text;
    if (QString error; !ReadText(path, text, &error)) {
        err << "ovscript: " << error << "\n";
        return 2;
    }

    TScriptEngine engine;
    TScriptHost &host = engine.Host();
    RegisterStandardLibrary(host);
    RegisterExceptionClass(host);
    host.AddProcedure(QStringLiteral("WriteLn"), 0, -1, [&out](const TScriptArgs &args) {
        out << Joined(args) << "\n";
        out.flush();
        return TValue();
    });
    host.AddProcedure(QStringLiteral("Write"), 0, -1, [&out](const TScriptArgs &args) {
        out << Joined(args);
        return TValue();
    });
    const QDir folder = QFileInfo(path).absoluteDir();
    engine.SetUnitSource([&folder](const QString &name, QString &unitText) {
        // Only plain names: a unit name never leads out of the script's folder.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            return false;
        return ReadText(folder.filePath(name + QStringLiteral(".pas")), unitText);
    });
    engine.SetSource(text);
    if (engine.Execute())
        return 0;
    out.flush();
    const TScriptErrorInfo &e = engine.LastError();
    err << QStringLiteral("ovscript: %1: Error in Row %2, Col %3: %4 \"%5\"\n")
               .arg(e.UnitName.isEmpty() ? path : e.UnitName + QStringLiteral(".pas"))
               .arg(e.Row)
               .arg(e.Col)
               .arg(QuotedExcerpt(e.Message), QuotedExcerpt(engine.SourceLine(e.Row, e.UnitName).trimmed()));
    return 1;
}

int main(int argc, char *argv[])
{
    return RunToolMain("ovscript", argc, argv, ToolMain);
}

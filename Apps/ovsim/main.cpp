// ovsim: the NC simulation from the command line. "script" prints the script the
// simulator runs for an NC program, one line per NC line; parse errors go to standard
// error with the program's name, exit code 1.

#include "Common/EkCodePage.h"
#include "Simulation/OvSinumerikDINParser.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace
{

const char *const OvSimHelpText
    = "Usage: ovsim [--ini APP.ini] [--machine NAME] script PROG\n"
      "\n"
      "script PROG   prints the script the simulator runs for the NC program PROG,\n"
      "              one line per NC line, each beginning with \"  SrcLineNr := N;\".\n"
      "\n"
      "PROG lines may end with CR LF, LF or CR. A parse error is written to standard\n"
      "error as \"PROG: Line N - ...\"; the exit code is then 1 (2 for wrong usage or a\n"
      "file that cannot be read).\n"
      "\n"
      "Options:\n"
      "  --ini APP.ini    the application settings (machine descriptions)\n"
      "  --machine NAME   the machine description to simulate for\n"
      "  --help           this text\n";

struct TOvSimOptions {
    QString Ini;
    QString Machine;
    QString Command;
    QString Program;
};

// False on wrong usage.
bool ParseOvSimArguments(const QStringList &Arguments, TOvSimOptions &Options)
{
    QStringList positional;
    for (qsizetype i = 0; i < Arguments.size(); ++i) {
        const QString &argument = Arguments[i];
        if (argument == QLatin1String("--ini") || argument == QLatin1String("--machine")) {
            if (i + 1 >= Arguments.size())
                return false;
            (argument == QLatin1String("--ini") ? Options.Ini : Options.Machine) = Arguments[++i];
        } else if (argument.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            positional << argument;
        }
    }
    if (positional.size() != 2)
        return false;
    Options.Command = positional[0];
    Options.Program = positional[1];
    return Options.Command == QLatin1String("script");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        out << OvSimHelpText;
        return 0;
    }
    TOvSimOptions options;
    if (!ParseOvSimArguments(arguments, options)) {
        err << OvSimHelpText;
        return 2;
    }
    QFile file(options.Program);
    if (!file.open(QIODevice::ReadOnly)) {
        err << options.Program << ": " << file.errorString() << "\n";
        return 2;
    }
    const QStringList program = SplitTextLines(DecodeAnsiText(file.readAll()));

    TSinumerikDINParser parser;
    QStringList script;
    parser.Parse(program, script);
    for (const QString &line : script)
        out << line << "\n";
    out.flush();
    for (const QString &error : parser.Errors())
        err << options.Program << ": " << error << "\n";
    return parser.Errors().isEmpty() ? 0 : 1;
}

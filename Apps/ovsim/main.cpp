// ovsim: the NC simulation from the command line.
//   script PROG  the script the simulator runs for an NC program, one line per NC line
//   moves PROG   every interpolation of both runs after radius correction, with its time
//   play PROG    the simulator module played back on a clock moved by the timer's ticks
// Parse and run errors go to standard error with the program's name, exit code 1; each
// names the line of the program, or of the cycle, data or subprogram file it is in.

#include "Common/OvFileRead.h"
#include "Common/OvToolMain.h"
#include "OvSimMoves.h"
#include "OvSimSession.h"

#include "Common/EkCodePage.h"
#include "Simulation/OvSinumerikDINParser.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QTextStream>
#include <set>

namespace
{

const char *const OvSimHelpText
    = "Usage: ovsim [--ini APP.ini] [--machine NAME] script PROG\n"
      "       ovsim [--ini APP.ini] [--machine NAME] moves PROG\n"
      "       ovsim [--ini APP.ini] [--machine NAME] play PROG [--factor F] [--tick MS]\n"
      "                                                        [--break L1,L2,...] [--run-to LINE]\n"
      "\n"
      "script PROG   prints the script the simulator runs for the NC program PROG,\n"
      "              one line per NC line, each beginning with \"  SrcLineNr := N;\".\n"
      "moves PROG    parses and runs PROG and prints one line per interpolation after\n"
      "              tool radius correction: \"LINE KIND MS X Y Z\" (KIND G0, G1, G2, G3\n"
      "              or wait; MS its duration in milliseconds; X Y Z the tool tip at its\n"
      "              end, relative to the panel zero point), then \"total MS\".\n"
      "play PROG     plays PROG back with the simulator, its clock moved on by MS\n"
      "              milliseconds (default 20) per timer tick, times F (default 1):\n"
      "              \"stop LINE MS X Y Z\" at each breakpoint (then playback continues),\n"
      "              \"end LINE MS X Y Z\" at the end. --run-to LINE runs to that line as\n"
      "              the fast-forward does and prints \"stop LINE MS X Y Z\" there.\n"
      "\n"
      "PROG lines may end with CR LF, LF or CR. Parse and run errors are written to\n"
      "standard error as \"ovsim: PROG: ...\"; the exit code is then 1 (2 for wrong usage,\n"
      "a file that cannot be read or unusable settings). An error names the line of\n"
      "PROG (\"Line N - ...\") or the file and line of the cycle, user data or\n"
      "subprogram file it is in (\"FILE: Line N[, Col C] - ...\"), and an error while\n"
      "running there the block of PROG that ran it (\"(program line N)\"). Blocks the\n"
      "picture shows differently from the machine, and tools (T, D) the machine\n"
      "lacks, are written to standard error as well (exit 0). T and D select the\n"
      "machine's tools, whose lengths and diameters the moves and the radius\n"
      "correction use. A subprogram call Ln runs the file Ln.spf beside PROG, else in\n"
      "the machine's NC folder.\n"
      "\n"
      "Options:\n"
      "  --ini APP.ini    the application settings (machine descriptions); without it\n"
      "                   the program's own, and without those the system's own\n"
      "                   post-processor with no machine and no definition files\n"
      "  --machine NAME   the machine description to simulate for\n"
      "  --help           this text\n";

struct TOvSimOptions {
    TOvSimSettings Settings;
    QString Command;
    QString Program;
    double Factor = 1;
    int Tick = 20;
    std::set<int> Breaks;
    int RunTo = 0;
};

bool OvSimPositiveInt(const QString &Text, int &Value)
{
    bool ok = false;
    Value = Text.toInt(&ok);
    return ok && Value > 0;
}

// False on wrong usage.
bool ParseOvSimArguments(const QStringList &Arguments, TOvSimOptions &Options)
{
    QStringList positional;
    for (qsizetype i = 0; i < Arguments.size(); ++i) {
        const QString &argument = Arguments[i];
        if (!argument.startsWith(QLatin1String("--"))) {
            positional << argument;
            continue;
        }
        if (i + 1 >= Arguments.size())
            return false;
        const QString &value = Arguments[++i];
        bool ok = true;
        if (argument == QLatin1String("--ini"))
            Options.Settings.Ini = value;
        else if (argument == QLatin1String("--machine"))
            Options.Settings.Machine = value;
        else if (argument == QLatin1String("--factor")) {
            Options.Factor = value.toDouble(&ok);
            ok = ok && Options.Factor > 0 && Options.Factor <= 1e6;
        } else if (argument == QLatin1String("--tick"))
            ok = OvSimPositiveInt(value, Options.Tick);
        else if (argument == QLatin1String("--run-to"))
            ok = OvSimPositiveInt(value, Options.RunTo);
        else if (argument == QLatin1String("--break")) {
            for (const QString &part : value.split(QLatin1Char(','))) {
                int line = 0;
                ok = ok && OvSimPositiveInt(part.trimmed(), line);
                Options.Breaks.insert(line);
            }
        } else
            return false;
        if (!ok)
            return false;
        const bool playOnly = argument != QLatin1String("--ini") && argument != QLatin1String("--machine");
        if (playOnly && (positional.isEmpty() || positional[0] != QLatin1String("play")))
            return false;
    }
    if (positional.size() != 2)
        return false;
    Options.Command = positional[0];
    Options.Program = positional[1];
    return Options.Command == QLatin1String("script") || Options.Command == QLatin1String("moves")
        || Options.Command == QLatin1String("play");
}

// Reads the program's bytes. For the simulation (Limit true) the lines are counted
// while reading: a program of more lines than the simulator takes is refused with the
// simulator's own text before the rest is read and split. A text with a byte-order mark
// (UTF-16) is counted by the simulator after decoding. Answers the error, or an empty
// text; Code is 2 for a file that cannot be read, 1 for a program too long.
QString OvSimReadProgram(const QString &FileName, bool Limit, QByteArray &Bytes, int &Code)
{
    Code = 2;
    if (!Limit)
        return ReadFileContent(FileName, cMaxDataFileSize, Bytes);
    if (const QString error = CheckInputFile(FileName, cMaxDataFileSize); !error.isEmpty())
        return error;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Datei \"%1\" kann nicht gelesen werden. %2").arg(FileName, file.errorString());
    Bytes.clear();
    qint64 breaks = 0;
    bool afterCr = false;
    bool counting = true;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(qint64(1) << 16);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return QStringLiteral("Datei \"%1\" kann nicht gelesen werden. %2").arg(FileName, file.errorString());
        if (Bytes.isEmpty() && (chunk.startsWith("\xFF\xFE") || chunk.startsWith("\xFE\xFF")))
            counting = false;
        Bytes += chunk;
        if (Bytes.size() > cMaxDataFileSize) // grown since it was looked at
            return ReadFileContent(FileName, cMaxDataFileSize, Bytes);
        if (!counting)
            continue;
        // CR LF, a lone LF and a lone CR each end a line (a CR LF may span two chunks).
        for (const char c : chunk) {
            if (c == '\n')
                breaks += afterCr ? 0 : 1;
            else if (c == '\r')
                ++breaks;
            afterCr = c == '\r';
        }
        if (breaks > TdmSimulator::MaxLines) {
            Code = 1;
            return QStringLiteral("%1: Programm zu lang!").arg(FileName);
        }
    }
    return QString();
}

int OvSimScript(const TOvSimOptions &Options, const QStringList &Program, QTextStream &Out, QTextStream &Err)
{
    TSinumerikDINParser parser;
    QStringList script;
    parser.Parse(Program, script);
    for (const QString &line : script)
        Out << line << "\n";
    Out.flush();
    for (const QString &error : parser.Errors())
        Err << "ovsim: " << Options.Program << ": " << error << "\n";
    return parser.Errors().isEmpty() ? 0 : 1;
}

// Loads the program; false (errors written) when it cannot be simulated.
bool OvSimLoad(TOvSimSession &Session, const TOvSimOptions &Options, const QStringList &Program, QTextStream &Err)
{
    const bool ready = Session.Load(Program, Options.Program);
    for (const QString &error : Session.Errors())
        Err << "ovsim: " << Options.Program << ": " << error << "\n";
    Err.flush();
    return ready || (Program.isEmpty() && Session.Errors().isEmpty());
}

TVektor OvSimModulePosition(TdmSimulator &Module)
{
    return TVektor::Create(Module.AktPosX(), Module.AktPosY(), Module.AktPosZ());
}

int OvSimPlay(TOvSimSession &Session, const TOvSimOptions &Options, QTextStream &Out)
{
    TdmSimulator &module = Session.Module();
    if (Options.RunTo > 0) {
        module.FastForward(Options.RunTo);
        Out << "stop " << module.SelectedLine() << ' ' << OvSimNumber(module.Elapsed()) << ' '
            << OvSimPosition(OvSimModulePosition(module)) << "\n";
        return 0;
    }
    for (const int line : Options.Breaks)
        module.SetBreakPoint(line, true);
    module.SetTimeFactor(Options.Factor);
    module.Start();
    while (module.Moving()) {
        Session.Tick(Options.Tick);
        if (module.Moving() && module.Stopped()) {
            Out << "stop " << module.SelectedLine() << ' ' << OvSimNumber(module.Elapsed()) << ' '
                << OvSimPosition(OvSimModulePosition(module)) << "\n";
            module.Start();
        }
    }
    // The end at the program's own time, not at the tick that passed it.
    Extended total = 0;
    const TInterpolationList &list = module.SimInterpolations();
    for (size_t i = 0; i < list.Count(); ++i)
        total += std::max(list.Item(i).TimeNeeded(), Extended(0));
    Out << "end " << module.SelectedLine() << ' ' << OvSimNumber(total) << ' '
        << OvSimPosition(OvSimModulePosition(module)) << "\n";
    return 0;
}

} // namespace

static int ToolMain(int argc, char *argv[])
{
    // The machine's tool palette holds actions, which need the GUI application; nothing is
    // shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
    QByteArray bytes;
    int code = 0;
    if (const QString error
        = OvSimReadProgram(options.Program, options.Command != QLatin1String("script"), bytes, code);
        !error.isEmpty()) {
        err << "ovsim: " << error << "\n";
        return code;
    }
    const QStringList program = SplitTextLines(DecodeAnsiText(bytes));
    if (options.Command == QLatin1String("script"))
        return OvSimScript(options, program, out, err);

    std::unique_ptr<TOvSimSession> session;
    try {
        session = std::make_unique<TOvSimSession>(options.Settings);
    } catch (const Exception &e) {
        err << "ovsim: " << e.Message() << "\n";
        return 2;
    }
    if (!OvSimLoad(*session, options, program, err))
        return 1;
    return options.Command == QLatin1String("moves") ? WriteOvSimMoves(session->Module(), out) : OvSimPlay(*session, options, out);
}

int main(int argc, char *argv[])
{
    return RunToolMain("ovsim", argc, argv, ToolMain);
}

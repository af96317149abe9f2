// ovgen [--ini APP.ini] [--machine NAME] [--consoles X,...] DOC.ldf [OUT.spf]
// Generates the NC sub program of a workpiece document with the selected machine
// description (or the one named) and its post-processor, as the program does: the flat
// machine from the description's machine, tool and fitting files, the post-processor's
// options file, the items evaluated with the document's own variables. The program is
// written beside OUT and renamed over it (without OUT: the name the machine gives the
// document, in its NC folder); the error list goes to standard output, one line each.
// Errors that stop the generation end with exit code 1 and the reason on standard
// error; wrong usage with exit code 2.

#include "Common/EkAppUtils.h"
#include "Common/EkCodePage.h"
#include "Common/EkInifilesExt.h"
#include "Common/OvFileSave.h"
#include "Common/OvToolMain.h"
#include "OvGenProgram.h"
#include "Generator/OvBaseMachine.h"
#include "Generator/OvBaseMachineReg.h"
#include "Generator/OvNcGenerator.h"
#include "Generator/OvNcSettings.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvMachineToolsStart.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "Postprocessors/PpValmor.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvFailedEvaluations.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>

extern const char OvGenVersionResource[];

namespace
{

const char *const OvGenUsage = "Usage: ovgen [--ini APP.ini] [--machine NAME] [--consoles X,...] DOC.ldf [OUT.spf]\n";

const char *const OvGenHelp
    = "Generates the NC sub program of the workpiece document DOC.ldf with the selected\n"
      "machine description of the application settings and its post-processor, and writes\n"
      "it to OUT.spf (without OUT: the name the machine gives the document, in its NC\n"
      "folder). The document is evaluated with its own variables; values of macro\n"
      "functions are those stored in it. Item errors (tool errors, skipped cuts) are\n"
      "printed on standard output as \"CAPTION: TEXT\", one a line, after the variables\n"
      "(\"Variable NAME: REASON\") and the items (\"CAPTION: Ausdruck \"EXPR\" nicht\n"
      "auswertbar\") whose expressions could not be evaluated; they do not stop the\n"
      "generation. An error that stops it ends with exit code 1 and the reason on\n"
      "standard error (2 for wrong usage).\n"
      "\n"
      "Options:\n"
      "  --ini APP.ini      the application settings (machine descriptions); without it\n"
      "                     the program's own, or the default Orvano.ini beside it\n"
      "  --machine NAME     the machine description to generate for (default: the\n"
      "                     selected one)\n"
      "  --consoles X,...   the X positions of the consoles, as a job gives them (the\n"
      "                     console blocks at the program start)\n"
      "  --help             this text\n";

struct TOvGenOptions {
    QString Ini;
    QString Machine;
    std::vector<Extended> Consoles;
    QString Document;
    QString Output;
};

class EOvGenUsage : public Exception
{
public:
    using Exception::Exception;
};

// Throws EOvGenUsage on wrong usage.
TOvGenOptions ParseOvGenArguments(const QStringList &Arguments)
{
    TOvGenOptions options;
    QStringList positional;
    for (qsizetype i = 0; i < Arguments.size(); ++i) {
        const QString &argument = Arguments[i];
        if (!argument.startsWith(QLatin1String("--"))) {
            positional << argument;
            continue;
        }
        if (i + 1 >= Arguments.size())
            throw EOvGenUsage(QStringLiteral("%1 needs a value").arg(argument));
        const QString &value = Arguments[++i];
        if (argument == QLatin1String("--ini")) {
            options.Ini = value;
        } else if (argument == QLatin1String("--machine")) {
            options.Machine = value;
        } else if (argument == QLatin1String("--consoles")) {
            for (const QString &part : value.split(QLatin1Char(','))) {
                bool ok = false;
                const double x = part.trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(x))
                    throw EOvGenUsage(QStringLiteral("--consoles: \"%1\" is no number").arg(part));
                options.Consoles.push_back(x);
            }
        } else {
            throw EOvGenUsage(QStringLiteral("unknown option %1").arg(argument));
        }
    }
    if (positional.isEmpty() || positional.size() > 2)
        throw EOvGenUsage(QStringLiteral("one document and at most one output file are needed"));
    options.Document = positional[0];
    if (positional.size() == 2)
        options.Output = positional[1];
    return options;
}

// The application settings for this run: ended when the run ends, also one whose
// setting up failed half way.
struct TOvGenConfig {
    bool Active = false;
    TOvGenConfig() = default;
    TOvGenConfig(const TOvGenConfig &) = delete;
    TOvGenConfig &operator=(const TOvGenConfig &) = delete;
    ~TOvGenConfig()
    {
        if (Active)
            GlobalConfigFinalize();
    }
};

void OpenOvGenSettings(const TOvGenOptions &Options, TOvGenConfig &Config)
{
    if (!Options.Ini.isEmpty()) {
        const QFileInfo info(Options.Ini);
        if (!info.isFile())
            throw Exception(QStringLiteral("%1: Datei nicht gefunden").arg(Options.Ini));
        CheckSettingsFile(Options.Ini);
        GlobalConfigInitialize(info.absoluteFilePath());
    } else {
        try {
            GlobalConfigInitialize();
        } catch (const EIniFileNotFound &e) {
            throw Exception(QStringLiteral("no application settings (use --ini): %1").arg(e.Message()));
        }
    }
    Config.Active = true;
    SelectOvGenMachine(Options.Machine);
}

void WriteOvGenProgram(const QString &FileName, const QStringList &Lines)
{
    const QFileInfo info(FileName);
    if (!QDir().mkpath(info.absolutePath()))
        throw Exception(QStringLiteral("%1: the folder cannot be created").arg(info.absolutePath()));
    if (const QString error = SaveFileContent(FileName, EncodeWindows1252(JoinTextLines(Lines)));
        !error.isEmpty())
        throw Exception(error);
}

// Generates the program of the document's first item; false with the reason written when
// the generation stopped.
bool OvGenerate(const TOvGenOptions &Options, TItemBase &Item, QTextStream &Out, QTextStream &Err)
{
    const TOvGenResult result = GenerateOvGenProgram(
        Item, Options.Output.isEmpty() ? Options.Document : Options.Output, Options.Consoles);
    for (const QString &line : result.Messages)
        Out << line << "\n";
    Out.flush();
    if (!result.Succeeded) {
        Err << "ovgen: " << Options.Document << ": " << result.Failure << "\n";
        return false;
    }
    WriteOvGenProgram(Options.Output.isEmpty() ? result.NcFileName : Options.Output, result.Program);
    return true;
}

} // namespace

static int ToolMain(int argc, char *argv[])
{
    // The tool palette's entries are actions, which need the GUI application; nothing is
    // shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallSimpleVariablesFactory();
    QCoreApplication::setApplicationName(QStringLiteral("ovgen"));
    // Programs name the version that generated them.
    SetOwnVersionResource(OvGenVersionResource);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help"))) {
        out << OvGenUsage << OvGenHelp;
        return 0;
    }
    TOvGenOptions options;
    try {
        options = ParseOvGenArguments(args);
    } catch (const EOvGenUsage &e) {
        err << "ovgen: " << e.Message() << "\n" << OvGenUsage;
        return 2;
    }

    RegisterCfgMachineFileClasses();
    RegisterPostprocessors();
    // Generation takes the flat machine from the selected description's files.
    StartMachineTools();

    TOvGenConfig config;
    bool generated = false;
    try {
        OpenOvGenSettings(options, config);
        TEvaluatedDocumentReader reader(options.Document);
        bool first = true;
        reader.ForEachItem([&](TItemBase &Item) {
            // What the items raise while the generation is set up names the document.
            try {
                if (first)
                    generated = OvGenerate(options, Item, out, err);
            } catch (Exception &e) {
                e.SetMessage(DocumentErrorText(options.Document, e.Message()));
                throw;
            }
            first = false;
        },
            // A name defined nowhere is not made a variable of value 0: its users fail
            // and are named.
            false);
        if (first)
            throw Exception(QStringLiteral("%1: the document holds no item").arg(options.Document));
    } catch (const Exception &e) {
        err << "ovgen: " << e.Message() << "\n";
        return 1;
    }
    return generated ? 0 : 1;
}

int main(int argc, char *argv[])
{
    return RunToolMain("ovgen", argc, argv, ToolMain);
}

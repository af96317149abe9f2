// simrender [--ini APP.ini] [--machine NAME] [--size WxH] DOC.ldf OUT.png
// Generates the NC sub program of the document's first item as ovgen does, simulates it
// with the simulator module on a clock of its own up to half the program's machine time
// and saves the editor's 3D view of the document with the programmed path, the travelled
// path and the machine to OUT.png. Errors end with the reason on standard error and exit
// code 1; wrong usage with exit code 2.

#include "Editor/FrEditor3DGraphic.h"
#include "Generator/OvNcSettings.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvMachineToolsStart.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "OvGenProgram.h"
#include "OvSimSession.h"
#include "Postprocessors/PpValmor.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextStream>

namespace
{

const char *const SimRenderUsage
    = "Usage: simrender [--ini APP.ini] [--machine NAME] [--size WxH] DOC.ldf OUT.png\n";
const char *const SimRenderHelp
    = "Generates the NC sub program of the workpiece document DOC.ldf with the selected\n"
      "(or the named) machine description, simulates it up to half its machine time and\n"
      "saves the editor's 3D view (document, programmed path, travelled path, machine) to\n"
      "OUT.png. --size gives the picture size (16 to 10000 each way, default 1000x700).\n"
      "Without --ini the settings beside the program are read. Errors: exit code 1.\n";

struct TSimRenderOptions {
    TOvSimSettings Settings;
    QString Document;
    QString Output;
    QSize Size { 1000, 700 };
};

// Throws the usage error text; positional DOC and OUT, options anywhere.
TSimRenderOptions ParseSimRenderArguments(const QStringList &Args)
{
    TSimRenderOptions options;
    QStringList positional;
    for (int i = 0; i < Args.size(); ++i) {
        const QString &a = Args[i];
        if (a == QLatin1String("--ini") || a == QLatin1String("--machine") || a == QLatin1String("--size")) {
            if (i + 1 >= Args.size())
                throw QStringLiteral("%1 needs a value").arg(a);
            const QString value = Args[++i];
            if (a == QLatin1String("--ini"))
                options.Settings.Ini = value;
            else if (a == QLatin1String("--machine"))
                options.Settings.Machine = value;
            else {
                const QRegularExpressionMatch m
                    = QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(value);
                if (!m.hasMatch() || m.captured(1).toInt() < 16 || m.captured(2).toInt() < 16
                    || m.captured(1).toInt() > 10000 || m.captured(2).toInt() > 10000)
                    throw QStringLiteral("--size %1: expected WxH, 16 to 10000 each").arg(value);
                options.Size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            throw QStringLiteral("unknown option %1").arg(a);
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2)
        throw QStringLiteral("expected DOC.ldf and OUT.png");
    options.Document = positional[0];
    options.Output = positional[1];
    return options;
}

// The application settings for the generation alone: the simulation opens its own.
struct TSimRenderGenConfig {
    TSimRenderGenConfig(const TOvSimSettings &Settings)
    {
        if (!Settings.Ini.isEmpty()) {
            const QFileInfo info(Settings.Ini);
            if (!info.isFile())
                throw Exception(QStringLiteral("%1: Datei nicht gefunden").arg(Settings.Ini));
            GlobalConfigInitialize(info.absoluteFilePath());
        } else {
            GlobalConfigInitialize();
        }
        GlbCfgList()->SetWriteProtected(true);
        TGlbCfgMachineList &machines = *GlbCfgMachine();
        for (int i = 0; i < machines.Count() && !Settings.Machine.isEmpty(); ++i)
            if (machines.Items(i)->Name().compare(Settings.Machine, Qt::CaseInsensitive) == 0)
                machines.SetSelected(i);
        if (const TCustomIniFile *ini = GlbCfgList()->Ini())
            ReadNcStartTolerances(*ini);
    }
    ~TSimRenderGenConfig() { GlobalConfigFinalize(); }
    TSimRenderGenConfig(const TSimRenderGenConfig &) = delete;
    TSimRenderGenConfig &operator=(const TSimRenderGenConfig &) = delete;
};

// The program of the document's first item, as ovgen writes it. The machine name is
// checked by the simulation's settings afterwards.
QStringList GenerateSimRenderProgram(const TOvSimSettings &Settings, const QString &Document)
{
    const TSimRenderGenConfig config(Settings);
    RegisterPostprocessors();
    QStringList program;
    bool first = true;
    TEvaluatedDocumentReader reader(Document);
    reader.ForEachItem([&](TItemBase &Item) {
        if (!first)
            return;
        first = false;
        const TOvGenResult generated = GenerateOvGenProgram(Item, Document, {});
        if (!generated.Succeeded)
            throw Exception(QStringLiteral("%1: %2").arg(Document, generated.Failure));
        program = generated.Program;
    });
    if (first)
        throw Exception(QStringLiteral("%1: the document holds no item").arg(Document));
    return program;
}

// The machine time of the whole program: the playback run to its last line (the
// interpolations learn their durations as they are played), then back to the start.
Extended SimRenderTotalMs(TdmSimulator &Module)
{
    Module.FastForward(Module.LineCount());
    const Extended total = Module.Elapsed();
    Module.Clear();
    return total;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("simrender"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help"))) {
        out << SimRenderUsage << SimRenderHelp;
        return 0;
    }
    TSimRenderOptions options;
    try {
        options = ParseSimRenderArguments(args);
    } catch (const QString &message) {
        err << "simrender: " << message << "\n" << SimRenderUsage;
        return 2;
    }

    // Generation takes the flat machine from the selected description's files.
    RegisterCfgMachineFileClasses();
    StartMachineTools();
    try {
        const QStringList program = GenerateSimRenderProgram(options.Settings, options.Document);
        TOvSimSession session(options.Settings);
        // The document the view shows, with its variables (after the generation, which
        // evaluates the items with a reader of its own).
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();

        auto doc = TSimpleZelvDoc::CreateInterfaced();
        // A relative name would be taken from the configured documents folder.
        QString docName = QFileInfo(options.Document).absoluteFilePath();
        if (!doc->LoadFromFile(docName))
            throw Exception(QStringLiteral("%1: the document cannot be loaded").arg(options.Document));
        TFrEditor3DGraphic graphic;
        graphic.resize(options.Size);
        graphic.show();
        QCoreApplication::processEvents();
        graphic.SetZelvDoc(doc);
        TdmSimulator &module = session.Module();
        graphic.SetSimulator(&module);
        module.SetVisible(true);
        if (!session.Load(program)) {
            err << "simrender: " << options.Document << ": the program does not simulate\n";
            for (const QString &line : session.Errors())
                err << "  " << line << "\n";
            return 1;
        }
        // Half way through, on the session's own clock.
        const Extended total = SimRenderTotalMs(module);
        module.SetTimeFactor(1);
        module.Start();
        session.Tick(qint64(total / 2));
        module.Stop();
        QCoreApplication::processEvents();
        const QImage image = graphic.grab().toImage();
        graphic.SetSimulator(nullptr);
        if (!image.save(options.Output, "PNG"))
            throw Exception(QStringLiteral("%1: cannot write the picture").arg(options.Output));
        out << "line " << module.SelectedLine() << " at " << qint64(module.Elapsed()) << " of "
            << qint64(total) << " ms\n";
    } catch (const Exception &e) {
        err << "simrender: " << e.Message() << "\n";
        return 1;
    }
    return 0;
}

// ovmachine dump MACHINE.OvMDF [--fitting FILE.OvTCF]
//     prints the flat machine information, one record a line
// ovmachine convert --text|--binary IN OUT
//     converts a component stream between its binary and text forms
// ovmachine aggregate-export MACHINE.OvMDF ID OUT.OvAGG [--text]
//     writes the aggregate ID as the configuration tree exports it
// ovmachine aggregate-import MACHINE.OvMDF IN.OvAGG --into ID [--index N] OUT.OvMDF
//     inserts the aggregate of IN into ID as the configuration tree imports it
// Errors go to standard error naming the file (and the byte or line); exit code 1.

#include "Common/OvFileRead.h"
#include "Common/OvToolMain.h"
#include "MachineConfig/Editor/OvAggregateTransfer.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvCfgTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvMachineConfigText.h"
#include "MachineConfig/Types/OvMachineToolsStart.h"
#include "MachineConfig/Types/OvToolLoader.h"

#include "Common/EkComponentStream.h"
#include "Common/EkStreamText.h"
#include "Common/OvFileSave.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace
{

// Printed whole by --help on standard output; usage errors only point to it. The commands parse
// their arguments by hand, so a changed option has to be changed here as well.
const char *const cOvMachineUsage
    = "Usage:\n"
      "  ovmachine dump MACHINE.OvMDF [--fitting FILE.OvTCF]\n"
      "      Prints the flat machine information of the machine file, one record a line\n"
      "      (axes, tables, fields, edges, tools), with the tools of the fitting file;\n"
      "      the fitting names tools of the tool palette beside it (FILE.OvTLS), which\n"
      "      is read when it is there.\n"
      "  ovmachine convert --text|--binary IN OUT\n"
      "      Writes the component stream IN in the text or the binary form to OUT.\n"
      "  ovmachine aggregate-export MACHINE.OvMDF ID OUT.OvAGG [--text]\n"
      "      Writes the aggregate with the identifier ID (or, for an aggregate without\n"
      "      one, the caption ID) to OUT as the configuration tree exports it, in the\n"
      "      binary form or with --text in the text form.\n"
      "  ovmachine aggregate-import MACHINE.OvMDF IN.OvAGG --into ID [--index N] OUT.OvMDF\n"
      "      Inserts the aggregate of IN into the unit ID at position N (default: the\n"
      "      end) as the configuration tree imports it and writes the machine to OUT in\n"
      "      the form of MACHINE. Every class in IN must be a machine configuration\n"
      "      class and the unit must take the aggregate. Prints \"renewed OLD NEW\" for\n"
      "      every identifier renewed because the machine already had it.\n"
      "  ovmachine --help\n"
      "A missing or damaged file ends with exit code 1 and a message naming the file.\n";

// Messages go to standard error, so standard output carries only results: the dump records, the
// "renewed" lines and the help text.
void OvMachinePrintError(const QString &Text)
{
    std::fprintf(stderr, "ovmachine: %s\n", qPrintable(Text));
}

// Returns the exit code, so a command can report wrong usage and leave in one return statement.
// Code 2 keeps a wrong call apart from a failed file, which ends with 1.
int OvMachineUsageError(const QString &Text)
{
    OvMachinePrintError(Text + QStringLiteral(" (see --help)"));
    return 2;
}

// Loads the files with a TToolFileLoader, lets FillMachineConfig flatten what was loaded into a
// TMachineConfig and prints the lines MachineConfigText makes of it. Load errors are not caught
// here: they reach ToolMain, which prints them and returns 1.
int OvMachineDump(const QStringList &Args)
{
    QString machineFile;
    QString fittingFile;
    for (int i = 0; i < Args.size(); ++i) {
        if (Args[i] == QLatin1String("--fitting")) {
            // The increment steps onto the value, so the loop does not take the file name for the
            // machine file. When --fitting is the last argument there is no value to step onto.
            if (++i >= Args.size())
                return OvMachineUsageError(QStringLiteral("--fitting needs a file"));
            fittingFile = Args[i];
        } else if (machineFile.isEmpty())
            machineFile = Args[i];
        else
            return OvMachineUsageError(QStringLiteral("unexpected argument %1").arg(Args[i]));
    }
    if (machineFile.isEmpty())
        return OvMachineUsageError(QStringLiteral("dump needs a machine file"));
    // A fitting file that was asked for must exist, while the palette derived from it below may be
    // missing.
    if (!fittingFile.isEmpty() && !QFile::exists(fittingFile)) {
        OvMachinePrintError(QStringLiteral("%1: file not found").arg(fittingFile));
        return 1;
    }
    // The fitting names the tools by identifier: they come from the palette beside it.
    QString toolFile;
    if (!fittingFile.isEmpty()) {
        const QFileInfo info(fittingFile);
        // Only the last suffix is replaced: "cfg/Plant.v2.OvTCF" gives "cfg/Plant.v2.OvTLS". For a
        // bare "Plant.OvTCF" the path is ".", which gives "./Plant.OvTLS".
        toolFile = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".OvTLS");
        // An empty name tells the loader that there is no palette, the same as when no fitting was
        // given.
        if (!QFileInfo::exists(toolFile))
            toolFile.clear();
    }
    TToolFileLoader loader;
    loader.LoadConfiguration(machineFile, toolFile, fittingFile);
    TMachineConfig config;
    // A copy of the loader's warnings: FillMachineConfig can add its own to the list, and it is
    // still needed after the loader is cleared.
    QStringList warnings = loader.Warnings();
    FillMachineConfig(config, &warnings);
    // Cleared only after the fill, which works on what the loader has loaded. From here on only
    // config and warnings are used.
    loader.Clear();
    for (const QString &line : MachineConfigText(config))
        std::printf("%s\n", line.toUtf8().constData());
    // Warnings do not make the dump fail: the records are already printed and the exit code stays
    // 0.
    for (const QString &warning : warnings)
        OvMachinePrintError(warning);
    return 0;
}

// An empty error text means success. On false the message is already printed, so the caller only
// has to return 1.
bool OvMachineReadFile(const QString &FileName, QByteArray &Data)
{
    if (const QString error = ReadFileContent(FileName, cMaxTextFileSize, Data); !error.isEmpty()) {
        OvMachinePrintError(error);
        return false;
    }
    return true;
}

// The result is built completely in memory before OUT is written, so an input that is refused
// leaves an existing OUT as it was. Either form of IN is first brought to binary, and both output
// forms start from there.
int OvMachineConvert(const QStringList &Args)
{
    // The size is tested first, so Args[0] is not read from an empty list. The option has to come
    // first: "convert IN OUT --text" is wrong usage.
    if (Args.size() != 3 || (Args[0] != QLatin1String("--text") && Args[0] != QLatin1String("--binary")))
        return OvMachineUsageError(QStringLiteral("convert needs --text or --binary, IN and OUT"));
    const bool toText = Args[0] == QLatin1String("--text");
    QByteArray data;
    if (!OvMachineReadFile(Args[1], data))
        return 1;
    QByteArray result;
    try {
        const QByteArray binary = StreamDataToBinary(data, Args[1]); // its errors name the file
        // What no program could load is not converted either: the objects are read
        // through once (a magazine of a hundred million places is refused as on loading).
        (void)ComponentFromData(binary, Args[1]);
        try {
            // A binary stream is read through as well: a broken one is refused, not
            // copied on unchanged.
            const QByteArray text = ObjectBinaryToText(binary);
            // With --text the text is made anew from the binary even when IN was text already; it
            // is not a copy of IN.
            result = toText ? text : binary;
        } catch (Exception &error) {
            // ObjectBinaryToText is not given the file name, so it is put in front here. The two
            // calls above get the name themselves and stay outside this inner block, or their
            // messages would name the file twice. The bare throw passes the changed exception on
            // to the outer handler.
            error.SetMessage(QStringLiteral("%1: %2").arg(Args[1], error.Message()));
            throw;
        }
    } catch (const Exception &error) {
        OvMachinePrintError(error.Message());
        return 1;
    }
    if (const QString error = SaveFileContent(Args[2], result); !error.isEmpty()) {
        OvMachinePrintError(error);
        return 1;
    }
    return 0;
}


bool OvMachineWriteFile(const QString &FileName, const QByteArray &Data)
{
    const QString error = SaveFileContent(FileName, Data);
    if (!error.isEmpty())
        OvMachinePrintError(error);
    return error.isEmpty();
}

// Returns null after printing why nothing was found, so callers just return 1. The result is a
// plain pointer that the caller does not own: it has to keep the machine alive while using it.
IInterface *OvMachineFindObject(TAbstractMachine &Machine, const QString &MachineFile, const QString &Id)
{
    QString problem;
    IInterface *found = FindConfigObjectById(dynamic_cast<IInterface *>(&Machine), Id, &problem);
    if (!found)
        OvMachinePrintError(QStringLiteral("%1: %2").arg(MachineFile, problem));
    return found;
}

// Options may stand anywhere among the arguments; what remains is taken in the order MACHINE, ID,
// OUT.
int OvMachineAggregateExport(const QStringList &Args)
{
    QStringList plain;
    bool asText = false;
    for (const QString &arg : Args) {
        if (arg == QLatin1String("--text"))
            asText = true;
        else if (arg.startsWith(QLatin1String("--")))
            return OvMachineUsageError(QStringLiteral("unknown option %1").arg(arg));
        else
            plain.append(arg);
    }
    if (plain.size() != 3)
        return OvMachineUsageError(QStringLiteral("aggregate-export needs MACHINE, ID and OUT"));
    // Loading errors pass through to ToolMain. Only the transfer error of the export is caught
    // below, to put the machine file and the ID in front of it.
    const std::unique_ptr<TAbstractMachine> machine = LoadMachineFile(plain[0]);
    IInterface *item = OvMachineFindObject(*machine, plain[0], plain[1]);
    if (!item)
        return 1;
    QByteArray data;
    try {
        // The export goes to memory first, so OUT is not touched when it fails.
        data = ExportAggregateData(item, asText);
    } catch (const EAggregateTransferError &error) {
        OvMachinePrintError(QStringLiteral("%1: %2: %3").arg(plain[0], plain[1], error.Message()));
        return 1;
    }
    return OvMachineWriteFile(plain[2], data) ? 0 : 1;
}

// Reads both files, loads the machine, inserts the aggregate into the unit found for --into and
// saves the changed machine to OUT. Each failure before the save returns or throws, so OUT is
// written only after a complete import.
int OvMachineAggregateImport(const QStringList &Args)
{
    QStringList plain;
    QString into;
    // Stands for "at the end" and is handed on as it is when --index is not given.
    int index = -1;
    for (int i = 0; i < Args.size(); ++i) {
        if (Args[i] == QLatin1String("--into") || Args[i] == QLatin1String("--index")) {
            if (i + 1 >= Args.size())
                return OvMachineUsageError(QStringLiteral("%1 needs a value").arg(Args[i]));
            const QString value = Args[++i];
            // The increment above has moved i to the value, so the option is one place back: with
            // "--index" at 3 and "2" at 4, i is now 4 and Args[3] is "--index".
            if (Args[i - 1] == QLatin1String("--into"))
                into = value;
            else {
                bool ok = false;
                index = value.toInt(&ok);
                // "-1" is accepted and means the same as leaving --index out; "-2" and "x" are
                // refused. Whether the unit has such a position is left to the import.
                if (!ok || index < -1)
                    return OvMachineUsageError(QStringLiteral("--index needs a position, not %1").arg(value));
            }
        } else if (Args[i].startsWith(QLatin1String("--")))
            return OvMachineUsageError(QStringLiteral("unknown option %1").arg(Args[i]));
        else
            plain.append(Args[i]);
    }
    if (plain.size() != 3 || into.isEmpty())
        return OvMachineUsageError(QStringLiteral("aggregate-import needs MACHINE, IN, --into ID and OUT"));
    QByteArray machineData;
    QByteArray aggregateData;
    // The machine is read as raw bytes instead of through LoadMachineFile, because its form is
    // needed again for saving. If it cannot be read, the aggregate is not tried and only one
    // message appears.
    if (!OvMachineReadFile(plain[0], machineData) || !OvMachineReadFile(plain[1], aggregateData))
        return 1;
    const std::unique_ptr<TAbstractMachine> machine = LoadMachineData(machineData, plain[0]);
    IInterface *target = OvMachineFindObject(*machine, plain[0], into);
    if (!target)
        return 1;
    // Null when the unit found does not offer IComponentSink and so cannot take components.
    auto *sink = Supports<IComponentSink>(target);
    if (!sink) {
        OvMachinePrintError(QStringLiteral("%1: %2 takes no aggregates").arg(plain[0], into));
        return 1;
    }
    TAggregateImport imported;
    try {
        // The whole machine is passed besides the target unit, since an identifier has to be
        // renewed when it is in use anywhere in the machine, not just in that unit.
        imported = ImportAggregateData(aggregateData, plain[1], sink, index,
                                       dynamic_cast<IInterface *>(machine.get()));
    } catch (const EAggregateTransferError &error) {
        OvMachinePrintError(error.Message());
        return 1;
    }
    for (const TRenewedIdentifier &renewed : imported.Renewed)
        std::printf("renewed %s %s\n", renewed.Old.toUtf8().constData(), renewed.New.toUtf8().constData());
    // Tested on the bytes as read, because the loaded machine is not asked for its form. Anything
    // not recognised as text is saved as binary.
    const bool asText = TestStreamFormat(machineData) == TStreamOriginalFormat::sofText;
    SaveMachineFile(plain[2], *machine, asText);
    return 0;
}

} // namespace

static int ToolMain(int argc, char *argv[])
{
    // The palette's entries are actions, which need the GUI application; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // before. A value set by the user is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ovmachine"));
    const QStringList args = app.arguments().mid(1);
    // Help wins wherever it stands, so "dump --help" prints the usage and returns 0 without
    // running the command.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(cOvMachineUsage, stdout);
        return 0;
    }
    // Also guards the uses of args[0] below.
    if (args.isEmpty())
        return OvMachineUsageError(QStringLiteral("a command is needed"));
    // Both calls come before the dispatch, as every command loads machine objects or component
    // streams.
    RegisterCfgMachineFileClasses();
    StartMachineTools();
    // Catches what the commands let through, such as errors from LoadMachineFile. Wrong usage
    // comes back as a return value and keeps its code 2.
    try {
        if (args[0] == QLatin1String("dump"))
            return OvMachineDump(args.mid(1));
        if (args[0] == QLatin1String("convert"))
            return OvMachineConvert(args.mid(1));
        if (args[0] == QLatin1String("aggregate-export"))
            return OvMachineAggregateExport(args.mid(1));
        if (args[0] == QLatin1String("aggregate-import"))
            return OvMachineAggregateImport(args.mid(1));
    } catch (const Exception &error) {
        OvMachinePrintError(error.Message());
        return 1;
    }
    return OvMachineUsageError(QStringLiteral("unknown command %1").arg(args[0]));
}

int main(int argc, char *argv[])
{
    return RunToolMain("ovmachine", argc, argv, ToolMain);
}

// ovmachine dump MACHINE.OvMDF [--fitting FILE.OvTCF]
//     prints the flat machine information, one record a line
// ovmachine convert --text|--binary IN OUT
//     converts a component stream between its binary and text forms
// Errors go to standard error naming the file (and the byte or line); exit code 1.

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvCfgTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvMachineConfigText.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "MachineConfig/Types/OvCfgToolActions.h"

#include "Common/EkStreamText.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

namespace
{

const char *const cOvMachineUsage
    = "Usage:\n"
      "  ovmachine dump MACHINE.OvMDF [--fitting FILE.OvTCF]\n"
      "      Prints the flat machine information of the machine file, one record a line\n"
      "      (axes, tables, fields, edges, tools), with the tools of the fitting file;\n"
      "      the fitting names tools of the tool palette beside it (FILE.OvTLS), which\n"
      "      is read when it is there.\n"
      "  ovmachine convert --text|--binary IN OUT\n"
      "      Writes the component stream IN in the text or the binary form to OUT.\n"
      "  ovmachine --help\n"
      "A missing or damaged file ends with exit code 1 and a message naming the file.\n";

void OvMachinePrintError(const QString &Text)
{
    std::fprintf(stderr, "ovmachine: %s\n", qPrintable(Text));
}

int OvMachineUsageError(const QString &Text)
{
    OvMachinePrintError(Text + QStringLiteral(" (see --help)"));
    return 2;
}

int OvMachineDump(const QStringList &Args)
{
    QString machineFile;
    QString fittingFile;
    for (int i = 0; i < Args.size(); ++i) {
        if (Args[i] == QLatin1String("--fitting")) {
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
    if (!fittingFile.isEmpty() && !QFile::exists(fittingFile)) {
        OvMachinePrintError(QStringLiteral("%1: file not found").arg(fittingFile));
        return 1;
    }
    // The fitting names the tools by identifier: they come from the palette beside it.
    QString toolFile;
    if (!fittingFile.isEmpty()) {
        const QFileInfo info(fittingFile);
        toolFile = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".OvTLS");
        if (!QFileInfo::exists(toolFile))
            toolFile.clear();
    }
    TToolFileLoader loader;
    loader.LoadConfiguration(machineFile, toolFile, fittingFile);
    TMachineConfig config;
    QStringList warnings = loader.Warnings();
    FillMachineConfig(config, &warnings);
    loader.Clear();
    for (const QString &line : MachineConfigText(config))
        std::printf("%s\n", line.toUtf8().constData());
    for (const QString &warning : warnings)
        OvMachinePrintError(warning);
    return 0;
}

int OvMachineConvert(const QStringList &Args)
{
    if (Args.size() != 3 || (Args[0] != QLatin1String("--text") && Args[0] != QLatin1String("--binary")))
        return OvMachineUsageError(QStringLiteral("convert needs --text or --binary, IN and OUT"));
    const bool toText = Args[0] == QLatin1String("--text");
    QFile in(Args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        OvMachinePrintError(QStringLiteral("%1: %2").arg(Args[1], in.errorString()));
        return 1;
    }
    const QByteArray data = in.readAll();
    QByteArray binary;
    QByteArray result;
    try {
        switch (TestStreamFormat(data)) {
        case TStreamOriginalFormat::sofBinary:
            binary = data;
            break;
        case TStreamOriginalFormat::sofText:
            binary = ObjectTextToBinary(data);
            break;
        default:
            throw EStreamError(QStringLiteral("Invalid stream format"));
        }
        result = toText ? ObjectBinaryToText(binary) : binary;
    } catch (const Exception &error) {
        OvMachinePrintError(QStringLiteral("%1: %2").arg(Args[1], error.Message()));
        return 1;
    }
    QSaveFile out(Args[2]);
    if (!out.open(QIODevice::WriteOnly) || out.write(result) != result.size() || !out.commit()) {
        OvMachinePrintError(QStringLiteral("%1: %2").arg(Args[2], out.errorString()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The palette's entries are actions, which need the GUI application; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ovmachine"));
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(cOvMachineUsage, stdout);
        return 0;
    }
    if (args.isEmpty())
        return OvMachineUsageError(QStringLiteral("a command is needed"));
    RegisterCfgBaseClasses();
    RegisterCfgToolClasses();
    RegisterCfgAggregateClasses();
    RegisterCfgChgAggregateClasses();
    RegisterCfgMachineClasses();
    RegisterCfgToolActionClasses();
    try {
        if (args[0] == QLatin1String("dump"))
            return OvMachineDump(args.mid(1));
        if (args[0] == QLatin1String("convert"))
            return OvMachineConvert(args.mid(1));
    } catch (const Exception &error) {
        OvMachinePrintError(error.Message());
        return 1;
    }
    return OvMachineUsageError(QStringLiteral("unknown command %1").arg(args[0]));
}

// ovconv [--ini APP.ini] [--dialect 0|1|2|3] [--use-blocks|--no-blocks] IN OUT
// Reads IN through the file-filter list's importer for its extension and writes OUT
// through the exporter for its extension, as a document would. --dialect and the block
// options replace the DXF settings for this run. Each item the output leaves out or
// holds in another form, and each item of IN its import could not take, is listed on
// standard error; the last line on standard output
// is "items=N changed=K omitted=M".
// A file that cannot be read or written ends with exit code 1 and a message naming it;
// usage errors end with exit code 2.

#include "Common/EkInifilesExt.h"
#include "Common/OvToolArguments.h"
#include "Common/OvToolMain.h"
#include "GlobalConfig/OvGlbCfgDxf.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "ImportExport/DXF/OvDxfSupport1.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "OvConvConvert.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <optional>

namespace
{

const char *const OvConvUsage
    = "Usage: ovconv [--ini APP.ini] [--dialect 0|1|2|3] [--use-blocks|--no-blocks] IN OUT\n";

struct TOvConvConfig {
    bool Active = false;
    ~TOvConvConfig()
    {
        if (Active)
            GlobalConfigFinalize();
    }
};

} // namespace

static int ToolMain(int argc, char *argv[])
{
    // Text items are milled along the outlines of their font, which only the GUI
    // application's font database gives; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // File names that are no text of the system's encoding still name their files.
    const TToolArguments arguments(argc, argv);
    QStringList args = arguments.List();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.contains(QStringLiteral("--help"))) {
        out << OvConvUsage
            << "Converts a workpiece between the formats of the file-filter list, chosen by\n"
               "the extensions of IN and OUT (.ldf, .dxf, .OvLdx, ...).\n"
               "  --ini APP.ini     read the settings of that configuration\n"
               "  --dialect N       DXF import dialect: 0 Standard, 1 Holz-Her US, 2 woodWOP,\n"
               "                    3 woodWOP Extended\n"
               "  --use-blocks      DXF export with blocks; --no-blocks without\n"
               "Omitted items (those of IN its import could not take among them) go to\n"
               "standard error as: omitted: CLASS \"CAPTION\" (REASON),\n"
               "items written in another form (variables as their values, rows as single\n"
               "holes, ...) as: changed: CLASS \"CAPTION\" (HOW); left-out items first\n"
               "The last line of standard output is: items=N changed=K omitted=M\n";
        return 0;
    }
    QString ini;
    std::optional<int> dialect;
    std::optional<bool> useBlocks;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QStringLiteral("--ini") && i + 1 < args.size()) {
            ini = args[++i];
        } else if (a == QStringLiteral("--dialect") && i + 1 < args.size()) {
            bool ok = false;
            const int d = args[++i].toInt(&ok);
            if (!ok || d < 0 || d >= DxfDialectCount) {
                err << "ovconv: --dialect takes 0, 1, 2 or 3\n" << OvConvUsage;
                return 2;
            }
            dialect = d;
        } else if (a == QStringLiteral("--use-blocks") || a == QStringLiteral("--no-blocks")) {
            if (useBlocks && *useBlocks != (a == QStringLiteral("--use-blocks"))) {
                err << "ovconv: --use-blocks and --no-blocks exclude each other\n" << OvConvUsage;
                return 2;
            }
            useBlocks = a == QStringLiteral("--use-blocks");
        } else if (a.startsWith(QStringLiteral("--"))) {
            err << "ovconv: unknown option " << a << "\n" << OvConvUsage;
            return 2;
        } else {
            files.append(a);
        }
    }
    if (files.size() != 2) {
        err << OvConvUsage;
        return 2;
    }
    QString current = files[0];
    TOvConvConfig config;
    try {
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        if (!ini.isEmpty()) {
            current = ini;
            if (!QFileInfo::exists(ini))
                throw Exception(QStringLiteral("Datei nicht gefunden"));
            CheckSettingsFile(ini);
            const QFileInfo info(ini);
            RegisterDxfPage();
            GlobalConfigInitialize(info.absoluteFilePath());
            // A tool reads the settings; it never writes them back.
            GlbCfgList()->SetWriteProtected(true);
            config.Active = true;
        }
        RegisterOvConvFilters();
        SetOvConvDxfOverrides(dialect, useBlocks);
        const TOvConvResult result = ConvertOvConvFile(files[0], files[1], current);
        for (const QString &note : result.Notes)
            err << note << "\n";
        out << "items=" << result.Items << " changed=" << result.Changed << " omitted=" << result.Omitted << "\n";
    } catch (const Exception &e) {
        QString msg = e.Message();
        // Readers name the file in their messages (at the start or the end, with the
        // line, or quoted): only a message that does not is given its name.
        const QString native = QDir::toNativeSeparators(current);
        if (!msg.contains(current) && !msg.contains(native))
            msg = QStringLiteral("%1: %2").arg(current, msg);
        err << "ovconv: " << msg << "\n";
        return 1;
    }
    return 0;
}

int main(int argc, char *argv[])
{
    return RunToolMain("ovconv", argc, argv, ToolMain);
}

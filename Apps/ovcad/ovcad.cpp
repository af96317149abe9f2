// ovcad: replays a script of construction commands on a workpiece document in the editor's
// construction core (offscreen, top view fitted to a 1000 x 800 graphic) and prints the
// items each line adds, changes and removes.

#include "Common/OvFileRead.h"
#include "Common/OvToolMain.h"
#include "OvCadScript.h"

#include "Common/EkCommon.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

namespace
{

const char *const OvCadUsage = "Usage: ovcad [--ini APP.ini] [--machine NAME] IN.ldf SCRIPT [OUT.ldf]\n";

// Closes the global configuration on every way out of ToolMain, but only once it was opened. The
// object is declared outside the try block, so the runner inside it is destroyed first, while the
// configuration still exists.
struct TOvCadConfig {
    bool Active = false;
    ~TOvCadConfig()
    {
        if (Active)
            GlobalConfigFinalize();
    }
};

} // namespace

static int ToolMain(int argc, char *argv[])
{
    // Must come before the QGuiApplication, which picks its platform when constructed. A value set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.contains(QStringLiteral("--help"))) {
        out << OvCadUsage
            << "Opens IN in the editor's construction core (offscreen, top view fitted to a\n"
               "1000 x 800 graphic), replays SCRIPT and writes OUT when given.\n"
               "  --ini APP.ini     read the settings of that configuration\n"
               "  --machine NAME    select that machine of the configuration (needs --ini)\n"
               "Script lines (blank lines and lines starting with # are skipped):\n"
               "  action CAPTION                      tick the construction or snap action\n"
               "  key KEY                             a key for the graphic (e, x, Esc, ...)\n"
               "  press|move|release|click X Y [shift] [ctrl] [alt] [right]\n"
               "                                      mouse in workpiece millimetres\n"
               "  value LABEL TEXT                    a field of the shown value panel\n"
               "  dialog V1 V2                        answers the open coordinate dialog\n"
               "  undo                                undo the last change\n"
               "After each line: \"+ \", \"~ \", \"- \" and the item's class, id and geometry\n"
               "for each item added, changed or removed, and \"# hint TEXT\" when the\n"
               "construction hint changed. Exit 1 for a document error (the file named),\n"
               "2 for a script error (the line named).\n";
        return 0;
    }
    QString ini;
    QString machine;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // An option needs a following argument. As the last word, "--ini" fails this test and is
        // reported below as an unknown option.
        if (a == QStringLiteral("--ini") && i + 1 < args.size())
            ini = args[++i];
        else if (a == QStringLiteral("--machine") && i + 1 < args.size())
            machine = args[++i];
        else if (a.startsWith(QStringLiteral("--"))) {
            err << "ovcad: unknown option " << a << "\n" << OvCadUsage;
            return 2;
        } else
            files << a;
    }
    // Two files mean a replay without saving; a third one is the output.
    if (files.size() < 2 || files.size() > 3 || (!machine.isEmpty() && ini.isEmpty())) {
        err << OvCadUsage;
        return 2;
    }
    TOvCadConfig config;
    // The file being worked on, moved along with each step so that the handler at the end can name
    // it.
    QString current = ini;
    try {
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        if (!ini.isEmpty()) {
            if (!QFileInfo::exists(ini))
                throw Exception(QStringLiteral("%1: Datei nicht gefunden").arg(ini));
            const QFileInfo info(ini);
            GlobalConfigInitialize(info.absoluteFilePath());
            config.Active = true;
            if (!machine.isEmpty()) {
                TGlbCfgMachineList *list = GlbCfgMachine();
                int found = -1;
                // A missing list leaves found at -1 and ends in the same error as an unknown name,
                // so list is not null at SetSelected. With equal names the last one is taken.
                for (int m = 0; list && m < list->Count(); ++m)
                    if (list->Items(m)->Name() == machine)
                        found = m;
                if (found < 0)
                    throw Exception(QStringLiteral("%1: keine Maschine %2").arg(ini, machine));
                list->SetSelected(found);
            }
        }
        current = files[0];
        // The document is opened before the script is read, so a bad document gives exit code 1
        // even when the script is unreadable too.
        TOvCadRunner runner(files[0]);
        QByteArray bytes;
        if (const QString error = ReadFileContent(files[1], cMaxTextFileSize, bytes); !error.isEmpty()) {
            err << "ovcad: " << error << "\n";
            return 2;
        }
        // Read in text mode before: line ends are CR LF or LF.
        const QStringList lines = QString::fromUtf8(bytes).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        try {
            runner.Run(lines, out);
        } catch (const EOvCadScriptError &e) {
            // Flushed before the error is written, so that the results of the lines already run
            // come out ahead of it.
            out.flush();
            err << "ovcad: " << files[1] << ":" << e.Line << ": " << e.Message << "\n";
            return 2;
        }
        // Reached only when the whole script ran; a script error returns above and writes no
        // output document.
        if (files.size() == 3) {
            current = files[2];
            runner.Save(files[2]);
        }
    } catch (const Exception &e) {
        out.flush();
        QString msg = e.Message();
        // The file name is put in front only when the message lacks it, as messages from the
        // runner and the checks above already contain it.
        if (!msg.contains(current))
            msg = QStringLiteral("%1: %2").arg(current, msg);
        err << "ovcad: " << msg << "\n";
        return 1;
    }
    return 0;
}

int main(int argc, char *argv[])
{
    return RunToolMain("ovcad", argc, argv, ToolMain);
}

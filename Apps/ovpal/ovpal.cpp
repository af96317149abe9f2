// ovpal dump FILE | ovpal convert IN OUT: the editor's palette files on the command line.

#include "Common/OvToolMain.h"
#include "Editor/OvPaletteTool.h"

#include <QGuiApplication>
#include <QTextStream>

static int ToolMain(int argc, char *argv[])
{
    // Palette buttons are actions, which need a GUI application; the tool shows nothing,
    // so it runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int result = RunPaletteTool(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return result;
}

int main(int argc, char *argv[])
{
    return RunToolMain("ovpal", argc, argv, ToolMain);
}

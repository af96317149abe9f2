// ldfgeom FILE: what the geometry visitor makes of a workpiece document, one line per
// primitive (lines, arcs, drillings, priority labels, the outlines of texts) and one per
// loop pass, points where the item's groups and planes put them on the workpiece (as the
// generation and the views place them), numbers with ".". A failure ends with a message
// naming the file and a non-zero exit code.

#include "Common/OvToolMain.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "LdfGeomTrace.h"
#include "ZelvDoc/OvDocumentReader.h"

#include <QGuiApplication>
#include <QTextStream>

namespace
{

QTextStream &Out()
{
    static QTextStream s(stdout);
    return s;
}

} // namespace

static int ToolMain(int argc, char *argv[])
{
    // Text items are milled along the outlines of their font, which only the GUI
    // application's font database gives; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallSimpleVariablesFactory();
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.size() != 1) {
        Out() << "Usage: ldfgeom FILE\n"
                 "Prints what the geometry visitor makes of a workpiece document (.ldf), one\n"
                 "line per primitive: Linie, Bogen (centre, start, end, radius, sweep in\n"
                 "radians, depths), Bohrung (point, direction, diameter, depth, mirror\n"
                 "index), Prioritaet (label position and priority), and one Durchlauf line\n"
                 "per loop pass. Pockets are traced as generation mills their wall: a\n"
                 "rectangle's sides and corner arcs, a circle once round. Points are where\n"
                 "the item's groups and planes put them on the workpiece; numbers use \".\".\n";
        Out().flush();
        return args.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    const QString name = args.first();
    try {
        // The values ldfinfo and ovgen show: a name the document defines nowhere keeps its
        // users' stored values.
        TraceLdfGeometryFile(name, Out());
    } catch (const Exception &e) {
        Out().flush();
        QTextStream(stderr) << DocumentErrorText(name, e.Message()) << "\n";
        return 1;
    }
    Out().flush();
    return 0;
}

int main(int argc, char *argv[])
{
    return RunToolMain("ldfgeom", argc, argv, ToolMain);
}

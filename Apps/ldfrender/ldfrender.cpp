// ldfrender IN.ldf OUT2D.png OUT3D.png [--size WxH]: renders a workpiece document
// offscreen, once in the oblique 2D view of the workpiece graphic and once in the 3D
// view from the top, so that anyone can look at a workpiece. A failure ends with a
// message naming the file and a non-zero exit code.

#include "Geometry/Ek3dSystem.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/EkRealWorld.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvDisp3DList.h"
#include "ZelvDoc/OvDispItems.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvItemDispDrawers.h"
#include "ZelvDoc/OvItemVisitor3DDrawers.h"
#include "ZelvDoc/OvZelvDocDrawers.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTextStream>

namespace
{

// One static stream shared by all callers, built on first use; it buffers, so text reaches stdout
// only once it is flushed.
QTextStream &RenderOut()
{
    static QTextStream s(stdout);
    return s;
}

int RenderScaling()
{
    const TGlbCfgSystem *s = GlbCfgSystem();
    // Nothing in main sets up a configuration, so a null result is allowed for here and 80 is used
    // instead.
    return s ? s->Scaling() : 80;
}

QImage RenderBlank(const QSize &Size)
{
    // A new QImage has undefined pixels, so it is filled before anything is drawn. RGB32 has no
    // transparency, which makes the background plain white.
    QImage image(Size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Works in two passes: the visitor first collects the item's drawing into the display list, then
// the list is drawn through a world that maps workpiece coordinates to the image.
QImage Render2D(TItemBase &Item, const QSize &Size)
{
    TDispList list;
    TItemDispListDrawer drawer(&list);
    drawer.SetSaugerPosVisible(true);
    drawer.VisitItem(&Item);
    QImage image = RenderBlank(Size);
    TEkPainterCanvas canvas(&image);
    TRealWorld world;
    world.SetCanvas(&canvas);
    world.SetDrawRect({ 0, 0, Size.width(), Size.height() });
    world.SetRealRange(ZelvDocRealRange(NullVektor,
        TVektor { Item.GetDX(), Item.GetDY(), Item.GetDZ() }, RenderScaling()));
    // Needs the draw rectangle and the real range set above, since the zoom fits one to the other.
    world.ZoomAll();
    list.Draw(world);
    return image;
}

QImage Render3D(TItemBase &Item, const QSize &Size)
{
    T3DDispList list;
    TItem3DDispListDrawer drawer(&list);
    drawer.SetDimX(Item.GetDX());
    drawer.SetDimY(Item.GetDY());
    // The thickness goes in negated here, while Render2D passes it with its own sign.
    drawer.SetDimZ(-Item.GetDZ());
    drawer.SetSaugerVisible(true);
    drawer.SetTraverseVisible(true);
    drawer.VisitItem(&Item);
    QImage image = RenderBlank(Size);
    TEkPainterCanvas canvas(&image);
    T3dRealWorld world;
    world.SetCanvas(&canvas);
    world.Screen().SetWidthHeight(Size.width(), Size.height());
    // The top view, which the 3D display projects obliquely.
    world.SetViewPlane(0);
    list.DrawToWorld(world);
    // Scaling comes after the list has been handed over and before drawing, so that it can take
    // the contents into account.
    world.AutoScale();
    world.Draw();
    return image;
}

void RenderSave(const QImage &Image, const QString &Name)
{
    // The format is given outright, so the file's extension does not matter. QImage reports
    // failure only by its result, which is turned into an exception for main to report.
    if (!Image.save(Name, "PNG"))
        throw Exception(QStringLiteral("%1: cannot write the picture").arg(Name));
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to happen before QGuiApplication is constructed, because the platform plugin is chosen
    // there. A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallSimpleVariablesFactory();
    QStringList args = app.arguments().mid(1);
    QSize size(800, 600);
    bool usage = args.contains(QStringLiteral("--help"));
    const int sizeAt = args.indexOf(QStringLiteral("--size"));
    if (sizeAt >= 0) {
        const QRegularExpressionMatch m = sizeAt + 1 < args.size()
            ? QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(args[sizeAt + 1])
            : QRegularExpressionMatch();
        // At most five digits keep toInt from overflowing. "640x480" passes; "8x600" matches the
        // pattern but fails the minimum of 16.
        if (m.hasMatch() && m.captured(1).toInt() >= 16 && m.captured(2).toInt() >= 16
            && m.captured(1).toInt() <= 10000 && m.captured(2).toInt() <= 10000)
            size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        else
            usage = true;
        // Leaves just the three file names to count. When --size is the last argument, only that
        // one entry is removed.
        args.remove(sizeAt, std::min<qsizetype>(2, args.size() - sizeAt));
    }
    if (usage || args.size() != 3) {
        RenderOut() << "Usage: ldfrender IN.ldf OUT2D.png OUT3D.png [--size WxH]\n"
                       "Renders a workpiece document offscreen to two PNG pictures: the oblique\n"
                       "2D view of the workpiece graphic and the 3D view from the top.\n"
                       "--size gives the picture size in pixels (16 to 10000 each way, default\n"
                       "800x600). A damaged document ends with a message naming the file and\n"
                       "exit code 1.\n";
        RenderOut().flush();
        return args.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    const QString name = args[0];
    try {
        TEvaluatedDocumentReader reader(name);
        bool any = false;
        reader.ForEachItem([&](TItemBase &Item) {
            // Only the first item is rendered; later ones would overwrite its pictures.
            if (any)
                return;
            any = true;
            // The flat picture is saved before the 3D one is rendered, so it stays on disk if the
            // second step fails.
            RenderSave(Render2D(Item, size), args[1]);
            RenderSave(Render3D(Item, size), args[2]);
        });
        if (!any)
            throw Exception(QStringLiteral("%1: the document holds no workpiece").arg(name));
    } catch (const Exception &e) {
        QTextStream(stderr) << DocumentErrorText(name, e.Message()) << "\n";
        return 1;
    }
    return 0;
}

// itemframerender OUTDIR: writes itemframe-<item class>.png for every item class that has
// a property frame, each frame bound to a new item of its class on a 800 x 600 board.

#include "Editor/OvItemEditorTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QWidget>
#include <cstdio>

namespace
{

int ItemFrameRenderUsage(FILE *To, int Code)
{
    std::fprintf(To,
        "Usage: itemframerender OUTDIR\n"
        "Writes OUTDIR/itemframe-<item class>.png: the property frame of every editable item\n"
        "class, bound to a new item of that class.\n");
    return Code;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h")))
        return ItemFrameRenderUsage(stdout, 0);
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return ItemFrameRenderUsage(stderr, 2);
    const QDir out(args.first());
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "itemframerender: %s: cannot create the folder\n", qPrintable(out.path()));
        return 1;
    }
    RegisterOvItemTypes();
    InstallSimpleVariablesFactory();
    TItemPlatte plate;
    plate.SetSize(800, 600, 19);
    int failed = 0;
    for (const QString &name : ItemFormRegistry().ItemClassNames()) {
        const TItemClass cls = ItemRegistry().FindItemClass(name);
        if (!cls || !cls->Create) {
            std::fprintf(stderr, "itemframerender: %s: no such item class\n", qPrintable(name));
            ++failed;
            continue;
        }
        TItemBase *item = plate.AddElement(cls->Create(&plate));
        if (item->GetFormId() < 0)
            item->SetSide(1); // the horizontal row is edited on a side face
        QWidget panel;
        panel.resize(340, 760);
        int w = 0, h = 0;
        QWidget *frame = nullptr;
        if (!ItemFormRegistry().CreateItemForm(item, &panel, w, h, &frame)) {
            std::fprintf(stderr, "itemframerender: %s: no frame\n", qPrintable(name));
            ++failed;
            continue;
        }
        panel.resize(std::max(340, w), std::max(200, h + 40));
        panel.show();
        QApplication::processEvents();
        const QString file = out.filePath(QStringLiteral("itemframe-%1.png").arg(name));
        if (!panel.grab().save(file)) {
            std::fprintf(stderr, "itemframerender: %s: cannot write\n", qPrintable(file));
            ++failed;
        }
        delete frame;
    }
    return failed == 0 ? 0 : 1;
}

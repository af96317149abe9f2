// panerender DOC.ldf PROGRAM.spf PALETTE OUTDIR: the structure tree of the document, the
// NC code pane with the program and the palette file, each saved as a PNG picture
// (structure.png, nccode.png, palette.png) into OUTDIR.

#include "Common/EkCommon.h"
#include "Editor/REditorPalette.h"
#include "Editor/REditorStructure.h"
#include "Editor/RNcCodeViewer.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDoc/OvZelvDocModule.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>

namespace
{

bool PaneRenderSave(QWidget &Pane, const QString &File)
{
    Pane.show();
    QApplication::processEvents();
    if (Pane.grab().save(File, "PNG"))
        return true;
    std::fprintf(stderr, "panerender: %s cannot be written\n", qPrintable(File));
    return false;
}

int PaneRender(const QStringList &Args)
{
    const QString out = Args[3];
    QDir().mkpath(out);
    auto doc = TZelvDoc::CreateInterfaced();
    QString name = QFileInfo(Args[0]).absoluteFilePath();
    if (!doc->LoadFromFile(name))
        throw Exception(QStringLiteral("%1: kein lesbares Werkstück").arg(Args[0]));

    TFrEditorStructure structure;
    structure.resize(320, 520);
    structure.SetZelvDoc(doc);
    structure.SetActive(true);
    structure.Tree()->expandAll();
    if (!PaneRenderSave(structure, out + QStringLiteral("/structure.png")))
        return 1;

    QFile program(Args[1]);
    if (!program.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: %2").arg(Args[1], program.errorString()));
    TFrNcCodeViewer nc;
    nc.resize(360, 520);
    nc.SetActive(true);
    nc.SetNcCode(QString::fromLatin1(program.readAll()));
    nc.SetSelectedLine(12);
    if (!PaneRenderSave(nc, out + QStringLiteral("/nccode.png")))
        return 1;

    TFrEditorPalette palette;
    // A picture only: the palette file is never written.
    palette.SetAutoSave(false);
    palette.resize(520, 160);
    palette.LoadPalette(QFileInfo(Args[2]).absoluteFilePath());
    return PaneRenderSave(palette, out + QStringLiteral("/palette.png")) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.size() != 4) {
        std::fprintf(args.contains(QStringLiteral("--help")) ? stdout : stderr,
            "Usage: panerender DOC.ldf PROGRAM.spf PALETTE OUTDIR\n"
            "Saves pictures of the editor's structure tree (of DOC), NC code pane (with\n"
            "PROGRAM) and palette (PALETTE, \".plt\" or \".pal\") as structure.png,\n"
            "nccode.png and palette.png in OUTDIR.\n");
        return args.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    // A private configuration, so that nothing of the user's is read or written.
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath(QStringLiteral("bin"));
    const QString programName = QDir(scratch.path()).filePath(QStringLiteral("bin/panerender"));
    QFile ini(programName + QStringLiteral(".ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[System]\r\n") < 0) {
        std::fprintf(stderr, "panerender: %s cannot be written\n", qPrintable(ini.fileName()));
        return 1;
    }
    ini.close();
    int result = 0;
    try {
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        GlobalConfigInitialize(programName);
        TdmZelvDoc module;
        result = PaneRender(args);
    } catch (const Exception &e) {
        std::fprintf(stderr, "panerender: %s\n", qPrintable(DocumentErrorText(args.value(0), e.Message())));
        result = 1;
    }
    if (GlobalConfigInitialized())
        GlobalConfigFinalize();
    return result;
}

// panerender DOC.ldf PROGRAM.spf PALETTE OUTDIR: the structure tree of the document, the
// NC code pane with the program and the palette file, each saved as a PNG picture
// (structure.png, nccode.png, palette.png) into OUTDIR.
// panerender --editor DOC.ldf OUT.png: the whole editor window with its panes, the
// document open and a line construction running with its rubber band.
// panerender --frames DOC.ldf OUTDIR: the editor window filling the screen, once for every
// page of the property frame of each item of the document (frame-<n>-<page>.png) and
// once with the nesting pane shown (nesting.png); each picture's window size is printed
// beside the screen's, so that a window grown past its screen shows.
// --language FILE.qm first: in the language of that language file.

#include "CAD/DCadHandler.h"
#include "CAD/OvCadConstructors.h"
#include "Common/EkCommon.h"
#include "Common/EkLanguageFile.h"
#include "Common/EkVisualStyle.h"
#include "Common/Gui/OvVisualStyleHandlers.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/OvEditorLoaderSlots.h"
#include "Editor/REditorPalette.h"
#include "Editor/REditorStructure.h"
#include "Editor/RNcCodeViewer.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "Nesting/Gui/REditorNesting.h"
#include "Platform/OvModuleStubs.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDoc/OvZelvDocModule.h"

#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTranslator>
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
    // The buttons' pictures of the build's installation (its palette picture folder,
    // Bitmap/Pal below the base folder Apps/), as the editor started there shows them.
    palette.SetImagePath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../Bitmap/Pal")));
    palette.LoadPalette(QFileInfo(Args[2]).absoluteFilePath());
    return PaneRenderSave(palette, out + QStringLiteral("/palette.png")) ? 0 : 1;
}

// Nothing may wait for an answer: messages go to the error output, dialogs are cancelled.
class TPaneRenderQuiet : public virtual IEditorFileDialogs, public virtual IEditorMessages
{
public:
    bool LoadZelvDoc(const QString &, QString &) override { return false; }
    bool SaveZelvDoc(const QString &, QString &) override { return false; }
    bool InsertZelvDoc(QStringList &) override { return false; }
    void ShowMessage(const QString &Text) override { std::fprintf(stderr, "panerender: %s\n", qPrintable(Text)); }
    TEditorAnswer AskYesNoCancel(const QString &) override { return TEditorAnswer::No; }
};

// Doc opened in the editor's current tab; raises when it is no readable workpiece.
void OpenDocument(TdmOrvanoEditor &Module, const QString &Doc)
{
    const QString name = QFileInfo(Doc).absoluteFilePath();
    Module.LoadFromFile(name);
    if (Module.OpenDocs().CurrentFileName() != name)
        throw Exception(QStringLiteral("%1: kein lesbares Werkstück").arg(Doc));
}

int EditorRender(const QString &Doc, const QString &Out)
{
    InstallFileFilters();
    RegisterEditorPanes();
    // The program's look: the gradient style in the system's colours, as a configuration
    // without colour settings gives it.
    InstallVisualStyleHandlers();
    TVisualStyleSet &style = VisualStyleSet();
    style.BeginUpdate();
    style.SetDarkColor(clWindow);
    style.SetDarkColorTo(cl3DLight);
    style.SetLightColor(clWindow);
    style.SetLightColorTo(cl3DLight);
    style.SetHotColor(clHighlight);
    style.SetVisualStyle(ekGradientCustom);
    style.EndUpdate();
    TPaneRenderQuiet quiet;
    TdmOrvanoEditor module;
    module.SetFileDialogs(&quiet);
    module.SetMessages(&quiet);
    TdmCadHandler handler;
    TOrvanoEditor window(module, handler);
    window.resize(1280, 960);
    // Clear of the construction's value panel, which opens at the screen's corner.
    window.move(300, 20);
    window.show();
    QApplication::processEvents();
    OpenDocument(module, Doc);
    window.SetStructureVisible(true);
    QApplication::processEvents();
    // A line from a point at the lower left of the panel, the pointer at its upper right.
    const TItemPlatte *board = module.AktZelvDoc()->ItemPlatte();
    const TItemPanel *panel = board ? board->Panel() : nullptr;
    const double dx = panel ? panel->DX() : 1000;
    const double dy = panel ? panel->DY() : 600;
    TEditorGraphicState &state = window.Graphic().State();
    if (TCadAction *line = handler.FindAction(QStringLiteral("Linie 2P")))
        handler.ExecuteConstruct(*line);
    TEditorMouse m;
    m.Pos = state.PixelPoint({ 0.2 * dx, 0.25 * dy, 0 });
    state.Press(m);
    state.Click(m);
    state.Release(m);
    m.Pos = state.PixelPoint({ 0.7 * dx, 0.8 * dy, 0 });
    state.Move(m);
    QApplication::processEvents();
    window.UpdateNow();
    // On a real X server the picture is what the server shows (the window drawn into its
    // backing store), not a drawing of the widgets made for the picture.
    QApplication::processEvents();
    const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb") && window.screen();
    const QPixmap picture = onScreen ? window.screen()->grabWindow(window.winId()) : window.grab();
    const bool saved = picture.save(Out, "PNG");
    handler.Reset();
    if (!saved) {
        std::fprintf(stderr, "panerender: %s cannot be written\n", qPrintable(Out));
        return 1;
    }
    return 0;
}

// What the window shows now, as the server shows it on a real X server.
QPixmap WindowPicture(QWidget &Window)
{
    QApplication::processEvents();
    const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb") && Window.screen();
    return onScreen ? Window.screen()->grabWindow(Window.winId()) : Window.grab();
}

bool SaveWindowPicture(QWidget &Window, const QString &File)
{
    const QSize screen = Window.screen() ? Window.screen()->availableSize() : QSize();
    const QRect frame = Window.frameGeometry();
    std::printf("%s: window %dx%d (with frame %dx%d) on a screen of %dx%d%s\n", qPrintable(QFileInfo(File).fileName()),
        Window.width(), Window.height(), frame.width(), frame.height(), screen.width(), screen.height(),
        frame.height() > screen.height() || frame.width() > screen.width() ? " - PAST THE SCREEN" : "");
    if (WindowPicture(Window).save(File, "PNG"))
        return true;
    std::fprintf(stderr, "panerender: %s cannot be written\n", qPrintable(File));
    return false;
}

int FramesRender(const QString &Doc, const QString &OutDir)
{
    InstallFileFilters();
    RegisterEditorPanes();
    Optimizer2DXAvailable = true; // the nesting pane is offered
    RegisterNestingEditorPane();
    InstallVisualStyleHandlers();
    TPaneRenderQuiet quiet;
    TdmOrvanoEditor module;
    module.SetFileDialogs(&quiet);
    module.SetMessages(&quiet);
    TdmCadHandler handler;
    TOrvanoEditor window(module, handler);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.resize(screen->availableSize());
    window.move(0, 0);
    window.show();
    QApplication::processEvents();
    OpenDocument(module, Doc);
    QDir().mkpath(OutDir);
    TZelvDoc *doc = module.AktZelvDoc();
    int failed = 0;
    for (int i = 0; i < doc->ItemPlatte()->Count(); ++i) {
        TItemBase *item = doc->ItemPlatte()->Items(i);
        doc->SelectItem(item);
        doc->SetAktItem(item);
        module.EditAktItem();
        QApplication::processEvents();
        if (module.EditMode() != 2)
            continue;
        const QString stem = QStringLiteral("frame-%1-%2").arg(i).arg(item->ItemClassName());
        QList<QTabBar *> bars = window.ItemsPane() ? window.ItemsPane()->findChildren<QTabBar *>() : QList<QTabBar *>();
        QTabBar *bar = bars.isEmpty() ? nullptr : bars.first();
        const int pages = bar ? bar->count() : 1;
        for (int page = 0; page < pages; ++page) {
            if (bar)
                bar->setCurrentIndex(page);
            QApplication::processEvents();
            const QString tab = bar ? bar->tabText(page).remove(QLatin1Char('&')) : QString();
            QString file = stem + (tab.isEmpty() ? QString() : QLatin1Char('-') + tab);
            file.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
            failed += !SaveWindowPicture(window, QDir(OutDir).filePath(file + QStringLiteral(".png")));
        }
        module.CancelEditItem();
        QApplication::processEvents();
    }
    window.SetNestingMode(true);
    QApplication::processEvents();
    failed += !SaveWindowPicture(window, QDir(OutDir).filePath(QStringLiteral("nesting.png")));
    window.SetNestingMode(false);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // A language file of the program: the windows in its language.
    QTranslator language;
    if (args.value(0) == QStringLiteral("--language")) {
        if (!InstallLanguageFile(args.value(1), language, "panerender"))
            return 2;
        args = args.mid(2);
    }
    const bool editor = args.value(0) == QStringLiteral("--editor");
    const bool frames = args.value(0) == QStringLiteral("--frames");
    if (args.contains(QStringLiteral("--help")) || (editor || frames ? args.size() != 3 : args.size() != 4)) {
        std::fprintf(args.contains(QStringLiteral("--help")) ? stdout : stderr,
            "Usage: panerender [--language FILE.qm] DOC.ldf PROGRAM.spf PALETTE OUTDIR\n"
            "       panerender [--language FILE.qm] --editor DOC.ldf OUT.png\n"
            "       panerender [--language FILE.qm] --frames DOC.ldf OUTDIR\n"
            "Saves pictures of the editor's structure tree (of DOC), NC code pane (with\n"
            "PROGRAM) and palette (PALETTE, \".plt\" or \".pal\") as structure.png,\n"
            "nccode.png and palette.png in OUTDIR; with --editor the editor window\n"
            "with DOC open and a line construction running as OUT.png; with --frames\n"
            "the editor window filling the screen with each page of each item's frame\n"
            "of DOC and with the nesting pane, in OUTDIR, each picture's window size\n"
            "printed. --language: in the language of the program's language file FILE.qm.\n");
        return args.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    // A private configuration, so that nothing of the user's is read or written.
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath(QStringLiteral("bin"));
    QDir(scratch.path()).mkpath(QStringLiteral("Conf")); // the nesting pane's material database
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
        result = editor ? EditorRender(args[1], args[2]) : frames ? FramesRender(args[1], args[2]) : PaneRender(args);
    } catch (const Exception &e) {
        std::fprintf(stderr, "panerender: %s\n",
            qPrintable(DocumentErrorText(args.value(editor || frames ? 1 : 0), e.Message())));
        result = 1;
    }
    if (GlobalConfigInitialized())
        GlobalConfigFinalize();
    return result;
}

// ldfview [IN] [--screenshot FOLDER]: shows a workpiece document in the document view
// frames, the flat view and the 3D view side by side, with the grid of its local
// variables and the memo of its macro functions below; "Datei öffnen" and "Datei
// speichern unter" go through the document file dialogs (the open dialog with the
// preview). A fresh configuration in a temporary folder is used, so nothing of the
// user's is touched. With --screenshot the frames and the open dialog showing the
// preview of IN are saved as PNG pictures into FOLDER and the program ends.

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/Gui/DZelvDocFileDialogs.h"
#include "ZelvDoc/Gui/R3DGraphic.h"
#include "ZelvDoc/Gui/REditFunctions.h"
#include "ZelvDoc/Gui/REditVariables.h"
#include "ZelvDoc/Gui/RSimpleGraphic.h"
#include "ZelvDoc/Gui/RZelvDocPreview.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDoc/OvZelvDocModule.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

class TViewWindow : public QMainWindow
{
public:
    TViewWindow()
        : FDoc(TSimpleZelvDoc::CreateInterfaced())
        , FDoc3D(TSimpleZelvDoc::CreateInterfaced())
        , FDialogs(this)
    {
        setWindowTitle(QStringLiteral("ldfview"));
        auto *views = new QSplitter(Qt::Horizontal);
        Flat = new TFrSimpleGraphic;
        Solid = new TFr3DGraphic;
        views->addWidget(Flat);
        views->addWidget(Solid);
        auto *edits = new QSplitter(Qt::Horizontal);
        Variables = new TFrEditVariable;
        Functions = new TFrEditFunctions;
        edits->addWidget(Variables);
        edits->addWidget(Functions);
        auto *all = new QSplitter(Qt::Vertical);
        all->addWidget(views);
        all->addWidget(edits);
        all->setSizes({ 560, 240 });
        setCentralWidget(all);
        QMenu *file = menuBar()->addMenu(tr("Datei"));
        file->addAction(tr("Datei öffnen"), this, [this] {
            QString name = FDoc->AktFileName();
            if (!FDialogs.LoadZelvDoc(name))
                return;
            const QString error = Open(name);
            if (!error.isEmpty())
                QMessageBox::warning(this, windowTitle(), error);
        });
        file->addAction(tr("Datei speichern unter"), this, [this] {
            QString name = FDoc->AktFileName();
            if (FDialogs.SaveZelvDoc(name) && !FDoc->SaveToFile(name))
                QMessageBox::warning(this, windowTitle(), tr("%1 wurde nicht gespeichert.").arg(name));
        });
        file->addAction(tr("Beenden"), this, &QWidget::close);
        Show();
    }
    ~TViewWindow() override
    {
        Variables->SetVariableList(nullptr);
        Flat->SetZelvDoc(nullptr);
        Solid->SetZelvDoc(nullptr);
    }

    // Answers why the file could not be read; empty when it was.
    QString Open(QString Name)
    {
        QString error;
        try {
            // A document feeds the display list of one drawer: each view has its own.
            QString name3D = Name;
            if (!FDoc->LoadFromFile(Name) || !FDoc3D->LoadFromFile(name3D))
                error = tr("%1: kein lesbares Werkstück").arg(Name);
        } catch (const Exception &e) {
            error = DocumentErrorText(Name, e.Message());
        }
        Show();
        return error;
    }

    TdmZelvDocFileDialogs &Dialogs() { return FDialogs; }

    TFrSimpleGraphic *Flat;
    TFr3DGraphic *Solid;
    TFrEditVariable *Variables;
    TFrEditFunctions *Functions;

private:
    void Show()
    {
        Flat->SetZelvDoc(FDoc);
        Solid->SetZelvDoc(FDoc3D);
        Flat->Rescale();
        Solid->Rescale();
        Variables->SetVariableList(FDoc->VarLocal());
        Functions->SetFunctions(FDoc->Variables().Functions());
        setWindowTitle(QStringLiteral("ldfview - %1").arg(QFileInfo(FDoc->AktFileName()).fileName()));
    }

    std::shared_ptr<TSimpleZelvDoc> FDoc;
    std::shared_ptr<TSimpleZelvDoc> FDoc3D;
    TdmZelvDocFileDialogs FDialogs;
};

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool SavePng(QWidget &Widget, const QString &Folder, const QString &Name)
{
    const QString file = QDir(Folder).filePath(Name + QStringLiteral(".png"));
    if (!Widget.grab().save(file, "PNG")) {
        std::fprintf(stderr, "ldfview: %s cannot be written\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

int Screenshots(TViewWindow &Window, const QString &Document, const QString &Folder)
{
    QDir().mkpath(Folder);
    Window.resize(1100, 800);
    Window.show();
    Settle();
    Window.Flat->Rescale();
    Window.Solid->Rescale();
    Settle();
    bool ok = SavePng(Window, Folder, QStringLiteral("frames"));
    ok &= SavePng(*Window.Flat, Folder, QStringLiteral("frame-2d"));
    ok &= SavePng(*Window.Solid, Folder, QStringLiteral("frame-3d"));
    ok &= SavePng(*Window.Variables, Folder, QStringLiteral("frame-variables"));
    ok &= SavePng(*Window.Functions, Folder, QStringLiteral("frame-functions"));
    // The open dialog with the preview of the document, grabbed instead of being run.
    Window.Dialogs().OnExecute = [&](QFileDialog &Dialog) {
        // At the size the program opens it.
        Dialog.show();
        Settle();
        if (TZelvDocPreview *preview = Window.Dialogs().Preview())
            preview->ShowFile(Document);
        Settle();
        ok &= SavePng(Dialog, Folder, QStringLiteral("frame-opendialog"));
        return QStringList();
    };
    QString name = Document;
    Window.Dialogs().LoadZelvDoc(name);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Shows a workpiece document in the flat and the 3D document view, with its variables "
        "grid, its functions memo and the file dialogs with preview."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("IN"), QStringLiteral("The workpiece document to show."));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"),
        QStringLiteral("Save PNG pictures of the frames and the open dialog into the folder and end."),
        QStringLiteral("folder"));
    parser.addOption(shotOption);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h" || arg == "--help-all" || arg == "-?") {
            QCoreApplication core(argc, argv);
            parser.process(core);
        }
    }
    QApplication app(argc, argv);
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() > 1 || (parser.isSet(shotOption) && args.isEmpty())) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath(QStringLiteral("bin"));
    const QString program = QDir(scratch.path()).filePath(QStringLiteral("bin/ldfview"));
    QFile ini(program + QStringLiteral(".ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[System]\r\n") < 0) {
        std::fprintf(stderr, "ldfview: %s cannot be written\n", qPrintable(ini.fileName()));
        return 1;
    }
    ini.close();
    int result = 0;
    try {
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        GlobalConfigInitialize(program);
        // The preview belongs to the classic dialogs.
        GlbCfgSystem()->SetShowPreview(true);
        {
            TdmZelvDoc module;
            TViewWindow window;
            const QString error = args.isEmpty() ? QString() : window.Open(QFileInfo(args.first()).absoluteFilePath());
            if (!error.isEmpty())
                throw Exception(error);
            if (parser.isSet(shotOption)) {
                result = Screenshots(window, QFileInfo(args.first()).absoluteFilePath(), parser.value(shotOption));
            } else {
                window.resize(1100, 800);
                window.show();
                result = QApplication::exec();
            }
        }
    } catch (const Exception &e) {
        std::fprintf(stderr, "ldfview: %s\n", qPrintable(DocumentErrorText(args.value(0), e.Message())));
        result = 1;
    }
    // The configuration is written back while its temporary folder still exists.
    if (GlobalConfigInitialized())
        GlobalConfigFinalize();
    return result;
}

// ovframe: a main window with the global store's menu ("Datei" with backup and restore,
// "Einstellungen", "Sprachen", "Extras", "Hilfe") and a palette over a configuration of its
// own, so that the configuration dialog, the backup forms and the palette can be tried and
// photographed without the main program. The palette is kept in "ovframe-palette.xml"
// beside the INI file; without that file it starts with two sample pages.
//
//   ovframe [--ini FILE] [--language FILE.qm] [--screenshot FOLDER]
//
// Without --ini a fresh configuration in a temporary folder is used (nothing of the
// user's is touched). With --language the windows show the language of that language
// file. With --screenshot the windows are grabbed into PNG files in FOLDER and the
// program ends.

#include "Common/EkComponentRegistry.h"
#include "Common/EkLanguageFile.h"
#include "Common/Gui/RCustomPalette.h"
#include "Common/OvActionTypes.h"
#include "Common/OvCustomPaletteStorage.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/Gui/FBackup.h"
#include "GlobalConfig/Gui/FGlbEdit.h"
#include "GlobalConfig/Gui/RGlbCfgFrames.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgVisualStyle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace
{

// Two sample pages of plain actions for a palette without a file.
void FillSamplePalette(TCustomPaletteStorage &Storage)
{
    const std::vector<std::pair<QString, QStringList>> pages = {
        { QStringLiteral("Bohren"), { QStringLiteral("Bohrung"), QStringLiteral("Bohrbild") } },
        { QStringLiteral("Fräsen"),
            { QStringLiteral("Kontur"), QStringLiteral("Tasche"), QStringLiteral("Nut") } },
    };
    Storage.ClearStorage();
    Storage.SetPageCount(int(pages.size()));
    for (int p = 0; p < int(pages.size()); ++p) {
        const auto &[caption, items] = pages[size_t(p)];
        Storage.SetPageCaption(p, caption);
        Storage.SetPageItemCount(p, int(items.size()));
        for (int i = 0; i < items.size(); ++i) {
            TEditableAction action;
            action.setObjectName(QStringLiteral("act%1%2").arg(p).arg(i));
            action.setText(items[i]);
            Storage.StorePageItem(p, i, &action);
        }
    }
}

class TFrameWindow : public QMainWindow
{
public:
    explicit TFrameWindow(TdmGlobalStore &Store)
    {
        setWindowTitle(QStringLiteral("Orvano"));
        // The global store's menu, as every main screen shows it.
        for (QAction *action : Store.GlobalMenu()->actions())
            menuBar()->addAction(action);
        QMenu *file = menuBar()->actions().first()->menu();
        file->addSeparator();
        file->addAction(Store.FileExit1);
        connect(Store.FileExit1, &QAction::triggered, this, &QWidget::close);
        auto *center = new QLabel(tr("Konfiguration: %1").arg(GlbCfgList()->FileName()), this);
        center->setAlignment(Qt::AlignCenter);
        setCentralWidget(center);
        statusBar()->showMessage(GlbCfgList()->ReadOnly() ? tr("schreibgeschützt") : QString());
        CreatePalette();
        resize(900, 600);
    }

    // The forms are made on first use and kept, as the application keeps them.
    TFormBackup &Backup()
    {
        if (!FBackup)
            FBackup = new TFormBackup(this);
        return *FBackup;
    }
    TFormRestore &Restore()
    {
        if (!FRestore)
            FRestore = new TFormRestore(this);
        return *FRestore;
    }

    TFrCustomPalette *Palette() const { return FPalette; }

private:
    void CreatePalette()
    {
        TEkComponentRegistry::Instance().RegisterClass<TEditableAction>();
        const QString file = QFileInfo(GlbCfgList()->FileName())
                                 .absoluteDir()
                                 .filePath(QStringLiteral("ovframe-palette.xml"));
        if (QFileInfo::exists(file)) {
            FStorage.LoadStorage(file);
        } else {
            FillSamplePalette(FStorage);
            FStorage.SetFileName(file);
        }
        FDock = std::make_unique<QDockWidget>(tr("Palette"), this);
        FDock->setObjectName(QStringLiteral("PaletteDock"));
        FPalette = new TFrCustomPalette(FDock.get());
        FPalette->SetStorage(&FStorage);
        // Room for one row of the palette's 60-pixel buttons below the tabs.
        FPalette->setMinimumHeight(110);
        FDock->setWidget(FPalette);
        addDockWidget(Qt::TopDockWidgetArea, FDock.get());
    }

    QObject FItemOwner;
    TCustomPaletteStorage FStorage { &FItemOwner };
    // Declared after the storage: the palette goes before the storage it reads.
    std::unique_ptr<QDockWidget> FDock;
    TFrCustomPalette *FPalette = nullptr;
    TFormBackup *FBackup = nullptr;
    TFormRestore *FRestore = nullptr;
};

bool SavePng(QWidget &Widget, const QString &Folder, const QString &Name)
{
    const QString file = QDir(Folder).filePath(Name + QStringLiteral(".png"));
    if (!Widget.grab().save(file)) {
        std::fprintf(stderr, "ovframe: %s cannot be written\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// Shows each window, lets it lay out and grabs it.
int Screenshots(TFrameWindow &Window, const QString &Folder)
{
    QDir().mkpath(Folder);
    bool ok = true;
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    Window.show();
    settle();
    ok &= SavePng(Window, Folder, QStringLiteral("mainwindow"));
    if (QMenu *file = Window.menuBar()->actions().first()->menu()) {
        file->popup(Window.mapToGlobal(QPoint(0, Window.menuBar()->height())));
        settle();
        ok &= SavePng(*file, Folder, QStringLiteral("mainwindow-menu"));
        file->hide();
    }
    {
        TFormGlbEdit dlg(&Window);
        dlg.show();
        settle();
        for (int i = 0; i < int(dlg.CfgFrames().size()); ++i) {
            dlg.SetSelectedFrame(i);
            settle();
            ok &= SavePng(dlg, Folder,
                i == 0 ? QStringLiteral("configdialog")
                       : QStringLiteral("configdialog-%1")
                             .arg(dlg.CfgFrames()[size_t(i)]->objectName()));
        }
    }
    Window.Backup().show();
    settle();
    ok &= SavePng(Window.Backup(), Folder, QStringLiteral("backup"));
    Window.Backup().hide();
    Window.Restore().show();
    settle();
    ok &= SavePng(Window.Restore(), Folder, QStringLiteral("restore"));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A main window with the shared menus, a "
                                                    "palette, the configuration dialog and the "
                                                    "backup forms."));
    parser.addHelpOption();
    const QCommandLineOption iniOption(QStringLiteral("ini"),
        QStringLiteral(
            "The application INI file to edit (default: a fresh one in a temporary folder)."),
        QStringLiteral("file"));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"),
        QStringLiteral("Save PNG pictures of the windows into the folder and end."),
        QStringLiteral("folder"));
    const QCommandLineOption languageOption(QStringLiteral("language"),
        QStringLiteral("Show the windows in the language of this language file."),
        QStringLiteral("file.qm"));
    parser.addOption(iniOption);
    parser.addOption(languageOption);
    parser.addOption(shotOption);
    // The help needs no display: it is given before the window system is asked for.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h" || arg == "--help-all" || arg == "-?") {
            QCoreApplication core(argc, argv);
            parser.process(core);
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvano"));
    parser.process(app);
    QTranslator language;
    if (parser.isSet(languageOption) && !InstallLanguageFile(parser.value(languageOption), language, "ovframe"))
        return 1;

    QTemporaryDir scratch;
    QString program;
    if (parser.isSet(iniOption)) {
        const QFileInfo ini(parser.value(iniOption));
        program = ini.absoluteFilePath();
    } else {
        // A legacy installation below one folder: <folder>/bin/ovframe.ini.
        QDir(scratch.path()).mkpath(QStringLiteral("bin"));
        program = QDir(scratch.path()).filePath(QStringLiteral("bin/ovframe"));
        QFile ini(program + QStringLiteral(".ini"));
        // One sample machine, so that the machines page has something to show.
        if (!ini.open(QIODevice::WriteOnly)
            || ini.write("[System]\r\n[Machines]\r\nList=Router_1\r\nSelected=0\r\n"
                         "[Router_1]\r\nKennung=Router_1.OvMDF\r\nTools=Router_1.OvTLS\r\n"
                         "Config=Router_1.OvTCF\r\nIni=Router_1.INI\r\nExt=MPF\r\n")
                < 0) {
            std::fprintf(stderr, "ovframe: %s cannot be written\n", qPrintable(ini.fileName()));
            return 1;
        }
    }
    int result = 0;
    try {
        RegisterVisualStylePage();
        RegisterItemColorsPage();
        GlobalConfigInitialize(program);
        RegisterStandardGlbCfgFrames();
        InstallGlobalConfigForms();
        {
            TdmGlobalStore store(nullptr, program);
            TFrameWindow window(store);
            if (parser.isSet(shotOption)) {
                result = Screenshots(window, parser.value(shotOption));
            } else {
                window.show();
                result = QApplication::exec();
            }
        }
        GlobalConfigFinalize();
    } catch (const Exception &e) {
        std::fprintf(stderr, "ovframe: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return result;
}

// ovcfgeditor: the machine configuration editor on a copy of a configuration folder
// (default: the programs' configuration folder "Conf" beside the program's folder, which
// the build fills with the sample machine), so the window can be tried and
// photographed without the main program. The machine is the first of the folder's
// ".OvMDF" files with its ".OvTLS" and ".OvTCF" files of the same name.
//
//   ovcfgeditor [--config FOLDER] [--language FILE.qm] [--screenshot FOLDER]
//
// The folder is copied into a temporary folder in the user's private temporary folder
// first: nothing there is changed, and the window says that it edits a copy of which
// folder, which is deleted at exit ("Speichern" and "Speichern unter..." write the tool
// fitting where the user chooses, and leaving with changes only the copy holds asks
// first). With
// --language the windows show the language of that language file. With --screenshot the
// window, the screen with its "Sprachen" menu open (when there are languages to offer),
// a tool's operating values, the set-up mode tree, the machine frame, the
// machine's edit dialog on its first page, its zero points and its axes (also with the
// whole screen around it), the window with the first changer spindle selected and that
// spindle's edit dialog (also with the whole screen around it), the picture dialog, the
// tool description dialog, the tool dialog that the palette's "Werkzeug bearbeiten"
// opens and the file dialog of "Speichern unter..." are grabbed into PNG
// files and the program ends.

#include "Common/EkAppUtils.h"
#include "Common/EkEventLoopExitGuard.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkLanguageFile.h"
#include "Common/EkLanguageManager.h"
#include "Common/Gui/FEditActionBase.h"
#include "Common/Gui/RBasePalette.h"
#include "Common/Gui/RStoragePalette.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/Gui/FCfgEditAction.h"
#include "MachineConfig/Editor/Gui/FCfgEditor.h"
#include "MachineConfig/Editor/Gui/FCfgImageDataView.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/Gui/OvCfgEditorCopy.h"
#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"
#include "MachineConfig/Editor/Gui/RCfgEditMachine.h"
#include "MachineConfig/Editor/Gui/RCfgToolUserData.h"
#include "MachineConfig/Gui/OvToolFittingDialogs.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvMachineToolsStart.h"
#include "MachineConfig/Types/OvToolPaletteStorage.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

// The version block of the programs (the language choice is kept under their name).
extern const char OvVersionResource[];

namespace
{
bool CfgEditorShot(QWidget &Widget, const QString &Folder, const QString &Name)
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString file = QDir(Folder).filePath(Name + QStringLiteral(".png"));
    if (!Widget.grab().save(file)) {
        std::fprintf(stderr, "ovcfgeditor: %s cannot be written\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// The window and its frames and dialogs grabbed into PNG files in Folder.
bool CfgEditorScreenshots(TFormCfgEditor &Window, TGlobalMachine &Global, const QString &Folder)
{
    QDir().mkpath(Folder);
    bool ok = true;
    Window.show();
    Window.MachineTree()->TreeView()->expandAll();
    ok &= CfgEditorShot(Window, Folder, QStringLiteral("configeditor"));
    // "Sprachen" opened below its title, with the whole screen around it.
    if (auto *bar = Window.findChild<QMenuBar *>(); bar && Window.LanguageMenu()->menuAction()->isVisible()) {
        QMenu *languages = Window.LanguageMenu();
        languages->popup(bar->mapToGlobal(bar->actionGeometry(languages->menuAction()).bottomLeft()));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QString file = QDir(Folder).filePath(QStringLiteral("configeditor-languages.png"));
        if (Window.screen()->grabWindow(0).save(file))
            std::printf("%s\n", qPrintable(file));
        languages->hide();
    }
    Window.MachineTree()->SetConfigMode(true);
    Window.MachineTree()->TreeView()->expandAll();
    ok &= CfgEditorShot(Window, Folder, QStringLiteral("configeditor-setup"));
    // The operating values of the first tool of the palette.
    TAbstractTool *tool = nullptr;
    ForEachInTree(dynamic_cast<IInterface *>(Global.Machine()), [&tool](IInterface *Obj) {
        auto *host = Supports<ICfgToolHost>(Obj);
        if (!tool && host && host->GetAbstractTool())
            tool = dynamic_cast<TAbstractTool *>(host->GetAbstractTool());
    });
    if (tool) {
        // A few operating values, as the control would have written them (the copy is
        // never saved).
        tool->SetUserDataCount(3);
        tool->SetUserData(0, 12.5);
        tool->SetUserData(1, 0.25);
        tool->SetUserData(2, 4711);
        TFrCfgToolUserData page;
        page.SetLanguage(QString());
        page.InitFrame();
        page.SetData(tool);
        page.LoadData();
        page.resize(420, 300);
        page.show();
        ok &= CfgEditorShot(page, Folder, QStringLiteral("configeditor-userdata"));
    }
    // The machine frame with its table groups.
    {
        TFrCfgEditMachine machineFrame;
        machineFrame.InitFrame();
        machineFrame.SetData(dynamic_cast<IInterface *>(Global.Machine()));
        machineFrame.LoadData();
        if (machineFrame.GroupCount() > 1)
            machineFrame.SelectGroupItem(1, 0);
        machineFrame.resize(640, 360);
        machineFrame.show();
        ok &= CfgEditorShot(machineFrame, Folder, QStringLiteral("configeditor-machine"));
    }
    // The machine's edit dialog (set-up mode, a double click on the machine).
    {
        TFormCfgCustomEdit dialog;
        QTimer::singleShot(0, &dialog, [&ok, &Folder, &dialog] {
            ok &= CfgEditorShot(dialog, Folder, QStringLiteral("configeditor-machinedialog"));
            // The zero points of the first table, one row each.
            if (auto *frame = dynamic_cast<TFrCfgEditMachine *>(dialog.EditFrame());
                frame && frame->GroupCount() > 1) {
                frame->SelectGroupItem(1, 2);
                ok &= CfgEditorShot(
                    dialog, Folder, QStringLiteral("configeditor-machinedialog-edges"));
                // The machine's axes, and the whole screen with the dialog grown for them.
                frame->SelectGroupItem(0, 1);
                ok &= CfgEditorShot(
                    dialog, Folder, QStringLiteral("configeditor-machinedialog-axes"));
                const QString file
                    = QDir(Folder).filePath(QStringLiteral("configeditor-machinedialog-screen.png"));
                if (dialog.screen()->grabWindow(0).save(file))
                    std::printf("%s\n", qPrintable(file));
            }
            dialog.reject();
        });
        dialog.EditData(dynamic_cast<IInterface *>(Global.Machine()));
    }
    // The first changer spindle selected in the tree, and its edit dialog.
    IInterface *spindle = nullptr;
    ForEachInTree(dynamic_cast<IInterface *>(Global.Machine()), [&spindle](IInterface *Obj) {
        if (!spindle && dynamic_cast<TChgSpindle *>(Obj))
            spindle = Obj;
    });
    if (spindle) {
        Window.MachineTree()->SetConfigMode(false);
        Window.MachineTree()->SetFocusedIntf(spindle);
        ok &= CfgEditorShot(Window, Folder, QStringLiteral("configeditor-spindle"));
        TFormCfgCustomEdit dialog(&Window);
        QTimer::singleShot(0, &dialog, [&ok, &Folder, &dialog] {
            ok &= CfgEditorShot(dialog, Folder, QStringLiteral("configeditor-spindledialog"));
            // The whole screen with the dialog on it: it fits, its buttons in view.
            const QString file = QDir(Folder).filePath(QStringLiteral("configeditor-spindledialog-screen.png"));
            if (dialog.screen()->grabWindow(0).save(file))
                std::printf("%s\n", qPrintable(file));
            dialog.reject();
        });
        dialog.EditData(spindle);
    }
    // "Visualisierung" with the picture of the first table's first field.
    if (auto *machine = Supports<IMachine>(dynamic_cast<IInterface *>(Global.Machine()));
        machine && machine->GetTableCount() > 0 && machine->GetTable(0)->GetFieldCount() > 0) {
        TFormCfgImageDataView view;
        view.Execute = [&ok, &Folder, &view] {
            view.resize(640, 420);
            view.show();
            ok &= CfgEditorShot(view, Folder, QStringLiteral("configeditor-pictures"));
            return int(QDialog::Rejected);
        };
        auto *field = dynamic_cast<QObject *>(machine->GetTable(0)->GetField(0));
        view.EditData(dynamic_cast<IInterface *>(field->property("ImageData").value<QObject *>()));
    }
    // "Werkzeugbeschreibung" on a palette entry with a router tool.
    {
        TCfgBaseToolAction entry;
        entry.setText(QStringLiteral("F12"));
        auto router = std::make_unique<TRouterTool>(nullptr);
        router->SetDescription(QStringLiteral("Fräser 12 mm"));
        entry.SetTool(std::move(router));
        TFormCfgEditAction dialog;
        dialog.Run = [&ok, &Folder](QDialog *Dialog) {
            Dialog->resize(560, 460);
            Dialog->show(); // loads the entry
            ok &= CfgEditorShot(*Dialog, Folder, QStringLiteral("configeditor-tooldialog"));
            return int(QDialog::Rejected);
        };
        dialog.EditData(&entry, 0, 0);
    }
    // "Werkzeug bearbeiten" of the palette on its first tool, and the file dialog of
    // "Speichern unter...", each grabbed while it is open and then left.
    const auto grabModal = [&ok, &Folder, &Window](const QString &Name) {
        QTimer::singleShot(0, &Window, [&ok, &Folder, Name] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                std::fprintf(stderr, "ovcfgeditor: %s did not open\n", qPrintable(Name));
                ok = false;
                return;
            }
            ok &= CfgEditorShot(*modal, Folder, Name);
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
    };
    TFrStoragePalette &palette = *Window.ToolPalette();
    if (palette.PageCount() > 0 && !palette.GetToolBarOnPage(palette.Page(0))->Buttons().isEmpty()) {
        palette.SetAktBtn(palette.GetToolBarOnPage(palette.Page(0))->Buttons().constFirst());
        palette.UpdateActions();
        grabModal(QStringLiteral("configeditor-palettetool"));
        palette.ActBtnEdit->trigger();
    }
    grabModal(QStringLiteral("configeditor-saveas"));
    Window.SaveAsAction()->trigger();
    return ok;
}

// The window's title and notice name the copy: set in the language in force, and again
// after every switch of the language (no catalogue holds the composed texts).
class TCopyTexts : public QObject
{
public:
    TCopyTexts(QWidget &Window, std::function<void()> Apply)
        : QObject(&Window)
        , FApply(std::move(Apply))
    {
        Window.installEventFilter(this);
        FApply();
    }
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::LanguageChange)
            FApply();
        return false;
    }

private:
    std::function<void()> FApply;
};

// Edits the selected machine of Machines, a copy of the folder Source in Copy (or grabs
// the screenshots into ShotFolder).
int RunCfgEditor(TGlbCfgMachineList &Machines, const QString &Source, const QString &Copy, const QString &ShotFolder)
{
    const TMachineToolsStop toolsStop;
    TGlobalToolPaletteStorage &tools = *StartMachineTools(&Machines);
    TGlobalMachine global(TGlobalMachine::TSettings { &Machines, {}, {}, {}, {} });
    if (!global.Machine()) {
        std::fprintf(stderr, "ovcfgeditor: %s\n", qPrintable(global.LastError()));
        return 1;
    }
    InstallToolFittingDialogs(global);
    // "Speichern" and "Speichern unter..." ask where the fitting goes, never into the
    // copy, which is deleted when the editor ends; leaving with changes only the copy
    // holds asks first.
    TCfgEditorCopy copy(Source, Copy);
    TFormCfgEditor window(TFormCfgEditor::TContext { &global, &Machines, &tools });
    copy.Attach(window, global);
    const QString source = QDir::toNativeSeparators(QDir(Source).absolutePath());
    new TCopyTexts(window, [&window, source, Copy] {
        window.setWindowTitle(QCoreApplication::translate("ovcfgeditor", "%1 - Kopie von %2")
                                  .arg(QStringLiteral("%1 %2").arg(QApplication::applicationDisplayName(),
                                           QCoreApplication::translate("TFormCfgEditor", "Maschinenkonfiguration")),
                                      source));
        window.SetNotice(QCoreApplication::translate("ovcfgeditor",
            "Bearbeitet wird eine Kopie von \"%1\" in \"%2\"; "
            "sie wird beim Beenden gelöscht. \"Speichern\" und "
            "\"Speichern unter...\" schreiben nur die Bestückung, "
            "wohin gewählt wird: Änderungen an Maschine und "
            "Werkzeugen gehen mit der Kopie verloren.")
                             .arg(source, QDir::toNativeSeparators(Copy)));
    });
    if (ShotFolder.isEmpty()) {
        const TEventLoopExitGuard lostDisplay;
        window.exec();
        return 0;
    }
    const bool ok = CfgEditorScreenshots(window, global, ShotFolder);
    window.AskSave = [](const QString &) { return QMessageBox::No; };
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    // The help text needs no screen.
    for (int i = 1; i < argc; ++i)
        if ((qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0)
            && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Orvano"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The machine configuration editor on a copy of a "
                                                    "configuration folder."));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("The configuration folder (default: the programs' one)."),
                                          QStringLiteral("folder"));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Grab the windows into PNG files in this folder and end."),
                                        QStringLiteral("folder"));
    const QCommandLineOption languageOption(QStringLiteral("language"),
                                            QStringLiteral("Show the windows in the language of this language file."),
                                            QStringLiteral("file.qm"));
    parser.addOption(configOption);
    parser.addOption(languageOption);
    parser.addOption(shotOption);
    parser.process(app);
    QTranslator language;
    if (parser.isSet(languageOption)) {
        if (!InstallLanguageFile(parser.value(languageOption), language, "ovcfgeditor"))
            return 1;
    } else {
        // As the main program starts: its language files (the programs' language folder
        // beside the configuration folder), the language chosen there, and Qt's own texts
        // (file dialogs, message-box buttons) in that language; the window's language
        // menu switches it.
        SetOwnVersionResource(OvVersionResource);
        LanguageManager().InitFromVersionInfo(
            QDir::cleanPath(QApplication::applicationDirPath() + QStringLiteral("/../Language")));
    }

    const QString source = parser.isSet(configOption)
        ? parser.value(configOption)
        : QDir::cleanPath(QApplication::applicationDirPath() + QStringLiteral("/../Conf"));
    const QStringList machines = QDir(source).entryList({ QStringLiteral("*.OvMDF") }, QDir::Files, QDir::Name);
    if (machines.isEmpty()) {
        std::fprintf(stderr, "ovcfgeditor: %s: no machine file (.OvMDF)\n", qPrintable(source));
        return 1;
    }
    // The copy lies in a folder of the user's own in the private temporary folder, closed
    // to others. Its files are the user's to write, whatever modes the configuration's
    // files have (an installation made read-only for everybody).
    std::unique_ptr<QTemporaryDir> folder;
    try {
        folder = NewPrivateWorkDir(QStringLiteral("ovcfgeditor"));
    } catch (const Exception &error) {
        std::fprintf(stderr, "ovcfgeditor: %s\n", qPrintable(error.Message()));
        return 1;
    }
    const QTemporaryDir &temp = *folder;
    QDir(temp.path()).mkpath(QStringLiteral("A/bin"));
    QDir(temp.path()).mkpath(QStringLiteral("A/Conf"));
    for (const QFileInfo &file : QDir(source).entryInfoList(QDir::Files)) {
        const QString copy = temp.filePath(QStringLiteral("A/Conf/") + file.fileName());
        if (!QFile::copy(file.absoluteFilePath(), copy) || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
            std::fprintf(stderr, "ovcfgeditor: %s: not copied\n", qPrintable(file.absoluteFilePath()));
    }
    const QString name = QFileInfo(machines.first()).completeBaseName();
    {
        QFile ini(temp.filePath(QStringLiteral("A/bin/ovcfgeditor.ini")));
        if (!ini.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "ovcfgeditor: %s\n", qPrintable(ini.errorString()));
            return 1;
        }
        ini.write(QStringLiteral("[Machines]\r\nList=%1\r\nSelected=1\r\n[%1]\r\nKennung=%1.OvMDF\r\n"
                                 "Tools=%1.OvTLS\r\nConfig=%1.OvTCF\r\n")
                      .arg(name)
                      .toUtf8());
    }
    RegisterCfgMachineFileClasses();
    RegisterConfigEditFrames();
    // "Werkzeug bearbeiten" of the palette opens the tool's dialog, as in the program.
    InstallEditActionHandler();
    // The copy's global configuration, set up as the main program sets up its own: the
    // path settings (the configuration folder with the style sheet of the operating
    // values) and the machine list.
    GlobalConfigInitialize(temp.filePath(QStringLiteral("A/bin/ovcfgeditor")));
    const int result = RunCfgEditor(*GlbCfgMachine(), source, temp.filePath(QStringLiteral("A/Conf")),
                                    parser.isSet(shotOption) ? parser.value(shotOption) : QString());
    GlobalConfigFinalize();
    UnregisterConfigEditFrames();
    return result;
}

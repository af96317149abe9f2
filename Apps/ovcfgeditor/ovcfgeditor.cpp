// ovcfgeditor: the machine configuration editor on a copy of a configuration folder
// (default: the sample machine beside the program), so the window can be tried and
// photographed without the main program. The machine is the first of the folder's
// ".OvMDF" files with its ".OvTLS" and ".OvTCF" files of the same name.
//
//   ovcfgeditor [--config FOLDER] [--screenshot FOLDER]
//
// The folder is copied into a temporary folder first: nothing there is changed. With
// --screenshot the window, a tool's operating values, the set-up mode tree, the machine
// frame, the picture dialog and the tool description dialog are grabbed into PNG files
// and the program ends.

#include "MachineConfig/Editor/Gui/FCfgEditAction.h"
#include "MachineConfig/Editor/Gui/FCfgEditor.h"
#include "MachineConfig/Editor/Gui/FCfgImageDataView.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"
#include "MachineConfig/Editor/Gui/RCfgEditMachine.h"
#include "MachineConfig/Editor/Gui/RCfgToolUserData.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvMachineToolsStart.h"
#include "MachineConfig/Types/OvToolPaletteStorage.h"

#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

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
                                          QStringLiteral("The configuration folder (default: the sample)."),
                                          QStringLiteral("folder"));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Grab the windows into PNG files in this folder and end."),
                                        QStringLiteral("folder"));
    parser.addOption(configOption);
    parser.addOption(shotOption);
    parser.process(app);

    const QString source = parser.isSet(configOption)
        ? parser.value(configOption)
        : QApplication::applicationDirPath() + QStringLiteral("/../../config");
    const QStringList machines = QDir(source).entryList({ QStringLiteral("*.OvMDF") }, QDir::Files, QDir::Name);
    if (machines.isEmpty()) {
        std::fprintf(stderr, "ovcfgeditor: %s: no machine file (.OvMDF)\n", qPrintable(source));
        return 1;
    }
    QTemporaryDir temp;
    QDir(temp.path()).mkpath(QStringLiteral("A/bin"));
    QDir(temp.path()).mkpath(QStringLiteral("A/Conf"));
    for (const QFileInfo &file : QDir(source).entryInfoList(QDir::Files))
        QFile::copy(file.absoluteFilePath(), temp.filePath(QStringLiteral("A/Conf/") + file.fileName()));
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

    TGlbCfgList list(temp.filePath(QStringLiteral("A/bin/ovcfgeditor")));
    TGlbCfgPathes pathes(&list, "Orvano");
    TGlbCfgMachineList machineList(&list, &pathes);
    list.Reload();
    const TMachineToolsStop toolsStop;
    TGlobalToolPaletteStorage &tools = *StartMachineTools(&machineList);
    TGlobalMachine global(TGlobalMachine::TSettings { &machineList, {}, {}, {} });
    if (!global.Machine()) {
        std::fprintf(stderr, "ovcfgeditor: %s\n", qPrintable(global.LastError()));
        return 1;
    }
    int result = 0;
    {
        TFormCfgEditor window(TFormCfgEditor::TContext { &global, &machineList, &tools });
        if (!parser.isSet(shotOption)) {
            window.exec();
        } else {
            const QString folder = parser.value(shotOption);
            QDir().mkpath(folder);
            bool ok = true;
            window.show();
            window.MachineTree()->TreeView()->expandAll();
            ok &= CfgEditorShot(window, folder, QStringLiteral("configeditor"));
            window.MachineTree()->SetConfigMode(true);
            window.MachineTree()->TreeView()->expandAll();
            ok &= CfgEditorShot(window, folder, QStringLiteral("configeditor-setup"));
            // The operating values of the first tool of the palette.
            TAbstractTool *tool = nullptr;
            ForEachInTree(dynamic_cast<IInterface *>(global.Machine()), [&tool](IInterface *Obj) {
                auto *host = Supports<ICfgToolHost>(Obj);
                if (!tool && host && host->GetAbstractTool())
                    tool = dynamic_cast<TAbstractTool *>(host->GetAbstractTool());
            });
            if (tool) {
                TFrCfgToolUserData page;
                page.SetLanguage(QString());
                page.InitFrame();
                page.SetData(tool);
                page.LoadData();
                page.resize(420, 300);
                page.show();
                ok &= CfgEditorShot(page, folder, QStringLiteral("configeditor-userdata"));
            }
            // The machine frame with its table groups.
            {
                TFrCfgEditMachine machineFrame;
                machineFrame.InitFrame();
                machineFrame.SetData(dynamic_cast<IInterface *>(global.Machine()));
                machineFrame.LoadData();
                if (machineFrame.GroupCount() > 1)
                    machineFrame.SelectGroupItem(1, 0);
                machineFrame.resize(640, 360);
                machineFrame.show();
                ok &= CfgEditorShot(machineFrame, folder, QStringLiteral("configeditor-machine"));
            }
            // "Visualisierung" with the picture of the first table's first field.
            if (auto *machine = Supports<IMachine>(dynamic_cast<IInterface *>(global.Machine()));
                machine && machine->GetTableCount() > 0 && machine->GetTable(0)->GetFieldCount() > 0) {
                TFormCfgImageDataView view;
                view.Execute = [&ok, &folder, &view] {
                    view.resize(640, 420);
                    view.show();
                    ok &= CfgEditorShot(view, folder, QStringLiteral("configeditor-pictures"));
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
                dialog.Run = [&ok, &folder](QDialog *Dialog) {
                    Dialog->resize(560, 460);
                    Dialog->show(); // loads the entry
                    ok &= CfgEditorShot(*Dialog, folder, QStringLiteral("configeditor-tooldialog"));
                    return int(QDialog::Rejected);
                };
                dialog.EditData(&entry, 0, 0);
            }
            window.AskSave = [](const QString &) { return QMessageBox::No; };
            result = ok ? 0 : 1;
        }
    }
    UnregisterConfigEditFrames();
    return result;
}

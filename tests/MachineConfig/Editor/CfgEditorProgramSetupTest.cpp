// The configuration editor as the main program opens it: the program's configuration, its
// tool palette and current machine, and the global store's "Werkzeuge" command with the
// window that command makes.

#include "MachineConfig/Editor/Gui/FCfgEditor.h"
#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvToolPaletteStorage.h"

#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/OvGlbCfgPages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{
// Every node text of the tree of the editor window that is open now.
QStringList OpenEditorTreeTexts()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TFormCfgEditor *>(widget); window && window->isVisible()) {
            QTreeWidget *tree = window->MachineTree()->TreeView();
            tree->expandAll();
            QStringList texts;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                texts << (*it)->text(0);
            return texts;
        }
    return { QStringLiteral("<no window>") };
}

// Leaves the open editor window with "Beenden".
void ExitOpenEditor()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TFormCfgEditor *>(widget); window && window->isVisible())
            window->ExitAction()->trigger();
}

QByteArray ProgramSetupFile(const QString &Name)
{
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

// Opened with the program's command and left with "Beenden" without an edit, twice, then
// what a table run does with the configuration (the tool server flushes the palette into
// its file and saves machine and fitting): every configuration file is as it was, byte
// for byte, and the router spindle stays in the tree each time.
TEST(CfgEditorInTheProgram, LeavingTwiceWithoutAnEditAndATableRunWriteNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("A/bin"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("A/Conf"));
    QStringList files;
    for (const char *name : { "Sample.OvMDF", "Sample.OvTLS", "Sample.OvTCF" }) {
        files << dir.filePath(QStringLiteral("A/Conf/") + QLatin1String(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/config/") + name, files.last()));
    }
    QFile ini(dir.filePath("A/bin/Prog.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Machines]\r\nList=Sample\r\nSelected=1\r\n[Sample]\r\nKennung=Sample.OvMDF\r\n"
              "Tools=Sample.OvTLS\r\nConfig=Sample.OvTCF\r\n");
    ini.close();
    QList<QByteArray> before;
    for (const QString &file : files)
        before << ProgramSetupFile(file);

    ASSERT_FALSE(GlobalConfigInitialized());
    GlobalConfigInitialize(dir.filePath("A/bin/Prog"));
    // As the program's machine wrapper makes them: the palette first, then the machine.
    TGlobalToolPaletteStorage &tools = TGlobalToolPaletteStorageSingleton::InstanceRequired();
    TGlobalMachine &machine = TGlobalMachineSingleton::InstanceRequired();
    ASSERT_NE(machine.Machine(), nullptr) << machine.LastError().toStdString();
    {
        TdmGlobalStore store(nullptr, dir.filePath("A/bin/Prog"));
        InstallMachineConfigEditor();
        store.UpdateActions();
        ASSERT_TRUE(store.ActEditMachine->isEnabled());
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            QStringList shown;
            QTimer::singleShot(0, [&shown] {
                shown = OpenEditorTreeTexts();
                ExitOpenEditor();
            });
            store.ActEditMachine->trigger(); // runs the window until it is left
            EXPECT_TRUE(shown.contains(QStringLiteral("Frässpindel"))) << shown.join('\n').toStdString();
        }
        GlobalStoreForms().ConfigEditor = {};
    }
    tools.FlushItems();
    machine.SaveMachine(false);
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_TRUE(ProgramSetupFile(files[i]) == before[i]) << files[i].toStdString() << " was written";

    TGlobalMachineSingleton::ReleaseInstance();
    TGlobalToolPaletteStorageSingleton::ReleaseInstance();
    GlobalConfigFinalize();
}

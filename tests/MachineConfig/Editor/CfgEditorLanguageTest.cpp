// The configuration editor in English: opened after a switch, and open during a switch
// (every open window's texts brought into the new language). Its menu, tree and drawing
// menus, tool palette and pages show English, and no German text is left.

#include "Common/Gui/EkOpenWindowTexts.h"
#include "EditorWindowFixture.h"
#include "OvLanguageTestKit.h"

#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"

#include <QApplication>
#include <QMenuBar>

#ifdef OV_LANGUAGE_DIR

namespace
{

class CfgEditorLanguage : public TEditorWindowFixture
{
protected:
    static QStringList MenuBarOf(const QWidget &Window)
    {
        const QMenuBar *bar = Window.findChild<QMenuBar *>();
        return bar ? MenuBarTexts(bar->actions()) : QStringList();
    }
    TLanguageTestSession Session;
    // The tool palette's buttons and actions show the machine's tool names.
    const QStringList Data { QStringLiteral("TPaletteButton"), QStringLiteral("TCfgBaseToolAction") };
};

TEST_F(CfgEditorLanguage, OpenedInEnglishShowsNoGerman)
{
    Window.reset(); // one editor on the machine at a time
    Session.English();
    TFormCfgEditor window(TFormCfgEditor::TContext { Global.get(), Machines.get(), Tools.get() });
    window.resize(1200, 800);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(MenuBarOf(window).value(0).toStdString(), "File");
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("Machine configuration")))
        << window.windowTitle().toStdString();
    const struct {
        const char *Action;
        const char *Text;
    } actions[] = {
        { "ActConfigOpen", "Open..." },
        { "ActConfigSave", "Save" },
        { "ActExit", "Exit" },
    };
    for (const auto &a : actions) {
        const QAction *action = window.findChild<QAction *>(QString::fromLatin1(a.Action));
        ASSERT_NE(action, nullptr) << a.Action;
        EXPECT_EQ(action->text().toStdString(), a.Text);
    }
    EXPECT_EQ(Listed(GermanLeft(&window, Data)), "");
}

TEST_F(CfgEditorLanguage, OpenDuringTheSwitchFollowsIt)
{
    Window->resize(1200, 800);
    Window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(MenuBarOf(*Window).value(0).toStdString(), "Datei");
    EXPECT_NE(Listed(GermanLeft(Window.get(), Data)), ""); // the check sees German
    Session.English();
    RetranslateOpenWindows(
        [this](const QString &Text, const QStringList &Contexts) {
            return Session.Languages.TranslateShown(Text, Contexts);
        });
    EXPECT_EQ(MenuBarOf(*Window).value(0).toStdString(), "File");
    EXPECT_EQ(Listed(GermanLeft(Window.get(), Data)), "");
}

TEST_F(CfgEditorLanguage, TreeMenuNamesTheExportAndTheClassInTheChosenLanguage)
{
    TFrCfgBaseTree *tree = Window->MachineTree();
    tree->SetConfigMode(true);
    IInterface *saw = nullptr;
    ForEachInTree(dynamic_cast<IInterface *>(Global->Machine()), [&](IInterface *Obj) {
        if (dynamic_cast<TDrillingUnitSawSpindle *>(Obj))
            saw = Obj;
    });
    ASSERT_NE(saw, nullptr);
    ASSERT_TRUE(ClickNode(saw));
    tree->UpdateActions();
    ASSERT_TRUE(tree->ExportAction()->isVisible());
    const QString german = tree->ExportAction()->text();
    EXPECT_EQ(german.toStdString(), "Sägespindel exportieren...");
    Session.English();
    tree->UpdateActions();
    const QString english = tree->ExportAction()->text();
    EXPECT_EQ(english.toStdString(), "Export Saw spindle..."); // the class name shown in English too
}

} // namespace

#endif // OV_LANGUAGE_DIR

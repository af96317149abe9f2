// The editor window in English: opened after a switch, and open during a switch. Its
// menus, toolbars, actions and panes show English, no German text is left, and its
// language menu ticks the same language as the global store's.

#include "ItemTypes/OvItemCaptionTexts.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "CAD/DCadHandler.h"
#include "Editor/DOrvanoEditor.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "Editor/FOrvanoEditor.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "OvLanguageTestKit.h"
#include "ZelvDoc/OvFileFilters.h"
#include "EditorWindowTestKit.h"

#include <QApplication>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

#ifdef OV_LANGUAGE_DIR

namespace
{

class EditorLanguage : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        FStore = std::make_unique<TdmGlobalStore>(nullptr, Path("A/bin/Prog"), &FSession.Languages);
    }
    void TearDown() override
    {
        CloseEditor();
        FStore.reset();
        EditorWindowEnvTest::TearDown();
    }
    // The window with its own dialogs, whose texts switch with the language too.
    void Open()
    {
        MakeEditor(nullptr, nullptr);
        OpenWindow(1200, 900);
    }
    // The language menu's ticked entry.
    static QString Ticked(const QMenu *Menu)
    {
        for (const QAction *a : Menu->actions())
            if (a->isChecked())
                return a->text();
        return {};
    }
    const QMenu *LanguageMenu() const
    {
        return FWindow->findChild<QMenu *>(QStringLiteral("MLanguage"));
    }

    TLanguageTestSession FSession;
    std::unique_ptr<TdmGlobalStore> FStore;
};

const QStringList cEnglishMenus { "File", "Edit", "View", "Area", "Drilling", "Routing",
    "Clamping", "Special elements", "Languages", "Help" };

TEST_F(EditorLanguage, OpenedInEnglishShowsNoGerman)
{
    FSession.English();
    Open();
    EXPECT_EQ(Listed(MenuBarTexts(FWindow->menuBar()->actions())), Listed(cEnglishMenus));
    const struct {
        const char *Action;
        const char *Text;
    } actions[] = {
        { "ActFileOpen", "Open..." },
        { "ActUndo", "Undo" },
        { "ActObjMirrorX", "Mirror X values" },
        { "ActCallJoblist", "Job list" },
        { "ActEditMachine", "Tools" },
        { "ActShowStructure", "Show structure" },
        { "ActExit", "Exit" },
    };
    for (const auto &a : actions) {
        const QAction *action = FWindow->findChild<QAction *>(QString::fromLatin1(a.Action));
        if (!action)
            action = FModule->Action(QString::fromLatin1(a.Action));
        ASSERT_NE(action, nullptr) << a.Action;
        EXPECT_EQ(action->text().toStdString(), a.Text);
    }
    EXPECT_EQ(FWindow->findChild<QToolBar *>(QStringLiteral("TlbFileHandling"))->windowTitle().toStdString(),
        "File handling");
    EXPECT_EQ(Ticked(LanguageMenu()).toStdString(), "English");
    EXPECT_EQ(Listed(GermanLeft(FWindow.get())), "");
    // What generation says about an item (its messages, the structure tree's marks).
    EXPECT_EQ(ItemErrorText(1).toStdString(), "Type");
    EXPECT_EQ(ItemErrorText(11).toStdString(), "Usable length");
    EXPECT_EQ(ItemErrorText(99).toStdString(), "no tools");
    // The item a message names: its kind in English ("Circular pocket: Type"), its own
    // info text as the user wrote it.
    TItemKT pocket;
    EXPECT_EQ(ItemShownCaption(pocket).toStdString(), "Circular pocket");
    pocket.SetInfo(QStringLiteral("Griffmulde"));
    EXPECT_EQ(ItemShownCaption(pocket).toStdString(), "Griffmulde");
}

TEST_F(EditorLanguage, OpenDuringTheSwitchFollowsItAndBack)
{
    Open();
    const QStringList german = MenuBarTexts(FWindow->menuBar()->actions());
    EXPECT_EQ(german.value(0).toStdString(), "Datei");
    const QList<TShownText> shownGerman = ShownTexts(FWindow.get());

    // The global store's language menu switches; the editor's follows.
    FStore->LanguageMenu()->actions().at(1)->trigger();
    QApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Listed(MenuBarTexts(FWindow->menuBar()->actions())), Listed(cEnglishMenus));
    EXPECT_EQ(Listed(GermanLeft(FWindow.get())), "");
    EXPECT_EQ(Ticked(LanguageMenu()).toStdString(), "English");
    EXPECT_EQ(Ticked(FStore->LanguageMenu()).toStdString(), "English");
    // The title follows the switch at once, and the window's idle update may come in
    // between (on a loaded machine it does): the title follows the switch back as well.
    EXPECT_TRUE(FWindow->windowTitle().contains(QStringLiteral("<untitled>")))
        << FWindow->windowTitle().toStdString();
    FWindow->UpdateNow();

    // The editor's menu switches back; the store's follows, and every text is German
    // again as it was. Each language is named in itself.
    for (QAction *a : LanguageMenu()->actions())
        if (a->text() == QLatin1String("Deutsch"))
            a->trigger();
    QApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Ticked(FStore->LanguageMenu()).toStdString(), "Deutsch");
    EXPECT_TRUE(FWindow->windowTitle().contains(QStringLiteral("<unbenannt>")))
        << FWindow->windowTitle().toStdString();
    EXPECT_EQ(Listed(MenuBarTexts(FWindow->menuBar()->actions())), Listed(german));
    // The status bar's cursor position, free memory and clock are data that the idle
    // update, the machine and the clock rewrite while the test runs (on a loaded machine
    // the test takes seconds): they are no texts of a language.
    const auto isData = [](const TShownText &T) {
        for (const char *pane : { "StatusPosition", "StatusResource", "StatusClock" })
            if (T.Where.contains(QLatin1String(pane)))
                return true;
        return false;
    };
    QStringList before, after;
    for (const TShownText &t : shownGerman)
        if (!isData(t))
            before << t.Text;
    for (const TShownText &t : ShownTexts(FWindow.get()))
        if (!isData(t))
            after << t.Text;
    before.sort();
    after.sort();
    EXPECT_EQ(Listed(after), Listed(before));
}

} // namespace

#endif // OV_LANGUAGE_DIR

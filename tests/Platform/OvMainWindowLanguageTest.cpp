// The main window follows a language switch while it is open: its title and the menus
// of its menu bar (the global store's) change without a new window.

#include "Common/EkLanguageManager.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "Platform/OvModuleStubs.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}

#ifdef OV_LANGUAGE_DIR

namespace
{

// Gives the captions in menu bar order, so comparing the result with a list checks order and
// number as well as wording.
QStringList MenuBarTexts(const QMainWindow &Window)
{
    QStringList result;
    for (const QAction *action : Window.menuBar()->actions())
        result << action->text();
    return result;
}

// Texts come back raw: the mnemonic ampersand stays in ("I&nhalt"), and a separator would count as
// an entry with an empty text.
QStringList MenuTexts(const QMenu *Menu)
{
    QStringList result;
    for (const QAction *action : Menu->actions())
        result << action->text();
    return result;
}

} // namespace

TEST(MainWindowLanguage, TitleAndMenusFollowTheSwitchAndBack)
{
    QTemporaryDir dir;
    TLocOnFlyLanguageManager languages;
    languages.SetSettingsFile(dir.filePath(QStringLiteral("language.ini")));
    languages.Initialize(QStringLiteral(OV_LANGUAGE_DIR),
        QStringLiteral("Software\\Orvano\\Orvano\\11.2\\Language\\"));
    // The store is given a pointer to the language manager, so it is declared after it and
    // destroyed before it; the temporary folder goes last.
    TdmGlobalStore store(nullptr, dir.filePath(QStringLiteral("Prog")), &languages);
    TFormJoblistValmorStub window;
    window.show();
    // Looked up once and read again after each switch, so the same menu object has to take on the
    // new texts.
    const QMenu *help = store.GlobalMenu()->findChild<QMenu *>(QStringLiteral("mnuHelp"));
    ASSERT_NE(help, nullptr);

    struct TCase {
        // -1 switches nothing and checks the texts as they are at the start.
        int Entry; // in the language menu
        const char *Title;
        QStringList MenuBar;
        QStringList Help;
    };
    // The cases build on each other in this order: start in German, entry 1 to English, entry 0
    // back to the texts of the first case.
    const TCase cases[] = {
        { -1, "Auftragsliste", { "Datei", "Einstellungen", "Sprachen", "Extras", "Hilfe" },
            { "I&nhalt", "Tutorial", "Info", "Recording" } },
        { 1, "Job list", { "File", "Options", "Languages", "Extras", "Help" },
            { "&Contents", "Tutorial", "About", "Recording" } },
        { 0, "Auftragsliste", { "Datei", "Einstellungen", "Sprachen", "Extras", "Hilfe" },
            { "I&nhalt", "Tutorial", "Info", "Recording" } },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Title);
        if (c.Entry >= 0) {
            store.LanguageMenu()->actions().at(c.Entry)->trigger();
            QApplication::sendPostedEvents(); // the windows hear of it through posted events
        }
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.Title));
        // The stub's central widget is a label that repeats the title, so text inside the window
        // is checked too.
        EXPECT_EQ(
            qobject_cast<QLabel *>(window.centralWidget())->text(), QString::fromUtf8(c.Title));
        EXPECT_EQ(MenuBarTexts(window), c.MenuBar);
        EXPECT_EQ(MenuTexts(help), c.Help);
    }
}

#endif // OV_LANGUAGE_DIR

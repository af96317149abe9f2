/*
 * Runs the language manager against a folder of test language files and checks the language in
 * force, the menu entries, the clients told of a switch and the translated texts. The fixture
 * supplies an application object, the paths and the settings key. Tests that call Initialize name
 * a settings file in the temporary directory first, because the remembered language is read while
 * initialising. The start-up test does without the fixture: it replaces the program's version
 * resource and takes it away again at the end.
 */
#include "Common/EkLanguageManager.h"

#include "Common/EkAppUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Counts its calls, so that a test can tell one notification from none and from a repeated one.
class TClient : public INotifyLanguageChanged
{
public:
    int Calls = 0;
    void LanguageChanged() override { ++Calls; }
};

// Each test gets a fresh fixture and so its own temporary directory; a language remembered by one
// test can't become the starting language of another.
class LanguageManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt allows one application object at a time. If the process already has one, it is used
        // and FApp stays empty, so TearDown leaves it alone.
        if (!QCoreApplication::instance())
            FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
        Settings = Dir.filePath(QStringLiteral("settings.ini"));
    }
    void TearDown() override { FApp.reset(); }

    const QString LangDir = QStringLiteral(OV_TESTDATA_DIR "/Common/lang");
    const QString Key = QStringLiteral("Software\\Orvano\\Orvano\\11.2\\Language\\");
    QTemporaryDir Dir;
    QString Settings;

private:
    // QGuiApplication goes on using argc and argv for its whole life. Both are members declared
    // before FApp, so they are destroyed after it.
    int FArgc = 1;
    // Eleven characters and the terminating null fill the array exactly; a longer name needs a
    // larger size.
    char FName[12] = "test_common";
    char *FArgv[2] = { FName, nullptr };
    std::unique_ptr<QGuiApplication> FApp;
};

TEST_F(LanguageManager, WithoutFilesStaysGermanAndHidesTheMenu)
{
    TLocOnFlyLanguageManager manager;
    manager.SetSettingsFile(Settings);
    EXPECT_EQ(manager.LangExt(), QStringLiteral("DE"));
    // The temporary directory holds no language files, which leaves the built-in German at index 0
    // as the sole choice.
    manager.Initialize(Dir.path(), Key);
    EXPECT_EQ(manager.LangName(), QStringLiteral("German"));
    EXPECT_EQ(manager.LangIndex(), 0);
    QAction menu;
    manager.PopulateMenu(&menu, 3);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(menu.isEnabled());
    // A second Initialize on the same manager raises, whereas a repeated InitFromVersionInfo is
    // ignored.
    EXPECT_THROW(manager.Initialize(Dir.path(), Key), EAssertionFailed);
}

TEST_F(LanguageManager, SwitchesNotifiesAndRemembersTheChoice)
{
    TClient client;
    {
        // The inner block destroys this manager before the next one is created, as between two
        // program runs. The client is declared outside it because both managers tell it.
        TLocOnFlyLanguageManager manager;
        manager.SetSettingsFile(Settings);
        manager.Initialize(LangDir, Key);
        ASSERT_EQ(manager.Languages().size(), 3); // German, ENU, FRA
        manager.RegisterNotify(&client);

        // Codes are matched without regard to case and reported in capitals: "enu" becomes "ENU".
        manager.SetLangExt(QStringLiteral("enu"));
        EXPECT_EQ(client.Calls, 1);
        EXPECT_EQ(manager.LangExt(), QStringLiteral("ENU"));
        EXPECT_EQ(manager.LangName(), QStringLiteral("English (United States)"));
        EXPECT_EQ(
            QCoreApplication::translate("Orvano", "Handbetrieb"), QStringLiteral("Manual mode"));

        manager.SetLangExt(QStringLiteral("Enu")); // the current code: nothing
        manager.SetLangExt(QStringLiteral("FRA")); // unreadable file: nothing changes
        EXPECT_EQ(client.Calls, 1);
        EXPECT_EQ(manager.LangExt(), QStringLiteral("ENU"));

        QAction menu;
        int asked = 0;
        // The callback returns the image index through its reference argument. Counting the calls
        // numbers the entries 1, 2, 3, so the third entry must carry 3.
        manager.SetOnGetLangIndex([&asked](const QString &, int &idx) { idx = ++asked; });
        manager.PopulateMenu(&menu, 1);
        EXPECT_TRUE(menu.isEnabled());
        const QList<QAction *> entries = TLanguageManager::MenuEntries(&menu);
        ASSERT_EQ(entries.size(), 3);
        EXPECT_TRUE(entries[1]->isChecked());
        EXPECT_EQ(entries[2]->property("imageIndex").toInt(), 3);
        entries[0]->trigger(); // back to German
        EXPECT_EQ(manager.LangExt(), QStringLiteral("DE"));
        EXPECT_EQ(
            QCoreApplication::translate("Orvano", "Handbetrieb"), QStringLiteral("Handbetrieb"));
        // The choice left behind has to differ from the built-in German, or the restore below
        // would pass even if nothing had been stored.
        manager.SetLangExt(QStringLiteral("ENU"));
        manager.DeregisterNotify(&client);
    }
    // The next start restores the choice and tells its clients.
    TLocOnFlyLanguageManager next;
    next.SetSettingsFile(Settings);
    next.RegisterNotify(&client);
    // The count still includes the first manager's switches; clearing it makes the expected 1
    // stand for the restore alone.
    client.Calls = 0;
    next.Initialize(LangDir, Key);
    EXPECT_EQ(next.LangExt(), QStringLiteral("ENU"));
    EXPECT_EQ(client.Calls, 1);
    next.DeregisterNotify(&client);
}

TEST_F(LanguageManager, NotifyLanguageRunsTheComponentsAction)
{
    TLocOnFlyLanguageManager manager;
    QObject form;
    manager.NotifyLanguage(&form); // no action: nothing
    auto *action = new QAction(&form); // owned by the form
    action->setObjectName(QStringLiteral("ActChangeLanguage"));
    // Qt ignores trigger() on an action that was explicitly disabled, so the slot can run only if
    // the manager enables the action first.
    action->setEnabled(false);
    QString seen;
    // The language code is handed over as the action's text. Reading it inside the slot proves
    // that it was set before the action was triggered.
    QObject::connect(action, &QAction::triggered, [&] { seen = action->text(); });
    manager.NotifyLanguage(&form);
    EXPECT_EQ(seen, QStringLiteral("DE"));
}

TEST(LanguageCodes, ThreeLettersNameTheCountryTwoTheLanguage)
{
    EXPECT_EQ(LanguageNameOfCode(QStringLiteral("ENU")), QStringLiteral("English (United States)"));
    EXPECT_EQ(LanguageNameOfCode(QStringLiteral("DE")), QStringLiteral("German"));
    EXPECT_TRUE(LanguageNameOfCode(QStringLiteral("XYZ")).isEmpty());
}

} // namespace

namespace
{

// The start-up entry builds the settings key from the program's version information,
// refuses a program without its application strings and runs once only.
TEST(LanguageManagerStart, KeyFromTheVersionInformationOnce)
{
    // Has a file version but no company or product name to build the key from, which is why the
    // start-up refuses it.
    static const QByteArray anonymous
        = QByteArray("\x01OvVerRes\x02") + "FileVersionNumber=11.2.0.0\n" + "\x01OvVerEnd\x02";
    static const QByteArray named = QByteArray("\x01OvVerRes\x02")
        + "CompanyName=Orvano\nProductName=Orvano CAM\nProductVersion=11.2\n"
          "FileDescription=Orvano\nTranslation=0407:04E4\n"
        + "\x01OvVerEnd\x02";

    SetOwnVersionResource(anonymous.constData());
    // The reset follows each change of the resource, so that the next query reads the new one.
    TVersionInfo::Reset();
    TLanguageManager refused;
    try {
        refused.InitFromVersionInfo(QStringLiteral("/lang"));
        ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("empty application string")))
            << error.Message().toStdString();
    }
    EXPECT_FALSE(refused.Initialized());

    SetOwnVersionResource(named.constData());
    TVersionInfo::Reset();
    TLanguageManager manager;
    manager.InitFromVersionInfo(QStringLiteral("/lang"));
    EXPECT_TRUE(manager.Initialized());
    EXPECT_EQ(manager.RegKey(), QStringLiteral("Software\\Orvano\\Orvano CAM\\11.2\\Language\\"));
    EXPECT_EQ(manager.LangDir(), QStringLiteral("/lang"));
    manager.InitFromVersionInfo(QStringLiteral("/other")); // already initialised: nothing
    EXPECT_EQ(manager.LangDir(), QStringLiteral("/lang"));

    // The resource belongs to the whole process, so it is taken away again for the tests that run
    // afterwards.
    SetOwnVersionResource(nullptr);
    TVersionInfo::Reset();
}

} // namespace

TEST_F(LanguageManager, EveryLanguageMenuTicksTheLanguageInForce)
{
    TLocOnFlyLanguageManager manager;
    manager.SetSettingsFile(Settings);
    manager.Initialize(LangDir, Key);
    // Two windows' menus, and one filled later.
    QAction editorMenu;
    QAction joblistMenu;
    manager.PopulateMenu(&editorMenu, 1);
    manager.PopulateMenu(&joblistMenu, 1);
    // Returns all ticked entries, so a menu with two ticks or none fails the comparison just as a
    // wrong tick does.
    const auto ticked = [](QAction *Menu) {
        QStringList result;
        for (QAction *entry : TLanguageManager::MenuEntries(Menu))
            if (entry->isChecked())
                result << entry->text();
        return result;
    };
    // Each language is named in itself.
    const QStringList german { QStringLiteral("Deutsch") };
    const QStringList english { QStringLiteral("English (United States)") };
    EXPECT_EQ(ticked(&editorMenu), german);
    EXPECT_EQ(ticked(&joblistMenu), german);

    TLanguageManager::MenuEntries(&editorMenu)[1]->trigger(); // English in one window
    EXPECT_EQ(ticked(&editorMenu), english);
    EXPECT_EQ(ticked(&joblistMenu), english);
    {
        QAction lateMenu;
        // Filled after the switch, this menu has to start with English ticked, not the built-in
        // language.
        manager.PopulateMenu(&lateMenu, 1);
        EXPECT_EQ(ticked(&lateMenu), english);
    } // a menu that has gone is left out of later switches

    // Triggering a checkable action changes its own tick, so after the failed load the tick must
    // be back on English in the menu that was clicked too.
    TLanguageManager::MenuEntries(&joblistMenu)[2]->trigger(); // unreadable: nothing changes
    EXPECT_EQ(ticked(&editorMenu), english);
    EXPECT_EQ(ticked(&joblistMenu), english);

    manager.SetLangExt(QStringLiteral("DE")); // a switch without a menu
    EXPECT_EQ(ticked(&editorMenu), german);
    EXPECT_EQ(ticked(&joblistMenu), german);
}

// Qt's own texts (file dialogs, message-box buttons) follow the interface language: German
// for the built-in language, Qt's English otherwise. Needs Qt's translations
// (qt6-translations-l10n).
TEST_F(LanguageManager, QtsOwnTextsFollowTheLanguage)
{
    TLocOnFlyLanguageManager manager;
    manager.SetSettingsFile(Settings);
    // Both lambdas look the text up anew at each call; a stored string would keep the language it
    // was fetched in.
    const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    const auto cancel = [] {
        return QCoreApplication::translate("QPlatformTheme", "Cancel");
    };
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:")); // nothing loaded before the start
    manager.Initialize(LangDir, Key);
    EXPECT_EQ(lookIn(), QStringLiteral("Suchen in:"));
    EXPECT_EQ(cancel(), QStringLiteral("Abbrechen"));
    manager.SetLangExt(QStringLiteral("ENU"));
    // The source text comes back when no translator answers, so the German Qt texts must be out of
    // use by now.
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    manager.SetLangExt(QStringLiteral("DE"));
    EXPECT_EQ(cancel(), QStringLiteral("Abbrechen"));
}

// A window built before a switch shows the texts of the old language: the manager gives
// each of them in the new one when it is a text of the classes showing it, and leaves
// data and other classes' texts alone.
TEST_F(LanguageManager, TextsShownBeforeASwitchFollowIt)
{
    TLocOnFlyLanguageManager manager;
    manager.SetSettingsFile(Settings);
    manager.Initialize(LangDir, Key);
    // Translation contexts, one per class showing the text. "Handbetrieb" is known under Orvano,
    // so this list finds it and the other one doesn't.
    const QStringList form { QStringLiteral("TManualForm"), QStringLiteral("Orvano") };
    const QStringList other { QStringLiteral("TJobGrid"), QStringLiteral("QWidget") };
    const QString german = QCoreApplication::translate("Orvano", "Handbetrieb"); // shown
    manager.SetLangExt(QStringLiteral("ENU"));
    EXPECT_EQ(manager.TranslateShown(german, form), QStringLiteral("Manual mode"));
    EXPECT_EQ(manager.TranslateShown(german, other), QStringLiteral("Handbetrieb"));
    EXPECT_EQ(manager.TranslateShown(QStringLiteral("300"), form), QStringLiteral("300"));
    // The way back starts from a translated text: "Manual mode" has to be traced to its source
    // before German can be shown.
    const QString english = QCoreApplication::translate("Orvano", "Handbetrieb");
    manager.SetLangExt(QStringLiteral("DE"));
    EXPECT_EQ(manager.TranslateShown(english, form), QStringLiteral("Handbetrieb"));
}

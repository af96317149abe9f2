// Switching the user-interface language with the program's own language files while
// the global store and the configuration dialog are open.

#include "Common/EkLanguageManager.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/Gui/FBackup.h"
#include "GlobalConfig/Gui/FGlbEdit.h"
#include "GlobalConfig/Gui/FPasswordDlg.h"
#include "GlobalConfig/Gui/RGlbCfgFrames.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfigTestEnv.h"
#include "OvLanguageTestKit.h"
#include "QStringPrintTo.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBox>

#ifdef OV_LANGUAGE_DIR

namespace
{

const QString cKey = QStringLiteral("Software\\Orvano\\Orvano\\11.2\\Language\\");

class LanguageSwitchTest : public GlobalConfigTest
{
protected:
    void SetUp() override
    {
        GlobalConfigTest::SetUp();
        WriteFile(Path("A/bin/Prog.ini"), "[System]\r\n");
        GlobalConfigInitialize(Path("A/bin/Prog"));
        InstallGlobalConfigForms();
        RegisterStandardGlbCfgFrames();
        Languages.SetSettingsFile(Path("language.ini"));
    }
    void TearDown() override
    {
        GlobalConfigFinalize();
        GlobalStoreForms() = {};
        GlobalConfigTest::TearDown();
    }

    // The manager switches at once; the windows hear of it through posted events.
    void Switch(QAction *Entry)
    {
        Entry->trigger();
        QApplication::sendPostedEvents();
    }

    static QStringList Texts(const QList<QAction *> &Actions)
    {
        QStringList result;
        for (const QAction *a : Actions)
            result << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
        return result;
    }

    // What a user reads: the store's menu, the dialog's frame and one page's insides.
    struct TSeen {
        QStringList Menu;
        QString Options;
        QString OptionsHint;
        QString Title;
        QString Cancel;
        QString Group;
        QStringList Pages;
        QString Caption;
        bool UnitBox;
    };
    static TSeen Read(const TdmGlobalStore &Store, const TFormGlbEdit &Dialog, const char *UnitBox)
    {
        const auto *groups = Dialog.findChild<QToolBox *>();
        bool unitBox = false;
        for (const QGroupBox *box : Dialog.findChildren<QGroupBox *>())
            unitBox = unitBox || box->title() == QString::fromUtf8(UnitBox);
        return { Texts(Store.GlobalMenu()->actions()), Store.ActOptionDialog->text(),
            Store.ActOptionDialog->toolTip(), Dialog.windowTitle(), Dialog.CancelButton()->text(),
            groups ? groups->itemText(0) : QString(), Dialog.GroupCaptions(0),
            Dialog.CaptionStrip(), unitBox };
    }

    TLocOnFlyLanguageManager Languages;
};

} // namespace

// The build puts one language file beside the program: the menu offers the built-in
// German and English, each with its flag.
TEST_F(LanguageSwitchTest, TheProgramsLanguageFilesOfferGermanAndEnglish)
{
    Languages.Initialize(QStringLiteral(OV_LANGUAGE_DIR), cKey);
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"), &Languages);
    EXPECT_TRUE(store.LanguageMenu()->menuAction()->isVisible());
    EXPECT_EQ(Texts(store.LanguageMenu()->actions()), QStringList({ "Deutsch*", "English" }));
    QStringList flags;
    for (const QAction *a : store.LanguageMenu()->actions())
        flags << QString::number(a->property("imageIndex").toInt());
    EXPECT_EQ(flags, QStringList({ "0", "1" }));
    // A menu draws a checked entry's icon instead of its tick: the flag of the language
    // in force carries the tick, the other is the plain flag.
    for (const QAction *a : store.LanguageMenu()->actions()) {
        SCOPED_TRACE(a->text().toStdString());
        const QImage off = a->icon().pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage();
        const QImage on = a->icon().pixmap(QSize(16, 16), QIcon::Normal, QIcon::On).toImage();
        EXPECT_FALSE(off.isNull());
        EXPECT_NE(on, off);
    }
}

// German -> English -> German with the configuration dialog open: every caption follows
// at once, without a new window, and the choice is kept for the next start.
TEST_F(LanguageSwitchTest, OpenDialogAndMenusFollowEachSwitch)
{
    Languages.Initialize(QStringLiteral(OV_LANGUAGE_DIR), cKey);
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"), &Languages);
    TFormGlbEdit dialog;
    dialog.show();
    TFormBackup backup; // kept by the store from its first use to the end
    const QString product = QCoreApplication::applicationName();

    const TSeen german = Read(store, dialog, "Maßeinheit");
    EXPECT_EQ(
        german.Menu, QStringList({ "Datei", "Einstellungen", "Sprachen", "Extras", "Hilfe" }));
    EXPECT_EQ(german.Options, "Einstellungen");
    EXPECT_EQ(german.OptionsHint, "Globale Programmoptionen ändern");
    EXPECT_EQ(german.Title, product + " Konfiguration");
    EXPECT_EQ(german.Cancel, "Abbruch");
    EXPECT_EQ(german.Group, "Arbeitsumgebung");
    EXPECT_EQ(german.Pages,
        QStringList({ "Editor", "Umgebungspfade", "Grundplatte", "Druckereinstellungen" }));
    EXPECT_EQ(german.Caption, "Editor");
    EXPECT_TRUE(german.UnitBox);
    EXPECT_EQ(backup.windowTitle(), "Datensicherung");
    EXPECT_EQ(backup.SourceItem(1)->text(), "Anwenderdaten");

    Switch(store.LanguageMenu()->actions().at(1));
    EXPECT_EQ(Languages.LangExt(), "EN");
    EXPECT_EQ(Languages.LangName(), "English");
    EXPECT_EQ(Texts(store.LanguageMenu()->actions()), QStringList({ "Deutsch", "English*" }));
    const TSeen english = Read(store, dialog, "Unit of measure");
    EXPECT_EQ(english.Menu, QStringList({ "File", "Options", "Languages", "Extras", "Help" }));
    EXPECT_EQ(english.Options, "Options");
    EXPECT_EQ(english.OptionsHint, "Change the global program options");
    EXPECT_EQ(english.Title, product + " Configuration");
    EXPECT_EQ(english.Cancel, "Cancel");
    EXPECT_EQ(english.Group, "Working environment");
    EXPECT_EQ(english.Pages,
        QStringList({ "Editor", "Folders and files", "Raw panel", "Printer settings" }));
    EXPECT_TRUE(english.UnitBox);
    EXPECT_EQ(backup.windowTitle(), "Backup");
    EXPECT_EQ(backup.SourceItem(1)->text(), "User data");
    // A page shown after the switch names itself in the new language.
    dialog.SetSelectedFrame(1);
    EXPECT_EQ(dialog.CaptionStrip(), "Folders and files");
    // The backup command and the help menu belong to the store and follow it too.
    EXPECT_EQ(store.ActBackup->text(), "Backup...");
    EXPECT_EQ(store.FileExit1->text(), "E&xit");

    Switch(store.LanguageMenu()->actions().at(0));
    EXPECT_EQ(Languages.LangExt(), "DE");
    const TSeen back = Read(store, dialog, "Maßeinheit");
    EXPECT_EQ(back.Menu, german.Menu);
    EXPECT_EQ(back.Options, german.Options);
    EXPECT_EQ(back.Title, german.Title);
    EXPECT_EQ(back.Cancel, german.Cancel);
    EXPECT_EQ(back.Group, german.Group);
    EXPECT_EQ(back.Pages, german.Pages);
    EXPECT_EQ(dialog.CaptionStrip(), "Umgebungspfade");
    EXPECT_TRUE(back.UnitBox);
    EXPECT_EQ(backup.windowTitle(), "Datensicherung");

    // The next start comes up in the language chosen last.
    Switch(store.LanguageMenu()->actions().at(1));
    TLocOnFlyLanguageManager next;
    next.SetSettingsFile(Path("language.ini"));
    next.Initialize(QStringLiteral(OV_LANGUAGE_DIR), cKey);
    EXPECT_EQ(next.LangExt(), "EN");
    next.SetLangExt(QStringLiteral("DE"));
}

// A language file that disappears after the folder was read is an error the manager
// ignores: the language in force stays, the tick stays on it and nobody is told.
TEST_F(LanguageSwitchTest, AVanishedLanguageFileLeavesEverythingAsItWas)
{
    const QString folder = Path("lang");
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("OvValmor.EN.qm"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OV_LANGUAGE_DIR "/OvValmor.EN.qm"), file));
    Languages.Initialize(folder, cKey);
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"), &Languages);
    ASSERT_EQ(Texts(store.LanguageMenu()->actions()), QStringList({ "Deutsch*", "English" }));
    ASSERT_TRUE(QFile::remove(file));

    Switch(store.LanguageMenu()->actions().at(1));
    EXPECT_EQ(Languages.LangExt(), "DE");
    EXPECT_EQ(Texts(store.LanguageMenu()->actions()), QStringList({ "Deutsch*", "English" }));
    EXPECT_EQ(store.ActOptionDialog->text(), "Einstellungen");
    EXPECT_EQ(store.LanguageMenu()->title(), "Sprachen");
}

// The dialogs of this library opened in English show no German text: the backup and
// restore forms, the password prompt and every page of the configuration dialog.
TEST_F(LanguageSwitchTest, DialogsOpenedInEnglishShowNoGerman)
{
    Languages.Initialize(QStringLiteral(OV_LANGUAGE_DIR), cKey);
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"), &Languages);
    {
        TFormBackup german; // the check sees the form's texts
        EXPECT_FALSE(GermanLeft(&german).isEmpty());
    }
    Languages.SetLangExt(QStringLiteral("EN"));
    QApplication::sendPostedEvents();
    TFormBackup backup;
    TFormRestore restore;
    TPasswordDlg password;
    for (QWidget *window : std::initializer_list<QWidget *> { &backup, &restore, &password }) {
        SCOPED_TRACE(window->metaObject()->className());
        const QList<TShownText> german = GermanLeft(window);
        EXPECT_TRUE(german.isEmpty()) << Listed(german);
    }
    TFormGlbEdit dialog;
    dialog.show();
    for (int page = 0; page < int(dialog.CfgFrames().size()); ++page) {
        SCOPED_TRACE(page);
        dialog.SetSelectedFrame(page);
        const QList<TShownText> german = GermanLeft(&dialog);
        EXPECT_TRUE(german.isEmpty()) << Listed(german);
    }
    Languages.SetLangExt(QStringLiteral("DE"));
}

#endif // OV_LANGUAGE_DIR

// The job-list main form in English: opened after a switch, and open during a switch
// made in its own language menu. Its menus, soft keys and frames show English, no German
// text is left, and its language menu and the global store's tick the same language.

#include "GlobalConfig/Gui/DGlobalStore.h"
#include "MachineSpecific/Gui/FrSoftkeyBase.h"
#include "MachineSpecific/Gui/Screens/FormJoblistValmor.h"
#include "OvLanguageTestKit.h"
#include "ZelvDocTestEnv.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>
#include <QMenuBar>
#include <gtest/gtest.h>

#ifdef OV_LANGUAGE_DIR

namespace
{

class JoblistFormLanguage : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base class only leaves that function, so its failure has to be
        // checked here before anything is built on the environment.
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        // The store receives a pointer to the session's languages, the same object through which
        // the tests switch the language.
        Store = std::make_unique<TdmGlobalStore>(nullptr, Path("A/bin/Prog"), &Session.Languages);
    }
    void TearDown() override
    {
        // The form was given a raw pointer to the store, so it goes first, then the store, and the
        // base environment last.
        Form.reset();
        Store.reset();
        ZelvDocEnvTest::TearDown();
    }
    void Open()
    {
        // Each test calls this itself, after choosing a language or without doing so; the store
        // from SetUp must exist by then.
        TJoblistFormSources sources;
        sources.GlobalStore = Store.get();
        Form = std::make_unique<TFormJoblistValmor>(sources);
        Form->resize(1024, 768);
        Form->show();
        QCoreApplication::processEvents();
    }
    // The texts of the tables' LED labels on their soft keys.
    QString LedLabels() const
    {
        // A label that is not found is skipped, so a missing second table gives "A active" instead
        // of "A active|B active" and the comparison fails.
        QStringList texts;
        for (int i = 1; i <= 2; ++i)
            if (const auto *label = Form->findChild<QLabel *>(QStringLiteral("LbLed%1").arg(i)))
                texts << label->text();
        return texts.join(QLatin1Char('|'));
    }
    static QString Ticked(const QMenu *Menu)
    {
        // Returns the first ticked entry; with none ticked the result is an empty string, which
        // matches no language name.
        for (const QAction *a : Menu->actions())
            if (a->isChecked())
                return a->text();
        return {};
    }
    QMenu *FormLanguages() const
    {
        // Recognises the form's language menu by its shape: not the store's own menu, as many
        // entries as that one, and "Deutsch" first. The check for an empty menu must stay ahead of
        // first(), which needs at least one entry. Without a match the result is null.
        for (QAction *a : Form->menuBar()->actions())
            if (a->menu() && a->menu() != Store->LanguageMenu()
                && a->menu()->actions().size() == Store->LanguageMenu()->actions().size()
                && !a->menu()->actions().isEmpty()
                && a->menu()->actions().first()->text() == QLatin1String("Deutsch"))
                return a->menu();
        return nullptr;
    }

    // Declared ahead of the store and the form because members are destroyed in reverse order and
    // the store points into it.
    TLanguageTestSession Session;
    std::unique_ptr<TdmGlobalStore> Store;
    std::unique_ptr<TFormJoblistValmor> Form;
};

// Compared with the first five menus of the bar only; mid(0, 5) leaves out whatever follows them.
const QStringList cEnglishMenus { "File", "View", "Area", "Options", "Languages" };

TEST_F(JoblistFormLanguage, OpenedInEnglishShowsNoGerman)
{
    Session.English();
    Open();
    EXPECT_EQ(Form->windowTitle().toStdString(), "Job list");
    EXPECT_EQ(Listed(MenuBarTexts(Form->menuBar()->actions()).mid(0, 5)), Listed(cEnglishMenus));
    EXPECT_EQ(Listed(GermanLeft(Form.get())), "");
    EXPECT_EQ(LedLabels().toStdString(), "A active|B active");
    // Each soft key shows its whole caption.
    for (const TFrSoftkeyBase *bar : Form->findChildren<TFrSoftkeyBase *>())
        for (int key = 1; key <= 12; ++key)
            if (const QToolButton *button = bar->GetSoftkey(key); button && button->isVisible()) {
                // Leaves 6 pixels of the button's width free: a button 80 wide may carry a caption
                // of at most 74. The width is measured in the button's own font, and hidden keys
                // are not checked.
                EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width() - 6)
                    << button->text().toStdString();
            }
}

TEST_F(JoblistFormLanguage, OpenDuringTheSwitchFollowsItAndBothMenusTickIt)
{
    // No language is chosen first, so the form starts in German, as the title check confirms.
    Open();
    EXPECT_EQ(Form->windowTitle().toStdString(), "Jobliste");
    QMenu *languages = FormLanguages();
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(Ticked(languages).toStdString(), "Deutsch");
    EXPECT_EQ(LedLabels().toStdString(), "A aktiv|B aktiv");

    languages->actions().at(1)->trigger(); // English, in the form's own menu
    // Posted events are delivered before the checks, so that updates queued by the switch have
    // taken effect.
    QApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Ticked(languages).toStdString(), "English");
    EXPECT_EQ(Ticked(Store->LanguageMenu()).toStdString(), "English");
    EXPECT_EQ(Form->windowTitle().toStdString(), "Job list");
    EXPECT_EQ(Listed(MenuBarTexts(Form->menuBar()->actions()).mid(0, 5)), Listed(cEnglishMenus));
    EXPECT_EQ(Listed(GermanLeft(Form.get())), "");
    EXPECT_EQ(LedLabels().toStdString(), "A active|B active");

    // The opposite direction: the form must follow a switch it did not start. The menu pointer
    // fetched before the first switch is still used below, so the form has to keep that menu
    // object and only update it.
    Store->LanguageMenu()->actions().at(0)->trigger(); // back, in the store's menu
    QApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Ticked(languages).toStdString(), "Deutsch");
    EXPECT_EQ(LedLabels().toStdString(), "A aktiv|B aktiv");
    EXPECT_EQ(Form->windowTitle().toStdString(), "Jobliste");
}

} // namespace

#endif // OV_LANGUAGE_DIR

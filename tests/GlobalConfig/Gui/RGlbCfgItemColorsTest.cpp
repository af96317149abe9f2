/*
 * Tests the colour page, which edits two models: the item colours and the visual style with its
 * list of colour styles. LoadData alone leaves the page waiting; RefreshData, which stands for the
 * page being shown, fills the controls, and SaveData writes them back. Some tests use models of
 * their own, others go through the global configuration, where the pages have to be registered
 * before it is initialised and a finalise and new initialise prove what reached the INI file. The
 * colour boxes are also checked for the width and language of their names.
 */
#include "GlobalConfig/Gui/RGlbCfgItemColors.h"

#include "GlobalConfig/Gui/FGlbEdit.h"
#include "GlobalConfig/Gui/RGlbCfgColorBox.h"
#include "GlobalConfig/Gui/RGlbCfgFrames.h"
#include "GlobalConfig/Gui/RGlbCfgPathes.h"
#include "GlobalConfig/Gui/RGlbCfgWorkListManager.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgVisualStyle.h"
#include "GlobalConfigTestEnv.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTranslator>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace
{

// Counts the notifications of both models in one object, so a test can prove that a save sent
// none.
class TColorClient : public virtual INotifyColorChange, public virtual INotifyVisualStyle
{
public:
    void ColorChanged() override { ++Colors; }
    void VisualStyleChanged() override { ++Styles; }
    int Colors = 0;
    int Styles = 0;
};

// The page over models of its own (no configuration list).
class ItemColorsFrameTest : public ::testing::Test
{
protected:
    TGlbCfgItemColors FColors { nullptr };
    TGlbCfgVisualStyle FStyle { nullptr };
};

// The page over the global configuration, for the round trip through the INI file.
class ItemColorsIniTest : public GlobalConfigTest
{
protected:
    void SetUp() override
    {
        GlobalConfigTest::SetUp();
        // Both pages are registered before Open initialises the configuration, so that it contains
        // them.
        RegisterVisualStylePage();
        RegisterItemColorsPage();
    }
    void TearDown() override
    {
        // A test may have finalised the configuration itself or never opened it, so this runs only
        // while one is open.
        if (GlobalConfigInitialized())
            GlobalConfigFinalize();
        // Other tests of this program run without these pages.
        RegisterGlbCfgPageCreator(TGlbCfgPageId::VisualStyle, nullptr);
        RegisterGlbCfgPageCreator(TGlbCfgPageId::ItemColors, nullptr);
        GlobalConfigTest::TearDown();
    }
    // The file has to be there before the initialise reads it. Open can be called again within a
    // test once the previous configuration is finalised.
    void Open(const QByteArray &ini)
    {
        WriteFile(Path("A/bin/Prog.ini"), ini);
        GlobalConfigInitialize(Path("A/bin/Prog"));
    }
};

} // namespace

TEST_F(ItemColorsFrameTest, PageNeverShownChangesNothingOnOk)
{
    // A fresh model has ekGradientCustom, so a style written by mistake would show up as a change
    // from ekWinXP.
    FStyle.SetVisualStyle(ekWinXP);
    TColorClient client;
    FColors.RegisterNotify(&client);
    FStyle.RegisterNotify(&client);
    TFrGlbCfgItemColors page(FColors, FStyle);
    page.LoadData();
    EXPECT_TRUE(page.DelayLoad());
    // Untouched controls would otherwise write black everywhere.
    page.SaveData();
    EXPECT_EQ(client.Colors, 0);
    EXPECT_EQ(client.Styles, 0);
    EXPECT_EQ(FColors.Bohrung(), TGlbCfgItemColors::DefaultColor(TGlbCfgItemColors::icBohrung));
    EXPECT_EQ(FStyle.VisualStyle(), ekWinXP);
    // The models belong to the fixture and outlive the local client, so it has to sign off before
    // it goes out of scope.
    FColors.DeregisterNotify(&client);
    FStyle.DeregisterNotify(&client);
}

TEST_F(ItemColorsFrameTest, ShownPageLoadsOnceAndSavesWhatItShows)
{
    // 0x123456 matches no named colour, so the box has to show it on its custom entry.
    FColors.SetColor(TGlbCfgItemColors::icNuten, 0x123456);
    TFrGlbCfgItemColors page(FColors, FStyle);
    page.LoadData();
    page.RefreshData();
    EXPECT_FALSE(page.DelayLoad());
    EXPECT_EQ(page.ItemColorBox(TFrGlbCfgItemColors::pcNuten)->Color(), 0x123456);
    EXPECT_EQ(page.ItemColorBox(TFrGlbCfgItemColors::pcNuten)->currentIndex(),
        TGlbCfgColorBox::CustomEntry);
    EXPECT_EQ(page.ItemColorBox(TFrGlbCfgItemColors::pcBohrung)->currentText(), "Blau"); // German without a translator
    EXPECT_EQ(page.VisualStyleBox()->currentIndex(), int(ekGradientCustom));
    EXPECT_EQ(page.ColorStyleBox()->count(), 2);
    EXPECT_EQ(page.ColorStyleBox()->itemText(0), "Custom");
    EXPECT_EQ(page.ColorStyleBox()->itemText(1), "Orvano");

    // A second showing does not reload over the user's edits.
    page.ItemColorBox(TFrGlbCfgItemColors::pcErrors)->SetColor(0x0000FF);
    page.RefreshData();
    EXPECT_EQ(page.ItemColorBox(TFrGlbCfgItemColors::pcErrors)->Color(), 0x0000FF);
    page.SaveData();
    EXPECT_EQ(FColors.Errors(), 0x0000FF);
    EXPECT_EQ(FColors.Nuten(), 0x123456);
}

// Every colour box of the shown page is wide enough for each of its names: a chosen
// "Markierung" was cut to "Markierun", "Schaltflächenschatten" in the middle.
TEST_F(ItemColorsFrameTest, EveryColourNameShowsWholeInItsBox)
{
    TFrGlbCfgItemColors page(FColors, FStyle);
    page.LoadData();
    page.RefreshData();
    page.adjustSize();
    page.show();
    // Lets the pending show and layout events run, so the boxes have their final widths before
    // they are measured.
    QCoreApplication::processEvents();
    std::vector<TGlbCfgColorBox *> boxes;
    for (int i = 0; i < TFrGlbCfgItemColors::GradientColorCount; ++i)
        boxes.push_back(page.GradientBox(TFrGlbCfgItemColors::TGradientColor(i)));
    boxes.push_back(page.ItemColorBox(TFrGlbCfgItemColors::pcBohrung));
    for (TGlbCfgColorBox *box : boxes) {
        for (int i = 0; i < box->count(); ++i) {
            SCOPED_TRACE(box->itemText(i).toStdString());
            box->setCurrentIndex(i);
            // The box's own initStyleOption is protected, so the option is filled by hand with
            // what the style needs to lay out the current entry.
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.currentText = box->itemText(i);
            option.currentIcon = box->itemIcon(i);
            option.iconSize = box->iconSize();
            const QRect text = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            // The edit field holds the icon as well as the name, so both widths count: a name of
            // 90 pixels beside an icon of 16 needs at least 106.
            EXPECT_GE(text.width(), box->fontMetrics().horizontalAdvance(box->itemText(i)) + box->iconSize().width());
        }
    }
}

// Two conditions build on each other. The style list is open only under ekGradientCustom, and the
// gradient boxes need, beyond that, a colour style that is not locked: style 0 can be edited,
// style 1 cannot.
TEST_F(ItemColorsFrameTest, EnablingFollowsTheVisualAndTheColourStyle)
{
    const struct {
        const char *Name;
        int VisualStyle;
        int ColorStyle;
        bool ListEnabled;
        bool ColorsEnabled;
    } cases[] = {
        { "Classic", ekClassic, 0, false, false },
        { "Gradient", ekGradientSystem, 0, false, false },
        { "Custom, own style", ekGradientCustom, 0, true, true },
        { "Custom, locked built-in", ekGradientCustom, 1, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new page for each case, and no SaveData, so the choices of one case do not reach the
        // next.
        TFrGlbCfgItemColors page(FColors, FStyle);
        page.LoadData();
        page.RefreshData();
        page.VisualStyleBox()->setCurrentIndex(c.VisualStyle);
        // setCurrentIndex does not emit activated, so the signal that updates the enabling is sent
        // by hand, here and for the style list.
        Q_EMIT page.VisualStyleBox()->activated(c.VisualStyle);
        page.ColorStyleBox()->setCurrentIndex(c.ColorStyle);
        Q_EMIT page.ColorStyleBox()->activated(c.ColorStyle);
        EXPECT_EQ(page.ColorStyleBox()->isEnabled(), c.ListEnabled);
        for (int g = 0; g < TFrGlbCfgItemColors::GradientColorCount; ++g)
            EXPECT_EQ(page.GradientBox(TFrGlbCfgItemColors::TGradientColor(g))->isEnabled(),
                c.ColorsEnabled);
    }
}

TEST_F(ItemColorsFrameTest, SwitchingColourStylesKeepsTheEdits)
{
    TFrGlbCfgItemColors page(FColors, FStyle);
    page.LoadData();
    page.RefreshData();
    ASSERT_EQ(page.LoadedColorStyle(), 0);
    page.GradientBox(TFrGlbCfgItemColors::gcHotColor)->SetColor(0x00FF00);
    // Only the signal is sent, the list's current index stays 0; the page takes the style to load
    // from the signal's argument.
    Q_EMIT page.ColorStyleBox()->activated(1);
    EXPECT_EQ(page.LoadedColorStyle(), 1);
    EXPECT_EQ(page.GradientBox(TFrGlbCfgItemColors::gcHotColor)->Color(), clHighlight);
    // No SaveData has run yet, so 0x00FF00 can come back only if the switch to style 1 kept the
    // edits of style 0.
    Q_EMIT page.ColorStyleBox()->activated(0);
    EXPECT_EQ(page.GradientBox(TFrGlbCfgItemColors::gcHotColor)->Color(), 0x00FF00);

    page.ColorStyleBox()->setCurrentIndex(0);
    page.SaveData();
    EXPECT_EQ(FStyle.ColorStyle(0)->HotColor(), 0x00FF00);
    EXPECT_EQ(FStyle.ColorStyle(1)->HotColor(), clHighlight); // the locked style unchanged
    EXPECT_EQ(FStyle.SelectedColorStyle(), 0);
}

TEST_F(ItemColorsFrameTest, ColourDialogSetsTheCustomEntryAndTheCustomColours)
{
    TFrGlbCfgItemColors page(FColors, FStyle);
    page.LoadData();
    page.RefreshData();
    // Starts with a value other than the expected white, so the check below fails if AskColor was
    // not called.
    TColor offered = -1;
    bool accept = false;
    // Takes the place of the colour dialog: false means cancelled, true means that color and
    // custom hold the choice. It captures accept by reference, so the same function cancels the
    // first PickColor and accepts the second.
    page.AskColor = [&](TColor &color, QStringList &custom) {
        offered = color;
        if (!accept)
            return false;
        color = 0x0000FF; // red, also a named entry: it still lands on the custom entry
        custom = QStringList({ "ColorA=0000FF", "ColorB=FFFFFF" });
        return true;
    };
    TGlbCfgColorBox *box = page.ItemColorBox(TFrGlbCfgItemColors::pcSelected);
    page.PickColor(box);
    EXPECT_EQ(offered, 16777215); // the white of the page
    // After a cancel the box keeps its colour.
    EXPECT_EQ(box->Color(), 16777215);
    accept = true;
    page.PickColor(box);
    EXPECT_EQ(box->currentIndex(), TGlbCfgColorBox::CustomEntry);
    EXPECT_EQ(box->Color(), 0x0000FF);
    // PickColor has set the box; the model is checked after this save, for the colour and the list
    // of custom colours alike.
    page.SaveData();
    EXPECT_EQ(FColors.Selected(), 0x0000FF);
    EXPECT_EQ(FColors.CustomColors(), QStringList({ "ColorA=0000FF", "ColorB=FFFFFF" }));
}

TEST_F(ItemColorsIniTest, RoundTripThroughTheIniFile)
{
    // Colours are stored here as decimal numbers: 1193046 is 0x123456, and 255 is 0x0000FF. Styles
    // 0 and 1 are built in, so the third of the three has its section under the number 2. The
    // custom colour line splits at its first equals sign, which leaves "ColorA=123456" as the
    // value of key 0.
    Open("[Colors]\r\nBohrung=1193046\r\n[CustomColors]\r\nCount=1\r\n0=ColorA=123456\r\n"
         "[VisualStyle]\r\nVisualStyle=3\r\nColorStyles=3\r\nSelectedColorStyle=2\r\n"
         "[ColorStyle2]\r\nName=Blau\r\nHotColor=255\r\n");
    {
        TFrGlbCfgItemColors page(*GlbCfgItemColors(), *GlbCfgVisualStyle());
        page.LoadData();
        page.RefreshData();
        EXPECT_EQ(page.ItemColorBox(TFrGlbCfgItemColors::pcBohrung)->Color(), 1193046);
        EXPECT_EQ(page.ColorStyleBox()->currentText(), "Blau");
        EXPECT_EQ(page.GradientBox(TFrGlbCfgItemColors::gcHotColor)->Color(), 255);
        page.ItemColorBox(TFrGlbCfgItemColors::pcPocket)->SelectCustomColor(0x010203);
        page.GradientBox(TFrGlbCfgItemColors::gcDarkColor)->SelectCustomColor(0x0A0B0C);
        // No activated is sent here; SaveData takes the style from the box's current index.
        page.VisualStyleBox()->setCurrentIndex(ekGradientSystem);
        page.SaveData();
    }
    GlobalConfigFinalize();
    // The models are set up anew from the file, so the values below were really written and read.
    GlobalConfigInitialize(Path("A/bin/Prog"));
    EXPECT_EQ(GlbCfgItemColors()->Pocket(), 0x010203);
    EXPECT_EQ(GlbCfgItemColors()->Bohrung(), 1193046);
    EXPECT_EQ(GlbCfgItemColors()->CustomColors(), QStringList({ "ColorA=123456" }));
    EXPECT_EQ(GlbCfgVisualStyle()->VisualStyle(), ekGradientSystem);
    // The selected colour style survives although the new visual style does not use the list.
    EXPECT_EQ(GlbCfgVisualStyle()->SelectedColorStyle(), 2);
    EXPECT_EQ(GlbCfgVisualStyle()->ColorStyle(2)->DarkColor(), 0x0A0B0C);
}

// With two styles the valid selections are 0 and 1, so 7 lies above the range and -3 below it. The
// model already answers 0 after loading, and the page follows it.
TEST_F(ItemColorsIniTest, SelectedColourStyleOutsideTheListShowsTheOwnStyle)
{
    for (const char *stored : { "7", "-3" }) {
        SCOPED_TRACE(stored);
        Open("[VisualStyle]\r\nVisualStyle=3\r\nColorStyles=2\r\nSelectedColorStyle="
            + QByteArray(stored) + "\r\n");
        EXPECT_EQ(GlbCfgVisualStyle()->SelectedColorStyle(), 0);
        TFrGlbCfgItemColors page(*GlbCfgItemColors(), *GlbCfgVisualStyle());
        page.LoadData();
        page.RefreshData();
        EXPECT_EQ(page.LoadedColorStyle(), 0);
        EXPECT_EQ(page.ColorStyleBox()->currentIndex(), 0);
        page.SaveData(); // and OK keeps the selection valid
        EXPECT_EQ(GlbCfgVisualStyle()->SelectedColorStyle(), 0);
        // Closes this configuration so that the next pass can open one with the other stored
        // value.
        GlobalConfigFinalize();
    }
}

TEST_F(ItemColorsIniTest, TheDialogShowsThePageInItsPlaceAndOkWritesIt)
{
    Open("[System]\r\n");
    RegisterStandardGlbCfgFrames();
    // Returns the index of the first page of the wanted type, or -1. The argument is a null
    // pointer that is never followed; only its type matters, for qobject_cast.
    const auto find = [](TFormGlbEdit &dlg, auto *typed) {
        for (int i = 0; i < int(dlg.CfgFrames().size()); ++i)
            if (qobject_cast<decltype(typed)>(dlg.CfgFrames()[size_t(i)]))
                return i;
        return -1;
    };
    {
        TFormGlbEdit dlg;
        // Answers yes in place of the user, so that a question from the paths page cannot hold up
        // OK.
        for (TFrGlbCfgBase *frame : dlg.CfgFrames())
            if (auto *pathes = qobject_cast<TFrGlbCfgPathes *>(frame))
                pathes->ConfirmCreate = [](const QString &, const QString &) { return true; };
        const int colors = find(dlg, static_cast<TFrGlbCfgItemColors *>(nullptr));
        // "Editor", "Umgebungspfade", "Grundplatte", then this page.
        ASSERT_EQ(colors, 3);
        // Puts the work list page at index 6, with two other pages between it and this one.
        EXPECT_EQ(find(dlg, static_cast<TFrGlbCfgWorkListManager *>(nullptr)), colors + 3);
        dlg.SetSelectedFrame(colors); // shown: now it loads
        auto *page = static_cast<TFrGlbCfgItemColors *>(dlg.CfgFrames()[size_t(colors)]);
        page->ItemColorBox(TFrGlbCfgItemColors::pcBohrung)->SelectCustomColor(0x445566);
        // click runs the OK handler before it returns, so the result can be checked on the next
        // line.
        dlg.OkButton()->click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }
    GlobalConfigFinalize();
    GlobalConfigInitialize(Path("A/bin/Prog"));
    EXPECT_EQ(GlbCfgItemColors()->Bohrung(), 0x445566);
}

#ifdef OV_LANGUAGE_DIR
// The colour names are German texts of the program and shown in the user's language.
TEST(ColorBoxLanguage, ColourNamesFollowTheLanguage)
{
    struct TCase {
        bool English;
        QStringList Names; // the first, a middle and the last named colour
    };
    // The German pass installs no translator: the names in the source are already German.
    for (const TCase &c : { TCase { false, { "Schwarz", "Blau", "Hervorhebung" } },
             TCase { true, { "Black", "Blue", "HotLight" } } }) {
        QTranslator translator;
        if (c.English) {
            // A failed load leaves the test before the install, so no translator stays behind for
            // other tests.
            ASSERT_TRUE(translator.load(QStringLiteral(OV_LANGUAGE_DIR "/OvValmor.EN.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        // Built after the translator is installed, so that its names are looked up in the chosen
        // language.
        TGlbCfgColorBox box;
        // The named colours begin at entry 1. The texts are copied here, before the translator is
        // removed.
        const QStringList shown { box.itemText(1), box.itemText(13), box.itemText(box.count() - 1) };
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(shown, c.Names) << (c.English ? "English" : "German");
    }
}
#endif

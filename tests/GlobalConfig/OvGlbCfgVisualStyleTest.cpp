/*
 * Feeds ini text held in memory to the visual style page and checks what it takes over, what it
 * repairs and whom it tells. Each test makes a page of its own, loads it or changes a colour
 * style, then reads the result from the page and from VisualStyleSet(), which gives the colours of
 * the selected style. TStyleClient counts the notifications, so a test can tell one combined
 * message from several single ones.
 */
#include "GlobalConfig/OvGlbCfgVisualStyle.h"

#include <gtest/gtest.h>

namespace
{

// Counts the notifications of the page's clients.
class TStyleClient : public virtual INotifyVisualStyle
{
public:
    void VisualStyleChanged() override { ++Count; }
    int Count = 0;
};

std::unique_ptr<TMemIniFile> VisualStyleIni(const QStringList &lines)
{
    auto ini = std::make_unique<TMemIniFile>(QStringLiteral("test.ini"));
    ini->SetStrings(lines);
    return ini;
}

} // namespace

TEST(VisualStyleTest, BuiltInsAreAlwaysThereAndTheOldNameTurnsBuiltIn)
{
    TGlbCfgVisualStyle page(nullptr);
    // The file declares one style and gives slot 1 another name, unlocked and with colour 255. The
    // page still holds two, and slot 1 comes out as Orvano, locked and with clWindow: the stored
    // values of a built-in slot are not taken.
    auto ini = VisualStyleIni({ "[VisualStyle]", "VisualStyle=2", "ColorStyles=1", "SelectedColorStyle=0",
        "[ColorStyle1]", "Name=tarvik", "Locked=0", "DarkColor=255" });
    page.LoadIni(*ini);
    EXPECT_EQ(page.VisualStyle(), ekGradientSystem);
    ASSERT_EQ(page.ColorStyleCount(), 2);
    EXPECT_EQ(page.ColorStyle(1)->Name(), "Orvano");
    EXPECT_TRUE(page.ColorStyle(1)->Locked());
    EXPECT_EQ(page.ColorStyle(1)->DarkColor(), clWindow);

    // Loaded into the same page, so the earlier list has to be replaced, not added to. Slots 0 and
    // 1 have no section here and are filled by the built-ins; the file's own styles begin at slot
    // 2.
    auto four = VisualStyleIni(
        { "[VisualStyle]", "ColorStyles=4", "SelectedColorStyle=3", "[ColorStyle2]", "Name=Blau",
            "DarkColor=16711680", "[ColorStyle3]", "Name=Rot", "DarkColor=255", "HotColor=65280" });
    page.LoadIni(*four);
    ASSERT_EQ(page.ColorStyleCount(), 4);
    EXPECT_EQ(page.GetColorSetNames(), QStringList({ "Custom", "Orvano", "Blau", "Rot" }));
    EXPECT_EQ(page.SelectedColorStyle(), 3);
    EXPECT_EQ(VisualStyleSet().DarkColor(), 255);
    EXPECT_EQ(VisualStyleSet().HotColor(), 65280);

    // Saved and read back.
    TMemIniFile saved(QStringLiteral("saved.ini"));
    page.SaveIni(saved);
    TGlbCfgVisualStyle again(nullptr);
    again.LoadIni(saved);
    EXPECT_EQ(again.ColorStyleCount(), 4);
    EXPECT_EQ(again.ColorStyle(2)->Name(), "Blau");
    EXPECT_EQ(again.ColorStyle(2)->DarkColor(), 16711680);
    EXPECT_EQ(again.SelectedColorStyle(), 3);
}

TEST(VisualStyleTest, ValuesOutsideTheirRangeFallBackToTheDefaults)
{
    // A selection of 7 among 2 styles falls back to 0, while a huge count is cut to MaxColorStyles
    // instead of going back to 2. Where ColorStyles is missing, the two built-ins remain.
    const struct {
        const char *Name;
        QStringList Lines;
        TEkVisualStyle Style;
        int Selected;
        int Count;
    } cases[] = {
        { "selected beyond the list", { "[VisualStyle]", "ColorStyles=2", "SelectedColorStyle=7" },
            ekGradientCustom, 0, 2 },
        { "negative selection", { "[VisualStyle]", "SelectedColorStyle=-3" }, ekGradientCustom, 0,
            2 },
        { "unknown style", { "[VisualStyle]", "VisualStyle=9" }, ekGradientCustom, 0, 2 },
        { "huge count", { "[VisualStyle]", "ColorStyles=2000000000" }, ekGradientCustom, 0,
            TGlbCfgVisualStyle::MaxColorStyles },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TGlbCfgVisualStyle page(nullptr);
        auto ini = VisualStyleIni(c.Lines);
        page.LoadIni(*ini);
        EXPECT_EQ(page.VisualStyle(), c.Style);
        EXPECT_EQ(page.SelectedColorStyle(), c.Selected);
        EXPECT_EQ(page.ColorStyleCount(), c.Count);
    }
}

TEST(VisualStyleTest, ColourChangesOfTheSelectedStyleNotifyOncePerBracket)
{
    TGlbCfgVisualStyle page(nullptr);
    TStyleClient client;
    page.RegisterNotify(&client);
    TColorStyle *custom = page.ColorStyle(0);
    custom->SetDarkColor(123);
    EXPECT_EQ(client.Count, 1);
    EXPECT_EQ(VisualStyleSet().DarkColor(), 123);
    // Both setters inside the bracket leave the count at 1; EndUpdate then sends one message for
    // the two changes.
    custom->BeginUpdate();
    custom->SetDarkColor(1);
    custom->SetHotColor(2);
    EXPECT_EQ(client.Count, 1);
    custom->EndUpdate();
    EXPECT_EQ(client.Count, 2);
    // A style that is not selected tells nobody.
    page.ColorStyle(1)->SetDarkColor(5);
    EXPECT_EQ(client.Count, 2);
    // Selecting is itself a change and notifies once. It also moves the connection from the old
    // style to the new one.
    page.SetSelectedColorStyle(1);
    EXPECT_EQ(client.Count, 3);
    custom->SetDarkColor(77); // no longer connected
    EXPECT_EQ(client.Count, 3);
    // The client is declared after the page and so is destroyed before it; it signs off while both
    // still exist.
    page.DeregisterNotify(&client);
}

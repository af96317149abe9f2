#include "GlobalConfig/OvGlbCfgItemColors.h"

#include <gtest/gtest.h>

namespace
{

class TColorClient : public virtual INotifyColorChange
{
public:
    void ColorChanged() override { ++Count; }
    int Count = 0;
};

std::unique_ptr<TMemIniFile> ItemColorsIni(const QStringList &lines)
{
    auto ini = std::make_unique<TMemIniFile>(QStringLiteral("colors.ini"));
    ini->SetStrings(lines);
    return ini;
}

} // namespace

TEST(ItemColorsTest, LoadSendsOneChangeForManyAndNoneForNoChange)
{
    TGlbCfgItemColors page(nullptr);
    TColorClient client;
    page.RegisterNotify(&client);

    auto three = ItemColorsIni({ "[Colors]", "Bohrung=1", "Fräslinie=2", "Startpunkt=3", "Nuten=65535" });
    page.LoadIni(*three);
    EXPECT_EQ(client.Count, 1);
    EXPECT_EQ(page.Bohrung(), 1);
    EXPECT_EQ(page.FraesLinie(), 2);
    EXPECT_EQ(page.Startpunkt(), 3);

    // The same values again, and absent keys keep the current values: nothing to tell.
    page.LoadIni(*three);
    auto empty = ItemColorsIni({});
    page.LoadIni(*empty);
    EXPECT_EQ(client.Count, 1);
    EXPECT_EQ(page.Bohrung(), 1);
    EXPECT_EQ(page.BackGround(), 13214183);

    // Outside a bracket each change is sent at once; inside one only at its end.
    page.SetColor(TGlbCfgItemColors::icPocket, 42);
    EXPECT_EQ(client.Count, 2);
    page.BeginUpdate();
    page.SetColor(TGlbCfgItemColors::icPocket, 43);
    page.SetColor(TGlbCfgItemColors::icGrid1, 44);
    EXPECT_EQ(client.Count, 2);
    page.EndUpdate();
    EXPECT_EQ(client.Count, 3);

    // A colour that does not convert keeps the current value.
    auto bad = ItemColorsIni({ "[Colors]", "Pocket=rot" });
    page.LoadIni(*bad);
    EXPECT_EQ(page.Pocket(), 43);
    EXPECT_EQ(client.Count, 3);
    page.DeregisterNotify(&client);
}

TEST(ItemColorsTest, CustomColorsAndColoursRoundTrip)
{
    TGlbCfgItemColors page(nullptr);
    auto ini = ItemColorsIni({ "[CustomColors]", "Count=2", "1=ColorB=FF00FF" });
    page.LoadIni(*ini);
    EXPECT_EQ(page.CustomColors(), QStringList({ "", "ColorB=FF00FF" }));

    page.SetColor(TGlbCfgItemColors::icPanelTop, 123456);
    TMemIniFile saved(QStringLiteral("saved.ini"));
    saved.SetStrings({ "[CustomColors]", "Count=5", "4=old" });
    page.SaveIni(saved);
    EXPECT_EQ(saved.ReadString("CustomColors", "4", "none"), "none");
    EXPECT_EQ(saved.ReadInteger("CustomColors", "Count", -1), 2);
    EXPECT_EQ(saved.ReadString("Colors", "Fräslinie", ""), "255");
    EXPECT_EQ(saved.ReadString("Colors", "PanelTop", ""), "123456");

    TGlbCfgItemColors again(nullptr);
    again.LoadIni(saved);
    EXPECT_EQ(again.CustomColors(), page.CustomColors());
    for (int i = 0; i < TGlbCfgItemColors::ItemColorCount; ++i) {
        const auto index = TGlbCfgItemColors::TItemColor(i);
        SCOPED_TRACE(TGlbCfgItemColors::ColorKey(index).toStdString());
        EXPECT_EQ(again.Color(index), page.Color(index));
    }

    page.SetCustomColors(nullptr);
    EXPECT_TRUE(page.CustomColors().isEmpty());
}

#include "GlobalConfig/OvGlbCfgDxf.h"

#include <gtest/gtest.h>

namespace
{

// Records what the page hands to the DXF reader and writer.
class DxfPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGlbCfgDxfSinks({ [this](Extended v) { Factors.push_back(v); },
            [this](const QStringList *map) { Published = map; } });
    }
    void TearDown() override { SetGlbCfgDxfSinks({}); }

    std::vector<Extended> Factors;
    const QStringList *Published = nullptr;
};

std::unique_ptr<TExtMemInifile> Ini(const QStringList &lines)
{
    auto ini = std::make_unique<TExtMemInifile>(QStringLiteral("dxf.ini"), QStringLiteral("0.###"));
    ini->SetStrings(lines);
    return ini;
}

} // namespace

TEST_F(DxfPageTest, ColourMapIsPublishedWhileThePageLives)
{
    {
        TGlbCfgDxf page(nullptr);
        EXPECT_EQ(Published, &page.ColorMap());
        page.SetColorMap({ "1=clRed" });
        EXPECT_EQ(Published, &page.ColorMap());
        EXPECT_EQ(*Published, QStringList({ "1=clRed" }));
    }
    EXPECT_EQ(Published, nullptr);
}

TEST_F(DxfPageTest, FactorReachesTheReaderOnlyWhenItChanges)
{
    TGlbCfgDxf page(nullptr);
    auto ini = Ini({ "[Dxf]", "Factor=25.4" });
    page.LoadIni(*ini);
    EXPECT_EQ(page.UnitFactor(), Extended(25.4));
    ASSERT_EQ(Factors.size(), 1u);
    EXPECT_EQ(Factors[0], Extended(25.4));
    page.LoadIni(*ini);
    EXPECT_EQ(Factors.size(), 1u);

    page.SetUnitFactor(1.23456);
    TExtMemInifile saved(QStringLiteral("saved.ini"), QStringLiteral("0.###"));
    page.SaveIni(saved);
    // The INI file's floats are written without losing digits.
    EXPECT_EQ(saved.ReadString("Dxf", "Factor", ""), "1.23456");
}

TEST_F(DxfPageTest, DefaultsAndValuesRoundTrip)
{
    TGlbCfgDxf page(nullptr);
    auto empty = Ini({});
    page.LoadIni(*empty);
    EXPECT_EQ(page.UnitFactor(), 1);
    EXPECT_EQ(page.MinHeight(), 5);
    EXPECT_EQ(page.ColorPanel(), 7);
    EXPECT_EQ(page.ColorGroove(), 2);
    EXPECT_EQ(page.ColorVertical(), 5);
    EXPECT_EQ(page.ColorHorizontal(), 5);
    EXPECT_EQ(page.ColorStart(), 2);
    EXPECT_EQ(page.ColorMilling(), 1);
    EXPECT_EQ(page.ColorPocket(), 6);
    EXPECT_FALSE(page.SwitchCorrection());
    EXPECT_FALSE(page.UseBlocks());
    // An empty colour map loads as black for colour 7 and is written back with key 7.
    EXPECT_EQ(page.ColorMap(), QStringList({ "7=clBlack" }));

    page.SetDxfType(2);
    page.SetMinHeight(8.5);
    page.SetSwitchCorrection(true);
    page.SetUseBlocks(true);
    page.SetColorPocket(30);
    TExtMemInifile saved(QStringLiteral("saved.ini"), QStringLiteral("0.###"));
    page.SaveIni(saved);
    EXPECT_EQ(saved.ReadString("DxfColorMap", "7", ""), "clBlack");

    TGlbCfgDxf again(nullptr);
    again.LoadIni(saved);
    EXPECT_EQ(again.DxfType(), 2);
    EXPECT_EQ(again.MinHeight(), Extended(8.5));
    EXPECT_TRUE(again.SwitchCorrection());
    EXPECT_TRUE(again.UseBlocks());
    EXPECT_EQ(again.ColorPocket(), 30);
    EXPECT_EQ(again.ColorMap(), QStringList({ "7=clBlack" }));
}

TEST_F(DxfPageTest, OnlyNumberedColourMapLinesAreWritten)
{
    TGlbCfgDxf page(nullptr);
    page.SetColorMap({ "-1=clRed", "x=clBlue", "3=clGreen", "5", "250=$00FF00" });
    TMemIniFile saved(QStringLiteral("saved.ini"));
    saved.SetStrings({ "[DxfColorMap]", "9=clOld" });
    page.SaveIni(saved);
    EXPECT_EQ(
        saved.ReadSectionValues("DxfColorMap"), QStringList({ "3=clGreen", "5=", "250=$00FF00" }));
}

TEST_F(DxfPageTest, DialectDescriptionsFollowTheCount)
{
    TGlbCfgDxf page(nullptr);
    page.SetDxfTypeCount(2);
    page.SetDxfTypeDescription(1, "Inch");
    EXPECT_EQ(page.DxfTypeDescription(0), "");
    EXPECT_EQ(page.DxfTypeDescription(1), "Inch");
    page.SetDxfTypeCount(1);
    EXPECT_EQ(page.DxfTypeCount(), 1);
    EXPECT_THROW(page.DxfTypeDescription(1), EAssertionFailed);
}

namespace
{
QStringList gDxfWarnings;
void CollectDxfWarning(QtMsgType Type, const QMessageLogContext &, const QString &Msg)
{
    if (Type == QtWarningMsg)
        gDxfWarnings << Msg;
}
} // namespace

// Every length of a drawing is multiplied by the factor: one that is no number, not
// finite, 0 or negative would refuse every drawing as if the drawing were at fault, or
// make every panel 0 mm. It is told with the file and the key, and 1 is taken.
TEST_F(DxfPageTest, AFactorOutsideItsRangeIsToldAndOneTaken)
{
    const struct {
        const char *Text;
        const char *Why;
    } cases[] = {
        { "nan", "keine endliche Zahl" },
        { "inf", "keine endliche Zahl" },
        { "-inf", "keine endliche Zahl" },
        { "1e308", "Wert außerhalb von 0.001 bis 1e6" },
        { "1e400", "Wert außerhalb von 0.001 bis 1e6" },
        { "0", "Wert außerhalb von 0.001 bis 1e6" },
        { "-25.4", "Wert außerhalb von 0.001 bis 1e6" },
        { "Zoll", "keine Zahl" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        TGlbCfgDxf page(nullptr);
        page.SetUnitFactor(25.4);
        gDxfWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(CollectDxfWarning);
        page.LoadIni(*Ini({ "[Dxf]", QStringLiteral("Factor=%1").arg(QLatin1String(c.Text)) }));
        qInstallMessageHandler(previous);
        EXPECT_EQ(page.UnitFactor(), 1);
        ASSERT_EQ(gDxfWarnings.size(), 1);
        EXPECT_EQ(gDxfWarnings[0],
            QStringLiteral("dxf.ini: [Dxf] Factor=%1: %2, der Faktor 1 gilt").arg(QLatin1String(c.Text), QString::fromUtf8(c.Why)));
    }
    // The ends of the range are taken.
    for (const char *text : { "0.001", "1000000" }) {
        TGlbCfgDxf page(nullptr);
        page.LoadIni(*Ini({ "[Dxf]", QStringLiteral("Factor=%1").arg(QLatin1String(text)) }));
        EXPECT_EQ(page.UnitFactor(), Extended(QByteArray(text).toDouble())) << text;
    }
}

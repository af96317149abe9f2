// Hint texts, display formats, rounding and picture names: what the edit frames show.

#include "MachineConfig/Editor/OvCfgEditTexts.h"

#include "MachineConfig/Types/OvCfgToolTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Fixed locales keep the expected strings independent of the system's default locale: one writes
// 9.42, the other 9,42.
const QLocale cPoint(QLocale::C);
const QLocale cGerman(QLocale::German, QLocale::Germany);
} // namespace

TEST(CfgEditTexts, CuttingDataHints)
{
    // A router of 10 mm at 18000 rpm with two edges and 0.1 mm per edge.
    const TCuttingData router { 10, 0, 0.1, 2, 18000 };
    // Setting 0 shows feeds in m/min with factor 1, so the feeds passed in below are in m/min too.
    const TFeedDisplay metres = FeedDisplayFor(0);
    // The diameter times pi times the speed: 10 mm * 3.1416 * 18000 / 60 gives 9425 mm/s, shown as
    // 9.42 m/s.
    EXPECT_EQ(SpeedHintText(router, 18000, cPoint), "Schnittgeschwindigkeit: 9.42 m/s");
    EXPECT_EQ(SpeedHintText(router, 18000, cGerman), "Schnittgeschwindigkeit: 9,42 m/s");
    // A feed of 0 asks for the feed that follows from the edge data: 18000 * 2 * 0.1 = 3600
    // mm/min. With a feed given, the hint turns round and tells the chip thickness: 7200 / (18000
    // * 2) = 0.2 mm.
    EXPECT_EQ(FeedHintText(router, 0, metres, cPoint), "Vorschub: 3.600 m/min");
    EXPECT_EQ(FeedHintText(router, 7.2, metres, cPoint), "Spanstärke: 0.2000 mm");
    EXPECT_EQ(FeedHintText(router, 0, FeedDisplayFor(1), cPoint), "Vorschub: 3600 mm/min");

    // Without speed the cutting speed gives it; without either nothing can be said.
    const TCuttingData fromCutting { 10, 5, 0.1, 2, 0 };
    // 5 m/s is 300000 mm/min; divided by the circumference of 31.416 mm that makes 9549.3
    // revolutions, shown without decimals.
    EXPECT_EQ(SpeedHintText(fromCutting, 0, cPoint), "Drehzahl: 9549");
    EXPECT_NEAR(EffectiveSpeed(fromCutting), 9549.3, 0.05);
    const TCuttingData none { 10, 0, 0.1, 2, 0 };
    EXPECT_EQ(SpeedHintText(none, 0, cPoint), "Keine Schnittgeschwindigkeit angegeben!");
    EXPECT_EQ(FeedHintText(none, 4.8, metres, cPoint), "Keine Drehzahl oder Schnittgeschwindigkeit angegeben!");
    // A missing diameter is reported even though speed and cutting speed are both given, since
    // neither can be turned into the other without it.
    EXPECT_EQ(SpeedHintText({ 0, 5, 0.1, 2, 18000 }, 18000, cPoint), "Kein Durchmesser angegeben!");
    EXPECT_EQ(FeedHintText({ 10, 0, 0.1, 0, 18000 }, 1, metres, cPoint), "Keine Schneidenanzahl angegeben!");
    EXPECT_EQ(FeedHintText({ 10, 0, 0, 2, 18000 }, 0, metres, cPoint), "Keine Spanstärke angegeben!");
    // Values up to 1e-16 count as zero.
    EXPECT_EQ(SpeedHintText({ 1e-17, 5, 0.1, 2, 0 }, 0, cPoint), "Kein Durchmesser angegeben!");
}

TEST(CfgEditTexts, CuttingDataOfARouterTool)
{
    TRouterTool tool;
    tool.SetDiameter(10);
    // Set by property name, and the result of setProperty is not looked at; the check of
    // data.Speed below is what shows that the value reached the tool.
    tool.setProperty("Speed", 18000.0);
    tool.SetCutEdges(2);
    tool.SetEdgeFeed(0.1);
    const TCuttingData data = CuttingDataOf(&tool);
    EXPECT_DOUBLE_EQ(data.Diameter, 10);
    EXPECT_DOUBLE_EQ(data.Speed, 18000);
    EXPECT_EQ(data.CutEdges, 2);
    EXPECT_EQ(SpeedHintText(data, data.Speed, cPoint), "Schnittgeschwindigkeit: 9.42 m/s");
    // No tool gives data with a zero diameter, so the hint is a message and callers need no null
    // check of their own.
    const TCuttingData nothing = CuttingDataOf(nullptr);
    EXPECT_EQ(SpeedHintText(nothing, 0, cPoint), "Kein Durchmesser angegeben!");
}

TEST(CfgEditTexts, FeedDisplaySettings)
{
    const TFeedDisplay mm = FeedDisplayFor(1);
    EXPECT_EQ(mm.Unit, "mm/min");
    EXPECT_DOUBLE_EQ(mm.Factor, 1000);
    EXPECT_EQ(mm.EditFormat, "#######0");
    // Values are kept in m/min and multiplied by the factor before formatting: 4.8 * 1000 shows as
    // 4800.
    EXPECT_EQ(FormatDisplayFloat(4.8 * mm.Factor, mm.EditFormat, cPoint), "4800");
    for (const int other : { 0, 2, -1 }) {
        EXPECT_EQ(FeedDisplayFor(other).Unit, "m/min");
        EXPECT_DOUBLE_EQ(FeedDisplayFor(other).Factor, 1);
    }
}

TEST(CfgEditTexts, DisplayFormats)
{
    // A 0 in the format is a digit that is always written, a # one that is dropped when not
    // needed, along with a bare decimal point. Larger numbers outgrow the placeholders without
    // grouping marks, and a negative value that rounds to zero loses its sign.
    const struct {
        double Value;
        const char *Format;
        const char *Point;
        const char *German;
    } cases[] = {
        { 12.5, "###0.000", "12.500", "12,500" },
        { 12.5, "####0.000", "12.500", "12,500" },
        { -0.0004, "###0.000", "0.000", "0,000" },
        { -3.25, "###0.000", "-3.250", "-3,250" },
        { 0.5, "0", "1", "1" }, // display formats round halves away from zero
        { 7, "0", "7", "7" },
        { 12.5, "0.###", "12.5", "12,5" },
        { 12, "0.###", "12", "12" },
        { 2400, "#######0", "2400", "2400" },
        { 123456.789, "###0.000", "123456.789", "123456,789" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatDisplayFloat(c.Value, c.Format, cPoint), c.Point) << c.Value << " " << c.Format;
        EXPECT_EQ(FormatDisplayFloat(c.Value, c.Format, cGerman), c.German) << c.Value << " " << c.Format;
    }
    double value = 0;
    EXPECT_TRUE(ParseDisplayFloat("12,5", value, cGerman));
    EXPECT_DOUBLE_EQ(value, 12.5);
    // Blanks around the number are accepted, while text without a number and empty text are
    // refused.
    EXPECT_TRUE(ParseDisplayFloat(" 2400 ", value, cPoint));
    EXPECT_DOUBLE_EQ(value, 2400);
    EXPECT_FALSE(ParseDisplayFloat("abc", value, cPoint));
    EXPECT_FALSE(ParseDisplayFloat("", value, cPoint));
}

TEST(CfgEditTexts, HalvesRoundToEven)
{
    // Unlike the display formats, ties go to the even neighbour: 12.5 becomes 12 but 13.5 becomes
    // 14, and the same holds below zero.
    const struct {
        double Value;
        int Rounded;
    } cases[] = { { 12.5, 12 }, { 13.5, 14 }, { -0.5, 0 }, { -1.5, -2 }, { 0.49, 0 }, { 44.6, 45 }, { -2.5, -2 } };
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalfEven(c.Value), c.Rounded) << c.Value;
    EXPECT_EQ(RoundHalfEven(1e300), 0); // out of range is no undefined cast
}

TEST(CfgEditTexts, PictureLookupOrder)
{
    QTemporaryDir dir;
    // The files stay empty, so the lookup can only go by their names. A failed ASSERT leaves just
    // this lambda, not the test.
    const auto touch = [&dir](const QString &Name) {
        QFile f(dir.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_TRUE(FindExplanationPicture(dir.path(), "Router_D").isEmpty());
    EXPECT_TRUE(FindExplanationPicture(dir.path(), "").isEmpty());
    // The .bmp has to be looked up before the .png exists, because from then on the .png wins for
    // the same name.
    touch("Router_D.bmp");
    EXPECT_EQ(FindExplanationPicture(dir.path(), "Router_D"), dir.filePath("Router_D.bmp"));
    touch("Router_D.png");
    EXPECT_EQ(FindExplanationPicture(dir.path(), "Router_D"), dir.filePath("Router_D.png"));
    // A name with an extension that exists is taken as it stands.
    touch("Router_D.jpg");
    EXPECT_EQ(FindExplanationPicture(dir.path(), "Router_D.jpg"), dir.filePath("Router_D.jpg"));
    // A name with an extension that does not exist falls back to .png.
    EXPECT_EQ(FindExplanationPicture(dir.path(), "Router_D.gif"), dir.filePath("Router_D.png"));
}

TEST(CfgEditTexts, StoredPictureNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub/deeper"));
    // None of the .dxf files is created, so the stored name follows from the paths alone. The
    // separators become backslashes on every platform.
    EXPECT_EQ(StoredPictureName(dir.path(), dir.filePath("sub/deeper/table.dxf")), "sub\\deeper\\table.dxf");
    EXPECT_EQ(StoredPictureName(dir.path(), dir.filePath("table.dxf")), "table.dxf");
    EXPECT_EQ(StoredPictureName(dir.filePath("sub"), dir.filePath("other.dxf")), dir.filePath("other.dxf"));
    // A folder whose name only starts like the DXF folder is elsewhere.
    EXPECT_EQ(StoredPictureName(dir.filePath("sub"), dir.filePath("subway/x.dxf")), dir.filePath("subway/x.dxf"));
}

TEST(CfgEditTexts, PositionButtons)
{
    // Place and edge number are each left out when empty; the position itself is shown only when
    // both are missing.
    const struct {
        const char *PlaceNr;
        const char *EdgeNr;
        int Position;
        const char *Caption;
    } captions[] = { { "12", "1", 0, "T12 D1" }, { "5", "", 1, "T5" }, { "", "2", 1, "D2" }, { "", "", 1, "1" } };
    for (const auto &c : captions)
        EXPECT_EQ(PositionCaption(c.PlaceNr, c.EdgeNr, c.Position), c.Caption) << c.Caption;
    // One image per quarter turn, with negative angles wrapped round: -90 is the same as 270 and
    // gives 3. Angles halfway between go to the even quarter, so 45 (0.5) gives 0 and 135 (1.5)
    // gives 2.
    const struct {
        double Rotation;
        int Index;
    } images[] = { { 0, 0 }, { 90, 1 }, { 180, 2 }, { -90, 3 }, { -180, 2 }, { 45, 0 }, { 135, 2 }, { -45, 0 } };
    for (const auto &c : images)
        EXPECT_EQ(SawPositionImageIndex(c.Rotation), c.Index) << c.Rotation;
}

TEST(CfgEditTexts, ExplanationPictureNames)
{
    using K = TCfgPictureKind;
    // The field index counts within its kind and page: field 1 on page 0 has its own picture for a
    // router but not for a saw. A field without one, or -1 for no field, gets the base picture of
    // the page, and a page without pictures gives an empty name.
    const struct {
        K Kind;
        int Page;
        int Field;
        const char *Name;
    } cases[] = { { K::Router, 0, 1, "Router_D" },  { K::Router, 0, 3, "Router_Ln" },  { K::Router, 0, -1, "Router1_bas" },
                  { K::Router, 1, 2, "Router_Z+" }, { K::Router, 1, 0, "Router2_bas" }, { K::Router, 2, 1, "" },
                  { K::Drill, 1, 3, "Drill2_bas" }, { K::Drill, 0, 2, "Drill_L" },      { K::Saw, 0, 1, "Saw1_bas" },
                  { K::Saw, 1, 3, "Saw_Sx" },       { K::RotatedHolder, 0, 2, "WG1_bas" },
                  { K::SlopedHolder, 0, 0, "WGneig_bas3" }, { K::HorizontalAggregate, 1, 0, "" },
                  { K::HorizontalAggregate, 0, 4, "WG2-4_bas" } };
    for (const auto &c : cases)
        EXPECT_EQ(ExplanationPictureName(c.Kind, c.Page, c.Field), c.Name) << c.Name << " " << c.Page << " " << c.Field;
}

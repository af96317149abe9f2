// DXF colours (palette, colour map, by-layer and by-block resolution), line types and
// rectangles recognised in polylines.

#include "Geometry/EkDxfColors.h"

#include "DxfTestUtils.h"
#include "GeometryTestUtils.h"

#include <gtest/gtest.h>

namespace
{

constexpr qint32 Rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

TEST(DxfColors, PaletteRows)
{
    const std::vector<std::pair<int, qint32>> rows
        = { { 0, Rgb(0, 0, 0) }, { 1, Rgb(255, 0, 0) }, { 2, Rgb(255, 255, 0) },
              { 3, Rgb(0, 255, 0) }, { 4, Rgb(0, 255, 255) }, { 5, Rgb(0, 0, 255) },
              { 6, Rgb(255, 0, 255) }, { 7, Rgb(255, 255, 255) }, { 8, Rgb(65, 65, 65) },
              { 9, Rgb(128, 128, 128) }, { 10, Rgb(255, 0, 0) }, { 11, Rgb(255, 170, 170) },
              { 12, Rgb(189, 0, 0) }, { 13, Rgb(189, 126, 126) }, { 14, Rgb(129, 0, 0) },
              { 15, Rgb(129, 86, 86) }, { 16, Rgb(104, 0, 0) }, { 17, Rgb(104, 69, 69) },
              { 18, Rgb(79, 0, 0) }, { 19, Rgb(79, 53, 53) }, { 20, Rgb(255, 63, 0) },
              { 21, Rgb(255, 191, 170) }, { 90, Rgb(0, 255, 0) }, { 170, Rgb(0, 0, 255) },
              { 250, Rgb(51, 51, 51) }, { 255, Rgb(255, 255, 255) }, { 256, 0 }, { -1, 0 } };
    for (const auto &[index, colour] : rows) {
        SCOPED_TRACE(index);
        EXPECT_EQ(DxfPaletteColor(index), colour);
    }
}

TEST(DxfColors, MapLinesOverrideThePalette)
{
    TDxfColorMap map;
    EXPECT_EQ(map.ColorMap(), nullptr);
    EXPECT_EQ(map.MapDXFToScreen(1), Rgb(255, 0, 0));
    EXPECT_EQ(map.MapDXFToScreen(300), 0);
    map.SetColorMap({ "1=clBlue", "2=kein Name", "3=$0000FF", "4=255", " 5 =CLLIME" });
    EXPECT_EQ(map.MapDXFToScreen(1), Rgb(0, 0, 255));
    EXPECT_EQ(map.MapDXFToScreen(2), 0) << "an unusable text gives black";
    EXPECT_EQ(map.MapDXFToScreen(3), Rgb(255, 0, 0));
    EXPECT_EQ(map.MapDXFToScreen(4), Rgb(255, 0, 0));
    EXPECT_EQ(map.MapDXFToScreen(5), Rgb(0, 255, 0));
    EXPECT_EQ(map.MapDXFToScreen(6), Rgb(255, 0, 255)) << "no line: the palette";
    EXPECT_EQ(map.MapScreenToDXF(Rgb(255, 0, 0)), 0);
    map.SetColorMap({});
    EXPECT_EQ(map.ColorMap()->size(), 5) << "an empty list is ignored";

    // A map without lines of its own follows the published default list.
    const QStringList defaults { "7=clBlack" };
    SetDefaultDxfColorMap(&defaults);
    EXPECT_EQ(DxfColorToScreen(7), 0);
    EXPECT_EQ(DxfColorMap().ColorMap(), &defaults);
    SetDefaultDxfColorMap(nullptr);
    EXPECT_EQ(DxfColorToScreen(7), Rgb(255, 255, 255));
}

TEST(DxfColors, EffectiveColourByLayerAndBlock)
{
    TDxfFile f;
    ReadDxf(f,
        DxfText({ { 0, "SECTION" }, { 2, "TABLES" }, { 0, "TABLE" }, { 2, "LAYER" }, { 0, "LAYER" },
            { 2, "0" }, { 62, "3" }, { 0, "LAYER" }, { 2, "Gruen" }, { 62, "3" }, { 0, "LAYER" },
            { 2, "Offen" }, { 0, "ENDTAB" }, { 0, "ENDSEC" }, { 0, "EOF" } }));
    const auto item = [](const char *layer, int colour) {
        TDxfLine l;
        l.SetLayer(layer);
        l.SetColor(colour);
        return l;
    };
    EXPECT_EQ(DxfEffectiveColor(&f, item("GRUEN", 256)), 3);
    EXPECT_EQ(DxfEffectiveColor(&f, item("Offen", 256)), 7);
    EXPECT_EQ(DxfEffectiveColor(&f, item("Fehlt", 256)), 256);
    EXPECT_EQ(DxfEffectiveColor(&f, item("0", 256)), 7) << "the model's own layer 0 comes first";
    EXPECT_EQ(DxfEffectiveColor(&f, item("Gruen", 0)), 7);
    EXPECT_EQ(DxfEffectiveColor(&f, item("Gruen", 5)), 5);
    EXPECT_EQ(DxfEffectiveColor(nullptr, item("Gruen", 256)), 256);
    EXPECT_EQ(DxfEffectiveColor(nullptr, item("Gruen", -4)), -4);
}

TEST(DxfColors, LineTypes)
{
    EXPECT_EQ(DxfLineTypeToPenStyle("dashdot"), 3);
    EXPECT_EQ(DxfLineTypeToPenStyle("CONTINUOUS"), 0);
    EXPECT_EQ(DxfLineTypeToPenStyle("UserStyle"), 7);
    EXPECT_EQ(DxfLineTypeToPenStyle("PHANTOM"), 0);
    EXPECT_EQ(DxfLineTypeToPenStyle(""), 0);
}

TDxfLwPolyline Poly(std::initializer_list<TVektor> Points, bool Closed)
{
    TDxfLwPolyline p;
    for (const TVektor &v : Points)
        p.AddPoint(v);
    p.SetClosed(Closed);
    return p;
}

TEST(DxfPolylineRect, RecognisesRectangles)
{
    TPolylineRect r;
    ASSERT_TRUE(r.ParsePolyline(
        Poly({ { 0, 0, 0 }, { 100, 0, 0 }, { 100, 40, 0 }, { 0, 40, 0 } }, true), false));
    EXPECT_TRUE(SameBits(r.Dim(), { 100, 40, 0 }));
    EXPECT_TRUE(SameBits(r.Dir0(), { 1, 0, 0 }));
    EXPECT_TRUE(SameBits(r.Dir1(), { 0, 1, 0 }));
    EXPECT_TRUE(SameBits(r.Base0(), { 0, 20, 0 }));
    EXPECT_TRUE(SameBits(r.Base1(), { 100, 20, 0 }));
    EXPECT_TRUE(SameBits(r.DiagP1(), { 100, 40, 0 }));
    EXPECT_TRUE(r.IsAchsparallel());
    EXPECT_THROW(r.GetEdges(4), EPolylineRect);
    EXPECT_THROW(r.GetVertexes(-1), EPolylineRect);

    ASSERT_TRUE(r.ParsePolyline(
        Poly({ { 0, 40, 0 }, { 0, 0, 0 }, { 100, 0, 0 }, { 100, 40, 0 } }, true), true));
    EXPECT_TRUE(SameBits(r.Dim(), { 100, 40, 0 })) << "normalised: the longer side first";
    EXPECT_TRUE(r.Normalized());

    struct TCase {
        const char *Name;
        TDxfLwPolyline P;
        bool Valid;
    };
    TDxfLwPolyline bulged = Poly({ { 0, 0, 0 }, { 10, 0, 0 }, { 10, 5, 0 }, { 0, 5, 0 } }, true);
    bulged.GetVertex(2)->SetTPhi4(0.1L);
    TCase cases[] = {
        { "open, last vertex on the first",
            Poly({ { 0, 0, 0 }, { 10, 0, 0 }, { 10, 5, 0 }, { 0, 5, 0 }, { 0, 0, 0 } }, false),
            true },
        { "closed with a redundant corner vertex",
            Poly({ { 5, 0, 0 }, { 10, 0, 0 }, { 10, 5, 0 }, { 0, 5, 0 }, { 0, 0, 0 } }, true),
            true },
        { "open four vertices",
            Poly({ { 0, 0, 0 }, { 10, 0, 0 }, { 10, 5, 0 }, { 0, 5, 0 } }, false), false },
        { "parallelogram",
            Poly({ { 0, 0, 0 }, { 10, 0, 0 }, { 15, 8.66L, 0 }, { 5, 8.66L, 0 } }, true), false },
        { "a bulge", std::move(bulged), false },
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(r.ParsePolyline(c.P, false), c.Valid);
        if (!c.Valid) {
            try {
                r.Dim();
                ADD_FAILURE() << "no error";
            } catch (const EPolylineRect &e) {
                EXPECT_EQ(e.Message(), "TPolylineRect: Data not valid!");
            }
        }
    }
}

} // namespace

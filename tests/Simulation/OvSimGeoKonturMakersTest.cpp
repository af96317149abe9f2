/*
 * Checks how simulated moves become drawing elements: which part of a move lies below the panel
 * surface at Z 0, which tools leave a mark there, and what shape it has. The tests build lines and
 * arcs by hand, give them a tool and pass a drawing maker to Accept; the maker fills the TKontur
 * it was constructed with, which the test then reads from Head() on. The kontur is declared before
 * its maker, since the maker works on it.
 */
#include "Simulation/OvSimGeoKonturMakers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Follows the chain from Head() until NextElement() gives null, so an empty kontur counts 0.
int KonturCount(const TKontur &Kontur)
{
    int n = 0;
    for (TElement *e = Kontur.Head(); e != nullptr; e = e->NextElement())
        ++n;
    return n;
}

// Ax and Bx are compared only when Kept is true; in the rows where nothing is kept their values
// are not read.
struct TClipCase {
    const char *Name;
    double Za;
    double Zb;
    bool Kept;
    double Ax; // of A after clipping (A at X 0, B at X 10)
    double Bx;
};

TEST(SimDrawing, ClippingBelowThePanelZero)
{
    // The cut lies where the line crosses Z 0: from Z 5 to Z -5 that is 5 / 10 of the way, so A
    // moves from X 0 to X 5 and B stays at X 10. A line that merely lies on the surface counts as
    // nothing to keep.
    const TClipCase cases[] = {
        { "from Z 5 to Z -5: from the midpoint on", 5, -5, true, 5, 10 },
        { "from Z -5 to Z 5: up to the midpoint", -5, 5, true, 0, 5 },
        { "just above zero to Z 2: nothing", 3e-4, 2, false, 0, 10 },
        { "both below", -1, -2, true, 0, 10 },
        { "both on the surface", 0, 0, false, 0, 10 },
    };
    for (const TClipCase &c : cases) {
        TVektor a = TVektor::Create(0, 0, c.Za);
        TVektor b = TVektor::Create(10, 0, c.Zb);
        ASSERT_EQ(SimClipBelowZ0(a, b), c.Kept) << c.Name;
        if (!c.Kept)
            continue;
        EXPECT_NEAR(double(a.x), c.Ax, 1e-12) << c.Name;
        EXPECT_NEAR(double(b.x), c.Bx, 1e-12) << c.Name;
        EXPECT_LE(double(a.z), 0) << c.Name;
        EXPECT_LE(double(b.z), 0) << c.Name;
    }
}

TEST(SimDrawing, FootprintByToolClass)
{
    EXPECT_TRUE(SimToolLeavesFootprint(0, TVektor::Create(0, 0, -1)));
    EXPECT_FALSE(SimToolLeavesFootprint(1, TVektor::Create(1, 0, 0)));
    // Class 2 depends on the direction: slanted it leaves a footprint, lying flat it does not.
    // Class 3 leaves one with the same flat direction that classes 1 and 2 are refused for.
    EXPECT_TRUE(SimToolLeavesFootprint(2, TVektor::Create(0.5, 0, 0.5)));
    EXPECT_FALSE(SimToolLeavesFootprint(2, TVektor::Create(1, 0, 0)));
    EXPECT_TRUE(SimToolLeavesFootprint(3, TVektor::Create(1, 0, 0)));
}

// Builds a move with a single cylindrical tool that points straight down. The line shares
// ownership of the tool, so it stays valid after this function returns.
std::shared_ptr<TSimLine> DrawingLine(bool Fast, const TVektor &A, const TVektor &B, int ToolClass, double Width)
{
    auto line = std::make_shared<TSimLine>(1);
    line->Fast = Fast;
    line->PosStart = A;
    line->PosEnd = B;
    auto tool = std::make_shared<TSimCylToolShape>(Width, 50, 0);
    tool->SetToolClass(ToolClass);
    tool->SetToolDir(TVektor::Create(0, 0, -1));
    line->ToolList.Add(tool);
    return line;
}

TEST(SimDrawing, PathsLeaveRapidMovesOutAndDrillsLeaveCircles)
{
    TKontur programmed;
    TKontur travelled;
    TSimGeoKonturMaker path(programmed);
    TSimGeoInterpolationKonturMaker way(travelled);
    const auto rapid = DrawingLine(true, TVektor::Create(0, 0, 20), TVektor::Create(0, 0, 2), 0, 8);
    const auto drill = DrawingLine(false, TVektor::Create(30, 40, 2), TVektor::Create(30, 40, -12), 0, 8);
    const auto mill = DrawingLine(false, TVektor::Create(0, 0, -5), TVektor::Create(100, 0, -5), 1, 20);
    // Both makers get the same three moves. The rapid one may not appear in either kontur, which
    // leaves two elements each, in the order of the moves: the drill's first, then the mill's.
    for (const auto &element : { rapid, drill, mill }) {
        element->Accept(&path);
        element->Accept(&way);
    }
    ASSERT_EQ(KonturCount(programmed), 2);
    ASSERT_EQ(KonturCount(travelled), 2);
    auto *circle = dynamic_cast<TFilledCircle *>(travelled.Head());
    ASSERT_NE(circle, nullptr);
    // The radius is half the drill's width of 8. The circle lies on the surface at Z 0, although
    // the move ends at Z -12.
    EXPECT_EQ(circle->Radius(), 4);
    EXPECT_EQ(circle->PM().x, 30);
    EXPECT_EQ(circle->PM().z, 0);
    auto *groove = dynamic_cast<TGerade *>(travelled.Head()->NextElement());
    ASSERT_NE(groove, nullptr);
    EXPECT_EQ(groove->Width(), 20);
    EXPECT_EQ(groove->Color(), clYellow);
}

// A drill from the side (an end-face dowel) leaves the hole it bores: from where its move
// starts to how deep it goes along its axis, as wide as the drill, not the drill's whole
// length (65 mm here for a hole 12 deep); one bored the other way lies on the other side
// of its start, and a move across the drill's axis bores nothing.
TEST(SimDrawing, ASideDrillLeavesTheHoleItBores)
{
    // The drill is 8 wide, so each hole reaches 4 to both sides of its axis: at Y 100 from 96 to
    // 104. Its length is the travel along the axis, 12 from X 500 down to X 488 in the second
    // case. The last move runs along Y with the axis along X, so its depth is 0.
    const struct {
        const char *Kind;
        TVektor Dir;
        TVektor From;
        TVektor To;
        bool Drawn;
        double MinX, MaxX, MinY, MaxY;
    } cases[] = {
        { "into the left end", TVektor::Create(1, 0, 0), TVektor::Create(0, 100, -8), TVektor::Create(12, 100, -8), true,
            0, 12, 96, 104 },
        { "into the right end", TVektor::Create(-1, 0, 0), TVektor::Create(500, 60, -8), TVektor::Create(488, 60, -8),
            true, 488, 500, 56, 64 },
        { "into the front edge", TVektor::Create(0, 1, 0), TVektor::Create(200, 0, -8), TVektor::Create(200, 30, -8),
            true, 196, 204, 0, 30 },
        { "across its axis", TVektor::Create(1, 0, 0), TVektor::Create(0, 100, -8), TVektor::Create(0, 140, -8), false,
            0, 0, 0, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Kind);
        TKontur travelled;
        TSimGeoInterpolationKonturMaker way(travelled);
        auto line = std::make_shared<TSimLine>(1);
        line->PosStart = c.From;
        line->PosEnd = c.To;
        auto tool = std::make_shared<TSimCylToolShape>(8, 65, 0);
        tool->SetToolClass(0);
        tool->SetToolDir(c.Dir);
        line->ToolList.Add(tool);
        line->Accept(&way);
        if (!c.Drawn) {
            EXPECT_EQ(KonturCount(travelled), 0);
            continue;
        }
        ASSERT_EQ(KonturCount(travelled), 1);
        auto *hole = dynamic_cast<TRectangle *>(travelled.Head());
        ASSERT_NE(hole, nullptr);
        // The corners are compared by their extent in X and Y, so it does not matter with which
        // corner the rectangle starts or which way round it goes.
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const TVektor &p : { hole->P0(), hole->P1(), hole->P2(), hole->P3() }) {
            minX = std::min(minX, double(p.x));
            maxX = std::max(maxX, double(p.x));
            minY = std::min(minY, double(p.y));
            maxY = std::max(maxY, double(p.y));
        }
        EXPECT_NEAR(minX, c.MinX, 1e-9);
        EXPECT_NEAR(maxX, c.MaxX, 1e-9);
        EXPECT_NEAR(minY, c.MinY, 1e-9);
        EXPECT_NEAR(maxY, c.MaxY, 1e-9);
    }
}

TEST(SimDrawing, ArcsBecomePolylines)
{
    TKontur programmed;
    TSimGeoKonturMaker path(programmed);
    auto arc = std::make_shared<TSimArc>(1);
    arc->Center = TVektor();
    arc->PosStart = TVektor::Create(10, 0, 0);
    arc->PosEnd = TVektor::Create(0, 10, 0);
    arc->BaseX = TVektor::Create(10, 0, 0);
    arc->BaseY = TVektor::Create(0, 10, 0);
    // The same end point could be reached by a quarter turn of +90; -270 takes the long way round,
    // through Y -10 and X -10. The base vectors have the length of the radius, 10. The arc has no
    // tool and still has to be drawn.
    arc->Angle = -270;
    arc->Accept(&path);
    ASSERT_EQ(KonturCount(programmed), 1);
    auto *polyline = dynamic_cast<TPolyline *>(programmed.Head());
    ASSERT_NE(polyline, nullptr);
    // The highest index must be at least 3, so a straight chord from start to end does not pass
    // for the arc.
    EXPECT_GT(polyline->MaxIndex(), 2);
}

} // namespace

#include "Generator/OvNcKonturTesselator.h"
#include "Geometry/EkBasicGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
struct TTessTestPt {
    double x;
    double y;
};

std::unique_ptr<TNC_KN> TessTestPolygon(const std::vector<TTessTestPt> &P)
{
    auto k = std::make_unique<TNC_KN>();
    k->SetData({ P[0].x, P[0].y, 0 }, 0, 100, 0, 0);
    for (size_t i = 0; i < P.size(); ++i) {
        const TTessTestPt a = P[i], b = P[(i + 1) % P.size()];
        auto l = std::make_unique<TK_Gerade>();
        l->Init(0, { a.x, a.y, 0 }, { b.x, b.y, 0 }, 0, 0, 100, 0);
        k->AddElement(std::move(l));
    }
    k->CalcTopologyClosed();
    return k;
}

// A full circle as one arc, clockwise for Sweep < 0.
std::unique_ptr<TNC_KN> TessTestCircle(double X, double Y, double R, double Sweep)
{
    auto k = std::make_unique<TNC_KN>();
    k->SetData({ X + R, Y, 0 }, 0, 100, 0, 0);
    auto a = std::make_unique<TK_Bogen>();
    a->Init(0, { X, Y, 0 }, { X + R, Y, 0 }, 0, 0, Sweep, 100, 0);
    k->AddElement(std::move(a));
    k->CalcTopologyClosed();
    return k;
}

int TessTestCount(const TNC_KN &K, const char *ClassName)
{
    int n = 0;
    for (TRefNode *e : K.Elements())
        n += e->ClassName() == QLatin1String(ClassName);
    return n;
}

// The loop closes: every element starts where the one before ends.
void TessTestExpectChained(const TNC_KN &K)
{
    for (TRefNode *n : K.Elements()) {
        const auto *e = static_cast<TK_Element *>(n);
        const auto *prev = static_cast<TK_Element *>(n->Prev() ? n->Prev() : K.Elements().Tail());
        EXPECT_LT(double(Abstand2D(prev->P1(), e->P0())), 1e-6);
    }
}
} // namespace

TEST(NcKonturTesselator, GivesTheLoopsOfPositiveWinding)
{
    const double pi = std::numbers::pi;
    const struct {
        const char *Name;
        std::vector<TTessTestPt> Outline;
        // Circle island: centre, radius (0: none).
        double IX, IY, IR;
        int Loops;
        int Islands;
        double Area;
        double IslandArea;
    } cases[] = {
        { "counter-clockwise rectangle", { { 0, 0 }, { 200, 0 }, { 200, 100 }, { 0, 100 } }, 0, 0, 0, 1, 0, 20000, 0 },
        { "clockwise rectangle", { { 0, 0 }, { 0, 100 }, { 200, 100 }, { 200, 0 } }, 0, 0, 0, 0, 0, 0, 0 },
        // One lobe of the figure eight turned inside out: only the positive lobe stays.
        { "figure eight", { { 0, 0 }, { 100, 100 }, { 100, 0 }, { 0, 100 } }, 0, 0, 0, 1, 0, 2500, 0 },
        { "round island", { { 0, 0 }, { 200, 0 }, { 200, 100 }, { 0, 100 } }, 100, 50, 20, 1, 1, 20000, pi * 400 },
        // An island across the outline: the outline runs around the island's outside.
        { "island across the outline", { { 0, 0 }, { 200, 0 }, { 200, 100 }, { 0, 100 } }, 200, 50, 20, 1, 0,
            20000 - pi * 200, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto k = TessTestPolygon(c.Outline);
        if (c.IR > 0)
            k->SubKonturs().Append(TessTestCircle(c.IX, c.IY, c.IR, -2 * pi));
        const std::unique_ptr<TRefList> loops = NcKonturTesselate(k.get());
        ASSERT_TRUE(loops);
        ASSERT_EQ(loops->Size(), c.Loops);
        if (c.Loops == 0)
            continue;
        const auto *loop = static_cast<TNC_KN *>(loops->Head());
        EXPECT_TRUE(loop->Positiv());
        EXPECT_NEAR(double(loop->Flaeche), c.Area, c.Area * 1e-4);
        TessTestExpectChained(*loop);
        ASSERT_EQ(loop->SubKonturs().Size(), c.Islands);
        if (c.IR == 0) {
            EXPECT_EQ(TessTestCount(*loop, "TK_Bogen"), 0);
        } else if (c.Islands == 0) {
            // The cut island comes back as a rebuilt half circle, not as chords.
            EXPECT_EQ(TessTestCount(*loop, "TK_Bogen"), 1);
        }
        if (c.Islands == 1) {
            const auto *island = static_cast<TNC_KN *>(loop->SubKonturs().Head());
            EXPECT_FALSE(island->Positiv());
            EXPECT_EQ(TessTestCount(*island, "TK_Gerade"), 0);
            EXPECT_GE(TessTestCount(*island, "TK_Bogen"), 1);
            // Vertices are rounded to 1/10000 before tessellation.
            EXPECT_NEAR(double(island->Flaeche), c.IslandArea, c.IslandArea * 1e-5);
            TessTestExpectChained(*island);
        }
        if (std::string(c.Name) == "counter-clockwise rectangle") {
            EXPECT_EQ(TessTestCount(*loop, "TK_Gerade"), 4);
        }
    }
    EXPECT_FALSE(NcKonturTesselate(nullptr));
}

TEST(NcKonturTesselator, AnIslandOnTheOutlineLeavesNoTurnedOverArc)
{
    // An outline circle and an island on the same circle, their chords issued from
    // other start angles: what stays are slivers at most, never an almost full turn
    // rebuilt from a short step backwards along the circle.
    const double pi = std::numbers::pi;
    for (const double start : { 0.0, 0.3, 1.0, 2.5 }) {
        SCOPED_TRACE(start);
        auto k = TessTestCircle(100, 60, 14, 2 * pi);
        auto island = std::make_unique<TNC_KN>();
        const TVektor s { 100 + 14 * std::cos(start), 60 + 14 * std::sin(start), 0 };
        island->SetData(s, 0, 100, 0, 0);
        auto a = std::make_unique<TK_Bogen>();
        a->Init(0, { 100, 60, 0 }, s, 0, 0, -2 * pi, 100, 0);
        island->AddElement(std::move(a));
        island->CalcTopologyClosed();
        k->SubKonturs().Append(std::move(island));
        const std::unique_ptr<TRefList> loops = NcKonturTesselate(k.get());
        ASSERT_TRUE(loops);
        for (TRefNode *n : *loops)
            EXPECT_LT(double(static_cast<TNC_KN *>(n)->Flaeche), 1.0);
    }
}
TEST(NcKonturTesselator, ALoopClosedByACrossingKeepsItsOwnEdges)
{
    // An offset chain whose tail crosses its head: the positive loop is the triangle
    // between the crossing and two vertices that are joined by an element of their own.
    // Both of those vertices were merged into the crossing, which must not make that
    // element the edge from the crossing.
    auto k = TessTestPolygon({ { 109.659, 149.375 }, { 95.217, 150.308 }, { 86.525, 147.817 }, { 87.078, 155.304 },
        { 96.969, 150.810 }, { 118.065, 141.224 } });
    const std::unique_ptr<TRefList> loops = NcKonturTesselate(k.get());
    ASSERT_EQ(loops->Size(), 1);
    const auto *loop = static_cast<TNC_KN *>(loops->Head());
    EXPECT_TRUE(loop->Positiv());
    EXPECT_EQ(loop->ElementCount(), 3);
    EXPECT_NEAR(double(loop->Flaeche), 42.27, 0.01);
    TessTestExpectChained(*loop);
}

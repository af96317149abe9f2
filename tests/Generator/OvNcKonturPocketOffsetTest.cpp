#include "Generator/OvNcKonturPocketOffset.h"
#include "Generator/OvNcKonturTesselator.h"
#include "Geometry/EkBasicGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
struct TPoTestPt {
    double x;
    double y;
};

// One element of a test chain: a line A to B, or (Arc) an arc about M from A by Sweep.
struct TPoTestEl {
    bool Arc;
    TPoTestPt A;
    TPoTestPt B; // the line's end, or the arc's centre
    double Sweep = 0;
};

std::unique_ptr<TNC_KN> PoTestChain(const std::vector<TPoTestEl> &Els)
{
    auto k = std::make_unique<TNC_KN>();
    k->SetData({ Els[0].A.x, Els[0].A.y, 0 }, 5, 100, 0, 0);
    for (const TPoTestEl &e : Els) {
        if (e.Arc) {
            auto a = std::make_unique<TK_Bogen>();
            a->Init(0, { e.B.x, e.B.y, 0 }, { e.A.x, e.A.y, 0 }, 5, 5, e.Sweep, 100, 0);
            k->AddElement(std::move(a));
        } else {
            auto l = std::make_unique<TK_Gerade>();
            l->Init(0, { e.A.x, e.A.y, 0 }, { e.B.x, e.B.y, 0 }, 5, 5, 100, 0);
            k->AddElement(std::move(l));
        }
    }
    return k;
}

TK_Element *PoTestAt(const TNC_KN &K, int I)
{
    TRefNode *n = K.Elements().Head();
    for (int i = 0; i < I && n; ++i)
        n = n->Next();
    return static_cast<TK_Element *>(n);
}

void PoTestExpectChained(const TNC_KN &K)
{
    for (TRefNode *n : K.Elements()) {
        const auto *e = static_cast<TK_Element *>(n);
        const auto *prev = static_cast<TK_Element *>(n->Prev() ? n->Prev() : K.Elements().Tail());
        EXPECT_LT(double(Abstand2D(prev->P1(), e->P0())), 1e-6);
    }
}
} // namespace

// One gap in each chain, after element Before. Where the neighbours' curves cross near
// the gap they meet at that corner (not at the middle of the gap, nor at the arc's
// start); far from it the simpler rules hold.
TEST(NcPocketCloseGaps, NeighboursMeetAtTheirCrossingWhenItIsNearTheGap)
{
    const double a120 = -2 * std::numbers::pi / 3;
    const TPoTestPt arcStart { 13 + 5 * std::cos(a120), 4 + 5 * std::sin(a120) };
    const struct {
        const char *Name;
        std::vector<TPoTestEl> Chain;
        int Before;
        TPoTestPt Corner; // where both ends are after closing
    } cases[] = {
        { "two lines, crossing near the gap (the middle would be 10.1/0.1)",
            { { false, { 0, 0 }, { 10, 0 } }, { false, { 10.2, 0.2 }, { 10.2, 10 } }, { false, { 10.2, 10 }, { 0, 10 } },
                { false, { 0, 10 }, { 0, 0 } } },
            0, { 10.2, 0 } },
        { "two lines nearly parallel, crossing far away: the middle of the gap",
            { { false, { 0, 0 }, { 10, 0 } }, { false, { 10.2, 0.2 }, { 20, 0.4 } }, { false, { 20, 0.4 }, { 20, 10 } },
                { false, { 20, 10 }, { 0, 10 } }, { false, { 0, 10 }, { 0, 0 } } },
            0, { 10.1, 0.1 } },
        { "a line before an arc crossing it near the gap (the arc's start would be 10.5/-0.33)",
            { { false, { 0, 0 }, { 9.8, 0 } }, { true, arcStart, { 13, 4 }, -a120 }, { false, { 18, 4 }, { 18, 10 } },
                { false, { 18, 10 }, { 0, 10 } }, { false, { 0, 10 }, { 0, 0 } } },
            0, { 10, 0 } },
        { "an arc before a line that misses its circle: the line starts at the arc's end",
            { { true, { 0, -5 }, { 0, 0 }, std::numbers::pi }, { false, { -0.2, 5.3 }, { -10, 5.3 } },
                { false, { -10, 5.3 }, { -10, -5 } }, { false, { -10, -5 }, { 0, -5 } } },
            0, { 0, 5 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto k = PoTestChain(c.Chain);
        NcPocketCloseGaps(*k);
        PoTestExpectChained(*k);
        const TVektor end = PoTestAt(*k, c.Before)->P1();
        EXPECT_NEAR(double(end.x), c.Corner.x, 1e-6);
        EXPECT_NEAR(double(end.y), c.Corner.y, 1e-6);
        // The elements away from the gap are untouched.
        EXPECT_EQ(k->ElementCount(), int(c.Chain.size()));
        const TVektor last = PoTestAt(*k, int(c.Chain.size()) - 1)->P1();
        EXPECT_NEAR(double(last.x), c.Chain.front().A.x, 1e-9);
        EXPECT_NEAR(double(last.y), c.Chain.front().A.y, 1e-9);
    }
}

// A circular segment larger than a half circle (chord at y = -6 of a circle of radius 10)
// offset inwards by 2: the moved chord crosses the shrunk arc twice, both crossings on
// both elements, at each of its two corners. Both are kept whole, split at the crossings
// and joined by a line from the chord's end to the arc's start; the loop splitter then
// keeps exactly the segment of radius 8 above y = -4.
TEST(NcPocketChainOffset, NeighboursCrossingTwiceAreSplitAtBothAndJoinedByALine)
{
    const double a0 = std::atan2(-6.0, 8.0);
    auto k = PoTestChain({ { false, { -8, -6 }, { 8, -6 } }, { true, { 8, -6 }, { 0, 0 }, std::numbers::pi - 2 * a0 } });
    k->CalcTopologyClosed();
    ASSERT_TRUE(k->Positiv());
    NcPocketChainOffset(*k, 2);
    PoTestExpectChained(*k);
    // The join: from the moved chord's end (8/-4) to the shrunk arc's start (6.4/-4.8).
    int joins = 0;
    for (TRefNode *n : k->Elements()) {
        const auto *e = static_cast<TK_Element *>(n);
        joins += Abstand2D(e->P0(), TVektor { 8, -4, 0 }) < 1e-6 && Abstand2D(e->P1(), TVektor { 6.4, -4.8, 0 }) < 1e-6;
    }
    EXPECT_EQ(joins, 1);
    // Pieces of the arc between the crossings stay in the chain: an arc through the
    // right crossing (angle -30 degrees) ends there or starts there.
    const TVektor right { std::sqrt(48.0), -4, 0 };
    int atRight = 0;
    for (TRefNode *n : k->Elements())
        atRight += Abstand2D(static_cast<TK_Element *>(n)->P0(), right) < 1e-6;
    EXPECT_GE(atRight, 2);

    // As the ring computation does: pieces cut to nothing go before the splitter.
    for (TRefNode *n = k->Elements().Head(); n;) {
        TRefNode *next = n->Next();
        if (static_cast<TK_Element *>(n)->Laenge() < 0.001)
            k->Elements().Delete(n);
        n = next;
    }
    PoTestExpectChained(*k);
    k->CalcTopologyClosed();
    std::unique_ptr<TRefList> loops = NcKonturTesselate(k.get());
    ASSERT_TRUE(loops && loops->Head());
    ASSERT_EQ(loops->Size(), 1);
    const auto *loop = static_cast<TNC_KN *>(loops->Head());
    // The disc of radius 8 without its part below y = -4.
    const double r = 8, h = 4;
    const double expected = std::numbers::pi * r * r - (r * r * std::acos(h / r) - h * std::sqrt(r * r - h * h));
    EXPECT_NEAR(double(loop->Flaeche), expected, 0.05);
    for (TRefNode *n : loop->Elements()) {
        const auto *e = static_cast<TK_Element *>(n);
        for (const TVektor &p : { e->P0(), e->P1() }) {
            EXPECT_GE(double(p.y), -4 - 1e-3);
            EXPECT_LE(std::hypot(double(p.x), double(p.y)), r + 1e-3);
        }
    }
}

// Crossings become common end points before the splitter sees the chain: an outline
// crossing itself, and an island running out over the outline; a touch at an element's
// end splits nothing.
TEST(NcPocketSplitCrossings, CrossingsBecomeEndPointsOfBothElements)
{
    // A bow tie: its first and third edges cross at 5/5.
    auto tie = PoTestChain({ { false, { 0, 0 }, { 10, 10 } }, { false, { 10, 10 }, { 10, 0 } },
        { false, { 10, 0 }, { 0, 10 } }, { false, { 0, 10 }, { 0, 0 } } });
    NcPocketSplitCrossings(*tie);
    EXPECT_EQ(tie->ElementCount(), 6);
    PoTestExpectChained(*tie);
    int atCross = 0;
    for (TRefNode *n : tie->Elements())
        atCross += Abstand2D(static_cast<TK_Element *>(n)->P0(), TVektor { 5, 5, 0 }) < 1e-9;
    EXPECT_EQ(atCross, 2);

    // A square island over the right edge of a 20 x 10 rectangle: the edge and the
    // island's top and bottom are split at 20/3 and 20/7; the island's corner touching
    // nothing stays whole.
    auto box = PoTestChain({ { false, { 0, 0 }, { 20, 0 } }, { false, { 20, 0 }, { 20, 10 } },
        { false, { 20, 10 }, { 0, 10 } }, { false, { 0, 10 }, { 0, 0 } } });
    box->SubKonturs().Append(PoTestChain({ { false, { 18, 3 }, { 18, 7 } }, { false, { 18, 7 }, { 22, 7 } },
        { false, { 22, 7 }, { 22, 3 } }, { false, { 22, 3 }, { 18, 3 } } }));
    NcPocketSplitCrossings(*box);
    EXPECT_EQ(box->ElementCount(), 6);
    const auto *island = static_cast<TNC_KN *>(box->SubKonturs().Head());
    EXPECT_EQ(island->ElementCount(), 6);
    PoTestExpectChained(*box);
    PoTestExpectChained(*island);
}

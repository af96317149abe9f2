// The saw cuts around the parts of a sheet: lines at half the cut width, merged where
// they overlap, joined where they meet, and their ends as the saw is sent.

#include "Nesting/OvNestedCuts.h"

#include <gtest/gtest.h>

namespace
{

class TRecordingCutter : public TEkInterfacedObject, public virtual INestedCutter
{
public:
    std::vector<std::vector<TCutPos>> Cuts;
    void StartCut(Extended X, Extended Y) override { Cuts.push_back({ { X, Y } }); }
    void MakeCut(Extended X, Extended Y) override { Cuts.back().push_back({ X, Y }); }
    void EndCut(Extended X, Extended Y) override { Cuts.back().push_back({ X, Y }); }
};

// A sheet of 2000 x 1000 with parts placed by cuts along Y, one part per strip.
std::unique_ptr<TCutTree> NestedCutsSheet(const std::vector<std::pair<Extended, Extended>> &Parts,
    Extended Blade, Extended OfsX = 100, Extended OfsY = 100)
{
    auto tree = std::make_unique<TCutTree>(2000 + OfsX, 1000 + OfsY, OfsX, OfsY, 0, 0);
    TCutNode *node = tree->RootNode();
    for (const auto &[dx, dy] : Parts) {
        node->CutInY(dx, Blade);
        TCutNode *piece = node->LeftNode();
        piece->CutInX(dy, Blade);
        TCutPart part;
        part.SetLeng(dx);
        part.SetWidth(dy);
        piece->LeftNode()->SetPart(&part);
        node = node->RightNode();
    }
    return tree;
}

std::shared_ptr<TNestedCutResolver> NestedCutsOf(TCutTree &Tree, Extended Radius)
{
    auto r = std::make_shared<TNestedCutResolver>(Radius);
    r->Visit(&Tree);
    return r;
}

TEST(NestedCuts, OnePartIsOneClosedCut)
{
    const auto tree = NestedCutsSheet({ { 500, 300 } }, 4);
    const auto r = NestedCutsOf(*tree, 2);
    ASSERT_EQ(r->CutCount(), 1);
    const std::vector<TCutPos> &cut = r->Cuts().front();
    ASSERT_EQ(cut.size(), 5u);
    EXPECT_TRUE(cut.front() == cut.back());
    EXPECT_TRUE((cut.front() == TCutPos { 98, 98 }));
    EXPECT_DOUBLE_EQ(static_cast<double>(r->CalcCutLength()), 1616);

    auto cutter = std::make_shared<TRecordingCutter>();
    r->MakeCuts(cutter.get());
    ASSERT_EQ(cutter->Cuts.size(), 1u);
    // Both ends lie far from the lower and left edges: drawn back by half the radius.
    EXPECT_TRUE((cutter->Cuts[0].front() == TCutPos { 99, 98 }));
    EXPECT_TRUE((cutter->Cuts[0].back() == TCutPos { 98, 99 }));
}

TEST(NestedCuts, SharedAndSeparateLines)
{
    // Facing edges one cut width apart share their line: 3 horizontal lines become 2
    // (lower and upper edges merge across both parts), the shared vertical one is one.
    const auto shared = NestedCutsSheet({ { 500, 300 }, { 400, 300 } }, 4);
    const auto r = NestedCutsOf(*shared, 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(r->CalcCutLength()), 2 * 908 + 3 * 304);
    // With a wider gap the lines stay apart.
    const auto apart = NestedCutsSheet({ { 500, 300 }, { 400, 300 } }, 10);
    EXPECT_DOUBLE_EQ(static_cast<double>(NestedCutsOf(*apart, 2)->CalcCutLength()), 2 * (2 * 504 + 2 * 304) - 200);
    // An empty sheet has no cuts.
    TCutTree empty(1000, 1000, 0, 0, 0, 0);
    const auto none = NestedCutsOf(empty, 2);
    EXPECT_EQ(none->CutCount(), 0);
    EXPECT_EQ(none->CalcCutLength(), 0);
}

TEST(NestedCuts, EndsNearTheLowerEdgeStartOutsideTheSheet)
{
    const auto tree = NestedCutsSheet({ { 500, 300 } }, 4, 20, 20);
    const auto r = NestedCutsOf(*tree, 2);
    auto cutter = std::make_shared<TRecordingCutter>();
    r->MakeCuts(cutter.get());
    ASSERT_EQ(cutter->Cuts.size(), 1u);
    // The first segment runs along X from x = 18 (within 52 of the edge): it starts at -12.
    EXPECT_TRUE((cutter->Cuts[0].front() == TCutPos { -12, 18 }));
    // The last runs along Y down to y = 18: it ends at -12.
    EXPECT_TRUE((cutter->Cuts[0].back() == TCutPos { 18, -12 }));
}

} // namespace

// The passes over a sheet's cut tree (strips sorted, rest pieces joined) and the walker
// that reports where every part lies.

#include "Nesting/OvCutListGenerator.h"
#include "Nesting/OvCutTreeOptimizer.h"

#include <gtest/gtest.h>

namespace
{

// Fills the node exactly, so no pass sees a gap around the part. The node keeps a copy, which lets
// the local part end here.
void CutTreePutPart(TCutNode *Node, const QString &Name)
{
    TCutPart part;
    part.SetName(Name);
    part.SetLeng(Node->DimX());
    part.SetWidth(Node->DimY());
    Node->SetPart(&part);
}

// The leaves from the lower (left) edge of a strip along its right nodes.
std::vector<std::pair<QString, Extended>> CutTreeStrip(const TCutNode *Node, bool InX)
{
    std::vector<std::pair<QString, Extended>> pieces;
    // Each cut node contributes its left piece and continues to the right. The walk ends at an
    // uncut node, which is itself the last piece, or at null when the last cut left no right
    // piece.
    for (; Node; Node = Node->RightNode()) {
        const TCutNode *leaf = Node->CutDirection() == TCutDirection::cdCutNone ? Node : Node->LeftNode();
        // An empty leaf is listed as "rest". The offset is the one across the cuts: Y for cuts
        // along X, X for cuts along Y.
        pieces.emplace_back(leaf->Part() ? leaf->Part()->Name() : QStringLiteral("rest"),
            InX ? leaf->OfsY() : leaf->OfsX());
        if (leaf == Node)
            break;
    }
    return pieces;
}

TEST(CutTreeOptimizer, StripSorterPutsTheLargestPieceFirstAndTheRestLast)
{
    // The three pieces and their cuts take 300 + 500 + 200 + 3 * 4 = 1012 of the 1100, which
    // leaves the rest piece of 88.
    TCutTree tree(1000, 1100, 0, 0, 0, 0);
    TCutNode *n = tree.RootNode();
    const std::pair<const char *, Extended> pieces[] = { { "A", 300 }, { "B", 500 }, { "C", 200 } };
    for (const auto &[name, height] : pieces) {
        n->CutInX(height, 4);
        CutTreePutPart(n->LeftNode(), QString::fromLatin1(name));
        n = n->RightNode();
    }
    ASSERT_NE(n, nullptr); // the rest piece, 88 high
    TCutTreeStripSorter(4).Optimize(&tree);
    // Every offset is the previous one plus piece and blade: 0 + 504 = 504, 504 + 304 = 808, 808 +
    // 204 = 1012. The rest stays last although the order of the parts changes.
    const std::vector<std::pair<QString, Extended>> expected
        = { { "B", 0 }, { "A", 504 }, { "C", 808 }, { "rest", 1012 } };
    EXPECT_EQ(CutTreeStrip(tree.RootNode(), true), expected);
    EXPECT_EQ(tree.RootNode()->CutPosition(), 500);
    // The second cut lies at the start of A plus its height, 504 + 300 = 804, so cut positions
    // must be recomputed along with the order.
    EXPECT_EQ(tree.RootNode()->RightNode()->CutPosition(), 804);
}

TEST(CutTreeOptimizer, TwoLeavesOfACutAcross)
{
    struct TCase {
        Extended Right;
        bool Swapped;
    };
    // 600 against 400 is swapped, but 400.05 is not: so small a difference counts as equal and
    // does not disturb the order.
    for (const TCase c : { TCase { 600, true }, TCase { 400.05L, false } }) {
        // 404 is the left piece plus the blade, so the right node comes out exactly c.Right wide.
        TCutTree tree(404 + c.Right, 500, 0, 0, 0, 0);
        tree.RootNode()->CutInY(400, 4);
        CutTreePutPart(tree.RootNode()->LeftNode(), "L");
        CutTreePutPart(tree.RootNode()->RightNode(), "R");
        TCutTreeStripSorter(4).Optimize(&tree);
        const TCutNode *left = tree.RootNode()->LeftNode();
        EXPECT_EQ(left->Part()->Name(), c.Swapped ? "R" : "L");
        EXPECT_EQ(left->OfsX(), 0);
        // After the swap the right node starts behind the wider piece, at 600 + 4 = 604.
        EXPECT_EQ(tree.RootNode()->RightNode()->OfsX(), c.Swapped ? c.Right + 4 : 404);
    }
}

TEST(CutTreeOptimizer, TwoRestPiecesBecomeOne)
{
    // The joined piece must keep the spare mark of the right piece, or a remainder worth keeping
    // would turn into plain waste.
    for (const bool spare : { false, true }) {
        TCutTree tree(1000, 500, 0, 0, 0, 0);
        tree.RootNode()->CutInY(400, 4);
        tree.RootNode()->RightNode()->SetIsSpare(spare);
        TCutTreeStripSorter(4).Optimize(&tree);
        const TCutNode *root = tree.RootNode();
        EXPECT_EQ(root->CutDirection(), TCutDirection::cdCutNone);
        EXPECT_TRUE(root->IsEmpty());
        EXPECT_EQ(root->IsSpare(), spare);
    }
}

TEST(CutTreeOptimizer, WasteConnectorCutsAlongTheCommonLineFirst)
{
    // Two columns, each a part below a rest piece, the parts 300 high.
    TCutTree tree(1000, 800, 0, 0, 0, 0);
    TCutNode *root = tree.RootNode();
    // The columns are 500 and 496 wide. Only their cuts at the same height, 300, make a common
    // line possible.
    root->CutInY(500, 4);
    for (TCutNode *column : { root->LeftNode(), root->RightNode() }) {
        column->CutInX(300, 4);
        CutTreePutPart(column->LeftNode(), column == root->LeftNode() ? "A" : "B");
    }
    TCutTreeWasteConnector(4).Optimize(&tree);
    // The test still uses its old root pointer, so the pass has to rebuild the tree below the root
    // and keep the root node itself.
    EXPECT_EQ(root->CutDirection(), TCutDirection::cdCutInX);
    EXPECT_EQ(root->CutPosition(), 300);
    ASSERT_NE(root->LeftNode(), nullptr);
    EXPECT_EQ(root->LeftNode()->CutDirection(), TCutDirection::cdCutInY);
    EXPECT_EQ(root->LeftNode()->LeftNode()->Part()->Name(), "A");
    EXPECT_EQ(root->LeftNode()->RightNode()->Part()->Name(), "B");
    // One rest piece over the whole width.
    ASSERT_NE(root->RightNode(), nullptr);
    EXPECT_TRUE(root->RightNode()->IsEmpty());
    // The rest pieces of 500 and 496 also gain the 4 mm of the former cut between them, which now
    // ends at the common line.
    EXPECT_EQ(root->RightNode()->DimX(), 1000);
    EXPECT_EQ(root->RightNode()->OfsY(), 304);
}

TEST(CutTreeOptimizer, NestedBlocksPassUnchangedAndTheWalkerReportsPlaces)
{
    TCutTree tree(1024, 524, 12, 12, 0, 0);
    TCutNestedParts block;
    block.SetLeng(1000);
    block.SetWidth(500);
    TCutPart part;
    part.SetName("P");
    part.SetLeng(300);
    part.SetWidth(200);
    block.AddPart(100, 50, &part);
    // This spare area holds no part, so the walker must not report it.
    block.AddPart(400, 0, 600, 500);
    tree.RootNode()->SetPart(&block);
    TCutTreeStripSorter(4).Optimize(&tree);
    TCutTreeWasteConnector(4).Optimize(&tree);
    ASSERT_NE(dynamic_cast<TCutNestedParts *>(tree.RootNode()->Part()), nullptr);
    EXPECT_EQ(tree.RootNode()->CutDirection(), TCutDirection::cdCutNone);

    // A part in a node at (12, 12) is reported at (12, 12); a nested one at its own place.
    TCutTree plain(1024, 524, 12, 12, 0, 0);
    CutTreePutPart(plain.RootNode(), "Q");
    std::vector<std::tuple<QString, Extended, Extended>> seen;
    auto converter = std::make_shared<TCutTreeConverter>(
        [&seen](TCutPart *P, Extended X, Extended Y) { seen.emplace_back(P->Name(), X, Y); });
    converter->Visit(&plain);
    // The block's part comes out at (100, 50), not (112, 62): the walker does not add the node's
    // offset to places inside a block.
    converter->Visit(&tree);
    const std::vector<std::tuple<QString, Extended, Extended>> expected
        = { { "Q", 12, 12 }, { "P", 100, 50 } };
    EXPECT_EQ(seen, expected);
}

} // namespace

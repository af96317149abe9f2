// The nesting model: guillotine cuts and resizing of cut trees, node identifiers, grain of
// turned parts, stock counts, length groups, material keys, copies, the part resolver and
// the visitor dispatch.

#include "Common/OvBaseObjects.h"
#include "Nesting/OvCutListTypes.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace
{

// Returns a part owned by the caller. Tests either hand its raw pointer to a node or block, which
// keeps a copy, or move the part into a list, which then owns it. Material and thickness have
// defaults because only the tests on material keys depend on them.
std::unique_ptr<TCutPart> CutTestPart(const QString &Name, Extended Leng, Extended Width,
    const QString &Material = QStringLiteral("Spanplatte"), Extended Thickness = 19)
{
    auto p = std::make_unique<TCutPart>();
    p->SetName(Name);
    p->SetLeng(Leng);
    p->SetWidth(Width);
    p->SetMaterial(Material);
    p->SetThickness(Thickness);
    return p;
}

TEST(CutListTypes, GuillotineCutsMakeTheirPieces)
{
    // RightOfs and Position are absolute sheet coordinates, while LeftDim and RightDim are sizes.
    // For a cut along X of 200 with a 4 mm blade the cut lies at 20 + 200 = 220, the right piece
    // starts at 20 + 204 = 224 and keeps 500 - 204 = 296. When piece and blade use up the node, as
    // with 496 + 4 = 500, nothing is left for a right node.
    struct TCase {
        const char *Name;
        bool InX;
        Extended Size, Blade;
        bool Cut, Right;
        Extended LeftDim, RightOfs, RightDim, Position;
    };
    // A node of 1000 x 500 at (10, 20).
    const TCase cases[] = {
        { "along X", true, 200, 4, true, true, 200, 20 + 204, 296, 220 },
        { "along Y", false, 300, 4, true, true, 300, 10 + 304, 696, 310 },
        { "zero height leaves a leaf", true, 0, 4, false, false, 0, 0, 0, 0 },
        { "filling exactly: only the left piece", true, 496, 4, true, false, 496, 0, 0, 516 },
        { "across: filling exactly", false, 996, 4, true, false, 996, 0, 0, 1006 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The trims come off both ends: 1020 - 10 - 10 = 1000 and 540 - 20 - 20 = 500, and the
        // root starts at the leading trims (10, 20).
        TCutTree tree(1020, 540, 10, 20, 10, 20);
        TCutNode *root = tree.RootNode();
        ASSERT_EQ(root->DimX(), 1000);
        ASSERT_EQ(root->DimY(), 500);
        if (c.InX)
            root->CutInX(c.Size, c.Blade);
        else
            root->CutInY(c.Size, c.Blade);
        // A refused cut must leave the root an empty leaf. The checks below follow its children,
        // so this case ends here.
        if (!c.Cut) {
            EXPECT_EQ(root->CutDirection(), TCutDirection::cdCutNone);
            EXPECT_TRUE(root->IsEmpty());
            continue;
        }
        EXPECT_EQ(root->CutDirection(), c.InX ? TCutDirection::cdCutInX : TCutDirection::cdCutInY);
        EXPECT_EQ(root->CutPosition(), c.Position);
        ASSERT_NE(root->LeftNode(), nullptr);
        EXPECT_EQ(root->LeftNode()->NodeParent(), root);
        // A cut along X divides the height and a cut along Y the width, so the checked dimension
        // changes with the direction. The other dimension is inherited whole from the parent.
        EXPECT_EQ(c.InX ? root->LeftNode()->DimY() : root->LeftNode()->DimX(), c.LeftDim);
        EXPECT_EQ(c.InX ? root->LeftNode()->DimX() : root->LeftNode()->DimY(), c.InX ? 1000 : 500);
        // This has to be an ASSERT: the block below dereferences the right node on the strength of
        // c.Right alone.
        ASSERT_EQ(root->RightNode() != nullptr, c.Right);
        if (c.Right) {
            EXPECT_EQ(c.InX ? root->RightNode()->OfsY() : root->RightNode()->OfsX(), c.RightOfs);
            EXPECT_EQ(c.InX ? root->RightNode()->DimY() : root->RightNode()->DimX(), c.RightDim);
            EXPECT_EQ(root->RightNode()->NodeParent(), root);
        }
    }
}

TEST(CutListTypes, ResizingACutTree)
{
    TCutTree tree(1000, 500, 0, 0, 0, 0);
    TCutNode *root = tree.RootNode();
    root->CutInY(300, 4); // left 300 wide, right 696
    // The left piece now has a lower part 100 high and an upper part of 500 - 100 - 4 = 396.
    root->LeftNode()->CutInX(100, 4);
    // Narrower: only the right piece shrinks; the left piece's cut along X keeps its width.
    root->SetDimX(800);
    EXPECT_EQ(root->DimX(), 800);
    EXPECT_EQ(root->LeftNode()->DimX(), 300);
    ASSERT_NE(root->RightNode(), nullptr);
    // 800 - 300 - 4 = 496: the left piece and the blade keep their widths, and the right piece
    // takes the whole loss.
    EXPECT_EQ(root->RightNode()->DimX(), 496);
    // Lower: both pieces of a cut along Y follow; the left piece's upper part shrinks.
    root->SetDimY(300);
    EXPECT_EQ(root->LeftNode()->DimY(), 300);
    EXPECT_EQ(root->RightNode()->DimY(), 300);
    EXPECT_EQ(root->LeftNode()->LeftNode()->DimY(), 100);
    // The same rule one level down: 300 - 100 - 4 = 196.
    EXPECT_EQ(root->LeftNode()->RightNode()->DimY(), 196);
    // Shrinking by more than the right piece is wide removes it.
    root->SetDimX(250);
    // 250 is less than the left piece's own 300, so no width remains for a right piece. The left
    // node has to survive, since the steps below go on using it.
    EXPECT_EQ(root->RightNode(), nullptr);
    root->LeftNode()->SetDimY(90);
    EXPECT_EQ(root->LeftNode()->RightNode(), nullptr);
    // A leaf passes the size to its part.
    TCutNode *leaf = root->LeftNode()->LeftNode();
    // The original stays in a variable so that it can be compared with the node's copy after the
    // resize.
    const auto part = CutTestPart("A", 300, 100);
    leaf->SetPart(part.get());
    leaf->SetDimX(280);
    EXPECT_EQ(leaf->Part()->DimX(), 280);
    EXPECT_EQ(part->DimX(), 300); // the node holds a copy
}

TEST(CutListTypes, NodeIdentifiersAndCopies)
{
    TCutTree tree(1000, 500, 10, 10, 0, 0);
    // Identifiers start at 1 with the root, and a cut numbers the left piece before the right one.
    EXPECT_EQ(tree.RootNode()->ID(), 1);
    tree.RootNode()->CutInX(100, 4);
    EXPECT_EQ(tree.RootNode()->LeftNode()->ID(), 2);
    EXPECT_EQ(tree.RootNode()->RightNode()->ID(), 3);
    // Two positions are set up first, so index 1 exists when it is written.
    tree.SetConPosCount(2);
    tree.SetConPos(1, 42);

    TCutPlan plan;
    plan.SetLeng(1000);
    plan.SetWidth(500);
    plan.SetTrimX(10);
    // The plan gets a clone of its own, so clearing the local tree further down does not reach the
    // plan or its copy.
    plan.SetCutTree(CloneCut(&tree));
    const std::unique_ptr<TCutPlan> copy = CloneCut(&plan);
    ASSERT_NE(copy->CutTree(), nullptr);
    ASSERT_NE(copy->CutTree(), plan.CutTree());
    const TCutNode *r = copy->CutTree()->RootNode();
    EXPECT_EQ(r->ID(), 1);
    // The links back to tree and parent must point into the copy. Links still leading to the
    // source would dangle once the source is gone.
    EXPECT_EQ(r->Tree(), copy->CutTree());
    ASSERT_NE(r->RightNode(), nullptr);
    EXPECT_EQ(r->RightNode()->ID(), 3);
    EXPECT_EQ(r->RightNode()->Tree(), copy->CutTree());
    EXPECT_EQ(r->RightNode()->NodeParent(), r);
    EXPECT_EQ(copy->CutTree()->ConPos(1), 42);
    // Identifiers 1 to 3 are taken, so the counter has to be copied too, or a new cut in the copy
    // would hand out a number twice.
    EXPECT_EQ(copy->CutTree()->NextId(), 4);

    // Clearing goes back to a single uncut root and restarts the numbering, but keeps sheet size
    // and trims: the root still starts at 10 and is 1000 - 10 = 990 wide. The stored positions are
    // dropped.
    tree.Clear();
    EXPECT_EQ(tree.RootNode()->ID(), 1);
    EXPECT_TRUE(tree.RootNode()->IsEmpty());
    EXPECT_EQ(tree.RootNode()->OfsX(), 10);
    EXPECT_EQ(tree.RootNode()->DimX(), 990);
    EXPECT_EQ(tree.ConPosCount(), 0);

    // A plan whose tree was never cut and holds nothing keeps no tree.
    TCutPlan empty;
    empty.SetLeng(100);
    empty.SetWidth(100);
    empty.CreateCutTree();
    ASSERT_NE(empty.CutTree(), nullptr);
    empty.CheckTrees();
    EXPECT_EQ(empty.CutTree(), nullptr);
    // Assigning an object of an unrelated class is refused with an exception, not ignored.
    EXPECT_THROW(copy->Assign(*CutTestPart("P", 1, 1)), EAssignError);
}

TEST(CutListTypes, PartsTurnWithTheirGrain)
{
    auto p = CutTestPart("A", 700, 300);
    p->SetGrainDirection(TGrainDirection::gdGrainX);
    // Turning leaves length and width as they are. DimX, DimY and GrainDirection answer for the
    // part as it lies, so 700 x 300 reads as 300 x 700 and grain X as grain Y.
    p->Rotate();
    EXPECT_EQ(p->GrainDirection(), TGrainDirection::gdGrainY);
    EXPECT_EQ(p->DimX(), 300);
    EXPECT_EQ(p->DimY(), 700);
    // The setter takes the direction as the part lies and stores it for the unturned part, so Y on
    // a turned part is stored as X.
    p->SetGrainDirection(TGrainDirection::gdGrainY);
    EXPECT_EQ(p->StoredGrainDirection(), TGrainDirection::gdGrainX);
    // On a turned part DimX is the width, so the new size lands there and not in the length.
    p->SetDimX(320);
    EXPECT_EQ(p->Width(), 320);
    // An undefined grain has no opposite and is stored unchanged.
    p->SetGrainDirection(TGrainDirection::gdUndefined);
    EXPECT_EQ(p->StoredGrainDirection(), TGrainDirection::gdUndefined);

    TCutStockItem stock;
    stock.SetUsed(12);
    // A stock item starts with -1 available, which stands for no limit: Usable then gives the
    // largest int, whatever has been used. With a real count it is the remainder, 20 - 12 = 8.
    EXPECT_EQ(stock.Available(), -1);
    EXPECT_EQ(stock.Usable(), 2147483647);
    stock.SetAvailable(20);
    EXPECT_EQ(stock.Usable(), 8);
    // NaN marks a cut width that was never set, which keeps it apart from a width of 0. Test it
    // with isnan, since NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(stock.CutWidth()));
}

TEST(CutListTypes, LengthGroupsFollowTheTolerance)
{
    TCutGroupList groups;
    groups.SetTolerance(10);
    // 1012 is only 7 from 1005 but 12 from 1000, and it opens a second group at a tolerance of 10.
    // The tolerance therefore limits the span of a group, not the gap to its nearest member.
    for (const Extended leng : { 1000.0L, 1005.0L, 1012.0L })
        groups.AddPart(CutTestPart("P", leng, 100));
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(groups.GetGroups(0)->Count(), 2);
    EXPECT_EQ(groups.GetGroups(0)->MaxLeng(), 1005);
    EXPECT_EQ(groups.GetGroups(1)->Count(), 1);
    // A new tolerance regroups the parts already added: the span of 12 now fits within 15.
    groups.SetTolerance(15);
    ASSERT_EQ(groups.Count(), 1);
    EXPECT_EQ(groups.GetGroups(0)->Count(), 3);
    EXPECT_EQ(groups.GetGroups(0)->MinLeng(), 1000);
    EXPECT_EQ(groups.GetGroups(0)->MaxLeng(), 1012);
}

TEST(CutListTypes, MaterialsAndKeys)
{
    TCutList list;
    TCutListGrouped grouped;
    for (const Extended t : { 19.0L, 8.0L }) {
        list.AddPart(CutTestPart("P", 500, 300, "Spanplatte", t));
        grouped.AddPart(CutTestPart("P", 500, 300, "Spanplatte", t));
    }
    // The plain list keeps one entry for each material and thickness, the grouped one puts both
    // thicknesses under the material name.
    EXPECT_EQ(list.MaterialCount(), 2);
    EXPECT_EQ(grouped.MaterialCount(), 1);
    // Names are found regardless of case, and the 8 mm entry was added second, hence index 1.
    EXPECT_EQ(list.IndexOfName(MaterialKey("SPANPLATTE", 8)), 1);

    struct TCase {
        const char *Key;
        const char *Material;
        Extended Thickness;
    };
    // The word before the unit is split off as the thickness, with comma or point. If it is not a
    // number, as in "Buche massiv x mm", it is still dropped and the thickness is 0. Where no
    // material name would remain in front, the key stays whole.
    const TCase cases[] = {
        { "Eiche 19,0 mm", "Eiche", 19 },
        { "Eiche 19.0 mm", "Eiche", 19 }, // moved from a locale with a decimal point
        { "Eiche 19,5 MM", "Eiche", 19.5L },
        { "Eiche", "Eiche", 0 },
        { "Multiplex mm", "Multiplex mm", 0 },
        { "Buche massiv x mm", "Buche massiv", 0 },
        { " mm", " mm", 0 },
    };
    for (const TCase &c : cases) {
        QString material;
        // Starting at -1 shows that the call itself writes the 0 for keys without a thickness.
        Extended thickness = -1;
        SplitMaterialKey(QString::fromUtf8(c.Key), material, thickness);
        EXPECT_EQ(material.toStdString(), c.Material) << c.Key;
        EXPECT_EQ(thickness, c.Thickness) << c.Key;
    }
    // The key the user's locale writes reads back.
    QString material;
    Extended thickness = 0;
    SplitMaterialKey(MaterialKey("Spanplatte", 19), material, thickness);
    EXPECT_EQ(material, "Spanplatte");
    EXPECT_EQ(thickness, 19);
}

TEST(CutListTypes, ResolverCollectsPartsOfASolution)
{
    TCutSolution solution;
    TCutPlanList *plans = solution.AddMaterial("Spanplatte 19.0 mm");
    EXPECT_EQ(plans->Material(), "Spanplatte 19.0 mm");
    for (int sheet = 0; sheet < 2; ++sheet) {
        auto plan = std::make_unique<TCutPlan>();
        plan->SetLeng(1000);
        plan->SetWidth(500);
        plan->CreateCutTree();
        TCutNode *root = plan->CutTree()->RootNode();
        // 1000 - 400 - 4 leaves 596, the width of the block below.
        root->CutInY(400, 4);
        const auto a = CutTestPart("Seite", 400, 500);
        // The node copies the part, so the original may end with this pass of the loop. The same
        // goes for the block on the stack.
        root->LeftNode()->SetPart(a.get());
        // A nested block with the same part and a spare piece.
        TCutNestedParts block;
        block.SetLeng(596);
        block.SetWidth(500);
        block.AddPart(0, 0, a.get());
        // A spare piece has a place and a size but no part: 400 + 196 fills the block's 596.
        block.AddPart(400, 0, 196, 500);
        root->RightNode()->SetPart(&block);
        plans->AddPart(std::move(plan));
    }
    EXPECT_EQ(solution.TotalSheetCount(), 2);

    TCutPartList all;
    ResolveCutParts(&solution, all, false);
    // Two sheets with one part in the left piece and one in the block make four; the spare pieces
    // are not collected.
    EXPECT_EQ(all.Count(), 4);
    TCutList compressed;
    // With the last argument true, equal parts become one entry whose Needed counts them.
    ResolveCutParts(&solution, compressed, true);
    ASSERT_EQ(compressed.MaterialCount(), 1);
    ASSERT_EQ(compressed.GetMaterial(0)->Count(), 1);
    EXPECT_EQ(compressed.GetMaterial(0)->GetParts(0)->Needed(), 4);

    // A turned probe finds the part in that part's orientation and stays turned.
    auto probe = CutTestPart("Seite", 400, 500);
    probe->Rotate();
    EXPECT_NE(compressed.FindPart(*probe), nullptr);
    EXPECT_TRUE(probe->Rotated());
    probe->SetName("Boden");
    EXPECT_EQ(compressed.FindPart(*probe), nullptr);

    // A copy of the solution is deep.
    const std::unique_ptr<TCutSolution> copy = CloneCut(&solution);
    EXPECT_EQ(copy->TotalSheetCount(), 2);
    EXPECT_NE(copy->GetMaterial(0)->GetPlans(0), solution.GetMaterial(0)->GetPlans(0));
}

TEST(CutListTypes, PlanListFiguresAndIgnoredParts)
{
    TCutPlanList list;
    list.SetMaterial("Eiche");
    list.SetCutCount(7);
    list.SetOptInfo("nested 1");
    list.IgnoredList()->AddPart(CutTestPart("Zu groß", 5000, 100));
    EXPECT_EQ(list.IgnoredCount(), 1);
    TCutPlanList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.Material(), "Eiche");
    EXPECT_EQ(copy.CutCount(), 7);
    EXPECT_EQ(copy.OptInfo(), "nested 1");
    ASSERT_EQ(copy.IgnoredCount(), 1);
    // A copy of its own: the copy outlives the list it came from.
    EXPECT_NE(copy.IgnoredList()->GetParts(0), list.IgnoredList()->GetParts(0));
    EXPECT_EQ(copy.IgnoredList()->GetParts(0)->Name(), QString::fromUtf8("Zu groß"));
    // Clearing resets the figures and the ignored parts but keeps the material, which identifies
    // the list.
    list.Clear();
    EXPECT_EQ(list.IgnoredCount(), 0);
    EXPECT_EQ(list.CutCount(), 0);
    EXPECT_EQ(list.Material(), "Eiche");
}

// A visitor that knows only parts in general sees a part to cut as a part; one that
// knows nothing is refused with the class named.
class TCutTestPartVisitor : public TVisitor, public virtual ICutBasePartVisitor
{
public:
    int Parts = 0;
    void VisitCutBasePart(TCutBasePart *) override { ++Parts; }
};

TEST(CutListTypes, VisitorsFallBackToTheMoreGeneralClass)
{
    auto visitor = std::make_shared<TCutTestPartVisitor>();
    auto part = CutTestPart("A", 1, 1);
    visitor->Visit(part.get());
    TCutStockItem stock;
    // A stock item also arrives through the general part method, so the counter reaches 2.
    visitor->Visit(&stock);
    EXPECT_EQ(visitor->Parts, 2);
    // A tree is not a part, so there is no more general method to fall back to.
    TCutTree tree;
    try {
        visitor->Visit(&tree);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Visitor unterstützt kein TCutTree");
    }
}

} // namespace

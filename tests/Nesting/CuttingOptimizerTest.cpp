// The optimisation framework with a fake strategy: materials handed over with their
// keys, parts checked and split into pieces, sheets from stock, the better-plan order
// and the efficiency figures.

#include "Nesting/OvCuttingOptimizer.h"

#include <gtest/gtest.h>

namespace
{

// Drives the cutting optimiser with small inputs whose results can be worked out by hand. Two
// builder functions supply parts and the settings for a 2800 x 2070 default sheet, and a trivial
// strategy stands in for a real layout search. In the first test a part list goes through the
// optimizer to that strategy, and its plan lists end up in the solution. The stock test calls the
// strategy directly, setting data, material and thickness before Prepare. The last two tests need
// no strategy: they compare and measure plan lists built by hand.
TCutStrategyData CutOptData()
{
    TCutStrategyData d;
    d.CutWidth = 4;
    d.DefDimX = 2800;
    d.DefDimY = 2070;
    d.MaxCutX = 2800;
    d.MaxCutY = 2070;
    d.MinDimX = 50;
    d.MinDimY = 50;
    d.MinSpareX = 300;
    d.MinSpareY = 160;
    d.MinSpareArea = 100000;
    return d;
}

std::unique_ptr<TCutPart> CutOptPart(const QString &Name, Extended Leng, Extended Width, int Needed = 1,
    const QString &Material = QStringLiteral("Spanplatte"), Extended Thickness = 19)
{
    auto p = std::make_unique<TCutPart>();
    p->SetName(Name);
    p->SetLeng(Leng);
    p->SetWidth(Width);
    p->SetNeeded(Needed);
    p->SetMaterial(Material);
    p->SetThickness(Thickness);
    return p;
}

// Puts every part on a sheet of its own and reports the list.
class TOneSheetEachStrategy : public TCutStrategy
{
public:
    // One entry per Optimize call, so the order and number of material groups can be checked
    // afterwards.
    std::vector<std::pair<QString, Extended>> Runs;
    void Optimize() override
    {
        Runs.emplace_back(AktMaterial(), AktThickness());
        for (int i = 0; i < OrigPartList()->Count(); ++i) {
            std::unique_ptr<TCutPlan> plan = CreatePlan();
            // CutInY splits at an X position: the left node becomes a strip as long as the part,
            // and the cut width is lost beside it.
            plan->CutTree()->RootNode()->CutInY(OrigPartList()->GetParts(i)->DimX(), Data().CutWidth);
            plan->CutTree()->RootNode()->LeftNode()->SetPart(OrigPartList()->GetParts(i));
            PlanList()->AddPart(std::move(plan));
        }
        // The figures are calculated before the list is reported, so whoever receives it finds
        // them filled in.
        CalcEfficiency(*PlanList());
        NotifyPlanList();
    }
    using TCutStrategy::CreatePlan;
};

TEST(CuttingOptimizer, MaterialsPartsAndSheets)
{
    TCutList parts;
    parts.AddPart(CutOptPart("Seite", 700, 560, 3));
    parts.AddPart(CutOptPart("Zu lang", 5000, 100));
    parts.AddPart(CutOptPart("Gedreht", 2000, 2500)); // fits turned
    // Same size as "Gedreht", so the grain direction alone decides that this part may not be
    // turned.
    auto grained = CutOptPart("Maserung", 2000, 2500);
    grained->SetGrainDirection(TGrainDirection::gdGrainX);
    parts.AddPart(std::move(grained));
    parts.AddPart(CutOptPart("Front", 600, 400, 1, "Dekor weiss", 19));

    TCutSolution solution;
    TOneSheetEachStrategy strategy;
    // The optimizer gets raw pointers to the solution and the strategy; both are declared before
    // it and so are destroyed after this handle.
    auto optimizer = std::make_shared<TCutOptimizer>();
    optimizer->SetData(CutOptData());
    optimizer->SetSolution(&solution);
    optimizer->AddStrategy(&strategy);
    optimizer->Optimize(&parts);

    // One run per material and thickness, in order of first appearance: sorting by name would put
    // "Dekor weiss" first.
    const std::vector<std::pair<QString, Extended>> runs = { { "Spanplatte", 19 }, { "Dekor weiss", 19 } };
    EXPECT_EQ(strategy.Runs, runs);
    ASSERT_EQ(solution.MaterialCount(), 2);
    const TCutPlanList *span = solution.GetMaterial(0);
    EXPECT_EQ(span->Material(), MaterialKey("Spanplatte", 19));
    EXPECT_EQ(span->Count(), 4); // three pieces of "Seite" and the turned part
    // "Zu lang" exceeds the 2800 sheet either way round; "Maserung" is 2500 wide against 2070 and
    // its grain forbids turning.
    EXPECT_EQ(span->IgnoredCount(), 2);
    EXPECT_EQ(span->GetPlans(0)->GrainDirection(), TGrainDirection::gdNone);
    EXPECT_EQ(solution.GetMaterial(1)->GetPlans(0)->GrainDirection(), TGrainDirection::gdGrainX);
    EXPECT_EQ(span->GetPlans(0)->Name(), "Rohplatte");
    EXPECT_EQ(span->GetPlans(0)->Tag(), 0);

    // An unknown element is refused with its class.
    TCutTree tree;
    EXPECT_THROW(optimizer->Optimize(&tree), Exception);
}

TEST(CuttingOptimizer, StockItemsAreUsedUpFirst)
{
    TCutStockList stock;
    auto item = std::make_unique<TCutStockItem>();
    item->SetName("Lager");
    // Lower case and 19.05 are deliberate: the item must still match "Spanplatte" at 19, so the
    // match ignores case and tolerates a small thickness difference.
    item->SetMaterial("spanplatte");
    item->SetThickness(19.05L);
    item->SetLeng(2500);
    item->SetWidth(1250);
    item->SetTrimX(10);
    item->SetAvailable(2);
    item->SetTooltype(3);
    // The list takes ownership in the next step; this pointer stays usable for changing the item
    // while the list holds it.
    TCutStockItem *raw = item.get();
    stock.AddPart(std::move(item));

    TOneSheetEachStrategy strategy;
    strategy.SetCutStock(&stock);
    TCutStrategyData data = CutOptData();
    data.BorderX = 12;
    data.BorderY = 11;
    data.MarginX = 3;
    data.MarginY = 2;
    strategy.SetData(data);
    strategy.SetAktMaterial("Spanplatte");
    strategy.SetAktThickness(19);
    strategy.Prepare();
    EXPECT_EQ(strategy.Data().CutWidth, 4); // the item has no cut width of its own
    for (int sheet = 1; sheet <= 3; ++sheet) {
        const std::unique_ptr<TCutPlan> plan = strategy.CreatePlan();
        if (sheet <= 2) {
            EXPECT_EQ(plan->Name(), "Lager");
            EXPECT_EQ(plan->Leng(), 2500);
            EXPECT_EQ(plan->TrimX(), 10);
            EXPECT_EQ(plan->Tooltype(), 3);
            // Stock sheets are tagged 1 and 2 in the order they are taken, while 0 marks a default
            // sheet.
            EXPECT_EQ(plan->Tag(), sheet);
            ASSERT_NE(plan->CutTree(), nullptr);
            EXPECT_EQ(plan->CutTree()->RootNode()->OfsX(), 10);
        } else {
            EXPECT_EQ(plan->Leng(), 2800);
            EXPECT_EQ(plan->Tag(), 0);
            EXPECT_EQ(plan->Tooltype(), -1);
            // The default sheet keeps the configured trims and margins.
            ASSERT_NE(plan->CutTree(), nullptr);
            const TCutNode *root = plan->CutTree()->RootNode();
            EXPECT_EQ(root->OfsX(), 12);
            EXPECT_EQ(root->OfsY(), 11);
            EXPECT_EQ(root->DimX(), 2800 - 12 - 3);
            EXPECT_EQ(root->DimY(), 2070 - 11 - 2);
        }
    }
    // Three plans were created, but the one on the default sheet does not count against the item.
    EXPECT_EQ(raw->Used(), 2);
    raw->SetCutWidth(3.2);
    // Makes both sheets available again; the item's new cut width is then picked up by the
    // repeated Prepare.
    raw->SetUsed(0);
    strategy.Prepare();
    EXPECT_DOUBLE_EQ(static_cast<double>(strategy.Data().CutWidth), 3.2);

    // Parts are checked against the stock sheet the next plan takes, within its trims
    // and margins.
    auto part = CutOptPart("Breit", 2600, 600);
    EXPECT_FALSE(strategy.CheckPart(*part));
    // The item's own trim applies: 2500 - 10 = 2490 fits exactly and 2491 does not. With the
    // configured MarginX of 3 as well, just 2487 would remain.
    EXPECT_TRUE(strategy.CheckPart(*CutOptPart("Lagerbreit", 2490, 600)));
    EXPECT_FALSE(strategy.CheckPart(*CutOptPart("Zubreit", 2491, 600)));
    // With the item used up, the check moves to the default sheet, where 2800 - 12 - 3 = 2785 is
    // the limit, so the 2600 part refused above now fits.
    raw->SetUsed(2);
    EXPECT_TRUE(strategy.CheckPart(*part));
    EXPECT_TRUE(strategy.CheckPart(*CutOptPart("Randbreit", 2785, 600)));
    EXPECT_FALSE(strategy.CheckPart(*CutOptPart("Randzubreit", 2786, 600)));
    // Units are hundredths: 1234.5 goes to the even 1234, where rounding half up would give 1235,
    // and 1235.5 goes to 1236.
    EXPECT_EQ(TCutStrategy::ToOptimizerUnits(12.345L), 1234); // half to even
    EXPECT_EQ(TCutStrategy::ToOptimizerUnits(12.355L), 1236);
}

TEST(CuttingOptimizer, BetterPlanListOrder)
{
    const auto list = [](int Sheets, Extended Used, int Cuts, Extended Length, int Waste, Extended Eff) {
        auto l = std::make_unique<TCutPlanList>();
        // The sheet count is the number of plans in the list, so empty plans are added for it; the
        // other figures are set directly.
        for (int i = 0; i < Sheets; ++i)
            l->AddPart(std::make_unique<TCutPlan>());
        l->SetUsedSheets(Used);
        l->SetCutCount(Cuts);
        l->SetCutLength(Length);
        l->SetWasteCount(Waste);
        l->SetEfficiency(Eff);
        return l;
    };
    struct TCase {
        const char *Name;
        std::unique_ptr<TCutPlanList> A, B;
        bool Better;
    };
    // Each pair ties on the earlier criteria and often favours B on later ones, which proves the
    // order. In the 0.1 case B uses less, 2.95 against 3.0, yet A wins with 10 cuts against 12.
    TCase cases[] = {
        { "fewer sheets whatever the efficiency", list(3, 3, 9, 9, 9, 0.5), list(4, 4, 1, 1, 0, 0.99), true },
        { "no sheets counts as most", list(1, 1, 1, 1, 1, 1), list(0, 0, 0, 0, 0, 0), true },
        { "used sheets within 0.1 are equal: cuts decide", list(3, 3.0, 10, 5, 0, 0.9),
            list(3, 2.95, 12, 5, 0, 0.9), true },
        { "no cuts counts as most", list(3, 3, 5, 5, 0, 0.9), list(3, 3, 0, 5, 0, 0.9), true },
        { "then the cut length", list(3, 3, 5, 4, 9, 0.1), list(3, 3, 5, 5, 0, 0.9), true },
        { "then waste", list(3, 3, 5, 5, 1, 0.1), list(3, 3, 5, 5, 2, 0.9), true },
        { "then efficiency", list(3, 3, 5, 5, 1, 0.8), list(3, 3, 5, 5, 1, 0.7), true },
        { "equal lists keep the stored one", list(3, 3, 5, 5, 1, 0.8), list(3, 3, 5, 5, 1, 0.8), false },
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CutPlanListBetter(*c.A, *c.B), c.Better) << c.Name;
}

TEST(CuttingOptimizer, EfficiencyOfAPlanList)
{
    // Two sheets of 1000 x 1000; the second keeps a spare quarter.
    TCutPlanList list;
    for (int s = 0; s < 2; ++s) {
        auto plan = std::make_unique<TCutPlan>();
        plan->SetLeng(1000);
        plan->SetWidth(1000);
        plan->CreateCutTree();
        TCutNode *root = plan->CutTree()->RootNode();
        if (s == 0) {
            plan->CutTree()->RootNode()->SetPart(CutOptPart("Voll", 1000, 1000).get());
        } else {
            // Cuts at Y = 500 into two 1000 x 500 halves; the right half is then cut at X = 500,
            // leaving its right quarter free.
            root->CutInX(500, 0);
            root->LeftNode()->SetPart(CutOptPart("Halb", 1000, 500).get());
            root->RightNode()->CutInY(500, 0);
            root->RightNode()->LeftNode()->SetPart(CutOptPart("Viertel", 500, 500).get());
        }
        list.AddPart(std::move(plan));
    }
    TCutStrategyData d = CutOptData();
    // Without a cut width no area is lost to the saw, so the expected figures come out exact.
    d.CutWidth = 0;
    auto calc = std::make_shared<TCutCalcEfficieny>(d);
    calc->Visit(&list);
    // The free 500 x 500 quarter passes the spare minimums (300, 160 and 100000 in area) and is
    // not counted as used: 1 + 0.75 = 1.75 sheets. The parts cover exactly that area, hence an
    // efficiency of 1.
    EXPECT_DOUBLE_EQ(static_cast<double>(list.UsedSheets()), 1.75);
    EXPECT_DOUBLE_EQ(static_cast<double>(list.Efficiency()), 1.0);
    EXPECT_EQ(list.SpareCount(), 1);
    EXPECT_EQ(list.WasteCount(), 0);
    EXPECT_TRUE(list.GetPlans(1)->CutTree()->RootNode()->RightNode()->RightNode()->IsSpare());
    EXPECT_GT(list.CutCount(), 0);

    TCutPlanList empty;
    // A leftover value shows that visiting an empty list resets the efficiency to 0 instead of
    // leaving it untouched.
    empty.SetEfficiency(5);
    calc->Visit(&empty);
    EXPECT_EQ(empty.Efficiency(), 0);
}

} // namespace

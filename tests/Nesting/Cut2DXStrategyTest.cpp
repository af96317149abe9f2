// The strategies that drive our optimiser, run through the cut optimiser as the nesting
// does: every sheet checked without trusting the optimiser (pieces inside the usable
// area, no overlap, the blade width kept, turns only where allowed), every part placed or
// reported as ignored, the passes with and without turning, the grain, the sheet size
// offered, the stock counts of the list kept, and results that name none of our parts.

#include "Nesting/OvCut2DX.h"
#include "Nesting/OvGuillotineOptimizer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace
{

TCutStrategyData Cut2DXData()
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

std::unique_ptr<TCutPart> Cut2DXPart(const QString &Name, Extended Leng, Extended Width, int Needed = 1,
    const QString &Material = QStringLiteral("Spanplatte"),
    TGrainDirection Grain = TGrainDirection::gdNone)
{
    auto p = std::make_unique<TCutPart>();
    p->SetName(Name);
    p->SetLeng(Leng);
    p->SetWidth(Width);
    p->SetNeeded(Needed);
    p->SetMaterial(Material);
    p->SetThickness(19);
    p->SetGrainDirection(Grain);
    return p;
}

struct TCut2DXRun {
    TCutSolution Solution;
    std::shared_ptr<TCutOptimizer> Optimizer = std::make_shared<TCutOptimizer>();
};

void RunCut2DX(TCut2DXRun &Run, TCut2DXStrategy &Strategy, TCutList &Parts,
    const TCutStrategyData &Data = Cut2DXData(), TCutStockList *Stock = nullptr)
{
    Run.Optimizer->SetData(Data);
    Run.Optimizer->SetCutStock(Stock);
    Run.Optimizer->SetSolution(&Run.Solution);
    Run.Optimizer->AddStrategy(&Strategy);
    Run.Optimizer->Optimize(&Parts);
}

int Cut2DXPieces(const TCutList &Parts, int Material)
{
    int n = 0;
    for (int i = 0; i < Parts.GetMaterial(Material)->Count(); ++i)
        n += Parts.GetMaterial(Material)->GetParts(i)->Needed();
    return n;
}

// Empty when every sheet of the list is sound and the pieces placed plus those ignored
// are the pieces asked for.
QString CheckCut2DXPlanList(const TCutPlanList &List, Extended Kerf, int PiecesAsked)
{
    int placed = 0;
    for (int s = 0; s < List.Count(); ++s) {
        const TCutPlan *plan = List.GetPlans(s);
        if (!plan->CutTree())
            return QStringLiteral("sheet %1 without a tree").arg(s);
        const TCutNode *root = plan->CutTree()->RootNode();
        const auto *nested = dynamic_cast<const TCutNestedParts *>(root->Part());
        if (!nested)
            return QStringLiteral("sheet %1 without nested parts").arg(s);
        struct TBox {
            Extended X0, Y0, X1, Y1;
        };
        std::vector<TBox> boxes;
        for (int i = 0; i < nested->Count(); ++i) {
            const TCutNestedPart *n = nested->Items(i);
            const TBox b { n->OfsX(), n->OfsY(), n->OfsX() + n->DimX(), n->OfsY() + n->DimY() };
            if (b.X0 < root->OfsX() - 0.01L || b.Y0 < root->OfsY() - 0.01L
                || b.X1 > root->OfsX() + root->DimX() + 0.01L || b.Y1 > root->OfsY() + root->DimY() + 0.01L)
                return QStringLiteral("sheet %1: piece %2 outside the usable area").arg(s).arg(i);
            const auto *part = dynamic_cast<const TCutPart *>(n->Part());
            if (!part)
                continue;
            ++placed;
            if (part->Rotated() && part->GrainRelevant() && plan->GrainRelevant()
                && part->GrainDirection() != plan->GrainDirection())
                return QStringLiteral("sheet %1: %2 against the grain").arg(s).arg(part->Name());
            for (const TBox &o : boxes)
                if (b.X0 < o.X1 + Kerf - 0.01L && o.X0 < b.X1 + Kerf - 0.01L && b.Y0 < o.Y1 + Kerf - 0.01L
                    && o.Y0 < b.Y1 + Kerf - 0.01L)
                    return QStringLiteral("sheet %1: %2 too close to another part").arg(s).arg(part->Name());
            boxes.push_back(b);
        }
        if (boxes.empty())
            return QStringLiteral("sheet %1 is empty").arg(s);
    }
    int ignored = 0;
    for (int i = 0; i < List.IgnoredCount(); ++i)
        ignored += const_cast<TCutPlanList &>(List).IgnoredList()->GetParts(i)->Needed();
    if (placed + ignored != PiecesAsked)
        return QStringLiteral("%1 placed and %2 ignored of %3").arg(placed).arg(ignored).arg(PiecesAsked);
    return {};
}

} // namespace

TEST(Cut2DXStrategy, OptInfo)
{
    TCut2DXNestedStrategy strategy(1, 1, 60000, 0, 12345);
    TCutList parts;
    parts.AddPart(Cut2DXPart("Boden", 600, 500));
    TCut2DXRun run;
    RunCut2DX(run, strategy, parts);
    ASSERT_EQ(run.Solution.MaterialCount(), 1);
    EXPECT_EQ(run.Solution.GetMaterial(0)->OptInfo(), "nested 12345");
}

// Eight pieces give eight candidate sheets; the sheets left empty are dropped and the result
// keeps the used ones in request order, every piece placed once.
TEST(Cut2DXStrategy, AllSheetsModeGivesSoundSheets)
{
    TCutList parts;
    parts.AddPart(Cut2DXPart("Seite", 720, 560, 4));
    parts.AddPart(Cut2DXPart("Boden", 1164, 560, 2));
    parts.AddPart(Cut2DXPart("Front", 1196, 716, 2));
    TCut2DXNestedStrategy strategy(1, 10, 60000, 0, 1);
    TCut2DXRun run;
    RunCut2DX(run, strategy, parts);
    ASSERT_EQ(run.Solution.MaterialCount(), 1);
    const TCutPlanList *list = run.Solution.GetMaterial(0);
    EXPECT_EQ(CheckCut2DXPlanList(*list, 4, 8), QString());
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->IgnoredCount(), 0);
    EXPECT_GT(list->Efficiency(), 0);
    EXPECT_GT(list->CutCount(), 0);
    EXPECT_EQ(strategy.PassCount(), 2); // parts without grain: a second pass may turn them

    // Seeded random lists, two materials, one with grain.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 random(seed);
        TCutList many;
        for (int i = 0; i < 25; ++i) {
            const bool dekor = random() % 3 == 0;
            many.AddPart(Cut2DXPart(QStringLiteral("T%1").arg(i), 100 + random() % 1101, 100 + random() % 701,
                1 + static_cast<int>(random() % 4), dekor ? QStringLiteral("Dekor") : QStringLiteral("Span"),
                dekor ? TGrainDirection(1 + random() % 2) : TGrainDirection::gdNone));
        }
        TCut2DXNestedStrategy seeded(1, 5, 60000, 0, static_cast<int>(seed));
        TCut2DXRun r;
        RunCut2DX(r, seeded, many);
        for (int m = 0; m < many.MaterialCount(); ++m) {
            const int index = r.Solution.IndexOfName(many.GetMaterialName(m));
            ASSERT_GE(index, 0);
            EXPECT_EQ(CheckCut2DXPlanList(*r.Solution.GetMaterial(index), 4, Cut2DXPieces(many, m)), QString())
                << "seed " << seed << " material " << many.GetMaterialName(m).toStdString();
        }
    }
}

// On a grained sheet grained parts never get leave to turn: one pass, and a part whose
// grain runs the other way is turned before it is handed over. When the turned part no
// longer fits, it is reported as ignored, as is the part refused on the way in, in
// whichever pass's list is kept.
TEST(Cut2DXStrategy, GrainTurnsPartsAndUnplacedPartsAreIgnored)
{
    TCutList parts;
    parts.AddPart(Cut2DXPart("Laengs", 800, 400, 1, "Dekor", TGrainDirection::gdGrainX));
    parts.AddPart(Cut2DXPart("Quer", 800, 400, 1, "Dekor", TGrainDirection::gdGrainY));
    parts.AddPart(Cut2DXPart("Zu breit gedreht", 2500, 1000, 1, "Dekor", TGrainDirection::gdGrainY));
    parts.AddPart(Cut2DXPart("Zu gross", 3000, 3000, 1, "Dekor", TGrainDirection::gdGrainX));
    TCut2DXNestedStrategy strategy(1, 5, 60000, 0, 7);
    TCut2DXRun run;
    RunCut2DX(run, strategy, parts);
    EXPECT_EQ(strategy.PassCount(), 1);
    const TCutPlanList *list = run.Solution.GetMaterial(0);
    EXPECT_EQ(CheckCut2DXPlanList(*list, 4, 4), QString());
    ASSERT_EQ(list->Count(), 1);
    QStringList ignored;
    for (int i = 0; i < list->IgnoredCount(); ++i)
        ignored << const_cast<TCutPlanList *>(list)->IgnoredList()->GetParts(i)->Name();
    ignored.sort();
    EXPECT_EQ(ignored, QStringList({ "Zu breit gedreht", "Zu gross" }));
    const auto *nested = dynamic_cast<const TCutNestedParts *>(list->GetPlans(0)->CutTree()->RootNode()->Part());
    ASSERT_NE(nested, nullptr);
    for (int i = 0; i < nested->Count(); ++i) {
        if (const TCutBasePart *p = nested->Items(i)->Part()) {
            EXPECT_EQ(p->Rotated(), p->Name() == "Quer") << p->Name().toStdString();
        }
    }

    // A material whose every part is refused still reports them.
    TCutList giants;
    giants.AddPart(Cut2DXPart("Zu gross", 3000, 3000, 2));
    TCut2DXNestedStrategy giantStrategy(1, 5, 60000, 0, 7);
    TCut2DXRun giantRun;
    RunCut2DX(giantRun, giantStrategy, giants);
    ASSERT_EQ(giantRun.Solution.MaterialCount(), 1);
    EXPECT_EQ(giantRun.Solution.GetMaterial(0)->Count(), 0);
    EXPECT_EQ(giantRun.Solution.GetMaterial(0)->IgnoredCount(), 1);

    // Without grain the part turns instead: two passes, nothing ignored but the giant.
    TCutList plain;
    plain.AddPart(Cut2DXPart("Breit", 2500, 1000));
    plain.AddPart(Cut2DXPart("Lang", 400, 2600)); // fits only turned: turned on the way in
    plain.AddPart(Cut2DXPart("Zu gross", 3000, 3000));
    TCut2DXNestedStrategy plainStrategy(1, 5, 60000, 0, 7);
    TCut2DXRun plainRun;
    RunCut2DX(plainRun, plainStrategy, plain);
    EXPECT_EQ(plainStrategy.PassCount(), 2);
    EXPECT_EQ(plainStrategy.ReportedPassCount(), 2);
    const TCutPlanList *plainList = plainRun.Solution.GetMaterial(0);
    EXPECT_EQ(CheckCut2DXPlanList(*plainList, 4, 3), QString());
    EXPECT_EQ(plainList->IgnoredCount(), 1);
}

// The sheet is offered as long as the longest cut allows from its trim: 2800 x 2070 with
// 10 mm trims and MaxCutX 2000 gives 1990 mm, so a 1985 mm part fits and a 1995 mm one
// is reported as ignored.
TEST(Cut2DXStrategy, SheetOfferedWithinTheLongestCut)
{
    TCutStockList stock;
    auto item = std::make_unique<TCutStockItem>();
    item->SetName("Lager");
    item->SetMaterial("Spanplatte");
    item->SetThickness(19);
    item->SetLeng(2800);
    item->SetWidth(2070);
    item->SetTrimX(10);
    item->SetTrimY(10);
    item->SetAvailable(-1);
    item->SetGrainDirection(TGrainDirection::gdGrainX); // no part may turn
    stock.AddPart(std::move(item));
    TCutStrategyData data = Cut2DXData();
    data.MaxCutX = 2000;
    data.MaxCutY = 3000;
    TCutList parts;
    parts.AddPart(Cut2DXPart("Passt", 1985, 100, 1, "Spanplatte", TGrainDirection::gdGrainX));
    parts.AddPart(Cut2DXPart("Zu lang", 1995, 100, 1, "Spanplatte", TGrainDirection::gdGrainX));
    TCut2DXNestedStrategy strategy(1, 5, 60000, 0, 3);
    TCut2DXRun run;
    RunCut2DX(run, strategy, parts, data, &stock);
    const TCutPlanList *list = run.Solution.GetMaterial(0);
    EXPECT_EQ(CheckCut2DXPlanList(*list, 4, 2), QString());
    ASSERT_EQ(list->Count(), 1);
    ASSERT_EQ(list->IgnoredCount(), 1);
    EXPECT_EQ(const_cast<TCutPlanList *>(list)->IgnoredList()->GetParts(0)->Name(), "Zu lang");
    EXPECT_EQ(list->GetPlans(0)->CutTree()->RootNode()->OfsX(), 10);
}

// Both passes start from the stock as it was, and the counts kept are those of the sheets
// of the list kept; the candidate sheets left empty are not counted.
TEST(Cut2DXStrategy, StockCountsOfTheListKept)
{
    TCutStockList stock;
    auto item = std::make_unique<TCutStockItem>();
    item->SetName("Lager");
    item->SetMaterial("Spanplatte");
    item->SetThickness(19);
    item->SetLeng(2800);
    item->SetWidth(2070);
    item->SetAvailable(5);
    item->SetUsed(1);
    TCutStockItem *raw = item.get();
    stock.AddPart(std::move(item));
    TCutList parts;
    parts.AddPart(Cut2DXPart("Seite", 720, 560, 3));
    parts.AddPart(Cut2DXPart("Boden", 2000, 1500, 2)); // two sheets in any case
    TCut2DXNestedStrategy strategy(1, 5, 60000, 0, 3);
    TCut2DXRun run;
    RunCut2DX(run, strategy, parts, Cut2DXData(), &stock);
    EXPECT_EQ(strategy.PassCount(), 2);
    const TCutPlanList *list = run.Solution.GetMaterial(0);
    EXPECT_EQ(CheckCut2DXPlanList(*list, 4, 5), QString());
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetPlans(0)->Name(), "Lager");
    EXPECT_EQ(raw->Used(), 1 + 2);
}

// The sheet-by-sheet mode fills one sheet after the other.
TEST(Cut2DXStrategy, SheetBySheetMode)
{
    TCutList parts;
    parts.AddPart(Cut2DXPart("Seite", 1200, 800, 9));
    TCut2DXNestedStrategy strategy(0, 5, 60000, 20, 3);
    TCut2DXRun run;
    RunCut2DX(run, strategy, parts);
    const TCutPlanList *list = run.Solution.GetMaterial(0);
    EXPECT_EQ(CheckCut2DXPlanList(*list, 4, 9), QString());
    EXPECT_EQ(list->Count(), 2);

    // Compacted: sheet by sheet first, then onto fewer sheets while everything fits; the
    // stock counts follow the sheets kept.
    TCutStockList stock;
    auto item = std::make_unique<TCutStockItem>();
    item->SetName("Lager");
    item->SetMaterial("Spanplatte");
    item->SetThickness(19);
    item->SetLeng(2800);
    item->SetWidth(2070);
    item->SetAvailable(10);
    TCutStockItem *raw = item.get();
    stock.AddPart(std::move(item));
    TCutList mixed;
    mixed.AddPart(Cut2DXPart("Gross", 2000, 1500, 2));
    mixed.AddPart(Cut2DXPart("Klein", 700, 500, 6));
    TCut2DXNestedStrategy compacted(2, 5, 60000, 20, 3);
    TCut2DXRun compactedRun;
    RunCut2DX(compactedRun, compacted, mixed, Cut2DXData(), &stock);
    const TCutPlanList *compactedList = compactedRun.Solution.GetMaterial(0);
    EXPECT_EQ(CheckCut2DXPlanList(*compactedList, 4, 8), QString());
    EXPECT_EQ(compactedList->Count(), 2);
    EXPECT_EQ(raw->Used(), compactedList->Count());
}

namespace
{

// Hands the strategy a demand identifier that names none of its parts.
class TCut2DXForeignIdStrategy : public TCut2DXNestedStrategy
{
public:
    using TCut2DXNestedStrategy::TCut2DXNestedStrategy;

protected:
    void ReadSheetResult(TGuillotineOptimizer &Optimizer, int SheetIndex, TCutTree &CutTree) override
    {
        TCut2DXNestedStrategy::ReadSheetResult(Optimizer, SheetIndex, CutTree);
        EXPECT_EQ(DemandPart(-1), nullptr);
        EXPECT_EQ(DemandPart(1000), nullptr);
    }
};

} // namespace

TEST(Cut2DXStrategy, ForeignIdentifiersAndTerminationReportNothing)
{
    TCutList parts;
    parts.AddPart(Cut2DXPart("Seite", 720, 560, 3));
    TCut2DXForeignIdStrategy foreign(1, 5, 60000, 0, 3);
    TCut2DXRun run;
    RunCut2DX(run, foreign, parts);
    EXPECT_EQ(foreign.PassCount(), 2);
    EXPECT_EQ(foreign.ReportedPassCount(), 0);
    EXPECT_EQ(run.Solution.GetMaterial(0)->Count(), 0);

    // A run asked to end through the terminate check reads no results.
    std::mt19937 random(11);
    TCutList many;
    for (int i = 0; i < 60; ++i)
        many.AddPart(Cut2DXPart(QStringLiteral("T%1").arg(i), 100 + random() % 1101, 100 + random() % 701, 4));
    TCut2DXNestedStrategy stopped(1, 100, 60000, 0, 3);
    TCut2DXRun stoppedRun;
    bool asked = false;
    stoppedRun.Optimizer->OnCheckTerminate = [&asked](void *, bool &Abort) {
        asked = true;
        Abort = true;
    };
    RunCut2DX(stoppedRun, stopped, many);
    EXPECT_TRUE(asked);
    EXPECT_EQ(stopped.ReportedPassCount(), 0);
    EXPECT_EQ(stopped.PassCount(), 1);
}

// A stop asked for from another thread ends the run without a result.
TEST(Cut2DXStrategy, StopFromAnotherThread)
{
    std::mt19937 random(5);
    TCutList many;
    for (int i = 0; i < 100; ++i)
        many.AddPart(Cut2DXPart(QStringLiteral("T%1").arg(i), 100 + random() % 1101, 100 + random() % 701, 5));
    TCut2DXNestedStrategy strategy(1, 100, 600000, 0, 3);
    TCut2DXRun run;
    std::thread stopper([&run] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        run.Optimizer->Terminate();
    });
    RunCut2DX(run, strategy, many);
    stopper.join();
    EXPECT_TRUE(run.Optimizer->Terminated());
    EXPECT_EQ(strategy.ReportedPassCount(), 0);
    EXPECT_EQ(run.Solution.TotalSheetCount(), 0);
}

// Sheet by sheet, a sheet longer than the longest cut is filled in two regions: up to
// MaxCutX, then the rest beyond a cut across the sheet. No piece crosses that cut, and
// the rest holds parts that would otherwise have needed a second sheet.
TEST(Cut2DXStrategy, SheetBySheetFillsTheRestOfALongSheet)
{
    TCutStrategyData data = Cut2DXData();
    data.MaxCutX = 1600;
    TCutList parts;
    parts.AddPart(Cut2DXPart("Seite", 700, 1000, 8));
    TCut2DXNestedStrategy strategy(0, 5, 60000, 0, 3);
    TCut2DXRun run;
    RunCut2DX(run, strategy, parts, data);
    const TCutPlanList *list = run.Solution.GetMaterial(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CheckCut2DXPlanList(*list, 4, 8), QString());
    // 2800 x 2070: two columns of two below 1600, one more column of two beyond the cut.
    ASSERT_EQ(list->Count(), 2);
    const TCutNode *root = list->GetPlans(0)->CutTree()->RootNode();
    const auto *nested = dynamic_cast<const TCutNestedParts *>(root->Part());
    ASSERT_NE(nested, nullptr);
    const Extended cut = root->OfsX() + std::min(root->DimX(), data.MaxCutX - root->OfsX());
    int beyond = 0;
    for (int i = 0; i < nested->Count(); ++i) {
        const TCutNestedPart *n = nested->Items(i);
        EXPECT_TRUE(n->OfsX() + n->DimX() <= cut + 0.01L || n->OfsX() >= cut + data.CutWidth - 0.01L)
            << "piece " << i << " crosses the cut at " << double(cut);
        if (dynamic_cast<const TCutPart *>(n->Part()) && n->OfsX() >= cut)
            ++beyond;
    }
    EXPECT_EQ(beyond, 2);
}

/*
 * Runs each strategy over each material and keeps the best sheet list found per material. The
 * optimiser walks the material list as a visitor, sets the strategy up, feeds it the parts through
 * AddPart and starts it; the strategy reports a list through a callback, where it is compared with
 * the stored one. That comparison reads figures the efficiency visitor writes into a list, so they
 * must be calculated before the list is reported. Termination flags on both sides are set and not
 * cleared again here, and the loops over strategies, materials and parts test the optimiser's
 * flag.
 */
#include "OvCuttingOptimizer.h"

#include "Common/OvCountLimits.h"
#include "Nesting/OvNestedCuts.h"

#include <cmath>

// ----- Strategy ------------------------------------------------------------------------------

TCutStrategy::TCutStrategy() = default;
TCutStrategy::~TCutStrategy() = default;

void TCutStrategy::InitCutStock()
{
    // A list given from outside is used as it is and not owned. After SetCutStock with null, the
    // next call makes a new list of its own in place of any earlier one.
    if (!FCutStock) {
        FOwnCutStock = std::make_unique<TCutStockList>();
        FCutStock = FOwnCutStock.get();
    }
}

TCutPartList *TCutStrategy::OrigPartList()
{
    if (!FOrigPartList)
        FOrigPartList = std::make_unique<TCutPartList>();
    return FOrigPartList.get();
}

TCutPlanList *TCutStrategy::PlanList()
{
    if (!FPlanList)
        FPlanList = std::make_unique<TCutPlanList>();
    return FPlanList.get();
}

void TCutStrategy::Initialize()
{
    // Frees the lists of the previous material, so pointers from OrigPartList or PlanList are
    // invalid afterwards; both are made again on the next access. The sheet counter and the
    // termination flag carry on.
    FPlanList.reset();
    FOrigPartList.reset();
}

int TCutStrategy::ToOptimizerUnits(Extended Length)
{
    // A tie goes to the even number in the default rounding mode: 0.125 gives 12.5 and so 12,
    // 0.375 gives 37.5 and so 38. An int ends the range at about 21.4 million millimetres.
    return static_cast<int>(std::nearbyint(Length * 100));
}

TCutStockItem *TCutStrategy::FindStockItem() const
{
    if (!FCutStock)
        return nullptr;
    // The order of the stock list decides between several matching items. Nothing is remembered
    // between calls, so each one sees the stock as it is at that moment.
    for (int i = 0; i < FCutStock->Count(); ++i) {
        TCutStockItem *item = FCutStock->GetParts(i);
        if (item && item->IsSheetOf(FAktMaterial, FAktThickness) && item->Usable() > 0)
            return item;
    }
    return nullptr;
}

void TCutStrategy::Prepare()
{
    // Needs material and thickness to be set already. The configured width is overwritten in
    // FData, so SetData has to come before this for each material, or the width of the last one
    // would stay. NaN stands for no width of its own.
    if (const TCutStockItem *item = FindStockItem(); item && !std::isnan(item->CutWidth()))
        FData.CutWidth = item->CutWidth();
}

bool TCutStrategy::CheckPart(TCutPart &APart)
{
    // The minimum holds whichever way the part lies: with minimums of 50 and 100, a part of 120 x
    // 60 passes, while 80 x 80 fails because its longer side is below 100.
    const Extended minDim = std::min(FData.MinDimX, FData.MinDimY);
    const Extended maxDim = std::max(FData.MinDimX, FData.MinDimY);
    if (std::min(APart.DimX(), APart.DimY()) < minDim || std::max(APart.DimX(), APart.DimY()) < maxDim)
        return false;
    // Measured against the sheet the next plan will be (the stock item when one is left)
    // within its trims and margins, where the parts go.
    Extended sheetX = FData.DefDimX - FData.BorderX - FData.MarginX;
    Extended sheetY = FData.DefDimY - FData.BorderY - FData.MarginY;
    if (const TCutStockItem *item = FindStockItem()) {
        sheetX = item->EffectiveDimX();
        sheetY = item->EffectiveDimY();
    }
    // Reads the part by reference, so the same test measures it again after a turn. MaxCutX and
    // MaxCutY bound larger sheets too; left at 0, they let no part with a size through.
    const auto fits = [&] {
        return APart.DimX() <= std::min(sheetX, FData.MaxCutX) && APart.DimY() <= std::min(sheetY, FData.MaxCutY);
    };
    if (fits())
        return true;
    if (APart.GrainRelevant())
        return false;
    // A successful turn stays on the part: 800 x 1500 on a sheet of 2000 x 1000 goes on as 1500 x
    // 800. If that fails as well, the second turn restores the part for the caller.
    APart.Rotate();
    if (fits())
        return true;
    APart.Rotate();
    return false;
}

void TCutStrategy::AddPart(const TCutPart &APart)
{
    // CheckPart may turn the part, so it works on a copy, and an ignored part is listed as it was
    // given. The limit below is tested before the first piece is added, with a 64-bit sum that a
    // large count cannot overflow.
    std::unique_ptr<TCutPart> part = CloneCut(&APart);
    if (!CheckPart(*part)) {
        IgnorePart(APart);
        return;
    }
    // Every piece is nested on its own: the pieces of one run have the bound of one count.
    if (qint64(OrigPartList()->Count()) + part->Needed() > cMaxRepeatCount)
        throw Exception(QStringLiteral("Teil \"%1\": mit den Teilen davor %2 Stück, mehr als %3")
                            .arg(part->Name())
                            .arg(qint64(OrigPartList()->Count()) + part->Needed())
                            .arg(cMaxRepeatCount));
    // A part needed three times gives three pieces with a count of one, each with the turn
    // CheckPart chose; a count of zero gives none.
    for (int n = 0; n < part->Needed(); ++n) {
        std::unique_ptr<TCutPart> piece = CloneCut(part.get());
        piece->SetNeeded(1);
        OrigPartList()->AddPart(std::move(piece));
    }
}

void TCutStrategy::IgnorePart(const TCutPart &APart)
{
    // Goes in once with its full count. It hangs on the plan list, so it reaches the solution only
    // when that list is reported and stored.
    PlanList()->IgnoredList()->AddPart(CloneCut(&APart));
}

void TCutStrategy::CheckTerminate()
{
    bool abort = false;
    if (OnCheckTerminate)
        OnCheckTerminate(this, abort);
    if (abort)
        FTerminated = true;
}

void TCutStrategy::NotifyPlanList()
{
    if (OnNotifyPlanList)
        OnNotifyPlanList(this);
}

void TCutStrategy::CalcEfficiency(TCutPlanList &APlanList) const
{
    // Works with FData after Prepare, so with the stock item's cut width if it had one. The
    // figures and the spare marks are written into the list itself.
    auto calc = std::make_shared<TCutCalcEfficieny>(FData);
    calc->Visit(&APlanList);
}

std::unique_ptr<TCutPlan> TCutStrategy::CreatePlan()
{
    auto plan = std::make_unique<TCutPlan>();
    plan->SetName(QStringLiteral("Rohplatte"));
    plan->SetMaterial(FAktMaterial);
    plan->SetThickness(FAktThickness);
    plan->SetLeng(FData.DefDimX);
    plan->SetWidth(FData.DefDimY);
    // No tool type; a stock item replaces it only with a value of zero or more.
    plan->SetTooltype(-1);
    plan->SetCutWidth(FData.CutWidth);
    // The default sheet keeps the configured trims and margins: parts stay off its edges.
    plan->SetTrimX(FData.BorderX);
    plan->SetTrimY(FData.BorderY);
    plan->SetMarginX(FData.MarginX);
    plan->SetMarginY(FData.MarginY);
    // Without a stock item the grain follows from the material name: DEKOR anywhere in it, in
    // upper or lower case, gives a sheet with grain along X.
    plan->SetGrainDirection(FAktMaterial.toUpper().contains(QLatin1String("DEKOR")) ? TGrainDirection::gdGrainX
                                                                                    : TGrainDirection::gdNone);
    // The largest int: default sheets are not limited by stock.
    FCurrentAvailable = 2147483647;
    if (TCutStockItem *item = FindStockItem()) {
        FCurrentAvailable = item->Usable();
        // An item without a tag gets the next number of the strategy's counter, which starts at 1.
        plan->SetTag(item->Tag() != 0 ? item->Tag() : NextSheetId());
        plan->SetName(item->Name());
        plan->SetLeng(item->Leng());
        plan->SetWidth(item->Width());
        plan->SetThickness(item->Thickness());
        plan->SetRotated(item->Rotated());
        plan->SetGrainDirection(item->GrainDirection());
        plan->SetTrimX(item->TrimX());
        plan->SetTrimY(item->TrimY());
        plan->SetMarginX(item->MarginX());
        plan->SetMarginY(item->MarginY());
        if (!std::isnan(item->CutWidth()))
            plan->SetCutWidth(item->CutWidth());
        if (item->Tooltype() >= 0)
            plan->SetTooltype(item->Tooltype());
        // Booked after FCurrentAvailable was read, so that figure is from before this sheet was
        // taken.
        item->SetUsed(item->Used() + 1);
    }
    plan->CreateCutTree();
    return plan;
}

// ----- Optimiser -----------------------------------------------------------------------------

bool CutPlanListBetter(const TCutPlanList &A, const TCutPlanList &B)
{
    // Turns 0 into the largest int, so that a list with 5 sheets beats a still empty one instead
    // of losing to it.
    const auto countKey = [](int Count) { return Count == 0 ? std::numeric_limits<int>::max() : Count; };
    if (countKey(A.Count()) != countKey(B.Count()))
        return countKey(A.Count()) < countKey(B.Count());
    // Nearly equal use is left to the cuts: 2.30 and 2.35 sheets count as the same, 2.30 and 2.50
    // do not.
    if (std::fabs(A.UsedSheets() - B.UsedSheets()) > 0.1L)
        return A.UsedSheets() < B.UsedSheets();
    if (countKey(A.CutCount()) != countKey(B.CutCount()))
        return countKey(A.CutCount()) < countKey(B.CutCount());
    // Compared without a tolerance, so waste and efficiency decide only between lists of exactly
    // the same cut length.
    if (A.CutLength() != B.CutLength())
        return A.CutLength() < B.CutLength();
    if (A.WasteCount() != B.WasteCount())
        return A.WasteCount() < B.WasteCount();
    return -A.Efficiency() < -B.Efficiency();
}

TCutOptimizer::TCutOptimizer() = default;

TCutOptimizer::~TCutOptimizer()
{
    // The callbacks of the current strategy hold this pointer and must be removed. The strategy is
    // not owned and has to be alive still.
    SetStrategy(nullptr);
}

void TCutOptimizer::AddStrategy(TCutStrategy *Value)
{
    FStrategyList.push_back(Value);
}

TCutSolution *TCutOptimizer::TempSolution()
{
    if (!FTempSolution)
        FTempSolution = std::make_unique<TCutSolution>();
    return FTempSolution.get();
}

void TCutOptimizer::SetStrategy(TCutStrategy *Value)
{
    // The strategy before is unhooked first, so that it can no longer report into this optimiser.
    if (FStrategy) {
        FStrategy->OnCheckTerminate = nullptr;
        FStrategy->OnNotifyPlanList = nullptr;
    }
    FStrategy = Value;
    if (!FStrategy)
        return;
    FStrategy->SetData(FData);
    FStrategy->SetCutStock(FCutStock);
    FStrategy->OnCheckTerminate = [this](void *, bool &Abort) { StrategyCheckTerminate(Abort); };
    FStrategy->OnNotifyPlanList = [this](TCutStrategy *Sender) { StrategyNotifyPlanList(Sender); };
    // A stop asked for before the strategy was hooked up is passed on to it.
    if (FTerminated)
        FStrategy->Terminate();
}

void TCutOptimizer::Optimize(TCutBase *Target)
{
    if (!FSolution)
        return;
    // The strategies compete for the same solution, which is not emptied here: lists already in it
    // have to be beaten, and of two equal ones the earlier stays.
    for (size_t i = 0; i < FStrategyList.size() && !FTerminated; ++i) {
        SetStrategy(FStrategyList[i]);
        FStrategy->SetRunID(static_cast<int>(i));
        Visit(Target);
    }
}

void TCutOptimizer::StrategyCheckTerminate(bool &Abort)
{
    if (OnCheckTerminate)
        OnCheckTerminate(this, Abort);
    // Works both ways: a stop from the callback is kept in the flag, and a stop set through
    // Terminate, perhaps by another thread, reaches the strategy as Abort.
    if (Abort)
        FTerminated = true;
    if (FTerminated)
        Abort = true;
}

void TCutOptimizer::StrategyNotifyPlanList(TCutStrategy *Sender)
{
    if (FTerminated)
        return;
    EK_ASSERT(Sender == FStrategy);
    const int index = Sender->PlanIndex();
    TCutPlanList *stored = FSolution->GetMaterial(index);
    // A list of ignored parts only is still worth keeping over an empty one: those parts
    // must show up in the result.
    const bool onlyIgnored = stored->Count() == 0 && stored->IgnoredCount() == 0
        && Sender->PlanList()->Count() == 0 && Sender->PlanList()->IgnoredCount() > 0;
    if (!onlyIgnored && !CutPlanListBetter(*Sender->PlanList(), *stored))
        return;
    // Stored before the callback runs, so that a listener finds the new list in the solution under
    // this index.
    stored->Assign(*Sender->PlanList());
    bool abort = false;
    if (OnNotifyPlan)
        OnNotifyPlan(this, index, abort);
    if (abort)
        FTerminated = true;
}

void TCutOptimizer::VisitCutMatList(TCutMatList *Item)
{
    if (!FSolution || !FStrategy)
        return;
    for (int i = 0; i < Item->MaterialCount() && !FTerminated; ++i) {
        const QString key = Item->GetMaterialName(i);
        if (key.isEmpty())
            continue;
        // A later strategy finds the entry of the earlier one by name, which makes their lists
        // compete for one place per material.
        int index = FSolution->IndexOfName(key);
        if (index < 0) {
            FSolution->AddMaterial(key);
            index = FSolution->MaterialCount() - 1;
        }
        QString material;
        Extended thickness = 0;
        SplitMaterialKey(key, material, thickness);
        // The order matters: Initialize drops the old lists, SetData brings back the configured
        // cut width, and Prepare needs material and thickness to find the stock item. The parts
        // come after that, as AddPart measures them against this item's sheet, and Optimize needs
        // them complete.
        FStrategy->Initialize();
        FStrategy->SetData(FData);
        FStrategy->SetAktMaterial(material);
        FStrategy->SetAktThickness(thickness);
        FStrategy->SetPlanIndex(index);
        FStrategy->PlanList()->SetMaterial(key);
        FStrategy->Prepare();
        Item->GetMaterial(i)->Accept(this);
        FStrategy->Optimize();
    }
}

void TCutOptimizer::VisitCutGroupList(TCutGroupList *Item)
{
    for (int i = 0; i < Item->Count() && !FTerminated; ++i)
        Item->GetGroups(i)->Accept(this);
}

void TCutOptimizer::VisitCutPartList(TCutPartList *Item)
{
    for (int i = 0; i < Item->Count() && !FTerminated; ++i)
        Item->Items(i)->Accept(this);
}

void TCutOptimizer::VisitCutPart(TCutPart *Item)
{
    if (FStrategy)
        FStrategy->AddPart(*Item);
}

void TCutOptimizer::VisitCutBase(TCutBase *Item)
{
    // An element of an unexpected kind ends the run with an exception rather than being passed
    // over.
    throw Exception(QStringLiteral("Unbekanntes Element %1").arg(ClassName(*Item)));
}

// ----- Efficiency ----------------------------------------------------------------------------

TCutCalcEfficieny::TCutCalcEfficieny(const TCutStrategyData &AData)
    : FData(AData)
{
}

void TCutCalcEfficieny::VisitCutSolution(TCutSolution *Item)
{
    for (int i = 0; i < Item->MaterialCount(); ++i)
        Item->GetMaterial(i)->Accept(this);
}

void TCutCalcEfficieny::VisitCutPlanList(TCutPlanList *Item)
{
    // The visits below add to these fields, so they start at zero for each list; a solution gets
    // figures per list and no total.
    FAreaLost = FAreaSpare = FAreaUsed = FAreaFull = 0;
    FSpareCount = FWasteCount = FCutCount = 0;
    FCutLength = 0;
    // Each plan list counts its own sheets, also when a whole solution is calculated.
    FUsedSheets = 0;
    for (int i = 0; i < Item->Count(); ++i)
        Item->GetPlans(i)->Accept(this);
    // Without a sheet the full area is 0 and must not be divided by. Three sheets of 5 with a
    // largest spare piece of 3 and parts of 9 give (1 - 3 / 15) * 3 = 2.4 used sheets and an
    // efficiency of 9 / 12 = 0.75.
    if (FUsedSheets > 0) {
        Item->SetUsedSheets((1 - FAreaSpare / FAreaFull) * FUsedSheets);
        const Extended usable = FAreaFull - FAreaSpare;
        Item->SetEfficiency(usable > 0 ? FAreaUsed / usable : 0);
        Item->SetSpareCount(FSpareCount);
        Item->SetWasteCount(FWasteCount);
        Item->SetCutCount(FCutCount);
        Item->SetCutLength(FCutLength);
    } else {
        Item->SetUsedSheets(0);
        Item->SetEfficiency(0);
        Item->SetSpareCount(0);
        Item->SetWasteCount(0);
        Item->SetCutCount(0);
        Item->SetCutLength(0);
    }
}

void TCutCalcEfficieny::VisitCutPlan(TCutPlan *Item)
{
    ++FUsedSheets;
    FAreaFull += Item->Area();
    if (Item->CutTree())
        Item->CutTree()->Accept(this);
}

void TCutCalcEfficieny::VisitCutTree(TCutTree *Item)
{
    Item->RootNode()->Accept(this);
    // The visit of the nodes gives areas and rest pieces; number and length of the cuts come from
    // the resolver, which goes over the whole tree.
    auto cuts = std::make_shared<TNestedCutResolver>(FData.CutWidth * 0.5L);
    cuts->Visit(Item);
    FCutCount += cuts->CutCount();
    FCutLength += cuts->CalcCutLength();
}

void TCutCalcEfficieny::VisitCutNode(TCutNode *Item)
{
    // Clears the mark of an earlier calculation, which would otherwise stay on a node that now
    // holds a cut or a part.
    Item->SetIsSpare(false);
    if (Item->CutDirection() != TCutDirection::cdCutNone) {
        if (Item->LeftNode())
            Item->LeftNode()->Accept(this);
        if (Item->RightNode())
            Item->RightNode()->Accept(this);
    } else if (Item->Part()) {
        // This may be a single part or a nested block; a block is visited piece by piece, so its
        // inner rests are classified too.
        Item->Part()->Accept(this);
    } else {
        Item->SetIsSpare(ClassifyRest(Item->DimX(), Item->DimY(), Item->Area()));
    }
}

void TCutCalcEfficieny::VisitCutNestedParts(TCutNestedParts *Item)
{
    for (int i = 0; i < Item->Count(); ++i)
        Item->Items(i)->Accept(this);
}

void TCutCalcEfficieny::VisitCutNestedPart(TCutNestedPart *Item)
{
    Item->SetIsSpare(false);
    if (Item->Part())
        Item->Part()->Accept(this);
    else
        Item->SetIsSpare(ClassifyRest(Item->DimX(), Item->DimY(), Item->Area()));
}

void TCutCalcEfficieny::VisitCutPart(TCutPart *Item)
{
    FAreaUsed += Item->Area();
}

bool TCutCalcEfficieny::ClassifyRest(Extended DimX, Extended DimY, Extended Area)
{
    // X and Y are not interchangeable: with minimums of 500 and 300, a rest of 600 x 400 is spare
    // and one of 400 x 600 is waste.
    if (DimX >= FData.MinSpareX && DimY >= FData.MinSpareY && Area >= FData.MinSpareArea) {
        ++FSpareCount;
        // The largest spare piece of the list, not the sum: pieces of 2 and 3 give 3, and just
        // that one lowers the used sheets.
        FAreaSpare = std::max(FAreaSpare, Area);
        return true;
    }
    ++FWasteCount;
    FAreaLost += Area;
    return false;
}

#include "OvCut2DX.h"

#include "Nesting/OvCutTreeOptimizer.h"
#include "Nesting/OvGuillotineOptimizer.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <limits>

namespace
{

// No cut of the saw is longer than this (mm).
constexpr Extended Cut2DXMaximalCutLength = 10000;

} // namespace

TCut2DXStrategy::TCut2DXStrategy(int AOptMode, int AOptimizationLevel, int ATimeToWaitForOptimum,
    Extended AMinimalWidthBreakage, int ARandomSeed)
    : FMinimalWidthBreakage(AMinimalWidthBreakage)
    , FOptimizationLevel(AOptimizationLevel)
    , FOptMode(AOptMode)
    , FRandomSeed(ARandomSeed)
    , FTimeToWaitForOptimum(ATimeToWaitForOptimum)
{
}

TCut2DXStrategy::~TCut2DXStrategy() = default;

int TCut2DXStrategy::RunTimeLimit() const
{
    if (!FDeadline)
        return FTimeToWaitForOptimum;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*FDeadline - std::chrono::steady_clock::now()).count();
    // 0 would mean no limit: a run past the deadline still gets a millisecond to find its
    // first layout.
    const qint64 own = FTimeToWaitForOptimum > 0 ? FTimeToWaitForOptimum : std::numeric_limits<int>::max();
    return int(std::clamp<qint64>(left, 1, own));
}

bool TCut2DXStrategy::RunsOnMainThread() const
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void TCut2DXStrategy::Initialize()
{
    TCutStrategy::Initialize();
    FAddIgnored.reset();
    FCurrentPlanList.reset();
    FCurrentStock.clear();
}

std::vector<int> TCut2DXStrategy::StockUsed() const
{
    std::vector<int> used;
    if (const TCutStockList *stock = CutStock())
        for (int i = 0; i < stock->Count(); ++i)
            used.push_back(stock->GetParts(i)->Used());
    return used;
}

void TCut2DXStrategy::SetStockUsed(const std::vector<int> &Used)
{
    if (TCutStockList *stock = CutStock())
        for (int i = 0; i < stock->Count() && i < static_cast<int>(Used.size()); ++i)
            stock->GetParts(i)->SetUsed(Used[static_cast<size_t>(i)]);
}

void TCut2DXStrategy::Optimize()
{
    FPassCount = FReportedPassCount = 0;
    if (OrigPartList()->Count() == 0) {
        // Parts refused on the way in are still reported, even when none is left to cut.
        if (PlanList()->IgnoredCount() > 0) {
            PlanList()->SetOptInfo(GetOptInfo());
            CalcEfficiency(*PlanList());
            NotifyPlanList();
        }
        return;
    }
    // The parts refused on the way in stay ignored in every pass's list.
    FAddIgnored = CloneCut(PlanList()->IgnoredList());
    const std::unique_ptr<TCutPartList> parts = CloneCut(OrigPartList());
    // Both passes start from the same stock; the counts kept are those of the list kept.
    const std::vector<int> stockBefore = StockUsed();
    std::unique_ptr<TCutPlanList> kept;
    std::vector<int> keptUse;
    FAllowRotation = false;
    const auto pass = [&](bool DisableRotate) {
        SetStockUsed(stockBefore);
        ++FPassCount;
        if (!RunPass(DisableRotate))
            return;
        ++FReportedPassCount;
        NotifyPlanList();
        if (!kept || CutPlanListBetter(*PlanList(), *kept)) {
            kept = CloneCut(PlanList());
            keptUse = FPassStockUse;
        }
    };
    pass(true);
    if (FAllowRotation && !Terminated()) {
        OrigPartList()->Assign(*parts);
        pass(false);
    }
    std::vector<int> used = stockBefore;
    for (size_t i = 0; i < used.size() && i < keptUse.size(); ++i)
        used[i] += keptUse[i];
    SetStockUsed(used);
}

bool TCut2DXStrategy::RunPass(bool ADisableRotate)
{
    PlanList()->Clear();
    if (FAddIgnored)
        for (int i = 0; i < FAddIgnored->Count(); ++i)
            PlanList()->IgnoredList()->AddPart(CloneCut(FAddIgnored->GetParts(i)));
    PlanList()->SetOptInfo(GetOptInfo());
    FDisableRotate = ADisableRotate;
    FValid = false;
    FBadResult = false;
    FPassStockUse.assign(StockUsed().size(), 0);
    FPlanStock.clear();
    bool succeeded = false;
    switch (FOptMode) {
    case 0:
        succeeded = OptimizeSheetBySheet();
        break;
    case 1:
        succeeded = OptimizeAllSheets();
        break;
    case 2:
        succeeded = OptimizeCompacted();
        break;
    default:
        break;
    }
    FCurrentPlanList.reset();
    FCurrentStock.clear();
    if (!succeeded || !FValid || FBadResult)
        return false;
    for (int i = 0; i < PlanList()->Count(); ++i) {
        TCutTree *tree = PlanList()->GetPlans(i)->CutTree();
        TCutTreeStripSorter(Data().CutWidth).Optimize(tree);
        TCutTreeWasteConnector(Data().CutWidth).Optimize(tree);
    }
    CalcEfficiency(*PlanList());
    return true;
}

TCutPlan *TCut2DXStrategy::AddCurrentPlan()
{
    const std::vector<int> before = StockUsed();
    std::unique_ptr<TCutPlan> plan = CreatePlan();
    const std::vector<int> after = StockUsed();
    int stockIndex = -1;
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        if (after[i] != before[i])
            stockIndex = static_cast<int>(i);
    FCurrentStock.push_back(stockIndex);
    FCurrentPlanList->AddPart(std::move(plan));
    return FCurrentPlanList->GetPlans(FCurrentPlanList->Count() - 1);
}

void TCut2DXStrategy::MoveUsedSheets()
{
    // Taken in request order; sheets left empty are dropped and do not count as used.
    for (int i = 0; i < FCurrentPlanList->Count(); ++i) {
        TCutPlan *plan = FCurrentPlanList->GetPlans(i);
        plan->CheckTrees();
        if (!plan->CutTree())
            continue;
        const int stockIndex = FCurrentStock[static_cast<size_t>(i)];
        if (stockIndex >= 0 && stockIndex < static_cast<int>(FPassStockUse.size()))
            ++FPassStockUse[static_cast<size_t>(stockIndex)];
        FPlanStock.push_back(stockIndex);
        PlanList()->AddPart(CloneCut(static_cast<const TCutBasePart *>(plan)));
    }
}

TCut2DXStrategy::TRepositorySheet TCut2DXStrategy::RepositorySheet(const TCutPlan &Plan, qint64 ExternalID) const
{
    const TCutNode *root = Plan.CutTree()->RootNode();
    const Extended length = std::min(root->DimX(), Data().MaxCutX - root->OfsX());
    const Extended width = std::min(root->DimY(), Data().MaxCutY - root->OfsY());
    return { std::max<qint64>(ToOptimizerUnits(length), 0), std::max<qint64>(ToOptimizerUnits(width), 0),
        ExternalID };
}

TCut2DXStrategy::TRestOfSheet TCut2DXStrategy::RestOfSheet(const TCutPlan &Plan) const
{
    const TCutNode *root = Plan.CutTree()->RootNode();
    const Extended length = std::min(root->DimX(), Data().MaxCutX - root->OfsX());
    const Extended width = std::min(root->DimY(), Data().MaxCutY - root->OfsY());
    const Extended blade = Data().CutWidth;
    TRestOfSheet rest;
    if (root->DimX() > length + blade) {
        // A cut across the sheet at the end of the first region; the rest beyond it.
        rest.OffsetX = length + blade;
        rest.Sheet.Length = ToOptimizerUnits(std::min(root->DimX() - rest.OffsetX, Data().MaxCutX));
        rest.Sheet.Width = ToOptimizerUnits(width);
    } else if (root->DimY() > width + blade) {
        rest.OffsetY = width + blade;
        rest.Sheet.Length = ToOptimizerUnits(length);
        rest.Sheet.Width = ToOptimizerUnits(std::min(root->DimY() - rest.OffsetY, Data().MaxCutY));
    }
    rest.Sheet.Length = std::max<qint64>(rest.Sheet.Length, 0);
    rest.Sheet.Width = std::max<qint64>(rest.Sheet.Width, 0);
    return rest;
}

bool TCut2DXStrategy::PartCanRotate(TCutPart &APart, const TCutPlan *Sheet)
{
    if (Sheet && Sheet->GrainRelevant() && APart.GrainRelevant()) {
        if (APart.GrainDirection() != Sheet->GrainDirection())
            APart.Rotate();
        return false;
    }
    if (FDisableRotate) {
        FAllowRotation = true;
        return false;
    }
    return true;
}

bool TCut2DXStrategy::RunOptimizer(const std::vector<TRepositorySheet> &Sheets, bool SheetBySheet,
    const std::function<void(TGuillotineOptimizer &)> &FinishHandler)
{
    TGuillotineOptimizer optimizer;
    optimizer.OnFinish = [this, &optimizer, &FinishHandler] {
        FinishHandler(optimizer);
        {
            const std::lock_guard<std::mutex> lock(FFinishLock);
            FFinished = true;
        }
        FFinishEvent.notify_all();
    };
    optimizer.OnProgress = [this, &optimizer] {
        CheckTerminate();
        if (Terminated())
            FAborted = true;
        if (FAborted)
            optimizer.Stop();
    };
    optimizer.SetBladeWidth(ToOptimizerUnits(Data().CutWidth));
    optimizer.SetOptimizationLevel(SheetBySheet ? std::max(FOptimizationLevel, 1) : FOptimizationLevel);
    optimizer.SetMaximalCutLength(ToOptimizerUnits(Cut2DXMaximalCutLength));
    optimizer.SetMinimalWidthBreakage(SheetBySheet ? ToOptimizerUnits(FMinimalWidthBreakage) : 0);
    optimizer.SetRandomSeed(FRandomSeed);
    if (!SheetBySheet)
        optimizer.SetShowWarnings(true);
    const int timeLimit = RunTimeLimit();
    optimizer.SetTimeToWaitForOptimum(timeLimit);

    optimizer.SetNumberOfRepositoryPieces(static_cast<int>(Sheets.size()));
    for (int i = 0; i < static_cast<int>(Sheets.size()); ++i) {
        const TRepositorySheet &s = Sheets[static_cast<size_t>(i)];
        if (!optimizer.SetRepositoryPiece(i, s.Length, s.Width, 0, 0, 0, 0, s.ExternalID, 0, 0))
            return false;
    }
    const TCutPlan *compared = FCurrentPlanIndex >= 0 && FCurrentPlanIndex < FCurrentPlanList->Count()
        ? FCurrentPlanList->GetPlans(FCurrentPlanIndex)
        : nullptr;
    const int partCount = OrigPartList()->Count();
    optimizer.SetNumberOfDemandPieces(partCount);
    for (int i = 0; i < partCount; ++i) {
        TCutPart *part = OrigPartList()->GetParts(i);
        const bool canRotate = PartCanRotate(*part, compared);
        // The identifier is the part's index, checked when it comes back.
        if (!optimizer.SetDemandPiece(
                i, ToOptimizerUnits(part->DimX()), ToOptimizerUnits(part->DimY()), canRotate, i, 0))
            return false;
    }

    {
        const std::lock_guard<std::mutex> lock(FFinishLock);
        FFinished = false;
    }
    FAborted = false;
    const auto start = std::chrono::steady_clock::now();
    StartOptimizer(optimizer);
    // The optimiser ends by its own time limit; what has not finished a little after
    // that has failed, and is asked to stop before giving up on it.
    const auto limit = std::chrono::milliseconds(std::max(timeLimit, 0) + FinishGraceMs);
    std::unique_lock<std::mutex> lock(FFinishLock);
    if (!FFinishEvent.wait_until(lock, start + limit, [this] { return FFinished; })) {
        FAborted = true;
        optimizer.Stop();
        if (!FFinishEvent.wait_for(lock, std::chrono::milliseconds(FinishGraceMs), [this] { return FFinished; }))
            return false;
    }
    return !FAborted;
}

const TCutPart *TCut2DXStrategy::DemandPart(qint64 ExternalID)
{
    if (ExternalID < 0 || ExternalID >= OrigPartList()->Count()) {
        Invalidate();
        return nullptr;
    }
    return OrigPartList()->GetParts(static_cast<int>(ExternalID));
}

std::vector<bool> TCut2DXStrategy::PlacedParts(TGuillotineOptimizer &Optimizer)
{
    std::vector<bool> placed(static_cast<size_t>(OrigPartList()->Count()), false);
    for (int d = 0; d < Optimizer.GetNumberOfDemandPieces(); ++d) {
        int sheetIndex = -1;
        int repositoryIndex = -1;
        qint64 demandID = -1;
        qint64 repositoryID = 0;
        if (!Optimizer.DemandPieceUtilized(d, sheetIndex, repositoryIndex, demandID, repositoryID) || sheetIndex < 0)
            continue;
        if (demandID < 0 || demandID >= static_cast<qint64>(placed.size())) {
            Invalidate();
            continue;
        }
        placed[static_cast<size_t>(demandID)] = true;
    }
    return placed;
}

void TCut2DXStrategy::RemoveParts(const std::vector<bool> &Placed)
{
    for (int i = static_cast<int>(Placed.size()) - 1; i >= 0; --i)
        if (Placed[static_cast<size_t>(i)])
            OrigPartList()->Delete(i);
}

void TCut2DXStrategy::FinishAllSheets(TGuillotineOptimizer &Optimizer)
{
    if (FAborted)
        return;
    FValid = true;
    for (int s = 0; s < Optimizer.GetTotalNumberOfUtilizedRepositoryPieces() && !FBadResult; ++s) {
        int repositoryIndex = -1;
        qint64 repositoryID = -1;
        if (!Optimizer.GetUtilizedRepositoryPiece(s, repositoryIndex, repositoryID) || repositoryID < 0
            || repositoryID % 2 != 0 || repositoryID / 2 >= FCurrentPlanList->Count()) {
            Invalidate();
            break;
        }
        TCutTree *tree = FCurrentPlanList->GetPlans(static_cast<int>(repositoryID / 2))->CutTree();
        if (!tree) {
            Invalidate();
            break;
        }
        tree->Clear();
        ReadSheetResult(Optimizer, s, *tree);
    }
    if (!FBadResult)
        RemoveParts(PlacedParts(Optimizer));
}

bool TCut2DXStrategy::OptimizeAllSheets()
{
    FCurrentPlanList = std::make_unique<TCutPlanList>();
    FCurrentStock.clear();
    FCurrentPlanIndex = 0;
    const int partCount = OrigPartList()->Count();
    std::vector<TRepositorySheet> sheets;
    for (int i = 0; i < partCount; ++i)
        sheets.push_back(RepositorySheet(*AddCurrentPlan(), 2 * static_cast<qint64>(i)));
    EK_ASSERT(FCurrentPlanIndex == 0);
    if (!RunOptimizer(sheets, false, [this](TGuillotineOptimizer &o) { FinishAllSheets(o); }))
        return false;
    if (!FValid || FBadResult)
        return true;
    // What found no place is reported, not lost.
    for (int i = 0; i < OrigPartList()->Count(); ++i)
        IgnorePart(*OrigPartList()->GetParts(i));
    MoveUsedSheets();
    return true;
}

void TCut2DXStrategy::FinishOneSheet(TGuillotineOptimizer &Optimizer)
{
    if (FAborted)
        return;
    FValid = true;
    TCutTree *tree = FCurrentPlanList->GetPlans(FCurrentPlanIndex)->CutTree();
    // The rest of a long sheet adds to what the first region holds.
    if (FCurrentTreeIndex == 0)
        tree->Clear();
    if (Optimizer.GetTotalNumberOfUtilizedRepositoryPieces() > 0) {
        int repositoryIndex = -1;
        qint64 repositoryID = -1;
        if (!Optimizer.GetUtilizedRepositoryPiece(0, repositoryIndex, repositoryID) || repositoryID != 0) {
            Invalidate();
            return;
        }
        ReadSheetResult(Optimizer, 0, *tree);
    }
    if (FBadResult)
        return;
    const std::vector<bool> placed = PlacedParts(Optimizer);
    if (std::find(placed.begin(), placed.end(), true) == placed.end()) {
        // Nothing fits the rest of a sheet: the next sheet is a whole one, where the
        // parts may still find a place.
        if (FCurrentTreeIndex != 0)
            return;
        for (int i = 0; i < OrigPartList()->Count(); ++i)
            IgnorePart(*OrigPartList()->GetParts(i));
        OrigPartList()->Clear();
        return;
    }
    RemoveParts(placed);
}

bool TCut2DXStrategy::OptimizeSheetBySheet()
{
    FCurrentPlanList = std::make_unique<TCutPlanList>();
    FCurrentStock.clear();
    // The rest of the sheet just filled when it is longer (wider) than the longest cut:
    // filled next, then a new sheet starts.
    // (A plain value with a flag: the optimiser warned of uninitialised members read through
    // an optional.)
    TRestOfSheet rest;
    bool restPending = false;
    while (!Terminated() && OrigPartList()->Count() > 0) {
        OrigPartList()->Sort();
        const TCutPlan *plan = nullptr;
        TRepositorySheet sheet;
        if (restPending) {
            plan = FCurrentPlanList->GetPlans(FCurrentPlanIndex);
            FCurrentTreeIndex = 1;
            sheet = rest.Sheet;
            FResultOffsetX = rest.OffsetX;
            FResultOffsetY = rest.OffsetY;
            restPending = false;
        } else {
            plan = AddCurrentPlan();
            FCurrentPlanIndex = FCurrentPlanList->Count() - 1;
            FCurrentTreeIndex = 0;
            sheet = RepositorySheet(*plan, 0);
            rest = RestOfSheet(*plan);
            restPending = rest.HasArea();
        }
        FCurrentTrimX = plan->CutTree()->TrimX();
        FCurrentTrimY = plan->CutTree()->TrimY();
        const bool ran = RunOptimizer({ sheet }, true, [this](TGuillotineOptimizer &o) { FinishOneSheet(o); });
        FResultOffsetX = FResultOffsetY = 0;
        if (!ran)
            return false;
        if (FBadResult)
            return true;
    }
    if (Terminated())
        return false;
    MoveUsedSheets();
    return true;
}

bool TCut2DXStrategy::OptimizeCompacted()
{
    if (!OptimizeSheetBySheet() || FBadResult)
        return false;
    while (PlanList()->Count() > 1 && !Terminated() && !DeadlinePassed()) {
        // Every part of the sheets, one entry per piece, onto all sheets but the last.
        auto parts = std::make_unique<TCutPartList>();
        ResolveCutParts(PlanList(), *parts, false);
        const int keep = PlanList()->Count() - 1;
        OrigPartList()->Assign(*parts);
        FCurrentPlanList = std::make_unique<TCutPlanList>();
        FCurrentStock.clear();
        std::vector<TRepositorySheet> sheets;
        for (int i = 0; i < keep; ++i) {
            std::unique_ptr<TCutPlan> plan = CloneCut(PlanList()->GetPlans(i));
            plan->CutTree()->Clear();
            sheets.push_back(RepositorySheet(*plan, 2 * static_cast<qint64>(i)));
            FCurrentPlanList->AddPart(std::move(plan));
            FCurrentStock.push_back(FPlanStock[static_cast<size_t>(i)]);
        }
        // The all-sheets run compares the grain with the first sheet.
        FCurrentPlanIndex = 0;
        const bool ran = RunOptimizer(sheets, false, [this](TGuillotineOptimizer &o) { FinishAllSheets(o); });
        if (!ran || FBadResult || OrigPartList()->Count() > 0) {
            // The sheets as they were stay: every part has its place there.
            FBadResult = false;
            OrigPartList()->Clear();
            break;
        }
        // The last sheet goes, and so does any other the run left empty.
        for (int i = keep; i >= 0; --i) {
            const TCutPlan *plan = i < keep ? FCurrentPlanList->GetPlans(i) : nullptr;
            if (plan && plan->CutTree() && !plan->CutTree()->RootNode()->IsEmpty()) {
                PlanList()->GetPlans(i)->SetCutTree(CloneCut(plan->CutTree()));
                continue;
            }
            const int stock = FPlanStock[static_cast<size_t>(i)];
            if (stock >= 0 && stock < static_cast<int>(FPassStockUse.size()))
                --FPassStockUse[static_cast<size_t>(stock)];
            PlanList()->Delete(i);
            FPlanStock.erase(FPlanStock.begin() + i);
        }
    }
    return !Terminated();
}

// ----- Nested strategy -----------------------------------------------------------------------

void TCut2DXNestedStrategy::StartOptimizer(TGuillotineOptimizer &Optimizer)
{
    Optimizer.StartNested();
}

void TCut2DXNestedStrategy::ReadSheetResult(TGuillotineOptimizer &Optimizer, int SheetIndex, TCutTree &CutTree)
{
    TCutNode *root = CutTree.RootNode();
    // The rest of a long sheet adds to the block of its first region.
    const auto *existing = dynamic_cast<const TCutNestedParts *>(root->Part());
    std::unique_ptr<TCutNestedParts> nested = existing ? CloneCut(existing) : std::make_unique<TCutNestedParts>();
    // The block's size first: its pieces stand at sheet positions, trims included, and
    // sizing the block afterwards would cut back the rest pieces along the far edges.
    if (!existing) {
        nested->SetDimX(root->DimX());
        nested->SetDimY(root->DimY());
    }
    const Extended trimX = CutTree.TrimX() + ResultOffsetX();
    const Extended trimY = CutTree.TrimY() + ResultOffsetY();
    int count = 0;
    int repositoryIndex = -1;
    qint64 repositoryID = 0;
    if (Optimizer.NumberOfUtilizedDemandPieces(SheetIndex, count, repositoryIndex, repositoryID)) {
        for (int p = 0; p < count; ++p) {
            TGuillotineOptimizer::TPieceCorners c;
            int rotated = 0;
            int demandIndex = -1;
            qint64 demandID = -1;
            if (!Optimizer.GetUtilizedDemandPiece(
                    SheetIndex, p, c, rotated, repositoryIndex, demandIndex, repositoryID, demandID))
                continue;
            const TCutPart *part = DemandPart(demandID);
            if (!part)
                return;
            const std::unique_ptr<TCutPart> copy = CloneCut(part);
            if (rotated == 1)
                copy->Rotate();
            nested->AddPart(trimX + FromOptimizerUnits(static_cast<int>(c.TopX)),
                trimY + FromOptimizerUnits(static_cast<int>(c.TopY)), copy.get());
        }
    }
    if (Optimizer.NumberOfWastePieces(SheetIndex, count, repositoryIndex, repositoryID)) {
        for (int w = 0; w < count; ++w) {
            TGuillotineOptimizer::TPieceCorners c;
            if (!Optimizer.GetWastePiece(SheetIndex, w, c, repositoryIndex, repositoryID))
                continue;
            nested->AddPart(trimX + FromOptimizerUnits(static_cast<int>(c.TopX)),
                trimY + FromOptimizerUnits(static_cast<int>(c.TopY)),
                FromOptimizerUnits(static_cast<int>(c.BottomX - c.TopX)),
                FromOptimizerUnits(static_cast<int>(c.BottomY - c.TopY)));
        }
    }
    root->SetPart(nested.get());
}

QString TCut2DXNestedStrategy::GetOptInfo() const
{
    return QStringLiteral("nested %1").arg(RandomSeed());
}

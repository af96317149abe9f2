#pragma once

// The cut strategies that drive the 2D optimiser: they hand it the sheets and parts of
// one material, wait for its run, read the layouts back into the sheets' cut trees and
// report the plan list. A first pass keeps every part in its orientation; when a part
// could have turned, a second pass lets such parts turn, and the cut optimiser keeps the
// better plan list of the two.
//
// What comes back from the optimiser is checked: a sheet or part identifier that names
// none of ours makes the run invalid instead of being followed. Parts the optimiser did
// not place are reported as ignored. Every wait is bounded: the optimiser gets the time
// limit, and a run that still does not finish in time is reported as failed.

#include "Nesting/OvCuttingOptimizer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TGuillotineOptimizer;

class TCut2DXStrategy : public TCutStrategy
{
public:
    // AOptMode: 0 sheet by sheet, 1 all sheets at once, 2 sheet by sheet and then
    // compacted. ATimeToWaitForOptimum in milliseconds (0 or less: no limit).
    TCut2DXStrategy(int AOptMode, int AOptimizationLevel, int ATimeToWaitForOptimum,
        Extended AMinimalWidthBreakage, int ARandomSeed);
    ~TCut2DXStrategy() override;

    void Initialize() override;
    void Optimize() override;

    int OptMode() const { return FOptMode; }
    int OptimizationLevel() const { return FOptimizationLevel; }
    int TimeToWaitForOptimum() const { return FTimeToWaitForOptimum; }
    Extended MinimalWidthBreakage() const { return FMinimalWidthBreakage; }
    int RandomSeed() const { return FRandomSeed; }
    bool RunsOnMainThread() const;
    // The number of passes the last Optimize ran (1 or 2) and how many reported a list.
    int PassCount() const { return FPassCount; }
    int ReportedPassCount() const { return FReportedPassCount; }

    // Extra milliseconds granted beyond the time limit before a run counts as hung.
    static constexpr int FinishGraceMs = 2000;

    // The moment all runs of the optimiser share: each run may take what is left of it
    // (and no more than its own time limit); once it has passed, every run ends with its
    // first layout and the sheets are no longer compacted. None: each run its own limit.
    void SetDeadline(std::optional<std::chrono::steady_clock::time_point> Deadline) { FDeadline = Deadline; }

protected:
    virtual void StartOptimizer(TGuillotineOptimizer &Optimizer) = 0;
    virtual void ReadSheetResult(TGuillotineOptimizer &Optimizer, int SheetIndex, TCutTree &CutTree) = 0;
    virtual QString GetOptInfo() const = 0;

    // The part a demand identifier names; null (and the run invalid) when it names none.
    const TCutPart *DemandPart(qint64 ExternalID);
    // A result that names none of our sheets or parts: the pass reports nothing.
    void Invalidate() { FBadResult = true; }
    // Where the region the optimiser was given starts on the sheet, from the sheet's trims:
    // 0, 0 but for the rest of a sheet longer or wider than the longest cut.
    Extended ResultOffsetX() const { return FResultOffsetX; }
    Extended ResultOffsetY() const { return FResultOffsetY; }

private:
    struct TRepositorySheet {
        qint64 Length = 0;
        qint64 Width = 0;
        qint64 ExternalID = 0;
    };

    bool RunPass(bool ADisableRotate);
    bool OptimizeAllSheets();
    bool OptimizeSheetBySheet();
    // Sheet by sheet, then the parts of all sheets onto one sheet fewer for as long as
    // every part finds a place.
    bool OptimizeCompacted();
    // One run of the optimiser over the sheets and every part of OrigPartList; the finish
    // handler reads the results. False when the run was aborted or never finished.
    bool RunOptimizer(const std::vector<TRepositorySheet> &Sheets, bool SheetBySheet,
        const std::function<void(TGuillotineOptimizer &)> &FinishHandler);
    void FinishAllSheets(TGuillotineOptimizer &Optimizer);
    void FinishOneSheet(TGuillotineOptimizer &Optimizer);
    // Leave to turn of a part for the sheet it is compared with; may turn the part.
    bool PartCanRotate(TCutPart &APart, const TCutPlan *Sheet);
    std::vector<bool> PlacedParts(TGuillotineOptimizer &Optimizer);
    void RemoveParts(const std::vector<bool> &Placed);
    // A new sheet of the current pass; its stock item remembered for the counts.
    TCutPlan *AddCurrentPlan();
    // The used sheets of the current pass into PlanList, their stock counted.
    void MoveUsedSheets();
    std::vector<int> StockUsed() const;
    void SetStockUsed(const std::vector<int> &Used);
    TRepositorySheet RepositorySheet(const TCutPlan &Plan, qint64 ExternalID) const;
    // The rest of a sheet longer than MaxCutX (or wider than MaxCutY) beyond the first
    // region and the blade, with where it starts from the sheet's trims. Without area
    // when there is no rest.
    struct TRestOfSheet {
        TRepositorySheet Sheet;
        Extended OffsetX = 0;
        Extended OffsetY = 0;
        bool HasArea() const { return Sheet.Length > 0 && Sheet.Width > 0; }
    };
    TRestOfSheet RestOfSheet(const TCutPlan &Plan) const;

    std::atomic<bool> FAborted { false };
    bool FBadResult = false;
    bool FAllowRotation = false;
    bool FDisableRotate = false;
    int FCurrentPlanIndex = 0;
    std::unique_ptr<TCutPlanList> FCurrentPlanList;
    std::vector<int> FCurrentStock; // per sheet of FCurrentPlanList: its stock item or -1
    int FCurrentTreeIndex = 0; // 1 while the rest of a long sheet is being filled
    Extended FResultOffsetX = 0;
    Extended FResultOffsetY = 0;
    bool FFinished = false;
    std::mutex FFinishLock;
    std::condition_variable FFinishEvent;
    Extended FMinimalWidthBreakage;
    int FOptimizationLevel;
    int FOptMode;
    int FRandomSeed;
    int FTimeToWaitForOptimum;
    std::optional<std::chrono::steady_clock::time_point> FDeadline;
    // The time limit of the next run: its own, cut to what is left before the deadline.
    int RunTimeLimit() const;
    bool DeadlinePassed() const { return FDeadline && std::chrono::steady_clock::now() >= *FDeadline; }
    bool FValid = false;
    std::vector<int> FPassStockUse; // per stock item: sheets of this pass's plan list
    std::vector<int> FPlanStock; // per sheet of PlanList: its stock item or -1
    std::unique_ptr<TCutPartList> FAddIgnored; // parts refused before the passes
    int FPassCount = 0;
    int FReportedPassCount = 0;
};

// Free-form nesting: every sheet's layout is stored as nested parts on its tree's root;
// the rest of a long sheet adds its pieces to the same nested parts.
class TCut2DXNestedStrategy : public TCut2DXStrategy
{
public:
    using TCut2DXStrategy::TCut2DXStrategy;

protected:
    void StartOptimizer(TGuillotineOptimizer &Optimizer) override;
    void ReadSheetResult(TGuillotineOptimizer &Optimizer, int SheetIndex, TCutTree &CutTree) override;
    QString GetOptInfo() const override;
};

#pragma once

// The optimisation framework of nesting: a cut strategy turns the parts of one material
// and thickness into a list of sheets; the cut optimiser hands every material to each
// strategy and keeps the best plan list per material in the solution; the efficiency
// calculator gives the figures the plan lists are compared by.

#include "Nesting/OvCutListTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct TCutStrategyData {
    // The trims (near side) and margins (far side) of a sheet that no stock item gives.
    Extended BorderX = 0;
    Extended BorderY = 0;
    Extended MarginX = 0;
    Extended MarginY = 0;
    Extended CutWidth = 0;
    Extended DefDimX = 0;
    Extended DefDimY = 0;
    Extended MaxCutX = 0;
    Extended MaxCutY = 0;
    Extended MinDimX = 0;
    Extended MinDimY = 0;
    Extended MinSpareArea = 0;
    Extended MinSpareX = 0;
    Extended MinSpareY = 0;
};

class TCutStrategy;
class TCutOptimizer;

using TCheckTerminate = std::function<void(void *Sender, bool &Abort)>;

class TCutStrategy
{
public:
    TCutStrategy();
    virtual ~TCutStrategy();
    TCutStrategy(const TCutStrategy &) = delete;
    TCutStrategy &operator=(const TCutStrategy &) = delete;

    virtual void InitCutStock();
    // Whether the part can be cut from the sheet the next plan will be; may turn a part
    // without grain to make it fit.
    virtual bool CheckPart(TCutPart &APart);
    // The next sheet: from the stock item of the material when one is left, else the
    // default sheet.
    virtual std::unique_ptr<TCutPlan> CreatePlan();
    // A part that fits goes in once per piece needed; one that does not is ignored.
    virtual void AddPart(const TCutPart &APart);
    virtual void Initialize();
    virtual void Optimize() { }
    // The stock item's cut width replaces the configured one when it has one.
    void Prepare();
    void Terminate() { FTerminated = true; }

    const QString &AktMaterial() const { return FAktMaterial; }
    void SetAktMaterial(const QString &Value) { FAktMaterial = Value; }
    Extended AktThickness() const { return FAktThickness; }
    void SetAktThickness(Extended Value) { FAktThickness = Value; }
    int CurrentAvailable() const { return FCurrentAvailable; }
    TCutStockList *CutStock() const { return FCutStock; }
    void SetCutStock(TCutStockList *Value) { FCutStock = Value; }
    const TCutStrategyData &Data() const { return FData; }
    void SetData(const TCutStrategyData &Value) { FData = Value; }
    int NextSheetId() { return ++FNextSheetId; }
    TCutPartList *OrigPartList();
    TCutPlanList *PlanList();
    int PlanIndex() const { return FPlanIndex; }
    void SetPlanIndex(int Value) { FPlanIndex = Value; }
    int RunID() const { return FRunID; }
    void SetRunID(int Value) { FRunID = Value; }
    bool Terminated() const { return FTerminated; }

    TCheckTerminate OnCheckTerminate;
    std::function<void(TCutStrategy *Sender)> OnNotifyPlanList;

    // Lengths for the optimiser: hundredths of a millimetre, rounded half to even.
    static int ToOptimizerUnits(Extended Length);
    static Extended FromOptimizerUnits(int Units) { return static_cast<Extended>(Units) / 100; }

protected:
    void IgnorePart(const TCutPart &APart);
    void CheckTerminate();
    void NotifyPlanList();
    void CalcEfficiency(TCutPlanList &APlanList) const;
    TCutStockItem *FindStockItem() const;

    Extended FCurrentTrimX = 0;
    Extended FCurrentTrimY = 0;
    int FCurrentAvailable = 2147483647;

private:
    QString FAktMaterial;
    Extended FAktThickness = 0;
    TCutStockList *FCutStock = nullptr;
    std::unique_ptr<TCutStockList> FOwnCutStock;
    TCutStrategyData FData;
    int FNextSheetId = 0;
    std::unique_ptr<TCutPartList> FOrigPartList;
    int FPlanIndex = 0;
    std::unique_ptr<TCutPlanList> FPlanList;
    int FRunID = 0;
    std::atomic<bool> FTerminated { false }; // may be set from another thread
};

// Whether plan list A is better than B: fewer sheets (none counts as most), fewer used
// sheets (within 0.1), fewer cuts (none counts as most), shorter cuts, less waste, higher
// efficiency; the first difference decides, equal lists are not better.
bool CutPlanListBetter(const TCutPlanList &A, const TCutPlanList &B);

class TCutOptimizer : public TVisitor,
                      public virtual ICutMatListVisitor,
                      public virtual ICutGroupListVisitor,
                      public virtual ICutPartListVisitor,
                      public virtual ICutPartVisitor,
                      public virtual ICutBaseVisitor
{
public:
    TCutOptimizer();
    ~TCutOptimizer() override;

    // Strategies are not owned.
    void AddStrategy(TCutStrategy *Value);
    const std::vector<TCutStrategy *> &StrategyList() const { return FStrategyList; }
    // Every strategy in turn on the per-material list; nothing without a solution.
    void Optimize(TCutBase *Target);
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }

    TCutStockList *CutStock() const { return FCutStock; }
    void SetCutStock(TCutStockList *Value) { FCutStock = Value; }
    const TCutStrategyData &Data() const { return FData; }
    void SetData(const TCutStrategyData &Value) { FData = Value; }
    TCutSolution *Solution() const { return FSolution; }
    void SetSolution(TCutSolution *Value) { FSolution = Value; }
    TCutSolution *TempSolution();

    TCheckTerminate OnCheckTerminate;
    std::function<void(TCutOptimizer *Sender, int PlanIndex, bool &Abort)> OnNotifyPlan;

    void VisitCutMatList(TCutMatList *Item) override;
    void VisitCutGroupList(TCutGroupList *Item) override;
    void VisitCutPartList(TCutPartList *Item) override;
    void VisitCutPart(TCutPart *Item) override;
    void VisitCutBase(TCutBase *Item) override;

private:
    void SetStrategy(TCutStrategy *Value);
    void StrategyCheckTerminate(bool &Abort);
    void StrategyNotifyPlanList(TCutStrategy *Sender);

    std::unique_ptr<TCutSolution> FTempSolution;
    TCutStockList *FCutStock = nullptr;
    TCutStrategyData FData;
    TCutSolution *FSolution = nullptr;
    TCutStrategy *FStrategy = nullptr;
    std::vector<TCutStrategy *> FStrategyList;
    std::atomic<bool> FTerminated { false }; // may be set from another thread
};

// The figures of a plan list (or of every plan list of a solution): used sheets weighted
// by the largest reusable offcut, efficiency, spare and waste pieces, cuts and their
// length. Rest pieces are marked spare or not on the way.
class TCutCalcEfficieny : public TVisitor,
                          public virtual ICutNestedPartVisitor,
                          public virtual ICutNestedPartsVisitor,
                          public virtual ICutPartVisitor,
                          public virtual ICutSolutionVisitor,
                          public virtual ICutPlanListVisitor,
                          public virtual ICutPlanVisitor,
                          public virtual ICutNodeVisitor,
                          public virtual ICutTreeVisitor
{
public:
    explicit TCutCalcEfficieny(const TCutStrategyData &AData);

    void VisitCutNestedPart(TCutNestedPart *Item) override;
    void VisitCutNestedParts(TCutNestedParts *Item) override;
    void VisitCutPart(TCutPart *Item) override;
    void VisitCutSolution(TCutSolution *Item) override;
    void VisitCutPlanList(TCutPlanList *Item) override;
    void VisitCutPlan(TCutPlan *Item) override;
    void VisitCutNode(TCutNode *Item) override;
    void VisitCutTree(TCutTree *Item) override;

private:
    bool ClassifyRest(Extended DimX, Extended DimY, Extended Area);

    Extended FAreaFull = 0;
    Extended FAreaLost = 0;
    Extended FAreaSpare = 0;
    Extended FAreaUsed = 0;
    int FCutCount = 0;
    Extended FCutLength = 0;
    TCutStrategyData FData;
    int FSpareCount = 0;
    int FUsedSheets = 0;
    int FWasteCount = 0;
};

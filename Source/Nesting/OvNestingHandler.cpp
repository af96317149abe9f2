/*
 * Connects the nesting settings, the optimiser and the writing of sheet documents. HandlePartList
 * resolves the parts into a cut list and runs the optimiser with one nested strategy, which fills
 * the caller's solution; HandleSolution passes such a solution to a resolver that writes the
 * files. The class keeps no state between the calls, so the solution is the only link between
 * them.
 */
#include "OvNestingHandler.h"

#include "Nesting/OvCut2DX.h"
#include "Nesting/OvCutPlanResolver.h"

#include <algorithm>

// The default trims become the borders here. Optimisation level, waiting time, smallest panel size
// and random seed are not part of this copy: HandlePartList gives them to the strategy's
// constructor.
TCutStrategyData TNestingHandler::StrategyData(const TCutConfig &ACutConfig)
{
    TCutStrategyData d;
    d.BorderX = ACutConfig.DefTrimX;
    d.BorderY = ACutConfig.DefTrimY;
    d.MarginX = ACutConfig.DefMarginX;
    d.MarginY = ACutConfig.DefMarginY;
    d.CutWidth = ACutConfig.CutWidth;
    d.DefDimX = ACutConfig.DefDimX;
    d.DefDimY = ACutConfig.DefDimY;
    d.MaxCutX = ACutConfig.MaxCutX();
    d.MaxCutY = ACutConfig.MaxCutY();
    d.MinDimX = ACutConfig.MinDimX;
    d.MinDimY = ACutConfig.MinDimY;
    d.MinSpareArea = ACutConfig.MinSpareArea;
    d.MinSpareX = ACutConfig.MinSpareX;
    d.MinSpareY = ACutConfig.MinSpareY;
    return d;
}

void TNestingHandler::HandlePartList(const TCutConfig &ACutConfig, TCutStockList *ACutStock,
    TCutPartList &APartList, TCutSolution &ASolution, const TCheckTerminate &OnCheckTerminate,
    std::optional<std::chrono::steady_clock::time_point> Deadline)
{
    // Equal parts stay separate entries: each keeps its own program and name.
    TCutList cutList;
    ResolveCutParts(&APartList, cutList, false);
    auto optimizer = std::make_shared<TCutOptimizer>();
    optimizer->SetData(StrategyData(ACutConfig));
    optimizer->SetCutStock(ACutStock);
    optimizer->SetSolution(&ASolution);
    optimizer->OnCheckTerminate = OnCheckTerminate;
    // The strategy gets one smallest panel size for both directions: 200 and 150 give 150. It is a
    // local passed by address and has to live until Optimize returns.
    TCut2DXNestedStrategy strategy(1, ACutConfig.OptimizationLevel, ACutConfig.TimeToWaitForOptimum,
        std::min(ACutConfig.PanelMinX, ACutConfig.PanelMinY), ACutConfig.RandomSeed);
    strategy.SetDeadline(Deadline);
    optimizer->AddStrategy(&strategy);
    optimizer->Optimize(&cutList);
}

void TNestingHandler::HandleSolution(TCutSolution &ASolution, int AToolType, const QString &AFileName, QStringList &AFiles)
{
    TCutSolutionResolver resolver;
    resolver.SetDefToolType(AToolType);
    resolver.SetTargetName(AFileName);
    resolver.HandleSolution(ASolution);
    // Assigned before the throw, so the caller has the list of files even when some sheets failed.
    AFiles = resolver.Files();
    if (!resolver.FailedFiles().isEmpty())
        throw Exception(resolver.Failures().join(QLatin1Char('\n')));
}

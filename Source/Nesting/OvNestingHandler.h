#pragma once

// The entry points of nesting: a part list nested on stock sheets into a cut solution,
// and a cut solution turned into one workpiece document per sheet.

#include "Nesting/OvCuttingOptimizer.h"
#include "Nesting/OvGlbCfgNesting.h"

#include <QStringList>
#include <chrono>
#include <optional>

class TNestingHandler
{
public:
    // The settings as the optimiser and its strategies read them.
    static TCutStrategyData StrategyData(const TCutConfig &ACutConfig);
    // Nests every part of the list, material by material, all sheets at once; the result
    // goes into ASolution, the sheets taken count against ACutStock (may be null).
    // OnCheckTerminate (may be empty) is asked while the optimiser runs; answering Abort
    // ends the run without a result for the material in hand. With a Deadline the
    // optimiser's runs for all materials share it (see TCut2DXStrategy::SetDeadline).
    static void HandlePartList(const TCutConfig &ACutConfig, TCutStockList *ACutStock, TCutPartList &APartList,
        TCutSolution &ASolution, const TCheckTerminate &OnCheckTerminate = {},
        std::optional<std::chrono::steady_clock::time_point> Deadline = {});
    // Writes one document per sheet, named AFileName followed by the sheet's number and
    // ".ldf"; AFiles receives the names written. Sheets that could not be saved are
    // named in the exception raised after all the others were written.
    static void HandleSolution(TCutSolution &ASolution, int AToolType, const QString &AFileName, QStringList &AFiles);
};

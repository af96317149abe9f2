// The classic single-sheet problems gcut1 to gcut13 (read in place from the shared test
// data), solved exactly: any number of stages, fixed orientation. Counters: the value and
// whether it was proven optimal.

#include "Nesting/OvGcutProblem.h"
#include "Nesting/OvGuillotinePatterns.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_Gcut(benchmark::State &State)
{
    const int k = static_cast<int>(State.range(0));
    const int stages = static_cast<int>(State.range(1));
    TGcutProblem problem;
    QString error;
    if (!ReadGcutProblem(QStringLiteral(OV_SHARED_TESTDATA_DIR "/gcut/gcut%1.txt").arg(k), problem, error)) {
        State.SkipWithError(qPrintable(error));
        return;
    }
    TGuillotineSolution s;
    for (auto _ : State) {
        s = TGuillotinePatterns(problem.Length, problem.Width, problem.Pieces, stages).Solve();
        benchmark::DoNotOptimize(s.Value);
    }
    State.counters["value"] = static_cast<double>(s.Value);
    State.counters["optimal"] = s.Optimal ? 1 : 0;
}
BENCHMARK(BM_Gcut)
    ->ArgsProduct({ benchmark::CreateDenseRange(1, 13, 1), { 0, 2, 3 } })
    ->ArgNames({ "gcut", "stages" })
    ->Unit(benchmark::kMillisecond);

} // namespace

// A nesting bounded in time: 10,000 and 50,000 parts, of 40 sizes (a large kitchen order)
// or each of a size of its own, onto 2800 x 2070 mm sheets with a time limit of one
// second. Once the time has passed the layout in hand is finished from the largest sizes
// left: the whole run ends within a little more than the limit, however many sizes.
// Counters: sheets used and parts left unplaced (none).

#include "Nesting/OvGuillotineNesting.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{

std::vector<TNestPart> BenchParts(int Count, int Sizes, unsigned Seed)
{
    std::mt19937 random(Seed);
    std::vector<TNestPart> kinds;
    for (int i = 0; i < Sizes; ++i)
        kinds.push_back({ (100 + static_cast<qint64>(random() % 1101)) * 100,
            (100 + static_cast<qint64>(random() % 701)) * 100, random() % 3 != 0 });
    std::vector<TNestPart> parts;
    for (int i = 0; i < Count; ++i)
        parts.push_back(kinds[static_cast<size_t>(i) % kinds.size()]);
    return parts;
}

void BM_NestingWithinOneSecond(benchmark::State &State)
{
    const int count = static_cast<int>(State.range(0));
    const int sizes = State.range(1) > 0 ? static_cast<int>(State.range(1)) : count;
    const std::vector<TNestPart> parts = BenchParts(count, sizes, 1);
    const std::vector<TNestSheet> sheets(count, TNestSheet { 280000, 207000, 1000, 1000, 1000, 1000 });
    TNestOptions options;
    options.BladeWidth = 400;
    options.OptimizationLevel = 77;
    options.TimeLimitMs = 1000;
    double used = 0;
    double unplaced = 0;
    for (auto _ : State) {
        const TNestResult r = TGuillotineNesting(sheets, parts, options).Run();
        used = static_cast<double>(r.Layouts.size());
        unplaced = r.Unplaced();
    }
    State.counters["sheets"] = used;
    State.counters["unplaced"] = unplaced;
}
// Sizes 0: each part a size of its own.
BENCHMARK(BM_NestingWithinOneSecond)
    ->ArgsProduct({ { 10000, 50000 }, { 40, 0 } })
    ->ArgNames({ "parts", "sizes" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

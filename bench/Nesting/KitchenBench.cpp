// Seeded kitchen part lists of 50, 200 and 500 parts nested onto 2800 x 2070 mm sheets
// (4 mm blade, 10 mm trims), in the optimiser's hundredths of a millimetre: 10 to 40
// sizes, lengths 100 to 1,200 mm and widths 100 to 800 mm uniform, 1 to 6 of each, a
// third with grain (not turned). Counters: sheets used, the area bound (the parts' areas,
// each grown by the blade, over the sheet area inside the trims, rounded up), and the
// sheets above it; five lists per size, level 1 and the settings' default 77.

#include "Nesting/OvGuillotineNesting.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{

std::vector<TNestPart> BenchKitchenList(int Count, unsigned Seed)
{
    std::mt19937 random(Seed);
    const int sizes = 10 + static_cast<int>(random() % 31);
    std::vector<TNestPart> kinds;
    for (int i = 0; i < sizes; ++i) {
        const qint64 length = 100 + static_cast<qint64>(random() % 1101);
        const qint64 width = 100 + static_cast<qint64>(random() % 701);
        kinds.push_back({ length * 100, width * 100, random() % 3 != 0 });
    }
    std::vector<TNestPart> parts;
    while (static_cast<int>(parts.size()) < Count) {
        const TNestPart &k = kinds[random() % kinds.size()];
        const int copies = 1 + static_cast<int>(random() % 6);
        for (int c = 0; c < copies && static_cast<int>(parts.size()) < Count; ++c)
            parts.push_back(k);
    }
    return parts;
}

void BM_KitchenList(benchmark::State &State)
{
    const int count = static_cast<int>(State.range(0));
    const int level = static_cast<int>(State.range(1));
    const qint64 blade = 400;
    const TNestSheet sheet { 280000, 207000, 1000, 1000, 1000, 1000 };
    const std::vector<TNestSheet> sheets(count, sheet);
    double used = 0;
    double bound = 0;
    double above = 0;
    double unplaced = 0;
    const unsigned seeds[] = { 1, 2, 3, 4, 5 };
    for (auto _ : State) {
        used = bound = above = unplaced = 0;
        for (const unsigned seed : seeds) {
            const std::vector<TNestPart> parts = BenchKitchenList(count, seed);
            TNestOptions options;
            options.BladeWidth = blade;
            options.OptimizationLevel = level;
            options.RandomSeed = seed;
            const TNestResult r = TGuillotineNesting(sheets, parts, options).Run();
            double area = 0;
            for (const TNestPart &p : parts)
                area += static_cast<double>(p.Length + blade) * static_cast<double>(p.Width + blade);
            const double inside = static_cast<double>(sheet.Length - 2000) * static_cast<double>(sheet.Width - 2000);
            const double b = std::ceil(area / inside);
            used += static_cast<double>(r.Layouts.size());
            bound += b;
            above = std::max(above, static_cast<double>(r.Layouts.size()) - b);
            unplaced += r.Unplaced();
        }
    }
    State.counters["sheets"] = used;
    State.counters["bound"] = bound;
    State.counters["worst_above_bound"] = above;
    State.counters["unplaced"] = unplaced;
}
BENCHMARK(BM_KitchenList)
    ->ArgsProduct({ { 50, 200, 500 }, { 1, 77 } })
    ->ArgNames({ "parts", "level" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

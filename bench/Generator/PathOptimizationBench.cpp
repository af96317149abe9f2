// Machining order of 500 to 5,000 drillings in one run, random ones also 10,000 to
// 40,000 (the default MaxOpt 0: nearest neighbour from every first point): wall time,
// CPU time of all threads, peak memory and the travel saved against the plain sorted
// order. Two layouts: random holes on a 2,800 × 2,000 board and shelf-pin rows on a
// 32 mm grid (many equal distances). For the figure on two cores run it under
// "taskset -c 0,1".

#include "Generator/OvNcWorkPiece.h"
#include "Postprocessors/PpSinumerik840DExtended.h"

#include <benchmark/benchmark.h>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sys/resource.h>

namespace
{
void PathBenchSetupMachine(TExtended840D &M)
{
    M.Setup(
        QStringLiteral("M"), QStringLiteral("SPF"), QString(), QStringLiteral("."), TNcFolders());
    const TAxisCategory cats[3] = { cAxisX1, cAxisY1, cAxisZ1 };
    for (int i = 0; i < 3; ++i) {
        TAxisRec axis;
        axis.RangeMin = -500;
        axis.RangeMax = 6000;
        axis.Enabled = true;
        M.Config().SetAxis(cats[i], axis);
    }
}

std::vector<TVektor> PathBenchHoles(bool Grid, int Count)
{
    std::vector<TVektor> holes;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> x(0, 2800), y(0, 2000);
    for (int i = 0; i < Count; ++i) {
        if (Grid)
            holes.push_back({ 37.0 + (i % 80) * 32.0, 50.0 + (i / 80) * 32.0, 0 });
        else
            holes.push_back({ x(rng), y(rng), 0 });
    }
    std::shuffle(holes.begin(), holes.end(), rng);
    return holes;
}

double PathBenchCpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

long PathBenchPeakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_OrderDrillings(benchmark::State &State)
{
    const bool grid = State.range(0) != 0;
    const int count = static_cast<int>(State.range(1));
    const std::vector<TVektor> holes = PathBenchHoles(grid, count);
    TExtended840D machine;
    PathBenchSetupMachine(machine);
    const long before = PathBenchPeakKb();
    double optimised = 0, sorted = 0, cpu = 0;
    std::uint64_t digest = 0;
    for (auto _ : State) {
        State.PauseTiming();
        TNC_WP wp;
        for (const TVektor &h : holes) {
            auto obj = std::make_unique<TNC_Obj>();
            obj->Init(0, h, h, 10, 10);
            wp.AddGruppe(std::move(obj));
        }
        State.ResumeTiming();
        const double cpuBefore = PathBenchCpuSeconds();
        wp.Optimize(machine);
        cpu += PathBenchCpuSeconds() - cpuBefore;
        State.PauseTiming();
        // Travel of the result, and of the sorted order (X, then Y).
        std::vector<TVektor> order;
        for (TRefNode *n : wp.List())
            order.push_back(static_cast<TNC_Obj *>(n)->P0());
        std::vector<TVektor> byX = holes;
        std::sort(byX.begin(), byX.end(), [](const TVektor &a, const TVektor &b) {
            return std::fabs(a.x - b.x) > 0.001 ? a.x < b.x : a.y < b.y;
        });
        const auto travel = [](const std::vector<TVektor> &v) {
            double t = 0;
            for (size_t k = 1; k < v.size(); ++k)
                t += std::hypot(static_cast<double>(v[k].x - v[k - 1].x),
                    static_cast<double>(v[k].y - v[k - 1].y));
            return t;
        };
        // A digest of the order (FNV-1a over the coordinates' bits), printed as the label:
        // a change to the search that keeps the result keeps it.
        digest = 0xCBF29CE484222325ULL;
        for (const TVektor &p : order)
            for (const double c : { static_cast<double>(p.x), static_cast<double>(p.y) }) {
                const auto bits = std::bit_cast<std::uint64_t>(c);
                for (int b = 0; b < 64; b += 8)
                    digest = (digest ^ ((bits >> b) & 0xFFU)) * 0x100000001B3ULL;
            }
        optimised = travel(order);
        sorted = travel(byX);
        State.ResumeTiming();
    }
    // All threads together (the Time column is wall time).
    char label[32];
    std::snprintf(label, sizeof label, "order %016llx", static_cast<unsigned long long>(digest));
    State.SetLabel(label);
    State.counters["cpu_s"] = cpu / static_cast<double>(State.iterations());
    State.counters["travel_mm"] = optimised;
    State.counters["sorted_travel_mm"] = sorted;
    State.counters["saved_pct"] = 100.0 * (1.0 - optimised / sorted);
    State.counters["peak_rss_growth_MB"] = static_cast<double>(PathBenchPeakKb() - before) / 1024.0;
    State.counters["peak_rss_MB"] = static_cast<double>(PathBenchPeakKb()) / 1024.0;
}
} // namespace

BENCHMARK(BM_OrderDrillings)
    ->ArgsProduct({ { 0, 1 }, { 500, 1000, 2000, 5000 } })
    ->ArgNames({ "grid", "count" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// The order alone of as many random drillings as the whole generation is measured with.
BENCHMARK(BM_OrderDrillings)
    ->ArgsProduct({ { 0 }, { 10000, 20000, 40000 } })
    ->ArgNames({ "grid", "count" })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

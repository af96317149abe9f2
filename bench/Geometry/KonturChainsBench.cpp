// Which elements make which contour (the one rule of contour chains) for drawings of N,
// 2N and 4N elements: closed outlines of 100 lines each, written shuffled and half of
// them backwards, every outline with its start, and a star of lines from one point each
// with its own start. The time per element stays flat when the work is linear.

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkKonturChains.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace
{

struct TChainDrawing {
    std::vector<TKonturChainHead> Heads;
    std::vector<TKonturChainPiece> Pieces;
};

TChainDrawing ChainDrawing(int Elements)
{
    TChainDrawing d;
    std::mt19937 random(7);
    const int outlines = Elements / 200;
    for (int o = 0; o < outlines; ++o) {
        const Extended x0 = 300 * (o % 100), y0 = 300 * (o / 100);
        TKonturChainHead h;
        h.Start = { x0, y0, 5 };
        d.Heads.push_back(h);
        for (int i = 0; i < 100; ++i) {
            const Extended a0 = 2 * Pi * i / 100, a1 = 2 * Pi * (i + 1) / 100;
            TKonturChainPiece p;
            p.Start = { x0 + 100 * std::cos(a0) - 100, y0 + 100 * std::sin(a0), 5 };
            p.End = { x0 + 100 * std::cos(a1) - 100, y0 + 100 * std::sin(a1), 5 };
            if (i % 2)
                std::swap(p.Start, p.End);
            d.Pieces.push_back(p);
        }
    }
    std::shuffle(d.Pieces.begin(), d.Pieces.end(), random);
    for (int i = 0; i < Elements / 2; ++i) {
        TKonturChainHead h;
        h.Start = { -1000, -1000, 3 };
        d.Heads.push_back(h);
        TKonturChainPiece p;
        p.Start = h.Start;
        p.End = { -1000 + 50 * std::cos(Extended(i)), -1000 + 50 * std::sin(Extended(i)), 3 };
        d.Pieces.push_back(p);
    }
    return d;
}

void BM_ChainKonturPieces(benchmark::State &State)
{
    const TChainDrawing d = ChainDrawing(int(State.range(0)));
    for (auto _ : State) {
        TKonturChainResult r = ChainKonturPieces(d.Heads, d.Pieces, 0.001L);
        benchmark::DoNotOptimize(r);
    }
    State.SetItemsProcessed(State.iterations() * int64_t(d.Pieces.size()));
}
BENCHMARK(BM_ChainKonturPieces)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace

// The GLU tessellator on a 10,000-vertex outline: the merge of overlapping machining
// contours in the NC generation feeds outlines of this size (exploded polylines, ellipse
// biarcs, imported DXF outlines). A run covers the whole cycle: start, feed, tessellate,
// end and free.

#include "Geometry/EkTesselator.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

using TOutline = std::vector<TVector3d>;

// A counter-clockwise star-shaped outline of N vertices: non-convex, no self-crossing.
TOutline Stern(int N, double Cx, double Cy, double R)
{
    TOutline Outline;
    Outline.reserve(static_cast<size_t>(N));
    for (int i = 0; i < N; ++i) {
        const double T = 2 * std::numbers::pi * i / N;
        const double Rad = R * (1 + 0.2 * std::sin(37 * T));
        Outline.push_back({ Cx + Rad * std::cos(T), Cy + Rad * std::sin(T), 0 });
    }
    return Outline;
}

void Tesselate(benchmark::State &State, const std::vector<TOutline> &Contours)
{
    int Vertices = 0;
    for (const TOutline &C : Contours)
        Vertices += static_cast<int>(C.size());
    for (auto _ : State) {
        TEkTesselator Tess;
        Tess.StartTesselation();
        Tess.BeginPolygon();
        for (const TOutline &C : Contours) {
            Tess.BeginContour();
            for (const TVector3d &P : C)
                Tess.IssueVertex(P);
            Tess.EndContour();
        }
        Tess.EndPolygon();
        Tess.EndTesselation();
        benchmark::DoNotOptimize(Tess.ResultPolygon().Count());
    }
    State.SetItemsProcessed(State.iterations() * Vertices);
}

// One outline of 10,000 vertices.
void BM_TesselatorOutline10000(benchmark::State &State)
{
    Tesselate(State, { Stern(10000, 0, 0, 100) });
}
BENCHMARK(BM_TesselatorOutline10000)->Unit(benchmark::kMillisecond);

// Two overlapping outlines of 5,000 vertices each: their union, with the vertices GLU
// creates at the crossings.
void BM_TesselatorUnion2x5000(benchmark::State &State)
{
    Tesselate(State, { Stern(5000, 0, 0, 100), Stern(5000, 60, 10, 100) });
}
BENCHMARK(BM_TesselatorUnion2x5000)->Unit(benchmark::kMillisecond);

} // namespace

// Vector products, lengths and the chord count of arcs: the inner loops of contour
// offsetting, NC generation and drawing. The loops allocate nothing: inputs are
// prepared once, results stay on the stack.

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <array>
#include <benchmark/benchmark.h>

namespace
{

// A fixed ring of vectors so the loop does not see one constant input.
std::array<TVektor, 64> SomeVectors()
{
    std::array<TVektor, 64> v;
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = { Extended(i) * 0.7L - 20, Extended(i % 7) * 1.3L, 5 - Extended(i) * 0.1L };
    return v;
}

void BM_CrossProduct(benchmark::State &state)
{
    const auto v = SomeVectors();
    std::size_t i = 0;
    for (auto _ : state) {
        const TVektor c = v[i % 64] * v[(i + 1) % 64];
        benchmark::DoNotOptimize(c);
        ++i;
    }
}
BENCHMARK(BM_CrossProduct);

void BM_DotProduct(benchmark::State &state)
{
    const auto v = SomeVectors();
    std::size_t i = 0;
    for (auto _ : state) {
        const Extended d = SkalarProdukt3D(v[i % 64], v[(i + 1) % 64]);
        benchmark::DoNotOptimize(d);
        ++i;
    }
}
BENCHMARK(BM_DotProduct);

void BM_Normiere(benchmark::State &state)
{
    const auto v = SomeVectors();
    std::size_t i = 0;
    for (auto _ : state) {
        const TVektor n = Normiere(v[i % 64]);
        benchmark::DoNotOptimize(n);
        ++i;
    }
}
BENCHMARK(BM_Normiere);

void BM_Abstand2D(benchmark::State &state)
{
    const auto v = SomeVectors();
    std::size_t i = 0;
    for (auto _ : state) {
        const Extended d = Abstand2D(v[i % 64], v[(i + 3) % 64]);
        benchmark::DoNotOptimize(d);
        ++i;
    }
}
BENCHMARK(BM_Abstand2D);

void BM_DrehePunkt(benchmark::State &state)
{
    const auto v = SomeVectors();
    std::size_t i = 0;
    for (auto _ : state) {
        const TVektor p = DrehePunkt(v[i % 64], v[(i + 5) % 64], 0.01L * Extended(i % 100));
        benchmark::DoNotOptimize(p);
        ++i;
    }
}
BENCHMARK(BM_DrehePunkt);

// Chord counts over a spread of radii, sweeps and tolerances (the tolerance 0 path
// takes the 5-degree rule only).
void BM_BogenSegmente(benchmark::State &state)
{
    const Extended tol = state.range(0) == 0 ? 0 : 0.01L;
    std::size_t i = 0;
    for (auto _ : state) {
        const Extended r = 1 + Extended(i % 200);
        const Extended w = 0.05L * Extended(i % 126);
        benchmark::DoNotOptimize(BogenSegmente(r, w, tol));
        ++i;
    }
}
BENCHMARK(BM_BogenSegmente)->Arg(0)->Arg(1);

} // namespace

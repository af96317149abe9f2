// The quartic solver: the inner step of point-to-ellipse distances, ellipse/circle
// intersections and the deviation test of the ellipse-to-arc approximation. Each path of
// the solver is measured on its own; the loops allocate nothing.

#include "Geometry/EkPolySolver.h"

#include <array>
#include <benchmark/benchmark.h>

namespace
{

struct TQuartic {
    Extended A4, A3, A2, A1, A0;
};

// x^4 + ... from four real roots r0..r3.
TQuartic FromRoots(Extended R0, Extended R1, Extended R2, Extended R3)
{
    const Extended S1 = R0 + R1 + R2 + R3;
    const Extended S2 = R0 * R1 + R0 * R2 + R0 * R3 + R1 * R2 + R1 * R3 + R2 * R3;
    const Extended S3 = R0 * R1 * R2 + R0 * R1 * R3 + R0 * R2 * R3 + R1 * R2 * R3;
    const Extended S4 = R0 * R1 * R2 * R3;
    return { 1, -S1, S2, -S3, S4 };
}

// A ring of different inputs so that the loop does not see one constant.
template <class Make> std::array<TQuartic, 64> Ring(Make MakeOne)
{
    std::array<TQuartic, 64> Ring;
    for (size_t i = 0; i < Ring.size(); ++i)
        Ring[i] = MakeOne(static_cast<Extended>(i));
    return Ring;
}

void Run(benchmark::State &State, const std::array<TQuartic, 64> &Inputs)
{
    size_t i = 0;
    for (auto _ : State) {
        const TQuartic &Q = Inputs[i++ & 63];
        Extended X1, X2, X3, X4;
        const int Count = LoesungQuartisch(Q.A4, Q.A3, Q.A2, Q.A1, Q.A0, X1, X2, X3, X4);
        benchmark::DoNotOptimize(Count);
        benchmark::DoNotOptimize(X1);
        benchmark::DoNotOptimize(X4);
    }
    State.SetItemsProcessed(State.iterations());
}

// Four unsymmetric real roots: the resolvent cubic and two quadratics (Ferrari).
void BM_LoesungQuartischFourRoots(benchmark::State &State)
{
    Run(State, Ring([](Extended i) { return FromRoots(-3 - i / 64, -0.5L, 1 + i / 32, 4.25L); }));
}
BENCHMARK(BM_LoesungQuartischFourRoots);

// Two real roots and a complex pair.
void BM_LoesungQuartischTwoRoots(benchmark::State &State)
{
    // (x - 1 - i/64)(x + 2)(x^2 + x + 5)
    Run(State, Ring([](Extended i) {
        const Extended R = 1 + i / 64;
        const Extended P1 = 1 - R, P0 = -2 * R; // (x - R)(x + 2) = x^2 + P1 x + P0
        return TQuartic { 1, P1 + 1, P0 + P1 + 5, 5 * P1 + P0, 5 * P0 };
    }));
}
BENCHMARK(BM_LoesungQuartischTwoRoots);

// The symmetric case: the cubic term vanishes after the shift (biquadratic path).
void BM_LoesungQuartischBiquadratic(benchmark::State &State)
{
    Run(State, Ring([](Extended i) { return FromRoots(-2 - i / 64, -1, 1, 2 + i / 64); }));
}
BENCHMARK(BM_LoesungQuartischBiquadratic);

// The foot quartic of a point-to-ellipse distance (A = 4, B = 2, point (3, 1 + i/64)).
void BM_LoesungQuartischEllipseFoot(benchmark::State &State)
{
    Run(State, Ring([](Extended i) {
        const Extended A = 4, B = 2, Px = 3, Py = 1 + i / 64, H = A * A - B * B;
        return TQuartic { 1, 2 * (H + A * Px) / (B * Py), 0, -2 * (H - A * Px) / (B * Py), -1 };
    }));
}
BENCHMARK(BM_LoesungQuartischEllipseFoot);

} // namespace

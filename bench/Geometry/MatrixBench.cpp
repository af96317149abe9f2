// Vector times matrix and matrix times matrix on 80-bit floats: the inner loops of
// the 3D display pipeline, the machine kinematics and the simulation. The loops
// allocate nothing: inputs are prepared once, results stay on the stack.

#include "Geometry/EkGeometry.h"

#include <array>
#include <benchmark/benchmark.h>

namespace
{

TMatrix4e SomeTransform()
{
    TMatrix4e M;
    MatrixMul(RotMatrixX(0.3L), RotMatrixY(-1.1L), M);
    MatrixMul(M, RotMatrixZ(2.0L), M);
    MatrixMul(M, TranslationMatrix(TVector3e { 4, -5, 6 }), M);
    return M;
}

// A fixed ring of points so the loop does not see one constant input.
std::array<TVector4e, 64> SomePoints()
{
    std::array<TVector4e, 64> points;
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = { Extended(i), Extended(i) * 0.5L, -Extended(i), 1 };
    return points;
}

void BM_VectorMulMatrix(benchmark::State &state)
{
    const TMatrix4e M = SomeTransform();
    const auto points = SomePoints();
    std::size_t i = 0;
    for (auto _ : state) {
        TVector4e r = VectorMulMatrix(points[i++ & 63], M);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorMulMatrix);

void BM_TransformVektorMatrix(benchmark::State &state)
{
    const TMatrix4e M = SomeTransform();
    const auto points = SomePoints();
    std::size_t i = 0;
    for (auto _ : state) {
        TVektor r = TransformVektorMatrix(ToVektor(points[i++ & 63]), M);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransformVektorMatrix);

void BM_MatrixMul(benchmark::State &state)
{
    const TMatrix4e A = SomeTransform();
    const TMatrix4e B = RotMatrixAxis({ 1, 2, 3 }, 0.7L);
    TMatrix4e R;
    for (auto _ : state) {
        MatrixMul(A, B, R);
        benchmark::DoNotOptimize(R);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixMul);

// A chain of placements, as the geometry objects multiply a local matrix into the
// parent's absolute one: the product written back into an operand.
void BM_MatrixMulInPlaceChain(benchmark::State &state)
{
    const TMatrix4e step = SomeTransform();
    TMatrix4e acc = IdentityMatrix4e;
    for (auto _ : state) {
        MatrixMul(step, acc, acc);
        benchmark::DoNotOptimize(acc);
        if (acc[0][0] > 1e100L || acc[0][0] < -1e100L) // keep the values finite
            acc = IdentityMatrix4e;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixMulInPlaceChain);

void BM_MatrixInvertieren(benchmark::State &state)
{
    const TMatrix4e M = SomeTransform();
    for (auto _ : state) {
        TMatrix4e I = M;
        MatrixInvertieren(I);
        benchmark::DoNotOptimize(I);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixInvertieren);

} // namespace

// Contours of 10,000 lines and arcs, the size that exploded polylines, ellipse biarcs and
// imported DXF outlines reach: offsetting with exact arcs beside Clipper offsetting the
// same outline flattened at 0.01 mm, and chaining (Sortiere) of shuffled elements.

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkPlaneGeometry.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <vector>
#include <polyclipping/clipper.hpp>
#include <random>

namespace
{

constexpr int Elemente = 10000;
constexpr Extended Abstand = 0.5L; // offset distance, mm
constexpr double Sehnentoleranz = 0.01; // flattening for Clipper, mm
constexpr double ClipperSkala = 1e4; // Clipper works in integers: 0.1 micrometre units

// A closed counter-clockwise outline of radius about 1000 mm: lines alternating with
// arcs that bulge outwards and inwards, on a wavy circle.
std::unique_ptr<TKontur> Umriss()
{
    auto k = std::make_unique<TKontur>();
    const int n = Elemente / 2;
    auto punkt = [&](int i) {
        const Extended t = 2 * Pi * i / (2 * n);
        const Extended r = 1000 * (1 + 0.02L * std::sin(37 * t));
        return TVektor { r * std::cos(t), r * std::sin(t), 0 };
    };
    const TVektor start = punkt(0);
    k->AddGerade(start, punkt(1));
    for (int s = 0; s < n; ++s) {
        if (s > 0)
            k->AddGerade(punkt(2 * s + 1));
        const TVektor ende = s == n - 1 ? start : punkt(2 * s + 2);
        k->AddBogen(s % 2 == 0 ? -0.2L : 0.2L, ende);
    }
    k->GetTopology();
    return k;
}

ClipperLib::IntPoint Ganz(const TVektor &P)
{
    return { static_cast<ClipperLib::cInt>(std::llround(static_cast<double>(P.x) * ClipperSkala)),
        static_cast<ClipperLib::cInt>(std::llround(static_cast<double>(P.y) * ClipperSkala)) };
}

// The outline as a polygon: every arc cut into chords within the chord tolerance.
ClipperLib::Path Flach(const TKontur &K)
{
    ClipperLib::Path path;
    for (TElement *e = K.Head(); e; e = e->NextElement()) {
        path.push_back(Ganz(e->P0()));
        if (auto *b = dynamic_cast<TBogen *>(e)) {
            const int chords = BogenSegmente(b->Radius(), b->Phi(), Sehnentoleranz);
            for (int i = 1; i < chords; ++i)
                path.push_back(Ganz(b->GetPartPoint(static_cast<Extended>(i) / chords)));
        }
    }
    return path;
}

void BM_KonturParallele(benchmark::State &State)
{
    const bool pairCheck = State.range(0) != 0;
    const auto vorlage = Umriss();
    vorlage->SetUseBogen(true);
    TKontur k;
    for (auto _ : State) {
        State.PauseTiming();
        k.Assign(vorlage.get());
        State.ResumeTiming();
        k.Parallele(Abstand, pairCheck);
        benchmark::DoNotOptimize(k.Flaeche());
    }
    State.counters["elements_in"] = vorlage->Size();
    State.counters["elements_out"] = k.Size();
    State.counters["area_mm2"] = static_cast<double>(k.Flaeche());
}
BENCHMARK(BM_KonturParallele)->Arg(0)->Arg(1)->ArgName("PairCheck")->Unit(benchmark::kMillisecond);

void BM_ClipperOffsetFlattened(benchmark::State &State)
{
    const auto vorlage = Umriss();
    const ClipperLib::Path path = Flach(*vorlage);
    ClipperLib::Paths loesung;
    for (auto _ : State) {
        ClipperLib::ClipperOffset offset(2.0, Sehnentoleranz * ClipperSkala);
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        offset.Execute(loesung, static_cast<double>(Abstand) * ClipperSkala);
        benchmark::DoNotOptimize(loesung.data());
    }
    State.counters["vertices_in"] = static_cast<double>(path.size());
    State.counters["vertices_out"] = loesung.empty() ? 0 : static_cast<double>(loesung[0].size());
    State.counters["area_mm2"]
        = loesung.empty() ? 0 : ClipperLib::Area(loesung[0]) / (ClipperSkala * ClipperSkala);
}
BENCHMARK(BM_ClipperOffsetFlattened)->Unit(benchmark::kMillisecond);

// Our offset and Clipper's side by side in one run, with and without the pair check:
// each iteration offsets the outline with both; the counters give both times (CPU of
// this thread, medians) and the ratio Clipper / ours (above 1: ours is faster).
void BM_KonturParalleleVsClipper(benchmark::State &State)
{
    const bool pairCheck = State.range(0) != 0;
    const auto vorlage = Umriss();
    vorlage->SetUseBogen(true);
    const ClipperLib::Path path = Flach(*vorlage);
    TKontur k;
    std::vector<double> ours;
    std::vector<double> peer;
    const auto cpuSeconds = [] {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    for (auto _ : State) {
        State.PauseTiming();
        k.Assign(vorlage.get());
        State.ResumeTiming();
        double t0 = cpuSeconds();
        k.Parallele(Abstand, pairCheck);
        benchmark::DoNotOptimize(k.Flaeche());
        ours.push_back(cpuSeconds() - t0);
        t0 = cpuSeconds();
        ClipperLib::Paths loesung;
        ClipperLib::ClipperOffset offset(2.0, Sehnentoleranz * ClipperSkala);
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        offset.Execute(loesung, static_cast<double>(Abstand) * ClipperSkala);
        benchmark::DoNotOptimize(loesung.data());
        peer.push_back(cpuSeconds() - t0);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double o = median(ours);
    const double p = median(peer);
    State.counters["ours_ms"] = o * 1e3;
    State.counters["clipper_ms"] = p * 1e3;
    State.counters["ratio"] = o > 0 ? p / o : 0;
}
BENCHMARK(BM_KonturParalleleVsClipper)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("PairCheck")
    ->Unit(benchmark::kMillisecond);

// The elements of the outline in random order, every other one reversed.
std::unique_ptr<TKontur> Gemischt(const TKontur &Quelle, unsigned Seed)
{
    std::vector<std::unique_ptr<TElement>> elemente;
    for (TElement *e = Quelle.Head(); e; e = e->NextElement())
        elemente.emplace_back(static_cast<TElement *>(e->Clone().release()));
    std::mt19937 rng(Seed);
    std::shuffle(elemente.begin(), elemente.end(), rng);
    auto k = std::make_unique<TKontur>();
    for (size_t i = 0; i < elemente.size(); ++i) {
        if (i % 2 == 1)
            elemente[i]->Reverse();
        k->AddElement(std::move(elemente[i]));
    }
    return k;
}

void BM_KonturSortiere(benchmark::State &State)
{
    const auto vorlage = Gemischt(*Umriss(), 1);
    TKontur k;
    for (auto _ : State) {
        State.PauseTiming();
        k.Assign(vorlage.get());
        State.ResumeTiming();
        k.Sortiere(nullptr);
        benchmark::DoNotOptimize(k.Closed());
    }
    State.counters["elements"] = vorlage->Size();
    State.counters["closed"] = k.Closed();
}
BENCHMARK(BM_KonturSortiere)->Unit(benchmark::kMillisecond);

// 2,500 separate squares in one shuffled contour: Sortiere splits them into a list.
void BM_KonturSortiereSchleifen(benchmark::State &State)
{
    TKontur quelle;
    quelle.SetNoSort(true);
    for (int i = 0; i < Elemente / 4; ++i) {
        const TVektor o { static_cast<Extended>(i % 50) * 20, static_cast<Extended>(i / 50) * 20,
            0 };
        quelle.AddGerade(o, o + TVektor { 10, 0, 0 });
        quelle.AddGerade(o + TVektor { 10, 0, 0 }, o + TVektor { 10, 10, 0 });
        quelle.AddGerade(o + TVektor { 10, 10, 0 }, o + TVektor { 0, 10, 0 });
        quelle.AddGerade(o + TVektor { 0, 10, 0 }, o);
    }
    const auto vorlage = Gemischt(quelle, 2);
    TKontur k;
    int schleifen = 0;
    for (auto _ : State) {
        State.PauseTiming();
        k.Assign(vorlage.get());
        TKonturList ziel;
        State.ResumeTiming();
        k.Sortiere(&ziel);
        schleifen = ziel.Count() + 1;
        State.PauseTiming();
        ziel.Clear();
        State.ResumeTiming();
    }
    State.counters["elements"] = vorlage->Size();
    State.counters["loops"] = schleifen;
}
BENCHMARK(BM_KonturSortiereSchleifen)->Unit(benchmark::kMillisecond);

} // namespace

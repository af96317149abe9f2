// Reading a large DXF drawing: about 1 million entities (lines, arcs, circles, light
// polylines, texts) in about 50 MB, read by our DXF model and, side by side, by dxflib
// into plain records of its own. The file is generated once in a temporary folder.

#include "Geometry/EkDxfUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int EntityCount = 1000000;

// The drawing in the style of common CAD exports: short code lines, LF line ends,
// coordinates with three decimals, a handful of layers.
class TBenchDrawing
{
public:
    TBenchDrawing()
    {
        FPath = FDir.filePath("bench.dxf");
        std::FILE *f = std::fopen(QFile::encodeName(FPath).constData(), "wb");
        std::fputs("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
                   "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n4\n",
            f);
        for (int l = 0; l < 4; ++l)
            std::fprintf(f, "0\nLAYER\n2\nLayer%d\n70\n0\n62\n%d\n6\nCONTINUOUS\n", l, l + 1);
        std::fputs("0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n", f);
        unsigned seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<double>((seed >> 8) % 1000000) / 1000.0;
        };
        for (int i = 0; i < EntityCount; ++i) {
            const int layer = i % 4;
            switch (i % 10) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
                std::fprintf(f, "0\nLINE\n8\nLayer%d\n10\n%.3f\n20\n%.3f\n11\n%.3f\n21\n%.3f\n",
                    layer, next(), next(), next(), next());
                break;
            case 6:
                std::fprintf(f,
                    "0\nARC\n8\nLayer%d\n10\n%.3f\n20\n%.3f\n40\n%.3f\n50\n%.2f\n51\n%.2f\n", layer,
                    next(), next(), next() / 10, next() / 3, next() / 3);
                break;
            case 7:
                std::fprintf(f, "0\nCIRCLE\n8\nLayer%d\n62\n%d\n10\n%.3f\n20\n%.3f\n40\n%.3f\n",
                    layer, 1 + i % 255, next(), next(), next() / 10);
                break;
            case 8:
                std::fprintf(f, "0\nLWPOLYLINE\n8\nLayer%d\n90\n4\n70\n1\n", layer);
                for (int v = 0; v < 4; ++v)
                    std::fprintf(f, "10\n%.3f\n20\n%.3f\n", next(), next());
                break;
            default:
                std::fprintf(f, "0\nTEXT\n8\nLayer%d\n10\n%.3f\n20\n%.3f\n40\n2.5\n1\nTeil %d\n",
                    layer, next(), next(), i);
                break;
            }
        }
        std::fputs("0\nENDSEC\n0\nEOF\n", f);
        std::fclose(f);
    }

    const QString &Path() const { return FPath; }
    qint64 Size() const { return QFileInfo(FPath).size(); }

private:
    QTemporaryDir FDir;
    QString FPath;
};

const TBenchDrawing &Drawing()
{
    static const TBenchDrawing drawing;
    return drawing;
}

void BM_DxfRead_TDxfFile(benchmark::State &State)
{
    const TBenchDrawing &d = Drawing();
    for (auto _ : State) {
        TDxfFile file;
        if (!file.LoadFromFile(d.Path()))
            State.SkipWithError("file not read");
        benchmark::DoNotOptimize(file.Entities().Count());
        State.counters["entities"] = file.Entities().Count();
    }
    State.SetBytesProcessed(State.iterations() * d.Size());
}
BENCHMARK(BM_DxfRead_TDxfFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// dxflib hands records to an adapter; it keeps them, as a model would.
class TKeepAll : public DL_CreationAdapter
{
public:
    std::vector<DL_LineData> Lines;
    std::vector<DL_ArcData> Arcs;
    std::vector<DL_CircleData> Circles;
    std::vector<DL_PolylineData> Polylines;
    std::vector<DL_VertexData> Vertices;
    std::vector<DL_TextData> Texts;
    std::vector<DL_LayerData> Layers;
    std::vector<std::string> EntityLayers;

    void addLayer(const DL_LayerData &d) override { Layers.push_back(d); }
    void addLine(const DL_LineData &d) override { Lines.push_back(d), Keep(); }
    void addArc(const DL_ArcData &d) override { Arcs.push_back(d), Keep(); }
    void addCircle(const DL_CircleData &d) override { Circles.push_back(d), Keep(); }
    void addPolyline(const DL_PolylineData &d) override { Polylines.push_back(d), Keep(); }
    void addVertex(const DL_VertexData &d) override { Vertices.push_back(d); }
    void addText(const DL_TextData &d) override { Texts.push_back(d), Keep(); }

private:
    void Keep() { EntityLayers.push_back(getAttributes().getLayer()); }
};

void BM_DxfRead_dxflib(benchmark::State &State)
{
    const TBenchDrawing &d = Drawing();
    const std::string path = QFile::encodeName(d.Path()).toStdString();
    for (auto _ : State) {
        TKeepAll keep;
        DL_Dxf dxf;
        if (!dxf.in(path, &keep))
            State.SkipWithError("file not read");
        benchmark::DoNotOptimize(keep.Lines.size());
        State.counters["entities"] = static_cast<double>(keep.EntityLayers.size());
    }
    State.SetBytesProcessed(State.iterations() * d.Size());
}
BENCHMARK(BM_DxfRead_dxflib)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both readers side by side in one run: each iteration reads the drawing with both,
// ours first unless PeerFirst; the counters give both times (CPU of this thread,
// medians over the iterations) and the ratio dxflib / ours (above 1: ours is faster).
// The first iteration is also reported on its own (first_*): run alone
// (--benchmark_filter), its first read is the first of the process, which pays for
// fresh memory; the reader after it gets memory the first one has just given back.
void RunDxfReadRatio(benchmark::State &State, bool PeerFirst)
{
    const TBenchDrawing &d = Drawing();
    const std::string path = QFile::encodeName(d.Path()).toStdString();
    std::vector<double> ours;
    std::vector<double> peer;
    const auto cpuSeconds = [] {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const auto readOurs = [&] {
        const double t0 = cpuSeconds();
        {
            TDxfFile file;
            file.LoadFromFile(d.Path());
            benchmark::DoNotOptimize(file.Entities().Count());
        }
        ours.push_back(cpuSeconds() - t0);
    };
    const auto readPeer = [&] {
        const double t0 = cpuSeconds();
        {
            TKeepAll keep;
            DL_Dxf dxf;
            dxf.in(path, &keep);
            benchmark::DoNotOptimize(keep.Lines.size());
        }
        peer.push_back(cpuSeconds() - t0);
    };
    for (auto _ : State) {
        if (PeerFirst) {
            readPeer();
            readOurs();
        } else {
            readOurs();
            readPeer();
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double o = median(ours);
    const double p = median(peer);
    State.counters["ours_s"] = o;
    State.counters["dxflib_s"] = p;
    State.counters["ours_MBps"] = o > 0 ? static_cast<double>(d.Size()) / o / 1e6 : 0;
    State.counters["ratio"] = o > 0 ? p / o : 0;
    if (!ours.empty()) {
        State.counters["first_ours_s"] = ours.front();
        State.counters["first_dxflib_s"] = peer.front();
        State.counters["first_ratio"] = ours.front() > 0 ? peer.front() / ours.front() : 0;
    }
}

void BM_DxfRead_Ratio(benchmark::State &State)
{
    RunDxfReadRatio(State, false);
}
BENCHMARK(BM_DxfRead_Ratio)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with dxflib reading first in each iteration: which reader pays for the
// process's fresh memory.
void BM_DxfRead_RatioPeerFirst(benchmark::State &State)
{
    RunDxfReadRatio(State, true);
}
BENCHMARK(BM_DxfRead_RatioPeerFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

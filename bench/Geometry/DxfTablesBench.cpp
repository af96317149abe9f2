// Drawings whose layers and blocks number in the tens of thousands, the form a generated
// or hostile file takes: every circle on a layer of its own, its colour BYLAYER, and
// every INSERT naming a block of its own. Each drawing is read and walked as the
// "Standard" import walks it: the colour of every circle looked up through its layer,
// every INSERT counted against the object bound and expanded through its block. The
// time per name shows whether a name is found in constant time (reading stays linear in
// the file); Google Benchmark's fit over the sizes gives the order.

#include "Geometry/EkDxfUtils.h"
#include "Geometry/EkDxfVisitors.h"
#include "OvDxfText.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{

// N layers and a circle on each; or N blocks of one circle and an INSERT of each.
QByteArray Drawing(int N, bool Blocks)
{
    QByteArray s;
    if (!Blocks)
        DxfLayerTables(
            s, N, [](int I) { return "Ebene_" + QByteArray::number(I); }, [](int I) { return 1 + I % 7; });
    else
        DxfSection(s, "BLOCKS", [&] {
            for (int i = 0; i < N; ++i)
                DxfBlock(s, "Teil_" + QByteArray::number(i), [&] { DxfCircle(s, "0", 5, i % 1000); });
        });
    DxfSection(s, "ENTITIES", [&] {
        for (int i = 0; i < N; ++i) {
            if (Blocks)
                DxfInsert(s, "TEIL_" + QByteArray::number(i));
            else
                DxfCircle(s, "EBENE_" + QByteArray::number(i), 256, i % 1000);
        }
    });
    DxfGroup(s, 0, "EOF");
    return s;
}

// The drawings, written once per size and kind.
QString DrawingPath(int N, bool Blocks)
{
    static QTemporaryDir dir;
    static std::map<std::pair<int, bool>, QString> paths;
    QString &path = paths[{ N, Blocks }];
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("%1-%2.dxf").arg(Blocks ? "blocks" : "layers").arg(N));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(Drawing(N, Blocks));
    }
    return path;
}

// The colour of every circle through its layer, as the import's colour filters ask.
class TColourWalk : public TDxfLoader, public virtual IDxfCircleVisitor
{
public:
    void VisitDxfCircle(TDxfCircle *Circle) override { Drillings += ColorMatches(*Circle, 5) ? 1 : 0; }
    long Drillings = 0;
};

void RunTables(benchmark::State &State, bool Blocks)
{
    const int n = int(State.range(0));
    const QString path = DrawingPath(n, Blocks);
    for (auto _ : State) {
        TDxfFile file;
        if (!file.LoadFromFile(path))
            State.SkipWithError("not read");
        TColourWalk walk;
        walk.VisitAllItems(&file);
        benchmark::DoNotOptimize(walk.Drillings);
    }
    State.SetComplexityN(n);
    State.counters["names"] = n;
    // Seconds per name: the same for every size when a name is found in constant time.
    State.counters["per_name_s"]
        = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DxfManyLayers(benchmark::State &State)
{
    RunTables(State, false);
}
BENCHMARK(BM_DxfManyLayers)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_DxfManyBlocks(benchmark::State &State)
{
    RunTables(State, true);
}
BENCHMARK(BM_DxfManyBlocks)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

// A document of many drillings drawn as ldfrender draws it: a 1500 × 1200 × 19 panel
// with 5,000 or 40,000 drillings of diameter 8 at uniformly random places (whole tenths
// of a millimetre), its 2D display list built and drawn into an 800 × 600 picture, then
// its 3D display list built, drawn into the world and the world drawn into another.
// Counters: the heap the two display lists hold per drilling while they stand (the 3D
// world's stage included), and the process's peak memory. A second row reads such a
// document back from its file as ldfrender does and counts the heap the loaded
// workpiece holds per drilling (every value, hook and table entry included).

#include "Geometry/Ek3dSystem.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/EkRealWorld.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvDisp3DList.h"
#include "ZelvDoc/OvDispItems.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvItemDispDrawers.h"
#include "ZelvDoc/OvItemVisitor3DDrawers.h"
#include "ZelvDoc/OvZelvDocDrawers.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <random>
#include <sys/resource.h>

namespace
{

std::unique_ptr<TItemPlatte> RenderBenchBoard(int Count)
{
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(1500, 1200, 19);
    std::mt19937 random(4711);
    for (int i = 0; i < Count; ++i) {
        const Extended x = 20 + static_cast<Extended>(random() % 14601) / 10;
        const Extended y = 20 + static_cast<Extended>(random() % 11601) / 10;
        auto d = std::make_unique<TItemBohrung>();
        d->Pos().SetRef({ x, y, 0 });
        d->Diameter().SetValue(8);
        d->Depth().SetValue(12);
        board->AddElement(std::move(d));
    }
    board->EvaluateAll(false);
    return board;
}

size_t RenderBenchHeap()
{
    return mallinfo2().uordblks;
}

// Drawing text and pictures needs the GUI application (offscreen).
void RenderBenchApplication()
{
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_zelvdoc";
        static char *argv[] = { name, nullptr };
        new QGuiApplication(argc, argv);
    }
}

void BM_RenderDrillings(benchmark::State &State)
{
    RenderBenchApplication();
    const int count = static_cast<int>(State.range(0));
    const std::unique_ptr<TItemPlatte> board = RenderBenchBoard(count);
    const QSize size(800, 600);
    double perDrilling = 0;
    for (auto _ : State) {
        const size_t before = RenderBenchHeap();
        TDispList list2d;
        TItemDispListDrawer drawer2d(&list2d);
        drawer2d.SetSaugerPosVisible(true);
        drawer2d.VisitItem(board.get());
        QImage image2d(size, QImage::Format_RGB32);
        image2d.fill(Qt::white);
        TEkPainterCanvas canvas2d(&image2d);
        TRealWorld world2d;
        world2d.SetCanvas(&canvas2d);
        world2d.SetDrawRect({ 0, 0, size.width(), size.height() });
        world2d.SetRealRange(ZelvDocRealRange(NullVektor,
            TVektor { board->GetDX(), board->GetDY(), board->GetDZ() }, 80));
        world2d.ZoomAll();
        list2d.Draw(world2d);
        T3DDispList list3d;
        TItem3DDispListDrawer drawer3d(&list3d);
        drawer3d.SetDimX(board->GetDX());
        drawer3d.SetDimY(board->GetDY());
        drawer3d.SetDimZ(-board->GetDZ());
        drawer3d.SetSaugerVisible(true);
        drawer3d.SetTraverseVisible(true);
        drawer3d.VisitItem(board.get());
        QImage image3d(size, QImage::Format_RGB32);
        image3d.fill(Qt::white);
        TEkPainterCanvas canvas3d(&image3d);
        T3dRealWorld world3d;
        world3d.SetCanvas(&canvas3d);
        world3d.Screen().SetWidthHeight(size.width(), size.height());
        world3d.SetViewPlane(0);
        list3d.DrawToWorld(world3d);
        world3d.AutoScale();
        world3d.Draw();
        perDrilling = static_cast<double>(RenderBenchHeap() - before) / count;
        benchmark::DoNotOptimize(image2d.constBits());
        benchmark::DoNotOptimize(image3d.constBits());
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    State.counters["lists_bytes_per_drilling"] = perDrilling;
    State.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RenderDrillings)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadedDrillingBytes(benchmark::State &State)
{
    RenderBenchApplication();
    const int count = static_cast<int>(State.range(0));
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("drillings.ldf"));
    {
        const std::unique_ptr<TItemPlatte> board = RenderBenchBoard(count);
        TStreamer streamer;
        streamer.SetSaveCompressed(false);
        streamer.CreateFile(name);
        streamer.WriteItem(board.get());
        streamer.CloseFile();
    }
    double perDrilling = 0;
    for (auto _ : State) {
        // The file's bytes are read first: only the items count.
        TEvaluatedDocumentReader reader(name);
        const size_t before = RenderBenchHeap();
        reader.ForEachItem([&](TItemBase &Item) {
            perDrilling = static_cast<double>(RenderBenchHeap() - before) / count;
            benchmark::DoNotOptimize(&Item);
        });
    }
    State.counters["bytes_per_drilling"] = perDrilling;
}
BENCHMARK(BM_LoadedDrillingBytes)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

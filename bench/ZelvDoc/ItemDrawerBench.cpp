// The item drawers over a workpiece of 10,000 items (5,000 lines, 5,000 drillings): the
// full 2D and 3D display-list builds, and the redraw of one changed item in each list
// (its display items deleted and made again, the list kept).

#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvItemDispDrawers.h"
#include "ZelvDoc/OvItemVisitor3DDrawers.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int cDrawerBenchItems = 10000;

std::unique_ptr<TItemPlatte> DrawerBenchBoard()
{
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(2600, 2100, 19);
    for (int i = 0; i < cDrawerBenchItems; ++i) {
        const Extended x = 10 + (i % 100) * 25;
        const Extended y = 10 + (i / 100) * 20;
        if (i % 2 == 0) {
            auto l = std::make_unique<TItemLine>();
            l->P0().SetRef({ x, y, 0 });
            l->P1().SetRef({ x + 20, y, 0 });
            board->AddElement(std::move(l));
        } else {
            auto d = std::make_unique<TItemBohrung>();
            d->Pos().SetRef({ x, y, 0 });
            d->Diameter().SetValue(8);
            d->Depth().SetValue(12);
            board->AddElement(std::move(d));
        }
    }
    board->EvaluateAll(false);
    return board;
}

void BM_ItemDrawer2DBuild(benchmark::State &State)
{
    auto board = DrawerBenchBoard();
    for (auto _ : State) {
        TDispList list;
        TItemDispListDrawer drawer(&list);
        drawer.VisitItem(board.get());
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_ItemDrawer2DBuild)->Unit(benchmark::kMillisecond);

void BM_ItemDrawer3DBuild(benchmark::State &State)
{
    auto board = DrawerBenchBoard();
    for (auto _ : State) {
        T3DDispList list;
        TItem3DDispListDrawer drawer(&list);
        drawer.VisitItem(board.get());
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_ItemDrawer3DBuild)->Unit(benchmark::kMillisecond);

void BM_ItemDrawer2DRedrawOneItem(benchmark::State &State)
{
    auto board = DrawerBenchBoard();
    TDispList list;
    TItemDispListDrawer drawer(&list);
    drawer.VisitItem(board.get());
    TItemBase *item = board->Items(cDrawerBenchItems / 2 + 1);
    for (auto _ : State) {
        list.DeleteItem(item);
        drawer.VisitItem(item);
    }
}
BENCHMARK(BM_ItemDrawer2DRedrawOneItem)->Unit(benchmark::kMicrosecond);

void BM_ItemDrawer3DRedrawOneItem(benchmark::State &State)
{
    auto board = DrawerBenchBoard();
    T3DDispList list;
    TItem3DDispListDrawer drawer(&list);
    drawer.VisitItem(board.get());
    TItemBase *item = board->Items(cDrawerBenchItems / 2 + 1);
    for (auto _ : State) {
        list.DeleteItem(item);
        drawer.VisitItem(item);
    }
}
BENCHMARK(BM_ItemDrawer3DRedrawOneItem)->Unit(benchmark::kMicrosecond);

} // namespace

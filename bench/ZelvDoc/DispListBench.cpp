// The 2D display list of a workpiece of 10,000 items, two primitives each (an edge and a
// drilling): building the list, redrawing one changed item (its primitives deleted,
// made again and drawn, the list kept), and drawing the whole list onto a picture.

#include "Geometry/EkCanvas.h"
#include "Geometry/EkRealWorld.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ZelvDoc/OvDispItems.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace
{

constexpr int cDispBenchItems = 10000;

std::vector<std::unique_ptr<TItemSaugerKreis>> DispBenchItems()
{
    std::vector<std::unique_ptr<TItemSaugerKreis>> items;
    for (int i = 0; i < cDispBenchItems; ++i)
        items.push_back(std::make_unique<TItemSaugerKreis>());
    return items;
}

void DispBenchAdd(TDispList &List, TItemSaugerKreis &Item, int I)
{
    const Extended x = 10 + (I % 100) * 25;
    const Extended y = 10 + (I / 100) * 20;
    auto line = std::make_unique<TDispLine>(0, TVektor { x, y, 0 }, TVektor { x + 20, y, 0 },
        TVektor { x, y, 5 }, TVektor { x + 20, y, 5 }, 0, 0xFF);
    line->SetParentItem(&Item);
    List.Add(std::move(line));
    auto bore = std::make_unique<TDispBohrung>(0, TVektor { x, y + 8, 0 }, 12, 4, 0, 0, -1, true);
    bore->SetParentItem(&Item);
    List.Add(std::move(bore));
}

void BM_DispListBuild(benchmark::State &State)
{
    auto items = DispBenchItems();
    for (auto _ : State) {
        TDispList list;
        for (int i = 0; i < cDispBenchItems; ++i)
            DispBenchAdd(list, *items[size_t(i)], i);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_DispListBuild)->Unit(benchmark::kMillisecond);

void BM_DispListRedrawOneItem(benchmark::State &State)
{
    auto items = DispBenchItems();
    TDispList list;
    for (int i = 0; i < cDispBenchItems; ++i)
        DispBenchAdd(list, *items[size_t(i)], i);
    QImage image(1000, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    TEkPainterCanvas canvas(&image);
    TRealWorld w;
    w.SetCanvas(&canvas);
    w.SetDrawRect({ 0, 0, 1000, 800 });
    w.SetRealRange({ { 0, 0, 0 }, { 2600, 2100, 0 } });
    const int changed = cDispBenchItems / 2;
    TItemSaugerKreis &item = *items[size_t(changed)];
    for (auto _ : State) {
        list.DeleteItem(&item);
        DispBenchAdd(list, item, changed);
        for (TDispItem *p : list.ItemsOf(item.Id()))
            p->Draw(w);
    }
}
BENCHMARK(BM_DispListRedrawOneItem)->Unit(benchmark::kMicrosecond);

void BM_DispListDrawAll(benchmark::State &State)
{
    auto items = DispBenchItems();
    TDispList list;
    for (int i = 0; i < cDispBenchItems; ++i)
        DispBenchAdd(list, *items[size_t(i)], i);
    QImage image(1000, 800, QImage::Format_RGB32);
    for (auto _ : State) {
        image.fill(Qt::white);
        TEkPainterCanvas canvas(&image);
        TRealWorld w;
        w.SetCanvas(&canvas);
        w.SetDrawRect({ 0, 0, 1000, 800 });
        w.SetRealRange({ { 0, 0, 0 }, { 2600, 2100, 0 } });
        list.Draw(w);
    }
}
BENCHMARK(BM_DispListDrawAll)->Unit(benchmark::kMillisecond);

} // namespace

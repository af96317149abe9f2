// Opening a property frame as the editor pane does: the frame is made in the pane's
// container, bound to the item (every field shows its parameter), the item evaluated and
// the frame laid out. The items sit on a board of 10,000 items.

#include "Editor/OvItemEditorTypes.h"
#include "Editor/RItemBase.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvItemTypes.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace
{

struct TFrameBenchBoard {
    TFrameBenchBoard()
    {
        RegisterOvItemTypes();
        Plate.SetSize(2800, 2070, 19);
        for (int i = 0; i < 9995; ++i) {
            auto d = std::make_unique<TItemBohrung>();
            d->Position().PosX().SetValue(10 + i % 100 * 25);
            d->Position().PosY().SetValue(10 + i / 100 * 20);
            Plate.AddElement(std::move(d));
        }
        Items.push_back(Plate.AddElement(std::make_unique<TItemBohrung>()));
        Items.push_back(Plate.AddElement(std::make_unique<TItemKontur>()));
        Items.push_back(Plate.AddElement(std::make_unique<TItemArc>()));
        Items.push_back(Plate.AddElement(std::make_unique<TItemRT>()));
        Items.push_back(Plate.AddElement(std::make_unique<TItemLrHori>()));
        Items.back()->SetSide(1);
        Panel.resize(320, 900);
        ItemFormRegistry(); // the frames register once, at start-up
    }
    TItemPlatte Plate;
    std::vector<TItemBase *> Items;
    QWidget Panel;
};

TFrameBenchBoard &FrameBenchBoard()
{
    static TFrameBenchBoard board;
    return board;
}

void BM_OpenItemFrame(benchmark::State &State)
{
    TFrameBenchBoard &b = FrameBenchBoard();
    TItemBase *item = b.Items.at(size_t(State.range(0)));
    State.SetLabel(item->ItemClass()->ClassName.toStdString());
    for (auto _ : State) {
        int w = 0, h = 0;
        QWidget *frame = nullptr;
        if (!ItemFormRegistry().CreateItemForm(item, &b.Panel, w, h, &frame))
            State.SkipWithError("no frame");
        item->EvaluateAll(false);
        frame->adjustSize();
        benchmark::DoNotOptimize(w);
        State.PauseTiming();
        delete frame;
        State.ResumeTiming();
    }
}
BENCHMARK(BM_OpenItemFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

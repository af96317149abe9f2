// The machine configuration editor on a machine of 16 tables, 40 units with 500 places
// and 500 fitted tools: opening the window (tree and drawing filled, transaction begun)
// and drawing it once; rebuilding the tree as a structure change does; one mouse move of
// a tool drag over the drawing; a magazine of 100 places rebuilt in its offset grid.

#include "MachineConfig/Editor/OvCfgToolSelect.h"
#include "MachineConfig/Editor/Gui/FCfgEditor.h"
#include "MachineConfig/Editor/Gui/OvCfgDragData.h"
#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"
#include "MachineConfig/Editor/Gui/RCfgDrawing.h"
#include "MachineConfig/Editor/Gui/RCfgEditLinearMagazine.h"
#include "MachineConfig/Editor/Gui/RCfgToolHost.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"

#include "MachineConfigTestDoubles.h"

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace
{
QApplication &EditorBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_machineconfig_editor";
    static char *argv[] = { name, nullptr };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct TEditorBenchMachine {
    TTestToolList Tools;
    TGlobalMachine Global { TGlobalMachine::TSettings {} };
    TTestPlace *FirstPlace = nullptr;

    TEditorBenchMachine()
    {
        EditorBenchApp();
        RegisterTestDoubleClasses();
        RegisterCfgMachineClasses();
        auto machine = std::make_unique<TStandardMachine>();
        for (int t = 0; t < 16; ++t) {
            TMachineTable *table = machine->Tables()->AddTable();
            table->MaxPos()->SetX(3000);
            for (int e = 0; e < 4; ++e)
                table->Edges()->AddEdge()->Position()->SetX(e * 700.5);
            table->Fields()->AddField()->MaxPos()->SetX(1500);
        }
        std::vector<TTestPlace *> places;
        for (int u = 0; u < 40; ++u) {
            auto unit = std::make_unique<TTestUnit>();
            for (int p = 0; p < (u < 20 ? 13 : 12); ++p)
                places.push_back(unit->AddPlace());
            machine->InsertUnit(std::move(unit));
        }
        for (size_t t = 0; t < 500; ++t)
            places.at(t)->SetAbstractTool(Tools.Add<TDrillTemplate>());
        FirstPlace = places.front();
        Global.SetMachine(std::move(machine));
    }
};

TEditorBenchMachine &EditorBenchMachine()
{
    static TEditorBenchMachine machine;
    return machine;
}

void BM_EditorWindowOpenAndDraw(benchmark::State &State)
{
    TEditorBenchMachine &bench = EditorBenchMachine();
    for (auto _ : State) {
        auto window = std::make_unique<TFormCfgEditor>(TFormCfgEditor::TContext { &bench.Global, nullptr, nullptr });
        window->MachineTree()->TreeView()->expandAll();
        benchmark::DoNotOptimize(window->grab());
        State.PauseTiming();
        window.reset(); // closing without changes ends the transaction
        State.ResumeTiming();
    }
}
BENCHMARK(BM_EditorWindowOpenAndDraw)->Unit(benchmark::kMillisecond);

void BM_MachineTreeRebuild(benchmark::State &State)
{
    TEditorBenchMachine &bench = EditorBenchMachine();
    TFrCfgBaseTree tree;
    for (auto _ : State)
        tree.LoadTree(dynamic_cast<IInterface *>(bench.Global.Machine()), false);
    tree.LoadTree(nullptr, false);
}
BENCHMARK(BM_MachineTreeRebuild)->Unit(benchmark::kMillisecond);
// The entries of "Werkzeug auswählen": the whole register walked once a category.
void BM_ToolSelectMenu(benchmark::State &State)
{
    TEditorBenchMachine &bench = EditorBenchMachine();
    for (auto _ : State) {
        const std::vector<TToolSelectEntry> entries = ToolSelectEntries(bench.FirstPlace);
        benchmark::DoNotOptimize(entries.data());
    }
    State.counters["entries"] = static_cast<double>(ToolSelectEntries(bench.FirstPlace).size());
}
BENCHMARK(BM_ToolSelectMenu)->Unit(benchmark::kMillisecond);

// The same menu as the place frame's "Werkzeug:" button fills it on every opening: the
// entries and one menu item each.
void BM_ToolHostMenuFill(benchmark::State &State)
{
    TEditorBenchMachine &bench = EditorBenchMachine();
    TFrCfgToolHost frame;
    frame.InitFrame();
    frame.SetData(dynamic_cast<IInterface *>(bench.FirstPlace));
    for (auto _ : State) {
        frame.FillSelectToolMenu();
        benchmark::DoNotOptimize(frame.SelectToolMenu()->actions().size());
    }
    State.counters["items"] = static_cast<double>(frame.SelectToolMenu()->actions().size());
    frame.SetData(nullptr);
}
BENCHMARK(BM_ToolHostMenuFill)->Unit(benchmark::kMillisecond);

// One mouse move while a tool is dragged over the machine drawing: the nearest place
// looked up among all 500 and its accept test, as the drag-over handler does.
void BM_DrawingToolDragMove(benchmark::State &State)
{
    TEditorBenchMachine &bench = EditorBenchMachine();
    TFrCfgMachineDrawing drawing;
    drawing.resize(900, 600);
    drawing.show();
    drawing.SetData(dynamic_cast<IInterface *>(bench.Global.Machine()));
    std::unique_ptr<QMimeData> data(TCfgDragData::ForPlace(bench.FirstPlace, drawing.PaintBox()));
    int x = 0;
    for (auto _ : State) {
        x = (x + 7) % drawing.PaintBox()->width();
        benchmark::DoNotOptimize(drawing.CanAcceptDrag(data.get(), QPoint(x, drawing.PaintBox()->height() / 2)));
    }
    drawing.SetData(nullptr);
}
BENCHMARK(BM_DrawingToolDragMove)->Unit(benchmark::kMillisecond);

// A magazine of 100 places loaded into its offset grid (German number format).
void BM_MagazineGridRebuild(benchmark::State &State)
{
    EditorBenchApp();
    QLocale::setDefault(QLocale(QLocale::German));
    TLinearMagazine magazine;
    magazine.SetPlaceCount(100);
    TFrCfgEditLinearMagazine frame;
    frame.InitFrame();
    frame.SetData(&magazine);
    for (auto _ : State)
        frame.LoadData();
    frame.SetData(nullptr);
    QLocale::setDefault(QLocale::c());
}
BENCHMARK(BM_MagazineGridRebuild)->Unit(benchmark::kMillisecond);
} // namespace

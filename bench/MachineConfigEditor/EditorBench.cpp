// The machine configuration editor on a machine of 16 tables, 40 units with 500 places
// and 500 fitted tools: opening the window (tree filled, transaction begun) and drawing
// it once; rebuilding the tree as a structure change does.

#include "MachineConfig/Editor/OvCfgToolSelect.h"
#include "MachineConfig/Editor/Gui/FCfgEditor.h"
#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"
#include "MachineConfig/Types/OvGlobalMachine.h"

#include "MachineConfigTestDoubles.h"

#include <QApplication>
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
} // namespace

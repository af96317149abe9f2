// The machine file and the edit transaction on a machine of 16 tables, 40 units with
// 500 places and 500 fitted tools: save and load in the binary and text form, and
// IsModified while nothing changed (and, for comparison, after a change).

#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvGlobalMachine.h"

#include "MachineConfigTestDoubles.h"

#include <benchmark/benchmark.h>

namespace
{
struct TMachineFileBench {
    TTestToolList Tools;
    TGlobalMachine Global { TGlobalMachine::TSettings {} };
    std::vector<TTestPlace *> Places;

    TMachineFileBench()
    {
        RegisterTestDoubleClasses();
        RegisterCfgMachineClasses();
        auto machine = std::make_unique<TStandardMachine>();
        for (int c = 0; c < cAxisCategoryCount; ++c) {
            TMachineAxis *axis = machine->Axes()->AddAxis();
            axis->SetTypeID(c);
            axis->SetMaxPos(1000 + c);
        }
        for (int t = 0; t < 16; ++t) {
            TMachineTable *table = machine->Tables()->AddTable();
            table->MaxPos()->SetX(3000);
            for (int e = 0; e < 4; ++e)
                table->Edges()->AddEdge()->Position()->SetX(e * 700.5);
            table->Fields()->AddField()->MaxPos()->SetX(1500);
            for (int k = 0; k < 6; ++k)
                table->Consoles()->AddConsole()->SetDefPosX(k * 400.0);
        }
        for (int u = 0; u < 40; ++u) {
            auto unit = std::make_unique<TTestUnit>();
            unit->GetGeoObject()->SetOffsetX(u * 100.0);
            for (int p = 0; p < (u < 20 ? 13 : 12); ++p) {
                TTestPlace *place = unit->AddPlace();
                place->SetToolPlaceNr(QString::number(Places.size() + 1));
                place->SetOffsetY(p * 32.0);
                Places.push_back(place);
            }
            machine->InsertUnit(std::move(unit));
        }
        for (size_t t = 0; t < 500; ++t) {
            auto *drill = Tools.Add<TDrillTemplate>();
            drill->SetDiameter(5 + static_cast<double>(t % 11));
            drill->SetLength(57);
            Places.at(t)->SetAbstractTool(drill);
        }
        Global.SetMachine(std::move(machine));
    }
    TAbstractMachine &Machine() { return *Global.Machine(); }
};

TMachineFileBench &MachineFileBench()
{
    static TMachineFileBench bench;
    return bench;
}

void BM_MachineSave(benchmark::State &State)
{
    const bool asText = State.range(0) != 0;
    TAbstractMachine &machine = MachineFileBench().Machine();
    for (auto _ : State)
        benchmark::DoNotOptimize(ComponentToData(machine, asText));
}
BENCHMARK(BM_MachineSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MachineLoad(benchmark::State &State)
{
    const QByteArray data = ComponentToData(MachineFileBench().Machine(), State.range(0) != 0);
    for (auto _ : State) {
        std::unique_ptr<TAbstractMachine> machine = LoadMachineData(data, QStringLiteral("bench.OvMDF"));
        benchmark::DoNotOptimize(machine.get());
    }
}
BENCHMARK(BM_MachineLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_IsModifiedUnchanged(benchmark::State &State)
{
    TGlobalMachine &global = MachineFileBench().Global;
    global.BeginEdit();
    for (auto _ : State)
        benchmark::DoNotOptimize(global.IsModified());
    global.EndEdit();
}
BENCHMARK(BM_IsModifiedUnchanged)->Unit(benchmark::kMicrosecond);

void BM_IsModifiedAfterChange(benchmark::State &State)
{
    TMachineFileBench &bench = MachineFileBench();
    bench.Global.BeginEdit();
    bool enabled = false;
    for (auto _ : State) {
        bench.Places.at(7)->SetEnabled(enabled);
        enabled = !enabled;
        benchmark::DoNotOptimize(bench.Global.IsModified());
    }
    bench.Places.at(7)->SetEnabled(true);
    bench.Global.EndEdit();
}
BENCHMARK(BM_IsModifiedAfterChange)->Unit(benchmark::kMillisecond);
} // namespace

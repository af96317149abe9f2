// The machine configuration's hot paths on a machine of 200 places and 500 tools:
// filling the flat machine for generation, reading a tool fitting, and renewing
// identifiers of a 5,000-object tree.

#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvCfgTypes.h"

#include "MachineConfigTestDoubles.h"

#include "Common/EkGlobalUtilities.h"

#include <benchmark/benchmark.h>

namespace
{
// 20 units of 10 numbered places; 500 tools, the first 200 fitted one per place.
struct TBenchMachine {
    TTestMachine Machine;
    // Places in order of creation: index u * 10 + p holds the place numbered one higher, so unit
    // 3, place 4 is index 34 and number 35.
    std::vector<TTestPlace *> Places;

    TBenchMachine()
    {
        RegisterTestDoubleClasses();
        for (int u = 0; u < 20; ++u) {
            TTestUnit *unit = Machine.AddUnit();
            unit->GetGeoObject()->SetOffsetX(u * 100.0);
            for (int p = 0; p < 10; ++p) {
                TTestPlace *place = unit->AddPlace();
                place->SetToolPlaceNr(QString::number(u * 10 + p + 1));
                place->SetOffsetY(p * 32.0);
                Places.push_back(place);
            }
        }
        // Every fifth tool is a router, the others are drills: 100 and 400 in all, 40 and 160
        // among those fitted. The remainders spread the diameters over 10 to 16 and 5 to 15; tool
        // 25 is a router of 14 on place 26.
        for (int t = 0; t < 500; ++t) {
            TAbstractTool *tool = nullptr;
            if (t % 5 == 0) {
                auto *router = Machine.Tools()->Add<TRouterTool>();
                router->SetDiameter(10 + t % 7);
                router->SetLength(60);
                tool = router;
            } else {
                auto *drill = Machine.Tools()->Add<TDrillTemplate>();
                drill->SetDiameter(5 + t % 11);
                drill->SetLength(57);
                tool = drill;
            }
            tool->SetFeed(5);
            tool->SetSpeed(6000);
            // The bound must not exceed the 20 * 10 places built above, since the index is not
            // checked.
            if (t < 200)
                Places[static_cast<size_t>(t)]->SetAbstractTool(tool);
        }
    }
};

// Built on the first call and then shared by the benchmarks that use it, so a change one of them
// makes to the machine is seen by the next.
TBenchMachine &BenchMachine()
{
    static TBenchMachine machine;
    return machine;
}

void BM_FillMachineConfig(benchmark::State &State)
{
    TBenchMachine &bench = BenchMachine();
    // FillMachineConfig takes no machine, so the bench machine is made the current one here and
    // withdrawn after the loop.
    MachineHandler().SetMachine(&bench.Machine);
    for (auto _ : State) {
        TMachineConfig config;
        FillMachineConfig(config);
        benchmark::DoNotOptimize(config.ToolCount());
    }
    MachineHandler().SetMachine(nullptr);
}
BENCHMARK(BM_FillMachineConfig)->Unit(benchmark::kMillisecond);

void BM_ReadToolFitting(benchmark::State &State)
{
    TBenchMachine &bench = BenchMachine();
    QStringList lines;
    // The lines are taken once from the fitted machine, before the loop first clears it.
    WriteToolFitting(lines, &bench.Machine);
    for (auto _ : State) {
        // Clearing first makes every pass read into an emptied fitting; its time is part of the
        // result.
        ClearToolFitting(&bench.Machine);
        ReadToolFitting(lines, &bench.Machine);
    }
    State.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_ReadToolFitting)->Unit(benchmark::kMillisecond);

// A tree of 5,000 identified objects: 50 nodes of 99 children each.
class TBenchNode : public virtual ITempIdentifier, public virtual IIdentifier, public virtual ISubStructure
{
public:
    QString GetIdentifier() override
    {
        // An identifier is created on first request and then kept until ResetIdentifier empties
        // it.
        if (Id.isEmpty())
            Id = NewIdentifier();
        return Id;
    }
    void ResetIdentifier() override { Id.clear(); }
    int SubItemCount() override { return static_cast<int>(Children.size()); }
    // The node keeps ownership of the child; Index must lie between 0 and SubItemCount() - 1.
    IInterface *GetSubItem(int Index) override { return Children[static_cast<size_t>(Index)].get(); }
    int IndexOfSubItem(IInterface *) override { return -1; }
    QString Id;
    std::vector<std::unique_ptr<TBenchNode>> Children;
};

// Numbers nodes and leaves consecutively from Seed * 100000 + 1: seed 1 gives ID_100001 to
// ID_105000, seed 2 ID_200001 to ID_205000. Trees of different seeds therefore share no identifier
// until one is copied across.
std::unique_ptr<TBenchNode> BenchTree(int Seed)
{
    auto root = std::make_unique<TBenchNode>();
    int n = 1;
    for (int i = 0; i < 50; ++i) {
        auto node = std::make_unique<TBenchNode>();
        node->Id = QStringLiteral("ID_%1").arg(Seed * 100000 + n++);
        for (int j = 0; j < 99; ++j) {
            auto leaf = std::make_unique<TBenchNode>();
            leaf->Id = QStringLiteral("ID_%1").arg(Seed * 100000 + n++);
            node->Children.push_back(std::move(leaf));
        }
        root->Children.push_back(std::move(node));
    }
    root->Id = QStringLiteral("ID_ROOT%1").arg(Seed);
    return root;
}

void BM_MakeIdentifiersUnique(benchmark::State &State)
{
    const std::unique_ptr<TBenchNode> source = BenchTree(1);
    for (auto _ : State) {
        State.PauseTiming();
        // The call under test may change the tree, so each pass gets a new one, built while the
        // clock is stopped.
        std::unique_ptr<TBenchNode> dest = BenchTree(2);
        // Every tenth object clashes with the source.
        for (size_t i = 0; i < dest->Children.size(); i += 10)
            dest->Children[i]->Id = source->Children[i]->Id;
        // By now nodes 0, 10, 20, 30 and 40 carry identifiers of the source, while their leaves
        // keep their own. The clock runs on to the end of the pass, so destroying dest is timed
        // too.
        State.ResumeTiming();
        MakeIdentifiersUnique(dest.get(), source.get());
    }
}
BENCHMARK(BM_MakeIdentifiersUnique)->Unit(benchmark::kMillisecond);
} // namespace

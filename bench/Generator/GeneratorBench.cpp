// The table of the job list: 16 parts with 200 items each (150 vertical drillings, 50
// grooves) generated into one program on one core: tool selection, output pass and the
// NC text. The item visit is measured apart on a sample document (it runs in the
// owner's thread when a request is made).

#include "Generator/OvItemVisitorGenerator.h"
#include "Generator/OvNcCommonData.h"
#include "Generator/OvNcLoadBase.h"
#include "Postprocessors/PpSinumerik840DExtended.h"
#include "ZelvDoc/OvDocumentReader.h"

#include <benchmark/benchmark.h>

namespace
{
void BenchSetupMachine(TExtended840D &M)
{
    M.Setup(QStringLiteral("M"), QStringLiteral("SPF"), QString(), QStringLiteral("."), TNcFolders());
    const TAxisCategory cats[3] = { cAxisX1, cAxisY1, cAxisZ1 };
    const Extended hi[3] = { 6000, 2000, 300 };
    for (int i = 0; i < 3; ++i) {
        TAxisRec axis;
        axis.RangeMin = -500;
        axis.RangeMax = hi[i];
        axis.Enabled = true;
        M.Config().SetAxis(cats[i], axis);
    }
    M.Config().SetEdgeCount(1);
    TEdgeRec edge;
    edge.EdgeId = 1;
    edge.Enabled = true;
    M.Config().SetEdge(1, edge);
    std::vector<TToolRec> tools;
    for (int i = 0; i < 20; ++i) {
        TToolRec t;
        t.WerkzeugNr = i + 1;
        t.SchneidenNr = 1;
        t.HeadNr = 1;
        t.Durchmesser = i < 10 ? 5 + i : 4;
        t.ToolClass = i < 10 ? 0 : 2;
        t.Rotating = i >= 10;
        t.Laenge = 100;
        t.Nutzlaenge = 60;
        t.Drehzahl = 6000;
        t.Vorschub = 3;
        t.Transmission = 1;
        tools.push_back(t);
    }
    M.Config().SetTools(std::move(tools));
}

void BenchFillTable(TxNcGen &Gen)
{
    for (int part = 0; part < 16; ++part) {
        auto board = std::make_unique<TWorkPieceData>();
        board->Anschlag = 1;
        board->Dim = { 800, 600, 19 };
        board->Offset = { 10.0L * part, 0, 0 };
        Gen.AddPlatte(std::move(board));
        for (int i = 0; i < 150; ++i) {
            auto vb = std::make_unique<TNC_VB>();
            vb->SetData({ 20.0L + (i % 30) * 25, 20.0L + (i / 30) * 100, 0 }, 12, 8, 0, 0);
            vb->ElementId = i + 1;
            Gen.AddNcObject(std::move(vb));
        }
        for (int i = 0; i < 50; ++i) {
            auto nt = std::make_unique<TNC_NT>();
            nt->SetData({ 50, 30.0L + i * 10, 5 }, { 750, 30.0L + i * 10, 5 }, 10, 0, 0, 0);
            nt->ElementId = 1000 + i;
            Gen.AddNcObject(std::move(nt));
        }
    }
}

void BM_GenerateTable(benchmark::State &State)
{
    qint64 lines = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto gen = std::make_unique<TxNcGen>();
        BenchFillTable(*gen);
        auto machine = std::make_unique<TExtended840D>();
        BenchSetupMachine(*machine);
        State.ResumeTiming();
        const bool ok = gen->MakeNc(*machine);
        benchmark::DoNotOptimize(ok);
        lines = machine->Text().size();
        State.PauseTiming();
        gen.reset();
        machine.reset();
        State.ResumeTiming();
    }
    State.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_GenerateTable)->Unit(benchmark::kMillisecond);

void BM_ItemVisitSideWall(benchmark::State &State)
{
    TEvaluatedDocumentReader reader(QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Seitenwand.ldf"));
    int objects = 0;
    reader.ForEachItem([&](TItemBase &Item) {
        for (auto _ : State) {
            TxNcGen gen;
            TItemGenerator visitor(&gen);
            visitor.VisitItem(&Item);
            objects = gen.WorkPiece().CountObj();
        }
    });
    State.counters["objects"] = objects;
}
BENCHMARK(BM_ItemVisitSideWall)->Unit(benchmark::kMicrosecond);
} // namespace

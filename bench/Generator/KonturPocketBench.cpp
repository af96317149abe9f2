// Free-form clearing of a 1,000 × 500 mm pocket with a 10 mm tool (step-over 5 mm) and
// four round islands: the rings, their splitting into loops and the moves, written to
// a machine that only counts them.

#include "Generator/OvNcKonturElementHandler.h"
#include "Generator/OvNcKonturPocketHandler.h"
#include "Generator/OvBaseMachine.h"
#include "Generator/OvToolPos.h"

#include <benchmark/benchmark.h>

#include <numbers>

namespace
{
// Measures how long clearing one pocket takes, with the output side reduced to counting. The
// machine passes each visited line or arc to a temporary TNcKonturElementHandler built on itself,
// and the calls that arrive at Start, Gerade, Bogen and Ende raise Moves. PocketBenchPocket builds
// the contour with its islands; the benchmark then sets up the tool, topology and tool position
// once, before the timed loop. Each iteration clears that same contour again.
class TPocketBenchMachine : public TMachine, public virtual IVisitK_Gerade, public virtual IVisitK_Bogen
{
public:
    long Moves = 0;
    void VisitK_Gerade(TK_Gerade *Instance) override { TNcKonturElementHandler(this).Visit(Instance); }
    void VisitK_Bogen(TK_Bogen *Instance) override { TNcKonturElementHandler(this).Visit(Instance); }
    void Bogen(Extended, Extended, Extended, Extended, Extended, Extended, Extended, bool, int, TCorrection, int, int) override
    {
        ++Moves;
    }
    void ChangeTool(TToolSet &, int, int, const TVektor &, Extended) override { }
    void Ende(Extended, Extended, Extended, int, int) override { ++Moves; }
    void Gerade(Extended, Extended, Extended, Extended, TCorrection, int) override { ++Moves; }
    void Rotate(Extended) override { }
    void Start(Extended, Extended, Extended, Extended, Extended, int, TCorrection, int, int, int, int, TToolSet &) override
    {
        ++Moves;
    }

protected:
    // Rapid and feed moves are left out of the count, so Moves holds contour calls rather than
    // axis movements.
    void RapidMove(TCorrection, Extended, Extended, Extended, Extended, Extended) override { }
    void RapidMoveRel(TCorrection, Extended, Extended, Extended) override { }
    void FeedMove(TCorrection, Extended, Extended, Extended, Extended, Extended) override { }
    void FeedMoveRel(TCorrection, Extended, Extended, Extended, Extended) override { }
};

std::unique_ptr<TNC_KN> PocketBenchPocket()
{
    auto k = std::make_unique<TNC_KN>();
    k->SetData({ 500, 250, 0 }, 10, 100, 0, 0);
    k->ZOverride = 1;
    k->Tasche = true;
    const TVektor c[4] = { { 0, 0, 0 }, { 1000, 0, 0 }, { 1000, 500, 0 }, { 0, 500, 0 } };
    for (int i = 0; i < 4; ++i) {
        auto l = std::make_unique<TK_Gerade>();
        // The modulo closes the outline: for i = 3 the line runs from (0, 500) back to c[0].
        l->Init(0, c[i], c[(i + 1) % 4], 10, 10, 100, 0);
        k->AddElement(std::move(l));
    }
    const TVektor centres[4] = { { 250, 125, 0 }, { 750, 125, 0 }, { 250, 375, 0 }, { 750, 375, 0 } };
    for (const TVektor &m : centres) {
        auto island = std::make_unique<TNC_KN>();
        island->SetData({ m.x + 40, m.y, 0 }, 10, 100, 0, 0);
        auto a = std::make_unique<TK_Bogen>();
        // One arc makes the whole island: it starts 40 mm to the right of the centre and sweeps a
        // full turn, so the first circle has radius 40 and begins at (290, 125).
        a->Init(0, m, { m.x + 40, m.y, 0 }, 10, 10, -2 * std::numbers::pi_v<Extended>, 100, 0);
        island->AddElement(std::move(a));
        island->CalcTopologyClosed();
        k->SubKonturs().Append(std::move(island));
    }
    return k;
}

void BM_FreeFormPocket1000x500FourIslands(benchmark::State &State)
{
    TPocketBenchMachine machine;
    TToolRec tool;
    tool.ToolClass = 1;
    tool.WerkzeugNr = 101;
    tool.Durchmesser = 10;
    machine.Config().SetToolCount(1);
    machine.Config().SetTool(1, tool);
    TRefList objects;
    std::unique_ptr<TNC_KN> pocket = PocketBenchPocket();
    // Taken before the move below, which leaves pocket null; objects then owns the contour and
    // must outlive raw.
    TNC_KN *raw = pocket.get();
    objects.Append(std::move(pocket));
    raw->GetTopology(nullptr);
    raw->InsertToolPos(std::make_unique<TToolPos>(1, 1, 0, 0, raw, raw->P0(), raw->P1()));
    raw->SetAktToolPos(raw->FirstTool());
    long moves = 0;
    int rings = 0;
    for (auto _ : State) {
        // Reset on every pass, so the counter reports the moves of one clearing, however many
        // iterations run.
        machine.Moves = 0;
        TNcKonturPocketHandler handler(&machine);
        handler.ClearPocket(raw);
        moves = machine.Moves;
        // Copied out here because the handler ends with the iteration; the counters show the last
        // pass.
        rings = handler.Iteration();
    }
    State.counters["moves"] = double(moves);
    State.counters["ring_computations"] = rings;
}
BENCHMARK(BM_FreeFormPocket1000x500FourIslands)->Unit(benchmark::kMillisecond);
} // namespace

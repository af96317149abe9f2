// Parse and both runs of a generated 10,000-line program (drillings through a cycle,
// lines, arcs, tool changes) on the Sinumerik compiler with user data and cycle files.

#include "Simulation/OvSimHandlers.h"
#include "Simulation/OvSimulatorWalk.h"
#include "Simulation/OvSinumerikCompiler.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

class TBenchMachine : public TMachineInfo
{
public:
    TBenchMachine()
        : TMachineInfo(false)
    {
        const char *names[] = { "X", "Y", "Z", "C" };
        for (int i = 0; i < 4; ++i) {
            TAxisRec axis;
            axis.Name = QLatin1String(names[i]);
            axis.Enabled = true;
            axis.IsModulo = i == 3;
            SetAxis(i, axis);
        }
        SetEdgeCount(1);
        TEdgeRec edge;
        edge.OffsetId = 1;
        edge.Position = TVektor::Create(100, 50, 0);
        SetEdge(1, edge);
        for (int t = 1; t <= 20; ++t) {
            TToolInfoRec tool;
            tool.ToolClass = t <= 10 ? 0 : 1;
            tool.HeadNr = 1;
            tool.WerkzeugNr = t;
            tool.SchneidenNr = 1;
            tool.SpindelNr = t <= 10 ? t : 11;
            tool.BasePosition = TVektor::Create(32.0 * (t % 10), 0, 0);
            tool.Korrekt2 = TVektor::Create(0, 0, -70);
            tool.Durchmesser = t <= 10 ? 8 : 20;
            tool.Laenge = 70;
            AppendTool(tool);
        }
    }
};

// Counts moves, as the handlers of a run are called.
class TBenchHandler : public TSimHandler
{
public:
    void DoG0() override { ++Moves; }
    void DoG1() override { ++Moves; }
    void DoG2() override { ++Moves; }
    void DoG3() override { ++Moves; }
    void DoRet() override { }
    void DoWait(int) override { }
    void Reset() override { }
    long Moves = 0;
};

QStringList BenchProgram(int Lines)
{
    QStringList program { QStringLiteral("%MAIN"), QStringLiteral("SetOffset(1,0,0,0)"), QStringLiteral("G17 G90 G0 Z100") };
    int tool = 1;
    while (program.size() < Lines - 1) {
        const int n = program.size();
        switch (n % 10) {
        case 0:
            tool = tool % 20 + 1;
            program << QStringLiteral("T%1 D1").arg(tool);
            break;
        case 1:
        case 2:
            program << QStringLiteral("CYCLE81(30,19,2,,12)");
            break;
        case 3:
            program << QStringLiteral("G0 X%1 Y%2 Z25").arg(n % 700).arg(n % 500);
            break;
        case 4:
            program << QStringLiteral("G1 Z=-2 F3000");
            break;
        case 5:
            program << QStringLiteral("G1 X%1 Y%2 F6000").arg(n % 700 + 50).arg(n % 500);
            break;
        case 6:
            program << QStringLiteral("G2 X%1 Y%2 CR=25").arg(n % 700 + 50).arg(n % 500 + 50);
            break;
        case 7:
            program << QStringLiteral("G3 X%1 Y%2 I=-25 J=0").arg(n % 700).arg(n % 500 + 50);
            break;
        case 8:
            program << QStringLiteral("R[1]=R[1] + 1 G0 Z=50");
            break;
        default:
            program << QStringLiteral("G0 X=IC(10) Y=AC(20)");
            break;
        }
    }
    program << QStringLiteral("M30");
    return program;
}

void BM_SimulationParseAndTwoRuns(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString gud = dir.filePath(QStringLiteral("bench.OvGUD"));
    const QString cyc = dir.filePath(QStringLiteral("bench.OvCYC"));
    QFile gudFile(gud);
    gudFile.open(QIODevice::WriteOnly);
    gudFile.write("var\n  Count: Integer;\nprocedure InitVariables;\nbegin\n  Count := 0;\nend;\n");
    gudFile.close();
    QFile cycFile(cyc);
    cycFile.open(QIODevice::WriteOnly);
    cycFile.write("procedure CYCLE81(RTP, RFP, SDIS, DP, DPR);\nbegin\n"
                  "  if VarIsEmpty(DP) then DP := RFP - DPR;\n  Count := Count + 1;\n"
                  "  G := 0; Z := RFP + SDIS; Execute;\n  G := 1; Z := DP; F := 2000; Execute;\n"
                  "  G := 0; Z := RTP; Execute;\nend;\n");
    cycFile.close();

    const QStringList program = BenchProgram(int(State.range(0)));
    TBenchMachine machine;
    size_t interpolations = 0;
    for (auto _ : State) {
        TSinumerikCompiler compiler;
        compiler.SetFileNameGUD(gud);
        compiler.SetFileNameCYC(cyc);
        compiler.SetMachineInfoServer(&machine);
        if (!compiler.ParseCode(program)) {
            State.SkipWithError(compiler.Errors().join('\n').toStdString().c_str());
            break;
        }
        TSimGeoHandler geo;
        TSimInterpolationHandler interpolation;
        for (TSimHandler *handler : { static_cast<TSimHandler *>(&geo), static_cast<TSimHandler *>(&interpolation) }) {
            compiler.SetSimHandler(handler);
            compiler.Reset();
            if (!compiler.ExecuteCode()) {
                State.SkipWithError(compiler.Errors().join('\n').toStdString().c_str());
                break;
            }
        }
        compiler.SetSimHandler(nullptr);
        interpolations = interpolation.Interpolations().Count();
    }
    State.counters["interpolations"] = double(interpolations);
}
BENCHMARK(BM_SimulationParseAndTwoRuns)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SimulationParseOnly(benchmark::State &State)
{
    const QStringList program = BenchProgram(int(State.range(0)));
    for (auto _ : State) {
        TSinumerikDINParser parser;
        QStringList script;
        parser.Parse(program, script);
        benchmark::DoNotOptimize(script.size());
    }
}
BENCHMARK(BM_SimulationParseOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

// One walk from the head over the whole program with an endless budget: what a
// playback tick costs at the end of the program, and a run to the end.
void BM_SimulationWalkToEnd(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString gud = dir.filePath(QStringLiteral("bench.OvGUD"));
    QFile gudFile(gud);
    gudFile.open(QIODevice::WriteOnly);
    gudFile.write("procedure InitVariables;\nbegin\nend;\nprocedure CYCLE81(RTP, RFP, SDIS, DP, DPR);\nbegin\n"
                  "  G := 0; Z := RFP + SDIS; Execute;\n  G := 1; Z := RFP - DPR; F := 2000; Execute;\n"
                  "  G := 0; Z := RTP; Execute;\nend;\n");
    gudFile.close();
    TBenchMachine machine;
    TSinumerikCompiler compiler;
    compiler.SetFileNameGUD(gud);
    compiler.SetMachineInfoServer(&machine);
    TSimInterpolationHandler interpolation;
    if (!compiler.ParseCode(BenchProgram(int(State.range(0))))) {
        State.SkipWithError("parse");
        return;
    }
    compiler.SetSimHandler(&interpolation);
    compiler.Reset();
    const std::unique_ptr<TNckState> initial = compiler.GenerateEndState();
    if (!compiler.ExecuteCode()) {
        State.SkipWithError(compiler.Errors().join('\n').toStdString().c_str());
        return;
    }
    compiler.SetSimHandler(nullptr);
    TSimulator simulator;
    simulator.SetInitialState(initial->Clone());
    // The first walk computes durations and caches the finished geometry.
    {
        simulator.Reset();
        Extended budget = 1e12;
        TEkInterfaceList elements;
        simulator.Simulate(interpolation.Interpolations(), budget, elements, -1, true);
    }
    for (auto _ : State) {
        simulator.Reset();
        Extended budget = 1e12;
        TEkInterfaceList elements;
        benchmark::DoNotOptimize(simulator.Simulate(interpolation.Interpolations(), budget, elements, -1, true));
    }
}
BENCHMARK(BM_SimulationWalkToEnd)->Arg(10000)->Unit(benchmark::kMillisecond);

// Playback ticks of 20 ms (time factor 1) over the whole program: the mean cost of one
// tick with the forward cursor.
void BM_SimulationPlaybackTick(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString gud = dir.filePath(QStringLiteral("bench.OvGUD"));
    QFile gudFile(gud);
    gudFile.open(QIODevice::WriteOnly);
    gudFile.write("procedure InitVariables;\nbegin\nend;\nprocedure CYCLE81(RTP, RFP, SDIS, DP, DPR);\nbegin\n"
                  "  G := 0; Z := RFP + SDIS; Execute;\n  G := 1; Z := RFP - DPR; F := 2000; Execute;\n"
                  "  G := 0; Z := RTP; Execute;\nend;\n");
    gudFile.close();
    TBenchMachine machine;
    TSinumerikCompiler compiler;
    compiler.SetFileNameGUD(gud);
    compiler.SetMachineInfoServer(&machine);
    TSimInterpolationHandler interpolation;
    if (!compiler.ParseCode(BenchProgram(int(State.range(0))))) {
        State.SkipWithError("parse");
        return;
    }
    compiler.SetSimHandler(&interpolation);
    compiler.Reset();
    const std::unique_ptr<TNckState> initial = compiler.GenerateEndState();
    if (!compiler.ExecuteCode()) {
        State.SkipWithError(compiler.Errors().join('\n').toStdString().c_str());
        return;
    }
    compiler.SetSimHandler(nullptr);
    TSimulator simulator;
    simulator.SetInitialState(initial->Clone());
    simulator.Reset();
    Extended elapsed = 0;
    long ticks = 0;
    for (auto _ : State) {
        elapsed += 20;
        Extended budget = elapsed;
        TEkInterfaceList elements;
        if (simulator.SimulateForward(interpolation.Interpolations(), budget, elements)) {
            simulator.Reset();
            elapsed = 0;
        }
        ++ticks;
    }
    State.counters["ticks"] = double(ticks);
}
BENCHMARK(BM_SimulationPlaybackTick)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

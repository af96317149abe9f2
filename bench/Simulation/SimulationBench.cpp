// Parse and both runs of a generated 10,000-line program (drillings through a cycle,
// lines, arcs, tool changes) on the Sinumerik compiler with user data and cycle files;
// and the memory the simulator holds per executed move for a long subprogram called many
// times, as the editor loads and plays it (the goal: at most 600 bytes held per executed
// move once loaded).

#include "OvBenchMain.h"

#include "Simulation/DSimulator.h"
#include "Simulation/OvSimHandlers.h"
#include "Simulation/OvSimulatorWalk.h"
#include "Simulation/OvSinumerikCompiler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>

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

// --- Memory of a long program with repeats -------------------------------------------------

// The editor's program view: the main program that calls the subprogram.
class TMemoryBenchLines : public TEkInterfacedObject, public virtual ISimulatorLines
{
public:
    explicit TMemoryBenchLines(QStringList Lines)
        : FLines(std::move(Lines))
    {
    }
    void GetLines(QStringList &Lines) override { Lines = FLines; }
    int GetLineCount() override { return int(FLines.size()); }
    QString GetLine(int LineNr) override { return FLines.value(LineNr - 1); }
    void SetSelectedLine(int) override { }

private:
    QStringList FLines;
};

// Sinumerik compilers with user data that declare nothing.
class TMemoryBenchFactory : public TEkInterfacedObject, public virtual ISimCompilerFactory
{
public:
    explicit TMemoryBenchFactory(QString Gud)
        : FGud(std::move(Gud))
    {
    }
    std::unique_ptr<TSimCompilerBase> CreateSimCompiler() override
    {
        auto compiler = std::make_unique<TSinumerikCompiler>();
        compiler->SetFileNameGUD(FGud);
        return compiler;
    }
    bool HandlesPostprocessor(int) override { return true; }

private:
    QString FGud;
};

// A subprogram of Lines blocks: rapids, feed moves, arcs, radius correction, dwells and
// R parameters, 13 interpolations in 16 lines. Short and fast, so that a million moves
// take less than the day of machine time a fast-forward runs.
QByteArray MemoryBenchSubprogram(int Lines)
{
    QByteArray text = "%_N_L10_SPF\r\n";
    for (int k = 1; k < Lines - 1; ++k) {
        const int x = k % 70;
        const int y = k % 50;
        switch (k % 16) {
        case 0: text += "G0 Z10"; break;
        case 1: text += QStringLiteral("G0 X%1 Y%2 Z2").arg(x).arg(y).toLatin1(); break;
        case 2: text += "G1 Z-2 F30000"; break;
        case 3: text += QStringLiteral("G1 X%1 Y%2 F60000").arg(x + 5).arg(y).toLatin1(); break;
        case 4: text += QStringLiteral("G2 X%1 Y%2 CR=5").arg(x + 5).arg(y + 5).toLatin1(); break;
        case 5: text += QStringLiteral("G3 X%1 Y%2 I=-5 J=0").arg(x).arg(y + 5).toLatin1(); break;
        case 6: text += "R1=R1+1 G0 Z=5"; break;
        case 7: text += "G0 X=IC(1) Y=AC(2)"; break;
        case 8: text += QStringLiteral("G0 G41 X%1 Y%2").arg(x + 1).arg(y + 1).toLatin1(); break;
        case 9: text += QStringLiteral("G1 X%1 F60000").arg(x + 11).toLatin1(); break;
        case 10: text += QStringLiteral("Y%1").arg(y + 11).toLatin1(); break;
        case 11: text += QStringLiteral("X%1").arg(x + 1).toLatin1(); break;
        case 12: text += "G40 G0 X0 Y0"; break;
        case 13: text += "G4 F0.01"; break;
        case 14: text += "G1 X=R1*0.0001 Y=R1*0.00005 Z=-1"; break;
        default: text += "G0 Z10"; break;
        }
        text += "\r\n";
    }
    return text + "RET\r\n";
}

// Bytes the heap holds for the program (glibc's count of what is in use).
double MemoryBenchHeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The highest resident size since the last reset, in bytes.
double MemoryBenchPeakResident()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024;
    return 0;
}

void MemoryBenchResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A 9,997-line subprogram called Arg times: the simulator loads it as the editor does
// (parse, both runs on the worker, the result taken over) and runs it to its end as the
// fast-forward does. Bytes held per executed move after the load and after the run, and
// the peak resident size per move of the load.
void BM_SimulationMemoryPerMove(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString main = dir.filePath(QStringLiteral("main.mpf"));
    QFile sub(dir.filePath(QStringLiteral("L10.spf")));
    sub.open(QIODevice::WriteOnly);
    sub.write(MemoryBenchSubprogram(9997));
    sub.close();
    const QString gud = dir.filePath(QStringLiteral("bench.OvGUD"));
    QFile gudFile(gud);
    gudFile.open(QIODevice::WriteOnly);
    gudFile.write("procedure InitVariables;\nbegin\nend;\n");
    gudFile.close();
    const QStringList program { QStringLiteral("G17 G90 G0 X0 Y0 Z10"), QStringLiteral("L10 P%1").arg(State.range(0)),
                                QStringLiteral("G0 X0 Y0"), QStringLiteral("M30") };
    TSimulatorRegister registry;
    registry.RegisterFactory(std::make_shared<TMemoryBenchFactory>(gud));
    auto lines = std::make_shared<TMemoryBenchLines>(program);
    double moves = 0;
    double loaded = 0;
    double played = 0;
    double peak = 0;
    for (auto _ : State) {
        const double before = MemoryBenchHeapInUse();
        MemoryBenchResetPeak(); // the peak is the resident size now
        const double residentBefore = MemoryBenchPeakResident();
        TdmSimulator module(registry);
        QString messages;
        module.SetMessageSink([&messages](const QString &Text) { messages += Text; });
        module.SetEditor(lines.get());
        module.SetProgramFileName(main);
        module.Reload();
        module.ReloadTimerTimer();
        module.WaitForWorker();
        QCoreApplication::processEvents();
        if (!module.Ready()) {
            State.SkipWithError(("the program did not load: " + messages).toStdString().c_str());
            break;
        }
        moves = double(module.SimInterpolations().Count());
        loaded = (MemoryBenchHeapInUse() - before) / moves;
        peak = (MemoryBenchPeakResident() - residentBefore) / moves;
        module.FastForward(module.LineCount() + 1);
        played = (MemoryBenchHeapInUse() - before) / moves;
    }
    State.counters["moves"] = moves;
    State.counters["loaded_B_per_move"] = loaded;
    State.counters["played_B_per_move"] = played;
    State.counters["peak_B_per_move"] = peak;
}
BENCHMARK(BM_SimulationMemoryPerMove)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// The simulator needs an application for its timers and the hand-over of a run.
int main(int argc, char **argv)
{
    return RunBenchmarksWithApplication<QCoreApplication>(argc, argv);
}

// How fast the script engine compiles a translated NC program and runs simple
// statements. The loop benchmarks run the same work in Lua 5.4 for comparison:
// integer and float arithmetic, a host property write and a host procedure call.

#include "Script/ScriptEngine.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <string>
#include <vector>

#ifdef OV_BENCH_WITH_LUA
#include <lua.hpp>
#endif

namespace
{

QString TranslatedProgram(int count)
{
    QStringList lines { QStringLiteral("const"), QStringLiteral("  AxX1 = 'X1';"),
        QStringLiteral("var"), QStringLiteral("  AxChg;"), QStringLiteral("  R1: Double;"),
        QStringLiteral("procedure InitVariables;"), QStringLiteral("begin"),
        QStringLiteral("  R1 := 0;"), QStringLiteral("end;"), QStringLiteral("begin"),
        QStringLiteral("  InitVariables;") };
    for (int n = 1; n <= count; ++n) {
        switch (n % 4) {
        case 0:
            lines.append(
                QStringLiteral("  SrcLineNr := %1; G:=1; X:=%2; Y:=-50.5; F:=3000; Execute;")
                    .arg(n)
                    .arg(n % 500));
            break;
        case 1:
            lines.append(
                QStringLiteral("  SrcLineNr := %1; R[1]:=R[1]+1; R1:=R1+0.5; Execute;").arg(n));
            break;
        case 2:
            lines.append(
                QStringLiteral("  SrcLineNr := %1; G:=2; X:=IC(5); Y:=5; I:=2.5; J:=0; Execute;")
                    .arg(n));
            break;
        default:
            lines.append(QStringLiteral("  SrcLineNr := %1;").arg(n));
            break;
        }
    }
    lines.append(QStringLiteral("end."));
    return lines.join(QLatin1Char('\n'));
}

struct TBenchKernel {
    double X = 0, Y = 0, F = 0, I = 0, J = 0;
    std::int64_t G = 0, SrcLineNr = 0, Executes = 0;
    double R[10] = {};

    void Register(TScriptHost &host)
    {
        auto prop = [&host](const char *name, double *field) {
            host.AddProperty(
                QLatin1String(name), [field] { return TValue(*field); },
                [field](const TValue &v) { *field = v.AsFloat(); });
        };
        prop("X", &X);
        prop("Y", &Y);
        prop("F", &F);
        prop("I", &I);
        prop("J", &J);
        host.AddProperty(QStringLiteral("G"), {}, [this](const TValue &v) { G = v.AsInteger(); });
        host.AddProperty(
            QStringLiteral("SrcLineNr"), [this] { return TValue(SrcLineNr); },
            [this](const TValue &v) { SrcLineNr = v.AsInteger(); });
        host.AddIndexedProperty(
            QStringLiteral("R"), 1,
            [this](const TScriptArgs &i) { return TValue(R[i.Int(0) % 10]); },
            [this](const TScriptArgs &i, const TValue &v) { R[i.Int(0) % 10] = v.AsFloat(); });
        host.AddProcedure(QStringLiteral("Execute"), 0, 0, [this](const TScriptArgs &) {
            ++Executes;
            return TValue();
        });
        host.AddFunction(
            QStringLiteral("IC"), 1, 1, [](const TScriptArgs &a) { return TValue(a.Float(0)); });
    }
};

// Compiling the 10,000-line script the simulator builds on every reload.
void BM_Compile10000Lines(benchmark::State &state)
{
    TScriptEngine engine;
    TBenchKernel kernel;
    kernel.Register(engine.Host());
    engine.SetSource(TranslatedProgram(10000));
    for (auto _ : state) {
        if (!engine.Compile())
            state.SkipWithError(engine.LastError().Message.toUtf8().constData());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Compile10000Lines)->Unit(benchmark::kMillisecond);

// Running it (compiled once).
void BM_Run10000Lines(benchmark::State &state)
{
    TScriptEngine engine;
    TBenchKernel kernel;
    kernel.Register(engine.Host());
    engine.SetSource(TranslatedProgram(10000));
    engine.Compile();
    for (auto _ : state)
        if (!engine.Execute())
            state.SkipWithError(engine.LastError().Message.toUtf8().constData());
}
BENCHMARK(BM_Run10000Lines)->Unit(benchmark::kMillisecond);

// 250,000 iterations of four simple statements: a million statements.
constexpr int LoopCount = 250000;

const char *const ScriptLoop = "var i, n: Integer; f: Double;\n"
                               "begin\n"
                               "  n := 0; f := 0.0;\n"
                               "  for i := 1 to 250000 do begin\n"
                               "    n := n + i mod 7;\n"
                               "    f := f * 0.5 + 1.25;\n"
                               "    X := f;\n"
                               "    Execute;\n"
                               "  end;\n"
                               "end.";

void BM_LoopMillionStatements_Script(benchmark::State &state)
{
    TScriptEngine engine;
    TBenchKernel kernel;
    kernel.Register(engine.Host());
    engine.SetSource(QString::fromLatin1(ScriptLoop));
    engine.Compile();
    for (auto _ : state)
        if (!engine.Execute())
            state.SkipWithError(engine.LastError().Message.toUtf8().constData());
    if (kernel.Executes != static_cast<std::int64_t>(state.iterations()) * LoopCount)
        state.SkipWithError("wrong number of host calls");
    state.SetItemsProcessed(state.iterations() * LoopCount * 4);
}
BENCHMARK(BM_LoopMillionStatements_Script)->Unit(benchmark::kMillisecond);

#ifdef OV_BENCH_WITH_LUA

// The same loop in Lua: X is a property of a userdata-free proxy table whose
// __newindex calls into C, Execute a C function, as a host binding would be.
const char *const LuaLoop = "local n, f = 0, 0.0\n"
                            "for i = 1, 250000 do\n"
                            "  n = n + i % 7\n"
                            "  f = f * 0.5 + 1.25\n"
                            "  nc.X = f\n"
                            "  Execute()\n"
                            "end\n";

TBenchKernel *LuaKernel = nullptr;

int LuaExecute(lua_State *)
{
    ++LuaKernel->Executes;
    return 0;
}

int LuaNewIndex(lua_State *L)
{
    const char *key = lua_tostring(L, 2);
    if (key && key[0] == 'X' && key[1] == 0)
        LuaKernel->X = lua_tonumber(L, 3);
    return 0;
}

// A Lua state with the host binding and the loop compiled once.
class TLuaLoop
{
public:
    explicit TLuaLoop(TBenchKernel &kernel)
    {
        LuaKernel = &kernel;
        FLua = luaL_newstate();
        lua_pushcfunction(FLua, LuaExecute);
        lua_setglobal(FLua, "Execute");
        lua_newtable(FLua); // nc
        lua_newtable(FLua); // its metatable
        lua_pushcfunction(FLua, LuaNewIndex);
        lua_setfield(FLua, -2, "__newindex");
        lua_setmetatable(FLua, -2);
        lua_setglobal(FLua, "nc");
        if (luaL_loadstring(FLua, LuaLoop) != LUA_OK) {
            FError = lua_tostring(FLua, -1);
            return;
        }
        FChunk = luaL_ref(FLua, LUA_REGISTRYINDEX);
    }
    ~TLuaLoop()
    {
        lua_close(FLua);
        LuaKernel = nullptr;
    }
    TLuaLoop(const TLuaLoop &) = delete;
    TLuaLoop &operator=(const TLuaLoop &) = delete;

    // Empty when loaded.
    const std::string &Error() const { return FError; }
    // One run of the loop; false with Error() set when it failed.
    bool Run()
    {
        lua_rawgeti(FLua, LUA_REGISTRYINDEX, FChunk);
        if (lua_pcall(FLua, 0, 0, 0) == LUA_OK)
            return true;
        FError = lua_tostring(FLua, -1);
        lua_pop(FLua, 1);
        return false;
    }

private:
    lua_State *FLua = nullptr;
    int FChunk = LUA_NOREF;
    std::string FError;
};

void BM_LoopMillionStatements_Lua(benchmark::State &state)
{
    TBenchKernel kernel;
    TLuaLoop lua(kernel);
    if (!lua.Error().empty()) {
        state.SkipWithError(lua.Error().c_str());
        return;
    }
    for (auto _ : state)
        if (!lua.Run())
            state.SkipWithError(lua.Error().c_str());
    if (kernel.Executes != static_cast<std::int64_t>(state.iterations()) * LoopCount)
        state.SkipWithError("wrong number of host calls");
    state.SetItemsProcessed(state.iterations() * LoopCount * 4);
}
BENCHMARK(BM_LoopMillionStatements_Lua)->Unit(benchmark::kMillisecond);

// Both loops side by side in one run: each iteration runs the script's loop and Lua's;
// the counters give both times (CPU of this thread, medians over the iterations) and
// the ratio Lua / script (above 1: the script is faster), so that a busy machine
// slows both alike.
void BM_LoopMillionStatements_Ratio(benchmark::State &state)
{
    TScriptEngine engine;
    TBenchKernel kernel;
    kernel.Register(engine.Host());
    engine.SetSource(QString::fromLatin1(ScriptLoop));
    engine.Compile();
    TBenchKernel luaKernel;
    TLuaLoop lua(luaKernel);
    if (!lua.Error().empty()) {
        state.SkipWithError(lua.Error().c_str());
        return;
    }
    std::vector<double> ours;
    std::vector<double> peer;
    const auto cpuSeconds = [] {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        double t0 = cpuSeconds();
        if (!engine.Execute())
            state.SkipWithError(engine.LastError().Message.toUtf8().constData());
        ours.push_back(cpuSeconds() - t0);
        t0 = cpuSeconds();
        if (!lua.Run())
            state.SkipWithError(lua.Error().c_str());
        peer.push_back(cpuSeconds() - t0);
    }
    const auto expected = static_cast<std::int64_t>(state.iterations()) * LoopCount;
    if (kernel.Executes != expected || luaKernel.Executes != expected)
        state.SkipWithError("wrong number of host calls");
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double o = median(ours);
    const double p = median(peer);
    state.counters["script_ms"] = o * 1e3;
    state.counters["lua_ms"] = p * 1e3;
    state.counters["ratio"] = o > 0 ? p / o : 0;
}
BENCHMARK(BM_LoopMillionStatements_Ratio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

#endif

} // namespace

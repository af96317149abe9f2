// A running script can be halted from another thread, and a statement limit ends a
// script that would not end by itself. Neither can be caught by the script.

#include "ScriptTestHost.h"

#include "Script/ScriptMemory.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{

struct THaltCase {
    const char *Name;
    const char *Source;
};

void PrintTo(const THaltCase &c, std::ostream *os)
{
    *os << c.Name;
}

const THaltCase EndlessScripts[] = {
    { "EmptyWhile", "begin\n  while True do ;\nend." },
    { "RepeatWithHostCalls", "var i;\nbegin\n  repeat Inc(i); Tick until False;\nend." },
    { "HandlerCannotSwallowIt",
        "begin\n  while True do\n    try\n      while True do ;\n    except\n    end;\nend." },
    { "FinallyDoesNotRestartIt",
        "begin\n  try\n    while True do ;\n  finally\n    Tick;\n  end;\nend." },
    { "EndlessRecursionInLoop", "procedure P; begin end;\nbegin\n  while True do P;\nend." },
};

class TScriptHalt : public ::testing::TestWithParam<THaltCase>
{
};

TEST_P(TScriptHalt, HaltFromAnotherThreadEndsTheRun)
{
    TScriptTestEngine engine;
    std::atomic<int> ticks { 0 };
    engine.Host().AddProcedure(QStringLiteral("Tick"), 0, 0, [&ticks](const TScriptArgs &) {
        ++ticks;
        return TValue();
    });
    engine.SetSource(QString::fromUtf8(GetParam().Source));
    ASSERT_TRUE(engine.Compile()) << engine.LastError().Message.toStdString();
    std::atomic<bool> started { false };
    bool result = true;
    std::thread runner([&] {
        started = true;
        result = engine.Execute();
    });
    while (!started)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    engine.Halt();
    runner.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(engine.LastError().Kind, TScriptErrorKind::Halted);
    EXPECT_GT(engine.LastError().Row, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TScriptHalt, ::testing::ValuesIn(EndlessScripts),
    [](const ::testing::TestParamInfo<THaltCase> &info) { return std::string(info.param.Name); });

class TScriptStatementLimit : public ::testing::TestWithParam<THaltCase>
{
};

TEST_P(TScriptStatementLimit, LimitEndsAnEndlessScript)
{
    TScriptTestEngine engine;
    engine.Host().AddProcedure(
        QStringLiteral("Tick"), 0, 0, [](const TScriptArgs &) { return TValue(); });
    engine.SetStatementLimit(100000);
    engine.SetSource(QString::fromUtf8(GetParam().Source));
    EXPECT_FALSE(engine.Execute());
    EXPECT_EQ(engine.LastError().Kind, TScriptErrorKind::StatementLimit);
}

INSTANTIATE_TEST_SUITE_P(Cases, TScriptStatementLimit, ::testing::ValuesIn(EndlessScripts),
    [](const ::testing::TestParamInfo<THaltCase> &info) { return std::string(info.param.Name); });

// Scripts that grow strings or arrays without end, each in a few statements: every one
// stops at the memory limit with the row of the statement that would pass it, also
// inside a handler or a finally block.
struct TMemoryCase {
    const char *Name;
    const char *Source;
    int Row;
};

void PrintTo(const TMemoryCase &c, std::ostream *os)
{
    *os << c.Name;
}

const TMemoryCase GrowingScripts[] = {
    { "StringDoubled", "var s;\nbegin\n  s := 'x';\n  while True do\n    s := s + s;\nend.", 5 },
    { "StringsKeptInAnArray",
        "var a, i;\nbegin\n  SetLength(a, 1000);\n  for i := 0 to 999 do\n"
        "    a[i] := StringOfChar('x', 100000 + i);\nend.",
        5 },
    { "ArraysOfArrays",
        "var a, b, i;\nbegin\n  SetLength(a, 1000);\n  for i := 0 to 999 do begin\n"
        "    SetLength(b, 100000 + i);\n    a[i] := b;\n  end;\nend.",
        5 },
    { "ReplacedOverAndOver",
        "var s;\nbegin\n  s := 'ab';\n  while True do\n    s := StringReplace(s, 'a', 'aaaa');\nend.", 5 },
    { "HandlerCannotSwallowIt",
        "var s;\nbegin\n  s := 'x';\n  while True do\n    try\n      s := s + s;\n    except\n    end;\nend.", 6 },
    { "FinallyDoesNotRestartIt",
        "var s;\nbegin\n  s := 'x';\n  try\n    while True do\n      s := s + s;\n  finally\n    s := '';\n"
        "  end;\nend.",
        6 },
};

class TScriptMemoryLimitCase : public ::testing::TestWithParam<TMemoryCase>
{
};

TEST_P(TScriptMemoryLimitCase, LimitEndsAGrowingScriptAtItsRow)
{
    const std::int64_t before = TScriptMemory::Held();
    {
        TScriptTestEngine engine;
        engine.SetMemoryLimit(std::int64_t(16) << 20);
        engine.SetSource(QString::fromUtf8(GetParam().Source));
        EXPECT_FALSE(engine.Execute());
        EXPECT_EQ(engine.LastError().Kind, TScriptErrorKind::MemoryLimit) << engine.LastError().Message.toStdString();
        EXPECT_EQ(engine.LastError().Message, QStringLiteral("Memory limit of 16 MB for strings and arrays exceeded"));
        EXPECT_EQ(engine.LastError().Row, GetParam().Row);
        // What the script held went with the run, so that other scripts have it again.
        EXPECT_LT(TScriptMemory::Held() - before, std::int64_t(1) << 20);
    }
    EXPECT_EQ(TScriptMemory::Held(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, TScriptMemoryLimitCase, ::testing::ValuesIn(GrowingScripts),
    [](const ::testing::TestParamInfo<TMemoryCase> &info) { return std::string(info.param.Name); });

// What stays within the limit runs, also a run after one that stopped at it; outside a
// run nothing is refused.
TEST(ScriptMemoryLimit, ScriptsWithinItRun)
{
    TScriptTestEngine engine;
    engine.SetMemoryLimit(std::int64_t(16) << 20);
    EXPECT_EQ(engine.Run(QStringLiteral("var s, i;\nbegin\n  s := 'x';\n  for i := 1 to 20 do s := s + s;\n"
                                        "  WriteLn(Length(s));\nend.")),
        QStringLiteral("1048576"));
    EXPECT_TRUE(engine.Run(QStringLiteral("var s;\nbegin\n  s := 'x';\n  while True do s := s + s;\nend."))
                    .startsWith(QStringLiteral("ERROR 4:")));
    EXPECT_EQ(engine.Run(QStringLiteral("var a;\nbegin\n  SetLength(a, 100000);\n  WriteLn(Length(a));\nend.")),
        QStringLiteral("100000"));
    EXPECT_EQ(TScriptMemory::Limit(), 0);
    const TValue outside(QString(std::int64_t(20) << 20, u'y'));
    EXPECT_EQ(outside.RawString().size(), std::int64_t(20) << 20);
}

TEST(ScriptStatementLimit, CountsExactlyAndAllowsScriptsWithinIt)
{
    TScriptTestEngine engine;
    // The main block and ten assignments: eleven statements.
    const QString source = QStringLiteral("var a;\nbegin\n")
        + QStringLiteral("  a := 1;\n").repeated(10) + QStringLiteral("end.");
    engine.SetSource(source);
    engine.SetStatementLimit(11);
    EXPECT_TRUE(engine.Execute()) << engine.LastError().Message.toStdString();
    engine.SetStatementLimit(10);
    EXPECT_FALSE(engine.Execute());
    EXPECT_EQ(engine.LastError().Kind, TScriptErrorKind::StatementLimit);
    EXPECT_EQ(engine.LastError().Row, 12); // the eleventh statement is the last assignment
}

TEST(ScriptHaltRequest, ANewRunStartsAfresh)
{
    TScriptTestEngine engine;
    engine.Halt(); // a request before the run belongs to an earlier run
    EXPECT_EQ(engine.Run(QStringLiteral("var i; begin for i := 1 to 5000 do ; WriteLn(i) end.")),
        QStringLiteral("5000"));
}

} // namespace

namespace
{

// A host routine may call script routines while the script runs, but restarting or
// replacing the running script is refused instead of freeing it under the run.
TEST(ScriptReentry, HostRoutineCallsBackButCannotRestart)
{
    TScriptTestEngine engine;
    engine.Host().AddFunction(QStringLiteral("CallBack"), 1, 1, [&engine](const TScriptArgs &a) {
        TValue result;
        if (!engine.CallRoutine(a.Str(0), { TValue(20) }, &result))
            throw Exception(engine.LastError().Message);
        return result;
    });
    engine.Host().AddProcedure(QStringLiteral("Restart"), 0, 0, [&engine](const TScriptArgs &) {
        engine.Execute();
        return TValue();
    });
    EXPECT_EQ(engine.Run(QStringLiteral("function Half(v); begin Result := v div 2 end;\n"
                                        "begin WriteLn(CallBack('Half')) end.")),
        QStringLiteral("10"));
    EXPECT_TRUE(engine.Run(QStringLiteral("begin\n  Restart;\nend."))
                    .startsWith(QLatin1String("ERROR 2:3 Assertion")));
}

} // namespace

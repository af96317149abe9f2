// Evaluation of workpiece parameter expressions: every recalculation of a document
// re-evaluates every parameter, so this is a hot path. The same set of realistic
// expressions (variables, arithmetic, SIN/COS, comparisons) is evaluated by our
// expression language (compiled once per text and cached, or parsed every time, or
// through a whole variables context) and by muParser. Each benchmark iteration
// evaluates the whole set; items/s counts single evaluations.

#include "ItemTypes/OvSimpleVariables.h"

#include <QHash>
#include <benchmark/benchmark.h>

#ifdef OV_BENCH_WITH_MUPARSER
#include <muParser.h>
#endif

#include <cmath>
#include <memory>
#include <vector>

namespace
{

struct TBenchExpression {
    const char *Ours;
    const char *MuParser;
};

// Typical dimensions of a cabinet part and its machining.
const TBenchExpression Expressions[] = {
    { "L - 2*Rand", "L - 2*Rand" },
    { "B/2 + Offset", "B/2 + Offset" },
    { "SIN(Winkel*Pi/180)*R + X0", "sin(Winkel*_pi/180)*R + X0" },
    { "COS(Winkel*Pi/180)*R - 5", "cos(Winkel*_pi/180)*R - 5" },
    { "(L - 2*Rand) / (N - 1)", "(L - 2*Rand) / (N - 1)" },
    { "L > 600", "L > 600" },
    { "T*2 + 0.5", "T*2 + 0.5" },
    { "SQRT(L*L + B*B)", "sqrt(L*L + B*B)" },
    { "L*B/1000000 + Offset*0.001", "L*B/1000000 + Offset*0.001" },
    { "(B - Rand) = 568", "(B - Rand) == 568" },
};
constexpr int ExpressionCount = int(std::size(Expressions));
constexpr int Rounds = 10000; // 100,000 evaluations per run

const std::pair<const char *, double> Variables[] = {
    { "L", 800 },
    { "B", 600 },
    { "T", 19 },
    { "Rand", 32 },
    { "Offset", 37.5 },
    { "Winkel", 30 },
    { "R", 150 },
    { "X0", 400 },
    { "N", 5 },
};

QString Ours(int I)
{
    return QString::fromLatin1(Expressions[I].Ours);
}

// The variables as a name-to-value table answered by the parser's event.
void BindTable(TExpressionParser &Parser, QHash<QString, TValue> &Table)
{
    for (const auto &[Name, Value] : Variables)
        Table.insert(QString::fromLatin1(Name), TValue::FromFloat(Value));
    Parser.SetOnGetVar([&Table](TParserBase &, const QString &Name, TValue &Value, bool &Found) {
        const auto It = Table.constFind(Name);
        if (It != Table.constEnd()) {
            Value = *It;
            Found = true;
        }
    });
}

void OursCachedEvaluation(benchmark::State &State)
{
    TExpressionCache Cache;
    TExpressionParser Parser(&Cache);
    QHash<QString, TValue> Table;
    BindTable(Parser, Table);
    std::vector<TCompiledExpressionPtr> Programs;
    for (int I = 0; I < ExpressionCount; ++I)
        Programs.push_back(Parser.Compile(Ours(I)));
    for (auto _ : State)
        for (const TCompiledExpressionPtr &Program : Programs)
            benchmark::DoNotOptimize(Parser.Evaluate(*Program));
    State.SetItemsProcessed(State.iterations() * ExpressionCount);
}
BENCHMARK(OursCachedEvaluation)->Iterations(Rounds);

// The variables bound by address once per compiled program, as muParser binds them:
// no lookup by name on evaluation.
class TBenchBinder : public TVariableBinder
{
public:
    TBenchBinder()
    {
        for (const auto &[Name, Value] : Variables)
            FTable.insert(QString::fromLatin1(Name), TValue::FromFloat(Value));
    }
    const TValue *BindVariable(const QString &Name) override
    {
        const auto It = FTable.constFind(Name);
        return It != FTable.constEnd() ? &*It : nullptr;
    }

private:
    QHash<QString, TValue> FTable; // filled once: the nodes never move afterwards
};

void OursCachedEvaluationBound(benchmark::State &State)
{
    TExpressionCache Cache;
    TExpressionParser Parser(&Cache);
    TBenchBinder Binder;
    Parser.SetVariableBinder(&Binder);
    std::vector<TCompiledExpressionPtr> Programs;
    for (int I = 0; I < ExpressionCount; ++I)
        Programs.push_back(Parser.Compile(Ours(I)));
    for (auto _ : State)
        for (const TCompiledExpressionPtr &Program : Programs)
            benchmark::DoNotOptimize(Parser.Evaluate(*Program));
    State.SetItemsProcessed(State.iterations() * ExpressionCount);
}
BENCHMARK(OursCachedEvaluationBound)->Iterations(Rounds);

// One expression of the set at a time (the argument is its index), bound as above.
void OursBoundPerExpression(benchmark::State &State)
{
    TExpressionCache Cache;
    TExpressionParser Parser(&Cache);
    TBenchBinder Binder;
    Parser.SetVariableBinder(&Binder);
    const TCompiledExpressionPtr Program = Parser.Compile(Ours(int(State.range(0))));
    for (auto _ : State)
        benchmark::DoNotOptimize(Parser.Evaluate(*Program));
}
BENCHMARK(OursBoundPerExpression)->DenseRange(0, ExpressionCount - 1);

// What no evaluation of the set can go below: the event alone, asked every name the
// set reads (each identifier of each text, in order) as an evaluation by name asks it.
void OursEventReadsAlone(benchmark::State &State)
{
    TExpressionParser Parser;
    QHash<QString, TValue> Table;
    BindTable(Parser, Table);
    std::vector<QString> Reads;
    for (int I = 0; I < ExpressionCount; ++I) {
        const TCompiledExpressionPtr Program = Parser.Compile(Ours(I));
        for (const TExprInstruction &Instruction : Program->Code)
            if (Instruction.Op == TExprOp::Variable)
                Reads.push_back(Program->Names[std::size_t(Instruction.Arg)]);
    }
    for (auto _ : State)
        for (const QString &Name : Reads)
            benchmark::DoNotOptimize(Parser.GetVariable(Name));
    State.SetItemsProcessed(State.iterations() * ExpressionCount);
}
BENCHMARK(OursEventReadsAlone)->Iterations(Rounds);

// The 80-bit sine and cosine of the set's two angles alone, as its texts compute them:
// the other floor of the set, whatever the evaluation costs.
void OursTrigonometryAlone(benchmark::State &State)
{
    Extended Winkel = 30;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Winkel);
        benchmark::DoNotOptimize(std::sin(Winkel * ExtendedPi / 180));
        benchmark::DoNotOptimize(std::cos(Winkel * ExtendedPi / 180));
    }
    State.SetItemsProcessed(State.iterations() * ExpressionCount);
}
BENCHMARK(OursTrigonometryAlone)->Iterations(Rounds);

// As a caller with only the text: the cache lookup by text is part of each evaluation.
void OursCachedByText(benchmark::State &State)
{
    TExpressionCache Cache;
    TExpressionParser Parser(&Cache);
    QHash<QString, TValue> Table;
    BindTable(Parser, Table);
    std::vector<QString> Texts;
    for (int I = 0; I < ExpressionCount; ++I)
        Texts.push_back(Ours(I));
    for (auto _ : State)
        for (const QString &Text : Texts) {
            Parser.Parse(Text);
            benchmark::DoNotOptimize(Parser.Current());
        }
    State.SetItemsProcessed(State.iterations() * ExpressionCount);
}
BENCHMARK(OursCachedByText)->Iterations(Rounds);

void OursParseAndEvaluate(benchmark::State &State)
{
    TExpressionParser Parser; // no cache: every text is compiled anew
    QHash<QString, TValue> Table;
    BindTable(Parser, Table);
    std::vector<QString> Texts;
    for (int I = 0; I < ExpressionCount; ++I)
        Texts.push_back(Ours(I));
    for (auto _ : State)
        for (const QString &Text : Texts) {
            Parser.Parse(Text);
            benchmark::DoNotOptimize(Parser.Current());
        }
    State.SetItemsProcessed(State.iterations() * ExpressionCount);
}
BENCHMARK(OursParseAndEvaluate)->Iterations(Rounds);

// The document path: the variables live in a list on a variables context, and every
// evaluation goes through name lookup, unit suffixes and error absorption.
void OursThroughVariablesContext(benchmark::State &State)
{
    TSimpleVariables Context;
    TVariableList List;
    for (const auto &[Name, Value] : Variables)
        List.Add(QString::fromLatin1(Name), QString::number(Value), QString());
    Context.PushVariables(&List, QStringLiteral("Default"));
    std::vector<QString> Texts;
    for (int I = 0; I < ExpressionCount; ++I)
        Texts.push_back(Ours(I));
    QVariant Value;
    for (auto _ : State)
        for (const QString &Text : Texts) {
            Context.Evaluate(nullptr, Text, Value);
            benchmark::DoNotOptimize(Value);
        }
    State.SetItemsProcessed(State.iterations() * ExpressionCount);
    Context.PopVariables();
}
BENCHMARK(OursThroughVariablesContext)->Iterations(Rounds);

#ifdef OV_BENCH_WITH_MUPARSER

struct TMuVariables {
    double Values[std::size(Variables)];
};

std::vector<std::unique_ptr<mu::Parser>> MuParsers(TMuVariables &Storage)
{
    std::vector<std::unique_ptr<mu::Parser>> Parsers;
    for (int I = 0; I < ExpressionCount; ++I) {
        auto Parser = std::make_unique<mu::Parser>();
        for (std::size_t K = 0; K < std::size(Variables); ++K) {
            Storage.Values[K] = Variables[K].second;
            Parser->DefineVar(Variables[K].first, &Storage.Values[K]);
        }
        Parser->SetExpr(Expressions[I].MuParser);
        Parsers.push_back(std::move(Parser));
    }
    return Parsers;
}

void MuParserCachedEvaluation(benchmark::State &State)
{
    TMuVariables Storage;
    auto Parsers = MuParsers(Storage);
    for (auto &Parser : Parsers)
        benchmark::DoNotOptimize(Parser->Eval()); // parse once
    for (auto _ : State)
        for (auto &Parser : Parsers)
            benchmark::DoNotOptimize(Parser->Eval());
    State.SetItemsProcessed(State.iterations() * ExpressionCount);
}
BENCHMARK(MuParserCachedEvaluation)->Iterations(Rounds);

void MuParserPerExpression(benchmark::State &State)
{
    TMuVariables Storage;
    auto Parsers = MuParsers(Storage);
    mu::Parser &Parser = *Parsers[std::size_t(State.range(0))];
    benchmark::DoNotOptimize(Parser.Eval()); // parse once
    for (auto _ : State)
        benchmark::DoNotOptimize(Parser.Eval());
}
BENCHMARK(MuParserPerExpression)->DenseRange(0, ExpressionCount - 1);

void MuParserParseAndEvaluate(benchmark::State &State)
{
    TMuVariables Storage;
    auto Parsers = MuParsers(Storage);
    for (auto _ : State)
        for (int I = 0; I < ExpressionCount; ++I) {
            Parsers[std::size_t(I)]->SetExpr(Expressions[I].MuParser);
            benchmark::DoNotOptimize(Parsers[std::size_t(I)]->Eval());
        }
    State.SetItemsProcessed(State.iterations() * ExpressionCount);
}
BENCHMARK(MuParserParseAndEvaluate)->Iterations(Rounds);

#endif

} // namespace

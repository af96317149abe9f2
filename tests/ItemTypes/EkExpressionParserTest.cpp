// The expression language: values, precedence, conversions, built-ins and error texts,
// as tables of (text, expected "value (kind)" or expected error text).

#include "ItemTypes/EkExpressionParser.h"

#include <QHash>
#include <QLocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>

namespace
{

struct TCase {
    const char *Text;
    const char *Expected; // "value (kind)" or "error: message"
};

std::ostream &operator<<(std::ostream &Out, const TCase &Case)
{
    return Out << Case.Text;
}

// A few variables: v holds the text abc, w the integer 4, f the float 2.5, t the
// Boolean true, n9 the text 9, big the 64-bit integer 2^40.
const QHash<QString, TValue> &TestVariables()
{
    static const QHash<QString, TValue> Vars = {
        { QStringLiteral("v"), TValue::FromString(QStringLiteral("abc")) },
        { QStringLiteral("w"), TValue::FromInteger(4) },
        { QStringLiteral("f"), TValue::FromFloat(2.5L) },
        { QStringLiteral("t"), TValue::FromBoolean(true) },
        { QStringLiteral("n9"), TValue::FromString(QStringLiteral("9")) },
        { QStringLiteral("big"), TValue::FromInt64(qint64(1) << 40) },
    };
    return Vars;
}

// The same variables bound by address: programs of numbers only then run on plain
// numbers, and must compute exactly what the general way computes.
class TTestVariablesBinder : public TVariableBinder
{
public:
    const TValue *BindVariable(const QString &Name) override
    {
        const auto It = TestVariables().constFind(Name);
        return It != TestVariables().constEnd() ? &*It : nullptr;
    }
};

// Evaluates Text with the test variables; calls of "Twice" double their argument.
QString Evaluate(TExpressionParser &Parser, const QString &Text, QStringList *Asked = nullptr)
{
    Parser.SetOnGetVar([Asked](TParserBase &, const QString &Name, TValue &Value, bool &Found) {
        if (Asked)
            Asked->append(Name);
        const auto &Vars = TestVariables();
        const auto It = Vars.find(Name);
        if (It != Vars.end()) {
            Value = *It;
            Found = true;
        }
    });
    Parser.SetOnCallFunc([](TParserBase &, const QString &Name, const std::vector<TValue> &Params,
                             TValue &Value, bool &Found) {
        if (Name.compare(QLatin1String("Twice"), Qt::CaseInsensitive) == 0) {
            Value = ApplyBinary(TExprOp::Multiply, Params.at(0), TValue::FromInteger(2));
            Found = true;
        }
    });
    try {
        Parser.Parse(Text);
        const TValue &V = Parser.Current();
        return V.ToString() + QStringLiteral(" (") + QLatin1String(TValue::KindName(V.Kind()))
            + QLatin1Char(')');
    } catch (const Exception &E) {
        return QStringLiteral("error: ") + E.Message();
    }
}

class ExpressionCases : public ::testing::TestWithParam<TCase>
{
};

TEST_P(ExpressionCases, EvaluatesToExpectedValueOrError)
{
    QLocale::setDefault(QLocale::c());
    TExpressionCache Cache;
    TExpressionParser Parser(&Cache);
    const TCase &Case = GetParam();
    EXPECT_EQ(Evaluate(Parser, QString::fromUtf8(Case.Text)).toStdString(), Case.Expected);
    // The second evaluation comes from the cache and must give the same.
    EXPECT_EQ(Evaluate(Parser, QString::fromUtf8(Case.Text)).toStdString(), Case.Expected);
    // With the variables bound, twice (binding, then bound).
    TExpressionParser BoundParser(&Cache);
    TTestVariablesBinder Binder;
    BoundParser.SetVariableBinder(&Binder);
    for (int Round = 0; Round < 2; ++Round)
        EXPECT_EQ(Evaluate(BoundParser, QString::fromUtf8(Case.Text)).toStdString(), Case.Expected)
            << "bound, round " << Round;
}

const TCase Arithmetic[] = {
    { "1+2*3", "7 (integer)" },
    { "7/2", "3.5 (float)" },
    { "6/3", "2 (float)" },
    { "7 DIV 2", "3 (integer)" },
    { "-7 DIV 2", "-3 (integer)" },
    { "-7 MOD 2", "-1 (integer)" },
    { "7 mod -2", "1 (integer)" },
    { "2147483647+1", "-2147483648 (integer)" },
    { "0-2147483647-2", "2147483647 (integer)" },
    { "65536*65536", "0 (integer)" },
    { "-(0-2147483647-1)", "-2147483648 (integer)" },
    { "(0-2147483647-1) DIV -1", "-2147483648 (integer)" },
    { "1 DIV 0", "error: Division by zero" },
    { "1 MOD 0", "error: Division by zero" },
    { "1/0", "INF (float)" },
    { "-1/0", "-INF (float)" },
    { "0/0", "NAN (float)" },
    { "7.0 DIV 2", "3 (integer)" },
    { "7.5 DIV 2", "error: value is not an integer" },
    { "$1F", "31 (integer)" },
    { "$FFFFFFFF", "-1 (integer)" },
    { "2147483648", "error: '2147483648' is not a valid integer value" },
    { "1e3", "1000 (float)" },
    { "1.5E-2", "0.015 (float)" },
    { "1.e2", "100 (float)" },
    { "0.1+0.2", "0.3 (float)" },
    { "1e20", "1E20 (float)" },
    { "0.00001", "0.00001 (float)" },
    { "0.000001", "1E-6 (float)" },
    { "123456789012345", "error: '123456789012345' is not a valid integer value" },
    { "123456789012345.0", "123456789012345 (float)" },
    { "1234567890123456.0", "1.23456789012346E15 (float)" },
    { "1/3", "0.333333333333333 (float)" },
    { "2.5+t", "3.5 (float)" },
    { "t+t", "2 (integer)" },
    { "w*f", "10 (float)" },
};
INSTANTIATE_TEST_SUITE_P(Arithmetic, ExpressionCases, ::testing::ValuesIn(Arithmetic));

const TCase Precedence[] = {
    // Comparisons, OR and XOR share the lowest level, left-associative.
    { "1 < 2 = 1", "True (boolean)" },
    { "1 OR 0 = 0", "False (boolean)" },
    { "0 XOR 1 = 1", "True (boolean)" },
    { "1 = 1 XOR 1", "False (boolean)" },
    // AND sits with the multiplications.
    { "3 < 2 AND 0", "False (boolean)" },
    { "1 + 1 AND 0", "1 (integer)" },
    { "2 * 3 AND 1", "True (boolean)" },
    // Prefix operators take one value and do not stack.
    { "- 2 * 3", "-6 (integer)" },
    { "-(-2)", "2 (integer)" },
    { "--1",
        "error: Line 1 - Syntax error: '( DecLiteral FloatLiteral HexLiteral Identifier "
        "RealLiteral' expected" },
    { "NOT NOT 1",
        "error: Line 1 - Syntax error: '( DecLiteral FloatLiteral HexLiteral Identifier "
        "RealLiteral' expected" },
    { "NOT 0", "True (boolean)" },
    { "NOT 2 + 1", "1 (integer)" },
    { "2 - 3 - 4", "-5 (integer)" },
    { "2 * (3 + 4)", "14 (integer)" },
    { "16 / 4 / 2", "2 (float)" },
};
INSTANTIATE_TEST_SUITE_P(Precedence, ExpressionCases, ::testing::ValuesIn(Precedence));

const TCase Logic[] = {
    { "0.1+0.2 = 0.3", "True (boolean)" },
    { "3 = 3.0", "True (boolean)" },
    { "5 AND 0", "False (boolean)" },
    { "0 OR 2.5", "True (boolean)" },
    { "1e-17 OR 0", "False (boolean)" },
    { "1 <> 2", "True (boolean)" },
    { "2 >= 2", "True (boolean)" },
    { "2.0 > 2", "False (boolean)" },
    { "1 < 1.0000000000000001", "False (boolean)" },
    { "t = 1", "True (boolean)" },
    // Integer against text compares the texts: "10" sorts before "9".
    { "10 < n9", "True (boolean)" },
    { "v = v", "True (boolean)" },
    { "v > w", "True (boolean)" },
    { "v + 1", "abc1 (string)" },
    { "1 + v", "1abc (string)" },
    { "f + v", "2.5abc (string)" },
    { "v * 2", "error: value is not a float" },
    { "v AND 1", "error: value is not a boolean" },
    { "v DIV 1", "error: value is not an integer" },
    { "n9 * 2", "18 (float)" },
    { "n9 DIV 2", "4 (integer)" },
    // OR skips converting the right operand when the left is true, AND when false.
    { "1 OR v", "True (boolean)" },
    { "0 AND v", "False (boolean)" },
    { "0 OR v", "error: value is not a boolean" },
};
INSTANTIATE_TEST_SUITE_P(Logic, ExpressionCases, ::testing::ValuesIn(Logic));

// Kinds mixed in arithmetic on variables (the bound evaluation computes these on plain
// numbers, and gives up to the general way where that raises).
const TCase MixedNumbers[] = {
    { "w > f", "True (boolean)" },
    { "f >= w", "False (boolean)" },
    { "w - f*2", "-1 (float)" },
    { "t*f", "2.5 (float)" },
    { "t - t - t", "-1 (integer)" },
    { "-t", "-1 (integer)" },
    { "NOT f", "False (boolean)" },
    { "f AND t", "True (boolean)" },
    { "w XOR 0", "True (boolean)" },
    { "w MOD 3", "1 (integer)" },
    { "w DIV 0", "error: Division by zero" },
    { "f DIV 2", "error: value is not an integer" },
    { "(f*2) MOD 3", "2 (integer)" },
    { "big > w", "True (boolean)" },
    { "big = big * 1.0", "True (boolean)" },
    { "big / 1024", "1073741824 (float)" },
    { "big + 1", "error: value is not an integer" },
    { "-big", "error: value is not an integer" },
    { "SQRT(big)", "1048576 (float)" },
    { "ROUND(f) * w", "8 (integer)" },
    { "(w = 4) + 1", "2 (integer)" },
    // What is neither equal nor less compares greater: NaN against anything.
    { "0/0 > 1", "True (boolean)" },
    { "0/0 < 1", "False (boolean)" },
    { "0/0 >= 1", "True (boolean)" },
    { "0/0 = 0/0", "False (boolean)" },
    { "-(0/0) > f", "True (boolean)" },
};
INSTANTIATE_TEST_SUITE_P(MixedNumbers, ExpressionCases, ::testing::ValuesIn(MixedNumbers));

const TCase BuiltIns[] = {
    { "ABS(-3)", "3 (float)" },
    { "abs(-3)", "3 (float)" },
    { "Abs(-3)", "3 (float)" },
    { "ARCCOS(1)", "0 (float)" },
    { "ARCCOT(0)", "1.5707963267949 (float)" },
    { "ARCCOT(1) * 4 = pi", "True (boolean)" },
    { "ARCSIN(1) * 2 = PI", "True (boolean)" },
    { "ARCTAN(1) * 4 = Pi", "True (boolean)" },
    { "ARCTAN(1, 0) * 2 = pi", "True (boolean)" },
    { "ARCTAN(0, -1) = pi", "True (boolean)" },
    { "COS(0)", "1 (float)" },
    { "COT(PI/4)", "1 (float)" },
    { "EXP(0)", "1 (float)" },
    { "LN(1)", "0 (float)" },
    { "LOG10(1000)", "3 (float)" },
    { "LOG2(8)", "3 (float)" },
    { "LOG(2, 8)", "3 (float)" },
    { "ROUND(2.5)", "2 (int64)" },
    { "ROUND(3.5)", "4 (int64)" },
    { "ROUND(-2.5)", "-2 (int64)" },
    { "ROUND(1e15)", "1000000000000000 (int64)" },
    { "ROUND(1e30)", "error: Invalid floating point operation" },
    { "ROUND(0/0)", "error: Invalid floating point operation" },
    { "ROUND(2.5) + 1", "3 (integer)" },
    { "ROUND(1e15) + 1", "error: value is not an integer" },
    { "SIN(PI/2)", "1 (float)" },
    { "SQRT(16)", "4 (float)" },
    { "SQRT(-1)", "NAN (float)" },
    { "SQR(3)", "9 (float)" },
    { "TAN(0)", "0 (float)" },
    { "TRUNC(-2.7)", "-2 (int64)" },
    { "TRUNC(2.7)", "2 (int64)" },
    { "HYPOT(3, 4)", "5 (float)" },
    { "SIGN(-0.0001)", "-1 (integer)" },
    { "SIGN(0)", "0 (integer)" },
    { "SIGN(7)", "1 (integer)" },
    { "FLOOR(-2.5)", "-3 (integer)" },
    { "CEIL(-2.5)", "-2 (integer)" },
    { "CEIL(2.1)", "3 (integer)" },
    { "MEAN(1, 2, 6)", "3 (float)" },
    { "MIN(3, 1, 2)", "1 (float)" },
    { "MAX(3, 1, 2)", "3 (float)" },
    { "POLY(2, 1, 0, 3)", "13 (float)" },
    { "SUM(1, 2, 3.5)", "6.5 (float)" },
    { "SIN(1, 2)", "0.841470984807897 (float)" },
    { "SIN(t)", "error: Invalid class typecast" },
    { "SIN(v)", "error: Invalid class typecast" },
    { "LOG(2)", "error: Not enough actual parameters" },
    { "HYPOT(3)", "error: Not enough actual parameters" },
    { "POLY(2)", "error: Not enough actual parameters" },
    { "Abs2(1)", "error: function \"Abs2\" not found" },
    { "Twice(21)", "42 (integer)" },
    { "twice(w) + 1", "9 (integer)" },
};
INSTANTIATE_TEST_SUITE_P(BuiltIns, ExpressionCases, ::testing::ValuesIn(BuiltIns));

const TCase Syntax[] = {
    { "",
        "error: Line 1 - Syntax error: '- ( DecLiteral FloatLiteral HexLiteral Identifier NOT "
        "RealLiteral' expected" },
    { "+1",
        "error: Line 1 - Syntax error: '- ( DecLiteral FloatLiteral HexLiteral Identifier NOT "
        "RealLiteral' expected" },
    { "1 # 2", "error: Line 1 - Lexical Error: Cannot recognize token: #" },
    { "F()",
        "error: Line 1 - Syntax error: '- ( DecLiteral FloatLiteral HexLiteral Identifier NOT "
        "RealLiteral' expected" },
    { "1.", "error: Line 1 - Lexical Error: Cannot recognize token: ." },
    { ".5", "error: Line 1 - Lexical Error: Cannot recognize token: ." },
    { "1 2",
        "error: Line 1 - Syntax error: 'EOF - ) * , / + < <= <> = > >= AND DIV MOD OR XOR' "
        "expected" },
    { "a b",
        "error: Line 1 - Syntax error: 'EOF - ( ) * , / + < <= <> = > >= AND DIV MOD OR XOR' "
        "expected" },
    { "1 +\n\n  # 2", "error: Line 3 - Lexical Error: Cannot recognize token: #" },
    { "1 +\n(2", "error: Line 2 - Syntax error: ') < <= <> = > >= OR XOR' expected" },
    { "$", "error: Line 1 - Lexical Error: Cannot recognize token: $" },
    { "2 \u00a0+\t3", "5 (integer)" },
    { "ANDY", "error: variable \"ANDY\" not found" },
    { "TRUE", "error: variable \"TRUE\" not found" },
    { "x + 1", "error: variable \"x\" not found" },
    { "1 <= 2", "True (boolean)" },
};
INSTANTIATE_TEST_SUITE_P(Syntax, ExpressionCases, ::testing::ValuesIn(Syntax));

TEST(ExpressionParser, PiInAnyCaseNeverReachesTheVariableEvent)
{
    TExpressionParser Parser;
    QStringList Asked;
    for (const char *Text : { "pi", "PI", "Pi", "pI" }) {
        SCOPED_TRACE(Text);
        EXPECT_EQ(Evaluate(Parser, QString::fromLatin1(Text), &Asked).toStdString(),
            "3.14159265358979 (float)");
        EXPECT_EQ(Parser.Current().Float(), ExtendedPi);
    }
    EXPECT_TRUE(Asked.isEmpty());
    Evaluate(Parser, QStringLiteral("w + Pie"), &Asked);
    EXPECT_EQ(Asked, QStringList({ QStringLiteral("w"), QStringLiteral("Pie") }));
}

TEST(ExpressionParser, FloatTextFollowsTheUserDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TExpressionParser Parser;
    EXPECT_EQ(Evaluate(Parser, QStringLiteral("f + v")).toStdString(), "2,5abc (string)");
    QLocale::setDefault(QLocale::c());
}

TEST(ExpressionParser, CacheKeepsCompileErrorsAndSharesPrograms)
{
    TExpressionCache Cache;
    TExpressionParser Parser(&Cache);
    EXPECT_EQ(Evaluate(Parser, QStringLiteral("1 +")).left(6).toStdString(), "error:");
    EXPECT_EQ(Cache.Count(), 1);
    const TCompiledExpressionPtr A = Parser.Compile(QStringLiteral("w*2"));
    const TCompiledExpressionPtr B = Parser.Compile(QStringLiteral("w*2"));
    EXPECT_EQ(A.get(), B.get());
}

TEST(ExpressionParser, DeepNestingIsRefusedWithoutCrash)
{
    TExpressionParser Parser;
    const QString Deep
        = QString(20000, QLatin1Char('(')) + QLatin1Char('1') + QString(20000, QLatin1Char(')'));
    EXPECT_EQ(Evaluate(Parser, Deep).toStdString(), "error: Line 1 - Nested too deeply or too long for the parser");
    const QString Fine
        = QString(500, QLatin1Char('(')) + QLatin1Char('1') + QString(500, QLatin1Char(')'));
    EXPECT_EQ(Evaluate(Parser, Fine).toStdString(), "1 (integer)");
}

// Scopes of variables, innermost last, bound by address; every change of a name or
// a scope draws a new stamp, and values live in nodes that never move.
class TScopedBinder : public TVariableBinder
{
public:
    void PushScope()
    {
        FScopes.emplace_back();
        BindingsChanged();
    }
    void PopScope()
    {
        FScopes.pop_back();
        BindingsChanged();
    }
    void Add(const QString &Name, TValue Value)
    {
        FScopes.back()[Name] = std::make_unique<TValue>(std::move(Value));
        BindingsChanged();
    }
    void Remove(const QString &Name)
    {
        FScopes.back().erase(Name);
        BindingsChanged();
    }
    void Rename(const QString &From, const QString &To)
    {
        auto &Scope = FScopes.back();
        auto Node = Scope.extract(From);
        Node.key() = To;
        Scope.insert(std::move(Node));
        BindingsChanged();
    }
    void SetInPlace(const QString &Name, TValue Value)
    {
        *FScopes.back().at(Name) = std::move(Value);
    }

    const TValue *BindVariable(const QString &Name) override
    {
        ++Binds;
        for (auto It = FScopes.rbegin(); It != FScopes.rend(); ++It) {
            const auto Found = It->find(Name);
            if (Found != It->end())
                return Found->second.get();
        }
        return nullptr;
    }
    int Binds = 0;

private:
    std::vector<std::map<QString, std::unique_ptr<TValue>>> FScopes;
};

TEST(ExpressionParser, BoundVariablesFollowEveryChangeOfNamesAndScopes)
{
    TExpressionCache Cache;
    TExpressionParser Parser(&Cache);
    TScopedBinder Binder;
    Parser.SetVariableBinder(&Binder);
    // Names the binder does not hold are asked of the event on every read.
    int Asked = 0;
    Parser.SetOnGetVar([&Asked](TParserBase &, const QString &Name, TValue &Value, bool &Found) {
        ++Asked;
        if (Name == QLatin1String("e")) {
            Value = TValue::FromInteger(100);
            Found = true;
        }
    });
    Binder.PushScope();
    Binder.Add(QStringLiteral("a"), TValue::FromInteger(1));
    Binder.Add(QStringLiteral("b"), TValue::FromFloat(0.5L));
    const TCompiledExpressionPtr Program = Parser.Compile(QStringLiteral("a + b*2 + e + b"));
    const auto Value = [&]() -> std::string {
        try {
            const TValue V = Parser.Evaluate(*Program);
            return (V.ToString() + QStringLiteral(" (") + QLatin1String(TValue::KindName(V.Kind()))
                + QLatin1Char(')'))
                .toStdString();
        } catch (const Exception &E) {
            return "error: " + E.Message().toStdString();
        }
    };

    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Value(), "102.5 (float)");
    EXPECT_EQ(Value(), "102.5 (float)");
    EXPECT_EQ(Binder.Binds, 3) << "a cached program is bound once while nothing changes";
    EXPECT_EQ(Asked, 2);

    struct TStep {
        const char *Name;
        std::function<void()> Change;
        const char *Expected;
    };
    const TStep Steps[] = {
        { "value changed in place",
            [&] { Binder.SetInPlace(QStringLiteral("a"), TValue::FromInteger(3)); },
            "104.5 (float)" },
        { "variable added under an unbound name",
            [&] { Binder.Add(QStringLiteral("e"), TValue::FromInteger(7)); }, "11.5 (float)" },
        { "inner scope shadows",
            [&] {
                Binder.PushScope();
                Binder.Add(QStringLiteral("b"), TValue::FromInteger(10));
            },
            "40 (integer)" },
        { "inner scope popped", [&] { Binder.PopScope(); }, "11.5 (float)" },
        { "variable renamed", [&] { Binder.Rename(QStringLiteral("a"), QStringLiteral("z")); },
            "error: variable \"a\" not found" },
        { "renamed back", [&] { Binder.Rename(QStringLiteral("z"), QStringLiteral("a")); },
            "11.5 (float)" },
        { "variable removed", [&] { Binder.Remove(QStringLiteral("e")); }, "104.5 (float)" },
        { "scope of the bound names popped", [&] { Binder.PopScope(); },
            "error: variable \"a\" not found" },
    };
    for (const TStep &Step : Steps) {
        SCOPED_TRACE(Step.Name);
        Step.Change();
        EXPECT_EQ(Value(), Step.Expected);
        EXPECT_EQ(Value(), Step.Expected);
    }

    // Without a binder every read goes to the event again.
    Parser.SetVariableBinder(nullptr);
    Asked = 0;
    EXPECT_EQ(Value(), "error: variable \"a\" not found");
    EXPECT_EQ(Asked, 1);
}

TEST(ExpressionParser, BoundProgramFollowsTheKindOfAValueChangedInPlace)
{
    // A bound program of floats runs a form typed for the kinds its variables held
    // when bound; a value that changes its kind in place must not be read as the old
    // kind.
    QLocale::setDefault(QLocale::c());
    TExpressionCache Cache;
    TExpressionParser Parser(&Cache);
    TScopedBinder Binder;
    Parser.SetVariableBinder(&Binder);
    Binder.PushScope();
    Binder.Add(QStringLiteral("a"), TValue::FromFloat(1.5L));
    Binder.Add(QStringLiteral("b"), TValue::FromFloat(1.0L));
    const TCompiledExpressionPtr Program = Parser.Compile(QStringLiteral("a*2 + b/2"));
    const TCompiledExpressionPtr Compare = Parser.Compile(QStringLiteral("a > b"));
    const auto Value = [&](const TCompiledExpression &P) -> std::string {
        try {
            const TValue V = Parser.Evaluate(P);
            return (V.ToString() + QStringLiteral(" (") + QLatin1String(TValue::KindName(V.Kind()))
                + QLatin1Char(')'))
                .toStdString();
        } catch (const Exception &E) {
            return "error: " + E.Message().toStdString();
        }
    };
    struct TStep {
        const char *Name;
        TValue A;
        const char *Expected;
        const char *Compared;
    };
    const TStep Steps[] = {
        { "float as bound", TValue::FromFloat(1.5L), "3.5 (float)", "True (boolean)" },
        { "integer", TValue::FromInteger(3), "6.5 (float)", "True (boolean)" },
        { "Boolean", TValue::FromBoolean(true), "2.5 (float)", "False (boolean)" },
        { "text of a number", TValue::FromString(QStringLiteral("4")), "8.5 (float)",
            "True (boolean)" },
        { "other text", TValue::FromString(QStringLiteral("abc")), "error: value is not a float",
            "True (boolean)" },
        { "empty", TValue(), "0.5 (float)", "False (boolean)" },
        { "64-bit integer", TValue::FromInt64(qint64(1) << 40), "error: value is not an integer",
            "True (boolean)" },
        { "float again", TValue::FromFloat(0.25L), "1 (float)", "False (boolean)" },
    };
    for (const TStep &Step : Steps) {
        SCOPED_TRACE(Step.Name);
        Binder.SetInPlace(QStringLiteral("a"), Step.A);
        EXPECT_EQ(Value(*Program), Step.Expected);
        EXPECT_EQ(Value(*Compare), Step.Compared);
    }
}

// Programs typed for float and integer variables (loads, fused operands, one-argument and
// multi-argument built-ins, comparisons) must give the very bits of the general way.
TEST(ExpressionParser, TypedProgramsComputeTheBitsOfTheGeneralWay)
{
    const char *const Texts[] = { "x", "n", "-x", "x + n", "n - x", "x*y/n", "x/n", "n/x",
        "0.5 - x", "(x + y)*(y - n)", "SIN(x*Pi/180)*y + n", "COS(x)", "SQRT(x*x + y*y)",
        "ARCTAN(x)", "ARCTAN(x, y)", "HYPOT(x, y)", "LOG(x, y)", "MEAN(x, y, n)", "MAX(x, n, y)",
        "POLY(x, 1, y, n)", "SIN(x, y)", "EXP(x) - LN(y)", "ABS(-x) + SQR(y)", "x > y",
        "x = x + 1e-20", "x <> n", "x <= y", "2 - x*y", "n - x*y", "y - (x + n)", "1/(x + y)",
        "n/(x - y)", "y/(x*n)", "x*(y + n)", "0.5 + (x - n)", "x - n", "x*n + n/x", "n > x",
        "x < n", "x >= 0.7", "(x + y) = n - 9.55", "n <> -x", "-2 - x", "SIN(x) > n" };
    TScopedBinder Binder;
    Binder.PushScope();
    Binder.Add(QStringLiteral("x"), TValue::FromFloat(0.7L));
    Binder.Add(QStringLiteral("y"), TValue::FromFloat(-3.25L));
    Binder.Add(QStringLiteral("n"), TValue::FromInteger(7));
    TExpressionParser Bound;
    Bound.SetVariableBinder(&Binder);
    TExpressionParser General;
    General.SetOnGetVar([&Binder](TParserBase &, const QString &Name, TValue &Value, bool &Found) {
        if (const TValue *V = Binder.BindVariable(Name)) {
            Value = *V;
            Found = true;
        }
    });
    for (const char *Text : Texts) {
        SCOPED_TRACE(Text);
        const TCompiledExpressionPtr Program = General.Compile(QString::fromLatin1(Text));
        const TValue Expected = General.Evaluate(*Program);
        for (int Round = 0; Round < 2; ++Round) {
            const TValue Got = Bound.Evaluate(*Program);
            ASSERT_EQ(Got.Kind(), Expected.Kind());
            if (Got.Kind() == TValueKind::Boolean) {
                EXPECT_EQ(Got.Boolean(), Expected.Boolean());
            } else if (Got.Kind() == TValueKind::Integer) {
                EXPECT_EQ(Got.Integer(), Expected.Integer());
            } else {
                const Extended G = Got.Float();
                const Extended E = Expected.Float();
                EXPECT_EQ(std::memcmp(&G, &E, 10), 0) << double(G) << " " << double(E);
            }
        }
    }
}

TEST(ExpressionParser, NoTwoBindersShareAStamp)
{
    TScopedBinder A;
    TScopedBinder B;
    EXPECT_NE(A.Stamp(), 0u);
    EXPECT_NE(A.Stamp(), B.Stamp());
    const quint64 Before = A.Stamp();
    A.BindingsChanged();
    EXPECT_NE(A.Stamp(), Before);
    EXPECT_NE(A.Stamp(), B.Stamp());
}

// ----- Results kept through the faster forms of evaluation -------------------------------------

// The variables of a cabinet part and a few of every kind, changeable between evaluations.
class TGoldenVariables : public TVariableBinder
{
public:
    TGoldenVariables()
    {
        const std::pair<const char *, TValue> Initial[] = {
            { "L", TValue::FromFloat(800) },
            { "B", TValue::FromFloat(600) },
            { "T", TValue::FromFloat(19) },
            { "Rand", TValue::FromFloat(32) },
            { "Offset", TValue::FromFloat(37.5L) },
            { "Winkel", TValue::FromFloat(30) },
            { "R", TValue::FromFloat(150) },
            { "X0", TValue::FromFloat(400) },
            { "N", TValue::FromInteger(5) },
            { "x", TValue::FromFloat(0.7L) },
            { "y", TValue::FromFloat(-3.25L) },
            { "n", TValue::FromInteger(7) },
            { "zero", TValue::FromFloat(0) },
            { "zi", TValue::FromInteger(0) },
            { "t", TValue::FromBoolean(true) },
            { "s", TValue::FromString(QStringLiteral("abc")) },
            { "n9", TValue::FromString(QStringLiteral("9")) },
            { "big", TValue::FromInt64(qint64(1) << 40) },
        };
        for (const auto &[Name, Value] : Initial)
            FValues.emplace(QString::fromLatin1(Name), std::make_unique<TValue>(Value));
    }
    const TValue *BindVariable(const QString &Name) override
    {
        const auto It = FValues.find(Name);
        return It != FValues.end() ? It->second.get() : nullptr;
    }
    // A value changed in place: bindings stay valid.
    void Set(const QString &Name, TValue Value) { *FValues.at(Name) = std::move(Value); }

    // The parser event answering from the same values, noting every name asked.
    TGetVarEvent Event(QStringList &Asked)
    {
        return [this, &Asked](TParserBase &, const QString &Name, TValue &Value, bool &Found) {
            Asked.append(Name);
            if (const TValue *V = BindVariable(Name)) {
                Value = *V;
                Found = true;
            }
        };
    }

private:
    std::map<QString, std::unique_ptr<TValue>> FValues;
};

// The value with its kind and, for a float, its 80 bits; or the error.
std::string Outcome(const std::function<TValue()> &Run)
{
    try {
        const TValue V = Run();
        std::string Text
            = TValue::KindName(V.Kind()) + std::string(" ") + V.ToString().toStdString();
        if (V.Kind() == TValueKind::Float) {
            const Extended F = V.Float();
            unsigned char Bytes[10];
            std::memcpy(Bytes, &F, 10);
            char Hex[24];
            for (int I = 0; I < 10; ++I)
                std::snprintf(Hex + 2 * I, 3, "%02x", Bytes[9 - I]);
            Text += std::string(" [") + Hex + "]";
        }
        return Text;
    } catch (const Exception &E) {
        return "error: " + E.Message().toStdString();
    }
}

struct TGoldenCase {
    const char *Text;
    const char *Expected; // Outcome of the evaluation by name
    const char *Asked; // the names the event was asked, in order
};

// Outcomes of the reduction replay, recorded before evaluation gained its typed forms
// for variables read by name; every way of evaluating must keep them to the bit, and
// the event must be asked the same names in the same order (an error stops the reads
// where the replay stops them).
const TGoldenCase GoldenCases[] = {
    { "L - 2*Rand", "float 736 [4008b800000000000000]", "L,Rand" },
    { "B/2 + Offset", "float 337.5 [4007a8c0000000000000]", "B,Offset" },
    { "SIN(Winkel*Pi/180)*R + X0", "float 475 [4007ed80000000000000]", "Winkel,R,X0" },
    { "COS(Winkel*Pi/180)*R - 5", "float 124.903810567666 [4005f9cec0423bcebdfc]", "Winkel,R" },
    { "(L - 2*Rand) / (N - 1)", "float 184 [4006b800000000000000]", "L,Rand,N" },
    { "L > 600", "boolean True", "L" },
    { "T*2 + 0.5", "float 38.5 [40049a00000000000000]", "T" },
    { "SQRT(L*L + B*B)", "float 1000 [4008fa00000000000000]", "L,L,B,B" },
    { "L*B/1000000 + Offset*0.001", "float 0.5175 [3ffe847ae147ae147ae1]", "L,B,Offset" },
    { "(B - Rand) = 568", "boolean True", "B,Rand" },
    { "TAN(Winkel*Pi/180)*L", "float 461.880215351701 [4007e6f0aae58a7ee1c6]", "Winkel,L" },
    { "ARCSIN(0.5)*180/Pi", "float 30 [4003efffffffffffffff]", "" },
    { "ARCCOS(x)*180/Pi", "float 45.5729959991943 [4004b64abf76951d066f]", "x" },
    { "ARCTAN(y, x)*180/pi", "float -77.8450583027778 [c0059bb0ab7b5b499ecb]", "y,x" },
    { "ARCTAN(x/y)", "float -0.212143753004476 [bffcd93c3644d1d7b929]", "x,y" },
    { "ARCCOT(zero)", "float 1.5707963267949 [3fffc90fdaa22168c235]", "zero" },
    { "ARCCOT(y)", "float -0.298498931586179 [bffd98d4da1a1b6f0597]", "y" },
    { "COT(x)", "float 1.18724183212668 [3fff97f78a54b6aed0d5]", "x" },
    { "EXP(x) - LN(R)", "float -2.99688258662578 [c000bfccec9ee09d6e21]", "x,R" },
    { "LOG10(L) + LOG2(B)", "float 12.1319086774878 [4002c21c4c45fde6ad30]", "L,B" },
    { "LOG(2, L)", "float 9.64385618977472 [40029a4d3c25e68dc57f]", "L" },
    { "HYPOT(x, y)", "float 3.32453004197586 [4000d4c519a736c5b5a3]", "x,y" },
    { "SQR(y) - ABS(y)", "float 7.3125 [4001ea00000000000000]", "y,y" },
    { "MEAN(x, y, n)", "float 1.48333333333333 [3fffbddddddddddde000]", "x,y,n" },
    { "MIN(x, y, n) + MAX(x, y)", "float -2.55 [c000a333333333333400]", "x,y,n,x,y" },
    { "POLY(x, 1, y, n)", "float 2.155 [400089eb851eb851e000]", "x,y,n" },
    { "SUM(x, y, L)", "float 797.45 [4008c75cccccccccd000]", "x,y,L" },
    { "SIN(x, y)", "float 0.644217687237691 [3ffea4eb734a30cdc2a7]", "x,y" },
    { "-x*y/n", "float 0.325 [3ffda666666666666666]", "x,y,n" },
    { "n/x - y", "float 13.25 [4002d400000000000000]", "n,x,y" },
    { "0.5 - x*n", "float -4.4 [c0018ccccccccccccccd]", "x,n" },
    { "(x + y)*(y - n)", "float 26.1375 [4003d119999999999999]", "x,y,y,n" },
    { "1/(x + y)", "float -0.392156862745098 [bffdc8c8c8c8c8c8c8c9]", "x,y" },
    { "n - (x - y)", "float 3.05 [4000c333333333333333]", "n,x,y" },
    { "2 - x*y", "float 4.275 [400188cccccccccccccc]", "x,y" },
    { "SQRT(-x)", "float NAN [ffffc000000000000000]", "x" },
    { "LN(zero)", "float -INF [ffff8000000000000000]", "zero" },
    { "ARCSIN(L)", "float NAN [7fffc000000000000000]", "L" },
    { "LN(-x)", "float NAN [7fffc000000000000000]", "x" },
    { "1/zero", "float INF [7fff8000000000000000]", "zero" },
    { "zero/zero", "float NAN [ffffc000000000000000]", "zero,zero" },
    { "-1/zero + L", "float -INF [ffff8000000000000000]", "zero,L" },
    { "x/zi", "float INF [7fff8000000000000000]", "x,zi" },
    { "n DIV 2", "integer 3", "n" },
    { "n MOD 3", "integer 1", "n" },
    { "-n DIV 2", "integer -3", "n" },
    { "n DIV zi", "error: Division by zero", "n,zi" },
    { "n DIV zi + L", "error: Division by zero", "n,zi" },
    { "L + n DIV zi", "error: Division by zero", "L,n,zi" },
    { "x DIV 2", "error: value is not an integer", "x" },
    { "L DIV 3", "integer 266", "L" },
    { "L MOD 7 + x", "float 2.7 [4000accccccccccccccd]", "L,x" },
    { "ROUND(x*10)", "int64 7", "x" },
    { "ROUND(L/3) + n", "integer 274", "L,n" },
    { "TRUNC(y)", "int64 -3", "y" },
    { "FLOOR(y)", "integer -4", "y" },
    { "CEIL(y)", "integer -3", "y" },
    { "SIGN(y)", "integer -1", "y" },
    { "ROUND(1/zero)", "error: Invalid floating point operation", "zero" },
    { "FLOOR(L*1e10)", "error: Invalid floating point operation", "L" },
    { "L >= 800", "boolean True", "L" },
    { "L <= 799.9", "boolean False", "L" },
    { "x <> y", "boolean True", "x,y" },
    { "n < x", "boolean False", "n,x" },
    { "x = x + 1e-20", "boolean True", "x,x" },
    { "y > x = (n > N)", "boolean False", "y,x,n,N" },
    { "L > 600 AND B < 700", "boolean True", "L,B" },
    { "NOT (L > 600)", "boolean False", "L" },
    { "L > 600 OR s", "boolean True", "L,s" },
    { "x > 1 AND s", "error: value is not a boolean", "x,s" },
    { "t + 1", "integer 2", "t" },
    { "t*x", "float 0.7 [3ffeb333333333333333]", "t,x" },
    { "SIN(t)", "error: Invalid class typecast", "t" },
    { "SIN(s)", "error: Invalid class typecast", "s" },
    { "s + 1", "string abc1", "s" },
    { "s - 1", "error: value is not a float", "s" },
    { "n9*x", "float 6.3 [4001c999999999999999]", "n9,x" },
    { "n9 + x", "string 90.7", "n9,x" },
    { "(x - s) + L", "error: value is not a float", "x,s" },
    { "(x - 1) + s", "string -0.3abc", "x,s" },
    { "missing + 1", "error: variable \"missing\" not found", "missing" },
    { "x + missing", "error: variable \"missing\" not found", "x,missing" },
    { "x*2 + missing*L", "error: variable \"missing\" not found", "x,missing" },
    { "L*L + B*B", "float 1000000 [4012f424000000000000]", "L,L,B,B" },
    { "Twice(x) + y", "float -1.85 [bfffeccccccccccccccd]", "x,y" },
    { "y + Twice(x)", "float -1.85 [bfffeccccccccccccccd]", "y,x" },
    { "Twice(missing)", "error: variable \"missing\" not found", "missing" },
    { "big / 1024 + x", "float 1073741824.7 [401d8000000166666666]", "big,x" },
    { "big + 1", "error: value is not an integer", "big" },
    { "x + 2147483647 + 1", "float 2147483648.7 [401e80000000b3333333]", "x" },
    { "n + 2147483647", "integer -2147483642", "n" },
    { "1 + 2*3", "integer 7", "" },
    { "7/2", "float 3.5 [4000e000000000000000]", "" },
    { "pi*x", "float 2.19911485751286 [40008cbe4c3e4a96218b]", "x" },
    { "-x", "float -0.7 [bffeb333333333333333]", "x" },
    { "-n + x", "float -6.3 [c001c99999999999999a]", "n,x" },
    { "SIN(PI/2)", "float 1 [3fff8000000000000000]", "" },
    { "COS(Winkel*Pi/180) = SQRT(3)/2", "boolean True", "Winkel" },
};

TEST(ExpressionParser, EveryWayOfEvaluatingKeepsTheRecordedResults)
{
    QLocale::setDefault(QLocale::c());
    for (const TGoldenCase &Case : GoldenCases) {
        SCOPED_TRACE(Case.Text);
        const QString Text = QString::fromLatin1(Case.Text);
        TGoldenVariables Variables;
        QStringList Asked;
        TExpressionCache Cache;
        TExpressionParser ByName(&Cache);
        ByName.SetOnGetVar(Variables.Event(Asked));
        ByName.SetOnCallFunc([](TParserBase &, const QString &Name,
                                 const std::vector<TValue> &Params, TValue &Value, bool &Found) {
            if (Name == QLatin1String("Twice")) {
                Value = ApplyBinary(TExprOp::Multiply, Params.at(0), TValue::FromInteger(2));
                Found = true;
            }
        });
        // Compiling, then from the cache (the typed form is made after a second run).
        for (int Round = 0; Round < 4; ++Round) {
            Asked.clear();
            EXPECT_EQ(Outcome([&] {
                ByName.Parse(Text);
                return ByName.Current();
            }),
                Case.Expected)
                << "by name, round " << Round;
            EXPECT_EQ(Asked.join(QLatin1Char(',')).toStdString(), Case.Asked)
                << "by name, round " << Round;
        }
        TExpressionParser Bound(&Cache);
        Bound.SetVariableBinder(&Variables);
        Bound.SetOnCallFunc(ByName.OnCallFunc());
        for (int Round = 0; Round < 2; ++Round)
            EXPECT_EQ(Outcome([&] {
                Bound.Parse(Text);
                return Bound.Current();
            }),
                Case.Expected)
                << "bound, round " << Round;
    }
}

// A cached program read by name runs a form typed for the kinds its reads gave before;
// values that change kind between evaluations must give what a fresh compile gives (the
// reduction replay), with the same names asked in the same order.
TEST(ExpressionParser, ProgramsReadByNameFollowTheKindsOfTheirValues)
{
    QLocale::setDefault(QLocale::c());
    const char *const Texts[]
        = { "x*2 + n - y", "(x - 1) + y*n", "SIN(x) + x*y", "x > y", "y - x*n = 1", "x + x" };
    const std::pair<const char *, TValue> Steps[] = {
        { "float", TValue::FromFloat(0.7L) },
        { "float again", TValue::FromFloat(-1.5L) },
        { "integer", TValue::FromInteger(3) },
        { "integer again", TValue::FromInteger(-4) },
        { "text", TValue::FromString(QStringLiteral("abc")) },
        { "text of a number", TValue::FromString(QStringLiteral("2.5")) },
        { "Boolean", TValue::FromBoolean(true) },
        { "empty", TValue() },
        { "64-bit integer", TValue::FromInt64(qint64(1) << 40) },
        { "float at last", TValue::FromFloat(0.25L) },
    };
    for (const char *Text : Texts) {
        TGoldenVariables Variables;
        QStringList Asked;
        TExpressionCache Cache;
        TExpressionParser Cached(&Cache);
        Cached.SetOnGetVar(Variables.Event(Asked));
        TExpressionParser Fresh; // compiles anew: every evaluation is a first one
        Fresh.SetOnGetVar(Variables.Event(Asked));
        for (const auto &[Step, Value] : Steps) {
            SCOPED_TRACE(std::string(Text) + ", x " + Step);
            Variables.Set(QStringLiteral("x"), Value);
            for (const char *Other : { "y", "n" }) {
                // The other reads change kind too: y to an integer, n to a float.
                Variables.Set(QString::fromLatin1(Other),
                    std::strcmp(Step, "integer again") == 0
                        ? (Other[0] == 'y' ? TValue::FromInteger(2) : TValue::FromFloat(7.5L))
                        : (Other[0] == 'y' ? TValue::FromFloat(-3.25L) : TValue::FromInteger(7)));
            }
            Asked.clear();
            const std::string Expected = Outcome([&] {
                Fresh.Parse(QString::fromLatin1(Text));
                return Fresh.Current();
            });
            const QStringList ExpectedAsked = Asked;
            for (int Round = 0; Round < 3; ++Round) {
                Asked.clear();
                EXPECT_EQ(Outcome([&] {
                    Cached.Parse(QString::fromLatin1(Text));
                    return Cached.Current();
                }),
                    Expected)
                    << "round " << Round;
                EXPECT_EQ(Asked, ExpectedAsked) << "round " << Round;
            }
        }
    }
}

// Random texts over every operator and a few built-ins, on variables whose kinds change
// between evaluations: a cached program (typed for the kinds of its reads once it was
// evaluated twice) gives what a fresh compile gives, and asks the same names in the same
// order.
TEST(ExpressionParser, CachedProgramsReadByNameMatchFreshCompilesOnRandomTexts)
{
    QLocale::setDefault(QLocale::c());
    std::mt19937 Random(20261215);
    const auto Pick = [&Random](int Count) { return int(Random() % quint32(Count)); };
    const char *const Names[] = { "x", "y", "n", "zero", "zi", "L", "Winkel" };
    const char *const Literals[] = { "2", "0.5", "1e3", "7", "180", "$10" };
    const char *const Binary[]
        = { "+", "-", "*", "/", "DIV", "MOD", "=", "<>", "<", ">", "<=", ">=", "AND", "OR", "XOR" };
    const char *const Calls[] = { "SIN", "COS", "SQRT", "LN", "ABS", "ROUND", "FLOOR", "SQR" };
    std::function<std::string(int)> Text = [&](int Depth) -> std::string {
        const int Kind = Depth == 0 ? Pick(2) : Pick(10);
        if (Kind == 0)
            return Names[Pick(int(std::size(Names)))];
        if (Kind == 1)
            return Literals[Pick(int(std::size(Literals)))];
        if (Kind == 2)
            return "-(" + Text(Depth - 1) + ")";
        if (Kind == 3)
            return std::string(Calls[Pick(int(std::size(Calls)))]) + "(" + Text(Depth - 1) + ")";
        if (Kind == 4)
            return "ARCTAN(" + Text(Depth - 1) + ", " + Text(Depth - 1) + ")";
        // Arithmetic most of the time, as in parameter texts.
        const int Op = Kind < 8 ? Pick(4) : Pick(int(std::size(Binary)));
        return "(" + Text(Depth - 1) + " " + Binary[Op] + " " + Text(Depth - 1) + ")";
    };
    // The kinds the variables take in turn: the cabinet's floats, then x and n swapped to
    // the other number kind, then x a text, then the floats again.
    const auto SetKinds = [](TGoldenVariables &Variables, int Round) {
        Variables.Set(QStringLiteral("x"),
            Round == 1 ? TValue::FromInteger(3)
                       : (Round == 2 ? TValue::FromString(QStringLiteral("2.5"))
                                     : TValue::FromFloat(0.7L)));
        Variables.Set(
            QStringLiteral("n"), Round == 1 ? TValue::FromFloat(7.25L) : TValue::FromInteger(7));
    };
    const int Rounds[] = { 0, 0, 0, 1, 1, 2, 0, 0 };
    for (int Case = 0; Case < 400; ++Case) {
        const QString Expression = QString::fromStdString(Text(1 + Pick(4)));
        SCOPED_TRACE(Expression.toStdString());
        TGoldenVariables Variables;
        QStringList Asked;
        TExpressionCache Cache;
        TExpressionParser Cached(&Cache);
        Cached.SetOnGetVar(Variables.Event(Asked));
        TExpressionParser Fresh;
        Fresh.SetOnGetVar(Variables.Event(Asked));
        for (const int Round : Rounds) {
            SetKinds(Variables, Round);
            Asked.clear();
            const std::string Expected = Outcome([&] {
                Fresh.Parse(Expression);
                return Fresh.Current();
            });
            const QStringList ExpectedAsked = Asked;
            Asked.clear();
            ASSERT_EQ(Outcome([&] {
                Cached.Parse(Expression);
                return Cached.Current();
            }),
                Expected)
                << "kinds " << Round;
            ASSERT_EQ(Asked, ExpectedAsked) << "kinds " << Round;
        }
    }
}

} // namespace

// The macro function language: compiled FUNCTION/PROCEDURE texts called from
// expressions, with slots, loops, strict readings, comments and the runaway limits.

#include "ItemTypes/EkFunctionParser.h"

#include "Common/EkSystemBeep.h"
#include "ItemTypes/OvSimpleVariables.h"

#include <QHash>
#include <QLocale>
#include <gtest/gtest.h>

namespace
{

// Macro functions and outside variables as the variables context wires them: calls go
// to the compiled functions, a name is first a parameterless function, then an
// outside variable.
class TMacroHarness
{
public:
    // The hooks capture this, so the harness has to stay where it was built; copying or moving it
    // would leave the parsers calling into the old object.
    TMacroHarness()
    {
        // The default locale is process-wide and stays set after the harness is gone. Pinning it
        // keeps locale-dependent number texts on a decimal point, as in the expected 1.5.
        QLocale::setDefault(QLocale::c());
        Functions.SetOnGetVar([this](TParserBase &, const QString &Name, TValue &Value,
                                  bool &Found) { GetVar(Name, Value, Found); });
        // An assignment to a name that is not a slot of the running function lands here. Found is
        // set for every name, so writing an unknown variable creates it instead of failing: Total
        // := 5 in a procedure leaves TOTAL behind for later reads.
        Functions.SetOnSetVar(
            [this](TParserBase &, const QString &Name, const TValue &Value, bool &Found) {
                Outside[Name.toUpper()] = Value;
                Found = true;
            });
        // One callable serves both parsers, so a macro calling a macro and an expression calling a
        // macro take the same path. Found carries the answer of Functions.Call; when it is false,
        // the calling parser reports the function as not found.
        const auto Call
            = [this](TParserBase &, const QString &Name, const std::vector<TValue> &Params,
                  TValue &Value, bool &Found) { Found = Functions.Call(Name, Params, Value); };
        Functions.SetOnCallFunc(Call);
        Expressions.SetOnCallFunc(Call);
        Expressions.SetOnGetVar([this](TParserBase &, const QString &Name, TValue &Value,
                                    bool &Found) { GetVar(Name, Value, Found); });
        Functions.SetOnBeep([this] { ++Beeps; });
    }

    // Reading a name may run code, because a function of that name is called with no parameters
    // before the outside variables are searched. A function therefore hides a variable of the same
    // name: F := x stores 7 under F, yet the F in F(7) + F calls the function again and the sum is
    // 0. When neither lookup succeeds, Found keeps the value it came in with, which lets the
    // parser raise its own error.
    void GetVar(const QString &Name, TValue &Value, bool &Found)
    {
        if (Functions.Call(Name, {}, Value)) {
            Found = true;
            return;
        }
        const auto It = Outside.find(Name.toUpper());
        if (It != Outside.end()) {
            Value = *It;
            Found = true;
        }
    }

    // "value (kind)" of an expression, or "error: message".
    std::string Eval(const QString &Expression)
    {
        // Errors become text so that a table row can expect a failure the same way as a value.
        // Only Exception and its descendants are turned into text; anything else reaches the test
        // framework.
        try {
            Expressions.Parse(Expression);
            // The kind is part of the text because equal numbers can differ in it: 6 (integer) is
            // not 6 (float). An empty value has no text of its own, but the separator is still
            // added, hence the leading blank in " (empty)".
            const TValue &V = Expressions.Current();
            return (V.ToString() + QStringLiteral(" (") + QLatin1String(TValue::KindName(V.Kind()))
                + QLatin1Char(')'))
                .toStdString();
        } catch (const Exception &E) {
            return "error: " + E.Message().toStdString();
        }
    }

    std::string Compile(const QString &Source)
    {
        try {
            // Each line break starts a new list entry, and the line numbers in compile errors
            // count these entries from 1.
            Functions.SetSource(Source.split(QLatin1Char('\n')));
            return "ok";
        } catch (const Exception &E) {
            return "error: " + E.Message().toStdString();
        }
    }

    TFunctionParser Functions;
    TExpressionParser Expressions;
    // Keys are upper case, since both hooks convert the name before they use it. A test that fills
    // the table directly must do the same or its variable will not be found.
    QHash<QString, TValue> Outside;
    int Beeps = 0;
};

struct TMacroCase {
    const char *Name;
    const char *Source;
    const char *Expression;
    // Compared with the whole text from Eval, so value, kind and error wording must all match.
    const char *Expected;
};

class MacroCases : public ::testing::TestWithParam<TMacroCase>
{
};

TEST_P(MacroCases, CompilesAndEvaluates)
{
    // Slots and outside variables survive from call to call, so each case gets a harness of its
    // own; otherwise a counter such as Cnt would carry over into the next case.
    TMacroHarness H;
    // Trace starts as a string value so that Trace + x appends digits rather than adding numbers,
    // which turns the order of calls into readable text. It has to exist beforehand because
    // reading an unknown name is an error.
    H.Outside[QStringLiteral("TRACE")] = TValue::FromString(QString());
    const TMacroCase &Case = GetParam();
    // Stops the case here on a compile error, so that the expression is not evaluated against
    // functions that were never installed.
    ASSERT_EQ(H.Compile(QString::fromUtf8(Case.Source)), "ok");
    EXPECT_EQ(H.Eval(QString::fromUtf8(Case.Expression)), Case.Expected);
}

// Trace shows the order of evaluation. L(1) - L(2) inside a macro runs the right call first and
// leaves "21", so M + 0 + Trace is -1 followed by 21, "-121"; with / the left call runs first and
// the text ends in "12". The outer expression parser takes the left operand of + first: Cnt * 10 +
// Cnt is 1 * 10 + 2 = 12, and Q + k finds k only because Q has already run. In WhileAndRepeat c
// reaches 3 and then doubles over 6 and 12 to 24, the first value above 20.
const TMacroCase Cases[] = {
    { "Area", "FUNCTION Area(W, H: Float): Float; BEGIN result := W*H END;", "Area(2, 3)",
        "6 (integer)" },
    { "ResultAnyCase", "FUNCTION A(x): Float; BEGIN RESULT := x + 0.5 END;", "A(1)",
        "1.5 (float)" },
    { "ForDownto",
        "FUNCTION Tri: Integer; VAR i, s: Integer; BEGIN s := 0; FOR i := 3 DOWNTO 1 DO s := s + "
        "i; result := s END;",
        "Tri", "6 (integer)" },
    { "ForEmpty",
        "FUNCTION E: Integer; VAR i, n: Integer; BEGIN n := 0; FOR i := 1 TO 0 DO n := n + 1; "
        "result := n END;",
        "E", "0 (integer)" },
    { "ForPassesFixed",
        "FUNCTION P: Integer; VAR i, n: Integer; BEGIN n := 0; FOR i := 1 TO 3 DO BEGIN i := 10; n "
        ":= n + 1 END; result := n END;",
        "P", "3 (integer)" },
    { "ForOuterLoopVariable", "PROCEDURE Q; BEGIN FOR k := 1 TO 4 DO ; END;", "Q + k",
        "4 (float)" },
    { "WhileAndRepeat",
        "FUNCTION W(n): Integer; VAR c: Integer; BEGIN c := 0; WHILE c < n DO c := c + 1; REPEAT c "
        ":= c * 2 UNTIL c > 20; result := c END;",
        "W(3)", "24 (integer)" },
    { "IfElse",
        "FUNCTION Sgn(x): Integer; BEGIN IF x < 0 THEN result := -1 ELSE IF x > 0 THEN result := 1 "
        "ELSE result := 0 END;",
        "Sgn(-4) * 10 + Sgn(5)", "-9 (integer)" },
    { "OwnNameIsNoResult", "FUNCTION F(x): Integer; BEGIN F := x END;", "F(7)", " (empty)" },
    { "OwnNameWritesOutside", "FUNCTION F(x): Integer; BEGIN F := x END;", "F(7) + F",
        "0 (float)" },
    { "ProcedureSetsOutside",
        "PROCEDURE P; BEGIN Total := 5 END; FUNCTION G: Integer; BEGIN P; result := Total END;",
        "G", "5 (integer)" },
    { "BuiltInsInside", "FUNCTION H(a, b): Float; BEGIN result := HYPOT(a, b) + ROUND(2.5) END;",
        "H(3, 4)", "7 (float)" },
    { "PiInside", "FUNCTION P2: Float; BEGIN Pi := 3; result := PI * 2 END;", "P2 = 2 * pi",
        "True (boolean)" },
    { "RightOperandFirst",
        "FUNCTION L(x): Integer; BEGIN Trace := Trace + x; result := x END; FUNCTION M: Integer; "
        "BEGIN result := L(1) - L(2) END;",
        "M + 0 + Trace", "-121 (string)" },
    { "DivideLeftFirst",
        "FUNCTION L(x): Integer; BEGIN Trace := Trace + x; result := x END; FUNCTION M: Float; "
        "BEGIN result := L(1) / L(2) END;",
        "Trace + M + Trace", "0.512 (string)" },
    { "AndShortCircuit",
        "FUNCTION T(x): Boolean; BEGIN Trace := Trace + x; result := 1 = 1 END; FUNCTION M: "
        "Boolean; BEGIN result := (1 = 0) AND T(1); result := (1 = 1) OR T(2) END;",
        "M + Trace", "True (string)" },
    { "StrictBooleanCondition", "FUNCTION B: Integer; BEGIN IF 1 THEN result := 1 END;", "B",
        "error: Invalid class typecast" },
    { "StrictIntegerDiv", "FUNCTION D: Integer; BEGIN result := 7.0 DIV 2 END;", "D",
        "error: Invalid class typecast" },
    { "IntegerDiv", "FUNCTION D: Integer; BEGIN result := 7 DIV 2 + ROUND(4.0) MOD 3 END;", "D",
        "4 (integer)" },
    { "DivByZero", "FUNCTION D: Integer; BEGIN result := 7 DIV 0 END;", "D",
        "error: Division by zero" },
    { "StrictNumberBuiltIn", "FUNCTION S: Float; BEGIN result := SIN(1 = 1) END;", "S",
        "error: Invalid class typecast" },
    { "SlotsPersist", "FUNCTION Cnt: Integer; VAR c: Integer; BEGIN c := c + 1; result := c END;",
        "Cnt * 10 + Cnt", "12 (float)" },
    { "EmptyArgumentList",
        "FUNCTION N(a): Integer; BEGIN result := 3 END; FUNCTION M: Integer; BEGIN result := N() + "
        "N(1,) END;",
        "M", "6 (integer)" },
    { "TooManyArguments", "FUNCTION N(a): Integer; BEGIN result := a END;", "N(1, 2)",
        "error: Too many actual parameters" },
    { "ConstNameIsUndefined", "FUNCTION C: Integer; CONST k = 5; BEGIN result := k END;", "C",
        "error: variable \"k\" not found" },
    { "DeclaredTypesIgnored",
        "FUNCTION T(a: STRING; b: Variant): WideString; VAR s: STRING[10]; v: OLEVARIANT = 3; w: "
        "TYPE Integer; BEGIN result := a + b + v END;",
        "T(1, 2)", "3 (float)" },
    { "UnknownProcedure", "PROCEDURE P; BEGIN Nowhere(1) END;", "P",
        "error: function \"Nowhere\" not found" },
    { "BuiltInAsStatement", "PROCEDURE P; BEGIN SIN(1) END;", "P",
        "error: function \"SIN\" not found" },
    { "Comments",
        "{ a { nested } comment } // line\nFUNCTION A: Integer; BEGIN result := 1 { } END;", "A",
        "1 (integer)" },
    { "SecondDefinitionIgnored",
        "FUNCTION A: Integer; BEGIN result := 1 END; FUNCTION a: Integer; BEGIN result := 2 END;",
        "A", "1 (integer)" },
};
// The generator puts the case name into the test name. Names must be unique in the table and
// consist of letters, digits and underscores, or the framework rejects them.
INSTANTIATE_TEST_SUITE_P(Macros, MacroCases, ::testing::ValuesIn(Cases),
    [](const auto &Info) { return std::string(Info.param.Name); });

struct TCompileCase {
    const char *Name;
    const char *Source;
    // The full message including the line number. The expected tokens are compared as one text, so
    // their order counts too.
    const char *Expected;
};

class CompileErrors : public ::testing::TestWithParam<TCompileCase>
{
};

TEST_P(CompileErrors, ReportTheFixedTexts)
{
    TMacroHarness H;
    EXPECT_EQ(H.Compile(QString::fromUtf8(GetParam().Source)), GetParam().Expected);
}

const TCompileCase CompileCases[] = {
    { "BlankText", " ",
        "error: Line 1 - Syntax error: '- ( DecLiteral FloatLiteral FUNCTION HexLiteral Identifier "
        "NOT PROCEDURE RealLiteral' expected" },
    { "OldStyleComment", "(* x *) FUNCTION A: Integer; BEGIN END;",
        "error: Line 1 - Syntax error: '- ( DecLiteral FloatLiteral FUNCTION HexLiteral Identifier "
        "NOT PROCEDURE RealLiteral' expected" },
    { "UnclosedComment", "FUNCTION A: Integer; BEGIN END;\n{ open { nested }\n",
        "error: Line 3 - Comment Error" },
    { "StrayClosingBrace", "FUNCTION A: Integer; BEGIN } END;",
        "error: Line 1 - Lexical Error: Cannot recognize token: }" },
    { "MissingName", "FUNCTION", "error: Line 1 - Syntax error: 'Identifier' expected" },
    { "SecondLine", "FUNCTION A: Integer;\nBEGIN result := END;",
        "error: Line 2 - Syntax error: '- ( DecLiteral FloatLiteral HexLiteral Identifier NOT "
        "RealLiteral' expected" },
};
INSTANTIATE_TEST_SUITE_P(Macros, CompileErrors, ::testing::ValuesIn(CompileCases),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(FunctionParser, EmptyParseIsASyntaxErrorButNoLinesMeanNoFunctions)
{
    TFunctionParser Parser;
    // Parse insists on at least one construct, so an empty text raises, whereas SetSource below
    // accepts an empty list.
    EXPECT_THROW(Parser.Parse(QString()), EParseError);
    Parser.SetSource({ QStringLiteral("FUNCTION A: Integer; BEGIN END;") });
    // Defined as A and found as a: the lookup ignores case.
    EXPECT_TRUE(Parser.HasFunction(QStringLiteral("a")));
    // An empty list replaces the earlier functions with none instead of leaving them in place.
    Parser.SetSource(QStringList());
    EXPECT_FALSE(Parser.HasFunction(QStringLiteral("a")));
}

TEST(FunctionParser, BeepEvaluatesNoArgument)
{
    TMacroHarness H;
    // Evaluating 1 DIV 0 would raise a division error, so a successful call proves that the
    // argument was skipped. The second beep covers the bare form without parentheses, in lower
    // case.
    ASSERT_EQ(H.Compile(QStringLiteral("PROCEDURE P; BEGIN BEEP(1 DIV 0); beep END;")), "ok");
    TValue Result;
    EXPECT_TRUE(H.Functions.Call(QStringLiteral("p"), {}, Result));
    EXPECT_EQ(H.Beeps, 2);
}

// Without a beep of its own a macro sounds the system beep that the program installed;
// a macro of the variables context reaches it the same way.
TEST(FunctionParser, BeepReachesTheSystemBeep)
{
    int beeps = 0;
    // The call returns the handler installed before, which is kept so that the end of the test can
    // put it back.
    const TSystemBeepHandler before = SetSystemBeepHandler([&beeps] { ++beeps; });
    TFunctionParser parser;
    parser.SetSource({ QStringLiteral("PROCEDURE P; BEGIN BEEP; Beep(2) END;") });
    TValue result;
    ASSERT_TRUE(parser.Call(QStringLiteral("P"), {}, result));
    // One for each statement: the 2 in Beep(2) is not a repeat count.
    EXPECT_EQ(beeps, 2);

    // The context compiles and runs its own functions, apart from the parser above. The counter is
    // not reset, so its single beep raises the total from 2 to 3.
    TSimpleVariables context;
    context.SetFunctions({ QStringLiteral("PROCEDURE Signal; BEGIN BEEP END;") });
    context.CallMakro(QStringLiteral("Signal"));
    EXPECT_EQ(beeps, 3);

    // A beep of its own replaces the system's.
    int own = 0;
    parser.SetOnBeep([&own] { ++own; });
    ASSERT_TRUE(parser.Call(QStringLiteral("P"), {}, result));
    EXPECT_EQ(own, 2);
    EXPECT_EQ(beeps, 3);

    // Without a handler the beep is silent.
    SetSystemBeepHandler({});
    // Run through the context because it still has no beep of its own; the parser above would now
    // use its own and never meet the missing handler.
    EXPECT_NO_THROW(context.CallMakro(QStringLiteral("Signal")));
    // The handler is shared by the whole process, so later tests would otherwise stay without the
    // one that was installed before.
    SetSystemBeepHandler(before);
}

TEST(FunctionParser, FailedCompileKeepsTextAndFunctionsTogether)
{
    TMacroHarness H;
    ASSERT_EQ(H.Compile(QStringLiteral("FUNCTION A: Integer; BEGIN result := 1 END;")), "ok");
    const QStringList Before = H.Functions.Source();
    // B is complete and only C breaks off. Were functions installed one by one while compiling, B
    // would now exist next to A or in its place; the checks below require that text, names and
    // behaviour all still belong to the first source.
    EXPECT_NE(
        H.Compile(QStringLiteral("FUNCTION B: Integer; BEGIN result := 2 END; FUNCTION C")), "ok");
    EXPECT_EQ(H.Functions.Source(), Before);
    EXPECT_EQ(H.Functions.FunctionNames(), QStringList { QStringLiteral("A") });
    EXPECT_EQ(H.Eval(QStringLiteral("A")), "1 (integer)");
}

TEST(FunctionParser, RunawayRecursionAndLoopsEndWithAnError)
{
    TMacroHarness H;
    // The first number bounds the depth of nested macro calls, the second the loop passes. Small
    // values let the runaway cases end quickly.
    H.Functions.SetLimits(50, 1000);
    ASSERT_EQ(H.Compile(QStringLiteral(
                  "FUNCTION R(n): Integer; BEGIN result := R(n + 1) END;\n"
                  "PROCEDURE W; BEGIN WHILE 1 = 1 DO ; END;\n"
                  "PROCEDURE U; BEGIN REPEAT UNTIL 1 = 0 END;\n"
                  "PROCEDURE F; VAR i: Integer; BEGIN FOR i := 1 TO 2000 DO ; END;\n"
                  "PROCEDURE G; VAR i: Integer; BEGIN FOR i := 1 TO 1000 DO ; END;\n"
                  "PROCEDURE N; VAR i, j: Integer; BEGIN FOR i := 1 TO 100 DO FOR j := 1 TO 100 DO ; END;\n"
                  "PROCEDURE H; BEGIN G; G END;")),
        "ok");
    // R calls itself without any end condition, so only the depth limit stops it, and the message
    // names the macro whose call went too deep.
    EXPECT_EQ(
        H.Eval(QStringLiteral("R(1)")), "error: Makroaufrufe tiefer als 50 Ebenen verschachtelt in \"R\"");
    EXPECT_EQ(H.Eval(QStringLiteral("W")), "error: Makro-Schleife läuft mehr als 1000 Durchgänge");
    EXPECT_EQ(H.Eval(QStringLiteral("U")), "error: Makro-Schleife läuft mehr als 1000 Durchgänge");
    EXPECT_EQ(H.Eval(QStringLiteral("F")), "error: Makro-Schleife läuft mehr als 1000 Durchgänge");
    // Exactly 1000 passes are still allowed, while the 2000 of F are not. A procedure sets no
    // result, so its value is empty.
    EXPECT_EQ(H.Eval(QStringLiteral("G")), " (empty)");
    // Loops each within the bound count together: nested ones, and the loops of the
    // macros one call runs.
    EXPECT_EQ(H.Eval(QStringLiteral("N")), "error: Makro-Schleifen laufen zusammen mehr als 1000 Durchgänge");
    EXPECT_EQ(H.Eval(QStringLiteral("H")), "error: Makro-Schleifen laufen zusammen mehr als 1000 Durchgänge");
    // The limits leave the parser usable.
    EXPECT_EQ(H.Eval(QStringLiteral("G")), " (empty)");
}

// A macro the user runs tells where it failed: the macro that ran the failing statement
// and its line, the innermost one when macros call each other; the parser stays usable.
TEST(FunctionParser, ARunMacroNamesTheMacroAndTheLineItFailedIn)
{
    TMacroHarness H;
    H.Functions.SetLimits(50, 1000);
    // The trailing numbers are the source lines that the expected errors refer to. Outer may call
    // Inner although Inner is defined further down.
    ASSERT_EQ(H.Compile(QStringLiteral("PROCEDURE Outer;\n"           // 1
                                       "VAR x: Integer;\n"            // 2
                                       "BEGIN\n"                      // 3
                                       "  x := 1;\n"                  // 4
                                       "  Inner(x)\n"                 // 5
                                       "END;\n"                       // 6
                                       "PROCEDURE Inner(a);\n"        // 7
                                       "BEGIN\n"                      // 8
                                       "  IF a = 1 THEN\n"            // 9
                                       "    a := a DIV 0\n"           // 10
                                       "END;\n"                       // 11
                                       "PROCEDURE BadIf;\n"           // 12
                                       "BEGIN IF 1 THEN\n"            // 13
                                       "  BadIf END;\n"               // 14
                                       "PROCEDURE Loop;\n"            // 15
                                       "VAR i: Integer;\n"            // 16
                                       "BEGIN i := 0;\n"              // 17
                                       "  WHILE 1 = 1 DO\n"           // 18
                                       "    i := i + 1\n"             // 19
                                       "END;\n"                       // 20
                                       "PROCEDURE Fine; BEGIN END;")), // 21
        "ok");
    const struct {
        const char *Macro;
        const char *Name;
        int Line;
    } cases[] = { { "Outer", "Inner", 10 }, { "BadIf", "BadIf", 13 }, { "Loop", "Loop", 18 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Macro);
        try {
            H.Functions.RunMacro(QString::fromLatin1(c.Macro));
            // Reached only when RunMacro returns normally, which would otherwise let the case pass
            // without checking anything.
            ADD_FAILURE() << "no error";
        } catch (const EMacroError &E) {
            EXPECT_EQ(E.MacroName(), QString::fromLatin1(c.Name));
            EXPECT_EQ(E.Line(), c.Line);
            EXPECT_TRUE(E.Message().startsWith(
                QStringLiteral("Makro \"%1\", Zeile %2: ").arg(QString::fromLatin1(c.Name)).arg(c.Line)))
                << E.Message().toStdString();
            // The bare reason differs from case to case, so here it only has to be present; the
            // prefix with name and line is checked above.
            EXPECT_FALSE(E.Reason().isEmpty());
        }
    }
    EXPECT_TRUE(H.Functions.RunMacro(QStringLiteral("Fine")));
    // An unknown macro is answered with false rather than an exception, so a caller can tell it
    // from a macro that failed.
    EXPECT_FALSE(H.Functions.RunMacro(QStringLiteral("Missing")));
    // A failure absorbed inside an evaluation leaves no place behind for the next one.
    EXPECT_EQ(H.Eval(QStringLiteral("Loop")), "error: Makro-Schleife läuft mehr als 1000 Durchgänge");
    try {
        H.Functions.RunMacro(QStringLiteral("Outer"));
        ADD_FAILURE() << "no error";
    } catch (const EMacroError &E) {
        EXPECT_EQ(E.MacroName(), QStringLiteral("Inner"));
        EXPECT_EQ(E.Line(), 10);
    }
}

// A long loop calls the watch now and then; the watch stops the macro by raising.
TEST(FunctionParser, ALongLoopIsWatchedAndCanBeStopped)
{
    TMacroHarness H;
    ASSERT_EQ(H.Compile(QStringLiteral("PROCEDURE Loop;\nVAR i: Integer;\nBEGIN i := 0;\n  WHILE 1 = 1 DO\n    i := i + 1\nEND;")),
        "ok");
    int polls = 0;
    // Raising on the third poll lets the macro go on after the first two, which shows that a watch
    // that returns normally does not disturb the loop. The default limits apply here, so the third
    // poll has to come before the loop limit does.
    H.Functions.SetOnLoopPoll([&polls] {
        if (++polls == 3)
            throw Exception(QStringLiteral("angehalten"));
    });
    try {
        H.Functions.RunMacro(QStringLiteral("Loop"));
        ADD_FAILURE() << "no error";
    } catch (const EMacroError &E) {
        // The text raised by the watch becomes the reason, with the macro and the line of the
        // running WHILE put in front like for any other failure.
        EXPECT_EQ(E.Message(), QStringLiteral("Makro \"Loop\", Zeile 4: angehalten"));
    }
    // No further poll follows once the watch has raised.
    EXPECT_EQ(polls, 3);
}

// The calls set n to 4, 3, 2 and 1 before any multiplication takes place, because the right
// operand is evaluated first. The innermost call returns 1, and each waiting call then reads n as
// 1, giving 1 instead of 24.
TEST(FunctionParser, RecursionSharesOneSetOfSlots)
{
    TMacroHarness H;
    ASSERT_EQ(H.Compile(QStringLiteral("FUNCTION Fac(n): Integer; BEGIN IF n <= 1 THEN result := 1 "
                                       "ELSE result := n * Fac(n - 1) END;")),
        "ok");
    // The inner call overwrites n, so the outer activation multiplies by the last n.
    EXPECT_EQ(H.Eval(QStringLiteral("Fac(4)")), "1 (integer)");
}

TEST(FunctionParser, ExternalNamesAreListedPerOccurrence)
{
    TFunctionParser Parser;
    Parser.SetSource({ QStringLiteral("FUNCTION A(x): Integer; BEGIN y := x + z + z END;") });
    // The list comes from compiling alone; nothing is run and no variable hooks are set. The
    // parameter x is left out, z appears once for each use, and the target y comes last because
    // the right side of the assignment is recorded before it.
    EXPECT_EQ(Parser.ExternalVarNames(),
        QStringList({ QStringLiteral("z"), QStringLiteral("z"), QStringLiteral("y") }));
}

} // namespace

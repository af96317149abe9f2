// Compile and run-time errors name the row and column of the script text.

#include "ScriptTestHost.h"

#include <gtest/gtest.h>

namespace
{

struct TErrorCase {
    const char *Name;
    const char *Source;
    TScriptErrorKind Kind;
    int Row;
    int Col;
    const char *Message; // a part of the message
};

void PrintTo(const TErrorCase &c, std::ostream *os)
{
    *os << c.Name;
}

const TErrorCase ErrorCases[] = {
    { "UnknownIdentifier", "begin\n  X := 1;\nend.", TScriptErrorKind::Compile, 2, 3,
        "Undeclared identifier: 'X'" },
    { "UnknownRoutine", "begin\n  InitVariables;\nend.", TScriptErrorKind::Compile, 2, 3,
        "Undeclared identifier: 'InitVariables'" },
    { "MissingSemicolon", "var a;\nbegin\n  a := 1\n  a := 2;\nend.", TScriptErrorKind::Compile, 4,
        3, "';' expected" },
    { "DoubleEqualsFromNcText", "var R2;\nbegin\n  R2 == 3;\nend.", TScriptErrorKind::Compile, 3, 6,
        "':=' expected" },
    { "KeywordRunIntoOperand", "var R2;\nbegin\n  R2 := R2DIV3;\nend.", TScriptErrorKind::Compile,
        3, 9, "Undeclared identifier: 'R2DIV3'" },
    { "UnterminatedString", "begin\n  WriteLn('abc);\nend.", TScriptErrorKind::Compile, 2, 11,
        "Unterminated string" },
    { "UnterminatedComment", "begin { never closed\nend.", TScriptErrorKind::Compile, 1, 7,
        "Unterminated comment" },
    { "IllegalCharacter", "begin\n  WriteLn(1 ? 2);\nend.", TScriptErrorKind::Compile, 2, 13,
        "Illegal character" },
    { "TooManyArguments", "procedure P(a); begin end;\nbegin\n  P(1, 2);\nend.",
        TScriptErrorKind::Compile, 3, 3, "Too many actual parameters" },
    { "VarArgumentNeedsVariable", "procedure P(var a); begin end;\nbegin\n  P(1 + 2);\nend.",
        TScriptErrorKind::Compile, 3, 5, "Variable required" },
    { "AssignToConstant", "const C = 1;\nbegin\n  C := 2;\nend.", TScriptErrorKind::Compile, 3, 3,
        "Left side cannot be assigned to" },
    { "BreakOutsideLoop", "begin\n  Break;\nend.", TScriptErrorKind::Compile, 2, 3,
        "outside of loop" },
    { "Redeclared", "var a;\nvar A;\nbegin end.", TScriptErrorKind::Compile, 2, 5,
        "Identifier redeclared" },
    { "DivisionByZero", "var a, b;\nbegin\n  b := 0;\n  a := 10 div b;\nend.",
        TScriptErrorKind::Runtime, 4, 3, "Division by zero" },
    { "FloatDivisionByZero", "var a, b;\nbegin\n  b := 0.0;\n  a := 1.5 / b;\nend.",
        TScriptErrorKind::Runtime, 4, 3, "Division by zero" },
    // An argument outside a function's domain would carry NaN or infinity on.
    { "SqrtOfANegativeNumber", "var a;\nbegin\n  a := -1;\n  a := Sqrt(a);\nend.",
        TScriptErrorKind::Runtime, 4, 3, "Argument outside the domain of Sqrt: -1" },
    { "LnOfZero", "var a;\nbegin\n  a := 0;\n  WriteLn(Ln(a));\nend.", TScriptErrorKind::Runtime, 4, 3,
        "Argument outside the domain of Ln: 0" },
    { "PowerOfANegativeBaseToAFraction", "var a;\nbegin\n  a := Power(-8, 0.5);\nend.",
        TScriptErrorKind::Runtime, 3, 3, "Argument outside the domain of Power: -8" },
    { "ErrorInsideRoutineHasItsPosition",
        "procedure P;\nvar s;\nbegin\n  s := 'x';\n  s := s * 2;\nend;\nbegin\n  P;\nend.",
        TScriptErrorKind::Runtime, 5, 3,
        "Could not convert variant of type (String) into type (Double)" },
    { "UncaughtRaise", "begin\n  WriteLn(1);\n    raise Exception.Create('stop');\nend.",
        TScriptErrorKind::Runtime, 3, 5, "stop" },
    { "ErrorBeforeFinallyKeepsPosition",
        "var a;\nbegin\n  try\n    a := 1 div a;\n  finally\n    WriteLn('x');\n  end;\nend.",
        TScriptErrorKind::Runtime, 4, 5, "Division by zero" },
    { "IndexOutOfBounds", "var a;\nbegin\n  a := [1, 2];\n  WriteLn(a[5]);\nend.",
        TScriptErrorKind::Runtime, 4, 3, "index out of bounds" },
    { "MethodOnNil", "var o;\nbegin\n  o.Free;\nend.", TScriptErrorKind::Runtime, 3, 3,
        "Object reference is nil" },
    // A width or precision of a few digits must not ask for gigabytes (nor overflow).
    { "FormatWidthBeyondTheBound", "begin\n  WriteLn(Format('%999999999d', [1]));\nend.",
        TScriptErrorKind::Runtime, 2, 3, "Format '%999999999d' invalid" },
    { "FormatWidthThatOverflows", "begin\n  WriteLn(Format('%6666666666d', [1]));\nend.",
        TScriptErrorKind::Runtime, 2, 3, "Format '%6666666666d' invalid" },
    { "FormatPrecisionBeyondTheBound", "begin\n  WriteLn(Format('%.99999f', [1.5]));\nend.",
        TScriptErrorKind::Runtime, 2, 3, "Format '%.99999f' invalid" },
    { "DeepRecursionIsAnErrorNotACrash", "procedure P; begin P end;\nbegin\n  P;\nend.",
        TScriptErrorKind::Runtime, 1, 20, "Stack overflow" },
};

class TScriptErrors : public ::testing::TestWithParam<TErrorCase>
{
};

TEST_P(TScriptErrors, ReportRowColumnAndMessage)
{
    const TErrorCase &c = GetParam();
    TScriptTestEngine engine;
    engine.SetSource(QString::fromUtf8(c.Source));
    ASSERT_FALSE(engine.Execute());
    const TScriptErrorInfo &e = engine.LastError();
    EXPECT_EQ(e.Kind, c.Kind);
    EXPECT_EQ(e.Row, c.Row);
    EXPECT_EQ(e.Col, c.Col);
    EXPECT_TRUE(e.Message.contains(QString::fromUtf8(c.Message), Qt::CaseInsensitive))
        << e.Message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, TScriptErrors, ::testing::ValuesIn(ErrorCases),
    [](const ::testing::TestParamInfo<TErrorCase> &info) { return std::string(info.param.Name); });

// Hostile nesting ends in an error, not in a crash of the parser, compiler or run.
TEST(ScriptErrorLimits, DeepNestingIsRefused)
{
    TScriptTestEngine engine;
    const QString parens = QStringLiteral("var a;\nbegin\n  a := ")
        + QStringLiteral("(").repeated(100000) + QStringLiteral("1")
        + QStringLiteral(")").repeated(100000) + QStringLiteral(";\nend.");
    engine.SetSource(parens);
    EXPECT_FALSE(engine.Compile());
    EXPECT_TRUE(engine.LastError().Message.contains(QLatin1String("nested too deeply")));
    const QString blocks = QStringLiteral("begin ").repeated(100000)
        + QStringLiteral("end ").repeated(99999) + QStringLiteral("end.");
    engine.SetSource(blocks);
    EXPECT_FALSE(engine.Compile());
    EXPECT_TRUE(engine.LastError().Message.contains(QLatin1String("nested too deeply")));
    const QString fine = QStringLiteral("begin WriteLn(") + QStringLiteral("(").repeated(100)
        + QStringLiteral("7") + QStringLiteral(")").repeated(100) + QStringLiteral(") end.");
    EXPECT_EQ(engine.Run(fine), QStringLiteral("7"));
}

// Operator chains and designator chains are built by loops but compiled and run by
// recursion, one level per operator: past the bound they are refused at their line.
TEST(ScriptErrorLimits, LongOperatorChainsAreRefusedAtTheirLine)
{
    struct TChain {
        const char *Name;
        QString Expression;
    };
    const TChain chains[] = {
        { "sum of 20000 terms", QStringLiteral("1") + QStringLiteral("+1").repeated(20000) },
        { "product of 20000 factors", QStringLiteral("1") + QStringLiteral("*1").repeated(20000) },
        { "comparisons of 20000 terms", QStringLiteral("1") + QStringLiteral("=1").repeated(20000) },
        { "20000 signs", QStringLiteral("-").repeated(20000) + QStringLiteral("1") },
        { "20000 members", QStringLiteral("a") + QStringLiteral(".b").repeated(20000) },
        { "20000 indexes", QStringLiteral("a") + QStringLiteral("[1]").repeated(20000) },
        { "sum of 300 terms of sums of 300 terms",
            (QStringLiteral("(1") + QStringLiteral("+1").repeated(300) + QStringLiteral(")+")).repeated(300)
                + QStringLiteral("1") },
    };
    TScriptTestEngine engine;
    for (const TChain &c : chains) {
        SCOPED_TRACE(c.Name);
        engine.SetSource(QStringLiteral("var a;\nbegin\n  a := ") + c.Expression + QStringLiteral(";\nend."));
        EXPECT_FALSE(engine.Compile());
        EXPECT_EQ(engine.LastError().Row, 3);
        EXPECT_TRUE(engine.LastError().Message.contains(QLatin1String("nested too deeply")))
            << engine.LastError().Message.toStdString();
    }
    // Below the bound a chain is compiled and run.
    EXPECT_EQ(engine.Run(QStringLiteral("begin WriteLn(0") + QStringLiteral("+1").repeated(400)
                  + QStringLiteral(") end.")),
        QStringLiteral("400"));
}

// A NUL byte in the text does not end it silently: the rest would be lost unseen.
TEST(ScriptErrorLimits, ANulCharacterIsRefusedWithItsPosition)
{
    TScriptTestEngine engine;
    engine.SetSource(QStringLiteral("begin\n  WriteLn(1);\n") + QChar(0) + QStringLiteral("  WriteLn(2);\nend."));
    EXPECT_FALSE(engine.Compile());
    EXPECT_EQ(engine.LastError().Row, 3);
    EXPECT_EQ(engine.LastError().Col, 1);
    EXPECT_TRUE(engine.LastError().Message.contains(QLatin1String("Illegal character")))
        << engine.LastError().Message.toStdString();
    // Inside a string literal as well: it is no end of the string.
    engine.SetSource(QStringLiteral("begin\n  WriteLn('a") + QChar(0) + QStringLiteral("b');\nend."));
    EXPECT_FALSE(engine.Compile());
    EXPECT_EQ(engine.LastError().Row, 2);
    EXPECT_EQ(engine.LastError().Col, 13);
    EXPECT_TRUE(engine.LastError().Message.contains(QLatin1String("Illegal character in input file: #0")))
        << engine.LastError().Message.toStdString();
    // A width within the bound still pads.
    EXPECT_EQ(engine.Run(QStringLiteral("begin WriteLn(Format('%5d|', [42])) end.")), QStringLiteral("   42|"));
}

// A handler kept by the host after the engine is gone fails instead of running.
TEST(ScriptErrorLimits, CallbackOutlivingItsEngineFails)
{
    TScriptCallback handler;
    {
        TScriptTestEngine engine;
        engine.SetSource(QStringLiteral("procedure H; begin end; begin end."));
        ASSERT_TRUE(engine.Compile());
        handler = engine.Callback(QStringLiteral("H"));
        ASSERT_TRUE(handler);
        EXPECT_NO_THROW(handler({}));
        engine.SetSource(QStringLiteral("begin end."));
        EXPECT_THROW(handler({}), EScriptError); // the routine's program was replaced
    }
    EXPECT_THROW(handler({}), EScriptError);
}

// The message a caller builds from the error, with the text of the row.
TEST(ScriptErrorText, CallerCanQuoteTheRow)
{
    TScriptTestEngine engine;
    engine.SetSource(QStringLiteral("begin\n  SrcLineNr := 1; H:=5;\r\nend."));
    ASSERT_FALSE(engine.Compile());
    const TScriptErrorInfo &e = engine.LastError();
    EXPECT_EQ(QStringLiteral("Error in Row %1, Col %2: %3 \"%4\"")
                  .arg(e.Row)
                  .arg(e.Col)
                  .arg(e.Message, engine.SourceLine(e.Row)),
        QStringLiteral("Error in Row 2, Col 3: Undeclared identifier: 'SrcLineNr' \"  SrcLineNr := "
                       "1; H:=5;\""));
}

TEST(ScriptErrorText, ErrorInScriptUnitNamesTheUnit)
{
    TScriptTestEngine engine;
    engine.AddScriptUnit(QStringLiteral("Cycles"),
        QStringLiteral("unit Cycles;\nprocedure Cyc;\nbegin\n  Undefined := 1;\nend;\nend."));
    engine.SetSource(QStringLiteral("uses Cycles;\nbegin Cyc end."));
    ASSERT_FALSE(engine.Execute());
    EXPECT_EQ(engine.LastError().UnitName, QStringLiteral("Cycles"));
    EXPECT_EQ(engine.LastError().Row, 4);
    EXPECT_EQ(engine.SourceLine(4, QStringLiteral("Cycles")), QStringLiteral("  Undefined := 1;"));
}

} // namespace

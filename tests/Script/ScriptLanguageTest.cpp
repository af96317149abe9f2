// The language, construct by construct: each case is a script and the lines its
// WriteLn calls produce (joined by "|").

#include "ScriptTestHost.h"

#include <gtest/gtest.h>

namespace
{

struct TLanguageCase {
    const char *Name;
    const char *Source;
    const char *Expected;
};

void PrintTo(const TLanguageCase &c, std::ostream *os)
{
    *os << c.Name;
}

const TLanguageCase LanguageCases[] = {
    // literals and text forms
    { "IntegerFloatString",
        "begin WriteLn(42, ' ', 1.5, ' ', 'it''s', #65#$42, ' ', 1E20, ' ', 0.00001) end.",
        "42 1.5 it'sAB 1E20 1E-5" },
    { "BooleansAsText", "begin WriteLn(True, ' ', False, ' ', not True) end.", "True False False" },
    { "HexLiteral", "begin WriteLn($FF + 1) end.", "256" },
    { "CommentsAllKinds", "begin // line\n { brace } (* star\n *) WriteLn('ok') end.", "ok" },
    { "CaseInsensitive", "VAR X: integer; BEGIN x := 3; writeln(X) END.", "3" },
    // precedence
    { "MulBeforeAdd", "begin WriteLn(2 + 3 * 4, ' ', (2 + 3) * 4) end.", "14 20" },
    { "UnaryMinus", "begin WriteLn(-2 * 3, ' ', 5 - -2) end.", "-6 7" },
    { "DivMod", "begin WriteLn(17 div 5, ' ', 17 mod 5, ' ', -7 div 2, ' ', -7 mod 2) end.",
        "3 2 -3 -1" },
    // DIV and MOD of variables by constants, truncated towards zero, at the ends of the
    // 32-bit range, beyond it, and by divisors outside 2 .. 2^31 - 1.
    { "DivModOfVariablesByConstants",
        "var a, b, c, d; begin a := -2147483648; b := 2147483647; c := 4294967296; d := -7; "
        "WriteLn(a div 7, ' ', a mod 7, ' ', b div 7, ' ', b mod 7, ' ', b div 2147483647); "
        "WriteLn(c div 7, ' ', c mod 7, ' ', d div 7, ' ', d mod 7, ' ', d div 2, ' ', d mod 2); "
        "WriteLn(d div 1, ' ', a mod 1, ' ', c mod 3000000000, ' ', d mod 3000000000) end.",
        "-306783378 -2 306783378 1 1|613566756 4 -1 0 -3 -1|-7 0 1294967296 -7" },
    { "DivModOfLocals",
        "procedure P; var x, y; begin x := -15; y := 4; WriteLn(x div 4, ' ', x mod 4, ' ', "
        "x div y, ' ', x mod y) end; begin P end.",
        "-3 -3 -3 -3" },
    // The left operand is read before the right one is evaluated.
    { "LeftOperandReadFirst",
        "var g; function F: Integer; begin g := 10; Result := 1 end; "
        "begin g := 1; WriteLn(g + F, ' ', F + g, ' ', g * 2 + F) end.",
        "2 11 21" },
    { "SlashIsFloat", "begin WriteLn(7 / 2, ' ', 6 / 3) end.", "3.5 2" },
    { "AndBindsTighterThanOr", "begin WriteLn(True or False and False) end.", "True" },
    { "ComparisonAfterBoolean", "begin WriteLn((1 < 2) and (3 > 2)) end.", "True" },
    { "BitwiseOnIntegers",
        "begin WriteLn(12 and 10, ' ', 12 or 3, ' ', 6 xor 3, ' ', 1 shl 4, ' ', 256 shr 2) end.",
        "8 15 5 16 64" },
    { "NotOnInteger", "begin WriteLn(not 0) end.", "-1" },
    // variant conversions
    { "StringPlusNumber", "var a; begin a := '3'; WriteLn(a + 4, ' ', a * '2', ' ', a + 'x') end.",
        "7 6 3x" },
    { "UnassignedIsZeroOrEmpty", "var a, b; begin WriteLn(a + 1, '[', b, ']', VarIsEmpty(a)) end.",
        "1[]True" },
    { "IntegerOverflowBecomesFloat", "var a; begin a := 9223372036854775807; WriteLn(a + 1) end.",
        "9.22337203685478E18" },
    { "TypedIntegerRounds",
        "var i: Integer; begin i := 7 / 2; WriteLn(i); i := 2.5; WriteLn(i) end.", "4|2" },
    { "TypedStringConverts", "var s: string; begin s := 12; WriteLn(s + '3') end.", "123" },
    { "TypedDefaults",
        "var i: Integer; d: Double; s: string; b: Boolean; begin WriteLn(i, d, '[', s, ']', b) "
        "end.",
        "00[]False" },
    { "NullPropagates", "var a; begin a := Null + 1; WriteLn(VarIsNull(a), ' ', Null = Null) end.",
        "True False" },
    { "StringComparison", "begin WriteLn('abc' < 'abd', ' ', 'a' = 'a', ' ', '10' = 10) end.",
        "True True True" },
    { "BooleanFromString", "var b: Boolean; begin b := 'true'; WriteLn(b) end.", "True" },
    // sets and arrays
    { "SetMembership",
        "begin WriteLn(3 in [1, 2..4], ' ', 7 in [1..5], ' ', 'W2' in ['W1', 'W2']) end.",
        "True False True" },
    { "SetOfCharRange", "begin WriteLn('c' in ['a'..'e'], ' ', 'z' in ['a'..'e']) end.",
        "True False" },
    { "ArrayLiteralIndex",
        "var a; begin a := [10, 20, 30]; WriteLn(a[1], ' ', Length(a), ' ', High(a)) end.",
        "20 3 2" },
    { "StaticArrayBounds",
        "var a: array[1..3] of Integer; i: Integer;\nbegin for i := 1 to 3 do a[i] := i * i; "
        "WriteLn(a[1] + a[2] + a[3], ' ', Low(a)) end.",
        "14 1" },
    { "ArraysAreValues", "var a, b; begin a := [1, 2]; b := a; b[0] := 9; WriteLn(a[0], b[0]) end.",
        "19" },
    { "SetLengthGrows", "var a; begin SetLength(a, 3); a[2] := 'x'; WriteLn(Length(a), a[2]) end.",
        "3x" },
    { "StringIndex", "var s: string; begin s := 'abc'; s[2] := 'X'; WriteLn(s[1], s) end.",
        "aaXc" },
    // statements
    { "IfElse", "var a; begin a := 5; if a > 3 then WriteLn('big') else WriteLn('small') end.",
        "big" },
    { "DanglingElse", "begin if True then if False then WriteLn(1) else WriteLn(2) end.", "2" },
    { "CaseWithRangesAndElse",
        "var i; begin for i := 0 to 4 do case i of 0: WriteLn('zero'); 1, 2: WriteLn('few'); 3..9: "
        "WriteLn('many') end;\n case 'b' of 'a': WriteLn('A') else WriteLn('not a') end end.",
        "zero|few|few|many|many|not a" },
    { "ForDownto",
        "var i, s; begin s := ''; for i := 3 downto 1 do s := s + IntToStr(i); WriteLn(s) end.",
        "321" },
    { "ForEmptyRange", "var i; begin for i := 3 to 1 do WriteLn(i); WriteLn('done') end.", "done" },
    { "WhileBreakContinue",
        "var i, s; begin i := 0; s := 0; while True do begin Inc(i); if i > 10 then Break; if "
        "Odd(i) then Continue; s := s + i end; WriteLn(s) end.",
        "30" },
    { "RepeatUntil", "var i; begin i := 0; repeat Inc(i, 2) until i >= 7; WriteLn(i) end.", "8" },
    { "IncDec", "var i; begin i := 5; Inc(i); Dec(i, 3); WriteLn(i) end.", "3" },
    { "ExitFromProcedure",
        "procedure P; begin WriteLn('a'); Exit; WriteLn('b') end; begin P; WriteLn('c') end.",
        "a|c" },
    { "ExitWithValue",
        "function F(x): Integer; begin if x > 0 then Exit(1); Result := -1 end;\nbegin "
        "WriteLn(F(5), F(-5)) end.",
        "1-1" },
    { "ExitFromMain", "begin WriteLn('a'); Exit; WriteLn('b') end.", "a" },
    { "BreakInsideFinally",
        "var i; begin for i := 1 to 5 do try if i = 2 then Break finally WriteLn('f', i) end; "
        "WriteLn('end') end.",
        "f1|f2|end" },
    // routines
    { "FunctionResultByName",
        "function Sq(x: Integer): Integer; begin Sq := x * x end; begin WriteLn(Sq(7)) end.",
        "49" },
    { "Recursion",
        "function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - "
        "1) + Fib(n - 2) end;\nbegin WriteLn(Fib(20)) end.",
        "6765" },
    { "VarParameters",
        "procedure Swap(var a, b); var t; begin t := a; a := b; b := t end;\nvar x, y; begin x := "
        "1; y := 'two'; Swap(x, y); WriteLn(x, y) end.",
        "two1" },
    { "VarParameterPassedOn",
        "procedure Add(var a; n); begin a := a + n end; procedure Twice(var b); begin Add(b, 1); "
        "Add(b, 1) end;\nvar v; begin v := 5; Twice(v); WriteLn(v) end.",
        "7" },
    { "ValueParameterIsCopy",
        "procedure P(a); begin a := 99 end; var x; begin x := 1; P(x); WriteLn(x) end.", "1" },
    { "DefaultParameters",
        "function F(a; b: Integer = 10): Integer; begin Result := a + b end;\nbegin WriteLn(F(1), "
        "' ', F(1, 2)) end.",
        "11 3" },
    { "LocalsAreFreshPerCall",
        "function F: Integer; var n: Integer; begin n := n + 1; Result := n end;\nbegin WriteLn(F, "
        "F) end.",
        "11" },
    { "ForwardDeclaration",
        "function IsEven(n): Boolean; forward;\nfunction IsOdd(n): Boolean; begin if n = 0 then "
        "Result := False else Result := IsEven(n - 1) end;\nfunction IsEven(n): Boolean; begin if "
        "n = 0 then Result := True else Result := IsOdd(n - 1) end;\nbegin WriteLn(IsEven(10), "
        "IsOdd(7)) end.",
        "TrueTrue" },
    { "ConstantsAndUntypedVars",
        "const A = 2; B = A * 3; S = 'x' + 'y';\nvar V;\nbegin V := B; WriteLn(V, S) end.", "6xy" },
    { "RoutineCalledBeforeItsTextPosition",
        "procedure A; begin B end;\nprocedure B; begin WriteLn('b') end;\nbegin A end.", "b" },
    // exceptions
    { "RaiseAndCatch",
        "begin try raise Exception.Create('boom') except on E: Exception do WriteLn('got ', "
        "E.Message) end end.",
        "got boom" },
    { "RuntimeErrorCatchable",
        "var a; begin a := 0; try WriteLn(1 div a) except on E: Exception do WriteLn(E.Message) "
        "end end.",
        "Division by zero" },
    { "ConversionErrorCatchable", "var a; begin try a := 'x' * 2 except WriteLn('bad') end end.",
        "bad" },
    { "FinallyRunsOnError",
        "begin try try raise Exception.Create('e') finally WriteLn('cleanup') end except "
        "WriteLn('handled') end end.",
        "cleanup|handled" },
    { "ReRaise",
        "begin try try raise Exception.Create('inner') except WriteLn('log'); raise end except on "
        "E: Exception do WriteLn(E.Message) end end.",
        "log|inner" },
    { "ExceptElse",
        "begin try raise 'plain' except on E: Exception do WriteLn('exc') else WriteLn('other') "
        "end end.",
        "other" },
    { "ExceptionFromCalledRoutine",
        "procedure P; begin raise Exception.Create('deep') end;\nbegin try P except on E: "
        "Exception do WriteLn(E.Message) end end.",
        "deep" },
    { "ObjectIsAndAs",
        "var e; begin e := Exception.Create('m'); WriteLn(e is Exception, ' ', (e as "
        "Exception).Message) end.",
        "True m" },
    { "ShortCircuit",
        "function Boom: Boolean; begin raise Exception.Create('evaluated') end;\nbegin "
        "WriteLn(False and Boom, ' ', True or Boom) end.",
        "False True" },
};

// The standard routines a host may register.
const TLanguageCase StandardRoutineCases[] = {
    { "Format",
        "begin WriteLn(Format('%d|%5.2f|%s|%-3s|%x|%%', [42, 3.14159, 'ab', 'c', 255])) end.",
        "42| 3.14|ab|c  |FF|%" },
    { "CopyPosLength",
        "begin WriteLn(Copy('Hello', 2, 3), Pos('l', 'Hello'), Length('Hello'), Copy('ab', 5, 1), "
        "'.') end.",
        "ell35." },
    { "Conversions",
        "begin WriteLn(IntToStr(7) + FloatToStr(0.1), ' ', StrToIntDef('x', -1), ' ', StrToFloat(' "
        "2.5 ') * 2) end.",
        "70.1 -1 5" },
    { "RoundingIsBankers",
        "begin WriteLn(Round(2.5), Round(3.5), Round(-2.5), Trunc(-2.7), ' ', Int(2.7), ' ', "
        "Frac(2.5)) end.",
        "24-2-2 2 0.5" },
    { "CaseAndTrim",
        "begin WriteLn(UpperCase('aB'), LowerCase('aB'), '[', Trim('  x  '), ']') end.",
        "ABab[x]" },
    { "MathRoutines",
        "begin WriteLn(Abs(-3), ' ', Sqrt(16), ' ', Sqr(3), ' ', Min(2, 5), Max(2, 5), ' ', "
        "Odd(3)) end.",
        "3 4 9 25 True" },
    { "BadIntegerText", "begin\n  WriteLn(StrToInt('1x'));\nend.",
        "ERROR 2:3 '1x' is not a valid integer value" },
};

class TScriptLanguage : public ::testing::TestWithParam<TLanguageCase>
{
};

TEST_P(TScriptLanguage, RunsAsExpected)
{
    TScriptTestEngine engine;
    const QString result = engine.Run(QString::fromUtf8(GetParam().Source));
    const QString expected = QString::fromUtf8(GetParam().Expected);
    EXPECT_EQ(result.toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(StandardRoutines, TScriptLanguage,
    ::testing::ValuesIn(StandardRoutineCases),
    [](const ::testing::TestParamInfo<TLanguageCase> &info) {
        return std::string(info.param.Name);
    });

INSTANTIATE_TEST_SUITE_P(Cases, TScriptLanguage, ::testing::ValuesIn(LanguageCases),
    [](const ::testing::TestParamInfo<TLanguageCase> &info) {
        return std::string(info.param.Name);
    });

} // namespace

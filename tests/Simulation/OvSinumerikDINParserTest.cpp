#include "Simulation/OvSinumerikDINParser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace
{

struct TDinParseResult {
    QStringList Script;
    QStringList Errors;
};

TDinParseResult ParseDin(const QStringList &Program)
{
    TSinumerikDINParser parser;
    TDinParseResult result;
    parser.Parse(Program, result.Script);
    result.Errors = parser.Errors();
    return result;
}

struct TDinLineCase {
    const char *Nc;
    const char *Script; // the script line of NC line 1
};

// Read against the translation table: words and assignments end with Execute, calls do
// not, omitted arguments are Unassigned, literals are rewritten for the script. As on the
// control, R0 to R99 are the R parameters, Ln calls subprogram Ln after the block's own
// words, DIV and MOD stay words of their own, and a comment runs to the line's end.
const TDinLineCase DinLineCases[] = {
    { "", "  SrcLineNr := 1;" },
    { "   ; only a comment", "  SrcLineNr := 1;" },
    { "N20 G1 X100 Y-50.5 F3000", "  SrcLineNr := 1; G:=1; X:=100; Y:=-50.5; F:=3000; Execute;" },
    { "TRANS X10 Y20", "  SrcLineNr := 1; TRANS; X:=10; Y:=20; Execute;" },
    { "CYCLE81(10,,2)", "  SrcLineNr := 1; CYCLE81(10,Unassigned,2);" },
    { "MYPROC()", "  SrcLineNr := 1; MYPROC(Unassigned);" },
    { "MYPROC(,5)", "  SrcLineNr := 1; MYPROC(Unassigned,5);" },
    { "MYPROC(1,,,4)", "  SrcLineNr := 1; MYPROC(1,Unassigned,Unassigned,4);" },
    { "MYPROC", "  SrcLineNr := 1; MYPROC;" },
    { "R1=R2 - 5", "  SrcLineNr := 1; R[1]:=R[2]-5; Execute;" },
    // After an operand a sign is the operator; elsewhere it belongs to the number.
    { "R1=R2-5", "  SrcLineNr := 1; R[1]:=R[2]-5; Execute;" },
    { "R1=10-4 R2=2+3", "  SrcLineNr := 1; R[1]:=10-4; R[2]:=2+3; Execute;" },
    { "R3=SQRT(9+16)-(1)-1.5", "  SrcLineNr := 1; R[3]:=SQRT(9+16)-(1)-1.5; Execute;" },
    { "R4=R[1]-1 R5=AA+.5", "  SrcLineNr := 1; R[4]:=R[1]-1; R[5]:=AA+0.5; Execute;" },
    { "R6=-2*-3+(-4) X=R1/-2", "  SrcLineNr := 1; R[6]:=-2*-3+(-4); X:=R[1]/-2; Execute;" },
    // The control's angle functions (degrees) are not the script's (radians).
    { "R2=SIN(R1)*100 R3=cos (60) SIN=1", "  SrcLineNr := 1; R[2]:=NcSIN(R[1])*100; R[3]:=NcCOS(60); SIN:=1; Execute;" },
    { "R4=ATAN2(1,-1)+ASIN(.5)-Acos(R1)+TAN(45)",
      "  SrcLineNr := 1; R[4]:=NcATAN2(1,-1)+NcASIN(0.5)-NcACOS(R[1])+NcTAN(45); Execute;" },
    { "G1 X-5 Y+3 Z=-1", "  SrcLineNr := 1; G:=1; X:=-5; Y:=+3; Z:=-1; Execute;" },
    { "R1=R2 DIV 3", "  SrcLineNr := 1; R[1]:=R[2] DIV 3; Execute;" },
    { "R99=7 MOD R0", "  SrcLineNr := 1; R[99]:=7 MOD R[0]; Execute;" },
    { "X=R1*R[2]", "  SrcLineNr := 1; X:=R[1]*R[2]; Execute;" },
    { "L10", "  SrcLineNr := 1; L10;" },
    { "N10 G1 X5 L0010", "  SrcLineNr := 1; G:=1; X:=5; Execute; L0010;" },
    { "P3 L10", "  SrcLineNr := 1; L10; L10; L10;" },
    { "L7 P2 X1", "  SrcLineNr := 1; X:=1; Execute; L7; L7;" },
    { "P3", "  SrcLineNr := 1; P:=3; Execute;" },
    { "L7 P0", "  SrcLineNr := 1; P:=0; Execute; L7;" },
    { "X1.5EX2 Y-.5 Z5.", "  SrcLineNr := 1; X:=1.5E2; Y:=-0.5; Z:=5.0; Execute;" },
    { "x10 y2.5", "  SrcLineNr := 1; x:=10; y:=2.5; Execute;" },
    { "MSG(\"a'b\")", "  SrcLineNr := 1; MSG('a''b');" },
    { "R1='HFF'", "  SrcLineNr := 1; R[1]:=$FF; Execute;" },
    { "R1='hab'", "  SrcLineNr := 1; R[1]:=$AB; Execute;" },
    { "R1='B101'", "  SrcLineNr := 1; R[1]:='B101'; Execute;" },
    { "DEF REAL AA1=5, BB", "  SrcLineNr := 1; AA1:=5;" },
    { "DEF STRING[10] SS=\"x\"", "  SrcLineNr := 1; SS:='x';" },
    { "R[3]=1.5EX3", "  SrcLineNr := 1; R[3]:=1.5E3; Execute;" },
    { "R[3]=-2.ex-1", "  SrcLineNr := 1; R[3]:=-2.0E-1; Execute;" },
    { "$P_UIFR[1]=2", "  SrcLineNr := 1; $P_UIFR[1]:=2; Execute;" },
    { "G2 X10 Y0 CR=-50", "  SrcLineNr := 1; G:=2; X:=10; Y:=0; CR:=-50; Execute;" },
    { "C=DC(350)", "  SrcLineNr := 1; C:=DC(350); Execute;" },
    { "/N10 G0 X0", "  SrcLineNr := 1; G:=0; X:=0; Execute;" },
    { ":10 M30", "  SrcLineNr := 1; M:=30; Execute;" },
    { "AROT Z45 MIRROR CIP", "  SrcLineNr := 1; AROT; Z:=45; MIRROR; CIP; Execute;" },
    { "R1=(R2 + 1)*-R3", "  SrcLineNr := 1; R[1]:=(R[2]+1)*-R[3]; Execute;" },
    { "R1=R2==R3", "  SrcLineNr := 1; R[1]:=R[2]==R[3]; Execute;" },
    { "G0 X10\tY5", "  SrcLineNr := 1; G:=0; X:=10; Y:=5; Execute;" },
    { "G0 X10 ; rest\tY5 ä€", "  SrcLineNr := 1; G:=0; X:=10; Execute;" },
    { "AB1", "  SrcLineNr := 1; AB1;" },
    { "X_1=3", "  SrcLineNr := 1; X_1:=3; Execute;" },
};

TEST(SinumerikDINParser, TranslatesOneLine)
{
    for (const TDinLineCase &c : DinLineCases) {
        const TDinParseResult result = ParseDin({ QString::fromUtf8(c.Nc) });
        EXPECT_TRUE(result.Errors.isEmpty()) << c.Nc << ": " << result.Errors.join('|').toStdString();
        ASSERT_EQ(result.Script.size(), 1) << c.Nc;
        EXPECT_EQ(result.Script[0].toStdString(), c.Script) << c.Nc;
    }
}

TEST(SinumerikDINParser, EveryNcLineGivesOneScriptLine)
{
    const TDinParseResult result = ParseDin({ QStringLiteral("%MAIN"), QStringLiteral("G0 X0"),
                                              QString(), QStringLiteral("N30"),
                                              QStringLiteral("; end") });
    // A block number alone is not a block: the grammar needs an element after it.
    ASSERT_EQ(result.Errors.size(), 1);
    EXPECT_EQ(result.Errors[0].left(24), QStringLiteral("Line 4 - Syntax error: '"));
    ASSERT_EQ(result.Script.size(), 3) << "the lines before the error";
    EXPECT_EQ(result.Script[0], QStringLiteral("  SrcLineNr := 1;"));
    EXPECT_EQ(result.Script[1], QStringLiteral("  SrcLineNr := 2; G:=0; X:=0; Execute;"));
    EXPECT_EQ(result.Script[2], QStringLiteral("  SrcLineNr := 3;"));

    const TDinParseResult fine = ParseDin({ QStringLiteral("%MAIN"), QStringLiteral("G0 X0"),
                                            QString(), QStringLiteral("N30 M30"),
                                            QStringLiteral("; end") });
    EXPECT_TRUE(fine.Errors.isEmpty());
    ASSERT_EQ(fine.Script.size(), 5);
    EXPECT_EQ(fine.Script[3], QStringLiteral("  SrcLineNr := 4; M:=30; Execute;"));
    EXPECT_EQ(fine.Script[4], QStringLiteral("  SrcLineNr := 5;"));
}

struct TDinErrorCase {
    QStringList Program;
    const char *Error;
};

TEST(SinumerikDINParser, ReportsTheFirstErrorWithItsLine)
{
    const TDinErrorCase cases[] = {
        { {}, "Line 1 - Syntax error: '%s' expected" },
        { { "G0", "R1=R2 5" }, "Line 2 - Syntax error: '%s' expected" },
        { { "G0 X1\nG1 X2" }, "Line 1 - Lexical Error: Cannot recognize token: \n" },
        { { "G0", "G1 X\"1" }, "Line 2 - Lexical Error: Cannot recognize token: \"" },
        { { "R1='HZZ'" }, "Line 1 - Lexical Error: Cannot recognize token: '" },
        { { "G1 X1 #" }, "Line 1 - Lexical Error: Cannot recognize token: #" },
        { { "DEF REAL B2" }, "Line 1 - Syntax error: '%s' expected" },
        { { "G1 X1 \xe2\x82\xac ; \xe2\x82\xac" }, "Line 1 - Lexical Error: Cannot recognize token: \xe2\x82\xac" },
    };
    for (const TDinErrorCase &c : cases) {
        const TDinParseResult result = ParseDin(c.Program);
        ASSERT_EQ(result.Errors.size(), 1) << c.Error;
        const QString expected = QString::fromUtf8(c.Error);
        if (expected.contains(QLatin1String("%s"))) {
            const QString prefix = expected.left(expected.indexOf(QLatin1String("%s")));
            EXPECT_TRUE(result.Errors[0].startsWith(prefix)) << result.Errors[0].toStdString();
            EXPECT_TRUE(result.Errors[0].endsWith(QLatin1String("' expected")));
        } else {
            EXPECT_EQ(result.Errors[0].toStdString(), expected.toStdString());
        }
    }
}

TEST(SinumerikDINParser, SyntaxErrorNamesTheExpectedTerminals)
{
    const TDinParseResult result = ParseDin({ QStringLiteral("R1=R2 5") });
    ASSERT_EQ(result.Errors.size(), 1);
    // After R2 (an address with extension) an operator may follow or the line may end;
    // a second number cannot.
    EXPECT_TRUE(result.Errors[0].contains(QLatin1String("NewLine"))) << result.Errors[0].toStdString();
    EXPECT_TRUE(result.Errors[0].contains(QLatin1String(" + "))) << result.Errors[0].toStdString();
}

TEST(SinumerikDINParser, CarriageReturnAloneEndsALine)
{
    const TDinParseResult result = ParseDin({ QStringLiteral("G0 X1\rG1 X2") });
    EXPECT_TRUE(result.Errors.isEmpty());
    ASSERT_EQ(result.Script.size(), 2) << "one NC line in the list, two for the control";
    EXPECT_EQ(result.Script[1], QStringLiteral("  SrcLineNr := 2; G:=1; X:=2; Execute;"));
}

TEST(SinumerikDINParser, ParseFileSplitsEveryKindOfLineBreak)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("prog.mpf"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("G0 X1\r\nG0 X2\nG0 X3\rG0 X4");
    file.close();
    TSinumerikDINParser parser;
    QStringList script;
    parser.ParseFile(name, script);
    EXPECT_TRUE(parser.Errors().isEmpty());
    ASSERT_EQ(script.size(), 4);
    EXPECT_EQ(script[3], QStringLiteral("  SrcLineNr := 4; G:=0; X:=4; Execute;"));

    QStringList kept { QStringLiteral("kept") };
    parser.ParseFile(dir.filePath(QStringLiteral("missing.mpf")), kept);
    EXPECT_EQ(kept, QStringList { QStringLiteral("kept") });
}

TEST(SinumerikDINParser, LongProgramsDoNotExhaustTheParserStack)
{
    QStringList program;
    for (int i = 0; i < 20000; ++i)
        program << QStringLiteral("N%1 G1 X%2 Y=R1 + %2 F6000").arg(i).arg(i % 700);
    const TDinParseResult result = ParseDin(program);
    EXPECT_TRUE(result.Errors.isEmpty()) << result.Errors.join('|').toStdString();
    ASSERT_EQ(result.Script.size(), 20000);
    EXPECT_EQ(result.Script.last(),
              QStringLiteral("  SrcLineNr := 20000; G:=1; X:=399; Y:=R[1]+399; F:=6000; Execute;"));
}

// Asks for the end from inside the run, as another thread would while the worker parses.
class TDinParserStoppingAtLine : public TSinumerikDINParser
{
public:
    int StopLine = 0;

protected:
    void HandleReduction(int Rule, const TParseToken *Tokens, int Count) override
    {
        TSinumerikDINParser::HandleReduction(Rule, Tokens, Count);
        if (SrcLineNr() == StopLine)
            Terminate();
    }
};

TEST(SinumerikDINParser, TerminateEndsTheParseQuietly)
{
    QStringList program;
    for (int i = 0; i < 1000; ++i)
        program << QStringLiteral("G1 X%1").arg(i % 100);
    TDinParserStoppingAtLine parser;
    parser.StopLine = 100;
    QStringList script;
    parser.Parse(program, script);
    EXPECT_TRUE(parser.Terminated());
    EXPECT_TRUE(parser.Errors().isEmpty());
    EXPECT_EQ(script.size(), 99);

    parser.StopLine = -1;
    parser.Parse(program, script);
    EXPECT_FALSE(parser.Terminated()) << "a new parse starts afresh";
    EXPECT_EQ(script.size(), 1000);
}

TEST(SinumerikDINParser, CallArgumentsFillOmittedOnes)
{
    EXPECT_EQ(SimCallArguments(QStringLiteral("(1,,3)")), QStringLiteral("1,Unassigned,3"));
    EXPECT_EQ(SimCallArguments(QStringLiteral("()")), QStringLiteral("Unassigned"));
    EXPECT_EQ(SimCallArguments(QStringLiteral("(,5)")), QStringLiteral("Unassigned,5"));
    EXPECT_EQ(SimCallArguments(QStringLiteral("(5,)")), QStringLiteral("5,Unassigned"));
    EXPECT_EQ(SimCallArguments(QStringLiteral("(a,b)")), QStringLiteral("a,b"));
}

} // namespace

// The grammar layer: reductions arrive with the language's rule numbers and the tokens
// of the rule body; grammar-level failures carry the fixed texts and the line.

#include "Parser/EkExtendedArray.h"
#include "Parser/EkGrammars.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

// Records every reduction as "rule:token texts" (terminals only).
class TRecorder : public TTypedParserBase<int>
{
public:
    explicit TRecorder(const TGrammar &Grammar)
        : TTypedParserBase<int>(Grammar)
    {
    }

    // Grows over the recorder's whole life. Nothing here clears it, so a second Parse on the same
    // recorder would append to the first one's list.
    QStringList Reductions;

protected:
    // Called once for each completed rule, inner rules first. The returned number is what the
    // enclosing rule later finds in the Data of the token standing for this part, and rule 27
    // below depends on that. For "1, 2.5e1" the last element is reduced first by rule 28 and gives
    // 1, then rule 27 reads that 1 from Tokens[2] and returns 2.
    qint64 Reduce(int Rule, const TParseToken *Tokens, int Count) override
    {
        QStringList Texts;
        // A token standing for an already reduced part yields the source text it covers, spaces
        // included, such as "1, 2.5e1".
        for (int I = 0; I < Count; ++I)
            Texts << TokenText(Tokens[I]);
        Reductions << QStringLiteral("%1:%2").arg(Rule).arg(Texts.join(QLatin1Char('|')));
        // Lists count their elements, as the languages do for argument lists.
        if (Rule == 27)
            return Tokens[2].Data + 1;
        return Rule == 28 ? 1 : 0;
    }
};

TEST(GrammarLayer, ReductionsCarryRuleNumbersAndTokens)
{
    TRecorder Parser(ExpressionsGrammar);
    Parser.Parse(QStringLiteral("-a * F(1, 2.5e1)"));
    // The order shows the precedence: "-a" is complete (rule 18) before the product (rule 12) is.
    // The argument list is built from its right end, so 28 precedes 27.
    const QStringList Expected = {
        QStringLiteral("30:a"),
        QStringLiteral("18:-|a"),
        QStringLiteral("31:1"),
        QStringLiteral("34:2.5e1"),
        QStringLiteral("28:2.5e1"),
        QStringLiteral("27:1|,|2.5e1"),
        QStringLiteral("26:F|(|1, 2.5e1|)"),
        QStringLiteral("12:-a|*|F(1, 2.5e1)"),
    };
    // Joined into one string so that a failure prints the whole sequence instead of a single
    // differing element.
    EXPECT_EQ(Parser.Reductions.join(QLatin1Char(' ')).toStdString(),
        Expected.join(QLatin1Char(' ')).toStdString());
}

struct TErrorCase {
    const char *Name;
    // A pointer to the grammar, so the static table below stores just an address and does not
    // depend on the grammar being initialised before it.
    const TGrammar *Grammar;
    // UTF-8, as is Message. The test decodes the one and encodes the raised text to compare it
    // with the other.
    const char *Text;
    const char *Message;
};

class GrammarErrors : public ::testing::TestWithParam<TErrorCase>
{
};

TEST_P(GrammarErrors, RaiseTheFixedTexts)
{
    TRecorder Parser(*GetParam().Grammar);
    try {
        Parser.Parse(QString::fromUtf8(GetParam().Text));
        // FAIL returns from the test, so the check for reuse below runs only after an error was
        // really raised.
        FAIL() << "no error";
    } catch (const EParseError &E) {
        EXPECT_EQ(E.Message().toStdString(), GetParam().Message);
    }
    // The parser stays usable.
    EXPECT_NO_THROW(Parser.Parse(QStringLiteral("1")));
}

const TErrorCase ErrorCases[] = {
    { "EmptyExpression", &ExpressionsGrammar, "",
        "Line 1 - Syntax error: '- ( DecLiteral FloatLiteral HexLiteral Identifier NOT "
        "RealLiteral' expected" },
    { "UnknownCharacter", &ExpressionsGrammar, "1 ? 2",
        "Line 1 - Lexical Error: Cannot recognize token: ?" },
    { "NonAsciiLetter", &ExpressionsGrammar, "\xC3\xA4rger",
        "Line 1 - Lexical Error: Cannot recognize token: \xC3\xA4" },
    { "LineOfTheToken", &ExpressionsGrammar, "1 +\r\n2 +\r\n) ",
        "Line 3 - Syntax error: '- ( DecLiteral FloatLiteral HexLiteral Identifier NOT "
        "RealLiteral' expected" },
    { "KeywordsInAnyCase", &ExpressionsGrammar, "1 and",
        "Line 1 - Syntax error: '- ( DecLiteral FloatLiteral HexLiteral Identifier NOT "
        "RealLiteral' expected" },
    { "NoCommentsInExpressions", &ExpressionsGrammar, "1 { x }",
        "Line 1 - Lexical Error: Cannot recognize token: {" },
    { "UnclosedNestedComment", &FunctionsGrammar, "{ a { b } \n", "Line 2 - Comment Error" },
    { "FunctionsAtEnd", &FunctionsGrammar, "PROCEDURE P; BEGIN END",
        "Line 1 - Syntax error: '; ELSE END UNTIL' expected" },
};
// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(GrammarLayer, GrammarErrors, ::testing::ValuesIn(ErrorCases),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(GrammarLayer, PiIsAConstantAndCannotBeAssigned)
{
    TRecorder Parser(ExpressionsGrammar);
    // Shared by both handlers. It stays 0 through the loop because pi is settled before either
    // handler is asked.
    int Asked = 0;
    Parser.SetOnGetVar([&](TParserBase &, const QString &, TValue &, bool &) { ++Asked; });
    Parser.SetOnSetVar([&](TParserBase &, const QString &, const TValue &, bool &) { ++Asked; });
    for (const char *Name : { "pi", "PI", "Pi" }) {
        EXPECT_EQ(Parser.GetVariable(QString::fromLatin1(Name)).Float(), ExtendedPi);
        // Assigning is ignored without an error. The next round reads the constant under another
        // spelling and would see 3 if the value had been stored.
        EXPECT_NO_THROW(Parser.SetVariable(QString::fromLatin1(Name), TValue::FromInteger(3)));
    }
    EXPECT_EQ(Asked, 0);
    try {
        // The handler is asked once but leaves its arguments untouched, so the lookup fails. This
        // text carries no line number, unlike the grammar errors.
        Parser.GetVariable(QStringLiteral("x"));
        FAIL();
    } catch (const EParseError &E) {
        EXPECT_EQ(E.Message().toStdString(), "variable \"x\" not found");
    }
    EXPECT_EQ(Asked, 1);
}

TEST(GrammarLayer, StackGrowsAndPops)
{
    TRecorder Parser(ExpressionsGrammar);
    for (int I = 1; I <= 100; ++I)
        Parser.Push(I);
    // Values come back last in, first out: 100 is popped first and 1 last.
    for (int I = 100; I >= 1; --I)
        EXPECT_EQ(Parser.Pop(), I);
}

TEST(ExtendedArray, CopiesSlicesAsDoubles)
{
    // These values are exact in binary, so converting them to double loses nothing and comparing
    // with == is sound.
    const TExtendedDynArray Source = { 1.5L, 2.5L, 3.5L, 4.5L };
    EXPECT_EQ(CopyExtendedArray(Source), (TDoubleDynArray { 1.5, 2.5, 3.5, 4.5 }));
    EXPECT_EQ(CopyExtendedArray(Source, 2), (TDoubleDynArray { 3.5, 4.5 }));
    // The numbers are the first and the last index, both included: 1 and 2 select 2.5 and 3.5. A
    // last index before the first, as in 3 and 1, gives an empty array.
    EXPECT_EQ(CopyExtendedArray(Source, 1, 2), (TDoubleDynArray { 2.5, 3.5 }));
    EXPECT_TRUE(CopyExtendedArray(Source, 3, 1).empty());
}

TEST(ValueText, FloatsInTheGeneralFormat)
{
    // The text holds at most 15 significant digits, so 2/3 is rounded to end in 7. 999999999999999
    // just fits, while 1E15 would need a sixteenth digit and switches to the exponent form. Small
    // values stay in plain notation at 0.00001 but not at 1.25E-7.
    const std::pair<Extended, const char *> Cases[] = {
        { 0.1L, "0.1" },
        { -2.5L, "-2.5" },
        { 1e15L, "1E15" },
        { 999999999999999.0L, "999999999999999" },
        { 0.00001L, "0.00001" },
        { 1.25e-7L, "1.25E-7" },
        { 100.0L, "100" },
        { 2.0L / 3.0L, "0.666666666666667" },
    };
    for (const auto &[Value, Text] : Cases)
        EXPECT_EQ(FloatToGeneralText(Value, QLatin1Char('.')).toStdString(), Text);
    EXPECT_EQ(FloatToGeneralText(2.5L, QLatin1Char(',')).toStdString(), "2,5");
}

} // namespace

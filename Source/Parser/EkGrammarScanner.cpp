/*
 * Splits a text into tokens, one for each call of Next, as a language definition describes them.
 * Next skips blanks and comments, then lets the first character choose between a word, a number, a
 * hexadecimal literal and an operator. The position and line counter move forward only, and text
 * that fits nothing raises EParseError with the line. The definition is held by reference and must
 * outlive the scanner.
 */
#include "Parser/EkGrammarScanner.h"

namespace
{

bool IsWhitespace(char16_t C) noexcept
{
    return C == u' ' || C == u'\t' || C == u'\n' || C == u'\v' || C == u'\f' || C == u'\r'
        || C == u'\u00A0';
}

bool IsDigit(char16_t C) noexcept
{
    return C >= u'0' && C <= u'9';
}

// Covers ASCII letters only: a word cannot start with an accented letter, which goes on to the
// operator search in Next.
bool IsIdentStart(char16_t C) noexcept
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
}

bool IsIdentChar(char16_t C) noexcept
{
    return IsIdentStart(C) || IsDigit(C);
}

bool IsHexDigit(char16_t C) noexcept
{
    return IsDigit(C) || (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f');
}

char16_t UpperAscii(char16_t C) noexcept
{
    return C >= u'a' && C <= u'z' ? C - 32 : C;
}

} // namespace

TLanguageScanner::TLanguageScanner(QStringView Text, const TScannerDefinition &Definition)
    : TGrammarScanner(Text)
    , FDefinition(Definition)
{
}

void TLanguageScanner::LexicalError(int Length) const
{
    throw EParseError(QStringLiteral("Line %1 - Lexical Error: Cannot recognize token: %2")
                          .arg(FLine)
                          .arg(FText.mid(FPos, Length).toString()));
}

// Starts on the opening brace, so the first round raises Depth to 1. In "{a{b}c}" the depth runs
// 1, 2, 1, 0 and the scan stops behind the last brace. Line ends inside are counted to keep later
// line numbers right.
void TLanguageScanner::SkipBlockComment()
{
    int Depth = 0;
    const int Size = int(FText.size());
    while (FPos < Size) {
        const char16_t C = FText[FPos].unicode();
        ++FPos;
        if (C == u'{') {
            ++Depth;
        } else if (C == u'}') {
            if (--Depth == 0)
                return;
        } else if (C == u'\n') {
            ++FLine;
        }
    }
    throw EParseError(QStringLiteral("Line %1 - Comment Error").arg(FLine));
}

// End marks the last complete form found: "12" is a DecLiteral, "12.5" a FloatLiteral, "12.5e3"
// and "12e3" are RealLiterals. In "12e" the exponent has no digits, so the token is "12" and the
// "e" is left for the next call.
int TLanguageScanner::ScanNumber(TParseToken &Token)
{
    const int Size = int(FText.size());
    int P = FPos;
    while (P < Size && IsDigit(FText[P].unicode()))
        ++P;
    int Kind = FDefinition.DecLiteral;
    int End = P;
    int Q = P;
    if (Q < Size && FText[Q] == u'.') {
        int R = Q + 1;
        while (R < Size && IsDigit(FText[R].unicode()))
            ++R;
        if (R > Q + 1) {
            Kind = FDefinition.FloatLiteral;
            End = R;
        }
        // Q passes the point even without digits behind it, so "12.e5" is one RealLiteral, while
        // "12..15" gives "12" and leaves both points to the operators.
        Q = R;
    }
    if (Q < Size && (FText[Q] == u'e' || FText[Q] == u'E')) {
        int R = Q + 1;
        if (R < Size && (FText[R] == u'+' || FText[R] == u'-'))
            ++R;
        int S = R;
        while (S < Size && IsDigit(FText[S].unicode()))
            ++S;
        if (S > R) {
            Kind = FDefinition.RealLiteral;
            End = S;
        }
    }
    Token.Start = FPos;
    Token.Length = End - FPos;
    FPos = End;
    return Kind;
}

int TLanguageScanner::Next(TParseToken &Token)
{
    const int Size = int(FText.size());
    Token.Data = 0;
    for (;;) {
        while (FPos < Size && IsWhitespace(FText[FPos].unicode())) {
            if (FText[FPos] == u'\n')
                ++FLine;
            ++FPos;
        }
        // Set again after each comment, so the token gets the line on which it begins.
        Token.Line = FLine;
        if (FPos >= Size) {
            Token.Start = Size;
            Token.Length = 0;
            return 0;
        }
        const char16_t C = FText[FPos].unicode();
        if (FDefinition.Comments && C == u'{') {
            SkipBlockComment();
            continue;
        }
        if (FDefinition.Comments && C == u'/' && FPos + 1 < Size && FText[FPos + 1] == u'/') {
            // Stops in front of the line end, which the blank loop then skips and counts.
            while (FPos < Size && FText[FPos] != u'\n')
                ++FPos;
            continue;
        }
        break;
    }

    const char16_t C = FText[FPos].unicode();
    if (IsIdentStart(C)) {
        int P = FPos + 1;
        while (P < Size && IsIdentChar(FText[P].unicode()))
            ++P;
        const QStringView Word = FText.mid(FPos, P - FPos);
        Token.Start = FPos;
        Token.Length = P - FPos;
        FPos = P;
        // Only the word is raised to upper case, and both must end together: "Begin" matches
        // BEGIN, "Beg" and "Begins" do not.
        for (const auto &[Keyword, Kind] : FDefinition.Keywords) {
            int I = 0;
            while (
                I < Word.size() && Keyword[I] != 0 && UpperAscii(Word[I].unicode()) == Keyword[I])
                ++I;
            if (I == Word.size() && Keyword[I] == 0)
                return Kind;
        }
        return FDefinition.Identifier;
    }
    if (IsDigit(C))
        return ScanNumber(Token);
    // Without a HexLiteral kind, "$" is looked up among the operators.
    if (C == u'$' && FDefinition.HexLiteral >= 0) {
        int P = FPos + 1;
        while (P < Size && IsHexDigit(FText[P].unicode()))
            ++P;
        if (P == FPos + 1)
            LexicalError(1);
        Token.Start = FPos;
        Token.Length = P - FPos;
        FPos = P;
        return FDefinition.HexLiteral;
    }

    int BestKind = -1;
    int BestLength = 0;
    for (const auto &[Operator, Kind] : FDefinition.Operators) {
        int I = 0;
        while (Operator[I] != 0 && FPos + I < Size && FText[FPos + I] == QLatin1Char(Operator[I]))
            ++I;
        // The longest operator wins whatever the order of the list: with ":" and ":=" defined,
        // ":=1" gives ":=". Of two equal entries the first is kept.
        if (Operator[I] == 0 && I > BestLength) {
            BestLength = I;
            BestKind = Kind;
        }
    }
    // A character outside the basic plane takes two code units, and the message has to quote both.
    if (BestKind < 0)
        LexicalError(QChar::isHighSurrogate(C) && FPos + 1 < Size ? 2 : 1);
    Token.Start = FPos;
    Token.Length = BestLength;
    FPos += BestLength;
    return BestKind;
}

#include "Parser/OvDinScanner.h"

#include <array>

namespace
{

bool DinIsWhite(QChar C)
{
    const char16_t u = C.unicode();
    return u == u'\t' || u == u'\v' || u == u'\f' || u == u' ' || u == 0xA0;
}

bool DinIsPrintable(QChar C)
{
    const char16_t u = C.unicode();
    return (u >= 0x20 && u <= 0x7E) || (u >= 0x9F && u <= 0xFF) || u == 0x178 || u == 0x3BC;
}

bool DinIsStringChar(QChar C)
{
    const char16_t u = C.unicode();
    return (u >= 0x20 && u <= 0x7E && u != u'"') || u == 0xA0;
}

bool DinIsLetter(QChar C)
{
    const char16_t u = C.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool DinIsDigit(QChar C)
{
    return C.unicode() >= u'0' && C.unicode() <= u'9';
}

bool DinIsAlnum(QChar C)
{
    return DinIsLetter(C) || DinIsDigit(C) || C == u'_';
}

bool DinIsHexDigit(QChar C)
{
    const char16_t u = C.unicode();
    return DinIsDigit(C) || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

bool DinIsBinDigit(QChar C)
{
    return C == u'0' || C == u'1';
}

struct TDinKeyword {
    const char16_t *Text;
    TDinToken Token;
};

constexpr std::array<TDinKeyword, 23> DinKeywords = { {
    { u"AMIRROR", TDinToken::AMIRROR }, { u"AND", TDinToken::AND },
    { u"AROT", TDinToken::AROT },       { u"ASCALE", TDinToken::ASCALE },
    { u"ATRANS", TDinToken::ATRANS },   { u"AXIS", TDinToken::AXIS },
    { u"BOOL", TDinToken::BOOL },       { u"CHAR", TDinToken::CHAR },
    { u"CIP", TDinToken::CIP },         { u"DEF", TDinToken::DEF },
    { u"DIV", TDinToken::DIV },         { u"FRAME", TDinToken::FRAME },
    { u"INT", TDinToken::INT },         { u"MIRROR", TDinToken::MIRROR },
    { u"MOD", TDinToken::MOD },         { u"NOT", TDinToken::NOT },
    { u"OR", TDinToken::OR },           { u"REAL", TDinToken::REAL },
    { u"ROT", TDinToken::ROT },         { u"SCALE", TDinToken::SCALE },
    { u"STRING", TDinToken::STRING },   { u"TRANS", TDinToken::TRANS },
    { u"XOR", TDinToken::XOR },
} };

// The class of a letter standing alone.
TDinToken DinLetterToken(QChar C)
{
    switch (C.toUpper().unicode()) {
    case u'N':
        return TDinToken::SentenceNr;
    case u'D':
    case u'E':
    case u'F':
    case u'G':
    case u'L':
    case u'O':
    case u'P':
    case u'Q':
        return TDinToken::SimpleAddress;
    default:
        return TDinToken::ExtableAddress;
    }
}

// Tokens after which an expression goes on with an operator.
bool DinEndsOperand(TDinToken Kind)
{
    switch (Kind) {
    case TDinToken::cInt:
    case TDinToken::cReal:
    case TDinToken::cHex:
    case TDinToken::cBin:
    case TDinToken::cString:
    case TDinToken::Identifier:
    case TDinToken::RParen:
    case TDinToken::RBracket:
        return true;
    default:
        return false;
    }
}

} // namespace

TDinToken TDinScanner::NextToken(TParseToken &Token)
{
    const int size = int(FText.size());
    // Noise: blanks, and ";" comments, which run to the line break as on the control
    // (a tab or any other character inside one is part of the comment).
    while (FPos < size) {
        if (DinIsWhite(FText[FPos])) {
            ++FPos;
        } else if (FText[FPos] == u';') {
            ++FPos;
            while (FPos < size && FText[FPos] != u'\r' && FText[FPos] != u'\n')
                ++FPos;
        } else {
            break;
        }
    }
    Token = TParseToken();
    Token.Line = FLine;
    Token.Start = FPos;
    if (FPos >= size)
        return TDinToken::End;

    const QChar c = FText[FPos];
    const QChar next = At(FPos + 1);
    TDinToken kind;
    int length = 1;
    switch (c.unicode()) {
    case u'\r':
        kind = TDinToken::NewLine;
        length = next == u'\n' ? 2 : 1;
        break;
    case u'%':
        kind = TDinToken::ProgramName;
        while (FPos + length < size && DinIsPrintable(FText[FPos + length]))
            ++length;
        break;
    case u':':
        kind = TDinToken::SentenceNr;
        break;
    case u'/':
        if (next == u':' || next == u'N' || next == u'n') {
            kind = TDinToken::SentenceNr;
            length = 2;
        } else {
            kind = TDinToken::Slash;
        }
        break;
    case u'(':
        kind = TDinToken::LParen;
        break;
    case u')':
        kind = TDinToken::RParen;
        break;
    case u'*':
        kind = TDinToken::Times;
        break;
    case u',':
        kind = TDinToken::Comma;
        break;
    case u'[':
        kind = TDinToken::LBracket;
        break;
    case u']':
        kind = TDinToken::RBracket;
        break;
    case u'<':
        kind = next == u'=' ? TDinToken::LessEqual : next == u'>' ? TDinToken::NotEqual : TDinToken::Less;
        length = kind == TDinToken::Less ? 1 : 2;
        break;
    case u'>':
        kind = next == u'=' ? TDinToken::GreaterEqual : TDinToken::Greater;
        length = kind == TDinToken::Greater ? 1 : 2;
        break;
    case u'=':
        kind = next == u'=' ? TDinToken::EqualEqual : TDinToken::Equal;
        length = kind == TDinToken::Equal ? 1 : 2;
        break;
    case u'+':
    case u'-':
        // A sign directly before a number belongs to it, unless an operand ends just
        // before: there it is the operator, as the control reads R1=R2-5 and 2+3.
        if ((DinIsDigit(next) || (next == u'.' && DinIsDigit(At(FPos + 2)))) && !DinEndsOperand(FPrevious))
            return Remember(Number(Token));
        kind = c == u'+' ? TDinToken::Plus : TDinToken::Minus;
        break;
    case u'\'':
    case u'"':
        return Remember(Quoted(Token));
    default:
        if (DinIsDigit(c) || (c == u'.' && DinIsDigit(next)))
            return Remember(Number(Token));
        if (DinIsLetter(c) || c == u'_' || c == u'$')
            return Remember(Word(Token));
        LexicalError();
    }
    FPos += length;
    if (kind == TDinToken::NewLine)
        ++FLine;
    Token.Length = length;
    Token.Data = -qint64(kind);
    return Remember(kind);
}

TDinToken TDinScanner::Word(TParseToken &Token)
{
    const int size = int(FText.size());
    int pos = FPos;
    TDinToken kind = TDinToken::Identifier;
    if (FText[pos] == u'$') {
        ++pos;
        if (pos >= size || !(DinIsLetter(FText[pos]) || FText[pos] == u'_'))
            LexicalError();
    }
    if (FText[FPos] != u'$' && DinIsLetter(FText[pos])
        && !(pos + 1 < size && (DinIsLetter(FText[pos + 1]) || FText[pos + 1] == u'_'))) {
        // A letter standing alone is an address or the block number.
        kind = DinLetterToken(FText[pos]);
        ++pos;
    } else {
        ++pos;
        while (pos < size && DinIsAlnum(FText[pos]))
            ++pos;
        const QStringView word = FText.mid(FPos, pos - FPos);
        for (const TDinKeyword &keyword : DinKeywords)
            if (word.compare(QStringView(keyword.Text), Qt::CaseInsensitive) == 0) {
                kind = keyword.Token;
                break;
            }
    }
    Token.Length = pos - FPos;
    Token.Data = -qint64(kind);
    FPos = pos;
    return kind;
}

int TDinScanner::DigitsAt(int Pos) const
{
    int count = 0;
    while (Pos + count < FText.size() && DinIsDigit(FText[Pos + count]))
        ++count;
    return count;
}

TDinToken TDinScanner::Number(TParseToken &Token)
{
    int pos = FPos;
    if (FText[pos] == u'+' || FText[pos] == u'-')
        ++pos;
    const int whole = DigitsAt(pos);
    pos += whole;
    TDinToken kind = TDinToken::cInt;
    if (At(pos) == u'.' && (whole > 0 || DinIsDigit(At(pos + 1)))) {
        kind = TDinToken::cReal;
        ++pos;
        pos += DigitsAt(pos);
        // The exponent "EX", only after a decimal point.
        if (At(pos).toUpper() == u'E' && At(pos + 1).toUpper() == u'X') {
            int exp = pos + 2;
            if (At(exp) == u'+' || At(exp) == u'-')
                ++exp;
            const int digits = DigitsAt(exp);
            if (digits > 0)
                pos = exp + digits;
        }
    }
    Token.Length = pos - FPos;
    Token.Data = -qint64(kind);
    FPos = pos;
    return kind;
}

TDinToken TDinScanner::Quoted(TParseToken &Token)
{
    const int size = int(FText.size());
    int pos = FPos + 1;
    TDinToken kind;
    if (FText[FPos] == u'"') {
        kind = TDinToken::cString;
        while (pos < size && DinIsStringChar(FText[pos]))
            ++pos;
        if (pos >= size || FText[pos] != u'"')
            LexicalError();
    } else {
        const QChar base = At(pos).toUpper();
        bool (*digit)(QChar) = nullptr;
        if (base == u'H') {
            kind = TDinToken::cHex;
            digit = DinIsHexDigit;
        } else if (base == u'B') {
            kind = TDinToken::cBin;
            digit = DinIsBinDigit;
        } else {
            LexicalError();
        }
        ++pos;
        const int first = pos;
        while (pos < size && digit(FText[pos]))
            ++pos;
        if (pos == first || pos >= size || FText[pos] != u'\'')
            LexicalError();
    }
    ++pos;
    Token.Length = pos - FPos;
    Token.Data = -qint64(kind);
    FPos = pos;
    return kind;
}

void TDinScanner::LexicalError() const
{
    const int length = FText[FPos].isHighSurrogate() && FPos + 1 < FText.size() ? 2 : 1;
    throw EParseError(QStringLiteral("Line %1 - Lexical Error: Cannot recognize token: %2")
                          .arg(FLine)
                          .arg(FText.mid(FPos, length)));
}

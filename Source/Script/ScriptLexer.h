#pragma once
// Splits script text into tokens with row and column. Keywords and identifiers are
// case-insensitive; strings are single-quoted with doubled quotes and #nn characters,
// adjacent pieces forming one string; comments are //, { } and (* *).

#include <QString>
#include <cstdint>
#include <vector>

enum class TTokenKind : std::uint8_t {
    EndOfText,
    Identifier,
    Integer,
    Float,
    String,
    // symbols
    Plus,
    Minus,
    Star,
    Slash,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Assign,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    Semicolon,
    Colon,
    Dot,
    DotDot,
    At,
    Caret,
    // keywords
    KwAnd,
    KwArray,
    KwAs,
    KwBegin,
    KwCase,
    KwClass,
    KwConst,
    KwConstructor,
    KwDestructor,
    KwDiv,
    KwDo,
    KwDownto,
    KwElse,
    KwEnd,
    KwExcept,
    KwFinally,
    KwFor,
    KwForward,
    KwFunction,
    KwIf,
    KwImplementation,
    KwIn,
    KwInitialization,
    KwInterface,
    KwIs,
    KwMod,
    KwNil,
    KwNot,
    KwOf,
    KwOr,
    KwOut,
    KwProcedure,
    KwProgram,
    KwRaise,
    KwRecord,
    KwRepeat,
    KwShl,
    KwShr,
    KwThen,
    KwTo,
    KwTry,
    KwType,
    KwUnit,
    KwUntil,
    KwUses,
    KwVar,
    KwWhile,
    KwWith,
    KwXor,
    KwFinalization
};

struct TToken {
    TTokenKind Kind = TTokenKind::EndOfText;
    int Row = 0;
    int Col = 0;
    QString Text; // identifier as written, string value, or the symbol
    std::int64_t IntValue = 0;
    double FloatValue = 0.0;
};

// Display form of a token kind for messages ("';'", "identifier", "end of file").
QString TokenKindText(TTokenKind kind);

class TScriptLexer
{
public:
    explicit TScriptLexer(const QString &text);

    // The whole text as tokens, ending with EndOfText. Raises EScriptError
    // (compile kind) with the position of a bad character or an open comment/string.
    std::vector<TToken> Tokenize();
    // The next token; EndOfText at the end (and on every call after it).
    TToken Next();

private:
    void SkipBlanksAndComments();
    QChar Peek(int ahead = 0) const;
    void Advance();
    [[noreturn]] void Fail(const QString &message, int row, int col) const;
    TToken ReadNumber();
    TToken ReadString();
    TToken ReadIdentifier();

    QString FText;
    qsizetype FPos = 0;
    int FRow = 1;
    int FCol = 1;
};

#pragma once
// The scanner of the DIN 66025 NC language (Sinumerik dialect): address letters that
// stand alone, identifiers and keywords in either case, signed numbers, hex and binary
// literals, strings, ";" comments and CR LF or CR line breaks. Longest match wins, so
// X10 is X and 10, AB1 one identifier and X-5 is X and -5; after an operand a sign is
// the operator (R2-5 is R2 minus 5).

#include "Parser/EkParserBase.h"

// The terminals, in the order of the language's symbol table.
enum class TDinToken {
    End = 0,
    Minus, LParen, RParen, Times, Comma, Slash, LBracket, RBracket, Plus,
    Less, LessEqual, NotEqual, Equal, EqualEqual, Greater, GreaterEqual,
    AMIRROR, AND, AROT, ASCALE, ATRANS, AXIS, BOOL, cBin, CHAR, cHex, cInt, CIP, cReal,
    cString, DEF, DIV, ExtableAddress, FRAME, Identifier, INT, MIRROR, MOD, NewLine, NOT,
    OR, ProgramName, REAL, ROT, SCALE, SentenceNr, SimpleAddress, STRING, TRANS, XOR,
    Count
};

// Every token carries -(its TDinToken) in Data, so that a reduction tells terminals
// (Data < 0) from nonterminals.
class TDinScanner : public TGrammarScanner
{
public:
    using TGrammarScanner::TGrammarScanner;

    int Next(TParseToken &Token) override { return int(NextToken(Token)); }
    TDinToken NextToken(TParseToken &Token);

private:
    TDinToken Word(TParseToken &Token);
    TDinToken Number(TParseToken &Token);
    TDinToken Quoted(TParseToken &Token);
    int DigitsAt(int Pos) const;
    [[noreturn]] void LexicalError() const;

    QChar At(int Pos) const { return Pos < FText.size() ? FText[Pos] : QChar(); }
    TDinToken Remember(TDinToken Kind)
    {
        FPrevious = Kind;
        return Kind;
    }

    TDinToken FPrevious = TDinToken::NewLine;
};

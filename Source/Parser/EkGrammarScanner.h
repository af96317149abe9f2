#pragma once
// The scanner shared by the Pascal-like languages of the system: identifiers, decimal,
// hexadecimal, float and real literals, case-insensitive keywords, operators by the
// longest match, and optionally nesting "{ }" block comments and "//" line comments.

#include "Parser/EkParserBase.h"

#include <utility>
#include <vector>

struct TScannerDefinition {
    int Identifier = -1;
    int DecLiteral = -1;
    int HexLiteral = -1;
    int FloatLiteral = -1;
    int RealLiteral = -1;
    std::vector<std::pair<const char *, int>> Keywords; // upper case
    std::vector<std::pair<const char *, int>> Operators;
    bool Comments = false; // "{ }" nesting block comments and "//" line comments
};

class TLanguageScanner : public TGrammarScanner
{
public:
    TLanguageScanner(QStringView Text, const TScannerDefinition &Definition);

    int Next(TParseToken &Token) override;

private:
    void SkipBlockComment();
    int ScanNumber(TParseToken &Token);
    [[noreturn]] void LexicalError(int Length) const;

    const TScannerDefinition &FDefinition;
};

#include "Parser/EkParserBase.h"

#include <QStringList>

void ParseWithGrammar(const TGrammar &Grammar, QStringView Text, IReductionHandler &Handler)
{
    const std::unique_ptr<TGrammarScanner> Scanner = Grammar.CreateScanner(Text);
    TGrammarRun Run;
    Run.Scanner = Scanner.get();
    Run.Handler = &Handler;
    const int Status = Grammar.Parse(Run);
    // 2: the parser's stack is full (brackets nested thousands deep, a line of millions
    // of terms); its own report of that is no more than an internal error.
    if (Status == 2)
        throw EParseError(
            QStringLiteral("Line %1 - Nested too deeply or too long for the parser").arg(Run.TokenLine));
    if (Run.Error)
        std::rethrow_exception(Run.Error);
    if (Status != 0)
        throw EParseError(QStringLiteral("Line %1 - Internal Error").arg(Run.TokenLine));
}

namespace EkGrammarSupport
{

int NextToken(TGrammarRun &Run, TParseToken &Token, int ErrorToken)
{
    try {
        const int Kind = Run.Scanner->Next(Token);
        Run.TokenLine = Token.Line;
        return Kind;
    } catch (...) {
        Run.Error = std::current_exception();
        return ErrorToken;
    }
}

bool Reduce(TGrammarRun &Run, int Rule, const TParseToken *Tokens, int Count, TParseToken &Result)
{
    try {
        const qint64 Data = Run.Handler->Reduce(Rule, Tokens, Count);
        if (Count > 0) {
            Result.Line = Tokens[0].Line;
            Result.Start = Tokens[0].Start;
            Result.Length = Tokens[Count - 1].Start + Tokens[Count - 1].Length - Tokens[0].Start;
        } else {
            Result = TParseToken();
            Result.Line = Run.TokenLine;
        }
        Result.Data = Data;
        return true;
    } catch (...) {
        Run.Error = std::current_exception();
        return false;
    }
}

void SyntaxError(TGrammarRun &Run, const std::vector<QString> &Expected)
{
    if (Run.Error)
        return;
    QStringList Names;
    for (const QString &Name : Expected)
        Names << Name;
    Run.Error = std::make_exception_ptr(
        EParseError(QStringLiteral("Line %1 - Syntax error: '%2' expected")
                        .arg(Run.TokenLine)
                        .arg(Names.join(QLatin1Char(' ')))));
}

void InternalError(TGrammarRun &Run)
{
    if (Run.Error)
        return;
    Run.Error = std::make_exception_ptr(
        EParseError(QStringLiteral("Line %1 - Internal Error").arg(Run.TokenLine)));
}

QString SymbolName(const char *Name)
{
    QString Result = QString::fromLatin1(Name);
    if (Result.size() >= 2 && Result.startsWith(QLatin1Char('"'))
        && Result.endsWith(QLatin1Char('"')))
        Result = Result.mid(1, Result.size() - 2);
    return Result;
}

} // namespace EkGrammarSupport

TParserBase::TParserBase(const TGrammar &Grammar)
    : FGrammar(Grammar)
{
}

TParserBase::~TParserBase() = default;

void TParserBase::Parse(const QString &Expression)
{
    FText = Expression;
    ParseWithGrammar(FGrammar, FText, *this);
}

bool IsPiName(QStringView Name) noexcept
{
    return Name.size() == 2 && Name.compare(u"Pi", Qt::CaseInsensitive) == 0;
}

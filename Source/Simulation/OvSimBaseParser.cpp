#include "Simulation/OvSimBaseParser.h"

#include "Common/EkCodePage.h"
#include "Parser/EkParserBase.h"

#include <QFile>

namespace
{

// Raised inside a grammar run to stop it quietly after Terminate.
struct TSimParseTerminated {
};

} // namespace

// Hands the grammar's reductions to the parser.
class TSimReductionAdapter : public IReductionHandler
{
public:
    explicit TSimReductionAdapter(TSimBaseParser &Parser)
        : FParser(Parser)
    {
    }
    qint64 Reduce(int Rule, const TParseToken *Tokens, int Count) override
    {
        return FParser.Reduce(Rule, Tokens, Count);
    }

private:
    TSimBaseParser &FParser;
};

TSimBaseParser::TSimBaseParser(const TGrammar &Grammar)
    : FGrammar(Grammar)
    , FAdapter(std::make_unique<TSimReductionAdapter>(*this))
{
}

TSimBaseParser::~TSimBaseParser() = default;

void TSimBaseParser::Parse(const QStringList &Program, QStringList &SimData)
{
    FTerminated = false;
    FErrors.clear();
    SimData.clear();
    FCurrentLine.clear();
    FNeedsExecute = false;
    FSrcLineNr = 0; // line 1 is framed even when this parser ran before
    FTexts.clear();
    FTexts.emplace_back(); // shared by every rule without text

    qsizetype size = 0;
    for (const QString &line : Program)
        size += line.size() + 2;
    FText.clear();
    FText.reserve(size);
    for (const QString &line : Program) {
        FText += line;
        FText += QLatin1String("\r\n");
    }

    FParsed = &SimData;
    try {
        StartLine(1);
        ParseWithGrammar(FGrammar, FText, *FAdapter);
    } catch (const TSimParseTerminated &) {
    } catch (const EParseError &e) {
        FErrors.append(e.Message());
    } catch (...) {
        FParsed = nullptr;
        throw;
    }
    FParsed = nullptr;
    FTexts.clear();
    FTexts.shrink_to_fit();
}

void TSimBaseParser::ParseFile(const QString &FileName, QStringList &SimData)
{
    QFile file(FileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: %2").arg(FileName, file.errorString()));
    Parse(SplitTextLines(DecodeAnsiText(file.readAll())), SimData);
}

QString TSimBaseParser::TerminalText(int, const QString &Text) const
{
    return Text;
}

bool TSimBaseParser::ComposesText(int) const
{
    return true;
}

QString TSimBaseParser::TokenText(const TParseToken &Token) const
{
    if (Token.Data < 0)
        return TerminalText(int(-Token.Data), FText.mid(Token.Start, Token.Length));
    return FTexts[size_t(Token.Data)];
}

void TSimBaseParser::AppendPiece(const QString &Piece)
{
    if (Piece.isEmpty())
        return;
    FCurrentLine += QLatin1Char(' ');
    FCurrentLine += Piece;
}

void TSimBaseParser::StartLine(int LineNr)
{
    if (LineNr == FSrcLineNr)
        return;
    FSrcLineNr = LineNr;
    if (FNeedsExecute) {
        AppendPiece(QStringLiteral("Execute;"));
        FNeedsExecute = false;
    }
    if (!FCurrentLine.isEmpty())
        FParsed->append(FCurrentLine);
    FCurrentLine = QStringLiteral("  SrcLineNr := %1;").arg(LineNr);
}

qint64 TSimBaseParser::Reduce(int Rule, const TParseToken *Tokens, int Count)
{
    if (FTerminated)
        throw TSimParseTerminated();
    HandleReduction(Rule, Tokens, Count);
    if (!ComposesText(Rule))
        return 0;
    if (Count == 1 && Tokens[0].Data >= 0)
        return Tokens[0].Data; // the same text: share it
    QString text;
    for (int i = 0; i < Count; ++i)
        text += TokenText(Tokens[i]);
    FTexts.push_back(std::move(text));
    return qint64(FTexts.size() - 1);
}

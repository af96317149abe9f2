/*
 * Drives the translation of an NC program into script lines. Parse joins the program into one text
 * and runs the grammar, whose reductions come back through the adapter to Reduce, which lets the
 * descendant's HandleReduction append pieces. The pieces gather in FCurrentLine until StartLine
 * gets another line number; only that call moves a finished line into the caller's list.
 * Nonterminals travel as packed spans of FText, so the text must stay unchanged while their tokens
 * are in use.
 */
#include "Simulation/OvSimBaseParser.h"
#include "Common/OvFileRead.h"

#include "Common/EkCodePage.h"
#include "Parser/EkParserBase.h"

#include <QFile>

namespace
{

// Raised inside a grammar run to stop it quietly after Terminate.
struct TSimParseTerminated {
};

// A nonterminal's Data: the span of program text it covers, start and end packed into
// one non-negative number; 0 for an empty one. Terminals carry their negative symbol.
qint64 SimPackSpan(int Start, int End)
{
    // The start sits in the upper 32 bits, so a span from 5 to 9 packs to 5 * 2^32 + 9 =
    // 21474836489. Offsets are non-negative, which leaves the sign free to mark terminals.
    return End > Start ? (qint64(Start) << 32) | qint64(End) : 0;
}

void SimUnpackSpan(const TParseToken &Token, int &Start, int &End)
{
    if (Token.Data < 0) {
        Start = Token.Start;
        End = Token.Start + Token.Length;
    } else {
        Start = int(Token.Data >> 32);
        End = int(Token.Data & 0xFFFFFFFF);
    }
}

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

// Defined here because the unique_ptr needs the complete adapter type to delete it.
TSimBaseParser::~TSimBaseParser() = default;

void TSimBaseParser::Parse(const QStringList &Program, QStringList &SimData)
{
    FTerminated = false;
    FErrors.clear();
    SimData.clear();
    FCurrentLine.clear();
    FNeedsExecute = false;
    FAfterBlock.clear();
    ParseStarted();
    FSrcLineNr = 0; // line 1 is framed even when this parser ran before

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
    // A terminated run leaves Errors empty, so only Terminated tells it from a complete one.
    // FParsed is reset on every way out because it points at the caller's list.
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
}

void TSimBaseParser::ParseFile(const QString &FileName, QStringList &SimData)
{
    if (!QFile::exists(FileName))
        return;
    Parse(SplitTextLines(DecodeAnsiText(ReadFileContentOrThrow(FileName, cMaxTextFileSize))), SimData);
}

QString TSimBaseParser::TerminalText(int, const QString &Text) const
{
    return Text;
}

QString TSimBaseParser::TokenText(const TParseToken &Token) const
{
    if (Token.Data < 0)
        return TerminalText(int(-Token.Data), FText.mid(Token.Start, Token.Length));
    int start = 0;
    int end = 0;
    SimUnpackSpan(Token, start, end);
    if (end <= start)
        return {};
    // The span scanned again: its terminals without the blanks and comments between.
    const QStringView span = QStringView(FText).mid(start, end - start);
    const std::unique_ptr<TGrammarScanner> scanner = FGrammar.CreateScanner(span);
    std::vector<TTerminal> terminals;
    TParseToken terminal;
    int previousEnd = 0;
    while (scanner->Next(terminal) != 0) {
        // Scanner positions count from the start of the span, so previousEnd begins at 0 and a
        // first terminal at offset 0 is not Spaced.
        terminals.push_back({ int(-terminal.Data), span.mid(terminal.Start, terminal.Length).toString(),
                              terminal.Start > previousEnd });
        previousEnd = terminal.Start + terminal.Length;
    }
    return JoinTerminals(terminals);
}

namespace
{

bool SimIsWordChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_' || C == u'$' || C == u'.';
}

} // namespace

QString TSimBaseParser::JoinTerminals(const std::vector<TTerminal> &Terminals) const
{
    QString text;
    for (const TTerminal &terminal : Terminals) {
        const QString piece = TerminalText(terminal.Symbol, terminal.Text);
        if (piece.isEmpty())
            continue;
        // X = 5 becomes X=5, since = is no word character, while the blank in R1 .5 stays, because
        // a point counts as one.
        if (terminal.Spaced && !text.isEmpty() && (SimIsWordChar(text.back()) || text.back() == u']')
            && SimIsWordChar(piece.front()))
            text += QLatin1Char(' ');
        text += piece;
    }
    return text;
}

void TSimBaseParser::AppendAfterBlock(const QString &Piece)
{
    if (!Piece.isEmpty())
        FAfterBlock << Piece;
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
    for (const QString &piece : std::as_const(FAfterBlock))
        AppendPiece(piece);
    FAfterBlock.clear();
    if (!FCurrentLine.isEmpty())
        FParsed->append(FCurrentLine);
    FCurrentLine = QStringLiteral("  SrcLineNr := %1;").arg(LineNr);
}

qint64 TSimBaseParser::Reduce(int Rule, const TParseToken *Tokens, int Count)
{
    // Checked before HandleReduction, so a terminated run adds no further piece; throwing is the
    // way out of the grammar run.
    if (FTerminated)
        throw TSimParseTerminated();
    HandleReduction(Rule, Tokens, Count);
    int first = -1;
    int last = -1;
    // Empty tokens are skipped: the spans empty, 4 to 6, empty and 9 to 12 combine to 4 to 12, gap
    // included.
    for (int i = 0; i < Count; ++i) {
        int start = 0;
        int end = 0;
        SimUnpackSpan(Tokens[i], start, end);
        if (end <= start)
            continue;
        if (first < 0)
            first = start;
        last = end;
    }
    return first < 0 ? 0 : SimPackSpan(first, last);
}

/*
 * Translates a Sinumerik NC program into script statements, one grammar reduction at a time.
 * Address words and assignments become script assignments and mark the block as needing execution.
 * A subprogram call and its number of passes are only noted at first, since the two words may come
 * in either order, and are joined at the line break. TerminalText and JoinTerminals turn single
 * tokens and token sequences into the script's spelling.
 */
#include "Simulation/OvSinumerikDINParser.h"

#include "Parser/OvDinGrammar.h"
#include "Parser/OvDinScanner.h"

#include <algorithm>

TSinumerikDINParser::TSinumerikDINParser()
    : TSimBaseParser(Din66025Grammar)
{
}

QString TSinumerikDINParser::GetGrammarName() const
{
    return QStringLiteral("DIN66025");
}

QString SimCallArguments(const QString &ParameterList)
{
    if (ParameterList.size() < 2)
        return QStringLiteral("Unassigned");
    // The brackets are replaced by commas so that a gap at either end is found like one in the
    // middle: "(,2)" becomes ",,2,", then ",Unassigned,2,", and without the outer commas
    // "Unassigned,2". In the same way "()" gives one "Unassigned".
    QString list = QLatin1Char(',') + ParameterList.mid(1, ParameterList.size() - 2) + QLatin1Char(',');
    QString result;
    result.reserve(list.size() + 16);
    for (qsizetype i = 0; i < list.size(); ++i) {
        result += list[i];
        if (list[i] == u',' && i + 1 < list.size() && list[i + 1] == u',')
            result += QLatin1String("Unassigned");
    }
    return result.mid(1, result.size() - 2);
}

void TSinumerikDINParser::HandleReduction(int Rule, const TParseToken *Tokens, int /*Count*/)
{
    switch (Rule) {
    case 2: // line break
        // Must run before StartLine, while SrcLineNr is still the line that holds the call.
        AppendSubprogramCall();
        StartLine(SrcLineNr() + 1);
        break;
    case 26: // initialised variable of a DEF
        AppendPiece(QStringLiteral("%1:=%2;").arg(TokenText(Tokens[0]), TokenText(Tokens[2])));
        break;
    case 31: // address word with a whole number: Ln is a subprogram call, P its passes
        // Nothing is written yet, because a P later in the block can still set the passes.
        if (TokenText(Tokens[0]).compare(QLatin1String("L"), Qt::CaseInsensitive) == 0) {
            FSubprogram = QStringLiteral("L") + TokenText(Tokens[1]);
            break;
        }
        if (TokenText(Tokens[0]).compare(QLatin1String("P"), Qt::CaseInsensitive) == 0) {
            FPasses = TokenText(Tokens[1]);
            break;
        }
        // X100 becomes "X:=100;".
        AppendPiece(QStringLiteral("%1:=%2;").arg(TokenText(Tokens[0]), TokenText(Tokens[1])));
        SetNeedsExecute();
        break;
    case 32:
    case 33:
    case 34: // address word
        AppendPiece(QStringLiteral("%1:=%2;").arg(TokenText(Tokens[0]), TokenText(Tokens[1])));
        SetNeedsExecute();
        break;
    case 35: // call without parameters
        AppendPiece(TokenText(Tokens[0]) + QLatin1Char(';'));
        break;
    case 36: // call with parameters
        AppendPiece(QStringLiteral("%1(%2);").arg(TokenText(Tokens[0]), SimCallArguments(TokenText(Tokens[1]))));
        break;
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45: // frame keyword or CIP
        AppendPiece(TokenText(Tokens[0]) + QLatin1Char(';'));
        SetNeedsExecute();
        break;
    case 46: // assignment
        AppendPiece(QStringLiteral("%1:=%2;").arg(TokenText(Tokens[0]), TokenText(Tokens[2])));
        SetNeedsExecute();
        break;
    default:
        break;
    }
}

void TSinumerikDINParser::ParseStarted()
{
    // Also drops an L or P left over from a last line without a line break, which would otherwise
    // join the first block of the next program.
    FSubprogram.clear();
    FPasses.clear();
    FCalls.clear();
}

void TSinumerikDINParser::AppendSubprogramCall()
{
    // FCalls holds each subprogram once, whatever its case, with the line of its first call.
    if (!FSubprogram.isEmpty()
        && std::none_of(FCalls.begin(), FCalls.end(), [this](const TSubprogramCall &Call) {
               return Call.Name.compare(FSubprogram, Qt::CaseInsensitive) == 0;
           }))
        FCalls.push_back({ FSubprogram, SrcLineNr() });
    bool ok = true;
    // No P means one pass, and ok stays true then. A number too large for int clears ok and takes
    // the else branch.
    const int passes = FPasses.isEmpty() ? 1 : FPasses.toInt(&ok);
    if (!FSubprogram.isEmpty() && ok && passes >= 1 && passes <= 9999) {
        // L10 with P3 puts "L10;" after the block three times.
        for (int i = 0; i < passes; ++i)
            AppendAfterBlock(FSubprogram + QLatin1Char(';'));
    } else {
        // A P without a call (or with a count the control refuses) stays a word, which
        // the script then refuses by name.
        if (!FPasses.isEmpty()) {
            AppendPiece(QStringLiteral("P:=%1;").arg(FPasses));
            SetNeedsExecute();
        }
        // With a refused count such as P0 the call is still written once, after the word "P:=0;".
        if (!FSubprogram.isEmpty())
            AppendAfterBlock(FSubprogram + QLatin1Char(';'));
    }
    // Cleared so that the next block does not repeat the call.
    FSubprogram.clear();
    FPasses.clear();
}

QString TSinumerikDINParser::TerminalText(int Symbol, const QString &Text) const
{
    switch (TDinToken(Symbol)) {
    case TDinToken::cHex: // 'Hxx'
        // Drops the quote and the H in front and the quote at the end: 'Hff' becomes $FF.
        return QLatin1Char('$') + Text.mid(2, Text.size() - 3).toUpper();
    case TDinToken::cString: {
        // The outer quotes are exchanged for single ones, so single quotes inside are doubled:
        // "it's" becomes 'it''s'.
        QString inner = Text.mid(1, Text.size() - 2);
        inner.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + inner + QLatin1Char('\'');
    }
    case TDinToken::cReal: {
        // The control writes the exponent as EX and allows a point without digits on one side.
        QString real = Text.toUpper();
        real.replace(QLatin1String("EX"), QLatin1String("E"));
        const qsizetype point = real.indexOf(QLatin1Char('.'));
        // The zero after the point goes in first, as one put before it would shift the point's
        // index. "5.EX3" becomes "5.0E3" and ".5" becomes "0.5".
        if (point >= 0 && (point + 1 >= real.size() || !real[point + 1].isDigit()))
            real.insert(point + 1, QLatin1Char('0'));
        if (point >= 0 && (point == 0 || !real[point - 1].isDigit()))
            real.insert(point, QLatin1Char('0'));
        return real;
    }
    default:
        return Text;
    }
}

namespace
{

// The control's angle functions work in degrees; the script's own (which the cycle
// files use) in radians, so the NC program's calls go to functions of their own.
QString SimDegreeFunction(const QString &Name)
{
    // The name matches in any case and is returned in capitals behind the prefix; other names give
    // an empty string, which JoinTerminals tests for.
    static const char *const names[] = { "SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN2" };
    for (const char *name : names)
        if (Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return SimDegreeFunctionPrefix + QLatin1String(name);
    return {};
}

} // namespace

QString TSinumerikDINParser::JoinTerminals(const std::vector<TTerminal> &Terminals) const
{
    // The replacements go into a copy, which the base class then joins as usual.
    std::vector<TTerminal> joined;
    joined.reserve(Terminals.size());
    for (size_t i = 0; i < Terminals.size(); ++i) {
        const TTerminal &terminal = Terminals[i];
        // Only a name followed by a bracket is a call; a variable that happens to be called SIN
        // keeps its name.
        const bool call = i + 1 < Terminals.size() && TDinToken(Terminals[i + 1].Symbol) == TDinToken::LParen;
        if (TDinToken(terminal.Symbol) == TDinToken::Identifier && call && !SimDegreeFunction(terminal.Text).isEmpty()) {
            // R1 becomes "R[1]". With a space between them, or a number that does not start with a
            // digit, both terminals stay as they are.
            joined.push_back({ terminal.Symbol, SimDegreeFunction(terminal.Text), terminal.Spaced });
        } else if (TDinToken(terminal.Symbol) == TDinToken::ExtableAddress
            && terminal.Text.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0 && i + 1 < Terminals.size()
            && TDinToken(Terminals[i + 1].Symbol) == TDinToken::cInt && !Terminals[i + 1].Spaced
            && Terminals[i + 1].Text.front().isDigit()) {
            // One word on the control; the script's R property takes the number as index.
            joined.push_back({ int(TDinToken::Identifier), QStringLiteral("R[%1]").arg(Terminals[i + 1].Text),
                               terminal.Spaced });
            // The number is already inside the brackets, so it is skipped; otherwise it would
            // appear a second time.
            ++i;
        } else {
            joined.push_back(terminal);
        }
    }
    return TSimBaseParser::JoinTerminals(joined);
}

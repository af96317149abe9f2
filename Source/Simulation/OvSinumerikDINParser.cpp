#include "Simulation/OvSinumerikDINParser.h"

#include "Parser/OvDinGrammar.h"
#include "Parser/OvDinScanner.h"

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
        StartLine(SrcLineNr() + 1);
        break;
    case 26: // initialised variable of a DEF
        AppendPiece(QStringLiteral("%1:=%2;").arg(TokenText(Tokens[0]), TokenText(Tokens[2])));
        break;
    case 31:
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

QString TSinumerikDINParser::TerminalText(int Symbol, const QString &Text) const
{
    switch (TDinToken(Symbol)) {
    case TDinToken::cHex: // 'Hxx'
        return QLatin1Char('$') + Text.mid(2, Text.size() - 3).toUpper();
    case TDinToken::cString: {
        QString inner = Text.mid(1, Text.size() - 2);
        inner.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + inner + QLatin1Char('\'');
    }
    default:
        return Text;
    }
}

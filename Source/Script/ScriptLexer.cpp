#include "Script/ScriptLexer.h"

#include "Script/ScriptError.h"

#include <QHash>
#include <cmath>

namespace
{

const QHash<QString, TTokenKind> &Keywords()
{
    static const QHash<QString, TTokenKind> table = {
        { QStringLiteral("and"), TTokenKind::KwAnd },
        { QStringLiteral("array"), TTokenKind::KwArray },
        { QStringLiteral("as"), TTokenKind::KwAs },
        { QStringLiteral("begin"), TTokenKind::KwBegin },
        { QStringLiteral("case"), TTokenKind::KwCase },
        { QStringLiteral("class"), TTokenKind::KwClass },
        { QStringLiteral("const"), TTokenKind::KwConst },
        { QStringLiteral("constructor"), TTokenKind::KwConstructor },
        { QStringLiteral("destructor"), TTokenKind::KwDestructor },
        { QStringLiteral("div"), TTokenKind::KwDiv },
        { QStringLiteral("do"), TTokenKind::KwDo },
        { QStringLiteral("downto"), TTokenKind::KwDownto },
        { QStringLiteral("else"), TTokenKind::KwElse },
        { QStringLiteral("end"), TTokenKind::KwEnd },
        { QStringLiteral("except"), TTokenKind::KwExcept },
        { QStringLiteral("finally"), TTokenKind::KwFinally },
        { QStringLiteral("for"), TTokenKind::KwFor },
        { QStringLiteral("forward"), TTokenKind::KwForward },
        { QStringLiteral("function"), TTokenKind::KwFunction },
        { QStringLiteral("if"), TTokenKind::KwIf },
        { QStringLiteral("implementation"), TTokenKind::KwImplementation },
        { QStringLiteral("in"), TTokenKind::KwIn },
        { QStringLiteral("initialization"), TTokenKind::KwInitialization },
        { QStringLiteral("finalization"), TTokenKind::KwFinalization },
        { QStringLiteral("interface"), TTokenKind::KwInterface },
        { QStringLiteral("is"), TTokenKind::KwIs },
        { QStringLiteral("mod"), TTokenKind::KwMod },
        { QStringLiteral("nil"), TTokenKind::KwNil },
        { QStringLiteral("not"), TTokenKind::KwNot },
        { QStringLiteral("of"), TTokenKind::KwOf },
        { QStringLiteral("or"), TTokenKind::KwOr },
        { QStringLiteral("out"), TTokenKind::KwOut },
        { QStringLiteral("procedure"), TTokenKind::KwProcedure },
        { QStringLiteral("program"), TTokenKind::KwProgram },
        { QStringLiteral("raise"), TTokenKind::KwRaise },
        { QStringLiteral("record"), TTokenKind::KwRecord },
        { QStringLiteral("repeat"), TTokenKind::KwRepeat },
        { QStringLiteral("shl"), TTokenKind::KwShl },
        { QStringLiteral("shr"), TTokenKind::KwShr },
        { QStringLiteral("then"), TTokenKind::KwThen },
        { QStringLiteral("to"), TTokenKind::KwTo },
        { QStringLiteral("try"), TTokenKind::KwTry },
        { QStringLiteral("type"), TTokenKind::KwType },
        { QStringLiteral("unit"), TTokenKind::KwUnit },
        { QStringLiteral("until"), TTokenKind::KwUntil },
        { QStringLiteral("uses"), TTokenKind::KwUses },
        { QStringLiteral("var"), TTokenKind::KwVar },
        { QStringLiteral("while"), TTokenKind::KwWhile },
        { QStringLiteral("with"), TTokenKind::KwWith },
        { QStringLiteral("xor"), TTokenKind::KwXor },
    };
    return table;
}

// The keyword an identifier spells, without allocating: identifiers outnumber
// keywords in NC programs, and most are not as long as any keyword.
TTokenKind KeywordKind(const QString &text)
{
    constexpr qsizetype longest = 14; // "implementation", "initialization"
    if (text.size() < 2 || text.size() > longest)
        return TTokenKind::Identifier;
    char16_t lower[longest];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 127)
            return TTokenKind::Identifier;
        lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + ('a' - 'A')) : c;
    }
    const QString key = QString::fromRawData(reinterpret_cast<const QChar *>(lower), text.size());
    return Keywords().value(key, TTokenKind::Identifier);
}

bool IsIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsHexDigit(QChar c)
{
    return IsDigit(c) || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

} // namespace

QString TokenKindText(TTokenKind kind)
{
    switch (kind) {
    case TTokenKind::EndOfText:
        return QStringLiteral("end of file");
    case TTokenKind::Identifier:
        return QStringLiteral("identifier");
    case TTokenKind::Integer:
    case TTokenKind::Float:
        return QStringLiteral("number");
    case TTokenKind::String:
        return QStringLiteral("string constant");
    case TTokenKind::Plus:
        return QStringLiteral("'+'");
    case TTokenKind::Minus:
        return QStringLiteral("'-'");
    case TTokenKind::Star:
        return QStringLiteral("'*'");
    case TTokenKind::Slash:
        return QStringLiteral("'/'");
    case TTokenKind::Equal:
        return QStringLiteral("'='");
    case TTokenKind::NotEqual:
        return QStringLiteral("'<>'");
    case TTokenKind::Less:
        return QStringLiteral("'<'");
    case TTokenKind::Greater:
        return QStringLiteral("'>'");
    case TTokenKind::LessEqual:
        return QStringLiteral("'<='");
    case TTokenKind::GreaterEqual:
        return QStringLiteral("'>='");
    case TTokenKind::Assign:
        return QStringLiteral("':='");
    case TTokenKind::LParen:
        return QStringLiteral("'('");
    case TTokenKind::RParen:
        return QStringLiteral("')'");
    case TTokenKind::LBracket:
        return QStringLiteral("'['");
    case TTokenKind::RBracket:
        return QStringLiteral("']'");
    case TTokenKind::Comma:
        return QStringLiteral("','");
    case TTokenKind::Semicolon:
        return QStringLiteral("';'");
    case TTokenKind::Colon:
        return QStringLiteral("':'");
    case TTokenKind::Dot:
        return QStringLiteral("'.'");
    case TTokenKind::DotDot:
        return QStringLiteral("'..'");
    case TTokenKind::At:
        return QStringLiteral("'@'");
    case TTokenKind::Caret:
        return QStringLiteral("'^'");
    default:
        break;
    }
    for (auto it = Keywords().cbegin(); it != Keywords().cend(); ++it)
        if (it.value() == kind)
            return QLatin1Char('\'') + it.key().toUpper() + QLatin1Char('\'');
    return QStringLiteral("token");
}

TScriptLexer::TScriptLexer(const QString &text)
    : FText(text)
{
}

QChar TScriptLexer::Peek(int ahead) const
{
    const qsizetype p = FPos + ahead;
    return p < FText.size() ? FText.at(p) : QChar();
}

void TScriptLexer::Advance()
{
    if (FText.at(FPos) == QLatin1Char('\n')) {
        ++FRow;
        FCol = 1;
    } else
        ++FCol;
    ++FPos;
}

void TScriptLexer::Fail(const QString &message, int row, int col) const
{
    throw EScriptError(TScriptErrorKind::Compile, message, row, col);
}

std::vector<TToken> TScriptLexer::Tokenize()
{
    std::vector<TToken> tokens;
    tokens.reserve(static_cast<size_t>(FText.size() / 3 + 8));
    for (;;) {
        tokens.push_back(Next());
        if (tokens.back().Kind == TTokenKind::EndOfText)
            return tokens;
    }
}

void TScriptLexer::SkipBlanksAndComments()
{
    for (;;) {
        const QChar c = Peek();
        if (c.isNull())
            return;
        if (c.isSpace()) {
            Advance();
        } else if (c == QLatin1Char('/') && Peek(1) == QLatin1Char('/')) {
            while (!Peek().isNull() && Peek() != QLatin1Char('\n'))
                Advance();
        } else if (c == QLatin1Char('{')) {
            const int row = FRow, col = FCol;
            while (!Peek().isNull() && Peek() != QLatin1Char('}'))
                Advance();
            if (Peek().isNull())
                Fail(QStringLiteral("Unterminated comment"), row, col);
            Advance();
        } else if (c == QLatin1Char('(') && Peek(1) == QLatin1Char('*')) {
            const int row = FRow, col = FCol;
            Advance();
            Advance();
            while (!Peek().isNull() && !(Peek() == QLatin1Char('*') && Peek(1) == QLatin1Char(')')))
                Advance();
            if (Peek().isNull())
                Fail(QStringLiteral("Unterminated comment"), row, col);
            Advance();
            Advance();
        } else
            return;
    }
}

TToken TScriptLexer::Next()
{
    SkipBlanksAndComments();
    TToken t;
    t.Row = FRow;
    t.Col = FCol;
    const QChar c = Peek();
    if (c.isNull()) {
        // A NUL inside the text would end it here, silently dropping the rest.
        if (FPos < FText.size())
            Fail(QStringLiteral("Illegal character in input file: #0"), FRow, FCol);
        t.Kind = TTokenKind::EndOfText;
        return t;
    }
    if (IsIdentStart(c))
        return ReadIdentifier();
    if (IsDigit(c) || (c == QLatin1Char('$') && IsHexDigit(Peek(1))))
        return ReadNumber();
    if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
        return ReadString();

    auto symbol = [&](TTokenKind kind, int length) {
        t.Kind = kind; // symbols carry no text: messages name them by kind
        for (int i = 0; i < length; ++i)
            Advance();
        return t;
    };
    const QChar n = Peek(1);
    switch (c.unicode()) {
    case '+':
        return symbol(TTokenKind::Plus, 1);
    case '-':
        return symbol(TTokenKind::Minus, 1);
    case '*':
        return symbol(TTokenKind::Star, 1);
    case '/':
        return symbol(TTokenKind::Slash, 1);
    case '=':
        return symbol(TTokenKind::Equal, 1);
    case '<':
        if (n == QLatin1Char('>'))
            return symbol(TTokenKind::NotEqual, 2);
        if (n == QLatin1Char('='))
            return symbol(TTokenKind::LessEqual, 2);
        return symbol(TTokenKind::Less, 1);
    case '>':
        if (n == QLatin1Char('='))
            return symbol(TTokenKind::GreaterEqual, 2);
        return symbol(TTokenKind::Greater, 1);
    case ':':
        if (n == QLatin1Char('='))
            return symbol(TTokenKind::Assign, 2);
        return symbol(TTokenKind::Colon, 1);
    case '(':
        return symbol(TTokenKind::LParen, 1);
    case ')':
        return symbol(TTokenKind::RParen, 1);
    case '[':
        return symbol(TTokenKind::LBracket, 1);
    case ']':
        return symbol(TTokenKind::RBracket, 1);
    case ',':
        return symbol(TTokenKind::Comma, 1);
    case ';':
        return symbol(TTokenKind::Semicolon, 1);
    case '.':
        if (n == QLatin1Char('.'))
            return symbol(TTokenKind::DotDot, 2);
        return symbol(TTokenKind::Dot, 1);
    case '@':
        return symbol(TTokenKind::At, 1);
    case '^':
        return symbol(TTokenKind::Caret, 1);
    default:
        break;
    }
    Fail(QStringLiteral("Illegal character in input file: '%1'").arg(c), FRow, FCol);
}

TToken TScriptLexer::ReadIdentifier()
{
    TToken t;
    t.Row = FRow;
    t.Col = FCol;
    const qsizetype start = FPos;
    while (IsIdentChar(Peek()))
        Advance();
    t.Text = FText.mid(start, FPos - start);
    t.Kind = KeywordKind(t.Text);
    return t;
}

TToken TScriptLexer::ReadNumber()
{
    TToken t;
    t.Row = FRow;
    t.Col = FCol;
    const qsizetype start = FPos;
    if (Peek() == QLatin1Char('$')) {
        Advance();
        while (Peek().isLetterOrNumber())
            Advance();
        bool ok = false;
        t.Text = FText.mid(start, FPos - start);
        t.IntValue = static_cast<std::int64_t>(t.Text.mid(1).toULongLong(&ok, 16));
        if (!ok)
            Fail(QStringLiteral("Invalid number: %1").arg(t.Text), t.Row, t.Col);
        t.Kind = TTokenKind::Integer;
        return t;
    }
    while (IsDigit(Peek()))
        Advance();
    bool isFloat = false;
    // A dot followed by a digit is a fraction; "1..5" is a range.
    if (Peek() == QLatin1Char('.') && IsDigit(Peek(1))) {
        isFloat = true;
        Advance();
        while (IsDigit(Peek()))
            Advance();
    }
    if ((Peek() == QLatin1Char('e') || Peek() == QLatin1Char('E'))
        && (IsDigit(Peek(1))
            || ((Peek(1) == QLatin1Char('+') || Peek(1) == QLatin1Char('-'))
                && IsDigit(Peek(2))))) {
        isFloat = true;
        Advance();
        if (Peek() == QLatin1Char('+') || Peek() == QLatin1Char('-'))
            Advance();
        while (IsDigit(Peek()))
            Advance();
    }
    if (IsIdentStart(Peek()))
        Fail(QStringLiteral("Invalid number: %1").arg(FText.mid(start, FPos - start + 1)), t.Row,
            t.Col);
    const QStringView digits = QStringView(FText).mid(start, FPos - start);
    bool ok = false;
    if (!isFloat) {
        t.IntValue = digits.toLongLong(&ok);
        if (ok) {
            t.Kind = TTokenKind::Integer;
            return t;
        }
    }
    t.FloatValue = digits.toDouble(&ok);
    if (!ok)
        Fail(QStringLiteral("Invalid number: %1").arg(digits), t.Row, t.Col);
    t.Kind = TTokenKind::Float;
    return t;
}

TToken TScriptLexer::ReadString()
{
    TToken t;
    t.Kind = TTokenKind::String;
    t.Row = FRow;
    t.Col = FCol;
    for (;;) {
        if (Peek() == QLatin1Char('\'')) {
            Advance();
            for (;;) {
                const QChar c = Peek();
                // A NUL inside the text is named as such (where it is), not taken
                // for the end of the text.
                if (c.isNull() && FPos < FText.size())
                    Fail(QStringLiteral("Illegal character in input file: #0"), FRow, FCol);
                if (c.isNull() || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                    Fail(QStringLiteral("Unterminated string"), t.Row, t.Col);
                Advance();
                if (c == QLatin1Char('\'')) {
                    if (Peek() == QLatin1Char('\'')) {
                        t.Text.append(QLatin1Char('\''));
                        Advance();
                        continue;
                    }
                    break;
                }
                t.Text.append(c);
            }
        } else if (Peek() == QLatin1Char('#')) {
            const int row = FRow, col = FCol;
            Advance();
            const qsizetype start = FPos;
            bool hex = false;
            if (Peek() == QLatin1Char('$')) {
                hex = true;
                Advance();
            }
            while (hex ? Peek().isLetterOrNumber() : IsDigit(Peek()))
                Advance();
            bool ok = false;
            const QString digits = FText.mid(start + (hex ? 1 : 0), FPos - start - (hex ? 1 : 0));
            const uint code = digits.toUInt(&ok, hex ? 16 : 10);
            if (!ok || code > 0xFFFF)
                Fail(QStringLiteral("Invalid character constant"), row, col);
            t.Text.append(QChar(static_cast<char16_t>(code)));
        } else
            return t;
    }
}

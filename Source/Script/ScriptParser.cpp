#include "Script/ScriptParser.h"

#include "Script/ScriptError.h"

#include <algorithm>

namespace
{

TAstPos PosOf(const TToken &t)
{
    TAstPos p;
    p.Row = t.Row;
    p.Col = t.Col;
    return p;
}

template <class T> void SetPos(T &node, const TToken &t)
{
    node.Row = t.Row;
    node.Col = t.Col;
}

TAstExprPtr MakeExpr(TAstExprKind kind, const TToken &at)
{
    auto e = std::make_unique<TAstExpr>();
    e->Kind = kind;
    SetPos(*e, at);
    return e;
}

TAstStmtPtr MakeStmt(TAstStmtKind kind, const TToken &at)
{
    auto s = std::make_unique<TAstStmt>();
    s->Kind = kind;
    SetPos(*s, at);
    return s;
}

bool IsWord(const TToken &t, const char *word)
{
    return t.Kind == TTokenKind::Identifier
        && t.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString Describe(const TToken &t)
{
    switch (t.Kind) {
    case TTokenKind::Identifier:
        return QStringLiteral("identifier '%1'").arg(t.Text);
    case TTokenKind::Integer:
        return QStringLiteral("number '%1'").arg(t.IntValue);
    case TTokenKind::Float:
        return QStringLiteral("number '%1'").arg(FloatToScriptText(t.FloatValue));
    case TTokenKind::String:
        return QStringLiteral("string constant");
    default:
        return TokenKindText(t.Kind);
    }
}

} // namespace

namespace
{
// The deepest nesting of statements and expressions, and the highest expression tree.
constexpr int cMaxNesting = 500;
} // namespace

class TScriptParser::TNesting
{
public:
    explicit TNesting(TScriptParser &parser)
        : FParser(parser)
    {
        if (++FParser.FDepth > cMaxNesting)
            FParser.Fail(
                QStringLiteral("Statement or expression nested too deeply"), PosOf(FParser.Cur()));
    }
    ~TNesting() { --FParser.FDepth; }
    TNesting(const TNesting &) = delete;
    TNesting &operator=(const TNesting &) = delete;

private:
    TScriptParser &FParser;
};

TScriptParser::TScriptParser(const QString &text)
    : FLexer(text)
{
    FCur = FLexer.Next();
    if (FCur.Kind != TTokenKind::EndOfText)
        FNext = FLexer.Next();
}

void TScriptParser::Advance()
{
    if (FCur.Kind == TTokenKind::EndOfText)
        return;
    FCur = std::move(FNext);
    if (FCur.Kind != TTokenKind::EndOfText)
        FNext = FLexer.Next();
    else
        FNext = FCur;
}

bool TScriptParser::Accept(TTokenKind kind)
{
    if (!Is(kind))
        return false;
    Advance();
    return true;
}

TToken TScriptParser::Expect(TTokenKind kind)
{
    if (!Is(kind))
        Expected(TokenKindText(kind));
    TToken t = Cur();
    Advance();
    return t;
}

void TScriptParser::Expected(const QString &what) const
{
    throw EScriptError(TScriptErrorKind::Compile,
        QStringLiteral("%1 expected but %2 found").arg(what, Describe(Cur())), Cur().Row,
        Cur().Col);
}

void TScriptParser::Fail(const QString &message, const TAstPos &pos) const
{
    throw EScriptError(TScriptErrorKind::Compile, message, pos.Row, pos.Col);
}

void TScriptParser::Attach(TAstExpr &Parent, TAstExprPtr *Slot, TAstExprPtr Child) const
{
    if (!Child)
        return;
    Parent.Height = std::max(Parent.Height, Child->Height + 1);
    if (Parent.Height > cMaxNesting)
        Fail(QStringLiteral("Expression too long or nested too deeply (more than %1 levels)")
                 .arg(cMaxNesting),
            Parent);
    if (Slot != nullptr)
        *Slot = std::move(Child);
    else
        Parent.Args.push_back(std::move(Child));
}

QString TScriptParser::ExpectIdentifier()
{
    return Expect(TTokenKind::Identifier).Text;
}

// ---------------------------------------------------------------- declarations

TAstProgram TScriptParser::ParseProgram()
{
    TAstProgram program = ParseDeclarations();
    std::vector<TAstStmtPtr> body;
    const TAstPos at = ParseMainBlock([&body](TAstStmtPtr s) { body.push_back(std::move(s)); });
    if (at.Row > 0) {
        program.Main = std::make_unique<TAstStmt>();
        program.Main->Kind = TAstStmtKind::Block;
        program.Main->Row = at.Row;
        program.Main->Col = at.Col;
        program.Main->Body = std::move(body);
    }
    return program;
}

TAstProgram TScriptParser::ParseDeclarations()
{
    TAstProgram program;
    if (Accept(TTokenKind::KwProgram)) {
        ExpectIdentifier();
        Expect(TTokenKind::Semicolon);
    } else if (Accept(TTokenKind::KwUnit)) {
        program.UnitName = ExpectIdentifier();
        Expect(TTokenKind::Semicolon);
    }
    ParseDeclarations(program);
    return program;
}

TAstPos TScriptParser::ParseMainBlock(const std::function<void(TAstStmtPtr)> &statement)
{
    const TAstPos at = PosOf(Cur());
    auto statements = [&](TTokenKind end1, TTokenKind end2) {
        for (;;) {
            if (Is(end1) || Is(end2))
                return;
            TAstStmtPtr s = ParseStatement();
            if (s->Kind != TAstStmtKind::Empty)
                statement(std::move(s));
            if (!Accept(TTokenKind::Semicolon)) {
                if (!Is(end1) && !Is(end2))
                    Expected(QStringLiteral("';'"));
                return;
            }
        }
    };
    if (Accept(TTokenKind::KwBegin)) {
        statements(TTokenKind::KwEnd, TTokenKind::KwEnd);
        Expect(TTokenKind::KwEnd);
        Expect(TTokenKind::Dot);
        return at;
    }
    if (Accept(TTokenKind::KwInitialization)) {
        statements(TTokenKind::KwEnd, TTokenKind::KwFinalization);
        if (Accept(TTokenKind::KwFinalization)) {
            std::vector<TAstStmtPtr> ignored; // nothing runs at unload
            ParseStatementList(ignored, TTokenKind::KwEnd);
        }
        Expect(TTokenKind::KwEnd);
        Expect(TTokenKind::Dot);
        return at;
    }
    if (Accept(TTokenKind::KwEnd))
        Expect(TTokenKind::Dot);
    else if (!Is(TTokenKind::EndOfText))
        Expected(QStringLiteral("'BEGIN'"));
    // Anything after the final "end." is ignored, as Pascal compilers do.
    return TAstPos();
}

TAstExprPtr TScriptParser::ParseExpressionText()
{
    TAstExprPtr e = ParseExpression();
    Expect(TTokenKind::EndOfText);
    return e;
}

bool TScriptParser::StartsDeclaration() const
{
    switch (Cur().Kind) {
    case TTokenKind::KwUses:
    case TTokenKind::KwConst:
    case TTokenKind::KwVar:
    case TTokenKind::KwType:
    case TTokenKind::KwProcedure:
    case TTokenKind::KwFunction:
    case TTokenKind::KwInterface:
    case TTokenKind::KwImplementation:
        return true;
    default:
        return false;
    }
}

void TScriptParser::ParseDeclarations(TAstProgram &program)
{
    while (StartsDeclaration()) {
        switch (Cur().Kind) {
        case TTokenKind::KwUses:
            ParseUses(program);
            break;
        case TTokenKind::KwConst:
            Advance();
            ParseConstSection(program.Consts);
            break;
        case TTokenKind::KwVar:
            Advance();
            ParseVarSection(program.Vars);
            break;
        case TTokenKind::KwType:
            Advance();
            ParseTypeSection(program);
            break;
        case TTokenKind::KwInterface:
        case TTokenKind::KwImplementation:
            // Unit sections: everything a unit declares is visible to its users.
            Advance();
            break;
        default:
            program.Routines.push_back(ParseRoutine());
            break;
        }
    }
}

void TScriptParser::ParseTypeSection(TAstProgram &program)
{
    while (Is(TTokenKind::Identifier)) {
        const TToken at = Cur();
        const QString name = ExpectIdentifier();
        Expect(TTokenKind::Equal);
        if (!Is(TTokenKind::KwClass)) {
            // An alias of a simple type ("TCount = Integer"): values are variants, so
            // the name adds nothing a script could observe. Anything else is refused.
            if (!Is(TTokenKind::Identifier) || PeekToken().Kind != TTokenKind::Semicolon)
                Fail(QStringLiteral("Only class declarations and type aliases are supported"),
                    PosOf(Cur()));
            Advance();
            Expect(TTokenKind::Semicolon);
            continue;
        }
        Advance();
        if (Accept(TTokenKind::Semicolon))
            continue; // "TFoo = class;": the full declaration follows
        TAstClass cls;
        SetPos(cls, at);
        cls.Name = name;
        if (Accept(TTokenKind::LParen)) {
            cls.ParentName = ExpectIdentifier();
            while (Accept(TTokenKind::Dot))
                cls.ParentName = ExpectIdentifier();
            // Interfaces after the parent name mean nothing to a script.
            while (Accept(TTokenKind::Comma))
                ExpectIdentifier();
            Expect(TTokenKind::RParen);
        }
        ParseClassBody(program, cls);
        Expect(TTokenKind::Semicolon);
        program.Classes.push_back(std::move(cls));
    }
}

void TScriptParser::ParseClassBody(TAstProgram &program, TAstClass &cls)
{
    static const QStringList visibilities
        = { QStringLiteral("private"), QStringLiteral("protected"), QStringLiteral("public"),
              QStringLiteral("published"), QStringLiteral("strict") };
    for (;;) {
        if (Accept(TTokenKind::KwEnd))
            return;
        if (Is(TTokenKind::Identifier) && visibilities.contains(Cur().Text.toLower())
            && PeekToken().Kind != TTokenKind::Colon && PeekToken().Kind != TTokenKind::Comma) {
            Advance(); // every member is reachable from scripts
            continue;
        }
        if (Is(TTokenKind::KwProcedure) || Is(TTokenKind::KwFunction)) {
            auto header = std::make_unique<TAstRoutine>();
            header->IsFunction = Is(TTokenKind::KwFunction);
            Advance();
            SetPos(*header, Cur());
            header->Name = ExpectIdentifier();
            header->ClassName = cls.Name;
            ParseRoutineHeading(*header);
            // Method directives change nothing for a script.
            while (Is(TTokenKind::Identifier)
                && QStringList({ QStringLiteral("virtual"), QStringLiteral("override"),
                                   QStringLiteral("dynamic"), QStringLiteral("reintroduce"),
                                   QStringLiteral("overload") })
                       .contains(Cur().Text.toLower())) {
                Advance();
                Expect(TTokenKind::Semicolon);
            }
            header->IsForward = true;
            cls.Methods.push_back(header->Name);
            program.Routines.push_back(std::move(header));
            continue;
        }
        if (Is(TTokenKind::Identifier)) {
            if (Cur().Text.compare(QLatin1String("property"), Qt::CaseInsensitive) == 0
                && PeekToken().Kind == TTokenKind::Identifier)
                Fail(QStringLiteral("Property declarations are not supported"), PosOf(Cur()));
            std::vector<TAstVar> fields;
            ParseVarGroup(fields);
            for (TAstVar &f : fields) {
                if (f.Init)
                    Fail(QStringLiteral("A field cannot have an initial value"), f);
                cls.Fields.push_back(std::move(f));
            }
            continue;
        }
        if (Is(TTokenKind::KwConstructor) || Is(TTokenKind::KwDestructor))
            Fail(QStringLiteral("Constructors and destructors of script classes are not "
                                "supported"),
                PosOf(Cur()));
        Expected(QStringLiteral("'END'"));
    }
}

void TScriptParser::ParseUses(TAstProgram &program)
{
    Expect(TTokenKind::KwUses);
    do {
        TAstUses u;
        SetPos(u, Cur());
        u.Name = ExpectIdentifier();
        // Dotted unit names ("System.SysUtils") name the last part.
        while (Accept(TTokenKind::Dot))
            u.Name = ExpectIdentifier();
        if (Accept(TTokenKind::KwIn))
            Expect(TTokenKind::String); // "uses X in 'file'": the host decides where units are
        program.Uses.push_back(std::move(u));
    } while (Accept(TTokenKind::Comma));
    Expect(TTokenKind::Semicolon);
}

void TScriptParser::ParseConstSection(std::vector<TAstConst> &consts)
{
    while (Is(TTokenKind::Identifier)) {
        TAstConst c;
        SetPos(c, Cur());
        c.Name = ExpectIdentifier();
        if (Accept(TTokenKind::Colon))
            ParseType(); // typed constants keep their value's kind
        Expect(TTokenKind::Equal);
        c.Value = ParseExpression();
        Expect(TTokenKind::Semicolon);
        consts.push_back(std::move(c));
    }
}

void TScriptParser::ParseVarSection(std::vector<TAstVar> &vars)
{
    while (Is(TTokenKind::Identifier))
        ParseVarGroup(vars);
}

void TScriptParser::ParseVarGroup(std::vector<TAstVar> &vars)
{
    std::vector<TAstVar> group;
    do {
        TAstVar v;
        SetPos(v, Cur());
        v.Name = ExpectIdentifier();
        group.push_back(std::move(v));
    } while (Accept(TTokenKind::Comma));
    TAstType type;
    if (Accept(TTokenKind::Colon))
        type = ParseType();
    TAstExprPtr init;
    if (Accept(TTokenKind::Equal)) {
        if (group.size() != 1)
            Fail(QStringLiteral("Cannot initialize multiple variables"), group.front());
        init = ParseExpression();
    }
    Expect(TTokenKind::Semicolon);
    for (TAstVar &v : group) {
        v.Type = type;
        vars.push_back(std::move(v));
    }
    if (init)
        vars.back().Init = std::move(init);
}

TAstType TScriptParser::ParseType()
{
    TAstType t;
    SetPos(t, Cur());
    if (Accept(TTokenKind::KwArray)) {
        t.IsArray = true;
        if (Accept(TTokenKind::LBracket)) {
            auto bound = [&]() -> std::int64_t {
                const bool negative = Accept(TTokenKind::Minus);
                const std::int64_t v = Expect(TTokenKind::Integer).IntValue;
                return negative ? -v : v;
            };
            t.HasBounds = true;
            t.Low = bound();
            Expect(TTokenKind::DotDot);
            t.High = bound();
            Expect(TTokenKind::RBracket);
            if (t.High < t.Low || t.High - t.Low > 10'000'000)
                Fail(QStringLiteral("Invalid array bounds"), t);
        }
        Expect(TTokenKind::KwOf);
        t.Element = std::make_shared<TAstType>(ParseType());
        return t;
    }
    t.Name = ExpectIdentifier();
    while (Accept(TTokenKind::Dot))
        t.Name = ExpectIdentifier();
    if (Accept(TTokenKind::LBracket)) { // string[20]
        Expect(TTokenKind::Integer);
        Expect(TTokenKind::RBracket);
    }
    return t;
}

std::unique_ptr<TAstRoutine> TScriptParser::ParseRoutine()
{
    auto r = std::make_unique<TAstRoutine>();
    SetPos(*r, Cur());
    r->IsFunction = Is(TTokenKind::KwFunction);
    Advance();
    SetPos(*r, Cur());
    r->Name = ExpectIdentifier();
    if (Accept(TTokenKind::Dot)) {
        r->ClassName = r->Name;
        SetPos(*r, Cur());
        r->Name = ExpectIdentifier();
    }
    ParseRoutineHeading(*r);
    if (Accept(TTokenKind::KwForward)) {
        Expect(TTokenKind::Semicolon);
        r->IsForward = true;
        return r;
    }
    for (;;) {
        if (Accept(TTokenKind::KwConst))
            ParseConstSection(r->Consts);
        else if (Accept(TTokenKind::KwVar))
            ParseVarSection(r->Vars);
        else if (Is(TTokenKind::KwProcedure) || Is(TTokenKind::KwFunction))
            Fail(QStringLiteral("Nested routines are not supported"), PosOf(Cur()));
        else
            break;
    }
    r->Body = ParseBlock();
    Expect(TTokenKind::Semicolon);
    return r;
}

void TScriptParser::ParseRoutineHeading(TAstRoutine &routine)
{
    if (!routine.ClassName.isEmpty()) {
        TAstParam self;
        self.Row = routine.Row;
        self.Col = routine.Col;
        self.Name = QStringLiteral("Self");
        routine.Params.push_back(std::move(self));
    }
    if (Accept(TTokenKind::LParen)) {
        if (!Accept(TTokenKind::RParen)) {
            ParseParams(routine);
            Expect(TTokenKind::RParen);
        }
    }
    if (routine.IsFunction && Accept(TTokenKind::Colon))
        routine.ResultType = ParseType();
    Expect(TTokenKind::Semicolon);
}

void TScriptParser::ParseParams(TAstRoutine &routine)
{
    do {
        bool byRef = false;
        if (Accept(TTokenKind::KwVar) || Accept(TTokenKind::KwOut))
            byRef = true;
        else
            Accept(TTokenKind::KwConst);
        std::vector<TAstParam> group;
        do {
            TAstParam p;
            SetPos(p, Cur());
            p.Name = ExpectIdentifier();
            p.ByRef = byRef;
            group.push_back(std::move(p));
        } while (Accept(TTokenKind::Comma));
        TAstType type;
        if (Accept(TTokenKind::Colon))
            type = ParseType();
        TAstExprPtr def;
        if (Accept(TTokenKind::Equal))
            def = ParseExpression();
        for (TAstParam &p : group) {
            p.Type = type;
            routine.Params.push_back(std::move(p));
        }
        if (def)
            routine.Params.back().Default = std::move(def);
    } while (Accept(TTokenKind::Semicolon));
}

// ---------------------------------------------------------------- statements

TAstStmtPtr TScriptParser::ParseBlock()
{
    const TToken at = Expect(TTokenKind::KwBegin);
    TAstStmtPtr block = MakeStmt(TAstStmtKind::Block, at);
    ParseStatementList(block->Body, TTokenKind::KwEnd);
    Expect(TTokenKind::KwEnd);
    return block;
}

void TScriptParser::ParseStatementList(
    std::vector<TAstStmtPtr> &list, TTokenKind end1, TTokenKind end2, TTokenKind end3)
{
    auto atEnd = [&]() {
        return Is(end1) || (end2 != TTokenKind::EndOfText && Is(end2))
            || (end3 != TTokenKind::EndOfText && Is(end3));
    };
    for (;;) {
        if (atEnd())
            return;
        TAstStmtPtr s = ParseStatement();
        if (s->Kind != TAstStmtKind::Empty)
            list.push_back(std::move(s));
        if (!Accept(TTokenKind::Semicolon)) {
            if (!atEnd())
                Expected(QStringLiteral("';'"));
            return;
        }
    }
}

TAstStmtPtr TScriptParser::ParseStatement()
{
    const TNesting nesting(*this);
    switch (Cur().Kind) {
    case TTokenKind::KwBegin:
        return ParseBlock();
    case TTokenKind::KwIf:
        return ParseIf();
    case TTokenKind::KwCase:
        return ParseCase();
    case TTokenKind::KwFor:
        return ParseFor();
    case TTokenKind::KwWhile:
        return ParseWhile();
    case TTokenKind::KwRepeat:
        return ParseRepeat();
    case TTokenKind::KwTry:
        return ParseTry();
    case TTokenKind::KwRaise:
        return ParseRaise();
    case TTokenKind::KwWith: {
        TAstStmtPtr s = MakeStmt(TAstStmtKind::With, Cur());
        Advance();
        do
            s->Objects.push_back(ParseExpression());
        while (Accept(TTokenKind::Comma));
        Expect(TTokenKind::KwDo);
        s->Then = ParseStatement();
        return s;
    }
    case TTokenKind::Semicolon:
    case TTokenKind::KwEnd:
    case TTokenKind::KwUntil:
    case TTokenKind::KwElse:
    case TTokenKind::KwExcept:
    case TTokenKind::KwFinally:
        return MakeStmt(TAstStmtKind::Empty, Cur());
    default:
        return ParseSimpleStatement();
    }
}

TAstStmtPtr TScriptParser::ParseSimpleStatement()
{
    const TToken at = Cur();
    if (at.Kind == TTokenKind::Identifier && PeekToken().Kind != TTokenKind::Assign) {
        if (IsWord(at, "break") || IsWord(at, "continue")) {
            Advance();
            return MakeStmt(IsWord(at, "break") ? TAstStmtKind::Break : TAstStmtKind::Continue, at);
        }
        if (IsWord(at, "exit")) {
            Advance();
            TAstStmtPtr s = MakeStmt(TAstStmtKind::Exit, at);
            if (Accept(TTokenKind::LParen)) {
                if (!Is(TTokenKind::RParen))
                    s->Value = ParseExpression();
                Expect(TTokenKind::RParen);
            }
            return s;
        }
    }
    if (at.Kind != TTokenKind::Identifier && at.Kind != TTokenKind::LParen)
        Expected(QStringLiteral("Statement"));
    TAstExprPtr target = ParseFactor();
    if (Is(TTokenKind::Assign)) {
        Advance();
        TAstStmtPtr s = MakeStmt(TAstStmtKind::Assign, at);
        s->Target = std::move(target);
        s->Value = ParseExpression();
        return s;
    }
    if (Is(TTokenKind::Equal))
        Expected(QStringLiteral("':='"));
    TAstStmtPtr s = MakeStmt(TAstStmtKind::Call, at);
    s->Value = std::move(target);
    return s;
}

TAstStmtPtr TScriptParser::ParseIf()
{
    TAstStmtPtr s = MakeStmt(TAstStmtKind::If, Expect(TTokenKind::KwIf));
    s->Value = ParseExpression();
    Expect(TTokenKind::KwThen);
    s->Then = ParseStatement();
    if (Accept(TTokenKind::KwElse))
        s->Else = ParseStatement();
    return s;
}

TAstStmtPtr TScriptParser::ParseCase()
{
    TAstStmtPtr s = MakeStmt(TAstStmtKind::Case, Expect(TTokenKind::KwCase));
    s->Value = ParseExpression();
    Expect(TTokenKind::KwOf);
    while (!Is(TTokenKind::KwElse) && !Is(TTokenKind::KwEnd)) {
        TAstCaseBranch branch;
        do {
            TAstExprPtr label = ParseExpression();
            if (Is(TTokenKind::DotDot)) {
                TAstExprPtr range = MakeExpr(TAstExprKind::Binary, Cur());
                Advance();
                range->Op = TTokenKind::DotDot;
                Attach(*range, &range->Left, std::move(label));
                Attach(*range, &range->Right, ParseExpression());
                label = std::move(range);
            }
            branch.Labels.push_back(std::move(label));
        } while (Accept(TTokenKind::Comma));
        Expect(TTokenKind::Colon);
        branch.Body = ParseStatement();
        s->Branches.push_back(std::move(branch));
        if (!Accept(TTokenKind::Semicolon))
            break;
    }
    if (Is(TTokenKind::KwElse)) {
        TAstStmtPtr elsePart = MakeStmt(TAstStmtKind::Block, Cur());
        Advance();
        ParseStatementList(elsePart->Body, TTokenKind::KwEnd);
        s->Else = std::move(elsePart);
    }
    Expect(TTokenKind::KwEnd);
    return s;
}

TAstStmtPtr TScriptParser::ParseFor()
{
    TAstStmtPtr s = MakeStmt(TAstStmtKind::For, Expect(TTokenKind::KwFor));
    const TToken var = Expect(TTokenKind::Identifier);
    s->Target = MakeExpr(TAstExprKind::Name, var);
    s->Target->Name = var.Text;
    Expect(TTokenKind::Assign);
    s->Value = ParseExpression();
    if (Accept(TTokenKind::KwDownto))
        s->Downto = true;
    else
        Expect(TTokenKind::KwTo);
    s->Limit = ParseExpression();
    Expect(TTokenKind::KwDo);
    s->Then = ParseStatement();
    return s;
}

TAstStmtPtr TScriptParser::ParseWhile()
{
    TAstStmtPtr s = MakeStmt(TAstStmtKind::While, Expect(TTokenKind::KwWhile));
    s->Value = ParseExpression();
    Expect(TTokenKind::KwDo);
    s->Then = ParseStatement();
    return s;
}

TAstStmtPtr TScriptParser::ParseRepeat()
{
    TAstStmtPtr s = MakeStmt(TAstStmtKind::Repeat, Expect(TTokenKind::KwRepeat));
    ParseStatementList(s->Body, TTokenKind::KwUntil);
    Expect(TTokenKind::KwUntil);
    s->Value = ParseExpression();
    return s;
}

TAstStmtPtr TScriptParser::ParseTry()
{
    const TToken at = Expect(TTokenKind::KwTry);
    std::vector<TAstStmtPtr> body;
    ParseStatementList(body, TTokenKind::KwExcept, TTokenKind::KwFinally);
    if (Accept(TTokenKind::KwFinally)) {
        TAstStmtPtr s = MakeStmt(TAstStmtKind::TryFinally, at);
        s->Body = std::move(body);
        ParseStatementList(s->ExceptBody, TTokenKind::KwEnd);
        Expect(TTokenKind::KwEnd);
        return s;
    }
    Expect(TTokenKind::KwExcept);
    TAstStmtPtr s = MakeStmt(TAstStmtKind::TryExcept, at);
    s->Body = std::move(body);
    if (IsWord(Cur(), "on")) {
        while (IsWord(Cur(), "on")) {
            TAstHandler h;
            SetPos(h, Cur());
            Advance();
            QString first = ExpectIdentifier();
            if (Accept(TTokenKind::Colon)) {
                h.VarName = first;
                h.ClassName = ExpectIdentifier();
            } else
                h.ClassName = first;
            Expect(TTokenKind::KwDo);
            h.Body = ParseStatement();
            s->Handlers.push_back(std::move(h));
            if (!Accept(TTokenKind::Semicolon))
                break;
        }
        if (Accept(TTokenKind::KwElse))
            ParseStatementList(s->ExceptBody, TTokenKind::KwEnd);
    } else
        ParseStatementList(s->ExceptBody, TTokenKind::KwEnd);
    Expect(TTokenKind::KwEnd);
    return s;
}

TAstStmtPtr TScriptParser::ParseRaise()
{
    TAstStmtPtr s = MakeStmt(TAstStmtKind::Raise, Expect(TTokenKind::KwRaise));
    if (!Is(TTokenKind::Semicolon) && !Is(TTokenKind::KwEnd) && !Is(TTokenKind::KwElse)
        && !Is(TTokenKind::KwExcept) && !Is(TTokenKind::KwFinally) && !Is(TTokenKind::KwUntil))
        s->Value = ParseExpression();
    return s;
}

// ---------------------------------------------------------------- expressions

TAstExprPtr TScriptParser::ParseExpression()
{
    TAstExprPtr left = ParseSimpleExpression();
    for (;;) {
        switch (Cur().Kind) {
        case TTokenKind::Equal:
        case TTokenKind::NotEqual:
        case TTokenKind::Less:
        case TTokenKind::Greater:
        case TTokenKind::LessEqual:
        case TTokenKind::GreaterEqual:
        case TTokenKind::KwIn:
        case TTokenKind::KwIs: {
            TAstExprPtr e = MakeExpr(TAstExprKind::Binary, Cur());
            e->Op = Cur().Kind;
            Advance();
            e->Row = left->Row; // an expression is where its text starts
            e->Col = left->Col;
            Attach(*e, &e->Left, std::move(left));
            Attach(*e, &e->Right, ParseSimpleExpression());
            left = std::move(e);
            break;
        }
        default:
            return left;
        }
    }
}

TAstExprPtr TScriptParser::ParseSimpleExpression()
{
    TAstExprPtr left = ParseTerm();
    for (;;) {
        switch (Cur().Kind) {
        case TTokenKind::Plus:
        case TTokenKind::Minus:
        case TTokenKind::KwOr:
        case TTokenKind::KwXor: {
            TAstExprPtr e = MakeExpr(TAstExprKind::Binary, Cur());
            e->Op = Cur().Kind;
            Advance();
            e->Row = left->Row; // an expression is where its text starts
            e->Col = left->Col;
            Attach(*e, &e->Left, std::move(left));
            Attach(*e, &e->Right, ParseTerm());
            left = std::move(e);
            break;
        }
        default:
            return left;
        }
    }
}

TAstExprPtr TScriptParser::ParseTerm()
{
    TAstExprPtr left = ParseFactor();
    for (;;) {
        switch (Cur().Kind) {
        case TTokenKind::Star:
        case TTokenKind::Slash:
        case TTokenKind::KwDiv:
        case TTokenKind::KwMod:
        case TTokenKind::KwAnd:
        case TTokenKind::KwShl:
        case TTokenKind::KwShr:
        case TTokenKind::KwAs: {
            TAstExprPtr e = MakeExpr(TAstExprKind::Binary, Cur());
            e->Op = Cur().Kind;
            Advance();
            e->Row = left->Row; // an expression is where its text starts
            e->Col = left->Col;
            Attach(*e, &e->Left, std::move(left));
            Attach(*e, &e->Right, ParseFactor());
            left = std::move(e);
            break;
        }
        default:
            return left;
        }
    }
}

TAstExprPtr TScriptParser::ParseFactor()
{
    const TNesting nesting(*this);
    const TToken t = Cur();
    switch (t.Kind) {
    case TTokenKind::Integer: {
        TAstExprPtr e = MakeExpr(TAstExprKind::Literal, t);
        e->Value = TValue(t.IntValue);
        Advance();
        return e;
    }
    case TTokenKind::Float: {
        TAstExprPtr e = MakeExpr(TAstExprKind::Literal, t);
        e->Value = TValue(t.FloatValue);
        Advance();
        return e;
    }
    case TTokenKind::String: {
        TAstExprPtr e = MakeExpr(TAstExprKind::Literal, t);
        e->Value = TValue(t.Text);
        Advance();
        return ParseDesignatorTail(std::move(e));
    }
    case TTokenKind::KwNil: {
        Advance();
        return MakeExpr(TAstExprKind::Nil, t);
    }
    case TTokenKind::KwNot:
    case TTokenKind::Minus:
    case TTokenKind::Plus: {
        TAstExprPtr e = MakeExpr(TAstExprKind::Unary, t);
        e->Op = t.Kind;
        Advance();
        Attach(*e, &e->Left, ParseFactor());
        return e;
    }
    case TTokenKind::At: {
        TAstExprPtr e = MakeExpr(TAstExprKind::AddressOf, t);
        Advance();
        e->Name = ExpectIdentifier();
        return e;
    }
    case TTokenKind::LParen: {
        Advance();
        TAstExprPtr inner = ParseExpression();
        Expect(TTokenKind::RParen);
        return ParseDesignatorTail(std::move(inner));
    }
    case TTokenKind::LBracket:
        return ParseSetLiteral();
    case TTokenKind::Identifier: {
        TAstExprPtr e = MakeExpr(TAstExprKind::Name, t);
        e->Name = t.Text;
        Advance();
        return ParseDesignatorTail(std::move(e));
    }
    default:
        Expected(QStringLiteral("Expression"));
    }
}

TAstExprPtr TScriptParser::ParseDesignatorTail(TAstExprPtr expr)
{
    for (;;) {
        if (Is(TTokenKind::Dot)) {
            const TToken at = Cur();
            Advance();
            TAstExprPtr e = MakeExpr(TAstExprKind::Member, at);
            e->Name = ExpectIdentifier();
            e->Row = expr->Row;
            e->Col = expr->Col;
            Attach(*e, &e->Left, std::move(expr));
            expr = std::move(e);
        } else if (Is(TTokenKind::LBracket)) {
            TAstExprPtr e = MakeExpr(TAstExprKind::Index, Cur());
            Advance();
            ParseArguments(*e, TTokenKind::RBracket);
            e->Row = expr->Row;
            e->Col = expr->Col;
            Attach(*e, &e->Left, std::move(expr));
            expr = std::move(e);
        } else if (Is(TTokenKind::LParen)) {
            TAstExprPtr e = MakeExpr(TAstExprKind::Call, Cur());
            Advance();
            ParseArguments(*e, TTokenKind::RParen);
            e->Row = expr->Row;
            e->Col = expr->Col;
            Attach(*e, &e->Left, std::move(expr));
            expr = std::move(e);
        } else if (Is(TTokenKind::Caret)) {
            Advance(); // dereference: objects are references already
        } else
            return expr;
    }
}

void TScriptParser::ParseArguments(TAstExpr &call, TTokenKind close)
{
    if (Accept(close))
        return;
    do
        Attach(call, nullptr, ParseExpression());
    while (Accept(TTokenKind::Comma));
    Expect(close);
}

TAstExprPtr TScriptParser::ParseSetLiteral()
{
    TAstExprPtr e = MakeExpr(TAstExprKind::SetLiteral, Expect(TTokenKind::LBracket));
    if (Accept(TTokenKind::RBracket))
        return e;
    do {
        TAstExprPtr item = ParseExpression();
        if (Is(TTokenKind::DotDot)) {
            TAstExprPtr range = MakeExpr(TAstExprKind::Binary, Cur());
            Advance();
            range->Op = TTokenKind::DotDot;
            Attach(*range, &range->Left, std::move(item));
            Attach(*range, &range->Right, ParseExpression());
            item = std::move(range);
        }
        Attach(*e, nullptr, std::move(item));
    } while (Accept(TTokenKind::Comma));
    Expect(TTokenKind::RBracket);
    return e;
}

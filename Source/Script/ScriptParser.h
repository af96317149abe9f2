#pragma once
// Recursive-descent parser from tokens to the syntax tree. Operators follow Pascal
// precedence: not/unary minus, then * / div mod and shl shr, then + - or xor, then
// the comparisons, in and is.

#include "Script/ScriptAst.h"

#include <functional>

class TScriptParser
{
public:
    explicit TScriptParser(const QString &text);

    // The whole script or unit. Raises EScriptError (compile kind) at the first error.
    TAstProgram ParseProgram();
    // In two steps, so that a long main block is compiled statement by statement
    // without holding its whole tree: the header, uses and declarations first...
    TAstProgram ParseDeclarations();
    // ...then the main block ("begin ... end.", "initialization ... end." or "end."),
    // handing over each of its statements. Returns the position of the block, or a
    // zero position when the script has none.
    TAstPos ParseMainBlock(const std::function<void(TAstStmtPtr)> &statement);
    // A single expression (the whole text); used for constant values.
    TAstExprPtr ParseExpressionText();

private:
    const TToken &Cur() const { return FCur; }
    const TToken &PeekToken() const { return FNext; }
    void Advance();
    bool Is(TTokenKind kind) const { return FCur.Kind == kind; }
    bool Accept(TTokenKind kind);
    TToken Expect(TTokenKind kind);
    [[noreturn]] void Expected(const QString &what) const;
    [[noreturn]] void Fail(const QString &message, const TAstPos &pos) const;
    QString ExpectIdentifier();

    void ParseDeclarations(TAstProgram &program);
    void ParseUses(TAstProgram &program);
    void ParseConstSection(std::vector<TAstConst> &consts);
    void ParseVarSection(std::vector<TAstVar> &vars);
    void ParseVarGroup(std::vector<TAstVar> &vars); // "a, b: T [= init];"
    void ParseTypeSection(TAstProgram &program);
    void ParseClassBody(TAstProgram &program, TAstClass &cls);
    void ParseRoutineHeading(TAstRoutine &routine); // parameters, result type, ';'
    TAstType ParseType();
    std::unique_ptr<TAstRoutine> ParseRoutine();
    void ParseParams(TAstRoutine &routine);
    bool StartsDeclaration() const;

    TAstStmtPtr ParseStatement();
    TAstStmtPtr ParseBlock(); // begin ... end
    void ParseStatementList(std::vector<TAstStmtPtr> &list, TTokenKind end1,
        TTokenKind end2 = TTokenKind::EndOfText, TTokenKind end3 = TTokenKind::EndOfText);
    TAstStmtPtr ParseIf();
    TAstStmtPtr ParseCase();
    TAstStmtPtr ParseFor();
    TAstStmtPtr ParseWhile();
    TAstStmtPtr ParseRepeat();
    TAstStmtPtr ParseTry();
    TAstStmtPtr ParseRaise();
    TAstStmtPtr ParseSimpleStatement();

    TAstExprPtr ParseExpression();
    TAstExprPtr ParseSimpleExpression();
    TAstExprPtr ParseTerm();
    TAstExprPtr ParseFactor();
    TAstExprPtr ParseDesignatorTail(TAstExprPtr expr);
    TAstExprPtr ParseSetLiteral();
    void ParseArguments(TAstExpr &call, TTokenKind close);

    // Nesting of statements and expressions; bounded so that hostile text cannot
    // exhaust the stack of the parser, the compiler or a run.
    class TNesting;
    int FDepth = 0;
    // Hangs Child below Parent (into Slot, or appended to Parent's arguments when Slot
    // is null) and raises Parent's height; a tree higher than the nesting bound, such as
    // a sum of thousands of terms or a long chain of members, is refused at Parent's
    // line (operator chains are built by loops, but compiled and run by recursion).
    void Attach(TAstExpr &Parent, TAstExprPtr *Slot, TAstExprPtr Child) const;
    // Tokens are read as the parser goes: one current, one ahead.
    TScriptLexer FLexer;
    TToken FCur;
    TToken FNext;
};

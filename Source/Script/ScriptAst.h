#pragma once
// The syntax tree the parser builds and the compiler reads. Plain data: every node
// has the row and column of its first token.

#include "Script/ScriptLexer.h"
#include "Script/ScriptValue.h"

#include <QString>
#include <memory>
#include <vector>

struct TAstPos {
    int Row = 0;
    int Col = 0;
};

enum class TAstExprKind {
    Literal, // Value
    Name, // Name
    Member, // Left.Name
    Index, // Left[Args]
    Call, // Left(Args)
    Unary, // Op Left
    Binary, // Left Op Right
    SetLiteral, // [Args]; a range element is a Binary with Op DotDot
    AddressOf, // @Name
    Nil
};

struct TAstExpr : TAstPos {
    TAstExprKind Kind = TAstExprKind::Literal;
    TValue Value;
    QString Name;
    TTokenKind Op = TTokenKind::EndOfText;
    std::unique_ptr<TAstExpr> Left;
    std::unique_ptr<TAstExpr> Right;
    std::vector<std::unique_ptr<TAstExpr>> Args;
    // Levels of the tree from this node down to its deepest leaf (1 for a leaf): the
    // compiler and a run recurse once per level.
    int Height = 1;
};
using TAstExprPtr = std::unique_ptr<TAstExpr>;

enum class TAstStmtKind {
    Empty,
    Assign,
    Call,
    Block,
    If,
    Case,
    For,
    While,
    Repeat,
    Break,
    Continue,
    Exit,
    TryExcept,
    TryFinally,
    Raise,
    With // Objects, Then
};

struct TAstStmt;
using TAstStmtPtr = std::unique_ptr<TAstStmt>;

struct TAstCaseBranch {
    std::vector<TAstExprPtr> Labels; // a range label is a Binary with Op DotDot
    TAstStmtPtr Body;
};

// "on E: EClass do Statement" (VarName may be empty).
struct TAstHandler : TAstPos {
    QString VarName;
    QString ClassName;
    TAstStmtPtr Body;
};

struct TAstStmt : TAstPos {
    TAstStmtKind Kind = TAstStmtKind::Empty;
    TAstExprPtr Target; // Assign, For (control variable)
    TAstExprPtr Value; // Assign, Call, If/While/Repeat condition, For start,
                       // Case selector, Exit result, Raise value
    TAstExprPtr Limit; // For end value
    bool Downto = false; // For
    std::vector<TAstStmtPtr> Body; // Block, Repeat, Try body
    TAstStmtPtr Then; // If, For, While body
    TAstStmtPtr Else; // If, Case
    std::vector<TAstCaseBranch> Branches;
    std::vector<TAstHandler> Handlers; // TryExcept "on" handlers
    std::vector<TAstStmtPtr> ExceptBody; // TryExcept plain body or "else" part; TryFinally
    std::vector<TAstExprPtr> Objects; // With, outermost first
};

struct TAstType : TAstPos {
    QString Name; // empty: untyped (a variant)
    bool IsArray = false;
    bool HasBounds = false; // array[Low..High]
    std::int64_t Low = 0;
    std::int64_t High = -1;
    std::shared_ptr<TAstType> Element;
};

struct TAstVar : TAstPos {
    QString Name;
    TAstType Type;
    TAstExprPtr Init;
};

struct TAstConst : TAstPos {
    QString Name;
    TAstExprPtr Value;
};

struct TAstParam : TAstPos {
    QString Name;
    bool ByRef = false;
    TAstType Type;
    TAstExprPtr Default;
};

struct TAstRoutine : TAstPos {
    QString Name;
    // The class of a method ("procedure TFoo.Bar"); its first parameter is Self.
    QString ClassName;
    bool IsFunction = false;
    bool IsForward = false;
    std::vector<TAstParam> Params;
    TAstType ResultType;
    std::vector<TAstConst> Consts;
    std::vector<TAstVar> Vars;
    TAstStmtPtr Body;
};

// "TFoo = class(TParent) fields and method headers end". The method headers are
// forward declarations in the program's routine list, named "TFoo.Bar".
struct TAstClass : TAstPos {
    QString Name;
    QString ParentName;
    std::vector<TAstVar> Fields;
    std::vector<QString> Methods;
};

struct TAstUses : TAstPos {
    QString Name;
};

struct TAstProgram {
    QString UnitName; // "unit X;" header, empty for a plain script
    std::vector<TAstUses> Uses;
    std::vector<TAstConst> Consts;
    std::vector<TAstClass> Classes;
    std::vector<TAstVar> Vars;
    std::vector<std::unique_ptr<TAstRoutine>> Routines;
    TAstStmtPtr Main; // main block or unit initialisation; may be empty
};

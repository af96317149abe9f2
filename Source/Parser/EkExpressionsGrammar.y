/* The expression language: arithmetic and logical expressions over numbers, named
   variables and function calls. The rule numbers handed to the reductions are the
   language's rule numbers; rules whose body is a single nonterminal hand nothing on. */

%define api.pure full
%define api.prefix {ekexpr_}
%define api.token.prefix {EXPR_}
%define api.value.type {TParseToken}
%define parse.error custom
%define lr.default-reduction accepting
%param {TGrammarRun *run}

%code requires {
#include "Parser/EkParserBase.h"
}

%code {
#include "Parser/EkGrammars.h"
#include "Parser/EkGrammarScanner.h"

static int ekexpr_lex(TParseToken *Token, TGrammarRun *run);
static void ekexpr_error(TGrammarRun *run, const char *Message);

#define REDUCE(Rule, Count, First)                                                      \
    if (!EkGrammarSupport::Reduce(*run, Rule, First, Count, yyval))                     \
        YYABORT;
}

/* Terminals in the order of the symbol table: the expected-terminal lists of syntax
   errors follow it. */
%token END 0 "EOF"
%token MINUS "-" LPAREN "(" RPAREN ")" TIMES "*" COMMA "," SLASH "/" PLUS "+"
%token LT "<" LE "<=" NE "<>" EQ "=" GT ">" GE ">="
%token AND "AND" DecLiteral DIV "DIV" FloatLiteral HexLiteral Identifier
%token MOD "MOD" NOT "NOT" OR "OR" RealLiteral XOR "XOR"

%start Expression

%%

Expression
    : Expression ">" AddExp   { REDUCE(0, 3, &$1) }
    | Expression "<" AddExp   { REDUCE(1, 3, &$1) }
    | Expression "<=" AddExp  { REDUCE(2, 3, &$1) }
    | Expression ">=" AddExp  { REDUCE(3, 3, &$1) }
    | Expression "=" AddExp   { REDUCE(4, 3, &$1) }
    | Expression "<>" AddExp  { REDUCE(5, 3, &$1) }
    | Expression "OR" AddExp  { REDUCE(6, 3, &$1) }
    | Expression "XOR" AddExp { REDUCE(7, 3, &$1) }
    | AddExp                  { $$ = $1; }
    ;

AddExp
    : AddExp "+" MultExp      { REDUCE(9, 3, &$1) }
    | AddExp "-" MultExp      { REDUCE(10, 3, &$1) }
    | MultExp                 { $$ = $1; }
    ;

MultExp
    : MultExp "*" NegateExp   { REDUCE(12, 3, &$1) }
    | MultExp "/" NegateExp   { REDUCE(13, 3, &$1) }
    | MultExp "DIV" NegateExp { REDUCE(14, 3, &$1) }
    | MultExp "MOD" NegateExp { REDUCE(15, 3, &$1) }
    | MultExp "AND" NegateExp { REDUCE(16, 3, &$1) }
    | NegateExp               { $$ = $1; }
    ;

NegateExp
    : "-" Value               { REDUCE(18, 2, &$1) }
    | "NOT" Value             { REDUCE(19, 2, &$1) }
    | Value                   { $$ = $1; }
    ;

Value
    : "(" Expression ")"      { REDUCE(21, 3, &$1) }
    | ICONST                  { $$ = $1; }
    | RCONST                  { $$ = $1; }
    | Function                { $$ = $1; }
    | Variable                { $$ = $1; }
    ;

Function
    : Identifier "(" ParamList ")" { REDUCE(26, 4, &$1) }
    ;

ParamList
    : Param "," ParamList     { REDUCE(27, 3, &$1) }
    | Param                   { REDUCE(28, 1, &$1) }
    ;

Param
    : Expression              { $$ = $1; }
    ;

Variable
    : Identifier              { REDUCE(30, 1, &$1) }
    ;

ICONST
    : DecLiteral              { REDUCE(31, 1, &$1) }
    | HexLiteral              { REDUCE(32, 1, &$1) }
    ;

RCONST
    : FloatLiteral            { REDUCE(33, 1, &$1) }
    | RealLiteral             { REDUCE(34, 1, &$1) }
    ;

%%

namespace {

const TScannerDefinition &ExpressionsScannerDefinition()
{
    static const TScannerDefinition Definition = [] {
        TScannerDefinition D;
        D.Identifier = EXPR_Identifier;
        D.DecLiteral = EXPR_DecLiteral;
        D.HexLiteral = EXPR_HexLiteral;
        D.FloatLiteral = EXPR_FloatLiteral;
        D.RealLiteral = EXPR_RealLiteral;
        D.Keywords = {{"AND", EXPR_AND}, {"DIV", EXPR_DIV}, {"MOD", EXPR_MOD},
                      {"NOT", EXPR_NOT}, {"OR", EXPR_OR},   {"XOR", EXPR_XOR}};
        D.Operators = {{"-", EXPR_MINUS}, {"(", EXPR_LPAREN}, {")", EXPR_RPAREN},
                       {"*", EXPR_TIMES}, {",", EXPR_COMMA},  {"/", EXPR_SLASH},
                       {"+", EXPR_PLUS},  {"<", EXPR_LT},     {"<=", EXPR_LE},
                       {"<>", EXPR_NE},   {"=", EXPR_EQ},     {">", EXPR_GT},
                       {">=", EXPR_GE}};
        return D;
    }();
    return Definition;
}

std::unique_ptr<TGrammarScanner> CreateExpressionsScanner(QStringView Text)
{
    return std::make_unique<TLanguageScanner>(Text, ExpressionsScannerDefinition());
}

int RunExpressions(TGrammarRun &Run) { return ekexpr_parse(&Run); }

} // namespace

static int ekexpr_lex(TParseToken *Token, TGrammarRun *run)
{
    return EkGrammarSupport::NextToken(*run, *Token, EXPR_EKEXPR_error);
}

static void ekexpr_error(TGrammarRun *run, const char *)
{
    EkGrammarSupport::InternalError(*run);
}

static int yyreport_syntax_error(const yypcontext_t *Context, TGrammarRun *run)
{
    yysymbol_kind_t Expected[YYNTOKENS];
    const int Count = yypcontext_expected_tokens(Context, Expected, YYNTOKENS);
    std::vector<QString> Names;
    for (int I = 0; I < Count; ++I)
        Names.push_back(EkGrammarSupport::SymbolName(yysymbol_name(Expected[I])));
    EkGrammarSupport::SyntaxError(*run, Names);
    return 0;
}

const TGrammar ExpressionsGrammar = {"Expressions", CreateExpressionsScanner, RunExpressions};

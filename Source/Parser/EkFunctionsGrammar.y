/* The macro function language: FUNCTION and PROCEDURE definitions with VAR and CONST
   sections and BEGIN ... END bodies of assignments, calls, IF, FOR, WHILE and REPEAT,
   over the expressions of the expression language. Every reduction is handed on with
   the language's rule number. */

%define api.pure full
%define api.prefix {ekfunc_}
%define api.token.prefix {FUNC_}
%define api.value.type {TParseToken}
%define parse.error custom
%define lr.default-reduction accepting
%param {TGrammarRun *run}

/* The dangling ELSE belongs to the nearest IF. */
%expect 1

%code requires {
#include "Parser/EkParserBase.h"
}

%code {
#include "Parser/EkGrammars.h"
#include "Parser/EkGrammarScanner.h"

static int ekfunc_lex(TParseToken *Token, TGrammarRun *run);
static void ekfunc_error(TGrammarRun *run, const char *Message);

#define REDUCE(Rule, Count, First)                                                      \
    if (!EkGrammarSupport::Reduce(*run, Rule, First, Count, yyval))                     \
        YYABORT;
#define REDUCE0(Rule)                                                                   \
    if (!EkGrammarSupport::Reduce(*run, Rule, nullptr, 0, yyval))                       \
        YYABORT;
}

/* Terminals in the order of the symbol table: the expected-terminal lists of syntax
   errors follow it. */
%token EOI 0 "EOF"
%token MINUS "-" LPAREN "(" RPAREN ")" TIMES "*" COMMA "," SLASH "/" COLON ":"
%token ASSIGN ":=" SEMI ";" LBRACKET "[" RBRACKET "]" PLUS "+"
%token LT "<" LE "<=" NE "<>" EQ "=" GT ">" GE ">="
%token AND "AND" ANSISTRING "ANSISTRING" BEGIN_ "BEGIN" CommentEnd1 CommentEnd2
%token CommentStart1 CommentStart2 CONST "CONST" DecLiteral DIV "DIV" DO "DO"
%token DOWNTO "DOWNTO" ELSE "ELSE" END_ "END" FloatLiteral FOR "FOR" FUNCTION "FUNCTION"
%token HexLiteral Identifier IF "IF" MOD "MOD" NOT "NOT" OLEVARIANT "OLEVARIANT" OR "OR"
%token PROCEDURE "PROCEDURE" RealLiteral REPEAT "REPEAT" STRING "STRING" SynError
%token THEN "THEN" TO "TO" TYPE "TYPE" UNTIL "UNTIL" VAR "VAR" VARIANT "VARIANT"
%token WHILE "WHILE" WIDESTRING "WIDESTRING" XOR "XOR"

%start Functions

%%

Functions
    : Function Functions      { REDUCE(0, 2, &$1) }
    | Function                { REDUCE(1, 1, &$1) }
    | Expression              { REDUCE(2, 1, &$1) }
    ;

Function
    : "FUNCTION" Identifier OptFormalParms ":" ResultType ";" CallBody ";" { REDUCE(3, 8, &$1) }
    | "PROCEDURE" Identifier OptFormalParms ";" CallBody ";"              { REDUCE(4, 6, &$1) }
    ;

ResultType
    : TypeRef                 { REDUCE(5, 1, &$1) }
    ;

OptFormalParms
    : "(" FormalParmList ")"  { REDUCE(6, 3, &$1) }
    | "(" ")"                 { REDUCE(7, 2, &$1) }
    | %empty                  { REDUCE0(8) }
    ;

FormalParmList
    : Parameter                      { REDUCE(9, 1, &$1) }
    | FormalParmList ";" Parameter   { REDUCE(10, 3, &$1) }
    ;

Parameter
    : IdList                  { REDUCE(11, 1, &$1) }
    | IdList ":" ParmType     { REDUCE(12, 3, &$1) }
    ;

VarSection
    : "VAR" VarDeclList       { REDUCE(13, 2, &$1) }
    ;

VarDeclList
    : VarDecl                 { REDUCE(14, 1, &$1) }
    | VarDeclList VarDecl     { REDUCE(15, 2, &$1) }
    ;

VarDecl
    : IdList ":" Type ";"                    { REDUCE(16, 4, &$1) }
    | IdList ":" Type "=" TypedConstant ";"  { REDUCE(17, 6, &$1) }
    ;

IdList
    : IdList "," Identifier   { REDUCE(18, 3, &$1) }
    | Identifier              { REDUCE(19, 1, &$1) }
    ;

ParmType
    : TypeRef                 { REDUCE(20, 1, &$1) }
    ;

TypeRef
    : Identifier              { REDUCE(21, 1, &$1) }
    | StringType              { REDUCE(22, 1, &$1) }
    | VariantType             { REDUCE(23, 1, &$1) }
    ;

Type
    : Identifier              { REDUCE(24, 1, &$1) }
    | StringType              { REDUCE(25, 1, &$1) }
    | VariantType             { REDUCE(26, 1, &$1) }
    | ClonedType              { REDUCE(27, 1, &$1) }
    ;

ClonedType
    : "TYPE" TypeRef          { REDUCE(28, 2, &$1) }
    ;

StringType
    : "STRING"                       { REDUCE(29, 1, &$1) }
    | "ANSISTRING"                   { REDUCE(30, 1, &$1) }
    | "WIDESTRING"                   { REDUCE(31, 1, &$1) }
    | "STRING" "[" ConstExpr "]"     { REDUCE(32, 4, &$1) }
    ;

VariantType
    : "VARIANT"               { REDUCE(33, 1, &$1) }
    | "OLEVARIANT"            { REDUCE(34, 1, &$1) }
    ;

CallBody
    : OptDeclSection CompoundStmt    { REDUCE(35, 2, &$1) }
    ;

CompoundStmt
    : "BEGIN" StmtList "END"  { REDUCE(36, 3, &$1) }
    ;

StmtList
    : Statement               { REDUCE(37, 1, &$1) }
    | StmtList ";" Statement  { REDUCE(38, 3, &$1) }
    ;

Statement
    : AssignmentStmt          { REDUCE(39, 1, &$1) }
    | CallStmt                { REDUCE(40, 1, &$1) }
    | CompoundStmt            { REDUCE(41, 1, &$1) }
    | IfStatement             { REDUCE(42, 1, &$1) }
    | ForStatement            { REDUCE(43, 1, &$1) }
    | WhileStatement          { REDUCE(44, 1, &$1) }
    | RepeatStatement         { REDUCE(45, 1, &$1) }
    | %empty                  { REDUCE0(46) }
    ;

AssignmentStmt
    : Identifier ":=" Expression     { REDUCE(47, 3, &$1) }
    ;

CallStmt
    : Identifier                     { REDUCE(48, 1, &$1) }
    | Identifier "(" ParamList ")"   { REDUCE(49, 4, &$1) }
    ;

IfStatement
    : "IF" Expression "THEN" Statement "ELSE" Statement { REDUCE(50, 6, &$1) }
    | "IF" Expression "THEN" Statement                  { REDUCE(51, 4, &$1) }
    ;

ForStatement
    : "FOR" Identifier ":=" Expression Dir Expression "DO" Statement { REDUCE(52, 8, &$1) }
    ;

RepeatStatement
    : "REPEAT" StmtList "UNTIL" Expression { REDUCE(53, 4, &$1) }
    ;

WhileStatement
    : "WHILE" Expression "DO" Statement    { REDUCE(54, 4, &$1) }
    ;

Dir
    : "TO"                    { REDUCE(55, 1, &$1) }
    | "DOWNTO"                { REDUCE(56, 1, &$1) }
    ;

OptDeclSection
    : DeclSection             { REDUCE(57, 1, &$1) }
    | %empty                  { REDUCE0(58) }
    ;

DeclSection
    : DeclItem                { REDUCE(59, 1, &$1) }
    | DeclSection DeclItem    { REDUCE(60, 2, &$1) }
    ;

DeclItem
    : ConstSection            { REDUCE(61, 1, &$1) }
    | VarSection              { REDUCE(62, 1, &$1) }
    ;

ConstSection
    : "CONST" ConstantDeclList       { REDUCE(63, 2, &$1) }
    ;

ConstantDeclList
    : ConstantDecl                   { REDUCE(64, 1, &$1) }
    | ConstantDeclList ConstantDecl  { REDUCE(65, 2, &$1) }
    ;

ConstantDecl
    : Identifier "=" ConstExpr ";"                   { REDUCE(66, 4, &$1) }
    | Identifier ":" Type "=" TypedConstant ";"      { REDUCE(67, 6, &$1) }
    ;

TypedConstant
    : ConstExpr               { REDUCE(68, 1, &$1) }
    | ArrayConstant           { REDUCE(69, 1, &$1) }
    ;

ArrayConstant
    : "(" TypedConstList ")"  { REDUCE(70, 3, &$1) }
    ;

TypedConstList
    : TypedConstant                      { REDUCE(71, 1, &$1) }
    | TypedConstList "," TypedConstant   { REDUCE(72, 3, &$1) }
    ;

ConstExpr
    : ICONST                  { REDUCE(73, 1, &$1) }
    | RCONST                  { REDUCE(74, 1, &$1) }
    ;

Expression
    : Expression ">" AddExp   { REDUCE(75, 3, &$1) }
    | Expression "<" AddExp   { REDUCE(76, 3, &$1) }
    | Expression "<=" AddExp  { REDUCE(77, 3, &$1) }
    | Expression ">=" AddExp  { REDUCE(78, 3, &$1) }
    | Expression "=" AddExp   { REDUCE(79, 3, &$1) }
    | Expression "<>" AddExp  { REDUCE(80, 3, &$1) }
    | Expression "OR" AddExp  { REDUCE(81, 3, &$1) }
    | Expression "XOR" AddExp { REDUCE(82, 3, &$1) }
    | AddExp                  { REDUCE(83, 1, &$1) }
    ;

AddExp
    : AddExp "+" MultExp      { REDUCE(84, 3, &$1) }
    | AddExp "-" MultExp      { REDUCE(85, 3, &$1) }
    | MultExp                 { REDUCE(86, 1, &$1) }
    ;

MultExp
    : MultExp "*" NegateExp   { REDUCE(87, 3, &$1) }
    | MultExp "/" NegateExp   { REDUCE(88, 3, &$1) }
    | MultExp "DIV" NegateExp { REDUCE(89, 3, &$1) }
    | MultExp "MOD" NegateExp { REDUCE(90, 3, &$1) }
    | MultExp "AND" NegateExp { REDUCE(91, 3, &$1) }
    | NegateExp               { REDUCE(92, 1, &$1) }
    ;

NegateExp
    : "-" Value               { REDUCE(93, 2, &$1) }
    | "NOT" Value             { REDUCE(94, 2, &$1) }
    | Value                   { REDUCE(95, 1, &$1) }
    ;

Value
    : "(" Expression ")"      { REDUCE(96, 3, &$1) }
    | ConstExpr               { REDUCE(97, 1, &$1) }
    | FunctionCall            { REDUCE(98, 1, &$1) }
    | Variable                { REDUCE(99, 1, &$1) }
    ;

FunctionCall
    : Identifier "(" ParamList ")"   { REDUCE(100, 4, &$1) }
    ;

ParamList
    : Param "," ParamList     { REDUCE(101, 3, &$1) }
    | Param                   { REDUCE(102, 1, &$1) }
    | %empty                  { REDUCE0(103) }
    ;

Param
    : Expression              { REDUCE(104, 1, &$1) }
    ;

Variable
    : Identifier              { REDUCE(105, 1, &$1) }
    ;

ICONST
    : DecLiteral              { REDUCE(106, 1, &$1) }
    | HexLiteral              { REDUCE(107, 1, &$1) }
    ;

RCONST
    : FloatLiteral            { REDUCE(108, 1, &$1) }
    | RealLiteral             { REDUCE(109, 1, &$1) }
    ;

%%

namespace {

const TScannerDefinition &FunctionsScannerDefinition()
{
    static const TScannerDefinition Definition = [] {
        TScannerDefinition D;
        D.Identifier = FUNC_Identifier;
        D.DecLiteral = FUNC_DecLiteral;
        D.HexLiteral = FUNC_HexLiteral;
        D.FloatLiteral = FUNC_FloatLiteral;
        D.RealLiteral = FUNC_RealLiteral;
        D.Comments = true;
        D.Keywords = {{"AND", FUNC_AND},         {"ANSISTRING", FUNC_ANSISTRING},
                      {"BEGIN", FUNC_BEGIN_},    {"CONST", FUNC_CONST},
                      {"DIV", FUNC_DIV},         {"DO", FUNC_DO},
                      {"DOWNTO", FUNC_DOWNTO},   {"ELSE", FUNC_ELSE},
                      {"END", FUNC_END_},        {"FOR", FUNC_FOR},
                      {"FUNCTION", FUNC_FUNCTION}, {"IF", FUNC_IF},
                      {"MOD", FUNC_MOD},         {"NOT", FUNC_NOT},
                      {"OLEVARIANT", FUNC_OLEVARIANT}, {"OR", FUNC_OR},
                      {"PROCEDURE", FUNC_PROCEDURE}, {"REPEAT", FUNC_REPEAT},
                      {"STRING", FUNC_STRING},   {"THEN", FUNC_THEN},
                      {"TO", FUNC_TO},           {"TYPE", FUNC_TYPE},
                      {"UNTIL", FUNC_UNTIL},     {"VAR", FUNC_VAR},
                      {"VARIANT", FUNC_VARIANT}, {"WHILE", FUNC_WHILE},
                      {"WIDESTRING", FUNC_WIDESTRING}, {"XOR", FUNC_XOR}};
        D.Operators = {{"-", FUNC_MINUS},  {"(", FUNC_LPAREN},  {")", FUNC_RPAREN},
                       {"*", FUNC_TIMES},  {",", FUNC_COMMA},   {"/", FUNC_SLASH},
                       {":", FUNC_COLON},  {":=", FUNC_ASSIGN}, {";", FUNC_SEMI},
                       {"[", FUNC_LBRACKET}, {"]", FUNC_RBRACKET}, {"+", FUNC_PLUS},
                       {"<", FUNC_LT},     {"<=", FUNC_LE},     {"<>", FUNC_NE},
                       {"=", FUNC_EQ},     {">", FUNC_GT},      {">=", FUNC_GE},
                       {"(*", FUNC_CommentStart1}, {"*)", FUNC_CommentEnd1}};
        return D;
    }();
    return Definition;
}

std::unique_ptr<TGrammarScanner> CreateFunctionsScanner(QStringView Text)
{
    return std::make_unique<TLanguageScanner>(Text, FunctionsScannerDefinition());
}

int RunFunctions(TGrammarRun &Run) { return ekfunc_parse(&Run); }

} // namespace

static int ekfunc_lex(TParseToken *Token, TGrammarRun *run)
{
    return EkGrammarSupport::NextToken(*run, *Token, FUNC_EKFUNC_error);
}

static void ekfunc_error(TGrammarRun *run, const char *)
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

const TGrammar FunctionsGrammar = {"Functions", CreateFunctionsScanner, RunFunctions};

/* The DIN 66025 NC language of the Sinumerik control: a program is an optional
   program name and lines, each ended by a line break; a line is empty or an optional
   block number followed by one variable definition or by address words, frame
   keywords, subroutine calls and assignments. Every reduction, single-symbol rules
   included, is handed on with the language's rule number (0 to 94): the translation
   into scripts relies on seeing each of them. */

%define api.pure full
%define api.prefix {ekdin_}
%define api.token.prefix {DIN_}
%define api.value.type {TParseToken}
%define parse.error custom
%define lr.default-reduction accepting
%param {TGrammarRun *run}

%code requires {
#include "Parser/EkParserBase.h"
}

%code {
#include "Parser/OvDinGrammar.h"
#include "Parser/OvDinScanner.h"

/* The lines are left recursive, so the stack holds one line at a time; a line's element
   and expression lists are right recursive and hold the whole line: allow lines of
   about a million words or terms (the stack grows only as far as a line needs). */
#define YYMAXDEPTH 4000000

static int ekdin_lex(TParseToken *Token, TGrammarRun *run);
static void ekdin_error(TGrammarRun *run, const char *Message);

#define REDUCE(Rule, Count, First)                                                      \
    if (!EkGrammarSupport::Reduce(*run, Rule, First, Count, yyval))                     \
        YYABORT;
#define REDUCE0(Rule)                                                                   \
    if (!EkGrammarSupport::Reduce(*run, Rule, nullptr, 0, yyval))                       \
        YYABORT;
}

/* Terminals in the order of the symbol table (and of TDinToken): the expected-terminal
   lists of syntax errors follow it. */
%token EOI 0 "EOF"
%token MINUS "-" LPAREN "(" RPAREN ")" TIMES "*" COMMA "," SLASH "/"
%token LBRACKET "[" RBRACKET "]" PLUS "+"
%token LT "<" LE "<=" NE "<>" EQ "=" EQEQ "==" GT ">" GE ">="
%token AMIRROR "AMIRROR" AND "AND" AROT "AROT" ASCALE "ASCALE" ATRANS "ATRANS"
%token AXIS "AXIS" BOOL "BOOL" cBin CHAR "CHAR" cHex cInt CIP "CIP" cReal cString
%token DEF "DEF" DIV "DIV" ExtableAddress FRAME "FRAME" Identifier INT "INT"
%token MIRROR "MIRROR" MOD "MOD" NewLine NOT "NOT" OR "OR" ProgramName REAL "REAL"
%token ROT "ROT" SCALE "SCALE" SentenceNr SimpleAddress STRING "STRING" TRANS "TRANS"
%token XOR "XOR"

%start Program

%%

Program
    : ProgramNameNT NewLineNT ProgramLines   { REDUCE(0, 3, &$1) }
    | ProgramLines                           { REDUCE(1, 1, &$1) }
    ;

NewLineNT
    : NewLine                 { REDUCE(2, 1, &$1) }
    ;

ProgramNameNT
    : ProgramName             { REDUCE(3, 1, &$1) }
    ;

ProgramLines
    : ProgramLines Line NewLineNT   { REDUCE(4, 3, &$1) }
    | Line NewLineNT                { REDUCE(5, 2, &$1) }
    ;

Line
    : Sentence                { REDUCE(6, 1, &$1) }
    | %empty                  { REDUCE0(7) }
    ;

Sentence
    : SentenceNrNT ElementList      { REDUCE(8, 2, &$1) }
    ;

SentenceNrNT
    : SentenceNr cInt         { REDUCE(9, 2, &$1) }
    | %empty                  { REDUCE0(10) }
    ;

ElementList
    : Element ElementList     { REDUCE(11, 2, &$1) }
    | Element                 { REDUCE(12, 1, &$1) }
    | VarDef                  { REDUCE(13, 1, &$1) }
    ;

VarDef
    : "DEF" VarType VarList   { REDUCE(14, 3, &$1) }
    ;

VarType
    : "INT"                   { REDUCE(15, 1, &$1) }
    | "REAL"                  { REDUCE(16, 1, &$1) }
    | "BOOL"                  { REDUCE(17, 1, &$1) }
    | "CHAR"                  { REDUCE(18, 1, &$1) }
    | "STRING" "[" cInt "]"   { REDUCE(19, 4, &$1) }
    | "AXIS"                  { REDUCE(20, 1, &$1) }
    | "FRAME"                 { REDUCE(21, 1, &$1) }
    ;

VarList
    : VarSingle "," VarList   { REDUCE(22, 3, &$1) }
    | VarSingle               { REDUCE(23, 1, &$1) }
    ;

VarSingle
    : Identifier              { REDUCE(24, 1, &$1) }
    | VarAssign               { REDUCE(25, 1, &$1) }
    ;

VarAssign
    : Identifier "=" Expression     { REDUCE(26, 3, &$1) }
    ;

Element
    : Word                    { REDUCE(27, 1, &$1) }
    | PseudoG                 { REDUCE(28, 1, &$1) }
    | Subroutine              { REDUCE(29, 1, &$1) }
    | Assignment              { REDUCE(30, 1, &$1) }
    ;

Word
    : SimpleAddress cInt      { REDUCE(31, 2, &$1) }
    | SimpleAddress cReal     { REDUCE(32, 2, &$1) }
    | ExtableAddress cInt     { REDUCE(33, 2, &$1) }
    | ExtableAddress cReal    { REDUCE(34, 2, &$1) }
    ;

Subroutine
    : Identifier                    { REDUCE(35, 1, &$1) }
    | Identifier ParameterList      { REDUCE(36, 2, &$1) }
    ;

PseudoG
    : "TRANS"                 { REDUCE(37, 1, &$1) }
    | "ATRANS"                { REDUCE(38, 1, &$1) }
    | "ROT"                   { REDUCE(39, 1, &$1) }
    | "AROT"                  { REDUCE(40, 1, &$1) }
    | "SCALE"                 { REDUCE(41, 1, &$1) }
    | "ASCALE"                { REDUCE(42, 1, &$1) }
    | "MIRROR"                { REDUCE(43, 1, &$1) }
    | "AMIRROR"               { REDUCE(44, 1, &$1) }
    | "CIP"                   { REDUCE(45, 1, &$1) }
    ;

Assignment
    : LValue "=" Expression   { REDUCE(46, 3, &$1) }
    ;

LValue
    : Address                          { REDUCE(47, 1, &$1) }
    | ExtableAddress Extension         { REDUCE(48, 2, &$1) }
    | Identifier "[" Expression "]"    { REDUCE(49, 4, &$1) }
    ;

Address
    : SimpleAddress           { REDUCE(50, 1, &$1) }
    | Identifier              { REDUCE(51, 1, &$1) }
    ;

Extension
    : "[" Expression "]"      { REDUCE(52, 3, &$1) }
    | cInt                    { REDUCE(53, 1, &$1) }
    | %empty                  { REDUCE0(54) }
    ;

ParameterList
    : "(" ExpressionList ")"  { REDUCE(55, 3, &$1) }
    ;

ExpressionList
    : Expression "," ExpressionList   { REDUCE(56, 3, &$1) }
    | Expression                      { REDUCE(57, 1, &$1) }
    | "," ExpressionList              { REDUCE(58, 2, &$1) }
    | %empty                          { REDUCE0(59) }
    ;

Expression
    : AndExp "OR" Expression  { REDUCE(60, 3, &$1) }
    | AndExp                  { REDUCE(61, 1, &$1) }
    ;

AndExp
    : XorExp "AND" AndExp     { REDUCE(62, 3, &$1) }
    | XorExp                  { REDUCE(63, 1, &$1) }
    ;

XorExp
    : NotExp "XOR" XorExp     { REDUCE(64, 3, &$1) }
    | NotExp                  { REDUCE(65, 1, &$1) }
    ;

NotExp
    : "NOT" CompareExp        { REDUCE(66, 2, &$1) }
    | CompareExp              { REDUCE(67, 1, &$1) }
    ;

CompareExp
    : AddExp "==" CompareExp  { REDUCE(68, 3, &$1) }
    | AddExp "<>" CompareExp  { REDUCE(69, 3, &$1) }
    | AddExp ">" CompareExp   { REDUCE(70, 3, &$1) }
    | AddExp ">=" CompareExp  { REDUCE(71, 3, &$1) }
    | AddExp "<" CompareExp   { REDUCE(72, 3, &$1) }
    | AddExp "<=" CompareExp  { REDUCE(73, 3, &$1) }
    | AddExp                  { REDUCE(74, 1, &$1) }
    ;

AddExp
    : MultExp "+" AddExp      { REDUCE(75, 3, &$1) }
    | MultExp "-" AddExp      { REDUCE(76, 3, &$1) }
    | MultExp                 { REDUCE(77, 1, &$1) }
    ;

MultExp
    : NegateExp "*" MultExp   { REDUCE(78, 3, &$1) }
    | NegateExp "/" MultExp   { REDUCE(79, 3, &$1) }
    | NegateExp "DIV" MultExp { REDUCE(80, 3, &$1) }
    | NegateExp "MOD" MultExp { REDUCE(81, 3, &$1) }
    | NegateExp               { REDUCE(82, 1, &$1) }
    ;

NegateExp
    : "-" Value               { REDUCE(83, 2, &$1) }
    | Value                   { REDUCE(84, 1, &$1) }
    ;

Value
    : "(" Expression ")"                  { REDUCE(85, 3, &$1) }
    | Identifier                          { REDUCE(86, 1, &$1) }
    | Identifier "(" ExpressionList ")"   { REDUCE(87, 4, &$1) }
    | ExtableAddress Extension            { REDUCE(88, 2, &$1) }
    | Constant                            { REDUCE(89, 1, &$1) }
    ;

Constant
    : cInt                    { REDUCE(90, 1, &$1) }
    | cReal                   { REDUCE(91, 1, &$1) }
    | cHex                    { REDUCE(92, 1, &$1) }
    | cBin                    { REDUCE(93, 1, &$1) }
    | cString                 { REDUCE(94, 1, &$1) }
    ;

%%

namespace {

// The scanner's terminals in the parser's numbering.
int DinTokenKind(TDinToken Token)
{
    static constexpr int Kinds[int(TDinToken::Count)] = {
        DIN_EOI, DIN_MINUS, DIN_LPAREN, DIN_RPAREN, DIN_TIMES, DIN_COMMA, DIN_SLASH,
        DIN_LBRACKET, DIN_RBRACKET, DIN_PLUS, DIN_LT, DIN_LE, DIN_NE, DIN_EQ, DIN_EQEQ,
        DIN_GT, DIN_GE, DIN_AMIRROR, DIN_AND, DIN_AROT, DIN_ASCALE, DIN_ATRANS, DIN_AXIS,
        DIN_BOOL, DIN_cBin, DIN_CHAR, DIN_cHex, DIN_cInt, DIN_CIP, DIN_cReal, DIN_cString,
        DIN_DEF, DIN_DIV, DIN_ExtableAddress, DIN_FRAME, DIN_Identifier, DIN_INT,
        DIN_MIRROR, DIN_MOD, DIN_NewLine, DIN_NOT, DIN_OR, DIN_ProgramName, DIN_REAL,
        DIN_ROT, DIN_SCALE, DIN_SentenceNr, DIN_SimpleAddress, DIN_STRING, DIN_TRANS,
        DIN_XOR};
    return Kinds[int(Token)];
}

// Hands the scanner's token on in the parser's numbering; the error token stays.
class TDinGrammarScanner : public TDinScanner
{
public:
    using TDinScanner::TDinScanner;
    int Next(TParseToken &Token) override { return DinTokenKind(NextToken(Token)); }
};

std::unique_ptr<TGrammarScanner> CreateDinScanner(QStringView Text)
{
    return std::make_unique<TDinGrammarScanner>(Text);
}

int RunDin(TGrammarRun &Run) { return ekdin_parse(&Run); }

} // namespace

static int ekdin_lex(TParseToken *Token, TGrammarRun *run)
{
    return EkGrammarSupport::NextToken(*run, *Token, DIN_EKDIN_error);
}

static void ekdin_error(TGrammarRun *run, const char *)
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

const TGrammar Din66025Grammar = {"DIN66025", CreateDinScanner, RunDin};

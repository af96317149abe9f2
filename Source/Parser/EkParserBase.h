#pragma once
// The layer between the LALR grammars of the system's languages and the languages
// themselves: a grammar runs over a text, hands every reduction (its rule number and
// the tokens of the rule body) to a handler, and turns every grammar-level failure
// into EParseError with the system's fixed texts. On top of it the parser base with a
// stack of language elements and the three events through which a language reaches
// variables and functions outside it.

#include "Common/EkCommon.h"
#include "Parser/EkValue.h"

#include <QString>
#include <QStringView>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

// Every grammar-level failure: lexical, syntax and comment errors, and the variables
// and functions a language cannot resolve.
class EParseError : public Exception
{
public:
    using Exception::Exception;
};

// One symbol of a rule body as a reduction sees it. A terminal covers Length code
// units of the text from Start; a nonterminal carries what its own reduction answered.
struct TParseToken {
    int Line = 1;
    int Start = 0;
    int Length = 0;
    qint64 Data = 0;
};

// Receives the reductions of a grammar run. Rule is the rule's number in the
// grammar's rule table; Tokens are the Count symbols of the rule body. The answer
// becomes the Data of the reduced nonterminal.
class IReductionHandler
{
public:
    virtual ~IReductionHandler() = default;
    virtual qint64 Reduce(int Rule, const TParseToken *Tokens, int Count) = 0;
};

// Splits a text into the terminals of one grammar. Next answers the grammar's token
// kind (0 at the end of the text) and fills Token; a character no terminal admits
// raises the lexical error, an unclosed block comment the comment error.
class TGrammarScanner
{
public:
    explicit TGrammarScanner(QStringView Text)
        : FText(Text)
    {
    }
    virtual ~TGrammarScanner() = default;
    TGrammarScanner(const TGrammarScanner &) = delete;
    TGrammarScanner &operator=(const TGrammarScanner &) = delete;

    virtual int Next(TParseToken &Token) = 0;
    int Line() const noexcept { return FLine; }
    QStringView Text() const noexcept { return FText; }

protected:
    QStringView FText;
    int FPos = 0;
    int FLine = 1;
};

struct TGrammarRun;

// A compiled grammar: its name, its scanner and its generated parser.
struct TGrammar {
    const char *Name;
    std::unique_ptr<TGrammarScanner> (*CreateScanner)(QStringView Text);
    int (*Parse)(TGrammarRun &Run);
};

// The state one grammar run shares with the generated parser.
struct TGrammarRun {
    TGrammarScanner *Scanner = nullptr;
    IReductionHandler *Handler = nullptr;
    std::exception_ptr Error;
    int TokenLine = 1;
};

// Runs Grammar over Text; every reduction goes to Handler. Raises EParseError with the
// fixed texts; exceptions raised by the handler pass through unchanged.
void ParseWithGrammar(const TGrammar &Grammar, QStringView Text, IReductionHandler &Handler);

// Helpers the generated parsers call (see the grammar files).
namespace EkGrammarSupport
{
// Asks the scanner for the next token; a scanner error is kept in Run and answered
// as the grammar's error token.
int NextToken(TGrammarRun &Run, TParseToken &Token, int ErrorToken);
// Calls the handler; false when it raised (the exception is kept in Run).
bool Reduce(TGrammarRun &Run, int Rule, const TParseToken *Tokens, int Count, TParseToken &Result);
// "Line %d - Syntax error: '%s' expected" with the expected terminals.
void SyntaxError(TGrammarRun &Run, const std::vector<QString> &Expected);
// A failure of the parser itself (stack exhausted).
void InternalError(TGrammarRun &Run);
// The printable name of a terminal from the generator's symbol name.
QString SymbolName(const char *Name);
} // namespace EkGrammarSupport

// The non-generic part: a parser bound to one grammar.
class TParserBase : public IReductionHandler
{
public:
    explicit TParserBase(const TGrammar &Grammar);
    ~TParserBase() override;
    TParserBase(const TParserBase &) = delete;
    TParserBase &operator=(const TParserBase &) = delete;

    // Parses Expression; every reduction goes to Reduce.
    virtual void Parse(const QString &Expression);

    // The text being parsed and the text of a terminal in it.
    const QString &Text() const noexcept { return FText; }
    QString TokenText(const TParseToken &Token) const
    {
        return FText.mid(Token.Start, Token.Length);
    }

private:
    const TGrammar &FGrammar;
    QString FText;
};

// Events through which a language reaches the world outside it. Each is called with
// Found preset to false; an unassigned event counts as "not found".
using TGetVarEvent
    = std::function<void(TParserBase &Sender, const QString &VarName, TValue &Value, bool &Found)>;
using TSetVarEvent = std::function<void(
    TParserBase &Sender, const QString &VarName, const TValue &Value, bool &Found)>;
using TCallFuncEvent = std::function<void(TParserBase &Sender, const QString &FuncName,
    const std::vector<TValue> &Params, TValue &Value, bool &Found)>;

// True for "Pi" in any case: the constant that never reaches the variable event.
bool IsPiName(QStringView Name) noexcept;
// Pi as the nearest 80-bit float.
constexpr Extended ExtendedPi = 3.14159265358979323846264338327950288L;

// The generic part: a stack of language elements T (values or closures) and the events.
template <class T> class TTypedParserBase : public TParserBase
{
public:
    explicit TTypedParserBase(const TGrammar &Grammar)
        : TParserBase(Grammar)
    {
        FStack.resize(15);
    }

    void Parse(const QString &Expression) override
    {
        ResetStack();
        TParserBase::Parse(Expression);
    }

    const T &Current() const noexcept { return FCurrent; }

    void Push(T Value)
    {
        ++FStackTop;
        if (FStackTop >= int(FStack.size()))
            FStack.resize(FStackTop + 16);
        FStack[FStackTop] = std::move(FCurrent);
        FCurrent = std::move(Value);
    }
    T Pop()
    {
        T Result = std::move(FCurrent);
        FCurrent = std::move(FStack[FStackTop]);
        --FStackTop;
        return Result;
    }
    virtual void ResetStack() { FStackTop = 0; }
    int StackTop() const noexcept { return FStackTop; }

    void SetOnGetVar(TGetVarEvent Event) { FOnGetVar = std::move(Event); }
    void SetOnSetVar(TSetVarEvent Event) { FOnSetVar = std::move(Event); }
    void SetOnCallFunc(TCallFuncEvent Event) { FOnCallFunc = std::move(Event); }
    const TGetVarEvent &OnGetVar() const noexcept { return FOnGetVar; }
    const TSetVarEvent &OnSetVar() const noexcept { return FOnSetVar; }
    const TCallFuncEvent &OnCallFunc() const noexcept { return FOnCallFunc; }

    // "Pi" in any case gives pi; any other name is asked of OnGetVar.
    virtual TValue GetVariable(const QString &Name)
    {
        if (IsPiName(Name))
            return TValue::FromFloat(ExtendedPi);
        TValue Value;
        bool Found = false;
        if (FOnGetVar)
            FOnGetVar(*this, Name, Value, Found);
        if (!Found)
            throw EParseError(QStringLiteral("variable \"%1\" not found").arg(Name));
        return Value;
    }
    // An assignment to "Pi" is ignored; any other name goes to OnSetVar.
    virtual void SetVariable(const QString &Name, const TValue &Value)
    {
        if (IsPiName(Name))
            return;
        bool Found = false;
        if (FOnSetVar)
            FOnSetVar(*this, Name, Value, Found);
        if (!Found)
            throw EParseError(QStringLiteral("variable \"%1\" not found").arg(Name));
    }
    // Asks OnCallFunc; the caller decides what "not found" means.
    bool DoCallFunc(const QString &Name, const std::vector<TValue> &Params, TValue &Value)
    {
        bool Found = false;
        if (FOnCallFunc)
            FOnCallFunc(*this, Name, Params, Value, Found);
        return Found;
    }

private:
    T FCurrent {};
    std::vector<T> FStack;
    int FStackTop = 0;
    TGetVarEvent FOnGetVar;
    TSetVarEvent FOnSetVar;
    TCallFuncEvent FOnCallFunc;
};

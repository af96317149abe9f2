#pragma once
// The macro function language: FUNCTION and PROCEDURE texts compiled into closure
// trees. Each definition becomes a TFunction whose body is one closure; calling the
// function runs it. Values are dynamically typed; declared types are accepted and
// ignored.

#include "ItemTypes/EkExpressionParser.h"

#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A macro that runs away: calls nested too deep or a loop without end.
class EMacroLimit : public Exception
{
public:
    using Exception::Exception;
};

// A macro the user ran failed: the macro (function or procedure) and the line of the
// macro text where it stopped, with the reason.
class EMacroError : public Exception
{
public:
    EMacroError(const QString &MacroName, int Line, const QString &Reason);
    const QString &MacroName() const noexcept { return FMacroName; }
    int Line() const noexcept { return FLine; }
    const QString &Reason() const noexcept { return FReason; }

private:
    QString FMacroName;
    int FLine;
    QString FReason;
};

// A compiled piece of code: statements answer an empty value, expressions their value.
using TFunc = std::function<TValue()>;

// One compiled function or procedure with its persistent slots: "result" first, then
// the formal parameters, then the VAR locals. Slots keep their values between calls.
class TFunction
{
public:
    const TFunc &CallBody() const noexcept { return FCallBody; }
    void SetCallBody(TFunc Body) { FCallBody = std::move(Body); }
    const QStringList &ParamNames() const noexcept { return FParamNames; }
    // The slot of a name (ignoring case, the first match), -1 when none.
    int IndexOfSlot(const QString &Name) const;
    int AddSlot(const QString &Name);

    const TValue &Params(int Index) const { return FParams.at(std::size_t(Index)); }
    void SetParams(int Index, const TValue &Value) { FParams.at(std::size_t(Index)) = Value; }

    // Sizes the slots, empties "result", copies the arguments into slots 1, 2, ...,
    // runs the body and answers "result".
    TValue MakeCall(const std::vector<TValue> &AParams);

private:
    TFunc FCallBody;
    QStringList FParamNames;
    std::vector<TValue> FParams;
};

class TFunctionParser : public TTypedParserBase<TFunc>
{
public:
    // Limits that keep runaway macros from crashing or hanging the program.
    static constexpr int DefaultMaxCallDepth = 200;
    static constexpr qint64 DefaultMaxLoopIterations = 10'000'000;

    TFunctionParser();
    ~TFunctionParser() override;

    // The macro text. Setting it compiles it; when that fails the previous text (and
    // the functions compiled from it) is put back and the error propagates.
    const QStringList &Source() const noexcept { return FSource; }
    void SetSource(const QStringList &Lines);

    // Clears the compiled functions and compiles Text.
    void Parse(const QString &Text) override;

    // Calls the first compiled function of that name (ignoring case); false when there
    // is none (Result is then empty).
    bool Call(const QString &FuncName, const std::vector<TValue> &AParams, TValue &Result);
    // Calls a macro the user started: a failure inside it comes out as EMacroError that
    // names the macro and the line where it stopped. False when there is no such macro.
    bool RunMacro(const QString &FuncName);
    bool HasFunction(const QString &FuncName) const { return FindFunction(FuncName) != nullptr; }
    // The compiled function names in source order.
    QStringList FunctionNames() const;
    // Names used in bodies that are not slots of their function, one per occurrence.
    const QStringList &ExternalVarNames() const noexcept { return FExternalVarNames; }

    // What the BEEP statement sounds; unset: the system's default beep (SystemBeep).
    void SetOnBeep(std::function<void()> Handler) { FOnBeep = std::move(Handler); }

    // Nested macro calls beyond MaxCallDepth and loops beyond MaxLoopIterations passes,
    // one loop or all of one call from outside together, raise EMacroLimit.
    // Called now and then from a running loop (every LoopPassPollInterval passes), so that
    // a long macro can be watched and stopped: the handler stops it by raising.
    static constexpr qint64 LoopPassPollInterval = 4096;
    void SetOnLoopPoll(std::function<void()> Handler) { FOnLoopPoll = std::move(Handler); }
    void SetLimits(int MaxCallDepth, qint64 MaxLoopIterations)
    {
        FMaxCallDepth = MaxCallDepth;
        FMaxLoopIterations = MaxLoopIterations;
    }

protected:
    qint64 Reduce(int Rule, const TParseToken *Tokens, int Count) override;
    void ResetStack() override;

private:
    qint64 ReduceRule(int Rule, const TParseToken *Tokens, int Count);
    // The statement, which notes its line and macro when a failure passes through it
    // first.
    TFunc Located(int Line, TFunc Statement);
    void NoteFailurePlace(int Line);
    QString FunctionName(const TFunction *Function) const;
    TFunction *FindFunction(const QString &FuncName) const;
    TFunction &CurrentFunction();
    TFunc ReadName(const QString &Name);
    TFunc WriteName(const QString &Name, TFunc Value);
    TFunc CallClosure(const QString &Name, std::vector<TFunc> Args, bool Statement);
    std::vector<TFunc> PopArguments(int Count);

    std::unique_ptr<TFunction> FCurrentFunction;
    TFunction *FActiveFunction = nullptr;
    QStringList FExternalVarNames;
    std::vector<std::pair<QString, std::unique_ptr<TFunction>>> FFuncNames;
    QStringList FSource;
    QStringList FPendingIds; // the names of the identifier list being read
    std::function<void()> FOnBeep;
    std::function<void()> FOnLoopPoll;
    // Where the failure under way passed its first statement.
    struct TFailurePlace {
        std::exception_ptr Failure;
        QString MacroName;
        int Line = 0;
    } FFailurePlace;
    int FCallDepth = 0;
    int FMaxCallDepth = DefaultMaxCallDepth;
    qint64 FMaxLoopIterations = DefaultMaxLoopIterations;
    qint64 FLoopPasses = 0; // of all loops since the call from outside

    void CheckLoop(qint64 Passes);
};

// The strict readings of macro code: a Boolean reading accepts only Booleans, an
// integer reading integers (64-bit ones within the 32-bit range), a number reading
// integers and floats; empty reads as false or 0; anything else raises EInvalidCast.
bool StrictBoolean(const TValue &Value);
qint32 StrictInteger(const TValue &Value);

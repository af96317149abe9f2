/*
 * Compiles macro text into a tree of closures and runs functions by calling them. Parsing hands
 * each grammar rule to Reduce, where statement and expression rules pop the closures of their
 * parts off the value stack and push one that combines them; a finished body goes into the
 * function being built, which then moves to the list of functions. Parameters are resolved to
 * slots while parsing, other names are read and written through the parser at run time. Call
 * tracks the active function and the depth, and failures are tied to the innermost statement so
 * that RunMacro can report macro and line.
 */
#include "ItemTypes/EkFunctionParser.h"

#include "Common/EkSystemBeep.h"

#include "Parser/EkGrammars.h"

#include <limits>
#include <utility>

namespace
{

// Stands for an empty statement and for a missing ELSE, so that the closures around it can call
// their parts without testing for null.
const TFunc DoNothing = [] { return TValue(); };

// Makes a function the active one for the length of a call and counts the nesting. Since the
// destructor undoes both, they are also restored when the macro leaves by an exception.
class TActiveFunctionGuard
{
public:
    TActiveFunctionGuard(TFunction *&Active, TFunction *New, int &Depth)
        : FActive(Active)
        , FPrevious(Active)
        , FDepth(Depth)
    {
        FActive = New;
        ++FDepth;
    }
    ~TActiveFunctionGuard()
    {
        FActive = FPrevious;
        --FDepth;
    }
    TActiveFunctionGuard(const TActiveFunctionGuard &) = delete;
    TActiveFunctionGuard &operator=(const TActiveFunctionGuard &) = delete;

private:
    TFunction *&FActive;
    TFunction *FPrevious;
    int &FDepth;
};

} // namespace

// Converts nothing: an empty value reads as false, and an integer such as 1 raises EInvalidCast
// instead of counting as true.
bool StrictBoolean(const TValue &Value)
{
    switch (Value.Kind()) {
    case TValueKind::Empty:
        return false;
    case TValueKind::Boolean:
        return Value.Boolean();
    default:
        throw EInvalidCast();
    }
}

// Accepts integers only, with empty reading as 0. A 64-bit value passes if it fits 32 bits:
// 2147483647 is returned, 2147483648 raises.
qint32 StrictInteger(const TValue &Value)
{
    switch (Value.Kind()) {
    case TValueKind::Empty:
        return 0;
    case TValueKind::Integer:
        return Value.Integer();
    case TValueKind::Int64:
        if (Value.Int64() < std::numeric_limits<qint32>::min()
            || Value.Int64() > std::numeric_limits<qint32>::max())
            throw EInvalidCast();
        return qint32(Value.Int64());
    default:
        throw EInvalidCast();
    }
}

// A Line of 0 means that no statement is known, and the message then names the macro alone. The
// reason is also kept by itself, without the macro and line put before it.
EMacroError::EMacroError(const QString &MacroName, int Line, const QString &Reason)
    : Exception(Line > 0 ? QStringLiteral("Makro \"%1\", Zeile %2: %3").arg(MacroName).arg(Line).arg(Reason)
                         : QStringLiteral("Makro \"%1\": %2").arg(MacroName, Reason))
    , FMacroName(MacroName)
    , FLine(Line)
    , FReason(Reason)
{
}

// ----- TFunction ----------------------------------------------------------------------------

int TFunction::IndexOfSlot(const QString &Name) const
{
    // The first match wins, so a parameter that repeats an earlier name, "result" included, is
    // never reached by its name.
    for (int I = 0; I < FParamNames.size(); ++I)
        if (FParamNames[I].compare(Name, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

// Names and values grow together, so one index serves both lists.
int TFunction::AddSlot(const QString &Name)
{
    FParamNames.append(Name);
    FParams.resize(std::size_t(FParamNames.size()));
    return int(FParamNames.size()) - 1;
}

TValue TFunction::MakeCall(const std::vector<TValue> &AParams)
{
    FParams.resize(std::size_t(FParamNames.size()));
    // The added 1 is the result's slot: with three slots, two arguments pass (3 > 3 is false) and
    // three raise.
    if (AParams.size() + 1 > FParams.size())
        throw EParseError(QStringLiteral("Too many actual parameters"));
    // Clears the result of the previous call, so a body that assigns none returns an empty value.
    FParams[0] = TValue();
    for (std::size_t I = 0; I < AParams.size(); ++I)
        FParams[I + 1] = AParams[I];
    if (FCallBody)
        FCallBody();
    return FParams[0];
}

// ----- TFunctionParser ----------------------------------------------------------------------

TFunctionParser::TFunctionParser()
    : TTypedParserBase<TFunc>(FunctionsGrammar)
{
}

TFunctionParser::~TFunctionParser() = default;

void TFunctionParser::ResetStack()
{
    // Closures left from an earlier parse hold nothing that must survive it.
    while (StackTop() > 0)
        Pop();
    TTypedParserBase<TFunc>::ResetStack();
}

// Replaces the text and compiles it. If that fails, the old text is compiled again and the error
// of the new one is raised.
void TFunctionParser::SetSource(const QStringList &Lines)
{
    const QStringList Old = FSource;
    FSource = Lines;
    try {
        if (Lines.isEmpty()) {
            // No text, no functions: nothing to compile.
            ResetStack();
            FFuncNames.clear();
            FExternalVarNames.clear();
            FCurrentFunction.reset();
        } else {
            Parse(Lines.join(QLatin1Char('\n')));
        }
    } catch (...) {
        // Put back the previous text together with the functions compiled from it, so
        // that text and functions always agree.
        FSource = Old;
        // A failure in here is swallowed on purpose: the throw below must raise the error of the
        // new text, which is what the caller has to see.
        try {
            if (Old.isEmpty()) {
                FFuncNames.clear();
                FCurrentFunction.reset();
            } else {
                Parse(Old.join(QLatin1Char('\n')));
            }
        } catch (...) {
            // The failed parse may have left the functions it completed before the error, so they
            // are dropped.
            FFuncNames.clear();
        }
        throw;
    }
}

// Starts from nothing each time. The functions of the previous text are destroyed here, so
// pointers got from FindFunction do not outlive a new parse.
void TFunctionParser::Parse(const QString &Text)
{
    ResetStack();
    FFuncNames.clear();
    FExternalVarNames.clear();
    FCurrentFunction.reset();
    FPendingIds.clear();
    TParserBase::Parse(Text);
    ResetStack();
    FCurrentFunction.reset();
}

// Ignores case; of several functions with the same name the first in the text is found.
TFunction *TFunctionParser::FindFunction(const QString &FuncName) const
{
    for (const auto &[Name, Function] : FFuncNames)
        if (Name.compare(FuncName, Qt::CaseInsensitive) == 0)
            return Function.get();
    return nullptr;
}

QStringList TFunctionParser::FunctionNames() const
{
    QStringList Names;
    for (const auto &Entry : FFuncNames)
        Names << Entry.first;
    return Names;
}

// Returns false with an empty Result when the name is unknown; failures inside the function pass
// through as exceptions.
bool TFunctionParser::Call(
    const QString &FuncName, const std::vector<TValue> &AParams, TValue &Result)
{
    TFunction *Function = FindFunction(FuncName);
    if (!Function) {
        Result = TValue();
        return false;
    }
    // Checked before the guard raises the depth: with a maximum of 2, calls at depth 0 and 1 run
    // and the one at depth 2 raises.
    if (FCallDepth >= FMaxCallDepth)
        throw EMacroLimit(QStringLiteral("Makroaufrufe tiefer als %1 Ebenen verschachtelt in \"%2\"")
                              .arg(FMaxCallDepth)
                              .arg(FuncName));
    // The passes of all loops of one call from outside count together.
    if (FCallDepth == 0)
        FLoopPasses = 0;
    TActiveFunctionGuard Guard(FActiveFunction, Function, FCallDepth);
    Result = Function->MakeCall(AParams);
    return true;
}

// Runs a macro without arguments and turns each Exception into an EMacroError with macro name and
// line. An unknown name is no error here but returns false.
bool TFunctionParser::RunMacro(const QString &FuncName)
{
    FFailurePlace = {};
    TValue Result;
    try {
        return Call(FuncName, {}, Result);
    } catch (const Exception &E) {
        const bool Placed = FFailurePlace.Failure == std::current_exception();
        // Taking the place out also lets go of the exception pointer it holds.
        const TFailurePlace Place = std::exchange(FFailurePlace, {});
        if (Placed)
            throw EMacroError(Place.MacroName, Place.Line, E.Message());
        throw EMacroError(FuncName, 0, E.Message());
    } catch (...) {
        // Exceptions of other classes keep their type and pass on unwrapped; only the noted place
        // is dropped.
        FFailurePlace = {};
        throw;
    }
}

// Wraps a statement so that a failure notes its line on the way out. The bare throw passes on the
// same exception object, which NoteFailurePlace relies on to recognise it further out.
TFunc TFunctionParser::Located(int Line, TFunc Statement)
{
    return [this, Line, Statement = std::move(Statement)] {
        try {
            return Statement();
        } catch (...) {
            NoteFailurePlace(Line);
            throw;
        }
    };
}

void TFunctionParser::NoteFailurePlace(int Line)
{
    // The innermost statement a failure passes first is where it happened; the
    // statements around it see the same failure again.
    std::exception_ptr Failure = std::current_exception();
    if (Failure == FFailurePlace.Failure)
        return;
    // The handler runs inside the failing call, before its guard restores the caller, so
    // FActiveFunction is still the function that failed.
    FFailurePlace = { std::move(Failure), FunctionName(FActiveFunction), Line };
}

// Gives the name as the declaration spells it, or an empty text when the pointer is null or not in
// the list.
QString TFunctionParser::FunctionName(const TFunction *Function) const
{
    for (const auto &[Name, Compiled] : FFuncNames)
        if (Compiled.get() == Function)
            return Name;
    return QString();
}

// Called at the start of each pass with that loop's own count, beginning at 1. Exactly
// FMaxLoopIterations passes are allowed, the next one raises.
void TFunctionParser::CheckLoop(qint64 Passes)
{
    if (FOnLoopPoll && Passes % LoopPassPollInterval == 0)
        FOnLoopPoll();
    if (Passes > FMaxLoopIterations)
        throw EMacroLimit(
            QStringLiteral("Makro-Schleife läuft mehr als %1 Durchgänge").arg(FMaxLoopIterations));
    // Nested loops each within the bound would else run its square.
    if (++FLoopPasses > FMaxLoopIterations)
        throw EMacroLimit(
            QStringLiteral("Makro-Schleifen laufen zusammen mehr als %1 Durchgänge").arg(FMaxLoopIterations));
}

// Creates the function on first use, whichever rule needs it first. "result" must be added before
// any other name, because MakeCall returns slot 0.
TFunction &TFunctionParser::CurrentFunction()
{
    if (!FCurrentFunction) {
        FCurrentFunction = std::make_unique<TFunction>();
        FCurrentFunction->AddSlot(QStringLiteral("result"));
    }
    return *FCurrentFunction;
}

// Decides while parsing whether a name is a slot, so slots must be added before the body that uses
// them is reduced. The captured pointer stays good when the function moves into the list, since
// only its owning pointer moves.
TFunc TFunctionParser::ReadName(const QString &Name)
{
    TFunction *Function = &CurrentFunction();
    const int Slot = Function->IndexOfSlot(Name);
    if (Slot >= 0)
        return [Function, Slot] { return Function->Params(Slot); };
    FExternalVarNames.append(Name);
    return [this, Name] { return GetVariable(Name); };
}

// Follows the same rule as ReadName. Value is a closure that is evaluated on each run of the
// assignment, not while parsing.
TFunc TFunctionParser::WriteName(const QString &Name, TFunc Value)
{
    TFunction *Function = &CurrentFunction();
    const int Slot = Function->IndexOfSlot(Name);
    if (Slot >= 0)
        return [Function, Slot, Value = std::move(Value)] {
            Function->SetParams(Slot, Value());
            return TValue();
        };
    FExternalVarNames.append(Name);
    return [this, Name, Value = std::move(Value)] {
        SetVariable(Name, Value());
        return TValue();
    };
}

std::vector<TFunc> TFunctionParser::PopArguments(int Count)
{
    std::vector<TFunc> Args(static_cast<std::size_t>(std::max(Count, 0)));
    // The last argument lies on top of the stack, so filling from the back restores the written
    // order.
    for (int I = Count - 1; I >= 0; --I)
        Args[std::size_t(I)] = Pop();
    return Args;
}

// Built-ins are recognised only in expressions and BEEP only as a statement. Any other name is
// looked up when the call runs, so parsing does not report an unknown function.
TFunc TFunctionParser::CallClosure(const QString &Name, std::vector<TFunc> Args, bool Statement)
{
    if (Statement && Name.compare(QLatin1String("BEEP"), Qt::CaseInsensitive) == 0)
        return [this] {
            if (FOnBeep)
                FOnBeep();
            else
                SystemBeep();
            return TValue();
        };
    const int BuiltIn = Statement ? -1 : FindBuiltIn(Name);
    if (BuiltIn >= 0)
        return [BuiltIn, Args = std::move(Args)] {
            // Arguments beyond those the built-in reads are not even evaluated: of LOG with three
            // arguments, only the first two run.
            const int Used = BuiltInArgumentsUsed(BuiltIn, int(Args.size()));
            std::vector<TValue> Values(static_cast<std::size_t>(Used));
            for (int I = 0; I < Used; ++I)
                Values[std::size_t(I)] = Args[std::size_t(I)]();
            return CallBuiltIn(BuiltIn, Values.data(), Used);
        };
    return [this, Name, Args = std::move(Args), Statement] {
        std::vector<TValue> Values;
        Values.reserve(Args.size());
        for (const TFunc &Arg : Args)
            Values.push_back(Arg());
        TValue Result;
        if (!DoCallFunc(Name, Values, Result))
            throw EParseError(QStringLiteral("function \"%1\" not found").arg(Name));
        return Statement ? TValue() : Result;
    };
}

namespace
{

// Chooses the closure by rule number. Operand order matters because operands may call functions
// with effects of their own, and because it decides which of two failures is raised.
TFunc BinaryClosure(int Rule, TFunc L, TFunc R)
{
    switch (Rule) {
    case 88: // "/": both strictly as numbers, left first
        return [L = std::move(L), R = std::move(R)] {
            // Separate statements fix the order; as operands of one "/" the two calls could run in
            // either order.
            const Extended A = StrictFloat(L());
            const Extended B = StrictFloat(R());
            return TValue::FromFloat(A / B);
        };
    case 89: // "DIV", "MOD": both strictly as integers, left first
    case 90: {
        const TExprOp Op = Rule == 89 ? TExprOp::IntDiv : TExprOp::Mod;
        return [Op, L = std::move(L), R = std::move(R)] {
            const qint32 A = StrictInteger(L());
            const qint32 B = StrictInteger(R());
            return ApplyBinary(Op, TValue::FromInteger(A), TValue::FromInteger(B));
        };
    }
    case 91: // "AND": the right operand only when the left is true
        return [L = std::move(L), R = std::move(R)] {
            return TValue::FromBoolean(StrictBoolean(L()) && StrictBoolean(R()));
        };
    case 81: // "OR": the right operand only when the left is false
        return [L = std::move(L), R = std::move(R)] {
            return TValue::FromBoolean(StrictBoolean(L()) || StrictBoolean(R()));
        };
    case 82: // "XOR"
        return [L = std::move(L), R = std::move(R)] {
            const bool A = StrictBoolean(L());
            const bool B = StrictBoolean(R());
            return TValue::FromBoolean(A != B);
        };
    default:
        break;
    }
    // "+", "-", "*", the comparisons, "=" and "<>": as in expressions, the right
    // operand evaluated first.
    static constexpr TExprOp Ops[] = { TExprOp::Greater, TExprOp::Less, TExprOp::LessEqual,
        TExprOp::GreaterEqual, TExprOp::Equal, TExprOp::NotEqual };
    // Addition remains for rule 84, the only rule sent here that no branch picks out.
    TExprOp Op = TExprOp::Add;
    if (Rule >= 75 && Rule <= 80)
        Op = Ops[Rule - 75];
    else if (Rule == 85)
        Op = TExprOp::Subtract;
    else if (Rule == 87)
        Op = TExprOp::Multiply;
    return [Op, L = std::move(L), R = std::move(R)] {
        const TValue B = R();
        const TValue A = L();
        return ApplyBinary(Op, A, B);
    };
}

} // namespace

qint64 TFunctionParser::Reduce(int Rule, const TParseToken *Tokens, int Count)
{
    const qint64 Answer = ReduceRule(Rule, Tokens, Count);
    // Rules 47 to 54 are the statements (assignment, call, IF, FOR, REPEAT, WHILE); each
    // begins with a terminal, whose line is the statement's.
    if (Rule >= 47 && Rule <= 54)
        Push(Located(Tokens[0].Line, Pop()));
    return Answer;
}

// Builds the closure of one rule. Parts are popped in the reverse of their written order, so the
// order of the Pop calls must match the grammar. The returned number carries argument counts and
// the FOR direction to the rules above, which read it as Data.
qint64 TFunctionParser::ReduceRule(int Rule, const TParseToken *Tokens, int Count)
{
    (void)Count;
    switch (Rule) {
    case 3:
    case 4: {
        // Makes sure there is a function to store even if no earlier rule created one. Moving it
        // out leaves the pointer null, so the next declaration starts a new one.
        CurrentFunction();
        FFuncNames.emplace_back(TokenText(Tokens[1]), std::move(FCurrentFunction));
        return 0;
    }
    case 9:
    case 10:
    case 16:
    case 17:
        for (const QString &Name : std::as_const(FPendingIds))
            CurrentFunction().AddSlot(Name);
        FPendingIds.clear();
        return 0;
    case 18:
        FPendingIds.append(TokenText(Tokens[2]));
        return 0;
    case 19:
        // Starts a new list with the first name; rule 18 appends the others, so slots are later
        // added in written order.
        FPendingIds = QStringList { TokenText(Tokens[0]) };
        return 0;
    case 35:
        CurrentFunction().SetCallBody(Pop());
        return 0;
    case 38: {
        // The later statement lies on top, so it is popped first but run last.
        TFunc Statement = Pop();
        TFunc List = Pop();
        Push([List = std::move(List), Statement = std::move(Statement)] {
            List();
            Statement();
            return TValue();
        });
        return 0;
    }
    case 46:
        Push(DoNothing);
        return 0;
    case 47:
        Push(WriteName(TokenText(Tokens[0]), Pop()));
        return 0;
    case 48:
        Push(CallClosure(TokenText(Tokens[0]), {}, true));
        return 0;
    case 49:
        Push(CallClosure(TokenText(Tokens[0]), PopArguments(int(Tokens[2].Data)), true));
        return 0;
    case 50:
    case 51: {
        // Only rule 50 has an ELSE on the stack; popping one for rule 51 would take the THEN part
        // instead.
        TFunc Else = Rule == 50 ? Pop() : DoNothing;
        TFunc Then = Pop();
        TFunc Condition = Pop();
        Push([Condition = std::move(Condition), Then = std::move(Then), Else = std::move(Else)] {
            if (StrictBoolean(Condition()))
                Then();
            else
                Else();
            return TValue();
        });
        return 0;
    }
    case 52: {
        TFunc Statement = Pop();
        TFunc End = Pop();
        TFunc Start = Pop();
        const int Step = int(Tokens[4].Data);
        const QString Name = TokenText(Tokens[1]);
        // Shared by the loop, which sets it, and by the assignment closure, which reads it, so the
        // loop variable is written the same way as in any assignment.
        auto LoopValue = std::make_shared<qint32>(0);
        TFunc Assign = WriteName(Name, [LoopValue] { return TValue::FromInteger(*LoopValue); });
        Push([Start = std::move(Start), End = std::move(End), Statement = std::move(Statement),
                 Assign = std::move(Assign), LoopValue, Step, this] {
            const qint64 First = StrictInteger(Start());
            const qint64 Last = StrictInteger(End());
            // The number of passes is fixed before the first one.
            const qint64 Passes = Step > 0 ? Last - First + 1 : First - Last + 1;
            for (qint64 I = 0; I < Passes; ++I) {
                CheckLoop(I + 1);
                *LoopValue = qint32(First + I * Step);
                Assign();
                Statement();
            }
            return TValue();
        });
        return 0;
    }
    case 53: {
        TFunc Condition = Pop();
        TFunc List = Pop();
        Push([Condition = std::move(Condition), List = std::move(List), this] {
            qint64 Passes = 0;
            // The list runs at least once and repeats until the condition is true.
            do {
                CheckLoop(++Passes);
                List();
            } while (!StrictBoolean(Condition()));
            return TValue();
        });
        return 0;
    }
    case 54: {
        TFunc Statement = Pop();
        TFunc Condition = Pop();
        Push([Condition = std::move(Condition), Statement = std::move(Statement), this] {
            qint64 Passes = 0;
            // The condition comes first, so a loop that never enters its body counts no pass.
            while (StrictBoolean(Condition())) {
                CheckLoop(++Passes);
                Statement();
            }
            return TValue();
        });
        return 0;
    }
    case 55:
        return 1;
    case 56:
        return -1;
    case 75:
    case 76:
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 84:
    case 85:
    case 87:
    case 88:
    case 89:
    case 90:
    case 91: {
        TFunc Right = Pop();
        TFunc Left = Pop();
        Push(BinaryClosure(Rule, std::move(Left), std::move(Right)));
        return 0;
    }
    case 93: {
        TFunc Operand = Pop();
        // Unlike NOT below, which takes only a Boolean or empty, this leaves conversion to the
        // rules of the expression language.
        Push([Operand = std::move(Operand)] { return ApplyNegate(Operand()); });
        return 0;
    }
    case 94: {
        TFunc Operand = Pop();
        Push([Operand = std::move(Operand)] {
            return TValue::FromBoolean(!StrictBoolean(Operand()));
        });
        return 0;
    }
    case 100:
        Push(CallClosure(TokenText(Tokens[0]), PopArguments(int(Tokens[2].Data)), false));
        return 0;
    case 101:
        // Counts arguments: for three, rule 102 gives 1 and this rule then 2 and 3, which is how
        // many closures PopArguments takes off the stack.
        return Tokens[2].Data + 1;
    case 102:
        return 1;
    case 103:
        return 0;
    case 105:
        Push(ReadName(TokenText(Tokens[0])));
        return 0;
    case 106:
    case 107: {
        // Converted once while parsing, so an integer literal out of range fails the compilation
        // and not a later run.
        const TValue V = IntegerLiteralValue(TokenText(Tokens[0]));
        Push([V] { return V; });
        return 0;
    }
    case 108:
    case 109: {
        const TValue V = FloatLiteralValue(TokenText(Tokens[0]));
        Push([V] { return V; });
        return 0;
    }
    default:
        return 0;
    }
}

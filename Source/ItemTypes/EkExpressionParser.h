#pragma once
// The expression language: every parameter and variable of a workpiece is a text in
// it. A text is compiled once into the sequence of its reductions (a postfix program)
// and evaluated by replaying that sequence on a value stack, so that evaluation order,
// conversions and errors are those of evaluating while parsing. Compiled programs are
// kept per text in a cache that the owner of the parsers holds.

#include "Parser/EkParserBase.h"

#include <QHash>
#include <memory>
#include <vector>

// ----- Conversions and operators shared with the macro language ---------------------------

// Two floats are equal when |a - b| <= max(min(|a|, |b|) * 1e-16, 1e-16).
bool SameFloat(Extended A, Extended B) noexcept;

// Conversions of the operators; failures raise EConvertError with "value is not an
// integer", "value is not a float" or "value is not a boolean".
qint32 ValueAsInteger(const TValue &Value);
Extended ValueAsFloat(const TValue &Value);
bool ValueAsBoolean(const TValue &Value);

// -1, 0 or 1: integers as integers, else texts when either is a string, else floats
// within the tolerance.
int CompareValues(const TValue &Left, const TValue &Right);
bool ValuesEqual(const TValue &Left, const TValue &Right);

// The infix operators ("+", "-", "*", "/", "DIV", "MOD", the comparisons, "=", "<>",
// "OR", "XOR", "AND") and the prefix ones, by the language's rule number.
enum class TExprOp : quint8 {
    Greater,
    Less,
    LessEqual,
    GreaterEqual,
    Equal,
    NotEqual,
    Or,
    Xor,
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDiv,
    Mod,
    And,
    Negate,
    Not,
    // Program-only instructions.
    Constant,
    Variable,
    BuiltIn,
    Call,
};
TValue ApplyBinary(TExprOp Op, const TValue &Left, const TValue &Right);
TValue ApplyNegate(const TValue &Value);

// The values of the literals: a decimal or "$" hexadecimal integer (EConvertError
// "'%s' is not a valid integer value" beyond 32 bits) and a float read with ".".
TValue IntegerLiteralValue(const QString &Text);
TValue FloatLiteralValue(const QString &Text);

// ----- Built-in functions ------------------------------------------------------------------

// The index of a built-in function (ignoring case), -1 for any other name.
int FindBuiltIn(QStringView Name) noexcept;
// How many of Given arguments the built-in reads (one-argument functions read one,
// LOG and HYPOT two, ARCTAN one or two, the statistics functions all).
int BuiltInArgumentsUsed(int Index, int Given) noexcept;
// Computes a built-in; every argument is read strictly as a number (EInvalidCast for a
// Boolean or text). Too few arguments raise EParseError "Not enough actual parameters".
TValue CallBuiltIn(int Index, const TValue *Args, int Count);
// The same on arguments already read as numbers.
TValue CallBuiltInOnFloats(int Index, const Extended *X, int Count);
// True for the built-ins whose value is a float (all but ROUND, TRUNC, SIGN, FLOOR, CEIL).
bool BuiltInGivesFloat(int Index) noexcept;
// How many arguments a built-in needs at least (fewer raise).
int BuiltInArgumentsNeeded(int Index) noexcept;
// A float built-in on at least as many arguments as it needs.
Extended CallFloatBuiltIn(int Index, const Extended *X, int Count);
// The strict number reading of the built-ins and of "/" in macros: integers and floats
// convert, empty reads 0, anything else raises EInvalidCast.
Extended StrictFloat(const TValue &Value);

// ----- Compiled expressions ------------------------------------------------------------------

struct TExprInstruction {
    TExprOp Op;
    qint32 Arg = 0; // constant, name or built-in index
    qint32 Count = 0; // argument count of a call
};

struct TTypedExpression;
class TReadFrame;

// One compiled text: its postfix program, or the error that compiling it raised.
class TCompiledExpression
{
public:
    std::vector<TExprInstruction> Code;
    std::vector<TValue> Constants;
    std::vector<QString> Names;
    int MaxDepth = 0;

    // True when the program calls no function and every constant is a number: its only
    // effect is its value, so it may run on plain numbers while every variable it reads
    // is bound and holds a number, and run again the general way whenever it meets
    // anything else.
    bool NumericOnly = false;

    enum class TError : quint8 { None, Parse, Convert };
    TError Error = TError::None;
    QString ErrorText;

    // The addresses of the names' values (parallel to Names) as a variable binder gave
    // them, valid while its stamp is BoundStamp (0: never bound). Evaluation state kept
    // with the program so that a cached program is bound once, not looked up per read.
    mutable std::vector<const TValue *> BoundValues;
    mutable quint64 BoundStamp = 0;
    // Every name has an address (valid with the bindings).
    mutable bool AllBound = false;
    // The program on 80-bit floats alone, typed for the kinds its variables held when
    // bound; used while they hold those kinds (null when there is no such form).
    mutable std::shared_ptr<const TTypedExpression> Typed;

    // The variable reads the program makes (its Variable instructions, in order), as
    // indexes into Names.
    std::vector<qint32> ReadNames;
    int ReadCount = 0;
    // For variables read by name through the event: the program typed for the kinds its
    // reads gave in an earlier evaluation, used while every read gives the same kinds
    // (null until a first evaluation succeeded with kinds that have a typed form). The
    // generation changes with every new form, so that an evaluation nested in a read
    // cannot leave an outer one checking kinds against a form that is gone.
    mutable std::shared_ptr<const TTypedExpression> TypedByName;
    mutable quint64 TypedByNameGeneration = 0;
    // The kinds of the reads that last gave no typed form (not typed again for them).
    mutable std::vector<TValueKind> UntypedReadKinds;
    // Evaluations by name the general way, counted up to 2: a program is typed from its
    // second such evaluation on, so that one compiled for a single evaluation is not.
    mutable int GeneralRunsByName = 0;

    // Raises the compile error again (same class and text).
    [[noreturn]] void RaiseError() const;
};

using TCompiledExpressionPtr = std::shared_ptr<const TCompiledExpression>;

// Compiled programs by text. Bounded: when full it starts afresh.
class TExpressionCache
{
public:
    explicit TExpressionCache(int Capacity = 20000)
        : FCapacity(Capacity)
    {
    }

    TCompiledExpressionPtr Find(const QString &Text) const { return FEntries.value(Text); }
    void Insert(const QString &Text, TCompiledExpressionPtr Program);
    void Clear() { FEntries.clear(); }
    int Count() const { return int(FEntries.size()); }

private:
    int FCapacity;
    QHash<QString, TCompiledExpressionPtr> FEntries;
};

// Resolves variable names to the addresses of their values once per compiled program,
// so that a cached program reads its variables without any lookup by name. The stamp
// identifies the current set of bindings: it is unique among all binders (a new one
// is drawn from a process-wide counter) and the owner calls BindingsChanged on every
// change that can make a name resolve elsewhere: a variable added, removed or renamed,
// a scope pushed or popped, a value moved in memory. A value changed in place needs no
// new stamp, since bindings are addresses. A program bound under an older stamp is bound
// again before its next variable read, so a stale binding is never used.
class TVariableBinder
{
public:
    TVariableBinder();
    virtual ~TVariableBinder() = default;
    TVariableBinder(const TVariableBinder &) = delete;
    TVariableBinder &operator=(const TVariableBinder &) = delete;

    quint64 Stamp() const noexcept { return FStamp; }
    void BindingsChanged() noexcept;

    // The address of the value of Name, stable until the next BindingsChanged; null when
    // the name is not bound here: the parser then asks GetVariable on every read.
    virtual const TValue *BindVariable(const QString &Name) = 0;

private:
    quint64 FStamp;
};

class TExpressionParser : public TTypedParserBase<TValue>
{
public:
    // Cache may be null: each text is then compiled anew.
    explicit TExpressionParser(TExpressionCache *Cache = nullptr);
    ~TExpressionParser() override;

    // Compiles (or finds) the text and evaluates it; Current() holds the value.
    void Parse(const QString &Expression) override;

    // The compiled program of a text; raises the compile error of a bad text.
    TCompiledExpressionPtr Compile(const QString &Expression);
    // Evaluates a compiled program (which must have compiled without error).
    TValue Evaluate(const TCompiledExpression &Program);

    // Variables are read through Binder where it binds them (null: through GetVariable
    // only). The binder must outlive the parser or be reset to null first.
    void SetVariableBinder(TVariableBinder *Binder) noexcept { FBinder = Binder; }
    TVariableBinder *VariableBinder() const noexcept { return FBinder; }

protected:
    qint64 Reduce(int Rule, const TParseToken *Tokens, int Count) override;

private:
    void Emit(TExprOp Op, int Arg, int Count, int StackEffect);
    bool FoldConstants(TExprOp Op, int Arg, int Count);
    int AddName(const QString &Name);
    TCompiledExpressionPtr CompileUncached(const QString &Expression);
    void Bind(const TCompiledExpression &Program);
    // Evaluates a program of numbers whose variables are read by name through the event:
    // the reads are made first, in the program's order, and the typed form runs on them
    // while they give the kinds it was made for.
    void EvaluateByName(const TCompiledExpression &Program, TValue &Result);
    // Evaluates on tagged values, reading variables through the binder or the event. The
    // first Prefetched reads come from Frame (made in the program's order before any
    // operator ran); with a Frame, every further read is also kept there.
    [[gnu::noinline]] TValue EvaluateGeneral(
        const TCompiledExpression &Program, TReadFrame *Frame = nullptr, int Prefetched = 0);

    TVariableBinder *FBinder = nullptr;

    TExpressionCache *FCache;
    TCompiledExpression *FBuilding = nullptr;
    std::vector<std::vector<TValue>> FValueStacks;
    int FEvalDepth = 0;
    int FDepth = 0;
};

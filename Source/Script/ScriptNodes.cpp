/*
 * Runs a script by walking its tree: expression nodes give a TValue from Eval or a place to write
 * from Address, statement nodes give a TFlow from Exec. The shared TScriptContext carries the
 * value stack, the current frame, the call depth and the exceptions being handled. A routine call
 * first reserves a frame, fills it while the caller's frame is still current, and switches over in
 * RunFrame. Break and Exit travel as return values that loops and routine calls absorb, while
 * errors travel as C++ exceptions that the try nodes turn into script values. Binary operators are
 * chosen once, when the tree is built, so that running them needs no dispatch on the operator.
 */
#include "Script/ScriptNodes.h"

#include "Script/ScriptMemory.h"
#include "Script/ScriptObjects.h"

#include <cmath>
#include <limits>

namespace
{

// A routine's frame on the value stack; released (and its values cleared) on exit.
class TFrameGuard
{
public:
    // Reserves the slots but leaves ctx.Frame alone, because arguments are still to be evaluated
    // against the caller's variables. RunFrame makes the new frame current.
    TFrameGuard(TScriptContext &ctx, int size)
        : FCtx(ctx)
        , FSaved(ctx.Frame)
        , FSize(size)
    {
        // Checked before anything changes: a constructor that throws gets no destructor call, so
        // the context must still be as the caller left it.
        if (ctx.Depth >= ctx.MaxDepth || ctx.StackEnd - ctx.StackTop < size)
            throw EScriptRuntimeError(QStringLiteral("Stack overflow"));
        FFrame = ctx.StackTop;
        ctx.StackTop += size;
        ++ctx.Depth;
    }
    ~TFrameGuard()
    {
        // Clearing the slots drops the strings, arrays and objects they hold now, not when a later
        // call happens to overwrite them. It also leaves them empty for the next frame placed
        // here.
        for (int i = 0; i < FSize; ++i)
            FFrame[i] = TValue();
        // Frames are released in reverse order of their making, so the start of this frame is the
        // old top of the stack.
        FCtx.StackTop = FFrame;
        --FCtx.Depth;
        FCtx.Frame = FSaved;
    }
    TFrameGuard(const TFrameGuard &) = delete;
    TFrameGuard &operator=(const TFrameGuard &) = delete;
    TValue *Frame() const { return FFrame; }

private:
    TScriptContext &FCtx;
    TValue *FSaved;
    // Start of the reserved slots and, at the same time, the value StackTop returns to.
    TValue *FFrame;
    int FSize;
};

TValue RunFrame(TScriptContext &ctx, const TRoutine &r, TValue *frame, int given)
{
    // Defaults is indexed by parameter and FrameInit from the first slot after the parameters.
    // With ParamCount 2, FrameSize 5 and one argument given, slot 1 comes from Defaults[1] and
    // slots 2 to 4 from FrameInit[0] to FrameInit[2].
    for (int i = given; i < r.ParamCount; ++i)
        frame[i] = r.Defaults[static_cast<size_t>(i)];
    for (int j = r.ParamCount; j < r.FrameSize; ++j)
        frame[j] = r.FrameInit[static_cast<size_t>(j - r.ParamCount)];
    ctx.Frame = frame;
    // The returned flow is dropped on purpose: an Exit in the body ends this routine and must not
    // reach the caller's loops.
    r.Body->Exec(ctx);
    // The result is moved out before the guard clears the frame; a negative slot marks a routine
    // without a result.
    if (r.ResultSlot >= 0)
        return std::move(frame[r.ResultSlot]);
    return TValue();
}

// The message of a raised value: an object is asked through the host if it offers a way, anything
// else is shown as text.
QString ExceptionText(TScriptContext &ctx, const TValue &value)
{
    if (value.IsObject() && ctx.Host.ExceptionMessage)
        return ctx.Host.ExceptionMessage(value);
    return value.ToText();
}

// Wraps an error that did not start as a script value. Without a host factory the value is a plain
// string, which no `on` clause can match, since those test for objects.
TValue MakeExceptionValue(TScriptContext &ctx, const QString &message)
{
    if (ctx.Host.MakeException)
        return ctx.Host.MakeException(QStringLiteral("Exception"), message);
    return TValue(message);
}

} // namespace

// Calls a routine with values already computed, as method calls do. By-reference parameters point
// into args, so that array must stay alive and in place until the call returns.
TValue CallRoutine(TScriptContext &ctx, const TRoutine &routine, TValue *args, int count)
{
    if (count < routine.MinArgs || count > routine.ParamCount)
        throw EScriptRuntimeError(
            QStringLiteral("Wrong number of arguments for '%1'").arg(routine.Name));
    TFrameGuard guard(ctx, routine.FrameSize);
    TValue *frame = guard.Frame();
    for (int i = 0; i < count; ++i)
        frame[i] = routine.ByRef[static_cast<size_t>(i)] ? TValue::Ref(&args[i]) : args[i];
    return RunFrame(ctx, routine, frame, count);
}

// Turns a caught error into one that carries a script value. Exceptions of types not listed here
// pass straight through to the caller, and EScriptAbort has to be sorted out before, as
// TTryExceptNode does.
EScriptRaise ToScriptException(TScriptContext &ctx, std::exception_ptr error)
{
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr; the handlers below
        // then sort it.
        std::rethrow_exception(error);
    } catch (const EScriptRaise &raised) {
        // What the script raised itself keeps its own value and message.
        return raised;
    } catch (const Exception &e) {
        // Value and message are both kept, so handlers can use the object while the text remains
        // at hand without asking the host again.
        return EScriptRaise(MakeExceptionValue(ctx, e.Message()), e.Message());
    } catch (const std::bad_alloc &) {
        const QString message = QStringLiteral("Out of memory");
        return EScriptRaise(MakeExceptionValue(ctx, message), message);
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        return EScriptRaise(MakeExceptionValue(ctx, message), message);
    }
}

// ------------------------------------------------------------------ expressions

TArgBuffer::TArgBuffer(TScriptContext &ctx, const std::vector<TExprPtr> &args)
    : FCount(static_cast<int>(args.size()))
{
    if (args.empty())
        return;
    if (FCount <= InlineCount) {
        FData = reinterpret_cast<TValue *>(FInline);
        try {
            for (const TExprPtr &arg : args) {
                // The storage is raw bytes, so values are constructed in place, not assigned.
                // FConstructed grows after each success and so tells exactly how many need
                // destroying.
                new (FData + FConstructed) TValue(arg->Eval(ctx));
                ++FConstructed;
            }
        } catch (...) {
            // The destructor does not run for a buffer whose constructor throws, so the values
            // built so far are destroyed here, for example two when the third argument fails.
            for (int i = 0; i < FConstructed; ++i)
                FData[i].~TValue();
            throw;
        }
        return;
    }
    FMore.reserve(args.size());
    for (const TExprPtr &arg : args)
        FMore.push_back(arg->Eval(ctx));
    // Taken after the vector is filled, when its storage no longer moves.
    FData = FMore.data();
}

TArgBuffer::~TArgBuffer()
{
    // Inline values need explicit destructor calls; those in FMore are destroyed by the vector.
    if (FData == reinterpret_cast<TValue *>(FInline))
        for (int i = 0; i < FConstructed; ++i)
            FData[i].~TValue();
}

TValue THostPropGetNode::Eval(TScriptContext &ctx) const
{
    // Tested before the indexes are evaluated, so a write-only property fails without running
    // their side effects.
    if (!FProp->Get)
        throw EScriptRuntimeError(QStringLiteral("property %1 is write-only").arg(FProp->Name));
    TArgBuffer buffer(ctx, FIndexes);
    return FProp->Get(buffer.Args());
}

// Calls a script routine with arguments evaluated straight into its frame, without the copy
// CallRoutine makes. The count is not checked here, so FArgs must already suit the routine.
TValue TScriptCallNode::Eval(TScriptContext &ctx) const
{
    const TRoutine &r = *FRoutine;
    // Reserved before the arguments are evaluated: in f(g(1)) the frame of g then lies above that
    // of f and cannot overwrite arguments already stored.
    TFrameGuard guard(ctx, r.FrameSize);
    TValue *frame = guard.Frame();
    const int given = static_cast<int>(FArgs.size());
    for (int i = 0; i < given; ++i) {
        // A by-reference parameter stores a reference to the caller's variable, so writes in the
        // routine land there. Address and Eval both still resolve against the caller's frame.
        if (r.ByRef[static_cast<size_t>(i)])
            frame[i] = TValue::Ref(FArgs[static_cast<size_t>(i)]->Address(ctx));
        else
            frame[i] = FArgs[static_cast<size_t>(i)]->Eval(ctx);
    }
    return RunFrame(ctx, r, frame, given);
}

namespace
{

// Division by a constant divisor from 2 to 2^31 - 1 of dividends within 32 bits, by
// multiplication with the divisor's reciprocal in 64-bit fixed point: exact for every
// such dividend (Lemire, Kaser and Kurz, "Faster remainder by direct computation"),
// and several times faster than a division instruction.
class TConstantDivisor
{
public:
    explicit TConstantDivisor(std::int64_t divisor)
    {
        // Divisor 1 is left out because its reciprocal would be 2^64, which wraps to 0. Zero and
        // negative divisors leave the object unusable and go the general way.
        if (divisor >= 2 && divisor <= std::numeric_limits<std::int32_t>::max()) {
            FDivisor = static_cast<std::uint32_t>(divisor);
            // This is 2^64 / divisor rounded up. For 4 it gives 2^62, and for 3 one more than the
            // truncated quotient.
            FReciprocal = std::numeric_limits<std::uint64_t>::max() / FDivisor + 1;
        }
    }
    bool Usable() const { return FDivisor != 0; }
    // Quotient and remainder truncated towards zero, as the division instruction gives.
    std::int64_t Quotient(std::int32_t x) const
    {
        // Works on the magnitude and puts the sign back after. With divisor 4 and x = -10, (2^62 *
        // 10) >> 64 is 2, so the result is -2.
        const std::uint32_t n = Magnitude(x);
        const auto q = static_cast<std::int64_t>(
            (static_cast<unsigned __int128>(FReciprocal) * n) >> 64);
        return x < 0 ? -q : q;
    }
    std::int64_t Remainder(std::int32_t x) const
    {
        const std::uint32_t n = Magnitude(x);
        // The product is meant to wrap: its low 64 bits are the fraction of the quotient, and
        // multiplying them by the divisor gives the remainder. For 10 and 4 the low half is 2^63,
        // and 2^63 * 4 >> 64 is 2.
        const std::uint64_t low = FReciprocal * n;
        const auto r
            = static_cast<std::int64_t>((static_cast<unsigned __int128>(low) * FDivisor) >> 64);
        return x < 0 ? -r : r;
    }

private:
    static std::uint32_t Magnitude(std::int32_t x)
    {
        // Negates in unsigned arithmetic, because the smallest 32-bit integer has no positive
        // counterpart in its own type; here it correctly becomes 2^31.
        return x < 0 ? 0u - static_cast<std::uint32_t>(x) : static_cast<std::uint32_t>(x);
    }
    // Zero means no usable divisor.
    std::uint32_t FDivisor = 0;
    std::uint64_t FReciprocal = 0;
};

// Anything but an integer constant yields divisor 0, which TConstantDivisor treats as unusable.
TConstantDivisor ConstantDivisorOf(const TExprNode *node)
{
    const auto *constant = dynamic_cast<const TConstNode *>(node);
    return TConstantDivisor(
        constant && constant->Value().IsInteger() ? constant->Value().RawInteger() : 0);
}

// One class per operator: the `if constexpr` branches leave just the code of Op in each. Operands
// that are leaves are read directly, without a virtual Eval call.
template <TBinaryOp Op> class TBinaryNode final : public TExprNode
{
public:
    TBinaryNode(int row, int col, TExprPtr left, TExprPtr right)
        : TExprNode(row, col)
        , FLeft(std::move(left))
        , FRight(std::move(right))
        , FLeftLeaf(FLeft.get())
        , FRightLeaf(FRight.get())
        , FDivisor(Op == TBinaryOp::IntDiv || Op == TBinaryOp::Mod ? ConstantDivisorOf(FRight.get())
                                                                  : TConstantDivisor(0))
    {
    }
    TValue Eval(TScriptContext &ctx) const override
    {
        if constexpr (Op == TBinaryOp::IntDiv || Op == TBinaryOp::Mod) {
            if (FDivisor.Usable()) {
                const TValue a = FLeftLeaf.IsLeaf() ? FLeftLeaf.Read(ctx) : FLeft->Eval(ctx);
                // The cast back and forth tests whether the dividend fits 32 bits, the range the
                // reciprocal is exact for. A dividend of 5000000000 or a float goes to Apply
                // instead.
                if (a.IsInteger() && a.RawInteger() == static_cast<std::int32_t>(a.RawInteger())) {
                    const auto x = static_cast<std::int32_t>(a.RawInteger());
                    return TValue(
                        Op == TBinaryOp::IntDiv ? FDivisor.Quotient(x) : FDivisor.Remainder(x));
                }
                return Apply(a, FRightLeaf.Read(ctx));
            }
        }
        // The left operand is evaluated first. A leaf on the right has no effects, so
        // both may be read in place; a computed right operand may change the left
        // one's variable, so that is copied before.
        if (FRightLeaf.IsLeaf()) {
            if (FLeftLeaf.IsLeaf())
                return Apply(FLeftLeaf.Read(ctx), FRightLeaf.Read(ctx));
            const TValue a = FLeft->Eval(ctx);
            return Apply(a, FRightLeaf.Read(ctx));
        }
        const TValue a = FLeftLeaf.IsLeaf() ? FLeftLeaf.Read(ctx) : FLeft->Eval(ctx);
        const TValue b = FRight->Eval(ctx);
        return Apply(a, b);
    }

private:
    // Handles the common number types inline and leaves the rest to the Value functions, which
    // also decide what mixed or unsuitable operands do.
    static TValue Apply(const TValue &a, const TValue &b)
    {
        if constexpr (Op == TBinaryOp::Add || Op == TBinaryOp::Sub || Op == TBinaryOp::Mul) {
            if (a.IsInteger() && b.IsInteger()) {
                std::int64_t r;
                bool overflow;
                if constexpr (Op == TBinaryOp::Add)
                    overflow = __builtin_add_overflow(a.RawInteger(), b.RawInteger(), &r);
                else if constexpr (Op == TBinaryOp::Sub)
                    overflow = __builtin_sub_overflow(a.RawInteger(), b.RawInteger(), &r);
                else
                    overflow = __builtin_mul_overflow(a.RawInteger(), b.RawInteger(), &r);
                // On overflow the wrapped r is dropped and control falls to the ValueAdd, ValueSub
                // or ValueMul call below, the same path strings and other types take.
                if (!overflow)
                    return TValue(r);
            } else if (a.IsNumber() && b.IsNumber()) {
                // Reached when at least one side is a float; an integer partner is widened to
                // double, so 2 + 0.5 gives 2.5.
                const double x = a.IsFloat() ? a.RawFloat() : static_cast<double>(a.RawInteger());
                const double y = b.IsFloat() ? b.RawFloat() : static_cast<double>(b.RawInteger());
                if constexpr (Op == TBinaryOp::Add)
                    return TValue(x + y);
                else if constexpr (Op == TBinaryOp::Sub)
                    return TValue(x - y);
                else
                    return TValue(x * y);
            }
            if constexpr (Op == TBinaryOp::Add)
                return ValueAdd(a, b);
            else if constexpr (Op == TBinaryOp::Sub)
                return ValueSub(a, b);
            else
                return ValueMul(a, b);
        } else if constexpr (Op == TBinaryOp::Divide) {
            // Integers and a zero divisor are left to ValueDivide.
            if (a.IsFloat() && b.IsFloat() && b.RawFloat() != 0.0)
                return TValue(a.RawFloat() / b.RawFloat());
            return ValueDivide(a, b);
        } else if constexpr (Op == TBinaryOp::IntDiv || Op == TBinaryOp::Mod) {
            // A positive divisor rules out division by zero and also the smallest integer divided
            // by -1, whose quotient does not fit 64 bits. Those cases go to ValueIntDiv and
            // ValueMod.
            if (a.IsInteger() && b.IsInteger() && b.RawInteger() > 0) {
                const std::int64_t x = a.RawInteger();
                const std::int64_t y = b.RawInteger();
                // Operands within 32 bits divide in 32 bits (the same quotient and
                // remainder; the 64-bit division is several times slower).
                if (x == static_cast<std::int32_t>(x) && y == static_cast<std::int32_t>(y)) {
                    const auto x32 = static_cast<std::int32_t>(x);
                    const auto y32 = static_cast<std::int32_t>(y);
                    return TValue(static_cast<std::int64_t>(
                        Op == TBinaryOp::IntDiv ? x32 / y32 : x32 % y32));
                }
                return TValue(Op == TBinaryOp::IntDiv ? x / y : x % y);
            }
            return Op == TBinaryOp::IntDiv ? ValueIntDiv(a, b) : ValueMod(a, b);
        } else if constexpr (Op == TBinaryOp::And) {
            return ValueAnd(a, b);
        } else if constexpr (Op == TBinaryOp::Or) {
            return ValueOr(a, b);
        } else if constexpr (Op == TBinaryOp::Xor) {
            return ValueXor(a, b);
        } else if constexpr (Op == TBinaryOp::Shl) {
            return ValueShl(a, b);
        } else if constexpr (Op == TBinaryOp::Shr) {
            return ValueShr(a, b);
        } else if constexpr (Op == TBinaryOp::Equal) {
            return TValue(ValueEquals(a, b));
        } else if constexpr (Op == TBinaryOp::NotEqual) {
            // Null needs its own test: a comparison with null is false here, whereas negating
            // ValueEquals could make it true.
            if (a.IsNull() || b.IsNull())
                return TValue(false);
            return TValue(!ValueEquals(a, b));
        } else if constexpr (Op == TBinaryOp::In) {
            return TValue(ValueIn(a, b));
        } else {
            // The last branch serves the four ordering operators. The difference of two
            // comparisons gives -1, 0 or 1: for 7 and 3 it is 1 - 0 = 1.
            int c;
            if (a.IsInteger() && b.IsInteger())
                c = (a.RawInteger() > b.RawInteger()) - (a.RawInteger() < b.RawInteger());
            else if (a.IsFloat() && b.IsFloat())
                c = (a.RawFloat() > b.RawFloat()) - (a.RawFloat() < b.RawFloat());
            else {
                // With null on either side `<` and `>=` are both false, so neither may be
                // rewritten as the negation of the other.
                if (a.IsNull() || b.IsNull())
                    return TValue(false);
                c = ValueCompare(a, b);
            }
            if constexpr (Op == TBinaryOp::Less)
                return TValue(c < 0);
            else if constexpr (Op == TBinaryOp::Greater)
                return TValue(c > 0);
            else if constexpr (Op == TBinaryOp::LessEqual)
                return TValue(c <= 0);
            else
                return TValue(c >= 0);
        }
    }

    // The leaf operands and the divisor are initialised from these two pointers, and members are
    // initialised in order of declaration, so these must stay first.
    TExprPtr FLeft;
    TExprPtr FRight;
    TLeafOperand FLeftLeaf;
    TLeafOperand FRightLeaf;
    TConstantDivisor FDivisor; // a constant right operand of DIV and MOD
};

} // namespace

// Maps the operator to its node class. A new operator needs a case here, or the result is null,
// and a branch in Apply, or it would be treated as `>=`.
TExprPtr MakeBinaryNode(TBinaryOp op, int row, int col, TExprPtr left, TExprPtr right)
{
    switch (op) {
#define OV_BINARY_CASE(name)                                                                       \
    case TBinaryOp::name:                                                                          \
        return std::make_unique<TBinaryNode<TBinaryOp::name>>(                                     \
            row, col, std::move(left), std::move(right));
        OV_BINARY_CASE(Add)
        OV_BINARY_CASE(Sub)
        OV_BINARY_CASE(Mul)
        OV_BINARY_CASE(Divide)
        OV_BINARY_CASE(IntDiv)
        OV_BINARY_CASE(Mod)
        OV_BINARY_CASE(And)
        OV_BINARY_CASE(Or)
        OV_BINARY_CASE(Xor)
        OV_BINARY_CASE(Shl)
        OV_BINARY_CASE(Shr)
        OV_BINARY_CASE(Equal)
        OV_BINARY_CASE(NotEqual)
        OV_BINARY_CASE(Less)
        OV_BINARY_CASE(Greater)
        OV_BINARY_CASE(LessEqual)
        OV_BINARY_CASE(GreaterEqual)
        OV_BINARY_CASE(In)
#undef OV_BINARY_CASE
    }
    return nullptr;
}

// The right side is skipped only when the left is a Boolean that settles the result: `False and
// f()` never calls f. A left side of another type settles nothing, so both are evaluated and
// combined.
TValue TShortCircuitNode::Eval(TScriptContext &ctx) const
{
    const TValue a = FLeft->Eval(ctx);
    if (a.IsBoolean()) {
        if (FIsOr && a.RawBoolean())
            return TValue(true);
        if (!FIsOr && !a.RawBoolean())
            return TValue(false);
    }
    const TValue b = FRight->Eval(ctx);
    return FIsOr ? ValueOr(a, b) : ValueAnd(a, b);
}

// Builds an array with ranges written out in full: 1, 4..6 becomes 1, 4, 5, 6. A range whose end
// lies before its start adds nothing.
TValue TSetNode::Eval(TScriptContext &ctx) const
{
    // Bounds each integer range, not the whole set: 0..65535 is still accepted, 0..65536 is not.
    constexpr std::int64_t maxRange = 65536;
    std::vector<TValue> items;
    items.reserve(FItems.size());
    for (const TItem &item : FItems) {
        TValue from = item.From->Eval(ctx);
        if (!item.To) {
            items.push_back(std::move(from));
            continue;
        }
        const TValue to = item.To->Eval(ctx);
        // Two one-character strings span characters, so 'a'..'c' gives 'a', 'b' and 'c'. Other
        // bounds are taken as integers.
        if (from.IsString() && to.IsString() && from.RawString().size() == 1
            && to.RawString().size() == 1) {
            for (char16_t c = from.RawString().at(0).unicode(); c <= to.RawString().at(0).unicode();
                 ++c) {
                items.emplace_back(QString(QChar(c)));
                // Incrementing past 0xFFFF would wrap to 0 and the loop condition would hold
                // forever.
                if (c == 0xFFFF)
                    break;
            }
            continue;
        }
        const std::int64_t lo = from.AsInteger();
        const std::int64_t hi = to.AsInteger();
        if (hi >= lo && (hi - lo >= maxRange || hi - lo < 0))
            throw EScriptRuntimeError(QStringLiteral("Set range too large"));
        for (std::int64_t i = lo; i <= hi; ++i)
            items.emplace_back(i);
    }
    return TValue::Array(std::move(items));
}

namespace
{

[[noreturn]] void IndexOutOfBounds()
{
    throw EScriptRuntimeError(QStringLiteral("Variant or safe array index out of bounds"));
}

// Converts a script index to a position from 0, taking the array's lower bound into account: with
// low bound 1, index 3 is position 2 and index 0 is refused. The sign is tested before the
// unsigned comparison.
size_t ElementPosition(const TValue &array, const TValue &index)
{
    const std::int64_t i = index.AsInteger() - array.ArrayLow();
    if (i < 0 || static_cast<std::uint64_t>(i) >= array.Items().size())
        IndexOutOfBounds();
    return static_cast<size_t>(i);
}

} // namespace

// Applies the indexes one after another, each to the result of the one before, so a[1, 2] takes
// element 2 of a[1].
TValue TIndexNode::Eval(TScriptContext &ctx) const
{
    TValue base = FBase->Eval(ctx);
    for (const TExprPtr &indexExpr : FIndexes) {
        const TValue index = indexExpr->Eval(ctx);
        if (base.IsArray()) {
            // The element lives inside base, so it is copied to a temporary before base is
            // replaced and lets its old array go.
            base = TValue(base.Items()[ElementPosition(base, index)]);
        } else if (base.IsString()) {
            const std::int64_t i = index.AsInteger();
            // Characters count from 1: index 1 of 'abc' is 'a', and index 0 is an error.
            if (i < 1 || i > base.RawString().size())
                throw EScriptRuntimeError(QStringLiteral("String index out of bounds"));
            base = TValue(QString(base.RawString().at(static_cast<qsizetype>(i - 1))));
        } else
            throw EScriptRuntimeError(QStringLiteral("Array or string expected"));
    }
    return base;
}

// Finds the element itself, not a copy, for writing and by-reference passing. Null means the base
// has no address. A character of a string has no TValue of its own, so strings are refused here
// and Assign treats them separately.
TValue *TIndexNode::Address(TScriptContext &ctx) const
{
    TValue *target = FBase->Address(ctx);
    if (!target)
        return nullptr;
    for (const TExprPtr &indexExpr : FIndexes) {
        const TValue index = indexExpr->Eval(ctx);
        if (!target->IsArray())
            throw EScriptRuntimeError(QStringLiteral("Array expected"));
        const size_t pos = ElementPosition(*target, index);
        target = &target->MutableItems()[pos];
    }
    return target;
}

void TIndexNode::Assign(TScriptContext &ctx, TValue value) const
{
    TValue *base = FBase->Address(ctx);
    if (!base)
        throw EScriptRuntimeError(QStringLiteral("Variable required"));
    // A character is replaced in a copy of the text, which is then stored back: s[2] := 'x' turns
    // 'abc' into 'axc'. This applies to a single index only; with more, the array path below is
    // taken.
    if (FIndexes.size() == 1 && base->IsString()) {
        const std::int64_t i = FIndexes.front()->Eval(ctx).AsInteger();
        QString text = base->RawString();
        if (i < 1 || i > text.size())
            throw EScriptRuntimeError(QStringLiteral("String index out of bounds"));
        const QString c = value.AsString();
        if (c.size() != 1)
            throw EScriptRuntimeError(QStringLiteral("Character expected"));
        text[static_cast<qsizetype>(i - 1)] = c.at(0);
        *base = TValue(text);
        return;
    }
    TValue *element = Address(ctx);
    *element = std::move(value);
}

// Finds the member and hands out the raw object pointer in self. The callers keep the object value
// in a local, since self must not outlive it.
const TClassMember &TMemberNode::Resolve(const TValue &object, void *&self) const
{
    if (!object.IsObject())
        throw EScriptRuntimeError(object.IsNull() || object.IsUnassigned()
                ? QStringLiteral("Object reference is nil ('%1')").arg(FName)
                : QStringLiteral("Object expected ('%1')").arg(FName));
    self = object.ObjectPtr();
    const TClassMember *member = object.ObjectClass()->FindMember(FName, self);
    if (!member)
        throw EScriptRuntimeError(QStringLiteral("Unknown method or property '%1' of class %2")
                                      .arg(FName, object.ObjectClass()->Name()));
    return *member;
}

TValue TMemberNode::Eval(TScriptContext &ctx) const
{
    const TValue object = FObject->Eval(ctx);
    // The built-in names apply only if the class declares no member of that name, so a class can
    // supply its own ClassName or Free.
    if (object.IsObject() && !object.ObjectClass()->FindMember(FName) && !FIndexed) {
        // Members every object has.
        if (FName.compare(QLatin1String("ClassName"), Qt::CaseInsensitive) == 0)
            return TValue(object.ObjectClass()->Name());
        if (FName.compare(QLatin1String("Free"), Qt::CaseInsensitive) == 0)
            return TValue(); // objects live as long as a value refers to them
    }
    void *self = nullptr;
    // Resolved before the arguments are evaluated, so an unknown member or a nil object fails
    // before they can have side effects.
    const TClassMember &m = Resolve(object, self);
    TArgBuffer buffer(ctx, FArgs);
    const int count = buffer.Args().Count();
    switch (m.Kind) {
    case TClassMember::TKind::Method:
        // A negative MaxArgs means no upper bound. Index brackets on a method are reported by the
        // same error as a wrong count.
        if (FIndexed || count < m.MinArgs || (m.MaxArgs >= 0 && count > m.MaxArgs))
            throw EScriptRuntimeError(
                QStringLiteral("Wrong number of arguments for '%1'").arg(FName));
        if (m.ScriptRoutine >= 0)
            return CallMethod(ctx, m, object, buffer.Args());
        return m.Call(self, buffer.Args());
    case TClassMember::TKind::Property:
        if (count != m.IndexCount)
            throw EScriptRuntimeError(
                QStringLiteral("Wrong number of indexes for '%1'").arg(FName));
        if (!m.Get)
            throw EScriptRuntimeError(QStringLiteral("property %1 is write-only").arg(FName));
        return m.Get(self, buffer.Args());
    case TClassMember::TKind::Event:
        break;
    }
    throw EScriptRuntimeError(QStringLiteral("Event '%1' cannot be read").arg(FName));
}

// The value is computed by the caller and thus before the object and the indexes are evaluated
// here.
void TMemberNode::Assign(TScriptContext &ctx, const TValue &value) const
{
    const TValue object = FObject->Eval(ctx);
    void *self = nullptr;
    const TClassMember &m = Resolve(object, self);
    TArgBuffer buffer(ctx, FArgs);
    if (m.Kind == TClassMember::TKind::Event) {
        // Events take a routine, which the context wraps as a callback, or nil, which sets an
        // empty callback and so disconnects the event.
        if (value.IsRoutine())
            m.SetEvent(self, ctx.MakeCallback(value.RoutineIndex()));
        else if (value.IsNull() || value.IsUnassigned())
            m.SetEvent(self, TScriptCallback());
        else
            throw EScriptRuntimeError(QStringLiteral("Routine expected for event '%1'").arg(FName));
        return;
    }
    if (m.Kind != TClassMember::TKind::Property)
        throw EScriptRuntimeError(QStringLiteral("Cannot assign to method '%1'").arg(FName));
    if (buffer.Args().Count() != m.IndexCount)
        throw EScriptRuntimeError(QStringLiteral("Wrong number of indexes for '%1'").arg(FName));
    if (!m.Set)
        throw EScriptRuntimeError(QStringLiteral("property %1 is read-only").arg(FName));
    m.Set(self, buffer.Args(), value);
}

TValue TMemberNode::CallMethod(
    TScriptContext &ctx, const TClassMember &m, const TValue &object, const TScriptArgs &args) const
{
    // ScriptRoutine is an index into the routines of the program that compiled the class. An
    // object that outlived a recompilation would pick an unrelated routine by it.
    if (m.ScriptProgram != &ctx.Program)
        throw EScriptRuntimeError(
            QStringLiteral("Method '%1' belongs to an earlier compilation of the script")
                .arg(FName));
    // The object goes first, as argument 0, so a method called with two arguments passes three
    // values to CallRoutine. The vector must last through the call because by-reference parameters
    // point into it.
    std::vector<TValue> withSelf;
    withSelf.reserve(static_cast<size_t>(args.Count()) + 1);
    withSelf.push_back(object);
    for (int i = 0; i < args.Count(); ++i)
        withSelf.push_back(args[i]);
    const TRoutine &routine = *ctx.Program.Routines[static_cast<size_t>(m.ScriptRoutine)];
    return CallRoutine(ctx, routine, withSelf.data(), static_cast<int>(withSelf.size()));
}

TFlow TWithNode::Exec(TScriptContext &ctx) const
{
    // The object is kept in a hidden variable of the frame or the globals, where the body can
    // reach it. It is stored only after the checks, so a failed WITH leaves the slot untouched.
    TValue &slot = FLocal ? ctx.Frame[FSlot] : ctx.Globals[FSlot];
    TValue object = FObject->Eval(ctx);
    if (!object.IsObject())
        throw EScriptRuntimeError(object.IsNull() || object.IsUnassigned()
                ? QStringLiteral("Object reference is nil in WITH")
                : QStringLiteral("Object expected in WITH"));
    slot = std::move(object);
    // The hidden variable lets the object go when the statement ends, however it ends.
    struct TRelease {
        TValue &Slot;
        ~TRelease() { Slot = TValue(); }
    } release { slot };
    ctx.Tick(FBody.get());
    return FBody->Exec(ctx);
}

// Classes declared in the script are built by the interpreter, others by their host constructor.
TValue TConstructNode::Eval(TScriptContext &ctx) const
{
    TArgBuffer buffer(ctx, FArgs);
    if (FClass->ScriptDecl)
        return ConstructScriptObject(ctx, *FClass, buffer.Args());
    return FClass->Constructor(buffer.Args());
}

// Serves both `is` and `as`. For nil, `is` gives False while `as` lets it through; an object of an
// unrelated class gives False or an error.
TValue TIsNode::Eval(TScriptContext &ctx) const
{
    TValue object = FObject->Eval(ctx);
    const bool matches = object.IsObject() && object.ObjectClass()->InheritsFrom(FClass);
    if (!FAs)
        return TValue(matches);
    if (!matches && !object.IsNull())
        throw EScriptRuntimeError(QStringLiteral("Invalid class typecast"));
    return object;
}

// A value already of the wanted kind is returned as it is; otherwise the As function of that kind
// does the conversion. Variant accepts anything.
TValue ConvertTo(TTypeKind kind, TValue value)
{
    switch (kind) {
    case TTypeKind::Variant:
        return value;
    case TTypeKind::Integer:
        return value.IsInteger() ? value : TValue(value.AsInteger());
    case TTypeKind::Float:
        return value.IsFloat() ? value : TValue(value.AsFloat());
    case TTypeKind::String:
        return value.IsString() ? value : TValue(value.AsString());
    case TTypeKind::Boolean:
        return value.IsBoolean() ? value : TValue(value.AsBoolean());
    }
    return value;
}

// ------------------------------------------------------------------ statements

TFlow TAssignHostPropNode::Exec(TScriptContext &ctx) const
{
    if (!FProp->Set)
        throw EScriptRuntimeError(QStringLiteral("property %1 is read-only").arg(FProp->Name));
    TArgBuffer buffer(ctx, FIndexes);
    // The indexes are evaluated first, then the value, and the setter runs once both have
    // succeeded.
    FProp->Set(buffer.Args(), FValue->Eval(ctx));
    return TFlow::Normal;
}

TAssignHostScalarNode::TAssignHostScalarNode(
    int row, int col, int source, const THostProperty *prop, TExprPtr value)
    : TStmtNode(row, col, source)
    , FProp(prop)
{
    // A constant is copied out and its node dropped, leaving FValue null. FLeaf is then built from
    // null, and Exec relies on that not counting as a leaf to reach FConstant.
    if (auto *c = dynamic_cast<const TConstNode *>(value.get()))
        FConstant = c->Value();
    else
        FValue = std::move(value);
    FLeaf = TLeafOperand(FValue.get());
}

TFlow TAssignHostScalarNode::Exec(TScriptContext &ctx) const
{
    if (!FProp->Set)
        throw EScriptRuntimeError(QStringLiteral("property %1 is read-only").arg(FProp->Name));
    // SetScalar is an optional shortcut that needs no argument list; without it the value goes
    // through Set with empty arguments. A leaf is copied, so the script's variable keeps its
    // value.
    if (FProp->SetScalar) {
        if (FLeaf.IsLeaf())
            FProp->SetScalar(TValue(FLeaf.Read(ctx)));
        else if (FValue)
            FProp->SetScalar(FValue->Eval(ctx));
        else
            FProp->SetScalar(FConstant);
    } else if (FValue)
        FProp->Set(TScriptArgs(), FValue->Eval(ctx));
    else
        FProp->Set(TScriptArgs(), FConstant);
    return TFlow::Normal;
}

// The flow of the chosen part is passed on unchanged, so a Break inside an IF reaches the loop
// around it.
TFlow TIfNode::Exec(TScriptContext &ctx) const
{
    const TValue c = FCond->Eval(ctx);
    const bool yes = c.IsBoolean() ? c.RawBoolean() : c.AsBoolean();
    const TStmtNode *part = yes ? FThen.get() : FElse.get();
    if (!part)
        return TFlow::Normal;
    ctx.Tick(part);
    return part->Exec(ctx);
}

TFlow TWhileNode::Exec(TScriptContext &ctx) const
{
    for (;;) {
        // Ticks before the condition in each round, so even a loop with nothing to do in its body
        // is counted.
        ctx.Tick(this);
        const TValue c = FCond->Eval(ctx);
        if (!(c.IsBoolean() ? c.RawBoolean() : c.AsBoolean()))
            return TFlow::Normal;
        ctx.Tick(FBody.get());
        const TFlow flow = FBody->Exec(ctx);
        // Break stops here and becomes Normal, so it leaves one loop only. Exit is handed up until
        // the routine ends. Any other flow starts the next round.
        if (flow == TFlow::Break)
            return TFlow::Normal;
        if (flow == TFlow::Exit)
            return flow;
    }
}

TFlow TRepeatNode::Exec(TScriptContext &ctx) const
{
    for (;;) {
        ctx.Tick(this);
        const TFlow flow = ExecList(ctx, FBody);
        if (flow == TFlow::Break)
            return TFlow::Normal;
        if (flow == TFlow::Exit)
            return flow;
        // Tested after the body, which therefore runs at least once, and with the opposite sense
        // of WHILE: true ends the loop.
        const TValue c = FCond->Eval(ctx);
        if (c.IsBoolean() ? c.RawBoolean() : c.AsBoolean())
            return TFlow::Normal;
    }
}

TFlow TForNode::Exec(TScriptContext &ctx) const
{
    // Both bounds are evaluated once, before the first round; changing their variables in the body
    // has no effect on the loop.
    const std::int64_t from = FFrom->Eval(ctx).AsInteger();
    const std::int64_t to = FTo->Eval(ctx).AsInteger();
    if (FDownto ? from < to : from > to)
        return TFlow::Normal;
    // Fetched after the range check, so a loop that runs zero times leaves the variable as it was.
    TValue *var = FVar->Address(ctx);
    // Counting is done in i and copied to the variable, so assignments to it in the body do not
    // change the number of rounds. After 1 to 3 runs out, the variable holds 3.
    for (std::int64_t i = from;; FDownto ? --i : ++i) {
        *var = TValue(i);
        ctx.Tick(FBody.get());
        const TFlow flow = FBody->Exec(ctx);
        if (flow == TFlow::Break)
            break;
        if (flow == TFlow::Exit)
            return flow;
        // Tested before the step, not in the loop header: with the largest integer as the end,
        // stepping once more would overflow.
        if (i == to)
            break;
    }
    return TFlow::Normal;
}

TFlow TCaseNode::Exec(TScriptContext &ctx) const
{
    const TValue selector = FSelector->Eval(ctx);
    // Labels are evaluated in order and the first match wins, so later ones are not even
    // evaluated. For 3..5 the upper bound is evaluated only if the selector is at least 3.
    for (const TBranch &branch : FBranches) {
        for (const TLabel &label : branch.Labels) {
            const TValue from = label.From->Eval(ctx);
            bool match;
            if (label.To)
                match = ValueCompare(selector, from) >= 0
                    && ValueCompare(selector, label.To->Eval(ctx)) <= 0;
            else
                match = ValueEquals(selector, from);
            if (match) {
                ctx.Tick(branch.Body.get());
                return branch.Body->Exec(ctx);
            }
        }
    }
    if (!FElse)
        return TFlow::Normal;
    ctx.Tick(FElse.get());
    return FElse->Exec(ctx);
}

TFlow TTryExceptNode::Exec(TScriptContext &ctx) const
{
    try {
        return ExecList(ctx, FBody);
    } catch (const EScriptAbort &) {
        throw;
    } catch (...) {
        // This local must live until Handle returns, because Handle puts a pointer to it on
        // ctx.Handling.
        const EScriptRaise raised = ToScriptException(ctx, std::current_exception());
        return Handle(ctx, raised);
    }
}

TFlow TTryExceptNode::Handle(TScriptContext &ctx, const EScriptRaise &raised) const
{
    // Makes the error available to a bare RAISE. Nested handlers stack up, and TPop removes the
    // entry on return as well as on a new exception.
    ctx.Handling.push_back(&raised);
    struct TPop {
        TScriptContext &Ctx;
        ~TPop() { Ctx.Handling.pop_back(); }
    } pop { ctx };
    if (!FHasOn)
        return ExecList(ctx, FOtherwise);
    // The first clause whose class is that of the object or an ancestor wins, so a general class
    // listed first hides later ones. A raised string or number matches no clause.
    for (const THandler &h : FHandlers) {
        if (raised.Value.IsObject() && raised.Value.ObjectClass()->InheritsFrom(h.Class)) {
            if (h.Var)
                *h.Var->Address(ctx) = raised.Value;
            ctx.Tick(h.Body.get());
            return h.Body->Exec(ctx);
        }
    }
    if (FHasElse)
        return ExecList(ctx, FOtherwise);
    // No clause matched and there is no ELSE, so the error goes on to the next try outside.
    throw raised;
}

TFlow TTryFinallyNode::Exec(TScriptContext &ctx) const
{
    TFlow flow;
    try {
        flow = ExecList(ctx, FBody);
    } catch (...) {
        // The error keeps the position where it happened, not that of the cleanup.
        const TStmtNode *at = ctx.Current;
        // The cleanup also runs for EScriptAbort. Its flow is ignored, so an Exit in it cannot
        // swallow the error, but an error raised by it replaces the first one.
        ExecList(ctx, FFinal);
        ctx.Current = at;
        throw;
    }
    // Without an error, a Break or Exit in the cleanup overrides what the body wanted; otherwise
    // the body's flow goes on, so an Exit in the body still ends the routine after the cleanup.
    const TFlow finalFlow = ExecList(ctx, FFinal);
    return finalFlow != TFlow::Normal ? finalFlow : flow;
}

TFlow TRaiseNode::Exec(TScriptContext &ctx) const
{
    // A bare RAISE throws a copy of the innermost error being handled; outside a handler there is
    // none to repeat.
    if (!FValue) {
        if (ctx.Handling.empty())
            throw EScriptRuntimeError(
                QStringLiteral("Re-raising an exception only allowed in exception handler"));
        throw EScriptRaise(*ctx.Handling.back());
    }
    TValue value = FValue->Eval(ctx);
    // The text is read first, because the next statement moves the value away.
    const QString message = ExceptionText(ctx, value);
    throw EScriptRaise(std::move(value), message);
}

TFlow TIncNode::Exec(TScriptContext &ctx) const
{
    TValue *var = FVar->Address(ctx);
    // The step is 1 unless given. It is evaluated before the variable is read, so if computing it
    // changes the variable, the new value is the one stepped.
    const TValue delta = FDelta ? FDelta->Eval(ctx) : TValue(1);
    *var = FDecrement ? ValueSub(*var, delta) : ValueAdd(*var, delta);
    return TFlow::Normal;
}

TFlow TSetLengthNode::Exec(TScriptContext &ctx) const
{
    TValue *var = FVar->Address(ctx);
    const std::int64_t n = FLength->Eval(ctx).AsInteger();
    // The cap applies to strings and arrays alike and keeps 2 * n below far from overflowing.
    if (n < 0 || n > 10'000'000)
        throw EScriptRuntimeError(QStringLiteral("Invalid length: %1").arg(n));
    if (var->IsString()) {
        // QString stores two bytes per character, so a length of 1000 asks for 2000 bytes. The
        // check comes before the resize, so a refused length allocates nothing.
        TScriptMemory::Check(2 * n);
        QString text = var->RawString();
        // Growing pads with spaces, shrinking cuts off the end.
        text.resize(static_cast<qsizetype>(n), QLatin1Char(' '));
        *var = TValue(text);
        return TFlow::Normal;
    }
    // A variable holding neither a string nor an array loses its value and becomes an empty array,
    // which is then resized.
    if (!var->IsArray())
        *var = TValue::Array({});
    var->ResizeItems(static_cast<size_t>(n));
    return TFlow::Normal;
}

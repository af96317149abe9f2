#include "ItemTypes/EkExpressionParser.h"

#include "Parser/EkExtendedArray.h"
#include "Parser/EkGrammars.h"

#include <QScopedValueRollback>

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace
{

constexpr Extended Tolerance = 1e-16L;

// SameFloat, for the evaluation loops.
inline bool SameFloatInline(Extended A, Extended B) noexcept
{
    const Extended Eps = std::max(std::min(std::fabs(A), std::fabs(B)) * Tolerance, Tolerance);
    return std::fabs(A - B) <= Eps;
}

const QString NotAnInteger = QStringLiteral("value is not an integer");
const QString NotAFloat = QStringLiteral("value is not a float");
const QString NotABoolean = QStringLiteral("value is not a boolean");

bool InInt32Range(qint64 V) noexcept
{
    return V >= std::numeric_limits<qint32>::min() && V <= std::numeric_limits<qint32>::max();
}

// Wrapping 32-bit arithmetic: computed in unsigned, where overflow is defined.
qint32 Wrap(quint32 V) noexcept
{
    return qint32(V);
}

// A decimal number text with "." as the decimal point and an optional exponent:
// [+|-] digits [. digits] [e|E [+|-] digits], at least one mantissa digit.
bool ReadFloatText(QStringView Text, Extended &Value)
{
    Text = Text.trimmed();
    QByteArray Ascii;
    Ascii.reserve(Text.size());
    int I = 0;
    const int N = int(Text.size());
    auto Digit = [&](int K) { return K < N && Text[K] >= u'0' && Text[K] <= u'9'; };
    bool Negative = false;
    if (I < N && (Text[I] == u'+' || Text[I] == u'-')) {
        Negative = Text[I] == u'-';
        ++I;
    }
    int MantissaDigits = 0;
    const int Start = I;
    while (Digit(I)) {
        ++I;
        ++MantissaDigits;
    }
    if (I < N && Text[I] == u'.') {
        ++I;
        while (Digit(I)) {
            ++I;
            ++MantissaDigits;
        }
    }
    if (MantissaDigits == 0)
        return false;
    if (I < N && (Text[I] == u'e' || Text[I] == u'E')) {
        ++I;
        if (I < N && (Text[I] == u'+' || Text[I] == u'-'))
            ++I;
        if (!Digit(I))
            return false;
        while (Digit(I))
            ++I;
    }
    if (I != N)
        return false;
    Ascii = Text.mid(Start).toLatin1();
    if (Ascii.startsWith('.'))
        Ascii.prepend('0');
    Extended Result = 0;
    const auto [Ptr, Ec] = std::from_chars(
        Ascii.constData(), Ascii.constData() + Ascii.size(), Result, std::chars_format::general);
    if (Ec == std::errc::invalid_argument)
        return false;
    if (Ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as the float text reader does.
        Result = Ascii.contains("e-") || Ascii.contains("E-")
            ? 0.0L
            : std::numeric_limits<Extended>::infinity();
    }
    (void)Ptr;
    Value = Negative ? -Result : Result;
    return true;
}

// A decimal integer text (optional sign) or "$" and hexadecimal digits.
bool ReadIntegerText(QStringView Text, qint32 &Value)
{
    Text = Text.trimmed();
    if (Text.isEmpty())
        return false;
    bool Ok = false;
    if (Text.startsWith(u'$')) {
        const QStringView Digits = Text.mid(1);
        if (Digits.isEmpty() || Digits.size() > 8)
            return false;
        const quint32 V = Digits.toUInt(&Ok, 16);
        if (!Ok)
            return false;
        Value = Wrap(V);
        return true;
    }
    const qint64 V = Text.toLongLong(&Ok, 10);
    if (!Ok || !InInt32Range(V))
        return false;
    Value = qint32(V);
    return true;
}

Extended Int64AsFloat(qint64 V) noexcept
{
    return Extended(V);
}

} // namespace

bool SameFloat(Extended A, Extended B) noexcept
{
    return SameFloatInline(A, B);
}

qint32 ValueAsInteger(const TValue &Value)
{
    switch (Value.Kind()) {
    case TValueKind::Empty:
        return 0;
    case TValueKind::Integer:
        return Value.Integer();
    case TValueKind::Int64:
        if (!InInt32Range(Value.Int64()))
            throw EConvertError(NotAnInteger);
        return qint32(Value.Int64());
    case TValueKind::Boolean:
        return Value.Boolean() ? 1 : 0;
    case TValueKind::Float: {
        const Extended F = Value.Float();
        const Extended R = std::nearbyint(F); // ties to even in the default rounding mode
        if (!std::isfinite(F) || !SameFloat(F, R) || R < -2147483648.0L || R > 2147483647.0L)
            throw EConvertError(NotAnInteger);
        return qint32(R);
    }
    case TValueKind::String: {
        qint32 Result = 0;
        if (!ReadIntegerText(Value.String(), Result))
            throw EConvertError(NotAnInteger);
        return Result;
    }
    }
    throw EConvertError(NotAnInteger);
}

Extended ValueAsFloat(const TValue &Value)
{
    switch (Value.Kind()) {
    case TValueKind::Empty:
        return 0;
    case TValueKind::Integer:
        return Value.Integer();
    case TValueKind::Int64:
        return Int64AsFloat(Value.Int64());
    case TValueKind::Boolean:
        return Value.Boolean() ? 1.0L : 0.0L;
    case TValueKind::Float:
        return Value.Float();
    case TValueKind::String: {
        Extended Result = 0;
        if (!ReadFloatText(Value.String(), Result))
            throw EConvertError(NotAFloat);
        return Result;
    }
    }
    throw EConvertError(NotAFloat);
}

bool ValueAsBoolean(const TValue &Value)
{
    switch (Value.Kind()) {
    case TValueKind::Empty:
        return false;
    case TValueKind::Integer:
        return Value.Integer() != 0;
    case TValueKind::Int64:
        return Value.Int64() != 0;
    case TValueKind::Boolean:
        return Value.Boolean();
    case TValueKind::Float:
        return !(std::fabs(Value.Float()) <= Tolerance);
    case TValueKind::String: {
        const QString Text = Value.String().trimmed();
        if (Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (Text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        Extended F = 0;
        qint32 I = 0;
        if (ReadIntegerText(Text, I))
            return I != 0;
        if (ReadFloatText(Text, F))
            return F != 0;
        throw EConvertError(NotABoolean);
    }
    }
    throw EConvertError(NotABoolean);
}

namespace
{

qint64 OrdinalValue(const TValue &V) noexcept
{
    switch (V.Kind()) {
    case TValueKind::Integer:
        return V.Integer();
    case TValueKind::Int64:
        return V.Int64();
    case TValueKind::Boolean:
        return V.Boolean() ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace

int CompareValues(const TValue &Left, const TValue &Right)
{
    if (Left.IsOrdinal() && Right.IsOrdinal()) {
        const qint64 L = OrdinalValue(Left);
        const qint64 R = OrdinalValue(Right);
        return L < R ? -1 : (L > R ? 1 : 0);
    }
    if (Left.Kind() == TValueKind::String || Right.Kind() == TValueKind::String) {
        const int C = Left.ToString().compare(Right.ToString(), Qt::CaseSensitive);
        return C < 0 ? -1 : (C > 0 ? 1 : 0);
    }
    const Extended L = ValueAsFloat(Left);
    const Extended R = ValueAsFloat(Right);
    if (SameFloat(L, R))
        return 0;
    return L < R ? -1 : 1;
}

bool ValuesEqual(const TValue &Left, const TValue &Right)
{
    if (Left.IsOrdinal() && Right.IsOrdinal())
        return OrdinalValue(Left) == OrdinalValue(Right);
    if (Left.Kind() == TValueKind::String || Right.Kind() == TValueKind::String)
        return Left.ToString() == Right.ToString();
    return SameFloat(ValueAsFloat(Left), ValueAsFloat(Right));
}

TValue ApplyBinary(TExprOp Op, const TValue &Left, const TValue &Right)
{
    switch (Op) {
    case TExprOp::Greater:
        return TValue::FromBoolean(CompareValues(Left, Right) == 1);
    case TExprOp::Less:
        return TValue::FromBoolean(CompareValues(Left, Right) == -1);
    case TExprOp::LessEqual:
        return TValue::FromBoolean(CompareValues(Left, Right) <= 0);
    case TExprOp::GreaterEqual:
        return TValue::FromBoolean(CompareValues(Left, Right) >= 0);
    case TExprOp::Equal:
        return TValue::FromBoolean(ValuesEqual(Left, Right));
    case TExprOp::NotEqual:
        return TValue::FromBoolean(!ValuesEqual(Left, Right));
    case TExprOp::Or:
        return TValue::FromBoolean(ValueAsBoolean(Left) || ValueAsBoolean(Right));
    case TExprOp::Xor:
        return TValue::FromBoolean(ValueAsBoolean(Left) != ValueAsBoolean(Right));
    case TExprOp::And:
        return TValue::FromBoolean(ValueAsBoolean(Left) && ValueAsBoolean(Right));
    case TExprOp::Add:
        if (Left.IsOrdinal() && Right.IsOrdinal())
            return TValue::FromInteger(
                Wrap(quint32(ValueAsInteger(Left)) + quint32(ValueAsInteger(Right))));
        if (Left.Kind() == TValueKind::String || Right.Kind() == TValueKind::String)
            return TValue::FromString(Left.ToString() + Right.ToString());
        return TValue::FromFloat(ValueAsFloat(Left) + ValueAsFloat(Right));
    case TExprOp::Subtract:
        if (Left.IsOrdinal() && Right.IsOrdinal())
            return TValue::FromInteger(
                Wrap(quint32(ValueAsInteger(Left)) - quint32(ValueAsInteger(Right))));
        return TValue::FromFloat(ValueAsFloat(Left) - ValueAsFloat(Right));
    case TExprOp::Multiply:
        if (Left.IsOrdinal() && Right.IsOrdinal())
            return TValue::FromInteger(
                Wrap(quint32(ValueAsInteger(Left)) * quint32(ValueAsInteger(Right))));
        return TValue::FromFloat(ValueAsFloat(Left) * ValueAsFloat(Right));
    case TExprOp::Divide:
        return TValue::FromFloat(ValueAsFloat(Left) / ValueAsFloat(Right));
    case TExprOp::IntDiv:
    case TExprOp::Mod: {
        const qint64 L = ValueAsInteger(Left);
        const qint64 R = ValueAsInteger(Right);
        if (R == 0)
            throw EDivByZero();
        // In 64 bits, so that the lowest integer divided by -1 wraps instead of trapping.
        const qint64 Result = Op == TExprOp::IntDiv ? L / R : L % R;
        return TValue::FromInteger(Wrap(quint32(quint64(Result))));
    }
    default:
        break;
    }
    EK_ASSERT(false);
    return TValue();
}

TValue ApplyNegate(const TValue &Value)
{
    if (Value.IsOrdinal())
        return TValue::FromInteger(Wrap(0u - quint32(ValueAsInteger(Value))));
    return TValue::FromFloat(-ValueAsFloat(Value));
}

TValue IntegerLiteralValue(const QString &Text)
{
    qint32 V = 0;
    if (!ReadIntegerText(Text, V))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return TValue::FromInteger(V);
}

TValue FloatLiteralValue(const QString &Text)
{
    Extended V = 0;
    if (!ReadFloatText(Text, V))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
    return TValue::FromFloat(V);
}

// ----- Built-in functions ---------------------------------------------------------------------

namespace
{

enum TBuiltIn {
    biAbs,
    biArcCos,
    biArcCot,
    biArcSin,
    biArcTan,
    biCos,
    biCot,
    biExp,
    biLn,
    biLog10,
    biLog2,
    biLog,
    biRound,
    biSin,
    biSqrt,
    biSqr,
    biTan,
    biTrunc,
    biHypot,
    biSign,
    biFloor,
    biCeil,
    biMean,
    biMin,
    biMax,
    biPoly,
    biSum,
    biCount
};

const char *const BuiltInNames[biCount] = { "ABS", "ARCCOS", "ARCCOT", "ARCSIN", "ARCTAN", "COS",
    "COT", "EXP", "LN", "LOG10", "LOG2", "LOG", "ROUND", "SIN", "SQRT", "SQR", "TAN", "TRUNC",
    "HYPOT", "SIGN", "FLOOR", "CEIL", "MEAN", "MIN", "MAX", "POLY", "SUM" };

[[noreturn]] void NotEnoughParameters()
{
    throw EParseError(QStringLiteral("Not enough actual parameters"));
}

qint64 RoundToInt64(Extended X)
{
    if (!std::isfinite(X) || X >= 9223372036854775808.0L || X < -9223372036854775808.0L)
        throw EInvalidOp();
    return qint64(X);
}

} // namespace

int FindBuiltIn(QStringView Name) noexcept
{
    if (Name.size() < 2 || Name.size() > 6)
        return -1;
    for (int I = 0; I < biCount; ++I) {
        const char *N = BuiltInNames[I];
        int K = 0;
        while (N[K] != 0 && K < Name.size()) {
            char16_t C = Name[K].unicode();
            if (C >= u'a' && C <= u'z')
                C -= 32;
            if (C != char16_t(N[K]))
                break;
            ++K;
        }
        if (N[K] == 0 && K == Name.size())
            return I;
    }
    return -1;
}

int BuiltInArgumentsUsed(int Index, int Given) noexcept
{
    switch (Index) {
    case biLog:
    case biHypot:
        return std::min(Given, 2);
    case biArcTan:
        return std::min(Given, 2);
    case biMean:
    case biMin:
    case biMax:
    case biPoly:
    case biSum:
        return Given;
    default:
        return std::min(Given, 1);
    }
}

Extended StrictFloat(const TValue &Value)
{
    switch (Value.Kind()) {
    case TValueKind::Empty:
        return 0;
    case TValueKind::Integer:
        return Value.Integer();
    case TValueKind::Int64:
        return Int64AsFloat(Value.Int64());
    case TValueKind::Float:
        return Value.Float();
    default:
        throw EInvalidCast();
    }
}

TValue CallBuiltIn(int Index, const TValue *Args, int Count)
{
    EK_ASSERT(Index >= 0 && Index < biCount);
    // The arguments of a call are few: converted on the stack, not on the heap.
    constexpr int LocalArguments = 16;
    Extended Local[LocalArguments];
    TExtendedDynArray Heap;
    Extended *X = Local;
    if (Count > LocalArguments) {
        Heap.resize(std::size_t(Count));
        X = Heap.data();
    }
    for (int I = 0; I < Count; ++I)
        X[I] = StrictFloat(Args[I]);
    return CallBuiltInOnFloats(Index, X, Count);
}

bool BuiltInGivesFloat(int Index) noexcept
{
    return Index != biRound && Index != biTrunc && Index != biSign && Index != biFloor
        && Index != biCeil;
}

int BuiltInArgumentsNeeded(int Index) noexcept
{
    return (Index == biLog || Index == biHypot || Index == biPoly) ? 2 : 1;
}

namespace
{

// The float built-ins; inlined into CallFloatBuiltIn and into the one-argument entry
// points of the typed programs, so that both compute with the same code.
[[gnu::always_inline]] inline Extended FloatBuiltIn(int Index, const Extended *X, int Count)
{
    const Extended A = X[0];
    switch (Index) {
    case biAbs:
        return std::fabs(A);
    case biArcCos:
        return std::acos(A);
    case biArcCot:
        return std::fabs(A) <= Tolerance ? ExtendedPi / 2 : std::atan(1 / A);
    case biArcSin:
        return std::asin(A);
    case biArcTan:
        return Count >= 2 ? std::atan2(A, X[1]) : std::atan(A);
    case biCos:
        return std::cos(A);
    case biCot:
        return 1 / std::tan(A);
    case biExp:
        return std::exp(A);
    case biLn:
        return std::log(A);
    case biLog10:
        return std::log10(A);
    case biLog2:
        return std::log2(A);
    case biLog:
        return std::log(X[1]) / std::log(A);
    case biSin:
        return std::sin(A);
    case biSqrt:
        return std::sqrt(A);
    case biSqr:
        return A * A;
    case biTan:
        return std::tan(A);
    case biHypot:
        return std::sqrt(A * A + X[1] * X[1]);
    case biMean:
    case biMin:
    case biMax:
    case biSum: {
        // The statistics compute in 64-bit floats.
        double Result = Index == biMin || Index == biMax ? double(X[0]) : 0.0;
        for (int I = 0; I < Count; ++I) {
            const double V = double(X[I]);
            if (Index == biMin)
                Result = V < Result ? V : Result;
            else if (Index == biMax)
                Result = V > Result ? V : Result;
            else
                Result += V;
        }
        if (Index == biMean)
            Result /= double(Count);
        return Result;
    }
    case biPoly: {
        // X[0] is the point, X[1..] the coefficients from the constant term upwards.
        const double Xd = double(A);
        double Result = 0;
        for (int I = Count - 1; I >= 1; --I)
            Result = Result * Xd + double(X[I]);
        return Result;
    }
    default:
        break;
    }
    EK_ASSERT(false);
    return 0;
}

} // namespace

Extended CallFloatBuiltIn(int Index, const Extended *X, int Count)
{
    EK_ASSERT(BuiltInGivesFloat(Index) && Count >= BuiltInArgumentsNeeded(Index));
    return FloatBuiltIn(Index, X, Count);
}

TValue CallBuiltInOnFloats(int Index, const Extended *X, int Count)
{
    EK_ASSERT(Index >= 0 && Index < biCount);
    if (Count < BuiltInArgumentsNeeded(Index))
        NotEnoughParameters();
    if (BuiltInGivesFloat(Index))
        return TValue::FromFloat(CallFloatBuiltIn(Index, X, Count));
    const Extended A = X[0];
    switch (Index) {
    case biRound:
        return TValue::FromInt64(RoundToInt64(std::nearbyint(A)));
    case biTrunc:
        return TValue::FromInt64(RoundToInt64(std::trunc(A)));
    case biSign:
        return TValue::FromInteger(A < 0 ? -1 : (A > 0 ? 1 : 0));
    case biFloor:
    case biCeil: {
        const Extended R = Index == biFloor ? std::floor(A) : std::ceil(A);
        if (!std::isfinite(R) || R < -2147483648.0L || R > 2147483647.0L)
            throw EInvalidOp();
        return TValue::FromInteger(qint32(R));
    }
    default:
        break;
    }
    EK_ASSERT(false);
    return TValue();
}

// ----- Compiled expressions ---------------------------------------------------------------------

namespace
{

// Stamps are drawn from one counter so that no two binders, and no two generations of
// one binder, ever share a stamp; 0 is never drawn and marks an unbound program.
quint64 NewBindingStamp() noexcept
{
    static std::atomic<quint64> Counter { 0 };
    return ++Counter;
}

// ----- Evaluation on plain numbers ---------------------------------------------------------
//
// A program that only computes with numbers runs on a stack of untagged-text values
// here. The operators follow ApplyBinary, ApplyNegate and the conversions exactly for
// integers, 64-bit integers, floats and Booleans; every case that would convert with
// an error or meet a text gives up (false), and the caller runs the program the general
// way, which then computes the same value or raises the same error: the program has no
// effect besides its value, so running it twice is safe.

struct TNumber {
    union {
        Extended F;
        qint64 I; // integers, 64-bit integers and Booleans (0 or 1)
    };
    TValueKind K;
};

constexpr int NumericStackSize = 64;

inline bool LoadNumber(const TValue &V, TNumber &N) noexcept
{
    switch (V.Kind()) {
    case TValueKind::Float:
        N.F = V.Float();
        break;
    case TValueKind::Integer:
        N.I = V.Integer();
        break;
    case TValueKind::Int64:
        N.I = V.Int64();
        break;
    case TValueKind::Boolean:
        N.I = V.Boolean() ? 1 : 0;
        break;
    default:
        return false;
    }
    N.K = V.Kind();
    return true;
}

TValue NumberValue(const TNumber &N) noexcept
{
    switch (N.K) {
    case TValueKind::Float:
        return TValue::FromFloat(N.F);
    case TValueKind::Integer:
        return TValue::FromInteger(qint32(N.I));
    case TValueKind::Int64:
        return TValue::FromInt64(N.I);
    default:
        return TValue::FromBoolean(N.I != 0);
    }
}

inline Extended NumberAsFloat(const TNumber &N) noexcept
{
    return N.K == TValueKind::Float ? N.F : Extended(N.I);
}

// ValueAsInteger of an integer, 64-bit integer or Boolean; false where it would raise.
inline bool OrdinalAsInteger(const TNumber &N, qint32 &Result) noexcept
{
    if (N.K == TValueKind::Int64 && !InInt32Range(N.I))
        return false;
    Result = qint32(N.I);
    return true;
}

inline bool NumberAsBoolean(const TNumber &N) noexcept
{
    return N.K == TValueKind::Float ? !(std::fabs(N.F) <= Tolerance) : N.I != 0;
}

inline void SetBooleanNumber(TNumber &N, bool B) noexcept
{
    N.I = B ? 1 : 0;
    N.K = TValueKind::Boolean;
}

inline void SetFloatNumber(TNumber &N, Extended F) noexcept
{
    N.F = F;
    N.K = TValueKind::Float;
}

// CompareValues of two numbers.
inline int CompareNumbers(const TNumber &L, const TNumber &R) noexcept
{
    if (L.K != TValueKind::Float && R.K != TValueKind::Float)
        return L.I < R.I ? -1 : (L.I > R.I ? 1 : 0);
    const Extended A = NumberAsFloat(L);
    const Extended B = NumberAsFloat(R);
    if (SameFloatInline(A, B))
        return 0;
    return A < B ? -1 : 1;
}

// L := L Op R; false where the general way raises (or must decide).
bool NumericBinary(TExprOp Op, TNumber &L, const TNumber &R) noexcept
{
    const bool Ordinals = L.K != TValueKind::Float && R.K != TValueKind::Float;
    switch (Op) {
    case TExprOp::Greater:
        SetBooleanNumber(L, CompareNumbers(L, R) == 1);
        return true;
    case TExprOp::Less:
        SetBooleanNumber(L, CompareNumbers(L, R) == -1);
        return true;
    case TExprOp::LessEqual:
        SetBooleanNumber(L, CompareNumbers(L, R) <= 0);
        return true;
    case TExprOp::GreaterEqual:
        SetBooleanNumber(L, CompareNumbers(L, R) >= 0);
        return true;
    case TExprOp::Equal:
    case TExprOp::NotEqual: {
        const bool Same
            = Ordinals ? L.I == R.I : SameFloatInline(NumberAsFloat(L), NumberAsFloat(R));
        SetBooleanNumber(L, Op == TExprOp::Equal ? Same : !Same);
        return true;
    }
    case TExprOp::Or:
        SetBooleanNumber(L, NumberAsBoolean(L) || NumberAsBoolean(R));
        return true;
    case TExprOp::Xor:
        SetBooleanNumber(L, NumberAsBoolean(L) != NumberAsBoolean(R));
        return true;
    case TExprOp::And:
        SetBooleanNumber(L, NumberAsBoolean(L) && NumberAsBoolean(R));
        return true;
    case TExprOp::Add:
    case TExprOp::Subtract:
    case TExprOp::Multiply: {
        if (Ordinals) {
            qint32 A = 0;
            qint32 B = 0;
            if (!OrdinalAsInteger(L, A) || !OrdinalAsInteger(R, B))
                return false;
            const quint32 UA = quint32(A);
            const quint32 UB = quint32(B);
            const quint32 U
                = Op == TExprOp::Add ? UA + UB : (Op == TExprOp::Subtract ? UA - UB : UA * UB);
            L.I = Wrap(U);
            L.K = TValueKind::Integer;
            return true;
        }
        const Extended A = NumberAsFloat(L);
        const Extended B = NumberAsFloat(R);
        SetFloatNumber(L, Op == TExprOp::Add ? A + B : (Op == TExprOp::Subtract ? A - B : A * B));
        return true;
    }
    case TExprOp::Divide:
        SetFloatNumber(L, NumberAsFloat(L) / NumberAsFloat(R));
        return true;
    case TExprOp::IntDiv:
    case TExprOp::Mod: {
        qint32 A = 0;
        qint32 B = 0;
        if (!Ordinals || !OrdinalAsInteger(L, A) || !OrdinalAsInteger(R, B) || B == 0)
            return false;
        const qint64 Result = Op == TExprOp::IntDiv ? qint64(A) / qint64(B) : qint64(A) % qint64(B);
        L.I = Wrap(quint32(quint64(Result)));
        L.K = TValueKind::Integer;
        return true;
    }
    default:
        return false;
    }
}

// Runs a numbers-only program whose variables are all bound; false to run it the
// general way.
[[gnu::noinline]] bool EvaluateNumbers(const TCompiledExpression &Program, TValue &Result)
{
    TNumber S[NumericStackSize];
    int Top = -1;
    const TValue *const *Bound = Program.BoundValues.data();
    const TValue *Constants = Program.Constants.data();
    for (const TExprInstruction &I : Program.Code) {
        switch (I.Op) {
        case TExprOp::Constant:
            if (!LoadNumber(Constants[I.Arg], S[++Top]))
                return false;
            break;
        case TExprOp::Variable:
            if (!LoadNumber(*Bound[I.Arg], S[++Top]))
                return false;
            break;
        case TExprOp::Add:
        case TExprOp::Subtract:
        case TExprOp::Multiply:
        case TExprOp::Divide: {
            TNumber &L = S[Top - 1];
            const TNumber &R = S[Top];
            if (L.K == TValueKind::Float && R.K == TValueKind::Float) {
                switch (I.Op) {
                case TExprOp::Add:
                    L.F += R.F;
                    break;
                case TExprOp::Subtract:
                    L.F -= R.F;
                    break;
                case TExprOp::Multiply:
                    L.F *= R.F;
                    break;
                default:
                    L.F /= R.F;
                    break;
                }
            } else if (!NumericBinary(I.Op, L, R)) {
                return false;
            }
            --Top;
            break;
        }
        case TExprOp::Negate: {
            TNumber &N = S[Top];
            if (N.K == TValueKind::Float) {
                N.F = -N.F;
            } else {
                qint32 V = 0;
                if (!OrdinalAsInteger(N, V))
                    return false;
                N.I = Wrap(0u - quint32(V));
                N.K = TValueKind::Integer;
            }
            break;
        }
        case TExprOp::Not:
            SetBooleanNumber(S[Top], !NumberAsBoolean(S[Top]));
            break;
        case TExprOp::BuiltIn: {
            // The built-ins read their arguments strictly: a Boolean raises.
            const int First = Top - I.Count + 1;
            Extended X[NumericStackSize];
            for (int K = 0; K < I.Count; ++K) {
                const TNumber &N = S[First + K];
                if (N.K == TValueKind::Boolean)
                    return false;
                X[K] = NumberAsFloat(N);
            }
            Top = First;
            if (!LoadNumber(CallBuiltInOnFloats(I.Arg, X, I.Count), S[Top]))
                return false;
            break;
        }
        default:
            if (!NumericBinary(I.Op, S[Top - 1], S[Top]))
                return false;
            --Top;
            break;
        }
    }
    Result = NumberValue(S[0]);
    return true;
}

} // namespace

// ----- Evaluation typed for floats ----------------------------------------------------------
//
// Most parameter texts compute floats from float variables and literals. For the kinds
// the variables hold when the program is bound, such a program is typed once: integer
// literals and variables become floats where a float operator would convert them
// anyway, a literal or variable right operand is fused into its operator, and the value
// stack holds bare 80-bit floats. Anything else the typing does not follow (integer
// arithmetic, Booleans inside the program, the built-ins of integer value, DIV, MOD,
// AND, OR, XOR, NOT) leaves the program without a typed form. A comparison may end the
// program; its Boolean is the value. The typed code is flat: each instruction carries
// the address it reads (the bound variable's value, its constant or, for a one-argument
// built-in, the function) and runs in one switch with the topmost value held apart from
// the stack. (Jumping from each instruction's code straight to the next one's, by label
// addresses, was slower: the compiler then keeps that value in memory, not in an x87
// register.) A variable or literal left operand of a computed right operand is
// applied after it (reversed for "-" and "/"; "+" and "*" are commutative in IEEE
// arithmetic), which saves its spill to the stack.

enum class TTypedOp : quint8 {
    LoadVarFloat, // the first value of the program: nothing below it to spill
    LoadVarInteger,
    LoadConstant,
    PushVarFloat, // bound float variable
    PushVarInteger, // bound integer variable, read as a float
    PushConstant,
    Add,
    Subtract,
    Multiply,
    Divide,
    AddVar, // top op float variable
    SubtractVar,
    MultiplyVar,
    DivideVar,
    AddVarInteger, // top op integer variable read as a float
    SubtractVarInteger,
    MultiplyVarInteger,
    DivideVarInteger,
    AddConstant, // top op constant
    SubtractConstant,
    MultiplyConstant,
    DivideConstant,
    ReverseSubtractVar, // float variable op top
    ReverseDivideVar,
    ReverseSubtractVarInteger,
    ReverseDivideVarInteger,
    ReverseSubtractConstant, // constant op top
    ReverseDivideConstant,
    AddDouble, // top op constant that a 64-bit float holds exactly (read as such)
    SubtractDouble,
    MultiplyDouble,
    DivideDouble,
    ReverseSubtractDouble,
    ReverseDivideDouble,
    Negate,
    Call, // float built-in on the topmost value alone
    BuiltIn, // float built-in over the Count topmost values
    Compare, // comparison number Count of the two topmost values
    CompareVar, // of the topmost value and a float variable
    CompareVarInteger,
    CompareConstant,
    End,
};

using TFloatFunction = Extended (*)(Extended);

// 16 bytes: four instructions to a cache line.
struct TTypedInstruction {
    TTypedOp Op;
    qint16 Count = 0; // arguments of a built-in (at most the stack's depth), comparison number
    qint32 Arg = 0; // variable, constant or built-in index
    union {
        const TValue *Variable;
        const Extended *Constant;
        const double *Double;
        TFloatFunction Function;
    };
};

// A variable and the kind it held when the program was typed.
struct TKindCheck {
    const TValue *Value;
    TValueKind Kind;
};

struct TTypedExpression {
    std::vector<TTypedInstruction> Code; // ends with End
    std::vector<Extended> Constants;
    // The constants of the fused operators that 64-bit floats hold exactly: the processor
    // reads them as operands of its 80-bit arithmetic without a load of their own, and
    // widens them exactly, so the results are those of the 80-bit constants.
    std::vector<double> Doubles;
    // Every variable the program reads, with the kind it must hold (bound programs).
    std::vector<TKindCheck> Checks;
    // The kind each read must give (programs reading by name, whose typed code reads the
    // values from a frame of the reads, by the read's number).
    std::vector<TValueKind> ReadKinds;
    bool BooleanResult = false;
    bool HasBuiltIns = false;
};

namespace
{

// The one-argument entry points of the float built-ins, by index (null for those that
// need more arguments or give no float).
template <int Index> Extended OneArgumentBuiltIn(Extended A)
{
    return FloatBuiltIn(Index, &A, 1);
}

template <int... Index>
constexpr std::array<TFloatFunction, biCount> OneArgumentTable(std::integer_sequence<int, Index...>)
{
    return { (Index != biRound && Index != biTrunc && Index != biSign && Index != biFloor
                && Index != biCeil && Index != biLog && Index != biHypot && Index != biPoly
            ? &OneArgumentBuiltIn<Index>
            : nullptr)... };
}

constexpr std::array<TFloatFunction, biCount> OneArgumentBuiltIns
    = OneArgumentTable(std::make_integer_sequence<int, biCount>());

// The comparisons (Greater, Less, LessEqual, GreaterEqual, Equal, NotEqual) by the
// result of CompareFloats (-1, 0, 1).
constexpr Extended ComparisonTruth[6][3] = {
    { 0, 0, 1 },
    { 1, 0, 0 },
    { 1, 1, 0 },
    { 0, 1, 1 },
    { 0, 1, 0 },
    { 1, 0, 1 },
};

bool ReadsVariable(TTypedOp Op) noexcept
{
    switch (Op) {
    case TTypedOp::LoadVarFloat:
    case TTypedOp::LoadVarInteger:
    case TTypedOp::PushVarFloat:
    case TTypedOp::PushVarInteger:
    case TTypedOp::AddVar:
    case TTypedOp::SubtractVar:
    case TTypedOp::MultiplyVar:
    case TTypedOp::DivideVar:
    case TTypedOp::AddVarInteger:
    case TTypedOp::SubtractVarInteger:
    case TTypedOp::MultiplyVarInteger:
    case TTypedOp::DivideVarInteger:
    case TTypedOp::ReverseSubtractVar:
    case TTypedOp::ReverseDivideVar:
    case TTypedOp::ReverseSubtractVarInteger:
    case TTypedOp::ReverseDivideVarInteger:
    case TTypedOp::CompareVar:
    case TTypedOp::CompareVarInteger:
        return true;
    default:
        return false;
    }
}

bool ReadsConstant(TTypedOp Op) noexcept
{
    switch (Op) {
    case TTypedOp::LoadConstant:
    case TTypedOp::PushConstant:
    case TTypedOp::AddConstant:
    case TTypedOp::SubtractConstant:
    case TTypedOp::MultiplyConstant:
    case TTypedOp::DivideConstant:
    case TTypedOp::ReverseSubtractConstant:
    case TTypedOp::ReverseDivideConstant:
    case TTypedOp::CompareConstant:
        return true;
    default:
        return false;
    }
}

// The place of a fused constant operator among AddConstant, SubtractConstant,
// MultiplyConstant, DivideConstant, ReverseSubtractConstant, ReverseDivideConstant; -1
// for any other instruction.
int FusedConstantIndex(TTypedOp Op) noexcept
{
    switch (Op) {
    case TTypedOp::AddConstant:
        return 0;
    case TTypedOp::SubtractConstant:
        return 1;
    case TTypedOp::MultiplyConstant:
        return 2;
    case TTypedOp::DivideConstant:
        return 3;
    case TTypedOp::ReverseSubtractConstant:
        return 4;
    case TTypedOp::ReverseDivideConstant:
        return 5;
    default:
        return -1;
    }
}

// Types Program for the kinds its bound variables hold now (Frame null), or for the
// kinds of the reads in Frame (one value per read, in the program's order); null when it
// has no typed form.
std::shared_ptr<const TTypedExpression> TypeProgram(
    const TCompiledExpression &Program, const TValue *Frame = nullptr)
{
    auto T = std::make_shared<TTypedExpression>();
    // The kind of every read, by the read's number.
    std::vector<TValueKind> ReadKinds;
    ReadKinds.reserve(std::size_t(Program.ReadCount));
    if (Frame) {
        for (int R = 0; R < Program.ReadCount; ++R)
            ReadKinds.push_back(Frame[R].Kind());
    } else {
        T->Checks.reserve(Program.Names.size());
        for (const TValue *Bound : Program.BoundValues)
            T->Checks.push_back({ Bound, Bound->Kind() });
        for (const TExprInstruction &I : Program.Code)
            if (I.Op == TExprOp::Variable)
                ReadKinds.push_back(T->Checks[std::size_t(I.Arg)].Kind);
    }
    for (const TValueKind Kind : ReadKinds)
        if (Kind != TValueKind::Float && Kind != TValueKind::Integer)
            return nullptr;
    int Reads = 0;
    // The kind of each value on the stack, whether it is an integer literal (whose
    // negation is folded here), and where its code starts.
    struct TSlot {
        TValueKind Kind;
        bool Literal;
        std::size_t Start;
    };
    std::vector<TSlot> Kinds;
    auto &Code = T->Code;
    const auto PushConstant = [&](Extended V, TValueKind Kind) {
        T->Constants.push_back(V);
        Kinds.push_back({ Kind, Kind == TValueKind::Integer, Code.size() });
        Code.push_back({ TTypedOp::PushConstant, 0, qint32(T->Constants.size() - 1), {} });
    };
    for (const TExprInstruction &I : Program.Code) {
        switch (I.Op) {
        case TExprOp::Constant: {
            const TValue &C = Program.Constants[std::size_t(I.Arg)];
            if (C.Kind() == TValueKind::Float)
                PushConstant(C.Float(), TValueKind::Float);
            else if (C.Kind() == TValueKind::Integer)
                PushConstant(Extended(C.Integer()), TValueKind::Integer);
            else
                return nullptr;
            break;
        }
        case TExprOp::Variable: {
            // Bound: the name's value; read by name: the read's place in the frame.
            const int Read = Reads++;
            const TValueKind Kind = ReadKinds[std::size_t(Read)];
            Kinds.push_back({ Kind, false, Code.size() });
            Code.push_back(
                { Kind == TValueKind::Float ? TTypedOp::PushVarFloat : TTypedOp::PushVarInteger, 0,
                    Frame ? Read : I.Arg, {} });
            break;
        }
        case TExprOp::Negate:
            if (Kinds.back().Kind == TValueKind::Float) {
                Code.push_back({ TTypedOp::Negate, 0, 0, {} });
            } else if (Kinds.back().Literal) {
                // 32-bit wrap: the lowest integer stays itself.
                Extended &V = T->Constants[std::size_t(Code.back().Arg)];
                V = Extended(Wrap(0u - quint32(qint32(V))));
            } else {
                return nullptr;
            }
            break;
        case TExprOp::BuiltIn: {
            if (!BuiltInGivesFloat(I.Arg) || I.Count < BuiltInArgumentsNeeded(I.Arg)
                || I.Count > NumericStackSize)
                return nullptr;
            std::size_t Start = Code.size();
            for (int K = 0; K < I.Count; ++K) {
                if (Kinds.back().Kind == TValueKind::Boolean)
                    return nullptr;
                Start = Kinds.back().Start;
                Kinds.pop_back();
            }
            Code.push_back(
                { I.Count == 1 ? TTypedOp::Call : TTypedOp::BuiltIn, qint16(I.Count), I.Arg, {} });
            T->HasBuiltIns = true;
            Kinds.push_back({ TValueKind::Float, false, Start });
            break;
        }
        case TExprOp::Add:
        case TExprOp::Subtract:
        case TExprOp::Multiply:
        case TExprOp::Divide:
        case TExprOp::Greater:
        case TExprOp::Less:
        case TExprOp::LessEqual:
        case TExprOp::GreaterEqual:
        case TExprOp::Equal:
        case TExprOp::NotEqual: {
            const TSlot R = Kinds.back();
            Kinds.pop_back();
            const TSlot L = Kinds.back();
            Kinds.pop_back();
            if (L.Kind == TValueKind::Boolean || R.Kind == TValueKind::Boolean)
                return nullptr;
            // Two integers compute as integers (except "/", which is always a float).
            if (L.Kind != TValueKind::Float && R.Kind != TValueKind::Float
                && I.Op != TExprOp::Divide)
                return nullptr;
            const bool Arithmetic = I.Op == TExprOp::Add || I.Op == TExprOp::Subtract
                || I.Op == TExprOp::Multiply || I.Op == TExprOp::Divide;
            TTypedInstruction &Last = Code.back();
            const TTypedOp Operand = R.Start + 1 == Code.size() ? Last.Op : TTypedOp::End;
            if (Arithmetic) {
                const int Kind = I.Op == TExprOp::Add ? 0
                    : I.Op == TExprOp::Subtract       ? 1
                    : I.Op == TExprOp::Multiply       ? 2
                                                      : 3;
                // Left operand alone in its code, right operand computed: the left one
                // moves after it.
                const TTypedOp Left = L.Start + 1 == R.Start && Operand == TTypedOp::End
                    ? Code[L.Start].Op
                    : TTypedOp::End;
                if (Operand == TTypedOp::PushVarFloat) {
                    static constexpr TTypedOp Fused[4] = { TTypedOp::AddVar, TTypedOp::SubtractVar,
                        TTypedOp::MultiplyVar, TTypedOp::DivideVar };
                    Last.Op = Fused[Kind];
                } else if (Operand == TTypedOp::PushVarInteger) {
                    static constexpr TTypedOp Fused[4]
                        = { TTypedOp::AddVarInteger, TTypedOp::SubtractVarInteger,
                              TTypedOp::MultiplyVarInteger, TTypedOp::DivideVarInteger };
                    Last.Op = Fused[Kind];
                } else if (Operand == TTypedOp::PushConstant) {
                    static constexpr TTypedOp Fused[4]
                        = { TTypedOp::AddConstant, TTypedOp::SubtractConstant,
                              TTypedOp::MultiplyConstant, TTypedOp::DivideConstant };
                    Last.Op = Fused[Kind];
                } else if (Left == TTypedOp::PushVarFloat || Left == TTypedOp::PushVarInteger
                    || Left == TTypedOp::PushConstant) {
                    static constexpr TTypedOp FusedVar[4]
                        = { TTypedOp::AddVar, TTypedOp::ReverseSubtractVar, TTypedOp::MultiplyVar,
                              TTypedOp::ReverseDivideVar };
                    static constexpr TTypedOp FusedInteger[4]
                        = { TTypedOp::AddVarInteger, TTypedOp::ReverseSubtractVarInteger,
                              TTypedOp::MultiplyVarInteger, TTypedOp::ReverseDivideVarInteger };
                    static constexpr TTypedOp FusedConstant[4]
                        = { TTypedOp::AddConstant, TTypedOp::ReverseSubtractConstant,
                              TTypedOp::MultiplyConstant, TTypedOp::ReverseDivideConstant };
                    TTypedInstruction Moved = Code[L.Start];
                    Moved.Op = Left == TTypedOp::PushVarFloat ? FusedVar[Kind]
                        : Left == TTypedOp::PushVarInteger    ? FusedInteger[Kind]
                                                              : FusedConstant[Kind];
                    Code.erase(Code.begin() + std::ptrdiff_t(L.Start));
                    Code.push_back(Moved);
                } else {
                    static constexpr TTypedOp Plain[4] = { TTypedOp::Add, TTypedOp::Subtract,
                        TTypedOp::Multiply, TTypedOp::Divide };
                    Code.push_back({ Plain[Kind], 0, 0, {} });
                }
                Kinds.push_back({ TValueKind::Float, false, L.Start });
            } else {
                const qint16 Comparison = qint16(int(I.Op) - int(TExprOp::Greater));
                if (Operand == TTypedOp::PushVarFloat)
                    Last = { TTypedOp::CompareVar, Comparison, Last.Arg, {} };
                else if (Operand == TTypedOp::PushVarInteger)
                    Last = { TTypedOp::CompareVarInteger, Comparison, Last.Arg, {} };
                else if (Operand == TTypedOp::PushConstant)
                    Last = { TTypedOp::CompareConstant, Comparison, Last.Arg, {} };
                else
                    Code.push_back({ TTypedOp::Compare, Comparison, 0, {} });
                Kinds.push_back({ TValueKind::Boolean, false, L.Start });
            }
            break;
        }
        default:
            return nullptr;
        }
    }
    if (Kinds.size() != 1 || Kinds.back().Kind == TValueKind::Integer)
        return nullptr;
    T->BooleanResult = Kinds.back().Kind == TValueKind::Boolean;
    // The first instruction pushes onto an empty stack: it only loads.
    TTypedInstruction &First = Code.front();
    if (First.Op == TTypedOp::PushVarFloat)
        First.Op = TTypedOp::LoadVarFloat;
    else if (First.Op == TTypedOp::PushVarInteger)
        First.Op = TTypedOp::LoadVarInteger;
    else if (First.Op == TTypedOp::PushConstant)
        First.Op = TTypedOp::LoadConstant;
    EK_ASSERT(First.Op == TTypedOp::LoadVarFloat || First.Op == TTypedOp::LoadVarInteger
        || First.Op == TTypedOp::LoadConstant);
    Code.push_back({ TTypedOp::End, 0, 0, {} });
    if (Frame)
        T->ReadKinds = std::move(ReadKinds);
    T->Doubles.reserve(Code.size());
    // The operands' addresses, now that the constants no longer move.
    for (TTypedInstruction &I : Code) {
        if (const int Fused = FusedConstantIndex(I.Op); Fused >= 0) {
            const Extended C = T->Constants[std::size_t(I.Arg)];
            if (Extended(double(C)) == C) {
                static constexpr TTypedOp AsDouble[6] = { TTypedOp::AddDouble,
                    TTypedOp::SubtractDouble, TTypedOp::MultiplyDouble, TTypedOp::DivideDouble,
                    TTypedOp::ReverseSubtractDouble, TTypedOp::ReverseDivideDouble };
                I.Op = AsDouble[Fused];
                T->Doubles.push_back(double(C));
                I.Double = &T->Doubles.back();
                continue;
            }
        }
        if (ReadsVariable(I.Op)) {
            I.Variable = Frame ? nullptr : Program.BoundValues[std::size_t(I.Arg)];
        } else if (ReadsConstant(I.Op)) {
            I.Constant = &T->Constants[std::size_t(I.Arg)];
        } else if (I.Op == TTypedOp::Call) {
            I.Function = OneArgumentBuiltIns[std::size_t(I.Arg)];
            EK_ASSERT(I.Function != nullptr);
        }
    }
    return T;
}

// CompareValues of two floats.
inline int CompareFloats(Extended A, Extended B) noexcept
{
    if (SameFloatInline(A, B))
        return 0;
    return A < B ? -1 : 1;
}

// True while every variable holds the kind the typed form was made for.
inline bool KindsHold(const TTypedExpression &T) noexcept
{
    for (const TKindCheck &C : T.Checks)
        if (C.Value->Kind() != C.Kind)
            return false;
    return true;
}

// Runs the typed code and stores its value into Result (which holds no text).
// Programs without built-ins run in an instance without calls, where the topmost value
// stays in a register.
template <bool WithCalls, bool Framed>
[[gnu::noinline]] void RunTyped(const TTypedExpression &T, const TValue *Frame, TValue &Result)
{
    // The value a variable operand reads: bound, by address; read by name, from the frame.
    const auto Variable = [Frame](const TTypedInstruction *I) -> const TValue & {
        if constexpr (Framed) {
            return Frame[I->Arg];
        } else {
            (void)Frame;
            return *I->Variable;
        }
    };
    Extended S[NumericStackSize]; // the values below the topmost
    int Top = 0;
    Extended A = 0; // the topmost value
    const TTypedInstruction *I = T.Code.data();
    for (;; ++I) {
        switch (I->Op) {
        case TTypedOp::LoadVarFloat:
            A = Variable(I).Float();
            break;
        case TTypedOp::LoadVarInteger:
            A = Extended(Variable(I).Integer());
            break;
        case TTypedOp::LoadConstant:
            A = *I->Constant;
            break;
        case TTypedOp::PushVarFloat:
            S[Top++] = A;
            A = Variable(I).Float();
            break;
        case TTypedOp::PushVarInteger:
            S[Top++] = A;
            A = Extended(Variable(I).Integer());
            break;
        case TTypedOp::PushConstant:
            S[Top++] = A;
            A = *I->Constant;
            break;
        case TTypedOp::Add:
            A = S[--Top] + A;
            break;
        case TTypedOp::Subtract:
            A = S[--Top] - A;
            break;
        case TTypedOp::Multiply:
            A = S[--Top] * A;
            break;
        case TTypedOp::Divide:
            A = S[--Top] / A;
            break;
        case TTypedOp::AddVar:
            A += Variable(I).Float();
            break;
        case TTypedOp::SubtractVar:
            A -= Variable(I).Float();
            break;
        case TTypedOp::MultiplyVar:
            A *= Variable(I).Float();
            break;
        case TTypedOp::DivideVar:
            A /= Variable(I).Float();
            break;
        case TTypedOp::AddVarInteger:
            A += Extended(Variable(I).Integer());
            break;
        case TTypedOp::SubtractVarInteger:
            A -= Extended(Variable(I).Integer());
            break;
        case TTypedOp::MultiplyVarInteger:
            A *= Extended(Variable(I).Integer());
            break;
        case TTypedOp::DivideVarInteger:
            A /= Extended(Variable(I).Integer());
            break;
        case TTypedOp::AddConstant:
            A += *I->Constant;
            break;
        case TTypedOp::SubtractConstant:
            A -= *I->Constant;
            break;
        case TTypedOp::MultiplyConstant:
            A *= *I->Constant;
            break;
        case TTypedOp::DivideConstant:
            A /= *I->Constant;
            break;
        case TTypedOp::AddDouble:
            A += Extended(*I->Double);
            break;
        case TTypedOp::SubtractDouble:
            A -= Extended(*I->Double);
            break;
        case TTypedOp::MultiplyDouble:
            A *= Extended(*I->Double);
            break;
        case TTypedOp::DivideDouble:
            A /= Extended(*I->Double);
            break;
        case TTypedOp::ReverseSubtractDouble:
            A = Extended(*I->Double) - A;
            break;
        case TTypedOp::ReverseDivideDouble:
            A = Extended(*I->Double) / A;
            break;
        case TTypedOp::ReverseSubtractVar:
            A = Variable(I).Float() - A;
            break;
        case TTypedOp::ReverseDivideVar:
            A = Variable(I).Float() / A;
            break;
        case TTypedOp::ReverseSubtractVarInteger:
            A = Extended(Variable(I).Integer()) - A;
            break;
        case TTypedOp::ReverseDivideVarInteger:
            A = Extended(Variable(I).Integer()) / A;
            break;
        case TTypedOp::ReverseSubtractConstant:
            A = *I->Constant - A;
            break;
        case TTypedOp::ReverseDivideConstant:
            A = *I->Constant / A;
            break;
        case TTypedOp::Negate:
            A = -A;
            break;
        case TTypedOp::Call:
            if constexpr (WithCalls)
                A = I->Function(A);
            break;
        case TTypedOp::BuiltIn:
            if constexpr (WithCalls) {
                // The arguments are the Count - 1 values below the topmost and it.
                const int First = Top - I->Count + 1;
                S[Top] = A;
                Top = First;
                A = CallFloatBuiltIn(I->Arg, S + First, I->Count);
            }
            break;
        case TTypedOp::Compare:
            A = ComparisonTruth[I->Count][CompareFloats(S[--Top], A) + 1];
            break;
        case TTypedOp::CompareVar:
            A = ComparisonTruth[I->Count][CompareFloats(A, Variable(I).Float()) + 1];
            break;
        case TTypedOp::CompareVarInteger:
            A = ComparisonTruth[I->Count][CompareFloats(A, Extended(Variable(I).Integer())) + 1];
            break;
        case TTypedOp::CompareConstant:
            A = ComparisonTruth[I->Count][CompareFloats(A, *I->Constant) + 1];
            break;
        case TTypedOp::End:
            if (T.BooleanResult)
                Result.SetBoolean(A != 0);
            else
                Result.SetFloat(A);
            return;
        default:
            // Typed code holds no other instruction: no range check on the dispatch.
            __builtin_unreachable();
        }
    }
}

} // namespace

TVariableBinder::TVariableBinder()
    : FStamp(NewBindingStamp())
{
}

void TVariableBinder::BindingsChanged() noexcept
{
    FStamp = NewBindingStamp();
}

void TCompiledExpression::RaiseError() const
{
    if (Error == TError::Convert)
        throw EConvertError(ErrorText);
    throw EParseError(ErrorText);
}

void TExpressionCache::Insert(const QString &Text, TCompiledExpressionPtr Program)
{
    if (FEntries.size() >= FCapacity)
        FEntries.clear();
    FEntries.insert(Text, std::move(Program));
}

TExpressionParser::TExpressionParser(TExpressionCache *Cache)
    : TTypedParserBase<TValue>(ExpressionsGrammar)
    , FCache(Cache)
{
}

TExpressionParser::~TExpressionParser() = default;

void TExpressionParser::Emit(TExprOp Op, int Arg, int Count, int StackEffect)
{
    FBuilding->Code.push_back({ Op, Arg, Count });
    FDepth += StackEffect;
    FBuilding->MaxDepth = std::max(FBuilding->MaxDepth, FDepth);
}

int TExpressionParser::AddName(const QString &Name)
{
    auto &Names = FBuilding->Names;
    for (std::size_t I = 0; I < Names.size(); ++I)
        if (Names[I] == Name)
            return int(I);
    Names.push_back(Name);
    return int(Names.size()) - 1;
}

qint64 TExpressionParser::Reduce(int Rule, const TParseToken *Tokens, int Count)
{
    static constexpr TExprOp BinaryOps[17] = { TExprOp::Greater, TExprOp::Less, TExprOp::LessEqual,
        TExprOp::GreaterEqual, TExprOp::Equal, TExprOp::NotEqual, TExprOp::Or, TExprOp::Xor,
        TExprOp::Add, TExprOp::Add, TExprOp::Subtract, TExprOp::Add, TExprOp::Multiply,
        TExprOp::Divide, TExprOp::IntDiv, TExprOp::Mod, TExprOp::And };
    switch (Rule) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        Emit(BinaryOps[Rule], 0, 0, -1);
        return 0;
    case 18:
        Emit(TExprOp::Negate, 0, 0, 0);
        return 0;
    case 19:
        Emit(TExprOp::Not, 0, 0, 0);
        return 0;
    case 26: {
        const QString Name = TokenText(Tokens[0]);
        const int Args = int(Tokens[2].Data);
        const int BuiltIn = FindBuiltIn(Name);
        if (BuiltIn >= 0)
            Emit(TExprOp::BuiltIn, BuiltIn, Args, 1 - Args);
        else
            Emit(TExprOp::Call, AddName(Name), Args, 1 - Args);
        return 0;
    }
    case 27:
        return Tokens[2].Data + 1;
    case 28:
        return 1;
    case 30: {
        const QString Name = TokenText(Tokens[0]);
        if (IsPiName(Name)) {
            FBuilding->Constants.push_back(TValue::FromFloat(ExtendedPi));
            Emit(TExprOp::Constant, int(FBuilding->Constants.size()) - 1, 0, 1);
        } else {
            Emit(TExprOp::Variable, AddName(Name), 0, 1);
        }
        return 0;
    }
    case 31:
    case 32:
        FBuilding->Constants.push_back(IntegerLiteralValue(TokenText(Tokens[0])));
        Emit(TExprOp::Constant, int(FBuilding->Constants.size()) - 1, 0, 1);
        return 0;
    case 33:
    case 34:
        FBuilding->Constants.push_back(FloatLiteralValue(TokenText(Tokens[0])));
        Emit(TExprOp::Constant, int(FBuilding->Constants.size()) - 1, 0, 1);
        return 0;
    default:
        (void)Count;
        return 0;
    }
}

TCompiledExpressionPtr TExpressionParser::CompileUncached(const QString &Expression)
{
    auto Program = std::make_shared<TCompiledExpression>();
    FBuilding = Program.get();
    FDepth = 0;
    try {
        TParserBase::Parse(Expression);
    } catch (const EParseError &E) {
        Program->Error = TCompiledExpression::TError::Parse;
        Program->ErrorText = E.Message();
    } catch (const EConvertError &E) {
        Program->Error = TCompiledExpression::TError::Convert;
        Program->ErrorText = E.Message();
    } catch (...) {
        FBuilding = nullptr;
        throw;
    }
    FBuilding = nullptr;
    if (Program->Error != TCompiledExpression::TError::None) {
        Program->Code.clear();
        Program->Constants.clear();
        Program->Names.clear();
        return Program;
    }
    bool NumericOnly = Program->MaxDepth <= NumericStackSize;
    for (const TExprInstruction &I : Program->Code)
        NumericOnly = NumericOnly && I.Op != TExprOp::Call;
    for (const TValue &C : Program->Constants)
        NumericOnly
            = NumericOnly && C.Kind() != TValueKind::String && C.Kind() != TValueKind::Empty;
    Program->NumericOnly = NumericOnly;
    for (const TExprInstruction &I : Program->Code)
        if (I.Op == TExprOp::Variable)
            Program->ReadNames.push_back(I.Arg);
    Program->ReadCount = int(Program->ReadNames.size());
    return Program;
}

TCompiledExpressionPtr TExpressionParser::Compile(const QString &Expression)
{
    TCompiledExpressionPtr Program = FCache ? FCache->Find(Expression) : nullptr;
    if (!Program) {
        Program = CompileUncached(Expression);
        if (FCache)
            FCache->Insert(Expression, Program);
    }
    if (Program->Error != TCompiledExpression::TError::None)
        Program->RaiseError();
    return Program;
}

void TExpressionParser::Bind(const TCompiledExpression &Program)
{
    // The stamp is taken first: a binder that changes while binding leaves the program
    // under the older stamp, to be bound again at the next read.
    const quint64 Stamp = FBinder->Stamp();
    Program.BoundValues.resize(Program.Names.size());
    bool AllBound = true;
    for (std::size_t I = 0; I < Program.Names.size(); ++I) {
        Program.BoundValues[I] = FBinder->BindVariable(Program.Names[I]);
        AllBound = AllBound && Program.BoundValues[I] != nullptr;
    }
    Program.AllBound = AllBound;
    Program.Typed = AllBound && Program.NumericOnly ? TypeProgram(Program) : nullptr;
    Program.BoundStamp = Stamp;
}

TValue TExpressionParser::Evaluate(const TCompiledExpression &Program)
{
    EK_ASSERT(Program.Error == TCompiledExpression::TError::None);
    // One result object on every path, so that it is the caller's: the typed code then
    // stores its float straight into it (a float stored into a temporary and copied
    // on as a whole value stalls the processor's store forwarding).
    TValue Result;
    // The common case first: a typed program bound under the current bindings.
    if (FBinder && Program.BoundStamp == FBinder->Stamp()) {
        if (const TTypedExpression *T = Program.Typed.get(); T && KindsHold(*T)) {
            if (T->HasBuiltIns)
                RunTyped<true, false>(*T, nullptr, Result);
            else
                RunTyped<false, false>(*T, nullptr, Result);
            return Result;
        }
    }
    if (Program.NumericOnly) {
        if (!FBinder && !Program.Names.empty()) {
            EvaluateByName(Program, Result);
            return Result;
        }
        bool Bound = Program.Names.empty();
        if (!Bound && FBinder) {
            if (Program.BoundStamp != FBinder->Stamp())
                Bind(Program);
            Bound = Program.AllBound;
        }
        if (Bound) {
            if (const TTypedExpression *T = Program.Typed.get(); T && KindsHold(*T)) {
                if (T->HasBuiltIns)
                    RunTyped<true, false>(*T, nullptr, Result);
                else
                    RunTyped<false, false>(*T, nullptr, Result);
                return Result;
            }
            if (EvaluateNumbers(Program, Result))
                return Result;
        }
    }
    Result = EvaluateGeneral(Program);
    return Result;
}

// The values of a program's variable reads, in the program's order, made one after the
// other (a read may raise, and nothing is made after it).
class TReadFrame
{
public:
    explicit TReadFrame(int Capacity)
        : FData(Capacity <= LocalReads
                ? reinterpret_cast<TValue *>(FLocal)
                : static_cast<TValue *>(::operator new(
                    sizeof(TValue) * std::size_t(Capacity), std::align_val_t(alignof(TValue)))))
        , FCapacity(Capacity)
    {
    }
    ~TReadFrame()
    {
        for (int I = 0; I < FCount; ++I)
            FData[I].~TValue();
        if (FData != reinterpret_cast<TValue *>(FLocal))
            ::operator delete(FData, std::align_val_t(alignof(TValue)));
    }
    TReadFrame(const TReadFrame &) = delete;
    TReadFrame &operator=(const TReadFrame &) = delete;

    // Makes the next read's value.
    template <class TMake> const TValue &Add(TMake &&Make)
    {
        EK_ASSERT(FCount < FCapacity);
        TValue *V = new (FData + FCount) TValue(Make());
        ++FCount;
        return *V;
    }
    int Count() const noexcept { return FCount; }
    const TValue *Data() const noexcept { return FData; }
    const TValue &operator[](int I) const noexcept { return FData[I]; }

private:
    static constexpr int LocalReads = 8;
    alignas(TValue) unsigned char FLocal[LocalReads * sizeof(TValue)];
    TValue *FData;
    int FCapacity;
    int FCount = 0;
};

void TExpressionParser::EvaluateByName(const TCompiledExpression &Program, TValue &Result)
{
    TReadFrame Frame(Program.ReadCount);
    // The reads are made in the program's order, as the general way makes them, for as
    // long as each gives the kind the typed form expects: until then every operator
    // between them is one of the typed form's, which never raises, so making the reads
    // first is the same as making them in between. At the first other kind (or when a
    // read evaluated this program anew and changed its form) the general way goes on
    // from there with the reads made so far.
    const quint64 Generation = Program.TypedByNameGeneration;
    const TTypedExpression *T = Program.TypedByName.get();
    bool Typed = T != nullptr;
    if (Typed) {
        const QString *Names = Program.Names.data();
        const TValueKind *Kinds = T->ReadKinds.data();
        for (int Read = 0; Read < Program.ReadCount; ++Read) {
            const TValue &V = Frame.Add(
                [&] { return GetVariable(Names[Program.ReadNames[std::size_t(Read)]]); });
            if (Program.TypedByNameGeneration != Generation || V.Kind() != Kinds[Read]) {
                Typed = false;
                break;
            }
        }
    }
    if (Typed) {
        if (T->HasBuiltIns)
            RunTyped<true, true>(*T, Frame.Data(), Result);
        else
            RunTyped<false, true>(*T, Frame.Data(), Result);
        return;
    }
    Result = EvaluateGeneral(Program, &Frame, Frame.Count());
    // Every read was made and nothing raised: type the program for the kinds they gave,
    // unless it has such a form already or these kinds gave none before. Only a program
    // evaluated again is typed: one compiled for a single evaluation is not.
    EK_ASSERT(Frame.Count() == Program.ReadCount);
    if (Program.GeneralRunsByName < 2)
        ++Program.GeneralRunsByName;
    if (Program.GeneralRunsByName < 2)
        return;
    const auto GaveKinds = [&Frame](const std::vector<TValueKind> &Kinds) {
        if (int(Kinds.size()) != Frame.Count())
            return false;
        for (int R = 0; R < Frame.Count(); ++R)
            if (Frame[R].Kind() != Kinds[std::size_t(R)])
                return false;
        return true;
    };
    if ((Program.TypedByName && GaveKinds(Program.TypedByName->ReadKinds))
        || GaveKinds(Program.UntypedReadKinds))
        return;
    if (auto Form = TypeProgram(Program, Frame.Data())) {
        Program.TypedByName = std::move(Form);
        ++Program.TypedByNameGeneration;
    } else {
        Program.UntypedReadKinds.resize(std::size_t(Frame.Count()));
        for (int R = 0; R < Frame.Count(); ++R)
            Program.UntypedReadKinds[std::size_t(R)] = Frame[R].Kind();
    }
}

TValue TExpressionParser::EvaluateGeneral(
    const TCompiledExpression &Program, TReadFrame *Frame, int Prefetched)
{

    // One value stack per nesting level: an event may evaluate further texts with this
    // parser while this evaluation is under way. The stacks are kept for reuse.
    if (FEvalDepth >= int(FValueStacks.size()))
        FValueStacks.emplace_back();
    std::vector<TValue> &Stack = FValueStacks[std::size_t(FEvalDepth)];
    if (int(Stack.size()) < Program.MaxDepth)
        Stack.resize(std::size_t(Program.MaxDepth));
    TValue *S = Stack.data();
    const QScopedValueRollback<int> depth(FEvalDepth, FEvalDepth + 1);
    int Top = -1;
    int Read = 0;
    for (const TExprInstruction &I : Program.Code) {
        switch (I.Op) {
        case TExprOp::Constant:
            S[++Top] = Program.Constants[std::size_t(I.Arg)];
            break;
        case TExprOp::Variable:
            if (Frame) {
                // Read by name; the reads before Prefetched were made already.
                if (Read >= Prefetched)
                    Frame->Add([&] { return GetVariable(Program.Names[std::size_t(I.Arg)]); });
                S[Top + 1] = (*Frame)[Read++];
                ++Top;
                break;
            }
            // The stamp is checked on every read: an event or a call earlier in this
            // evaluation may have changed the binder's variables.
            if (FBinder) {
                if (Program.BoundStamp != FBinder->Stamp())
                    Bind(Program);
                if (const TValue *Bound = Program.BoundValues[std::size_t(I.Arg)]) {
                    S[Top + 1] = *Bound;
                    ++Top;
                    break;
                }
            }
            S[Top + 1] = GetVariable(Program.Names[std::size_t(I.Arg)]);
            ++Top;
            break;
        case TExprOp::BuiltIn: {
            const int First = Top - I.Count + 1;
            TValue Result = CallBuiltIn(I.Arg, S + First, I.Count);
            Top = First;
            S[Top] = std::move(Result);
            break;
        }
        case TExprOp::Call: {
            const int First = Top - I.Count + 1;
            std::vector<TValue> Params(S + First, S + Top + 1);
            TValue Result;
            const QString &Name = Program.Names[std::size_t(I.Arg)];
            if (!DoCallFunc(Name, Params, Result))
                throw EParseError(QStringLiteral("function \"%1\" not found").arg(Name));
            Top = First;
            S[Top] = std::move(Result);
            break;
        }
        case TExprOp::Negate:
            S[Top] = ApplyNegate(S[Top]);
            break;
        case TExprOp::Not:
            S[Top] = TValue::FromBoolean(!ValueAsBoolean(S[Top]));
            break;
        case TExprOp::Add:
        case TExprOp::Subtract:
        case TExprOp::Multiply:
        case TExprOp::Divide:
        case TExprOp::Greater:
        case TExprOp::Less: {
            // Numbers, the common case of dimensions, without the general dispatch: two
            // floats, or a float and an integer (read as a float).
            TValue &L = S[Top - 1];
            const TValue &R = S[Top];
            const TValueKind LK = L.Kind();
            const TValueKind RK = R.Kind();
            if ((LK == TValueKind::Float && (RK == TValueKind::Float || RK == TValueKind::Integer))
                || (LK == TValueKind::Integer && RK == TValueKind::Float)) {
                const Extended A = LK == TValueKind::Float ? L.Float() : Extended(L.Integer());
                const Extended B = RK == TValueKind::Float ? R.Float() : Extended(R.Integer());
                switch (I.Op) {
                case TExprOp::Add:
                    L.SetFloat(A + B);
                    break;
                case TExprOp::Subtract:
                    L.SetFloat(A - B);
                    break;
                case TExprOp::Multiply:
                    L.SetFloat(A * B);
                    break;
                case TExprOp::Divide:
                    L.SetFloat(A / B);
                    break;
                case TExprOp::Greater:
                    // As CompareValues: what is neither equal nor less is greater (NaN).
                    L.SetBoolean(!SameFloat(A, B) && !(A < B));
                    break;
                default:
                    L.SetBoolean(!SameFloat(A, B) && A < B);
                    break;
                }
                --Top;
                break;
            }
            S[Top - 1] = ApplyBinary(I.Op, S[Top - 1], S[Top]);
            --Top;
            break;
        }
        default:
            S[Top - 1] = ApplyBinary(I.Op, S[Top - 1], S[Top]);
            --Top;
            break;
        }
    }
    EK_ASSERT(Top == 0);
    return std::move(S[0]);
}

void TExpressionParser::Parse(const QString &Expression)
{
    const TCompiledExpressionPtr Program = Compile(Expression);
    TValue Result = Evaluate(*Program);
    ResetStack();
    Push(std::move(Result));
}

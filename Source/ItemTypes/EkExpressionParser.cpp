#include "ItemTypes/EkExpressionParser.h"

#include "Parser/EkExtendedArray.h"
#include "Parser/EkGrammars.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

namespace
{

constexpr Extended Tolerance = 1e-16L;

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
    const Extended Eps = std::max(std::min(std::fabs(A), std::fabs(B)) * Tolerance, Tolerance);
    return std::fabs(A - B) <= Eps;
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
    TExtendedDynArray X(static_cast<std::size_t>(Count));
    for (int I = 0; I < Count; ++I)
        X[std::size_t(I)] = StrictFloat(Args[I]);
    const int Needed = (Index == biLog || Index == biHypot || Index == biPoly) ? 2 : 1;
    if (Count < Needed)
        NotEnoughParameters();
    const Extended A = X[0];
    switch (Index) {
    case biAbs:
        return TValue::FromFloat(std::fabs(A));
    case biArcCos:
        return TValue::FromFloat(std::acos(A));
    case biArcCot:
        return TValue::FromFloat(std::fabs(A) <= Tolerance ? ExtendedPi / 2 : std::atan(1 / A));
    case biArcSin:
        return TValue::FromFloat(std::asin(A));
    case biArcTan:
        return TValue::FromFloat(Count >= 2 ? std::atan2(A, X[1]) : std::atan(A));
    case biCos:
        return TValue::FromFloat(std::cos(A));
    case biCot:
        return TValue::FromFloat(1 / std::tan(A));
    case biExp:
        return TValue::FromFloat(std::exp(A));
    case biLn:
        return TValue::FromFloat(std::log(A));
    case biLog10:
        return TValue::FromFloat(std::log10(A));
    case biLog2:
        return TValue::FromFloat(std::log2(A));
    case biLog:
        return TValue::FromFloat(std::log(X[1]) / std::log(A));
    case biRound:
        return TValue::FromInt64(RoundToInt64(std::nearbyint(A)));
    case biSin:
        return TValue::FromFloat(std::sin(A));
    case biSqrt:
        return TValue::FromFloat(std::sqrt(A));
    case biSqr:
        return TValue::FromFloat(A * A);
    case biTan:
        return TValue::FromFloat(std::tan(A));
    case biTrunc:
        return TValue::FromInt64(RoundToInt64(std::trunc(A)));
    case biHypot:
        return TValue::FromFloat(std::sqrt(A * A + X[1] * X[1]));
    case biSign:
        return TValue::FromInteger(A < 0 ? -1 : (A > 0 ? 1 : 0));
    case biFloor:
    case biCeil: {
        const Extended R = Index == biFloor ? std::floor(A) : std::ceil(A);
        if (!std::isfinite(R) || R < -2147483648.0L || R > 2147483647.0L)
            throw EInvalidOp();
        return TValue::FromInteger(qint32(R));
    }
    case biMean:
    case biMin:
    case biMax:
    case biSum: {
        const TDoubleDynArray D = CopyExtendedArray(X);
        double Result = Index == biMin || Index == biMax ? D[0] : 0.0;
        for (const double V : D) {
            if (Index == biMin)
                Result = V < Result ? V : Result;
            else if (Index == biMax)
                Result = V > Result ? V : Result;
            else
                Result += V;
        }
        if (Index == biMean)
            Result /= double(D.size());
        return TValue::FromFloat(Result);
    }
    case biPoly: {
        const double Xd = double(A);
        const TDoubleDynArray C = CopyExtendedArray(X, 1);
        double Result = 0;
        for (auto It = C.rbegin(); It != C.rend(); ++It)
            Result = Result * Xd + *It;
        return TValue::FromFloat(Result);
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
    }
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
    for (std::size_t I = 0; I < Program.Names.size(); ++I)
        Program.BoundValues[I] = FBinder->BindVariable(Program.Names[I]);
    Program.BoundStamp = Stamp;
}

TValue TExpressionParser::Evaluate(const TCompiledExpression &Program)
{
    EK_ASSERT(Program.Error == TCompiledExpression::TError::None);
    // One value stack per nesting level: an event may evaluate further texts with this
    // parser while this evaluation is under way. The stacks are kept for reuse.
    if (FEvalDepth >= int(FValueStacks.size()))
        FValueStacks.emplace_back();
    std::vector<TValue> &Stack = FValueStacks[std::size_t(FEvalDepth)];
    if (int(Stack.size()) < Program.MaxDepth)
        Stack.resize(std::size_t(Program.MaxDepth));
    TValue *S = Stack.data();
    struct TDepth {
        int &Depth;
        explicit TDepth(int &D)
            : Depth(D)
        {
            ++Depth;
        }
        ~TDepth() { --Depth; }
        TDepth(const TDepth &) = delete;
        TDepth &operator=(const TDepth &) = delete;
    } Depth(FEvalDepth);
    int Top = -1;
    for (const TExprInstruction &I : Program.Code) {
        switch (I.Op) {
        case TExprOp::Constant:
            S[++Top] = Program.Constants[std::size_t(I.Arg)];
            break;
        case TExprOp::Variable:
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
                    L.SetBoolean(!SameFloat(A, B) && A > B);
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

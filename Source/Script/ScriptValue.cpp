#include "Script/ScriptValue.h"

#include "Script/ScriptError.h"
#include "Script/ScriptHost.h"
#include "Script/ScriptMemory.h"

#include <cmath>
#include <limits>

QString ValueKindName(TValueKind kind)
{
    switch (kind) {
    case TValueKind::Unassigned:
        return QStringLiteral("Empty");
    case TValueKind::Null:
        return QStringLiteral("Null");
    case TValueKind::Integer:
        return QStringLiteral("Int64");
    case TValueKind::Float:
        return QStringLiteral("Double");
    case TValueKind::Boolean:
        return QStringLiteral("Boolean");
    case TValueKind::String:
        return QStringLiteral("String");
    case TValueKind::Array:
        return QStringLiteral("Array");
    case TValueKind::Object:
        return QStringLiteral("Object");
    case TValueKind::Routine:
        return QStringLiteral("Routine");
    case TValueKind::Ref:
        return QStringLiteral("Reference");
    }
    return QString();
}

namespace
{

// What a cell holds beside its text or items: the cell and the text's or vector's header.
constexpr std::int64_t cCellBytes = 64;

} // namespace

TStringCell::TStringCell(QString text)
    : Text(std::move(text))
    , FCharged(cCellBytes + 2 * std::int64_t(Text.size()))
{
    TScriptMemory::Charge(FCharged);
}

TStringCell::~TStringCell()
{
    TScriptMemory::Release(FCharged);
}

TArrayCell::TArrayCell() = default;

TArrayCell::~TArrayCell()
{
    TScriptMemory::Release(FCharged);
}

void TArrayCell::Recharge()
{
    const std::int64_t bytes = cCellBytes + std::int64_t(sizeof(TValue)) * std::int64_t(Items.size());
    if (bytes > FCharged)
        TScriptMemory::Charge(bytes - FCharged);
    else
        TScriptMemory::Release(FCharged - bytes);
    FCharged = bytes;
}

TValue::TValue(const QString &text)
    : FKind(TValueKind::String)
{
    FCell = new TStringCell(text);
}

TValue TValue::Null() noexcept
{
    TValue v;
    v.FKind = TValueKind::Null;
    return v;
}

TValue TValue::Array(std::vector<TValue> items, std::int64_t low)
{
    auto cell = std::make_unique<TArrayCell>();
    cell->Items = std::move(items);
    cell->Recharge();
    cell->Low = low;
    TValue v;
    v.FKind = TValueKind::Array;
    v.FCell = cell.release();
    return v;
}

TValue TValue::Object(const TScriptClass *cls, void *ptr, std::shared_ptr<void> owner)
{
    if (!ptr)
        return TValue::Null();
    TValue v;
    v.FCell = new TObjectCell(cls, ptr, std::move(owner));
    v.FKind = TValueKind::Object;
    return v;
}

TValue TValue::Routine(int index) noexcept
{
    TValue v;
    v.FKind = TValueKind::Routine;
    v.FInt = index;
    return v;
}

TValue TValue::Ref(TValue *target) noexcept
{
    TValue v;
    v.FKind = TValueKind::Ref;
    v.FRef = target;
    return v;
}

std::vector<TValue> &TValue::MutableItems()
{
    auto *cell = static_cast<TArrayCell *>(FCell);
    if (cell->RefCount > 1) {
        auto copy = std::make_unique<TArrayCell>();
        copy->Items = cell->Items;
        copy->Recharge();
        copy->Low = cell->Low;
        --cell->RefCount;
        FCell = copy.release();
        cell = static_cast<TArrayCell *>(FCell);
    }
    return cell->Items;
}

void TValue::ResizeItems(size_t Count)
{
    std::vector<TValue> &items = MutableItems();
    if (Count > items.size())
        TScriptMemory::Check(std::int64_t(sizeof(TValue)) * std::int64_t(Count - items.size()));
    items.resize(Count);
    static_cast<TArrayCell *>(FCell)->Recharge();
}

std::int64_t TValue::ConvertToInteger() const
{
    switch (FKind) {
    case TValueKind::Integer:
        return FInt;
    case TValueKind::Float: {
        // Variants round to the nearest integer, ties to even.
        const double r = std::nearbyint(FFloat);
        if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18))
            throw EScriptConvertError(FKind, QStringLiteral("Int64"));
        return static_cast<std::int64_t>(r);
    }
    case TValueKind::Boolean:
        return FBool ? -1 : 0;
    case TValueKind::Unassigned:
        return 0;
    case TValueKind::String: {
        TValue n;
        if (ScriptTextToNumber(RawString(), n))
            return n.AsInteger();
        break;
    }
    default:
        break;
    }
    throw EScriptConvertError(FKind, QStringLiteral("Int64"));
}

double TValue::ConvertToFloat() const
{
    switch (FKind) {
    case TValueKind::Float:
        return FFloat;
    case TValueKind::Integer:
        return static_cast<double>(FInt);
    case TValueKind::Boolean:
        return FBool ? -1.0 : 0.0;
    case TValueKind::Unassigned:
        return 0.0;
    case TValueKind::String: {
        TValue n;
        if (ScriptTextToNumber(RawString(), n))
            return n.AsFloat();
        break;
    }
    default:
        break;
    }
    throw EScriptConvertError(FKind, QStringLiteral("Double"));
}

bool TValue::AsBoolean() const
{
    switch (FKind) {
    case TValueKind::Boolean:
        return FBool;
    case TValueKind::Integer:
        return FInt != 0;
    case TValueKind::Float:
        return FFloat != 0.0;
    case TValueKind::Unassigned:
        return false;
    case TValueKind::String: {
        const QString &s = RawString();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        TValue n;
        if (ScriptTextToNumber(s, n))
            return n.AsFloat() != 0.0;
        break;
    }
    default:
        break;
    }
    throw EScriptConvertError(FKind, QStringLiteral("Boolean"));
}

QString TValue::AsString() const
{
    switch (FKind) {
    case TValueKind::String:
        return RawString();
    case TValueKind::Integer:
        return QString::number(FInt);
    case TValueKind::Float:
        return FloatToScriptText(FFloat);
    case TValueKind::Boolean:
        return FBool ? QStringLiteral("True") : QStringLiteral("False");
    case TValueKind::Unassigned:
        return QString();
    default:
        break;
    }
    throw EScriptConvertError(FKind, QStringLiteral("String"));
}

QString TValue::ToText() const
{
    switch (FKind) {
    case TValueKind::Null:
        return QStringLiteral("Null");
    case TValueKind::Array: {
        QStringList parts;
        for (const TValue &item : Items())
            parts.append(item.ToText());
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case TValueKind::Object:
        return QLatin1Char('(') + ObjectClass()->Name() + QLatin1Char(')');
    case TValueKind::Routine:
        return QStringLiteral("(routine)");
    case TValueKind::Ref:
        return FRef->ToText();
    default:
        return AsString();
    }
}

QString FloatToScriptText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return text;
    // "1.5e+20" -> "1.5E20", "1e-05" -> "1E-5"
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    QString sign;
    if (exponent.startsWith(QLatin1Char('+')))
        exponent.remove(0, 1);
    else if (exponent.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        exponent.remove(0, 1);
    }
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    return mantissa + QLatin1Char('E') + sign + exponent;
}

bool ScriptTextToNumber(const QString &text, TValue &number)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    if (t.startsWith(QLatin1Char('$'))) {
        const qint64 v = t.mid(1).toLongLong(&ok, 16);
        if (ok)
            number = TValue(static_cast<std::int64_t>(v));
        return ok;
    }
    const qint64 i = t.toLongLong(&ok, 10);
    if (ok) {
        number = TValue(static_cast<std::int64_t>(i));
        return true;
    }
    const double d = t.toDouble(&ok);
    if (ok)
        number = TValue(d);
    return ok;
}

namespace
{

// Arithmetic operands: strings that hold numbers count as numbers, empty as zero.
TValue Numeric(const TValue &v, const char *)
{
    switch (v.Kind()) {
    case TValueKind::Integer:
    case TValueKind::Float:
        return v;
    case TValueKind::Unassigned:
        return TValue(0);
    case TValueKind::Boolean:
        return TValue(static_cast<std::int64_t>(v.RawBoolean() ? -1 : 0));
    case TValueKind::String: {
        TValue n;
        if (ScriptTextToNumber(v.RawString(), n))
            return n;
        throw EScriptConvertError(v.Kind(), QStringLiteral("Double"));
    }
    default:
        throw EScriptRuntimeError(QStringLiteral("Invalid variant operation"));
    }
}

bool IsTextual(const TValue &v)
{
    return v.IsString();
}

template <class IntOp, class FloatOp>
TValue Arith(const TValue &a, const TValue &b, IntOp intOp, FloatOp floatOp)
{
    if (a.IsNull() || b.IsNull())
        return TValue::Null();
    const TValue x = Numeric(a, "");
    const TValue y = Numeric(b, "");
    if (x.IsInteger() && y.IsInteger()) {
        std::int64_t r;
        if (!intOp(x.RawInteger(), y.RawInteger(), r))
            return TValue(
                floatOp(static_cast<double>(x.RawInteger()), static_cast<double>(y.RawInteger())));
        return TValue(r);
    }
    return TValue(floatOp(x.AsFloat(), y.AsFloat()));
}

std::int64_t IntegerOperand(const TValue &v)
{
    const TValue n = Numeric(v, "");
    if (n.IsFloat()) {
        // Integer operators on a float: allowed when it holds a whole number.
        const double f = n.RawFloat();
        if (f != std::trunc(f))
            throw EScriptConvertError(TValueKind::Float, QStringLiteral("Int64"));
    }
    return n.AsInteger();
}

} // namespace

TValue ValueAdd(const TValue &a, const TValue &b)
{
    if (IsTextual(a) && IsTextual(b)) {
        // Refused before the joined text takes its memory.
        TScriptMemory::Check(2 * (std::int64_t(a.RawString().size()) + std::int64_t(b.RawString().size())));
        return TValue(a.RawString() + b.RawString());
    }
    if ((IsTextual(a) && (b.IsUnassigned())) || (a.IsUnassigned() && IsTextual(b)))
        return TValue(a.AsString() + b.AsString());
    if (a.IsArray() && b.IsArray()) {
        std::vector<TValue> items = a.Items();
        for (const TValue &item : b.Items())
            if (!ValueIn(item, a))
                items.push_back(item);
        return TValue::Array(std::move(items));
    }
    return Arith(
        a, b,
        [](std::int64_t x, std::int64_t y, std::int64_t &r) {
            return !__builtin_add_overflow(x, y, &r);
        },
        [](double x, double y) { return x + y; });
}

TValue ValueSub(const TValue &a, const TValue &b)
{
    if (a.IsArray() && b.IsArray()) {
        std::vector<TValue> items;
        for (const TValue &item : a.Items())
            if (!ValueIn(item, b))
                items.push_back(item);
        return TValue::Array(std::move(items));
    }
    return Arith(
        a, b,
        [](std::int64_t x, std::int64_t y, std::int64_t &r) {
            return !__builtin_sub_overflow(x, y, &r);
        },
        [](double x, double y) { return x - y; });
}

TValue ValueMul(const TValue &a, const TValue &b)
{
    if (a.IsArray() && b.IsArray()) {
        std::vector<TValue> items;
        for (const TValue &item : a.Items())
            if (ValueIn(item, b))
                items.push_back(item);
        return TValue::Array(std::move(items));
    }
    return Arith(
        a, b,
        [](std::int64_t x, std::int64_t y, std::int64_t &r) {
            return !__builtin_mul_overflow(x, y, &r);
        },
        [](double x, double y) { return x * y; });
}

TValue ValueDivide(const TValue &a, const TValue &b)
{
    if (a.IsNull() || b.IsNull())
        return TValue::Null();
    const double y = Numeric(b, "").AsFloat();
    if (y == 0.0)
        throw EScriptRuntimeError(QStringLiteral("Division by zero"));
    return TValue(Numeric(a, "").AsFloat() / y);
}

TValue ValueIntDiv(const TValue &a, const TValue &b)
{
    if (a.IsNull() || b.IsNull())
        return TValue::Null();
    const std::int64_t x = IntegerOperand(a);
    const std::int64_t y = IntegerOperand(b);
    if (y == 0)
        throw EScriptRuntimeError(QStringLiteral("Division by zero"));
    if (y == -1)
        return TValue(static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(x)));
    return TValue(x / y);
}

TValue ValueMod(const TValue &a, const TValue &b)
{
    if (a.IsNull() || b.IsNull())
        return TValue::Null();
    const std::int64_t x = IntegerOperand(a);
    const std::int64_t y = IntegerOperand(b);
    if (y == 0)
        throw EScriptRuntimeError(QStringLiteral("Division by zero"));
    if (y == -1)
        return TValue(0);
    return TValue(x % y);
}

TValue ValueAnd(const TValue &a, const TValue &b)
{
    if (a.IsBoolean() || b.IsBoolean())
        return TValue(a.AsBoolean() && b.AsBoolean());
    return TValue(IntegerOperand(a) & IntegerOperand(b));
}

TValue ValueOr(const TValue &a, const TValue &b)
{
    if (a.IsBoolean() || b.IsBoolean())
        return TValue(a.AsBoolean() || b.AsBoolean());
    return TValue(IntegerOperand(a) | IntegerOperand(b));
}

TValue ValueXor(const TValue &a, const TValue &b)
{
    if (a.IsBoolean() || b.IsBoolean())
        return TValue(a.AsBoolean() != b.AsBoolean());
    return TValue(IntegerOperand(a) ^ IntegerOperand(b));
}

TValue ValueShl(const TValue &a, const TValue &b)
{
    const std::int64_t n = IntegerOperand(b);
    if (n < 0 || n > 63)
        return TValue(0);
    return TValue(static_cast<std::int64_t>(static_cast<std::uint64_t>(IntegerOperand(a)) << n));
}

TValue ValueShr(const TValue &a, const TValue &b)
{
    const std::int64_t n = IntegerOperand(b);
    if (n < 0 || n > 63)
        return TValue(0);
    return TValue(static_cast<std::int64_t>(static_cast<std::uint64_t>(IntegerOperand(a)) >> n));
}

TValue ValueNot(const TValue &a)
{
    if (a.IsNull())
        return a;
    if (a.IsBoolean())
        return TValue(!a.RawBoolean());
    return TValue(~IntegerOperand(a));
}

TValue ValueNegate(const TValue &a)
{
    if (a.IsNull())
        return a;
    const TValue n = Numeric(a, "");
    if (n.IsInteger()) {
        if (n.RawInteger() == std::numeric_limits<std::int64_t>::min())
            return TValue(-static_cast<double>(n.RawInteger()));
        return TValue(-n.RawInteger());
    }
    return TValue(-n.RawFloat());
}

bool ValueEquals(const TValue &a, const TValue &b)
{
    if (a.IsInteger() && b.IsInteger())
        return a.RawInteger() == b.RawInteger();
    if (a.IsNull() || b.IsNull())
        return false;
    if (a.IsUnassigned() || b.IsUnassigned())
        return a.IsUnassigned() && b.IsUnassigned();
    if (a.IsString() && b.IsString())
        return a.RawString() == b.RawString();
    if (a.IsBoolean() && b.IsBoolean())
        return a.RawBoolean() == b.RawBoolean();
    if (a.IsObject() || b.IsObject())
        return a.IsObject() && b.IsObject() && a.ObjectPtr() == b.ObjectPtr();
    if (a.IsRoutine() || b.IsRoutine())
        return a.IsRoutine() && b.IsRoutine() && a.RoutineIndex() == b.RoutineIndex();
    if (a.IsArray() || b.IsArray()) {
        if (!a.IsArray() || !b.IsArray() || a.Items().size() != b.Items().size())
            return false;
        for (size_t i = 0; i < a.Items().size(); ++i)
            if (!ValueEquals(a.Items()[i], b.Items()[i]))
                return false;
        return true;
    }
    if (a.IsString() && b.IsBoolean())
        return a.AsBoolean() == b.RawBoolean();
    if (a.IsBoolean() && b.IsString())
        return a.RawBoolean() == b.AsBoolean();
    return ValueCompare(a, b) == 0;
}

int ValueCompare(const TValue &a, const TValue &b)
{
    if (a.IsString() && b.IsString()) {
        const int c = QString::compare(a.RawString(), b.RawString(), Qt::CaseSensitive);
        return (c > 0) - (c < 0);
    }
    if (a.IsArray() || b.IsArray() || a.IsObject() || b.IsObject() || a.IsNull() || b.IsNull()
        || a.IsRoutine() || b.IsRoutine())
        throw EScriptRuntimeError(QStringLiteral("Invalid variant operation"));
    const TValue x = Numeric(a, "");
    const TValue y = Numeric(b, "");
    if (x.IsInteger() && y.IsInteger())
        return (x.RawInteger() > y.RawInteger()) - (x.RawInteger() < y.RawInteger());
    const double p = x.AsFloat();
    const double q = y.AsFloat();
    return (p > q) - (p < q);
}

bool ValueIn(const TValue &element, const TValue &set)
{
    if (!set.IsArray())
        throw EScriptRuntimeError(QStringLiteral("Invalid variant operation"));
    for (const TValue &item : set.Items())
        if (ValueEquals(element, item))
            return true;
    return false;
}

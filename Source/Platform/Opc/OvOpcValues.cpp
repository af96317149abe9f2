/*
 * Converts item values between the kinds a caller may pass and the types that items hold.
 * ConvertToSignature, AsDoubles and AsIntegers first unwrap the D-Bus variant, take arrays apart
 * with Elements and pass numbers through ScalarNumber, with a double as the common middle form.
 * They differ in how they fail: ConvertToSignature answers a result code, while the two array
 * readers throw EOpcError. The functions share no state.
 */
#include "Platform/Opc/OvOpcValues.h"

#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/OvDBusTypes.h"

#include <cmath>
#include <limits>
#include <optional>

namespace OvOpc {

namespace {

// One scalar as a double; nothing for texts and other kinds.
std::optional<double> ScalarNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    default:
        return std::nullopt;
    }
}

// Meant for values that ScalarNumber has accepted: whatever is not floating point counts as
// integral here, even a text.
bool IsIntegral(const QVariant &value)
{
    const int id = value.metaType().id();
    return id != QMetaType::Double && id != QMetaType::Float;
}

// Double to 32-bit integer rounding half to even (the FPU's default mode); nothing out
// of range.
std::optional<int> ToInt(double v)
{
    // NaN would fail both range comparisons below and reach the cast, whose result is then
    // undefined.
    if (!std::isfinite(v))
        return std::nullopt;
    const double rounded = std::nearbyint(v);
    // The range is tested after rounding: 2147483647.4 becomes 2147483647 and passes, 2147483647.5
    // rounds to the even 2147483648 and is refused.
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(rounded);
}

// The elements of an array value, or the value itself as one element.
QVariantList Elements(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QList<int>>()) {
        QVariantList out;
        for (const int v : value.value<QList<int>>())
            out << v;
        return out;
    }
    if (value.metaType() == QMetaType::fromType<QList<double>>()) {
        QVariantList out;
        for (const double v : value.value<QList<double>>())
            out << v;
        return out;
    }
    if (value.metaType() == QMetaType::fromType<QList<bool>>()) {
        QVariantList out;
        for (const bool v : value.value<QList<bool>>())
            out << v;
        return out;
    }
    if (value.metaType().id() == QMetaType::QStringList) {
        QVariantList out;
        for (const QString &v : value.toStringList())
            out << v;
        return out;
    }
    if (value.metaType().id() == QMetaType::QVariantList)
        return value.toList();
    // An invalid variant also counts as one element; it is neither number nor text, so the
    // conversions refuse it rather than yield an empty array.
    return {value};
}

// Has to name the same list types that Elements splits; one missing here would be treated as a
// scalar.
bool IsArray(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QList<int>>() ||
           value.metaType() == QMetaType::fromType<QList<double>>() ||
           value.metaType() == QMetaType::fromType<QList<bool>>() ||
           value.metaType().id() == QMetaType::QStringList ||
           value.metaType().id() == QMetaType::QVariantList;
}

// Texts and numbers do not cross: the text "12" is refused for "i", and the number 12 for "s".
std::optional<QVariant> ConvertScalar(const QVariant &value, QChar type)
{
    if (type == QLatin1Char('s')) {
        if (value.metaType().id() == QMetaType::QString)
            return value;
        return std::nullopt;
    }
    const std::optional<double> number = ScalarNumber(value);
    if (!number)
        return std::nullopt;
    if (type == QLatin1Char('d'))
        return QVariant(*number);
    if (type == QLatin1Char('b')) {
        // Floating-point values make no bool: the integer 2 gives true, but the double 2.0 is
        // refused.
        if (!IsIntegral(value))
            return std::nullopt;
        return QVariant(*number != 0);
    }
    if (type == QLatin1Char('i')) {
        const std::optional<int> i = ToInt(*number);
        if (!i)
            return std::nullopt;
        return QVariant(*i);
    }
    return std::nullopt;
}

} // namespace

// Sets out only right before answering Ok, so after BadType it still holds what it held before.
quint32 ConvertToSignature(const QVariant &value, const QString &signature, QVariant &out)
{
    const QVariant in = OvDBus::UnwrapDBusVariant(value);
    if (signature.size() == 1) {
        // An array does not shrink to a scalar, not even an array of one: [5] written to "i" is
        // BadType, while 5 written to "ai" gives [5].
        if (IsArray(in))
            return OpcResult::BadType;
        const std::optional<QVariant> converted = ConvertScalar(in, signature.front());
        if (!converted)
            return OpcResult::BadType;
        out = *converted;
        return OpcResult::Ok;
    }
    if (signature.size() != 2 || signature.front() != QLatin1Char('a'))
        return OpcResult::BadType;
    const QChar type = signature.at(1);
    QList<int> ints;
    QList<double> doubles;
    QStringList texts;
    // One element that does not convert refuses the whole array. For "ai", the doubles 1.5 and 2.5
    // both become 2.
    for (const QVariant &element : Elements(in)) {
        const std::optional<QVariant> converted = ConvertScalar(element, type);
        if (!converted)
            return OpcResult::BadType;
        if (type == QLatin1Char('i'))
            ints << converted->toInt();
        else if (type == QLatin1Char('d'))
            doubles << converted->toDouble();
        else if (type == QLatin1Char('s'))
            texts << converted->toString();
        else
            return OpcResult::BadType;
    }
    if (type == QLatin1Char('i'))
        out = QVariant::fromValue(ints);
    else if (type == QLatin1Char('d'))
        out = QVariant::fromValue(doubles);
    else
        out = QVariant::fromValue(texts);
    return OpcResult::Ok;
}

// The type check comes first because QVariant's own comparison converts numbers: int 1 and double
// 1.0 would be equal there but differ here.
bool SameValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType() == QMetaType::fromType<QList<double>>())
        return a.value<QList<double>>() == b.value<QList<double>>();
    if (a.metaType() == QMetaType::fromType<QList<int>>())
        return a.value<QList<int>>() == b.value<QList<int>>();
    return a == b;
}

int ElementCount(const QVariant &value)
{
    const QVariant v = OvDBus::UnwrapDBusVariant(value);
    if (!IsArray(v))
        return -1;
    return static_cast<int>(Elements(v).size());
}

QList<double> AsDoubles(const QVariant &value)
{
    QList<double> out;
    for (const QVariant &element : Elements(OvDBus::UnwrapDBusVariant(value))) {
        const std::optional<double> number = ScalarNumber(element);
        if (!number)
            throw EOpcError(QStringLiteral("Variant array has unsupported element type"));
        out << *number;
    }
    return out;
}

// Goes through a double and ToInt, so 2.5 gives 2, and a number outside the 32-bit range raises
// the same error as a text.
QList<int> AsIntegers(const QVariant &value)
{
    QList<int> out;
    for (const QVariant &element : Elements(OvDBus::UnwrapDBusVariant(value))) {
        const std::optional<double> number = ScalarNumber(element);
        const std::optional<int> i = number ? ToInt(*number) : std::nullopt;
        if (!i)
            throw EOpcError(QStringLiteral("Variant array has unsupported element type"));
        out << *i;
    }
    return out;
}

// The target keeps its size: source [1, 2] copied into [9, 9, 9] leaves [1, 2, 9].
void CopyDoubles(const QList<double> &source, QList<double> &target)
{
    const qsizetype n = std::min(source.size(), target.size());
    for (qsizetype i = 0; i < n; ++i)
        target[i] = source[i];
}

void CopyIntegers(const QList<int> &source, QList<int> &target)
{
    const qsizetype n = std::min(source.size(), target.size());
    for (qsizetype i = 0; i < n; ++i)
        target[i] = source[i];
}

} // namespace OvOpc

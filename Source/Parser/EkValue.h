#pragma once
// The tagged value the system's languages compute with: empty, 32-bit integer, 64-bit
// integer, 80-bit float, Boolean or text.

#include "Common/EkCommon.h"
#include "Common/EkExceptions.h"

#include <QString>

// Errors of the run time the languages raise with their own texts (EConvertError and
// EInvalidCast are the common ones).
class EDivByZero : public Exception // integer division by zero
{
public:
    EDivByZero()
        : Exception(QStringLiteral("Division by zero"))
    {
    }
};
class EInvalidOp : public Exception // a float that has no integer result (NaN, out of range)
{
public:
    EInvalidOp()
        : Exception(QStringLiteral("Invalid floating point operation"))
    {
    }
};

// The script engine has a value class of the same name: this one lives in a namespace of
// its own so that a program linking both keeps one definition of each (the names are
// brought back for the grammar layer's users).
namespace EkParserValue
{

enum class TValueKind : quint8 { Empty, Integer, Int64, Float, Boolean, String };

class TValue
{
public:
    TValue() noexcept
        : FInt64(0)
    {
    }

    static TValue FromInteger(qint32 Value) noexcept
    {
        TValue Result;
        Result.FKind = TValueKind::Integer;
        Result.FInteger = Value;
        return Result;
    }
    static TValue FromInt64(qint64 Value) noexcept
    {
        TValue Result;
        Result.FKind = TValueKind::Int64;
        Result.FInt64 = Value;
        return Result;
    }
    static TValue FromFloat(Extended Value) noexcept
    {
        TValue Result;
        Result.FKind = TValueKind::Float;
        Result.FFloat = Value;
        return Result;
    }
    static TValue FromBoolean(bool Value) noexcept
    {
        TValue Result;
        Result.FKind = TValueKind::Boolean;
        Result.FBoolean = Value;
        return Result;
    }
    static TValue FromString(const QString &Value);

    // Replaces a value that holds no text by a float or a Boolean in place.
    void SetFloat(Extended Value) noexcept
    {
        FKind = TValueKind::Float;
        FFloat = Value;
        if (!FString.isNull())
            FString = QString();
    }
    void SetBoolean(bool Value) noexcept
    {
        FKind = TValueKind::Boolean;
        FBoolean = Value;
        if (!FString.isNull())
            FString = QString();
    }

    TValueKind Kind() const noexcept { return FKind; }
    bool IsEmpty() const noexcept { return FKind == TValueKind::Empty; }
    // An integer or a Boolean: the operators compute with such values as integers.
    bool IsOrdinal() const noexcept
    {
        return FKind == TValueKind::Integer || FKind == TValueKind::Int64
            || FKind == TValueKind::Boolean;
    }

    // Raw access; only valid for the matching kind.
    qint32 Integer() const noexcept { return FInteger; }
    qint64 Int64() const noexcept { return FInt64; }
    Extended Float() const noexcept { return FFloat; }
    bool Boolean() const noexcept { return FBoolean; }
    const QString &String() const noexcept { return FString; }

    // The text form: integers in decimal, floats in the general format with 15
    // significant digits and the user's decimal separator, Booleans as "True" or
    // "False", strings unchanged, empty as "".
    QString ToString() const;

    // Name of the kind as the command-line tools print it ("integer", "float", ...).
    static const char *KindName(TValueKind Kind) noexcept;

private:
    union {
        qint32 FInteger;
        qint64 FInt64;
        Extended FFloat;
        bool FBoolean;
    };
    TValueKind FKind = TValueKind::Empty;
    QString FString;
};

} // namespace EkParserValue

using EkParserValue::TValue;
using EkParserValue::TValueKind;

// A float in the general format with 15 significant digits: fixed notation when the
// value has at most 15 integer digits and is not below 0.00001, else "d.dddE-n".
// DecimalSeparator is put in place of the decimal point.
QString FloatToGeneralText(Extended Value, QChar DecimalSeparator);

// The user's decimal separator (display only; stored texts always use ".").
QChar UserDecimalSeparator();

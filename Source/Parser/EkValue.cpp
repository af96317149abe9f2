#include "Parser/EkValue.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

namespace EkParserValue
{

TValue TValue::FromString(const QString &Value)
{
    TValue Result;
    Result.FKind = TValueKind::String;
    Result.FString = Value;
    return Result;
}

QString TValue::ToString() const
{
    switch (FKind) {
    case TValueKind::Empty:
        return QString();
    case TValueKind::Integer:
        return QString::number(FInteger);
    case TValueKind::Int64:
        return QString::number(FInt64);
    case TValueKind::Float:
        return FloatToGeneralText(FFloat, UserDecimalSeparator());
    case TValueKind::Boolean:
        return FBoolean ? QStringLiteral("True") : QStringLiteral("False");
    case TValueKind::String:
        return FString;
    }
    return QString();
}

const char *TValue::KindName(TValueKind Kind) noexcept
{
    switch (Kind) {
    case TValueKind::Empty:
        return "empty";
    case TValueKind::Integer:
        return "integer";
    case TValueKind::Int64:
        return "int64";
    case TValueKind::Float:
        return "float";
    case TValueKind::Boolean:
        return "boolean";
    case TValueKind::String:
        return "string";
    }
    return "empty";
}

} // namespace EkParserValue

QString FloatToGeneralText(Extended Value, QChar DecimalSeparator)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (Value == 0)
        return QStringLiteral("0");

    // 15 significant digits, rounded by the C library: "d.dddddddddddddde+XX".
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%.14Le", Value);
    const QString Text = QString::fromLatin1(Buffer);
    const int EPos = Text.indexOf(QLatin1Char('e'));
    const bool Negative = Text.startsWith(QLatin1Char('-'));
    QString Digits = Text.left(EPos);
    Digits.remove(QLatin1Char('-'));
    Digits.remove(QLatin1Char('.'));
    const int Exponent = Text.mid(EPos + 1).toInt();
    while (Digits.size() > 1 && Digits.endsWith(QLatin1Char('0')))
        Digits.chop(1);

    QString Result;
    if (Negative)
        Result += QLatin1Char('-');
    if (Exponent >= -5 && Exponent < 15) {
        if (Exponent < 0) {
            Result += QLatin1Char('0');
            Result += DecimalSeparator;
            Result += QString(-Exponent - 1, QLatin1Char('0'));
            Result += Digits;
        } else {
            const int IntDigits = Exponent + 1;
            if (Digits.size() <= IntDigits) {
                Result += Digits;
                Result += QString(IntDigits - Digits.size(), QLatin1Char('0'));
            } else {
                Result += Digits.left(IntDigits);
                Result += DecimalSeparator;
                Result += Digits.mid(IntDigits);
            }
        }
    } else {
        Result += Digits.left(1);
        if (Digits.size() > 1) {
            Result += DecimalSeparator;
            Result += Digits.mid(1);
        }
        Result += QLatin1Char('E');
        Result += QString::number(Exponent);
    }
    return Result;
}

QChar UserDecimalSeparator()
{
    const QString Point = QLocale().decimalPoint();
    return Point.isEmpty() ? QLatin1Char('.') : Point.at(0);
}

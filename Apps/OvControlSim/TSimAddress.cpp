#include "TSimAddress.h"

#include <cmath>
#include <limits>

namespace {

constexpr int SimAddressMaxNumber = 1000000;

class TSimAddressParser
{
public:
    explicit TSimAddressParser(const QString &text) : FText(text) {}

    std::optional<TSimAddress> Parse(QString *error)
    {
        TSimAddress address;
        while (FPos < FText.size() && FText[FPos] != QLatin1Char('[') && FText[FPos] != QLatin1Char('('))
            ++FPos;
        address.Name = FText.left(FPos).trimmed();
        if (address.Name.isEmpty() || address.Name.contains(QLatin1Char(']')) ||
            address.Name.contains(QLatin1Char(')')) || address.Name.contains(QLatin1Char('"')))
            return Fail(error, QStringLiteral("name expected"));
        if (Peek() == QLatin1Char('[')) {
            ++FPos;
            int plain = 0;
            for (;;) {
                SkipBlanks();
                if (!ParseArg(address, plain))
                    return Fail(error, QStringLiteral("argument expected"));
                SkipBlanks();
                if (Peek() == QLatin1Char(',')) {
                    ++FPos;
                    continue;
                }
                if (Peek() == QLatin1Char(']')) {
                    ++FPos;
                    break;
                }
                return Fail(error, QStringLiteral("\",\" or \"]\" expected"));
            }
        }
        if (Peek() == QLatin1Char('(')) {
            const QString rest = FText.mid(FPos);
            static const struct {
                const char *Text;
                TSimFormat Format;
            } Formats[] = {{"(\"!d%.3lf;\")", TSimFormat::Float3},
                           {"(\"!l%d;\")", TSimFormat::Integer},
                           {"(\"!l%02lx\")", TSimFormat::Hex2},
                           {"(\"!t%s;\")", TSimFormat::Text}};
            bool known = false;
            for (const auto &format : Formats) {
                if (rest == QLatin1String(format.Text)) {
                    address.Format = format.Format;
                    FPos = FText.size();
                    known = true;
                    break;
                }
            }
            if (!known)
                return Fail(error, QStringLiteral("unknown format"));
        }
        if (FPos != FText.size())
            return Fail(error, QStringLiteral("end expected"));
        return address;
    }

private:
    QChar Peek() const { return FPos < FText.size() ? FText[FPos] : QChar(); }
    void SkipBlanks()
    {
        while (FPos < FText.size() && (FText[FPos] == QLatin1Char(' ') || FText[FPos] == QLatin1Char('\t')))
            ++FPos;
    }

    std::optional<int> Number()
    {
        const qsizetype start = FPos;
        bool negative = false;
        if (Peek() == QLatin1Char('-')) {
            negative = true;
            ++FPos;
        }
        qint64 value = 0;
        const qsizetype digits = FPos;
        while (FPos < FText.size() && FText[FPos].isDigit() && FText[FPos].unicode() < 128) {
            value = value * 10 + (FText[FPos].unicode() - '0');
            if (value > SimAddressMaxNumber) {
                FPos = start;
                return std::nullopt;
            }
            ++FPos;
        }
        if (FPos == digits) {
            FPos = start;
            return std::nullopt;
        }
        return static_cast<int>(negative ? -value : value);
    }

    bool ParseArg(TSimAddress &address, int &plain)
    {
        const QChar c = Peek().toLower();
        std::optional<int> *target = nullptr;
        if (c == QLatin1Char('u'))
            target = &address.Unit;
        else if (c == QLatin1Char('c'))
            target = &address.Column;
        else if (c == QLatin1Char('#'))
            target = &address.Count;
        if (target) {
            ++FPos;
            SkipBlanks();
            const std::optional<int> n = Number();
            if (!n || *n < 0 || target->has_value())
                return false;
            *target = *n;
            return true;
        }
        const std::optional<int> n = Number();
        if (!n || *n < 0)
            return false;
        if (Peek() == QLatin1Char('.')) {
            ++FPos;
            const std::optional<int> bit = Number();
            if (!bit || *bit < 0 || *bit > 7 || address.Byte)
                return false;
            address.Byte = *n;
            address.Bit = *bit;
            return true;
        }
        if (plain == 0)
            address.First = *n;
        else if (plain == 1)
            address.Last = *n;
        else
            return false;
        ++plain;
        return true;
    }

    std::optional<TSimAddress> Fail(QString *error, const QString &what) const
    {
        if (error)
            *error = QStringLiteral("%1 at position %2").arg(what).arg(FPos + 1);
        return std::nullopt;
    }

    const QString &FText;
    qsizetype FPos = 0;
};

} // namespace

qint64 SimRoundedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is the first double beyond the range; everything below it converts.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::round(value));
}

QString TSimAddress::Key() const
{
    return Name.toLower() + QLatin1Char('|') + (Unit ? QString::number(*Unit) : QString()) +
           QLatin1Char('|') + (Column ? QString::number(*Column) : QString());
}

std::optional<TSimAddress> ParseSimAddress(const QString &text, QString *error)
{
    return TSimAddressParser(text).Parse(error);
}

std::optional<TSimAddress> ParseSimAddressBytes(const QByteArray &bytes)
{
    return ParseSimAddress(QString::fromUtf8(bytes));
}

#include "Common/OvNumberRead.h"

#include <QCoreApplication>

#include <array>
#include <charconv>
#include <cmath>

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Exact powers of ten up to 10^27 fit the 64-bit significand of an extended.
const std::array<Extended, 28> &PowersOfTen()
{
    static const std::array<Extended, 28> table = [] {
        std::array<Extended, 28> t {};
        Extended p = 1;
        for (auto &v : t) {
            v = p;
            p *= 10;
        }
        return t;
    }();
    return table;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

bool EqualsLower(std::string_view s, std::string_view Lowered)
{
    if (s.size() != Lowered.size())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (Lower(s[i]) != Lowered[i])
            return false;
    return true;
}

// The spellings of the C library and of other programs for values that are no finite
// numbers: "inf", "Infinity", "NaN", "nan(0x1)", "1.#INF", "1.#QNAN".
bool SpellsNotFinite(std::string_view s)
{
    s = Trimmed(s);
    if (!s.empty() && (s.front() == '+' || s.front() == '-'))
        s.remove_prefix(1);
    if (EqualsLower(s, "inf") || EqualsLower(s, "infinity") || EqualsLower(s, "nan"))
        return true;
    if (s.size() > 4 && EqualsLower(s.substr(0, 4), "nan(") && s.back() == ')')
        return true;
    return s.size() > 3 && s.substr(0, 3) == "1.#";
}

QString BoundText(double Value)
{
    const double a = std::fabs(Value);
    if (std::isfinite(a) && a >= 1e6) {
        const double exponent = std::log10(a);
        if (exponent == std::floor(exponent))
            return QStringLiteral("%1e%2").arg(Value < 0 ? QStringLiteral("-1") : QStringLiteral("1")).arg(int(exponent));
    }
    return QString::number(Value, 'g', 15);
}

QString Tr(const char *Text)
{
    return QCoreApplication::translate("TNumberRead", Text);
}

} // namespace

Extended ParseDecimalNumber(std::string_view Text, TNumberFault &Fault)
{
    Fault = TNumberFault::NoNumber;
    std::string_view s = Trimmed(Text);
    if (s.empty())
        return 0;
    const char *p = s.data();
    const char *const end = p + s.size();
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // The common form of a file's numbers, at most 19 digits with a point and no
    // exponent ("123.456"): every digit fits the significand, so it is the same as the
    // general way below without its bookkeeping per digit.
    if (end - p <= 19) {
        quint64 m = 0;
        int e = 0;
        const char *q = p;
        while (q < end && static_cast<unsigned>(*q - '0') <= 9)
            m = m * 10 + static_cast<quint64>(*q++ - '0');
        const char *const point = q;
        if (q < end && *q == '.') {
            ++q;
            while (q < end && static_cast<unsigned>(*q - '0') <= 9) {
                m = m * 10 + static_cast<quint64>(*q++ - '0');
                --e;
            }
        }
        const bool anyDigit = point > p || q - point > 1;
        if (q == end && anyDigit) {
            const Extended v
                = m == 0 ? 0 : static_cast<Extended>(m) / PowersOfTen()[static_cast<size_t>(-e)];
            Fault = TNumberFault::None;
            return negative ? -v : v;
        }
    }
    // Significand digits (up to 19 kept exactly) and the decimal exponent.
    quint64 mant = 0;
    int digits = 0;
    int exp10 = 0;
    bool anyDigit = false;
    bool exact = true;
    while (p < end && *p >= '0' && *p <= '9') {
        anyDigit = true;
        if (digits < 19) {
            if (mant != 0 || *p != '0') {
                mant = mant * 10 + static_cast<quint64>(*p - '0');
                ++digits;
            }
        } else {
            ++exp10;
            exact = exact && *p == '0';
        }
        ++p;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') {
            anyDigit = true;
            if (digits < 19) {
                if (mant != 0 || *p != '0')
                    ++digits;
                mant = mant * 10 + static_cast<quint64>(*p - '0');
                --exp10;
            } else {
                exact = exact && *p == '0';
            }
            ++p;
        }
    }
    if (!anyDigit)
        return 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool eneg = false;
        if (p < end && (*p == '+' || *p == '-')) {
            eneg = *p == '-';
            ++p;
        }
        if (p == end || *p < '0' || *p > '9')
            return 0;
        int e = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            if (e < 100000)
                e = e * 10 + (*p - '0');
            ++p;
        }
        exp10 += eneg ? -e : e;
    }
    if (p != end)
        return 0;
    Extended v = 0;
    if (mant == 0) {
        v = 0;
    } else if (exact && exp10 >= -27 && exp10 <= 0) {
        // One correctly rounded division of exact operands: the nearest extended.
        v = static_cast<Extended>(mant) / PowersOfTen()[static_cast<size_t>(-exp10)];
    } else if (exact && exp10 > 0 && digits + exp10 <= 19) {
        v = static_cast<Extended>(mant) * PowersOfTen()[static_cast<size_t>(exp10)];
    } else if (digits + exp10 < -4950) {
        v = 0; // below the smallest extended
    } else if (digits + exp10 > 4935) {
        Fault = TNumberFault::OutOfRange;
        return 0;
    } else {
        // Rare forms (many digits, large exponents): the library's exact conversion.
        const char *b = s.data() + (s[0] == '+' || s[0] == '-' ? 1 : 0);
        Extended converted = 0;
        const auto r = std::from_chars(b, end, converted);
        if (r.ptr != end)
            return 0;
        if (r.ec == std::errc::result_out_of_range) {
            Fault = digits + exp10 < 0 ? TNumberFault::None : TNumberFault::OutOfRange;
            return 0;
        }
        if (r.ec != std::errc())
            return 0;
        v = converted;
    }
    if (!std::isfinite(v)) {
        Fault = TNumberFault::OutOfRange;
        return 0;
    }
    Fault = TNumberFault::None;
    return negative ? -v : v;
}

TNumberRead CheckNumber(Extended Value, TNumberBounds Bounds)
{
    if (!std::isfinite(Value))
        return { 0, TNumberFault::NotFinite };
    // The bounds are written decimals held as doubles: a value read as that decimal is
    // taken at the bound ("0.001" read wider lies just below the double 0.001).
    if (const double rounded = double(Value); rounded < Bounds.Low || rounded > Bounds.High)
        return { 0, TNumberFault::OutOfRange };
    return { Value, TNumberFault::None };
}

TNumberRead ReadNumber(std::string_view Text, TNumberBounds Bounds)
{
    TNumberFault fault = TNumberFault::None;
    const Extended v = ParseDecimalNumber(Text, fault);
    if (fault == TNumberFault::None)
        return CheckNumber(v, Bounds);
    if (fault == TNumberFault::NoNumber && SpellsNotFinite(Text))
        fault = TNumberFault::NotFinite;
    return { 0, fault };
}

TNumberRead ReadNumber(QStringView Text, TNumberBounds Bounds)
{
    // Numbers are ASCII: a text with any other character is none.
    char buffer[128];
    QByteArray longer;
    char *bytes = buffer;
    if (Text.size() > qsizetype(sizeof buffer)) {
        longer.resize(Text.size());
        bytes = longer.data();
    }
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        if (c >= 128)
            return { 0, TNumberFault::NoNumber };
        bytes[i] = char(c);
    }
    return ReadNumber(std::string_view(bytes, size_t(Text.size())), Bounds);
}

QString NumberFaultText(TNumberFault Fault, TNumberBounds Bounds)
{
    switch (Fault) {
    case TNumberFault::None:
        return {};
    case TNumberFault::NoNumber:
        return Tr("keine Zahl");
    case TNumberFault::NotFinite:
        return Tr("keine endliche Zahl");
    case TNumberFault::OutOfRange:
        break;
    }
    if (Bounds.Low == -Bounds.High)
        return Tr("Wert außerhalb von ±%1").arg(BoundText(Bounds.High));
    return Tr("Wert außerhalb von %1 bis %2").arg(BoundText(Bounds.Low), BoundText(Bounds.High));
}

QString ShownNumberText(QStringView Text)
{
    return Text.size() <= 40 ? Text.toString() : Text.left(40).toString() + QStringLiteral("...");
}

/*
 * Turns floating-point values into decimal text under a small pattern, and into integers. For
 * text, the pattern is first reduced to a minimum and maximum count of decimals, then the value is
 * printed once in scientific form and rounded, split and trimmed as a string of digits. The
 * integer functions are separate from this and round in floating point, so ties go differently
 * there than in the text.
 */
#include "Generator/OvNcFormat.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
struct TNcFormatPattern {
    int MinDecimals = 0;
    int MaxDecimals = 0;
};

// Only what follows the first point counts: "0.0##" gives 1 and 3, and a pattern without a point
// gives 0 and 0, hence whole numbers.
TNcFormatPattern NcFormatParsePattern(const QString &Pattern)
{
    TNcFormatPattern result;
    const qsizetype point = Pattern.indexOf(QLatin1Char('.'));
    if (point < 0)
        return result;
    for (qsizetype i = point + 1; i < Pattern.size(); ++i) {
        const QChar c = Pattern.at(i);
        if (c == QLatin1Char('0')) {
            ++result.MaxDecimals;
            // A "0" also makes every "#" before it mandatory, so "0.#0" always writes two
            // decimals.
            result.MinDecimals = result.MaxDecimals;
        } else if (c == QLatin1Char('#')) {
            ++result.MaxDecimals;
        } else {
            break;
        }
    }
    return result;
}
} // namespace

QString NcFormatReal(Extended R, const QString &Pattern)
{
    if (std::isnan(R))
        return QString();
    // Infinity must leave here too: its printed form has no exponent, and the digit loop below
    // stops only at an 'e'.
    if (std::isinf(R))
        return R < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const TNcFormatPattern pattern = NcFormatParsePattern(Pattern);

    // 18 significant digits d0.d1...d17 times 10^exponent.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", R);
    const bool negative = buffer[0] == '-';
    const char *p = buffer + (negative ? 1 : 0);
    std::string digits;
    digits.reserve(24);
    digits += '0'; // absorbs a carry out of the first digit
    // Skipping whatever is not a digit drops the decimal separator, whichever character the C
    // locale prints.
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int exponent = std::atoi(p + 1);
    // Digits before the decimal point, counting the carry digit.
    const int intDigits = exponent + 2;
    // With "0.###", 9.9996 has exponent 0 and digits 099996..., so 5 are kept; the next is 6, and
    // 09999 becomes 10000, read as 10.000 and trimmed to "10".
    int keep = intDigits + pattern.MaxDecimals;
    if (keep < 0)
        keep = 0;
    if (keep < static_cast<int>(digits.size())) {
        const bool roundUp = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (roundUp) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
                digits[static_cast<size_t>(i--)] = '0';
            if (i >= 0)
                ++digits[static_cast<size_t>(i)];
            else
                digits.insert(digits.begin(), '1');
        }
    }
    // Place the digits around the point.
    const int shift = static_cast<int>(digits.size()) - keep; // 1 when a carry grew the string
    const int intCount = intDigits + shift;
    std::string intPart;
    std::string fracPart;
    for (int i = 0; i < static_cast<int>(digits.size()); ++i) {
        if (i < intCount)
            intPart += digits[static_cast<size_t>(i)];
        else
            fracPart += digits[static_cast<size_t>(i)];
    }
    if (intCount < 0)
        fracPart.insert(0, static_cast<size_t>(-intCount), '0');
    while (static_cast<int>(fracPart.size()) < pattern.MaxDecimals)
        fracPart += '0';
    // Cuts surplus zeros of tiny values, where keep was raised to 0.
    fracPart.resize(static_cast<size_t>(pattern.MaxDecimals));
    while (static_cast<int>(fracPart.size()) > pattern.MinDecimals && fracPart.back() == '0')
        fracPart.pop_back();
    const size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? std::string("0") : intPart.substr(firstNonZero);
    const bool zero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    std::string text = (negative && !zero) ? "-" : "";
    text += intPart;
    if (!fracPart.empty())
        text += '.' + fracPart;
    return QString::fromLatin1(text.c_str());
}

Extended RoundHalfEven(Extended X)
{
    // The default rounding mode of the floating-point unit is to nearest, ties to even.
    return std::nearbyint(X);
}

int RoundHalfEvenInt(Extended X)
{
    // NaN would fail both range comparisons and reach the cast, which is undefined for it.
    if (std::isnan(X))
        return 0;
    const Extended r = RoundHalfEven(X);
    // Clamping comes before the cast because converting an out-of-range value is undefined;
    // infinities end here as well.
    if (r >= static_cast<Extended>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<Extended>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

/*
 * Turns an axis category into its German caption by a table lookup.
 */
#include "Common/OvAxisTypes.h"

QString AxisCategoryCaption(int Category)
{
    static const char *const cCaptions[cAxisCategoryCount] = { "1. X-Achse", "1. Y-Achse",
        "1. Z-Achse", "1. C-Achse", "1. B-Achse", "2. X-Achse", "2. Y-Achse", "2. Z-Achse",
        "2. C-Achse", "2. B-Achse", "1. Magazin", "2. Magazin", "3. Magazin", "4. Magazin" };
    // A C++ remainder keeps the sign, hence the second step: -1 becomes 127 and is refused, 128
    // becomes 0.
    const int ordinal = ((Category % 128) + 128) % 128;
    if (ordinal >= cAxisCategoryCount)
        throw EAxisRangeError(QStringLiteral("missing axis category"));
    return QString::fromLatin1(cCaptions[ordinal]);
}

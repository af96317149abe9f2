#pragma once
// Number texts of NC programs: the same on every machine whatever the user's locale.

#include "Common/EkCommon.h"

#include <QString>

// R in a pattern of the form "0.###" (leading "0": at least one integer digit; after
// the point each "0" a decimal always written, each "#" one written when not zero).
// The value is taken to 18 significant digits and rounded half away from zero at the
// last decimal of the pattern; the separator is "." always. NaN gives an empty text,
// and a value that rounds to zero never shows a minus sign.
QString NcFormatReal(Extended R, const QString &Pattern = QStringLiteral("0.###"));

// The nearest integer, halves to the even neighbour (62.5 gives 62, 63.5 gives 64).
Extended RoundHalfEven(Extended X);
// RoundHalfEven as an int, clamped to the int range; NaN gives 0.
int RoundHalfEvenInt(Extended X);

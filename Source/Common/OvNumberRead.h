#pragma once
// The one reader of numbers from outside input: documents and exchange files, drawings,
// machine, tool and palette files, settings, cut lists. A number is a finite decimal
// within the bounds its reader names; every reader refuses or tells the rest with the
// same words. The C library's conversions take "inf", "nan", hexadecimal forms and
// "1e400" (as infinity); such a value travels on into a document, a tool or a machine
// and ends in a crash, an endless loop or a cut in the wrong place.

#include "Common/EkCommon.h"

#include <QString>
#include <QStringView>

#include <limits>
#include <string_view>

// The bound of a number read from outside where its reader names none: no length of a
// workpiece, a tool or a machine comes near a thousand kilometres and no feed or speed
// near a billion, while products of values such as 1e300 are no numbers any more.
inline constexpr double cMaxReadNumber = 1e9;

// The range a number must lie in, both ends included.
struct TNumberBounds {
    double Low = -cMaxReadNumber;
    double High = cMaxReadNumber;
};

// Any finite number: for values whose reader bounds them later, by what they mean.
inline constexpr TNumberBounds cAnyFiniteNumber { -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::infinity() };

// The bounds of a size that cannot be negative (a diameter, a width, a length).
inline constexpr TNumberBounds cNotNegativeNumber { 0, cMaxReadNumber };

enum class TNumberFault {
    None,
    NoNumber, // "abc", "720,5", "", "0x10", "1e"
    NotFinite, // "nan", "inf", "-Infinity"; a worked-out NaN or infinity
    OutOfRange, // "1e400", "1e308", "-5" for a size: a number beyond the bounds
};

struct TNumberRead {
    Extended Value = 0; // the number when there is no fault
    TNumberFault Fault = TNumberFault::None;
    bool Ok() const { return Fault == TNumberFault::None; }
};

// The syntax alone, as fast as the millions of numbers of a drawing need: blanks and
// tabs around, an optional sign, digits with at most one point and at least one digit,
// an optional exponent ("e" or "E", an optional sign, digits). Nothing else: no comma,
// no digit grouping, no hexadecimal, no "inf" or "nan". Fault is None, NoNumber, or
// OutOfRange for a number beyond the range of Extended (a number too small for it is 0).
Extended ParseDecimalNumber(std::string_view Text, TNumberFault &Fault);

// A number written as text; "inf" and "nan" in any case and sign are NotFinite.
TNumberRead ReadNumber(std::string_view Text, TNumberBounds Bounds = {});
TNumberRead ReadNumber(QStringView Text, TNumberBounds Bounds = {});
inline TNumberRead ReadNumber(const QString &Text, TNumberBounds Bounds = {})
{
    return ReadNumber(QStringView(Text), Bounds);
}
// A value worked out from outside input: an expression's result, a number of a binary
// file.
TNumberRead CheckNumber(Extended Value, TNumberBounds Bounds = {});

// Why a number was not taken: "keine Zahl", "keine endliche Zahl", "Wert außerhalb von
// ±1e9" (or "von 0 bis 1e9"); empty for None.
QString NumberFaultText(TNumberFault Fault, TNumberBounds Bounds = {});
inline QString NumberFaultText(const TNumberRead &Read, TNumberBounds Bounds = {})
{
    return NumberFaultText(Read.Fault, Bounds);
}

// A value as a message shows it: the text cut after 40 characters (a file may hold
// megabytes in one value).
QString ShownNumberText(QStringView Text);

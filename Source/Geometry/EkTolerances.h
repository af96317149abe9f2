#pragma once
// The tolerances of the geometry kernel, each named once with the reason it has
// its size. They are deliberately different and must not be mixed: a routine uses
// the one its contract names, never "the closest one at hand".

#include "Common/EkCommon.h"

#include <cmath>

// IstNull, GleichNull, Signum: the kernel's fixed absolute tolerance. Strict
// (|x| < 1e-12), so 1e-12 itself is not null. Small enough for millimetre
// coordinates of a machine table, large enough to absorb the rounding of a few
// chained 80-bit operations.
inline constexpr Extended TolIstNull = 1e-12L;

// SameValue and IsZero, the library rules behind the vector equality and the
// exact quarter angles of SinCosGrad/SinCosRad. Far tighter than TolIstNull: two
// vectors are "equal" only when they agree to about the last bits of a double.
inline constexpr Extended TolSameValue = 1e-16L;

// Normiere: a direction shorter than this becomes the null vector instead of an
// inflated direction that is mostly rounding noise.
inline constexpr Extended TolNormiere = 1e-8L;

// Constructions of arcs and circles (three points, tangents, centres): points
// closer than this are the same point. Coarse on purpose: the points come from
// user input and DXF files, not from exact arithmetic.
inline constexpr Extended TolKonstruktion = 0.001L;

// SameValue(A, B): |A - B| <= max(min(|A|, |B|) * 1e-16, 1e-16). False for NaN and
// for two equal infinities (their difference is NaN).
inline bool SameValue(Extended A, Extended B)
{
    const Extended eps
        = std::fmax(std::fmin(std::fabs(A), std::fabs(B)) * TolSameValue, TolSameValue);
    return std::fabs(A - B) <= eps;
}

// IsZero(X): |X| <= 1e-16 (inclusive, unlike IstNull).
inline bool IsZero(Extended X)
{
    return std::fabs(X) <= TolSameValue;
}

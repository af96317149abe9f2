#pragma once
// The coordinate type of the whole system: a point or direction in millimetres
// with three 80-bit components, the rectangle record and the constant vectors.

#include "Common/EkCommon.h"
#include "Geometry/EkTolerances.h"

#include <array>
#include <limits>
#include <vector>

struct TVektor {
    Extended x = 0;
    Extended y = 0;
    Extended z = 0;

    static constexpr TVektor Create(Extended Ax, Extended Ay, Extended Az)
    {
        return { Ax, Ay, Az };
    }

    // Dot product with B.
    constexpr Extended SkalarProdukt(const TVektor &B) const { return x * B.x + y * B.y + z * B.z; }
};

constexpr TVektor operator+(const TVektor &A, const TVektor &B)
{
    return { A.x + B.x, A.y + B.y, A.z + B.z };
}

constexpr TVektor operator-(const TVektor &A, const TVektor &B)
{
    return { A.x - B.x, A.y - B.y, A.z - B.z };
}

constexpr TVektor operator-(const TVektor &A)
{
    return { -A.x, -A.y, -A.z };
}

constexpr TVektor operator+(const TVektor &A)
{
    return A;
}

constexpr TVektor operator*(Extended k, const TVektor &A)
{
    return { k * A.x, k * A.y, k * A.z };
}

constexpr TVektor operator*(const TVektor &A, Extended k)
{
    return { A.x * k, A.y * k, A.z * k };
}

// No guard against k = 0: infinities and NaN propagate like any other arithmetic.
constexpr TVektor operator/(const TVektor &A, Extended k)
{
    return { A.x / k, A.y / k, A.z / k };
}

// Cross product A x B (right-handed: X * Y = Z).
constexpr TVektor operator*(const TVektor &A, const TVektor &B)
{
    return { A.y * B.z - A.z * B.y, A.z * B.x - A.x * B.z, A.x * B.y - A.y * B.x };
}

// Equality under the library rule SameValue per component; never true for NaN.
inline bool operator==(const TVektor &A, const TVektor &B)
{
    return SameValue(A.x, B.x) && SameValue(A.y, B.y) && SameValue(A.z, B.z);
}

inline bool operator!=(const TVektor &A, const TVektor &B)
{
    return !(A == B);
}

// Two opposite corners of an axis-parallel rectangle or box, in no fixed order
// unless a routine normalises them (then P1 holds the minima, P2 the maxima).
struct TFRect {
    TVektor P1;
    TVektor P2;

    static constexpr TFRect Create(const TVektor &A, const TVektor &B) { return { A, B }; }
};

using TVektorDynArray = std::vector<TVektor>;
using TPoint4 = std::array<TVektor, 4>;

inline constexpr TVektor NullVektor { 0, 0, 0 };
inline constexpr TVektor XAchse { 1, 0, 0 };
inline constexpr TVektor YAchse { 0, 1, 0 };
inline constexpr TVektor ZAchse { 0, 0, 1 };
inline constexpr TVektor XAchseNeg { -1, 0, 0 };
inline constexpr TVektor YAchseNeg { 0, -1, 0 };
inline constexpr TVektor ZAchseNeg { 0, 0, -1 };

// "No point": every component the processor's default NaN (quiet, sign bit set).
// NaN compares unequal to everything, so test a component with std::isnan, never
// the vector with ==.
inline constexpr Extended KeinPunktWert = -std::numeric_limits<Extended>::quiet_NaN();
inline constexpr TVektor KeinPunkt { KeinPunktWert, KeinPunktWert, KeinPunktWert };

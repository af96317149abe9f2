#pragma once
// Printing and bit-level helpers shared by the geometry tests.

#include "Geometry/EkVectorTypes.h"

#include <cstring>
#include <ostream>

inline void PrintTo(const TVektor &v, std::ostream *os)
{
    *os << "(" << static_cast<long double>(v.x) << ", " << static_cast<long double>(v.y) << ", "
        << static_cast<long double>(v.z) << ")";
}

// The 10 value bytes of an extended, for bit-for-bit comparisons (NaN included).
inline bool SameBits(Extended a, Extended b)
{
    return std::memcmp(&a, &b, 10) == 0;
}

inline bool SameBits(const TVektor &a, const TVektor &b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

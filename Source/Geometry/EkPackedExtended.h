#pragma once
// Extended values and points kept in the bytes that hold their value, without the
// filler of the in-memory slot: an 80-bit value takes 10 bytes instead of 16, a point
// 30 instead of 48. For records kept by the million (a large drawing's entities), where
// reading is bound by the memory it fills. The values convert to and from Extended
// without loss.

#include "Geometry/EkVectorTypes.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <limits>

class TPackedFloat
{
public:
    TPackedFloat() = default;
    TPackedFloat(Extended Value) { std::memcpy(FBytes.data(), &Value, ValueBytes); }

    operator Extended() const
    {
        Extended v = 0;
        std::memcpy(&v, FBytes.data(), ValueBytes);
        return v;
    }

private:
    // The x87 format keeps its value in the first ten bytes; any other, all of them.
    static constexpr std::size_t ValueBytes
        = std::numeric_limits<Extended>::digits == 64 ? 10 : sizeof(Extended);

    std::array<unsigned char, ValueBytes> FBytes {}; // all zero: the value 0
};

struct TPackedPoint {
    TPackedFloat x;
    TPackedFloat y;
    TPackedFloat z;

    TPackedPoint() = default;
    TPackedPoint(const TVektor &V)
        : x(V.x)
        , y(V.y)
        , z(V.z)
    {
    }
    operator TVektor() const { return { x, y, z }; }
};

#include "Geometry/EkPlaneGeometry.h"

#include <cmath>

namespace
{

// Degrees to 3 decimals, halves away from zero (std::round, unlike the pixel and
// count rounding of the kernel, which rounds halves to even).
Extended RundeGrad3(Extended W)
{
    return std::round(W * 1000) / 1000;
}

} // namespace

// --- Angles ------------------------------------------------------------------------

Extended NormWinkel360(Extended W)
{
    if (std::isnan(W))
        return W;
    W = RundeGrad3(W);
    // fmod is exact and gives what the turn-by-turn loops below give (360 is a
    // multiple of the spacing of every value where those loops end); it also ends
    // for huge and infinite angles (an infinite angle becomes NaN).
    W = std::fmod(W, 360.0L);
    while (W >= 359.9995L)
        W -= 360;
    while (W < -0.0005L)
        W += 360;
    return W;
}

Extended NormWinkel180(Extended W)
{
    if (std::isnan(W))
        return W;
    W = RundeGrad3(W);
    W = std::fmod(W, 360.0L);
    while (W >= 180)
        W -= 360;
    while (W < -180)
        W += 360;
    return W;
}

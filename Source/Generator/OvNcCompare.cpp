/*
 * Turns differences into -1, 0 or 1 through one shared final step, so that comparisons can be
 * chained until one decides, and computes how far a saw blade cuts at a given depth.
 */
#include "Generator/OvNcCompare.h"

#include <cmath>

namespace
{
bool NcCompareFinish(int Value, bool Invert, int &Result)
{
    Result = Invert ? -Value : Value;
    return Result != 0;
}
} // namespace

bool NcCompareInt(int A, int B, bool Invert, int &Result)
{
    return NcCompareFinish(A < B ? -1 : A > B ? 1 : 0, Invert, Result);
}

bool NcCompareReal(Extended A, Extended B, Extended Eps, bool Invert, int &Result)
{
    const Extended d = A - B;
    return NcCompareFinish(std::fabs(d) < Eps ? 0 : d < 0 ? -1 : 1, Invert, Result);
}

bool NcCompareVektor(const TVektor &A, const TVektor &B, Extended Eps, bool InvertX, bool InvertY,
    bool InvertZ, int &Result)
{
    // Stops at the first coordinate that differs, so Result is not overwritten by a later one.
    return NcCompareReal(A.x, B.x, Eps, InvertX, Result) || NcCompareReal(A.y, B.y, Eps, InvertY, Result)
        || NcCompareReal(A.z, B.z, Eps, InvertZ, Result);
}

bool NcCompareNaN(Extended A, Extended B, bool Invert, int &Result)
{
    const bool nanA = std::isnan(A);
    const bool nanB = std::isnan(B);
    // Handled first because NcCompareReal would answer 1 for any NaN, whichever side it is on.
    if (nanA || nanB)
        return NcCompareFinish(nanA && nanB ? 0 : nanA ? -1 : 1, Invert, Result);
    return NcCompareReal(A, B, 0.001L, Invert, Result);
}

bool NcCompareString(const QString &A, const QString &B, bool Invert, int &Result)
{
    const int c = QString::compare(A, B, Qt::CaseSensitive);
    return NcCompareFinish(c < 0 ? -1 : c > 0 ? 1 : 0, Invert, Result);
}

Extended SawChordHalf(Extended D, Extended R)
{
    if (D <= 0)
        return 0;
    // Follows from the circle: R = 100 and D = 20 give 60.
    if (D < R)
        return std::sqrt(2 * R * D - D * D);
    return R;
}

#include "Geometry/EkPolySolver.h"

#include "Geometry/EkBasicGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{

// The places beyond the count repeat the last root, so that a caller reading all four
// places never sees a stale 0 that is no root.
void FillUp(int Count, Extended &X1, Extended &X2, Extended &X3, Extended &X4)
{
    if (Count < 2)
        X2 = X1;
    if (Count < 3)
        X3 = X2;
    if (Count < 4)
        X4 = X3;
}

void SortRoots(int Count, Extended &X1, Extended &X2, Extended &X3, Extended &X4)
{
    if (Count < 2)
        return;
    Extended Roots[4] = { X1, X2, X3, X4 };
    std::sort(Roots, Roots + std::min(Count, 4));
    X1 = Roots[0];
    X2 = Roots[1];
    X3 = Roots[2];
    X4 = Roots[3];
}

// Writes Value to the place Index (0-based) of the four outputs.
void Place(int Index, Extended Value, Extended &X1, Extended &X2, Extended &X3, Extended &X4)
{
    switch (Index) {
    case 0:
        X1 = Value;
        break;
    case 1:
        X2 = Value;
        break;
    case 2:
        X3 = Value;
        break;
    case 3:
        X4 = Value;
        break;
    default:
        break;
    }
}

} // namespace

int LoesungLinear(Extended A1, Extended A0, Extended &X)
{
    X = 0;
    if (IstNull(A1))
        return 0;
    X = -A0 / A1;
    return 1;
}

int LoesungQuadratisch(Extended A2, Extended A1, Extended A0, Extended &X1, Extended &X2)
{
    X1 = 0;
    X2 = 0;
    if (IstNull(A2)) {
        const int Count = LoesungLinear(A1, A0, X1);
        X2 = X1;
        return Count;
    }
    const Extended D = A1 * A1 - 4 * A2 * A0;
    if (IstNull(D)) {
        X1 = -A1 / (2 * A2);
        X2 = X1;
        return 1;
    }
    if (D < 0)
        return 0;
    // The cancellation-free form: the root of larger magnitude first, the other one
    // from the product of the roots (A0 / A2). Here |Q| >= Sqrt(D) / 2 > 0.
    const Extended Q = -(A1 + std::copysign(std::sqrt(D), A1)) / 2;
    X1 = Q / A2;
    X2 = A0 / Q;
    if (X2 < X1)
        std::swap(X1, X2);
    return 2;
}

int LoesungKubisch(
    Extended A3, Extended A2, Extended A1, Extended A0, Extended &X1, Extended &X2, Extended &X3)
{
    X1 = 0;
    X2 = 0;
    X3 = 0;
    if (IstNull(A3)) {
        const int Count = LoesungQuadratisch(A2, A1, A0, X1, X2);
        X3 = X2;
        return Count;
    }
    // Reduced to t^3 + p t + q = 0 by x = t - b/3 (Cardano).
    const Extended b = A2 / A3;
    const Extended c = A1 / A3;
    const Extended p = c - b * b / 3;
    const Extended q = 2 * b * b * b / 27 - b * c / 3 + A0 / A3;
    const Extended D = p * p * p / 27 + q * q / 4;
    Extended k = -q / 2;
    if (IstNull(D)) {
        // A double root (or a triple one when p = q = 0).
        k = KubikWurzel(k);
        X1 = 2 * k - b / 3;
        X2 = -k - b / 3;
        return 2;
    }
    if (D > 0) {
        const Extended SqrtD = std::sqrt(D);
        X1 = KubikWurzel(k + SqrtD) + KubikWurzel(k - SqrtD) - b / 3;
        return 1;
    }
    // Three real roots (p < 0): the trigonometric form. The order of the three results is
    // the formula's own and is kept: callers and stored results rely on it.
    const Extended s = IstNull(q) ? 1 : (q < 0 ? -1 : 1);
    const Extended o = s * std::sqrt(std::fabs(p / 3));
    const Extended g = q / (2 * o * o * o);
    const Extended Theta = std::atan2(std::sqrt(std::max<Extended>(1 - g * g, 0)), g);
    X1 = -2 * o * std::cos(Theta / 3) - b / 3;
    X2 = 2 * o * std::cos((Pi - Theta) / 3) - b / 3;
    X3 = 2 * o * std::cos((Theta + Pi) / 3) - b / 3;
    return 3;
}

int WurzelPaar(Extended V, Extended &X1, Extended &X2)
{
    X1 = 0;
    X2 = 0;
    if (IstNull(V))
        return 1;
    EK_ASSERT(V > 0);
    X1 = std::sqrt(V);
    X2 = -X1;
    return 2;
}

int LoesungBiquadratisch(
    Extended A4, Extended A2, Extended A0, Extended &X1, Extended &X2, Extended &X3, Extended &X4)
{
    X1 = 0;
    X2 = 0;
    X3 = 0;
    X4 = 0;
    Extended U1 = 0;
    Extended U2 = 0;
    int k = LoesungQuadratisch(A4, A2, A0, U1, U2);
    if (U1 < 0) {
        U1 = U2;
        --k;
        if (U1 < 0)
            --k;
    }
    if (k < 1)
        return 0;
    int Count = WurzelPaar(U1, X1, X2);
    if (k > 1) {
        // The second pair follows however many places the first one took.
        Extended Y1 = 0;
        Extended Y2 = 0;
        const int Count2 = WurzelPaar(U2, Y1, Y2);
        Place(Count, Y1, X1, X2, X3, X4);
        if (Count2 > 1)
            Place(Count + 1, Y2, X1, X2, X3, X4);
        Count += Count2;
    }
    SortRoots(Count, X1, X2, X3, X4);
    FillUp(Count, X1, X2, X3, X4);
    return Count;
}

int LoesungQuartisch(Extended A4, Extended A3, Extended A2, Extended A1, Extended A0, Extended &X1,
    Extended &X2, Extended &X3, Extended &X4)
{
    X1 = 0;
    X2 = 0;
    X3 = 0;
    X4 = 0;
    if (IstNull(A4)) {
        const int Count = LoesungKubisch(A3, A2, A1, A0, X1, X2, X3);
        X4 = X3;
        SortRoots(Count, X1, X2, X3, X4);
        FillUp(Count, X1, X2, X3, X4);
        return Count;
    }
    // Reduced by x = y - b/4 to y^4 + p y^2 + q y + r = 0.
    const Extended b = A3 / A4;
    const Extended c = A2 / A4;
    const Extended d = A1 / A4;
    const Extended e = A0 / A4;
    const Extended b2 = b * b;
    const Extended p = c - 3 * b2 / 8;
    const Extended q = d - b * c / 2 + b2 * b / 8;
    const Extended r = e - b * d / 4 + c * b2 / 16 - 3 * b2 * b2 / 256;

    int Count = 0;
    if (IstNull(q)) {
        Count = LoesungBiquadratisch(1, p, r, X1, X2, X3, X4);
    } else {
        // Ferrari: with z a root of the resolvent cubic the quartic splits into
        // (y^2 + g y + z - s)(y^2 - g y + z + s), s = Sqrt(z^2 - r), g = q / (2 s).
        Extended z = 0;
        Extended z2 = 0;
        Extended z3 = 0;
        if (LoesungKubisch(8, -4 * p, -8 * r, 4 * p * r - q * q, z, z2, z3) == 0)
            return 0;
        const Extended w = z * z - r;
        if (w < 0)
            return 0;
        if (w == 0) {
            Count = LoesungBiquadratisch(1, p, r, X1, X2, X3, X4);
        } else {
            const Extended s = std::sqrt(w);
            const Extended g = q / (2 * s);
            Extended Y1 = 0;
            Extended Y2 = 0;
            const int Count1 = LoesungQuadratisch(1, g, z - s, Y1, Y2);
            for (int i = 0; i < Count1; ++i)
                Place(Count++, i == 0 ? Y1 : Y2, X1, X2, X3, X4);
            const int Count2 = LoesungQuadratisch(1, -g, z + s, Y1, Y2);
            for (int i = 0; i < Count2; ++i)
                Place(Count++, i == 0 ? Y1 : Y2, X1, X2, X3, X4);
        }
    }
    if (Count == 0)
        return 0;
    X1 -= b / 4;
    X2 -= b / 4;
    X3 -= b / 4;
    X4 -= b / 4;
    SortRoots(Count, X1, X2, X3, X4);
    FillUp(Count, X1, X2, X3, X4);
    return Count;
}

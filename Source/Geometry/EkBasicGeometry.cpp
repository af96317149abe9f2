/*
 * Calculates with three-component vectors, angles, scalars and rectangles, and converts 80-bit
 * floating-point values to and from their binary form. The functions keep no state between calls:
 * they return a new value or change the arguments passed by reference. Many comparisons allow a
 * tolerance, and the XY and 2D variants leave z out of the calculation. The rectangle functions
 * bring corners into order with OrdneVektoren, which rests on the scalar Ordne. The stream
 * functions come in two layouts, 10 packed bytes or a 16-byte slot per value, and data must be
 * read back with the layout it was written in.
 */
#include "Geometry/EkBasicGeometry.h"

#include "Common/EkStreamUtils.h"
#include "Geometry/EkPlaneGeometry.h"

#include <QIODevice>
#include <cmath>
#include <cstring>
#include <utility>

// --- Tolerance predicates ------------------------------------------------------

bool GleichNull(Extended A, Extended B)
{
    return IstNull(B - A);
}

int Signum(Extended X)
{
    if (IstNull(X))
        return 0;
    // Tested only after the tolerance check, so a tiny value of either sign has already returned
    // 0.
    if (X >= 0)
        return 1;
    if (X < 0)
        return -1;
    return 0; // NaN
}

int SignumTol(Extended X, Extended Tol)
{
    // NaN needs its own test because a comparison with it is false and it would otherwise come out
    // as 1. A magnitude equal to Tol keeps its sign: with Tol 0.5, 0.5 gives 1 and 0.25 gives 0.
    if (std::isnan(X) || Tol > std::fabs(X))
        return 0;
    return X < 0 ? -1 : 1;
}

Extended MitVorzeichen(Extended Betrag, Extended Vorzeichen)
{
    // The sign of Betrag itself is dropped, and a zero Vorzeichen counts as positive: (-3, 0)
    // gives 3, (3, -1) gives -3.
    return Vorzeichen >= 0 ? std::fabs(Betrag) : -std::fabs(Betrag);
}

bool PunktGleich(int Ebene, const TVektor &A, const TVektor &B, Extended Eps)
{
    // Ebene selects the two coordinates that count: 0 and 5 ignore z, 1 and 3 ignore x, 2 and 4
    // ignore y. Any other value compares all three.
    switch (Ebene) {
    case 0:
    case 5:
        return IsSameValue(A.x, B.x, Eps) && IsSameValue(A.y, B.y, Eps);
    case 1:
    case 3:
        return IsSameValue(A.y, B.y, Eps) && IsSameValue(A.z, B.z, Eps);
    case 2:
    case 4:
        return IsSameValue(A.x, B.x, Eps) && IsSameValue(A.z, B.z, Eps);
    default:
        return IsSameValue(A.x, B.x, Eps) && IsSameValue(A.y, B.y, Eps)
            && IsSameValue(A.z, B.z, Eps);
    }
}

bool IstNullVektor(const TVektor &V)
{
    return IstNull(V.x) && IstNull(V.y) && IstNull(V.z);
}

bool IstNullFRect(const TFRect &R)
{
    return IstNullVektor(R.P1) && IstNullVektor(R.P2);
}

bool GleicherWinkel(Extended A, Extended B, Extended Eps)
{
    return IsSameValue(NormWinkel360(A), NormWinkel360(B), Eps);
}

// --- Component arithmetic --------------------------------------------------------

TVektor Vektor(Extended X, Extended Y, Extended Z)
{
    return { X, Y, Z };
}

TVektor VektorAdd(const TVektor &A, const TVektor &B)
{
    return A + B;
}

TVektor VektorSub(const TVektor &A, const TVektor &B)
{
    return A - B;
}

TVektor VektorAddXY(const TVektor &A, const TVektor &B)
{
    // The z of A is kept and that of B is ignored.
    return { A.x + B.x, A.y + B.y, A.z };
}

TVektor VektorSubXY(const TVektor &A, const TVektor &B)
{
    return { A.x - B.x, A.y - B.y, A.z };
}

TVektor VektorMul(const TVektor &V, Extended k)
{
    return { k * V.x, k * V.y, k * V.z };
}

TVektor VektorMulXY(const TVektor &V, Extended k)
{
    return { k * V.x, k * V.y, V.z };
}

TVektor VektorMalVektor(const TVektor &A, const TVektor &B)
{
    return { A.x * B.x, A.y * B.y, A.z * B.z };
}

TVektor SpiegelZ(const TVektor &V)
{
    return { V.x, V.y, -V.z };
}

TVektor VersetzeZ(const TVektor &V, Extended dZ)
{
    return { V.x, V.y, V.z + dZ };
}

TVektor Mittelpunkt(const TVektor &A, const TVektor &B)
{
    return (A + B) / 2;
}

TVektor PunktAufStrecke(const TVektor &A, const TVektor &B, Extended t)
{
    // t is not limited to 0..1: 0 gives A, 1 gives B, and values outside extend the line beyond
    // them. For x from 2 to 6, t = 0.25 gives 3.
    return A + (B - A) * t;
}

TVektor AchsVektor(int Achse, Extended Wert)
{
    switch (Achse) {
    case 1:
        return { Wert, 0, 0 };
    case 2:
        return { 0, Wert, 0 };
    case 3:
        return { 0, 0, Wert };
    default:
        return NullVektor;
    }
}

TVektor SymbolEcke(const TVektor &V)
{
    // Half of z is folded into x and y with opposite signs and z is cleared: (10, 10, 4) becomes
    // (12, 8, 0).
    return { V.x + V.z / 2, V.y - V.z / 2, 0 };
}

void OrdneVektoren(TVektor &A, TVektor &B)
{
    // Each component is sorted on its own, so the results can be corners that neither input was:
    // (5, 1, 0) and (2, 4, 0) become (2, 1, 0) and (5, 4, 0).
    Ordne(A.x, B.x);
    Ordne(A.y, B.y);
    Ordne(A.z, B.z);
}

// --- Products, lengths and distances --------------------------------------------

TVektor KreuzProdukt(const TVektor &A, const TVektor &B)
{
    return A * B;
}

Extended SkalarProdukt3D(const TVektor &A, const TVektor &B)
{
    return A.x * B.x + A.y * B.y + A.z * B.z;
}

Extended SkalarProdukt2D(const TVektor &A, const TVektor &B)
{
    return A.x * B.x + A.y * B.y;
}

Extended LaengeQuadrat(const TVektor &V)
{
    return V.x * V.x + V.y * V.y + V.z * V.z;
}

Extended Laenge3D(const TVektor &V)
{
    return std::sqrt(LaengeQuadrat(V));
}

Extended Laenge2D(const TVektor &V)
{
    return Hypot(V.x, V.y);
}

Extended Abstand3D(const TVektor &A, const TVektor &B)
{
    return Laenge3D(A - B);
}

Extended AbstandKreis(const TVektor &P, const TVektor &M, Extended R)
{
    // The result is signed: a point 3 away from M with R = 5 gives -2, a point on the circle gives
    // 0.
    return Abstand2D(P, M) - R;
}

TVektor Normiere(const TVektor &V)
{
    const Extended l = Laenge3D(V);
    // A length within TolNormiere of zero gives the null vector instead of a division by almost
    // nothing, so callers can't rely on a result of length 1.
    if (IsSameValue(l, 0, TolNormiere))
        return NullVektor;
    return V / l;
}

TVektor NaehererPunkt(const TVektor &A, const TVektor &B, const TVektor &R)
{
    // At equal distance A wins.
    return Abstand2D(A, R) <= Abstand2D(B, R) ? A : B;
}

TVektor NaechsterPunkt(const TVektor &R, std::span<const TVektor> Punkte, int High)
{
    // High is the last index to look at, not a count, so an empty span can't satisfy both
    // assertions.
    EK_ASSERT(High >= 0);
    EK_ASSERT(static_cast<std::size_t>(High) < Punkte.size());
    std::size_t best = 0;
    Extended bestAbstand = Abstand2D(R, Punkte[0]);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(High); ++i) {
        const Extended a = Abstand2D(R, Punkte[i]);
        // The strict comparison keeps the earliest of several equally near points.
        if (a < bestAbstand) {
            bestAbstand = a;
            best = i;
        }
    }
    return Punkte[best];
}

// --- Polar and spherical forms ----------------------------------------------------

void Polar(const TVektor &V, Extended &L, Extended &W)
{
    L = Laenge2D(V);
    // The angle is in radians from -pi to pi, and a null vector gives an angle of zero rather than
    // an error.
    W = std::atan2(V.y, V.x);
}

TVektor PolarVektor(Extended L, Extended W)
{
    return { L * std::cos(W), L * std::sin(W), 0 };
}

TVektor AddPolar(const TVektor &P, Extended L, Extended W)
{
    return { P.x + L * std::cos(W), P.y + L * std::sin(W), P.z };
}

Extended WinkelVektor(const TVektor &V)
{
    return std::atan2(V.y, V.x);
}

TVektor VektorZuKugel(const TVektor &V)
{
    const Extended r = Laenge3D(V);
    // Guards the division by r below. The result holds radius, angle in the xy plane and angle
    // from the positive z axis, in that order; KugelZuVektor reads its components the same way.
    if (IstNull(r))
        return { r, 0, 0 };
    return { r, std::atan2(V.y, V.x), std::acos(V.z / r) };
}

TVektor KugelZuVektor(Extended r, Extended phi, Extended theta)
{
    return { r * std::cos(phi) * std::sin(theta), r * std::sin(phi) * std::sin(theta),
        r * std::cos(theta) };
}

TVektor KugelZuVektor(const TVektor &Kugel)
{
    return KugelZuVektor(Kugel.x, Kugel.y, Kugel.z);
}

void SinCosGrad(Extended W, Extended &S, Extended &C)
{
    // Bring W into [0, 360). fmod is exact and gives the same value the repeated
    // subtraction gives (360 is a multiple of the spacing of every value where that
    // loop ends), but it also ends for huge or infinite angles, where the loop
    // alone would never finish; an infinite angle yields NaN.
    W = std::fmod(W, 360.0L);
    // fmod keeps the sign of its argument, so -90 arrives here unchanged and becomes 270. NaN
    // fails both loop conditions, so the loops end.
    while (W < 0)
        W += 360;
    // Still needed after fmod: a tiny negative angle plus 360 can round to exactly 360, which this
    // brings back to 0.
    while (W - 360 >= 0)
        W -= 360;
    // Quarter turns are answered with exact 0, 1 and -1, since sin and cos of a rounded pi
    // multiple would leave small residues. An angle just below 360 counts as a full turn.
    if (IsZero(W) || SameValue(W, 360)) {
        S = 0;
        C = 1;
    } else if (SameValue(W, 90)) {
        S = 1;
        C = 0;
    } else if (SameValue(W, 180)) {
        S = 0;
        C = -1;
    } else if (SameValue(W, 270)) {
        S = -1;
        C = 0;
    } else {
        const Extended r = W * Pi / 180;
        S = std::sin(r);
        C = std::cos(r);
    }
}

void SinCosRad(Extended W, Extended &S, Extended &C)
{
    constexpr Extended ZweiPi = 2 * Pi;
    // Subtracting 2 pi is inexact, so the turn-by-turn reduction is kept for every
    // sensible angle; only beyond a million turns (where the loop would take ages
    // or never end) fmod reduces first.
    if (!(std::fabs(W) < ZweiPi * 1e6L))
        W = std::fmod(W, ZweiPi);
    while (W < 0)
        W += ZweiPi;
    while (W - ZweiPi >= 0)
        W -= ZweiPi;
    // Same exact quarter turns as in SinCosGrad, here in radians: -pi/2 has become 3 pi/2 above
    // and gives S = -1, C = 0.
    if (IsZero(W) || SameValue(W, ZweiPi)) {
        S = 0;
        C = 1;
    } else if (SameValue(W, Pi / 2)) {
        S = 1;
        C = 0;
    } else if (SameValue(W, Pi)) {
        S = 0;
        C = -1;
    } else if (SameValue(W, 3 * Pi / 2)) {
        S = -1;
        C = 0;
    } else {
        S = std::sin(W);
        C = std::cos(W);
    }
}

Extended ArcTan2Ext(Extended X, Extended Y)
{
    // Takes X first, the reverse of std::atan2: (0, 1) gives pi/2.
    return std::atan2(Y, X);
}

// --- Scalar routines -------------------------------------------------------------

int AbsInt(int I)
{
    // Negating as unsigned avoids the signed overflow for the smallest int, which has no positive
    // counterpart and comes back unchanged, still negative.
    const unsigned u = static_cast<unsigned>(I);
    return static_cast<int>(I < 0 ? 0u - u : u);
}

bool Ordne(Extended &A, Extended &B)
{
    // Returns true only when the values were swapped; equal values stay put and give false.
    if (B < A) {
        std::swap(A, B);
        return true;
    }
    return false;
}

void Ordne(Extended &A, Extended &B, Extended &C)
{
    // The first two steps bring the smallest value into A, the last orders the rest: (3, 1, 2)
    // becomes (1, 3, 2), then (1, 2, 3).
    Ordne(A, B);
    Ordne(A, C);
    Ordne(B, C);
}

void Ordne(Extended &A, Extended &B, Extended &C, Extended &D)
{
    // Three steps settle A, the next two settle B, and the last orders C and D; changing the
    // sequence breaks the sort.
    Ordne(A, B);
    Ordne(A, C);
    Ordne(A, D);
    Ordne(B, C);
    Ordne(B, D);
    Ordne(C, D);
}

bool Ordne(int &A, int &B)
{
    if (B < A) {
        std::swap(A, B);
        return true;
    }
    return false;
}

void Tausche(Extended &A, Extended &B)
{
    std::swap(A, B);
}

void Tausche(int &A, int &B)
{
    std::swap(A, B);
}

void Tausche(bool &A, bool &B)
{
    std::swap(A, B);
}

void Tausche(TVektor &A, TVektor &B)
{
    std::swap(A, B);
}

Extended AufrundenStellen(Extended X, int Stellen)
{
    // Rounds towards positive infinity, not away from zero: with one digit 1.21 gives 1.3 and
    // -1.29 gives -1.2. Negative Stellen round before the decimal point: 123 with -1 gives 130.
    const Extended f = std::pow(10.0L, static_cast<Extended>(Stellen));
    return std::ceil(X * f) / f;
}

Extended Wurzel(Extended X, int N)
{
    EK_ASSERT(N != 0);
    // Zero has no finite logarithm, so it is answered before the formula.
    if (X == 0)
        return 0;
    if (X == 1)
        return 1;
    // The root is taken of the magnitude, as the logarithm of a negative number is undefined, and
    // the sign is put back afterwards: -8 with N = 3 gives about -2.
    const Extended r = std::exp(std::log(std::fabs(X)) / N);
    return X < 0 ? -r : r;
}

Extended KubikWurzel(Extended X)
{
    return Wurzel(X, 3);
}

// --- Rectangles --------------------------------------------------------------------

TFRect MakeFRect(const TVektor &A, const TVektor &B)
{
    return { A, B };
}

void NormalizeFRect(TFRect &R)
{
    OrdneVektoren(R.P1, R.P2);
}

void NormalizeRect(QRect &R)
{
    int x1, y1, x2, y2;
    // Works on the stored corner coordinates, so swapping them keeps both corners exactly: x from
    // 10 to 5 becomes 5 to 10.
    R.getCoords(&x1, &y1, &x2, &y2);
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    R.setCoords(x1, y1, x2, y2);
}

void InflateFRect(TFRect &R, Extended Rand)
{
    // P1 must hold the smaller coordinates first, otherwise the margin would move the edges
    // inwards. The margin leaves z alone, and a negative one shrinks the rectangle.
    NormalizeFRect(R);
    R.P1.x -= Rand;
    R.P1.y -= Rand;
    R.P2.x += Rand;
    R.P2.y += Rand;
}

void ScaleFRect(TFRect &R, Extended Faktor)
{
    // The centre stays fixed while the half sizes are scaled: 0..10 with factor 0.5 becomes
    // 2.5..7.5. z is not scaled.
    NormalizeFRect(R);
    const Extended mx = (R.P1.x + R.P2.x) / 2;
    const Extended my = (R.P1.y + R.P2.y) / 2;
    const Extended hx = (R.P2.x - R.P1.x) / 2 * Faktor;
    const Extended hy = (R.P2.y - R.P1.y) / 2 * Faktor;
    R.P1.x = mx - hx;
    R.P2.x = mx + hx;
    R.P1.y = my - hy;
    R.P2.y = my + hy;
}

bool RechteckeUeberlappen(const TFRect &R, const TFRect &S, Extended Rand)
{
    TFRect r = R;
    TFRect s = S;
    NormalizeFRect(r);
    NormalizeFRect(s);
    // Rand is the overlap required in x and y. With 0, touching edges count: 0..10 and 10..20
    // overlap; with 1 they don't, since 10 is less than 11.
    return r.P1.x <= s.P2.x - Rand && r.P2.x >= s.P1.x + Rand && r.P1.y <= s.P2.y - Rand
        && r.P2.y >= s.P1.y + Rand;
}

TVektorDynArray RechteckPolygon(const TVektor &P1, const TVektor &P2)
{
    // The two added corners get the mean z, which keeps all four in one plane even when P1 and P2
    // differ in height. The first point is not repeated at the end.
    const Extended zm = (P1.z + P2.z) / 2;
    return { P1, { P2.x, P1.y, zm }, P2, { P1.x, P2.y, zm } };
}

TVektorDynArray RechteckPolygon(const TFRect &R)
{
    return RechteckPolygon(R.P1, R.P2);
}

TVektorDynArray MakeVektorArray(std::span<const TVektor> Punkte, int High)
{
    // High is the last index to copy, so -1 is valid and gives an empty array.
    EK_ASSERT(High >= -1);
    EK_ASSERT(static_cast<std::size_t>(High + 1) <= Punkte.size());
    return TVektorDynArray(Punkte.begin(), Punkte.begin() + (High + 1));
}

// --- Stream and memory forms -----------------------------------------------------

namespace
{
constexpr int ExtendedBytes = 10;
constexpr int SlotBytes = 16;
} // namespace

TPackedExtended ExtendedToPacked(Extended X)
{
    // x86-64 is little-endian and keeps the 80-bit value in the first 10 bytes of
    // its 16-byte slot: copy exactly those and never the padding.
    TPackedExtended p;
    std::memcpy(p.data(), &X, ExtendedBytes);
    return p;
}

Extended PackedToExtended(const TPackedExtended &P)
{
    Extended x;
    // Only 10 bytes are copied in below, so the padding is cleared first to leave no undefined
    // bytes in x.
    std::memset(&x, 0, sizeof x);
    std::memcpy(&x, P.data(), ExtendedBytes);
    return x;
}

TPackedVektor VektorToPacked(const TVektor &V)
{
    return { ExtendedToPacked(V.x), ExtendedToPacked(V.y), ExtendedToPacked(V.z) };
}

TVektor PackedToVektor(const TPackedVektor &P)
{
    return { PackedToExtended(P[0]), PackedToExtended(P[1]), PackedToExtended(P[2]) };
}

void WriteExtended(QIODevice &Stream, Extended X)
{
    const TPackedExtended p = ExtendedToPacked(X);
    WriteBuffer(Stream, p.data(), ExtendedBytes);
}

Extended ReadExtended(QIODevice &Stream)
{
    TPackedExtended p;
    ReadBuffer(Stream, p.data(), ExtendedBytes);
    return PackedToExtended(p);
}

void WriteVektor(QIODevice &Stream, const TVektor &V)
{
    const TPackedVektor p = VektorToPacked(V);
    // The vector goes out as one block of 30 bytes, which requires the three packed values to lie
    // without gaps.
    static_assert(sizeof p == 3 * ExtendedBytes);
    WriteBuffer(Stream, p.data(), sizeof p);
}

TVektor ReadVektor(QIODevice &Stream)
{
    TPackedVektor p;
    ReadBuffer(Stream, p.data(), sizeof p);
    return PackedToVektor(p);
}

void WriteExtendedSlot(QIODevice &Stream, Extended X)
{
    // The slot starts zeroed, so the six filler bytes are written as zeros and equal values give
    // equal bytes.
    std::array<unsigned char, SlotBytes> slot {};
    std::memcpy(slot.data(), &X, ExtendedBytes);
    WriteBuffer(Stream, slot.data(), SlotBytes);
}

Extended ReadExtendedSlot(QIODevice &Stream)
{
    // Files of older writers carry whatever was in memory in the filler bytes.
    std::array<unsigned char, SlotBytes> slot;
    // All 16 bytes are consumed although 10 are used, so the stream stands at the start of the
    // next slot.
    ReadBuffer(Stream, slot.data(), SlotBytes);
    TPackedExtended p;
    std::memcpy(p.data(), slot.data(), ExtendedBytes);
    return PackedToExtended(p);
}

void WriteVektorSlots(QIODevice &Stream, const TVektor &V)
{
    // Takes 48 bytes in the order x, y, z, which ReadVektorSlots must follow.
    WriteExtendedSlot(Stream, V.x);
    WriteExtendedSlot(Stream, V.y);
    WriteExtendedSlot(Stream, V.z);
}

TVektor ReadVektorSlots(QIODevice &Stream)
{
    TVektor v;
    v.x = ReadExtendedSlot(Stream);
    v.y = ReadExtendedSlot(Stream);
    v.z = ReadExtendedSlot(Stream);
    return v;
}

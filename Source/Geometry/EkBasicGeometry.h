#pragma once
// Elementary routines on vectors every geometric unit calls: tolerance
// predicates, component arithmetic, products and lengths, polar and spherical
// forms, ordering and swapping, rectangles and the stream form of a vector.
// All are plain value computations without state; none allocates except the two
// that build a TVektorDynArray.

#include "Common/EkCommon.h"
#include "Geometry/EkTolerances.h"
#include "Geometry/EkVectorTypes.h"

#include <QRect>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

class QIODevice;

// The circle constant on 80 bits, for every unit of the kernel.
inline constexpr Extended Pi = std::numbers::pi_v<Extended>;

// --- Tolerance predicates ------------------------------------------------------

// The predicates and distances below are defined here: the contour kernel asks them
// in its inner loops, and a call costs as much as their few operations.

// |X| < 1e-12 (strict): IstNull(1e-12) is false.
inline bool IstNull(Extended X)
{
    return std::fabs(X) < TolIstNull;
}
// IstNull(B - A).
bool GleichNull(Extended A, Extended B);
// False when A or B is NaN; SameValue(A, B) when Eps is NaN; else Eps >= |B - A|.
inline bool IsSameValue(Extended A, Extended B, Extended Eps)
{
    if (std::isnan(A) || std::isnan(B))
        return false;
    if (std::isnan(Eps))
        return SameValue(A, B);
    return Eps >= std::fabs(B - A);
}
// 0 when IstNull(X) (or X is NaN), else 1 for X >= 0 and -1 for X < 0.
int Signum(Extended X);
// 0 when Tol > |X| (or X is NaN), else -1 for X < 0 and 1 otherwise.
int SignumTol(Extended X, Extended Tol);
// |Betrag| with the sign of Vorzeichen (Vorzeichen >= 0 counts as positive).
Extended MitVorzeichen(Extended Betrag, Extended Vorzeichen);
// min(G1, G2) - Tol <= X <= max(G1, G2) + Tol; the bounds may come in either order.
inline bool InBereich(Extended X, Extended Grenze1, Extended Grenze2, Extended Tol)
{
    if (Grenze2 < Grenze1)
        std::swap(Grenze1, Grenze2);
    return Grenze1 - Tol <= X && X <= Grenze2 + Tol;
}
// IsSameValue per coordinate of the plane: 0/5 X,Y; 1/3 Y,Z; 2/4 X,Z; other codes X,Y,Z.
bool PunktGleich(int Ebene, const TVektor &A, const TVektor &B, Extended Eps);
// InBereich of P.x between A.x and B.x and of P.y between A.y and B.y; Z ignored.
inline bool PunktInRechteck(const TVektor &P, const TVektor &A, const TVektor &B, Extended Tol)
{
    return InBereich(P.x, A.x, B.x, Tol) && InBereich(P.y, A.y, B.y, Tol);
}
bool IstNullVektor(const TVektor &V);
bool IstNullFRect(const TFRect &R);
// IsSameValue of two angles in degrees after NormWinkel360.
bool GleicherWinkel(Extended A, Extended B, Extended Eps);

// --- Component arithmetic --------------------------------------------------------

TVektor Vektor(Extended X, Extended Y, Extended Z);
TVektor VektorAdd(const TVektor &A, const TVektor &B);
TVektor VektorSub(const TVektor &A, const TVektor &B);
// XY variants: Z is taken from A.
TVektor VektorAddXY(const TVektor &A, const TVektor &B);
TVektor VektorSubXY(const TVektor &A, const TVektor &B);
TVektor VektorMul(const TVektor &V, Extended k);
// Z is kept.
TVektor VektorMulXY(const TVektor &V, Extended k);
TVektor VektorMalVektor(const TVektor &A, const TVektor &B);
TVektor SpiegelZ(const TVektor &V);
TVektor VersetzeZ(const TVektor &V, Extended dZ);
TVektor Mittelpunkt(const TVektor &A, const TVektor &B);
// A + (B - A) t, all three coordinates.
TVektor PunktAufStrecke(const TVektor &A, const TVektor &B, Extended t);
// The null vector with component Achse (1 = X, 2 = Y, 3 = Z) set to Wert.
TVektor AchsVektor(int Achse, Extended Wert);
// From a symbol given as centre x, y and size z: its lower-right corner.
TVektor SymbolEcke(const TVektor &V);
inline TVektor MinVektor(const TVektor &A, const TVektor &B);
inline TVektor MaxVektor(const TVektor &A, const TVektor &B);
// Afterwards A holds the component-wise minima and B the maxima.
void OrdneVektoren(TVektor &A, TVektor &B);

// --- Products, lengths and distances --------------------------------------------

TVektor KreuzProdukt(const TVektor &A, const TVektor &B);
Extended SkalarProdukt3D(const TVektor &A, const TVektor &B);
Extended SkalarProdukt2D(const TVektor &A, const TVektor &B);
Extended LaengeQuadrat(const TVektor &V);
Extended Laenge3D(const TVektor &V);
// Z ignored.
Extended Laenge2D(const TVektor &V);
Extended Abstand3D(const TVektor &A, const TVektor &B);
// Z ignored.
inline Extended Abstand2D(const TVektor &A, const TVektor &B);
// Signed distance of P from the circle (M, R): negative inside.
Extended AbstandKreis(const TVektor &P, const TVektor &M, Extended R);
// V / |V|; the null vector when |V| is within 1e-8 of 0.
TVektor Normiere(const TVektor &V);
// A when Abstand2D(A, R) <= Abstand2D(B, R), else B.
TVektor NaehererPunkt(const TVektor &A, const TVektor &B, const TVektor &R);
// The element of Punkte[0..High] nearest to R (2D); the first of equal distances
// wins. High must be >= 0 and inside Punkte (assertion).
TVektor NaechsterPunkt(const TVektor &R, std::span<const TVektor> Punkte, int High);
// sqrt(a^2 + b^2) without overflow: a * sqrt(1 + (b/a)^2) with a >= b magnitudes.
inline Extended Hypot(Extended A, Extended B)
{
    A = std::fabs(A);
    B = std::fabs(B);
    if (A < B)
        std::swap(A, B);
    if (B == 0)
        return A;
    const Extended q = B / A;
    return A * std::sqrt(1 + q * q);
}

inline Extended Abstand2D(const TVektor &A, const TVektor &B)
{
    return Hypot(A.x - B.x, A.y - B.y);
}

// --- Polar and spherical forms (radians) ------------------------------------------

void Polar(const TVektor &V, Extended &L, Extended &W);
TVektor PolarVektor(Extended L, Extended W);
TVektor AddPolar(const TVektor &P, Extended L, Extended W);
Extended WinkelVektor(const TVektor &V);
// (r, phi, theta): phi = azimuth, theta = polar angle from +Z; both 0 when r is null.
TVektor VektorZuKugel(const TVektor &V);
TVektor KugelZuVektor(Extended r, Extended phi, Extended theta);
TVektor KugelZuVektor(const TVektor &Kugel);
// Sine and cosine, exact at the quarter angles, so axis-parallel rotations give
// exact coordinates.
void SinCosGrad(Extended W, Extended &S, Extended &C);
void SinCosRad(Extended W, Extended &S, Extended &C);
// ArcTan2(Y, X): note the argument order, X first.
Extended ArcTan2Ext(Extended X, Extended Y);

// --- Scalar routines -------------------------------------------------------------

// B only when strictly smaller (greater) than A; otherwise A.
inline Extended MinWert(Extended A, Extended B)
{
    return B < A ? B : A;
}
inline Extended MaxWert(Extended A, Extended B)
{
    return B > A ? B : A;
}

inline TVektor MinVektor(const TVektor &A, const TVektor &B)
{
    return { MinWert(A.x, B.x), MinWert(A.y, B.y), MinWert(A.z, B.z) };
}

inline TVektor MaxVektor(const TVektor &A, const TVektor &B)
{
    return { MaxWert(A.x, B.x), MaxWert(A.y, B.y), MaxWert(A.z, B.z) };
}
// |I|; computed in unsigned, so the smallest Integer stays itself instead of overflowing.
int AbsInt(int I);
// Ascending in place; true when swapped (only when B < A).
bool Ordne(Extended &A, Extended &B);
void Ordne(Extended &A, Extended &B, Extended &C);
void Ordne(Extended &A, Extended &B, Extended &C, Extended &D);
bool Ordne(int &A, int &B);
void Tausche(Extended &A, Extended &B);
void Tausche(int &A, int &B);
void Tausche(bool &A, bool &B);
void Tausche(TVektor &A, TVektor &B);
// Ceil(X * 10^Stellen) / 10^Stellen.
Extended AufrundenStellen(Extended X, int Stellen);
// Real N-th root with the sign of X; N must not be 0 (assertion).
Extended Wurzel(Extended X, int N);
Extended KubikWurzel(Extended X);

// --- Rectangles --------------------------------------------------------------------

TFRect MakeFRect(const TVektor &A, const TVektor &B);
void NormalizeFRect(TFRect &R);
// On an integer window rectangle: swaps the stored left/right and top/bottom
// coordinates when they are reversed (no width adjustment as QRect::normalized).
void NormalizeRect(QRect &R);
// Normalise, then grow X and Y by Rand on every side; Z unchanged.
void InflateFRect(TFRect &R, Extended Rand);
// Normalise, then scale the X and Y extents by Faktor about the centre; Z unchanged.
void ScaleFRect(TFRect &R, Extended Faktor);
// On normalised copies; touching counts as overlap when Rand = 0.
bool RechteckeUeberlappen(const TFRect &R, const TFRect &S, Extended Rand);
// P1, (P2.x, P1.y, zm), P2, (P1.x, P2.y, zm) with zm the mean Z; not closed.
TVektorDynArray RechteckPolygon(const TFRect &R);
TVektorDynArray RechteckPolygon(const TVektor &P1, const TVektor &P2);
// A new array holding Punkte[0..High] (High inside Punkte, assertion).
TVektorDynArray MakeVektorArray(std::span<const TVektor> Punkte, int High);

// --- Stream and memory forms -----------------------------------------------------

// The 10 value bytes of an 80-bit extended, little-endian (64-bit significand with
// explicit integer bit, then 15-bit exponent and sign).
using TPackedExtended = std::array<unsigned char, 10>;
// Three extended values packed without filler (30 bytes).
using TPackedVektor = std::array<TPackedExtended, 3>;

TPackedExtended ExtendedToPacked(Extended X);
// The filler bytes of the in-memory slot are zero in the result.
Extended PackedToExtended(const TPackedExtended &P);
TPackedVektor VektorToPacked(const TVektor &V);
TVektor PackedToVektor(const TPackedVektor &P);

// 10 bytes. A short read raises EReadError, a failed write EWriteError.
void WriteExtended(QIODevice &Stream, Extended X);
Extended ReadExtended(QIODevice &Stream);
// 30 bytes: x, y, z, each 10 bytes, no filler.
void WriteVektor(QIODevice &Stream, const TVektor &V);
TVektor ReadVektor(QIODevice &Stream);
// The 16-byte slot form of stored records: 10 value bytes, then 6 filler bytes
// written as zero and ignored on reading.
void WriteExtendedSlot(QIODevice &Stream, Extended X);
Extended ReadExtendedSlot(QIODevice &Stream);
// 48 bytes: x, y, z each in a 16-byte slot.
void WriteVektorSlots(QIODevice &Stream, const TVektor &V);
TVektor ReadVektorSlots(QIODevice &Stream);

/*
 * Derives normals, tool directions, angles and transform codes from a face code, and composes
 * placements in space. Two constant tables hold the basic directions; the spherical forms and the
 * tilted tool directions of sides 1 to 4 are computed from the normals. SeitenRichtung and
 * RichtungZuWinkel form a pair and must share their sign conventions, as must VersetzeSeite and
 * SeitenTiefe. A placement is composed by sending the origin and two unit points through both
 * placements and reading the angles back from the images. The free functions keep no state between
 * calls.
 */
#include "Geometry/EkWorkpieceSides.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Indexed by side code, so the order is fixed: entry 3 is (1,0,0). Each entry of
// WerkzeugRichtungen is the negation of the entry here with the same index; change both together.
constexpr TVektor SeitenNormalen[6] = { ZAchse, XAchseNeg, YAchseNeg, XAchse, YAchse, ZAchseNeg };
constexpr TVektor WerkzeugRichtungen[6]
    = { ZAchseNeg, XAchse, YAchse, XAchseNeg, YAchseNeg, ZAchse };

constexpr Extended SidesRadProGrad = Pi / 180;
constexpr Extended SidesGradProRad = 180 / Pi;

// The side tables hold codes 0..5 only. Stored items carry their side code, so a
// damaged file must stop at the contract check instead of reading past a table.
int TabellenIndex(int Seite)
{
    EK_ASSERT(Seite >= 0 && Seite <= 5);
    return Seite;
}

} // namespace

// ---- Sides ---------------------------------------------------------------------

TVektor SeitenNormale(int Seite)
{
    return SeitenNormalen[TabellenIndex(Seite)];
}

TVektor SeitenWerkzeugRichtung(int Seite)
{
    return WerkzeugRichtungen[TabellenIndex(Seite)];
}

TVektor SeitenKugel(int Seite)
{
    return VektorZuKugel(SeitenNormale(Seite));
}

Extended SeitenWinkel(int Seite)
{
    // In Extended: any Integer code gives its value, none overflows.
    return Seite == 0 ? 0 : Extended(Seite) * 90 - 90;
}

Extended SeitenWinkelAbs(int Seite)
{
    // The sign of the code is dropped, so -3 gives 180 just as 3 does.
    return SeitenWinkel(AbsInt(Seite));
}

int WinkelZuSeite(Extended W)
{
    W = NormWinkel2Pi(W);
    // k counts quarter turns: W = Pi gives k = 2 and side 3. An angle just below a full turn
    // rounds to k = 4, which the remainder below brings back to side 1.
    const Extended k = std::nearbyint(W * 2 / Pi); // halves to even
    // The test comes before k is used as an integer: NaN fails it.
    if (!GleichNull(W, k * Pi / 2))
        return -1;
    return static_cast<int>(k) % 4 + 1;
}

// ---- Transform codes -------------------------------------------------------------

int SeiteZuTransformCode(int Seite)
{
    // Each code sends the local (0,0,1) to the side's normal. Side 1 uses code 2, which sets x =
    // -V.z and so yields (-1,0,0).
    switch (Seite) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return -2;
    case 4:
        return -1;
    case 5:
        return 21;
    default:
        return 0;
    }
}

void NormiereTransformCode(int &Code)
{
    // Widened before taking the absolute value, because the smallest int has no positive
    // counterpart.
    const long long betrag = std::llabs(static_cast<long long>(Code));
    EK_ASSERT(betrag <= 3 || (betrag >= 11 && betrag <= 13) || (betrag >= 21 && betrag <= 23));
    // Mirrors and half turns are their own inverses, so their sign carries no information. Quarter
    // turns keep theirs, since it selects the direction.
    if (Code < -3)
        Code = -Code;
}

TVektor TransformVektor(int Code, const TVektor &V)
{
    NormiereTransformCode(Code);
    TVektor r = V;
    // The cases read from V and write to r, so exchanging two coordinates never reads one that was
    // already overwritten.
    switch (Code) {
    case 1:
        r.y = -V.z;
        r.z = V.y;
        break;
    case -1:
        r.y = V.z;
        r.z = -V.y;
        break;
    case 2:
        r.x = -V.z;
        r.z = V.x;
        break;
    case -2:
        r.x = V.z;
        r.z = -V.x;
        break;
    case 3:
        r.x = -V.y;
        r.y = V.x;
        break;
    case -3:
        r.x = V.y;
        r.y = -V.x;
        break;
    case 11:
        r.y = -V.y;
        break;
    case 12:
        r.x = -V.x;
        break;
    case 13:
        r.z = -V.z;
        break;
    case 21:
        r.y = -V.y;
        r.z = -V.z;
        break;
    case 22:
        r.x = -V.x;
        r.z = -V.z;
        break;
    case 23:
        r.x = -V.x;
        r.y = -V.y;
        break;
    default: // 0: identity
        break;
    }
    return r;
}

// ---- Moves along a side's axis ---------------------------------------------------

TVektor VersetzeSeite(int Seite, const TVektor &P, Extended D)
{
    // The sign convention differs by side: a positive D goes against the outward normal on sides 1
    // to 4, but along it on 0 and 5.
    TVektor r = P;
    switch (Seite) {
    case 0:
        r.z += D;
        break;
    case 1:
        r.x += D;
        break;
    case 2:
        r.y += D;
        break;
    case 3:
        r.x -= D;
        break;
    case 4:
        r.y -= D;
        break;
    case 5:
        r.z -= D;
        break;
    default:
        break;
    }
    return r;
}

Extended SeitenTiefe(int Seite, const TVektor &A, const TVektor &B)
{
    // Counterpart of VersetzeSeite: for side 3 with A.x = 600 and B.x = 580 the result is 20, and
    // moving A by 20 there gives x = 580.
    switch (Seite) {
    case 0:
        return B.z - A.z;
    case 1:
        return B.x - A.x;
    case 2:
        return B.y - A.y;
    case 3:
        return A.x - B.x;
    case 4:
        return A.y - B.y;
    case 5:
        return A.z - B.z;
    default:
        return 0;
    }
}

TVektor EbenenKoordinaten(int Ebene, const TVektor &Basis, const TVektor &P)
{
    TVektor r = Basis;
    switch (Ebene) {
    case 0:
    case 5:
        r.x = P.x;
        r.y = P.y;
        break;
    case 1:
    case 3:
        r.y = P.y;
        r.z = P.z;
        break;
    case 2:
    case 4:
        r.x = P.x;
        r.z = P.z;
        break;
    default:
        break;
    }
    return r;
}

void EbenenAchsen(int Ebene, Extended L, TVektor &XAchse, TVektor &YAchse)
{
    // Handled apart because SeitenRichtung returns (0,0,-1) for the top, from which the general
    // rule below would give an X axis of (-L,0,0).
    if (Ebene == 0) {
        XAchse = { L, 0, 0 };
        YAchse = { 0, L, 0 };
        return;
    }
    const TVektor n = SeitenRichtung(Ebene, 0, 0);
    const TVektor x = FreieAchse(n);
    XAchse = x * L;
    YAchse = (n * x) * L;
}

// ---- Tool directions on a side -----------------------------------------------------

TVektor SeitenRichtung(int Seite, Extended Drehung, Extended Neigung)
{
    // Untilted directions come straight from the constants, free of trigonometric rounding. Sides
    // 1 to 4 give the outward normal here, while 0 and 5 give the direction into the workpiece.
    if (IstNull(Drehung) && IstNull(Neigung)) {
        if (Seite == 0)
            return ZAchseNeg;
        if (Seite == 5)
            return ZAchse;
        return SeitenNormale(Seite);
    }
    if (Seite != 0 && Seite != 5) {
        const TVektor k = SeitenKugel(Seite);
        return KugelZuVektor(1, k.y + Drehung * SidesRadProGrad, k.z + Neigung * SidesRadProGrad);
    }
    Extended sd, cd, sn, cn;
    SinCosGrad(Drehung, sd, cd);
    SinCosGrad(Neigung, sn, cn);
    // Neigung is measured from the vertical: Drehung 0 and Neigung 30 on the top give about (-0.5,
    // 0, -0.866). The horizontal part points opposite to Drehung, hence the added Pi in
    // RichtungZuWinkel.
    const TVektor r { -cd * sn, -sd * sn, -cn };
    return Seite == 5 ? SpiegelZ(r) : r;
}

void RichtungZuWinkel(int Seite, const TVektor &V, Extended &Drehung, Extended &Neigung)
{
    Extended d, n;
    if (Seite == 0 || Seite == 5) {
        const Extended hoehe = Seite == 0 ? -V.z : V.z;
        // Hypot is not negative, so n lies in 0..Pi. On the top, Drehung 0 with Neigung -30
        // therefore comes back as 180 and 30, the same direction in other angles.
        n = std::atan2(Hypot(V.x, V.y), hoehe);
        d = std::atan2(V.y, V.x);
        // A vertical tool has no direction of its own: keep the plain angle.
        if (n != 0)
            d += Pi;
    } else {
        const TVektor kv = VektorZuKugel(V);
        const TVektor kn = SeitenKugel(Seite);
        d = kv.y - kn.y;
        n = kv.z - kn.z;
    }
    Drehung = NormWinkel180(d * SidesGradProRad);
    Neigung = NormWinkel180(n * SidesGradProRad);
}

// ---- Plane-tagged directions -------------------------------------------------------

TVektor RichtungsVektor(Extended W)
{
    Extended s, c;
    SinCosGrad(W, s, c);
    return { c, s, 2 };
}

Extended WinkelInEbene(const TVektor &V)
{
    // The limit 1.5 separates a tag of 2 from the components of a unit direction, which reach at
    // most 1. A negative tag reverses the sense of the angle; without a tag the vector is read in
    // XY.
    Extended w;
    if (V.z > 1.5L)
        w = std::atan2(V.y, V.x);
    else if (V.z < -1.5L)
        w = std::atan2(-V.y, V.x);
    else if (V.y > 1.5L)
        w = std::atan2(V.x, V.z);
    else if (V.y < -1.5L)
        w = std::atan2(-V.x, V.z);
    else if (V.x > 1.5L)
        w = std::atan2(V.z, V.y);
    else if (V.x < -1.5L)
        w = std::atan2(-V.z, V.y);
    else
        w = std::atan2(V.y, V.x);
    return w * SidesGradProRad;
}

// ---- Arbitrary planes ---------------------------------------------------------------

TVektor FreieAchse(const TVektor &N)
{
    // Close to the Z axis the product with ZAchse would nearly vanish, so YAchse takes over: N =
    // (0,0,1) gives (1,0,0).
    constexpr Extended grenze = 1.0L / 64;
    const TVektor w = (std::fabs(N.x) >= grenze || std::fabs(N.y) >= grenze) ? ZAchse : YAchse;
    return Normiere(w * N);
}

TVektor BasisPunkt(const TVektor &U, const TVektor &V, const TVektor &W, const TVektor &P)
{
    return P.x * U + P.y * V + P.z * W;
}

TVektor SchnittZNull(const TVektor &D, const TVektor &P)
{
    // Returns P with its small z kept and avoids the division. Otherwise D.z must not be 0; P =
    // (0,0,10) with D = (1,0,-1) gives (-10,0,0).
    if (IsSameValue(P.z, 0, 1e-8L))
        return P;
    // Plus, not minus: the point on the line with D mirrored in the XY plane.
    return { P.x + D.x * P.z / D.z, P.y + D.y * P.z / D.z, 0 };
}

// ---- Placement --------------------------------------------------------------------

TTransformation TTransformation::Create(
    const TVektor &AOrigin, Extended ARotation, Extended ASlope, Extended ATurn)
{
    TTransformation t;
    t.FOrigin = AOrigin;
    t.FRotation = ARotation;
    t.FSlope = ASlope;
    t.FTurn = ATurn;
    return t;
}

bool TTransformation::IsEmpty() const
{
    // Tests the stored angles, not their effect: a rotation of 2 Pi, or a rotation and turn that
    // cancel, does not count as empty.
    return IstNullVektor(FOrigin) && IsZero(FRotation) && IsZero(FSlope) && IsZero(FTurn);
}

TVektor TTransformation::Transform(const TVektor &Value) const
{
    // The order matters, as turns about different axes do not commute. InvTransform undoes the
    // same steps in reverse with negated angles.
    TVektor v = DreheUmAchse(3, Value, FTurn);
    v = DreheUmAchse(1, v, FSlope);
    v = DreheUmAchse(3, v, FRotation);
    return FOrigin + v;
}

TVektor TTransformation::InvTransform(const TVektor &Value) const
{
    TVektor v = Value - FOrigin;
    v = DreheUmAchse(3, v, -FRotation);
    v = DreheUmAchse(1, v, -FSlope);
    return DreheUmAchse(3, v, -FTurn);
}

namespace
{

// Places the origin and the unit X and Z points first by Vorher, then by T, and
// makes T the composed placement.
template <typename TVorher> void Verkette(TTransformation &T, TVorher Vorher)
{
    // All three images are taken before T changes, because T.Transform reads the fields set below.
    // Subtracting o leaves pure directions; Y is not needed, since X and Z determine it.
    const TVektor o = T.Transform(Vorher(NullVektor));
    const TVektor x = T.Transform(Vorher(XAchse));
    const TVektor z = T.Transform(Vorher(ZAchse));
    T.FOrigin = o;
    T.SplitTransformation(x - o, z - o);
}

} // namespace

void TTransformation::AddRotation(const TVektor &ACenter, Extended AAngle)
{
    if (IsZero(AAngle))
        return;
    // Keeps the angle exactly as given instead of folding it into the atan2 range. A turn by Pi
    // about (10,0,0) stores the origin (20,0,0), which leaves the centre fixed.
    if (IsEmpty()) {
        FOrigin = DrehePunkt(NullVektor, ACenter, AAngle);
        FRotation = AAngle;
        return;
    }
    Verkette(*this, [&](const TVektor &p) { return DrehePunkt(p, ACenter, AAngle); });
}

void TTransformation::AddTransformation(
    const TVektor &AOffset, Extended ARotation, Extended ASlope, Extended ATurn)
{
    const TTransformation t2 = Create(AOffset, ARotation, ASlope, ATurn);
    // Copies the four values unchanged; the composed path below may express the same placement
    // with other angles.
    if (IsEmpty()) {
        *this = t2;
        return;
    }
    Verkette(*this, [&](const TVektor &p) { return t2.Transform(p); });
}

void TTransformation::SplitTransformation(const TVektor &XBild, const TVektor &ZBild)
{
    const Extended h = Hypot(ZBild.x, ZBild.y);
    // With a vertical Z image, rotation and turn act about the same axis and only their
    // combination is known, so all of it goes into FRotation.
    if (IsZero(h)) {
        FRotation = std::atan2(XBild.y, XBild.x);
        FSlope = 0;
        FTurn = 0;
        return;
    }
    // The Z axis maps to (sin r sin s, -cos r sin s, cos s) for rotation r and slope s. As h is
    // positive, the slope found lies between 0 and Pi.
    FRotation = std::atan2(ZBild.x, -ZBild.y);
    FSlope = std::atan2(h, ZBild.z);
    // Undoing rotation and slope leaves (cos t, sin t, 0), from which the turn t is read.
    const TVektor x = DreheUmAchse(1, DreheUmAchse(3, XBild, -FRotation), -FSlope);
    FTurn = std::atan2(x.y, x.x);
}

#include "Geometry/EkPlaneGeometry.h"

#include "Geometry/EkPolySolver.h"

#include <climits>
#include <cmath>
#include <utility>

namespace
{

constexpr Extended PlaneZweiPi = 2 * Pi;
constexpr Extended PlaneHalbPi = Pi / 2;

// Beyond a million turns stepping by 2 pi would take ages (and past about 1e19 never
// change the value): such angles are first reduced with a remainder. Below it the
// step-by-step reduction is kept, whose rounding the stored results rely on.
constexpr Extended PlaneGrosserWinkel = PlaneZweiPi * 1e6L;

Extended ReduziereGrossenWinkel(Extended W)
{
    return std::fabs(W) < PlaneGrosserWinkel ? W : std::fmod(W, PlaneZweiPi);
}

// Degrees to 3 decimals, halves away from zero (std::round), unlike the pixel and
// count rounding of the kernel, which rounds halves to even.
Extended RundeGrad3(Extended W)
{
    return std::round(W * 1000) / 1000;
}

bool Deckungsgleich(const TVektor &A, const TVektor &B)
{
    return PunktGleich(0, A, B, TolKonstruktion);
}

} // namespace

// --- Angles ------------------------------------------------------------------------

Extended Winkel(const TVektor &A, const TVektor &B)
{
    return std::atan2(B.y - A.y, B.x - A.x);
}

Extended WinkelZwischen(const TVektor &U, const TVektor &V)
{
    return std::atan2(V.y, V.x) - std::atan2(U.y, U.x);
}

Extended NormWinkel2Pi(Extended W)
{
    W = ReduziereGrossenWinkel(W);
    while (W < 0)
        W += PlaneZweiPi;
    while (W > PlaneZweiPi)
        W -= PlaneZweiPi;
    return W;
}

Extended NormWinkelPi(Extended W)
{
    W = ReduziereGrossenWinkel(W);
    while (W > Pi)
        W -= PlaneZweiPi;
    while (W < -Pi)
        W += PlaneZweiPi;
    return W;
}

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

Extended GegenWinkel(Extended W)
{
    return W < 0 ? W + PlaneZweiPi : W - PlaneZweiPi;
}

Extended BogenWinkel(const TVektor &S, const TVektor &E, const TVektor &M, bool Uhrzeigersinn)
{
    if (IstNull(Abstand2D(S, E)))
        return 0;
    return BogenWinkelAusWinkeln(Winkel(M, S), Winkel(M, E), Uhrzeigersinn);
}

Extended BogenWinkelAusWinkeln(Extended WS, Extended WE, bool Uhrzeigersinn)
{
    // The clockwise arc S -> E is the counter-clockwise arc E -> S.
    Extended w = Uhrzeigersinn ? WS - WE : WE - WS;
    if (w < 0)
        w += PlaneZweiPi;
    return Uhrzeigersinn ? -w : w;
}

Extended BogenWinkelPi(const TVektor &S, const TVektor &E, const TVektor &M)
{
    return NormWinkelPi(BogenWinkel(S, E, M, false));
}

// --- Rotations ---------------------------------------------------------------------

TVektor DreheVektor(const TVektor &V, Extended W)
{
    Extended s, c;
    SinCosRad(W, s, c);
    return { V.x * c - V.y * s, V.x * s + V.y * c, V.z };
}

TVektor DrehePunkt(const TVektor &P, const TVektor &M, Extended W)
{
    return M + DreheVektor(P - M, W);
}

TVektor DreheUmAchse(int Achse, const TVektor &V, Extended W)
{
    if (Achse < 0) {
        Achse = -Achse;
        W = -W;
    }
    if (Achse < 1 || Achse > 3)
        return V;
    Extended s, c;
    SinCosRad(W, s, c);
    switch (Achse) {
    case 1:
        return { V.x, V.y * c - V.z * s, V.y * s + V.z * c };
    case 2:
        return { V.x * c + V.z * s, V.y, -V.x * s + V.z * c };
    default:
        return { V.x * c - V.y * s, V.x * s + V.y * c, V.z };
    }
}

TVektor NeigeUndDrehe(const TVektor &V, Extended Drehung, Extended Neigung)
{
    Extended s, c;
    SinCosRad(Neigung, s, c);
    const Extended h = Laenge2D(V);
    TVektor geneigt;
    if (IstNull(h)) {
        // A vertical vector has no horizontal direction of its own: tilt towards +X.
        geneigt = { V.z * s, 0, V.z * c };
    } else {
        const Extended hNeu = h * c - V.z * s;
        geneigt = { V.x / h * hNeu, V.y / h * hNeu, h * s + V.z * c };
    }
    return DreheVektor(geneigt, Drehung);
}

// --- Lines and distances -------------------------------------------------------------

bool GeradenGleichung(const TVektor &P1, const TVektor &P2, Extended &A, Extended &B, Extended &C)
{
    A = P1.y - P2.y;
    B = P2.x - P1.x;
    C = P1.x * P2.y - P2.x * P1.y;
    const Extended l = Hypot(P2.x - P1.x, P2.y - P1.y);
    if (IstNull(l))
        return true;
    A /= l;
    B /= l;
    C /= l;
    return false;
}

bool MittelsenkrechteGleichung(
    const TVektor &P1, const TVektor &P2, Extended &A, Extended &B, Extended &C)
{
    const TVektor m = Mittelpunkt(P1, P2);
    return GeradenGleichung(m, DrehePunkt(P2, m, PlaneHalbPi), A, B, C);
}

Extended AbstandPunktGleichung(const TVektor &P, Extended A, Extended B, Extended C)
{
    const Extended n = Hypot(A, B);
    EK_ASSERT(!IstNull(n));
    return (A * P.x + B * P.y + C) / n;
}

Extended AbstandPunktGerade(const TVektor &P, const TVektor &Q1, const TVektor &Q2)
{
    if (IstNull(Abstand2D(Q1, Q2)))
        return Abstand2D(P, Q1);
    Extended a, b, c;
    GeradenGleichung(Q1, Q2, a, b, c);
    return a * P.x + b * P.y + c;
}

Extended AbstandPunktStrecke(const TVektor &P, const TVektor &A, const TVektor &B)
{
    const Extended a = Abstand2D(P, A);
    const Extended b = Abstand2D(P, B);
    // Equally far from both ends (this includes A = B): the middle of the segment is
    // the nearest point, and the line equation may not exist.
    if (IsSameValue(a, b, TolNormiere))
        return Abstand2D(P, Mittelpunkt(A, B));
    Extended ga, gb, gc;
    GeradenGleichung(A, B, ga, gb, gc);
    const TVektor f = LotPunktGleichung(P, ga, gb, gc);
    const bool zwischen = std::fabs(A.x - B.x) >= std::fabs(A.y - B.y)
        ? InBereich(f.x, A.x, B.x, 0)
        : InBereich(f.y, A.y, B.y, 0);
    return zwischen ? Abstand2D(P, f) : std::fmin(a, b);
}

Extended AbstandPunktBogen(const TVektor &P, const TVektor &M, const TVektor &S, Extended W)
{
    const Extended r = Abstand2D(M, S);
    if (r < TolNormiere)
        return Abstand2D(P, M);
    if (InBereich(BogenWinkel(S, P, M, W < 0), 0, W, 0))
        return std::fabs(AbstandKreis(P, M, r));
    const TVektor e = DrehePunkt(S, M, W);
    return std::fmin(Abstand2D(P, S), Abstand2D(P, e));
}

TVektor LotPunktGleichung(const TVektor &P, Extended A, Extended B, Extended C)
{
    // The foot is found as the middle of the two points where the line cuts a circle
    // about P slightly larger than the distance: kept so, because stored geometry
    // was computed this way.
    TVektor result = P;
    const Extended d = std::fabs(AbstandPunktGleichung(P, A, B, C));
    if (IstNull(d))
        return result;
    Extended x1, y1, x2, y2;
    if (SchnittGeradeKreisKoeff(P.x, P.y, d + 0.5L, A, B, C, x1, y1, x2, y2) == 2) {
        result.x = (x1 + x2) / 2;
        result.y = (y1 + y2) / 2;
    }
    return result;
}

TVektor LotPunktGerade(const TVektor &P, const TVektor &Q1, const TVektor &Q2)
{
    if (PunktGleich(0, Q1, Q2, TolNormiere))
        return Q1;
    Extended a, b, c;
    GeradenGleichung(Q1, Q2, a, b, c);
    return LotPunktGleichung(P, a, b, c);
}

void ParalleleStrecke(TVektor &A, TVektor &B, Extended D)
{
    const Extended l = Abstand2D(A, B);
    if (IstNull(l))
        return;
    const Extended nx = (A.y - B.y) / l * D;
    const Extended ny = (B.x - A.x) / l * D;
    A.x += nx;
    A.y += ny;
    B.x += nx;
    B.y += ny;
}

TVektor PunktImAbstand(const TVektor &A, const TVektor &B, Extended L)
{
    const Extended d = Abstand2D(A, B);
    if (IstNull(L) || IstNull(d))
        return B;
    return B + VektorMulXY(A - B, L / d);
}

TVektor PunktAufStrahl(const TVektor &A, const TVektor &B, Extended L)
{
    const Extended d = Abstand2D(A, B);
    if (IstNull(d))
        return A;
    return B + (A - B) * L / d;
}

TVektor WinkelhalbierendePunkt(
    const TVektor &P, const TVektor &N1, const TVektor &N2, Extended L, const TVektor &Basis)
{
    const auto richtung = [&](const TVektor &n) -> TVektor {
        if (Deckungsgleich(P, n))
            return NullVektor;
        const Extended d = Abstand2D(P, n);
        return { (n.x - P.x) * L / d, (n.y - P.y) * L / d, 0 };
    };
    return Basis + richtung(N1) + richtung(N2);
}

// --- Intersections ---------------------------------------------------------------------

int SchnittGeradeGeradeKoeff(Extended A1, Extended B1, Extended C1, Extended A2, Extended B2,
    Extended C2, Extended &X, Extended &Y)
{
    X = 0;
    Y = 0;
    // Two normalised lines of the same direction have the same (A, B): their
    // determinant is taken as exactly 0. Lines of opposite direction are left to the
    // determinant, and their C then differ in sign, so the same line run backwards
    // counts as parallel (unless it passes through the origin).
    const Extended det = SameValue(A1, A2) && SameValue(B1, B2) ? 0 : A1 * B2 - A2 * B1;
    if (IstNull(det))
        return GleichNull(C1, C2) ? -1 : 0;
    X = (B1 * C2 - B2 * C1) / det;
    Y = (A2 * C1 - A1 * C2) / det;
    return 1;
}

int SchnittGeradeGerade(
    const TVektor &A1, const TVektor &A2, const TVektor &B1, const TVektor &B2, TVektor &P)
{
    P = NullVektor;
    Extended a1, b1, c1, a2, b2, c2;
    GeradenGleichung(A1, A2, a1, b1, c1);
    GeradenGleichung(B1, B2, a2, b2, c2);
    return SchnittGeradeGeradeKoeff(a1, b1, c1, a2, b2, c2, P.x, P.y);
}

int SchnittStreckeStrecke(const TVektor &A1, const TVektor &A2, const TVektor &B1,
    const TVektor &B2, Extended Tol, TVektor &P, int &Anzahl)
{
    P = NullVektor;
    Anzahl = 0;
    for (const TVektor *a : { &A1, &A2 }) {
        if (PunktGleich(0, *a, B1, Tol) || PunktGleich(0, *a, B2, Tol)) {
            P = *a;
            Anzahl = 1;
            return 1;
        }
    }
    Anzahl = SchnittGeradeGerade(A1, A2, B1, B2, P);
    switch (Anzahl) {
    case 0:
        return -2;
    case -1:
        return -1;
    default:
        return LiegtAufStrecke(P, A1, A2, Tol) && LiegtAufStrecke(P, B1, B2, Tol) ? 1 : 0;
    }
}

int SchnittGeradeKreisKoeff(Extended Mx, Extended My, Extended R, Extended A, Extended B,
    Extended C, Extended &X1, Extended &Y1, Extended &X2, Extended &Y2)
{
    X1 = Y1 = X2 = Y2 = 0;
    const Extended n = A * A + B * B;
    if (IsZero(n) || IsZero(R))
        return -1;
    const Extended t = -(C + A * Mx + B * My) / n;
    const Extended fx = Mx + A * t;
    const Extended fy = My + B * t;
    const Extended h = R * R / n - t * t;
    if (IsZero(h)) {
        X1 = fx;
        Y1 = fy;
        return 1;
    }
    if (h < 0)
        return 0;
    const Extended s = std::sqrt(h);
    X1 = fx - B * s;
    Y1 = fy + A * s;
    X2 = fx + B * s;
    Y2 = fy - A * s;
    if (X2 < X1) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    return 2;
}

int SchnittGeradeKreis(
    const TVektor &P1, const TVektor &P2, const TVektor &M, Extended R, TVektor &S1, TVektor &S2)
{
    S1 = NullVektor;
    S2 = NullVektor;
    Extended a, b, c;
    GeradenGleichung(P1, P2, a, b, c);
    return SchnittGeradeKreisKoeff(M.x, M.y, R, a, b, c, S1.x, S1.y, S2.x, S2.y);
}

int SchnittKreisKreisKoeff(Extended M1x, Extended M1y, Extended R1, Extended M2x, Extended M2y,
    Extended R2, Extended &X1, Extended &Y1, Extended &X2, Extended &Y2)
{
    X1 = Y1 = X2 = Y2 = 0;
    R1 = std::fabs(R1);
    R2 = std::fabs(R2);
    if (GleichNull(M1x, M2x) && GleichNull(M1y, M2y))
        return GleichNull(R1, R2) ? -1 : 0;
    // The radical line of the two circles, cut with the second circle.
    const Extended a = 2 * (M1x - M2x);
    const Extended b = 2 * (M1y - M2y);
    const Extended c = R1 * R1 - M1x * M1x - M1y * M1y - R2 * R2 + M2x * M2x + M2y * M2y;
    return SchnittGeradeKreisKoeff(M2x, M2y, R2, a, b, c, X1, Y1, X2, Y2);
}

int SchnittKreisKreis(
    const TVektor &M1, const TVektor &M2, Extended R1, Extended R2, TVektor &S1, TVektor &S2)
{
    S1 = NullVektor;
    S2 = NullVektor;
    return SchnittKreisKreisKoeff(M1.x, M1.y, R1, M2.x, M2.y, R2, S1.x, S1.y, S2.x, S2.y);
}

namespace
{

// Keeps the valid points first and returns their number: the count drops by one
// when P2 is invalid, then by one when P1 is invalid (moving P2 to the front).
template <typename Gueltig> int NurGueltige(int Anzahl, TVektor &P1, TVektor &P2, Gueltig gueltig)
{
    int n = Anzahl;
    if (n > 1 && !gueltig(P2))
        --n;
    if (n > 0 && !gueltig(P1)) {
        --n;
        if (n > 0)
            std::swap(P1, P2);
    }
    return n;
}

// LiegtAufStrecke with the equation of the line AB already at hand.
bool LiegtAufStreckeGleichung(const TVektor &P, const TVektor &A, const TVektor &B, Extended La,
    Extended Lb, Extended Lc, Extended Tol)
{
    return IsSameValue(La * P.x + Lb * P.y + Lc, 0, Tol) && PunktInRechteck(P, A, B, Tol);
}

} // namespace

int SchnittStreckeBogen(const TVektor &A, const TVektor &B, const TVektor &S, const TVektor &E,
    const TVektor &M, Extended R, Extended W, Extended Tol, TVektor &P1, TVektor &P2, int &Anzahl,
    const TBogenEndWinkel *Enden, TSchnittWinkel *Gemerkt)
{
    // SchnittGeradeKreis and LiegtAufStrecke for both points, with the line's equation
    // taken once.
    Extended la, lb, lc;
    GeradenGleichung(A, B, la, lb, lc);
    P1 = NullVektor;
    P2 = NullVektor;
    Anzahl = SchnittGeradeKreisKoeff(M.x, M.y, R, la, lb, lc, P1.x, P1.y, P2.x, P2.y);
    return NurGueltige(Anzahl, P1, P2, [&](const TVektor &p) {
        return LiegtAufStreckeGleichung(p, A, B, la, lb, lc, Tol)
            && PunktAufBogen(p, S, E, M, Tol, W < 0, Enden, Gemerkt);
    });
}

int SchnittBogenStrecke(const TVektor &S, const TVektor &E, const TVektor &M, const TVektor &B,
    const TVektor &A, Extended R, Extended W, Extended Tol, TVektor &P1, TVektor &P2, int &Anzahl,
    const TBogenEndWinkel *Enden, TSchnittWinkel *Gemerkt)
{
    // The arc is walked backwards: its ends, and so their angles, change places.
    TBogenEndWinkel rueckwaerts;
    if (Enden)
        rueckwaerts = { Enden->E, Enden->S };
    return SchnittStreckeBogen(
        A, B, E, S, M, R, -W, Tol, P1, P2, Anzahl, Enden ? &rueckwaerts : nullptr, Gemerkt);
}

int SchnittBogenBogen(const TVektor &S1, const TVektor &E1, const TVektor &S2, const TVektor &E2,
    const TVektor &M1, const TVektor &M2, Extended R1, Extended R2, Extended W1, Extended W2,
    Extended Tol, TVektor &P1, TVektor &P2, int &Anzahl, const TBogenEndWinkel *Enden1,
    const TBogenEndWinkel *Enden2, TSchnittWinkel *Gemerkt)
{
    Anzahl = SchnittKreisKreis(M1, M2, R1, R2, P1, P2);
    return NurGueltige(Anzahl, P1, P2, [&](const TVektor &p) {
        return PunktAufBogen(p, S1, E1, M1, Tol, W1 < 0, Enden1, Gemerkt)
            && PunktAufBogen(p, S2, E2, M2, Tol, W2 < 0, Enden2, Gemerkt);
    });
}

// --- Tests -------------------------------------------------------------------------------

bool LiegtAufStrecke(const TVektor &P, const TVektor &A, const TVektor &B, Extended Tol)
{
    Extended a, b, c;
    GeradenGleichung(A, B, a, b, c);
    return LiegtAufStreckeGleichung(P, A, B, a, b, c, Tol);
}

bool PunktAufBogen(const TVektor &P, const TVektor &S, const TVektor &E, const TVektor &M,
    Extended Tol, bool Uhrzeigersinn, const TBogenEndWinkel *Enden, TSchnittWinkel *Gemerkt)
{
    const Extended r = Abstand2D(M, S);
    if (!IsSameValue(r, Abstand2D(M, P), Tol))
        return false;
    // The clockwise arc S -> E is the counter-clockwise arc E -> S.
    const TVektor &von = Uhrzeigersinn ? E : S;
    const TVektor &nach = Uhrzeigersinn ? S : E;
    Extended a = Winkel(M, P);
    if (Gemerkt)
        Gemerkt->Merke(P.x - M.x, P.y - M.y, a);
    const Extended s = !Enden ? Winkel(M, von) : Uhrzeigersinn ? Enden->E : Enden->S;
    Extended e = !Enden ? Winkel(M, nach) : Uhrzeigersinn ? Enden->S : Enden->E;
    if (a < s)
        a += PlaneZweiPi;
    if (s >= e)
        e += PlaneZweiPi; // S = E: the full circle
    // Compared as arc lengths, so Tol is a length along the arc.
    if (InBereich(r * a, r * s, r * e, Tol))
        return true;
    // The tolerance reaches past the end by the comparison above; it must reach as far
    // back before the start. A point a hair before S (S itself after rounding) has been
    // moved a full turn on by the step above: measure it back to S instead.
    return r * (s + PlaneZweiPi - a) <= Tol;
}

// --- Rectangles ----------------------------------------------------------------------------

TPoint4 RechteckEcken(const TVektor &Z, Extended HX, Extended HY, Extended W)
{
    Extended s, c;
    SinCosRad(W, s, c);
    const Extended lokal[4][2] = { { -HX, -HY }, { HX, -HY }, { HX, HY }, { -HX, HY } };
    TPoint4 ecken;
    for (int i = 0; i < 4; ++i) {
        const Extended x = lokal[i][0];
        const Extended y = lokal[i][1];
        ecken[i] = { Z.x + (x * c - y * s), Z.y + (x * s + y * c), Z.z };
    }
    return ecken;
}

bool IstRechteckSeite(const TVektor &P1, const TVektor &P2, const TVektor &Q1, const TVektor &Q2,
    int &Art, Extended &Laenge)
{
    Art = 0;
    Laenge = 0;
    const TVektor *q1 = &Q1;
    const TVektor *q2 = &Q2;
    if (Abstand2D(P1, *q1) > Abstand2D(P2, *q1))
        std::swap(q1, q2); // Q1 becomes the partner of P1
    const Extended a = Abstand2D(P1, *q1);
    if (a < 0.1L)
        return false;
    if (!IsSameValue(Abstand2D(P2, *q2), a, TolKonstruktion))
        return false;
    if (!IstNull(SkalarProdukt2D(P2 - P1, *q1 - P1)))
        return false;
    Laenge = a;
    const Extended l = Abstand2D(P1, P2);
    const TVektor v { (P1.y - P2.y) / l * a, (P2.x - P1.x) / l * a, 0 };
    Art = Signum(Abstand2D(P1 - v, *q1) - Abstand2D(P1 + v, *q1)) < 0 ? 2 : 1;
    return true;
}

// --- Arcs and circles ----------------------------------------------------------------------

int BogenAus3Punkten(
    const TVektor &P1, const TVektor &P2, const TVektor &P3, TVektor &M, Extended &R, Extended &W)
{
    M = { 0, 0, P1.z };
    R = 0;
    W = 0;
    if (Deckungsgleich(P1, P2) || Deckungsgleich(P2, P3) || Deckungsgleich(P1, P3))
        return 0;
    Extended a1, b1, c1, a2, b2, c2;
    MittelsenkrechteGleichung(P1, P2, a1, b1, c1);
    MittelsenkrechteGleichung(P2, P3, a2, b2, c2);
    Extended x, y;
    if (SchnittGeradeGeradeKoeff(a1, b1, c1, a2, b2, c2, x, y) != 1)
        return 0;
    M.x = x;
    M.y = y;
    R = Abstand2D(M, P1);
    const auto winkel = [&](const TVektor &p) {
        const Extended t = Winkel(M, p);
        return t < 0 ? t + PlaneZweiPi : t;
    };
    const Extended t1 = winkel(P1);
    const Extended t2 = winkel(P2);
    const Extended t3 = winkel(P3);
    W = t3 - t1;
    // P2 lies outside the counter-clockwise way from P1 to P3: go the other way.
    if ((t1 < t2) != (t2 < t3))
        W += t1 < t3 ? -PlaneZweiPi : PlaneZweiPi;
    return 1;
}

int BogenTangential(
    const TVektor &P1, const TVektor &P2, Extended Tangente, TVektor &M, Extended &R, Extended &W)
{
    M = NullVektor;
    R = 0;
    W = 0;
    const Extended sehne = Abstand2D(P1, P2);
    if (IstNull(sehne))
        return 0;
    Extended a1, b1, c1, a2, b2, c2;
    GeradenGleichung(P1, AddPolar(P1, sehne, Tangente + PlaneHalbPi), a1, b1, c1);
    MittelsenkrechteGleichung(P1, P2, a2, b2, c2);
    Extended x, y;
    if (SchnittGeradeGeradeKoeff(a1, b1, c1, a2, b2, c2, x, y) != 1)
        return 0;
    M = { x, y, P1.z };
    R = Abstand2D(M, P1);
    const Extended w1 = NormWinkel2Pi(Winkel(M, P1));
    W = NormWinkel2Pi(Winkel(M, P2)) - w1;
    const Extended tangenteDesBogens = W < 0 ? w1 - PlaneHalbPi : w1 + PlaneHalbPi;
    if (std::fabs(NormWinkelPi(Tangente - tangenteDesBogens)) > 0.1L)
        W += W < 0 ? PlaneZweiPi : -PlaneZweiPi;
    return 1;
}

int BogenZentrum(const TVektor &P1, const TVektor &P2, Extended W, TVektor &M, Extended &R)
{
    M = NullVektor;
    R = 0;
    const Extended c = Abstand2D(P1, P2);
    if (IstNull(c))
        return 0;
    Extended a = std::fabs(W);
    if (a > Pi)
        a = PlaneZweiPi - a;
    const Extended h = a / 2;
    if (IstNull(h))
        return 0;
    R = (c / 2) / std::sin(h);
    const Extended abstand = std::sqrt(std::fmax(4 * R * R - c * c, 0.0L)) / 2;
    const bool links = (std::fabs(W) <= Pi && W >= 0) || (std::fabs(W) > Pi && W < 0);
    const TVektor mitte = Mittelpunkt(P1, P2);
    const Extended hx = (P2.x - P1.x) / 2;
    const Extended hy = (P2.y - P1.y) / 2;
    const Extended f = abstand / (c / 2);
    M = links ? TVektor { mitte.x - hy * f, mitte.y + hx * f, P1.z }
              : TVektor { mitte.x + hy * f, mitte.y - hx * f, P1.z };
    return 1;
}

int KreisMittelpunkte(const TVektor &P1, const TVektor &P2, Extended R, TVektor &M1, TVektor &M2)
{
    M1 = NullVektor;
    M2 = NullVektor;
    if (Deckungsgleich(P1, P2))
        return 0;
    // Centres written as P2 + (u, v), with (a, c) = P1 - P2.
    const Extended a = P1.x - P2.x;
    const Extended c = P1.y - P2.y;
    const auto setze = [&](Extended u1, Extended v1, Extended u2, Extended v2) {
        M1 = { P2.x + u1, P2.y + v1, P1.z };
        M2 = { P2.x + u2, P2.y + v2, P1.z };
    };
    if (SignumTol(a, TolNormiere) == 0) {
        // P1 straight above P2: the centres lie on the horizontal through the middle.
        const Extended radikand = R * R - (c / 2) * (c / 2);
        if (radikand < 0)
            return 0;
        const Extended w = std::sqrt(radikand);
        setze(-w, c / 2, w, c / 2);
        return GleichNull(-w, w) ? 1 : 2;
    }
    if (SignumTol(c, TolNormiere) == 0) {
        const Extended radikand = R * R - (a / 2) * (a / 2);
        if (radikand < 0)
            return 0;
        const Extended w = std::sqrt(radikand);
        setze(a / 2, -w, a / 2, w);
        return GleichNull(-w, w) ? 1 : 2;
    }
    // Both centres satisfy a u + c v = (a^2 + c^2) / 2 and u^2 + v^2 = R^2. Eliminate
    // the coordinate along the axis in which P1 P2 extends more.
    Extended w1, w2;
    int n;
    if (std::fabs(c) <= std::fabs(a)) {
        const Extended f = (a * a + c * c) / (2 * a);
        const Extended k = c / a;
        n = LoesungQuadratisch(k * k + 1, 2 * f * k, f * f - R * R, w1, w2);
        if (n > 0)
            setze(f + k * w1, -w1, f + k * w2, -w2); // v = -w, u = f - k v
    } else {
        const Extended f = (a * a + c * c) / (2 * c);
        const Extended k = a / c;
        n = LoesungQuadratisch(k * k + 1, 2 * f * k, f * f - R * R, w1, w2);
        if (n > 0)
            setze(-w1, f + k * w1, -w2, f + k * w2); // u = -w, v = f - k u
    }
    return n;
}

bool TangentenPunkte(const TVektor &P, const TVektor &M, Extended R, TVektor &T1, TVektor &T2)
{
    T1 = NullVektor;
    T2 = NullVektor;
    const Extended d = Abstand2D(M, P);
    if (!(R < d))
        return false;
    const Extended alpha = std::acos(R / d);
    const TVektor zuP { (P.x - M.x) * R / d, (P.y - M.y) * R / d, 0 };
    T1 = M + DreheVektor(zuP, alpha);
    T2 = M + DreheVektor(zuP, -alpha);
    return true;
}

namespace
{

// A chord count as Integer; counts beyond its range (absurd sweeps or tolerances)
// stay at the largest Integer instead of overflowing.
int ZahlAusAnzahl(Extended k)
{
    return k < static_cast<Extended>(INT_MAX) ? static_cast<int>(k) : INT_MAX;
}

} // namespace

int BogenSegmente(Extended R, Extended W, Extended Tol)
{
    if (!(R > 0) || std::isnan(W))
        return 0;
    const Extended w = std::fabs(W);
    // At least one chord per 5 degrees.
    const Extended k1 = std::trunc(w * 72 / PlaneZweiPi);
    Extended k = k1;
    if (Tol > 0) {
        // The longest chord whose sagitta stays within Tol (5 mm when Tol exceeds R).
        const Extended s = Tol > R ? 5 : 2 * std::sqrt(R * R - (R - Tol) * (R - Tol));
        const Extended k2 = std::trunc(R * w / s);
        k = std::fmax(k1, k2);
    }
    const int n = ZahlAusAnzahl(k);
    return n == INT_MAX ? n : n + 1;
}

void BogenPunkte3D(const TVektor &U, const TVektor &V, const TVektor &M, const TVektor &Start,
    const TVektor &Ende, int Umlaeufe, int N, TVektorDynArray &Punkte)
{
    Punkte.clear();
    TVektor nrm = U * V;
    if (LaengeQuadrat(nrm) < 1e-10L)
        return;
    nrm = nrm / Laenge3D(nrm);

    const Extended uu = LaengeQuadrat(U);
    const Extended vv = LaengeQuadrat(V);
    const Extended uv = SkalarProdukt3D(U, V);
    // Parameter t of M + U cos t + V sin t for a point, and its height along nrm.
    const auto parameter = [&](const TVektor &q, Extended &t, Extended &h) {
        const TVektor l = q - M;
        const Extended s = SkalarProdukt3D(U, l);
        const Extended o = SkalarProdukt3D(V, l);
        t = std::atan2(o * uu - s * uv, s * vv - o * uv);
        h = SkalarProdukt3D(nrm, l);
    };
    Extended t0, h0, t1, h1;
    parameter(Start, t0, h0);
    parameter(Ende, t1, h1);
    while (t1 < t0)
        t1 += PlaneZweiPi;

    const Extended sweep = Umlaeufe > 0 && IstNull(h1 - h0) ? PlaneZweiPi : t1 - t0 + Umlaeufe * PlaneZweiPi;

    if (N == 0) {
        N = BogenSegmente(std::fmax(std::sqrt(uu), std::sqrt(vv)), sweep, TolKonstruktion);
    } else if (N < 0) {
        // Count rounding: halves to even (the default rounding mode), not std::round.
        const Extended k = std::nearbyint(std::fabs(sweep * N / PlaneZweiPi));
        N = ZahlAusAnzahl(k);
    }
    if (N < 1)
        N = 1;

    const std::size_t n = static_cast<std::size_t>(N);
    Punkte.resize(n + 1);
    for (std::size_t j = 0; j <= n; ++j) {
        const Extended t = t0 + j * sweep / N;
        Punkte[j] = M + V * std::sin(t) + U * std::cos(t) + nrm * (h0 + j * (h1 - h0) / N);
    }
}

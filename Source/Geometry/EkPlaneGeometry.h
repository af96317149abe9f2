#pragma once
// Plane geometry of the kernel: angles, rotations, lines, distances, perpendicular
// feet, intersections of lines, segments, circles and arcs, and arcs constructed
// from points, tangents and sweeps.
//
// Angles are radians except NormWinkel360/180 (degrees); positive sweeps run
// counter-clockwise; the XY routines ignore Z. An arc is given by start S, end E,
// centre M, radius R and signed sweep W (W < 0: clockwise). A line in equation form
// is (A, B, C) of A x + B y + C = 0 with (A, B) the unit left normal, so that
// A x + B y + C is the signed distance, positive on the left.
//
// Constructions report failure by their result (0, -1, -2 or false) and leave their
// output points at the null vector; intersection routines first set their outputs
// to the null vector.

#include "Geometry/EkBasicGeometry.h"

#include <array>
#include <cmath>
#include <limits>

// --- Angles ------------------------------------------------------------------------

// Direction from A to B, in (-pi, pi].
Extended Winkel(const TVektor &A, const TVektor &B);
// Direction of V minus direction of U, not normalised.
Extended WinkelZwischen(const TVektor &U, const TVektor &V);
// Into [0, 2 pi]; 2 pi itself stays 2 pi.
Extended NormWinkel2Pi(Extended W);
// Into [-pi, pi].
Extended NormWinkelPi(Extended W);
// Degrees: NaN unchanged; rounded to 3 decimals (halves away from zero), then
// brought into [-0.0005, 359.9995).
Extended NormWinkel360(Extended W);
// Degrees: NaN unchanged; rounded to 3 decimals (halves away from zero), then
// brought into [-180, 180).
Extended NormWinkel180(Extended W);
// The complementary sweep of an arc.
Extended GegenWinkel(Extended W);
// Sweep from S to E about M: 0 when S and E coincide; counter-clockwise in [0, 2 pi),
// or with Uhrzeigersinn clockwise in (-2 pi, 0].
Extended BogenWinkel(const TVektor &S, const TVektor &E, const TVektor &M, bool Uhrzeigersinn);
// The sweep of BogenWinkel from the angles of the ends seen from the centre (WS the
// start's, WE the end's), for callers that have them: in [0, 2 pi) counter-clockwise,
// in (-2 pi, 0] clockwise.
Extended BogenWinkelAusWinkeln(Extended WS, Extended WE, bool Uhrzeigersinn);
// NormWinkelPi(BogenWinkel(S, E, M, false)).
Extended BogenWinkelPi(const TVektor &S, const TVektor &E, const TVektor &M);

// --- Rotations ---------------------------------------------------------------------

// V turned by W about the Z axis (sine and cosine exact at the quarter angles).
TVektor DreheVektor(const TVektor &V, Extended W);
// P turned by W about M in XY.
TVektor DrehePunkt(const TVektor &P, const TVektor &M, Extended W);
// V turned right-handedly about axis 1 = X, 2 = Y, 3 = Z; a negative code turns by -W;
// other codes return V.
TVektor DreheUmAchse(int Achse, const TVektor &V, Extended W);
// Tilts V by Neigung within its vertical plane (a vertical V towards +X), then turns
// it about Z by Drehung.
TVektor NeigeUndDrehe(const TVektor &V, Extended Drehung, Extended Neigung);

// --- Lines and distances -------------------------------------------------------------

// The normalised equation of the line P1 -> P2. Returns true when the points
// coincide (IstNull of their distance); A, B, C are then left unnormalised.
bool GeradenGleichung(const TVektor &P1, const TVektor &P2, Extended &A, Extended &B, Extended &C);
// The perpendicular bisector of P1 P2 (through the midpoint and P2 turned by +pi/2).
bool MittelsenkrechteGleichung(
    const TVektor &P1, const TVektor &P2, Extended &A, Extended &B, Extended &C);
// Signed distance of P from the line; a null normal (A, B) fails an assertion.
Extended AbstandPunktGleichung(const TVektor &P, Extended A, Extended B, Extended C);
// Signed distance of P from the line Q1 -> Q2 (positive on the left); the distance
// to Q1 when Q1 and Q2 coincide.
Extended AbstandPunktGerade(const TVektor &P, const TVektor &Q1, const TVektor &Q2);
Extended AbstandPunktStrecke(const TVektor &P, const TVektor &A, const TVektor &B);
Extended AbstandPunktBogen(const TVektor &P, const TVektor &M, const TVektor &S, Extended W);
// Foot of the perpendicular from P on the line; Z of P.
TVektor LotPunktGleichung(const TVektor &P, Extended A, Extended B, Extended C);
// Foot on the line Q1 Q2; Q1 when Q1 and Q2 coincide within 1e-8.
TVektor LotPunktGerade(const TVektor &P, const TVektor &Q1, const TVektor &Q2);
// Moves both end points by D along the unit left normal of A -> B; Z unchanged.
void ParalleleStrecke(TVektor &A, TVektor &B, Extended D);
// The point at XY distance L from B towards A; Z of A. B when L or the distance is null.
TVektor PunktImAbstand(const TVektor &A, const TVektor &B, Extended L);
// B + (A - B) L / Abstand2D(A, B), all three components; A when the distance is null.
TVektor PunktAufStrahl(const TVektor &A, const TVektor &B, Extended L);
// Basis + D1 + D2, Di of length L in the XY direction from P to Ni (null when Ni
// coincides with P within 0.001): the corner point of an offset at a vertex.
TVektor WinkelhalbierendePunkt(
    const TVektor &P, const TVektor &N1, const TVektor &N2, Extended L, const TVektor &Basis);

// --- Intersections ---------------------------------------------------------------------

// 1 with the crossing (X, Y); 0 parallel; -1 the same line. Two lines of opposite
// direction through the same points count as parallel unless they pass through
// the origin.
int SchnittGeradeGeradeKoeff(Extended A1, Extended B1, Extended C1, Extended A2, Extended B2,
    Extended C2, Extended &X, Extended &Y);
// The same for the lines through A1, A2 and through B1, B2; P = (x, y, 0).
int SchnittGeradeGerade(
    const TVektor &A1, const TVektor &A2, const TVektor &B1, const TVektor &B2, TVektor &P);
// 1 with P when the segments meet (a shared end point wins); 0 when the lines cross
// outside a segment (P the crossing); -1 the same line; -2 parallel. Anzahl is the
// count of the line intersection (or 1 for a shared end point).
int SchnittStreckeStrecke(const TVektor &A1, const TVektor &A2, const TVektor &B1,
    const TVektor &B2, Extended Tol, TVektor &P, int &Anzahl);
// -1 when A^2 + B^2 or R is zero (IsZero); 0 none; 1 tangent point; 2 points
// ordered by ascending X.
int SchnittGeradeKreisKoeff(Extended Mx, Extended My, Extended R, Extended A, Extended B,
    Extended C, Extended &X1, Extended &Y1, Extended &X2, Extended &Y2);
int SchnittGeradeKreis(
    const TVektor &P1, const TVektor &P2, const TVektor &M, Extended R, TVektor &S1, TVektor &S2);
// -1 identical circles, 0 none, 1 touching, 2 points ordered by X.
int SchnittKreisKreisKoeff(Extended M1x, Extended M1y, Extended R1, Extended M2x, Extended M2y,
    Extended R2, Extended &X1, Extended &Y1, Extended &X2, Extended &Y2);
int SchnittKreisKreis(
    const TVektor &M1, const TVektor &M2, Extended R1, Extended R2, TVektor &S1, TVektor &S2);
// The angles of an arc's start and end seen from its centre, exactly as Winkel(M, S)
// and Winkel(M, E) give them. An arc that keeps them hands them to the tests below,
// which otherwise take them again for every point they test (null: take them).
struct TBogenEndWinkel {
    Extended S = 0;
    Extended E = 0;
};

// The angle of a point seen from a centre, Winkel(M, P), kept with the offset P - M it
// was taken from (atan2 of extended numbers is the slow part of trimming offsets): it
// stands for the angle of another point only when that offset is the same to the bit.
struct TPunktWinkel {
    Extended Dx = std::numeric_limits<Extended>::quiet_NaN();
    Extended Dy = std::numeric_limits<Extended>::quiet_NaN();
    Extended W = 0;
    // The sign of a zero counts: atan2 tells +0 from -0.
    bool Passt(Extended X, Extended Y) const
    {
        return X == Dx && Y == Dy && (X != 0 || std::signbit(X) == std::signbit(Dx))
            && (Y != 0 || std::signbit(Y) == std::signbit(Dy));
    }
};

// The angles an intersection test took of the points it tested, handed to the steps
// that ask them again for the same points (the trimming of a joint analyses and cuts
// both elements at the intersection).
struct TSchnittWinkel {
    std::array<TPunktWinkel, 4> Punkte;
    int Anzahl = 0;

    void Merke(Extended Dx, Extended Dy, Extended W)
    {
        if (Anzahl < static_cast<int>(Punkte.size()))
            Punkte[static_cast<size_t>(Anzahl++)] = { Dx, Dy, W };
    }
    // std::atan2(Dy, Dx), from a kept angle when there is one for that offset.
    Extended Winkel(Extended Dx, Extended Dy) const
    {
        for (int i = 0; i < Anzahl; ++i)
            if (Punkte[static_cast<size_t>(i)].Passt(Dx, Dy))
                return Punkte[static_cast<size_t>(i)].W;
        return std::atan2(Dy, Dx);
    }
};

// The number of points where segment AB meets the arc, valid points first; -1 passed
// through for a degenerate line. Anzahl is the count of line and circle.
// Gemerkt (when given) receives the angles taken of the points tested on the arc.
int SchnittStreckeBogen(const TVektor &A, const TVektor &B, const TVektor &S, const TVektor &E,
    const TVektor &M, Extended R, Extended W, Extended Tol, TVektor &P1, TVektor &P2, int &Anzahl,
    const TBogenEndWinkel *Enden = nullptr, TSchnittWinkel *Gemerkt = nullptr);
// The same with the arc given first.
int SchnittBogenStrecke(const TVektor &S, const TVektor &E, const TVektor &M, const TVektor &B,
    const TVektor &A, Extended R, Extended W, Extended Tol, TVektor &P1, TVektor &P2, int &Anzahl,
    const TBogenEndWinkel *Enden = nullptr, TSchnittWinkel *Gemerkt = nullptr);
int SchnittBogenBogen(const TVektor &S1, const TVektor &E1, const TVektor &S2, const TVektor &E2,
    const TVektor &M1, const TVektor &M2, Extended R1, Extended R2, Extended W1, Extended W2,
    Extended Tol, TVektor &P1, TVektor &P2, int &Anzahl, const TBogenEndWinkel *Enden1 = nullptr,
    const TBogenEndWinkel *Enden2 = nullptr, TSchnittWinkel *Gemerkt = nullptr);

// --- Tests -------------------------------------------------------------------------------

bool LiegtAufStrecke(const TVektor &P, const TVektor &A, const TVektor &B, Extended Tol);
// Tol is a distance from the circle and a length along the arc; S = E is a full circle.
// Gemerkt (when given) receives the angle of P when it was taken.
bool PunktAufBogen(const TVektor &P, const TVektor &S, const TVektor &E, const TVektor &M,
    Extended Tol, bool Uhrzeigersinn, const TBogenEndWinkel *Enden = nullptr,
    TSchnittWinkel *Gemerkt = nullptr);

// --- Rectangles ----------------------------------------------------------------------------

// Corners of the rectangle about Z with half lengths HX, HY along its own axes, turned
// by W: local (-HX,-HY), (HX,-HY), (HX,HY), (-HX,HY); every corner has Z.z.
TPoint4 RechteckEcken(const TVektor &Z, Extended HX, Extended HY, Extended W);
// True when Q1 and Q2 complete P1 P2 to a rectangle; Laenge the side length, Art 1
// when Q1 lies on the left of P1 -> P2, 2 on the right.
bool IstRechteckSeite(const TVektor &P1, const TVektor &P2, const TVektor &Q1, const TVektor &Q2,
    int &Art, Extended &Laenge);

// --- Arcs and circles ----------------------------------------------------------------------

// 1 with the arc from P1 through P2 to P3; 0 when points coincide within 0.001 or are
// collinear. M.z = P1.z.
int BogenAus3Punkten(
    const TVektor &P1, const TVektor &P2, const TVektor &P3, TVektor &M, Extended &R, Extended &W);
// 1 with the arc leaving P1 in direction Tangente and ending in P2; 0 when the points
// coincide or P2 lies on the tangent. M.z = P1.z.
int BogenTangential(
    const TVektor &P1, const TVektor &P2, Extended Tangente, TVektor &M, Extended &R, Extended &W);
// 1 with centre and radius of the arc from P1 to P2 with sweep W. M.z = P1.z.
int BogenZentrum(const TVektor &P1, const TVektor &P2, Extended W, TVektor &M, Extended &R);
// The centres of the circles of radius R through P1 and P2: 0, 1 or 2; Z = P1.z.
int KreisMittelpunkte(const TVektor &P1, const TVektor &P2, Extended R, TVektor &M1, TVektor &M2);
// True with the points where the tangents from P touch the circle (M, R); false when P
// lies inside or on the circle.
bool TangentenPunkte(const TVektor &P, const TVektor &M, Extended R, TVektor &T1, TVektor &T2);
// Chords for an arc of radius R and sweep W whose sagitta stays within Tol, at least one
// per 5 degrees; 0 for R NaN or not positive.
int BogenSegmente(Extended R, Extended W, Extended Tol);
// The points of the elliptic arc or helix M + U cos t + V sin t + Nrm h(t) from Start to
// Ende with Umlaeufe extra turns; N chords (0: automatic, < 0: -N per full turn).
void BogenPunkte3D(const TVektor &U, const TVektor &V, const TVektor &M, const TVektor &Start,
    const TVektor &Ende, int Umlaeufe, int N, TVektorDynArray &Punkte);

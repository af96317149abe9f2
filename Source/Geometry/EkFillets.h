#pragma once
// Fillets between lines and circular arcs, the biarc between two points with given
// tangent directions, and the common tangent of two circles, all in the XY plane.
//
// A fillet result is the fillet centre, one tangent point on each element and the
// flag Rechts, true when the path turns clockwise at the corner (the fillet arc then
// runs clockwise). Arcs are given by points on them, their centre and the flag
// Uhrzeigersinn (true for a clockwise arc). Failure is the result 0; the outputs then
// keep their initial null values.

#include "Geometry/EkBasicGeometry.h"

// 1 with the fillet of radius R between the line P1 P2 and the line Q1 Q2 (P2 and Q1
// at the corner); 0 when the lines are parallel or the same. The tangent points need
// not lie on the given segments.
int VerrundungGeradeGerade(const TVektor &P1, const TVektor &P2, const TVektor &Q1,
    const TVektor &Q2, Extended R, TVektor &M, TVektor &T1, TVektor &T2, bool &Rechts);

// 1 with the fillet between the line L1 L2 (L2 at the corner) and the arc from A1 (at
// the corner) to A2 about M; MF the fillet centre, TL the tangent point on the line,
// TK on the arc; 0 when none exists.
int VerrundungGeradeKreis(const TVektor &L1, const TVektor &L2, const TVektor &A1,
    const TVektor &A2, const TVektor &M, bool Uhrzeigersinn, Extended R, TVektor &MF, TVektor &TL,
    TVektor &TK, bool &Rechts);

// 1 with the fillet between the arc P1 -> P2 about M1 and the arc P3 -> P4 about M2
// (P2 and P3 at the corner; P4 is not used); 0 when none exists.
int VerrundungKreisKreis(const TVektor &P1, const TVektor &P2, const TVektor &P3, const TVektor &P4,
    const TVektor &M1, const TVektor &M2, bool Uhrzeigersinn1, bool Uhrzeigersinn2, Extended R,
    TVektor &M, TVektor &T1, TVektor &T2, bool &Rechts);

// 1 with a biarc from P1 (leaving in direction W1) to P2 (arriving in direction W2):
// the joint J, the centres, the signed radii and the sweeps of the two arcs; 0 when
// no biarc is found (parallel tangents, or the normals do not meet in one point).
int Doppelbogen(const TVektor &P1, const TVektor &P2, Extended W1, Extended W2, TVektor &J,
    TVektor &M1, TVektor &M2, Extended &R1, Extended &R2, Extended &B1, Extended &B2);

// 1 with the touching points of the common tangent of the circles (M1, R1) and
// (M2, R2) nearest to the picked points P1 and P2, returned in P1 (on circle 1) and
// P2 (on circle 2); 0 when the centres coincide or no tangent exists.
int TangenteKreisKreis(
    const TVektor &M1, const TVektor &M2, Extended R1, Extended R2, TVektor &P1, TVektor &P2);

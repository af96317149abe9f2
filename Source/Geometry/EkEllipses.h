#pragma once
// Ellipses in the XY plane: distance from a point, intersections with a line, a circle
// and another ellipse, tangents, point-in-ellipse and the deviation of an approximating
// circular arc.
//
// An ellipse is given by its centre M and two semi-axis vectors U and V (X and Y used).
// EllipsenAchsen turns them into the semi-axis lengths A >= B and the direction of the
// major axis; the routines work in the ellipse's own frame (major axis along +X, centre
// at the origin: x^2/A^2 + y^2/B^2 = 1) and map their results back by turning by the
// major-axis angle and adding M. Points computed in that frame get Z = M.z.
//
// Failures are reported by the result (a count of 0 or -1, or false); broken
// preconditions fail an assertion. Zero tests use IstNull (|x| < 1e-12).

#include "Common/EkCommon.h"
#include "Geometry/EkVectorTypes.h"

// A = the longer of Laenge2D(U) and Laenge2D(V) (U on a tie), Winkel = its direction
// (ArcTan2), B = the other length. U and V are taken as perpendicular semi-axes.
void EllipsenAchsen(const TVektor &U, const TVektor &V, Extended &A, Extended &Winkel, Extended &B);

// Distance from (Px, Py) to the axis-parallel ellipse (A, B) about the origin, and its
// nearest point (X, Y). Callers pass the point reflected into the first quadrant. With
// A or B null: the distance from the origin and (X, Y) = (0, 0). Fails an assertion when
// the foot quartic yields no root.
Extended PunktEllipsenAbstand(
    Extended Px, Extended Py, Extended A, Extended B, Extended &X, Extended &Y);

// Distance from P to the ellipse (M, U, V) and the nearest point Q; -1 (Q the null
// vector) when the computation failed.
Extended AbstandPunktEllipse(
    const TVektor &P, const TVektor &M, const TVektor &U, const TVektor &V, TVektor &Q);

// True when P lies within Tol of M, or inside the ellipse (M, U, V) widened by Tol.
// U and V may be any conjugate semi-diameters; false when they are parallel.
bool PunktInEllipse(
    const TVektor &P, const TVektor &M, const TVektor &U, const TVektor &V, Extended Tol);

// W = Alpha P + Beta Q by least squares in three dimensions (the Gram system of P and Q);
// false (Alpha = Beta = 0) when P and Q are parallel.
bool ZerlegeVektor(
    const TVektor &W, const TVektor &P, const TVektor &Q, Extended &Alpha, Extended &Beta);

// The tangent La x + Lb y + Lc = 0 at the point P of the axis-parallel ellipse (A, B):
// La = P.x / A^2, Lb = P.y / B^2, Lc = -1; result 0, or -1 (nothing written) when A or B
// is null.
int EllipsenTangente(
    const TVektor &P, Extended A, Extended B, Extended &La, Extended &Lb, Extended &Lc);

// The two points where the tangents from P touch the ellipse (M, U, V); T1 is the one of
// the positive turn. False (T1, T2 the null vector) when P is not outside the ellipse or
// the ellipse is degenerate.
bool TangentenPunkteEllipse(const TVektor &P, const TVektor &M, const TVektor &U, const TVektor &V,
    TVektor &T1, TVektor &T2);

// The line La x + Lb y + Lc = 0 and the axis-parallel ellipse (A, B) about the origin:
// -1 when A is null (or the line is degenerate), else 0, 1 or 2 points ordered by X.
int SchnittEllipseGeradeKoeff(Extended A, Extended B, Extended La, Extended Lb, Extended Lc,
    Extended &X1, Extended &Y1, Extended &X2, Extended &Y2);

// The line through P1 and P2 and the ellipse (M, U, V); S1 is the point with the smaller
// coordinate along the major axis. Result as SchnittEllipseGeradeKoeff; places without a
// point hold M.
int SchnittEllipseGerade(const TVektor &M, const TVektor &U, const TVektor &V, const TVektor &P1,
    const TVektor &P2, TVektor &S1, TVektor &S2);

// The axis-parallel ellipse (A, B) about the origin and the circle (Cx, Cy, R): up to four
// points (Z = 0); result the count, -1 for a circular ellipse identical with the circle.
int SchnittEllipseKreisKoeff(
    Extended A, Extended B, Extended Cx, Extended Cy, Extended R, TPoint4 &Punkte);

// The ellipse (M, U, V) and the circle (C, R); places beyond the count hold M.
int SchnittEllipseKreis(const TVektor &M, const TVektor &U, const TVektor &V, Extended R,
    const TVektor &C, TPoint4 &Punkte);

// Two ellipses, reduced to an ellipse and a circle by stretching the first ellipse into a
// circle. Exact only when the axes of the two are parallel or perpendicular: otherwise the
// stretched semi-axes of the second are no longer perpendicular and the points are
// approximate. 0 when the first ellipse is degenerate.
int SchnittEllipseEllipse(const TVektor &M1, const TVektor &U1, const TVektor &V1,
    const TVektor &M2, const TVektor &U2, const TVektor &V2, TPoint4 &Punkte);

// The largest deviation between the circle (Cx, Cy, R) and the upper half of the
// axis-parallel ellipse (A, B) between X1 and X2: the distance of the point (Px, Py) from
// the ellipse, raised by |distance - R| at every foot of the circle's centre on the
// ellipse strictly between X1 and X2. Preconditions (assertions): A > 0, B > 0, B < A,
// 0 <= X1, X2 <= A, X1 <> X2, X1 <= Px <= X2 (after ordering X1, X2) and 0 <= Py <= B.
Extended EllipsenAbweichung(Extended A, Extended B, Extended Cx, Extended Cy, Extended Px,
    Extended Py, Extended X1, Extended X2, Extended R);

#pragma once
// Closed-form solvers for polynomial equations of degree one to four.
//
// Coefficients come from the highest power down. Every solver returns the number of
// real roots and writes them to its output parameters, which it first sets to 0.
// Zero tests use IstNull (|x| < 1e-12).
//
// Root order is part of the contract, because callers pick roots by position:
// - the quadratic returns X1 <= X2;
// - the cubic returns its roots in the order of the trigonometric formula, NOT sorted
//   (x^3 - 6x^2 + 11x - 6 gives 1, 3, 2);
// - the quartic and the biquadratic return their roots sorted ascending, and the places
//   beyond the count repeat the last root (X2 := X1 below 2 roots, X3 := X2 below 3,
//   X4 := X3 below 4).

#include "Common/EkCommon.h"

// A1 x + A0 = 0: 0 when IstNull(A1), else 1 with X = -A0 / A1.
int LoesungLinear(Extended A1, Extended A0, Extended &X);

// A2 x^2 + A1 x + A0 = 0; X1 <= X2. A double root counts once (X1 = X2, result 1).
// When IstNull(A2) the linear solver gives X1 and X2 := X1.
int LoesungQuadratisch(Extended A2, Extended A1, Extended A0, Extended &X1, Extended &X2);

// A3 x^3 + A2 x^2 + A1 x + A0 = 0; roots unsorted. With a double root the result is 2
// (X1 the simple root, X2 the double one) and X3 stays 0; with one real root X2 and X3
// stay 0. When IstNull(A3) the quadratic solver gives X1, X2 and X3 := X2.
int LoesungKubisch(
    Extended A3, Extended A2, Extended A1, Extended A0, Extended &X1, Extended &X2, Extended &X3);

// A4 x^4 + A3 x^3 + A2 x^2 + A1 x + A0 = 0 (Ferrari); roots sorted ascending and filled
// up. When IstNull(A4) the cubic solver is used (its roots then sorted as well).
int LoesungQuartisch(Extended A4, Extended A3, Extended A2, Extended A1, Extended A0, Extended &X1,
    Extended &X2, Extended &X3, Extended &X4);

// A4 x^4 + A2 x^2 + A0 = 0; roots sorted ascending and filled up.
int LoesungBiquadratisch(
    Extended A4, Extended A2, Extended A0, Extended &X1, Extended &X2, Extended &X3, Extended &X4);

// x^2 = V: 1 with X1 = X2 = 0 when IstNull(V); otherwise V must be positive (assertion)
// and the result is 2 with X1 = Sqrt V, X2 = -Sqrt V.
int WurzelPaar(Extended V, Extended &X1, Extended &X2);

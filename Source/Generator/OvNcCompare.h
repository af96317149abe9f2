#pragma once
// The comparison routines that order drilling steps, and the saw chord of grooves.
// Each comparison stores -1, 0 or 1 in Result, negates a non-zero result when Invert
// is set, and answers whether Result is not 0.

#include "Geometry/EkVectorTypes.h"

#include <QString>

bool NcCompareInt(int A, int B, bool Invert, int &Result);
// The sign of A - B; 0 when its magnitude is below Eps (the generation's NcEps).
bool NcCompareReal(Extended A, Extended B, Extended Eps, bool Invert, int &Result);
// X, then Y, then Z with Eps, each with its own invert flag.
bool NcCompareVektor(const TVektor &A, const TVektor &B, Extended Eps, bool InvertX, bool InvertY,
    bool InvertZ, int &Result);
// Tolerance 0.001; NaN equals NaN, a NaN A is smaller than a number.
bool NcCompareNaN(Extended A, Extended B, bool Invert, int &Result);
// Ordinal.
bool NcCompareString(const QString &A, const QString &B, bool Invert, int &Result);

// Half the length of the cut of a saw blade of radius R at depth D: 0 for D <= 0,
// sqrt(2RD - D²) below R, R from R on.
Extended SawChordHalf(Extended D, Extended R);

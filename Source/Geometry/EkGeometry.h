#pragma once
// Homogeneous coordinates of the geometry kernel: 4-vectors and 4x4 matrices of
// 80-bit floats, rotation/translation/scale builders, products and inverses,
// quaternions, the decomposition of a transform and a few space operations.
//
// Convention: row vectors. A vector is multiplied from the left (V' = V * M), row 3
// holds the translation and column 3 the perspective part. So the product A * B
// applied to a vector applies A first, then B.
//
// Everything here is a plain value on the stack; nothing allocates.

#include "Common/EkCommon.h"
#include "Geometry/EkVectorTypes.h"

#include <array>

// X, Y, Z, W. A point has W = 1, a direction W = 0. Nothing here divides by W.
using TVector4e = std::array<Extended, 4>;
// X, Y, Z: a vector without W.
using TVector3e = std::array<Extended, 3>;
// Four rows, indexed row first: M[row][column].
using TMatrix4e = std::array<TVector4e, 4>;

// Imaginary part X, Y, Z, then the real part W. A turn by a about the unit axis n is
// (n * sin(a/2); cos(a/2)).
struct TQuaternion4e {
    TVector3e ImagPart;
    Extended RealPart;
};

// The result of MatrixDecompose, indexed by TTransType. Rotations in radians.
enum TTransType {
    ttScaleX,
    ttScaleY,
    ttScaleZ,
    ttShearXY,
    ttShearXZ,
    ttShearYZ,
    ttRotateX,
    ttRotateY,
    ttRotateZ,
    ttTranslateX,
    ttTranslateY,
    ttTranslateZ,
    ttPerspectiveX,
    ttPerspectiveY,
    ttPerspectiveZ,
    ttPerspectiveW
};
using TTransformParams = std::array<Extended, 16>;

inline constexpr TMatrix4e IdentityMatrix4e
    = { { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } } };
inline constexpr TMatrix4e ZeroMatrix4e = {};
inline constexpr TVector3e XVector3e = { 1, 0, 0 };
inline constexpr TVector3e YVector3e = { 0, 1, 0 };
inline constexpr TVector3e ZVector3e = { 0, 0, 1 };
inline constexpr TQuaternion4e IdentityQuaternion = { { 0, 0, 0 }, 1 };
inline constexpr TVector4e NullVector4e = { 0, 0, 0, 0 };

// ---- Conversions ---------------------------------------------------------------

TVector4e ToVector4e(const TVektor &P); // a point: W = 1
TVector4e VektorToDirection4e(const TVektor &P); // a direction: W = 0
TVector4e MakeDirection4e(Extended X, Extended Y, Extended Z);
TVektor ToVektor(const TVector4e &V); // W is dropped, not divided by
TVektor ToVektor(const TVector3e &V);
TVector3e MakeVector3e(Extended X, Extended Y, Extended Z);
TVector3e VektorToVector3e(const TVektor &P);
TVector3e LerpVector3e(const TVector3e &A, const TVector3e &B, Extended T);

// ---- Matrix builders -----------------------------------------------------------

TMatrix4e RotMatrixXSinCos(Extended S, Extended C);
TMatrix4e RotMatrixYSinCos(Extended S, Extended C);
TMatrix4e RotMatrixZSinCos(Extended S, Extended C);
// A positive angle (radians) turns counter-clockwise about the axis in the right-hand
// sense: (1,0,0) * RotMatrixZ(pi/2) = (0,1,0). Exact at quarter turns.
TMatrix4e RotMatrixX(Extended A);
TMatrix4e RotMatrixY(Extended A);
TMatrix4e RotMatrixZ(Extended A);
TMatrix4e TranslationMatrix(const TVector4e &T); // W of T is ignored
TMatrix4e TranslationMatrix(const TVector3e &T);
TMatrix4e ScaleMatrix3e(const TVector3e &S);
// Turn by A (radians) about an axis through the origin. Beware: with row vectors a
// positive angle turns clockwise seen from the axis tip, the opposite sense to
// RotMatrixZ: (1,0,0,0) * RotMatrixAxis((0,0,1), pi/2) = (0,-1,0,0).
TMatrix4e RotMatrixAxis(const TVector3e &Axis, Extended A);

// ---- Matrix operations ---------------------------------------------------------

// R := A * B. The product is built in a temporary, so R may be A or B.
void MatrixMul(const TMatrix4e &A, const TMatrix4e &B, TMatrix4e &R);
void MatrixMulTo(const TMatrix4e &A, const TMatrix4e &B, TMatrix4e &R);
// Determinant of the 3x3 block with rows (A1 A2 A3), (B1 B2 B3), (C1 C2 C3).
Extended Det3x3(Extended A1, Extended A2, Extended A3, Extended B1, Extended B2, Extended B3,
    Extended C1, Extended C2, Extended C3);
Extended MatrixDeterminant(const TMatrix4e &M);
void MatrixAdjoint(TMatrix4e &M); // M := its adjugate (transposed cofactor matrix)
void MatrixScaleBy(TMatrix4e &M, Extended F);
// Inverts M in place. A singular matrix (|det| <= 1e-16) becomes the identity: no
// error is raised, callers that care test the determinant first.
void MatrixInvertieren(TMatrix4e &M);
// Inverse of a rotation times uniform scale plus translation; identity when the first
// row's linear part is null. R may be M.
void InvertRigidMatrix(const TMatrix4e &M, TMatrix4e &R);
TVector4e VectorMulMatrix(const TVector4e &V, const TMatrix4e &M);
TVektor TransformVektorMatrix(const TVektor &P, const TMatrix4e &M); // (P, 1) * M
TVektor InvTransformVektorMatrix(const TVektor &P, const TMatrix4e &M);

// ---- 4-vector and 3-vector operations ------------------------------------------

void AddVector4e(TVector4e &V, const TVector4e &W); // all four components
void SubVector4e(TVector4e &V, const TVector4e &W);
void CombineVector4e(TVector4e &V, const TVector4e &W, Extended T); // V := V + T*W
TVector4e CrossVector4e(const TVector4e &A, const TVector4e &B); // W = 0
// X, Y, Z divided by their length, W = 0, every component snapped (SnapUnit).
void NormalizeVector4e(TVector4e &V);
// Component-wise SameValue (relative 1e-16, at least 1e-16).
bool VektorEqual4e(const TVector4e &A, const TVector4e &B);
bool VektorEqual3e(const TVector3e &A, const TVector3e &B);
Extended Vector3eLength(const TVector3e &V);
Extended DotVector3e(const TVector3e &A, const TVector3e &B);
Extended DotVector4e(const TVector4e &A, const TVector4e &B);
// Plane[0]*P.x + Plane[1]*P.y + Plane[2]*P.z + Plane[3]; W of P is not used.
Extended PlaneValue(const TVector4e &Plane, const TVector4e &P);

// ---- Scalars -------------------------------------------------------------------

// X := 0 when |X| < 1e-15; X := +-1 when ||X| - 1| < 1e-15.
void SnapUnit(Extended &X);
// 0 when Eps > |X|; the sign of X when Eps > ||X| - 1|; else X.
Extended SnapValue(Extended X, Extended Eps);
Extended WinkelRadPi(Extended A); // radians into (-pi, pi]
Extended WinkelGrad180(Extended A); // degrees into (-180, 180]
// Degrees: 360 subtracted while A > Max, then 360 added while A < Min.
Extended WinkelGradBereich(Extended A, Extended Min, Extended Max);

// ---- Quaternions (angles in degrees) -------------------------------------------

TQuaternion4e QuatFromAxisAngle(const TVector3e &Axis, Extended A); // Axis not null
TQuaternion4e QuatMul(const TQuaternion4e &A, const TQuaternion4e &B); // Hamilton product
// Order 0..5 names the product of the three axis quaternions (rightmost acts first):
// 0 X*Y*Z, 1 X*Z*Y, 2 Y*X*Z, 3 Y*Z*X, 4 Z*X*Y, 5 Z*Y*X. Not normalised.
TQuaternion4e QuatFromEuler(int Order, Extended RX, Extended RY, Extended RZ);
Extended QuatLength(const TQuaternion4e &Q);
void QuatNormalize(TQuaternion4e &Q); // a zero quaternion becomes the identity
TQuaternion4e QuatSlerp(const TQuaternion4e &A, TQuaternion4e B, Extended T);
TMatrix4e QuatToMatrix(const TQuaternion4e &Q);
TQuaternion4e MatrixToQuat(const TMatrix4e &M);

// Splits M into scale, shear, rotation (X then Y then Z), translation and
// perspective. False for M[3][3] = 0 or a singular linear part; P is then
// unspecified.
bool MatrixDecompose(const TMatrix4e &M, TTransformParams &P);
// Interpolates two orientations given as turns about X, Y, Z (radians, applied in
// that order) along the shorter arc.
TVector3e InterpoliereDrehung(const TVector3e &A, const TVector3e &B, Extended T);

// ---- Space operations ----------------------------------------------------------

// V := V * RotMatrixAxis(Axis, A); W of Axis is not used.
void RotateVector4e(TVector4e &V, const TVector4e &Axis, Extended A);
// P turned by A (radians) about the line through AxisPoint along Direction. P
// unchanged for a null direction, P on the axis point or a null angle.
TVektor DreheUmGerade(
    const TVektor &P, const TVektor &Direction, const TVektor &AxisPoint, Extended A);
// Line P4 + t*D4 against the plane a*x + b*y + c*z + d = 0: 1 with the point written
// to *R (when given), 0 when parallel, -1 when the line lies in the plane.
int IntersectLinePlane4e(
    const TVector4e &P4, const TVector4e &D4, const TVector4e &Plane, TVector4e *R = nullptr);
// The intersection point; P itself when the line lies in the plane; KeinPunkt when
// the line is parallel to it.
TVektor SchnittGeradeEbene(const TVektor &P, const TVektor &Direction, const TVector4e &Plane);

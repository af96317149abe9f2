/*
 * Carries out transform arithmetic with free functions on small values; the only data they share
 * are constants. Points are lifted to four components, multiplied as rows by a matrix and lowered
 * again by dropping the last component. The general inverse is built from 3x3 minors: determinant
 * first, then adjugate, then scaling. Interpolating an orientation turns angles into quaternions,
 * blends them, converts the blend to a matrix and reads the angles back by decomposition. Units
 * change on that path: matrix builders and decomposition work in radians, the quaternion builders
 * in degrees.
 */
#include "Geometry/EkGeometry.h"

#include "Geometry/EkBasicGeometry.h"

#include <cmath>

namespace
{

constexpr Extended ZweiPi = 2 * Pi;
constexpr Extended GradProRad = 180 / Pi;

// Angles beyond this are first reduced with a remainder: stepping by whole turns
// would take too long or, past about 1e19, never change the value at all.
constexpr Extended GrosserWinkel = 1e6L;

// Transposes in place. The inner loop starts right of the diagonal so that each pair is swapped
// once; running over all pairs would swap everything back.
void Transponiere(TMatrix4e &M)
{
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            std::swap(M[i][j], M[j][i]);
}

// Length of the X, Y, Z part; W is left out so that a point and a direction measure alike.
Extended Laenge3(const TVector4e &V)
{
    return std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
}

} // namespace

// ---- Conversions ---------------------------------------------------------------

TVector4e ToVector4e(const TVektor &P)
{
    // W = 1 lets row 3 of a matrix, the translation, act on the point.
    return { P.x, P.y, P.z, 1 };
}

TVector4e VektorToDirection4e(const TVektor &P)
{
    // W = 0 cancels row 3 of a matrix, so translations leave a direction unchanged.
    return { P.x, P.y, P.z, 0 };
}

TVector4e MakeDirection4e(Extended X, Extended Y, Extended Z)
{
    return { X, Y, Z, 0 };
}

TVektor ToVektor(const TVector4e &V)
{
    return { V[0], V[1], V[2] };
}

TVektor ToVektor(const TVector3e &V)
{
    return { V[0], V[1], V[2] };
}

TVector3e MakeVector3e(Extended X, Extended Y, Extended Z)
{
    return { X, Y, Z };
}

TVector3e VektorToVector3e(const TVektor &P)
{
    return { P.x, P.y, P.z };
}

TVector3e LerpVector3e(const TVector3e &A, const TVector3e &B, Extended T)
{
    return { A[0] + T * (B[0] - A[0]), A[1] + T * (B[1] - A[1]), A[2] + T * (B[2] - A[2]) };
}

// ---- Matrix builders -----------------------------------------------------------

TMatrix4e RotMatrixXSinCos(Extended S, Extended C)
{
    // The sine stands above the diagonal because vectors are rows: (0,1,0) picks out row 1 and
    // becomes (0, C, S). S and C are taken as given, without a test that they belong to one angle.
    TMatrix4e M = ZeroMatrix4e;
    M[0][0] = 1;
    M[1][1] = C;
    M[1][2] = S;
    M[2][1] = -S;
    M[2][2] = C;
    M[3][3] = 1;
    return M;
}

TMatrix4e RotMatrixYSinCos(Extended S, Extended C)
{
    TMatrix4e M = ZeroMatrix4e;
    M[0][0] = C;
    // The signs are mirrored against the X and Z builders, since the positive turn about Y leads
    // from Z to X: (0,0,1) becomes (S, 0, C).
    M[0][2] = -S;
    M[1][1] = 1;
    M[2][0] = S;
    M[2][2] = C;
    M[3][3] = 1;
    return M;
}

TMatrix4e RotMatrixZSinCos(Extended S, Extended C)
{
    TMatrix4e M = ZeroMatrix4e;
    M[0][0] = C;
    M[0][1] = S;
    M[1][0] = -S;
    M[1][1] = C;
    M[2][2] = 1;
    M[3][3] = 1;
    return M;
}

TMatrix4e RotMatrixX(Extended A)
{
    Extended s, c;
    SinCosRad(A, s, c);
    return RotMatrixXSinCos(s, c);
}

TMatrix4e RotMatrixY(Extended A)
{
    Extended s, c;
    SinCosRad(A, s, c);
    return RotMatrixYSinCos(s, c);
}

TMatrix4e RotMatrixZ(Extended A)
{
    Extended s, c;
    SinCosRad(A, s, c);
    return RotMatrixZSinCos(s, c);
}

TMatrix4e TranslationMatrix(const TVector4e &T)
{
    TMatrix4e M = IdentityMatrix4e;
    // Row 3 is multiplied by the W of the vector, so this shift moves points and not directions.
    M[3][0] = T[0];
    M[3][1] = T[1];
    M[3][2] = T[2];
    return M;
}

TMatrix4e TranslationMatrix(const TVector3e &T)
{
    TMatrix4e M = IdentityMatrix4e;
    M[3][0] = T[0];
    M[3][1] = T[1];
    M[3][2] = T[2];
    return M;
}

TMatrix4e ScaleMatrix3e(const TVector3e &S)
{
    TMatrix4e M = IdentityMatrix4e;
    M[0][0] = S[0];
    M[1][1] = S[1];
    M[2][2] = S[2];
    return M;
}

TMatrix4e RotMatrixAxis(const TVector3e &Axis, Extended A)
{
    // The axis may have any length except 0, which would be the divisor here.
    const Extended f = 1 / Vector3eLength(Axis);
    const Extended x = Axis[0] * f;
    const Extended y = Axis[1] * f;
    const Extended z = Axis[2] * f;
    Extended s, c;
    SinCosRad(A, s, c);
    const Extended t = 1 - c;

    // The textbook matrix for column vectors, used as it stands with row vectors:
    // hence the clockwise sense (see the header).
    TMatrix4e M = ZeroMatrix4e;
    M[0][0] = t * x * x + c;
    M[0][1] = t * x * y - z * s;
    M[0][2] = t * x * z + y * s;
    M[1][0] = t * x * y + z * s;
    M[1][1] = t * y * y + c;
    M[1][2] = t * y * z - x * s;
    M[2][0] = t * x * z - y * s;
    M[2][1] = t * y * z + x * s;
    M[2][2] = t * z * z + c;
    M[3][3] = 1;
    return M;
}

// ---- Matrix operations ---------------------------------------------------------

void MatrixMul(const TMatrix4e &A, const TMatrix4e &B, TMatrix4e &R)
{
    // Writing element by element straight into R would read already overwritten
    // elements when R is A or B; the temporary lives on the stack.
    TMatrix4e P;
    // Each element is row i of A times column j of B, which makes A act first on a row vector.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            P[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j] + A[i][3] * B[3][j];
    R = P;
}

void MatrixMulTo(const TMatrix4e &A, const TMatrix4e &B, TMatrix4e &R)
{
    // Same result as MatrixMul, including the freedom to pass A or B as R.
    MatrixMul(A, B, R);
}

Extended Det3x3(Extended A1, Extended A2, Extended A3, Extended B1, Extended B2, Extended B3,
    Extended C1, Extended C2, Extended C3)
{
    // Expansion along the first row; the middle term carries the minus sign.
    return A1 * (B2 * C3 - B3 * C2) - A2 * (B1 * C3 - B3 * C1) + A3 * (B1 * C2 - B2 * C1);
}

namespace
{

// Minor of M without row r and column c.
Extended Minor(const TMatrix4e &M, int r, int c)
{
    // The nine remaining elements are gathered row by row, the order in which Det3x3 expects its
    // arguments.
    Extended v[9];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == r)
            continue;
        for (int j = 0; j < 4; ++j)
            if (j != c)
                v[n++] = M[i][j];
    }
    return Det3x3(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

} // namespace

Extended MatrixDeterminant(const TMatrix4e &M)
{
    // Expansion along row 0 with alternating signs, one 3x3 minor for each column.
    return M[0][0] * Minor(M, 0, 0) - M[0][1] * Minor(M, 0, 1) + M[0][2] * Minor(M, 0, 2)
        - M[0][3] * Minor(M, 0, 3);
}

void MatrixAdjoint(TMatrix4e &M)
{
    // A second matrix is needed because each cofactor reads nine elements of the unchanged M.
    TMatrix4e A;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Row and column are swapped in the call, which transposes the result. M times this
            // matrix is then the determinant times the identity, the relation MatrixInvertieren
            // relies on.
            const Extended m = Minor(M, j, i); // transposed cofactor
            A[i][j] = ((i + j) % 2 == 0) ? m : -m;
        }
    M = A;
}

void MatrixScaleBy(TMatrix4e &M, Extended F)
{
    for (auto &row : M)
        for (auto &e : row)
            e *= F;
}

void MatrixInvertieren(TMatrix4e &M)
{
    // Has to be taken before MatrixAdjoint overwrites M.
    const Extended d = MatrixDeterminant(M);
    // The bound is absolute, so plain smallness counts as singular too: a uniform scale of 1e-6
    // has the determinant 1e-18 and yields the identity.
    if (std::fabs(d) <= TolSameValue) {
        M = IdentityMatrix4e;
        return;
    }
    MatrixAdjoint(M);
    MatrixScaleBy(M, 1 / d);
}

void InvertRigidMatrix(const TMatrix4e &M, TMatrix4e &R)
{
    // Squared length of row 0, which is the square of the uniform scale. The other rows are
    // assumed to have the same length and to be perpendicular; neither is tested.
    const Extended s = M[0][0] * M[0][0] + M[0][1] * M[0][1] + M[0][2] * M[0][2];
    if (std::fabs(s) <= TolSameValue) {
        R = IdentityMatrix4e;
        return;
    }
    TMatrix4e I;
    for (int i = 0; i < 3; ++i) {
        // For a rotation times k the inverse is the transpose divided by k squared. With scale 2,
        // s is 4 and a diagonal element 2 becomes 2 / 4 = 0.5.
        for (int j = 0; j < 3; ++j)
            I[i][j] = M[j][i] / s;
        I[i][3] = 0;
    }
    I[3][3] = 1;
    for (int j = 0; j < 3; ++j)
        I[3][j] = -(I[0][j] * M[3][0] + I[1][j] * M[3][1] + I[2][j] * M[3][2]);
    R = I;
}

TVector4e VectorMulMatrix(const TVector4e &V, const TMatrix4e &M)
{
    TVector4e R;
    for (int j = 0; j < 4; ++j)
        R[j] = V[0] * M[0][j] + V[1] * M[1][j] + V[2] * M[2][j] + V[3] * M[3][j];
    return R;
}

TVektor TransformVektorMatrix(const TVektor &P, const TMatrix4e &M)
{
    // The resulting W is dropped, so a perspective part in M does not divide the point.
    return ToVektor(VectorMulMatrix(ToVector4e(P), M));
}

TVektor InvTransformVektorMatrix(const TVektor &P, const TMatrix4e &M)
{
    // The inverse is computed anew on every call, on a copy that leaves M unchanged. For a
    // singular M it is the identity and P comes back as it was.
    TMatrix4e I = M;
    MatrixInvertieren(I);
    return TransformVektorMatrix(P, I);
}

// ---- 4-vector and 3-vector operations ------------------------------------------

void AddVector4e(TVector4e &V, const TVector4e &W)
{
    for (int i = 0; i < 4; ++i)
        V[i] += W[i];
}

void SubVector4e(TVector4e &V, const TVector4e &W)
{
    // W takes part: the difference of two points has W = 0 and so is a direction, and adding a
    // point to it restores W = 1.
    for (int i = 0; i < 4; ++i)
        V[i] -= W[i];
}

void CombineVector4e(TVector4e &V, const TVector4e &W, Extended T)
{
    for (int i = 0; i < 4; ++i)
        V[i] += T * W[i];
}

TVector4e CrossVector4e(const TVector4e &A, const TVector4e &B)
{
    // Right-handed: X cross Y gives Z. The W of both inputs is ignored.
    return { A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0], 0 };
}

void NormalizeVector4e(TVector4e &V)
{
    // X, Y and Z must not all be 0, because their length is the divisor.
    const Extended l = Laenge3(V);
    V[0] /= l;
    V[1] /= l;
    V[2] /= l;
    V[3] = 0;
    // Snapping removes rounding residue, so an axis-parallel vector ends with exact 0 and 1
    // components.
    for (auto &e : V)
        SnapUnit(e);
}

bool VektorEqual4e(const TVector4e &A, const TVector4e &B)
{
    return SameValue(A[0], B[0]) && SameValue(A[1], B[1]) && SameValue(A[2], B[2])
        && SameValue(A[3], B[3]);
}

bool VektorEqual3e(const TVector3e &A, const TVector3e &B)
{
    return SameValue(A[0], B[0]) && SameValue(A[1], B[1]) && SameValue(A[2], B[2]);
}

Extended Vector3eLength(const TVector3e &V)
{
    return std::sqrt(DotVector3e(V, V));
}

Extended DotVector3e(const TVector3e &A, const TVector3e &B)
{
    return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
}

Extended DotVector4e(const TVector4e &A, const TVector4e &B)
{
    return A[0] * B[0] + A[1] * B[1] + A[2] * B[2] + A[3] * B[3];
}

Extended PlaneValue(const TVector4e &Plane, const TVector4e &P)
{
    // Zero on the plane, with opposite signs on its two sides. It is a distance only if the normal
    // has length 1; otherwise it is scaled by that length.
    return Plane[0] * P[0] + Plane[1] * P[1] + Plane[2] * P[2] + Plane[3];
}

// ---- Scalars -------------------------------------------------------------------

void SnapUnit(Extended &X)
{
    constexpr Extended eps = 1e-15L;
    if (std::fabs(X) < eps)
        X = 0;
    else if (std::fabs(std::fabs(X) - 1) < eps)
        X = X < 0 ? -1 : 1;
}

Extended SnapValue(Extended X, Extended Eps)
{
    // Zero is tested first and wins when Eps is so large that both tests would hold. With Eps
    // 0.01, 0.995 becomes 1, -0.995 becomes -1 and 0.5 stays.
    if (Eps > std::fabs(X))
        return 0;
    if (Eps > std::fabs(std::fabs(X) - 1))
        return X < 0 ? -1 : (X > 0 ? 1 : 0);
    return X;
}

Extended WinkelRadPi(Extended A)
{
    // The remainder lies between minus and plus half a turn, so the loops have at most an edge
    // correction left. For an infinite A it is NaN, on which both loops end at once.
    if (std::fabs(A) > GrosserWinkel)
        A = std::remainder(A, ZweiPi);
    while (A > Pi)
        A -= ZweiPi;
    // The equality here moves -pi to +pi, so a half turn has one representation. An angle of 3/2
    // pi has already become -pi/2 in the loop above.
    while (A <= -Pi)
        A += ZweiPi;
    return A;
}

Extended WinkelGrad180(Extended A)
{
    if (std::fabs(A) > GrosserWinkel)
        A = std::remainder(A, Extended(360));
    while (A > 180)
        A -= 360;
    // As in WinkelRadPi, the lower end is excluded: -180 becomes 180, and 540 also ends at 180.
    while (A <= -180)
        A += 360;
    return A;
}

Extended WinkelGradBereich(Extended A, Extended Min, Extended Max)
{
    if (std::fabs(A) > GrosserWinkel)
        A = std::remainder(A, Extended(360));
    while (A > Max)
        A -= 360;
    // This loop has the last word. If the range is narrower than 360 the result may lie above Max:
    // for 0 to 90, an A of 100 goes to -260 and back to 100.
    while (A < Min)
        A += 360;
    return A;
}

// ---- Quaternions ---------------------------------------------------------------

TQuaternion4e QuatFromAxisAngle(const TVector3e &Axis, Extended A)
{
    Extended s, c;
    // A quaternion holds half the angle: 90 degrees about Z gives (0, 0, 0.7071; 0.7071). Dividing
    // the sine by the axis length below admits axes of any length but 0.
    SinCosGrad(A / 2, s, c);
    const Extended f = s / Vector3eLength(Axis);
    return { { Axis[0] * f, Axis[1] * f, Axis[2] * f }, c };
}

TQuaternion4e QuatMul(const TQuaternion4e &A, const TQuaternion4e &B)
{
    // The order of the factors matters: B turns first, then A. As matrices for row vectors the
    // order reverses: the matrix of QuatMul(A, B) is the matrix of B times the matrix of A.
    const Extended ax = A.ImagPart[0], ay = A.ImagPart[1], az = A.ImagPart[2], aw = A.RealPart;
    const Extended bx = B.ImagPart[0], by = B.ImagPart[1], bz = B.ImagPart[2], bw = B.RealPart;
    TQuaternion4e R;
    R.RealPart = aw * bw - ax * bx - ay * by - az * bz;
    R.ImagPart[0] = aw * bx + ax * bw + ay * bz - az * by;
    R.ImagPart[1] = aw * by + ay * bw + az * bx - ax * bz;
    R.ImagPart[2] = aw * bz + az * bw + ax * by - ay * bx;
    return R;
}

namespace
{

// The middle rotation of each order (0 = X, 1 = Y, 2 = Z) and its three factors.
struct TEulerOrder {
    // Axis of the middle factor, equal to Faktor[1]; a quarter turn about it brings the two outer
    // axes into line.
    int Mitte;
    // Axis indices of the product from left to right, so the last one turns first.
    int Faktor[3];
};
// The row number is the Order argument of QuatFromEuler, so rows must not be rearranged.
constexpr TEulerOrder EulerOrders[6] = {
    { 1, { 0, 1, 2 } }, // X*Y*Z
    { 2, { 0, 2, 1 } }, // X*Z*Y
    { 0, { 1, 0, 2 } }, // Y*X*Z
    { 2, { 1, 2, 0 } }, // Y*Z*X
    { 0, { 2, 0, 1 } }, // Z*X*Y
    { 1, { 2, 1, 0 } }, // Z*Y*X
};

TQuaternion4e EulerProdukt(const TEulerOrder &Order, const Extended (&R)[3])
{
    // R is indexed by axis, not by place in the product; the order comes in only through Faktor.
    const TQuaternion4e q[3] = { QuatFromAxisAngle(XVector3e, R[0]),
        QuatFromAxisAngle(YVector3e, R[1]), QuatFromAxisAngle(ZVector3e, R[2]) };
    return QuatMul(q[Order.Faktor[0]], QuatMul(q[Order.Faktor[1]], q[Order.Faktor[2]]));
}

} // namespace

TQuaternion4e QuatFromEuler(int Order, Extended RX, Extended RY, Extended RZ)
{
    // Order indexes the table directly below.
    EK_ASSERT(Order >= 0 && Order <= 5);
    const TEulerOrder &o = EulerOrders[Order];
    Extended r[3] = { RX, RY, RZ };
    if (SameValue(std::fabs(r[o.Mitte]), 90)) {
        // Gimbal lock: the product alone is ambiguous there, so take the midway of
        // the two neighbouring orientations.
        const Extended mitte = r[o.Mitte];
        // Only the local copy is shifted, by 0.001 degrees to either side. For a middle angle of
        // 90 the products are built at 89.999 and 90.001 and blended half and half.
        r[o.Mitte] = mitte - 0.001L;
        const TQuaternion4e a = EulerProdukt(o, r);
        r[o.Mitte] = mitte + 0.001L;
        const TQuaternion4e b = EulerProdukt(o, r);
        return QuatSlerp(a, b, 0.5L);
    }
    return EulerProdukt(o, r);
}

Extended QuatLength(const TQuaternion4e &Q)
{
    return std::sqrt(DotVector3e(Q.ImagPart, Q.ImagPart) + Q.RealPart * Q.RealPart);
}

void QuatNormalize(TQuaternion4e &Q)
{
    const Extended l = QuatLength(Q);
    if (IsZero(l)) {
        Q = IdentityQuaternion;
        return;
    }
    for (auto &e : Q.ImagPart)
        e /= l;
    Q.RealPart /= l;
}

TQuaternion4e QuatSlerp(const TQuaternion4e &A, TQuaternion4e B, Extended T)
{
    // For unit quaternions this is the cosine of the angle between them, which is half the turn
    // that separates the orientations. Inputs are expected to have length 1.
    Extended d = DotVector3e(A.ImagPart, B.ImagPart) + A.RealPart * B.RealPart;
    if (d < 0) { // the shorter arc
        // A quaternion and its negative stand for the same orientation. Negating B, a copy, makes
        // the cosine positive and picks the smaller turn.
        for (auto &e : B.ImagPart)
            e = -e;
        B.RealPart = -B.RealPart;
        d = -d;
    }
    Extended w1, w2;
    if (SameValue(d, 1)) {
        // The sine below goes to 0 for equal orientations, so linear weights replace the division.
        w1 = 1 - T;
        w2 = T;
    } else {
        // Example: from no turn to 90 degrees about Z, theta is 45 degrees. At T = 0.5 both
        // weights are sin 22.5 / sin 45 = 0.5412, giving (0, 0, 0.3827; 0.9239), a turn of 45
        // degrees.
        const Extended theta = std::acos(d);
        const Extended s = std::sin(theta);
        w1 = std::sin((1 - T) * theta) / s;
        w2 = std::sin(T * theta) / s;
    }
    TQuaternion4e R;
    for (int i = 0; i < 3; ++i)
        R.ImagPart[i] = w1 * A.ImagPart[i] + w2 * B.ImagPart[i];
    R.RealPart = w1 * A.RealPart + w2 * B.RealPart;
    // Takes out the length error of the linear weights and of rounding.
    QuatNormalize(R);
    return R;
}

TMatrix4e QuatToMatrix(const TQuaternion4e &Q)
{
    TQuaternion4e n = Q;
    // The formulas below hold for length 1 only. A zero quaternion turns into the identity here
    // and so gives the identity matrix.
    QuatNormalize(n);
    const Extended x = n.ImagPart[0], y = n.ImagPart[1], z = n.ImagPart[2], w = n.RealPart;
    TMatrix4e M = ZeroMatrix4e;
    M[0][0] = 1 - 2 * (y * y + z * z);
    // The sign of w fits row vectors: 90 degrees about Z gives 2 * 0.5 = 1, so (1,0,0) goes to
    // (0,1,0). That is the sense of RotMatrixZ, not of RotMatrixAxis.
    M[0][1] = 2 * (x * y + w * z);
    M[0][2] = 2 * (x * z - w * y);
    M[1][0] = 2 * (x * y - w * z);
    M[1][1] = 1 - 2 * (x * x + z * z);
    M[1][2] = 2 * (y * z + w * x);
    M[2][0] = 2 * (x * z + w * y);
    M[2][1] = 2 * (y * z - w * x);
    M[2][2] = 1 - 2 * (x * x + y * y);
    M[3][3] = 1;
    return M;
}

TQuaternion4e MatrixToQuat(const TMatrix4e &M)
{
    TQuaternion4e Q;
    Extended &x = Q.ImagPart[0], &y = Q.ImagPart[1], &z = Q.ImagPart[2], &w = Q.RealPart;
    // For a pure rotation this is 4 w squared. Then s is 4 w, and each difference of mirrored
    // elements, such as 4 w x, yields its component when divided by s. Scale or shear in M is not
    // removed beforehand.
    const Extended f = 1 + M[0][0] + M[1][1] + M[2][2];
    if (f > 1e-30L) {
        const Extended s = 2 * std::sqrt(f);
        x = (M[1][2] - M[2][1]) / s;
        y = (M[2][0] - M[0][2]) / s;
        z = (M[0][1] - M[1][0]) / s;
        w = s / 4;
    } else {
        // Near a half turn the trace form loses all precision: start from the
        // largest diagonal element instead.
        auto wurzel = [](Extended v) { return std::sqrt(std::fmax(v, 1e-30L)); };
        // The largest diagonal element belongs to the largest imaginary component, which keeps the
        // divisor well away from 0. A half turn about X has the diagonal 1, -1, -1: u is 2, x is 1
        // and the rest is 0.
        if (M[0][0] > M[1][1] && M[0][0] > M[2][2]) {
            const Extended u = wurzel(1 + M[0][0] - M[1][1] - M[2][2]);
            const Extended k = 1 / (2 * u);
            x = u / 2;
            y = (M[0][1] + M[1][0]) * k;
            z = (M[2][0] + M[0][2]) * k;
            w = (M[1][2] - M[2][1]) * k;
        } else if (M[1][1] > M[2][2]) {
            const Extended u = wurzel(1 + M[1][1] - M[0][0] - M[2][2]);
            const Extended k = 1 / (2 * u);
            y = u / 2;
            x = (M[0][1] + M[1][0]) * k;
            z = (M[1][2] + M[2][1]) * k;
            w = (M[2][0] - M[0][2]) * k;
        } else {
            const Extended u = wurzel(1 + M[2][2] - M[0][0] - M[1][1]);
            const Extended k = 1 / (2 * u);
            z = u / 2;
            x = (M[2][0] + M[0][2]) * k;
            y = (M[1][2] + M[2][1]) * k;
            w = (M[0][1] - M[1][0]) * k;
        }
    }
    QuatNormalize(Q);
    return Q;
}

bool MatrixDecompose(const TMatrix4e &M, TTransformParams &P)
{
    TMatrix4e L = M;
    if (L[3][3] == 0)
        return false;
    // Kept apart because the loop also divides L[3][3] itself, which would change the divisor on
    // the way.
    const Extended norm = L[3][3];
    for (auto &row : L)
        for (auto &e : row)
            e /= norm;

    // The perspective-free copy must be invertible.
    TMatrix4e pmat = L;
    for (int i = 0; i < 3; ++i)
        pmat[i][3] = 0;
    pmat[3][3] = 1;
    if (MatrixDeterminant(pmat) == 0)
        return false;

    if (L[0][3] != 0 || L[1][3] != 0 || L[2][3] != 0) {
        // Solve for the perspective row: the right-hand side times the transposed
        // inverse of the perspective-free matrix.
        const TVector4e rechts = { L[0][3], L[1][3], L[2][3], L[3][3] };
        TMatrix4e inv = pmat;
        MatrixInvertieren(inv);
        // The unknown row p satisfies pmat * p = rechts with both as columns. Written for row
        // vectors this is rechts times the transposed inverse.
        Transponiere(inv);
        const TVector4e persp = VectorMulMatrix(rechts, inv);
        // Indexing by offset relies on the consecutive order of the perspective entries in
        // TTransType; translation and scale below do the same.
        for (int i = 0; i < 4; ++i)
            P[ttPerspectiveX + i] = persp[i];
        L[0][3] = L[1][3] = L[2][3] = 0;
        L[3][3] = 1;
    } else {
        for (int i = 0; i < 4; ++i)
            P[ttPerspectiveX + i] = 0;
    }

    for (int i = 0; i < 3; ++i) {
        P[ttTranslateX + i] = L[3][i];
        L[3][i] = 0;
    }

    // Scale and shear by Gram-Schmidt on the rows of the linear part.
    TVector3e row[3];
    for (int i = 0; i < 3; ++i)
        row[i] = { L[i][0], L[i][1], L[i][2] };
    auto teile = [](TVector3e &v, Extended f) {
        for (auto &e : v)
            e /= f;
    };
    auto abziehen = [](TVector3e &v, const TVector3e &w, Extended f) {
        for (int i = 0; i < 3; ++i)
            v[i] -= f * w[i];
    };

    // Each row is normalised before the next is projected onto it, as a dot product measures the
    // share along a row only if that has length 1. The order of these steps is therefore fixed.
    P[ttScaleX] = Vector3eLength(row[0]);
    teile(row[0], P[ttScaleX]);
    P[ttShearXY] = DotVector3e(row[0], row[1]);
    abziehen(row[1], row[0], P[ttShearXY]);
    P[ttScaleY] = Vector3eLength(row[1]);
    teile(row[1], P[ttScaleY]);
    // Shear is stored relative to the row's own scale. Rows (2,0,0) and (3,4,0) give scales 2 and
    // 4 and shear 3 / 4 = 0.75; back again, 4 * (0.75 * (1,0,0) + (0,1,0)) is (3,4,0).
    P[ttShearXY] /= P[ttScaleY];
    P[ttShearXZ] = DotVector3e(row[0], row[2]);
    abziehen(row[2], row[0], P[ttShearXZ]);
    // Taken after the share along row 0 has been removed, so the two shears do not count the same
    // part twice.
    P[ttShearYZ] = DotVector3e(row[1], row[2]);
    abziehen(row[2], row[1], P[ttShearYZ]);
    P[ttScaleZ] = Vector3eLength(row[2]);
    teile(row[2], P[ttScaleZ]);
    P[ttShearXZ] /= P[ttScaleZ];
    P[ttShearYZ] /= P[ttScaleZ];

    // A mirrored frame: the scales carry the reflection.
    const TVector4e r1 = { row[1][0], row[1][1], row[1][2], 0 };
    const TVector4e r2 = { row[2][0], row[2][1], row[2][2], 0 };
    const TVector4e kreuz = CrossVector4e(r1, r2);
    // The triple product of the orthonormal rows is 1 for a rotation and -1 for a mirrored frame.
    // Negating scales and rows together leaves the product and the shears valid: a mirror in X
    // becomes scales -1, -1, -1 with a half turn about X.
    if (row[0][0] * kreuz[0] + row[0][1] * kreuz[1] + row[0][2] * kreuz[2] < 0) {
        for (int i = 0; i < 3; ++i) {
            P[ttScaleX + i] = -P[ttScaleX + i];
            for (auto &e : row[i])
                e = -e;
        }
    }

    // Rotation for RotateX, then RotateY, then RotateZ (row vectors).
    const Extended x = -row[0][2];
    // Rounding can leave |x| a hair above 1 for a quarter turn about Y; the root of
    // a negative number would make the whole rotation NaN.
    P[ttRotateY] = std::atan2(x, std::sqrt(std::fmax(Extended(0), 1 - x * x)));
    // Both elements contain the cosine of the Y angle as a factor. It is not negative, because
    // RotateY lies within a quarter turn either way, so it cancels without changing the quadrant;
    // the same holds for RotateZ.
    P[ttRotateX] = std::atan2(row[1][2], row[2][2]);
    P[ttRotateZ] = std::atan2(row[0][1], row[0][0]);
    return true;
}

TVector3e InterpoliereDrehung(const TVector3e &A, const TVector3e &B, Extended T)
{
    // Equal inputs come back with their own numbers. Otherwise the angles are derived anew even
    // for T = 0: an X turn of 270 degrees returns as -90.
    if (VektorEqual3e(A, B))
        return A;
    // Order 5 is the product Z*Y*X, in which X turns first, matching the angles MatrixDecompose
    // reads out.
    const TQuaternion4e qa
        = QuatFromEuler(5, A[0] * GradProRad, A[1] * GradProRad, A[2] * GradProRad);
    const TQuaternion4e qb
        = QuatFromEuler(5, B[0] * GradProRad, B[1] * GradProRad, B[2] * GradProRad);
    TTransformParams p;
    // The result needs no test: the matrix of a normalised quaternion has 1 at M[3][3] and a
    // determinant of about 1.
    MatrixDecompose(QuatToMatrix(QuatSlerp(qa, qb, T)), p);
    return { p[ttRotateX], p[ttRotateY], p[ttRotateZ] };
}

// ---- Space operations ----------------------------------------------------------

void RotateVector4e(TVector4e &V, const TVector4e &Axis, Extended A)
{
    // W passes through unchanged, as row and column 3 of the rotation are those of the identity.
    // The axis must not be null.
    V = VectorMulMatrix(V, RotMatrixAxis({ Axis[0], Axis[1], Axis[2] }, A));
}

TVektor DreheUmGerade(
    const TVektor &P, const TVektor &Direction, const TVektor &AxisPoint, Extended A)
{
    TVector4e v = ToVector4e(P);
    // Moves the axis point to the origin, since RotMatrixAxis turns about lines through it. W
    // becomes 0 and returns to 1 with the addition at the end.
    SubVector4e(v, ToVector4e(AxisPoint));
    const TVector4e d = VektorToDirection4e(Direction);
    // A null direction has to leave here, before its length becomes a divisor in RotMatrixAxis.
    if (VektorEqual4e(v, NullVector4e) || VektorEqual4e(d, NullVector4e) || IstNull(A))
        return P;
    // The sense is clockwise seen from the tip of Direction: (2,0,0) turned by pi/2 about the Z
    // direction through (1,0,0) ends at (1,-1,0).
    RotateVector4e(v, d, A);
    AddVector4e(v, ToVector4e(AxisPoint));
    return ToVektor(v);
}

int IntersectLinePlane4e(
    const TVector4e &P4, const TVector4e &D4, const TVector4e &Plane, TVector4e *R)
{
    // All four components enter, so D4 needs W = 0; otherwise the plane's distance term would be
    // mixed in.
    const Extended n = DotVector4e(Plane, D4);
    const Extended e = PlaneValue(Plane, P4);
    // Absolute bound on unnormalised values: the lengths of the normal and of D4 influence what
    // counts as parallel. In these cases *R is not written.
    if (std::fabs(n) <= TolSameValue)
        return std::fabs(e) <= TolSameValue ? -1 : 0;
    if (R) {
        *R = P4;
        // Plane value e changes by n per unit of t, so it vanishes at t = -e / n. For the plane z
        // = 5 with start z = 1 and direction (0,0,2), e is -4, n is 2 and t is 2, giving z = 5.
        CombineVector4e(*R, D4, -e / n);
    }
    return 1;
}

TVektor SchnittGeradeEbene(const TVektor &P, const TVektor &Direction, const TVector4e &Plane)
{
    TVector4e r;
    switch (IntersectLinePlane4e(ToVector4e(P), VektorToDirection4e(Direction), Plane, &r)) {
    case -1:
        return P;
    case 0:
        return KeinPunkt;
    // Only the result 1 arrives here, the one case in which r has been filled.
    default:
        return ToVektor(r);
    }
}

#include "Geometry/EkEllipses.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkPolySolver.h"

#include <cmath>
#include <exception>
#include <limits>

namespace
{

// The frame of an ellipse: semi-axes and major-axis angle.
struct TEllipsenRahmen {
    Extended A = 0;
    Extended W = 0;
    Extended B = 0;
};

TEllipsenRahmen Rahmen(const TVektor &U, const TVektor &V)
{
    TEllipsenRahmen R;
    EllipsenAchsen(U, V, R.A, R.W, R.B);
    return R;
}

// A point (X, Y) of the ellipse frame back in the plane: turned by W and moved by M.
TVektor AusRahmen(Extended X, Extended Y, Extended W, const TVektor &M)
{
    return DreheVektor(TVektor { X, Y, 0 }, W) + M;
}

// The ellipse point of parameter u = tan(phi / 2).
void EllipsenPunkt(Extended A, Extended B, Extended U, Extended &X, Extended &Y)
{
    const Extended U2 = U * U;
    X = A * (1 - U2) / (1 + U2);
    Y = B * 2 * U / (1 + U2);
}

} // namespace

void EllipsenAchsen(const TVektor &U, const TVektor &V, Extended &A, Extended &Winkel, Extended &B)
{
    const Extended LU = Laenge2D(U);
    const Extended LV = Laenge2D(V);
    if (LU >= LV) {
        A = LU;
        Winkel = std::atan2(U.y, U.x);
        B = LV;
    } else {
        A = LV;
        Winkel = std::atan2(V.y, V.x);
        B = LU;
    }
}

Extended PunktEllipsenAbstand(
    Extended Px, Extended Py, Extended A, Extended B, Extended &X, Extended &Y)
{
    X = 0;
    Y = 0;
    if (IstNull(A) || IstNull(B))
        return Hypot(Px, Py);
    if (GleichNull(Hypot(Px / A, Py / B), 1)) {
        X = Px;
        Y = Py;
        return 0;
    }
    if (IstNull(Py)) {
        // On the major axis line.
        if (IstNull(A - B)) {
            X = Px >= 0 ? A : -A;
            return Px >= 0 ? std::fabs(A - Px) : std::fabs(A + Px);
        }
        // Beyond the centre of curvature of a vertex the vertex is nearest; between them
        // the foot lies off the axis.
        const Extended H = A * A - B * B;
        const Extended T = H / A;
        if (Px > T) {
            X = A;
            return std::fabs(Px - A);
        }
        if (Px < -T) {
            X = -A;
            return std::fabs(A + Px);
        }
        const Extended CosPhi = A * Px / H;
        const Extended SinPhi = std::sqrt(1 - CosPhi * CosPhi);
        X = A * CosPhi;
        Y = B * SinPhi;
        return Hypot(Px - X, Py - Y);
    }
    // The feet of the point on the ellipse, with u = tan(phi / 2) of their parameter.
    const Extended H = A * A - B * B;
    Extended U[4];
    const int Count = LoesungQuartisch(1, 2 * (H + A * Px) / (B * Py), 0,
        -2 * (H - A * Px) / (B * Py), -1, U[0], U[1], U[2], U[3]);
    EK_ASSERT(Count > 0);
    Extended Best = std::numeric_limits<Extended>::max();
    for (int i = 0; i < Count; ++i) {
        Extended Fx = 0;
        Extended Fy = 0;
        EllipsenPunkt(A, B, U[i], Fx, Fy);
        const Extended D = Hypot(Px - Fx, Py - Fy);
        if (D < Best) {
            Best = D;
            X = Fx;
            Y = Fy;
        }
    }
    return Best;
}

Extended AbstandPunktEllipse(
    const TVektor &P, const TVektor &M, const TVektor &U, const TVektor &V, TVektor &Q)
{
    Q = NullVektor;
    try {
        const TEllipsenRahmen E = Rahmen(U, V);
        const TVektor D = DreheVektor(P - M, -E.W);
        // Solved in the first quadrant; the signs are given back afterwards.
        const Extended Sx = D.x < 0 ? -1 : 1;
        const Extended Sy = D.y < 0 ? -1 : 1;
        Extended X = 0;
        Extended Y = 0;
        const Extended Abstand = PunktEllipsenAbstand(
            std::fabs(D.x), std::fabs(D.y), std::fabs(E.A), std::fabs(E.B), X, Y);
        Q = AusRahmen(Sx * X, Sy * Y, E.W, M);
        return Abstand;
    } catch (const std::exception &) {
        Q = NullVektor;
        return -1;
    }
}

bool ZerlegeVektor(
    const TVektor &W, const TVektor &P, const TVektor &Q, Extended &Alpha, Extended &Beta)
{
    Alpha = 0;
    Beta = 0;
    const Extended PP = SkalarProdukt3D(P, P);
    const Extended PQ = SkalarProdukt3D(P, Q);
    const Extended QQ = SkalarProdukt3D(Q, Q);
    const Extended WP = SkalarProdukt3D(W, P);
    const Extended WQ = SkalarProdukt3D(W, Q);
    const Extended Det = PP * QQ - PQ * PQ;
    if (IstNull(Det))
        return false;
    Alpha = (WP * QQ - WQ * PQ) / Det;
    Beta = (WQ * PP - WP * PQ) / Det;
    return true;
}

bool PunktInEllipse(
    const TVektor &P, const TVektor &M, const TVektor &U, const TVektor &V, Extended Tol)
{
    const TVektor D = P - M;
    if (Laenge2D(D) < Tol)
        return true;
    Extended Alpha = 0;
    Extended Beta = 0;
    if (!ZerlegeVektor(D, U, V, Alpha, Beta))
        return false;
    // In the coordinates of the conjugate semi-diameters the ellipse is the unit circle;
    // the tolerance is scaled by the mean semi-axis.
    const Extended Hm = (Laenge2D(U) + Laenge2D(V)) / 2;
    return Hm * std::sqrt(Alpha * Alpha + Beta * Beta) < Tol + Hm;
}

int EllipsenTangente(
    const TVektor &P, Extended A, Extended B, Extended &La, Extended &Lb, Extended &Lc)
{
    if (IstNull(A) || IstNull(B))
        return -1;
    La = P.x / (A * A);
    Lb = P.y / (B * B);
    Lc = -1;
    return 0;
}

bool TangentenPunkteEllipse(const TVektor &P, const TVektor &M, const TVektor &U, const TVektor &V,
    TVektor &T1, TVektor &T2)
{
    T1 = NullVektor;
    T2 = NullVektor;
    const TEllipsenRahmen E = Rahmen(U, V);
    // A degenerate ellipse has no tangent points; the scaling below would divide by 0.
    if (IstNull(E.A) || IstNull(E.B))
        return false;
    // Scaled so that the ellipse becomes the unit circle.
    TVektor D = DreheVektor(P - M, -E.W);
    D = { D.x / E.A, D.y / E.B, 0 };
    TVektor K1;
    TVektor K2;
    if (!TangentenPunkte(D, NullVektor, 1, K1, K2))
        return false;
    T1 = AusRahmen(K1.x * E.A, K1.y * E.B, E.W, M);
    T2 = AusRahmen(K2.x * E.A, K2.y * E.B, E.W, M);
    return true;
}

int SchnittEllipseGeradeKoeff(Extended A, Extended B, Extended La, Extended Lb, Extended Lc,
    Extended &X1, Extended &Y1, Extended &X2, Extended &Y2)
{
    X1 = 0;
    Y1 = 0;
    X2 = 0;
    Y2 = 0;
    if (IstNull(A))
        return -1;
    // Stretching Y by A/B turns the ellipse into the circle of radius A.
    const Extended K = B / A;
    const int Count = SchnittGeradeKreisKoeff(0, 0, A, La, Lb * K, Lc, X1, Y1, X2, Y2);
    Y1 *= K;
    Y2 *= K;
    return Count;
}

int SchnittEllipseGerade(const TVektor &M, const TVektor &U, const TVektor &V, const TVektor &P1,
    const TVektor &P2, TVektor &S1, TVektor &S2)
{
    const TEllipsenRahmen E = Rahmen(U, V);
    const TVektor Q1 = DreheVektor(P1 - M, -E.W);
    const TVektor Q2 = DreheVektor(P2 - M, -E.W);
    Extended La = 0;
    Extended Lb = 0;
    Extended Lc = 0;
    GeradenGleichung(Q1, Q2, La, Lb, Lc);
    Extended X1 = 0;
    Extended Y1 = 0;
    Extended X2 = 0;
    Extended Y2 = 0;
    const int Count = SchnittEllipseGeradeKoeff(E.A, E.B, La, Lb, Lc, X1, Y1, X2, Y2);
    S1 = AusRahmen(X1, Y1, E.W, M);
    S2 = AusRahmen(X2, Y2, E.W, M);
    return Count;
}

int SchnittEllipseKreisKoeff(
    Extended A, Extended B, Extended Cx, Extended Cy, Extended R, TPoint4 &Punkte)
{
    Punkte.fill(NullVektor);
    if (GleichNull(A, B)) {
        Extended X1 = 0;
        Extended Y1 = 0;
        Extended X2 = 0;
        Extended Y2 = 0;
        const int Count = SchnittKreisKreisKoeff(Cx, Cy, R, 0, 0, A, X1, Y1, X2, Y2);
        Punkte[0] = { X1, Y1, 0 };
        Punkte[1] = { X2, Y2, 0 };
        return Count;
    }
    if (IstNull(Cy)) {
        // The circle's centre on the major axis: y^2 = B^2 (1 - x^2/A^2) substituted into
        // the circle leaves a quadratic in x; each root gives the points above and below.
        Extended Xs[2] = { 0, 0 };
        const int Roots = LoesungQuadratisch(
            1 - B * B / (A * A), -2 * Cx, B * B - R * R + Cx * Cx, Xs[0], Xs[1]);
        int Count = 0;
        for (int i = 0; i < Roots; ++i) {
            const Extended X = Xs[i];
            const Extended S = 1 - (X / A) * (X / A);
            if (S < 0)
                continue;
            if (S == 0) {
                Punkte[static_cast<size_t>(Count++)] = { X, 0, 0 };
            } else {
                Punkte[static_cast<size_t>(Count++)] = { X, B * std::sqrt(S), 0 };
                Punkte[static_cast<size_t>(Count++)] = { X, -B * std::sqrt(S), 0 };
            }
        }
        return Count;
    }
    // The difference of the two equations gives y = H + I x + K x^2 on both curves;
    // substituted into the ellipse a quartic in x remains.
    const Extended H = (B * B - R * R + Cx * Cx + Cy * Cy) / (2 * Cy);
    const Extended I = -Cx / Cy;
    const Extended J = B * B / (A * A);
    const Extended K = (1 - J) / (2 * Cy);
    Extended Xs[4];
    const int Count = LoesungQuartisch(K * K, 2 * I * K, 2 * H * K + I * I + J, 2 * H * I,
        H * H - B * B, Xs[0], Xs[1], Xs[2], Xs[3]);
    for (int i = 0; i < Count; ++i)
        Punkte[static_cast<size_t>(i)] = { Xs[i], H + I * Xs[i] + K * Xs[i] * Xs[i], 0 };
    return Count;
}

int SchnittEllipseKreis(const TVektor &M, const TVektor &U, const TVektor &V, Extended R,
    const TVektor &C, TPoint4 &Punkte)
{
    const TEllipsenRahmen E = Rahmen(U, V);
    const TVektor Zentrum = DreheVektor(C - M, -E.W);
    const int Count = SchnittEllipseKreisKoeff(E.A, E.B, Zentrum.x, Zentrum.y, R, Punkte);
    for (TVektor &P : Punkte)
        P = AusRahmen(P.x, P.y, E.W, M);
    return Count;
}

int SchnittEllipseEllipse(const TVektor &M1, const TVektor &U1, const TVektor &V1,
    const TVektor &M2, const TVektor &U2, const TVektor &V2, TPoint4 &Punkte)
{
    Punkte.fill(NullVektor);
    const TEllipsenRahmen E1 = Rahmen(U1, V1);
    if (IstNull(E1.A) || IstNull(E1.B))
        return 0;
    // Stretching Y of the first ellipse's frame by A1/B1 turns it into the circle of
    // radius A1 about the origin; the second ellipse stays an ellipse.
    const Extended Streck = E1.A / E1.B;
    auto Gestreckt = [&](const TVektor &X) {
        const TVektor D = DreheVektor(X, -E1.W);
        return TVektor { D.x, D.y * Streck, 0 };
    };
    const TVektor D2 = Gestreckt(M2 - M1);
    const TEllipsenRahmen E2 = Rahmen(Gestreckt(U2), Gestreckt(V2));
    const TVektor Zentrum = DreheVektor(-D2, -E2.W);
    const int Count = SchnittEllipseKreisKoeff(E2.A, E2.B, Zentrum.x, Zentrum.y, E1.A, Punkte);
    for (TVektor &P : Punkte) {
        TVektor Q = DreheVektor(P, E2.W) + D2;
        Q.y /= Streck;
        P = DreheVektor(Q, E1.W) + M1;
    }
    return Count;
}

Extended EllipsenAbweichung(Extended A, Extended B, Extended Cx, Extended Cy, Extended Px,
    Extended Py, Extended X1, Extended X2, Extended R)
{
    EK_ASSERT(A > 0);
    EK_ASSERT(B > 0);
    EK_ASSERT(B < A);
    EK_ASSERT(X1 >= 0 && X1 <= A);
    EK_ASSERT(X2 >= 0 && X2 <= A);
    EK_ASSERT(X1 != X2);
    if (X2 < X1)
        std::swap(X1, X2);
    EK_ASSERT(X1 <= Px && Px <= X2);
    EK_ASSERT(Py >= 0 && Py <= B);

    Extended X = 0;
    Extended Y = 0;
    Extended Abweichung = PunktEllipsenAbstand(Px, Py, A, B, X, Y);
    // The feet of the circle's centre on the ellipse are where the circle departs most
    // from it.
    const Extended H = A * A - B * B;
    Extended U[4];
    const int Count = LoesungQuartisch(
        B * Cy, 2 * (H + A * Cx), 0, -2 * (H - A * Cx), -B * Cy, U[0], U[1], U[2], U[3]);
    for (int i = 0; i < Count; ++i) {
        if (std::fabs(U[i]) < 1e-12L) {
            X = A;
            Y = 0;
        } else {
            EllipsenPunkt(A, B, U[i], X, Y);
        }
        if (Y >= 0 && X1 < X && X < X2) {
            const Extended D = std::fabs(Hypot(X - Cx, Y - Cy) - R);
            if (D > Abweichung)
                Abweichung = D;
        }
    }
    return Abweichung;
}

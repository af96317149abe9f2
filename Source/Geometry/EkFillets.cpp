#include "Geometry/EkFillets.h"

#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkPolySolver.h"

#include <array>
#include <cmath>
#include <utility>

namespace
{

constexpr Extended HalbPi = Pi / 2;

// Of two candidate points, the one nearer to Q; the first on a tie.
const TVektor &NaeherAn(const TVektor &Q, const TVektor &A, const TVektor &B)
{
    return Abstand2D(A, Q) <= Abstand2D(B, Q) ? A : B;
}

// The point of the intersection of two circles nearer to Q; false when they do not
// meet (identical circles included).
bool KreisKreisNaeher(
    const TVektor &M1, Extended R1, const TVektor &M2, Extended R2, const TVektor &Q, TVektor &P)
{
    TVektor s1, s2;
    const int n = SchnittKreisKreis(M1, M2, R1, R2, s1, s2);
    if (n < 1)
        return false;
    P = n == 1 ? s1 : NaeherAn(Q, s1, s2);
    return true;
}

// Tangent direction of an arc at point G about centre M.
Extended Tangente(const TVektor &M, const TVektor &G, bool Uhrzeigersinn)
{
    return Winkel(M, G) + (Uhrzeigersinn ? -HalbPi : HalbPi);
}

} // namespace

int VerrundungGeradeGerade(const TVektor &P1, const TVektor &P2, const TVektor &Q1,
    const TVektor &Q2, Extended R, TVektor &M, TVektor &T1, TVektor &T2, bool &Rechts)
{
    M = T1 = T2 = NullVektor;
    Rechts = false;
    Extended a1, b1, c1, a2, b2, c2;
    GeradenGleichung(P1, P2, a1, b1, c1);
    GeradenGleichung(Q1, Q2, a2, b2, c2);
    Extended x, y;
    if (SchnittGeradeGeradeKoeff(a1, b1, c1, a2, b2, c2, x, y) != 1)
        return 0;
    // A right turn puts the centre on the right of both lines: negative distance.
    Rechts = NormWinkelPi(Winkel(Q1, Q2) - Winkel(P1, P2)) < 0;
    const Extended r = Rechts ? -R : R;
    // The centre lies at signed distance r from both lines; X comes from the line
    // whose A is larger, which keeps the division well conditioned.
    M.y = (r * (a2 - a1) - (a2 * c1 - a1 * c2)) / (a2 * b1 - a1 * b2);
    M.x = std::fabs(a2) <= std::fabs(a1) ? (r - (b1 * M.y + c1)) / a1 : (r - (b2 * M.y + c2)) / a2;
    T1 = LotPunktGleichung(M, a1, b1, c1);
    T2 = LotPunktGleichung(M, a2, b2, c2);
    return 1;
}

int VerrundungGeradeKreis(const TVektor &L1, const TVektor &L2, const TVektor &A1,
    const TVektor &A2, const TVektor &M, bool Uhrzeigersinn, Extended R, TVektor &MF, TVektor &TL,
    TVektor &TK, bool &Rechts)
{
    MF = TL = TK = NullVektor;
    Rechts = false;
    // Everything relative to the arc's centre, which then is the origin.
    const TVektor l1 = L1 - M;
    const TVektor l2 = L2 - M;
    const TVektor a1 = A1 - M;
    const TVektor a2 = A2 - M;

    Extended a, b, c;
    // A line of coincident points has no direction to fillet against.
    if (GeradenGleichung(l1, l2, a, b, c))
        return 0;
    const Extended rk = Laenge2D(a2);
    const TVektor q = Mittelpunkt(l2, a1);
    const Extended w = c; // signed distance of the centre (origin) from the line
    if (std::fabs(w) > rk + R)
        return 0;

    TVektor g1 = l1;
    TVektor g2 = l2;
    Extended d;
    Extended rf; // radius of the circle about M on which the fillet centre lies
    bool rechts;
    if (rk <= std::fabs(w)) {
        // The circle does not cross the line: the fillet lies outside the circle, on
        // the side of the line that faces it.
        rechts = !Uhrzeigersinn;
        d = w >= 0 ? R : -R;
        rf = rk + R;
    } else {
        Extended x1, y1, x2, y2;
        const int n = SchnittGeradeKreisKoeff(0, 0, rk, a, b, c, x1, y1, x2, y2);
        // By their distances line and circle cross; only rounding can make the
        // intersection fail. That is no fillet, not a fault of the caller.
        if (n < 1)
            return 0;
        const TVektor s1 { x1, y1, 0 };
        const TVektor s2 { x2, y2, 0 };
        const TVektor x = n == 1 ? s1 : NaeherAn(q, s1, s2);
        const Extended phi = Winkel(l1, x);
        const Extended tau = Tangente(NullVektor, x, Uhrzeigersinn);
        rechts = NormWinkelPi(tau - phi) < 0;
        g2 = { x.x, x.y, l2.z };
        d = rechts ? -R : R;
        rf = rechts == Uhrzeigersinn ? rk - R : rk + R;
    }

    ParalleleStrecke(g1, g2, d);
    Extended ga, gb, gc;
    GeradenGleichung(g1, g2, ga, gb, gc);
    Extended x1, y1, x2, y2;
    const int n = SchnittGeradeKreisKoeff(0, 0, rf, ga, gb, gc, x1, y1, x2, y2);
    if (n < 1)
        return 0;
    const TVektor s1 { x1, y1, 0 };
    const TVektor s2 { x2, y2, 0 };
    const TVektor mf = n == 1 ? s1 : NaeherAn(g2, s1, s2);

    Rechts = rechts;
    MF = mf + M;
    TL = LotPunktGleichung(mf, a, b, c) + M;
    TK = PunktImAbstand(mf, NullVektor, rk) + M;
    return 1;
}

int VerrundungKreisKreis(const TVektor &P1, const TVektor &P2, const TVektor &P3,
    const TVektor & /*P4*/, const TVektor &M1, const TVektor &M2, bool Uhrzeigersinn1,
    bool Uhrzeigersinn2, Extended R, TVektor &M, TVektor &T1, TVektor &T2, bool &Rechts)
{
    M = T1 = T2 = NullVektor;
    Rechts = false;
    const Extended r1 = Abstand2D(P1, M1);
    const Extended r2 = Abstand2D(P3, M2);
    const Extended d = Abstand2D(M1, M2);
    const TVektor q = Mittelpunkt(P2, P3);
    if (d > r1 + r2 + R)
        return 0;

    bool rechts;
    Extended rf1, rf2;
    if (d > r1 + r2) {
        // Circles apart: the fillet touches both from outside.
        rechts = Uhrzeigersinn1 == Uhrzeigersinn2 ? !Uhrzeigersinn2 : Uhrzeigersinn2;
        rf1 = r1 + R;
        rf2 = r2 + R;
    } else {
        TVektor g;
        if (!KreisKreisNaeher(M1, r1, M2, r2, q, g))
            return 0;
        const Extended tau1 = Tangente(M1, g, Uhrzeigersinn1);
        const Extended tau2 = Tangente(M2, g, Uhrzeigersinn2);
        rechts = NormWinkelPi(tau2 - tau1) < 0;
        rf1 = rechts != Uhrzeigersinn1 ? r1 + R : r1 - R;
        rf2 = rechts != Uhrzeigersinn2 ? r2 + R : r2 - R;
    }

    TVektor m;
    if (!KreisKreisNaeher(M1, rf1, M2, rf2, q, m))
        return 0;
    m.z = 0;
    Rechts = rechts;
    M = m;
    T1 = PunktImAbstand(m, M1, r1);
    T2 = PunktImAbstand(m, M2, r2);
    return 1;
}

int Doppelbogen(const TVektor &P1, const TVektor &P2, Extended W1, Extended W2, TVektor &J,
    TVektor &M1, TVektor &M2, Extended &R1, Extended &R2, Extended &B1, Extended &B2)
{
    J = M1 = M2 = NullVektor;
    R1 = R2 = B1 = B2 = 0;
    const Extended c = Abstand2D(P1, P2);
    // F: where the two tangents meet; T: where the two normals meet.
    TVektor f;
    if (SchnittGeradeGerade(P1, AddPolar(P1, c, W1), P2, AddPolar(P2, c, W2), f) != 1)
        return 0;
    TVektor t;
    if (SchnittGeradeGerade(P1, AddPolar(P1, c, W1 + HalbPi), P2, AddPolar(P2, c, W2 - HalbPi), t)
        != 1)
        return 0;

    const Extended dd = Abstand2D(t, P1);
    const Extended e = Abstand2D(t, P2);
    const Extended ff = Abstand2D(P1, f);
    const Extended g = Abstand2D(P2, f);
    const Extended h = BogenWinkelPi(P1, P2, t); // angle at T from P1 to P2
    const Extended i = std::cos(h);
    const Extended jj = std::cos(h) / std::sin(h);
    const Extended k = dd * dd - 2 * dd * e * i + e * e;

    const Extended qa = 2 * (e * i - dd + (1 - i) * g * jj);
    const Extended qb = k + 2 * g * (ff * (1 - i) + jj * (dd * i - e)) - 2 * ff * jj * (e * i - dd);
    const Extended qe = ff * (2 * g * (dd * i - e) - jj * k);
    Extended x1, x2;
    const int n = LoesungQuadratisch(qa, qb, qe, x1, x2);
    if (n < 1)
        return 0;
    const Extended r1 = n == 1 || dd >= e ? x1 : x2;
    const Extended r2 = g * (ff + jj * r1) / (r1 - ff * jj);

    R1 = r1;
    R2 = r2;
    M1 = PunktAufStrahl(t, P1, std::fabs(r1));
    M2 = PunktAufStrahl(t, P2, std::fabs(r2));
    B1 = BogenWinkelPi(t, M2, M1); // at M1, from the direction to T to the direction to M2
    B2 = h - B1;
    J = DrehePunkt(P1, M1, B1);
    return 1;
}

int TangenteKreisKreis(
    const TVektor &M1, const TVektor &M2, Extended R1, Extended R2, TVektor &P1, TVektor &P2)
{
    if (AbstandKreis(P1, M1, R1) > AbstandKreis(P1, M2, R2))
        std::swap(P1, P2); // P1 is the pick nearer to circle 1
    if (IstNull(Abstand2D(M1, M2)))
        return 0;
    const TVektor f = M2 - M1;

    // Candidate pairs (point on circle 1, point on circle 2): outer tangents 1 and 2,
    // inner tangents 3 and 4.
    std::array<std::pair<TVektor, TVektor>, 4> paare;
    std::array<bool, 4> da {};

    if (IstNull(R1 - R2)) {
        const Extended l = Laenge2D(f);
        const TVektor it { f.x * R1 / l, f.y * R1 / l, 0 };
        const TVektor links = DreheVektor(it, HalbPi);
        const TVektor rechts = DreheVektor(it, -HalbPi);
        paare[0] = { M1 + links, M1 + links + f };
        paare[1] = { M1 + rechts, M1 + rechts + f };
        da[0] = da[1] = true;
    } else {
        // Tangents from the smaller centre to the larger circle shrunk by the smaller
        // radius give the directions of the touching points on both circles.
        const bool einsGroesser = R1 > R2;
        const TVektor &mGross = einsGroesser ? M1 : M2;
        const TVektor &mKlein = einsGroesser ? M2 : M1;
        const Extended rGross = einsGroesser ? R1 : R2;
        const Extended rKlein = einsGroesser ? R2 : R1;
        const Extended rDiff = std::fabs(R1 - R2);
        TVektor ta, tb;
        if (TangentenPunkte(mKlein, mGross, rDiff, ta, tb)) {
            int i = 0;
            for (const TVektor &tp : { ta, tb }) {
                const TVektor aufGross = PunktAufStrahl(tp, mGross, rGross);
                const TVektor aufKlein = PunktAufStrahl(mKlein + (tp - mGross), mKlein, rKlein);
                paare[i] = einsGroesser ? std::pair { aufGross, aufKlein }
                                        : std::pair { aufKlein, aufGross };
                da[i] = true;
                ++i;
            }
        }
    }

    // Inner tangents pass through the inner centre of similitude.
    const TVektor hz = M1 + f * R1 / (R1 + R2);
    TVektor ta, tb;
    if (TangentenPunkte(hz, M1, R1, ta, tb)) {
        paare[2] = { ta, hz - (ta - hz) * R2 / R1 };
        paare[3] = { tb, hz - (tb - hz) * R2 / R1 };
        da[2] = da[3] = true;
    }

    int beste = -1;
    Extended besterAbstand = 0;
    for (int i = 0; i < 4; ++i) {
        if (!da[i])
            continue;
        const Extended a = Abstand2D(P1, paare[i].first) + Abstand2D(P2, paare[i].second);
        if (beste < 0 || a < besterAbstand) {
            beste = i;
            besterAbstand = a;
        }
    }
    if (beste < 0)
        return 0;
    P1 = paare[beste].first;
    P2 = paare[beste].second;
    return 1;
}

/*
 * Answers snap queries on drawn objects: it asks an object through Supports which contour
 * interface it offers, reads its points and hands them to the plane geometry routines. The public
 * functions test one kind after another and end in the exception of the failed construction when
 * no kind fits or the geometry has no solution. Intersections run through a recursive helper that
 * knows each mixed pair in one order only. Where a construction yields two or more points, Target
 * decides between them. No state survives a call.
 */
#include "Geometry/EkKonturTypes.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkEllipses.h"
#include "Geometry/EkPlaneGeometry.h"

#include <QCoreApplication>
#include <cmath>

namespace
{

// Looked up when an exception is constructed, so the message follows the translators installed at
// that moment; without a translation the German source text is shown.
QString Text(const char *Source)
{
    return QCoreApplication::translate("EkKonturTypes", Source);
}

TVektor P0Of(const IKonturElement *E)
{
    TVektor p;
    E->GetP0(p);
    return p;
}

TVektor P1Of(const IKonturElement *E)
{
    TVektor p;
    E->GetP1(p);
    return p;
}

TVektor CenterOf(const IKonturCenteredCurve *E)
{
    TVektor p;
    E->GetCenter(p);
    return p;
}

// A line for the snap routines: a line interface that is no curve.
const IKonturElement *AsLine(IInterface *E)
{
    if (auto *l = Supports<IKonturCustomLine>(E))
        return l;
    return nullptr;
}

// Expects at least two filled points, since the caller handles zero and one itself. The last
// argument is the highest filled index, not the count: 3 for four points.
TVektor NearestOf(const TPoint4 &Punkte, int Count, const TVektor &Target)
{
    if (Count == 2)
        return NaehererPunkt(Punkte[0], Punkte[1], Target);
    return NaechsterPunkt(Target, Punkte, Count - 1);
}

// Lines rank below arcs and circles, and these below ellipses; a pair is solved when E1 ranks at
// least as high as E2. A line with a circle therefore fails the line branch, comes back as circle
// with line and is solved there.
TVektor IntersectOrdered(IInterface *E1, IInterface *E2, const TVektor &Target, bool Swapped)
{
    auto again = [&]() {
        // A second exchange would restore the first order and recurse without end.
        if (Swapped)
            throw ENoIntersection();
        return IntersectOrdered(E2, E1, Target, true);
    };
    if (const auto *l1 = AsLine(E1)) {
        if (const auto *l2 = AsLine(E2)) {
            TVektor p;
            if (SchnittGeradeGerade(P0Of(l1), P1Of(l1), P0Of(l2), P1Of(l2), p) < 1)
                throw ENoIntersection();
            return p;
        }
        return again();
    }
    if (const auto *a1 = Supports<IKonturCustomArc>(E1)) {
        TVektor s1, s2;
        int n;
        if (const auto *l2 = AsLine(E2))
            n = SchnittGeradeKreis(P0Of(l2), P1Of(l2), CenterOf(a1), a1->GetRadius(), s1, s2);
        else if (const auto *a2 = Supports<IKonturCustomArc>(E2))
            n = SchnittKreisKreis(
                CenterOf(a1), CenterOf(a2), a1->GetRadius(), a2->GetRadius(), s1, s2);
        else
            return again();
        // With one solution only s1 counts, so s2 must not enter the comparison with Target.
        if (n == 1)
            return s1;
        if (n == 2)
            return NaehererPunkt(s1, s2, Target);
        throw ENoIntersection();
    }
    if (const auto *e1 = Supports<IKonturEllipticArc>(E1)) {
        TVektor u, v;
        e1->GetBaseX(u);
        e1->GetBaseY(v);
        const TVektor m = CenterOf(e1);
        TPoint4 punkte {};
        int n;
        if (const auto *l2 = AsLine(E2)) {
            n = SchnittEllipseGerade(m, u, v, P0Of(l2), P1Of(l2), punkte[0], punkte[1]);
        } else if (const auto *a2 = Supports<IKonturCustomArc>(E2)) {
            n = SchnittEllipseKreis(m, u, v, a2->GetRadius(), CenterOf(a2), punkte);
        } else if (const auto *e2 = Supports<IKonturEllipticArc>(E2)) {
            TVektor u2, v2;
            e2->GetBaseX(u2);
            e2->GetBaseY(v2);
            n = SchnittEllipseEllipse(m, u, v, CenterOf(e2), u2, v2, punkte);
        } else {
            return again();
        }
        if (n < 1)
            throw ENoIntersection();
        return n == 1 ? punkte[0] : NearestOf(punkte, n, Target);
    }
    // E1 has none of the three kinds. A line paired with such an element also ends here, after its
    // exchange.
    throw ENoIntersection();
}

} // namespace

ENoKonturElement::ENoKonturElement()
    : ECadException(Text("kein KonturElement"))
{
}
ENoCenter::ENoCenter()
    : ECadException(Text("kein CenterElement"))
{
}
ENoLot::ENoLot()
    : ECadException(Text("kein Lotpunkt möglich"))
{
}
ENoTangAngle::ENoTangAngle()
    : ECadException(Text("kein Tangentenwinkel möglich"))
{
}
ENoIntersection::ENoIntersection()
    : ECadException(Text("kein Schnittpunkt"))
{
}
ENoTangentPossible::ENoTangentPossible()
    : ECadException(Text("keine Tangente möglich"))
{
}
ENoObjectFound::ENoObjectFound()
    : ECadException(Text("kein Objekt gefunden"))
{
}

TVektor ElementNearestEndPoint(IInterface *Element, const TVektor &Target)
{
    const auto *e = Supports<IKonturElement>(Element);
    if (!e)
        throw ENoKonturElement();
    return NaehererPunkt(P0Of(e), P1Of(e), Target);
}

TVektor ElementCenterPoint(IInterface *Element)
{
    // The centre must be asked for first, because a centred curve is an element with ends too. A
    // quarter arc about (0, 0) from (10, 0) to (0, 10) gives (0, 0), not the chord's midpoint (5,
    // 5).
    if (const auto *c = Supports<IKonturCenteredCurve>(Element))
        return CenterOf(c);
    if (const auto *e = Supports<IKonturElement>(Element))
        return Mittelpunkt(P0Of(e), P1Of(e));
    throw ENoCenter();
}

TVektor ElementIntersectPoint(IInterface *Element1, IInterface *Element2, const TVektor &Target)
{
    return IntersectOrdered(Element1, Element2, Target, false);
}

TVektor ElementTangentPoint(IInterface *Element, const TVektor &FromPoint, const TVektor &Target)
{
    TVektor t1, t2;
    // Stays false for lines and other kinds without a tangent branch, so they share the exception
    // with a failed construction.
    bool ok = false;
    if (const auto *a = Supports<IKonturCustomArc>(Element)) {
        ok = TangentenPunkte(FromPoint, CenterOf(a), a->GetRadius(), t1, t2);
    } else if (const auto *e = Supports<IKonturEllipticArc>(Element)) {
        TVektor u, v;
        e->GetBaseX(u);
        e->GetBaseY(v);
        ok = TangentenPunkteEllipse(FromPoint, CenterOf(e), u, v, t1, t2);
    }
    if (!ok)
        throw ENoTangentPossible();
    return NaehererPunkt(t1, t2, Target);
}

TVektor ElementLotPoint(IInterface *Element, const TVektor &FromPoint)
{
    if (const auto *l = AsLine(Element))
        return LotPunktGerade(FromPoint, P0Of(l), P1Of(l));
    if (const auto *a = Supports<IKonturCustomArc>(Element))
        return PunktImAbstand(FromPoint, CenterOf(a), a->GetRadius());
    if (const auto *e = Supports<IKonturEllipticArc>(Element)) {
        TVektor u, v, q;
        e->GetBaseX(u);
        e->GetBaseY(v);
        // A negative distance signals failure; q is used only otherwise.
        if (AbstandPunktEllipse(FromPoint, CenterOf(e), u, v, q) < 0)
            throw ENoLot();
        return q;
    }
    throw ENoLot();
}

Extended ElementTangentAngle(IInterface *Element, const TVektor &Target)
{
    // True when Target is nearer to the start than to the end: the direction then
    // points away from the element at its start.
    auto nearStart = [&](const IKonturElement *e) {
        return Abstand2D(Target, P0Of(e)) < Abstand2D(Target, P1Of(e));
    };
    if (const auto *l = AsLine(Element)) {
        // The line's own direction holds near its end and on a tie; near its start it is reversed.
        Extended w = Winkel(P0Of(l), P1Of(l));
        if (nearStart(l))
            w += Pi;
        return NormWinkelPi(w);
    }
    if (const auto *a = Supports<IKonturArc>(Element)) {
        // The tangent is the radius direction turned a quarter, left for a sweep of zero or more,
        // right for a negative one. For an arc about (0, 0) from (10, 0) to (0, 10), Target (0,
        // 10) gives pi/2 + pi/2 = pi; Target (10, 0) gives 0 + pi/2 + pi, which normalises to
        // -pi/2.
        Extended w = Winkel(CenterOf(a), Target) + (a->GetPhi() >= 0 ? Pi / 2 : -Pi / 2);
        if (nearStart(a))
            w += Pi;
        return NormWinkelPi(w);
    }
    // A full circle has no start to point away from, so the direction is not reversed.
    if (const auto *c = Supports<IKonturCircle>(Element))
        return NormWinkelPi(Winkel(CenterOf(c), Target) + Pi / 2);
    if (const auto *e = Supports<IKonturEllipticArc>(Element)) {
        TVektor u, v;
        e->GetBaseX(u);
        e->GetBaseY(v);
        Extended a, r, b;
        EllipsenAchsen(u, v, a, r, b);
        // The tangent formula holds only along the principal axes, so Target is taken relative to
        // the centre and turned back by the ellipse's rotation r.
        const TVektor d = DreheVektor(Target - CenterOf(e), -r);
        // The normal at (x, y) is along (b²x, a²y), hence the tangent along (-a²y, b²x); adding r
        // returns to the drawing's frame. With a = 4, b = 2 and d = (4, 0) this is atan2(16, 0) =
        // pi/2, plus r.
        Extended w = std::atan2(b * b * d.x, -a * a * d.y) + r;
        if (nearStart(e))
            w += Pi;
        return NormWinkelPi(w);
    }
    throw ENoTangAngle();
}

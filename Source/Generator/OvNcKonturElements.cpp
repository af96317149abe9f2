/*
 * Measures, splits, cuts, intersects and offsets the lines and arcs of a contour chain. Plane
 * calculations take points through ToPlane, work in x and y and return through FromPlane. A line
 * is held by its two ends; an arc by centre, radius, start angle and sweep, from which its ends
 * follow. Recalc brings the derived values up to date and has to run after any change to these.
 * Offsetting saves the old points first, and later cuts trim that saved path together with the new
 * one.
 */
#include "Generator/OvNcKonturElements.h"

#include "Generator/OvNcErrors.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Extended cKePi = 3.14159265358979323846264338327950288L;

// Into [0, 2π).
Extended KeNorm2Pi(Extended W)
{
    // fmod keeps the sign of W, so negative angles are lifted by one turn. A tiny negative W can
    // round up to exactly 2π there, which the last test brings back to 0.
    W = std::fmod(W, 2 * cKePi);
    if (W < 0)
        W += 2 * cKePi;
    if (W >= 2 * cKePi)
        W -= 2 * cKePi;
    return W;
}

// Into [-π, π].
Extended KeNormPi(Extended W)
{
    W = KeNorm2Pi(W);
    // 3π/2 becomes -π/2, the shorter way round.
    return W > cKePi ? W - 2 * cKePi : W;
}

Extended KeXYDist(const TVektor &A, const TVektor &B)
{
    return std::hypot(A.x - B.x, A.y - B.y);
}

bool KeSamePoint(const TVektor &A, const TVektor &B, Extended Eps)
{
    // Each axis is compared on its own, so the tolerance is a cube: points that differ by almost
    // Eps in all three axes still count as the same.
    return std::fabs(A.x - B.x) <= Eps && std::fabs(A.y - B.y) <= Eps && std::fabs(A.z - B.z) <= Eps;
}

// Signed angle from A to B seen from R, in [-π, π].
Extended KeSeenAngle(const TVektor &R, const TVektor &A, const TVektor &B)
{
    const Extended ax = A.x - R.x, ay = A.y - R.y, bx = B.x - R.x, by = B.y - R.y;
    // Cross and dot product give the angle with its sign in one step: from the origin, A = (1, 0)
    // and B = (0, 1) give π/2, and swapping A and B gives -π/2.
    return std::atan2(ax * by - ay * bx, ax * bx + ay * by);
}

void KeWiden(TVektor &Min, TVektor &Max, const TVektor &P)
{
    Min = { std::min(Min.x, P.x), std::min(Min.y, P.y), std::min(Min.z, P.z) };
    Max = { std::max(Max.x, P.x), std::max(Max.y, P.y), std::max(Max.z, P.z) };
}

} // namespace

// ----- TK_Element ---------------------------------------------------------------------

TK_Element::TK_Element() = default;

void TK_Element::Assign(const TRefNode &Source)
{
    TGeoElement::Assign(Source);
    if (const auto *e = dynamic_cast<const TK_Element *>(&Source)) {
        FFeedPercent = e->FFeedPercent;
        FVorschub = e->FVorschub;
        FLaenge = e->FLaenge;
        FTyp = e->FTyp;
        FEps = e->FEps;
        Korrektur = e->Korrektur;
        TurnNeeded = e->TurnNeeded;
    }
}

void TK_Element::Reverse()
{
    TGeoElement::Reverse();
    // Each depth belongs to an end, so the depths change places when the direction turns.
    std::swap(FTiefe0, FTiefe1);
}

void TK_Element::SetVorschub(int Value)
{
    FVorschub = Value;
    // Values from 10 up are percentages, 1 to 9 are steps of ten percent, and anything below 1
    // means full feed: 25 gives 25, 3 gives 30, 0 gives 100.
    FFeedPercent = Value >= 10 ? Value : (Value >= 1 ? Value * 10 : 100);
}

void TK_Element::SetFeedPercent(Extended Value)
{
    FFeedPercent = Value;
    FVorschub = static_cast<int>(std::nearbyint(Value)); // ties to even
}

TVektor TK_Element::ToPlane(const TVektor &P) const
{
    // Axis 0 means the element already lies in the xy plane; for others the negated axis number in
    // FromPlane undoes the transformation.
    return FAxis == 0 ? P : TransformVektor(FAxis, P);
}

TVektor TK_Element::FromPlane(const TVektor &P) const
{
    return FAxis == 0 ? P : TransformVektor(-FAxis, P);
}

int TK_Element::AnalysePoint(const TVektor &, Extended &RelPos) const
{
    RelPos = 0;
    return 0;
}

// Tells whether P lies before (-1), within (0) or behind (1) the element, with both ends counted
// as within. P has to lie on the line or circle that carries the element. Rev swaps the answers
// for a chain run backwards: t = 1.2 gives 1, with Rev -1.
int TK_Element::Analyse1(const TVektor &P, bool Rev) const
{
    Extended t = 0;
    EK_ASSERT(AnalysePoint(P, t) == 0);
    if (t < 0)
        return Rev ? 1 : -1;
    const int a = t > 1 ? 1 : 0;
    return Rev ? -a : a;
}

void TK_Element::GetTopology(const TVektor &, TVektor &PMin, TVektor &PMax, Extended &F, Extended &W) const
{
    PMin = PMax = KeinPunkt;
    F = W = 0;
}

int TK_Element::CompareWith(const TK_Element &El) const
{
    const int c = QString::compare(ClassName(), El.ClassName());
    if (c != 0)
        return c < 0 ? -1 : 1;
    // Only the vector from start to end is compared, not the position, so two equal lines at
    // different places compare as equal.
    const TVektor a = FP1 - FP0;
    const TVektor b = El.FP1 - El.FP0;
    const Extended av[3] = { a.x, a.y, a.z };
    const Extended bv[3] = { b.x, b.y, b.z };
    for (int i = 0; i < 3; ++i)
        if (const int s = SignEps(av[i] - bv[i]))
            return s;
    return 0;
}

// Answers the number of intersections, or -2 when the calculation for two lines fails. With one
// intersection S2 repeats S1; with none both keep what the caller put in, so the result has to be
// checked before they are used.
int TK_Element::Schnitt(const TK_Element &El, TVektor &S1, TVektor &S2, int &Valid) const
{
    const auto *lineA = dynamic_cast<const TK_Gerade *>(this);
    const auto *arcA = dynamic_cast<const TK_Bogen *>(this);
    const auto *lineB = dynamic_cast<const TK_Gerade *>(&El);
    const auto *arcB = dynamic_cast<const TK_Bogen *>(&El);
    if ((!lineA && !arcA) || (!lineB && !arcB))
        throw ENcException(QStringLiteral("ungültiger Objekttyp"));
    // Touching ends are the intersection.
    for (const TVektor *p : { &FP0, &FP1 })
        for (const TVektor *q : { &El.FP0, &El.FP1 })
            if (KeSamePoint(*p, *q, FEps)) {
                S1 = S2 = *p;
                Valid = 1;
                return 1;
            }
    // Both elements are brought into the plane of this one, so they are expected to share a
    // working plane.
    const TVektor a0 = ToPlane(FP0), a1 = ToPlane(FP1), b0 = ToPlane(El.FP0), b1 = ToPlane(El.FP1);
    TVektor p1 = KeinPunkt, p2 = KeinPunkt;
    int count = 0;
    int result = 0;
    if (lineA && lineB) {
        result = SchnittStreckeStrecke(a0, a1, b0, b1, FEps, p1, count);
        if (result < 0) {
            Valid = 0;
            return -2;
        }
        p2 = p1;
    } else if (lineA && arcB) {
        result = SchnittStreckeBogen(a0, a1, b0, b1, ToPlane(arcB->PM()), std::fabs(arcB->R()), arcB->Phi(), FEps, p1, p2, count);
    } else if (arcA && lineB) {
        result = SchnittBogenStrecke(a0, a1, ToPlane(arcA->PM()), b1, b0, std::fabs(arcA->R()), arcA->Phi(), FEps, p1, p2, count);
    } else {
        result = SchnittBogenBogen(a0, a1, b0, b1, ToPlane(arcA->PM()), ToPlane(arcB->PM()), std::fabs(arcA->R()),
            std::fabs(arcB->R()), arcA->Phi(), arcB->Phi(), FEps, p1, p2, count);
    }
    Valid = count;
    result = std::max(result, 0);
    if (result >= 1)
        S1 = FromPlane(p1);
    if (result >= 2)
        S2 = FromPlane(p2);
    else if (result == 1)
        S2 = S1;
    return result;
}

// Answers the element that starts at P, or this element unchanged when P is one of its ends.
// Inside the element, this one keeps the part up to P and a clone takes the rest. Outside it, the
// clone fills the gap between P and the nearer end, and this element keeps its shape. The element
// has to be in a list, because the list takes over the new piece.
TK_Element *TK_Element::SplitAt(const TVektor &P)
{
    Extended t = 0;
    EK_ASSERT(AnalysePoint(P, t) == 0);
    EK_ASSERT(Parent() != nullptr);
    // A split at an end would leave a piece of zero length.
    if (std::fabs(t) <= 1e-12L || std::fabs(t - 1) <= 1e-12L)
        return this;
    std::unique_ptr<TK_Element> clone = CloneElement();
    TK_Element *raw = clone.get();
    if (t > 0 && t < 1) {
        raw->CutTo(P, true);
        CutTo(P, false);
        EK_ASSERT(!TRefNode::PlaceAfterNode(std::move(clone), this));
        return raw;
    }
    if (auto *arc = dynamic_cast<TK_Bogen *>(raw)) {
        // The new arc runs from P up to the old start: with start angle 0, sweep 1 and t = -0.5 it
        // begins at -0.5 and sweeps 0.5.
        if (t < 0)
            arc->SetData(arc->PM(), arc->R(), arc->Phi0() + t * arc->Phi(), -t * arc->Phi(), 0);
        else
            arc->SetData(arc->PM(), arc->R(), arc->Phi0() + arc->Phi(), (t - 1) * arc->Phi(), 0);
    } else if (auto *line = dynamic_cast<TK_Gerade *>(raw)) {
        if (t < 0)
            line->SetData(P, FP0);
        else
            line->SetData(FP1, P);
    }
    if (t < 0) {
        EK_ASSERT(!TRefNode::PlaceBeforeNode(std::move(clone), this));
        return this;
    }
    EK_ASSERT(!TRefNode::PlaceAfterNode(std::move(clone), this));
    return raw;
}

// NewInstance creates the object of the derived class and Assign fills it, so arcs keep centre and
// sweep. The caller owns the clone, which is in no list yet.
std::unique_ptr<TK_Element> TK_Element::CloneElement() const
{
    std::unique_ptr<TRefNode> n = NewInstance();
    n->Assign(*this);
    return std::unique_ptr<TK_Element>(static_cast<TK_Element *>(n.release()));
}

// ----- TK_Gerade ------------------------------------------------------------------------

TK_Gerade::TK_Gerade()
{
    FTyp = 1;
}

std::unique_ptr<TRefNode> TK_Gerade::NewInstance() const
{
    return std::make_unique<TK_Gerade>();
}

void TK_Gerade::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitK_Gerade>(Visitor))
        v->VisitK_Gerade(this);
    else
        TK_Element::Accept(Visitor);
}

void TK_Gerade::Init(int ASide, const TVektor &A, const TVektor &B, Extended Z0, Extended Z1, int V, int TN)
{
    TGeoElement::Init(ASide, A, B, Z0, Z1);
    SetVorschub(V);
    TurnNeeded = TN;
    Recalc();
    // Saved after the points are set, so that the old points start out equal to the current ones.
    SaveOldPoints();
}

void TK_Gerade::SetData(const TVektor &A, const TVektor &B)
{
    FP0 = A;
    FP1 = B;
    Recalc();
}

void TK_Gerade::Recalc()
{
    FLaenge = std::sqrt((FP1.x - FP0.x) * (FP1.x - FP0.x) + (FP1.y - FP0.y) * (FP1.y - FP0.y)
        + (FP1.z - FP0.z) * (FP1.z - FP0.z));
    CalcDepthPoints();
}

// Places P by a single coordinate: x, or y when the line is vertical within FEps. Unlike Analyse1,
// the start itself counts as before (-1) and the end as behind (1). From x = 10 to x = 0, dir is
// -1, so P at x = 4 is 6 past the start and 4 short of the end: 0.
int TK_Gerade::Analyse(const TVektor &P, bool Rev) const
{
    TVektor a = ToPlane(Rev ? FP1 : FP0), b = ToPlane(Rev ? FP0 : FP1);
    const TVektor p = ToPlane(P);
    const bool byY = std::fabs(a.x - b.x) <= FEps;
    const Extended va = byY ? a.y : a.x, vb = byY ? b.y : b.x, vp = byY ? p.y : p.x;
    const Extended dir = vb > va ? 1 : -1;
    const Extended fromA = (vp - va) * dir;
    if (fromA <= FEps)
        return -1;
    if ((vb - vp) * dir > FEps)
        return 0;
    return 1;
}

// Drops P perpendicularly onto the line. RelPos is the foot's distance from the start as a part of
// the length, negative before the start; the result is 0 on the line, otherwise the sign of the
// distance, positive on the left. For (0, 0) to (10, 0), P = (4, 2) gives 0.4 and the left side,
// and P = (-5, 0) gives -0.5 and 0.
int TK_Gerade::AnalysePoint(const TVektor &P, Extended &RelPos) const
{
    const TVektor a = ToPlane(FP0), b = ToPlane(FP1), p = ToPlane(P);
    const Extended dx = b.x - a.x, dy = b.y - a.y;
    const Extended l2 = dx * dx + dy * dy;
    if (l2 <= 0) {
        RelPos = 0;
        return 0;
    }
    const Extended u = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
    const TVektor f { a.x + u * dx, a.y + u * dy, a.z };
    const Extended fd = KeXYDist(f, a);
    RelPos = fd <= 1e-10L || FLaenge <= 0 ? 0 : fd / FLaenge;
    // The side of the start is judged on the coordinate the segment extends more in.
    const bool byY = std::fabs(dy) > std::fabs(dx);
    const Extended along = byY ? (f.y - a.y) * (dy > 0 ? 1 : -1) : (f.x - a.x) * (dx > 0 ? 1 : -1);
    // A foot less than FEps before the start keeps its positive sign, so rounding at a shared
    // point does not put it outside the line.
    if (along < -FEps)
        RelPos = -RelPos;
    if (KeXYDist(p, f) <= FEps)
        return 0;
    const Extended cross = (dx * (p.y - a.y) - dy * (p.x - a.x)) / std::sqrt(l2);
    return SignEps(cross);
}

void TK_Gerade::CutTo(const TVektor &P, bool FromStart)
{
    const Extended l = FLaenge;
    if (FromStart)
        FP0 = P;
    else
        FP1 = P;
    Recalc();
    // The saved old line is shortened by the same factor from the same end: cutting 10 down to 4
    // leaves 0.4 of it. A line that had no length gives no factor, so its old points stay.
    if (l != 0) {
        const Extended f = FLaenge / l;
        if (FromStart)
            FOldP0 = FOldP1 - (FOldP1 - FOldP0) * f;
        else
            FOldP1 = FOldP0 + (FOldP1 - FOldP0) * f;
    }
}

Extended TK_Gerade::GetTangente(const TVektor &) const
{
    const TVektor a = ToPlane(FP0), b = ToPlane(FP1);
    return KeNormPi(std::atan2(b.y - a.y, b.x - a.x));
}

void TK_Gerade::GetTopology(const TVektor &PR, TVektor &PMin, TVektor &PMax, Extended &F, Extended &W) const
{
    PMin = PMax = FDP0;
    KeWiden(PMin, PMax, FDP1);
    const TVektor a = ToPlane(FP0), b = ToPlane(FP1), r = ToPlane(PR);
    // The area between the line and the x axis. Summed over a closed chain these parts give the
    // enclosed area, positive for counter-clockwise.
    F = -0.5L * (b.x - a.x) * (a.y + b.y);
    W = KeSeenAngle(r, a, b);
}

// Positive D shifts to the left of the running direction: (0, 0) to (10, 0) with D = 2 becomes (0,
// 2) to (10, 2). An offset below FEps changes nothing and counts as done; a line without length
// has no direction to shift across and answers false.
bool TK_Gerade::Parallele(Extended D)
{
    if (std::fabs(D) < FEps)
        return true;
    SaveOldPoints();
    if (FLaenge == 0)
        return false;
    TVektor a = ToPlane(FP0), b = ToPlane(FP1);
    const Extended dx = b.x - a.x, dy = b.y - a.y;
    const TVektor shift { -dy * D / FLaenge, dx * D / FLaenge, 0 };
    FP0 = FromPlane(a + shift);
    FP1 = FromPlane(b + shift);
    Recalc();
    return true;
}

// True when El continues this line at the given end without folding back. After a line from 0 to
// 10, one from 10 to 15 ends at t = 1.5 and fits, while one from 10 to 6 ends at t = 0.6 and does
// not.
bool TK_Gerade::IsCompatibleWith(const TK_Element &El, bool FromStart) const
{
    if (El.ClassName() != ClassName())
        return false;
    if (FromStart ? !KeSamePoint(El.P1(), FP0, FEps) : !KeSamePoint(FP1, El.P0(), FEps))
        return false;
    Extended t = 0;
    if (AnalysePoint(FromStart ? El.P0() : El.P1(), t) != 0)
        return false;
    return FromStart ? t <= 0 : t >= 1;
}

// ----- TK_Bogen --------------------------------------------------------------------------

TK_Bogen::TK_Bogen()
{
    FTyp = 2;
}

std::unique_ptr<TRefNode> TK_Bogen::NewInstance() const
{
    return std::make_unique<TK_Bogen>();
}

void TK_Bogen::Assign(const TRefNode &Source)
{
    TK_Element::Assign(Source);
    if (const auto *b = dynamic_cast<const TK_Bogen *>(&Source)) {
        FPM = b->FPM;
        FR = b->FR;
        FPhi0 = b->FPhi0;
        FPhi = b->FPhi;
        FTurns = b->FTurns;
    }
}

void TK_Bogen::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitK_Bogen>(Visitor))
        v->VisitK_Bogen(this);
    else
        TK_Element::Accept(Visitor);
}

void TK_Bogen::Reverse()
{
    TK_Element::Reverse();
    // The start angle has to move to the old end before the sweep changes its sign: 0 with sweep
    // π/2 becomes π/2 with sweep -π/2.
    FPhi0 += FPhi;
    FPhi = -FPhi;
}

void TK_Bogen::MoveDelta(const TVektor &Delta)
{
    TK_Element::MoveDelta(Delta);
    // The centre has to move too, since the next Recalc derives both ends from it.
    FPM = FPM + Delta;
}

void TK_Bogen::Init(int ASide, const TVektor &M, const TVektor &A, Extended Z0, Extended Z1, Extended P, int V,
    int TN, int ATurns)
{
    // The start stands in for both ends here; SetData then works out the real end from the sweep.
    TGeoElement::Init(ASide, A, A, Z0, Z1);
    SetVorschub(V);
    TurnNeeded = TN;
    SetData(M, A, P, ATurns);
}

void TK_Bogen::SetData(const TVektor &MP, Extended R, Extended A, Extended W, int N)
{
    FPM = MP;
    FR = R;
    FPhi0 = A;
    FPhi = W;
    FTurns = N;
    Recalc();
    SaveOldPoints();
    // Moves whole turns out of the sweep, which leaves the ends where they are: W = 5π becomes a
    // sweep of π with N + 2 turns.
    NormalizePhiTurns();
}

void TK_Bogen::SetData(const TVektor &MP, const TVektor &AP, Extended W, int N)
{
    const TVektor m = ToPlane(MP), a = ToPlane(AP);
    SetData(MP, KeXYDist(m, a), std::atan2(a.y - m.y, a.x - m.x), W, N);
}

void TK_Bogen::Recalc()
{
    const TVektor m = ToPlane(FPM);
    FP0 = FromPlane({ m.x + FR * std::cos(FPhi0), m.y + FR * std::sin(FPhi0), m.z });
    FP1 = FromPlane({ m.x + FR * std::cos(FPhi0 + FPhi), m.y + FR * std::sin(FPhi0 + FPhi), m.z });
    FLaenge = std::fabs(FPhi * FR);
    CalcDepthPoints();
}

void TK_Bogen::NormalizePhiTurns()
{
    // A sweep of exactly 2π stays as it is, so a full circle does not shrink to an arc without
    // length.
    while (std::fabs(FPhi) > 2 * cKePi) {
        FPhi -= FPhi > 0 ? 2 * cKePi : -2 * cKePi;
        ++FTurns;
    }
}

void TK_Bogen::ExpandTurns()
{
    FPhi += (FPhi >= 0 ? 2 * cKePi : -2 * cKePi) * FTurns;
    FTurns = 0;
}

// Measures the angles from the start to the end and to P in the running direction, which Rev turns
// round. For a quarter circle, P at π/4 is within (0), at π behind (1), and at 7π/4, more than
// half a turn past the end, before the start (-1).
int TK_Bogen::Analyse(const TVektor &P, bool Rev) const
{
    const TVektor m = ToPlane(FPM), p = ToPlane(P);
    const TVektor a = ToPlane(Rev ? FP1 : FP0), e = ToPlane(Rev ? FP0 : FP1);
    const bool ccw = (FPhi > 0) != Rev;
    const auto sweep = [&](const TVektor &To) {
        const Extended w = std::atan2(To.y - m.y, To.x - m.x) - std::atan2(a.y - m.y, a.x - m.x);
        return KeNorm2Pi(ccw ? w : -w);
    };
    const Extended c = sweep(e);
    const Extended d = sweep(p);
    if (std::fabs(d - c) > cKePi)
        return -1;
    return std::fabs(d) < std::fabs(c) ? 0 : 1;
}

// The result tells whether P lies outside (positive), on (0) or inside (negative) the circle,
// whatever the running direction. RelPos is the angle from the start as a part of the sweep. The
// sweep has to be less than a full turn.
int TK_Bogen::AnalysePoint(const TVektor &P, Extended &RelPos) const
{
    const TVektor m = ToPlane(FPM), p = ToPlane(P);
    const int result = SignEps(KeXYDist(p, m) - FR);
    if (FPhi == 0) {
        RelPos = 0;
        return result;
    }
    EK_ASSERT(std::fabs(FPhi) < 2 * cKePi);
    const Extended ang = std::atan2(p.y - m.y, p.x - m.x);
    const Extended d = KeNorm2Pi(FPhi > 0 ? ang - FPhi0 : FPhi0 - ang);
    const Extended s = std::fabs(FPhi);
    if (d <= s)
        RelPos = d / s;
    else if (2 * cKePi - d < d - s)
        RelPos = -(2 * cKePi - d) / s;
    else
        RelPos = d / s;
    return result;
}

void TK_Bogen::CutTo(const TVektor &P, bool FromStart)
{
    NormalizePhiTurns();
    Extended t = 0;
    AnalysePoint(P, t);
    const TVektor m = ToPlane(FPM);
    if (FromStart) {
        // The end angle is kept while the start moves: start 0 and sweep π/2 cut at t = 0.25
        // become start π/8 and sweep 3π/8.
        const Extended e = FPhi0 + FPhi;
        FPhi = (1 - t) * FPhi;
        FPhi0 = e - FPhi;
    } else {
        FPhi = t * FPhi;
    }
    const TVektor oldR = FromStart ? ToPlane(FOldP1) : ToPlane(FOldP0);
    Recalc();
    const Extended r = 0.5L * (KeXYDist(ToPlane(FP0), m) + KeXYDist(ToPlane(FP1), m)) * (FR < 0 ? -1 : 1);
    EK_ASSERT(std::fabs(r - FR) <= FEps);
    FR = r;
    FLaenge = std::fabs(FR * FPhi);
    // An offset arc keeps its centre, so the old end that stays, turned by the new sweep about
    // that centre, gives the other old end.
    const TVektor turned = DrehePunkt(oldR, m, FromStart ? -FPhi : FPhi);
    if (FromStart)
        FOldP0 = FromPlane(turned);
    else
        FOldP1 = FromPlane(turned);
}

Extended TK_Bogen::GetTangente(const TVektor &P) const
{
    const TVektor m = ToPlane(FPM), p = ToPlane(P);
    const bool same = (FPhi >= 0) == (FR >= 0);
    // The tangent is at right angles to the radius through P: with a positive radius and sweep, a
    // point to the right of the centre gives π/2.
    return KeNormPi(std::atan2(p.y - m.y, p.x - m.x) + (same ? cKePi / 2 : -cKePi / 2));
}

TVektor TK_Bogen::GetDirection() const
{
    const TVektor m = ToPlane(FPM), a = ToPlane(FP0);
    // (P0 - PM) × (0, 0, 1)
    TVektor d { a.y - m.y, -(a.x - m.x), 0 };
    if (FPhi < 0)
        d = d * -1;
    return FromPlane(d);
}

void TK_Bogen::GetTopology(const TVektor &PR, TVektor &PMin, TVektor &PMax, Extended &F, Extended &W) const
{
    // The angle seen from PR and the search for the box both need a limited sweep, so a longer arc
    // is halved and the results added. The halves are worked out on a copy that leaves the full
    // turns out.
    if (std::fabs(FPhi) > cKePi) {
        TK_Bogen half;
        half.Assign(*this);
        half.FTurns = 0;
        half.FPhi = FPhi / 2;
        half.Recalc();
        TVektor min2, max2;
        Extended f2 = 0, w2 = 0;
        half.GetTopology(PR, PMin, PMax, F, W);
        half.FPhi0 = FPhi0 + FPhi / 2;
        half.Recalc();
        half.GetTopology(PR, min2, max2, f2, w2);
        KeWiden(PMin, PMax, min2);
        KeWiden(PMin, PMax, max2);
        F += f2;
        W += w2;
        return;
    }
    if (std::fabs(FPhi) <= 1e-8L) {
        PMin = PMax = FP0;
        F = W = 0;
        return;
    }
    const TVektor m = ToPlane(FPM), a = ToPlane(FP0), e = ToPlane(FP1), r = ToPlane(PR);
    PMin = PMax = a;
    KeWiden(PMin, PMax, e);
    const Extended rr = std::fabs(FR);
    // The box can reach beyond the ends only at the circle's outermost points in x and y, and
    // these count only if the sweep passes them, with FEps along the arc as tolerance.
    const TVektor extremes[4] = { { m.x + rr, m.y, m.z }, { m.x - rr, m.y, m.z }, { m.x, m.y + rr, m.z },
        { m.x, m.y - rr, m.z } };
    for (const TVektor &x : extremes) {
        Extended t = 0;
        AnalysePoint(FromPlane(x), t);
        if (t >= -FEps / std::max(FLaenge, FEps) && t <= 1 + FEps / std::max(FLaenge, FEps))
            KeWiden(PMin, PMax, x);
    }
    PMin = FromPlane(PMin);
    PMax = FromPlane(PMax);
    // The area under the two radii, start to centre and centre to end, plus the signed sector. A
    // quarter circle of radius 1 about the origin from (1, 0) gives π/4.
    F = -0.5L * ((m.x - a.x) * (m.y + a.y) - (m.x - e.x) * (m.y + e.y) - FR * FR * FPhi);
    W = KeSeenAngle(r, a, e);
    // From inside the circle the arc is seen to turn in its own sense, possibly by more than π,
    // which KeSeenAngle cannot return. The upper half of the unit circle seen from (0, 0.5) first
    // gives about -2.21 and is corrected to 4.07.
    if (FR > KeXYDist(r, m)) {
        if (FPhi > 0 && W <= 0)
            W += 2 * cKePi;
        else if (FPhi < 0 && W > 0)
            W -= 2 * cKePi;
    }
}

bool TK_Bogen::Parallele(Extended D)
{
    if (std::fabs(D) < FEps)
        return true;
    SaveOldPoints();
    if (FPhi > 0)
        D = -D; // the left of a counter-clockwise arc is its centre
    // The feed changes with the radius, so the angular speed stays the same: a counter-clockwise
    // arc of radius 10 moved by 2 to the left gets radius 8 and 80 percent of its feed.
    if (FR != 0)
        SetFeedPercent(std::fabs(FR + D) * FFeedPercent / std::fabs(FR));
    FR += D;
    bool ok = true;
    if (FR <= 0) {
        // A negative radius at one angle is the same point as a positive one half a turn further,
        // so the ends stay in place. The false result tells the caller that the offset used up the
        // radius.
        FPhi0 = KeNormPi(FPhi0 + cKePi);
        FR = -FR;
        ok = false;
    }
    Recalc();
    return ok;
}

int TK_Bogen::CompareWith(const TK_Element &El) const
{
    if (const int c = TK_Element::CompareWith(El))
        return c;
    const auto *b = dynamic_cast<const TK_Bogen *>(&El);
    return b ? SignEps(FR - b->FR) : 0;
}

bool TK_Bogen::IsCompatibleWith(const TK_Element &El, bool FromStart) const
{
    const auto *b = dynamic_cast<const TK_Bogen *>(&El);
    if (!b || El.ClassName() != ClassName())
        return false;
    if (FromStart ? !KeSamePoint(El.P1(), FP0, FEps) : !KeSamePoint(FP1, El.P0(), FEps))
        return false;
    // Arcs that share a centre and a joint also share the radius. The joined sweep has to stay
    // below half a turn: two arcs of 80 degrees fit, two of 100 do not.
    return KeSamePoint(FPM, b->FPM, FEps) && (FPhi > 0) == (b->FPhi > 0) && std::fabs(FPhi + b->FPhi) < cKePi;
}

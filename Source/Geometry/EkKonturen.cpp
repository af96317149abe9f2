/*
 * Implements the elements of a contour (points, lines, arcs, polylines, rectangles, ellipse arcs)
 * and the list that chains, measures, offsets and clips them. Element setters keep lengths, angles
 * and ends in step, and arcs compute in the plane of their side and map the results back.
 * AddElement joins what touches the ends, Sortiere chains the rest, and GetTopology derives
 * closure, sense, area, length and bounds from the chain. An offset moves each element by itself,
 * heals the joints in JoinElements and Trimm, cuts loops in PairCheck and then derives the
 * contour's state anew. Elements take their tolerance from the contour that holds them, so the
 * same test can answer differently once an element has changed lists.
 */
#include "Geometry/EkKonturen.h"

#include "Common/EkStreamUtils.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkGeometryObjects.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace
{

constexpr Extended KonturenZweiPi = 2 * Pi;
constexpr Extended KonturenHalbPi = Pi / 2;
// The "no value" answer of GetPartValue. It compares unequal to everything, itself included, so
// callers have to test it with isnan.
const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

// --- Record helpers --------------------------------------------------------------------

void KonturenWriteInt32(QIODevice &S, qint32 V)
{
    // The stream holds little-endian numbers whatever the byte order of the host, and
    // KonturenReadInt32 converts back the same way.
    const qint32 le = qToLittleEndian(V);
    WriteBuffer(S, &le, 4);
}

qint32 KonturenReadInt32(QIODevice &S)
{
    qint32 v = 0;
    ReadBuffer(S, &v, 4);
    return qFromLittleEndian(v);
}

void WriteByte(QIODevice &S, quint8 V)
{
    WriteBuffer(S, &V, 1);
}

quint8 ReadByte(QIODevice &S)
{
    quint8 v = 0;
    ReadBuffer(S, &v, 1);
    return v;
}

// A full turn ends exactly where it starts: computing the end from the angle would
// leave it a rounding step away, and the arc tests would take it for a tiny arc.
bool FullTurn(Extended W)
{
    // The sign is dropped first, so a clockwise full turn counts as well as a counter-clockwise
    // one. Two turns do not: 4 Pi - 2 Pi leaves 2 Pi, which is not null.
    return IstNull(std::fabs(W) - KonturenZweiPi);
}

// Winkel(M, P) for a P straight right, above, left of or below M: atan2 of an axis
// direction is one of four constants, taken from atan2 itself so that they are equal.
Extended AxisWinkel(const TVektor &M, const TVektor &P)
{
    // Taken once per run and reused: 0, Pi/2, Pi and -Pi/2.
    static const Extended right = std::atan2(Extended(0), Extended(1));
    static const Extended up = std::atan2(Extended(1), Extended(0));
    static const Extended left = std::atan2(Extended(0), Extended(-1));
    static const Extended down = std::atan2(Extended(-1), Extended(0));
    const Extended dx = P.x - M.x;
    const Extended dy = P.y - M.y;
    // A negative zero must not take the shortcut: atan2(-0, -1) is -Pi, not the Pi kept in left.
    // Such a value, a NaN and P equal to M all fall through to Winkel.
    if (dy == 0 && !std::signbit(dy) && dx != 0 && !std::isnan(dx))
        return dx > 0 ? right : left;
    if (dx == 0 && !std::signbit(dx) && dy != 0 && !std::isnan(dy))
        return dy > 0 ? up : down;
    return Winkel(M, P);
}

// Whether T is exactly the class of the type information: the same object means the
// same class. Comparing type information by name, as == does where the objects may
// differ, costs a string comparison for every class that is not T; a class whose
// information lies elsewhere is left to the cast that follows in the callers.
template <class T> bool IstGenau(const std::type_info &Info)
{
    return &Info == &typeid(T);
}

// dynamic_cast<const T *>(E) with the exact class checked first: the intersection
// dispatch asks it for every pair of elements. A line is no arc and an arc no line,
// so for these two, the elements of offsets, the answer needs no walk through the
// class hierarchy.
template <class T> const T *ElementAs(const TElement *E)
{
    // The shortcut further down holds for these two classes only. With a common base such as
    // TCustomBogen for T it would answer null for a TBogen, which is one.
    static_assert(std::is_same_v<T, TGerade> || std::is_same_v<T, TBogen>);
    const std::type_info &t = typeid(*E);
    if (IstGenau<T>(t))
        return static_cast<const T *>(E);
    // E is not exactly T here, so an exact line or arc must be the other of the two classes.
    // Descendants go on to the cast.
    if (IstGenau<TGerade>(t) || IstGenau<TBogen>(t))
        return nullptr;
    return dynamic_cast<const T *>(E);
}

// The element as an arc, or null; lines and arcs are told without a walk through the
// class hierarchy.
TCustomBogen *AlsBogen(TElement &E)
{
    const std::type_info &t = typeid(E);
    if (IstGenau<TBogen>(t))
        return static_cast<TBogen *>(&E);
    if (IstGenau<TGerade>(t))
        return nullptr;
    // Other descendants of TCustomBogen, TKreis among them, are found here and count as arcs too.
    return dynamic_cast<TCustomBogen *>(&E);
}

// Analyse and CutTo at an intersection point, handing an arc the angles its
// intersection test took.
int AnalyseAt(TElement &E, const TVektor &P, bool Rev, const TSchnittWinkel &Winkel)
{
    // Only an arc can use the angles, so other elements get the plain call and the hint is
    // dropped.
    if (const TCustomBogen *b = AlsBogen(E))
        return b->Analyse(P, Rev, Winkel);
    return E.Analyse(P, Rev);
}

void CutAt(TElement &E, const TVektor &P, bool FromStart, const TSchnittWinkel &Winkel)
{
    if (TCustomBogen *b = AlsBogen(E))
        b->CutTo(P, FromStart, Winkel);
    else
        E.CutTo(P, FromStart);
}

// M + F (P - M) in the plane, at the depth of M: P moved along its ray from M.
TVektor ScaledAbout(const TVektor &M, const TVektor &P, Extended F)
{
    // With M = (0, 0), P = (10, 0) and F = 0.8 this gives (8, 0). An F of 1 leaves x and y where
    // they were, up to rounding.
    return { M.x + F * (P.x - M.x), M.y + F * (P.y - M.y), M.z };
}

[[noreturn]] void CannotAssign(const TRefNode &Source, const TRefNode &Dest)
{
    // Being noreturn, this lets Assign use its cast pointer after the call without a second test.
    throw EConvertError(
        QStringLiteral("Cannot assign a %1 to a %2").arg(Source.ClassName(), Dest.ClassName()));
}

// X/Y of P moved into the plane coordinates of Basis for the given side: the
// in-plane coordinates of P, the depth of Basis.
TVektor InPlane(int Side, const TVektor &Basis, const TVektor &P)
{
    return EbenenKoordinaten(Side, Basis, P);
}

} // namespace

// =======================================================================================
// TElement
// =======================================================================================

TElement::TElement(TColor Farbe, TPenStyle PStyle)
    : FColor(Farbe)
    , FPenStyle(PStyle)
    , FFillColor(Farbe)
{
}

std::unique_ptr<TRefNode> TElement::NewInstance() const
{
    return std::make_unique<TElement>();
}

// Null means the element lies in no list. A parent list that is no contour throws EInvalidCast
// instead of passing for a free element, which would silently change the tolerance.
TKontur *TElement::Kontur() const
{
    TRefList *parent = Parent();
    if (!parent)
        return nullptr;
    // Asked for every tolerance: the exact class is checked first, the cast through
    // the hierarchy only for descendants.
    if (IstGenau<TKontur>(typeid(*parent)))
        return static_cast<TKontur *>(parent);
    auto *k = dynamic_cast<TKontur *>(parent);
    if (!k)
        throw EInvalidCast();
    return k;
}

// The tolerance belongs to the contour, not to the element. A freshly built or cloned element
// works with ElementEpsFrei until it is put into a contour.
Extended TElement::Eps() const
{
    const TKontur *k = Kontur();
    return k ? k->Eps() : ElementEpsFrei;
}

TElement *TElement::NextElement() const
{
    // The cast is unchecked: it relies on the list holding nothing but TElement nodes.
    return static_cast<TElement *>(Next());
}

TElement *TElement::PrevElement() const
{
    return static_cast<TElement *>(Prev());
}

// Code 0 means that the side's plane is the workpiece plane and nothing is turned. FromSidePlane
// undoes this with the negated code, so both calls of a round trip must see the same FSide.
TVektor TElement::ToSidePlane(const TVektor &V) const
{
    const int code = SeiteZuTransformCode(FSide);
    return code == 0 ? V : TransformVektor(code, V);
}

TVektor TElement::FromSidePlane(const TVektor &V) const
{
    const int code = SeiteZuTransformCode(FSide);
    return code == 0 ? V : TransformVektor(-code, V);
}

// The order and width of the reads are the stream format and mirror Store line by line. A field
// added to one must be added to the other at the same place.
void TElement::Load(QIODevice &S)
{
    TRefNode::Load(S);
    FSide = KonturenReadInt32(S);
    FTag = KonturenReadInt32(S);
    FP0 = ReadVektorSlots(S);
    FP1 = ReadVektorSlots(S);
    FOrgP0 = ReadVektorSlots(S);
    FOrgP1 = ReadVektorSlots(S);
    FLaenge = ReadExtended(S);
    FFeed = KonturenReadInt32(S);
    FWidth = ReadExtended(S);
    FRotationC = ReadExtended(S);
    FKorrektur = KonturenReadInt32(S);
    FColor = KonturenReadInt32(S);
    FBrushStyle = static_cast<TBrushStyle>(ReadByte(S));
    FFillColor = KonturenReadInt32(S);
    FPenStyle = static_cast<TPenStyle>(ReadByte(S));
    for (auto &row : FMatrix)
        for (auto &v : row)
            v = ReadExtended(S);
}

void TElement::Store(QIODevice &S) const
{
    TRefNode::Store(S);
    KonturenWriteInt32(S, FSide);
    // The tag has a slot of four bytes in the stream, whatever its width in memory.
    KonturenWriteInt32(S, static_cast<qint32>(FTag));
    WriteVektorSlots(S, FP0);
    WriteVektorSlots(S, FP1);
    WriteVektorSlots(S, FOrgP0);
    WriteVektorSlots(S, FOrgP1);
    WriteExtended(S, FLaenge);
    KonturenWriteInt32(S, FFeed);
    WriteExtended(S, FWidth);
    WriteExtended(S, FRotationC);
    KonturenWriteInt32(S, FKorrektur);
    KonturenWriteInt32(S, FColor);
    WriteByte(S, FBrushStyle);
    KonturenWriteInt32(S, FFillColor);
    WriteByte(S, FPenStyle);
    for (const auto &row : FMatrix)
        for (const auto v : row)
            WriteExtended(S, v);
}

// Takes any element class as the source, not just the own one: Trimm gives a new arc the side,
// feed and colours of a line this way. The fields are copied directly and not through the setters,
// so nothing is recomputed from half-copied values.
void TElement::Assign(const TRefNode &Source)
{
    const auto *e = dynamic_cast<const TElement *>(&Source);
    if (!e)
        CannotAssign(Source, *this);
    FColor = e->FColor;
    FBrushStyle = e->FBrushStyle;
    FFillColor = e->FFillColor;
    FPenStyle = e->FPenStyle;
    FSide = e->FSide;
    FTag = e->FTag;
    FP0 = e->FP0;
    FP1 = e->FP1;
    FOrgP0 = e->FOrgP0;
    FOrgP1 = e->FOrgP1;
    FLaenge = e->FLaenge;
    FFeed = e->FFeed;
    FWidth = e->FWidth;
    FRotationC = e->FRotationC;
    FKorrektur = e->FKorrektur;
    FMatrix = e->FMatrix;
}

void TElement::Reverse()
{
    // Both pairs are swapped together, so FOrgP0 stays the original of FP0. The length does not
    // depend on the direction.
    std::swap(FP0, FP1);
    std::swap(FOrgP0, FOrgP1);
}

void TElement::Accept(IInterface *Visitor)
{
    // Each class first offers itself under its own visitor interface and otherwise hands on to its
    // base class. A visitor therefore gets an element through the most specific interface it
    // supports.
    if (auto *v = Supports<IElementVisitor>(Visitor))
        v->VisitElement(this);
    else
        TRefNode::Accept(Visitor);
}

// Keeps the present ends as the ones before an offset. Parallele calls this before it moves
// anything, and Trimm later takes OrgP1 as the centre of a joining arc.
void TElement::StoreOrg()
{
    FOrgP0 = FP0;
    FOrgP1 = FP1;
}

Extended TElement::GetLaenge3() const
{
    return Abstand3D(FP0, FP1);
}

// Only stores the point. TGerade, TPolyline and TCustomBogen override the setters because they
// have a length, a point list or angles to keep in step.
void TElement::SetP0(const TVektor &Value)
{
    FP0 = Value;
}

void TElement::SetP1(const TVektor &Value)
{
    FP1 = Value;
}

TSchnittResult TElement::Schnitt(const TElement &El, bool Rev) const
{
    // No intersection of our own: ask the other element with the operands swapped.
    if (!Rev)
        return El.Schnitt(*this, true);
    // Rev says that the operands have already been swapped once, which stops two classes without a
    // test from asking each other for ever. A point against a line goes to the line with Rev set,
    // from there to here, and ends with an empty result.
    return {};
}

// Covers the two ends only, so classes that reach beyond their ends need a version of their own.
void TElement::GetMinMax(TVektor &PMin, TVektor &PMax) const
{
    PMin = MinVektor(FP0, FP1);
    PMax = MaxVektor(FP0, FP1);
}

bool TElement::ChangesXY() const
{
    // Compares the ends alone. A full circle ends where it starts, which is why TCustomBogen adds
    // a test of its own.
    return !PunktGleich(FSide, FP0, FP1, Eps());
}

bool TElement::ChangesZ() const
{
    return !IsSameValue(FP0.z, FP1.z, Eps());
}

bool TElement::ChangesC() const
{
    return !IstNull(FRotationC);
}

void TElement::MoveDelta(const TVektor &Delta)
{
    // Current and original ends move together. Otherwise a joining arc built later from OrgP1
    // would be centred at the old place.
    FP0 = FP0 + Delta;
    FP1 = FP1 + Delta;
    FOrgP0 = FOrgP0 + Delta;
    FOrgP1 = FOrgP1 + Delta;
}

void TElement::Rotate(const TVektor &Anchor, Extended Delta)
{
    FP0 = DrehePunkt(FP0, Anchor, Delta);
    FP1 = DrehePunkt(FP1, Anchor, Delta);
    FOrgP0 = DrehePunkt(FOrgP0, Anchor, Delta);
    FOrgP1 = DrehePunkt(FOrgP1, Anchor, Delta);
}

Extended TElement::GetPartValue(const TVektor &) const
{
    return NaN;
}

// SchnittReal and SchnittValid run the same test and differ in the count they answer. PairCheck
// and ClipEdge ask for RealCount. Trimm asks for the CarrierCount, because it also lengthens
// elements up to a common point. S1 and S2 are written in both cases, so the count must be looked
// at before they are used.
int TElement::SchnittReal(const TElement &El, TVektor &S1, TVektor &S2, bool Rev) const
{
    const TSchnittResult r = Schnitt(El, Rev);
    S1 = r.S1;
    S2 = r.S2;
    return r.RealCount;
}

int TElement::SchnittValid(
    const TElement &El, TVektor &S1, TVektor &S2, bool Rev, TSchnittWinkel *Winkel) const
{
    const TSchnittResult r = Schnitt(El, Rev);
    S1 = r.S1;
    S2 = r.S2;
    if (Winkel)
        *Winkel = r.Winkel;
    return r.CarrierCount;
}

// =======================================================================================
// TPunkt
// =======================================================================================

TPunkt::TPunkt(const TVektor &P, TColor Farbe, TPenStyle PStyle)
    : TElement(Farbe, PStyle)
{
    // Both ends are the same point, so a TPunkt changes neither XY nor Z.
    FP0 = P;
    FP1 = P;
    StoreOrg();
}

std::unique_ptr<TRefNode> TPunkt::NewInstance() const
{
    return std::make_unique<TPunkt>();
}

void TPunkt::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IPunktVisitor>(Visitor))
        v->VisitPunkt(this);
    else
        TElement::Accept(Visitor);
}

// =======================================================================================
// TGerade
// =======================================================================================

TGerade::TGerade(const TVektor &PA, const TVektor &PB, TColor Farbe, TPenStyle PStyle)
    : TElement(Farbe, PStyle)
{
    // FP0 is set directly, and SetP1 then computes the length once from both ends.
    FP0 = PA;
    SetP1(PB);
    StoreOrg();
}

std::unique_ptr<TRefNode> TGerade::NewInstance() const
{
    return std::make_unique<TGerade>();
}

void TGerade::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IGeradeVisitor>(Visitor))
        v->VisitGerade(this);
    else
        TElement::Accept(Visitor);
}

void TGerade::SetP0(const TVektor &Value)
{
    FP0 = Value;
    // The length is measured in the plane without the depth: from (0, 0, 0) to (3, 4, 10) it is 5,
    // while GetLaenge3 also counts the depth.
    FLaenge = Abstand2D(FP0, FP1);
}

void TGerade::SetP1(const TVektor &Value)
{
    FP1 = Value;
    FLaenge = Abstand2D(FP0, FP1);
}

TSchnittResult TGerade::Schnitt(const TElement &El, bool Rev) const
{
    if (const auto *g = ElementAs<TGerade>(&El)) {
        // After a swap the operands are put back into the order of the first call, so the result
        // does not depend on which element was asked.
        const TGerade &a = Rev ? *g : *this;
        const TGerade &b = Rev ? *this : *g;
        TSchnittResult r;
        r.RealCount
            = SchnittStreckeStrecke(a.FP0, a.FP1, b.FP0, b.FP1, Eps(), r.S1, r.CarrierCount);
        // Two lines meet in one point at most. S2 repeats it, so a caller reading both gets a
        // defined value.
        r.S2 = r.S1;
        return r;
    }
    // The line has no test against arcs. The base class swaps the operands and
    // TCustomBogen::Schnitt does the work.
    return TElement::Schnitt(El, Rev);
}

// The signed strip between the line and the x axis. Summed round a closed contour the strips leave
// its area, positive for counter-clockwise: in the unit square only the top edge from (1, 1) to
// (0, 1) counts and gives -0.5 * -1 * 2 = 1.
Extended TGerade::GetFlaeche() const
{
    return -0.5L * (FP1.x - FP0.x) * (FP1.y + FP0.y);
}

// One term of the sum in TKontur::GetPointRef, which tells inside from outside by the total angle
// seen from PRef.
Extended TGerade::GetAngleRef(const TVektor &PRef) const
{
    return BogenWinkelPi(FP0, FP1, PRef);
}

bool TGerade::IsPointOn(const TVektor &PRef) const
{
    const Extended eps = Eps();
    // A line shorter than the tolerance has no usable direction and is tested as a point.
    if (PunktGleich(0, FP0, FP1, eps))
        return PunktGleich(0, PRef, FP0, eps);
    return LiegtAufStrecke(PRef, FP0, FP1, eps);
}

// A positive D moves the line to the left of its direction, as it does for arcs. False means that
// there is no offset, because D is below the tolerance or the line has no length; ParalleleArr
// then deletes the element.
bool TGerade::Parallele(Extended D)
{
    if (std::fabs(D) < Eps())
        return false;
    StoreOrg();
    const TVektor a = ToPlane(FP0);
    const TVektor b = ToPlane(FP1);
    const Extended l = Abstand2D(a, b);
    if (IstNull(l))
        return false;
    // The left normal scaled to D: from (0, 0) to (10, 0) with D = 2 it is 2/10 * (0, 10) = (0,
    // 2).
    const TVektor n = (D / l) * TVektor { a.y - b.y, b.x - a.x, 0 };
    // The ends are written without the setters because a shift leaves the length as it is.
    FP0 = FromPlane(a + n);
    FP1 = FromPlane(b + n);
    return true;
}

// Answers 1 for a point left of the line, -1 for one on the right and 0 on the line within the
// tolerance or when the line has no length.
int TGerade::GetSide(const TVektor &P) const
{
    if (IstNull(FLaenge))
        return 0;
    const Extended d = Abstand2D(P, FP0);
    const Extended l = Abstand2D(FP0, FP1);
    if (IstNull(l))
        return 0;
    // Two mirror points beside the start, as far from it as P is; the nearer one tells the side.
    // For the line (0, 0) to (10, 0) and P = (3, 4) they are (0, 5) and (0, -5), at distances of
    // about 3.2 and 9.5, so the answer is 1.
    const TVektor n { -(FP1.y - FP0.y) * d / l, (FP1.x - FP0.x) * d / l, 0 };
    return SignumTol(Abstand2D(P, FP0 - n) - Abstand2D(P, FP0 + n), Eps());
}

// Tells where P lies along the line, seen from the start, or from the end with Rev: 0 strictly
// between the ends, 1 at or beyond the far end, -1 at or before the near one. On a line from x = 0
// to 10, x = 4 gives 0, x = 12 gives 1 and x = -2 gives -1; with Rev, 12 gives -1. In Trimm a -1
// means that cutting there would turn the element round.
int TGerade::Analyse(const TVektor &P, bool Rev) const
{
    const TVektor &s = Rev ? FP1 : FP0;
    const TVektor &e = Rev ? FP0 : FP1;
    const Extended eps = Eps();
    // One coordinate is enough on a line. It is x unless both ends share the same x within the
    // tolerance, where x could not tell the points apart.
    const bool useY = IsSameValue(s.x, e.x, eps);
    const Extended p = useY ? P.y : P.x;
    const Extended sv = useY ? s.y : s.x;
    const Extended ev = useY ? e.y : e.x;
    if ((p - sv) * (p - ev) < 0)
        return 0;
    if ((p - sv) * (ev - sv) < 0)
        return -1;
    // What is left is P at the near end or at or past the far end. A point within the tolerance of
    // the near end counts as -1, since cutting there would leave nothing of the line.
    return std::fabs(p - sv) >= eps ? 1 : -1;
}

void TGerade::CutTo(const TVektor &P, bool FromStart)
{
    const Extended l = Abstand2D(FP0, FP1);
    if (FromStart) {
        // Only x and y are taken from the cut point; the end keeps its depth.
        FP0.x = P.x;
        FP0.y = P.y;
    } else {
        FP1.x = P.x;
        FP1.y = P.y;
    }
    const Extended l2 = Abstand2D(FP0, FP1);
    if (!IstNull(l)) {
        // The programmed point behind the offset element follows in proportion.
        const Extended f = l2 / l;
        if (FromStart) {
            FOrgP0.x = FOrgP1.x + (FOrgP0.x - FOrgP1.x) * f;
            FOrgP0.y = FOrgP1.y + (FOrgP0.y - FOrgP1.y) * f;
        } else {
            FOrgP1.x = FOrgP0.x + (FOrgP1.x - FOrgP0.x) * f;
            FOrgP1.y = FOrgP0.y + (FOrgP1.y - FOrgP0.y) * f;
        }
    }
    FLaenge = l2;
}

// The direction is the same at every point, so the argument is not used.
Extended TGerade::GetTangente(const TVektor &) const
{
    return Winkel(FP0, FP1);
}

Extended TGerade::GetDistance(const TVektor &P) const
{
    return AbstandPunktStrecke(P, FP0, FP1);
}

TVektor TGerade::GetPartPoint(Extended F) const
{
    return PunktAufStrecke(FP0, FP1, F);
}

Extended TGerade::GetPartValue(const TVektor &V) const
{
    // Written as a negated comparison so that a NaN length is caught along with zero.
    if (!(Abstand2D(FP0, FP1) > 0))
        return NaN;
    const Extended a = Abstand2D(V, FP0);
    const Extended b = Abstand2D(V, FP1);
    // For a point on the line this is its share of the way: 3 from the start and 7 from the end
    // gives 0.3. The value stays between 0 and 1 for points beyond the ends as well.
    return a / (a + b);
}

// =======================================================================================
// TPolyline
// =======================================================================================

TPolyline::TPolyline(std::span<const TVektor> PA, TColor Farbe, TPenStyle PStyle)
    : TElement(Farbe, PStyle)
    , FArr(PA.begin(), PA.end())
{
    // The ends are read from the first and the last point, so at least one point is needed. A
    // single point gives an element of length 0.
    EK_ASSERT(!FArr.empty());
    FP0 = FArr.front();
    FP1 = FArr.back();
    FLaenge = 0;
    for (size_t i = 1; i < FArr.size(); ++i)
        FLaenge += Abstand2D(FArr[i - 1], FArr[i]);
    StoreOrg();
}

std::unique_ptr<TRefNode> TPolyline::NewInstance() const
{
    return std::make_unique<TPolyline>();
}

void TPolyline::Assign(const TRefNode &Source)
{
    // From another element class only the common fields come over, and the points stay as they
    // are.
    TElement::Assign(Source);
    if (const auto *p = dynamic_cast<const TPolyline *>(&Source))
        FArr = p->FArr;
}

void TPolyline::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IPolylineVisitor>(Visitor))
        v->VisitPolyline(this);
    else
        TElement::Accept(Visitor);
}

TVektor TPolyline::Punkt(int I) const
{
    if (I < 0 || I > MaxIndex())
        throw EListError(I);
    return FArr[static_cast<size_t>(I)];
}

void TPolyline::SetPunkt(int I, const TVektor &V)
{
    if (I < 0 || I > MaxIndex())
        throw EListError(I);
    FArr[static_cast<size_t>(I)] = V;
    // The element's ends are the first and the last point (transforms, bounds).
    if (I == 0)
        FP0 = V;
    if (I == MaxIndex())
        FP1 = V;
}

void TPolyline::SetP0(const TVektor &Value)
{
    // FP0 and the first array entry must stay equal, since some methods read the one and some the
    // other. The array may be empty, as in a polyline read from a stream.
    FP0 = Value;
    if (!FArr.empty())
        FArr.front() = Value;
}

void TPolyline::SetP1(const TVektor &Value)
{
    FP1 = Value;
    if (!FArr.empty())
        FArr.back() = Value;
}

// The strip sum of TGerade::GetFlaeche over all segments, with the common factor taken out.
Extended TPolyline::GetFlaeche() const
{
    Extended sum = 0;
    for (size_t i = 1; i < FArr.size(); ++i)
        sum += (FArr[i].x - FArr[i - 1].x) * (FArr[i].y + FArr[i - 1].y);
    return -0.5L * sum;
}

Extended TPolyline::GetAngleRef(const TVektor &PRef) const
{
    Extended sum = 0;
    for (size_t i = 1; i < FArr.size(); ++i)
        sum += BogenWinkelPi(FArr[i - 1], FArr[i], PRef);
    return sum;
}

bool TPolyline::IsPointOn(const TVektor &PRef) const
{
    const Extended eps = Eps();
    for (size_t i = 1; i < FArr.size(); ++i) {
        const TVektor &a = FArr[i - 1];
        const TVektor &b = FArr[i];
        // Repeated points make a segment without direction, which is tested as a point, as in
        // TGerade::IsPointOn.
        const bool on = PunktGleich(0, a, b, eps) ? PunktGleich(0, PRef, a, eps)
                                                  : LiegtAufStrecke(PRef, a, b, eps);
        if (on)
            return true;
    }
    return false;
}

void TPolyline::MoveDelta(const TVektor &Delta)
{
    TElement::MoveDelta(Delta);
    for (auto &p : FArr)
        p = p + Delta;
}

void TPolyline::Rotate(const TVektor &Anchor, Extended Delta)
{
    TElement::Rotate(Anchor, Delta);
    for (auto &p : FArr)
        p = DrehePunkt(p, Anchor, Delta);
}

Extended TPolyline::GetDistance(const TVektor &P) const
{
    // Without a segment there is no distance. TKontur::GetDistance skips negative answers when it
    // looks for the smallest.
    if (FArr.size() < 2)
        return -1;
    Extended best = AbstandPunktStrecke(P, FArr[0], FArr[1]);
    for (size_t i = 2; i < FArr.size(); ++i)
        best = std::min(best, AbstandPunktStrecke(P, FArr[i - 1], FArr[i]));
    return best;
}

TVektor TPolyline::GetPartPoint(Extended F) const
{
    // A polyline read back from a stream has no points: its ends stand for them.
    if (FArr.empty())
        return F <= 0 ? FP0 : FP1;
    if (F <= 0)
        return FArr.front();
    if (F >= 1)
        return FArr.back();
    // Walks along the segments and uses up the wanted length. With segments of 3 and 5 and F = 0.5
    // the rest is 4, then 1 behind the first segment, so the point lies at 1/5 of the second. The
    // test for l > 0 keeps repeated points out of the division.
    Extended rest = F * FLaenge;
    for (size_t i = 1; i < FArr.size(); ++i) {
        const Extended l = Abstand2D(FArr[i - 1], FArr[i]);
        if (rest <= l && l > 0)
            return PunktAufStrecke(FArr[i - 1], FArr[i], rest / l);
        rest -= l;
    }
    // Reached when rounding leaves a tiny rest behind the last segment.
    return FArr.back();
}

TFilledPolyline::TFilledPolyline(
    std::span<const TVektor> PA, TColor Fill, TColor Farbe, TPenStyle PStyle, TBrushStyle BStyle)
    : TPolyline(PA, Farbe, PStyle)
{
    // The base constructor has put the line colour into FFillColor too, so the fill has to be set
    // after it.
    FFillColor = Fill;
    FBrushStyle = BStyle;
}

std::unique_ptr<TRefNode> TFilledPolyline::NewInstance() const
{
    return std::make_unique<TFilledPolyline>();
}

void TFilledPolyline::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IFilledPolylineVisitor>(Visitor))
        v->VisitFilledPolyline(this);
    else
        TPolyline::Accept(Visitor);
}

// =======================================================================================
// TCustomBogen
// =======================================================================================

void TCustomBogen::InitBogen(const TVektor &M, const TVektor &P, Extended Winkel)
{
    // The order matters: SetP0 measures the radius and the start angle from the centre, and SetPhi
    // places the end from both. With M = (0, 0), P = (5, 0) and a quarter turn the radius is 5,
    // the end (0, 5) and the length about 7.85.
    FPM = M;
    SetP0(P);
    SetPhi(Winkel);
    StoreOrg();
}

Extended TCustomBogen::EndWinkel(
    const TVektor &M, const TVektor &P, const TSchnittWinkel *Gemerkt) const
{
    // The same operands as Winkel(M, P).
    const Extended dx = P.x - M.x;
    const Extended dy = P.y - M.y;
    // A kept angle counts only if Passt accepts the offset of the point from the centre, so the
    // methods that move the ends need not clear it. Next come the angles of an intersection test,
    // if the caller has them, and a fresh atan2 is the last resort.
    if (FWinkel0.Passt(dx, dy))
        return FWinkel0.W;
    if (FWinkel1.Passt(dx, dy))
        return FWinkel1.W;
    return Gemerkt ? Gemerkt->Winkel(dx, dy) : std::atan2(dy, dx);
}

Extended TCustomBogen::EndBogenWinkel(const TVektor &S, const TVektor &E, const TVektor &M,
    bool Uhrzeigersinn, const TSchnittWinkel *Gemerkt) const
{
    // Two equal points give 0, never a full turn. Callers that mean a full circle have to say so
    // themselves.
    if (IstNull(Abstand2D(S, E)))
        return 0;
    return BogenWinkelAusWinkeln(EndWinkel(M, S, Gemerkt), EndWinkel(M, E, Gemerkt), Uhrzeigersinn);
}

// Answers both angles or none: the intersection tests take them as a pair, and with a null pointer
// they do without.
bool TCustomBogen::EndWinkelBekannt(
    const TVektor &M, const TVektor &S, const TVektor &E, TBogenEndWinkel &W) const
{
    if (!FWinkel0.Passt(S.x - M.x, S.y - M.y) || !FWinkel1.Passt(E.x - M.x, E.y - M.y))
        return false;
    W = { FWinkel0.W, FWinkel1.W };
    return true;
}

// Keeps the angles of both ends for later tests. It has to run after the ends are placed, so it
// comes last in SetPhi, Parallele and CutToMit. An end whose offset from the centre is unchanged
// costs no atan2.
void TCustomBogen::MerkeEndWinkel()
{
    const TVektor m = ToPlane(FPM);
    const auto merke = [&m](TPunktWinkel &W, const TVektor &P) {
        const Extended dx = P.x - m.x;
        const Extended dy = P.y - m.y;
        if (!W.Passt(dx, dy))
            W = { dx, dy, std::atan2(dy, dx) };
    };
    merke(FWinkel0, ToPlane(FP0));
    merke(FWinkel1, ToPlane(FP1));
}

void TCustomBogen::Load(QIODevice &S)
{
    TElement::Load(S);
    FPM = ReadVektorSlots(S);
    FRadius = ReadExtended(S);
    FPhi0 = ReadExtended(S);
    FPhi1 = ReadExtended(S);
    FPhi = ReadExtended(S);
    // The sense is not in the stream; it follows from the sign of the sweep.
    FClock = FPhi < 0;
}

void TCustomBogen::Store(QIODevice &S) const
{
    TElement::Store(S);
    WriteVektorSlots(S, FPM);
    WriteExtended(S, FRadius);
    WriteExtended(S, FPhi0);
    WriteExtended(S, FPhi1);
    WriteExtended(S, FPhi);
}

void TCustomBogen::Assign(const TRefNode &Source)
{
    TElement::Assign(Source);
    // A line as the source brings only the common fields. Trimm then sets centre, start and sweep
    // itself.
    if (const auto *b = dynamic_cast<const TCustomBogen *>(&Source)) {
        FPM = b->FPM;
        FRadius = b->FRadius;
        FPhi0 = b->FPhi0;
        FPhi1 = b->FPhi1;
        FPhi = b->FPhi;
        FClock = b->FClock;
        FWinkel0 = b->FWinkel0;
        FWinkel1 = b->FWinkel1;
    }
}

// An arc from 0 to 90 degrees with sweep +90 becomes one from 90 to 0 with sweep -90. The kept
// angles change places with the ends they belong to.
void TCustomBogen::Reverse()
{
    TElement::Reverse();
    FPhi = -FPhi;
    std::swap(FPhi0, FPhi1);
    FClock = FPhi < 0;
    std::swap(FWinkel0, FWinkel1);
}

void TCustomBogen::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICustomBogenVisitor>(Visitor))
        v->VisitCustomBogen(this);
    else
        TElement::Accept(Visitor);
}

// Shifts the arc as a whole: the ends follow the centre, while radius, angles and original ends
// stay.
void TCustomBogen::SetPM(const TVektor &V)
{
    const TVektor d = V - FPM;
    FPM = V;
    FP0 = FP0 + d;
    FP1 = FP1 + d;
}

// Keeps the angles and puts both ends at the new distance from the centre. A radius that is null
// or negative collapses the arc into its centre with length 0, but the sweep and the angles stay
// stored.
void TCustomBogen::SetRadius(Extended R)
{
    if (!IstNull(R) && R >= 0) {
        FRadius = R;
        FLaenge = std::fabs(R * FPhi);
        const TVektor m = ToPlane(FPM);
        FP0 = FromPlane(AddPolar(m, R, FPhi0));
        FP1 = FullTurn(FPhi) ? FP0 : FromPlane(AddPolar(m, R, FPhi1));
    } else {
        FRadius = 0;
        FLaenge = 0;
        FP0 = FPM;
        FP1 = FPM;
    }
}

// Turns the arc about its centre. The sweep stays, so the end angle follows, and SetRadius places
// both ends anew.
void TCustomBogen::SetPhi0(Extended A)
{
    FPhi0 = A;
    FPhi1 = A + FPhi;
    SetRadius(FRadius);
}

// The start stays and the end moves. Length, end angle and sense are derived here, so the sweep
// should be changed through this method rather than in the field alone.
void TCustomBogen::SetPhi(Extended W)
{
    FPhi = W;
    FPhi1 = FPhi0 + W;
    FLaenge = std::fabs(FRadius * W);
    FP1 = FullTurn(W) ? FP0 : FromPlane(AddPolar(ToPlane(FPM), FRadius, FPhi1));
    FClock = W < 0;
    MerkeEndWinkel();
}

void TCustomBogen::SetClock(bool C)
{
    FClock = C;
    // Changing the sense keeps both ends and goes round the other way: a quarter turn to the left
    // becomes three quarters to the right. If the sign already fits, nothing moves.
    if (C != (FPhi < 0))
        SetPhi(GegenWinkel(FPhi));
}

// A piece of this arc on the same centre, starting at P with sweep W. Side, tag and feed come
// along, colours and pen do not. The centre has to be set before SetP0, which measures from it.
// The piece has no parent yet and works with the free tolerance.
std::unique_ptr<TBogen> TCustomBogen::MakeTeilBogen(const TVektor &P, Extended W) const
{
    auto b = std::make_unique<TBogen>();
    b->FSide = FSide;
    b->FTag = FTag;
    b->FFeed = FFeed;
    b->FPM = FPM;
    b->SetP0(P);
    b->SetPhi(W);
    return b;
}

Extended TCustomBogen::GetLaenge3() const
{
    // The path of a helix unrolled into a right triangle: 4 along the arc and 3 in depth make 5.
    const Extended dz = FP1.z - FP0.z;
    return std::sqrt(dz * dz + FLaenge * FLaenge);
}

// The distance to the centre becomes the new radius and the sweep stays, so the other end moves as
// well. A start within the tolerance of the centre has no direction, and the old start angle is
// kept.
void TCustomBogen::SetP0(const TVektor &Value)
{
    const TVektor m = ToPlane(FPM);
    const TVektor v = ToPlane(Value);
    const Extended r = Abstand2D(m, v);
    SetRadius(r);
    if (r > Eps())
        SetPhi0(Winkel(m, v));
}

void TCustomBogen::SetP1(const TVektor &Value)
{
    // Unlike SetP0 this leaves the radius alone: only the sweep changes, and the end comes to lie
    // on the circle in the direction of Value.
    CutTo(Value, false);
}

// Tests against lines and arcs in the plane of this arc's side; any other class goes to the base
// method. Rev exchanges the operands again, so the points come out as the first caller asked for
// them.
TSchnittResult TCustomBogen::Schnitt(const TElement &El, bool Rev) const
{
    const TVektor m = ToPlane(FPM);
    const TVektor s = ToPlane(FP0);
    const TVektor e = ToPlane(FP1);
    TSchnittResult r;
    if (const auto *g = ElementAs<TGerade>(&El)) {
        // The other element is mapped with this arc's side as well, since the plane test needs
        // both in the same coordinates.
        const TVektor a = ToPlane(g->P0());
        const TVektor b = ToPlane(g->P1());
        TBogenEndWinkel w;
        const TBogenEndWinkel *enden = EndWinkelBekannt(m, s, e, w) ? &w : nullptr;
        if (Rev)
            r.RealCount = SchnittStreckeBogen(
                a, b, s, e, m, FRadius, FPhi, Eps(), r.S1, r.S2, r.CarrierCount, enden, &r.Winkel);
        else
            r.RealCount = SchnittBogenStrecke(
                s, e, m, b, a, FRadius, FPhi, Eps(), r.S1, r.S2, r.CarrierCount, enden, &r.Winkel);
    } else if (const auto *o = ElementAs<TBogen>(&El)) {
        const TVektor om = ToPlane(o->PM());
        const TVektor os = ToPlane(o->P0());
        const TVektor oe = ToPlane(o->P1());
        TBogenEndWinkel w;
        TBogenEndWinkel ow;
        const TBogenEndWinkel *enden = EndWinkelBekannt(m, s, e, w) ? &w : nullptr;
        // The other arc's kept angles are used only if they fit its points as mapped here.
        const TBogenEndWinkel *oEnden = o->EndWinkelBekannt(om, os, oe, ow) ? &ow : nullptr;
        if (Rev)
            r.RealCount = SchnittBogenBogen(os, oe, s, e, om, m, o->Radius(), FRadius, o->Phi(),
                FPhi, Eps(), r.S1, r.S2, r.CarrierCount, oEnden, enden, &r.Winkel);
        else
            r.RealCount = SchnittBogenBogen(s, e, os, oe, m, om, FRadius, o->Radius(), FPhi,
                o->Phi(), Eps(), r.S1, r.S2, r.CarrierCount, enden, oEnden, &r.Winkel);
    } else {
        return TElement::Schnitt(El, Rev);
    }
    // The points were found in the side plane, while callers work in workpiece coordinates.
    r.S1 = FromPlane(r.S1);
    r.S2 = FromPlane(r.S2);
    return r;
}

void TCustomBogen::GetMinMax(TVektor &PMin, TVektor &PMax) const
{
    TElement::GetMinMax(PMin, PMax);
    // The axis-extreme points of the circle that lie on the arc, found in the side
    // plane and mapped back, widen the box in workpiece coordinates.
    const TVektor m = ToPlane(FPM);
    const TVektor s = ToPlane(FP0);
    const TVektor e = ToPlane(FP1);
    const Extended eps = Eps();
    const TVektor extreme[4] = { { m.x + FRadius, m.y, m.z }, { m.x, m.y + FRadius, m.z },
        { m.x - FRadius, m.y, m.z }, { m.x, m.y - FRadius, m.z } };
    // The test of PunktAufBogen, with the angles of the arc's ends taken once for the
    // four points instead of once per point.
    const bool cw = FPhi < 0;
    const Extended r = Abstand2D(m, s);
    // A clockwise arc is read from its end to its start, so the range from ws to we runs
    // counter-clockwise in either case. Equal angles make it a whole turn.
    const Extended ws = EndWinkel(m, cw ? e : s);
    Extended we = EndWinkel(m, cw ? s : e);
    if (ws >= we)
        we += KonturenZweiPi;
    for (const auto &p : extreme) {
        // The start fixes the radius that counts. An extreme point that is off that circle by more
        // than the tolerance is left out.
        if (!IsSameValue(r, Abstand2D(m, p), eps))
            continue;
        Extended wp = AxisWinkel(m, p);
        if (wp < ws)
            wp += KonturenZweiPi;
        // Angles are multiplied by the radius, so the tolerance acts as a length. For a quarter
        // arc from 0 to 90 degrees the right and top points pass, while those at 180 and 270
        // degrees fail.
        if (InBereich(r * wp, r * ws, r * we, eps)) {
            const TVektor q = FromPlane(p);
            PMin = MinVektor(PMin, q);
            PMax = MaxVektor(PMax, q);
        }
    }
}

Extended TCustomBogen::GetFlaeche() const
{
    if (IstNull(FRadius))
        return 0;
    const TVektor m = ToPlane(FPM);
    const TVektor a = ToPlane(FP0);
    const TVektor b = ToPlane(FP1);
    // The strips from the start to the centre and from there to the end, plus the signed sector
    // R^2 Phi / 2. For a full circle the strips cancel and Pi R^2 is left; a clockwise arc takes
    // its sector away.
    return -0.5L
        * ((m.x - a.x) * (m.y + a.y) - (m.x - b.x) * (m.y + b.y) - FRadius * FRadius * FPhi);
}

namespace
{

// The angle the arc (in its plane: centre M, start A, end B, radius R, start angle
// Phi0, sweep Phi) sweeps as seen from P. An arc of at most half a turn whose ends
// lie on one side of the centre's horizontal is measured directly; any other arc is
// split in two, at half the sweep or where it crosses the horizontal. The parts of a
// split at the horizontal are measured directly: they lie on one side by
// construction, even where rounding puts an end a hair across.
Extended ArcAngleRef(const TVektor &M, const TVektor &A, const TVektor &B, Extended R,
    Extended Phi0, Extended Phi, const TVektor &P, bool Direct)
{
    if (Direct || (std::fabs(Phi) <= Pi && (A.y - M.y) * (B.y - M.y) >= 0)) {
        Extended w = BogenWinkelPi(A, B, P);
        // From inside the circle the arc is seen turning in its own sense, but BogenWinkelPi
        // answers at most half a turn. A view of 200 degrees comes back as -160, and one turn is
        // added to restore it.
        if (Abstand2D(P, M) < R) {
            if (Phi > 0 && w <= 0)
                w += KonturenZweiPi;
            else if (Phi <= 0 && w > 0)
                w -= KonturenZweiPi;
        }
        return w;
    }
    // A sweep of 300 degrees is halved into two of 150, and each half may be split once more at
    // the horizontal. A horizontal split hands on Direct, which ends the recursion.
    const bool half = std::fabs(Phi) > Pi;
    Extended s;
    if (half)
        s = Phi / 2;
    else if ((Phi > 0) != (A.y <= M.y))
        s = NormWinkelPi(Pi - Phi0);
    else
        s = NormWinkelPi(-Phi0);
    const TVektor c = AddPolar(M, R, Phi0 + s);
    return ArcAngleRef(M, A, c, R, Phi0, s, P, !half)
        + ArcAngleRef(M, c, B, R, Phi0 + s, Phi - s, P, !half);
}

} // namespace

Extended TCustomBogen::GetAngleRef(const TVektor &PRef) const
{
    if (IstNull(FRadius))
        return 0;
    return ArcAngleRef(
        ToPlane(FPM), ToPlane(FP0), ToPlane(FP1), FRadius, FPhi0, FPhi, ToPlane(PRef), false);
}

// F receives the sweep from the start to PRef as an angle with the sign of FPhi; GetPartValue
// divides it to get the share. F is left unset when PRef is off the circle, and the answer is true
// only if the angle lies within the arc.
bool TCustomBogen::PartFraction(const TVektor &PRef, Extended &F) const
{
    const TVektor m = ToPlane(FPM);
    const TVektor r = ToPlane(PRef);
    const Extended eps = Eps();
    if (!IsSameValue(Abstand2D(r, m), FRadius, eps))
        return false;
    Extended f = NormWinkelPi(EndWinkel(m, r) - FPhi0);
    // The normalised angle may point against the sweep. On an arc of +270 degrees a point at -100
    // is really reached after 260, so one turn is added in the sense of the arc.
    if (Signum(f) != Signum(FPhi))
        f += FPhi >= 0 ? KonturenZweiPi : -KonturenZweiPi;
    F = f;
    return std::fabs(f) * FRadius < eps + std::fabs(FPhi) * FRadius;
}

bool TCustomBogen::IsPointOn(const TVektor &PRef) const
{
    Extended f;
    return PartFraction(PRef, f);
}

bool TCustomBogen::ChangesXY() const
{
    // The ends of a full circle coincide although it moves in the plane. A sweep and a radius that
    // are both not null count as movement.
    return TElement::ChangesXY() || (!IstNull(FPhi) && !IstNull(FRadius));
}

void TCustomBogen::MoveDelta(const TVektor &Delta)
{
    TElement::MoveDelta(Delta);
    FPM = FPM + Delta;
}

void TCustomBogen::Rotate(const TVektor &Anchor, Extended Delta)
{
    TElement::Rotate(Anchor, Delta);
    FPM = DrehePunkt(FPM, Anchor, Delta);
    // The angles are measured in fixed directions and turn along. Radius, sweep and length do not
    // change.
    FPhi0 += Delta;
    FPhi1 += Delta;
}

bool TCustomBogen::Parallele(Extended D)
{
    if (std::fabs(D) < Eps())
        return false;
    StoreOrg();
    // A positive D goes to the left, as for lines. Left of a counter-clockwise arc lies the
    // centre: radius 10 with D = 2 becomes 8, and 12 if the arc runs clockwise.
    const Extended r = FPhi > 0 ? FRadius - D : FRadius + D;
    // An inward offset that reaches or passes the centre leaves no arc, and the caller removes the
    // element.
    if (std::fabs(r) <= TolKonstruktion || r <= 0)
        return false;
    // The ends stay on their rays from the centre: scaled about it, they are the
    // points SetRadius would place from the angles, without two sines and cosines.
    const TVektor m = ToPlane(FPM);
    const TVektor a = ToPlane(FP0);
    // Scaling holds only if the start really lies on the circle. Otherwise the ends are placed
    // from the angles, which needs no exact start.
    if (IstNull(FRadius) || FRadius < 0
        || std::fabs(Abstand2D(m, a) - FRadius) > 1e-9L * std::max<Extended>(1, FRadius)) {
        SetRadius(r);
        return true;
    }
    const Extended f = r / FRadius;
    FRadius = r;
    FLaenge = std::fabs(r * FPhi);
    FP0 = FromPlane(ScaledAbout(m, a, f));
    FP1 = FullTurn(FPhi) ? FP0 : FromPlane(ScaledAbout(m, ToPlane(FP1), f));
    // The ends now have other offsets from the centre, so their angles are kept anew.
    MerkeEndWinkel();
    return true;
}

int TCustomBogen::GetSide(const TVektor &P) const
{
    if (IstNull(FRadius))
        return 0;
    // Outside the circle gives 1 at first. For a counter-clockwise arc the inside is on the left,
    // so the sign turns and 1 means left, as in TGerade::GetSide.
    const int s = SignumTol(Abstand2D(ToPlane(P), ToPlane(FPM)) - FRadius, Eps());
    return FPhi > 0 ? -s : s;
}

int TCustomBogen::Analyse(const TVektor &P, bool Rev) const
{
    return AnalyseMit(P, Rev, nullptr);
}

int TCustomBogen::Analyse(const TVektor &P, bool Rev, const TSchnittWinkel &Winkel) const
{
    return AnalyseMit(P, Rev, &Winkel);
}

// Gives the codes of TGerade::Analyse: 0 within the arc, 1 past its far end, -1 before its near
// one; an arc without radius answers 0. With Rev the arc is walked from its end, so its sense
// turns too.
int TCustomBogen::AnalyseMit(const TVektor &P, bool Rev, const TSchnittWinkel *Gemerkt) const
{
    if (IstNull(FRadius))
        return 0;
    const TVektor m = ToPlane(FPM);
    const TVektor s = ToPlane(Rev ? FP1 : FP0);
    const TVektor e = ToPlane(Rev ? FP0 : FP1);
    const bool cw = Rev != (FPhi < 0);
    // BogenWinkel(s, e, m, cw) and BogenWinkel(s, P, m, cw) with the angle of s taken
    // once (atan2 of extended numbers is the slow part).
    const Extended ws = EndWinkel(m, s);
    const auto sweepTo = [&](const TVektor &Q) -> Extended {
        if (IstNull(Abstand2D(s, Q)))
            return 0;
        return BogenWinkelAusWinkeln(ws, EndWinkel(m, Q, Gemerkt), cw);
    };
    const Extended we = sweepTo(e);
    const Extended wf = sweepTo(ToPlane(P));
    // Past the far end and before the near one look alike on a circle, so the nearer one decides.
    // On an arc from 0 to 90 degrees a point at 45 gives 0 and one at 120 gives 1. A point at 350
    // is 260 degrees from the end, more than half a turn, and gives -1.
    if (std::fabs(wf - we) <= Pi)
        return std::fabs(we) > std::fabs(wf) ? 0 : 1;
    return -1;
}

void TCustomBogen::AdjustToStart(const TVektor &P)
{
    const Extended old = FPhi;
    SetP0(P);
    while (std::fabs(FPhi - old) > Pi)
        SetPhi(FPhi + KonturenZweiPi * Signum(old - FPhi));
}

void TCustomBogen::AdjustToEnd(const TVektor &P)
{
    const Extended old = FPhi;
    SetP1(P);
    // SetP1 answers a sweep of one turn at most. If 350 degrees are moved to an end 5 degrees
    // behind the start, the cut gives 5, and the added turn makes 365, close to the old sweep
    // again.
    while (std::fabs(FPhi - old) > Pi)
        SetPhi(FPhi + KonturenZweiPi * Signum(old - FPhi));
}

void TCustomBogen::CutTo(const TVektor &P, bool FromStart)
{
    CutToMit(P, FromStart, nullptr);
}

void TCustomBogen::CutTo(const TVektor &P, bool FromStart, const TSchnittWinkel &Winkel)
{
    CutToMit(P, FromStart, &Winkel);
}

// Moves one end to the direction of P; radius, sense and the other end stay. P need not lie on the
// circle: at distance 12 from the centre of an arc with radius 10 it is scaled by 10/12. A point
// past the end lengthens the arc. The original ends stay untouched, unlike those of a line.
void TCustomBogen::CutToMit(const TVektor &P, bool FromStart, const TSchnittWinkel *Gemerkt)
{
    const bool cw = FPhi < 0;
    const TVektor m = ToPlane(FPM);
    const TVektor p = ToPlane(P);
    // A cut point off the centre lies on the ray the new end angle points along: its
    // projection onto the circle is the end the angle would give, without a sine and a
    // cosine. The end that stays keeps its point (its angle is the same).
    const Extended mp = Abstand2D(m, p);
    const bool onRay = !IstNull(FRadius) && FRadius >= 0 && mp > 1e-6L;
    if (FromStart) {
        // The sweep left between the cut point and the old end. On an arc from 0 to 90 degrees cut
        // at 30 it is 60, and the new start angle is 0 + 90 - 60 = 30.
        const Extended d = EndBogenWinkel(p, ToPlane(FP1), m, cw, Gemerkt);
        // SetPhi0(Phi0 + Phi - d), then SetPhi(d), without placing the end twice.
        FPhi0 = FPhi0 + FPhi - d;
        FPhi = d;
        FPhi1 = FPhi0 + d;
        FClock = d < 0;
        // With no sweep or a whole turn both ends must coincide, so these cases go to the branch
        // that places both.
        if (onRay && !IstNull(d) && !FullTurn(d)) {
            FLaenge = std::fabs(FRadius * d);
            FP0 = FromPlane(ScaledAbout(m, p, FRadius / mp));
        } else if (!IstNull(FRadius) && FRadius >= 0) {
            FLaenge = std::fabs(FRadius * d);
            FP0 = FromPlane(AddPolar(m, FRadius, FPhi0));
            FP1 = FullTurn(d) ? FP0 : FromPlane(AddPolar(m, FRadius, FPhi1));
        } else {
            // An arc without a usable radius collapses into its centre, as in SetRadius.
            FRadius = 0;
            FLaenge = 0;
            FP0 = FPM;
            FP1 = FullTurn(d) ? FP0 : FromPlane(AddPolar(m, FRadius, FPhi1));
        }
    } else {
        const Extended w = EndBogenWinkel(ToPlane(FP0), p, m, cw, Gemerkt);
        if (onRay && !IstNull(w) && !FullTurn(w)) {
            // SetPhi(w) with the end from the cut point's ray.
            FPhi = w;
            FPhi1 = FPhi0 + w;
            FLaenge = std::fabs(FRadius * w);
            FP1 = FromPlane(ScaledAbout(m, p, FRadius / mp));
            FClock = w < 0;
        } else {
            SetPhi(w);
        }
    }
    // One end has moved; its angle is kept for the tests to come, and the other entry still fits.
    MerkeEndWinkel();
}

Extended TCustomBogen::GetTangente(const TVektor &P) const
{
    const Extended w = EndWinkel(ToPlane(FPM), ToPlane(P));
    // The tangent is square to the radius: at the rightmost point it points to 90 degrees when the
    // arc runs counter-clockwise and to -90 when clockwise.
    return NormWinkelPi(FPhi >= 0 ? w + KonturenHalbPi : w - KonturenHalbPi);
}

Extended TCustomBogen::GetDistance(const TVektor &P) const
{
    return AbstandPunktBogen(P, FPM, FP0, FPhi);
}

TVektor TCustomBogen::GetPartPoint(Extended F) const
{
    // Turns the start by the share F of the sweep: 0.5 on a quarter arc is the point at 45
    // degrees. Values outside 0 to 1 go on along the circle.
    return FromPlane(DrehePunkt(ToPlane(FP0), ToPlane(FPM), F * FPhi));
}

Extended TCustomBogen::GetPartValue(const TVektor &V) const
{
    Extended f;
    if (!PartFraction(V, f))
        return NaN;
    return f / FPhi;
}

// =======================================================================================
// TBogen, TKreis, TFilledCircle
// =======================================================================================

TBogen::TBogen(const TVektor &M, const TVektor &P, Extended Winkel, TColor Farbe, TPenStyle PStyle)
{
    FColor = Farbe;
    FFillColor = Farbe;
    FPenStyle = PStyle;
    InitBogen(M, P, Winkel);
}

std::unique_ptr<TBogen> TBogen::InitMPP(const TVektor &M, const TVektor &PA, const TVektor &PB,
    bool IsClock, TColor Farbe, TPenStyle PStyle)
{
    // All three points are brought to the depth of the end point, so the arc lies flat. PA gives
    // the radius; PB only gives the direction of the end.
    const TVektor m { M.x, M.y, PB.z };
    const TVektor a { PA.x, PA.y, PB.z };
    Extended w = BogenWinkel(a, PB, m, IsClock);
    // Equal start and end mean a full circle here, while BogenWinkel answers 0 for them. A start
    // at the centre has no radius and stays an arc without sweep.
    if (IstNull(w) && Abstand2D(m, a) > ElementEpsFrei)
        w = IsClock ? -KonturenZweiPi : KonturenZweiPi;
    return std::make_unique<TBogen>(m, a, w, Farbe, PStyle);
}

std::unique_ptr<TBogen> TBogen::InitMRW(
    const TVektor &M, Extended Radius, Extended A, Extended Winkel, TColor Farbe, TPenStyle PStyle)
{
    return std::make_unique<TBogen>(M, AddPolar(M, Radius, A), Winkel, Farbe, PStyle);
}

std::unique_ptr<TRefNode> TBogen::NewInstance() const
{
    return std::make_unique<TBogen>();
}

void TBogen::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IBogenVisitor>(Visitor))
        v->VisitBogen(this);
    else
        TCustomBogen::Accept(Visitor);
}

TKreis::TKreis()
{
    // Gives even a circle without centre and radius its full sweep, which setting the start point
    // leaves alone.
    SetPhi(KonturenZweiPi);
}

TKreis::TKreis(const TVektor &M, const TVektor &P, TColor Farbe, TPenStyle PStyle)
    : TKreis()
{
    FColor = Farbe;
    FFillColor = Farbe;
    FPenStyle = PStyle;
    InitBogen(M, P, KonturenZweiPi);
}

// The start point lies at distance R to the right of the centre.
TKreis::TKreis(const TVektor &M, Extended R, TColor Farbe, TPenStyle PStyle)
    : TKreis(M, M + TVektor { R, 0, 0 }, Farbe, PStyle)
{
}

std::unique_ptr<TRefNode> TKreis::NewInstance() const
{
    return std::make_unique<TKreis>();
}

void TKreis::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IKreisVisitor>(Visitor))
        v->VisitKreis(this);
    else
        TCustomBogen::Accept(Visitor);
}

// The whole circle in workpiece x and y, taken from centre and radius without looking at the
// sweep.
void TKreis::GetMinMax(TVektor &PMin, TVektor &PMax) const
{
    PMin = { FPM.x - FRadius, FPM.y - FRadius, FPM.z };
    PMax = { FPM.x + FRadius, FPM.y + FRadius, FPM.z };
}

Extended TKreis::GetFlaeche() const
{
    // Positive whichever way the circle runs, unlike the signed area of an arc.
    return FRadius * FRadius * Pi;
}

Extended TKreis::GetAngleRef(const TVektor &PRef) const
{
    // Each point inside sees the circle once all round and each point outside sees nothing of it,
    // so no angles need to be summed.
    return Abstand2D(PRef, FPM) < FRadius ? KonturenZweiPi : 0;
}

int TKreis::GetSide(const TVektor &P) const
{
    if (IstNull(FRadius))
        return 0;
    const int s = SignumTol(Abstand2D(P, FPM) - FRadius, Eps());
    return FPhi > 0 ? -s : s;
}

Extended TKreis::GetDistance(const TVektor &P) const
{
    // The distance to the line of the circle, not to its disc, so inside points get a positive
    // value too.
    return std::fabs(AbstandKreis(P, FPM, FRadius));
}

TFilledCircle::TFilledCircle(const TVektor &M, const TVektor &P, TColor Fill, TColor Farbe,
    TPenStyle PStyle, TBrushStyle BStyle)
    : TKreis(M, P, Farbe, PStyle)
{
    // The fill comes after the base constructor, which has set it to the line colour.
    FFillColor = Fill;
    FBrushStyle = BStyle;
}

TFilledCircle::TFilledCircle(
    const TVektor &M, Extended R, TColor Fill, TColor Farbe, TPenStyle PStyle, TBrushStyle BStyle)
    : TKreis(M, R, Farbe, PStyle)
{
    FFillColor = Fill;
    FBrushStyle = BStyle;
}

std::unique_ptr<TRefNode> TFilledCircle::NewInstance() const
{
    return std::make_unique<TFilledCircle>();
}

void TFilledCircle::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IFilledCircleVisitor>(Visitor))
        v->VisitFilledCircle(this);
    else
        TKreis::Accept(Visitor);
}

// =======================================================================================
// TRectangle, TFilledRectangle, TEllipsenBogen
// =======================================================================================

TRectangle::TRectangle(
    const TVektor &P, Extended Breite, Extended Hoehe, TColor Farbe, TPenStyle PStyle)
    : TElement(Farbe, PStyle)
{
    // P is the centre and signs of the sizes do not matter. The corners run counter-clockwise from
    // the lower left: 10 by 4 about (0, 0) gives (-5, -2), (5, -2), (5, 2) and (-5, 2).
    const Extended w = static_cast<double>(std::fabs(Breite) / 2);
    const Extended h = static_cast<double>(std::fabs(Hoehe) / 2);
    FP0 = P + TVektor { -w, -h, 0 };
    FP1 = P + TVektor { w, -h, 0 };
    FP2 = P + TVektor { w, h, 0 };
    FP3 = P + TVektor { -w, h, 0 };
}

std::unique_ptr<TRefNode> TRectangle::NewInstance() const
{
    return std::make_unique<TRectangle>();
}

void TRectangle::Assign(const TRefNode &Source)
{
    TElement::Assign(Source);
    if (const auto *r = dynamic_cast<const TRectangle *>(&Source)) {
        FP2 = r->FP2;
        FP3 = r->FP3;
    }
}

void TRectangle::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IRectangleVisitor>(Visitor))
        v->VisitRectangle(this);
    else
        TElement::Accept(Visitor);
}

void TRectangle::MoveDelta(const TVektor &Delta)
{
    // The base class knows only the first two corners; the others must follow or the shape is
    // torn.
    TElement::MoveDelta(Delta);
    FP2 = FP2 + Delta;
    FP3 = FP3 + Delta;
}

void TRectangle::Rotate(const TVektor &Anchor, Extended Delta)
{
    TElement::Rotate(Anchor, Delta);
    FP2 = DrehePunkt(FP2, Anchor, Delta);
    FP3 = DrehePunkt(FP3, Anchor, Delta);
}

TFilledRectangle::TFilledRectangle(const TVektor &P, Extended Breite, Extended Hoehe, TColor Fill,
    TColor Farbe, TPenStyle PStyle, TBrushStyle BStyle)
    : TRectangle(P, Breite, Hoehe, Farbe, PStyle)
{
    FFillColor = Fill;
    FBrushStyle = BStyle;
}

std::unique_ptr<TRefNode> TFilledRectangle::NewInstance() const
{
    return std::make_unique<TFilledRectangle>();
}

void TFilledRectangle::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IFilledRectangleVisitor>(Visitor))
        v->VisitFilledRectangle(this);
    else
        TRectangle::Accept(Visitor);
}

std::unique_ptr<TRefNode> TEllipsenBogen::NewInstance() const
{
    return std::make_unique<TEllipsenBogen>();
}

void TEllipsenBogen::Assign(const TRefNode &Source)
{
    TElement::Assign(Source);
    if (const auto *e = dynamic_cast<const TEllipsenBogen *>(&Source)) {
        FPM = e->FPM;
        FFa = e->FFa;
        FFb = e->FFb;
        FClock = e->FClock;
    }
}

void TEllipsenBogen::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IEllipsenBogenVisitor>(Visitor))
        v->VisitEllipsenBogen(this);
    else
        TElement::Accept(Visitor);
}

void TEllipsenBogen::MoveDelta(const TVektor &Delta)
{
    TElement::MoveDelta(Delta);
    FPM = FPM + Delta;
}

void TEllipsenBogen::Rotate(const TVektor &Anchor, Extended Delta)
{
    TElement::Rotate(Anchor, Delta);
    FPM = DrehePunkt(FPM, Anchor, Delta);
    // FFa and FFb are turned as directions, without the anchor, and MoveDelta leaves them alone
    // for the same reason. Only the centre is a point.
    FFa = DreheVektor(FFa, Delta);
    FFb = DreheVektor(FFb, Delta);
}

// =======================================================================================
// Spatial indexes behind the chaining and the loop removal
// =======================================================================================

namespace
{

// The end points of the unchained elements in grid cells, kept as one table sorted by
// cell. Cells are at least as
// wide as the match tolerance, so every point within Eps (per coordinate) of a query
// lies in the 3 x 3 cells around it; the exact Match test then decides. Elements
// carry their position in the original list order, so "the first matching element
// in list order" is the matching one with the smallest position.
class TEndPointIndex
{
public:
    TEndPointIndex(const TKontur &K, TElement *From)
    {
        const Extended eps = K.Eps();
        // With a tolerance of 0.01 a cell is 0.02 wide. Points at 0.039 and 0.041 fall into cells
        // 1 and 2, which are neighbours, so they are still found. Without a tolerance a tiny cell
        // avoids a division by zero.
        FCell = eps > 0 ? 2 * static_cast<double>(eps) : 1e-9;
        size_t n = 0;
        for (TElement *e = From; e; e = e->NextElement())
            ++n;
        FElements.reserve(n);
        FEnds.reserve(n);
        FGrid.reserve(2 * n);
        for (TElement *e = From; e; e = e->NextElement()) {
            const int id = static_cast<int>(FElements.size());
            FElements.push_back(e);
            FEnds.push_back({ e->P0(), e->P1() });
            // Both ends are entered, as an element may be joined with either. Meeting the same
            // position twice in a search does no harm.
            Add(e->P0(), id);
            Add(e->P1(), id);
        }
        FAlive.assign(FElements.size(), true);
        // Both tables are sorted once: cells by key, elements by address.
        std::sort(FGrid.begin(), FGrid.end());
        FIds.reserve(FElements.size());
        for (size_t i = 0; i < FElements.size(); ++i)
            FIds.emplace_back(FElements[i], static_cast<int>(i));
        std::sort(FIds.begin(), FIds.end());
    }

    // Only marks the element; the sorted tables stay as they are, so pointers and positions remain
    // valid during the whole chaining. An element that is not in the index is ignored.
    void Kill(const TElement *E)
    {
        const auto it = std::lower_bound(
            FIds.begin(), FIds.end(), std::make_pair(E, std::numeric_limits<int>::min()));
        if (it != FIds.end() && it->first == E)
            FAlive[static_cast<size_t>(it->second)] = false;
    }

    // The living element with the smallest position that has an end point matching
    // P; -1 when none.
    int FirstMatch(const TKontur &K, const TVektor &P) const
    {
        int best = -1;
        auto consider = [&](int id) {
            // Chained elements and positions that cannot beat the best one are passed over before
            // the costlier Match.
            if (!FAlive[static_cast<size_t>(id)] || (best >= 0 && id >= best))
                return;
            // The ends as indexed: an element is reversed only once it is chained.
            const auto &ends = FEnds[static_cast<size_t>(id)];
            if (K.Match(ends.first, P) || K.Match(ends.second, P))
                best = id;
        };
        // Ends too far out to have a cell are compared with each query directly.
        for (int id : FUnindexed)
            consider(id);
        qint64 cx, cy;
        if (CellOf(P, cx, cy)) {
            for (qint64 dx = -1; dx <= 1; ++dx)
                for (qint64 dy = -1; dy <= 1; ++dy) {
                    const quint64 key = Key(cx + dx, cy + dy);
                    auto it = std::lower_bound(FGrid.begin(), FGrid.end(),
                        std::make_pair(key, std::numeric_limits<int>::min()));
                    for (; it != FGrid.end() && it->first == key; ++it)
                        consider(it->second);
                }
        }
        return best;
    }

    TElement *Element(int Id) const { return FElements[static_cast<size_t>(Id)]; }

private:
    static quint64 Key(qint64 X, qint64 Y)
    {
        // Different cells may share a key. That only brings more candidates, which Match rejects,
        // so no real match is lost.
        return (static_cast<quint64>(X) * 0x9E3779B97F4A7C15ULL) ^ static_cast<quint64>(Y);
    }

    bool CellOf(const TVektor &P, qint64 &X, qint64 &Y) const
    {
        const double fx = std::floor(static_cast<double>(P.x) / FCell);
        const double fy = std::floor(static_cast<double>(P.y) / FCell);
        constexpr double limit = 1e15;
        // Beyond this the cell number would no longer be exact or might not fit the integer. The
        // negated form sends NaN the same way.
        if (!(std::fabs(fx) < limit && std::fabs(fy) < limit))
            return false;
        X = static_cast<qint64>(fx);
        Y = static_cast<qint64>(fy);
        return true;
    }

    void Add(const TVektor &P, int Id)
    {
        if (std::isnan(P.x) || std::isnan(P.y))
            return; // matches nothing
        qint64 x, y;
        if (CellOf(P, x, y))
            FGrid.emplace_back(Key(x, y), Id);
        else
            FUnindexed.push_back(Id);
    }

    double FCell;
    std::vector<TElement *> FElements;
    std::vector<std::pair<TVektor, TVektor>> FEnds; // compact copies, kind to the cache
    // False once the element belongs to a chain.
    std::vector<bool> FAlive;
    // Address and position, sorted by address for the search in Kill.
    std::vector<std::pair<const TElement *, int>> FIds;
    // Cell key and position, sorted by key so that the members of a cell lie side by side.
    std::vector<std::pair<quint64, int>> FGrid;
    // Positions of elements with an end outside the grid.
    std::vector<int> FUnindexed;
};

// One chaining pass: the chain starts at Start and grows in place (found elements are
// moved next to its ends); the unchained elements are those in Index, all behind the
// chain. Answers the first and last element of the chain.
std::pair<TElement *, TElement *> ChainFrom(
    TKontur &K, TElement *Start, TEndPointIndex &Index, bool NoClosed, bool &Closed)
{
    TElement *first = Start;
    TElement *last = first;
    Index.Kill(first);
    Closed = false;
    while (true) {
        const int a = Index.FirstMatch(K, last->P1());
        const int b = Index.FirstMatch(K, first->P0());
        // Of the candidates at both ends the one that comes first in the list wins, so the result
        // is that of a plain search through the list.
        const int id = a < 0 ? b : (b < 0 ? a : std::min(a, b));
        if (id < 0)
            break;
        TElement *r = Index.Element(id);
        Index.Kill(r);
        // An element that fits both ends goes to the end of the chain. It is reversed first if it
        // touches with the wrong end: behind a chain ending at (10, 0), a line from (20, 0) to
        // (10, 0) is turned round.
        if (K.Match(r->P0(), last->P1()) || K.Match(r->P1(), last->P1())) {
            if (!K.Match(r->P0(), last->P1()))
                r->Reverse();
            K.MoveAfter(r, last);
            last = r;
        } else {
            if (!K.Match(r->P1(), first->P0()))
                r->Reverse();
            K.MoveBefore(r, first);
            first = r;
        }
        if (!NoClosed) {
            // A closed chain takes nothing more, even if other elements touch it; they are left
            // for the next loop. With NoClosed the chain grows until nothing matches.
            Closed = K.Match(last->P1(), first->P0());
            if (Closed)
                break;
        }
    }
    return { first, last };
}

} // namespace

// =======================================================================================
// TKontur
// =======================================================================================

std::unique_ptr<TKontur> TKontur::CreateSimple()
{
    auto k = std::make_unique<TKontur>();
    // Elements then stay in the order in which they are added, and the ends are never compared.
    // Both flags must be set before the first element comes.
    k->FNoSort = true;
    k->FNoClosed = true;
    return k;
}

std::unique_ptr<TRefList> TKontur::NewInstance() const
{
    return std::make_unique<TKontur>();
}

void TKontur::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IKonturVisitor>(Visitor))
        v->VisitKontur(this);
    else
        TRefList::Accept(Visitor);
}

void TKontur::Assign(const TKontur *Source)
{
    if (!Source)
        Clear();
    else
        TRefList::Assign(*Source);
}

void TKontur::AssignFields(const TRefList &Source)
{
    // A list that is no contour has none of these fields, and the own ones stay. The grid of
    // PairCheck is not copied: it only holds working arrays.
    const auto *k = dynamic_cast<const TKontur *>(&Source);
    if (!k)
        return;
    FSide = k->FSide;
    FChanged = k->FChanged;
    FUseBogen = k->FUseBogen;
    FEps = k->FEps;
    FSortiert = k->FSortiert;
    FNoClosed = k->FNoClosed;
    FNoSort = k->FNoSort;
    FClosed = k->FClosed;
    FClockwise = k->FClockwise;
    FRef = k->FRef;
    FRot = k->FRot;
    FPStart = k->FPStart;
    FPEnd = k->FPEnd;
    FMin = k->FMin;
    FMax = k->FMax;
    FFlaeche = k->FFlaeche;
    FLaenge = k->FLaenge;
    FOffset = k->FOffset;
}

// Mirrors StoreFields in order and width, each flag in one byte. Both must change together.
void TKontur::LoadFields(QIODevice &S)
{
    FSide = KonturenReadInt32(S);
    FChanged = ReadByte(S) != 0;
    FUseBogen = ReadByte(S) != 0;
    FEps = ReadExtended(S);
    FSortiert = ReadByte(S) != 0;
    FNoSort = ReadByte(S) != 0;
    FNoClosed = ReadByte(S) != 0;
    FClosed = ReadByte(S) != 0;
    FClockwise = ReadByte(S) != 0;
    FRef = ReadVektorSlots(S);
    FRot = ReadExtended(S);
    FPStart = ReadVektorSlots(S);
    FPEnd = ReadVektorSlots(S);
    FMin = ReadVektorSlots(S);
    FMax = ReadVektorSlots(S);
    FFlaeche = ReadExtended(S);
    FLaenge = ReadExtended(S);
    FOffset = ReadExtended(S);
}

void TKontur::StoreFields(QIODevice &S) const
{
    KonturenWriteInt32(S, FSide);
    WriteByte(S, FChanged);
    WriteByte(S, FUseBogen);
    WriteExtended(S, FEps);
    WriteByte(S, FSortiert);
    WriteByte(S, FNoSort);
    WriteByte(S, FNoClosed);
    WriteByte(S, FClosed);
    WriteByte(S, FClockwise);
    WriteVektorSlots(S, FRef);
    WriteExtended(S, FRot);
    WriteVektorSlots(S, FPStart);
    WriteVektorSlots(S, FPEnd);
    WriteVektorSlots(S, FMin);
    WriteVektorSlots(S, FMax);
    WriteExtended(S, FFlaeche);
    WriteExtended(S, FLaenge);
    WriteExtended(S, FOffset);
}

void TKontur::Clear()
{
    TRefList::Clear();
    // Brings length, bounds and area back to zero; it can run on an empty list.
    GetTopology();
}

void TKontur::Reverse()
{
    TRefList::Reverse();
    // The list has been turned, so its ends change places. Only a closed contour has a sense to
    // turn, and the stored area carries no sign.
    std::swap(FPStart, FPEnd);
    if (FClosed)
        FClockwise = !FClockwise;
}

void TKontur::SetRot(Extended V)
{
    if (IsSameValue(V, FRot, FEps))
        return;
    // The contour is turned by the difference to the angle it already has: from 30 to 45 degrees
    // that is 15. FRef is the fixed point.
    Rotate(FRef, V - FRot);
    FRot = V;
}

bool TKontur::Match(const TVektor &P1, const TVektor &P2) const
{
    return PunktGleich(0, P1, P2, FEps);
}

void TKontur::InsertAtStart(std::unique_ptr<TElement> P)
{
    // The plain pointer is taken first, because P is empty once the list owns the element.
    TElement *p = P.get();
    Insert(std::move(P));
    // The stored ends mean something only while the elements form one chain.
    if (FSortiert) {
        FPStart = p->P0();
        if (!FNoClosed)
            FClosed = Match(FPStart, FPEnd);
    }
}

void TKontur::InsertAtEnd(std::unique_ptr<TElement> P)
{
    TElement *p = P.get();
    Append(std::move(P));
    if (FSortiert) {
        FPEnd = p->P1();
        if (!FNoClosed)
            FClosed = Match(FPStart, FPEnd);
    }
}

// Joins the element to the chain if it touches either end, reversed where needed, and otherwise
// appends it and marks the contour unsorted, which leaves the chaining to Sortiere. A null pointer
// is ignored.
void TKontur::AddElement(std::unique_ptr<TElement> P)
{
    if (!P)
        return;
    TElement *p = P.get();
    TVektor mn, mx;
    if (Size() == 0) {
        FSortiert = true;
        // The start must be known before InsertAtEnd compares it with the end. A single full
        // circle is thus closed at once.
        FPStart = p->P0();
        InsertAtEnd(std::move(P));
        p->GetMinMax(FMin, FMax);
        return;
    }
    if (FNoSort) {
        InsertAtEnd(std::move(P));
    } else if (dynamic_cast<TPunkt *>(p)) {
        // A point has no ends to chain by, so it goes to the front and the contour counts as
        // unsorted.
        FSortiert = false;
        InsertAtStart(std::move(P));
    } else if (!FSortiert || Match(p->P0(), FPEnd)) {
        InsertAtEnd(std::move(P));
    } else if (Match(p->P1(), FPEnd)) {
        p->Reverse();
        InsertAtEnd(std::move(P));
    } else if (Match(p->P1(), FPStart)) {
        InsertAtStart(std::move(P));
    } else if (Match(p->P0(), FPStart)) {
        p->Reverse();
        InsertAtStart(std::move(P));
    } else {
        FSortiert = false;
        InsertAtEnd(std::move(P));
    }
    // Asked after the insertion, when the element already works with the tolerance of this
    // contour.
    p->GetMinMax(mn, mx);
    FMin = MinVektor(FMin, mn);
    FMax = MaxVektor(FMax, mx);
}

void TKontur::AddGerade(const TVektor &StartPunkt, const TVektor &EndPunkt)
{
    AddElement(std::make_unique<TGerade>(StartPunkt, EndPunkt, clNone, psSolid));
}

void TKontur::AddGerade(const TVektor &EndPunkt)
{
    AddGerade(FPEnd, EndPunkt);
}

void TKontur::AddBogen(const TVektor &Startpunkt, const TVektor &Center, Extended Winkel)
{
    AddElement(std::make_unique<TBogen>(Center, Startpunkt, Winkel, clNone, psSolid));
}

void TKontur::AddBogen(const TVektor &Center, Extended Winkel)
{
    AddBogen(FPEnd, Center, Winkel);
}

void TKontur::AddBogen(const TVektor &Center, Extended Radius, Extended A, Extended Winkel)
{
    AddBogen(AddPolar(Center, Radius, A), Center, Winkel);
}

void TKontur::AddBogen(Extended Winkel, const TVektor &Endpunkt)
{
    TVektor m;
    Extended r;
    // If no centre fits the chord and the angle, nothing is added, and the caller gets no sign of
    // it.
    if (BogenZentrum(FPEnd, Endpunkt, Winkel, m, r) == 0)
        return;
    AddBogen(FPEnd, m, Winkel);
}

// With DoCopy the source stays whole. Without it the elements are moved over and K ends up empty,
// so K has to be another contour. Each element passes through AddElement and may be reversed or
// put at the front.
void TKontur::AppendKontur(TKontur *K, bool DoCopy)
{
    if (!K)
        return;
    std::unique_ptr<TKontur> copy;
    TKontur *from = K;
    if (DoCopy) {
        copy = std::make_unique<TKontur>();
        copy->Assign(K);
        from = copy.get();
    }
    while (from->Head()) {
        auto n = from->Remove(from->Head());
        AddElement(std::unique_ptr<TElement>(static_cast<TElement *>(n.release())));
    }
}

// Puts the elements into chain order, reversing some. With a Target each further loop becomes a
// contour of its own there; without one only the first loop is chained and the rest stays behind
// it. Unsorted contours alone are worked on, so whoever rearranges elements has to clear FSortiert
// first.
void TKontur::Sortiere(TKonturList *Target)
{
    if (FNoSort)
        return;
    if (Size() == 0) {
        // Nothing is chained, so nothing is closed either.
        FSortiert = false;
        FClosed = false;
        return;
    }
    if (FSortiert)
        return;
    // Every loop is chained in place, one behind the other, with one index over all
    // elements; the loops after the first are split off at the end, from the back, so
    // no element is moved more than once. This gives the same loops, in the same
    // order and directions, as chaining the first, splitting off the rest, and
    // sorting that in turn.
    TEndPointIndex index(*this, Head());
    struct TLoop {
        TElement *First;
        TElement *Last;
        bool Closed;
    };
    std::vector<TLoop> loops;
    TElement *start = Head();
    while (true) {
        bool closed = false;
        const auto [first, last]
            = ChainFrom(*this, start, index, loops.empty() && FNoClosed, closed);
        loops.push_back({ first, last, closed });
        // The first element behind the chain is the earliest one not yet used. Without a Target
        // the work ends here after one loop.
        start = last->NextElement();
        if (!start || !Target)
            break;
    }
    std::vector<std::unique_ptr<TKontur>> splitOff(loops.size());
    for (size_t i = loops.size() - 1; i >= 1; --i) {
        // Splitting from the back keeps each piece at one loop, because the loops behind it are
        // already gone.
        std::unique_ptr<TKontur> nk(static_cast<TKontur *>(Split(loops[i].First).release()));
        nk->FEps = FEps;
        nk->FOffset = FOffset;
        nk->FClosed = loops[i].Closed;
        nk->FPStart = nk->Head()->P0();
        nk->FPEnd = nk->Tail()->P1();
        nk->FSortiert = true;
        splitOff[i] = std::move(nk);
    }
    // The pieces were cut off from last to first and are handed over in their original order.
    for (size_t i = 1; i < loops.size(); ++i)
        Target->Add(std::move(splitOff[i]));
    FClosed = loops.front().Closed;
    FPStart = Head()->P0();
    FPEnd = Tail()->P1();
    FSortiert = true;
}

// Chaining has to come first: it decides FClosed, and only a closed contour has an area and a
// sense. A negative sum means clockwise, and the stored area is its absolute value.
void TKontur::GetTopology()
{
    Sortiere(nullptr);
    // GetMinMax and GetFlaeche (whose Sortiere finds the contour sorted now) in one
    // walk over the elements, with the same sums in the same order.
    const Extended sum = MeasureElements(FClosed);
    FClockwise = sum < 0;
    FFlaeche = std::fabs(sum);
}

// Answers the signed area, or 0 if it is not asked for or the contour is empty, and sets length
// and bounds on the way. An empty contour gets the zero point as both corners of its box.
Extended TKontur::MeasureElements(bool Area)
{
    FLaenge = 0;
    FMin = FMax = NullVektor;
    Extended sum = 0;
    if (!Head())
        return sum;
    // The box starts at the first element and not at zero, which would draw the origin into it.
    FMin = MinVektor(Head()->P0(), Head()->P1());
    FMax = MaxVektor(Head()->P0(), Head()->P1());
    TVektor mn, mx;
    for (TElement *e = Head(); e; e = e->NextElement()) {
        e->GetMinMax(mn, mx);
        FMin = MinVektor(FMin, mn);
        FMax = MaxVektor(FMax, mx);
        FLaenge += e->Laenge();
        if (Area)
            sum += e->GetFlaeche();
    }
    return sum;
}

void TKontur::ClearZeroLength()
{
    for (TElement *e = Head(); e;) {
        // The successor is read before the element may be deleted.
        TElement *next = e->NextElement();
        // Lines have their length measured in the plane, so a pure move in depth counts as zero
        // length and goes too.
        if (e->Laenge() < FEps)
            Delete(e);
        e = next;
    }
}

void TKontur::GetMinMax()
{
    MeasureElements(false);
}

void TKontur::GetFlaeche()
{
    Sortiere(nullptr);
    Extended sum = 0;
    if (Head() && FClosed)
        for (TElement *e = Head(); e; e = e->NextElement())
            sum += e->GetFlaeche();
    FClockwise = sum < 0;
    FFlaeche = std::fabs(sum);
}

Extended TKontur::GetDistance(const TVektor &P) const
{
    if (!Head())
        return -1;
    Extended best = -1;
    for (TElement *e = Head(); e; e = e->NextElement()) {
        const Extended d = e->GetDistance(P);
        // Negative answers come from elements that have no distance to offer. If none has one, the
        // result stays -1.
        if (d >= 0 && (best < 0 || d < best))
            best = d;
    }
    return best;
}

// Answers 1 for a point inside, -1 for one outside, and 0 for a point on the contour or when the
// contour is empty or open.
int TKontur::GetPointRef(const TVektor &PRef)
{
    Sortiere(nullptr);
    if (!Head() || !FClosed)
        return 0;
    Extended sum = 0;
    for (TElement *e = Head(); e; e = e->NextElement()) {
        if (e->IsPointOn(PRef))
            return 0;
        sum += e->GetAngleRef(PRef);
    }
    // From inside, the elements are seen turning once round in total, from outside the angles
    // cancel. Dividing by a full turn and rounding gives 1 or 0 and absorbs small errors; the
    // sense of the contour does not matter.
    return std::lround(static_cast<double>(std::fabs(sum) / KonturenZweiPi)) != 0 ? 1 : -1;
}

TElement *TKontur::PickElement(const TVektor &PRef) const
{
    for (TElement *e = Head(); e; e = e->NextElement())
        if (e->IsPointOn(PRef))
            return e;
    return nullptr;
}

// Only an existing start of an element can become the new start; nothing is split. The negative
// answers tell the reasons apart: empty, not sorted, not closed, no element starting there.
int TKontur::SetStartPoint(const TVektor &SP)
{
    if (!Head())
        return -2;
    if (!FSortiert)
        return -3;
    if (!FClosed)
        return -4;
    TElement *start = Head();
    while (start && !Match(start->P0(), SP))
        start = start->NextElement();
    if (!start)
        return -5;
    // Rolls the list round: A B C D with C wanted becomes C D A B. The path stays the same because
    // the contour is closed.
    while (Head() != start)
        MoveAfter(Head(), Tail());
    FPStart = Head()->P0();
    FPEnd = Tail()->P1();
    return 0;
}

// Collects the start of each element, so an arc contributes only its start and the last end of an
// open contour is not included. If the points do not fit, the answer is minus the number written.
int TKontur::GetPolygon(std::span<TVektor> Points) const
{
    int n = 0;
    for (TElement *e = Head(); e; e = e->NextElement()) {
        if (static_cast<size_t>(n) >= Points.size())
            return -n;
        Points[static_cast<size_t>(n++)] = e->P0();
    }
    return n;
}

void TKontur::MoveDelta(const TVektor &Delta)
{
    FRef = FRef + Delta;
    FPStart = FPStart + Delta;
    FPEnd = FPEnd + Delta;
    // A shift moves the box exactly, so no new measuring is needed.
    FMin = FMin + Delta;
    FMax = FMax + Delta;
    for (TElement *e = Head(); e; e = e->NextElement())
        e->MoveDelta(Delta);
}

void TKontur::MoveDelta(Extended X, Extended Y, Extended Z)
{
    MoveDelta(TVektor { X, Y, Z });
}

void TKontur::MoveDelta(const ICoordinate *Coor)
{
    if (Coor)
        MoveDelta(Coor->AsVektor());
}

void TKontur::Rotate(const TVektor &Anchor, Extended Delta)
{
    FRef = DrehePunkt(FRef, Anchor, Delta);
    FPStart = DrehePunkt(FPStart, Anchor, Delta);
    FPEnd = DrehePunkt(FPEnd, Anchor, Delta);
    for (TElement *e = Head(); e; e = e->NextElement())
        e->Rotate(Anchor, Delta);
    // The box of a turned contour is not its old box turned, so it is measured anew.
    GetMinMax();
}

// --- TKonturList --------------------------------------------------------------------------

TKontur *TKonturList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FItems[static_cast<size_t>(Index)].get();
}

void TKonturList::Assign(const TKonturList &Source)
{
    // Clearing first would destroy the source if it is this same list.
    if (&Source == this)
        return;
    Clear();
    for (const auto &k : Source.FItems) {
        auto c = std::make_unique<TKontur>();
        // Each contour is built anew from copied elements, so its ends, closure and bounds come
        // from AddElement.
        c->AppendKontur(k.get(), true);
        Add(std::move(c));
    }
}

void TKonturList::AcceptVisitor(IInterface *Visitor)
{
    if (auto *v = Supports<IKonturListVisitor>(Visitor))
        v->VisitKonturList(this);
}

// --- Registration -------------------------------------------------------------------------

void RegisterKonturClasses()
{
    // An element class that is to be read from a stream by name needs its entry here.
    auto &r = TRefClassRegistry::Instance();
    r.Register<TPunkt>(QStringLiteral("TPunkt"));
    r.Register<TGerade>(QStringLiteral("TGerade"));
    r.Register<TBogen>(QStringLiteral("TBogen"));
    r.Register<TKreis>(QStringLiteral("TKreis"));
    r.Register<TPolyline>(QStringLiteral("TPolyline"));
    r.Register<TEllipsenBogen>(QStringLiteral("TEllipsenBogen"));
    r.Register<TRectangle>(QStringLiteral("TRectangle"));
    r.Register<TFilledRectangle>(QStringLiteral("TFilledRectangle"));
    r.Register<TFilledPolyline>(QStringLiteral("TFilledPolyline"));
    r.Register<TFilledCircle>(QStringLiteral("TFilledCircle"));
}

namespace
{
// The contour classes are known to every stream reader from start-up on.
const bool KonturClassesRegistered = (RegisterKonturClasses(), true);
} // namespace

// =======================================================================================
// Offsets, tool-radius correction, trimming, clipping
// =======================================================================================

void TKontur::Parallele(Extended Delta, bool DoPairCheck)
{
    const Extended d[1] = { Delta };
    ParalleleArr(1, d, 1, DoPairCheck);
}

// Needed after work that changes elements behind the contour's back. With FNoClosed the closed
// flag stays as it was.
void TKontur::RefreshEnds()
{
    FPStart = Head() ? Head()->P0() : NullVektor;
    FPEnd = Tail() ? Tail()->P1() : NullVektor;
    if (!FNoClosed)
        FClosed = Match(FPStart, FPEnd);
}

// Trimm may delete, lengthen or insert elements and moves p and q to the next pair to look at. A
// pair that still does not meet is tried again.
void TKontur::JoinElements(bool SenseClock)
{
    // Every joint of neighbours that no longer meet is trimmed.
    TElement *p = Head();
    TElement *q = p ? p->NextElement() : nullptr;
    while (p && q && p != q) {
        if (Match(p->P1(), q->P0())) {
            p = q;
            q = q->NextElement();
        } else {
            Trimm(p, q, SenseClock);
            // The first element has vanished and has no predecessor, so the walk starts again at
            // the new head.
            if (!p) {
                p = Head();
                q = p ? p->NextElement() : nullptr;
            }
        }
    }
    // The closing joint of a closed contour.
    if (FClosed && Head()) {
        p = Tail();
        q = Head();
        // Once the joint is healed, Trimm has moved on to the head and its successor. These
        // normally meet already, which ends the loop.
        while (p && q && p != q && !Match(p->P1(), q->P0())) {
            Trimm(p, q, SenseClock);
            if (!p)
                p = Tail();
            if (!q)
                q = Head();
        }
    }
}

void TKontur::ParalleleArr(
    int MaxCnt, std::span<const Extended> Delta, Extended Faktor, bool DoPairCheck)
{
    EK_ASSERT(!Delta.empty());
    // The distances are dealt out in turn: {1, 3} gives 1, 3, 1, 3 along the elements. MaxCnt may
    // limit them to fewer than the array holds.
    const int l = std::min(MaxCnt - 1, static_cast<int>(Delta.size()) - 1);
    int i = 0;
    // Both are needed unspoilt at the end, and GetTopology overwrites them.
    const bool wasClosed = FClosed;
    const bool wasClockwise = FClockwise;
    // For closed contours a positive distance always offsets outwards.
    if (FClosed && !FClockwise)
        Faktor = -Faktor;
    // An offset to the left opens gaps at right turns, and the arcs that fill them run clockwise.
    const bool senseClock = Faktor * Delta[0] > 0;
    for (TElement *e = Head(); e;) {
        TElement *next = e->NextElement();
        const Extended d = Delta[static_cast<size_t>(i)] * Faktor;
        if (++i > l)
            i = 0;
        // An element without an offset vanishes, and JoinElements closes the gap between its
        // neighbours.
        if (!e->Parallele(d))
            Delete(e);
        e = next;
    }
    JoinElements(senseClock);
    if (DoPairCheck)
        PairCheck();
    // The ends must be current first. GetTopology then tells whether the contour kept its closure,
    // sense and area.
    RefreshEnds();
    GetTopology();
    // An offset that opened, turned round or flattened a closed contour swallowed it.
    if (wasClosed && (!FClosed || FClockwise != wasClockwise || IstNull(FFlaeche)))
        Clear();
}

// Makes P end where Q starts. The elements are cut or lengthened to the crossing of their
// carriers, joined by an arc, or one of them is deleted. P and Q are changed for the caller: they
// hold the next pair afterwards, and null where nothing is left on that side.
void TKontur::Trimm(TElement *&P, TElement *&Q, bool SenseClock)
{
    if (!Head() || !P || !Q)
        return;
    // The turn at the joint, taken only where it decides (most joints of an offset are
    // cut at an intersection inside both elements, which needs no turn): P and Q are
    // still as they came until it is asked.
    const auto turn = [&]() {
        // From heading 0 to heading 90 degrees the turn is +90. If the joining arcs run clockwise,
        // it becomes the way round the other side instead.
        Extended w = NormWinkelPi(
            NormWinkel2Pi(Q->GetTangente(Q->P0())) - NormWinkel2Pi(P->GetTangente(P->P1())));
        // The turn is forced into the sense of the joining arcs. A straight continuation
        // stays straight: its complement would be a full circle.
        if ((w < 0) != SenseClock && !IstNull(w))
            w = GegenWinkel(w);
        return w;
    };
    Extended w = 0;
    bool wTaken = false;

    TVektor s1, s2;
    // The angles an arc takes of the intersection points serve again when it is analysed
    // and cut there.
    TSchnittWinkel winkel;
    const int n = P->SchnittValid(*Q, s1, s2, false, &winkel);
    // Carriers that do not meet, such as parallel lines, leave only an arc.
    bool arc = n <= 0;
    if (!arc) {
        // Of two crossings the one nearer to the start of Q is the joint.
        if (n >= 2)
            s1 = NaehererPunkt(s1, s2, Q->P0());
        // P is looked at from its start and Q from its end. For both, 0 means shortening, 1
        // lengthening, and -1 that the cut would go beyond the fixed end.
        const int a = AnalyseAt(*P, s1, false, winkel);
        const int b = AnalyseAt(*Q, s1, true, winkel);
        if (a < 0 || b < 0) {
            // One of the elements would run backwards: it vanishes.
            CutAt(*P, s1, false, winkel);
            CutAt(*Q, s1, true, winkel);
            if (a < 0) {
                // Found before P is deleted. At the closing joint Q is the head and has no
                // predecessor, so P becomes null and JoinElements looks up the tail itself.
                TElement *prev = Q->PrevElement() == P ? P->PrevElement() : Q->PrevElement();
                Delete(P);
                P = prev;
            }
            if (b < 0) {
                Delete(Q);
                Q = P ? P->NextElement() : nullptr;
            }
            return;
        }
        // If both ends lie this close to the crossing, they are simply drawn together instead of
        // getting a tiny arc.
        const Extended near = 10 * FEps;
        const auto bothNear
            = [&]() { return Abstand2D(P->P1(), s1) <= near && Abstand2D(Q->P0(), s1) <= near; };
        const auto sharpTurn = [&]() {
            w = turn();
            wTaken = true;
            return std::fabs(w) > KonturenHalbPi + 1e-8L;
        };
        // An arc is considered only at an outer corner, where both elements would have to be
        // lengthened. It is taken if FUseBogen asks for it or the turn is sharper than a right
        // angle: at an offset of 5 a turn of 120 degrees would put the corner 5 / cos 60 = 10
        // away. The small addition in sharpTurn keeps exact right angles as corners.
        arc = a >= 1 && b >= 1 && !bothNear() && (FUseBogen || sharpTurn());
        if (!arc) {
            CutAt(*P, s1, false, winkel);
            CutAt(*Q, s1, true, winkel);
            P = Q;
            Q = Q->NextElement();
            return;
        }
    }
    if (!wTaken)
        w = turn();
    // The elements run in the same direction but do not meet and give no arc. Q is dropped, and P
    // is tried with the one behind it.
    if (IstNull(w)) {
        Delete(Q);
        Q = P->NextElement();
        return;
    }
    if (std::fabs(w) == Pi) {
        // A reversal: an arc of the two tells the sense of the joining arc.
        const TCustomBogen *sense = dynamic_cast<TBogen *>(P);
        if (!sense)
            sense = dynamic_cast<TBogen *>(Q);
        // Two lines going straight back give no hint of a side, so Q is dropped.
        if (!sense) {
            Delete(Q);
            Q = P->NextElement();
            return;
        }
        // The joining arc turns against the sense of the arc found: clockwise beside a
        // counter-clockwise one.
        if ((w < 0) != (sense->Phi() > 0))
            w = -w;
    }
    auto b = std::make_unique<TBogen>();
    // Side, feed and colours come from Q, and the geometry is set afterwards in a fixed order. The
    // centre is the end of P before the offset, the distance to its present end gives the radius,
    // and the turn gives the sweep.
    b->Assign(*Q);
    b->SetTag(0);
    b->SetPM(P->OrgP1());
    b->SetP0(P->P1());
    b->SetPhi(w);
    PlaceAfter(std::move(b), P);
    P = Q;
    Q = Q->NextElement();
}

// The loop removal's grid: boxes of the elements in a uniform grid, so that only
// elements whose boxes overlap are tested for crossings. Boxes are taken once, widened
// by a margin and rounded outwards to doubles; trimming only shortens elements, so the
// stored boxes stay supersets. The arrays live in the contour between calls: an offset
// that is repeated reuses them instead of asking the system for fresh pages each time.
struct TPairCheckGrid {
    struct TBox {
        double X0, Y0, X1, Y1;
    };
    struct TCells {
        int X0, Y0, X1, Y1;
    };

    std::vector<TElement *> Elements;
    // One entry per element; 0 means deleted from the contour, and its pointer must not be used
    // any more.
    std::vector<char> Alive;
    std::vector<TBox> Boxes;
    std::vector<TCells> Spans; // the cells each box covers
    // Zero for an element whose box has an infinite or NaN side. It has no cells and no valid
    // entry in Spans.
    std::vector<char> Finite;
    std::vector<int> First; // per cell the start of its members, one more at the end
    std::vector<int> Members;
    // The next free place of each cell while Members is filled.
    std::vector<int> Fill;
    // Positions without a finite box. They are candidates for each element, since nothing can be
    // ruled out.
    std::vector<int> Everywhere;
    // The last position that was asked for when this element was seen. It keeps an element that
    // covers several cells from being listed once per cell.
    std::vector<int> Stamp;
    std::vector<int> Candidates;
    double LoX = 0;
    double LoY = 0;
    double Cell = 1;
    double Inverse = 1;
    int Nx = 1;
    int Ny = 1;

    // Elements must be filled before. Takes the boxes, chooses the cell size and sorts the
    // positions into the cells.
    void Build(Extended Margin)
    {
        const size_t n = Elements.size();
        Boxes.resize(n);
        Finite.resize(n);
        Everywhere.clear();
        double sumExtent = 0;
        double hiX = 0;
        double hiY = 0;
        bool any = false;
        for (size_t i = 0; i < n; ++i) {
            TVektor mn, mx;
            ArcOrElementBox(*Elements[i], mn, mx);
            TBox &b = Boxes[i];
            b.X0 = Down(mn.x - Margin);
            b.Y0 = Down(mn.y - Margin);
            b.X1 = Up(mx.x + Margin);
            b.Y1 = Up(mx.y + Margin);
            Finite[i] = std::isfinite(b.X0) && std::isfinite(b.Y0) && std::isfinite(b.X1)
                && std::isfinite(b.Y1);
            if (!Finite[i])
                continue;
            if (!any) {
                LoX = b.X0;
                LoY = b.Y0;
                hiX = b.X1;
                hiY = b.Y1;
                any = true;
            }
            LoX = std::min(LoX, b.X0);
            LoY = std::min(LoY, b.Y0);
            hiX = std::max(hiX, b.X1);
            hiY = std::max(hiY, b.Y1);
            sumExtent += std::max(b.X1 - b.X0, b.Y1 - b.Y0);
        }
        const double span = std::max(hiX - LoX, hiY - LoY);
        // Twice the mean size of a box, but not so small that there are too many cells. For 100
        // elements of size 10 over a span of 1000, 20 is raised to 1000 / 20 = 50, which gives 21
        // cells along that axis.
        double cell = n > 0 ? 2 * sumExtent / static_cast<double>(n) : 1;
        // At most 2 sqrt(n) cells along each axis (4 n in all), and never a zero cell.
        if (span > 0)
            cell = std::max(cell, span / std::max(1.0, 2 * std::sqrt(static_cast<double>(n))));
        Cell = cell > 0 && std::isfinite(cell) ? cell : 1;
        // CellX and CellY clamp to the present counts. With the counts of an earlier build the new
        // ones would come out too small.
        Nx = 1 << 20; // large until the real counts are known
        Ny = 1 << 20;
        Inverse = 1 / Cell;
        Nx = any ? CellX(hiX) + 1 : 1;
        Ny = any ? CellY(hiY) + 1 : 1;
        Spans.resize(n);
        for (size_t i = 0; i < n; ++i)
            if (Finite[i])
                Spans[i] = { CellX(Boxes[i].X0), CellY(Boxes[i].Y0), CellX(Boxes[i].X1),
                    CellY(Boxes[i].Y1) };
        // The cells' members in one array, cell after cell (counted, then placed).
        First.assign(static_cast<size_t>(Nx) * static_cast<size_t>(Ny) + 1, 0);
        // Counted one place further on, so that the running sum turns the counts into starts: 2, 0
        // and 3 members become 0, 2, 2, 5.
        for (size_t i = 0; i < n; ++i) {
            if (!Finite[i]) {
                Everywhere.push_back(static_cast<int>(i));
                continue;
            }
            const TCells &c = Spans[i];
            for (int x = c.X0; x <= c.X1; ++x)
                for (int y = c.Y0; y <= c.Y1; ++y)
                    ++First[CellIndex(x, y) + 1];
        }
        for (size_t c = 1; c < First.size(); ++c)
            First[c] += First[c - 1];
        Members.resize(static_cast<size_t>(First.back()));
        Fill.assign(First.begin(), First.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            if (!Finite[i])
                continue;
            const TCells &c = Spans[i];
            for (int x = c.X0; x <= c.X1; ++x)
                for (int y = c.Y0; y <= c.Y1; ++y)
                    Members[static_cast<size_t>(Fill[CellIndex(x, y)]++)] = static_cast<int>(i);
        }
        // No position has been asked for yet; -1 is none.
        Stamp.assign(n, -1);
    }

    // The positions whose boxes overlap the box of position I, ascending, in
    // Candidates.
    void FindCandidates(int I)
    {
        Candidates.clear();
        const size_t i = static_cast<size_t>(I);
        Candidates.insert(Candidates.end(), Everywhere.begin(), Everywhere.end());
        if (Finite[i]) {
            const TBox &b = Boxes[i];
            const TCells &s = Spans[i];
            for (int x = s.X0; x <= s.X1; ++x)
                for (int y = s.Y0; y <= s.Y1; ++y) {
                    const size_t c = CellIndex(x, y);
                    for (int k = First[c]; k < First[c + 1]; ++k) {
                        const int j = Members[static_cast<size_t>(k)];
                        const size_t u = static_cast<size_t>(j);
                        if (Stamp[u] == I)
                            continue;
                        Stamp[u] = I;
                        const TBox &o = Boxes[u];
                        if (o.X0 <= b.X1 && b.X0 <= o.X1 && o.Y0 <= b.Y1 && b.Y0 <= o.Y1)
                            Candidates.push_back(j);
                    }
                }
        } else {
            // Without a finite box nothing can be excluded, so all elements are candidates.
            for (size_t j = 0; j < Boxes.size(); ++j)
                Candidates.push_back(static_cast<int>(j));
        }
        // PairCheck depends on the list order, while the cells deliver the positions mixed.
        // Positions from Everywhere may also come twice.
        std::sort(Candidates.begin(), Candidates.end());
        Candidates.erase(std::unique(Candidates.begin(), Candidates.end()), Candidates.end());
    }

private:
    // A box that holds the element. An arc of the XY plane with a sweep below a quarter
    // turn lies in the triangle of its ends and the crossing of its end tangents,
    // which lies on the ray through the chord's middle at R^2 / |middle - centre| from
    // the centre: the box of those three points, without the angles GetMinMax needs.
    static void ArcOrElementBox(const TElement &E, TVektor &Min, TVektor &Max)
    {
        // The const is cast away only to fit the signature; the arc is just read.
        const TCustomBogen *arc = AlsBogen(const_cast<TElement &>(E));
        if (arc != nullptr && SeiteZuTransformCode(arc->Side()) == 0
            && std::fabs(arc->Phi()) < KonturenHalbPi && arc->Radius() > 0) {
            const TVektor &m = arc->PM();
            const TVektor a = arc->P0();
            const TVektor b = arc->P1();
            const Extended hx = (a.x + b.x) / 2 - m.x;
            const Extended hy = (a.y + b.y) / 2 - m.y;
            const Extended h2 = hx * hx + hy * hy;
            // The chord's middle well inside the circle: sweeps near a half turn and
            // degenerate arcs take the general box.
            if (h2 > arc->Radius() * arc->Radius() / 4) {
                // For radius 10 and ends at -30 and +30 degrees the chord's middle is 8.66 from
                // the centre and the tangents cross at 100 / 8.66 = 11.55, beyond the arc's
                // outermost point at 10.
                const Extended f = arc->Radius() * arc->Radius() / h2;
                const TVektor t { m.x + f * hx, m.y + f * hy, m.z };
                Min = MinVektor(MinVektor(a, b), t);
                Max = MaxVektor(MaxVektor(a, b), t);
                // The ends' depth may differ from the centre's.
                Min.z = std::min({ a.z, b.z, m.z });
                Max.z = std::max({ a.z, b.z, m.z });
                return;
            }
        }
        E.GetMinMax(Min, Max);
    }
    // Rounded outwards, so the double box holds the extended one.
    static double Down(Extended V)
    {
        // The conversion rounds to the nearest double, which may lie inside the box; one step
        // further puts it outside again. Up does the same in the other direction.
        const double d = static_cast<double>(V);
        return static_cast<Extended>(d) > V ? std::nextafter(d, -HUGE_VAL) : d;
    }
    static double Up(Extended V)
    {
        const double d = static_cast<double>(V);
        return static_cast<Extended>(d) < V ? std::nextafter(d, HUGE_VAL) : d;
    }
    // Clamped before the conversion, so far-off or huge coordinates stay defined.
    static int CellOf(double V, int Count)
    {
        const int top = std::max(Count - 1, 0);
        // The negated form sends NaN to the first cell along with negative values. With 21 cells,
        // 25.3 goes to cell 20.
        if (!(V > 0))
            return 0;
        return V >= top ? top : static_cast<int>(V);
    }
    int CellX(double X) const { return CellOf((X - LoX) * Inverse, Nx); }
    int CellY(double Y) const { return CellOf((Y - LoY) * Inverse, Ny); }
    size_t CellIndex(int X, int Y) const
    {
        return static_cast<size_t>(X) * static_cast<size_t>(Ny) + static_cast<size_t>(Y);
    }
};

TKontur::TKontur() = default;

// Defined behind TPairCheckGrid, because deleting the grid the contour owns needs the complete
// type.
TKontur::~TKontur() = default;

// Removes the loops an offset leaves: where two elements that are no neighbours cross, everything
// between them is deleted and both are cut at the crossing. If elements 1 and 4 cross, 2 and 3
// vanish, 1 ends and 4 starts there.
void TKontur::PairCheck()
{
    // Every pair (P, Q) with Q at least two places after P is tested in list order,
    // as a plain double loop would; pairs whose boxes are apart cannot cross and are
    // skipped without changing the outcome.
    if (!FPairCheckGrid)
        FPairCheckGrid = std::make_unique<TPairCheckGrid>();
    TPairCheckGrid &grid = *FPairCheckGrid;
    std::vector<TElement *> &elements = grid.Elements;
    elements.clear();
    for (TElement *e = Head(); e; e = e->NextElement())
        elements.push_back(e);
    const size_t n = elements.size();
    if (n < 3)
        return;
    // Elements only vanish here: the element after P is the next one still alive.
    std::vector<char> &alive = grid.Alive;
    alive.assign(n, 1);
    const auto nextAlive = [&alive, n](size_t I) {
        size_t j = I + 1;
        while (j < n && !alive[j])
            ++j;
        return j;
    };
    // The margin exceeds the tolerance, so elements that only touch within it still have
    // overlapping boxes.
    grid.Build(4 * FEps + 1e-9L);
    for (size_t ip = 0; ip < n; ++ip) {
        if (!alive[ip])
            continue;
        TElement *p = elements[ip];
        grid.FindCandidates(static_cast<int>(ip));
        for (int jq : grid.Candidates) {
            const size_t iq = static_cast<size_t>(jq);
            // Earlier positions have had their turn as P, and others may have been deleted by a
            // cut since the candidates were listed.
            if (iq <= ip || !alive[iq] || !alive[ip])
                continue;
            TElement *q = elements[iq];
            // Q starts two places after P (in the current list).
            TElement *pn = p->NextElement();
            // Deletions bring elements together, so the distance is judged in the present list and
            // not by the old positions.
            if (!pn || q == pn || nextAlive(ip) > iq)
                continue;
            TVektor s1, s2;
            const int cnt = p->SchnittReal(*q, s1, s2, false);
            // Head and tail of a closed contour share their joint, so a single crossing between
            // them is no loop. Two crossings are one even there.
            const bool neighbours
                = q == p->NextElement() || q == p->PrevElement() || (p == Head() && q == Tail());
            if (cnt > 1 || (cnt == 1 && !neighbours)) {
                for (size_t j = ip + 1; j < iq; ++j) {
                    if (!alive[j])
                        continue;
                    alive[j] = 0;
                    Delete(elements[j]);
                }
                // The nearer crossing to the start of P is the one reached first, so the whole
                // loop goes.
                const TVektor s = cnt > 1 ? NaehererPunkt(s1, s2, p->P0()) : s1;
                p->CutTo(s, false);
                q->CutTo(s, true);
            }
        }
    }
    // The element pointers are stale once the contour changes.
    elements.clear();
}

// Applies the tool-radius correction run by run. An element with a code of 1 or more opens a run:
// it is not offset itself, but its end is led to the start of the offset path. The elements behind
// it are offset as copies in a temporary contour, and the result is carried back, so the own
// elements and those between them survive.
void TKontur::Korrektur(Extended AOffset)
{
    TElement *p = Head();
    while (p) {
        while (p && p->Korrektur() < 1)
            p = p->NextElement();
        if (!p)
            break;
        TElement *first = p;
        const int c = first->Korrektur();
        // A positive AOffset shifts to the left of the path; code 2 takes the other side.
        const Extended d = c == 2 ? -AOffset : AOffset;

        // The run: the elements after First that keep its correction; the ones that
        // move in their plane are offset together in a temporary contour.
        TKontur k;
        // On a closed contour ParalleleArr would read the sign as outwards or inwards. Here it has
        // to name the side of the path.
        k.SetNoClosed(true);
        k.SetUseBogen(FUseBogen); // the run's outer corners as the whole contour's
        // From each copy to its original. Arcs added by the offset have no entry and are
        // recognised by that.
        std::unordered_map<const TElement *, TElement *> source;
        auto copyInto = [&](TElement *e) {
            auto c2 = e->Clone();
            auto *ce = static_cast<TElement *>(c2.get());
            source.emplace(ce, e);
            k.AddElement(std::unique_ptr<TElement>(static_cast<TElement *>(c2.release())));
        };
        TElement *r = first->NextElement();
        // A negative code means "as before" and keeps the run going, just as the same code does.
        while (r && (r->Korrektur() < 0 || r->Korrektur() == c)) {
            if (r->ChangesXY())
                copyInto(r);
            r = r->NextElement();
        }
        TElement *last = r;
        // The element that ends the run is offset along if it has a correction itself, so that the
        // corner towards it is worked out. Only its start is taken over.
        if (last && last->ChangesXY() && last->Korrektur() > 0)
            copyInto(last);

        k.Parallele(d, false);

        // If nothing is left of the copies, the run stays as it is.
        if (k.Head()) {
            // Adjust the run to the offset path.
            p = first;
            // Only the in-plane position comes from the offset path; the end keeps its own depth.
            first->SetP1(InPlane(k.Head()->Side(), first->P1(), k.Head()->P0()));
            for (TElement *re = k.Head(); re; re = re->NextElement()) {
                const auto it = source.find(re);
                TElement *src = it != source.end() ? it->second : nullptr;
                if (src) {
                    // Elements before this original have no counterpart in the path, such as pure
                    // depth moves. They are drawn to the point where the path goes on; a depth
                    // move is shifted with both ends so that it stays vertical to the plane.
                    for (TElement *x = p; x && x != src; x = x->NextElement()) {
                        if (!x->ChangesXY())
                            x->SetP0(InPlane(re->Side(), x->P0(), re->P0()));
                        x->SetP1(InPlane(re->Side(), x->P1(), re->P0()));
                    }
                    src->AdjustToStart(re->P0());
                    if (src != last)
                        src->AdjustToEnd(re->P1());
                    p = src->NextElement();
                } else {
                    // A joining arc of the offset is copied into the contour in front of the next
                    // element, or at the end if there is none.
                    auto copy = re->Clone();
                    if (p)
                        PlaceBefore(std::move(copy), p);
                    else
                        Append(std::move(copy));
                }
            }
            TElement *t = k.Tail();
            const auto it = source.find(t);
            // The path stops before the closing element, so whatever follows is led to its end in
            // the same way.
            if (it == source.end() || it->second != last) {
                for (TElement *x = p; x && x != last; x = x->NextElement()) {
                    if (!x->ChangesXY())
                        x->SetP1(InPlane(t->Side(), x->P1(), t->P1()));
                    x->SetP0(InPlane(t->Side(), x->P0(), t->P1()));
                }
                if (last)
                    last->SetP0(InPlane(t->Side(), last->P0(), t->P1()));
            }
        }
        // The element that ended this run may open the next one with its own code.
        p = last;
    }
    RefreshEnds();
}

// Corrects the elements in place in one pass, without copies. k is the code in force, set by the
// elements before p, so the element that brings a new code is still treated under the old one.
void TKontur::KorrekturPrim(Extended AOffset)
{
    const bool senseClock = AOffset > 0;
    bool ok = true;
    int k = 0;
    int before = 0;
    for (TElement *p = Head(); p; p = p->NextElement()) {
        TElement *prev = p->PrevElement();
        if (!ok && k == p->Korrektur()) {
            if (auto *g = dynamic_cast<TGerade *>(prev)) {
                if (!g->ChangesXY())
                    g->SetP0(InPlane(g->Side(), g->P0(), p->P0()));
                g->SetP1(InPlane(g->Side(), g->P1(), p->P0()));
            }
        }
        if (k < 1) {
            ok = true;
        } else {
            const Extended d = k == 2 ? -AOffset : AOffset;
            // False for an element that does not move in the plane as well as for one whose offset
            // vanishes. Lines of this kind are then hung on the end of their predecessor.
            ok = p->ChangesXY() && p->Parallele(d);
            if (!ok && dynamic_cast<TGerade *>(p) && prev) {
                if (!p->ChangesXY())
                    p->SetP1(InPlane(p->Side(), p->P1(), prev->P1()));
                p->SetP0(InPlane(p->Side(), p->P0(), prev->P1()));
            }
        }
        if (ok && k > 0) {
            // Pull the lines before P to its new start.
            for (TElement *b = prev; b; b = b->PrevElement()) {
                auto *g = dynamic_cast<TGerade *>(b);
                if (!g || !(g->Korrektur() < 0 || g->Korrektur() == k))
                    break;
                const bool moves = g->ChangesXY();
                g->SetP1(InPlane(g->Side(), g->P1(), p->P0()));
                if (!moves)
                    g->SetP0(InPlane(g->Side(), g->P0(), p->P0()));
                else
                    break;
            }
        }
        before = k;
        // A negative code leaves the one in force unchanged.
        if (p->Korrektur() >= 0)
            k = p->Korrektur();
    }
    // The last element has changed the correction, so its line ends at the original point and not
    // on the offset path.
    if (k != before)
        if (auto *g = dynamic_cast<TGerade *>(Tail()))
            g->SetP1(g->OrgP1());
    // Corners are healed only after all elements have moved; the ends of the contour are read
    // last.
    JoinElements(senseClock);
    RefreshEnds();
}

namespace
{

// The edges are numbered 1 left, 2 bottom, 3 right and 4 top, with P1 as the lower left and P2 as
// the upper right corner. The tolerance widens the window, so a point on the edge counts as
// inside.
bool InsideEdge(int Edge, const TVektor &P, const TFRect &W, Extended Eps)
{
    switch (Edge) {
    case 1:
        return P.x >= W.P1.x - Eps;
    case 2:
        return P.y >= W.P1.y - Eps;
    case 3:
        return P.x <= W.P2.x + Eps;
    default:
        return P.y <= W.P2.y + Eps;
    }
}

// The crossing of segment A-B with the edge line; Z follows the segment.
TVektor EdgeCrossing(int Edge, const TVektor &A, const TVektor &B, const TFRect &W)
{
    const bool vertical = Edge == 1 || Edge == 3;
    const Extended c = Edge == 1 ? W.P1.x : Edge == 2 ? W.P1.y : Edge == 3 ? W.P2.x : W.P2.y;
    const Extended a = vertical ? A.x : A.y;
    const Extended b = vertical ? B.x : B.y;
    // From (-5, 0, 0) to (5, 10, 10) the edge x = 0 gives t = 0.5 and the point (0, 5, 5). A
    // segment parallel to the edge gives its start instead of a division by zero.
    const Extended t = b == a ? 0 : (c - a) / (b - a);
    TVektor r = PunktAufStrecke(A, B, t);
    // Sets the coordinate to the edge itself, so that rounding does not leave the cut point beside
    // it.
    if (vertical)
        r.x = c;
    else
        r.y = c;
    return r;
}

// The edge as a line two radii beyond the centre on both sides, counter-clockwise
// around the window, at the centre's Z.
std::unique_ptr<TGerade> EdgeLine(int Edge, const TCustomBogen &B, const TFRect &W)
{
    // The window lies to the left of each line; ClipEdge relies on this direction when it decides
    // which part of an arc is inside.
    const TVektor &m = B.PM();
    const Extended r2 = 2 * B.Radius();
    TVektor a, b;
    switch (Edge) {
    case 1:
        a = { W.P1.x, m.y + r2, m.z };
        b = { W.P1.x, m.y - r2, m.z };
        break;
    case 2:
        a = { m.x - r2, W.P1.y, m.z };
        b = { m.x + r2, W.P1.y, m.z };
        break;
    case 3:
        a = { W.P2.x, m.y - r2, m.z };
        b = { W.P2.x, m.y + r2, m.z };
        break;
    default:
        a = { m.x + r2, W.P2.y, m.z };
        b = { m.x - r2, W.P2.y, m.z };
        break;
    }
    return std::make_unique<TGerade>(a, b, clNone, psSolid);
}

} // namespace

// Cuts the elements at one edge and fills the gaps along it with new lines. Each element is either
// kept, cut, split or deleted.
void TKontur::ClipEdge(int Edge, const TFRect &Win)
{
    // Elements already moved to the tail once. They are not moved again, otherwise the walk would
    // not come to an end.
    std::vector<const TElement *> moved;
    auto closingLine = [&](const TVektor &A, const TVektor &B) {
        auto g = std::make_unique<TGerade>(A, B, clNone, psSolid);
        // Closing lines carry the negated edge number, which tells them from the programmed
        // elements.
        g->SetTag(-Edge);
        return g;
    };
    // Starts inside after a part outside: cut the start and close the gap along the
    // edge from the predecessor; the head waits at the tail for its predecessor.
    auto enter = [&](TElement *x, const TVektor &s) {
        TElement *prev = x->PrevElement();
        const bool wasMoved = std::find(moved.begin(), moved.end(), x) != moved.end();
        // At the head it is not yet known where the contour left the window. Behind the tail the
        // element is met again at the end of the walk, with its predecessor already cut.
        if (!prev && !wasMoved && x != Tail()) {
            moved.push_back(x);
            MoveAfter(x, Tail());
            return;
        }
        x->CutTo(s, true);
        if (prev)
            PlaceBefore(closingLine(prev->P1(), s), x);
    };
    for (TElement *x = Head(); x;) {
        // Read before x is moved, split or deleted. Pieces inserted next to x are therefore not
        // visited again for this edge.
        TElement *next = x->NextElement();
        const bool in0 = InsideEdge(Edge, x->P0(), Win, FEps);
        const bool in1 = InsideEdge(Edge, x->P1(), Win, FEps);
        auto *arc = dynamic_cast<TBogen *>(x);
        // Anything that is no TBogen is judged by its two ends and cut like a straight segment.
        if (!arc) {
            if (in0 && !in1)
                x->CutTo(EdgeCrossing(Edge, x->P0(), x->P1(), Win), false);
            else if (!in0 && !in1)
                Delete(x);
            else if (!in0 && in1)
                enter(x, EdgeCrossing(Edge, x->P0(), x->P1(), Win));
            x = next;
            continue;
        }
        TVektor s1, s2;
        auto edge = EdgeLine(Edge, *arc, Win);
        const int n = arc->SchnittReal(*edge, s1, s2, false);
        // Without a crossing the arc lies on one side, so it stays only if both ends are inside.
        if (n <= 0) {
            if (!(in0 && in1))
                Delete(x);
        } else if (n == 1) {
            if (in0 && !in1)
                x->CutTo(s1, false);
            else if (!in0 && !in1)
                Delete(x);
            else if (!in0 && in1)
                enter(x, s1);
        } else {
            const bool cw = arc->Phi() < 0;
            const TVektor m = arc->PM();
            // A crossing at the start has swept nothing (not a full turn by rounding).
            auto sweepTo = [&](const TVektor &s) {
                return Match(s, arc->P0()) ? 0 : std::fabs(BogenWinkel(arc->P0(), s, m, cw));
            };
            // From here on s1 is the crossing reached first along the arc.
            if (sweepTo(s2) < sweepTo(s1))
                std::swap(s1, s2);
            const Extended edgeDir = Winkel(edge->P0(), edge->P1());
            const Extended sweep = BogenWinkel(s1, s2, m, cw);
            // The chord runs either along the edge line or against it, so the deviation is near 0
            // or near Pi, and the limit between them need not be exact.
            const bool deviates = std::fabs(NormWinkelPi(Winkel(s1, s2) - edgeDir)) > 0.5L;
            // The window lies left of the edge line. On the bottom edge, which runs to the right,
            // a counter-clockwise arc above the edge crosses it from right to left, against the
            // line. For a clockwise arc it is the other way round.
            if (deviates == (sweep >= 0)) {
                // The part between the crossings lies inside.
                const bool wasMoved = std::find(moved.begin(), moved.end(), x) != moved.end();
                if (!x->PrevElement() && !wasMoved && x != Tail()) {
                    moved.push_back(x);
                    MoveAfter(x, Tail());
                } else {
                    x->CutTo(s1, true);
                    x->CutTo(s2, false);
                }
            } else {
                // Split: the rest after S2, the closing edge line, the part before S1.
                if (!Match(s2, x->P1())) {
                    auto rest = x->Clone();
                    static_cast<TElement *>(rest.get())->CutTo(s2, true);
                    PlaceAfter(std::move(rest), x);
                }
                // Placed directly behind x after the rest, the line comes to lie between the two.
                if (!Match(s1, s2))
                    PlaceAfter(closingLine(s1, s2), x);
                // x goes last, because the new pieces were placed relative to it.
                if (Match(s1, x->P0()))
                    Delete(x);
                else
                    x->CutTo(s1, false);
            }
        }
        x = next;
    }
}

// Clips at one edge after the other, each working on what the one before has left. True means that
// something remains inside the window.
bool TKontur::ClipToWindow(const TFRect &Win)
{
    for (int edge = 1; edge <= 4; ++edge)
        ClipEdge(edge, Win);
    // Clipping has moved and inserted elements, so the contour must be chained anew; with the flag
    // still set Sortiere would return at once.
    FSortiert = false;
    GetTopology();
    ClearZeroLength();
    return Size() > 0;
}

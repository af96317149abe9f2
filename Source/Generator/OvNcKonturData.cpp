/*
 * Builds contours from loose elements, measures them and changes them for the tool. GetTopology
 * chains the elements once and then measures length, area and side; ToolCorrection later sharpens
 * the corners or offsets the path. The offsets end in JoinOffsetChain, which closes the gaps
 * between the moved elements and measures again. Lists own their elements, so an element changes
 * contour only by being taken out of one list and put into another. FEps decides throughout which
 * points count as the same.
 */
#include "Generator/OvNcKonturData.h"

#include "Generator/OvBaseMachine.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkKonturChains.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "ItemTypes/OvItemVisitorTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr Extended cKnDegToRad = Pi / 180;

// The cast is unchecked: pass only nodes known to be elements, such as those of an FElements list.
TK_Element *KnElement(TRefNode *N)
{
    return static_cast<TK_Element *>(N);
}

// The point in the plane of an element's side (side 0: unchanged).
TVektor KnToPlane(const TK_Element &E, const TVektor &P)
{
    return E.Axis() == 0 ? P : TransformVektor(E.Axis(), P);
}

// The way back from KnToPlane: the negated axis code undoes the transform.
TVektor KnFromPlane(const TK_Element &E, const TVektor &P)
{
    return E.Axis() == 0 ? P : TransformVektor(-E.Axis(), P);
}

// The intersections of the supporting line or circle of A with that of B, in the
// side plane; the count (0 to 2).
int KnCurveIntersections(const TK_Element &A, const TK_Element &B, TVektor &S1, TVektor &S2)
{
    const auto *la = dynamic_cast<const TK_Gerade *>(&A);
    const auto *lb = dynamic_cast<const TK_Gerade *>(&B);
    const auto *ba = dynamic_cast<const TK_Bogen *>(&A);
    const auto *bb = dynamic_cast<const TK_Bogen *>(&B);
    // The points of B are turned with the axis of A as well, so that both curves lie in one plane.
    const TVektor a0 = KnToPlane(A, A.P0()), a1 = KnToPlane(A, A.P1());
    const TVektor b0 = KnToPlane(A, B.P0()), b1 = KnToPlane(A, B.P1());
    int n = 0;
    TVektor p1, p2;
    if (la && lb) {
        n = SchnittGeradeGerade(a0, a1, b0, b1, p1) == 1 ? 1 : 0;
        p2 = p1;
    } else if (la && bb) {
        n = SchnittGeradeKreis(a0, a1, KnToPlane(A, bb->PM()), std::fabs(bb->R()), p1, p2);
    } else if (ba && lb) {
        n = SchnittGeradeKreis(b0, b1, KnToPlane(A, ba->PM()), std::fabs(ba->R()), p1, p2);
    } else if (ba && bb) {
        n = SchnittKreisKreis(KnToPlane(A, ba->PM()), KnToPlane(A, bb->PM()), std::fabs(ba->R()), std::fabs(bb->R()), p1, p2);
    }
    // Without an intersection S1 and S2 keep their old values, so the caller must look at the
    // count first.
    if (n <= 0)
        return 0;
    // A single hit fills both points, so that a caller can pick the nearer one without asking how
    // many there are.
    if (n == 1)
        p2 = p1;
    // The flat intersection knows no depth; both points take that of A's end before they are
    // turned back.
    p1.z = a1.z;
    p2.z = a1.z;
    S1 = KnFromPlane(A, p1);
    S2 = KnFromPlane(A, p2);
    return std::min(n, 2);
}

// A's end moved to P, B's start moved to P.
void KnMeetAt(TK_Element &A, TK_Element &B, const TVektor &P)
{
    // The flag of CutTo names the end that moves: false the end point, true the start point.
    A.CutTo(P, false);
    B.CutTo(P, true);
}
} // namespace

// ----- TNC_Konturgruppe -----------------------------------------------------------------------

std::unique_ptr<TRefNode> TNC_Konturgruppe::NewInstance() const
{
    return std::make_unique<TNC_Konturgruppe>();
}

// The elements are not copied at this level; TNC_KN clones them itself in AssignToPrim.
void TNC_Konturgruppe::Assign(const TRefNode &Source)
{
    TNC_Obj::Assign(Source);
}

void TNC_Konturgruppe::Reverse()
{
    TNC_Obj::Reverse();
    FElements.Reverse();
}

void TNC_Konturgruppe::AddElement(std::unique_ptr<TK_Element> E)
{
    if (E)
        FElements.Append(std::move(E));
}

// ----- TNC_KN -----------------------------------------------------------------------------------

TNC_KN::TNC_KN()
{
    Redundant = false;
    TypPrior = tpContour;
    // 120 degrees.
    MinAngleForArc = 2 * Pi / 3;
    // CalcRelToolOrientation recognises a direction that is not set by a NaN in x.
    WorkingDirection = KeinPunkt;
}

std::unique_ptr<TRefNode> TNC_KN::NewInstance() const
{
    return std::make_unique<TNC_KN>();
}

// Copies the settings and state flags, and on request deep copies of the elements. Islands are
// left out, so Assign copies them itself. A new field of the contour must be added here, or Assign
// and CloneFrom lose it.
void TNC_KN::AssignToPrim(TNC_KN &Dest, bool AssignElements) const
{
    Dest.TNC_Konturgruppe::Assign(*this);
    Dest.Abfahren = Abfahren;
    Dest.AbfDist = AbfDist;
    Dest.Anfahren = Anfahren;
    Dest.AnfDist = AnfDist;
    Dest.CheckLR = CheckLR;
    Dest.Drehsinn = Drehsinn;
    Dest.DynRotation = DynRotation;
    Dest.DynSlope = DynSlope;
    Dest.Gleichlauf = Gleichlauf;
    Dest.Korrektur = Korrektur;
    Dest.Laenge = Laenge;
    Dest.MinAngleForArc = MinAngleForArc;
    Dest.NoCheck = NoCheck;
    Dest.Reversible = Reversible;
    Dest.Stop0 = Stop0;
    Dest.Stop1 = Stop1;
    Dest.Tasche = Tasche;
    Dest.ToolMode = ToolMode;
    Dest.ToolRotation = ToolRotation;
    Dest.ToolSlope = ToolSlope;
    Dest.Winkel = Winkel;
    Dest.WorkingDirection = WorkingDirection;
    Dest.ZOverride = ZOverride;
    Dest.KonturNr = KonturNr;
    Dest.PathNr = PathNr;
    Dest.FClosed = FClosed;
    Dest.FInside = FInside;
    Dest.FPositiv = FPositiv;
    Dest.FSorted = FSorted;
    Dest.FEps = FEps;
    if (AssignElements) {
        Dest.FElements.Clear();
        for (TRefNode *n : FElements)
            Dest.FElements.Append(KnElement(n)->CloneElement());
    }
}

void TNC_KN::Assign(const TRefNode &Source)
{
    const auto *s = dynamic_cast<const TNC_KN *>(&Source);
    if (!s) {
        TNC_Konturgruppe::Assign(Source);
        return;
    }
    // The elements are cloned, and the islands follow as copies of their own, each with its own
    // islands in turn. The two contours then share no nodes.
    s->AssignToPrim(*this, true);
    FSubKonturs.Clear();
    for (TRefNode *n : s->FSubKonturs) {
        auto island = std::make_unique<TNC_KN>();
        island->Assign(*n);
        FSubKonturs.Append(std::move(island));
    }
}

// Gives a new contour the settings without the elements. FClosed and FSorted come along too, so
// the caller must set them to suit the elements it adds.
void TNC_KN::CloneFrom(const TNC_KN &AKontur)
{
    AKontur.AssignToPrim(*this, false);
}

void TNC_KN::SetEps(Extended Value)
{
    FEps = Value;
    for (TRefNode *n : FElements)
        KnElement(n)->SetEps(Value);
}

void TNC_KN::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IVisitNC_KN>(Visitor))
        v->VisitNC_KN(this);
    else
        TNC_Obj::Accept(Visitor);
}

void TNC_KN::SetData(const TVektor &P, Extended Z, int V, int T, int A)
{
    SetPoint(P, V, T, Z);
    Anfahren = A;
}

void TNC_KN::AddElement(std::unique_ptr<TK_Element> E)
{
    if (!E)
        return;
    // The element compares points with the contour's tolerance from the moment it joins.
    E->SetEps(FEps);
    TNC_Konturgruppe::AddElement(std::move(E));
}

// Compares X and Y separately and ignores the depth. With FEps 0.01 a difference of 0.009 in both
// still counts as the same point, though the distance is about 0.0127.
bool TNC_KN::SamePlanePoint(const TVektor &A, const TVektor &B) const
{
    const int code = SeiteZuTransformCode(FSide);
    const TVektor a = code == 0 ? A : TransformVektor(code, A);
    const TVektor b = code == 0 ? B : TransformVektor(code, B);
    return std::fabs(a.x - b.x) <= FEps && std::fabs(a.y - b.y) <= FEps;
}

bool TNC_KN::Match(const TVektor &ARef, const TK_Element *P, bool &Rev, bool IgnoreSide, bool Check3D) const
{
    if (!P || (!IgnoreSide && P->Side() != FSide))
        return false;
    auto same = [&](const TVektor &Q) {
        if (Check3D)
            return std::fabs(ARef.x - Q.x) <= FEps && std::fabs(ARef.y - Q.y) <= FEps && std::fabs(ARef.z - Q.z) <= FEps;
        return SamePlanePoint(ARef, Q);
    };
    // The start is tested first, so an element whose two ends both match, such as a full circle,
    // is taken forwards. Without a match Rev stays as it was.
    if (same(P->DP0())) {
        Rev = false;
        return true;
    }
    if (same(P->DP1())) {
        Rev = true;
        return true;
    }
    return false;
}

void TNC_KN::ChainElements(TRefList *List)
{
    // Chaining runs once for each contour; a second call must not take further elements from the
    // list.
    if (FSorted)
        return;
    ChainContours({ this }, List);
}

namespace
{
// The face a chain lies on, within its workpiece: only elements of one face meet.
int KnChainKey(int WPDataId, int Side)
{
    // Each workpiece gets eight keys, because the side is clamped to -1 to 6 and moved to 0 to 7.
    // Workpiece 2, side 0 gives 17, and the keys of two workpieces do not overlap.
    return WPDataId * 8 + std::clamp(Side, -1, 6) + 1;
}

// A point in the frame of a face: X and Y in its plane, Z along its depth axis.
TVektor KnChainPoint(int Side, const TVektor &P)
{
    const int code = SeiteZuTransformCode(Side);
    return code == 0 ? P : TransformVektor(code, P);
}
} // namespace

// Sorts the elements of several contours into paths in one go, so that all heads draw on the same
// pool. It first describes each element as a plain piece, lets ChainKonturPieces link the pieces,
// and then moves the real elements to match. Contours that are already sorted are left alone.
void TNC_KN::ChainContours(const std::vector<TNC_KN *> &Heads, TRefList *Pool)
{
    std::vector<TNC_KN *> heads;
    for (TNC_KN *k : Heads)
        if (k && !k->FSorted)
            heads.push_back(k);
    if (heads.empty())
        return;
    // Every element a chain may take: the contours' own (each for its contour alone),
    // then the loose ones of the pool, in their order.
    std::vector<TKonturChainHead> chainHeads;
    // pieces and elements run in step: a link names its piece by index, and the same index finds
    // the element. Whatever is added to one must be added to the other.
    std::vector<TKonturChainPiece> pieces;
    std::vector<TK_Element *> elements;
    for (size_t h = 0; h < heads.size(); ++h) {
        TNC_KN &k = *heads[h];
        TKonturChainHead head;
        head.Key = KnChainKey(k.FWPDataId, k.FSide);
        // The chain starts at the reference point, shifted on its side to the contour's depth.
        head.Start = KnChainPoint(k.FSide, VersetzeSeite(k.FSide, k.Ref, k.FTiefe1));
        chainHeads.push_back(head);
        for (TRefNode *n : k.FElements) {
            TK_Element *e = KnElement(n);
            e->SetEps(k.FEps);
            TKonturChainPiece piece;
            piece.Start = KnChainPoint(k.FSide, e->DP0());
            piece.End = KnChainPoint(k.FSide, e->DP1());
            // An owned piece is bound to its contour by the index of its head; a piece of the pool
            // carries a face key instead.
            piece.Owner = int(h);
            pieces.push_back(piece);
            elements.push_back(e);
        }
    }
    if (Pool)
        for (TRefNode *n : *Pool)
            if (auto *e = dynamic_cast<TK_Element *>(n)) {
                TKonturChainPiece piece;
                piece.Key = KnChainKey(e->WPDataId(), e->Side());
                piece.Start = KnChainPoint(e->Side(), e->DP0());
                piece.End = KnChainPoint(e->Side(), e->DP1());
                pieces.push_back(piece);
                elements.push_back(e);
            }
    // One tolerance serves the whole run, that of the first contour.
    const TKonturChainResult chains = ChainKonturPieces(chainHeads, pieces, heads.front()->FEps);

    for (size_t h = 0; h < heads.size(); ++h) {
        TNC_KN &k = *heads[h];
        const TVektor sp = VersetzeSeite(k.FSide, k.Ref, k.FTiefe1);
        // The elements of a path, out of their lists (the contour's own or the pool), in
        // chain order and turned where the chain runs them backwards.
        const auto takePath = [&](const TKonturChainPath &Path, TRefList &Into) {
            for (const TKonturChainLink &l : Path.Links) {
                // Takes the element out of whichever list holds it, so the contour's own elements
                // and those of the pool need no separate handling.
                std::unique_ptr<TRefNode> node = elements[size_t(l.Piece)]->RemoveIt();
                auto *e = KnElement(node.get());
                e->SetEps(k.FEps);
                if (l.Reversed)
                    e->Reverse();
                Into.Append(std::move(node));
            }
        };
        const std::vector<TKonturChainPath> &paths = chains.Heads[h];
        // The first path is gathered aside, because FElements may still hold elements that belong
        // to the further paths.
        TRefList chain;
        if (!paths.empty())
            takePath(paths.front(), chain);
        // What the chains left of the contour's own elements (none: all are in paths).
        TRefList left;
        // The remaining elements wait in left, which keeps them alive while the loop below picks
        // them out path by path.
        while (k.FElements.Head())
            left.Append(k.FElements.Remove(k.FElements.Head()));
        while (chain.Head())
            k.FElements.Append(chain.Remove(chain.Head()));
        k.FClosed = k.FElements.Size() > 0 && k.SamePlanePoint(k.LastElement()->DP1(), k.FirstElement()->DP0());
        if (k.FElements.Size() > 0) {
            k.FP0 = k.FirstElement()->P0();
            k.FP1 = k.LastElement()->P1();
        } else {
            // A contour without elements shrinks to its shifted reference point.
            k.FP0 = k.FP1 = sp;
        }
        k.FSorted = true;

        // Every further path of the contour's own elements is machined too: a closed
        // pocket keeps them as islands, any other contour as contours of their own
        // behind it, each carrying the number of its path.
        TNC_KN *after = &k;
        for (size_t p = 1; p < paths.size(); ++p) {
            auto other = std::make_unique<TNC_KN>();
            // CloneFrom brings FClosed, FP0, FP1 and the reference along from k at most; they are
            // set below from the path's own elements.
            other->CloneFrom(k);
            other->FSubKonturs.Clear();
            takePath(paths[p], other->FElements);
            if (other->FElements.Size() == 0)
                continue;
            TK_Element *first = other->FirstElement();
            // The reference lies on the path's own start, so CalcTopology reads the side from the
            // correction instead of counting turns about the point.
            other->Ref = first->P0();
            other->FClosed = paths[p].Closed;
            other->FP0 = first->P0();
            other->FP1 = other->LastElement()->P1();
            other->FSorted = true;
            // Within a closed pocket a further path carries no correction. A closed one becomes an
            // island; an open one goes on to be placed behind the pocket and keeps the pocket's
            // path number.
            if (k.FClosed && k.Tasche) {
                other->Korrektur = ck_keine;
                other->Tasche = false;
                other->SetTiefe1(first->Tiefe0());
                other->CalcTopology();
                other->Redundant = false;
                if (other->FClosed) {
                    k.FSubKonturs.Append(std::move(other));
                    continue;
                }
            } else {
                other->PathNr = k.PathNr + int(p);
            }
            // The pointer is kept because the move empties other; the next path then goes behind
            // this one, so the paths stay in order.
            TNC_KN *placed = other.get();
            // Not in a list (a contour chained on its own): the path goes with it.
            if (!TRefNode::PlaceAfterNode(std::move(other), after))
                after = placed;
        }
        // The paths must have used up all of the contour's own elements; one still here would be
        // destroyed with the list.
        EK_ASSERT(left.Size() == 0);
    }
}

// With an override the whole contour runs at FTiefe1, so both depths of each element are replaced.
// It must run again after each change of FTiefe1.
void TNC_KN::ApplyZOverride()
{
    if (ZOverride == 0)
        return;
    for (TRefNode *n : FElements) {
        KnElement(n)->SetTiefe0(FTiefe1);
        KnElement(n)->SetTiefe1(FTiefe1);
    }
}

// Measures the contour from its elements and derives the turning sense and the inside from the
// sums. It changes the contour too: an override is applied to the elements, and a pocket without
// correction may get one.
void TNC_KN::CalcTopology()
{
    Laenge = 0;
    Winkel = 0;
    Flaeche = 0;
    // The depths must be final before the box is taken, as Min and Max include Z.
    ApplyZOverride();
    const Extended big = std::numeric_limits<Extended>::max();
    // The limits start inside out, so the first element sets them; with no elements they stay that
    // way.
    Min = { big, big, big };
    Max = { -big, -big, -big };
    Extended area = 0;
    for (TRefNode *n : FElements) {
        const TK_Element *e = KnElement(n);
        TVektor lo, hi;
        Extended f = 0, w = 0;
        e->GetTopology(Ref, lo, hi, f, w);
        Min = { std::min(Min.x, lo.x), std::min(Min.y, lo.y), std::min(Min.z, lo.z) };
        Max = { std::max(Max.x, hi.x), std::max(Max.y, hi.y), std::max(Max.z, hi.z) };
        Laenge += e->Laenge();
        // Area and angle mean something only on a closed path; an open one keeps both at 0.
        if (FClosed) {
            area += f;
            Winkel += w;
        }
    }
    if (FClosed) {
        FPositiv = area > 0;
        Flaeche = std::fabs(area);
        const bool atStart = FElements.Size() > 0 && SamePlanePoint(Ref, FirstElement()->P0());
        if (!atStart) {
            // Off the path the angle swept about Ref decides: a sum near 2 Pi rounds to one turn
            // and means inside, a sum near 0 means outside.
            FInside = std::nearbyint(std::fabs(Winkel) / (2 * Pi)) != 0;
            // A pocket gets its side from sense and position: positive and inside gives ck_links,
            // positive and outside ck_rechts.
            if (Tasche && Korrektur == ck_keine)
                Korrektur = FPositiv == FInside ? ck_links : ck_rechts;
        } else if (Korrektur == ck_keine || Korrektur == ck_links) {
            // With the reference on the path's start the correction side tells the inside. For
            // ck_aus neither branch applies and FInside keeps its value.
            FInside = FPositiv;
        } else if (Korrektur == ck_rechts) {
            FInside = !FPositiv;
        }
    }
    WorkingDirection = FElements.Size() > 0 ? FirstElement()->GetDirection() : KeinPunkt;
    if (FElements.Size() > 0) {
        FP0 = FirstElement()->P0();
        FP1 = LastElement()->P1();
    }
}

void TNC_KN::GetTopology(TRefList *APool)
{
    ChainElements(APool);
    if (FElements.Size() == 0) {
        // No element was found for this contour, so it is marked redundant and stays unmeasured.
        Redundant = true;
        return;
    }
    Redundant = false;
    CalcTopology();
}

Extended TNC_KN::GetMaxTiefe() const
{
    // The search starts from the contour's own depth, so the result is at least FTiefe1; with an
    // override the elements do not count.
    Extended t = FTiefe1;
    if (ZOverride != 0)
        return t;
    for (TRefNode *n : FElements)
        t = std::max(t, KnElement(n)->Tiefe1());
    return t;
}

// Each element stores the depth at its end, and FTiefe1 is the depth at the start. Once the order
// is turned, the values must move along by one. With FTiefe1 5 and end depths 11, 9, 7 in the
// turned order, the walk from the tail leaves 9, 7, 5 and a new FTiefe1 of 11.
void TNC_KN::ShiftEndDepths()
{
    Extended handed = FTiefe1;
    for (TRefNode *n = FElements.Tail(); n; n = n->Prev()) {
        TK_Element *e = KnElement(n);
        const Extended old = e->Tiefe1();
        e->SetTiefe1(handed);
        handed = old;
    }
    FTiefe1 = handed;
    CalcDepthPoints();
}

void TNC_KN::Reverse()
{
    // The order of the elements must be turned first, since the depths and end points below are
    // taken from the turned list.
    TNC_Konturgruppe::Reverse();
    FPositiv = !FPositiv;
    Korrektur = ReversedCorrection(Korrektur);
    if (!FClosed) {
        const int oldAn = Anfahren;
        const int oldAb = Abfahren;
        // Approach and departure trade their amounts, but each keeps its own sign: -3 and 2 become
        // -2 and 3. A zero takes over the other value with its sign. A closed contour keeps both
        // as they are.
        Anfahren = oldAn == 0 ? oldAb : (oldAn < 0 ? -std::abs(oldAb) : std::abs(oldAb));
        Abfahren = oldAb == 0 ? oldAn : (oldAb < 0 ? -std::abs(oldAn) : std::abs(oldAn));
        std::swap(AnfDist, AbfDist);
    }
    // With an override all depths are equal and there is nothing to hand on.
    if (ZOverride == 0)
        ShiftEndDepths();
    if (FElements.Size() > 0) {
        FP0 = FirstElement()->P0();
        FP1 = LastElement()->P1();
        WorkingDirection = FirstElement()->GetDirection();
    }
}

void TNC_KN::AddDepth(Extended Delta)
{
    TNC_Obj::AddDepth(Delta);
    for (TRefNode *n : FElements)
        KnElement(n)->AddDepth(Delta);
}

void TNC_KN::MoveDelta(const TVektor &Delta)
{
    TNC_Obj::MoveDelta(Delta);
    // Ref has to move with the path, because CalcTopology asks whether it lies on the start.
    Ref = Ref + Delta;
    for (TRefNode *n : FElements)
        KnElement(n)->MoveDelta(Delta);
    for (TRefNode *n : FSubKonturs)
        static_cast<TNC_KN *>(n)->MoveDelta(Delta);
}

int TNC_KN::TurnNeeded() const
{
    if (Gleichlauf <= 0 || Korrektur == ck_keine || Korrektur == ck_aus)
        return TNC_Obj::TurnNeeded();
    // Gleichlauf 1 with ck_links gives 1 and with ck_rechts 2; for a Gleichlauf above 1 the
    // results are the other way round.
    return (Gleichlauf == 1) != (Korrektur == ck_links) ? 2 : 1;
}

void TNC_KN::AddOffsetXY(Extended Offset)
{
    // A positive distance moves the path to the left, so it is negated for ck_rechts: a positive
    // Offset then goes towards the side of the correction.
    Parallele(true, Korrektur == ck_rechts ? -Offset : Offset);
}

// Applies one tool step to the contour. Negative values of tool type, diameter, stops and feed
// leave the contour's own setting. The order counts, as later steps read what earlier ones
// changed.
void TNC_KN::UseMultiTool(const TMultiTool &Mul)
{
    if (Mul.FTooltype >= 0)
        Tooltype = Mul.FTooltype;
    Prior += Mul.FPriority;
    if (Mul.FDiameter >= 0)
        Diameter = Mul.FDiameter;
    // Must come before Tasche is cleared below, because the sign of the offset depends on it.
    AddOffsetXY(FClosed && Tasche && FPositiv ? -Mul.FOffsetXY : Mul.FOffsetXY);
    AddDepth(Mul.FOffsetZ);
    if (Mul.FPriority >= 1)
        Tasche = false;
    if (Mul.FStop0 >= 0)
        Stop0 = Mul.FStop0 >= 1;
    if (Mul.FStop1 >= 0)
        Stop1 = Mul.FStop1 >= 1;
    switch (Mul.FZOverride) {
    case 0: ZOverride = 0; Durch = false; break;
    case 1: ZOverride = 1; Durch = false; break;
    // A fixed depth is an override with its own value: both depths are set here and ApplyZOverride
    // passes them to the elements.
    case 2:
        ZOverride = 1;
        Durch = false;
        SetTiefe0(Mul.FFixedZ);
        SetTiefe1(Mul.FFixedZ);
        break;
    default: break;
    }
    ApplyZOverride();
    if (Mul.FFeed >= 0)
        for (TRefNode *n : FElements)
            KnElement(n)->SetVorschub(Mul.FFeed);
    // Reverse swaps the correction side, so the correction code below acts on the contour as
    // already turned.
    if (Mul.FReverse)
        Reverse();
    switch (Mul.FCorrection) {
    case -2: Korrektur = ReversedCorrection(Korrektur); break;
    case 0: Korrektur = ck_aus; break;
    case 1: Korrektur = ck_links; break;
    case 2: Korrektur = ck_rechts; break;
    default: break;
    }
}

// Splits the contour into runs of neighbouring elements that share a cutting direction, and leaves
// this contour empty and redundant. Runs that need turning are reversed and go before it, the
// others behind it. Elements needing 1, 1, 2, 2, 1 give the order: turned pair, this contour,
// first pair, last element.
void TNC_KN::DepartLeftRight()
{
    if (!CheckLR)
        return;
    CheckLR = false;
    // The runs are placed next to this contour, so without a list there is nowhere to put them.
    if (!Parent() || FElements.Size() == 0)
        return;
    TRefNode *after = this;
    while (FElements.Head()) {
        auto run = std::make_unique<TNC_KN>();
        run->CloneFrom(*this);
        run->FSubKonturs.Clear();
        run->CheckLR = false;
        run->Redundant = false;
        const bool two = FirstElement()->TurnNeeded == 2;
        if (FirstElement()->TurnNeeded > 0)
            run->SetTurnNeeded(FirstElement()->TurnNeeded);
        // Only the value 2 separates runs; elements with 0 and 1 stay together.
        while (FElements.Head() && (FirstElement()->TurnNeeded == 2) == two)
            run->FElements.Append(FElements.Remove(FElements.Head()));
        run->FP0 = run->FirstElement()->P0();
        run->FP1 = run->LastElement()->P1();
        // A part of a closed contour is open as a rule; one run that took all the elements still
        // closes and keeps the flag.
        if (!run->SamePlanePoint(run->FP0, run->FP1))
            run->FClosed = false;
        if (two) {
            run->Reverse();
            EK_ASSERT(!TRefNode::PlaceBeforeNode(std::move(run), this));
        } else {
            TRefNode *placed = run.get();
            EK_ASSERT(!TRefNode::PlaceAfterNode(std::move(run), after));
            after = placed;
        }
    }
    Redundant = true;
}

void TNC_KN::LoadTools(TMachine &MP)
{
    TNC_Obj::LoadTools(MP);
    if (ToolListCount() > 0 || !Reversible || Gleichlauf <= 0)
        return;
    // Without a fitting tool the contour is tried in the other direction, which also swaps its
    // correction side. It stays reversed if that finds tools and is turned back if not.
    Reverse();
    TNC_Obj::LoadTools(MP);
    if (ToolListCount() == 0)
        Reverse();
}

// Orders contours by class, correction, number of elements and then element by element; 0 means
// that all of these agree.
int TNC_KN::MinimizeCheckWith(const TNC_Obj *Obj) const
{
    EK_ASSERT(Obj != nullptr);
    const int c = QString::compare(ClassName(), Obj->ClassName());
    if (c != 0)
        return c < 0 ? -1 : 1;
    // Equal class names allow the unchecked cast.
    const auto *k = static_cast<const TNC_KN *>(Obj);
    if (Korrektur != k->Korrektur)
        return Korrektur < k->Korrektur ? -1 : 1;
    if (ElementCount() != k->ElementCount())
        return ElementCount() < k->ElementCount() ? -1 : 1;
    for (TRefNode *a = FElements.Head(), *b = k->FElements.Head(); a && b; a = a->Next(), b = b->Next())
        if (const int r = KnElement(a)->CompareWith(*KnElement(b)))
            return r;
    return 0;
}

bool TNC_KN::CheckToolExtra(TMachine &MP, int &Q) const
{
    if (IstNull(Diameter) || IsSameValue(MP.AktToolRec().Durchmesser, Diameter, MP.Context().NcEps()))
        return true;
    // A different diameter raises Q and is accepted only where a tool type is set; a Diameter of 0
    // accepts every tool.
    Q += 1;
    return Tooltype > 0;
}

bool TNC_KN::CheckToolOrientation(TMachine &MP, int &Q) const
{
    // A five-axis head reaches a contour on any side and plane.
    return MP.AktToolRec().Is5Axis || TNC_Obj::CheckToolOrientation(MP, Q);
}

bool TNC_KN::CheckToolClass(int ToolClass, int &Q) const
{
    if (ToolClass == 1)
        return true;
    // Class 2 is a second choice, hence the higher Q. It is refused for DynRotation, which
    // FiveAxisCorrection relies on in its assertion.
    if (ToolClass == 2 && std::abs(Anfahren) <= 2 && !DynRotation) {
        Q += 1;
        return true;
    }
    return false;
}

void TNC_KN::AdjustToolOrientation(TMachine &MP) const
{
    // The base call comes first: the contour's rotation and slope are added to the orientation it
    // leaves.
    TNC_Obj::AdjustToolOrientation(MP);
    MP.SetToolOriDrehung(MP.ToolOriDrehung() + ToolRotation);
    MP.SetToolOriNeigung(MP.ToolOriNeigung() + ToolSlope);
}

// Finds the tool axis in space from the travel direction, the side's normal and the contour's
// slope and rotation, then expresses it relative to the basic angles a and c of the side.
void TNC_KN::CalcRelToolOrientation(Extended &Drehung, Extended &Neigung) const
{
    const bool hasDir = !std::isnan(WorkingDirection.x);
    const Extended dirAngle = hasDir ? std::atan2(WorkingDirection.y, WorkingDirection.x) / cKnDegToRad : 0;
    Extended a = 0, c = 0;
    switch (FSide) {
    case 0: a = dirAngle; c = 90; break;
    case 2: a = 90; c = 0; break;
    case 3: a = 180; c = 0; break;
    case 4: a = 270; c = 0; break;
    case 5: a = dirAngle; c = -90; break;
    default: break;
    }
    const TVektor n = SeitenNormale(FSide);
    const TVektor w = hasDir ? WorkingDirection : TVektor { 0, 0, 0 };
    const TVektor v = { w.y * n.z - w.z * n.y, w.z * n.x - w.x * n.z, w.x * n.y - w.y * n.x };
    auto tiltTurn = [this](const TVektor &P) {
        // Slope first, then rotation: turned in the other order, the same two angles give a
        // different axis.
        return DreheVektor(DreheUmAchse(1, P, -ToolSlope * cKnDegToRad), ToolRotation * cKnDegToRad);
    };
    TVektor axis;
    // The cross product vanishes without a direction or when travelling along the normal; the
    // normal itself is tilted then.
    if (IstNullVektor(v)) {
        axis = tiltTurn(n);
    } else {
        const TVektor t = tiltTurn(v);
        axis = { w.y * t.z - w.z * t.y, w.z * t.x - w.x * t.z, w.x * t.y - w.y * t.x };
        // The arc cosine below needs an axis of length 1.
        const Extended len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        if (len > 0)
            axis = { axis.x / len, axis.y / len, axis.z / len };
    }
    const Extended rotation = std::atan2(axis.y, axis.x) / cKnDegToRad;
    // The clamp keeps rounding from pushing the arc cosine out of its range, which would give NaN.
    // An axis of (0, 0, -1) gives 180 - 90 = 90, and on side 0 subtracting c = 90 leaves 0.
    const Extended inclination = std::acos(std::clamp<Extended>(axis.z, -1, 1)) / cKnDegToRad - 90;
    Drehung = NormWinkel360(rotation - a);
    Neigung = NormWinkel180(inclination - c);
}

void TNC_KN::ToolCorrection(TMachine &MP)
{
    TNC_Obj::ToolCorrection(MP);
    if (Durch) {
        // A through cut takes its depth from the machine. The elements follow only under an
        // override, so ApplyZOverride has to come after the new depth.
        SetTiefe1(MP.GetDurchbohrtiefe(FSide));
        ApplyZOverride();
    }
    if (Korrektur == ck_aus || Tool() <= 0)
        return;
    const TToolRec &tool = MP.AktToolRec();
    // Tools with an edge angle sharpen the corners instead; the standard case: the control corrects the radius itself, or the path is offset here
    // (the closing corner is left to approach and departure).
    if (!IstNull(tool.EdgeAngle)) {
        SharpenCorners(MP);
        return;
    }
    if (FSide == 0 && DynRotation && (tool.Direc < 0 || (tool.Direc == 0 && std::fabs(ToolSlope) > 0.001L))) {
        FiveAxisCorrection(MP);
        return;
    }
    if (MP.Caps().HasCorrect)
        return;
    const Extended d = tool.Durchmesser / 2;
    const bool closed = FClosed;
    // Hides the closed state from Parallele, so the last and first element are not joined.
    // JoinOffsetChain works FClosed out anew from the gap, which is why it is put back afterwards.
    FClosed = false;
    if (Korrektur == ck_links)
        Parallele(false, d);
    else if (Korrektur == ck_rechts)
        Parallele(false, -d);
    FClosed = closed;
}

void TNC_KN::FiveAxisCorrection(TMachine &MP)
{
    const TToolRec &tool = MP.AktToolRec();
    EK_ASSERT(tool.ToolClass != 2);
    if (MP.Caps().HasCorrect3D)
        return;
    // The tool tip's offset from the spindle's base position upright and tilted as the
    // contour asks; the machine's orientation is given back afterwards.
    const Extended drehung = MP.ToolOriDrehung();
    const Extended neigung = MP.ToolOriNeigung();
    auto tip = [&](Extended Rotation, Extended Slope) {
        MP.SetToolOriDrehung(Rotation);
        MP.SetToolOriNeigung(Slope); // each setter computes the correction vector anew
        return MP.ToolKorr() - tool.BasePosition;
    };
    // Only the difference between upright and tilted counts, so both are measured with the same
    // tool in place.
    const Extended z0 = tip(0, 0).z;
    const TVektor v = tip(ToolRotation, ToolSlope);
    MP.SetToolOriDrehung(drehung);
    MP.SetToolOriNeigung(neigung);
    // The tilted tool touches the wall at its radius seen from above, moved by the tip's
    // horizontal offset.
    const Extended d = std::cos(ToolSlope * cKnDegToRad) * tool.Durchmesser / 2 + std::hypot(v.x, v.y);
    if (Korrektur == ck_links || Korrektur == ck_rechts) {
        const Extended signedD = Korrektur == ck_links ? d : -d;
        if (SystemSettings().NewCAxisHandling)
            ParalleleWithTurns(false, signedD);
        else
            Parallele(false, signedD);
    }
    // Tilting changes the height of the tip; the whole contour moves by that difference.
    if (v.z - z0 != 0)
        MoveDelta({ 0, 0, v.z - z0 });
}

namespace
{
// The point at path length D from the end (AtEnd) or the start of E, inside E.
TVektor KnPointAlong(const TK_Element &E, Extended D, bool AtEnd)
{
    if (const auto *arc = dynamic_cast<const TK_Bogen *>(&E)) {
        const Extended r = std::fabs(arc->R());
        if (r <= 0)
            return AtEnd ? E.P1() : E.P0();
        // On an arc the path length becomes an angle with the sign of the sweep: length 5 on
        // radius 10 is 0.5 rad, turned backwards when measured from the end.
        const Extended w = (arc->Phi() < 0 ? -1 : 1) * D / r;
        return DrehePunkt(AtEnd ? E.P1() : E.P0(), arc->PM(), AtEnd ? -w : w);
    }
    const Extended l = Abstand2D(E.P0(), E.P1());
    if (l <= 0)
        return AtEnd ? E.P1() : E.P0();
    const TVektor d = (E.P1() - E.P0()) * (D / l);
    return AtEnd ? E.P1() - d : E.P0() + d;
}
} // namespace

// Adds strokes at the inner corners in which the tool climbs out of the corner to depth 0 and
// comes back, instead of offsetting the path. It works on side 0 only, with at least two elements
// and a correction side; otherwise the contour stays as it is.
void TNC_KN::SharpenCorners(const TMachine &MP)
{
    if (FSide != 0 || FElements.Size() < 2 || (Korrektur != ck_links && Korrektur != ck_rechts)
        || (ZOverride != 0 && IstNull(FTiefe1)))
        return;
    const TToolRec &tool = MP.AktToolRec();
    for (TRefNode *n = FElements.Head(); n && n->Next(); n = n->Next()) {
        auto *p = KnElement(n);
        auto *q = KnElement(n->Next());
        if (p->Laenge() == 0 && q->Laenge() == 0)
            continue;
        const Extended r = ZOverride != 0 ? FTiefe1 : p->Tiefe1();
        if (IstNull(r) || Abstand2D(p->P1(), q->P0()) > 0.001L)
            continue;
        const Extended a = p->GetTangente(p->P1());
        const Extended c = q->GetTangente(q->P0());
        const Extended e = NormWinkelPi(c - a);
        // Only corners that bend towards the correction side are inner corners: a left turn for
        // ck_links, a right turn for ck_rechts.
        if (IstNull(e) || (e > 0) != (Korrektur == ck_links))
            continue;
        // Half the angle enclosed by the corner, signed like the turn: a left turn of 90 degrees
        // gives 45.
        const Extended h = e >= 0 ? (Pi - e) / 2 : (-e - Pi) / 2;
        TVektor pa = p->P1();
        TVektor pb = q->P0();
        if (!IstNull(tool.EdgeOverlap)) {
            // Both elements are shortened so that the strokes lie EdgeOverlap apart: an overlap of
            // 0.2 at a right angle takes 0.1 / sin 45, about 0.141, off each.
            const Extended d = (tool.EdgeOverlap / 2) / std::sin(std::fabs(h));
            pa = KnPointAlong(*p, d, true);
            pb = KnPointAlong(*q, d, false);
            p->CutTo(pa, false);
            q->CutTo(pb, true);
        }
        // The edge reaches w sideways at depth r. With r = 4 and an EdgeAngle of 45, w is 4 and o
        // about 5.66 at a right angle; after a move along X and a left turn, u is (4, -4),
        // pointing away from the inside of the corner.
        const Extended w = r / std::tan(tool.EdgeAngle * cKnDegToRad);
        const Extended o = w / std::sin(std::fabs(h));
        const TVektor u = DreheVektor({ o, 0, 0 }, a - h);
        auto segment = [&](const TVektor &From, Extended Z0, const TVektor &To, Extended Z1) {
            auto l = std::make_unique<TK_Gerade>();
            l->Init(FSide, { From.x, From.y, 0 }, { To.x, To.y, 0 }, Z0, Z1, p->Vorschub(), p->TurnNeeded);
            l->SetEps(FEps);
            l->SetWPDataId(p->WPDataId());
            EK_ASSERT(!TRefNode::PlaceBeforeNode(std::move(l), q));
        };
        segment(pa, r, pa + u, 0);
        if (Abstand2D(pa, pb) > 0.001L)
            segment(pa + u, 0, pb + u, 0);
        segment(pb + u, 0, pb, r);
        // The loop goes on from the last new stroke, so the next corner tested is the one behind
        // q, not one between strokes.
        n = q->Prev();
    }
    Korrektur = ck_keine;
}

TK_Element *TNC_KN::Join(TK_Element *S, TK_Element *R, Extended D, bool &Restart)
{
    (void)D;
    Restart = false;
    TVektor c1, c2;
    // These are hits of the extended lines or full circles, so the point may lie off the elements;
    // Analyse then tells where it falls on each.
    const int n = KnCurveIntersections(*S, *R, c1, c2);
    if (n > 0) {
        // Of two hits the one nearer to the start of R belongs to this corner.
        const TVektor p = Abstand2D(c1, R->P0()) <= Abstand2D(c2, R->P0()) ? c1 : c2;
        const int a = S->Analyse(p, false);
        const int b = R->Analyse(p, true);
        // A negative result means that the offset has used the element up. The meeting point is
        // set first, so the survivor is cut properly, then the element is deleted. Losing S sets
        // Restart, because its predecessor now has a new neighbour.
        if (a < 0 || b < 0) {
            KnMeetAt(*S, *R, p);
            TK_Element *next = R;
            if (b < 0) {
                next = static_cast<TK_Element *>(R->Next());
                FElements.Delete(R);
            }
            if (a < 0) {
                FElements.Delete(S);
                Restart = true;
            }
            return next;
        }
        const Extended near = 10 * FEps;
        // The point is also accepted where it lies just past both ends, within ten times FEps,
        // which spares a tiny arc.
        if (a < 1 || b < 1 || (Abstand2D(p, S->P1()) <= near && Abstand2D(p, R->P0()) <= near)) {
            KnMeetAt(*S, *R, p);
            return R;
        }
    }
    // A rounding arc about the corner of the path before the offset.
    const TVektor corner = S->OldP1();
    // The global Winkel needs the two colons, as the contour has a field of the same name. e is
    // the signed angle from the end of S to the start of R about the old corner.
    Extended e = NormWinkelPi(::Winkel(corner, R->P0()) - ::Winkel(corner, S->P1()));
    if (std::fabs(e) < 1e-7L) {
        TK_Element *next = static_cast<TK_Element *>(R->Next());
        FElements.Delete(R);
        return next;
    }
    const bool sArc = dynamic_cast<TK_Bogen *>(S) != nullptr;
    const bool rArc = dynamic_cast<TK_Bogen *>(R) != nullptr;
    // At a half turn the sign of e is down to rounding. Between two lines R is dropped; beside an
    // arc the bridge turns against that arc's sweep.
    if (std::fabs(std::fabs(e) - Pi) <= 1e-12L) {
        if (!sArc && !rArc) {
            TK_Element *next = static_cast<TK_Element *>(R->Next());
            FElements.Delete(R);
            return next;
        }
        const auto *arc = static_cast<const TK_Bogen *>(sArc ? S : R);
        if ((arc->Phi() > 0 && e >= 0) || (arc->Phi() <= 0 && e < 0))
            e = -e;
    }
    auto bridge = std::make_unique<TK_Bogen>();
    // The bridge stays at the end depth of S all the way round.
    bridge->Init(S->Side(), corner, S->P1(), S->Tiefe1(), S->Tiefe1(), e, S->Vorschub(), TNC_Obj::TurnNeeded());
    bridge->Korrektur = S->Korrektur;
    bridge->SetEps(FEps);
    bridge->SetWPDataId(S->WPDataId());
    EK_ASSERT(!TRefNode::PlaceAfterNode(std::move(bridge), S));
    return R;
}

// Cuts out the loops an offset can leave. If element 2 crosses element 4, element 3 is deleted and
// both are cut back to the crossing.
void TNC_KN::RemoveLoops()
{
    if (FElements.Size() < 3)
        return;
    for (TRefNode *q = FElements.Head(); q; q = q->Next()) {
        // On a closed contour the tail meets the first element at the start, which must not be
        // taken for a crossing.
        TRefNode *stop = FClosed ? FElements.Tail() : nullptr;
        // The direct neighbour is skipped, since it touches q at their common joint.
        for (TRefNode *t = q->Next() ? q->Next()->Next() : nullptr; t && t != stop; t = t->Next()) {
            TVektor s1, s2;
            int valid = 0;
            if (KnElement(q)->Schnitt(*KnElement(t), s1, s2, valid) <= 0)
                continue;
            const TVektor p = Abstand2D(s1, KnElement(q)->P0()) <= Abstand2D(s2, KnElement(q)->P0()) ? s1 : s2;
            while (q->Next() != t)
                FElements.Delete(q->Next());
            KnMeetAt(*KnElement(q), *KnElement(t), p);
            break;
        }
    }
}

void TNC_KN::Parallele(bool Flag, Extended D)
{
    // A distance below the tolerance leaves the path as it is, without joining or measuring.
    if (std::fabs(D) < FEps)
        return;
    for (TRefNode *n = FElements.Head(); n;) {
        TRefNode *next = n->Next();
        // Join needs the corner as it was before the offset, so the points are saved before the
        // element moves.
        KnElement(n)->SaveOldPoints();
        KnElement(n)->Parallele(D);
        n = next;
    }
    JoinOffsetChain(FClosed, Flag);
}

void TNC_KN::ParalleleWithTurns(bool Flag, Extended D)
{
    EK_ASSERT(Korrektur == ck_links || Korrektur == ck_rechts);
    if (std::fabs(D) < FEps)
        return;
    // Where the path turns back on itself the tool keeps to the same side of the
    // workpiece: the offset and the correction side swap with the direction.
    TCorrection side = Korrektur;
    const TK_Element *prev = nullptr;
    Extended prevEnd = 0;
    for (TRefNode *n = FElements.Head(); n; n = n->Next()) {
        TK_Element *e = KnElement(n);
        const bool zeroLine = dynamic_cast<TK_Gerade *>(e) && SamePlanePoint(e->P0(), e->P1());
        if (prev && !zeroLine) {
            const Extended turn = NormWinkelPi(e->GetTangente(e->P0()) - prevEnd);
            // A turn within 0.1 degree of 180 counts as turning back.
            if (std::fabs(std::fabs(turn) - Pi) <= 0.1L * cKnDegToRad) {
                D = -D;
                side = side == ck_links ? ck_rechts : ck_links;
            }
        }
        // The side is noted on the element itself, as it can change along the path; zero-length
        // lines get it too.
        e->Korrektur = side;
        if (zeroLine)
            continue; // re-anchored by the join pass
        // The tangent is read before the element is offset, as it is for the one it is compared
        // with.
        prevEnd = e->GetTangente(e->P1());
        prev = e;
        e->SaveOldPoints();
        e->Parallele(D);
    }
    JoinOffsetChain(Flag && FClosed, Flag);
}

void TNC_KN::JoinOffsetChain(bool CloseChain, bool Flag)
{
    // Joining may delete elements; the passes run until every neighbour meets (each
    // run deletes one element at least, so they end).
    for (int guard = FElements.Size() + 2; guard > 0; --guard) {
        const int before = FElements.Size();
        TK_Element *s = FirstElement();
        while (s && s->Next()) {
            auto *r = KnElement(s->Next());
            if (SamePlanePoint(s->P1(), r->P0())) {
                s = r;
                continue;
            }
            // An element that ends where it starts is not joined by intersection; if it is not a
            // line it stays where it is.
            if (SamePlanePoint(r->P0(), r->P1())) {
                if (auto *line = dynamic_cast<TK_Gerade *>(r)) {
                    // A zero-length segment is re-anchored at its neighbour's end; it
                    // keeps its own coordinate along the side's depth axis.
                    const int code = SeiteZuTransformCode(FSide);
                    const TVektor own = code == 0 ? line->P0() : TransformVektor(code, line->P0());
                    TVektor q = code == 0 ? s->P1() : TransformVektor(code, s->P1());
                    q.z = own.z;
                    const TVektor p = code == 0 ? q : TransformVektor(-code, q);
                    line->SetData(p, p);
                }
                s = r;
                continue;
            }
            bool restart = false;
            TK_Element *next = Join(s, r, 0, restart);
            if (restart) {
                // S was deleted, so the pass starts again from the head.
                s = FirstElement();
                continue;
            }
            // R deleted: S is tried again with its new neighbour.
            if (next == r)
                s = r;
        }
        if (CloseChain && FElements.Size() > 1 && !SamePlanePoint(LastElement()->P1(), FirstElement()->P0())) {
            bool restart = false;
            Join(LastElement(), FirstElement(), 0, restart);
        }
        const bool open = FElements.Size() > 1 && !SamePlanePoint(LastElement()->P1(), FirstElement()->P0());
        // A pass that leaves the number of elements unchanged, with the chain closed where asked,
        // ends the loop; a new bridge or a deletion calls for another pass.
        if (FElements.Size() == before && (!CloseChain || !open))
            break;
    }
    // Loops are searched only once the neighbours have been joined.
    if (Flag)
        RemoveLoops();
    if (FElements.Size() > 0) {
        FP0 = FirstElement()->P0();
        FP1 = LastElement()->P1();
    } else {
        FP0 = FP1 = Ref;
    }
    // The closed state follows from the new ends, so an offset that leaves a gap opens the
    // contour.
    FClosed = FElements.Size() > 0 && SamePlanePoint(FP0, FP1);
    CalcDepthPoints();
    CalcTopology();
}

#include "Generator/OvNcKonturPocketOffset.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr Extended cPoTol = 0.001L;

bool PoMeet(const TVektor &A, const TVektor &B)
{
    return Abstand2D(A, B) <= cPoTol;
}

// The crossings of the supporting lines or circles of A and B (the pocket's side 0).
int PoCurves(const TK_Element &A, const TK_Element &B, TVektor &S1, TVektor &S2)
{
    const auto *ba = dynamic_cast<const TK_Bogen *>(&A);
    const auto *bb = dynamic_cast<const TK_Bogen *>(&B);
    int n = 0;
    if (!ba && !bb) {
        n = SchnittGeradeGerade(A.P0(), A.P1(), B.P0(), B.P1(), S1) == 1 ? 1 : 0;
        S2 = S1;
    } else if (!ba) {
        n = SchnittGeradeKreis(A.P0(), A.P1(), bb->PM(), std::fabs(bb->R()), S1, S2);
    } else if (!bb) {
        n = SchnittGeradeKreis(B.P0(), B.P1(), ba->PM(), std::fabs(ba->R()), S1, S2);
    } else {
        n = SchnittKreisKreis(ba->PM(), bb->PM(), std::fabs(ba->R()), std::fabs(bb->R()), S1, S2);
    }
    if (n <= 0)
        return 0;
    if (n == 1)
        S2 = S1;
    S1.z = A.P1().z;
    S2.z = A.P1().z;
    return std::min(n, 2);
}

// Where P lies along E: 0 at the start, 1 at the end (a full circle holds every point).
Extended PoRel(const TK_Element &E, const TVektor &P)
{
    if (const auto *arc = dynamic_cast<const TK_Bogen *>(&E); arc && std::fabs(arc->Phi()) >= 2 * Pi - 1e-9L)
        return 0.5;
    Extended t = 0;
    E.AnalysePoint(P, t);
    return t;
}

// Within E, with the tolerance as a length.
bool PoWithin(const TK_Element &E, Extended T)
{
    const Extended slack = E.Laenge() > 0 ? cPoTol / E.Laenge() : 0;
    return T >= -slack && T <= 1 + slack;
}

// A line or an arc about C from A to B after Before, at Before's depth.
void PoInsertBridge(TK_Element *Before, const TVektor &A, const TVektor &B, const TVektor *C, Extended D)
{
    const Extended z = Before->Tiefe1();
    std::unique_ptr<TK_Element> e;
    if (C) {
        auto arc = std::make_unique<TK_Bogen>();
        arc->Init(0, { C->x, C->y, 0 }, { A.x, A.y, 0 }, z, z, BogenWinkel(A, B, *C, D > 0), 100, 0);
        e = std::move(arc);
    } else {
        auto line = std::make_unique<TK_Gerade>();
        line->Init(0, { A.x, A.y, 0 }, { B.x, B.y, 0 }, z, z, 100, 0);
        e = std::move(line);
    }
    e->SetEps(Before->Eps());
    e->SetWPDataId(Before->WPDataId());
    EK_ASSERT(!TRefNode::PlaceAfterNode(std::move(e), Before));
}

// Splits E at P when P lies inside it (not within 0.00001 of either end); answers the
// piece after P, or E itself.
TK_Element *PoSplitInside(TK_Element *E, const TVektor &P)
{
    if (const auto *arc = dynamic_cast<const TK_Bogen *>(E); arc && std::fabs(arc->Phi()) >= 2 * Pi - 1e-9L)
        return E;
    Extended t = PoRel(*E, P);
    if (dynamic_cast<const TK_Gerade *>(E)) {
        // Along the line, signed: a point just before the start is not inside.
        const TVektor a = E->P0(), b = E->P1();
        const Extended l2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        t = l2 > 0 ? ((P.x - a.x) * (b.x - a.x) + (P.y - a.y) * (b.y - a.y)) / l2 : 0;
    }
    const Extended l = E->Laenge();
    if (t * l <= 1e-5L || (1 - t) * l <= 1e-5L)
        return E;
    return E->SplitAt(P);
}

// Joins P's end to Q's start again after both were offset; C is their old corner.
// Answers the last piece of Q (Q itself unless Q was split).
TK_Element *PoBridge(TK_Element *P, TK_Element *Q, const TVektor &C, Extended D)
{
    if (PoMeet(P->P1(), Q->P0()))
        return Q;
    TVektor s[2];
    const int n = PoCurves(*P, *Q, s[0], s[1]);
    const TVektor mid = Mittelpunkt(P->P1(), Q->P0());
    if (n == 2 && Abstand2D(s[1], mid) < Abstand2D(s[0], mid))
        std::swap(s[0], s[1]);
    Extended tp[2] = { 0, 0 }, tq[2] = { 0, 0 };
    bool onBoth[2] = { false, false };
    for (int i = 0; i < n; ++i) {
        tp[i] = PoRel(*P, s[i]);
        tq[i] = PoRel(*Q, s[i]);
        onBoth[i] = PoWithin(*P, tp[i]) && PoWithin(*Q, tq[i]);
    }
    if (n == 2 && onBoth[0] && onBoth[1] && Abstand2D(s[0], s[1]) > cPoTol) {
        // They cross twice: both are kept whole, split at both crossings, and P's end
        // is joined to Q's start by a line. Which pieces enclose the ring is the loop
        // splitter's decision; cutting at one crossing could drop the wrong side.
        const int fp = tp[0] <= tp[1] ? 0 : 1;
        const int fq = tq[0] <= tq[1] ? 0 : 1;
        TK_Element *pLast = PoSplitInside(PoSplitInside(P, s[fp]), s[1 - fp]);
        TK_Element *qLast = PoSplitInside(PoSplitInside(Q, s[fq]), s[1 - fq]);
        PoInsertBridge(pLast, pLast->P1(), Q->P0(), nullptr, D);
        return qLast;
    }
    for (int i = 0; i < n; ++i) {
        // A crossing on both: they meet there, nothing is inserted.
        if (onBoth[i]) {
            P->CutTo(s[i], false);
            Q->CutTo(s[i], true);
            return Q;
        }
    }
    // Both crossings (or the only one) beyond P's end and before Q's start: an outer
    // corner, bridged about the old corner when both ends are as far from it.
    bool outer = n == 0;
    for (int i = 0; i < n; ++i)
        outer = (i == 0 || outer) && tp[i] > 1 && tq[i] < 0;
    const bool round = outer && std::fabs(Abstand2D(P->P1(), C) - Abstand2D(Q->P0(), C)) <= cPoTol;
    TK_Element *last = Q;
    if (!outer) {
        // A crossing within one of them splits it there; the loop that leaves is the
        // splitter's.
        for (int i = 0; i < n; ++i) {
            if (PoWithin(*P, tp[i]) && tp[i] > 0 && tp[i] < 1) {
                P = P->SplitAt(s[i]);
                break;
            }
            if (PoWithin(*Q, tq[i]) && tq[i] > 0 && tq[i] < 1) {
                last = Q->SplitAt(s[i]);
                break;
            }
        }
    }
    PoInsertBridge(P, P->P1(), Q->P0(), round ? &C : nullptr, D);
    return last;
}

Extended PoShortest(const TNC_KN &K)
{
    Extended m = std::numeric_limits<Extended>::max();
    for (TRefNode *n : K.Elements())
        m = std::min(m, static_cast<TK_Element *>(n)->Laenge());
    for (TRefNode *i : K.SubKonturs())
        for (TRefNode *n : static_cast<TNC_KN *>(i)->Elements())
            m = std::min(m, static_cast<TK_Element *>(n)->Laenge());
    return m;
}
// The halves are not halved again.
void PoChainOffset(TNC_KN &K, Extended D, bool MayHalve)
{
    if (K.ElementCount() == 0 || std::fabs(D) < cPoTol)
        return;
    if (MayHalve && std::fabs(std::fabs(D) - PoShortest(K)) <= cPoTol) {
        PoChainOffset(K, D / 2, false);
        PoChainOffset(K, D / 2, false);
        return;
    }
    for (TRefNode *n : K.Elements()) {
        const auto *e = static_cast<TK_Element *>(n);
        const auto *next = static_cast<TK_Element *>(n->Next() ? n->Next() : K.Elements().Head());
        EK_ASSERT(PoMeet(e->P1(), next->P0()));
    }
    TK_Element *prev = nullptr;
    TK_Element *first = nullptr;
    TVektor firstCorner;
    for (TRefNode *n = K.Elements().Head(); n;) {
        TRefNode *next = n->Next();
        auto *e = static_cast<TK_Element *>(n);
        const TVektor corner = e->P0();
        if (!e->Parallele(D) || e->Laenge() < cPoTol) {
            K.Elements().Delete(n);
            n = next;
            continue;
        }
        if (!first) {
            first = e;
            firstCorner = corner;
            prev = e;
        } else {
            prev = PoBridge(prev, e, corner, D);
        }
        n = next;
    }
    if (first && prev != first)
        PoBridge(prev, first, firstCorner, D);
    if (K.ElementCount() > 0) {
        K.SetP0(K.FirstElement()->P0());
        K.SetP1(K.LastElement()->P1());
    }
}
} // namespace

void NcPocketChainOffset(TNC_KN &K, Extended D)
{
    PoChainOffset(K, D, true);
}

namespace
{
// Splits A and B where they cross: the crossing of their curves nearer the middle of A's
// end and B's start when it lies on both, and the other one too when it does as well.
void PoSplitPair(TK_Element *A, TK_Element *B)
{
    TVektor s[2];
    const int n = PoCurves(*A, *B, s[0], s[1]);
    if (n == 0)
        return;
    const TVektor mid = Mittelpunkt(A->P1(), B->P0());
    if (n == 2 && Abstand2D(s[1], mid) < Abstand2D(s[0], mid))
        std::swap(s[0], s[1]);
    auto onBoth = [&](const TVektor &P) { return PoWithin(*A, PoRel(*A, P)) && PoWithin(*B, PoRel(*B, P)); };
    std::vector<TVektor> at;
    for (int i = 0; i < n; ++i)
        if (onBoth(s[i]) && (at.empty() || Abstand2D(at.front(), s[i]) > 1e-5L))
            at.push_back(s[i]);
    auto split = [&at](TK_Element *E) {
        std::vector<TVektor> p = at;
        if (p.size() == 2 && PoRel(*E, p[1]) < PoRel(*E, p[0]))
            std::swap(p[0], p[1]);
        for (const TVektor &q : p)
            E = PoSplitInside(E, q);
    };
    split(A);
    split(B);
}

// Every element of the list from First on against every later one of the list Second
// (the same list when Second is null: each pair once).
void PoSplitLists(TNC_KN &First, TNC_KN *Second)
{
    for (TRefNode *i = First.Elements().Head(); i; i = i->Next())
        for (TRefNode *j = Second ? Second->Elements().Head() : i->Next(); j; j = j->Next())
            PoSplitPair(static_cast<TK_Element *>(i), static_cast<TK_Element *>(j));
}
} // namespace

void NcPocketSplitCrossings(TNC_KN &K)
{
    if (K.ElementCount() > 2)
        PoSplitLists(K, nullptr);
    for (TRefNode *i : K.SubKonturs()) {
        auto *island = static_cast<TNC_KN *>(i);
        PoSplitLists(K, island);
        for (TRefNode *j = i->Next(); j; j = j->Next())
            PoSplitLists(*island, static_cast<TNC_KN *>(j));
    }
}

void NcPocketCloseGaps(TNC_KN &K)
{
    if (K.ElementCount() < 2)
        return;
    for (TRefNode *n = K.Elements().Head(); n; n = n->Next()) {
        auto *b = static_cast<TK_Element *>(n);
        auto *a = static_cast<TK_Element *>(n->Prev() ? n->Prev() : K.Elements().Tail());
        const Extended gap = Abstand2D(a->P1(), b->P0());
        if (gap <= 1e-9L)
            continue;
        const TVektor mid = Mittelpunkt(a->P1(), b->P0());
        TVektor s[2];
        const int found = PoCurves(*a, *b, s[0], s[1]);
        if (found == 2 && Abstand2D(s[1], mid) < Abstand2D(s[0], mid))
            s[0] = s[1];
        const bool isLineA = dynamic_cast<TK_Gerade *>(a) != nullptr;
        const bool isLineB = dynamic_cast<TK_Gerade *>(b) != nullptr;
        if (found > 0 && Abstand2D(s[0], mid) <= gap) {
            // Where their curves meet near the gap: the corner they were drawn to have.
            a->CutTo(s[0], false);
            b->CutTo(s[0], true);
        } else if (!isLineA) {
            b->CutTo(a->P1(), true);
        } else if (isLineB) {
            const TVektor m = Mittelpunkt(a->P1(), b->P0());
            a->CutTo(m, false);
            b->CutTo(m, true);
        } else {
            a->CutTo(b->P0(), false);
        }
    }
}

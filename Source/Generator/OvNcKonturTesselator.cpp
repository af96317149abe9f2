#include "Generator/OvNcKonturTesselator.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
double TessRound4(Extended V)
{
    return static_cast<double>(std::nearbyint(V * 10000) / 10000); // ties to even
}

// The elements a boundary vertex lies on.
std::vector<TK_Element *> TessCandidates(const TNcKonturVertex *V)
{
    std::vector<TK_Element *> out;
    auto add = [&out](TK_Element *E) {
        if (E && std::find(out.begin(), out.end(), E) == out.end())
            out.push_back(E);
    };
    if (V->Origin1 || V->Origin2) {
        add(V->Origin2);
        add(V->Origin1);
        return out;
    }
    // A crossing: on the element of each crossing edge (the element that starts at one
    // end of the edge and ends at the other), and on those of merged vertices lying at
    // the same place.
    for (int i = 0; i < 4; ++i) {
        const TNcKonturVertex *a = V->GetMerged(i);
        if (!a)
            continue;
        if (Abstand2D(a->AsVektor(), V->AsVektor()) < 1e-6L) {
            for (TK_Element *e : TessCandidates(a))
                add(e);
        }
        for (int j = 0; j < 4; ++j) {
            const TNcKonturVertex *b = V->GetMerged(j);
            if (b && b != a && a->Origin2 && a->Origin2 == b->Origin1)
                add(a->Origin2);
        }
    }
    return out;
}

// Whether P lies on E's line or circle (within the splitter's rounding and chords).
bool TessOnElement(const TK_Element &E, const TVektor &P)
{
    if (const auto *arc = dynamic_cast<const TK_Bogen *>(&E))
        return std::fabs(Abstand2D(P, arc->PM()) - std::fabs(arc->R())) <= 0.002L;
    const TVektor d = E.P1() - E.P0();
    const Extended l = std::hypot(d.x, d.y);
    if (l <= 0)
        return Abstand2D(P, E.P0()) <= 0.002L;
    return std::fabs((P.x - E.P0().x) * d.y - (P.y - E.P0().y) * d.x) / l <= 0.002L;
}

// The element the boundary edge from A to B runs on, null for none.
TK_Element *TessEdgeElement(const TNcKonturVertex *A, const TNcKonturVertex *B)
{
    if (A->Origin2 && A->Origin2 == B->Origin1)
        return A->Origin2;
    if (B->Origin2 && B->Origin2 == A->Origin1)
        return B->Origin2;
    const std::vector<TK_Element *> a = TessCandidates(A);
    const std::vector<TK_Element *> b = TessCandidates(B);
    // A crossing lists the elements of every vertex merged into it, also one that joins
    // two of those vertices elsewhere: the edge runs on an element its middle lies on.
    const TVektor mid = Mittelpunkt(A->AsVektor(), B->AsVektor());
    TK_Element *any = nullptr;
    for (TK_Element *e : a)
        if (std::find(b.begin(), b.end(), e) != b.end()) {
            if (TessOnElement(*e, mid))
                return e;
            if (!any)
                any = e;
        }
    return any;
}
} // namespace

void TNcKonturVertex::SetAsVektor(const TVektor &V)
{
    SetCoords(0, TessRound4(V.x));
    SetCoords(1, TessRound4(V.y));
    SetCoords(2, 0);
}

bool TNcKonturVertex::IsMergedOrigin(const TK_Element *Value) const
{
    EK_ASSERT(Value != nullptr);
    for (int i = 0; i < 4; ++i)
        if (const TNcKonturVertex *m = GetMerged(i); m && (m->Origin1 == Value || m->Origin2 == Value))
            return true;
    return false;
}

std::unique_ptr<TRefList> NcKonturTesselate(TNC_KN *Kontur)
{
    TNcKonturTesselator splitter;
    return splitter.Tesselate(Kontur);
}

void TNcKonturTesselator::Issue(const TVektor &P, TK_Element *Element)
{
    const TVektor p { TessRound4(P.x), TessRound4(P.y), 0 };
    if (!std::isnan(FLastPoint.x) && p.x == FLastPoint.x && p.y == FLastPoint.y) {
        FLastElement = Element;
        return;
    }
    auto v = std::make_unique<TNcKonturVertex>(TVector3d { double(p.x), double(p.y), 0.0 });
    v->Origin1 = FLastElement;
    v->Origin2 = Element;
    FTess->IssueVertex(std::move(v));
    FLastPoint = p;
    FLastElement = Element;
}

void TNcKonturTesselator::IssueElement(TK_Element &E)
{
    EK_ASSERT(FLastElement != nullptr);
    EK_ASSERT(Abstand2D(E.P0(), FLastElement->P1()) <= 0.002L);
    if (auto *arc = dynamic_cast<TK_Bogen *>(&E)) {
        const Extended r = std::fabs(arc->R());
        const int n = std::max(1, BogenSegmente(r, arc->Phi(), 0.001L));
        for (int i = 0; i < n; ++i) {
            const Extended w = arc->Phi0() + arc->Phi() * i / n;
            Issue({ arc->PM().x + r * std::cos(w), arc->PM().y + r * std::sin(w), 0 }, arc);
        }
        return;
    }
    Issue(E.P0(), &E);
}

void TNcKonturTesselator::VisitKontur(TNC_KN &K)
{
    if (K.ElementCount() > 0) {
        FTess->BeginContour();
        FLastElement = K.LastElement();
        FLastPoint = KeinPunkt;
        for (TRefNode *n : K.Elements())
            IssueElement(*static_cast<TK_Element *>(n));
        FTess->EndContour();
    }
    for (TRefNode *n : K.SubKonturs())
        VisitKontur(*static_cast<TNC_KN *>(n));
}

std::unique_ptr<TNC_KN> TNcKonturTesselator::Rebuild(const TTessContour &Boundary) const
{
    auto k = std::make_unique<TNC_KN>();
    k->CloneFrom(*FOrgKontur);
    k->SetSorted(true);
    k->SetSide(0);
    const Extended depth = FOrgKontur->Tiefe1();
    const int n = Boundary.Count();
    if (n < 2)
        return k;
    auto vertex = [&](int I) { return static_cast<const TNcKonturVertex *>(Boundary.Vertex(((I % n) + n) % n)); };
    std::vector<TK_Element *> edge(size_t(n), nullptr);
    for (int i = 0; i < n; ++i)
        edge[size_t(i)] = TessEdgeElement(vertex(i), vertex(i + 1));
    // Runs of edges on one element become one piece; a run starts where the element
    // changes (or anywhere when the whole loop lies on one element).
    int first = 0;
    while (first < n && edge[size_t(first)] == edge[size_t((first + n - 1) % n)])
        ++first;
    const bool single = first == n;
    if (single)
        first = 0;
    auto emit = [&](TK_Element *E, const TVektor &A, const TVektor &B, int Edges) {
        const auto *arc = dynamic_cast<const TK_Bogen *>(E);
        if (arc && Edges >= 1) {
            const Extended r = std::fabs(arc->R());
            const bool onCircle = std::fabs(Abstand2D(A, arc->PM()) - r) <= 0.001L
                && std::fabs(Abstand2D(B, arc->PM()) - r) <= 0.001L;
            Extended sweep = BogenWinkel(A, B, arc->PM(), arc->Phi() < 0);
            if (sweep == 0 || (single && Abstand2D(A, B) <= 0.001L))
                sweep = arc->Phi() < 0 ? -2 * Pi : 2 * Pi;
            const Extended pieceLen = std::fabs(sweep) * r;
            const Extended arcLen = std::fabs(arc->Phi()) * r;
            // The piece spans no more chords than it has edges (one more for a crossing
            // at each end): a short step backwards along the circle, which two nearly
            // coincident circles give, would otherwise come back as an almost full turn.
            const Extended chord = std::fabs(arc->Phi()) / std::max(1, BogenSegmente(r, arc->Phi(), 0.001L));
            const bool fits = std::fabs(sweep) <= (Edges + 2) * chord + 1e-9L;
            if (onCircle && fits && (sweep < 0) == (arc->Phi() < 0) && pieceLen <= arcLen + 0.001L && arcLen >= 0.001L
                && pieceLen >= 0.001L) {
                auto b = std::make_unique<TK_Bogen>();
                b->Init(0, { arc->PM().x, arc->PM().y, 0 }, A, depth, depth, sweep, 100, 0);
                k->AddElement(std::move(b));
                return;
            }
        }
        if (Abstand2D(A, B) < 1e-9L)
            return;
        auto l = std::make_unique<TK_Gerade>();
        l->Init(0, A, B, depth, depth, 100, 0);
        k->AddElement(std::move(l));
    };
    int i = first;
    int done = 0;
    while (done < n) {
        TK_Element *e = edge[size_t(i % n)];
        int count = 0;
        const TVektor a = vertex(i)->AsVektor();
        do {
            ++count;
            ++done;
            ++i;
        } while (done < n && edge[size_t(i % n)] == e && e != nullptr);
        emit(e, a, vertex(i)->AsVektor(), count);
    }
    // Each piece starts exactly where the one before ends (an arc's end is computed from
    // its sweep), the first one where the last ends.
    for (TRefNode *n = k->Elements().Head(); n; n = n->Next()) {
        auto *e = static_cast<TK_Element *>(n);
        auto *prev = static_cast<TK_Element *>(n->Prev() ? n->Prev() : k->Elements().Tail());
        if (prev != e && Abstand2D(prev->P1(), e->P0()) <= 0.001L)
            e->CutTo(prev->P1(), true);
    }
    k->CalcTopologyClosed();
    return k;
}

std::unique_ptr<TRefList> TNcKonturTesselator::Tesselate(TNC_KN *Kontur)
{
    if (!Kontur)
        return nullptr;
    FOrgKontur = Kontur;
    TEkTesselator tess;
    FTess = &tess;
    struct TClear {
        TNcKonturTesselator *Self;
        ~TClear()
        {
            Self->FTess = nullptr;
            Self->FOrgKontur = nullptr;
        }
    } clear { this };
    tess.SetTessVertexClass(TessVertexClassOf<TNcKonturVertex>());
    tess.StartTesselation();
    tess.BeginPolygon();
    VisitKontur(*Kontur);
    tess.EndPolygon();
    auto result = std::make_unique<TRefList>();
    std::vector<std::unique_ptr<TNC_KN>> holes;
    for (int c = 0; c < tess.ResultPolygon().Count(); ++c) {
        std::unique_ptr<TNC_KN> loop = Rebuild(*tess.ResultPolygon().Contour(c));
        if (loop->ElementCount() == 0)
            continue;
        if (loop->Positiv())
            result->Append(std::move(loop));
        else
            holes.push_back(std::move(loop));
    }
    tess.EndTesselation();
    for (TRefNode *n : *result) {
        auto *outer = static_cast<TNC_KN *>(n);
        outer->SubKonturs().Clear();
        for (const auto &h : holes) {
            auto copy = std::make_unique<TNC_KN>();
            copy->Assign(*h);
            outer->SubKonturs().Append(std::move(copy));
        }
    }
    return result;
}

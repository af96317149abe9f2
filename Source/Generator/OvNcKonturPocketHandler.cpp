#include "Generator/OvNcKonturPocketHandler.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcPassCount.h"
#include "Generator/OvNcKonturPocketOffset.h"
#include "Generator/OvNcKonturTesselator.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr Extended cPocketShort = 0.001L;

std::unique_ptr<TNC_KN> PocketCopy(const TNC_KN &K)
{
    auto c = std::make_unique<TNC_KN>();
    c->Assign(K);
    return c;
}

void PocketMakeCcw(TNC_KN &K, bool Ccw)
{
    if (K.Positiv() != Ccw)
        K.Reverse();
}

void PocketDeleteShort(TNC_KN &K)
{
    for (TRefNode *n = K.Elements().Head(); n;) {
        TRefNode *next = n->Next();
        if (K.ElementCount() > 1 && static_cast<TK_Element *>(n)->Laenge() < cPocketShort)
            K.Elements().Delete(n);
        n = next;
    }
}

void PocketCloseGaps(TNC_KN &K)
{
    NcPocketCloseGaps(K);
}

// A neighbour that continues an element (a line on the same line beyond its end, an arc
// about the same centre in the same sense) becomes part of it: one block instead of
// two. Only chains of more than two elements; the last and the first are tried last.
void PocketMergeNeighbours(TNC_KN &K)
{
    auto extend = [&K](TK_Element *A, TK_Element *B) {
        if (auto *line = dynamic_cast<TK_Gerade *>(A)) {
            line->SetData(line->P0(), B->P1());
        } else {
            auto *arc = static_cast<TK_Bogen *>(A);
            arc->SetData(arc->PM(), arc->R(), arc->Phi0(), arc->Phi() + static_cast<TK_Bogen *>(B)->Phi(), 0);
        }
        A->SetTiefe1(B->Tiefe1());
        K.Elements().Delete(B);
    };
    for (TRefNode *n = K.Elements().Head(); n && n->Next() && K.ElementCount() > 2;) {
        auto *a = static_cast<TK_Element *>(n);
        auto *b = static_cast<TK_Element *>(n->Next());
        if (a->IsCompatibleWith(*b, false))
            extend(a, b);
        else
            n = n->Next();
    }
    if (K.ElementCount() > 2 && K.LastElement()->IsCompatibleWith(*K.FirstElement(), false)) {
        // The chain now starts where the first element ended.
        extend(K.LastElement(), K.FirstElement());
    }
}

// Every island of S grows by A (made counter-clockwise and offset to its right); its
// own islands, pockets inside the island, shrink by A the same way with the sense
// turned, and so on down. Each island ends up clockwise when O is false,
// counter-clockwise when it is true, so that the winding alternates with the nesting.
void PocketIslandOffset(TNC_KN &S, bool O, Extended A)
{
    for (TRefNode *n : S.SubKonturs()) {
        auto *island = static_cast<TNC_KN *>(n);
        PocketMakeCcw(*island, true);
        NcPocketChainOffset(*island, -A);
        island->CalcTopologyClosed();
        PocketIslandOffset(*island, !O, -A);
        PocketMakeCcw(*island, O);
    }
}

// A point well inside an element (the middle of the longest one).
TVektor PocketPointOn(const TNC_KN &K)
{
    const TK_Element *best = nullptr;
    for (TRefNode *n : K.Elements()) {
        const auto *e = static_cast<const TK_Element *>(n);
        if (!best || e->Laenge() > best->Laenge())
            best = e;
    }
    if (!best)
        return K.P0();
    if (const auto *arc = dynamic_cast<const TK_Bogen *>(best))
        return DrehePunkt(arc->P0(), arc->PM(), arc->Phi() / 2);
    return Mittelpunkt(best->P0(), best->P1());
}

// Whether P lies inside the closed chain K (its winding number is not zero).
bool PocketEncloses(const TNC_KN &K, const TVektor &P)
{
    Extended w = 0;
    for (TRefNode *n : K.Elements()) {
        TVektor lo, hi;
        Extended f = 0, a = 0;
        static_cast<TK_Element *>(n)->GetTopology(P, lo, hi, f, a);
        w += a;
    }
    return std::lround(std::fabs(w) / (2 * Pi)) != 0;
}

// The splitter hands every outer loop all holes (the same ones in the same order). Each
// hole stays only with the smallest loop around it: a loop that lies inside a hole (a
// pocket inside an island) would otherwise carry that hole as its own island, and its
// next ring, covered by the grown hole, would come out empty, leaving its middle
// uncut; and a hole inside such a pocket is not the island of the loop around both.
void PocketKeepOwnHoles(std::vector<std::unique_ptr<TNC_KN>> &Loops)
{
    if (Loops.empty())
        return;
    const int holes = Loops.front()->SubKonturs().Size();
    std::vector<std::vector<bool>> keep(Loops.size(), std::vector<bool>(size_t(holes), false));
    for (int j = 0; j < holes; ++j) {
        int best = -1;
        for (size_t i = 0; i < Loops.size(); ++i) {
            TRefNode *hole = Loops[i]->SubKonturs().Head();
            for (int k = 0; k < j && hole; ++k)
                hole = hole->Next();
            if (hole && PocketEncloses(*Loops[i], PocketPointOn(*static_cast<TNC_KN *>(hole)))
                && (best < 0 || Loops[i]->Flaeche < Loops[size_t(best)]->Flaeche))
                best = int(i);
        }
        if (best >= 0)
            keep[size_t(best)][size_t(j)] = true;
    }
    for (size_t i = 0; i < Loops.size(); ++i) {
        int j = 0;
        for (TRefNode *n = Loops[i]->SubKonturs().Head(); n; ++j) {
            TRefNode *next = n->Next();
            if (j >= holes || !keep[i][size_t(j)])
                Loops[i]->SubKonturs().Delete(n);
            n = next;
        }
    }
}
} // namespace

void TNcKonturPocketHandler::Visit(IInterface *Target)
{
    if (auto *visited = Supports<IVisited>(Target))
        visited->Accept(this);
}

void TNcKonturPocketHandler::Clean(TNC_KN &K) const
{
    auto clean = [](TNC_KN &C) {
        PocketCloseGaps(C);
        PocketDeleteShort(C);
        PocketCloseGaps(C);
        PocketMergeNeighbours(C);
        PocketCloseGaps(C);
    };
    clean(K);
    for (TRefNode *n : K.SubKonturs())
        clean(*static_cast<TNC_KN *>(n));
}

void TNcKonturPocketHandler::StartNearest(TNC_KN &K, const TVektor &P) const
{
    TRefNode *best = nullptr;
    Extended d = std::numeric_limits<Extended>::max();
    for (TRefNode *n : K.Elements()) {
        const Extended e = Abstand2D(static_cast<TK_Element *>(n)->P0(), P);
        if (e < d) {
            d = e;
            best = n;
        }
    }
    while (best && K.Elements().Head() != best)
        K.Elements().Append(K.Elements().Remove(K.Elements().Head()));
    if (K.ElementCount() > 0) {
        K.SetP0(K.FirstElement()->P0());
        K.SetP1(K.LastElement()->P1());
    }
}

TNcKonturPocketHandler::TLoops TNcKonturPocketHandler::RingComputation(
    const TNC_KN &K, Extended A, Extended C)
{
    ++FIteration;
    TLoops out;
    if (C > K.Max.x - K.Min.x || C > K.Max.y - K.Min.y)
        return out;
    std::unique_ptr<TNC_KN> t = PocketCopy(K);
    PocketMakeCcw(*t, true);
    Clean(*t);
    NcPocketChainOffset(*t, C);
    t->CalcTopologyClosed();
    PocketIslandOffset(*t, false, A);
    // An arc offset to radius 0 (a corner radius the offsets use up) is dropped and its
    // neighbours closed up; the splitter needs connected chains.
    PocketDeleteShort(*t);
    for (TRefNode *n : t->SubKonturs())
        PocketDeleteShort(*static_cast<TNC_KN *>(n));
    NcPocketSplitCrossings(*t);
    PocketCloseGaps(*t);
    for (TRefNode *n : t->SubKonturs())
        PocketCloseGaps(*static_cast<TNC_KN *>(n));
    if (t->ElementCount() == 0)
        return out;
    // A chain of one or two elements is its own loop, but only without islands: a
    // round pocket's rings would otherwise run straight through them.
    if (t->ElementCount() <= 2 && t->SubKonturs().Size() == 0) {
        out.push_back(std::move(t));
    } else {
        std::unique_ptr<TRefList> loops = NcKonturTesselate(t.get());
        while (loops && loops->Head())
            out.emplace_back(static_cast<TNC_KN *>(loops->Remove(loops->Head()).release()));
        PocketKeepOwnHoles(out);
    }
    TLoops kept;
    for (auto &loop : out) {
        if (loop->Flaeche < cPocketShort)
            continue;
        // An inward ring is smaller than its loop; one that is not came from an offset
        // that failed, and would be cleared again and again.
        if (C > 0 && K.Flaeche > 0 && loop->Flaeche >= K.Flaeche - cPocketShort) {
            continue;
        }
        Clean(*loop);
        loop->CalcTopologyClosed();
        kept.push_back(std::move(loop));
    }
    // Nearest next from the reference point, each loop entered and left at its start.
    TLoops ordered;
    TVektor at = K.Ref;
    while (!kept.empty()) {
        size_t best = 0;
        Extended d = std::numeric_limits<Extended>::max();
        for (size_t i = 0; i < kept.size(); ++i) {
            const Extended e = Abstand2D(kept[i]->P0(), at);
            if (e < d) {
                d = e;
                best = i;
            }
        }
        at = kept[best]->P1();
        ordered.push_back(std::move(kept[best]));
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return ordered;
}

void TNcKonturPocketHandler::EndIfStarted()
{
    if (!FStarted)
        return;
    FMP->Ende(KeinPunktWert, KeinPunktWert, 0, 0, 0);
    FStarted = false;
}

void TNcKonturPocketHandler::WriteLoop(const TNC_KN &P)
{
    if (P.ElementCount() == 0)
        return;
    const Extended z = FMP->GetCheckMaxTiefe(FCurInstance->Tiefe1());
    std::unique_ptr<TNC_KN> loop = PocketCopy(P);
    if (!FCurInstance->Positiv())
        loop->TNC_Konturgruppe::Reverse();
    const TVektor s = loop->FirstElement()->P0();
    if (FStarted && Abstand2D(FLastPos, s) > FMP->Context().NcPocketFactor() * FToolDiam)
        EndIfStarted();
    if (!FStarted) {
        TToolSet tools = FCurInstance->Tools();
        FMP->Start(s.x, s.y, 0, KeinPunktWert, z, 100, ck_aus, 0, FCurInstance->Tool(),
            FCurInstance->TCarr(), FCurInstance->TCarr0(), tools);
        FStarted = true;
    }
    FMP->Caps().LeaveCorrection = true;
    struct TLeave {
        TMachine *MP;
        ~TLeave() { MP->Caps().LeaveCorrection = false; }
    } leave { FMP };
    const TVektor sd = VersetzeSeite(loop->Side(), s, z);
    FMP->Gerade(sd.x, sd.y, sd.z, KeinPunktWert, ck_keine, 100);
    for (TRefNode *n : loop->Elements()) {
        static_cast<TK_Element *>(n)->SetVorschub(100);
        FMP->Visit(n);
    }
    FLastPos = loop->LastElement()->P1();
}

void TNcKonturPocketHandler::ClearRings(const TNC_KN &P, bool Inwards, Extended A, Extended C)
{
    // Each ring is computed from the one before, so the rings nest one level per ring: a
    // wide pocket with a narrow clearing width has tens of thousands. The levels are kept
    // here, not on the call stack. Inwards, a ring is written after the rings inside it;
    // outwards, before the rings around it, the last loop of a level first.
    struct TLevel {
        TLoops Loops;
        TVektor First; // where the ring the level lies in starts
        size_t Next = 0;
    };
    std::vector<TLevel> levels;
    const auto enter = [&](const TNC_KN &Ring, Extended Grow) {
        TLoops loops = RingComputation(Ring, Grow, C);
        if (loops.empty())
            return false;
        if (!Inwards)
            std::reverse(loops.begin(), loops.end());
        levels.push_back({ std::move(loops), Ring.ElementCount() > 0 ? Ring.FirstElement()->P0() : Ring.P0(), 0 });
        return true;
    };
    enter(P, A);
    while (!levels.empty()) {
        TLevel &level = levels.back();
        if (level.Next == level.Loops.size()) {
            levels.pop_back();
            // Inwards, the ring around the level just done is written now.
            if (Inwards && !levels.empty()) {
                TLevel &outer = levels.back();
                WriteLoop(*outer.Loops[outer.Next]);
                ++outer.Next;
            }
            continue;
        }
        TNC_KN &loop = *level.Loops[level.Next];
        StartNearest(loop, level.First);
        if (Inwards) {
            // The level may move when the next one is added: nothing of it is used after.
            if (!enter(loop, 0)) {
                WriteLoop(loop);
                ++levels.back().Next;
            }
        } else {
            WriteLoop(loop);
            ++level.Next;
            enter(loop, 0);
        }
    }
}

void TNcKonturPocketHandler::ClearInside(const TNC_KN &W)
{
    std::unique_ptr<TNC_KN> w = PocketCopy(W);
    PocketMakeCcw(*w, true);
    w->SubKonturs().Clear();
    for (TRefNode *n : FCurInstance->SubKonturs())
        for (auto &loop : RingComputation(*static_cast<TNC_KN *>(n), 0, 0)) {
            // The loop's own holes stay: pockets inside the island.
            PocketMakeCcw(*loop, false);
            w->SubKonturs().Append(std::move(loop));
        }
    for (auto &loop : RingComputation(*w, FToolRadius, FToolRadius)) {
        StartNearest(*loop, FFirstStart);
        ClearRings(*loop, true, FVersatz, FVersatz);
        WriteLoop(*loop);
        for (TRefNode *n : loop->SubKonturs())
            WriteLoop(*static_cast<TNC_KN *>(n));
    }
    EndIfStarted();
}

void TNcKonturPocketHandler::ClearOutside(const TNC_KN &W)
{
    const TVektor panel = FMP->AktPanel();
    const Extended r = FToolRadius;
    const Extended z = FMP->GetCheckMaxTiefe(FCurInstance->Tiefe1());
    auto d = std::make_unique<TNC_KN>();
    d->CloneFrom(*FCurInstance);
    d->SubKonturs().Clear();
    const TVektor corners[4] = { { -r, -r, 0 }, { panel.x + r, -r, 0 },
        { panel.x + r, panel.y + r, 0 }, { -r, panel.y + r, 0 } };
    for (int i = 0; i < 4; ++i) {
        auto l = std::make_unique<TK_Gerade>();
        l->Init(0, corners[i], corners[(i + 1) % 4], z, z, 100, 0);
        d->AddElement(std::move(l));
    }
    d->Ref = corners[0];
    d->CalcTopologyClosed();
    EK_ASSERT(d->Positiv());
    // Pockets inside the contour: the pocket's islands grown inwards by the radius.
    std::unique_ptr<TNC_KN> w = PocketCopy(W);
    w->SubKonturs().Clear();
    std::vector<std::unique_ptr<TNC_KN>> inner;
    for (TRefNode *n : FCurInstance->SubKonturs())
        for (auto &loop : RingComputation(*static_cast<TNC_KN *>(n), r, r)) {
            // The loop's own holes stay: islands inside that pocket, grown by the radius.
            PocketMakeCcw(*loop, true);
            inner.push_back(std::move(loop));
        }
    for (auto &loop : RingComputation(*w, 0, -r)) {
        PocketMakeCcw(*loop, false);
        loop->SubKonturs().Clear();
        d->SubKonturs().Append(std::move(loop));
    }
    for (auto &loop : RingComputation(*d, 0, 0)) {
        StartNearest(*loop, FFirstStart);
        ClearRings(*loop, false, FVersatz, FVersatz);
    }
    EndIfStarted();
    for (TRefNode *n : d->SubKonturs())
        WriteLoop(*static_cast<TNC_KN *>(n));
    for (auto &loop : inner) {
        ClearRings(*loop, true, 0, FVersatz);
        WriteLoop(*loop);
        // The walls of islands inside that pocket, as inside a pocket of its own: no
        // ring runs along them where the rings close before reaching them.
        for (TRefNode *n : loop->SubKonturs())
            WriteLoop(*static_cast<TNC_KN *>(n));
    }
    EndIfStarted();
}

bool TNcKonturPocketHandler::ClearPocket(TNC_KN *Instance)
{
    if (!Instance || !Instance->Closed() || !Instance->Tasche || Instance->ElementCount() == 0)
        return true;
    FIteration = 0;
    FCurInstance = Instance;
    const Extended eps = FMP->Context().NcEps();
    FMP->Context().SetNcEps(0.001L);
    struct TBack {
        TNcKonturPocketHandler *Self;
        TMachine *MP;
        Extended Eps;
        ~TBack()
        {
            MP->Context().SetNcEps(Eps);
            Self->FCurInstance = nullptr;
        }
    } back { this, FMP, eps };
    FMP->GetKorrection(Instance->Tool());
    Instance->AdjustToolOrientation(*FMP);
    const TToolRec &tool = FMP->AktToolRec();
    FToolDiam = std::fabs(tool.Durchmesser - tool.AbnutzungD);
    FToolRadius = FToolDiam / 2;
    const Extended width = std::fabs(tool.Raeumbreite);
    FVersatz = width >= 0.001L && width <= FToolRadius ? width : FToolRadius;
    EK_ASSERT(FVersatz > 0);
    std::unique_ptr<TNC_KN> w = PocketCopy(*Instance);
    w->Korrektur = ck_aus;
    Clean(*w);
    w->CalcTopologyClosed();
    // The rings are as many as the clearing width fits across what is cleared: half the
    // pocket's narrower side inside, the panel's longer side (and the tool around it)
    // outside. A width typed far too small is refused before anything is written.
    const Extended across = Instance->Inside()
        ? std::min(w->Max.x - w->Min.x, w->Max.y - w->Min.y) / 2
        : std::max(FMP->AktPanel().x, FMP->AktPanel().y) + FToolDiam;
    if (const QString why = NcStepRefusal(QCoreApplication::translate("NcPassCount", "Räumbreite"), across, FVersatz);
        !why.isEmpty()) {
        FMP->ReportSkipped(Instance->ElementId, Instance->SubItemId, why);
        return false;
    }
    FStarted = false;
    FFirstStart = Instance->FirstElement()->P0();
    FLastPos = KeinPunkt;
    if (Instance->Inside())
        ClearInside(*w);
    else
        ClearOutside(*w);
    return true;
}

void TNcKonturPocketHandler::VisitNC_KN(TNC_KN *Instance)
{
    if (!Instance)
        return;
    // The working plane is given back also when a move fails.
    const TNcKonturPlaneScope plane(*FMP, *Instance);
    const Extended target = Instance->GetMaxTiefe();
    if (target == 0) {
        ClearPocket(Instance);
        return;
    }
    const TNcContourDepthPasses passes = NcContourDepthPasses(Instance->DeltaCount(), Instance->DeltaTiefe(),
        Instance->StartTiefe(), target, Instance->Tool(), FMP->Config());
    if (!passes.Refusal.isEmpty()) {
        FMP->ReportSkipped(Instance->ElementId, Instance->SubItemId, passes.Refusal);
        return;
    }
    const Extended step = passes.Step;
    Extended current = Instance->StartTiefe();
    FMP->Caps().CheckMaxTiefe = true;
    bool first = true;
    while (first || std::fabs(current) < std::fabs(target) - 0.001L) {
        Extended remaining = target - current;
        Extended z = FMP->AktToolRec().Zustellung;
        if (z == 0)
            z = step;
        if (step != 0 && z > step)
            z = step;
        if (z != 0 && std::fabs(remaining) > z + 0.001L)
            remaining = std::copysign(std::fabs(z), target);
        current += remaining;
        FMP->SetAktMaxTiefe(current);
        FMP->Caps().UseCAxis = plane.CAxisUsable();
        if (!ClearPocket(Instance))
            return;
        first = false;
    }
}

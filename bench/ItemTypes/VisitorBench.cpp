// The geometry visitor over a synthetic workpiece of about 10,000 items: groups three
// deep holding drillings mirrored in X, drilling rows, contours of 50 lines, grooves,
// pockets and loops of three passes. One iteration is one full visit; items/s counts
// the primitives emitted.

#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvItemVisitorTypes.h"

#include <benchmark/benchmark.h>

namespace
{

// Stands in for a real output: each primitive callback adds one to Count and reads one X
// coordinate into Sum, so the cost measured is that of the walk itself.
class TCountingVisitor : public TItemVisitor
{
public:
    qint64 Count = 0;
    Extended Sum = 0;

    void AddLine(TItemBase *, int, const TVektor &A, const TVektor &, int, int) override
    {
        ++Count;
        Sum += A.x;
    }
    void OutLine(TItemBase *, int, const TVektor &A, const TVektor &, int, int) override
    {
        ++Count;
        Sum += A.x;
    }
    void OutDrilling(TItemBohrung *, int, const TVektor &P, const TVektor &, int, Extended,
        Extended, bool) override
    {
        ++Count;
        Sum += P.x;
    }
    void OutPriority(TItemBase *, int, Extended X, Extended) override
    {
        ++Count;
        Sum += X;
    }
};

// Appends one fixed mix of items to To and returns how many it made, nested ones included: 20
// drillings, 4 rows, a contour with its 50 lines and 4 more, 79 in all. Seed only shifts the X of
// the drillings, which stays within 10 to 509; with Seed 2 the first lies at 12.
int AddSection(TItemBaseList &To, int Seed)
{
    int made = 0;
    for (int i = 0; i < 20; ++i, ++made) {
        auto d = std::make_unique<TItemBohrung>();
        d->Pos().SetRef(TVektor { Extended(10 + (Seed + i) % 500), Extended(20 + i), 0 });
        d->SetMirX(i % 2 == 0);
        To.AddElement(std::move(d));
    }
    for (int i = 0; i < 4; ++i, ++made) {
        auto r = std::make_unique<TItemLochreihe>();
        r->Pos().SetRef(TVektor { 37, Extended(50 + 10 * i), 0 });
        r->Grid().SetValue(32);
        To.AddElement(std::move(r));
    }
    auto k = std::make_unique<TItemKontur>();
    ++made;
    // Each line starts where the one before ended (100 to 105, 105 to 110, up to 350), so the
    // contour is one unbroken path.
    for (int i = 0; i < 50; ++i, ++made) {
        auto l = std::make_unique<TItemLine>();
        l->P0().SetRef(TVektor { Extended(100 + 5 * i), 300, 0 });
        l->P1().SetRef(TVektor { Extended(105 + 5 * i), 300, 0 });
        k->AddElement(std::move(l));
    }
    To.AddElement(std::move(k));
    auto n = std::make_unique<TItemNut>();
    n->P1().SetRef(TVektor { 400, 100, 0 });
    To.AddElement(std::move(n));
    auto p = std::make_unique<TItemRT>();
    p->Width().SetValue(50);
    p->Height().SetValue(30);
    To.AddElement(std::move(p));
    auto loop = std::make_unique<TItemLoop>();
    loop->FinalValue().SetValue(2);
    loop->AddElement(std::make_unique<TItemBohrung>());
    To.AddElement(std::move(loop));
    // The 4 are the groove, the pocket, the loop and the drilling inside it, counted once however
    // many passes the loop makes.
    return made + 4;
}

std::unique_ptr<TItemPlatte> MakeDocument(int Items)
{
    RegisterOvItemTypes();
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(2800, 2070, 19);
    int made = 1;
    // The limit is checked only between sections, and each inner round adds 81 items (two groups
    // and 79), so the result overshoots slightly: 2500 gives 2516 and 10000 gives 10058.
    while (made < Items) {
        auto *g1 = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
        ++made;
        for (int j = 0; j < 10 && made < Items; ++j) {
            // Each group is handed to its parent before it is filled; the parent owns it, and the
            // returned pointer is only borrowed.
            auto *g2 = static_cast<TItemGruppe *>(g1->AddElement(std::make_unique<TItemGruppe>()));
            auto *g3 = static_cast<TItemGruppe *>(g2->AddElement(std::make_unique<TItemGruppe>()));
            made += 2 + AddSection(*g3, made);
        }
    }
    return board;
}

void BM_GeometryVisit(benchmark::State &State)
{
    const std::unique_ptr<TItemPlatte> board = MakeDocument(int(State.range(0)));
    // Done once ahead of the loop, so evaluating the parameters is not part of the time per visit.
    board->EvaluateAll(false);
    qint64 primitives = 0;
    for (auto _ : State) {
        // A fresh visitor per pass starts at zero; primitives gathers the counts of all passes, as
        // the items rate needs the total.
        TCountingVisitor v;
        v.VisitItem(board.get());
        benchmark::DoNotOptimize(v.Sum);
        primitives += v.Count;
    }
    State.SetItemsProcessed(primitives);
}
// Two sizes: the time per visit must grow linearly with the item count.
BENCHMARK(BM_GeometryVisit)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

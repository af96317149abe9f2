// A synthetic document of 10,000 items with 200 variables: groups three deep holding
// contour groups and loops whose parameters are expressions over the variables. Opening,
// a full evaluation, a visit of every item and saving are measured.

#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

constexpr int cItems = 10000;
constexpr int cVariables = 200;

std::unique_ptr<TItemPlatte> MakeDocument()
{
    RegisterGroupItemTypes();
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(2800, 2070, 19);
    QStringList vars;
    for (int v = 0; v < cVariables; ++v)
        vars.append(QStringLiteral("V%1=%2*2+DX/100").arg(v).arg(v));
    board->SetParams(vars);
    int made = 1;
    while (made < cItems) {
        auto *g1 = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
        ++made;
        for (int j = 0; j < 10 && made < cItems; ++j) {
            auto *g2 = static_cast<TItemGruppe *>(g1->AddElement(std::make_unique<TItemGruppe>()));
            g2->RotGrad().SetExpression(QStringLiteral("V%1/10").arg(made % cVariables));
            ++made;
            auto *g3 = static_cast<TItemGruppe *>(g2->AddElement(std::make_unique<TItemGruppe>()));
            ++made;
            for (int k = 0; k < 8 && made < cItems; ++k, ++made) {
                std::unique_ptr<TItemBase> item;
                if (k % 2 == 0) {
                    auto c = std::make_unique<TItemKontur>();
                    c->Diameter().SetExpression(QStringLiteral("V%1+8").arg(made % cVariables));
                    item = std::move(c);
                } else {
                    auto l = std::make_unique<TItemLoop>();
                    l->FinalValue().SetExpression(QStringLiteral("V%1").arg(made % cVariables));
                    item = std::move(l);
                }
                item->Position().PosX().SetExpression(QStringLiteral("V%1+_DimX/2").arg(k));
                item->Position().PosY().SetRefType(2);
                g3->AddElement(std::move(item));
            }
        }
    }
    return board;
}

struct TDoc {
    explicit TDoc(std::unique_ptr<TItemPlatte> ABoard)
        : Board(std::move(ABoard))
    {
    }
    std::unique_ptr<TItemPlatte> Board;
    TSimpleVariables Context;
    void Attach()
    {
        Context.PushVariables(&Board->ParamVariables(), QStringLiteral("Local"));
        Board->SetOnEvaluate(
            [this](IInterface *S, const QString &E, QVariant &R) { Context.Evaluate(S, E, R); });
    }
};

class TCounter : public TItemVisitorBase
{
public:
    int Count = 0;
    void VisitItemBase(TItemBase *) override { ++Count; }
};

QString SavedFile(QTemporaryDir &Dir)
{
    const QString name = Dir.filePath(QStringLiteral("bench.ldf"));
    auto board = MakeDocument();
    TStreamer s;
    s.SetSaveCompressed(true);
    s.CreateFile(name);
    s.WriteItem(board.get());
    s.CloseFile();
    return name;
}

void BM_Open(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString name = SavedFile(dir);
    FileFilterList();
    for (auto _ : State) {
        QString n = name;
        std::unique_ptr<TItemBase> item = FileFilterList().LoadFromFile(n);
        benchmark::DoNotOptimize(item.get());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_EvaluateAll(benchmark::State &State)
{
    TDoc doc { MakeDocument() };
    doc.Attach();
    for (auto _ : State) {
        doc.Context.Invalidate();
        doc.Board->EvaluateAll(false);
    }
    doc.Context.PopVariables();
}
BENCHMARK(BM_EvaluateAll)->Unit(benchmark::kMillisecond);

void BM_Visit(benchmark::State &State)
{
    TDoc doc { MakeDocument() };
    doc.Attach();
    doc.Board->EvaluateAll(false);
    for (auto _ : State) {
        TCounter counter;
        counter.VisitItem(doc.Board.get());
        benchmark::DoNotOptimize(counter.Count);
    }
    doc.Context.PopVariables();
}
BENCHMARK(BM_Visit)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &State)
{
    QTemporaryDir dir;
    auto board = MakeDocument();
    TLdfFileFilter filter;
    filter.SetSaveCompressed(1);
    for (auto _ : State) {
        QString name = dir.filePath(QStringLiteral("out.ldf"));
        filter.Export(name, board.get());
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace

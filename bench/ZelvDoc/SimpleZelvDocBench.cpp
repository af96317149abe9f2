// A workpiece document of 10,000 items handled through the simple document: opening a
// file (which evaluates the whole workpiece against its variables), recalculating after
// a variable changed, a batch of variable changes in one update bracket, and saving.
// The items: groups three deep, contour groups of lines, drillings; 200 variables.

#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

constexpr int cDocItems = 10000;
constexpr int cDocVariables = 200;

std::unique_ptr<TItemPlatte> MakeWorkpiece()
{
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(2800, 2070, 19);
    QStringList vars;
    for (int v = 0; v < cDocVariables; ++v)
        vars.append(QStringLiteral("V%1=%2+DX/100").arg(v).arg(v));
    board->SetParams(vars);
    int made = 0;
    const auto var = [&made] { return QStringLiteral("V%1").arg(made % cDocVariables); };
    while (made < cDocItems) {
        auto *g1 = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
        ++made;
        for (int j = 0; j < 4 && made < cDocItems; ++j) {
            auto *g2 = static_cast<TItemGruppe *>(g1->AddElement(std::make_unique<TItemGruppe>()));
            g2->RotGrad().SetExpression(var() + QStringLiteral("/10"));
            ++made;
            auto *g3 = static_cast<TItemGruppe *>(g2->AddElement(std::make_unique<TItemGruppe>()));
            ++made;
            for (int k = 0; k < 10 && made < cDocItems; ++k, ++made) {
                auto drill = std::make_unique<TItemBohrung>();
                drill->Pos().PosX().SetExpression(var() + QStringLiteral("*2"));
                drill->Diameter().SetExpression(QStringLiteral("8"));
                g3->AddElement(std::move(drill));
            }
            auto *k = static_cast<TItemKontur *>(g3->AddElement(std::make_unique<TItemKontur>()));
            ++made;
            for (int e = 0; e < 50 && made < cDocItems; ++e, ++made) {
                auto line = std::make_unique<TItemLine>();
                line->P1().PosX().SetExpression(var() + QStringLiteral("+%1").arg(e));
                k->AddElement(std::move(line));
            }
        }
    }
    return board;
}

struct TBenchFiles {
    TBenchFiles()
    {
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        Name = Dir.filePath(QStringLiteral("doc.ldf"));
        TSimpleZelvDoc doc;
        doc.SetItemPlatte(MakeWorkpiece());
        doc.SaveToFile(Name);
    }
    QTemporaryDir Dir;
    QString Name;
};

TBenchFiles &Files()
{
    static TBenchFiles files;
    return files;
}

void BM_DocumentOpen(benchmark::State &State)
{
    Files();
    for (auto _ : State) {
        TSimpleZelvDoc doc;
        QString name = Files().Name;
        benchmark::DoNotOptimize(doc.LoadFromFile(name));
    }
}
BENCHMARK(BM_DocumentOpen)->Unit(benchmark::kMillisecond);

void BM_DocumentRecalcAfterVariableChange(benchmark::State &State)
{
    QString name = Files().Name;
    TSimpleZelvDoc doc;
    doc.LoadFromFile(name);
    int n = 0;
    for (auto _ : State)
        doc.SetVarExpression(QStringLiteral("V7"), QString::number(++n % 50));
}
BENCHMARK(BM_DocumentRecalcAfterVariableChange)->Unit(benchmark::kMillisecond);

void BM_DocumentHundredChangesInOneBracket(benchmark::State &State)
{
    QString name = Files().Name;
    TSimpleZelvDoc doc;
    doc.LoadFromFile(name);
    int n = 0;
    for (auto _ : State) {
        doc.BeginUpdate();
        ++n;
        for (int i = 0; i < 100; ++i)
            doc.SetVarExpression(QStringLiteral("V%1").arg(i), QString::number(n % 50 + i));
        doc.EndUpdate();
    }
}
BENCHMARK(BM_DocumentHundredChangesInOneBracket)->Unit(benchmark::kMillisecond);

void BM_DocumentSave(benchmark::State &State)
{
    QString name = Files().Name;
    TSimpleZelvDoc doc;
    doc.LoadFromFile(name);
    const QString out = Files().Dir.filePath(QStringLiteral("out.ldf"));
    for (auto _ : State)
        benchmark::DoNotOptimize(doc.SaveToFile(out));
}
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond);

} // namespace

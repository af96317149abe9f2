// A machine of 16 tables with 4 edges each and one document per edge. A full table change
// (the four documents of one table replaced in one update bracket) generates that table's
// program only; changing every edge of the machine in one bracket gives one request per
// table. The requests fail at once (no post-processor), so the figures are those of the
// job list and the code handler, not of NC generation. Counter "requests": requests per
// change. Job-list files of a million lines show what reading them costs.

#include "Generator/OvBaseMachine.h"
#include "Geometry/EkKonturen.h"
#include "ItemTypes/OvConsoleTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "Joblist/OvConsoleOptimization.h"
#include "Joblist/OvJobListCodeHandlerImpl.h"
#include "Joblist/OvJoblistFiler.h"
#include "Joblist/OvJoblistImpl.h"
#include "Joblist/OvTableControlImpl.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDoc/OvZelvDocModule.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace
{
class TBenchEdge : public TEkInterfacedObject, public virtual IEdge
{
public:
    TBenchEdge(int Table, int Index, int Id)
        : FTable(Table)
        , FIndex(Index)
        , FId(Id)
    {
    }
    int TableIndex() const override { return FTable; }
    TVektor Position() const override { return TVektor { double(FTable - 1) * 1700.0 + (FIndex - 1) * 400.0, 0, 0 }; }
    int EdgeX() const override { return 0; }
    int EdgeY() const override { return 0; }
    int Counter() const override { return FCounter; }
    void SetCounter(int Value) override { FCounter = Value; }
    bool MirrorX() const override { return false; }
    void SetMirrorX(bool) override { }
    bool MirrorY() const override { return false; }
    void SetMirrorY(bool) override { }
    std::shared_ptr<IZelvDoc> GetPart(int Index) const override
    {
        return Index >= 1 && Index <= PartCount() ? FParts[size_t(Index - 1)] : nullptr;
    }
    void SetPart(int Index, std::shared_ptr<IZelvDoc> Value) override
    {
        if (Index > PartCount())
            SetPartCount(Index);
        FParts[size_t(Index - 1)] = std::move(Value);
    }
    int PartCount() const override { return int(FParts.size()); }
    void SetPartCount(int Value) override { FParts.resize(size_t(std::max(0, Value))); }
    TPartPlacement Placement(int) const override { return {}; }
    void SetPlacement(int, const TPartPlacement &) override { }
    int Id() const override { return FId; }
    QString Name() const override { return QStringLiteral("E%1").arg(FId); }
    const TKontur &Kontur() const override { return FKontur; }
    bool Visible() const override { return true; }
    int Code() const override { return FId; }
    int EdgeIndex() const override { return FIndex; }
    TFRect MakeRect(Extended OX, Extended OY, Extended DX, Extended DY) const override
    {
        const TVektor p = Position();
        return TFRect { TVektor { p.x + OX, p.y + OY, 0 }, TVektor { p.x + OX + DX, p.y + OY + DY, 0 } };
    }

private:
    int FTable, FIndex, FId;
    int FCounter = 0;
    std::vector<std::shared_ptr<IZelvDoc>> FParts;
    TKontur FKontur;
};

class TBenchEdgeFactory : public TEkNamedPersistent, public virtual IEdgeFactory
{
public:
    TBenchEdgeFactory()
    {
        for (int t = 1; t <= 16; ++t)
            for (int e = 1; e <= 4; ++e)
                FEdges.push_back(std::make_shared<TBenchEdge>(t, e, int(FEdges.size()) + 1));
    }
    std::shared_ptr<IEdge> GetEdge(int AIndex) override { return FEdges.at(size_t(AIndex - 1)); }
    int EdgeCount() const override { return int(FEdges.size()); }
    void AddClient(IInterface *AClient) override
    {
        if (auto *c = Supports<IEdgeFactoryClient>(AClient))
            c->EdgesChanged();
    }
    void RemoveClient(IInterface *) override { }

private:
    std::vector<std::shared_ptr<IEdge>> FEdges;
};

std::shared_ptr<IZelvDoc> BenchDocument()
{
    std::shared_ptr<TZelvDoc> doc = TZelvDoc::CreateInterfaced();
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(380, 600, 19);
    doc->SetItemPlatte(std::move(board));
    return doc;
}

struct TBenchMachine {
    TBenchMachine()
    {
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        Tables.SetTableCount(16);
        Joblist.SetTableControl(&Tables);
        Joblist.SetEdgeFactory(&Factory);
        Handler.OnGenerationFailed = [](int, const QString &) { };
        Handler.SetJoblist(&Joblist);
        for (int set = 0; set < 2; ++set)
            for (int i = 0; i < 64; ++i)
                Docs[set].push_back(BenchDocument());
        InJoblistUpdate(Joblist, [&] {
            for (int i = 1; i <= 64; ++i)
                Joblist.SetDocument(i, Docs[0][size_t(i - 1)]);
        });
    }
    ~TBenchMachine() { Handler.SetJoblist(nullptr); }
    TTableControl Tables;
    TBenchEdgeFactory Factory;
    TJoblist Joblist;
    TJoblistCodeHandler Handler { nullptr, false, [] { return std::unique_ptr<TMachine>(); } };
    std::vector<std::shared_ptr<IZelvDoc>> Docs[2];
};

void BM_FullTableChange(benchmark::State &State)
{
    TBenchMachine m;
    int round = 0;
    const int before = m.Handler.RequestsStarted();
    for (auto _ : State) {
        const int table = round % 16;
        const auto &docs = m.Docs[(round / 16 + 1) % 2];
        InJoblistUpdate(m.Joblist, [&] {
            for (int e = 1; e <= 4; ++e)
                m.Joblist.SetDocument(table * 4 + e, docs[size_t(table * 4 + e - 1)]);
        });
        ++round;
    }
    State.counters["requests"] = double(m.Handler.RequestsStarted() - before) / double(round);
}
BENCHMARK(BM_FullTableChange)->Unit(benchmark::kMicrosecond);

void BM_WholeMachineChange(benchmark::State &State)
{
    TBenchMachine m;
    int round = 0;
    const int before = m.Handler.RequestsStarted();
    for (auto _ : State) {
        const auto &docs = m.Docs[(round + 1) % 2];
        InJoblistUpdate(m.Joblist, [&] {
            for (int i = 1; i <= 64; ++i)
                m.Joblist.SetDocument(i, docs[size_t(i - 1)]);
        });
        ++round;
    }
    State.counters["requests"] = double(m.Handler.RequestsStarted() - before) / double(round);
}
BENCHMARK(BM_WholeMachineChange)->Unit(benchmark::kMicrosecond);

// Job-list files of a million lines, read into the 64 edges: 0, a million parts on one
// edge (refused at its edge line); 1, a million edge lines (refused at the first beyond
// the machine's edges); 2, every edge at the bound of parts (parts without documents,
// read whole). Counters: the file's size and the peak memory of the whole run.
void BM_JoblistFileLines(benchmark::State &State)
{
    TBenchMachine m;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.ovj"));
    QByteArray data;
    switch (State.range(0)) {
    case 0:
        data = "1,1000000,0,0,0,1\r\n";
        for (int k = 1; k <= 1000000; ++k)
            data += "1,1000000," + QByteArray::number(k) + ",part.ldf,600,400,19,0,0,0,\r\n";
        break;
    case 1:
        for (int e = 1; e <= 1000000; ++e)
            data += QByteArray::number(e) + ",0,0,0,0,0\r\n";
        break;
    default:
        for (int e = 1; e <= 64; ++e) {
            const QByteArray head = QByteArray::number(e) + "," + QByteArray::number(cMaxEdgeParts);
            data += head + ",0,0,0,1\r\n";
            for (int k = 1; k <= cMaxEdgeParts; ++k)
                data += head + "," + QByteArray::number(k) + "\r\n";
        }
        break;
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
        State.SkipWithError("cannot write the list");
        return;
    }
    out.close();
    const bool accepted = State.range(0) == 2;
    bool asExpected = true;
    for (auto _ : State) {
        try {
            TJoblistFiler().LoadFromFile(m.Joblist, file);
            asExpected = asExpected && accepted;
        } catch (const EJoblistError &) {
            asExpected = asExpected && !accepted;
        }
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    State.counters["file_MB"] = double(data.size()) / (1024.0 * 1024.0);
    State.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
    if (!asExpected)
        State.SkipWithError(accepted ? "the list at the bound was refused" : "the hostile list was taken");
}
BENCHMARK(BM_JoblistFileLines)->DenseRange(0, 2)->ArgName("kind")->Unit(benchmark::kMillisecond);

// A job list of 100 parts on one edge, all naming one document of 20,000 drillings:
// kind 0 reads the list (the document read once and written out once, each part a copy
// read from those bytes);
// kind 1 loads the document anew for every part, as each part once read its file. Run
// each kind in a process of its own (--benchmark_filter) for its peak memory. Counters:
// the document's size and the peak memory of the whole run.
void BM_JoblistOneDocumentManyParts(benchmark::State &State)
{
    TBenchMachine m;
    TZelvDocFactory factory;
    m.Joblist.SetZelvDocFactory(&factory);
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("Bohrbild.ldf"));
    {
        std::shared_ptr<TZelvDoc> doc = TZelvDoc::CreateInterfaced();
        doc->ItemPlatte()->SetSize(2800, 2070, 19);
        for (int i = 0; i < 20000; ++i) {
            auto drilling = std::make_unique<TItemBohrung>();
            drilling->Pos().SetRef({ 10.0 + (i % 200) * 13.5, 10.0 + (i / 200) * 20.0, 0 });
            doc->ItemPlatte()->AddElement(std::move(drilling));
        }
        if (!doc->SaveToFile(document)) {
            State.SkipWithError("cannot write the document");
            return;
        }
    }
    const QString file = dir.filePath(QStringLiteral("list.ovj"));
    QByteArray data = "1,100,0,0,0,1\r\n";
    for (int k = 1; k <= 100; ++k)
        data += "1,100," + QByteArray::number(k) + ",\"" + document.toUtf8() + "\",,,,,,,\r\n";
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
        State.SkipWithError("cannot write the list");
        return;
    }
    out.close();
    bool loaded = true;
    for (auto _ : State) {
        try {
            if (State.range(0) == 0) {
                TJoblistFiler().LoadFromFile(m.Joblist, file);
            } else {
                const std::shared_ptr<IEdge> edge = m.Joblist.GetEdge(1);
                edge->SetPartCount(100);
                for (int k = 1; k <= 100; ++k)
                    edge->SetPart(k, m.Joblist.LoadDocument(document));
            }
        } catch (const EJoblistError &e) {
            loaded = false;
            State.SkipWithError(qPrintable(e.Message()));
            break;
        }
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    State.counters["document_MB"] = double(QFileInfo(document).size()) / (1024.0 * 1024.0);
    State.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
    benchmark::DoNotOptimize(loaded);
    m.Joblist.SetZelvDocFactory(nullptr);
}
BENCHMARK(BM_JoblistOneDocumentManyParts)->DenseRange(0, 1)->ArgName("kind")->Unit(benchmark::kMillisecond)->Iterations(1);

// One 2,500 mm table with 12 consoles travelling over all of it; four panels of 600 mm
// side by side, each asking for 10 cups in two columns (40 cups in all).
// With Publish set, every placement is also published to a receiver of the console info
// server (as the control link's console positions receive it).
class TBenchConsoleInfo : public TEkInterfacedObject, public virtual IConsoleInfo
{
public:
    TBenchConsoleInfo() { Info.SetAutoAdjust(true); }
    void SetConsolePos(int Index, double Value) override { Info.SetConsolePos(Index, Value); }
    void SetSaugerPos(int C, int Index, double Value) override { Info.SetSaugerPos(C, Index, Value); }
    void SetSaugerTyp(int C, int Index, qint32 Value) override { Info.SetSaugerTyp(C, Index, Value); }
    void ClearConsoles() override { Info.ClearConsoles(); }
    void ClearSauger(int C) override { Info.ClearSauger(C); }
    void BeginUpdate() override { Info.BeginUpdate(); }
    void EndUpdate() override { Info.EndUpdate(); }
    void SetSaugerPosCount(int C, int Value) override { Info.SetSaugerPosCount(C, Value); }
    TConsoleInfoImpl Info;
};

void BM_ConsolePlacement(benchmark::State &State)
{
    const bool publish = State.range(0) != 0;
    TBenchConsoleInfo receiver;
    if (publish)
        ConsoleInfoServer().AddClient(&receiver);
    TConsoleOptimizer o;
    std::vector<TConsoleOptimizer::TConsole> consoles;
    for (int i = 0; i < 12; ++i) {
        TConsoleOptimizer::TConsole c;
        c.RangeXMin = 0;
        c.RangeXMax = 2500;
        c.DefPosX = 2500.0 * i / 11;
        c.MinX = 40;
        c.MaxX = 40;
        consoles.push_back(c);
    }
    TConsoleOptimizer::TTableRef table;
    table.MaxXPos = 2500;
    table.ConCount = 12;
    o.SetConsoles({ table }, consoles);
    bool placed = true;
    for (auto _ : State) {
        o.Initialize();
        for (int p = 0; p < 4; ++p) {
            TConsoleOptimizer::TWorkPanel panel;
            panel.ID = p + 1;
            panel.PMin = TVektor { 20.0 + p * 620.0, 50, 0 };
            panel.PMax = TVektor { 620.0 + p * 620.0, 1250, 0 };
            QStringList cups;
            for (int k = 0; k < 10; ++k)
                cups << QStringLiteral("%1 12 %2 %3 0 0").arg(k + 1).arg(k < 5 ? 100 : 500).arg(100 + (k % 5) * 250);
            o.AddPanel(panel, cups);
        }
        placed = o.Optimize() && placed;
        if (publish)
            o.UpdateInfoServer();
        benchmark::DoNotOptimize(o.Console(0).PosX);
    }
    if (publish)
        ConsoleInfoServer().RemoveClient(&receiver);
    if (!placed)
        State.SkipWithError("no placement");
}
BENCHMARK(BM_ConsolePlacement)->Arg(0)->Arg(1)->ArgName("publish")->Unit(benchmark::kMicrosecond);
} // namespace

// Import and export of large workpieces:
// - DXF import ("Standard") of a drawing of 100,000 entities, 10,000 of them lines of one
//   contour in one block, drawn in reverse chain order;
// - XML write of a 10,000-item workpiece, its read, and a bare QXmlStreamReader scan of
//   the same file for comparison;
// - DXF export of the same workpiece.

#include "ImportExport/DXF/OvDxfExport.h"
#include "ImportExport/DXF/OvDxfSupport1.h"
#include "ImportExport/XML/OvItemVisitorXml.h"
#include "ImportExport/XML/OvXmlImport.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvItemTypes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

// Times large workpieces going into and out of DXF and XML, beside the cost of making the items
// alone. Helpers put a DXF drawing together from code and value pairs, or build a workpiece in
// memory that is exported directly or first saved as XML and read back. Input is made before the
// timed loop, except where making it is what is measured. Each benchmark that uses files holds its
// own QTemporaryDir, which must outlive the loop because its destructor removes the files. Item
// types are registered before items are made.
constexpr int cEntities = 100000;
constexpr int cChained = 10000;
constexpr int cItems = 10000;

// A DXF file is a run of pairs, the group code on one line and its value on the next, so a value
// with a line break in it would shift every pair after it.
void Group(QByteArray &S, int Code, const QByteArray &Value)
{
    S += QByteArray::number(Code) + "\n" + Value + "\n";
}

// The colour stands on the entity itself. QByteArray::number writes a decimal point whatever the
// locale, and its default six significant digits are enough for the coordinates used here, such as
// 4999.5.
void LineEntity(QByteArray &S, double X0, double Y0, double X1, double Y1, int Color)
{
    Group(S, 0, "LINE");
    Group(S, 8, "5");
    Group(S, 62, QByteArray::number(Color));
    Group(S, 10, QByteArray::number(X0));
    Group(S, 20, QByteArray::number(Y0));
    Group(S, 30, "0");
    Group(S, 11, QByteArray::number(X1));
    Group(S, 21, QByteArray::number(Y1));
    Group(S, 31, "0");
}

// Others counts the loose circles and lines. Its default takes off the 10,000 chained lines and 2
// more for the outline and the INSERT; the 89,998 left bring the total to 100,000, the circle
// inside the block not counted.
QString WriteLargeDrawing(const QTemporaryDir &Dir, int Others = cEntities - cChained - 2)
{
    QByteArray s;
    Group(s, 0, "SECTION");
    Group(s, 2, "BLOCKS");
    Group(s, 0, "BLOCK");
    Group(s, 2, "CHAIN");
    Group(s, 10, "0");
    Group(s, 20, "0");
    // Centred on the block's origin, where the zigzag begins: its line for i = 0 runs from (0, 0)
    // to (0.5, 3), the next back down to (1, 0).
    Group(s, 0, "CIRCLE");
    Group(s, 62, "2");
    Group(s, 10, "0");
    Group(s, 20, "0");
    Group(s, 40, "5");
    // A zigzag of lines, each starting where the one before ended, written last first.
    for (int i = cChained - 1; i >= 0; --i)
        LineEntity(s, i * 0.5, (i % 2) * 3.0, (i + 1) * 0.5, ((i + 1) % 2) * 3.0, 1);
    Group(s, 0, "ENDBLK");
    Group(s, 0, "ENDSEC");
    Group(s, 0, "SECTION");
    Group(s, 2, "ENTITIES");
    Group(s, 0, "LWPOLYLINE");
    Group(s, 62, "7");
    Group(s, 39, "-19");
    // Group 90 is the vertex count and must agree with the four corners written below; the 1 in
    // group 70 closes the outline, so the first corner is not repeated.
    Group(s, 90, "4");
    Group(s, 70, "1");
    for (const auto &[x, y] : { std::pair { 0, 0 }, { 6000, 0 }, { 6000, 3000 }, { 0, 3000 } }) {
        Group(s, 10, QByteArray::number(x));
        Group(s, 20, QByteArray::number(y));
    }
    Group(s, 0, "INSERT");
    Group(s, 2, "CHAIN");
    // Shifts the chain to x 100 to 5100 and y 100 to 103, inside the 6000 by 3000 outline.
    Group(s, 10, "100");
    Group(s, 20, "100");
    // Even i gives a circle, odd i a line, with a new row every 5,000: i = 5000 is a circle at
    // (10, 11), i = 5001 a line from (1, 1) to (21, 1).
    for (int i = 0; i < Others; ++i) {
        if (i % 2 == 0) {
            Group(s, 0, "CIRCLE");
            Group(s, 62, "5");
            Group(s, 39, "-10");
            Group(s, 10, QByteArray::number(10 + i % 5000));
            Group(s, 20, QByteArray::number(10 + i / 5000));
            Group(s, 40, "4");
        } else {
            LineEntity(s, i % 5000, i / 5000, i % 5000 + 20, i / 5000, 1);
        }
    }
    Group(s, 0, "ENDSEC");
    Group(s, 0, "EOF");
    const QString path = Dir.filePath(QStringLiteral("large.dxf"));
    // Closed on return, so the data is written out before the caller opens the path.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(s);
    return path;
}

// Makes exactly cItems items below the board: a pass adds a group, a contour, six lines and two
// drillings, ten in all, so 1,000 passes give 10,000. The caller owns the board.
std::unique_ptr<TItemPlatte> MakeWorkpiece()
{
    RegisterOvItemTypes();
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(2800, 2070, 19);
    int made = 0;
    while (made < cItems) {
        // The pointers g and k do not own their items; they serve only to hang children below
        // them.
        auto *g = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
        ++made;
        auto *k = static_cast<TItemKontur *>(g->AddElement(std::make_unique<TItemKontur>()));
        k->Diameter().SetExpression(QStringLiteral("8+2"));
        ++made;
        // The bound on made would cut the last group short if cItems were no multiple of ten. Each
        // line starts where the one before ended, from x 0 to 60.
        for (int i = 0; i < 6 && made < cItems; ++i, ++made) {
            auto l = std::make_unique<TItemLine>();
            l->P0().SetRef({ 10.0 * i, 20, 0 });
            l->P1().SetRef({ 10.0 * (i + 1), 20, 0 });
            k->AddElement(std::move(l));
        }
        for (int i = 0; i < 2 && made < cItems; ++i, ++made) {
            auto d = std::make_unique<TItemBohrung>();
            // The position follows the running count: the first group drills at x 38 and 39, the
            // second at 48 and 49, and the values repeat after 1,000 items.
            d->Pos().SetRef({ 30.0 + made % 1000, 40, 0 });
            d->Diameter().SetValue(8);
            d->Depth().SetValue(12);
            g->AddElement(std::move(d));
        }
    }
    return board;
}

// A pass covers reading the file, building the board and freeing it, since the board dies at the
// end of the loop body.
void BM_DxfImportLargeDrawing(benchmark::State &State)
{
    RegisterOvItemTypes();
    QTemporaryDir dir;
    const QString path = WriteLargeDrawing(dir);
    for (auto _ : State) {
        std::unique_ptr<TItemBase> board = TDxfFileFilter1::ImportWith(path, {});
        benchmark::DoNotOptimize(board.get());
    }
}
BENCHMARK(BM_DxfImportLargeDrawing)->Unit(benchmark::kMillisecond);

// The chained block alone: the chaining of its 10,000 lines into one contour.
void BM_DxfImportChainedBlock(benchmark::State &State)
{
    RegisterOvItemTypes();
    QTemporaryDir dir;
    // Zero drops only the loose circles and lines; the outline, the INSERT and the circle in the
    // block stay.
    const QString path = WriteLargeDrawing(dir, 0);
    for (auto _ : State) {
        std::unique_ptr<TItemBase> board = TDxfFileFilter1::ImportWith(path, {});
        benchmark::DoNotOptimize(board.get());
    }
}
BENCHMARK(BM_DxfImportChainedBlock)->Unit(benchmark::kMillisecond);

// What making the items costs by itself: 100,000 items of the kinds the drawing gives.
void BM_CreateItemsOfTheDrawing(benchmark::State &State)
{
    RegisterOvItemTypes();
    for (auto _ : State) {
        auto board = std::make_unique<TItemPlatte>();
        // Half the count, because each pass adds two items.
        for (int i = 0; i < cEntities / 2; ++i) {
            board->AddElement(std::make_unique<TItemLine>());
            board->AddElement(std::make_unique<TItemBohrung>());
        }
        benchmark::DoNotOptimize(board.get());
    }
}
BENCHMARK(BM_CreateItemsOfTheDrawing)->Unit(benchmark::kMillisecond);

// The same items made while a parsed drawing is held in memory. Loading the file and a LoadFromIni
// call per line fall inside the timing too, so the difference from BM_CreateItemsOfTheDrawing is
// not the effect of memory alone.
void BM_CreateItemsWithDrawingLoaded(benchmark::State &State)
{
    RegisterOvItemTypes();
    QTemporaryDir dir;
    const QString path = WriteLargeDrawing(dir);
    for (auto _ : State) {
        TDxfFile file;
        file.LoadFromFile(path);
        auto board = std::make_unique<TItemPlatte>();
        for (int i = 0; i < cEntities / 2; ++i) {
            auto l = std::make_unique<TItemLine>();
            l->LoadFromIni(QString());
            board->AddElement(std::move(l));
            board->AddElement(std::make_unique<TItemBohrung>());
        }
        benchmark::DoNotOptimize(board.get());
    }
}
BENCHMARK(BM_CreateItemsWithDrawingLoaded)->Unit(benchmark::kMillisecond);

// One board serves all passes; each takes a new visitor, walks the board, then saves over the same
// file.
void BM_XmlWrite(benchmark::State &State)
{
    auto board = MakeWorkpiece();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.OvLdx"));
    for (auto _ : State) {
        TItemVisitorXml w(-1);
        w.VisitItem(board.get());
        w.SaveToFile(path);
    }
}
BENCHMARK(BM_XmlWrite)->Unit(benchmark::kMillisecond);

// Runs untimed, and its board is freed before the reading starts. The path is good only as long as
// Dir lives.
QString WriteXmlFile(const QTemporaryDir &Dir)
{
    auto board = MakeWorkpiece();
    const QString path = Dir.filePath(QStringLiteral("r.OvLdx"));
    TItemVisitorXml w(-1);
    w.VisitItem(board.get());
    w.SaveToFile(path);
    return path;
}

void BM_XmlRead(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString path = WriteXmlFile(dir);
    for (auto _ : State) {
        TXmlPanelLoader loader;
        auto board = loader.LoadPanel(path);
        benchmark::DoNotOptimize(board.get());
    }
}
BENCHMARK(BM_XmlRead)->Unit(benchmark::kMillisecond);

// Adds up the attributes of all start elements, so that the result depends on the whole parse. The
// reader's atEnd is also true after an error, which ends the loop on malformed input.
qint64 XmlBareScan(const QString &Path)
{
    QFile f(Path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader r(&f);
    qint64 n = 0;
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement)
            n += r.attributes().size();
    }
    return n;
}

void BM_XmlBareScan(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString path = WriteXmlFile(dir);
    for (auto _ : State)
        benchmark::DoNotOptimize(XmlBareScan(path));
}
BENCHMARK(BM_XmlBareScan)->Unit(benchmark::kMillisecond);

// The read against the bare scan, taken in turns in the same run so that the load of
// the machine weighs on both alike: the counter "ratio" is read time over scan time.
void BM_XmlReadOverBareScan(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString path = WriteXmlFile(dir);
    double scan = 0;
    double read = 0;
    for (auto _ : State) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(XmlBareScan(path));
        // Ends the scan and starts the read, so no time falls between the two.
        const auto t1 = std::chrono::steady_clock::now();
        {
            // The inner braces free the board and the loader before t2 is taken, which counts
            // their destruction as read time.
            TXmlPanelLoader loader;
            auto board = loader.LoadPanel(path);
            benchmark::DoNotOptimize(board.get());
        }
        const auto t2 = std::chrono::steady_clock::now();
        scan += std::chrono::duration<double, std::milli>(t1 - t0).count();
        read += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(State.iterations());
    State.counters["scan_ms"] = scan / n;
    State.counters["read_ms"] = read / n;
    // The ratio of the sums, not a mean of ratios per pass: 200 ms of scan and 600 ms of read give
    // 3.
    State.counters["ratio"] = scan > 0 ? read / scan : 0;
}
BENCHMARK(BM_XmlReadOverBareScan)->Unit(benchmark::kMillisecond);

// What making the workpiece's items costs by itself (part of every read).
void BM_CreateWorkpieceItems(benchmark::State &State)
{
    for (auto _ : State) {
        auto board = MakeWorkpiece();
        benchmark::DoNotOptimize(board.get());
    }
}
BENCHMARK(BM_CreateWorkpieceItems)->Unit(benchmark::kMillisecond);

void BM_DxfExport(benchmark::State &State)
{
    auto board = MakeWorkpiece();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.dxf"));
    for (auto _ : State) {
        // Settings and omissions are made anew, so no pass starts with what the one before left in
        // them.
        TDxfImportSettings s;
        s.UseBlocks = true;
        TExportOmissions omitted;
        TDxfFileFilter1::ExportWith(path, board.get(), s, omitted);
    }
}
BENCHMARK(BM_DxfExport)->Unit(benchmark::kMillisecond);

} // namespace

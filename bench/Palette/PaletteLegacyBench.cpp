// Reading an old palette file (".pal"): 25 to 1,000 pages each claiming 65,535 buttons
// of which the file holds none (a file of a few kilobytes), and one page holding 512
// to 4,096 buttons (the most a palette may hold). The time per page and per button stays the same as the file grows:
// the reader looks up only what the file holds, each section at once, and the palette
// storage finds each page and item at once. Also writing such a file, and reading a
// palette file (XML) of up to 16,384 buttons on one page, and showing 256 to 4,096
// buttons in a palette frame.

#include "Common/Gui/RCustomPalette.h"
#include "Common/OvCustomPaletteStorage.h"
#include "Editor/OvPaletteActionTypes.h"
#include "Editor/OvPaletteLegacyFile.h"
#include "ItemTypes/OvItemTypes.h"

#include <QFile>
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

QString WritePaletteBenchFile(const QTemporaryDir &Dir, const QByteArray &Text)
{
    const QString name = Dir.filePath(QStringLiteral("bench.pal"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(Text) != Text.size())
        qFatal("cannot write %s", qPrintable(name));
    return name;
}

void ReadPaletteBenchFile(benchmark::State &State, const QString &Name)
{
    for (auto _ : State) {
        TCustomPaletteStorage storage;
        ReadLegacyPalette(storage, Name, {});
        benchmark::DoNotOptimize(storage.PageCount());
    }
}

// Pages claiming the most buttons a page may have, holding none.
void BM_LegacyPaletteClaimedButtons(benchmark::State &State)
{
    const int pages = static_cast<int>(State.range(0));
    QByteArray text = "[Pages]\r\nCount=" + QByteArray::number(pages) + "\r\n";
    for (int i = 0; i < pages; ++i)
        text += "[Page" + QByteArray::number(i) + "]\r\nCaption=Seite\r\nCount=65535\r\n";
    const QTemporaryDir dir;
    const QString name = WritePaletteBenchFile(dir, text);
    ReadPaletteBenchFile(State, name);
    State.counters["bytes"] = static_cast<double>(text.size());
    State.counters["s/page"] = benchmark::Counter(static_cast<double>(pages),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_LegacyPaletteClaimedButtons)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// One page holding its buttons: insert-file buttons with a caption and a picture.
void BM_LegacyPaletteHeldButtons(benchmark::State &State)
{
    const int buttons = static_cast<int>(State.range(0));
    QByteArray text = "[Pages]\r\nCount=1\r\n[Page0]\r\nCount=" + QByteArray::number(buttons) + "\r\n";
    for (int j = 1; j <= buttons; ++j)
        text += "[Page0-" + QByteArray::number(j) + "]\r\nItemtype=-1\r\nCaption=Teil " + QByteArray::number(j)
            + "\r\nGlyph=teil.bmp\r\nFileName=Teil" + QByteArray::number(j) + ".ldf\r\n";
    const QTemporaryDir dir;
    const QString name = WritePaletteBenchFile(dir, text);
    ReadPaletteBenchFile(State, name);
    State.counters["bytes"] = static_cast<double>(text.size());
    State.counters["s/button"] = benchmark::Counter(static_cast<double>(buttons),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_LegacyPaletteHeldButtons)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

// A storage of one page holding the buttons, as an old palette file of them reads.
void FillPaletteBenchStorage(TCustomPaletteStorage &Storage, int Buttons)
{
    Storage.SetPageCount(1);
    Storage.SetPageItemCount(0, Buttons);
    for (int j = 0; j < Buttons; ++j) {
        TInsertFileAction action;
        action.setText(QStringLiteral("Teil %1").arg(j + 1));
        action.SetImageFile(QStringLiteral("teil.bmp"));
        action.SetFileName(QStringLiteral("Teil%1.ldf").arg(j + 1));
        Storage.StorePageItem(0, j, &action);
    }
}

// The palette file (XML) of one page holding its buttons, read and every button made,
// as the editor and ovpal do; no bound on the buttons in all applies to this form.
void BM_PaletteFileHeldButtons(benchmark::State &State)
{
    const int buttons = static_cast<int>(State.range(0));
    const QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("bench.plt"));
    {
        TCustomPaletteStorage storage;
        FillPaletteBenchStorage(storage, buttons);
        storage.SaveStorage(name);
    }
    for (auto _ : State) {
        TCustomPaletteStorage storage;
        storage.LoadStorage(name);
        for (int j = 0; j < storage.GetPageItemCount(0); ++j)
            storage.ReleaseItem(storage.LoadPageItem(0, j));
    }
    State.counters["s/button"] = benchmark::Counter(static_cast<double>(buttons),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_PaletteFileHeldButtons)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(16384)
    ->Unit(benchmark::kMillisecond);

// Writing an old palette file of one page holding its buttons (ovpal convert to ".pal").
void BM_LegacyPaletteWriteButtons(benchmark::State &State)
{
    const int buttons = static_cast<int>(State.range(0));
    const QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("bench.pal"));
    TCustomPaletteStorage storage;
    FillPaletteBenchStorage(storage, buttons);
    for (auto _ : State)
        WriteLegacyPalette(storage, name);
    State.counters["s/button"] = benchmark::Counter(static_cast<double>(buttons),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_LegacyPaletteWriteButtons)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

// A palette frame showing a storage of one page holding the buttons, as the editor
// shows a palette it loaded: pages, buttons, their names and pictures.
void BM_PaletteFrameHeldButtons(benchmark::State &State)
{
    const int buttons = static_cast<int>(State.range(0));
    QObject owner;
    TCustomPaletteStorage storage(&owner);
    FillPaletteBenchStorage(storage, buttons);
    for (auto _ : State) {
        TFrCustomPalette palette;
        palette.SetStorage(&storage);
        // What the event loop does next (layouts, polish) belongs to showing the palette.
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(palette.PageCount());
    }
    State.counters["s/button"] = benchmark::Counter(static_cast<double>(buttons),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_PaletteFrameHeldButtons)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterOvItemTypes();
    RegisterPaletteActionTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

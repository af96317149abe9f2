// A machine file of many magazines: the sample machine with N, 2N and 4N plate
// magazines more (each with its twelve places), loaded from its text form. The objects
// of a unit load in time linear in their number: the time per magazine (the counter
// "s_per_magazine") stays flat from N to 4N.

#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace
{

// The sample machine's text with Count copies of its plate magazine, each with an
// identifier and number of its own.
QByteArray MachineWithMagazines(int Count)
{
    QFile file(QStringLiteral(OV_SAMPLE_MACHINE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    const qsizetype begin = text.indexOf("  object TCircularMagazine");
    const qsizetype end = text.indexOf("  end\r\n", begin) + 7;
    const QByteArray magazine = text.mid(begin, end - begin);
    QByteArray more;
    for (int i = 0; i < Count; ++i)
        more += QByteArray(magazine)
                    .replace("'MAG_1'", QByteArray("'MAG_B") + QByteArray::number(i) + '\'')
                    .replace("MagazineNr = 1", QByteArray("MagazineNr = ") + QByteArray::number(i + 2));
    return text.left(end) + more + text.mid(end);
}

void BM_MachineFileOfMagazines(benchmark::State &State)
{
    static const bool registered = [] {
        RegisterCfgMachineFileClasses();
        return true;
    }();
    (void)registered;
    const int count = static_cast<int>(State.range(0));
    const QByteArray data = MachineWithMagazines(count);
    for (auto _ : State) {
        std::unique_ptr<TAbstractMachine> machine = LoadMachineData(data, QStringLiteral("bench.OvMDF"));
        benchmark::DoNotOptimize(machine.get());
    }
    // Seconds per magazine loaded.
    State.counters["s_per_magazine"] = benchmark::Counter(
        double(count) * double(State.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MachineFileOfMagazines)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace

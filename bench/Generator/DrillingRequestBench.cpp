// The whole generation of a document with many vertical drillings through the request,
// as the program and ovgen run it: a 1500 × 1200 × 19 panel with 5,000 to 40,000
// drillings of diameter 8 (the sample machine's dowel drill) at uniformly random places
// between 20 and 1480 in X and 20 and 1180 in Y, evaluated and generated with the sample
// machine (its files in a temporary configuration folder). Counters: the program's
// drilling strokes (blocks that call the drilling cycle) and the process's peak memory;
// the label: the start of the program's SHA-256 digest.
// Its own main: the tool palette's entries are actions, which need the GUI application.

#include "Generator/OvBaseMachineReg.h"
#include "Generator/OvNcGenerator.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "Postprocessors/PpValmor.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sys/resource.h>

namespace
{
// The sample machine in a configuration folder of its own: App/Bench.ini selects it,
// Conf/ holds its files.
class TBenchSampleMachine
{
public:
    TBenchSampleMachine()
    {
        const QDir dir(FDir.path());
        dir.mkpath(QStringLiteral("App"));
        dir.mkpath(QStringLiteral("Conf"));
        for (const char *name : { "Sample.OvMDF", "Sample.OvTCF", "Sample.OvTLS", "Sample.INI" })
            QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/config/") + QLatin1String(name),
                dir.filePath(QStringLiteral("Conf/")) + QLatin1String(name));
        QFile ini(dir.filePath(QStringLiteral("App/Bench.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(
                "[Machines]\r\nList=Sample\r\nSelected=0\r\n[Sample]\r\nKennung=Sample.OvMDF\r\n"
                "Tools=Sample.OvTLS\r\nConfig=Sample.OvTCF\r\nIni=Sample.INI\r\nPostprocessor="
                "16\r\nExt=SPF\r\n");
        ini.close();
        GlobalConfigInitialize(dir.filePath(QStringLiteral("App/Bench")));
        GlbCfgList()->SetWriteProtected(true);
    }
    ~TBenchSampleMachine() { GlobalConfigFinalize(); }
    TBenchSampleMachine(const TBenchSampleMachine &) = delete;
    TBenchSampleMachine &operator=(const TBenchSampleMachine &) = delete;

private:
    QTemporaryDir FDir;
};

std::unique_ptr<TItemPlatte> BenchDrilledPanel(int Count)
{
    auto board = std::make_unique<TItemPlatte>();
    board->Par().FName = QStringLiteral("Bohrbild");
    board->SetPanel(std::make_unique<TItemPanel>());
    board->Panel()->Dim().X().SetValue(1500);
    board->Panel()->Dim().Y().SetValue(1200);
    board->Panel()->Dim().Z().SetValue(19);
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> x(20, 1480);
    std::uniform_real_distribution<double> y(20, 1180);
    for (int i = 0; i < Count; ++i) {
        auto *d = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
        d->SetSide(0);
        // Whole tenths of a millimetre, as drawn.
        d->Pos().SetRef(
            TVektor { std::round(x(random) * 10) / 10, std::round(y(random) * 10) / 10, 0 });
        d->Diameter().SetValue(8);
        d->Depth().SetValue(12);
    }
    return board;
}

void BenchEvaluate(TItemPlatte &Board)
{
    TSimpleVariables context;
    context.PushVariables(&Board.ParamVariables(), QStringLiteral("Local"));
    Board.SetOnEvaluate([&context](IInterface *Sender, const QString &E, QVariant &R) {
        context.Evaluate(Sender, E, R);
    });
    Board.EvaluateAll(false);
    Board.SetOnEvaluate({});
    context.PopVariables();
}

double BenchPeakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_GenerateRandomDrillings(benchmark::State &State)
{
    const TBenchSampleMachine machine;
    const int count = static_cast<int>(State.range(0));
    qint64 strokes = 0;
    QByteArray digest;
    for (auto _ : State) {
        State.PauseTiming();
        std::unique_ptr<TItemPlatte> board = BenchDrilledPanel(count);
        State.ResumeTiming();
        BenchEvaluate(*board);
        TGenerationRec rec({ board.get() }, false, TMachineRegister::CreateAktMachine());
        rec.SetFileName(QStringLiteral("Bohrbild.ldf"));
        rec.Generate();
        State.PauseTiming();
        if (!rec.Succeeded())
            State.SkipWithError(rec.Failure().toStdString().c_str());
        strokes = 0;
        for (const QString &line : rec.NcCode())
            if (line.contains(QLatin1String("OV_BORINGVER")))
                ++strokes;
        // The program's digest, printed as the label: a faster generation that keeps the
        // program keeps it.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString &line : rec.NcCode()) {
            hash.addData(line.toUtf8());
            hash.addData(QByteArrayView("\n"));
        }
        digest = hash.result().toHex().left(16);
        State.ResumeTiming();
    }
    State.SetLabel("program " + digest.toStdString());
    State.counters["strokes"] = static_cast<double>(strokes);
    State.counters["peak_MB"] = BenchPeakMegabytes();
}
BENCHMARK(BM_GenerateRandomDrillings)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterCfgMachineFileClasses();
    RegisterCfgToolActionClasses();
    RegisterPostprocessors();
    InstallToolLoaderFactory();
    FileFilterList();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

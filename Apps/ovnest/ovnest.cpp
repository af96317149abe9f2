// ovnest: the guillotine optimiser from the command line.
//
//   ovnest gcut FILE [--stages 0|2|3] [--rotate] [--time-limit MS]
//   ovnest run PARTS.xprt|PARTS.csv [--stock STOCK.csv] [--ini APP.ini] [--seed N]
//              [--time-limit MS] [--sheets] OUT.xpln

#include "Common/EkInifilesExt.h"
#include "Common/OvCountLimits.h"
#include "Common/OvFileRead.h"
#include "Common/OvToolMain.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "Nesting/OvCutListFiles.h"
#include "Nesting/OvGcutProblem.h"
#include "Nesting/OvGuillotinePatterns.h"
#include "Nesting/OvNestingHandler.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace
{

const char *const OvNestUsage
    = "Usage: ovnest gcut FILE [--stages 0|2|3] [--rotate] [--time-limit MS]\n"
      "       ovnest run PARTS.xprt|PARTS.csv [--stock STOCK.csv] [--ini APP.ini] [--seed N]\n"
      "                  [--time-limit MS] [--sheets] OUT.xpln\n"
      "\n"
      "gcut    solves the single-sheet problem of FILE: the number of pieces; the sheet's\n"
      "        length and width; per piece its length, width and value. Any number of\n"
      "        copies of a piece may be cut; cuts are guillotine cuts without kerf.\n"
      "        --stages 0   any number of stages (the default)\n"
      "        --stages 2|3 at most two or three stages; the first cuts run across the\n"
      "                     whole sheet, and the last stage may trim a piece (the trim\n"
      "                     cut is not counted as a stage)\n"
      "        --rotate     pieces may be turned by 90 degrees\n"
      "        --time-limit MS  ends the search after MS milliseconds with the best\n"
      "                     layout found\n"
      "        Prints \"value V\", then \"optimal\" when the programme proved that no\n"
      "        layout is better or \"best-found\", then \"ms T\", then \"X Y L W\" per piece.\n"
      "\n"
      "run     nests the part list PARTS (a part list \".xprt\" or a cut-list CSV) on stock\n"
      "        sheets and writes the cut plan OUT.xpln.\n"
      "        --stock STOCK.csv  stock sheets in the rows of the material database\n"
      "        --ini APP.ini      the nesting settings (section \"CutConfig\"); defaults\n"
      "                           without it\n"
      "        --seed N           the optimiser's seed (the same seed gives the same plan)\n"
      "        --time-limit MS    the time the whole nesting may take: the optimiser's runs\n"
      "                           share it, and once it has passed each run ends with its\n"
      "                           first layout (a long nesting tells its progress on\n"
      "                           standard error every 10 seconds)\n"
      "        --sheets           also writes one sheet document per sheet beside OUT:\n"
      "                           OUT1.ldf, OUT2.ldf ... numbered across materials\n"
      "        Prints per material \"MATERIAL sheets=N used=U efficiency=E cuts=C\n"
      "        length=L ignored=I\": the sheets, the sheets used less the largest spare\n"
      "        piece, the share of the usable area the parts cover, the saw cuts and their\n"
      "        length in mm, the pieces no sheet took. A nesting that fails writes nothing.\n"
      "\n"
      "Exit codes: 0 success, 1 a file cannot be read or written, 2 usage.\n";

// While it lives, writes "ovnest: N s" to standard error every ten seconds: a long
// nesting tells it is still at work (the optimiser's own progress calls do not come
// while it lays out one plan).
class TProgressTicker
{
public:
    TProgressTicker()
        : FThread([this] {
            std::unique_lock<std::mutex> lock(FLock);
            int seconds = 0;
            while (!FDone.wait_for(lock, std::chrono::seconds(cSeconds), [this] { return FStop; })) {
                seconds += cSeconds;
                std::fprintf(stderr, "ovnest: %d s\n", seconds);
            }
        })
    {
    }
    ~TProgressTicker()
    {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FStop = true;
        }
        FDone.notify_all();
        FThread.join();
    }
    TProgressTicker(const TProgressTicker &) = delete;
    TProgressTicker &operator=(const TProgressTicker &) = delete;

private:
    static constexpr int cSeconds = 10;
    std::mutex FLock;
    std::condition_variable FDone;
    bool FStop = false;
    std::thread FThread;
};

int OvNestUsageError(const QString &Text)
{
    std::fprintf(stderr, "ovnest: %s\n%s", qPrintable(Text), OvNestUsage);
    return 2;
}

int RunGcut(const QStringList &Args)
{
    QString file;
    int stages = 0;
    bool rotate = false;
    qint64 timeLimit = -1;
    for (int i = 0; i < Args.size(); ++i) {
        const QString &a = Args[i];
        if (a == QLatin1String("--rotate")) {
            rotate = true;
        } else if (a == QLatin1String("--stages") || a == QLatin1String("--time-limit")) {
            if (i + 1 >= Args.size())
                return OvNestUsageError(QStringLiteral("%1 needs a value").arg(a));
            bool ok = false;
            const qint64 v = Args[++i].toLongLong(&ok);
            if (a == QLatin1String("--stages")) {
                if (!ok || (v != 0 && v != 2 && v != 3))
                    return OvNestUsageError(QStringLiteral("--stages takes 0, 2 or 3"));
                stages = static_cast<int>(v);
            } else {
                if (!ok || v < 0)
                    return OvNestUsageError(QStringLiteral("--time-limit takes milliseconds"));
                timeLimit = v;
            }
        } else if (a.startsWith(QLatin1String("--")) || !file.isEmpty()) {
            return OvNestUsageError(QStringLiteral("unexpected argument %1").arg(a));
        } else {
            file = a;
        }
    }
    if (file.isEmpty())
        return OvNestUsageError(QStringLiteral("gcut needs a FILE"));

    TGcutProblem problem;
    QString error;
    if (!ReadGcutProblem(file, problem, error)) {
        std::fprintf(stderr, "ovnest: %s\n", qPrintable(error));
        return 1;
    }
    for (TGuillotinePiece &piece : problem.Pieces)
        piece.CanRotate = rotate;

    QElapsedTimer clock;
    clock.start();
    TGuillotinePatterns patterns(problem.Length, problem.Width, problem.Pieces, stages);
    if (timeLimit >= 0)
        patterns.SetStopRequest([&clock, timeLimit] { return clock.elapsed() >= timeLimit; });
    const TGuillotineSolution solution = patterns.Solve();
    const qint64 ms = clock.elapsed();

    std::printf("value %lld\n%s\nms %lld\n", static_cast<long long>(solution.Value),
        solution.Optimal ? "optimal" : "best-found", static_cast<long long>(ms));
    for (const TGuillotinePlacement &p : solution.Placements)
        std::printf("%lld %lld %lld %lld\n", static_cast<long long>(p.X),
            static_cast<long long>(p.Y), static_cast<long long>(p.Length),
            static_cast<long long>(p.Width));
    return 0;
}

int RunNesting(const QStringList &Args)
{
    QStringList files;
    QString stockFile;
    QString iniFile;
    bool seedGiven = false;
    int seed = 0;
    int timeLimit = -1;
    bool sheets = false;
    for (int i = 0; i < Args.size(); ++i) {
        const QString &a = Args[i];
        if (a == QLatin1String("--sheets")) {
            sheets = true;
        } else if (a == QLatin1String("--stock") || a == QLatin1String("--ini") || a == QLatin1String("--seed")
            || a == QLatin1String("--time-limit")) {
            if (i + 1 >= Args.size())
                return OvNestUsageError(QStringLiteral("%1 needs a value").arg(a));
            const QString v = Args[++i];
            bool ok = true;
            if (a == QLatin1String("--stock")) {
                stockFile = v;
            } else if (a == QLatin1String("--ini")) {
                iniFile = v;
            } else if (a == QLatin1String("--seed")) {
                seed = v.toInt(&ok);
                seedGiven = true;
                if (!ok)
                    return OvNestUsageError(QStringLiteral("--seed takes an integer"));
            } else {
                timeLimit = v.toInt(&ok);
                if (!ok || timeLimit < 0)
                    return OvNestUsageError(QStringLiteral("--time-limit takes milliseconds"));
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            return OvNestUsageError(QStringLiteral("unexpected argument %1").arg(a));
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        return OvNestUsageError(QStringLiteral("run needs PARTS and OUT.xpln"));
    const QString partsFile = files[0];
    const QString outFile = files[1];
    if (QFileInfo(outFile).suffix().compare(QLatin1String("xpln"), Qt::CaseInsensitive) != 0)
        return OvNestUsageError(QStringLiteral("the cut plan is written to a \".xpln\" file"));

    try {
        TCutConfig config;
        if (!iniFile.isEmpty()) {
            if (!QFileInfo::exists(iniFile))
                throw Exception(QStringLiteral("%1: Datei nicht gefunden").arg(iniFile));
            CheckSettingsFile(iniFile);
            TMemIniFile ini(iniFile);
            config.LoadFromIni(ini);
            // The default sheet, as the stock sheets, must fit a machine table.
            const std::pair<const char *, Extended> sheet[] = {
                { "DefDimX", config.DefDimX }, { "DefDimY", config.DefDimY }, { "DefDimZ", config.DefDimZ } };
            for (const auto &[key, value] : sheet)
                if (!std::isfinite(static_cast<double>(value)) || std::fabs(static_cast<double>(value)) > cMaxBoardSize)
                    throw Exception(QStringLiteral("%1: [CutConfig] %2=%3 mm ist größer als %4 mm")
                                        .arg(iniFile, QLatin1String(key))
                                        .arg(static_cast<double>(value))
                                        .arg(cMaxBoardSize));
        }
        if (seedGiven)
            config.RandomSeed = seed;
        if (timeLimit >= 0)
            config.TimeToWaitForOptimum = timeLimit;
        std::unique_ptr<TCutPartList> parts;
        if (QFileInfo(partsFile).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
            parts = LoadCutPartListFromCsv(partsFile);
        } else {
            parts = std::make_unique<TCutPartList>();
            LoadCutPartListFromFile(*parts, partsFile);
        }
        TCutStockList stock;
        if (!stockFile.isEmpty())
            LoadCutStockListFromCsv(stock, stockFile);
        TCutSolution solution;
        // The runs share the deadline; a long nesting says it is still at work.
        std::optional<std::chrono::steady_clock::time_point> deadline;
        if (timeLimit > 0)
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimit);
        {
            const TProgressTicker ticker;
            TNestingHandler::HandlePartList(config, &stock, *parts, solution, {}, deadline);
        }
        // All or nothing: the sheet documents are written into a folder beside the plan
        // first, and only when every one of them and the plan are written do they replace
        // the old ones (a full disk part-way through keeps the old sheets and plan).
        const QFileInfo out(outFile);
        std::unique_ptr<QTemporaryDir> staging;
        QStringList written;
        if (sheets) {
            RegisterOvItemTypes();
            InstallSimpleVariablesFactory();
            staging = std::make_unique<QTemporaryDir>(out.dir().filePath(QStringLiteral(".ovnest-XXXXXX")));
            if (!staging->isValid())
                throw Exception(QStringLiteral("%1: %2").arg(out.absolutePath(), staging->errorString()));
            TNestingHandler::HandleSolution(
                solution, config.ToolType, QDir(staging->path()).filePath(out.completeBaseName()), written);
            for (const QString &file : written) {
                const QString target = out.dir().filePath(QFileInfo(file).fileName());
                if (const QFileInfo info(target); info.exists() && !info.isFile())
                    throw Exception(NotARegularFileText(target));
            }
        }
        SaveCutSolutionToFile(solution, outFile, config.UseRelativePathNames);
        for (const QString &file : written) {
            const QString target = out.dir().filePath(QFileInfo(file).fileName());
            if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) != 0)
                throw Exception(QStringLiteral("%1: %2").arg(target, qt_error_string(errno)));
        }
        for (int m = 0; m < solution.MaterialCount(); ++m) {
            TCutPlanList *list = solution.GetMaterial(m);
            int ignored = 0;
            for (int i = 0; i < list->IgnoredCount(); ++i)
                ignored += list->IgnoredList()->GetParts(i)->Needed();
            std::printf("%s sheets=%d used=%.2f efficiency=%.3f cuts=%d length=%.1f ignored=%d\n",
                qUtf8Printable(solution.GetMaterialName(m)), list->Count(), static_cast<double>(list->UsedSheets()),
                static_cast<double>(list->Efficiency()), list->CutCount(), static_cast<double>(list->CutLength()),
                ignored);
        }
    } catch (const Exception &e) {
        std::fprintf(stderr, "ovnest: %s\n", qUtf8Printable(e.Message()));
        return 1;
    }
    return 0;
}

} // namespace

static int ToolMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    InstallFileFilters();
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(OvNestUsage, stdout);
        return 0;
    }
    if (args.isEmpty())
        return OvNestUsageError(QStringLiteral("no command"));
    const QString command = args.takeFirst();
    if (command == QLatin1String("gcut"))
        return RunGcut(args);
    if (command == QLatin1String("run"))
        return RunNesting(args);
    return OvNestUsageError(QStringLiteral("unknown command %1").arg(command));
}

int main(int argc, char *argv[])
{
    return RunToolMain("ovnest", argc, argv, ToolMain);
}

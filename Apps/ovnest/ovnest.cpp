// ovnest: the guillotine optimiser from the command line.
//
//   ovnest gcut FILE [--stages 0|2|3] [--rotate] [--time-limit MS]

#include "Nesting/OvGcutProblem.h"
#include "Nesting/OvGuillotinePatterns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace
{

const char *const OvNestUsage
    = "Usage: ovnest gcut FILE [--stages 0|2|3] [--rotate] [--time-limit MS]\n"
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
      "Exit codes: 0 success, 1 the file cannot be read, 2 usage.\n";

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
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
    return OvNestUsageError(QStringLiteral("unknown command %1").arg(command));
}

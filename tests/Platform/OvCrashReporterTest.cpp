#include "Platform/OvCrashReporter.h"

#include "Common/EkCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace
{

QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The death tests run in a fresh process of this program; the parent names the report
// file through the environment, so that the child writes where the parent looks.
// Only the parent makes the folder (the child is killed and could not remove its own).
class TDeathReport
{
public:
    explicit TDeathReport(const char *name)
        : FVariable(QByteArray("OV_CRASH_REPORT_") + name)
    {
        if (!qEnvironmentVariableIsSet(FVariable.constData())) {
            FDir.emplace();
            qputenv(FVariable.constData(), QFile::encodeName(FDir->filePath(name)));
        }
        FFile = QFile::decodeName(qgetenv(FVariable.constData()));
    }
    ~TDeathReport()
    {
        if (FDir)
            qunsetenv(FVariable.constData());
    }
    const QString &File() const { return FFile; }

private:
    QByteArray FVariable;
    std::optional<QTemporaryDir> FDir;
    QString FFile;
};

TEST(CrashReporter, ReportOfTheMomentCarriesReasonStackAndAttachments)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("docs/bugreport.txt")); // folder made
    TCrashReporter reporter;
    QStringList shown;
    reporter.ShowReport = [&shown](const QString &file) { shown << file; };

    reporter.ReportBug(); // no report file: nothing written, nothing shown
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(reporter.WriteReport(QStringLiteral("x")));

    reporter.SetReportFile(report);
    int owner1 = 0, owner2 = 0, owner3 = 0;
    reporter.RegisterReportHandler(&owner1, [](const ICrashReporter::TAttach &attach) {
        attach(QStringLiteral("/data/bugreport.rec"), QStringLiteral("bugreport.rec"));
    });
    reporter.RegisterReportHandler(&owner2, [](const ICrashReporter::TAttach &attach) {
        attach(QStringLiteral("/data/gone.txt"), QStringLiteral("gone.txt"));
    });
    reporter.RegisterReportHandler(
        &owner3, [](const ICrashReporter::TAttach &) { throw Exception("kein Zugriff"); });
    reporter.UnregisterReportHandler(&owner2);

    reporter.ReportBug();
    ASSERT_EQ(shown, QStringList { report });
    const QString text = ReadText(report);
    EXPECT_TRUE(text.contains(QStringLiteral("Reason: bug report of the user")));
    EXPECT_TRUE(text.contains(QStringLiteral("Call stack:\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("bugreport.rec = /data/bugreport.rec")));
    EXPECT_FALSE(text.contains(QStringLiteral("gone.txt")));
    // A failing handler is noted; the report is still made.
    EXPECT_TRUE(text.contains(QStringLiteral("kein Zugriff")));

    // On a worker the handlers of the main thread's modules are not asked.
    QString onWorker;
    std::thread worker([&] { onWorker = reporter.BuildReport(QStringLiteral("worker")); });
    worker.join();
    EXPECT_TRUE(onWorker.contains(QStringLiteral("Reason: worker")));
    EXPECT_FALSE(onWorker.contains(QStringLiteral("bugreport.rec")));
}

// What an installed signal handler promises: which function runs, with which of the flags
// a program chooses. The C library adds flags of its own (SA_RESTORER with its return
// trampoline) that say nothing about the handler.
struct TSignalDisposition {
    void *Handler;
    int Flags;
    bool operator==(const TSignalDisposition &) const = default;
};

TSignalDisposition Disposition(int Signal)
{
    struct sigaction action {
    };
    sigaction(Signal, nullptr, &action);
    constexpr int chosen = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER | SA_RESTART
        | SA_NOCLDSTOP | SA_NOCLDWAIT;
    void *handler = (action.sa_flags & SA_SIGINFO) ? reinterpret_cast<void *>(action.sa_sigaction)
                                                   : reinterpret_cast<void *>(action.sa_handler);
    return { handler, action.sa_flags & chosen };
}

TEST(CrashReporter, InstalledItServesTheStoreAndGivesEverythingBack)
{
    const int signals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
    std::vector<TSignalDisposition> before;
    for (const int signal : signals)
        before.push_back(Disposition(signal));
    stack_t altBefore {};
    sigaltstack(nullptr, &altBefore);
    ASSERT_EQ(CrashReporter(), nullptr);
    {
        TCrashReporter reporter;
        reporter.Install();
        EXPECT_EQ(CrashReporter(), &reporter);
        for (size_t i = 0; i < std::size(signals); ++i) {
            SCOPED_TRACE(signals[i]);
            const TSignalDisposition during = Disposition(signals[i]);
            EXPECT_NE(during.Handler, before[i].Handler);
            // Run once, on the reporter's own stack, so that a stack overflow is reported.
            EXPECT_EQ(during.Flags & (SA_ONSTACK | SA_RESETHAND), SA_ONSTACK | SA_RESETHAND);
        }

        TCrashReporter second;
        EXPECT_THROW(second.Install(), EAssertionFailed); // one reporter at a time
        EXPECT_EQ(CrashReporter(), &reporter);
    } // freeing uninstalls
    EXPECT_EQ(CrashReporter(), nullptr);
    for (size_t i = 0; i < std::size(signals); ++i) {
        SCOPED_TRACE(signals[i]);
        EXPECT_EQ(Disposition(signals[i]), before[i]);
    }
    stack_t altAfter {};
    sigaltstack(nullptr, &altAfter);
    EXPECT_EQ(altAfter.ss_sp, altBefore.ss_sp);
    EXPECT_EQ(altAfter.ss_size, altBefore.ss_size);
    EXPECT_EQ(altAfter.ss_flags, altBefore.ss_flags);
}

TEST(CrashReporterDeathTest, FatalSignalWritesAReportAndStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TDeathReport death("signal.txt");
    const QString &report = death.File();
    EXPECT_EXIT(
        {
            TCrashReporter reporter;
            reporter.SetReportFile(report);
            reporter.Install();
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const QString text = ReadText(report);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Crash report\nReason: fatal signal 11 (SIGSEGV)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Call stack:\n")));
}

TEST(CrashReporterDeathTest, UncaughtExceptionIsNamedInTheReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TDeathReport death("exception.txt");
    const QString &report = death.File();
    EXPECT_EXIT(
        {
            TCrashReporter reporter;
            reporter.SetReportFile(report);
            reporter.Install();
            try {
                throw Exception("Maschinendatei defekt");
            } catch (...) {
                std::terminate();
            }
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const QString text = ReadText(report);
    EXPECT_TRUE(text.contains(QStringLiteral("Reason: uncaught exception: Maschinendatei defekt")))
        << text.toStdString();
}

// A report never replaces the one before: that one is kept under a name with its time,
// whether the new report comes from the bug-report command or from a fatal signal.
TEST(CrashReporter, EveryReportIsKept)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("bugreport.txt"));
    EXPECT_TRUE(KeptReportName(report).isEmpty()); // nothing to keep yet
    TCrashReporter reporter;
    reporter.ShowReport = [](const QString &) {};
    reporter.SetReportFile(report);
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(reporter.WriteReport(QStringLiteral("report %1").arg(i)));
    const QStringList kept
        = QDir(dir.path()).entryList({ QStringLiteral("bugreport-*.txt") }, QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), 2) << kept.join(u' ').toStdString();
    QStringList reasons;
    for (const QString &name : kept)
        reasons << ReadText(dir.filePath(name)).section(u'\n', 1, 1);
    reasons.sort();
    EXPECT_EQ(reasons, (QStringList { QStringLiteral("Reason: report 1"), QStringLiteral("Reason: report 2") }));
    EXPECT_TRUE(ReadText(report).contains(QStringLiteral("Reason: report 3")));
}

TEST(CrashReporterDeathTest, FatalSignalKeepsTheReportBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TDeathReport death("keep.txt");
    const QString &report = death.File();
    // Written once, by the parent: the child runs this test again up to EXPECT_EXIT.
    if (!QFileInfo::exists(report)) {
        QFile earlier(report);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier report\n");
    }
    EXPECT_EXIT(
        {
            TCrashReporter reporter;
            reporter.SetReportFile(report);
            reporter.Install();
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_TRUE(ReadText(report).startsWith(QStringLiteral("Crash report\n")));
    const QFileInfo info(report);
    const QStringList kept = info.dir().entryList({ QStringLiteral("keep-*.txt") }, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadText(info.dir().filePath(kept.front())), QStringLiteral("earlier report\n"));
}

} // namespace

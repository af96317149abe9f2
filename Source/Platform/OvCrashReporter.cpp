#include "Platform/OvCrashReporter.h"

#include "Common/EkAppUtils.h"
#include "Common/EkCommon.h"
#include "Common/OvFileSave.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace
{

constexpr int cFatalSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr int cMaxFrames = 64;

// What the signal handler may touch: set on the main thread while no report runs.
struct sigaction gPrevious[std::size(cFatalSignals)];
char gReportPath[4096];
char gKeepPath[4096]; // where a fatal signal first moves the report already there
stack_t gPreviousAltStack;
alignas(16) char gAltStack[128 * 1024]; // a stack overflow still gets its report
std::terminate_handler gPreviousTerminate = nullptr;
TCrashReporter *gInstalled = nullptr;

const char *SignalName(int Signal)
{
    switch (Signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// Only async-signal-safe calls from here to the end of OnFatalSignal.
void WriteAll(int Fd, const char *Text, size_t Size)
{
    while (Size > 0) {
        const ssize_t written = write(Fd, Text, Size);
        if (written <= 0)
            return;
        Text += written;
        Size -= size_t(written);
    }
}

void WriteText(int Fd, const char *Text)
{
    WriteAll(Fd, Text, std::strlen(Text));
}

void WriteNumber(int Fd, int Value)
{
    char digits[16];
    int n = 0;
    unsigned v = Value < 0 ? 0u - unsigned(Value) : unsigned(Value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < int(sizeof digits));
    if (Value < 0)
        WriteText(Fd, "-");
    while (n > 0)
        WriteAll(Fd, &digits[--n], 1);
}

extern "C" void OnFatalSignal(int Signal)
{
    if (gReportPath[0] != '\0') {
        if (gKeepPath[0] != '\0')
            rename(gReportPath, gKeepPath); // the report before this one is kept
        const int fd = open(gReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            WriteText(fd, "Crash report\nReason: fatal signal ");
            WriteNumber(fd, Signal);
            WriteText(fd, " (");
            WriteText(fd, SignalName(Signal));
            WriteText(fd, ")\n\nCall stack:\n");
            void *frames[cMaxFrames];
            backtrace_symbols_fd(frames, backtrace(frames, cMaxFrames), fd);
            close(fd);
        }
    }
    // The handler was reset on entry: the signal now ends the process as it would have.
    raise(Signal);
}

[[noreturn]] void OnTerminate()
{
    QString reason = QStringLiteral("uncaught exception");
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const Exception &error) {
            reason += QStringLiteral(": ") + error.Message();
        } catch (const std::exception &error) {
            reason += QStringLiteral(": ") + QString::fromLocal8Bit(error.what());
        } catch (...) {
        }
    } else
        reason = QStringLiteral("terminate without an exception");
    if (gInstalled) {
        try {
            gInstalled->WriteReport(reason);
        } catch (...) { // the process ends anyway; the report is what could be written
        }
    }
    // The report is written: abort without a second one from the signal handler.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

QStringList CallStack()
{
    void *frames[cMaxFrames];
    const int count = backtrace(frames, cMaxFrames);
    const std::unique_ptr<char *, decltype(&std::free)> symbols(
        backtrace_symbols(frames, count), &std::free);
    QStringList result;
    if (symbols)
        for (int i = 0; i < count; ++i)
            result.append(QString::fromLocal8Bit(symbols.get()[i]));
    return result;
}

// Copies a path into a buffer the signal handler reads; a name that does not fit would be
// another file and is left empty.
void PublishPath(char (&Buffer)[4096], const QString &Path)
{
    const QByteArray bytes = QFile::encodeName(Path);
    if (!Path.isEmpty() && bytes.size() < qsizetype(sizeof Buffer))
        std::memcpy(Buffer, bytes.constData(), size_t(bytes.size()) + 1);
    else
        Buffer[0] = '\0';
}

} // namespace

QString KeptReportName(const QString &ReportFile)
{
    const QFileInfo report(ReportFile);
    if (ReportFile.isEmpty() || !report.exists())
        return QString();
    const QString stem = report.dir().filePath(report.completeBaseName() + u'-'
        + report.lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString suffix = report.suffix().isEmpty() ? QString() : u'.' + report.suffix();
    QString name = stem + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + u'-' + QString::number(n) + suffix;
    return name;
}

namespace
{

void ShowReportFile(const QString &FileName)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(FileName)))
        return;
    // Without a desktop that opens it the user still learns where the report is.
    QMessageBox::information(QApplication::activeWindow(),
        QCoreApplication::translate("TCrashReporter", "Fehlerbericht"),
        QCoreApplication::translate("TCrashReporter", "Der Fehlerbericht wurde geschrieben:\n%1")
            .arg(QDir::toNativeSeparators(FileName)));
}

} // namespace

TCrashReporter::TCrashReporter()
{
    ShowReport = ShowReportFile;
}

TCrashReporter::~TCrashReporter()
{
    Uninstall();
}

void TCrashReporter::SetReportFile(const QString &FileName)
{
    FReportFile = FileName;
    if (FInstalled)
        PublishReportFile();
}

void TCrashReporter::PublishReportFile()
{
    // The signal handler cannot create folders: the report's folder is made now.
    if (!FReportFile.isEmpty())
        QDir().mkpath(QFileInfo(FReportFile).absolutePath());
    PublishPath(gReportPath, FReportFile);
    // Nor can it choose a free name for the report already there.
    PublishPath(gKeepPath, KeptReportName(FReportFile));
}

void TCrashReporter::ReportBug()
{
    if (WriteReport(QStringLiteral("bug report of the user")) && ShowReport)
        ShowReport(FReportFile);
}

void TCrashReporter::RegisterReportHandler(const void *Owner, THandler Handler)
{
    UnregisterReportHandler(Owner);
    FHandlers.push_back(THandlerEntry { Owner, std::move(Handler) });
}

void TCrashReporter::UnregisterReportHandler(const void *Owner)
{
    std::erase_if(FHandlers, [Owner](const THandlerEntry &e) { return e.Owner == Owner; });
}

QString TCrashReporter::BuildReport(const QString &Reason)
{
    QStringList lines;
    lines << QStringLiteral("Crash report") << QStringLiteral("Reason: ") + Reason
          << QStringLiteral("Time: ") + QDateTime::currentDateTime().toString(Qt::ISODate)
          << QStringLiteral("Program: ") + QCoreApplication::applicationFilePath()
          << QStringLiteral("Version: ") + TVersionInfo::FileVersion() << QString()
          << QStringLiteral("Call stack:");
    lines << CallStack();

    // A handler may unregister another while it runs: ask a copy of the list. The
    // handlers belong to modules of the main thread: a report made on a worker (an
    // exception nobody caught there) does without their files.
    QStringList attached;
    const bool mainThread = !QCoreApplication::instance()
        || QThread::currentThread() == QCoreApplication::instance()->thread();
    const std::vector<THandlerEntry> handlers
        = mainThread ? FHandlers : std::vector<THandlerEntry>();
    for (const THandlerEntry &entry : handlers) {
        try {
            entry.Handler([&attached](const QString &FileName, const QString &Name) {
                attached << Name + QStringLiteral(" = ") + FileName;
            });
        } catch (const Exception &error) {
            attached << QStringLiteral("(a handler failed: ") + error.Message() + u')';
        } catch (const std::exception &error) {
            attached << QStringLiteral("(a handler failed: ") + QString::fromLocal8Bit(error.what())
                    + u')';
        }
    }
    if (!attached.isEmpty())
        lines << QString() << QStringLiteral("Attachments:") << attached;
    return lines.join(u'\n') + u'\n';
}

bool TCrashReporter::WriteReport(const QString &Reason)
{
    if (FReportFile.isEmpty())
        return false;
    const QString text = BuildReport(Reason);
    QDir().mkpath(QFileInfo(FReportFile).absolutePath());
    // Every report is kept: the one before moves to a name with its time.
    if (const QString kept = KeptReportName(FReportFile); !kept.isEmpty())
        QFile::rename(FReportFile, kept);
    const bool written = SaveFileContent(FReportFile, text.toUtf8()).isEmpty();
    if (FInstalled)
        PublishReportFile();
    return written;
}

void TCrashReporter::Install()
{
    EK_ASSERT(gInstalled == nullptr);
    gInstalled = this;
    FInstalled = true;
    PublishReportFile();
    // The first backtrace loads the unwinder, which allocates: not inside a handler.
    void *warm[1];
    backtrace(warm, 1);

    stack_t alt {};
    alt.ss_sp = gAltStack;
    alt.ss_size = sizeof gAltStack;
    sigaltstack(&alt, &gPreviousAltStack);
    for (size_t i = 0; i < std::size(cFatalSignals); ++i) {
        struct sigaction action {
        };
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_ONSTACK | SA_RESETHAND;
        sigaction(cFatalSignals[i], &action, &gPrevious[i]);
    }
    gPreviousTerminate = std::set_terminate(OnTerminate);
    CrashReporter() = this;
}

void TCrashReporter::Uninstall()
{
    if (!FInstalled)
        return;
    std::set_terminate(gPreviousTerminate);
    for (size_t i = 0; i < std::size(cFatalSignals); ++i)
        sigaction(cFatalSignals[i], &gPrevious[i], nullptr);
    sigaltstack(&gPreviousAltStack, nullptr);
    gReportPath[0] = '\0';
    gKeepPath[0] = '\0';
    if (CrashReporter() == this)
        CrashReporter() = nullptr;
    gInstalled = nullptr;
    FInstalled = false;
}

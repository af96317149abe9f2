#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

std::unique_ptr<QTemporaryDir> &FuzzFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// Readers report damaged input through exceptions; their warnings would only slow the
// fuzzer down and bury its own output. Fatal messages still end the run.
void QuietMessages(QtMsgType Type, const QMessageLogContext &, const QString &Message)
{
    if (Type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(Message));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *Argc, char ***Argv)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = { name, nullptr };
    (void)Argc;
    (void)Argv;
    // The readers must not see or change the settings of the user running the fuzzer.
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(QuietMessages);
    static QCoreApplication app(argc, argv);
    FuzzFolder() = std::make_unique<QTemporaryDir>();
    if (!FuzzFolder()->isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder\n");
        std::abort();
    }
    return 0;
}

QString FuzzInputFile(const QByteArray &Data, const QString &FileName)
{
    const QString path = QDir(FuzzFolder()->path()).filePath(FileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(Data) != Data.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

QList<QByteArray> FuzzParts(const QByteArray &Data, int Count)
{
    static const QByteArray cut = "\n--8<--\n";
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() < Count - 1) {
        const qsizetype at = Data.indexOf(cut, from);
        if (at < 0)
            break;
        parts.append(Data.mid(from, at - from));
        from = at + cut.size();
    }
    parts.append(Data.mid(from));
    while (parts.size() < Count)
        parts.append(QByteArray());
    return parts;
}

// The replay driver of a fuzz target: feeds every file of the folders (or the files)
// named on the command line to LLVMFuzzerTestOneInput once, in name order. A crash or
// sanitizer report ends the process and fails the test; an input that runs longer than
// the time limit (--timeout=SECONDS, default 60) ends it with the file's name. A folder
// that does not exist is skipped with a note (outside seed folders may be absent).

#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{

char CurrentInput[4096];

void OnTimeout(int)
{
    static const char text[] = "fuzz replay: time limit exceeded on ";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, text, sizeof text - 1);
    n = write(STDERR_FILENO, CurrentInput, std::strlen(CurrentInput));
    n = write(STDERR_FILENO, "\n", 1);
    _exit(2);
}

bool Replay(const QString &Path, unsigned Timeout)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz replay: cannot read %s\n", qPrintable(Path));
        return false;
    }
    const QByteArray data = file.readAll();
    std::snprintf(CurrentInput, sizeof CurrentInput, "%s", qPrintable(Path));
    alarm(Timeout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(data.constData()),
        size_t(data.size()));
    alarm(0);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    unsigned timeout = 60;
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--timeout=")))
            timeout = arg.mid(10).toUInt();
        else
            inputs.append(arg);
    }
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "Usage: %s [--timeout=SECONDS] FOLDER|FILE...\n", argv[0]);
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    std::signal(SIGALRM, OnTimeout);
    int count = 0;
    bool ok = true;
    for (const QString &input : inputs) {
        const QFileInfo info(input);
        if (info.isDir()) {
            const QFileInfoList files
                = QDir(input).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QFileInfo &f : files) {
                ok = Replay(f.filePath(), timeout) && ok;
                ++count;
            }
        } else if (info.isFile()) {
            ok = Replay(input, timeout) && ok;
            ++count;
        } else {
            std::printf("fuzz replay: %s not present, skipped\n", qPrintable(input));
        }
    }
    std::printf("fuzz replay: %d inputs\n", count);
    return ok ? 0 : 1;
}

#pragma once
// A pair of connected pseudo-terminals made by socat, for the serial devices' tests: what
// is written to one end is read at the other. Ready is false when socat is missing.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class TPtyPair
{
public:
    explicit TPtyPair(const QString &Dir, const QString &Prefix = QStringLiteral("scanner"))
        : A(QDir(Dir).filePath(Prefix + "-a"))
        , B(QDir(Dir).filePath(Prefix + "-b"))
    {
        const QString socat = QStandardPaths::findExecutable("socat");
        if (socat.isEmpty())
            return;
        FProcess.start(socat, { "pty,raw,echo=0,link=" + A, "pty,raw,echo=0,link=" + B });
        Ready = QTest::qWaitFor([&] { return QFileInfo::exists(A) && QFileInfo::exists(B); }, 10000);
    }
    ~TPtyPair()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(3000))
            FProcess.kill();
        FProcess.waitForFinished(3000);
    }
    TPtyPair(const TPtyPair &) = delete;
    TPtyPair &operator=(const TPtyPair &) = delete;
    QString A, B;
    bool Ready = false;

private:
    QProcess FProcess;
};

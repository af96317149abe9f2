#pragma once
// A command-line program run as a user runs it: its exit code and what it wrote.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct TToolRun {
    int Code = -1;
    QString Out;
    QString Err;
    bool Crashed = false; // ended by a signal (or killed when it did not end in time)
};

// Runs the program with those arguments and waits for its end; the test fails when it
// does not end within the time given.
inline TToolRun RunTool(const QString &Exe, const QStringList &Args, int TimeoutMs = 60000)
{
    QProcess p;
    // Programs with a GUI application warn on standard error when the session has no
    // private runtime folder (a plain ctest run outside a desktop session): one of their own.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        p.setProcessEnvironment(environment);
    }
    p.start(Exe, Args);
    EXPECT_TRUE(p.waitForFinished(TimeoutMs))
        << Exe.toStdString() << ' ' << Args.join(QLatin1Char(' ')).toStdString();
    const bool finished = p.state() == QProcess::NotRunning;
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
             QString::fromUtf8(p.readAllStandardError()), !finished || p.exitStatus() == QProcess::CrashExit };
}

inline TToolRun RunTool(const char *Exe, const QStringList &Args, int TimeoutMs = 60000)
{
    return RunTool(QString::fromLocal8Bit(Exe), Args, TimeoutMs);
}

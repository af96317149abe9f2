#pragma once
// A command-line program run as a user runs it: its exit code and what it wrote.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct TToolRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// Runs the program with those arguments and waits for its end; the test fails when it
// does not end within the time given.
inline TToolRun RunTool(const QString &Exe, const QStringList &Args, int TimeoutMs = 60000)
{
    QProcess p;
    p.start(Exe, Args);
    EXPECT_TRUE(p.waitForFinished(TimeoutMs))
        << Exe.toStdString() << ' ' << Args.join(QLatin1Char(' ')).toStdString();
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
             QString::fromUtf8(p.readAllStandardError()) };
}

inline TToolRun RunTool(const char *Exe, const QStringList &Args, int TimeoutMs = 60000)
{
    return RunTool(QString::fromLocal8Bit(Exe), Args, TimeoutMs);
}

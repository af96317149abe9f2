// The ovscript command: output of WriteLn, the Exception class, error reports with
// row and column on standard error and the exit codes.

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct TToolResult {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

class TOvScriptTool : public ::testing::Test
{
protected:
    TToolResult Run(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral(OVSCRIPT_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    QString Write(const QString &name, const QString &text)
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }

    QTemporaryDir Dir;
};

TEST_F(TOvScriptTool, RunsAScriptWithTheDemoHost)
{
    const QString script = Write(QStringLiteral("demo.pas"),
        QStringLiteral(
            "uses Helper;\n"
            "begin\n"
            "  WriteLn('n=', 42, ' ', True, ' ', 2.5, ' ', Twice(4));\n"
            "  try\n"
            "    WriteLn(1 div 0);\n"
            "  except\n"
            "    on E: Exception do WriteLn('caught ', E.Message);\n"
            "  end;\n"
            "  try raise Exception.Create('x') except on E: Exception do WriteLn(E.Message) end;\n"
            "end.\n"));
    Write(QStringLiteral("Helper.pas"),
        QStringLiteral("unit Helper;\nfunction Twice(v); begin Result := v * 2 end;\nend.\n"));
    const TToolResult r = Run({ script });
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, QStringLiteral("n=42 True 2.5 8\ncaught Division by zero\nx\n"));
}

TEST_F(TOvScriptTool, ReportsErrorsWithRowAndColumn)
{
    const QString script = Write(
        QStringLiteral("bad.pas"), QStringLiteral("begin\n  WriteLn('a');\n  Nope;\nend.\n"));
    const TToolResult r = Run({ script });
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(
        QStringLiteral("Error in Row 3, Col 3: Undeclared identifier: 'Nope' \"Nope;\"")))
        << r.Err.toStdString();
    const QString failing = Write(QStringLiteral("raise.pas"),
        QStringLiteral("begin\n  WriteLn('before');\n  raise Exception.Create('stop');\nend.\n"));
    const TToolResult r2 = Run({ failing });
    EXPECT_EQ(r2.ExitCode, 1);
    EXPECT_EQ(r2.Out, QStringLiteral("before\n"));
    EXPECT_TRUE(r2.Err.contains(QStringLiteral("Error in Row 3, Col 3: stop")))
        << r2.Err.toStdString();
}

// A script that never ends is stopped by the engine's statement limit, as every script
// the program runs: the error names the script, the row and the line, the exit code is 1.
TEST_F(TOvScriptTool, AScriptThatNeverEndsStopsAtTheStatementLimit)
{
    const QString script = Write(QStringLiteral("loop.pas"),
        QStringLiteral("begin\n  WriteLn('start');\n  while true do ;\nend.\n"));
    const TToolResult r = Run({ script });
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, QStringLiteral("start\n"));
    EXPECT_TRUE(r.Err.startsWith(QStringLiteral("ovscript: ") + script + QStringLiteral(": Error in Row 3,")))
        << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Statement limit of 50000000 exceeded \"while true do ;\"")))
        << r.Err.toStdString();
}

// A script that doubles a string again and again stops at the engine's memory limit long
// before the station's memory goes, naming the row and the line, and it can no more catch
// that than the statement limit.
TEST_F(TOvScriptTool, AStringDoubledFortyTimesStopsAtTheMemoryLimit)
{
    const QString script = Write(QStringLiteral("double.pas"),
        QStringLiteral("var s, i;\nbegin\n  s := 'x';\n  for i := 1 to 40 do\n    try\n"
                       "      s := s + s;\n    except\n      WriteLn('caught');\n    end;\n"
                       "  WriteLn(Length(s));\nend.\n"));
    const TToolResult r = Run({ script });
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, QString());
    EXPECT_TRUE(r.Err.startsWith(QStringLiteral("ovscript: ") + script + QStringLiteral(": Error in Row 6,")))
        << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Memory limit of 256 MB for strings and arrays exceeded \"s := s + s;\"")))
        << r.Err.toStdString();
}

TEST_F(TOvScriptTool, HelpAndBadArguments)
{
    const TToolResult help = Run({ QStringLiteral("--help") });
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage: ovscript FILE")));
    EXPECT_EQ(Run({}).ExitCode, 2);
    EXPECT_EQ(Run({ Dir.filePath(QStringLiteral("missing.pas")) }).ExitCode, 2);
}

} // namespace

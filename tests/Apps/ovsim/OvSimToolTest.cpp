// The ovsim command: the translated script, parse errors with the program's name and
// the exit codes.

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct TOvSimResult {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

class TOvSimTool : public ::testing::Test
{
protected:
    TOvSimResult Run(const QStringList &Arguments)
    {
        QProcess process;
        process.start(QStringLiteral(OVSIM_PATH), Arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                 QString::fromUtf8(process.readAllStandardError()) };
    }

    QString Write(const QString &Name, const QByteArray &Text)
    {
        const QString path = Dir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return path;
    }

    QTemporaryDir Dir;
};

TEST_F(TOvSimTool, PrintsOneScriptLinePerNcLineWhateverTheLineBreaks)
{
    const QString prog = Write(QStringLiteral("prog.mpf"), "%MAIN\r\nG0 X0\nCYCLE81(10,,2)\rM30");
    const TOvSimResult result = Run({ QStringLiteral("script"), prog });
    EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    EXPECT_EQ(result.Out, QStringLiteral("  SrcLineNr := 1;\n"
                                         "  SrcLineNr := 2; G:=0; X:=0; Execute;\n"
                                         "  SrcLineNr := 3; CYCLE81(10,Unassigned,2);\n"
                                         "  SrcLineNr := 4; M:=30; Execute;\n"));
    EXPECT_TRUE(result.Err.isEmpty());
}

TEST_F(TOvSimTool, ParseErrorNamesProgramAndLine)
{
    const QString prog = Write(QStringLiteral("bad.mpf"), "G0 X0\nR1=R2-5\nG0 X1\n");
    const TOvSimResult result = Run({ QStringLiteral("--machine"), QStringLiteral("M1"), QStringLiteral("script"), prog });
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, QStringLiteral("  SrcLineNr := 1; G:=0; X:=0; Execute;\n"));
    EXPECT_TRUE(result.Err.startsWith(prog + QStringLiteral(": Line 2 - Syntax error: '"))) << result.Err.toStdString();
}

TEST_F(TOvSimTool, UsageAndUnreadableFiles)
{
    const TOvSimResult help = Run({ QStringLiteral("--help") });
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith(QLatin1String("Usage: ovsim")));
    EXPECT_EQ(Run({ QStringLiteral("script") }).ExitCode, 2);
    EXPECT_EQ(Run({ QStringLiteral("--ini") }).ExitCode, 2);
    EXPECT_EQ(Run({ QStringLiteral("frobnicate"), QStringLiteral("x.mpf") }).ExitCode, 2);
    const TOvSimResult missing = Run({ QStringLiteral("script"), Dir.filePath(QStringLiteral("none.mpf")) });
    EXPECT_EQ(missing.ExitCode, 2);
    EXPECT_TRUE(missing.Err.contains(QLatin1String("none.mpf")));
}

} // namespace

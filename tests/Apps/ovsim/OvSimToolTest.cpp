// The ovsim command: the translated script, parse errors with the program's name and
// the exit codes; the moves of both runs and the playback with breakpoints, against a
// small installation of one machine description whose post-processor INI names the
// definition files.

#include "OvToolRun.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class TOvSimTool : public ::testing::Test
{
protected:
    TToolRun Run(const QStringList &Arguments) { return RunTool(OVSIM_PATH, Arguments); }

    QString Write(const QString &Name, const QByteArray &Text)
    {
        const QString path = Dir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return path;
    }

    // App.ini with the machine description M1 (the system's own post-processor) whose
    // INI leaves the definition files at their default names beside it.
    QString Installation()
    {
        const QString pp = Write(QStringLiteral("pp.ini"), "[Other]\r\n");
        Write(QStringLiteral("pp.OvGUD"), "procedure InitVariables;\nbegin\nend;\n");
        Write(QStringLiteral("pp.OvCYC"), "");
        return Write(QStringLiteral("App.ini"),
                     "[Machines]\r\nList=M1\r\nSelected=1\r\n[M1]\r\nPostprocessor=16\r\nIni=" + pp.toUtf8()
                         + "\r\n");
    }

    QTemporaryDir Dir;
};

// 600 mm rapid in X (600 ms), 100 mm at F6000 (1000 ms), a quarter circle of radius
// 100 at F6000 (1570.796 ms); lines end with CR LF, LF and CR.
const QByteArray OvSimToolProgram = "G0 X0 Y0 Z0\r\nG0 X600\nG1 X700 F6000\rG3 X800 Y100 I0 J100\r\nM30\r\n";

TEST_F(TOvSimTool, MovesListsEveryInterpolationWithItsTimeAndEnd)
{
    const QString ini = Installation();
    const QString prog = Write(QStringLiteral("p.mpf"), OvSimToolProgram);
    const TToolRun result = Run({ QStringLiteral("--ini"), ini, QStringLiteral("moves"), prog });
    ASSERT_EQ(result.Code, 0) << result.Err.toStdString();
    const QStringList lines = result.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("2 G0 600.000 600.000 0.000 0.000"))) << result.Out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("3 G1 1000.000 700.000 0.000 0.000"))) << result.Out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("4 G3 1570.796 800.000 100.000 0.000"))) << result.Out.toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("total 3170.796"));
    EXPECT_TRUE(result.Err.isEmpty()) << result.Err.toStdString();
    // The tool reads the settings and leaves the file as it was.
    QFile app(ini);
    ASSERT_TRUE(app.open(QIODevice::ReadOnly));
    EXPECT_EQ(app.readAll().toStdString(), "[Machines]\r\nList=M1\r\nSelected=1\r\n[M1]\r\nPostprocessor=16\r\nIni="
                  + Dir.filePath(QStringLiteral("pp.ini")).toStdString() + "\r\n");
}

TEST_F(TOvSimTool, PlayStopsAtBreakpointsAndEndsAtTheProgramsTime)
{
    const QString ini = Installation();
    const QString prog = Write(QStringLiteral("p.mpf"), OvSimToolProgram);
    // A tick far longer than the rapid: the time past the breakpoint is not played.
    const TToolRun played = Run({ QStringLiteral("--ini"), ini, QStringLiteral("play"), prog, QStringLiteral("--break"),
                                      QStringLiteral("3,4"), QStringLiteral("--tick"), QStringLiteral("1000") });
    ASSERT_EQ(played.Code, 0) << played.Err.toStdString();
    EXPECT_EQ(played.Out.toStdString(), std::string("stop 3 600.000 600.000 0.000 0.000\n"
                                         "stop 4 1600.000 700.000 0.000 0.000\n"
                                         "end 5 3170.796 800.000 100.000 0.000\n"));

    const TToolRun fast = Run({ QStringLiteral("--ini"), ini, QStringLiteral("play"), prog, QStringLiteral("--factor"),
                                    QStringLiteral("2.5") });
    EXPECT_EQ(fast.Out.toStdString(), std::string("end 5 3170.796 800.000 100.000 0.000\n"));

    const TToolRun runTo = Run({ QStringLiteral("--ini"), ini, QStringLiteral("play"), prog, QStringLiteral("--run-to"),
                                     QStringLiteral("3"), QStringLiteral("--break"), QStringLiteral("2") });
    EXPECT_EQ(runTo.Code, 0);
    EXPECT_EQ(runTo.Out.toStdString(), std::string("stop 3 600.000 600.000 0.000 0.000\n"));
}

TEST_F(TOvSimTool, CompileAndRunErrorsNameProgramAndLine)
{
    const QString ini = Installation();
    struct TCase {
        QByteArray Program;
        QString Error;
    };
    const TCase cases[] = {
        { "G0 X0 Y0 Z0\nG1 X10 F0\n", QStringLiteral("Line 2 - feed move without a positive feed") },
        { "G0 X0\nR1=R2 5\n", QStringLiteral("Line 2 - Syntax error") },
        // The program's line, not a row of the script it was translated into.
        { "G0 X0\n\nG1 X10 F6000\nH5\n", QStringLiteral(": Line 4 - Undeclared identifier: 'H' \"H5\"\n") },
    };
    for (const TCase &c : cases) {
        const QString prog = Write(QStringLiteral("e.mpf"), c.Program);
        for (const char *command : { "moves", "play" }) {
            const TToolRun result = Run({ QStringLiteral("--ini"), ini, QLatin1String(command), prog });
            EXPECT_EQ(result.Code, 1) << command;
            EXPECT_TRUE(result.Out.isEmpty()) << result.Out.toStdString();
            EXPECT_TRUE(result.Err.startsWith(QStringLiteral("ovsim: ") + prog + QStringLiteral(": "))) << result.Err.toStdString();
            EXPECT_TRUE(result.Err.contains(c.Error)) << result.Err.toStdString();
        }
    }
}

TEST_F(TOvSimTool, SettingsAndPlayOptionsAreChecked)
{
    const QString ini = Installation();
    const QString prog = Write(QStringLiteral("p.mpf"), OvSimToolProgram);
    const TToolRun unknown = Run({ QStringLiteral("--ini"), ini, QStringLiteral("--machine"), QStringLiteral("M2"),
                                       QStringLiteral("moves"), prog });
    EXPECT_EQ(unknown.Code, 2);
    EXPECT_TRUE(unknown.Err.contains(QLatin1String("M2"))) << unknown.Err.toStdString();
    const TToolRun missing = Run({ QStringLiteral("--ini"), Dir.filePath(QStringLiteral("none.ini")), QStringLiteral("moves"), prog });
    EXPECT_EQ(missing.Code, 2);
    EXPECT_TRUE(missing.Err.contains(QLatin1String("none.ini"))) << missing.Err.toStdString();
    // Settings files have the one bound of every tool's: one of 5 MB of short lines is none.
    QByteArray large = "[Machines]\r\nList=M1\r\n";
    while (large.size() < (5 << 20))
        large += "; Kommentar einer Einstellungsdatei, die keine ist\r\n";
    const QString big = Write(QStringLiteral("Big.ini"), large);
    const TToolRun tooLarge = Run({ QStringLiteral("--ini"), big, QStringLiteral("moves"), prog });
    EXPECT_EQ(tooLarge.Code, 2);
    EXPECT_TRUE(tooLarge.Err.contains(big)) << tooLarge.Err.left(300).toStdString();
    const QStringList wrong[] = {
        { QStringLiteral("moves"), prog, QStringLiteral("--tick"), QStringLiteral("20") },
        { QStringLiteral("play"), prog, QStringLiteral("--tick"), QStringLiteral("0") },
        { QStringLiteral("play"), prog, QStringLiteral("--factor"), QStringLiteral("-1") },
        { QStringLiteral("play"), prog, QStringLiteral("--break"), QStringLiteral("3,x") },
        { QStringLiteral("play"), prog, QStringLiteral("--run-to") },
    };
    for (const QStringList &arguments : wrong)
        EXPECT_EQ(Run(arguments).Code, 2) << arguments.join(' ').toStdString();
    EXPECT_EQ(Run({ QStringLiteral("--ini"), ini, QStringLiteral("--machine"), QStringLiteral("m1"), QStringLiteral("moves"), prog }).Code, 0)
        << "machine names are matched without case";
}

TEST_F(TOvSimTool, PrintsOneScriptLinePerNcLineWhateverTheLineBreaks)
{
    const QString prog = Write(QStringLiteral("prog.mpf"), "%MAIN\r\nG0 X0\nCYCLE81(10,,2)\rM30");
    const TToolRun result = Run({ QStringLiteral("script"), prog });
    EXPECT_EQ(result.Code, 0) << result.Err.toStdString();
    EXPECT_EQ(result.Out, QStringLiteral("  SrcLineNr := 1;\n"
                                         "  SrcLineNr := 2; G:=0; X:=0; Execute;\n"
                                         "  SrcLineNr := 3; CYCLE81(10,Unassigned,2);\n"
                                         "  SrcLineNr := 4; M:=30; Execute;\n"));
    EXPECT_TRUE(result.Err.isEmpty());
}

TEST_F(TOvSimTool, ParseErrorNamesProgramAndLine)
{
    const QString prog = Write(QStringLiteral("bad.mpf"), "G0 X0\nR1=R2 5\nG0 X1\n");
    const TToolRun result = Run({ QStringLiteral("--machine"), QStringLiteral("M1"), QStringLiteral("script"), prog });
    EXPECT_EQ(result.Code, 1);
    EXPECT_EQ(result.Out, QStringLiteral("  SrcLineNr := 1; G:=0; X:=0; Execute;\n"));
    EXPECT_TRUE(result.Err.startsWith(QStringLiteral("ovsim: ") + prog + QStringLiteral(": Line 2 - Syntax error: '")))
        << result.Err.toStdString();
}

// A program of more lines than the simulator takes is refused naming the program,
// for both simulation commands and whatever the line breaks; the line count is taken
// while reading, so that a program of a million lines is not read and split first.
TEST_F(TOvSimTool, AProgramOfTooManyLinesIsRefused)
{
    for (const QByteArray &end : { QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r") }) {
        QByteArray text;
        for (int i = 0; i < 200000; ++i)
            text += "G1 X" + QByteArray::number(i % 100) + end;
        const QString program = Write(QStringLiteral("lang.mpf"), text);
        for (const char *command : { "moves", "play" }) {
            SCOPED_TRACE(command);
            const TToolRun run = Run({ QString::fromLatin1(command), program });
            EXPECT_EQ(run.Code, 1);
            EXPECT_TRUE(run.Err.contains(QStringLiteral("ovsim: %1: Programm zu lang!").arg(program)))
                << run.Err.toStdString();
            EXPECT_TRUE(run.Out.isEmpty());
        }
    }
}

TEST_F(TOvSimTool, UsageAndUnreadableFiles)
{
    const TToolRun help = Run({ QStringLiteral("--help") });
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.startsWith(QLatin1String("Usage: ovsim")));
    EXPECT_EQ(Run({ QStringLiteral("script") }).Code, 2);
    EXPECT_EQ(Run({ QStringLiteral("--ini") }).Code, 2);
    EXPECT_EQ(Run({ QStringLiteral("frobnicate"), QStringLiteral("x.mpf") }).Code, 2);
    const TToolRun missing = Run({ QStringLiteral("script"), Dir.filePath(QStringLiteral("none.mpf")) });
    EXPECT_EQ(missing.Code, 2);
    EXPECT_TRUE(missing.Err.contains(QLatin1String("none.mpf")));
}

} // namespace

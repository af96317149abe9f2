// The ovsim command on the sample machine as it is installed (machine, tool palette,
// fitting, post-processor options and simulation definitions in Conf/): small hand-written
// programs whose positions and times were worked out by hand, and every golden program
// of the generator, which must find its tools and run with radius correction.

#include "OvToolRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

const QString cSimTestData = QStringLiteral(OV_TESTDATA_DIR);

struct TSimRun {
    int ExitCode = -1;
    QStringList Moves; // "LINE KIND MS X Y Z", then "total MS"
    QString Err;
};

class TOvSimSampleMachine : public ::testing::Test
{
protected:
    // App/App.ini selecting MACHINE, whose files lie in Conf/ with the sample machine's
    // post-processor options and simulation definitions; Cycles is added to the cycles.
    QString Install(const QString &Machine, const QStringList &MachineFiles, const QByteArray &Cycles = {})
    {
        QDir dir(FDir.path());
        EXPECT_TRUE(dir.mkpath(QStringLiteral("App")) && dir.mkpath(QStringLiteral("Conf")));
        const QString conf = dir.filePath(QStringLiteral("Conf/"));
        for (const QString &file : MachineFiles)
            EXPECT_TRUE(QFile::copy(file, conf + QFileInfo(file).fileName())) << file.toStdString();
        for (const char *name : { "Sample.INI", "Sample.OvGUD", "Sample.OvCYC" })
            EXPECT_TRUE(QFile::copy(cSimTestData + QStringLiteral("/sample/config/") + QLatin1String(name),
                                    conf + QLatin1String(name)));
        if (!Cycles.isEmpty()) {
            QFile cycles(conf + QStringLiteral("Sample.OvCYC"));
            EXPECT_TRUE(cycles.open(QIODevice::Append));
            cycles.write(Cycles);
        }
        const QString ini = dir.filePath(QStringLiteral("App/App.ini"));
        QFile file(ini);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Machines]\r\nList=%1\r\nSelected=1\r\n[%1]\r\nKennung=%1.OvMDF\r\nTools=%1.OvTLS\r\n"
                                  "Config=%1.OvTCF\r\nIni=Sample.INI\r\nPostprocessor=16\r\nExt=SPF\r\n")
                       .arg(Machine)
                       .toUtf8());
        return ini;
    }

    QString InstallSample(const QByteArray &Cycles = {})
    {
        QStringList files;
        for (const char *ext : { "OvMDF", "OvTLS", "OvTCF" })
            files << cSimTestData + QStringLiteral("/sample/config/Sample.") + QLatin1String(ext);
        return Install(QStringLiteral("Sample"), files, Cycles);
    }

    TSimRun Moves(const QString &Ini, const QString &Program)
    {
        const TToolRun r = RunTool(OVSIM_PATH, { QStringLiteral("--ini"), Ini, QStringLiteral("moves"), Program }, 120000);
        return { r.Code, r.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), r.Err };
    }

    QString WriteProgram(const QString &Name, const QByteArray &Text)
    {
        const QString path = FDir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return path;
    }

    QTemporaryDir FDir;
};

struct TSimCase {
    const char *Name;
    QByteArray Program;
    std::vector<const char *> Moves; // "LINE KIND MS X Y Z", worked out by hand
};

// Rapids run every axis at 1 mm/ms (the slowest axis' time counts), feeds at F mm/min.
const TSimCase SimSampleCases[] = {
    // T101 D1 is the sample magazine's 20 mm router: G41 keeps it inside the square
    // 10..110, G42 on the square run the other way round as well; both 10 mm from the
    // programmed lines, each corner where the next side begins. Blocks without a G word
    // move with the G1 in force.
    { "G41 and G42 with the 20 mm router",
      "T101 D1\r\nG0 X0 Y0 Z0\r\nG0 G41 X10 Y10\r\nG1 X110 F6000\r\nY110\r\nX10\r\nY10\r\nG40 G0 X0 Y0\r\n"
      "G0 G42 X10 Y10\r\nG1 Y110\r\nX110\r\nY10\r\nX10\r\nG40 G0 X0 Y0\r\n",
      { "3 G0 20.000 10.000 20.000 0.000",
        "4 G1 900.000 100.000 20.000 0.000", // (10, 20) to (100, 20): 90 mm at 100 mm/s
        "5 G1 800.000 100.000 100.000 0.000", "6 G1 800.000 20.000 100.000 0.000",
        "7 G1 900.000 20.000 10.000 0.000", "8 G0 20.000 0.000 0.000 0.000",
        "9 G0 20.000 20.000 10.000 0.000", "10 G1 900.000 20.000 100.000 0.000",
        "11 G1 800.000 100.000 100.000 0.000", "12 G1 800.000 100.000 20.000 0.000",
        "13 G1 900.000 10.000 20.000 0.000", "14 G0 20.000 0.000 0.000 0.000" } },
    // TRANS moves nothing and leaves G1 in force; a tab in a comment is part of it;
    // R1 and R[2] are both R parameters; DIV divides; 1.5EX2 is 150; L10 and RAHMEN call
    // the subprograms the cycles define, L20 P3 three times.
    { "frames, R parameters, exponent, DIV, comment, subprograms",
      "G0 X0 Y0 Z0\r\nG1 X10 F6000\r\nTRANS X100\r\nX20\r\nY30 ; comment\tY90\r\nTRANS\r\n"
      "R1=10 R[2]=R1*2 + 5\r\nR3=R2 DIV 3\r\nG1 X=R1 Y=R[2] Z=-R3\r\nG0 X1.5EX2 Y0 Z0\r\nL10\r\nRAHMEN\r\nL20 P3\r\nM30\r\n",
      { "2 G1 100.000 10.000 0.000 0.000",
        "4 G1 1100.000 120.000 0.000 0.000", // the axis stays at 10, X20 + 100 is 120
        "5 G1 300.000 120.000 30.000 0.000",
        "9 G1 1104.038 10.000 25.000 -8.000", // sqrt(110² + 5² + 8²) = 110.4038 mm
        "10 G0 140.000 150.000 0.000 0.000", "11 G1 1000.000 50.000 0.000 0.000",
        "12 G1 400.000 50.000 40.000 0.000", "13 G1 100.000 60.000 40.000 0.000",
        "13 G1 100.000 70.000 40.000 0.000", "13 G1 100.000 80.000 40.000 0.000" } },
    // A quarter circle of radius 100 in each plane: 157.08 mm at 100 mm/s. G18 is the
    // Z/X plane, G19 the Y/Z plane, each seen from its positive third axis.
    { "quarter arcs in G17, G18 and G19",
      "G0 X100 Y0 Z0\r\nG17 G3 X0 Y100 CR=100 F6000\r\nG0 X100 Y0 Z0\r\nG18 G2 X0 Z100 I-100 K0\r\n"
      "G0 X0 Y100 Z0\r\nG19 G3 Y0 Z100 J-100\r\nG17\r\n",
      { "2 G3 1570.796 0.000 100.000 0.000", "4 G2 1570.796 0.000 0.000 100.000",
        "6 G3 1570.796 0.000 0.000 100.000" } },
};

const QByteArray SimSampleSubprograms = "procedure L10;\nbegin\n  G := 1; X := 50; F := 6000; Execute;\nend;\n"
                                        "procedure RAHMEN;\nbegin\n  G := 1; Y := 40; Execute;\nend;\n"
                                        "procedure L20;\nbegin\n  G := 1; X := IC(10); Execute;\nend;\n";

TEST_F(TOvSimSampleMachine, HandWrittenProgramsMoveAsWorkedOutByHand)
{
    const QString ini = InstallSample(SimSampleSubprograms);
    for (const TSimCase &c : SimSampleCases) {
        SCOPED_TRACE(c.Name);
        const TSimRun run = Moves(ini, WriteProgram(QStringLiteral("case.mpf"), c.Program));
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_FALSE(run.Err.contains(QLatin1String("line "))) << run.Err.toStdString();
        for (const char *move : c.Moves)
            EXPECT_TRUE(run.Moves.contains(QLatin1String(move)))
                << move << " not in\n" << run.Moves.join('\n').toStdString();
    }
}

TEST_F(TOvSimSampleMachine, AToolTheMachineLacksIsReported)
{
    const QString ini = InstallSample();
    const QString program = WriteProgram(QStringLiteral("t.mpf"), "G0 X0 Y0 Z0\r\nT999 D1\r\nT101 D1\r\nG0 X10\r\n");
    const TSimRun run = Moves(ini, program);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(program + QStringLiteral(": line 2: tool T999 D1 is not on the machine")))
        << run.Err.toStdString();
    EXPECT_FALSE(run.Err.contains(QLatin1String("line 3"))) << run.Err.toStdString();
}

// The programmed X and Y of the blocks a G41 or G42 is in force for, by line.
std::map<int, std::pair<double, double>> SimCorrectedBlocks(const QStringList &Lines)
{
    static const QRegularExpression word(QStringLiteral("\\b([XYG])(-?[0-9.]+)"));
    std::map<int, std::pair<double, double>> blocks;
    bool corrected = false;
    double x = 0;
    double y = 0;
    for (int i = 0; i < Lines.size(); ++i) {
        const QString block = Lines[i].section(QLatin1Char(';'), 0, 0);
        bool moves = false;
        for (const QRegularExpressionMatch &m : word.globalMatch(block)) {
            const double value = m.captured(2).toDouble();
            if (m.captured(1) == QLatin1String("G") && (value == 40 || value == 41 || value == 42))
                corrected = value != 40;
            else if (m.captured(1) == QLatin1String("X"))
                x = value, moves = true;
            else if (m.captured(1) == QLatin1String("Y"))
                y = value, moves = true;
        }
        if (corrected && moves)
            blocks[i + 1] = { x, y };
    }
    return blocks;
}

TEST_F(TOvSimSampleMachine, EveryGoldenProgramFindsItsToolsAndIsCorrected)
{
    // The golden programs are written for the golden machine, the sample machine with
    // its spindle numbers fixed (testdata/Generator/README.md).
    QStringList machine;
    for (const char *ext : { "OvMDF", "OvTLS", "OvTCF" })
        machine << cSimTestData + QStringLiteral("/Generator/Machine/Golden.") + QLatin1String(ext);
    const QString ini = Install(QStringLiteral("Golden"), machine);
    const QStringList programs
        = QDir(cSimTestData + QStringLiteral("/Generator/Golden")).entryList({ QStringLiteral("*.spf") }, QDir::Files);
    ASSERT_GE(programs.size(), 13);
    int correctedPrograms = 0;
    for (const QString &name : programs) {
        SCOPED_TRACE(name.toStdString());
        const QString path = cSimTestData + QStringLiteral("/Generator/Golden/") + name;
        const TSimRun run = Moves(ini, path);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_FALSE(run.Err.contains(QLatin1String("not on the machine"))) << run.Err.toStdString();
        ASSERT_FALSE(run.Moves.isEmpty());
        EXPECT_TRUE(run.Moves.last().startsWith(QLatin1String("total "))) << run.Moves.last().toStdString();

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::map<int, std::pair<double, double>> blocks
            = SimCorrectedBlocks(QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n")));
        if (blocks.empty())
            continue;
        ++correctedPrograms;
        // The corrected path runs beside the programmed one: some corrected block ends off
        // its programmed point by no more than a tool's radius (the largest tool is 35 mm).
        int offPath = 0;
        for (const QString &move : run.Moves) {
            const QStringList f = move.split(QLatin1Char(' '));
            if (f.size() != 6 || (f[1] != QLatin1String("G1") && f[1] != QLatin1String("G2") && f[1] != QLatin1String("G3")))
                continue;
            const auto block = blocks.find(f[0].toInt());
            if (block == blocks.end())
                continue;
            const double d = std::hypot(f[3].toDouble() - block->second.first, f[4].toDouble() - block->second.second);
            if (d > 0.5 && d < 17.5)
                ++offPath;
        }
        EXPECT_GT(offPath, 0) << "no block runs beside its programmed path\n" << run.Moves.join('\n').toStdString();
    }
    EXPECT_GE(correctedPrograms, 5);
}

} // namespace

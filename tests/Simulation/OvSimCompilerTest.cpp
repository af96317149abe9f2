#include "SimTestMachine.h"
#include "Simulation/OvHolzHerCompiler.h"
#include "Simulation/OvSinumerikCompiler.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Records the kind and programmed end of every move, read back through its kernel.
class TRecordingCompilerHandler : public TSimHandler
{
public:
    void DoG0() override { Record(0); }
    void DoG1() override { Record(1); }
    void DoG2() override { Record(2); }
    void DoG3() override { Record(3); }
    void DoRet() override { Kinds.push_back(-1); }
    void DoWait(int Ms) override { Waits.push_back(Ms); }
    void Reset() override { ++Resets; }

    std::vector<int> Kinds;
    std::vector<TVektor> Ends;
    std::vector<int> Waits;
    int Resets = 0;

private:
    void Record(int Kind)
    {
        TVektor start, end;
        SimNck()->GetLine(start, end);
        Kinds.push_back(Kind);
        Ends.push_back(end);
    }
};

class SimCompilerTest : public ::testing::Test
{
protected:
    void WriteFile(const QString &Name, const QByteArray &Text)
    {
        QFile file(FDir.filePath(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
    }
    QString Path(const QString &Name) const { return FDir.filePath(Name); }

    // Parses and runs Program once with the recording handler.
    bool Run(TSimCompilerBase &Compiler, const QStringList &Program)
    {
        Compiler.SetMachineInfoServer(&Machine);
        if (!Compiler.ParseCode(Program))
            return false;
        Compiler.SetSimHandler(&Handler);
        Compiler.Reset();
        const bool ok = Compiler.ExecuteCode();
        Compiler.SetSimHandler(nullptr);
        return ok;
    }

    void UseDefinitions(TSinumerikCompiler &Compiler)
    {
        WriteFile(QStringLiteral("pp.OvGUD"),
                  "var\n  R1: Double;\n  Counter: Integer;\nprocedure InitVariables;\nbegin\n  R1 := 0;\nend;\n");
        WriteFile(QStringLiteral("pp.OvCYC"),
                  "procedure CYCLE81(RTP, RFP, SDIS);\nbegin\n  if VarIsEmpty(SDIS) then SDIS := 1;\n"
                  "  G := 0; Z := RFP + SDIS; Execute;\n  G := 1; Z := RFP - 10; F := 1000; Execute;\n"
                  "  G := 0; Z := RTP; Execute;\nend;\n"
                  "procedure FOREVER;\nbegin\n  while True do Counter := Counter + 1;\nend;\n"
                  "procedure READG;\nbegin\n  R1 := G;\nend;\n"
                  "procedure READPOS;\nbegin\n  R1 := POS['X'];\nend;\n");
        Compiler.SetFileNameGUD(Path(QStringLiteral("pp.OvGUD")));
        Compiler.SetFileNameCYC(Path(QStringLiteral("pp.OvCYC")));
    }

    QTemporaryDir FDir;
    TSimTestMachine Machine;
    TRecordingCompilerHandler Handler;
};

TEST_F(SimCompilerTest, ParseErrorNeverReachesTheScript)
{
    TSinumerikCompiler compiler;
    EXPECT_FALSE(compiler.ParseCode({ QStringLiteral("G0 X1"), QStringLiteral("R1=R2 5") }));
    ASSERT_EQ(compiler.Errors().size(), 1);
    EXPECT_TRUE(compiler.Errors()[0].startsWith(QLatin1String("Line 2 - Syntax error: '")));
    EXPECT_TRUE(compiler.Scripter().Source().isEmpty());
}

TEST_F(SimCompilerTest, ScriptFrameNamesTheAxes)
{
    TSinumerikCompiler compiler;
    compiler.SetMachineInfoServer(&Machine);
    const QStringList script = compiler.BuildScript({ QStringLiteral("  SrcLineNr := 1;") });
    const QStringList expected { QStringLiteral("const"),
                                 QStringLiteral("  AxX1 = 'X';"),
                                 QStringLiteral("  AxY1 = 'Y';"),
                                 QStringLiteral("  AxZ1 = 'Z';"),
                                 QStringLiteral("  AxC1 = 'C';"),
                                 QStringLiteral("  AxB1 = '';"),
                                 QStringLiteral("  AxX2 = '';"),
                                 QStringLiteral("  AxY2 = '';"),
                                 QStringLiteral("  AxZ2 = '';"),
                                 QStringLiteral("  AxC2 = '';"),
                                 QStringLiteral("  AxB2 = '';"),
                                 QStringLiteral("var"),
                                 QStringLiteral("  AxChg;"),
                                 QStringLiteral("procedure InitAxNames;"),
                                 QStringLiteral("begin"),
                                 QStringLiteral("  AxChg := [ '', '', '', '']"),
                                 QStringLiteral("end;"),
                                 QStringLiteral("begin"),
                                 QStringLiteral("  InitAxNames;"),
                                 QStringLiteral("  InitVariables;"),
                                 QStringLiteral("  SrcLineNr := 1;"),
                                 QStringLiteral("end.") };
    EXPECT_EQ(script, expected);
}

TEST_F(SimCompilerTest, SinumerikRunsBlocksCyclesAndParameters)
{
    TSinumerikCompiler compiler;
    UseDefinitions(compiler);
    const bool ok = Run(compiler, { QStringLiteral("%MAIN"), QStringLiteral("G0 X10 Y20 Z50"),
                                    QStringLiteral("CYCLE81(30,19,)"), QStringLiteral("R1=5 R[1]=R1 * 2"),
                                    QStringLiteral("G1 X=R[1] F6000"), QStringLiteral("M30") });
    ASSERT_TRUE(ok) << compiler.Errors().join('\n').toStdString();
    // Every line with words ends in a block, and motion is modal: the parameter line
    // and M30 move by nothing, M30 returns first.
    const std::vector<int> kinds { 0, 0, 1, 0, 0, 1, -1, 1 };
    EXPECT_EQ(Handler.Kinds, kinds);
    ASSERT_EQ(Handler.Ends.size(), 7u);
    EXPECT_NEAR(double(Handler.Ends[1].z), 20, 1e-9) << "RFP + SDIS with SDIS omitted";
    EXPECT_NEAR(double(Handler.Ends[2].z), 9, 1e-9);
    EXPECT_NEAR(double(Handler.Ends[5].x), 10, 1e-9) << "R[1] = R1 * 2";
    EXPECT_EQ(compiler.Nck().R(1), 10);
    EXPECT_EQ(Handler.Resets, 1);
}

TEST_F(SimCompilerTest, SinumerikWithoutDefinitionFilesFailsAtInitVariables)
{
    TSinumerikCompiler compiler;
    compiler.SetFileNameGUD(Path(QStringLiteral("missing.OvGUD")));
    EXPECT_FALSE(Run(compiler, { QStringLiteral("G0 X1") }));
    ASSERT_EQ(compiler.Errors().size(), 1);
    const QString error = compiler.Errors()[0];
    EXPECT_TRUE(error.startsWith(QLatin1String("Error in Row 20, Col "))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QLatin1String("\"  InitVariables;\""))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("InitVariables"), Qt::CaseInsensitive));
}

struct TScriptErrorCase {
    const char *Nc;
    const char *Contains;
};

TEST_F(SimCompilerTest, ScriptErrorsNameRowAndText)
{
    const TScriptErrorCase cases[] = {
        { "READG", "property G is write-only" },
        { "READPOS", "property POS is write-only" },
        { "CIP", "CIP" },
        { "H5", "H" },
        { "R1=1 DIV R2", "Division by zero" },
        { "AX[\"Q\"]=5", "TAxValues.IndexOfName: Invalid axis name ['Q']!" },
        { "R[-1]=5", "R[-1]: index out of range" },
        { "WZ[7]=5", "WZ[7]: index out of range" },
    };
    for (const TScriptErrorCase &c : cases) {
        TSinumerikCompiler compiler;
        UseDefinitions(compiler);
        EXPECT_FALSE(Run(compiler, { QStringLiteral("G0 X0"), QString::fromUtf8(c.Nc) })) << c.Nc;
        ASSERT_EQ(compiler.Errors().size(), 1) << c.Nc;
        const QString error = compiler.Errors()[0];
        EXPECT_TRUE(error.startsWith(QLatin1String("Error in Row "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Contains))) << c.Nc << ": " << error.toStdString();
        EXPECT_TRUE(error.endsWith(QLatin1String(";\""))) << error.toStdString();
    }
}

TEST_F(SimCompilerTest, LoopingCycleEndsAtTheStatementLimit)
{
    TSinumerikCompiler compiler;
    UseDefinitions(compiler);
    compiler.SetStatementLimit(100000);
    EXPECT_FALSE(Run(compiler, { QStringLiteral("G0 X0"), QStringLiteral("FOREVER") }));
    ASSERT_EQ(compiler.Errors().size(), 1);
    EXPECT_TRUE(compiler.Errors()[0].contains(QLatin1String("Statement limit of 100000 exceeded")))
        << compiler.Errors()[0].toStdString();
}

TEST_F(SimCompilerTest, HolzHerNeedsNoFilesAndFillsOmittedToolArguments)
{
    THolzHerCompiler compiler;
    Machine.AddVerticalTool(3, 1, 1, 20, 100);
    const bool ok = Run(compiler, { QStringLiteral("OV_INITPROGRAM"),
                                    QStringLiteral("OV_CHANGETOOL(3,1,0,18000,0,0,0,0,20,0,0)"),
                                    QStringLiteral("OV_SETFACE(1)"),
                                    QStringLiteral("OV_BORING(0,100,-9.5,20,30,2000,0,0,0,0,0,0,0,0)"),
                                    QStringLiteral("KAKBAchse=45 R[0]=KAKBAchse") });
    ASSERT_TRUE(ok) << compiler.Errors().join('\n').toStdString();
    EXPECT_EQ(compiler.Nck().WZ(2), 3) << "Pattern 0: the tool goes to slot 2";
    EXPECT_EQ(compiler.Nck().DRILLS(), 0);
    EXPECT_EQ(compiler.Nck().R(0), 0) << "writing KAKBAchse is ignored";
    const auto feeds = std::count(Handler.Kinds.begin(), Handler.Kinds.end(), 1);
    EXPECT_EQ(feeds, 1);
}

TEST_F(SimCompilerTest, DeviationsAreListedApartFromErrors)
{
    THolzHerCompiler compiler;
    ASSERT_TRUE(Run(compiler, { QStringLiteral("G0 X0"), QStringLiteral("G4 S5"), QStringLiteral("G1 X5 F100") }));
    ASSERT_EQ(compiler.Nck().Deviations().size(), 1);
    EXPECT_EQ(compiler.Nck().Deviations()[0],
              QStringLiteral("line 2: not simulated as programmed (G4 S without spindle speed)"));
}

TEST_F(SimCompilerTest, SubprogramCallsWithoutDeclarationOrFileNameTheLine)
{
    // L10 is neither declared by the definition files nor a file in any folder (the
    // program has none, the configuration names none).
    TSinumerikCompiler compiler;
    UseDefinitions(compiler);
    EXPECT_FALSE(compiler.ParseCode({ QStringLiteral("G0 X0"), QStringLiteral("G1 X5 F100"), QStringLiteral("L10 P2") }));
    EXPECT_EQ(compiler.Errors(), QStringList { QStringLiteral("Line 3 - Unterprogramm L10 nicht gefunden") });
}

} // namespace

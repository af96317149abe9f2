/*
 * Feeds short NC programs to the two compilers and checks the moves, parameters and error texts
 * that come out. The fixture holds a temporary folder, a test machine and a recording handler; its
 * Run ties them to a compiler, parses, resets and executes, after which a test reads the handler,
 * the error list or the kernel. A Sinumerik program that is to execute needs the definition files
 * first, because the generated script calls InitVariables from them. The last two tests run one
 * long program and compare SHA-256 digests of the values read back, so a change in the last bit of
 * one number fails them.
 */
#include "SimTestMachine.h"
#include "Simulation/OvHolzHerCompiler.h"
#include "Simulation/OvSimHandlers.h"
#include "Simulation/OvSinumerikCompiler.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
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
    // A return leaves a mark in Kinds but no entry in Ends, so after the first return the two
    // lists no longer run in step: with Kinds 0, -1, 1 the last move is Kinds[2] but Ends[1].
    void DoRet() override { Kinds.push_back(-1); }
    void DoWait(int Ms) override { Waits.push_back(Ms); }
    void Reset() override { ++Resets; }

    std::vector<int> Kinds;
    std::vector<TVektor> Ends;
    std::vector<int> Waits;
    int Resets = 0;

private:
    // The callbacks pass no coordinates, so the end point has to be read from the kernel during
    // the callback, while this move is the current one. GetLine fills both vectors, and the start
    // is dropped.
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
    // WriteOnly empties a file that already exists, so writing a name twice leaves just the second
    // text. Without the Text flag the bytes go out as given, which keeps the carriage returns in
    // the subprogram files. A failed ASSERT leaves this helper and not the test that called it.
    void WriteFile(const QString &Name, const QByteArray &Text)
    {
        QFile file(FDir.filePath(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
    }
    QString Path(const QString &Name) const { return FDir.filePath(Name); }
    void RunLongProgramWithRepeats(TSinumerikCompiler &Compiler, TSimHandler &Handler,
                                   std::unique_ptr<TNckState> *Initial = nullptr);

    // Parses and runs Program once with the recording handler.
    bool Run(TSimCompilerBase &Compiler, const QStringList &Program)
    {
        Compiler.SetMachineInfoServer(&Machine);
        // A program that does not parse ends here with no handler attached: the caller gets false,
        // the reasons are in Errors(), and this run has recorded nothing.
        if (!Compiler.ParseCode(Program))
            return false;
        Compiler.SetSimHandler(&Handler);
        Compiler.Reset();
        const bool ok = Compiler.ExecuteCode();
        // The result is kept in ok so that the handler is detached after a failed run as well as
        // after a good one, and the compiler keeps no pointer to it beyond the run.
        Compiler.SetSimHandler(nullptr);
        return ok;
    }

    void UseDefinitions(TSinumerikCompiler &Compiler)
    {
        WriteFile(QStringLiteral("pp.OvGUD"),
                  "var\n  R1: Double;\n  Counter: Integer;\nprocedure InitVariables;\nbegin\n  R1 := 0;\nend;\n");
        // SDIS may be left out of a call and then becomes 1. Each Execute makes one move from the
        // values set before it: CYCLE81(30,19,) goes in rapid to Z 19 + 1 = 20, feeds to Z 19 - 10
        // = 9 and returns in rapid to Z 30.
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

    // The folder is deleted together with its files when the fixture goes. GoogleTest builds a new
    // fixture for every test, so files, tools and recorded moves do not carry over from one test
    // to the next.
    QTemporaryDir FDir;
    TSimTestMachine Machine;
    TRecordingCompilerHandler Handler;
};

TEST_F(SimCompilerTest, ParseErrorNeverReachesTheScript)
{
    TSinumerikCompiler compiler;
    // The second line has a stray 5 after the complete assignment R1=R2. One bad line refuses the
    // whole program: the first line is fine, and still no script source may be set.
    EXPECT_FALSE(compiler.ParseCode({ QStringLiteral("G0 X1"), QStringLiteral("R1=R2 5") }));
    ASSERT_EQ(compiler.Errors().size(), 1);
    EXPECT_TRUE(compiler.Errors()[0].startsWith(QLatin1String("Line 2 - Syntax error: '")));
    EXPECT_TRUE(compiler.Scripter().Source().isEmpty());
}

TEST_F(SimCompilerTest, ScriptFrameNamesTheAxes)
{
    TSinumerikCompiler compiler;
    compiler.SetMachineInfoServer(&Machine);
    // The whole script is compared because its row numbers matter elsewhere: InitVariables stands
    // in row 20 of this frame, which is the row that the test without definition files expects in
    // its error. Axes the test machine does not have are declared as well, with an empty name.
    const QStringList script = compiler.BuildScript({ QString() }, { QStringLiteral("  SrcLineNr := 1;") }).Rows();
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
    // Seven ends belong to eight kinds, because the return of M30 has no end point. Index 0 is the
    // first rapid, 1 to 3 are the moves of CYCLE81, 4 is the parameter line, 5 the G1 to X 10 and
    // 6 the empty move of M30.
    ASSERT_EQ(Handler.Ends.size(), 7u);
    EXPECT_NEAR(double(Handler.Ends[1].z), 20, 1e-9) << "RFP + SDIS with SDIS omitted";
    EXPECT_NEAR(double(Handler.Ends[2].z), 9, 1e-9);
    EXPECT_NEAR(double(Handler.Ends[5].x), 10, 1e-9) << "R[1] = R1 * 2";
    // The assignments of a line take effect from left to right: R1 is already 5 when R[1]=R1 * 2
    // reads it. R1 and R[1] are the same parameter, so the kernel ends with 10.
    EXPECT_EQ(compiler.Nck().R(1), 10);
    EXPECT_EQ(Handler.Resets, 1);
}

TEST_F(SimCompilerTest, SinumerikWithoutDefinitionFilesFailsAtInitVariables)
{
    TSinumerikCompiler compiler;
    // The named file was never written, and no cycle file is named at all. The one error expected
    // is not about the file but about the script's call of InitVariables, which nothing declares;
    // it is given by its row in the generated script.
    compiler.SetFileNameGUD(Path(QStringLiteral("missing.OvGUD")));
    EXPECT_FALSE(Run(compiler, { QStringLiteral("G0 X1") }));
    ASSERT_EQ(compiler.Errors().size(), 1);
    const QString error = compiler.Errors()[0];
    EXPECT_TRUE(error.startsWith(QLatin1String("Error in Row 20, Col "))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QLatin1String("\"  InitVariables;\""))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("InitVariables"), Qt::CaseInsensitive));
}

// Cycles whose errors come after, or inside, constructs over several lines (appended to
// the definitions' cycles, whose line 19 ends READPOS): AFTERLOOPS fails at line 43,
// INLOOP(2) at line 51 in the second pass of its loop (INLOOP(4) not at all).
const QByteArray SimMultiLineCycles = "{ Cycles whose errors come after\n"
                                      "  constructs over several lines. }\n"
                                      "procedure AFTERLOOPS(N);\n"
                                      "var I;\n"
                                      "begin\n"
                                      "  I := 0;\n"
                                      "  while I < N do\n"
                                      "  begin\n"
                                      "    I := I + 1;\n"
                                      "  end;\n"
                                      "  for I := 1 to N do\n"
                                      "    if I > 100 then\n"
                                      "      R1 := 0\n"
                                      "    else\n"
                                      "      R1 := I;\n"
                                      "  repeat\n"
                                      "    I := I - 1;\n"
                                      "  until I <= 0;\n"
                                      "  case N of\n"
                                      "    1: R1 := 1;\n"
                                      "  else\n"
                                      "    R1 := 2;\n"
                                      "  end;\n"
                                      "  AX['Q'] := N;\n"
                                      "end;\n"
                                      "procedure INLOOP(N);\n"
                                      "var I;\n"
                                      "begin\n"
                                      "  for I := 1 to 3 do\n"
                                      "  begin\n"
                                      "    if I = N then\n"
                                      "      R1 := 1 div (I - N);\n"
                                      "  end;\n"
                                      "end;\n";

struct TSimErrorPlaceCase {
    const char *Name;
    std::vector<const char *> Program; // main.mpf in the test folder
    std::vector<std::pair<const char *, QByteArray>> Files; // subprograms beside it, or other cycles
    const char *Cycles; // the cycle file to use instead of the definitions' own, or none
    const char *Error; // %1 the test folder
};

// Every error of a run names the line the user wrote: the NC program's (without a file
// name: the caller names the program), a subprogram file's or a definition file's (with
// its name, and the column there), never a row of the generated script. A run-time
// error outside the program also names the program's block that was running.
TEST_F(SimCompilerTest, ErrorsNameTheFileAndLineTheUserWrote)
{
    const TSimErrorPlaceCase cases[] = {
        { "unknown address after a program name, a comment, an empty line and a DEF",
          { "%MAIN", "; the frame", "", "DEF REAL OFS", "N10 G0 X0", "N20 H5" }, {}, nullptr,
          "Line 6 - Undeclared identifier: 'H' \"N20 H5\"" },
        { "keyword CIP", { "G0 X0", "CIP" }, {}, nullptr, "Line 2 - Undeclared identifier: 'CIP' \"CIP\"" },
        { "division by zero in the program", { "G0 X0", "R1=1 DIV R2" }, {}, nullptr,
          "Line 2 - Division by zero \"R1=1 DIV R2\"" },
        { "after subprogram calls run several times",
          { "G0 X0", "L16 P2", "G1 X5 F100", "N40 AX[\"Q\"]=5" },
          { { "L16.spf", "%_N_L16_SPF\r\nG1 X=IC(1) F6000\r\nRET\r\n" } }, nullptr,
          "Line 4 - TAxValues.IndexOfName: Invalid axis name ['Q']! \"N40 AX[\"Q\"]=5\"" },
        { "index out of range", { "G0 X0", "", "R[-1]=5" }, {}, nullptr,
          "Line 3 - R[-1]: index out of range \"R[-1]=5\"" },
        { "spindle slot out of range", { "WZ[7]=5" }, {}, nullptr, "Line 1 - WZ[7]: index out of range \"WZ[7]=5\"" },
        { "a cycle reads a write-only property", { "G0 X0", "READG" }, {}, nullptr,
          "%1/pp.OvCYC: Line 14, Col 3 - property G is write-only \"  R1 := G;\" (program line 2)" },
        { "a cycle reads POS", { "READPOS" }, {}, nullptr,
          "%1/pp.OvCYC: Line 18, Col 3 - property POS is write-only \"  R1 := POS['X'];\" (program line 1)" },
        { "a cycle fails after loops, conditions and a case", { "G0 X0", "", "AFTERLOOPS(3)" }, {}, nullptr,
          "%1/pp.OvCYC: Line 43, Col 3 - TAxValues.IndexOfName: Invalid axis name ['Q']! \"  AX['Q'] := N;\" "
          "(program line 3)" },
        { "a cycle fails inside a loop", { "INLOOP(4)", "G0 X0", "INLOOP(2)" }, {}, nullptr,
          "%1/pp.OvCYC: Line 51, Col 7 - Division by zero \"      R1 := 1 div (I - N);\" (program line 3)" },
        { "a cycle that never ends", { "G0 X0", "FOREVER" }, {}, nullptr,
          "%1/pp.OvCYC: Line 10, Col 17 - Statement limit of 100000 exceeded \"  while True do Counter := Counter + "
          "1;\" (program line 2)" },
        { "a cycle file that does not compile", { "G0 X0", "BROKEN" },
          { { "bad.OvCYC", "{ one cycle }\nprocedure BROKEN;\nbegin\n  if True then\n  begin\n    Nope := 1;\n"
                           "  end;\nend;\n" } },
          "bad.OvCYC", "%1/bad.OvCYC: Line 6, Col 5 - Undeclared identifier: 'Nope' \"    Nope := 1;\"" },
        { "an unknown address in a subprogram", { "G0 X0", "G1 X10 F6000", "L31" },
          { { "L31.spf", "%_N_L31_SPF\r\n; a comment\r\nG1 X20\r\nH5\r\nRET\r\n" } }, nullptr,
          "%1/L31.spf: Line 4 - Undeclared identifier: 'H' \"H5\"" },
        { "a run-time error in a subprogram called by a subprogram", { "G0 X0", "L33", "G0 X1" },
          { { "L33.spf", "G1 X20 F6000\r\nL34 P2\r\n" }, { "L34.spf", "\r\nG1 X=IC(1)\r\nAX[\"Q\"]=1\r\n" } }, nullptr,
          "%1/L34.spf: Line 3 - TAxValues.IndexOfName: Invalid axis name ['Q']! \"AX[\"Q\"]=1\" (program line 2)" },
    };
    for (const TSimErrorPlaceCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSinumerikCompiler compiler;
        UseDefinitions(compiler);
        QFile cycles(Path(QStringLiteral("pp.OvCYC")));
        ASSERT_TRUE(cycles.open(QIODevice::Append));
        cycles.write(SimMultiLineCycles);
        // Closing writes out what QFile still holds in its buffer. The compiler reads the file by
        // its path further down, while this object is still alive.
        cycles.close();
        for (const auto &[name, text] : c.Files)
            WriteFile(QLatin1String(name), text);
        if (c.Cycles != nullptr)
            compiler.SetFileNameCYC(Path(QLatin1String(c.Cycles)));
        // No main.mpf is written, as the program's lines come from memory. The path gives the
        // compiler the folder in which it finds L16.spf and the other subprograms.
        compiler.SetProgramFileName(Path(QStringLiteral("main.mpf")));
        // The limit holds for all cases but is meant to be reached by FOREVER alone, which would
        // otherwise never return. INLOOP and AFTERLOOPS make a few passes and stay far below it.
        compiler.SetStatementLimit(100000);
        QStringList program;
        for (const char *line : c.Program)
            program << QString::fromUtf8(line);
        EXPECT_FALSE(Run(compiler, program));
        // All errors of the run are joined and compared with one text, so a second error after the
        // expected one fails the case too. %1 stands for the temporary folder, whose path differs
        // from run to run.
        EXPECT_EQ(compiler.Errors().join(QLatin1Char('\n')).toStdString(),
                  QString::fromUtf8(c.Error).replace(QLatin1String("%1"), FDir.path()).toStdString());
        // The folder lasts for all cases, so the files of this one are removed before the next
        // compiler can find them.
        for (const auto &[name, text] : c.Files)
            QFile::remove(Path(QLatin1String(name)));
    }
}

TEST_F(SimCompilerTest, LoopingCycleEndsAtTheStatementLimit)
{
    TSinumerikCompiler compiler;
    UseDefinitions(compiler);
    compiler.SetStatementLimit(100000);
    // FOREVER has no exit of its own, so it is the limit set above that brings the run back, with
    // false and a single error.
    EXPECT_FALSE(Run(compiler, { QStringLiteral("G0 X0"), QStringLiteral("FOREVER") }));
    ASSERT_EQ(compiler.Errors().size(), 1);
    EXPECT_TRUE(compiler.Errors()[0].contains(QLatin1String("Statement limit of 100000 exceeded")))
        << compiler.Errors()[0].toStdString();
}

TEST_F(SimCompilerTest, HolzHerNeedsNoFilesAndFillsOmittedToolArguments)
{
    THolzHerCompiler compiler;
    // The machine gets tool 3 before the run: it is the number that OV_CHANGETOOL passes first and
    // that WZ(2) has to return afterwards.
    Machine.AddVerticalTool(3, 1, 1, 20, 100);
    const bool ok = Run(compiler, { QStringLiteral("OV_INITPROGRAM"),
                                    QStringLiteral("OV_CHANGETOOL(3,1,0,18000,0,0,0,0,20,0,0)"),
                                    QStringLiteral("OV_SETFACE(1)"),
                                    QStringLiteral("OV_BORING(0,100,-9.5,20,30,2000,0,0,0,0,0,0,0,0)"),
                                    QStringLiteral("KAKBAchse=45 R[0]=KAKBAchse") });
    ASSERT_TRUE(ok) << compiler.Errors().join('\n').toStdString();
    EXPECT_EQ(compiler.Nck().WZ(2), 3) << "Pattern 0: the tool goes to slot 2";
    EXPECT_EQ(compiler.Nck().DRILLS(), 0);
    // KAKBAchse=45 stands before R[0]=KAKBAchse in the same line, so a value that had been stored
    // would show up here as 45.
    EXPECT_EQ(compiler.Nck().R(0), 0) << "writing KAKBAchse is ignored";
    const auto feeds = std::count(Handler.Kinds.begin(), Handler.Kinds.end(), 1);
    // Exactly one feed move is expected in the whole program, the stroke of OV_BORING. A second
    // one would mean that another line feeds as well.
    EXPECT_EQ(feeds, 1);
}

TEST_F(SimCompilerTest, DeviationsAreListedApartFromErrors)
{
    THolzHerCompiler compiler;
    // G4 with S gives the dwell in spindle turns, and without a speed these cannot be converted to
    // a time. The run still has to succeed: such a block is noted with its line number in the
    // kernel's Deviations() and is not an error.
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

// A long program with repeats: a subprogram of rapids, feed moves with radius correction,
// arcs and a dwell, called 4, 3, 2 and 2 times under a shift, a rotation, two tools and
// a drill set, run with Handler. Initial (when given) receives the state before the first
// block.
void SimCompilerTest::RunLongProgramWithRepeats(TSinumerikCompiler &Compiler, TSimHandler &Handler,
                                                std::unique_ptr<TNckState> *Initial)
{
    Machine.AddVerticalTool(3, 1, 1, 20, 100);
    Machine.AddVerticalTool(4, 1, 2, 8, 80);
    Machine.AddVerticalTool(5, 1, 3, 5, 70, TVektor::Create(32, 0, 0));
    // The contour has two quarter circles of radius 10. G2 runs clockwise from X40 Y10 to X50 Y20
    // around X50 Y10, given by its radius; G3 runs counterclockwise on to X40 Y30 around X40 Y20,
    // given by the centre offset I=-10. Both lie between G41 and G40, so they are run with radius
    // correction.
    WriteFile(QStringLiteral("L35.spf"),
              "G0 X10 Y10 Z5\r\nG1 Z-2 F3000\r\nG41 G1 X40 Y10\r\nG2 X50 Y20 CR=10\r\n"
              "G3 X40 Y30 I=-10 J=0\r\nG40 G1 X10 Y30\r\nG4 F0.1\r\nG0 Z5\r\nRET\r\n");
    UseDefinitions(Compiler);
    Compiler.SetMachineInfoServer(&Machine);
    // The subprogram file and the program's path must both be in place before ParseCode, which
    // looks for L35 in the program's folder and fails if it is not found.
    Compiler.SetProgramFileName(Path(QStringLiteral("main.mpf")));
    // P gives the number of passes, so L35 runs 4 + 3 + 2 + 2 = 11 times. TRANS without values
    // clears the shift and the rotation added by AROT, and the last two passes are back in the
    // unshifted frame, now with the drill set in place of a single tool.
    const QStringList program { QStringLiteral("%MAIN"), QStringLiteral("G17 G90 G0 X0 Y0 Z50"),
                                QStringLiteral("T3 D1"), QStringLiteral("L35 P4"),
                                QStringLiteral("TRANS X100 Y50"), QStringLiteral("L35 P3"),
                                QStringLiteral("AROT Z30"), QStringLiteral("T4 D1"), QStringLiteral("L35 P2"),
                                QStringLiteral("TRANS"), QStringLiteral("DRILLS=6"), QStringLiteral("L35 P2"),
                                QStringLiteral("G0 X0 Y0 Z50"), QStringLiteral("M30") };
    // A failed ASSERT returns from this helper only. The callers therefore wrap the call in
    // ASSERT_NO_FATAL_FAILURE; without it they would go on with an empty list or a null Initial.
    ASSERT_TRUE(Compiler.ParseCode(program)) << Compiler.Errors().join('\n').toStdString();
    Compiler.SetSimHandler(&Handler);
    Compiler.Reset();
    // The state has to be taken between Reset and ExecuteCode: after the run the kernel stands at
    // the end of the program, and the moves could not be played from their beginning.
    if (Initial)
        *Initial = Compiler.GenerateEndState();
    ASSERT_TRUE(Compiler.ExecuteCode()) << Compiler.Errors().join('\n').toStdString();
    Compiler.SetSimHandler(nullptr);
    EXPECT_EQ(Compiler.Nck().DRILLS(), 6);
}

// The long program with repeats, played move by move from the initial state as the
// playback does: every move gives the same kind, line, end state (axes, feed, frames, panel, tools) and time
// as before the kernel compared a block's setup with the last one before making it: the
// digest of all of them was recorded from that kernel. Consecutive blocks with the same
// setup share one; a block that changes it gets one of its own.
TEST_F(SimCompilerTest, MovesOfALongProgramWithRepeatsStayAsTheyWere)
{
    TSinumerikCompiler compiler;
    TSimInterpolationHandler handler;
    std::unique_ptr<TNckState> initial;
    ASSERT_NO_FATAL_FAILURE(RunLongProgramWithRepeats(compiler, handler, &initial));

    const TInterpolationList &list = handler.Interpolations();
    // The lower limit stops the test early when far fewer moves than expected were made, which
    // says more than a digest that does not match.
    ASSERT_GT(list.Count(), 100u);
    // Every bit of a value.
    const auto number = [](Extended V) {
        char digits[64];
        // %La prints the value as a hexadecimal fraction without rounding, so two numbers that
        // differ in the last bit give different text. The blank at the end keeps neighbouring
        // numbers apart.
        std::snprintf(digits, sizeof digits, "%La ", static_cast<long double>(V));
        return QByteArray(digits);
    };
    const auto vektor = [&number](const TVektor &V) { return number(V.x) + number(V.y) + number(V.z); };
    // The digest covers this text byte by byte, so the order of the fields, the blanks and the
    // line ends are part of the recorded value. Adding or moving a field needs a new digest, even
    // if the simulation has not changed.
    QByteArray text;
    // Each move is played on the state that the one before has left, so the loop has to go through
    // the list in order. Working on a clone keeps the initial state as it was.
    std::unique_ptr<TNckState> current = initial->Clone();
    size_t shared = 0, own = 0;
    for (size_t i = 0; i < list.Count(); ++i) {
        TBaseInterpolation &move = const_cast<TBaseInterpolation &>(list.Item(i));
        // Simulate takes the time it uses out of the budget. The budget is far larger than a move
        // needs, so the move is played to its end, and 1e9 minus the rest is the time it took.
        Extended budget = 1e9L;
        TEkInterfaceList shapes;
        move.Simulate(*current, budget, shapes);
        const TNckState &end = move.EndState();
        // The name from typeid is chosen by the compiler that builds the test, so it ties the
        // digest to that compiler.
        text += QByteArray(typeid(move).name()) + ' ' + QByteArray::number(move.SrcLineNr()) + ' '
            + number(1e9L - budget) + vektor(move.PStart()) + vektor(move.PEnd());
        for (int a = 0; a < cAxisCategoryCount; ++a)
            text += number(end.AxValues.Value(TAxisCategory(a)));
        text += QByteArray::number(end.Feed) + ' ' + QByteArray::number(int(end.FastForward))
            + QByteArray::number(int(end.ToolCorrectionType)) + QByteArray::number(int(end.OverrideZeroTransformation))
            + ' ';
        for (const TMatrix4e *m : { &end.Frame(), &end.UserFrame() })
            for (const auto &row : *m)
                for (const Extended v : row)
                    text += number(v);
        text += vektor(end.PanelOffset()) + vektor(end.PanelDim().P2);
        for (int k = 0; k < end.SpindleCount(); ++k)
            text += QByteArray::number(end.SpindleTools(k)) + ' ';
        for (const TSimToolRec &t : end.ActiveToolsData())
            text += QByteArray::number(t.ToolClass) + ' ' + vektor(t.ToolBase) + vektor(t.ToolOffset)
                + vektor(t.ToolOrientation) + number(t.ToolDiameter) + number(t.ToolLength) + number(t.ToolLength2);
        text += '\n';
        if (i > 0) {
            // The conditional picks which counter is raised. The first move has no predecessor and
            // is not counted, so shared and own add up to one less than the number of moves.
            const TNckState &last = list.Item(i - 1).EndState();
            (end.SharesSetupWith(last) ? shared : own) += 1;
        }
    }
    EXPECT_EQ(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().toStdString(),
              "3755b065590847499641b64597619446ec93a98cc876288d50a263f86697d8c9");
    // The tool changes and frames give the setups of their own; all other moves share.
    EXPECT_GT(shared, list.Count() * 9 / 10);
    // Together the two limits bound the sharing from both sides. With 101 moves there are 100
    // comparisons, and shared must be above 101 * 9 / 10 = 90, so own may be 9 at most; it must be
    // at least 3, or changes of the setup would have been lost.
    EXPECT_GE(own, 3u);
}

// What the simulation shows of the long program with repeats: the programmed path of
// the run (lines and arcs with their tools), and, played move by move, each move's path
// part-way (after 7 ms of machine time, or as far as it goes in them) and whole, with the
// state it stands in part-way. Every value is the same as before the moves, their states
// and their elements kept their numbers in less room: the digest was recorded from the
// build before.
TEST_F(SimCompilerTest, PathsShownOfALongProgramWithRepeatsStayAsTheyWere)
{
    const auto number = [](Extended V) {
        char digits[64];
        std::snprintf(digits, sizeof digits, "%La ", static_cast<long double>(V));
        return QByteArray(digits);
    };
    const auto vektor = [&number](const TVektor &V) { return number(V.x) + number(V.y) + number(V.z); };
    // Writes the elements of a list as text, one line for each with its tools after it. An
    // unexpected type is reported with ADD_FAILURE and passed over, because an ASSERT would need a
    // function that returns nothing, and this one returns the text.
    const auto elements = [&](const TEkInterfaceList &List) {
        QByteArray text;
        for (int i = 0; i < List.Count(); ++i) {
            const auto *element = dynamic_cast<const TSimElement *>(List.Get(i));
            if (!element) {
                ADD_FAILURE() << "element " << i << " is no path element";
                continue;
            }
            text += QByteArray::number(element->Id) + ' ' + QByteArray::number(int(element->Fast)) + ' '
                + vektor(element->PosStart) + vektor(element->PosEnd) + number(element->TangStart)
                + number(element->TangEnd);
            // An arc adds its own fields to the common ones, so an arc replaced by a line with the
            // same ends still changes the digest.
            if (const auto *arc = dynamic_cast<const TSimArc *>(element))
                text += "arc " + number(arc->Angle) + vektor(arc->Center) + vektor(arc->BaseX) + vektor(arc->BaseY);
            for (int t = 0; t < element->ToolList.Count(); ++t) {
                auto *tool = dynamic_cast<ISimToolShape *>(element->ToolList.Get(t));
                if (!tool) {
                    ADD_FAILURE() << "a tool of element " << i << " is no tool shape";
                    continue;
                }
                text += "tool " + QByteArray::number(tool->GetToolClass()) + ' ' + vektor(tool->GetToolOffset())
                    + vektor(tool->GetToolDir()) + number(tool->GetToolWidth()) + number(tool->GetToolLength());
            }
            text += '\n';
        }
        return text;
    };

    QByteArray programmed;
    {
        // The first run is enclosed in a block of its own, so its compiler and handler are gone
        // before the second run. Both runs use the fixture's folder, where the helper writes the
        // same files again.
        TSinumerikCompiler compiler;
        TSimGeoHandler geo;
        ASSERT_NO_FATAL_FAILURE(RunLongProgramWithRepeats(compiler, geo));
        ASSERT_GT(geo.List()->Count(), 80);
        programmed = elements(*geo.List());
    }
    EXPECT_EQ(QCryptographicHash::hash(programmed, QCryptographicHash::Sha256).toHex().toStdString(),
              "040a57cc9053a34af0c4fcbcd38dbd5f30bddf8e3a8a8f81c1c19355a40143f0");

    TSinumerikCompiler compiler;
    TSimInterpolationHandler handler;
    std::unique_ptr<TNckState> initial;
    ASSERT_NO_FATAL_FAILURE(RunLongProgramWithRepeats(compiler, handler, &initial));
    const TInterpolationList &list = handler.Interpolations();
    ASSERT_GT(list.Count(), 100u);
    QByteArray played;
    std::unique_ptr<TNckState> current = initial->Clone();
    for (size_t i = 0; i < list.Count(); ++i) {
        TBaseInterpolation &move = const_cast<TBaseInterpolation &>(list.Item(i));
        // A move that needs less than 7 ms leaves a rest in the budget. The rest goes into the
        // text, so the digest also shows which moves ended within the part-way step.
        Extended budget = 7;
        TEkInterfaceList partWay;
        move.Simulate(*current, budget, partWay);
        // These values are read between the two Simulate calls, because the second one takes the
        // state on to the end of the move and the part-way values are lost.
        played += QByteArray::number(qulonglong(i)) + ' ' + number(budget) + number(move.Elapsed())
            + number(move.TimeNeeded()) + number(current->PartValue) + vektor(current->AsGeoVektor())
            + ' ';
        for (int a = 0; a < cAxisCategoryCount; ++a)
            played += QByteArray::number(int(current->AxValues.AxisModulo(TAxisCategory(a))));
        played += '\n' + elements(partWay);
        // The same move is played again on the state that the part-way step has left, with a new
        // list, so its whole path is kept apart from the partial one.
        budget = 1e9L;
        TEkInterfaceList whole;
        move.Simulate(*current, budget, whole);
        played += number(budget) + number(move.Elapsed()) + number(current->PartValue) + '\n' + elements(whole);
    }
    EXPECT_EQ(QCryptographicHash::hash(played, QCryptographicHash::Sha256).toHex().toStdString(),
              "d8fbbcb4155b473aab013e09979980d8bf41ee9743160727fce14fa54d0dd6ce");
}

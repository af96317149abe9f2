#include "Simulation/DSimulator.h"
#include "Simulation/OvHolzHerCompiler.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace
{

// The NC code view as the simulator sees it.
class TFakeCodeView : public TEkInterfacedObject,
                      public virtual ISimulatorLines,
                      public virtual ISimulatorErrorHandler,
                      public virtual ISimulatorParseCompleteEvent,
                      public virtual ISimulatorMotionEvent
{
public:
    void GetLines(QStringList &Lines) override { Lines = Program; }
    int GetLineCount() override { return int(Program.size()); }
    QString GetLine(int LineNr) override { return Program.value(LineNr - 1); }
    void SetSelectedLine(int LineNr) override { Selected = LineNr; }
    void HandleErrors(ISimulator *, const QStringList *Errors, bool &Handled) override
    {
        Shown = Errors != nullptr ? *Errors : QStringList();
        Handled = true;
    }
    void Notify(ISimulator *) override { ++Events; }

    QStringList Program;
    QStringList Shown;
    int Selected = 0;
    int Events = 0;
};

class THolzHerTestFactory : public TEkInterfacedObject, public virtual ISimCompilerFactory
{
public:
    std::unique_ptr<TSimCompilerBase> CreateSimCompiler() override
    {
        if (Throw)
            throw std::runtime_error("no compiler today");
        return std::make_unique<THolzHerCompiler>();
    }
    bool HandlesPostprocessor(int) override { return true; }
    bool Throw = false;
};

class DSimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            FApp = std::make_unique<QCoreApplication>(FArgc, FArgv);
        Registry.RegisterFactory(Factory);
        Module = std::make_unique<TdmSimulator>(Registry);
        Module->SetClock([this] { return Clock; });
        Module->SetMessageSink([this](const QString &Text) { Boxes << Text; });
        View = std::make_shared<TFakeCodeView>();
        Module->SetEditor(View.get());
        Module->AddClient(View.get());
    }
    void TearDown() override
    {
        Module->RemoveClient(View.get());
        Module.reset();
        FApp.reset();
    }
    // Loads the program and waits for the background run to be taken over.
    void Load(const QStringList &Program)
    {
        View->Program = Program;
        Module->Reload();
        Module->ReloadTimerTimer();
        Module->WaitForWorker();
        QCoreApplication::processEvents();
    }
    void Tick(qint64 Ms)
    {
        Clock += Ms;
        Module->SimTimerTimer();
    }

    TSimulatorRegister Registry;
    std::shared_ptr<THolzHerTestFactory> Factory = std::make_shared<THolzHerTestFactory>();
    std::unique_ptr<TdmSimulator> Module;
    std::shared_ptr<TFakeCodeView> View;
    qint64 Clock = 1000;
    QStringList Boxes;

private:
    int FArgc = 1;
    char FName[16] = "test_simulation";
    char *FArgv[1] = { FName };
    std::unique_ptr<QCoreApplication> FApp;
};

// 600 mm rapid in X (600 ms), then 100 mm at F6000 (1000 ms).
const QStringList DSimProgram { QStringLiteral("G0 X0 Y0 Z0"), QStringLiteral("G0 X600"),
                                QStringLiteral("G1 X700 F6000"), QStringLiteral("M30") };

TEST_F(DSimulatorTest, ParsesPlaysAndEnds)
{
    EXPECT_EQ(SimulatorHandler().Simulator(), Module.get());
    Load(DSimProgram);
    ASSERT_TRUE(Module->Ready()) << View->Shown.join('\n').toStdString();
    EXPECT_TRUE(View->Shown.isEmpty());
    Module->SetTimeFactor(1);
    Module->Start();
    Tick(300);
    EXPECT_NEAR(double(Module->AktPosX()), 300, 1e-6) << "half of the rapid";
    EXPECT_EQ(View->Selected, 2);
    Tick(300 + 500);
    EXPECT_NEAR(double(Module->AktPosX()), 650, 1e-6) << "half of the feed move";
    EXPECT_EQ(View->Selected, 3);
    Tick(5000);
    EXPECT_FALSE(Module->Moving()) << "the end stops the playback";
    EXPECT_NEAR(double(Module->AktPosX()), 700, 1e-6);
    EXPECT_NEAR(double(Module->RunTime()), 6.1, 1e-9);
}

TEST_F(DSimulatorTest, PauseIsNotPlayedBackAndFactorScales)
{
    Load(DSimProgram);
    Module->SetTimeFactor(2);
    Module->Start();
    Tick(100);
    EXPECT_NEAR(double(Module->AktPosX()), 200, 1e-6);
    Module->SetStopped(true);
    Tick(5000);
    Module->SetStopped(false);
    Tick(50);
    EXPECT_NEAR(double(Module->AktPosX()), 300, 1e-6);
    Module->SetTimeFactor(0);
    Tick(100);
    EXPECT_NEAR(double(Module->AktPosX()), 300, 1e-6) << "factor 0 holds the playback";
}

TEST_F(DSimulatorTest, BreakpointPausesAndStartContinues)
{
    Load(DSimProgram);
    Module->SetBreakPoint(3, true);
    Module->SetTimeFactor(1);
    Module->Start();
    Tick(2000);
    EXPECT_TRUE(Module->Moving());
    EXPECT_TRUE(Module->Stopped());
    EXPECT_EQ(View->Selected, 3);
    EXPECT_NEAR(double(Module->AktPosX()), 600, 1e-6);
    Module->SetBreakPoint(3, true);
    EXPECT_TRUE(Module->BreakPoint(3));
    Module->Start();
    Tick(3000);
    EXPECT_FALSE(Module->Moving()) << "a passed breakpoint stays passed";
}

TEST_F(DSimulatorTest, TimePastABreakpointIsNotPlayedWhenTheRunContinues)
{
    Load(DSimProgram);
    Module->SetBreakPoint(3, true);
    Module->SetTimeFactor(1);
    Module->Start();
    Tick(2000);
    ASSERT_TRUE(Module->Stopped());
    EXPECT_NEAR(double(Module->Elapsed()), 600, 1e-6) << "the instant of the breakpoint";
    Module->Start();
    Tick(100);
    EXPECT_NEAR(double(Module->AktPosX()), 610, 1e-6) << "100 ms of feed after the breakpoint, no jump";
}

TEST_F(DSimulatorTest, StepsRunToLinesAndRewindToTheStart)
{
    Load(DSimProgram);
    Module->FastForward(3);
    EXPECT_EQ(Module->SelectedLine(), 3);
    EXPECT_TRUE(Module->Stopped());
    EXPECT_NEAR(double(Module->AktPosX()), 600, 1e-6);
    Module->StepForward();
    EXPECT_EQ(Module->SelectedLine(), 4);
    EXPECT_NEAR(double(Module->AktPosX()), 700, 1e-6);
    Module->Rewind(2);
    EXPECT_EQ(Module->SelectedLine(), 2);
    EXPECT_NEAR(double(Module->AktPosX()), 0, 1e-6);
    Module->StepBack();
    EXPECT_EQ(Module->SelectedLine(), 1) << "line 0: the start state";
    EXPECT_TRUE(Module->Stopped());
    EXPECT_NEAR(double(Module->RunTime()), 0, 1e-12);
}

// Rewinding to the first line after the program ran to its end shows the position before
// the first block, as rewinding to the start does, not where the playback stopped.
TEST_F(DSimulatorTest, RewindToTheFirstLineResetsThePosition)
{
    Load(DSimProgram);
    Module->Rewind(0);
    const double startX = double(Module->AktPosX());
    const double startY = double(Module->AktPosY());
    const double startZ = double(Module->AktPosZ());
    Module->FastForward(5);
    ASSERT_NEAR(double(Module->AktPosX()), 700, 1e-6);
    for (int line : { 1, 2 }) {
        SCOPED_TRACE(line);
        Module->FastForward(5);
        Module->Rewind(line);
        EXPECT_EQ(Module->SelectedLine(), line);
        EXPECT_NEAR(double(Module->AktPosX()), line == 1 ? startX : 0, 1e-6);
        EXPECT_NEAR(double(Module->AktPosY()), line == 1 ? startY : 0, 1e-6);
        EXPECT_NEAR(double(Module->AktPosZ()), line == 1 ? startZ : 0, 1e-6);
    }
}

TEST_F(DSimulatorTest, LineLimitAndFailures)
{
    QStringList program;
    for (int i = 0; i < TdmSimulator::MaxLines; ++i)
        program << QStringLiteral("G0 X%1").arg(i % 100);
    Load(program);
    EXPECT_TRUE(Module->Ready()) << "10,000 lines are accepted";
    program << QStringLiteral("M30");
    Load(program);
    EXPECT_FALSE(Module->Ready());
    EXPECT_EQ(View->Shown, QStringList { QStringLiteral("Programm zu lang!") });

    Load({ QStringLiteral("G0 X1"), QStringLiteral("R1=R2 5") });
    EXPECT_FALSE(Module->Ready());
    ASSERT_EQ(View->Shown.size(), 1);
    EXPECT_TRUE(View->Shown[0].startsWith(QLatin1String("Line 2 - Syntax error")));

    // A run error at the program's line, as the parse error is, not at a script row.
    Load({ QStringLiteral("G0 X1"), QString(), QStringLiteral("N30 H5") });
    EXPECT_FALSE(Module->Ready());
    EXPECT_EQ(View->Shown, QStringList { QStringLiteral("Line 3 - Undeclared identifier: 'H' \"N30 H5\"") });

    Factory->Throw = true;
    Load(DSimProgram);
    EXPECT_FALSE(Module->Ready());
    EXPECT_EQ(View->Shown, (QStringList { QStringLiteral("Programm nicht simulierbar!"), QStringLiteral("no compiler today") }));
    EXPECT_TRUE(Boxes.isEmpty()) << "the view handled every report";
}

TEST_F(DSimulatorTest, ADeviationIsReportedButPlayed)
{
    // A dwell in spindle revolutions before any spindle speed.
    Load({ QStringLiteral("G0 X0"), QStringLiteral("G4 S5"), QStringLiteral("G1 X10 F600") });
    EXPECT_TRUE(Module->Ready());
    EXPECT_EQ(View->Shown, QStringList { QStringLiteral("line 2: not simulated as programmed (G4 S without spindle speed)") });
}

} // namespace

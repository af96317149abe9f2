// The NC code pane against a scripted simulator: it shows the program, hands it to the
// simulator, drives the simulation and shows what the simulator reports.

#include "Editor/RNcCodeView.h"
#include "Editor/RNcCodeViewer.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QApplication>
#include <QMouseEvent>
#include <QTextBlock>
#include <QToolBar>
#include <gtest/gtest.h>

namespace
{

// A simulator whose state the test sets; it records the commands it gets.
class TScriptedSimulator : public TNullSimulator
{
public:
    void AddClient(IInterface *Value) override { Clients << Value; }
    void RemoveClient(IInterface *Value) override { Clients.removeAll(Value); }
    void Clear() override { Calls << "Clear"; }
    void FastForward(int Line) override { Calls << QStringLiteral("FastForward %1").arg(Line); }
    void Rewind(int Line) override { Calls << QStringLiteral("Rewind %1").arg(Line); }
    Extended AktPosX() override { return X; }
    Extended AktPosY() override { return Y; }
    Extended AktPosZ() override { return Z; }
    bool Enabled() override { return IsEnabled; }
    bool Moving() override { return IsMoving; }
    bool Ready() override { return IsReady; }
    bool Stopped() override { return IsStopped; }
    Extended RunTime() override { return Time; }
    Extended TimeFactor() override { return Factor; }
    bool Visible() override { return IsVisible; }
    void Reload() override
    {
        Calls << "Reload";
        Editor()->GetLines(Loaded);
    }
    void SetBreakPoint(int Index, bool Value) override
    {
        Calls << QStringLiteral("SetBreakPoint %1 %2").arg(Index).arg(Value);
    }
    void SetStopped(bool Value) override
    {
        Calls << QStringLiteral("SetStopped %1").arg(Value);
        IsStopped = Value;
    }
    void SetTimeFactor(Extended Value) override { Factor = Value; }
    void SetVisible(bool Value) override { IsVisible = Value; }
    void Start() override
    {
        Calls << "Start";
        IsMoving = true;
    }
    void StepBack() override { Calls << "StepBack"; }
    void StepForward() override { Calls << "StepForward"; }
    void Stop() override
    {
        Calls << "Stop";
        IsMoving = false;
    }

    QList<IInterface *> Clients;
    QStringList Calls;
    QStringList Loaded;
    bool IsEnabled = true, IsMoving = false, IsReady = true, IsStopped = false, IsVisible = false;
    Extended X = 0, Y = 0, Z = 0, Time = 0, Factor = 1;
};

QString NcViewerProgram(int Lines)
{
    QStringList text;
    for (int i = 1; i <= Lines; ++i)
        text << QStringLiteral("N%1 G1 X%1").arg(i * 10);
    return text.join(u'\n') + u'\n';
}

class NcCodeViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPane.resize(300, 500);
        FPane.SetActive(true);
        FPane.SetSimulator(&FSim);
        FPane.SetNcCode(NcViewerProgram(8));
    }
    void TearDown() override { FPane.SetSimulator(nullptr); }

    TScriptedSimulator FSim;
    TFrNcCodeViewer FPane;
};

TEST(NcCodeViewerAlone, WithoutSimulatorOnlyTheTextShows)
{
    TFrNcCodeViewer pane;
    pane.SetActive(true);
    pane.SetNcCode(QStringLiteral("N10 G0\r\nN20 M30\r\n"));
    EXPECT_EQ(pane.NcCodeLines(), QStringList({ "N10 G0", "N20 M30" }));
    EXPECT_EQ(pane.NcCode(), "N10 G0\nN20 M30");
    EXPECT_FALSE(pane.HasSimulator());
    EXPECT_TRUE(pane.PnlPositions()->isHidden());
    EXPECT_TRUE(pane.PnlButtons()->isHidden());
    EXPECT_TRUE(pane.TlbSimulation()->isHidden());
    EXPECT_FALSE(pane.ErrorsVisible());
    // The do-nothing simulator is never ready: every control is off.
    for (QAction *a : pane.TlbSimulation()->actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

// A pane opened for a program shows its lines whole: a program set while the pane is
// closed widens the width it opens with (never narrows it, at most a third of the
// screen); once the pane is shown the width is the user's.
TEST(NcCodeViewerAlone, APaneOpenedForAProgramShowsItsLinesWhole)
{
    TFrNcCodeViewer pane;
    const int design = pane.LastWidth();
    pane.SetNcCode(QStringLiteral("N10 G0\nN20 M30\n"));
    EXPECT_EQ(pane.LastWidth(), design);
    const QString line = QStringLiteral("N1230 G1 X=1234.567 Y=2345.678 Z=-12.500 F=6000");
    pane.SetNcCode(QStringLiteral("N10 G0\n") + line + QStringLiteral("\nN20 M30\n"));
    const int needed = TNcCodeView::GutterWidth + QFontMetrics(pane.NcView()->font()).horizontalAdvance(line);
    const int most = std::max(250, pane.screen() ? pane.screen()->availableGeometry().width() / 3 : 600);
    EXPECT_GE(pane.LastWidth(), std::min(needed, most));
    const int wide = pane.LastWidth();
    pane.SetNcCode(QString(2000, u'X'));
    EXPECT_GE(pane.LastWidth(), wide);
    EXPECT_EQ(pane.LastWidth(), std::max(design, most));
    // Shown and narrowed by the user: a new program keeps that width.
    pane.SetActive(true);
    pane.SetLastWidth(200);
    pane.SetNcCode(QStringLiteral("N10 G0\n") + line);
    EXPECT_EQ(pane.LastWidth(), 200);
}

TEST_F(NcCodeViewerTest, ProgramGoesToTheSimulatorAndControlsShow)
{
    EXPECT_TRUE(FSim.Clients.contains(&FPane));
    EXPECT_EQ(FSim.Editor(), &FPane);
    EXPECT_EQ(FSim.Loaded.size(), 8);
    EXPECT_EQ(FSim.Loaded.value(4), "N50 G1 X50");
    EXPECT_EQ(FPane.GetLineCount(), 8);
    EXPECT_EQ(FPane.GetLine(1), "N10 G1 X10");
    EXPECT_EQ(FPane.GetLine(9), "");
    EXPECT_TRUE(FSim.IsVisible);
    EXPECT_TRUE(FPane.HasSimulator());
    EXPECT_FALSE(FPane.PnlPositions()->isHidden());
    EXPECT_FALSE(FPane.TlbSimulation()->isHidden());

    // A disabled simulator after the next generation hides the controls again.
    FSim.IsEnabled = false;
    FPane.SetNcCode(NcViewerProgram(3));
    EXPECT_FALSE(FPane.HasSimulator());
    EXPECT_TRUE(FPane.TlbSimulation()->isHidden());

    // Deactivating hides the simulation; another simulator takes over the pane.
    FPane.SetActive(false);
    EXPECT_FALSE(FSim.IsVisible);
    TScriptedSimulator other;
    FPane.SetActive(true);
    FPane.SetSimulator(&other);
    EXPECT_FALSE(FSim.Clients.contains(&FPane));
    EXPECT_NE(FSim.Editor(), &FPane);
    EXPECT_FALSE(FSim.IsVisible);
    EXPECT_TRUE(other.IsVisible);
    EXPECT_EQ(other.Editor(), &FPane);
    FPane.SetSimulator(nullptr);
    EXPECT_NE(other.Editor(), &FPane);
}

TEST_F(NcCodeViewerTest, GutterClickTogglesTheBreakpointOfThatLine)
{
    FPane.show();
    QApplication::processEvents();
    TNcCodeView *view = FPane.NcView();
    const int y = int(view->LineRect(4).center().y());
    const auto click = [&] {
        const QPointF at(10, y);
        QMouseEvent press(QEvent::MouseButtonPress, at, view->Gutter()->mapToGlobal(at),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->Gutter(), &press);
    };
    click();
    EXPECT_TRUE(view->BreakPoint(4));
    EXPECT_FALSE(view->BreakPoint(3));
    click();
    EXPECT_FALSE(view->BreakPoint(4));
    EXPECT_EQ(FSim.Calls.filter("SetBreakPoint"),
        QStringList({ "SetBreakPoint 5 1", "SetBreakPoint 5 0" }));
}

TEST_F(NcCodeViewerTest, FeedOverrideSetsTheTimeFactor)
{
    FPane.FeedOverride()->setValue(150);
    EXPECT_EQ(FPane.LbFeedOverride()->text(), "150%");
    EXPECT_DOUBLE_EQ(double(FSim.Factor), 1.5);
    // Activation pushes the override again (another client may have changed it).
    FSim.Factor = 1;
    FPane.SetActive(false);
    FPane.SetActive(true);
    EXPECT_DOUBLE_EQ(double(FSim.Factor), 1.5);
}

TEST_F(NcCodeViewerTest, ActionsFollowTheSimulatorState)
{
    // Columns: enabled state of Stop, Start, Pause, StepBack, Step, Rewind, FastForward.
    struct TCase {
        const char *Name;
        bool Ready, Moving, Stopped;
        int Selected;
        const char *Enabled;
    };
    const TCase cases[] = {
        { "not ready", false, false, false, 3, "0000000" },
        { "idle, no line", true, false, false, 0, "1110001" },
        { "idle on line 3", true, false, false, 3, "1110011" },
        { "running", true, true, false, 3, "1010000" },
        { "paused on line 3", true, true, true, 3, "1111111" },
        { "paused on the last line", true, true, true, 8, "1111010" },
        { "paused before the first line", true, true, true, 0, "1110101" },
    };
    QAction *actions[] = { FPane.ActStop, FPane.ActStart, FPane.ActPause, FPane.ActStepBack,
        FPane.ActStep, FPane.ActRewind, FPane.ActFastForward };
    for (const TCase &c : cases) {
        FSim.IsReady = c.Ready;
        FSim.IsMoving = c.Moving;
        FSim.IsStopped = c.Stopped;
        FPane.SetSelectedLine(c.Selected);
        FPane.Notify(&FSim);
        QString enabled;
        for (QAction *a : actions)
            enabled += a->isEnabled() ? u'1' : u'0';
        EXPECT_EQ(enabled, QString::fromLatin1(c.Enabled)) << c.Name;
        EXPECT_EQ(FPane.ActPause->isChecked(), c.Stopped) << c.Name;
    }
}

TEST_F(NcCodeViewerTest, PauseResumeAndStopFollowTheirRules)
{
    FPane.ActStart->trigger();
    EXPECT_EQ(FSim.Calls.mid(FSim.Calls.indexOf("Clear")), QStringList({ "Clear", "Start" }));
    FSim.Calls.clear();
    FPane.SetSelectedLine(4);
    FPane.ActPause->trigger();
    EXPECT_TRUE(FPane.ActPause->isChecked());
    // Steps only while paused.
    FPane.ActStep->trigger();
    FPane.ActStepBack->trigger();
    // Start resumes without clearing.
    FPane.ActStart->trigger();
    EXPECT_FALSE(FPane.ActPause->isChecked());
    EXPECT_FALSE(FPane.ActStep->isEnabled());
    // Stop while moving stops and removes the highlight; Stop when idle clears.
    FPane.ActStop->trigger();
    EXPECT_EQ(FPane.SelectedLine(), 0);
    FPane.ActStop->trigger();
    EXPECT_EQ(FSim.Calls, QStringList({ "SetStopped 1", "StepForward", "StepBack", "SetStopped 0",
                              "Stop", "Clear" }));

    // Rewind and fast forward go to the caret's line.
    FSim.Calls.clear();
    QTextCursor cursor(FPane.NcView()->document()->findBlockByNumber(5));
    FPane.NcView()->setTextCursor(cursor);
    FPane.SetSelectedLine(2);
    FPane.ActRewind->trigger();
    FPane.ActFastForward->trigger();
    EXPECT_EQ(FSim.Calls, QStringList({ "Rewind 6", "FastForward 6" }));
}

TEST_F(NcCodeViewerTest, PositionRunTimeAndErrorsAreShown)
{
    FSim.X = 1234.5;
    FSim.Y = -7.125;
    FSim.Z = 18;
    FSim.Time = 83.456;
    FPane.Notify(&FSim);
    EXPECT_EQ(FPane.PnlPositions()->text(), "X: 1234.50 Y:   -7.13 Z:  18.00");
    EXPECT_EQ(FPane.LbAllTime()->text(), "83.46 Sec");

    const QStringList errors { "Zeile 4: unbekanntes Wort Q", "Zeile 7: Radius zu klein" };
    bool handled = false;
    FPane.HandleErrors(&FSim, &errors, handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(FPane.ErrorsVisible());
    EXPECT_EQ(FPane.NcErrors()->toPlainText(), errors.join(u'\n'));
    const QStringList none;
    FPane.HandleErrors(&FSim, &none, handled);
    EXPECT_FALSE(FPane.ErrorsVisible());
    FPane.HandleErrors(&FSim, &errors, handled);
    handled = false;
    FPane.HandleErrors(&FSim, nullptr, handled);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(FPane.ErrorsVisible());
    EXPECT_TRUE(FPane.NcErrors()->toPlainText().isEmpty());

    // Losing the simulator closes the error pane.
    FPane.HandleErrors(&FSim, &errors, handled);
    FSim.IsEnabled = false;
    FPane.SetNcCode(NcViewerProgram(2));
    EXPECT_FALSE(FPane.ErrorsVisible());
}

TEST_F(NcCodeViewerTest, PlaybackLineIsHighlighted)
{
    FPane.SetSelectedLine(6);
    EXPECT_EQ(FPane.SelectedLine(), 6);
    ASSERT_EQ(FPane.NcView()->extraSelections().size(), 1);
    EXPECT_EQ(FPane.NcView()->extraSelections().first().cursor.blockNumber(), 5);
    FPane.SetSelectedLine(0);
    EXPECT_TRUE(FPane.NcView()->extraSelections().isEmpty());
    // A line past the end highlights nothing.
    FPane.SetSelectedLine(99);
    EXPECT_EQ(FPane.SelectedLine(), 0);
}

} // namespace

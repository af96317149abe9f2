// The machine-state frames against the live data objects: colours of the mode panel, the
// tool text, the alarm line's colours and icons by clear criterion, the axis rows that
// follow the display slots, and the binding that only runs while connected.

#include "Common/EkLengUnit.h"
#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/Gui/FrActOptions.h"
#include "MachineSpecific/Gui/FrActProgram.h"
#include "MachineSpecific/Gui/FrActTool.h"
#include "MachineSpecific/Gui/FrAxPosition.h"
#include "MachineSpecific/Gui/FrFeedSpeed.h"
#include "MachineSpecific/Gui/FrMessage.h"
#include "MachineSpecific/Gui/FrStatus.h"
#include "MachineSpecific/Gui/ScreenDataSets.h"
#include "MachineSpecific/Gui/ScreenPanels.h"
#include "MachineSpecific/OvAxisDataTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Sets values on live machine data objects and reads the result back from the frames' widgets. The
// fixture owns the data, and gtest builds it anew for each test. A test wraps it in data sets,
// hands these to a frame and then connects the frame; from then on a setter call on the data shows
// up in the labels, panels and bars without any further call on the frame. Sets and frames are
// locals of the test body, so they are gone before the data they point to.
class MachineStateFrames : public ::testing::Test
{
protected:
    // Expected texts such as "12.500" are written with a decimal point, so the default locale must
    // not depend on the computer. It is process-wide, hence the reset in TearDown.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Must stay declared before State, whose initializer reads this path. Members are built in
    // this order and destroyed in reverse, so the folder also outlives State.
    QTemporaryDir FDir;
    TdmSinumerik State { TMmcFolders(FDir.path()) };
    TdmAxisData Axes;
};

TEST_F(MachineStateFrames, ModePanelsFollowModeOverrideAndSingleBlock)
{
    TScreenDataSets sets(&State, &Axes);
    TFrActOptions frame;
    frame.SetDataSet(sets.GeneralState());
    frame.SetConnected(true);
    TGeneralStateData &general = State.GeneralState();

    struct Case { int Override; QColor Expected; };
    // The three colours fit green = 135 + override: 0 gives 135, 100 gives 235, and 120 gives 255,
    // the highest value a colour channel can hold.
    for (const Case &c : { Case { 0, QColor(0, 135, 255) }, Case { 100, QColor(0, 235, 255) },
                           Case { 120, QColor(0, 255, 255) } }) {
        general.SetFeedOverride(c.Override);
        EXPECT_EQ(frame.OverridePanel()->text(), QString::number(c.Override) + "%");
        EXPECT_EQ(PanelBackground(frame.OverridePanel()), c.Expected) << c.Override;
    }

    struct ModeCase { int Mode; const char *Text; QColor Back; QColor Fore; };
    const QColor blue(0, 0, 255), yellow(255, 255, 0), lime(0, 255, 0);
    // The order of the rows matters: number 7 comes straight after AUTO, so the blue and yellow
    // checked after the loop are the colours AUTO left behind, while the text has already changed
    // to REF.
    for (const ModeCase &c : { ModeCase { 0, "JOG", lime, Qt::black }, ModeCase { 1, "MDA", yellow, Qt::black },
                               ModeCase { 2, "AUTO", blue, yellow },
                               // another number keeps the colours of the mode before
                               ModeCase { 7, "REF", blue, yellow } }) {
        // Spans both setters and ends with the loop body, so the frame is read only after number
        // and text are both in place.
        TObjectDataUpdate bracket(general);
        general.SetOperatingModeInt(c.Mode);
        general.SetOperatingMode(QString::fromLatin1(c.Text));
    }
    EXPECT_EQ(frame.ModePanel()->text(), "REF");
    EXPECT_EQ(PanelBackground(frame.ModePanel()), blue);
    EXPECT_EQ(PanelTextColor(frame.ModePanel()), yellow);
    {
        // A known number after the unknown one: the kept colours must give way to lime again.
        TObjectDataUpdate bracket(general);
        general.SetOperatingModeInt(0);
        general.SetOperatingMode("JOG");
    }
    EXPECT_EQ(PanelBackground(frame.ModePanel()), lime);

    general.SetSingleBlock(true);
    EXPECT_EQ(frame.SingleBlockPanel()->text(), "SBL");
    EXPECT_EQ(PanelBackground(frame.SingleBlockPanel()), QColor(92, 212, 247));
    general.SetSingleBlock(false);
    EXPECT_TRUE(frame.SingleBlockPanel()->text().isEmpty());

    // Disconnected, the frame keeps its last texts.
    frame.SetConnected(false);
    general.SetFeedOverride(50);
    EXPECT_EQ(frame.OverridePanel()->text(), "120%");
    // Connecting pulls the current values. The 50 was set while the frame was disconnected and no
    // setter runs afterwards, yet the panel has to change from 120% to 50%.
    frame.SetConnected(true);
    EXPECT_EQ(frame.OverridePanel()->text(), "50%");
}

TEST_F(MachineStateFrames, ToolPaneShowsEveryEdgeAndTrimsTheDiameter)
{
    // The unit is not part of the fixture, so the test sets it itself instead of relying on an
    // earlier state; the expected texts are in mm.
    LengUnit().SetId(0);
    struct Case { double Radius; const char *Text; };
    // The function takes the diameter, twice the radius. Trailing zeros go, and so does the point
    // when nothing follows it: 6 gives "12mm", 6.25 gives "12.5mm". A radius of 0.0005 still shows
    // in the third decimal as 0.001.
    for (const Case &c : { Case { 6.25, "12.5mm" }, Case { 6, "12mm" }, Case { 0.0005, "0.001mm" } })
        EXPECT_EQ(ToolDiameterText(2 * c.Radius), QString::fromLatin1(c.Text)) << c.Radius;

    TScreenDataSets sets(&State, &Axes);
    TFrActTool frame;
    frame.SetDataSet(sets.GeneralState());
    frame.SetConnected(true);
    TGeneralStateData &general = State.GeneralState();
    {
        TObjectDataUpdate bracket(general);
        general.SetAktTNumber(5);
        general.SetAktDNumber(2);
        // The data object holds the radius and the pane shows the diameter, so 6.25 appears as
        // 12.5.
        general.SetAktRadius(6.25);
    }
    EXPECT_EQ(frame.ToolPane()->text(), QString("T5 D2 ø12.5mm"));
    // Cutting edge 9 is a legal edge: it is shown, not dropped for the edge before.
    general.SetAktDNumber(9);
    EXPECT_EQ(frame.ToolPane()->text(), QString("T5 D9 ø12.5mm"));
    // Only the edge number changes, so T5 and the diameter must come from the values set earlier.
    general.SetAktDNumber(1);
    EXPECT_EQ(frame.ToolPane()->text(), QString("T5 D1 ø12.5mm"));
}

TEST_F(MachineStateFrames, AlarmLineColoursAndIconsByClearCriterion)
{
    // Empty files are enough, because this test checks the icon's path and visibility but not its
    // picture. CANCEL is left out on purpose: it is the keyword for criterion 3, which the Not-Aus
    // record below uses for the missing-file case.
    for (const char *icon : { "RESET", "HMI", "PLC", "TASTE", "POWER_ON" }) {
        QFile file(QDir(FDir.path()).filePath(QString::fromLatin1(icon) + ".ico"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TScreenDataSets sets(&State, &Axes);
    TFrMessage frame;
    frame.SetBitmapFolder(FDir.path());
    frame.SetDataSets(sets.Alarm(), sets.ProgramInfo());
    frame.SetConnected(true);
    TAlarmData &alarm = State.Alarm();
    // The blanks around the text are there to be trimmed; the checks expect "Teil wechseln".
    alarm.SetProgMessage("  Teil wechseln ");

    struct Case { const char *Record; bool Shown; QColor Text; const char *Icon; };
    // Fields are separated by '#'. Counted from 0, field 0 is the number, 2 the text, 7 the clear
    // criterion, 8 the source, 9 the help file and 10 the help topic. The criterion alone does not
    // settle the icon: 0 gives HMI for MMC but none for PLC, and 9 gives PLC for PLC but TASTE for
    // NCK.
    const Case cases[] = {
        { "10208#x#Programm fortsetzen#12:00#a#b#NEW#2#MMC#h.pdf#7", true, Qt::red, "RESET" },
        { "10208#x#Programm fortsetzen#12:00#a#b#NEW#8#MMC#h.pdf#7", true, Qt::black, "" },
        { "700001#x#Tür offen#12:00#a#b#NEW#0#MMC##", true, Qt::red, "HMI" },
        { "700001#x#Tür offen#12:00#a#b#NEW#0#PLC##", true, Qt::red, "" },
        { "700002#x#Schutz#12:00#a#b#NEW#9#PLC##", true, Qt::red, "PLC" },
        { "700002#x#Schutz#12:00#a#b#NEW#9#NCK##", true, Qt::red, "TASTE" },
        // an icon keyword whose file is missing shows no icon
        { "3000#x#Not-Aus#12:00#a#b#NEW#3#NCK##", true, Qt::red, "" },
        // no clear criterion, no number, no text: the program message in green instead
        { "10208#x#Programm fortsetzen#12:00#a#b#NEW##MMC##", false, QColor(0, 128, 0), "" },
        { "0#x#Text#12:00#a#b#NEW#2#MMC##", false, QColor(0, 128, 0), "" },
        { "10208#x##12:00#a#b#NEW#2#MMC##", false, QColor(0, 128, 0), "" },
    };
    // One frame goes through all records, so each row also checks that nothing is left of the row
    // before: the second must remove the RESET icon of the first.
    for (const Case &c : cases) {
        alarm.SetFirstAlarm(QString::fromUtf8(c.Record));
        SCOPED_TRACE(c.Record);
        EXPECT_EQ(frame.AlarmShown(), c.Shown);
        EXPECT_EQ(PanelTextColor(frame.TextLabel()), c.Text);
        const QString icon = QString::fromLatin1(c.Icon);
        EXPECT_EQ(frame.IconFile(), icon.isEmpty() ? QString() : QDir(FDir.path()).filePath(icon + ".ico"));
        // The frame is never shown, so isVisible() would be false for every child. isVisibleTo()
        // tells whether the label would appear if the frame did.
        EXPECT_EQ(frame.IconLabel()->isVisibleTo(&frame), !icon.isEmpty());
        if (c.Shown) {
            EXPECT_EQ(frame.NumberLabel()->text(), QString(c.Record).section('#', 0, 0));
        } else {
            EXPECT_TRUE(frame.NumberLabel()->text().isEmpty());
            EXPECT_EQ(frame.TextLabel()->text(), "Teil wechseln");
        }
    }
    // The help of the shown alarm.
    alarm.SetFirstAlarm("10208#x#Programm fortsetzen#12:00#a#b#NEW#2#MMC#h.pdf#7");
    QString helpFile, helpTopic;
    frame.OnHelp = [&](const QString &F, const QString &T) { helpFile = F; helpTopic = T; };
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so both strings, captured by reference, can
    // be checked on the next lines.
    QCoreApplication::sendEvent(frame.TextLabel(), &click);
    EXPECT_EQ(helpFile, "h.pdf");
    EXPECT_EQ(helpTopic, "7");

    alarm.SetAlarmCount(1);
    EXPECT_FALSE(frame.ArrowLabel()->isVisibleTo(&frame));
    // The arrow needs more than one alarm: hidden at 1, visible at 2.
    alarm.SetAlarmCount(2);
    EXPECT_TRUE(frame.ArrowLabel()->isVisibleTo(&frame));
    // The transfer state comes from the program info, the second data set handed to this frame. 40
    // shows the bar at that value, and 0 hides it.
    State.ProgramInfo().SetTransferState(40);
    EXPECT_TRUE(frame.TransferBar()->isVisibleTo(&frame));
    EXPECT_EQ(frame.TransferBar()->value(), 40);
    State.ProgramInfo().SetTransferState(0);
    EXPECT_FALSE(frame.TransferBar()->isVisibleTo(&frame));
    EXPECT_FALSE(frame.ClockLabel()->text().isEmpty());
}

TEST_F(MachineStateFrames, AxisRowsCollapseToTheAxesShown)
{
    Axes.SetAxisCount(5);
    TScreenDataSets sets(&State, &Axes);
    TFrAxPosition frame;
    frame.SetDataSets(&sets);
    frame.SetConnected(true);
    EXPECT_EQ(frame.VisibleRows(), 5);

    // Only two axes configured for display.
    Axes.BeginUpdate();
    // Slots count from 1, and order 0 leaves a slot without an axis. With slots 3 to 5 emptied,
    // two of the five rows remain.
    for (int slot = 3; slot <= 5; ++slot)
        Axes.SetDisplayOrder(slot, 0);
    Axes.EndUpdate();
    EXPECT_EQ(frame.VisibleRows(), 2);

    // Slot 2 still shows axis 2, so its values appear in row 2, with three decimals: 12.5 as
    // "12.500" and -3 as "-3.000".
    Axes.Axis(2).SetMKSPos(12.5);
    Axes.Axis(2).SetActPos(-3);
    EXPECT_EQ(frame.Row(2)->NameLabel()->text(), "Y");
    EXPECT_EQ(frame.Row(2)->MksLabel()->text(), "12.500");
    EXPECT_EQ(frame.Row(2)->ActLabel()->text(), "-3.000");

    // A change axis has no row of its own; a changed count rebinds the slots.
    Axes.Axis(1).SetIsChgAxis(true);
    // Slot 1 goes to axis 2 and back to axis 1, so the assignment ends as it began although the
    // order changed on the way. The rows are counted after that: axis 1 is now a change axis,
    // which leaves only the row of slot 2.
    Axes.SetDisplayOrder(1, 2);
    Axes.SetDisplayOrder(1, 1);
    EXPECT_EQ(frame.VisibleRows(), 1);
    // Only axis 1 is left, and as a change axis it gets no row, hence 0.
    Axes.SetAxisCount(1);
    EXPECT_EQ(frame.VisibleRows(), 0);
    // Slot 3 was emptied above, but growing the count gives it its axis again: the two rows are
    // those of axes 2 and 3.
    Axes.SetAxisCount(3);
    Axes.Axis(3).SetMKSPos(7);
    // Axis 1 stayed, and is still the change axis.
    EXPECT_EQ(frame.VisibleRows(), 2);
    EXPECT_EQ(frame.Row(3)->MksLabel()->text(), "7.000");
}

TEST_F(MachineStateFrames, FeedSpeedProgramAndStatusFollowTheirObjects)
{
    TScreenDataSets sets(&State, &Axes);
    TFrFeedSpeed feed;
    feed.SetDataSets(sets.ActState(), sets.CmdState(), sets.GeneralState());
    TFrActProgram program;
    program.SetDataSet(sets.ProgramInfo());
    TFrStatus status;
    status.SetDataSet(sets.GeneralState());
    // The list type has to be spelled out: the three pointers have different types, so the braces
    // alone would not yield a common base pointer.
    for (TFrData *frame : std::initializer_list<TFrData *> { &feed, &program, &status })
        frame->SetConnected(true);

    State.CmdState().SetFeedrate(5000.4);
    // Shows that values are rounded, not cut off: 4999.6 becomes 5000, just as 5000.4 does. The
    // actual speed is never set and shows "0", not an empty text.
    State.ActState().SetFeedrate(4999.6);
    State.CmdState().SetSpeedRate(18000);
    State.GeneralState().SetSpindlePower(42.4);
    EXPECT_EQ(feed.FeedCmd()->text(), "5000");
    EXPECT_EQ(feed.FeedAct()->text(), "5000");
    EXPECT_EQ(feed.SpeedCmd()->text(), "18000");
    EXPECT_EQ(feed.SpeedAct()->text(), "0");
    EXPECT_EQ(feed.PowerBar()->value(), 42);

    State.ProgramInfo().SetProgName("OVPRGA");
    State.ProgramInfo().SetLines({ "N10 G0 X0", "N20 G1 X100", "N30 M30" }, true);
    EXPECT_EQ(program.NamePane()->text(), "OVPRGA");
    // Line panes count from 1, so pane 2 holds the second line of the list.
    EXPECT_EQ(program.LinePane(2)->text(), "N20 G1 X100");

    State.GeneralState().SetStopCondition("Vorschubsperre");
    EXPECT_EQ(status.StopPane()->text(), "Vorschubsperre");
    struct Case { bool OP15; int Width; int Pane; };
    // The width counts only with OP15 set; without it, 640 still gives 256. With it the panes
    // change in steps, at 800 and at 1024: 799 gives 160, 800 and 1023 give 200, 1024 gives 256.
    for (const Case &c : { Case { false, 640, 256 }, Case { true, 1024, 256 }, Case { true, 800, 200 },
                           Case { true, 1023, 200 }, Case { true, 799, 160 } }) {
        status.FitOperatorPanel(c.OP15, c.Width);
        EXPECT_EQ(status.ProgramPane()->maximumWidth(), c.Pane) << c.Width;
        EXPECT_EQ(status.ChannelPane()->maximumWidth(), c.Pane) << c.Width;
    }
}

TEST_F(MachineStateFrames, ScreensOfTheSameModulesShareTheirDataSets)
{
    // Each object reports to one observer: two screens on separate sets would leave the
    // first one without updates.
    const std::shared_ptr<TScreenDataSets> first = SharedScreenDataSets(&State, &Axes);
    const std::shared_ptr<TScreenDataSets> second = SharedScreenDataSets(&State, &Axes);
    EXPECT_EQ(first, second);
    TFrActTool a, b;
    a.SetDataSet(first->GeneralState());
    b.SetDataSet(second->GeneralState());
    a.SetConnected(true);
    b.SetConnected(true);
    State.GeneralState().SetAktTNumber(7);
    // The blank after the 7 belongs to the check, since "T7" alone would also match T70.
    EXPECT_TRUE(a.ToolPane()->text().startsWith("T7 "));
    EXPECT_TRUE(b.ToolPane()->text().startsWith("T7 "));
    TdmAxisData otherAxes;
    // The axis object counts as well as the machine state: another one gets a set of its own. As
    // first is still held, the new set cannot happen to lie at the same address.
    EXPECT_NE(SharedScreenDataSets(&State, &otherAxes), first);
}

// The program ships a picture for every keyword the alarm line names; with the shipped
// folder a pending alarm shows its picture.
TEST_F(MachineStateFrames, ShippedAlarmPicturesForEveryKeyword)
{
    const QDir shipped(QStringLiteral(OV_SOURCE_DIR "/Apps/OvValmor/Bitmaps"));
    for (const char *keyword :
        { "HMI", "POWER_ON", "RESET", "CANCEL", "NC_START", "PLC", "TASTE", "ALARM_SQ" }) {
        // Qt reads .ico files through an image format plugin, so a null image can mean a missing
        // plugin as well as a missing file.
        const QImage image(shipped.filePath(QString::fromLatin1(keyword) + ".ico"));
        ASSERT_FALSE(image.isNull()) << keyword;
        EXPECT_EQ(image.size(), QSize(32, 32)) << keyword;
        // Something is drawn in the middle.
        EXPECT_GT(qAlpha(image.pixel(16, 16)), 0) << keyword;
    }
    TScreenDataSets sets(&State, &Axes);
    TFrMessage frame;
    frame.SetBitmapFolder(shipped.path());
    frame.SetDataSets(sets.Alarm(), sets.ProgramInfo());
    frame.SetConnected(true);
    // The same record had no icon in the temporary folder, which lacks CANCEL.ico; here criterion
    // 3 finds its file.
    State.Alarm().SetFirstAlarm("3000#x#Not-Aus#12:00#a#b#NEW#3#NCK##");
    EXPECT_EQ(frame.IconFile(), shipped.filePath("CANCEL.ico"));
    // Goes beyond the path check: the file must also have been loaded as a picture.
    EXPECT_FALSE(frame.IconLabel()->pixmap().isNull());
}

} // namespace

// The operator screens against the live data objects, without a bus: the alarm list and
// protocol follow the alarm data object while connected, the PLC watch sheet reads a PLC
// on its timer, and the soft-key bars lay out, run their actions and show the tables'
// LEDs.

#include "Joblist/EkTimerPool.h"
#include "Joblist/OvRunData.h"
#include "MachineSpecific/Gui/FrAlarmList.h"
#include "MachineSpecific/Gui/FrAlarmProtocol.h"
#include "MachineSpecific/Gui/FrPlcState.h"
#include "MachineSpecific/Gui/FrPlcStateSheet.h"
#include "MachineSpecific/Gui/FrSoftkeys.h"
#include "MachineSpecific/Gui/FrSoftkeys8.h"
#include "MachineSpecific/OvObjectDataSet.h"
#include "MachineSpecific/OvSinumerikTypes.h"
#include "Platform/Opc/OvDBusErrors.h"

#include "Common/OvAccess.h"
#include "OvOpenedFileDialog.h"

#include <QAction>
#include <QTest>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{

// Builds one alarm record as the data object receives it: fields joined by "#", with the number
// standing first, inside the time and last. ScreenAlarm(3000, "Tür offen") gives 3000#x#Tür
// offen#10:03000#a#b##2#MMC#help.pdf#3000, so the tests can work out each column from the number
// and text they passed in.
QString ScreenAlarm(int Number, const char *Text, const char *State = "")
{
    // The number is filled in first, at its three places. Text and state then go in with a single
    // arg() call, so a percent sign inside the text is not taken for another place marker.
    return QStringLiteral("%1#x#%2#10:0%1#a#b#%3#2#MMC#help.pdf#%1")
        .arg(Number)
        .arg(QString::fromUtf8(Text), QLatin1String(State));
}

// Returns the top-level rows' texts from top to bottom. Comparing the whole list checks number,
// order and content of the rows in one step; an empty tree gives an empty list.
QStringList ColumnTexts(const QTreeWidget &List, int Column)
{
    QStringList texts;
    for (int i = 0; i < List.topLevelItemCount(); ++i)
        texts << List.topLevelItem(i)->text(Column);
    return texts;
}

// Processes events until the condition holds or the time is up.
bool WaitForScreen(const std::function<bool()> &Condition, int Milliseconds = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!Condition()) {
        // The time is looked at only after the condition has failed once more, so a condition that
        // came true during the last round of events still counts. A condition that holds at the
        // start returns without processing events.
        if (timer.elapsed() > Milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The alarm data object bound to its data set as the control-state module binds it.
struct TAlarmFixture {
    // The wrapper is declared after the two objects it is given and is therefore destroyed before
    // them. Keep this order when adding members.
    TAlarmData Alarms;
    TObjectDataSet DataSet { AlarmFields() };
    TObjectDataWrapper Wrapper;
    int Requests = 0;
    TAlarmFixture()
    {
        Wrapper.SetDataSet(&DataSet);
        Wrapper.SetObjectData(&Alarms);
        // The handler stands in for the control: it counts requests for the protocol and ignores
        // other writes. It holds the fixture's address, so a fixture must not be copied or moved.
        Alarms.OnWriteData = [this](TObjectData *, int Id, const QVariant &) {
            if (Id == cIdRequestAlarmProtocol)
                ++Requests;
        };
    }
};

} // namespace

TEST(OperatorScreensGui, AlarmListFollowsTheAlarmDataOnlyWhileConnected)
{
    // The fixture is declared before the frame so that the data set the frame was given outlives
    // it.
    TAlarmFixture f;
    TFrAlarmList frame;
    frame.SetDataSet(&f.DataSet);
    QTreeWidget &list = *frame.AlarmList();

    // The list text starts with the number of alarms, then "#" and the records. This one is set
    // before the frame connects, which gives the connect below something pending to pick up.
    f.Alarms.SetAlarmList(QStringLiteral("1#") + ScreenAlarm(10208, "Not-Aus"));
    EXPECT_EQ(list.topLevelItemCount(), 0) << "a disconnected frame receives nothing";

    frame.SetConnected(true);
    EXPECT_EQ(ColumnTexts(list, 0), QStringList { QStringLiteral("10208") })
        << "alarms pending when the frame connects are shown";

    // Records are joined by the same "#" that separates their fields, so a reader can tell where
    // the second alarm starts only by counting fields.
    f.Alarms.SetAlarmList(QStringLiteral("2#") + ScreenAlarm(3000, "Tür offen") + QLatin1Char('#')
        + ScreenAlarm(700001, "Vakuum"));
    EXPECT_EQ(ColumnTexts(list, 0), (QStringList { QStringLiteral("3000"), QStringLiteral("700001") }));
    EXPECT_EQ(ColumnTexts(list, 1), (QStringList { QStringLiteral("10:03000"), QStringLiteral("10:0700001") }));
    EXPECT_EQ(ColumnTexts(list, 2), (QStringList { QStringLiteral("Tür offen"), QStringLiteral("Vakuum") }));

    // Another field changes: the list text is the same, so the list is left untouched
    // (the operator's selection stays).
    QTreeWidgetItem *const first = list.topLevelItem(0);
    // Making the row current lets a rebuild show itself twice: the item would have a new address,
    // and the list would lose its current item.
    list.setCurrentItem(first);
    f.Alarms.SetAlarmCount(2);
    EXPECT_EQ(list.topLevelItem(0), first);
    EXPECT_EQ(list.currentItem(), first);

    QString helpFile, helpTopic;
    frame.OnHelp = [&](const QString &File, const QString &Topic) {
        helpFile = File;
        helpTopic = Topic;
    };
    // The signal is emitted directly instead of clicking at a position, so the test does not
    // depend on the row's place on the screen. The handler must get the file named in the record
    // and the alarm's number as topic.
    Q_EMIT list.itemDoubleClicked(first, 0);
    EXPECT_EQ(helpFile, QStringLiteral("help.pdf"));
    EXPECT_EQ(helpTopic, QStringLiteral("3000"));

    // A count of 0 without any record is the text for "no alarms" and must empty the list.
    f.Alarms.SetAlarmList(QStringLiteral("0"));
    EXPECT_EQ(list.topLevelItemCount(), 0);

    frame.SetConnected(false);
    f.Alarms.SetAlarmList(QStringLiteral("1#") + ScreenAlarm(1, "late"));
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST(OperatorScreensGui, AlarmListFormConnectsItsFrameWhileShown)
{
    TAlarmFixture f;
    f.Alarms.SetAlarmList(QStringLiteral("1#") + ScreenAlarm(10208, "Not-Aus"));
    TAlarmListForm form;
    form.Frame()->SetDataSet(&f.DataSet);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Alarmliste"));
    EXPECT_FALSE(form.GetConnected());
    // No events are processed between show() and the checks, so the form has to connect and fill
    // its frame within the show itself, not by a queued call. The same holds for hide() and
    // disconnecting.
    form.show();
    EXPECT_TRUE(form.GetConnected());
    EXPECT_EQ(form.Frame()->AlarmList()->topLevelItemCount(), 1);
    form.hide();
    EXPECT_FALSE(form.GetConnected());
}

TEST(OperatorScreensGui, ProtocolIsRequestedOnConnectAndShownAfterTheMarkerFirst)
{
    TAlarmFixture f;
    TFrAlarmProtocol frame;
    frame.SetDataSet(&f.DataSet);
    frame.RefreshData();
    EXPECT_EQ(f.Requests, 0) << "only a connected frame asks the control";
    frame.SetConnected(true);
    EXPECT_EQ(f.Requests, 1);

    // Two records stand before the "+" line, two between "+" and "-", and one after "-". Each
    // group is treated differently, as the expected order shows.
    const QStringList lines { ScreenAlarm(1, "a", "NEW"), ScreenAlarm(2, "b", "NULL"), QStringLiteral("+"),
        ScreenAlarm(3, "c", "NEW"), ScreenAlarm(4, "d", "?"), QStringLiteral("-"), ScreenAlarm(5, "e") };
    f.Alarms.SetAlarmProtocol(lines.join(QStringLiteral("\r\n")));
    QTreeWidget &list = *frame.ProtocolList();
    // The records after "+" come first (c, d), then those before it (a, b). Record e, behind "-",
    // is not shown at all.
    EXPECT_EQ(ColumnTexts(list, 3), (QStringList { QStringLiteral("c"), QStringLiteral("d"),
                                        QStringLiteral("a"), QStringLiteral("b") }));
    // The first column turns the state into a sign: NEW becomes "+", NULL becomes "-", and a state
    // that is neither, here "?", is shown as it came.
    EXPECT_EQ(ColumnTexts(list, 0), (QStringList { QStringLiteral("+"), QStringLiteral("?"),
                                        QStringLiteral("+"), QStringLiteral("-") }));

    // Other alarm fields changing do not rebuild the protocol.
    QTreeWidgetItem *const first = list.topLevelItem(0);
    // Changing a neighbouring field still notifies through the same data set. The unchanged item
    // address shows that the frame compares the protocol text before it rebuilds.
    f.Alarms.SetFirstAlarm(ScreenAlarm(9, "x"));
    EXPECT_EQ(list.topLevelItem(0), first);

    f.Alarms.SetAlarmProtocol(ScreenAlarm(1, "a") + QLatin1Char('\n') + ScreenAlarm(2, "b"));
    EXPECT_EQ(list.topLevelItemCount(), 0) << "a protocol without its marker shows nothing";

    frame.SetConnected(false);
    frame.RefreshData();
    EXPECT_EQ(f.Requests, 1);

    // The control answers a new request with the protocol it sent before: the text does
    // not change, so no notification comes; the frame shows it when it connects.
    f.Alarms.SetAlarmProtocol(lines.join(QLatin1Char('\n')));
    TFrAlarmProtocol again;
    again.SetDataSet(&f.DataSet);
    // Nothing in the fixture answers the request, so the four rows can only come from the text
    // already stored. This text uses bare line feeds where the earlier one had CR LF, so both line
    // ends have to be understood.
    again.SetConnected(true);
    EXPECT_EQ(again.ProtocolList()->topLevelItemCount(), 4);
}

namespace
{

// A PLC whose cells the test sets; a read of a cell marked failing is refused.
class TScreenFakePlc : public IPLCData
{
public:
    // Bit reads use the byte number and a bit from 0 up; the other reads put -1 in the bit place,
    // so the two can never meet in one key.
    std::map<std::tuple<int, int, int>, double> Cells; // area, kind/index, bit
    // One switch for the whole PLC: while it is set, every read throws, whatever its address.
    bool Failing = false;
    // Counts attempts, refused ones included, because it is raised before the failure test. The
    // disconnect check relies on that.
    int Reads = 0;
    // These offsets keep bytes, words, double words and floats of one area apart: word 2 is stored
    // under 1002, float 2 under 3002. Indexes must stay below 1000 or the ranges run into each
    // other.
    static constexpr int cWord = 1000, cDWord = 2000, cFloat = 3000, cByte = 4000, cTimer = 5000;

    double Get(int Area, int Index, int Bit = -1)
    {
        ++Reads;
        if (Failing)
            throw EAutomationError(OvDBus::ErrorFailed(), QStringLiteral("read refused"));
        const auto it = Cells.find({ Area, Index, Bit });
        // A cell the test never set reads as 0, so only a set Failing flag makes a read fail.
        return it == Cells.end() ? 0 : it->second;
    }
    bool GetBit(int Area, int ByteNr, int BitNr) override { return Get(Area, ByteNr, BitNr) != 0; }
    int GetByte(int Area, int ByteNr) override { return int(Get(Area, cByte + ByteNr)); }
    int GetWord(int Area, int WordNr) override { return int(Get(Area, cWord + WordNr)); }
    int GetDoubleWord(int Area, int DWordNr) override { return int(Get(Area, cDWord + DWordNr)); }
    double GetFloat(int Area, int FloatNr) override { return Get(Area, cFloat + FloatNr); }
    // Timers and counters have no area, so they get the made-up areas -100 and -101. A test that
    // presets a timer must use the same key.
    int GetS7Timer(int TimerNr) override { return int(Get(-100, cTimer + TimerNr)); }
    int GetS7Counter(int CounterNr) override { return int(Get(-101, CounterNr)); }
    // This and the writes below refuse and leave the cells alone, so a cell changes only when a
    // test changes it.
    bool SetBit(int, int, int, bool) override { return false; }
    bool SetByte(int, int, int) override { return false; }
    bool SetWord(int, int, int) override { return false; }
    bool SetDoubleWord(int, int, int) override { return false; }
    bool SetFloat(int, int, double) override { return false; }
    bool SetS7Timer(int, int) override { return false; }
    bool SetS7Counter(int, int) override { return false; }
};

} // namespace

TEST(OperatorScreensGui, PlcSheetReadsItsLinesOnItsTimerAndMarksAFailedRead)
{
    TScreenFakePlc plc;
    // Cells are keyed by element number, not byte address: DBW4 is word 4 / 2 = 2, hence the key {
    // 5, 1002, -1 }.
    plc.Cells[{ 5, TScreenFakePlc::cWord + 2, -1 }] = 0x1234; // DB5.DBW4
    plc.Cells[{ 1, TScreenFakePlc::cFloat + 0, -1 }] = 2.5; // DB1.DBF0
    plc.Cells[{ -100, TScreenFakePlc::cTimer + 5, -1 }] = 7; // T5
    plc.Cells[{ cPlcInput, 0, 3 }] = 1; // E0.3

    TFrPlcStateSheet sheet;
    ASSERT_EQ(sheet.PlcStateFrameCount(), 17);
    // The first name checks that a label before "=", spaces and small letters are accepted: it
    // must come out as block 5, word 2. The last one names bit 9, outside the 0 to 7 of a byte.
    sheet.SetVarNames({ QStringLiteral("Drehzahl = db5 . dbw 4"), QStringLiteral("DB1.DBF0"), QStringLiteral("T5"),
        QStringLiteral("E0.3"), QStringLiteral("A1.9") });
    const TPlcAddress &address = sheet.PlcStateFrame(0)->Address();
    EXPECT_EQ(address.Kennung, 5);
    EXPECT_EQ(address.Index, 2);
    EXPECT_EQ(address.DataType, TPlcDataType::plcWord);

    // Connecting without a PLC is refused, not remembered, which is why the test asks again after
    // SetPlc.
    sheet.SetConnected(true);
    EXPECT_FALSE(sheet.GetConnected()) << "no PLC, no connection";
    sheet.SetPlc(&plc);
    sheet.ReadTimer().setInterval(30);
    // The values are checked below without processing events in between, so connecting must read
    // once by itself instead of waiting for the first timer tick.
    sheet.SetConnected(true);
    ASSERT_TRUE(sheet.GetConnected());

    struct TExpectedLine {
        int Line;
        const char *Decimal;
        const char *Hex;
        std::vector<int> LitBits;
    };
    // 0x1234 is 4660, binary 0001 0010 0011 0100, so bits 2, 4, 5, 9 and 12 are lit. Hex has eight
    // digits even for a word or a bit; a float gets four decimals, no hex and no lights.
    const TExpectedLine expected[] = {
        { 0, "4660", "00001234", { 2, 4, 5, 9, 12 } },
        { 1, "2.5000", "", {} },
        { 2, "7", "00000007", { 0, 1, 2 } },
        { 3, "1", "00000001", { 0 } },
        { 4, "", "", {} }, // bit 9 of a byte is never asked for
    };
    for (const TExpectedLine &e : expected) {
        const TFrPlcState &line = *sheet.PlcStateFrame(e.Line);
        EXPECT_EQ(line.LbDez()->text(), QLatin1String(e.Decimal)) << e.Line;
        EXPECT_EQ(line.LbHex()->text(), QLatin1String(e.Hex)) << e.Line;
        // The unlisted bits are checked too, so a light that is on by mistake is found as well as
        // one that is missing.
        for (int bit = 0; bit < 16; ++bit)
            EXPECT_EQ(line.LedLit(bit), std::count(e.LitBits.begin(), e.LitBits.end(), bit) > 0)
                << e.Line << " bit " << bit;
        EXPECT_TRUE(line.LbDez()->isReadOnly());
        EXPECT_TRUE(line.LbHex()->isReadOnly());
    }
    EXPECT_FALSE(sheet.PlcStateFrame(1)->LbHex()->isEnabled()) << "a float has no hex";

    // The next value arrives with the timer, not before.
    plc.Cells[{ 5, TScreenFakePlc::cWord + 2, -1 }] = 5;
    QCoreApplication::processEvents();
    EXPECT_TRUE(WaitForScreen([&] { return sheet.PlcStateFrame(0)->LbDez()->text() == QLatin1String("5"); }));

    // A refused read paints the address red and keeps the last value.
    plc.Failing = true;
    EXPECT_TRUE(WaitForScreen([&] { return sheet.PlcStateFrame(0)->ReadFailed(); }));
    const QComboBox &box = *sheet.PlcStateFrame(0)->AddressBox();
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(sheet.PlcStateFrame(0)->LbDez()->text(), QStringLiteral("5"));
    // Recovery needs no new connect: the next successful read on the timer takes the mark away.
    plc.Failing = false;
    EXPECT_TRUE(WaitForScreen([&] { return !sheet.PlcStateFrame(0)->ReadFailed(); }));
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(Qt::white));

    // Disconnected, nothing is read any more.
    sheet.SetConnected(false);
    // The count is taken after disconnecting and compared 100 ms later. At 30 ms per tick, a timer
    // still running would have read about three times by then.
    const int reads = plc.Reads;
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(plc.Reads, reads);
}

TEST(OperatorScreensGui, PlcLineShowsValuesGivenAsText)
{
    TFrPlcState line;
    struct TCase {
        const char *Address;
        QVariant Value;
        const char *Decimal;
        const char *Hex;
    };
    // Blanks around a number are ignored, and 258 is 0x102. Text that is no number gives 0, while
    // a missing value empties both fields; the two must stay distinguishable.
    const TCase cases[] = {
        { "MW10", QStringLiteral(" 258 "), "258", "00000102" },
        { "MW10", QStringLiteral("zwölf"), "0", "00000000" }, // logged, shown as 0
        { "MW10", QVariant(), "", "" },
        { "DB1.DBF0", QStringLiteral("1.25"), "1.2500", "" },
        { "DB1.DBF0", QStringLiteral("1,25"), "0.0000", "" }, // a float needs its point
    };
    for (const TCase &c : cases) {
        // The address goes in before the value because its type decides how the value is shown: as
        // an integer with hex for MW10, as a float for DB1.DBF0.
        line.SetVarDesc(QLatin1String(c.Address));
        line.AsVariant(c.Value);
        EXPECT_EQ(line.LbDez()->text(), QLatin1String(c.Decimal)) << c.Address << " " << c.Value.toString().toStdString();
        EXPECT_EQ(line.LbHex()->text(), QLatin1String(c.Hex)) << c.Address;
    }
    line.SetVarDesc(QStringLiteral("MW10"));
    line.AsVariant(QStringLiteral("258"));
    // 258 is 256 + 2, so bits 8 and 1 are lit.
    EXPECT_TRUE(line.LedLit(1));
    EXPECT_TRUE(line.LedLit(8));
    line.AsVariant(QString());
    EXPECT_FALSE(line.LedLit(1)) << "an empty value puts the lights out";
}

// A double-click on a value opens it for typing (yellow, all selected) at access levels
// 0 to 2 with a PLC present, a second closes it (button face); nothing else does.
TEST(OperatorScreensGui, PlcValueOpensForTypingOnADoubleClick)
{
    TScreenFakePlc plc;
    TFrPlcState line;
    line.SetVarDesc(QStringLiteral("MW10"));
    line.AsVariant(QStringLiteral("258"));
    const QColor face = line.palette().color(QPalette::Button);
    // The access level belongs to the whole program, not to this line. It is noted here and put
    // back at the end so that later tests find it unchanged.
    const int level = Access().AccessLevel();
    for (QLineEdit *edit : { line.LbDez(), line.LbHex() }) {
        // Level 2 would allow typing, so the missing PLC is the only thing left that can refuse
        // it. The next attempt turns this round: PLC present, level 3.
        Access().SetAccessLevel(2);
        QTest::mouseDClick(edit, Qt::LeftButton);
        EXPECT_TRUE(edit->isReadOnly()) << "no PLC";
        line.SetPlc(&plc);
        Access().SetAccessLevel(3);
        QTest::mouseDClick(edit, Qt::LeftButton);
        EXPECT_TRUE(edit->isReadOnly()) << "level 3";
        EXPECT_EQ(edit->palette().color(QPalette::Base), face);
        Access().SetAccessLevel(2);
        QTest::mouseDClick(edit, Qt::LeftButton);
        EXPECT_FALSE(edit->isReadOnly());
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::yellow));
        EXPECT_EQ(edit->selectedText(), edit->text());
        QTest::mouseDClick(edit, Qt::LeftButton);
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(edit->palette().color(QPalette::Base), face);
        // Taking the PLC away again lets the hex field start from the same state as the decimal
        // field did.
        line.SetPlc(nullptr);
    }
    Access().SetAccessLevel(level);
}

TEST(OperatorScreensGui, PlcWatchListIsSavedAndOpenedOneAddressPerLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("watch.txt"));
    TFrPlcStateSheet saved;
    // The empty name in the middle must be kept as a blank line in the file; if it were dropped,
    // DB20.DBD8 would move up to the second line.
    saved.SetVarNames({ QStringLiteral("MW10"), QString(), QStringLiteral("DB20.DBD8") });
    saved.SaveToFile(name);

    TFrPlcStateSheet opened;
    // Four old names against three in the file: the fourth shows whether loading also clears what
    // the file does not reach.
    opened.SetVarNames({ QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old") });
    opened.LoadFromFile(name);
    EXPECT_EQ(opened.VarNames(), saved.VarNames());
    EXPECT_EQ(opened.PlcStateFrame(3)->VarDesc(), QString()) << "lines beyond the file are emptied";
    // Loading has to parse the addresses, not just show them: DBD8 is double word 8 / 4 = 2.
    EXPECT_EQ(opened.PlcStateFrame(2)->Address().Index, 2);

    EXPECT_THROW(opened.LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))), Exception);
}

// The watch list's open and save ask for the file at the size of the program's other file
// dialogs (Qt's own opened at about 620 x 410 and cut the folder path), in the list's
// folder; cancelled, the list stays.
TEST(OperatorScreensGui, PlcWatchListDialogsOpenAtTheFileDialogSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TFrPlcStateSheet sheet;
    sheet.show();
    sheet.SetVarNames({ QStringLiteral("MW10") });
    // The sheet's tool bar commands.
    const auto command = [&sheet](const char *Text) -> QAction * {
        for (QAction *a : sheet.findChildren<QAction *>())
            if (a->text() == QLatin1String(Text))
                return a;
        return nullptr;
    };
    const struct {
        const char *Command;
        QFileDialog::AcceptMode Accept;
        QFileDialog::FileMode Mode;
    } cases[] = {
        { "Open", QFileDialog::AcceptOpen, QFileDialog::ExistingFile },
        { "Save", QFileDialog::AcceptSave, QFileDialog::AnyFile },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        QAction *action = command(c.Command);
        ASSERT_NE(action, nullptr);
        const TOpenedFileDialog dialog = OpenedFileDialog([action] { action->trigger(); });
        ASSERT_TRUE(dialog.Opened);
        EXPECT_GE(dialog.Size.width(), LeastFileDialogSize().width());
        EXPECT_GE(dialog.Size.height(), LeastFileDialogSize().height());
        EXPECT_EQ(dialog.Accept, c.Accept);
        EXPECT_EQ(dialog.Mode, c.Mode);
        EXPECT_EQ(sheet.VarNames().value(0), QStringLiteral("MW10"));
    }
}

TEST(OperatorScreensGui, TwelveKeyBarLaysOutByWidthAndRunsActionsByFunctionKey)
{
    TFrSoftkeys bar;
    bar.resize(1024, 55);
    // Keys are 80 wide at a step of 79, so neighbours share one pixel. After each fourth key the
    // step is 117 (237 to 354, 591 to 708), which splits the bar into three groups.
    const int lefts[12] = { 0, 79, 158, 237, 354, 433, 512, 591, 708, 787, 866, 945 };
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(bar.GetSoftkey(i)->x(), lefts[i - 1]) << i;
        EXPECT_EQ(bar.GetSoftkey(i)->width(), 80) << i;
        EXPECT_EQ(bar.GetLabelF(i)->text(), QStringLiteral("F%1").arg(i));
    }

    QAction first(QStringLiteral("Tisch A"));
    QAction last(QStringLiteral("Handbetrieb"));
    last.setCheckable(true);
    int firstRuns = 0, lastRuns = 0;
    QObject::connect(&first, &QAction::triggered, [&] { ++firstRuns; });
    QObject::connect(&last, &QAction::triggered, [&] { ++lastRuns; });
    bar.SetSoftkeyAction(1, &first);
    bar.SetSoftkeyAction(12, &last);

    const QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    EXPECT_FALSE(bar.FormKeyDown(f12)) << "keys run nothing before the bar connects";
    // FormKeyDown returns whether the bar used the key. Connecting is what makes it act on keys.
    bar.SetConnected(true);
    EXPECT_TRUE(bar.FormKeyDown(f12));
    EXPECT_EQ(lastRuns, 1);
    EXPECT_TRUE(bar.FormKeyDown(QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier)));
    EXPECT_EQ(firstRuns, 1);
    EXPECT_FALSE(bar.FormKeyDown(QKeyEvent(QEvent::KeyPress, Qt::Key_F12, Qt::ShiftModifier)));
    EXPECT_FALSE(bar.FormKeyDown(QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier)))
        << "a key without an action is disabled";
    EXPECT_FALSE(bar.GetSoftkey(2)->isEnabled());

    // Key 12 shows its action's state like the others; a disabled action disables it.
    last.setChecked(true);
    // The checked state reaches the key through UpdateGlobal, whereas disabling the action below
    // shows on the key without such a call.
    bar.UpdateGlobal();
    EXPECT_TRUE(bar.GetSoftkey(12)->isChecked());
    last.setEnabled(false);
    EXPECT_FALSE(bar.GetSoftkey(12)->isEnabled());
    EXPECT_FALSE(bar.FormKeyDown(f12));
    // Still one run: neither Shift+F12 nor F12 on the disabled action has triggered anything.
    EXPECT_EQ(lastRuns, 1);

    bar.SetConnected(false);
    EXPECT_FALSE(bar.GetSoftkey(1)->isEnabled());
    EXPECT_FALSE(bar.FormKeyDown(QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier)));
    EXPECT_EQ(firstRuns, 1);
}

namespace
{
class TScreenFakeLaser : public virtual ILaserHandler
{
public:
    bool Active = false;
    bool Selected = false;
    bool GetActive() const override { return Active; }
    void SetActive(bool Value) override { Active = Value; }
    // This text is what the LED labels must show in laser mode in place of the table's own label.
    QString GetDescription() const override { return QStringLiteral("Laser"); }
    bool GetEnabled() const override { return true; }
    bool GetSelected() const override { return Selected; }
    void SetSelected(bool Value) override { Selected = Value; }
};
} // namespace

TEST(OperatorScreensGui, TableLedsFollowTheTableControlAndTheLaserMode)
{
    TTableControl tables;
    tables.SetTableCount(2);
    // Table 2 is running before the bar exists, so its LED can be right only if connecting reads
    // the present state instead of waiting for a change.
    tables.SetRunningMode(2, 2);
    TScreenFakeLaser laser;
    TLaserControl lasers;
    lasers.AddHandler(&laser);

    TFrSoftkeysLed bar;
    bar.resize(1024, 55);
    bar.SetTableControl(&tables);
    bar.SetLaserControl(&lasers);
    EXPECT_EQ(bar.LedHandler(), nullptr);
    bar.SetConnected(true);
    ASSERT_NE(bar.LedHandler(), nullptr);

    for (int i = 1; i <= 4; ++i) {
        const bool shown = i <= 2;
        // The bar is never shown, so isVisible() would be false for every child. isHidden() tells
        // whether the child itself was hidden.
        EXPECT_EQ(!bar.GetLed(i)->isHidden(), shown) << i;
        EXPECT_EQ(!bar.GetLedLabel(i)->isHidden(), shown) << i;
        EXPECT_EQ(!bar.GetRuntime(i)->isHidden(), shown) << i;
    }
    EXPECT_EQ(bar.GetLedLabel(2)->text(), QStringLiteral("B aktiv"));
    EXPECT_TRUE(bar.GetLed(2)->ShowsOn()) << "a table running when the bar connects is lit";
    EXPECT_EQ(bar.GetLed(1)->width(), 13);

    // Aborted, then ready: flashing with the red off colour until it finishes.
    TSoftkeyLed &led = *bar.GetLed(1);
    tables.SetRunningMode(1, 4);
    EXPECT_EQ(led.OffColor(), QColor(Qt::red));
    EXPECT_FALSE(led.ShowsOn());
    tables.SetRunningMode(1, 1);
    EXPECT_TRUE(led.State().Flashing);
    EXPECT_EQ(led.OffColor(), QColor(Qt::red));
    // The flashing may start in either phase, so the test waits for a change instead of for "on".
    const bool phase = led.ShowsOn();
    EXPECT_TRUE(WaitForScreen([&] { return led.ShowsOn() != phase; }, 1500)) << "the LED flashes";
    tables.SetRunningMode(1, 2);
    EXPECT_TRUE(led.ShowsOn());
    EXPECT_FALSE(led.State().Flashing);
    tables.SetRunningMode(1, 0);
    EXPECT_EQ(led.OffColor(), QColor(Qt::green));
    EXPECT_FALSE(led.ShowsOn());

    lasers.SetActive(true);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(bar.GetLed(i)->Round()) << i;
        EXPECT_EQ(bar.GetLedLabel(i)->text(), QStringLiteral("Laser")) << i;
    }
    lasers.SetActive(false);
    EXPECT_FALSE(bar.GetLed(1)->Round());
    EXPECT_EQ(bar.GetLedLabel(1)->text(), QStringLiteral("A aktiv"));

    // The table count rises while the bar is connected, and the third LED must appear without
    // reconnecting. Labels take their letter from the table number: 3 gives C.
    tables.SetTableCount(3);
    EXPECT_FALSE(bar.GetLed(3)->isHidden());
    EXPECT_EQ(bar.GetLedLabel(3)->text(), QStringLiteral("C aktiv"));

    // Disconnected, the bar no longer listens (the controls outlive it here).
    bar.SetConnected(false);
    EXPECT_EQ(bar.LedHandler(), nullptr);
    // Mode 2 lit this LED before. It stays dark now because the bar has given up its handler.
    tables.SetRunningMode(1, 2);
    EXPECT_FALSE(led.ShowsOn());
}

TEST(OperatorScreensGui, EightKeyBarsFollowThePanelWidthAndTheirOwnFunctionKeys)
{
    TFrSoftkeysHorizontal row;
    TFrSoftkeysVertical column;
    struct TCase {
        int OP15Width;
        int KeyWidth, KeyHeight, Step, RowFirstLeft, ColumnFirstTop, ColumnStep;
    };
    // In the row each key is centred in an eighth of the panel: 1280 / 8 = 128 and (128 - 96) / 2
    // = 16. The widths 800 and 640 follow the same rule.
    const TCase cases[] = {
        { 1280, 96, 55, 128, 16, 34, 86 },
        { 800, 76, 43, 100, 12, 26, 67 },
        { 640, 60, 39, 80, 10, 17, 51 },
    };
    for (const TCase &c : cases) {
        row.SetOP15Width(c.OP15Width);
        column.SetOP15Width(c.OP15Width);
        // Checking the last key covers first position and step together: at 1280 its left edge is
        // 16 + 7 * 128 = 912.
        const QRect key8 = row.GetSoftkey(8)->geometry();
        EXPECT_EQ(key8, QRect(c.RowFirstLeft + 7 * c.Step, 0, c.KeyWidth, c.KeyHeight)) << c.OP15Width;
        EXPECT_EQ(row.height(), c.KeyHeight) << c.OP15Width;
        EXPECT_EQ(column.GetSoftkey(3)->y(), c.ColumnFirstTop + 2 * c.ColumnStep) << c.OP15Width;
        EXPECT_EQ(column.width(), c.KeyWidth) << c.OP15Width;
    }

    QAction rowAction, columnAction;
    int rowRuns = 0, columnRuns = 0;
    QObject::connect(&rowAction, &QAction::triggered, [&] { ++rowRuns; });
    QObject::connect(&columnAction, &QAction::triggered, [&] { ++columnRuns; });
    row.SetSoftkeyAction(1, &rowAction);
    column.SetSoftkeyAction(1, &columnAction);
    row.SetConnected(true);
    column.SetConnected(true);
    const QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    const QKeyEvent shiftF1(QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_FALSE(row.FormKeyDown(f1)) << "a hidden bar takes no keys";
    row.show();
    column.show();
    // The row takes plain F1 and the column Shift+F1, and each turns down the other's. A form can
    // therefore offer one key press to both bars without running two actions.
    EXPECT_FALSE(row.FormKeyDown(shiftF1));
    EXPECT_FALSE(column.FormKeyDown(f1));
    EXPECT_TRUE(row.FormKeyDown(f1));
    EXPECT_TRUE(column.FormKeyDown(shiftF1));
    EXPECT_EQ(rowRuns, 1);
    EXPECT_EQ(columnRuns, 1);
}

TEST(OperatorScreensGui, SmallPanelJoblistRowPlacesTheLedsByPanelWidth)
{
    TTableControl tables;
    tables.SetTableCount(3);
    tables.SetRunningMode(3, 2);
    TFrSoftkeysHorizontalJoblist row;
    row.SetTableControl(&tables);
    row.SetConnected(true);
    struct TCase {
        int OP15Width, LedTop, LedSize;
    };
    for (const TCase &c : { TCase { 1024, 16, 13 }, TCase { 900, 13, 10 }, TCase { 640, 10, 9 } }) {
        row.SetOP15Width(c.OP15Width);
        const QWidget &led = *row.GetLed(2);
        // The left edge is 0 even for key 2, so the position counts from the key and not from the
        // row.
        EXPECT_EQ(led.geometry(), QRect(0, c.LedTop, row.GetSoftkey(2)->width(), c.LedSize)) << c.OP15Width;
        const QWidget &label = *row.GetLedLabel(2);
        // QRect's bottom() is the last row inside the rectangle, hence the + 1. The label must end
        // two pixels above the lower edge of its key.
        EXPECT_EQ(label.geometry().bottom() + 1, row.GetSoftkey(2)->height() - 2) << c.OP15Width;
    }
    EXPECT_TRUE(row.GetLed(4)->isHidden());
    EXPECT_FALSE(row.GetLed(3)->isHidden());
    EXPECT_TRUE(row.GetLed(3)->ShowsOn());
}

// The texts above the table keys show the tables' run-time clocks on both job-list bars:
// nothing while ready, "0:00" when the run starts, the elapsed time on each tick, the
// time of the run after it stops, and nothing again when the table becomes ready.
TEST(OperatorScreensGui, RunTimeTextsAboveTheTableKeysFollowTheClocks)
{
    TTableControl tables;
    tables.SetTableCount(2);
    TTimerPool pool;
    // The test's own clock in milliseconds. The run data reads it through a reference, so it has
    // to be declared before them.
    qint64 now = 0;
    TRunData clocks(pool, [&] { return now; });
    clocks.SetTableControl(&tables);
    TFrSoftkeysLed bar;
    TFrSoftkeysHorizontalJoblist row;
    bar.SetTableControl(&tables);
    row.SetTableControl(&tables);
    bar.SetRunData(&clocks);
    row.SetRunData(&clocks);
    bar.SetConnected(true);
    row.SetConnected(true);
    const auto texts = [&](int Table) {
        return QStringList { bar.GetRuntime(Table)->text(), row.GetRuntime(Table)->text() };
    };
    // The run starts at 5 s, not at 0, to show that the time is counted from the start: after 29 s
    // the clock stands at 34 s, which would round to 0:01 instead of 0:00.
    constexpr qint64 start = 5000;
    struct Step {
        const char *What;
        int Mode;
        qint64 At;
        bool Tick;
        QString Text;
    };
    // The texts are hours and minutes rounded to the nearest minute: 89 min 40 s becomes 90 min,
    // "1:30". Once stopped, the time stays at 95 min, "1:35", although a tick comes at 200 min.
    const Step steps[] = {
        { "ready", trmReady, 0, false, "" },
        { "the run starts", trmRunning, start, false, "0:00" },
        { "a tick after 29 s", trmRunning, start + 29000, true, "0:00" },
        { "a tick after 89 min 40 s", trmRunning, start + (89 * 60 + 40) * 1000, true, "1:30" },
        { "stopped", trmFinished, start + (95 * 60) * 1000, false, "1:35" },
        { "a tick while stopped", trmFinished, start + (200 * 60) * 1000, true, "1:35" },
        { "ready again", trmReady, start + (201 * 60) * 1000, false, "" },
    };
    for (const Step &s : steps) {
        // The clock is moved before the mode is set, because the mode change is the moment at
        // which the run data take the start or stop time.
        now = s.At;
        // The tick steps set the mode the table already has. That must not start the run time
        // again.
        tables.SetRunningMode(1, s.Mode);
        if (s.Tick)
            clocks.UpdateRunTimes();
        EXPECT_EQ(texts(1), QStringList({ s.Text, s.Text })) << s.What;
        EXPECT_EQ(texts(2), QStringList({ "", "" })) << s.What;
    }
    // Disconnected, the texts no longer follow.
    bar.SetConnected(false);
    row.SetConnected(false);
    tables.SetRunningMode(1, trmRunning);
    // The clock of table 1 has started once more, but both texts keep the empty state of the last
    // step.
    EXPECT_EQ(texts(1), QStringList({ "", "" }));
}

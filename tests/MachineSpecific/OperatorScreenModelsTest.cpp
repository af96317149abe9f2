// What the operator screens read from the control and how they lay out: alarm records,
// the alarm list and protocol, PLC addresses and values, soft-key positions, table LEDs
// and help topic pages.

#include "MachineSpecific/OvAlarmRecords.h"
#include "MachineSpecific/OvPlcAddress.h"
#include "MachineSpecific/OvSoftkeyLayout.h"

#include <gtest/gtest.h>

namespace
{

// Builds one alarm as eleven fields joined by '#': number, filler, text, time, two fillers, state,
// criterion, source, help file and the number again. There is no '#' at the end, so a caller that
// joins records must put one between them. The number is filled in first and replaces both %1
// marks; the four strings then go in together, so a percent sign in the text is not taken for a
// place mark.
QString Record(int Number, const char *Text, const char *State = "", const char *Criterion = "2",
    const char *Source = "MMC")
{
    return QStringLiteral("%1#x#%2#12:00#a#b#%3#%4#%5#alarm.pdf#%1")
        .arg(Number)
        .arg(QString::fromUtf8(Text), QLatin1String(State), QLatin1String(Criterion),
            QLatin1String(Source));
}

} // namespace

TEST(OperatorScreens, AlarmListTakesElevenFieldsPerAlarmAndSkipsNumbersNotAboveZero)
{
    // The leading 3 counts the records sent, including the one numbered 0. That record is dropped,
    // but its eleven fields must still be stepped over, or the third alarm would be read from the
    // wrong position.
    const QString text = QStringLiteral("3#") + Record(10208, "Not-Aus") + QLatin1Char('#')
        + Record(0, "empty") + QLatin1Char('#') + Record(700001, " Tür offen ");
    const std::vector<TAlarmRecord> alarms = ParseAlarmList(text);
    // Stops the test here on a wrong size, because the checks below index into the vector.
    ASSERT_EQ(alarms.size(), 2u);
    EXPECT_EQ(alarms[0].Number, 10208);
    EXPECT_EQ(alarms[0].Time, QStringLiteral("12:00"));
    EXPECT_EQ(alarms[0].HelpFile, QStringLiteral("alarm.pdf"));
    // The blanks around the text are trimmed and the umlaut survives.
    EXPECT_EQ(alarms[1].Text, QStringLiteral("Tür offen"));
    EXPECT_TRUE(ParseAlarmList(QStringLiteral("0")).empty());
    // A count that is not a number gives an empty list, just as a count of 0 does.
    EXPECT_TRUE(ParseAlarmList(QStringLiteral("x#1#2")).empty());
    // A count beyond the records present reads nothing that is not there.
    EXPECT_EQ(ParseAlarmList(QStringLiteral("5#") + Record(1, "one")).size(), 1u);
}

TEST(OperatorScreens, ProtocolShowsTheLinesAfterTheMarkerFirst)
{
    const QString a = Record(1, "a"), b = Record(2, "b"), c = Record(3, "c"), d = Record(4, "d"),
                  e = Record(5, "e");
    const auto texts = [](const std::vector<TAlarmRecord> &records) {
        QStringList t;
        for (const TAlarmRecord &r : records)
            t << r.Text;
        return t.join(QLatin1Char(','));
    };
    // The "+" after b splits the lines: c and d follow it and come first, then a and b from the
    // start. The "-" ends the part that is shown, so e does not appear.
    EXPECT_EQ(
        texts(OrderAlarmProtocol({ a, b, QStringLiteral("+"), c, d, QStringLiteral("-"), e })),
        QStringLiteral("c,d,a,b"));
    // Without a marker nothing is shown, even though the lines hold valid records.
    EXPECT_EQ(texts(OrderAlarmProtocol({ a, b, c })), QString());
    // A later marker moves the continuation point, and no line is shown twice; empty
    // lines are passed by.
    EXPECT_EQ(
        texts(OrderAlarmProtocol({ a, QStringLiteral("+"), b, QString(), QStringLiteral("+"), c })),
        QStringLiteral("c,a,b"));
    EXPECT_EQ(AlarmProtocolStateMark(QStringLiteral("NULL")), QStringLiteral("-"));
    EXPECT_EQ(AlarmProtocolStateMark(QStringLiteral("NEW")), QStringLiteral("+"));
    // A state that is neither NULL nor NEW falls back to the question mark.
    EXPECT_EQ(AlarmProtocolStateMark(QStringLiteral("old")), QStringLiteral("?"));
}

TEST(OperatorScreens, FirstAlarmColourAndIconByClearCriterionAndSource)
{
    struct TCase {
        const char *Criterion;
        const char *Source;
        bool Red;
        const char *Icon;
    };
    // The criterion alone does not settle the icon: 0 gives HMI for MMC but none for PLC, and 9
    // gives PLC or TASTE depending on the source. The unlisted criterion 77 is still shown in red,
    // without an icon.
    const TCase cases[] = {
        { "2", "MMC", true, "RESET" },
        { "8", "MMC", false, "" },
        { "0", "MMC", true, "HMI" },
        { "0", "PLC", true, "" },
        { "9", "PLC", true, "PLC" },
        { "9", "NCK", true, "TASTE" },
        { "12", "NCK", true, "ALARM_SQ" },
        { "77", "NCK", true, "" },
    };
    for (const TCase &c : cases) {
        const TFirstAlarmDisplay d
            = FirstAlarmDisplay(Record(10208, "Text", "", c.Criterion, c.Source));
        ASSERT_TRUE(d.Shown) << c.Criterion << c.Source;
        EXPECT_EQ(d.Red, c.Red) << c.Criterion << c.Source;
        EXPECT_EQ(d.Icon, QLatin1String(c.Icon)) << c.Criterion << c.Source;
    }
    // No alarm: an empty criterion, a number not above 0, an empty text.
    EXPECT_FALSE(FirstAlarmDisplay(Record(10208, "Text", "", "")).Shown);
    // Record fills in criterion 2 here, so it is the number or the text alone that suppresses the
    // display.
    EXPECT_FALSE(FirstAlarmDisplay(Record(0, "Text")).Shown);
    EXPECT_FALSE(FirstAlarmDisplay(Record(5, "")).Shown);
    EXPECT_FALSE(FirstAlarmDisplay(QString()).Shown);
}

TEST(OperatorScreens, PlcAddressesByTheSheetsGrammar)
{
    struct TCase {
        const char *Text;
        int Kennung;
        int Index;
        int Bit;
        TPlcDataType Type;
    };
    using T = TPlcDataType;
    // Index counts in units of the data type, not in bytes: MW10 is word 10 / 2 = 5 and DBD8 is
    // double word 8 / 4 = 2. Kennung holds the block number for DB addresses and an area constant
    // otherwise. Bit is -1 unless the address names one, and bit addresses such as M or DBX are
    // rejected without it. Case, blanks and a name before '=' do not matter.
    const TCase cases[] = {
        { "MW10", TPlcAddress::AreaMemory, 5, -1, T::plcWord },
        { "DB20.DBD8", 20, 2, -1, T::plcDWord },
        { "E0.3", TPlcAddress::AreaInputs, 0, 3, T::plcBit },
        { "I4.1", TPlcAddress::AreaInputs, 4, 1, T::plcBit },
        { "A1.9", TPlcAddress::AreaOutputs, 1, 9, T::plcBit },
        { "qb3", TPlcAddress::AreaInvalid, -1, -1, T::plcNone },
        { "T5", TPlcAddress::AreaTimers, 5, -1, T::plcWord },
        { "Z7", TPlcAddress::AreaCounters, 7, -1, T::plcWord },
        { "DB1.DBF0", 1, 0, -1, T::plcFloat },
        { "DB1.DBG8", 1, 2, -1, T::plcFloat },
        { "db5 . dbw 4", 5, 2, -1, T::plcWord },
        { "Feed = mb 12", TPlcAddress::AreaMemory, 12, -1, T::plcByte },
        { "DB2.DBX3.7", 2, 3, 7, T::plcBit },
        { "DB2.DBX3", TPlcAddress::AreaInvalid, -1, -1, T::plcNone },
        { "M3", TPlcAddress::AreaInvalid, -1, -1, T::plcNone },
        { "MX3", TPlcAddress::AreaInvalid, -1, -1, T::plcNone },
        { "DB-1.DBW0", TPlcAddress::AreaInvalid, -1, -1, T::plcNone },
        { "DB1DBW0", TPlcAddress::AreaInvalid, -1, -1, T::plcNone },
        { "", TPlcAddress::AreaInvalid, -1, -1, T::plcNone },
    };
    for (const TCase &c : cases) {
        const TPlcAddress a = TPlcAddress::Parse(QString::fromUtf8(c.Text));
        EXPECT_EQ(a.Kennung, c.Kennung) << c.Text;
        EXPECT_EQ(a.Index, c.Index) << c.Text;
        EXPECT_EQ(a.Bit, c.Bit) << c.Text;
        EXPECT_EQ(a.DataType, c.Type) << c.Text;
    }
    // Parse accepts bit 9 and keeps it, so a successful parse is not enough; Readable is what
    // rejects a bit outside the byte.
    EXPECT_FALSE(TPlcAddress::Parse(QStringLiteral("A1.9")).Readable());
    EXPECT_TRUE(TPlcAddress::Parse(QStringLiteral("A1.7")).Readable());
    EXPECT_EQ(TPlcAddress::Parse(QStringLiteral("T5")).ValidBits(), 16);
    // A float has no bits to show as lights, hence 0, while a timer counts as a 16-bit word.
    EXPECT_EQ(TPlcAddress::Parse(QStringLiteral("DB1.DBF0")).ValidBits(), 0);
}

TEST(OperatorScreens, WatchedValuesInDecimalHexAndLights)
{
    // 0x8005 is 32768 + 4 + 1, so lights 15, 2 and 0 are on and the decimal text is 32773, not a
    // negative 16-bit value.
    const TPlcValueTexts t = PlcIntegerTexts(0x8005);
    EXPECT_EQ(t.Decimal, QStringLiteral("32773"));
    EXPECT_EQ(t.Hex, QStringLiteral("00008005"));
    EXPECT_TRUE(t.Lights[0] && t.Lights[2] && t.Lights[15]);
    EXPECT_FALSE(t.Lights[1]);
    // Negative values appear as their 32-bit two's complement, in lower case.
    EXPECT_EQ(PlcIntegerTexts(-1).Hex, QStringLiteral("ffffffff"));
    const TPlcValueTexts f = PlcFloatTexts(2.5);
    EXPECT_EQ(f.Decimal, QStringLiteral("2.5000"));
    EXPECT_TRUE(f.Hex.isEmpty());
}

TEST(OperatorScreens, SoftkeyPositions)
{
    const auto keys = ArrangeSoftkeys12(1024);
    // Keys within a group of four start 79 apart but are 80 wide, so neighbours share one pixel
    // column. Between groups the step is 117, as from 237 to 354, which leaves a gap.
    const int lefts[] = { 0, 79, 158, 237, 354, 433, 512, 591, 708, 787, 866, 945 };
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(keys[size_t(i)].Left, lefts[i]) << i;
        EXPECT_EQ(keys[size_t(i)].Width, 80) << i;
    }
    // Keys are numbered from 1 here, unlike the array above: key 3 lies two steps of 128 after the
    // left margin of 16.
    EXPECT_EQ(HorizontalSoftkey(1024, 3).Left, 16 + 2 * 128);
    EXPECT_EQ(HorizontalSoftkey(800, 8).Left, 12 + 7 * 100);
    EXPECT_EQ(HorizontalSoftkey(640, 1).Width, 60);
    EXPECT_EQ(VerticalSoftkey(1023, 2).Top, 26 + 67);
    EXPECT_EQ(VerticalSoftkey(1280, 8).Height, 55);
    // The LED is placed from the rectangle of its key, so both calls are given the same screen
    // width.
    const TSoftkeyRect led = HorizontalSoftkeyLed(799, HorizontalSoftkey(799, 2));
    EXPECT_EQ(led.Top, 10);
    EXPECT_EQ(led.Height, 9);
    EXPECT_EQ(led.Left, 90);
}

TEST(OperatorScreens, TableLedFollowsTheRunningMode)
{
    // One object goes through all the modes, because the result depends on what earlier calls left
    // behind: mode 1 starts the flashing but keeps the red set by mode 4. Reordering the calls
    // would change what is expected.
    TTableLed led;
    led.ApplyRunningMode(4); // aborted
    EXPECT_EQ(led.OffColor, TLedColor::Red);
    led.ApplyRunningMode(1); // ready again: flashes, still red
    EXPECT_TRUE(led.Flashing);
    EXPECT_EQ(led.OffColor, TLedColor::Red);
    led.ApplyRunningMode(2);
    EXPECT_TRUE(led.Lit);
    EXPECT_FALSE(led.Flashing);
    // Finishing sets the off colour to green and also clears the lit state left by mode 2.
    led.ApplyRunningMode(0); // finished
    EXPECT_EQ(led.OffColor, TLedColor::Green);
    EXPECT_FALSE(led.Lit || led.Flashing);
}

TEST(OperatorScreens, HelpTopicPages)
{
    // The second field of a line is the topic and the third its page, with tabs and blanks both
    // separating fields. The first line has too few fields to match anything.
    const QStringList lines = { QStringLiteral("short line"), QStringLiteral("x\t1234 17"),
        QStringLiteral("\"two words\" 55 NaN"), QStringLiteral("y ABC 3") };
    EXPECT_EQ(HelpTopicPage(lines, QStringLiteral("1234")), 17);
    // A page that is not a number gives -1, the same result as for a topic that is not found.
    EXPECT_EQ(HelpTopicPage(lines, QStringLiteral("55")), -1);
    // Topics are compared without regard to case, so abc finds ABC.
    EXPECT_EQ(HelpTopicPage(lines, QStringLiteral("abc")), 3);
    EXPECT_EQ(HelpTopicPage(lines, QStringLiteral("999")), -1);
}

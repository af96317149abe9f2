// The observable state objects, the PLC handler without an access, and the alarm texts
// against a small operator-software folder.

#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/OvAxisDataTypes.h"
#include "MachineSpecific/OvAlarmTexts.h"
#include "MachineSpecific/OvObjectDataSet.h"
#include "MachineSpecific/OvSinumerikTypes.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
void WriteBytes(const QString &Name, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(Name).absolutePath());
    QFile f(Name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}
} // namespace

TEST(ObjectData, NotifiesOnceAtTheOutermostEndOfNestedBrackets)
{
    TGeneralStateData g;
    int notified = 0;
    g.OnChange = [&](TObjectData *) { ++notified; };
    g.BeginUpdate();
    g.BeginUpdate();
    g.SetAktTNumber(3);
    g.SetAktRadius(2.5);
    g.EndUpdate();
    EXPECT_EQ(notified, 0);
    g.SetFeedOverride(80);
    g.EndUpdate();
    EXPECT_EQ(notified, 1);
    EXPECT_DOUBLE_EQ(g.AktDiameter(), 5);
    // Equal values and an empty bracket notify nothing; outside a bracket each change does.
    g.SetAktTNumber(3);
    g.BeginUpdate();
    g.EndUpdate();
    EXPECT_EQ(notified, 1);
    g.SetAktTNumber(4);
    EXPECT_EQ(notified, 2);
}

TEST(ObjectData, AlarmListFlipsItsFlagOncePerNewTextAndMZ2WaitsForAnotherChange)
{
    TAlarmData a;
    int notified = 0;
    a.OnChange = [&](TObjectData *) { ++notified; };
    a.SetAlarmList("1#x");
    a.SetAlarmList("1#x");
    EXPECT_TRUE(a.AlarmListChanged());
    EXPECT_EQ(notified, 1);
    a.SetMZ2("m");
    EXPECT_EQ(notified, 1);
    a.SetAlarmCount(1);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(a.MZ2(), "m");
}

TEST(ObjectData, SetLinesFillsThreeLinesInOneNotification)
{
    struct Case {
        QStringList In;
        bool RemoveBlanks;
        QStringList Out;
    };
    const Case cases[] = {
        {{"N10 G0  ", "", "N30 M30"}, true, {"N10 G0", "N30 M30", ""}},
        {{"N10 G0  ", "", "N30 M30"}, false, {"N10 G0", "", "N30 M30"}},
        {{"a", "b", "c", "d"}, true, {"a", "b", "c"}},
        {{}, true, {"", "", ""}},
    };
    for (const Case &c : cases) {
        TProgramData p;
        p.SetLines({"x", "y", "z"}, false);
        int notified = 0;
        p.OnChange = [&](TObjectData *) { ++notified; };
        p.SetLines(c.In, c.RemoveBlanks);
        EXPECT_EQ((QStringList{p.Line(1), p.Line(2), p.Line(3)}), c.Out) << c.In.join('|').toStdString();
        EXPECT_EQ(notified, 1);
    }
}

TEST(PlcModuleHandler, WithoutAccessReadsZeroAndWritesReportFailure)
{
    struct TClient : public virtual IPlcDataClient, public virtual IPlcReadyClient {
        void PlcDataChanged(IPLCData *P) override { Data << P; }
        void PlcReadyChanged(bool R) override { Ready << R; }
        QList<IPLCData *> Data;
        QList<bool> Ready;
    };
    TPlcModuleHandler h;
    EXPECT_EQ(h.GetByte(cPlcInput, 0), 0);
    EXPECT_FALSE(h.GetBit(60, 0, 3));
    // A write that reaches no control says so (it used to be lost without notice).
    EXPECT_FALSE(h.SetBit(cPlcOutput, 1, 2, true));
    EXPECT_FALSE(h.SetDataBlockBit(99, 8, 3, true));
    TClient c;
    h.AddClient(&c);
    h.SetPlc(&h); // any access will do for the notification
    h.SetToolsInSync(true); // ToolsInSync alone tells the unchanged ServerReady
    h.RemoveClient(&c);
    h.SetPlc(nullptr);
    EXPECT_EQ(c.Data, (QList<IPLCData *>{nullptr, &h, nullptr}));
    EXPECT_EQ(c.Ready, (QList<bool>{false}));
}

class AlarmTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        Folders = TMmcFolders(FDir.path());
        const QString mb = FDir.path() + "/DH/mb.dir/";
        WriteBytes(FDir.path() + "/MMC2/MbDde.ini", "[TextFiles]\r\nMMC=al_\r\nNone=missing_\r\nEmpty=\r\nUser=my_\r\n");
        // Own-language file missing for al_: the GR file is read; my_ overrides 700002.
        WriteBytes(mb + "AL_gr.com",
                   "700001 0 0 \"Vakuum fehlt\"\r\n"
                   "700002 0 0 \"alt\" ; comment\r\n"
                   "700003 0 0 \"Text; cut\"\r\n"
                   "700004 1 0 \"Tisch $700001\"\r\n"
                   "700005 0 0 \"loop $700005\"\r\n"
                   "// 700006 0 0 \"commented\"\r\n"
                   "700007 0 0 \"\"\r\n"
                   "700008 0 0 \"K\xe4lte\"\r\n");
        WriteBytes(mb + "my_GR.com", "700002 0 0 \"neu\"\r\n");
        Texts.Load("UK", Folders);
    }
    QTemporaryDir FDir;
    TMmcFolders Folders;
    TAlarmTexts Texts;
};

TEST_F(AlarmTextsTest, ReferencesAreReplacedByTheirTexts)
{
    struct Case {
        const char *In;
        QString Out;
    };
    const Case cases[] = {
        {"$700001", "Vakuum fehlt"}, // the field character before the quote is no part of the text
        {"  Achtung: $700002!  ", "Achtung: neu!"},
        {"$123 fehlt", "123 fehlt"},         // no text: the bare number
        {"a $ b", "a  b"},                   // "$" without digits disappears
        {"$700003", "700003"},               // the ";" cut the closing quote: skipped
        {"$700006$700007", "700006700007"},  // comment and empty text: skipped
        {"$700004", "Tisch Vakuum fehlt"}, // inserted texts are expanded again
        {"$700008", QString::fromUtf8("K\u00e4lte")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Texts.ConvertProgramMessage(QString::fromLatin1(c.In)), c.Out) << c.In;
}

TEST_F(AlarmTextsTest, ATextReferringToItselfStopsAfterSixteenLevels)
{
    const QString out = Texts.ConvertProgramMessage("$700005");
    EXPECT_EQ(out.count("loop "), TAlarmTexts::MaxNesting);
    EXPECT_TRUE(out.endsWith("$700005")) << out.toStdString();
}

TEST_F(AlarmTextsTest, TextsWithSeveralReferencesToThemselvesAreBoundedInLengthAndWork)
{
    // Each text refers to itself or to the other four times: unbounded, one program
    // message would expand 4^16 times.
    const QString mb = FDir.path() + "/DH/mb.dir/";
    WriteBytes(mb + "my_GR.com", "700010 0 0 \"$700010$700010$700010$700010\"\r\n"
                                 "700011 0 0 \"a$700012$700012$700012$700012\"\r\n"
                                 "700012 0 0 \"b$700011$700011$700011$700011\"\r\n");
    Texts.Load("UK", Folders);
    for (const char *in : { "$700010", "$700011 $700010", "$700012$700012$700012" }) {
        QElapsedTimer watch;
        watch.start();
        const QString out = Texts.ConvertProgramMessage(QString::fromLatin1(in));
        EXPECT_LT(watch.elapsed(), 2000) << in;
        EXPECT_LE(out.size(), TAlarmTexts::MaxLength) << in;
        EXPECT_FALSE(out.isEmpty()) << in;
    }
    // Within the bounds nothing changes: the alternating chain expands letter by letter.
    EXPECT_TRUE(Texts.ConvertProgramMessage("$700011").startsWith("ababab"));
}

TEST_F(AlarmTextsTest, TheMachineStateModuleReadsTheGermanTexts)
{
    TdmSinumerik module(Folders);
    EXPECT_EQ(module.AlarmTextForId("700001"), "0Vakuum fehlt");
    EXPECT_EQ(module.AlarmTextForId("5"), "5");
    EXPECT_EQ(module.AccessLevel(), 2);
    EXPECT_FALSE(module.SendPassword("secret")); // no link bound
}

TEST_F(AlarmTextsTest, HelpFilesOpenOnlyFromInsideTheControlsFolder)
{
    WriteBytes(FDir.path() + "/MMC2/hlp/a.pdf", "%PDF");
    QTemporaryDir outside;
    WriteBytes(outside.path() + "/secret.txt", "x");
    ASSERT_TRUE(QFile::link(outside.path() + "/secret.txt", FDir.path() + "/MMC2/link.txt"));
    struct Case {
        QString In;
        bool Allowed;
    };
    const Case cases[] = {
        {"hlp\\a.pdf", true},
        {"hlp/a.pdf", true},
        {"../MMC2/hlp/a.pdf", true},
        {"../../etc/passwd", false},
        {outside.path() + "/secret.txt", false},
        {"link.txt", false}, // a link inside pointing outside
        {"", false},
    };
    for (const Case &c : cases) {
        const QString resolved = AlarmHelpFile(c.In, Folders);
        EXPECT_EQ(!resolved.isEmpty(), c.Allowed) << c.In.toStdString() << " -> " << resolved.toStdString();
    }
    EXPECT_TRUE(AlarmHelpFile("hlp\\a.pdf", Folders).endsWith("/MMC2/hlp/a.pdf"));
}

TEST(ProgramNames, ControlNamesBecomeReadable)
{
    const std::pair<const char *, const char *> cases[] = {
        {"_N_OVPRGA_MPF", "OVPRGA.MPF"}, {"", ""}, {"_N_", ""}, {"_N_ABC", "ABC"}, {"_N_ABCD", ".BCD"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(ExtractProgramName(in), QString::fromLatin1(out)) << in;
}

TEST(ObjectDataSet, ABracketRefreshesTheObjectsRowOnceAndOnlyItsOwnSet)
{
    TGeneralStateData general;
    TGeneralStateData other;
    TObjectDataSet set(GeneralStateFields());
    TObjectDataWrapper wrapper;
    wrapper.SetDataSet(&set);
    wrapper.SetObjectData(&general);
    ASSERT_EQ(set.Count(), 1);
    int refreshed = 0;
    QObject::connect(&set, &QAbstractItemModel::dataChanged, [&](const QModelIndex &From, const QModelIndex &) {
        EXPECT_EQ(From.row(), 0);
        ++refreshed;
    });
    {
        TObjectDataUpdate bracket(general);
        general.SetAktTNumber(7);
        general.SetFeedOverride(95);
        general.SetAktRadius(4);
    }
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(set.data(set.index(0, set.FieldIndex("AktTNumber"))).toInt(), 7);
    EXPECT_DOUBLE_EQ(set.data(set.index(0, set.FieldIndex("AktDiameter"))).toDouble(), 8);
    set.ObjectDataChange(&other); // an object the set does not hold
    EXPECT_EQ(refreshed, 1);
    // Read-only as the machine-state screens use them; an editable jog increment is a
    // write request to the control.
    EXPECT_FALSE(set.setData(set.index(0, set.FieldIndex("JogVarIncrSize")), 0.5));
    QVariant requested;
    general.OnWriteData = [&](TObjectData *, int Id, const QVariant &V) {
        EXPECT_EQ(Id, cIdJogVarIncrSize);
        requested = V;
    };
    set.SetReadOnly(false);
    EXPECT_FALSE(set.setData(set.index(0, set.FieldIndex("AktTNumber")), 3));
    EXPECT_TRUE(set.setData(set.index(0, set.FieldIndex("JogVarIncrSize")), 0.5));
    EXPECT_DOUBLE_EQ(requested.toDouble(), 0.5);
    wrapper.SetObjectData(nullptr);
    EXPECT_EQ(set.Count(), 0);
    EXPECT_FALSE(general.OnChange);
}

// Records of the axis set: bookmarks by id, Locate and Lookup by field values, the
// filter, and list updates that refresh the views once.
TEST(ObjectDataSet, BookmarksLocateAndTheFilterFindObjectsByIdAndValue)
{
    TAxisStateData x("X"), spindle("Spindel"), slide("Schlitten"), q("Q");
    TObjectDataSet set(AxisStateFields());
    int resets = 0, inserted = 0;
    QObject::connect(&set, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&set, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    set.BeginUpdate();
    set.Add(&x);
    set.Add(&spindle);
    set.Add(&slide);
    set.ObjectDataChange(&x); // refreshed with the rest at the end
    set.EndUpdate();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserted, 0);
    ASSERT_EQ(set.Count(), 3);

    // Locate: text fields by their beginning in any letter case; a miss stays put.
    const TObjectDataLocateOptions loose {true, true};
    ASSERT_TRUE(set.Locate({"DisplayName"}, {"sch"}, loose));
    EXPECT_EQ(set.CurrentObject(), &slide);
    EXPECT_FALSE(set.Locate({"DisplayName"}, {"sch"})); // exact and case-sensitive
    EXPECT_FALSE(set.Locate({"DisplayName"}, {"Schlittenbahn"}, loose)); // longer than the text
    EXPECT_FALSE(set.Locate({"NoSuchField"}, {"X"}));
    EXPECT_EQ(set.CurrentObject(), &slide);
    spindle.SetActPos(12.5);
    EXPECT_TRUE(set.Locate({"DisplayName", "ActPos"}, {"Spindel", 12.5}));
    EXPECT_EQ(set.CurrentObject(), &spindle);
    EXPECT_EQ(set.Lookup({"ActPos"}, {12.5}, {"DisplayName", "AxUnit"}), (QVariantList{"Spindel", ""}));
    EXPECT_TRUE(set.Lookup({"ActPos"}, {99.0}, {"DisplayName"}).isEmpty());
    EXPECT_EQ(set.CurrentObject(), &spindle); // Lookup never moves

    // A bookmark survives inserts before it and dies with its object.
    const TObjectDataBookmark mark = set.Bookmark();
    set.Insert(0, &q);
    EXPECT_EQ(set.CurrentObject(), &spindle);
    set.First();
    EXPECT_EQ(set.CurrentObject(), &q);
    ASSERT_TRUE(set.GotoBookmark(mark));
    EXPECT_EQ(set.CurrentObject(), &spindle);
    EXPECT_EQ(set.Current(), 2);
    set.First();
    const TObjectDataBookmark first = set.Bookmark();
    EXPECT_EQ(set.CompareBookmarks(first, mark), -1);
    EXPECT_EQ(set.CompareBookmarks(mark, first), 1);
    set.Remove(&spindle);
    EXPECT_FALSE(set.BookmarkValid(mark));
    EXPECT_FALSE(set.GotoBookmark(mark));
    EXPECT_EQ(set.CompareBookmarks(mark, first), 1); // a lost bookmark sorts last
    EXPECT_EQ(set.CompareBookmarks(first, mark), -1);
    EXPECT_EQ(set.CompareBookmarks(mark, mark), 0);
    EXPECT_EQ(set.GetID(0), 3); // ids count every add and insert, never reused

    // The filter: the cursor, the count and Locate see only what passes.
    set.OnFilterRecord = [&](TObjectData &Object) { return &Object != &q; };
    set.SetFiltered(true);
    EXPECT_EQ(set.CurrentObject(), &x);
    EXPECT_EQ(set.RecordCount(), 2);
    EXPECT_EQ(set.Count(), 3);
    EXPECT_FALSE(set.Locate({"DisplayName"}, {"Q"}));
    EXPECT_FALSE(set.Prior());
    EXPECT_TRUE(set.Next());
    EXPECT_EQ(set.CurrentObject(), &slide);
    EXPECT_FALSE(set.Next());
    set.SetFiltered(false);
    EXPECT_EQ(set.CurrentObject(), &q);
    EXPECT_EQ(set.RecordCount(), 3);
}

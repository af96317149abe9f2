// The simulated control's models without a bus: alarms and their protocol, the data
// handler's names and storages, armed failures, jobs, tools and the NC commands.
#include "TSimAlarms.h"
#include "TSimDataHandler.h"
#include "TSimDhStorage.h"
#include "TSimFailures.h"
#include "TSimJobs.h"
#include "TSimMachineModel.h"
#include "TSimNcModel.h"
#include "TSimNcTopic.h"
#include "TSimTools.h"
#include "TSimVariableStore.h"

#include "Common/EkInifilesExt.h"
#include "Platform/Opc/IDdeTopicHandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A fixed clock gives each alarm the same time stamp, so the tests can compare whole alarm lines.
QDateTime SimTestClock()
{
    return QDateTime(QDate(2026, 12, 14), QTime(4, 5, 6));
}

// Raises two alarms with different clear criteria and follows them through the items, the change
// callback and the protocol. The items answer from the current list, while the protocol keeps a
// record for the raising and for the clearing of an alarm.
TEST(SimAlarms, ListFirstAndCountFollowRaiseAndClear)
{
    TSimAlarms alarms;
    alarms.Clock = SimTestClock;
    int changes = 0;
    alarms.OnChanged = [&] { ++changes; };
    alarms.Raise({700001, QStringLiteral("Door # open"), 2, QStringLiteral("PLC"),
                  QStringLiteral("help.pdf"), QStringLiteral("t1")});
    alarms.Raise({10208, QStringLiteral("Start"), 8, QStringLiteral("MMC"), {}, {}});
    QString text;
    // Item reports through its result whether the name is known and puts the answer into text. A
    // known item with nothing to show therefore still returns true with an empty text, as the loop
    // below checks.
    ASSERT_TRUE(alarms.Item(QStringLiteral("NrOfAlarm"), text));
    EXPECT_EQ(text, QStringLiteral("2"));
    ASSERT_TRUE(alarms.Item(QStringLiteral("firstalarm"), text));
    // A "#" in a field would shift the fields after it.
    EXPECT_EQ(text, QStringLiteral("700001#0#Door   open#14.12.26 04:05:06#1##NEW#2#PLC#help.pdf#t1"));
    ASSERT_TRUE(alarms.Item(QStringLiteral("AlarmList"), text));
    const QStringList fields = text.split(QLatin1Char('#'));
    // The list is the count followed by 11 fields for each alarm without any other separator, so
    // the second alarm's number stands at index 1 + 11.
    ASSERT_EQ(fields.size(), 1 + 2 * 11);
    EXPECT_EQ(fields[0], QStringLiteral("2"));
    EXPECT_EQ(fields[1 + 11], QStringLiteral("10208"));
    for (const char *empty : {"DialogAlarm", "MZ1", "MZ2"}) {
        ASSERT_TRUE(alarms.Item(QString::fromLatin1(empty), text));
        EXPECT_TRUE(text.isEmpty());
    }
    EXPECT_FALSE(alarms.Item(QStringLiteral("Nothing"), text));

    // Clearing a number that is not raised returns false and must not call OnChanged, or the count
    // of changes below would be 4 instead of 3.
    EXPECT_FALSE(alarms.Clear(1));
    alarms.ClearOnReset(); // criterion 2 goes, 8 stays
    ASSERT_TRUE(alarms.Item(QStringLiteral("AlarmList"), text));
    EXPECT_TRUE(text.startsWith(QLatin1String("1#10208#"))) << text.toStdString();
    // Two raises and one clearing by the reset make three changes.
    EXPECT_EQ(changes, 3);
    const QStringList protocol = alarms.ProtocolLines();
    // Three records and two marker lines: both alarms as NEW, then 700001 again as NULL when the
    // reset cleared it. The ring is not full yet, so "+" comes after the last record and "-" ends
    // the list.
    ASSERT_EQ(protocol.size(), 5);
    EXPECT_TRUE(protocol[0].startsWith(QLatin1String("700001#")) && protocol[0].contains(QLatin1String("#NEW#")));
    EXPECT_TRUE(protocol[2].startsWith(QLatin1String("700001#")) && protocol[2].contains(QLatin1String("#NULL#")));
    EXPECT_EQ(protocol[3], QStringLiteral("+"));
    EXPECT_EQ(protocol[4], QStringLiteral("-"));
}

TEST(SimAlarms, FullProtocolRingReadsOldestFirstAfterThePlusLine)
{
    TSimAlarms alarms;
    alarms.Clock = SimTestClock;
    // Three more alarms than the ring has slots, so that it wraps. The numbers are distinct
    // because each one is used below to tell which record sits in which slot.
    for (uint n = 1; n <= TSimAlarms::ProtocolSize + 3; ++n)
        alarms.Raise({n, QStringLiteral("A"), 0, QStringLiteral("PLC"), {}, {}});
    const QStringList lines = alarms.ProtocolLines();
    // The lines come in slot order, with "+" and "-" added to the full ring. Reading in time order
    // therefore starts after "+", here with record 4, and continues at the top with 51 to 53.
    ASSERT_EQ(lines.size(), TSimAlarms::ProtocolSize + 2);
    // Records 51..53 overwrote the first three slots; "+" marks where the next goes.
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("51#")));
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("53#")));
    EXPECT_EQ(lines[3], QStringLiteral("+"));
    EXPECT_TRUE(lines[4].startsWith(QLatin1String("4#")));
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QLatin1String("50#")));
    EXPECT_EQ(lines.back(), QStringLiteral("-"));
}

// CheckedName is the gate between names in commands and files on disk: it returns the name in
// upper case with a leading backslash, or nothing. Parent steps, lone dots, blanks, slashes, empty
// parts, a leading dash and control characters are refused rather than repaired.
TEST(SimDhStorage, NamesStayInsideTheStorage)
{
    const struct {
        const char *Name;
        const char *Checked; // nullptr: refused
    } cases[] = {
        {"\\MPF.DIR\\OvPrgA.mpf", "\\MPF.DIR\\OVPRGA.MPF"},
        {"SPF.DIR\\X.SPF", "\\SPF.DIR\\X.SPF"},
        {"\\MPF.DIR\\..\\..\\etc", nullptr},
        {"\\MPF.DIR\\.", nullptr},
        {"\\MPF.DIR\\A B.MPF", nullptr},
        {"\\MPF.DIR\\A/B.MPF", nullptr},
        {"\\MPF.DIR\\\\A.MPF", nullptr},
        {"\\MPF.DIR\\-nf", nullptr},
        {"\\MPF.DIR\\A.MPF\n", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<QString> checked = TSimDhStorage::CheckedName(QString::fromLatin1(c.Name));
        if (c.Checked)
            EXPECT_EQ(checked.value_or(QStringLiteral("-")), QString::fromLatin1(c.Checked));
        else
            EXPECT_FALSE(checked);
    }
    // In the NC's path notation the last underscore separates the extension, so OVSUBA1_1_SPF
    // becomes OVSUBA1_1.SPF and the inner underscore stays. A name without such a part has no data
    // handler form.
    EXPECT_EQ(TSimDhStorage::DhNameOf(QStringLiteral("/_N_SPF_DIR/_N_OVSUBA1_1_SPF")).value_or(QString()),
              QStringLiteral("\\SPF.DIR\\OVSUBA1_1.SPF"));
    EXPECT_FALSE(TSimDhStorage::DhNameOf(QStringLiteral("/_N_SPF_DIR/_N_NOEXT")));
    EXPECT_FALSE(TSimDhStorage::StorageOf(QStringLiteral("x")));
    EXPECT_EQ(TSimDhStorage::StorageOf(QStringLiteral("-M")).value_or(QChar()), QLatin1Char('m'));
}

// An armed failure is bound to a topic and the beginning of a command, both compared without
// regard to case, and is used up by the first call that matches. CheckJob hands the failure back
// for a job to act out, while Check throws at once.
TEST(SimFailures, ModesHitTheNextMatchingCallOnce)
{
    TSimFailures failures;
    // Add validates the mode when arming: an unknown word, a code that is not negative and a code
    // that is no number are refused, so they leave nothing armed for the checks below.
    EXPECT_FALSE(failures.Add(QStringLiteral("ncdde"), QStringLiteral("NEW"), QStringLiteral("explode")));
    EXPECT_FALSE(failures.Add(QStringLiteral("ncdde"), QStringLiteral("NEW"), QStringLiteral("fail:7")));
    EXPECT_FALSE(failures.Add(QStringLiteral("ncdde"), QStringLiteral("NEW"), QStringLiteral("fail:x")));
    ASSERT_TRUE(failures.Add(QStringLiteral("DHServer"), QStringLiteral("create"), QStringLiteral("fail:-7")));
    ASSERT_TRUE(failures.Add(QStringLiteral("dhserver"), QStringLiteral("del"), QStringLiteral("stall")));
    ASSERT_TRUE(failures.Add(QStringLiteral("ncdde"), QStringLiteral("NEW"), QStringLiteral("noreply")));
    ASSERT_TRUE(failures.Add(QStringLiteral("ncdde"), QStringLiteral("PI"), QStringLiteral("busy")));

    // The command would match, but it is armed for the other topic, so the entry must remain for
    // the next call.
    EXPECT_FALSE(failures.CheckJob(QStringLiteral("ncdde"), QStringLiteral("create x")));
    const auto fail = failures.CheckJob(QStringLiteral("dhserver"), QStringLiteral("CREATE State100"));
    ASSERT_TRUE(fail);
    EXPECT_FALSE(fail->Stall);
    EXPECT_EQ(fail->Code, -7);
    EXPECT_FALSE(failures.CheckJob(QStringLiteral("dhserver"), QStringLiteral("create State100")));
    // A command that starts no job: a stall leaves it unanswered.
    EXPECT_THROW(failures.Check(QStringLiteral("dhserver"), QStringLiteral("del x")), EDdeNoReply);
    EXPECT_THROW(failures.Check(QStringLiteral("ncdde"), QStringLiteral("NEW(A)")), EDdeNoReply);
    // A busy refusal has the same exception type as any other refusal and differs only in IsBusy,
    // so EXPECT_THROW alone could not tell them apart.
    try {
        failures.Check(QStringLiteral("ncdde"), QStringLiteral("PI_START"));
        ADD_FAILURE() << "busy expected";
    } catch (const EDdeRefused &e) {
        EXPECT_TRUE(e.IsBusy());
    }
    EXPECT_NO_THROW(failures.Check(QStringLiteral("ncdde"), QStringLiteral("PI_START")));
}

// Wires a data handler to a real storage folder, a store and a job runner, and records the values
// State100 passes through. The members are built in the order of their declaration, which matters
// because Jobs, Storage and Handler take the ones before them.
class SimDataHandler : public ::testing::Test
{
protected:
    SimDataHandler()
    {
        LoadSimNcDefaults(Store);
        // The first value is the progress step in percent: with 50 a job reports #0#, #50# and
        // #100#.
        Jobs.SetTiming(50, 1);
        // Installed after the defaults are loaded. The callback runs for changes of other
        // variables too, so it checks that State100 exists before requesting it, which would
        // otherwise throw, and drops a value equal to the last one.
        Store.OnChanged = [this] {
            const QString state = Store.Exists(QStringLiteral("State100"))
                                      ? Store.Request(QStringLiteral("State100"))
                                      : QString();
            if (States.isEmpty() || States.back() != state)
                States << state;
        };
        QFile pc(Dir.filePath(QStringLiteral("OvPrgA.mpf")));
        if (pc.open(QIODevice::WriteOnly))
            pc.write("N10 G0\r\nM30\r\n");
    }

    bool WaitDone(const QString &state)
    {
        // Jobs advance only while events are processed, and qWaitFor does that while it polls. A
        // state without a running job returns true at once, so a call must follow the Execute that
        // starts the job.
        return QTest::qWaitFor([&] { return !Jobs.IsRunning(state); }, 10000);
    }

    QTemporaryDir Dir;
    TSimVariableStore Store;
    TSimFailures Failures;
    TSimJobs Jobs{Store};
    TSimDhStorage Storage{Dir.filePath(QStringLiteral("DH"))};
    TSimDataHandler Handler{Store, Failures, QStringLiteral("dhserver"), Storage, Jobs};
    QStringList States;
};

TEST_F(SimDataHandler, CreateReportsProgressThenTheFileIsInItsStorage)
{
    // The state item exists before the job, so a hot link can start first.
    EXPECT_EQ(Handler.Request(QStringLiteral("State100")), QStringLiteral("#0#"));
    // Drops what creating the item recorded, so the expected list holds the job's own values,
    // starting with its #0#.
    States.clear();
    // The target is given in pieces, folder, name and extension, and they end up as
    // \MPF.DIR\OVPRGA.MPF in storage n, the letter taken from the option -nf. The PC file comes
    // last.
    Handler.Execute(QStringLiteral("create State100 \\MPF.DIR\\ OVPRGA MPF * -nf ") +
                    Dir.filePath(QStringLiteral("OvPrgA.mpf")));
    EXPECT_THROW(Handler.Execute(QStringLiteral("create State100 \\MPF.DIR\\ OVPRGA MPF * -nf ") +
                                 Dir.filePath(QStringLiteral("OvPrgA.mpf"))),
                 EDdeRefused); // a job runs on State100
    ASSERT_TRUE(WaitDone(QStringLiteral("State100")));
    EXPECT_EQ(States, (QStringList{QStringLiteral("#0#"), QStringLiteral("#50#"), QStringLiteral("#100#")}));
    EXPECT_EQ(Storage.Read(QLatin1Char('n'), QStringLiteral("\\MPF.DIR\\OVPRGA.MPF")).value_or(QByteArray()),
              QByteArray("N10 G0\r\nM30\r\n"));
    EXPECT_NO_THROW(Handler.Execute(QStringLiteral("exist \\MPF.DIR\\OVPRGA.MPF -n")));
    // Each storage letter has its own files: the program just created in n is not found in m.
    EXPECT_THROW(Handler.Execute(QStringLiteral("exist \\MPF.DIR\\OVPRGA.MPF -m")), EDdeRefused);

    // Selecting takes the NC's path notation and shows in the channel's program name. The program
    // must exist, so the unknown one below is refused.
    Handler.Execute(QStringLiteral("select /_N_MPF_DIR/_N_OVPRGA_MPF 01"));
    EXPECT_EQ(Store.Request(QStringLiteral("/Channel/ProgramPointer/progName[u1]")),
              QStringLiteral("/_N_MPF_DIR/_N_OVPRGA_MPF"));
    EXPECT_THROW(Handler.Execute(QStringLiteral("select /_N_MPF_DIR/_N_NONE_MPF 01")), EDdeRefused);

    // Files put into the storage by other means under names the data handler cannot
    // address are no programs of it.
    for (const char *other : {"DH/n/MPF.DIR/a b.MPF", "DH/n/MPF.DIR/low.mpf"}) {
        // Written straight into the folder that the create made, under the storage root, the
        // letter and the directory name. The blank and the lower-case letters are what the
        // storage's names exclude.
        QFile stray(Dir.filePath(QString::fromLatin1(other)));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(Storage.List(QLatin1Char('n')), QStringList{QStringLiteral("\\MPF.DIR\\OVPRGA.MPF")});
    Handler.Execute(QStringLiteral("list State100 \\MPF.DIR\\"));
    ASSERT_TRUE(WaitDone(QStringLiteral("State100")));
    // The answer follows the progress as name and size: the first line has 8 bytes and the second
    // 5 with their line ends, which makes 13.
    EXPECT_TRUE(Store.Request(QStringLiteral("State100")).startsWith(QLatin1String("#100#OVPRGA.MPF 13 ")))
        << Store.Request(QStringLiteral("State100")).toStdString();

    Handler.Execute(QStringLiteral("del TransferState \\MPF.DIR\\OVPRGA.MPF -n"));
    ASSERT_TRUE(WaitDone(QStringLiteral("TransferState")));
    EXPECT_EQ(Store.Request(QStringLiteral("TransferState")), QStringLiteral("#100#"));
    // The command itself is well formed, so the second delete is accepted and the missing file is
    // reported through the state item as a negative code with a text, not by an exception.
    Handler.Execute(QStringLiteral("del TransferState \\MPF.DIR\\OVPRGA.MPF -n"));
    ASSERT_TRUE(WaitDone(QStringLiteral("TransferState")));
    EXPECT_EQ(Store.Request(QStringLiteral("TransferState")), QStringLiteral("#-1#File not found#"));
}

TEST_F(SimDataHandler, BadCommandsAreRefusedAndArmedFailuresEndTheJob)
{
    const QString pc = Dir.filePath(QStringLiteral("OvPrgA.mpf"));
    // Refused before a job starts, each for one reason: a missing PC file, a name that leaves the
    // directory, a character not allowed, a state item of another name, two unknown option
    // letters, a cancel with no job running, and an unknown command.
    const QString refused[] = {
        QStringLiteral("create State100 \\MPF.DIR\\ OVPRGA MPF * -nf ") + Dir.filePath(QStringLiteral("none")),
        QStringLiteral("create State100 \\MPF.DIR\\ ..\\..\\X MPF * -nf ") + pc,
        QStringLiteral("create State100 \\MPF.DIR\\ A$B MPF * -nf ") + pc,
        QStringLiteral("create Other \\MPF.DIR\\ OVPRGA MPF * -nf ") + pc,
        QStringLiteral("create State100 \\MPF.DIR\\ OVPRGA MPF * -xf ") + pc,
        QStringLiteral("del State100 \\MPF.DIR\\X.MPF -q"),
        QStringLiteral("cancel State100"),
        QStringLiteral("format c:"),
    };
    for (const QString &command : refused)
        EXPECT_THROW(Handler.Execute(command), EDdeRefused) << command.toStdString();

    ASSERT_TRUE(Failures.Add(QStringLiteral("dhserver"), QStringLiteral("create"), QStringLiteral("fail:-7")));
    // The armed failure does not refuse the command. The job starts, ends with the armed code in
    // its state, and must leave no file in the storage.
    Handler.Execute(QStringLiteral("create State100 \\MPF.DIR\\ OVPRGA MPF * -mf ") + pc);
    ASSERT_TRUE(WaitDone(QStringLiteral("State100")));
    EXPECT_EQ(Store.Request(QStringLiteral("State100")), QStringLiteral("#-7#Failed by request#"));
    EXPECT_FALSE(Storage.Exists(QLatin1Char('m'), QStringLiteral("\\MPF.DIR\\OVPRGA.MPF")));

    ASSERT_TRUE(Failures.Add(QStringLiteral("dhserver"), QStringLiteral("create"), QStringLiteral("stall")));
    Handler.Execute(QStringLiteral("create State101 \\MPF.DIR\\ OVPRGA MPF * -mf ") + pc);
    // A stalled job keeps counting as running, so this wait has to time out. Only the cancel ends
    // it, and the state then reads like a failed job with code -1.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !Jobs.IsRunning(QStringLiteral("State101")); }, 100));
    Handler.Execute(QStringLiteral("cancel State101"));
    EXPECT_EQ(Store.Request(QStringLiteral("State101")), QStringLiteral("#-1#Cancelled#"));
}

// Brings up the NC command topic with its store, failures, jobs and tools. The folder passed last
// is the root below which commands may write files, so each test has a root of its own.
class SimNcCommands : public ::testing::Test
{
protected:
    SimNcCommands() { LoadSimNcDefaults(Store); }

    QTemporaryDir Dir;
    TSimVariableStore Store;
    TSimFailures Failures;
    TSimJobs Jobs{Store};
    TSimTools Tools{Store};
    TSimNcTopic Nc{Store, Failures, QStringLiteral("ncdde"), {}, Tools, Jobs, Dir.path()};
};

TEST_F(SimNcCommands, ToolsAndEdgesFillTheCatalogue)
{
    Nc.Execute(QStringLiteral("PI_START(/NC,401,00012,_N_CREATO)"));
    Nc.Execute(QStringLiteral("PI_START(/NC,401,00007,_N_CREATO)"));
    Nc.Execute(QStringLiteral("PI_START(/NC,401,00012,00003,_N_CRCEDN)"));
    EXPECT_EQ(Store.Request(QStringLiteral("/Tool/Catalogue/numTools[u1]")), QStringLiteral("2"));
    EXPECT_EQ(Store.Request(QStringLiteral("/Tool/Catalogue/toolNo[u1,1,2](\"!l%d;\")")), QStringLiteral("12;7;"));
    // A new tool comes with edge 1. Tool 12 was given edge 3 as well and has two edges, tool 7 has
    // one, and the catalogue keeps the order of creation instead of sorting by number.
    EXPECT_EQ(Store.Request(QStringLiteral("/Tool/Catalogue/numCuttEdges[u1,1,2](\"!l%02lx\")")),
              QStringLiteral("0201"));
    // The edge numbers follow the 9 x 25 parameters.
    EXPECT_EQ(Store.Request(QStringLiteral("/Tool/Compensation/edgeData[u1,c12,226,#2](\"!l%02lx\")")),
              QStringLiteral("0103"));
    // A poke may carry a request format after the address; the values are still read as a list
    // with colons in front.
    Nc.Poke(QStringLiteral("/Tool/Compensation/edgeData[u1,c12,51,#3](\"!d%.3lf;\")"), QStringLiteral(":1:2:3"));
    EXPECT_EQ(Store.Request(QStringLiteral("/Tool/Compensation/edgeData[u1,c12,51,#3](\"!d%.3lf;\")")),
              QStringLiteral("1.000;2.000;3.000;"));
    // In order: a tool that exists already, an edge for an unknown tool, an edge the tool already
    // has, an edge above 9, and the tool number 0.
    for (const char *refused : {"PI_START(/NC,401,00012,_N_CREATO)", "PI_START(/NC,401,00099,00002,_N_CRCEDN)",
                                "PI_START(/NC,401,00012,00003,_N_CRCEDN)", "PI_START(/NC,401,00012,00010,_N_CRCEDN)",
                                "PI_START(/NC,401,00000,_N_CREATO)"})
        EXPECT_THROW(Nc.Execute(QString::fromLatin1(refused)), EDdeRefused) << refused;
}

TEST_F(SimNcCommands, SetufrActivatesTheWrittenFrames)
{
    // Writing a frame changes only the stored values. The active shift keeps its zeros until
    // SETUFR copies them, and the activations item counts how often that happened.
    Nc.Poke(QStringLiteral("/Channel/UserFrame/LinShift[c1,11, #3]"), QStringLiteral(":10:20:30"));
    EXPECT_EQ(Store.Request(QStringLiteral("/Sim/UserFrame/activeLinShift[c1,11,#3](\"!d%.3lf;\")")),
              QStringLiteral("0.000;0.000;0.000;"));
    Nc.Execute(QStringLiteral("PI_START(/NC, 201, _N_SETUFR)"));
    EXPECT_EQ(Store.Request(QStringLiteral("/Sim/UserFrame/activeLinShift[c1,11,#3](\"!d%.3lf;\")")),
              QStringLiteral("10.000;20.000;30.000;"));
    EXPECT_EQ(Store.Request(QStringLiteral("/Sim/UserFrame/activations")), QStringLiteral("1"));
}

TEST_F(SimNcCommands, MapAccNcWritesOnlyInsideTheRootAndCountsToOneHundred)
{
    Jobs.SetTiming(50, 1);
    // The command does not create folders, as the NOFOLDER case below shows, so the target's
    // folder has to be there first.
    QDir(Dir.path()).mkpath(QStringLiteral("MMC2"));
    Nc.Execute(QStringLiteral("NEW(TransferState, 0)"));
    QStringList states;
    // Set after NEW so that creating the item is not recorded; the first 0 in the list is the one
    // the job writes at its start. Unlike in the data handler, the state holds the bare number
    // without "#".
    Store.OnChanged = [&] { states << Store.Request(QStringLiteral("TransferState")); };
    const QString file = Dir.filePath(QStringLiteral("MMC2/CHAN.NSK"));
    Nc.Execute(QStringLiteral("MAP_ACC_NC(%1, /NC/_N_CH1_TEA_ACC, TransferState, 2, 1A, 20, /CHAN/)").arg(file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Jobs.IsRunning(QStringLiteral("TransferState")); }, 10000));
    EXPECT_EQ(states, (QStringList{QStringLiteral("0"), QStringLiteral("50"), QStringLiteral("100")}));
    EXPECT_TRUE(QFile::exists(file));

    QTemporaryDir outside;
    // In order: a file outside the root, a path that starts in the root but climbs out of it, a
    // folder that does not exist, a folder as the target, an unknown state item and too few
    // arguments.
    const QString refused[] = {
        QStringLiteral("MAP_ACC_NC(%1/X.NSK, M, TransferState, 1, 00, 0, /P/)").arg(outside.path()),
        QStringLiteral("MAP_ACC_NC(%1/MMC2/../../X.NSK, M, TransferState, 1, 00, 0, /P/)").arg(Dir.path()),
        QStringLiteral("MAP_ACC_NC(%1/NOFOLDER/X.NSK, M, TransferState, 1, 00, 0, /P/)").arg(Dir.path()),
        QStringLiteral("MAP_ACC_NC(%1, M, TransferState, 1, 00, 0, /P/)").arg(Dir.filePath(QStringLiteral("MMC2"))),
        QStringLiteral("MAP_ACC_NC(%1, M, NoSuchState, 1, 00, 0, /P/)").arg(file),
        QStringLiteral("MAP_ACC_NC(%1, M, TransferState)").arg(file),
    };
    for (const QString &command : refused)
        EXPECT_THROW(Nc.Execute(command), EDdeRefused) << command.toStdString();
    // A refusal has to come before anything is written, so the other folder must still be empty.
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_NO_THROW(Nc.Execute(QStringLiteral("CALL(USER.NSK)")));
}

// An NC address without a unit names unit 1, as the control takes it: the console
// items "VARIABLE[first,#count]" reach the same elements as "[u1,first,#count]".
TEST(SimStoreUnits, AnAddressWithoutAUnitNamesTheFirst)
{
    TSimVariableStore store;
    store.Define(QStringLiteral("/Channel/Parameter/R[u1]"), TSimVariableStore::TType::Float, 10, 0.0);
    // Writes elements 2 to 4. The request with unit 1 reads elements 3 and 4, so 2.5 and 3.5 prove
    // that both forms address the same values.
    store.Poke(QStringLiteral("/Channel/Parameter/R[2,#3]"), QStringLiteral(":1.5:2.5:3.5"));
    EXPECT_EQ(store.Request(QStringLiteral("/Channel/Parameter/R[u1,3,#2](\"!d%.3lf;\")")), QStringLiteral("2.500;3.500;"));
    EXPECT_TRUE(store.Exists(QStringLiteral("/Channel/Parameter/R[1]")));
    EXPECT_FALSE(store.Exists(QStringLiteral("/Channel/Parameter/R[u2,1]")));
    EXPECT_THROW(store.Request(QStringLiteral("/Channel/Parameter/Nothing[1,#2]")), EDdeRefused);
}

// The PLC areas answer without any Define. Bytes, words, double words, floats and bits are views
// of the same bytes with the high byte first, and an index counts in units of its kind, so word 5
// begins at byte 10.
TEST(SimPlc, KindsShareTheBytesOfTheirArea)
{
    TSimVariableStore store;
    const auto poke = [&](const char *address, const char *data) {
        store.Poke(QString::fromLatin1(address), QString::fromLatin1(data));
    };
    const auto request = [&](const char *address) { return store.Request(QString::fromLatin1(address)); };
    // 4660 is hexadecimal 1234, and its high byte 12 lands in byte 10.
    poke("/PLC/Memory/Word[5]", "4660"); // MW10
    EXPECT_EQ(request("/PLC/Memory/Byte-Fast[10,#2](\"!l%02lx\")"), QStringLiteral("1234"));
    poke("/PLC/DataBlock/DoubleWord[c20,2]", "305419896"); // DB20.DBD8
    EXPECT_EQ(request("/PLC/DataBlock/Byte-Fast[c20,8,#4](\"!l%02lx\")"), QStringLiteral("12345678"));
    // The single precision pattern of 1.5 is 3fc00000. Float 1 covers bytes 4 to 7, just before
    // double word 2.
    poke("/PLC/DataBlock/Float[c20,1]", "1.5");
    EXPECT_EQ(request("/PLC/DataBlock/Byte-Fast[c20,4,#4](\"!l%02lx\")"), QStringLiteral("3fc00000"));
    EXPECT_EQ(request("/PLC/DataBlock/Float-Fast[c20,1,#1](\"!d%.3lf;\")"), QStringLiteral("1.500;"));
    EXPECT_EQ(request("/PLC/DataBlock/DoubleWord-Fast[c20,2,#1](\"!l%d;\")"), QStringLiteral("305419896;"));
    // 70000 - 65536 = 4464. A word that is too large is cut to 16 bits, whereas a byte of 256 is
    // refused in the list below.
    poke("/PLC/Output/Word[0]", "70000"); // the low 16 bits
    EXPECT_EQ(request("/PLC/Output/Word-Fast[0,#1](\"!l%d;\")"), QStringLiteral("4464;"));
    // Bit 3 of byte 0 has the value 8, and the other bits of the byte stay clear.
    poke("/PLC/DataBlock/Bit[c60,0.3]", "1");
    EXPECT_EQ(request("/PLC/DataBlock/Byte-Fast[c60,0,#1](\"!l%02lx\")"), QStringLiteral("08"));
    EXPECT_EQ(request("/PLC/DataBlock/Bit[c60,0.3]"), QStringLiteral("1"));
    // Timers hold 16 bits like words, so 65537 leaves 1. Nothing spills into timer 4, which still
    // reads 0.
    poke("/PLC/S7Timer[3]", "65537");
    EXPECT_EQ(request("/PLC/S7Timer-Fast[3,#2](\"!l%d;\")"), QStringLiteral("1;0;"));
    poke("/PLC/S7Counter[255]", "7");
    EXPECT_EQ(request("/PLC/S7Counter-Fast[255,#1](\"!l%d;\")"), QStringLiteral("7;"));
    // Index 1023 is the last byte of an area, the counterpart to the refused 1024 below; for
    // double words the first index beyond is 256.
    EXPECT_EQ(request("/PLC/Input/Byte-Fast[1023,#1](\"!l%02lx\")"), QStringLiteral("00"));

    const struct {
        const char *Address, *Data;
    } bad[] = {
        {"/PLC/DataBlock/DoubleWord[c20,0]", "-1"},   // negative double word
        {"/PLC/DataBlock/Byte[c20,0]", "256"},
        {"/PLC/DataBlock/Byte[0]", "1"},              // no data block
        {"/PLC/DataBlock/Byte[c1024,0]", "1"},        // no such block
        {"/PLC/Memory/Byte[c1,0]", "1"},
        {"/PLC/Memory/Byte[1024]", "1"},
        {"/PLC/Memory/DoubleWord[256]", "1"},
        {"/PLC/Memory/Bit[3]", "1"},                  // a bit needs byte.bit
        {"/PLC/Memory/Byte[0]", ":1:2:x"},
        {"/PLC/S7Timer[256]", "1"},
        {"/PLC/Flags/Byte[0]", "1"},
        {"/PLC/Memory/Nibble[0]", "1"},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.Address);
        EXPECT_THROW(poke(c.Address, c.Data), EDdeRefused);
    }
    // A list is taken whole or not at all: the valid 1 and 2 in front of the "x" must not have
    // reached bytes 0 and 1.
    EXPECT_EQ(request("/PLC/Memory/Byte-Fast[0,#3](\"!l%02lx\")"), QStringLiteral("000000"));
}

// Floats that no 64-bit integer holds (a client's poke, a PLC float's bit pattern) are
// rendered by the integer formats at the nearest end of the range, NaN as 0: the request
// answers instead of converting out of range.
TEST(SimStoreFormats, FloatsBeyondTheIntegersRenderAtTheRangesEnd)
{
    TSimVariableStore store;
    LoadSimNcDefaults(store);
    // Halves round away from zero: 2.5 gives 03 and -7.5 gives -8. 3e38 still fits a single
    // precision float but no 64-bit integer. The bytes 127, 192, 0, 0 form a NaN and 255, 128, 0,
    // 0 negative infinity, which is why the last case ends at the lower limit.
    const struct {
        const char *PokeAddress, *Data, *RequestAddress, *Expected;
    } cases[] = {
        {"/Channel/UserFrame/LinShift[c1,1]", "1e300", "/Channel/UserFrame/LinShift[c1,1](\"!l%d;\")",
         "9223372036854775807;"},
        {"/Channel/UserFrame/LinShift[c1,1]", "-1e300", "/Channel/UserFrame/LinShift[c1,1](\"!l%d;\")",
         "-9223372036854775808;"},
        {"/Channel/UserFrame/LinShift[c1,1]", "nan", "/Channel/UserFrame/LinShift[c1,1](\"!l%d;\")", "0;"},
        {"/Channel/UserFrame/LinShift[c1,1]", "2.5", "/Channel/UserFrame/LinShift[c1,1](\"!l%02lx\")", "03"},
        {"/PLC/DataBlock/Float[c1,0]", "3e38", "/PLC/DataBlock/Float[c1,0](\"!l%d;\")", "9223372036854775807;"},
        {"/PLC/DataBlock/Float[c1,0]", "-7.5", "/PLC/DataBlock/Float[c1,0](\"!l%d;\")", "-8;"},
        // The bytes of a NaN and of an infinity, read as floats.
        {"/PLC/DataBlock/Byte[c1,0]", ":127:192:0:0", "/PLC/DataBlock/Float[c1,0](\"!l%02lx\")", "00"},
        {"/PLC/DataBlock/Byte[c1,0]", ":255:128:0:0", "/PLC/DataBlock/Float[c1,0](\"!l%d;\")",
         "-9223372036854775808;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.RequestAddress);
        SCOPED_TRACE(c.Data);
        store.Poke(QString::fromLatin1(c.PokeAddress), QString::fromLatin1(c.Data));
        EXPECT_EQ(store.Request(QString::fromLatin1(c.RequestAddress)), QString::fromLatin1(c.Expected));
    }
}

// The machine model as the front end sees it through the PLC's words: ready while the
// table's programs are in the NC memory, ready cleared while running, finished (no bit)
// while the part is taken off, ready again; a release kept set runs the table again.
// The release word is the front end's: the model never writes it.
class SimMachineModel : public ::testing::Test
{
protected:
    SimMachineModel()
    {
        // The model acts on store changes through Check, so a poke can have its effect before it
        // returns. States then takes the three state words whenever they differ from the last
        // entry, which keeps short states that polling could miss.
        Store.OnChanged = [this] {
            Model.Check();
            const QString states = Word(62, 0) + Word(62, 1) + Word(62, 2);
            if (States.isEmpty() || States.back() != states)
                States << states;
        };
    }
    QString Word(int block, int index)
    {
        // The format leaves a ";" after the number, so joined words read like "1;0;0;". In each
        // word bit 0 stands for the table of OVPRGA and bit 1 for that of OVPRGB.
        return Store.Request(QStringLiteral("/PLC/DataBlock/Word-Fast[c%1,%2,#1](\"!l%d;\")").arg(block).arg(index));
    }
    void Release(int bits) { Store.Poke(QStringLiteral("/PLC/DataBlock/Word[c63,24]"), QString::number(bits)); }
    void MainProgram(const char *name, const QByteArray &text)
    {
        // Writes to the storage and not to the store, so no change callback runs and a test has to
        // wait until the model notices the program. A failed assertion leaves only this helper,
        // not the calling test.
        ASSERT_TRUE(Storage.Write(QLatin1Char('n'), QStringLiteral("\\MPF.DIR\\") + QLatin1String(name), text));
    }
    // Waits for the table-state words 0, 1 and 2 ("ready;running;aborted;").
    bool WaitFor(const char *states)
    {
        return QTest::qWaitFor([&] { return Word(62, 0) + Word(62, 1) + Word(62, 2) == QLatin1String(states); }, 10000);
    }

    QTemporaryDir Dir;
    TSimVariableStore Store;
    TSimDhStorage Storage{Dir.filePath(QStringLiteral("DH"))};
    TSimMachineModel Model{Store, Storage, 2, QStringLiteral("OVPRG"), {150, 150, 5}};
    QStringList States;
};

TEST_F(SimMachineModel, AReleasedTableRunsWhileReadyAndTheReleaseStaysTheFrontEnds)
{
    Release(3); // released before any program is there: nothing runs
    // This main program is present but calls no subprogram, so its table does not become ready
    // even though it is released.
    MainProgram("OVPRGB.MPF", "M30\r\n");
    QTest::qWait(100);
    EXPECT_EQ(Word(62, 0) + Word(62, 1), QStringLiteral("0;0;"));
    // Taken back before the next program arrives, otherwise the table would start as soon as it is
    // ready and the check that ready waits could not hold.
    Release(0);

    MainProgram("OVPRGA.MPF", "CALL \"OVSUBA\"\r\nM30\r\n");
    ASSERT_TRUE(WaitFor("1;0;0;"));
    QTest::qWait(50);
    EXPECT_EQ(Word(62, 1), QStringLiteral("0;")); // ready waits for the release
    // Cleared while the table is ready, so the expected sequence below begins with that state,
    // recorded again at the next store change.
    States.clear();
    Release(1);
    ASSERT_TRUE(WaitFor("0;1;0;"));
    ASSERT_TRUE(WaitFor("0;0;0;"));
    ASSERT_TRUE(WaitFor("1;0;0;"));
    // A kept release starts the next run at the next ready.
    ASSERT_TRUE(WaitFor("0;1;0;"));
    EXPECT_EQ(Word(63, 24), QStringLiteral("1;"));
    // Given back during the second run, which still goes to its end; the sequence therefore holds
    // two runs and stops at ready.
    Release(0);
    ASSERT_TRUE(WaitFor("0;0;0;"));
    ASSERT_TRUE(WaitFor("1;0;0;"));
    // Ready and running never together, never running without finishing.
    EXPECT_EQ(States.join(QLatin1Char(' ')).toStdString(), "1;0;0; 0;1;0; 0;0;0; 1;0;0; 0;1;0; 0;0;0; 1;0;0;");
    QTest::qWait(200);
    EXPECT_EQ(Word(62, 1), QStringLiteral("0;")); // no release, no run

    // Switched off: the main program no longer calls anything, the table is not ready.
    MainProgram("OVPRGA.MPF", "M30\r\n");
    ASSERT_TRUE(WaitFor("0;0;0;"));
    Release(1);
    QTest::qWait(100);
    EXPECT_EQ(Word(62, 0) + Word(62, 1), QStringLiteral("0;0;"));
}

// A table switched off in the front end while it runs: the release goes, the programs
// stay until the run is over (the front end clears them after it). As on the machine,
// whose PLC started the program already, the run goes on to its end and finishes (not
// aborted); the table is ready again and does not start without a release.
TEST_F(SimMachineModel, ARunWhoseReleaseIsTakenBackGoesOnToItsEnd)
{
    MainProgram("OVPRGA.MPF", "CALL \"OVSUBA\"\r\nM30\r\n");
    Release(1);
    ASSERT_TRUE(WaitFor("0;1;0;"));
    States.clear();
    Release(0);
    // Read directly after the poke: taking the release back must not have stopped the run within
    // the same call.
    EXPECT_EQ(Word(62, 1), QStringLiteral("1;")); // still running
    ASSERT_TRUE(WaitFor("0;0;0;"));
    ASSERT_TRUE(WaitFor("1;0;0;"));
    // Long enough for an unwanted new start to show up as a further entry in States.
    QTest::qWait(300);
    EXPECT_EQ(States.join(QLatin1Char(' ')).toStdString(), "0;1;0; 0;0;0; 1;0;0;");
}

TEST_F(SimMachineModel, PulsesAreTakenAndAResetAbortsTheRun)
{
    // The model takes a pulse by clearing the bit in block 60 and switching the same bit in block
    // 61. The first pulse turns it on and the second turns it off, both before the poke returns.
    Store.Poke(QStringLiteral("/PLC/DataBlock/Bit[c60,0.3]"), QStringLiteral("1"));
    EXPECT_EQ(Store.Request(QStringLiteral("/PLC/DataBlock/Bit[c61,0.3]")), QStringLiteral("1"));
    EXPECT_EQ(Store.Request(QStringLiteral("/PLC/DataBlock/Bit[c60,0.3]")), QStringLiteral("0"));
    Store.Poke(QStringLiteral("/PLC/DataBlock/Bit[c60,0.3]"), QStringLiteral("1"));
    EXPECT_EQ(Store.Request(QStringLiteral("/PLC/DataBlock/Bit[c61,0.3]")), QStringLiteral("0"));

    // EXTCALL makes a table ready just as CALL does. This is the second table, so its bit has the
    // value 2 in the words.
    MainProgram("OVPRGB.MPF", "EXTCALL \"OVSUBB\"\r\nM30\r\n");
    Release(2);
    ASSERT_TRUE(WaitFor("0;2;0;"));
    Store.Poke(QStringLiteral("/PLC/DataBlock/Bit[c60,0.7]"), QStringLiteral("1")); // reset
    // The reset works within the poke: running is cleared, aborted is set for the same table, and
    // the pulse bit is taken back. The release keeps its 2, so the table starts again once it is
    // ready.
    EXPECT_EQ(Word(62, 0) + Word(62, 1) + Word(62, 2), QStringLiteral("0;0;2;"));
    EXPECT_EQ(Word(63, 24), QStringLiteral("2;"));
    EXPECT_EQ(Store.Request(QStringLiteral("/PLC/DataBlock/Bit[c60,0.7]")), QStringLiteral("0"));
    // The aborted mark goes with the next start.
    ASSERT_TRUE(WaitFor("2;0;2;"));
    ASSERT_TRUE(WaitFor("0;2;0;"));
}

// Writes the special items file to disk, reads it back and requests each section's address from a
// store holding only the defaults. This ties the two together: a section whose address the store
// does not know throws, and one with a wrong length fails the count.
TEST(SimNcModel, EverySpecialItemOfTheShippedFileAnswersItsLength)
{
    TSimVariableStore store;
    LoadSimNcDefaults(store);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("OvOPCSin.DAT")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SimSpecialItemsFile());
    // Closed before the ini object reads it, so that buffered text is on disk.
    file.close();
    const TMemIniFile ini(file.fileName());
    const QStringList sections = ini.ReadSections();
    EXPECT_EQ(sections, (QStringList{QStringLiteral("MachineControl"), QStringLiteral("TableControlState"),
                                     QStringLiteral("TableControl"), QStringLiteral("ActSpeed"),
                                     QStringLiteral("CmdSpeed"), QStringLiteral("ToolInSpindle")}));
    for (const QString &section : sections) {
        SCOPED_TRACE(section.toStdString());
        const int length = ini.ReadInteger(section, QStringLiteral("Length"), 0);
        const bool bytes = ini.ReadBool(section, QStringLiteral("Byte"), false);
        const QString format = ini.ReadString(section, QStringLiteral("Format"), QString());
        const QString answer =
            store.Request(format + (bytes ? QStringLiteral("(\"!l%02lx\")") : QStringLiteral("(\"!l%d;\")")));
        // Byte items answer two hex digits for each element without a separator, so a length of 4
        // means 8 characters. The other items end each value with ";", and those are counted.
        EXPECT_EQ(bytes ? answer.size() : answer.count(QLatin1Char(';')), bytes ? 2 * length : length);
    }
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("TableControl"), QStringLiteral("Write"), false));
}

} // namespace

// The server's pure rules without a bus: value texts and answer parsers, the transfer
// handles and data-handler names, the PLC items, the edge-data layout, the variable-
// definition commands, settings paths, log header and command line.
#include "Platform/OpcServer/SinumerikHandleTable.h"
#include "Platform/OpcServer/SinumerikNskWorker.h"
#include "Platform/OpcServer/SinumerikPlcData.h"
#include "Platform/OpcServer/SinumerikServerCore.h"
#include "Platform/OpcServer/SinumerikServerLog.h"
#include "Platform/OpcServer/SinumerikServerRegistration.h"
#include "Platform/OpcServer/SinumerikServerSettings.h"
#include "Platform/OpcServer/SinumerikToolTypes.h"
#include "Platform/OpcServer/SinumerikValueTexts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace OvSinumerik;

TEST(SinumerikTexts, PokeTexts)
{
    EXPECT_EQ(BooleanText(true), "1");
    EXPECT_EQ(BooleanText(false), "0");
    EXPECT_EQ(IntegerText(-42), "-42");
    EXPECT_EQ(FloatText(1.5), "1.5");
    EXPECT_EQ(FloatText(0.0), "0");
    // Nine decimals go in and eight come out, rounded and not cut: ...6789 becomes ...679.
    EXPECT_EQ(FloatText(-0.123456789), "-0.12345679");
    EXPECT_EQ(IntegerArrayText({7}), "7"); // a single element is the bare number
    EXPECT_EQ(IntegerArrayText({1, 2, 3}), ":1:2:3");
    EXPECT_EQ(FloatArrayText({1.5, 0}), ":1.5:0");
    EXPECT_EQ(FloatArrayText({2}), ":2"); // a single float still gets its ":"
    EXPECT_EQ(FloatArrayText({10, 20, 30}), ":10:20:30");
}

TEST(SinumerikTexts, AnswerParsers)
{
    struct TCase {
        const char *Text;
        QList<int> Integers;
        QList<int> Bytes;
    };
    // Each text goes through the integer parser, and through the byte parser only where Bytes is
    // filled. "0a0b1" shows both views: as integers it is one piece that is no number, so 0; as
    // bytes 0a is 10, 0b is 11 and the last 1 has no partner.
    const TCase cases[] = {
        {"1;2;", {1, 2}, {}},
        {"5", {5}, {}},              // no ";": the whole text is the first element
        {"1;2;3", {1, 2}, {}},       // the text after the last ";" is ignored
        {"x;4;", {0, 4}, {}},        // a piece that is no number gives 0
        {"0a0b1", {0}, {10, 11}},    // five digits: two bytes, the odd one ignored
        {"zz07", {0}, {0, 7}},       // a pair that is not hexadecimal gives 0
    };
    for (const TCase &c : cases) {
        const QString text = QString::fromLatin1(c.Text);
        EXPECT_EQ(ParseIntegerList(text), c.Integers) << c.Text;
        if (!c.Bytes.isEmpty()) {
            EXPECT_EQ(ParseByteList(text), c.Bytes) << c.Text;
        }
    }
    EXPECT_EQ(ParseFloatList("1.000;2.500;"), (QList<double>{1.0, 2.5}));
    // Unlike the integer parser, which takes "5" as one element, the float parser needs the
    // closing ";" before it yields a value.
    EXPECT_TRUE(ParseFloatList("1.000").isEmpty()); // no ";": nothing
    // Text lists may be separated by ";" or by line ends, and with line ends the last piece counts
    // without a terminator: "B" is kept.
    EXPECT_EQ(ParseTextList("X;Y;"), (QStringList{"X", "Y"}));
    EXPECT_EQ(ParseTextList("A\r\nB"), (QStringList{"A", "B"}));
    // The target keeps its own length of 2, so the third value is dropped, and the preset -1 shows
    // that both places were really written.
    QList<int> target(2, -1);
    CopyInto(QList<int>{1, 2, 3}, target); // parsing stops at the target's length
    EXPECT_EQ(target, (QList<int>{1, 2}));
}

// Handles are the lowest free number from 100 up, so a released number soon names another
// transfer. Callers must not use a handle after removing it, and late updates must not bring one
// back.
TEST(SinumerikTexts, HandlesFromOneHundredAndStateTexts)
{
    THandleTable table;
    EXPECT_EQ(table.NewHandle(), 100);
    EXPECT_EQ(table.NewHandle(), 101);
    EXPECT_EQ(table.Progress(100), 0);
    table.Remove(100);
    EXPECT_EQ(table.NewHandle(), 100); // the lowest free number again
    EXPECT_EQ(table.Progress(999), -1); // never handed out
    table.Remove(101);
    // The update has to be turned down without creating an entry. Otherwise 101 would count as
    // taken again, with no client left to release it.
    EXPECT_FALSE(table.UpdateState(101, "#50#")); // a late update of a released handle
    EXPECT_FALSE(table.Contains(101));

    struct TCase {
        const char *State;
        int Progress;
        const char *Result;
    };
    // A state reads "#number#text". The number between the first two "#" is the progress and
    // whatever follows is the result, a closing "#" included. A number that cannot be read gives
    // -1, the same answer as an unknown handle, while a text without "#" is taken as the number
    // itself.
    const TCase cases[] = {{"#0#", 0, ""},
                           {"#60#", 60, ""},
                           {"#100#", 100, ""},
                           {"#-2#File has no extension#", -2, "File has no extension#"},
                           {"#abc#x", -1, "x"},
                           {"42", 42, ""}};
    for (const TCase &c : cases) {
        table.SetState(100, QString::fromLatin1(c.State));
        EXPECT_EQ(table.Progress(100), c.Progress) << c.State;
        EXPECT_EQ(table.Result(100), QString::fromLatin1(c.Result)) << c.State;
    }
}

// Each "#" ends an entry and each entry becomes one comma-separated line. What follows the last
// "#" is not a complete entry and is dropped, as "rest" is here.
TEST(SinumerikTexts, ListingLines)
{
    EXPECT_EQ(THandleTable::ParseList("A.MPF 12 2026-01-01 10:00:00#B.SPF 3 2026-01-02 11:00:00#rest"),
              (QStringList{"A.MPF,12,2026-01-01,10:00:00", "B.SPF,3,2026-01-02,11:00:00"}));
    // A blank after a blank starts the next word (a lone one is a word of its own);
    // words with blanks, commas or quotes are quoted.
    EXPECT_EQ(THandleTable::ParseList("a  b#x,y \"q\"#  ##"),
              (QStringList{"a,\" b\"", "\"x,y\",\"\"\"q\"\"\"", "\" \""}));
}

TEST(SinumerikTexts, DataHandlerNames)
{
    // Only the part after the last separator counts, whether "/" or "\", and it is put in upper
    // case. The extension picks the directory, so mpf leads to MPF.DIR, or to _N_MPF_DIR in the NC
    // form, where the dot before the extension also turns into an underscore.
    EXPECT_EQ(OvDhNames::MakeProperDhFileName("/home/op/nc/OvPrgA.mpf"), "\\MPF.DIR\\OVPRGA.MPF");
    EXPECT_EQ(OvDhNames::MakeProperNcFileName("c:\\work\\OvPrgA.mpf"), "/_N_MPF_DIR/_N_OVPRGA_MPF");
    EXPECT_EQ(OvDhNames::MakeProperDhFileName("x.spf"), "\\SPF.DIR\\X.SPF");
    struct TCase {
        const char *Word;
        bool Safe;
    };
    // Blanks, tabs, line ends, other control characters and a leading "-" make a word unusable in
    // a command, whereas slashes and underscores may stay, since NC paths need them.
    const TCase cases[] = {{"OVPRGA", true}, {"/_N_MPF_DIR/_N_A_MPF", true}, {"", false},     {"A B", false},
                           {"-nf", false},   {"A\tB", false},                 {"A\nB", false}, {"A\x01", false}};
    for (const TCase &c : cases)
        EXPECT_EQ(OvDhNames::IsSafeCommandWord(QString::fromLatin1(c.Word)), c.Safe) << c.Word;
}

// A plain number as the area means a data block and appears as "c10" in the brackets; the named
// areas carry no such number. Counters and timers also leave out the data type, because their item
// names have no place for it.
TEST(SinumerikTexts, PlcItems)
{
    // The format at the end decides how the answer must be parsed. Bytes come as two hexadecimal
    // digits each with no separator, the form ParseByteList reads, while words, double words and
    // floats end in ";", as the list parsers expect.
    EXPECT_EQ(TPlcData::RangeItem(10, TPlcData::Byte, 5, 1), "/PLC/DataBlock/Byte-Fast[c10,5,#1](\"!l%02lx\")");
    EXPECT_EQ(TPlcData::RangeItem(TPlcData::S7Counter, TPlcData::Word, 2, 1), "/PLC/S7Counter-Fast[2,#1](\"!l%d;\")");
    EXPECT_EQ(TPlcData::RangeItem(TPlcData::Memory, TPlcData::Float, 8, 1), "/PLC/Memory/Float-Fast[8,#1](\"!d%.3lf;\")");
    EXPECT_EQ(TPlcData::RangeItem(TPlcData::Input, TPlcData::DWord, 4, 1), "/PLC/Input/DoubleWord-Fast[4,#1](\"!l%d;\")");
    // A bit number as the last argument turns a byte write into a bit write, with the address as
    // byte.bit: byte 0, bit 3 gives 0.3. Without it the whole element is written.
    EXPECT_EQ(TPlcData::WriteItem(60, TPlcData::Byte, 0, 3), "/PLC/DataBlock/Bit[c60,0.3]");
    EXPECT_EQ(TPlcData::WriteItem(TPlcData::Output, TPlcData::Word, 6), "/PLC/Output/Word[6]");
    EXPECT_EQ(TPlcData::WriteItem(TPlcData::Memory, TPlcData::Byte, 1, 7), "/PLC/Memory/Bit[1.7]");
    EXPECT_EQ(TPlcData::WriteItem(TPlcData::S7Timer, TPlcData::Word, 3), "/PLC/S7Timer[3]");
}

// The order of the 24 values is fixed by position, so moving one shifts the meaning of all that
// follow. Each group of three lengths is written with its third component first and the sign
// turned.
TEST(SinumerikTexts, EdgeValuesAreNegatedAndZFirst)
{
    TCuttEdge edge;
    edge.ToolType = 120;
    edge.Leng = {1, 2, 3};
    edge.LengWear = {0.1, 0.2, 0.3};
    edge.Base = {10, 20, 30};
    edge.Radius = 5;
    edge.RadiusWear = 0.05;
    const QList<double> v = edge.EdgeValues();
    ASSERT_EQ(v.size(), 24);
    // Lengths 1, 2, 3 land at indexes 2 to 4 as -3, -2, -1, their wear at 11 to 13 and the base at
    // 20 to 22. The radius at 5 keeps its sign, but its wear at 14 is negated.
    const QList<double> expected{120, 0, -3, -2, -1, 5, 0, 0, 0, 0, 0, -0.3, -0.2, -0.1, -0.05, 0, 0, 0, 0, 0,
                                 -30, -20, -10, 0};
    EXPECT_EQ(v, expected);

    TToolCatalogue catalogue;
    // The count applies to edges made later, and changing it also resizes those that exist: edge 1
    // is created while it is 3 and has five values after the second call.
    catalogue.SetEdgeUserDataCount(3);
    TToolData &tool = catalogue.FindOrAddTool(7);
    ASSERT_EQ(tool.Edges.size(), 1u); // a new tool comes with edge 1
    EXPECT_EQ(tool.Edges.front()->DNr, 1);
    EXPECT_EQ(tool.Edges.front()->ToolType, 120);
    // Adding returns the stored edge itself and not a copy, which comparing the addresses proves.
    // Edges are looked up by their DNr, so 3 need not be the third in the list.
    TCuttEdge *added = &catalogue.FindOrAddEdge(7, 3);
    EXPECT_EQ(added, catalogue.FindTool(7)->FindEdge(3));
    EXPECT_EQ(catalogue.FindTool(7)->FindEdge(3)->UserData.size(), 3);
    catalogue.SetEdgeUserDataCount(5);
    EXPECT_EQ(catalogue.FindTool(7)->FindEdge(1)->UserData.size(), 5);
}

TEST(SinumerikTexts, VariableDefinitionCommands)
{
    // The folder is put in front of the file name as it stands, so the caller must pass it with
    // its closing slash.
    const QStringList commands = TNskWorker::Commands("/r/MMC2/");
    ASSERT_EQ(commands.size(), 12);
    EXPECT_EQ(commands[0], "MAP_ACC_NC(/r/MMC2/SGUD.NSK, /NC/_N_NC_GD1_ACC, TransferState, 0, 17, 10, /ACC/NCK/SGUD/)");
    EXPECT_EQ(commands[1], "MAP_ACC_NC(/r/MMC2/MGUD.NSK, /NC/_N_NC_GD2_ACC, TransferState, 0, 2D, 10, /ACC/NCK/MGUD/)");
    EXPECT_EQ(commands[9], "MAP_ACC_NC(/r/MMC2/CHAN.NSK, /NC/_N_CH1_TEA_ACC, TransferState, 2, 1A, 20, /CHAN/)");
    EXPECT_EQ(commands[11], "MAP_ACC_NC(/r/MMC2/NC.NSK, /NC/_N_NC_TEA_ACC, TransferState, 0, 1A, 20, /ACC/NC_TEA/)");
    const QByteArray text = TNskWorker::UserNskText();
    // There are eleven calls for twelve definition files: SGUD.NSK is created by the first command
    // but is not called from the user file. Each call ends with a line break, the last one too.
    EXPECT_EQ(text.count("\r\n"), 11);
    EXPECT_TRUE(text.startsWith("call(MGUD.NSK)\r\ncall(UGUD.NSK)\r\n"));
    EXPECT_TRUE(text.endsWith("call(AXES.NSK)\r\ncall(NC.NSK)\r\n"));
    EXPECT_FALSE(text.contains("SGUD"));
}

TEST(SinumerikTexts, SettingsLogsAndCommandLine)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("OvOPCSin.INI");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The relative log path is resolved against the folder of the settings file and its backslash
    // becomes a slash, while the absolute path is kept. Keys that are left out take defaults: the
    // error file gets the settings file's base name, but the trace file has a fixed name.
    file.write("[Log]\r\nFile=sub\\proto.log\r\nEnabled=1\r\n[Global]\r\nSpecialData=/abs/special.dat\r\n");
    file.close();
    const TServerSettings settings = TServerSettings::Read(ini);
    EXPECT_EQ(settings.LogFile, dir.filePath("sub/proto.log"));
    EXPECT_TRUE(settings.LogEnabled);
    EXPECT_EQ(settings.SpecialData, "/abs/special.dat");
    EXPECT_EQ(settings.ErrorFile, dir.filePath("OvOPCSin.err"));
    EXPECT_EQ(settings.TraceFile, dir.filePath("DDEMNGR.LOG"));
    // A settings file that does not exist is no error. The switches are off and the paths still
    // follow from the name asked for.
    const TServerSettings defaults = TServerSettings::Read(dir.filePath("missing.INI"));
    EXPECT_FALSE(defaults.LogEnabled);
    EXPECT_FALSE(defaults.LeaveDdeOpen);
    EXPECT_EQ(defaults.SpecialData, dir.filePath("missing.DAT"));
    // The program's own settings beside it: the logs go to the user's folder given, the
    // special items stay beside the settings.
    const TServerSettings user = TServerSettings::Read(dir.filePath("missing.INI"), "/home/u/.local/share/OvOPCSin");
    EXPECT_EQ(user.SpecialData, dir.filePath("missing.DAT"));
    EXPECT_EQ(user.ErrorFile, "/home/u/.local/share/OvOPCSin/missing.err");
    EXPECT_EQ(user.LogFile, "/home/u/.local/share/OvOPCSin/missing.log");
    EXPECT_EQ(user.TraceFile, "/home/u/.local/share/OvOPCSin/DDEMNGR.LOG");
    EXPECT_EQ(ResolveServerPath("x.log", "/p"), "/p/x.log");
    // A path with a drive letter counts as absolute although the tests use "/" paths elsewhere, so
    // it is neither joined to the folder nor has its backslashes changed.
    EXPECT_EQ(ResolveServerPath("d:\\x.log", "/p"), "d:\\x.log");

    EXPECT_EQ(TServerLog::HeaderText("Sinumerik OPC Log"),
              QByteArray("Sinumerik OPC Log\r\n") + QByteArray(77, '=') + "\r\n\r\n");
    {
        // The inner scope destroys the log before the file is read back, so nothing can still be
        // waiting in it. A line written while the log is disabled is lost and not kept for later:
        // "nothing: disabled" must not appear after enabling.
        TServerLog log("Sinumerik OPC Error Log");
        log.SetFileName(dir.filePath("e.err"));
        log.WriteLine("nothing: disabled");
        log.SetEnabled(true);
        log.WriteLine("first");
    }
    QFile err(dir.filePath("e.err"));
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    const QByteArray written = err.readAll();
    EXPECT_TRUE(written.startsWith(TServerLog::HeaderText("Sinumerik OPC Error Log")));
    // The two blanks before the text belong to the line's layout, so the check leaves open what
    // stands in front of them.
    EXPECT_TRUE(written.endsWith("  first\r\n"));
    EXPECT_FALSE(written.contains("disabled"));

    struct TCase {
        QStringList Args;
        bool Reg, Unreg, Activated, Headless;
        bool Error;
    };
    // Server switches are accepted with "/" or "-" and in either case. -Embedding and /Automation
    // both mark the server as activated. An unknown switch, or --ini without its value, sets the
    // error text and none of the flags.
    const TCase cases[] = {{{"/REGSERVER"}, true, false, false, false, false},
                           {{"-unregserver"}, false, true, false, false, false},
                           {{"-Embedding", "--headless"}, false, false, true, true, false},
                           {{"/Automation"}, false, false, true, false, false},
                           {{"--ini"}, false, false, false, false, true},
                           {{"-bogus"}, false, false, false, false, true}};
    for (const TCase &c : cases) {
        const TServerCommandLine line = TServerCommandLine::Parse(c.Args, "/opt/ov/OvOPCSin");
        EXPECT_EQ(line.RegServer, c.Reg) << c.Args.join(' ').toStdString();
        EXPECT_EQ(line.UnregServer, c.Unreg);
        EXPECT_EQ(line.Activated, c.Activated);
        EXPECT_EQ(line.Headless, c.Headless);
        EXPECT_EQ(!line.Error.isEmpty(), c.Error);
    }
    // Without arguments both paths are the program's own path plus an extension. IniGiven tells a
    // path chosen by the user from this default, which the path alone would not show.
    const TServerCommandLine plain = TServerCommandLine::Parse({}, "/opt/ov/OvOPCSin");
    EXPECT_EQ(plain.IniFile, "/opt/ov/OvOPCSin.INI");
    EXPECT_EQ(plain.MmcFile, "/opt/ov/OvOPCSin.MMC");
    EXPECT_FALSE(plain.IniGiven);
    EXPECT_TRUE(TServerCommandLine::Parse({"--ini", "/etc/ov.INI"}, "/opt/ov/OvOPCSin").IniGiven);
    // The Exec line passes -Embedding, the same switch that Parse turns into Activated. The two
    // must stay in step, or a server started by the bus would not know that it was. The path is
    // quoted so that blanks in it do not split the command.
    EXPECT_TRUE(ServerServiceFileText("/opt/ov/OvOPCSin").contains("Exec=\"/opt/ov/OvOPCSin\" -Embedding"));
}

TEST(SinumerikTexts, PasswordCommands)
{
    struct TCase {
        const char *Password;
        const char *Command;
    };
    // The password is trimmed first and then filled with blanks to eight characters: " abc "
    // becomes "abc" and five blanks. A longer one is passed on uncut, as the nine digits show. If
    // nothing is left after trimming, the command is a logout and carries no password argument.
    const TCase cases[] = {{"abc", "PI_START(/NC, 001, \"abc     \", _N_LOGIN_)"},
                           {" abc ", "PI_START(/NC, 001, \"abc     \", _N_LOGIN_)"},
                           {"123456789", "PI_START(/NC, 001, \"123456789\", _N_LOGIN_)"},
                           {"   ", "PI_START(/NC, 001, _N_LOGOUT)"},
                           {"", "PI_START(/NC, 001, _N_LOGOUT)"}};
    for (const TCase &c : cases)
        EXPECT_EQ(TSinumerikServerCore::PasswordCommand(QString::fromLatin1(c.Password)), QString::fromLatin1(c.Command))
            << c.Password;
}

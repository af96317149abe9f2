// The "OvSinumerikTypes" script unit: PLC cells by area through the program's PLC
// module, range and refusal errors, and the data objects' write requests reaching a
// script handler.

#include "MachineSpecific/OvSinumerikTypes.h"
#include "MachineSpecific/OvSinumerikTypesLibrary.h"
#include "Script/ScriptEngine.h"
#include "Script/ScriptStdLib.h"

#include <QMap>
#include <gtest/gtest.h>

namespace
{

// A PLC whose cells are remembered by area, kind and address; Refuse makes writes fail.
class TFakePlc : public TEkInterfacedObject, public virtual IPLCData
{
public:
    // A cell that was never written reads as 0, so a bit is false and a timer stands at 0. A
    // double holds each kind used here without loss: True as 1, 65535 exactly, 2.5 as it is.
    QMap<QString, double> Cells;
    bool Refuse = false;

    bool GetBit(int A, int B, int N) override { return Cells.value(Key("X", A, B, N)) != 0; }
    bool SetBit(int A, int B, int N, bool V) override { return Put(Key("X", A, B, N), V); }
    int GetByte(int A, int B) override { return int(Cells.value(Key("B", A, B))); }
    bool SetByte(int A, int B, int V) override { return Put(Key("B", A, B), V); }
    int GetWord(int A, int W) override { return int(Cells.value(Key("W", A, W))); }
    bool SetWord(int A, int W, int V) override { return Put(Key("W", A, W), V); }
    int GetDoubleWord(int A, int W) override { return int(Cells.value(Key("D", A, W))); }
    bool SetDoubleWord(int A, int W, int V) override { return Put(Key("D", A, W), V); }
    double GetFloat(int A, int W) override { return Cells.value(Key("F", A, W)); }
    bool SetFloat(int A, int W, double V) override { return Put(Key("F", A, W), V); }
    // Timers and counters are addressed by number alone, so area 0 fills that place in the key;
    // the letters T and C keep timer 4 and counter 4 apart.
    int GetS7Timer(int N) override { return int(Cells.value(Key("T", 0, N))); }
    bool SetS7Timer(int N, int V) override { return Put(Key("T", 0, N), V); }
    int GetS7Counter(int N) override { return int(Cells.value(Key("C", 0, N))); }
    bool SetS7Counter(int N, int V) override { return Put(Key("C", 0, N), V); }

    // Key("X", 60, 16, 2) gives "X 60 16 2" and Key("W", 5, 2) gives "W 5 2 -1". The area is a
    // data block's number or one of the cPlc constants. As the kind is part of the key, cells do
    // not overlap as in a real PLC: writing byte 3 leaves a word at address 3 unchanged.
    static QString Key(const char *Kind, int Area, int Address, int Bit = -1)
    {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(QLatin1String(Kind))
            .arg(Area)
            .arg(Address)
            .arg(Bit);
    }

private:
    // A refused write leaves the cell as it was and returns false, which a script sees as an
    // error.
    bool Put(const QString &K, double V)
    {
        if (Refuse)
            return false;
        Cells[K] = V;
        return true;
    }
};

// Each test gets a fresh engine, PLC and handler. Within one test they are shared, so cells
// written by one Run are still there in the next.
class TSinumerikTypesLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterStandardLibrary(Engine.Host());
        RegisterExceptionClass(Engine.Host());
        // This has to come before the FindUnit below, whose result is dereferenced without a
        // check.
        RegisterOvSinumerikTypesLibrary(Engine.Host(), Handler);
        Handler.SetPlc(&Plc);
        const TScriptClass *alarmClass = Engine.Host()
                                             .FindUnit(QStringLiteral("OvSinumerikTypes"))
                                             ->FindClass(QStringLiteral("TAlarmData"));
        // The constant wraps the address of the fixture's own Alarm, so a script's calls act on
        // that object.
        Engine.Host().AddConstant(QStringLiteral("Alarm"), TValue::Object(alarmClass, &Alarm));
    }
    // The handler lets go of the PLC while both members still exist.
    void TearDown() override { Handler.SetPlc(nullptr); }

    // Returns an empty string when the script ran through, otherwise the error's message;
    // comparing with QString() therefore asserts success.
    QString Run(const QString &Body)
    {
        Engine.SetSource(QStringLiteral("uses OvSinumerikTypes;\n") + Body);
        return Engine.Execute() ? QString() : Engine.LastError().Message;
    }

    TScriptEngine Engine;
    TFakePlc Plc;
    TPlcModuleHandler Handler;
    TAlarmData Alarm;
};

} // namespace

TEST_F(TSinumerikTypesLibrary, CellsReachTheirAreaThroughThePlcModule)
{
    // 65535 is the largest value an unsigned word takes. The last assignment also covers reading:
    // memory byte 3 gives back 7, and 8 goes into memory word 9.
    ASSERT_EQ(Run(QStringLiteral(
                  "begin\n"
                  "  PlcModuleHandler.DataBlockBit[60, 16, 2] := True;\n"
                  "  PlcModuleHandler.DataBlockWord[5, 2] := 65535;\n"
                  "  PlcModuleHandler.MemoryByte[3] := 7;\n"
                  "  PlcModuleHandler.OutputBit[1, 4] := True;\n"
                  "  PlcModuleHandler.InputFloat[8] := 2.5;\n"
                  "  PlcModuleHandler.S7Timer[4] := 100;\n"
                  "  PlcModuleHandler.MemoryWord[9] := PlcModuleHandler.MemoryByte[3] + 1;\n"
                  "end.")),
        QString());
    EXPECT_EQ(Plc.Cells.value(TFakePlc::Key("X", 60, 16, 2)), 1);
    EXPECT_EQ(Plc.Cells.value(TFakePlc::Key("W", 5, 2)), 65535);
    EXPECT_EQ(Plc.Cells.value(TFakePlc::Key("B", cPlcMemory, 3)), 7);
    EXPECT_EQ(Plc.Cells.value(TFakePlc::Key("X", cPlcOutput, 1, 4)), 1);
    EXPECT_EQ(Plc.Cells.value(TFakePlc::Key("F", cPlcInput, 8)), 2.5);
    EXPECT_EQ(Plc.Cells.value(TFakePlc::Key("T", 0, 4)), 100);
    EXPECT_EQ(Plc.Cells.value(TFakePlc::Key("W", cPlcMemory, 9)), 8);
}

TEST_F(TSinumerikTypesLibrary, ValuesOutsideTheCellAndRefusedWritesAreScriptErrors)
{
    EXPECT_TRUE(Run(QStringLiteral("begin PlcModuleHandler.DataBlockByte[1, 0] := 256 end."))
                    .contains(QStringLiteral("outside 0..255")));
    EXPECT_TRUE(Run(QStringLiteral("begin PlcModuleHandler.DataBlockWord[-1, 0] := 1 end."))
                    .contains(QStringLiteral("Data block -1")));
    // Both values were turned down before a write reached the PLC, since Put would have left a
    // cell behind.
    EXPECT_TRUE(Plc.Cells.isEmpty());
    Plc.Refuse = true;
    EXPECT_TRUE(Run(QStringLiteral("begin PlcModuleHandler.MemoryBit[0, 0] := True end."))
                    .contains(QStringLiteral("did not take")));
    // Reading needs no unit name; without it the unit's names are unknown.
    Engine.SetSource(QStringLiteral("begin PlcModuleHandler.MemoryBit[0, 0] := True end."));
    EXPECT_FALSE(Engine.Execute());
}

TEST_F(TSinumerikTypesLibrary, WriteRequestsOfDataObjectsReachTheScriptHandler)
{
    // Seen is compared in the statement right after the request, so the handler must have run
    // before RequestAlarmProtocol returns. A different id raises 'missed', which Run hands back as
    // its message.
    ASSERT_EQ(
        Run(QStringLiteral(
            "var Seen: Integer;\n"
            "procedure OnWrite(Sender, ItemId, NewValue);\n"
            "begin Seen := ItemId end;\n"
            "begin Alarm.OnWriteData := OnWrite; Alarm.RequestAlarmProtocol;\n"
            "  if Seen <> cIdRequestAlarmProtocol then raise Exception.Create('missed') end.")),
        QString());
}

TEST_F(TSinumerikTypesLibrary, ThePlcModuleMayBeReplacedOnlyByAPlcModule)
{
    // Assigning the module to itself passes the type check, and the bit written afterwards must
    // still arrive in the same PLC.
    EXPECT_EQ(Run(QStringLiteral("var P;\nbegin P := PlcModuleHandler; PlcModuleHandler := P;\n"
                                 "  PlcModuleHandler.DataBlockBit[60, 16, 2] := True end.")),
        QString());
    EXPECT_EQ(Plc.Cells.value(TFakePlc::Key("X", 60, 16, 2)), 1);
    EXPECT_TRUE(Run(QStringLiteral("begin PlcModuleHandler := 5 end."))
                    .contains(QStringLiteral("takes a TPlcModuleHandler")));
    // nil is refused like a number, so a script cannot leave the name without a module.
    EXPECT_TRUE(Run(QStringLiteral("begin PlcModuleHandler := nil end."))
                    .contains(QStringLiteral("takes a TPlcModuleHandler")));
}

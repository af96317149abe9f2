// The console server on the sample machine of the repository (testdata/sample/config),
// loaded as the programs load it (its tool palette needs the application object of this
// program), with the sample's suction-cup file.

#include "ZelvDoc/OvEditorConsoleServer.h"

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvCfgTypes.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "ZelvDocTestEnv.h"

#include <gtest/gtest.h>

namespace
{

QString SampleConsoleFile(const char *Name)
{
    return QStringLiteral(OV_TESTDATA_DIR "/sample/config/") + QLatin1String(Name);
}

class SampleConsoleServerTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        RegisterCfgBaseClasses();
        RegisterCfgToolClasses();
        RegisterCfgToolActionClasses();
        RegisterCfgMachineClasses();
        RegisterCfgAggregateClasses();
        RegisterCfgChgAggregateClasses();
        Loader.LoadConfiguration(SampleConsoleFile("Sample.OvMDF"), SampleConsoleFile("Sample.OvTLS"),
            SampleConsoleFile("Sample.OvTCF"));
        ASSERT_NE(Loader.Machine(), nullptr);
        GlbCfgPathes()->SetValue(pfDefaultCupFileName, SampleConsoleFile("Orvano.OvCUP"));
    }
    void TearDown() override
    {
        Handler.SetMachine(nullptr);
        ZelvDocEnvTest::TearDown();
    }
    TToolFileLoader Loader;
    TMachineHandler Handler;
};

} // namespace

TEST_F(SampleConsoleServerTest, ServesEveryConsoleOfBothTablesAndTheSampleCups)
{
    Handler.SetMachine(Loader.Machine());
    TEditorConsoleServer server(Handler, GlbCfgPathes());
    EXPECT_TRUE(server.SaugerError().isEmpty()) << server.SaugerError().toStdString();
    // Four consoles a table, those of the right table (from 1650 on) after the left's.
    ASSERT_EQ(server.GetConsoleCount(), 8);
    for (int i = 0; i < server.GetConsoleCount(); ++i) {
        IConsole *c = server.GetConsole(i);
        const double tableX = i < 4 ? 0 : 1650;
        EXPECT_GE(double(c->GetRangeXMin()), tableX) << i;
        EXPECT_LE(double(c->GetRangeXMax()), tableX + 1600) << i;
        EXPECT_LE(c->GetRangeXMin(), c->GetRangeXMax()) << i;
        EXPECT_GE(c->GetMinXPos(), c->GetRangeXMin()) << i;
        EXPECT_LE(c->GetMaxXPos(), c->GetRangeXMax()) << i;
        if (i > 0) {
            EXPECT_LE(server.GetConsole(i - 1)->GetRangeXMin(), c->GetRangeXMin()) << i;
        }
    }

    // The cups of the sample's cup file, with the file's [Global] Y range where a type
    // has none of its own.
    ASSERT_EQ(server.SaugerCount(), 3);
    struct TCup {
        int Typ;
        double MinX, MaxX, MinY, MaxY, PosMinY, PosMaxY, DispOffsetX, NcOffsetZ;
    };
    const TCup cups[] = {
        { 12, -62.5, 62.5, -37.5, 37.5, 0, 1250, 20, -100 },
        { 13, -70, 70, -57.5, 57.5, 60, 1190, 25, -100 },
    };
    for (const TCup &cup : cups) {
        ISauger *s = server.GetSauger(cup.Typ);
        ASSERT_NE(s, nullptr) << cup.Typ;
        EXPECT_DOUBLE_EQ(double(s->GetMinX()), cup.MinX) << cup.Typ;
        EXPECT_DOUBLE_EQ(double(s->GetMaxX()), cup.MaxX) << cup.Typ;
        EXPECT_DOUBLE_EQ(double(s->GetMinY()), cup.MinY) << cup.Typ;
        EXPECT_DOUBLE_EQ(double(s->GetMaxY()), cup.MaxY) << cup.Typ;
        EXPECT_DOUBLE_EQ(double(s->GetPosMinY()), cup.PosMinY) << cup.Typ;
        EXPECT_DOUBLE_EQ(double(s->GetPosMaxY()), cup.PosMaxY) << cup.Typ;
        EXPECT_DOUBLE_EQ(double(s->GetDispOffsetX()), cup.DispOffsetX) << cup.Typ;
        EXPECT_DOUBLE_EQ(double(s->GetNcOffset().z), cup.NcOffsetZ) << cup.Typ;
    }
    EXPECT_NE(server.GetSauger(14), nullptr);
    EXPECT_EQ(server.GetSauger(15), nullptr);

    // The server follows the machine handler: no machine, no consoles; back again.
    Handler.SetMachine(nullptr);
    EXPECT_EQ(server.GetConsoleCount(), 0);
    Handler.SetMachine(Loader.Machine());
    EXPECT_EQ(server.GetConsoleCount(), 8);
}

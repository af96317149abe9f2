#include "GlobalConfig/OvGlbCfgPages.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "Platform/OvModuleStubs.h"
#include "Simulation/OvMachineInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The main program's machine wrapper makes the tool palette storage before the current
// machine, so the machine information the simulation view reads holds the sample
// machine's tools: T101 D1 is the magazine's 20 mm router.
TEST(SimulationViewTools, TheMainProgramsMachineHasThePalettesTools)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("A/bin")) && QDir(dir.path()).mkpath(QStringLiteral("A/Conf")));
    for (const char *file : { "Sample.OvMDF", "Sample.OvTLS", "Sample.OvTCF", "Sample.INI" })
        ASSERT_TRUE(QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/config/") + QLatin1String(file),
                                dir.filePath(QStringLiteral("A/Conf/")) + QLatin1String(file)));
    QFile ini(dir.filePath(QStringLiteral("A/bin/Prog.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Machines]\r\nList=Sample\r\nSelected=1\r\n[Sample]\r\nKennung=Sample.OvMDF\r\nTools=Sample.OvTLS\r\n"
              "Config=Sample.OvTCF\r\nIni=Sample.INI\r\nPostprocessor=16\r\n");
    ini.close();
    RegisterCfgMachineFileClasses();
    GlobalConfigInitialize(dir.filePath(QStringLiteral("A/bin/Prog")));
    {
        TMachineWrapper wrapper;
        const TMachineInfo info;
        TToolInfoRec router;
        for (int i = 1; i <= info.ToolCount(); ++i)
            if (info.Tool(i).WerkzeugNr == 101 && info.Tool(i).SchneidenNr == 1)
                router = info.Tool(i);
        EXPECT_EQ(router.Durchmesser, 20) << info.ToolCount() << " tools";
        EXPECT_GT(router.Laenge, 0);
    }
    GlobalConfigFinalize();
}

} // namespace

#pragma once
// A private installation for the document tests: the XDG folders of the global
// configuration's tests, plus the program's INI file, from which the global configuration
// is read. Layout: <root>/A/bin/Prog.ini, documents in A/Data, groups in A/Data/Group, the
// global variables and functions files in A/Conf.

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfigTestEnv.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"

#include <QDir>

class ZelvDocEnvTest : public GlobalConfigTest
{
protected:
    void SetUp() override
    {
        GlobalConfigTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        QDir().mkpath(Path("A/Data/Group"));
        QDir().mkpath(Path("A/Conf"));
    }

    void TearDown() override
    {
        if (GlobalConfigInitialized())
            GlobalConfigFinalize();
        GlobalConfigTest::TearDown();
    }

    // Reads the configuration from A/bin/Prog.ini; the global files are named there.
    void StartConfiguration()
    {
        WriteFile(Path("A/bin/Prog.ini"),
            "[System]\r\nGlobals=globals.glb\r\nFunctions=globals.Func.pas\r\n");
        GlobalConfigInitialize(Path("A/bin/Prog"));
        ASSERT_NE(GlbCfgPathes(), nullptr);
    }

    QString DataDir() const { return Path("A/Data"); }
    QString GlobalsFile() const { return Path("A/Conf/globals.glb"); }
};

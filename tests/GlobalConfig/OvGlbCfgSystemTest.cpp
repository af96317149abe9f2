#include "GlobalConfig/OvGlbCfgSystem.h"

#include "Common/EkLengUnit.h"
#include "GlobalConfig/OvGlbCfgPanel.h"
#include "GlobalConfig/OvGlbCfgPrinting.h"

#include <gtest/gtest.h>

namespace
{

class SystemClient : public virtual INotifySystemChange
{
public:
    void SystemChanged(TGlbCfgSystem *) override { ++Count; }
    int Count = 0;
};

} // namespace

TEST(OvGlbCfgSystem, EmptyFileGivesDefaultsAndOneNotification)
{
    TGlbCfgSystem page(nullptr);
    SystemClient client;
    page.RegisterNotify(&client);
    page.SetAnimated(false);
    TMemIniFile ini(QString {});
    page.LoadIni(ini);
    EXPECT_EQ(client.Count, 1);
    EXPECT_EQ(page.TempName(), "noname");
    EXPECT_TRUE(page.Animated());
    EXPECT_EQ(page.Scaling(), 80);
    EXPECT_EQ(page.Capture(), 20);
    EXPECT_EQ(page.MaxUndoCount(), 10);
    EXPECT_TRUE(page.NcGeneratorThreaded());
    EXPECT_EQ(page.JoblistFileMask(), "*.ldf");
    EXPECT_TRUE(page.EnterAsTab());
    EXPECT_FALSE(page.GroupHKNGroove());
    page.DeregisterNotify(&client);
}

TEST(OvGlbCfgSystem, BracketedSettersNotifyOncePerChange)
{
    TGlbCfgSystem page(nullptr);
    SystemClient client;
    page.RegisterNotify(&client);
    page.SetEnterAsTab(true); // unchanged
    EXPECT_EQ(client.Count, 0);
    page.BeginUpdate();
    page.SetEnterAsTab(false);
    page.SetNoRotFix(true);
    EXPECT_EQ(client.Count, 0);
    page.EndUpdate();
    EXPECT_EQ(client.Count, 1);
    page.SetCapture(5); // a plain field outside a bracket: nobody is told
    EXPECT_EQ(client.Count, 1);
    page.DeregisterNotify(&client);
}

TEST(OvGlbCfgSystem, UnitIdSwitchesTheLengthUnitWhileLoading)
{
    TGlbCfgSystem page(nullptr);
    TMemIniFile ini(QString {});
    ini.WriteString("System", "UnitId", "1");
    ini.WriteString("System", "HKNGroove", "1");
    ini.WriteString("System", "AskForNcPath", "0x1");
    page.LoadIni(ini);
    EXPECT_EQ(LengUnit().Id(), 1);
    EXPECT_TRUE(page.GroupHKNGroove());
    EXPECT_TRUE(page.AskForNCPath());
    page.SetUnitId(0);
    EXPECT_EQ(LengUnit().Id(), 0);
}

TEST(OvGlbCfgSystem, SaveWritesAllKeysAndTheVersionSection)
{
    TGlbCfgSystem page(nullptr);
    TMemIniFile ini(QString {});
    ini.WriteString("VersionInfo", "FileVersion", "12");
    page.SaveToIni(ini);
    const QStringList keys = ini.ReadSection("System");
    ASSERT_EQ(keys.size(), skCount);
    EXPECT_EQ(keys.first(), "TempName");
    EXPECT_EQ(keys[skFullscreen], "FullScreen");
    EXPECT_EQ(keys[skGroupHKNGroove], "HKNGroove");
    EXPECT_EQ(keys.last(), "CloneToGroup");
    EXPECT_EQ(ini.ReadString("System", "ShowSplash", ""), "1");
    EXPECT_EQ(ini.ReadString("System", "LangExt", "?"), "");
    EXPECT_EQ(ini.ReadString("VersionInfo", "FileVersion", ""), "63");
    EXPECT_TRUE(ini.ValueExists("VersionInfo", "ExeName"));
}

TEST(OvGlbCfgPanel, DefaultStopAndLosslessFloats)
{
    TExtMemInifile ini(QString {}, "0.###");
    ini.WriteString("Panel", "DefEdge", "0");
    ini.WriteString("Panel", "DX", "0.0001");
    ini.WriteString("Panel", "Safe5", "6.35");
    ini.WriteString("Panel", "UseFinY", "0");
    TGlbCfgPanel page(nullptr);
    page.LoadIni(ini);
    EXPECT_EQ(page.DefAnschlag(), 1);
    EXPECT_EQ(double(page.DimensionX()), 0.0001);
    EXPECT_EQ(double(page.HUnten()), 6.35);
    EXPECT_TRUE(page.UseParkX());
    EXPECT_FALSE(page.UseParkY());
    TExtMemInifile out(QString {}, "0.###");
    page.SaveToIni(out);
    EXPECT_EQ(out.ReadString("Panel", "DefEdge", ""), "1");
    EXPECT_EQ(out.ReadString("Panel", "DX", ""), "0.0001");
    EXPECT_EQ(out.ReadSection("Panel"),
        (QStringList { "DX", "DY", "DZ", "OfsX", "OfsY", "OfsZ", "FinX", "FinY", "FinZ", "DefOfsZ",
            "UseFinX", "UseFinY", "UseFinZ", "UseStandardZOffset", "DefEdge", "Safe0", "Safe1",
            "Safe2", "Safe3", "Safe4", "Safe5" }));
    EXPECT_THROW(page.GetSafetyDist(6), EAssertionFailed);
}

// A new workpiece's panel takes the page's size: on an installation whose settings give
// none, or give 0 or a negative size (which the page once took), that is a board its own
// fields take, not one of 0 x 0 x 0.
TEST(OvGlbCfgPanel, ANewPanelHasASizeAboveZero)
{
    {
        TExtMemInifile ini(QString {}, "0.###");
        TGlbCfgPanel page(nullptr);
        page.LoadIni(ini);
        EXPECT_EQ(double(page.DimensionX()), 800.0);
        EXPECT_EQ(double(page.DimensionY()), 600.0);
        EXPECT_EQ(double(page.DimensionZ()), 19.0);
    }
    TExtMemInifile ini(QString {}, "0.###");
    ini.WriteString("Panel", "DX", "0");
    ini.WriteString("Panel", "DY", "-5");
    ini.WriteString("Panel", "DZ", "16");
    TGlbCfgPanel page(nullptr);
    page.LoadIni(ini);
    EXPECT_EQ(double(page.DimensionX()), 800.0);
    EXPECT_EQ(double(page.DimensionY()), 600.0);
    EXPECT_EQ(double(page.DimensionZ()), 16.0);
}

TEST(OvGlbCfgPrinting, TwoMarginSections)
{
    TMemIniFile ini(QString {});
    ini.WriteString("Margin2", "Bottom", "3");
    TGlbCfgPrinting page(nullptr);
    page.LoadIni(ini);
    EXPECT_EQ(page.M2Unten(), 3);
    page.SetM1Links(2);
    TMemIniFile out(QString {});
    page.SaveToIni(out);
    EXPECT_EQ(out.GetStrings(),
        (QStringList { "[Margin1]", "Left=2", "Right=0", "Top=0", "Bottom=0", "", "[Margin2]",
            "Left=0", "Right=0", "Top=0", "Bottom=3", "" }));
}

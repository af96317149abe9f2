// The nesting settings in the INI file and the material database file.

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Nesting/OvGlbCfgNesting.h"
#include "Nesting/OvMaterialList.h"

#include "GlobalConfig/OvGlbCfgBackup.h"
#include "GlobalConfig/OvGlbCfgBase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(NestingSettings, DefaultsKeysAndTheLongestCut)
{
    QTemporaryDir dir;
    TMemIniFile ini(dir.filePath("app.ini"));
    TCutConfig config;
    config.LoadFromIni(ini);
    EXPECT_EQ(config.DefDimX, 3600);
    EXPECT_EQ(config.PanelMinY, 80);
    EXPECT_EQ(config.CutWidth, 20);
    EXPECT_EQ(config.OptimizationLevel, 77);
    EXPECT_EQ(config.MaxCutX(), 3660);
    EXPECT_EQ(config.MaxCutY(), 2070);
    EXPECT_GE(config.RandomSeed, 0);
    config.SetMaxCutX(2500);
    EXPECT_EQ(config.MaxCutX(), 2500);
    config.MinSpareY = 200;
    config.UseRelativePathNames = true;
    config.SaveToIni(ini);

    const QStringList keys = ini.ReadSection("CutConfig");
    const QStringList expected = { "DefDimX", "DefDimY", "DefDimZ", "DefTrimX", "DefTrimY", "DefMarginX",
        "DefMarginY", "PanelMinX", "PanelMinY", "PanelMaxX", "PanelMaxY", "MaxCutX", "MaxCutY", "MinSpareX",
        "MinSpareY", "MinSpareArea", "MinDimX", "MinDimY", "CutWidth", "ToolType", "RandomSeed",
        "OptimizationLevel", "TimeToWaitForOptimum", "UseRelativePathNames" };
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(ini.ReadFloat("CutConfig", "MaxCutY", -1), 0); // stored, not derived

    TCutConfig again;
    again.LoadFromIni(ini);
    EXPECT_EQ(again.MinSpareY, 200);
    EXPECT_EQ(again.MaxCutX(), 2500);
    EXPECT_EQ(again.StoredMaxCutY(), 0);
    EXPECT_TRUE(again.UseRelativePathNames);
    EXPECT_EQ(again.RandomSeed, config.RandomSeed);
    const TCutConfig copy(again);
    EXPECT_EQ(copy.RandomSeed, config.RandomSeed);
}

class TMaterialDBClient : public TEkInterfacedObject, public virtual INotifyMaterialDBChanged
{
public:
    int Calls = 0;
    void MaterialDBChanged() override { ++Calls; }
};

// A client of the page without the interface is passed over.
class TCutPlanDummyClient : public TEkInterfacedObject
{
};

TEST(NestingSettings, ThePageTellsItsClientsOfANewMaterialDatabase)
{
    TGlbCfgNesting page(nullptr);
    EXPECT_EQ(page.Kennung(), "Nesting");
    auto client = std::make_shared<TMaterialDBClient>();
    auto other = std::make_shared<TCutPlanDummyClient>();
    page.RegisterNotify(client.get());
    page.RegisterNotify(other.get());
    page.MaterialDBChanged();
    EXPECT_EQ(client->Calls, 1);
    page.DeregisterNotify(client.get());
    page.DeregisterNotify(other.get());
}

TEST(NestingSettings, MaterialDatabase)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("MaterialDB.csv");
    TMaterialList list;
    int changed = 0;
    list.OnChanged = [&changed](TMaterialList *) { ++changed; };
    list.LoadFromFile(name);
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(list.Count(), 1);
    const TMaterialRec standard = list.Items(0);
    EXPECT_EQ(standard.Material, "Standard");
    EXPECT_EQ(standard.DimX, 3000);
    EXPECT_EQ(standard.DimY, 2000);
    EXPECT_EQ(standard.DimZ, 19);
    EXPECT_EQ(standard.TrimX, 2);
    EXPECT_EQ(standard.MarginY, 2);
    EXPECT_EQ(standard.Grain, 1);
    EXPECT_EQ(standard.ToolType, -1);
    EXPECT_TRUE(std::isnan(standard.CutWidth));
    QFile created(name);
    ASSERT_TRUE(created.open(QIODevice::ReadOnly));
    EXPECT_EQ(created.readAll(), QByteArray(MaterialDBDefaultText));
    created.close();

    // A quoted decimal comma is skipped; the lines after it are read; grain ignores case.
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBFMaterial,DimX,DimY,DimZ,TrimX,TrimY,MarginX,MarginY,Grain,Tooltype,CutWidth\r\n"
            "Eiche,2800,\"2000,5\",19,,,,,X,,\r\n"
            "Eiche,2800,2070,19,10,10,0,0,y,3,4.4\r\n"
            "eiche,2800,2070,8,x,,,,,z,\r\n"
            "\"Buche, massiv\",2500.5,1250,40\r\n"
            "Nussbaum\r\n");
    f.close();
    list.LoadFromFile(name);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0).Grain, 2);
    EXPECT_EQ(list.Items(0).ToolType, 3);
    EXPECT_DOUBLE_EQ(list.Items(0).CutWidth, 4.4);
    EXPECT_EQ(list.Items(1).TrimX, 0);
    EXPECT_EQ(list.Items(1).Grain, -1);
    EXPECT_EQ(list.Items(1).ToolType, -1);
    EXPECT_EQ(list.Items(2).Material, "Buche, massiv");
    EXPECT_EQ(list.Items(2).DimX, 2500.5);
    QStringList names;
    list.LoadNames(names);
    EXPECT_EQ(names, QStringList({ "Eiche", "Buche, massiv" }));

    // Without a signature the file is read in the ANSI code page.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("T\r\nB\xFC" "che,1000.0,500.0,19.0\r\n");
    f.close();
    list.LoadFromFile(name);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Material, QString::fromUtf8("Büche"));
    EXPECT_THROW(list.Items(1), EListError);
    EXPECT_THROW(list.LoadFromFile(dir.filePath("missing/folder/MaterialDB.csv")), EInOutError);
    // The default list is taken all the same: a configuration folder the user may not
    // write keeps the program going with it.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Material, "Standard");
}

} // namespace

namespace
{

// A restore may replace the material database under its own name: after the
// configuration was read anew the list reads the file again (it kept the old materials
// until the name changed).
TEST(NestingSettings, TheMaterialDatabaseIsReadAgainAfterARestore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("A/bin"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("A/Conf"));
    const auto write = [&dir](const char *Name, const QByteArray &Text) {
        QFile f(dir.filePath(QString::fromLatin1(Name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    };
    write("A/bin/Prog.ini", "[System]\r\n");
    const QByteArray header = "Material,DimX,DimY,DimZ,TrimX,TrimY,MarginX,MarginY,Grain,Tooltype,CutWidth\r\n";
    write("A/Conf/MaterialDB.csv", header + "Eiche,2800,2070,19,10,10,0,0,X,,\r\n");
    TGlbCfgList settings(dir.filePath("A/bin/Prog"));
    TGlbCfgPathes pathes(&settings, "Orvano");
    TGlbCfgBackup backup(&settings);
    ASSERT_EQ(pathes.FullCutStockFileName(), dir.filePath("A/Conf/MaterialDB.csv"));
    TMaterialList materials(&pathes, nullptr, &backup);
    QStringList names;
    materials.LoadNames(names);
    EXPECT_EQ(names, QStringList { "Eiche" });

    write("A/Conf/MaterialDB.csv", header + "Buche,2800,2070,19,10,10,0,0,X,,\r\nAhorn,2800,2070,8,,,,,,,\r\n");
    EXPECT_EQ(settings.Reload(), QStringList());
    materials.LoadNames(names);
    EXPECT_EQ(names, QStringList({ "Buche", "Ahorn" }));

    // A list that cannot be read again is named in what the reload tells the restore,
    // which is then no success.
    ASSERT_TRUE(QFile::remove(dir.filePath("A/Conf/MaterialDB.csv")));
    ASSERT_TRUE(QDir(dir.path()).mkpath("A/Conf/MaterialDB.csv"));
    const QStringList unread = settings.Reload();
    ASSERT_EQ(unread.size(), 1) << unread.join('\n').toStdString();
    EXPECT_TRUE(unread[0].contains("MaterialDB.csv")) << unread[0].toStdString();
    EXPECT_EQ(materials.Count(), 0);
}

} // namespace

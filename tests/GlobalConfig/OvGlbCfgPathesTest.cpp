#include "GlobalConfig/OvGlbCfgPathes.h"

#include "Common/EkGlobalUtilities.h"
#include "GlobalConfigTestEnv.h"

#include <QFileInfo>

namespace
{

class CodeRecorder : public virtual INotifyDirChanged, public virtual INotifyFileNameChanged
{
public:
    void DirChanged(int Code) override { Dirs.push_back(Code); }
    void FileNameChanged(int Code) override { Files.push_back(Code); }
    std::vector<int> Dirs, Files;
};

} // namespace

TEST_F(GlobalConfigTest, StandardLayoutResolvesAgainstTheXdgFolders)
{
    WriteFile(AbsolutePath(UserAppDataDir(), "Prog.ini"),
        "[System]\r\nHelpDir=Elsewhere\r\nTempDir=Elsewhere\r\nConfDir=/abs/conf\r\n");
    TGlbCfgList list(Path("bin/Prog"));
    TGlbCfgPathes pathes(&list, "Orvano");
    EXPECT_EQ(pathes.FolderLocationType(), fltUser);
    EXPECT_EQ(pathes.FullConfDxfDir(), CommonAppDataDir() + "/Conf/DXF");
    EXPECT_EQ(pathes.FullLdfDir(), CommonDocumentsDir() + "/Data");
    EXPECT_EQ(pathes.FullGroupDir(), CommonDocumentsDir() + "/Data/Group");
    EXPECT_EQ(pathes.FullBackupDir(), UserDocumentsDir() + "/Backup");
    EXPECT_EQ(pathes.FullPrgBmpDir(), ProgramDir() + "/Bitmap/Prg");
    // An absolute folder is used unchanged, and the files follow it.
    EXPECT_EQ(pathes.FullConfDir(), "/abs/conf");
    EXPECT_EQ(pathes.FullUserPalette(), "/abs/conf/Orvano");
    EXPECT_EQ(pathes.FullWorklistName(), "/abs/conf/WorkList.dat");
    // Help, language and temporary folder ignore the stored values.
    EXPECT_EQ(pathes.FullHelpDir(), ProgramDir());
    EXPECT_EQ(pathes.FullLangDir(), ProgramDir());
    const QString temp = pathes.FullTempDir();
    EXPECT_EQ(temp, TempDataDir());
    EXPECT_TRUE(temp.startsWith(PrivateTempRoot() + "/") || temp == PrivateTempRoot());
    EXPECT_TRUE(QFileInfo(temp).isDir());
}

TEST_F(GlobalConfigTest, TemporaryFolderIsPrivateAndDeletedAtTheEnd)
{
    WriteFile(AbsolutePath(CommonAppDataDir(), "Prog.ini"), "[System]\r\n");
    TGlbCfgList list(Path("bin/Prog"));
    QString temp;
    {
        TGlbCfgPathes pathes(&list, "Orvano");
        EXPECT_EQ(pathes.FolderLocationType(), fltCommon);
        temp = pathes.FullTempDir();
        WriteFile(temp + "/Temp.dat", "x");
        EXPECT_EQ(QFileInfo(temp).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    }
    if (temp != PrivateTempRoot()) {
        EXPECT_FALSE(QFileInfo::exists(temp));
    } else {
        // Without a product sub-path the folder is the root itself: it is kept.
        EXPECT_TRUE(QFileInfo::exists(temp));
    }
    EXPECT_TRUE(QFileInfo::exists(PrivateTempRoot()));
}

TEST_F(GlobalConfigTest, LegacyLayoutResolvesBelowTheFolderAboveTheIniFile)
{
    struct Case {
        const char *baseDir;
        QString conf;
    };
    const Case cases[] = {
        { "", Path("A/Conf") },
        { "..\\B", Path("A/../B/Conf") }, // no normalisation
        { "/E/C", "/E/C/Conf" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baseDir);
        WriteFile(Path("A/bin/Prog.ini"), QByteArray("[System]\r\nBaseDir=") + c.baseDir);
        TGlbCfgList list(Path("A/bin/Prog"));
        TGlbCfgPathes pathes(&list, "Orvano");
        EXPECT_EQ(pathes.FolderLocationType(), fltNone);
        EXPECT_EQ(pathes.FullConfDir(), c.conf);
        EXPECT_EQ(
            pathes.FullSplashFile(), AbsolutePath(pathes.LegacyBaseDir(), "bin") + "/Orvano.png");
        EXPECT_EQ(pathes.FullHelpDir(), pathes.LegacyBaseDir() + "/Help");
        EXPECT_EQ(pathes.FullTempDir(), pathes.LegacyBaseDir() + "/Temp");
    }
}

TEST_F(GlobalConfigTest, SettersNotifyOnlyRealChanges)
{
    TGlbCfgPathes pathes(nullptr, "Orvano");
    CodeRecorder recorder;
    pathes.RegisterNotify(&recorder);
    pathes.SetValue(pfWorkListName, "WorkList.dat"); // unchanged
    pathes.SetValue(pfWorkListName, "Other.dat");
    pathes.SetValue(pfDefaultStyleName, "Other.xsl"); // never notifies
    pathes.SetValue(pfGroupDir, "Groups");
    pathes.SetValue(pfPrgBmpDir, "Prg");
    EXPECT_EQ(recorder.Files, std::vector<int> { 2 });
    EXPECT_EQ(recorder.Dirs, (std::vector<int> { 12, 16 }));
    pathes.DeregisterNotify(&recorder);
}

TEST_F(GlobalConfigTest, FolderKeysAreWrittenAsEnteredInTheirOrder)
{
    TGlbCfgPathes pathes(nullptr, "Orvano");
    TMemIniFile ini(QString {});
    pathes.SaveToIni(ini);
    const QStringList lines = ini.ReadSectionValues("System");
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[0], "BaseDir=");
    EXPECT_EQ(lines[3], "ConfDxfDir=Conf\\DXF");
    EXPECT_EQ(lines[12], "GrpDir=Data\\Group");
    EXPECT_EQ(lines[13], "User=Orvano");
    EXPECT_EQ(lines[16], "Globals=Orvano.glb");
    EXPECT_EQ(lines[23], "CutStockFileName=MaterialDB.csv");
}

TEST(OvGlbCfgPathes, StringListsAsSections)
{
    TMemIniFile ini(QString {});
    ini.WriteString("L", "Keep", "me");
    WriteIniStrings(ini, "L", { "a", "b", "c" }, false);
    WriteIniStrings(ini, "L", { "x" }, false);
    EXPECT_EQ(ini.ReadSectionValues("L"), (QStringList { "Keep=me", "Count=1", "1=x" }));
    EXPECT_EQ(ReadIniStrings(ini, "L"), QStringList { "x" });
    WriteIniStrings(ini, "L", { "y", "" }, true);
    EXPECT_EQ(ini.ReadSectionValues("L"), (QStringList { "Count=2", "1=y", "2=" }));
    ini.DeleteKey("L", "2");
    EXPECT_EQ(ReadIniStrings(ini, "L"), (QStringList { "y", "" }));
}

TEST(OvGlbCfgPathes, ItemErrorTexts)
{
    EXPECT_EQ(ItemErrorText(1), "Typ");
    EXPECT_EQ(ItemErrorText(11), QStringLiteral("Nutzl\u00e4nge"));
    EXPECT_EQ(ItemErrorText(99), "keine Werkzeuge");
    EXPECT_EQ(ItemErrorText(0), "");
    EXPECT_EQ(ItemErrorText(12), QStringLiteral("Ma\u00df"));
    EXPECT_EQ(ItemErrorText(13), "Tiefe");
    EXPECT_EQ(ItemErrorText(14), "Ausdruck");
    EXPECT_EQ(ItemErrorText(15), "");
}

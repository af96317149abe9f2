#include "GlobalConfig/OvGlbCfgMachine.h"

#include "Common/EkGlobalUtilities.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfigTestEnv.h"

namespace
{

// Records the notifications of the machine list as letters: M machine file, T tool file,
// C tool-fitting file, P post-processor.
class MachineClient : public virtual INotifyMachineFileName,
                      public virtual INotifyToolFileName,
                      public virtual INotifyConfigFileName,
                      public virtual INotifyPostprocessor
{
public:
    void MachineFileNameChanged(TGlbCfgMachineList *) override { Log += 'M'; }
    void ToolFileNameChanged(TGlbCfgMachineList *) override { Log += 'T'; }
    void ConfigFileNameChanged(TGlbCfgMachineList *) override { Log += 'C'; }
    void PostprocessorChanged(TGlbCfgMachineList *) override { Log += 'P'; }
    std::string Log;
};

// A legacy installation in <root>/A/bin: the configuration folder is <root>/A/Conf.
class MachineListTest : public GlobalConfigTest
{
protected:
    void Load(const QByteArray &ini)
    {
        WriteFile(Path("A/bin/Prog.ini"), ini);
        FList = std::make_unique<TGlbCfgList>(Path("A/bin/Prog"));
        FPathes = std::make_unique<TGlbCfgPathes>(FList.get(), "Orvano");
        FMachines = std::make_unique<TGlbCfgMachineList>(FList.get(), FPathes.get());
    }

    void TearDown() override
    {
        FMachines.reset();
        FPathes.reset();
        FList.reset();
        GlobalConfigTest::TearDown();
    }

    std::unique_ptr<TGlbCfgList> FList;
    std::unique_ptr<TGlbCfgPathes> FPathes;
    std::unique_ptr<TGlbCfgMachineList> FMachines;
};

const QByteArray Sections = "[A]\r\nKennung=a.OvMDF\r\n[B]\r\nKennung=b.OvMDF\r\n"
                            "[X]\r\nPostprocessor=7\r\n[Y]\r\nTools=y.OvTLS\r\n";

} // namespace

TEST_F(MachineListTest, SelectionIsTheOneBasedPositionInTheRawList)
{
    struct Case {
        const char *name;
        const char *machines;
        QStringList loaded;
        int selected;
    };
    const Case cases[] = {
        { "A,B,A with 3 selects A", "List=A,B,A\r\nSelected=3", { "A", "B" }, 0 },
        { "0 selects the first", "List=B,A\r\nSelected=0", { "B", "A" }, 0 },
        { "absent selects the first", "List=B,A", { "B", "A" }, 0 },
        { "beyond the names selects none", "List=A,B\r\nSelected=9", { "A", "B" }, -1 },
        { "missing section is dropped", "List=A,Gone,B\r\nSelected=2", { "A", "B" }, -1 },
        { "blanks separate, case-insensitive once", "List=a B  \"A\"\r\nSelected=2", { "a", "B" },
            1 },
        { "older form", "Count=2\r\nM1=X\r\nM2=Y\r\nSelected=2", { "X", "Y" }, 1 },
        { "older form with a huge count", "Count=2000000000\r\nM2=Y\r\nSelected=2", { "Y" }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load("[Machines]\r\n" + QByteArray(c.machines) + "\r\n" + Sections);
        QStringList names;
        for (int i = 0; i < FMachines->Count(); ++i)
            names.append(FMachines->Items(i)->Name());
        EXPECT_EQ(names, c.loaded);
        EXPECT_EQ(FMachines->Selected(), c.selected);
        EXPECT_EQ(FMachines->MachineDesc() != nullptr, c.selected >= 0);
        TearDown();
        SetUp();
    }
}

TEST_F(MachineListTest, OlderFormIsWrittenBackAsList)
{
    Load("[Machines]\r\nCount=2\r\nM1=X\r\nM2=Y\r\nSelected=2\r\n" + Sections);
    FList->SaveToFile(QString());
    const TMemIniFile ini(Path("A/bin/Prog.ini"));
    EXPECT_EQ(ini.ReadSectionValues("Machines"), (QStringList { "List=X,Y", "Selected=2", "" }));
    EXPECT_EQ(ini.ReadSectionValues("X"), (QStringList { "Postprocessor=7", "" }));
}

TEST_F(MachineListTest, DeletedMachineStaysListedInTheFile)
{
    Load("[Machines]\r\nList=A,B\r\nSelected=2\r\n" + Sections);
    FMachines->Remove(FMachines->Items(0));
    EXPECT_EQ(FMachines->Selected(), 0); // B is still the selected machine
    FMachines->AddMachine(std::make_unique<TMachineDesc>("New Name", 3, "nc", "spf"));
    FList->SaveToFile(QString());
    const TMemIniFile ini(Path("A/bin/Prog.ini"));
    EXPECT_EQ(ini.ReadString("Machines", "List", ""), "A,B,\"New Name\"");
    EXPECT_EQ(ini.ReadString("Machines", "Selected", ""), "2");
    EXPECT_EQ(ini.ReadSectionValues("New Name"),
        (QStringList { "Kennung=New Name.OvMDF", "Tools=New Name.OvTLS", "Config=New Name.OvTCF",
            "Ini=New Name.ini", "Postprocessor=3", "Nc-Path=nc", "Ext=spf", "" }));
    EXPECT_TRUE(ini.SectionExists("A"));
}

TEST_F(MachineListTest, FileNamesAreStoredRelativeToTheConfigurationFolder)
{
    Load("[Machines]\r\nList=A\r\n" + Sections);
    const QString conf = FPathes->FullConfDir();
    EXPECT_EQ(FMachines->MachineFileName(), conf + "/a.OvMDF");
    FMachines->SetToolFileName(conf + "/sub/t.OvTLS");
    EXPECT_EQ(FMachines->MachineDesc()->ToolFileName(), "sub/t.OvTLS");
    EXPECT_EQ(FMachines->ToolFileName(), conf + "/sub/t.OvTLS");
    FMachines->SetPPIniFileName("/elsewhere/pp.ini");
    EXPECT_EQ(FMachines->PPIniFileName(), "/elsewhere/pp.ini");
    EXPECT_EQ(FMachines->PPCode(), -1); // no post-processor text
    FMachines->SetPostprocessor("12");
    EXPECT_EQ(FMachines->PPCode(), 12);
    FMachines->SetSelected(-1);
    EXPECT_EQ(FMachines->MachineFileName(), "");
    EXPECT_EQ(FMachines->PPCode(), -1);
}

TEST_F(MachineListTest, SelectionChangeNotifiesTwiceInTwoOrders)
{
    Load("[Machines]\r\nList=A,B\r\nSelected=1\r\n" + Sections);
    MachineClient client;
    FMachines->RegisterNotify(&client);
    EXPECT_EQ(client.Log, "MTC"); // registration tells the current files
    client.Log.clear();
    FMachines->SetSelected(0); // unchanged: nothing
    EXPECT_EQ(client.Log, "");
    FMachines->SetSelected(1);
    EXPECT_EQ(client.Log, "MTCPTMCP");
    client.Log.clear();
    FMachines->MachineDesc()->SetConfigFileName("c.OvTCF"); // the selected machine's event
    FMachines->MachineDesc()->SetConfigFileName("c.OvTCF");
    FMachines->Items(0)->SetConfigFileName("other.OvTCF"); // not selected: silent
    EXPECT_EQ(client.Log, "C");
    client.Log.clear();
    FMachines->SetSelected(7); // beyond the list: none, but the index is kept
    EXPECT_EQ(FMachines->Selected(), 7);
    EXPECT_EQ(FMachines->MachineDesc(), nullptr);
    EXPECT_EQ(client.Log, "MTCPTMCP");
    FMachines->DeregisterNotify(&client);
}

TEST_F(MachineListTest, TransferFileRoundTrip)
{
    Load("[Machines]\r\nList=A\r\n" + Sections);
    ASSERT_TRUE(QDir().mkpath(FPathes->FullConfDir()));
    TMachineDesc machine("M1", 5, "C:\\NC", "spf");
    machine.SetToolFileName("");
    FMachines->ExportMachine(&machine, QString());
    const QString file = FPathes->FullConfDir() + "/M1.OvMTF";
    EXPECT_EQ(ReadFile(file),
        "Name=M1\r\nKennung=M1.OvMDF\r\nConfig=M1.OvTCF\r\nIni=M1.ini\r\n"
        "Postprocessor=5\r\nNc-Path=C:\\NC\r\nExt=spf\r\n");
    const int index = FMachines->ImportMachine("M1");
    ASSERT_EQ(index, 1);
    const TMachineDesc *imported = FMachines->Items(index);
    EXPECT_EQ(imported->Name(), "M1");
    EXPECT_EQ(imported->ToolFileName(), "");
    EXPECT_EQ(imported->Nc_Path(), "C:\\NC");
    EXPECT_EQ(FMachines->ImportMachine(file), 2); // the same name once more is appended

    WriteFile(FPathes->FullConfDir() + "/Nameless.OvMTF", "Kennung=x\r\n");
    EXPECT_THROW(FMachines->ImportMachine("Nameless"), EAssertionFailed);
    EXPECT_THROW(FMachines->ImportMachine("Missing"), EAssertionFailed);
    EXPECT_THROW(FMachines->ExportMachine(nullptr, "x"), EAssertionFailed);
    EXPECT_EQ(FMachines->Count(), 3);
}

TEST(OvGlbCfgMachine, DescriptionLinesAndNames)
{
    TMachineDesc desc;
    desc.LoadFromStrings({ "kennung=m.OvMDF", "Tools=", "Tools=second", "Ext=spf", "junk" });
    EXPECT_EQ(desc.MachineFileName(), "m.OvMDF");
    EXPECT_EQ(desc.ToolFileName(), "");
    QStringList lines { "Other=1", "Ext=old", "Tools=t" };
    desc.SaveToStrings(lines);
    EXPECT_EQ(lines, (QStringList { "Other=1", "Ext=spf", "Kennung=m.OvMDF" }));

    EXPECT_TRUE(TMachineDesc::IsValidName("Machine_1-a"));
    EXPECT_FALSE(TMachineDesc::IsValidName("Machine 1"));
    EXPECT_FALSE(TMachineDesc::IsValidName(""));
    EXPECT_FALSE(TMachineDesc::IsValidName(QStringLiteral("M\u00e4")));
}

TEST(OvGlbCfgMachine, CommaText)
{
    EXPECT_EQ(
        JoinCommaText({ "A", "B C", "D,E", "F\"G", "" }), "A,\"B C\",\"D,E\",\"F\"\"G\",\"\"");
    EXPECT_EQ(SplitCommaText("A,\"B C\",\"D,E\",\"F\"\"G\",\"\""),
        (QStringList { "A", "B C", "D,E", "F\"G", "" }));
    EXPECT_EQ(SplitCommaText("  A  B,,C,"), (QStringList { "A", "B", "", "C", "" }));
    EXPECT_EQ(SplitCommaText(QString("A") + QChar(0) + "B"), QStringList { "A" });
}

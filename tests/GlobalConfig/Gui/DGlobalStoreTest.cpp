#include "GlobalConfig/Gui/DGlobalStore.h"

#include "Common/OvAccess.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfigTestEnv.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace
{

// A client that refuses configuration editing while it holds unsaved data.
class TBusyClient : public virtual IAllowConfigEdit
{
public:
    bool AllowConfigEdit() override { return Allow; }
    bool Allow = true;
};

class GlobalStoreTest : public GlobalConfigTest
{
protected:
    void SetUp() override
    {
        GlobalConfigTest::SetUp();
        WriteFile(Path("A/bin/Prog.ini"), "[System]\r\n");
        WriteFile(Path("A/Conf/EXTRAS.MNU"),
            "[Items]\r\nCount=2\r\nCaption=Werkzeuge\r\nCommand1=\r\nCommand2=/bin/true x\r\n"
            "Caption2=Wahr\r\n");
        GlobalConfigInitialize(Path("A/bin/Prog"));
        InstallGlobalConfigForms();
    }
    void TearDown() override
    {
        GlobalConfigFinalize();
        Access().SetAccessLevel(2);
        GlobalStoreForms() = {};
        GlobalConfigTest::TearDown();
    }
};

} // namespace

TEST_F(GlobalStoreTest, CommandsFollowTheAccessLevelAndTheClients)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    EXPECT_EQ(TdmGlobalStore::Instance(), &store);
    EXPECT_TRUE(store.ActOptionDialog->isEnabled());
    EXPECT_TRUE(store.ActRestore->isEnabled());
    EXPECT_TRUE(store.ActBackup->isEnabled());
    EXPECT_FALSE(store.ActConfig->isVisible()); // no machine editor slot

    Access().SetAccessLevel(4);
    store.UpdateActions();
    EXPECT_FALSE(store.ActOptionDialog->isEnabled());
    EXPECT_FALSE(store.ActRestore->isEnabled());
    EXPECT_TRUE(store.ActBackup->isEnabled());

    Access().SetAccessLevel(3);
    TBusyClient client;
    store.RegisterNotify(&client);
    client.Allow = false;
    EXPECT_FALSE(store.AllowConfigEdit());
    store.UpdateActions();
    EXPECT_FALSE(store.ActOptionDialog->isEnabled());
    client.Allow = true;
    store.UpdateActions();
    EXPECT_TRUE(store.ActOptionDialog->isEnabled());
    store.DeregisterNotify(&client);
}

TEST_F(GlobalStoreTest, ExtrasMenuFromTheConfigurationFolder)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    EXPECT_EQ(store.ExtrasMenu()->title(), "Werkzeuge");
    ASSERT_EQ(store.ExtrasMenu()->actions().size(), 1);
    EXPECT_EQ(store.ExtrasMenu()->actions()[0]->text(), "Wahr");
    EXPECT_EQ(store.ExtrasMenu()->actions()[0]->data().toInt(), 1);
    EXPECT_EQ(store.ExtrasCommands(), QStringList({ "/bin/true x" }));
    EXPECT_TRUE(store.ExtrasMenu()->menuAction()->isVisible());

    QFile::remove(Path("A/Conf/EXTRAS.MNU"));
    store.LoadExtras();
    EXPECT_TRUE(store.ExtrasMenu()->actions().isEmpty());
    EXPECT_FALSE(store.ExtrasMenu()->menuAction()->isVisible());
}

TEST_F(GlobalStoreTest, HelpFileFallsBackAndScreenSwitchesAreDebounced)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    // No help file at all: the last candidate is kept.
    EXPECT_TRUE(store.HelpFile().endsWith("_DE.chm")) << store.HelpFile().toStdString();

    QWidget form;
    const QDateTime t0(QDate(2024, 3, 5), QTime(14, 7, 0));
    EXPECT_TRUE(store.ShowFormDebounced(&form, t0));
    EXPECT_FALSE(store.ShowFormDebounced(&form, t0.addMSecs(900)));
    EXPECT_TRUE(store.ShowFormDebounced(&form, t0.addMSecs(2000)));
}

TEST(GlobalStoreIconTest, ItemKindsToIcons)
{
    const std::pair<int, int> cases[]
        = { { 41, 0 }, { -1, 0 }, { -2, 1 }, { 5, 11 }, { 34, 21 }, { 40, 23 }, { 15, -1 } };
    for (const auto &[id, index] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(TdmGlobalStore::ItemImageIndexById(id), index);
    }
}

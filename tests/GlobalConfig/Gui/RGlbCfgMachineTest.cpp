#include "GlobalConfig/Gui/RGlbCfgMachine.h"

#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfigTestEnv.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>

namespace
{

class MachinePageTest : public GlobalConfigTest
{
protected:
    void SetUp() override
    {
        GlobalConfigTest::SetUp();
        WriteFile(Path("A/bin/Prog.ini"),
            "[Machines]\r\nList=Router_1,Saw,Drill\r\nSelected=2\r\n"
            "[Router_1]\r\nKennung=Router_1.OvMDF\r\n[Saw]\r\nKennung=Saw.OvMDF\r\n"
            "[Drill]\r\nKennung=Drill.OvMDF\r\n");
        GlobalConfigInitialize(Path("A/bin/Prog"));
    }
    void TearDown() override
    {
        GlobalConfigFinalize();
        GlobalConfigTest::TearDown();
    }
};

} // namespace

TEST_F(MachinePageTest, AddRenameDeleteAndTheCurrentMachine)
{
    ASSERT_EQ(GlbCfgMachine()->Count(), 3);
    const int selected = GlbCfgMachine()->Selected();
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    QStringList answers;
    QStringList errors;
    page.AskName = [&](const QString &, const QString &, QString &name) {
        if (answers.isEmpty())
            return false;
        name = answers.takeFirst();
        return true;
    };
    page.ShowError = [&](const QString &text) { errors << text; };
    page.LoadData();
    ASSERT_EQ(page.List()->count(), 3);
    EXPECT_EQ(page.CurrentMachineIndex(), selected);
    EXPECT_EQ(page.List()->currentRow(), selected);

    answers = { "Router 2", "Saw", "Router_2" };
    page.ActAdd->trigger();
    EXPECT_EQ(errors,
        QStringList(
            { "Ungültige Bezeichnung: Router 2", "Maschine mit Namen Saw bereits vorhanden!" }));
    ASSERT_EQ(page.List()->count(), 4);
    EXPECT_EQ(page.ShownMachine()->Name(), "Router_2");
    EXPECT_EQ(page.FileField(0)->text(), "Router_2.OvMDF");
    EXPECT_EQ(page.FileField(1)->text(), "Router_2.OvTLS");
    EXPECT_EQ(page.FileField(2)->text(), "Router_2.OvTCF");
    EXPECT_EQ(page.FileField(3)->text(), "Router_2.INI");

    // Ticking moves the mark; clearing the ticked box does nothing.
    page.List()->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(page.CurrentMachineIndex(), 0);
    page.List()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(page.CurrentMachineIndex(), 0);
    EXPECT_EQ(page.List()->item(0)->checkState(), Qt::Checked);

    page.ExtField()->setText("MPF");
    page.SelectRow(3);
    page.ActDelete->trigger(); // the last row: the new last row is selected
    EXPECT_EQ(page.List()->count(), 3);
    EXPECT_EQ(page.List()->currentRow(), 2);

    page.SaveData();
    EXPECT_EQ(GlbCfgMachine()->Count(), 3);
    EXPECT_EQ(GlbCfgMachine()->Selected(), 0);
    EXPECT_EQ(GlbCfgMachine()->Items(0)->Name(), "Router_1");
}

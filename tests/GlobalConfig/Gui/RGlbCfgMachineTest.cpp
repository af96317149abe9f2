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

TEST_F(MachinePageTest, ExportAndImportThroughTransferFiles)
{
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    QStringList errors;
    page.ShowError = [&](const QString &text) { errors << text; };
    QString proposed;
    const QString exported = Path("transfer/Saw.OvMTF");
    QDir().mkpath(Path("transfer"));
    page.AskExportFileName = [&](QString &name) {
        proposed = name;
        name = exported;
        return true;
    };
    page.LoadData();
    page.SelectRow(1);
    ASSERT_EQ(page.ShownMachine()->Name(), "Saw");
    EXPECT_TRUE(page.ActExport->isEnabled());
    page.ExtField()->setText("NEW"); // not stored yet: the export writes the stored machine
    page.ActExport->trigger();
    EXPECT_EQ(proposed, "Saw");
    const QByteArray bytes = ReadFile(exported);
    EXPECT_TRUE(bytes.startsWith("Name=Saw\r\n")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("NEW"));

    // Import: a machine of a name already present is refused, a file without a name is
    // told with its name, a new one is appended and selected.
    WriteFile(Path("transfer/Nameless.OvMTF"), "Kennung=x.OvMDF\r\n");
    WriteFile(Path("transfer/Edge.OvMTF"), "Name=Edge\r\nKennung=Edge.OvMDF\r\n");
    WriteFile(Path("transfer/Bad.OvMTF"), "Name=Two words\r\n");
    const struct {
        const char *File;
        int Rows;
        const char *Error;
    } cases[] = {
        { "transfer/Saw.OvMTF", 3, "Maschine mit Namen Saw bereits vorhanden!" },
        { "transfer/Nameless.OvMTF", 3, "Nameless.OvMTF" },
        { "transfer/Bad.OvMTF", 3, "Ungültige Bezeichnung: Two words" },
        { "transfer/Edge.OvMTF", 4, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        errors.clear();
        page.AskImportFileName = [&](QString &name) {
            name = Path(c.File);
            return true;
        };
        page.ActImport->trigger();
        EXPECT_EQ(page.List()->count(), c.Rows);
        if (c.Error) {
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].contains(c.Error)) << errors[0].toStdString();
        } else {
            EXPECT_TRUE(errors.isEmpty());
        }
    }
    EXPECT_EQ(page.List()->currentItem()->text(), "Edge");
    EXPECT_EQ(page.ShownMachine()->MachineFileName(), "Edge.OvMDF");
    page.SaveData();
    EXPECT_EQ(GlbCfgMachine()->Count(), 4);
    EXPECT_EQ(GlbCfgMachine()->Items(1)->Ext(), "NEW");
}

TEST_F(MachinePageTest, ImportIntoAnEmptyListMakesTheMachineCurrent)
{
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    page.ShowError = [](const QString &) {};
    page.LoadData();
    while (page.List()->count() > 0) {
        page.SelectRow(0);
        page.ActDelete->trigger();
    }
    EXPECT_FALSE(page.ActExport->isEnabled());
    WriteFile(Path("Edge.OvMTF"), "Name=Edge\r\n");
    page.AskImportFileName = [&](QString &name) {
        name = Path("Edge.OvMTF");
        return true;
    };
    page.ActImport->trigger();
    ASSERT_EQ(page.List()->count(), 1);
    EXPECT_EQ(page.CurrentMachineIndex(), 0);
    EXPECT_EQ(page.List()->item(0)->checkState(), Qt::Checked);
}

TEST_F(MachinePageTest, RenameRefusesANameAnotherMachineHas)
{
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    QStringList errors;
    QString answer;
    page.AskName = [&](const QString &, const QString &, QString &name) {
        name = answer;
        return true;
    };
    page.ShowError = [&](const QString &text) { errors << text; };
    page.LoadData();
    page.SelectRow(0);
    const struct {
        const char *Answer;
        const char *Name;
        const char *Error;
    } cases[] = {
        { "saw", "Router_1", "Maschine mit Namen saw bereits vorhanden!" },
        { "Router 1", "Router_1", "Ungültige Bezeichnung" },
        { "ROUTER_1", "ROUTER_1", nullptr }, // its own name in other case
        { "Router_9", "Router_9", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Answer);
        errors.clear();
        answer = c.Answer;
        page.ActRename->trigger();
        EXPECT_EQ(page.List()->item(0)->text(), c.Name);
        EXPECT_EQ(page.ShownMachine()->Name(), c.Name);
        EXPECT_EQ(errors, c.Error ? QStringList({ c.Error }) : QStringList());
    }
}

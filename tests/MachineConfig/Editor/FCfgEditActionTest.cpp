// "Werkzeugbeschreibung" on palette entries: the kinds offered, a new entry started with
// the kind chosen last and lost again on Cancel, kind changes kept only on OK (the
// initial tool object comes back otherwise), and Cancel restoring the tool's data and
// the entry's caption.

#include "MachineConfig/Editor/Gui/FCfgEditAction.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include "Common/Gui/RPaletteActionEdit.h"
#include "Common/OvAccess.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

namespace
{
class TEditActionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Access().SetAccessLevel(2);
        RegisterConfigEditFrames();
        TFormCfgEditAction::SetLastToolClass(&TRouterTool::staticMetaObject);
        Dialog.Run = [this](QDialog *D) {
            D->show(); // loads the entry
            QCoreApplication::processEvents();
            if (During)
                During();
            D->hide();
            return Accept ? QDialog::Accepted : QDialog::Rejected;
        };
    }
    void TearDown() override { UnregisterConfigEditFrames(); }

    QStringList Kinds() const
    {
        QStringList kinds;
        for (int i = 0; i < Dialog.ToolClassList()->count(); ++i)
            kinds << Dialog.ToolClassList()->itemText(i);
        return kinds;
    }
    void ChooseKind(const QString &Name)
    {
        const int index = Dialog.ToolClassList()->findText(Name);
        ASSERT_GE(index, 0) << Name.toStdString();
        Dialog.ToolClassList()->setCurrentIndex(index);
        Dialog.ChangeToolClass(index);
    }

    TFormCfgEditAction Dialog;
    TCfgBaseToolAction Action;
    std::function<void()> During;
    bool Accept = false;
};
} // namespace

TEST_F(TEditActionFixture, NewEntryStartsWithTheLastKindAndLosesItsToolOnCancel)
{
    QStringList kinds;
    QString title;
    During = [&] {
        kinds = Kinds();
        title = Dialog.windowTitle();
        EXPECT_NE(Dialog.EditFrame(), nullptr);
        EXPECT_TRUE(Dialog.ToolClassList()->isEnabled());
    };
    EXPECT_FALSE(Dialog.EditData(&Action, 0, 0));
    EXPECT_EQ(kinds.size(), ToolFactoryList().Count());
    EXPECT_TRUE(title.endsWith(QStringLiteral("[ Fräser ]"))) << title.toStdString();
    EXPECT_EQ(Action.Tool(), nullptr);

    // A kind chosen in one dialog is where the next new entry starts.
    During = [&] { ChooseKind(QStringLiteral("Sägeblatt")); };
    Accept = true;
    EXPECT_TRUE(Dialog.EditData(&Action, 0, 0));
    ASSERT_NE(qobject_cast<TSawTool *>(Action.Tool()), nullptr);
    TCfgBaseToolAction second;
    During = nullptr;
    EXPECT_TRUE(Dialog.EditData(&second, 0, 0));
    EXPECT_NE(qobject_cast<TSawTool *>(second.Tool()), nullptr);
}

TEST_F(TEditActionFixture, KindChangesStandOnlyOnOk)
{
    Action.SetTool(std::make_unique<TRouterTool>(nullptr));
    QPointer<TAbstractTool> initial = Action.Tool();
    initial->SetDescription(QStringLiteral("Fräser 12"));
    QStringList kinds;
    // Only the kinds that can take the tool's data; Cancel brings the same object back.
    During = [&] {
        kinds = Kinds();
        ChooseKind(QStringLiteral("Bohrer"));
        EXPECT_NE(qobject_cast<TDrillTool *>(Action.Tool()), nullptr);
        EXPECT_EQ(Action.Tool()->GetDescription(), "Fräser 12"); // taken over
    };
    EXPECT_FALSE(Dialog.EditData(&Action, 0, 0));
    EXPECT_EQ(kinds, QStringList({ "Fräser", "Bohrer", "Bohrermuster" }));
    ASSERT_FALSE(initial.isNull());
    EXPECT_EQ(Action.Tool(), initial.data());

    // Two changes and OK: the last kind stays, the initial tool is freed.
    QPointer<TAbstractTool> between;
    During = [&] {
        ChooseKind(QStringLiteral("Bohrer"));
        between = Action.Tool();
        ChooseKind(QStringLiteral("Bohrermuster"));
    };
    Accept = true;
    EXPECT_TRUE(Dialog.EditData(&Action, 0, 0));
    EXPECT_NE(qobject_cast<TDrillTemplate *>(Action.Tool()), nullptr);
    EXPECT_TRUE(initial.isNull());
    EXPECT_TRUE(between.isNull());
}

TEST_F(TEditActionFixture, CancelRestoresToolDataAndCaption)
{
    Action.SetTool(std::make_unique<TRouterTool>(nullptr));
    Action.setText(QStringLiteral("F12"));
    TAbstractTool *tool = Action.Tool();
    tool->SetDescription(QStringLiteral("Fräser 12"));
    tool->SetToolId(QStringLiteral("T12"));
    During = [&] {
        Dialog.ActionEditFrame()->EditCaption()->setText(QStringLiteral("anders"));
        tool->SetToolId(QStringLiteral("T99"));
        tool->SetDescription(QStringLiteral("geändert"));
    };
    EXPECT_FALSE(Dialog.EditData(&Action, 0, 0));
    EXPECT_EQ(Action.Tool(), tool);
    EXPECT_EQ(tool->GetToolId(), "T12");
    EXPECT_EQ(tool->GetDescription(), "Fräser 12");
    EXPECT_EQ(Action.text(), "F12");
}

// The dialog opened at level 2, then the control's log-in ends (level 7): its OK takes
// nothing and says why, as the configuration window's saves do.
TEST_F(TEditActionFixture, AnOkAfterTheLevelDroppedTakesNothing)
{
    QStringList told;
    Dialog.ShowInputRefusal = [&told](const QString &Text) { told << Text; };
    bool accepted = true;
    During = [&] {
        Access().SetAccessLevel(7);
        Dialog.accept();
        accepted = Dialog.result() == QDialog::Accepted;
    };
    EXPECT_FALSE(Dialog.EditData(&Action, 0, 0));
    Access().SetAccessLevel(2);
    EXPECT_FALSE(accepted);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("nicht übernommen"))
        && told[0].contains(QStringLiteral("(jetzt Stufe 7)")))
        << told[0].toStdString();
    EXPECT_EQ(Action.Tool(), nullptr);
}

// A variable deleted while a loop and another variable use it: its name is not made
// again as a new variable of value 0; the loop shows its failed expression in the
// structure tree, the variable its evaluation error in the grid, and generation names
// both.

#include "CAD/DCadHandler.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FEditorVariables.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/OvEditorLoaderSlots.h"
#include "Editor/OvEditorSidePanes.h"
#include "Editor/OvStructureModel.h"
#include "Editor/REditorStructure.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/Gui/REditVariables.h"
#include "ZelvDoc/OvVariableEditModel.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "EditorWindowTestKit.h"

#include <QAction>
#include <QTableWidget>
#include <QTreeView>
#include <gtest/gtest.h>

namespace
{

class EditorDeletedVariableTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterEditorPanes();
        MakeEditor();
        OpenWindow(1100, 850);
    }
    void TearDown() override
    {
        CloseEditor();
        EditorPaneFactories() = {};
        EditorWindowEnvTest::TearDown();
    }
};

} // namespace

TEST_F(EditorDeletedVariableTest, TheUsersOfADeletedVariableShowTheirError)
{
    FWindow->SetVariablesVisible(true);
    FWindow->SetStructureVisible(true);
    auto *form = qobject_cast<TEditorVariablesForm *>(FWindow->VariablesWindow());
    ASSERT_NE(form, nullptr);
    TFrEditVariable *grid = form->FrEditVarLocal();
    ASSERT_NE(grid->VariableList(), nullptr);
    TVariableList &list = *grid->VariableList();
    list.Add(QStringLiteral("N"), QStringLiteral("3"), QString());
    list.Add(QStringLiteral("W"), QStringLiteral("N*2"), QString());
    auto made = std::make_unique<TItemLoop>();
    made->SetInfo(QStringLiteral("Schleife N"));
    made->FinalValue().SetExpression(QStringLiteral("N"));
    auto *loop = static_cast<TItemLoop *>(FModule->AktDoc()->AddItem(std::move(made), nullptr));
    QCoreApplication::processEvents();
    ASSERT_DOUBLE_EQ(loop->FinalValue().Value(), 3.0);
    ASSERT_EQ(list.VarByName(QStringLiteral("W"))->Value().toDouble(), 6.0);
    const int count = list.Count();

    // Deleted in the grid, as the user does it.
    grid->Grid()->setCurrentCell(list.IndexOf(QStringLiteral("N")), TVariableEditModel::colName);
    grid->findChild<QAction *>(QStringLiteral("actDeleteRow"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(list.IndexOf(QStringLiteral("N")), -1);

    // The variable that used it: its error in the grid, no value made up.
    const int w = list.IndexOf(QStringLiteral("W"));
    ASSERT_GE(w, 0);
    (void)list.Variable(w)->Value();
    EXPECT_TRUE(list.Variable(w)->EvaluationError().contains(QStringLiteral("\"N\""))) << list.Variable(w)->EvaluationError().toStdString();
    QCoreApplication::processEvents();
    const QString shown = grid->Grid()->item(w, TVariableEditModel::colValue)->text();
    EXPECT_TRUE(shown.startsWith(u'<') && shown.contains(QStringLiteral("\"N\""))) << shown.toStdString();
    // No new variable of the old name appeared.
    EXPECT_EQ(list.Count(), count - 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("N")), -1);

    // The loop: its failed expression in the structure tree.
    FModule->AktZelvDoc()->ItemPlatte()->EvaluateAll(false);
    (void)loop->FinalValue().Value();
    EXPECT_TRUE(loop->FinalValue().EvaluationFailed());
    auto *structure = FWindow->findChild<TFrEditorStructure *>();
    ASSERT_NE(structure, nullptr);
    structure->RebuildStructure();
    const QModelIndex row = structure->Model()->IndexOf(loop);
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(structure->Model()->data(row, TEditorStructureModel::ErrorTextRole).toString(),
        QStringLiteral("<Ausdruck \"N\" nicht auswertbar>"));

    // Generation names both.
    FQuiet.Messages.clear();
    FModule->GenerateNcCode();
    ASSERT_FALSE(FQuiet.Messages.isEmpty());
    const QString told = FQuiet.Messages.join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Variable W:"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Schleife N: Ausdruck \"N\" nicht auswertbar"))) << told.toStdString();
}

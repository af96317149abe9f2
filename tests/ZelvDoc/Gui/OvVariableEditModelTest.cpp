// The variables grid's model: the delayed commit of a cell edit, expressions that do not
// create the names they use, the row operations and the following of the attached list.

#include "ZelvDoc/OvVariableEditModel.h"

#include "ItemTypes/OvSimpleVariables.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class VariableEditModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        SetUnitDefinitions({});
        Context.PushVariables(&Global, QStringLiteral("Global"));
        Context.PushVariables(&Local, QStringLiteral("Local"));
        Model.OnRefresh = [this] { ++Refreshes; };
        Model.SetVariableList(&Local);
        Refreshes = 0;
    }
    void TearDown() override
    {
        Model.SetVariableList(nullptr);
        while (Context.Count() > 0)
            Context.PopVariables();
        QLocale::setDefault(QLocale::c());
    }

    TSimpleVariables Context;
    TVariableList Global;
    TVariableList Local;
    TVariableEditModel Model;
    int Refreshes = 0;
};

TEST_F(VariableEditModelTest, ExpressionCommitsAfterOneSecondWithoutCreatingItsNames)
{
    EXPECT_EQ(Model.RowCount(), 2);
    Model.SetEditText(TVariableEditModel::colExpression, 1, QStringLiteral("L*2"));
    QTest::qWait(600);
    EXPECT_EQ(Local.Count(), 0);
    EXPECT_TRUE(Model.HasPendingEdit());

    QTest::qWait(700);
    ASSERT_EQ(Local.Count(), 1);
    EXPECT_FALSE(Model.HasPendingEdit());
    EXPECT_EQ(Local.Variable(0)->Name(), QString());
    EXPECT_EQ(Local.Variable(0)->Expression(), QStringLiteral("L*2"));
    // The value says why it failed, as the structure tree does.
    EXPECT_EQ(Model.CellText(1, TVariableEditModel::colValue), QStringLiteral("<variable \"L\" not found>"));
    EXPECT_LT(Local.IndexOf(QStringLiteral("L")), 0);
    EXPECT_LT(Global.IndexOf(QStringLiteral("L")), 0);
    EXPECT_TRUE(Local.AutoCreationEnabled());
    EXPECT_GE(Refreshes, 1);

    // Once a name L exists, the row's value follows it.
    Model.SetEditText(TVariableEditModel::colName, 1, QStringLiteral("W"));
    Model.SetEditText(TVariableEditModel::colName, 2, QStringLiteral("L"));
    Model.SetEditText(TVariableEditModel::colExpression, 2, QStringLiteral("4"));
    Model.CommitEdit();
    ASSERT_EQ(Local.Count(), 2);
    EXPECT_EQ(Model.CellText(1, TVariableEditModel::colValue), QStringLiteral("8"));
}

TEST_F(VariableEditModelTest, EditInTheNewRowGoesToTheUnnamedVariableTheListKeeps)
{
    Model.SetEditText(TVariableEditModel::colExpression, 1, QStringLiteral("3"));
    Model.CommitEdit();
    ASSERT_EQ(Local.Count(), 1);
    // Row 2 is the new row, but the list holds one unnamed variable only.
    Model.SetEditText(TVariableEditModel::colComment, 2, QStringLiteral("no name yet"));
    Model.CommitEdit();
    ASSERT_EQ(Local.Count(), 1);
    EXPECT_EQ(Local.Variable(0)->Comment(), QStringLiteral("no name yet"));
    EXPECT_EQ(Local.Variable(0)->Expression(), QStringLiteral("3"));
}

TEST_F(VariableEditModelTest, AnotherCellCommitsThePendingEditAndRowsBeyondTheNextAreIgnored)
{
    Model.SetEditText(TVariableEditModel::colName, 1, QStringLiteral("B"));
    Model.SetEditText(TVariableEditModel::colName, 1, QStringLiteral("Breite"));
    EXPECT_EQ(Local.Count(), 0);
    Model.SetEditText(TVariableEditModel::colComment, 1, QStringLiteral("outer width"));
    ASSERT_EQ(Local.Count(), 1);
    EXPECT_EQ(Local.Variable(0)->Name(), QStringLiteral("Breite"));
    EXPECT_EQ(Local.Variable(0)->Comment(), QString());
    Model.CommitEdit();
    EXPECT_EQ(Model.CellText(1, TVariableEditModel::colComment), QStringLiteral("outer width"));
    EXPECT_EQ(Model.CellText(1, TVariableEditModel::colNumber), QStringLiteral("1"));

    Model.SetEditText(TVariableEditModel::colName, 3, QStringLiteral("Far"));
    Model.CommitEdit();
    EXPECT_EQ(Local.Count(), 1);
    EXPECT_FALSE(Model.HasPendingEdit());
}

TEST_F(VariableEditModelTest, EnterMovesOnAndAddsARowAfterTheLastComment)
{
    Local.Add(QStringLiteral("A"), QStringLiteral("1"), QString());
    Local.Add(QStringLiteral("B"), QStringLiteral("2"), QString());
    const struct {
        int Row, Col, ToRow, ToCol, Count;
    } cases[] = {
        { 1, TVariableEditModel::colName, 1, TVariableEditModel::colExpression, 2 },
        { 1, TVariableEditModel::colExpression, 1, TVariableEditModel::colComment, 2 },
        { 1, TVariableEditModel::colComment, 2, TVariableEditModel::colName, 2 },
        { 1, TVariableEditModel::colValue, 2, TVariableEditModel::colName, 2 },
        { 2, TVariableEditModel::colComment, 3, TVariableEditModel::colName, 3 },
    };
    for (const auto &c : cases) {
        const TVariableEditModel::TCell to = Model.CommitAndAdvance(c.Row, c.Col);
        EXPECT_EQ(to.Row, c.ToRow) << c.Row << "/" << c.Col;
        EXPECT_EQ(to.Col, c.ToCol) << c.Row << "/" << c.Col;
        EXPECT_EQ(Local.Count(), c.Count) << c.Row << "/" << c.Col;
    }
    // The pending comment is committed before the cursor moves on.
    Model.SetEditText(TVariableEditModel::colComment, 2, QStringLiteral("second"));
    Model.CommitAndAdvance(2, TVariableEditModel::colComment);
    EXPECT_EQ(Local.Variable(1)->Comment(), QStringLiteral("second"));
}

TEST_F(VariableEditModelTest, RowOperationsRefreshOnceEach)
{
    EXPECT_EQ(Model.AddRow(), 1);
    EXPECT_EQ(Refreshes, 1);
    EXPECT_EQ(Model.AddRow(), 1); // the unnamed variable is reused
    Local.Variable(0)->SetName(QStringLiteral("A"));
    Local.Add(QStringLiteral("B"), QStringLiteral("2"), QString());
    Refreshes = 0;
    EXPECT_EQ(Model.InsertRow(2), 2);
    EXPECT_EQ(Refreshes, 1);
    ASSERT_EQ(Local.Count(), 3);
    EXPECT_EQ(Local.Variable(1)->Name(), QString());
    Model.MoveRow(3, 1);
    EXPECT_EQ(Model.CellText(1, TVariableEditModel::colName), QStringLiteral("B"));
    Model.DeleteRow(2);
    EXPECT_EQ(Model.RowCount(), 3);
    EXPECT_EQ(Model.CellText(2, TVariableEditModel::colName), QString());
    EXPECT_EQ(Model.CellText(0, TVariableEditModel::colNumber), QStringLiteral("#"));
}

TEST_F(VariableEditModelTest, FreeingTheListDetachesItAndReattachingChangesNothing)
{
    Model.SetVariableList(&Local);
    EXPECT_EQ(Refreshes, 0);
    {
        TVariableList doomed;
        doomed.Add(QStringLiteral("X"), QStringLiteral("1"), QString());
        doomed.Add(QStringLiteral("Y"), QStringLiteral("2"), QString());
        Model.SetVariableList(&doomed);
        EXPECT_EQ(Model.RowCount(), 3);
        Model.SetEditText(TVariableEditModel::colName, 1, QStringLiteral("Z"));
    }
    EXPECT_EQ(Model.VariableList(), nullptr);
    EXPECT_EQ(Model.RowCount(), 2);
    EXPECT_FALSE(Model.HasPendingEdit());
    QTest::qWait(1200); // the timer of the dropped edit does nothing
    EXPECT_EQ(Model.CellText(1, TVariableEditModel::colName), QString());
}

} // namespace

// The undo companion: the state of the list after each of a series of commits, and the
// same states in reverse as the commits are undone, then again as they are redone.
TEST_F(VariableEditModelTest, UndoWalksBackThroughTheCommitsAndRedoForward)
{
    using M = TVariableEditModel;
    const auto State = [this] {
        QStringList s;
        for (int i = 0; i < Local.Count(); ++i)
            s << Local.Variable(i)->Name() + QLatin1Char('=') + Local.Variable(i)->Expression() + QLatin1Char('#')
                    + Local.Variable(i)->Comment();
        return s.join(QLatin1Char(' '));
    };
    struct TEdit {
        int Col;
        int Row;
        const char *Text;
    };
    const TEdit edits[] = {
        { M::colName, 1, "B" }, // the new row: creates the variable
        { M::colExpression, 1, "600" },
        { M::colComment, 1, "Breite" },
        { M::colName, 2, "H" }, // a second variable
        { M::colExpression, 1, "B0*2" }, // names nothing that exists: nothing created
        { M::colExpression, 1, "B0*2" }, // the same text again: no step
    };
    QStringList states { State() };
    for (const TEdit &e : edits) {
        Model.SetEditText(e.Col, e.Row, QString::fromLatin1(e.Text));
        Model.CommitEdit();
        if (State() != states.last())
            states << State();
    }
    ASSERT_EQ(states.size(), 6);
    EXPECT_EQ(states.last(), QStringLiteral("B=B0*2#Breite H=#"));
    EXPECT_LT(Local.IndexOf(QStringLiteral("B0")), 0);

    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        ASSERT_TRUE(Model.CanUndo()) << i;
        Model.Undo();
        EXPECT_EQ(State(), states[i]) << "undo to state " << i;
    }
    EXPECT_FALSE(Model.CanUndo());
    EXPECT_EQ(Model.Undo().Row, 0);
    for (qsizetype i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(Model.CanRedo()) << i;
        const TVariableEditModel::TCell cell = Model.Redo();
        EXPECT_EQ(State(), states[i]) << "redo to state " << i;
        EXPECT_GE(cell.Row, 1);
    }
    EXPECT_FALSE(Model.CanRedo());
    // The value follows an undone expression.
    Model.Undo();
    EXPECT_EQ(Model.CellText(1, M::colValue), QStringLiteral("600"));
}

// Row operations keep the steps of the variables that stay (they follow their variable,
// not their row); a deleted variable takes its steps along; a change of the list that
// the grid did not make ends the history; so does another list.
TEST_F(VariableEditModelTest, UndoFollowsItsVariableAndEndsWithForeignChanges)
{
    using M = TVariableEditModel;
    Local.Add(QStringLiteral("A"), QStringLiteral("1"), QString());
    Local.Add(QStringLiteral("B"), QStringLiteral("2"), QString());
    Model.SetEditText(M::colExpression, 1, QStringLiteral("10"));
    Model.SetEditText(M::colExpression, 2, QStringLiteral("20"));
    Model.CommitEdit();
    Model.InsertRow(1); // A and B move one row down
    Model.MoveRow(2, 3); // B above A
    ASSERT_EQ(Local.Variable(1)->Name(), QStringLiteral("B"));
    const TVariableEditModel::TCell cell = Model.Undo();
    EXPECT_EQ(Local.Variable(1)->Expression(), QStringLiteral("2"));
    EXPECT_EQ(cell.Row, 2);
    EXPECT_EQ(cell.Col, int(M::colExpression));
    // Deleting A drops its step: nothing is left to undo.
    Model.DeleteRow(3);
    EXPECT_FALSE(Model.CanUndo());
    Model.Redo();
    EXPECT_EQ(Local.Variable(1)->Expression(), QStringLiteral("2")); // redo ended with the deletion

    Model.SetEditText(M::colComment, 2, QStringLiteral("Breite"));
    Model.CommitEdit();
    ASSERT_TRUE(Model.CanUndo());
    Local.Add(QStringLiteral("C"), QStringLiteral("3"), QString()); // from elsewhere
    EXPECT_FALSE(Model.CanUndo());

    Model.SetEditText(M::colComment, 2, QStringLiteral("Höhe"));
    Model.CommitEdit();
    TVariableList other;
    Model.SetVariableList(&other);
    EXPECT_FALSE(Model.CanUndo());
    Model.SetVariableList(&Local);
    EXPECT_FALSE(Model.CanUndo());
}

// Renames: to the name of another variable of the list is refused with a reason (two of
// one name made every reader take the first); the renamed and a deleted variable's old
// names are not made again as variables of value 0 by the expressions that use them.
TEST_F(VariableEditModelTest, RenamesMakeNoTwinAndOldNamesAreNotMadeAgain)
{
    Local.Add(QStringLiteral("VA"), QStringLiteral("1"), QString());
    Local.Add(QStringLiteral("VB"), QStringLiteral("2"), QString());
    Local.Add(QStringLiteral("U"), QStringLiteral("VB+10"), QString());
    ASSERT_EQ(Local.VarByName(QStringLiteral("U"))->Value().toDouble(), 12.0);
    QStringList refused;
    Model.OnRefused = [&](const QString &Reason) { refused << Reason; };

    Model.SetEditText(TVariableEditModel::colName, 1, QStringLiteral(" vb "));
    Model.CommitEdit();
    EXPECT_EQ(refused, QStringList { "Eine Variable \"vb\" gibt es schon." });
    EXPECT_EQ(Local.Variable(0)->Name(), QStringLiteral("VA"));

    // VB renamed: U fails on the old name, and no new VB appears at the end...
    Model.SetEditText(TVariableEditModel::colName, 2, QStringLiteral("VC"));
    Model.CommitEdit();
    TVariable *u = Local.VarByName(QStringLiteral("U"));
    (void)u->Value();
    EXPECT_TRUE(u->EvaluationError().contains(QStringLiteral("\"VB\""))) << u->EvaluationError().toStdString();
    EXPECT_EQ(Local.Count(), 3);
    // ...so VA can take the name, and there is one VB.
    refused.clear();
    Model.SetEditText(TVariableEditModel::colName, 1, QStringLiteral("VB"));
    Model.CommitEdit();
    EXPECT_TRUE(refused.isEmpty());
    int named = 0;
    for (int i = 0; i < Local.Count(); ++i)
        named += Local.Variable(i)->Name() == QLatin1String("VB");
    EXPECT_EQ(named, 1);
    EXPECT_EQ(u->Value().toDouble(), 11.0);
    EXPECT_TRUE(u->EvaluationError().isEmpty());

    // Deleted: the same.
    Model.DeleteRow(Local.IndexOf(QStringLiteral("VB")) + 1);
    (void)u->Value();
    EXPECT_FALSE(u->EvaluationError().isEmpty());
    EXPECT_EQ(Local.IndexOf(QStringLiteral("VB")), -1);
    EXPECT_EQ(Model.CellText(Local.IndexOf(QStringLiteral("U")) + 1, TVariableEditModel::colValue).left(1), QStringLiteral("<"));
}

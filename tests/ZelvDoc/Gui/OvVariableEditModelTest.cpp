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
    EXPECT_EQ(Model.CellText(1, TVariableEditModel::colValue), QStringLiteral("L*2"));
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

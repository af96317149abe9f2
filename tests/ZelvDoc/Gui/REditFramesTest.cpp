// The variables grid and the functions memo as the user works them: typing an expression
// commits after a second without creating its names, Enter in the last comment adds a
// row, Ctrl+Delete deletes the current variable, the delete action names it, and a list
// that goes away leaves the grid with one empty row.

#include "ZelvDoc/Gui/REditFunctions.h"
#include "ZelvDoc/Gui/REditVariables.h"

#include "ItemTypes/OvSimpleVariables.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class EditFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        SetUnitDefinitions({});
        Context.PushVariables(&Global, QStringLiteral("Global"));
        Context.PushVariables(Local.get(), QStringLiteral("Local"));
        Frame.resize(500, 300);
        Frame.SetVariableList(Local.get());
        Frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame));
    }
    void TearDown() override
    {
        Frame.SetVariableList(nullptr);
        while (Context.Count() > 0)
            Context.PopVariables();
    }
    QString Cell(int Row, int Col) const
    {
        const QTableWidgetItem *item = Frame.Grid()->item(Row - 1, Col);
        return item ? item->text() : QString();
    }
    // Opens the cell editor of a grid cell and types Text into it.
    QLineEdit *Type(int Row, int Col, const QString &Text)
    {
        QTableWidget *grid = Frame.Grid();
        grid->setCurrentCell(Row - 1, Col);
        grid->editItem(grid->item(Row - 1, Col));
        // A closed editor lingers until the event loop frees it: the open one is visible.
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : grid->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        if (editor)
            QTest::keyClicks(editor, Text);
        return editor;
    }

    TSimpleVariables Context;
    TVariableList Global;
    std::unique_ptr<TVariableList> Local = std::make_unique<TVariableList>();
    TFrEditVariable Frame;
};

} // namespace

TEST_F(EditFramesTest, TypingAnExpressionCommitsAfterASecondWithoutCreatingItsNames)
{
    EXPECT_EQ(Frame.Grid()->rowCount(), 1);
    QLineEdit *editor = Type(1, TVariableEditModel::colExpression, QStringLiteral("L*2"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Frame.Editing());
    QTest::qWait(400);
    EXPECT_EQ(Local->Count(), 0);
    QTest::qWait(900);
    ASSERT_EQ(Local->Count(), 1);
    EXPECT_EQ(Local->Variable(0)->Name(), QString());
    EXPECT_EQ(Local->Variable(0)->Expression(), QStringLiteral("L*2"));
    EXPECT_LT(Local->IndexOf(QStringLiteral("L")), 0);
    EXPECT_LT(Global.IndexOf(QStringLiteral("L")), 0);
    // The editor keeps what was typed; the value says why it failed.
    EXPECT_EQ(editor->text(), QStringLiteral("L*2"));
    EXPECT_EQ(Cell(1, TVariableEditModel::colValue), QStringLiteral("<variable \"L\" not found>"));
}

TEST_F(EditFramesTest, EnterInTheLastCommentAddsARowAndCtrlDeleteRemovesIt)
{
    Local->Add(QStringLiteral("B"), QStringLiteral("5"), QString());
    ASSERT_EQ(Frame.Grid()->rowCount(), 1);
    EXPECT_EQ(Cell(1, TVariableEditModel::colName), QStringLiteral("B"));
    QLineEdit *editor = Type(1, TVariableEditModel::colComment, QStringLiteral("Breite"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Local->Variable(0)->Comment(), QStringLiteral("Breite"));
    ASSERT_EQ(Local->Count(), 2);
    EXPECT_EQ(Frame.Grid()->currentRow(), 1);
    EXPECT_EQ(Frame.Grid()->currentColumn(), int(TVariableEditModel::colName));

    // Enter in the name column goes on to the expression column of the row.
    Frame.Grid()->setCurrentCell(0, TVariableEditModel::colName);
    QTest::keyClick(Frame.Grid(), Qt::Key_Return);
    EXPECT_EQ(Frame.Grid()->currentColumn(), int(TVariableEditModel::colExpression));

    Frame.Grid()->setCurrentCell(0, TVariableEditModel::colName);
    EXPECT_EQ(Frame.ActDeleteRow()->text(), QStringLiteral("Variable \"B\" löschen"));
    EXPECT_TRUE(Frame.ActDeleteRow()->isEnabled());
    QTest::keyClick(Frame.Grid(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(Local->Count(), 1);
    EXPECT_EQ(Local->Variable(0)->Name(), QString());
    QTest::keyClick(Frame.Grid(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Local->Count(), 1); // the unnamed variable is reused
}

TEST_F(EditFramesTest, DraggingARowMovesTheVariable)
{
    for (const char *name : { "A", "B", "C" })
        Local->Add(QString::fromLatin1(name), QStringLiteral("1"), QString());
    QHeaderView *header = Frame.Grid()->verticalHeader();
    const auto rowAt = [header](int Row) { return QPoint(header->width() / 2, header->sectionViewportPosition(Row) + 3); };
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, rowAt(0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, rowAt(2));
    ASSERT_EQ(Local->Count(), 3);
    EXPECT_EQ(Local->Variable(0)->Name(), QStringLiteral("B"));
    EXPECT_EQ(Local->Variable(2)->Name(), QStringLiteral("A"));
    EXPECT_EQ(Frame.Grid()->currentRow(), 2);
    EXPECT_EQ(Cell(3, TVariableEditModel::colName), QStringLiteral("A"));
    EXPECT_EQ(Cell(1, TVariableEditModel::colNumber), QStringLiteral("1"));
}

TEST_F(EditFramesTest, AListThatGoesAwayLeavesOneEmptyRow)
{
    Local->Add(QStringLiteral("A"), QStringLiteral("1"), QString());
    Local->Add(QStringLiteral("B"), QStringLiteral("2"), QString());
    EXPECT_EQ(Frame.Grid()->rowCount(), 2);
    Context.PopVariables();
    Local.reset();
    EXPECT_EQ(Frame.VariableList(), nullptr);
    EXPECT_EQ(Frame.Grid()->rowCount(), 1);
    EXPECT_FALSE(Frame.ActDeleteRow()->isEnabled());
    EXPECT_EQ(Frame.ActDeleteRow()->text(), QStringLiteral("Variable löschen"));
}

TEST_F(EditFramesTest, CtrlZUndoesTheLastCommittedCellOnlyOutsideTheEditor)
{
    Local->Add(QStringLiteral("B"), QStringLiteral("5"), QString());
    QLineEdit *editor = Type(1, TVariableEditModel::colExpression, QStringLiteral("57"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(Local->Variable(0)->Expression(), QStringLiteral("57"));
    // In the cell editor Ctrl+Z is the editor's: the committed value stays.
    editor = Type(1, TVariableEditModel::colComment, QStringLiteral("x"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Local->Variable(0)->Expression(), QStringLiteral("57"));
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_FALSE(Frame.Editing());

    Frame.Grid()->setCurrentCell(0, TVariableEditModel::colName);
    QTest::keyClick(Frame.Grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Local->Variable(0)->Expression(), QStringLiteral("5"));
    EXPECT_EQ(Cell(1, TVariableEditModel::colExpression), QStringLiteral("5"));
    EXPECT_EQ(Frame.Grid()->currentColumn(), int(TVariableEditModel::colExpression));
    QTest::keyClick(Frame.Grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Cell(1, TVariableEditModel::colExpression), QStringLiteral("57"));
    QTest::keyClick(Frame.Grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Cell(1, TVariableEditModel::colExpression), QStringLiteral("57")); // nothing left to redo
}

// The comment column fills the grid until the user sizes it; then the value column does,
// until the user sizes another column. The columns always fill the grid exactly.
TEST_F(EditFramesTest, TheStretchingColumnFollowsTheUsersSizing)
{
    QHeaderView *header = Frame.Grid()->horizontalHeader();
    const auto total = [header] {
        int w = 0;
        for (int c = 0; c < TVariableEditModel::ColumnCount; ++c)
            w += header->sectionSize(c);
        return w;
    };
    QTest::qWait(20);
    const int width = Frame.Grid()->viewport()->width();
    EXPECT_EQ(Frame.StretchColumn(), int(TVariableEditModel::colComment));
    EXPECT_EQ(total(), width);
    struct TCase {
        int Sized;
        int Stretching;
    };
    const TCase cases[] = {
        { TVariableEditModel::colComment, TVariableEditModel::colValue },
        { TVariableEditModel::colName, TVariableEditModel::colComment },
        { TVariableEditModel::colComment, TVariableEditModel::colValue },
        { TVariableEditModel::colValue, TVariableEditModel::colComment },
    };
    for (const TCase &c : cases) {
        header->resizeSection(c.Sized, 60);
        EXPECT_EQ(Frame.StretchColumn(), c.Stretching) << c.Sized;
        EXPECT_EQ(header->sectionSize(c.Sized), 60) << c.Sized;
        EXPECT_EQ(total(), width) << c.Sized;
    }
    // A wider frame widens the stretching column.
    const int before = header->sectionSize(Frame.StretchColumn());
    Frame.resize(Frame.width() + 100, Frame.height());
    QTest::qWait(20);
    EXPECT_EQ(header->sectionSize(Frame.StretchColumn()), before + 100);
}

TEST(EditFunctionsFrame, TheMemoHoldsTheLinesGiven)
{
    TFrEditFunctions frame;
    const QStringList lines { QStringLiteral("function Doppelt(X: Double): Double;"),
        QStringLiteral("begin { zweimal }"), QStringLiteral("  Result := X * 2;"), QStringLiteral("end;") };
    frame.SetFunctions(lines);
    EXPECT_EQ(frame.Functions(), lines);
    frame.SetFunctions({});
    EXPECT_TRUE(frame.Functions().isEmpty());
    EXPECT_TRUE(frame.FldFunctions()->toPlainText().isEmpty());
}

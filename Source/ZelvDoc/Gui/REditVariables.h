#pragma once
// The grid in which the user edits one variable list: row n shows variable n (name,
// expression in display form, comment, value), the last row takes a new variable. A
// cell's text is committed one second after the last keystroke, when another cell is
// chosen, when the grid is left and on Enter or Tab; committing an expression never
// creates the names it uses. Ctrl+Insert inserts a variable, Ctrl+Delete deletes one,
// Ctrl+Down adds one; the pop-up menu offers the same. A row dragged by its row header
// to another row moves the variable there. Outside the cell editor Ctrl+Z undoes the
// last committed cell and Ctrl+Y (or Ctrl+Shift+Z) redoes it. The comment column
// stretches to fill the grid; once the user sizes it, the value column stretches
// instead, until another column is sized. The grid follows the list's
// changes until the list is replaced, detached (null) or destroyed.
//
// Usage: frame->SetVariableList(&doc.Local()); the frame does not own the list.

#include "Common/Gui/RBaseFrame.h"
#include "ZelvDoc/OvVariableEditModel.h"

#include <QAction>

class QTableWidget;
class QModelIndex;
class QKeyEvent;

class TFrEditVariable : public TEkFrame
{
    Q_OBJECT
public:
    explicit TFrEditVariable(QWidget *parent = nullptr);
    ~TFrEditVariable() override;

    TVariableList *VariableList() const { return FModel.VariableList(); }
    void SetVariableList(TVariableList *Value) { FModel.SetVariableList(Value); }
    TVariableEditModel &Model() { return FModel; }
    QTableWidget *Grid() const { return FGrid; }
    QAction *ActAddRow() const { return FActAddRow; }
    QAction *ActInsertRow() const { return FActInsertRow; }
    QAction *ActDeleteRow() const { return FActDeleteRow; }

    // Closes the cell editor and commits the pending edit.
    void CancelEditMode();
    // The grid row (1 = the first variable) of the current cell, 0 without one.
    int CurrentRow() const;
    bool Editing() const;
    // The column that takes the width the others leave.
    int StretchColumn() const { return FStretchCol; }
    // Makes Col the column that takes the width the others leave.
    void SetStretchColumn(int Col)
    {
        FStretchCol = Col;
        Stretch();
    }

    void VisualStyleChanged() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class TVariableGridDelegate;
    void UpdateGrid();
    void UpdateActions();
    bool GridKey(QKeyEvent *Event);
    void Select(int Row, int Col);
    void EditorOpened(const QModelIndex &Index);
    void EditorClosed();
    void ColumnSized(int Col);
    void Stretch();

    TVariableEditModel FModel;
    QTableWidget *FGrid = nullptr;
    QAction *FActAddRow = nullptr;
    QAction *FActInsertRow = nullptr;
    QAction *FActDeleteRow = nullptr;
    int FEditorRow = -1;
    int FEditorCol = -1;
    int FDragRow = -1;
    bool FFilling = false;
    bool FStretching = false;
    int FStretchCol = TVariableEditModel::colComment;
};

#pragma once
// What the variables grid edits, without the grid: the rows of one variable list (row 0
// the header, row n variable n-1; columns "#", name, expression in display form,
// comment, value), the pending cell edit that is committed one second after the last
// keystroke (or earlier by the grid: leaving it, another cell, Enter), and the row
// operations. The grid refills itself when told through OnRefresh.

#include "Common/OvZelvDocVariables.h"

#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class TVariableEditModel : public QObject,
                           public virtual IVariableListChangeListener,
                           public virtual IDeleteListener
{
public:
    enum TColumn { colNumber = 0, colName = 1, colExpression = 2, colComment = 3, colValue = 4 };
    static constexpr int ColumnCount = 5;
    static constexpr int CommitDelayMs = 1000;

    explicit TVariableEditModel(QObject *AOwner = nullptr);
    ~TVariableEditModel() override;

    TVariableList *VariableList() const { return FVariableList.data(); }
    // Follows the list until replaced, detached (null) or destroyed.
    void SetVariableList(TVariableList *Value);

    // Count + 1, at least 2 (the header and one empty row).
    int RowCount() const;
    // The header texts in row 0; empty beyond the variables.
    QString CellText(int Row, int Col) const;
    // Columns 0 to 3 can be selected, the value cannot.
    static bool CanSelect(int Col) { return Col >= colNumber && Col <= colComment; }

    // The text of a cell changed in its editor: an edit of another cell is committed
    // first, and the commit timer starts again.
    void SetEditText(int Col, int Row, const QString &Text);
    bool HasPendingEdit() const { return FEditCol != 0; }
    // Commits the pending edit: in the row after the last variable an unnamed variable is
    // added first; an expression is evaluated at once without creating the names it uses.
    void CommitEdit();

    // Enter or Tab in the grid: commits, then answers the cell to go to. From the comment
    // or value column the name column of the next row, a row being added when on the
    // last one; from the other columns the next column of the row.
    struct TCell {
        int Row;
        int Col;
    };
    TCell CommitAndAdvance(int Row, int Col);

    // Answers the row to select (its name column).
    int AddRow();
    int InsertRow(int RowNr);
    void DeleteRow(int RowNr);
    void MoveRow(int FromRow, int ToRow);

    // The undo companion of the grid: every commit that changed a cell is a step.
    // Undoing writes the cell's former text back (and removes the variable the commit
    // created in the new row); redoing writes the text again. Row operations of the
    // grid keep the steps of the variables that stay; a change of the list from
    // elsewhere, or another list, ends the history (its rows may mean other variables).
    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // Answer the cell that changed; Row 0 when there was nothing to do.
    TCell Undo();
    TCell Redo();

    void BeginUpdate() { ++FUpdateCnt; }
    void EndUpdate();
    void Changed();

    // Called whenever the grid has to be refilled.
    std::function<void()> OnRefresh;
    // An edit the list cannot take (a name another variable of the list has), with the
    // reason; the cell keeps its old text.
    std::function<void(const QString &Reason)> OnRefused;
    // Every change the grid makes to the list (a committed cell that changed, a row
    // added, inserted, deleted or moved) runs inside this, when set: the owner of the
    // list makes each one step of its own undo.
    std::function<void(const std::function<void()> &Change)> ChangeStep;

    void VariableListChanged(TVariableList *List) override;
    // The watched list is being destroyed: the model lets it go.
    void ObjectDeleted(IInterface *Obj) override;

private:
    struct TUndoStep {
        TVariable *Variable; // compared only: freed variables drop their steps first
        int Col;
        QString OldText;
        QString NewText;
        bool Created; // the commit added the variable in the new row
    };
    TCell ApplyStep(TUndoStep &Step, bool Forward);
    void InChangeStep(const std::function<void()> &Change);
    void ClearHistory();
    void Detach();
    void Refresh();

    QPointer<TVariableList> FVariableList;
    int FUpdateCnt = 0;
    bool FModified = false;
    int FEditCol = 0;
    int FEditRow = 0;
    QString FEditText;
    QTimer FCommitTimer;
    std::vector<TUndoStep> FUndo;
    std::vector<TUndoStep> FRedo;
};

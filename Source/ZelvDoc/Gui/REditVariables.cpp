#include "ZelvDoc/Gui/REditVariables.h"

#include "Common/EkVisualStyle.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

// The cell editor of the grid: every keystroke goes to the model as the pending edit;
// the model, not the editor, writes the variable.
class TVariableGridDelegate : public QStyledItemDelegate
{
public:
    explicit TVariableGridDelegate(TFrEditVariable &Frame)
        : QStyledItemDelegate(&Frame)
        , FFrame(Frame)
    {
    }

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            const int row = Index.row() + 1;
            const int col = Index.column();
            TFrEditVariable *frame = &FFrame;
            QObject::connect(line, &QLineEdit::textEdited, line,
                [frame, row, col](const QString &Text) { frame->FModel.SetEditText(col, row, Text); });
        }
        FFrame.EditorOpened(Index);
        return editor;
    }
    void destroyEditor(QWidget *Editor, const QModelIndex &Index) const override
    {
        FFrame.EditorClosed();
        QStyledItemDelegate::destroyEditor(Editor, Index);
    }
    // Closing the editor commits the pending edit; the refill shows the result.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override
    {
        FFrame.FModel.CommitEdit();
    }

protected:
    // The grid's keys come before the editor's own handling of Enter and Tab.
    bool eventFilter(QObject *Editor, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress && FFrame.GridKey(static_cast<QKeyEvent *>(Event)))
            return true;
        return QStyledItemDelegate::eventFilter(Editor, Event);
    }

private:
    TFrEditVariable &FFrame;
};

namespace
{

class TEditVariableFilling
{
public:
    explicit TEditVariableFilling(bool &Flag)
        : FFlag(Flag)
    {
        FFlag = true;
    }
    ~TEditVariableFilling() { FFlag = false; }
    TEditVariableFilling(const TEditVariableFilling &) = delete;
    TEditVariableFilling &operator=(const TEditVariableFilling &) = delete;

private:
    bool &FFlag;
};

} // namespace

TFrEditVariable::TFrEditVariable(QWidget *parent)
    : TEkFrame(parent)
{
    setObjectName(QStringLiteral("FrEditVariable"));
    FGrid = new QTableWidget(this);
    FGrid->setObjectName(QStringLiteral("Grid"));
    FGrid->setColumnCount(TVariableEditModel::ColumnCount);
    QStringList headers;
    for (int c = 0; c < TVariableEditModel::ColumnCount; ++c)
        headers.append(FModel.CellText(0, c));
    FGrid->setHorizontalHeaderLabels(headers);
    // The row header is the handle by which a row is dragged to another place.
    FGrid->verticalHeader()->setMinimumWidth(12);
    FGrid->verticalHeader()->viewport()->installEventFilter(this);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    FGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    FGrid->setTabKeyNavigation(false);
    FGrid->setItemDelegate(new TVariableGridDelegate(*this));
    FGrid->installEventFilter(this);
    FGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // One column takes the width the others leave; which one follows the user's sizing.
    FGrid->horizontalHeader()->setStretchLastSection(false);
    FGrid->viewport()->installEventFilter(this);
    // The row header widens with the row numbers and narrows the grid after the
    // table has laid it out.
    connect(FGrid->verticalHeader(), &QHeaderView::geometriesChanged, this, &TFrEditVariable::Stretch,
        Qt::QueuedConnection);
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int Col, int, int) {
        if (!FStretching)
            ColumnSized(Col);
    });

    FActAddRow = new QAction(tr("neue Variable hinzufügen"), this);
    FActAddRow->setObjectName(QStringLiteral("actAddRow"));
    connect(FActAddRow, &QAction::triggered, this, [this] { Select(FModel.AddRow(), TVariableEditModel::colName); });
    FActInsertRow = new QAction(tr("neue Variable einfügen"), this);
    FActInsertRow->setObjectName(QStringLiteral("actInsertRow"));
    connect(FActInsertRow, &QAction::triggered, this,
        [this] { Select(FModel.InsertRow(CurrentRow()), TVariableEditModel::colName); });
    FActDeleteRow = new QAction(tr("Variable löschen"), this);
    FActDeleteRow->setObjectName(QStringLiteral("actDeleteRow"));
    connect(FActDeleteRow, &QAction::triggered, this, [this] {
        if (Editing())
            CancelEditMode();
        if (CurrentRow() >= 1 && VariableList() && CurrentRow() <= VariableList()->Count())
            FModel.DeleteRow(CurrentRow());
    });
    // Del in the grid deletes the variable (a cell being edited keeps its Del).
    FActDeleteRow->setShortcut(QKeySequence(QKeySequence::Delete));
    FActDeleteRow->setShortcutContext(Qt::WidgetShortcut);
    FGrid->addActions({ FActAddRow, FActInsertRow, FActDeleteRow });

    connect(FGrid, &QTableWidget::currentCellChanged, this, [this](int Row, int Col, int, int) {
        if (FFilling)
            return;
        // The value cannot be chosen; every choice commits and refreshes.
        if (Col == TVariableEditModel::colValue && Row >= 0) {
            FGrid->setCurrentCell(Row, TVariableEditModel::colComment);
            return;
        }
        FModel.CommitEdit();
        UpdateGrid();
        UpdateActions();
    });

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(FGrid);

    FModel.OnRefresh = [this] { UpdateGrid(); };
    FModel.OnRefused = [this](const QString &Reason) { QMessageBox::warning(this, QString(), Reason); };
    UpdateGrid();
    VisualStyleChanged();
}

TFrEditVariable::~TFrEditVariable()
{
    // The grid goes first: closing an open cell editor still reaches the model.
    FModel.OnRefresh = nullptr;
    FModel.OnRefused = nullptr;
    QTableWidget *grid = std::exchange(FGrid, nullptr);
    delete grid;
}

void TFrEditVariable::VisualStyleChanged()
{
    AdjustVisualStyle(FGrid);
}

int TFrEditVariable::CurrentRow() const
{
    return FGrid->currentRow() + 1;
}

bool TFrEditVariable::Editing() const
{
    return FEditorRow >= 0;
}

void TFrEditVariable::EditorOpened(const QModelIndex &Index)
{
    FEditorRow = Index.row();
    FEditorCol = Index.column();
    UpdateActions();
}

void TFrEditVariable::EditorClosed()
{
    FEditorRow = FEditorCol = -1;
    if (FGrid)
        UpdateActions();
}

void TFrEditVariable::CancelEditMode()
{
    if (Editing()) {
        // Moving the current index away and back closes the editor through the
        // delegate, which commits.
        const int row = FGrid->currentRow();
        const int col = FGrid->currentColumn();
        FGrid->setCurrentIndex(QModelIndex());
        FGrid->setCurrentCell(row, col);
    }
    FModel.CommitEdit();
}

void TFrEditVariable::ColumnSized(int Col)
{
    FStretchCol = Col == TVariableEditModel::colComment ? TVariableEditModel::colValue
                                                        : TVariableEditModel::colComment;
    Stretch();
}

void TFrEditVariable::Stretch()
{
    if (!FGrid || FStretching)
        return;
    FStretching = true;
    QHeaderView *header = FGrid->horizontalHeader();
    int others = 0;
    for (int c = 0; c < TVariableEditModel::ColumnCount; ++c)
        if (c != FStretchCol)
            others += header->sectionSize(c);
    header->resizeSection(FStretchCol, std::max(header->minimumSectionSize(), FGrid->viewport()->width() - others));
    FStretching = false;
}

void TFrEditVariable::Select(int Row, int Col)
{
    UpdateGrid();
    FGrid->setCurrentCell(Row - 1, Col);
    FGrid->setFocus();
}

void TFrEditVariable::UpdateGrid()
{
    // Removing the current row moves the current cell, which refreshes again: not
    // while the grid is being filled.
    if (FFilling)
        return;
    const TEditVariableFilling filling(FFilling);
    const int rows = FModel.RowCount() - 1;
    FGrid->setRowCount(rows);
    FGrid->setVerticalHeaderLabels(QStringList(rows, QString()));
    const QSignalBlocker block(FGrid);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < TVariableEditModel::ColumnCount; ++c) {
            // The cell being edited keeps what the user typed.
            if (r == FEditorRow && c == FEditorCol)
                continue;
            QTableWidgetItem *item = FGrid->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                Qt::ItemFlags flags = Qt::ItemIsEnabled;
                if (TVariableEditModel::CanSelect(c))
                    flags |= Qt::ItemIsSelectable;
                if (c >= TVariableEditModel::colName && c <= TVariableEditModel::colComment)
                    flags |= Qt::ItemIsEditable;
                item->setFlags(flags);
                FGrid->setItem(r, c, item);
            }
            item->setText(FModel.CellText(r + 1, c));
        }
    }
    UpdateActions();
}

void TFrEditVariable::UpdateActions()
{
    TVariableList *list = VariableList();
    const int row = CurrentRow();
    const bool onVariable = list && row >= 1 && row <= list->Count();
    FActAddRow->setEnabled(list && !Editing());
    FActInsertRow->setEnabled(!Editing() && onVariable);
    FActDeleteRow->setEnabled(onVariable);
    FActDeleteRow->setText(onVariable ? tr("Variable \"%1\" löschen").arg(list->Variable(row - 1)->Name())
                                      : tr("Variable löschen"));
}

bool TFrEditVariable::GridKey(QKeyEvent *Event)
{
    const int row = CurrentRow();
    const int col = FGrid->currentColumn();
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
    const int key = Event->key();
    // In the cell editor the editor's own undo works on the text being typed.
    const bool undo = key == Qt::Key_Z && mods == Qt::ControlModifier;
    const bool redo = (key == Qt::Key_Y && mods == Qt::ControlModifier)
        || (key == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
    if ((undo || redo) && !Editing()) {
        const TVariableEditModel::TCell cell = undo ? FModel.Undo() : FModel.Redo();
        if (cell.Row > 0)
            Select(cell.Row, cell.Col);
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) && mods == Qt::NoModifier) {
        if (row < 1)
            return false;
        if (Editing())
            CancelEditMode();
        const TVariableEditModel::TCell next = FModel.CommitAndAdvance(row, std::max(col, 0));
        Select(next.Row, next.Col);
        return true;
    }
    if (mods != Qt::ControlModifier)
        return false;
    switch (key) {
    case Qt::Key_Insert:
        CancelEditMode();
        Select(FModel.InsertRow(std::max(row, 1)), TVariableEditModel::colName);
        return true;
    case Qt::Key_Delete:
        CancelEditMode();
        if (VariableList() && row >= 1 && row <= VariableList()->Count())
            FModel.DeleteRow(row);
        return true;
    case Qt::Key_Down:
        CancelEditMode();
        Select(FModel.AddRow(), TVariableEditModel::colName);
        return true;
    default:
        return false;
    }
}

bool TFrEditVariable::eventFilter(QObject *Watched, QEvent *Event)
{
    if (!FGrid)
        return false;
    if (Watched == FGrid->verticalHeader()->viewport()) {
        if (Event->type() == QEvent::MouseButtonPress) {
            FDragRow = FGrid->verticalHeader()->logicalIndexAt(static_cast<QMouseEvent *>(Event)->position().toPoint());
        } else if (Event->type() == QEvent::MouseButtonRelease && FDragRow >= 0) {
            const int from = std::exchange(FDragRow, -1);
            const int to = FGrid->verticalHeader()->logicalIndexAt(static_cast<QMouseEvent *>(Event)->position().toPoint());
            TVariableList *list = VariableList();
            if (list && to >= 0 && to != from && from < list->Count() && to < list->Count()) {
                CancelEditMode();
                const int col = std::max(FGrid->currentColumn(), int(TVariableEditModel::colName));
                FModel.MoveRow(from + 1, to + 1);
                Select(to + 1, col);
            }
        }
        return false;
    }
    if (Watched == FGrid->viewport()) {
        if (Event->type() == QEvent::Resize)
            Stretch();
        return false;
    }
    if (Event->type() == QEvent::KeyPress && GridKey(static_cast<QKeyEvent *>(Event)))
        return true;
    // Leaving the grid commits.
    if (Watched == FGrid && Event->type() == QEvent::FocusOut && !Editing())
        FModel.CommitEdit();
    return TEkFrame::eventFilter(Watched, Event);
}

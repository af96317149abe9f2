#include "OvVariableEditModel.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{

QString VariableEditHeader(int Col)
{
    switch (Col) {
    case TVariableEditModel::colNumber:
        return QStringLiteral("#");
    case TVariableEditModel::colName:
        return QCoreApplication::translate("TFrEditVariable", "Name");
    case TVariableEditModel::colExpression:
        return QCoreApplication::translate("TFrEditVariable", "Ausdruck");
    case TVariableEditModel::colComment:
        return QCoreApplication::translate("TFrEditVariable", "Kommentar");
    case TVariableEditModel::colValue:
        return QCoreApplication::translate("TFrEditVariable", "Wert");
    default:
        return {};
    }
}

// Keeps a list from creating the names an expression uses while it lives.
class TVariableEditNoAutoCreation
{
public:
    explicit TVariableEditNoAutoCreation(TVariableList &List)
        : FList(List)
    {
        FList.DisableAutoCreation();
    }
    ~TVariableEditNoAutoCreation() { FList.EnableAutoCreation(); }
    TVariableEditNoAutoCreation(const TVariableEditNoAutoCreation &) = delete;
    TVariableEditNoAutoCreation &operator=(const TVariableEditNoAutoCreation &) = delete;

private:
    TVariableList &FList;
};

// The update bracket of the model as a scope.
class TVariableEditUpdate
{
public:
    explicit TVariableEditUpdate(TVariableEditModel &Model)
        : FModel(Model)
    {
        FModel.BeginUpdate();
    }
    ~TVariableEditUpdate() { FModel.EndUpdate(); }
    TVariableEditUpdate(const TVariableEditUpdate &) = delete;
    TVariableEditUpdate &operator=(const TVariableEditUpdate &) = delete;

private:
    TVariableEditModel &FModel;
};

// Writes the text of an editable column into a variable; an expression is evaluated at
// once without creating the names it uses (the value then shows the text).
void VariableEditWriteCell(TVariableList &List, TVariable &V, int Col, const QString &Text)
{
    switch (Col) {
    case TVariableEditModel::colName:
        V.SetName(Text);
        break;
    case TVariableEditModel::colExpression: {
        V.SetEditExpression(Text);
        const TVariableEditNoAutoCreation noCreation(List);
        try {
            V.Evaluate();
        } catch (const Exception &) {
            // A circular reference: the value hint tells it; the grid must not stop.
        }
        break;
    }
    case TVariableEditModel::colComment:
        V.SetComment(Text);
        break;
    default:
        break;
    }
}

} // namespace

TVariableEditModel::TVariableEditModel(QObject *AOwner)
    : QObject(AOwner)
{
    FCommitTimer.setSingleShot(true);
    FCommitTimer.setInterval(CommitDelayMs);
    connect(&FCommitTimer, &QTimer::timeout, this, [this] { CommitEdit(); });
}

TVariableEditModel::~TVariableEditModel()
{
    Detach();
}

void TVariableEditModel::Detach()
{
    if (FVariableList)
        FVariableList->DeregisterNotify(this);
    FVariableList = nullptr;
}

void TVariableEditModel::SetVariableList(TVariableList *Value)
{
    if (Value == FVariableList.data())
        return;
    TVariableEditUpdate update(*this);
    ClearHistory();
    Detach();
    FVariableList = Value;
    if (Value)
        Value->RegisterNotify(this);
    Changed();
}

int TVariableEditModel::RowCount() const
{
    const int count = FVariableList ? FVariableList->Count() : 0;
    return count > 0 ? count + 1 : 2;
}

QString TVariableEditModel::CellText(int Row, int Col) const
{
    if (Row == 0)
        return VariableEditHeader(Col);
    if (!FVariableList || Row < 1 || Row > FVariableList->Count())
        return {};
    TVariable *v = FVariableList->Variable(Row - 1);
    switch (Col) {
    case colNumber:
        return QString::number(Row);
    case colName:
        return v->Name();
    case colExpression:
        return v->EditExpression();
    case colComment:
        return v->Comment();
    case colValue: {
        // A failed expression says why, as the structure tree marks its items, instead
        // of showing its own text as if that were the value.
        const QString hint = v->ValueHint();
        return v->EvaluationError().isEmpty() ? hint : QStringLiteral("<%1>").arg(v->EvaluationError());
    }
    default:
        return {};
    }
}

void TVariableEditModel::SetEditText(int Col, int Row, const QString &Text)
{
    FCommitTimer.stop();
    if (HasPendingEdit() && (Col != FEditCol || Row != FEditRow))
        CommitEdit();
    FEditCol = Col;
    FEditRow = Row;
    FEditText = Text;
    FCommitTimer.start();
}

void TVariableEditModel::CommitEdit()
{
    FCommitTimer.stop();
    if (!FVariableList || !HasPendingEdit())
        return;
    TVariableList &list = *FVariableList;
    const int col = FEditCol;
    const int row = FEditRow;
    const QString text = FEditText;
    FEditCol = 0;
    FEditRow = 0;
    FEditText.clear();
    if (row < 1 || row > list.Count() + 1)
        return;
    // A cell that keeps its text changes nothing and makes no step.
    if (row <= list.Count() && CellText(row, col) == text)
        return;
    // A rename to a name the list has would make two variables of one name, and every
    // reader would take the first.
    if (col == colName && row <= list.Count() && !text.trimmed().isEmpty()
        && list.FindByKey(TVariableList::NormalizeName(text), list.Variable(row - 1))) {
        Refresh();
        if (OnRefused)
            OnRefused(QCoreApplication::translate("TVariableEditModel", "Eine Variable \"%1\" gibt es schon.")
                          .arg(text.trimmed()));
        return;
    }
    InChangeStep([&] {
        TVariableEditUpdate update(*this);
        // The row after the last one gets a new variable, or the unnamed one the list
        // already holds (the list keeps one of a name): the edit goes where the list put it.
        const int before = list.Count();
        const int index = row == before + 1 ? list.Add(QString(), QString(), QString()) : row - 1;
        const bool created = list.Count() > before;
        TVariable *v = list.Variable(index);
        const QString old = CellText(index + 1, col);
        VariableEditWriteCell(list, *v, col, text);
        if (col >= colName && col <= colComment && (created || old != text)) {
            FUndo.push_back({ v, col, old, text, created });
            FRedo.clear();
        }
        Changed();
    });
}

void TVariableEditModel::InChangeStep(const std::function<void()> &Change)
{
    if (ChangeStep)
        ChangeStep(Change);
    else
        Change();
}

TVariableEditModel::TCell TVariableEditModel::ApplyStep(TUndoStep &Step, bool Forward)
{
    TVariableList &list = *FVariableList;
    if (Forward && Step.Created) {
        // The variable the step created was removed by its undo: a new one takes its
        // place, also in the steps still to be redone.
        const int before = list.Count();
        TVariable *fresh = list.Variable(list.Add(QString(), QString(), QString()));
        for (TUndoStep &s : FRedo)
            if (s.Variable == Step.Variable)
                s.Variable = fresh;
        Step.Variable = fresh;
        Step.Created = list.Count() > before;
    }
    const int index = list.IndexOf(Step.Variable);
    if (index < 0)
        return { 0, 0 };
    if (!Forward && Step.Created) {
        list.Delete(index);
        return { std::min(index + 1, std::max(list.Count(), 1)), Step.Col };
    }
    VariableEditWriteCell(list, *Step.Variable, Step.Col, Forward ? Step.NewText : Step.OldText);
    return { index + 1, Step.Col };
}

TVariableEditModel::TCell TVariableEditModel::Undo()
{
    CommitEdit();
    if (!FVariableList || FUndo.empty())
        return { 0, 0 };
    TVariableEditUpdate update(*this);
    TUndoStep step = FUndo.back();
    FUndo.pop_back();
    const TCell cell = ApplyStep(step, false);
    FRedo.push_back(step);
    Changed();
    return cell;
}

TVariableEditModel::TCell TVariableEditModel::Redo()
{
    CommitEdit();
    if (!FVariableList || FRedo.empty())
        return { 0, 0 };
    TVariableEditUpdate update(*this);
    TUndoStep step = FRedo.back();
    FRedo.pop_back();
    const TCell cell = ApplyStep(step, true);
    FUndo.push_back(step);
    Changed();
    return cell;
}

void TVariableEditModel::ClearHistory()
{
    FUndo.clear();
    FRedo.clear();
}

TVariableEditModel::TCell TVariableEditModel::CommitAndAdvance(int Row, int Col)
{
    CommitEdit();
    if (Col < colComment)
        return { Row, Col + 1 };
    if (Row >= RowCount() - 1)
        return { AddRow(), colName };
    return { Row + 1, colName };
}

int TVariableEditModel::AddRow()
{
    if (!FVariableList)
        return 1;
    int index = 0;
    InChangeStep([&] {
        TVariableEditUpdate update(*this);
        FRedo.clear();
        index = FVariableList->Add(QString(), QString(), QString());
        Changed();
    });
    return index + 1;
}

int TVariableEditModel::InsertRow(int RowNr)
{
    if (!FVariableList)
        return RowNr;
    InChangeStep([&] {
        TVariableEditUpdate update(*this);
        FRedo.clear();
        FVariableList->Insert(qBound(0, RowNr - 1, FVariableList->Count()), QString(), QString(), QString());
        Changed();
    });
    return RowNr;
}

void TVariableEditModel::DeleteRow(int RowNr)
{
    if (!FVariableList || FVariableList->Count() == 0)
        return;
    InChangeStep([&] {
        TVariableEditUpdate update(*this);
        // The steps of the deleted variable go with it.
        const TVariable *gone = FVariableList->Variable(RowNr - 1);
        std::erase_if(FUndo, [gone](const TUndoStep &S) { return S.Variable == gone; });
        FRedo.clear();
        FVariableList->Delete(RowNr - 1);
        Changed();
    });
}

void TVariableEditModel::MoveRow(int FromRow, int ToRow)
{
    if (!FVariableList)
        return;
    InChangeStep([&] {
        TVariableEditUpdate update(*this);
        FRedo.clear();
        FVariableList->MoveIndex(FromRow - 1, ToRow - 1);
        Changed();
    });
}

void TVariableEditModel::EndUpdate()
{
    if (--FUpdateCnt == 0 && FModified)
        Refresh();
}

void TVariableEditModel::Changed()
{
    FModified = true;
    if (FUpdateCnt == 0)
        Refresh();
}

void TVariableEditModel::Refresh()
{
    FModified = false;
    if (OnRefresh)
        OnRefresh();
}

void TVariableEditModel::VariableListChanged(TVariableList *)
{
    // Our own changes arrive inside the update bracket.
    if (FUpdateCnt == 0)
        ClearHistory();
    Changed();
}

void TVariableEditModel::ObjectDeleted(IInterface *Obj)
{
    if (!FVariableList || Obj != static_cast<IEvaluator *>(FVariableList.data()))
        return;
    FCommitTimer.stop();
    FEditCol = 0;
    FEditRow = 0;
    FEditText.clear();
    ClearHistory();
    Detach();
    Changed();
}

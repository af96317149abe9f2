#include "Nesting/Gui/REditorNesting.h"

#include "Common/EkClasses.h"
#include "Common/EkInifilesExt.h"
#include "Common/OvCountLimits.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/OvEditorSidePanes.h"
#include "Editor/REditorPanel.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Nesting/Gui/OvPartListDialog.h"
#include "Nesting/OvCutListFiles.h"
#include "Nesting/OvCutPlanResolver.h"
#include "Nesting/OvMaterialList.h"
#include "Nesting/OvNestingHandler.h"
#include "Platform/OvModuleStubs.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QThreadPool>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <atomic>
#include <cmath>
#include <optional>

namespace
{

// The grid takes dropped files from the file list (or any file manager) as documents.
class TNestingPartGrid : public QTableWidget
{
public:
    TNestingPartGrid(
        int Rows, int Columns, QWidget *Parent, std::function<int(const QStringList &, int)> OnDrop)
        : QTableWidget(Rows, Columns, Parent)
        , FOnDrop(std::move(OnDrop))
    {
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
    }

    // Takes the text of an open cell editor into its cell and closes the editor.
    void EndEdit()
    {
        QWidget *editor = QApplication::focusWidget();
        if (state() != EditingState || !editor || !viewport()->isAncestorOf(editor))
            return;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *Event) override
    {
        if (Event->mimeData()->hasUrls())
            Event->acceptProposedAction();
        else
            QTableWidget::dragEnterEvent(Event);
    }
    void dragMoveEvent(QDragMoveEvent *Event) override
    {
        if (Event->mimeData()->hasUrls())
            Event->acceptProposedAction();
        else
            QTableWidget::dragMoveEvent(Event);
    }
    void dropEvent(QDropEvent *Event) override
    {
        if (!Event->mimeData()->hasUrls())
            return QTableWidget::dropEvent(Event);
        QStringList files;
        for (const QUrl &url : Event->mimeData()->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
        FOnDrop(files, rowAt(Event->position().toPoint().y()));
        Event->acceptProposedAction();
    }

private:
    std::function<int(const QStringList &, int)> FOnDrop;
};

// The value of a count or size cell as typed (a point or the locale's decimal sign).
std::optional<double> NestingCellNumber(const QString &Text)
{
    bool ok = false;
    double v = Text.trimmed().toDouble(&ok);
    if (!ok)
        v = QLocale().toDouble(Text.trimmed(), &ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// Why the text of a count or size cell cannot stand, naming the field; empty when it can
// (an empty cell too). A count is a whole number from 1, a size a number from 0 to the
// largest board.
QString NestingCellProblem(int Column, const QString &Field, const QString &Text)
{
    const QString text = Text.trimmed();
    if (text.isEmpty())
        return {};
    if (Column == TFrEditorNesting::colRequired) {
        bool ok = false;
        const qint64 count = text.toLongLong(&ok);
        if (ok && count >= 1 && count <= cMaxRepeatCount)
            return {};
        return QCoreApplication::translate("TFrEditorNesting", "%1: \"%2\" ist keine ganze Zahl von 1 bis %3")
            .arg(Field, text)
            .arg(cMaxRepeatCount);
    }
    if (Column >= TFrEditorNesting::colLeng && Column <= TFrEditorNesting::colThickness) {
        const std::optional<double> v = NestingCellNumber(text);
        if (v && *v >= 0 && *v <= cMaxBoardSize)
            return {};
        return QCoreApplication::translate("TFrEditorNesting", "%1: \"%2\" ist keine Zahl von 0 bis %3 mm")
            .arg(Field, text)
            .arg(cMaxBoardSize);
    }
    return {};
}

// Material and grain are picked from lists (typing completes); the count and the sizes
// are typed as text and checked when the cell takes them: a text that is no count or
// size is refused with the field named, and the cell keeps what it had (nothing typed is
// changed into something else). The other columns are plain text.
class TNestingGridDelegate : public QStyledItemDelegate
{
public:
    TNestingGridDelegate(QObject *Parent, std::function<QStringList(int Column)> Items,
        std::function<void(int Column, const QString &Text)> Refused)
        : QStyledItemDelegate(Parent)
        , FItems(std::move(Items))
        , FRefused(std::move(Refused))
    {
    }

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option,
        const QModelIndex &Index) const override
    {
        if (Index.column() == TFrEditorNesting::colMaterial
            || Index.column() == TFrEditorNesting::colGrain) {
            auto *combo = new QComboBox(Parent);
            combo->setEditable(true);
            combo->addItems(FItems(Index.column()));
            return combo;
        }
        return QStyledItemDelegate::createEditor(Parent, Option, Index);
    }

    void setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const override
    {
        const int column = Index.column();
        if (column >= TFrEditorNesting::colRequired && column <= TFrEditorNesting::colThickness)
            if (auto *edit = qobject_cast<QLineEdit *>(Editor)) {
                const QString field = Model->headerData(column, Qt::Horizontal).toString();
                if (!NestingCellProblem(column, field, edit->text()).isEmpty()) {
                    FRefused(column, edit->text());
                    return;
                }
            }
        QStyledItemDelegate::setModelData(Editor, Model, Index);
    }

private:
    std::function<QStringList(int)> FItems;
    std::function<void(int, const QString &)> FRefused;
};

// The parts of any cut list element, in the order the lists, trees and nested parts hold them.
void CollectNestingGridParts(TCutBase &Element, const std::function<void(const TCutPart &)> &Add)
{
    if (auto *part = dynamic_cast<TCutPart *>(&Element))
        return Add(*part);
    if (auto *plan = dynamic_cast<TCutPlan *>(&Element)) {
        if (plan->CutTree())
            CollectNestingGridParts(*plan->CutTree(), Add);
        return;
    }
    if (auto *tree = dynamic_cast<TCutTree *>(&Element)) {
        if (tree->RootNode())
            CollectNestingGridParts(*tree->RootNode(), Add);
        return;
    }
    if (auto *node = dynamic_cast<TCutNode *>(&Element)) {
        if (node->Part())
            CollectNestingGridParts(*node->Part(), Add);
        if (node->LeftNode())
            CollectNestingGridParts(*node->LeftNode(), Add);
        if (node->RightNode())
            CollectNestingGridParts(*node->RightNode(), Add);
        return;
    }
    if (auto *nested = dynamic_cast<TCutNestedParts *>(&Element)) {
        for (int i = 0; i < nested->Count(); ++i)
            CollectNestingGridParts(*nested->Items(i), Add);
        return;
    }
    if (auto *item = dynamic_cast<TCutNestedPart *>(&Element)) {
        if (item->Part())
            CollectNestingGridParts(*item->Part(), Add);
        return;
    }
    if (auto *list = dynamic_cast<TCutBaseList *>(&Element)) {
        for (int i = 0; i < list->Count(); ++i)
            CollectNestingGridParts(*list->Items(i), Add);
        return;
    }
    throw Exception(QStringLiteral("Unbekanntes Element %1").arg(ClassName(Element)));
}

QString NestingFloatText(Extended Value)
{
    return QString::asprintf("%6.1f", static_cast<double>(Value)).trimmed();
}

// The sheet documents a solution writes: the stem and the number of each sheet with a tree.
QStringList NestingSheetNames(const TCutSolution &Solution, const QString &Stem)
{
    QStringList names;
    for (int m = 0; m < Solution.MaterialCount(); ++m) {
        const TCutPlanList *list = Solution.GetMaterial(m);
        for (int s = 0; s < list->Count(); ++s)
            if (list->GetPlans(s)->CutTree())
                names << QFileInfo(
                    Stem + QString::number(names.size() + 1) + QStringLiteral(".ldf"))
                             .absoluteFilePath();
    }
    return names;
}

// Every part a solution left out, with its size, material and why; empty when none.
QString NestingIgnoredText(const TCutSolution &Solution)
{
    QStringList lines;
    for (int m = 0; m < Solution.MaterialCount(); ++m) {
        TCutPlanList *list = Solution.GetMaterial(m);
        for (int p = 0; list && p < list->IgnoredCount(); ++p) {
            const TCutPart *part = list->IgnoredList()->GetParts(p);
            lines << QCoreApplication::translate("TFrEditorNesting",
                         "%1 × %2 (%3 × %4 mm, %5): passt auf keine Platte dieses Materials")
                         .arg(part->Needed())
                         .arg(part->Name(), NestingFloatText(part->Leng()), NestingFloatText(part->Width()),
                             part->Material().isEmpty() ? list->Material() : part->Material());
        }
    }
    if (lines.isEmpty())
        return QString();
    return QCoreApplication::translate("TFrEditorNesting", "Diese Teile wurden nicht verschachtelt:\n%1")
        .arg(lines.join(QLatin1Char('\n')));
}

// The parts for which the material list holds no sheet of their material and thickness
// (a part without a material among them): they are nested on the default sheet of the
// nesting settings, whose size the user would else not know the origin of. Empty when
// every part has its sheet.
QString NestingDefaultSheetText(const TCutPartList &Parts, const TCutStockList &Stock, const TCutConfig &Config)
{
    QStringList lines;
    for (int p = 0; p < Parts.Count(); ++p) {
        const TCutPart *part = Parts.GetParts(p);
        bool stocked = false;
        for (int s = 0; s < Stock.Count() && !stocked; ++s) {
            const TCutStockItem *item = Stock.GetParts(s);
            stocked = item && !part->Material().isEmpty() && item->IsSheetOf(part->Material(), part->Thickness());
        }
        if (!stocked)
            lines << QCoreApplication::translate("TFrEditorNesting", "%1 × %2 (%3, %4 mm)")
                         .arg(part->Needed())
                         .arg(part->Name(),
                             part->Material().isEmpty() ? QCoreApplication::translate("TFrEditorNesting", "ohne Material")
                                                        : part->Material(),
                             NestingFloatText(part->Thickness()));
    }
    if (lines.isEmpty())
        return QString();
    return QCoreApplication::translate("TFrEditorNesting",
        "Für diese Teile hat die Materialliste keine Platte ihres Materials und ihrer Dicke; sie "
        "liegen auf der Vorgabeplatte %1 × %2 mm der Einstellungen (Seite Nesting):\n%3")
        .arg(NestingFloatText(Config.DefDimX), NestingFloatText(Config.DefDimY), lines.join(QLatin1Char('\n')));
}

QString NestingStem(const QString &FileName)
{
    const QFileInfo info(FileName);
    return info.dir().filePath(info.completeBaseName());
}

} // namespace

// The work of one nesting: its own copies, so the grid stays editable meanwhile.
struct TFrEditorNesting::TNestingJob {
    TCutConfig Config;
    TCutStockList Stock;
    TCutPartList Parts;
    TCutSolution Solution;
    QString FileName;
    QString Error;
    // The parts nested on the default sheet, told when the nesting is done.
    QString DefaultSheet;
    std::atomic<bool> Stop { false };
    std::atomic<bool> Finished { false };
};

TFrEditorNesting::TFrEditorNesting(QWidget *AOwner)
    // Wide enough for the part list's columns and the tool bar beside the drawing.
    : TFrBaseEditorFrame(AOwner, 640)
    , FGrainStrings { QStringLiteral("keine"), QStringLiteral("längs"), QStringLiteral("quer") }
{
    setObjectName(QStringLiteral("FrEditorNesting"));
    FHooks.FileDialog = [this](const QString &Preset, bool Save) {
        const std::unique_ptr<QFileDialog> dialog = MakePartListDialog(
            this, Preset, Save, GlbCfgPathes() ? GlbCfgPathes()->FullLdfDir() : QString());
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return QString();
        return dialog->selectedFiles().constFirst();
    };
    FHooks.Ask = [this](const QString &Text, QMessageBox::StandardButtons Buttons) {
        return QMessageBox::question(this, windowTitle(), Text, Buttons);
    };
    FHooks.Message
        = [this](const QString &Text) { QMessageBox::information(this, windowTitle(), Text); };
    FHooks.Error = [this](const QString &Text) { QMessageBox::critical(this, windowTitle(), Text); };
    FHooks.OpenDocuments = [](const QString &FileName, const QStringList &Files) {
        if (TdmOrvanoEditor *editor = TdmOrvanoEditor::Instance())
            editor->TryLoadMultiFiles(FileName, Files);
    };
    FHooks.CloseDocuments = [](const QStringList &Files) {
        TdmOrvanoEditor *editor = TdmOrvanoEditor::Instance();
        return !editor || editor->CloseTabsOf(Files);
    };
    FHooks.Nest = [](const TCutConfig &Config, TCutStockList *Stock, TCutPartList &Parts,
                      TCutSolution &Solution, const TCheckTerminate &CheckTerminate) {
        TNestingHandler::HandlePartList(Config, Stock, Parts, Solution, CheckTerminate);
    };
    if (TGlbCfgPathes *pathes = GlbCfgPathes())
        FStockFileName = pathes->FullCutStockFileName();
    FMaterialList = std::make_unique<TMaterialList>(GlbCfgPathes(), GlbCfgNesting(), GlbCfgBackup());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgcNesting"));
    layout->addWidget(pages);
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tbsPartList"));
    pages->addTab(page, tr("Teileliste"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto *toolBar = new QToolBar(page);
    toolBar->setObjectName(QStringLiteral("tlbNesting"));
    pageLayout->addWidget(toolBar);

    FHorzSplitter = new QSplitter(Qt::Vertical, page);
    FHorzSplitter->setObjectName(QStringLiteral("HorzSplitter"));
    pageLayout->addWidget(FHorzSplitter);
    FSheetNote = new QLabel(page);
    FSheetNote->setObjectName(QStringLiteral("lblSheetNote"));
    FSheetNote->setWordWrap(true);
    FSheetNote->hide();
    pageLayout->addWidget(FSheetNote);
    FGrid = new TNestingPartGrid(1, colCount, FHorzSplitter,
        [this](const QStringList &Files, int Row) { return DropFiles(Files, Row); });
    FGrid->setObjectName(QStringLiteral("grdParts"));
    FGrid->setHorizontalHeaderLabels({ QString(), tr("Name"), tr("Anzahl"),
        tr("Länge"), tr("Breite"), tr("Dicke"),
        tr("Material"), tr("Maserung"), tr("Teileprogramm") });
    FGrid->verticalHeader()->hide();
    FGrid->setItemDelegate(new TNestingGridDelegate(
        FGrid,
        [this](int Column) {
            QStringList items;
            if (Column == colGrain)
                items = FGrainStrings;
            else if (Column == colMaterial)
                FMaterialList->LoadNames(items);
            return items;
        },
        [this](int Column, const QString &Text) {
            // Told once the editor has closed: a box while the cell takes its text would
            // take the focus from the editor that is closing.
            const QString problem = NestingCellProblem(Column, ColumnCaption(Column), Text);
            QMetaObject::invokeMethod(
                this, [this, problem] { ShowError(problem); }, Qt::QueuedConnection);
        }));
    connect(FGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *Item) {
        if (Item->column() != colNr)
            CellChanged(Item->row(), Item->column());
    });

    FVertSplitter = new QSplitter(Qt::Horizontal, FHorzSplitter);
    FVertSplitter->setObjectName(QStringLiteral("VertSplitter"));
    FTreeModel = new QFileSystemModel(this);
    FTreeModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    FListModel = new QFileSystemModel(this);
    FListModel->setFilter(QDir::Files);
    FListModel->setNameFilterDisables(false);
    FListModel->setNameFilters(
        FileFilterList().ImportMask().split(QLatin1Char(';'), Qt::SkipEmptyParts));
    FTree = new QTreeView(FVertSplitter);
    FTree->setObjectName(QStringLiteral("shtExplorer"));
    FTree->setModel(FTreeModel);
    for (int c = 1; c < FTreeModel->columnCount(); ++c)
        FTree->hideColumn(c);
    FList = new QListView(FVertSplitter);
    FList->setObjectName(QStringLiteral("shlExplorer"));
    FList->setModel(FListModel);
    FList->setDragEnabled(true);
    FList->setDragDropMode(QAbstractItemView::DragOnly);
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(FTree, &QTreeView::clicked, this, [this](const QModelIndex &Index) {
        FList->setRootIndex(FListModel->setRootPath(FTreeModel->filePath(Index)));
    });
    const QString docs = GlbCfgPathes() ? GlbCfgPathes()->FullLdfDir() : QString();
    if (!docs.isEmpty()) {
        // The tree starts at the documents folder, the list shows its files.
        FTree->setRootIndex(FTreeModel->setRootPath(docs));
        FList->setRootIndex(FListModel->setRootPath(docs));
    }

    BuildActions();
    for (QAction *a : actions())
        toolBar->addAction(a);
    ClearGrid(); // the grid starts empty
    UpdateCaption();
}

TFrEditorNesting::~TFrEditorNesting()
{
    // A nesting still running is stopped and waited for: its result goes nowhere.
    if (FRunning) {
        FRunning->Stop = true;
        while (!FRunning->Finished)
            QThread::msleep(5);
    }
}

void TFrEditorNesting::BuildActions()
{
    const struct {
        const char *Name;
        QString Caption;
        QString Hint;
        std::function<void()> Run;
    } items[] = {
        { "actFileNew", tr("Neu"), tr("Neue Teileliste anlegen"),
            [this] { FileNew(); } },
        { "actFileOpen", tr("Öffnen"), tr("Vorhandene Teileliste öffnen"),
            [this] { FileOpen(); } },
        { "actFileSave", tr("Speichern"), tr("Aktive Teileliste speichern"),
            [this] { FileSave(); } },
        { "actFileSaveAs", tr("Speichern als..."),
            tr("Aktive Teileliste unter einem neuen Namen speichern"),
            [this] { FileSaveAs(); } },
        { "actFileImport", tr("Import"),
            tr("Vorhandene Teileliste einfügen"), [this] { FileImport(); } },
    };
    for (const auto &item : items) {
        auto *action = new QAction(item.Caption, this);
        action->setObjectName(QLatin1String(item.Name));
        action->setToolTip(item.Hint);
        connect(action, &QAction::triggered, this, [this, run = item.Run] {
            // Every action first ends the grid's cell editing.
            static_cast<TNestingPartGrid *>(FGrid)->EndEdit();
            run();
        });
        addAction(action);
    }
}

QAction *TFrEditorNesting::Action(const QString &Name) const
{
    for (QAction *a : actions())
        if (a->objectName() == Name)
            return a;
    return nullptr;
}

void TFrEditorNesting::SetCurrentFileName(const QString &Value)
{
    FCurrentFileName = Value;
    UpdateCaption();
}

void TFrEditorNesting::UpdateCaption()
{
    QString caption = tr("Teileliste");
    if (!FCurrentFileName.isEmpty())
        caption += QStringLiteral(" [%1]").arg(QFileInfo(FCurrentFileName).fileName());
    setWindowTitle(caption);
}

TCutConfig TFrEditorNesting::CutConfig() const
{
    return GlbCfgNesting() ? GlbCfgNesting()->CutConfig() : TCutConfig();
}

void TFrEditorNesting::DoDeactivate()
{
    TFrBaseEditorFrame::DoDeactivate();
    // The list stays, with its file, for when the pane comes back: an emptied grid under
    // the file's name would be saved over the user's part list.
}

void TFrEditorNesting::ClearGrid()
{
    const QSignalBlocker block(FGrid);
    FGrid->clearContents();
    FGrid->setRowCount(1);
    SetCell(0, colNr, QStringLiteral("1")); // every data row shows its number, the blank one too
    FModified = false;
    // The note speaks of the list nested last.
    if (FSheetNote)
        FSheetNote->hide();
}

QString TFrEditorNesting::Cell(int Row, int Column) const
{
    const QTableWidgetItem *item = FGrid->item(Row, Column);
    return item ? item->text() : QString();
}

void TFrEditorNesting::SetCell(int Row, int Column, const QString &Text, bool OnlyWhenEmpty)
{
    if (OnlyWhenEmpty && !Cell(Row, Column).trimmed().isEmpty())
        return;
    auto *item = new QTableWidgetItem(Text);
    const bool number = Column >= colRequired && Column <= colThickness;
    item->setTextAlignment((number                      ? Qt::AlignRight
                                   : Column == colGrain ? Qt::AlignHCenter
                                                        : Qt::AlignLeft)
        | Qt::AlignVCenter);
    FGrid->setItem(Row, Column, item);
}

int TFrEditorNesting::RowCount() const
{
    int count = FGrid->rowCount();
    while (count > 0) {
        bool empty = true;
        for (int c = colName; c < colCount && empty; ++c)
            empty = Cell(count - 1, c).trimmed().isEmpty();
        if (!empty)
            break;
        --count;
    }
    return count;
}

int TFrEditorNesting::AppendRow()
{
    const int row = FGrid->rowCount();
    FGrid->setRowCount(row + 1);
    return row;
}

int TFrEditorNesting::NextRow()
{
    const int last = FGrid->rowCount() - 1;
    return last >= 0 && Cell(last, colName).trimmed().isEmpty() ? last : AppendRow();
}

void TFrEditorNesting::AddPart(const TDefaultDataRec &Part)
{
    const int row = NextRow();
    SetCell(row, colNr, QString::number(row + 1));
    SetCell(row, colName, Part.Name);
    SetCell(row, colRequired, QString::number(Part.Required));
    SetCell(row, colLeng, NestingFloatText(Part.DimLeng));
    SetCell(row, colWidth, NestingFloatText(Part.DimWidth));
    SetCell(row, colThickness, NestingFloatText(Part.DimZ));
    SetCell(row, colMaterial, Part.Material);
    SetCell(row, colGrain, Part.Grain);
    SetCell(row, colPartProgram, Part.PartProgram);
}

void TFrEditorNesting::LoadFromList(TCutBase &List)
{
    CollectNestingGridParts(List, [this](const TCutPart &Part) {
        TDefaultDataRec rec;
        rec.Name = Part.Name();
        rec.Required = Part.Needed();
        rec.DimLeng = Part.Leng();
        rec.DimWidth = Part.Width();
        rec.DimZ = Part.Thickness();
        const int grain = static_cast<int>(Part.StoredGrainDirection());
        rec.Grain = grain < FGrainStrings.size() ? FGrainStrings[grain] : QString();
        rec.Material = Part.Material();
        rec.EdgeL1 = Part.EdgeL1();
        rec.EdgeL2 = Part.EdgeL2();
        rec.EdgeW1 = Part.EdgeW1();
        rec.EdgeW2 = Part.EdgeW2();
        rec.PartProgram = Part.PartProgram();
        AddPart(rec);
    });
    KeepEmptyLastRow();
}

QString TFrEditorNesting::ColumnCaption(int Column) const
{
    const QTableWidgetItem *header = FGrid->horizontalHeaderItem(Column);
    return header ? header->text() : QString();
}

QStringList TFrEditorNesting::SaveToList(TCutPartList &Target, QStringList *Incomplete) const
{
    const auto number = [](const QString &Text) { return NestingCellNumber(Text).value_or(0.0); };
    // Every row with something typed is a part, or is named with what it lacks: nothing
    // the user typed is left out without a word.
    QStringList problems;
    const auto problem = [&problems](int Row, const QString &Text) {
        problems << tr("Zeile %1: %2").arg(Row + 1).arg(Text);
    };
    for (int r = 0; r < FGrid->rowCount(); ++r) {
        const QString name = Cell(r, colName).trimmed();
        bool typed = !name.isEmpty();
        for (int c = colName + 1; c < colCount && !typed; ++c)
            typed = !Cell(r, c).trimmed().isEmpty();
        if (!typed)
            continue;
        const int before = int(problems.size());
        if (name.isEmpty())
            problem(r, tr("ein Teil ohne Name (geben Sie ihm einen Namen oder leeren Sie die Zeile)"));
        for (int c = colRequired; c <= colThickness; ++c)
            if (const QString why = NestingCellProblem(c, ColumnCaption(c), Cell(r, c)); !why.isEmpty())
                problem(r, why);
        if (problems.size() > before)
            continue;
        // A part without a count, length or width is kept, but no sheet can be made of it.
        QStringList missing;
        for (int c : { int(colRequired), int(colLeng), int(colWidth) })
            if (number(Cell(r, c)) <= 0)
                missing << ColumnCaption(c);
        if (Incomplete && !missing.isEmpty())
            *Incomplete << tr("Zeile %1 (%2): %3 fehlt").arg(r + 1).arg(name, missing.join(QStringLiteral(", ")));
        auto part = std::make_unique<TCutPart>();
        part->SetName(name);
        part->SetNeeded(Cell(r, colRequired).trimmed().toInt());
        part->SetLeng(number(Cell(r, colLeng)));
        part->SetWidth(number(Cell(r, colWidth)));
        part->SetThickness(number(Cell(r, colThickness)));
        part->SetMaterial(Cell(r, colMaterial).trimmed());
        const int grain = FGrainStrings.indexOf(Cell(r, colGrain).trimmed());
        part->SetGrainDirection(
            grain < 0 ? TGrainDirection::gdUndefined : static_cast<TGrainDirection>(grain));
        part->SetPartProgram(Cell(r, colPartProgram).trimmed());
        Target.AddPart(std::move(part));
    }
    return problems;
}

void TFrEditorNesting::ShowMessage(const QString &Text)
{
    if (FHooks.Message)
        FHooks.Message(Text);
}

void TFrEditorNesting::ShowError(const QString &Text)
{
    if (FHooks.Error)
        FHooks.Error(Text);
    else
        ShowMessage(Text);
}

bool TFrEditorNesting::ReadFile(const QString &FileName, bool Replace)
{
    const QString ext = QFileInfo(FileName).suffix().toLower();
    const QSignalBlocker block(FGrid);
    const auto show = [this, Replace](TCutBase &List) {
        if (Replace)
            ClearGrid();
        LoadFromList(List);
    };
    try {
        if (ext == QLatin1String("csv")) {
            std::unique_ptr<TCutPartList> list = LoadCutPartListFromCsv(FileName);
            show(*list);
        } else if (ext == QLatin1String("xprt")) {
            TCutPartList list;
            LoadCutPartListFromFile(list, FileName);
            show(list);
        } else if (ext == QLatin1String("xpln")) {
            TCutSolution solution;
            LoadCutSolutionFromFile(solution, FileName);
            show(solution);
            // A plan rewrites its own sheets without asking.
            HandleSolutionFiles(solution, FileName);
        } else {
            ShowError(tr("unbekanntes Datenformat: \"%1\"")
                            .arg(QLatin1Char('.') + QFileInfo(FileName).suffix()));
            return false;
        }
    } catch (const Exception &error) {
        ShowError(error.Message());
        return false;
    }
    return true;
}

bool TFrEditorNesting::LoadData(const QString &FileName)
{
    // The grid is emptied only for a file that was read: after a failed open the pane
    // must not show an empty list under the name of the file it had, which a save would
    // then overwrite.
    if (!ReadFile(FileName, true))
        return false;
    SetCurrentFileName(FileName);
    FModified = false;
    return true;
}

bool TFrEditorNesting::ImportData(const QString &FileName)
{
    if (!ReadFile(FileName, false))
        return false;
    FModified = true;
    return true;
}

bool TFrEditorNesting::SaveData(const QString &FileName)
{
    const QString ext = QFileInfo(FileName).suffix().toLower();
    if (ext != QLatin1String("xprt") && ext != QLatin1String("csv")) {
        ShowError(tr("unbekanntes Datenformat: \"%1\"")
                        .arg(QLatin1Char('.') + QFileInfo(FileName).suffix()));
        return false;
    }
    TCutPartList list;
    QStringList incomplete;
    // A list that would lose a row is neither saved nor nested: the rows are named.
    if (const QStringList problems = SaveToList(list, &incomplete); !problems.isEmpty()) {
        ShowError(tr("Die Teileliste wurde nicht gespeichert:\n%1").arg(problems.join(QLatin1Char('\n'))));
        return false;
    }
    // A list without parts over a file that holds some only when the user says so.
    if (list.Count() == 0 && QFileInfo(FileName).isFile() && QFileInfo(FileName).size() > 0
        && FHooks.Ask(tr("Die Teileliste ist leer. Die Datei %1 mit einer leeren Liste überschreiben?")
                          .arg(QFileInfo(FileName).fileName()),
               QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
        return false;
    try {
        if (ext == QLatin1String("xprt"))
            SaveCutPartListToFile(list, FileName);
        else
            SaveCutPartListToCsv(list, FileName);
    } catch (const Exception &error) {
        ShowError(error.Message());
        return false;
    }
    SetCurrentFileName(FileName);
    FModified = false;
    if (ext != QLatin1String("xprt"))
        return true;
    // Nested only whole: a part left out of the sheets without a word would be missed.
    if (!incomplete.isEmpty()) {
        ShowError(tr("Die Teileliste wurde gespeichert, aber nicht genestet:\n%1").arg(incomplete.join(QLatin1Char('\n'))));
        return true;
    }
    ResolvePartList(list, FileName);
    return true;
}

bool TFrEditorNesting::AskSave()
{
    if (!FModified)
        return true;
    switch (FHooks.Ask(tr("Änderungen speichern?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return FileSave();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TFrEditorNesting::FileNew()
{
    if (!AskSave())
        return;
    ClearGrid();
    SetCurrentFileName(QString());
}

void TFrEditorNesting::FileOpen()
{
    if (!AskSave())
        return;
    const QString name = FHooks.FileDialog(FCurrentFileName, false);
    if (!name.isEmpty())
        LoadData(name);
}

bool TFrEditorNesting::FileSave()
{
    return FCurrentFileName.isEmpty() ? FileSaveAs() : SaveData(FCurrentFileName);
}

bool TFrEditorNesting::FileSaveAs()
{
    // A list that cannot be saved is refused before the user picks a file for it.
    TCutPartList list;
    if (const QStringList problems = SaveToList(list); !problems.isEmpty()) {
        ShowError(tr("Die Teileliste wurde nicht gespeichert:\n%1").arg(problems.join(QLatin1Char('\n'))));
        return false;
    }
    const QString name = FHooks.FileDialog(FCurrentFileName, true);
    return !name.isEmpty() && SaveData(name);
}

void TFrEditorNesting::FileImport()
{
    const QString name = FHooks.FileDialog(QString(), false);
    if (!name.isEmpty())
        ImportData(name);
}

int TFrEditorNesting::DropFiles(const QStringList &Files, int Row)
{
    int loaded = 0;
    QStringList failed;
    const QSignalBlocker block(FGrid);
    for (const QString &file : Files) {
        TSimpleZelvDoc doc;
        QString name = file;
        bool ok = false;
        QString reason;
        try {
            ok = doc.LoadFromFile(name) && doc.ItemPlatte();
        } catch (const Exception &error) {
            reason = error.Message();
        }
        if (!ok) {
            // Named with the reader's reason; the other files still fill their rows.
            failed << (reason.isEmpty() ? file : QStringLiteral("%1 (%2)").arg(file, reason));
            continue;
        }
        // The first file to its row, the others (and one dropped outside the rows) to the
        // blank last row or a new one.
        const int row = loaded == 0 && Row >= 0 && Row < FGrid->rowCount() ? Row : NextRow();
        ++loaded;
        const TItemPlatte &board = *doc.ItemPlatte();
        QString material = board.Material();
        if (material.isEmpty())
            material = !FDefaultMaterial.isEmpty() ? FDefaultMaterial
                : FMaterialList->Count() > 0       ? FMaterialList->Items(0).Material
                                                   : QString();
        const int grain = board.GrainDirection();
        const TItemPanel *panel = board.Panel();
        SetCell(row, colNr, QString::number(row + 1));
        SetCell(row, colName, QFileInfo(file).completeBaseName(), true);
        SetCell(row, colRequired, QStringLiteral("1"), true);
        if (panel) {
            SetCell(row, colLeng, NestingFloatText(panel->DX()), true);
            SetCell(row, colWidth, NestingFloatText(panel->DY()), true);
            SetCell(row, colThickness, NestingFloatText(panel->DZ()), true);
        }
        SetCell(row, colMaterial, material, true);
        SetCell(row, colGrain,
            grain >= 0 && grain < FGrainStrings.size() ? FGrainStrings[grain] : QString(), true);
        SetCell(row, colPartProgram, QFileInfo(file).absoluteFilePath());
    }
    if (loaded > 0) {
        FModified = true;
        KeepEmptyLastRow();
    }
    if (!failed.isEmpty())
        ShowError(tr("Datei %1 konnte nicht geladen werden").arg(failed.join(QLatin1Char(','))));
    return loaded;
}

void TFrEditorNesting::CellChanged(int Row, int Column)
{
    FModified = true;
    const QString name = Cell(Row, colName).trimmed();
    if (!name.isEmpty()) {
        const auto entry
            = std::find_if(FDataRec.begin(), FDataRec.end(), [&](const TDefaultDataRec &Rec) {
                  return Rec.Name.compare(name, Qt::CaseInsensitive) == 0;
              });
        const QSignalBlocker block(FGrid);
        if (Column == colName && entry != FDataRec.end()) {
            // A known name brings its thickness, material and grain into empty cells.
            SetCell(Row, colThickness, NestingFloatText(entry->DimZ), true);
            SetCell(Row, colMaterial, entry->Material, true);
            SetCell(Row, colGrain, entry->Grain, true);
        } else if (Column == colThickness || Column == colMaterial || Column == colGrain) {
            TDefaultDataRec &rec = entry != FDataRec.end() ? *entry : FDataRec.emplace_back();
            rec.Name = name;
            rec.DimZ = Cell(Row, colThickness).trimmed().toDouble();
            rec.Material = Cell(Row, colMaterial).trimmed();
            rec.Grain = Cell(Row, colGrain).trimmed();
        }
    }
    KeepEmptyLastRow();
}

// There is always a blank last row to type a new part into.
void TFrEditorNesting::KeepEmptyLastRow()
{
    const int last = FGrid->rowCount() - 1;
    if (last >= 0 && Cell(last, colName).trimmed().isEmpty())
        return;
    const QSignalBlocker block(FGrid);
    const int row = AppendRow();
    SetCell(row, colNr, QString::number(row + 1));
}

void TFrEditorNesting::BeginOptimize()
{
    if (++FOptimizeCnt == 1)
        FGrid->horizontalHeaderItem(colNr)->setText(QStringLiteral("*"));
}

void TFrEditorNesting::EndOptimize()
{
    if (--FOptimizeCnt == 0)
        FGrid->horizontalHeaderItem(colNr)->setText(QString());
}

void TFrEditorNesting::ResolvePartList(const TCutPartList &PartList, const QString &FileName)
{
    if (FOptimizeCnt > 0)
        return;
    // A part whose program machines beyond the size the list gives it would cut into
    // the part beside it on the sheet: named before anything is nested.
    try {
        if (const QStringList problems = PartProgramSizeProblems(PartList); !problems.isEmpty()) {
            ShowError(PartProgramSizeRefusal(problems));
            return;
        }
    } catch (const Exception &error) {
        ShowError(error.Message());
        return;
    }
    auto job = std::make_shared<TNestingJob>();
    job->Config = CutConfig();
    job->Parts.Assign(PartList);
    job->FileName = FileName;
    try {
        if (!FStockFileName.isEmpty() && QFileInfo::exists(FStockFileName))
            LoadCutStockListFromCsv(job->Stock, FStockFileName);
    } catch (const Exception &error) {
        ShowError(error.Message());
        return;
    }
    job->DefaultSheet = NestingDefaultSheetText(job->Parts, job->Stock, job->Config);
    BeginOptimize();
    FRunning = job;
    QPointer<TFrEditorNesting> self(this);
    QThreadPool::globalInstance()->start([job, self, nest = FHooks.Nest] {
        try {
            nest(job->Config, &job->Stock, job->Parts, job->Solution,
                [job](void *, bool &Abort) { Abort = Abort || job->Stop; });
        } catch (const Exception &error) {
            job->Error = error.Message().isEmpty() ? tr("Fehler beim Nesting")
                                                   : error.Message();
        } catch (const std::exception &error) {
            job->Error = QString::fromLocal8Bit(error.what());
        }
        if (!job->Stop && self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, job] {
                    if (self)
                        self->NestingDone(job);
                },
                Qt::QueuedConnection);
        job->Finished = true;
    });
}

bool TFrEditorNesting::WaitForNesting(int TimeoutMs)
{
    const QDeadlineTimer deadline(TimeoutMs);
    while (FOptimizeCnt > 0 && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return FOptimizeCnt == 0;
}

void TFrEditorNesting::NestingDone(const std::shared_ptr<TNestingJob> &Job)
{
    FRunning.reset();
    EndOptimize();
    // A sheet size the user did not give comes from the settings: the pane says so under
    // the grid, without a box at every nesting.
    const QString note = Job->Error.isEmpty() ? Job->DefaultSheet : QString();
    FSheetNote->setText(note);
    FSheetNote->setVisible(!note.isEmpty());
    // A nesting that raised saves nothing: a plan saved before stays as it was.
    if (!Job->Error.isEmpty()) {
        ShowError(Job->Error);
        return;
    }
    const QString planFile = NestingStem(Job->FileName) + QStringLiteral(".xpln");
    const QString stem = NestingStem(Job->FileName);
    // Sheets of the plan saved before under this name are this plan's own; any other
    // existing file of a sheet's name is replaced only when the user agrees.
    QStringList own;
    if (QFileInfo::exists(planFile)) {
        try {
            TCutSolution previous;
            LoadCutSolutionFromFile(previous, planFile);
            own = NestingSheetNames(previous, stem);
        } catch (const Exception &) {
            own.clear();
        }
    }
    QStringList foreign;
    for (const QString &name : NestingSheetNames(Job->Solution, stem))
        if (QFileInfo::exists(name) && !own.contains(name))
            foreign << QFileInfo(name).fileName();
    if (!foreign.isEmpty()
        && FHooks.Ask(tr("Diese Dateien gibt es schon:\n%1\nErsetzen?")
                          .arg(foreign.join(QLatin1Char('\n'))),
               QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
        return;
    try {
        SaveCutSolutionToFile(Job->Solution, planFile, Job->Config.UseRelativePathNames);
    } catch (const Exception &error) {
        ShowError(error.Message());
        return;
    }
    // Sheets of the earlier plan that the new one has not: an operator must not machine
    // them. Their tabs close and their files go; the sheets of the same names are
    // written anew and their tabs replaced.
    QStringList obsolete;
    const QStringList current = NestingSheetNames(Job->Solution, stem);
    for (const QString &name : own)
        if (!current.contains(name) && QFileInfo(name).isFile())
            obsolete << name;
    QStringList removed;
    if (!obsolete.isEmpty() && (!FHooks.CloseDocuments || FHooks.CloseDocuments(obsolete)))
        for (const QString &name : obsolete)
            if (QFile::remove(name))
                removed << QFileInfo(name).fileName();
    HandleSolutionFiles(Job->Solution, planFile);
    // A part left out would be missed only when the sheets are counted.
    if (const QString ignored = NestingIgnoredText(Job->Solution); !ignored.isEmpty())
        ShowMessage(ignored);
    if (!removed.isEmpty() || removed.size() != obsolete.size()) {
        QStringList lines;
        if (!removed.isEmpty())
            lines << tr("Der neue Schnittplan %1 ersetzt den früheren; diese Blätter des früheren "
                        "Plans wurden entfernt:\n%2")
                         .arg(QFileInfo(planFile).fileName(), removed.join(QLatin1Char('\n')));
        QStringList kept;
        for (const QString &name : obsolete)
            if (!removed.contains(QFileInfo(name).fileName()))
                kept << QFileInfo(name).fileName();
        if (!kept.isEmpty())
            lines << tr("Diese Blätter des früheren Plans gehören nicht zum neuen und sind noch "
                        "da:\n%1")
                         .arg(kept.join(QLatin1Char('\n')));
        ShowMessage(lines.join(QStringLiteral("\n\n")));
    }
}

void TFrEditorNesting::HandleSolutionFiles(TCutSolution &Solution, const QString &PlanFile)
{
    QStringList files;
    QString failure;
    try {
        TNestingHandler::HandleSolution(
            Solution, CutConfig().ToolType, NestingStem(PlanFile), files);
    } catch (const Exception &error) {
        failure = error.Message();
    }
    if (!files.isEmpty() && FHooks.OpenDocuments)
        FHooks.OpenDocuments(PlanFile, files);
    if (!failure.isEmpty())
        ShowError(failure);
}

void TFrEditorNesting::RestoreState(const TCustomIniFile &Ini)
{
    TFrBaseEditorFrame::RestoreState(Ini);
    const QString section = StateSection();
    const auto restore = [&](QSplitter *Splitter, const QString &Key) {
        const QList<int> sizes = Splitter->sizes();
        const int pos = Ini.ReadInteger(section, Key, sizes.value(0));
        const int total = sizes.value(0) + sizes.value(1);
        if (pos >= 0 && total > 0)
            Splitter->setSizes({ std::min(pos, total), std::max(0, total - pos) });
    };
    restore(FVertSplitter, QStringLiteral("VertSplitterPosition"));
    restore(FHorzSplitter, QStringLiteral("HorzSplitterPosition"));
    for (int c = 0; c < colCount; ++c)
        FGrid->setColumnWidth(c,
            std::max(10,
                Ini.ReadInteger(
                    section, QStringLiteral("ColWidth%1").arg(c), FGrid->columnWidth(c))));
}

void TFrEditorNesting::SaveState(TCustomIniFile &Ini) const
{
    TFrBaseEditorFrame::SaveState(Ini);
    const QString section = StateSection();
    Ini.WriteInteger(
        section, QStringLiteral("VertSplitterPosition"), FVertSplitter->sizes().value(0));
    Ini.WriteInteger(
        section, QStringLiteral("HorzSplitterPosition"), FHorzSplitter->sizes().value(0));
    for (int c = 0; c < colCount; ++c)
        Ini.WriteInteger(section, QStringLiteral("ColWidth%1").arg(c), FGrid->columnWidth(c));
}

namespace
{

// The material database the panel data pane offers, following every change of the file
// (a save of the settings' nesting page, a restore, another configured name) while the
// pane is shown; it goes with the pane.
class TPanelMaterials : public QObject
{
public:
    explicit TPanelMaterials(TFrEditorPanel *Panel)
        : QObject(Panel)
        , FList(GlbCfgPathes(), GlbCfgNesting(), GlbCfgBackup())
    {
        FList.OnChanged = [Panel](TMaterialList *) { Panel->RefreshMaterials(); };
    }
    QStringList Names() const
    {
        QStringList names;
        FList.LoadNames(names);
        return names;
    }

private:
    TMaterialList FList;
};

} // namespace

void RegisterNestingEditorPane()
{
    TEditorPaneFactories &f = EditorPaneFactories();
    f.Nesting = [](QWidget *Window) -> TFrBaseEditorFrame * {
        return Optimizer2DXAvailable ? new TFrEditorNesting(Window) : nullptr;
    };
    // The panel data pane offers the material database's names where nesting is.
    f.PanelData = [panelData = f.PanelData](QWidget *Window) -> QWidget * {
        QWidget *pane = panelData ? panelData(Window) : nullptr;
        if (auto *panel = dynamic_cast<TFrEditorPanel *>(pane)) {
            panel->NestingAvailable = [] { return Optimizer2DXAvailable; };
            const auto *materials = new TPanelMaterials(panel);
            panel->MaterialNames = [materials] { return materials->Names(); };
            panel->RefreshMaterials();
        }
        return pane;
    };
}

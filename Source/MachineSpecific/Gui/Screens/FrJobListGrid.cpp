/*
 * Shows a job list as an editable table and turns typed cells, double clicks, Ctrl+Del and drags
 * into calls on the job list and its controller. While connected, the frame is a client of the job
 * list, whose callbacks write the cells through FillRow and SetCell. A user's edit goes the other
 * way, from itemChanged through CellEdited to ApplyEdit, which checks it and changes the job list.
 * FFilling keeps the two directions apart: it is raised while code writes cells, so that such
 * writes are not taken for typing. Edges count from 1 and table rows from 0, with edge 0 standing
 * for no row.
 */
#include "MachineSpecific/Gui/Screens/FrJobListGrid.h"

#include "Common/EkLengUnit.h"
#include "Common/OvCaptionedName.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/OvJoblistControlImpl.h"
#include "Joblist/OvJoblistImpl.h"
#include "MachineSpecific/Gui/Screens/JoblistDragData.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtDebug>
#include <cmath>

namespace
{
// The order is shared with DefaultHeaders, the constructor's widths and the class's cColumns. jgDX
// to jgOZ must stay adjacent and in this order, because loops run over them and Column - jgDX is
// used as an index from 0 to 5.
enum TJobGridColumn { jgEdge, jgName, jgDX, jgDY, jgDZ, jgOX, jgOY, jgOZ, jgMirrorX, jgMirrorY, jgCounter, jgInfo };

// Expects a column from jgDX to jgOZ; any other one would read OZ through the default branch.
double PanelValue(const TItemPanel &Panel, int Column)
{
    switch (Column) {
    case jgDX: return Panel.DX();
    case jgDY: return Panel.DY();
    case jgDZ: return Panel.DZ();
    case jgOX: return Panel.OX();
    case jgOY: return Panel.OY();
    default: return Panel.OZ();
    }
}

// Takes the value in the panel's own unit, so ApplyEdit converts the typed number before calling
// it.
void SetPanelValue(TItemPanel &Panel, int Column, double Value)
{
    switch (Column) {
    case jgDX: Panel.SetDX(Value); break;
    case jgDY: Panel.SetDY(Value); break;
    case jgDZ: Panel.SetDZ(Value); break;
    case jgOX: Panel.SetOX(Value); break;
    case jgOY: Panel.SetOY(Value); break;
    default: Panel.SetOZ(Value); break;
    }
}

// A number as typed: the locale's form first, then the C form.
bool ParseGridNumber(const QString &Text, double &Value)
{
    // With a German locale "12,5" is read as 12.5 at the first attempt; a text the locale rejects
    // gets a second one with the decimal point. Value is only meaningful when the result is true.
    bool ok = false;
    Value = QLocale().toDouble(Text.trimmed(), &ok);
    if (!ok)
        Value = QLocale::c().toDouble(Text.trimmed(), &ok);
    return ok;
}
} // namespace

TFrJobListGrid::TFrJobListGrid(QWidget *Parent)
    : TFrData(Parent)
{
    setObjectName(QStringLiteral("FrJobListGrid"));
    FGrid = new QTableWidget(0, cColumns, this);
    FGrid->setObjectName(QStringLiteral("JobListGrid"));
    FGrid->verticalHeader()->hide();
    FGrid->verticalHeader()->setDefaultSectionSize(cRowHeight);
    FGrid->verticalHeader()->setMinimumSectionSize(cRowHeight);
    FGrid->horizontalHeader()->setFixedHeight(cRowHeight);
    FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setAcceptDrops(true);
    FGrid->viewport()->setAcceptDrops(true);
    // Mouse, drag and drop events of a table arrive at its viewport, key presses at the table
    // itself, so eventFilter has to watch both.
    FGrid->viewport()->installEventFilter(this);
    FGrid->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FGrid);
    const int widths[cColumns] = { 90, 130, 70, 70, 60, 60, 60, 60, 24, 24, 30, 40 };
    for (int c = 0; c < cColumns; ++c)
        FGrid->setColumnWidth(c, widths[c]);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->horizontalHeader()->setMinimumSectionSize(24);
    SetHeaders(DefaultHeaders());
    connect(FGrid, &QTableWidget::itemChanged, this, &TFrJobListGrid::CellEdited);
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this](int Row, int Column) {
        if (Column == jgMirrorX || Column == jgMirrorY)
            ToggleMirror(Row + 1, Column);
    });
    FitHeight();
}

// Takes the frame off the client list if it is still connected, or the job list would keep a
// pointer to a destroyed object. This has to happen here, since a base class destructor no longer
// reaches this class's Disconnect.
TFrJobListGrid::~TFrJobListGrid()
{
    if (FJoblist && GetConnected())
        FJoblist->RemoveClient(this);
}

QString TFrJobListGrid::DefaultHeaders()
{
    return QStringLiteral(",Name,DX,DY,DZ,OX,OY,OZ,±X,±Y,#,Info");
}

void TFrJobListGrid::SetJoblist(TJoblist *Joblist, TJoblistController *Controller)
{
    // Disconnect works on FJoblist, so it must run before the pointer is replaced: the frame
    // leaves the old list and then joins the new one, which also refills the rows.
    const bool connected = GetConnected();
    if (connected)
        SetConnected(false);
    FJoblist = Joblist;
    FController = Controller;
    if (connected)
        SetConnected(true);
}

void TFrJobListGrid::SetHeaders(const QString &CommaText)
{
    // Missing headers are padded with empty ones so that FHeaders[c] is valid for each column;
    // surplus ones are cut off when the labels are set.
    FHeaders = CommaText.split(QLatin1Char(','));
    while (FHeaders.size() < cColumns)
        FHeaders.append(QString());
    for (int c = jgDX; c <= jgOZ; ++c) {
        QString &header = FHeaders[c];
        // A unit already in the text is removed first, so headers passed in with one do not
        // collect a second: "DX [mm]" becomes "DX" and then gets the current unit.
        if (const int at = header.indexOf(QStringLiteral(" ["));  at >= 0)
            header.truncate(at);
        header += QStringLiteral(" [%1]").arg(LengUnit().Text());
    }
    FGrid->setHorizontalHeaderLabels(FHeaders.mid(0, cColumns));
    FitHeaderWidths();
}

void TFrJobListGrid::FitHeaderWidths()
{
    // A column is never narrower than its header's text (with the unit, in any language).
    QHeaderView *header = FGrid->horizontalHeader();
    // The style's margin on both sides of the text, plus 4 pixels to spare.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    // Columns only grow here: with margins of 12, a header text 62 pixels wide takes a column from
    // 70 to 74, while a column of 130 stays.
    for (int c = 0; c < cColumns; ++c)
        if (!FHeaders.value(c).isEmpty())
            FGrid->setColumnWidth(c, std::max(FGrid->columnWidth(c),
                                              header->fontMetrics().horizontalAdvance(FHeaders[c]) + margins));
}

void TFrJobListGrid::SetColumnWidths(const QString &CommaText)
{
    // "100,,80" sets columns 0 and 2 and leaves column 1 alone. Entries beyond the last column are
    // ignored, and a width too small for its header is raised again at the end.
    const QStringList widths = CommaText.split(QLatin1Char(','));
    for (int c = 0; c < std::min<int>(int(widths.size()), cColumns); ++c) {
        bool ok = false;
        const int width = widths[c].trimmed().toInt(&ok);
        if (ok && width >= 0)
            FGrid->setColumnWidth(c, width);
    }
    FitHeaderWidths();
}

int TFrJobListGrid::RowCount() const
{
    return FGrid->rowCount() + 1;
}

bool TFrJobListGrid::Connect()
{
    // Joining the list brings only later changes, so the current state is fetched at once by
    // treating the present edge count as a change.
    if (FJoblist) {
        FJoblist->AddClient(this);
        EdgeCountChanged(FJoblist->GetEdgeCount());
    }
    return TFrData::Connect();
}

bool TFrJobListGrid::Disconnect()
{
    if (FJoblist)
        FJoblist->RemoveClient(this);
    return TFrData::Disconnect();
}

// Four edges give 4 x 20 + 23 = 103 pixels: 80 for the rows, 20 for the header and 3 for the
// border. The scroll bars are switched off, so the height has to follow each change of the row
// count.
void TFrJobListGrid::FitHeight()
{
    // Header and rows, 20 pixels each, and the grid's border.
    setFixedHeight(FGrid->rowCount() * cRowHeight + 23);
}

void TFrJobListGrid::EdgeCountChanged(int Count)
{
    // A negative count gives an empty table, and the loop below then does not run. Rows that were
    // there before are filled again too, since they may now stand for other edges.
    FFilling = true;
    FGrid->setRowCount(std::max(0, Count));
    FFilling = false;
    for (int edge = 1; edge <= Count; ++edge)
        FillRow(edge);
    FitHeight();
}

void TFrJobListGrid::EdgeChanged(int Index)
{
    FillRow(Index);
}

// A cell being typed into keeps what the user typed.
bool TFrJobListGrid::InPlaceEditing() const
{
    // The cell editor is a child widget inside the table, so focus below the grid, but on neither
    // the grid nor its viewport, means that a cell is being edited.
    QWidget *focus = QApplication::focusWidget();
    return focus && focus != FGrid && focus != FGrid->viewport() && FGrid->isAncestorOf(focus);
}

// During in-place editing the new value is not written and not queued either; the cell catches up
// with the next FillRow of its row or the next callback. MirrorYChanged and CounterChanged behave
// the same way.
void TFrJobListGrid::MirrorXChanged(int Index, bool Value)
{
    if (!InPlaceEditing())
        SetCell(Index, jgMirrorX, Value ? QStringLiteral("x") : QString());
}

void TFrJobListGrid::MirrorYChanged(int Index, bool Value)
{
    if (!InPlaceEditing())
        SetCell(Index, jgMirrorY, Value ? QStringLiteral("x") : QString());
}

void TFrJobListGrid::CounterChanged(int Index, int Value)
{
    if (!InPlaceEditing())
        SetCell(Index, jgCounter, QString::number(Value));
}

void TFrJobListGrid::UpdateView()
{
    FGrid->viewport()->update();
}

// The one place where cell texts are written. An edge without a row is ignored, and items are
// created on first use.
void TFrJobListGrid::SetCell(int Edge, int Column, const QString &Text)
{
    if (Edge < 1 || Edge > FGrid->rowCount())
        return;
    // The previous state is restored at the end instead of plain false, so a call made while a
    // larger fill is running does not end that fill's protection.
    const bool filling = FFilling;
    FFilling = true;
    QTableWidgetItem *item = FGrid->item(Edge - 1, Column);
    if (!item) {
        item = new QTableWidgetItem;
        // Only the edge name is read-only in the table; for the other columns ApplyEdit decides
        // whether an edit is taken.
        if (Column == jgEdge)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        FGrid->setItem(Edge - 1, Column, item); // the grid owns its items
    }
    item->setText(Text);
    FFilling = filling;
}

void TFrJobListGrid::FillRow(int Edge)
{
    // Both counts are checked because the table's rows and the job list's edges can differ until
    // EdgeCountChanged has run.
    if (!FJoblist || Edge < 1 || Edge > FGrid->rowCount() || Edge > FJoblist->GetEdgeCount())
        return;
    const std::shared_ptr<IEdge> edge = FJoblist->GetEdge(Edge);
    const std::shared_ptr<IZelvDoc> doc = FJoblist->GetDocument(Edge);
    const TItemPanel *panel = doc ? doc->ItemPanel() : nullptr;
    SetCell(Edge, jgEdge, edge ? edge->Name() : QString());
    // Only the last suffix and the folder are dropped: "jobs/door.left.abc" shows as "door.left".
    SetCell(Edge, jgName, doc ? QFileInfo(doc->AktFileName()).completeBaseName() : QString());
    // The panel's values are shown in the current length unit; ApplyEdit converts back by
    // multiplying with Factor().
    for (int c = jgDX; c <= jgOZ; ++c)
        SetCell(Edge, c, panel ? LengUnit().FormatAsUnit(PanelValue(*panel, c)) : QString());
    // While the machine is reloaded (a configuration reload, a restore) the job list
    // keeps its rows but not yet their zero points: such a row stays empty until the
    // zero point comes back.
    SetCell(Edge, jgMirrorX, edge && edge->MirrorX() ? QStringLiteral("x") : QString());
    SetCell(Edge, jgMirrorY, edge && edge->MirrorY() ? QStringLiteral("x") : QString());
    SetCell(Edge, jgCounter, edge ? QString::number(edge->Counter()) : QString());
    SetCell(Edge, jgInfo, doc && doc->ItemPlatte() ? doc->ItemPlatte()->ShortComment() : QString());
}

// The range is tested before GetEdge is called. Without a controller there is no production state
// to ask, so each existing edge counts as changeable.
bool TFrJobListGrid::Changeable(int Edge) const
{
    return FJoblist && Edge >= 1 && Edge <= FJoblist->GetEdgeCount() && FJoblist->GetEdge(Edge)
        && (!FController || FController->EdgeEditable(Edge));
}

// Runs for each item change, including those made by SetCell; FFilling sorts those out, so only
// the user's input goes on.
void TFrJobListGrid::CellEdited(QTableWidgetItem *Item)
{
    if (FFilling || !Item)
        return;
    ApplyEdit(Item->row() + 1, Item->column(), Item->text());
}

// SetCell suppresses CellEdited, so the edit is applied by the explicit call, and exactly once.
void TFrJobListGrid::EditCell(int Edge, int Column, const QString &Text)
{
    SetCell(Edge, Column, Text);
    ApplyEdit(Edge, Column, Text);
}

// Checks one edit and passes it to the job list. Refused values return early, before the list is
// marked as modified, and the cell goes back to what the job list holds.
void TFrJobListGrid::ApplyEdit(int Edge, int Column, const QString &Text)
{
    if (Column <= 0 || !FJoblist || Edge < 1 || Edge > FJoblist->GetEdgeCount())
        return;
    if (!Changeable(Edge)) {
        // The table is in production: the row shows what the run has, and the operator
        // learns why the value typed did not take.
        FillRow(Edge);
        RefusedInProduction(Edge, Column);
        return;
    }
    const std::shared_ptr<IZelvDoc> doc = FJoblist->GetDocument(Edge);
    try {
        switch (Column) {
        case jgName: {
            const QString name = Text.trimmed();
            // An empty name loads nothing and leaves the document in place; RemoveDocument is the
            // way to clear an edge.
            if (name.isEmpty())
                break;
            // With the folder "D:/Docs", "door.abc" becomes "D:/Docs/door.abc"; an absolute path
            // is used as typed, as is any name while no folder is set.
            const QString file = QFileInfo(name).isAbsolute() || FDocumentsFolder.isEmpty()
                ? name : QDir(FDocumentsFolder).filePath(name);
            // The document is loaded completely before SetDocument is called, so an exception
            // while loading leaves the edge untouched.
            FJoblist->SetDocument(Edge, FJoblist->LoadDocument(file));
            break;
        }
        case jgDX: case jgDY: case jgDZ: case jgOX: case jgOY: case jgOZ: {
            double value = 0;
            TItemPanel *panel = doc ? doc->ItemPanel() : nullptr;
            // Without a panel there is nothing to change; refilling the row removes the typed
            // text, and no message is given.
            if (!panel) {
                FillRow(Edge);
                return;
            }
            // A refused entry shows the value the part keeps.
            const auto refuse = [&](const QString &Why) {
                SetCell(Edge, Column, LengUnit().FormatAsUnit(PanelValue(*panel, Column)));
                Refused(Edge, Column, Why);
            };
            // The finite check is needed besides the parser, which also accepts texts such as
            // "inf" and "nan".
            if (!ParseGridNumber(Text, value) || !std::isfinite(value)) {
                refuse(NotANumberText(Text));
                return;
            }
            // From the shown unit to the panel's: with a factor of 25.4 a typed 2 becomes 50.8.
            // The limits are checked afterwards, on the converted value.
            value *= LengUnit().Factor();
            // The index counts from DX: jgDX gives 0, and jgOX, column 5, gives 3. The placement
            // below uses the same index.
            if (const QString error = PanelValueError(Column - jgDX, value); !error.isEmpty()) {
                refuse(error);
                return;
            }
            // A size typed here belongs to the placed part: a new copy of its document
            // (the file saved again) keeps it.
            const std::shared_ptr<IEdge> edge = FJoblist->GetEdge(Edge);
            // Changeable has already made sure that the edge exists. The whole placement is copied
            // and one entry replaced, so the other values survive when it is set again.
            TPartPlacement placement = edge->Placement(1);
            placement.Panel[size_t(Column - jgDX)] = value;
            InJoblistUpdate(*FJoblist, [&] { SetPanelValue(*panel, Column, value); });
            edge->SetPlacement(1, placement);
            // Shows the value as the panel now holds it, in the standard format instead of as
            // typed.
            SetCell(Edge, Column, LengUnit().FormatAsUnit(PanelValue(*panel, Column)));
            break;
        }
        // Any text that is not blank switches the mirror on, not just "x"; a blank cell switches
        // it off.
        case jgMirrorX: FJoblist->SetMirrorX(Edge, !Text.trimmed().isEmpty()); break;
        case jgMirrorY: FJoblist->SetMirrorY(Edge, !Text.trimmed().isEmpty()); break;
        case jgCounter: {
            int counter = 0;
            const QString error = JobCountError(Text, counter);
            if (error.isEmpty())
                FJoblist->SetCounter(Edge, counter);
            // The count is read back from the job list in both cases: a valid entry shows in its
            // plain form, a refused one gives way to the count that was kept.
            SetCell(Edge, jgCounter, QString::number(FJoblist->GetCounter(Edge)));
            if (!error.isEmpty()) {
                Refused(Edge, Column, error);
                return;
            }
            break;
        }
        case jgInfo:
            if (doc && doc->ItemPlatte())
                doc->ItemPlatte()->SetShortComment(Text);
            break;
        default: return;
        }
    } catch (const Exception &E) {
        // A document that cannot be loaded leaves the edge as it was; the operator is
        // told why.
        FillRow(Edge);
        // Refused comes after FillRow, so the row already shows the kept state when the operator
        // reads the reason.
        Refused(Edge, Column, E.Message());
        return;
    }
    FJoblist->SetModified(true);
    FJoblist->UpdateEdge(Edge);
}

// Builds the message from the edge's name, or its number if it has none, and the column's header.
// A column without a header is given by its position counted from 1, so index 2 reads as 3.
void TFrJobListGrid::Refused(int Edge, int Column, const QString &Why)
{
    const std::shared_ptr<IEdge> edge = FJoblist ? FJoblist->GetEdge(Edge) : nullptr;
    const QString name = CaptionedName(tr("Nullpunkt"), edge && !edge->Name().isEmpty() ? edge->Name() : QString::number(Edge));
    // The column as its header reads (with the unit), so the operator finds the cell.
    const QString header = FHeaders.value(Column).trimmed();
    const QString text
        = tr("%1, Spalte \"%2\": %3")
              .arg(name, header.isEmpty() ? QString::number(Column + 1) : header, Why);
    if (OnError)
        OnError(text);
    else
        qWarning().noquote() << text;
}

void TFrJobListGrid::RefusedInProduction(int Edge, int Column)
{
    const std::shared_ptr<IEdge> edge = FJoblist ? FJoblist->GetEdge(Edge) : nullptr;
    // Changeable also fails for a missing job list or edge; asking the controller again keeps this
    // message to the case where the table's state really is the reason.
    if (edge && FController && !FController->EdgeEditable(Edge))
        Refused(Edge, Column,
            tr("Tisch %1 ist eingeschaltet oder läuft noch: nicht geändert; erst nach dem "
               "Ausschalten und dem Ende des Laufs änderbar")
                .arg(edge->TableIndex()));
}

// Reached by a double click on a mirror cell. The cell itself is not written here; it follows
// through the job list's callbacks. Other columns return before the list is marked as modified.
void TFrJobListGrid::ToggleMirror(int Edge, int Column)
{
    if (!Changeable(Edge)) {
        RefusedInProduction(Edge, Column);
        return;
    }
    if (Column == jgMirrorX)
        FJoblist->SetMirrorX(Edge, !FJoblist->GetMirrorX(Edge));
    else if (Column == jgMirrorY)
        FJoblist->SetMirrorY(Edge, !FJoblist->GetMirrorY(Edge));
    else
        return;
    FJoblist->SetModified(true);
}

void TFrJobListGrid::RemoveDocument(int Edge)
{
    if (!Changeable(Edge)) {
        // Reported against the name column, as that is where the document is shown.
        RefusedInProduction(Edge, jgName);
        return;
    }
    FJoblist->SetDocument(Edge, nullptr);
    FJoblist->SetModified(true);
}

void TFrJobListGrid::NotifyRowSelected(int Edge)
{
    if (Edge >= 1 && Edge <= FGrid->rowCount())
        FGrid->selectRow(Edge - 1);
}

// Asks the controller once more at the drop point, since its answer there decides between the edge
// and the trash, which is passed on as edge 0. EndDrag follows whether or not the drop was
// accepted.
bool TFrJobListGrid::DropAt(const QPoint &ViewportPos)
{
    bool onTrash = false;
    const int edge = EdgeAtViewport(ViewportPos);
    const bool accepted = FController && FController->DragOver(edge, onTrash);
    if (accepted)
        FController->DropOnEdge(onTrash ? 0 : edge);
    if (FController)
        FController->EndDrag();
    return accepted;
}

int TFrJobListGrid::EdgeAtViewport(const QPoint &Pos) const
{
    // rowAt gives -1 below the last row, which becomes edge 0; row 0 is edge 1.
    const int row = FGrid->rowAt(Pos.y());
    return row < 0 ? 0 : row + 1;
}

void TFrJobListGrid::StartRowDrag(int Edge)
{
    // The controller must hold the document before the drag begins, because the drag data is only
    // a marker without content.
    if (!FController || !FJoblist || !FController->StartDrag(FJoblist->GetDocument(Edge)))
        return;
    auto *drag = new QDrag(this); // deletes itself after the drop
    drag->setMimeData(CreateJoblistDragData());
    // Blocks until the drag is over, so a drop is handled inside this call and CancelDrag runs
    // only after it, also when nothing was dropped.
    drag->exec(Qt::MoveAction);
    FController->CancelDrag();
}

bool TFrJobListGrid::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FGrid && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        // The modifiers must be exactly Ctrl; plain Del and Ctrl+Shift+Del go on to the table.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier && FGrid->currentRow() >= 0) {
            RemoveDocument(FGrid->currentRow() + 1);
            return true;
        }
    }
    if (Watched != FGrid->viewport())
        return TFrData::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        // A drag starts only after a left press on a row and enough movement: with a start
        // distance of 10, moving 6 across and 4 down is just enough.
        if ((mouse->buttons() & Qt::LeftButton) && FGrid->property("ovPressRow").toInt() > 0
            && (mouse->position().toPoint() - FGrid->property("ovPressPos").toPoint()).manhattanLength()
                >= QApplication::startDragDistance()) {
            const int edge = FGrid->property("ovPressRow").toInt();
            // Cleared before the drag starts, so that further mouse moves cannot start a second
            // one from the same press.
            FGrid->setProperty("ovPressRow", 0);
            StartRowDrag(edge);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        // Another button or a press below the rows stores 0, which rules out a drag. The event
        // then goes on, so the table can still select the row.
        const int edge = mouse->button() == Qt::LeftButton ? EdgeAtViewport(mouse->position().toPoint()) : 0;
        FGrid->setProperty("ovPressRow", edge);
        FGrid->setProperty("ovPressPos", mouse->position().toPoint());
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto *drag = static_cast<QDragMoveEvent *>(Event);
        bool onTrash = false;
        const bool droppable = drag->mimeData()->hasFormat(JoblistDocumentMimeType()) && FController
            && FController->DragOver(EdgeAtViewport(drag->position().toPoint()), onTrash);
        // A document's drag is taken on entering any row (a refused enter gets neither the
        // moves nor the drop); each move says whether a drop is possible there.
        const bool taken = Event->type() == QEvent::DragEnter
            ? drag->mimeData()->hasFormat(JoblistDocumentMimeType()) && FController && FController->AktDrag()
            : droppable;
        if (taken)
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Returning true keeps the table's own drag handling from answering the event a second
        // time.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(Event);
        // The format is tested first, so a foreign drop never reaches the controller.
        if (drop->mimeData()->hasFormat(JoblistDocumentMimeType()) && DropAt(drop->position().toPoint()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    case QEvent::DragLeave:
        if (FController)
            FController->EndDrag();
        break;
    default:
        break;
    }
    return TFrData::eventFilter(Watched, Event);
}

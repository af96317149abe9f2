/*
 * Shows one TFrCfgFacet row for each item of a collection and turns menu commands into changes of
 * that collection. New data or a changed structure runs through RebuildFrames, which throws the
 * old rows away and makes new ones from the facet named by FRowFacet. A selection outlives a
 * rebuild only because StructureChanged remembers the item, not its index, and looks it up again.
 * Rows and their child widgets report to eventFilter, which moves the selection, opens the menu
 * and keeps the header over the first row. The derived frames at the end choose the facet and the
 * columns; the axes frame also checks for duplicate types.
 */
#include "MachineConfig/Editor/Gui/RCfgFrameCollection.h"

#include "Common/EkCommon.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The edits of a row as wide as the values they hold: a position of 1600.000 (at most as
// many characters as the edit takes) and a name of a dozen letters are read whole.
void FitRowEdits(QWidget &Row)
{
    constexpr int NameLength = 12;
    for (QLineEdit *edit : Row.findChildren<QLineEdit *>()) {
        // A QLineEdit without a limit of its own reports 32767, so only a limit below 100 is taken
        // as the length to show: an edit limited to 8 characters gets room for 8 digits, an
        // unlimited one for 12.
        const int length = edit->maxLength() < 100 ? edit->maxLength() : NameLength;
        const QFontMetrics metrics(edit->font());
        // The style adds frame and padding from this option, so it must know whether the edit has
        // a frame; a frameless edit passes a line width of 0 and comes out narrower.
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame()
            ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
            : 0;
        const QSize text(
            metrics.horizontalAdvance(QString(length, u'0')) + 2 * edit->textMargins().left() + 4,
            metrics.height());
        // Only the minimum is set: the layout may still widen the edit, but a narrow frame cannot
        // squeeze it and makes the rows scroll instead.
        edit->setMinimumWidth(
            edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width());
    }
}
} // namespace

// Builds only what outlives a change of data: scroll area, header, row layout, menu and actions.
// Rows come with DataChanged.
TFrCfgFrameCollection::TFrCfgFrameCollection(const QString &RowFacet, QWidget *AOwner)
    : TFrEditBaseFrame(AOwner)
    , FRowFacet(RowFacet)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The rows keep the width their values need and scroll sideways in a narrow frame;
    // the column captions scroll with them.
    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("ScrollBox"));
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FScroll->setWidgetResizable(true);
    auto *content = new QWidget(FScroll);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // The captions are placed by hand over their rows' controls (PlaceHeaderCaptions).
    FPnlHeader = new QWidget(content);
    FPnlHeader->setObjectName(QStringLiteral("PnlHeader"));
    // Stays hidden until SetHeaderCaptions brings at least one column.
    FPnlHeader->hide();
    contentLayout->addWidget(FPnlHeader);
    auto *rows = new QWidget(content);
    FRowLayout = new QVBoxLayout(rows);
    // The stretch takes the spare height below the rows, so that few rows stay together at the
    // top. RebuildFrames inserts in front of it.
    FRowLayout->addStretch(1);
    contentLayout->addWidget(rows, 1);
    FScroll->setWidget(content);
    layout->addWidget(FScroll);

    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("PopupMenu"));
    // Makes an action owned by the frame, with a fixed object name by which it can be found
    // whatever the language of its caption. InMenu = false leaves it out of the popup menu.
    const auto action = [this](const char *Name, const QString &Caption, auto Execute, bool InMenu = true) {
        auto *act = new QAction(Caption, this);
        act->setObjectName(QString::fromLatin1(Name));
        connect(act, &QAction::triggered, this, Execute);
        if (InMenu)
            FPopup->addAction(act);
        return act;
    };
    FActAdd = action("ActAddItem", tr("Hinzufügen"), [this] {
        if (auto *collection = Collection()) {
            // The rows must be rebuilt before the new item is selected: its index may lie one past
            // the old last row, which SetSelectedIndex would refuse.
            IInterface *item = collection->AddSubItem();
            StructureChanged();
            SelectItem(item, false);
        }
    });
    FActDelete = action("ActDeleteItem", tr("Löschen"), [this] {
        auto *collection = Collection();
        if (!collection || FSelectedIndex < 0)
            return;
        // Copied because the next call resets FSelectedIndex to -1.
        const int index = FSelectedIndex;
        SetSelectedIndex(-1); // nothing may remember the item that goes
        collection->DeleteSubItem(index);
        StructureChanged();
        // Selects the row that moved up into the gap, or the new last one. With five rows,
        // deleting index 2 selects 2 again, deleting index 4 gives min(4, 3) = 3, and deleting a
        // sole row gives min(0, -1) = -1, which is no selection.
        SetSelectedIndex(std::min(index, RowCount() - 1));
    });
    FActInsert = action("ActInsertItem", tr("Einfügen"), [this] {
        auto *collection = Collection();
        if (!collection || FSelectedIndex < 0)
            return;
        IInterface *item = collection->InsertSubItem(FSelectedIndex);
        StructureChanged();
        SelectItem(item, false);
    });
    // The index is not adjusted here: StructureChanged finds the moved item at its new place, so
    // repeated commands carry the same item further.
    FActMoveUp = action("ActMoveUpItem", tr("Eine Zeile höher"), [this] {
        if (auto *collection = Collection(); collection && FSelectedIndex > 0) {
            collection->MoveSubItem(FSelectedIndex, FSelectedIndex - 1);
            StructureChanged();
        }
    });
    FActMoveDown = action("ActMoveDownItem", tr("Eine Zeile tiefer"), [this] {
        if (auto *collection = Collection(); collection && FSelectedIndex >= 0 && FSelectedIndex < RowCount() - 1) {
            collection->MoveSubItem(FSelectedIndex, FSelectedIndex + 1);
            StructureChanged();
        }
    });
    // Not in the popup menu; callers get it through ClearAction(). The selection is dropped first,
    // so that StructureChanged does not look up an item that was just removed.
    FActClear = action("ActClearItems", tr("Liste löschen"), [this] {
        if (auto *collection = Collection()) {
            SetSelectedIndex(-1);
            collection->ClearSubItems();
            StructureChanged();
        }
    }, false);
    FActShowImageData = action("ActShowImageData", QStringLiteral("Visualisierung"), [this] {
        // Asked again at the moment of the click, because the visibility of the action is only
        // brought up to date by UpdateActions.
        if (IInterface *data = GetSelectedData(); data && CanShowImageData(data))
            ShowImageDataHook()(data);
    });
    // Serves the area beside the rows; over a row, eventFilter opens the menu itself and consumes
    // the event.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { FPopup->popup(mapToGlobal(Pos)); });
    // During construction the call to GetSelectedData reaches the version of this class, not an
    // override; with nothing selected it returns null.
    UpdateActions();
}

// Asked anew from Data() on each call and not kept, so it cannot outlast a change of data. Null
// when the data is no changeable collection; callers must check.
IChangeableSubStructure *TFrCfgFrameCollection::Collection() const
{
    return Supports<IChangeableSubStructure>(Data());
}

// An index into the old object means nothing for the new one, so the selection starts at the first
// row, or at -1 for an empty collection.
void TFrCfgFrameCollection::DataChanged()
{
    TFrEditBaseFrame::DataChanged();
    RebuildFrames();
    SetSelectedIndex(RowCount() > 0 ? 0 : -1);
}

// Leaves nothing selected; the caller must select again afterwards. Without a collection or a
// known facet the frame simply ends up without rows.
void TFrCfgFrameCollection::RebuildFrames()
{
    // Set directly and not through SetSelectedIndex, since the highlighted row is about to go and
    // needs no recolouring.
    FSelectedIndex = -1;
    // Rows may be rebuilt from a handler of one of their own edits: they go later.
    for (TFrCfgFacet *row : FRows) {
        // The row lives on until the event loop deletes it, so it is cut off from its item now;
        // the item may already be gone from the collection.
        row->SetData(nullptr);
        row->hide();
        row->deleteLater();
    }
    FRows.clear();
    auto *collection = Collection();
    const TCfgFacet *facet = FindCfgFacet(FRowFacet);
    if (!collection || !facet) {
        UpdateActions();
        return;
    }
    QWidget *host = FRowLayout->parentWidget();
    // Holds back painting while the rows are incomplete; it has to be switched on again below.
    host->setUpdatesEnabled(false);
    for (int i = 0; i < collection->SubItemCount(); ++i) {
        auto *row = new TFrCfgFacet(*facet, host, true);
        row->setObjectName(QStringLiteral("%1%2").arg(row->objectName()).arg(i + 1));
        // Without this a child widget does not paint its own background, and the colour of the
        // selected row would not show.
        row->setAutoFillBackground(true);
        row->InitFrame();
        // The widths depend on font and character limit, not on values, so they can be set before
        // the row gets its item.
        FitRowEdits(*row);
        row->SetData(collection->GetSubItem(i));
        // Mouse and focus events go to the child concerned and not to the row, so each descendant
        // is watched too. A widget added to the row later would not be.
        row->installEventFilter(this);
        for (QWidget *child : row->findChildren<QWidget *>())
            child->installEventFilter(this);
        // Old rows waiting for deletion are still in this layout. Inserting at i puts the new rows
        // in front of them and of the stretch, in the order of the collection.
        FRowLayout->insertWidget(i, row);
        FRows.push_back(row);
    }
    host->setUpdatesEnabled(true);
    UpdateActions();
    // Must come before AskForRowsWidth: it sets the minimum width of the header, which RowsWidth
    // takes into account.
    PlaceHeaderCaptions();
    AskForRowsWidth();
}

int TFrCfgFrameCollection::RowsWidth() const
{
    if (FRows.empty())
        return 0;
    // From the rows themselves: rows just made are shown only later, and a layout leaves
    // hidden widgets out of its size.
    int rows = 0;
    for (const TFrCfgFacet *row : FRows)
        rows = std::max(rows, row->sizeHint().width());
    const QMargins rowMargins = FRowLayout->contentsMargins();
    // The wider of rows and header counts. With rows of 500, layout margins of 9 on both sides and
    // a header of 540, the content is max(518, 540) = 540; a scroll bar of 16 and a frame of 1 on
    // both sides make 558. isVisibleTo also counts the header while the window itself is not shown
    // yet.
    const int content = std::max(rows + rowMargins.left() + rowMargins.right(),
                                 FPnlHeader->isVisibleTo(this) ? FPnlHeader->minimumWidth() : 0);
    const int scrollBar = FScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScroll);
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    return content + scrollBar + 2 * FScroll->frameWidth() + margins.left() + margins.right();
}

// Only asks for more room; a frame that is already wide enough is not made smaller.
void TFrCfgFrameCollection::AskForRowsWidth()
{
    // The container grows as far as the screen lets it; beyond, the rows scroll sideways.
    const int wanted = RowsWidth();
    if (wanted > width())
        AdjustFrameSize(wanted, -1);
}

void TFrCfgFrameCollection::LoadData()
{
    TFrEditBaseFrame::LoadData();
    for (TFrCfgFacet *row : FRows)
        row->LoadData();
}

void TFrCfgFrameCollection::SaveData()
{
    TFrEditBaseFrame::SaveData();
    for (TFrCfgFacet *row : FRows)
        row->SaveData();
}

// Call this after the collection has changed. The selected item is read before the rebuild, which
// empties the rows, and must still exist or have been deselected beforehand. Nothing is saved on
// reselecting, as the rows were just loaded.
void TFrCfgFrameCollection::StructureChanged()
{
    IInterface *selected = FSelectedIndex >= 0 ? Row(FSelectedIndex)->Data() : nullptr;
    RebuildFrames();
    LoadData();
    SelectItem(selected, false);
}

// Notices about other objects are ignored, as is any notice while the frame has no data.
void TFrCfgFrameCollection::SubStructureChanged(IInterface *Structure)
{
    if (Data() && SameObject(Structure, Data()))
        StructureChanged();
}

// The index comes from the collection but is used on FRows, so both must hold the same items in
// the same order: after a structural change, rebuild first. A null Item or missing collection
// clears the selection.
void TFrCfgFrameCollection::SelectItem(IInterface *Item, bool SaveCurrent)
{
    if (SaveCurrent && FSelectedIndex >= 0)
        Row(FSelectedIndex)->SaveData();
    auto *collection = Collection();
    SetSelectedIndex(Item && collection ? collection->IndexOfSubItem(Item) : -1);
}

void TFrCfgFrameCollection::SetSelectedIndex(int Value)
{
    // The upper bound is the number of rows, not of items, so an index is valid only once its row
    // has been built.
    EK_ASSERT_MSG(Value >= -1 && Value < RowCount(), QStringLiteral("Assertion fehlgeschlagen (RCfgFrameCollection)"));
    if (Value != FSelectedIndex) {
        if (FSelectedIndex >= 0 && FSelectedIndex < RowCount())
            Row(FSelectedIndex)->setBackgroundRole(QPalette::Window);
        FSelectedIndex = Value;
        if (Value >= 0) {
            // The row's own palette is copied and only its window colour replaced. Below, the
            // other rows get an empty palette, which makes them take the inherited colours again.
            QPalette palette = Row(Value)->palette();
            palette.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0)); // sky blue
            Row(Value)->setPalette(palette);
        }
        for (int i = 0; i < RowCount(); ++i)
            if (i != Value)
                Row(i)->setPalette(QPalette());
    }
    UpdateActions();
}

// Has to run whenever the selection or the number of rows changes. With three rows, index 0 allows
// only down, 1 both ways and 2 only up; without a selection, insert, delete and both moves are
// off. Add and clear are not touched, as they need no selected row.
void TFrCfgFrameCollection::UpdateActions()
{
    const bool selected = FSelectedIndex >= 0;
    FActInsert->setEnabled(selected);
    FActDelete->setEnabled(selected);
    FActMoveUp->setEnabled(FSelectedIndex > 0);
    FActMoveDown->setEnabled(selected && FSelectedIndex < RowCount() - 1);
    // Hidden rather than greyed. GetSelectedData is virtual, so a derived frame decides which
    // object this depends on.
    FActShowImageData->setVisible(CanShowImageData(GetSelectedData()));
}

IInterface *TFrCfgFrameCollection::GetSelectedData() const
{
    return FSelectedIndex >= 0 && FSelectedIndex < RowCount() ? Row(FSelectedIndex)->Data() : nullptr;
}

// Replaces all columns. FColumns and FHeaderLabels keep the same length and order, because
// PlaceHeaderCaptions uses one index for both. An empty list hides the header.
void TFrCfgFrameCollection::SetHeaderCaptions(const std::vector<TColumnCaption> &Captions)
{
    for (QLabel *label : FHeaderLabels)
        delete label;
    FHeaderLabels.clear();
    FColumns = Captions;
    for (const TColumnCaption &column : FColumns) {
        auto *label = new QLabel(column.Text, FPnlHeader);
        // Bottom alignment lets a caption of one line stand directly over the rows beside a
        // caption of two lines.
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        FHeaderLabels.push_back(label);
    }
    FPnlHeader->setVisible(!FColumns.empty());
    PlaceHeaderCaptions();
}

QStringList TFrCfgFrameCollection::HeaderCaptions() const
{
    QStringList captions;
    for (const QLabel *label : FHeaderLabels)
        captions << label->text();
    return captions;
}

QLabel *TFrCfgFrameCollection::HeaderLabel(int Index) const
{
    return Index >= 0 && Index < int(FHeaderLabels.size()) ? FHeaderLabels[size_t(Index)] : nullptr;
}

// Measures in the first row only; the other rows are laid out from the same facet. No rows, a bad
// index or an unknown control name give (0, 0), which PlaceHeaderCaptions takes as no place to
// stand over.
QPair<int, int> TFrCfgFrameCollection::ColumnSpan(int Index) const
{
    if (FRows.empty() || Index < 0 || Index >= int(FColumns.size()))
        return {};
    const TFrCfgFacet *row = FRows.front();
    QWidget *first = row->Control(FColumns[size_t(Index)].First);
    QWidget *last = row->Control(FColumns[size_t(Index)].Last);
    if (!first || !last)
        return {};
    // Header and rows both lie inside this widget, so positions are mapped to it and then shifted
    // to the header's left edge.
    QWidget *content = FPnlHeader->parentWidget();
    const int origin = FPnlHeader->x();
    int left = first->mapTo(content, QPoint(0, 0)).x() - origin;
    // A caption label before the first control belongs to the column ("Code:").
    for (const QLabel *label : row->findChildren<QLabel *>())
        if (label->buddy() == first && !label->isHidden())
            left = std::min(left, label->mapTo(content, QPoint(0, 0)).x() - origin);
    // Takes the point just past the last control, so right minus left is the full width: a first
    // control at 40 and a last one at 120, 60 wide, span 40 to 180.
    const int right = last->mapTo(content, QPoint(last->width(), 0)).x() - origin;
    return { left, std::max(left, right) };
}

void TFrCfgFrameCollection::PlaceHeaderCaptions()
{
    // Resizing the header can move the first row, and eventFilter answers that with another call;
    // the flag stops the recursion.
    if (FPlacingHeader || FHeaderLabels.empty())
        return;
    FPlacingHeader = true;
    int height = 0;
    for (const QLabel *label : FHeaderLabels)
        height = std::max(height, label->sizeHint().height());
    int next = 0; // captions without a row to stand over follow one another
    int end = 0;
    constexpr int gap = 2;
    for (size_t i = 0; i < FHeaderLabels.size(); ++i) {
        QLabel *label = FHeaderLabels[i];
        const int wanted = label->sizeHint().width();
        const QPair<int, int> span = ColumnSpan(int(i));
        int width = wanted;
        int x = next;
        if (span.second > span.first) {
            // Centred over its controls; a caption wider than them reaches out evenly,
            // but not over the caption before it.
            width = std::max(wanted, span.second - span.first);
            // For a span of 100 to 140 and a caption 60 wide, x = 100 + (40 - 60) / 2 = 90. If the
            // caption before ends at 95, it moves right to 97. The first caption is only kept from
            // going below 0.
            x = std::max({ 0, span.first + (span.second - span.first - width) / 2, i > 0 ? end + gap : 0 });
        }
        label->setGeometry(x, 0, width, height);
        next = x + width + 3 * gap;
        end = std::max(end, x + width);
    }
    FPnlHeader->setFixedHeight(height);
    // Keeps the scrolled content at least as wide as the captions, so that the last one is not cut
    // off when it reaches beyond the rows.
    FPnlHeader->setMinimumWidth(end);
    FPlacingHeader = false;
}

// Null for a null item, for an item of another kind and for one whose ImageData property is
// missing or empty: each step passes null on instead of failing.
IInterface *CfgRowImageData(IInterface *Item)
{
    // Fields, stops and consoles publish their pictures under one name.
    const auto *object = dynamic_cast<QObject *>(Item);
    if (!object || !(Supports<IMachineField>(Item) || Supports<IMachineEdge>(Item) || Supports<IMachineConsole>(Item)))
        return nullptr;
    return dynamic_cast<IInterface *>(object->property("ImageData").value<QObject *>());
}

bool TFrCfgFrameCollection::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    // The captions follow the first row's controls wherever its layout puts them.
    if ((type == QEvent::Move || type == QEvent::Resize) && !FRows.empty()) {
        auto *widget = qobject_cast<QWidget *>(Watched);
        // Only the first row and its descendants matter, since the captions are measured against
        // that row.
        if (widget && (widget == FRows.front() || FRows.front()->isAncestorOf(widget)))
            PlaceHeaderCaptions();
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::FocusIn || type == QEvent::ContextMenu) {
        for (TFrCfgFacet *row : FRows)
            if (Watched == row || row->isAncestorOf(qobject_cast<QWidget *>(Watched))) {
                // Leaving a row saves it before the selection moves on. Events within the selected
                // row do nothing here, so moving from edit to edit does not save the whole row.
                if (row->Data() && (FSelectedIndex < 0 || Row(FSelectedIndex) != row))
                    SelectItem(row->Data(), true);
                // The row is selected first, so the commands act on the row under the mouse.
                // Consuming the event keeps an edit from opening its own context menu as well.
                if (type == QEvent::ContextMenu) {
                    FPopup->popup(static_cast<QContextMenuEvent *>(Event)->globalPos());
                    return true;
                }
                break;
            }
    }
    return TFrEditBaseFrame::eventFilter(Watched, Event);
}

TFrCfgAxes::TFrCfgAxes(QWidget *AOwner)
    : TFrCfgFrameCollection(QStringLiteral("AxisRow"), AOwner)
{
    SetHelpContext(205);
    // Each column covers a single control here, so First and Last are the same.
    SetHeaderCaptions({ { tr("Bez."), QStringLiteral("edtCaption"), QStringLiteral("edtCaption") },
                        { tr("Achsentyp"), QStringLiteral("cbxTypeID"), QStringLiteral("cbxTypeID") },
                        { tr("Rundachse"), QStringLiteral("chkIsRot"), QStringLiteral("chkIsRot") },
                        { tr("Min"), QStringLiteral("edtMinPos"), QStringLiteral("edtMinPos") },
                        { tr("Max"), QStringLiteral("edtMaxPos"), QStringLiteral("edtMaxPos") },
                        { tr("Position"), QStringLiteral("edtDefPos"), QStringLiteral("edtDefPos") },
                        { tr("Modulo"), QStringLiteral("chkIsModulo"), QStringLiteral("chkIsModulo") },
                        { tr("Offset"), QStringLiteral("edtOfsPos"), QStringLiteral("edtOfsPos") } });
    ShowWarning = [this](const QString &Text) { QMessageBox::warning(this, QString(), Text); };
}

// Saves first, because the comparison reads the types from the axis objects and not from the
// edits. Each pair is checked once, in row order: if rows 2 and 4 share a type, the message names
// 2 and 4 and the search ends. Rows whose item is no axis are passed over.
void TFrCfgAxes::SaveData()
{
    TFrCfgFrameCollection::SaveData();
    for (int i = 0; i < RowCount(); ++i) {
        auto *first = Supports<IMachineAxis>(Row(i)->Data());
        for (int k = i + 1; first && k < RowCount(); ++k) {
            auto *second = Supports<IMachineAxis>(Row(k)->Data());
            if (second && first->GetTypeID() == second->GetTypeID()) {
                if (ShowWarning)
                    ShowWarning(tr("Achse %1 und %2 sind vom gleichen Typ!").arg(i + 1).arg(k + 1));
                return;
            }
        }
    }
}

TFrCfgFields::TFrCfgFields(QWidget *AOwner)
    : TFrCfgFrameCollection(QStringLiteral("FieldRow"), AOwner)
{
    SetHelpContext(389);
    // Each position column reaches from its X to its Y control, so one caption is centred over
    // both.
    SetHeaderCaptions({ { tr("Bez."), QStringLiteral("edtCaption"), QStringLiteral("edtCaption") },
                        { tr("Aktiv"), QStringLiteral("chkEnabled"), QStringLiteral("chkEnabled") },
                        { tr("Sichtbar"), QStringLiteral("chkVisible"), QStringLiteral("chkVisible") },
                        { tr("Minimale Position (X/Y)"), QStringLiteral("CrdMinPosX"), QStringLiteral("CrdMinPosY") },
                        { tr("Maximale Position (X/Y)"), QStringLiteral("CrdMaxPosX"), QStringLiteral("CrdMaxPosY") },
                        { tr("CodeID"), QStringLiteral("edtCodeID"), QStringLiteral("edtCodeID") } });
}

TFrCfgEdges::TFrCfgEdges(QWidget *AOwner)
    : TFrCfgFrameCollection(QStringLiteral("EdgeRow"), AOwner)
{
    SetHelpContext(388);
    // Position and mirror columns reach from their X to their Z control and so cover whatever the
    // row lays out in between.
    SetHeaderCaptions({ { tr("Bez."), QStringLiteral("edtCaption"), QStringLiteral("edtCaption") },
                        { tr("Position (X/Y/Z):"), QStringLiteral("FrCfgCoordinateX"), QStringLiteral("FrCfgCoordinateZ") },
                        { tr("Anschlag"), QStringLiteral("pnlEdgeBtns"), QStringLiteral("pnlEdgeBtns") },
                        { tr("Spiegeln"), QStringLiteral("chkDefMirrorX"), QStringLiteral("chkDefMirrorZ") },
                        { tr("CodeID"), QStringLiteral("edtCodeID"), QStringLiteral("edtCodeID") },
                        { tr("Symbol"), QStringLiteral("chkSymbolDrawing"), QStringLiteral("chkSymbolDrawing") },
                        { tr("Aktiv"), QStringLiteral("chkEnabled"), QStringLiteral("chkEnabled") },
                        { tr("ModeID"), QStringLiteral("edtModeID"), QStringLiteral("edtModeID") } });
}

// The captions all break into two lines, which keeps them narrow over single number edits;
// PlaceHeaderCaptions takes the header's height from the tallest label.
TFrCfgConsoles::TFrCfgConsoles(QWidget *AOwner)
    : TFrCfgFrameCollection(QStringLiteral("ConsoleRow"), AOwner)
{
    SetHelpContext(387);
    // "Bereich" stands over the range's two columns, "Distanz" over the two distances.
    SetHeaderCaptions({ { tr("Referenz-\npunkt"), QStringLiteral("cbxRefEdge"), QStringLiteral("cbxRefEdge") },
                        { tr("Standard-\nPosition"), QStringLiteral("edtDefPosX"), QStringLiteral("edtDefPosX") },
                        { tr("Anzeige-\nOffset"), QStringLiteral("edtDispOffsetX"), QStringLiteral("edtDispOffsetX") },
                        { tr("Bereich\nmin."), QStringLiteral("edtRangeMinX"), QStringLiteral("edtRangeMinX") },
                        { tr("Bereich\nmax."), QStringLiteral("edtRangeMaxX"), QStringLiteral("edtRangeMaxX") },
                        { tr("Distanz\nlinks"), QStringLiteral("edtWidthMinX"), QStringLiteral("edtWidthMinX") },
                        { tr("Distanz\nrechts"), QStringLiteral("edtWidthMaxX"), QStringLiteral("edtWidthMaxX") } });
}

// Sets no captions, so the header stays hidden and PlaceHeaderCaptions returns at once.
TFrCfgImageDataList::TFrCfgImageDataList(QWidget *AOwner)
    : TFrCfgFrameCollection(QStringLiteral("ImageData"), AOwner)
{
}

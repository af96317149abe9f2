#include "Editor/REditorStructure.h"

#include "Common/Gui/EkGuardedCommand.h"
#include "Editor/DOrvanoEditor.h"

#include "Editor/OvStructureModel.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <climits>

namespace
{

// Alt links, Ctrl copies, anything else moves.
Qt::DropAction StructureDropAction(Qt::KeyboardModifiers Keys)
{
    if (Keys & Qt::AltModifier)
        return Qt::LinkAction;
    if (Keys & Qt::ControlModifier)
        return Qt::CopyAction;
    return Qt::MoveAction;
}

class TStructureTreeView : public QTreeView
{
public:
    using QTreeView::QTreeView;

protected:
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        QTreeView::dragMoveEvent(event);
        if (event->isAccepted()) {
            event->setDropAction(StructureDropAction(event->modifiers()));
            event->accept();
        }
    }
    void dropEvent(QDropEvent *event) override
    {
        event->setDropAction(StructureDropAction(event->modifiers()));
        QTreeView::dropEvent(event);
    }
};

// Column 0: the caption, then the error text in blue; column 1: a spin edit without
// range for the priority.
class TStructureDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString error = index.data(TEditorStructureModel::ErrorTextRole).toString();
        if (error.isEmpty())
            return;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QRect text = opt.widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        const int captionWidth = QFontMetrics(opt.font).horizontalAdvance(opt.text);
        painter->save();
        painter->setPen(Qt::blue);
        painter->drawText(text.adjusted(captionWidth + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, error);
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        if (index.column() != 1)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *spin = new QSpinBox(parent);
        spin->setRange(INT_MIN, INT_MAX);
        spin->setSingleStep(1);
        spin->setFrame(true);
        return spin;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *spin = qobject_cast<QSpinBox *>(editor))
            spin->setValue(index.data(Qt::EditRole).toString().toInt());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(
        QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            spin->interpretText();
            model->setData(index, spin->text(), Qt::EditRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }
};

} // namespace

TFrEditorStructure::TFrEditorStructure(QWidget *parent)
    : TFrBaseEditorFrame(parent, 250)
    , FTree(new TStructureTreeView(this))
    , FModel(new TEditorStructureModel(this))
{
    setObjectName(QStringLiteral("FrEditorStructure"));
    FTree->setObjectName(QStringLiteral("Tree"));
    FTree->setModel(FModel);
    FTree->setItemDelegate(new TStructureDelegate(FTree));
    FTree->setUniformRowHeights(true);
    FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    FTree->setDragEnabled(true);
    FTree->setAcceptDrops(true);
    FTree->setDropIndicatorShown(true);
    FTree->setDragDropMode(QAbstractItemView::DragDrop);
    FTree->setDefaultDropAction(Qt::MoveAction);
    FTree->setAutoExpandDelay(700);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    FTree->header()->setStretchLastSection(false);
    FTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FTree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree);

    FModel->OnNodeUpdated = [this](const QModelIndex &Index, TItemBase *Item) {
        NodeUpdated(Index, Item);
    };
    connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &TFrEditorStructure::TreeSelectionChanged);
    connect(FTree, &QTreeView::expanded, this, [this](const QModelIndex &Index) {
        // A disabled branch stays closed.
        if (TItemBase *item = FModel->ItemOf(Index); item && !item->Enabled()
            && item != FModel->RootItem())
            FTree->collapse(Index);
    });
    connect(FTree, &QTreeView::doubleClicked, this, [this](const QModelIndex &) {
        if (OnEditAktItem)
            OnEditAktItem();
    });
    connect(FTree, &QWidget::customContextMenuRequested, this, &TFrEditorStructure::ShowContextMenu);
    auto *deleteKey = new QAction(FTree);
    deleteKey->setObjectName(QStringLiteral("ActTreeDelete"));
    deleteKey->setText(tr("Löschen")); // names the command when it fails
    deleteKey->setShortcut(QKeySequence(QKeySequence::Delete));
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    FTree->addAction(deleteKey);
    connect(deleteKey, &QAction::triggered, this, [this, deleteKey] {
        if (OnDeleteSelected)
            TdmOrvanoEditor::RunCommand(CommandCaption(deleteKey), OnDeleteSelected);
    });
    LanguageManager().RegisterNotify(this);
    UpdateTreeEnabled();
    setVisible(false);
}

TFrEditorStructure::~TFrEditorStructure()
{
    LanguageManager().DeregisterNotify(this);
    FModel->OnNodeUpdated = nullptr;
    if (auto *list = dynamic_cast<INotifierList *>(FZelvDoc.get()))
        list->DeregisterNotify(this);
    FModel->SetDocument(nullptr);
}

void TFrEditorStructure::LanguageChanged()
{
    Q_EMIT FModel->headerDataChanged(Qt::Horizontal, 0, 0);
    // Items without a caption of their own show their kind in the new language.
    for (const QModelIndex &index : FModel->MadeIndexes())
        if (index.column() == 0)
            Q_EMIT FModel->dataChanged(index, index, { Qt::DisplayRole });
}

void TFrEditorStructure::SetZelvDoc(const std::shared_ptr<ISimpleZelvDoc> &ADoc)
{
    std::shared_ptr<IEditableZelvDoc> doc = std::dynamic_pointer_cast<IEditableZelvDoc>(ADoc);
    if (doc == FZelvDoc) {
        UpdateTreeEnabled();
        FocusAktItem();
        return;
    }
    if (auto *list = dynamic_cast<INotifierList *>(FZelvDoc.get()))
        list->DeregisterNotify(this);
    FZelvDoc = std::move(doc);
    if (auto *list = dynamic_cast<INotifierList *>(FZelvDoc.get()))
        list->RegisterNotify(this);
    if (Active())
        DoActivate();
    UpdateTreeEnabled();
    FocusAktItem();
}

void TFrEditorStructure::SetUpdateEnabled(bool Value)
{
    FUpdateEnabled = Value;
    UpdateTreeEnabled();
}

void TFrEditorStructure::UpdateTreeEnabled()
{
    FTree->setEnabled(FUpdateEnabled && FZelvDoc);
}

void TFrEditorStructure::RebuildStructure()
{
    if (Active())
        DoActivate();
}

void TFrEditorStructure::DoActivate()
{
    BeginSelectionUpdate();
    ++FTag;
    // The branches the user opened stay open across the rebuild.
    QList<TItemBase *> expanded;
    if (FModel->Document() == FZelvDoc.get())
        for (const QModelIndex &index : FModel->MadeIndexes())
            if (FTree->isExpanded(index))
                expanded.append(FModel->ItemOf(index));
    FModel->SetDocument(FZelvDoc.get());
    if (FZelvDoc) {
        const QModelIndex root = FModel->index(0, 0);
        FTree->expand(root);
        for (TItemBase *item : expanded) {
            const QModelIndex index = FModel->IndexOf(item);
            if (index.isValid() && item->Enabled())
                FTree->expand(index);
        }
        // Rows follow the items' selection.
        for (int i = 0; i < FZelvDoc->SelectList().Count(); ++i)
            NodeUpdated(FModel->IndexOf(FZelvDoc->SelectList().Items(i)),
                FZelvDoc->SelectList().Items(i));
    }
    --FTag;
    EndSelectionUpdate();
    FocusAktItem();
}

void TFrEditorStructure::DoDeactivate()
{
    BeginSelectionUpdate();
    FModel->SetDocument(nullptr);
    EndSelectionUpdate();
}

void TFrEditorStructure::NotifyAktItemChanged(IInterface *ASender)
{
    Q_UNUSED(ASender);
    FocusAktItem();
}

void TFrEditorStructure::FocusAktItem()
{
    if (FSelectionUpdateCnt > 0 || !FZelvDoc || !Active() || FModel->Document() != FZelvDoc.get())
        return;
    TItemBase *item = FZelvDoc->AktItem();
    if (!item)
        item = FZelvDoc->ItemPlatte();
    const QModelIndex index = FModel->IndexOf(item);
    if (!index.isValid())
        return;
    BeginSelectionUpdate();
    FTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    FTree->scrollTo(index);
    EndSelectionUpdate();
}

void TFrEditorStructure::NodeUpdated(const QModelIndex &Index, TItemBase *Item)
{
    if (!Index.isValid() || !Item)
        return;
    ++FTag;
    if (Item != FModel->RootItem()) {
        QItemSelectionModel *selection = FTree->selectionModel();
        if (selection->isSelected(Index) != Item->Selected())
            selection->select(Index, (Item->Selected() ? QItemSelectionModel::Select
                                                       : QItemSelectionModel::Deselect)
                    | QItemSelectionModel::Rows);
        if (!Item->Enabled() && FTree->isExpanded(Index))
            FTree->collapse(Index);
    }
    --FTag;
}

void TFrEditorStructure::TreeSelectionChanged()
{
    // Rows removed with their items (an undo reloads the whole tree) change the view's
    // selection too; that change names items that are going and is not the user's.
    if (!isVisible() || !FTree->isEnabled() || FTag > 0 || FSelectionUpdateCnt > 0 || !FZelvDoc
        || FModel->Restructuring())
        return;
    BeginSelectionUpdate();
    try {
        QList<TItemBase *> items;
        bool root = false;
        for (const QModelIndex &index : FTree->selectionModel()->selectedRows(0)) {
            TItemBase *item = FModel->ItemOf(index);
            if (item == FModel->RootItem())
                root = true;
            else if (item)
                items.append(item);
        }
        const int rows = items.size() + (root ? 1 : 0);
        if (rows > 1) {
            TSelectList &selected = FZelvDoc->SelectList();
            QList<TItemBase *> drop;
            for (int i = 0; i < selected.Count(); ++i)
                if (!items.contains(selected.Items(i)) && FModel->IndexOf(selected.Items(i)).isValid())
                    drop.append(selected.Items(i));
            for (TItemBase *item : drop)
                FZelvDoc->UnSelectItem(item);
            for (TItemBase *item : items)
                if (!item->Selected())
                    FZelvDoc->SelectItem(item);
        } else if (rows == 1) {
            if (root)
                FZelvDoc->SelectItem(nullptr);
            else
                FZelvDoc->SetAktItem(items.first());
        } else {
            FZelvDoc->SelectItem(nullptr);
        }
    } catch (...) {
        EndSelectionUpdate();
        throw;
    }
    EndSelectionUpdate();
}

void TFrEditorStructure::ShowContextMenu(const QPoint &Pos)
{
    QMenu *menu = FConnected && GraphicPopupMenu ? GraphicPopupMenu() : nullptr;
    if (menu)
        menu->popup(FTree->viewport()->mapToGlobal(Pos + QPoint(10, 0)));
}

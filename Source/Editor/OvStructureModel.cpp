/*
 * Shows a document's tree of items to Qt's views as a model of two columns, caption and priority.
 * Nodes are made only when a view or IndexOf asks for a row, and each one listens to its item for
 * changes and for deletion. Changes are gathered and handled together from the event loop, while a
 * deletion is handled at once, before the item is gone. Edits and drops run inside an undo step of
 * the document, which is cancelled when something throws. Indexes carry raw node pointers, so
 * removing nodes has to be announced to the views, with FRestructuring raised meanwhile.
 */
#include "Editor/OvStructureModel.h"

#include "Generator/OvNcErrors.h"
#include "ZelvDoc/OvFailedEvaluations.h"
#include "ItemTypes/OvItemCaptionTexts.h"

#include "Common/EkCommon.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QBrush>
#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFont>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTimer>

namespace
{

// Hears one notifier of one item for a node.
class TStructureItemListener : public virtual INotifyItemState
{
public:
    explicit TStructureItemListener(std::function<void()> Heard)
        : FHeard(std::move(Heard))
    {
    }
    void ItemStateChanged(TItemBase *) override { FHeard(); }

private:
    std::function<void()> FHeard;
};

} // namespace

// Stands for one row and points to the item without owning it. A node's address never changes, as
// it sits in a unique_ptr; indexes, FNodeOf, FDirty and the listeners all rely on that.
struct TEditorStructureModel::TNode {
    TItemBase *Item = nullptr;
    TNode *Parent = nullptr;
    int Row = 0;
    // One entry per child row; null until the view asks for that row.
    std::vector<std::unique_ptr<TNode>> Children;
    std::unique_ptr<TStructureItemListener> State;
    std::unique_ptr<TStructureItemListener> Deletion;

    // Takes both listeners off the item, which must still exist at this point. Clearing Item makes
    // a second call do nothing, which ~TNode relies on after ItemDeleted has already released the
    // node.
    void Release()
    {
        if (!Item)
            return;
        Item->DeregisterNotify(State.get());
        Item->DeregisterDeletionNotify(Deletion.get());
        Item = nullptr;
    }
    ~TNode() { Release(); }
};

TEditorStructureModel::TEditorStructureModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

// Freeing the nodes takes their listeners off the items; otherwise a later notification would call
// into a model that is gone.
TEditorStructureModel::~TEditorStructureModel()
{
    FDirty.clear();
    FRoot.reset();
}

// A TItemKontur shows as a leaf and its contents get no rows. True also guarantees that the item
// is a TItemBaseList, which the static_casts in MakeNode, RefreshChildren and DropItems depend on.
bool TEditorStructureModel::IsBranch(const TItemBase *Item)
{
    return dynamic_cast<const TItemBaseList *>(Item) && !dynamic_cast<const TItemKontur *>(Item);
}

// Null is allowed and leaves an empty model. Items of the former document that still have nodes
// must be alive here, because Rebuild deregisters from them.
void TEditorStructureModel::SetDocument(IEditableZelvDoc *Doc)
{
    FDoc = Doc;
    Rebuild();
}

// Throws away all nodes and makes none: the view asks for rows again after the reset, and index()
// then starts at the current root. Indexes taken before are invalid afterwards.
void TEditorStructureModel::Rebuild()
{
    // A counter instead of a flag, so nested changes keep it raised until the outermost one ends;
    // the rollback also lowers it when something throws.
    const QScopedValueRollback<int> restructuring(FRestructuring, FRestructuring + 1);
    beginResetModel();
    FDirty.clear();
    FRoot.reset();
    FNodeOf.clear();
    endResetModel();
}

QModelIndexList TEditorStructureModel::MadeIndexes() const
{
    QModelIndexList result;
    result.reserve(FNodeOf.size());
    for (const TNode *node : FNodeOf)
        result.append(IndexOfNode(node));
    return result;
}

TItemBase *TEditorStructureModel::RootItem() const
{
    return FDoc ? FDoc->ItemPlatte() : nullptr;
}

// Makes the node for one row, registers its listeners and hands it to its owner, the parent's slot
// or FRoot. The slot for Row must exist already and Item must not be null.
TEditorStructureModel::TNode *TEditorStructureModel::MakeNode(
    TItemBase *Item, TNode *Parent, int Row) const
{
    auto node = std::make_unique<TNode>();
    TNode *raw = node.get();
    raw->Item = Item;
    raw->Parent = Parent;
    raw->Row = Row;
    auto *self = const_cast<TEditorStructureModel *>(this);
    raw->State = std::make_unique<TStructureItemListener>([self, raw] { self->ItemChanged(raw); });
    raw->Deletion
        = std::make_unique<TStructureItemListener>([self, raw] { self->ItemDeleted(raw); });
    Item->RegisterNotify(raw->State.get());
    Item->RegisterDeletionNotify(raw->Deletion.get());
    // One empty slot per child lets rowCount answer without making the children.
    if (IsBranch(Item))
        raw->Children.resize(size_t(static_cast<TItemBaseList *>(Item)->Count()));
    FNodeOf.insert(Item, raw);
    if (Parent)
        Parent->Children[size_t(Row)] = std::move(node);
    else
        FRoot = std::move(node);
    return raw;
}

TEditorStructureModel::TNode *TEditorStructureModel::ChildNode(TNode *Parent, int Row) const
{
    if (!Parent || Row < 0 || Row >= int(Parent->Children.size()))
        return nullptr;
    if (TNode *node = Parent->Children[size_t(Row)].get())
        return node;
    auto *list = dynamic_cast<TItemBaseList *>(Parent->Item);
    // The list may have shrunk since the slots were counted, with the flush still pending: with 5
    // slots and 3 items left, row 4 gives null.
    if (!list || Row >= list->Count())
        return nullptr;
    return MakeNode(list->Items(Row), Parent, Row);
}

TEditorStructureModel::TNode *TEditorStructureModel::NodeOf(const QModelIndex &Index) const
{
    return Index.isValid() ? static_cast<TNode *>(Index.internalPointer()) : nullptr;
}

TItemBase *TEditorStructureModel::ItemOf(const QModelIndex &Index) const
{
    const TNode *node = NodeOf(Index);
    return node ? node->Item : nullptr;
}

QModelIndex TEditorStructureModel::IndexOfNode(const TNode *Node, int Column) const
{
    return Node ? createIndex(Node->Row, Column, const_cast<TNode *>(Node)) : QModelIndex();
}

// Calls itself for the parent until it meets a node or the root; on the way back each level's
// index() call makes one node. An item below a leaf, or whose parent is no list, gives an invalid
// index.
QModelIndex TEditorStructureModel::IndexOf(TItemBase *Item)
{
    if (!Item || !FDoc)
        return {};
    if (TNode *node = FNodeOf.value(Item))
        return IndexOfNode(node);
    // Not shown yet: make the nodes on the path from the nearest shown ancestor.
    if (Item == RootItem())
        return index(0, 0);
    TItemBase *parentItem = Item->ParentItem();
    auto *list = dynamic_cast<TItemBaseList *>(parentItem);
    if (!list || !IsBranch(list))
        return {};
    const QModelIndex parentIndex = IndexOf(parentItem);
    if (!parentIndex.isValid())
        return {};
    return index(list->IndexOf(Item), 0, parentIndex);
}

QModelIndex TEditorStructureModel::index(int Row, int Column, const QModelIndex &Parent) const
{
    if (Column < 0 || Column > 1 || Row < 0)
        return {};
    if (!Parent.isValid()) {
        if (Row != 0 || !RootItem())
            return {};
        if (!FRoot)
            MakeNode(RootItem(), nullptr, 0);
        return createIndex(0, Column, FRoot.get());
    }
    TNode *node = ChildNode(NodeOf(Parent), Row);
    return node ? createIndex(Row, Column, node) : QModelIndex();
}

QModelIndex TEditorStructureModel::parent(const QModelIndex &Child) const
{
    const TNode *node = NodeOf(Child);
    return node && node->Parent ? IndexOfNode(node->Parent) : QModelIndex();
}

// Counts slots and not the list's items: views must see the old number until RefreshChildren
// announces the change. Only column 0 has children, as is usual for Qt's tree models.
int TEditorStructureModel::rowCount(const QModelIndex &Parent) const
{
    if (!Parent.isValid())
        return RootItem() ? 1 : 0;
    if (Parent.column() != 0)
        return 0;
    const TNode *node = NodeOf(Parent);
    return node ? int(node->Children.size()) : 0;
}

int TEditorStructureModel::columnCount(const QModelIndex &) const
{
    return 2;
}

bool TEditorStructureModel::hasChildren(const QModelIndex &Parent) const
{
    return rowCount(Parent) > 0;
}

// Reads everything from the item when asked and caches nothing. An expression is looked up only
// when the item bears no error or just teEvaluation, so any other error keeps its own text.
QVariant TEditorStructureModel::data(const QModelIndex &Index, int Role) const
{
    TItemBase *item = ItemOf(Index);
    if (!item)
        return {};
    // A parameter whose expression failed is marked as the generator's errors are.
    // Generation's mark of an item it left out for such a value names no more than that.
    const bool unmarked = item->ItemError() == 0 || item->ItemError() == teEvaluation;
    QString failed = unmarked ? FailedExpression(*item) : QString();
    // The board's sizes are its panel's, which has no row of its own: the board's row
    // shows them.
    if (auto *board = dynamic_cast<TItemPlatte *>(item); board && failed.isEmpty() && unmarked
        && board->Panel())
        failed = FailedExpression(*board->Panel());
    const bool error = item->ItemError() != 0 || !failed.isEmpty();
    switch (Role) {
    case Qt::DisplayRole:
        // An item without a caption of its own shows its kind, in the language in force.
        if (Index.column() == 0)
            return item->Info().trimmed().isEmpty() ? ItemCaptionText(item->GetDefaultCaption())
                                                    : item->GetCaption();
        return QString::number(item->GetPriority());
    case Qt::EditRole:
        if (Index.column() == 0)
            return item->GetCaption();
        return QString::number(item->GetPriority());
    case Qt::DecorationRole:
        if (Index.column() == 0 && ItemImage)
            return ItemImage(item->GetItemId());
        return {};
    case Qt::CheckStateRole:
        if (Index.column() == 0 && item != RootItem())
            return item->Enabled() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (Index.column() == 1)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole:
        if (error) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        if (error)
            return QBrush(Qt::yellow);
        return {};
    case ErrorTextRole:
        if (error && Index.column() == 0)
            return QStringLiteral("<%1>").arg(failed.isEmpty() ? item->ItemErrorStr()
                                                               : tr("Ausdruck \"%1\" nicht auswertbar").arg(failed));
        return QString();
    case ItemRole:
        return QVariant::fromValue(quintptr(item));
    default:
        return {};
    }
}

Qt::ItemFlags TEditorStructureModel::flags(const QModelIndex &Index) const
{
    TItemBase *item = ItemOf(Index);
    if (!item)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // Every item has a caption and a priority.
    result |= Qt::ItemIsEditable;
    if (item != RootItem()) {
        result |= Qt::ItemIsDragEnabled;
        if (Index.column() == 0)
            result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

QVariant TEditorStructureModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal)
        return {};
    if (Role == Qt::DisplayRole)
        return Section == 0 ? tr("Name") : QStringLiteral("#");
    if (Role == Qt::TextAlignmentRole && Section == 1)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// ----- edits ----------------------------------------------------------------------------------

bool TEditorStructureModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    // Each setter handles its own undo step and tells whether the item really changed; only then
    // do the views and OnNodeUpdated hear of it. Other roles and columns end as false.
    TNode *node = NodeOf(Index);
    if (!node || !node->Item || !FDoc)
        return false;
    bool changed = false;
    if (Role == Qt::CheckStateRole && Index.column() == 0 && node->Item != RootItem())
        changed = SetCheck(node, Value.toInt() == Qt::Checked);
    else if (Role == Qt::EditRole && Index.column() == 0)
        changed = SetCaption(node, Value.toString());
    else if (Role == Qt::EditRole && Index.column() == 1)
        changed = SetPriority(node, Value.toString());
    if (changed) {
        Q_EMIT dataChanged(IndexOfNode(node, 0), IndexOfNode(node, 1));
        if (OnNodeUpdated)
            OnNodeUpdated(IndexOfNode(node), node->Item);
    }
    return changed;
}

bool TEditorStructureModel::SetCheck(TNode *Node, bool Enabled)
{
    if (Node->Item->Enabled() == Enabled)
        return false;
    FDoc->UndoStart();
    try {
        Node->Item->SetEnabled(Enabled);
    } catch (...) {
        FDoc->UndoCancel();
        throw;
    }
    FDoc->UndoEnd();
    FDoc->Modified();
    return true;
}

bool TEditorStructureModel::SetCaption(TNode *Node, const QString &Text)
{
    FDoc->UndoStart();
    bool changed = false;
    try {
        const QString old = Node->Item->GetCaption();
        Node->Item->SetCaption(Text);
        // Compares what the item reports before and after, not Text, so a caption the item leaves
        // as it was counts as no edit.
        changed = Node->Item->GetCaption() != old;
    } catch (...) {
        FDoc->UndoCancel();
        throw;
    }
    if (!changed) {
        FDoc->UndoCancel();
        return false;
    }
    FDoc->UndoEnd();
    FDoc->Modified();
    return true;
}

// Text that is no whole number falls back to the old priority, which then counts as unchanged.
// With 5 set, " 7 " gives 7, while "x" sets 5 again, cancels the undo step and returns false.
bool TEditorStructureModel::SetPriority(TNode *Node, const QString &Text)
{
    const int old = Node->Item->GetPriority();
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    const int priority = ok ? value : old;
    FDoc->UndoStart();
    try {
        Node->Item->SetPriority(priority);
    } catch (...) {
        FDoc->UndoCancel();
        throw;
    }
    if (Node->Item->GetPriority() == old) {
        FDoc->UndoCancel();
        return false;
    }
    FDoc->UndoEnd();
    FDoc->Modified();
    return true;
}

// ----- item notifications ---------------------------------------------------------------------

void TEditorStructureModel::ItemChanged(TNode *Node)
{
    // Only notes the node: an item changed ten times before the event loop runs again is refreshed
    // once. FFlushQueued keeps it to one pending timer, which does nothing once the model is
    // destroyed.
    FDirty.insert(Node);
    if (FFlushQueued)
        return;
    FFlushQueued = true;
    QTimer::singleShot(0, this, [this] { FlushUpdates(); });
}

void TEditorStructureModel::FlushUpdates()
{
    // Lowered before the work starts, so a change heard during the refresh queues a flush of its
    // own.
    FFlushQueued = false;
    const QList<TNode *> dirty(FDirty.begin(), FDirty.end());
    FDirty.clear();
    for (TNode *node : dirty) {
        // A node may have gone with an earlier one of the list.
        if (!FNodeOf.contains(node->Item) || FNodeOf.value(node->Item) != node)
            continue;
        if (node->Parent && node->Item->ParentItem() != node->Parent->Item) {
            // Moved elsewhere without a rebuild: the tree no longer matches.
            Rebuild();
            // Rebuild has freed every node, so the rest of the list must not be touched.
            return;
        }
        RefreshChildren(node);
        Q_EMIT dataChanged(IndexOfNode(node, 0), IndexOfNode(node, 1));
        if (OnNodeUpdated)
            OnNodeUpdated(IndexOfNode(node), node->Item);
    }
}

// Compares the slots with the item's list and, on a difference, replaces all child rows instead of
// looking for the one that changed. With slots A, B, C and a list now A, C, rows 0 to 2 are
// removed and two empty slots inserted.
void TEditorStructureModel::RefreshChildren(TNode *Node)
{
    auto *list = IsBranch(Node->Item) ? static_cast<TItemBaseList *>(Node->Item) : nullptr;
    const int count = list ? list->Count() : 0;
    bool same = count == int(Node->Children.size());
    for (int i = 0; same && i < count; ++i) {
        const TNode *child = Node->Children[size_t(i)].get();
        // A slot never asked for has shown nothing, so it fits whatever item is there; only the
        // count matters for it.
        same = !child || child->Item == list->Items(i);
    }
    if (same)
        return;
    const QScopedValueRollback<int> restructuring(FRestructuring, FRestructuring + 1);
    const QModelIndex parentIndex = IndexOfNode(Node);
    if (!Node->Children.empty()) {
        beginRemoveRows(parentIndex, 0, int(Node->Children.size()) - 1);
        for (auto &child : Node->Children)
            if (child)
                Forget(child.get());
        Node->Children.clear();
        endRemoveRows();
    }
    if (count > 0) {
        beginInsertRows(parentIndex, 0, count - 1);
        Node->Children.resize(size_t(count));
        endInsertRows();
    }
}

// Strikes the node and its whole branch from FNodeOf and FDirty, without freeing anything or
// removing listeners; the caller does that next.
void TEditorStructureModel::Forget(TNode *Node)
{
    for (auto &child : Node->Children)
        if (child)
            Forget(child.get());
    FDirty.remove(Node);
    // The entry may belong to a newer node made for the same item, and that one has to stay.
    if (Node->Item && FNodeOf.value(Node->Item) == Node)
        FNodeOf.remove(Node->Item);
}

void TEditorStructureModel::ItemDeleted(TNode *Node)
{
    // The item is being destroyed: let go of it before anything reads it. The rows that
    // go take their selection with them; nobody may act on that as the user's choice.
    const QScopedValueRollback<int> restructuring(FRestructuring, FRestructuring + 1);
    // Forget comes first because it needs Item as the key into FNodeOf, and Release sets it to
    // null.
    Forget(Node);
    Node->Release();
    if (!Node->Parent) {
        beginResetModel();
        FRoot.reset();
        FNodeOf.clear();
        FDirty.clear();
        endResetModel();
        return;
    }
    // Copied before the erase below frees Node.
    TNode *parent = Node->Parent;
    const int row = Node->Row;
    beginRemoveRows(IndexOfNode(parent), row, row);
    parent->Children.erase(parent->Children.begin() + row);
    // Later siblings move up by one: after row 1 of 4 goes, old rows 2 and 3 become 1 and 2.
    // Indexes are built from Row, so it must follow.
    for (size_t i = size_t(row); i < parent->Children.size(); ++i)
        if (parent->Children[i])
            parent->Children[i]->Row = int(i);
    endRemoveRows();
}

// ----- drag and drop --------------------------------------------------------------------------

QStringList TEditorStructureModel::mimeTypes() const
{
    return { MimeType };
}

Qt::DropActions TEditorStructureModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
}

Qt::DropActions TEditorStructureModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
}

QMimeData *TEditorStructureModel::mimeData(const QModelIndexList &Indexes) const
{
    // The process and model the drag comes from, then the items by id: ids mean nothing
    // to another process or another document's tree.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint64(QCoreApplication::applicationPid()) << quint64(quintptr(this));
    // A selected row may come as one index per column, so its item is taken once. The root is left
    // out. Two items make 28 bytes: 8 for the process, 8 for the model, 4 for the count and 4 for
    // each id.
    QList<TItemBase *> items;
    for (const QModelIndex &index : Indexes) {
        TItemBase *item = ItemOf(index);
        if (item && item != RootItem() && !items.contains(item))
            items.append(item);
    }
    out << quint32(items.size());
    for (TItemBase *item : items)
        out << quint32(item->Id());
    auto *data = new QMimeData;
    data->setData(MimeType, bytes);
    return data;
}

// All or nothing: one unreadable id, or one item without a node in this tree, gives an empty list,
// so a drop never carries out half a drag.
QList<TItemBase *> TEditorStructureModel::DecodeItems(const QMimeData *Data) const
{
    if (!Data || !Data->hasFormat(MimeType))
        return {};
    QDataStream in(Data->data(MimeType));
    qint64 process = 0;
    quint64 model = 0;
    quint32 count = 0;
    in >> process >> model >> count;
    // Only drags of this tree in this process name items this model knows.
    if (in.status() != QDataStream::Ok || process != QCoreApplication::applicationPid()
        || model != quint64(quintptr(this)) || count > 1000000)
        return {};
    QList<TItemBase *> items;
    for (quint32 i = 0; i < count; ++i) {
        quint32 id = 0;
        in >> id;
        if (in.status() != QDataStream::Ok)
            return {};
        TItemBase *item = FindItemById(id);
        if (!item || !FNodeOf.contains(item))
            return {};
        items.append(item);
    }
    return items;
}

// Turns Qt's row and parent into a target row and a place beside or on it. Under a parent with 3
// rows, row -1 means onto the parent, 1 above row 1, and 3 below row 2; under an empty parent row
// 0 means onto it.
bool TEditorStructureModel::PlaceOf(
    int Row, const QModelIndex &Parent, QModelIndex &Target, TDropPlace &Place) const
{
    if (!Parent.isValid())
        return false; // nothing goes beside the board
    const int count = rowCount(Parent);
    if (Row < 0) {
        Target = Parent.siblingAtColumn(0);
        Place = dpOnto;
    } else if (Row < count) {
        Target = index(Row, 0, Parent);
        Place = dpAbove;
    } else if (count > 0) {
        Target = index(count - 1, 0, Parent);
        Place = dpBelow;
    } else {
        Target = Parent.siblingAtColumn(0);
        Place = dpOnto;
    }
    return Target.isValid();
}

// Refuses the root as the dragged item, a target that is the item itself, and places within the
// item's own branch, which would cut that branch off from the tree.
bool TEditorStructureModel::CanDrop(
    TItemBase *Dragged, const QModelIndex &Target, TDropPlace Place) const
{
    TItemBase *target = ItemOf(Target);
    if (!Dragged || !target || Dragged == target || Dragged == RootItem())
        return false;
    if (target->IsParentedFrom(Dragged))
        return false;
    if (Place == dpOnto)
        return IsBranch(target) && target->AcceptItem(Dragged);
    // Beside a row: into that row's parent list (never beside the board).
    TItemBase *parentItem = ItemOf(Target.parent());
    return parentItem && IsBranch(parentItem) && parentItem != Dragged
        && !parentItem->IsParentedFrom(Dragged);
}

bool TEditorStructureModel::canDropMimeData(
    const QMimeData *Data, Qt::DropAction Action, int Row, int, const QModelIndex &Parent) const
{
    QModelIndex target;
    TDropPlace place = dpOnto;
    if (!PlaceOf(Row, Parent, target, place))
        return false;
    const QList<TItemBase *> items = DecodeItems(Data);
    if (items.isEmpty())
        return false;
    if (Action == Qt::LinkAction)
        return true; // shown, and changes nothing when dropped
    for (TItemBase *item : items)
        if (!CanDrop(item, target, place))
            return false;
    return true;
}

bool TEditorStructureModel::dropMimeData(
    const QMimeData *Data, Qt::DropAction Action, int Row, int Column, const QModelIndex &Parent)
{
    if (!canDropMimeData(Data, Action, Row, Column, Parent))
        return false;
    QModelIndex target;
    TDropPlace place = dpOnto;
    PlaceOf(Row, Parent, target, place);
    return DropItems(DecodeItems(Data), target, place, Action);
}

// Moves or copies the items in their given order as one undo step. All are checked before the
// first one moves. On an exception the step is cancelled, the tree rebuilt and the exception
// passed on.
bool TEditorStructureModel::DropItems(const QList<TItemBase *> &Items, const QModelIndex &Target,
    TDropPlace Place, Qt::DropAction Action)
{
    if (!FDoc || Items.isEmpty() || (Action != Qt::MoveAction && Action != Qt::CopyAction))
        return false;
    for (TItemBase *item : Items)
        if (!CanDrop(item, Target, Place))
            return false;
    TItemBase *targetItem = ItemOf(Target);
    auto *list = static_cast<TItemBaseList *>(Place == dpOnto ? targetItem : ItemOf(Target.parent()));
    EK_ASSERT(list != nullptr);
    FDoc->UndoStart();
    try {
        // Counted before any item has moved out. Take A, B, C, D with A dropped below C: at is 2 +
        // 1 = 3, falls to 2 because A leaves from in front of it, and inserting there gives B, C,
        // A, D. It then goes up to 3, so a next item follows A.
        int at = Place == dpOnto ? list->Count()
                                 : list->IndexOf(targetItem) + (Place == dpBelow ? 1 : 0);
        for (TItemBase *item : Items) {
            std::unique_ptr<TItemBase> placed;
            if (Action == Qt::CopyAction) {
                QBuffer buffer;
                buffer.open(QIODevice::ReadWrite);
                WriteItemToStream(buffer, item);
                buffer.seek(0);
                placed = ReadItemFromStream(buffer, nullptr);
            } else {
                auto *from = dynamic_cast<TItemBaseList *>(item->ParentItem());
                EK_ASSERT(from != nullptr);
                // Has to be asked while the item is still in the list, before ExtractElement.
                if (from == list && from->IndexOf(item) < at)
                    --at;
                placed = from->ExtractElement(item);
            }
            EK_ASSERT(placed != nullptr);
            if (at >= list->Count())
                list->AddElement(std::move(placed));
            else
                list->InsertElement(std::move(placed), at);
            ++at;
        }
    } catch (...) {
        FDoc->UndoCancel();
        Rebuild();
        throw;
    }
    FDoc->UndoEnd();
    FDoc->Modified();
    // Target and every other index taken before are stale from here on.
    Rebuild();
    return true;
}

#pragma once
// The item tree of a workpiece document as an item model: the board as the one root,
// groups and loops as branches, every other item a leaf; column 0 the caption (with a
// check box for the enabled state), column 1 the priority. Nodes are made when the view
// first asks for them; an index from item to node answers "where is this item" without
// walking the tree. Edits (check box, caption, priority, drops) run as one undo step of
// the document each.

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

class IEditableZelvDoc;
class TItemBase;
class TItemBaseList;

class TEditorStructureModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum TStructureRole {
        // "<error text>" of an item with an error, else empty (column 0).
        ErrorTextRole = Qt::UserRole + 1,
        ItemRole, // the item as quintptr
    };
    enum TDropPlace { dpAbove, dpOnto, dpBelow };

    static inline const QString MimeType = QStringLiteral("application/x-ov-structure-items");

    explicit TEditorStructureModel(QObject *parent = nullptr);
    ~TEditorStructureModel() override;

    IEditableZelvDoc *Document() const { return FDoc; }
    // Binds the document (null: none) and rebuilds.
    void SetDocument(IEditableZelvDoc *Doc);
    // Drops every node; the root is made again on demand.
    void Rebuild();
    // Applies the state changes heard since the last call (they are collected, because an
    // item tells its listeners also while it is being destroyed).
    void FlushUpdates();

    TItemBase *RootItem() const;
    TItemBase *ItemOf(const QModelIndex &Index) const;
    // The index of the item's row (column 0), making the nodes on its path; invalid when
    // the item is not in the tree.
    QModelIndex IndexOf(TItemBase *Item);
    // How many nodes exist (for tests and the benchmark).
    int NodeCount() const { return int(FNodeOf.size()); }
    // The indexes of every node made so far.
    QModelIndexList MadeIndexes() const;
    // True while rows go or come on the model's own account (an item deleted, a reload, a
    // rebuild): selection changes of a view then are the model's doing, not the user's.
    bool Restructuring() const { return FRestructuring > 0; }
    // Groups, loops and the board: the items shown with children.
    static bool IsBranch(const TItemBase *Item);

    // Whether Dragged may be dropped at Place relative to Target's row.
    bool CanDrop(TItemBase *Dragged, const QModelIndex &Target, TDropPlace Place) const;
    // Moves (MoveAction) or copies (CopyAction) the items to Place; a link drop changes
    // nothing. One undo step; false when nothing was done.
    bool DropItems(const QList<TItemBase *> &Items, const QModelIndex &Target, TDropPlace Place,
        Qt::DropAction Action);

    // Told after a node took its item's new state (the view follows selection and
    // collapses disabled branches).
    std::function<void(const QModelIndex &Index, TItemBase *Item)> OnNodeUpdated;
    // The picture of an item type id.
    std::function<QIcon(int TypeId)> ItemImage;

    QModelIndex index(int Row, int Column, const QModelIndex &Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &Child) const override;
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &Indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData *Data, Qt::DropAction Action, int Row, int Column,
        const QModelIndex &Parent) const override;
    bool dropMimeData(const QMimeData *Data, Qt::DropAction Action, int Row, int Column,
        const QModelIndex &Parent) override;

    struct TNode;

private:
    TNode *NodeOf(const QModelIndex &Index) const;
    TNode *ChildNode(TNode *Parent, int Row) const;
    TNode *MakeNode(TItemBase *Item, TNode *Parent, int Row) const;
    QModelIndex IndexOfNode(const TNode *Node, int Column = 0) const;
    void ItemChanged(TNode *Node);
    void ItemDeleted(TNode *Node);
    void Forget(TNode *Node);
    void RefreshChildren(TNode *Node);
    QList<TItemBase *> DecodeItems(const QMimeData *Data) const;
    bool PlaceOf(int Row, const QModelIndex &Parent, QModelIndex &Target, TDropPlace &Place) const;
    bool SetCheck(TNode *Node, bool Enabled);
    bool SetCaption(TNode *Node, const QString &Text);
    bool SetPriority(TNode *Node, const QString &Text);

    IEditableZelvDoc *FDoc = nullptr;
    mutable std::unique_ptr<TNode> FRoot;
    mutable QHash<const TItemBase *, TNode *> FNodeOf;
    QSet<TNode *> FDirty;
    bool FFlushQueued = false;
    int FRestructuring = 0;
};

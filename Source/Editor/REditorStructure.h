#pragma once
// The editor's structure pane: the item tree of the open document with check boxes for
// the enabled state, in-place caption and priority edits, selection in step with the
// graphic, drag and drop (move; Ctrl copies, Alt links, which changes nothing),
// double-click to edit and the editor's context menu.

#include "Common/EkLanguageManager.h"
#include "Editor/OvEditorTypes.h"
#include "Editor/RBaseEditorFrame.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QSet>
#include <functional>
#include <memory>

class QItemSelection;
class QMenu;
class QTreeView;
class TEditorStructureModel;

class TFrEditorStructure : public TFrBaseEditorFrame,
                           public virtual INotifyLanguageChanged,
                           public virtual INotifyAktItemChanged,
                           public virtual IZelvDocClient,
                           public virtual IOvEditorConnectable,
                           public virtual IEditorStructure
{
    Q_OBJECT
public:
    explicit TFrEditorStructure(QWidget *parent = nullptr);
    ~TFrEditorStructure() override;

    QTreeView *Tree() const { return FTree; }
    TEditorStructureModel *Model() const { return FModel; }
    IEditableZelvDoc *ZelvDoc() const { return FZelvDoc.get(); }
    bool UpdateEnabled() const { return FUpdateEnabled; }
    void SetUpdateEnabled(bool Value);
    bool Connected() const { return FConnected; }

    // While open, selection changes of the tree are not passed to the document and the
    // focus does not follow the document.
    void BeginSelectionUpdate() { ++FSelectionUpdateCnt; }
    void EndSelectionUpdate() { --FSelectionUpdateCnt; }

    // The focus moves to the document's active item (the board when there is none).
    void FocusAktItem();

    // Opens the focused item for editing (the editor module's EditAktItem).
    std::function<void()> OnEditAktItem;
    // Del in the tree (not while a caption is edited): the selected items are deleted.
    std::function<void()> OnDeleteSelected;
    // The editor's graphic context menu, used while the pane is connected.
    std::function<QMenu *()> GraphicPopupMenu;

    // INotifyLanguageChanged
    void LanguageChanged() override;
    // INotifyAktItemChanged
    void NotifyAktItemChanged(IInterface *ASender) override;
    // IZelvDocClient
    void SetZelvDoc(const std::shared_ptr<ISimpleZelvDoc> &ADoc) override;
    // IOvEditorConnectable
    void SetEditorConnected(bool Value) override { FConnected = Value; }
    // IEditorStructure
    void RebuildStructure() override;
    void SetStructureUpdating(bool Value) override { SetUpdateEnabled(Value); }

protected:
    void DoActivate() override;
    void DoDeactivate() override;

private:
    void UpdateTreeEnabled();
    void TreeSelectionChanged();
    void NodeUpdated(const QModelIndex &Index, TItemBase *Item);
    void ShowContextMenu(const QPoint &Pos);

    QTreeView *FTree;
    TEditorStructureModel *FModel;
    std::shared_ptr<IEditableZelvDoc> FZelvDoc;
    bool FConnected = false;
    bool FUpdateEnabled = true;
    int FSelectionUpdateCnt = 0;
    // Raised while the pane changes the tree itself (selection following the items).
    int FTag = 0;
};

#pragma once
// A configuration object and everything below it as a tree. Children come from the
// object's sub-structure (a tool place shows the sub-structure of the aggregate it
// holds); while an object's set-up mode ("Einrichtmodus") is off only its visible
// children appear. The tree knows no configuration class: it follows the objects'
// interfaces and rebuilds itself when one of them reports a change of its structure
// or caption, keeping the focused object.

#include "MachineConfig/Types/OvCfgBaseTypes.h"

#include "Common/Gui/RBaseFrame.h"

#include <QHash>
#include <functional>

class QAction;
class QMenu;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;

class TFrCfgBaseTree : public TEkFrame,
                       public virtual IConfigModeManager,
                       public virtual INotifySubStructure,
                       public virtual INotifyDisplayCaption,
                       public virtual INotifyDeletion
{
    Q_OBJECT

public:
    explicit TFrCfgBaseTree(QWidget *AOwner = nullptr);
    ~TFrCfgBaseTree() override;

    // Fills the tree: with SubTree the root's children are the top-level nodes, else the
    // root is the single top-level node (expanded). The top node gets the focus.
    void LoadTree(IInterface *ARoot, bool SubTree);
    IInterface *RootIntf() const { return FRootIntf; }

    IInterface *FocusedIntf() const;
    // Focuses the node of Obj (no node when it is not in the tree).
    void SetFocusedIntf(IInterface *Obj);
    // 0 for a top-level node, -1 without a focused node.
    int FocusedLevel() const;

    bool ConfigMode() const;
    void SetConfigMode(bool Value) { RequestConfigModeChange(Value); }
    void ChangeConfigMode(bool Value) override;
    void RequestConfigModeChange(bool Value) override;

    // The children the tree shows below P, in sub-structure order.
    static int VisibleChildCount(IInterface *P);
    static IInterface *VisibleChild(IInterface *P, int Index);

    QTreeWidget *TreeView() const { return FTreeView; }
    QMenu *PopupMenu() const { return FPopup; }
    // Gives the tree, its popup menu with the submenus, and its commands one context
    // help number (the frame keeps its own).
    void SetControlsHelpContext(int Value);
    QAction *ConfigModeAction() const { return FActConfigMode; }
    QAction *ExportAction() const { return FActPlaceExport; }
    QAction *ImportAction() const { return FActPlaceImport; }
    QAction *RemoveToolAction() const { return FActRemoveTool; }
    QAction *EditToolAction() const { return FActEditTool; }
    QAction *PlaceEditAction() const { return FActPlaceEdit; }
    QAction *RenameAction() const { return FActPlaceRename; }
    QAction *DeleteAction() const { return FActPlaceDelete; }
    // The submenus that make new children: of the focused object, before the focused
    // object, and at the end of the focused object's parent.
    QMenu *AddChildMenu() const { return FAddChildMenu; }
    QMenu *InsertMenu() const { return FInsertMenu; }
    QMenu *AddMenu() const { return FAddMenu; }
    // Fills the three submenus for the focused node, as the popup menu does on opening.
    void FillAddMenus();

    // Switches for a tree embedded in an edit frame: no dragging or dropping, no
    // renaming in place, no set-up mode command (the frame holds the mode).
    void SetDragDropEnabled(bool Value);
    bool DragDropEnabled() const { return FDragDrop; }
    void SetInPlaceEdit(bool Value) { FInPlaceEdit = Value; UpdateActions(); }
    void SetConfigModeCommand(bool Value) { FConfigModeCommand = Value; UpdateActions(); }
    // Whether a double click edits the node (its tool outside set-up mode, else itself);
    // off where the embedding frame handles double clicks.
    void SetDoubleClickEdits(bool Value) { FDoubleClickEdits = Value; }

    // Whether every newly created object is edited at once (Cancel removes it again).
    bool AutoEditNewItems() const { return FAutoEditNewItems; }
    void SetAutoEditNewItems(bool Value) { FAutoEditNewItems = Value; }

    // The parent object of Obj's node: the root for a top-level node in subtree mode,
    // null for the root's own node or an object not in the tree.
    IInterface *ParentIntfOf(IInterface *Obj) const;
    bool CanInsertBefore(IInterface *Obj) const;
    bool CanDeleteNode(IInterface *Obj) const;

    enum class TDropPosition { Above, On, Below };
    // Whether the node of Target takes the drag at Position (tools only on a node).
    bool CanAcceptDrop(const QMimeData *Data, IInterface *Target, TDropPosition Position) const;
    // Drops: a tool is fitted on the place, an object moved; the target is focused.
    bool DropOn(QMimeData *Data, IInterface *Target, TDropPosition Position);
    // The drag a node starts: in set-up mode a moveable object, else the tool of a place.
    QMimeData *CreateDragData(IInterface *Obj);
    // The submenu of "Werkzeug auswählen", filled for the focused place.
    QMenu *SelectToolMenu() const { return FSelectToolMenu; }
    void FillSelectToolMenu();
    // Brings actions and their captions up to date for the focused node (also when the
    // popup menu opens).
    void UpdateActions();

    // File dialogs of export and import (the chosen name, empty for cancel) and the
    // message for a refused file; replaceable for tests.
    std::function<QString()> AskExportFileName;
    std::function<QString()> AskImportFileName;
    std::function<void(const QString &Text)> ShowError;
    // The Yes/No question before deleting; replaceable for tests.
    std::function<bool(const QString &Text)> AskConfirm;
    // Edits a new object; false removes it again. By default the edit dialog.
    std::function<bool(IInterface *Obj)> EditNewItem;

    // Writes the focused aggregate to a file as the component stream.
    void ExportAggregate(IInterface *Item);
    // Reads an aggregate file into the sink at Index (-1: the end): the classes are
    // checked first, the sink must take it, identifiers taken in the machine are
    // renewed; a refused file changes nothing and is named with its position.
    void ImportAggregate(IComponentSink *Sink, int Index);

    // Called with the newly focused object.
    std::function<void(IInterface *Obj)> OnFocusChanged;
    // Called when an object's edit dialog opened from the tree was left with OK.
    std::function<void()> OnEditedWithOk;

    void SubStructureChanged(IInterface *Sender) override;
    void DisplayCaptionChanged(IInterface *Sender) override;
    void Deleted(IInterface *Sender) override;

protected:
    void VisualStyleChanged() override;

private:
    void Rebuild();
    void ScheduleRebuild();
    void EditedWithOk(bool Ok);
    void AddNode(QTreeWidgetItem *Parent, IInterface *ParentObj, IInterface *Obj, int Depth);
    void ItemChanged(QTreeWidgetItem *Item);
    void StartRename();
    void DeleteFocused();
    // The add menus: the target and the index where the new child goes.
    enum class TAddKind { Child, Insert, Add };
    void FillAddMenu(QMenu *Menu, TAddKind Kind);
    void AddTarget(TAddKind Kind, IInterface *&Target, int &Index) const;
    void AddNewItem(TAddKind Kind, const void *TypeToken, bool FromFile);
    void UpdateMenuCaption(QAction *Action, const QString &Format, IInterface *Data, bool ItemType) const;
    QTreeWidgetItem *ItemAt(const QPoint &Pos, TDropPosition &Position) const;
    friend class TCfgTreeWidgetView;
    void WatchObject(IInterface *Obj);
    void UnwatchAll();
    QTreeWidgetItem *FindItem(IInterface *Obj) const;
    static QString NodeText(IInterface *Obj);
    void ShowPopup(const QPoint &Pos);

    QTreeWidget *FTreeView = nullptr;
    QMenu *FPopup = nullptr;
    QAction *FActConfigMode = nullptr;
    QAction *FActPlaceExport = nullptr;
    QAction *FActPlaceImport = nullptr;
    QAction *FActRemoveTool = nullptr;
    QAction *FActEditTool = nullptr;
    QAction *FActPlaceEdit = nullptr;
    QMenu *FSelectToolMenu = nullptr;
    QAction *FActPlaceRename = nullptr;
    QAction *FActPlaceDelete = nullptr;
    QMenu *FAddChildMenu = nullptr;
    QMenu *FInsertMenu = nullptr;
    QMenu *FAddMenu = nullptr;
    QTreeWidgetItem *FRenameItem = nullptr;
    bool FAutoEditNewItems = true;
    bool FDragDrop = true;
    bool FInPlaceEdit = true;
    bool FConfigModeCommand = true;
    bool FDoubleClickEdits = true;
    QHash<QTreeWidgetItem *, IInterface *> FParents;
    IInterface *FRootIntf = nullptr;
    bool FOnlySubtree = false;
    bool FRebuildPending = false;
    bool FInRebuild = false;
    QList<IInterface *> FWatched;
    QHash<QTreeWidgetItem *, IInterface *> FObjects;
};

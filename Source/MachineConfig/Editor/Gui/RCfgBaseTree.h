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
    QAction *ConfigModeAction() const { return FActConfigMode; }
    QAction *ExportAction() const { return FActPlaceExport; }
    QAction *ImportAction() const { return FActPlaceImport; }
    QAction *RemoveToolAction() const { return FActRemoveTool; }
    QAction *EditToolAction() const { return FActEditTool; }
    QAction *PlaceEditAction() const { return FActPlaceEdit; }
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

    // Writes the focused aggregate to a file as the component stream.
    void ExportAggregate(IInterface *Item);
    // Reads an aggregate file into the sink at Index (-1: the end): the classes are
    // checked first, the sink must take it, identifiers taken in the machine are
    // renewed; a refused file changes nothing and is named with its position.
    void ImportAggregate(IComponentSink *Sink, int Index);

    // Called with the newly focused object.
    std::function<void(IInterface *Obj)> OnFocusChanged;

    void SubStructureChanged(IInterface *Sender) override;
    void DisplayCaptionChanged(IInterface *Sender) override;
    void Deleted(IInterface *Sender) override;

protected:
    void VisualStyleChanged() override { }

private:
    void Rebuild();
    void ScheduleRebuild();
    void AddNode(QTreeWidgetItem *Parent, IInterface *Obj, int Depth);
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
    IInterface *FRootIntf = nullptr;
    bool FOnlySubtree = false;
    bool FRebuildPending = false;
    bool FInRebuild = false;
    QList<IInterface *> FWatched;
    QHash<QTreeWidgetItem *, IInterface *> FObjects;
};

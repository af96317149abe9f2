#pragma once
// Configuration objects as 2D drawings. The drawing frame turns its object and
// everything below it into display items, draws them and follows their changes; the
// machine drawing adds picking tool places with the mouse (the nearest tool tip within
// 50 mm) and moving tools by drag and drop: from place to place, from the palette onto
// a place, and off the machine onto empty space, which removes the tool.

#include "MachineConfig/Types/OvCfgDrawing.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include "ZelvDoc/Gui/FrRealWorld.h"

#include <functional>
#include <memory>
#include <vector>

class QMimeData;
class TCfgDragData;

class TFrCfgDrawing : public TFrRealWorld, public virtual INotifyDeletion, public virtual INotifyDisplayChange
{
    Q_OBJECT

public:
    explicit TFrCfgDrawing(QWidget *AOwner = nullptr);
    ~TFrCfgDrawing() override;

    IInterface *Data() const { return FData; }
    // Another object: the items are rebuilt and the range recomputed.
    void SetData(IInterface *Value);
    int DisplayItemCount() const { return static_cast<int>(FDisplayList.size()); }
    TDisplayItem *GetDisplayItem(int Index) const { return FDisplayList.at(static_cast<size_t>(Index)).get(); }

    // The nearest tool place to a window point, within 50 mm of its tool tip (X and Y).
    ICfgToolHost *FindNearestHost(const QPoint &Pos);

    void DrawContents() override;
    void RealWorldChanged() override;
    void Rescale() override;
    void DisplayChanged() override;
    void Deleted(IInterface *Sender) override;

protected:
    virtual void CreateDisplayItems(IInterface *Obj);
    void AddDisplayItem(IInterface *Obj);
    // The drawn object was replaced or went: what pointed into it must let go.
    virtual void DataReplaced() {}

private:
    void RebuildDisplayItems();
    void RecomputeRange();
    // The contour of item Index, made once after each change of the drawing: the range
    // and every paint use it.
    TKontur *ItemContour(size_t Index);

    std::vector<std::unique_ptr<TDisplayItem>> FDisplayList;
    std::vector<std::unique_ptr<TKontur>> FContours;
    // While the items are made or dropped their reports wait: the range is computed once.
    bool FRebuilding = false;
    IInterface *FData = nullptr;
};

class TFrCfgMachineDrawing : public TFrCfgDrawing
{
    Q_OBJECT

public:
    explicit TFrCfgMachineDrawing(QWidget *AOwner = nullptr);

    IInterface *Selected() const { return FSelected; }
    // The place selection follows: an object that is no tool place clears it.
    void SetSelected(IInterface *Value);
    ICfgToolHost *SelectedHost() const { return FSelectedHost; }
    IAbstractTool *SelectedTool() const;
    bool ShowToolNumbers() const { return FShowToolNumbers; }
    void SetShowToolNumbers(bool Value);
    // The T-numbers of the visible places, at their tool tips (world coordinates): what
    // the drawing writes beside the places while ShowToolNumbers is set.
    std::vector<std::pair<TVektor, QString>> ToolNumberLabels() const;
    void DrawContents() override;

    QAction *ToolEditAction() const { return FActToolEdit; }
    QAction *ToolRemoveAction() const { return FActToolRemove; }
    QAction *ShowToolNumbersAction() const { return FActShowToolNumbers; }

    // The selected place changed (the window moves the tree's selection to it).
    std::function<void(IInterface *Selected)> OnSelectedChanged;
    // The mouse moved over the drawing, also while dragging: its world position (mm).
    std::function<void(const TVektor &Position)> OnMousePosition;
    void MousePosChanged() override;
    // Edits a tool; by default the edit dialog.
    std::function<bool(IInterface *Tool)> EditTool;
    // While read-only no tool is moved, dropped or removed here (the edit dialog still
    // shows a tool); the window sets it while it is locked.
    void SetReadOnly(bool Value);
    bool ReadOnly() const { return FReadOnly; }

    // The drag the selected place starts: its tool (null when it holds none).
    QMimeData *CreateDragData();
    // Whether a drag may be dropped at Pos; sets the drag's trash flag.
    bool CanAcceptDrag(const QMimeData *Data, const QPoint &Pos);
    // Drops: fits the tool on the nearest place or, over the trash, empties its place.
    bool DropDrag(QMimeData *Data, const QPoint &Pos);

protected:
    void CreateDisplayItems(IInterface *Obj) override;
    void DataReplaced() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void SelectHost(ICfgToolHost *Host);
    void UpdateToolActions();

    ICfgToolHost *FSelectedHost = nullptr;
    IInterface *FSelected = nullptr;
    bool FShowToolNumbers = false;
    bool FDragRequest = false;
    bool FReadOnly = false;
    QPoint FPressPos;
    QAction *FActToolEdit = nullptr;
    QAction *FActToolRemove = nullptr;
    QAction *FActShowToolNumbers = nullptr;
};

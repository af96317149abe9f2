#pragma once
// What the configuration editor drags when a tool moves between the tool palette, the
// tool places and the trash: the tool, the place it comes from, whether it is over the
// trash, and the picture shown under the mouse. No widgets: the palette view hands in
// its picture list through ICfgDragImageList and turns the cursor number into a cursor.

#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <QPoint>
#include <QSize>

// The pictures of the tools as the palette view shows them while dragging.
class ICfgDragImageList
{
public:
    virtual ~ICfgDragImageList() = default;
    virtual QSize ImageSize() const = 0;
    // Shows picture Index while dragging, with the mouse at HotSpot of it.
    virtual void SetDragImage(int Index, const QPoint &HotSpot) = 0;
    virtual QPoint DragHotSpot() const = 0;
    virtual void ShowDragImage() = 0;
    virtual void HideDragImage() = 0;
};

// The one list of drag pictures: the palette view sets it when a drag starts from one
// of its buttons and clears it when it goes; none at start.
ICfgDragImageList *CfgToolDragImages();
void SetCfgToolDragImages(ICfgDragImageList *Images);

class TCfgToolDragObject
{
public:
    // The screen cursor over the trash (the program's cursor number).
    static constexpr int cTrashCursor = 99;
    // The standard drag cursor.
    static constexpr int cDragCursor = -12;

    IAbstractTool *Tool() const { return FTool; }
    // Another tool: its picture (IImageIndex, -1 without) becomes the drag picture.
    void SetTool(IAbstractTool *Value);
    QPoint HotSpot() const { return FHotSpot; }
    bool IsOnTrash() const { return FIsOnTrash; }
    void SetIsOnTrash(bool Value) { FIsOnTrash = Value; }
    ICfgToolHost *SourceHost() const { return FSourceHost; }
    // The place the tool is dragged from; its tool becomes the dragged one.
    void SetSourceHost(ICfgToolHost *Value);
    int ImageIndex() const { return FImageIndex; }

    // The drag pictures while the tool has a picture, else none.
    ICfgDragImageList *DragImageList() const;
    // Showing takes the list's hot spot over.
    void ShowDragImage();
    void HideDragImage();
    int DragCursor(bool Accepted) const;
    // The end of the drag (Target: the object dropped on, null for none): dropped on a
    // target or the trash, the tool leaves the place it was dragged from.
    void EndDrag(IInterface *Target);
    void Assign(const TCfgToolDragObject &Source);

private:
    IAbstractTool *FTool = nullptr;
    QPoint FHotSpot;
    bool FIsOnTrash = false;
    ICfgToolHost *FSourceHost = nullptr;
    int FImageIndex = 0;
};

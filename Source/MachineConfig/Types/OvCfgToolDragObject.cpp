#include "MachineConfig/Types/OvCfgToolDragObject.h"

#include "MachineConfig/Types/OvCfgBaseTypes.h"

namespace
{
ICfgDragImageList *&CfgToolDragImagesSlot()
{
    static ICfgDragImageList *images = nullptr;
    return images;
}
} // namespace

ICfgDragImageList *CfgToolDragImages()
{
    return CfgToolDragImagesSlot();
}

void SetCfgToolDragImages(ICfgDragImageList *Images)
{
    CfgToolDragImagesSlot() = Images;
}

void TCfgToolDragObject::SetTool(IAbstractTool *Value)
{
    if (Value == FTool)
        return;
    FTool = Value;
    auto *image = Supports<IImageIndex>(Value);
    const int index = image ? image->GetImageIndex() : -1;
    if (index == FImageIndex)
        return;
    FImageIndex = index;
    if (ICfgDragImageList *images = CfgToolDragImages()) {
        const QSize size = images->ImageSize();
        images->SetDragImage(index, QPoint(size.width() / 2, size.height() / 2));
    }
}

void TCfgToolDragObject::SetSourceHost(ICfgToolHost *Value)
{
    FSourceHost = Value;
    SetTool(Value ? Value->GetAbstractTool() : nullptr);
}

ICfgDragImageList *TCfgToolDragObject::DragImageList() const
{
    return FImageIndex >= 0 ? CfgToolDragImages() : nullptr;
}

void TCfgToolDragObject::ShowDragImage()
{
    if (ICfgDragImageList *images = DragImageList()) {
        FHotSpot = images->DragHotSpot();
        images->ShowDragImage();
    }
}

void TCfgToolDragObject::HideDragImage()
{
    if (ICfgDragImageList *images = DragImageList())
        images->HideDragImage();
}

int TCfgToolDragObject::DragCursor(bool Accepted) const
{
    return Accepted && FIsOnTrash ? cTrashCursor : cDragCursor;
}

void TCfgToolDragObject::EndDrag(IInterface *Target)
{
    if (FSourceHost && (Target || FIsOnTrash))
        FSourceHost->SetAbstractTool(nullptr);
}

void TCfgToolDragObject::Assign(const TCfgToolDragObject &Source)
{
    FTool = Source.FTool;
    FHotSpot = Source.FHotSpot;
    FIsOnTrash = Source.FIsOnTrash;
    FSourceHost = Source.FSourceHost;
    FImageIndex = Source.FImageIndex;
}

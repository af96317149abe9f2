#include "MachineConfigTestDoubles.h"

#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolDragObject.h"

#include <gtest/gtest.h>

namespace
{
class TDragImagesSpy : public ICfgDragImageList
{
public:
    QSize ImageSize() const override { return QSize(33, 17); }
    void SetDragImage(int Index, const QPoint &HotSpot) override
    {
        Image = Index;
        Hot = HotSpot;
    }
    QPoint DragHotSpot() const override { return Hot; }
    void ShowDragImage() override { Shown = true; }
    void HideDragImage() override { Shown = false; }
    int Image = -100;
    QPoint Hot;
    bool Shown = false;
};

struct TDragImagesInstalled {
    explicit TDragImagesInstalled(ICfgDragImageList *Images) { SetCfgToolDragImages(Images); }
    ~TDragImagesInstalled() { SetCfgToolDragImages(nullptr); }
};
} // namespace

TEST(CfgToolDragObject, PictureFromTheToolAndTheSourcePlaceEmptiedOnADrop)
{
    TDragImagesSpy images;
    TDragImagesInstalled installed(&images);
    TCfgBaseToolAction action;
    action.SetTool(std::make_unique<TDrillTool>());
    action.SetImageIndex(4);
    TTestPlace place;
    place.SetAbstractTool(action.Tool());

    TCfgToolDragObject drag;
    EXPECT_EQ(drag.ImageIndex(), 0);
    drag.SetSourceHost(&place);
    EXPECT_EQ(drag.Tool(), static_cast<IAbstractTool *>(action.Tool()));
    EXPECT_EQ(drag.ImageIndex(), 4);
    EXPECT_EQ(images.Image, 4);
    EXPECT_EQ(images.Hot, QPoint(16, 8)); // the picture's centre, rounded down
    EXPECT_EQ(drag.DragImageList(), &images);
    drag.ShowDragImage();
    EXPECT_TRUE(images.Shown);
    EXPECT_EQ(drag.HotSpot(), QPoint(16, 8));
    drag.HideDragImage();
    EXPECT_FALSE(images.Shown);

    // Cursor: the trash cursor only over the trash and when the drop is accepted.
    EXPECT_EQ(drag.DragCursor(true), TCfgToolDragObject::cDragCursor);
    drag.SetIsOnTrash(true);
    EXPECT_EQ(drag.DragCursor(false), TCfgToolDragObject::cDragCursor);
    EXPECT_EQ(drag.DragCursor(true), TCfgToolDragObject::cTrashCursor);

    TCfgToolDragObject copy;
    copy.Assign(drag);
    EXPECT_EQ(copy.Tool(), drag.Tool());
    EXPECT_EQ(copy.SourceHost(), drag.SourceHost());
    EXPECT_TRUE(copy.IsOnTrash());
    EXPECT_EQ(copy.HotSpot(), drag.HotSpot());
    EXPECT_EQ(copy.ImageIndex(), 4);

    // The end of the drag: off target and off the trash the place keeps its tool; on
    // the trash (or on a target) the tool leaves it.
    drag.SetIsOnTrash(false);
    drag.EndDrag(nullptr);
    EXPECT_EQ(place.GetAbstractTool(), static_cast<IAbstractTool *>(action.Tool()));
    TTestPlace target;
    drag.EndDrag(&target);
    EXPECT_EQ(place.GetAbstractTool(), nullptr);

    // A tool without picture: no drag pictures; from the palette nothing is emptied.
    TDrillTool loose;
    TCfgToolDragObject fromPalette;
    fromPalette.SetTool(&loose);
    EXPECT_EQ(fromPalette.ImageIndex(), -1);
    EXPECT_EQ(fromPalette.DragImageList(), nullptr);
    fromPalette.SetIsOnTrash(true);
    fromPalette.EndDrag(nullptr);
    EXPECT_EQ(fromPalette.SourceHost(), nullptr);
}

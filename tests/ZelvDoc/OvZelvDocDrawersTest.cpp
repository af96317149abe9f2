// The 2D and 3D document drawers: attaching and replacing documents, the world range,
// picking and range selection in the 3D view.

#include "ZelvDoc/OvZelvDocDrawers.h"

#include "Geometry/Ek3dSystem.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/EkRealWorld.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <QImage>
#include <gtest/gtest.h>

namespace
{

class ZelvDocDrawerTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
    }
    static std::shared_ptr<TSimpleZelvDoc> Doc(double DX, double DY, double DZ)
    {
        std::shared_ptr<TSimpleZelvDoc> doc = TSimpleZelvDoc::CreateInterfaced();
        doc->ItemPlatte()->SetSize(DX, DY, DZ);
        return doc;
    }
    static TItemLine *AddLine(TSimpleZelvDoc &Doc, const TVektor &A, const TVektor &B)
    {
        auto line = std::make_unique<TItemLine>();
        line->P0().SetRef(A);
        line->P1().SetRef(B);
        return static_cast<TItemLine *>(Doc.AddItem(std::move(line), Doc.ItemPlatte()));
    }
};

} // namespace

TEST_F(ZelvDocDrawerTest, ReplacingTheDocumentClearsTheOldPictureFirst)
{
    auto first = Doc(600, 400, 19);
    TItemLine *old = AddLine(*first, { 0, 0, 0 }, { 100, 0, 0 });
    auto second = Doc(800, 600, 19);
    TZelvDocDrawer drawer;
    drawer.SetZelvDoc(first);
    EXPECT_FALSE(drawer.DispList().ItemsOf(old->Id()).empty());
    EXPECT_NE(first->DispList(), nullptr);
    drawer.SetZelvDoc(second);
    EXPECT_TRUE(drawer.DispList().ItemsOf(old->Id()).empty());
    EXPECT_EQ(first->DispList(), nullptr);
    EXPECT_GT(drawer.DispList().Count(), 0);
    // Later changes of the document reach the list through its link.
    TItemLine *added = AddLine(*second, { 0, 50, 0 }, { 100, 50, 0 });
    EXPECT_FALSE(drawer.DispList().ItemsOf(added->Id()).empty());
    drawer.SetZelvDoc(nullptr);
    EXPECT_EQ(second->DispList(), nullptr);
}

TEST_F(ZelvDocDrawerTest, AtFullScalingTheRangeIsTheProjectedWorkpiece)
{
    GlbCfgSystem()->SetScaling(100);
    auto doc = Doc(600, 400, 20);
    TRealWorld world;
    world.SetDrawRect({ 0, 0, 400, 300 });
    TZelvDocDrawer drawer;
    drawer.SetRealWorld(&world);
    drawer.SetZelvDoc(doc);
    const TFRect r = world.RealRange();
    EXPECT_DOUBLE_EQ(double(r.P1.x), 0);
    EXPECT_DOUBLE_EQ(double(r.P1.y), -10);
    EXPECT_DOUBLE_EQ(double(r.P2.x), 610);
    EXPECT_DOUBLE_EQ(double(r.P2.y), 400);
    GlbCfgSystem()->SetScaling(80);
    drawer.RecalcScale();
    EXPECT_DOUBLE_EQ(double(world.RealRange().P2.x - world.RealRange().P1.x), 610 * 1.25);

    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    TEkPainterCanvas canvas(&image);
    world.SetCanvas(&canvas);
    drawer.Draw();
    canvas.Flush(); // the canvas collects lines: paint them before reading the image
    EXPECT_NE(image.pixel(200, 150), qRgb(255, 255, 255));
}

TEST_F(ZelvDocDrawerTest, TheThreeDDrawerPicksItemsAndRangeSelectsWithoutThePanel)
{
    GlbCfgSystem()->SetScaling(100);
    auto doc = Doc(600, 400, 19);
    TItemLine *line = AddLine(*doc, { 100, 200, 0 }, { 500, 200, 0 });
    QImage image(600, 400, QImage::Format_RGB32);
    TEkPainterCanvas canvas(&image);
    T3dRealWorld world;
    world.SetCanvas(&canvas);
    world.Screen().SetWidthHeight(600, 400);
    world.SetViewPlane(0);
    TZelvDoc3DDrawer drawer;
    drawer.SetRealWorld(&world);
    drawer.SetZelvDoc(doc);
    EXPECT_GT(drawer.DispList().Count(), 0);
    drawer.Draw();
    world.Draw();
    int kennung = -1;
    EXPECT_EQ(drawer.FindItem({ 300, 200, 0 }, kennung), line);
    EXPECT_EQ(kennung, 0);
    // A plain document cannot be picked into a selection.
    EXPECT_EQ(drawer.PickSelect({ 300, 200, 0 }, false, false), nullptr);

    TSelectList selection;
    drawer.SelectRange(selection, { -50, -50, 0 }, { 700, 500, 0 });
    bool hasLine = false;
    for (int i = 0; i < selection.Count(); ++i) {
        EXPECT_NE(selection.Items(i), doc->ItemPanel());
        hasLine = hasLine || selection.Items(i) == line;
    }
    EXPECT_TRUE(hasLine);

    // Deleting the line removes its display items; nothing picks it any more.
    doc->DispDeleteItem(line);
    drawer.Draw();
    world.Draw();
    EXPECT_NE(drawer.PickItem({ 300, 200, 0 }), line);
    drawer.SetZelvDoc(nullptr);
    EXPECT_EQ(drawer.DispList().Count(), 0);
}

// The 2D and 3D document drawers: attaching and replacing documents, the world range,
// picking and range selection in the 3D view, a document read back from its file.

#include "ZelvDoc/OvZelvDocDrawers.h"

#include "Geometry/Ek3dSystem.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/EkRealWorld.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <QImage>
#include <gtest/gtest.h>

namespace
{

// A 600 × 400 3D view of a document from the top.
struct TTopView {
    QImage Image { 600, 400, QImage::Format_RGB32 };
    TEkPainterCanvas Canvas { &Image };
    T3dRealWorld World;
    TZelvDoc3DDrawer Drawer;

    explicit TTopView(std::shared_ptr<ISimpleZelvDoc> Doc)
    {
        World.SetCanvas(&Canvas);
        World.Screen().SetWidthHeight(600, 400);
        World.SetViewPlane(0);
        Drawer.SetRealWorld(&World);
        Drawer.SetZelvDoc(std::move(Doc));
    }
    void Draw()
    {
        Drawer.Draw();
        World.Draw();
    }
};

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
    // The document's 2D picture at full scaling.
    static QImage Picture2D(const std::shared_ptr<TSimpleZelvDoc> &Doc)
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        TEkPainterCanvas canvas(&image);
        TRealWorld world;
        world.SetDrawRect({ 0, 0, 400, 300 });
        world.SetCanvas(&canvas);
        TZelvDocDrawer drawer;
        drawer.SetRealWorld(&world);
        drawer.SetZelvDoc(Doc);
        drawer.Draw();
        canvas.Flush();
        drawer.SetZelvDoc(nullptr);
        return image;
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
    TTopView view(doc);
    TZelvDoc3DDrawer &drawer = view.Drawer;
    EXPECT_GT(drawer.DispList().Count(), 0);
    view.Draw();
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
    view.Draw();
    EXPECT_NE(drawer.PickItem({ 300, 200, 0 }), line);
    drawer.SetZelvDoc(nullptr);
    EXPECT_EQ(drawer.DispList().Count(), 0);
}

// The display lists refer to items by id and find them through the object table: every
// drilling of a document read back from its file is drawn as in the document saved, and
// is picked at its place in the 3D view.
TEST_F(ZelvDocDrawerTest, ADocumentReadBackFromItsFileDrawsAndPicksAsTheOneSaved)
{
    GlbCfgSystem()->SetScaling(100);
    auto saved = Doc(600, 400, 19);
    const TVektor centres[] = { { 100, 100, 0 }, { 300, 200, 0 }, { 500, 300, 0 } };
    for (const TVektor &c : centres) {
        auto drilling = std::make_unique<TItemBohrung>();
        drilling->Pos().SetRef(c);
        drilling->Diameter().SetValue(20);
        saved->AddItem(std::move(drilling), saved->ItemPlatte());
    }
    const QString name = Path("A/Data/drillings.ldf");
    ASSERT_TRUE(saved->SaveToFile(name));
    auto loaded = TSimpleZelvDoc::CreateInterfaced();
    QString opened = name;
    ASSERT_TRUE(loaded->LoadFromFile(opened));
    ASSERT_EQ(loaded->ItemPlatte()->Count(), 3);

    const QImage picture = Picture2D(loaded);
    EXPECT_TRUE(picture == Picture2D(saved));
    EXPECT_NE(picture.pixel(200, 150), qRgb(255, 255, 255));

    TTopView view(loaded);
    view.Draw();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto *drilling = dynamic_cast<TItemBohrung *>(loaded->ItemPlatte()->Items(i));
        ASSERT_NE(drilling, nullptr);
        const TVektor at = drilling->Pos().Ref();
        EXPECT_DOUBLE_EQ(double(at.x), double(centres[i].x));
        EXPECT_DOUBLE_EQ(double(at.y), double(centres[i].y));
        int kennung = -1;
        EXPECT_EQ(view.Drawer.FindItem({ at.x + 10, at.y, 0 }, kennung), drilling);
    }
    view.Drawer.SetZelvDoc(nullptr);
}

// The 3D display list of a workpiece and the 3D item drawer: proxies back to the items,
// deletion by item, nested contour lists, drillings on the bottom face, working planes,
// master items and rectangular pockets.

#include "ZelvDoc/OvItemVisitor3DDrawers.h"

#include "Geometry/EkBasicGeometry.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDocTestEnv.h"

#include <gtest/gtest.h>

namespace
{

class Item3DDrawerTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        FBoard = std::make_unique<TItemPlatte>();
        FBoard->SetSize(600, 400, 19);
    }
    void TearDown() override
    {
        FList.Clear();
        FBoard.reset();
        ZelvDocEnvTest::TearDown();
    }
    template <class T> T *Add(TItemBaseList *List = nullptr)
    {
        return static_cast<T *>((List ? List : FBoard.get())->AddElement(std::make_unique<T>()));
    }
    void Draw(TItemBase *Item, TItemBase *Master = nullptr)
    {
        FList.Clear();
        TItem3DDispListDrawer drawer(&FList);
        drawer.SetDimX(600);
        drawer.SetDimY(400);
        drawer.SetDimZ(-19);
        drawer.SetMasterItem(Master);
        drawer.VisitItem(Item);
    }
    std::vector<T3dDisplayItem *> Of(const TItemBase *Item) const
    {
        std::vector<T3dDisplayItem *> r;
        for (int i = 0; i < FList.Count(); ++i) {
            const TItemProxy *p = ProxyOf(*FList.GetDisplayItem(i));
            if (p && p->ItemId() == Item->Id())
                r.push_back(FList.GetDisplayItem(i));
        }
        return r;
    }

    std::unique_ptr<TItemPlatte> FBoard;
    T3DDispList FList;
};

TColor Colour3dTest(TGlbCfgItemColors::TItemColor I)
{
    return GlbCfgItemColors() ? GlbCfgItemColors()->Color(I) : TGlbCfgItemColors::DefaultColor(I);
}

} // namespace

TEST_F(Item3DDrawerTest, DeletingAnItemRemovesExactlyItsDisplayItems)
{
    auto *a = Add<TItemLine>();
    a->P1().SetRef({ 100, 0, 0 });
    auto *b = Add<TItemLine>();
    b->P0().SetRef({ 0, 50, 0 });
    b->P1().SetRef({ 100, 50, 0 });
    Draw(FBoard.get());
    const size_t ofA = Of(a).size();
    const size_t ofB = Of(b).size();
    EXPECT_GE(ofA, 4u); // side line, depth line, two joins (and pick markers)
    const int before = FList.Count();
    FList.DeleteItem(a);
    EXPECT_EQ(FList.Count(), before - int(ofA));
    EXPECT_TRUE(Of(a).empty());
    EXPECT_EQ(Of(b).size(), ofB);
}

TEST_F(Item3DDrawerTest, ADisplayItemOfADeletedItemIsNeitherSelectedNorErroneous)
{
    auto *line = Add<TItemLine>();
    line->P1().SetRef({ 100, 0, 0 });
    line->SetSelected(true);
    Draw(FBoard.get());
    ASSERT_FALSE(Of(line).empty());
    T3dDisplayItem *shown = Of(line).front();
    const std::shared_ptr<IItemInfo> info = shown->GetItemInfo();
    EXPECT_TRUE(info->GetSelected());
    TItemBase *gone = line;
    FBoard->DeleteElement(gone);
    EXPECT_FALSE(info->GetSelected());
    EXPECT_FALSE(info->GetHasError());
    EXPECT_FALSE(info->GetDisabled());
    EXPECT_EQ(info->GetPriority(), 0);
}

TEST_F(Item3DDrawerTest, AContourArcOfMinusThreeHalfTurnsRunsBackwardsWithOneExtraTurn)
{
    auto *item = Add<TItemLine>();
    TKontur k;
    k.AddBogen(TVektor { 10, 0, 0 }, TVektor { 0, 0, 0 }, -3 * Pi);
    T3DDispList list;
    TKontur3DDispListDrawer drawer(item, &list);
    drawer.DrawKontur(&k);
    ASSERT_EQ(list.Count(), 1);
    auto *arc = dynamic_cast<T3dDisplayArc *>(list.GetDisplayItem(0));
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(double(arc->Phi()), double(3 * Pi), 1e-9);
    EXPECT_EQ(arc->Turns(), 1);
    // Start and end exchanged: the arc starts where the element ends (-10, 0).
    EXPECT_NEAR(double(arc->P0().x), -10, 1e-9);
    EXPECT_NEAR(double(arc->P1().x), 10, 1e-9);
    EXPECT_EQ(arc->Transparent(), tmAllways);
}

TEST_F(Item3DDrawerTest, ABlindDrillingOnTheBottomIsDisabledColouredAndShowsFilledOnTheTop)
{
    auto *d = Add<TItemBohrung>();
    d->SetSide(5);
    d->Pos().SetRef({ 100, 100, 0 });
    d->Diameter().SetValue(8);
    d->Depth().SetValue(10);
    Draw(FBoard.get());
    const std::vector<T3dDisplayItem *> items = Of(d);
    ASSERT_FALSE(items.empty());
    bool depthInDisabled = false;
    int filledOnTop = 0;
    for (T3dDisplayItem *i : items) {
        if (i->Side() == -2 && i->Pen().Color == Colour3dTest(TGlbCfgItemColors::icDisabled))
            depthInDisabled = true;
        if (i->Side() == 0 && dynamic_cast<T3dDisplayEllipse *>(i) && i->Brush().Style == bsSolid
            && !i->Selectable())
            ++filledOnTop;
    }
    EXPECT_TRUE(depthInDisabled);
    EXPECT_EQ(filledOnTop, 1);

    d->SetThrough(true);
    Draw(FBoard.get());
    for (T3dDisplayItem *i : Of(d)) {
        if (i->Side() == 0 && dynamic_cast<T3dDisplayEllipse *>(i)) {
            EXPECT_EQ(i->Brush().Style, bsClear);
        }
    }
}

TEST_F(Item3DDrawerTest, ItemsOnAWorkingPlaneAreShownByThePlanesDirection)
{
    auto *plane = Add<TItem3dPlane>();
    auto *inner = Add<TItemBohrung>(plane);
    inner->Pos().SetRef({ 10, 10, 0 });
    inner->Diameter().SetValue(8);
    inner->Depth().SetValue(5);
    Draw(FBoard.get());
    const std::vector<T3dDisplayItem *> items = Of(inner);
    ASSERT_FALSE(items.empty());
    int byDirection = 0;
    for (T3dDisplayItem *i : items)
        if (i->Transparent() == tmDirVisible)
            ++byDirection;
    EXPECT_GT(byDirection, 0);
    // Outside the plane nothing is shown by direction.
    auto *outside = Add<TItemBohrung>();
    outside->Pos().SetRef({ 300, 300, 0 });
    outside->Diameter().SetValue(8);
    Draw(FBoard.get());
    for (T3dDisplayItem *i : Of(outside))
        EXPECT_NE(i->Transparent(), tmDirVisible);
}

TEST_F(Item3DDrawerTest, WithAMasterItemEveryDisplayItemNamesTheMaster)
{
    auto *group = Add<TItemGruppe>();
    auto *line = Add<TItemLine>(group);
    line->P1().SetRef({ 100, 0, 0 });
    Draw(group, FBoard.get());
    ASSERT_GT(FList.Count(), 0);
    EXPECT_EQ(int(Of(FBoard.get()).size()), FList.Count());
    FBoard->SetSelected(true);
    EXPECT_TRUE(FList.GetDisplayItem(0)->Selected());
}

TEST_F(Item3DDrawerTest, ARectangularPocketWithoutCornerRadiusHasFourCorners)
{
    auto *rt = Add<TItemRT>();
    rt->P0().SetRef({ 200, 200, 0 });
    rt->Width().SetValue(100);
    rt->Height().SetValue(50);
    rt->Depth().SetValue(5);
    rt->Radius().SetValue(0);
    Draw(FBoard.get());
    int polygons = 0;
    for (T3dDisplayItem *i : Of(rt))
        if (auto *p = dynamic_cast<T3dDisplayPolygon *>(i)) {
            EXPECT_EQ(p->Count(), 4);
            ++polygons;
        }
    EXPECT_GE(polygons, 2);
    rt->Radius().SetValue(10);
    Draw(FBoard.get());
    for (T3dDisplayItem *i : Of(rt)) {
        if (auto *p = dynamic_cast<T3dDisplayPolygon *>(i)) {
            EXPECT_EQ(p->Count(), 120);
        }
    }
    rt->Width().SetValue(0.001);
    Draw(FBoard.get());
    EXPECT_TRUE(Of(rt).empty());
}

TEST_F(Item3DDrawerTest, ThePanelBoxHasSixFacesAndSelectableInvisibleEdges)
{
    Draw(FBoard.get());
    TItemPanel *panel = FBoard->Panel();
    int faces = 0, pickEdges = 0;
    for (T3dDisplayItem *i : Of(panel)) {
        if (dynamic_cast<T3dDisplayPolygon *>(i) && !i->Selectable())
            ++faces;
        const TItemProxy *p = ProxyOf(*i);
        if (dynamic_cast<T3dDisplayLine *>(i) && i->Selectable() && p->Kennung() == 1)
            ++pickEdges;
    }
    EXPECT_EQ(faces, 6);
    EXPECT_EQ(pickEdges, 24);
}

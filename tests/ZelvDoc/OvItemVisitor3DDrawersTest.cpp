// The 3D display list of a workpiece and the 3D item drawer: proxies back to the items,
// deletion by item, nested contour lists, drillings on the bottom face, working planes,
// master items, rectangular pockets, sloped grooves and pocket contours.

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
#include <string>
#include <vector>

namespace
{

// Draws a workpiece tree into a 3D display list and checks the display items that come out. SetUp
// builds a board of 600 x 400 x 19; each test hangs items into it, mostly with Add, sets their
// values and calls Draw, which refills FList through a fresh drawer. Of then finds the display
// items of one item by the id in their proxies, and ForEachShown goes on into the parts of
// compound items. Draw empties the list first, so display item pointers from an earlier Draw must
// not be used after the next one.
class Item3DDrawerTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // asked for here; otherwise the board would be built without its environment.
        if (HasFatalFailure())
            return;
        StartConfiguration();
        FBoard = std::make_unique<TItemPlatte>();
        FBoard->SetSize(600, 400, 19);
    }
    void TearDown() override
    {
        // Taken down in reverse order of use: first the display items, then the board whose items
        // their proxies name, last the environment.
        FList.Clear();
        FBoard.reset();
        ZelvDocEnvTest::TearDown();
    }
    template <class T> T *Add(TItemBaseList *List = nullptr)
    {
        // The list takes ownership; the returned pointer is only borrowed and ends with the item
        // or the board. The downcast holds because the element handed in is the T made here.
        // Without a List the item goes directly into the board.
        return static_cast<T *>((List ? List : FBoard.get())->AddElement(std::make_unique<T>()));
    }
    void Draw(TItemBase *Item, TItemBase *Master = nullptr)
    {
        // Without this a second Draw in the same test would add to the first, and the counts would
        // double.
        FList.Clear();
        TItem3DDispListDrawer drawer(&FList);
        drawer.SetDimX(600);
        drawer.SetDimY(400);
        // Z is negative because the body reaches from its top at 0 down to -19.
        drawer.SetDimZ(-19);
        drawer.SetMasterItem(Master);
        drawer.VisitItem(Item);
    }
    // Compares ids, not pointers, and skips display items without a proxy, so every pointer
    // returned has one. The order of the display list is kept, and a compound counts as a single
    // entry.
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
    // Every display item of Item as drawn: a compound item by its parts.
    void ForEachShown(const TItemBase *Item, const std::function<void(T3dDisplayItem &)> &F) const
    {
        for (T3dDisplayItem *i : Of(Item)) {
            if (const auto *c = dynamic_cast<const T3dDisplayCompound *>(i))
                c->ForEachPart(F);
            else
                F(*i);
        }
    }

    std::unique_ptr<TItemPlatte> FBoard;
    T3DDispList FList;
};

TColor Colour3dTest(TGlbCfgItemColors::TItemColor I)
{
    // Falls back to the default colours when no colour configuration is loaded, so the expected
    // colour can be asked for in both cases.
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
    // Both counts are taken before the deletion, since the display items of a cannot be counted
    // afterwards.
    const size_t ofA = Of(a).size();
    const size_t ofB = Of(b).size();
    EXPECT_GE(ofA, 4u); // side line, depth line, two joins (and pick markers)
    const int before = FList.Count();
    // Only the display items go; the line itself stays in the board, so Of(a) can still ask it for
    // its id below.
    FList.DeleteItem(a);
    EXPECT_EQ(FList.Count(), before - int(ofA));
    EXPECT_TRUE(Of(a).empty());
    // The total alone would also fit if items of b had gone in place of some of a; this rules it
    // out.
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
    // Fetched while the line still lives and kept beyond it, so that the same info object can be
    // asked before and after the deletion.
    const std::shared_ptr<IItemInfo> info = shown->GetItemInfo();
    EXPECT_TRUE(info->GetSelected());
    TItemBase *gone = line;
    FBoard->DeleteElement(gone);
    // From here on the item is gone and the info has to answer with neutral values. The pointer
    // line must not be used any more.
    EXPECT_FALSE(info->GetSelected());
    EXPECT_FALSE(info->GetHasError());
    EXPECT_FALSE(info->GetDisabled());
    EXPECT_EQ(info->GetPriority(), 0);
}

TEST_F(Item3DDrawerTest, AContourArcOfMinusThreeHalfTurnsRunsBackwardsWithOneExtraTurn)
{
    auto *item = Add<TItemLine>();
    TKontur k;
    // Starts at (10, 0) and runs one and a half turns clockwise about the origin, which ends it on
    // the opposite side at (-10, 0).
    k.AddBogen(TVektor { 10, 0, 0 }, TVektor { 0, 0, 0 }, -3 * Pi);
    T3DDispList list;
    TKontur3DDispListDrawer drawer(item, &list);
    drawer.DrawKontur(&k);
    ASSERT_EQ(list.Count(), 1);
    auto *arc = dynamic_cast<T3dDisplayArc *>(list.GetDisplayItem(0));
    ASSERT_NE(arc, nullptr);
    // The angle of -3 Pi comes out positive because the arc is drawn from its other end. Phi keeps
    // the whole angle, and Turns counts the full circles in it: 3 Pi is one circle of 2 Pi and a
    // half circle more.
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
    ASSERT_FALSE(Of(d).empty());
    bool depthInDisabled = false;
    int filledOnTop = 0;
    ForEachShown(d, [&](T3dDisplayItem &i) {
        // Side -2 marks the parts drawn through the body, as opposed to those lying on a face. One
        // such part in the disabled colour is enough.
        if (i.Side() == -2 && i.Pen().Color == Colour3dTest(TGlbCfgItemColors::icDisabled))
            depthInDisabled = true;
        // Side 0 is the top. The filled circle there is only a hint at the drilling below and
        // cannot be picked, which tells it apart from a drilling made from the top.
        if (i.Side() == 0 && dynamic_cast<T3dDisplayEllipse *>(&i) && i.Brush().Style == bsSolid
            && !i.Selectable())
            ++filledOnTop;
    });
    EXPECT_TRUE(depthInDisabled);
    EXPECT_EQ(filledOnTop, 1);

    // The same drilling, now through: any circle drawn on the top must be left unfilled.
    d->SetThrough(true);
    Draw(FBoard.get());
    ForEachShown(d, [&](T3dDisplayItem &i) {
        if (i.Side() == 0 && dynamic_cast<T3dDisplayEllipse *>(&i)) {
            EXPECT_EQ(i.Brush().Style, bsClear);
        }
    });
}

// A drilling is one display item; drawn, it shows as the bottom circle hatched in
// crosses and the top circle about its axis (both through the body), the 17 dashed joins
// of their points, the filled circle on its face and its dashed silhouettes on the four
// faces beside, seen only from the front.
TEST_F(Item3DDrawerTest, ABlindDrillingOnTheTopShowsItsBodyFaceAndSilhouettes)
{
    auto *d = Add<TItemBohrung>();
    d->SetSide(0);
    d->Pos().SetRef({ 100, 80, 0 });
    d->Diameter().SetValue(8);
    d->Depth().SetValue(12);
    Draw(FBoard.get());
    // One entry in the list, although it shows as many parts; ForEachShown below takes it apart.
    ASSERT_EQ(Of(d).size(), 1u);
    const TColor bore = Colour3dTest(TGlbCfgItemColors::icBohrung);
    std::vector<std::string> kinds;
    std::vector<int> silhouetteFaces;
    ForEachShown(d, [&](T3dDisplayItem &i) {
        EXPECT_EQ(i.Pen().Color, bore);
        if (auto *e = dynamic_cast<T3dDisplayEllipse *>(&i)) {
            // The base vector of the ellipse is as long as the radius: diameter 8 gives 4.
            EXPECT_NEAR(double(Laenge3D(e->BaseX())), 4, 1e-12);
            // Both circles through the body have side -2, so only the diagonal cross hatching
            // tells the bottom one from the top one.
            if (i.Side() == -2)
                kinds.push_back(e->Brush().Style == bsDiagCross ? "bottom" : "top");
            else if (i.Side() == 0 && e->Brush().Style == bsSolid && e->Center().z == 0)
                kinds.push_back("face");
        } else if (auto *l = dynamic_cast<T3dDisplayLine *>(&i)) {
            // A join spans the whole depth, from -12 at the bottom of the drilling to 0 on the
            // face.
            if (i.Side() == -2 && i.Pen().Style == psDash && l->P0().z == -12 && l->P1().z == 0)
                kinds.push_back("join");
        } else if (dynamic_cast<T3dDisplayPolygon *>(&i) && i.OnlyFront() && i.Pen().Style == psDash) {
            silhouetteFaces.push_back(i.Side());
        } else {
            // Never part of the expected list, so a part of an unforeseen type makes the
            // comparison below fail.
            kinds.push_back("other");
        }
    });
    std::vector<std::string> expected { "bottom", "top" };
    expected.insert(expected.end(), 17, "join");
    expected.push_back("face");
    // Compares the order as well as the numbers: bottom, top, the 17 joins, then the face.
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(silhouetteFaces, (std::vector<int> { 1, 2, 3, 4 }));
}

TEST_F(Item3DDrawerTest, ItemsOnAWorkingPlaneAreShownByThePlanesDirection)
{
    // The drilling is put into the plane and not into the board; this is the only thing that sets
    // it apart from the one outside further down.
    auto *plane = Add<TItem3dPlane>();
    auto *inner = Add<TItemBohrung>(plane);
    inner->Pos().SetRef({ 10, 10, 0 });
    inner->Diameter().SetValue(8);
    inner->Depth().SetValue(5);
    Draw(FBoard.get());
    ASSERT_FALSE(Of(inner).empty());
    int byDirection = 0;
    ForEachShown(inner, [&](T3dDisplayItem &i) {
        if (i.Transparent() == tmDirVisible)
            ++byDirection;
    });
    EXPECT_GT(byDirection, 0);
    // Outside the plane nothing is shown by direction.
    auto *outside = Add<TItemBohrung>();
    outside->Pos().SetRef({ 300, 300, 0 });
    outside->Diameter().SetValue(8);
    Draw(FBoard.get());
    ForEachShown(outside, [&](T3dDisplayItem &i) { EXPECT_NE(i.Transparent(), tmDirVisible); });
}

TEST_F(Item3DDrawerTest, WithAMasterItemEveryDisplayItemNamesTheMaster)
{
    auto *group = Add<TItemGruppe>();
    auto *line = Add<TItemLine>(group);
    line->P1().SetRef({ 100, 0, 0 });
    // Only the group is drawn, with the board as master, so neither the group nor the line may
    // appear as the owner of a display item.
    Draw(group, FBoard.get());
    // Without this the comparison below would also hold for an empty list, as 0 equals 0.
    ASSERT_GT(FList.Count(), 0);
    EXPECT_EQ(int(Of(FBoard.get()).size()), FList.Count());
    // Selected after the drawing and without a new one: the display item follows the present state
    // of the master.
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
            // With radius 0 the outline is just the rectangle's own corners.
            EXPECT_EQ(p->Count(), 4);
            ++polygons;
        }
    EXPECT_GE(polygons, 2);
    rt->Radius().SetValue(10);
    Draw(FBoard.get());
    for (T3dDisplayItem *i : Of(rt)) {
        if (auto *p = dynamic_cast<T3dDisplayPolygon *>(i)) {
            // With a radius of 10 the rounded corners are made up of points, and each polygon then
            // has 120 of them.
            EXPECT_EQ(p->Count(), 120);
        }
    }
    // A width of almost nothing leaves no pocket to show, so not even a single display item may
    // remain.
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
        // Needs no null check, as Of returns only display items that have a proxy.
        const TItemProxy *p = ProxyOf(*i);
        if (dynamic_cast<T3dDisplayLine *>(i) && i->Selectable() && p->Kennung() == 1)
            ++pickEdges;
    }
    EXPECT_EQ(faces, 6);
    // The number that six faces with four edges each give: the box has 12 edges, and each borders
    // on two faces.
    EXPECT_EQ(pickEdges, 24);
}

namespace
{

// The corners of the two polygons a groove is drawn with: the cut in the top face and the bottom
// of the groove.
struct TGrooveFaces {
    TVektorDynArray Face, Bottom;
};

// The mean Y of the points; for a rectangle this is its middle. No points give 0 instead of a
// division by zero.
double MeanY3d(const TVektorDynArray &P)
{
    double sum = 0;
    for (const TVektor &v : P)
        sum += double(v.y);
    return P.empty() ? 0 : sum / double(P.size());
}

// The extent in Y. The limits start beyond any real coordinate, so the first point replaces both.
// Needs at least one point, which the test makes sure of by asserting four corners first.
double SpanY3d(const TVektorDynArray &P)
{
    double lo = 1e300, hi = -1e300;
    for (const TVektor &v : P) {
        lo = std::min(lo, double(v.y));
        hi = std::max(hi, double(v.y));
    }
    return hi - lo;
}

} // namespace

// A groove along X at Y 100, 10 wide and 10 deep, seen with and without slope: turned
// about its axis, the bottom keeps its width and leans to one side, the face cut widens
// by 1 / cos(slope).
TEST_F(Item3DDrawerTest, ASlopedGrooveLeansAboutItsAxis)
{
    auto *groove = Add<TItemNut>();
    groove->P0().SetRef({ 100, 100, -10 });
    groove->P1().SetRef({ 300, 100, -10 });
    groove->Width().SetValue(10);
    // Draws anew on each call, so it shows the groove as it is set at that moment.
    const auto faces = [&] {
        Draw(FBoard.get());
        TGrooveFaces r;
        for (T3dDisplayItem *i : Of(groove))
            if (auto *p = dynamic_cast<T3dDisplayPolygon *>(i))
                (p->Side() == 0 ? r.Face : r.Bottom) = p->AsArray();
        return r;
    };
    struct TCase {
        double Slope;
        bool Invert, RefBottom;
        double FaceSpan, BottomSpan, BottomMeanY;
    };
    // Sine and cosine of 45 degrees alike, about 0.7071. The face cut is then 10 / 0.7071 = 14.14
    // wide. The bottom, still 10 wide but tilted, covers 7.07 in Y, and its middle, 10 away from
    // the axis, moves by 10 * 0.7071 = 7.07 to 107.07, or to 92.93 when inverted.
    const double s45 = std::sqrt(0.5);
    const TCase cases[] = {
        { 0, false, false, 10, 10, 100 },
        { 45, false, false, 10 / s45, 10 * s45, 100 + 10 * s45 },
        { 45, true, false, 10 / s45, 10 * s45, 100 - 10 * s45 },
        // About the bottom's axis the bottom stays where it is, the face moves.
        { 45, false, true, 10 / s45, 10 * s45, 100 },
    };
    for (const TCase &c : cases) {
        // All three settings are written in every pass, because the cases share one groove and
        // would otherwise inherit from the case before.
        groove->Slope().SetValue(c.Slope);
        groove->SetSlopeInvert(c.Invert);
        groove->SetSlopeRefBottom(c.RefBottom);
        const TGrooveFaces f = faces();
        ASSERT_EQ(f.Face.size(), 4u) << c.Slope;
        ASSERT_EQ(f.Bottom.size(), 4u) << c.Slope;
        const std::string label = std::to_string(c.Slope) + (c.Invert ? " inverted" : "") + (c.RefBottom ? " bottom" : "");
        EXPECT_NEAR(SpanY3d(f.Face), c.FaceSpan, 1e-6) << label;
        EXPECT_NEAR(SpanY3d(f.Bottom), c.BottomSpan, 1e-6) << label;
        EXPECT_NEAR(MeanY3d(f.Bottom), c.BottomMeanY, 1e-6) << label;
        // However the groove leans, its cut stays flat in the face: all corners have the same
        // height.
        for (const TVektor &v : f.Face) {
            EXPECT_NEAR(double(v.z), double(f.Face[0].z), 1e-9) << label;
        }
        // The cut stays centred on Y 100 only while the groove turns about its axis in the face.
        if (!c.RefBottom) {
            EXPECT_NEAR(MeanY3d(f.Face), 100, 1e-6) << label;
        }
    }
}

TEST_F(Item3DDrawerTest, APocketContourShowsItsStartHatchedAndFilled)
{
    auto *contour = Add<TItemKontur>();
    contour->Diameter().SetValue(20);
    auto *line = Add<TItemLine>(contour);
    line->P0().SetRef({ 100, 100, -5 });
    line->P1().SetRef({ 200, 100, -5 });
    const TColor start = Colour3dTest(TGlbCfgItemColors::icStartpunkt);
    // The same contour is drawn first as a plain one and then as a pocket, so the start marks must
    // come from the flag alone.
    for (const bool pocket : { false, true }) {
        contour->IsTasche().SetValue(pocket);
        Draw(FBoard.get());
        int crossed = 0, filled = 0;
        for (T3dDisplayItem *i : Of(contour)) {
            // The comparison adds 1 or 0. Only the contour's own display items are looked at, not
            // those of its line.
            crossed += i->Brush().Style == bsCross && i->Brush().Color == start;
            filled += i->Brush().Style == bsSolid && i->Brush().Color == start;
        }
        EXPECT_EQ(crossed, pocket ? 1 : 0) << pocket;
        EXPECT_EQ(filled, pocket ? 1 : 0) << pocket;
    }
}

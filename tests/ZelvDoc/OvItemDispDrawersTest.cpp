// The 2D item drawers: which primitives the items of a workpiece become, on which faces
// and in which colours, and the outline the contour drawer collects.

#include "ZelvDoc/OvItemDispDrawers.h"

#include "Geometry/EkCanvas.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkRealWorld.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDocTestEnv.h"

#include <gtest/gtest.h>

namespace
{

// Places items on a board, runs a drawer over it and looks up the resulting primitives by the id
// of the item they belong to. Most tests go through Draw, which fills the shared display list
// anew, and then through Of, which picks one kind of primitive from it. Tests that change a
// drawer's switches run their own drawer and must clear the list themselves. The last two tests
// bypass the list and draw onto a canvas and into an outline. The global configuration is shared
// by all tests, so each starts by resetting the switches it depends on.
class ItemDispDrawerTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        // A fatal failure in the base class only leaves that function, so it has to be checked
        // here before going on.
        if (HasFatalFailure())
            return;
        StartConfiguration();
        ASSERT_NE(GlbCfgSystem(), nullptr);
        // Some tests turn these switches on and leave them on; without the reset the result would
        // depend on the order of the tests.
        GlbCfgSystem()->SetTransparent(false);
        GlbCfgSystem()->SetShowPriority(false);
        FBoard = std::make_unique<TItemPlatte>();
        FBoard->SetSize(600, 400, 19);
    }
    // The primitives go first, while the items they were made from still exist, and the
    // environment goes last.
    void TearDown() override
    {
        FList.Clear();
        FBoard.reset();
        ZelvDocEnvTest::TearDown();
    }

    // Adds to the given list, or to the board when there is none. The list owns the item; the
    // returned pointer is only for setting it up and looking it up.
    template <class T> T *Add(TItemBaseList *List = nullptr)
    {
        return static_cast<T *>((List ? List : FBoard.get())->AddElement(std::make_unique<T>()));
    }
    TItemLine *AddLine(const TVektor &A, const TVektor &B, int Side, TItemBaseList *List = nullptr)
    {
        auto *l = Add<TItemLine>(List);
        l->SetSide(Side);
        l->P0().SetRef(A);
        l->P1().SetRef(B);
        return l;
    }
    // Clearing first makes the list show this one drawing. Pointers obtained from Of before the
    // call must not be used after it.
    void Draw(TItemBase *Item)
    {
        FList.Clear();
        TItemDispListDrawer drawer(&FList);
        drawer.VisitItem(Item);
    }
    // Keeps the order of the list, which tests rely on when they index the result. Objects of
    // classes derived from T are returned too.
    template <class T> std::vector<T *> Of(const TItemBase *Item) const
    {
        std::vector<T *> r;
        for (TDispItem *d : FList.ItemsOf(Item->Id()))
            if (auto *t = dynamic_cast<T *>(d))
                r.push_back(t);
        return r;
    }

    std::unique_ptr<TItemPlatte> FBoard;
    TDispList FList;
};

// Falls back to the default colour when no colour configuration is loaded, so the expectations
// hold either way.
TColor ItemColour(TGlbCfgItemColors::TItemColor I)
{
    return GlbCfgItemColors() ? GlbCfgItemColors()->Color(I) : TGlbCfgItemColors::DefaultColor(I);
}

} // namespace

// The panel is an item with its own id, so its primitives are looked up under the panel and not
// under the board.
TEST_F(ItemDispDrawerTest, ThePanelGivesItsBodyAndItsFourFrameEdges)
{
    Draw(FBoard.get());
    TItemPanel *panel = FBoard->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Of<TDispPanel>(panel).size(), 1u);
    const std::vector<TDispLine *> edges = Of<TDispLine>(panel);
    ASSERT_EQ(edges.size(), 4u);
    for (const TDispLine *e : edges) {
        EXPECT_EQ(e->Color(), ItemColour(TGlbCfgItemColors::icPanelFrame));
        EXPECT_EQ(e->Wide(), 0);
    }
}

// On side 0 the line brings two pick squares, hence 3 primitives; on the other faces it stands
// alone. Side 1 appears twice: it gives nothing while the board is opaque and one dashed line,
// width -1, once it is transparent.
TEST_F(ItemDispDrawerTest, ALineIsSolidOnShownFacesAndDashedOnHiddenOnesOnlyWhenTransparent)
{
    struct TCase {
        int Side;
        bool Transparent;
        int Count; // primitives of the line (its pick squares included)
        int Wide;
    };
    const TCase cases[] = {
        { 0, false, 3, 0 },
        { 2, false, 1, 0 },
        { 3, true, 1, 0 },
        { 1, false, 0, 0 },
        { 4, false, 0, 0 },
        { 1, true, 1, -1 },
        { 5, true, 1, -1 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.Side << " transparent " << c.Transparent);
        GlbCfgSystem()->SetTransparent(c.Transparent);
        TItemLine *line = AddLine({ 10, 0, -5 }, { 50, 0, -5 }, c.Side);
        Draw(FBoard.get());
        EXPECT_EQ(int(FList.ItemsOf(line->Id()).size()), c.Count);
        const std::vector<TDispLine *> lines = Of<TDispLine>(line);
        if (c.Count > 0) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines.front()->Wide(), c.Wide);
            EXPECT_EQ(lines.front()->Color(), ItemColour(TGlbCfgItemColors::icFraesLinie));
        }
        // Removes the line so that the next case draws only its own; the old pointer must not be
        // used afterwards.
        TItemBase *gone = line;
        FBoard->DeleteElement(gone);
    }
}

// The first drawing proves that line and group do show, so the empty results later are due to the
// switch. Only the group is changed, not the line inside it.
TEST_F(ItemDispDrawerTest, AnInvisibleGroupHidesAllItsChildren)
{
    auto *group = Add<TItemGruppe>();
    TItemLine *inner = AddLine({ 10, 10, 0 }, { 50, 10, 0 }, 0, group);
    Draw(FBoard.get());
    EXPECT_FALSE(FList.ItemsOf(inner->Id()).empty());
    EXPECT_EQ(Of<TDispGruppe>(group).size(), 1u);
    group->Existance().SetValue(false);
    Draw(FBoard.get());
    EXPECT_TRUE(FList.ItemsOf(inner->Id()).empty());
    EXPECT_TRUE(FList.ItemsOf(group->Id()).empty());
}

TEST_F(ItemDispDrawerTest, SuctionCupsShowOnlyOnTheTopFaceAndWhileCupsAreVisible)
{
    auto *cup = Add<TItemSaugerKreis>();
    cup->Position().SetRef({ 100, 100, 0 });
    cup->Diameter().SetValue(120);
    Draw(FBoard.get());
    const std::vector<TDispCir *> circles = Of<TDispCir>(cup);
    // The circles come in drawing order: the outer one has half the diameter of 120, the middle
    // one the disabled colour, and the last a radius of 5.
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_DOUBLE_EQ(double(circles[0]->Radius()), 60);
    EXPECT_DOUBLE_EQ(double(circles[2]->Radius()), 5);
    EXPECT_EQ(circles[1]->Color(), ItemColour(TGlbCfgItemColors::icDisabled));

    // Uses a drawer of its own because Draw creates one with default settings, in which cups are
    // visible.
    TItemDispListDrawer hidden(&FList);
    hidden.SetSaugerVisible(false);
    FList.Clear();
    hidden.VisitItem(FBoard.get());
    EXPECT_TRUE(FList.ItemsOf(cup->Id()).empty());

    cup->SetSide(2);
    Draw(FBoard.get());
    EXPECT_TRUE(FList.ItemsOf(cup->Id()).empty());
}

TEST_F(ItemDispDrawerTest, ACupLabelShowsItsPositionWithTheDisplayOffset)
{
    auto *cup = Add<TItemSaugerKreis>();
    cup->Position().SetRef({ 100.4, 250.6, 0 });
    TItemDispListDrawer drawer(&FList);
    drawer.VisitItem(FBoard.get());
    EXPECT_TRUE(Of<TDispText>(cup).empty());
    drawer.SetSaugerPosVisible(true);
    FList.Clear();
    drawer.VisitItem(FBoard.get());
    const std::vector<TDispText *> labels = Of<TDispText>(cup);
    ASSERT_EQ(labels.size(), 1u);
    const TVektor off = cup->GetDispOffset();
    EXPECT_EQ(labels.front()->GetValue(),
        QStringLiteral("%1,%2").arg(qRound64(100.4 + double(off.x))).arg(qRound64(250.6 + double(off.y))));
}

// A through hole is filled with the background colour, which makes it look hollow. Its depth is
// not set at all; the flag alone decides.
TEST_F(ItemDispDrawerTest, AThroughDrillingIsHollowAndABlindOneFilled)
{
    auto *blind = Add<TItemBohrung>();
    blind->Pos().SetRef({ 100, 100, 0 });
    blind->Diameter().SetValue(8);
    blind->Depth().SetValue(10);
    auto *through = Add<TItemBohrung>();
    through->Pos().SetRef({ 200, 100, 0 });
    through->Diameter().SetValue(8);
    through->SetThrough(true);
    Draw(FBoard.get());
    const std::vector<TDispBohrung *> b = Of<TDispBohrung>(blind);
    const std::vector<TDispBohrung *> t = Of<TDispBohrung>(through);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(b.front()->FillColor(), ItemColour(TGlbCfgItemColors::icBohrung));
    EXPECT_EQ(t.front()->FillColor(), ItemColour(TGlbCfgItemColors::icBackGround));
    EXPECT_DOUBLE_EQ(double(b.front()->Radius()), 4);
}

// A row draws its holes; one whose given count makes none (0, or -3 through a variable)
// is drawn as its first hole at its start, so that it stays in view and generation's mark
// (it leaves the row out) shows where it lies.
TEST_F(ItemDispDrawerTest, ARowThatDrillsNothingShowsItsStartAndCarriesItsMark)
{
    const struct {
        int Count;
        size_t Bores;
    } cases[] = { { 3, 3 }, { 0, 1 }, { -3, 1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Count);
        auto *row = Add<TItemLRVert>();
        row->Pos().SetRef({ 100, 200, 0 });
        row->Diameter().SetValue(5);
        row->Depth().SetValue(12);
        row->Grid().SetValue(32);
        row->SetC_Count(true);
        row->Count().SetValue(c.Count);
        Draw(FBoard.get());
        const std::vector<TDispBohrung *> bores = Of<TDispBohrung>(row);
        ASSERT_EQ(bores.size(), c.Bores);
        // The first hole lies at the row's start whatever the count, so one check serves all three
        // cases.
        EXPECT_NEAR(double(bores.front()->Pm().x), 100, 1e-9);
        EXPECT_NEAR(double(bores.front()->Pm().y), 200, 1e-9);
        EXPECT_EQ(bores.front()->Error(), 0);
        // The mark reaches the primitives already in the list: the same pointer changes from no
        // error to an error without a new drawing.
        row->NotifyItem(0, 12);
        EXPECT_NE(bores.front()->Error(), 0);
        // Empties the list before the row is deleted, so no primitive outlives its item.
        FList.Clear();
        TItemBase *doomed = row;
        FBoard->DeleteElement(doomed);
    }
}

// The info "Fase" with priority 7 becomes "7:Fase" once priorities are shown. The text is made
// while drawing, so the changed switch needs a second Draw to take effect.
TEST_F(ItemDispDrawerTest, ACodeItemShowsItsInfoTextOrWithPrioritiesItsPriorityAndInfo)
{
    auto *din = Add<TItemDIN>();
    din->SetInfo(QStringLiteral("Fase"));
    din->SetPriority(7);
    Draw(FBoard.get());
    std::vector<TDispText *> texts = Of<TDispText>(din);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(dynamic_cast<TDispDINPrior *>(texts.front()), nullptr);
    EXPECT_EQ(texts.front()->GetValue(), din->ExtInfo());

    GlbCfgSystem()->SetShowPriority(true);
    Draw(FBoard.get());
    texts = Of<TDispText>(din);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.front()->GetValue(), QStringLiteral("7:Fase"));
}

TEST_F(ItemDispDrawerTest, TheRealWorldDrawerDrawsAtOnceAndKeepsNothing)
{
    AddLine({ 10, 10, 0 }, { 500, 300, 0 }, 0);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    TEkPainterCanvas canvas(&image);
    TRealWorld world;
    world.SetCanvas(&canvas);
    world.SetDrawRect({ 0, 0, 200, 200 });
    // A little larger than the board of 600 by 400 on every side, so that its edges fall inside
    // the image.
    world.SetRealRange({ { -20, -40, 0 }, { 640, 420, 0 } });
    DrawItemToRealWorld(FBoard.get(), world);
    canvas.Flush(); // the canvas collects lines: paint them before reading the image
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    // The range of 660 units on 200 pixels makes the line about 148 pixels wide, so a thin line
    // alone would stay below 200; the board must have been drawn as well.
    EXPECT_GT(ink, 200);
}

// Of the three holes the blind one, 10 deep in a board of 19, is left out. The line on side 2 is
// missing from the outline too, which leaves one line besides the panel's edges.
TEST_F(ItemDispDrawerTest, TheOutlineHoldsThePanelTopLinesAndOnlyHolesThatGoThrough)
{
    AddLine({ 10, 10, 0 }, { 50, 10, 0 }, 0);
    AddLine({ 10, 0, -5 }, { 50, 0, -5 }, 2);
    auto *blind = Add<TItemBohrung>();
    blind->Pos().SetRef({ 100, 100, 0 });
    blind->Diameter().SetValue(8);
    blind->Depth().SetValue(10);
    auto *deep = Add<TItemBohrung>();
    deep->Pos().SetRef({ 200, 100, 0 });
    deep->Diameter().SetValue(8);
    // Equal to the board's thickness, so this hole counts as going through although the flag is
    // not set.
    deep->Depth().SetValue(19);
    auto *through = Add<TItemBohrung>();
    through->Pos().SetRef({ 300, 100, 0 });
    through->Diameter().SetValue(10);
    through->SetThrough(true);
    TKontur outline;
    TItemKonturDrawer drawer(&outline);
    drawer.VisitItem(FBoard.get());
    int lines = 0, circles = 0;
    for (TRefNode *n = outline.Head(); n; n = n->Next()) {
        if (dynamic_cast<TGerade *>(n))
            ++lines;
        else if (dynamic_cast<TKreis *>(n))
            ++circles;
    }
    EXPECT_EQ(lines, 5); // the panel's four edges and the top-face line
    EXPECT_EQ(circles, 2);
}

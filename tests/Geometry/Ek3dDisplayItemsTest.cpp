/*
 * Checks the 3D display items: how a list draws them, how they measure distances and test
 * rectangles, how a list picks and owns them, and how a copy follows its source. Drawing goes into
 * two recording targets, one that offers an interface for each kind and one with just the two
 * general ones, and the order of their log entries is compared. FillEveryKind supplies the list
 * for these tests, and its order and positions are what the expected logs rely on. QuarterArc
 * supplies the arcs for the geometry tests, whose expected values follow from a radius of 10 about
 * the origin.
 */
#include "Geometry/Ek3dDisplayItems.h"

#include "Geometry/EkBasicGeometry.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

// Every kind's draw interface and the drawing bracket: records what it was handed.
struct TFullTarget : TEkInterfacedObject,
                     I3dDrawContext,
                     I3dDrawArc,
                     I3dDrawEllipse,
                     I3dDrawLine,
                     I3dDrawAbstractPoly,
                     I3dDrawPolygon,
                     I3dDrawSimpleItem,
                     I3dDrawMarker,
                     I3dDrawSystemAxis,
                     I3dDrawOrigin,
                     I3dDrawText {
    QStringList Log;
    bool ThrowOnLine = false;
    void BeginDrawing() override { Log << "begin"; }
    void EndDrawing() override { Log << "end"; }
    void DrawItem(T3dDisplayArc *) override { Log << "arc"; }
    void DrawItem(T3dDisplayEllipse *) override { Log << "ellipse"; }
    void DrawItem(T3dDisplayLine *) override
    {
        // Throws before logging, so the failed line leaves no entry and the log shows just the
        // bracket around it.
        if (ThrowOnLine)
            throw std::runtime_error("line");
        Log << "line";
    }
    void DrawItem(T3dDisplayAbstractPoly *) override { Log << "poly"; }
    void DrawItem(T3dDisplayPolygon *) override { Log << "polygon"; }
    void DrawItem(T3dDisplaySimpleItem *) override { Log << "simple"; }
    void DrawItem(T3dDisplayMarker *) override { Log << "marker"; }
    void DrawItem(T3dDisplaySystemAxis *) override { Log << "axis"; }
    void DrawItem(T3dDisplayOrigin *) override { Log << "origin"; }
    void DrawItem(T3dDisplayText *Item) override { Log << "text " + Item->GetText(); }
};

// Only the general interfaces: the special kinds fall back to them.
struct TBasicTarget : TEkInterfacedObject, I3dDrawAbstractPoly, I3dDrawSimpleItem {
    // The log names the interface that was called, and the point count or the x position tells
    // which item came through it. This is how the test recognises an item whose own kind the
    // target does not know.
    QStringList Log;
    void DrawItem(T3dDisplayAbstractPoly *Item) override
    {
        Log << QStringLiteral("poly %1").arg(Item->Count());
    }
    void DrawItem(T3dDisplaySimpleItem *Item) override
    {
        Log << QStringLiteral("simple %1").arg(double(Item->Position().x));
    }
};

// One item of every kind, each with a different position or size.
void FillEveryKind(T3dSimpleDisplayList &L)
{
    // The line has to stay first: the failing draw test expects nothing to be logged before it
    // throws. The point-like items sit at x = 1 to 5, which makes "simple 3" the marker and
    // "simple 5" the text in the log of TBasicTarget.
    L.AppendItem(
        std::make_unique<T3dDisplayLine>(0, TVektor { 0, 0, 0 }, TVektor { 1, 0, 0 }, clRed));
    auto Poly = std::make_unique<T3dDisplayPolyline>(0);
    Poly->SetAsArray({ { 0, 0, 0 }, { 1, 0, 0 } });
    L.AppendItem(std::move(Poly));
    auto Gon = std::make_unique<T3dDisplayPolygon>(0);
    Gon->SetAsArray({ { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 } });
    L.AppendItem(std::move(Gon));
    L.AppendItem(std::make_unique<T3dDisplayArc>(0));
    L.AppendItem(std::make_unique<T3dDisplayEllipse>(0));
    L.AppendItem(std::make_unique<T3dDisplaySimpleItem>(0, TVektor { 1, 0, 0 }));
    L.AppendItem(std::make_unique<T3dDisplayOrigin>(TVektor { 2, 0, 0 }));
    L.AppendItem(std::make_unique<T3dDisplayMarker>(0, TVektor { 3, 0, 0 }));
    L.AppendItem(std::make_unique<T3dDisplaySystemAxis>(TVektor { 4, 0, 0 }));
    L.AppendItem(std::make_unique<T3dDisplayText>(0, TVektor { 5, 0, 0 }, "Nut"));
}

// An item that counts its state hooks.
class TCountingItem : public T3dDisplayMarker
{
public:
    using T3dDisplayMarker::T3dDisplayMarker;
    // Public so that a test can read them. The hooks below just count and do not call the
    // inherited versions.
    int Selections = 0;
    int Disablings = 0;

protected:
    void SelectionChanged() override { ++Selections; }
    void DisabledChanged() override { ++Disablings; }
};

// Stands in for a document object. Its flags are public and plain, so a test can change them after
// the link was set and see whether items read them afresh.
struct TInfo : TEkInterfacedObject, IItemInfo {
    bool Sel = false;
    bool Dis = false;
    bool Err = false;
    bool GetSelected() override { return Sel; }
    bool GetDisabled() override { return Dis; }
    bool GetHasError() override { return Err; }
    int GetPriority() override { return 3; }
};

// An arc of radius 10 about the origin from (10, 0) with the sweep Phi.
std::unique_ptr<T3dDisplayArc> QuarterArc(Extended Phi)
{
    // The sweep is in radians, positive being counter-clockwise, and need not be a quarter: -Pi /
    // 2 puts the end at (0, -10). The radius is given through the length of the base vectors.
    // Centre, end points and sweep are separate values that the caller of the setters has to keep
    // consistent.
    auto Arc = std::make_unique<T3dDisplayArc>(0);
    Arc->SetCenter({ 0, 0, 0 });
    Arc->SetBaseX({ 10, 0, 0 });
    Arc->SetBaseY({ 0, 10, 0 });
    Arc->SetP0({ 10, 0, 0 });
    Arc->SetP1({ 10 * std::cos(double(Phi)), 10 * std::sin(double(Phi)), 0 });
    Arc->SetPhi(Phi);
    return Arc;
}

} // namespace

// --- Drawing ------------------------------------------------------------------------------------

TEST(Ek3dDisplayItemsDraw, EachKindReachesItsOwnInterfaceInsideTheBracket)
{
    T3dSimpleDisplayList L;
    FillEveryKind(L);
    TFullTarget Target;
    L.Draw(&Target);
    // Each item appears once, under its own kind, although the target also offers the general
    // interfaces: the marker is not logged as "simple" as well, nor the polygon as "poly".
    EXPECT_EQ(Target.Log,
        QStringList({ "begin", "line", "poly", "polygon", "arc", "ellipse", "simple", "origin",
            "marker", "axis", "text Nut", "end" }));
}

TEST(Ek3dDisplayItemsDraw, SpecialKindsFallBackToTheGeneralInterfaces)
{
    // Ten items go in and seven entries come out. The line, the arc and the ellipse are passed
    // over without an error.
    T3dSimpleDisplayList L;
    FillEveryKind(L);
    TBasicTarget Target;
    L.Draw(&Target); // no bracket offered: drawn all the same
    // Lines and curves have no general form; the polygon is drawn as a poly, every
    // point-like item as a simple item.
    EXPECT_EQ(Target.Log,
        QStringList(
            { "poly 2", "poly 3", "simple 1", "simple 2", "simple 3", "simple 4", "simple 5" }));
}

TEST(Ek3dDisplayItemsDraw, TheBracketClosesWhenAnItemFails)
{
    T3dSimpleDisplayList L;
    FillEveryKind(L);
    TFullTarget Target;
    Target.ThrowOnLine = true;
    // The exception reaches the caller, but EndDrawing has run by then. The nine items after the
    // line are not drawn.
    EXPECT_THROW(L.Draw(&Target), std::runtime_error);
    EXPECT_EQ(Target.Log, QStringList({ "begin", "end" }));
}

// --- Distances and rectangles -------------------------------------------------------------------

TEST(Ek3dDisplayItemsDistance, ArcsInAndOutsideTheirSweep)
{
    struct TCase {
        const char *Name;
        Extended Phi;
        TVektor V;
        double Expected;
    };
    // The point (5, 5) lies sqrt(50) from the centre, so about 2.93 inside the radius of 10. For
    // (0, -20) the start (10, 0) is sqrt(100 + 400) away and the end (0, 10) is 30 away, so the
    // start counts. With the clockwise sweep the same point faces the arc and the distance is 20 -
    // 10.
    const TCase Cases[] = {
        { "inside the sweep", Pi / 2, { 5, 5, 0 }, 10 - std::sqrt(50.0) },
        { "outside: the nearer end point", Pi / 2, { 0, -20, 0 }, std::sqrt(500.0) },
        { "far beyond the end", Pi / 2, { -3, 30, 0 }, std::sqrt(9.0 + 400.0) },
        { "clockwise, inside", -Pi / 2, { 0, -20, 0 }, 10 },
        { "clockwise, outside", -Pi / 2, { 5, 5, 0 }, std::sqrt(50.0) },
        { "Z is not measured", Pi / 2, { 5, 5, 100 }, 10 - std::sqrt(50.0) },
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        const auto Arc = QuarterArc(C.Phi);
        EXPECT_NEAR(double(Arc->DistanceTo(C.V)), C.Expected, 1e-9);
    }
    // A degenerate arc is a point at its centre.
    T3dDisplayArc Dot(0);
    // No base vectors and no end point are set, and the sweep is not zero, so the coinciding
    // centre and start are what make it a point. From (1, 1) to (4, 5) the steps are 3 and 4,
    // hence 5.
    Dot.SetCenter({ 1, 1, 0 });
    Dot.SetP0({ 1, 1, 0 });
    Dot.SetPhi(Pi);
    EXPECT_NEAR(double(Dot.DistanceTo({ 4, 5, 0 })), 5, 1e-12);
}

TEST(Ek3dDisplayItemsDistance, EllipticArcsMeasureTheirEndsOutsideTheirRange)
{
    // The quarter from (20, 0) to (0, 10) of an ellipse with half axes 20 and 10.
    T3dDisplayEllipse E(0);
    E.SetCenter({ 0, 0, 0 });
    E.SetBaseX({ 20, 0, 0 });
    E.SetBaseY({ 0, 10, 0 });
    E.SetP0({ 20, 0, 0 });
    E.SetP1({ 0, 10, 0 });
    struct TCase {
        const char *Name;
        TVektor V;
        double Expected;
    };
    // Outside the range the nearer end counts, not the nearest point of the full curve. From (0,
    // -12) the end (0, 10) is 22 away and the start (20, 0) about 23.3. From (-30, 0) the end is
    // sqrt(900 + 100) away and the start 50.
    const TCase Cases[] = {
        { "nearest point inside the range", { 0, 12, 0 }, 2 },
        { "nearest point behind the start", { 0, -12, 0 }, 22 }, // P1 is nearer than P0
        { "nearest point opposite", { -30, 0, 0 }, std::sqrt(1000.0) },
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_NEAR(double(E.DistanceTo(C.V)), C.Expected, 1e-6);
    }
    // The full ellipse measures the curve everywhere; filled, its inside is a hit.
    E.SetTurns(1);
    // The same point measured 22 on the quarter; with a full turn the vertex (0, -10) belongs to
    // the curve.
    EXPECT_NEAR(double(E.DistanceTo({ 0, -12, 0 })), 2, 1e-6);
    // From (5, 0) the nearest curve point is not a vertex: the squared distance
    // 300 cos^2 t - 200 cos t + 125 is least at cos t = 1/3.
    EXPECT_NEAR(double(E.DistanceTo({ 5, 0, 0 })), std::sqrt(275.0 / 3), 1e-6);
    // A solid brush makes the inside count as distance 0, compared exactly. Outside points still
    // measure to the curve.
    E.Brush().Style = bsSolid;
    EXPECT_EQ(E.DistanceTo({ 5, 0, 0 }), 0);
    EXPECT_NEAR(double(E.DistanceTo({ 0, -12, 0 })), 2, 1e-6);
}

TEST(Ek3dDisplayItemsDistance, RectangleTests)
{
    const TFRect Frame = TFRect::Create({ 0, 0, 0 }, { 10, 10, 0 });
    const TFRect Swapped = TFRect::Create({ 10, 10, 0 }, { 0, 0, 0 });
    struct TCase {
        const char *Name;
        TVektor A, B;
        bool Hit;
    };
    // The second line has neither end in the frame, so testing end points is not enough. The last
    // one climbs 1.2 per unit of x and is at y = 10.2 when it reaches x = 0, so it misses the
    // corner (0, 10) although the bounding boxes overlap.
    const TCase Lines[] = {
        { "inside", { 2, 2, 0 }, { 3, 3, 0 }, true },
        { "through, both ends outside", { -5, 5, 0 }, { 15, 5, 0 }, true },
        { "beside", { -5, -5, 0 }, { -1, 20, 0 }, false },
        { "past a corner", { -1, 9, 0 }, { 9, 21, 0 }, false },
    };
    for (const TCase &C : Lines) {
        SCOPED_TRACE(C.Name);
        T3dDisplayLine Line(0, C.A, C.B, clBlack);
        EXPECT_EQ(Line.IntersectsRect(Frame), C.Hit);
        EXPECT_EQ(Line.IntersectsRect(Swapped), C.Hit); // any two corners
    }

    T3dDisplayPolyline Through(0);
    // The first segment runs along x = -5 and misses the frame; the second crosses it at y = 5.
    // One crossing segment is enough.
    Through.SetAsArray({ { -5, 20, 0 }, { -5, 5, 0 }, { 15, 5, 0 } });
    EXPECT_TRUE(Through.IntersectsRect(Frame));
    T3dDisplayPolyline Away(0);
    Away.SetAsArray({ { 20, 20, 0 }, { 30, 20, 0 }, { 30, 30, 0 } });
    EXPECT_FALSE(Away.IntersectsRect(Frame));
    // A polygon around the whole frame covers it.
    T3dDisplayPolygon Around(0);
    Around.SetAsArray({ { -5, -5, 0 }, { 15, -5, 0 }, { 15, 15, 0 }, { -5, 15, 0 } });
    EXPECT_TRUE(Around.IntersectsRect(Frame));

    // A curve is tested through its polygon: a frame inside the arc's bow is not touched.
    const auto Arc = QuarterArc(Pi / 2);
    // The far corner (6, 6) is about 8.5 from the centre, so the first frame lies wholly inside
    // the radius of 10. It also holds (5, 5), which a straight chord between the arc's ends would
    // hit. The second frame reaches from 8.5 to about 12.7 and so straddles the curve.
    EXPECT_FALSE(Arc->IntersectsRect(TFRect::Create({ 4, 4, 0 }, { 6, 6, 0 })));
    EXPECT_TRUE(Arc->IntersectsRect(TFRect::Create({ 6, 6, 0 }, { 9, 9, 0 })));
    // Point-like items never.
    T3dDisplayMarker Marker(0, { 5, 5, 0 });
    EXPECT_FALSE(Marker.IntersectsRect(Frame));
}

TEST(Ek3dDisplayItemsDistance, CurvePolygonRunsWithTheCurveAndFollowsItsChanges)
{
    // Clockwise: the polygon is built from the end back to the start.
    const auto Arc = QuarterArc(-Pi / 2);
    const T3dDisplayAbstractPoly *P = Arc->Poly();
    // With the two end points alone the checks in the loop would pass as well, so at least one
    // point in between is required.
    ASSERT_GE(P->Count(), 3);
    EXPECT_EQ(P->Source(), Arc.get());
    EXPECT_FALSE(P->Closed());
    for (const TVektor &V : P->AsArray()) {
        EXPECT_NEAR(double(Abstand2D(V, Arc->Center())), 10, 1e-9);
        EXPECT_LE(double(V.y), 1e-9); // below the X axis: the clockwise quarter
    }
    // Every change of the geometry drops the cached polygon.
    Arc->SetCenter({ 100, 0, 0 });
    // Moving the centre does not stand for moving the arc: the end points are set along with it to
    // keep the radius at 10. The polygon is then fetched again through Poly(), since P came from
    // before the change.
    Arc->SetP0({ 110, 0, 0 });
    Arc->SetP1({ 100, -10, 0 });
    for (const TVektor &V : Arc->Poly()->AsArray())
        EXPECT_NEAR(double(Abstand2D(V, { 100, 0, 0 })), 10, 1e-9);

    const auto Broken = QuarterArc(Pi / 2);
    // The setter takes the NaN without complaint, even in the unmeasured Z; the exception comes
    // when the polygon is asked for.
    Broken->SetBaseX({ 10, 0, std::nan("") });
    EXPECT_THROW(Broken->Poly(), EAssertionFailed);
}

// --- Picking and the list -----------------------------------------------------------------------

TEST(Ek3dDisplayItemsList, PickingHonoursTheLimitAndItsTolerance)
{
    T3dSimpleDisplayList L;
    auto *Near = L.AppendItem(
        std::make_unique<T3dDisplayLine>(0, TVektor { 0, 0, 0 }, TVektor { 10, 0, 0 }, clBlack));
    auto *Far = L.AppendItem(
        std::make_unique<T3dDisplayLine>(0, TVektor { 0, 3, 0 }, TVektor { 10, 3, 0 }, clBlack));
    // The marker lies exactly on the first case's point, so it would win there if point-like items
    // could be picked.
    L.AppendItem(std::make_unique<T3dDisplayMarker>(0, TVektor { 5, 1, 0 })); // never picked
    struct TCase {
        const char *Name;
        TVektor V;
        Extended MaxDist;
        T3dDisplayItem *Expected;
    };
    // Near lies at y = 0 and Far at y = 3. At y = 1.5005 the distances are 1.5005 and 1.4995, so
    // Far wins by 0.001. Against the limit of 2, a distance of 2.0009 is still taken and 2.002 is
    // not, so the tolerance lies between those. It also lets a distance of 0 pass the limit of
    // -0.0005.
    const TCase Cases[] = {
        { "the nearer of two", { 5, 1, 0 }, 5, Near },
        { "the later when nearly as near", { 5, 1.5005, 0 }, 5, Far },
        { "exactly at the limit", { 5, 5, 0 }, 2, Far },
        { "within the tolerance of the limit", { 5, 5.0009, 0 }, 2, Far },
        { "beyond the tolerance", { 5, 5.002, 0 }, 2, nullptr },
        { "a negative limit takes only hits", { 5, 0, 0 }, -0.0005, Near },
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(L.PickOne(C.V, true, C.MaxDist), C.Expected);
    }
    // An empty list gives a null pointer however large the limit is.
    EXPECT_EQ(T3dSimpleDisplayList().PickOne({ 0, 0, 0 }, false, 1e9), nullptr);
}

TEST(Ek3dDisplayItemsList, OwnsItsItemsAndRejectsIndexesOutside)
{
    T3dSimpleDisplayList L;
    FillEveryKind(L);
    EXPECT_EQ(L.Count(), 10);
    // Valid indexes run from 0 to Count() - 1, so 10 is the first one rejected, for reading and
    // deleting alike.
    EXPECT_THROW(L.GetDisplayItem(10), EListError);
    EXPECT_THROW(L.GetDisplayItem(-1), EListError);
    EXPECT_THROW(L.DeleteItem(10), EListError);
    // Comparing the address shows that deleting item 0 moves the others down by one place and
    // keeps the same objects.
    const T3dDisplayItem *Second = L.GetDisplayItem(1);
    L.DeleteItem(0);
    EXPECT_EQ(L.GetDisplayItem(0), Second);
    EXPECT_EQ(L.Count(), 9);
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
    EXPECT_TRUE(L.Visible());
}

// --- State of an item ---------------------------------------------------------------------------

TEST(Ek3dDisplayItemsState, ConstructorsAndTheAllSidesCode)
{
    T3dDisplayOrigin Origin({ 1, 2, 3 });
    EXPECT_EQ(Origin.Side(), SideNone);
    EXPECT_TRUE(Origin.ShowDynamic());
    EXPECT_EQ(Origin.Transparent(), tmAllways);
    T3dDisplaySystemAxis Axis({ 0, 0, 0 });
    EXPECT_EQ(Axis.Side(), SideNone);
    EXPECT_EQ(Axis.Transparent(), tmAllways);
    EXPECT_EQ(Axis.AxisZ(), (TVektor { 0, 0, 1 }));

    T3dDisplayMarker Marker(3, { 0, 0, 0 });
    EXPECT_TRUE(Marker.Selectable());
    EXPECT_EQ(Marker.Brush().Style, bsClear);
    EXPECT_EQ(Marker.Transparent(), tmNever);
    // Setting the side also sets the mode here: SideAll turns tmNever into tmAllways. The change
    // is one-way, as the next call shows.
    Marker.SetSide(SideAll);
    EXPECT_EQ(Marker.Transparent(), tmAllways);
    Marker.SetSide(2); // another side leaves the mode alone
    EXPECT_EQ(Marker.Transparent(), tmAllways);

    // A copy takes over how its source is shown, not its own flags.
    Marker.SetDirection({ 0, 0, 1 });
    Marker.SetOnlyFront(true);
    Marker.SetDragging(true);
    Marker.SetSelectable(false);
    // Built from a pointer to the source item, not by the copy constructor, which gives an item
    // linked to Marker: the pen changed on Marker further down is seen through Copy.
    T3dDisplayMarker Copy(static_cast<T3dDisplayItem *>(&Marker));
    EXPECT_EQ(Copy.Side(), 2);
    EXPECT_EQ(Copy.Direction(), (TVektor { 0, 0, 1 }));
    EXPECT_EQ(Copy.Transparent(), tmAllways);
    EXPECT_TRUE(Copy.OnlyFront());
    EXPECT_TRUE(Copy.Dragging());
    EXPECT_FALSE(Copy.Selectable());
    Marker.Pen().Color = TColor(0xFF0000);
    EXPECT_EQ(Copy.Pen().Color, TColor(0xFF0000)); // the source's pen, also after the copy was made
}

TEST(Ek3dDisplayItemsState, SelectionAndDisablingAlongTheChain)
{
    TCountingItem Item(0, { 0, 0, 0 });
    // The second call changes nothing and does not reach the hook. Disabling and enabling again
    // are two changes, so that hook runs twice.
    Item.SetSelected(true);
    Item.SetSelected(true);
    Item.SetDisabled(true);
    Item.SetDisabled(false);
    EXPECT_EQ(Item.Selections, 1); // told on a change only
    EXPECT_EQ(Item.Disablings, 2);

    // Makes a chain of two links, CopyOfCopy to Copy to Item. The selection was set on Item alone,
    // before the copies were made, and there is no error as long as no document link exists.
    T3dDisplayMarker Copy(static_cast<T3dDisplayItem *>(&Item));
    T3dDisplayMarker CopyOfCopy(static_cast<T3dDisplayItem *>(&Copy));
    EXPECT_TRUE(CopyOfCopy.Selected());
    EXPECT_FALSE(CopyOfCopy.HasError());

    // A document link anywhere up the chain decides for all below it.
    auto Info = std::make_shared<TInfo>();
    // The link outranks the item's own state: Item was set selected, yet the copies now report the
    // link's false.
    Item.SetItemInfo(Info);
    EXPECT_FALSE(CopyOfCopy.Selected());
    // The flags change on the shared object without a call to an item, so the answers below show
    // that the state is read through the chain at the time of asking.
    Info->Sel = Info->Dis = Info->Err = true;
    EXPECT_TRUE(CopyOfCopy.Selected());
    EXPECT_TRUE(CopyOfCopy.Disabled());
    EXPECT_TRUE(CopyOfCopy.HasError());
    EXPECT_EQ(CopyOfCopy.GetItemInfo(), Info);
    // Start as false so that the true values have to come from GetState, which should agree with
    // the single queries above.
    bool Sel = false, Dis = false, Err = false;
    CopyOfCopy.GetState(Sel, Dis, Err);
    EXPECT_TRUE(Sel && Dis && Err);
}

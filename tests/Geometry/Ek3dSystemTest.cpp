#include "Geometry/Ek3dSystem.h"

#include "Common/EkStreamBinary.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkClipping.h"
#include "GeometryTestUtils.h"
#include "RecordingCanvas.h"

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace
{

bool SameRect(const TFRect &A, const TFRect &B)
{
    return A.P1 == B.P1 && A.P2 == B.P2;
}

// A facade of 400 x 300 pixels whose world list is filled by hand.
struct TScene {
    TRecordingCanvas Canvas;
    T3dRealWorld W;
    TScene()
    {
        W.SetCanvas(&Canvas);
        W.Screen().SetWidthHeight(400, 300);
    }
    // Replaces the scene: invalidate, fill the world stage, mark it valid.
    template <class F> void Fill(F Add)
    {
        W.Invalidate();
        Add(W.World().DisplayList());
        W.World().SetInvalid(false);
    }
};

struct TEk3dSystemInfo : TEkInterfacedObject, IItemInfo {
    bool Sel = false;
    int Prio = 7;
    bool GetSelected() override { return Sel; }
    bool GetDisabled() override { return false; }
    bool GetHasError() override { return false; }
    int GetPriority() override { return Prio; }
};

std::unique_ptr<T3dDisplayLine> MakeLine(TVektor A, TVektor B, int Side = 0)
{
    return std::make_unique<T3dDisplayLine>(Side, A, B, clBlack);
}

using TPartMaker = std::function<std::unique_ptr<T3dDisplayItem>()>;

// A compound whose parts are made anew at every draw by the given makers.
class TTestCompound : public T3dDisplayCompound
{
public:
    explicit TTestCompound(std::vector<TPartMaker> AMakers)
        : T3dDisplayCompound(0)
        , FMakers(std::move(AMakers))
    {
    }

protected:
    void MakeParts(const TPartSink &Sink) const override
    {
        for (const TPartMaker &Make : FMakers) {
            const std::unique_ptr<T3dDisplayItem> Part = Make();
            Sink(*Part);
        }
    }

private:
    std::vector<TPartMaker> FMakers;
};

// Parts of every kind and visibility: a solid line on the top, a hatched circle through
// the body (seen only in the transparent view), a dashed outline on face 1 seen only from
// the front, a line on the bottom and a line shown only while selected.
std::vector<TPartMaker> TestParts()
{
    return {
        [] {
            auto L = std::make_unique<T3dDisplayLine>(0, TVektor { 10, 10, 0 }, TVektor { 90, 40, 0 }, clRed);
            return std::unique_ptr<T3dDisplayItem>(std::move(L));
        },
        [] {
            auto E = std::make_unique<T3dDisplayEllipse>(SideAll);
            E->Pen().Color = TColor(0xFF0000); // blue
            E->Brush() = TEkBrush { TColor(0xFF0000), bsDiagCross };
            E->SetCenter({ 50, 30, -10 });
            E->SetBaseX({ 8, 0, 0 });
            E->SetBaseY({ 0, 8, 0 });
            E->SetP0({ 58, 30, -10 });
            E->SetP1({ 58, 30, -10 });
            E->SetTurns(1);
            return std::unique_ptr<T3dDisplayItem>(std::move(E));
        },
        [] {
            auto P = std::make_unique<T3dDisplayPolygon>(1);
            P->SetAsArray({ { 0, 20, 0 }, { 0, 20, -19 }, { 0, 30, -19 }, { 0, 30, 0 } });
            P->Pen().Color = TColor(0x008000); // green
            P->Pen().Style = psDash;
            P->SetOnlyFront(true);
            return std::unique_ptr<T3dDisplayItem>(std::move(P));
        },
        [] { return std::unique_ptr<T3dDisplayItem>(MakeLine({ 0, 0, -19 }, { 100, 60, -19 }, 5)); },
        [] {
            auto L = MakeLine({ 0, 60, 0 }, { 100, 0, 0 }, 0);
            L->SetTransparent(tmSelected);
            L->Pen().Color = clYellow;
            return std::unique_ptr<T3dDisplayItem>(std::move(L));
        },
    };
}

std::unique_ptr<T3dDisplayEllipse> MakeFull3dEllipseForTest(
    const TVektor &Centre, const TVektor &A, const TVektor &B)
{
    auto E = std::make_unique<T3dDisplayEllipse>(SideNone);
    E->SetCenter(Centre);
    E->SetBaseX(A);
    E->SetBaseY(B);
    E->SetP0(Centre + A);
    E->SetP1(Centre + A);
    E->SetTurns(1);
    return E;
}

} // namespace

// --- Views, projection, sides -----------------------------------------------------------------

TEST(Ek3dSystem, ViewPlanesAndProjection)
{
    T3dRealWorld W;
    EXPECT_EQ(W.ViewPlane(), 0);
    W.SetViewPlane(2);
    EXPECT_EQ(W.View().Transform({ 1, 2, 3 }), (TVektor { 1, 3, -2 }));
    EXPECT_EQ(W.Projection().Transform({ 1, 3, -2 }), (TVektor { 2, 2, 0 }));
    EXPECT_EQ(W.Projection().Transform({ 0, 0, 10 }), (TVektor { -5, 5, 0 }));
    // The inverse view gives the world point back.
    EXPECT_EQ(W.View().InvTransform({ 1, 3, -2 }), (TVektor { 1, 2, 3 }));
    struct Case {
        int Plane;
        TVektor World;
        TVektor View;
    };
    const Case Cases[] = { { 0, { 1, 2, 3 }, { 1, 2, 3 } }, { 1, { 1, 2, 3 }, { -2, 3, -1 } },
        { 3, { 1, 2, 3 }, { 2, 3, 1 } }, { 4, { 1, 2, 3 }, { -1, 3, 2 } },
        { 5, { 1, 2, 3 }, { -1, 2, -3 } } };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Plane);
        EXPECT_EQ(TransformVektorMatrix(C.World, T3dRealWorld::ViewPlaneMatrix(C.Plane)), C.View);
    }
}

TEST(Ek3dSystem, EachPlaneLooksAtItsSide)
{
    T3dRealWorld W;
    for (int Plane = 0; Plane <= 5; ++Plane) {
        SCOPED_TRACE(Plane);
        W.SetViewPlane(Plane);
        // The side looked at faces the viewer; the opposite one does not.
        const int Opposite[] = { 5, 3, 4, 1, 2, 0 };
        EXPECT_TRUE(W.GetSideVisible(Plane));
        EXPECT_FALSE(W.GetSideVisible(Opposite[Plane]));
        EXPECT_TRUE(W.GetSideVisible(-1));
        EXPECT_FALSE(W.GetSideVisible(-4));
        EXPECT_FALSE(W.GetSideVisible(6));
    }
    W.SetViewPlane(0);
    EXPECT_TRUE(W.GetSideVisible(0));
    EXPECT_FALSE(W.GetSideVisible(5));
}

TEST(Ek3dSystem, FreeViewMatrixAndSamePlane)
{
    TScene S;
    S.Fill([](T3dSimpleDisplayList &L) { L.AppendItem(MakeLine({ 0, 0, 0 }, { 100, 50, 0 })); });
    S.W.AutoScale();
    S.W.Screen().ZoomIn(0, 0, 10, 10);
    // Setting the same plane again does not re-fit.
    S.W.SetViewPlane(0);
    EXPECT_TRUE(S.W.Screen().ZoomOutEnabled());
    S.W.SetViewMatrix(RotMatrixZ(0.3L));
    EXPECT_EQ(S.W.ViewPlane(), -1);
    QBuffer B;
    B.open(QIODevice::ReadWrite);
    S.W.SaveToStream(B);
    EXPECT_EQ(B.data().left(4), QByteArray::fromHex("ffffffff"));
}

TEST(Ek3dSystem, VisibilityBySideModeAndView)
{
    TScene S;
    S.Fill([](T3dSimpleDisplayList &L) {
        L.AppendItem(MakeLine({ 0, 0, 0 }, { 10, 0, 0 }, 0)); // top: visible
        L.AppendItem(MakeLine({ 0, 0, 0 }, { 10, 0, 0 }, 5)); // bottom: hidden
        auto All = MakeLine({ 0, 0, 0 }, { 10, 0, 0 }, 5);
        All->SetSide(SideAll);
        EXPECT_EQ(All->Transparent(), tmAllways);
        L.AppendItem(std::move(All)); // -2: hidden in the opaque view
        L.AppendItem(MakeLine({ 0, 0, 0 }, { 10, 0, 0 }, SideNone)); // always
    });
    S.W.Draw();
    EXPECT_EQ(S.W.View().DisplayList().Count(), 2);
    S.W.SetTransparent(true);
    S.W.Draw();
    // Transparent view: by mode; the first two are tmNever, the -2 item tmAllways.
    EXPECT_EQ(S.W.View().DisplayList().Count(), 1);
}

// --- Fitting, zoom, stream --------------------------------------------------------------------

TEST(Ek3dSystem, AutoScaleWidensTheSceneByAQuarter)
{
    TScene S;
    S.Fill([](T3dSimpleDisplayList &L) { L.AppendItem(MakeLine({ 0, 0, 0 }, { 100, 50, 0 })); });
    S.W.AutoScale();
    EXPECT_TRUE(SameRect(S.W.Screen().RealRange(), { { -12.5, -6.25, 0 }, { 112.5, 56.25, 0 } }));
    EXPECT_EQ(S.W.Screen().ZoomFaktor(), 1);
    // An empty scene keeps the range.
    S.Fill([](T3dSimpleDisplayList &) {});
    S.W.AutoScale();
    EXPECT_TRUE(SameRect(S.W.Screen().RealRange(), { { -12.5, -6.25, 0 }, { 112.5, 56.25, 0 } }));
}

TEST(Ek3dSystem, ZoomRestoresAndViewCenterClearsTheStack)
{
    TScene S;
    S.W.Screen().SetRealRange({ { 0, 0, 0 }, { 400, 300, 0 } });
    const TFRect First = S.W.Screen().ViewPort();
    S.W.Screen().ZoomIn(10, 10, 110, 60);
    const Extended F = S.W.Screen().ZoomFaktor();
    EXPECT_EQ(F, 4);
    S.W.Screen().ZoomInPixels(QPoint(0, 0), QPoint(200, 150));
    S.W.Screen().ZoomOut();
    EXPECT_EQ(S.W.Screen().ZoomFaktor(), F);
    S.W.Screen().ZoomOut();
    EXPECT_TRUE(SameRect(S.W.Screen().ViewPort(), First));
    EXPECT_EQ(S.W.Screen().ZoomFaktor(), 1);
    S.W.Screen().ZoomIn(10, 10, 110, 60);
    S.W.Screen().SetViewCenter({ 50, 50, 0 });
    EXPECT_FALSE(S.W.Screen().ZoomOutEnabled());
    EXPECT_EQ(S.W.Screen().ViewCenter(), (TVektor { 50, 50, 0 }));
    // Pan moves the view port without a stack entry.
    S.W.Screen().Pan({ 10, 0, 0 });
    EXPECT_EQ(S.W.Screen().ViewCenter(), (TVektor { 60, 50, 0 }));
    EXPECT_FALSE(S.W.Screen().ZoomOutEnabled());
}

TEST(Ek3dSystem, ViewStateStreamRoundTrip)
{
    TScene A;
    A.W.SetViewPlane(3);
    A.W.Screen().SetRealRange({ { 0, 0, 0 }, { 400, 300, 0 } });
    A.W.Screen().ZoomIn(10, 10, 110, 60);
    A.W.Screen().ZoomIn(20, 20, 40, 30);
    A.W.Screen().ZoomIn(25, 21, 30, 24);
    QBuffer B;
    B.open(QIODevice::ReadWrite);
    A.W.SaveToStream(B);
    // Plane, depth, three states (two stacked and the current one).
    EXPECT_EQ(B.size(), 4 + 4 + 3 * 106 + 106);
    TScene C;
    B.seek(0);
    C.W.LoadFromStream(B);
    EXPECT_EQ(C.W.ViewPlane(), 3);
    EXPECT_TRUE(SameRect(C.W.Screen().ViewPort(), A.W.Screen().ViewPort()));
    EXPECT_TRUE(SameBits(C.W.Screen().ZoomFaktor(), A.W.Screen().ZoomFaktor()));
    ASSERT_EQ(C.W.Screen().ZoomStack().size(), 3u);
    EXPECT_TRUE(SameRect(
        C.W.Screen().ZoomStack().back().FViewPort, A.W.Screen().ZoomStack().back().FViewPort));
    C.W.Screen().ZoomOut();
    A.W.Screen().ZoomOut();
    EXPECT_TRUE(SameRect(C.W.Screen().ViewPort(), A.W.Screen().ViewPort()));
    EXPECT_TRUE(C.W.Screen().ZoomOutEnabled());
    QBuffer Again;
    Again.open(QIODevice::ReadWrite);
    C.W.SaveToStream(Again);
    B.seek(0);
    A.W.SaveToStream(B);
    EXPECT_EQ(Again.data(), B.data().left(Again.size()));
}

TEST(Ek3dSystem, ViewStateFromAFileIsChecked)
{
    const auto Stream = [](qint32 Plane, qint32 Depth, int States) {
        QByteArray D;
        D.append(reinterpret_cast<const char *>(&Plane), 4);
        D.append(reinterpret_cast<const char *>(&Depth), 4);
        TZoomState S = TZoomState::Create({ { 0, 0, 0 }, { 100, 50, 0 } }, 2);
        for (int I = 0; I < States; ++I) {
            QBuffer B;
            B.open(QIODevice::WriteOnly);
            S.SaveToStream(B);
            D.append(B.data());
        }
        return D;
    };
    struct Case {
        const char *Name;
        QByteArray Data;
        bool Throws;
        int Plane;
    };
    const Case Cases[] = {
        { "plane 7 falls back to 0", Stream(7, 0, 1), false, 0 },
        { "plane -5 falls back to 0", Stream(-5, 0, 1), false, 0 },
        { "plane -1 keeps the view", Stream(-1, 0, 1), false, 2 },
        { "short before the plane", QByteArray("\x01\x00", 2), true, 2 },
        { "negative depth", Stream(1, -1, 1), true, 2 },
        { "huge depth", Stream(1, 0x7fffffff, 1), true, 2 },
        { "ends inside the states", Stream(1, 3, 2), true, 2 },
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TScene S;
        S.W.SetViewPlane(2);
        S.W.Screen().SetRealRange({ { 0, 0, 0 }, { 400, 300, 0 } });
        QBuffer B;
        B.setData(C.Data);
        B.open(QIODevice::ReadOnly);
        if (C.Throws) {
            EXPECT_THROW(S.W.LoadFromStream(B), EReadError);
            EXPECT_FALSE(S.W.Screen().ZoomOutEnabled());
        } else {
            S.W.LoadFromStream(B);
            EXPECT_EQ(S.W.Screen().ZoomFaktor(), 2);
        }
        if (C.Plane >= 0 && !C.Throws) {
            EXPECT_EQ(S.W.ViewPlane(), C.Plane);
        }
    }
}

// --- Items and picking ---------------------------------------------------------------------------

TEST(Ek3dDisplayItems, PickOne)
{
    T3dSimpleDisplayList L;
    auto *A = L.AppendItem(MakeLine({ 0, 0, 0 }, { 10, 0, 0 }));
    auto *B = L.AppendItem(MakeLine({ 0, 2, 0 }, { 10, 2, 0 }));
    // Equal distance 1 from (5, 1): the later item wins.
    EXPECT_EQ(L.PickOne({ 5, 1, 0 }, true, 5), B);
    EXPECT_EQ(L.PickOne({ 5, 0.5, 0 }, true, 5), A);
    EXPECT_EQ(L.PickOne({ 5, 9, 0 }, true, 5), nullptr);
    B->SetSelectable(false);
    EXPECT_EQ(L.PickOne({ 5, 1.5, 0 }, true, 5), A);
    EXPECT_EQ(L.PickOne({ 5, 1.5, 0 }, false, 5), B);

    auto One = std::make_unique<T3dDisplayPolyline>(0);
    One->SetAsArray({ { 50, 50, 0 } });
    EXPECT_EQ(One->DistanceTo({ 50, 50, 0 }), -1);
    auto Two = std::make_unique<T3dDisplayPolygon>(0);
    Two->SetAsArray({ { 0, 0, 0 }, { 10, 0, 0 } });
    EXPECT_EQ(Two->DistanceTo({ 5, 3, 0 }), 3);
    Two->SetAsArray({ { 0, 0, 0 }, { 10, 0, 0 }, { 10, 10, 0 } });
    EXPECT_NEAR(double(Two->DistanceTo({ 0, 10, 0 })), std::sqrt(50.0), 1e-12);
    T3dDisplayMarker M(0, { 0, 0, 0 });
    EXPECT_EQ(M.DistanceTo({ 0, 0, 0 }), -1);
}

TEST(Ek3dDisplayItems, CopiesFollowTheirSource)
{
    auto Line = MakeLine({ 0, 0, 0 }, { 1, 0, 0 });
    Line->Pen().Color = clRed;
    Line->SetSelected(true);
    T3dDisplayLine Copy(static_cast<T3dDisplayItem *>(Line.get()));
    EXPECT_TRUE(Copy.Selected());
    EXPECT_EQ(Copy.Pen().Color, clRed);
    auto Info = std::make_shared<TEk3dSystemInfo>();
    Line->SetItemInfo(Info);
    EXPECT_FALSE(Copy.Selected()); // the link decides
    Info->Sel = true;
    EXPECT_TRUE(Copy.Selected());

    T3dDisplayPriority Label(0, { 0, 0, 0 }, "  Bohrung ");
    EXPECT_EQ(Label.GetText(), "Bohrung");
    Label.SetItemInfo(Info);
    EXPECT_EQ(Label.GetText(), "7: Bohrung");
    T3dDisplayPriority LabelCopy(static_cast<T3dDisplayItem *>(&Label));
    EXPECT_EQ(LabelCopy.GetText(), "7: Bohrung");
    Label.SetText(" ");
    EXPECT_EQ(LabelCopy.GetText(), "7");
}

TEST(Ek3dDisplayItems, CurvesPolygonsAndDistances)
{
    T3dDisplayArc Arc(0);
    Arc.SetCenter({ 0, 0, 0 });
    Arc.SetBaseX({ 10, 0, 0 });
    Arc.SetBaseY({ 0, 10, 0 });
    Arc.SetP0({ 10, 0, 0 });
    Arc.SetP1({ 0, 10, 0 });
    Arc.SetPhi(Pi / 2);
    const auto *P = Arc.Poly();
    ASSERT_GE(P->Count(), 2);
    EXPECT_EQ(P->AsArray().back(), (TVektor { 0, 10, 0 }));
    Arc.SetP1({ -10, 0, 0 });
    EXPECT_EQ(Arc.Poly()->AsArray().back(), (TVektor { -10, 0, 0 }));
    EXPECT_NEAR(double(Arc.DistanceTo({ 5, 5, 0 })), 10 - std::sqrt(50.0), 1e-12);
    EXPECT_EQ(Arc.GetRadius(), 10);

    T3dDisplayEllipse E(0);
    E.SetCenter({ 0, 0, 0 });
    E.SetBaseX({ 20, 0, 0 });
    E.SetBaseY({ 0, 10, 0 });
    E.SetP0({ 20, 0, 0 });
    E.SetP1({ 20, 0, 0 });
    E.SetTurns(1);
    EXPECT_NEAR(double(E.DistanceTo({ 0, 0, 0 })), 10, 1e-9);
    E.Brush().Style = bsSolid;
    EXPECT_EQ(E.DistanceTo({ 0, 0, 0 }), 0);
}

// --- Screen stage and canvas drawer
// ------------------------------------------------------------------

TEST(Ek3dSystem, ScreenStageClipsItems)
{
    TScene S;
    S.W.Screen().SetRealRange({ { 0, 0, 0 }, { 400, 300, 0 } });
    S.Fill([](T3dSimpleDisplayList &L) {
        L.AppendItem(MakeLine({ -100, 0, 0 }, { -50, 300, 0 })); // left of the window
        L.AppendItem(MakeLine({ -100, 150, 0 }, { 500, 150, 0 })); // across
        L.AppendItem(std::make_unique<T3dDisplayMarker>(0, TVektor { 1000, 0, 0 }));
        L.AppendItem(std::make_unique<T3dDisplayMarker>(0, TVektor { 200, 150, 0 }));
    });
    S.W.Draw();
    ASSERT_EQ(S.W.Screen().DisplayList().Count(), 2);
    const auto *Across
        = dynamic_cast<T3dDisplayLine *>(S.W.Screen().DisplayList().GetDisplayItem(0));
    ASSERT_NE(Across, nullptr);
    EXPECT_EQ(Across->P0(), (TVektor { -10, 150, 0 }));
    EXPECT_EQ(Across->P1(), (TVektor { 410, 150, 0 }));
    EXPECT_EQ(S.Canvas.Count("line"), 1);
    EXPECT_EQ(S.Canvas.Count("rect"), 1);
    // A zoom only refills the screen stage.
    const auto *ViewItem = S.W.View().DisplayList().GetDisplayItem(0);
    S.W.Screen().ZoomIn(100, 100, 300, 200);
    S.W.Draw();
    EXPECT_EQ(S.W.View().DisplayList().GetDisplayItem(0), ViewItem);
}

TEST(Ek3dSystem, CanvasDrawerPrimitives)
{
    TRecordingCanvas C;
    T3dRealWorld W;
    W.SetCanvas(&C);
    T3dCanvasDrawer &D = W.Drawer();
    D.Ellipse({ 100, 100, 0 }, { 20, 0, 0 }, { 0, 20, 0 });
    ASSERT_EQ(C.Count("ellipse"), 1);
    EXPECT_EQ(C.Ops[0].Points[0], QPoint(80, 80));
    EXPECT_EQ(C.Ops[0].Points[1], QPoint(121, 121));
    C.Ops.clear();
    D.Arc({ 100, 100, 0 }, { 120, 100, 0 }, -Pi / 2);
    D.Arc({ 100, 100, 0 }, { 100, 120, 0 }, Pi / 2);
    ASSERT_EQ(C.Count("arc"), 2);
    EXPECT_EQ(C.Ops[0].Points, C.Ops[1].Points);
}

TEST(Ek3dSystem, ItemsWithoutPenColourAreNotDrawn)
{
    TScene S;
    S.W.Screen().SetRealRange({ { 0, 0, 0 }, { 400, 300, 0 } });
    S.Fill([](T3dSimpleDisplayList &L) {
        auto Line = MakeLine({ 0, 0, 0 }, { 100, 100, 0 });
        Line->Pen().Color = clNone;
        Line->SetSelected(true);
        L.AppendItem(std::move(Line));
        auto Sel = MakeLine({ 0, 0, 0 }, { 100, 100, 0 });
        Sel->SetSelected(true);
        L.AppendItem(std::move(Sel));
    });
    S.W.Drawer().SetSelectedColor(clYellow);
    S.W.Draw();
    ASSERT_EQ(S.Canvas.Count("line"), 1);
    EXPECT_EQ(S.Canvas.Ops[0].Pen.Color, clYellow);
}

TEST(Ek3dSystem, EllipseCoveringTheWindowBecomesTheFrame)
{
    TScene S;
    S.W.Screen().SetRealRange({ { 0, 0, 0 }, { 400, 300, 0 } });
    S.W.Ellipse({ 200, 150, 0 }, { 5000, 0, 0 }, { 0, 5000, 0 });
    ASSERT_EQ(S.Canvas.Count("polygon"), 1);
    const std::vector<QPoint> Frame { { -10, -10 }, { 410, -10 }, { 410, 310 }, { -10, 310 } };
    EXPECT_EQ(S.Canvas.Ops[0].Points, Frame);
}

TEST(Ek3dSystem, RendersIntoAnImage)
{
    QImage Image(200, 100, QImage::Format_RGB32);
    Image.fill(Qt::white);
    {
        TEkPainterCanvas Canvas(&Image);
        T3dRealWorld W;
        W.SetCanvas(&Canvas);
        W.Screen().SetWidthHeight(200, 100);
        W.Invalidate();
        W.World().DisplayList().AppendItem(MakeLine({ 0, 0, 0 }, { 100, 50, 0 }));
        W.World().SetInvalid(false);
        W.AutoScale();
        W.Draw();
        // Picking in pixels on the screen list.
        // Fitted to (-12.5, -6.25)-(112.5, 56.25) at 1.6 pixels per unit.
        EXPECT_EQ(W.Scale(), 1.6L);
        const TVektor P = W.Transform({ 50, 25, 0 });
        EXPECT_EQ(P, (TVektor { 100, 50, 0 }));
        EXPECT_NE(W.Screen().DisplayList().PickOne(P + TVektor { 0, 3, 0 }, true, 5), nullptr);
        EXPECT_EQ(W.Screen().DisplayList().PickOne(P + TVektor { 0, 9, 0 }, true, 5), nullptr);
        EXPECT_EQ(W.ViewFromScreen(QPoint(100, 50)), (TVektor { 50, 25, 0 }));
    }
    int Ink = 0;
    for (int Y = 0; Y < 100; ++Y)
        for (int X = 0; X < 200; ++X)
            Ink += Image.pixel(X, Y) != qRgb(255, 255, 255) ? 1 : 0;
    // From pixel (20, 90) to (180, 10), end pixel included.
    EXPECT_EQ(Ink, 161);
    EXPECT_EQ(Image.pixel(20, 90), qRgb(0, 0, 0));
    EXPECT_EQ(Image.pixel(180, 10), qRgb(0, 0, 0));
}

// --- Reused copies -------------------------------------------------------------------------

// Every zoom or pan refills the screen stage in the memory of its last copies. A reused
// copy must be what a new copy of its new source would be: its source's geometry,
// side, modes, pen and link, nothing of the copy it replaced.
TEST(Ek3dSystem, RepaintsReuseCopiesAsNewOnes)
{
    TScene S;
    S.W.Screen().SetRealRange({ { 0, 0, 0 }, { 400, 300, 0 } });
    auto Info = std::make_shared<TEk3dSystemInfo>();
    S.Fill([&](T3dSimpleDisplayList &L) {
        for (int I = 0; I < 10; ++I) {
            auto Line = MakeLine({ 40.0 * I, 0, 0 }, { 40.0 * I, 300, 0 }, I % 2 ? 0 : -1);
            Line->Pen().Color = static_cast<TColor>(I + 1);
            Line->SetTransparent(I % 3 ? tmSideVisible : tmDirVisible);
            L.AppendItem(std::move(Line));
        }
        L.AppendItem(std::make_unique<T3dDisplayText>(-1, TVektor { 200, 150, 0 }, "T"));
    });
    S.W.Draw();
    T3dSimpleDisplayList &Screen = S.W.Screen().DisplayList();
    ASSERT_EQ(Screen.Count(), 11);
    // A copy's own link and flags belong to that copy only.
    Screen.GetDisplayItem(0)->SetItemInfo(Info);
    Screen.GetDisplayItem(0)->SetSelected(true);

    const auto Check = [&](const char *Step) {
        SCOPED_TRACE(Step);
        for (int I = 0; I < Screen.Count(); ++I) {
            T3dDisplayItem *Item = Screen.GetDisplayItem(I);
            T3dDisplayItem *Src = Item->Source();
            ASSERT_NE(Src, nullptr);
            bool Known = false;
            for (int J = 0; J < S.W.Projection().DisplayList().Count(); ++J)
                Known = Known || S.W.Projection().DisplayList().GetDisplayItem(J) == Src;
            EXPECT_TRUE(Known) << I;
            EXPECT_EQ(Item->Side(), Src->Side());
            EXPECT_EQ(Item->Transparent(), Src->Transparent());
            EXPECT_EQ(&Item->Pen(), &Src->Pen());
            EXPECT_EQ(Item->GetItemInfo(), nullptr);
            EXPECT_FALSE(Item->Selected());
            if (auto *Line = dynamic_cast<T3dDisplayLine *>(Item)) {
                auto *From = dynamic_cast<T3dDisplayLine *>(Src);
                ASSERT_NE(From, nullptr);
                TVektor A = S.W.Screen().Transform(From->P0());
                TVektor B = S.W.Screen().Transform(From->P1());
                ASSERT_TRUE(ClipSegment(S.W.Screen().FramedPort(), A, B));
                EXPECT_EQ(Line->P0(), A);
                EXPECT_EQ(Line->P1(), B);
            } else {
                auto *Text = dynamic_cast<T3dDisplayText *>(Item);
                ASSERT_NE(Text, nullptr);
                EXPECT_EQ(Text->GetText(), QStringLiteral("T"));
            }
        }
    };

    // Zooming in drops the lines outside; they are kept for the next fill.
    S.W.Screen().ZoomIn(150, 100, 250, 175);
    S.W.Draw();
    EXPECT_EQ(Screen.Count(), 4); // the lines at x = 160, 200 and 240, and the text
    // Seven dropped, but no more kept than the list holds.
    EXPECT_EQ(S.W.Screen().SpareCount(), 4u);
    Check("zoomed in");
    S.W.Screen().ZoomOut();
    S.W.Draw();
    EXPECT_EQ(Screen.Count(), 11);
    EXPECT_EQ(S.W.Screen().SpareCount(), 0u);
    Check("zoomed out");
    S.W.Screen().Pan({ 45, 0, 0 });
    S.W.Draw();
    Check("panned");
    // A pan that shows the same items keeps the very copies.
    std::vector<T3dDisplayItem *> shown;
    for (int I = 0; I < Screen.Count(); ++I)
        shown.push_back(Screen.GetDisplayItem(I));
    S.W.Screen().Pan({ 1, 0, 0 });
    S.W.Draw();
    ASSERT_EQ(Screen.Count(), static_cast<int>(shown.size()));
    for (int I = 0; I < Screen.Count(); ++I)
        EXPECT_EQ(Screen.GetDisplayItem(I), shown[static_cast<std::size_t>(I)]);
    Check("panned again");
    // The source stage lost an item: no copy is matched to its old source any more.
    S.W.Projection().DisplayList().DeleteItem(1);
    S.W.Screen().Changed();
    S.W.Draw();
    Check("after a removal");

    // A new scene of other items: the stages reuse their copies for the new sources.
    S.Fill([&](T3dSimpleDisplayList &L) {
        auto Line = MakeLine({ 100, 100, 0 }, { 200, 100, 0 }, 3);
        Line->Pen().Color = clRed;
        Line->SetItemInfo(Info);
        L.AppendItem(std::move(Line));
    });
    S.W.SetViewPlane(0);
    S.W.Draw();
    ASSERT_EQ(Screen.Count(), 1);
    T3dDisplayItem *Item = Screen.GetDisplayItem(0);
    EXPECT_EQ(Item->Side(), 3);
    EXPECT_EQ(Item->Pen().Color, clRed);
    EXPECT_EQ(Item->GetItemInfo(), Info);
    // The spare copies shrink with the scene.
    EXPECT_LE(S.W.Screen().SpareCount(), 1u);
    EXPECT_LE(S.W.View().SpareCount(), 1u);
}

// A view that opens a new document measures the scene (AutoScale pulls the later stages)
// after the world stage was cleared and before it is filled again. The first picture of
// the new scene must show it all the same, not the empty scene the stages saw.
TEST(Ek3dSystem, AStagePulledWhileTheWorldRefillsShowsTheNewScene)
{
    TScene S;
    S.Fill([](T3dSimpleDisplayList &L) { L.AppendItem(MakeLine({ 0, 0, 0 }, { 100, 50, 0 })); });
    S.W.AutoScale();
    S.W.Draw();
    ASSERT_EQ(S.W.Screen().DisplayList().Count(), 1);

    // The next document: the world is cleared, the view fitted, then the scene drawn in.
    S.W.Invalidate();
    S.W.AutoScale();
    S.Fill([](T3dSimpleDisplayList &L) {
        L.AppendItem(MakeLine({ 0, 0, 0 }, { 3600, 0, 0 }));
        L.AppendItem(MakeLine({ 0, 2000, 0 }, { 3600, 2000, 0 }));
    });
    S.W.AutoScale();
    S.Canvas.Ops.clear();
    S.W.Draw();
    EXPECT_EQ(S.W.View().DisplayList().Count(), 2);
    EXPECT_EQ(S.W.Projection().DisplayList().Count(), 2);
    EXPECT_EQ(S.W.Screen().DisplayList().Count(), 2);
    // On the canvas where the fitted view puts them: the scene widened by a quarter,
    // 4500 mm, fills the 400 pixels, so 3600 mm are 320 pixels long and 2000 mm apart
    // are 178 pixels.
    std::vector<QPoint> Ends;
    for (const TCanvasOp &Op : S.Canvas.Ops)
        if (Op.Kind == "line" && Op.Points.size() == 2 && Op.Points[0].y() == Op.Points[1].y())
            Ends.insert(Ends.end(), Op.Points.begin(), Op.Points.end());
    ASSERT_EQ(Ends.size(), 4u);
    EXPECT_NEAR(std::abs(Ends[1].x() - Ends[0].x()), 320, 1);
    EXPECT_NEAR(std::abs(Ends[2].y() - Ends[0].y()), 178, 1);
}

TEST(Ek3dDisplayItems, PoolKeepsOnlyCopies)
{
    T3dItemPool Pool;
    auto Own = MakeLine({ 0, 0, 0 }, { 1, 0, 0 }, 2);
    auto Other = MakeLine({ 0, 0, 0 }, { 1, 0, 0 }, 4);
    Pool.Put(MakeLine({ 0, 0, 0 }, { 1, 0, 0 })); // a client's item: freed
    EXPECT_EQ(Pool.Count(), 0u);
    auto Copy = std::make_unique<T3dDisplayLine>(static_cast<T3dDisplayItem *>(Own.get()));
    Copy->SetP0({ 5, 5, 5 });
    Copy->SetSelected(true);
    const T3dDisplayItem *Memory = Copy.get();
    Pool.Put(std::move(Copy));
    Pool.Put(std::make_unique<T3dDisplayMarker>(static_cast<T3dDisplayItem *>(Own.get())));
    EXPECT_EQ(Pool.Count(), 2u);
    // A line copy of another source in the kept line's memory, made anew.
    std::unique_ptr<T3dDisplayLine> Line = Pool.Take<T3dDisplayLine>(Other.get());
    EXPECT_EQ(Line.get(), Memory);
    EXPECT_EQ(Line->Source(), Other.get());
    EXPECT_EQ(Line->Side(), 4);
    EXPECT_EQ(Line->P0(), NullVektor);
    EXPECT_FALSE(Line->Selected());
    // No kept polygon: a new one.
    auto Poly = Pool.Take<T3dDisplayPolygon>(Other.get());
    EXPECT_EQ(Poly->Source(), Other.get());
    EXPECT_EQ(Pool.Count(), 1u);
    Pool.Trim(0);
    EXPECT_EQ(Pool.Count(), 0u);
}

// --- Compounds --------------------------------------------------------------------------

// A compound drawn into the world stage reaches the canvas exactly as its parts would as
// items of their own, in every view, with the compound's link deciding the state colour;
// the world stage refers to the client's items instead of copying them, and the view from
// the top keeps one small item for the compound instead of copies of its parts.
TEST(Ek3dSystem, ACompoundIsDrawnAsItsPartsWouldBe)
{
    struct TCase {
        int Plane;
        bool Transparent;
        bool Selected;
    };
    const TCase Cases[] = { { 0, false, false }, { 0, true, false }, { 0, false, true },
        { 0, true, true }, { 1, false, false }, { 1, true, true }, { 2, false, true },
        { 5, true, false } };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(testing::Message() << "plane " << C.Plane << " transparent " << C.Transparent
                                        << " selected " << C.Selected);
        auto Info = std::make_shared<TEk3dSystemInfo>();
        Info->Sel = C.Selected;
        T3dSimpleDisplayList AsCompound;
        AsCompound.AppendItem(MakeLine({ 0, 0, 0 }, { 100, 60, 0 }));
        AsCompound.AppendItem(std::make_unique<TTestCompound>(TestParts()))->SetItemInfo(Info);
        T3dSimpleDisplayList AsParts;
        AsParts.AppendItem(MakeLine({ 0, 0, 0 }, { 100, 60, 0 }));
        for (const TPartMaker &Make : TestParts())
            AsParts.AppendItem(Make())->SetItemInfo(Info);

        const auto Render = [&](T3dSimpleDisplayList &List, TScene &S) {
            S.W.SetTransparent(C.Transparent);
            S.W.SetViewPlane(C.Plane);
            S.W.Invalidate();
            List.Draw(static_cast<IInterface *>(static_cast<IRealWorld *>(&S.W.World())));
            S.W.World().SetInvalid(false);
            S.W.AutoScale();
            S.W.Draw();
            // A zoom and a pan refill the screen stage from the projection's copies.
            S.W.Screen().ZoomIn(20, 10, 80, 50);
            S.W.Screen().Pan({ 3, 2, 0 });
            S.W.Draw();
        };
        TScene A, B;
        Render(AsCompound, A);
        Render(AsParts, B);
        EXPECT_EQ(A.W.World().DisplayList().Count(), 0);
        EXPECT_EQ(A.W.World().Shown().size(), 2u);
        if (C.Plane == 0) {
            // One kept item for the compound when it shows a part, beside the line.
            const T3dSimpleDisplayList &ViewB = B.W.View().DisplayList();
            const int Plain = ViewB.Count() > 0
                    && ViewB.GetDisplayItem(0)->Source() == AsParts.GetDisplayItem(0)
                ? 1
                : 0;
            EXPECT_EQ(A.W.View().DisplayList().Count(), Plain + (ViewB.Count() > Plain ? 1 : 0));
        }
        EXPECT_EQ(A.W.Projection().DisplayList().Count(), B.W.Projection().DisplayList().Count());
        EXPECT_EQ(A.W.Screen().DisplayList().Count(), B.W.Screen().DisplayList().Count());
        ASSERT_EQ(A.Canvas.Ops.size(), B.Canvas.Ops.size());
        ASSERT_FALSE(A.Canvas.Ops.empty());
        for (std::size_t I = 0; I < A.Canvas.Ops.size(); ++I) {
            const TCanvasOp &X = A.Canvas.Ops[I];
            const TCanvasOp &Y = B.Canvas.Ops[I];
            EXPECT_EQ(X.Kind, Y.Kind) << I;
            EXPECT_EQ(X.Points, Y.Points) << I;
            EXPECT_EQ(X.Pen, Y.Pen) << I;
            EXPECT_EQ(X.Brush, Y.Brush) << I;
        }
        // The shown parts lead back to the compound's link.
        const T3dSimpleDisplayList &Screen = A.W.Screen().DisplayList();
        for (int I = 1; I < Screen.Count(); ++I)
            EXPECT_EQ(Screen.GetDisplayItem(I)->ItemInfoPtr(), Info.get()) << I;
    }
}

// Fitting the view measures only the curves that can widen the range: the range is the
// one all their points give.
TEST(Ek3dSystem, AutoScaleMeasuresEveryPointThatCanWidenTheRange)
{
    struct TCase {
        const char *Name;
        TVektor Centre, A, B;
    };
    const TCase Cases[] = {
        { "inside", { 50, 30, 0 }, { 4, 0, 0 }, { 0, 4, 0 } },
        { "across the right edge", { 98, 30, 0 }, { 4, 0, 0 }, { 0, 4, 0 } },
        { "on the edge", { 96, 30, 0 }, { 4, 0, 0 }, { 0, 4, 0 } },
        { "below the box", { 50, -3, -5 }, { 4, 0, 0 }, { 0, 0, 4 } },
        { "tilted", { 20, 50, -8 }, { 3, 0, 4 }, { 0, 5, 0 } },
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TScene S;
        S.Fill([&](T3dSimpleDisplayList &L) {
            L.AppendItem(MakeLine({ 0, 0, 0 }, { 100, 60, 0 }));
            auto E = MakeFull3dEllipseForTest(C.Centre, C.A, C.B);
            L.AppendItem(std::move(E));
        });
        S.W.AutoScale();
        // What every point of the projected items gives.
        bool Any = false;
        TFRect R;
        const auto Extend = [&](const TVektor &P) {
            if (!Any) {
                R = { P, P };
                Any = true;
                return;
            }
            R.P1 = MinVektor(R.P1, P);
            R.P2 = MaxVektor(R.P2, P);
        };
        T3dSimpleDisplayList &P = S.W.Projection().DisplayList();
        for (int I = 0; I < P.Count(); ++I) {
            if (auto *Line = dynamic_cast<T3dDisplayLine *>(P.GetDisplayItem(I))) {
                Extend(Line->P0());
                Extend(Line->P1());
            } else if (auto *Curve = dynamic_cast<T3dDisplayAbstractCurve *>(P.GetDisplayItem(I))) {
                for (const TVektor &V : Curve->Poly()->AsArray())
                    Extend(V);
            }
        }
        ASSERT_TRUE(Any);
        ScaleFRect(R, 1.25L);
        EXPECT_EQ(S.W.Screen().RealRange().P1.x, R.P1.x);
        EXPECT_EQ(S.W.Screen().RealRange().P1.y, R.P1.y);
        EXPECT_EQ(S.W.Screen().RealRange().P2.x, R.P2.x);
        EXPECT_EQ(S.W.Screen().RealRange().P2.y, R.P2.y);
    }
}

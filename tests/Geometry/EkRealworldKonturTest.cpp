/*
 * Checks how contour elements are turned into drawing calls and how a contour is flattened to z =
 * 0. A recording surface stands in for a real canvas: it stores a call together with the pen and
 * brush in force at that moment, so a test can check them after the drawer has put the old tools
 * back. The drawing tests build elements, run the drawer on the surface and compare the recorded
 * list. The flattening test needs no surface and compares the transformed copy with its source.
 */
#include "Geometry/EkRealworldKontur.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkCanvas.h"
#include "GeometryTestUtils.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// A surface that records the calls and the pen and brush they were made with.
class TRecordingWorld : public TEkInterfacedObject, public virtual IRealWorld
{
public:
    // One recorded call. The tools are held by value, so later SetPen, SetBrush or RestoreStatus
    // calls leave earlier entries as they were. Points stays empty for Arc3P and Ellipse, which
    // record their name alone.
    struct TCall {
        std::string Op;
        TColor PenColor;
        TPenStyle PenStyle;
        int PenWidth;
        TColor BrushColor;
        TBrushStyle BrushStyle;
        std::vector<TVektor> Points;
    };
    std::vector<TCall> Calls;
    TColor PenColor = clBlack;
    TPenStyle PenStyle = psSolid;
    int PenWidth = 1;
    TColor BrushColor = clWhite;
    TBrushStyle BrushStyle = bsSolid;
    TColor Forced = clNone;
    // Not 1, so that an unscaled width shows up: an element width of 1 must arrive as a pen width
    // of 2.
    Extended Scale = 2;

    void Add(const std::string &Op, std::vector<TVektor> P = {})
    {
        // The braces fill TCall by position, so this order must follow the order of its fields.
        Calls.push_back({ Op, PenColor, PenStyle, PenWidth, BrushColor, BrushStyle, std::move(P) });
    }
    void Marker(const TVektor &P) override { Add("Marker", { P }); }
    void Line(const TVektor &A, const TVektor &B) override { Add("Line", { A, B }); }
    // The span only refers to the caller's points, so they are copied to stay readable after the
    // call returns.
    void Polygon(std::span<const TVektor> P) override { Add("Polygon", { P.begin(), P.end() }); }
    void Polyline(std::span<const TVektor> P) override { Add("Polyline", { P.begin(), P.end() }); }
    // The angle is dropped here, as is the radius in Circle, so expectations can cover the points
    // of these calls but not those values.
    void Arc(const TVektor &M, const TVektor &P, Extended) override { Add("Arc", { M, P }); }
    void Arc3P(const TVektor &, const TVektor &, const TVektor &) override { Add("Arc3P"); }
    void Circle(const TVektor &M, Extended) override { Add("Circle", { M }); }
    void Ellipse(const TVektor &, const TVektor &, const TVektor &) override { Add("Ellipse"); }
    void EllArc(const TVektor &M, const TVektor &Fa, const TVektor &Fb, const TVektor &P1,
        const TVektor &P2, bool Clockwise) override
    {
        // The direction goes into the operation name, which lets a plain comparison of names tell
        // a clockwise arc from the other kind.
        Add(Clockwise ? "EllArcCw" : "EllArc", { M, Fa, Fb, P1, P2 });
    }
    Extended GetScale() override { return Scale; }
    TColor GetForcedColor() override { return Forced; }
    void SetForcedColor(TColor V) override { Forced = V; }
    void Changed() override { }
    bool SetClipPanel(const TFRect &) override { return true; }
    void ResetClipPanel() override { }
    struct TStatus : TEkInterfacedObject {
        TColor Pc;
        TPenStyle Ps;
        int Pw;
        TColor Bc;
        TBrushStyle Bs;
    };
    // Captures the five pen and brush values and nothing else: Forced, Scale and the recorded
    // calls are not part of the status and survive a restore.
    std::shared_ptr<IInterface> SaveStatus() override
    {
        auto S = std::make_shared<TStatus>();
        S->Pc = PenColor;
        S->Ps = PenStyle;
        S->Pw = PenWidth;
        S->Bc = BrushColor;
        S->Bs = BrushStyle;
        return S;
    }
    void RestoreStatus(const std::shared_ptr<IInterface> &Status) override
    {
        // Status must be an object made by SaveStatus, since the cast result is used directly.
        const auto *S = dynamic_cast<const TStatus *>(Status.get());
        PenColor = S->Pc;
        PenStyle = S->Ps;
        PenWidth = S->Pw;
        BrushColor = S->Bc;
        BrushStyle = S->Bs;
    }
    void SetBrush(TColor C, TBrushStyle S) override
    {
        // clNone means "leave the colour alone", while the style is still taken over. SetPen
        // follows the same rule, and the "no colour" case in DrawStyleRules relies on it.
        if (C != clNone)
            BrushColor = C;
        BrushStyle = S;
    }
    void SetPen(TColor C, TPenStyle S, int W) override
    {
        if (C != clNone)
            PenColor = C;
        PenStyle = S;
        PenWidth = W;
    }
};

} // namespace

TEST(EkRealworldKontur, DrawsEveryElementKind)
{
    auto K = TKontur::CreateSimple();
    K->Append(std::make_unique<TPunkt>(TVektor { 1, 1, 0 }, clRed));
    K->Append(std::make_unique<TGerade>(TVektor { 0, 0, 0 }, TVektor { 10, 0, 0 }, clRed));
    K->Append(std::make_unique<TBogen>(TVektor { 10, 5, 0 }, TVektor { 10, 0, 0 }, -Pi / 2, clRed));
    // Same centre and start as the arc before it, but with the opposite angle and side 2, so it
    // must not come out as another EllArc entry.
    auto Side = std::make_unique<TBogen>(TVektor { 10, 5, 0 }, TVektor { 10, 0, 0 }, Pi / 2, clRed);
    Side->SetSide(2);
    K->Append(std::move(Side));
    K->Append(std::make_unique<TKreis>(TVektor { 0, 0, 0 }, 5, clRed));
    K->Append(
        std::make_unique<TFilledCircle>(TVektor { 0, 0, 0 }, 5, clYellow, clRed, psSolid, bsSolid));
    // Radius 0 is the edge case: the expected list holds a single Circle for the two filled
    // circles, so this one must draw nothing.
    K->Append(
        std::make_unique<TFilledCircle>(TVektor { 0, 0, 0 }, 0, clYellow, clRed, psSolid, bsSolid));
    K->Append(std::make_unique<TRectangle>(TVektor { 0, 0, 0 }, 4, 2, clRed));
    const TVektor Pts[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 } };
    K->Append(std::make_unique<TPolyline>(Pts, clRed));
    K->Append(std::make_unique<TFilledPolyline>(Pts, clYellow, clRed, psSolid, bsCross));
    // Declared before the drawer, which gets a raw pointer to it, so the surface is destroyed
    // last.
    TRecordingWorld W;
    TRealWorldKonturDrawer D(&W);
    D.DrawKontur(K.get());
    std::vector<std::string> Ops;
    for (const auto &C : W.Calls)
        Ops.push_back(C.Op);
    // Ten elements give nine calls, in the order they were appended. The indices used below depend
    // on this: 5 is the filled circle, 6 the rectangle and 8 the filled polyline.
    const std::vector<std::string> Expected { "Marker", "Line", "EllArcCw", "Line", "Arc", "Circle",
        "Polygon", "Polyline", "Polygon" };
    EXPECT_EQ(Ops, Expected);
    // Filled elements take their fill; outlines a clear brush.
    EXPECT_EQ(W.Calls[5].BrushColor, clYellow);
    EXPECT_EQ(W.Calls[5].BrushStyle, bsSolid);
    EXPECT_EQ(W.Calls[6].BrushStyle, bsClear);
    EXPECT_EQ(W.Calls[8].BrushStyle, bsCross);
    // The surface's tools are restored after every element.
    EXPECT_EQ(W.PenColor, clBlack);
    EXPECT_EQ(W.BrushStyle, bsSolid);
}

TEST(EkRealworldKontur, DrawStyleRules)
{
    // One row of the rule table: the first values describe the element and the surface, the last
    // three the pen that the recorded call must show.
    struct Case {
        const char *Name;
        TColor Color;
        TColor Forced;
        int Feed;
        Extended Width;
        TColor PenColor;
        TPenStyle Style;
        int PenWidth;
    };
    // Pen width is element width times the surface scale of 2, rounded: 1 gives 2, and 0.25 gives
    // 0.5, which goes to the even neighbour 0. The dash for a negative feed applies at width 0 but
    // not at width 1. A forced colour replaces an element's own colour, but an element without one
    // leaves the pen black even when yellow is forced.
    const Case Cases[] = {
        { "own colour", clRed, clNone, 0, 0, clRed, psDot, 0 },
        { "no colour keeps the surface's", clNone, clYellow, 0, 0, clBlack, psDot, 0 },
        { "forced colour wins", clRed, clYellow, 0, 0, clYellow, psDot, 0 },
        { "negative feed dashes a thin line", clRed, clNone, -1, 0, clRed, psDash, 0 },
        { "wide line keeps its style", clRed, clNone, -1, 1, clRed, psDot, 2 },
        { "width rounds halves to even", clRed, clNone, 0, 0.25, clRed, psDot, 0 },
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        // A fresh surface for each row, so Calls[0] belongs to this row and the pen starts out
        // black.
        TRecordingWorld W;
        W.Forced = C.Forced;
        TGerade G({ 0, 0, 0 }, { 1, 0, 0 }, C.Color, psDot);
        G.SetFeed(C.Feed);
        G.SetWidth(C.Width);
        // Built without a surface: DrawElement gets one for the single call, and World must be
        // null again afterwards.
        TRealWorldKonturDrawer D;
        D.DrawElement(&W, &G);
        EXPECT_EQ(D.World(), nullptr);
        // Stops the test if the count differs, because the lines below index into Calls.
        ASSERT_EQ(W.Calls.size(), 1u);
        EXPECT_EQ(W.Calls[0].PenColor, C.PenColor);
        EXPECT_EQ(W.Calls[0].PenStyle, C.Style);
        EXPECT_EQ(W.Calls[0].PenWidth, C.PenWidth);
    }
}

TEST(EkRealworldKontur, TransformZ0)
{
    auto K = TKontur::CreateSimple();
    // The reference point gets its own z, so the test shows that it is flattened along with the
    // elements.
    K->SetRef({ 1, 2, 3 });
    // Centre and start share z = 50, so the radius of 10 lies wholly in the plane and must survive
    // the flattening.
    K->Append(std::make_unique<TBogen>(TVektor { 0, 0, 50 }, TVektor { 10, 0, 50 }, Pi / 2));
    K->Append(std::make_unique<TGerade>(TVektor { 0, 0, 5 }, TVektor { 1, 0, 7 }));
    K->Append(std::make_unique<TRectangle>(TVektor { 0, 0, 9 }, 4, 2, clRed));
    TKonturTransformZ0 T;
    // A null contour is valid input and gives a null copy.
    EXPECT_EQ(T.TransformKonturCopy(nullptr), nullptr);
    const auto Copy = T.TransformKonturCopy(K.get());
    // The original is unchanged.
    EXPECT_EQ(static_cast<TElement *>(K->Head())->P0().z, 50);
    EXPECT_EQ(Copy->Ref(), (TVektor { 1, 2, 0 }));
    ASSERT_EQ(Copy->Size(), 3);
    const auto *Arc = dynamic_cast<const TBogen *>(Copy->Head());
    ASSERT_NE(Arc, nullptr);
    EXPECT_EQ(Arc->PM().z, 0);
    EXPECT_EQ(Arc->P0().z, 0);
    EXPECT_NEAR(double(Arc->Radius()), 10, 1e-12);
    EXPECT_NEAR(double(Arc->Phi()), double(Pi / 2), 1e-12);
    // The rectangle became the polyline of its corners, in its place.
    const auto *Poly = dynamic_cast<const TPolyline *>(Copy->Tail());
    ASSERT_NE(Poly, nullptr);
    // The cast to TPolyline would also accept a class derived from it, so this makes sure the
    // element is no longer a rectangle.
    EXPECT_EQ(dynamic_cast<const TRectangle *>(Copy->Tail()), nullptr);
    // The highest index is 3, so there are four corners and the first is not repeated at the end.
    ASSERT_EQ(Poly->MaxIndex(), 3);
    // Width 4 and height 2 around the origin put the first corner at -4/2 = -2 and -2/2 = -1.
    EXPECT_EQ(Poly->Punkt(0), (TVektor { -2, -1, 0 }));
    EXPECT_EQ(Poly->Color(), clRed);
}

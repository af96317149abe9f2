/*
 * Exercises the mapping from world coordinates to pixels and the drawing built on it, then the
 * clipping routines by themselves. Most tests draw through a fixed surface onto a canvas that
 * records its operations, and compare kinds, points and colours of that list. Where the painted
 * result counts, such as arc direction, the back buffer or erasing by a second drawing, they paint
 * into a QImage and compare pixels. The recorded list keeps growing until a test clears it, so
 * positions in it depend on everything drawn since the last clear. Most expected numbers follow
 * from the surface's scale of 2 and its y axis pointing up.
 */
#include "Geometry/EkRealWorld.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkClipping.h"
#include "GeometryTestUtils.h"
#include "RecordingCanvas.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

// 800 x 600 pixels at (10, 20) showing (0, 0)-(400, 200).
struct TSurface {
    // Declared before World, which is given its address: members are destroyed in reverse order,
    // so the canvas outlives the object drawing on it. A copy of the struct would still draw on
    // the canvas of the original.
    TRecordingCanvas Canvas;
    TRealWorld World;
    explicit TSurface(bool WithCanvas = true)
    {
        if (WithCanvas)
            World.SetCanvas(&Canvas);
        // The pixel rectangle and the real range together fix the mapping used below: pixel x = 10
        // + 2x and pixel y = 520 - 2y.
        World.SetDrawRect({ 10, 20, 810, 620 });
        World.SetRealRange({ { 0, 0, 0 }, { 400, 200, 0 } });
    }
};

bool RealWorldSameRect(const TFRect &A, const TFRect &B)
{
    return A.P1 == B.P1 && A.P2 == B.P2;
}

// Counts the pixels that are not pure white, so it is meaningful only for an image filled with
// white before drawing.
int CountInk(const QImage &Image)
{
    int N = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            N += Image.pixel(X, Y) != qRgb(255, 255, 255) ? 1 : 0;
    return N;
}

} // namespace

// --- Mapping ------------------------------------------------------------------------------

TEST(EkRealWorld, MapsViewPortIntoThePixelRectangle)
{
    TSurface S;
    // The smaller of 800 / 400 and 600 / 200 wins, so the whole range fits. At scale 2 the range
    // is 400 pixels high, and the spare 200 are split into 100 above and below, which is 50 units
    // on each side of the visible port.
    EXPECT_EQ(S.World.Scale(), 2);
    EXPECT_EQ(S.World.Unscale(), 0.5);
    EXPECT_EQ(S.World.OfsX(), 0);
    EXPECT_EQ(S.World.OfsY(), 100);
    EXPECT_TRUE(RealWorldSameRect(S.World.VisiblePort(), { { 0, -50, 0 }, { 400, 250, 0 } }));
    QPoint P;
    ASSERT_TRUE(S.World.RealToWindow({ 0, 0, 0 }, P));
    // World y points up: y = 0 lies 100 + 400 pixels below the top edge of the rectangle.
    EXPECT_EQ(P, QPoint(10, 20 + 500));
    ASSERT_TRUE(S.World.RealToWindow({ 400, 200, 0 }, P));
    EXPECT_EQ(P, QPoint(810, 120));
    // Pixels back to world points.
    EXPECT_EQ(S.World.WindowToReal(QPoint(10, 520)), (TVektor { 0, 0, 0 }));
    EXPECT_EQ(S.World.WindowToReal(QPoint(410, 320)), (TVektor { 200, 100, 0 }));
    // The framed port is the visible area plus 11 pixels (pen width 1 + 10).
    EXPECT_TRUE(RealWorldSameRect(S.World.FramedPort(), { { -5.5, -55.5, 0 }, { 405.5, 255.5, 0 } }));
}

TEST(EkRealWorld, OffsetAndMirroredAxes)
{
    TSurface S;
    // The offset is added to a point before scaling, so world x = -10 lands where 0 did, at the
    // left edge, and the way back subtracts it again.
    S.World.SetOffset({ 10, 0, 0 });
    QPoint P;
    ASSERT_TRUE(S.World.RealToWindow({ -10, 0, 0 }, P));
    EXPECT_EQ(P, QPoint(10, 520));
    EXPECT_EQ(S.World.WindowToReal(P), (TVektor { -10, 0, 0 }));
    // Mirroring x measures from the right edge, so the same point moves from pixel 10 to 810. With
    // NegY off, y grows downwards and 0 sits at the upper edge of the range, pixel 120.
    S.World.SetNegX(true);
    S.World.SetNegY(false);
    ASSERT_TRUE(S.World.RealToWindow({ -10, 0, 0 }, P));
    EXPECT_EQ(P, QPoint(810, 120));
    EXPECT_EQ(S.World.WindowToReal(P), (TVektor { -10, 0, 0 }));
}

TEST(EkRealWorld, PointsTenThousandPixelsOffAreNotMapped)
{
    TSurface S;
    S.World.SetNegY(false);
    QPoint P(-1, -1);
    // x = 10 + 2 * X: 9999 pixels is mapped, 10000 is not.
    EXPECT_TRUE(S.World.RealToWindow({ 4994.5, 0, 0 }, P));
    EXPECT_EQ(P.x(), 9999);
    // Reset so that the next check shows a refused mapping leaving the output point untouched.
    P = QPoint(-1, -1);
    EXPECT_FALSE(S.World.RealToWindow({ 4995, 0, 0 }, P));
    EXPECT_EQ(P, QPoint(-1, -1));
    // The control's screen position counts too.
    S.World.SetScreenOrigin(QPoint(100, 0));
    EXPECT_FALSE(S.World.RealToWindow({ 4994.5, 0, 0 }, P));
}

TEST(EkRealWorld, ChangedFiresOncePerOutermostUpdate)
{
    TRealWorld W;
    int Fired = 0;
    W.SetOnChanged([&] { ++Fired; });
    W.SetWidthHeight(100, 100);
    W.SetRealRange({ { 0, 0, 0 }, { 10, 10, 0 } });
    // Setting the size and the range fires once in total, not once per call.
    EXPECT_EQ(Fired, 1);
    // Both zooms happen at once, but their notification is held back until EndUpdate and merged
    // into one.
    W.BeginUpdate();
    W.ZoomIn(0, 0, 5, 5);
    W.ZoomIn(0, 0, 2, 2);
    EXPECT_EQ(Fired, 1);
    W.EndUpdate();
    EXPECT_EQ(Fired, 2);
    // An unchanged size does nothing.
    W.SetWidthHeight(100, 100);
    EXPECT_EQ(Fired, 2);
}

TEST(EkRealWorld, EmptyPixelRectangleOrNullViewPortKeepsMapping)
{
    TRealWorld W;
    W.SetRealRange({ { 0, 0, 0 }, { 10, 10, 0 } });
    EXPECT_EQ(W.Scale(), 1); // no pixels yet
    W.SetWidthHeight(100, 50);
    // The smaller ratio decides: 100 / 10 = 10 across, but 50 / 10 = 5 down.
    EXPECT_EQ(W.Scale(), 5);
    W.SetViewPort({ { 0, 0, 0 }, { 0.0005, 10, 0 } });
    EXPECT_EQ(W.Scale(), 5);
    EXPECT_TRUE(W.IsNullRange() == false);
}

// --- Zoom ------------------------------------------------------------------------------------

TEST(EkRealWorld, ZoomInTwiceAndOutTwiceRestoresExactly)
{
    TSurface S;
    const TFRect First = S.World.ViewPort();
    // Halves the visible width and height, as does the next call within the result, so the factor
    // goes 1, 2, 4. One ZoomOut takes back one ZoomIn, hence two of them to return to the start.
    S.World.ZoomIn(0, 0, 200, 100);
    S.World.ZoomIn(0, 0, 100, 50);
    EXPECT_EQ(S.World.ZoomFaktor(), 4);
    EXPECT_TRUE(S.World.ZoomOutEnabled());
    S.World.ZoomOut();
    S.World.ZoomOut();
    EXPECT_EQ(S.World.ZoomFaktor(), 1);
    EXPECT_TRUE(RealWorldSameRect(S.World.ViewPort(), First));
    EXPECT_FALSE(S.World.ZoomOutEnabled());
}

TEST(EkRealWorld, RefusedZoomsChangeNothing)
{
    TSurface S;
    const TFRect First = S.World.ViewPort();
    S.World.ZoomIn(0, 0, 0.0005, 100); // narrower than 0.001
    // A refused zoom must not leave an entry on the stack, or the next ZoomOut would appear to do
    // nothing.
    EXPECT_FALSE(S.World.ZoomOutEnabled());
    S.World.ZoomOut(); // empty stack
    EXPECT_TRUE(RealWorldSameRect(S.World.ViewPort(), First));
    EXPECT_EQ(S.World.ZoomFaktor(), 1);
    // Zoom all empties the stack.
    S.World.ZoomInPixels(QPoint(10, 20), QPoint(410, 320));
    EXPECT_EQ(S.World.ZoomFaktor(), 2);
    S.World.ZoomAll();
    EXPECT_FALSE(S.World.ZoomOutEnabled());
    EXPECT_EQ(S.World.ZoomFaktor(), 1);
}

TEST(EkRealWorld, SetVisibleKeepsAspectAndStack)
{
    TSurface S;
    // 200 units across 800 pixels give scale 4. The height then shows 600 / 4 = 150 units, which
    // is 25 to 175 about the centre 100. This changes the scale without touching the zoom factor
    // or the stack.
    ASSERT_TRUE(S.World.SetVisibleX(100, 300));
    // Half the visible width: the scale doubles about the vertical centre 100.
    EXPECT_EQ(S.World.Scale(), 4);
    EXPECT_EQ(S.World.VisiblePort().P1.y, 25);
    EXPECT_EQ(S.World.VisiblePort().P2.y, 175);
    EXPECT_FALSE(S.World.ZoomOutEnabled());
    EXPECT_EQ(S.World.ZoomFaktor(), 1);
}

// --- Lines and polygons ------------------------------------------------------------------------

TEST(EkRealWorld, LinesAreClippedToTheFramedPort)
{
    struct Case {
        const char *Name;
        TVektor P1;
        TVektor P2;
        bool Drawn;
        QPoint T1;
        QPoint T2;
    };
    // Framed port: X -5.5 .. 405.5, Y -55.5 .. 255.5; pixel = (10 + 2x, 520 - 2y).
    const Case Cases[] = {
        { "inside", { 0, 0, 0 }, { 100, 50, 0 }, true, { 10, 520 }, { 210, 420 } },
        { "beyond left", { -10, 0, 0 }, { -6, 100, 0 }, false, {}, {} },
        { "beyond top", { 0, 300, 0 }, { 200, 260, 0 }, false, {}, {} },
        { "crossing horizontally", { -100, 0, 0 }, { 500, 0, 0 }, true, { -1, 520 }, { 821, 520 } },
        { "crossing a corner", { -10, 100, 0 }, { 10, 300, 0 }, true, { -1, 230 }, { 21, 9 } },
        { "both ends outside, missing", { -50, 200, 0 }, { 50, 400, 0 }, false, {}, {} },
    };
    // For the corner case the slope is 10: at x = -5.5 the line is at y = 145, pixel (-1, 230),
    // and it reaches y = 255.5 at x = 5.55, pixel (21, 9). The last case has one end beyond the
    // left and one above, and at x = -5.5 it is already at y = 289, so it misses the port although
    // the ends share no outer side.
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        // A new surface for each case keeps the positions in the operation list starting at 0.
        TSurface S;
        S.World.Line(C.P1, C.P2);
        if (!C.Drawn) {
            EXPECT_TRUE(S.Canvas.Ops.empty());
            continue;
        }
        ASSERT_EQ(S.Canvas.Ops.size(), 2u);
        EXPECT_EQ(S.Canvas.Ops[0].Kind, "line");
        EXPECT_EQ(S.Canvas.Ops[0].Points[0], C.T1);
        EXPECT_EQ(S.Canvas.Ops[0].Points[1], C.T2);
        // The end pixel is painted in the pen colour.
        EXPECT_EQ(S.Canvas.Ops[1].Kind, "pixel");
        EXPECT_EQ(S.Canvas.Ops[1].Points[0], C.T2);
    }
}

TEST(EkRealWorld, LineWithoutClippingStillNeedsMappableEnds)
{
    TSurface S;
    S.World.SetClipping(false);
    S.World.Line({ -100, 0, 0 }, { 500, 0, 0 });
    ASSERT_EQ(S.Canvas.Count("line"), 1);
    // Without clipping the start keeps its own pixel, 10 - 200 = -190, instead of being cut at the
    // framed margin.
    EXPECT_EQ(S.Canvas.Ops[0].Points[0], QPoint(-190, 520));
    S.Canvas.Ops.clear();
    // x = 6000 would be pixel 12010, past the mapping limit, so the whole line is dropped and not
    // shortened.
    S.World.Line({ 0, 0, 0 }, { 6000, 0, 0 });
    EXPECT_TRUE(S.Canvas.Ops.empty());
}

TEST(EkRealWorld, MoveToLineToAndRelativeMoves)
{
    TSurface S;
    S.World.MoveTo({ 0, 0, 0 });
    // Drawing also moves the current point: this line ends at (10, 0), the relative move takes it
    // to (10, 10), and the last line starts there.
    S.World.LineRel(10, 0);
    S.World.MoveRel(0, 10);
    S.World.LineTo({ 0, 10, 0 });
    ASSERT_EQ(S.Canvas.Count("line"), 2);
    // A line records two operations, the line and its end pixel, so the second line is at position
    // 2.
    EXPECT_EQ(S.Canvas.Ops[2].Points[0], QPoint(30, 500));
    EXPECT_EQ(S.Canvas.Ops[2].Points[1], QPoint(10, 500));
}

TEST(EkRealWorld, PolylineIsClippedAsIfClosed)
{
    TSurface S;
    const TVektor Pts[] = { { 100, 100, 0 }, { 1000, 100, 0 }, { 1000, 150, 0 }, { 100, 150, 0 } };
    S.World.Polyline(Pts);
    ASSERT_EQ(S.Canvas.Count("polyline"), 1);
    // The closing edge is part of the clip result; both vertices beyond the right
    // side are replaced by crossings on the framed margin (x = 405.5 -> pixel 821).
    const auto &P = S.Canvas.Ops[0].Points;
    ASSERT_EQ(P.size(), 4u);
    EXPECT_EQ(P[0], QPoint(210, 320));
    EXPECT_EQ(P[1], QPoint(821, 320));
    EXPECT_EQ(P[2], QPoint(821, 220));
    EXPECT_EQ(P[3], QPoint(210, 220));
    // A polygon wholly outside draws nothing.
    S.Canvas.Ops.clear();
    // All x values lie beyond the framed limit of 405.5, so the clip result is empty and not even
    // an empty shape may be sent to the canvas.
    const TVektor Out[] = { { 500, 0, 0 }, { 600, 0, 0 }, { 600, 50, 0 } };
    S.World.Polygon(Out);
    EXPECT_TRUE(S.Canvas.Ops.empty());
}

// --- Arcs, circles, ellipses ---------------------------------------------------------------------

TEST(EkRealWorld, ArcChordCounts)
{
    struct Case {
        const char *Name;
        Extended Phi;
        int Chords;
    };
    // The count is 120 chords scaled by the size of the angle, whatever its sign, and at least 1.
    // The circle of radius 50 lies inside the window, so clipping takes none away.
    const Case Cases[] = {
        { "below 1/120 turn: one chord", 2 * Pi / 130, 1 },
        { "quarter: 30 chords", Pi / 2, 30 },
        { "clockwise quarter", -Pi / 2, 30 },
        { "full turn: 120 chords", 2 * Pi, 120 },
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TSurface S;
        S.World.Arc({ 200, 100, 0 }, { 250, 100, 0 }, C.Phi);
        // Counts lines only, because the end pixels are recorded as operations of their own.
        EXPECT_EQ(S.Canvas.Count("line"), C.Chords);
    }
}

TEST(EkRealWorld, ClockwiseArcDrawsTheSamePixelsAsItsReverse)
{
    QImage A(820, 640, QImage::Format_RGB32);
    QImage B(820, 640, QImage::Format_RGB32);
    A.fill(Qt::white);
    B.fill(Qt::white);
    // The clockwise quarter from (250, 100) ends at (200, 50), which is where the other drawing
    // starts counter-clockwise. Canvas and world end with the pass, before the images are read.
    for (QImage *Image : { &A, &B }) {
        TEkPainterCanvas Canvas(Image);
        TRealWorld W;
        W.SetCanvas(&Canvas);
        W.SetDrawRect({ 10, 20, 810, 620 });
        W.SetRealRange({ { 0, 0, 0 }, { 400, 200, 0 } });
        const TVektor M { 200, 100, 0 };
        if (Image == &A)
            W.Arc(M, { 250, 100, 0 }, -Pi / 2);
        else
            W.Arc(M, { 200, 50, 0 }, Pi / 2);
    }
    // Two blank images would also be equal, so this makes sure something was drawn.
    EXPECT_GT(CountInk(A), 100);
    EXPECT_EQ(A, B);
}

TEST(EkRealWorld, ClippedArcsStayInsideTheFramedPort)
{
    struct Case {
        const char *Name;
        TVektor M;
        Extended R;
        Extended Phi;
        bool Drawn;
    };
    // The first circle surrounds the window without touching it: the farthest framed corner is
    // about 258 units from the centre, far less than the radius 1000. Testing only whether the
    // circle's box overlaps the window would not tell that nothing is visible.
    const Case Cases[] = {
        { "circle around the window", { 200, 100, 0 }, 1000, 2 * Pi, false },
        { "centre inside, leaves at both sides", { 200, 100, 0 }, 210, 2 * Pi, true },
        { "centre left of the window", { -100, 100, 0 }, 150, 2 * Pi, true },
        { "arc crossing the top", { 200, 200, 0 }, 100, -Pi, true },
        { "wholly outside", { 1000, 1000, 0 }, 10, 2 * Pi, false },
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TSurface S;
        // The start point lies straight to the right of the centre at distance R, and Phi turns
        // from there.
        S.World.Arc(C.M, C.M + TVektor { C.R, 0, 0 }, C.Phi);
        EXPECT_EQ(S.Canvas.Count("line") > 0, C.Drawn);
        // Framed port in pixels: x -1 .. 821, y -1 .. 641 (with rounding slack).
        for (const QPoint &P : S.Canvas.AllPoints()) {
            // One pixel of slack beyond the framed margin, for points rounded after the cut.
            EXPECT_GE(P.x(), -2);
            EXPECT_LE(P.x(), 822);
            EXPECT_GE(P.y(), -2);
            EXPECT_LE(P.y(), 642);
        }
    }
}

TEST(EkRealWorld, ClippedCircleKeepsTheVisiblePart)
{
    // The circle about (-100, 100) of radius 150 shows its right part (x > -5.5);
    // clipped and unclipped drawings agree inside the window.
    QImage A(820, 640, QImage::Format_RGB32);
    QImage B(820, 640, QImage::Format_RGB32);
    A.fill(Qt::white);
    B.fill(Qt::white);
    for (QImage *Image : { &A, &B }) {
        TEkPainterCanvas Canvas(Image);
        TRealWorld W;
        W.SetCanvas(&Canvas);
        W.SetDrawRect({ 10, 20, 810, 620 });
        W.SetRealRange({ { 0, 0, 0 }, { 400, 200, 0 } });
        // The only difference between the two drawings: A is clipped, B is not.
        W.SetClipping(Image == &A);
        W.Arc({ -100, 100, 0 }, { 50, 100, 0 }, 2 * Pi);
    }
    // Ten pixels inside the drawing rectangle on all sides, so the cut ends at the framed margin
    // stay out of the comparison.
    const QRect Window(20, 30, 780, 580);
    int Differ = 0;
    int Ink = 0;
    for (int Y = Window.top(); Y <= Window.bottom(); ++Y)
        for (int X = Window.left(); X <= Window.right(); ++X) {
            Differ += A.pixel(X, Y) != B.pixel(X, Y) ? 1 : 0;
            Ink += A.pixel(X, Y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    EXPECT_GT(Ink, 200);
    // Chords start at the cut points instead of the regular divisions.
    EXPECT_LT(Differ, Ink / 10);
}

TEST(EkRealWorld, CirclesAsBoxesOrPlusSigns)
{
    TSurface S;
    S.World.Circle({ 100, 50, 0 }, 10); // 20 pixels
    ASSERT_EQ(S.Canvas.Count("ellipse"), 1);
    EXPECT_EQ(S.Canvas.Ops[0].Points[0], QPoint(190, 400));
    // The centre is pixel (210, 420) and the radius 20 pixels. The second corner is one further,
    // 231 and 441, because the box's far edge is exclusive.
    EXPECT_EQ(S.Canvas.Ops[0].Points[1], QPoint(231, 441));
    S.Canvas.Ops.clear();
    S.World.Circle({ 100, 50, 0 }, 0.2); // 0.4 pixels: a plus sign
    EXPECT_EQ(S.Canvas.Count("pixel"), 5);
    // Together with the count above, this shows that nothing but the five pixels is drawn.
    EXPECT_EQ(S.Canvas.Ops.size(), 5u);
    // A circle whose box cannot be mapped is drawn as a clipped arc.
    S.Canvas.Ops.clear();
    // The radius of 12000 pixels puts the corners of the box beyond the mapping limit, so no
    // ellipse may be sent to the canvas.
    S.World.Circle({ 200, 100, 0 }, 6000);
    EXPECT_EQ(S.Canvas.Count("ellipse"), 0);
}

TEST(EkRealWorld, EllipsesHaveAtLeastTenChords)
{
    TSurface S;
    // A full turn has 120 chords however small, and closes.
    S.World.Ellipse({ 200, 100, 0 }, { 0.2, 0, 0 }, { 0, 0.1, 0 });
    EXPECT_EQ(S.Canvas.Count("line"), 120);
    const auto Pts = S.Canvas.AllPoints();
    EXPECT_EQ(Pts.front(), Pts.back());
    // A short arc still has 10.
    S.Canvas.Ops.clear();
    // The arc spans 0.01 radians, about a fifth of one regular chord, so the lower limit decides.
    // The end point is computed on the ellipse from the same half axes.
    S.World.EllArc({ 200, 100, 0 }, { 50, 0, 0 }, { 0, 20, 0 }, { 250, 100, 0 },
        { 200 + 50 * std::cos(0.01L), 100 + 20 * std::sin(0.01L), 0 }, false);
    EXPECT_EQ(S.Canvas.Count("line"), 10);
    // Degenerate axes: a straight line joins the ends.
    S.Canvas.Ops.clear();
    // Both axes point along x and span no area, so no ellipse angle can be worked out from them;
    // the two given end points are joined instead.
    S.World.EllArc(
        { 200, 100, 0 }, { 50, 0, 0 }, { 100, 0, 0 }, { 250, 100, 0 }, { 150, 100, 0 }, false);
    EXPECT_EQ(S.Canvas.Count("line"), 1);
}

TEST(EkRealWorld, EllipticArcDirectionAndClipping)
{
    TSurface S;
    const TVektor M { 200, 100, 0 };
    // Counter-clockwise quarter from (250, 100) to (200, 120): 30 chords.
    S.World.EllArc(M, { 50, 0, 0 }, { 0, 20, 0 }, { 250, 100, 0 }, { 200, 120, 0 }, false);
    EXPECT_EQ(S.Canvas.Count("line"), 30);
    S.Canvas.Ops.clear();
    // The clockwise arc between the same points is the other three quarters.
    S.World.EllArc(M, { 50, 0, 0 }, { 0, 20, 0 }, { 250, 100, 0 }, { 200, 120, 0 }, true);
    EXPECT_EQ(S.Canvas.Count("line"), 90);
    // A mirrored ellipse far larger than the window is cut to the framed port.
    S.Canvas.Ops.clear();
    // The first axis points up and the second right, which reverses the usual orientation. The
    // framed corners lie 205.5 and 155.5 units from the centre, and (205.5 / 250)^2 + (155.5 /
    // 200)^2 is about 1.28, more than 1, so pieces of the curve near the corners remain visible.
    S.World.Ellipse(M, { 0, 200, 0 }, { 250, 0, 0 });
    EXPECT_GT(S.Canvas.Count("line"), 0);
    for (const QPoint &P : S.Canvas.AllPoints()) {
        EXPECT_GE(P.x(), -2);
        EXPECT_LE(P.x(), 822);
        EXPECT_GE(P.y(), -2);
        EXPECT_LE(P.y(), 642);
    }
}

// --- Rectangles, markers, text, raster, origin
// --------------------------------------------------------

TEST(EkRealWorld, RectanglesMarkersAndClipPanel)
{
    TSurface S;
    S.World.Rectangle(0, 0, 100, 50);
    ASSERT_EQ(S.Canvas.Count("rect"), 1);
    EXPECT_EQ(S.Canvas.Ops[0].Points[0], QPoint(10, 420));
    // The edges map to pixels 210 and 520; the recorded corner is one more, so that the last row
    // and column are included.
    EXPECT_EQ(S.Canvas.Ops[0].Points[1], QPoint(211, 521));
    S.Canvas.Ops.clear();
    S.World.Rectangle(500, 0, 600, 50);
    EXPECT_TRUE(S.Canvas.Ops.empty());
    S.World.Marker({ 0, 0, 0 });
    ASSERT_EQ(S.Canvas.Count("rect"), 1);
    // The point is pixel (10, 520), and the box reaches two pixels to each side of it, 8 to 12,
    // with 13 as the exclusive end. A marker's size is in pixels and does not follow the scale.
    EXPECT_EQ(S.Canvas.Ops[0].Points[0], QPoint(8, 518));
    EXPECT_EQ(S.Canvas.Ops[0].Points[1], QPoint(13, 523));
    S.Canvas.Ops.clear();
    EXPECT_FALSE(S.World.SetClipPanel({ { 500, 0, 0 }, { 600, 50, 0 } }));
    EXPECT_TRUE(S.World.SetClipPanel({ { 0, 0, 0 }, { 100, 50, 0 } }));
    // The refused panel above must not have set a clip, so only the second call counts.
    ASSERT_EQ(S.Canvas.Count("clip"), 1);
    EXPECT_EQ(S.Canvas.Ops[0].Points[0], QPoint(10, 420));
    // The clip corner is one less than the edges 210 and 520, where the rectangle above had one
    // more.
    EXPECT_EQ(S.Canvas.Ops[0].Points[1], QPoint(209, 519));
    S.World.ResetClipPanel();
    EXPECT_EQ(S.Canvas.Count("unclip"), 1);
}

TEST(EkRealWorld, DrawTextAlignsAndReportsItsBox)
{
    TSurface S;
    // Preset values, to show that an empty text neither draws nor changes the reported box.
    TFRect R { { 1, 2, 3 }, { 4, 5, 6 } };
    S.World.DrawText(QString(), { 0, 0, 0 }, clBlack, clNone, 0, 0, R);
    EXPECT_TRUE(S.Canvas.Ops.empty());
    EXPECT_EQ(R.P1, (TVektor { 1, 2, 3 }));
    // "abc" is 24 x 14 pixels on the recording canvas; right and bottom aligned at
    // pixel (210, 420).
    S.World.DrawText("abc", { 100, 50, 0 }, clRed, clYellow, 1, 2, R);
    ASSERT_EQ(S.Canvas.Count("text"), 1);
    // The text being the last operation also shows that its background was filled before it;
    // filled afterwards, it would cover the letters.
    const TCanvasOp &Text = S.Canvas.Ops.back();
    EXPECT_EQ(Text.Points[0], QPoint(186, 406));
    EXPECT_EQ(Text.Text, "abc");
    EXPECT_EQ(S.Canvas.Count("fill"), 1);
    EXPECT_EQ(S.Canvas.Font().Color, clRed);
    // The box is one pixel larger than the text on all sides: 186 - 1, 420 + 1, 210 + 1 and 406 -
    // 1. P1 comes from the larger pixel y because world y points up, so it is the lower left
    // corner.
    EXPECT_EQ(R.P1, S.World.WindowToReal(QPoint(185, 421)));
    EXPECT_EQ(R.P2, S.World.WindowToReal(QPoint(211, 405)));
}

// A centred text whose point lies in the drawing (pixels 10..809 x 20..619) is moved in
// where it would be cut off at an edge; one whose point lies outside stays where its
// alignment puts it. "abc" is 24 x 14 pixels; real (0, 0) is pixel (10, 520), 2 pixels
// a unit.
TEST(EkRealWorld, DrawTextKeepsATextWhosePointIsInTheDrawingInsideIt)
{
    struct TCase {
        const char *Name;
        TVektor Position;
        QString Text;
        QPoint At; // where the text is written
    };
    // At the left edge the centred text would start at 10 - 12 = -2 and is moved to 11, which
    // leaves the one-pixel margin of its box inside the drawing. At the right edge 809 - 12 = 797
    // becomes 785. The long text is 960 pixels wide and cannot fit, so its start is kept visible
    // and its end runs out.
    const TCase Cases[] = {
        { "inside", { 100, 100, 0 }, "abc", { 198, 313 } },
        { "left edge", { 0, 100, 0 }, "abc", { 11, 313 } },
        { "right edge", { 399.5, 100, 0 }, "abc", { 785, 313 } },
        { "top edge", { 100, 250, 0 }, "abc", { 198, 21 } },
        { "bottom edge", { 100, -49.5, 0 }, "abc", { 198, 605 } },
        { "left of the drawing", { -10, 100, 0 }, "abc", { -22, 313 } },
        { "wider than the drawing", { 200, 100, 0 }, QString(120, u'x'), { 11, 313 } },
    };
    for (const TCase &C : Cases) {
        // R must be fresh too, since it is compared with the box of this case alone.
        TSurface S;
        TFRect R;
        // 2 centres across and 1 centres down; the codes differ by axis, as 1 and 2 meant right
        // and bottom in the test above.
        S.World.DrawText(C.Text, C.Position, clBlack, clYellow, 2, 1, R);
        ASSERT_EQ(S.Canvas.Count("text"), 1) << C.Name;
        EXPECT_EQ(S.Canvas.Ops.back().Points[0], C.At) << C.Name;
        // The reported box is the drawn one.
        EXPECT_EQ(R.P1, S.World.WindowToReal(C.At + QPoint(-1, 14 + 1))) << C.Name;
    }
}

TEST(EkRealWorld, RasterUsesMajorColourEveryNthLine)
{
    TSurface S;
    // Vertical lines at 0, 1, 2 and 0, -1, -2, major every 2nd.
    S.World.DrawRaster({ 0, 0, 0 }, { { -2, 0, 0 }, { 2, 10, 0 } }, 1, 0, 2, 0, clBlack, clRed);
    // Pairs the pixel x of a line's start with the pen colour recorded for it. Vertical lines
    // differ in x, while horizontal ones start at the left side of the rectangle, pixel 6.
    std::vector<std::pair<int, TColor>> Lines;
    for (const auto &Op : S.Canvas.Ops)
        if (Op.Kind == "line")
            Lines.push_back({ Op.Points[0].x(), Op.Pen.Color });
    // Each run draws the line at the offset, then steps while inside R; the
    // horizontal step 0 gives one line per run.
    const std::vector<std::pair<int, TColor>> Expected { { 10, clRed }, { 12, clBlack },
        { 14, clRed }, { 10, clRed }, { 8, clBlack }, { 6, clRed }, { 6, clBlack },
        { 6, clBlack } };
    EXPECT_EQ(Lines, Expected);
}

TEST(EkRealWorld, OriginSymbol)
{
    TSurface S;
    S.World.DrawNullpunkt({ 0, 0, 0 }, true);
    ASSERT_EQ(S.Canvas.Count("ellipse"), 1);
    // The symbol is centred on pixel (10, 520) with a radius of 5 pixels, the second corner being
    // one further.
    EXPECT_EQ(S.Canvas.Ops[0].Points[0], QPoint(5, 515));
    EXPECT_EQ(S.Canvas.Ops[0].Points[1], QPoint(16, 526));
    EXPECT_EQ(S.Canvas.Ops[0].Pen.Color, clWhite);
    EXPECT_EQ(S.Canvas.Count("pie"), 2);
    EXPECT_EQ(S.Canvas.Ops[1].Brush.Color, clWhite);
    EXPECT_EQ(S.Canvas.Count("line"), 2);
    // The canvas must be left with a clear brush, or shapes drawn after the symbol would be
    // filled.
    EXPECT_EQ(S.Canvas.Brush().Style, bsClear);
}

// --- Tools, back buffer, dragging
// --------------------------------------------------------------------

TEST(EkRealWorld, StatusAndDraggingKeepTheCallersTools)
{
    TSurface S;
    S.World.SetPen(clRed, psDash, 3);
    S.World.SetBrush(clNone, bsCross);
    EXPECT_EQ(S.Canvas.Pen(), (TEkPen { clRed, psDash, pmCopy, 3 }));
    // clNone is no paintable colour, so the canvas receives white for it.
    EXPECT_EQ(S.Canvas.Brush().Color, clWhite);
    const auto Saved = S.World.SaveStatus();
    S.World.SetPen(clBlack, psSolid, 1);
    S.World.RestoreStatus(Saved);
    EXPECT_EQ(S.Canvas.Pen().Color, clRed);

    S.World.SetDragging(true);
    // While dragging, the canvas gets a fixed thin black pen that combines with what is already
    // there, whatever pen the caller has set.
    EXPECT_EQ(S.Canvas.Pen(), (TEkPen { clBlack, psSolid, pmNotXor, 1 }));
    S.World.SetPen(clYellow, psSolid, 2); // takes effect after the drag
    EXPECT_EQ(S.Canvas.Pen().Mode, pmNotXor);
    S.World.SetDragging(false);
    EXPECT_EQ(S.Canvas.Pen(), (TEkPen { clYellow, psSolid, pmCopy, 2 }));
}

TEST(EkRealWorld, BackBufferCopiesOnTheOutermostEnd)
{
    QImage Screen(100, 100, QImage::Format_RGB32);
    Screen.fill(Qt::white);
    {
        TEkPainterCanvas Canvas(&Screen);
        TRealWorld W;
        W.SetCanvas(&Canvas);
        W.SetWidthHeight(100, 100);
        W.SetRealRange({ { 0, 0, 0 }, { 100, 100, 0 } });
        W.SetBackGroundDrawing(true);
        // Calls nest: this second one needs its own matching end before the buffer reaches the
        // screen.
        W.SetBackGroundDrawing(true);
        W.SetPen(clRed, psSolid, 1);
        W.Line({ 10, 50, 0 }, { 90, 50, 0 });
        W.SetBackGroundDrawing(false);
        EXPECT_TRUE(W.BackGroundDrawing());
        EXPECT_EQ(Screen.pixel(50, 50), qRgb(255, 255, 255)); // still in the buffer
        W.SetBackGroundDrawing(false);
        EXPECT_FALSE(W.BackGroundDrawing());
        W.SetBackGroundDrawing(false); // unmatched: ignored
    }
    // Read after the block, when canvas and world are gone and the painting is finished. World y =
    // 50 maps to pixel row 100 - 50 = 50.
    EXPECT_EQ(Screen.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(Screen.pixel(90, 50), qRgb(255, 0, 0)); // end pixel
    // The row above stays white, so the line is exactly where and as thin as expected.
    EXPECT_EQ(Screen.pixel(50, 49), qRgb(255, 255, 255));
}

TEST(EkRealWorld, NotXorRubberBandErasesItself)
{
    QImage Image(60, 60, QImage::Format_RGB32);
    Image.fill(Qt::white);
    const QImage Before = Image;
    {
        TEkPainterCanvas Canvas(&Image);
        TRealWorld W;
        W.SetCanvas(&Canvas);
        W.SetWidthHeight(60, 60);
        W.SetRealRange({ { 0, 0, 0 }, { 60, 60, 0 } });
        // Dragging selects the not-xor pen. With black it inverts the pixel below, so white turns
        // black and the same drawing again turns it back to white.
        W.SetDragging(true);
        W.Rectangle(10, 10, 40, 30);
        // Without this check the final comparison would also pass if nothing had been drawn.
        EXPECT_NE(Image, Before);
        W.Rectangle(10, 10, 40, 30);
    }
    EXPECT_EQ(Image, Before);
}

// --- Clipping routines
// ----------------------------------------------------------------------------------

TEST(EkClipping, PointLists)
{
    const TFRect Frame { { 0, 0, 0 }, { 10, 10, 0 } };
    struct Case {
        const char *Name;
        TVektorDynArray In;
        bool Closed;
        TVektorDynArray Out;
    };
    // A kept vertex retains its z, while a computed crossing gets z = 0: the line from (5, 5, 7)
    // to (15, 5, 7) ends in (10, 5, 0). In the closed square the crossing of the closing edge
    // comes first, so the result starts with (5, 10) and not with the first input vertex.
    const Case Cases[] = {
        { "open two points inside", { { 1, 1, 5 }, { 9, 9, 5 } }, false,
            { { 1, 1, 5 }, { 9, 9, 5 } } },
        { "closed triangle inside keeps order", { { 1, 1, 0 }, { 9, 1, 0 }, { 5, 8, 0 } }, true,
            { { 1, 1, 0 }, { 9, 1, 0 }, { 5, 8, 0 } } },
        { "open line leaving right", { { 5, 5, 7 }, { 15, 5, 7 } }, false,
            { { 5, 5, 7 }, { 10, 5, 0 } } },
        { "closed square overlapping a corner",
            { { 5, 5, 0 }, { 15, 5, 0 }, { 15, 15, 0 }, { 5, 15, 0 } }, true,
            { { 5, 10, 0 }, { 5, 5, 0 }, { 10, 5, 0 }, { 10, 10, 0 } } },
        { "wholly outside", { { 20, 20, 0 }, { 30, 20, 0 } }, false, {} },
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TVektorDynArray Out;
        EXPECT_EQ(ClipPoints(C.In, Frame, C.Closed, Out), static_cast<int>(C.Out.size()));
        // The count must match before the points are compared, or the loop could read past the end
        // of the expected list.
        ASSERT_EQ(Out.size(), C.Out.size());
        for (std::size_t I = 0; I < Out.size(); ++I)
            EXPECT_TRUE(SameBits(Out[I], C.Out[I])) << I;
    }
}

TEST(EkClipping, Segments)
{
    const TFRect Frame { { 0, 0, 0 }, { 10, 10, 0 } };
    struct Case {
        const char *Name;
        TVektor P1, P2;
        bool Visible;
        TVektor C1, C2;
    };
    // The last segment starts left of the frame and ends above it. At x = 0 it is already at y =
    // 11, over the top edge of 10, so it is invisible although no single side rules it out.
    const Case Cases[] = {
        { "inside", { 1, 1, 0 }, { 2, 2, 0 }, true, { 1, 1, 0 }, { 2, 2, 0 } },
        { "left of the frame", { -5, 0, 0 }, { -1, 10, 0 }, false, {}, {} },
        { "through", { -5, 5, 0 }, { 15, 5, 0 }, true, { 0, 5, 0 }, { 10, 5, 0 } },
        { "vertical through", { 5, -5, 0 }, { 5, 15, 0 }, true, { 5, 0, 0 }, { 5, 10, 0 } },
        { "diagonal through corners", { -1, -1, 0 }, { 11, 11, 0 }, true, { 0, 0, 0 },
            { 10, 10, 0 } },
        { "misses the corner", { -2, 9, 0 }, { 2, 13, 0 }, false, {}, {} },
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        // ClipSegment moves the end points in place, so it works on copies of the table's
        // constants.
        TVektor A = C.P1;
        TVektor B = C.P2;
        EXPECT_EQ(ClipSegment(Frame, A, B), C.Visible);
        // The end points are compared only for a visible segment; for an invisible one their
        // values are left open.
        if (C.Visible) {
            EXPECT_EQ(A, C.C1);
            EXPECT_EQ(B, C.C2);
        }
    }
}

/*
 * Maps a plane in world coordinates onto a pixel rectangle and draws lines, polygons, arcs,
 * ellipses, rectangles, texts and rasters there through a canvas. A new view port, from a zoom,
 * the range or the visible limits, passes through ApplyViewPort to UpdateMapping, which derives
 * the scale, the pixel offsets and the visible and framed ports; RealToWindow and WindowToReal
 * convert with these values. Figures that can be large are cut in world coordinates against the
 * framed port first and mapped to pixels last, and without a canvas the drawing methods do
 * nothing. Update brackets may nest, and a change made inside them is reported once, when the
 * outermost one closes. Back-buffer drawing and dragging swap the canvas or its tools for a time
 * and put them back at the end.
 */
#include "Geometry/EkRealWorld.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkClipping.h"
#include "Geometry/EkEllipses.h"
#include "Geometry/EkGeometryObjects.h"
#include "Geometry/EkPlaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{

// Chords per full turn of a drawn arc or ellipse.
constexpr Extended ChordsPerTurn = 120;
// Pixels beyond which a point is not mapped (device coordinates of the old
// graphics API were 16 bit; far-off points also make huge useless figures).
constexpr Extended ScreenLimit = 10000;
// Construction tolerance of arc clipping (world units).
constexpr Extended ArcClipTol = 0.001L;
// The middle piece of a twice-crossed arc lies inside when its chord runs against
// the side's direction (more than this many radians away from it).
constexpr Extended ChordAngleTol = 0.5L;
// A view port narrower than this is refused.
constexpr Extended RealWorldMinViewPort = 0.001L;

// Holds an update bracket for the length of a scope, so that an early return closes it too. A
// bracket left open would hold back change reports from then on.
class TUpdateLock
{
public:
    explicit TUpdateLock(TRealWorld &W)
        : FWorld(W)
    {
        FWorld.BeginUpdate();
    }
    ~TUpdateLock() { FWorld.EndUpdate(); }
    TUpdateLock(const TUpdateLock &) = delete;
    TUpdateLock &operator=(const TUpdateLock &) = delete;

private:
    TRealWorld &FWorld;
};

TFRect Ordered(const TFRect &R)
{
    TFRect Result = R;
    NormalizeFRect(Result);
    return Result;
}

} // namespace

TVektor CoordinateToVektor(const ICoordinate &C)
{
    return { C.X(), C.Y(), C.Z() };
}

// Extended values are narrowed to double here, so a round trip through ICoordinate can lose digits
// where Extended is the wider type.
void VektorToCoordinate(ICoordinate &C, const TVektor &V)
{
    C.SetX(static_cast<double>(V.x));
    C.SetY(static_cast<double>(V.y));
    C.SetZ(static_cast<double>(V.z));
}

TRealWorld::TRealWorld() = default;

TRealWorld::~TRealWorld()
{
    // A back buffer still open ends without being copied anywhere.
    FBackBuffer.reset();
}

// --- Update bracket and changes -------------------------------------------------------

void TRealWorld::EndUpdate()
{
    // The flag is cleared before the report, so that a handler which opens and closes a bracket of
    // its own does not set off the same report again.
    --FUpdateCount;
    if (FUpdateCount <= 0 && FChanged) {
        FChanged = false;
        Changed();
    }
}

void TRealWorld::Changed()
{
    // Inside a bracket a change is only noted; however many follow, EndUpdate makes one report of
    // them.
    if (FUpdateCount > 0) {
        FChanged = true;
        return;
    }
    if (FOnChanged)
        FOnChanged();
}

// --- Tools --------------------------------------------------------------------------------

TEkPen &TRealWorld::Pen()
{
    // While dragging, callers get the saved pen instead of the inverting one on the canvas. What
    // they set does not disturb the drag figure and takes effect when SetDragging(false) copies
    // the saved tools back. Brush and Font work the same way.
    if (FDragging)
        return FSavePn;
    // Without a canvas the reference goes to a member, so callers can set and read a pen at any
    // time.
    return FCanvas ? FCanvas->Pen() : FNoCanvasPen;
}

TEkBrush &TRealWorld::Brush()
{
    if (FDragging)
        return FSaveBr;
    return FCanvas ? FCanvas->Brush() : FNoCanvasBrush;
}

TEkFont &TRealWorld::Font()
{
    if (FDragging)
        return FSaveFt;
    return FCanvas ? FCanvas->Font() : FNoCanvasFont;
}

std::shared_ptr<IInterface> TRealWorld::SaveStatus()
{
    // Reads through the accessors, so during dragging the status holds the saved tools and not
    // those of the drag figure.
    return std::make_shared<TRealWorldStatus>(Pen(), Brush(), Font());
}

void TRealWorld::RestoreStatus(const std::shared_ptr<IInterface> &Status)
{
    // Status must be an object made by SaveStatus; the assertion holds callers to this.
    const auto *S = Supports<TRealWorldStatus>(Status.get());
    EK_ASSERT(S != nullptr);
    Pen() = S->Pen;
    Brush() = S->Brush;
    Font() = S->Font;
}

void TRealWorld::SetBrush(TColor Color, TBrushStyle Style)
{
    // clNone keeps the present colour, while the style is set in either case.
    if (Color != clNone)
        Brush().Color = Color;
    Brush().Style = Style;
}

void TRealWorld::SetPen(TColor Color, TPenStyle Style, int Width)
{
    if (Color != clNone)
        Pen().Color = Color;
    Pen().Style = Style;
    Pen().Width = Width;
}

// --- Mapping ---------------------------------------------------------------------------------

bool TRealWorld::UpdateMapping()
{
    // The smaller of the two ratios becomes the scale, so the whole view port fits without
    // distortion, and the spare room is shared between both sides. A port of 100 x 100 in a window
    // of 800 x 400 gives min(8, 4) = 4, Ex = (800 * 0.25 - 100) / 2 = 50 and Ey = 0: the visible
    // port is 200 x 100 and FOfsX is (800 - 400) / 2 = 200 pixels.
    TUpdateLock Lock(*this);
    const int W = Width();
    const int H = Height();
    const Extended Dx = FViewPort.P2.x - FViewPort.P1.x;
    const Extended Dy = FViewPort.P2.y - FViewPort.P1.y;
    // An empty window or port would lead to a division by zero or a zero scale, so the derived
    // values stay as they were and no change is reported.
    if (W <= 0 || H <= 0 || IstNull(Dx) || IstNull(Dy))
        return false;
    FScale = std::min(W / Dx, H / Dy);
    FScale1 = 1 / FScale;
    const Extended Ex = (W * FScale1 - Dx) / 2;
    const Extended Ey = (H * FScale1 - Dy) / 2;
    FVisiblePort = FViewPort;
    FVisiblePort.P1.x -= Ex;
    FVisiblePort.P2.x += Ex;
    FVisiblePort.P1.y -= Ey;
    FVisiblePort.P2.y += Ey;
    FOfsX = RoundPixel((W - Dx * FScale) / 2);
    FOfsY = RoundPixel((H - Dy * FScale) / 2);
    // An impossible margin forces UpdateFramedPort to compute anew. With an unchanged pen width it
    // would otherwise keep the port of the former mapping.
    FFramedMargin = -1;
    UpdateFramedPort();

    // The full range is the real range widened about its centre to the window's proportions. A
    // range of 100 x 100 in 800 x 400 pixels gives U = 1 / min(8, 4) = 0.25 and so 200 x 100. A
    // side of length 0 takes the ratio 1 to avoid a division by zero.
    const Extended Rx = FRange.P2.x - FRange.P1.x;
    const Extended Ry = FRange.P2.y - FRange.P1.y;
    const Extended V = Rx == 0 ? 1 : W / Rx;
    const Extended Vy = Ry == 0 ? 1 : H / Ry;
    const Extended U = 1 / std::min(V, Vy);
    const TVektor C = Mittelpunkt(FRange.P1, FRange.P2);
    FFullRange.P1 = { C.x - W * U / 2, C.y - H * U / 2, FRange.P1.z };
    FFullRange.P2 = { C.x + W * U / 2, C.y + H * U / 2, FRange.P2.z };
    Changed();
    return true;
}

void TRealWorld::UpdateFramedPort()
{
    // The margin in pixels around the drawing rectangle. It grows with the pen width, so that cut
    // ends and the edges added by clipping stay out of sight even with a thick pen.
    const int M = (FCanvas ? FCanvas->Pen().Width : 0) + 10;
    // Drawing asks before every primitive; the port only changes with the mapping
    // or the pen width.
    if (M == FFramedMargin)
        return;
    FFramedMargin = M;
    FFramedPort.P1 = WindowToReal(QPoint(FLeft - M, FTop - M));
    FFramedPort.P2 = WindowToReal(QPoint(FRight + M, FBottom + M));
    // With a negated axis the top or left pixel has the larger world coordinate. The clipping code
    // compares against P1 as the lower and P2 as the upper corner, so they are put in order here.
    NormalizeFRect(FFramedPort);
}

bool TRealWorld::ApplyViewPort(const TFRect &R)
{
    // Too narrow a port is refused before FViewPort is touched, so the present view remains. The
    // differences are taken as absolute values because the corners may come in any order.
    if (std::fabs(R.P2.x - R.P1.x) <= RealWorldMinViewPort || std::fabs(R.P2.y - R.P1.y) <= RealWorldMinViewPort)
        return false;
    FViewPort = Ordered(R);
    return UpdateMapping();
}

void TRealWorld::SetDrawRect(const TPixelRect &R)
{
    // An unchanged rectangle returns at once, which spares a new mapping and a change report when
    // the same size is set repeatedly.
    if (R == TPixelRect { FLeft, FTop, FRight, FBottom })
        return;
    TUpdateLock Lock(*this);
    FLeft = R.Left;
    FTop = R.Top;
    FRight = R.Right;
    FBottom = R.Bottom;
    UpdateMapping();
    if (FBackBuffer && Width() > 0 && Height() > 0) {
        // The buffer keeps its contents where the sizes overlap.
        FBackBuffer.reset();
        FBackBufferImage = FBackBufferImage.copy(0, 0, Width(), Height());
        auto Canvas = std::make_unique<TEkPainterCanvas>(&FBackBufferImage);
        Canvas->Pen() = FCanvas->Pen();
        Canvas->Brush() = FCanvas->Brush();
        Canvas->Font() = FCanvas->Font();
        FBackBuffer = std::move(Canvas);
        FCanvas = FBackBuffer.get();
    }
}

void TRealWorld::SetWidthHeight(int W, int H)
{
    SetDrawRect({ FLeft, FTop, FLeft + W, FTop + H });
}

void TRealWorld::MapRaw(const TVektor &V, Extended &X, Extended &Y) const
{
    // The order of steps matters: the offset is added in world units, then comes the scale, then
    // the mirroring within the width or height, and the corner of the drawing rectangle last. With
    // scale 4, FOfsX 200 and a port starting at 0, x = 25 gives 25 * 4 + 200 = 300; in a window
    // 800 wide with FNegX it becomes 500. WindowToReal undoes these steps in reverse and must be
    // changed along with them.
    const TVektor Q = V + FOffset;
    X = (Q.x - FViewPort.P1.x) * FScale + FOfsX;
    Y = (Q.y - FViewPort.P1.y) * FScale + FOfsY;
    if (FNegX)
        X = Width() - X;
    if (FNegY)
        Y = Height() - Y;
    X += FLeft;
    Y += FTop;
}

bool TRealWorld::InScreenRange(Extended X, Extended Y) const
{
    // The limit applies to screen coordinates, hence the origin is added first. A NaN fails the
    // comparisons and so counts as out of range.
    const Extended Sx = X + FScreenOrigin.x();
    const Extended Sy = Y + FScreenOrigin.y();
    return Sx > -ScreenLimit && Sx < ScreenLimit && Sy > -ScreenLimit && Sy < ScreenLimit;
}

bool TRealWorld::RealToWindow(const TVektor &V, QPoint &P) const
{
    Extended X = 0;
    Extended Y = 0;
    MapRaw(V, X, Y);
    // The range is tested before rounding, so that a huge value never reaches the conversion to
    // int. On false P keeps its old value, which callers must not use as a result.
    if (!InScreenRange(X, Y))
        return false;
    P = QPoint(RoundPixel(X), RoundPixel(Y));
    return true;
}

TVektor TRealWorld::WindowToReal(const QPoint &P) const
{
    // The inverse of MapRaw: first the corner, then the mirroring, the scale and the offset. With
    // FLeft 0, FOfsX 200 and FScale1 0.25, pixel 300 gives (300 - 200) * 0.25 = 25. Rounding to
    // whole pixels is not undone, so a round trip can miss by up to about half a pixel.
    Extended C = P.x() - FLeft;
    if (FNegX)
        C = Width() - C;
    Extended R = P.y() - FTop;
    if (FNegY)
        R = Height() - R;
    return TVektor { (C - FOfsX) * FScale1 + FViewPort.P1.x, (R - FOfsY) * FScale1 + FViewPort.P1.y,
        0 }
    - FOffset;
}

bool TRealWorld::SetVisibleX(Extended Min, Extended Max)
{
    // The height follows from the proportions of the visible port about its present middle, so the
    // new port fills the window. With 200 x 100 visible, limits 0 and 50 give A = 50 * 50 / 200 =
    // 12.5, a port of 50 x 25. Neither the zoom stack nor FZoom is changed.
    Ordne(Min, Max);
    const Extended VisW = FVisiblePort.P2.x - FVisiblePort.P1.x;
    const Extended VisH = FVisiblePort.P2.y - FVisiblePort.P1.y;
    if (IstNull(Max - Min) || IstNull(VisW))
        return false;
    const Extended Cy = (FVisiblePort.P1.y + FVisiblePort.P2.y) / 2;
    const Extended A = std::fabs(VisH / 2 * (Max - Min) / VisW);
    return ApplyViewPort({ { Min, Cy - A, 0 }, { Max, Cy + A, 0 } });
}

bool TRealWorld::SetVisibleY(Extended Min, Extended Max)
{
    // The counterpart of SetVisibleX: the limits fix the height, and the width follows about the
    // present middle in x.
    Ordne(Min, Max);
    const Extended VisW = FVisiblePort.P2.x - FVisiblePort.P1.x;
    const Extended VisH = FVisiblePort.P2.y - FVisiblePort.P1.y;
    if (IstNull(Max - Min) || IstNull(VisH))
        return false;
    const Extended Cx = (FVisiblePort.P1.x + FVisiblePort.P2.x) / 2;
    const Extended A = std::fabs(VisW / 2 * (Max - Min) / VisH);
    return ApplyViewPort({ { Cx - A, Min, 0 }, { Cx + A, Max, 0 } });
}

void TRealWorld::SetRealRange(const TFRect &R)
{
    // A new range discards the zoom history, since ZoomAll empties the stack and shows the range
    // whole.
    FRange = Ordered(R);
    ZoomAll();
}

bool TRealWorld::IsNullRange() const
{
    // Only a range with both corners at the origin counts as null; one shrunk to some other point
    // does not.
    return IstNullVektor(FRange.P1) && IstNullVektor(FRange.P2);
}

// --- Zoom ---------------------------------------------------------------------------------------

void TRealWorld::ZoomIn(const TFRect &R)
{
    // The same test as in ApplyViewPort, made earlier so that a refused rectangle leaves the stack
    // alone.
    if (std::fabs(R.P2.x - R.P1.x) <= RealWorldMinViewPort || std::fabs(R.P2.y - R.P1.y) <= RealWorldMinViewPort)
        return;
    TUpdateLock Lock(*this);
    // The present port is pushed before the new one is applied, because ApplyViewPort overwrites
    // it. If applying fails, as in a window without size, ZoomOut takes this entry off again.
    FStack.push_back(FViewPort);
    // The zoom factor follows the ratio of the scales and not that of the rectangles: going from
    // scale 4 to 8 doubles FZoom, whatever the proportions of R.
    const Extended Old = FScale;
    if (ApplyViewPort(R))
        FZoom = FZoom * FScale / Old;
    else
        ZoomOut();
}

void TRealWorld::ZoomIn(const TVektor &P1, const TVektor &P2)
{
    ZoomIn(TFRect { P1, P2 });
}

void TRealWorld::ZoomIn(Extended X1, Extended Y1, Extended X2, Extended Y2)
{
    ZoomIn(TVektor { X1, Y1, 0 }, TVektor { X2, Y2, 0 });
}

void TRealWorld::ZoomInPixels(const QPoint &P1, const QPoint &P2)
{
    // Both corners are converted with the mapping still in force, before ZoomIn replaces it. They
    // may come in any order.
    ZoomIn(WindowToReal(P1), WindowToReal(P2));
}

void TRealWorld::ZoomInPixels(const TPixelRect &R)
{
    ZoomInPixels(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom));
}

void TRealWorld::ZoomInPixels(int Left, int Top, int Right, int Bottom)
{
    ZoomInPixels(QPoint(Left, Top), QPoint(Right, Bottom));
}

void TRealWorld::ZoomOut()
{
    if (FStack.empty())
        return;
    TUpdateLock Lock(*this);
    // Taken as a copy, because a reference into the stack would dangle after pop_back.
    const TFRect R = FStack.back();
    FStack.pop_back();
    const Extended Old = FScale;
    if (ApplyViewPort(R))
        FZoom = FZoom * FScale / Old;
    else
        ZoomAll();
}

void TRealWorld::ZoomAll()
{
    TUpdateLock Lock(*this);
    // The view of the whole range is the starting point of the zoom: no way back on the stack, and
    // a factor of 1 that later zooms multiply.
    FStack.clear();
    ApplyViewPort(FRange);
    FZoom = 1;
}

// --- Lines
// ------------------------------------------------------------------------------------------

bool TRealWorld::ClipLine(const TVektor &P1, const TVektor &P2, QPoint &T1, QPoint &T2)
{
    // The ends are cut on copies. Without clipping, a line with one end beyond the screen limit is
    // dropped altogether; with clipping it is shortened first and can still be drawn. T1 and T2
    // are written only on success.
    TVektor A = P1;
    TVektor B = P2;
    if (FClipping) {
        UpdateFramedPort();
        if (!ClipSegment(FFramedPort, A, B))
            return false;
    }
    QPoint Q1;
    QPoint Q2;
    if (!RealToWindow(A, Q1) || !RealToWindow(B, Q2))
        return false;
    T1 = Q1;
    T2 = Q2;
    return true;
}

void TRealWorld::Line(const TVektor &P1, const TVektor &P2)
{
    QPoint T1;
    QPoint T2;
    if (!FCanvas || !ClipLine(P1, P2, T1, T2))
        return;
    FCanvas->MoveTo(T1.x(), T1.y());
    FCanvas->LineTo(T2.x(), T2.y());
    // The canvas leaves out the end pixel of a line; a drawn line includes it.
    FCanvas->SetPixel(T2.x(), T2.y(), FCanvas->Pen().Color);
}

void TRealWorld::LineTo(const TVektor &P)
{
    // The current point moves on even when nothing was drawn, so that a chain of relative lines
    // keeps its place across invisible parts.
    Line(FAktP, P);
    FAktP = P;
}

void TRealWorld::MoveRel(Extended dX, Extended dY)
{
    FAktP.x += dX;
    FAktP.y += dY;
}

void TRealWorld::LineRel(Extended dX, Extended dY)
{
    LineTo({ FAktP.x + dX, FAktP.y + dY, FAktP.z });
}

// --- Polygons
// ------------------------------------------------------------------------------------------

void TRealWorld::ClipPolygon(TVektorDynArray &Points) const
{
    // An open polyline is clipped as if closed: what this adds runs along the framed
    // margin, outside the visible area.
    TVektorDynArray Result;
    ClipPoints(Points, FFramedPort, true, Result);
    Points.swap(Result);
}

void TRealWorld::MakePointArray(std::span<const TVektor> Vektors, TPointArray &Points) const
{
    // The order of the points is kept, but there may be fewer of them than vectors, so an index in
    // Points need not match one in Vektors.
    Points.clear();
    Points.reserve(Vektors.size());
    for (const TVektor &V : Vektors) {
        QPoint P;
        // A vertex that cannot be mapped is left out rather than drawn at pixel 0, 0.
        if (RealToWindow(V, P))
            Points.push_back(P);
    }
}

void TRealWorld::Polygon(std::span<const TVektor> Points)
{
    if (!FCanvas)
        return;
    // ClipPolygon only reads the framed port, so it has to be brought up to date first. Unlike
    // Line, this clips whatever FClipping says.
    UpdateFramedPort();
    TVektorDynArray A(Points.begin(), Points.end());
    ClipPolygon(A);
    if (A.empty())
        return;
    TPointArray P;
    MakePointArray(A, P);
    FCanvas->Polygon(P);
}

void TRealWorld::Polyline(std::span<const TVektor> Points)
{
    if (!FCanvas)
        return;
    UpdateFramedPort();
    TVektorDynArray A(Points.begin(), Points.end());
    ClipPolygon(A);
    if (A.empty())
        return;
    TPointArray P;
    MakePointArray(A, P);
    FCanvas->Polyline(P);
}

void TRealWorld::Bezier(std::span<const TVektor> Points)
{
    if (!FCanvas)
        return;
    UpdateFramedPort();
    TVektorDynArray A(Points.begin(), Points.end());
    ClipPolygon(A);
    if (A.empty())
        return;
    TPointArray P;
    MakePointArray(A, P);
    FCanvas->PolyBezier(P);
}

// --- Circular arcs
// ---------------------------------------------------------------------------------------

void TRealWorld::SideSegment(
    int Side, const TVektor &C, Extended Reach, TVektor &A, TVektor &B) const
{
    // The four sides run counter-clockwise about the frame, with the inside on their left; the
    // rule for the middle piece in ClipArc depends on this direction. Each segment is centred
    // beside C and reaches beyond the corners of the frame, as what lies past a corner is cut by
    // the neighbouring side.
    const TFRect &F = FFramedPort;
    switch (Side) {
    case 0: // left, downwards
        A = { F.P1.x, C.y + Reach, 0 };
        B = { F.P1.x, C.y - Reach, 0 };
        break;
    case 1: // top, leftwards
        A = { C.x + Reach, F.P2.y, 0 };
        B = { C.x - Reach, F.P2.y, 0 };
        break;
    case 2: // right, upwards
        A = { F.P2.x, C.y - Reach, 0 };
        B = { F.P2.x, C.y + Reach, 0 };
        break;
    default: // bottom, rightwards
        A = { C.x - Reach, F.P1.y, 0 };
        B = { C.x + Reach, F.P1.y, 0 };
        break;
    }
}

bool TRealWorld::InsideSide(int Side, const TVektor &P) const
{
    // Tests one side only, with the numbering of SideSegment. A point exactly on the side counts
    // as outside.
    const TFRect &F = FFramedPort;
    switch (Side) {
    case 0:
        return P.x > F.P1.x;
    case 1:
        return P.y < F.P2.y;
    case 2:
        return P.x < F.P2.x;
    default:
        return P.y > F.P1.y;
    }
}

void TRealWorld::DrawArcPiece(const TVektor &PM, const TVektor &S, Extended W)
{
    QPoint P;
    if (!RealToWindow(S, P))
        return;
    // The number of chords grows with the angle: a quarter turn gets 120 / 4 = 30. A very small
    // arc can round to 0 and is then the single line drawn after the loop. Points that cannot be
    // mapped are left out, and the next chord bridges the gap.
    const int N = RoundPixel(std::fabs(W) * ChordsPerTurn / (2 * Pi));
    FCanvas->MoveTo(P.x(), P.y());
    for (int K = 1; K < N; ++K) {
        if (RealToWindow(DrehePunkt(S, PM, W * K / N), P))
            FCanvas->LineTo(P.x(), P.y());
    }
    // The end point is drawn apart from the loop, so that it is reached whatever N came to.
    if (RealToWindow(DrehePunkt(S, PM, W), P))
        FCanvas->LineTo(P.x(), P.y());
}

void TRealWorld::ClipArc(const TVektor &PM, Extended R, const TVektor &S0, Extended W0)
{
    // The arc is cut by one side after the other, and the pieces left by one side are the input to
    // the next, so a single arc can end up as several pieces. Each piece keeps the direction of
    // rotation of W0.
    std::vector<TArcPiece> Pieces { { S0, W0 } };
    const bool Clock = W0 < 0;
    for (int Side = 0; Side < 4 && !Pieces.empty(); ++Side) {
        TVektor A;
        TVektor B;
        // With a reach of 2 R both ends of the segment lie outside the circle, so it crosses the
        // arc wherever the endless side line would.
        SideSegment(Side, PM, 2 * R, A, B);
        const Extended SideDir = Winkel(A, B);
        std::vector<TArcPiece> Next;
        for (const TArcPiece &Piece : Pieces) {
            const TVektor &S = Piece.S;
            const TVektor E = DrehePunkt(S, PM, Piece.W);
            const bool SIn = InsideSide(Side, S);
            const bool EIn = InsideSide(Side, E);
            TVektor X1;
            TVektor X2;
            int Anzahl = 0;
            const int N
                = SchnittStreckeBogen(A, B, S, E, PM, R, Piece.W, ArcClipTol, X1, X2, Anzahl);
            // Without a crossing the piece is kept or dropped whole. One end inside is enough,
            // because the other may lie on the side itself, which InsideSide counts as outside.
            if (N <= 0) {
                if (SIn || EIn)
                    Next.push_back(Piece);
            } else if (N == 1) {
                // One crossing with both ends inside means the arc merely touches the side, and it
                // stays whole. Otherwise the part from the inner end to the crossing remains; with
                // both ends outside nothing does.
                if (SIn && EIn)
                    Next.push_back(Piece);
                else if (SIn)
                    Next.push_back({ S, BogenWinkel(S, X1, PM, Clock) });
                else if (EIn)
                    Next.push_back({ X1, BogenWinkel(X1, E, PM, Clock) });
            } else {
                // The crossings are put in the order in which the arc meets them from S, since the
                // pieces below run S to X1, X1 to X2 and X2 to E.
                if (std::fabs(BogenWinkel(S, X2, PM, Clock))
                    < std::fabs(BogenWinkel(S, X1, PM, Clock)))
                    std::swap(X1, X2);
                // The outer parts are judged by their own ends. One shorter than the tolerance is
                // left out, as when the arc starts on the side.
                if (SIn && Abstand2D(S, X1) > ArcClipTol)
                    Next.push_back({ S, BogenWinkel(S, X1, PM, Clock) });
                // The middle piece has no end to test, so its chord decides. The left side runs
                // downwards: a counter-clockwise piece from the upper to the lower crossing has
                // Diff 0, bulges to the left and is dropped, while from the lower to the upper one
                // Diff is Pi and the piece is kept. For a clockwise piece the choice is reversed.
                const Extended Middle = BogenWinkel(X1, X2, PM, Clock);
                const Extended Diff = std::fabs(NormWinkelPi(Winkel(X1, X2) - SideDir));
                if ((Diff > ChordAngleTol && Middle >= 0) || (Diff <= ChordAngleTol && Middle < 0))
                    Next.push_back({ X1, Middle });
                if (EIn && Abstand2D(X2, E) > ArcClipTol)
                    Next.push_back({ X2, BogenWinkel(X2, E, PM, Clock) });
            }
        }
        Pieces.swap(Next);
    }
    for (const TArcPiece &Piece : Pieces)
        DrawArcPiece(PM, Piece.S, Piece.W);
}

void TRealWorld::Arc(const TVektor &PM, const TVektor &P1, Extended Phi)
{
    if (!FCanvas)
        return;
    TUpdateLock Lock(*this);
    const Extended R = Abstand2D(P1, PM);
    TVektor S = P1;
    Extended W = Phi;
    // Trace the arc counter-clockwise as seen in the window.
    if ((Phi < 0) != (FNegY ^ FNegX ^ true)) {
        // The same curve is taken from its other end: with only FNegY set, Phi = -Pi/2 becomes a
        // start at the former end point and W = +Pi/2.
        S = DrehePunkt(P1, PM, Phi);
        W = -Phi;
    }
    if (!FClipping) {
        DrawArcPiece(PM, S, W);
        return;
    }
    UpdateFramedPort();
    ClipArc(PM, R, S, W);
}

void TRealWorld::Arc3P(const TVektor &P1, const TVektor &P2, const TVektor &P3)
{
    TVektor M;
    Extended R = 0;
    Extended W = 0;
    // Any result other than 1 gives no arc to draw, and the call then has no effect.
    if (BogenAus3Punkten(P1, P2, P3, M, R, W) == 1)
        Arc(M, P1, W);
}

void TRealWorld::Circle(const TVektor &PM, Extended R)
{
    if (!FCanvas)
        return;
    TUpdateLock Lock(*this);
    QPoint A;
    QPoint B;
    QPoint C;
    // The canvas draws the circle itself only if its centre and two opposite corners of its square
    // can be mapped. A larger or more distant circle goes to Arc as a full turn, which can be
    // clipped.
    if (RealToWindow(PM + TVektor { R, R, 0 }, A) && RealToWindow(PM - TVektor { R, R, 0 }, B)
        && RealToWindow(PM, C)) {
        const int D = RoundPixel(R * FScale);
        const int Cx = C.x();
        const int Cy = C.y();
        if (D >= 1) {
            // The right and bottom edges get one pixel more, so that the circle is symmetrical
            // about its centre pixel and 2 D + 1 pixels wide.
            FCanvas->Ellipse(Cx - D, Cy - D, Cx + D + 1, Cy + D + 1);
        } else {
            // A radius that rounds to 0 pixels would vanish, so a cross of five pixels marks the
            // place.
            const TColor Color = FCanvas->Pen().Color;
            FCanvas->SetPixel(Cx, Cy, Color);
            FCanvas->SetPixel(Cx - 1, Cy, Color);
            FCanvas->SetPixel(Cx + 1, Cy, Color);
            FCanvas->SetPixel(Cx, Cy - 1, Color);
            FCanvas->SetPixel(Cx, Cy + 1, Color);
        }
        return;
    }
    Arc(PM, PM + TVektor { R, 0, 0 }, 2 * Pi);
}

// --- Elliptic arcs
// ---------------------------------------------------------------------------------------

void TRealWorld::DrawEllPiece(
    const TVektor &Pm, const TVektor &Fa, const TVektor &Fb, Extended T0, Extended Dt)
{
    // T is the parameter of the ellipse and not an angle in the world: T = 0 gives Pm + Fa and T =
    // Pi/2 gives Pm + Fb. The two vectors need not be perpendicular.
    const auto At = [&](Extended T) { return Pm + Fa * std::cos(T) + Fb * std::sin(T); };
    QPoint P;
    if (!RealToWindow(At(T0), P))
        return;
    // At least ten chords keep a short piece of a large ellipse round. Dt has to be positive;
    // EllArc and ClipEllArc see to that.
    const int N = std::max(10, RoundPixel(Dt * ChordsPerTurn / (2 * Pi)));
    FCanvas->MoveTo(P.x(), P.y());
    // A point that cannot be mapped is skipped, as arcs do: raising here would end
    // the whole paint.
    for (int K = 1; K < N; ++K) {
        if (RealToWindow(At(T0 + Dt * K / N), P))
            FCanvas->LineTo(P.x(), P.y());
    }
    if (RealToWindow(At(T0 + Dt), P))
        FCanvas->LineTo(P.x(), P.y());
}

void TRealWorld::ClipEllArc(
    const TVektor &Pm, const TVektor &Fa, const TVektor &Fb, Extended T0, Extended Dt)
{
    // In the ellipse's own coordinates (u, v) the ellipse is the unit circle; the
    // sides are cut with it there and tested for inside in world coordinates.
    const auto World = [&](Extended T) { return Pm + Fa * std::cos(T) + Fb * std::sin(T); };
    const auto Uv = [&](const TVektor &P, TVektor &Q) {
        Extended U = 0;
        Extended V = 0;
        const bool Ok = ZerlegeVektor(P - Pm, Fa, Fb, U, V);
        Q = { U, V, 0 };
        return Ok;
    };
    const Extended Reach = 2 * Laenge2D(Fa + Fb);
    std::vector<TEllPiece> Pieces { { T0, Dt } };
    for (int Side = 0; Side < 4 && !Pieces.empty(); ++Side) {
        TVektor A;
        TVektor B;
        SideSegment(Side, Pm, Reach, A, B);
        TVektor Au;
        TVektor Bu;
        if (!Uv(A, Au) || !Uv(B, Bu))
            return;
        std::vector<TEllPiece> Next;
        for (const TEllPiece &Piece : Pieces) {
            const TVektor S { std::cos(Piece.T0), std::sin(Piece.T0), 0 };
            // A full turn must end exactly where it starts to count as a full circle.
            const TVektor E = Piece.Dt >= 2 * Pi - 1e-12L
                ? S
                : TVektor { std::cos(Piece.T0 + Piece.Dt), std::sin(Piece.T0 + Piece.Dt), 0 };
            TVektor X1;
            TVektor X2;
            int Anzahl = 0;
            // The circle is the unit circle about the origin here, so the tolerance is relative to
            // the size of the ellipse and not in world units.
            const int N
                = SchnittStreckeBogen(Au, Bu, S, E, NullVektor, 1, Piece.Dt, 1e-9L, X1, X2, Anzahl);
            // Split at the crossings and keep the parts whose middle lies inside: in the
            // ellipse's coordinates the frame may be mirrored, so the chord rule of
            // circular arcs does not carry over.
            std::vector<Extended> Cuts;
            for (int I = 0; I < N; ++I) {
                const TVektor &X = I == 0 ? X1 : X2;
                // The cut is expressed as the distance from the start of the piece. atan2 jumps at
                // Pi, so full turns are added: with T0 = 3 and a crossing at -3 the difference of
                // -6 becomes about 0.283.
                Extended D = std::atan2(X.y, X.x) - Piece.T0;
                while (D < 0)
                    D += 2 * Pi;
                while (D > 2 * Pi)
                    D -= 2 * Pi;
                // Crossings at either end of the piece would only split off empty parts, so they
                // are not used.
                if (D > 1e-9L && D < Piece.Dt - 1e-9L)
                    Cuts.push_back(D);
            }
            std::sort(Cuts.begin(), Cuts.end());
            Extended From = 0;
            // The end of the piece closes the last section. It may be added after sorting, because
            // the cuts kept above are smaller than it.
            Cuts.push_back(Piece.Dt);
            for (const Extended To : Cuts) {
                // Between neighbouring cuts the curve stays on one side, so one point in the
                // middle speaks for the section. For a full turn from T0 = 0 with cuts at 1 and 2,
                // the points tested are at 0.5, 1.5 and about 4.14. Without cuts the whole piece
                // is judged at its middle.
                if (To - From > 1e-12L && InsideSide(Side, World(Piece.T0 + (From + To) / 2)))
                    Next.push_back({ Piece.T0 + From, To - From });
                From = To;
            }
        }
        Pieces.swap(Next);
    }
    for (const TEllPiece &Piece : Pieces)
        DrawEllPiece(Pm, Fa, Fb, Piece.T0, Piece.Dt);
}

void TRealWorld::EllArc(const TVektor &Pm, const TVektor &Fa, const TVektor &Fb, const TVektor &P1,
    const TVektor &P2, bool Clockwise)
{
    if (!FCanvas)
        return;
    // The pieces are drawn with growing parameter only, so a clockwise arc is the same curve with
    // its ends exchanged.
    TVektor A = P1;
    TVektor B = P2;
    if (Clockwise)
        std::swap(A, B);
    QPoint Q1;
    QPoint Q2;
    if (!RealToWindow(A, Q1) || !RealToWindow(B, Q2))
        return;
    Extended U1 = 0;
    Extended V1 = 0;
    Extended U2 = 0;
    Extended V2 = 0;
    // If Fa and Fb do not span the plane there is no parameter to compute, and the straight line
    // between the ends is drawn instead.
    if (!ZerlegeVektor(A - Pm, Fa, Fb, U1, V1) || !ZerlegeVektor(B - Pm, Fa, Fb, U2, V2)) {
        FCanvas->MoveTo(Q1.x(), Q1.y());
        FCanvas->LineTo(Q2.x(), Q2.y());
        return;
    }
    const Extended T1 = std::atan2(V1, U1);
    Extended T2 = std::atan2(V2, U2);
    // The end must lie beyond the start: T1 = 3 and T2 = -3 give an end of about 3.283 and a span
    // of 0.283. Equal ends give a full turn, which Ellipse relies on; a test with T2 < T1 would
    // draw nothing for it.
    if (!(T2 > T1))
        T2 += 2 * Pi;
    if (!FClipping) {
        DrawEllPiece(Pm, Fa, Fb, T1, T2 - T1);
        return;
    }
    UpdateFramedPort();
    ClipEllArc(Pm, Fa, Fb, T1, T2 - T1);
}

void TRealWorld::Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb)
{
    // The same point as start and end stands for the full turn.
    EllArc(PM, Fa, Fb, PM + Fa, PM + Fa, false);
}

// --- Rectangles, markers, text
// ---------------------------------------------------------------------------

bool TRealWorld::ClipRect(const TFRect &R, TPixelRect &Rect)
{
    TFRect A = Ordered(R);
    if (FClipping) {
        UpdateFramedPort();
        const TFRect &F = FFramedPort;
        // A rectangle wholly beyond one side is dropped; one that just touches the frame is kept.
        // Cutting before mapping lets a rectangle far larger than the screen limit still be drawn.
        if (A.P2.x < F.P1.x || A.P1.x > F.P2.x || A.P2.y < F.P1.y || A.P1.y > F.P2.y)
            return false;
        A.P1.x = std::max(A.P1.x, F.P1.x);
        A.P1.y = std::max(A.P1.y, F.P1.y);
        A.P2.x = std::min(A.P2.x, F.P2.x);
        A.P2.y = std::min(A.P2.y, F.P2.y);
    }
    QPoint Q1;
    QPoint Q2;
    if (!RealToWindow(A.P1, Q1) || !RealToWindow(A.P2, Q2))
        return false;
    // A negated axis exchanges the pixel corners, so they are sorted again after mapping.
    Rect = { std::min(Q1.x(), Q2.x()), std::min(Q1.y(), Q2.y()), std::max(Q1.x(), Q2.x()),
        std::max(Q1.y(), Q2.y()) };
    return true;
}

void TRealWorld::Rectangle(const TFRect &R)
{
    TPixelRect P;
    if (FCanvas && ClipRect(R, P))
        FCanvas->Rectangle(P.Left, P.Top, P.Right + 1, P.Bottom + 1);
}

void TRealWorld::Rectangle(const TVektor &P1, const TVektor &P2)
{
    Rectangle(TFRect { P1, P2 });
}

void TRealWorld::Rectangle(Extended X1, Extended Y1, Extended X2, Extended Y2)
{
    Rectangle(TVektor { X1, Y1, 0 }, TVektor { X2, Y2, 0 });
}

void TRealWorld::Marker(const TVektor &P)
{
    QPoint Q;
    // The marker is given in pixels, two to each side of the point, so it keeps its size at any
    // zoom.
    if (FCanvas && RealToWindow(P, Q))
        FCanvas->Rectangle(Q.x() - 2, Q.y() - 2, Q.x() + 3, Q.y() + 3);
}

void TRealWorld::DrawText(const QString &Text, const TVektor &Position, TColor FontColor,
    TColor BackColor, int HorzAlign, int VertAlign, TFRect &TextRect)
{
    if (Text.isEmpty() || !FCanvas)
        return;
    TUpdateLock Lock(*this);
    // Set before the mapping is tried, so that a text whose point cannot be mapped reports an
    // empty rectangle at its position. With an empty text or no canvas TextRect is left as passed.
    TextRect = { Position, Position };
    QPoint Q;
    if (!RealToWindow(Position, Q))
        return;
    if (BackColor == clNone) {
        FCanvas->Brush().Style = bsClear;
    } else {
        FCanvas->Brush().Style = bsSolid;
        FCanvas->Brush().Color = BackColor;
    }
    FCanvas->Font().Color = FontColor;
    const QSize Size = FCanvas->TextExtent(Text);
    int X = Q.x();
    int Y = Q.y();
    // The codes differ between the directions: horizontally 1 ends the text at the point and 2
    // centres it, vertically 1 centres it and 2 puts it above. A text 40 wide at X = 100 starts at
    // 60 for HorzAlign 1, at 80 for 2 and at 100 otherwise.
    if (HorzAlign == 1)
        X -= Size.width();
    else if (HorzAlign == 2)
        X -= Size.width() / 2;
    if (VertAlign == 1)
        Y -= Size.height() / 2;
    else if (VertAlign == 2)
        Y -= Size.height();
    // A text whose point lies in the drawing is kept whole inside it: near an edge it
    // moves in instead of being cut off (the name of a hole at the workpiece's edge in
    // a small view). A text wider than the drawing starts at its left edge.
    if (Q.x() >= FLeft && Q.x() < FRight && Q.y() >= FTop && Q.y() < FBottom) {
        X = std::max(FLeft + 1, std::min(X, FRight - 1 - Size.width()));
        Y = std::max(FTop + 1, std::min(Y, FBottom - 1 - Size.height()));
    }
    // A QRect made from two points includes both, so the box leaves one pixel around the text on
    // each side. TextRect below goes one pixel further, to the outer edge of the last pixels.
    const QRect Box(QPoint(X - 1, Y - 1), QPoint(X + Size.width(), Y + Size.height()));
    if (BackColor != clNone)
        FCanvas->FillRect(Box);
    FCanvas->TextOut(X, Y, Text);
    TextRect = { WindowToReal(QPoint(X - 1, Y - 1)),
        WindowToReal(QPoint(X + Size.width() + 1, Y + Size.height() + 1)) };
    NormalizeFRect(TextRect);
}

void ForEachRasterLine(Extended Start, Extended Min, Extended Max, Extended Step, int MajorEvery,
    const std::function<void(Extended Pos, bool Major)> &Line)
{
    // Runs upwards from Start and then downwards, so Start itself is passed to Line twice, and
    // without a test against Min and Max. With Start 0, limits -20 and 20, Step 10 and MajorEvery
    // 2 the positions are 0, 10, 20 and 0, -10, -20, with 0, 20 and -20 major.
    for (const Extended Dir : { Extended(1), Extended(-1) }) {
        Extended Pos = Start;
        for (int K = 0;; ++K) {
            Line(Pos, MajorEvery >= 1 && K % MajorEvery == 0);
            // A step of 0 would never leave Start, so each direction ends after one line. The
            // limit on K below ends a raster whose step is tiny against its range.
            if (Step == 0)
                break;
            Pos += Dir * Step;
            if (Pos < Min || Pos > Max || K > 100000)
                break;
        }
    }
}

void TRealWorld::DrawRaster(const TVektor &Offset, const TFRect &R0, Extended StepX, Extended StepY,
    int MajorEveryX, int MajorEveryY, TColor Color, TColor MajorColor)
{
    if (!FCanvas)
        return;
    TFRect R = { R0.P1 + Offset, R0.P2 + Offset };
    NormalizeFRect(R);
    FCanvas->Pen().Style = psSolid;
    // The line through Offset is drawn twice; in copy mode this leaves no trace, whereas an
    // inverting mode would erase it. The pen keeps these settings and the last colour afterwards.
    FCanvas->Pen().Mode = pmCopy;
    ForEachRasterLine(Offset.x, R.P1.x, R.P2.x, StepX, MajorEveryX, [&](Extended X, bool Major) {
        FCanvas->Pen().Color = Major ? MajorColor : Color;
        Line({ X, R.P1.y, 0 }, { X, R.P2.y, 0 });
    });
    ForEachRasterLine(Offset.y, R.P1.y, R.P2.y, StepY, MajorEveryY, [&](Extended Y, bool Major) {
        FCanvas->Pen().Color = Major ? MajorColor : Color;
        Line({ R.P1.x, Y, 0 }, { R.P2.x, Y, 0 });
    });
}

void TRealWorld::DrawNullpunkt(const TVektor &P, bool White)
{
    QPoint Q;
    if (!FCanvas || !RealToWindow(P, Q))
        return;
    const int X = Q.x();
    const int Y = Q.y();
    TEkPen &Pn = FCanvas->Pen();
    TEkBrush &Br = FCanvas->Brush();
    Pn.Color = White ? clWhite : clBlack;
    Pn.Style = psSolid;
    Pn.Mode = pmCopy;
    Pn.Width = 1;
    Br.Style = bsClear;
    FCanvas->Ellipse(X - 5, Y - 5, X + 6, Y + 6);
    // The brush colour is put back after the two filled quarters. The pen keeps the colour, style,
    // mode and width set above.
    const TColor SavedColor = Br.Color;
    Br.Color = Pn.Color;
    Br.Style = bsSolid;
    // The last four arguments name points on the two bounding rays: up and left for the first
    // quarter, down and right for the second, so the filled quarters lie opposite each other.
    FCanvas->Pie(X - 5, Y - 5, X + 6, Y + 6, X, Y - 10, X - 10, Y);
    FCanvas->Pie(X - 5, Y - 5, X + 6, Y + 6, X, Y + 10, X + 10, Y);
    Br.Color = SavedColor;
    Br.Style = bsClear;
    // LineTo leaves out its end pixel, hence + 7: the stroke covers Y - 6 to Y + 6 and is
    // symmetrical about the centre.
    FCanvas->MoveTo(X, Y - 6);
    FCanvas->LineTo(X, Y + 7);
    FCanvas->MoveTo(X - 6, Y);
    FCanvas->LineTo(X + 7, Y);
}

void TRealWorld::DrawNullpunkt(const ICoordinate &C, bool White)
{
    DrawNullpunkt(CoordinateToVektor(C), White);
}

// --- Clip panel, back buffer, dragging
// ---------------------------------------------------------------------

bool TRealWorld::SetClipPanel(const TFRect &R)
{
    TPixelRect P;
    const bool Result = ClipRect(R, P);
    // The QRect includes its second corner, so 1 is taken off to leave out the right and bottom
    // edge pixels of P.
    if (Result && FCanvas)
        FCanvas->IntersectClipRect(QRect(QPoint(P.Left, P.Top), QPoint(P.Right - 1, P.Bottom - 1)));
    return Result;
}

void TRealWorld::ResetClipPanel()
{
    if (FCanvas)
        FCanvas->ResetClip();
}

void TRealWorld::SetBackGroundDrawing(bool Value)
{
    if (Value) {
        // Calls with True may nest; only the first one sets up the buffer. Without a canvas the
        // call is still counted, so that the matching False finds its partner.
        if (FBackGroundDrawing++ > 0 || !FCanvas)
            return;
        FBackBufferImage = FCanvas->CopyImage(QRect(0, 0, Width(), Height()));
        // The buffer canvas paints on the member image, which therefore has to outlive it. It
        // starts with the present tools, so drawing goes on with the same settings.
        auto Buffer = std::make_unique<TEkPainterCanvas>(&FBackBufferImage);
        Buffer->Pen() = FCanvas->Pen();
        Buffer->Brush() = FCanvas->Brush();
        Buffer->Font() = FCanvas->Font();
        FOrgCanvas = FCanvas;
        FBackBuffer = std::move(Buffer);
        FCanvas = FBackBuffer.get();
        return;
    }
    // A False without a matching True is ignored.
    if (FBackGroundDrawing == 0)
        return;
    if (--FBackGroundDrawing > 0 || !FBackBuffer)
        return;
    FBackBuffer.reset(); // ends painting on the image
    // The former canvas returns with the tools it had when the buffer was set up; settings made on
    // the buffer canvas go with it.
    FCanvas = FOrgCanvas;
    FOrgCanvas = nullptr;
    if (FCanvas)
        FCanvas->DrawImage(QPoint(0, 0), FBackBufferImage);
    FBackBufferImage = QImage();
}

void TRealWorld::SetDragging(bool Value)
{
    if (Value == FDragging || !FCanvas)
        return;
    if (Value) {
        FSavePn = FCanvas->Pen();
        FSaveBr = FCanvas->Brush();
        FSaveFt = FCanvas->Font();
        // With pmNotXor, drawing the same figure a second time restores the pixels beneath it, so
        // a drag figure can be moved without repainting.
        FCanvas->Pen() = TEkPen { clBlack, psSolid, pmNotXor, 1 };
        FCanvas->Brush().Style = bsClear;
    } else {
        // The saved tools include whatever was set through Pen, Brush and Font during the drag.
        FCanvas->Pen() = FSavePn;
        FCanvas->Brush() = FSaveBr;
        FCanvas->Font() = FSaveFt;
    }
    FDragging = Value;
}

#pragma once
// The 2D drawing surface of the system: maps world coordinates (millimetres, Z
// ignored) onto a pixel rectangle of a canvas and draws clipped lines, arcs,
// circles, elliptic arcs, polygons, rectangles, markers, texts, a raster and the
// origin symbol. It keeps a zoom stack of world windows, converts pixels to world
// points for mouse handling, and can redirect its drawing into a back buffer.
//
// The owner (a view, a printer routine, a job-list drawer) creates and frees it; the
// IRealWorld it hands out does not keep it alive. Pixel coordinates are rounded to
// the nearest integer with halves to even.

#include "Geometry/EkCanvas.h"
#include "Geometry/EkRealWorldTypes.h"

#include <QImage>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

class ICoordinate;

using TPointArray = std::vector<QPoint>;

// The lines of a raster in one direction: two runs from Start, by Step towards Max and by
// -Step towards Min. Each run takes the line at Start, stops after it when Step is zero,
// and goes on while the position stays within Min..Max. The K-th line of a run (K = 0 at
// Start) is a main line when MajorEvery is at least 1 and divides K.
void ForEachRasterLine(Extended Start, Extended Min, Extended Max, Extended Step, int MajorEvery,
    const std::function<void(Extended Pos, bool Major)> &Line);

// A snapshot of a surface's pen, brush and font (SaveStatus / RestoreStatus).
class TRealWorldStatus : public TEkInterfacedObject
{
public:
    TRealWorldStatus(const TEkPen &APen, const TEkBrush &ABrush, const TEkFont &AFont)
        : Pen(APen)
        , Brush(ABrush)
        , Font(AFont)
    {
    }
    TEkPen Pen;
    TEkBrush Brush;
    TEkFont Font;
};

// X, Y, Z of a coordinate object, and the other way round.
TVektor CoordinateToVektor(const ICoordinate &C);
void VektorToCoordinate(ICoordinate &C, const TVektor &V);

// A pixel rectangle as its four edges; Right and Bottom lie just outside it.
struct TPixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TPixelRect &) const = default;
};

class TRealWorld : public virtual IRealWorld
{
public:
    using TChangedEvent = std::function<void()>;

    TRealWorld();
    ~TRealWorld() override;
    TRealWorld(const TRealWorld &) = delete;
    TRealWorld &operator=(const TRealWorld &) = delete;

    // --- IRealWorld ---
    void Marker(const TVektor &P) override;
    void Line(const TVektor &P1, const TVektor &P2) override;
    void Polygon(std::span<const TVektor> Points) override;
    void Polyline(std::span<const TVektor> Points) override;
    void Arc(const TVektor &PM, const TVektor &P1, Extended Phi) override;
    void Arc3P(const TVektor &P1, const TVektor &P2, const TVektor &P3) override;
    void Circle(const TVektor &PM, Extended R) override;
    void Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb) override;
    void EllArc(const TVektor &Pm, const TVektor &Fa, const TVektor &Fb, const TVektor &P1,
        const TVektor &P2, bool Clockwise) override;
    Extended GetScale() override { return FScale; }
    TColor GetForcedColor() override { return FForcedColor; }
    void SetForcedColor(TColor Value) override { FForcedColor = Value; }
    // Inside an update bracket only marks the change; otherwise fires OnChanged.
    void Changed() override;
    bool SetClipPanel(const TFRect &R) override;
    void ResetClipPanel() override;
    void RestoreStatus(const std::shared_ptr<IInterface> &Status) override;
    std::shared_ptr<IInterface> SaveStatus() override;
    void SetBrush(TColor Color, TBrushStyle Style) override;
    void SetPen(TColor Color, TPenStyle Style, int Width) override;

    // --- Update bracket ---
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // --- Canvas and tools ---
    TEkCanvas *Canvas() const { return FCanvas; }
    void SetCanvas(TEkCanvas *Value) { FCanvas = Value; }
    // The screen position of the pixel rectangle's origin (a view's client origin);
    // bounds which pixels count as mappable.
    QPoint ScreenOrigin() const { return FScreenOrigin; }
    void SetScreenOrigin(const QPoint &Value) { FScreenOrigin = Value; }
    // The canvas's tools, or the caller's saved tools while dragging.
    TEkPen &Pen();
    TEkBrush &Brush();
    TEkFont &Font();

    // --- Mapping ---
    void SetDrawRect(const TPixelRect &R);
    void SetWidthHeight(int W, int H);
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FRight - FLeft; }
    int Height() const { return FBottom - FTop; }
    int OfsX() const { return FOfsX; }
    int OfsY() const { return FOfsY; }
    TVektor WindowToReal(const QPoint &P) const;
    // False (P unchanged) when the point lies 10000 or more pixels off the screen.
    bool RealToWindow(const TVektor &V, QPoint &P) const;
    bool SetVisibleX(Extended Min, Extended Max);
    bool SetVisibleY(Extended Min, Extended Max);

    const TFRect &ViewPort() const { return FViewPort; }
    bool SetViewPort(const TFRect &R) { return ApplyViewPort(R); }
    const TFRect &VisiblePort() const { return FVisiblePort; }
    const TFRect &FramedPort() const { return FFramedPort; }
    const TFRect &FullRange() const { return FFullRange; }
    const TFRect &RealRange() const { return FRange; }
    // Stores the range with ordered corners and zooms to all.
    void SetRealRange(const TFRect &R);
    const TVektor &Offset() const { return FOffset; }
    void SetOffset(const TVektor &V)
    {
        FOffset = V;
        FFramedMargin = -1;
    }
    Extended ZoomFaktor() const { return FZoom; }
    Extended Scale() const { return FScale; }
    Extended Unscale() const { return FScale1; }
    bool NegX() const { return FNegX; }
    bool NegY() const { return FNegY; }
    void SetNegX(bool V)
    {
        FNegX = V;
        FFramedMargin = -1;
    }
    void SetNegY(bool V)
    {
        FNegY = V;
        FFramedMargin = -1;
    }
    bool Clipping() const { return FClipping; }
    void SetClipping(bool V) { FClipping = V; }
    void SetOnChanged(TChangedEvent E) { FOnChanged = std::move(E); }

    // --- Zoom ---
    void ZoomIn(const TFRect &R);
    void ZoomIn(const TVektor &P1, const TVektor &P2);
    void ZoomIn(Extended X1, Extended Y1, Extended X2, Extended Y2);
    // The pixel forms are named apart, so that integer world coordinates never
    // pick a pixel overload by accident.
    void ZoomInPixels(const QPoint &P1, const QPoint &P2);
    void ZoomInPixels(const TPixelRect &R);
    void ZoomInPixels(int Left, int Top, int Right, int Bottom);
    void ZoomOut();
    void ZoomAll();
    bool ZoomOutEnabled() const { return !FStack.empty(); }
    bool IsNullRange() const;

    // --- Drawing ---
    void MoveTo(const TVektor &P) { FAktP = P; }
    void LineTo(const TVektor &P);
    void MoveRel(Extended dX, Extended dY);
    void LineRel(Extended dX, Extended dY);
    // The segment clipped to the framed port (with Clipping) and mapped to pixels.
    bool ClipLine(const TVektor &P1, const TVektor &P2, QPoint &T1, QPoint &T2);
    // R clipped to the framed port (with Clipping) and mapped; Rect ordered.
    bool ClipRect(const TFRect &R, TPixelRect &Rect);
    void MakePointArray(std::span<const TVektor> Vektors, TPointArray &Points) const;
    void Bezier(std::span<const TVektor> Points);
    void Rectangle(const TFRect &R);
    void Rectangle(const TVektor &P1, const TVektor &P2);
    void Rectangle(Extended X1, Extended Y1, Extended X2, Extended Y2);
    // HorzAlign 0 left, 1 right, 2 centre; VertAlign 0 top, 1 centre, 2 bottom. A text
    // whose position lies in the drawing rectangle is moved wholly into it where the
    // alignment would cut it off at an edge.
    void DrawText(const QString &Text, const TVektor &Position, TColor FontColor, TColor BackColor,
        int HorzAlign, int VertAlign, TFRect &TextRect);
    void DrawRaster(const TVektor &Offset, const TFRect &R, Extended StepX, Extended StepY,
        int MajorEveryX, int MajorEveryY, TColor Color, TColor MajorColor);
    void DrawNullpunkt(const TVektor &P, bool White);
    void DrawNullpunkt(const ICoordinate &C, bool White);

    // --- Back buffer and rubber band ---
    bool BackGroundDrawing() const { return FBackGroundDrawing > 0; }
    void SetBackGroundDrawing(bool Value);
    bool Dragging() const { return FDragging; }
    void SetDragging(bool Value);

    // The clipping rectangle recomputed from the current pen width.
    void UpdateFramedPort();

private:
    struct TArcPiece {
        TVektor S;
        Extended W;
    };
    struct TEllPiece {
        Extended T0;
        Extended Dt;
    };

    bool UpdateMapping();
    bool ApplyViewPort(const TFRect &R);
    bool InScreenRange(Extended X, Extended Y) const;
    void MapRaw(const TVektor &V, Extended &X, Extended &Y) const;
    void LineToPixel(const QPoint &P);
    void ClipPolygon(TVektorDynArray &Points) const;
    void DrawArcPiece(const TVektor &PM, const TVektor &S, Extended W);
    void ClipArc(const TVektor &PM, Extended R, const TVektor &S, Extended W);
    void DrawEllPiece(
        const TVektor &Pm, const TVektor &Fa, const TVektor &Fb, Extended T0, Extended Dt);
    void ClipEllArc(
        const TVektor &Pm, const TVektor &Fa, const TVektor &Fb, Extended T0, Extended Dt);
    // The frame side k (0 left, 1 top, 2 right, 3 bottom) as a segment around C
    // reaching Reach beyond it, directed counter-clockwise around the frame.
    void SideSegment(int Side, const TVektor &C, Extended Reach, TVektor &A, TVektor &B) const;
    bool InsideSide(int Side, const TVektor &P) const;

    TChangedEvent FOnChanged;
    QPoint FScreenOrigin;
    TEkCanvas *FOrgCanvas = nullptr;
    TEkCanvas *FCanvas = nullptr;
    QImage FBackBufferImage;
    std::unique_ptr<TEkPainterCanvas> FBackBuffer;
    bool FClipping = true;
    bool FChanged = false;
    int FUpdateCount = 0;
    int FBackGroundDrawing = 0;
    TFRect FViewPort;
    TFRect FVisiblePort;
    TFRect FFramedPort;
    int FFramedMargin = -1; // the margin FFramedPort was computed with
    TFRect FFullRange;
    TFRect FRange;
    TVektor FOffset;
    TVektor FAktP;
    Extended FZoom = 1;
    Extended FScale = 1;
    Extended FScale1 = 1;
    bool FNegX = false;
    bool FNegY = true;
    int FLeft = 0;
    int FTop = 0;
    int FRight = 0;
    int FBottom = 0;
    int FOfsX = 0;
    int FOfsY = 0;
    std::vector<TFRect> FStack;
    TEkPen FSavePn;
    TEkBrush FSaveBr;
    TEkFont FSaveFt;
    // The tools without a canvas, so that SetPen and friends always have a target.
    TEkPen FNoCanvasPen;
    TEkBrush FNoCanvasBrush;
    TEkFont FNoCanvasFont;
    bool FDragging = false;
    TColor FForcedColor = clNone;
};

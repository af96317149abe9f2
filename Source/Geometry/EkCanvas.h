#pragma once
// The pixel device the drawing surfaces paint on: pen, brush and font as plain values
// and the few drawing operations the surfaces need, with the rectangle and line
// conventions the surfaces were designed for (a box's right and bottom edge lie
// outside it, a line leaves out its end pixel). TEkPainterCanvas paints through a
// QPainter onto any paint device; tests may record the calls instead.

#include "Common/EkColors.h"
#include "Geometry/EkKonturen.h" // TPenStyle, TBrushStyle

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <span>
#include <vector>

// How the pen combines with what is already there: copy, or "not xor" so that
// drawing the same figure twice restores the pixels (rubber bands). Not xor works
// only on raster images; a view puts its rubber band on an image overlay.
enum TPenMode : quint8 { pmCopy, pmNotXor };

// Round to the nearest integer, halves to even, as every pixel computation does.
int RoundPixel(Extended X);

struct TEkPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    int Width = 1;
    bool operator==(const TEkPen &) const = default;
};

struct TEkBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    bool operator==(const TEkBrush &) const = default;
};

struct TEkFont {
    TColor Color = clBlack;
    QFont Font;
    bool operator==(const TEkFont &) const = default;
};

class TEkCanvas
{
public:
    TEkCanvas() = default;
    TEkCanvas(const TEkCanvas &) = delete;
    TEkCanvas &operator=(const TEkCanvas &) = delete;
    virtual ~TEkCanvas() = default;

    TEkPen &Pen() { return FPen; }
    TEkBrush &Brush() { return FBrush; }
    TEkFont &Font() { return FFont; }
    const TEkPen &Pen() const { return FPen; }
    const TEkBrush &Brush() const { return FBrush; }
    const TEkFont &Font() const { return FFont; }

    void MoveTo(int X, int Y) { FPenPos = QPoint(X, Y); }
    QPoint PenPos() const { return FPenPos; }
    // A line from the pen position to (X, Y), the end pixel left out; moves the pen.
    void LineTo(int X, int Y);

    virtual void DrawLine(const QPoint &A, const QPoint &B) = 0;
    virtual void SetPixel(int X, int Y, TColor Color) = 0;
    // The box (X1, Y1)-(X2, Y2) holds the figure without its right and bottom edge;
    // filled with the brush, outlined with the pen.
    virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
    virtual void Rectangle(int X1, int Y1, int X2, int Y2) = 0;
    // The sector of the ellipse in the box counter-clockwise from the radial through
    // (X3, Y3) to the radial through (X4, Y4).
    virtual void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) = 0;
    // The arc of the ellipse in the box, counter-clockwise between the same radials.
    virtual void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) = 0;
    virtual void FillRect(const QRect &R) = 0;
    virtual void Polygon(std::span<const QPoint> Points) = 0;
    virtual void Polyline(std::span<const QPoint> Points) = 0;
    virtual void PolyBezier(std::span<const QPoint> Points) = 0;
    virtual QSize TextExtent(const QString &Text) = 0;
    // The text with its top-left corner at (X, Y), on the brush unless it is clear.
    virtual void TextOut(int X, int Y, const QString &Text) = 0;
    // Narrows the clip region to R; ResetClip removes any clip region.
    virtual void IntersectClipRect(const QRect &R) = 0;
    virtual void ResetClip() = 0;
    // The pixels of R (a back buffer copies the screen before it draws), and the
    // pixels put back at a point.
    virtual QImage CopyImage(const QRect &R) = 0;
    virtual void DrawImage(const QPoint &At, const QImage &Image) = 0;

private:
    TEkPen FPen;
    TEkBrush FBrush;
    TEkFont FFont;
    QPoint FPenPos;
};

// Paints with an aliased QPainter on a paint device (a QImage in tests and back
// buffers, a widget in its paint event). The painter is active from construction
// to destruction.
//
// A view repaints tens of thousands of lines with one pen, each followed by its end
// pixel. Painting them one call at a time costs more in QPainter's per-call work than
// in the pixels, so solid one-pixel lines drawn in copy mode, and pixels set in their
// colour, are collected and painted together. The pixels are the same: every collected
// write puts the same opaque colour, so their order does not matter. Anything else
// drawn, a change of clip, the painter handed out and the end of the canvas paint the
// collected ones first; Flush does it on request (before reading the device).
class TEkPainterCanvas : public TEkCanvas
{
public:
    explicit TEkPainterCanvas(QPaintDevice *Device);
    ~TEkPainterCanvas() override;

    // The painter, with every collected line and pixel painted.
    QPainter &Painter()
    {
        Flush();
        return FPainter;
    }
    void Flush();

    void DrawLine(const QPoint &A, const QPoint &B) override;
    void SetPixel(int X, int Y, TColor Color) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void FillRect(const QRect &R) override;
    void Polygon(std::span<const QPoint> Points) override;
    void Polyline(std::span<const QPoint> Points) override;
    void PolyBezier(std::span<const QPoint> Points) override;
    QSize TextExtent(const QString &Text) override;
    void TextOut(int X, int Y, const QString &Text) override;
    void IntersectClipRect(const QRect &R) override;
    void ResetClip() override;
    QImage CopyImage(const QRect &R) override;
    void DrawImage(const QPoint &At, const QImage &Image) override;

private:
    // Brings the painter's pen, brush and composition in line with the canvas tools.
    void ApplyPen() { ApplyPen(Pen()); }
    void ApplyPen(const TEkPen &P);
    void ApplyBrush();
    void ApplyFont();
    static QPen MakePen(const TEkPen &P);
    // Whether lines of the pen may be collected: solid, one pixel, copy mode, opaque.
    bool Batchable(const TEkPen &P);
    bool SetPixelsDirectly();
    void Angles(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4, int &Start,
        int &Span) const;

    QPaintDevice *FDevice;
    QPainter FPainter;
    TEkPen FAppliedPen;
    TEkBrush FAppliedBrush;
    bool FPenValid = false;
    bool FBrushValid = false;
    bool FFontValid = false;
    TEkFont FAppliedFont;
    // The directions of lines in QCosmeticStroker's terms (bits) that a line from A
    // to B may be given.
    quint8 LineDirections(const QPoint &A, const QPoint &B) const;

    bool FOnImage;
    QRect FDeviceRect;
    // The directions the last line painted by the collected ones may have run in.
    quint8 FLastDirections = 0;
    // The collected lines with their guard lines, and pixels, all in FBatchPen's
    // colour.
    std::vector<QLine> FBatchLines;
    std::vector<QPoint> FBatchPixels;
    TEkPen FBatchPen;
    // The last pen asked about in Batchable, and the answer.
    TEkPen FCheckedPen;
    bool FCheckedValid = false;
    bool FCheckedBatchable = false;
};

#include "Geometry/EkCanvas.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <cmath>
#include <cstdlib>
#include <numbers>

int RoundPixel(Extended X)
{
    // lrint rounds in the default mode, to nearest with halves to even. Pixel values
    // are far inside double precision, and the double form is several times faster
    // than the 80-bit one on every drawn point.
    return static_cast<int>(std::lrint(static_cast<double>(X)));
}

void TEkCanvas::LineTo(int X, int Y)
{
    const QPoint To(X, Y);
    DrawLine(FPenPos, To);
    FPenPos = To;
}

// --- TEkPainterCanvas -----------------------------------------------------------------

TEkPainterCanvas::TEkPainterCanvas(QPaintDevice *Device)
    : FDevice(Device)
    , FOnImage(Device && Device->devType() == QInternal::Image)
    , FDeviceRect(FOnImage ? static_cast<QImage *>(Device)->rect() : QRect())
{
    FPainter.begin(Device);
    FPainter.setRenderHint(QPainter::Antialiasing, false);
}

TEkPainterCanvas::~TEkPainterCanvas()
{
    if (FPainter.isActive()) {
        Flush();
        FPainter.end();
    }
}

QPen TEkPainterCanvas::MakePen(const TEkPen &P)
{
    if (P.Style == psClear || P.Color == clNone)
        return QPen(Qt::NoPen);
    QPen Result(ColorToQColor(P.Color));
    // Width 0 and 1 are the one-pixel cosmetic pen.
    Result.setWidth(P.Width <= 1 ? 0 : P.Width);
    // A flat cap leaves out the end pixel of a line, as the surfaces expect.
    Result.setCapStyle(Qt::FlatCap);
    Result.setJoinStyle(Qt::MiterJoin);
    switch (P.Style) {
    case psDash:
        Result.setStyle(Qt::DashLine);
        break;
    case psDot:
    case psAlternate:
        Result.setStyle(Qt::DotLine);
        break;
    case psDashDot:
        Result.setStyle(Qt::DashDotLine);
        break;
    case psDashDotDot:
        Result.setStyle(Qt::DashDotDotLine);
        break;
    default:
        Result.setStyle(Qt::SolidLine);
        break;
    }
    return Result;
}

void TEkPainterCanvas::ApplyPen(const TEkPen &P)
{
    if (FPenValid && FAppliedPen == P)
        return;
    FPainter.setPen(MakePen(P));
    FPainter.setCompositionMode(P.Mode == pmNotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                   : QPainter::CompositionMode_SourceOver);
    FAppliedPen = P;
    FPenValid = true;
}

bool TEkPainterCanvas::Batchable(const TEkPen &P)
{
    if (FCheckedValid && FCheckedPen == P)
        return FCheckedBatchable;
    // Only where every collected write puts the same opaque colour: a dash pattern
    // or a wide pen may be drawn differently in one call, not xor is undone by a
    // second write, and a translucent colour blends once per write.
    // The guard lines that keep the pixels (see DrawLine) are invisible only on an
    // image.
    bool Result
        = FOnImage && P.Style == psSolid && P.Mode == pmCopy && P.Width <= 1 && P.Color != clNone;
    if (Result) {
        const QColor C = ColorToQColor(P.Color);
        Result = C.isValid() && C.alpha() == 255;
    }
    FCheckedPen = P;
    FCheckedBatchable = Result;
    FCheckedValid = true;
    return Result;
}

void TEkPainterCanvas::Flush()
{
    if (FBatchLines.empty() && FBatchPixels.empty())
        return;
    ApplyPen(FBatchPen); // copy mode
    if (!FBatchLines.empty()) {
        FPainter.drawLines(FBatchLines.data(), static_cast<int>(FBatchLines.size()));
        FBatchLines.clear();
        FLastDirections = 0;
    }
    if (!FBatchPixels.empty()) {
        if (!SetPixelsDirectly()) {
            // A cosmetic pen with its default cap sets exactly the pixel of each point.
            FPainter.setPen(QPen(ColorToQColor(FBatchPen.Color), 0));
            FPainter.drawPoints(FBatchPixels.data(), static_cast<int>(FBatchPixels.size()));
            FPenValid = false;
        }
        FBatchPixels.clear();
    }
}

bool TEkPainterCanvas::SetPixelsDirectly()
{
    // An opaque colour in copy mode replaces the pixel: on a 32-bit image painted
    // without a transform and clipped to at most one rectangle, the collected pixels
    // are written straight into the image, which costs a fraction of drawPoints.
    if (!FOnImage || !FPainter.deviceTransform().isIdentity())
        return false;
    auto *Image = static_cast<QImage *>(FDevice);
    const auto Format = Image->format();
    if ((Format != QImage::Format_RGB32 && Format != QImage::Format_ARGB32
            && Format != QImage::Format_ARGB32_Premultiplied)
        || !Image->isDetached())
        return false;
    QRect Bounds = Image->rect();
    if (FPainter.hasClipping()) {
        const QRegion Clip = FPainter.clipRegion();
        if (Clip.rectCount() > 1)
            return false;
        Bounds &= Clip.boundingRect();
    }
    const QRgb Value = ColorToQColor(FBatchPen.Color).rgba();
    uchar *Bits = Image->bits();
    const qsizetype Line = Image->bytesPerLine();
    for (const QPoint &P : FBatchPixels) {
        if (Bounds.contains(P))
            reinterpret_cast<QRgb *>(Bits + P.y() * Line)[P.x()] = Value;
    }
    return true;
}

void TEkPainterCanvas::ApplyBrush()
{
    if (FBrushValid && FAppliedBrush == Brush())
        return;
    const TEkBrush &B = Brush();
    if (B.Style == bsClear || B.Color == clNone) {
        FPainter.setBrush(Qt::NoBrush);
    } else {
        Qt::BrushStyle S = Qt::SolidPattern;
        switch (B.Style) {
        case bsHorizontal:
            S = Qt::HorPattern;
            break;
        case bsVertical:
            S = Qt::VerPattern;
            break;
        case bsFDiagonal:
            S = Qt::FDiagPattern;
            break;
        case bsBDiagonal:
            S = Qt::BDiagPattern;
            break;
        case bsCross:
            S = Qt::CrossPattern;
            break;
        case bsDiagCross:
            S = Qt::DiagCrossPattern;
            break;
        default:
            break;
        }
        FPainter.setBrush(QBrush(ColorToQColor(B.Color), S));
    }
    FAppliedBrush = B;
    FBrushValid = true;
}

void TEkPainterCanvas::ApplyFont()
{
    if (FFontValid && FAppliedFont == Font())
        return;
    FPainter.setFont(Font().Font);
    FAppliedFont = Font();
    FFontValid = true;
}

// Enough to take the per-call work off the lines, small enough to stay in the cache.
constexpr std::size_t BatchSize = 4096;

namespace
{

// The directions QCosmeticStroker tells lines apart by, as bits.
enum : quint8 { dTopToBottom = 1, dBottomToTop = 2, dLeftToRight = 4, dRightToLeft = 8 };

quint8 Opposite(quint8 Dirs)
{
    return quint8(((Dirs & 5) << 1) | ((Dirs & 10) >> 1));
}

} // namespace

quint8 TEkPainterCanvas::LineDirections(const QPoint &A, const QPoint &B) const
{
    // The engine calls a line vertical when it is steeper than 45 degrees, after
    // clipping it to the device; a clipped line or one at 45 degrees may go either way.
    const int Dx = B.x() - A.x();
    const int Dy = B.y() - A.y();
    const quint8 H = Dx > 0 ? dLeftToRight : Dx < 0 ? dRightToLeft : 0;
    const quint8 V = Dy > 0 ? dTopToBottom : Dy < 0 ? dBottomToTop : 0;
    const bool Inside = FDeviceRect.contains(A) && FDeviceRect.contains(B);
    if (!Inside || std::abs(Dx) == std::abs(Dy))
        return H | V;
    return std::abs(Dx) < std::abs(Dy) ? V : H;
}

void TEkPainterCanvas::DrawLine(const QPoint &A, const QPoint &B)
{
    const TEkPen &P = Pen();
    const bool Collecting = !FBatchLines.empty() || !FBatchPixels.empty();
    if (Collecting && !(P == FBatchPen))
        Flush();
    if (Batchable(P) && (!FBatchLines.empty() || FPainter.deviceTransform().isIdentity())) {
        FBatchPen = P;
        // One call of QPainter::drawLines is not the same as many calls of drawLine:
        // the raster engine remembers the direction of the last line it drew and
        // lengthens a line that runs the opposite way by a pixel. Where an earlier
        // line of the call may have run opposite to this one, a two-pixel guard line
        // just outside the image, running one of this line's ways, takes that memory
        // and draws nothing.
        const quint8 Dirs = LineDirections(A, B);
        if (FLastDirections & Opposite(Dirs)) {
            if (Dirs & dLeftToRight) {
                FBatchLines.emplace_back(0, -1, 2, -1);
                FLastDirections = dLeftToRight;
            } else if (Dirs & dRightToLeft) {
                FBatchLines.emplace_back(2, -1, 0, -1);
                FLastDirections = dRightToLeft;
            } else if (Dirs & dTopToBottom) {
                FBatchLines.emplace_back(-1, 0, -1, 2);
                FLastDirections = dTopToBottom;
            } else {
                FBatchLines.emplace_back(-1, 2, -1, 0);
                FLastDirections = dBottomToTop;
            }
        }
        FLastDirections |= Dirs;
        FBatchLines.emplace_back(A, B);
        if (FBatchLines.size() >= BatchSize)
            Flush();
        return;
    }
    Flush();
    ApplyPen();
    FPainter.drawLine(A, B);
}

void TEkPainterCanvas::SetPixel(int X, int Y, TColor Color)
{
    // A pixel in the collected lines' colour joins them (setting a pixel ignores the
    // pen mode, and the collected ones are all in copy mode).
    const bool Collecting = !FBatchLines.empty() || !FBatchPixels.empty();
    if (Collecting ? Color == FBatchPen.Color : Color == Pen().Color && Batchable(Pen())) {
        if (!Collecting)
            FBatchPen = Pen();
        FBatchPixels.emplace_back(X, Y);
        if (FBatchPixels.size() >= BatchSize)
            Flush();
        return;
    }
    Flush();
    const QColor C = ColorToQColor(Color);
    if (!C.isValid())
        return;
    // Setting a pixel ignores the pen mode.
    const auto Mode = FPainter.compositionMode();
    if (Mode == QPainter::CompositionMode_SourceOver) {
        FPainter.fillRect(QRect(X, Y, 1, 1), C);
        return;
    }
    FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter.fillRect(QRect(X, Y, 1, 1), C);
    FPainter.setCompositionMode(Mode);
}

void TEkPainterCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    Flush();
    ApplyPen();
    ApplyBrush();
    const QRect Box = QRect(QPoint(X1, Y1), QPoint(X2, Y2)).normalized();
    FPainter.drawEllipse(Box.adjusted(0, 0, -1, -1));
}

void TEkPainterCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    Flush();
    ApplyPen();
    ApplyBrush();
    const QRect Box = QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)).normalized();
    // drawRect with a one-pixel pen covers width + 1 pixels: shrink by one.
    if (FPainter.pen().style() == Qt::NoPen)
        FPainter.drawRect(Box);
    else
        FPainter.drawRect(Box.adjusted(0, 0, -1, -1));
}

void TEkPainterCanvas::Angles(
    int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4, int &Start, int &Span) const
{
    const double Cx = (X1 + X2) / 2.0;
    const double Cy = (Y1 + Y2) / 2.0;
    // Qt counts angles counter-clockwise on the screen, pixel Y down.
    const double A1 = std::atan2(-(Y3 - Cy), X3 - Cx) * 180.0 / std::numbers::pi;
    const double A2 = std::atan2(-(Y4 - Cy), X4 - Cx) * 180.0 / std::numbers::pi;
    double Sweep = A2 - A1;
    while (Sweep <= 0)
        Sweep += 360.0;
    Start = static_cast<int>(std::lround(A1 * 16));
    Span = static_cast<int>(std::lround(Sweep * 16));
}

void TEkPainterCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Flush();
    ApplyPen();
    ApplyBrush();
    int Start = 0;
    int Span = 0;
    Angles(X1, Y1, X2, Y2, X3, Y3, X4, Y4, Start, Span);
    const QRect Box = QRect(QPoint(X1, Y1), QPoint(X2, Y2)).normalized();
    FPainter.drawPie(Box.adjusted(0, 0, -1, -1), Start, Span);
}

void TEkPainterCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Flush();
    ApplyPen();
    int Start = 0;
    int Span = 0;
    Angles(X1, Y1, X2, Y2, X3, Y3, X4, Y4, Start, Span);
    const QRect Box = QRect(QPoint(X1, Y1), QPoint(X2, Y2)).normalized();
    FPainter.drawArc(Box.adjusted(0, 0, -1, -1), Start, Span);
}

void TEkPainterCanvas::FillRect(const QRect &R)
{
    Flush();
    const TEkBrush &B = Brush();
    if (B.Style == bsClear || B.Color == clNone)
        return;
    ApplyBrush();
    FPainter.fillRect(R, FPainter.brush());
}

void TEkPainterCanvas::Polygon(std::span<const QPoint> Points)
{
    Flush();
    ApplyPen();
    ApplyBrush();
    FPainter.drawPolygon(Points.data(), static_cast<int>(Points.size()));
}

void TEkPainterCanvas::Polyline(std::span<const QPoint> Points)
{
    Flush();
    ApplyPen();
    FPainter.drawPolyline(Points.data(), static_cast<int>(Points.size()));
}

void TEkPainterCanvas::PolyBezier(std::span<const QPoint> Points)
{
    Flush();
    if (Points.size() < 4)
        return;
    ApplyPen();
    QPainterPath Path(Points[0]);
    // Start point, then three points per segment.
    for (std::size_t i = 1; i + 2 < Points.size(); i += 3)
        Path.cubicTo(Points[i], Points[i + 1], Points[i + 2]);
    const QBrush Saved = FPainter.brush();
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawPath(Path);
    FPainter.setBrush(Saved);
}

QSize TEkPainterCanvas::TextExtent(const QString &Text)
{
    const QFontMetrics M(Font().Font, FDevice);
    return QSize(M.horizontalAdvance(Text), M.height());
}

void TEkPainterCanvas::TextOut(int X, int Y, const QString &Text)
{
    Flush();
    ApplyFont();
    const QSize Size = TextExtent(Text);
    FillRect(QRect(QPoint(X, Y), Size));
    const QFontMetrics M(Font().Font, FDevice);
    const QPen Saved = FPainter.pen();
    FPainter.setPen(ColorToQColor(Font().Color == clNone ? clBlack : Font().Color));
    FPainter.drawText(QPoint(X, Y + M.ascent()), Text);
    FPainter.setPen(Saved);
}

void TEkPainterCanvas::IntersectClipRect(const QRect &R)
{
    Flush();
    FPainter.setClipRect(R, FPainter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TEkPainterCanvas::ResetClip()
{
    Flush();
    FPainter.setClipping(false);
}

QImage TEkPainterCanvas::CopyImage(const QRect &R)
{
    Flush();
    if (auto *Image = dynamic_cast<QImage *>(FDevice))
        return Image->copy(R);
    QImage Result(R.size(), QImage::Format_ARGB32_Premultiplied);
    Result.fill(Qt::white);
    return Result;
}

void TEkPainterCanvas::DrawImage(const QPoint &At, const QImage &Image)
{
    Flush();
    const auto Mode = FPainter.compositionMode();
    FPainter.setCompositionMode(QPainter::CompositionMode_Source);
    FPainter.drawImage(At, Image);
    FPainter.setCompositionMode(Mode);
}

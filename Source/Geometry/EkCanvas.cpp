#include "Geometry/EkCanvas.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <cmath>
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
{
    FPainter.begin(Device);
    FPainter.setRenderHint(QPainter::Antialiasing, false);
}

TEkPainterCanvas::~TEkPainterCanvas()
{
    if (FPainter.isActive())
        FPainter.end();
}

QPen TEkPainterCanvas::MakePen() const
{
    const TEkPen &P = Pen();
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

void TEkPainterCanvas::ApplyPen()
{
    if (FPenValid && FAppliedPen == Pen())
        return;
    FPainter.setPen(MakePen());
    FPainter.setCompositionMode(Pen().Mode == pmNotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                       : QPainter::CompositionMode_SourceOver);
    FAppliedPen = Pen();
    FPenValid = true;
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

void TEkPainterCanvas::DrawLine(const QPoint &A, const QPoint &B)
{
    ApplyPen();
    FPainter.drawLine(A, B);
}

void TEkPainterCanvas::SetPixel(int X, int Y, TColor Color)
{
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
    ApplyPen();
    ApplyBrush();
    const QRect Box = QRect(QPoint(X1, Y1), QPoint(X2, Y2)).normalized();
    FPainter.drawEllipse(Box.adjusted(0, 0, -1, -1));
}

void TEkPainterCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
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
    ApplyPen();
    int Start = 0;
    int Span = 0;
    Angles(X1, Y1, X2, Y2, X3, Y3, X4, Y4, Start, Span);
    const QRect Box = QRect(QPoint(X1, Y1), QPoint(X2, Y2)).normalized();
    FPainter.drawArc(Box.adjusted(0, 0, -1, -1), Start, Span);
}

void TEkPainterCanvas::FillRect(const QRect &R)
{
    const TEkBrush &B = Brush();
    if (B.Style == bsClear || B.Color == clNone)
        return;
    ApplyBrush();
    FPainter.fillRect(R, FPainter.brush());
}

void TEkPainterCanvas::Polygon(std::span<const QPoint> Points)
{
    ApplyPen();
    ApplyBrush();
    FPainter.drawPolygon(Points.data(), static_cast<int>(Points.size()));
}

void TEkPainterCanvas::Polyline(std::span<const QPoint> Points)
{
    ApplyPen();
    FPainter.drawPolyline(Points.data(), static_cast<int>(Points.size()));
}

void TEkPainterCanvas::PolyBezier(std::span<const QPoint> Points)
{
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
    FPainter.setClipRect(R, FPainter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TEkPainterCanvas::ResetClip()
{
    FPainter.setClipping(false);
}

QImage TEkPainterCanvas::CopyImage(const QRect &R)
{
    if (auto *Image = dynamic_cast<QImage *>(FDevice))
        return Image->copy(R);
    QImage Result(R.size(), QImage::Format_ARGB32_Premultiplied);
    Result.fill(Qt::white);
    return Result;
}

void TEkPainterCanvas::DrawImage(const QPoint &At, const QImage &Image)
{
    const auto Mode = FPainter.compositionMode();
    FPainter.setCompositionMode(QPainter::CompositionMode_Source);
    FPainter.drawImage(At, Image);
    FPainter.setCompositionMode(Mode);
}

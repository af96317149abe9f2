/*
 * Looks up a button name in a table of small drawing functions and turns the matching one into an
 * icon. The table is built once, on the first request, and the drawing itself runs when an icon is
 * asked for. The painters share three helpers that set pen, brush and font on the painter they are
 * given, so the order of helper calls inside a painter decides how the shapes after them look.
 */
#include "Editor/OvEditorCadIcons.h"

#include "Common/EkDrawnPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace
{

// Side of the square that the painters' coordinates are written for, with the origin at the top
// left and y growing downwards. The coordinates are fixed numbers, so another size here would not
// scale the drawings.
constexpr int CadIconSize = 32;

// The drawn element in dark blue, the found or given points in red.
const QColor CadIconElement(0, 0, 140);
const QColor CadIconPoint(200, 0, 0);
const QColor CadIconHelper(120, 120, 120);

using TCadIconPainter = TDrawPicture;

// Clears the brush as well as setting the pen, so closed shapes drawn next are outlines. A painter
// that wants a filled shape has to set its brush after this call, as ConGroove and ConVB do.
void CadIconPen(QPainter &P, const QColor &Color, double Width = 2.5)
{
    P.setPen(QPen(Color, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
}

// Leaves the painter without a pen and with the point colour as brush. A line drawn straight after
// it would be invisible, which is why the painters place their dots last or would have to call
// CadIconPen again.
void CadIconDot(QPainter &P, QPointF At)
{
    P.setPen(Qt::NoPen);
    P.setBrush(CadIconPoint);
    P.drawEllipse(At, 3.5, 3.5);
}

void CadIconText(QPainter &P, const QString &Text)
{
    QFont f = P.font();
    f.setBold(true);
    // A single letter gets 18 pixels, a longer text 13 so that it has a chance to fit the square.
    f.setPixelSize(Text.size() > 1 ? 13 : 18);
    P.setFont(f);
    P.setPen(CadIconElement);
    P.drawText(QRectF(0, 0, CadIconSize, CadIconSize), Qt::AlignCenter, Text);
}

// The static map is filled on the first call and lives until the program ends, so the returned
// reference and iterators into it stay valid.
const std::map<QString, TCadIconPainter> &CadIconPainters()
{
    static const std::map<QString, TCadIconPainter> painters = {
        { QStringLiteral("ConLine2P"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             p.drawLine(QPointF(6, 26), QPointF(26, 6));
             CadIconDot(p, { 6, 26 });
             CadIconDot(p, { 26, 6 });
         } },
        { QStringLiteral("ConArc3P"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
             // o'clock. The ellipse has its centre at (16, 23), and the arc runs from 20 to 160
             // degrees, so its top is at (16, 8) and its ends lie close to the two outer dots.
             p.drawArc(QRectF(5, 8, 22, 30), 20 * 16, 140 * 16);
             CadIconDot(p, { 6.5, 18 });
             CadIconDot(p, { 16, 8 });
             CadIconDot(p, { 25.5, 18 });
         } },
        { QStringLiteral("ConArcMPP"), [](QPainter &p) {
             CadIconPen(p, CadIconHelper, 1.2);
             p.drawLine(QPointF(8, 24), QPointF(26, 24));
             CadIconPen(p, CadIconElement);
             // The rectangle is centred on the dot at (8, 24) with radius 18, so the quarter
             // circle starts exactly at the second dot (26, 24) and ends at (8, 6).
             p.drawArc(QRectF(-10, 6, 36, 36), 0, 90 * 16);
             CadIconDot(p, { 8, 24 });
             CadIconDot(p, { 26, 24 });
         } },
        { QStringLiteral("ConArcTPP"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             p.drawLine(QPointF(3, 24), QPointF(14, 24));
             // Starts at the bottom of the circle, (14, 24), where the line arrives horizontally,
             // and swings over the right side to the top at (14, 4). Line and arc therefore meet
             // without a kink.
             p.drawArc(QRectF(4, 4, 20, 20), 270 * 16, 180 * 16);
             CadIconDot(p, { 14, 24 });
             CadIconDot(p, { 14, 4 });
         } },
        { QStringLiteral("ConLineTT"), [](QPainter &p) {
             CadIconPen(p, CadIconHelper, 1.5);
             p.drawEllipse(QPointF(9, 20), 6, 6);
             p.drawEllipse(QPointF(23, 12), 6, 6);
             CadIconPen(p, CadIconElement);
             // Runs parallel to the line between the two circle centres, (14, -8) in both cases,
             // and about one radius of 6 away from it, so that it touches both circles.
             p.drawLine(QPointF(6.5, 14.5), QPointF(20.5, 6.5));
         } },
        { QStringLiteral("ConGroove"), [](QPainter &p) {
             CadIconPen(p, CadIconElement, 1.5);
             // Has to follow CadIconPen, which would remove the fill again.
             p.setBrush(QColor(180, 180, 230));
             p.drawRect(QRectF(4, 12, 24, 8));
             CadIconDot(p, { 4, 16 });
             CadIconDot(p, { 28, 16 });
         } },
        { QStringLiteral("ConVB"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             p.setBrush(QColor(180, 180, 230));
             p.drawEllipse(QPointF(16, 16), 9, 9);
             CadIconPen(p, CadIconPoint, 1.5);
             p.drawLine(QPointF(16, 4), QPointF(16, 28));
             p.drawLine(QPointF(4, 16), QPointF(28, 16));
         } },
        { QStringLiteral("ConStart"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             p.drawPolyline(QPolygonF({ { 10, 22 }, { 27, 22 }, { 27, 6 } }));
             CadIconPen(p, CadIconPoint, 2);
             p.drawEllipse(QPointF(10, 22), 5, 5);
         } },
        { QStringLiteral("ConTrim1"), [](QPainter &p) {
             CadIconPen(p, CadIconHelper, 1.5);
             p.drawLine(QPointF(22, 4), QPointF(22, 28));
             CadIconPen(p, CadIconElement);
             p.drawLine(QPointF(4, 16), QPointF(22, 16));
             CadIconPen(p, CadIconHelper, 1.2);
             p.drawLine(QPointF(22, 16), QPointF(29, 16));
         } },
        { QStringLiteral("ConTrim2"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             p.drawPolyline(QPolygonF({ { 4, 24 }, { 24, 24 }, { 24, 4 } }));
             CadIconDot(p, { 24, 24 });
         } },
        { QStringLiteral("ConFillet"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             QPainterPath path(QPointF(4, 25));
             path.lineTo(14, 25);
             // The arc's circle has its centre at (14, 15) and radius 10. It begins at 270
             // degrees, which is the end of the first line at (14, 25), and turns by 90 degrees to
             // (24, 15), from where the last line goes straight up.
             path.arcTo(QRectF(4, 5, 20, 20), 270, 90);
             path.lineTo(24, 4);
             p.drawPath(path);
         } },
        { QStringLiteral("ConParallel"), [](QPainter &p) {
             CadIconPen(p, CadIconHelper, 1.5);
             p.drawLine(QPointF(4, 22), QPointF(22, 4));
             CadIconPen(p, CadIconElement);
             p.drawLine(QPointF(10, 28), QPointF(28, 10));
         } },
        { QStringLiteral("ModDirect"), [](QPainter &p) {
             CadIconPen(p, CadIconElement, 1.5);
             p.drawLine(QPointF(16, 4), QPointF(16, 28));
             p.drawLine(QPointF(4, 16), QPointF(28, 16));
             CadIconDot(p, { 16, 16 });
         } },
        { QStringLiteral("ModEnd"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             p.drawLine(QPointF(4, 26), QPointF(24, 8));
             CadIconDot(p, { 24, 8 });
         } },
        { QStringLiteral("ModCenter"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             p.drawEllipse(QPointF(16, 16), 11, 11);
             CadIconDot(p, { 16, 16 });
         } },
        { QStringLiteral("ModIntersect"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             p.drawLine(QPointF(5, 5), QPointF(27, 27));
             p.drawLine(QPointF(5, 27), QPointF(27, 5));
             CadIconDot(p, { 16, 16 });
         } },
        { QStringLiteral("ModMid"), [](QPainter &p) {
             CadIconPen(p, CadIconHelper, 1.2);
             p.drawLine(QPointF(5, 22), QPointF(27, 10));
             CadIconPen(p, CadIconElement, 2);
             p.drawEllipse(QPointF(5, 22), 2.5, 2.5);
             p.drawEllipse(QPointF(27, 10), 2.5, 2.5);
             // The middle of (5, 22) and (27, 10): (5 + 27) / 2 = 16 and (22 + 10) / 2 = 16.
             CadIconDot(p, { 16, 16 });
         } },
        { QStringLiteral("ModTangent"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             p.drawEllipse(QPointF(16, 19), 9, 9);
             // Touches the circle at its top, since 19 - 9 = 10.
             p.drawLine(QPointF(3, 10), QPointF(29, 10));
             CadIconDot(p, { 16, 10 });
         } },
        { QStringLiteral("ModLot"), [](QPainter &p) {
             CadIconPen(p, CadIconElement);
             p.drawLine(QPointF(3, 25), QPointF(29, 25));
             CadIconPen(p, CadIconHelper, 1.5);
             p.drawLine(QPointF(16, 5), QPointF(16, 25));
             p.drawPolyline(QPolygonF({ { 16, 20 }, { 21, 20 }, { 21, 25 } }));
             CadIconDot(p, { 16, 25 });
         } },
        { QStringLiteral("ModAkt"), [](QPainter &p) {
             CadIconPen(p, CadIconPoint, 2);
             p.drawEllipse(QPointF(16, 16), 8, 8);
             CadIconDot(p, { 16, 16 });
         } },
        { QStringLiteral("ModNew"), [](QPainter &p) {
             CadIconPen(p, CadIconHelper, 1.5);
             p.drawEllipse(QPointF(9, 22), 4, 4);
             p.drawLine(QPointF(12, 19), QPointF(20, 11));
             CadIconDot(p, { 23, 9 });
         } },
        { QStringLiteral("ModAbs"), [](QPainter &p) { CadIconText(p, QStringLiteral("A")); } },
        { QStringLiteral("ModRel"), [](QPainter &p) { CadIconText(p, QStringLiteral("R")); } },
        { QStringLiteral("ModPol"), [](QPainter &p) {
             CadIconPen(p, CadIconElement, 2);
             p.drawLine(QPointF(5, 26), QPointF(27, 26));
             p.drawLine(QPointF(5, 26), QPointF(24, 8));
             CadIconPen(p, CadIconHelper, 1.5);
             // Centred on the corner (5, 26) with radius 10. The slanted line rises 18 over 19,
             // about 43.5 degrees, so a span of 44 degrees closes the angle between the two lines.
             p.drawArc(QRectF(-5, 16, 20, 20), 0, 44 * 16);
             CadIconDot(p, { 24, 8 });
         } },
    };
    return painters;
}

} // namespace

// Names are matched exactly, including case. The result goes through a QPixmap, so the application
// object must exist before the first call.
QIcon EditorCadIcon(const QString &ButtonName)
{
    const auto &painters = CadIconPainters();
    const auto it = painters.find(ButtonName);
    if (it == painters.end())
        return QIcon();
    return QIcon(QPixmap::fromImage(DrawnPicture(CadIconSize, CadIconSize, it->second)));
}

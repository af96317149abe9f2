/*
 * Paints the zoom commands' icons with vector strokes on a 16-unit square: first the magnifier
 * common to them, then a mark in its lens chosen by the kind. ZoomIcon wraps the painting in a
 * callback that is given the icon mode, and the disabled mode swaps the colours for greys.
 */
#include "ZelvDoc/Gui/ZoomIcons.h"

#include "Common/EkDrawnPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <tuple>

namespace
{
void DrawZoomIcon(QPainter &p, TZoomIcon Kind, QIcon::Mode Mode)
{
    const bool disabled = Mode == QIcon::Disabled;
    const QColor ink = disabled ? QColor(160, 160, 160) : QColor(40, 40, 40);
    const QColor glass = disabled ? QColor(235, 235, 235) : QColor(200, 225, 250);
    const QColor mark = disabled ? QColor(170, 170, 170) : QColor(20, 110, 200);
    // The magnifier: a lens at the upper left, the handle to the lower right.
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.2, 10.2), QPointF(14.5, 14.5));
    p.setPen(QPen(ink, 1.4));
    p.setBrush(glass);
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
    switch (Kind) {
    case TZoomIcon::Zooming:
        // A plus in the lens.
        p.setPen(QPen(mark, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
        break;
    case TZoomIcon::ZoomOut: {
        // An arrow turning back to the left.
        p.setPen(QPen(mark, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath back;
        back.moveTo(9, 8.5);
        // Qt counts angles counterclockwise from three o'clock, so the arc runs from the bottom of
        // its box at (7, 8.5) round the right side to the top at (7, 4). arcTo itself draws the
        // joining line from (9, 8.5).
        back.arcTo(QRectF(4.5, 4, 5, 4.5), -90, 180);
        back.lineTo(4, 4);
        p.drawPath(back);
        p.drawLine(QPointF(4, 4), QPointF(5.6, 2.6));
        p.drawLine(QPointF(4, 4), QPointF(5.6, 5.4));
        break;
    }
    case TZoomIcon::ZoomAll:
        // The four corners of the whole drawing in the lens.
        p.setPen(QPen(mark, 1.3, Qt::SolidLine, Qt::SquareCap));
        // dx and dy point from each corner into the frame: the one at (9.2, 3.8) with -1, 1 gets
        // strokes to (7.6, 3.8) and (9.2, 5.4).
        for (const auto &[x, y, dx, dy] :
            { std::tuple { 3.8, 3.8, 1, 1 }, std::tuple { 9.2, 3.8, -1, 1 },
                std::tuple { 3.8, 9.2, 1, -1 }, std::tuple { 9.2, 9.2, -1, -1 } }) {
            p.drawLine(QPointF(x, y), QPointF(x + 1.6 * dx, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + 1.6 * dy));
        }
        break;
    }
}
} // namespace

QIcon ZoomIcon(TZoomIcon Kind)
{
    return DrawnIcon(16, [Kind](QPainter &P, QIcon::Mode Mode) { DrawZoomIcon(P, Kind, Mode); });
}

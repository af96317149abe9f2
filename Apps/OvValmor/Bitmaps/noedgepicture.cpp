// Draws the picture the barcode input shows when a scanned part finds no free zero point
// ("NoSuitableEdge.BMP", the name its settings give by default) into the file given: a
// machine table whose two zero points hold parts, and the scanned part beside it under a
// red sign that says it does not go on. No words: the operator's message box says which
// part and which tables, in the program's language.
//
// Usage: noedgepicture FILE

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>

namespace
{
constexpr int cNoEdgeWidth = 360;
constexpr int cNoEdgeHeight = 240;

const QColor cBoard(222, 184, 135);
const QColor cBoardEdge(139, 90, 43);

void DrawBoard(QPainter &P, const QRectF &Rect)
{
    P.setPen(QPen(cBoardEdge, 2));
    P.setBrush(cBoard);
    P.drawRect(Rect);
    // The grain.
    P.setPen(QPen(cBoardEdge.lighter(130), 1));
    for (double y = Rect.top() + 8; y < Rect.bottom() - 4; y += 9)
        P.drawLine(QPointF(Rect.left() + 6, y), QPointF(Rect.right() - 6, y + 2));
}

// A zero point: the stop a part is laid against, in the table's corner.
void DrawStop(QPainter &P, const QPointF &At)
{
    P.setPen(QPen(QColor(20, 20, 20), 1.5));
    P.setBrush(QColor(250, 200, 0));
    QPainterPath stop;
    stop.moveTo(At);
    stop.lineTo(At + QPointF(14, 0));
    stop.lineTo(At + QPointF(0, -14));
    stop.closeSubpath();
    P.drawPath(stop);
}

QImage DrawNoEdgePicture()
{
    QImage image(cNoEdgeWidth, cNoEdgeHeight, QImage::Format_RGB888);
    image.fill(QColor(245, 245, 245));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A red frame: something needs the operator.
    p.setPen(QPen(QColor(200, 20, 20), 8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4, 4, cNoEdgeWidth - 8, cNoEdgeHeight - 8));

    // The machine table, both of its zero points taken.
    const QRectF table(170, 40, 160, 160);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(120, 125, 130));
    p.drawRoundedRect(table, 4, 4);
    p.setPen(QPen(QColor(95, 100, 105), 1));
    for (double x = table.left() + 20; x < table.right(); x += 20)
        p.drawLine(QPointF(x, table.top() + 4), QPointF(x, table.bottom() - 4));
    DrawBoard(p, QRectF(table.left() + 10, table.top() + 70, 65, 80));
    DrawBoard(p, QRectF(table.right() - 75, table.top() + 50, 65, 100));
    DrawStop(p, QPointF(table.left() + 8, table.bottom() - 8));
    DrawStop(p, QPointF(table.right() - 22, table.bottom() - 8));

    // The scanned part, and the arrow it would take.
    DrawBoard(p, QRectF(30, 95, 80, 60));
    p.setPen(QPen(QColor(40, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(118, 125), QPointF(156, 125));
    QPainterPath head;
    head.moveTo(164, 125);
    head.lineTo(152, 117);
    head.lineTo(152, 133);
    head.closeSubpath();
    p.setBrush(QColor(40, 40, 40));
    p.drawPath(head);

    // The sign over it: it does not go on.
    const QPointF centre(100, 95);
    p.setPen(QPen(QColor(210, 20, 20), 9));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(centre, 42, 42);
    p.drawLine(centre + QPointF(-29, -29), centre + QPointF(29, 29));
    p.end();
    return image;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: noedgepicture FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    if (!DrawNoEdgePicture().save(file, "BMP")) {
        std::fprintf(stderr, "noedgepicture: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}

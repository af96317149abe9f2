#include "Editor/OvEditorCommandIcons.h"

#include "Common/EkDrawnPicture.h"

#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <map>
#include <numbers>

namespace
{

constexpr double CommandIconGrid = 32;

// The board after the command in dark blue, before it in grey; paler when disabled.
struct TCommandColours {
    QColor After;
    QColor Before;
};

TCommandColours CommandColours(QIcon::Mode Mode)
{
    if (Mode == QIcon::Disabled)
        return { QColor(160, 160, 160), QColor(205, 205, 205) };
    return { QColor(0, 0, 140), QColor(140, 140, 140) };
}

// Turns the picture by Degrees (clockwise on the screen) about its middle.
void TurnPicture(QPainter &P, double Degrees)
{
    P.translate(CommandIconGrid / 2, CommandIconGrid / 2);
    P.rotate(Degrees);
    P.translate(-CommandIconGrid / 2, -CommandIconGrid / 2);
}

void DrawCorner(QPainter &P, const QPolygonF &Corner, const QColor &Colour, bool Filled)
{
    P.setPen(QPen(Colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Filled ? QBrush(Colour) : QBrush(Qt::NoBrush));
    P.drawPolygon(Corner);
}

// An arc about Centre from StartDegrees (counter-clockwise positive, as Qt counts) over
// SpanDegrees, with an arrowhead at its end.
void DrawArcArrow(QPainter &P, QPointF Centre, double Radius, double StartDegrees,
    double SpanDegrees, const QColor &Colour)
{
    P.setPen(QPen(Colour, 2.2, Qt::SolidLine, Qt::FlatCap));
    P.setBrush(Qt::NoBrush);
    P.drawArc(QRectF(Centre.x() - Radius, Centre.y() - Radius, 2 * Radius, 2 * Radius),
        int(StartDegrees * 16), int(SpanDegrees * 16));
    const double end = (StartDegrees + SpanDegrees) * std::numbers::pi / 180;
    const QPointF tip(Centre.x() + Radius * std::cos(end), Centre.y() - Radius * std::sin(end));
    const double sense = SpanDegrees > 0 ? 1 : -1;
    const QPointF along(-sense * std::sin(end), -sense * std::cos(end));
    const QPointF across(-along.y(), along.x());
    P.setPen(Qt::NoPen);
    P.setBrush(Colour);
    P.drawPolygon(QPolygonF(
        { tip + along * 4, tip - along * 3 + across * 4.5, tip - along * 3 - across * 4.5 }));
}

// A mirror in X: a board corner, the dashed axis and its mirror image (the corner
// before stays, blue, when the command adds a mirrored copy). Turned by a quarter for Y.
void DrawMirror(QPainter &P, QIcon::Mode Mode, bool InY, bool Duplicate)
{
    const TCommandColours c = CommandColours(Mode);
    if (InY)
        TurnPicture(P, 90);
    P.setPen(QPen(c.Before, 1.5, Qt::DashLine));
    P.drawLine(QPointF(16, 2), QPointF(16, 30));
    DrawCorner(P, QPolygonF({ { 4, 7 }, { 4, 25 }, { 13, 25 } }), Duplicate ? c.After : c.Before,
        Duplicate);
    DrawCorner(P, QPolygonF({ { 28, 7 }, { 28, 25 }, { 19, 25 } }), c.After, true);
}

// A turn in the drawing plane: the board and an arrow round it, counter-clockwise to
// the left (mirrored for the right).
void DrawTurn(QPainter &P, QIcon::Mode Mode, bool Left)
{
    const TCommandColours c = CommandColours(Mode);
    if (!Left) {
        P.translate(CommandIconGrid, 0);
        P.scale(-1, 1);
    }
    DrawCorner(P, QPolygonF({ { 11, 11 }, { 11, 21 }, { 19, 21 } }), c.Before, true);
    DrawArcArrow(P, { 16, 16 }, 12, -60, 270, c.After);
}

// A tilt over an edge: the board seen edge on and an arrow over it, to the left; turned
// by Degrees for the other directions.
void DrawTilt(QPainter &P, QIcon::Mode Mode, double Degrees)
{
    const TCommandColours c = CommandColours(Mode);
    TurnPicture(P, Degrees);
    P.setPen(Qt::NoPen);
    P.setBrush(c.Before);
    P.drawRect(QRectF(5, 22, 22, 5));
    DrawArcArrow(P, { 16, 21 }, 10, 0, 180, c.After);
}

// A group taken from a file: a board corner going down into a dashed group frame.
void DrawInsert(QPainter &P, QIcon::Mode Mode)
{
    const TCommandColours c = CommandColours(Mode);
    P.setPen(QPen(c.Before, 1.5, Qt::DashLine));
    P.setBrush(Qt::NoBrush);
    P.drawRect(QRectF(3, 13, 26, 16));
    DrawCorner(P, QPolygonF({ { 10, 17 }, { 10, 26 }, { 19, 26 } }), c.After, true);
    P.setPen(QPen(c.After, 2.2, Qt::SolidLine, Qt::FlatCap));
    P.drawLine(QPointF(23, 2), QPointF(23, 14));
    P.setPen(Qt::NoPen);
    P.setBrush(c.After);
    P.drawPolygon(QPolygonF({ { 23, 20 }, { 18.5, 13 }, { 27.5, 13 } }));
}

const std::map<QString, TDrawIconMode> &CommandIconPainters()
{
    using M = QIcon::Mode;
    static const std::map<QString, TDrawIconMode> painters = {
        { QStringLiteral("ActObjMirrorX"),
            [](QPainter &p, M m) { DrawMirror(p, m, false, false); } },
        { QStringLiteral("ActObjMirrorY"),
            [](QPainter &p, M m) { DrawMirror(p, m, true, false); } },
        { QStringLiteral("ActObjDuplicateX"),
            [](QPainter &p, M m) { DrawMirror(p, m, false, true); } },
        { QStringLiteral("ActObjDuplicateY"),
            [](QPainter &p, M m) { DrawMirror(p, m, true, true); } },
        { QStringLiteral("ActRotateCenterLeft"), [](QPainter &p, M m) { DrawTurn(p, m, true); } },
        { QStringLiteral("ActRotateCenterRight"), [](QPainter &p, M m) { DrawTurn(p, m, false); } },
        { QStringLiteral("ActRotateLeft"), [](QPainter &p, M m) { DrawTilt(p, m, 0); } },
        { QStringLiteral("ActRotateUp"), [](QPainter &p, M m) { DrawTilt(p, m, 90); } },
        { QStringLiteral("ActRotateRight"), [](QPainter &p, M m) { DrawTilt(p, m, 180); } },
        { QStringLiteral("ActRotateDown"), [](QPainter &p, M m) { DrawTilt(p, m, 270); } },
        { QStringLiteral("ActFileInsert"), DrawInsert },
    };
    return painters;
}

} // namespace

QIcon EditorCommandIcon(const QString &ActionName)
{
    const auto &painters = CommandIconPainters();
    const auto it = painters.find(ActionName);
    return it == painters.end() ? QIcon() : DrawnIcon(CommandIconGrid, it->second);
}

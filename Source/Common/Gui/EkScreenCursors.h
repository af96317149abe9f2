#pragma once
// The program's screen cursors by number, as the drawing tools ask for them: the snap
// modes (direct, end, centre, intersection, middle, tangent, perpendicular), zoom and
// trash. Without a picture of its own a cursor is the nearest standard shape.

#include <QCursor>

enum TScreenCursorNumber : int {
    crDirect = 1,
    crEnd = 2,
    crCenter = 3,
    crIntersect = 4,
    crMid = 5,
    crTangent = 9,
    crLot = 10,
    crZoom = 98,
    crTrash = 99
};

// The cursor registered under Number; the arrow for an unknown number.
QCursor ScreenCursor(int Number);
// True when Number is one of the registered cursors.
bool IsScreenCursor(int Number);

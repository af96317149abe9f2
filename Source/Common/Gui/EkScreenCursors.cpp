#include "Common/Gui/EkScreenCursors.h"

#include <array>
#include <utility>

namespace
{

constexpr std::array<std::pair<int, Qt::CursorShape>, 9> cCursors = { {
    { crDirect, Qt::CrossCursor },
    { crEnd, Qt::CrossCursor },
    { crCenter, Qt::CrossCursor },
    { crIntersect, Qt::CrossCursor },
    { crMid, Qt::CrossCursor },
    { crTangent, Qt::CrossCursor },
    { crLot, Qt::CrossCursor },
    { crZoom, Qt::SizeAllCursor },
    { crTrash, Qt::ForbiddenCursor },
} };

} // namespace

bool IsScreenCursor(int Number)
{
    for (const auto &[number, shape] : cCursors)
        if (number == Number)
            return true;
    return false;
}

QCursor ScreenCursor(int Number)
{
    for (const auto &[number, shape] : cCursors)
        if (number == Number)
            return QCursor(shape);
    return QCursor(Qt::ArrowCursor);
}

#include "GuillotineLayoutChecker.h"

#include <algorithm>
#include <limits>

namespace
{

struct TCheckRect {
    qint64 X0, Y0, X1, Y1;
};
using TCheckRects = std::vector<TCheckRect>;

// The segments that cuts across x (Dir 0) or across y (Dir 1) make: a cut may run where
// no piece reaches and the gap leaves room for the blade.
std::vector<TCheckRects> CheckSegments(TCheckRects Rects, int Dir, qint64 Kerf)
{
    const auto lo = [Dir](const TCheckRect &r) { return Dir == 0 ? r.X0 : r.Y0; };
    const auto hi = [Dir](const TCheckRect &r) { return Dir == 0 ? r.X1 : r.Y1; };
    std::sort(Rects.begin(), Rects.end(),
        [&](const TCheckRect &a, const TCheckRect &b) { return lo(a) < lo(b); });
    std::vector<TCheckRects> segments;
    qint64 reach = 0;
    for (const TCheckRect &r : Rects) {
        if (segments.empty() || lo(r) >= reach + Kerf)
            segments.emplace_back();
        segments.back().push_back(r);
        reach = segments.back().size() == 1 ? hi(r) : std::max(reach, hi(r));
    }
    return segments;
}

// A stage cuts at every line it can: never worse, since a segment's own later cuts still
// run across any narrower segment.
bool CheckStaged(const TCheckRects &Rects, int StagesLeft, int Dir, qint64 Kerf)
{
    if (Rects.size() <= 1)
        return true;
    if (StagesLeft == 0)
        return false;
    for (const TCheckRects &segment : CheckSegments(Rects, Dir, Kerf))
        if (!CheckStaged(segment, StagesLeft - 1, 1 - Dir, Kerf))
            return false;
    return true;
}

// Any number of stages: at every level some cut in either direction must exist.
bool CheckUnlimited(const TCheckRects &Rects, qint64 Kerf)
{
    if (Rects.size() <= 1)
        return true;
    for (int dir = 0; dir < 2; ++dir) {
        const std::vector<TCheckRects> segments = CheckSegments(Rects, dir, Kerf);
        if (segments.size() == 1)
            continue;
        for (const TCheckRects &segment : segments)
            if (!CheckUnlimited(segment, Kerf))
                return false;
        return true;
    }
    return false;
}

} // namespace

QString CheckGuillotineLayout(qint64 Length, qint64 Width, const std::vector<TGuillotinePiece> &Pieces,
    const std::vector<TGuillotinePlacement> &Placements, int Stages, qint64 Kerf)
{
    std::vector<TCheckRect> rects;
    for (const TGuillotinePlacement &p : Placements) {
        if (p.Piece < 0 || p.Piece >= static_cast<int>(Pieces.size()))
            return QStringLiteral("piece index %1 out of range").arg(p.Piece);
        const TGuillotinePiece &piece = Pieces[p.Piece];
        const bool asGiven = p.Length == piece.Length && p.Width == piece.Width && !p.Rotated;
        const bool turned = p.Length == piece.Width && p.Width == piece.Length && p.Rotated;
        if (!asGiven && !(turned && piece.CanRotate))
            return QStringLiteral("piece %1 placed with a size or turn it may not have").arg(p.Piece);
        if (p.X < 0 || p.Y < 0 || p.X + p.Length > Length || p.Y + p.Width > Width)
            return QStringLiteral("piece %1 at %2,%3 leaves the sheet").arg(p.Piece).arg(p.X).arg(p.Y);
        rects.push_back({ p.X, p.Y, p.X + p.Length, p.Y + p.Width });
    }
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b) {
            const TCheckRect &r = rects[a];
            const TCheckRect &s = rects[b];
            if (r.X0 < s.X1 && s.X0 < r.X1 && r.Y0 < s.Y1 && s.Y0 < r.Y1)
                return QStringLiteral("pieces %1 and %2 overlap").arg(a).arg(b);
        }
    const bool ok = Stages <= 0 ? CheckUnlimited(rects, Kerf)
                                : CheckStaged(rects, Stages, 0, Kerf) || CheckStaged(rects, Stages, 1, Kerf);
    return ok ? QString() : QStringLiteral("the layout cannot be cut free by guillotine cuts");
}

#include "OvGuillotinePatterns.h"

#include <algorithm>
#include <utility>

// The sub-rectangles the programme looks at are the cells of a grid: their lengths come
// from one set of points along x, their widths from one along y, both ascending and
// positive. A cell stands for a rectangle of exactly that size; what is cut off a cell
// leaves a rest that is rounded down to the next point, which keeps every layout feasible
// whatever the point sets are. The sets decide only whether the best layout is among the
// ones looked at: the combinations of piece lengths (normal patterns) are enough, and so
// are the reduced raster points for unlimited stages.
class TGuillotinePatterns::TGrid
{
public:
    std::vector<qint64> PX;
    std::vector<qint64> PY;
    std::vector<int> FloorX; // index of the largest point <= z, -1 below the first
    std::vector<int> FloorY;
    std::vector<int> PieceCell; // best oriented piece whose smallest fitting cell this is

    int Nx() const { return static_cast<int>(PX.size()); }
    int Ny() const { return static_cast<int>(PY.size()); }
    int TopX() const { return FloorX.empty() ? -1 : FloorX.back(); }
    int TopY() const { return FloorY.empty() ? -1 : FloorY.back(); }

    static std::vector<int> MakeFloor(const std::vector<qint64> &Points, qint64 Limit)
    {
        std::vector<int> floor(static_cast<size_t>(Limit) + 1, -1);
        int k = -1;
        for (qint64 z = 0; z <= Limit; ++z) {
            while (k + 1 < static_cast<int>(Points.size()) && Points[k + 1] <= z)
                ++k;
            floor[z] = k;
        }
        return floor;
    }

    void Finish(qint64 Length, qint64 Width, const std::vector<TOriented> &Oriented)
    {
        FloorX = MakeFloor(PX, Length);
        FloorY = MakeFloor(PY, Width);
        PieceCell.assign(PX.size() * PY.size(), -1);
        for (int p = 0; p < static_cast<int>(Oriented.size()); ++p) {
            const TOriented &o = Oriented[p];
            const auto i = std::lower_bound(PX.begin(), PX.end(), o.Length) - PX.begin();
            const auto j = std::lower_bound(PY.begin(), PY.end(), o.Width) - PY.begin();
            if (i >= Nx() || j >= Ny())
                continue;
            int &cell = PieceCell[static_cast<size_t>(i) * PY.size() + j];
            if (cell < 0 || Oriented[cell].Value < o.Value)
                cell = p;
        }
    }
};

namespace
{

// Every length up to Limit that a row of pieces fills exactly (copies unlimited).
std::vector<qint64> GuillotineNormalPoints(const std::vector<qint64> &Dims, qint64 Limit)
{
    std::vector<char> reach(static_cast<size_t>(Limit) + 1, 0);
    reach[0] = 1;
    std::vector<qint64> points;
    for (qint64 z = 0; z <= Limit; ++z) {
        if (!reach[z])
            continue;
        if (z > 0)
            points.push_back(z);
        for (const qint64 d : Dims)
            if (z + d <= Limit)
                reach[z + d] = 1;
    }
    return points;
}

// The reduced raster points: for each normal length x, the largest normal length that
// fits beside it, Limit - x rounded down.
std::vector<qint64> GuillotineRasterPoints(const std::vector<qint64> &Normal, qint64 Limit)
{
    std::vector<qint64> points;
    points.reserve(Normal.size() + 1);
    const auto floorOf = [&Normal](qint64 z) -> qint64 {
        const auto it = std::upper_bound(Normal.begin(), Normal.end(), z);
        return it == Normal.begin() ? 0 : *(it - 1);
    };
    points.push_back(floorOf(Limit));
    for (const qint64 x : Normal)
        points.push_back(floorOf(Limit - x));
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    points.erase(std::remove(points.begin(), points.end(), 0), points.end());
    return points;
}

// A few points only: each piece length and what is left of the sheet beside it. The
// programme over them is quick and gives a layout to fall back on when a stop request
// ends the exact one.
std::vector<qint64> GuillotineCoarsePoints(const std::vector<qint64> &Dims, qint64 Limit)
{
    std::vector<qint64> points { Limit };
    for (const qint64 d : Dims) {
        points.push_back(d);
        points.push_back(Limit - d);
        if (2 * d <= Limit)
            points.push_back(2 * d);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    points.erase(std::remove_if(points.begin(), points.end(),
                     [Limit](qint64 p) { return p <= 0 || p > Limit; }),
        points.end());
    return points;
}

// The tables the programme may keep, in cells over all its tables (about 200 MB); a
// grid beyond it is thinned (the fallback) or not run (the exact programme).
constexpr size_t GuillotineCellBudget = 12'000'000;

// Keeps at most Count points, evenly spread, and always the largest.
void GuillotineThin(std::vector<qint64> &Points, size_t Count)
{
    if (Points.size() <= Count || Count < 2)
        return;
    std::vector<qint64> kept;
    kept.reserve(Count);
    const double step = static_cast<double>(Points.size() - 1) / static_cast<double>(Count - 1);
    for (size_t k = 0; k < Count; ++k)
        kept.push_back(Points[static_cast<size_t>(static_cast<double>(k) * step + 0.5)]);
    kept.back() = Points.back();
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    Points = std::move(kept);
}

enum class EGuillotineChoice : quint8 { Empty, Piece, ShrinkX, ShrinkY, CutX, CutY };

struct TGuillotineCell {
    qint64 Value = 0;
    qint32 Arg = -1;
    EGuillotineChoice Kind = EGuillotineChoice::Empty;
};

} // namespace

TGuillotinePatterns::TGuillotinePatterns(
    qint64 SheetLength, qint64 SheetWidth, std::vector<TGuillotinePiece> Pieces, int Stages)
    : FLength(std::max<qint64>(SheetLength, 0))
    , FWidth(std::max<qint64>(SheetWidth, 0))
    , FStages(Stages == 2 || Stages == 3 ? Stages : 0)
{
    for (int p = 0; p < static_cast<int>(Pieces.size()); ++p) {
        const TGuillotinePiece &piece = Pieces[p];
        if (piece.Length <= 0 || piece.Width <= 0 || piece.Value <= 0)
            continue;
        if (piece.Length <= FLength && piece.Width <= FWidth)
            FOriented.push_back({ piece.Length, piece.Width, piece.Value, p, false });
        if (piece.CanRotate && piece.Length != piece.Width && piece.Width <= FLength
            && piece.Length <= FWidth)
            FOriented.push_back({ piece.Width, piece.Length, piece.Value, p, true });
    }
}

TGuillotineSolution TGuillotinePatterns::Solve() const
{
    if (FOriented.empty() || FLength <= 0 || FWidth <= 0)
        return { 0, true, {} };
    std::vector<qint64> lengths;
    std::vector<qint64> widths;
    for (const TOriented &o : FOriented) {
        lengths.push_back(o.Length);
        widths.push_back(o.Width);
    }
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());

    const auto run = [this](const TGrid &grid, bool interruptible) {
        return FStages == 0 ? SolveUnlimited(grid, interruptible) : SolveStaged(grid, interruptible);
    };

    const size_t tables = FStages == 0 ? 2 : 1 + 2 * static_cast<size_t>(FStages);
    const size_t cellBudget = GuillotineCellBudget / tables;

    TGrid coarse;
    coarse.PX = GuillotineCoarsePoints(lengths, FLength);
    coarse.PY = GuillotineCoarsePoints(widths, FWidth);
    while (coarse.PX.size() * coarse.PY.size() > cellBudget) {
        GuillotineThin(coarse.PX, coarse.PX.size() * 3 / 4);
        GuillotineThin(coarse.PY, coarse.PY.size() * 3 / 4);
    }
    coarse.Finish(FLength, FWidth, FOriented);
    // The fallback runs to its end whatever is asked: it is small.
    TGuillotineSolution fallback = run(coarse, false);
    fallback.Optimal = false;
    if (StopRequested(true))
        return fallback;

    TGrid exact;
    exact.PX = GuillotineNormalPoints(lengths, FLength);
    exact.PY = GuillotineNormalPoints(widths, FWidth);
    if (FStages == 0 && FUseRasterPoints) {
        exact.PX = GuillotineRasterPoints(exact.PX, FLength);
        exact.PY = GuillotineRasterPoints(exact.PY, FWidth);
    }
    if (exact.PX.size() * exact.PY.size() > cellBudget)
        return fallback;
    exact.Finish(FLength, FWidth, FOriented);
    TGuillotineSolution best = run(exact, true);
    if (!best.Optimal && fallback.Value > best.Value)
        return fallback;
    return best;
}

TGuillotineSolution TGuillotinePatterns::SolveUnlimited(const TGrid &Grid, bool Interruptible) const
{
    const int nx = Grid.Nx();
    const int ny = Grid.Ny();
    const size_t cells = static_cast<size_t>(nx) * ny;
    std::vector<TGuillotineCell> cell(cells);
    std::vector<qint64> byColumn(cells); // the values once more, x running fastest
    const auto at = [ny](int i, int j) { return static_cast<size_t>(i) * ny + j; };

    bool complete = true;
    for (int i = 0; i < nx && complete; ++i) {
        if (StopRequested(Interruptible)) {
            complete = false;
            break;
        }
        const qint64 x = Grid.PX[i];
        for (int j = 0; j < ny; ++j) {
            TGuillotineCell best;
            if (const int p = Grid.PieceCell[at(i, j)]; p >= 0)
                best = { FOriented[p].Value, p, EGuillotineChoice::Piece };
            if (i > 0 && cell[at(i - 1, j)].Value > best.Value)
                best = { cell[at(i - 1, j)].Value, -1, EGuillotineChoice::ShrinkX };
            if (j > 0 && cell[at(i, j - 1)].Value > best.Value)
                best = { cell[at(i, j - 1)].Value, -1, EGuillotineChoice::ShrinkY };
            const qint64 *column = byColumn.data() + static_cast<size_t>(j) * nx;
            for (int a = 0; a < i && 2 * Grid.PX[a] <= x; ++a) {
                const int b = Grid.FloorX[x - Grid.PX[a]];
                const qint64 v = column[a] + column[b];
                if (v > best.Value)
                    best = { v, a, EGuillotineChoice::CutX };
            }
            const qint64 y = Grid.PY[j];
            const TGuillotineCell *row = cell.data() + at(i, 0);
            for (int c = 0; c < j && 2 * Grid.PY[c] <= y; ++c) {
                const int d = Grid.FloorY[y - Grid.PY[c]];
                const qint64 v = row[c].Value + row[d].Value;
                if (v > best.Value)
                    best = { v, c, EGuillotineChoice::CutY };
            }
            cell[at(i, j)] = best;
            byColumn[static_cast<size_t>(j) * nx + i] = best.Value;
        }
    }
    TGuillotineSolution solution;
    if (!complete)
        return solution;
    solution.Optimal = true;
    const int ti = Grid.TopX();
    const int tj = Grid.TopY();
    if (ti < 0 || tj < 0)
        return solution;
    solution.Value = cell[at(ti, tj)].Value;

    struct TTodo {
        int I, J;
        qint64 X, Y;
    };
    std::vector<TTodo> todo { { ti, tj, 0, 0 } };
    while (!todo.empty()) {
        const TTodo t = todo.back();
        todo.pop_back();
        const TGuillotineCell &c = cell[at(t.I, t.J)];
        switch (c.Kind) {
        case EGuillotineChoice::Empty:
            break;
        case EGuillotineChoice::Piece: {
            const TOriented &o = FOriented[c.Arg];
            solution.Placements.push_back({ t.X, t.Y, o.Length, o.Width, o.Piece, o.Rotated });
            break;
        }
        case EGuillotineChoice::ShrinkX:
            todo.push_back({ t.I - 1, t.J, t.X, t.Y });
            break;
        case EGuillotineChoice::ShrinkY:
            todo.push_back({ t.I, t.J - 1, t.X, t.Y });
            break;
        case EGuillotineChoice::CutX: {
            const qint64 first = Grid.PX[c.Arg];
            todo.push_back({ c.Arg, t.J, t.X, t.Y });
            todo.push_back({ Grid.FloorX[Grid.PX[t.I] - first], t.J, t.X + first, t.Y });
            break;
        }
        case EGuillotineChoice::CutY: {
            const qint64 first = Grid.PY[c.Arg];
            todo.push_back({ t.I, c.Arg, t.X, t.Y });
            todo.push_back({ t.I, Grid.FloorY[Grid.PY[t.J] - first], t.X, t.Y + first });
            break;
        }
        }
    }
    return solution;
}

// Staged patterns: stage s cuts a rectangle across one direction into segments, each of
// which stage s - 1 cuts across the other direction; stage 0 is one piece, trimmed. Each
// stage is an unbounded knapsack along its direction whose items are the segments.
TGuillotineSolution TGuillotinePatterns::SolveStaged(const TGrid &Grid, bool Interruptible) const
{
    const int nx = Grid.Nx();
    const int ny = Grid.Ny();
    const size_t cells = static_cast<size_t>(nx) * ny;
    const auto at = [ny](int i, int j) { return static_cast<size_t>(i) * ny + j; };
    // table[s][d]: stage s cutting across x (d = 0) or across y (d = 1); stage 0 has one.
    std::vector<std::vector<TGuillotineCell>> table(1 + 2 * FStages);
    const auto index = [](int s, int d) { return s == 0 ? 0 : 2 * s - 1 + d; };

    std::vector<TGuillotineCell> &piece = table[0];
    piece.resize(cells);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            TGuillotineCell best;
            if (const int p = Grid.PieceCell[at(i, j)]; p >= 0)
                best = { FOriented[p].Value, p, EGuillotineChoice::Piece };
            if (i > 0 && piece[at(i - 1, j)].Value > best.Value)
                best = { piece[at(i - 1, j)].Value, -1, EGuillotineChoice::ShrinkX };
            if (j > 0 && piece[at(i, j - 1)].Value > best.Value)
                best = { piece[at(i, j - 1)].Value, -1, EGuillotineChoice::ShrinkY };
            piece[at(i, j)] = best;
        }

    for (int s = 1; s <= FStages; ++s) {
        if (StopRequested(Interruptible))
            return {};
        const std::vector<TGuillotineCell> &acrossY = table[index(s - 1, 1)];
        const std::vector<TGuillotineCell> &acrossX = table[index(s - 1, 0)];
        std::vector<TGuillotineCell> &cutX = table[index(s, 0)];
        std::vector<TGuillotineCell> &cutY = table[index(s, 1)];
        cutX.resize(cells);
        cutY.resize(cells);
        // Across x: segments along x, each cut across y by the stage before.
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                TGuillotineCell best;
                if (i > 0)
                    best = { cutX[at(i - 1, j)].Value, -1, EGuillotineChoice::ShrinkX };
                const qint64 x = Grid.PX[i];
                for (int a = 0; a <= i; ++a) {
                    const int b = Grid.FloorX[x - Grid.PX[a]];
                    const qint64 v = acrossY[at(a, j)].Value + (b >= 0 ? cutX[at(b, j)].Value : 0);
                    if (v > best.Value)
                        best = { v, a, EGuillotineChoice::CutX };
                }
                cutX[at(i, j)] = best;
            }
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                TGuillotineCell best;
                if (j > 0)
                    best = { cutY[at(i, j - 1)].Value, -1, EGuillotineChoice::ShrinkY };
                const qint64 y = Grid.PY[j];
                for (int c = 0; c <= j; ++c) {
                    const int d = Grid.FloorY[y - Grid.PY[c]];
                    const qint64 v = acrossX[at(i, c)].Value + (d >= 0 ? cutY[at(i, d)].Value : 0);
                    if (v > best.Value)
                        best = { v, c, EGuillotineChoice::CutY };
                }
                cutY[at(i, j)] = best;
            }
    }

    TGuillotineSolution solution;
    solution.Optimal = true;
    const int ti = Grid.TopX();
    const int tj = Grid.TopY();
    if (ti < 0 || tj < 0)
        return solution;
    const int topDir = table[index(FStages, 0)][at(ti, tj)].Value
            >= table[index(FStages, 1)][at(ti, tj)].Value
        ? 0
        : 1;
    solution.Value = table[index(FStages, topDir)][at(ti, tj)].Value;

    struct TTodo {
        int S, D, I, J;
        qint64 X, Y;
    };
    std::vector<TTodo> todo { { FStages, topDir, ti, tj, 0, 0 } };
    while (!todo.empty()) {
        const TTodo t = todo.back();
        todo.pop_back();
        const TGuillotineCell &c = table[index(t.S, t.D)][at(t.I, t.J)];
        switch (c.Kind) {
        case EGuillotineChoice::Empty:
            break;
        case EGuillotineChoice::Piece: {
            const TOriented &o = FOriented[c.Arg];
            solution.Placements.push_back({ t.X, t.Y, o.Length, o.Width, o.Piece, o.Rotated });
            break;
        }
        case EGuillotineChoice::ShrinkX:
            todo.push_back({ t.S, t.D, t.I - 1, t.J, t.X, t.Y });
            break;
        case EGuillotineChoice::ShrinkY:
            todo.push_back({ t.S, t.D, t.I, t.J - 1, t.X, t.Y });
            break;
        case EGuillotineChoice::CutX: {
            const qint64 first = Grid.PX[c.Arg];
            todo.push_back({ t.S - 1, 1, c.Arg, t.J, t.X, t.Y });
            if (const int b = Grid.FloorX[Grid.PX[t.I] - first]; b >= 0)
                todo.push_back({ t.S, t.D, b, t.J, t.X + first, t.Y });
            break;
        }
        case EGuillotineChoice::CutY: {
            const qint64 first = Grid.PY[c.Arg];
            todo.push_back({ t.S - 1, 0, t.I, c.Arg, t.X, t.Y });
            if (const int d = Grid.FloorY[Grid.PY[t.J] - first]; d >= 0)
                todo.push_back({ t.S, t.D, t.I, d, t.X, t.Y + first });
            break;
        }
        }
    }
    return solution;
}

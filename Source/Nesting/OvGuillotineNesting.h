#pragma once

// Nests a list of parts onto a row of sheets with guillotine cuts, as a panel saw cuts
// them: strips across the sheet, columns across each strip, parts stacked in a column,
// each trimmed to size. Sheets are used in the order given; the layouts keep the blade
// width between parts, the rest strips no narrower than the breakage width, and no cut
// longer than the longest cut allowed. Goal, in this order: fewest sheets, the largest
// spare piece on the last sheet, fewest cuts. All lengths are integers in the caller's
// unit; the result depends only on the input, the seed and the effort, not on the clock,
// unless the time limit or a stop request ends the search.

#include <QtGlobal>

#include <functional>
#include <vector>

struct TNestSheet {
    qint64 Length = 0; // along x, trims included
    qint64 Width = 0;
    qint64 TrimLeft = 0;
    qint64 TrimRight = 0;
    qint64 TrimBottom = 0;
    qint64 TrimTop = 0;
};

struct TNestPart {
    qint64 Length = 0;
    qint64 Width = 0;
    bool CanRotate = false;
};

struct TNestRect {
    qint64 X0 = 0; // relative to the sheet's usable area (inside the trims)
    qint64 Y0 = 0;
    qint64 X1 = 0;
    qint64 Y1 = 0;
    qint64 Area() const { return (X1 - X0) * (Y1 - Y0); }
};

struct TNestPlacement {
    int Part = -1;
    TNestRect Rect;
    bool Rotated = false;
};

struct TNestLayout {
    int Sheet = -1; // index into the sheets given
    std::vector<TNestPlacement> Parts;
    std::vector<TNestRect> Waste;
    int Cuts = 0;
};

struct TNestResult {
    std::vector<TNestLayout> Layouts; // the sheets used, in the order given
    std::vector<int> PartSheet; // per part: its index in Layouts, -1 when not placed
    qint64 SparePiece = 0; // area of the largest waste piece of the last sheet
    int Cuts = 0;
    bool Stopped = false; // a stop request or the time limit ended the search

    // Fewer placed parts missing, fewer sheets, larger spare piece, fewer cuts.
    bool BetterThan(const TNestResult &Other) const;
    int Unplaced() const;
};

struct TNestOptions {
    qint64 BladeWidth = 0;
    qint64 MinimalWidthBreakage = 0; // a rest strip is 0, eaten by the blade, or this wide
    qint64 MaximalCutLength = 0; // 0: no limit
    int OptimizationLevel = 1; // effort 0 to 100: the number of layouts tried grows with it
    quint32 RandomSeed = 0;
    qint64 TimeLimitMs = 0; // 0: no limit
};

class TGuillotineNesting
{
public:
    TGuillotineNesting(std::vector<TNestSheet> Sheets, std::vector<TNestPart> Parts, TNestOptions Options);

    // Called between two layouts, every few steps of a layout and at least every 100 ms
    // while the search runs; answering true ends it soon with the best result so far
    // (the layout in hand is finished).
    void SetProgress(std::function<bool()> Progress) { FProgress = std::move(Progress); }

    TNestResult Run() const;

private:
    class TSearch;

    std::vector<TNestSheet> FSheets;
    std::vector<TNestPart> FParts;
    TNestOptions FOptions;
    std::function<bool()> FProgress;
};

#pragma once

// Exact guillotine patterns for one rectangular sheet and any number of copies of each
// piece: the dynamic programme over the sheet's sub-rectangles. It proves the best value a
// sheet can give (unlimited stages, or two or three stages whose last stage may trim) and
// returns one layout that reaches it. All lengths are integers in the caller's unit.

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <vector>

struct TGuillotinePiece {
    qint64 Length = 0; // along x
    qint64 Width = 0; // along y
    qint64 Value = 0;
    bool CanRotate = false;
};

struct TGuillotinePlacement {
    qint64 X = 0;
    qint64 Y = 0;
    qint64 Length = 0; // as placed, after a turn
    qint64 Width = 0;
    int Piece = -1; // index into the pieces given
    bool Rotated = false;
};

struct TGuillotineSolution {
    qint64 Value = 0;
    bool Optimal = false; // the programme ran to its end, so no layout is better
    std::vector<TGuillotinePlacement> Placements;
};

class TGuillotinePatterns
{
public:
    // Stages: 0 for any number, 2 or 3 for staged patterns (the first cuts run the
    // whole length or width of the sheet; the last stage may trim a piece).
    TGuillotinePatterns(
        qint64 SheetLength, qint64 SheetWidth, std::vector<TGuillotinePiece> Pieces, int Stages = 0);

    // Polled during the programme; when it answers true the best layout found so far
    // is returned, not marked optimal.
    void SetStopRequest(std::function<bool()> StopRequest) { FStopRequest = std::move(StopRequest); }

    // Unlimited stages work on reduced raster points (the only lengths a cut has to be
    // tried at); off, every combination of piece lengths is tried. Both are exact.
    void SetUseRasterPoints(bool Use) { FUseRasterPoints = Use; }

    TGuillotineSolution Solve() const;

private:
    struct TOriented {
        qint64 Length;
        qint64 Width;
        qint64 Value;
        int Piece;
        bool Rotated;
    };
    class TGrid;

    // Interruptible: a stop request ends the run with an empty, not optimal result.
    TGuillotineSolution SolveUnlimited(const TGrid &Grid, bool Interruptible) const;
    TGuillotineSolution SolveStaged(const TGrid &Grid, bool Interruptible) const;
    bool StopRequested(bool Interruptible) const
    {
        return Interruptible && FStopRequest && FStopRequest();
    }

    qint64 FLength;
    qint64 FWidth;
    int FStages;
    bool FUseRasterPoints = true;
    std::vector<TOriented> FOriented;
    std::function<bool()> FStopRequest;
};

#pragma once

// Our 2D cutting optimiser, driven by the cut strategies through a fixed protocol: set
// the blade and limits, hand over the sheets (repository pieces) and the parts (demand
// pieces), start the run, read the sheets used, the parts and the waste pieces on each,
// and which part went where. Lengths are integers (the strategies use hundredths of a
// millimetre); coordinates are relative to a sheet's usable area, (TopX, TopY) the lower
// corner of a piece and (BottomX, BottomY) the opposite one. The run happens in the
// calling thread: the finish handler is called once, before StartNested returns, and the
// progress handler once per layout tried, every few steps and at least every 100 ms while
// it runs; Stop (from the progress handler or another thread) ends it soon with the best
// layout found.

#include "Nesting/OvGuillotineNesting.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <vector>

class TGuillotineOptimizer
{
public:
    struct TPieceCorners {
        qint64 TopX = 0;
        qint64 TopY = 0;
        qint64 BottomX = 0;
        qint64 BottomY = 0;
    };

    std::function<void()> OnFinish;
    std::function<void()> OnProgress;

    void SetBladeWidth(qint64 Value) { FOptions.BladeWidth = Value; }
    void SetOptimizationLevel(int Value) { FOptions.OptimizationLevel = Value; }
    void SetMaximalCutLength(qint64 Value) { FOptions.MaximalCutLength = Value; }
    void SetMinimalWidthBreakage(qint64 Value) { FOptions.MinimalWidthBreakage = Value; }
    void SetRandomSeed(int Value) { FOptions.RandomSeed = static_cast<quint32>(Value); }
    void SetShowWarnings(bool Value) { FShowWarnings = Value; }
    // Milliseconds the run may take; 0 for no limit.
    void SetTimeToWaitForOptimum(int Value) { FOptions.TimeLimitMs = Value > 0 ? Value : 0; }
    bool ShowWarnings() const { return FShowWarnings; }

    void SetNumberOfRepositoryPieces(int Count);
    // Holes are not cut around: a sheet with holes is refused (false).
    bool SetRepositoryPiece(int Index, qint64 Length, qint64 Width, qint64 TrimTop, qint64 TrimLeft,
        qint64 TrimBottom, qint64 TrimRight, qint64 ExternalID, int Priority, int NumberOfHoles);
    void SetNumberOfDemandPieces(int Count);
    bool SetDemandPiece(int Index, qint64 Length, qint64 Width, bool CanRotate, qint64 ExternalID, int Priority);

    void StartNested();
    void Stop() { FStop = true; }

    // Results: valid after the finish handler was called.
    int GetTotalNumberOfUtilizedRepositoryPieces() const { return static_cast<int>(FResult.Layouts.size()); }
    bool GetUtilizedRepositoryPiece(int SheetIndex, int &RepositoryIndex, qint64 &RepositoryExternalID) const;
    bool NumberOfUtilizedDemandPieces(int SheetIndex, int &NumberOfUtilizedPieces, int &RepositoryIndex,
        qint64 &RepositoryExternalID) const;
    bool GetUtilizedDemandPiece(int SheetIndex, int PieceIndex, TPieceCorners &Corners, int &Rotated,
        int &RepositoryIndex, int &DemandIndex, qint64 &RepositoryExternalID, qint64 &DemandExternalID) const;
    bool NumberOfWastePieces(
        int SheetIndex, int &Count, int &RepositoryIndex, qint64 &RepositoryExternalID) const;
    bool GetWastePiece(int SheetIndex, int WasteIndex, TPieceCorners &Corners, int &RepositoryIndex,
        qint64 &RepositoryExternalID) const;
    int GetNumberOfDemandPieces() const { return static_cast<int>(FDemand.size()); }
    // SheetIndex is -1 for a part no sheet took.
    bool DemandPieceUtilized(int DemandIndex, int &SheetIndex, int &RepositoryIndex,
        qint64 &DemandExternalID, qint64 &RepositoryExternalID) const;

private:
    struct TRepository {
        TNestSheet Sheet;
        qint64 ExternalID = 0;
    };
    struct TDemand {
        TNestPart Part;
        qint64 ExternalID = 0;
    };

    const TNestLayout *Layout(int SheetIndex) const;

    TNestOptions FOptions;
    bool FShowWarnings = false;
    std::vector<TRepository> FRepository;
    std::vector<TDemand> FDemand;
    TNestResult FResult;
    std::atomic<bool> FStop { false };
};

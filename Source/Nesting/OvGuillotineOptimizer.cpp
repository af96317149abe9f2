/*
 * Adapts the index-based calling protocol of the cut strategies to TGuillotineNesting. The setters
 * fill FRepository and FDemand, StartNested copies both into a nesting run and keeps its answer in
 * FResult, and the getters read that answer back. FResult holds only indices, so external IDs are
 * looked up in the two input lists at the time of the query; leave those lists unchanged until the
 * results have been read.
 */
#include "OvGuillotineOptimizer.h"

void TGuillotineOptimizer::SetNumberOfRepositoryPieces(int Count)
{
    // Replaces all slots with zero-sized sheets, dropping earlier ones; a negative count gives an
    // empty list.
    FRepository.assign(static_cast<size_t>(std::max(Count, 0)), {});
}

bool TGuillotineOptimizer::SetRepositoryPiece(int Index, qint64 Length, qint64 Width, qint64 TrimTop,
    qint64 TrimLeft, qint64 TrimBottom, qint64 TrimRight, qint64 ExternalID, int /*Priority*/,
    int NumberOfHoles)
{
    // A refused call leaves the slot as it was, and StartNested still passes that slot on.
    if (Index < 0 || Index >= static_cast<int>(FRepository.size()) || NumberOfHoles != 0 || Length < 0
        || Width < 0 || TrimTop < 0 || TrimLeft < 0 || TrimBottom < 0 || TrimRight < 0)
        return false;
    // The trims change order here: they arrive as top, left, bottom, right, but TNestSheet lists
    // left, right, bottom, top.
    FRepository[Index] = { { Length, Width, TrimLeft, TrimRight, TrimBottom, TrimTop }, ExternalID };
    return true;
}

void TGuillotineOptimizer::SetNumberOfDemandPieces(int Count)
{
    FDemand.assign(static_cast<size_t>(std::max(Count, 0)), {});
}

bool TGuillotineOptimizer::SetDemandPiece(
    int Index, qint64 Length, qint64 Width, bool CanRotate, qint64 ExternalID, int /*Priority*/)
{
    if (Index < 0 || Index >= static_cast<int>(FDemand.size()) || Length < 0 || Width < 0)
        return false;
    FDemand[Index] = { { Length, Width, CanRotate }, ExternalID };
    return true;
}

void TGuillotineOptimizer::StartNested()
{
    // Clears a stop left from an earlier run, so a Stop made before this point has no effect on
    // the new one.
    FStop = false;
    std::vector<TNestSheet> sheets;
    // Every slot is copied in order, so a sheet or part index in the result is also an index into
    // FRepository or FDemand.
    for (const TRepository &r : FRepository)
        sheets.push_back(r.Sheet);
    std::vector<TNestPart> parts;
    for (const TDemand &d : FDemand)
        parts.push_back(d.Part);
    TGuillotineNesting nesting(std::move(sheets), std::move(parts), FOptions);
    nesting.SetProgress([this] {
        // The handler runs before the flag is read, so a Stop made inside it counts at this same
        // poll.
        if (OnProgress)
            OnProgress();
        return FStop.load();
    });
    // Stored before OnFinish is called, so the handler can already use the getters.
    FResult = nesting.Run();
    if (OnFinish)
        OnFinish();
}

const TNestLayout *TGuillotineOptimizer::Layout(int SheetIndex) const
{
    if (SheetIndex < 0 || SheetIndex >= static_cast<int>(FResult.Layouts.size()))
        return nullptr;
    // Points into FResult, so it is valid only until the next run replaces the result.
    return &FResult.Layouts[SheetIndex];
}

bool TGuillotineOptimizer::GetUtilizedRepositoryPiece(
    int SheetIndex, int &RepositoryIndex, qint64 &RepositoryExternalID) const
{
    const TNestLayout *layout = Layout(SheetIndex);
    if (!layout)
        return false;
    // SheetIndex counts the sheets used, RepositoryIndex the sheets given: if only sheets 0 and 2
    // were used, SheetIndex 1 gives RepositoryIndex 2.
    RepositoryIndex = layout->Sheet;
    RepositoryExternalID = FRepository[layout->Sheet].ExternalID;
    return true;
}

bool TGuillotineOptimizer::NumberOfUtilizedDemandPieces(
    int SheetIndex, int &NumberOfUtilizedPieces, int &RepositoryIndex, qint64 &RepositoryExternalID) const
{
    if (!GetUtilizedRepositoryPiece(SheetIndex, RepositoryIndex, RepositoryExternalID))
        return false;
    // Layout cannot be null here, as the call above has already accepted SheetIndex.
    NumberOfUtilizedPieces = static_cast<int>(Layout(SheetIndex)->Parts.size());
    return true;
}

bool TGuillotineOptimizer::GetUtilizedDemandPiece(int SheetIndex, int PieceIndex, TPieceCorners &Corners,
    int &Rotated, int &RepositoryIndex, int &DemandIndex, qint64 &RepositoryExternalID,
    qint64 &DemandExternalID) const
{
    const TNestLayout *layout = Layout(SheetIndex);
    if (!layout || PieceIndex < 0 || PieceIndex >= static_cast<int>(layout->Parts.size()))
        return false;
    const TNestPlacement &p = layout->Parts[PieceIndex];
    Corners = { p.Rect.X0, p.Rect.Y0, p.Rect.X1, p.Rect.Y1 };
    Rotated = p.Rotated ? 1 : 0;
    RepositoryIndex = layout->Sheet;
    RepositoryExternalID = FRepository[layout->Sheet].ExternalID;
    DemandIndex = p.Part;
    DemandExternalID = FDemand[p.Part].ExternalID;
    return true;
}

bool TGuillotineOptimizer::NumberOfWastePieces(
    int SheetIndex, int &Count, int &RepositoryIndex, qint64 &RepositoryExternalID) const
{
    if (!GetUtilizedRepositoryPiece(SheetIndex, RepositoryIndex, RepositoryExternalID))
        return false;
    Count = static_cast<int>(Layout(SheetIndex)->Waste.size());
    return true;
}

bool TGuillotineOptimizer::GetWastePiece(int SheetIndex, int WasteIndex, TPieceCorners &Corners,
    int &RepositoryIndex, qint64 &RepositoryExternalID) const
{
    const TNestLayout *layout = Layout(SheetIndex);
    if (!layout || WasteIndex < 0 || WasteIndex >= static_cast<int>(layout->Waste.size()))
        return false;
    const TNestRect &w = layout->Waste[WasteIndex];
    Corners = { w.X0, w.Y0, w.X1, w.Y1 };
    RepositoryIndex = layout->Sheet;
    RepositoryExternalID = FRepository[layout->Sheet].ExternalID;
    return true;
}

bool TGuillotineOptimizer::DemandPieceUtilized(int DemandIndex, int &SheetIndex, int &RepositoryIndex,
    qint64 &DemandExternalID, qint64 &RepositoryExternalID) const
{
    if (DemandIndex < 0 || DemandIndex >= static_cast<int>(FDemand.size()))
        return false;
    DemandExternalID = FDemand[DemandIndex].ExternalID;
    // Before the first run PartSheet is empty, so a part then reads as not placed.
    SheetIndex = DemandIndex < static_cast<int>(FResult.PartSheet.size()) ? FResult.PartSheet[DemandIndex] : -1;
    RepositoryIndex = -1;
    RepositoryExternalID = 0;
    // For -1 Layout returns null, and the -1 and 0 set above stand.
    if (const TNestLayout *layout = Layout(SheetIndex)) {
        RepositoryIndex = layout->Sheet;
        RepositoryExternalID = FRepository[layout->Sheet].ExternalID;
    }
    // True means the index was valid, not that the part was placed; SheetIndex tells that.
    return true;
}

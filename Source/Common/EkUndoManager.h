#pragma once
// The undo manager of a workpiece document: whole-document snapshots back to back in
// one memory buffer, at most MaxDepth steps (10 at most, 5 by default).

#include "Common/EkDataStorage.h"

#include <QByteArray>
#include <vector>

class TUndoManager
{
public:
    TUndoManager();

    void BeginUndo(IStreamPersist *Data);
    void EndUndo();
    void CancelUndo();
    void Undo(IStreamPersist *Data);
    void Redo(IStreamPersist *Data);
    void Clear();
    void ForceClear();

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int MaxDepth() const { return FMaxDepth; }
    void SetMaxDepth(int Value);
    bool UndoAvailable() const { return FIndex > 0; }
    bool RedoAvailable() const { return FIndex < FMaxIndex; }

    // Inspection for tests and diagnostics.
    int Index() const { return FIndex; }
    int MaxIndex() const { return FMaxIndex; }
    qint64 BufferSize() const { return FBuffer.size(); }

private:
    qint64 SnapshotStart(int Index) const { return Index == 0 ? 0 : FCursors[size_t(Index - 1)]; }
    void WriteSnapshot(IStreamPersist *Data, int Index);
    void LoadSnapshot(IStreamPersist *Data, int Index);

    QByteArray FBuffer;
    qint64 FPosition = 0; // the buffer's current position
    std::vector<qint64> FCursors; // entry k: where snapshot k ends
    int FIndex = 0; // snapshots before the current state
    int FMaxIndex = 0; // stored positions; redo while FIndex is below
    bool FEnabled = false;
    int FMaxDepth = 5;
    int FUndoLevel = 0; // nesting depth of open undo steps
};

/*
 * While enabled, records the document's state before each outermost step and restores it by
 * reading the matching slice of one byte buffer. BeginUndo stores the state under FIndex; EndUndo
 * then moves past it or CancelUndo gives it up, so each BeginUndo needs one of the two. Undo and
 * Redo move FIndex and reload the document, and both assert that no step is open.
 */
#include "Common/EkUndoManager.h"

#include <QBuffer>
#include <algorithm>

constexpr int cUndoMaxDepth = 10;

TUndoManager::TUndoManager()
{
    // One slot more than the depth, because with FMaxDepth steps stored, BeginUndo or Undo still
    // writes slot FMaxDepth.
    FCursors.assign(size_t(FMaxDepth) + 1, 0);
}

void TUndoManager::WriteSnapshot(IStreamPersist *Data, int Index)
{
    EK_ASSERT(Data);
    QBuffer buffer(&FBuffer);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(FPosition);
    Data->SaveToStream(buffer);
    FPosition = buffer.pos();
    FCursors[size_t(Index)] = FPosition;
}

void TUndoManager::LoadSnapshot(IStreamPersist *Data, int Index)
{
    EK_ASSERT(Data);
    const qint64 start = SnapshotStart(Index);
    const qint64 end = FCursors[size_t(Index)];
    // The document reads only its own snapshot, never into the next one.
    QByteArray snapshot = FBuffer.mid(start, end - start);
    QBuffer buffer(&snapshot);
    buffer.open(QIODevice::ReadOnly);
    Data->LoadFromStream(buffer);
    FPosition = end;
}

void TUndoManager::BeginUndo(IStreamPersist *Data)
{
    EK_ASSERT(FUndoLevel >= 0);
    if (FUndoLevel == 0 && FEnabled) {
        FMaxIndex = FIndex; // every redo position is dropped
        WriteSnapshot(Data, FIndex);
    }
    ++FUndoLevel;
}

void TUndoManager::EndUndo()
{
    EK_ASSERT(FUndoLevel > 0);
    --FUndoLevel;
    if (FUndoLevel != 0 || !FEnabled)
        return;
    EK_ASSERT(FIndex == FMaxIndex);
    if (FMaxIndex < FMaxDepth) {
        ++FIndex;
        ++FMaxIndex;
        return;
    }
    EK_ASSERT(FMaxIndex == FMaxDepth);
    // Drop the oldest snapshot: cut it from the front of the buffer.
    const qint64 length = FCursors[0];
    EK_ASSERT(length > 0);
    FBuffer.remove(0, length);
    FPosition -= length;
    // With depth 2 and ends at 100, 250 and 400, the cut of 100 leaves 150 and 300, and FPosition
    // goes from 400 to 300. FIndex stays 2, so the next step fills slot 2 again.
    for (int i = 0; i < FMaxDepth; ++i) {
        FCursors[size_t(i)] = FCursors[size_t(i) + 1] - length;
        EK_ASSERT(FCursors[size_t(i)] >= 0);
    }
}

// Leaves the document as it is and does not bring back the redo positions BeginUndo dropped. An
// inner cancel only lowers the level, so the outer EndUndo still records the step.
void TUndoManager::CancelUndo()
{
    EK_ASSERT(FUndoLevel > 0);
    --FUndoLevel;
    if (FUndoLevel == 0 && FEnabled)
        FPosition = SnapshotStart(FIndex); // the next step overwrites the cancelled one
}

void TUndoManager::Undo(IStreamPersist *Data)
{
    EK_ASSERT_MSG(
        FUndoLevel == 0, QStringLiteral("Calling Undo not allowed between BeginUndo/EndUndo"));
    EK_ASSERT(FIndex >= 1);
    if (FIndex == FMaxIndex)
        WriteSnapshot(Data, FIndex); // the newest state, so that it can be redone
    --FIndex;
    LoadSnapshot(Data, FIndex);
}

void TUndoManager::Redo(IStreamPersist *Data)
{
    EK_ASSERT_MSG(
        FUndoLevel == 0, QStringLiteral("Calling Redo not allowed between BeginUndo/EndUndo"));
    EK_ASSERT(FIndex < FMaxIndex);
    ++FIndex;
    LoadSnapshot(Data, FIndex);
}

void TUndoManager::Clear()
{
    EK_ASSERT_MSG(
        FUndoLevel == 0, QStringLiteral("Clearing Undo not allowed between BeginUndo/EndUndo"));
    FIndex = 0;
    FMaxIndex = 0;
    FBuffer.clear();
    FPosition = 0;
}

void TUndoManager::ForceClear()
{
    // Reset first, since Clear asserts that no step is open.
    FUndoLevel = 0;
    Clear();
}

void TUndoManager::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    EK_ASSERT_MSG(FUndoLevel == 0,
        QStringLiteral("Enable/Disable Undo not allowed between BeginUndo/EndUndo"));
    FEnabled = Value;
}

void TUndoManager::SetMaxDepth(int Value)
{
    Value = std::clamp(Value, 0, cUndoMaxDepth); // no caller sets a negative depth
    if (Value == FMaxDepth)
        return;
    // Must come before the resize, because the stored ends belong to the old depth.
    Clear();
    FMaxDepth = Value;
    FCursors.assign(size_t(FMaxDepth) + 1, 0);
}

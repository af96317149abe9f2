#pragma once
// Drilling strokes of a multi-spindle head: the candidates of the drillings that may
// share a stroke (same priority, feed, depth, C angle and cycle) are grouped by the
// head position they need; the strokes are chosen greedily, the one lowering the most
// spindles first, and each becomes one NC object whose active candidate carries every
// spindle of the stroke. The other drillings of a stroke lose their candidates.

#include "Generator/OvToolPos.h"

#include <memory>
#include <vector>

class TMachine;
class TNC_Obj;

class TRealMinimizer
{
public:
    explicit TRealMinimizer(TMachine &MP);
    ~TRealMinimizer();
    TRealMinimizer(const TRealMinimizer &) = delete;
    TRealMinimizer &operator=(const TRealMinimizer &) = delete;

    // Files candidate T (its object and tool are set) into the tree.
    void LoadToolPos(TToolPos *T);
    // Chooses the strokes and makes each one's candidate active with its spindles.
    void Compress();
    // Obj was drilled by one of the chosen strokes (as leader or companion).
    bool Taken(const TNC_Obj *Obj) const;

private:
    class TImpl;
    std::unique_ptr<TImpl> FImpl;
};

#pragma once
// The playback of an interpolation list: a walk from the head with a time budget that
// stops at armed breakpoints and at a target line and reports the line it stands on.

#include "Simulation/OvInterpolations.h"

#include <functional>

class TSimulator
{
public:
    TSimulator();
    TSimulator(const TSimulator &) = delete;
    TSimulator &operator=(const TSimulator &) = delete;

    // 0 none, 1 set, 2 set and passed in this playback. Lines count from 1.
    int GetBreakPoint(int Index) const;
    void SetBreakPoint(int Index, int Value);
    // Arms passed breakpoints again; the current state becomes the initial one.
    void Reset();
    // Spends Time (decreased by what it spent) from the head on; stops before line
    // ToLineNr and, unless IgnoreBreaks, before an armed breakpoint. True when the walk
    // ran past the last interpolation.
    bool Simulate(TInterpolationList &Interpolations, Extended &Time, TEkInterfaceList &List, int ToLineNr,
                  bool IgnoreBreaks);

    std::function<void(TSimulator &Sender, int Line)> OnSrcLine;
    TNckState &CurrentState() { return FCurrentState; }
    const TNckState *InitialState() const { return FInitialState.get(); }
    void SetInitialState(std::unique_ptr<TNckState> Value) { FInitialState = std::move(Value); }
    int LineCount() const { return FLineCount; }
    // Resizing keeps the entries of the lines that remain.
    void SetLineCount(int Value);

private:
    std::vector<int> FBreakPoint;
    TNckState FCurrentState;
    std::unique_ptr<TNckState> FInitialState;
    int FLineCount = 0;
};

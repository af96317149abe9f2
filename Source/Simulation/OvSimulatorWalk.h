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
    // The same walk for a playback whose time only grows: the interpolations finished
    // by the previous call of this kind are not walked again but taken from a cursor
    // (their end state, time and elements), so that a tick costs what its own instant
    // adds. Any other change (Reset, a breakpoint written, Simulate, a new list) walks
    // from the head again.
    bool SimulateForward(TInterpolationList &Interpolations, Extended &Time, TEkInterfaceList &List);
    void DropCursor() { FCursor = TCursor(); }

    std::function<void(TSimulator &Sender, int Line)> OnSrcLine;
    TNckState &CurrentState() { return FCurrentState; }
    const TNckState *InitialState() const { return FInitialState.get(); }
    void SetInitialState(std::unique_ptr<TNckState> Value) { FInitialState = std::move(Value); }
    int LineCount() const { return FLineCount; }
    // Resizing keeps the entries of the lines that remain.
    void SetLineCount(int Value);

private:
    // What the walks before the cursor produced.
    struct TCursor {
        const TInterpolationList *List = nullptr;
        size_t Index = 0; // the first interpolation not finished
        Extended Spent = 0; // the time the finished ones took
        Extended Budget = 0; // the budget of the walk that set the cursor
        std::shared_ptr<TEkInterfaceList> Elements; // theirs
        int Line = 0;
    };

    std::vector<int> FBreakPoint;
    TCursor FCursor;
    TNckState FCurrentState;
    std::unique_ptr<TNckState> FInitialState;
    int FLineCount = 0;
};

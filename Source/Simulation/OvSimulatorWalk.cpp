/*
 * Plays interpolations against a time budget, changing FCurrentState and collecting elements on
 * the way. Simulate starts at the head each time, while SimulateForward resumes at FCursor.
 * Neither puts the state back, so a walk from the head needs a Reset before it.
 */
#include "Simulation/OvSimulatorWalk.h"

TSimulator::TSimulator() = default;

int TSimulator::GetBreakPoint(int Index) const
{
    return Index >= 1 && size_t(Index) <= FBreakPoint.size() ? FBreakPoint[size_t(Index - 1)] : 0;
}

void TSimulator::SetBreakPoint(int Index, int Value)
{
    if (Index < 1)
        return;
    DropCursor();
    if (FBreakPoint.size() < size_t(Index))
        FBreakPoint.resize(size_t(Index), 0);
    FBreakPoint[size_t(Index - 1)] = Value;
}

void TSimulator::SetLineCount(int Value)
{
    DropCursor();
    FLineCount = std::max(0, Value);
    FBreakPoint.resize(size_t(FLineCount), 0);
}

void TSimulator::Reset()
{
    DropCursor();
    for (int &entry : FBreakPoint)
        if (entry == 2)
            entry = 1;
    if (FInitialState) {
        FCurrentState.Assign(*FInitialState);
        FCurrentState.PartValue = 1;
    }
}

bool TSimulator::Simulate(TInterpolationList &Interpolations, Extended &Time, TEkInterfaceList &List, int ToLineNr,
                          bool IgnoreBreaks)
{
    DropCursor();
    size_t i = 0;
    int line = 0;
    const size_t count = Interpolations.Count();
    if (i < count)
        line = Interpolations.Item(i).SrcLineNr();
    while (Time > 0 && i < count) {
        TBaseInterpolation &item = Interpolations.Item(i);
        line = item.SrcLineNr();
        // An armed breakpoint becomes 2 when met, so the next walk passes it. With IgnoreBreaks it
        // is marked as well, but the walk goes on.
        if (GetBreakPoint(line) == 1) {
            SetBreakPoint(line, 2);
            if (!IgnoreBreaks)
                break;
        }
        if (line == ToLineNr)
            break;
        item.Simulate(FCurrentState, Time, List);
        // Time left over means the item is finished. If the last item uses up the budget exactly,
        // i stays on it and the result is false.
        if (Time > 0)
            ++i;
    }
    if (OnSrcLine)
        OnSrcLine(*this, line);
    return i >= count;
}

bool TSimulator::SimulateForward(TInterpolationList &Interpolations, Extended &Time, TEkInterfaceList &List)
{
    const size_t count = Interpolations.Count();
    if (FCursor.List != &Interpolations || Time < FCursor.Budget || FCursor.Index > count) {
        // From the head, as Simulate walks, remembering where it got.
        FCursor = TCursor();
        FCursor.List = &Interpolations;
        FCursor.Elements = std::make_shared<TEkInterfaceList>();
    }
    FCursor.Budget = Time;
    for (int i = 0; i < FCursor.Elements->Count(); ++i)
        List.Add(FCursor.Elements->Item(i));
    // If the finished items took 70, a call with 120 starts at the first unfinished item with 50
    // left.
    Time -= FCursor.Spent;
    size_t i = FCursor.Index;
    int line = i < count ? Interpolations.Item(i).SrcLineNr() : FCursor.Line;
    while (Time > 0 && i < count) {
        TBaseInterpolation &item = Interpolations.Item(i);
        line = item.SrcLineNr();
        // Written directly because SetBreakPoint would drop the cursor, and with it the element
        // list used below.
        if (FBreakPoint.size() >= size_t(line) && line >= 1 && FBreakPoint[size_t(line - 1)] == 1) {
            FBreakPoint[size_t(line - 1)] = 2;
            break;
        }
        const int before = List.Count();
        const Extended budget = Time;
        item.Simulate(FCurrentState, Time, List);
        // An item cut short is not added to the cursor, so the next call gives it its time from
        // its own start again.
        if (Time > 0) {
            // Finished for good: later walks start after it.
            for (int e = before; e < List.Count(); ++e)
                FCursor.Elements->Add(List.Item(e));
            FCursor.Spent += budget - Time;
            FCursor.Index = ++i;
            FCursor.Line = line;
        }
    }
    if (OnSrcLine)
        OnSrcLine(*this, line);
    return i >= count;
}

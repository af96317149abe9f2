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
    if (FBreakPoint.size() < size_t(Index))
        FBreakPoint.resize(size_t(Index), 0);
    FBreakPoint[size_t(Index - 1)] = Value;
}

void TSimulator::SetLineCount(int Value)
{
    FLineCount = std::max(0, Value);
    FBreakPoint.resize(size_t(FLineCount), 0);
}

void TSimulator::Reset()
{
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
    size_t i = 0;
    int line = 0;
    const size_t count = Interpolations.Count();
    if (i < count)
        line = Interpolations.Item(i).SrcLineNr();
    while (Time > 0 && i < count) {
        TBaseInterpolation &item = Interpolations.Item(i);
        line = item.SrcLineNr();
        if (GetBreakPoint(line) == 1) {
            SetBreakPoint(line, 2);
            if (!IgnoreBreaks)
                break;
        }
        if (line == ToLineNr)
            break;
        item.Simulate(FCurrentState, Time, List);
        if (Time > 0)
            ++i;
    }
    if (OnSrcLine)
        OnSrcLine(*this, line);
    return i >= count;
}

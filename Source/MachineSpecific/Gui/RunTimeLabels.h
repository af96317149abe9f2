#pragma once
// The run-time texts above the table keys: each label shows its table's run-time clock
// and follows it while the binding lives.

#include "MachineSpecific/Gui/SoftkeyLed.h"

#include <QPointer>
#include <QLabel>

#include <array>
#include <memory>

class TRunData;

class TRunTimeLabels
{
public:
    static constexpr int cTables = 4;
    // Labels of tables 1 to 4 (a missing one is left out); RunData is not owned and
    // outlives the binding.
    TRunTimeLabels(TRunData &RunData, const std::array<QLabel *, cTables> &Labels);
    ~TRunTimeLabels();
    TRunTimeLabels(const TRunTimeLabels &) = delete;
    TRunTimeLabels &operator=(const TRunTimeLabels &) = delete;

private:
    void Show(int Table);

    TRunData &FRunData;
    std::array<QPointer<QLabel>, cTables> FLabels;
    int FListener = 0;
};

// The run-time texts of a bar's table keys bound to RunData (none without run data).
std::unique_ptr<TRunTimeLabels> BindRunTimeLabels(TRunData *RunData, const std::array<TSoftkeyLedParts, 4> &Parts);

#pragma once
// The optional machine model: a few rules standing in for the machine's PLC program.
// A rising release bit of table t (bit t-1 of TableControl word 24, DB63) sets the
// table's running bit (bit t-1 of TableControlState word 1, DB62) for the run time,
// then clears it and the release bit. The pulse DB60.0.3 toggles the laser mode
// (MachineControl byte 0 bit 3, DB61); the pulse DB60.0.7 resets: every running table
// stops and its release bit clears. The model clears each pulse bit it took, as the PLC
// program does, so the next pulse is an edge again.

#include <QObject>

class TSimVariableStore;

class TSimMachineModel : public QObject
{
    Q_OBJECT
public:
    static constexpr int TableControlBlock = 63;
    static constexpr int TableStateBlock = 62;
    static constexpr int MachineControlBlock = 61;
    static constexpr int PulseBlock = 60;

    TSimMachineModel(TSimVariableStore &store, int runMs, QObject *parent = nullptr);

    // Looks for edges; called after every change of the store.
    void Check();

private:
    void StopTable(int bit);

    TSimVariableStore &FStore;
    int FRunMs;
    int FLastRelease = 0;
};

#include "TSimMachineModel.h"

#include "TSimVariableStore.h"

#include <QTimer>

TSimMachineModel::TSimMachineModel(TSimVariableStore &store, int runMs, QObject *parent)
    : QObject(parent), FStore(store), FRunMs(runMs)
{
}

void TSimMachineModel::Check()
{
    TSimPlc &plc = FStore.Plc();
    bool changed = false;
    const int pulses = plc.DataByte(PulseBlock, 0);
    if (pulses & 0x08) {
        plc.SetDataByte(MachineControlBlock, 0, plc.DataByte(MachineControlBlock, 0) ^ 0x08);
        plc.SetDataByte(PulseBlock, 0, plc.DataByte(PulseBlock, 0) & ~0x08);
        changed = true;
    }
    if (pulses & 0x80) {
        plc.SetDataWord(TableStateBlock, 1, 0);
        plc.SetDataWord(TableControlBlock, 24, 0);
        plc.SetDataByte(PulseBlock, 0, plc.DataByte(PulseBlock, 0) & ~0x80);
        changed = true;
    }
    const int release = plc.DataWord(TableControlBlock, 24);
    const int rising = release & ~FLastRelease;
    FLastRelease = release;
    for (int bit = 0; bit < 16; ++bit) {
        if (!(rising & (1 << bit)))
            continue;
        plc.SetDataWord(TableStateBlock, 1, plc.DataWord(TableStateBlock, 1) | (1 << bit));
        QTimer::singleShot(FRunMs, this, [this, bit] { StopTable(bit); });
        changed = true;
    }
    if (changed)
        FStore.NotifyChanged();
}

void TSimMachineModel::StopTable(int bit)
{
    TSimPlc &plc = FStore.Plc();
    const int state = plc.DataWord(TableStateBlock, 1);
    if (!(state & (1 << bit)))
        return; // reset meanwhile
    plc.SetDataWord(TableStateBlock, 1, state & ~(1 << bit));
    plc.SetDataWord(TableControlBlock, 24, plc.DataWord(TableControlBlock, 24) & ~(1 << bit));
    FStore.NotifyChanged();
}
